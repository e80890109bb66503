// How long the rows of a report and their Delete and Print buttons take to go into the reports
// page's table, at 1,000 / 10,000 / 100,000 voucher rows (a drilled month holding every stored
// sale, as long as a busy cash ledger's Ledger Report). The whole rebuild on the page, shown,
// beside its floor (the same rows built in core alone); one paint of the rows in view with the
// buttons the Actions column's delegate draws; for comparison, the buttons as one frame with
// two real buttons per row put in with setIndexWidget, the form the delegate replaces (1,000
// and 10,000 rows only); and the period switch on the cash ledger's Ledger Report (this
// financial year, then this month), whose every row carries the buttons, beside its floor.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <functional>
#include <map>
#include <memory>

#include "bench_company.h"
#include "common/timing.h"
#include "reports/reports_widget.h"
#include "reports/voucher_reports.h"
#include "shell/dashboard_widget.h"
#include "store/books.h"
#include "store/database.h"
#include "ui/scaling.h"

using namespace zubo;
namespace R = zubo::reports;

namespace {

struct Page {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DashboardWidget> area;
    ::reports::ReportsWidget* page = nullptr;

    // The page's table, by the name the page gives it.
    QTreeView* table() const {
        return page->findChild<QTreeView*>(QStringLiteral("reports_table"));
    }
};

// A company per size, kept between runs: `insert` writes its sales inside one transaction, then
// the work area is made, shown on the reports page, and `open` chooses the report.
Page& companyPage(std::map<int, Page>& pages, int size,
                  const std::function<void(Statement&, int)>& insert,
                  const std::function<void(::reports::ReportsWidget&)>& open) {
    auto it = pages.find(size);
    if (it != pages.end()) {
        bench::point_environment_at(it->second.dir->path());
        return it->second;
    }
    Page p;
    p.dir = std::make_unique<QTemporaryDir>();
    bench::point_environment_at(p.dir->path());
    {
        const std::unique_ptr<Books> b =
            bench::open_books(QVariantMap{{"gstin", "08AAAAA0000A1Z5"}});
        Database& db = b->conn();
        TransactionGuard tx(db);
        Statement sale =
            db.prepare(QStringLiteral("INSERT INTO sales (invoice_no, customer, date, "
                                      "taxable_amount, gst_amount, total_amount, "
                                      "items, payment_mode) VALUES (?, ?, ?, ?, ?, ?, '', ?)"));
        for (int i = 0; i < size; ++i) {
            insert(sale, i);
            sale.run();
            sale.reset();
        }
        tx.commit();
    }
    p.area = std::make_unique<DashboardWidget>(
        QVariantMap{{"email", "bench@firm.in"}, {"gstin", "08AAAAA0000A1Z5"}}, [] {});
    p.page = qobject_cast<::reports::ReportsWidget*>(p.area->reports_page.data());
    p.area->resize(1300, 900);
    p.area->show();
    p.area->content_stack->setCurrentIndex(7);
    QApplication::processEvents();
    open(*p.page);
    return pages.emplace(size, std::move(p)).first->second;
}

void bindSale(Statement& sale, int i, const QDate& date, const char* mode) {
    const double taxable = 1000.0 + i % 977;
    sale.bindAll({QStringLiteral("INV-%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                  QStringLiteral("Customer %1").arg(i % 500),
                  date.toString(QStringLiteral("yyyy-MM-dd")), taxable, taxable * 0.18,
                  taxable * 1.18, QString::fromLatin1(mode)});
}

// The pages, kept across runs of a size; emptied before the application goes, as widgets must be.
std::map<int, Page> drilled_pages;
std::map<int, Page> cash_ledger_pages;

// A company whose every sale falls in May 2025, the Sales Report drilled into that month.
Page& drilledPage(int size) {
    return companyPage(
        drilled_pages, size,
        [](Statement& sale, int i) { bindSale(sale, i, QDate(2025, 5, 1 + i % 31), "Credit"); },
        [](::reports::ReportsWidget& page) {
            page.set_report_type(QStringLiteral("Sales Report"));
            page._drill_report_type = QStringLiteral("Sales Report");
            page._drill_month = QStringLiteral("2025-05");
            page.refresh_report();
        });
}

// A company whose sales are cash sales spread over this financial year up to today, the Ledger
// Report of CASH on the page.
Page& cashLedgerPage(int size) {
    const QDate today = Timing::instance().today();
    const QDate fyStart(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
    const qint64 days = fyStart.daysTo(today) + 1;
    return companyPage(
        cash_ledger_pages, size,
        [&](Statement& sale, int i) {
            bindSale(sale, i, fyStart.addDays(static_cast<qint64>(i) * days / size), "Cash");
        },
        [](::reports::ReportsWidget& page) {
            page.refresh_dropdowns();
            page.set_report_type(QStringLiteral("Ledger Report"));
            auto* ledgers = page.findChild<QComboBox*>(QStringLiteral("ledger_selector"));
            ledgers->setCurrentIndex(ledgers->findText(QStringLiteral("CASH")));
            page._apply_date_preset(QStringLiteral("this_fy"));
        });
}

// One switch of the period there and back: the year's rows, then the month's, each read,
// built and put into the table with the buttons' payloads.
void BM_LedgerPeriodSwitch(benchmark::State& state) {
    Page& p = cashLedgerPage(static_cast<int>(state.range(0)));
    int yearRows = 0;
    for (auto _ : state) {
        p.page->_apply_date_preset(QStringLiteral("this_fy"));
        yearRows = p.table()->model()->rowCount();
        p.page->_apply_date_preset(QStringLiteral("this_month"));
    }
    state.SetLabel(std::to_string(yearRows) + " rows for the year, " +
                   std::to_string(p.table()->model()->rowCount()) + " for the month");
}

// The floor of the period switch: the same two reports' rows built in core, nothing shown.
void BM_LedgerPeriodSwitchRowsOnly(benchmark::State& state) {
    Page& p = cashLedgerPage(static_cast<int>(state.range(0)));
    Books& books = p.area->books();
    const QDate today = Timing::instance().today();
    R::ReportRequest year{
        QStringLiteral("Ledger Report"),
        {QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1), today},
        std::nullopt,
        QStringLiteral("CASH")};
    R::ReportRequest month = year;
    month.period = {QDate(today.year(), today.month(), 1),
                    QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1)};
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = R::build_report(books, year).rows.size();
        benchmark::DoNotOptimize(R::build_report(books, month).rows.size());
    }
    state.SetLabel(std::to_string(rows) + " rows for the year");
}

// The rebuild as the page runs it: the rows read, built and put into the table, with their
// payloads and the delegate on the Actions column, then shown.
void BM_RowsAndButtonsRebuild(benchmark::State& state) {
    Page& p = drilledPage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        p.page->refresh_report();
        QApplication::processEvents();
    }
    state.SetLabel(std::to_string(p.table()->model()->rowCount()) + " rows");
}

// Its floor: the drilled month's rows built in core.
void BM_RowsOnly(benchmark::State& state) {
    Page& p = drilledPage(static_cast<int>(state.range(0)));
    const R::ReportRequest request{QStringLiteral("Sales Report"), p.page->period(),
                                   QStringLiteral("2025-05")};
    std::size_t rows = 0;
    for (auto _ : state) rows = R::build_report(p.area->books(), request).rows.size();
    state.SetLabel(std::to_string(rows) + " rows");
}

// The buttons alone: one paint of the table (only the rows in view are drawn, buttons
// included), whatever the number of rows with buttons.
void BM_ButtonsDelegate(benchmark::State& state) {
    Page& p = drilledPage(static_cast<int>(state.range(0)));
    QTreeView* table = p.table();
    const int n = table->model()->rowCount();
    for (auto _ : state) {
        QPixmap shot = table->viewport()->grab();
        benchmark::DoNotOptimize(shot.width());
    }
    state.SetLabel(std::to_string(n - 1) + " rows with buttons");
}

// The replaced form: a frame with two styled buttons per row, put in with setItemWidget. Run
// once per size; the widgets are taken out again after the timing.
void BM_ButtonsAsWidgets(benchmark::State& state) {
    Page& p = drilledPage(static_cast<int>(state.range(0)));
    QTreeView* table = p.table();
    QAbstractItemModel* model = table->model();
    const int n = model->rowCount();
    const int actions = model->columnCount() - 1;
    const QString sheet = QStringLiteral(
        "QPushButton { border: none; background: transparent; font-family: 'Segoe UI'; "
        "font-size: 9pt; font-weight: bold; padding: 6px 10px; border-radius: 6px; color: #DC2626; "
        "}"
        "QPushButton:hover { background: #FEE2E2; color: #B91C1C; }");
    for (auto _ : state) {
        for (int i = 1; i < n; ++i) {
            auto* frame = new QFrame();
            frame->setObjectName(QStringLiteral("RowActionFrame"));
            auto* row = new QHBoxLayout(frame);
            ui::setContentsMargins(row, 4, 2, 4, 2);
            row->setSpacing(6);
            for (const char* text : {"\xF0\x9F\x97\x91 Delete", "\xE2\x86\x93 Print"}) {
                auto* b = new QPushButton(QString::fromUtf8(text), frame);
                b->setCursor(Qt::PointingHandCursor);
                ui::custom_setStyleSheet(b, sheet);
                row->addWidget(b);
            }
            table->setIndexWidget(model->index(i, actions), frame);
        }
        QApplication::processEvents();
        state.PauseTiming();
        for (int i = 1; i < n; ++i) table->setIndexWidget(model->index(i, actions), nullptr);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(n - 1) + " rows with widgets");
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : {1000, 10000, 100000}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_RowsAndButtonsRebuild)->Apply(sizes);
BENCHMARK(BM_RowsOnly)->Apply(sizes);
BENCHMARK(BM_LedgerPeriodSwitch)->Apply(sizes);
BENCHMARK(BM_LedgerPeriodSwitchRowsOnly)->Apply(sizes);
BENCHMARK(BM_ButtonsDelegate)->Apply(sizes);
// 100,000 rows of widgets take minutes (10,000 take about forty seconds here): not run.
BENCHMARK(BM_ButtonsAsWidgets)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    VirtualTiming timing;
    timing.setToday(QDate(2026, 1, 15));
    Timing::set(&timing);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    drilled_pages.clear();
    cash_ledger_pages.clear();
    return 0;
}
