// How long the statements and the stock list take at 1,000 / 10,000 / 100,000 stored vouchers
// over a year from April to March: per twenty vouchers twelve sales (Credit, Cash and Bank in
// turn, three item lines each), three purchases, two receipts into CASH, a payment from CASH, a
// journal and a credit or debit note; a stock journal every hundredth voucher; 500 customers
// and 200 stock items. The Ledger Report over the year of the cash ledger, of one customer and
// of SALES (which every sale reaches), and of the customer over the last month (its opening
// worked from every earlier entry); the Item Ledger of one item and the Stock Summary; and,
// beside them, the entries of every stored voucher worked out once, which is what the books pay
// once to keep every ledger's postings (the first statement after a load). Each report run more
// than once reads the kept postings after its first run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "bench_company.h"
#include "reports/voucher_reports.h"
#include "store/books.h"
#include "store/database.h"
#include "store/ledger_postings.h"
#include "store/voucher_entries.h"

using namespace zubo;
namespace R = zubo::reports;

namespace {

const int kSizes[] = {1000, 10000, 100000};
const R::Period kYear{QDate(2025, 4, 1), QDate(2026, 3, 31)};
const QString kParty = QStringLiteral("Customer 7");
const QString kItem = QStringLiteral("Item 007");

struct Company {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Books> books;
};

QString dateOf(int i) {
    return QDate(2025, 4, 1).addDays(i % 365).toString(QStringLiteral("yyyy-MM-dd"));
}

QString itemName(int k) { return QStringLiteral("Item %1").arg(k % 200, 3, 10, QLatin1Char('0')); }

QString itemsText(int i, bool purchase) {
    const QString rupee = QString(QChar(0x20B9));
    QStringList lines;
    for (int k = 0; k < 3; ++k) {
        const QString rate = QStringLiteral("%1.00").arg(100 + (i + k) % 50);
        lines << itemName(i * 3 + k) + QStringLiteral(" x%1.00 @").arg(1 + (i + k) % 5) + rupee +
                     rate + (purchase ? QStringLiteral(" = ") + rupee + rate : QString()) +
                     QStringLiteral(" (GST 18.0%)");
    }
    return lines.join(QLatin1Char('\n'));
}

Books& company(int size) {
    static std::map<int, Company> companies;
    auto it = companies.find(size);
    if (it != companies.end()) {
        bench::point_environment_at(it->second.dir->path());
        return *it->second.books;
    }
    Company c;
    c.dir = std::make_unique<QTemporaryDir>();
    bench::point_environment_at(c.dir->path());
    c.books = bench::open_books(QVariantMap{{"gstin", "08AAAAA0000A1Z5"}});
    Books& b = *c.books;
    for (int i = 0; i < 500; ++i) {
        auto l = std::make_shared<LedgerRecord>();
        l->name = QStringLiteral("Customer %1").arg(i);
        l->group = QStringLiteral("Sundry Debtors");
        l->opening_type = QStringLiteral("DR");
        l->opening_amount = 1000.0;
        b.ledgers.push_back(l);
    }
    b.save_ledgers_to_file();
    for (int k = 0; k < 200; ++k) {
        auto item = std::make_shared<InventoryItemRecord>();
        item->name = itemName(k);
        item->opening_qty = QStringLiteral("%1.00").arg(100 + k);
        item->purchase_price = QStringLiteral("120");
        b.inventory_items.push_back(item);
    }
    b.save_inventory_to_file();

    Database& db = b.conn();
    TransactionGuard tx(db);
    auto prep = [&](const char* sql) { return db.prepare(QLatin1String(sql)); };
    Statement sale = prep(
        "INSERT INTO sales (invoice_no, customer, date, taxable_amount, gst_amount, "
        "total_amount, items, payment_mode) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    Statement purchase = prep(
        "INSERT INTO purchases (invoice_no, supplier, payment_mode, date, "
        "taxable_amount, gst_amount, net_amount, items) VALUES (?, 'Supplier', ?, ?, ?, ?, ?, ?)");
    Statement credit = prep(
        "INSERT INTO credit_notes (note_no, customer, mode, date, taxable_amount, "
        "gst_amount, net_amount, items) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    Statement debit = prep(
        "INSERT INTO debit_notes (note_no, supplier, mode, date, taxable_amount, "
        "gst_amount, net_amount, items) VALUES (?, 'Supplier', ?, ?, ?, ?, ?, ?)");
    Statement receipt = prep(
        "INSERT INTO receipts (voucher_no, received_from, deposit_to, date, amount, "
        "narration) VALUES (?, ?, 'CASH', ?, ?, 'on account')");
    Statement payment = prep(
        "INSERT INTO payments (voucher_no, pay_to, payment_from, date, amount, "
        "narration) VALUES (?, 'Supplier', 'CASH', ?, ?, '')");
    Statement journal = prep(
        "INSERT INTO journal_entries (voucher_no, debit_ledger, credit_ledger, date, "
        "amount, narration) VALUES (?, ?, 'SALES', ?, ?, '')");
    Statement stock = prep(
        "INSERT INTO stock_journals (voucher_no, date, narration, consumption_items, "
        "production_items) VALUES (?, ?, '', ?, ?)");
    const char* const modes[] = {"Credit", "Cash", "Bank"};
    auto run = [](Statement& st, const QVariantList& values) {
        st.bindAll(values);
        st.run();
        st.reset();
    };
    for (int i = 0; i < size; ++i) {
        const QString date = dateOf(i);
        const QString customer = QStringLiteral("Customer %1").arg(i % 500);
        const double taxable = 1000.0 + i % 977;
        const QString mode = QLatin1String(modes[i % 3]);
        const int kind = i % 20;
        const QString no = QStringLiteral("V-%1").arg(i);
        if (kind < 12) {
            run(sale, {no, customer, date, taxable, taxable * 0.18, taxable * 1.18,
                       itemsText(i, false), mode});
        } else if (kind < 15) {
            run(purchase, {no, i % 2 ? "Cash" : "Credit", date, taxable, taxable * 0.18,
                           taxable * 1.18, itemsText(i, true)});
        } else if (kind < 17) {
            run(receipt, {no, customer, date, 500.0 + i % 300});
        } else if (kind == 17) {
            run(payment, {no, date, 400.0});
        } else if (kind == 18) {
            run(journal, {no, customer, date, 250.0});
        } else if (i % 40 == 19) {
            run(credit, {no, customer, mode, date, 100.0, 18.0, 118.0, itemsText(i, false)});
        } else {
            run(debit, {no, mode, date, 100.0, 18.0, 118.0, itemsText(i, false)});
        }
        if (i % 100 == 0) {
            run(stock,
                {QStringLiteral("SJ-%1").arg(i), date,
                 QStringLiteral(R"([{"name": "%1", "qty": 2.0, "rate": 50.0}])").arg(itemName(i)),
                 QStringLiteral(R"([{"name": "%1", "qty": 1.0, "rate": 200.0}])")
                     .arg(itemName(i + 1))});
        }
    }
    tx.commit();
    // The reports read the lists, as the work area holds them after a load.
    b.loadAll();
    return *companies.emplace(size, std::move(c)).first->second.books;
}

void BM_LedgerReportCash(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        R::ReportTable t = R::build_report(
            b, {QStringLiteral("Ledger Report"), kYear, std::nullopt, QStringLiteral("CASH"), {}});
        rows = t.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(std::to_string(rows) + " rows");
}

void BM_LedgerReportParty(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        R::ReportTable t =
            R::build_report(b, {QStringLiteral("Ledger Report"), kYear, std::nullopt, kParty, {}});
        rows = t.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(std::to_string(rows) + " rows");
}

void BM_LedgerReportSales(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        R::ReportTable t = R::build_report(
            b, {QStringLiteral("Ledger Report"), kYear, std::nullopt, QStringLiteral("SALES"), {}});
        rows = t.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(std::to_string(rows) + " rows");
}

void BM_LedgerReportPartyLastMonth(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    const R::Period march{QDate(2026, 3, 1), QDate(2026, 3, 31)};
    std::size_t rows = 0;
    for (auto _ : state) {
        R::ReportTable t =
            R::build_report(b, {QStringLiteral("Ledger Report"), march, std::nullopt, kParty, {}});
        rows = t.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(std::to_string(rows) + " rows");
}

void BM_ItemLedger(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        R::ReportTable t =
            R::build_report(b, {QStringLiteral("Item Ledger"), kYear, std::nullopt, {}, kItem});
        rows = t.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(std::to_string(rows) + " rows");
}

void BM_StockSummary(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        R::ReportTable t =
            R::build_report(b, {QStringLiteral("Stock Summary"), kYear, std::nullopt, {}, {}});
        rows = t.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(std::to_string(rows) + " rows");
}

// The entries of every stored voucher worked out once: the floor of the first statement after a
// load, which keeps them.
void BM_EntriesOfEveryVoucher(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t n = 0;
        const auto all = [&](const auto& list) {
            for (const auto& r : list) n += voucher_entries(b, *r).ledgers.size();
        };
        all(b.receipts);
        all(b.payments);
        all(b.journal_entries);
        all(b.sales);
        all(b.purchases);
        all(b.credit_notes);
        all(b.debit_notes);
        all(b.stock_journals);
        benchmark::DoNotOptimize(n);
    }
}

// A period switch on the cash ledger's statement. The first after a load works out the entries
// of every stored voucher once (FirstBuild, the postings forgotten before each run); the switches
// after it read only the cash ledger's postings of the period, here the two halves of the year in
// turn; AfterASave switches once one more sale stands in the list (and, the next time, once it
// has gone again), which is what a save or a deletion costs the statements. The floor: the same
// postings summed, without a row.
R::ReportTable cashStatement(Books& b, const R::Period& period) {
    return R::build_report(
        b, {QStringLiteral("Ledger Report"), period, std::nullopt, QStringLiteral("CASH"), {}});
}
const R::Period kHalves[] = {{QDate(2025, 4, 1), QDate(2025, 9, 30)},
                             {QDate(2025, 10, 1), QDate(2026, 3, 31)}};

void BM_LedgerPeriodSwitchFirstBuild(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        b.ledger_posting_index().clear();
        rows = cashStatement(b, kHalves[0]).rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(std::to_string(rows) + " rows");
}

void BM_LedgerPeriodSwitch(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    cashStatement(b, kYear);
    std::size_t rows = 0, k = 0;
    for (auto _ : state) {
        rows = cashStatement(b, kHalves[k++ % 2]).rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(std::to_string(rows) + " rows");
}

void BM_LedgerPeriodSwitchAfterASave(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    cashStatement(b, kYear);
    auto extra = std::make_shared<SaleRecord>(*b.sales[1]);  // a Cash sale
    extra->id = QVariant();
    extra->invoice_no = QStringLiteral("V-EXTRA");
    std::size_t rows = 0, k = 0;
    for (auto _ : state) {
        if (k % 2 == 0)
            b.sales.push_back(extra);
        else
            b.sales.pop_back();
        rows = cashStatement(b, kHalves[k++ % 2]).rows.size();
        benchmark::DoNotOptimize(rows);
    }
    if (k % 2 == 1) b.sales.pop_back();
    state.SetLabel(std::to_string(rows) + " rows");
}

void BM_LedgerPeriodSwitch_Floor(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    const LedgerPtr cash = b.find_ledger_by_name(QStringLiteral("CASH"));
    b.ledger_postings(cash.get());
    const QString from = kHalves[1].from.toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = kHalves[1].to.toString(QStringLiteral("yyyy-MM-dd"));
    for (auto _ : state) {
        const LedgerPostings& p = b.ledger_postings(cash.get());
        Paise sum = 0;
        for (std::size_t i = p.firstFrom(from), end = p.firstAfter(to); i < end; ++i)
            sum += p.postings[i].amount;
        benchmark::DoNotOptimize(sum);
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : kSizes) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LedgerReportCash)->Apply(sizes);
BENCHMARK(BM_LedgerReportParty)->Apply(sizes);
BENCHMARK(BM_LedgerReportSales)->Apply(sizes);
BENCHMARK(BM_LedgerReportPartyLastMonth)->Apply(sizes);
BENCHMARK(BM_ItemLedger)->Apply(sizes);
BENCHMARK(BM_StockSummary)->Apply(sizes);
BENCHMARK(BM_EntriesOfEveryVoucher)->Apply(sizes);
BENCHMARK(BM_LedgerPeriodSwitchFirstBuild)->Apply(sizes);
BENCHMARK(BM_LedgerPeriodSwitch)->Apply(sizes);
BENCHMARK(BM_LedgerPeriodSwitchAfterASave)->Apply(sizes);
BENCHMARK(BM_LedgerPeriodSwitch_Floor)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
