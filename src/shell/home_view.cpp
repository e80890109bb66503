// Page 0 of the work area: the gateway view (company information and announcements) and the
// dashboard view (summary cards, ring charts, the six-month bars). The figures are taken when the
// dashboard view is first shown; the global refresh builds a new page after every change.
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "common/service_address.h"
#include "common/timing.h"
#include "reports/announcements.h"
#include "reports/home_charts.h"
#include "reports/home_figures.h"
#include "reports/home_page.h"
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "shell/shell_widgets.h"
#include "ui/list_sync.h"
#include "ui/scaling.h"

namespace {

// A label style: "Segoe UI" at the size, weight and colour given, on no background.
QString textStyle(double points, const char* weight, const char* colour, bool italic = false) {
    // %4 receives the italic declaration or nothing. For example, textStyle(8, "bold", "#64748b")
    // yields font-size 8pt, weight bold and colour #64748b on a transparent, borderless label.
    return QStringLiteral(
               "QLabel { font-family: \"Segoe UI\"; font-size: %1pt; font-weight: %2; "
               "color: %3;%4 background: transparent; border: none; }")
        .arg(QString::number(points), QLatin1String(weight), QLatin1String(colour),
             italic ? QStringLiteral(" font-style: italic;") : QString());
}

// Texts on the page come from the books and the web: never read as rich text.
QLabel* plainLabel(const QString& text, const QString& style, QWidget* parent = nullptr) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    ui::custom_setStyleSheet(label, style);
    return label;
}

QFrame* styledFrame(const char* name, const QString& sheet, QWidget* parent = nullptr) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    // Lets the style sheet's background, border and radius paint on this plain QFrame.
    frame->setAttribute(Qt::WA_StyledBackground, true);
    // The sheet's %1 becomes the frame's own object name, so its QFrame#name rule matches only
    // frames of that name and not the swatches, dividers or other child frames inside it.
    ui::custom_setStyleSheet(frame, sheet.arg(QLatin1String(name)));
    return frame;
}

QFrame* panelFrame(const char* name, QWidget* parent) {
    return styledFrame(name,
                       QStringLiteral("QFrame#%1 { background: #ffffff; border: 1px solid "
                                      "#e2e8f0; border-radius: 12px; }"),
                       parent);
}

// A null value gives a caption-only card and leaves valueLabel untouched, so the caller can add
// its own widgets to the card's layout. An empty but non-null value still adds a label.
QFrame* infoCard(const QString& caption, const QString& value, QWidget* parent,
                 QLabel** valueLabel = nullptr) {
    QFrame* card = styledFrame(
        "homeInfoCard",
        QStringLiteral("QFrame#%1 { background: #f8fafc; border: none; border-radius: 8px; }"),
        parent);
    auto* layout = new QVBoxLayout(card);
    ui::setContentsMargins(layout, 12, 10, 12, 10);
    layout->setSpacing(ui::scaled(4));
    layout->addWidget(plainLabel(caption, textStyle(8, "bold", "#64748b"), card));
    if (!value.isNull()) {
        QLabel* shown = plainLabel(value, textStyle(10, "bold", "#0f172a"), card);
        layout->addWidget(shown);
        if (valueLabel) *valueLabel = shown;
    }
    return card;
}

}  // namespace

reports::HomeSummary DashboardWidget::_home_financial_summary() const {
    // The summary is taken from the books' in-memory sales, purchases, receipts, payments and
    // ledgers, as of today's date.
    return reports::home_financial_summary(
        {books_->sales, books_->purchases, books_->receipts, books_->payments, books_->ledgers},
        QDate::currentDate());
}

QString DashboardWidget::get_date_of_last_entry() {
    const QDate today = QDate::currentDate();
    try {
        return reports::get_date_of_last_entry(books_->conn(), today);
    } catch (const std::exception&) {
        return reports::short_entry_date_text(today);
    }
}

QFrame* DashboardWidget::create_card(const QString& title, const QString& value,
                                     const QString& note, QWidget* parent) {
    QFrame* card = styledFrame(
        "homeSummaryCard",
        QStringLiteral("QFrame#%1 { background: #ffffff; border: 1px solid #e2e8f0; "
                       "border-radius: 10px; } QFrame#%1:hover { border: 1px solid #3b82f6; }"),
        parent);
    auto* layout = new QVBoxLayout(card);
    ui::setContentsMargins(layout, 14, 12, 14, 12);
    layout->setSpacing(ui::scaled(4));
    layout->addWidget(plainLabel(title, textStyle(8, "800", "#64748b"), card));
    QLabel* shown = plainLabel(value, textStyle(12, "bold", "#111827"), card);
    shown->setObjectName(QStringLiteral("homeCardValue"));
    layout->addWidget(shown);
    // The note line is optional and wraps; an empty note adds no label.
    if (!note.isEmpty()) {
        QLabel* noteLabel = plainLabel(note, textStyle(8, "normal", "#6b7280"), card);
        noteLabel->setWordWrap(true);
        layout->addWidget(noteLabel);
    }
    return card;
}

namespace {

// Shared by the ring and monthly cards; each substitutes its own object name for %1.
const QString kChartCardSheet = QStringLiteral(
    "QFrame#%1 { background: #ffffff; border: 1px solid #e5e7eb; border-radius: 8px; }");

}  // namespace

QFrame* DashboardWidget::create_chart_card(const QString& title, const QString& subtitle,
                                           QWidget* chart_widget,
                                           const std::vector<reports::LegendRow>& legend_rows,
                                           QWidget* parent) {
    QFrame* card = styledFrame("homeChartCard", kChartCardSheet, parent);
    auto* layout = new QVBoxLayout(card);
    ui::setContentsMargins(layout, 12, 10, 12, 10);
    layout->setSpacing(ui::scaled(6));
    layout->addWidget(plainLabel(title, textStyle(9.5, "800", "#111827"), card));
    QLabel* sub = plainLabel(subtitle, textStyle(8, "normal", "#64748b"), card);
    sub->setWordWrap(true);
    layout->addWidget(sub);
    // The ring centres itself in the width it is given.
    if (chart_widget) layout->addWidget(chart_widget);
    // Each legend row is a 10-pixel colour swatch, a label whose stretch factor of 1 takes the
    // spare width, and a value pushed to the right.
    for (const reports::LegendRow& row : legend_rows) {
        auto* line = new QHBoxLayout();
        line->setSpacing(ui::scaled(6));
        auto* swatch = new QFrame(card);
        swatch->setObjectName(QStringLiteral("homeLegendSwatch"));
        ui::setFixedSize(swatch, 10, 10);
        ui::custom_setStyleSheet(
            swatch, QStringLiteral("QFrame { background: %1; border: none; border-radius: 3px; }")
                        .arg(row.colour));
        line->addWidget(swatch);
        line->addWidget(plainLabel(row.label, textStyle(8, "normal", "#475569"), card), 1);
        QLabel* value = plainLabel(row.value, textStyle(8, "700", "#111827"), card);
        value->setObjectName(QStringLiteral("homeLegendValue"));
        line->addWidget(value);
        layout->addLayout(line);
    }
    return card;
}

QFrame* DashboardWidget::create_monthly_chart_card(
    const std::vector<reports::HomeMonth>& month_data, QWidget* parent) {
    QFrame* card = styledFrame("homeMonthlyCard", kChartCardSheet, parent);
    auto* layout = new QVBoxLayout(card);
    ui::setContentsMargins(layout, 12, 10, 12, 10);
    layout->setSpacing(ui::scaled(6));
    layout->addWidget(
        plainLabel(QStringLiteral("6 Month Movement"), textStyle(9.5, "800", "#111827"), card));
    layout->addWidget(plainLabel(
        QStringLiteral("Sales, purchases, and expense trend for quick business direction."),
        textStyle(8, "normal", "#64748b"), card));
    layout->addWidget(new HomeBarChartWidget(month_data, card));
    return card;
}

QWidget* DashboardWidget::create_visual_dashboard_page(QWidget* parent) {
    // One summary snapshot feeds every card, ring and bar on the view, so they all agree.
    const reports::HomeSummary s = _home_financial_summary();
    using reports::money_short;

    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("dashboardScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* view = new QWidget(scroll);
    view->setObjectName(QStringLiteral("dashboardContent"));
    auto* layout = new QVBoxLayout(view);
    ui::setContentsMargins(layout, 18, 18, 18, 18);
    layout->setSpacing(ui::scaled(14));

    layout->addWidget(shell::create_section_title(
        QStringLiteral("Dashboard"),
        QStringLiteral("Where the business stands: every voucher in the books, at a glance."),
        view));

    auto* cards = new QHBoxLayout();
    cards->setSpacing(ui::scaled(10));
    cards->addWidget(create_card(QStringLiteral("Total Sales"), money_short(s.sales),
                                 QStringLiteral("Invoices booked in sales vouchers"), view));
    cards->addWidget(create_card(QStringLiteral("Total Purchase"), money_short(s.purchase),
                                 QStringLiteral("Purchase bills recorded"), view));
    cards->addWidget(create_card(QStringLiteral("Net Profit"), money_short(s.net_profit),
                                 QStringLiteral("Sales + income minus purchase and expenses"),
                                 view));
    cards->addWidget(create_card(QStringLiteral("Cash / Bank"), money_short(s.cash_bank),
                                 QStringLiteral("Closing balance in cash and bank ledgers"), view));
    layout->addLayout(cards);

    struct Ring {
        const char* title;
        const char* subtitle;
        std::vector<reports::ChartSegment> segments;
        const char* centre_title;
        double centre_value;
    };
    // Profit Health clamps both segments at zero, since a ring segment cannot be negative, while
    // its centre keeps the signed figure. A loss of 500 draws a zero profit segment but centres on
    // money_short(-500). Working Capital centres on receivables minus payables: 8000 against 3000
    // shows 5000.
    const Ring rings[4] = {
        {"Income vs Outflow",
         "Complete business mix: sales, other income, purchase, and expenses.",
         {{QStringLiteral("Sales"), s.sales, QStringLiteral("#2563eb")},
          {QStringLiteral("Other Income"), s.extra_income, QStringLiteral("#10b981")},
          {QStringLiteral("Purchase"), s.purchase, QStringLiteral("#f59e0b")},
          {QStringLiteral("Expense"), s.expense, QStringLiteral("#ef4444")}},
         "Total Income",
         s.income},
        {"Profit Health",
         "Quick view of earning power after purchases and expenses.",
         {{QStringLiteral("Net Profit"), std::max(s.net_profit, 0.0), QStringLiteral("#16a34a")},
          {QStringLiteral("Cost + Expense"), std::max(s.purchase + s.expense, 0.0),
           QStringLiteral("#f97316")}},
         "Net Profit",
         s.net_profit},
        {"Cash Flow",
         "Money coming in versus money going out through vouchers.",
         {{QStringLiteral("Receipts"), s.receipts, QStringLiteral("#0ea5e9")},
          {QStringLiteral("Payments"), s.payments, QStringLiteral("#dc2626")}},
         "Cash/Bank",
         s.cash_bank},
        {"Receivable / Payable",
         "Customer dues against supplier/vendor dues.",
         {{QStringLiteral("Receivables"), s.receivables, QStringLiteral("#7c3aed")},
          {QStringLiteral("Payables"), s.payables, QStringLiteral("#f97316")}},
         "Working Capital",
         s.receivables - s.payables},
    };
    auto* grid = new QGridLayout();
    grid->setSpacing(ui::scaled(14));
    // Ring i goes to column i of row 0, and equal column stretches give the four cards equal
    // widths.
    for (int column = 0; column < 4; ++column) {
        const Ring& ring = rings[column];
        std::vector<reports::LegendRow> legend;
        // The legend is built from the same segments as the ring, so a clamped segment shows its
        // clamped value.
        for (const reports::ChartSegment& segment : ring.segments)
            legend.push_back({segment.label, money_short(segment.value), segment.colour});
        auto* chart = new DonutChartWidget(ring.segments, QString::fromUtf8(ring.centre_title),
                                           money_short(ring.centre_value), view);
        grid->addWidget(create_chart_card(QString::fromUtf8(ring.title),
                                          QString::fromUtf8(ring.subtitle), chart, legend, view),
                        0, column);
        grid->setColumnStretch(column, 1);
    }
    layout->addLayout(grid);

    layout->addWidget(create_monthly_chart_card(s.months, view));

    auto* actions = new QHBoxLayout();
    auto* reportsButton = new QPushButton(QStringLiteral("View Reports"), view);
    reportsButton->setObjectName(QStringLiteral("homeViewReportsButton"));
    reportsButton->setCursor(Qt::PointingHandCursor);
    reportsButton->setFocusPolicy(Qt::NoFocus);
    ui::custom_setStyleSheet(
        reportsButton,
        QStringLiteral("QPushButton { background: #111827; color: #ffffff; font-family: \"Segoe "
                       "UI\"; font-size: 10pt; border: none; border-radius: 12px; padding: "
                       "14px; }"));
    QPointer<DashboardWidget> self(this);
    connect(reportsButton, &QPushButton::clicked, this, [self] {
        // Exactly what the sidebar's Reports button does.
        if (self && self->shell_ && self->shell_->reports_button)
            self->shell_->reports_button->click();
    });
    actions->addWidget(reportsButton);
    actions->addStretch(1);
    layout->addLayout(actions);
    layout->addStretch(1);

    scroll->setWidget(view);
    return scroll;
}

namespace {

QWidget* companyPanel(DashboardWidget& area, QWidget* parent) {
    const QDate today = QDate::currentDate();
    QFrame* panel = panelFrame("homeCompanyPanel", parent);
    auto* layout = new QVBoxLayout(panel);
    ui::setContentsMargins(layout, 20, 20, 20, 20);
    layout->setSpacing(ui::scaled(16));
    layout->addWidget(plainLabel(QStringLiteral("🏢 COMPANY INFORMATION"),
                                 textStyle(9.5, "800", "#0f172a"), panel));

    QLabel* value = nullptr;
    // infoCard sets value because both value texts are passed as QStrings, and each label is named
    // right after, before the pointer is reused.
    layout->addWidget(infoCard(QStringLiteral("CURRENT PERIOD"),
                               reports::current_period_text(today), panel, &value));
    value->setObjectName(QStringLiteral("homeCurrentPeriod"));
    layout->addWidget(
        infoCard(QStringLiteral("CURRENT DATE"), reports::current_date_text(today), panel, &value));
    value->setObjectName(QStringLiteral("homeCurrentDate"));

    // A null value gives a caption-only card, which is then extended with a divider, the firm name
    // and the last-entry line.
    QFrame* company = infoCard(QStringLiteral("SELECTED COMPANY"), QString(), panel);
    // The cast relies on infoCard always giving its card a QVBoxLayout.
    auto* companyLayout = static_cast<QVBoxLayout*>(company->layout());
    auto* divider = new QFrame(company);
    ui::setFixedHeight(divider, 1);
    ui::custom_setStyleSheet(divider,
                             QStringLiteral("QFrame { background: #edf4fb; border: none; }"));
    companyLayout->addWidget(divider);
    // The session's firm name is used whenever the key is present, even if it is empty; the
    // default text appears only when the key is missing.
    const QString firm = area.books().user.contains(QStringLiteral("firm_name"))
                             ? area.books().user.value(QStringLiteral("firm_name")).toString()
                             : QStringLiteral("ZUBO TOQ");
    QLabel* firmLabel = plainLabel(firm, textStyle(11, "bold", "#0f172a"), company);
    firmLabel->setObjectName(QStringLiteral("homeFirmName"));
    companyLayout->addWidget(firmLabel);
    auto* lastEntry = new QHBoxLayout();
    lastEntry->setSpacing(ui::scaled(6));
    lastEntry->addWidget(plainLabel(QStringLiteral("Date of Last Entry:"),
                                    textStyle(8.5, "normal", "#64748b"), company));
    QLabel* lastDate =
        plainLabel(area.get_date_of_last_entry(), textStyle(9, "bold", "#0f172a"), company);
    lastDate->setObjectName(QStringLiteral("homeLastEntryDate"));
    lastEntry->addWidget(lastDate);
    lastEntry->addStretch(1);
    companyLayout->addLayout(lastEntry);
    layout->addWidget(company);
    layout->addStretch(1);
    return panel;
}

}  // namespace

QWidget* DashboardWidget::create_home_page() {
    auto* page = new QWidget(content_stack);
    page->setObjectName(QStringLiteral("homePage"));
    auto* pageLayout = new QVBoxLayout(page);
    ui::setContentsMargins(pageLayout, 0, 0, 0, 0);
    auto* stack = new QStackedWidget(page);
    stack->setObjectName(QStringLiteral("home_page_stack"));
    pageLayout->addWidget(stack);
    // The stack's indexes follow its addWidget calls below: the gateway is 0 and the dashboard is
    // 1, even though the dashboard widget is created first.
    home_page_stack = stack;

    // The dashboard view sums every voucher of the books: it is built when it is first shown,
    // not with the page (sign-in shows the gateway view). The page is built again after every
    // change, so the figures are the books as they stand when the view is shown.
    auto* dashboard = new QWidget(stack);
    dashboard->setObjectName(QStringLiteral("dashboardView"));
    auto* dashboardLayout = new QVBoxLayout(dashboard);
    ui::setContentsMargins(dashboardLayout, 0, 0, 0, 0);
    QPointer<QWidget> dashboardRef(dashboard);
    // The QPointer guard lets a deferred build do nothing if the view was destroyed before it was
    // shown. When defer_until_shown does not take the build, it runs at once.
    const auto buildDashboard = [this, dashboardRef] {
        if (dashboardRef)
            dashboardRef->layout()->addWidget(create_visual_dashboard_page(dashboardRef));
    };
    if (!ui::defer_until_shown(dashboard, buildDashboard)) buildDashboard();

    auto* gateway = new QWidget(stack);
    gateway->setObjectName(QStringLiteral("gatewayView"));
    auto* row = new QHBoxLayout(gateway);
    ui::setContentsMargins(row, 16, 16, 16, 16);
    row->setSpacing(ui::scaled(16));
    // Stretch factors of 5 and 7 give the company panel 5/12 of the row and the announcements
    // panel 7/12.
    row->addWidget(companyPanel(*this, gateway), 5);

    QFrame* panel = panelFrame("homeAnnouncementsPanel", gateway);
    auto* panelLayout = new QVBoxLayout(panel);
    ui::setContentsMargins(panelLayout, 20, 20, 20, 20);
    panelLayout->setSpacing(ui::scaled(16));
    QFrame* card = styledFrame(
        "homeAnnouncementsCard",
        QStringLiteral("QFrame#%1 { background: #f8fafc; border: none; border-radius: 8px; }"),
        panel);
    auto* cardLayout = new QVBoxLayout(card);
    ui::setContentsMargins(cardLayout, 16, 16, 16, 16);
    cardLayout->setSpacing(ui::scaled(12));
    auto* header = new QHBoxLayout();
    header->setSpacing(ui::scaled(6));
    header->addWidget(plainLabel(QStringLiteral("📢"), textStyle(12, "normal", "#0f172a"), card));
    header->addWidget(plainLabel(QStringLiteral("SYSTEM ANNOUNCEMENTS & BROADCASTS"),
                                 textStyle(9.5, "800", "#0f172a"), card));
    header->addStretch(1);
    cardLayout->addLayout(header);
    auto* scroll = new QScrollArea(card);
    scroll->setObjectName(QStringLiteral("homeAnnouncementsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    ui::custom_setStyleSheet(
        scroll, QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("homeAnnouncementsContent"));
    ui::custom_setStyleSheet(
        content, QStringLiteral("QWidget#homeAnnouncementsContent { background: transparent; }"));
    auto* contentLayout = new QVBoxLayout(content);
    ui::setContentsMargins(contentLayout, 0, 0, 0, 0);
    auto* list = new QVBoxLayout();
    list->setSpacing(ui::scaled(8));
    contentLayout->addLayout(list);
    contentLayout->addStretch(1);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    cardLayout->addWidget(scroll, 1);
    panelLayout->addWidget(card, 1);
    row->addWidget(panel, 7);

    // Must be stored before refresh_announcements, which finds the list through
    // announcements_list_layout.
    announcements_list_layout = list;
    refresh_announcements();

    stack->addWidget(gateway);
    stack->addWidget(dashboard);

    // The Escape filter sits on the page and is given the stack; esc_filter keeps a guarded
    // pointer to it.
    auto* filter = new reports::HomeEscFilter(stack, page);
    page->installEventFilter(filter);
    esc_filter = filter;
    tally_menu = nullptr;
    stack->setCurrentIndex(0);
    return page;
}

void DashboardWidget::refresh_announcements() {
    // The list is redrawn from the stored table first, so old announcements show while the fetch
    // runs.
    refresh_announcements_ui();
    // The anchor is made once, parented to the work area rather than the page, so it survives the
    // page being rebuilt at each global refresh.
    if (!announcements_anchor)
        announcements_anchor =
            new reports::AnnouncementsAnchor(this, [this] { refresh_announcements_ui(); });
    // With the books closed only the local redraw happens and no fetch starts.
    if (!books_ || !books_->isOpen()) return;
    reports::SyncRequest request;
    request.base_url = zubo::service_base_url();
    request.db_path = books_->db_path;
    request.passphrase = books_->get_db_encryption_key();
    // The fetch runs with the service address, the database path and its key, and reports back
    // through the anchor's relay, whose redraw calls refresh_announcements_ui on the UI thread.
    reports::start_announcements_sync(std::move(request), announcements_anchor->relay(),
                                      &reports::AnnouncementsAnchor::redraw);
}

void DashboardWidget::refresh_announcements_ui() {
    QVBoxLayout* list = announcements_list_layout;
    // The list pointer is null once its page has been destroyed, and nothing is drawn while the
    // books are closed.
    if (!list || !books_ || !books_->isOpen()) return;
    if (books_->busy_beside_window()) {
        // A backup or restore holds the connection on its own thread; redraw once it is done.
        zubo::Timing::instance().singleShot(200, this, [this] { refresh_announcements_ui(); });
        return;
    }
    // Widgets are hidden at once but deleted later, so an entry still handling an event is not
    // destroyed under it; each layout item is then deleted.
    while (QLayoutItem* item = list->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }

    const std::vector<reports::StoredAnnouncement> rows =
        reports::read_announcement_list(books_->conn());
    // An empty table gives a single italic note instead of entries.
    if (rows.empty()) {
        list->addWidget(plainLabel(QStringLiteral("No announcements or broadcasts currently."),
                                   textStyle(9, "normal", "#64748b", true)));
        return;
    }
    for (const reports::StoredAnnouncement& row : rows) {
        // The entry's border, background, icon and title colour all come from its type.
        const reports::AnnouncementStyle style = reports::announcement_style(row.type);
        auto* entry = new QFrame();
        entry->setObjectName(QStringLiteral("homeAnnouncementEntry"));
        entry->setAttribute(Qt::WA_StyledBackground, true);
        entry->setProperty("announcementType", row.type);
        ui::custom_setStyleSheet(
            entry, QStringLiteral("QFrame#homeAnnouncementEntry { border: 1px solid %1; "
                                  "background: %2; border-radius: 8px; }")
                       .arg(style.border, style.background));
        auto* layout = new QVBoxLayout(entry);
        ui::setContentsMargins(layout, 10, 8, 10, 8);
        layout->setSpacing(ui::scaled(2));
        auto* top = new QHBoxLayout();
        top->setSpacing(ui::scaled(6));
        QLabel* icon = plainLabel(style.icon, textStyle(8.5, "normal", "#0f172a"));
        icon->setObjectName(QStringLiteral("announcementIcon"));
        top->addWidget(icon);
        QLabel* title =
            plainLabel(row.title, textStyle(9, "bold", style.title_colour.toLatin1().constData()));
        title->setObjectName(QStringLiteral("announcementTitle"));
        top->addWidget(title);
        top->addStretch(1);
        QLabel* date = plainLabel(row.date, textStyle(7.5, "normal", "#64748b"));
        date->setObjectName(QStringLiteral("announcementDate"));
        top->addWidget(date);
        layout->addLayout(top);
        QLabel* message = plainLabel(row.message, textStyle(8.5, "normal", "#475569"));
        message->setObjectName(QStringLiteral("announcementMessage"));
        message->setWordWrap(true);
        layout->addWidget(message);
        // Entries appear in the order read_announcement_list returns them.
        list->addWidget(entry);
    }
}
