// Resident memory of the window after the Utilities page's long steps, on the books of years of
// use (bench_company) at 1,000 / 10,000 / 100,000 sales: a restore of a backup of the same
// books, a backup, and an import of the books' own vouchers file (every voucher already stored),
// each run as the page runs it, beside what is resident after a fresh sign-in. Each step is
// followed by the window's idle turns, as when the operator reads its box. `*_MB` is what stays
// resident then, `*_trimmed_MB` the same once the heap has been made to give back everything it
// holds freed: the two agree when the step gave its memory back itself. The goal: after a
// restore, within 20 MB of the fresh sign-in. Run it alone (--benchmark_filter=Memory...) for
// figures that belong to it.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

#include "bench_company.h"
#include "build_settings.h"
#include "interchange/backup_restore.h"
#include "interchange/tally_export.h"
#include "interchange/utilities_page.h"
#include "reports/announcements.h"
#include "shell/dashboard_widget.h"
#include "shell/page_table.h"
#include "startup/app_setup.h"
#include "startup/main_window.h"
#include "startup/zubo_application.h"
#include "store/books.h"
#include "ui/dropdown_keys.h"
#include "ui/prompts.h"
#include "ui/scaling.h"
#include "window_run.h"

using namespace zubo;

namespace {

const int kSizes[] = {1000, 10000, 100000};

// The operator's answers: Yes to the restore's warning, the prepared file in the file dialogs,
// and every box taken as read without showing it.
class OperatorPrompts : public ui::Prompts {
public:
    QString file;
    QStringList titles;
    void message(QWidget*, ui::BoxKind, const QString& title, const QString&) override {
        titles << title;
    }
    bool question(QWidget*, const QString&, const QString&) override { return true; }
    std::optional<QString> getText(QWidget*, const QString&, const QString&,
                                   const QString& initial) override {
        return initial;
    }
    bool accept(QWidget*) override { return true; }
    std::optional<QString> getSaveFileName(QWidget*, const QString&, const QString&,
                                           const QString&) override {
        return file;
    }
    std::optional<QString> getOpenFileName(QWidget*, const QString&, const QString&) override {
        return file;
    }
};

OperatorPrompts& prompts() {
    static OperatorPrompts p;
    return p;
}

double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return 0.0;
    return fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The window's idle turns after a step: its deferred calls, the repaint, the wait for a key.
void settle() {
    bench::run_until_idle();
    QTest::qWait(500);
    bench::run_until_idle();
}

QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

void BM_MemoryAfterUtilities(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    bench::use_company(size);
    // A backup and the vouchers file of these very books, written before the window opens.
    const QString backup = scratch().filePath(QStringLiteral("books_%1.db").arg(size));
    const QString vouchers = scratch().filePath(QStringLiteral("vouchers_%1.xml").arg(size));
    {
        std::unique_ptr<Books> books = bench::open_books();
        const QByteArray passphrase(settings::kBackupPassphrase);
        if (!zubo::interchange::write_backup(*books, backup, passphrase).ok ||
            !zubo::interchange::write_tally_transactions(*books, vouchers, std::nullopt,
                                                         QStringLiteral("\r\n"))
                 .ok()) {
            state.SkipWithError("the files to restore and import could not be written");
            return;
        }
    }
    // What writing the books and the files left in the heap goes back first: a started program
    // has none.
    malloc_trim(0);

    for (auto _ : state) {
        auto window = std::make_unique<MainWindow>();
        window->show();
        bench::run_until_idle();
        window->open_dashboard(QVariantMap{});
        DashboardWidget* area = window->dashboard_page;
        if (!area) {
            state.SkipWithError("no work area");
            break;
        }
        // The ledger postings are built in steps after the first paint.
        QTest::qWait(2000);
        settle();
        state.counters["sign_in_MB"] = residentMegabytes();

        area->switch_page(shell::UtilitiesPage);
        settle();
        QWidget* page = area->content_stack->currentWidget();
        const auto measure = [&](const char* step) {
            settle();
            const std::string name(step);
            state.counters[name + "_MB"] = residentMegabytes();
            malloc_trim(0);
            state.counters[name + "_trimmed_MB"] = residentMegabytes();
        };

        prompts().file = backup;
        ::interchange::perform_restore(*area, page);
        measure("restore");
        prompts().file = scratch().filePath(QStringLiteral("made_%1.db").arg(size));
        ::interchange::perform_backup(*area, page);
        measure("backup");
        ::interchange::parse_tally_transactions_xml(*area, page, vouchers);
        measure("import");

        state.PauseTiming();
        window->hide();
        area->close_books();
        window.reset();
        bench::run_until_idle();
        state.ResumeTiming();
    }
    state.counters["a11y_active"] = bench::accessibility_active() ? 1 : 0;
}

BENCHMARK(BM_MemoryAfterUtilities)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's drawing set-up, application object and application-wide key behaviour, as
    // main() sets them.
    zubo::set_drawing_environment();
    ZuboApplication app(argc, argv);
    ui::setDisplayFactorOverride(1.0);
    zubo::apply_responsive_app_settings(&app);
    ui::install_global_tally_dropdown_behavior(&app);
    // The books are local; no announcements fetch reaches for a service.
    reports::set_background_fetch_enabled(false);
    ui::Prompts::set(&prompts());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ui::Prompts::set(nullptr);
    return 0;
}
