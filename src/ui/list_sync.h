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
#include <functional>
#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace ui {

// A list out of sight is not kept in step: when `list` is not visible, `refill` is kept to run
// when it next shows (one kept refill per list, the latest) and true is returned, so that the
// caller skips the work; false when the list is visible and the caller goes on. Building a
// page and every save's refresh thus touch only the lists in view.
bool defer_until_shown(QWidget* list, std::function<void()> refill);

// A page's first fill of its pick lists and entry rows: run now when `page` is visible, else
// kept for its next showing (the work area builds every page at sign-in and shows one).
void fill_when_shown(QWidget* page, std::function<void()> fill);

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

    // A list of one row per record (shared pointers, empty ones skipped): keeps the rows that
    // still match and appends, unaligned, the rows `make_row` builds from the other records.
    template <class Records, class MakeRow>
    void sync_rows(QTreeWidget* tree, const Records& records, MakeRow make_row) {
        std::vector<ListRowKey> keys;
        keys.reserve(records.size());
        for (const auto& r : records)
            if (r) keys.push_back({r, 1});
        const std::size_t from =
            static_cast<std::size_t>(keep_matching_rows(tree, std::move(keys)));
        QList<QTreeWidgetItem*> rows;
        std::size_t at = 0;
        for (const auto& r : records)
            if (r && at++ >= from) rows << make_row(*r);
        add_rows(tree, rows);
    }

private:
    static void add_rows(QTreeWidget* tree, const QList<QTreeWidgetItem*>& rows);

    std::vector<ListRowKey> shown_;
};

}  // namespace ui
