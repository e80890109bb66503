/*
 * Builds and drives the reports page: a filter card with a hidden report chooser, ledger and item
 * selectors, the period field and Generate; a table card with quick search, amount bounds, KPI
 * cards and the report tree; and a summary bar with the total, the selected sum and the export
 * buttons. Every full rebuild goes through refresh_report. It clears the filters, asks the reports
 * library for a ReportTable for the current report, period, drilled month and selectors, hands
 * that to the model through render_table, then updates the badge, total, batch button and KPI
 * cards. Typing in the filters only recomputes the visible rows after a short pause and carries
 * the selection over. A rebuild asked for while the page is hidden sets stale_ and runs in
 * showEvent. The event filter gives the period field, Generate and the table their keyboard
 * commands.
 */
#include "reports/reports_widget.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QCursor>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/heap.h"
#include "reports/report_catalogue.h"
#include "reports/report_filters.h"
#include "reports/row_action_delegate.h"
#include "reports/voucher_reports.h"
#include "ui/dropdown_keys.h"
#include "ui/form_navigation.h"
#include "ui/list_sync.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"
#include "ui/scaling.h"
#include "ui/tally_dropdown.h"
#include "ui/work_area.h"

namespace reports {

namespace R = zubo::reports;

namespace {

zubo::Timing& timing() { return zubo::Timing::instance(); }

const QString kCardSheet =
    QStringLiteral("background-color: white; border: 1px solid #d7e2f0; border-radius: 4px;");

const QString kInputSheet = QStringLiteral(
    "QLineEdit { background: white; border: 1px solid #CBD5E1; border-radius: 4px; "
    "font-size: 8.5pt; font-weight: 600; padding: 4px 8px; color: #0F172A; }"
    "QLineEdit:focus { border: 2px solid #f5a623; }");

const QString kPeriodSheet = QStringLiteral(
    "QLineEdit#ReportsPeriodDisplay { background: white; border: 1px solid #CBD5E1; "
    "border-radius: 4px; font-size: 8.5pt; font-weight: bold; padding: 4px 8px; color: #0F172A; }"
    "QLineEdit#ReportsPeriodDisplay:focus { border: 2px solid #f5a623; }");

// Fills a button sheet: the first argument is the background and the second the text colour. Every
// button made with it shares the same grey disabled look.
QString buttonSheet(const char* background, const char* text) {
    return QStringLiteral(
               "QPushButton { background-color: %1; color: %2; font-weight: bold; "
               "font-size: 9pt; border: none; border-radius: 4px; padding: 8px 16px; }"
               "QPushButton:disabled { background-color: #cbd5e1; color: #64748b; }")
        .arg(QLatin1String(background), QLatin1String(text));
}

// The application's sheet styles tree widgets only; the item weights it gives them are here.
const QString kTableSheet = QStringLiteral(
    "QTreeView { background: white; alternate-background-color: #F8FAFC; border: none; "
    "color: #0F172A; }"
    "QTreeView::item { padding: 10px 12px; font-weight: 600; color: #0F172A; }"
    "QTreeView::item:selected { background: #FACC15; color: #0F172A; font-weight: bold; }"
    "QHeaderView::section { background: #f1f5f9; font-size: 8.5pt; font-weight: 800; "
    "padding: 8px 12px; border: none; border-bottom: 1px solid #e2e8f0; color: #334155; }");

const QString kMenuSheet = QStringLiteral(
    "QMenu { background: white; border: 1px solid #E2E8F0; padding: 6px; }"
    "QMenu::item { padding: 8px 14px; border-radius: 8px; color: #0F172A; }"
    "QMenu::item:selected { background: #FACC15; }"
    "QMenu::separator { height: 1px; background: #E2E8F0; margin: 4px 8px; }");

// Counts both the main Return key and the keypad Enter as Enter.
bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

// period_ is set in the initializer list because build_filter_card seeds both date edits from it.
ReportsWidget::ReportsWidget(ui::WorkArea& area, QWidget* parent)
    : QWidget(parent), dashboard(area), period_(R::initial_period(timing().today())) {
    setObjectName(QStringLiteral("ReportsWidget"));
    auto* layout = new QVBoxLayout(this);
    ui::setContentsMargins(layout, 24, 24, 24, 24);
    layout->setSpacing(ui::scaled(20));

    // The chooser belongs to no layout and never shows: the shell's keys choose the report.
    report_type = new QComboBox(this);
    report_type->setObjectName(QStringLiteral("report_type"));
    // The combo's index doubles as the catalogue index: set_report_type and _open_ledger_statement
    // set it from catalogue lookups, so its items must stay in report_names order.
    report_type->addItems(R::report_names());
    report_type->setCurrentIndex(0);
    report_type->hide();

    layout->addWidget(dashboard.create_section_title(
        QStringLiteral("Financial Reports"),
        QStringLiteral("Comprehensive overview of your sales, purchases, and cash flow")));
    layout->addWidget(build_filter_card());
    layout->addWidget(build_table_card(), 1);
    layout->addWidget(build_summary_bar());

    // The rebuild connections are made only after the widgets exist and report_type has its first
    // index, so construction itself triggers no rebuild through them.
    connect(report_type, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { refresh_report(); });
    connect(ledger_selector, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { refresh_report(); });
    connect(item_selector, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { refresh_report(); });
    connect(generate_btn, &QPushButton::clicked, this, [this] { refresh_report(); });
    // Search and both amount bounds schedule a delayed filter pass instead of a rebuild.
    // refresh_report clears them under a QSignalBlocker, so that clearing schedules nothing.
    for (QLineEdit* field : {search_bar.data(), min_amount_input.data(), max_amount_input.data()})
        connect(field, &QLineEdit::textChanged, this, [this] { schedule_filters(); });
    // Activating a row (Enter, or double-click where the platform uses it) drills in or out, opens
    // a ledger statement or edits the voucher, by what its payload holds.
    connect(table, &QTreeView::activated, this,
            [this](const QModelIndex& index) { _activate_report_row(index, index.column()); });
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { _update_selected_sum(); });
    // Generate's own key: its letter would take the sidebar's Alt+G.
    auto* generateKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // The shortcut works only while the focus is inside this page, so F5 elsewhere in the window
    // is left alone.
    generateKey->setContext(Qt::WidgetWithChildrenShortcut);
    generateKey->setAutoRepeat(false);
    connect(generateKey, &QShortcut::activated, this, [this] {
        // Goes through click() so F5 does exactly what the button does, and only while the button
        // is shown and enabled.
        if (generate_btn->isVisible() && generate_btn->isEnabled()) generate_btn->click();
    });

    // Runs after the cards are built, since it uses the table and print_all_btn.
    setup_row_actions();

    // A committed choice in either selector moves on to the period field.
    ui::bind_combo_auto_advance(ledger_selector, period_display.data());
    ui::bind_combo_auto_advance(item_selector, period_display.data());

    // These widgets get the page's own keys in eventFilter, and move_from walks them in this order
    // for Enter and Backspace. That is a separate list from the Tab order below, and it includes
    // the hidden report chooser and the date edits.
    _focus_order = {report_type, ledger_selector, item_selector, period_display,
                    from_date,   to_date,         generate_btn};
    for (QWidget* w : _focus_order) w->installEventFilter(this);
    // The row actions' keys (Delete, Ctrl+P) are read on the table.
    table->installEventFilter(this);

    // Tab walks the filters, then the search and bounds, the table, and the summary bar.
    const QList<QWidget*> tabOrder = {ledger_selector,  item_selector, period_display,
                                      generate_btn,     search_bar,    min_amount_input,
                                      max_amount_input, table,         print_all_btn,
                                      print_btn,        export_csv_btn};
    // setTabOrder is applied pair by pair, each widget pointing to the next in the list.
    for (int i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // May be put off until the page is first shown, as its own comment explains; when it does fill
    // the selectors it also rebuilds the report.
    refresh_dropdowns();
    _update_period_display();
    name_widgets();
}

ReportsWidget::~ReportsWidget() {
    // A pending filter pass is cancelled so its callback never runs against a destroyed page.
    if (filter_timer_) timing().cancel(filter_timer_);
}

// Sets object names on objects that got none where they were built. Every listed pointer is
// dereferenced, so this must run after all of them exist: the constructor calls it last.
void ReportsWidget::name_widgets() {
    const std::pair<QObject*, const char*> unnamed[] = {
        {from_date, "from_date"},
        {to_date, "to_date"},
        {from_label, "from_label"},
        {to_label, "to_label"},
        {table_title, "table_title"},
        {table_badge, "table_badge"},
        {kpi_count_val, "kpi_count_val"},
        {kpi_inflow_val, "kpi_inflow_val"},
        {kpi_outflow_val, "kpi_outflow_val"},
        {kpi_net_val, "kpi_net_val"},
        {table_model, "table_model"},
        {row_action_delegate, "row_action_delegate"},
    };
    for (const auto& [object, name] : unnamed) object->setObjectName(QLatin1String(name));
}

// One sheet for the selectors and the date edits; it also removes the drop-down arrow image of
// both.
QString ReportsWidget::get_field_style() {
    return QStringLiteral(
        "QComboBox, QDateEdit { background: white; border: 1px solid #CBD5E1; border-radius: 4px; "
        "font-size: 9pt; font-weight: 600; padding: 4px 8px; color: #0F172A; }"
        "QComboBox:focus, QDateEdit:focus { border: 2px solid #f5a623; }"
        "QComboBox::down-arrow, QDateEdit::down-arrow { image: none; }");
}

// Builds the filter row. The selectors, date edits and their labels start hidden: refresh_report
// shows only the selector its report uses and keeps the dates hidden, so the period is normally
// entered through period_display.
QWidget* ReportsWidget::build_filter_card() {
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("ReportsFilterCard"));
    ui::custom_setStyleSheet(
        card, QStringLiteral("QFrame#ReportsFilterCard { ") + kCardSheet + QStringLiteral(" }"));
    auto* column = new QVBoxLayout(card);
    ui::setContentsMargins(column, 18, 14, 18, 14);
    column->setSpacing(ui::scaled(10));

    auto* heading = new QLabel(QStringLiteral("Filters"), card);
    ui::custom_setStyleSheet(heading,
                             QStringLiteral("font-size: 11.5pt; font-weight: 800; border: none;"));
    auto* hint = new QLabel(
        QStringLiteral("Choose a report and date range, then generate the latest view."), card);
    ui::custom_setStyleSheet(hint,
                             QStringLiteral("font-size: 8.5pt; color: #64748B; border: none;"));
    column->addWidget(heading);
    column->addWidget(hint);

    auto* row = new QHBoxLayout();
    row->setSpacing(ui::scaled(10));
    // Selectors are editable for typing a name, but NoInsert means typed text never adds an entry
    // to the list.
    auto makeSelector = [&](const char* name) {
        auto* combo = new QComboBox(card);
        combo->setObjectName(QLatin1String(name));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMinimumWidth(ui::scaled(220));
        ui::custom_setStyleSheet(combo, get_field_style());
        combo->hide();
        return combo;
    };
    ledger_selector = makeSelector("ledger_selector");
    item_selector = makeSelector("item_selector");

    auto makeDate = [&](const QDate& date) {
        auto* edit = ui::configure_date_edit(new QDateEdit(card));
        edit->setCalendarPopup(true);
        // Any date the period readers accept fits.
        edit->setMinimumDate(QDate(100, 1, 1));
        edit->setDate(date);
        ui::custom_setStyleSheet(edit, get_field_style());
        edit->hide();
        return edit;
    };
    from_label = new QLabel(QStringLiteral("From:"), card);
    to_label = new QLabel(QStringLiteral("To:"), card);
    from_label->hide();
    to_label->hide();
    from_date = makeDate(period_.from);
    to_date = makeDate(period_.to);

    period_display = new QLineEdit(card);
    period_display->setObjectName(QStringLiteral("ReportsPeriodDisplay"));
    period_display->setPlaceholderText(QStringLiteral("Period (F2): dd-mm-yyyy - dd-mm-yyyy"));
    period_display->setCursor(Qt::IBeamCursor);
    period_display->setMinimumWidth(ui::scaled(260));
    ui::custom_setStyleSheet(period_display, kPeriodSheet);

    generate_btn = new QPushButton(QStringLiteral("Generate"), card);
    generate_btn->setObjectName(QStringLiteral("generate_btn"));
    generate_btn->setToolTip(QStringLiteral("Generate (F5)"));
    generate_btn->setCursor(Qt::PointingHandCursor);
    ui::custom_setStyleSheet(generate_btn, buttonSheet("#0d3d59", "white"));

    row->addWidget(ledger_selector);
    row->addWidget(item_selector);
    row->addWidget(from_label);
    row->addWidget(from_date);
    row->addWidget(to_label);
    row->addWidget(to_date);
    row->addWidget(period_display);
    row->addWidget(generate_btn);
    row->addStretch(1);
    column->addLayout(row);
    return card;
}

// Builds one KPI card with a coloured left border. The value label is handed back through the
// reference, so the caller's member (such as kpi_count_val) points to it; it reads "0.00" until
// _update_kpi_cards first runs.
QWidget* ReportsWidget::build_kpi_card(const QString& title, const QString& colour,
                                       QPointer<QLabel>& value) {
    auto* card = new QFrame(kpi_container);
    card->setObjectName(QStringLiteral("ReportsKpiCard"));
    ui::custom_setStyleSheet(card,
                             QStringLiteral("QFrame#ReportsKpiCard { background: white; "
                                            "border: 1px solid #e2e8f0; border-left: 4px solid ") +
                                 colour + QStringLiteral("; border-radius: 4px; }"));
    auto* column = new QVBoxLayout(card);
    ui::setContentsMargins(column, 12, 8, 12, 8);
    column->setSpacing(ui::scaled(2));
    auto* caption = new QLabel(title, card);
    QFont font = caption->font();
    font.setCapitalization(QFont::AllUppercase);
    caption->setFont(font);
    ui::custom_setStyleSheet(caption,
                             QStringLiteral("font-size: 7.5pt; color: #64748b; border: none;"));
    value = new QLabel(QStringLiteral("0.00"), card);
    ui::custom_setStyleSheet(value,
                             QStringLiteral("font-size: 12pt; font-weight: 800; border: none;"));
    column->addWidget(caption);
    column->addWidget(value);
    return card;
}

// Builds the card holding the title, the quick search and amount bounds, the row badge, the four
// KPI cards and the report tree.
QWidget* ReportsWidget::build_table_card() {
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("ReportsTableCard"));
    ui::custom_setStyleSheet(
        card, QStringLiteral("QFrame#ReportsTableCard { ") + kCardSheet + QStringLiteral(" }"));
    auto* column = new QVBoxLayout(card);
    ui::setContentsMargins(column, 18, 18, 18, 18);
    column->setSpacing(ui::scaled(14));

    auto* head = new QHBoxLayout();
    head->setSpacing(ui::scaled(12));
    table_title = new QLabel(QStringLiteral("Report"), card);
    ui::custom_setStyleSheet(table_title,
                             QStringLiteral("font-size: 13.5pt; font-weight: 700; border: none;"));
    auto makeField = [&](const QString& placeholder, int min, int max) {
        auto* field = new QLineEdit(card);
        field->setPlaceholderText(placeholder);
        field->setMinimumWidth(ui::scaled(min));
        field->setMaximumWidth(ui::scaled(max));
        ui::custom_setStyleSheet(field, kInputSheet);
        return field;
    };
    search_bar = makeField(QStringLiteral("\U0001F50D Quick search in report..."), 120, 280);
    search_bar->setObjectName(QStringLiteral("search_bar"));
    min_amount_input = makeField(QStringLiteral("Min Amount"), 60, 120);
    min_amount_input->setObjectName(QStringLiteral("min_amount_input"));
    max_amount_input = makeField(QStringLiteral("Max Amount"), 60, 120);
    max_amount_input->setObjectName(QStringLiteral("max_amount_input"));
    table_badge = new QLabel(QStringLiteral("0 rows loaded"), card);
    ui::custom_setStyleSheet(table_badge,
                             QStringLiteral("background: #e0f2fe; color: #0369a1; border: none; "
                                            "border-radius: 10px; padding: 4px 10px; "
                                            "font-size: 8pt; font-weight: 700;"));
    head->addWidget(table_title);
    head->addStretch(1);
    head->addWidget(search_bar);
    head->addWidget(min_amount_input);
    head->addWidget(max_amount_input);
    head->addWidget(table_badge);
    column->addLayout(head);

    kpi_container = new QWidget(card);
    kpi_container->setObjectName(QStringLiteral("kpi_container"));
    auto* kpis = new QHBoxLayout(kpi_container);
    ui::setContentsMargins(kpis, 0, 0, 0, 8);
    kpis->setSpacing(ui::scaled(14));
    kpis->addWidget(
        build_kpi_card(QStringLiteral("Transactions"), QStringLiteral("#0d3d59"), kpi_count_val));
    kpis->addWidget(
        build_kpi_card(QStringLiteral("Total Inflow"), QStringLiteral("#10b981"), kpi_inflow_val));
    kpis->addWidget(build_kpi_card(QStringLiteral("Total Outflow"), QStringLiteral("#ef4444"),
                                   kpi_outflow_val));
    kpis->addWidget(
        build_kpi_card(QStringLiteral("Net Cash Flow"), QStringLiteral("#f5a623"), kpi_net_val));
    column->addWidget(kpi_container);

    table = new QTreeView(card);
    table->setObjectName(QStringLiteral("reports_table"));
    // The model is owned by the table; render_table replaces its contents on each rebuild, and
    // show_visible_rows narrows which rows it shows.
    table_model = new ReportModel(table);
    table->setModel(table_model);
    table->setRootIsDecorated(false);
    table->setIndentation(0);
    table->setAlternatingRowColors(true);
    table->setUniformRowHeights(true);
    table->setFocusPolicy(Qt::StrongFocus);
    // Several whole rows can be selected at once, and _update_selected_sum adds them up.
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui::custom_setStyleSheet(table, kTableSheet);
    // Headers keep their texts as built (the filters and exports read them); the font shows
    // them upper-case.
    QFont headerFont = table->header()->font();
    headerFont.setCapitalization(QFont::AllUppercase);
    table->header()->setFont(headerFont);
    // Off, because render_table sets each column to stretch or a fixed width from the report's own
    // sizing.
    table->header()->setStretchLastSection(false);
    column->addWidget(table, 1);
    return card;
}

// Builds the bottom bar. The batch print button starts hidden and textless; refresh_report sets
// its label from the catalogue and shows it when a batch applies.
QWidget* ReportsWidget::build_summary_bar() {
    summary_card = new QFrame(this);
    summary_card->setObjectName(QStringLiteral("summary_card"));
    ui::custom_setStyleSheet(
        summary_card, QStringLiteral("QFrame#summary_card { ") + kCardSheet + QStringLiteral(" }"));
    summary_card->setMinimumHeight(ui::scaled(45));
    summary_card->setMaximumHeight(ui::scaled(85));
    auto* row = new QHBoxLayout(summary_card);
    ui::setContentsMargins(row, 24, 0, 24, 0);
    row->setSpacing(ui::scaled(14));
    total_label = new QLabel(QStringLiteral("Total Amount: Rs. 0.00"), summary_card);
    total_label->setObjectName(QStringLiteral("total_label"));
    ui::custom_setStyleSheet(total_label,
                             QStringLiteral("font-size: 13.5pt; font-weight: 700; border: none;"));
    selected_sum_label = new QLabel(summary_card);
    selected_sum_label->setObjectName(QStringLiteral("selected_sum_label"));
    ui::custom_setStyleSheet(selected_sum_label,
                             QStringLiteral("font-size: 10.5pt; font-weight: 700; color: #10b981; "
                                            "margin-left: 15px; border: none;"));
    selected_sum_label->hide();

    print_all_btn = new QPushButton(summary_card);
    print_all_btn->setObjectName(QStringLiteral("print_all_btn"));
    ui::custom_setStyleSheet(print_all_btn, buttonSheet("#f5a623", "#0F172A"));
    print_all_btn->hide();
    // The ampersand makes Alt+F the button's mnemonic, and "&Export CSV" below gives Alt+E.
    print_btn = new QPushButton(QStringLiteral("Print PD&F"), summary_card);
    print_btn->setObjectName(QStringLiteral("print_btn"));
    ui::custom_setStyleSheet(print_btn, buttonSheet("#0d3d59", "white"));
    export_csv_btn = new QPushButton(QStringLiteral("&Export CSV"), summary_card);
    export_csv_btn->setObjectName(QStringLiteral("export_csv_btn"));
    ui::custom_setStyleSheet(export_csv_btn, buttonSheet("#10b981", "white"));
    // Alt+F and Alt+E: the sidebar keeps Alt+P (Payments) on this page as on every other. The
    // row actions enable the batch print.
    connect(print_btn, &QPushButton::clicked, this, [this] { export_to_pdf(); });
    connect(export_csv_btn, &QPushButton::clicked, this, [this] { export_to_csv(); });

    row->addWidget(total_label);
    row->addWidget(selected_sum_label);
    row->addStretch(1);
    row->addWidget(print_all_btn);
    row->addWidget(print_btn);
    row->addWidget(export_csv_btn);
    return summary_card;
}

// ---------------------------------------------------------------------------------------------
// Rebuild

QString ReportsWidget::current_report() const { return report_type->currentText(); }

// Rebuilds the shown report from the books. While the page is hidden it only marks the report
// stale, and showEvent rebuilds it on the next show.
void ReportsWidget::refresh_report() {
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    stale_ = false;
    const QString name = current_report();

    // The filters start empty with every rebuild, without a filter pass.
    if (filter_timer_) timing().cancel(filter_timer_);
    // Zero marks that no filter pass is pending; the timer callbacks reset their id the same way.
    filter_timer_ = 0;
    for (QLineEdit* field : {search_bar.data(), min_amount_input.data(), max_amount_input.data()}) {
        const QSignalBlocker blocker(field);
        field->clear();
    }
    // The previous filter result indexed rows of the table about to be replaced, so it is dropped
    // with the filters.
    visible_.clear();

    // The drilled month survives a rebuild of the same report, such as the one after a delete, but
    // is dropped when another report is chosen.
    if (_drill_report_type != name) {
        _drill_report_type = name;
        _drill_month.reset();
    }

    // Each selector shows only for its own report; first_field and focus_on_entry then pick
    // whichever is visible.
    ledger_selector->setVisible(name == QLatin1String("Ledger Report"));
    item_selector->setVisible(name == QLatin1String("Item Ledger"));
    for (QWidget* w :
         {static_cast<QWidget*>(from_label.data()), static_cast<QWidget*>(to_label.data()),
          static_cast<QWidget*>(from_date.data()), static_cast<QWidget*>(to_date.data())})
        w->hide();
    _update_period_display();

    R::ReportRequest request;
    request.report = name;
    request.period = period_;
    // Only month-list reports receive the drilled month; for other reports it is left out of the
    // request.
    if (R::is_month_list_report(name)) request.drill_month = _drill_month;
    request.ledger_name = ledger_selector->currentText();
    request.item_name = item_selector->currentText();
    render_table(R::build_report(dashboard.books(), request));

    update_report_chrome(shown_table().total_text);
    _select_first_actionable_row();
    const R::CatalogueEntry* entry = R::catalogue_entry(name);
    // The batch button needs both a batch label in the catalogue and a drilled month. A month-list
    // report at its list of months, or an unknown name, hides it.
    const bool batch = entry && !entry->batch_print_label.isEmpty() && _drill_month.has_value();
    if (batch) print_all_btn->setText(entry->batch_print_label);
    print_all_btn->setVisible(batch);
    _update_kpi_cards();

    // A report of thousands of rows leaves its working memory freed but resident: it goes back
    // to the system once the operator has paused, not between the keys of a report walk.
    if (heap_timer_) timing().cancel(heap_timer_);
    // Each rebuild restarts the one-second wait, so the freed memory is given back one second
    // after the last of several quick rebuilds.
    heap_timer_ = timing().singleShot(1000, this, [this] {
        heap_timer_ = 0;
        zubo::give_back_freed_heap();
    });
}

// Turns rows that carry a ref_no into actionable voucher rows, then hands the table to the model
// with painting paused and sets up the Actions delegate, the spanned back row and the column
// widths.
void ReportsWidget::render_table(R::ReportTable built) {
    const QString refKey = QStringLiteral("ref_no");
    const QString typeKey = QStringLiteral("row_type");
    for (R::ReportRow& row : built.rows) {
        // Rows with no payload, or a payload without ref_no (such as month or ledger links), keep
        // what the report body gave them.
        if (row.payload.isEmpty()) continue;
        const auto ref = row.payload.constFind(refKey);
        if (ref == row.payload.constEnd()) continue;
        add_action_buttons(row, ref->toString(), row.payload.value(typeKey).toString());
    }
    table->setUpdatesEnabled(false);
    table_model->setTable(std::move(built));
    // The reset dropped the selection without a selection signal: the sum of the old rows goes.
    _update_selected_sum();
    install_row_action_delegate();
    // The back row's one text runs across the row rather than being cut at the first column.
    const R::ReportTable& shown = shown_table();
    // Spans only model row 0; show_visible_rows spans it again after a filter if the back row is
    // still first.
    if (R::has_back_row(shown)) table->setFirstColumnSpanned(0, QModelIndex(), true);

    QHeaderView* header = table->header();
    const R::ColumnSizing& sizing = shown.sizing;
    // Each column either stretches or gets a fixed width from the report's sizing, scaled for the
    // display.
    for (int c = 0; c < shown.headers.size(); ++c) {
        if (sizing.stretches(c)) {
            header->setSectionResizeMode(c, QHeaderView::Stretch);
        } else {
            header->setSectionResizeMode(c, QHeaderView::Fixed);
            header->resizeSection(c, ui::scaled(sizing.width_of(c)));
        }
    }
    table->setUpdatesEnabled(true);
}

// Sets the title, the row count badge and the total line. Example: 1 row gives "1 row loaded",
// while 0 or 2 rows give "0 rows loaded" and "2 rows loaded".
void ReportsWidget::update_report_chrome(const QString& total_text) {
    table_title->setText(current_report());
    const int n = static_cast<int>(shown_table().rows.size());
    table_badge->setText(QString::number(n) +
                         (n == 1 ? QStringLiteral(" row loaded") : QStringLiteral(" rows loaded")));
    total_label->setText(total_text);
}

QVariantMap ReportsWidget::_report_row_payload(const QModelIndex& index) const {
    return table_model->payload(index);
}

// Makes the first row with a non-empty payload current and selected, scanning from the top and
// stopping at the first hit. With none it clears the selection, so no stale row stays marked. The
// table takes the focus only when asked.
void ReportsWidget::_select_first_actionable_row(bool focus_table) {
    QModelIndex first;
    const int n = table_model->rowCount();
    for (int i = 0; i < n && !first.isValid(); ++i) {
        const QModelIndex index = table_model->index(i, 0);
        if (!_report_row_payload(index).isEmpty()) first = index;
    }
    if (first.isValid()) {
        table->selectionModel()->setCurrentIndex(
            first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        table->scrollTo(first);
    } else {
        table->selectionModel()->clear();
    }
    if (focus_table) table->setFocus(Qt::OtherFocusReason);
}

// Puts the focus on the first visible entry field. When all three are hidden, as on reports that
// show "Monthly", it goes to the table's first actionable row instead.
void ReportsWidget::focus_on_entry() {
    QWidget* field = first_field();
    if (!field) {
        _select_first_actionable_row(true);
        return;
    }
    auto* combo = qobject_cast<QComboBox*>(field);
    field->setFocus(Qt::OtherFocusReason);
    // An editable combo gets its line edit's text selected, so typing replaces the shown name.
    if (combo && combo->lineEdit()) {
        combo->lineEdit()->selectAll();
    } else {
        ui::safe_select_all(field);
    }
}

void ReportsWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Catches up on a rebuild that was asked for while the page was out of sight.
    if (stale_) refresh_report();
    // However the page is entered, and wherever the focus stood when it was left: at once, in
    // the step that shows the page. The page stack then gives the focus back to the widget set
    // here, and a key typed while a report of years of books was built reaches it: a deferred
    // focus would run only after such keys, which the window delivers first.
    focus_on_entry();
}

// ---------------------------------------------------------------------------------------------
// Report choice, selectors, drill-down and Esc

void ReportsWidget::set_report_type(const QString& report_name) {
    // Matches the name against the catalogue ignoring case. An unknown name, or the report already
    // shown, does nothing, so no extra rebuild happens.
    const int index = R::catalogue_index_ignoring_case(report_name);
    if (index < 0 || index == report_type->currentIndex()) return;
    // The index change fires currentIndexChanged, and that connection rebuilds the report.
    report_type->setCurrentIndex(index);
    // Chosen while the page is shown (a report key on this page): the new report's entry, also
    // where the field the focus stood in has gone with the old report.
    if (isVisible()) focus_on_entry();
}

// Refills a selector without losing the operator's choice. Signals are blocked, so the refill
// triggers no rebuild. The old text is looked up exactly and case-sensitively: a match selects
// that entry, otherwise the text stays typed in the field. An empty old text leaves whatever the
// combo shows after addItems.
void ReportsWidget::fill_selector(QComboBox* combo, const QStringList& names) {
    const QString remembered = combo->currentText();
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(names);
    if (!remembered.isEmpty()) {
        const int index = combo->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0) {
            combo->setCurrentIndex(index);
        } else {
            combo->setEditText(remembered);
        }
    }
    // The completer is pointed at the combo's model again after the refill.
    if (QCompleter* completer = combo->completer()) completer->setModel(combo->model());
    ui::ensure_tally_dropdown_support(combo);
}

void ReportsWidget::refresh_dropdowns() {
    // Thousands of ledgers and items: the selectors are filled when the page is first shown, not
    // at sign-in nor at each save while the page is out of sight.
    if (ui::defer_until_shown(this, [this] { refresh_dropdowns(); })) return;
    QStringList ledgerNames, itemNames;
    for (const zubo::LedgerPtr& l : dashboard.books().ledgers) ledgerNames << zubo::textOf(l->name);
    for (const zubo::InventoryItemPtr& i : dashboard.books().inventory_items)
        if (i) itemNames << zubo::textOf(i->name);
    // With both name lists unchanged since the last fill, nothing is refilled or rebuilt.
    auto signature = std::make_pair(ledgerNames, itemNames);
    if (_dropdown_signature && *_dropdown_signature == signature) return;
    fill_selector(ledger_selector, ledgerNames);
    fill_selector(item_selector, itemNames);
    _dropdown_signature = std::move(signature);
    // Rebuilt because new or renamed ledgers and items can change what the ledger or item report
    // shows.
    refresh_report();
}

// Acts on a row by the keys in its payload, checked in this order: back to months, a month to
// drill into, a ledger to open, else a voucher to edit. Empty payloads are ignored.
void ReportsWidget::_activate_report_row(const QModelIndex& index, int column) {
    Q_UNUSED(column);
    const QVariantMap payload = _report_row_payload(index);
    if (payload.isEmpty()) return;
    if (payload.contains(QStringLiteral("back_to_months"))) {
        _drill_month.reset();
        refresh_report();
    } else if (payload.contains(QStringLiteral("month_key"))) {
        // The drill report type comes from the row. If it differed from the current report's name,
        // refresh_report would treat that as a change of report and drop the month just set.
        _drill_report_type = payload.value(QStringLiteral("report_type")).toString();
        _drill_month = payload.value(QStringLiteral("month_key")).toString();
        refresh_report();
    } else if (payload.contains(QStringLiteral("ledger_name"))) {
        _open_ledger_statement(payload.value(QStringLiteral("ledger_name")).toString());
    } else {
        edit_transaction(payload.value(QStringLiteral("row_type")).toString(),
                         payload.value(QStringLiteral("ref_no")).toString());
    }
}

// Shows the Ledger Report for one ledger and remembers the report it was opened from, so Esc can
// return there.
void ReportsWidget::_open_ledger_statement(const QString& ledger_name) {
    const QString ledgerReport = QStringLiteral("Ledger Report");
    // Not overwritten from the Ledger Report itself, so a ledger opened from a ledger statement
    // still returns Esc to the first report.
    if (current_report() != ledgerReport) _escape_report_return = current_report();
    refresh_dropdowns();
    {
        const QSignalBlocker blocker(report_type);
        // Both changes are made with signals blocked, so the switch causes only the single rebuild
        // at the end rather than one per widget.
        report_type->setCurrentIndex(R::report_names().indexOf(ledgerReport));
    }
    {
        const QSignalBlocker blocker(ledger_selector);
        // MatchFixedString compares ignoring case. A name not in the list is still put in the
        // field as typed text, and the report is built for it.
        const int index = ledger_selector->findText(ledger_name, Qt::MatchFixedString);
        if (index >= 0) {
            ledger_selector->setCurrentIndex(index);
        } else {
            ledger_selector->setEditText(ledger_name);
        }
    }
    _drill_month.reset();
    _drill_report_type = ledgerReport;
    refresh_report();
}

// Esc goes back one level: first out of a drilled month, then back to the report a ledger
// statement was opened from. It returns false when neither applies, so the key is not consumed.
bool ReportsWidget::handle_escape_back() {
    if (_drill_month) {
        _drill_month.reset();
        refresh_report();
        return true;
    }
    if (_escape_report_return) {
        const QString target = *_escape_report_return;
        _escape_report_return.reset();
        set_report_type(target);
        return true;
    }
    return false;
}

// The first visible field in the order ledger, item, period, or null when all are hidden.
QWidget* ReportsWidget::first_field() const {
    for (QWidget* w : {static_cast<QWidget*>(ledger_selector.data()),
                       static_cast<QWidget*>(item_selector.data()),
                       static_cast<QWidget*>(period_display.data())})
        if (w && w->isVisible()) return w;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Period

void ReportsWidget::set_period(const R::Period& period) {
    period_ = period;
    const QSignalBlocker a(from_date);
    const QSignalBlocker b(to_date);
    from_date->setDate(period.from);
    to_date->setDate(period.to);
}

void ReportsWidget::_update_period_display() {
    const QString name = current_report();
    // These reports have no period field: it holds "Monthly" and stays hidden, so first_field
    // skips it.
    if (R::is_month_list_report(name) || R::is_balance_report(name)) {
        period_display->setText(QStringLiteral("Monthly"));
        period_display->hide();
        return;
    }
    period_display->setText(R::period_field_text(period_));
    period_display->setToolTip(QStringLiteral(
        "Type: dd-mm-yyyy - dd-mm-yyyy, press Enter. F2: presets. Ctrl+D: custom dialog."));
    period_display->show();
}

// Turns a preset key into a period relative to today; an unknown key leaves everything as it was.
void ReportsWidget::_apply_date_preset(const QString& preset_key) {
    const std::optional<R::Period> period = R::preset_period(preset_key, timing().today());
    if (!period) return;
    set_period(*period);
    _update_period_display();
    refresh_report();
}

void ReportsWidget::_show_date_menu() {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ReportsPeriodMenu"));
    ui::custom_setStyleSheet(&menu, kMenuSheet);
    const auto& presets = R::date_presets();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        QAction* action = menu.addAction(presets[i].menu_text + QStringLiteral("\t(") +
                                         QLatin1Char(presets[i].letter) + QLatin1Char(')'));
        action->setData(QString::fromLatin1(presets[i].key));
        // Separators follow the second, fourth and sixth presets, for example after index 1 and
        // before index 2.
        if (i == 1 || i == 3 || i == 5) menu.addSeparator();
    }
    QAction* custom = menu.addAction(QStringLiteral("Custom\u2026\t(Ctrl+D)"));
    // The menu opens at the mouse pointer, and a dismissed menu returns null and changes nothing.
    QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen) return;
    if (chosen == custom) {
        _prompt_custom_period();
    } else {
        _apply_date_preset(chosen->data().toString());
    }
}

// Reads the period typed in the field. On a bad reading it shows the warning, puts back the text
// of the period still in force, and refocuses the field with its text selected so it can be
// retyped.
void ReportsWidget::_apply_period_text_from_field() {
    const R::PeriodReading reading = R::read_typed_period(period_display->text());
    if (!reading.ok()) {
        ui::Prompts::instance().warning(this, reading.title, reading.message);
        _update_period_display();
        period_display->setFocus(Qt::OtherFocusReason);
        period_display->selectAll();
        return;
    }
    set_period(*reading.period);
    _update_period_display();
    refresh_report();
}

// Asks for a period in a text box prefilled from the current one. A cancel, or a reading that
// fails after its warning, keeps the old period.
void ReportsWidget::_prompt_custom_period() {
    const std::optional<QString> answer =
        ui::Prompts::instance().getText(this, QStringLiteral("Custom Period"),
                                        R::custom_period_label(), R::custom_period_text(period_));
    if (!answer) return;
    const R::PeriodReading reading = R::read_custom_period(*answer);
    if (!reading.ok()) {
        ui::Prompts::instance().warning(this, reading.title, reading.message);
        return;
    }
    set_period(*reading.period);
    _update_period_display();
    refresh_report();
}

// ---------------------------------------------------------------------------------------------
// Filters, cards and the selected sum

void ReportsWidget::schedule_filters() {
    // Typing runs one filter pass once it pauses, however long the report.
    if (filter_timer_) timing().cancel(filter_timer_);
    // Each keystroke cancels and restarts the 80 ms wait, so a burst of typing runs one pass after
    // the last key.
    filter_timer_ = timing().singleShot(80, this, [this] {
        filter_timer_ = 0;
        _apply_advanced_filters();
    });
}

// Rebuilds the visible row list from the three filter texts, shows it, and recomputes the KPI
// cards over it. The table itself is not rebuilt.
void ReportsWidget::_apply_advanced_filters() {
    const R::RowFilter filter =
        R::make_row_filter(search_bar->text(), min_amount_input->text(), max_amount_input->text());
    visible_ = R::visible_rows(shown_table(), filter);
    show_visible_rows();
    _update_kpi_cards();
}

// Shows the filtered rows while keeping the current row and the selection. Model rows shift when
// rows are hidden, so each is noted as a report row first and mapped back afterwards. Example:
// report row 7, selected at model row 9 before a search, is reselected at model row 2 if it still
// shows and dropped if it does not.
void ReportsWidget::show_visible_rows() {
    QItemSelectionModel* selection = table->selectionModel();
    const int current = table_model->reportRow(selection->currentIndex().row());
    std::vector<int> selected;
    for (const QModelIndex& index : selection->selectedRows())
        selected.push_back(table_model->reportRow(index.row()));

    table_model->setVisible(visible_);
    const R::ReportTable& shown = shown_table();
    // The back row keeps its span only while it is still model row 0.
    if (R::has_back_row(shown) && table_model->modelRow(0) == 0)
        table->setFirstColumnSpanned(0, QModelIndex(), true);

    QItemSelection kept;
    for (int row : selected) {
        const int at = table_model->modelRow(row);
        if (at >= 0)
            kept.select(table_model->index(at, 0),
                        table_model->index(at, table_model->columnCount() - 1));
    }
    const int currentAt = table_model->modelRow(current);
    // NoUpdate moves the current index without changing the selection; the kept rows are then
    // applied in one ClearAndSelect.
    if (currentAt >= 0)
        selection->setCurrentIndex(table_model->index(currentAt, 0), QItemSelectionModel::NoUpdate);
    selection->select(kept, QItemSelectionModel::ClearAndSelect);
    // With none of the selected rows left in view the selection says nothing: the sum goes.
    _update_selected_sum();
}

// Recomputes the four cards for the current report over the visible rows. The net value is green
// at zero or above and red below zero.
void ReportsWidget::_update_kpi_cards() {
    const R::KpiFigures k = R::kpi_figures(current_report(), shown_table(), visible_);
    kpi_count_val->setText(QString::number(k.count));
    kpi_inflow_val->setText(R::kpi_money_text(k.inflow));
    kpi_outflow_val->setText(R::kpi_money_text(k.outflow));
    kpi_net_val->setText(R::kpi_money_text(k.net()));
    ui::custom_setStyleSheet(
        kpi_net_val, QStringLiteral("font-size: 12pt; font-weight: 800; border: none; color: ") +
                         (k.net() >= 0 ? QStringLiteral("#10b981") : QStringLiteral("#ef4444")) +
                         QLatin1Char(';'));
}

// Adds up the selected rows, counting only top-level ones, each converted to its report row. With
// nothing selected the label is hidden.
void ReportsWidget::_update_selected_sum() {
    std::vector<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        if (!index.parent().isValid()) rows.push_back(table_model->reportRow(index.row()));
    if (rows.empty()) {
        selected_sum_label->hide();
        return;
    }
    selected_sum_label->setText(R::selected_sum_text(static_cast<int>(rows.size()),
                                                     R::selected_rows_sum(shown_table(), rows)));
    selected_sum_label->show();
}

// ---------------------------------------------------------------------------------------------
// Keys of the page's fields

void ReportsWidget::move_from(QWidget* field, bool forward) {
    ui::FieldOrder order;
    for (QWidget* w : _focus_order) order << w;
    const int from = _focus_order.indexOf(field);
    QWidget* next =
        forward ? ui::next_usable_field(order, from) : ui::previous_usable_field(order, from);
    if (!next) return;
    if (forward) {
        ui::enter_field(next);
    } else {
        ui::focus_field_back(next);
    }
}

bool ReportsWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is masked off, so keypad keys count the same as the main ones.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Delete && mods == Qt::NoModifier)
            return handle_row_action_key(QStringLiteral("delete"));
        if (key->key() == Qt::Key_P && mods == Qt::ControlModifier)
            return handle_row_action_key(QStringLiteral("print"));
        return QWidget::eventFilter(watched, event);
    }
    auto* field = qobject_cast<QWidget*>(watched);
    // Only widgets in _focus_order get the page's field keys; any other watched object is passed
    // on untouched.
    if (!field || !_focus_order.contains(field)) return QWidget::eventFilter(watched, event);

    if (event->type() == QEvent::FocusIn) {
        if (field == period_display) {
            // After the focus-in's own cursor placement (a click puts the cursor under the
            // pointer); not once the operator has typed into the field meanwhile.
            QPointer<QLineEdit> edit = period_display;
            const QString entered = period_display->text();
            timing().singleShot(0, this, [edit, entered] {
                if (edit && edit->text() == entered) edit->selectAll();
            });
        } else if ((field == ledger_selector || field == item_selector) && field->isEnabled()) {
            // Dropdown support is set up when an enabled selector gains the focus.
            ui::ensure_tally_dropdown_support(field);
        }
        return QWidget::eventFilter(watched, event);
    }

    // From here on only key presses and shortcut overrides are handled; other events pass through.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // F2 opens the preset menu with or without Alt.
    const bool f2 = key->key() == Qt::Key_F2 && (mods == Qt::NoModifier || mods == Qt::AltModifier);
    const bool ctrlD = key->key() == Qt::Key_D && mods == Qt::ControlModifier;
    if (event->type() == QEvent::ShortcutOverride) {
        // The page's own keys reach the field as key presses, so the application's F2 and
        // Ctrl+D shortcuts do not run the same prompt a second time.
        if (f2 || ctrlD) {
            event->accept();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

    if (f2) {
        _show_date_menu();
        return true;
    }
    if (ctrlD) {
        _prompt_custom_period();
        return true;
    }
    const bool isPeriod = field == period_display;
    const bool isButton = field == generate_btn;
    // Down on the period field also opens the preset menu.
    if (isPeriod && mods == Qt::NoModifier && key->key() == Qt::Key_Down) {
        _show_date_menu();
        return true;
    }
    // Space opens the menu only on a field not being typed in (its text wholly selected, as on
    // entry, or empty): a typed period holds blanks around its dash.
    if (isPeriod && mods == Qt::NoModifier && key->key() == Qt::Key_Space) {
        const QString text = period_display->text();
        if (text.isEmpty() || period_display->selectedText() == text) {
            _show_date_menu();
            return true;
        }
    }
    // On Generate, a plain letter that belongs to a preset applies that period and rebuilds at
    // once. Other letters pass through.
    if (isButton && mods == Qt::NoModifier && !key->text().isEmpty()) {
        if (const R::DatePreset* preset = R::preset_for_letter(key->text().at(0))) {
            _apply_date_preset(QString::fromLatin1(preset->key));
            return true;
        }
    }
    // Enter on the period field applies the typed text. On Generate it moves on rather than
    // clicking; F5 or a click generates.
    if (isEnter(key->key())) {
        if (isPeriod) {
            _apply_period_text_from_field();
            return true;
        }
        if (isButton) {
            move_from(field, true);
            return true;
        }
    }
    if (key->key() == Qt::Key_Backspace && mods == Qt::NoModifier) {
        // Backspace always steps back from Generate. From the period field it steps back only when
        // ui::backspace_moves_back allows it, so ordinary deleting still works.
        if (isButton || (isPeriod && ui::backspace_moves_back(field))) {
            move_from(field, false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace reports
