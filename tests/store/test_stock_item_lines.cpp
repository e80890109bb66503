// Voucher lines and the stock items they move: a line naming an item the books do not hold is
// refused by every saver, with nothing stored, while "Ledger: " lines are not stock lines; and a
// quantity with more than two decimals is taken to two, so the stock is the opening plus the
// movements exactly and the reports open where the books stood.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "common/errors.h"
#include "common/numbers.h"
#include "interchange/tally_items.h"
#include "purchases/notes.h"
#include "purchases/purchase_voucher.h"
#include "reports/balance_reports.h"
#include "reports/row_actions.h"
#include "sales/sales_saving.h"
#include "store/books_fixture.h"
#include "store/voucher_entries.h"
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

// A stock-item name is refused exactly when the voucher lines written with it do not read back:
// each row's name is written by the sales, purchase and note writers, and every reader of item
// lines (the stock postings of each kind, the sales, purchase and note reopening, the reprint
// and the Tally export) must give back one line of that name and quantity; the rule says so of
// the same names, and the refusal names the name and the reason.
TEST_F(StockItemLinesTest, AnItemNameIsRefusedExactlyWhenItsLinesDoNotReadBack) {
    struct Row {
        const char* name;
        const char* why;  // part of the reason; nullptr for a name that reads back
    } rows[] = {
        {"Pen", nullptr},
        {"Blue Pen", nullptr},
        {"Box x1", nullptr},          // a quantity-like end, but no "@" after it
        {"Kit x", nullptr},           // "x" and no number
        {"Pen @ Box", nullptr},       // "@" without a quantity before it
        {"Pen x @ 5", nullptr},       // the same
        {"Pen X2 @ 5", nullptr},      // a capital X is no quantity mark
        {"Rod 2x4 @ site", nullptr},  // the "x" follows a digit, not a blank
        {"Nut x2.5mm @ 5", nullptr},  // the quantity runs into letters
        {"Serial Number Tag", nullptr},
        {"Ledger Book", nullptr},
        {"₹ Coin", nullptr},
        {"Kit x2 @ 5", "as the item 'Kit' with quantity 2"},
        {"Pen x2 @ Box", "as the item 'Pen' with quantity 2"},
        {"Box x1 @ home", "as the item 'Box' with quantity 1"},
        {"Rod x1.5 @10", "as the item 'Rod' with quantity 1.5"},
        {"Cap x2 @", "as the item 'Cap' with quantity 2"},
        {"Kit\tx2\t@5", "as the item 'Kit' with quantity 2"},  // the purchase reader's blank
        {"Pin x. @ 5", "would not read back"},                 // a quantity of points alone
        {"Ledger: Pen", "read as a ledger line"},
        {"Serial No: 7", "read as the serial numbers"},
        {"serial no: red", "read as the serial numbers"},
        {"Pen\nInk", "line break"},
        {"Pen\r\nInk", "line break"},
        {"Pen\u2028Ink", "line break"},
    };
    Books& b = books();
    for (const Row& row : rows) {
        const QString name = QString::fromUtf8(row.name);
        auto item = makeItem(name, QStringLiteral("10.00"));
        b.inventory_items.push_back(item);

        // Every writer, then every reader.
        std::vector<QString> misread;
        const auto expectOne = [&](const char* reader, std::size_t count, const QString& read,
                                   double qty) {
            if (count != 1 || read != name || qty != 2.0) misread.push_back(QLatin1String(reader));
        };
        const QString saleText = sale_items_text({make_sale_item_line(*item, 2, 10)});
        const QString purchaseText = purchase_items_text(
            {*make_purchase_item_line(b, name, item, QStringLiteral("2"), QStringLiteral("10"))});
        const QString noteText = _save_note_items_text(
            {*make_note_line(*item, QStringLiteral("2"), QStringLiteral("10"))});
        const auto stock = [&](const char* reader, VoucherKind kind, const QString& text) {
            VoucherView v;
            v.kind = kind;
            v.items = text;
            const std::vector<StockEntry> entries = voucher_entries(b, v).stock;
            expectOne(reader, entries.size(), entries.empty() ? QString() : entries[0].name,
                      entries.empty() ? 0.0 : std::fabs(entries[0].qty));
        };
        stock("sales stock", VoucherKind::Sales, saleText);
        stock("purchase stock", VoucherKind::Purchase, purchaseText);
        stock("credit note stock", VoucherKind::CreditNote, noteText);
        stock("debit note stock", VoucherKind::DebitNote, noteText);
        const auto sales = sale_lines_from_items_text(b, saleText);
        expectOne("sales reopening", sales.size(), sales.empty() ? QString() : sales[0].name,
                  sales.empty() ? 0.0 : sales[0].qty);
        const auto reprint = reports::reprint_rows_from_items_text(b, saleText);
        expectOne("reprint", reprint.size(), reprint.empty() ? QString() : reprint[0].name,
                  reprint.empty() ? 0.0 : reprint[0].qty);
        const auto purchase = parse_purchase_items_text(b, purchaseText);
        expectOne(
            "purchase reopening", purchase.size(),
            purchase.empty() ? QString() : purchase[0].value(QStringLiteral("name")).toString(),
            purchase.empty() ? 0.0 : purchase[0].value(QStringLiteral("qty")).toDouble());
        const auto notes = _parse_saved_note_items(noteText);
        expectOne("note reopening", notes.size(), notes.empty() ? QString() : notes[0].name,
                  notes.empty() ? 0.0 : notes[0].qty);
        const auto tallySale = interchange::parse_sales_items(saleText);
        expectOne("Tally sales lines", tallySale.size(),
                  tallySale.empty() ? QString() : tallySale[0].name,
                  tallySale.empty() ? 0.0 : tallySale[0].qty);
        const auto tallyPurchase = interchange::parse_purchase_items(purchaseText);
        expectOne("Tally purchase lines", tallyPurchase.size(),
                  tallyPurchase.empty() ? QString() : tallyPurchase[0].name,
                  tallyPurchase.empty() ? 0.0 : tallyPurchase[0].qty);
        b.inventory_items.pop_back();

        const std::optional<Refusal> refusal = item_name_refusal(name);
        if (!row.why) {
            EXPECT_TRUE(misread.empty()) << row.name << ": misread by " << misread[0].toStdString();
            EXPECT_FALSE(refusal) << row.name;
            continue;
        }
        EXPECT_FALSE(misread.empty()) << row.name << ": every reader reads it back";
        ASSERT_TRUE(refusal) << row.name;
        EXPECT_EQ(refusal->title, QStringLiteral("Invalid Item Name"));
        EXPECT_TRUE(refusal->message.startsWith(
            QStringLiteral("Item name '%1' cannot be used: ").arg(name)))
            << refusal->message.toStdString();
        EXPECT_TRUE(refusal->message.contains(QString::fromUtf8(row.why)))
            << refusal->message.toStdString();
    }
}
