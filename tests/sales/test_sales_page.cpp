// The sales page on a live work area, driven by real keys with virtual time and recorded boxes:
// the entry row that starts on "End of List", the Enter chain through a line, the totals after
// every change, the Backspace chain, edits and refusals, ledger lines, the accept dialog on the
// narration, the mode rules, reopening and Alt+C; and one road from sign-in to the database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <memory>
#include <ostream>

#include "common/numbers.h"
#include "common/timing.h"
#include "sales/sales_page.h"
#include "sales/sales_saving.h"
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "shell/page_table.h"
#include "startup/login_register_widget.h"
#include "startup/main_window.h"
#include "store/books_fixture.h"
#include "store/database.h"
#include "support/builders.h"
#include "support/fake_http_client.h"
#include "support/page_widgets.h"
#include "support/pdf_tools.h"
#include "support/qstring_printing.h"
#include "support/recording_prompts.h"
#include "support/test_home.h"
#include "support/voucher_page_fixture.h"
#include "ui/dropdown_keys.h"
#include "ui/dropdown_state.h"
#include "ui/file_opener.h"
#include "ui/line_entry_kit.h"
#include "ui/scaling.h"
#include "ui/tally_dropdown.h"

namespace {

using testing_support::makeItem;
using testing_support::makeLedger;
using testing_support::priced;
using testing_support::widget;

using zubo::textOf;

// The firm's ledgers and stock every test starts with.
void seedBooks(zubo::Books& b) {
    // The customer ledger starts at 1500 DR, and every balance checked later builds on it: one
    // invoice of ten pens at 100 with 18% GST adds 1180, so it reads 2680.00 DR.
    b.ledgers.push_back(makeLedger("Ramesh", "Sundry Debtors", 1500, "DR"));
    b.ledgers.push_back(makeLedger("Mumbai Mart", "Sundry Debtors", 0, "DR", "27AAACM1234A1Z1"));
    b.ledgers.push_back(makeLedger("Freight", "Direct Income", 0, "CR"));
    // The ledgers are written to file before the stock is added, and each list is saved on its
    // own.
    b.save_ledgers_to_file();
    // The Pen has 50.00 in stock and a purchase price of 10. That price is what the entry row
    // fills in as the rate, so Enter on an untouched rate sells at 10.00.
    b.inventory_items.push_back(priced(makeItem("Pen", "50.00"), "10", "4820"));
    // The Notebook has 20.00 in stock and a purchase price of 45. Two sold leave 18.00, and a line
    // with no rate typed is charged 45.00.
    b.inventory_items.push_back(priced(makeItem("Notebook", "20.00"), "45", "4820"));
    // The Phone is the one item given the trailing true flag. The mode test uses it to show a
    // fractional quantity refused and a serial choice asked for.
    b.inventory_items.push_back(priced(makeItem("Phone", "2.00", "18%", true), "9000", "4820"));
    b.save_inventory_to_file();
}

// Each test in this fixture starts on the Sales page of a work area opened on the seeded books,
// with the page held in a guarded pointer.
class SalesPageTest : public testing_support::VoucherPageTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        // A fatal failure inside openWorkArea only returns from that helper, so SetUp checks for
        // it and stops before touching a work area that may not exist.
        openWorkArea(seedBooks);
        if (HasFatalFailure()) return;
        area->switch_page(shell::SalesPage);
        // The wait of 400 ms of virtual time lets the page switch finish before focus or widgets
        // are checked.
        settle(400);
        page = area->sales_page;
        ASSERT_TRUE(page);
        // The Sales page must be the widget actually shown in the content stack, not just created.
        ASSERT_EQ(area->content_stack->currentWidget(), page.data());
    }

    // The page's widgets, found by their object names.
    QDateEdit* sales_date() const { return widget<QDateEdit>(page, QStringLiteral("sales_date")); }
    QCheckBox* invoice_auto_checkbox() const {
        return widget<QCheckBox>(page, QStringLiteral("invoice_auto_checkbox"));
    }
    QLineEdit* invoice_no() const { return widget<QLineEdit>(page, QStringLiteral("invoice_no")); }
    QLabel* customer_label() const {
        return widget<QLabel>(page, QStringLiteral("customer_label"));
    }
    QComboBox* customer_combo() const {
        return widget<QComboBox>(page, QStringLiteral("customer_combo"));
    }
    QRadioButton* radio_credit() const {
        return widget<QRadioButton>(page, QStringLiteral("radio_credit"));
    }
    QRadioButton* radio_cash() const {
        return widget<QRadioButton>(page, QStringLiteral("radio_cash"));
    }
    QRadioButton* radio_bank() const {
        return widget<QRadioButton>(page, QStringLiteral("radio_bank"));
    }
    QRadioButton* sales_item_wise_radio() const {
        return widget<QRadioButton>(page, QStringLiteral("sales_item_wise_radio"));
    }
    QRadioButton* sales_without_item_radio() const {
        return widget<QRadioButton>(page, QStringLiteral("sales_without_item_radio"));
    }
    QLabel* ledger_label() const { return widget<QLabel>(page, QStringLiteral("ledger_label")); }
    QComboBox* ledger_combo() const {
        return widget<QComboBox>(page, QStringLiteral("ledger_combo"));
    }
    QLineEdit* ledger_amount() const {
        return widget<QLineEdit>(page, QStringLiteral("ledger_amount"));
    }
    QComboBox* ledger_gst() const { return widget<QComboBox>(page, QStringLiteral("ledger_gst")); }
    QPushButton* add_ledger_btn() const {
        return widget<QPushButton>(page, QStringLiteral("add_ledger_btn"));
    }
    QTreeWidget* items_table() const {
        return widget<QTreeWidget>(page, QStringLiteral("items_table"));
    }
    QLabel* taxable_label() const { return widget<QLabel>(page, QStringLiteral("taxable_label")); }
    QLabel* gst_total_label() const {
        return widget<QLabel>(page, QStringLiteral("gst_total_label"));
    }
    QCheckBox* round_off_checkbox() const {
        return widget<QCheckBox>(page, QStringLiteral("round_off_checkbox"));
    }
    QLabel* round_off_label() const {
        return widget<QLabel>(page, QStringLiteral("round_off_label"));
    }
    QLabel* net_total_label() const {
        return widget<QLabel>(page, QStringLiteral("net_total_label"));
    }
    QLineEdit* sales_narration() const {
        return widget<QLineEdit>(page, QStringLiteral("sales_narration"));
    }
    QComboBox* sale_inline_item_combo() const {
        return widget<QComboBox>(page, QStringLiteral("sale_inline_item_combo"));
    }
    QLineEdit* sale_inline_quantity() const {
        return widget<QLineEdit>(page, QStringLiteral("sale_inline_quantity"));
    }
    QLineEdit* sale_inline_rate() const {
        return widget<QLineEdit>(page, QStringLiteral("sale_inline_rate"));
    }

    // The entry row is entered as Enter from the customer leaves it: for a fresh search.
    void enterItemRow() {
        // This puts the item drop-down into search mode as Enter from the customer would, so typed
        // keys filter the list instead of landing on whatever is already selected.
        ui::focus_combo_for_search(sale_inline_item_combo());
        settle(100);
    }
    // One line through the entry row, by keys.
    void enterLine(const QString& search, const QString& qty, const QString& rate = QString()) {
        type(search);
        key(Qt::Key_Return);
        // An assertion failure here only leaves this helper, so the message carries the search
        // text to show which line went wrong. The caller goes on running after it.
        ASSERT_EQ(focused(), sale_inline_quantity()) << search.toStdString();
        type(qty);
        key(Qt::Key_Return);
        ASSERT_EQ(focused(), sale_inline_rate());
        if (!rate.isEmpty()) {
            // The rate field already holds the filled-in price, so its text is selected first and
            // the typed rate replaces it instead of being added to it.
            sale_inline_rate()->selectAll();
            type(rate);
        }
        key(Qt::Key_Return);
    }
    void chooseCustomer(const QString& search) {
        // The customer combo is focused before search mode is set on it, so the typed search
        // reaches that combo.
        customer_combo()->setFocus();
        ui::focus_combo_for_search(customer_combo());
        settle(100);
        type(search);
        key(Qt::Key_Return);
    }
    QStringList row(int i) const {
        QStringList cells;
        QTreeWidgetItem* item = items_table()->topLevelItem(i);
        // Only the seven text columns are read. Column 7 holds the line's delete button as a cell
        // widget, not as text.
        for (int c = 0; c < 7; ++c) cells << item->text(c);
        return cells;
    }
    QStringList totals() const {
        // The four caption texts are listed in screen order: taxable, GST, round off, net total.
        return {taxable_label()->text(), gst_total_label()->text(), round_off_label()->text(),
                net_total_label()->text()};
    }
    QString balance(const char* name) {
        // The ledger is looked up again on each call, so the balance read is the one the last save
        // posted.
        return zubo::format_ledger_balance(
            area->books().find_ledger_by_name(QString::fromUtf8(name)));
    }
    QStringList storedSales() {
        QStringList rows;
        zubo::Statement q = area->books().conn().prepare(QStringLiteral(
            "SELECT invoice_no, customer, total_amount, items FROM sales ORDER BY id"));
        while (q.step())
            rows << q.text(0) + QLatin1Char('|') + q.text(1) + QLatin1Char('|') +
                        zubo::fixed(q.real(2)) + QLatin1Char('|') + q.text(3);
        return rows;
    }

    // QPointer becomes null if the page widget is destroyed, so a page torn down by the area fails
    // ASSERT_TRUE(page) instead of being used after deletion.
    QPointer<sales::SalesVoucherWidget> page;
};

TEST_F(SalesPageTest, AFreshInvoiceStartsOnEndOfListAndEnterOnItLeavesForTheNarration) {
    // A fresh invoice gets focus on the number field, with Auto on, the number INV-001 filled in
    // and the field read-only.
    EXPECT_EQ(focused(), invoice_no());
    EXPECT_EQ(invoice_no()->text(), QStringLiteral("INV-001"));
    EXPECT_TRUE(invoice_no()->isReadOnly());
    EXPECT_EQ(customer_combo()->currentText(), QString());
    // The only top-level row is the entry row, whose item combo shows "End of List".
    EXPECT_EQ(items_table()->topLevelItemCount(), 1);
    EXPECT_EQ(sale_inline_item_combo()->currentText(), QStringLiteral("End of List"));
    EXPECT_EQ(totals(), (QStringList{"Taxable: ₹0.00", "GST: ₹0.00", "Round Off: +₹0.00",
                                     "Net Total: ₹0.00"}));

    // Auto on: Enter skips the read-only number; the customer leads straight to the entry row.
    key(Qt::Key_Return);
    // The first Enter moves from the read-only number to the customer combo.
    EXPECT_EQ(focused(), customer_combo());
    type(QStringLiteral("rame"));
    key(Qt::Key_Return);
    // The chosen customer is shown with its balance in the text, 1500.00 DR from the seed.
    EXPECT_TRUE(
        customer_combo()->currentText().startsWith(QStringLiteral("Ramesh (Bal: 1500.00 DR)")));
    EXPECT_TRUE(customer_label()->text().contains(QStringLiteral("[ Cur Bal: 1500.00 DR ]")));
    // The colour code appears in the caption's rich text next to the balance.
    EXPECT_TRUE(customer_label()->text().contains(QStringLiteral("#ea580c")));
    EXPECT_EQ(focused(), sale_inline_item_combo());
    // Enter on the entry row while it shows "End of List" adds no line and moves on to the
    // narration.
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), sales_narration());
    EXPECT_TRUE(page->sales_items.empty());

    // A text that names no ledger shows the plain caption; Backspace on the emptied customer
    // goes back to Auto, past the read-only number.
    customer_combo()->setEditText(QStringLiteral("Nobody"));
    EXPECT_EQ(customer_label()->text(), QStringLiteral("Select Customer (Sundry Debtors)"));
    customer_combo()->clearEditText();
    customer_combo()->setFocus();
    settle();
    // Backspace on an empty customer combo steps back over the read-only number to the Auto
    // checkbox.
    key(Qt::Key_Backspace);
    EXPECT_EQ(focused(), invoice_auto_checkbox());
}

TEST_F(SalesPageTest, EnterChainAddsALineAndTheTotalsFollowEveryChange) {
    enterItemRow();
    type(QStringLiteral("pen"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), sale_inline_quantity());
    // The rate is filled in when the item is chosen, before the quantity is typed.
    EXPECT_EQ(sale_inline_rate()->text(), QStringLiteral("10.00"));  // the purchase price
    type(QStringLiteral("3"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), sale_inline_rate());
    key(Qt::Key_Return);
    ASSERT_EQ(page->sales_items.size(), 1u);
    // Three pens at 10.00 make 30.00 taxable. 18% of that is 5.40 GST, so the line total is 35.40.
    EXPECT_EQ(row(0).mid(1), (QStringList{"3.00", "PCS", "10.00", "18.0%", "5.40", "35.40"}));
    EXPECT_TRUE(row(0)[0].startsWith(QStringLiteral("Pen")));
    // Round off starts checked, so the net 35.40 is taken down to 35.00 and the round-off caption
    // shows -0.40.
    EXPECT_EQ(totals(), (QStringList{"Taxable: ₹30.00", "GST: ₹5.40", "Round Off: -₹0.40",
                                     "Net Total: ₹35.00"}));
    // The next entry row waits for the next item.
    EXPECT_EQ(focused(), sale_inline_item_combo());
    // After a line is added, the entry row is ready again: focused and back on "End of List".
    EXPECT_EQ(sale_inline_item_combo()->currentText(), QStringLiteral("End of List"));

    // With round off unchecked, the net stays at 35.40 and the round off reads +0.00.
    round_off_checkbox()->click();
    settle();
    EXPECT_EQ(totals(), (QStringList{"Taxable: ₹30.00", "GST: ₹5.40", "Round Off: +₹0.00",
                                     "Net Total: ₹35.40"}));

    enterItemRow();
    // Two notebooks at 44.5 make 89.00. Added to 30.00 that is 119.00 taxable, and 18% gives 21.42
    // GST. With round off now off, the net is 140.42.
    enterLine(QStringLiteral("note"), QStringLiteral("2"), QStringLiteral("44.5"));
    ASSERT_EQ(page->sales_items.size(), 2u);
    EXPECT_EQ(totals(), (QStringList{"Taxable: ₹119.00", "GST: ₹21.42", "Round Off: +₹0.00",
                                     "Net Total: ₹140.42"}));

    // The delete button of the first line; then the only line; zero totals again.
    QWidget* cell = items_table()->itemWidget(items_table()->topLevelItem(0), 7);
    auto* remove = cell ? cell->findChild<QPushButton*>() : nullptr;
    ASSERT_NE(remove, nullptr);
    remove->click();
    settle();
    // Deleting the first line leaves the notebook line as the only one, now at index 0.
    ASSERT_EQ(page->sales_items.size(), 1u);
    EXPECT_EQ(page->sales_items[0].name, QStringLiteral("Notebook"));
    // The last line is removed through the method rather than the button. The totals must still
    // return to zero.
    page->delete_sale_item(0);
    EXPECT_EQ(totals(), (QStringList{"Taxable: ₹0.00", "GST: ₹0.00", "Round Off: +₹0.00",
                                     "Net Total: ₹0.00"}));
}

TEST_F(SalesPageTest, TheEntryRowKeepsItsDropDownAcrossRedrawsAndRefillsItWhenTheStockMoves) {
    // The combo is held in a guarded pointer, so the checks can show that redraws keep the same
    // widget instead of building a new one.
    const QPointer<QComboBox> combo = sale_inline_item_combo();
    ASSERT_TRUE(combo);
    // The four entries are "End of List" and the three seeded items.
    EXPECT_EQ(combo->count(), 4);  // End of List and the three items
    chooseCustomer(QStringLiteral("rame"));
    enterLine(QStringLiteral("pen"), QStringLiteral("10"), QStringLiteral("100"));
    ASSERT_EQ(page->sales_items.size(), 1u);

    // The line goes in above the same entry row, which starts again as a new one would.
    EXPECT_EQ(sale_inline_item_combo(), combo.data());
    ASSERT_EQ(items_table()->topLevelItemCount(), 2);
    // After one line, the entry row is the second top-level row, and its column 0 still holds the
    // combo seen before the line was added.
    EXPECT_EQ(items_table()->itemWidget(items_table()->topLevelItem(1), 0), combo.data());
    EXPECT_EQ(combo->currentText(), QStringLiteral("End of List"));
    EXPECT_EQ(sale_inline_quantity()->text(), QString());
    EXPECT_EQ(sale_inline_rate()->text(), QString());
    EXPECT_EQ(focused(), combo.data());

    // A search left half-way is dropped by the next redraw, its list closed.
    type(QStringLiteral("zzz"));
    round_off_checkbox()->click();
    settle();
    EXPECT_EQ(combo->currentText(), QStringLiteral("End of List"));
    EXPECT_FALSE(ui::tally_dropdown_list_open(combo));

    // After the save the same drop-down lists the stock the sale left.
    const auto label = [this] {
        return area->books().inventory_item_display_label(
            ui::_find_inventory_item_by_name(area->books(), QStringLiteral("Pen")));
    };
    const QString before = label();
    // The save is called directly. Afterwards the same combo must list the new label for the pen
    // and no longer the old one.
    page->save_sales(false, false);
    settle();
    ASSERT_EQ(storedSales().size(), 1);
    EXPECT_EQ(sale_inline_item_combo(), combo.data());
    EXPECT_NE(label(), before);
    // findText returns -1 when no entry matches, so a result of at least 0 means the new label is
    // in the list and a negative result means the old one is gone.
    EXPECT_GE(combo->findText(label()), 0);
    EXPECT_LT(combo->findText(before), 0);
    EXPECT_EQ(combo->currentText(), QStringLiteral("End of List"));
}

TEST_F(SalesPageTest, TheEntryRowRefusesWhatItCannotTakeSaysWhyAndKeepsWhatWasTyped) {
    const QString refusedUnreadable =
        QStringLiteral("Invalid Input / Quantity and Rate must be valid numbers.");
    // The quantities tried are empty, not a number, negative, far above the allowed bound, and
    // NaN. Every one must be refused when Enter is pressed on the rate.
    const char* quantities[] = {"", "abc", "-5", "1e20", "nan"};
    for (const char* qty : quantities) {
        // A number past the books' bound is told by the bound.
        const QString refused =
            qty == std::string("1e20")
                ? QStringLiteral("Invalid Input / Quantity must be at most 1,000,000,000,000.00.")
                : refusedUnreadable;
        // The recorded boxes are cleared on each pass, so each pass compares exactly the one box
        // its own refusal produced.
        prompts.boxes.clear();
        enterItemRow();
        type(QStringLiteral("pen"));
        key(Qt::Key_Return);
        type(QString::fromLatin1(qty));
        key(Qt::Key_Return);
        type(QStringLiteral("5"));
        key(Qt::Key_Return);
        EXPECT_TRUE(page->sales_items.empty()) << qty;
        EXPECT_EQ(focused(), sale_inline_rate()) << qty;
        EXPECT_EQ(boxes(), QStringList{refused}) << qty;
        // A refusal keeps the typed quantity and rate in the fields, so the operator can correct
        // them instead of typing them again.
        EXPECT_EQ(sale_inline_quantity()->text(), QString::fromLatin1(qty)) << qty;
        EXPECT_EQ(sale_inline_rate()->text(), QStringLiteral("5")) << qty;
    }
    // A text that names no item takes no entry, not even the "End of List" it replaced: the
    // line it starts is refused at the rate, with the word the page uses for an item.
    prompts.boxes.clear();
    // Redrawing the table resets the entry row left behind by the last refused pass before the
    // unknown-item case starts.
    page->update_table();
    enterItemRow();
    type(QStringLiteral("zzz"));
    key(Qt::Key_Return);
    EXPECT_EQ(sale_inline_item_combo()->currentText(), QStringLiteral("zzz"));
    // An index of -1 means the typed text matched no entry, so the combo holds "zzz" as its text
    // without selecting any item.
    EXPECT_EQ(sale_inline_item_combo()->currentIndex(), -1);
    EXPECT_EQ(focused(), sale_inline_quantity());
    type(QStringLiteral("1"));
    key(Qt::Key_Return);
    type(QStringLiteral("5"));
    key(Qt::Key_Return);
    EXPECT_TRUE(page->sales_items.empty());
    EXPECT_EQ(focused(), sale_inline_rate());
    // The unknown item is only refused at the rate's Enter, with the item message instead of the
    // number message.
    EXPECT_EQ(boxes(), QStringList{"Invalid Item / Please select a valid item."});
}

TEST_F(SalesPageTest, BackspaceWalksBackThroughTheLinesToTheCustomer) {
    // Three pen lines are put straight into the list with quantities 1, 2 and 3 at rate 10, and
    // update_table draws them.
    for (int i = 0; i < 3; ++i)
        page->sales_items.push_back(
            zubo::make_sale_item_line(*area->books().inventory_items[0], i + 1, 10));
    page->update_table();
    enterItemRow();
    key(Qt::Key_Backspace);  // clears "End of List" for a fresh search
    EXPECT_EQ(sale_inline_item_combo()->currentText(), QString());
    // While its list is open the keys are the drop-down's (Esc would also leave the page);
    // once it is closed, Backspace at the start of the empty row walks back.
    EXPECT_EQ(focused(), sale_inline_item_combo());
    // Backspace on "End of List" empties the row and opens the search popup. The walk back only
    // starts once that popup has been hidden.
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    ui::_hide_popup_search_box(sale_inline_item_combo());
    settle();
    // Each Backspace on an empty row moves focus to the item combo of the line above, from line
    // index 2 down to 0. The index is read from the combo's row property.
    for (int expected = 2; expected >= 0; --expected) {
        key(Qt::Key_Backspace);
        auto* combo = qobject_cast<QComboBox*>(focused());
        ASSERT_NE(combo, nullptr) << expected;
        EXPECT_EQ(combo->property("_tally_row_index").toInt(), expected);
        EXPECT_TRUE(combo->currentText().startsWith(QStringLiteral("Pen")));
    }
    // One more Backspace past the first line lands on the customer combo. Walking back never
    // deletes lines, so all three stay.
    key(Qt::Key_Backspace);
    EXPECT_EQ(focused(), customer_combo());
    EXPECT_EQ(page->sales_items.size(), 3u);
}

TEST_F(SalesPageTest, EditingALineCommitsOrRefusesAndEndOfListDeletesIt) {
    page->sales_items.push_back(
        zubo::make_sale_item_line(*area->books().inventory_items[0], 3, 10));
    page->update_table();
    // edit_sale_item is given row 0 and column 1, and opens that line's quantity editor with the
    // stored 3.0 in it.
    page->edit_sale_item(0, 1);
    settle();
    auto* qty = qobject_cast<QLineEdit*>(focused());
    ASSERT_NE(qty, nullptr);
    EXPECT_EQ(qty->text(), QStringLiteral("3.0"));
    // The typed 5 replaces the shown 3.0, because the quantity committed later is 5.
    type(QStringLiteral("5"));
    key(Qt::Key_Return);
    auto* rate = qobject_cast<QLineEdit*>(focused());
    ASSERT_NE(rate, nullptr);
    rate->selectAll();
    type(QStringLiteral("abc"));
    key(Qt::Key_Return);
    EXPECT_EQ(boxes(), QStringList{"Invalid Input / Quantity and Rate must be valid numbers."});
    // The refused rate leaves the stored line untouched: the quantity is still 3 even though 5 was
    // typed in its editor.
    EXPECT_EQ(page->sales_items[0].qty, 3.0);
    rate->setText(QStringLiteral("12.345"));
    rate->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(page->sales_items[0].qty, 5.0);
    // With quantity 5, the rate 12.345 is stored as 12.35, rounded to the two decimals its text
    // keeps.
    EXPECT_EQ(page->sales_items[0].rate, 12.35);  // two decimals, as the stored text holds it
    EXPECT_EQ(focused(), items_table());

    // Enter on the grid opens the current line at its item; End of List there deletes the line.
    items_table()->setCurrentItem(items_table()->topLevelItem(0));
    key(Qt::Key_Return);
    auto* combo = qobject_cast<QComboBox*>(focused());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->property("_tally_row_index").toInt(), 0);
    // Index 0 of the item list is "End of List". Committing it on an existing line deletes that
    // line and brings the totals back to zero.
    combo->setCurrentIndex(0);  // "End of List"
    key(Qt::Key_Return);
    EXPECT_TRUE(page->sales_items.empty());
    EXPECT_EQ(totals().last(), QStringLiteral("Net Total: ₹0.00"));
}

TEST_F(SalesPageTest, EscWithADropDownListOpenClosesTheListAndStaysOnThePage) {
    enterItemRow();
    type(QStringLiteral("pe"));
    // Typing "pe" in search mode opens the drop-down list. That open list is what the first Esc
    // must close.
    ASSERT_TRUE(ui::tally_dropdown_list_open(sale_inline_item_combo()));
    // As a keyboard delivers it: to the open list, through the application's shortcuts.
    auto escape = [this] {
        // The key goes to the active popup when there is one, otherwise to the focused widget,
        // which is how a real Esc is delivered.
        QWidget* to = QApplication::activePopupWidget();
        QTest::keyClick(to ? to : QApplication::focusWidget(), Qt::Key_Escape);
        settle(400);
    };
    escape();
    EXPECT_FALSE(ui::tally_dropdown_list_open(sale_inline_item_combo()));
    EXPECT_EQ(area->content_stack->currentWidget(), page.data());
    EXPECT_EQ(focused(), sale_inline_item_combo());
    // Closing the list leaves the half-typed "pe" in place and keeps the Sales page shown.
    EXPECT_EQ(sale_inline_item_combo()->currentText(), QStringLiteral("pe"));
    // With no list open Esc is the shell's again: back to the home page.
    escape();
    // With no list open, Esc reaches the shell's shortcut and the area returns to the home page.
    EXPECT_EQ(area->content_stack->currentIndex(), shell::HomePage);
}

TEST_F(SalesPageTest, NoKeyInTheGridReachesALinesDeleteButton) {
    // Two lines give the grid two delete buttons that a stray key could reach.
    for (int i = 0; i < 2; ++i)
        page->sales_items.push_back(
            zubo::make_sale_item_line(*area->books().inventory_items[0], i + 1, 10));
    page->update_table();
    sale_inline_rate()->setFocus();
    settle();
    // Tab and Shift+Tab around the whole page, Space wherever they land.
    for (const Qt::KeyboardModifiers mods : {Qt::NoModifier, Qt::ShiftModifier}) {
        // Forty Tab presses are sent in each direction. Every focus stop is checked to be
        // something other than a delete button.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, mods);
            QWidget* w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr);
            EXPECT_NE(w->objectName(), QStringLiteral("deleteLineButton")) << i;
            // Space on SAVE would save; on anything else it must not delete a line.
            if (qobject_cast<QPushButton*>(w) &&
                w->objectName() != QStringLiteral("deleteLineButton"))
                continue;
            QTest::keyClick(w, Qt::Key_Space);
            settle();
        }
    }
    items_table()->setFocus();
    items_table()->setCurrentItem(items_table()->topLevelItem(0));
    // Space, Delete and Backspace on a selected grid row must all leave both lines in place and
    // show no box.
    for (const Qt::Key k : {Qt::Key_Space, Qt::Key_Delete, Qt::Key_Backspace})
        QTest::keyClick(items_table(), k);
    settle();
    EXPECT_EQ(page->sales_items.size(), 2u);
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(SalesPageTest, GridRowsAreTallEnoughForTheEditorsOfALine) {
    for (int i = 0; i < 3; ++i)
        page->sales_items.push_back(
            zubo::make_sale_item_line(*area->books().inventory_items[0], i + 1, 10));
    page->update_table();
    QTreeWidget* table = items_table();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(table->visualItemRect(table->topLevelItem(i)).height(), ui::scaled(46)) << i;
    EXPECT_EQ(table->visualItemRect(table->topLevelItem(3)).height(), ui::scaled(54))
        << "entry row";

    // The editors of a line being changed stay inside its row, above the next line.
    page->edit_sale_item(1, 0);
    settle();
    const QRect line = table->visualItemRect(table->topLevelItem(1));
    for (int c : {0, 1, 3}) {
        QWidget* editor = table->itemWidget(table->topLevelItem(1), c);
        ASSERT_NE(editor, nullptr) << c;
        EXPECT_LE(editor->geometry().bottom(), line.bottom()) << c;
        EXPECT_GE(editor->geometry().top(), line.top()) << c;
    }
}

TEST_F(SalesPageTest, EnterTakesTheItemOrLedgerNamedAndNeverTheFirstOneListed) {
    // "Bars Pen" stands before "Pen" in the list, and contains it.
    area->books().inventory_items.insert(area->books().inventory_items.begin(),
                                         makeItem(QStringLiteral("Bars Pen"), "5.00", "30"));
    area->books().save_inventory_to_file();
    // The new item is saved, the area is refreshed, and the page's lists and table are rebuilt, so
    // the entry row can offer "Bars Pen".
    area->global_refresh();
    page->refresh_dropdowns();
    page->update_table();
    enterItemRow();
    type(QStringLiteral("Pen"));
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), sale_inline_quantity());
    // The trailing space in the check makes sure the chosen entry starts with the exact name "Pen"
    // and not just text containing it.
    EXPECT_TRUE(sale_inline_item_combo()->currentText().startsWith(QStringLiteral("Pen ")))
        << sale_inline_item_combo()->currentText().toStdString();

    // A ledger that does not exist stays as typed: the ADD LEDGER check refuses it.
    sales_without_item_radio()->click();
    settle();
    ASSERT_EQ(focused(), ledger_combo());
    type(QStringLiteral("Nobody Here"));
    key(Qt::Key_Return);
    EXPECT_EQ(ledger_combo()->currentText(), QStringLiteral("Nobody Here"));
    // No ledger matches "Nobody Here", so the text stays as typed with no selection, and the add
    // is refused at the ADD LEDGER check instead of at Enter.
    EXPECT_EQ(ledger_combo()->currentIndex(), -1);
    ledger_amount()->setText(QStringLiteral("100"));
    add_ledger_btn()->click();
    EXPECT_TRUE(page->sales_items.empty());
    EXPECT_EQ(boxes(),
              QStringList{"Invalid Ledger Entry / Please select a valid sales/income ledger."});
}

TEST_F(SalesPageTest, LedgerLinesComeFromTheWithoutItemRow) {
    sales_without_item_radio()->click();
    settle();
    EXPECT_TRUE(ledger_combo()->isEnabled());
    // In Without Item mode the ledger row is enabled and the item grid is disabled.
    EXPECT_FALSE(items_table()->isEnabled());
    EXPECT_EQ(focused(), ledger_combo());
    type(QStringLiteral("frei"));
    key(Qt::Key_Return);
    // The ledger caption shows the chosen ledger's balance, which is 0.00 CR for the seeded income
    // ledger.
    EXPECT_TRUE(ledger_label()->text().contains(QStringLiteral("(Cur Bal: 0.00 CR)")));
    EXPECT_EQ(focused(), ledger_amount());
    type(QStringLiteral("100"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), ledger_gst());
    // Typing 18 in the GST combo selects the 18% entry.
    type(QStringLiteral("18"));
    // Enter on the rate adds the line, as ADD LEDGER does, and goes on to the narration.
    key(Qt::Key_Return);
    EXPECT_EQ(ledger_gst()->currentText(), QStringLiteral("18%"));
    EXPECT_EQ(focused(), sales_narration());
    ASSERT_EQ(page->sales_items.size(), 1u);
    EXPECT_EQ(row(0),
              (QStringList{"Ledger: Freight", "-", "", "100.00", "18.0%", "18.00", "118.00"}));
    // After a line is added, the amount field is emptied but the ledger stays selected, ready for
    // another line to the same ledger.
    EXPECT_EQ(ledger_amount()->text(), QString());
    EXPECT_TRUE(ledger_combo()->currentText().startsWith(QStringLiteral("Freight")));

    // The amounts tried are negative, not a number and infinity. Each one gets its own "valid
    // amount" box.
    for (const char* amount : {"-5", "abc", "inf"}) {
        ledger_amount()->setText(QString::fromLatin1(amount));
        add_ledger_btn()->click();
    }
    ledger_amount()->setText(QStringLiteral("5"));
    // A negative GST rate is refused with its own message, and an unknown ledger name is refused
    // last. Each refused case shows exactly one box.
    ledger_gst()->setEditText(QStringLiteral("-18%"));
    add_ledger_btn()->click();
    ledger_combo()->setEditText(QStringLiteral("Nowhere"));
    add_ledger_btn()->click();
    EXPECT_EQ(boxes(),
              (QStringList{"Invalid Ledger Entry / Please enter a valid amount.",
                           "Invalid Ledger Entry / Please enter a valid amount.",
                           "Invalid Ledger Entry / Please enter a valid amount.",
                           "Invalid Ledger Entry / Please enter a valid GST rate.",
                           "Invalid Ledger Entry / Please select a valid sales/income ledger."}));
    EXPECT_EQ(page->sales_items.size(), 1u);

    // Refused on Enter, the line says why and the focus stays in the ledger row.
    prompts.boxes.clear();
    ledger_combo()->setEditText(QStringLiteral("Freight"));
    ledger_gst()->setEditText(QStringLiteral("18%"));
    ledger_amount()->setText(QStringLiteral("12a"));
    // This time the line is refused on Enter from the GST combo, with "12a" as the amount. Focus
    // must stay in the ledger row instead of moving on to the narration.
    ui::focus_combo_for_search(ledger_gst());
    settle();
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(boxes(), QStringList{"Invalid Ledger Entry / Please enter a valid amount."});
    EXPECT_EQ(page->sales_items.size(), 1u);
    EXPECT_EQ(focused(), ledger_gst());

    // Back to Item Wise: the ledger row is emptied, the ledger line stays and cannot be edited.
    sales_item_wise_radio()->click();
    settle();
    EXPECT_EQ(ledger_combo()->currentText(), QString());
    EXPECT_EQ(ledger_gst()->currentText(), QStringLiteral("0%"));
    EXPECT_EQ(page->sales_items.size(), 1u);
    prompts.boxes.clear();
    // Editing a ledger line is refused with a box telling the operator to delete it and add it
    // again.
    page->edit_sale_item(0, 0);
    EXPECT_EQ(
        boxes(),
        QStringList{"Ledger Entry / Please delete and re-add ledger entries to change them."});
}

TEST_F(SalesPageTest, YOnAnInvoiceWithNoLineSaysSoAndStoresNothing) {
    chooseCustomer(QStringLiteral("rame"));
    // Enter on the entry row's "End of List" goes on to the narration without adding a line.
    key(Qt::Key_Return);  // End of List
    ASSERT_EQ(focused(), sales_narration());
    // The accept dialog is asked once. The empty-invoice check only refuses after that, so nothing
    // is stored.
    key(Qt::Key_Return);  // the accept dialog, answered Yes
    EXPECT_EQ(prompts.acceptAsked, 1);
    EXPECT_EQ(boxes(), QStringList{"Input Error / Please add at least one item."});
    EXPECT_TRUE(storedSales().isEmpty());
}

TEST_F(SalesPageTest, EnterOnTheNarrationAsksTheAcceptDialogThenSavesAndResetsForTheNext) {
    chooseCustomer(QStringLiteral("rame"));
    // Ten pens at 100 make 1000.00. Two notebooks at the filled-in 45 make 90.00.
    enterLine(QStringLiteral("pen"), QStringLiteral("10"), QStringLiteral("100"));
    enterLine(QStringLiteral("note"), QStringLiteral("2"));
    key(Qt::Key_Return);  // End of List
    ASSERT_EQ(focused(), sales_narration());
    type(QStringLiteral("first"));

    // The first answer is No. The dialog was asked, but nothing is stored and both lines stay.
    prompts.acceptAnswers = {false};
    key(Qt::Key_Return);
    EXPECT_EQ(prompts.acceptAsked, 1);
    EXPECT_TRUE(storedSales().isEmpty());
    EXPECT_EQ(page->sales_items.size(), 2u);

    // With the answer list used up, the next dialog is answered Yes, as the comment records.
    key(Qt::Key_Return);  // Yes
    EXPECT_EQ(prompts.acceptAsked, 2);
    EXPECT_EQ(boxes(), QStringList{"Success / Sales Invoice INV-001 saved and stock updated!"});
    // 1000 plus 90 is 1090.00 taxable, and 18% of that is 196.20 GST, so the total is 1286.20.
    // Round off, on by default, stores it as 1286.00.
    EXPECT_EQ(storedSales(), QStringList{"INV-001|Ramesh|1286.00|Pen x10.00 @₹100.00 (GST 18.0%)\n"
                                         "Notebook x2.00 @₹45.00 (GST 18.0%)"});
    // The customer goes from 1500 to 2786.00 DR. SALES is credited with the 1090.00 taxable
    // amount, and CGST OUTPUT with 98.10, which is half of the 196.20 GST.
    EXPECT_EQ(balance("Ramesh"), QStringLiteral("2786.00 DR"));
    EXPECT_EQ(balance("SALES"), QStringLiteral("1090.00 CR"));
    EXPECT_EQ(balance("CGST OUTPUT"), QStringLiteral("98.10 CR"));
    // Ready for the next invoice: customer, mode and date stay.
    EXPECT_TRUE(page->sales_items.empty());
    // After the save, the number moves on to INV-002 and the lines and narration are cleared.
    EXPECT_EQ(invoice_no()->text(), QStringLiteral("INV-002"));
    EXPECT_EQ(sales_narration()->text(), QString());
    EXPECT_TRUE(customer_combo()->currentText().startsWith(QStringLiteral("Ramesh")));
    EXPECT_TRUE(radio_credit()->isChecked());
}

TEST_F(SalesPageTest, AfterEachSaveTheCustomerFieldAndCaptionShowTheBalanceTheSaveLeft) {
    chooseCustomer(QStringLiteral("rame"));
    // Each call enters one line of pens at 100, moves to the narration and answers Yes, so one
    // invoice is saved per call.
    const auto save = [this](const QString& qty) {
        enterItemRow();
        enterLine(QStringLiteral("pen"), qty, QStringLiteral("100"));
        key(Qt::Key_Return);  // End of List
        ASSERT_EQ(focused(), sales_narration());
        prompts.acceptAnswers = {true};
        key(Qt::Key_Return);
    };
    struct Case {
        const char* what;
        QString qty;
        const char* balance;
    };
    // Ten pens at 100 with 18% add 1180, so 1500 becomes 2680. Two more add 236, so the balance
    // becomes 2916.
    const Case cases[] = {{"a new invoice", QStringLiteral("10"), "2680.00 DR"},
                          {"the next one", QStringLiteral("2"), "2916.00 DR"}};
    for (const Case& c : cases) {
        save(c.qty);
        ASSERT_EQ(balance("Ramesh"), QString::fromUtf8(c.balance)) << c.what;
        // The combo's text and the caption must both show the balance the save left, not the
        // balance from when the customer was picked.
        EXPECT_EQ(customer_combo()->currentText(),
                  QStringLiteral("Ramesh (Bal: %1)").arg(QString::fromUtf8(c.balance)))
            << c.what;
        EXPECT_TRUE(customer_label()->text().contains(
            QStringLiteral("[ Cur Bal: %1 ]").arg(QString::fromUtf8(c.balance))))
            << c.what << ": " << customer_label()->text().toStdString();
    }

    // Reopened and saved again with fewer pens: the caption follows the replacement.
    area->switch_page(shell::HomePage);
    settle(400);
    page->load_for_edit(QStringLiteral("INV-001"));
    settle(400);
    // INV-001 had ten pens for 1180. Replaced by four pens, 472, the balance becomes 2916 - 1180 +
    // 472 = 2208.
    page->sales_items[0] = zubo::make_sale_item_line(*area->books().inventory_items[0], 4, 100);
    page->update_table();
    sales_narration()->setFocus();
    prompts.acceptAnswers = {true};
    key(Qt::Key_Return);
    ASSERT_EQ(balance("Ramesh"), QStringLiteral("2208.00 DR"));
    EXPECT_EQ(customer_combo()->currentText(), QStringLiteral("Ramesh (Bal: 2208.00 DR)"));
    EXPECT_TRUE(customer_label()->text().contains(QStringLiteral("[ Cur Bal: 2208.00 DR ]")));
}

// SAVE & PRINT writes the tax invoice of the saved lines into Documents; when no viewer takes
// it, the box names the file.
class NoViewer : public ui::FileOpener {
public:
    // Each path offered for opening is recorded, and false is returned as if no viewer had taken
    // the file.
    bool openUrl(const QUrl& url) override {
        opened << url.toLocalFile();
        return false;
    }
    QStringList opened;
};

TEST_F(SalesPageTest, SaveAndPrintWritesTheTaxInvoiceAndNamesItWhenNoViewerOpensIt) {
    const QString documents = QDir::home().filePath(QStringLiteral("Documents"));
    QDir().mkpath(documents);
    NoViewer viewer;
    // The global opener is set to this local viewer and cleared again before any check, so no
    // later code is left holding a pointer to it after it goes out of scope.
    ui::FileOpener::set(&viewer);
    chooseCustomer(QStringLiteral("rame"));
    enterLine(QStringLiteral("pen"), QStringLiteral("10"), QStringLiteral("100"));
    prompts.acceptAnswers = {true};
    // The answer list is set before the call, so the accept dialog asked during SAVE & PRINT is
    // answered Yes.
    page->save_sales(true, true);
    ui::FileOpener::set(nullptr);
    const QString path = documents + QStringLiteral("/INV-001.pdf");
    EXPECT_EQ(viewer.opened, QStringList{path});
    // Saved is said first; the file that no program opened is a warning of its own.
    EXPECT_EQ(boxes(), (QStringList{"Success / Sales Invoice INV-001 saved and stock updated!",
                                    "Print Error / The PDF was saved at " + path +
                                        ", but no program could open it."}));
    ASSERT_TRUE(QFileInfo::exists(path));
    // The text of the PDF is only checked where the PDF tools are available. The file's existence
    // is checked everywhere.
    if (zubo::testing::havePdfTools()) {
        const QString text = zubo::testing::pdfText(path);
        EXPECT_TRUE(text.contains(QStringLiteral("TAX INVOICE"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("INV-001"))) << text.toStdString();
        // The customer's name is printed in capitals, so the check looks for the upper-case form.
        EXPECT_TRUE(text.contains(QStringLiteral("RAMESH")))
            << text.toStdString();  // printed in capitals
    }
    // The written PDF is removed so it does not stay in the test home's Documents folder for later
    // tests.
    QFile::remove(path);
}

// Without a "Documents" folder the invoice is still stored and posted, said so first, and the
// form makes ready for the next invoice; the warning names the file and why it was not written.
TEST_F(SalesPageTest, SaveAndPrintWithoutADocumentsFolderSaysSavedThenNamesTheFile) {
    const QString documents = QDir::home().filePath(QStringLiteral("Documents"));
    // The Documents folder of the test home is removed. The message explains a false result: HOME
    // is not a test home.
    ASSERT_TRUE(testing_support::removeTestDocuments()) << "HOME must be a test home";
    chooseCustomer(QStringLiteral("rame"));
    enterLine(QStringLiteral("pen"), QStringLiteral("10"), QStringLiteral("100"));
    prompts.acceptAnswers = {true};
    page->save_sales(true, true);
    EXPECT_EQ(boxes(), (QStringList{"Success / Sales Invoice INV-001 saved and stock updated!",
                                    "Print Error / The PDF " + documents +
                                        "/INV-001.pdf could not be written: the folder " +
                                        documents + " does not exist."}));
    // The print failure is shown as a warning box, apart from the success box before it.
    EXPECT_EQ(prompts.boxes.at(1).kind, ui::BoxKind::Warning);
    // One pen line of ten at 100 stores 1180.00, and the customer is still debited: 1500 becomes
    // 2680.
    EXPECT_EQ(storedSales(), QStringList{"INV-001|Ramesh|1180.00|Pen x10.00 @₹100.00 (GST 18.0%)"});
    EXPECT_EQ(balance("Ramesh"), QStringLiteral("2680.00 DR"));
    EXPECT_TRUE(page->sales_items.empty());
    EXPECT_EQ(invoice_no()->text(), QStringLiteral("INV-002"));
}

TEST_F(SalesPageTest, TheModeDecidesWhatTheSaveNeedsAndWhoIsDebited) {
    // The first save runs with no customer while Credit is the mode. It is refused before the
    // accept dialog, so acceptAsked stays 0.
    page->sales_items.push_back(
        zubo::make_sale_item_line(*area->books().inventory_items[0], 1, 100));
    page->save_sales();
    EXPECT_EQ(boxes(), QStringList{"Selection Error / Please select a Customer for Credit sale."});
    EXPECT_EQ(prompts.acceptAsked, 0);

    prompts.boxes.clear();
    // In Cash mode no customer is needed: the row is stored as CASH SALE and the CASH ledger is
    // debited 118.00 for one pen at 100.
    radio_cash()->setChecked(true);
    page->save_sales();
    EXPECT_EQ(storedSales(),
              QStringList{"INV-001|CASH SALE|118.00|Pen x1.00 @₹100.00 (GST 18.0%)"});
    EXPECT_EQ(balance("CASH"), QStringLiteral("118.00 DR"));

    // Bank without a bank ledger: refused after the acceptance, nothing changed.
    prompts.boxes.clear();
    // The Cash save emptied the lines, so this Bank attempt has one line. It is refused after the
    // accept dialog and stores nothing more.
    radio_bank()->setChecked(true);
    page->sales_items.push_back(
        zubo::make_sale_item_line(*area->books().inventory_items[0], 1, 100));
    page->save_sales();
    EXPECT_EQ(boxes(),
              QStringList{"Missing Ledger / Please create a 'Bank Accounts' group ledger first."});
    EXPECT_EQ(storedSales().size(), 1);

    // A tracked item needs a whole quantity, then its serials.
    prompts.boxes.clear();
    radio_cash()->setChecked(true);
    // Item index 2 is the Phone. A quantity of 1.5 is refused before any serial is asked for.
    page->sales_items = {zubo::make_sale_item_line(*area->books().inventory_items[2], 1.5, 9000)};
    page->save_sales();
    EXPECT_EQ(boxes(), QStringList{"Serial Tracking / Quantity for Phone must be a whole number."});
    int asked = 0;
    // The selector counts its calls and returns no serials, which cancels the save, so nothing is
    // stored.
    page->serial_selector = [&](const QString&, double, const QString&) {
        ++asked;
        return std::optional<QStringList>();
    };
    page->sales_items = {zubo::make_sale_item_line(*area->books().inventory_items[2], 1, 9000)};
    page->save_sales();
    // A whole quantity of 1 gets as far as one serial choice, and that cancelled choice leaves the
    // stored rows at one.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(storedSales().size(), 1);
}

TEST_F(SalesPageTest, AFailedWriteShowsDatabaseErrorAndKeepsTheForm) {
    chooseCustomer(QStringLiteral("rame"));
    page->sales_items.push_back(
        zubo::make_sale_item_line(*area->books().inventory_items[0], 1, 100));
    // The trigger aborts every insert into sales, which turns the save's write into a failure. The
    // commit puts the trigger in place before the save runs.
    area->books().conn().execute(
        QStringLiteral("CREATE TRIGGER refuse_sales BEFORE INSERT ON sales BEGIN SELECT "
                       "RAISE(ABORT, 'disk is full'); END"));
    area->books().conn().commit();
    page->save_sales();
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Database Error"));
    EXPECT_TRUE(prompts.boxes[0].text.startsWith(QStringLiteral("Failed to save sales: ")));
    // The failed write keeps the line in the form and changes nothing in the books: the balance
    // and the pen stock of 50.00 are unchanged.
    EXPECT_EQ(page->sales_items.size(), 1u);
    EXPECT_EQ(balance("Ramesh"), QStringLiteral("1500.00 DR"));
    EXPECT_EQ(textOf(area->books().inventory_items[0]->opening_qty), QStringLiteral("50.00"));

    // With the trigger dropped, the same form saves. 1500 + 118 = 1618 shows that the failed
    // attempt posted nothing before this one.
    area->books().conn().execute(QStringLiteral("DROP TRIGGER refuse_sales"));
    area->books().conn().commit();
    page->save_sales();
    EXPECT_EQ(balance("Ramesh"), QStringLiteral("1618.00 DR"));  // posted once
}

// Books whose index page is damaged open as before; the save that meets the page names the
// file, the damage and the remedy as the start-up box does, and keeps the form.
TEST_F(SalesPageTest, ASaveThatMeetsADamagedPageNamesTheFileAndTheRemedy) {
    // The work area is released before the index page of the books file is damaged. It is then
    // reopened with nothing seeded, since the earlier seed is already stored in the file.
    area.reset();
    damageIndexPage("idx_sales_invoice_no");
    openWorkArea([](zubo::Books&) {});
    ASSERT_FALSE(HasFatalFailure());
    area->switch_page(shell::SalesPage);
    settle(400);
    page = area->sales_page;
    ASSERT_TRUE(page);
    // Opening damaged books shows no box. The damage only comes to light at the save that touches
    // the index.
    EXPECT_TRUE(prompts.boxes.empty());
    chooseCustomer(QStringLiteral("rame"));
    page->sales_items.push_back(
        zubo::make_sale_item_line(*area->books().inventory_items[0], 1, 100));
    page->save_sales();
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Database Error"));
    // The file path in the message uses native separators, as the start-up box does.
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Failed to save sales: database disk image is malformed\n\n"
                             "Books file: ") +
                  QDir::toNativeSeparators(dbPath()) +
                  QStringLiteral("\nThe file is damaged: parts of it can no longer be read.\n\n"
                                 "Restarting will not repair it. Stay signed in and use Restore "
                                 "Database on the Utilities page (Alt+U) with a backup: the "
                                 "damaged file is kept as it is beside the books, and the backup "
                                 "is brought in. Do not copy a backup over the books file: it "
                                 "does not open as the books."));
    EXPECT_EQ(page->sales_items.size(), 1u);
    EXPECT_EQ(balance("Ramesh"), QStringLiteral("1500.00 DR"));
}

TEST_F(SalesPageTest, ReopeningRefillsEveryFieldAndSavingReplacesTheInvoice) {
    chooseCustomer(QStringLiteral("rame"));
    // A fixed date is set so the reopened form can be checked against it.
    sales_date()->setDate(QDate(2026, 5, 3));
    page->sales_items.push_back(
        zubo::make_sale_item_line(*area->books().inventory_items[0], 10, 100));
    // A Freight ledger line of 50 at 18% goes in alongside the pen line, so reopening has to
    // restore both kinds of line.
    page->sales_items.push_back(zubo::make_sale_ledger_line(QStringLiteral("Freight"), 50, 18));
    sales_narration()->setText(QStringLiteral("first"));
    page->save_sales();
    ASSERT_EQ(storedSales().size(), 1);
    area->switch_page(shell::HomePage);
    settle(400);
    // Leaving the page resets the form, so the customer shows empty on the home page.
    EXPECT_EQ(customer_combo()->currentText(), QString());  // left: the form is reset

    // An invoice number that is not stored gets a Not Found box and loads nothing.
    page->load_for_edit(QStringLiteral("INV-404"));
    EXPECT_EQ(boxes().last(), QStringLiteral("Not Found / Sales voucher INV-404 not found."));

    page->load_for_edit(QStringLiteral("INV-001"));
    settle(400);
    EXPECT_EQ(area->content_stack->currentWidget(), page.data());
    // A reopened invoice turns Auto off and makes its number editable, with the stored number in
    // it.
    EXPECT_FALSE(invoice_auto_checkbox()->isChecked());
    EXPECT_FALSE(invoice_no()->isReadOnly());
    EXPECT_EQ(invoice_no()->text(), QStringLiteral("INV-001"));
    EXPECT_EQ(sales_date()->date(), QDate(2026, 5, 3));
    EXPECT_EQ(sales_narration()->text(), QStringLiteral("first"));
    EXPECT_TRUE(customer_combo()->currentText().startsWith(QStringLiteral("Ramesh (Bal:")));
    EXPECT_TRUE(radio_credit()->isChecked());
    ASSERT_EQ(page->sales_items.size(), 2u);
    EXPECT_EQ(page->sales_items[1].name, QStringLiteral("Freight"));

    // Four pens at 100 make 472, and Freight at 50 with 18% makes 59, so the invoice total is 531.
    // The customer's 1500 becomes 2031, and the Freight ledger holds only the 50 of the
    // replacement.
    page->sales_items[0] = zubo::make_sale_item_line(*area->books().inventory_items[0], 4, 100);
    page->update_table();
    page->save_sales();
    EXPECT_EQ(storedSales(), QStringList{"INV-001|Ramesh|531.00|Pen x4.00 @₹100.00 (GST 18.0%)\n"
                                         "Ledger: Freight @₹50.00 (GST 18.0%)"});
    EXPECT_EQ(balance("Ramesh"), QStringLiteral("2031.00 DR"));
    EXPECT_EQ(balance("Freight"), QStringLiteral("50.00 CR"));
    // The stock was 50, went to 40 after the first save, and ends at 46 once ten pens are replaced
    // by four.
    EXPECT_EQ(textOf(area->books().inventory_items[0]->opening_qty), QStringLiteral("46.00"));
    // With Auto off, the number field is emptied for the next invoice instead of getting a new
    // number.
    EXPECT_EQ(invoice_no()->text(), QString());  // Auto off: emptied for the next
}

TEST_F(SalesPageTest, AltCOpensTheQuickCreateOfTheFocusedFieldOnly) {
    QStringList opened;
    // Each quick-create hook records its name. The customer hook adds a ledger, saves it,
    // refreshes the area and returns the new name for the page to select.
    page->quick_create.new_customer = [&] {
        opened << QStringLiteral("customer");
        area->books().ledgers.push_back(makeLedger("New Buyer", "Sundry Debtors", 0, "DR"));
        area->books().save_ledgers_to_file();
        area->global_refresh();
        return QStringLiteral("New Buyer");
    };
    page->quick_create.new_sales_ledger = [&] {
        opened << QStringLiteral("ledger");
        // The empty name stands for the cancelled dialog. The ledger hook is still recorded as
        // opened.
        return QString();  // cancelled
    };
    page->quick_create.new_stock_item = [&] {
        opened << QStringLiteral("item");
        area->books().inventory_items.push_back(priced(makeItem("Stapler", "5.00"), "75", "4820"));
        area->books().save_inventory_to_file();
        area->global_refresh();
        return QStringLiteral("Stapler");
    };
    sales_narration()->setFocus();
    // Alt+C on the narration, which has no quick create, calls no hook at all.
    key(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(opened.isEmpty());

    customer_combo()->setFocus();
    settle();
    key(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(opened, QStringList{"customer"});
    EXPECT_EQ(customer_combo()->currentText(), QStringLiteral("New Buyer"));
    // The new ledger is listed in the combo with its 0.00 DR balance.
    EXPECT_GE(customer_combo()->findText(QStringLiteral("New Buyer (Bal: 0.00 DR)")), 0);

    enterItemRow();
    key(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(opened.last(), QStringLiteral("item"));
    EXPECT_TRUE(sale_inline_item_combo()->currentText().startsWith(QStringLiteral("Stapler")));
    // The new item is chosen in the entry row, and its purchase price of 75 fills the rate.
    EXPECT_EQ(sale_inline_rate()->text(), QStringLiteral("75.00"));

    sales_without_item_radio()->click();
    settle();
    ledger_amount()->setFocus();
    // Alt+C from the ledger amount field opens the ledger quick create.
    key(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(opened.last(), QStringLiteral("ledger"));
}

// ---------------------------------------------------------------------------------------------
// The whole road: sign in, Alt+S, a two-line invoice by keys, the save, the database.

// The page's first fill (pick lists, entry row, next number) comes at its first showing, which
// the switch's fade puts after a stored sale opened from elsewhere has been loaded into it.
class SalesFirstShowTest : public testing_support::VoucherPageTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        openWorkArea([](zubo::Books& b) {
            seedBooks(b);
            // A sale is inserted straight into the table and load_sales is called, so INV-007
            // exists before the page has ever been shown.
            b.conn().execute(QStringLiteral(
                "INSERT INTO sales (invoice_no, customer, date, taxable_amount, gst_amount, "
                "total_amount, items, payment_mode) VALUES ('INV-007', 'Ramesh', '2026-12-01', "
                "100, 18, 118, 'Pen x2.00 @₹50.00 (GST 18.0%)', 'Credit')"));
            b.load_sales();
        });
    }
};

TEST_F(SalesFirstShowTest, AStoredSaleOpenedBeforeThePageFirstShowedKeepsItsNumber) {
    ASSERT_TRUE(area->sales_page);
    // The page is not visible yet, so its first fill has not run when the stored sale is opened.
    ASSERT_FALSE(area->sales_page->isVisible());
    area->open_stored_voucher(zubo::VoucherKind::Sales, QStringLiteral("INV-007"));
    settle(400);
    QPointer<sales::SalesVoucherWidget> page = area->sales_page;
    ASSERT_EQ(area->content_stack->currentWidget(), page.data());
    // The first fill must not overwrite the number of the invoice loaded into it.
    EXPECT_EQ(widget<QLineEdit>(page, QStringLiteral("invoice_no"))->text(),
              QStringLiteral("INV-007"));
    EXPECT_FALSE(widget<QCheckBox>(page, QStringLiteral("invoice_auto_checkbox"))->isChecked());
    ASSERT_EQ(page->sales_items.size(), 1u);

    // Left and shown again, the page offers the next number.
    area->switch_page(shell::HomePage);
    settle(400);
    area->switch_page(shell::SalesPage);
    settle(400);
    // Once the page is left and shown again, the next number follows the stored INV-007.
    EXPECT_EQ(widget<QLineEdit>(page, QStringLiteral("invoice_no"))->text(),
              QStringLiteral("INV-008"));
}

// A stored invoice whose ledger line this version cannot read.
class SalesCannotEditTest : public testing_support::VoucherPageTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        openWorkArea([](zubo::Books& b) {
            seedBooks(b);
            // The ledger line's amount "abc" is not a number, so the page cannot load the invoice
            // for editing.
            b.conn().execute(QStringLiteral(
                "INSERT INTO sales (invoice_no, customer, date, taxable_amount, gst_amount, "
                "total_amount, items, payment_mode) VALUES ('INV-009', 'Ramesh', '2026-12-01', "
                "100, 18, 118, 'Ledger: Freight @₹abc (GST 18.0%)', 'Credit')"));
            b.load_sales();
        });
    }
};

TEST_F(SalesCannotEditTest, AnInvoiceThatCannotBeEditedLeavesTheOperatorWhereTheyWere) {
    // The Receipts page is shown first, so the test can check that the operator is still on it
    // after the refusal.
    area->switch_page(shell::ReceiptsPage);
    settle(400);
    area->open_stored_voucher(zubo::VoucherKind::Sales, QStringLiteral("INV-009"));
    settle(400);
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Cannot Edit"));
    // The single Cannot Edit box is shown and the content stack is still on Receipts.
    EXPECT_EQ(area->content_stack->currentIndex(), shell::ReceiptsPage);
    EXPECT_TRUE(area->_page_history.endsWith(0));  // no switch was recorded
}

class SalesRoadTest : public zubo::testing::BooksTest {};

TEST_F(SalesRoadTest, SignInEnterATwoLineInvoiceWithTheKeyboardAndFindItInTheBooks) {
    // Virtual time drives the timers, so the fades and delays below pass when settle advances the
    // clock instead of in real time.
    zubo::VirtualTiming timing;
    zubo::ScopedTiming scopedTiming{&timing};
    testing_support::RecordingPrompts prompts;
    testing_support::FakeHttpClient http;
    // The drop-down key behaviour is installed here because this test uses no voucher-page
    // fixture.
    ui::install_global_tally_dropdown_behavior();
    auto settle = [&](int ms) {
        timing.advance(ms);
        QApplication::processEvents();
    };

    MainWindow window;
    window.resize(1400, 950);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Keys go to the window's handle, so the application routes them to whichever widget has
        // focus, as a keyboard would.
        QTest::keyClick(window.windowHandle(), k, mods);
        settle(400);
    };
    auto type = [&](const QString& text) {
        for (const QChar c : text) QTest::keyClick(window.windowHandle(), c.toLatin1());
        settle(100);
    };

    // One sign-in reply is queued for the fake HTTP client, so the sign-in call gets a success.
    http.replies.push_back(testing_support::FakeHttpClient::reply(
        200,
        R"({"status":"success","email":"op@firm.in","firm_name":"Shree Traders","gstin":"08AAAAA0000A1Z5"})"));
    window.login_page->email_field->setFocus();
    type(QStringLiteral("op@firm.in"));
    window.login_page->password_field->setFocus();
    type(QStringLiteral("secret"));
    key(Qt::Key_Return);
    // If Enter neither opened the work area nor started the call, the login action is clicked
    // directly.
    if (!window.dashboard_page && !window.login_page->callPending()) {
        window.login_page->login_action->click();
    }
    // The sign-in call runs off the UI thread; the work area opens when its reply is back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.dashboard_page != nullptr; }, 30000));
    settle(400);
    DashboardWidget* area = window.dashboard_page;
    ASSERT_NE(area, nullptr);
    // The books are seeded after sign-in and the area refreshed, so the page's lists show the
    // seeded ledgers and items.
    seedBooks(area->books());
    area->global_refresh();

    // Alt+S opens the Sales page with focus on the invoice number.
    key(Qt::Key_S, Qt::AltModifier);
    settle(400);
    sales::SalesVoucherWidget* page = area->sales_page;
    ASSERT_EQ(area->content_stack->currentWidget(), page);
    ASSERT_EQ(QApplication::focusWidget(), widget<QLineEdit>(page, QStringLiteral("invoice_no")));

    key(Qt::Key_Return);  // to the customer
    type(QStringLiteral("rame"));
    key(Qt::Key_Return);  // Ramesh; on to the entry row
    type(QStringLiteral("pen"));
    key(Qt::Key_Return);
    type(QStringLiteral("10"));
    key(Qt::Key_Return);
    // Ten pens at the filled-in 10.00 make 100.00.
    key(Qt::Key_Return);  // the rate is the purchase price, 10.00
    type(QStringLiteral("note"));
    key(Qt::Key_Return);
    type(QStringLiteral("2"));
    key(Qt::Key_Return);
    // The filled-in 45.00 is accepted for the notebook line.
    key(Qt::Key_Return);
    key(Qt::Key_Return);  // End of List
    type(QStringLiteral("two lines"));
    key(Qt::Key_Return);  // Accept? Yes

    // Only the success box is shown, with nothing in front of it.
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Sales Invoice INV-001 saved and stock updated!"));
    zubo::Statement q = area->books().conn().prepare(QStringLiteral(
        "SELECT invoice_no, customer, taxable_amount, gst_amount, total_amount, items, narration, "
        "payment_mode FROM sales"));
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.text(0), QStringLiteral("INV-001"));
    EXPECT_EQ(q.text(1), QStringLiteral("Ramesh"));
    // 100 plus 90 is 190 taxable, and 18% of that is 34.20 GST, so the total is 224.20. Round off
    // stores it as 224.
    EXPECT_EQ(q.real(2), 190.0);
    EXPECT_EQ(zubo::fixed(q.real(3)), QStringLiteral("34.20"));
    EXPECT_EQ(q.real(4), 224.0);
    EXPECT_EQ(q.text(5),
              QStringLiteral("Pen x10.00 @₹10.00 (GST 18.0%)\nNotebook x2.00 @₹45.00 (GST 18.0%)"));
    EXPECT_EQ(q.text(6), QStringLiteral("two lines"));
    EXPECT_EQ(q.text(7), QStringLiteral("Credit"));
    EXPECT_FALSE(q.step());
    zubo::Statement stock = area->books().conn().prepare(
        QStringLiteral("SELECT name, opening_qty FROM inventory ORDER BY id"));
    QStringList quantities;
    while (stock.step()) quantities << stock.text(0) + QLatin1Char('=') + stock.text(1);
    // Pens go from 50 to 40 and notebooks from 20 to 18. The Phone, which was not sold, stays at
    // 2.00.
    EXPECT_EQ(quantities, (QStringList{"Pen=40.00", "Notebook=18.00", "Phone=2.00"}));
    zubo::Statement party = area->books().conn().prepare(
        QStringLiteral("SELECT closing_amount, closing_type FROM ledgers WHERE name = 'Ramesh'"));
    ASSERT_TRUE(party.step());
    // The customer's 1500 DR plus the 224 invoice gives 1724 DR.
    EXPECT_EQ(party.real(0), 1724.0);
    EXPECT_EQ(party.text(1), QStringLiteral("DR"));
}

}  // namespace
