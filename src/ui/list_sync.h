// Lists and pages out of sight are filled when they show, and the key that names the records
// behind a row of a voucher list. A save, replacement or reload makes new records rather than
// changing the shown fields of old ones, so a row is known by the identity of its records; the
// key holds them: a replaced record freed while still shown could hand its address to its
// replacement, and the row would keep the old texts.
#pragma once

#include <functional>
#include <memory>
#include <vector>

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

// Drops every fill kept under `root` for a next showing: nothing runs when it shows again (a
// work area closed at Logout is never shown again, and its books close).
void drop_fills_kept_for_showing(QWidget* root);

// The records behind one row: the first one and how many.
struct ListRowKey {
    std::shared_ptr<const void> first;
    int count = 1;
    bool operator==(const ListRowKey& o) const { return first == o.first && count == o.count; }
    bool operator!=(const ListRowKey& o) const { return !(*this == o); }
};

}  // namespace ui
