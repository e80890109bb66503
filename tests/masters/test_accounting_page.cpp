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

#include "common/timing.h"
#include "masters/accounting_page.h"
#include "masters/ledger_rules.h"
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "store/books_fixture.h"
#include "store/database.h"
#include "support/recording_prompts.h"
#include "ui/dropdown_keys.h"
#include "ui/dropdown_state.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

class AccountingPageTest : public zubo::testing::BooksTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        // As start-up does: every drop-down gets its side list and its Enter handling.
        ui::install_global_tally_dropdown_behavior();
        area = std::make_unique<DashboardWidget>(QVariantMap{{"email", "op@firm.in"}}, [] {});
        area->resize(1300, 900);
        area->show();
        QApplication::setActiveWindow(area.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
        area->switch_page(1);
        settle(400);
        page = area->accounting_page;
        ASSERT_TRUE(page);
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
        area.reset();
        BooksTest::TearDown();
    }

    void settle(int ms) {
        timing.advance(ms);
        QApplication::processEvents();
    }
    // Keys go in through the window, so Qt routes them as it would a person's.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(area->windowHandle(), k, mods);
        settle(400);
    }
    void type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(area->windowHandle(), c.toLatin1());
        settle(100);
    }
    QWidget* focused() const {
        QWidget* w = QApplication::focusWidget();
        // A drop-down's editor stands for the drop-down.
        if (w && qobject_cast<QComboBox*>(w->parentWidget())) return w->parentWidget();
        return w;
    }
    bool inDetails(QWidget* field) const {
        return field->isVisible() && page->details_container->isAncestorOf(field);
    }
    zubo::LedgerPtr stored(const QString& name) {
        for (const zubo::LedgerPtr& l : area->books().ledgers)
            if (zubo::textOf(l->name) == name) return l;
        return nullptr;
    }
    QStringList boxTitles() const {
        QStringList titles;
        for (const auto& b : prompts.boxes) titles << b.title;
        return titles;
    }
    QStringList visibleRows(QTreeWidget* tree) const {
        QStringList rows;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (!tree->topLevelItem(i)->isHidden()) rows << tree->topLevelItem(i)->text(0);
        return rows;
    }
    // The row of the Amend list that shows the ledger.
    QTreeWidgetItem* amendRow(const QString& name) const {
        for (int i = 0; i < page->amend_ledger_list->topLevelItemCount(); ++i)
            if (page->amend_ledger_list->topLevelItem(i)->text(0) == name)
                return page->amend_ledger_list->topLevelItem(i);
        return nullptr;
    }
    void breakLedgerWrites() {
        area->books().conn().execute(
            QStringLiteral("CREATE TRIGGER refuse_ledgers BEFORE INSERT ON ledgers "
                           "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
        area->books().conn().commit();
    }
    void mendLedgerWrites() {
        area->books().conn().execute(QStringLiteral("DROP TRIGGER refuse_ledgers"));
        area->books().conn().commit();
    }

    zubo::VirtualTiming timing;
    zubo::ScopedTiming scopedTiming{&timing};
    testing_support::RecordingPrompts prompts;
    std::unique_ptr<DashboardWidget> area;
    QPointer<masters::AccountingPage> page;
};

TEST_F(AccountingPageTest, FreshPageOpensOnCreateWithTheDefaultGroupAndNineLedgersListed) {
    EXPECT_EQ(area->content_stack->currentIndex(), 1);
    EXPECT_EQ(page->accounting_stack->currentIndex(), 0);
    EXPECT_EQ(focused(), page->ledger_name.data());
    EXPECT_EQ(masters::group_options().size(), 28);
    QStringList tabs;
    for (QPushButton* b : page->tab_buttons()) tabs << b->text();
    EXPECT_EQ(tabs, (QStringList{"Create (Ctrl+1)", "Display (Ctrl+2)", "Amend (Ctrl+3)"}));
    EXPECT_EQ(page->group_combo->currentText(), QStringLiteral("Capital Account"));
    EXPECT_EQ(page->opening_balance_label->text(), QStringLiteral("CR"));
    auto* note = page->details_container->findChild<QLabel*>(QStringLiteral("detailsNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(),
              QStringLiteral("Opening balance is automatically set based on the selected group."));
    EXPECT_EQ(page->create_fields.state->currentText(), QString());
    EXPECT_EQ(page->create_fields.gst_type->currentText(), QStringLiteral("Regular"));
    EXPECT_EQ(page->ledger_table->topLevelItemCount(), 9);
    EXPECT_EQ(page->stats_label->text(), QStringLiteral("Total Ledgers: 9"));
    EXPECT_FALSE(page->update_btn->isEnabled());
    EXPECT_FALSE(page->delete_btn->isEnabled());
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
        area->books().ledgers.push_back(rec);
    }
    area->books().save_ledgers_to_file();
    area->global_refresh();
    key(Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(page->accounting_stack->currentIndex(), 1);
    QTreeWidget* table = page->ledger_table;
    QStringList openings;
    for (int i = 0; i < table->topLevelItemCount(); ++i)
        openings << table->topLevelItem(i)->text(2);
    EXPECT_TRUE(openings.contains(QStringLiteral("DR 25000.50")))
        << openings.join('|').toStdString();
    // What the view needs to show every cell of the column whole, the header's included.
    EXPECT_GE(table->columnWidth(2), static_cast<QAbstractItemView*>(table)->sizeHintForColumn(2));
    EXPECT_GE(table->columnWidth(2), table->header()->sectionSizeHint(2));
}

TEST_F(AccountingPageTest, GroupChangesShowTheirFieldsAndKeepEveryDetailWidgetWithItsText) {
    masters::LedgerFields& f = page->create_fields;
    const QList<QWidget*> detailWidgets = f.detail_fields();
    struct {
        const char* group;
        const char* side;
        QList<QWidget*> shown;
    } cases[] = {
        {"Bank Accounts", "DR", {f.bank_account, f.bank_branch, f.bank_ifsc}},
        {"Sundry Creditors", "CR", {f.address, f.state, f.gst, f.gst_type}},
        {"Sundry Debtors", "DR", {f.address, f.state, f.gst, f.gst_type}},
        {"Purchase Accounts", "DR", {}},
        {"Capital Account", "CR", {}},
    };
    for (const auto& c : cases) {
        const QString group = QString::fromUtf8(c.group);
        if (group == QLatin1String("Bank Accounts"))
            f.bank_account->setText(QStringLiteral("00112233"));
        page->group_combo->setCurrentIndex(page->group_combo->findText(group));
        QApplication::processEvents();
        EXPECT_EQ(page->opening_balance_label->text(), QString::fromUtf8(c.side)) << c.group;
        for (QWidget* w : detailWidgets) {
            EXPECT_EQ(inDetails(w), c.shown.contains(w))
                << c.group << " " << w->objectName().toStdString();
        }
        EXPECT_EQ(
            page->details_container->findChild<QLabel*>(QStringLiteral("detailsNote")) != nullptr,
            c.shown.isEmpty())
            << c.group;
        // Every field is still the one made with the form.
        EXPECT_EQ(f.detail_fields(), detailWidgets) << c.group;
        EXPECT_EQ(f.bank_account->text(), QStringLiteral("00112233")) << c.group;
    }
    // The Enter order follows the group: name, group, amount, its fields, the button.
    page->group_combo->setCurrentIndex(
        page->group_combo->findText(QStringLiteral("Sundry Debtors")));
    EXPECT_EQ(page->ledger_page_widgets,
              (QList<QWidget*>{f.name, f.group, f.amount, f.address, f.state, f.gst, f.gst_type,
                               page->save_btn}));

    // A bank account number typed under "Bank Accounts" is stored after a switch away from it.
    page->group_combo->setCurrentIndex(0);
    page->ledger_name->setText(QStringLiteral("Owner Capital"));
    page->save_btn->click();
    ASSERT_TRUE(stored(QStringLiteral("Owner Capital")));
    EXPECT_EQ(stored(QStringLiteral("Owner Capital"))->bank_account.toString(),
              QStringLiteral("00112233"));
}

TEST_F(AccountingPageTest, EnterThroughABankLedgerSavesOnTheIfscField) {
    ASSERT_EQ(focused(), page->ledger_name.data());
    type(QStringLiteral("HDFC Bank"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), page->group_combo.data());
    type(QStringLiteral("bank acc"));
    key(Qt::Key_Return);
    EXPECT_EQ(page->group_combo->currentText(), QStringLiteral("Bank Accounts"));
    EXPECT_EQ(page->opening_balance_label->text(), QStringLiteral("DR"));
    EXPECT_EQ(focused(), page->opening_balance_amount.data());
    type(QStringLiteral("1500"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), page->create_fields.bank_account.data());
    type(QStringLiteral("5010001"));
    key(Qt::Key_Return);
    type(QStringLiteral("MI Road"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), page->create_fields.bank_ifsc.data());
    type(QStringLiteral("HDFC0000001"));
    EXPECT_TRUE(prompts.boxes.empty());
    key(Qt::Key_Return);

    ASSERT_EQ(boxTitles(), QStringList{"Success"});
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Ledger 'HDFC Bank' created successfully!"));
    zubo::LedgerPtr bank = stored(QStringLiteral("HDFC Bank"));
    ASSERT_TRUE(bank);
    EXPECT_EQ(area->books().ledgers.back(), bank);  // last, read back by the refresh
    EXPECT_EQ(bank->group.toString(), QStringLiteral("Bank Accounts"));
    EXPECT_EQ(bank->opening_type.toString(), QStringLiteral("DR"));
    EXPECT_EQ(bank->closing_type.toString(), QStringLiteral("DR"));
    EXPECT_DOUBLE_EQ(bank->closing_amount.toDouble(), 1500.0);
    EXPECT_EQ(bank->bank_branch.toString(), QStringLiteral("MI Road"));
    EXPECT_EQ(bank->bank_ifsc.toString(), QStringLiteral("HDFC0000001"));
    EXPECT_EQ(bank->gst_type.toString(), QStringLiteral("Regular"));
    // Reset: empty form on the default group, focus on the name.
    EXPECT_EQ(page->ledger_name->text(), QString());
    EXPECT_EQ(page->create_fields.bank_account->text(), QString());
    EXPECT_EQ(page->group_combo->currentText(), QStringLiteral("Capital Account"));
    EXPECT_EQ(page->opening_balance_label->text(), QStringLiteral("CR"));
    EXPECT_EQ(focused(), page->ledger_name.data());
    // Both lists show it last, with its balance side first.
    QTreeWidgetItem* row =
        page->ledger_table->topLevelItem(page->ledger_table->topLevelItemCount() - 1);
    EXPECT_EQ(row->text(0), QStringLiteral("HDFC Bank"));
    EXPECT_EQ(row->text(3), QStringLiteral("DR 1500.00"));
    EXPECT_EQ(row->text(4),
              QStringLiteral("Account: 5010001 | Branch: MI Road | IFSC: HDFC0000001"));
    EXPECT_EQ(page->stats_label->text(), QStringLiteral("Total Ledgers: 10"));

    // The next ledger goes the same way: the group's list opens again for a fresh search.
    type(QStringLiteral("Mehta Traders"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), page->group_combo.data());
    EXPECT_TRUE(ui::_side_list(page->group_combo) &&
                ui::_side_list(page->group_combo)->isVisible());
    type(QStringLiteral("sundry cr"));
    key(Qt::Key_Return);
    EXPECT_EQ(page->group_combo->currentText(), QStringLiteral("Sundry Creditors"));
    EXPECT_EQ(focused(), page->opening_balance_amount.data());
}

TEST_F(AccountingPageTest, CommittingAGstTypeSavesAPartyLedger) {
    type(QStringLiteral("Arora Traders"));
    key(Qt::Key_Return);
    type(QStringLiteral("sundry cr"));
    key(Qt::Key_Return);
    EXPECT_EQ(page->group_combo->currentText(), QStringLiteral("Sundry Creditors"));
    EXPECT_EQ(focused(), page->opening_balance_amount.data());
    key(Qt::Key_Return);  // no amount: 0
    EXPECT_EQ(focused(), page->create_fields.address.data());
    type(QStringLiteral("Jaipur"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), page->create_fields.state.data());
    type(QStringLiteral("rajas"));
    key(Qt::Key_Return);
    EXPECT_EQ(page->create_fields.state->currentText(), QStringLiteral("Rajasthan"));
    EXPECT_EQ(focused(), page->create_fields.gst.data());
    type(QStringLiteral("08ABCDE1234F1Z5"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), page->create_fields.gst_type.data());
    EXPECT_TRUE(prompts.boxes.empty());
    type(QStringLiteral("unreg"));
    key(Qt::Key_Return);

    ASSERT_EQ(boxTitles(), QStringList{"Success"});
    zubo::LedgerPtr party = stored(QStringLiteral("Arora Traders"));
    ASSERT_TRUE(party);
    EXPECT_EQ(party->opening_type.toString(), QStringLiteral("CR"));
    EXPECT_DOUBLE_EQ(party->opening_amount.toDouble(), 0.0);
    EXPECT_EQ(party->state.toString(), QStringLiteral("Rajasthan"));
    EXPECT_EQ(party->gst_number.toString(), QStringLiteral("08ABCDE1234F1Z5"));
    EXPECT_EQ(party->gst_type.toString(), QStringLiteral("Unregistered"));
}

TEST_F(AccountingPageTest, DuplicateNamesAndUnreadableAmountsSaveNothing) {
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
        {"thousands comma", "Chopra Mills", "1,000", {}, ""},
        {"empty name", "   ", "100", {}, ""},
    };
    for (const auto& c : cases) {
        prompts.boxes.clear();
        const std::size_t count = area->books().ledgers.size();
        page->ledger_name->setText(QString::fromUtf8(c.name));
        page->opening_balance_amount->setText(QString::fromUtf8(c.amount));
        page->save_btn->click();
        EXPECT_EQ(boxTitles(), c.titles) << c.what;
        if (!c.titles.isEmpty()) {
            EXPECT_EQ(prompts.boxes[0].text, QString::fromUtf8(c.text)) << c.what;
        }
        EXPECT_EQ(area->books().ledgers.size(), count) << c.what;
        // The form keeps what was typed.
        EXPECT_EQ(page->ledger_name->text(), QString::fromUtf8(c.name)) << c.what;
    }
}

TEST_F(AccountingPageTest, AFailedWriteShowsSaveErrorAndTheRetryIsNoDuplicate) {
    breakLedgerWrites();
    page->ledger_name->setText(QStringLiteral("Chopra Mills"));
    page->opening_balance_amount->setText(QStringLiteral("250"));
    page->save_btn->click();
    ASSERT_EQ(boxTitles(), QStringList{"Save Error"});
    EXPECT_TRUE(
        prompts.boxes[0].text.startsWith(QStringLiteral("Unable to save ledger.\n\nError: ")));
    EXPECT_TRUE(prompts.boxes[0].text.contains(QStringLiteral("disk is full")));
    EXPECT_FALSE(stored(QStringLiteral("Chopra Mills")));
    EXPECT_EQ(page->ledger_name->text(), QStringLiteral("Chopra Mills"));

    mendLedgerWrites();
    prompts.boxes.clear();
    page->save_btn->click();
    EXPECT_EQ(boxTitles(), QStringList{"Success"});
    auto db = rawKeyed();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ledgers WHERE name = 'Chopra Mills'"))
                  .toInt(),
              1);
}

TEST_F(AccountingPageTest, DisplayListsEveryLedgerAndFiltersEightyMillisecondsAfterTheLastKey) {
    key(Qt::Key_2, Qt::ControlModifier);
    settle(60);
    EXPECT_EQ(page->accounting_stack->currentIndex(), 1);
    EXPECT_EQ(focused(), page->display_search.data());
    QTreeWidgetItem* cash = page->ledger_table->topLevelItem(0);
    EXPECT_EQ(cash->text(0), QStringLiteral("CASH"));
    EXPECT_EQ(cash->text(2), QStringLiteral("DR 0.00"));
    EXPECT_EQ(cash->textAlignment(3) & Qt::AlignRight, Qt::AlignRight);

    QTest::keyClicks(page->display_search, QStringLiteral("igst"));
    timing.advance(79);
    EXPECT_EQ(visibleRows(page->ledger_table).size(), 9);
    timing.advance(1);
    EXPECT_EQ(visibleRows(page->ledger_table), (QStringList{"IGST OUTPUT", "IGST INPUT"}));
    page->display_search->clear();
    timing.advance(80);
    EXPECT_EQ(visibleRows(page->ledger_table).size(), 9);

    // Back on Create the text typed before is still there.
    key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(page->accounting_stack->currentIndex(), 0);
}

TEST_F(AccountingPageTest, AmendLoadsByKeyboardAltersTheOpeningAndKeepsTheRunningBalance) {
    auto ledger = std::make_shared<zubo::LedgerRecord>();
    ledger->name = QStringLiteral("Petty Cash");
    ledger->group = QStringLiteral("Cash-in-Hand");
    ledger->opening_type = QStringLiteral("DR");
    ledger->opening_amount = 100.0;
    ledger->closing_type = QStringLiteral("DR");
    ledger->closing_amount = 350.0;
    area->books().ledgers.push_back(ledger);
    area->books().save_ledgers_to_file();
    area->global_refresh();

    key(Qt::Key_3, Qt::ControlModifier);
    settle(60);
    EXPECT_EQ(focused(), page->amend_search.data());
    type(QStringLiteral("petty"));
    EXPECT_EQ(visibleRows(page->amend_ledger_list), QStringList{"Petty Cash"});
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), page->amend_ledger_list.data());
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), page->edit_ledger_name.data());
    EXPECT_EQ(page->edit_ledger_name->text(), QStringLiteral("Petty Cash"));
    EXPECT_EQ(page->edit_group_combo->currentText(), QStringLiteral("Cash-in-Hand"));
    EXPECT_EQ(page->edit_opening_balance_amount->text(), QStringLiteral("100.00"));
    EXPECT_TRUE(page->update_btn->isEnabled());

    // Renaming to another ledger's name in other case is a duplicate.
    page->edit_ledger_name->setText(QStringLiteral("cash"));
    page->update_btn->click();
    EXPECT_EQ(boxTitles(), QStringList{"Duplicate Ledger"});
    prompts.boxes.clear();

    // Its own name in other case, a new opening: Enter on the amount presses Update.
    page->edit_ledger_name->setText(QStringLiteral("PETTY CASH"));
    page->edit_opening_balance_amount->setFocus();
    page->edit_opening_balance_amount->setText(QStringLiteral("200"));
    key(Qt::Key_Return);
    ASSERT_EQ(boxTitles(), QStringList{"Success"});
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Ledger 'PETTY CASH' updated successfully!"));
    zubo::LedgerPtr altered = stored(QStringLiteral("PETTY CASH"));
    ASSERT_TRUE(altered);
    EXPECT_DOUBLE_EQ(altered->opening_amount.toDouble(), 200.0);
    EXPECT_DOUBLE_EQ(altered->closing_amount.toDouble(), 350.0);
    EXPECT_EQ(area->books().ledgers.size(), 10u);
    EXPECT_EQ(page->edit_ledger_name->text(), QString());
    EXPECT_FALSE(page->update_btn->isEnabled());

    // Leaving Amend for another tab clears the form.
    page->on_ledger_selected_for_amend(amendRow(QStringLiteral("PETTY CASH")));
    key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_FALSE(page->current_edit_index.has_value());
    EXPECT_EQ(page->edit_ledger_name->text(), QString());
    EXPECT_EQ(page->edit_group_combo->currentText(), QStringLiteral("Capital Account"));
}

TEST_F(AccountingPageTest, DeletionIsRefusedWhileAVoucherNamesTheLedgerAndAskedOtherwise) {
    for (const char* name : {"Arora Traders", "Journal Party", "Unused Party"}) {
        page->ledger_name->setText(QString::fromUtf8(name));
        page->group_combo->setCurrentIndex(
            page->group_combo->findText(QStringLiteral("Sundry Debtors")));
        page->save_btn->click();
    }
    area->books().conn().execute(QStringLiteral(
        "INSERT INTO sales (invoice_no, customer) VALUES ('INV-1', 'Arora Traders')"));
    area->books().conn().execute(QStringLiteral(
        "INSERT INTO journal_entries (voucher_no, debit_ledger) VALUES ('J1', 'Journal Party')"));
    area->books().conn().commit();
    prompts.boxes.clear();
    area->_switch_accounting_tab(2);

    page->on_ledger_selected_for_amend(amendRow(QStringLiteral("Arora Traders")));
    page->delete_btn->click();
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
    page->delete_btn->click();
    ASSERT_EQ(boxTitles(), QStringList{"Cannot Delete Ledger"});
    EXPECT_TRUE(stored(QStringLiteral("Journal Party")));
    EXPECT_TRUE(prompts.questions.isEmpty());

    // Named by no voucher: asked, and No keeps it.
    prompts.boxes.clear();
    page->on_ledger_selected_for_amend(amendRow(QStringLiteral("Unused Party")));
    prompts.questionAnswers = {false, true};
    page->delete_btn->click();
    EXPECT_EQ(prompts.questions, QStringList{"Confirm Deletion"});
    EXPECT_TRUE(stored(QStringLiteral("Unused Party")));
    page->delete_btn->click();
    EXPECT_FALSE(stored(QStringLiteral("Unused Party")));
    EXPECT_TRUE(prompts.boxes.empty());  // no message follows a deletion
    EXPECT_FALSE(page->delete_btn->isEnabled());
    EXPECT_EQ(page->stats_label->text(), QStringLiteral("Total Ledgers: 11"));

    // A deleted default ledger is back at once, last, with a zero balance.
    page->on_ledger_selected_for_amend(amendRow(QStringLiteral("CASH")));
    page->delete_btn->click();
    ASSERT_TRUE(stored(QStringLiteral("CASH")));
    EXPECT_EQ(area->books().ledgers.back()->name.toString(), QStringLiteral("CASH"));
}

TEST_F(AccountingPageTest, AFailedAlterationOrDeletionLeavesTheLedgerAsItWas) {
    page->on_ledger_selected_for_amend(amendRow(QStringLiteral("SALES")));
    const zubo::LedgerPtr sales = stored(QStringLiteral("SALES"));
    breakLedgerWrites();
    page->edit_ledger_name->setText(QStringLiteral("SALES A/C"));
    page->update_btn->click();
    ASSERT_EQ(boxTitles(), QStringList{"Update Error"});
    EXPECT_TRUE(
        prompts.boxes[0].text.startsWith(QStringLiteral("Unable to update ledger.\n\nError: ")));
    EXPECT_EQ(stored(QStringLiteral("SALES")), sales);
    EXPECT_FALSE(area->books().ledger_name_exists(QStringLiteral("sales a/c")));

    // A deletion's failure goes to the application's handler; memory keeps the ledger.
    EXPECT_ANY_THROW(page->delete_ledger());
    EXPECT_EQ(stored(QStringLiteral("SALES")), sales);
    mendLedgerWrites();
}

}  // namespace
