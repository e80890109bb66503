// What sign-in costs on books of 1,000 / 10,000 / 100,000 sales with the other kinds beside
// them: building the work area on the prepared books until its home page is shown, beside the
// loaders alone (opening the books and reading every table into memory), which a start cannot
// go below. Then the program's resident memory at each size once every page and every report has
// been shown, with the heap in use beside it (run it alone, --benchmark_filter=Memory, for a peak
// that belongs to it). And the first statement's ask for a ledger's postings after sign-in,
// beside building them from nothing.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "bench_company.h"
#include "reports/announcements.h"
#include "reports/report_catalogue.h"
#include "reports/reports_widget.h"
#include "shell/dashboard_widget.h"
#include "shell/page_table.h"
#include "startup/app_setup.h"
#include "store/books.h"
#include "store/ledger_postings.h"
#include "ui/scaling.h"

using namespace zubo;

namespace {

const int kSizes[] = {1000, 10000, 100000};

void BM_SignInToHomeShown(benchmark::State& state) {
    // The sign-in screen before the work area has loaded the fonts and the style once: a first
    // work area of the run does that here, untimed.
    static const bool warmed = [] {
        bench::use_company(kSizes[0]);
        DashboardWidget first(QVariantMap{}, [] {});
        first.show();
        QApplication::processEvents();
        return true;
    }();
    (void)warmed;
    bench::use_company(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto area = std::make_unique<DashboardWidget>(QVariantMap{}, [] {});
        area->show();
        QApplication::processEvents();
        if (!area->isVisible()) state.SkipWithError("not shown");
        state.PauseTiming();
        area.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// The first statement's ask for a ledger's postings once the work area has been shown and left
// idle (the index is built in steps after the first paint), beside building the whole index on
// loaded books, which the first statement paid before.
void BM_FirstLedgerPostingsAfterSignIn(benchmark::State& state) {
    bench::use_company(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto area = std::make_unique<DashboardWidget>(QVariantMap{}, [] {});
        area->show();
        zubo::Books& books = area->books();
        QElapsedTimer idle;
        idle.start();
        while (!books.ledger_posting_index().build_step(books, 0) && idle.elapsed() < 60000)
            QApplication::processEvents();
        if (!books.ledger_posting_index().build_step(books, 0))
            state.SkipWithError("the index was not built after the first paint");
        const zubo::LedgerPtr cash = books.find_ledger_by_name(QStringLiteral("Cash"));
        state.ResumeTiming();
        benchmark::DoNotOptimize(books.ledger_postings(cash.get()).postings.size());
        state.PauseTiming();
        area.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_LedgerPostingsIndex_Floor(benchmark::State& state) {
    bench::use_company(static_cast<int>(state.range(0)));
    Books books({});
    books.init_database();
    books.loadAll();
    const zubo::LedgerPtr cash = books.find_ledger_by_name(QStringLiteral("Cash"));
    for (auto _ : state) {
        zubo::LedgerPostingIndex index;
        benchmark::DoNotOptimize(index.of(books, cash.get()).postings.size());
    }
}

void BM_LoadBooks_Floor(benchmark::State& state) {
    bench::use_company(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Books books({});
        books.init_database();
        books.loadAll();
        benchmark::DoNotOptimize(books.sales.size());
    }
}

double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return 0.0;
    return fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_MemoryAfterEveryPage(benchmark::State& state) {
    bench::use_company(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DashboardWidget area(QVariantMap{}, [] {});
        area.show();
        for (int page = 1; page < shell::kPageCount; ++page) {
            area.switch_page(page);
            QTest::qWait(250);
        }
        area.switch_page(shell::ReportsPage);
        QTest::qWait(250);
        auto* reports = qobject_cast<::reports::ReportsWidget*>(area.reports_page.data());
        if (!reports) state.SkipWithError("no reports page");
        for (const QString& name : zubo::reports::report_names()) {
            if (!reports) break;
            reports->set_report_type(name);
            QTest::qWait(50);
        }
        area.switch_page(shell::HomePage);
        QTest::qWait(250);
        area.menu_buttons[1]->click();  // the home page's dashboard view, drawn when first shown
        QTest::qWait(250);
        state.counters["resident_MB"] = residentMegabytes();
        state.counters["peak_MB"] = peakMegabytes();
        state.counters["heap_MB"] = static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int size : kSizes) b->Arg(size);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_SignInToHomeShown)->Apply(sizes)->MinTime(2.0);
BENCHMARK(BM_LoadBooks_Floor)->Apply(sizes);
// The set-up of each round (a sign-in and the idle build) is untimed and long: a few rounds.
BENCHMARK(BM_FirstLedgerPostingsAfterSignIn)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_LedgerPostingsIndex_Floor)->Apply(sizes);
BENCHMARK(BM_MemoryAfterEveryPage)->Apply(sizes)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setDisplayFactorOverride(1.0);
    // The application's font and style sheet, as the program sets them before the sign-in screen.
    zubo::apply_responsive_app_settings(&app);
    ::reports::set_background_fetch_enabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
