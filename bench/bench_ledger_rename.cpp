// What renaming a ledger costs as the books grow: the books of years of use (bench_company) at
// 1,000 / 10,000 / 100,000 sales, one debtor renamed per iteration (to a new name and back in
// turn), with its stored vouchers rewritten in the transaction of the ledger table. Beside it
// the floors: altering the same ledger without renaming it (the ledger-table rewrite and the
// commit alone), and one pass over every voucher field that names a ledger (what finding the
// vouchers to rewrite costs at the least). Then what holds a ledger against deletion: the usage
// test of the fields that name it, and the postings test of a ledger the posting finds by its
// fixed name (SALES), with the postings kept and right after a master change, and that test's
// worst case (a ledger nothing posts to, right after a master change).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "bench_company.h"
#include "masters/ledger_saving.h"
#include "store/books.h"
#include "store/ledger_postings.h"

using namespace zubo;

namespace {

const int kSizes[] = {1000, 10000, 100000};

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

int positionOf(const Books& books, const QString& name) {
    const LedgerPtr ledger = books.find_ledger_by_name(name);
    for (std::size_t i = 0; i < books.ledgers.size(); ++i) {
        if (books.ledgers[i] == ledger) return static_cast<int>(i);
    }
    return -1;
}

void BM_RenameLedger(benchmark::State& state) {
    Books& books = company(static_cast<int>(state.range(0)));
    const QString names[2] = {bench::party_name(7), bench::party_name(7) + QStringLiteral(" & Co")};
    int turn = 0;
    for (auto _ : state) {
        const int at = positionOf(books, names[turn]);
        auto renamed = std::make_shared<LedgerRecord>(*books.ledgers[static_cast<std::size_t>(at)]);
        turn = 1 - turn;
        renamed->name = names[turn];
        masters::replace_ledger(books, at, renamed);
    }
    // Left under its first name for the other benchmarks.
    if (turn == 1) {
        const int at = positionOf(books, names[1]);
        auto back = std::make_shared<LedgerRecord>(*books.ledgers[static_cast<std::size_t>(at)]);
        back->name = names[0];
        masters::replace_ledger(books, at, back);
    }
}

// Floor: the same alteration without a new name.
void BM_FloorAlterLedger(benchmark::State& state) {
    Books& books = company(static_cast<int>(state.range(0)));
    const int at = positionOf(books, bench::party_name(7));
    int turn = 0;
    for (auto _ : state) {
        auto altered = std::make_shared<LedgerRecord>(*books.ledgers[static_cast<std::size_t>(at)]);
        altered->address = QStringLiteral("Shop %1").arg(++turn);
        masters::replace_ledger(books, at, altered);
    }
}

// Floor: every field that names a ledger read and keyed once.
void BM_FloorScanNames(benchmark::State& state) {
    Books& books = company(static_cast<int>(state.range(0)));
    const QString key = _ledger_lookup_key(bench::party_name(7));
    for (auto _ : state) {
        int hits = 0;
        const auto count = [&](const QVariant& v) { hits += _ledger_lookup_key(v) == key; };
        for (const auto& r : books.receipts) count(r->received_from), count(r->deposit_to);
        for (const auto& p : books.payments) count(p->pay_to), count(p->payment_from);
        for (const auto& j : books.journal_entries) count(j->debit_ledger), count(j->credit_ledger);
        for (const auto& s : books.sales) count(s->customer), count(s->settlement_ledger);
        for (const auto& p : books.purchases) count(p->supplier), count(p->settlement_ledger);
        for (const auto& n : books.debit_notes) count(n->supplier), count(n->settlement_ledger);
        for (const auto& n : books.credit_notes) count(n->customer), count(n->settlement_ledger);
        benchmark::DoNotOptimize(hits);
    }
}

// The usage test that holds a ledger named by vouchers against deletion, read from the file.
void BM_UsageTest(benchmark::State& state) {
    Books& books = company(static_cast<int>(state.range(0)));
    const QString name = bench::party_name(7);
    for (auto _ : state) benchmark::DoNotOptimize(masters::ledger_has_vouchers(books.conn(), name));
}

// The same for SALES, which no voucher names: every table read to the end.
void BM_UsageTestOfSales(benchmark::State& state) {
    Books& books = company(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            masters::ledger_has_vouchers(books.conn(), QStringLiteral("SALES")));
}

// The test that holds SALES, which no voucher names, against deletion: its postings, as the books
// keep them (worked out before, as an idle moment or an earlier statement leaves them).
void BM_PostingLedgerTest(benchmark::State& state) {
    Books& books = company(static_cast<int>(state.range(0)));
    const LedgerPtr sales = books.find_ledger_by_name(QStringLiteral("SALES"));
    benchmark::DoNotOptimize(masters::posting_ledger_deletion_refusal(books, *sales));
    for (auto _ : state)
        benchmark::DoNotOptimize(masters::posting_ledger_deletion_refusal(books, *sales));
}

// The same right after a master change, which has every voucher's entries worked out again.
void BM_PostingLedgerTestAfterAMasterChange(benchmark::State& state) {
    Books& books = company(static_cast<int>(state.range(0)));
    const LedgerPtr sales = books.find_ledger_by_name(QStringLiteral("SALES"));
    for (auto _ : state) {
        books.ledger_posting_index().clear();
        benchmark::DoNotOptimize(masters::posting_ledger_deletion_refusal(books, *sales));
    }
}

// Its worst case: a ledger nothing posts to, asked right after a master change, so that every
// stored voucher's entries are worked out once to find none.
void BM_PostingTestOfAnUnusedLedgerAfterAMasterChange(benchmark::State& state) {
    Books& books = company(static_cast<int>(state.range(0)));
    auto unused = std::make_shared<LedgerRecord>();
    unused->name = QStringLiteral("Nothing Posts Here");
    unused->group = QStringLiteral("Indirect Expenses");
    books.ledgers.push_back(unused);
    books._rebuild_ledger_indexes();
    for (auto _ : state) {
        books.ledger_posting_index().clear();
        benchmark::DoNotOptimize(books.ledger_posting_index().posts_to(books, unused.get()));
    }
    books.ledgers.pop_back();
    books._rebuild_ledger_indexes();
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int size : kSizes) b->Arg(size);
    b->ArgName("sales")->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_RenameLedger)->Apply(sizes);
BENCHMARK(BM_FloorAlterLedger)->Apply(sizes);
BENCHMARK(BM_FloorScanNames)->Apply(sizes);
BENCHMARK(BM_UsageTest)->Apply(sizes);
BENCHMARK(BM_UsageTestOfSales)->Apply(sizes);
BENCHMARK(BM_PostingLedgerTest)->Apply(sizes);
BENCHMARK(BM_PostingLedgerTestAfterAMasterChange)->Apply(sizes);
BENCHMARK(BM_PostingTestOfAnUnusedLedgerAfterAMasterChange)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
