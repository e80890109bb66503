// How the books keep up with a busy firm: opening and loading a company of 1,000 / 10,000 /
// 100,000 sales (and a debit and a credit note for every tenth), and one whole-table save of the
// sales list, each beside the same work done straight through the SQLCipher C API (one prepared
// statement, one transaction): the floor. Then what the operator waits for at each voucher: saving
// one new sale and replacing a stored one (reverse, post, write, one commit), through the row
// writers and, beside them, through the whole-table savers. Prints the ratios at the end: each to
// its floor, and 100k to 1k.
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_company.h"
#include "store/books.h"

using namespace zubo;

namespace {

const int kSizes[] = {1000, 10000, 100000};

// One company folder per size, made once and reused by every benchmark of that size.
struct Company {
    std::unique_ptr<QTemporaryDir> dir;
    QString dbPath;
    QByteArray key;
};

SalePtr makeSale(int i) {
    auto s = std::make_shared<SaleRecord>();
    s->invoice_no = QStringLiteral("INV-%1").arg(i + 1, 3, 10, QLatin1Char('0'));
    s->customer = QStringLiteral("Customer %1").arg(i % 500);
    s->taxable_amount = 1000.0 + i % 977;
    s->gst_amount = (1000.0 + i % 977) * 0.18;
    s->round_off = 0.0;
    s->total_amount = (1000.0 + i % 977) * 1.18;
    s->date = QStringLiteral("2025-%1-%2")
                  .arg(4 + i % 9, 2, 10, QLatin1Char('0'))
                  .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    s->items =
        QStringLiteral("Blue Pen x10.00 @₹%1.00 (GST 18.0%)\nNotebook A4 x2.00 @₹45.00 (GST 12.0%)")
            .arg(i % 90 + 10);
    s->payment_mode = i % 3 == 0 ? QStringLiteral("Cash") : QStringLiteral("Credit");
    s->narration = QStringLiteral("Counter sale");
    return s;
}

Company& company(int size) {
    static std::map<int, Company> companies;
    auto it = companies.find(size);
    if (it != companies.end()) return it->second;
    Company c;
    c.dir = std::make_unique<QTemporaryDir>();
    bench::point_environment_at(c.dir->path());
    const std::unique_ptr<Books> opened = bench::open_books();
    Books& books = *opened;
    for (int i = 0; i < 500; ++i) {
        auto l = std::make_shared<LedgerRecord>();
        l->name = QStringLiteral("Customer %1").arg(i);
        l->group = QStringLiteral("Sundry Debtors");
        l->closing_type = QStringLiteral("DR");
        l->closing_amount = 100000.0;
        books.ledgers.push_back(l);
    }
    books.save_ledgers_to_file();
    for (const char* name : {"Blue Pen", "Notebook A4"}) {
        auto item = std::make_shared<InventoryItemRecord>();
        item->name = QString::fromLatin1(name);
        item->opening_qty = QStringLiteral("1000000.00");
        books.inventory_items.push_back(item);
    }
    books.save_inventory_to_file();
    books.sales.reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) books.sales.push_back(makeSale(i));
    books.save_sales_to_file();
    // A note for every tenth sale, of both kinds: every start reads their tables too.
    for (int i = 0; i < size / 10; ++i) {
        auto d = std::make_shared<DebitNoteRecord>();
        d->note_no = QStringLiteral("DN-%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        d->supplier = QStringLiteral("Supplier %1").arg(i % 50);
        d->mode = QStringLiteral("Credit");
        d->taxable_amount = 500.0;
        d->gst_amount = 90.0;
        d->net_amount = 590.0;
        d->items = QStringLiteral("Blue Pen x5.00 @₹100.00 (GST 18.0%)");
        books.debit_notes.push_back(d);
        auto n = std::make_shared<CreditNoteRecord>();
        n->note_no = QStringLiteral("CN-%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        n->customer = QStringLiteral("Customer %1").arg(i % 500);
        n->mode = QStringLiteral("Credit");
        n->taxable_amount = 500.0;
        n->gst_amount = 90.0;
        n->net_amount = 590.0;
        n->items = QStringLiteral("Blue Pen x5.00 @₹100.00 (GST 18.0%)");
        books.credit_notes.push_back(n);
    }
    books.save_debit_notes_to_file();
    books.save_credit_notes_to_file();
    c.dbPath = books.db_path;
    c.key = books.get_db_encryption_key();
    return companies.emplace(size, std::move(c)).first->second;
}

sqlite3* rawOpen(const Company& c) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(c.dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_key(db, c.key.constData(), c.key.size());
    return db;
}

// --- open and load ---

void BM_OpenAndLoad(benchmark::State& state) {
    Company& c = company(static_cast<int>(state.range(0)));
    bench::point_environment_at(c.dir->path());
    for (auto _ : state) {
        Books books({});
        books.init_database();
        books.loadAll();
        benchmark::DoNotOptimize(books.sales.size());
    }
}

// Open, key, and read every column of every sale into plain strings and doubles.
void BM_OpenAndLoad_Floor(benchmark::State& state) {
    Company& c = company(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        sqlite3* db = rawOpen(c);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM sales ORDER BY id", -1, &st, nullptr);
        std::vector<std::vector<std::string>> rows;
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                if (text)
                    row[static_cast<std::size_t>(i)].assign(
                        text, static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        sqlite3_close_v2(db);
        benchmark::DoNotOptimize(rows.size());
    }
}

// --- whole-table save ---

void BM_SaveSales(benchmark::State& state) {
    Company& c = company(static_cast<int>(state.range(0)));
    bench::point_environment_at(c.dir->path());
    const std::unique_ptr<Books> books = bench::open_books();
    for (auto _ : state) books->save_sales_to_file();
}

// The same rows, already in plain strings and doubles, through one prepared insert in one
// transaction.
void BM_SaveSales_Floor(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Company& c = company(size);
    struct Row {
        std::string text[6];
        double number[4];
    };
    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        const SalePtr s = makeSale(i);
        Row r;
        r.text[0] = s->invoice_no.toString().toStdString();
        r.text[1] = s->customer.toString().toStdString();
        r.text[2] = s->date.toString().toStdString();
        r.text[3] = s->items.toString().toStdString();
        r.text[4] = s->payment_mode.toString().toStdString();
        r.text[5] = s->narration.toString().toStdString();
        r.number[0] = s->taxable_amount.toDouble();
        r.number[1] = s->gst_amount.toDouble();
        r.number[2] = s->round_off.toDouble();
        r.number[3] = s->total_amount.toDouble();
        rows.push_back(std::move(r));
    }
    sqlite3* db = rawOpen(c);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO sales (invoice_no, customer, taxable_amount, gst_amount, "
                       "round_off, total_amount, date, items, payment_mode, narration) VALUES "
                       "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    auto text = [&](int index, const std::string& value) {
        sqlite3_bind_text(insert, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_STATIC);
    };
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "DELETE FROM sales", nullptr, nullptr, nullptr);
        for (const Row& r : rows) {
            text(1, r.text[0]);
            text(2, r.text[1]);
            sqlite3_bind_double(insert, 3, r.number[0]);
            sqlite3_bind_double(insert, 4, r.number[1]);
            sqlite3_bind_double(insert, 5, r.number[2]);
            sqlite3_bind_double(insert, 6, r.number[3]);
            text(7, r.text[2]);
            text(8, r.text[3]);
            text(9, r.text[4]);
            text(10, r.text[5]);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(insert);
    sqlite3_close_v2(db);
}

// --- one voucher: a new sale, and the replacement of a stored one ---

// The postings of a credit sale as its saver makes them: customer debited with the net, SALES
// credited with the taxable value, the tax, and stock out for its two lines.
void postSale(Books& books, const SalePtr& sale) {
    adjust_ledger_balance(books.find_ledger_by_name(sale->customer), numberOf(sale->total_amount),
                          true);
    adjust_ledger_balance(books.find_ledger_by_name(QStringLiteral("SALES")),
                          numberOf(sale->taxable_amount), false);
    books.post_gst_ledgers(sale->customer, sale->gst_amount, true, false);
    StockMoves stock(books.inventory_items);
    stock.move(QStringLiteral("Blue Pen"), -10.0);
    stock.move(QStringLiteral("Notebook A4"), -2.0);
    sale->payment_mode = QStringLiteral("Credit");
    books.sales.push_back(sale);
}

std::unique_ptr<Books> openCompany(int size, int64_t mode) {
    Company& c = company(size);
    bench::point_environment_at(c.dir->path());
    auto books = bench::open_books();
    books->write_mode = mode == 0 ? Books::WriteMode::Rows : Books::WriteMode::WholeTables;
    return books;
}

void BM_SaveOneSale(benchmark::State& state) {
    auto books = openCompany(static_cast<int>(state.range(0)), state.range(1));
    int n = 0;
    for (auto _ : state) {
        const SalePtr sale = makeSale(7);
        sale->invoice_no = QStringLiteral("NEW-%1-%2").arg(state.range(1)).arg(++n);
        books->store_voucher(VoucherKind::Sales, textOf(sale->invoice_no),
                             [&] { postSale(*books, sale); });
    }
    // Leave the company as it was for the next benchmark (after the timed loop, so not counted).
    books->write_mode = Books::WriteMode::Rows;
    for (int i = 1; i <= n; ++i) {
        books->delete_transaction(QStringLiteral("Sales"),
                                  QStringLiteral("NEW-%1-%2").arg(state.range(1)).arg(i));
    }
}

void BM_ReplaceOneSale(benchmark::State& state) {
    auto books = openCompany(static_cast<int>(state.range(0)), state.range(1));
    const QString number = QStringLiteral("INV-005");  // a stored invoice early in the books
    for (auto _ : state) {
        const SalePtr sale = makeSale(4);
        books->store_voucher(VoucherKind::Sales, number, [&] { postSale(*books, sale); });
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int size : kSizes) b->Arg(size);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Size, then 0 for the row writers and 1 for the whole-table savers.
void sizesAndModes(benchmark::internal::Benchmark* b) {
    for (int mode : {0, 1}) {
        for (int size : kSizes) b->Args({size, mode});
    }
    b->ArgNames({"sales", "whole_tables"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_OpenAndLoad)->Apply(sizes);
BENCHMARK(BM_OpenAndLoad_Floor)->Apply(sizes);
BENCHMARK(BM_SaveSales)->Apply(sizes);
BENCHMARK(BM_SaveSales_Floor)->Apply(sizes);
BENCHMARK(BM_SaveOneSale)->Apply(sizesAndModes);
BENCHMARK(BM_ReplaceOneSale)->Apply(sizesAndModes);

// The console report, plus each benchmark's time per iteration kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                seconds[run.benchmark_name()] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-16s %8s %12s %12s %7s\n", "operation", "sales", "books ms", "floor ms",
                "ratio");
    for (const char* op : {"OpenAndLoad", "SaveSales"}) {
        for (int size : kSizes) {
            const std::string suffix = "/" + std::to_string(size) + "/real_time";
            const auto ours = reporter.seconds.find(std::string("BM_") + op + suffix);
            const auto floor = reporter.seconds.find(std::string("BM_") + op + "_Floor" + suffix);
            if (ours == reporter.seconds.end() || floor == reporter.seconds.end()) continue;
            std::printf("%-16s %8d %12.2f %12.2f %7.2f\n", op, size, ours->second * 1e3,
                        floor->second * 1e3, ours->second / floor->second);
        }
    }
    std::printf("\n%-16s %-13s %10s %10s %10s %9s\n", "operation", "writes", "1k ms", "10k ms",
                "100k ms", "100k/1k");
    for (const char* op : {"SaveOneSale", "ReplaceOneSale"}) {
        for (int mode : {0, 1}) {
            double ms[3] = {0, 0, 0};
            bool all = true;
            for (int i = 0; i < 3; ++i) {
                const std::string name = std::string("BM_") + op +
                                         "/sales:" + std::to_string(kSizes[i]) +
                                         "/whole_tables:" + std::to_string(mode) + "/real_time";
                const auto it = reporter.seconds.find(name);
                if (it == reporter.seconds.end()) {
                    all = false;
                    break;
                }
                ms[i] = it->second * 1e3;
            }
            if (!all) continue;
            std::printf("%-16s %-13s %10.2f %10.2f %10.2f %9.2f\n", op,
                        mode == 0 ? "rows" : "whole tables", ms[0], ms[1], ms[2], ms[2] / ms[0]);
        }
    }
    benchmark::Shutdown();
    return 0;
}
