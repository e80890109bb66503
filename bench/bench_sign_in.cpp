// What sign-in costs on books of 1,000 / 10,000 / 100,000 sales with the other kinds beside
// them, in the main window as the program opens it: from the sign-in's success (the slot that
// opens the work area) until the home page has been painted and the window's loop has come round
// again, beside the loaders alone (opening the books and reading every table into memory), which
// a start cannot go below, and the same sign-in as the program makes it, its books read while the
// sign-in screen waited for the operator (not timed: the operator types meanwhile). Then the
// program's resident memory at each size two seconds after sign-in and once every page and every
// report has been shown, with the heap in use beside it and what stays resident once the heap has
// given back what it holds freed (run it alone,
// --benchmark_filter=Memory, for a peak that belongs to it). And the first statement's ask for
// a ledger's postings after sign-in, beside building them from nothing. And the first start of
// books an older version wrote, whose vouchers get their GST split then, beside the plain load.
// Under bench/run-with-accessibility the same runs go through Qt's accessibility bridge, as a
// window on an AT-SPI bus does; `a11y_active` says whether it was.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>
#include <memory>

#include "bench_company.h"
#include "reports/announcements.h"
#include "reports/report_catalogue.h"
#include "reports/reports_widget.h"
#include "shell/dashboard_widget.h"
#include "shell/page_table.h"
#include "startup/app_setup.h"
#include "startup/main_window.h"
#include "startup/zubo_application.h"
#include "store/books.h"
#include "store/books_read_ahead.h"
#include "store/ledger_postings.h"
#include "ui/dropdown_keys.h"
#include "ui/scaling.h"
#include "window_run.h"

using namespace zubo;

namespace {

const int kSizes[] = {1000, 10000, 100000};

// ---------------------------------------------------------------------------------------------
// The window's run

// Notes the first paint of the widget it watches.
class PaintSeen : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) seen = true;
        return QObject::eventFilter(watched, event);
    }
};

// The one main window of the run, at the sign-in screen, shown as the program shows it. Never
// destroyed: it would otherwise go at exit, after the application object.
MainWindow& mainWindow() {
    static MainWindow* window = [] {
        auto* w = new MainWindow;
        if (w->_start_maximized)
            w->showMaximized();
        else
            w->show();
        bench::run_until_idle();
        return w;
    }();
    return *window;
}

// Back at the sign-in screen with the work area gone, as after a logout and the next sign-in's
// clearing away (which the timed sign-in is spared).
void signOut(MainWindow& window) {
    DashboardWidget* area = window.dashboard_page;
    window.show_login();
    if (area) {
        window.stack->removeWidget(area);
        area->close_books();
        delete area;
        window.dashboard_page = nullptr;
    }
    bench::run_until_idle();
}

// A sign-in on the books the environment points at, in milliseconds: from the success slot to
// the first time the window's loop comes round after the work area has been painted. The work
// area is left shown. `profiled` puts the span in the profile (see bench::profile()).
// `longestFreezeMs`, when given, receives the longest time within the span that the window's
// loop did not come round (a timer every 5 ms notes each turn).
double signIn(MainWindow& window, bool profiled = true, const QVariantMap& session = {},
              double* longestFreezeMs = nullptr) {
    PaintSeen painted;
    QElapsedTimer clock;
    double ms = -1;
    qint64 lastTurn = 0;
    qint64 longest = 0;
    QTimer turns;
    turns.setInterval(5);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - lastTurn);
        lastTurn = now;
    });
    QEventLoop loop;
    bench::WhenIdle home(
        [&] {
            ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            longest = std::max(longest, clock.nsecsElapsed() - lastTurn);
            turns.stop();
            if (profiled) bench::profile(false);
            loop.quit();
        },
        [&painted] { return painted.seen; }, false);
    QTimer::singleShot(0, &loop, [&] {
        if (profiled) bench::profile(true);
        clock.start();
        turns.start();
        window.open_dashboard(session);
        if (window.dashboard_page) window.dashboard_page->installEventFilter(&painted);
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    if (longestFreezeMs) *longestFreezeMs = static_cast<double>(longest) / 1e6;
    return ms;
}

// The sign-in screen before the work area has loaded the fonts and the style once: a first
// sign-in of the run does that, untimed.
MainWindow& warmedWindow() {
    static const bool warmed = [] {
        bench::use_company(kSizes[0]);
        signIn(mainWindow(), false);
        signOut(mainWindow());
        return true;
    }();
    (void)warmed;
    return mainWindow();
}

// Sign-ins at the state's size until the time is up, each after `before` (not timed), on the
// books `use` points the environment at.
void timeSignIns(benchmark::State& state, const std::function<void()>& before,
                 const std::function<void(int)>& use = bench::use_company,
                 const QVariantMap& session = {}) {
    MainWindow& window = warmedWindow();
    use(static_cast<int>(state.range(0)));
    double longestFreeze = 0;
    for (auto _ : state) {
        before();
        double freeze = 0;
        const double ms = signIn(window, true, session, &freeze);
        if (ms < 0 || !window.dashboard_page || !window.dashboard_page->isVisible()) {
            state.SkipWithError("the home page was not shown");
            break;
        }
        longestFreeze = std::max(longestFreeze, freeze);
        state.SetIterationTime(ms / 1000.0);
        signOut(window);
    }
    state.counters["longest_freeze_ms"] = longestFreeze;
    state.counters["a11y_active"] = bench::accessibility_active() ? 1 : 0;
}

void BM_SignInToHomeShown(benchmark::State& state) {
    timeSignIns(state, [] {});
}

// The program reads the books while the sign-in screen waits; the sign-in then takes them.
void BM_SignInWithBooksReadAhead(benchmark::State& state) {
    timeSignIns(state, [] {
        zubo::start_reading_books_ahead();
        zubo::wait_for_books_read_ahead();
    });
}

// The first start after the upgrade, on books an older version wrote (bench::use_older_company):
// the read-ahead meets them while the sign-in screen waits, and the sign-in of a firm in the
// state most parties are in, or of one elsewhere (27), takes them; beside the same first start
// with nothing read ahead (all of it after Enter), and the upgrade and load alone below.
void BM_FirstStartOfOlderBooks(benchmark::State& state) {
    timeSignIns(
        state,
        [&state] {
            bench::use_older_company(static_cast<int>(state.range(0)));
            zubo::start_reading_books_ahead();
            zubo::wait_for_books_read_ahead();
        },
        bench::use_older_company);
}

void BM_FirstStartOfOlderBooks_FirmElsewhere(benchmark::State& state) {
    timeSignIns(
        state,
        [&state] {
            bench::use_older_company(static_cast<int>(state.range(0)));
            zubo::start_reading_books_ahead();
            zubo::wait_for_books_read_ahead();
        },
        bench::use_older_company,
        QVariantMap{{QStringLiteral("gstin"), QStringLiteral("27AAAAA0000A1Z5")}});
}

void BM_FirstStartOfOlderBooks_NotReadAhead(benchmark::State& state) {
    timeSignIns(
        state, [&state] { bench::use_older_company(static_cast<int>(state.range(0))); },
        bench::use_older_company);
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

// Opening older books and reading them, with their upgrade: beside BM_LoadBooks_Floor, the
// plain load of the same books once upgraded.
void BM_UpgradeAndLoadOlderBooks_Floor(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        bench::use_older_company(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        Books books({});
        books.init_database();
        books.loadAll();
        benchmark::DoNotOptimize(books.sales.size());
    }
}

// The same on the read-ahead's thread as the sign-in screen waits: what it does before the firm
// is known.
void BM_ReadAheadOfOlderBooks(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        bench::use_older_company(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        zubo::start_reading_books_ahead();
        zubo::wait_for_books_read_ahead();
        state.PauseTiming();
        zubo::drop_books_read_ahead();
        state.ResumeTiming();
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
    MainWindow& window = warmedWindow();
    bench::use_company(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // What writing the books left in the heap goes back first: a started program has none.
        malloc_trim(0);
        state.counters["before_sign_in_MB"] = residentMegabytes();
        if (signIn(window, false) < 0 || !window.dashboard_page) {
            state.SkipWithError("the home page was not shown");
            break;
        }
        DashboardWidget& area = *window.dashboard_page;
        QTest::qWait(2000);
        state.counters["sign_in_2s_MB"] = residentMegabytes();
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
        // What the heap holds freed but not given back: resident memory once it is returned.
        malloc_trim(0);
        state.counters["trimmed_MB"] = residentMegabytes();
        state.PauseTiming();
        signOut(window);
        state.ResumeTiming();
    }
    state.counters["a11y_active"] = bench::accessibility_active() ? 1 : 0;
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int size : kSizes) b->Arg(size);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The figure is the span of the sign-in alone; the logout after each is left out.
void signInSizes(benchmark::internal::Benchmark* b) {
    for (int size : kSizes) b->Arg(size);
    b->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(BM_SignInToHomeShown)->Apply(signInSizes)->MinTime(2.0);
BENCHMARK(BM_SignInWithBooksReadAhead)->Apply(signInSizes)->MinTime(2.0);
BENCHMARK(BM_LoadBooks_Floor)->Apply(sizes);
BENCHMARK(BM_FirstStartOfOlderBooks)->Apply(signInSizes)->MinTime(2.0);
BENCHMARK(BM_FirstStartOfOlderBooks_FirmElsewhere)->Apply(signInSizes)->MinTime(2.0);
BENCHMARK(BM_FirstStartOfOlderBooks_NotReadAhead)->Apply(signInSizes)->MinTime(2.0);
BENCHMARK(BM_UpgradeAndLoadOlderBooks_Floor)->Apply(sizes);
BENCHMARK(BM_ReadAheadOfOlderBooks)->Apply(sizes);
// The set-up of each round (a sign-in and the idle build) is untimed and long: a few rounds.
BENCHMARK(BM_FirstLedgerPostingsAfterSignIn)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_LedgerPostingsIndex_Floor)->Apply(sizes);
BENCHMARK(BM_MemoryAfterEveryPage)->Apply(sizes)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's drawing set-up, application object and application-wide key behaviour, as
    // main() sets them (the display factor stays 1 so that the figures compare).
    zubo::set_drawing_environment();
    ZuboApplication app(argc, argv);
    ui::setDisplayFactorOverride(1.0);
    // The application's font and style sheet, as the program sets them before the sign-in screen.
    zubo::apply_responsive_app_settings(&app);
    ui::install_global_tally_dropdown_behavior(&app);
    ::reports::set_background_fetch_enabled(false);
    benchmark::AddCustomContext("qt_platform", QGuiApplication::platformName().toStdString());
    benchmark::AddCustomContext("accessibility_bridge",
                                bench::accessibility_active() ? "active" : "not active");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
