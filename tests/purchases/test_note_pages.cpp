// The debit- and credit-note pages on a live work area, driven by real keys with virtual time and
// recorded boxes: the entry row and its silent refusals, editing a line, the mode choices, the
// save and its boxes, a reopened note keeping its party, and the keyboard road from the hover
// menu to the books for both kinds.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>
#include <ostream>

#include "common/numbers.h"
#include "common/timing.h"
#include "purchases/note_page.h"
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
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
#include "ui/tally_dropdown.h"

namespace {

using testing_support::makeItem;
using testing_support::makeLedger;
using testing_support::priced;
using testing_support::widget;

using zubo::NoteKind;
using zubo::textOf;

// The purchase road's books before its bill: every ledger at zero, Steel Rod at 10.
void seedBooks(zubo::Books& b) {
    b.ledgers.push_back(makeLedger("Sharma Traders", "Sundry Creditors"));
    b.ledgers.push_back(makeLedger("Gupta Stores", "Sundry Debtors"));
    b.save_ledgers_to_file();
    b.inventory_items.push_back(priced(makeItem("Steel Rod", "10.00", "18%"), "450", "7214"));
    b.inventory_items.push_back(priced(makeItem("Copper Wire", "4.00", "12%"), "450", "7214"));
    b.save_inventory_to_file();
}

// The differences the tests see between the two kinds.
struct KindCase {
    NoteKind kind;
    const char* name;
    int page;
    const char* menuEntry;
    const char* prefix;
    const char* party;
    const char* search;
    const char* table;
    const char* partyColumn;
};
const KindCase kDebit{NoteKind::Debit,  "Debit", shell::DebitNotePage, "Debit Note", "DN-",
                      "Sharma Traders", "Shar",  "debit_notes",        "supplier"};
const KindCase kCredit{NoteKind::Credit, "Credit", shell::CreditNotePage, "Credit Note", "CN-",
                       "Gupta Stores",   "Gupt",   "credit_notes",        "customer"};

class NotePagesTest : public testing_support::VoucherPageTest,
                      public ::testing::WithParamInterface<KindCase> {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        openWorkArea(seedBooks);
        if (HasFatalFailure()) return;
        page = GetParam().kind == NoteKind::Debit ? area->debit_note_page : area->credit_note_page;
        ASSERT_TRUE(page);
        openPage();
    }

    // The page's widgets, found by the kind's object names ("debit_note_no", ...).
    template <class T>
    T* named(const char* tail) const {
        return widget<T>(page, page->stem() + QLatin1Char('_') + QLatin1String(tail));
    }
    QDateEdit* note_date() const { return named<QDateEdit>("date"); }
    QLineEdit* note_no() const { return named<QLineEdit>("no"); }
    QDateEdit* original_invoice_date() const { return named<QDateEdit>("original_invoice_date"); }
    QLineEdit* original_invoice_no() const { return named<QLineEdit>("original_invoice_no"); }
    QRadioButton* credit_radio() const { return named<QRadioButton>("credit_radio"); }
    QRadioButton* cash_radio() const { return named<QRadioButton>("cash_radio"); }
    QRadioButton* bank_radio() const { return named<QRadioButton>("bank_radio"); }
    QTreeWidget* item_list() const { return named<QTreeWidget>("item_list"); }
    QComboBox* inline_item_combo() const { return named<QComboBox>("inline_item_combo"); }
    QLineEdit* inline_quantity() const { return named<QLineEdit>("inline_quantity"); }
    QLineEdit* inline_rate() const { return named<QLineEdit>("inline_rate"); }
    QCheckBox* round_off_checkbox() const { return named<QCheckBox>("round_off_checkbox"); }
    QLabel* taxable_label() const { return named<QLabel>("taxable_label"); }
    QLabel* gst_label() const { return named<QLabel>("gst_label"); }
    QLabel* round_off_label() const { return named<QLabel>("round_off_label"); }
    QLabel* net_label() const { return named<QLabel>("net_label"); }
    QLineEdit* narration() const { return named<QLineEdit>("narration"); }
    QTreeView* note_list() const { return named<QTreeView>("list"); }
    QComboBox* party_combo() const {
        return widget<QComboBox>(page, GetParam().kind == NoteKind::Debit
                                           ? QStringLiteral("debit_note_supplier_combo")
                                           : QStringLiteral("credit_note_customer_combo"));
    }
    QPushButton* save_button() const {
        return widget<QPushButton>(
            page, QStringLiteral("save_") + page->stem() + QStringLiteral("_button"));
    }

    // The page from its hover-menu entry, as the operator reaches it.
    void openPage() {
        QMenu* menu = GetParam().kind == NoteKind::Debit ? area->shell().purchase_hover_menu
                                                         : area->shell().sales_hover_menu;
        QAction* entry = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QString::fromLatin1(GetParam().menuEntry)) entry = a;
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        settle(400);
        ASSERT_EQ(area->content_stack->currentIndex(), GetParam().page);
        ASSERT_EQ(area->content_stack->currentWidget(), page.data());
    }
    QString prefixed(const char* tail) const {
        return QString::fromLatin1(GetParam().prefix) + QString::fromLatin1(tail);
    }
    void enterItemRow() {
        ui::focus_combo_for_search(inline_item_combo());
        settle(100);
    }
    // One line through the entry row, by keys.
    void enterLine(const QString& search, const QString& qty, const QString& rate) {
        type(search);
        key(Qt::Key_Return);
        ASSERT_EQ(focused(), inline_quantity()) << search.toStdString();
        type(qty);
        key(Qt::Key_Return);
        ASSERT_EQ(focused(), inline_rate());
        type(rate);
        key(Qt::Key_Return);
    }
    void chooseParty() {
        ui::focus_combo_for_search(party_combo());
        settle(100);
        type(QString::fromLatin1(GetParam().search));
        key(Qt::Key_Return);
    }
    void addLine(int item, double qty, double rate) {
        page->note_items.push_back(*zubo::make_note_line(*area->books().inventory_items[item],
                                                         zubo::fixed(qty), zubo::fixed(rate)));
        page->refresh_items_list();
    }
    QStringList row(int i) const {
        QStringList cells;
        QTreeWidgetItem* item = item_list()->topLevelItem(i);
        for (int c = 0; c < 4; ++c) cells << item->text(c);
        return cells;
    }
    QStringList totals() const {
        return {taxable_label()->text(), gst_label()->text(), round_off_label()->text(),
                net_label()->text()};
    }
    QString balance(const QString& name) {
        return zubo::format_ledger_balance(area->books().find_ledger_by_name(name));
    }
    QString stock(const char* name) {
        zubo::Statement q = area->books().conn().prepare(
            QStringLiteral("SELECT opening_qty FROM inventory WHERE name = ?"));
        q.bindText(1, QString::fromLatin1(name));
        return q.step() ? q.text(0) : QString();
    }
    QStringList storedNotes() {
        zubo::Statement q = area->books().conn().prepare(
            QStringLiteral("SELECT note_no, %1, mode, net_amount, items FROM %2 ORDER BY id")
                .arg(QString::fromLatin1(GetParam().partyColumn),
                     QString::fromLatin1(GetParam().table)));
        QStringList rows;
        while (q.step())
            rows << q.text(0) + QLatin1Char('|') + q.text(1) + QLatin1Char('|') + q.text(2) +
                        QLatin1Char('|') + zubo::fixed(q.real(3)) + QLatin1Char('|') + q.text(4);
        return rows;
    }
    QStringList ledgerBalances() {
        QStringList out;
        for (const auto& l : area->books().ledgers)
            out << textOf(l->name) + QLatin1Char('=') + zubo::format_ledger_balance(l);
        return out;
    }

    QPointer<purchases::NotePage> page;
};

INSTANTIATE_TEST_SUITE_P(Kinds, NotePagesTest, ::testing::Values(kDebit, kCredit),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(NotePagesTest, TheKindsPagesCarryTheirOwnNamesTextsAndPartyLists) {
    const bool debit = GetParam().kind == NoteKind::Debit;
    const QString stem = debit ? QStringLiteral("debit_note") : QStringLiteral("credit_note");
    EXPECT_TRUE(widget<QLineEdit>(page, stem + QStringLiteral("_no")));
    EXPECT_TRUE(widget<QComboBox>(page, debit ? QStringLiteral("debit_note_supplier_combo")
                                              : QStringLiteral("credit_note_customer_combo")));
    EXPECT_EQ(focused(), note_no());
    EXPECT_EQ(note_no()->text(), prefixed("001"));
    EXPECT_FALSE(note_no()->isReadOnly());
    EXPECT_EQ(party_combo()->currentText(), QString());
    EXPECT_EQ(party_combo()->lineEdit()->placeholderText(),
              debit ? QStringLiteral("Search supplier ledger")
                    : QStringLiteral("Search customer ledger"));
    bool captionFound = false;
    const QString caption = debit ? QStringLiteral("Select Supplier (Sundry Creditors)")
                                  : QStringLiteral("Select Customer (Sundry Debtors)");
    for (QLabel* l : page->findChildren<QLabel*>()) captionFound |= l->text() == caption;
    EXPECT_TRUE(captionFound);
    // The debit note's parties are the suppliers and the customers; the credit note's customers.
    QStringList parties;
    for (int i = 0; i < party_combo()->count(); ++i) parties << party_combo()->itemText(i);
    if (debit)
        EXPECT_EQ(parties,
                  (QStringList{"Sharma Traders (Bal: 0.00 DR)", "Gupta Stores (Bal: 0.00 DR)"}));
    else
        EXPECT_EQ(parties, QStringList{"Gupta Stores (Bal: 0.00 DR)"});
    EXPECT_EQ(totals(), (QStringList{"Taxable Amount: Rs. 0.00", "GST Amount: Rs. 0.00",
                                     "Round Off: +₹0.00", "Net Total: Rs. 0.00"}));
    EXPECT_EQ(item_list()->topLevelItemCount(), 1);  // the entry row only
    EXPECT_EQ(inline_item_combo()->currentText(), QString());
    EXPECT_FALSE(note_list()->isVisible());
    EXPECT_TRUE(credit_radio()->isChecked());
    EXPECT_FALSE(save_button()->focusPolicy() & Qt::TabFocus);

    // Alt+C is the page's own hook: nothing is created from inside a note unless it is wired.
    int altC = 0;
    page->quick_create = [&] { ++altC; };
    party_combo()->setFocus();
    settle();
    key(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(altC, 1);
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_P(NotePagesTest, TheEntryRowEndsOnEndOfListAndRefusesIncompleteLinesSilently) {
    // Nothing typed, or "end of list" typed in any case: straight to the narration.
    for (const char* typed : {"", "END of list"}) {
        enterItemRow();
        type(QString::fromLatin1(typed));
        key(Qt::Key_Return);
        EXPECT_EQ(focused(), narration()) << typed;
        page->refresh_items_list();
    }
    struct Refused {
        const char* what;
        const char* item;  // set as the field's text, naming an item or not
        const char* qty;
        const char* rate;
    };
    const Refused rows[] = {
        {"an item text naming no stock item", "Brass Nut", "2", "10"},
        {"an empty quantity", "Steel Rod", "", "10"},
        {"a quantity that does not read", "Steel Rod", "2x", "10"},
        {"a quantity below zero", "Steel Rod", "-1", "10"},
        {"a rate that is not finite", "Steel Rod", "2", "inf"},
    };
    for (const Refused& r : rows) {
        page->refresh_items_list();
        inline_item_combo()->setEditText(QString::fromLatin1(r.item));
        inline_quantity()->setText(QString::fromLatin1(r.qty));
        inline_rate()->setText(QString::fromLatin1(r.rate));
        inline_rate()->setFocus();
        settle();
        key(Qt::Key_Return);
        EXPECT_TRUE(page->note_items.empty()) << r.what;
        EXPECT_EQ(inline_item_combo()->currentText(), QString::fromLatin1(r.item)) << r.what;
        EXPECT_EQ(inline_quantity()->text(), QString::fromLatin1(r.qty)) << r.what;
        EXPECT_EQ(inline_rate()->text(), QString::fromLatin1(r.rate)) << r.what;
    }
    EXPECT_TRUE(prompts.boxes.empty());

    // A figure past the books' bound reads as a number, so it is told by the bound it passes.
    struct PastBound {
        const char* qty;
        const char* rate;
        const char* said;
    };
    const PastBound pastBound[] = {
        {"1e20", "10", "Invalid Input / Quantity must be at most 1,000,000,000,000.00."},
        {"2", "5000000000000", "Invalid Input / Rate must be at most 1,000,000,000,000.00."},
        {"1000000", "10000000", "Invalid Input / Amount must be at most 1,000,000,000,000.00."},
    };
    for (const PastBound& r : pastBound) {
        prompts.boxes.clear();
        page->refresh_items_list();
        inline_item_combo()->setEditText(QStringLiteral("Steel Rod"));
        inline_quantity()->setText(QString::fromLatin1(r.qty));
        inline_rate()->setText(QString::fromLatin1(r.rate));
        inline_rate()->setFocus();
        settle();
        key(Qt::Key_Return);
        EXPECT_TRUE(page->note_items.empty()) << r.qty;
        EXPECT_EQ(boxes(), QStringList{QString::fromUtf8(r.said)}) << r.qty;
        EXPECT_EQ(inline_quantity()->text(), QString::fromLatin1(r.qty)) << r.qty;
    }
}

TEST_P(NotePagesTest, TheEntryRowKeepsItsDropDownAcrossRedrawsAndRefillsItWhenTheStockMoves) {
    const QPointer<QComboBox> combo = inline_item_combo();
    ASSERT_TRUE(combo);
    const int entries = combo->count();
    chooseParty();
    enterItemRow();
    enterLine(QStringLiteral("steel"), QStringLiteral("2"), QStringLiteral("100"));
    ASSERT_EQ(page->note_items.size(), 1u);

    // The line goes in above the same entry row, which starts again empty.
    ASSERT_EQ(inline_item_combo(), combo.data());
    ASSERT_EQ(item_list()->topLevelItemCount(), 2);
    EXPECT_EQ(item_list()->itemWidget(item_list()->topLevelItem(1), 0), combo.data());
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(inline_quantity()->text(), QString());
    EXPECT_EQ(inline_rate()->text(), QString());
    EXPECT_EQ(focused(), combo.data());

    // A search left half-way is dropped by the next redraw (a line deleted), its list closed.
    type(QStringLiteral("zzz"));
    auto* remove =
        qobject_cast<QPushButton*>(item_list()->itemWidget(item_list()->topLevelItem(0), 4));
    ASSERT_TRUE(remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    settle();
    EXPECT_TRUE(page->note_items.empty());
    ASSERT_EQ(inline_item_combo(), combo.data());
    EXPECT_EQ(combo->count(), entries);
    EXPECT_EQ(combo->currentText(), QString());
    EXPECT_FALSE(ui::tally_dropdown_list_open(combo));

    // The next line goes in by keys as before; after the save the same drop-down lists the
    // stock the note moved.
    enterItemRow();
    enterLine(QStringLiteral("steel"), QStringLiteral("2"), QStringLiteral("100"));
    ASSERT_EQ(page->note_items.size(), 1u);
    const auto label = [this] {
        return area->books().inventory_item_display_label(
            ui::_find_inventory_item_by_name(area->books(), QStringLiteral("Steel Rod")));
    };
    const QString before = label();
    page->save(false, false);
    settle();
    ASSERT_EQ(storedNotes().size(), 1);
    ASSERT_EQ(inline_item_combo(), combo.data());
    EXPECT_NE(label(), before);
    EXPECT_GE(combo->findText(label()), 0);
    EXPECT_LT(combo->findText(before), 0);
    EXPECT_EQ(combo->currentIndex(), -1);
}

TEST_P(NotePagesTest, LinesFollowOneAnotherFromTheKeyboardAndTheTotalsFollowEveryChange) {
    enterItemRow();
    enterLine(QStringLiteral("steel"), QStringLiteral("2"), QStringLiteral("100"));
    ASSERT_EQ(page->note_items.size(), 1u);
    // The new entry row waits with its list open for the next item.
    EXPECT_EQ(focused(), inline_item_combo());
    EXPECT_TRUE(ui::_combo_list_visible(inline_item_combo()));
    EXPECT_EQ(inline_quantity()->text(), QString());
    enterLine(QStringLiteral("copper"), QStringLiteral("1.005"), QStringLiteral("50"));
    ASSERT_EQ(page->note_items.size(), 2u);
    // Two decimals from the start, as the stored text will hold them.
    EXPECT_EQ(page->note_items[1].qty, 1.0);
    EXPECT_TRUE(row(0)[0].startsWith(QStringLiteral("Steel Rod")));
    EXPECT_EQ(row(0).mid(1), (QStringList{"2.00", "Rs. 100.00", "Rs. 200.00"}));
    EXPECT_EQ(row(1).mid(1), (QStringList{"1.00", "Rs. 50.00", "Rs. 50.00"}));
    // 250 taxable, 36 + 6 GST: 292.00 exactly.
    EXPECT_EQ(totals(), (QStringList{"Taxable Amount: Rs. 250.00", "GST Amount: Rs. 42.00",
                                     "Round Off: +₹0.00", "Net Total: Rs. 292.00"}));
    page->note_items[1] = *zubo::make_note_line(*area->books().inventory_items[1], "1", "50.5");
    page->refresh_items_list();
    EXPECT_EQ(totals(), (QStringList{"Taxable Amount: Rs. 250.50", "GST Amount: Rs. 42.06",
                                     "Round Off: +₹0.44", "Net Total: Rs. 293.00"}));
    round_off_checkbox()->click();
    settle();
    EXPECT_EQ(totals().mid(2), (QStringList{"Round Off: +₹0.00", "Net Total: Rs. 292.56"}));

    // Its "Del" button takes a line; double-clicking the Action cell opens nothing.
    page->edit_item(0, 4);
    settle();
    EXPECT_EQ(item_list()->findChild<QComboBox*>(page->stem() + "_edit_item_combo"), nullptr);
    auto* remove =
        qobject_cast<QPushButton*>(item_list()->itemWidget(item_list()->topLevelItem(0), 4));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), QStringLiteral("Del"));
    remove->click();
    settle();
    ASSERT_EQ(page->note_items.size(), 1u);
    EXPECT_EQ(page->note_items[0].name, QStringLiteral("Copper Wire"));
    EXPECT_EQ(totals()[0], QStringLiteral("Taxable Amount: Rs. 50.50"));
}

TEST_P(NotePagesTest, AnEditedLineCommitsRefusesOrGoesOnlyOnEndOfList) {
    addLine(0, 3, 100);
    // From the Qty column the quantity is focused, in its shortest form.
    page->edit_item(0, 1);
    settle();
    auto* qty = qobject_cast<QLineEdit*>(focused());
    ASSERT_NE(qty, nullptr);
    EXPECT_EQ(qty->text(), QStringLiteral("3.0"));
    type(QStringLiteral("abc"));
    key(Qt::Key_Return);
    auto* rate = qobject_cast<QLineEdit*>(focused());
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->text(), QStringLiteral("100.0"));
    key(Qt::Key_Return);
    EXPECT_EQ(boxes(), QStringList{"Invalid Input / Quantity and Rate must be valid numbers."});
    EXPECT_EQ(page->note_items[0].qty, 3.0);
    qty->setText(QStringLiteral("-2"));
    rate->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes().last(),
              QStringLiteral("Invalid Input / Quantity and Rate must be valid numbers."));

    // An item text that names nothing.
    auto* combo = item_list()->findChild<QComboBox*>(page->stem() + "_edit_item_combo");
    ASSERT_NE(combo, nullptr);
    combo->setEditText(QStringLiteral("Brass Nut"));
    qty->setText(QStringLiteral("5"));
    rate->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(boxes().last(), QStringLiteral("Invalid Item / Please select a valid item."));

    // A good edit: the other item, rounded to two decimals; the table takes the focus.
    combo->setCurrentIndex(combo->findText(
        area->books().inventory_item_display_label(area->books().inventory_items[1])));
    rate->setText(QStringLiteral("12.345"));
    rate->setFocus();
    key(Qt::Key_Return);
    ASSERT_EQ(page->note_items.size(), 1u);
    EXPECT_EQ(page->note_items[0].name, QStringLiteral("Copper Wire"));
    EXPECT_EQ(page->note_items[0].qty, 5.0);
    EXPECT_EQ(page->note_items[0].rate, 12.35);
    EXPECT_EQ(page->note_items[0].gst_rate, 12.0);
    EXPECT_EQ(focused(), item_list());

    // Enter on the table opens the current line at its item. An emptied item text moves on to
    // the quantity and keeps the line; End of List removes it.
    item_list()->setCurrentItem(item_list()->topLevelItem(0));
    key(Qt::Key_Return);
    combo = qobject_cast<QComboBox*>(focused());
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(-1);
    combo->clearEditText();
    key(Qt::Key_Return);
    EXPECT_NE(qobject_cast<QLineEdit*>(focused()), nullptr);
    EXPECT_EQ(page->note_items.size(), 1u);
    combo->setFocus();
    combo->setCurrentIndex(0);  // "End of List"
    key(Qt::Key_Return);
    EXPECT_TRUE(page->note_items.empty());
    EXPECT_EQ(focused(), item_list());
    EXPECT_EQ(totals().last(), QStringLiteral("Net Total: Rs. 0.00"));
}

TEST_P(NotePagesTest, EnterWalksTheModesWithoutChangingThemAndTheModeDecidesWhatTheSaveNeeds) {
    cash_radio()->setChecked(true);
    original_invoice_no()->setFocus();
    settle();
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), credit_radio());
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), cash_radio());
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), bank_radio());
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), inline_item_combo());
    EXPECT_TRUE(cash_radio()->isChecked());
    // Backspace on the empty entry row goes back to the modes.
    ui::_hide_popup_search_box(inline_item_combo());
    settle();
    key(Qt::Key_Backspace);
    EXPECT_EQ(focused(), bank_radio());

    // No lines: the details check, before the accept dialog, says what is missing as the sale's
    // does.
    party_combo()->setEditText(QStringLiteral("Walk-in"));
    page->save();
    EXPECT_EQ(boxes(), QStringList{"Error / Please add at least one item."});
    EXPECT_EQ(prompts.acceptAsked, 0);

    // Credit with a party that names no ledger: refused after the acceptance.
    prompts.boxes.clear();
    addLine(0, 1, 100);
    credit_radio()->setChecked(true);
    page->save();
    EXPECT_EQ(prompts.acceptAsked, 1);
    EXPECT_EQ(boxes(), QStringList{GetParam().kind == NoteKind::Debit
                                       ? "Error / Please select a valid supplier."
                                       : "Error / Please select a valid customer."});
    // Bank without a bank ledger.
    prompts.boxes.clear();
    bank_radio()->setChecked(true);
    page->save();
    EXPECT_EQ(boxes(),
              QStringList{"Missing Ledger / Please create a 'Bank Accounts' ledger first."});
    EXPECT_TRUE(storedNotes().isEmpty());

    // Cash: the typed text is the party, the cash ledger takes the net.
    prompts.boxes.clear();
    cash_radio()->setChecked(true);
    page->save();
    EXPECT_EQ(storedNotes(), QStringList{prefixed("001") + "|Walk-in|Cash|118.00|Steel Rod x1.00 "
                                                           "@₹100.00 (GST 18.0%)"});
    EXPECT_EQ(balance(QStringLiteral("CASH")), GetParam().kind == NoteKind::Debit
                                                   ? QStringLiteral("118.00 DR")
                                                   : QStringLiteral("118.00 CR"));
    // The form is reset for the next note: mode back to Credit, the next number.
    EXPECT_TRUE(credit_radio()->isChecked());
    EXPECT_EQ(note_no()->text(), prefixed("002"));
}

TEST_P(NotePagesTest, EnterOnTheNarrationAsksFirstThenSavesAndShowsSuccess) {
    chooseParty();
    EXPECT_EQ(focused(), original_invoice_date());
    addLine(0, 2, 250);
    narration()->setFocus();
    type(QStringLiteral("Damaged"));

    prompts.acceptAnswers = {false};
    key(Qt::Key_Return);
    EXPECT_EQ(prompts.acceptAsked, 1);
    EXPECT_TRUE(storedNotes().isEmpty());
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_EQ(page->note_items.size(), 1u);
    EXPECT_EQ(narration()->text(), QStringLiteral("Damaged"));

    key(Qt::Key_Return);                // Yes
    EXPECT_EQ(prompts.acceptAsked, 2);  // asked once per save, not again by the save itself
    const QString kindWord = GetParam().kind == NoteKind::Debit ? "Debit" : "Credit";
    EXPECT_EQ(boxes(), QStringList{"Success / " + kindWord + " Note saved successfully!"});
    EXPECT_EQ(storedNotes(), QStringList{prefixed("001") + QLatin1Char('|') + GetParam().party +
                                         "|Credit|590.00|Steel Rod x2.00 @₹250.00 (GST 18.0%)"});
    // Cleared: no lines, no party, the next number; the stored note is in the page's list.
    EXPECT_TRUE(page->note_items.empty());
    EXPECT_EQ(party_combo()->currentText(), QString());
    EXPECT_EQ(narration()->text(), QString());
    EXPECT_EQ(note_no()->text(), prefixed("002"));
    note_list()->show();  // its rows are built when it shows
    ASSERT_EQ(testing_support::rowCount(note_list()), 1);
    EXPECT_EQ(testing_support::cellText(note_list(), 0, 2), QStringLiteral("590.00"));
}

TEST_P(NotePagesTest, APartyTypedChosenOrReopenedSurvivesEveryRefill) {
    // Typed, not chosen: a global refresh keeps the text as it is.
    party_combo()->setFocus();
    party_combo()->setEditText(QStringLiteral("Shar"));
    area->global_refresh();
    settle();
    EXPECT_EQ(party_combo()->currentText(), QStringLiteral("Shar"));

    // Chosen, then the balance moves: the same ledger under its new balance.
    party_combo()->setEditText(QString());
    chooseParty();
    EXPECT_TRUE(party_combo()->currentText().startsWith(QString::fromLatin1(GetParam().party)));
    area->books().find_ledger_by_name(QString::fromLatin1(GetParam().party))->closing_amount = 25.0;
    area->books().save_ledgers_to_file();
    area->global_refresh();
    settle();
    EXPECT_EQ(party_combo()->currentText(),
              QString::fromLatin1(GetParam().party) + QStringLiteral(" (Bal: 25.00 DR)"));
    area->books().find_ledger_by_name(QString::fromLatin1(GetParam().party))->closing_amount = 0.0;
    area->books().save_ledgers_to_file();
    area->global_refresh();

    // Saved, left, reopened from elsewhere: every field back, the party kept through the
    // switch's refill and through a global refresh.
    note_date()->setDate(QDate(2026, 5, 3));
    original_invoice_no()->setText(QStringLiteral("B/77"));
    original_invoice_date()->setDate(QDate(2026, 4, 30));
    addLine(0, 1, 500);
    narration()->setText(QStringLiteral("Return"));
    page->save();
    ASSERT_EQ(storedNotes().size(), 1);
    const QStringList after = ledgerBalances();
    const QString stockAfter = stock("Steel Rod");

    area->switch_page(shell::HomePage);
    settle(400);
    const auto reopen = [&](const QString& number) {
        if (GetParam().kind == NoteKind::Debit)
            area->load_debit_note_for_edit(number);
        else
            area->load_credit_note_for_edit(number);
    };
    prompts.boxes.clear();
    reopen(prefixed("404"));
    EXPECT_EQ(boxes(), QStringList{"Not Found / " + QString::fromLatin1(GetParam().menuEntry) +
                                   " " + prefixed("404") + " not found."});
    settle(400);
    EXPECT_EQ(area->content_stack->currentIndex(), shell::HomePage);

    prompts.boxes.clear();
    reopen(prefixed("001"));
    settle(400);
    EXPECT_EQ(area->content_stack->currentWidget(), page.data());
    EXPECT_EQ(note_no()->text(), prefixed("001"));
    EXPECT_EQ(note_date()->date(), QDate(2026, 5, 3));
    EXPECT_EQ(party_combo()->currentText(), QString::fromLatin1(GetParam().party));
    EXPECT_EQ(original_invoice_no()->text(), QStringLiteral("B/77"));
    EXPECT_EQ(original_invoice_date()->date(), QDate(2026, 4, 30));
    EXPECT_EQ(narration()->text(), QStringLiteral("Return"));
    EXPECT_TRUE(credit_radio()->isChecked());
    ASSERT_EQ(page->note_items.size(), 1u);
    EXPECT_EQ(page->note_items[0].qty, 1.0);
    EXPECT_EQ(totals().last(), QStringLiteral("Net Total: Rs. 590.00"));
    area->global_refresh();
    settle();
    EXPECT_EQ(party_combo()->currentText(), QString::fromLatin1(GetParam().party));

    // Saved again unchanged under its number: the books are as they were after the first save.
    page->save();
    EXPECT_EQ(storedNotes().size(), 1);
    EXPECT_EQ(ledgerBalances(), after);
    EXPECT_EQ(stock("Steel Rod"), stockAfter);

    // Leaving drops a half-entered note: back to an empty form with the next number.
    addLine(1, 1, 10);
    party_combo()->setEditText(QStringLiteral("Half"));
    area->switch_page(shell::HomePage);
    settle(400);
    EXPECT_TRUE(page->note_items.empty());
    EXPECT_EQ(party_combo()->currentText(), QString());
    EXPECT_EQ(note_no()->text(), prefixed("002"));
}

// A whole note by keys only, as an operator enters one: the page from its hover menu, the note
// typed through, SAVE & PRINT by its mnemonic, and the books checked in the database.
TEST_P(NotePagesTest, TheKeyboardRoadStoresTheNoteAndItsPostings) {
    const bool debit = GetParam().kind == NoteKind::Debit;
    std::vector<QString> printed;
    page->generate_pdf = [&](NoteKind kind, const zubo::SavedNote& saved) {
        EXPECT_EQ(kind, GetParam().kind);
        printed.push_back(debit ? textOf(saved.debit->note_no) : textOf(saved.credit->note_no));
    };
    ASSERT_EQ(focused(), note_no());
    EXPECT_EQ(note_no()->text(), prefixed("001"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), party_combo());
    type(QString::fromLatin1(GetParam().search));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), original_invoice_date());
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), original_invoice_no());
    type(QStringLiteral("B/101"));
    key(Qt::Key_Return);
    for (int i = 0; i < 3; ++i) key(Qt::Key_Return);  // over Credit, Cash and Bank
    EXPECT_TRUE(credit_radio()->isChecked());
    EXPECT_EQ(focused(), inline_item_combo());
    type(QStringLiteral("Steel"));
    key(Qt::Key_Return);
    type(QStringLiteral("1"));
    key(Qt::Key_Return);
    type(QStringLiteral("500"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);  // the empty row: End of List
    EXPECT_EQ(focused(), narration());
    type(QStringLiteral("Return"));
    key(Qt::Key_T, Qt::AltModifier);  // SAVE & PRINT's mnemonic
    // A mnemonic presses its button with Qt's own short animation, in real time.
    QTest::qWait(200);
    settle();

    EXPECT_EQ(area->content_stack->currentWidget(), page.data());
    EXPECT_EQ(prompts.acceptAsked, 1);
    EXPECT_EQ(printed, std::vector<QString>{prefixed("001")});
    EXPECT_EQ(boxes(), QStringList{"Success / " + QString::fromLatin1(GetParam().menuEntry) +
                                   " saved successfully!"});

    zubo::Statement q = area->books().conn().prepare(
        QStringLiteral("SELECT note_no, %1, mode, date, taxable_amount, gst_amount, round_off, "
                       "net_amount, items, narration, original_invoice_no, original_invoice_date "
                       "FROM %2")
            .arg(QString::fromLatin1(GetParam().partyColumn),
                 QString::fromLatin1(GetParam().table)));
    ASSERT_TRUE(q.step());
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(q.text(0), prefixed("001"));
    EXPECT_EQ(q.text(1), QString::fromLatin1(GetParam().party));
    EXPECT_EQ(q.text(2), QStringLiteral("Credit"));
    EXPECT_EQ(q.text(3), today);
    EXPECT_EQ(q.real(4), 500.0);
    EXPECT_EQ(q.real(5), 90.0);
    EXPECT_EQ(q.real(6), 0.0);
    EXPECT_EQ(q.real(7), 590.0);
    EXPECT_EQ(q.text(8), QStringLiteral("Steel Rod x1.00 @₹500.00 (GST 18.0%)"));
    EXPECT_EQ(q.text(9), QStringLiteral("Return"));
    EXPECT_EQ(q.text(10), QStringLiteral("B/101"));
    EXPECT_EQ(q.text(11), today);
    EXPECT_FALSE(q.step());

    QStringList stored;
    zubo::Statement l = area->books().conn().prepare(QStringLiteral(
        "SELECT name, closing_amount, closing_type FROM ledgers WHERE closing_amount <> 0"));
    while (l.step())
        stored << l.text(0) + QLatin1Char(' ') + zubo::fixed(l.real(1)) + QLatin1Char(' ') +
                      l.text(2);
    stored.sort();
    if (debit) {
        EXPECT_EQ(stored, (QStringList{"CGST INPUT 45.00 CR", "PURCHASE 500.00 CR",
                                       "SGST INPUT 45.00 CR", "Sharma Traders 590.00 DR"}));
        EXPECT_EQ(stock("Steel Rod"), QStringLiteral("9.00"));
    } else {
        EXPECT_EQ(stored, (QStringList{"CGST OUTPUT 45.00 DR", "Gupta Stores 590.00 CR",
                                       "SALES 500.00 DR", "SGST OUTPUT 45.00 DR"}));
        EXPECT_EQ(stock("Steel Rod"), QStringLiteral("11.00"));
    }
    // Ready for the next note.
    EXPECT_EQ(note_no()->text(), prefixed("002"));
}

}  // namespace
