#include "ui/combo_entries.h"

#include <QComboBox>
#include <QListView>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace ui {

void set_combo_entries(QComboBox* combo, const std::vector<zubo::ComboEntry>& entries) {
    if (!combo) return;
    if (auto* list = qobject_cast<QListView*>(combo->view())) list->setUniformItemSizes(true);
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    combo->clear();
    if (!model || combo->modelColumn() != 0 || combo->rootModelIndex().isValid()) {
        for (const zubo::ComboEntry& entry : entries) combo->addItem(entry.first, entry.second);
        return;
    }
    if (entries.empty()) return;
    QList<QStandardItem*> rows;
    rows.reserve(static_cast<int>(entries.size()));
    for (const zubo::ComboEntry& entry : entries) {
        auto* row = new QStandardItem(entry.first);
        if (entry.second.isValid()) row->setData(entry.second, Qt::UserRole);
        rows << row;
    }
    model->invisibleRootItem()->insertRows(0, rows);
}

bool rebind_combo_entries(QComboBox* combo, const std::vector<zubo::ComboEntry>& entries) {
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

}  // namespace ui
