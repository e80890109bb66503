/*
 * Tests the inline inventory-entry helpers against books opened by the BooksTest fixture. An
 * inline combo can carry an "End of List" sentinel at index 0, followed by one entry per item.
 * Resetting the combo returns it to that sentinel, or to nothing chosen when there is no sentinel.
 * _is_end_of_list_combo judges by the current entry alone, or with true also by a text that reads
 * as the sentinel. Items are found by trimmed, case-blind name or by their display label.
 * Purchase-row amounts are recomputed unrounded from qty, rate and GST rate. Each fixture test
 * calls booksWithItems first; combos have no parent and are freed by unique_ptr.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <memory>

#include "store/books_fixture.h"
#include "ui/line_entry_kit.h"

namespace {

class LineEntryKitTest : public zubo::testing::BooksTest {
protected:
    // Adds Pen, Pencil Box and Eraser in that order, each in PCS at 18% with an opening quantity
    // of 10. Pen is pushed first, so it is entry 1 in the combos built below.
    zubo::Books& booksWithItems() {
        zubo::Books& books = openBooks();
        for (const char* name : {"Pen", "Pencil Box", "Eraser"}) {
            auto item = std::make_shared<zubo::InventoryItemRecord>();
            item->name = QString::fromLatin1(name);
            item->unit = QStringLiteral("PCS");
            item->gst = QStringLiteral("18%");
            item->opening_qty = QStringLiteral("10");
            books.inventory_items.push_back(item);
        }
        return books;
    }
};

TEST_F(LineEntryKitTest, ANewRowStartsOnEndOfList) {
    zubo::Books& books = booksWithItems();
    // An invalid QVariant chooses no item and true adds the sentinel. That gives 4 entries: the
    // sentinel plus the three items.
    std::unique_ptr<QComboBox> row(ui::_make_inline_inventory_combo(books, QVariant(), true));
    ASSERT_EQ(row->count(), 4);
    EXPECT_EQ(row->currentText(), QStringLiteral("End of List"));
    EXPECT_TRUE(ui::_is_end_of_list_combo(row.get()));
    // Typed but not committed: the current entry is still the sentinel.
    row->setEditText(QStringLiteral("Pe"));
    EXPECT_TRUE(ui::_is_end_of_list_combo(row.get()));
    row->setEditText(QString());
    EXPECT_TRUE(ui::_is_end_of_list_combo(row.get()));
    EXPECT_TRUE(row->itemText(1).startsWith(QStringLiteral("Pen")));
    // An item's entry text is its name followed by a " | Stock: " part.
    EXPECT_TRUE(row->itemText(1).contains(QStringLiteral(" | Stock: ")));
}

TEST_F(LineEntryKitTest, AKeptRowIsResetToEndOfListWithItsEntriesKept) {
    zubo::Books& books = booksWithItems();
    std::unique_ptr<QComboBox> row(ui::_make_inline_inventory_combo(books, QVariant(), true));
    // Pen's entry text is kept so each case can confirm that the reset left the entries as they
    // were.
    const QString pen = row->itemText(1);
    const struct {
        const char* left;
        int index;     // the entry chosen before the reset, -1 for none
        QString text;  // what the field shows then
    } cases[] = {{"an item chosen", 1, pen},
                 {"a search typed", -1, QStringLiteral("zzz")},
                 {"already on End of List", 0, QStringLiteral("End of List")}};
    for (const auto& c : cases) {
        row->setCurrentIndex(c.index);
        row->setEditText(c.text);
        ui::reset_inline_entry_combo(row.get());
        EXPECT_EQ(row->currentIndex(), 0) << c.left;
        EXPECT_EQ(row->currentText(), QStringLiteral("End of List")) << c.left;
        EXPECT_EQ(row->count(), 4) << c.left;
        EXPECT_EQ(row->itemText(1), pen) << c.left;
    }
    // Without the sentinel the field is emptied and nothing is chosen.
    std::unique_ptr<QComboBox> plain(ui::_make_inline_inventory_combo(books, QVariant(), false));
    ui::reset_inline_entry_combo(plain.get());
    EXPECT_EQ(plain->currentIndex(), -1);
    EXPECT_EQ(plain->currentText(), QString());
}

TEST_F(LineEntryKitTest, AnEditRowCountsOnlyTheSentinelOrItsText) {
    zubo::Books& books = booksWithItems();
    std::unique_ptr<QComboBox> row(
        ui::_make_inline_inventory_combo(books, QStringLiteral("pen "), true));
    // The lowercase name with a trailing space still matches Pen, so the lookup trims and ignores
    // case.
    EXPECT_EQ(row->currentIndex(), 1);  // 'pen ' chooses 'Pen'
    // With true the text also counts: an empty text does not, while " end of LIST " does, matched
    // trimmed and case-blind. Index 0 counts whatever the text.
    EXPECT_FALSE(ui::_is_end_of_list_combo(row.get(), true));
    row->setEditText(QString());
    EXPECT_FALSE(ui::_is_end_of_list_combo(row.get(), true));
    row->setEditText(QStringLiteral(" end of LIST "));
    EXPECT_TRUE(ui::_is_end_of_list_combo(row.get(), true));
    row->setCurrentIndex(0);
    EXPECT_TRUE(ui::_is_end_of_list_combo(row.get(), true));
    // An item that no longer exists shows its old name with nothing chosen.
    std::unique_ptr<QComboBox> gone(
        ui::_make_inline_inventory_combo(books, QStringLiteral("Stapler"), true));
    // A name not found among the items leaves index -1 but keeps the name as the field's text.
    EXPECT_EQ(gone->currentIndex(), -1);
    EXPECT_EQ(gone->currentText(), QStringLiteral("Stapler"));
}

TEST_F(LineEntryKitTest, FindsItemsByNameOrLabel) {
    zubo::Books& books = booksWithItems();
    const QString label = books.inventory_item_display_label(books.inventory_items[0]);
    // Lookup by lowercase name, by padded name and by Pen's display label all find Pen. A longer
    // name such as "Pens" finds nothing, so the match is on the whole name.
    for (const QString& text : {QStringLiteral("pen"), QStringLiteral(" Pen "), label}) {
        const auto item = ui::_find_inventory_item_by_name(books, text);
        ASSERT_TRUE(item) << text.toStdString();
        EXPECT_EQ(item->name.toString(), QStringLiteral("Pen"));
    }
    EXPECT_FALSE(ui::_find_inventory_item_by_name(books, QStringLiteral("Pens")));
    // A map holding only a name is not the sentinel. The map from end_of_list_entry_data is.
    EXPECT_FALSE(ui::_is_end_of_list_entry(QVariantMap{{"name", "Pen"}}));
    EXPECT_TRUE(ui::_is_end_of_list_entry(ui::end_of_list_entry_data()));
}

TEST(PurchaseRowAmounts, TakeTheItemsRateAndStayUnrounded) {
    zubo::InventoryItemRecord item;
    item.name = QStringLiteral("Pen");
    item.gst = QStringLiteral("18%");
    QVariantMap row{{"name", "old"}, {"qty", 2}, {"rate", 50}};
    // qty 2 × rate 50 gives total 100. Pen's 18% gives a gst_rate of 18 and a gst_amount of 18.
    // The item's name replaces "old".
    ui::_refresh_purchase_row_amounts(row, &item);
    EXPECT_EQ(row.value("gst_rate").toDouble(), 18.0);
    EXPECT_EQ(row.value("total").toDouble(), 100.0);
    EXPECT_EQ(row.value("gst_amount").toDouble(), 18.0);
    EXPECT_EQ(row.value("name").toString(), QStringLiteral("Pen"));
    QVariantMap odd{{"qty", "0.333"}, {"rate", 3}, {"gst_rate", 5}};
    // With no item, the row's own gst_rate of 5 is used and the string qty "0.333" is read as a
    // number. The total is 0.999 and the GST is 0.04995, left unrounded.
    ui::_refresh_purchase_row_amounts(odd);
    EXPECT_DOUBLE_EQ(odd.value("total").toDouble(), 0.333 * 3);
    EXPECT_DOUBLE_EQ(odd.value("gst_amount").toDouble(), 0.333 * 3 * 5 / 100.0);
    QVariantMap empty;
    // A row with no fields stays empty even when an item is given.
    ui::_refresh_purchase_row_amounts(empty, &item);
    EXPECT_TRUE(empty.isEmpty());
}

}  // namespace
