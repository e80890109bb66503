// Reading items texts for Tally and matching line names to stock items.
#include <gtest/gtest.h>

#include <memory>

#include "interchange/tally_items.h"

using namespace zubo;
using namespace zubo::interchange;

namespace {

// One expected reading of a single items line. When read is false the reader must return no line,
// and the other fields are not looked at.
struct ReadCase {
    const char* what;
    const char* line;
    bool read;
    const char* name;
    // For a sale line, taxable is qty times rate: 3 × 12.50 gives 37.5. For a purchase line it is
    // the written total, so 19.99 stands although 2 × 10 is 20. A ledger line has qty 0 and
    // taxable equal to its rate.
    double qty, rate, gst, taxable;
    bool ledger;
};

// Each failure message carries c.what, so a failing row of a table can be told from the others.
void expectRead(const std::vector<ParsedLine>& lines, const ReadCase& c) {
    if (!c.read) {
        EXPECT_TRUE(lines.empty()) << c.what;
        return;
    }
    // A fatal assertion here leaves only this helper, so the calling loop still checks the later
    // cases.
    ASSERT_EQ(lines.size(), 1u) << c.what;
    const ParsedLine& l = lines.front();
    EXPECT_EQ(l.name, QString::fromUtf8(c.name)) << c.what;
    EXPECT_DOUBLE_EQ(l.qty, c.qty) << c.what;
    EXPECT_DOUBLE_EQ(l.rate, c.rate) << c.what;
    EXPECT_DOUBLE_EQ(l.gst_rate, c.gst) << c.what;
    EXPECT_DOUBLE_EQ(l.taxable, c.taxable) << c.what;
    EXPECT_EQ(l.ledger, c.ledger) << c.what;
}

// The cases show that a name may hold " x". The reader takes the first " x" after which the rest
// reads as a line, so "Tax x-ray x2" skips the " x" before "-ray". A tab after the ₹ is read as a
// blank, a no-break space is not, and any text after the closing bracket rejects the line.
TEST(TallyItemsText, SalesReaderTakesItemAndLedgerLinesOnly) {
    const ReadCase cases[] = {
        {"item line", "Blue Pen x3.00 @₹12.50 (GST 18.0%)", true, "Blue Pen", 3, 12.5, 18, 37.5,
         false},
        {"rate without ₹", "Pen x2.00 @10.00 (GST 5.0%)", true, "Pen", 2, 10, 5, 20, false},
        {"name with ' x' inside: the shortest name", "Box x Large x1.00 @₹5.00 (GST 0.0%)", true,
         "Box x Large", 1, 5, 0, 5, false},
        {"ledger line", "Ledger: Freight Charges @₹500.00 (GST 5.0%)", true, "Freight Charges", 0,
         500, 5, 500, true},
        {"ledger line, loose blanks", "  Ledger:Freight  @₹ 50 (GST 12%)  ", true, "Freight", 0, 50,
         12, 50, true},
        {"two points read as 0", "Pen x1.2.3 @₹10.00 (GST 18.0%)", true, "Pen", 0, 10, 18, 0,
         false},
        {"serial line", "  Serial No: A1, A2", false, "", 0, 0, 0, 0, false},
        {"imported voucher", "Imported from Tally", false, "", 0, 0, 0, 0, false},
        {"signed quantity", "Pen x-2.00 @₹10.00 (GST 18.0%)", false, "", 0, 0, 0, 0, false},
        {"text after the rate", "Pen x2.00 @₹10.00 (GST 18.0%) extra", false, "", 0, 0, 0, 0,
         false},
        {"purchase form is no sale line", "Pen x2.00 @₹10.00 = ₹20.00 (GST 18.0%)", false, "", 0, 0,
         0, 0, false},
        {"an earlier ' x' that does not read", "Tax x-ray x2 @5 (GST 0%)", true, "Tax x-ray", 2, 5,
         0, 10, false},
        {"a tab after the ₹", "Pen x1.00 @₹\t10.00 (GST 5.0%)", true, "Pen", 1, 10, 5, 10, false},
        {"no name before ' x'", "x2.00 @₹1.00 (GST 0.0%)", false, "", 0, 0, 0, 0, false},
        {"a name in other scripts", "Chai – ünïcode x0.50 @₹4.00 (GST 5.0%)", true,
         "Chai – ünïcode", 0.5, 4, 5, 2, false},
        {"a blank beyond ASCII is no blank", "Pen x1.00 @₹\u00a010.00 (GST 5.0%)", false, "", 0, 0,
         0, 0, false},
    };
    // fromUtf8 turns the ₹ and the other scripts into code points before the reader sees them.
    for (const ReadCase& c : cases) expectRead(parse_sales_items(QString::fromUtf8(c.line)), c);
}

TEST(TallyItemsText, PurchaseReaderTakesTheWrittenLineTotal) {
    const ReadCase cases[] = {
        {"item line", "Pen x2.00 @₹10.00 = ₹19.99 (GST 18.0%)", true, "Pen", 2, 10, 18, 19.99,
         false},
        {"ledger line", "Ledger: Freight @₹500.00 (GST 5.0%)", true, "Freight", 0, 500, 5, 500,
         true},
        {"sale form is no purchase line", "Pen x2.00 @₹10.00 (GST 18.0%)", false, "", 0, 0, 0, 0,
         false},
        {"text after the line", "Pen x2.00 @10 = 20.00 (GST 5%) and more", true, "Pen", 2, 10, 5,
         20, false},
        {"a name in other scripts", "Kaju – बर्फी x1.00 @₹9.00 = ₹9.00 (GST 5.0%)", true,
         "Kaju – बर्फी", 1, 9, 5, 9, false},
    };
    for (const ReadCase& c : cases) expectRead(parse_purchase_items(QString::fromUtf8(c.line)), c);
}

// The CRLF ending of the serial line is taken as a line end. The serial line yields no entry, and
// the item and ledger lines keep their order.
TEST(TallyItemsText, LinesKeepTheirOrderAndSerialLinesAddNothing) {
    const auto lines =
        parse_sales_items(QString::fromUtf8("Phone x1.00 @₹100.00 (GST 18.0%)\n  Serial No: "
                                            "S1\r\nLedger: Fitting @₹20.00 (GST 18.0%)\n"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].name, QStringLiteral("Phone"));
    EXPECT_EQ(lines[1].name, QStringLiteral("Fitting"));
    // An empty QVariant gives no lines rather than a failure.
    EXPECT_TRUE(parse_sales_items(QVariant()).empty());
}

// The ratio is 2M/T, where M is the number of matched characters and T the total length. For
// "abcd" and "bcde", the block "bcd" gives 2·3/8 = 0.75.
TEST(TallySimilarity, RatcliffObershelpVectors) {
    const struct {
        const char* a;
        const char* b;
        double ratio;
    } cases[] = {
        {"tide", "diet", 0.25},  // the first sequence decides which block is taken
        {"diet", "tide", 0.5},   // the swapped pair
        {"abcd", "bcde", 0.75},
        {"Blue Pen", "Pen Blue", 0.5},
        {"Red Marker", "red marker", 0.8},  // case counts
        {"ठीक है", "ठीक", 2.0 * 3 / 9},      // code points, not bytes
        {"", "", 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(similarity_ratio(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.ratio)
            << c.a << " / " << c.b;
    }
}

// Each record built here is shared through the returned pointer, so a test can change it after
// handing it to a resolver.
InventoryItemPtr item(const char* name, const char* unit = "Pcs", const char* hsn = "") {
    auto it = std::make_shared<InventoryItemRecord>();
    it->name = QString::fromUtf8(name);
    it->unit = QString::fromLatin1(unit);
    it->hsn_code = QString::fromLatin1(hsn);
    return it;
}

// "Pen Blu" scores 2·7/15 against both "Pen Blue" and "Pen Blux". The tie goes to "Pen Blux".
// Units come back upper-cased ("Kg" gives "KGS") and the HSN code comes back trimmed. A name that
// matches nothing keeps its own text with unit PCS.
TEST(TallyStockItems, ExactThenKeyThenClosestThenNone) {
    const std::vector<InventoryItemPtr> items = {item("Blue Pen", "Kg", " 9608 "), item("blue pen"),
                                                 item("Pen Blue"), item("Pen Blux", "Box"),
                                                 item("Stapler")};
    StockItemResolver resolver(items);
    const struct {
        const char* what;
        const char* line;
        const char* name;
        const char* unit;
        const char* hsn;
    } cases[] = {
        {"exact, other case and blanks: the first item", " BLUE PEN ", "Blue Pen", "KGS", "9608"},
        {"by key", "Blue-Pen", "Blue Pen", "KGS", "9608"},
        {"closest: equal ratios go to the name that sorts last", "Pen Blu", "Pen Blux", "BOX", ""},
        {"closest above the cut-off", "Stapler2", "Stapler", "PCS", ""},
        {"nothing alike keeps its own name", "Eraser", "Eraser", "PCS", ""},
        {"a key of nothing resolves to nothing", "--", "--", "PCS", ""},
    };
    for (const auto& c : cases) {
        // An ASSERT inside this loop ends the whole test at the first case that resolves to
        // nothing.
        const auto resolved = resolver.remember_stock_item(QString::fromUtf8(c.line));
        ASSERT_TRUE(resolved) << c.what;
        EXPECT_EQ(resolved->name, QString::fromUtf8(c.name)) << c.what;
        EXPECT_EQ(resolved->unit, QString::fromLatin1(c.unit)) << c.what;
        EXPECT_EQ(resolved->hsn, QString::fromLatin1(c.hsn)) << c.what;
    }
    // A name of blanks only resolves to nothing, unlike "--", which resolves to itself.
    EXPECT_FALSE(resolver.remember_stock_item(QStringLiteral("  ")));
}

// The second look-up differs in case and blanks from the first, yet it still returns the first
// answer.
TEST(TallyStockItems, AResolutionIsRememberedForTheExport) {
    std::vector<InventoryItemPtr> items = {item("Stapler")};
    StockItemResolver resolver(items);
    EXPECT_EQ(resolver.remember_stock_item(QStringLiteral("Stapler2"))->name,
              QStringLiteral("Stapler"));
    // The change is made through the shared pointer, so the resolver's list sees the new name. The
    // old answer still comes back.
    items.front()->name = QStringLiteral("Renamed");  // only the remembered answer is used now
    EXPECT_EQ(resolver.remember_stock_item(QStringLiteral(" stapler2 "))->name,
              QStringLiteral("Stapler"));
}

}  // namespace
