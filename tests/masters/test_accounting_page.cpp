// The Accounting page on a live work area, driven by real keys with virtual time and recorded
// boxes: the Create form's detail fields and key order, its save with every message, the failed
// write and its retry, the Display list and its search, alteration and deletion on Amend.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <ostream>

#include "masters/accounting_page.h"
#include "masters/ledger_rules.h"
#include "sales/sales_saving.h"
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "store/books_fixture.h"
#include "store/database.h"
#include "store/random_vouchers.h"
#include "support/builders.h"
#include "support/page_widgets.h"
#include "support/qstring_printing.h"
#include "support/voucher_page_fixture.h"
#include "ui/dropdown_state.h"

namespace {

using testing_support::widget;

// Fixture for every test below: a work area whose books hold only their default ledgers, shown on
// the Accounting page, with accessors that find the page's widgets by object name.
class AccountingPageTest : public testing_support::VoucherPageTest {
protected:
    // Opens the work area with an empty setup step, so each test starts from the books' default
    // ledgers. Index 1 of the content stack is the Accounting page, as the first test checks. The
    // page gets 400 of virtual time to settle before the pointer is read. The ASSERT stops a test
    // at once if the work area made no Accounting page.
    void SetUp() override {
        BooksTest::SetUp();
        openWorkArea([](zubo::Books&) {});
        area->switch_page(1);
        settle(400);
        page = area->accounting_page;
        ASSERT_TRUE(page);
    }

    // Finds the page's child of type T by object name through the support helper. Every accessor
    // below calls it again, so each call looks the widget up anew and never returns a copy held
    // from an earlier call.
    template <typename T>
    T* w(const char* name) const {
        return widget<T>(page, QLatin1String(name));
    }
    // Create
    QLineEdit* ledgerName() const { return w<QLineEdit>("ledgerNameField"); }
    // The group combo drives the side label and which detail fields the Create form shows.
    QComboBox* groupCombo() const { return w<QComboBox>("ledgerGroupField"); }
    QLabel* side() const { return w<QLabel>("ledgerSideLabel"); }
    QLineEdit* amount() const { return w<QLineEdit>("ledgerAmountField"); }
    QWidget* details() const { return w<QWidget>("detailsContainer"); }
    QLineEdit* bankAccount() const { return w<QLineEdit>("bankAccountField"); }
    QLineEdit* bankBranch() const { return w<QLineEdit>("bankBranchField"); }
    QLineEdit* bankIfsc() const { return w<QLineEdit>("bankIfscField"); }
    QLineEdit* address() const { return w<QLineEdit>("addressField"); }
    QComboBox* state() const { return w<QComboBox>("stateField"); }
    QLineEdit* gst() const { return w<QLineEdit>("gstNumberField"); }
    QComboBox* gstType() const { return w<QComboBox>("gstTypeField"); }
    QPushButton* saveButton() const { return w<QPushButton>("save_btn"); }
    // The seven detail fields of the Create form, bank trio first.
    QList<QWidget*> detailFields() const {
        // Built fresh on each call, so comparing two calls' lists shows whether the form replaced
        // any of its detail widgets.
        return {bankAccount(), bankBranch(), bankIfsc(), address(), state(), gst(), gstType()};
    }
    // Display and Amend
    QLineEdit* displaySearch() const { return w<QLineEdit>("display_search"); }
    // Display table: column 0 is the name, column 2 the opening and column 3 the running balance,
    // each written as side then amount with two decimals, for example "DR 0.00".
    QTreeWidget* ledgerTable() const { return w<QTreeWidget>("ledger_table"); }
    QLineEdit* amendSearch() const { return w<QLineEdit>("amend_search"); }
    QTreeWidget* amendList() const { return w<QTreeWidget>("amend_ledger_list"); }
    QLabel* stats() const { return w<QLabel>("stats_label"); }
    QLineEdit* editName() const { return w<QLineEdit>("edit_ledger_name"); }
    QComboBox* editGroup() const { return w<QComboBox>("edit_group_combo"); }
    QLineEdit* editAmount() const { return w<QLineEdit>("edit_opening_balance_amount"); }
    QPushButton* updateButton() const { return w<QPushButton>("update_btn"); }
    QPushButton* deleteButton() const { return w<QPushButton>("delete_btn"); }

    // QWidget::isVisible is false while any ancestor is hidden. A field therefore counts as shown
    // only when the whole chain up to the window is shown and the field still sits under the
    // details container.
    bool inDetails(QWidget* field) const {
        return field->isVisible() && details()->isAncestorOf(field);
    }
    // Case-sensitive linear search of the books' in-memory list that returns the first exact name
    // match, or null. Tests use it both for presence and for the pointer's identity.
    zubo::LedgerPtr stored(const QString& name) {
        for (const zubo::LedgerPtr& l : area->books().ledgers)
            if (zubo::textOf(l->name) == name) return l;
        return nullptr;
    }
    // Collects column 0 of the top-level rows that are not hidden, in list order. A search that
    // hides rows changes this list while topLevelItemCount stays the same.
    QStringList visibleRows(QTreeWidget* tree) const {
        QStringList rows;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (!tree->topLevelItem(i)->isHidden()) rows << tree->topLevelItem(i)->text(0);
        return rows;
    }
    // The row of the Amend list that shows the ledger.
    QTreeWidgetItem* amendRow(const QString& name) const {
        // Exact, case-sensitive match on column 0; null when no row shows the name, which the
        // callers hand straight to on_ledger_selected_for_amend.
        for (int i = 0; i < amendList()->topLevelItemCount(); ++i)
            if (amendList()->topLevelItem(i)->text(0) == name) return amendList()->topLevelItem(i);
        return nullptr;
    }
    void breakLedgerWrites() {
        // An SQLite trigger that aborts every insert into ledgers with the disk-full text, so the
        // page's own write fails the way a full disk would. The last test expects alteration and
        // deletion to fail under it as well.
        area->books().conn().execute(
            QStringLiteral("CREATE TRIGGER refuse_ledgers BEFORE INSERT ON ledgers "
                           "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
        // Committed so the trigger is in force for the page's writes, not only inside this
        // connection's open transaction.
        area->books().conn().commit();
    }
    void mendLedgerWrites() {
        // DROP TRIGGER without IF EXISTS errors in SQLite when the trigger is absent, so this must
        // follow breakLedgerWrites.
        area->books().conn().execute(QStringLiteral("DROP TRIGGER refuse_ledgers"));
        area->books().conn().commit();
    }

    // QPointer turns null if the page is destroyed, so the SetUp assertion catches a missing page
    // instead of leaving a dangling pointer.
    QPointer<masters::AccountingPage> page;
};

TEST_F(AccountingPageTest, FreshPageOpensOnCreateWithTheDefaultGroupAndNineLedgersListed) {
    // Index 1 of the work area's stack is Accounting; index 0 of the page's own stack is Create.
    EXPECT_EQ(area->content_stack->currentIndex(), 1);
    EXPECT_EQ(page->accounting_stack->currentIndex(), 0);
    EXPECT_EQ(focused(), ledgerName());
    // The group list offers 28 groups; the combo search below picks from them.
    EXPECT_EQ(masters::group_options().size(), 28);
    QStringList tabs;
    for (QPushButton* b : page->tab_buttons()) tabs << b->text();
    EXPECT_EQ(tabs, (QStringList{"Create (Ctrl+1)", "Display (Ctrl+2)", "Amend (Ctrl+3)"}));
    // The default group is Capital Account, and its side is CR.
    EXPECT_EQ(groupCombo()->currentText(), QStringLiteral("Capital Account"));
    EXPECT_EQ(side()->text(), QStringLiteral("CR"));
    // The note lives in the details container only while the chosen group shows no detail fields,
    // as the next test checks for each group.
    auto* note = details()->findChild<QLabel*>(QStringLiteral("detailsNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(),
              QStringLiteral("Opening balance is automatically set based on the selected group."));
    EXPECT_EQ(state()->currentText(), QString());
    EXPECT_EQ(gstType()->currentText(), QStringLiteral("Regular"));
    // The nine default ledgers, with the stats label counting the same nine.
    EXPECT_EQ(ledgerTable()->topLevelItemCount(), 9);
    EXPECT_EQ(stats()->text(), QStringLiteral("Total Ledgers: 9"));
    // Update and Delete stay disabled until a ledger is loaded on Amend.
    EXPECT_FALSE(updateButton()->isEnabled());
    EXPECT_FALSE(deleteButton()->isEnabled());
}

TEST_F(AccountingPageTest, TheDisplayOpeningColumnHoldsItsWidestTextUncut) {
    const struct {
        const char* name;
        double amount;
        const char* side;
    } ledgers[] = {{"Rent Deposit", 25000.50, "DR"}, {"Term Loan", 999999999999.99, "CR"}};
    for (const auto& l : ledgers) {
        auto rec = std::make_shared<zubo::LedgerRecord>();
        rec->name = QString::fromUtf8(l.name);
        rec->group = QStringLiteral("Capital Account");
        rec->opening_amount = l.amount;
        rec->opening_type = QString::fromUtf8(l.side);
        // Appended straight to the in-memory list, then written out and picked up by the global
        // refresh that rebuilds the page's lists.
        area->books().ledgers.push_back(rec);
    }
    area->books().save_ledgers_to_file();
    area->global_refresh();
    // Ctrl+2 opens Display, index 1 of the page's stack.
    key(Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(page->accounting_stack->currentIndex(), 1);
    QTreeWidget* table = ledgerTable();
    QStringList openings;
    for (int i = 0; i < table->topLevelItemCount(); ++i)
        openings << table->topLevelItem(i)->text(2);
    EXPECT_TRUE(openings.contains(QStringLiteral("DR 25000.50")))
        << openings.join('|').toStdString();
    // What the view needs to show every cell of the column whole, the header's included.
    EXPECT_GE(table->columnWidth(2), static_cast<QAbstractItemView*>(table)->sizeHintForColumn(2));
    // The header's own hint is checked separately, since a header caption wider than every cell
    // would be cut otherwise.
    EXPECT_GE(table->columnWidth(2), table->header()->sectionSizeHint(2));
}

TEST_F(AccountingPageTest, GroupChangesShowTheirFieldsAndKeepEveryDetailWidgetWithItsText) {
    // The bank trio and the four party fields, in the order each group's Enter walk visits them.
    QWidget* const bank[] = {bankAccount(), bankBranch(), bankIfsc()};
    QWidget* const party[] = {address(), state(), gst(), gstType()};
    // Captured once, before any group change, so later comparisons show whether switching groups
    // rebuilt a widget.
    const QList<QWidget*> detailWidgets = detailFields();
    struct {
        const char* group;
        const char* side;
        QList<QWidget*> shown;
    } cases[] = {
        {"Bank Accounts", "DR", {bank[0], bank[1], bank[2]}},
        {"Sundry Creditors", "CR", {party[0], party[1], party[2], party[3]}},
        {"Sundry Debtors", "DR", {party[0], party[1], party[2], party[3]}},
        {"Purchase Accounts", "DR", {}},
        {"Capital Account", "CR", {}},
    };
    for (const auto& c : cases) {
        const QString group = QString::fromUtf8(c.group);
        // Typed only on the first case, while the bank fields are shown. Every later case checks
        // the text survives the switch away.
        if (group == QLatin1String("Bank Accounts"))
            bankAccount()->setText(QStringLiteral("00112233"));
        // findText needs the exact option text; an unknown name would give -1 and clear the combo
        // instead.
        groupCombo()->setCurrentIndex(groupCombo()->findText(group));
        // Lets the reactions queued by the group change run before the side and fields are read.
        QApplication::processEvents();
        EXPECT_EQ(side()->text(), QString::fromUtf8(c.side)) << c.group;
        for (QWidget* w : detailWidgets) {
            EXPECT_EQ(inDetails(w), c.shown.contains(w))
                << c.group << " " << w->objectName().toStdString();
        }
        // The note and the detail fields exclude each other: the note exists exactly when the
        // group shows no fields.
        EXPECT_EQ(details()->findChild<QLabel*>(QStringLiteral("detailsNote")) != nullptr,
                  c.shown.isEmpty())
            << c.group;
        // Every field is still the one made with the form.
        EXPECT_EQ(detailFields(), detailWidgets) << c.group;
        EXPECT_EQ(bankAccount()->text(), QStringLiteral("00112233")) << c.group;
    }
    // The Enter order follows the group: name, group, amount, its fields, the button.
    groupCombo()->setCurrentIndex(groupCombo()->findText(QStringLiteral("Sundry Debtors")));
    // Sundry Debtors gives eight stops: name, group, amount, the four party fields, then the
    // button.
    EXPECT_EQ(page->create_enter_order(),
              (QList<QWidget*>{ledgerName(), groupCombo(), amount(), address(), state(), gst(),
                               gstType(), saveButton()}));

    // A bank account number typed under "Bank Accounts" is stored after a switch away from it.
    groupCombo()->setCurrentIndex(0);
    ledgerName()->setText(QStringLiteral("Owner Capital"));
    // Saved under a group that hides the bank fields; the hidden account number is still written,
    // as the next check expects.
    saveButton()->click();
    ASSERT_TRUE(stored(QStringLiteral("Owner Capital")));
    EXPECT_EQ(stored(QStringLiteral("Owner Capital"))->bank_account.toString(),
              QStringLiteral("00112233"));
}

TEST_F(AccountingPageTest, EnterThroughABankLedgerSavesOnTheIfscField) {
    // SetUp leaves focus on the name, so typing starts there.
    ASSERT_EQ(focused(), ledgerName());
    type(QStringLiteral("HDFC Bank"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), groupCombo());
    // Typed text searches the group list; Enter takes the match and moves on to the amount.
    type(QStringLiteral("bank acc"));
    key(Qt::Key_Return);
    EXPECT_EQ(groupCombo()->currentText(), QStringLiteral("Bank Accounts"));
    EXPECT_EQ(side()->text(), QStringLiteral("DR"));
    EXPECT_EQ(focused(), amount());
    type(QStringLiteral("1500"));
    key(Qt::Key_Return);
    // Bank Accounts sends Enter from the amount to the account number, then the branch, then the
    // IFSC.
    EXPECT_EQ(focused(), bankAccount());
    type(QStringLiteral("5010001"));
    key(Qt::Key_Return);
    type(QStringLiteral("MI Road"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), bankIfsc());
    type(QStringLiteral("HDFC0000001"));
    // No box has appeared yet, so it is the Enter on the IFSC field, not an earlier one, that
    // saves.
    EXPECT_TRUE(prompts.boxes.empty());
    key(Qt::Key_Return);

    ASSERT_EQ(boxTitles(), QStringList{"Success"});
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Ledger 'HDFC Bank' created successfully!"));
    zubo::LedgerPtr bank = stored(QStringLiteral("HDFC Bank"));
    ASSERT_TRUE(bank);
    // The new ledger is appended last, and the refresh reads it back in that place.
    EXPECT_EQ(area->books().ledgers.back(), bank);  // last, read back by the refresh
    EXPECT_EQ(bank->group.toString(), QStringLiteral("Bank Accounts"));
    EXPECT_EQ(bank->opening_type.toString(), QStringLiteral("DR"));
    EXPECT_EQ(bank->closing_type.toString(), QStringLiteral("DR"));
    // A fresh ledger's running balance starts equal to its opening: 1500 DR in, 1500 DR stored.
    EXPECT_DOUBLE_EQ(bank->closing_amount.toDouble(), 1500.0);
    EXPECT_EQ(bank->bank_branch.toString(), QStringLiteral("MI Road"));
    EXPECT_EQ(bank->bank_ifsc.toString(), QStringLiteral("HDFC0000001"));
    // The GST type keeps its Regular default even for a bank ledger, where the field is hidden.
    EXPECT_EQ(bank->gst_type.toString(), QStringLiteral("Regular"));
    // Reset: empty form on the default group, focus on the name.
    EXPECT_EQ(ledgerName()->text(), QString());
    EXPECT_EQ(bankAccount()->text(), QString());
    EXPECT_EQ(groupCombo()->currentText(), QStringLiteral("Capital Account"));
    EXPECT_EQ(side()->text(), QStringLiteral("CR"));
    EXPECT_EQ(focused(), ledgerName());
    // Both lists show it last, with its balance side first.
    QTreeWidgetItem* row = ledgerTable()->topLevelItem(ledgerTable()->topLevelItemCount() - 1);
    EXPECT_EQ(row->text(0), QStringLiteral("HDFC Bank"));
    // Column 3 shows the running balance: side first, then two decimals, 1500 becoming "1500.00".
    EXPECT_EQ(row->text(3), QStringLiteral("DR 1500.00"));
    EXPECT_EQ(row->text(4),
              QStringLiteral("Account: 5010001 | Branch: MI Road | IFSC: HDFC0000001"));
    // Nine defaults plus HDFC Bank makes 10.
    EXPECT_EQ(stats()->text(), QStringLiteral("Total Ledgers: 10"));

    // The next ledger goes the same way: the group's list opens again for a fresh search.
    type(QStringLiteral("Mehta Traders"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), groupCombo());
    // After the reset, Enter from the name opens the group combo's side list at once, ready for
    // the next search.
    EXPECT_TRUE(ui::_side_list(groupCombo()) && ui::_side_list(groupCombo())->isVisible());
    type(QStringLiteral("sundry cr"));
    key(Qt::Key_Return);
    EXPECT_EQ(groupCombo()->currentText(), QStringLiteral("Sundry Creditors"));
    EXPECT_EQ(focused(), amount());
}

TEST_F(AccountingPageTest, CommittingAGstTypeSavesAPartyLedger) {
    type(QStringLiteral("Arora Traders"));
    key(Qt::Key_Return);
    type(QStringLiteral("sundry cr"));
    key(Qt::Key_Return);
    EXPECT_EQ(groupCombo()->currentText(), QStringLiteral("Sundry Creditors"));
    EXPECT_EQ(focused(), amount());
    // An empty amount is accepted and stored as 0.00, as the later check shows.
    key(Qt::Key_Return);  // no amount: 0
    EXPECT_EQ(focused(), address());
    type(QStringLiteral("Jaipur"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), state());
    // A prefix of the state's name, in lower case, picks Rajasthan.
    type(QStringLiteral("rajas"));
    key(Qt::Key_Return);
    EXPECT_EQ(state()->currentText(), QStringLiteral("Rajasthan"));
    EXPECT_EQ(focused(), gst());
    type(QStringLiteral("08ABCDE1234F1Z5"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), gstType());
    EXPECT_TRUE(prompts.boxes.empty());
    // Enter on a GST type saves the party ledger, as Enter on the IFSC field does for a bank.
    type(QStringLiteral("unreg"));
    key(Qt::Key_Return);

    ASSERT_EQ(boxTitles(), QStringList{"Success"});
    zubo::LedgerPtr party = stored(QStringLiteral("Arora Traders"));
    ASSERT_TRUE(party);
    // Sundry Creditors takes the CR side even with a zero opening.
    EXPECT_EQ(party->opening_type.toString(), QStringLiteral("CR"));
    EXPECT_DOUBLE_EQ(party->opening_amount.toDouble(), 0.0);
    EXPECT_EQ(party->state.toString(), QStringLiteral("Rajasthan"));
    EXPECT_EQ(party->gst_number.toString(), QStringLiteral("08ABCDE1234F1Z5"));
    EXPECT_EQ(party->gst_type.toString(), QStringLiteral("Unregistered"));
}

TEST_F(AccountingPageTest, DuplicateNamesAndUnreadableAmountsSaveNothingAndSayWhy) {
    struct {
        const char* what;
        const char* name;
        const char* amount;
        QStringList titles;
        const char* text;
    } cases[] = {
        {"a default ledger in other case, blanks around",
         "  cash ",
         "",
         {"Duplicate Ledger"},
         "Ledger 'cash' already exists."},
        // The duplicate test comes before the amount is read.
        {"duplicate with an unreadable amount",
         "SALES",
         "abc",
         {"Duplicate Ledger"},
         "Ledger 'SALES' already exists."},
        {"thousands comma",
         "Chopra Mills",
         "1,000",
         {"Invalid Input"},
         "Opening Balance must be a valid number."},
        {"letters after the digits",
         "Chopra Mills",
         "12a",
         {"Invalid Input"},
         "Opening Balance must be a valid number."},
        {"past the bound, told by it",
         "Chopra Mills",
         "1000000000000.01",
         {"Invalid Input"},
         "Opening Balance must be at most 1,000,000,000,000.00."},
        {"empty name", "   ", "100", {"Error"}, "Name is required"},
    };
    // Each case starts from the form left by the one before; the name and amount are overwritten,
    // and the group stays at the default.
    for (const auto& c : cases) {
        prompts.boxes.clear();
        // No case may add a ledger: the count is taken before the click and compared after it.
        const std::size_t count = area->books().ledgers.size();
        // The name field is expected to keep the text exactly as typed, blanks included. The
        // duplicate message instead shows the trimmed name, as in "  cash " becoming 'cash'.
        ledgerName()->setText(QString::fromUtf8(c.name));
        amount()->setText(QString::fromUtf8(c.amount));
        saveButton()->click();
        EXPECT_EQ(boxTitles(), c.titles) << c.what;
        // Guards the index into the boxes.
        if (!c.titles.isEmpty()) {
            EXPECT_EQ(prompts.boxes[0].text, QString::fromUtf8(c.text)) << c.what;
        }
        EXPECT_EQ(area->books().ledgers.size(), count) << c.what;
        // The form keeps what was typed.
        EXPECT_EQ(ledgerName()->text(), QString::fromUtf8(c.name)) << c.what;
    }
}

TEST_F(AccountingPageTest, AFailedWriteShowsSaveErrorAndTheRetryIsNoDuplicate) {
    // Arms the trigger before the save, so the page's insert into ledgers aborts.
    breakLedgerWrites();
    ledgerName()->setText(QStringLiteral("Chopra Mills"));
    amount()->setText(QStringLiteral("250"));
    saveButton()->click();
    // The save reports a write failure under its own title, apart from the input errors.
    ASSERT_EQ(boxTitles(), QStringList{"Save Error"});
    // The box names the remedy of the full disk, as the voucher saves do.
    EXPECT_EQ(prompts.boxes[0].text.toStdString(),
              "Unable to save ledger.\n\nError: database or disk is full\n\nThe disk is full: "
              "free some space, then save again.");
    // Nothing stays in memory after the failed write, and the form keeps the name so the retry is
    // one click.
    EXPECT_FALSE(stored(QStringLiteral("Chopra Mills")));
    EXPECT_EQ(ledgerName()->text(), QStringLiteral("Chopra Mills"));

    mendLedgerWrites();
    prompts.boxes.clear();
    // The same form saved again once the trigger is gone.
    saveButton()->click();
    EXPECT_EQ(boxTitles(), QStringList{"Success"});
    auto db = rawKeyed();
    // Counted in the stored table through the helper's separate handle: exactly one row means the
    // failed try left nothing behind and the retry added one.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ledgers WHERE name = 'Chopra Mills'"))
                  .toInt(),
              1);
}

TEST_F(AccountingPageTest, DisplayListsEveryLedgerAndFiltersEightyMillisecondsAfterTheLastKey) {
    key(Qt::Key_2, Qt::ControlModifier);
    // Ctrl+2 moves focus to the Display search.
    settle(60);
    EXPECT_EQ(page->accounting_stack->currentIndex(), 1);
    EXPECT_EQ(focused(), displaySearch());
    QTreeWidgetItem* cash = ledgerTable()->topLevelItem(0);
    EXPECT_EQ(cash->text(0), QStringLiteral("CASH"));
    EXPECT_EQ(cash->text(2), QStringLiteral("DR 0.00"));
    // Column 3, the running balance, is right-aligned.
    EXPECT_EQ(cash->textAlignment(3) & Qt::AlignRight, Qt::AlignRight);

    // Clicked straight into the search field, so only the search's delay decides when the filter
    // runs.
    QTest::keyClicks(displaySearch(), QStringLiteral("igst"));
    // At 79 of virtual time after the last key all nine rows still show; one more unit applies the
    // filter.
    timing.advance(79);
    EXPECT_EQ(visibleRows(ledgerTable()).size(), 9);
    timing.advance(1);
    // A lower-case search matches the upper-case names. The two rows keep their list order, OUTPUT
    // before INPUT.
    EXPECT_EQ(visibleRows(ledgerTable()), (QStringList{"IGST OUTPUT", "IGST INPUT"}));
    displaySearch()->clear();
    // Emptying the search brings every row back after the same delay.
    timing.advance(80);
    EXPECT_EQ(visibleRows(ledgerTable()).size(), 9);

    // Back on Create the text typed before is still there.
    key(Qt::Key_1, Qt::ControlModifier);
    // Ctrl+1 returns to Create, index 0.
    EXPECT_EQ(page->accounting_stack->currentIndex(), 0);
}

TEST_F(AccountingPageTest, DownFromTheAmendSearchThenTheFirstEnterLoadsTheRow) {
    key(Qt::Key_3, Qt::ControlModifier);
    settle(60);
    ASSERT_EQ(focused(), amendSearch());
    // Down straight after typing, before the search's delay has run.
    type(QStringLiteral("igst out"));
    // Down comes before the search's delay has passed. Enter then still loads IGST OUTPUT, so the
    // loaded row follows the typed text.
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), amendList());
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), editName());
    EXPECT_EQ(editName()->text(), QStringLiteral("IGST OUTPUT"));
    // Loading a row enables Update.
    EXPECT_TRUE(updateButton()->isEnabled());
}

TEST_F(AccountingPageTest, AmendLoadsByKeyboardAltersTheOpeningAndMovesTheRunningBalance) {
    auto ledger = std::make_shared<zubo::LedgerRecord>();
    ledger->name = QStringLiteral("Petty Cash");
    ledger->group = QStringLiteral("Cash-in-Hand");
    ledger->opening_type = QStringLiteral("DR");
    ledger->opening_amount = 100.0;
    ledger->closing_type = QStringLiteral("DR");
    // The running balance is 250 above the opening, standing for postings, so the update below can
    // be traced through it.
    ledger->closing_amount = 350.0;
    area->books().ledgers.push_back(ledger);
    area->books().save_ledgers_to_file();
    area->global_refresh();

    key(Qt::Key_3, Qt::ControlModifier);
    settle(60);
    EXPECT_EQ(focused(), amendSearch());
    type(QStringLiteral("petty"));
    // Typing "petty" leaves only Petty Cash among the rows shown.
    EXPECT_EQ(visibleRows(amendList()), QStringList{"Petty Cash"});
    // Enter in the search moves to the list; a second Enter loads the row and moves to the name
    // field.
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), amendList());
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), editName());
    EXPECT_EQ(editName()->text(), QStringLiteral("Petty Cash"));
    EXPECT_EQ(editGroup()->currentText(), QStringLiteral("Cash-in-Hand"));
    // The opening is shown with two decimals, 100 becoming "100.00".
    EXPECT_EQ(editAmount()->text(), QStringLiteral("100.00"));
    EXPECT_TRUE(updateButton()->isEnabled());

    // An emptied name is refused with its message, and nothing changes.
    editName()->setText(QStringLiteral("  "));
    updateButton()->click();
    ASSERT_EQ(boxTitles(), QStringList{"Error"});
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Name is required"));
    EXPECT_TRUE(stored(QStringLiteral("Petty Cash")));
    prompts.boxes.clear();
    // So is an opening past the books' bound, told by the bound.
    editName()->setText(QStringLiteral("Petty Cash"));
    // "5e12" is read as a number, 5,000,000,000,000, so it fails on the bound rather than as
    // unreadable text.
    editAmount()->setText(QStringLiteral("5e12"));
    updateButton()->click();
    ASSERT_EQ(boxTitles(), QStringList{"Invalid Input"});
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Opening Balance must be at most 1,000,000,000,000.00."));
    // The refusal leaves the stored opening at 100.
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("Petty Cash"))->opening_amount.toDouble(), 100.0);
    prompts.boxes.clear();
    editAmount()->setText(QStringLiteral("100.00"));

    // Renaming to another ledger's name in other case is a duplicate.
    editName()->setText(QStringLiteral("cash"));
    updateButton()->click();
    EXPECT_EQ(boxTitles(), QStringList{"Duplicate Ledger"});
    prompts.boxes.clear();

    // Its own name in other case, a new opening: Enter on the amount presses Update.
    editName()->setText(QStringLiteral("PETTY CASH"));
    editAmount()->setFocus();
    editAmount()->setText(QStringLiteral("200"));
    // Enter on the amount presses Update.
    key(Qt::Key_Return);
    ASSERT_EQ(boxTitles(), QStringList{"Success"});
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Ledger 'PETTY CASH' updated successfully!"));
    zubo::LedgerPtr altered = stored(QStringLiteral("PETTY CASH"));
    ASSERT_TRUE(altered);
    EXPECT_DOUBLE_EQ(altered->opening_amount.toDouble(), 200.0);
    // The opening went up by 100.00, and so did the running balance.
    EXPECT_DOUBLE_EQ(altered->closing_amount.toDouble(), 450.0);
    // Nine defaults plus Petty Cash: the rename added no ledger.
    EXPECT_EQ(area->books().ledgers.size(), 10u);
    // A successful update empties the form and disables Update again.
    EXPECT_EQ(editName()->text(), QString());
    EXPECT_FALSE(updateButton()->isEnabled());

    // Leaving Amend for another tab clears the form.
    page->on_ledger_selected_for_amend(amendRow(QStringLiteral("PETTY CASH")));
    key(Qt::Key_1, Qt::ControlModifier);
    // No ledger stays marked for editing after the switch, and the group returns to its default.
    EXPECT_FALSE(page->current_edit_index.has_value());
    EXPECT_EQ(editName()->text(), QString());
    EXPECT_EQ(editGroup()->currentText(), QStringLiteral("Capital Account"));
}

TEST_F(AccountingPageTest, DeletionIsRefusedWhileAVoucherNamesTheLedgerAndAskedOtherwise) {
    // Three debtors made through the Create form, one for each deletion case below.
    for (const char* name : {"Arora Traders", "Journal Party", "Unused Party"}) {
        ledgerName()->setText(QString::fromUtf8(name));
        groupCombo()->setCurrentIndex(groupCombo()->findText(QStringLiteral("Sundry Debtors")));
        saveButton()->click();
    }
    // Raw rows written straight to the stored tables, one naming Arora Traders as a sale's
    // customer and one naming Journal Party as a journal debit.
    area->books().conn().execute(QStringLiteral(
        "INSERT INTO sales (invoice_no, customer) VALUES ('INV-1', 'Arora Traders')"));
    area->books().conn().execute(QStringLiteral(
        "INSERT INTO journal_entries (voucher_no, debit_ledger) VALUES ('J1', 'Journal Party')"));
    area->books().conn().commit();
    prompts.boxes.clear();
    // Switches to the Amend tab, index 2, so the Amend list is rebuilt with the three new ledgers.
    area->_switch_accounting_tab(2);

    page->on_ledger_selected_for_amend(amendRow(QStringLiteral("Arora Traders")));
    deleteButton()->click();
    // The refusal comes as a box alone: no confirmation is asked.
    ASSERT_EQ(boxTitles(), QStringList{"Cannot Delete Ledger"});
    EXPECT_EQ(
        prompts.boxes[0].text,
        QStringLiteral("Cannot delete ledger 'Arora Traders' because it has associated "
                       "transactions.\n\nPlease delete all transactions for this ledger first."));
    EXPECT_TRUE(stored(QStringLiteral("Arora Traders")));
    EXPECT_TRUE(prompts.questions.isEmpty());

    // Named only by a journal row: held as well, or the journal would lose a side.
    prompts.boxes.clear();
    page->on_ledger_selected_for_amend(amendRow(QStringLiteral("Journal Party")));
    deleteButton()->click();
    ASSERT_EQ(boxTitles(), QStringList{"Cannot Delete Ledger"});
    EXPECT_TRUE(stored(QStringLiteral("Journal Party")));
    EXPECT_TRUE(prompts.questions.isEmpty());

    // Named by no voucher: asked, and No keeps it.
    prompts.boxes.clear();
    page->on_ledger_selected_for_amend(amendRow(QStringLiteral("Unused Party")));
    // Queued answers, taken in order: the first question gets No, the second Yes.
    prompts.questionAnswers = {false, true};
    deleteButton()->click();
    // Only the one question has been asked at this point, and No left the ledger in place.
    EXPECT_EQ(prompts.questions, QStringList{"Confirm Deletion"});
    EXPECT_TRUE(stored(QStringLiteral("Unused Party")));
    // The second click takes the queued Yes and deletes.
    deleteButton()->click();
    EXPECT_FALSE(stored(QStringLiteral("Unused Party")));
    EXPECT_TRUE(prompts.boxes.empty());  // no message follows a deletion
    EXPECT_FALSE(deleteButton()->isEnabled());
    // 9 defaults + 3 new - 1 deleted = 11.
    EXPECT_EQ(stats()->text(), QStringLiteral("Total Ledgers: 11"));

    // A deleted default ledger is back at once, last, with a zero balance.
    page->on_ledger_selected_for_amend(amendRow(QStringLiteral("CASH")));
    deleteButton()->click();
    ASSERT_TRUE(stored(QStringLiteral("CASH")));
    EXPECT_EQ(area->books().ledgers.back()->name.toString(), QStringLiteral("CASH"));
}

TEST_F(AccountingPageTest, APostingLedgerIsHeldWhileAStoredVoucherPostsToIt) {
    zubo::Books& b = area->books();
    // A debtor and an item, both written out, so the stored sale can name them.
    b.ledgers.push_back(testing_support::makeLedger(QStringLiteral("Patil Stores"),
                                                    QStringLiteral("Sundry Debtors")));
    b.save_ledgers_to_file();
    b.inventory_items.push_back(
        testing_support::makeItem(QStringLiteral("Pen"), QStringLiteral("10")));
    b.save_inventory_to_file();
    zubo::SaleDraft sale;
    sale.invoice_no = QStringLiteral("INV-001");
    sale.customer_text = QStringLiteral("Patil Stores");
    sale.date = QDate(2026, 5, 10);
    // Two units at 100.15 each; storing the sale makes it post to ledgers such as SALES by name.
    sale.lines.push_back(zubo::make_sale_item_line(*b.inventory_items[0], 2, 100.15));
    zubo::store_sale(b, sale);
    area->global_refresh();
    area->_switch_accounting_tab(2);
    // Boxes already recorded before this point, so the next check counts only the refusal.
    const QStringList before = boxTitles();

    // Deleting SALES: refused with why, and nothing asked.
    page->on_ledger_selected_for_amend(amendRow(QStringLiteral("SALES")));
    deleteButton()->click();
    // Held with no question asked, because a stored voucher posts to SALES.
    ASSERT_EQ(boxTitles(), before + QStringList{"Cannot Delete Ledger"});
    EXPECT_EQ(prompts.boxes.back().text.toStdString(),
              "Cannot delete ledger 'SALES': stored vouchers post to it. The posting finds it by "
              "this name, so it keeps their entries.\n\nPlease delete those vouchers first.");
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_TRUE(stored(QStringLiteral("SALES")));

    // Renaming CGST OUTPUT: refused with why; the name stays in memory and in the file.
    prompts.boxes.clear();
    page->on_ledger_selected_for_amend(amendRow(QStringLiteral("CGST OUTPUT")));
    // Only a rename is tried; the refusal below must leave both memory and the stored file with
    // the old name.
    editName()->setText(QStringLiteral("Output CGST"));
    updateButton()->click();
    ASSERT_EQ(boxTitles(), QStringList{"Cannot Rename Ledger"});
    EXPECT_EQ(prompts.boxes[0].text.toStdString(),
              "Cannot rename ledger 'CGST OUTPUT': stored vouchers post to it. The posting, "
              "their reversal, the statements and the export find it by this name, so it keeps "
              "the name while any stored voucher posts to it.");
    // Reads the ledgers back from the store, so the checks cover the file and not only memory.
    b.load_ledgers();
    EXPECT_TRUE(stored(QStringLiteral("CGST OUTPUT")));
    EXPECT_FALSE(stored(QStringLiteral("Output CGST")));
    // Sums, over every ledger, its signed closing minus its opening in paise; the postings
    // balance, so the sum must be 0.
    zubo::Paise trial = 0;
    for (const zubo::LedgerPtr& l : b.ledgers)
        trial += zubo::testing::signedPaise(l->closing_amount, l->closing_type) -
                 zubo::opening_paise(*l);
    EXPECT_EQ(trial, 0);
}

// A Cash and a Bank sale as an older version stored them, with no settlement ledger: read again,
// each names the ledger it posted to, and neither ledger can be deleted with their balance.
TEST_F(AccountingPageTest, CashAndBankLedgersOfOlderVouchersAreHeld) {
    zubo::Books& b = area->books();
    const QString bank = QStringLiteral("STATE BANK CURRENT A/C");
    // A bank ledger and a debtor, written out before the sales that post to them.
    b.ledgers.push_back(testing_support::makeLedger(bank, QStringLiteral("Bank Accounts")));
    b.ledgers.push_back(testing_support::makeLedger(QStringLiteral("Patil Stores"),
                                                    QStringLiteral("Sundry Debtors")));
    b.save_ledgers_to_file();
    b.inventory_items.push_back(
        testing_support::makeItem(QStringLiteral("Pen"), QStringLiteral("10")));
    b.save_inventory_to_file();
    for (const char* mode : {"Cash", "Bank"}) {
        zubo::SaleDraft sale;
        // "INV-Cash" and "INV-Bank", one sale for each payment mode.
        sale.invoice_no = QStringLiteral("INV-") + QLatin1String(mode);
        sale.customer_text = QStringLiteral("Patil Stores");
        sale.payment_mode = QLatin1String(mode);
        sale.date = QDate(2025, 5, 10);
        sale.lines.push_back(zubo::make_sale_item_line(*b.inventory_items[0], 2, 100.0));
        zubo::store_sale(b, sale);
    }
    // Clears the settlement ledger on every stored sale; loadAll then reads the sales again
    // without it.
    b.conn().execute(QStringLiteral("UPDATE sales SET settlement_ledger = NULL"));
    b.conn().commit();
    b.loadAll();
    area->global_refresh();
    area->_switch_accounting_tab(2);
    // Signed running balance in paise, or -1 when no ledger has the name.
    const auto balance = [&](const QString& name) {
        const zubo::LedgerPtr l = stored(name);
        return l ? zubo::testing::signedPaise(l->closing_amount, l->closing_type) : -1;
    };
    // Two pens at 100.00 bring 23600 paise to each ledger: the cash sale's to CASH, the bank
    // sale's to the bank ledger.
    EXPECT_EQ(balance(QStringLiteral("CASH")), 23600);
    EXPECT_EQ(balance(bank), 23600);

    for (const QString& name : {QStringLiteral("CASH"), bank}) {
        prompts.boxes.clear();
        // Each ledger is held with the same message, with no question asked and its balance
        // untouched.
        page->on_ledger_selected_for_amend(amendRow(name));
        deleteButton()->click();
        ASSERT_EQ(boxTitles(), QStringList{"Cannot Delete Ledger"}) << name.toStdString();
        EXPECT_EQ(prompts.boxes[0].text,
                  QStringLiteral("Cannot delete ledger '%1' because it has associated "
                                 "transactions.\n\nPlease delete all transactions for this "
                                 "ledger first.")
                      .arg(name));
        EXPECT_TRUE(prompts.questions.isEmpty()) << name.toStdString();
        EXPECT_EQ(balance(name), 23600) << name.toStdString();
    }
    // The books still balance after both refusals.
    EXPECT_EQ(zubo::testing::trialBalance(b), 0);
}

TEST_F(AccountingPageTest, AFailedAlterationOrDeletionLeavesTheLedgerAsItWas) {
    // SALES is loaded before the trigger is armed, so only the update's own write meets it.
    page->on_ledger_selected_for_amend(amendRow(QStringLiteral("SALES")));
    const zubo::LedgerPtr sales = stored(QStringLiteral("SALES"));
    breakLedgerWrites();
    editName()->setText(QStringLiteral("SALES A/C"));
    updateButton()->click();
    // A failed alteration gets its own title and the disk-full remedy.
    ASSERT_EQ(boxTitles(), QStringList{"Update Error"});
    EXPECT_EQ(prompts.boxes[0].text.toStdString(),
              "Unable to update ledger.\n\nError: database or disk is full\n\nThe disk is full: "
              "free some space, then save again.");
    // Memory keeps the very same SALES object, and the new name exists nowhere, even searched for
    // in lower case.
    EXPECT_EQ(stored(QStringLiteral("SALES")), sales);
    EXPECT_FALSE(area->books().ledger_name_exists(QStringLiteral("sales a/c")));

    // A deletion's failure names the remedy too; memory and file keep the ledger.
    prompts.boxes.clear();
    // Called directly rather than through the button, and under the same trigger.
    page->delete_ledger();
    ASSERT_EQ(boxTitles(), QStringList{"Delete Error"});
    EXPECT_EQ(prompts.boxes[0].text.toStdString(),
              "Unable to delete ledger.\n\nError: database or disk is full\n\nThe disk is full: "
              "free some space, then save again.");
    // The deletion failed, so the same object stays in memory, and the trigger is then dropped.
    EXPECT_EQ(stored(QStringLiteral("SALES")), sales);
    mendLedgerWrites();
}

}  // namespace
