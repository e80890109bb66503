// Page 7 of the work area, the reports page: one report at a time in one table, chosen by the
// shell's report keys. Around the table: the period field (F2 presets, Ctrl+D custom period,
// typed period), the ledger and item selectors, the quick search and amount bounds, the KPI
// cards, the total line and the selected-rows sum; month lists drill into a month and Esc
// leads back. What a report holds is built without a window (reports/voucher_reports.h); this
// page renders it and computes the cards and filters from its texts (reports/report_filters.h).
//
// A rebuild asked for while the page is hidden waits for the page's next showing: every save
// refreshes the whole work area, and a month list reads every stored voucher.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "common/timing.h"
#include "reports/report_model.h"
#include "reports/report_period.h"
#include "reports/report_table.h"

namespace ui {
class WorkArea;
}  // namespace ui
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QModelIndex;
class QTreeView;

namespace reports {

class RowActionDelegate;

// Where a row's Print, Delete and opening for editing lead, one entry per voucher kind: the
// work area's pages and writers, set when the page is built; a test puts recording fakes in.
struct RowActionTargets {
    using ByNumber = std::function<void(const QString& number)>;
    ByNumber print_sale, print_purchase, print_debit_note, print_credit_note, print_receipt,
        print_payment;
    ByNumber edit_sale, edit_purchase, edit_debit_note, edit_credit_note, edit_receipt,
        edit_payment, edit_journal, edit_stock_journal;
    // delete_transaction(row_type, ref_no), asking first; true when deleted.
    std::function<bool(const QString& row_type, const QString& ref_no)> delete_voucher;
};

class ReportsWidget : public QWidget {
    Q_OBJECT
public:
    explicit ReportsWidget(ui::WorkArea& dashboard, QWidget* parent = nullptr);
    ~ReportsWidget() override;

    // The role of a row's payload on its first column.
    static constexpr int kPayloadRole = ReportModel::kPayloadRole;

    ui::WorkArea& dashboard;

    // --- what the shell calls ---
    void refresh_report();
    // Refills the selectors when ledger or stock-item names changed, then rebuilds.
    void refresh_dropdowns();
    // Selects the report of that name (any case); nothing for an unknown or the current one.
    void set_report_type(const QString& report_name);
    bool handle_escape_back();
    void _show_date_menu();
    void _prompt_custom_period();
    // The field a switch to the page focuses: the visible selector, else the visible period
    // field; nullptr when none shows (the table has the focus then).
    QWidget* first_field() const;
    // The focus of every showing of the page, however it is entered: the first field with its
    // text selected, else the table on its first actionable row.
    void focus_on_entry();

    // --- rows and drill-down ---
    // Rows are the table model's rows (what the filters leave shown).
    QVariantMap _report_row_payload(const QModelIndex& index) const;
    void _activate_report_row(const QModelIndex& index, int column = 0);
    void _open_ledger_statement(const QString& ledger_name);
    void _select_first_actionable_row(bool focus_table = false);
    void update_report_chrome(const QString& total_text);
    static QString get_field_style();

    // --- row actions (reports/reports_row_actions.cpp) ---
    // A voucher row's payload; the Actions column's delegate paints its Delete and Print
    // buttons from it. An empty number or an "Opening" row gets neither payload nor buttons.
    void add_action_buttons(zubo::reports::ReportRow& row, const QString& ref_no,
                            const QString& row_type);
    // The row actions of the table's current row, by key: Delete asks as the "Delete" button
    // does, Ctrl+P prints as "Print" does. False when the current row has no buttons.
    bool handle_row_action_key(const QString& action);
    // "print" or "delete" of a row, with the values the row was built with. The buttons call
    // it on the next turn of the event loop: a delete rebuilds the table under the click.
    void handle_action(const QString& action, const QString& ref_no, const QString& row_type);
    // The reprint of a stored sale with the PDF opened; any failure is logged and shown as
    // "Print Error".
    void print_sales_invoice_by_no(const QString& invoice_no);
    // The reprint itself: lends the sales page the stored rows and date for one writer call and
    // always puts the page's own back. Throws ZuboError on failure.
    void _generate_sales_invoice_pdf(const QString& invoice_no, bool open_file = false);
    void print_purchase_invoice_by_no(const QString& invoice_no);
    // The batch print of the shown report's kind over the page's period (not the drilled month).
    void print_all_invoices();
    // Opens a stored voucher on its own page for editing, without a question.
    void edit_transaction(const QString& row_type, const QString& ref_no);
    RowActionTargets row_actions;

    // --- exports of the shown table ---
    // The table's shown rows to a CSV file named in a save dialog.
    void export_to_csv();
    // Every row of the table as an A4 statement in Documents, opened with the system viewer.
    void export_to_pdf();

    // --- the period ---
    void _update_period_display();
    void _apply_date_preset(const QString& preset_key);
    void _apply_period_text_from_field();
    zubo::reports::Period period() const { return period_; }

    // --- filters and cards ---
    void _apply_advanced_filters();
    void _update_kpi_cards();
    void _update_selected_sum();

    // The report shown, as built (texts, payloads, total line).
    const zubo::reports::ReportTable& shown_table() const { return table_model->table(); }
    QString current_report() const;
    // True while a rebuild waits for the page to show.
    bool rebuild_pending() const { return stale_; }

    // --- state ---
    std::optional<QString> _drill_report_type;
    std::optional<QString> _drill_month;
    std::optional<QString> _escape_report_return;
    std::optional<std::pair<QStringList, QStringList>> _dropdown_signature;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // --- widgets ---
    QPointer<QComboBox> report_type;
    QPointer<QDateEdit> from_date;
    QPointer<QDateEdit> to_date;
    QPointer<QLabel> from_label;
    QPointer<QLabel> to_label;
    QPointer<QComboBox> ledger_selector;
    QPointer<QComboBox> item_selector;
    QPointer<QLineEdit> period_display;
    QPointer<QPushButton> generate_btn;
    QPointer<QLabel> table_title;
    QPointer<QLabel> table_badge;
    QPointer<QLineEdit> search_bar;
    QPointer<QLineEdit> min_amount_input;
    QPointer<QLineEdit> max_amount_input;
    QPointer<QWidget> kpi_container;
    QPointer<QLabel> kpi_count_val;
    QPointer<QLabel> kpi_inflow_val;
    QPointer<QLabel> kpi_outflow_val;
    QPointer<QLabel> kpi_net_val;
    QPointer<QTreeView> table;
    QPointer<ReportModel> table_model;
    QPointer<QFrame> summary_card;
    QPointer<QLabel> total_label;
    QPointer<QLabel> selected_sum_label;
    QPointer<QPushButton> print_all_btn;
    QPointer<QPushButton> print_btn;
    QPointer<QPushButton> export_csv_btn;

    QPointer<RowActionDelegate> row_action_delegate;
    QList<QWidget*> _focus_order;

    // Names the widgets that the layout code leaves unnamed, so tests can find them by the
    // member's own name.
    void name_widgets();

    QWidget* build_filter_card();
    QWidget* build_table_card();
    QWidget* build_summary_bar();
    QWidget* build_kpi_card(const QString& title, const QString& colour, QPointer<QLabel>& value);
    void render_table(zubo::reports::ReportTable built);
    // Puts the filters' choice of rows into the model, keeping the current and selected rows
    // that stay shown.
    void show_visible_rows();
    void set_period(const zubo::reports::Period& period);
    void schedule_filters();
    void move_from(QWidget* field, bool forward);
    void fill_selector(QComboBox* combo, const QStringList& names);
    // The row actions' wiring: the delegate, the batch button and the default targets.
    void setup_row_actions();
    // Puts the delegate on the shown report's Actions column (none without one).
    void install_row_action_delegate();
    // A receipt (page 3) or payment (page 4) reopened by filling its page.
    void fill_cash_voucher_for_edit(bool receipt, const QString& voucher_no);

    zubo::reports::Period period_;
    std::vector<bool> visible_;  // empty: every row shown
    bool stale_ = false;
    zubo::Timing::Id filter_timer_ = 0;
    zubo::Timing::Id heap_timer_ = 0;  // gives back a report build's freed memory once idle
    int actions_column_ = -1;          // the column the row-action delegate paints
};

}  // namespace reports
