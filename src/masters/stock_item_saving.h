// Changes to the stock-item list that are written at once, each in one transaction: a new item
// with its opening serials, an altered item (with the rename carried into the stored sales,
// purchase, note and stock-journal lines and the serial registry), a removed item. When
// anything fails the transaction is rolled back and the lists are put back as they were (the
// same record objects, their ids and texts too), so a rename never reaches the vouchers without
// the item, nor the item without its serials. Also the usage test that holds an item against
// deletion.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "common/records.h"

namespace zubo {
class Books;
class Database;
class VoucherRewrite;
}  // namespace zubo

namespace masters {

// A name that the voucher lines could not hold whole (zubo::item_name_refusal) is refused by the
// append, and by the replace when it brings a new name: the refusal's message is thrown and
// nothing changes. A stored name keeps its form through any other change of its item.

// Appends the item, rewrites the stock-item table and registers the serials (when given) as
// "available" under purchase invoice "OPENING" and the date, then commits once.
void append_stock_item(zubo::Books& books, zubo::InventoryItemPtr item,
                       const std::optional<QStringList>& serials, const QString& purchase_date);

// Replaces the item at index; when its name changed (trimmed, exact), carries the new name into
// the vouchers and the registry first; rewrites the stock-item table, registers the serials
// when given, and commits once. The index must name a position of the list.
void replace_stock_item(zubo::Books& books, int index, zubo::InventoryItemPtr item,
                        const std::optional<QStringList>& serials, const QString& purchase_date);

// Removes the item at index and rewrites the stock-item table; its serials stay registered.
void remove_stock_item(zubo::Books& books, int index);

// Renames the item's lines in the items texts of the in-memory sales, purchases, debit notes and
// credit notes and in the line lists of the stock journals, writing each changed row by its id
// (never a whole table: a firm may keep years of sales), and the item's rows of the serial
// registry. Joins the open transaction and
// commits nothing; the caller owns the transaction and, on failure, puts memory back through
// `rewrite`. Names are trimmed; nothing happens when either is empty or both are equal. A failure
// of the registry update is logged and passed over (the item may keep serials under a name
// another item's rows hold).
void rename_item_lines(zubo::Books& books, const QString& old_name, const QString& new_name,
                       zubo::VoucherRewrite& rewrite);

// The same as one change of its own: commits, or rolls back and restores memory on failure.
void rename_inventory_item_references(zubo::Books& books, const QString& old_name,
                                      const QString& new_name);

// True when a stored purchase or sale (read from the database) names the item in its items
// text (items_text_names_item). Database errors pass on.
bool has_transactions_for_inventory(zubo::Database& db, const QString& item_name);

}  // namespace masters
