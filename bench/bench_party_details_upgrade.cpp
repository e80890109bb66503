// The one-time start-up step that gives the sales, purchases and notes of an older file their
// party's state and GSTIN (addPostedPartyColumns), on books of years (1,000 / 10,000 / 100,000
// sales, bench_company.h) copied into a plain file without the two columns, beside a load of
// the same books (every list read), which the step is meant to cost no more than.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "bench_company.h"
#include "load_baseline.h"
#include "store/books.h"
#include "store/company_db.h"

using namespace zubo;

namespace {

const int kSizes[] = {1000, 10000, 100000};

// The ledgers and the four tables the step fills, as a file of the version before them.
QString olderCopy(int size) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> dirs;
    auto it = dirs.find(size);
    if (it == dirs.end()) {
        auto dir = std::make_unique<QTemporaryDir>();
        const QString path = QDir(dir->path()).filePath(QStringLiteral("older.db"));
        bench::use_company(size);
        const std::unique_ptr<Books> books = bench::open_books();
        Database& db = books->conn();
        db.execute(QStringLiteral("ATTACH DATABASE ? AS older KEY ''"), {path});
        for (const char* table : {tables::kLedgers, tables::kSales, tables::kPurchases,
                                  tables::kDebitNotes, tables::kCreditNotes}) {
            QStringList columns = tableColumns(db, table).values();
            columns.removeAll(QStringLiteral("party_state"));
            columns.removeAll(QStringLiteral("party_gstin"));
            db.execute(QStringLiteral("CREATE TABLE older.%1 AS SELECT %2 FROM main.%1 ORDER BY id")
                           .arg(QLatin1String(table), columns.join(QStringLiteral(", "))));
        }
        db.commit();
        db.execute(QStringLiteral("DETACH DATABASE older"));
        it = dirs.emplace(size, std::move(dir)).first;
    }
    return QDir(it->second->path()).filePath(QStringLiteral("older.db"));
}

void BM_FillPartyDetails(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Database db(olderCopy(size));
    for (auto _ : state) {
        db.begin();
        addPostedPartyColumns(db);
        state.PauseTiming();
        db.rollback();
        state.ResumeTiming();
    }
    state.counters["sales"] = size;
}

}  // namespace

using bench::BM_LoadBooks;

BENCHMARK(BM_FillPartyDetails)
    ->ArgsProduct({{std::begin(kSizes), std::end(kSizes)}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBooks)
    ->ArgsProduct({{std::begin(kSizes), std::end(kSizes)}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
