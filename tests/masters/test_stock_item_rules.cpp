// The stock-item rules without a window: the rename splice (names holding characters that mean
// something to a regular expression or a replacement), the usage rule, and the refusals of the
// master's form and of the quick-create dialog.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "masters/stock_item_rules.h"
#include "support/qstring_printing.h"

namespace {

// One rename case: `what` labels it in failure output, `items` is a voucher's items text, and
// `expected` is the text after renaming `old_name` to `new_name`.
struct SpliceCase {
    const char* what;
    const char* items;
    const char* old_name;
    const char* new_name;
    const char* expected;
};

// The old name must match exactly, with letter case, at the start of an item line followed by a
// blank and "x" with a quantity. Ledger and serial lines, longer names and prefixes are untouched,
// and the names' regex and replacement characters are taken literally.
TEST(StockItemRules, SpliceRenamesOnlyItemLinesOfTheExactName) {
    const SpliceCase cases[] = {
        {"sales line", "Pen x2.00 @₹10.00 (GST 18.0%)", "Pen", "Ink Pen",
         "Ink Pen x2.00 @₹10.00 (GST 18.0%)"},
        {"purchase line with total", "Pen x2.00 @₹10.00 = ₹20.00 (GST 18.0%)", "Pen", "Gel Pen",
         "Gel Pen x2.00 @₹10.00 = ₹20.00 (GST 18.0%)"},
        {"a longer name holding it is left", "Blue Pen x1.00 @₹5.00 (GST 0.0%)", "Pen", "X",
         "Blue Pen x1.00 @₹5.00 (GST 0.0%)"},
        {"name that starts with it is left", "Pencil x1.00 @₹5.00 (GST 0.0%)", "Pen", "X",
         "Pencil x1.00 @₹5.00 (GST 0.0%)"},
        {"other letter case is left", "pen x1.00 @₹5.00 (GST 0.0%)", "Pen", "X",
         "pen x1.00 @₹5.00 (GST 0.0%)"},
        {"ledger and serial lines are left",
         "Ledger: Pen @₹5.00 (GST 0.0%)\nPen x2.00 @₹1.00 (GST 0.0%)\n  Serial No: Pen x1 @", "Pen",
         "Nib",
         "Ledger: Pen @₹5.00 (GST 0.0%)\nNib x2.00 @₹1.00 (GST 0.0%)\n  Serial No: Pen x1 @"},
        {"every line of several",
         "Pen x1.00 @₹1.00 (GST 0.0%)\nBlue Pen x1.00 @₹1.00 (GST 0.0%)\nPen x3.00 @₹1.00 (GST "
         "0.0%)",
         "Pen", "Nib",
         "Nib x1.00 @₹1.00 (GST 0.0%)\nBlue Pen x1.00 @₹1.00 (GST 0.0%)\nNib x3.00 @₹1.00 (GST "
         "0.0%)"},
        {"pattern characters in the old name are literal", "A+B (1) x2.00 @₹5.00 (GST 5.0%)",
         "A+B (1)", "AB", "AB x2.00 @₹5.00 (GST 5.0%)"},
        {"a pattern old name does not match what it would match as a pattern",
         "AAB (1) x2.00 @₹5.00 (GST 5.0%)", "A+B (1)", "AB", "AAB (1) x2.00 @₹5.00 (GST 5.0%)"},
        {"dot is literal", "PenX x1.00 @₹1.00 (GST 0.0%)", "Pen.", "Z",
         "PenX x1.00 @₹1.00 (GST 0.0%)"},
        {"replacement references in the new name go in as typed", "Pen x1.00 @₹1.00 (GST 0.0%)",
         "Pen", "$1 \\1 $& \\\\ Pen", "$1 \\1 $& \\\\ Pen x1.00 @₹1.00 (GST 0.0%)"},
        {"case change of the own name", "Pen x1.00 @₹1.00 (GST 0.0%)", "Pen", "PEN",
         "PEN x1.00 @₹1.00 (GST 0.0%)"},
        {"no quantity is no item line", "Pen x @₹1.00", "Pen", "Nib", "Pen x @₹1.00"},
        {"Windows line breaks", "Ink x1.00 @₹1.00 (GST 0.0%)\r\nPen x1.00 @₹1.00 (GST 0.0%)", "Pen",
         "Nib", "Ink x1.00 @₹1.00 (GST 0.0%)\r\nNib x1.00 @₹1.00 (GST 0.0%)"},
    };
    // `changed` must agree with whether the output differs, so an unchanged text reports false.
    // The case-only rename "Pen" to "PEN" still reports true.
    for (const SpliceCase& c : cases) {
        bool changed = false;
        const QString out =
            masters::splice_item_name(QString::fromUtf8(c.items), QString::fromUtf8(c.old_name),
                                      QString::fromUtf8(c.new_name), &changed);
        EXPECT_EQ(out, QString::fromUtf8(c.expected)) << c.what;
        EXPECT_EQ(changed, out != QString::fromUtf8(c.items)) << c.what;
    }
}

// Unlike the splice, usage finds the name anywhere followed by a blank and "x" with a number, so
// "Blue Pen x2.00" counts as using "Pen". A tab counts as the blank, "Penx2.00" without a blank
// does not, and empty text never uses a name.
TEST(StockItemRules, UsageCountsTheNameFollowedByAQuantityAnywhere) {
    struct {
        const char* items;
        const char* name;
        bool used;
    } cases[] = {
        {"Pen x2.00 @₹10.00 = ₹20.00 (GST 18.0%)", "Pen", true},
        {"Blue Pen x2.00 @₹10.00 (GST 18.0%)", "Pen", true},  // a longer name counts
        {"Ledger: Pen @₹5.00 (GST 0.0%)", "Pen", false},
        {"pen x2.00 @₹1.00", "Pen", false},
        {"Pen\tx2 @", "Pen", true},
        {"Penx2.00 @", "Pen", false},
        {"A+B (1) x1.00 @₹1.00", "A+B (1)", true},
        {"AAB (1) x1.00 @₹1.00", "A+B (1)", false},
        {"", "Pen", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            masters::items_text_names_item(QString::fromUtf8(c.items), QString::fromUtf8(c.name)),
            c.used)
            << c.items;
    }
}

// The master form's rules: the name is trimmed ("  Pen " gives "Pen"), the trimmed quantity is
// stored, and track_serials is stored as "1" or "0". A tracked whole quantity above zero is the
// number of serials to ask, so " 3 " asks 3, while empty, zero and negative ask none.
TEST(StockItemRules, TheMastersFormRefusesUnreadableNumbersAndFractionalTrackedStock) {
    struct {
        const char* what;
        const char* price;
        const char* qty;
        bool track;
        const char* title;  // nullptr: accepted
        long long serials;
    } cases[] = {
        {"plain", "12.50", "3", false, nullptr, 0},
        {"empty price and quantity", "", "", false, nullptr, 0},
        {"price not a number", "abc", "3", false, "Error", 0},
        {"thousands separator", "1,200", "3", false, "Error", 0},
        {"quantity not a number", "5", "three", false, "Error", 0},
        {"tracked three", "5", " 3 ", true, nullptr, 3},
        {"tracked empty asks nothing", "5", "", true, nullptr, 0},
        {"tracked zero asks nothing", "5", "0", true, nullptr, 0},
        {"tracked negative asks nothing", "5", "-2", true, nullptr, 0},
        {"tracked fraction", "5", "2.5", true, "Serial Tracking", 0},
        {"tracked not a number", "5", "two", true, "Serial Tracking", 0},
        {"tracked, price unreadable", "x", "2", true, "Error", 0},
        {"a negative price could not stand in a line", "-5", "3", false, "Error", 0},
        {"a price beyond one lakh crore", "1e300", "3", false, "Error", 0},
        {"a quantity beyond one lakh crore", "5", "1000000000001", false, "Error", 0},
    };
    for (const auto& c : cases) {
        masters::StockItemFormTexts form;
        form.name = QStringLiteral("  Pen ");
        form.purchase_price = QString::fromUtf8(c.price);
        form.opening_qty = QString::fromUtf8(c.qty);
        form.unit = QStringLiteral("Box");
        form.gst = QStringLiteral("18%");
        form.track_serials = c.track;
        const masters::StockItemFromForm out = masters::build_stock_item(form);
        if (!c.title) {
            ASSERT_FALSE(out.refusal) << c.what;
            ASSERT_TRUE(out.record) << c.what;
            EXPECT_EQ(zubo::textOf(out.record->name), QStringLiteral("Pen")) << c.what;
            EXPECT_EQ(zubo::textOf(out.record->opening_qty), QString::fromUtf8(c.qty).trimmed())
                << c.what;
            EXPECT_EQ(zubo::textOf(out.record->track_serials),
                      c.track ? QStringLiteral("1") : QStringLiteral("0"))
                << c.what;
            EXPECT_EQ(out.serials_to_ask, c.serials) << c.what;
            continue;
        }
        ASSERT_TRUE(out.refusal) << c.what;
        EXPECT_FALSE(out.record) << c.what;
        EXPECT_EQ(out.refusal->title, QString::fromUtf8(c.title)) << c.what;
        const std::string what = c.what;
        // Each bound case has its own message; every other "Error" case shares the message for
        // unreadable numbers.
        const char* boundMessage =
            what == "a price beyond one lakh crore"
                ? "Purchase Price must be at most 1,000,000,000,000.00."
            : what == "a quantity beyond one lakh crore"
                ? "Opening Quantity must be at most 1,000,000,000,000.00."
                : "Purchase Price and Opening Quantity must be valid numbers.";
        // The title chooses the expected message: "Error" expects the message picked above, and
        // "Serial Tracking" expects the whole-number message.
        EXPECT_EQ(out.refusal->message,
                  QString::fromUtf8(
                      c.title == std::string("Error")
                          ? boundMessage
                          : "Opening quantity must be a whole number for serial-tracked items."))
            << c.what;
    }
}

// The GST of an item is one of the list's rates: a typed text that is none of them would give
// its lines a rate nothing can read back, or 0% without a word.
TEST(StockItemRules, TheGstIsOneOfTheListsRates) {
    // Typed rates are trimmed and a bare number gets a "%", so "12" is stored as "12%". Anything
    // outside the five listed rates is refused, including empty text and a rate such as 0.00001
    // that a number check alone would read as valid.
    const struct {
        const char* typed;
        const char* stored;  // nullptr: refused
    } cases[] = {
        {"18%", "18%"},       {" 5% ", "5%"},    {"12", "12%"},    {"0%", "0%"},  {"abc", nullptr},
        {"0.00001", nullptr}, {"1e16", nullptr}, {"15%", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) {
        masters::StockItemFormTexts form;
        form.name = QStringLiteral("Pen");
        form.purchase_price = QStringLiteral("5");
        form.opening_qty = QStringLiteral("1");
        form.gst = QString::fromUtf8(c.typed);
        const masters::StockItemFromForm out = masters::build_stock_item(form);
        if (!c.stored) {
            ASSERT_TRUE(out.refusal) << c.typed;
            EXPECT_EQ(out.refusal->message,
                      QStringLiteral("GST Rate must be one of 0%, 5%, 12%, 18% and 28%."));
            continue;
        }
        ASSERT_TRUE(out.record) << c.typed;
        EXPECT_EQ(zubo::textOf(out.record->gst), QString::fromUtf8(c.stored));
    }
}

// Only "Pen" is stored, so duplicates are tested against it. Each case expects the first check, in
// the dialog's order, that its texts fail.
TEST(StockItemRules, TheQuickDialogChecksInItsOrder) {
    auto stored = std::make_shared<zubo::InventoryItemRecord>();
    stored->name = QStringLiteral("Pen");
    const std::vector<zubo::InventoryItemPtr> items{stored};
    struct {
        const char* name;
        const char* price;
        const char* qty;
        bool track;
        const char* title;
        const char* message;
        // Default member initializer: cases that give no rate use a valid one, so only the last
        // two reach the GST refusal.
        const char* gst = "18%";
    } cases[] = {
        {"", "5", "1", false, "Error", "Name and Purchase Price are required"},
        {"Ink", "", "1", false, "Error", "Name and Purchase Price are required"},
        {" pen ", "5", "1", false, "Duplicate Item", "Item 'pen' already exists."},
        {" Kit x2 @ 5 ", "5", "1", false, "Invalid Item Name",
         "Item name 'Kit x2 @ 5' cannot be used: a voucher line would read it as the item 'Kit' "
         "with quantity 2 (a name cannot hold a blank, \"x\" and a number followed by a blank "
         "and \"@\")."},
        {"Ink", "   ", "1", false, "Error", "Purchase Price is required"},
        {"Ink", "5", "  ", false, "Error", "Opening Quantity is required"},
        {"Ink", "five", "1", false, "Error",
         "Purchase Price and Opening Quantity must be valid numbers."},
        {"Ink", "5", "1..0", false, "Error",
         "Purchase Price and Opening Quantity must be valid numbers."},
        {"Ink", "5", "1.5", true, "Error",
         "Opening Quantity must be a whole number for serial-tracked items."},
        {"Ink", "-5", "1", false, "Error",
         "Purchase Price and Opening Quantity must be valid numbers."},
        {"Ink", "5", "1", false, "Error", "GST Rate must be one of 0%, 5%, 12%, 18% and 28%.",
         "abc"},
        {"Ink", "5", "1", false, "Error", "GST Rate must be one of 0%, 5%, 12%, 18% and 28%.",
         "0.00001"},
    };
    for (const auto& c : cases) {
        masters::QuickItemTexts form;
        form.name = QString::fromUtf8(c.name);
        form.purchase_price = QString::fromUtf8(c.price);
        form.opening_qty = QString::fromUtf8(c.qty);
        form.gst = QString::fromUtf8(c.gst);
        form.track_serials = c.track;
        const masters::StockItemFromForm out = masters::build_quick_stock_item(items, form);
        ASSERT_TRUE(out.refusal) << c.name << c.price << c.qty;
        EXPECT_EQ(out.refusal->title, QString::fromUtf8(c.title));
        EXPECT_EQ(out.refusal->message, QString::fromUtf8(c.message));
    }

    // Thousands separators are accepted and stored without them.
    masters::QuickItemTexts form;
    form.name = QStringLiteral(" Ink ");
    form.purchase_price = QStringLiteral(" 1,250.50 ");
    form.opening_qty = QStringLiteral("1,000");
    form.unit = QStringLiteral("Box");
    form.gst = QStringLiteral("12%");
    form.track_serials = true;
    const masters::StockItemFromForm out = masters::build_quick_stock_item(items, form);
    ASSERT_FALSE(out.refusal);
    EXPECT_EQ(zubo::textOf(out.record->name), QStringLiteral("Ink"));
    EXPECT_EQ(zubo::textOf(out.record->purchase_price), QStringLiteral("1250.50"));
    EXPECT_EQ(zubo::textOf(out.record->opening_qty), QStringLiteral("1000"));
    EXPECT_EQ(zubo::textOf(out.record->description), QString());
    EXPECT_EQ(zubo::textOf(out.record->gst), QStringLiteral("12%"));
    EXPECT_EQ(out.serials_to_ask, 1000);
}

// Names compare after trimming and without letter case. A third argument leaves out the item at
// that index, so "blue pen" with index 0 finds nothing while "INK" still finds item 1. Blanks
// never match, and "Pen" does not match the longer "Blue Pen".
TEST(StockItemRules, NamesCompareTrimmedWithoutLetterCase) {
    auto a = std::make_shared<zubo::InventoryItemRecord>();
    a->name = QStringLiteral("Blue Pen");
    auto b = std::make_shared<zubo::InventoryItemRecord>();
    b->name = QStringLiteral("Ink");
    const std::vector<zubo::InventoryItemPtr> items{a, b};
    EXPECT_TRUE(masters::inventory_name_exists(items, QStringLiteral("  blue PEN ")));
    EXPECT_FALSE(masters::inventory_name_exists(items, QStringLiteral("blue pen"), 0));
    EXPECT_TRUE(masters::inventory_name_exists(items, QStringLiteral("INK"), 0));
    EXPECT_FALSE(masters::inventory_name_exists(items, QStringLiteral("   ")));
    EXPECT_FALSE(masters::inventory_name_exists(items, QStringLiteral("Pen")));
}

}  // namespace
