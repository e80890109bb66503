// What every save waits for on the home page: its figures (the summary over every stored voucher
// and the date of the last entry, read from the tables) for a company of 1,000 / 10,000 /
// 100,000 sales with half as many purchases and a quarter as many receipts and payments, beside
// its floor: the same lists walked once for their amounts and the latest date read by one
// statement, nothing else.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "bench_company.h"
#include "reports/home_figures.h"
#include "store/books.h"
#include "store/database.h"

using namespace zubo;

namespace {

// The folder is declared first, so it is destroyed after the books that are open on it.
struct Company {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Books> books;
};

// Months run 1 to 12 and days 1 to 28: i = 13 gives "2026-02-14".
QString dateOf(int i) {
    return QStringLiteral("2026-%1-%2")
        .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
        .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
}

// Each sales count is built once and kept in a static map for the process. The returned reference
// stays valid, since std::map does not move its elements when another is added. The environment is
// left pointing at the company built last.
Books& company(int sales) {
    static std::map<int, Company> companies;
    auto it = companies.find(sales);
    if (it != companies.end()) return *it->second.books;
    Company c;
    c.dir = std::make_unique<QTemporaryDir>();
    bench::point_environment_at(c.dir->path());
    c.books = bench::open_books();
    Books& b = *c.books;
    for (int i = 0; i < 200; ++i) {
        auto l = std::make_shared<LedgerRecord>();
        l->name = QStringLiteral("Party %1").arg(i);
        // i % 4 gives Indirect Expenses for 0, Sundry Debtors for 1, and Indirect Income for 2 and
        // 3. Closing amounts are 0, 100, 200 and so on up to 19,900.
        l->group = i % 4 == 0 ? QStringLiteral("Indirect Expenses")
                              : (i % 4 == 1 ? QStringLiteral("Sundry Debtors")
                                            : QStringLiteral("Indirect Income"));
        l->closing_amount = 100.0 * i;
        b.ledgers.push_back(l);
    }
    b.save_ledgers_to_file();
    for (int i = 0; i < sales; ++i) {
        auto s = std::make_shared<SaleRecord>();
        s->invoice_no = QStringLiteral("INV-%1").arg(i);
        s->total_amount = 1000.0 + i % 977;
        s->date = dateOf(i);
        b.sales.push_back(s);
        // There is a purchase for every second sale and a receipt and payment for every fourth.
        // 1,000 sales give 500 purchases, 250 receipts and 250 payments.
        if (i % 2 == 0) {
            auto p = std::make_shared<PurchaseRecord>();
            p->invoice_no = QStringLiteral("P-%1").arg(i);
            p->net_amount = 800.0 + i % 311;
            p->date = dateOf(i);
            b.purchases.push_back(p);
        }
        if (i % 4 == 0) {
            auto r = std::make_shared<ReceiptRecord>();
            r->voucher_no = QStringLiteral("R-%1").arg(i);
            r->received_from = QStringLiteral("party %1").arg(i % 200);
            r->amount = 500.0;
            r->date = dateOf(i);
            b.receipts.push_back(r);
            auto p = std::make_shared<PaymentRecord>();
            p->voucher_no = QStringLiteral("PAY-%1").arg(i);
            p->pay_to = QStringLiteral("Party %1").arg(i % 200);
            p->amount = 300.0;
            p->date = dateOf(i);
            b.payments.push_back(p);
        }
    }
    b.save_sales_to_file();
    b.save_purchases_to_file();
    b.save_receipts_to_file();
    b.save_payments_to_file();
    // Moving `c` moves only the owning pointers, so the Books that `b` refers to keeps its address
    // inside the map.
    return *companies.emplace(sales, std::move(c)).first->second.books;
}

void BM_HomeFigures(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    // A fixed day keeps every run's figures the same, whatever the date the benchmark runs on.
    const QDate today(2026, 12, 16);
    for (auto _ : state) {
        const reports::HomeSummary s = reports::home_financial_summary(
            {b.sales, b.purchases, b.receipts, b.payments, b.ledgers}, today);
        const QString last = reports::get_date_of_last_entry(b.conn(), today);
        benchmark::DoNotOptimize(s.net_profit);
        benchmark::DoNotOptimize(last);
    }
}
BENCHMARK(BM_HomeFigures)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_HomeFigures_Floor(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        double sum = 0.0;
        // Sales, receipts and ledger closings are added, and purchases and payments taken off. The
        // latest date is read from the sales table alone.
        for (const SalePtr& s : b.sales) sum += numberOf(s->total_amount);
        for (const PurchasePtr& p : b.purchases) sum -= numberOf(p->net_amount);
        for (const ReceiptPtr& r : b.receipts) sum += numberOf(r->amount);
        for (const PaymentPtr& p : b.payments) sum -= numberOf(p->amount);
        for (const LedgerPtr& l : b.ledgers) sum += numberOf(l->closing_amount);
        const QVariant last = b.conn().scalar(QStringLiteral("SELECT MAX(date) FROM sales"));
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(last);
    }
}
BENCHMARK(BM_HomeFigures_Floor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The Qt application object is created before any benchmark builds or opens books.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
