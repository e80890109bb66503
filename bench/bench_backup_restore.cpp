// Backup and restore as the Utilities page runs them, on the books of years of use
// (bench_company) at 1,000 / 10,000 / 100,000 sales: the long steps on a thread of their own
// while the calling thread is let go every few milliseconds, as the window's thread is. Each
// reports `longest_hold_ms`, the longest time the calling thread went without being let go (what
// the operator would see as a frozen window). Beside them the floor: the books' file copied
// whole, which a backup, reading every page and writing as many, cannot go below.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "bench_company.h"
#include "interchange/backup_restore.h"
#include "store/books.h"

using namespace zubo;

namespace {

const QByteArray kPassphrase("bench-backup-passphrase-00000");

Books& company(int size) {
    static std::unique_ptr<Books> books;
    static int opened = 0;
    if (opened != size) {
        books.reset();
        bench::use_company(size);
        books = bench::open_books();
        opened = size;
    }
    return *books;
}

QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

void BM_Backup(benchmark::State& state) {
    Books& books = company(static_cast<int>(state.range(0)));
    const QString target = scratch().filePath(QStringLiteral("backup.db"));
    double hold = 0.0;
    for (auto _ : state) {
        bench::HoldClock clock;
        const interchange::BackupOutcome outcome =
            interchange::write_backup(books, target, kPassphrase, clock.runner(&books));
        if (!outcome.ok) state.SkipWithError(outcome.error.toStdString().c_str());
        hold = std::max(hold, clock.longestMs());
    }
    state.counters["longest_hold_ms"] = hold;
    state.counters["MB"] = static_cast<double>(QFile(target).size()) / 1e6;
}

void BM_Restore(benchmark::State& state) {
    Books& books = company(static_cast<int>(state.range(0)));
    const QString source = scratch().filePath(QStringLiteral("restore_source.db"));
    QFile::remove(source);
    if (!interchange::write_backup(books, source, kPassphrase).ok) {
        state.SkipWithError("no backup to restore");
        return;
    }
    double hold = 0.0;
    for (auto _ : state) {
        bench::HoldClock clock;
        const interchange::RestoreOutcome outcome = interchange::restore_from_file(
            books, source, kPassphrase, kPassphrase, clock.runner(&books));
        if (!outcome.ok) state.SkipWithError(outcome.error.toStdString().c_str());
        hold = std::max(hold, clock.longestMs());
        state.PauseTiming();
        QFile::remove(outcome.safety_copy);
        state.ResumeTiming();
    }
    state.counters["longest_hold_ms"] = hold;
}

// Floor: the books' file copied whole.
void BM_FloorCopyFile(benchmark::State& state) {
    Books& books = company(static_cast<int>(state.range(0)));
    const QString target = scratch().filePath(QStringLiteral("copy.db"));
    for (auto _ : state) {
        QFile::remove(target);
        if (!QFile::copy(books.db_path, target)) state.SkipWithError("copy failed");
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    for (const int size : {1000, 10000, 100000}) b->Arg(size);
    b->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_Backup)->Apply(sizes);
BENCHMARK(BM_Restore)->Apply(sizes);
BENCHMARK(BM_FloorCopyFile)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
