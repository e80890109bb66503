// A stored voucher is replaced only on purpose. On each page that replaces a stored voucher of
// the same number (sales, purchase, debit and credit notes, journal, stock journal) a new voucher
// typed under a stored number asks first, naming the voucher it would replace: No leaves the
// books and the form as they were, Yes replaces it. A voucher reopened for editing (as the
// reports' Edit action reopens it) replaces its stored self without the question.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <functional>

#include "purchases/note_page.h"
#include "purchases/notes.h"
#include "purchases/purchase_page.h"
#include "purchases/purchase_voucher.h"
#include "sales/sales_page.h"
#include "sales/sales_saving.h"
#include "shell/dashboard_widget.h"
#include "store/books.h"
#include "store/random_vouchers.h"
#include "support/page_widgets.h"
#include "support/qstring_printing.h"
#include "support/voucher_page_fixture.h"
#include "vouchers/journal_page.h"
#include "vouchers/stock_journal_page.h"

namespace {

using testing_support::widget;
using zubo::Paise;
using zubo::textOf;

class ReplaceStoredVoucherTest : public testing_support::VoucherEntryPageTest {
public:
    void SetUp() override {
        VoucherEntryPageTest::SetUp();
        if (HasFatalFailure()) return;
        addLedger(QStringLiteral("Patil Stores"), QStringLiteral("Sundry Debtors"));
        addLedger(QStringLiteral("Deshmukh"), QStringLiteral("Sundry Debtors"));
        addLedger(QStringLiteral("Kaveri Foods"), QStringLiteral("Sundry Creditors"));
        addLedger(QStringLiteral("Sharma Traders"), QStringLiteral("Sundry Creditors"));
        addItem(QStringLiteral("Pen"), QStringLiteral("100.00"), QStringLiteral("60"));
        addItem(QStringLiteral("Box"), QStringLiteral("10.00"), QStringLiteral("150"));
    }

    DashboardWidget& work() { return *area; }
    // Every ledger's movement less its opening, in paise: zero while every voucher balances.
    Paise trialBalance() const { return zubo::testing::trialBalance(area->books()); }
    // What the books hold beside the vouchers: every stored ledger balance and stock quantity.
    QStringList balancesAndStock() {
        return rows(QStringLiteral("SELECT name, closing_amount, closing_type FROM ledgers "
                                   "ORDER BY name")) +
               rows(QStringLiteral("SELECT name, opening_qty FROM inventory ORDER BY name"));
    }
    void untickAuto(QWidget* page, const char* box) {
        if (QCheckBox* b = widget<QCheckBox>(page, QString::fromLatin1(box))) b->setChecked(false);
    }
    void setText(QWidget* page, const char* name, const QString& text) {
        if (QLineEdit* e = widget<QLineEdit>(page, QString::fromLatin1(name))) e->setText(text);
    }
    QString text(QWidget* page, const char* name) {
        QLineEdit* e = widget<QLineEdit>(page, QString::fromLatin1(name));
        return e ? e->text() : QString();
    }
    void setParty(QWidget* page, const char* name, const QString& party) {
        if (QComboBox* c = widget<QComboBox>(page, QString::fromLatin1(name))) {
            c->setCurrentIndex(-1);
            c->setEditText(party);
        }
    }
    QString party(QWidget* page, const char* name) {
        QComboBox* c = widget<QComboBox>(page, QString::fromLatin1(name));
        return c ? c->currentText() : QString();
    }
    zubo::InventoryItemPtr item(const QString& name) {
        for (const zubo::InventoryItemPtr& i : area->books().inventory_items)
            if (i && textOf(i->name) == name) return i;
        return nullptr;
    }
};

// One kind's page as the test drives it. A voucher is filled as the operator would leave it
// before saving: `first` the voucher stored first, otherwise the one typed after it under the
// same number.
struct Kind {
    const char* what;
    zubo::VoucherKind kind;
    int page;
    const char* number_field;
    const char* narration_field;
    QString number;
    const char* stored_sql;  // the kind's stored vouchers, one line a row
    QString question;        // what the second voucher is asked, naming the first
    QString replaced_by;     // a text of the second voucher's stored row
    std::function<void(ReplaceStoredVoucherTest&, QWidget*, bool first)> fill;
    std::function<void(QWidget*)> save;
    // The form as the operator sees it: number, party, lines.
    std::function<QString(ReplaceStoredVoucherTest&, QWidget*)> form;
};

TEST_F(ReplaceStoredVoucherTest, ANewVoucherUnderAStoredNumberAsksAndAReopenedOneDoesNot) {
    const Kind kinds[] = {
        {"a sale", zubo::VoucherKind::Sales, 6, "invoice_no", "sales_narration", "INV-001",
         "SELECT invoice_no, customer, total_amount FROM sales ORDER BY id",
         "Sales invoice INV-001 of Patil Stores, Rs. 1180.00, is already stored. Replace it?",
         "INV-001|Deshmukh|590",
         [](ReplaceStoredVoucherTest& t, QWidget* w, bool first) {
             auto* page = qobject_cast<sales::SalesVoucherWidget*>(w);
             t.untickAuto(page, "invoice_auto_checkbox");
             page->invoice_no->setText(QStringLiteral("INV-001"));
             t.setParty(page, "customer_combo", first ? "Patil Stores" : "Deshmukh");
             page->sales_items = {
                 zubo::make_sale_item_line(*t.item(QStringLiteral("Pen")), first ? 10 : 5, 100)};
             page->update_table();
         },
         [](QWidget* w) { qobject_cast<sales::SalesVoucherWidget*>(w)->save_sales(false, true); },
         [](ReplaceStoredVoucherTest& t, QWidget* w) {
             auto* page = qobject_cast<sales::SalesVoucherWidget*>(w);
             return page->invoice_no->text() + '|' + t.party(page, "customer_combo") + '|' +
                    zubo::sale_items_text(page->sales_items);
         }},
        // A bill is one per number whatever its supplier: the stored bill of Kaveri Foods is
        // named when a bill of Sharma Traders is typed under its number.
        {"a purchase", zubo::VoucherKind::Purchase, 5, "purchase_invoice_number",
         "purchase_narration", "7781",
         "SELECT invoice_no, supplier, net_amount FROM purchases ORDER BY id",
         "Purchase invoice 7781 of Kaveri Foods, Rs. 708.00, is already stored. Replace it?",
         "7781|Sharma Traders|283",
         [](ReplaceStoredVoucherTest& t, QWidget* w, bool first) {
             auto* page = qobject_cast<purchases::PurchaseVoucherWidget*>(w);
             page->purchase_invoice_number->setText(QStringLiteral("7781"));
             t.setParty(page, "purchase_supplier_combo", first ? "Kaveri Foods" : "Sharma Traders");
             page->purchase_items = {*zubo::make_purchase_item_line(
                 t.work().books(), QStringLiteral("Pen"), nullptr, first ? "10" : "4", "60")};
             page->refresh_purchase_items_list();
         },
         [](QWidget* w) {
             qobject_cast<purchases::PurchaseVoucherWidget*>(w)->save_purchase(false, true);
         },
         [](ReplaceStoredVoucherTest& t, QWidget* w) {
             auto* page = qobject_cast<purchases::PurchaseVoucherWidget*>(w);
             return page->purchase_invoice_number->text() + '|' +
                    t.party(page, "purchase_supplier_combo") + '|' +
                    QString::number(page->purchase_items.size());
         }},
        {"a debit note", zubo::VoucherKind::DebitNote, 9, "debit_note_no", "debit_note_narration",
         "DN-001", "SELECT note_no, supplier, net_amount FROM debit_notes ORDER BY id",
         "Debit note DN-001 of Kaveri Foods, Rs. 142.00, is already stored. Replace it?",
         "DN-001|Sharma Traders|71",
         [](ReplaceStoredVoucherTest& t, QWidget* w, bool first) {
             auto* page = qobject_cast<purchases::NotePage*>(w);
             page->note_no->setText(QStringLiteral("DN-001"));
             t.setParty(page, "debit_note_supplier_combo",
                        first ? "Kaveri Foods" : "Sharma Traders");
             page->note_items = {
                 zubo::NoteLineRecord::make(QStringLiteral("Pen"), first ? 2 : 1, 60, 18)};
             page->refresh_items_list();
         },
         [](QWidget* w) { qobject_cast<purchases::NotePage*>(w)->save(false, true); },
         [](ReplaceStoredVoucherTest& t, QWidget* w) {
             auto* page = qobject_cast<purchases::NotePage*>(w);
             return page->note_no->text() + '|' + t.party(page, "debit_note_supplier_combo") + '|' +
                    QString::number(page->note_items.size());
         }},
        {"a credit note", zubo::VoucherKind::CreditNote, 10, "credit_note_no",
         "credit_note_narration", "CN-001",
         "SELECT note_no, customer, net_amount FROM credit_notes ORDER BY id",
         "Credit note CN-001 of Patil Stores, Rs. 236.00, is already stored. Replace it?",
         "CN-001|Deshmukh|118",
         [](ReplaceStoredVoucherTest& t, QWidget* w, bool first) {
             auto* page = qobject_cast<purchases::NotePage*>(w);
             page->note_no->setText(QStringLiteral("CN-001"));
             t.setParty(page, "credit_note_customer_combo", first ? "Patil Stores" : "Deshmukh");
             page->note_items = {
                 zubo::NoteLineRecord::make(QStringLiteral("Pen"), first ? 2 : 1, 100, 18)};
             page->refresh_items_list();
         },
         [](QWidget* w) { qobject_cast<purchases::NotePage*>(w)->save(false, true); },
         [](ReplaceStoredVoucherTest& t, QWidget* w) {
             auto* page = qobject_cast<purchases::NotePage*>(w);
             return page->note_no->text() + '|' + t.party(page, "credit_note_customer_combo") +
                    '|' + QString::number(page->note_items.size());
         }},
        {"a journal", zubo::VoucherKind::Journal, 11, "journal_voucher_no", "journal_narration",
         "JV-001",
         "SELECT voucher_no, debit_ledger, credit_ledger, amount FROM journal_entries ORDER BY id",
         "Journal voucher JV-001, Rs. 500.00, is already stored. Replace it?",
         "JV-001|Deshmukh|CASH|300",
         [](ReplaceStoredVoucherTest& t, QWidget* w, bool first) {
             auto* page = qobject_cast<vouchers::JournalPage*>(w);
             t.untickAuto(page, "journal_auto_voucher");
             page->journal_voucher_no->setText(QStringLiteral("JV-001"));
             const QString party = first ? "Patil Stores" : "Deshmukh";
             const double amount = first ? 500 : 300;
             page->journal_items = {{"Dr", party, amount}, {"Cr", "CASH", amount}};
             page->update_journal_items_table();
         },
         [](QWidget* w) { qobject_cast<vouchers::JournalPage*>(w)->save_journal(true); },
         [](ReplaceStoredVoucherTest&, QWidget* w) {
             auto* page = qobject_cast<vouchers::JournalPage*>(w);
             QString lines;
             for (const zubo::JournalLine& l : page->journal_items)
                 lines += l.type + ' ' + l.ledger + ' ' + zubo::fixed(l.amount) + ';';
             return page->journal_voucher_no->text() + '|' + lines;
         }},
        {"a stock journal", zubo::VoucherKind::StockJournal, 12, "stock_journal_voucher_no",
         "stock_journal_narration", "SJ-001",
         "SELECT voucher_no, consumption_items, production_items FROM stock_journals ORDER BY id",
         "Stock journal SJ-001, Rs. 120.00 consumed and Rs. 150.00 produced, is already stored. "
         "Replace it?",
         R"(SJ-001|[{"name": "Pen", "qty": 1.0, "rate": 60.0}]|[])",
         [](ReplaceStoredVoucherTest& t, QWidget* w, bool first) {
             auto* page = qobject_cast<vouchers::StockJournalPage*>(w);
             t.untickAuto(page, "stock_journal_auto_voucher");
             t.setText(page, "stock_journal_voucher_no", QStringLiteral("SJ-001"));
             page->consumption_items = {{QStringLiteral("Pen"), first ? 2.0 : 1.0, 60.0}};
             page->production_items.clear();
             if (first) page->production_items = {{QStringLiteral("Box"), 1.0, 150.0}};
             page->update_stock_journal_tables();
         },
         [](QWidget* w) { qobject_cast<vouchers::StockJournalPage*>(w)->save_stock_journal(true); },
         [](ReplaceStoredVoucherTest& t, QWidget* w) {
             auto* page = qobject_cast<vouchers::StockJournalPage*>(w);
             return t.text(page, "stock_journal_voucher_no") + '|' +
                    QString::number(page->consumption_items.size()) + '|' +
                    QString::number(page->production_items.size());
         }},
    };

    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        area->switch_page(k.page);
        settle(400);
        QWidget* page = area->content_stack->widget(k.page);
        ASSERT_TRUE(page);
        const QString stored = QString::fromLatin1(k.stored_sql);
        // The questions with No as the default asked on this kind's page.
        const int before = prompts.defaultNoQuestions.size();
        const auto asked = [&] { return prompts.defaultNoQuestions.size() - before; };

        // The first voucher under a number of its own: nothing to ask.
        k.fill(*this, page, true);
        setText(page, k.narration_field, QStringLiteral("first"));
        k.save(page);
        settle();
        ASSERT_EQ(rows(stored).size(), 1);
        EXPECT_EQ(asked(), 0);
        const QStringList firstStored = rows(stored);
        const QStringList books = balancesAndStock();
        ASSERT_EQ(trialBalance(), 0);

        // A new voucher typed under that number: asked, with No as the default; No changes
        // nothing, keeps every typed value and puts the operator back on the number.
        k.fill(*this, page, false);
        setText(page, k.narration_field, QStringLiteral("second"));
        const QString typed = k.form(*this, page);
        prompts.questionAnswers = {false};
        k.save(page);
        settle();
        ASSERT_EQ(asked(), 1);
        EXPECT_EQ(prompts.defaultNoQuestions.last(), QStringLiteral("Replace Voucher"));
        EXPECT_EQ(prompts.questionTexts.last(), k.question);
        EXPECT_EQ(rows(stored), firstStored);
        EXPECT_EQ(balancesAndStock(), books);
        EXPECT_EQ(trialBalance(), 0);
        EXPECT_EQ(k.form(*this, page), typed);
        EXPECT_EQ(text(page, k.narration_field), QStringLiteral("second"));
        EXPECT_EQ(focused(), widget<QLineEdit>(page, QString::fromLatin1(k.number_field)));

        // Yes replaces the stored voucher: one voucher under the number, the second one.
        prompts.questionAnswers = {true};
        k.save(page);
        settle();
        EXPECT_EQ(asked(), 2);
        const QStringList replaced = rows(stored);
        EXPECT_EQ(replaced.size(), 1) << replaced.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(replaced.value(0), k.replaced_by);
        EXPECT_EQ(trialBalance(), 0);
        const QStringList afterReplace = balancesAndStock();

        // Reopened from the reports and saved again: it replaces its stored self, unasked.
        area->switch_page(0);
        settle(400);
        area->open_stored_voucher(k.kind, k.number);
        settle(400);
        ASSERT_EQ(area->content_stack->currentWidget(), page);
        k.save(page);
        settle();
        EXPECT_EQ(asked(), 2);
        EXPECT_EQ(rows(stored), replaced);
        EXPECT_EQ(balancesAndStock(), afterReplace);
        EXPECT_EQ(trialBalance(), 0);
    }
}

// The form holds a reopened invoice only under its own number: typed over with another stored
// number, it is a new invoice there and asks; the Auto box ticked and unticked again leaves no
// reopened voucher behind either.
TEST_F(ReplaceStoredVoucherTest, AReopenedVoucherSavedUnderAnotherStoredNumberAsks) {
    area->switch_page(6);
    settle(400);
    auto* page = area->sales_page.data();
    ASSERT_TRUE(page);
    for (const char* number : {"INV-001", "INV-002"}) {
        untickAuto(page, "invoice_auto_checkbox");
        page->invoice_no->setText(QString::fromLatin1(number));
        setParty(page, "customer_combo", QStringLiteral("Patil Stores"));
        page->sales_items = {zubo::make_sale_item_line(*item(QStringLiteral("Pen")), 1, 100)};
        page->update_table();
        page->save_sales(false, true);
        settle();
    }
    ASSERT_EQ(rows(QStringLiteral("SELECT invoice_no FROM sales")),
              (QStringList{"INV-001", "INV-002"}));

    area->switch_page(0);
    settle(400);
    area->open_stored_voucher(zubo::VoucherKind::Sales, QStringLiteral("INV-002"));
    settle(400);
    page->invoice_no->setText(QStringLiteral("INV-001"));
    prompts.questionAnswers = {false};
    page->save_sales(false, true);
    EXPECT_EQ(prompts.questionTexts,
              QStringList{"Sales invoice INV-001 of Patil Stores, Rs. 118.00, is already stored. "
                          "Replace it?"});
    EXPECT_EQ(rows(QStringLiteral("SELECT invoice_no FROM sales")),
              (QStringList{"INV-001", "INV-002"}));

    // Back under its own number it is the reopened invoice again.
    page->invoice_no->setText(QStringLiteral("INV-002"));
    page->save_sales(false, true);
    settle();
    EXPECT_EQ(prompts.questionTexts.size(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT invoice_no FROM sales ORDER BY id")),
              (QStringList{"INV-001", "INV-002"}));

    // Reopened, then Auto ticked and unticked: the number typed again is asked about.
    area->switch_page(0);
    settle(400);
    area->open_stored_voucher(zubo::VoucherKind::Sales, QStringLiteral("INV-002"));
    settle(400);
    widget<QCheckBox>(page, QStringLiteral("invoice_auto_checkbox"))->setChecked(true);
    untickAuto(page, "invoice_auto_checkbox");
    page->invoice_no->setText(QStringLiteral("INV-002"));
    prompts.questionAnswers = {false};
    page->save_sales(false, true);
    EXPECT_EQ(prompts.questionTexts.size(), 2);
    EXPECT_EQ(trialBalance(), 0);
}

// Books saved by an older version can hold " INV-7 " and "INV-7" as two sales. A new INV-7
// names both before its Yes removes both; reopened from one form, the other is named alone.
TEST_F(ReplaceStoredVoucherTest, EveryStoredFormOfTheNumberIsNamedBeforeItIsReplaced) {
    addLedger(QStringLiteral("Mehta Textiles"), QStringLiteral("Sundry Debtors"));
    auto* page = show<sales::SalesVoucherWidget>(6);
    ASSERT_TRUE(page);
    const auto fill = [&](const char* number, const char* customer, double qty) {
        untickAuto(page, "invoice_auto_checkbox");
        page->invoice_no->setText(QString::fromLatin1(number));
        setParty(page, "customer_combo", QString::fromLatin1(customer));
        page->sales_items = {zubo::make_sale_item_line(*item(QStringLiteral("Pen")), qty, 100)};
        page->update_table();
    };
    fill("OLD-7", "Mehta Textiles", 3);
    page->save_sales(false, true);
    settle();
    fill("INV-7", "Patil Stores", 10);
    page->save_sales(false, true);
    settle();
    {
        auto db = rawKeyed();
        db->execute(
            QStringLiteral("UPDATE sales SET invoice_no = ' INV-7 ' WHERE invoice_no = "
                           "'OLD-7'"));
        db->commit();
    }
    area->books().loadAll();
    area->global_refresh();
    settle(400);
    const QString stored = QStringLiteral(
        "SELECT invoice_no, customer, total_amount FROM sales "
        "ORDER BY id");
    const QStringList both = {" INV-7 |Mehta Textiles|354", "INV-7|Patil Stores|1180"};
    ASSERT_EQ(rows(stored), both);
    const QStringList books = balancesAndStock();
    ASSERT_EQ(trialBalance(), 0);

    // Reopened from " INV-7 ", the form is that invoice: only the other one is asked about.
    area->switch_page(0);
    settle(400);
    area->open_stored_voucher(zubo::VoucherKind::Sales, QStringLiteral(" INV-7 "));
    settle(400);
    ASSERT_EQ(area->content_stack->currentWidget(), page);
    prompts.questionAnswers = {false};
    page->save_sales(false, true);
    settle();
    EXPECT_EQ(prompts.questionTexts.value(prompts.questionTexts.size() - 1),
              QStringLiteral("Sales invoice INV-7 of Patil Stores, Rs. 1180.00, is already "
                             "stored. Replace it?"));
    EXPECT_EQ(rows(stored), both);

    // A new INV-7 (the Auto box ticked leaves the reopened invoice behind) names both; No
    // changes nothing.
    widget<QCheckBox>(page, QStringLiteral("invoice_auto_checkbox"))->setChecked(true);
    fill("INV-7", "Deshmukh", 1);
    const int asked = prompts.questionTexts.size();
    prompts.questionAnswers = {false};
    page->save_sales(false, true);
    settle();
    ASSERT_EQ(prompts.questionTexts.size(), asked + 1);
    EXPECT_EQ(prompts.questionTexts.last(),
              QStringLiteral(
                  "Sales invoice \" INV-7 \" of Mehta Textiles, Rs. 354.00, is already stored.\n"
                  "Sales invoice \"INV-7\" of Patil Stores, Rs. 1180.00, is already stored.\n"
                  "Replace them?"));
    EXPECT_EQ(rows(stored), both);
    EXPECT_EQ(balancesAndStock(), books);
    EXPECT_EQ(trialBalance(), 0);

    // Yes replaces the two it named: one invoice under the number, the new one.
    prompts.questionAnswers = {true};
    page->save_sales(false, true);
    settle();
    EXPECT_EQ(rows(stored), QStringList{"INV-7|Deshmukh|118"});
    EXPECT_EQ(textOf(item(QStringLiteral("Pen"))->opening_qty), QStringLiteral("99.00"));
    EXPECT_EQ(trialBalance(), 0);
}

}  // namespace
