// Voucher lines and the stock items they move: a line naming an item the books do not hold is
// refused by every saver, with nothing stored, while "Ledger: " lines are not stock lines; and a
// quantity with more than two decimals is taken to two, so the stock is the opening plus the
// movements exactly and the reports open where the books stood.
#include <gtest/gtest.h>

#include <functional>

#include "common/errors.h"
#include "common/numbers.h"
#include "purchases/notes.h"
#include "purchases/purchase_voucher.h"
#include "reports/balance_reports.h"
#include "sales/sales_saving.h"
#include "store/books_fixture.h"
#include "support/builders.h"
#include "support/qstring_printing.h"
#include "vouchers/journals.h"

using namespace zubo;
using zubo::testing::BooksTest;

namespace {

using testing_support::makeItem;
using testing_support::makeLedger;

const QString kNotAnItem =
    QStringLiteral("'Ghost' is not a stock item. Please select a stock item from the list.");

class StockItemLinesTest : public BooksTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        Books& b = openBooks({{"gstin", "08ABCDE1234F1Z5"}, {"state", "Rajasthan"}});
        b.ledgers.push_back(makeLedger("Ramesh", "Sundry Debtors", 0, "DR"));
        b.ledgers.push_back(makeLedger("Mehta Supplies", "Sundry Creditors", 0, "CR"));
        b.ledgers.push_back(makeLedger("Freight", "Direct Expenses", 0, "DR"));
        b.save_ledgers_to_file();
        b.inventory_items = {makeItem("Pen", "1000.00")};
        b.save_inventory_to_file();
    }
    Books& books() { return *books_; }
    QString penStock() { return textOf(books().inventory_items[0]->opening_qty); }

    // The stored rows of every voucher table and every ledger's balance, as the file holds them.
    QStringList stored() {
        QStringList out;
        for (const char* table :
             {"sales", "purchases", "debit_notes", "credit_notes", "stock_journals"}) {
            Statement st = books().conn().prepare(QStringLiteral("SELECT COUNT(*) FROM ") +
                                                  QLatin1String(table));
            st.step();
            out << QLatin1String(table) + QLatin1Char('=') + st.value(0).toString();
        }
        Statement st = books().conn().prepare(
            QStringLiteral("SELECT name, closing_amount, closing_type FROM ledgers UNION ALL "
                           "SELECT name, opening_qty, '' FROM inventory"));
        while (st.step()) {
            out << st.value(0).toString() + QLatin1Char('=') + st.value(1).toString() +
                       st.value(2).toString();
        }
        return out;
    }
};

// A stock item that is not in the books: what a line keeps after its item was deleted or renamed.
InventoryItemRecord ghost() {
    InventoryItemRecord item;
    item.name = QStringLiteral("Ghost");
    item.gst = QStringLiteral("18%");
    return item;
}

// One voucher kind: its check (the page's, before the accept dialog) and its saver, each given
// whether the voucher's lines include the Ghost line beside Pen and a kind's other lines.
struct KindCase {
    const char* kind;
    std::function<std::optional<Refusal>(Books&, bool ghostLine)> check;
    std::function<void(Books&, bool ghostLine)> save;
};

SaleDraft saleDraft(Books& b, bool ghostLine) {
    SaleDraft d;
    d.invoice_no = QStringLiteral("INV-001");
    d.customer_text = QStringLiteral("Ramesh");
    d.date = QDate(2026, 4, 10);
    d.lines = {make_sale_item_line(*b.inventory_items[0], 2, 10),
               make_sale_ledger_line(QStringLiteral("Freight"), 50, 18)};
    if (ghostLine) d.lines.push_back(make_sale_item_line(ghost(), 1, 10));
    return d;
}

PurchaseDraft purchaseDraft(Books& b, bool ghostLine) {
    PurchaseDraft d;
    d.invoice_no = QStringLiteral("B-1");
    d.supplier_text = QStringLiteral("Mehta Supplies");
    d.payment_mode = QStringLiteral("Credit");
    d.date = QDate(2026, 4, 10);
    d.lines = {*make_purchase_item_line(b, QStringLiteral("Pen"), b.inventory_items[0],
                                        QStringLiteral("2"), QStringLiteral("10")),
               *make_purchase_ledger_line(b, QStringLiteral("Freight"), nullptr,
                                          QStringLiteral("50"), QStringLiteral("5"))};
    if (ghostLine) {
        d.lines.push_back(*make_purchase_item_line(b, QStringLiteral("Ghost"),
                                                   std::make_shared<InventoryItemRecord>(ghost()),
                                                   QStringLiteral("1"), QStringLiteral("10")));
    }
    return d;
}

NoteDraft noteDraft(Books& b, NoteKind kind, bool ghostLine) {
    NoteDraft d;
    d.note_no = QString::fromLatin1(traitsOf(kind).prefix) + QStringLiteral("001");
    d.party_text =
        kind == NoteKind::Debit ? QStringLiteral("Mehta Supplies") : QStringLiteral("Ramesh");
    d.mode = QStringLiteral("Credit");
    d.date = QDate(2026, 4, 10);
    d.lines = {*make_note_line(*b.inventory_items[0], QStringLiteral("2"), QStringLiteral("10"))};
    if (ghostLine)
        d.lines.push_back(*make_note_line(ghost(), QStringLiteral("1"), QStringLiteral("10")));
    return d;
}

StockJournalDraft stockJournalDraft(bool ghostLine, bool ghostProduced) {
    StockJournalDraft d;
    d.date = QDate(2026, 4, 10);
    d.consumption = {{QStringLiteral("Pen"), 2.0, 5.0}};
    if (ghostLine)
        (ghostProduced ? d.production : d.consumption)
            .push_back({QStringLiteral("Ghost"), 1.0, 5.0});
    return d;
}

class EverySaver : public StockItemLinesTest, public ::testing::WithParamInterface<KindCase> {};

// Every saver, whatever calls it: the check names the line, the saver throws the same words, and
// nothing is stored, Pen's line beside it included. Without the line the same voucher saves.
TEST_P(EverySaver, RefusesALineWhoseItemIsGoneAndStoresNothing) {
    const KindCase& c = GetParam();
    Books& b = books();
    const QStringList before = stored();

    const std::optional<Refusal> refusal = c.check(b, true);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->title, QStringLiteral("Invalid Item"));
    EXPECT_EQ(refusal->message, kNotAnItem);
    try {
        c.save(b, true);
        ADD_FAILURE() << "saved a line of no stock item";
    } catch (const ZuboError& e) {
        EXPECT_EQ(e.message(), kNotAnItem);
    }
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(penStock(), QStringLiteral("1000.00"));

    // Pen's line and a "Ledger: " line are lines the books can post.
    EXPECT_FALSE(c.check(b, false));
    c.save(b, false);
    EXPECT_NE(penStock(), QStringLiteral("1000.00"));
}

const KindCase kKinds[] = {
    {"Sales", [](Books& b, bool g) { return check_sale_items(b, saleDraft(b, g).lines); },
     [](Books& b, bool g) { store_sale(b, saleDraft(b, g)); }},
    {"Purchase", [](Books& b, bool g) { return check_purchase(b, purchaseDraft(b, g)); },
     [](Books& b, bool g) { save_purchase_voucher(b, purchaseDraft(b, g)); }},
    {"DebitNote",
     [](Books& b, bool g) {
         return check_note(b, NoteKind::Debit, noteDraft(b, NoteKind::Debit, g));
     },
     [](Books& b, bool g) { save_note(b, NoteKind::Debit, noteDraft(b, NoteKind::Debit, g)); }},
    {"CreditNote",
     [](Books& b, bool g) {
         return check_note(b, NoteKind::Credit, noteDraft(b, NoteKind::Credit, g));
     },
     [](Books& b, bool g) { save_note(b, NoteKind::Credit, noteDraft(b, NoteKind::Credit, g)); }},
    {"StockJournalConsumed",
     [](Books& b, bool g) { return check_stock_journal_items(b, stockJournalDraft(g, false)); },
     [](Books& b, bool g) { save_stock_journal_voucher(b, stockJournalDraft(g, false)); }},
    {"StockJournalProduced",
     [](Books& b, bool g) { return check_stock_journal_items(b, stockJournalDraft(g, true)); },
     [](Books& b, bool g) { save_stock_journal_voucher(b, stockJournalDraft(g, true)); }},
};

INSTANTIATE_TEST_SUITE_P(VoucherKinds, EverySaver, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                             return std::string(info.param.kind);
                         });

// Three stock journals consuming 0.333 each: each is stored and moves 0.33, so the item stands
// at exactly its opening less 0.99, and both stock reports open where the books stood.
TEST_F(StockItemLinesTest, QuantitiesOfThreeDecimalsAreTakenToTwoOnStockJournals) {
    Books& b = books();
    for (int i = 0; i < 3; ++i) {
        StockJournalDraft d;
        d.date = QDate::currentDate();
        d.consumption = {{QStringLiteral("Pen"), 0.333, 5.0}};
        save_stock_journal_voucher(b, d);
    }
    EXPECT_EQ(penStock(), QStringLiteral("999.01"));
    Statement st = b.conn().prepare(QStringLiteral("SELECT consumption_items FROM stock_journals"));
    while (st.step()) {
        EXPECT_EQ(st.value(0).toString(),
                  QStringLiteral(R"([{"name": "Pen", "qty": 0.33, "rate": 5.0}])"));
    }

    const QDate today = QDate::currentDate();
    const reports::Period period{QDate(today.year(), 1, 1), today};
    const reports::ReportTable summary = reports::stock_summary(b, period);
    ASSERT_EQ(summary.rows.size(), 1u);
    EXPECT_EQ(summary.text(0, 1), QStringLiteral("1000.00"));
    EXPECT_EQ(summary.text(0, 5), QStringLiteral("0.99"));
    EXPECT_EQ(summary.text(0, 7), QStringLiteral("999.01"));
    const reports::ReportTable ledger = reports::item_ledger(b, QStringLiteral("Pen"), period);
    EXPECT_EQ(ledger.total_text, QStringLiteral("Opening: 1000.00 | Total Inwards: 0.00 | "
                                                "Total Outwards: 0.99 | Closing: 999.01"));
}

}  // namespace
