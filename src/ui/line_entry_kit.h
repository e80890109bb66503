// The End-of-List line-entry kit: voucher lines are entered in a row of editors whose item
// drop-down starts on "End of List"; choosing it (or leaving a new row empty) ends the lines.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "common/records.h"

class QComboBox;

namespace zubo {
class Books;
}

namespace ui {

inline const QString kEndOfListText = QStringLiteral("End of List");

// The item data of the "End of List" entry: {"_entry_action": "end_of_list"}.
QVariantMap end_of_list_entry_data();
bool _is_end_of_list_entry(const QVariant& data);

// Whether a row's drop-down stands on End of List. A new row also counts an empty text; an edit
// row does not (emptying an edited line's item is not a request to remove it).
bool _is_end_of_list_combo(const QComboBox* combo, bool is_edit = false);

// A drop-down made for a grid cell takes its width from the cell and its height from its font, so
// its size hint need not measure every entry's text; on books of thousands of items or ledgers
// that measuring, done again at every entry row the grid rebuilds, is what a save waited for.
void keep_cell_combo_size_hint_cheap(QComboBox* combo);

// A new item drop-down for a grid cell, "End of List" first when asked, then every stock item
// by its pick-list label; the current entry is the item named current_name (any case, trimmed),
// the sentinel for an empty name.
QComboBox* _make_inline_inventory_combo(zubo::Books& books, const QVariant& current_name,
                                        bool include_end_of_list = false);

// Puts a kept entry row's item drop-down back as a new one would start: on "End of List", its
// list closed, and no search, choice or key half-way through. Its entries stay as they are.
void reset_inline_entry_combo(QComboBox* combo);

// The stock item named by a pick-list label or a name, ignoring case and surrounding blanks.
zubo::InventoryItemPtr _find_inventory_item_by_name(const zubo::Books& books,
                                                    const QVariant& item_name);

// Recomputes a purchase-style line in place: the item's GST rate and name when one is given,
// then total = qty x rate and gst_amount = total x gst_rate / 100, unrounded.
void _refresh_purchase_row_amounts(QVariantMap& row,
                                   const zubo::InventoryItemRecord* selected_item = nullptr);

}  // namespace ui
