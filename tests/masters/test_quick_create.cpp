// The quick-create dialogs and Alt+C on a live work area: each dialog's messages, the fields a
// group shows, a save that fails leaving the list as it was, the sales page's openers, and Alt+C
// in the fields of the receipt, payment and stock-journal pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <ostream>

#include "common/errors.h"
#include "masters/quick_create_dialogs.h"
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "shell/page_table.h"
#include "store/books_fixture.h"
#include "store/database.h"
#include "support/page_widgets.h"
#include "support/qstring_printing.h"
#include "support/voucher_page_fixture.h"
#include "ui/form_navigation.h"
#include "ui/line_entry_kit.h"
#include "ui/serial_dialogs.h"
#include "vouchers/cash_voucher_page.h"
#include "vouchers/stock_journal_page.h"

namespace {

using masters::GenericInventoryCreationDialog;
using masters::GenericLedgerCreationDialog;

using testing_support::widget;

// A dialog's fields, found by their names (each is named after its member).
QLineEdit* line(const QObject* dialog, const char* name) {
    // Finds the dialog's child of this type by its object name; each helper differs only in the
    // widget type it asks for.
    return widget<QLineEdit>(dialog, QLatin1String(name));
}
QComboBox* combo(const QObject* dialog, const char* name) {
    return widget<QComboBox>(dialog, QLatin1String(name));
}
QPushButton* button(const QObject* dialog, const char* name) {
    return widget<QPushButton>(dialog, QLatin1String(name));
}
QCheckBox* checkBox(const QObject* dialog, const char* name) {
    return widget<QCheckBox>(dialog, QLatin1String(name));
}
// The Enter order that the dialog's key filter holds.
QList<QWidget*> enterOrder(const QDialog& dialog) {
    // Exactly one DialogFocusFilter is expected. With none or several, the test fails and an empty
    // list is returned, so the caller's order comparison fails too instead of reading one filter
    // at random.
    const auto filters = dialog.findChildren<ui::DialogFocusFilter*>();
    if (filters.size() != 1) {
        ADD_FAILURE() << "the dialog has " << filters.size() << " Enter filters";
        return {};
    }
    QList<QWidget*> order;
    // The filter holds QPointers; a field destroyed since the order was built would come through
    // as a null entry and fail the comparison.
    for (const QPointer<QWidget>& field : filters.first()->focus_order()) order << field;
    return order;
}

// Each test gets a live work area on books that are given no extra records. Dialogs are driven by
// timers armed before the blocking call that shows them.
class QuickCreateTest : public testing_support::VoucherPageTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        // The empty seeding lambda leaves the books as the base fixture made them.
        openWorkArea([](zubo::Books&) {});
        settle(400);
    }
    // Runs `act` on the next modal dialog of type D once its event loop runs.
    template <class D>
    void whenShown(std::function<void(D*)> act) {
        // A zero-delay timer fires only once an event loop runs, which here is the modal dialog's
        // own exec loop, so `act` sees the open dialog.
        QTimer::singleShot(0, [this, act] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            // With no dialog of kind D, whatever modal is open is closed, so the call that showed
            // it returns instead of blocking the test.
            if (!d) {
                ADD_FAILURE() << "no dialog of the expected kind";
                if (QWidget* w = QApplication::activeModalWidget()) w->close();
                return;
            }
            // The title is recorded before `act` runs, because `act` usually closes the dialog and
            // the opener may destroy it before the test reads the title.
            shownTitle = d->windowTitle();
            act(d);
        });
    }
    // Shows the page and returns it once its fade is over.
    template <class P>
    P* showPage(int index) {
        // Switching starts a fade; settling first means the fields found afterwards are the ones
        // actually on screen. qobject_cast gives null if the page is not a P.
        area->switch_page(index);
        settle(400);
        return qobject_cast<P*>(area->content_stack->widget(index));
    }
    // Whether the drop-down offers the ledger (its entries carry the records).
    static bool offersLedger(const QComboBox* combo, const QString& name) {
        // Entries without a LedgerPtr, such as an end-of-list marker, give a null record and are
        // skipped.
        for (int i = 0; i < combo->count(); ++i) {
            const auto rec = combo->itemData(i).value<zubo::LedgerPtr>();
            if (rec && zubo::textOf(rec->name) == name) return true;
        }
        return false;
    }
    // Exact, letter-case-sensitive search of the books' current ledger list; nullptr when no
    // ledger has that name.
    zubo::LedgerPtr ledger(const QString& name) const {
        for (const auto& l : area->books().ledgers)
            if (zubo::textOf(l->name) == name) return l;
        return nullptr;
    }
    // Focuses the field and presses Alt+C; no events run in between, so a dialog answer armed
    // before waits for the dialog.
    void pressAltC(QWidget* field) {
        // Offscreen, a closed dialog does not hand the activation back to the work area.
        QApplication::setActiveWindow(area.get());
        // Focus may settle on a child, such as the line edit inside an editable combo, so the key
        // goes to whatever took focus, falling back to the field itself.
        field->setFocus(Qt::OtherFocusReason);
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : field, Qt::Key_C, Qt::AltModifier);
        settle(50);
    }

    // Title of the dialog last caught by whenShown; empty until one is caught.
    QString shownTitle;
};

TEST_F(QuickCreateTest, TheLedgerDialogRefusesWithItsMessagesAndShowsTheFieldsOfItsGroup) {
    // Opened with "Bank Accounts" preset, so the bank fields start enabled and in the Enter order,
    // and the address starts disabled.
    GenericLedgerCreationDialog dialog(area.get(), QStringLiteral("Bank Accounts"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create New Ledger"));
    QLineEdit* name = line(&dialog, "name_input");
    QComboBox* group = combo(&dialog, "group_combo");
    QLineEdit* opening = line(&dialog, "opening_balance_input");
    QLineEdit* bankAccount = line(&dialog, "bank_account_input");
    QPushButton* save = button(&dialog, "save_button");
    EXPECT_EQ(group->currentText(), QStringLiteral("Bank Accounts"));
    EXPECT_EQ(opening->text(), QStringLiteral("0.00"));
    EXPECT_EQ(enterOrder(dialog), (QList<QWidget*>{name, group, opening, bankAccount,
                                                   line(&dialog, "bank_branch_input"),
                                                   line(&dialog, "bank_ifsc_input"), save}));
    EXPECT_FALSE(line(&dialog, "address_input")->isEnabled());
    bankAccount->setText(QStringLiteral("5010001"));
    // Switching to Sundry Debtors swaps the bank fields out of the Enter order for the address,
    // state and GST fields; the bank number typed above stays in its field.
    group->setCurrentIndex(group->findText(QStringLiteral("Sundry Debtors")));
    EXPECT_FALSE(bankAccount->isEnabled());
    EXPECT_TRUE(line(&dialog, "gst_number_input")->isEnabled());
    EXPECT_EQ(enterOrder(dialog),
              (QList<QWidget*>{name, group, opening, line(&dialog, "address_input"),
                               combo(&dialog, "state_combo"), line(&dialog, "gst_number_input"),
                               combo(&dialog, "gst_type_combo"), save}));

    struct {
        const char* name;
        const char* amount;
        const char* title;
        const char* text;
    } cases[] = {
        {"  ", "0", "Error", "Name is required"},
        {" cash ", "0", "Duplicate Ledger", "Ledger 'cash' already exists."},
        {"Mehta", "12a", "Error", "Opening Balance must be a valid number."},
    };
    // Each refusal must show exactly one box, leave new_ledger null and leave the dialog
    // unaccepted. The name is trimmed before the checks, so "  " counts as empty and " cash " is
    // quoted as 'cash'.
    for (const auto& c : cases) {
        prompts.boxes.clear();
        name->setText(QString::fromUtf8(c.name));
        opening->setText(QString::fromUtf8(c.amount));
        // Called directly on a dialog that was never shown; message boxes are collected by the
        // fixture's prompts instead of being displayed.
        dialog.validate_and_accept();
        ASSERT_EQ(boxTitles(), QStringList{QString::fromUtf8(c.title)}) << c.name;
        EXPECT_EQ(prompts.boxes[0].text, QString::fromUtf8(c.text)) << c.name;
        EXPECT_FALSE(dialog.new_ledger);
        EXPECT_EQ(dialog.result(), 0);
    }
    // A negative opening is kept on the group's side; details typed under another group stay.
    prompts.boxes.clear();
    opening->setText(QStringLiteral("-250"));
    dialog.validate_and_accept();
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    zubo::LedgerPtr made = ledger(QStringLiteral("Mehta"));
    ASSERT_TRUE(made);  // read back by the refresh
    // The record in the list is not the dialog's own object, since the refresh read the list back
    // from the store.
    EXPECT_NE(made, dialog.new_ledger);
    EXPECT_EQ(zubo::textOf(made->group), QStringLiteral("Sundry Debtors"));
    // The DR side is kept for Sundry Debtors, while the amount stays negative as typed.
    EXPECT_EQ(zubo::textOf(made->closing_type), QStringLiteral("DR"));
    EXPECT_DOUBLE_EQ(made->closing_amount.toDouble(), -250.0);
    EXPECT_EQ(zubo::textOf(made->bank_account), QStringLiteral("5010001"));
}

TEST_F(QuickCreateTest, TheItemDialogRefusesWithItsMessagesAndAsksExactlyTheSerials) {
    GenericInventoryCreationDialog dialog(area.get());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create New Item"));
    // Defaults checked here: quantity "0", unit "Unit" and GST "0%".
    EXPECT_EQ(line(&dialog, "qty_input")->text(), QStringLiteral("0"));
    EXPECT_EQ(combo(&dialog, "unit_combo")->currentText(), QStringLiteral("Unit"));
    EXPECT_EQ(combo(&dialog, "gst_combo")->currentText(), QStringLiteral("0%"));
    line(&dialog, "name_input")->setText(QStringLiteral("Phone"));
    // A price of blanks only is refused as required, so the check trims before testing for
    // emptiness.
    line(&dialog, "price_input")->setText(QStringLiteral("   "));
    dialog.validate_and_accept();
    ASSERT_EQ(boxTitles(), QStringList{"Error"});
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Purchase Price is required"));

    // Two serials asked for a quantity of two; cancelling keeps the dialog open, storing nothing.
    prompts.boxes.clear();
    // "1,500" is accepted here and later read back as "1500", since the quick dialog strips
    // thousands separators.
    line(&dialog, "price_input")->setText(QStringLiteral("1,500"));
    line(&dialog, "qty_input")->setText(QStringLiteral("2"));
    checkBox(&dialog, "track_serials_checkbox")->setChecked(true);
    QString label;
    // Captured by reference: the timer fires inside validate_and_accept below, while `label` is
    // still in scope.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<ui::SerialEntryDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        label = d->label()->text();
        d->reject();
    });
    dialog.validate_and_accept();
    // Only the first 14 characters are compared, enough to hold "Quantity is 2.", the part that
    // shows the quantity reached the serial prompt.
    EXPECT_EQ(label.left(14), QStringLiteral("Quantity is 2."));
    EXPECT_TRUE(area->books().inventory_items.empty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // The same dialog is retried with two serials; the serial dialog must take them for the item
    // to be stored.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<ui::SerialEntryDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->textEdit()->setPlainText(QStringLiteral("P1\nP2"));
        d->tryAccept();
    });
    dialog.validate_and_accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(area->books().inventory_items.size(), 1u);
    EXPECT_EQ(zubo::textOf(area->books().inventory_items[0]->purchase_price),
              QStringLiteral("1500"));
    // The serial stock counts the two entered serials.
    EXPECT_EQ(area->books().get_serial_stock_qty(QStringLiteral("Phone")), 2.0);
}

TEST_F(QuickCreateTest, CommittingTheGstRateSavesTheItemAtOnce) {
    GenericInventoryCreationDialog dialog(area.get());
    // Unlike the other tests, this one shows the dialog and types real keys, so the combo's own
    // Enter handling is exercised.
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    line(&dialog, "name_input")->setText(QStringLiteral("Ink"));
    line(&dialog, "price_input")->setText(QStringLiteral("12"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // focus_combo_for_search puts the combo into the state it gets when Enter arrives from the
    // unit field, before "12" is typed.
    ui::focus_combo_for_search(combo(&dialog, "gst_combo"));  // as Enter from the unit enters it
    settle(50);
    // Each character goes to the window handle, so it reaches whichever widget holds focus inside
    // the dialog.
    for (const QChar c : QStringLiteral("12")) QTest::keyClick(dialog.windowHandle(), c.toLatin1());
    settle(100);
    // Return on the GST combo both commits the rate and saves; the typed "12" is stored as "12%".
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
    settle(400);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.new_item);
    EXPECT_EQ(zubo::textOf(area->books().inventory_items.at(0)->gst), QStringLiteral("12%"));
}

TEST_F(QuickCreateTest, AFailedSaveLeavesTheListsAsTheyWereSoTheRetryIsNoDuplicate) {
    for (const char* table : {"ledgers", "inventory"}) {
        // Triggers make every insert into both tables abort with the full-disk message, so each
        // save fails in the database itself.
        area->books().conn().execute(
            QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 BEGIN "
                           "SELECT RAISE(ABORT, 'database or disk is full'); END")
                .arg(QLatin1String(table)));
    }
    // Committed so the triggers are in place before either dialog saves.
    area->books().conn().commit();
    const std::size_t ledgersBefore = area->books().ledgers.size();
    GenericLedgerCreationDialog ledgerDialog(area.get());
    line(&ledgerDialog, "name_input")->setText(QStringLiteral("Freight"));
    ledgerDialog.validate_and_accept();
    GenericInventoryCreationDialog itemDialog(area.get());
    line(&itemDialog, "name_input")->setText(QStringLiteral("Ink"));
    line(&itemDialog, "price_input")->setText(QStringLiteral("5"));
    itemDialog.validate_and_accept();
    // The master pages' own box, with the remedy of the full disk.
    EXPECT_EQ(boxTitles(), (QStringList{"Save Error", "Save Error"}));
    // The ledger box carries the database's error text and then the remedy for a full disk.
    EXPECT_EQ(prompts.boxes.at(0).text.toStdString(),
              "Unable to save ledger.\n\nError: database or disk is full\n\nThe disk is full: "
              "free some space, then save again.");
    EXPECT_TRUE(
        prompts.boxes.at(1).text.startsWith(QStringLiteral("Unable to save inventory item.")));
    // The failed saves must not have added records to the lists in memory, or the retry below
    // would be refused as a duplicate.
    EXPECT_EQ(area->books().ledgers.size(), ledgersBefore);
    EXPECT_TRUE(area->books().inventory_items.empty());
    EXPECT_NE(ledgerDialog.result(), QDialog::Accepted);

    // Once the triggers are dropped, the same two dialogs save again with the same texts.
    for (const char* table : {"ledgers", "inventory"})
        area->books().conn().execute(
            QStringLiteral("DROP TRIGGER refuse_%1").arg(QLatin1String(table)));
    area->books().conn().commit();
    prompts.boxes.clear();
    ledgerDialog.validate_and_accept();
    itemDialog.validate_and_accept();
    // No box at all on the retry means no duplicate refusal, and both records now exist.
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_TRUE(ledger(QStringLiteral("Freight")));
    EXPECT_EQ(area->books().inventory_items.size(), 1u);
}

TEST_F(QuickCreateTest, TheSalesPagesOpenersPresetTheirGroupAndTitle) {
    // Armed before the opener, which blocks on the dialog; the customer opener presets Sundry
    // Debtors and shows the address.
    whenShown<GenericLedgerCreationDialog>([](GenericLedgerCreationDialog* d) {
        EXPECT_EQ(combo(d, "group_combo")->currentText(), QStringLiteral("Sundry Debtors"));
        EXPECT_TRUE(line(d, "address_input")->isVisible());
        line(d, "name_input")->setText(QStringLiteral("Arora Traders"));
        button(d, "save_button")->click();
    });
    // The opener returns the ledger the dialog created, or null when the dialog is closed without
    // saving.
    zubo::LedgerPtr customer = area->open_new_customer_dialog();
    EXPECT_EQ(shownTitle, QStringLiteral("Add New Customer"));
    ASSERT_TRUE(customer);
    EXPECT_EQ(zubo::textOf(customer->name), QStringLiteral("Arora Traders"));
    EXPECT_TRUE(ledger(QStringLiteral("Arora Traders")));

    whenShown<GenericLedgerCreationDialog>([](GenericLedgerCreationDialog* d) {
        EXPECT_EQ(combo(d, "group_combo")->currentText(), QStringLiteral("Sales Accounts"));
        button(d, "cancel_button")->click();
    });
    // Cancelling the sales-ledger dialog returns null.
    EXPECT_FALSE(area->open_new_sales_ledger_dialog());
    EXPECT_EQ(shownTitle, QStringLiteral("Create Sales Ledger"));

    whenShown<GenericInventoryCreationDialog>(
        [](GenericInventoryCreationDialog* d) { d->reject(); });
    // Rejecting the item dialog returns null and shows no message.
    EXPECT_FALSE(area->open_new_inventory_item_dialog());
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(QuickCreateTest, AltCInAnEmptyPartyFieldCreatesThePartyAndPutsItIntoTheField) {
    auto* receipts = showPage<vouchers::CashVoucherPage>(shell::ReceiptsPage);
    ASSERT_TRUE(receipts);
    // The receipt's party field starts empty; Alt+C there opens the ledger dialog with Sundry
    // Debtors preset.
    QComboBox* receiptFrom =
        testing_support::widget<QComboBox>(receipts, QStringLiteral("receipt_from_combo"));
    ASSERT_EQ(receiptFrom->currentText(), QString());
    whenShown<GenericLedgerCreationDialog>([](GenericLedgerCreationDialog* d) {
        EXPECT_EQ(combo(d, "group_combo")->currentText(), QStringLiteral("Sundry Debtors"));
        line(d, "name_input")->setText(QStringLiteral("Kapoor & Sons"));
        button(d, "save_button")->click();
    });
    pressAltC(receiptFrom);
    EXPECT_EQ(shownTitle, QStringLiteral("Create New Ledger"));
    // After the save, the new party is both the field's text and one of its entries carrying a
    // ledger record.
    EXPECT_EQ(receiptFrom->currentText(), QStringLiteral("Kapoor & Sons"));
    EXPECT_TRUE(offersLedger(receiptFrom, QStringLiteral("Kapoor & Sons")));
    EXPECT_TRUE(ledger(QStringLiteral("Kapoor & Sons")));

    // Each field presets its own group; a cancelled dialog changes nothing.
    auto* payments =
        qobject_cast<vouchers::CashVoucherPage*>(area->content_stack->widget(shell::PaymentsPage));
    ASSERT_TRUE(payments);
    struct {
        int page;
        QComboBox* field;
        const char* group;
    } cases[] = {
        {shell::ReceiptsPage,
         testing_support::widget<QComboBox>(receipts, QStringLiteral("receipt_to_combo")),
         "Bank Accounts"},
        {shell::PaymentsPage,
         testing_support::widget<QComboBox>(payments, QStringLiteral("payment_pay_to_combo")),
         "Sundry Creditors"},
        {shell::PaymentsPage,
         testing_support::widget<QComboBox>(payments, QStringLiteral("payment_payment_from_combo")),
         "Bank Accounts"}};
    // Each field opens the dialog with its own group; rejecting it leaves the field empty.
    for (const auto& c : cases) {
        showPage<QWidget>(c.page);
        QString group;
        whenShown<GenericLedgerCreationDialog>([&group](GenericLedgerCreationDialog* d) {
            group = combo(d, "group_combo")->currentText();
            d->reject();
        });
        pressAltC(c.field);
        EXPECT_EQ(group, QString::fromLatin1(c.group));
        EXPECT_EQ(c.field->currentText(), QString());
    }
}

TEST_F(QuickCreateTest, AltCInAStockJournalLineRefillsItsDropDown) {
    // Saved to file before the page is shown, so the line drop-down has an existing item besides
    // the one created below.
    auto old = std::make_shared<zubo::InventoryItemRecord>();
    old->name = QStringLiteral("Copper Wire");
    area->books().inventory_items.push_back(old);
    area->books().save_inventory_to_file();
    auto* page = showPage<vouchers::StockJournalPage>(shell::StockJournalPage);
    ASSERT_TRUE(page);
    // The last visible inline item combo of the production table. A QPointer shows whether the
    // combo still exists after the refill.
    QPointer<QComboBox> lineCombo;
    for (QComboBox* combo :
         testing_support::widget<QTreeWidget>(page,
                                              QStringLiteral("stock_journal_production_table"))
             ->findChildren<QComboBox*>(QStringLiteral("stock_journal_inline_production_item")))
        if (combo->isVisible()) lineCombo = combo;
    ASSERT_TRUE(lineCombo);
    whenShown<GenericInventoryCreationDialog>([](GenericInventoryCreationDialog* d) {
        line(d, "name_input")->setText(QStringLiteral("Cable"));
        line(d, "price_input")->setText(QStringLiteral("20"));
        button(d, "save_button")->click();
    });
    pressAltC(lineCombo);
    ASSERT_TRUE(lineCombo);
    // Three entries after the refill: the end-of-list marker first, then the two items, with the
    // new item selected at index 2.
    ASSERT_EQ(lineCombo->count(), 3);
    EXPECT_EQ(lineCombo->itemText(0), ui::kEndOfListText);
    EXPECT_TRUE(ui::_is_end_of_list_entry(lineCombo->itemData(0)));
    EXPECT_EQ(lineCombo->currentIndex(), 2);
    // startsWith, since an entry's text may carry more than the item's name.
    EXPECT_TRUE(lineCombo->currentText().startsWith(QStringLiteral("Cable")));
}

TEST_F(QuickCreateTest, AltCInAFieldWithNothingToCreateDoesNothing) {
    auto* receipts = showPage<vouchers::CashVoucherPage>(shell::ReceiptsPage);
    ASSERT_TRUE(receipts);
    const std::size_t ledgersBefore = area->books().ledgers.size();
    // The amount field has nothing to create: no box, no modal dialog and no new ledger.
    pressAltC(testing_support::widget<QLineEdit>(receipts, QStringLiteral("receipt_amount")));
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_FALSE(QApplication::activeModalWidget());
    EXPECT_EQ(area->books().ledgers.size(), ledgersBefore);
}

}  // namespace
