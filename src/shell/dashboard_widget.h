// The work area: the hub that owns the session record, the company books and, once the shell is
// built, the pages. The books themselves (connection, lists, look-ups, posting) are a core
// `zubo::Books` that this widget owns and forwards to, so pages reach everything through it.
#pragma once

#include "store/books.h"
#include "store/session.h"
#include "ui/form_navigation.h"
#include "ui/line_entry_kit.h"
#include "ui/page_helpers.h"
#include "ui/serial_dialogs.h"
#include "ui/voucher_deletion.h"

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

class QAbstractButton;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace masters {
class AccountingPage;
class InventoryPage;
}  // namespace masters

namespace purchases {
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

class QVBoxLayout;

namespace purchases {
class NotePage;
}  // namespace purchases

namespace shell {
class MainShell;
struct PageTable;
}  // namespace shell

class DashboardWidget : public QWidget {
    Q_OBJECT

    // Declared first: the attribute references below bind to it.
    std::unique_ptr<zubo::Books> books_;
    // Declared before the references into it.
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

    zubo::Books& books() { return *books_; }
    zubo::Database& conn() { return books_->conn(); }

    // --- attributes ---
    QVariantMap& user;
    std::function<void()> logout_callback;
    const QString& data_root;
    const QString& data_dir;
    const QString& db_path;
    const QString& instance_meta_path;
    QString ico_path;

    std::vector<zubo::LedgerPtr>& ledgers;
    std::vector<zubo::InventoryItemPtr>& inventory_items;
    std::vector<zubo::ReceiptPtr>& receipts;
    std::vector<zubo::PaymentPtr>& payments;
    std::vector<zubo::JournalEntryPtr>& journal_entries;
    std::vector<zubo::StockJournalPtr>& stock_journals;
    std::vector<zubo::PurchasePtr>& purchases;
    std::vector<zubo::SalePtr>& sales;
    std::vector<zubo::DebitNotePtr>& debit_notes;
    std::vector<zubo::CreditNotePtr>& credit_notes;

    // The lines of the journal voucher being entered; the journal page owns their meaning.
    QVariantList journal_items;
    // Cache key (a combo's name) to the signature of the entries it was last filled with.
    QHash<QString, QStringList> _ui_refresh_cache;
    QPointer<QPushButton> save_btn;
    QList<QPushButton*> menu_buttons;
    QList<int> _page_history;
    bool dark_mode = false;

    // --- the shell: sidebar, page stack, keys, hover menus, history, global refresh ---
    // (src/shell/main_shell.cpp; pages plug in through src/shell/page_table.cpp)
    // Builds the shell and the thirteen pages in index order; opens on the gateway view.
    void init_ui();
    // Shows another page after a 140 ms fade; nothing when it is the page shown (or the one a
    // fade leads to). The page left is cleared at the call; the new page's pick lists are
    // refilled and its first field focused once it shows.
    void switch_page(int index, bool record_history = true);
    // Re-reads stock items and ledgers into new records and brings every page up to date. Every
    // save, delete, import, restore and quick-create calls it after writing; errors pass on.
    void global_refresh();
    QFrame* create_section_title(const QString& title, const QString& subtitle = QString());
    void style_tab_button(QPushButton* btn, bool active = false);
    void activate_tab_group(QPushButton* active_btn, const QList<QPushButton*>& buttons);
    void _switch_accounting_tab(int index);
    void _switch_inventory_tab(int index);
    void _focus_first_voucher_field(int page_index);
    QPushButton* menu_button(const QString& text);
    void _open_report_from_nav(const QString& report_name);
    void _handle_reports_f2_shortcut();
    std::optional<std::pair<QDateEdit*, QString>> _get_active_voucher_date_context() const;
    void _prompt_voucher_date_change(QDateEdit* date_widget,
                                     const QString& label_text = QStringLiteral("Voucher Date"));
    void _handle_reports_ctrl_d_shortcut();
    void _handle_escape_back();
    void _handle_alt_c_shortcut();
    void apply_theme(bool is_dark);
    // Page 0: its gateway and dashboard views, rebuilt at every global refresh.
    void _refresh_home_page();

    // --- the home page (src/reports/home_page.cpp) ---
    // Builds page 0: the dashboard view first (the figures are taken now), then the gateway
    // view, whose announcements list is filled from the table while the fetch starts.
    QWidget* create_home_page();
    QWidget* create_visual_dashboard_page();
    reports::HomeSummary _home_financial_summary() const;
    QString get_date_of_last_entry();
    QFrame* create_card(const QString& title, const QString& value, const QString& note = QString());
    QFrame* create_chart_card(const QString& title, const QString& subtitle, QWidget* chart_widget,
                              const std::vector<reports::LegendRow>& legend_rows = {});
    QFrame* create_monthly_chart_card(const std::vector<reports::HomeMonth>& month_data);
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

    // --- the ledger master (src/masters/) ---
    // Page 1 with its Create, Display and Amend tabs; sets group_options first.
    QWidget* create_accounting_page();
    // The 28 ledger groups in their order, from the build of the Create tab on.
    QStringList group_options;
    // "DR" or "CR": the side a group implies.
    static QString get_closing_balance(const QString& group);
    QPointer<masters::AccountingPage> accounting_page;

    // --- sales invoicing (src/sales/) ---
    // Page 6, the sales voucher; built once with the shell.
    QWidget* create_sales_page();
    QPointer<sales::SalesVoucherWidget> sales_page;

    // --- the stock-item master (src/masters/) ---
    // Page 2 with its Create, Display and Amend tabs.
    QWidget* create_inventory_page();
    QPointer<masters::InventoryPage> inventory_page;
    // Whether another stock item (the one at exclude_index left out) has the name, trimmed and
    // ignoring letter case; false for an empty name.
    bool inventory_name_exists(const QVariant& name,
                               std::optional<int> exclude_index = std::nullopt) const;
    // Whether a stored purchase or sale names the item; database errors pass on.
    bool has_transactions_for_inventory(const QString& item_name);
    // Carries a new item name into the stored sales, purchase and note lines and the serial
    // registry, as one committed change (rolled back whole on failure).
    void rename_inventory_item_references(const QString& old_name, const QString& new_name);

    // --- quick-create dialogs and Alt+C (src/masters/quick_create.cpp) ---
    // The openers the sales page's Alt+C uses. Each runs its dialog (which saves and runs the
    // global refresh) and returns the record made, or null when cancelled. The record was made
    // before the refresh: use it for its name and look the list's record up again.
    zubo::InventoryItemPtr open_new_inventory_item_dialog();
    zubo::LedgerPtr open_new_sales_ledger_dialog();  // preset "Sales Accounts"
    zubo::LedgerPtr open_new_customer_dialog();      // preset "Sundry Debtors"
    // The dispatcher behind Alt+C for pages without a handler of their own (the shell calls the
    // shown page's handler first): creates what the focused field of the purchase, receipt,
    // payment or stock-journal page lacks and puts it into the field; elsewhere nothing.
    void _dispatch_alt_c();
    // The dispatcher's parts: the stock-journal grids (true when the focus was in one of them),
    // and the ledger dialog with a preset group.
    bool _alt_c_in_stock_journal();
    zubo::LedgerPtr _open_ledger_dialog(const QString& group);
    // Whether the keyboard focus is in the drop-down, its text field, its list or its popup.
    static bool _combo_has_focus(QComboBox* combo);
    // Makes the record current in the drop-down (found by name, appended when missing).
    void _select_inventory_item_in_combo(QComboBox* combo, const zubo::InventoryItemPtr& item);
    void _select_ledger_in_combo(QComboBox* combo, const zubo::LedgerPtr& ledger);

    // What the dispatcher reads of the voucher pages; each page sets its fields and refreshers
    // when it is built. A field not set (or gone) is never focused, so its branch does nothing.
    QPointer<QComboBox> purchase_inline_item_combo;
    QPointer<QAbstractButton> purchase_without_item_radio;
    QPointer<QWidget> purchase_ledger_amount;
    QPointer<QComboBox> purchase_ledger_gst;
    QPointer<QPushButton> add_purchase_ledger_button;
    QPointer<QComboBox> purchase_supplier_combo;
    QPointer<QComboBox> receipt_from_combo;
    QPointer<QComboBox> receipt_to_combo;
    QPointer<QComboBox> payment_pay_to_combo;
    QPointer<QComboBox> payment_payment_from_combo;
    QPointer<QWidget> stock_journal_consumption_table;
    QPointer<QWidget> stock_journal_production_table;
    std::function<void()> refresh_purchase_items_hook;
    std::function<void()> refresh_purchase_ledger_entries_hook;
    std::function<void()> refresh_purchase_suppliers_hook;
    std::function<void()> refresh_receipt_ledgers_hook;
    std::function<void()> refresh_payment_ledgers_hook;
    void refresh_purchase_items() { if (refresh_purchase_items_hook) refresh_purchase_items_hook(); }
    void refresh_purchase_ledger_entries() {
        if (refresh_purchase_ledger_entries_hook) refresh_purchase_ledger_entries_hook();
    }
    void refresh_purchase_suppliers() {
        if (refresh_purchase_suppliers_hook) refresh_purchase_suppliers_hook();
    }
    void refresh_receipt_ledgers() { if (refresh_receipt_ledgers_hook) refresh_receipt_ledgers_hook(); }
    void refresh_payment_ledgers() { if (refresh_payment_ledgers_hook) refresh_payment_ledgers_hook(); }
    // --- debit and credit notes (src/purchases/note_page.*) ---
    // Pages 9 and 10, one page class for both kinds; built once with the shell.
    QWidget* create_debit_note_page();
    QWidget* create_credit_note_page();
    QPointer<purchases::NotePage> debit_note_page;
    QPointer<purchases::NotePage> credit_note_page;
    // Opens a stored note on its page for editing ("Not Found" when there is none).
    void load_debit_note_for_edit(const QString& note_no);
    void load_credit_note_for_edit(const QString& note_no);
    // Writes and opens the PDF of a stored note; nothing when no note has the number. Failures
    // to write or open pass on.
    void print_existing_debit_note_by_no(const QString& note_no);
    void print_existing_credit_note_by_no(const QString& note_no);
    // --- purchases (src/purchases/) ---
    // Page 5, the purchase voucher; built once with the shell.
    QWidget* create_purchase_page();
    QPointer<purchases::PurchaseVoucherWidget> purchase_page;
    // The ledgers of "Sundry Creditors" and "Sundry Debtors" in list order: the purchase page's
    // and the debit-note page's suppliers.
    std::vector<zubo::LedgerPtr> get_purchase_supplier_options() const;

    shell::MainShell& shell() { return *shell_; }
    shell::PageTable& page_table();
    QPointer<QStackedWidget> content_stack;
    QPointer<QWidget> reports_page;
    QPointer<QStackedWidget> home_page_stack;
    QPointer<QWidget> journal_page;
    QPointer<QLabel> inventory_count_label;
    std::unique_ptr<shell::MainShell> shell_;

    // --- session, pick lists, labels ---
    static QVariantMap _normalize_user_session(const QVariant& user) {
        return zubo::_normalize_user_session(user);
    }
    // Refills the combo only when the labels or records differ from its last fill under
    // cache_key, keeping its text; true when it refilled.
    bool _set_combo_items_if_changed(QComboBox* combo, const std::vector<zubo::ComboEntry>& items,
                                     const QString& cache_key);
    template <class T>
    static bool is_widget_alive(const QPointer<T>& widget) {
        return !widget.isNull();
    }
    static bool is_widget_alive(std::nullptr_t) { return false; }

    QString inventory_item_display_label(const zubo::InventoryItemPtr& item) {
        return books_->inventory_item_display_label(item);
    }
    QString inventory_item_display_label(const zubo::InventoryItemRecord* item) {
        return books_->inventory_item_display_label(item);
    }
    static QString inventory_name_from_display(const QString& text) {
        return zubo::inventory_name_from_display(text);
    }
    QString inventory_display_for_name(const QVariant& item_name) {
        return books_->inventory_display_for_name(item_name);
    }
    static QString format_ledger_balance(const zubo::LedgerPtr& ledger) {
        return zubo::format_ledger_balance(ledger);
    }

    // --- the database ---
    QString _get_installation_fingerprint() const { return books_->_get_installation_fingerprint(); }
    QString _build_device_storage_slug() const { return books_->_build_device_storage_slug(); }
    void _write_instance_meta() const { books_->_write_instance_meta(); }
    QByteArray get_db_encryption_key() const { return books_->get_db_encryption_key(); }
    // A connection of its own for the announcements worker; safe on another thread.
    std::unique_ptr<zubo::Database> connect_db(std::optional<double> timeout = std::nullopt) const {
        return books_->connect_db(timeout);
    }
    void init_database() { books_->init_database(); }
    void create_tables() { books_->create_tables(); }
    QSet<QString> table_columns(const char* table_name) { return books_->table_columns(table_name); }

    // --- loaders and savers ---
    void load_ledgers() { books_->load_ledgers(); }
    void load_inventory() { books_->load_inventory(); }
    void load_sales() { books_->load_sales(); }
    void load_purchases() { books_->load_purchases(); }
    void load_debit_notes() { books_->load_debit_notes(); }
    void load_credit_notes() { books_->load_credit_notes(); }
    void load_receipts() { books_->load_receipts(); }
    void load_payments() { books_->load_payments(); }
    void load_journal_entries() { books_->load_journal_entries(); }
    void load_stock_journals() { books_->load_stock_journals(); }
    void save_ledgers_to_file() { books_->save_ledgers_to_file(); }
    void save_inventory_to_file() { books_->save_inventory_to_file(); }
    void save_sales_to_file() { books_->save_sales_to_file(); }
    void save_purchases_to_file() { books_->save_purchases_to_file(); }
    void save_debit_notes_to_file() { books_->save_debit_notes_to_file(); }
    void save_credit_notes_to_file() { books_->save_credit_notes_to_file(); }
    void save_receipts_to_file() { books_->save_receipts_to_file(); }
    void save_payments_to_file() { books_->save_payments_to_file(); }
    void save_journal_entries_to_file() { books_->save_journal_entries_to_file(); }

    // --- look-ups ---
    static QString _ledger_lookup_key(const QVariant& name) { return zubo::_ledger_lookup_key(name); }
    void _rebuild_ledger_indexes() { books_->_rebuild_ledger_indexes(); }
    zubo::LedgerPtr find_ledger_by_name(const QVariant& name) const {
        return books_->find_ledger_by_name(name);
    }
    zubo::LedgerPtr resolve_ledger_from_combo_text(const QVariant& text) const {
        return books_->resolve_ledger_from_combo_text(text);
    }
    bool ledger_name_exists(const QVariant& name, std::optional<int> exclude_index = std::nullopt) const {
        return books_->ledger_name_exists(name, exclude_index);
    }
    void ensure_default_ledgers() { books_->ensure_default_ledgers(); }

    // --- posting ---
    static zubo::RoundOff calculate_round_off(const QVariant& amount, bool enabled = true) {
        return zubo::calculate_round_off(amount, enabled);
    }
    static QString format_round_off_text(double round_off) {
        return zubo::format_round_off_text(round_off);
    }
    zubo::LedgerPtr find_ledger_by_group(const QStringList& allowed_groups) const {
        return books_->find_ledger_by_group(allowed_groups);
    }
    zubo::LedgerPtr get_default_cash_ledger() const { return books_->get_default_cash_ledger(); }
    zubo::GstSplit get_gst_split(const QVariant& party_name, const QVariant& gst_amount) const {
        return books_->get_gst_split(party_name, gst_amount);
    }
    void post_gst_ledgers(const QVariant& party_name, const QVariant& gst_amount, bool is_sale = true,
                          bool reverse = false) {
        books_->post_gst_ledgers(party_name, gst_amount, is_sale, reverse);
    }
    static void adjust_ledger_balance(const zubo::LedgerPtr& ledger, double amount, bool is_debit = true) {
        zubo::adjust_ledger_balance(ledger, amount, is_debit);
    }

    // --- serial-tracked stock ---
    static bool item_tracks_serials(const zubo::InventoryItemPtr& item) {
        return zubo::Books::item_tracks_serials(item.get());
    }
    double get_serial_stock_qty(const QVariant& item_name) {
        return books_->get_serial_stock_qty(item_name);
    }

    // --- form navigation (Enter and Backspace through registered field orders) ---
    // Registers one page's field order; special actions replace Enter on their field.
    void _setup_enter_key_navigation_for_page(
        const QList<QWidget*>& widgets_in_order,
        const QHash<QWidget*, ui::EnterAction>& special_actions = {});
    QHash<QWidget*, std::shared_ptr<ui::FieldOrder>>& _widget_to_focus_order_map;
    QHash<QWidget*, ui::EnterAction>& _special_enter_actions;
    ui::FormNavigator& navigator() { return *navigator_; }

    // --- End-of-List line entry ---
    QComboBox* _make_inline_inventory_combo(const QVariant& current_name,
                                            bool include_end_of_list = false) {
        return ui::_make_inline_inventory_combo(*books_, current_name, include_end_of_list);
    }
    static bool _is_end_of_list_entry(const QVariant& data) { return ui::_is_end_of_list_entry(data); }
    static bool _is_end_of_list_combo(const QComboBox* combo, bool is_edit = false) {
        return ui::_is_end_of_list_combo(combo, is_edit);
    }
    zubo::InventoryItemPtr _find_inventory_item_by_name(const QVariant& item_name) const {
        return ui::_find_inventory_item_by_name(*books_, item_name);
    }
    static void _refresh_purchase_row_amounts(QVariantMap& row,
                                              const zubo::InventoryItemRecord* selected_item = nullptr) {
        ui::_refresh_purchase_row_amounts(row, selected_item);
    }
    // Backspace navigation over one inline row's editors (absent ones skipped); the filter lives
    // as long as the work area.
    void _install_inline_backspace_navigation(const QList<QWidget*>& widgets);
    QList<QPointer<ui::InlineBackspaceFocusFilter>> _inline_backspace_filters;

    // Opens a PDF just written; throws with where it was saved when nothing takes it.
    static void _open_generated_file(const QString& filepath) { ui::open_generated_file(filepath); }

    // --- what navigation uses of the purchase and journal pages (filled in by those pages) ---
    // Backspace at the start of a line's first editor: true when the page moved to the line
    // before. Until the pages exist there is never a line before.
    std::function<bool(int)> handle_backspace_on_purchase_item_hook;
    std::function<bool(int)> handle_backspace_on_journal_item_hook;
    bool handle_backspace_on_purchase_item(int row_idx) {
        return handle_backspace_on_purchase_item_hook && handle_backspace_on_purchase_item_hook(row_idx);
    }
    bool handle_backspace_on_journal_item(int row_idx) {
        return handle_backspace_on_journal_item_hook && handle_backspace_on_journal_item_hook(row_idx);
    }
    QPointer<QComboBox> purchase_ledger_combo;
    QPointer<QComboBox> purchase_item_combo;
    QPointer<QWidget> purchase_narration;
    QPointer<QWidget> purchase_quantity;

    // --- serials and reversal ---
    // The serial registry has no list: these read and write its table directly, and the writes
    // become permanent with the calling save's commit (store/serials.cpp).
    QStringList get_available_serials(const QVariant& item_name,
                                      const std::optional<QString>& include_sales_invoice = std::nullopt) {
        return books_->get_available_serials(item_name, include_sales_invoice);
    }
    bool _serial_exists_elsewhere(const QVariant& item_name, const QVariant& serial_no,
                                  const std::optional<QString>& allowed_purchase_invoice = std::nullopt) {
        return books_->_serial_exists_elsewhere(item_name, serial_no, allowed_purchase_invoice);
    }
    void add_inventory_serials(const QVariant& item_name, const std::optional<QStringList>& serials,
                               const QString& purchase_invoice = QString(),
                               const QString& purchase_date = QString()) {
        books_->add_inventory_serials(item_name, serials, purchase_invoice, purchase_date);
    }
    QStringList mark_serials_sold(const QVariant& item_name, const std::optional<QStringList>& serials,
                                  const QString& sales_invoice = QString(),
                                  const QString& sales_date = QString()) {
        return books_->mark_serials_sold(item_name, serials, sales_invoice, sales_date);
    }
    // The two dialogs (ui/serial_dialogs.h); none when cancelled or refused.
    std::optional<QStringList> prompt_serial_numbers(
        const QString& item_name, double qty, const QString& title = QStringLiteral("Serial Numbers"),
        const std::optional<QString>& allowed_purchase_invoice = std::nullopt) {
        return ui::prompt_serial_numbers(this, *books_, item_name, qty, title, allowed_purchase_invoice);
    }
    std::optional<QStringList> prompt_sale_serial_selection(
        const QString& item_name, double qty, const std::optional<QString>& invoice_no = std::nullopt) {
        return ui::prompt_sale_serial_selection(this, *books_, item_name, qty, invoice_no);
    }
    static std::vector<zubo::LedgerVoucherLine> parse_ledger_voucher_lines(const QVariant& items_text) {
        return zubo::parse_ledger_voucher_lines(items_text);
    }
    static double item_taxable_excluding_ledger_lines(const QVariant& total_taxable,
                                                      const QVariant& items_text) {
        return zubo::item_taxable_excluding_ledger_lines(total_taxable, items_text);
    }
    // Reverses and deletes every stored voucher of the kind with the number in one transaction,
    // asking "Confirm Delete" first when confirm is true, then runs the global refresh (so
    // ledgers and stock items taken before are looked up again); shows the failure box on any
    // error. True when deleted; replacing savers stop on false.
    bool delete_transaction(const QString& row_type, const QString& ref_no, bool confirm = true) {
        return ui::delete_voucher(this, *books_, row_type, ref_no, confirm, [this] { global_refresh(); });
    }
};
