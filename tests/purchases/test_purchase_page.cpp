// The purchase page on a live work area, driven by real keys with virtual time and recorded
// boxes: the entry row that starts on "End of List", the Enter chain through a line and the
// totals, edits and refusals, the Backspace chain out of rows, the two entry modes, Shift+S in a
// text field, leaving the page, Alt+C in each of its fields, reopening, and the whole keyboard
// road of one bill into the tables.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <ostream>

#include "common/numbers.h"
#include "common/timing.h"
#include "purchases/purchase_page.h"
#include "shell/dashboard_widget.h"
#include "shell/page_table.h"
#include "store/books_fixture.h"
#include "store/database.h"
#include "support/builders.h"
#include "support/page_widgets.h"
#include "support/qstring_printing.h"
#include "support/recording_prompts.h"
#include "support/voucher_page_fixture.h"
#include "ui/dropdown_keys.h"
#include "ui/dropdown_state.h"
#include "ui/line_entry_kit.h"
#include "ui/line_grid.h"
#include "ui/tally_dropdown.h"

namespace {

using testing_support::makeItem;
using testing_support::makeLedger;
using testing_support::priced;
using testing_support::widget;

using zubo::textOf;

// The books of the bill the operator enters: a supplier, two stock items, an expense ledger.
void seedBooks(zubo::Books& b) {
    // Only "Sharma Traders" sits under Sundry Creditors; the tests reach it by typing "Shar" in
    // the supplier search. Ledgers are saved to the books before any stock item is added.
    b.ledgers.push_back(makeLedger("Sharma Traders", "Sundry Creditors", 0, "CR"));
    b.ledgers.push_back(makeLedger("Ramesh", "Sundry Debtors", 0, "DR"));
    b.ledgers.push_back(makeLedger("Freight Charges", "Indirect Expenses", 0, "DR"));
    b.save_ledgers_to_file();
    // The tests use three facts about Steel Rod. Its 18% rate gives 180 GST on a 1000 line. It has
    // no rate for the entry row to prefill. Its stored quantity reads 12.00 after a bill for 2,
    // which matches the "10" given here.
    b.inventory_items.push_back(priced(makeItem("Steel Rod", "10", "18%"), QString(), "7214"));
    b.inventory_items.push_back(priced(makeItem("Copper Wire", "5.00", "12%"), QString(), "7214"));
    b.save_inventory_to_file();
}

// Each test gets a fresh work area seeded by seedBooks, with the purchase page open and focused on
// the bill number. Prompts are recorded rather than shown, and printing is replaced by a hook.
class PurchasePageTest : public testing_support::VoucherPageTest {
protected:
    // This calls BooksTest::SetUp directly, so the books exist before openWorkArea builds the area
    // on them.
    void SetUp() override {
        BooksTest::SetUp();
        openWorkArea(seedBooks);
        // openWorkArea reports failure through gtest, so SetUp checks HasFatalFailure and stops
        // before using an area that never opened.
        if (HasFatalFailure()) return;
        page = area->purchase_page;
        ASSERT_TRUE(page);
        // The hook stands in for PDF generation and records each invoice number it receives, so a
        // test can check that Ctrl+P printed exactly one bill.
        page->generate_purchase_pdf_hook = [this](const zubo::PurchaseRecord& record) {
            printed << textOf(record.invoice_no);
        };
        // Ctrl+U is sent as a real key, so the page is opened the same way the operator opens it.
        // settle(400) lets virtual time run past the page switch before the stack is checked.
        key(Qt::Key_U, Qt::ControlModifier);
        settle(400);
        ASSERT_EQ(area->content_stack->currentWidget(), page.data());
    }

    // The page's widgets, found by their object names.
    QLineEdit* purchase_invoice_number() const {
        // Each accessor looks its widget up by object name on every call, so a test always sees
        // the widget that carries the name now.
        return widget<QLineEdit>(page, QStringLiteral("purchase_invoice_number"));
    }
    QComboBox* purchase_supplier_combo() const {
        return widget<QComboBox>(page, QStringLiteral("purchase_supplier_combo"));
    }
    QRadioButton* purchase_cash_radio() const {
        return widget<QRadioButton>(page, QStringLiteral("purchase_cash_radio"));
    }
    QRadioButton* purchase_item_wise_radio() const {
        return widget<QRadioButton>(page, QStringLiteral("purchase_item_wise_radio"));
    }
    QRadioButton* purchase_without_item_radio() const {
        return widget<QRadioButton>(page, QStringLiteral("purchase_without_item_radio"));
    }
    QComboBox* purchase_ledger_combo() const {
        return widget<QComboBox>(page, QStringLiteral("purchase_ledger_combo"));
    }
    QLineEdit* purchase_ledger_amount() const {
        return widget<QLineEdit>(page, QStringLiteral("purchase_ledger_amount"));
    }
    QComboBox* purchase_ledger_gst() const {
        return widget<QComboBox>(page, QStringLiteral("purchase_ledger_gst"));
    }
    QPushButton* add_purchase_ledger_button() const {
        return widget<QPushButton>(page, QStringLiteral("add_purchase_ledger_button"));
    }
    QTreeWidget* purchase_item_list() const {
        return widget<QTreeWidget>(page, QStringLiteral("purchase_item_list"));
    }
    QLabel* purchase_taxable_label() const {
        return widget<QLabel>(page, QStringLiteral("purchase_taxable_label"));
    }
    QLabel* purchase_gst_label() const {
        return widget<QLabel>(page, QStringLiteral("purchase_gst_label"));
    }
    QLabel* purchase_round_off_label() const {
        return widget<QLabel>(page, QStringLiteral("purchase_round_off_label"));
    }
    QLabel* purchase_net_label() const {
        return widget<QLabel>(page, QStringLiteral("purchase_net_label"));
    }
    QCheckBox* purchase_round_off_checkbox() const {
        return widget<QCheckBox>(page, QStringLiteral("purchase_round_off_checkbox"));
    }
    QLineEdit* purchase_narration() const {
        return widget<QLineEdit>(page, QStringLiteral("purchase_narration"));
    }
    QComboBox* purchase_inline_item_combo() const {
        return widget<QComboBox>(page, QStringLiteral("purchase_inline_item_combo"));
    }
    QLineEdit* purchase_inline_quantity() const {
        return widget<QLineEdit>(page, QStringLiteral("purchase_inline_quantity"));
    }
    QLineEdit* purchase_inline_rate() const {
        return widget<QLineEdit>(page, QStringLiteral("purchase_inline_rate"));
    }

    // Keys with modifiers through the focused widget, where the application's shortcut map
    // sees them as it does a keyboard's (the window path of the test keys skips it).
    template <class K>
    void keyToFocus(K k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // These keys go to whatever holds focus at the moment of the call. settle(400) then lets
        // any shortcut or delayed focus change finish before the test checks the result.
        QTest::keyClick(QApplication::focusWidget(), k, mods);
        settle(400);
    }
    std::string focusName() const {
        // Failure messages use this to print the class and object name of the focused widget, such
        // as "QLineEdit:purchase_narration", or "none" when nothing has focus.
        QWidget* w = focused();
        return w ? std::string(w->metaObject()->className()) + ":" + w->objectName().toStdString()
                 : std::string("none");
    }
    // The entry row, as Enter from the supplier reaches it: open for a fresh search.
    void enterItemRow() {
        // This opens the entry row's combo the same way the supplier's Enter does. A test can then
        // type a search without walking the whole chain first.
        ui::focus_combo_for_search(purchase_inline_item_combo());
        settle(100);
    }
    // This is one line by the Enter chain: search, then quantity, then rate. The two focus checks
    // on the way show which step of the chain broke, and the search text is streamed so a failure
    // names the line.
    void enterLine(const QString& search, const QString& qty, const QString& rate) {
        type(search);
        key(Qt::Key_Return);
        ASSERT_EQ(focused(), purchase_inline_quantity()) << search.toStdString();
        type(qty);
        key(Qt::Key_Return);
        ASSERT_EQ(focused(), purchase_inline_rate());
        type(rate);
        key(Qt::Key_Return);
    }
    void chooseSupplier(const QString& search) {
        // Focus comes first, then the search opening, in the same order the operator reaches the
        // supplier. The final Enter accepts the first match and moves on to the entry row.
        purchase_supplier_combo()->setFocus();
        ui::focus_combo_for_search(purchase_supplier_combo());
        settle(100);
        type(search);
        key(Qt::Key_Return);
    }
    // This reads the first four columns of grid row i: item, quantity, rate and amount. Column 4
    // holds the remove button, not text. i must be an existing row, because topLevelItem returns
    // null past the end.
    QStringList row(int i) const {
        QStringList cells;
        QTreeWidgetItem* item = purchase_item_list()->topLevelItem(i);
        for (int c = 0; c < 4; ++c) cells << item->text(c);
        return cells;
    }
    int gridRows() const { return purchase_item_list()->topLevelItemCount(); }
    QStringList totals() const {
        return {purchase_taxable_label()->text(), purchase_gst_label()->text(),
                purchase_round_off_label()->text(), purchase_net_label()->text()};
    }
    // COUNT(*) is read through real() and cast to int. The result is -1 only when the query yields
    // no row at all.
    int storedBills() {
        zubo::Statement q =
            area->books().conn().prepare(QStringLiteral("SELECT COUNT(*) FROM purchases"));
        return q.step() ? static_cast<int>(q.real(0)) : -1;
    }

    // A QPointer clears itself if the page is destroyed, so the page.data() checks cannot compare
    // against a dangling address.
    QPointer<purchases::PurchaseVoucherWidget> page;
    QStringList printed;
};

TEST_F(PurchasePageTest, EndOfListOnTheEntryRowOrAnEmptyLedgerFieldGoesToTheNarration) {
    // A newly opened page puts focus on the bill number, and its grid holds only the empty entry
    // row.
    EXPECT_EQ(focused(), purchase_invoice_number());
    EXPECT_EQ(gridRows(), 1);  // the entry row alone
    enterItemRow();
    EXPECT_EQ(purchase_inline_item_combo()->currentText(), QStringLiteral("End of List"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), purchase_narration());
    EXPECT_TRUE(page->purchase_items.empty());

    // The rate field of an entry row left on "End of List" goes there too.
    purchase_inline_rate()->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), purchase_narration()) << focusName();

    // Clicking Without Item moves focus straight to the ledger combo. Enter on that combo while it
    // is still empty goes to the narration without a refusal box.
    purchase_without_item_radio()->click();
    settle();
    EXPECT_EQ(focused(), purchase_ledger_combo());
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), purchase_narration())
        << focusName() << " " << purchase_ledger_combo()->currentText().toStdString();
    EXPECT_TRUE(page->purchase_items.empty());
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(PurchasePageTest, EnterChainAddsALineWithoutARatePrefillAndTheTotalsFollow) {
    enterItemRow();
    type(QStringLiteral("Steel"));
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), purchase_inline_quantity());
    // The rate field stays empty after the item is chosen, because the entry row takes no rate
    // from the stock item. The operator must type the rate.
    EXPECT_EQ(purchase_inline_rate()->text(), QString());  // no rate from the stock item
    type(QStringLiteral("2"));
    key(Qt::Key_Return);
    type(QStringLiteral("500"));
    key(Qt::Key_Return);
    ASSERT_EQ(page->purchase_items.size(), 1u);
    // The item cell holds the books' inventory display string for Steel Rod, not the bare name.
    // That is why the expected text is built through the same call.
    EXPECT_EQ(row(0),
              (QStringList{area->books().inventory_display_for_name(QStringLiteral("Steel Rod")),
                           "2.00", "₹500.00", "₹1000.00"}));
    // The totals trace as follows. Taxable is 2 × 500 = 1000. GST is 18% of 1000, which is 180.
    // Net is 1180. Round-off stays +0.00 because 1180 is already whole.
    EXPECT_EQ(totals(), (QStringList{"Taxable Amount: ₹1000.00", "GST Amount: ₹180.00",
                                     "Round Off: +₹0.00", "Net Total: ₹1180.00"}));
    // A new entry row, open for the next line.
    EXPECT_EQ(gridRows(), 2);
    EXPECT_EQ(focused(), purchase_inline_item_combo());

    // Refused lines add nothing and say nothing; the fields keep what was typed.
    for (const char* qty : {"", "abc", "-2", "inf"}) {
        ui::select_inventory_item_in_combo(
            area->books(), purchase_inline_item_combo(),
            ui::_find_inventory_item_by_name(area->books(), QStringLiteral("Copper Wire")));
        purchase_inline_quantity()->setText(QString::fromLatin1(qty));
        purchase_inline_rate()->setText(QStringLiteral("10"));
        purchase_inline_rate()->setFocus();
        key(Qt::Key_Return);
        EXPECT_EQ(purchase_inline_quantity()->text(), QString::fromLatin1(qty));
    }
    EXPECT_EQ(page->purchase_items.size(), 1u);
    EXPECT_TRUE(prompts.boxes.empty());

    // A figure past the books' bound reads as a number, so it is told by the bound it passes.
    struct PastBound {
        const char* qty;
        const char* rate;
        const char* said;
    };
    // Each row of this table passes the bound in a different way. 1e20 parses as a quantity above
    // it. 5e12 is a rate above it. In the third row, 1,000,000 × 10,000,000 = 1e13: both figures
    // are within the bound, but their amount is not.
    const PastBound pastBound[] = {
        {"1e20", "10", "Invalid Input / Quantity must be at most 1,000,000,000,000.00."},
        {"2", "5000000000000", "Invalid Input / Rate must be at most 1,000,000,000,000.00."},
        {"1000000", "10000000", "Invalid Input / Amount must be at most 1,000,000,000,000.00."},
    };
    for (const PastBound& r : pastBound) {
        // The recorded boxes are cleared on each pass, so every case must produce exactly its own
        // single message.
        prompts.boxes.clear();
        ui::select_inventory_item_in_combo(
            area->books(), purchase_inline_item_combo(),
            ui::_find_inventory_item_by_name(area->books(), QStringLiteral("Copper Wire")));
        purchase_inline_quantity()->setText(QString::fromLatin1(r.qty));
        purchase_inline_rate()->setText(QString::fromLatin1(r.rate));
        purchase_inline_rate()->setFocus();
        key(Qt::Key_Return);
        EXPECT_EQ(boxes(), QStringList{QString::fromUtf8(r.said)}) << r.qty;
        EXPECT_EQ(purchase_inline_quantity()->text(), QString::fromLatin1(r.qty)) << r.qty;
    }
    EXPECT_EQ(page->purchase_items.size(), 1u);
    prompts.boxes.clear();

    // Unchecking round-off leaves the net total at 1180.00, because the round-off on this bill was
    // +0.00.
    purchase_round_off_checkbox()->setChecked(false);
    EXPECT_EQ(totals()[3], QStringLiteral("Net Total: ₹1180.00"));
}

TEST_F(PurchasePageTest, TheEntryRowKeepsItsDropDownAcrossRedrawsAndRefillsItWhenTheStockMoves) {
    // The combo is held through a QPointer from the start. Later checks can then prove that
    // redraws and the save reuse this same widget instead of destroying it and building a new one.
    const QPointer<QComboBox> combo = purchase_inline_item_combo();
    ASSERT_TRUE(combo);
    // This is the item list's length with no search typed, used later to show that a dropped
    // search restores the full list.
    const int entries = combo->count();
    purchase_invoice_number()->setText(QStringLiteral("B/7"));
    chooseSupplier(QStringLiteral("Shar"));
    enterItemRow();
    enterLine(QStringLiteral("Steel"), QStringLiteral("2"), QStringLiteral("500"));
    ASSERT_EQ(page->purchase_items.size(), 1u);

    // The line goes in above the same entry row, which starts again as a new one would.
    ASSERT_EQ(purchase_inline_item_combo(), combo.data());
    ASSERT_EQ(gridRows(), 2);
    // The entry row is always the last grid row; with one line, that is row 1, and its column 0
    // carries this combo.
    EXPECT_EQ(purchase_item_list()->itemWidget(purchase_item_list()->topLevelItem(1), 0),
              combo.data());
    EXPECT_EQ(combo->currentText(), QStringLiteral("End of List"));
    EXPECT_EQ(purchase_inline_quantity()->text(), QString());
    EXPECT_EQ(purchase_inline_rate()->text(), QString());
    EXPECT_EQ(focused(), combo.data());

    // A search left half-way is dropped by the next redraw (a line deleted), its list closed.
    type(QStringLiteral("zzz"));
    auto* remove = qobject_cast<QPushButton*>(
        purchase_item_list()->itemWidget(purchase_item_list()->topLevelItem(0), 4));
    ASSERT_TRUE(remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    settle();
    EXPECT_TRUE(page->purchase_items.empty());
    ASSERT_EQ(purchase_inline_item_combo(), combo.data());
    EXPECT_EQ(combo->count(), entries);
    EXPECT_EQ(combo->currentText(), QStringLiteral("End of List"));
    EXPECT_FALSE(ui::tally_dropdown_list_open(combo));

    enterItemRow();
    enterLine(QStringLiteral("Steel"), QStringLiteral("2"), QStringLiteral("500"));
    ASSERT_EQ(page->purchase_items.size(), 1u);

    // After the save the same drop-down lists the stock the bill brought in.
    const auto label = [this] {
        return area->books().inventory_item_display_label(
            ui::_find_inventory_item_by_name(area->books(), QStringLiteral("Steel Rod")));
    };
    const QString before = label();
    // The save is called directly rather than by keys, and no acceptance is asked; storedBills
    // confirms one row was written.
    page->save_purchase(false, false);
    settle();
    ASSERT_EQ(storedBills(), 1);
    ASSERT_EQ(purchase_inline_item_combo(), combo.data());
    EXPECT_NE(label(), before);
    EXPECT_GE(combo->findText(label()), 0);
    EXPECT_LT(combo->findText(before), 0);
    EXPECT_EQ(combo->currentText(), QStringLiteral("End of List"));
}

TEST_F(PurchasePageTest, AnEditedLineCommitsOrRefusesAndEndOfListDeletesIt) {
    enterItemRow();
    enterLine(QStringLiteral("Steel"), QStringLiteral("2"), QStringLiteral("500"));
    enterLine(QStringLiteral("Copper"), QStringLiteral("3"), QStringLiteral("100"));
    ASSERT_EQ(page->purchase_items.size(), 2u);

    // Rate column: the quantity changed, the rest as it was.
    page->edit_purchase_item(0, 1);
    settle();
    ASSERT_EQ(focused()->metaObject()->className(), QByteArray("QLineEdit"));
    auto* qty = qobject_cast<QLineEdit*>(focused());
    EXPECT_EQ(qty->text(), QStringLiteral("2.0"));
    type(QStringLiteral("4"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);  // the rate as it is
    // After the edit, the line reads 4 × 500 = 2000. Taxable becomes 2000 plus the Copper line's 3
    // × 100 = 300, giving 2300.
    EXPECT_EQ(row(0)[1], QStringLiteral("4.00"));
    EXPECT_EQ(row(0)[3], QStringLiteral("₹2000.00"));
    EXPECT_EQ(totals()[0], QStringLiteral("Taxable Amount: ₹2300.00"));

    // Numbers the items text could not hold are refused with the box; the line stays.
    for (const char* bad : {"abc", "-1"}) {
        page->edit_purchase_item(1, 2);
        settle();
        auto* rate = qobject_cast<QLineEdit*>(focused());
        ASSERT_NE(rate, nullptr);
        rate->setText(QString::fromLatin1(bad));
        key(Qt::Key_Return);
    }
    EXPECT_EQ(boxes(), (QStringList{"Invalid Input / Quantity and Rate must be valid numbers.",
                                    "Invalid Input / Quantity and Rate must be valid numbers."}));
    EXPECT_EQ(textOf(page->purchase_items[1].value("rate")), QStringLiteral("100"));

    // "End of List" chosen in an edited line deletes it.
    page->edit_purchase_item(1, 0);
    settle();
    ASSERT_EQ(focused(), qobject_cast<QWidget*>(purchase_item_list()->itemWidget(
                             purchase_item_list()->topLevelItem(1), 0)));
    type(QStringLiteral("End of"));
    key(Qt::Key_Return);
    settle();
    ASSERT_EQ(page->purchase_items.size(), 1u);
    EXPECT_EQ(textOf(page->purchase_items[0].value("name")), QStringLiteral("Steel Rod"));
    EXPECT_EQ(totals()[0], QStringLiteral("Taxable Amount: ₹2000.00"));
}

TEST_F(PurchasePageTest, BackspaceOpensTheLastLineAndFromTheFirstLineGoesToTheSupplier) {
    // After the supplier's Enter, focus lands on the entry row, so the lines can be entered with
    // no enterItemRow call.
    chooseSupplier(QStringLiteral("Shar"));
    ASSERT_EQ(focused(), purchase_inline_item_combo());
    enterLine(QStringLiteral("Steel"), QStringLiteral("2"), QStringLiteral("500"));
    enterLine(QStringLiteral("Copper"), QStringLiteral("3"), QStringLiteral("100"));
    ASSERT_EQ(focused(), purchase_inline_item_combo());
    // The new row's list is open for the next search; closed, Backspace walks back.
    key(Qt::Key_Backspace);  // clears "End of List" for a fresh search
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    // The popup is closed by hand. The next Backspace then reaches the row's own key handling
    // instead of the open search.
    ui::_hide_popup_search_box(purchase_inline_item_combo());
    settle();

    auto editorOf = [this](int line) {
        return purchase_item_list()->itemWidget(purchase_item_list()->topLevelItem(line), 0);
    };
    key(Qt::Key_Backspace);  // the entry row's empty search: the last line opens
    ASSERT_NE(editorOf(1), nullptr);
    EXPECT_EQ(focused(), editorOf(1));
    key(Qt::Key_Backspace);  // its whole text is selected: the line before
    ASSERT_NE(editorOf(0), nullptr);
    EXPECT_EQ(focused(), editorOf(0));
    EXPECT_EQ(editorOf(1), nullptr);  // the other editor closed, uncommitted
    key(Qt::Key_Backspace);           // the first line: the supplier, its text selected
    EXPECT_EQ(focused(), purchase_supplier_combo()) << focusName();
    EXPECT_TRUE(purchase_supplier_combo()->lineEdit()->hasSelectedText());
    // Walking back this way only moves focus; both lines are still in the bill.
    EXPECT_EQ(page->purchase_items.size(), 2u);

    // Without lines the entry row goes straight to the supplier.
    page->clear_purchase_form();
    settle();
    enterItemRow();
    key(Qt::Key_Backspace);
    ui::_hide_popup_search_box(purchase_inline_item_combo());
    settle();
    key(Qt::Key_Backspace);
    EXPECT_EQ(focused(), purchase_supplier_combo()) << focusName();
}

TEST_F(PurchasePageTest, SwitchingModesKeepsBothKindsOfLinesAndTheTotals) {
    enterItemRow();
    enterLine(QStringLiteral("Steel"), QStringLiteral("2"), QStringLiteral("500"));
    const QStringList itemTotals = totals();

    purchase_without_item_radio()->click();
    settle();
    EXPECT_EQ(page->purchase_items.size(), 1u);
    EXPECT_EQ(totals(), itemTotals);
    // In Without Item mode the grid holds only the committed line, with no entry row, and it is
    // disabled while the ledger row takes input.
    EXPECT_EQ(gridRows(), 1);  // no entry row
    EXPECT_FALSE(purchase_item_list()->isEnabled());
    EXPECT_TRUE(purchase_ledger_combo()->isEnabled());

    EXPECT_EQ(focused(), purchase_ledger_combo());
    type(QStringLiteral("Freight"));
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), purchase_ledger_amount());
    type(QStringLiteral("500"));
    key(Qt::Key_Return);
    type(QStringLiteral("5%"));
    key(Qt::Key_Return);  // the rate chosen presses ADD LEDGER
    ASSERT_EQ(page->purchase_items.size(), 2u);
    // A ledger line shows "-" for quantity, and its amount serves as both the rate and the amount.
    EXPECT_EQ(row(1), (QStringList{"Ledger: Freight Charges", "-", "₹500.00", "₹500.00"}));
    // The totals trace as follows. Taxable is 1000 + 500 = 1500. GST is 180 + 5% of 500 = 180 + 25
    // = 205. Net is 1705, so round-off stays at zero.
    EXPECT_EQ(totals(), (QStringList{"Taxable Amount: ₹1500.00", "GST Amount: ₹205.00",
                                     "Round Off: +₹0.00", "Net Total: ₹1705.00"}));
    // Only the amount is cleared for the next ledger line.
    EXPECT_EQ(purchase_ledger_amount()->text(), QString());
    EXPECT_TRUE(
        purchase_ledger_combo()->currentText().startsWith(QStringLiteral("Freight Charges")));
    EXPECT_EQ(purchase_ledger_gst()->currentText(), QStringLiteral("5%"));

    // Refusals at ADD LEDGER, one box each.
    for (const char* amount : {"", "-5", "abc"}) {
        purchase_ledger_amount()->setText(QString::fromLatin1(amount));
        add_purchase_ledger_button()->click();
    }
    purchase_ledger_amount()->setText(QStringLiteral("5"));
    purchase_ledger_gst()->setEditText(QStringLiteral("-5%"));
    add_purchase_ledger_button()->click();
    EXPECT_EQ(prompts.boxes.size(), 4u);
    for (const auto& b : prompts.boxes)
        EXPECT_EQ(b.title + " / " + b.text,
                  QStringLiteral(
                      "Invalid Ledger Entry / Please select a ledger and enter a valid amount."));
    EXPECT_EQ(page->purchase_items.size(), 2u);

    // Back to Item Wise: the ledger row is emptied, both lines stay and the item line edits.
    purchase_item_wise_radio()->click();
    settle();
    EXPECT_EQ(page->purchase_items.size(), 2u);
    EXPECT_EQ(totals()[3], QStringLiteral("Net Total: ₹1705.00"));
    // Back in Item Wise, the grid shows both lines plus a new entry row, which makes three rows.
    // The ledger row is reset, with its combo empty and its GST back to 0%.
    EXPECT_EQ(gridRows(), 3);
    EXPECT_EQ(purchase_ledger_combo()->currentText(), QString());
    EXPECT_EQ(purchase_ledger_gst()->currentText(), QStringLiteral("0%"));
    prompts.boxes.clear();
    // A ledger line cannot be edited in place; the page refuses with a box. Deleting it brings the
    // totals back to those of the item line alone.
    page->edit_purchase_item(1, 0);
    EXPECT_EQ(
        boxes(),
        QStringList{"Ledger Entry / Please delete and re-add ledger entries to change them."});
    page->delete_purchase_item(1);
    EXPECT_EQ(page->purchase_items.size(), 1u);
    EXPECT_EQ(totals(), itemTotals);
}

TEST_F(PurchasePageTest, TheRatesEnterAddsTheLedgerLineAndGoesOnToTheNarration) {
    purchase_without_item_radio()->click();
    settle();
    ASSERT_EQ(focused(), purchase_ledger_combo());
    type(QStringLiteral("Freight"));
    key(Qt::Key_Return);
    type(QStringLiteral("500"));
    key(Qt::Key_Return);
    // Enter on the amount moves to the GST combo, which is checked with combo_has_focus instead of
    // comparing against the focused widget directly.
    ASSERT_TRUE(ui::combo_has_focus(purchase_ledger_gst())) << focusName();
    type(QStringLiteral("5%"));
    key(Qt::Key_Return);
    ASSERT_EQ(page->purchase_items.size(), 1u);
    EXPECT_EQ(focused(), purchase_narration()) << focusName();
    EXPECT_TRUE(
        purchase_ledger_combo()->currentText().startsWith(QStringLiteral("Freight Charges")));
    EXPECT_EQ(purchase_ledger_gst()->currentText(), QStringLiteral("5%"));

    // The next Enter is the narration's: the acceptance, not a second ledger line.
    prompts.acceptAnswers = {false};
    key(Qt::Key_Return);
    EXPECT_EQ(prompts.acceptAsked, 1);
    EXPECT_EQ(page->purchase_items.size(), 1u);
    EXPECT_TRUE(prompts.boxes.empty()) << boxes().join(QStringLiteral("; ")).toStdString();

    // A refused line keeps the focus in the ledger row.
    purchase_ledger_gst()->setFocus();
    ui::focus_combo_for_search(purchase_ledger_gst());
    settle();
    key(Qt::Key_Return);
    EXPECT_EQ(
        boxes(),
        QStringList{"Invalid Ledger Entry / Please select a ledger and enter a valid amount."});
    EXPECT_NE(focused(), purchase_narration());

    // An amount past the books' bound is told by the bound.
    prompts.boxes.clear();
    // 5,000,000,000,000 is above the bound of 1,000,000,000,000. The box names the bound instead
    // of calling the amount invalid.
    purchase_ledger_amount()->setText(QStringLiteral("5000000000000"));
    purchase_ledger_gst()->setFocus();
    ui::focus_combo_for_search(purchase_ledger_gst());
    settle();
    key(Qt::Key_Return);
    EXPECT_EQ(boxes(), QStringList{"Invalid Ledger Entry / Amount must be at most "
                                   "1,000,000,000,000.00."});
    EXPECT_EQ(page->purchase_items.size(), 1u);
}

TEST_F(PurchasePageTest, ATypedCapitalSGoesIntoTheFieldAndDoesNotSave) {
    purchase_invoice_number()->setText(QStringLiteral("B/7"));
    chooseSupplier(QStringLiteral("Shar"));
    enterLine(QStringLiteral("Steel"), QStringLiteral("1"), QStringLiteral("10"));
    purchase_narration()->setFocus();
    settle();
    // As the keyboard delivers it: the key S with Shift and the text "S", then without Shift.
    keyToFocus('S', Qt::ShiftModifier);
    keyToFocus('S');
    // qWait runs in real time, so an animated button click has time to fire if a shortcut had
    // taken the key.
    QTest::qWait(200);  // long enough for a shortcut's animated click
    settle();
    EXPECT_EQ(purchase_narration()->text(), QStringLiteral("SS"));
    EXPECT_EQ(prompts.acceptAsked, 0);
    EXPECT_EQ(storedBills(), 0);
    EXPECT_EQ(page->purchase_items.size(), 1u);
}

TEST_F(PurchasePageTest, LeavingThePageDropsTheLinesWithoutAsking) {
    purchase_invoice_number()->setText(QStringLiteral("B/8"));
    enterItemRow();
    enterLine(QStringLiteral("Steel"), QStringLiteral("2"), QStringLiteral("500"));
    ASSERT_EQ(page->purchase_items.size(), 1u);
    // The lines are dropped when the page is left, not when it is shown again. Reopening with
    // Ctrl+U finds the form empty with nothing asked: no box and no question.
    area->switch_page(shell::SalesPage);
    settle(400);
    key(Qt::Key_U, Qt::ControlModifier);
    settle(400);
    ASSERT_EQ(area->content_stack->currentWidget(), page.data());
    EXPECT_TRUE(page->purchase_items.empty());
    EXPECT_EQ(gridRows(), 1);
    EXPECT_EQ(purchase_invoice_number()->text(), QString());
    EXPECT_EQ(totals()[3], QStringLiteral("Net Total: ₹0.00"));
    EXPECT_EQ(focused(), purchase_invoice_number())
        << (focused() ? focused()->objectName().toStdString() : std::string("none"));
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_EQ(prompts.questions.size(), 0);
}

TEST_F(PurchasePageTest, AltCInEachFieldOpensItsQuickCreateAndFillsThatField) {
    QStringList opened;
    // Each quick-create hook records which one was opened. It then adds its record to the books,
    // saves, and calls global_refresh so the page's lists can find the new name. It returns the
    // name the page should select.
    page->quick_create.new_supplier = [&] {
        opened << QStringLiteral("supplier");
        area->books().ledgers.push_back(makeLedger("Gupta Metals", "Sundry Creditors", 0, "CR"));
        area->books().save_ledgers_to_file();
        area->global_refresh();
        return QStringLiteral("Gupta Metals");
    };
    page->quick_create.new_purchase_ledger = [&] {
        opened << QStringLiteral("ledger");
        area->books().ledgers.push_back(
            makeLedger("Packing Material", "Purchase Accounts", 0, "DR"));
        area->books().save_ledgers_to_file();
        area->global_refresh();
        return QStringLiteral("Packing Material");
    };
    page->quick_create.new_stock_item = [&] {
        opened << QStringLiteral("item");
        area->books().inventory_items.push_back(
            priced(makeItem("Brass Sheet", "0", "18%"), QString(), "7214"));
        area->books().save_inventory_to_file();
        area->global_refresh();
        return QStringLiteral("Brass Sheet");
    };
    purchase_narration()->setFocus();
    // The narration has no quick-create, so Alt+C there opens nothing. The final count of 3
    // depends on that.
    key(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(opened.isEmpty());

    purchase_supplier_combo()->setFocus();
    settle();
    key(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(opened, QStringList{"supplier"});
    // The supplier combo shows the bare name as its current text, while its list entry carries the
    // group and balance.
    EXPECT_EQ(purchase_supplier_combo()->currentText(), QStringLiteral("Gupta Metals"));
    EXPECT_GE(purchase_supplier_combo()->findText(
                  QStringLiteral("Gupta Metals (Sundry Creditors) (Bal: 0.00 CR)")),
              0);

    enterItemRow();
    // From the entry row, Alt+C creates a stock item and selects it in that same row. Focus stays
    // in the row so the line can go on.
    key(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(opened.last(), QStringLiteral("item"));
    EXPECT_TRUE(
        purchase_inline_item_combo()->currentText().startsWith(QStringLiteral("Brass Sheet")));
    EXPECT_EQ(focused(), purchase_inline_item_combo());

    purchase_without_item_radio()->click();
    settle();
    purchase_ledger_amount()->setFocus();
    // Alt+C from the ledger amount field still opens ledger creation. It fills the ledger combo
    // and returns focus there, not to the amount.
    key(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(opened.last(), QStringLiteral("ledger"));
    EXPECT_EQ(purchase_ledger_combo()->currentText(),
              QStringLiteral("Packing Material (Purchase Accounts)"));
    EXPECT_EQ(focused(), purchase_ledger_combo());
    EXPECT_EQ(opened.size(), 3);
}

TEST_F(PurchasePageTest, AReopenedBillRefillsThePageAndSavingItAgainReplacesIt) {
    purchase_invoice_number()->setText(QStringLiteral("B/9"));
    chooseSupplier(QStringLiteral("Shar"));
    enterLine(QStringLiteral("Steel"), QStringLiteral("2"), QStringLiteral("500"));
    purchase_narration()->setText(QStringLiteral("first"));
    page->save_purchase(false, false);
    // A successful save shows one Success box and empties the lines for the next bill.
    ASSERT_EQ(boxes(), QStringList{"Success / Purchase Voucher saved successfully!"});
    EXPECT_TRUE(page->purchase_items.empty());

    area->switch_page(shell::HomePage);
    settle(400);
    // Loading the bill from the Home page brings the purchase page back to the front, as the
    // content stack check shows.
    page->load_purchase_for_edit(QStringLiteral("B/9"));
    settle(400);
    ASSERT_EQ(area->content_stack->currentWidget(), page.data());
    EXPECT_EQ(purchase_invoice_number()->text(), QStringLiteral("B/9"));
    EXPECT_TRUE(
        purchase_supplier_combo()->currentText().startsWith(QStringLiteral("Sharma Traders (")));
    EXPECT_EQ(purchase_narration()->text(), QStringLiteral("first"));
    ASSERT_EQ(page->purchase_items.size(), 1u);
    EXPECT_EQ(row(0)[3], QStringLiteral("₹1000.00"));

    // Saving the reopened bill replaces the earlier one instead of adding to it. There is still
    // one stored bill, the supplier is at 1180.00 CR rather than twice that, and Steel Rod stands
    // at 10 + 2 = 12.00, not 14.
    page->save_purchase(false, false);
    EXPECT_EQ(storedBills(), 1);
    EXPECT_EQ(zubo::format_ledger_balance(
                  area->books().find_ledger_by_name(QStringLiteral("Sharma Traders"))),
              QStringLiteral("1180.00 CR"));
    EXPECT_EQ(textOf(ui::_find_inventory_item_by_name(area->books(), QStringLiteral("Steel Rod"))
                         ->opening_qty),
              QStringLiteral("12.00"));

    prompts.boxes.clear();
    // An unknown invoice number produces a Not Found box that names it.
    page->load_purchase_for_edit(QStringLiteral("B/404"));
    EXPECT_EQ(boxes(), QStringList{"Not Found / Purchase voucher B/404 not found."});
}

TEST_F(PurchasePageTest, AReopenedCashBillKeepsItsTypedSupplierWhenEnterPassesThroughIt) {
    auto storedSupplier = [this] {
        zubo::Statement q = area->books().conn().prepare(
            QStringLiteral("SELECT supplier FROM purchases WHERE invoice_no = 'B/12'"));
        return q.step() ? q.text(0) : QStringLiteral("<none>");
    };
    purchase_invoice_number()->setText(QStringLiteral("B/12"));
    purchase_cash_radio()->setChecked(true);
    // With Cash checked, a typed name that matches no ledger is kept as the supplier text and is
    // stored as is.
    chooseSupplier(QStringLiteral("Walk-in Supplier"));
    EXPECT_EQ(purchase_supplier_combo()->currentText(), QStringLiteral("Walk-in Supplier"));
    enterLine(QStringLiteral("Steel"), QStringLiteral("1"), QStringLiteral("100"));
    page->save_purchase(false, false);
    ASSERT_EQ(boxes(), QStringList{"Success / Purchase Voucher saved successfully!"});
    ASSERT_EQ(storedSupplier(), QStringLiteral("Walk-in Supplier"));

    area->switch_page(shell::HomePage);
    settle(400);
    page->load_purchase_for_edit(QStringLiteral("B/12"));
    settle(400);
    // The second settle lets the page change's quiet time for lists run out. The Enter that
    // follows then meets the supplier combo in its settled state.
    settle(400);  // past the page change's quiet time for lists
    ASSERT_EQ(purchase_supplier_combo()->currentText(), QStringLiteral("Walk-in Supplier"));
    // Enter from the bill number through the supplier to the entry row, as the operator walks.
    purchase_invoice_number()->setFocus();
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), purchase_supplier_combo()) << focusName();
    ASSERT_TRUE(ui::tally_dropdown_list_open(purchase_supplier_combo()));
    // The reopened supplier text has no ledger in the list. Enter through the open list must keep
    // "Walk-in Supplier" rather than replace it with a match.
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), purchase_inline_item_combo()) << focusName();
    EXPECT_EQ(purchase_supplier_combo()->currentText(), QStringLiteral("Walk-in Supplier"));
    page->save_purchase(false, false);
    EXPECT_EQ(storedBills(), 1);
    EXPECT_EQ(storedSupplier(), QStringLiteral("Walk-in Supplier"));
    // Sharma Traders stays at 0.00 CR, so neither save of this cash bill posted anything to the
    // only creditor ledger.
    EXPECT_EQ(zubo::format_ledger_balance(
                  area->books().find_ledger_by_name(QStringLiteral("Sharma Traders"))),
              QStringLiteral("0.00 CR"));
}

// The keyboard road of one bill, from Ctrl+U to the tables.
TEST_F(PurchasePageTest, TheKeyboardRoadOfOneBillWritesExactlyTheseRows) {
    // The road starts from Home, so the Ctrl+U open and its focus on the bill number are checked
    // from a page switch.
    area->switch_page(shell::HomePage);
    settle(400);
    key(Qt::Key_U, Qt::ControlModifier);
    settle(400);
    ASSERT_EQ(focused(), purchase_invoice_number())
        << (focused() ? focused()->objectName().toStdString() : std::string("none"));
    type(QStringLiteral("B/101"));
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), purchase_supplier_combo());
    type(QStringLiteral("Shar"));
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), purchase_inline_item_combo());
    type(QStringLiteral("Steel"));
    key(Qt::Key_Return);
    type(QStringLiteral("2"));
    key(Qt::Key_Return);
    type(QStringLiteral("500"));
    key(Qt::Key_Return);
    // The entry row is back on "End of List" after the line, so this Enter goes to the narration.
    key(Qt::Key_Return);  // the empty entry row: to the narration
    ASSERT_EQ(focused(), purchase_narration());
    // Backspace from the empty narration goes to the Without Item radio. Space checks it, and
    // focus then moves to the ledger combo.
    key(Qt::Key_Backspace);
    ASSERT_EQ(focused(), purchase_without_item_radio());
    key(Qt::Key_Space);
    ASSERT_TRUE(purchase_without_item_radio()->isChecked());
    ASSERT_EQ(focused(), purchase_ledger_combo());
    type(QStringLiteral("Freight"));
    key(Qt::Key_Return);
    type(QStringLiteral("500"));
    key(Qt::Key_Return);
    type(QStringLiteral("5%"));
    key(Qt::Key_Return);  // ADD LEDGER
    ASSERT_EQ(page->purchase_items.size(), 2u);
    // Ctrl+P goes through the button's shortcut. It asks for acceptance once, prints through the
    // hook, and saves.
    key(Qt::Key_P, Qt::ControlModifier);
    QTest::qWait(200);  // a button's shortcut clicks it after its click animation
    settle();
    EXPECT_EQ(prompts.acceptAsked, 1);
    EXPECT_EQ(printed, QStringList{"B/101"});
    EXPECT_EQ(boxes(), QStringList{"Success / Purchase Voucher saved successfully!"});

    zubo::Statement q = area->books().conn().prepare(QStringLiteral(
        "SELECT invoice_no, supplier, payment_mode, date, taxable_amount, gst_amount, round_off, "
        "net_amount, items FROM purchases"));
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.text(0), QStringLiteral("B/101"));
    EXPECT_EQ(q.text(1), QStringLiteral("Sharma Traders"));
    // The Cash radio was never checked, so the bill is stored as Credit against the chosen
    // supplier.
    EXPECT_EQ(q.text(2), QStringLiteral("Credit"));
    EXPECT_EQ(q.text(3), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(q.real(4), 1500.0);
    EXPECT_EQ(q.real(5), 205.0);
    EXPECT_EQ(q.real(6), 0.0);
    EXPECT_EQ(q.real(7), 1705.0);
    // Each line is stored as a text row within one field. Item lines give quantity, rate, amount
    // and GST; ledger lines give the rate and GST only.
    EXPECT_EQ(q.text(8), QStringLiteral("Steel Rod x2.00 @₹500.00 = ₹1000.00 (GST 18.0%)\n"
                                        "Ledger: Freight Charges @₹500.00 (GST 5.0%)"));
    // The road writes exactly one purchase row.
    EXPECT_FALSE(q.step());

    // This collects each ledger whose closing amount is not zero, formatted as name, amount and
    // side, in name order.
    QStringList balances;
    zubo::Statement l = area->books().conn().prepare(
        QStringLiteral("SELECT name, closing_amount, closing_type FROM ledgers WHERE "
                       "closing_amount <> 0 ORDER BY name"));
    while (l.step())
        balances << l.text(0) + QLatin1Char(' ') + zubo::fixed(l.real(1)) + QLatin1Char(' ') +
                        l.text(2);
    // The 205 of GST is split evenly into CGST and SGST input of 102.50 each. The debits, 1000 +
    // 500 + 102.50 + 102.50, come to 1705, and that equals the supplier's credit.
    EXPECT_EQ(balances, (QStringList{"CGST INPUT 102.50 DR", "Freight Charges 500.00 DR",
                                     "PURCHASE 1000.00 DR", "SGST INPUT 102.50 DR",
                                     "Sharma Traders 1705.00 CR"}));
    zubo::Statement s = area->books().conn().prepare(
        QStringLiteral("SELECT opening_qty FROM inventory WHERE name = 'Steel Rod'"));
    ASSERT_TRUE(s.step());
    // The stored stock is the 10 Steel Rod started with plus the 2 bought.
    EXPECT_EQ(s.text(0), QStringLiteral("12.00"));

    // The page is ready for the next bill.
    EXPECT_TRUE(page->purchase_items.empty());
    EXPECT_EQ(purchase_invoice_number()->text(), QString());
    EXPECT_TRUE(purchase_item_wise_radio()->isChecked());
}

}  // namespace
