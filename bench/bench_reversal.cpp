// What deleting one voucher costs as the books grow: a company of 300 ledgers and 200 stock
// items holding 1,000 / 10,000 / 100,000 sales, one credit sale of two lines saved and then
// deleted per iteration (only the deletion is timed), through the row writers and, beside them,
// through the whole-table savers of the stock-item and ledger tables; and the floor: the one
// voucher row deleted by its number in one transaction, straight through the connection.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "bench_company.h"
#include "store/books.h"
#include "store/database.h"

using namespace zubo;

namespace {

const int kSizes[] = {1000, 10000, 100000};

// The members are destroyed in reverse order, so the books go before the temporary directory that
// holds their files.
struct Company {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Books> books;
};

// The customer name (i % 300) matches one of the 300 ledgers, and the item names (i % 200 and (i +
// 7) % 200) match two of the 200 stock items. For example, i = 1 gives Customer 1 with Item 1 and
// Item 8.
SalePtr makeSale(const QString& number, int i) {
    auto s = std::make_shared<SaleRecord>();
    s->invoice_no = number;
    s->customer = QStringLiteral("Customer %1").arg(i % 300);
    s->taxable_amount = 1090.0;
    s->gst_amount = 190.8;
    s->total_amount = 1281.0;
    s->date = QStringLiteral("2025-06-01");
    s->items =
        QStringLiteral("Item %1 x10.00 @₹100.00 (GST 18.0%)\nItem %2 x2.00 @₹45.00 (GST 12.0%)")
            .arg(i % 200)
            .arg((i + 7) % 200);
    s->payment_mode = QStringLiteral("Credit");
    return s;
}

// Each size is built once and cached in the static map, so every later run at that size gets the
// same books back. Each iteration saves one sale and deletes it again, so the number of stored
// sales stays at the size.
Company& company(int size) {
    static std::map<int, Company> companies;
    auto it = companies.find(size);
    if (it != companies.end()) return it->second;
    Company c;
    c.dir = std::make_unique<QTemporaryDir>();
    bench::point_environment_at(c.dir->path());
    c.books = bench::open_books();
    Books& books = *c.books;
    for (int i = 0; i < 300; ++i) {
        auto l = std::make_shared<LedgerRecord>();
        l->name = QStringLiteral("Customer %1").arg(i);
        l->group = QStringLiteral("Sundry Debtors");
        l->closing_type = QStringLiteral("DR");
        l->closing_amount = 100000.0;
        l->state = QStringLiteral("Rajasthan");
        books.ledgers.push_back(l);
    }
    books.save_ledgers_to_file();
    for (int i = 0; i < 200; ++i) {
        auto item = std::make_shared<InventoryItemRecord>();
        item->name = QStringLiteral("Item %1").arg(i);
        item->opening_qty = QStringLiteral("100000.00");
        books.inventory_items.push_back(item);
    }
    books.save_inventory_to_file();
    // The extra slot holds the one sale that postSale appends, so the vector does not reallocate
    // during the benchmark.
    books.sales.reserve(static_cast<std::size_t>(size) + 1);
    for (int i = 0; i < size; ++i) {
        books.sales.push_back(
            makeSale(QStringLiteral("INV-%1").arg(i + 1, 3, 10, QLatin1Char('0')), i));
    }
    books.save_sales_to_file();
    return companies.emplace(size, std::move(c)).first->second;
}

// This posts the sale the way a credit sale touches the books: the customer's and SALES ledgers,
// the GST ledgers, and stock. The quantities -10 and -2 match the x10.00 and x2.00 lines that
// makeSale writes for the same i.
void postSale(Books& books, const SalePtr& sale, int i) {
    adjust_ledger_balance(books.find_ledger_by_name(sale->customer), numberOf(sale->total_amount),
                          true);
    adjust_ledger_balance(books.find_ledger_by_name(QStringLiteral("SALES")),
                          numberOf(sale->taxable_amount), false);
    books.post_gst_ledgers(sale->customer, sale->gst_amount, true, false);
    StockMoves stock(books.inventory_items);
    stock.move(QStringLiteral("Item %1").arg(i % 200), -10.0);
    stock.move(QStringLiteral("Item %1").arg((i + 7) % 200), -2.0);
    books.sales.push_back(sale);
}

// Range 1: 0 for the row writers, 1 for the whole-table savers.
void BM_DeleteSale(benchmark::State& state) {
    Books& books = *company(static_cast<int>(state.range(0))).books;
    // The write mode is set on the cached books, which later runs share.
    books.write_mode = state.range(1) == 0 ? Books::WriteMode::Rows : Books::WriteMode::WholeTables;
    const QString number = QStringLiteral("INV-BENCH");
    for (auto _ : state) {
        // Building and storing the voucher is untimed, so only delete_transaction is measured.
        state.PauseTiming();
        const SalePtr sale = makeSale(number, 1);
        // Every iteration reuses the same number; the sale is removed by the delete that follows.
        books.store_voucher(VoucherKind::Sales, number, [&] { postSale(books, sale, 1); });
        state.ResumeTiming();
        const DeletionResult result = books.delete_transaction(QStringLiteral("Sales"), number);
        // A failed deletion ends the run and reports the deletion's own error text.
        if (!result.ok()) state.SkipWithError(result.error.toUtf8().constData());
    }
    // Rows mode is restored, so the cached company is left in Rows mode after a whole-table run.
    books.write_mode = Books::WriteMode::Rows;
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int mode : {0, 1}) {
        // The mode is the outer loop, so all three sizes run with the row writers before the
        // whole-table savers, giving six runs.
        for (int size : kSizes) b->Args({size, mode});
    }
    b->ArgNames({"sales", "whole_tables"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_DeleteSale)->Apply(sizes);

void BM_DeleteSale_Floor(benchmark::State& state) {
    // The floor bypasses Books and goes straight to its connection, so no ledger, GST or stock
    // work is done.
    Database& db = company(static_cast<int>(state.range(0))).books->conn();
    const QString number = QStringLiteral("INV-FLOOR");
    for (auto _ : state) {
        state.PauseTiming();
        // Only two columns are filled: the deletion looks the row up by invoice_no alone.
        db.execute(QStringLiteral("INSERT INTO sales (invoice_no, date) VALUES (?, '2025-06-01')"),
                   {number});
        // This insert's commit is untimed; only the delete and its commit count.
        db.commit();
        state.ResumeTiming();
        db.execute(QStringLiteral("DELETE FROM sales WHERE invoice_no = ?"), {number});
        db.commit();
    }
}

BENCHMARK(BM_DeleteSale_Floor)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgNames({"sales"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The Qt application object lives for the whole run, before any company is built.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unrecognised arguments stop the program with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
