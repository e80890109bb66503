// Two look-ups every save and every pick list make, at 1,000 / 10,000 / 100,000 records:
// - the next invoice number after one more sale is stored, and asked again with nothing stored
//   since, beside a read of every stored number (what it cost before the highest number was
//   kept) and its floor, valuing the one new number;
// - the stock label of every serial-tracked item (2,000 of them) after one registry write, and
//   the same labels with nothing changed, beside one statement per item (what it cost before the
//   counts were kept) and the floor, the one grouped count by itself;
// - the stored forms of a number, which every save of a numbered voucher asks.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "bench_company.h"
#include "sales/sales_saving.h"
#include "store/books.h"

using namespace zubo;

namespace {

constexpr int kTrackedItems = 2000;

struct Fixture {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Books> books;
    int added = 0;
};

std::unique_ptr<Books> openBooks(QTemporaryDir& dir) {
    bench::point_environment_at(dir.path());
    return bench::open_books(QVariantMap{{"firm_name", "Bench Traders"}});
}

// Books with `count` sales in memory (the number path reads the list only).
Fixture& salesFixture(int count) {
    static std::map<int, Fixture> fixtures;
    auto it = fixtures.find(count);
    if (it != fixtures.end()) return it->second;
    Fixture f;
    f.dir = std::make_unique<QTemporaryDir>();
    f.books = openBooks(*f.dir);
    for (int i = 1; i <= count; ++i) {
        auto s = std::make_shared<SaleRecord>();
        s->invoice_no = QStringLiteral("INV-%1").arg(i, 3, 10, QLatin1Char('0'));
        f.books->sales.push_back(s);
    }
    return fixtures.emplace(count, std::move(f)).first->second;
}

// Books whose registry holds `count` available serials over the tracked items.
Fixture& serialFixture(int count) {
    static std::map<int, Fixture> fixtures;
    auto it = fixtures.find(count);
    if (it != fixtures.end()) return it->second;
    Fixture f;
    f.dir = std::make_unique<QTemporaryDir>();
    f.books = openBooks(*f.dir);
    Books& b = *f.books;
    for (int i = 0; i < kTrackedItems; ++i) {
        auto item = std::make_shared<InventoryItemRecord>();
        item->name = QStringLiteral("Phone %1").arg(i);
        item->unit = QStringLiteral("Pcs");
        item->track_serials = QStringLiteral("1");
        b.inventory_items.push_back(item);
    }
    Statement insert = b.conn().prepare(QStringLiteral(
        "INSERT INTO inventory_serials (item_name, serial_no, status, purchase_invoice, "
        "sales_invoice, purchase_date, sales_date) VALUES (?, ?, 'available', 'B-1', '', "
        "'2026-04-01', '')"));
    for (int i = 0; i < count; ++i) {
        insert.bindText(1, QStringLiteral("Phone %1").arg(i % kTrackedItems))
            .bindText(2, QStringLiteral("S%1").arg(i));
        insert.run();
        insert.reset();
    }
    b.conn().commit();
    return fixtures.emplace(count, std::move(f)).first->second;
}

void BM_NextInvoiceNoAfterASave(benchmark::State& state) {
    Fixture& f = salesFixture(static_cast<int>(state.range(0)));
    Books& b = *f.books;
    generate_invoice_no(b);
    for (auto _ : state) {
        auto s = std::make_shared<SaleRecord>();
        s->invoice_no = generate_invoice_no(b);
        b.sales.push_back(s);
        benchmark::DoNotOptimize(s);
    }
    b.sales.resize(static_cast<std::size_t>(state.range(0)));
}

// Asked again with nothing written since (a page refilled, the number shown once more): the
// writers' change count and the list's end stand for the walk.
void BM_NextInvoiceNoUnchanged(benchmark::State& state) {
    Fixture& f = salesFixture(static_cast<int>(state.range(0)));
    Books& b = *f.books;
    generate_invoice_no(b);
    for (auto _ : state) benchmark::DoNotOptimize(generate_invoice_no(b));
}

// Before: every stored number read and parsed for each next number.
void BM_NextInvoiceNoReadingEveryNumber(benchmark::State& state) {
    Fixture& f = salesFixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QStringList numbers;
        for (const SalePtr& s : f.books->sales) numbers << textOf(s->invoice_no);
        benchmark::DoNotOptimize(next_invoice_number(numbers));
    }
}

// Floor: the one new number valued.
void BM_NextInvoiceNo_Floor(benchmark::State& state) {
    Fixture& f = salesFixture(static_cast<int>(state.range(0)));
    const QStringList last{textOf(f.books->sales.back()->invoice_no)};
    for (auto _ : state) benchmark::DoNotOptimize(next_invoice_number(last));
}

// The stored forms of a number, as the save asks them twice (the replace question and the
// replacement): the list walked for the number and any padded form of it.
// They are read from the stored table (books of years, bench_company.h).
void BM_StoredNumberForms(benchmark::State& state) {
    bench::use_company(static_cast<int>(state.range(0)));
    const std::unique_ptr<Books> books = bench::open_books();
    const QString number = QStringLiteral("INV-005");
    for (auto _ : state)
        benchmark::DoNotOptimize(books->stored_number_forms(VoucherKind::Sales, number));
}

QStringList labels(Books& b) {
    QStringList out;
    out.reserve(kTrackedItems);
    for (const InventoryItemPtr& item : b.inventory_items)
        out << b.inventory_item_display_label(item);
    return out;
}

// A pick list filled after a save that wrote to the registry (a sale marks a serial sold).
void BM_SerialLabelsAfterARegistryWrite(benchmark::State& state) {
    Fixture& f = serialFixture(static_cast<int>(state.range(0)));
    Books& b = *f.books;
    labels(b);  // the counts as the first list after sign-in left them
    for (auto _ : state) {
        state.PauseTiming();
        b.add_inventory_serials(QStringLiteral("Phone 7"),
                                QStringList{QStringLiteral("N%1").arg(f.added++)},
                                QStringLiteral("B-2"), QStringLiteral("2026-04-02"));
        b.conn().commit();
        state.ResumeTiming();
        benchmark::DoNotOptimize(labels(b));
    }
}

// A pick list filled again with the registry unchanged (the other lists of the same refresh).
void BM_SerialLabelsUnchanged(benchmark::State& state) {
    Fixture& f = serialFixture(static_cast<int>(state.range(0)));
    labels(*f.books);
    for (auto _ : state) benchmark::DoNotOptimize(labels(*f.books));
}

// Before: one count statement per tracked item, every time.
void BM_SerialCountsOneStatementPerItem(benchmark::State& state) {
    Fixture& f = serialFixture(static_cast<int>(state.range(0)));
    Books& b = *f.books;
    for (auto _ : state) {
        double total = 0;
        for (const InventoryItemPtr& item : b.inventory_items) {
            total += b.conn()
                         .scalar(QStringLiteral("SELECT COUNT(*) FROM inventory_serials WHERE "
                                                "item_name = ? AND status = 'available'"),
                                 {textOf(item->name)})
                         .toDouble();
        }
        benchmark::DoNotOptimize(total);
    }
}

// Floor: the one grouped count.
void BM_SerialCounts_Floor(benchmark::State& state) {
    Fixture& f = serialFixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Statement st = f.books->conn().prepare(
            QStringLiteral("SELECT item_name, COUNT(*) FROM inventory_serials WHERE status = "
                           "'available' GROUP BY item_name"));
        qint64 n = 0;
        while (st.step()) n += st.integer(1);
        benchmark::DoNotOptimize(n);
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_NextInvoiceNoAfterASave)->Apply(sizes);
BENCHMARK(BM_NextInvoiceNoUnchanged)->Apply(sizes);
BENCHMARK(BM_NextInvoiceNoReadingEveryNumber)->Apply(sizes);
BENCHMARK(BM_NextInvoiceNo_Floor)->Apply(sizes);
BENCHMARK(BM_StoredNumberForms)->Apply(sizes);
BENCHMARK(BM_SerialLabelsAfterARegistryWrite)->Apply(sizes);
BENCHMARK(BM_SerialLabelsUnchanged)->Apply(sizes);
BENCHMARK(BM_SerialCountsOneStatementPerItem)->Apply(sizes);
BENCHMARK(BM_SerialCounts_Floor)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
