// The frame of the work area: the sidebar on the right, the stack of thirteen pages, page
// switches with their fades and the history that Esc walks back, the application keys, the
// hover menus and the global refresh. The work area owns one and forwards its named operations
// to it; pages are reached only through the page table.
#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "common/timing.h"
#include "shell/page_table.h"

class DashboardWidget;
class QDateEdit;
class QFrame;
class QGraphicsOpacityEffect;
class QMenu;
class QPropertyAnimation;
class QPushButton;
class QShortcut;
class QWidget;

namespace shell {

class HoverMenuWatcher;
class ShellKeyRouter;

// One sidebar button: its label (with its key), the key and where it leads.
struct SidebarEntry {
    const char* label;
    const char* key;
    int page;
    int home_view;  // the home view Gateway and Dashboard show; -1 for the others
};
extern const SidebarEntry kSidebarEntries[11];

// The reports menu in menu order: name and key. A separator follows entries 2, 4, 6, 8 and 11.
extern const QList<QPair<QString, QKeySequence>> kReportShortcuts;

// While one of these lives, a work area being built makes the page it opens on (the home page)
// and leaves every other page for later: a page is made at its first showing, or at the latest
// one at a time once the window has been painted and waits, so that the operator sees the work
// area without waiting for twelve pages not yet looked at. The main window's sign-in builds its
// work area so; one built without it (the tests') has every page from the start.
class PagesMadeWhenNeeded {
public:
    PagesMadeWhenNeeded();
    ~PagesMadeWhenNeeded();
    PagesMadeWhenNeeded(const PagesMadeWhenNeeded&) = delete;
    PagesMadeWhenNeeded& operator=(const PagesMadeWhenNeeded&) = delete;
};

inline constexpr int kFadeMs = 140;
inline constexpr int kHistoryLimit = 30;

class MainShell : public QObject {
    Q_OBJECT
public:
    explicit MainShell(DashboardWidget& area);
    ~MainShell() override;

    // Builds everything once; the stack opens on page 0 without a fade.
    void build();

    void switch_page(int index, bool record_history = true);
    // `reread_masters` false after a voucher save, whose postings keep the ledger and stock-item
    // records in memory as stored.
    void global_refresh(bool reread_masters = true);
    // Focuses the page's first field (page table), its text selected. `again`: a later step of
    // the same switch, which only brings the focus back when something took it from the field,
    // and never selects what the operator may have typed there since.
    void focus_first_field(int page_index, bool again = false);
    void switch_tab(int page_index, int tab_index);
    void open_report_from_nav(const QString& report_name);
    void handle_reports_f2();
    std::optional<std::pair<QDateEdit*, QString>> active_voucher_date_context() const;
    void prompt_voucher_date_change(QDateEdit* field, const QString& label);
    void handle_reports_ctrl_d();
    void handle_escape_back();
    void handle_alt_c();
    void refresh_home_page();
    void show_home_view(int view);
    void apply_theme(bool is_dark);

    // Makes page `index` now if it was left for later (PagesMadeWhenNeeded); it then stands in
    // the stack at its index in place of the empty widget that held the place.
    void ensure_page(int index);
    // True while a page is still left for later.
    bool pages_pending() const;

    // The work area is left for good (Logout, or its books closing): the steps it runs while the
    // window is idle (the pages still to be made, the postings build, a switch's fade and focus
    // steps) end now and none starts again, so that nothing reaches its books once they close.
    void end_idle_steps();

    // The page visible in the stack (-1 before it exists).
    int shown_page() const;
    // The page a running fade leads to, else the page visible.
    int heading_page() const;
    bool switch_pending() const { return pending_index_ >= 0; }

    bool eventFilter(QObject* watched, QEvent* event) override;

    PageTable table;

    QFrame* sidebar = nullptr;
    QPushButton* logout_button = nullptr;
    QHash<QPushButton*, int> _button_page_map;
    QPushButton* reports_button = nullptr;
    QPushButton* purchase_button = nullptr;
    QPushButton* sales_button = nullptr;
    QPushButton* journal_button = nullptr;
    QMenu* reports_hover_menu = nullptr;
    QMenu* purchase_hover_menu = nullptr;
    QMenu* sales_hover_menu = nullptr;
    QMenu* journal_hover_menu = nullptr;
    QList<QPair<QString, QKeySequence>> report_shortcuts;
    QList<QShortcut*> report_nav_shortcuts;
    QList<QShortcut*> sidebar_shortcuts;
    QShortcut* alt_c_shortcut = nullptr;
    QShortcut* f2_shortcut = nullptr;
    QShortcut* ctrl_d_shortcut = nullptr;
    QShortcut* escape_shortcut = nullptr;
    // Ctrl+1 to Ctrl+3: the Create, Display and Amend tabs of the Accounting and Inventory pages.
    QList<QShortcut*> accounting_tab_shortcuts;
    QPointer<QGraphicsOpacityEffect> opacity_effect;
    QPointer<QPropertyAnimation> fade_out_animation;
    QPointer<QPropertyAnimation> fade_in_animation;

private:
    QWidget* build_page(int index);
    void build_sidebar();
    void _setup_reports_hover_menu();
    void _setup_purchase_sales_hover_menus();
    void _setup_journal_hover_menus();
    void build_keys();
    QShortcut* add_key(const QKeySequence& key, Qt::ShortcutContext context);
    void press_sidebar_entry(int entry);
    void mark_buttons(int index);
    void clear_left_page(int page, int target);
    void finish_switch(int index);
    void cancel_pending_steps();
    void start_fade(double to);
    void end_fade();
    bool valid_page(int index) const;
    void build_ledger_postings_step();
    void build_pending_page_step();

    DashboardWidget& area_;
    ShellKeyRouter* router_ = nullptr;
    HoverMenuWatcher* hover_ = nullptr;
    std::vector<zubo::Timing::Id> pending_;  // deferred steps of the last switch not run yet
    int pending_index_ = -1;                 // the page a running fade leads to
    zubo::Timing::Id postings_step_ = 0;     // the next step of the statements' index, if any
    // Pages whose master or voucher lists a global refresh left for their next showing.
    QSet<int> stale_lists_;
    // The empty widgets holding the places of pages not made yet.
    std::array<QPointer<QWidget>, kPageCount> placeholders_;
    zubo::Timing::Id page_step_ = 0;  // the next step making a page left for later, if any
    bool idle_steps_ended_ = false;
};

}  // namespace shell
