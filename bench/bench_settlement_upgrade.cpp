// The step of every load that names the settlement ledger of Cash and Bank vouchers an older
// version left without one (Books::name_settlement_ledgers), on books of years (1,000 / 10,000 /
// 100,000 sales, a third of them Cash, bench_company.h): on older books, where it names every
// Cash sale, and on books saved now, where it only looks; beside a load of the same books (every
// list read, the step included), which it is meant to cost a small part of.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "bench_company.h"
#include "load_baseline.h"
#include "store/books.h"

using namespace zubo;

namespace {

const int kSizes[] = {1000, 10000, 100000};

// Older books: each round their Cash sales lose the name in memory again, and the step writes
// it into every row once more.
void BM_NameSettlementLedgers_Older(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    bench::use_older_company(size);
    const std::unique_ptr<Books> books = bench::open_books();
    for (auto _ : state) {
        state.PauseTiming();
        for (const SalePtr& s : books->sales) {
            if (s->payment_mode.toString() == QLatin1String("Cash")) s->settlement_ledger = {};
        }
        state.ResumeTiming();
        books->name_settlement_ledgers();
    }
    state.counters["sales"] = size;
}

// Books saved now: nothing to name, every voucher looked at.
void BM_NameSettlementLedgers_Current(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    bench::use_company(size);
    const std::unique_ptr<Books> books = bench::open_books();
    for (auto _ : state) books->name_settlement_ledgers();
    state.counters["sales"] = size;
}

}  // namespace

using bench::BM_LoadBooks;

BENCHMARK(BM_NameSettlementLedgers_Older)
    ->ArgsProduct({{std::begin(kSizes), std::end(kSizes)}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSettlementLedgers_Current)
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
