// The work area: the hub that owns the session record, the company books and, once the shell is
// built, the pages. The books themselves (connection, lists, look-ups, posting) are a core
// `zubo::Books`; pages reach them and the rest of the work area through ui::WorkArea.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "store/books.h"
#include "store/session.h"
#include "ui/form_navigation.h"
#include "ui/work_area.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace masters {
class AccountingPage;
class InventoryPage;
}  // namespace masters

namespace purchases {
class NotePage;
class PurchaseVoucherWidget;
}  // namespace purchases

namespace sales {
class SalesVoucherWidget;
}  // namespace sales

namespace reports {
struct HomeSummary;
struct HomeMonth;
struct LegendRow;
class HomeEscFilter;
class AnnouncementsAnchor;
}  // namespace reports

namespace shell {
class MainShell;
struct PageTable;
}  // namespace shell

class DashboardWidget : public QWidget, public ui::WorkArea {
    Q_OBJECT

    // Declared first: the attribute references below bind to it.
    std::unique_ptr<zubo::Books> books_;
    std::unique_ptr<ui::FormNavigator> navigator_ = std::make_unique<ui::FormNavigator>();

public:
    // Builds the whole work area: session record, data folder, database, every list, the shell.
    // Any failure passes out of the constructor.
    DashboardWidget(const QVariantMap& user_data, std::function<void()> logout_callback,
                    QWidget* parent = nullptr);
    ~DashboardWidget() override;

    // Rolls back what is uncommitted and closes the connection. The main window calls it on the
    // old work area before it builds a new one at sign-in; the destructor calls it too. Later
    // calls do nothing; the books cannot be used afterwards.
    void close_books();
    // Logout and the closing of the books: the shell's idle steps end and what was kept for a
    // page's next showing (the home figures, the voucher lists) is dropped. Later calls do
    // nothing more.
    void end_idle_steps();

    // --- ui::WorkArea ---
    zubo::Books& books() override { return *books_; }
    QWidget* widget() override { return this; }
    // Shows another page after a 140 ms fade; nothing when it is the page shown (or the one a
    // fade leads to). The page left is cleared at the call; the new page's pick lists are
    // refilled and its first field focused once it shows.
    void switch_page(int index, bool record_history = true) override;
    // Re-reads stock items and ledgers into new records and brings every page up to date. Every
    // master save, delete, import, restore and quick-create calls it after writing; errors pass
    // on.
    void global_refresh() override;
    // The same after a voucher save, without reading the ledgers and stock items again.
    void refresh_after_voucher_save() override;
    void stock_item_renamed(const QString& old_name, const QString& new_name) override;
    void switch_tab(int page_index, int tab_index) override;
    void _setup_enter_key_navigation_for_page(
        const QList<QWidget*>& widgets_in_order,
        const QHash<QWidget*, ui::EnterAction>& special_actions = {}) override;
    bool _set_combo_items_if_changed(QComboBox* combo, const std::vector<zubo::ComboEntry>& items,
                                     const QString& cache_key) override;
    zubo::InventoryItemPtr open_new_inventory_item_dialog() override;
    zubo::LedgerPtr open_new_sales_ledger_dialog() override;
    zubo::LedgerPtr open_new_customer_dialog() override;
    zubo::LedgerPtr _open_ledger_dialog(const QString& group) override;
    void open_stored_voucher(zubo::VoucherKind kind, const QString& number) override;
    void print_stored_voucher(zubo::VoucherKind kind, const QString& number,
                              bool open_file = true) override;
    void print_stored_purchase(const zubo::PurchaseRecord& bill) override;
    bool delete_transaction(const QString& row_type, const QString& ref_no,
                            bool confirm = true) override;
    QFrame* create_section_title(const QString& title,
                                 const QString& subtitle = QString()) override;
    void style_tab_button(QPushButton* btn, bool active = false) override;
    void activate_tab_group(QPushButton* active_btn, const QList<QPushButton*>& buttons) override;

    // --- attributes ---
    std::function<void()> logout_callback;
    QString ico_path;
    // Cache key (a combo's name) to the signature of the entries it was last filled with.
    QHash<QString, QStringList> _ui_refresh_cache;
    QList<QPushButton*> menu_buttons;
    QList<int> _page_history;
    bool dark_mode = false;

    // --- the shell: sidebar, page stack, keys, hover menus, history, global refresh ---
    // (src/shell/main_shell.cpp; pages plug in through src/shell/page_table.cpp)
    // Builds the shell and the thirteen pages in index order; opens on the gateway view.
    void init_ui();
    void _switch_accounting_tab(int index);
    void _switch_inventory_tab(int index);
    std::optional<std::pair<QDateEdit*, QString>> _get_active_voucher_date_context() const;
    void _prompt_voucher_date_change(QDateEdit* date_widget,
                                     const QString& label_text = QStringLiteral("Voucher Date"));
    void _handle_escape_back();
    void apply_theme(bool is_dark);
    // Page 0: its gateway and dashboard views, rebuilt at every global refresh.
    void _refresh_home_page();

    // --- the home page (src/shell/home_view.cpp) ---
    // Builds page 0: the gateway view, whose announcements list is filled from the table while
    // the fetch starts, and the dashboard view, whose figures are taken at its first showing.
    QWidget* create_home_page();
    QWidget* create_visual_dashboard_page(QWidget* parent);
    reports::HomeSummary _home_financial_summary() const;
    QString get_date_of_last_entry();
    // The cards are made inside the parent given, so that they are styled once.
    QFrame* create_card(const QString& title, const QString& value, const QString& note = QString(),
                        QWidget* parent = nullptr);
    QFrame* create_chart_card(const QString& title, const QString& subtitle, QWidget* chart_widget,
                              const std::vector<reports::LegendRow>& legend_rows = {},
                              QWidget* parent = nullptr);
    QFrame* create_monthly_chart_card(const std::vector<reports::HomeMonth>& month_data,
                                      QWidget* parent = nullptr);
    // Redraws the list from the table, then starts the background fetch.
    void refresh_announcements();
    // Refills the current home page's list from the table (UI thread only); nothing once the
    // books are closed.
    void refresh_announcements_ui();
    QPointer<QVBoxLayout> announcements_list_layout;
    QPointer<reports::HomeEscFilter> esc_filter;
    // The home page has no gateway menu list.
    QPointer<QWidget> tally_menu;
    // Receives the fetch's redraw on the UI thread; created with the first home page.
    QPointer<reports::AnnouncementsAnchor> announcements_anchor;

    // --- the pages, built once with the shell (src/shell/work_area_pages.cpp) ---
    QWidget* create_accounting_page();   // page 1, with its Create, Display and Amend tabs
    QWidget* create_inventory_page();    // page 2, the same
    QWidget* create_purchase_page();     // page 5
    QWidget* create_sales_page();        // page 6
    QWidget* create_debit_note_page();   // page 9
    QWidget* create_credit_note_page();  // page 10
    QPointer<masters::AccountingPage> accounting_page;
    QPointer<masters::InventoryPage> inventory_page;
    QPointer<purchases::PurchaseVoucherWidget> purchase_page;
    QPointer<sales::SalesVoucherWidget> sales_page;
    QPointer<purchases::NotePage> debit_note_page;
    QPointer<purchases::NotePage> credit_note_page;
    // Opens a stored note on its page for editing ("Not Found" when there is none).
    void load_debit_note_for_edit(const QString& note_no);
    void load_credit_note_for_edit(const QString& note_no);
    // Writes and opens the PDF of a stored note; nothing when no note has the number. Failures
    // to write or open pass on.
    void print_existing_debit_note_by_no(const QString& note_no);
    void print_existing_credit_note_by_no(const QString& note_no);

    shell::MainShell& shell() { return *shell_; }
    shell::PageTable& page_table();
    QPointer<QStackedWidget> content_stack;
    QPointer<QWidget> reports_page;
    QPointer<QStackedWidget> home_page_stack;
    QPointer<QWidget> journal_page;
    QPointer<QLabel> inventory_count_label;
    std::unique_ptr<shell::MainShell> shell_;

    // --- form navigation (Enter and Backspace through registered field orders) ---
    ui::FormNavigator& navigator() { return *navigator_; }
    // Backspace navigation over one inline row's editors (absent ones skipped); the filter lives
    // as long as the work area.
    void _install_inline_backspace_navigation(const QList<QWidget*>& widgets,
                                              const ui::InlineRowHandlers& handlers = {});
    QList<QPointer<ui::InlineBackspaceFocusFilter>> _inline_backspace_filters;
};
