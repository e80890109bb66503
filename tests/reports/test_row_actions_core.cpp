// The row actions without a window: the kind each row-type alias names, the reprint reader of
// a stored sale's items text, the sales of a batch period (table order, and the loaded list
// when the table yields none) and the "Export Complete" texts.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "reports/row_actions.h"
#include "store/books_fixture.h"
#include "support/qstring_printing.h"
#include "support/voucher_rows.h"

namespace {

using namespace zubo;
using namespace zubo::reports;

TEST(RowActionKind, EveryAliasAndNothingElse) {
    const struct {
        const char* row_type;
        std::optional<VoucherKind> kind;
    } cases[] = {
        {"Sales", VoucherKind::Sales},
        {"Sale", VoucherKind::Sales},
        {"Purchase", VoucherKind::Purchase},
        {"Purchases", VoucherKind::Purchase},
        {"Debit Note", VoucherKind::DebitNote},
        {"Debit Notes", VoucherKind::DebitNote},
        {"Credit Note", VoucherKind::CreditNote},
        {"Credit Notes", VoucherKind::CreditNote},
        {"Receipt", VoucherKind::Receipt},
        {"Receipts", VoucherKind::Receipt},
        {"Payment", VoucherKind::Payment},
        {"Payments", VoucherKind::Payment},
        {"Journal", VoucherKind::Journal},
        {"Journal Entries", VoucherKind::Journal},
        {"Journal Report", VoucherKind::Journal},
        {"Stock Journal", VoucherKind::StockJournal},
        {"Stock Journals", VoucherKind::StockJournal},
        {"Stock Journal Report", VoucherKind::StockJournal},
        {"Opening", std::nullopt},
        {"sales", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(row_action_kind(QString::fromUtf8(c.row_type)), c.kind) << c.row_type;
}

class ReprintReaderTest : public zubo::testing::BooksTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        Books& b = newBooks();
        auto pen = std::make_shared<InventoryItemRecord>();
        pen->name = QStringLiteral("Pen");
        pen->hsn_code = QStringLiteral("9608");
        pen->unit = QStringLiteral("Box");
        b.inventory_items.push_back(pen);
        auto phone = std::make_shared<InventoryItemRecord>();
        phone->name = QStringLiteral(" Phone ");
        phone->hsn_code = QStringLiteral("8517");
        phone->unit = QStringLiteral("Nos");
        b.inventory_items.push_back(phone);
    }
    std::vector<SaleLineRecord> read(const QString& text) {
        return reprint_rows_from_items_text(*books_, text);
    }
};

TEST_F(ReprintReaderTest, ItemAndLedgerRowsInTheirOrderWithSerialsAndStockDetails) {
    const auto rows =
        read(QString::fromUtf8("Pen x2.00 @₹50.00 (GST 18.0%)\n"
                               "Phone x2.00 @₹1000.00 (GST 12.0%)\n"
                               "  Serial No: A1, A2,\n"
                               "Ledger: Freight @₹200.00 (GST 18.0%)\n"
                               "Gone Item x1.50 @₹10.00 (GST 5)\n"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, QStringLiteral("Pen"));
    EXPECT_EQ(rows[0].hsn + "|" + rows[0].unit, QStringLiteral("9608|Box"));
    EXPECT_TRUE(rows[0].entry_type.isEmpty());
    EXPECT_EQ(rows[0].taxable, 100.0);
    EXPECT_EQ(rows[0].gst_amt, 18.0);
    EXPECT_EQ(rows[0].total, 118.0);
    ASSERT_TRUE(rows[0].serials.has_value());
    EXPECT_TRUE(rows[0].serials->isEmpty());
    // The stock item's name is compared trimmed.
    EXPECT_EQ(rows[1].hsn + "|" + rows[1].unit, QStringLiteral("8517|Nos"));
    EXPECT_EQ(rows[1].serials, (QStringList{"A1", "A2"}));
    // The ledger line, where the invoice has it, with its GST: the writer prints it as "SAC".
    EXPECT_TRUE(rows[2].isLedger());
    EXPECT_EQ(rows[2].name, QStringLiteral("Freight"));
    EXPECT_EQ(rows[2].taxable, 200.0);
    EXPECT_EQ(rows[2].gst_amt, 36.0);
    EXPECT_EQ(rows[2].total, 236.0);
    // An item deleted since the sale; the "%" is optional.
    EXPECT_EQ(rows[3].name, QStringLiteral("Gone Item"));
    EXPECT_EQ(rows[3].hsn + "|" + rows[3].unit, QStringLiteral("N/A|Pcs"));
    EXPECT_EQ(rows[3].qty, 1.5);
    EXPECT_EQ(rows[3].gst_rate, 5.0);
    // A serial line under a ledger row belongs to no item.
    const auto afterLedger =
        read(QString::fromUtf8("Ledger: Freight @₹200.00 (GST 18.0%)\n"
                               "  Serial No: A1\n"));
    ASSERT_EQ(afterLedger.size(), 1u);
    EXPECT_FALSE(afterLedger[0].serials && !afterLedger[0].serials->isEmpty());
}

TEST_F(ReprintReaderTest, LinesThatYieldNoRows) {
    const char* const texts[] = {
        "Imported from Tally",
        "Pen x1.2.3 @₹50.00 (GST 18.0%)",  // a quantity that reads as no number
        "Pen x-1.00 @₹50.00 (GST 18.0%)",  // no sign in the grammar
        "Pen x1.00 @₹50.00 (GST 18.0%) extra",
        "Ledger: Freight @₹2.0.0 (GST 18.0%)",
        "Ledger: Freight @₹-200.00 (GST 18.0%)",
        "Serial No: A1",  // serials without an item row
        "",
    };
    for (const char* text : texts) EXPECT_TRUE(read(QString::fromUtf8(text)).empty()) << text;
}

// A sale taken from Tally keeps "Imported from Tally" (and its ledger lines): the rows read
// from its text are followed by one for the rest of its stored taxable value and GST, so they
// add up to the stored figures to the paisa. Rows that add up, or pass either stored figure
// (a damaged row), come back as read.
TEST_F(ReprintReaderTest, TheStoredValueTheRowsDoNotShowIsOneRowMore) {
    const struct {
        const char* what;
        const char* items;
        double taxable, gst;
        const char* rest;  // "name|taxable|gst|rate", empty for none
    } cases[] = {
        {"imported", "Imported from Tally", 1000, 180, "Imported from Tally|1000|180|18"},
        {"imported with a ledger line", "Imported from Tally\nLedger: Freight @₹50.00 (GST 5.0%)",
         1050.01, 182.51, "Imported from Tally|1000.01|180.01|18"},
        {"lines without figures, trimmed and joined", " Imported from Tally \nPer bill\n", 300, 41,
         "Imported from Tally, Per bill|300|41|13.67"},
        {"a line with figures that does not read names nothing", "Pen x1.2.3 @₹50.00 (GST 18.0%)",
         50, 9, "N/A|50|9|18"},
        {"rows that add up", "Pen x2.00 @₹50.00 (GST 18.0%)", 100, 18, ""},
        {"taxable value below the rows'", "Pen x2.00 @₹50.00 (GST 18.0%)", 90, 18, ""},
        {"GST below the rows'", "Pen x2.00 @₹50.00 (GST 18.0%)", 150, 10, ""},
        {"no value at all", "Imported from Tally", 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SaleRecord sale;
        sale.items = QString::fromUtf8(c.items);
        sale.taxable_amount = c.taxable;
        sale.gst_amount = c.gst;
        const std::vector<SaleLineRecord> read =
            reprint_rows_from_items_text(*books_, sale.items.toString());
        const std::vector<SaleLineRecord> rows = reprint_rows(*books_, sale);
        ASSERT_EQ(rows.size(), read.size() + (*c.rest ? 1 : 0));
        if (!*c.rest) continue;
        const SaleLineRecord& rest = rows.back();
        EXPECT_TRUE(rest.isUnitemised());
        EXPECT_EQ(QStringLiteral("%1|%2|%3|%4")
                      .arg(rest.name)
                      .arg(rest.taxable)
                      .arg(rest.gst_amt)
                      .arg(rest.gst_rate),
                  QString::fromUtf8(c.rest));
        EXPECT_EQ(rest.hsn + "|" + rest.unit, QStringLiteral("N/A|"));
        double taxable = 0.0, gst = 0.0;
        for (const SaleLineRecord& row : rows) {
            taxable += row.taxable;
            gst += row.gst_amt;
        }
        EXPECT_EQ(std::llround(taxable * 100), std::llround(c.taxable * 100));
        EXPECT_EQ(std::llround(gst * 100), std::llround(c.gst * 100));
    }
}

TEST_F(ReprintReaderTest, CustomerByTrimmedExactName) {
    auto ledger = std::make_shared<LedgerRecord>();
    ledger->name = QStringLiteral(" Mehta Traders ");
    books_->ledgers.push_back(ledger);
    EXPECT_EQ(reprint_customer(*books_, QStringLiteral("Mehta Traders  ")), ledger);
    EXPECT_EQ(reprint_customer(*books_, QStringLiteral("mehta traders")), nullptr);
    EXPECT_EQ(reprint_customer(*books_, QString()), nullptr);
}

class BatchSalesTest : public zubo::testing::BooksTest {};

TEST_F(BatchSalesTest, TableInDateOrderElseTheLoadedList) {
    Books& b = openBooks();
    const Period may{QDate(2026, 5, 1), QDate(2026, 5, 31)};
    // Nothing stored: the loaded list, in list order.
    for (const char* no : {"INV-009", "INV-008"}) {
        auto sale = std::make_shared<SaleRecord>();
        sale->invoice_no = QLatin1String(no);
        sale->date = QStringLiteral("2026-05-31");
        b.sales.push_back(sale);
    }
    EXPECT_EQ(sales_numbers_in_period(b, may), (QStringList{"INV-009", "INV-008"}));

    testing_support::addSale(b.conn(), "INV-002", "A", "2026-05-31", 1, 0, 1);
    testing_support::addSale(b.conn(), "INV-001", "A", "2026-05-01", 1, 0, 1);
    testing_support::addSale(b.conn(), "INV-003", "A", "2026-06-01", 1, 0, 1);
    testing_support::addSale(b.conn(), "INV-000", "A", "2026-04-30", 1, 0, 1);
    b.conn().commit();
    EXPECT_EQ(sales_numbers_in_period(b, may), (QStringList{"INV-001", "INV-002"}));
}

TEST(ExportCompleteText, CountsAndTheFailureLine) {
    EXPECT_EQ(export_complete_text(VoucherKind::Sales, 3, false),
              QStringLiteral("3 sales invoices exported to Documents."));
    EXPECT_EQ(
        export_complete_text(VoucherKind::Purchase, 0, true),
        QStringLiteral(
            "0 purchase invoices exported to Documents.\nSome invoices could not be exported."));
    EXPECT_EQ(
        export_complete_text(VoucherKind::DebitNote, 1, true),
        QStringLiteral("1 debit notes exported to Documents.\nSome notes could not be exported."));
    EXPECT_EQ(export_complete_text(VoucherKind::CreditNote, 2, false),
              QStringLiteral("2 credit notes exported to Documents."));
    EXPECT_TRUE(row_export_text(QStringLiteral("Item Ledger"))
                    .endsWith(QStringLiteral("the full Item Ledger.")));
}

}  // namespace
