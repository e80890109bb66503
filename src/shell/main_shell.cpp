#include "shell/main_shell.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <optional>

#include "common/dates.h"
#include "common/errors.h"
#include "common/heap.h"
#include "common/logging.h"
#include "common/voucher_date.h"
#include "shell/dashboard_widget.h"
#include "shell/hover_menus.h"
#include "shell/shell_keys.h"
#include "shell/shell_widgets.h"
#include "store/ledger_postings.h"
#include "ui/app_resources.h"
#include "ui/date_field.h"
#include "ui/dropdown_state.h"
#include "ui/flat_list.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"
#include "ui/scaling.h"
#include "ui/tally_dropdown.h"

namespace shell {

namespace {

int& pagesMadeWhenNeeded() {
    static int scopes = 0;
    return scopes;
}

const zubo::Logger kLog("zubo.shell");

zubo::Timing& timing() { return zubo::Timing::instance(); }

// Set on the page stack while the home page's figures are older than the books.
const char* const kHomeStale = "_home_figures_stale";

template <class F>
void call(const F& fn) {
    if (fn) fn();
}

}  // namespace

const SidebarEntry kSidebarEntries[11] = {
    {"Gateway (Alt+G)", "Alt+G", HomePage, 0},
    {"Dashboard (Alt+D)", "Alt+D", HomePage, 1},
    {"Accounting (Alt+A)", "Alt+A", AccountingPage, -1},
    {"Inventory (Alt+I)", "Alt+I", InventoryPage, -1},
    {"Receipts (Alt+R)", "Alt+R", ReceiptsPage, -1},
    {"Payments (Alt+P)", "Alt+P", PaymentsPage, -1},
    {"Journal (Alt+J)", "Alt+J", JournalPage, -1},
    {"Purchase (Ctrl+U)", "Ctrl+U", PurchasePage, -1},
    {"Sales (Alt+S)", "Alt+S", SalesPage, -1},
    {"Reports (Ctrl+R)", "Ctrl+R", ReportsPage, -1},
    {"Utilities (Alt+U)", "Alt+U", UtilitiesPage, -1},
};

const QList<QPair<QString, QKeySequence>> kReportShortcuts = {
    {QStringLiteral("Sales Report"), QKeySequence(QStringLiteral("Alt+1"))},
    {QStringLiteral("Purchase Report"), QKeySequence(QStringLiteral("Alt+2"))},
    {QStringLiteral("Debit Note Report"), QKeySequence(QStringLiteral("Alt+3"))},
    {QStringLiteral("Credit Note Report"), QKeySequence(QStringLiteral("Alt+4"))},
    {QStringLiteral("Receipts"), QKeySequence(QStringLiteral("Alt+5"))},
    {QStringLiteral("Payments"), QKeySequence(QStringLiteral("Alt+6"))},
    {QStringLiteral("Journal Report"), QKeySequence(QStringLiteral("Ctrl+Alt+J"))},
    {QStringLiteral("Stock Journal Report"), QKeySequence(QStringLiteral("Ctrl+Alt+S"))},
    {QStringLiteral("Receivables"), QKeySequence(QStringLiteral("Alt+7"))},
    {QStringLiteral("Payables"), QKeySequence(QStringLiteral("Alt+8"))},
    {QStringLiteral("Stock Summary"), QKeySequence(QStringLiteral("Alt+9"))},
    {QStringLiteral("Ledger Report"), QKeySequence(QStringLiteral("Ctrl+8"))},
    {QStringLiteral("Item Ledger"), QKeySequence(QStringLiteral("Ctrl+9"))},
    {QStringLiteral("GST Report"), QKeySequence(QStringLiteral("Alt+0"))},
};

MainShell::MainShell(DashboardWidget& area) : area_(area) {}

MainShell::~MainShell() { end_idle_steps(); }

void MainShell::end_idle_steps() {
    idle_steps_ended_ = true;
    area_.removeEventFilter(this);
    cancel_pending_steps();
    if (postings_step_) timing().cancel(postings_step_);
    if (page_step_) timing().cancel(page_step_);
    postings_step_ = 0;
    page_step_ = 0;
}

bool MainShell::valid_page(int index) const {
    return area_.content_stack && index >= 0 && index < area_.content_stack->count();
}

int MainShell::shown_page() const {
    return area_.content_stack ? area_.content_stack->currentIndex() : -1;
}

int MainShell::heading_page() const { return pending_index_ >= 0 ? pending_index_ : shown_page(); }

// ---------------------------------------------------------------------------------------------
// Building

PagesMadeWhenNeeded::PagesMadeWhenNeeded() { ++pagesMadeWhenNeeded(); }
PagesMadeWhenNeeded::~PagesMadeWhenNeeded() { --pagesMadeWhenNeeded(); }

QWidget* MainShell::build_page(int index) {
    const PageSlot& slot = table.pages[index];
    QWidget* page = slot.build ? slot.build() : nullptr;
    return page ? page : not_built_page(slot.name);
}

void MainShell::build() {
    fill_page_table(area_, table);
    if (page_table_override()) page_table_override()(area_, table);

    ui::custom_setStyleSheet(&area_, ui::get_light_stylesheet());

    router_ = new ShellKeyRouter(
        &area_,
        [this]() -> QWidget* {
            return area_.content_stack ? area_.content_stack->currentWidget() : nullptr;
        },
        this);

    build_sidebar();

    // The pages in index order. The stack shows page 0 from the first page added, with no
    // fade and no sidebar button marked until the first switch.
    // Each builder makes its page as a child of the stack: a page made without a parent and
    // added afterwards would have its whole tree restyled under the work area's style sheet.
    area_.content_stack = new QStackedWidget(&area_);
    area_.content_stack->setObjectName(QStringLiteral("content_stack"));
    // Left for later (PagesMadeWhenNeeded), a page's place holds an empty widget until it is made.
    const bool later = pagesMadeWhenNeeded() > 0;
    int added[kPageCount];
    for (int i = 0; i < kPageCount; ++i) {
        QWidget* page = nullptr;
        if (later && i != HomePage) {
            page = new QWidget(area_.content_stack);
            placeholders_[static_cast<std::size_t>(i)] = page;
        } else {
            page = build_page(i);
        }
        added[i] = area_.content_stack->addWidget(page);
    }

    // Button map and actions. The Journal button leads wherever adding the journal page put it.
    for (int i = 0; i < area_.menu_buttons.size(); ++i) {
        QPushButton* button = area_.menu_buttons[i];
        const int page = kSidebarEntries[i].page;
        _button_page_map.insert(button, page == JournalPage ? added[JournalPage] : page);
        connect(button, &QPushButton::clicked, this, [this, i] { press_sidebar_entry(i); });
    }

    hover_ = new HoverMenuWatcher(this);
    hover_->watchTyping(area_.content_stack);
    _setup_reports_hover_menu();
    _setup_purchase_sales_hover_menus();
    _setup_journal_hover_menus();

    show_home_view(0);

    auto* root = new QHBoxLayout(&area_);
    ui::setContentsMargins(root, 0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(area_.content_stack, 1);
    root->addWidget(sidebar);

    build_keys();
    qApp->installEventFilter(router_);
    area_.installEventFilter(this);
}

// The statements read every voucher's ledger entries from an index that takes long to build on
// large books; building it at the first Ledger Report made that report wait. Once the work area
// has been painted it is built in small steps, each a zero-delay call, so that keys and repaints
// go in between. A save between steps is no harm: each step and each statement check the index
// against the voucher lists.
bool MainShell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &area_ && event->type() == QEvent::Paint && !idle_steps_ended_) {
        area_.removeEventFilter(this);
        postings_step_ = timing().singleShot(0, this, [this] { build_ledger_postings_step(); });
        if (pages_pending())
            page_step_ = timing().singleShot(0, this, [this] { build_pending_page_step(); });
    }
    return QObject::eventFilter(watched, event);
}

void MainShell::build_ledger_postings_step() {
    // About 5 ms of work at a time.
    constexpr std::size_t kVouchersPerStep = 800;
    postings_step_ = 0;
    zubo::Books& books = area_.books();
    if (books.busy_beside_window()) {
        // A restore may be reading the lists again on its own thread; the index waits for it.
        postings_step_ = timing().singleShot(50, this, [this] { build_ledger_postings_step(); });
        return;
    }
    try {
        if (books.ledger_posting_index().build_step(books, kVouchersPerStep)) {
            // The build's working memory is freed; its pages go back to the system.
            zubo::give_back_freed_heap();
            return;
        }
    } catch (const zubo::ZuboError& error) {
        // Closed books and the like: the statements build what they need when asked.
        kLog.warning(QStringLiteral("Ledger postings not prepared: ") + error.message());
        return;
    }
    postings_step_ = timing().singleShot(0, this, [this] { build_ledger_postings_step(); });
}

void MainShell::ensure_page(int index) {
    if (!valid_page(index)) return;
    const QPointer<QWidget> placeholder = placeholders_[static_cast<std::size_t>(index)];
    if (!placeholder) return;
    placeholders_[static_cast<std::size_t>(index)] = nullptr;
    QWidget* page = nullptr;
    try {
        page = build_page(index);
    } catch (...) {
        // The place stays held, so the page is tried again at its next showing instead of
        // standing blank for the rest of the session.
        placeholders_[static_cast<std::size_t>(index)] = placeholder;
        throw;
    }
    QStackedWidget* stack = area_.content_stack;
    // Made in the place's position, so that the page indexes stay; the current page is another
    // one (a page is made before it is first shown), and stays current.
    stack->insertWidget(index, page);
    stack->removeWidget(placeholder);
    delete placeholder.data();
}

bool MainShell::pages_pending() const {
    for (const QPointer<QWidget>& placeholder : placeholders_)
        if (placeholder) return true;
    return false;
}

// One page a step, each a zero-delay call after the first paint, so that keys and repaints go
// in between; a page shown before its step comes was made at its switch.
void MainShell::build_pending_page_step() {
    page_step_ = 0;
    if (area_.books().busy_beside_window()) {
        // A restore may be reading the lists again on its own thread; the pages read them.
        page_step_ = timing().singleShot(50, this, [this] { build_pending_page_step(); });
        return;
    }
    for (int i = 0; i < kPageCount; ++i) {
        if (placeholders_[static_cast<std::size_t>(i)]) {
            ensure_page(i);
            break;
        }
    }
    if (pages_pending())
        page_step_ = timing().singleShot(0, this, [this] { build_pending_page_step(); });
}

void MainShell::build_sidebar() {
    for (const SidebarEntry& entry : kSidebarEntries) {
        QPushButton* button = shell::menu_button(QString::fromLatin1(entry.label), &area_);
        area_.menu_buttons << button;
        // The button is pressed by its key while the main window is active.
        QShortcut* key = add_key(QKeySequence(QString::fromLatin1(entry.key)), Qt::WindowShortcut);
        router_->watchSidebar(key);
        connect(key, &QShortcut::activated, button, &QPushButton::click);
        sidebar_shortcuts << key;
    }
    reports_button = area_.menu_buttons[9];
    purchase_button = area_.menu_buttons[7];
    sales_button = area_.menu_buttons[8];
    journal_button = area_.menu_buttons[6];

    sidebar = new QFrame(&area_);
    sidebar->setObjectName(QStringLiteral("sidebarFrame"));
    ui::custom_setStyleSheet(sidebar, sidebar_frame_stylesheet());
    ui::setFixedWidth(sidebar, 160);
    auto* column = new QVBoxLayout(sidebar);
    ui::setContentsMargins(column, 8, 16, 8, 16);
    column->setSpacing(6);
    for (QPushButton* button : area_.menu_buttons) {
        button->setParent(sidebar);
        column->addWidget(button);
    }
    column->addStretch(1);
    logout_button = shell::logout_button(sidebar);
    column->addWidget(logout_button);
    connect(logout_button, &QPushButton::clicked, this, [this] {
        // The work area is never shown again: what it would still do when idle ends first.
        area_.end_idle_steps();
        if (area_.logout_callback) area_.logout_callback();
    });
}

void MainShell::_setup_reports_hover_menu() {
    report_shortcuts = kReportShortcuts;
    reports_hover_menu = make_hover_menu(&area_);
    reports_hover_menu->setObjectName(QStringLiteral("reports_hover_menu"));
    for (int i = 0; i < report_shortcuts.size(); ++i) {
        const QString name = report_shortcuts[i].first;
        const QKeySequence key = report_shortcuts[i].second;
        // The key is shown beside the entry; the entry itself binds no shortcut, so that the
        // menu and the key object below never compete for the key.
        QAction* action = reports_hover_menu->addAction(name + QLatin1Char('\t') +
                                                        key.toString(QKeySequence::NativeText));
        connect(action, &QAction::triggered, this, [this, name] { open_report_from_nav(name); });
        if (i == 1 || i == 3 || i == 5 || i == 7 || i == 10) reports_hover_menu->addSeparator();

        QShortcut* shortcut = add_key(key, Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, name] { open_report_from_nav(name); });
        report_nav_shortcuts << shortcut;
    }
    hover_->watch(reports_button, reports_hover_menu);
}

void MainShell::_setup_purchase_sales_hover_menus() {
    purchase_hover_menu = make_hover_menu(&area_);
    purchase_hover_menu->setObjectName(QStringLiteral("purchase_hover_menu"));
    connect(purchase_hover_menu->addAction(QStringLiteral("Purchase Voucher")), &QAction::triggered,
            this, [this] { switch_page(PurchasePage); });
    connect(purchase_hover_menu->addAction(QStringLiteral("Debit Note")), &QAction::triggered, this,
            [this] { switch_page(DebitNotePage); });
    hover_->watch(purchase_button, purchase_hover_menu);

    sales_hover_menu = make_hover_menu(&area_);
    sales_hover_menu->setObjectName(QStringLiteral("sales_hover_menu"));
    connect(sales_hover_menu->addAction(QStringLiteral("Sales Voucher")), &QAction::triggered, this,
            [this] { switch_page(SalesPage); });
    connect(sales_hover_menu->addAction(QStringLiteral("Credit Note")), &QAction::triggered, this,
            [this] { switch_page(CreditNotePage); });
    hover_->watch(sales_button, sales_hover_menu);
}

void MainShell::_setup_journal_hover_menus() {
    journal_hover_menu = make_hover_menu(&area_);
    journal_hover_menu->setObjectName(QStringLiteral("journal_hover_menu"));
    connect(journal_hover_menu->addAction(QStringLiteral("Journal Voucher")), &QAction::triggered,
            this, [this] { switch_page(JournalPage); });
    connect(journal_hover_menu->addAction(QStringLiteral("Stock Journal")), &QAction::triggered,
            this, [this] { switch_page(StockJournalPage); });
    hover_->watch(journal_button, journal_hover_menu);
}

QShortcut* MainShell::add_key(const QKeySequence& key, Qt::ShortcutContext context) {
    auto* shortcut = new QShortcut(key, &area_);
    shortcut->setContext(context);
    shortcut->setAutoRepeat(false);
    router_->watch(shortcut);
    return shortcut;
}

void MainShell::build_keys() {
    // Alt+C and the report keys act while the focus is inside the work area; F2, Ctrl+D and Esc
    // application-wide. Qt keeps all of them quiet under a modal dialog and while the work area
    // is hidden.
    alt_c_shortcut = add_key(QKeySequence(QStringLiteral("Alt+C")), Qt::WidgetWithChildrenShortcut);
    connect(alt_c_shortcut, &QShortcut::activated, this, [this] { handle_alt_c(); });
    f2_shortcut = add_key(QKeySequence(Qt::Key_F2), Qt::ApplicationShortcut);
    connect(f2_shortcut, &QShortcut::activated, this, [this] { handle_reports_f2(); });
    ctrl_d_shortcut = add_key(QKeySequence(QStringLiteral("Ctrl+D")), Qt::ApplicationShortcut);
    connect(ctrl_d_shortcut, &QShortcut::activated, this, [this] { handle_reports_ctrl_d(); });
    escape_shortcut = add_key(QKeySequence(Qt::Key_Escape), Qt::ApplicationShortcut);
    connect(escape_shortcut, &QShortcut::activated, this, [this] { handle_escape_back(); });
    // The tab keys of the two master pages (Create, Display, Amend) act only while one of them
    // is shown; the pages add none of their own, so the keys never collide.
    for (int tab = 0; tab < 3; ++tab) {
        QShortcut* key =
            add_key(QKeySequence(Qt::CTRL | (Qt::Key_1 + tab)), Qt::WidgetWithChildrenShortcut);
        connect(key, &QShortcut::activated, this, [this, tab] {
            const int page = shown_page();
            if (page == AccountingPage || page == InventoryPage) switch_tab(page, tab);
        });
        accounting_tab_shortcuts << key;
    }
}

void MainShell::press_sidebar_entry(int entry) {
    QPushButton* button = area_.menu_buttons.value(entry);
    if (!button) return;
    switch_page(_button_page_map.value(button, kSidebarEntries[entry].page));
    // Gateway and Dashboard change the home view at once, also when page 0 is shown already.
    if (kSidebarEntries[entry].home_view >= 0) show_home_view(kSidebarEntries[entry].home_view);
}

void MainShell::show_home_view(int view) {
    if (area_.home_page_stack && view >= 0 && view < area_.home_page_stack->count())
        area_.home_page_stack->setCurrentIndex(view);
}

// ---------------------------------------------------------------------------------------------
// Switching

void MainShell::mark_buttons(int index) {
    for (QPushButton* button : area_.menu_buttons)
        set_button_active(button, _button_page_map.value(button, -1) == index);
}

void MainShell::clear_left_page(int page, int target) {
    if (page == target || page < 0 || page >= kPageCount) return;
    call(table.pages[page].clear_form);
}

void MainShell::cancel_pending_steps() {
    for (zubo::Timing::Id id : pending_) timing().cancel(id);
    pending_.clear();
    pending_index_ = -1;
}

void MainShell::start_fade(double to) {
    QStackedWidget* stack = area_.content_stack;
    if (!stack) return;
    if (fade_out_animation) fade_out_animation->stop();
    if (fade_in_animation) fade_in_animation->stop();
    double from = to > 0.5 ? 0.0 : 1.0;
    if (opacity_effect) from = opacity_effect->opacity();
    if (to < 0.5 || !opacity_effect) {
        // Each switch puts a new effect on the stack; setting it deletes the old one and the
        // animations it owns.
        auto* effect = new QGraphicsOpacityEffect(stack);
        effect->setOpacity(from);
        stack->setGraphicsEffect(effect);
        opacity_effect = effect;
    }
    auto* animation = new QPropertyAnimation(opacity_effect, "opacity", opacity_effect);
    animation->setDuration(kFadeMs);
    animation->setStartValue(from);
    animation->setEndValue(to);
    (to < 0.5 ? fade_out_animation : fade_in_animation) = animation;
    if (to > 0.5) {
        // A page that builds its widgets while it is first shown (the dashboard view, lists
        // filled at their first showing) left the screen half faded, with the page left behind
        // showing through: the effect's last frames were never painted again. At the end of
        // the fade-in the effect leaves the stack and the whole work area is painted afresh.
        connect(animation, &QAbstractAnimation::finished, this, [this] { end_fade(); });
    }
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainShell::end_fade() {
    QStackedWidget* stack = area_.content_stack;
    if (!stack || pending_index_ >= 0) return;  // a new switch is on its way
    if (opacity_effect && stack->graphicsEffect() == opacity_effect.data())
        stack->setGraphicsEffect(nullptr);  // deletes it
    opacity_effect = nullptr;
    area_.update();
}

void MainShell::switch_page(int index, bool record_history) {
    if (!valid_page(index)) return;
    ensure_page(index);
    const int current = shown_page();
    // The page shown, or the one a running fade leads to: nothing to do at all.
    if (index == heading_page()) return;

    // A second switch during a fade replaces the first: its pending steps are dropped and the
    // page it led to counts as left.
    const int abandoned = pending_index_;
    cancel_pending_steps();

    if (record_history && current != -1) {
        area_._page_history.append(current);
        while (area_._page_history.size() > kHistoryLimit) area_._page_history.removeFirst();
    }
    clear_left_page(current, index);
    if (abandoned != current) clear_left_page(abandoned, index);
    mark_buttons(index);

    start_fade(0.0);
    pending_index_ = index;
    pending_.push_back(timing().singleShot(kFadeMs, this, [this, index] { finish_switch(index); }));
}

void MainShell::finish_switch(int index) {
    pending_.clear();
    pending_index_ = -1;
    ui::suppress_and_hide_tally_dropdowns(&area_, 300);
    // Figures that went stale while another page was shown are taken before the page shows.
    if (index == HomePage && area_.content_stack->property(kHomeStale).toBool()) {
        const int view = area_.home_page_stack ? area_.home_page_stack->currentIndex() : 0;
        refresh_home_page();
        show_home_view(view);
    }
    const PageSlot& slot = table.pages[index];
    try {
        // Lists a refresh left stale stay so until they have been built: a failure is tried
        // again at the next showing.
        if (stale_lists_.contains(index)) {
            call(slot.refresh_lists);
            stale_lists_.remove(index);
        }
        area_.content_stack->setCurrentIndex(index);
        call(slot.refresh_dropdowns);
        call(slot.refill_on_show);
    } catch (...) {
        // The error belongs to the application's handler; the page must not stay faded out.
        area_.content_stack->setCurrentIndex(index);
        start_fade(1.0);
        throw;
    }
    // The first field takes the focus in the step that shows the page. A page built on years of
    // books holds the window a while, and the window delivers the keys typed meanwhile before
    // any deferred call: a focus left to the next turn would let them land on the page's last
    // focused widget. The two later steps bring the focus back if a refill or a closing list
    // took it.
    focus_first_field(index);
    pending_.push_back(
        timing().singleShot(0, this, [this, index] { focus_first_field(index, true); }));
    pending_.push_back(
        timing().singleShot(80, this, [this, index] { focus_first_field(index, true); }));
    start_fade(1.0);
}

void MainShell::focus_first_field(int page_index, bool again) {
    try {
        if (page_index < 0 || page_index >= kPageCount) return;
        // A focus step still pending at Logout would pull the focus into the hidden work area,
        // and what the operator types on the sign-in screen would land there.
        if (!area_.isVisible()) return;
        const PageSlot& slot = table.pages[page_index];
        QWidget* target = slot.first_field ? slot.first_field() : nullptr;
        if (!target) return;
        if (again) {
            QWidget* focused = QApplication::focusWidget();
            if (focused && (focused == target || target->isAncestorOf(focused))) return;
        }
        for (QComboBox* combo : area_.findChildren<QComboBox*>()) {
            ui::_hide_popup_search_box(combo);
            if (QCompleter* completer = combo->completer()) {
                if (completer->popup() && completer->popup()->isVisible())
                    completer->popup()->hide();
            }
        }
        auto* combo = qobject_cast<QComboBox*>(target);
        if (combo && combo->isEditable() && combo->lineEdit()) {
            combo->setFocus(Qt::OtherFocusReason);
            combo->lineEdit()->selectAll();
            return;
        }
        target->setFocus(Qt::TabFocusReason);
        QLineEdit* edit = ui::safe_line_edit(target);
        if (edit && !edit->text().isEmpty()) ui::safe_select_all(target);
    } catch (const std::exception& e) {
        kLog.debug(QStringLiteral("Could not focus the first field: ") +
                   QString::fromUtf8(e.what()));
    }
}

void MainShell::switch_tab(int page_index, int tab_index) {
    if (tab_index < 0 || tab_index > 2) return;
    if (page_index != AccountingPage && page_index != InventoryPage) return;
    const TabbedPage& tabs = table.pages[page_index].tabs;
    QStackedWidget* stack = tabs.stack ? tabs.stack() : nullptr;
    if (!stack) return;
    if (stack->currentIndex() == 2 && tab_index != 2) call(tabs.clear_amend_form);
    const QList<QPushButton*> buttons = tabs.tabs ? tabs.tabs() : QList<QPushButton*>();
    if (tab_index < buttons.size()) activate_tab_group(buttons[tab_index], buttons);
    stack->setCurrentIndex(tab_index);
    timing().singleShot(50, this, [this, page_index] { focus_first_field(page_index); });
}

// ---------------------------------------------------------------------------------------------
// Keys

void MainShell::open_report_from_nav(const QString& report_name) {
    // On the reports page already there is no switch whose end would focus the first field, so
    // the key moves the focus itself once the report is chosen.
    const bool shown = heading_page() == ReportsPage;
    switch_page(ReportsPage);
    timing().singleShot(0, this, [this, report_name, shown] {
        if (table.reports.set_report_type) table.reports.set_report_type(report_name);
        if (shown && shown_page() == ReportsPage && !switch_pending()) {
            // The report's own entry: its first field, or its first row where it has none.
            if (!table.reports.focus_on_entry || !table.reports.focus_on_entry())
                focus_first_field(ReportsPage);
        }
    });
}

std::optional<std::pair<QDateEdit*, QString>> MainShell::active_voucher_date_context() const {
    static const int kVoucherPages[] = {SalesPage,     PurchasePage,   ReceiptsPage, PaymentsPage,
                                        DebitNotePage, CreditNotePage, JournalPage};
    const int shown = shown_page();
    for (int page : kVoucherPages) {
        if (page != shown) continue;
        const PageSlot& slot = table.pages[page];
        if (QDateEdit* field = slot.date_field ? slot.date_field() : nullptr)
            return std::make_pair(field, slot.date_label);
    }
    return std::nullopt;
}

void MainShell::prompt_voucher_date_change(QDateEdit* field, const QString& label) {
    if (!field) return;
    // The box offers the field's date and its OK replaces it: a date still being typed there is
    // ended first, and a refused one is named instead of the box.
    if (!ui::end_date_entries(field)) return;
    const std::optional<QString> answer = ui::Prompts::instance().getText(
        &area_, QStringLiteral("Change Date"),
        QStringLiteral("Enter ") + label + QStringLiteral(" in format:\nDD-MM-YYYY"),
        field->date().toString(QStringLiteral("dd-MM-yyyy")));
    if (!answer) return;
    const QString text = answer->trimmed();
    if (text.isEmpty()) return;
    // Read as a date typed into the field is, and a voucher date past the bound is refused
    // here already rather than at the save.
    const QDate date = zubo::readTypedDate(text);
    if (!date.isValid()) {
        ui::Prompts::instance().warning(&area_, QStringLiteral("Invalid Date"),
                                        zubo::typedDateRefused(text));
        return;
    }
    if (const std::optional<zubo::Refusal> refusal = zubo::voucher_date_refusal(date)) {
        ui::Prompts::instance().warning(&area_, refusal->title, refusal->message);
        return;
    }
    field->setDate(date);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void MainShell::handle_reports_f2() {
    try {
        if (shown_page() == ReportsPage) {
            call(table.reports.show_date_menu);
            return;
        }
        if (auto context = active_voucher_date_context())
            prompt_voucher_date_change(context->first, context->second);
    } catch (const std::exception& e) {
        kLog.debug(QStringLiteral("F2 ignored an error: ") + QString::fromUtf8(e.what()));
    }
}

void MainShell::handle_reports_ctrl_d() {
    try {
        if (shown_page() == ReportsPage) call(table.reports.prompt_custom_period);
    } catch (const std::exception& e) {
        kLog.debug(QStringLiteral("Ctrl+D ignored an error: ") + QString::fromUtf8(e.what()));
    }
}

void MainShell::handle_escape_back() {
    try {
        ui::suppress_and_hide_tally_dropdowns(&area_, 500);
        // During a fade the page being shown counts, so Esc right after a switch goes back to
        // the page that was left.
        const int shown = heading_page();
        if (shown < 0) return;
        const PageSlot& slot = table.pages[shown];
        if (slot.handle_escape_back && slot.handle_escape_back()) return;
        if (shown == AccountingPage || shown == InventoryPage) {
            QStackedWidget* stack = slot.tabs.stack ? slot.tabs.stack() : nullptr;
            if (stack && stack->currentIndex() != 0) {
                switch_tab(shown, 0);
                return;
            }
        }
        while (!area_._page_history.isEmpty()) {
            const int entry = area_._page_history.takeLast();
            if (entry != shown && valid_page(entry)) {
                switch_page(entry, false);
                return;
            }
        }
        if (shown != HomePage) switch_page(HomePage, false);
    } catch (const std::exception& e) {
        ui::show_user_error(&area_, QStringLiteral("Back Navigation Error"),
                            QStringLiteral("Could not go back with Esc."),
                            zubo::describeException(e));
    }
}

void MainShell::handle_alt_c() {
    const int shown = shown_page();
    if (shown >= 0 && table.pages[shown].handle_alt_c) table.pages[shown].handle_alt_c();
}

// ---------------------------------------------------------------------------------------------
// Refresh and theme

void MainShell::refresh_home_page() {
    QStackedWidget* stack = area_.content_stack;
    if (!stack) return;
    stack->setProperty(kHomeStale, false);
    QWidget* old = stack->widget(HomePage);
    const int shown = stack->currentIndex();
    QWidget* fresh = build_page(HomePage);
    stack->insertWidget(HomePage, fresh);
    if (old) {
        stack->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    stack->setCurrentIndex(shown < 0 ? HomePage : shown);
    show_home_view(0);
}

void MainShell::global_refresh(bool reread_masters) {
    // Nothing is painted while this runs (painting waits for the event loop), but a pause of the
    // whole area ends by asking every widget in it to paint again. After a voucher save the few
    // labels, rows and fields that change ask for their own repaint, and the rest of the window
    // stays as it is drawn.
    std::optional<ui::PaintPause> pause;
    if (reread_masters) pause.emplace(&area_);
    PageTable& t = table;

    // New records for both lists; the ledger load also puts back missing default ledgers. A
    // voucher save leaves both lists as it stored them (thousands of rows on years of books, read
    // again at every save before), so they stay.
    if (reread_masters) {
        area_.books().load_inventory();
        area_.books().load_ledgers();
    }

    // The master and voucher lists of the page in view are built again now; a hidden page's
    // (thousands of rows on years of books, redrawn at every save) when it is next shown.
    const int shown = shown_page();
    for (int page : {AccountingPage, InventoryPage, ReceiptsPage, PaymentsPage, JournalPage,
                     DebitNotePage, CreditNotePage, StockJournalPage}) {
        if (page == shown) {
            stale_lists_.remove(page);
            call(t.pages[page].refresh_lists);
        } else {
            stale_lists_.insert(page);
        }
    }

    // Pick lists are the shown page's alone: every other page refills its own when it is shown
    // (the switch runs its refills), so refilling them here would only be done again. A refill
    // keeps the rows whose entries did not change and puts the new records behind them.
    for (int page :
         {ReceiptsPage, PaymentsPage, JournalPage, PurchasePage, DebitNotePage, CreditNotePage})
        if (page == shown) call(t.pages[page].refresh_pick_lists);
    call(t.reports.refresh_report);

    // The home figures sum every voucher: they are taken again when the home page is in view,
    // now or at its next showing.
    if (QStackedWidget* stack = area_.content_stack) {
        if (shown == HomePage) {
            refresh_home_page();
        } else {
            // A new home page would open on its gateway view; the kept one does the same.
            stack->setProperty(kHomeStale, true);
            show_home_view(0);
        }
    }
    if (shown >= 0 && shown < kPageCount) call(t.pages[shown].refresh_dropdowns);

    if (area_.inventory_count_label) {
        area_.inventory_count_label->setText(QStringLiteral("Total Products: ") +
                                             QString::number(area_.books().inventory_items.size()));
    }
}

void MainShell::apply_theme(bool is_dark) {
    // One scheme exists, the light one.
    const QString sheet = ui::get_light_stylesheet();
    zubo::set_application_stylesheet(sheet);
    ui::custom_setStyleSheet(&area_, sheet);
    ui::apply_theme_recursively(&area_, is_dark);
}

}  // namespace shell
