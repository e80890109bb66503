/*
 * Fills and refreshes a combo's rows with as few model changes as possible. set_combo_entries
 * clears the combo and inserts all rows in one call when its model is a plain standard item model
 * showing column 0 at the root, and otherwise adds them one by one. update_combo_entries changes
 * only the texts when every row already holds the same data. rebind_combo_entries swaps the data
 * when the texts already match. refill_combo_entries tries these in that order, cheapest first.
 */
#include "ui/combo_entries.h"

#include <QComboBox>
#include <QListView>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace ui {

void set_combo_entries(QComboBox* combo, const std::vector<zubo::ComboEntry>& entries) {
    if (!combo) return;
    // With uniform sizes the list measures one row and uses that height for all of them.
    if (auto* list = qobject_cast<QListView*>(combo->view())) list->setUniformItemSizes(true);
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    combo->clear();
    // Any other model, column or root cannot take standard items at the root, so rows go in one
    // addItem at a time.
    if (!model || combo->modelColumn() != 0 || combo->rootModelIndex().isValid()) {
        for (const zubo::ComboEntry& entry : entries) combo->addItem(entry.first, entry.second);
        return;
    }
    // With no entries the combo stays cleared.
    if (entries.empty()) return;
    QList<QStandardItem*> rows;
    rows.reserve(static_cast<int>(entries.size()));
    for (const zubo::ComboEntry& entry : entries) {
        auto* row = new QStandardItem(entry.first);
        // An invalid variant leaves UserRole unset on the row.
        if (entry.second.isValid()) row->setData(entry.second, Qt::UserRole);
        rows << row;
    }
    // Inserted at row 0 of the emptied model as one insertion, so views and proxies are told once.
    model->invisibleRootItem()->insertRows(0, rows);
}

bool rebind_combo_entries(QComboBox* combo, const std::vector<zubo::ComboEntry>& entries) {
    // A count mismatch returns false before anything is touched.
    if (!combo || combo->count() != static_cast<int>(entries.size())) return false;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) != entries[static_cast<std::size_t>(i)].first) return false;
    QAbstractItemModel* model = combo->model();
    // Only the data behind the rows changes, which no view shows: nobody needs telling.
    const QSignalBlocker quiet(model);
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemData(i, entries[static_cast<std::size_t>(i)].second, Qt::UserRole);
    return true;
}

int update_combo_entries(QComboBox* combo, const std::vector<zubo::ComboEntry>& entries) {
    if (!combo || combo->count() != static_cast<int>(entries.size())) return -1;
    // A record behind a row is held by a shared pointer, whose variants compare equal only when
    // they hold the same object: a list read again (new objects) never passes.
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant& wanted = entries[static_cast<std::size_t>(i)].second;
        const QVariant held = combo->itemData(i, Qt::UserRole);
        // Comparing the type first means a variant of another type never passes through a
        // conversion.
        if (held.userType() != wanted.userType() || held != wanted) return -1;
    }
    int changed = 0;
    for (int i = 0; i < combo->count(); ++i) {
        const QString& text = entries[static_cast<std::size_t>(i)].first;
        if (combo->itemText(i) == text) continue;
        combo->setItemText(i, text);
        ++changed;
    }
    return changed;
}

void refill_combo_entries(QComboBox* combo, const std::vector<zubo::ComboEntry>& entries) {
    // Zero is a success too: every row already matched.
    if (update_combo_entries(combo, entries) >= 0) return;
    if (!rebind_combo_entries(combo, entries)) set_combo_entries(combo, entries);
}

}  // namespace ui
