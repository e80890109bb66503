#include <gtest/gtest.h>

#include <QComboBox>
#include <memory>

#include "store/books_fixture.h"
#include "ui/line_entry_kit.h"

namespace {

class LineEntryKitTest : public zubo::testing::BooksTest {
protected:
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
    EXPECT_TRUE(row->itemText(1).contains(QStringLiteral(" | Stock: ")));
}

TEST_F(LineEntryKitTest, AnEditRowCountsOnlyTheSentinelOrItsText) {
    zubo::Books& books = booksWithItems();
    std::unique_ptr<QComboBox> row(
        ui::_make_inline_inventory_combo(books, QStringLiteral("pen "), true));
    EXPECT_EQ(row->currentIndex(), 1);  // 'pen ' chooses 'Pen'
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
    EXPECT_EQ(gone->currentIndex(), -1);
    EXPECT_EQ(gone->currentText(), QStringLiteral("Stapler"));
}

TEST_F(LineEntryKitTest, FindsItemsByNameOrLabel) {
    zubo::Books& books = booksWithItems();
    const QString label = books.inventory_item_display_label(books.inventory_items[0]);
    for (const QString& text : {QStringLiteral("pen"), QStringLiteral(" Pen "), label}) {
        const auto item = ui::_find_inventory_item_by_name(books, text);
        ASSERT_TRUE(item) << text.toStdString();
        EXPECT_EQ(item->name.toString(), QStringLiteral("Pen"));
    }
    EXPECT_FALSE(ui::_find_inventory_item_by_name(books, QStringLiteral("Pens")));
    EXPECT_FALSE(ui::_is_end_of_list_entry(QVariantMap{{"name", "Pen"}}));
    EXPECT_TRUE(ui::_is_end_of_list_entry(ui::end_of_list_entry_data()));
}

TEST(PurchaseRowAmounts, TakeTheItemsRateAndStayUnrounded) {
    zubo::InventoryItemRecord item;
    item.name = QStringLiteral("Pen");
    item.gst = QStringLiteral("18%");
    QVariantMap row{{"name", "old"}, {"qty", 2}, {"rate", 50}};
    ui::_refresh_purchase_row_amounts(row, &item);
    EXPECT_EQ(row.value("gst_rate").toDouble(), 18.0);
    EXPECT_EQ(row.value("total").toDouble(), 100.0);
    EXPECT_EQ(row.value("gst_amount").toDouble(), 18.0);
    EXPECT_EQ(row.value("name").toString(), QStringLiteral("Pen"));
    QVariantMap odd{{"qty", "0.333"}, {"rate", 3}, {"gst_rate", 5}};
    ui::_refresh_purchase_row_amounts(odd);
    EXPECT_DOUBLE_EQ(odd.value("total").toDouble(), 0.333 * 3);
    EXPECT_DOUBLE_EQ(odd.value("gst_amount").toDouble(), 0.333 * 3 * 5 / 100.0);
    QVariantMap empty;
    ui::_refresh_purchase_row_amounts(empty, &item);
    EXPECT_TRUE(empty.isEmpty());
}

}  // namespace
