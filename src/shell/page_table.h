// The thirteen pages of the work area and what the shell calls on each: builder, clearer,
// refills, first field, voucher-date field. The shell knows pages only through this table, so a
// page plugs in by filling its row in fill_page_table(); a row left empty is a page not built
// yet, and the shell then shows a page that says so and calls nothing on it.
#pragma once

#include <QList>
#include <QString>
#include <array>
#include <functional>

#include "ui/work_area.h"

class DashboardWidget;
class QDateEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace shell {

// Positions in content_stack (ui::PageIndex), which other parts of the program switch to.
using namespace ui::pages;

// The Create / Display / Amend sub-pages of the Accounting and Inventory pages.
struct TabbedPage {
    std::function<QStackedWidget*()> stack;     // the sub-page stack; nullptr: not built
    std::function<QList<QPushButton*>()> tabs;  // the three tab buttons, in sub-page order
    std::function<void()> clear_amend_form;     // run when Amend is left for another tab
};

// What the shell calls on one page. Every member may stay empty.
struct PageSlot {
    QString name;                                     // "Receipts"
    std::function<QWidget*()> build;                  // empty: the page is not built yet
    std::function<void()> clear_form;                 // when the page is left
    std::function<void()> refresh_dropdowns;          // the page's own refresh (sales, reports)
    std::function<void()> forget_dropdown_signature;  // global refresh: force the next refill
    std::function<void()> refill_on_show;             // the page table's refills when it is shown
    std::function<void()> refresh_lists;              // global refresh: its master or voucher list
    std::function<void()> refresh_pick_lists;         // global refresh: its pick lists
    std::function<QWidget*()> first_field;            // focused after a switch; nullptr: none
    std::function<QDateEdit*()> date_field;           // F2 puts the voucher date here
    QString date_label;                               // "Receipt Date"
    std::function<bool()> handle_escape_back;         // true when the page consumed Esc
    std::function<void()> handle_alt_c;               // the page's own Alt+C handler
    // A stock item renamed (old name, new name): the page's kept lines follow.
    std::function<void(const QString&, const QString&)> follow_item_rename;
    TabbedPage tabs;
};

// What the shell calls on the reports page besides its row.
struct ReportsHooks {
    std::function<void()> refresh_report;                 // compute the shown report again
    std::function<void(const QString&)> set_report_type;  // select a report by name
    std::function<void()> show_date_menu;                 // the period menu (F2)
    std::function<void()> prompt_custom_period;           // the custom period (Ctrl+D)
    // The shown report's first field, else its first row; false when there is no such page.
    std::function<bool()> focus_on_entry;
};

struct PageTable {
    std::array<PageSlot, kPageCount> pages;
    ReportsHooks reports;
};

// Fills the rows of the pages that exist; the rest keep their name (and F2 label) only.
void fill_page_table(DashboardWidget& area, PageTable& table);

// Tests replace rows of the table before the shell is built (the work area builds its shell in
// its constructor). Applied after fill_page_table; empty: nothing changes.
using PageTableOverride = std::function<void(DashboardWidget&, PageTable&)>;
void set_page_table_override(PageTableOverride override);
const PageTableOverride& page_table_override();

class ScopedPageTableOverride {
public:
    explicit ScopedPageTableOverride(PageTableOverride override) {
        set_page_table_override(std::move(override));
    }
    ~ScopedPageTableOverride() { set_page_table_override({}); }
    ScopedPageTableOverride(const ScopedPageTableOverride&) = delete;
    ScopedPageTableOverride& operator=(const ScopedPageTableOverride&) = delete;
};

}  // namespace shell
