#include "ui/list_sync.h"

#include "ui/page_helpers.h"

#include <QTreeWidget>

#include <algorithm>

namespace ui {

namespace {
// Past this many rows to take away, clearing and building again is cheaper than taking rows
// out one by one (each removal notifies the view).
constexpr int kMostRowsTakenSingly = 256;
}  // namespace

int ListSync::keep_matching_rows(QTreeWidget* tree, std::vector<ListRowKey> keys) {
    if (!tree) return 0;
    const int shown = tree->topLevelItemCount();
    if (shown != static_cast<int>(shown_.size())) {
        tree->clear();
        shown_.clear();
    }
    const std::size_t limit = std::min(shown_.size(), keys.size());
    std::size_t same = 0;
    while (same < limit && shown_[same] == keys[same]) ++same;
    const int taken = static_cast<int>(shown_.size() - same);
    if (taken > kMostRowsTakenSingly) {
        tree->clear();
        same = 0;
    } else {
        for (int i = static_cast<int>(shown_.size()) - 1; i >= static_cast<int>(same); --i)
            delete tree->takeTopLevelItem(i);
    }
    shown_ = std::move(keys);
    return static_cast<int>(same);
}

void ListSync::append_rows(QTreeWidget* tree, const QList<QTreeWidgetItem*>& rows) {
    if (!tree) return;
    align_tree_widget_rows(tree, rows);
    add_rows(tree, rows);
}

void ListSync::add_rows(QTreeWidget* tree, const QList<QTreeWidgetItem*>& rows) {
    if (tree && !rows.isEmpty()) tree->addTopLevelItems(rows);
}

}  // namespace ui
