// Keeps a flat list widget in step with a list of stored records without rebuilding it: every
// save refreshes every page, and recreating a row per stored voucher on each save made saving
// slower as the books grew. A save, replacement or reload makes new records rather than
// changing the shown fields of old ones, so a row is known by the identity of the records
// behind it; the rows of the longest common beginning stay and only the rest is rebuilt, which
// after a save is the one new row at the end. The sync holds the records it shows: a replaced
// record freed while still shown could hand its address to its replacement, and the row would
// keep the old texts.
#pragma once

#include <QList>

#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

// The records behind one row: the first one and how many.
struct ListRowKey {
    std::shared_ptr<const void> first;
    int count = 1;
    bool operator==(const ListRowKey& o) const { return first == o.first && count == o.count; }
    bool operator!=(const ListRowKey& o) const { return !(*this == o); }
};

class ListSync {
public:
    // Removes the rows that no longer match `keys` and returns the position from which rows
    // must be built (to be handed to append_rows, in order). A list changed behind the sync's
    // back (cleared, or rows added) is rebuilt whole.
    int keep_matching_rows(QTreeWidget* tree, std::vector<ListRowKey> keys);
    // Appends built rows, aligned as align_tree_widget_items aligns a list: columns whose header
    // names a number on the right.
    static void append_rows(QTreeWidget* tree, const QList<QTreeWidgetItem*>& rows);

private:
    std::vector<ListRowKey> shown_;
};

}  // namespace ui
