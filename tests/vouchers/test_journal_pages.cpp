// The journal and stock-journal pages on a live work area, worked by keys: the entry row's side
// and difference proposal, "End of List" on balanced and unbalanced totals, Backspace into the
// lines above, an edit row, the saves checked in the database; the stock journal's two grids from
// the date through consumption and production to the narration.
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QTreeWidget>

#include "common/numbers.h"
#include "masters/inventory_page.h"
#include "support/page_widgets.h"
#include "support/qstring_printing.h"
#include "support/voucher_page_fixture.h"
#include "vouchers/journal_page.h"
#include "vouchers/stock_journal_page.h"

namespace {

using testing_support::cellText;
using testing_support::rowCount;
using testing_support::VoucherEntryPageTest;
using testing_support::widget;
using vouchers::JournalPage;
using vouchers::StockJournalPage;

class JournalPagesTest : public VoucherEntryPageTest {
protected:
    void SetUp() override {
        VoucherEntryPageTest::SetUp();
        addLedger(QStringLiteral("Freight Charges"), QStringLiteral("Indirect Expenses"));
        addLedger(QStringLiteral("Rent"), QStringLiteral("Indirect Expenses"));
        page = show<JournalPage>(11);
        ASSERT_TRUE(page);
    }
    // One line through the entry row, by keys, from its Dr/Cr field.
    void enterLine(const QString& side, const QString& ledger, const QString& amount) {
        ASSERT_EQ(focused(), sideField());
        if (!side.isEmpty()) type(side);
        key(Qt::Key_Return);
        ASSERT_EQ(focused(), ledgerField());
        type(ledger);
        key(Qt::Key_Return);
        QLineEdit* field = focused() == debitField() ? debitField() : creditField();
        ASSERT_EQ(focused(), field);
        if (!amount.isEmpty()) type(amount);
        key(Qt::Key_Return);
    }
    // The page's widgets, by the names the page gives them.
    QLineEdit* voucherNo() { return widget<QLineEdit>(page, QStringLiteral("journal_voucher_no")); }
    QCheckBox* autoBox() { return widget<QCheckBox>(page, QStringLiteral("journal_auto_voucher")); }
    QDateEdit* dateField() { return widget<QDateEdit>(page, QStringLiteral("journal_date")); }
    QTreeWidget* grid() { return widget<QTreeWidget>(page, QStringLiteral("journal_items_table")); }
    // The entry row's Dr/Cr, ledger and amount fields: the row drawn last.
    QComboBox* sideField() {
        return widget<QComboBox>(page, QStringLiteral("journal_inline_side_combo"));
    }
    QComboBox* ledgerField() {
        return widget<QComboBox>(page, QStringLiteral("journal_inline_ledger_combo"));
    }
    QLineEdit* debitField() {
        return widget<QLineEdit>(page, QStringLiteral("journal_inline_debit"));
    }
    QLineEdit* creditField() {
        return widget<QLineEdit>(page, QStringLiteral("journal_inline_credit"));
    }
    QLabel* difference() {
        return widget<QLabel>(page, QStringLiteral("journal_difference_label"));
    }
    QLineEdit* narration() { return widget<QLineEdit>(page, QStringLiteral("journal_narration")); }
    QTreeView* savedList() { return widget<QTreeView>(page, QStringLiteral("journal_list")); }

    QString lines() const {
        QStringList out;
        for (const auto& l : page->journal_items)
            out << l.type + QLatin1Char(' ') + l.ledger + QLatin1Char(' ') + zubo::fixed(l.amount);
        return out.join(QStringLiteral(", "));
    }
    QPointer<JournalPage> page;
};

TEST_F(JournalPagesTest, EntryRowProposesTheShortSideAndEndOfListSavesABalancedVoucher) {
    // The saved-voucher list's model stays consistent through the save's refresh.
    QAbstractItemModelTester tester(savedList()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(focused(), voucherNo());
    EXPECT_EQ(voucherNo()->text(), QStringLiteral("JV-001"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), dateField());
    key(Qt::Key_Return);
    EXPECT_EQ(sideField()->currentText(), QStringLiteral("Dr"));

    enterLine(QString(), QStringLiteral("Freight"), QStringLiteral("500"));
    EXPECT_EQ(lines(), QStringLiteral("Dr Freight Charges 500.00"));
    // With Dr 500 entered: "Cr" and the difference in the credit field, the debit field shut.
    EXPECT_EQ(sideField()->currentText(), QStringLiteral("Cr"));
    EXPECT_EQ(creditField()->text(), QStringLiteral("500.00"));
    EXPECT_FALSE(debitField()->isEnabled());
    EXPECT_EQ(difference()->text(), QStringLiteral("Difference: ₹500.00"));

    // Cr 300 typed over the proposal: "Cr" again with the 200.00 still short.
    enterLine(QString(), QStringLiteral("cash"), QStringLiteral("300"));
    EXPECT_EQ(sideField()->currentText(), QStringLiteral("Cr"));
    EXPECT_EQ(creditField()->text(), QStringLiteral("200.00"));

    // End of List while unbalanced: the warning, and the focus back on the ledger field.
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    EXPECT_EQ(prompts.acceptAsked, 0);
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Unbalanced Voucher"));
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Total Debit and Total Credit must be equal before saving."));
    EXPECT_EQ(focused(), ledgerField());

    // Back to the Dr/Cr field, a side typed in lower case, the prefilled 200.00 taken.
    sideField()->setFocus();
    sideField()->lineEdit()->selectAll();
    settle(10);
    enterLine(QStringLiteral("cr"), QStringLiteral("Rent"), QString());
    EXPECT_EQ(lines(), QStringLiteral("Dr Freight Charges 500.00, Cr CASH 300.00, Cr Rent 200.00"));
    EXPECT_EQ(difference()->text(), QStringLiteral("Difference: ₹0.00 (Balanced)"));
    EXPECT_EQ(sideField()->currentText(), QStringLiteral("Dr"));

    narration()->setText(QStringLiteral("Month end"));
    key(Qt::Key_Return);  // Dr/Cr
    key(Qt::Key_Return);  // empty ledger field: End of List
    EXPECT_EQ(prompts.acceptAsked, 1);
    ASSERT_EQ(prompts.boxes.size(), 2u);
    EXPECT_EQ(prompts.boxes[1].title, QStringLiteral("Success"));
    EXPECT_EQ(prompts.boxes[1].text, QStringLiteral("Journal Voucher saved successfully!"));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT voucher_no, debit_ledger, credit_ledger, amount, date, narration "
                  "FROM journal_entries ORDER BY id")),
              (QStringList{QStringLiteral("JV-001|Freight Charges|CASH|300|") + today +
                               QStringLiteral("|Month end"),
                           QStringLiteral("JV-001|Freight Charges|Rent|200|") + today +
                               QStringLiteral("|Month end")}));
    EXPECT_EQ(balance(QStringLiteral("Freight Charges")), QStringLiteral("500.0 DR"));
    EXPECT_EQ(balance(QStringLiteral("CASH")), QStringLiteral("300.0 CR"));
    EXPECT_EQ(balance(QStringLiteral("Rent")), QStringLiteral("200.0 CR"));
    // The form is cleared and the saved list shows the voucher once.
    EXPECT_TRUE(page->journal_items.empty());
    EXPECT_EQ(voucherNo()->text(), QStringLiteral("JV-002"));
    ASSERT_EQ(rowCount(savedList()), 1);
    EXPECT_EQ(cellText(savedList(), 0, 1), QStringLiteral("Freight Charges"));
    EXPECT_EQ(cellText(savedList(), 0, 2), QStringLiteral("CASH, Rent"));
    EXPECT_EQ(cellText(savedList(), 0, 3), QStringLiteral("500.00"));
}

// The entry row is drawn once: a line and a save leave the same editors, which then stand as
// a new row does (Dr, no ledger, nothing proposed) with the balances the save left, and their
// proposal follows the voucher's latest totals whichever side is typed.
TEST_F(JournalPagesTest, TheEntryRowOutlivesALineAndASaveAndProposesFromTheLatestTotals) {
    const QPointer<QComboBox> side = sideField();
    const QPointer<QComboBox> ledger = ledgerField();
    const QPointer<QLineEdit> debit = debitField();
    dateField()->setFocus();
    key(Qt::Key_Return);
    enterLine(QString(), QStringLiteral("Freight"), QStringLiteral("400"));
    enterLine(QString(), QStringLiteral("cash"), QString());
    ASSERT_EQ(lines(), QStringLiteral("Dr Freight Charges 400.00, Cr CASH 400.00"));
    EXPECT_EQ(sideField(), side.data());
    EXPECT_EQ(grid()->topLevelItemCount(), 3);
    EXPECT_EQ(grid()->topLevelItem(0)->text(1), QStringLiteral("Freight Charges"));

    key(Qt::Key_Return);  // Dr/Cr
    key(Qt::Key_Return);  // empty ledger field: End of List, then Y
    ASSERT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM journal_entries")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(sideField(), side.data());
    EXPECT_EQ(ledgerField(), ledger.data());
    EXPECT_EQ(debitField(), debit.data());
    EXPECT_EQ(grid()->topLevelItemCount(), 1);
    EXPECT_EQ(sideField()->currentText(), QStringLiteral("Dr"));
    EXPECT_EQ(ledgerField()->currentIndex(), -1);
    EXPECT_EQ(ledgerField()->currentText(), QString());
    EXPECT_TRUE(debitField()->isEnabled());
    EXPECT_TRUE(debitField()->text().isEmpty() && creditField()->text().isEmpty());
    const int cash = ledgerField()->findText(QStringLiteral("CASH (Bal: 400.00 CR)"));
    ASSERT_GE(cash, 0);
    EXPECT_EQ(ledgerField()->itemData(cash).value<zubo::LedgerPtr>(),
              area->books().find_ledger_by_name(QStringLiteral("CASH")));

    // The next voucher: Dr 150 proposes Cr 150.00; Dr typed over it proposes nothing, and Cr
    // again the 150.00 of the latest totals.
    dateField()->setFocus();
    key(Qt::Key_Return);
    enterLine(QString(), QStringLiteral("Rent"), QStringLiteral("150"));
    EXPECT_EQ(sideField()->currentText(), QStringLiteral("Cr"));
    EXPECT_EQ(creditField()->text(), QStringLiteral("150.00"));
    sideField()->setEditText(QStringLiteral("Dr"));
    EXPECT_TRUE(debitField()->text().isEmpty());
    EXPECT_FALSE(creditField()->isEnabled());
    sideField()->setEditText(QStringLiteral("Cr"));
    EXPECT_EQ(creditField()->text(), QStringLiteral("150.00"));
}

TEST_F(JournalPagesTest, EndOfListOnAnEmptyVoucherAsksAndThenRefusesTheSave) {
    dateField()->setFocus();
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    EXPECT_EQ(prompts.acceptAsked, 1);
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Please add at least one journal entry."));
}

TEST_F(JournalPagesTest, BackspaceOpensTheLinesAboveAndAnEditRowCommitsItsChanges) {
    dateField()->setFocus();
    key(Qt::Key_Return);
    enterLine(QString(), QStringLiteral("Freight"), QStringLiteral("250"));
    enterLine(QString(), QStringLiteral("cash"), QString());
    ASSERT_EQ(lines(), QStringLiteral("Dr Freight Charges 250.00, Cr CASH 250.00"));

    // From the entry row's Dr/Cr field (text selected) to the last line, then to the first.
    ASSERT_EQ(focused(), sideField());
    key(Qt::Key_Backspace);
    EXPECT_EQ(page->editing_index, 1);
    QComboBox* side = qobject_cast<QComboBox*>(focused());
    ASSERT_TRUE(side);
    EXPECT_EQ(side->currentText(), QStringLiteral("Cr"));
    key(Qt::Key_Backspace);
    EXPECT_EQ(page->editing_index, 0);
    // From the first line, Backspace goes to the date.
    key(Qt::Key_Backspace);
    EXPECT_EQ(page->editing_index, -1);
    EXPECT_EQ(focused(), dateField());

    // Double-click opens a line; a new ledger and amount are committed by Enter.
    QTreeWidgetItem* first = grid()->topLevelItem(0);
    emit grid()->itemDoubleClicked(first, 1);
    settle(10);
    ASSERT_EQ(page->editing_index, 0);
    key(Qt::Key_Return);  // Dr/Cr to the ledger field
    type(QStringLiteral("Rent"));
    key(Qt::Key_Return);
    QLineEdit* amount = qobject_cast<QLineEdit*>(focused());
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->text(), QStringLiteral("250.00"));
    type(QStringLiteral("0"));
    key(Qt::Key_Return);
    EXPECT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes.back().title, QStringLiteral("Invalid Amount"));
    EXPECT_EQ(prompts.boxes.back().text, QStringLiteral("Amount must be greater than zero."));
    EXPECT_EQ(page->editing_index, 0);
    amount->setText(QStringLiteral("250"));
    amount->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(page->editing_index, -1);
    EXPECT_EQ(lines(), QStringLiteral("Dr Rent 250.00, Cr CASH 250.00"));
    EXPECT_EQ(focused(), grid());
}

TEST_F(JournalPagesTest, AReopenedVoucherSavedUnchangedLeavesTheBooksAsTheyWere) {
    page->journal_items = {{QStringLiteral("Dr"), QStringLiteral("Freight Charges"), 100.0},
                           {QStringLiteral("Cr"), QStringLiteral("CASH"), 60.0},
                           {QStringLiteral("Cr"), QStringLiteral("Rent"), 40.0}};
    page->save_journal(false);
    ASSERT_EQ(rows(QStringLiteral("SELECT count(*) FROM journal_entries")),
              QStringList{QStringLiteral("2")});
    area->switch_page(0);
    settle(400);

    page->load_journal_for_edit(QStringLiteral("JV-001"));
    settle(400);
    EXPECT_EQ(area->content_stack->currentIndex(), 11);
    EXPECT_FALSE(autoBox()->isChecked());
    EXPECT_TRUE(voucherNo()->isReadOnly());
    EXPECT_EQ(voucherNo()->text(), QStringLiteral("JV-001"));
    EXPECT_EQ(
        lines(),
        QStringLiteral(
            "Dr Freight Charges 60.00, Cr CASH 60.00, Dr Freight Charges 40.00, Cr Rent 40.00"));
    page->save_journal(false);
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT voucher_no, debit_ledger, credit_ledger, amount FROM journal_entries")),
              (QStringList{QStringLiteral("JV-001|Freight Charges|CASH|60"),
                           QStringLiteral("JV-001|Freight Charges|Rent|40")}));
    EXPECT_EQ(balance(QStringLiteral("Freight Charges")), QStringLiteral("100.0 DR"));
    EXPECT_EQ(balance(QStringLiteral("CASH")), QStringLiteral("60.0 CR"));

    page->load_journal_for_edit(QStringLiteral("JV-404"));
    EXPECT_EQ(prompts.boxes.back().title, QStringLiteral("Not Found"));
    EXPECT_EQ(prompts.boxes.back().text, QStringLiteral("Journal Voucher JV-404 not found."));
}

class StockJournalPageTest : public VoucherEntryPageTest {
protected:
    void SetUp() override {
        VoucherEntryPageTest::SetUp();
        addItem(QStringLiteral("Steel Rod"), QStringLiteral("10"), QStringLiteral("450"));
        addItem(QStringLiteral("Steel Frame"), QStringLiteral("0"), QString());
        page = show<StockJournalPage>(12);
        ASSERT_TRUE(page);
    }
    // The page's widgets, by the names the page gives them.
    QLineEdit* voucherNo() {
        return widget<QLineEdit>(page, QStringLiteral("stock_journal_voucher_no"));
    }
    QCheckBox* autoBox() {
        return widget<QCheckBox>(page, QStringLiteral("stock_journal_auto_voucher"));
    }
    QDateEdit* dateField() { return widget<QDateEdit>(page, QStringLiteral("stock_journal_date")); }
    QTreeWidget* consumptionGrid() {
        return widget<QTreeWidget>(page, QStringLiteral("stock_journal_consumption_table"));
    }
    QLabel* consumptionTotal() {
        return widget<QLabel>(page, QStringLiteral("stock_journal_total_cons_label"));
    }
    QLineEdit* narration() {
        return widget<QLineEdit>(page, QStringLiteral("stock_journal_narration"));
    }
    // The entry row's fields of a grid: 0 consumption, 1 production.
    static QString inlineName(int side, const char* field) {
        return QStringLiteral("stock_journal_inline_") +
               (side == 0 ? QStringLiteral("consumption_") : QStringLiteral("production_")) +
               QLatin1String(field);
    }
    QComboBox* itemField(int side) { return widget<QComboBox>(page, inlineName(side, "item")); }
    QLineEdit* qtyField(int side) { return widget<QLineEdit>(page, inlineName(side, "qty")); }
    QLineEdit* rateField(int side) { return widget<QLineEdit>(page, inlineName(side, "rate")); }

    QPointer<StockJournalPage> page;
};

TEST_F(StockJournalPageTest, BothGridsByKeysFromTheDateToTheNarrationAndTheSaveMovesStockOnly) {
    // No field takes the focus on this page; Enter from the Auto box passes the number.
    EXPECT_EQ(voucherNo()->text(), QStringLiteral("SJ-001"));
    autoBox()->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), dateField());
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), itemField(0));

    type(QStringLiteral("Rod"));
    key(Qt::Key_Return);
    EXPECT_EQ(rateField(0)->text(), QStringLiteral("450.00"));
    EXPECT_EQ(focused(), qtyField(0));
    type(QStringLiteral("2"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), rateField(0));
    key(Qt::Key_Return);
    ASSERT_EQ(page->consumption_items.size(), 1u);
    EXPECT_EQ(consumptionTotal()->text(), QStringLiteral("Total Consumption: ₹900.00"));
    EXPECT_EQ(focused(), itemField(0));

    // End of List: consumption leads to production.
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), itemField(1));
    type(QStringLiteral("Frame"));
    key(Qt::Key_Return);
    EXPECT_EQ(rateField(1)->text(), QString());
    type(QStringLiteral("1"));
    key(Qt::Key_Return);
    type(QStringLiteral("1200"));
    key(Qt::Key_Return);
    ASSERT_EQ(page->production_items.size(), 1u);
    EXPECT_EQ(focused(), itemField(1));
    // And production to the narration.
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), narration());
    type(QStringLiteral("Welded"));
    key(Qt::Key_Return);

    EXPECT_EQ(prompts.acceptAsked, 1);
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title + QLatin1Char('/') + prompts.boxes[0].text,
              QStringLiteral("Success/Stock Journal saved successfully!"));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT voucher_no, date, narration, consumption_items, production_items "
                  "FROM stock_journals")),
              QStringList{QStringLiteral("SJ-001|") + today +
                          QStringLiteral(
                              "|Welded|[{\"name\": \"Steel Rod\", \"qty\": 2.0, \"rate\": 450.0}]"
                              "|[{\"name\": \"Steel Frame\", \"qty\": 1.0, \"rate\": 1200.0}]")});
    EXPECT_EQ(rows(QStringLiteral("SELECT name, opening_qty FROM inventory ORDER BY id")),
              (QStringList{QStringLiteral("Steel Rod|8.00"), QStringLiteral("Steel Frame|1.00")}));
    EXPECT_EQ(balance(QStringLiteral("CASH")), QStringLiteral("0.0 DR"));
    EXPECT_TRUE(page->consumption_items.empty());
    EXPECT_EQ(voucherNo()->text(), QStringLiteral("SJ-002"));
    EXPECT_EQ(area->books().stock_journals.size(), 1u);
}

// The entry rows are kept across redraws (their drop-downs hold every stock label); after a save
// the kept drop-down must still show today's quantities and hand out the books' new records.
TEST_F(StockJournalPageTest, TheEntryRowsOutliveALineAndASaveAndShowTheNewStock) {
    QPointer<QComboBox> consumption = itemField(0);
    QPointer<QComboBox> production = itemField(1);
    dateField()->setFocus();
    key(Qt::Key_Return);
    type(QStringLiteral("Rod"));
    key(Qt::Key_Return);
    type(QStringLiteral("3"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    ASSERT_EQ(page->consumption_items.size(), 1u);
    EXPECT_EQ(itemField(0), consumption.data());
    EXPECT_EQ(consumptionGrid()->topLevelItemCount(), 2);
    EXPECT_EQ(consumptionGrid()->topLevelItem(0)->text(0), QStringLiteral("Steel Rod"));
    EXPECT_EQ(itemField(0)->currentText(), QString());
    EXPECT_TRUE(qtyField(0)->text().isEmpty() && rateField(0)->text().isEmpty());

    narration()->setFocus();
    type(QStringLiteral("Cut"));
    key(Qt::Key_Return);
    ASSERT_EQ(area->books().stock_journals.size(), 1u);
    EXPECT_EQ(itemField(0), consumption.data());
    EXPECT_EQ(itemField(1), production.data());
    EXPECT_EQ(consumptionGrid()->topLevelItemCount(), 1);
    EXPECT_TRUE(itemField(0)->itemText(1).contains(QStringLiteral("| Stock: 7 PCS")))
        << itemField(0)->itemText(1).toStdString();
    for (int side = 0; side < 2; ++side) {
        const auto held = itemField(side)->itemData(1).value<zubo::InventoryItemPtr>();
        EXPECT_EQ(held, area->books().inventory_items.front());
    }
    // The kept row takes the next voucher's line by keys as a new one did.
    dateField()->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), itemField(0));
    type(QStringLiteral("Rod"));
    key(Qt::Key_Return);
    EXPECT_EQ(rateField(0)->text(), QStringLiteral("450.00"));
    EXPECT_EQ(focused(), qtyField(0));
}

TEST_F(StockJournalPageTest, RefusalsKeepTheRowAndLeavingThePageKeepsTheLines) {
    dateField()->setFocus();
    key(Qt::Key_Return);
    type(QStringLiteral("Rod"));
    key(Qt::Key_Return);
    type(QStringLiteral("x"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Please enter valid numeric quantity and rate."));
    qtyField(0)->setText(QStringLiteral("0"));
    rateField(0)->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(prompts.boxes.back().text,
              QStringLiteral("Quantity and Rate must be greater than zero."));
    qtyField(0)->setText(QStringLiteral("1.5"));
    rateField(0)->setFocus();
    key(Qt::Key_Return);
    ASSERT_EQ(page->consumption_items.size(), 1u);

    area->switch_page(0);
    settle(400);
    show<StockJournalPage>(12);
    ASSERT_EQ(page->consumption_items.size(), 1u);
    EXPECT_EQ(consumptionGrid()->topLevelItem(0)->text(1), QStringLiteral("1.50"));
    // The item field lists today's quantities.
    EXPECT_TRUE(itemField(0)->itemText(1).contains(QStringLiteral("| Stock: 10 PCS")));
}

// Lines stay on this page while another page alters the stock items. A kept line follows its
// item's rename on the Inventory page's Amend tab and saves under the new name; a kept line whose
// item was deleted stops the save, naming it, with nothing stored.
TEST_F(StockJournalPageTest, KeptLinesFollowARenameAndALineWhoseItemIsGoneStopsTheSave) {
    addItem(QStringLiteral("Offcut"), QStringLiteral("0"), QString());
    dateField()->setFocus();
    key(Qt::Key_Return);
    type(QStringLiteral("Rod"));
    key(Qt::Key_Return);
    type(QStringLiteral("2"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    page->production_items.push_back({QStringLiteral("Offcut"), 1.0, 10.0});
    ASSERT_EQ(page->consumption_items.size(), 1u);

    area->switch_page(2);
    settle(400);
    masters::InventoryPage* inventory = area->inventory_page;
    ASSERT_TRUE(inventory);
    auto* amendList = widget<QTreeWidget>(inventory, QStringLiteral("inventory_amend_list"));
    const auto loadItem = [&](const QString& name) {
        for (int i = 0; i < amendList->topLevelItemCount(); ++i) {
            if (amendList->topLevelItem(i)->text(0) == name)
                inventory->on_inventory_selected_for_amend(amendList->topLevelItem(i), 0);
        }
    };
    loadItem(QStringLiteral("Steel Rod"));
    widget<QLineEdit>(inventory, QStringLiteral("inventoryEditName"))
        ->setText(QStringLiteral("Steel Bar"));
    inventory->update_inventory_item();
    loadItem(QStringLiteral("Offcut"));
    inventory->delete_inventory_item();
    ASSERT_EQ(rows(QStringLiteral("SELECT name FROM inventory ORDER BY id")),
              (QStringList{"Steel Bar", "Steel Frame"}));
    prompts.boxes.clear();

    show<StockJournalPage>(12);
    EXPECT_EQ(consumptionGrid()->topLevelItem(0)->text(0), QStringLiteral("Steel Bar"));
    page->save_stock_journal(false);
    EXPECT_EQ(boxes(), QStringList{"Invalid Item / 'Offcut' is not a stock item. Please select a "
                                   "stock item from the list."});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM stock_journals")), QStringList{"0"});
    EXPECT_EQ(page->production_items.size(), 1u);

    page->delete_production_item(0);
    prompts.boxes.clear();
    page->save_stock_journal(false);
    EXPECT_EQ(boxes(), QStringList{"Success / Stock Journal saved successfully!"});
    EXPECT_EQ(rows(QStringLiteral("SELECT consumption_items FROM stock_journals")),
              QStringList{R"([{"name": "Steel Bar", "qty": 2.0, "rate": 450.0}])"});
    EXPECT_EQ(rows(QStringLiteral("SELECT name, opening_qty FROM inventory ORDER BY id")),
              (QStringList{"Steel Bar|8.00", "Steel Frame|0"}));
}

}  // namespace
