// How long the statements and the stock list take at 1,000 / 10,000 / 100,000 stored vouchers
// over a year from April to March: per twenty vouchers twelve sales (Credit, Cash and Bank in
// turn, three item lines each), three purchases, two receipts into CASH, a payment from CASH, a
// journal and a credit or debit note; a stock journal every hundredth voucher; 500 customers
// and 200 stock items. The cash ledger's and one customer's Ledger Report over the year, the
// Item Ledger of one item and the Stock Summary, each beside a raw read of the same rows through
// the same prepared statements (the floor: the columns read, nothing built).
#include "reports/voucher_reports.h"
#include "store/books.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace zubo;
namespace R = zubo::reports;

namespace {

const int kSizes[] = {1000, 10000, 100000};
const R::Period kYear{QDate(2025, 4, 1), QDate(2026, 3, 31)};
const QString kFrom = QStringLiteral("2025-04-01");
const QString kTo = QStringLiteral("2026-03-31");
const QString kParty = QStringLiteral("Customer 7");
const QString kItem = QStringLiteral("Item 007");

struct Company {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Books> books;
};

QString dateOf(int i) { return QDate(2025, 4, 1).addDays(i % 365).toString(QStringLiteral("yyyy-MM-dd")); }

QString itemName(int k) { return QStringLiteral("Item %1").arg(k % 200, 3, 10, QLatin1Char('0')); }

QString itemsText(int i, bool purchase) {
    const QString rupee = QString(QChar(0x20B9));
    QStringList lines;
    for (int k = 0; k < 3; ++k) {
        const QString rate = QStringLiteral("%1.00").arg(100 + (i + k) % 50);
        lines << itemName(i * 3 + k) + QStringLiteral(" x%1.00 @").arg(1 + (i + k) % 5) + rupee + rate +
                     (purchase ? QStringLiteral(" = ") + rupee + rate : QString()) +
                     QStringLiteral(" (GST 18.0%)");
    }
    return lines.join(QLatin1Char('\n'));
}

Books& company(int size) {
    static std::map<int, Company> companies;
    auto it = companies.find(size);
    if (it != companies.end()) {
        qputenv("LOCALAPPDATA", it->second.dir->path().toUtf8());
        return *it->second.books;
    }
    Company c;
    c.dir = std::make_unique<QTemporaryDir>();
    qputenv("LOCALAPPDATA", c.dir->path().toUtf8());
    qputenv("COMPUTERNAME", "BENCH-PC");
    qputenv("USERNAME", "bench");
    c.books = std::make_unique<Books>(QVariantMap{{"gstin", "08AAAAA0000A1Z5"}});
    Books& b = *c.books;
    b.init_database();
    b.loadAll();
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
    Statement sale = prep("INSERT INTO sales (invoice_no, customer, date, taxable_amount, gst_amount, "
                          "total_amount, items, payment_mode) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    Statement purchase = prep("INSERT INTO purchases (invoice_no, supplier, payment_mode, date, "
                              "taxable_amount, gst_amount, net_amount, items) VALUES (?, 'Supplier', ?, ?, ?, ?, ?, ?)");
    Statement credit = prep("INSERT INTO credit_notes (note_no, customer, mode, date, taxable_amount, "
                            "gst_amount, net_amount, items) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    Statement debit = prep("INSERT INTO debit_notes (note_no, supplier, mode, date, taxable_amount, "
                           "gst_amount, net_amount, items) VALUES (?, 'Supplier', ?, ?, ?, ?, ?, ?)");
    Statement receipt = prep("INSERT INTO receipts (voucher_no, received_from, deposit_to, date, amount, "
                             "narration) VALUES (?, ?, 'CASH', ?, ?, 'on account')");
    Statement payment = prep("INSERT INTO payments (voucher_no, pay_to, payment_from, date, amount, "
                             "narration) VALUES (?, 'Supplier', 'CASH', ?, ?, '')");
    Statement journal = prep("INSERT INTO journal_entries (voucher_no, debit_ledger, credit_ledger, date, "
                             "amount, narration) VALUES (?, ?, 'SALES', ?, ?, '')");
    Statement stock = prep("INSERT INTO stock_journals (voucher_no, date, narration, consumption_items, "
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
            run(sale, {no, customer, date, taxable, taxable * 0.18, taxable * 1.18, itemsText(i, false), mode});
        } else if (kind < 15) {
            run(purchase, {no, i % 2 ? "Cash" : "Credit", date, taxable, taxable * 0.18, taxable * 1.18,
                           itemsText(i, true)});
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
            run(stock, {QStringLiteral("SJ-%1").arg(i), date,
                        QStringLiteral(R"([{"name": "%1", "qty": 2.0, "rate": 50.0}])").arg(itemName(i)),
                        QStringLiteral(R"([{"name": "%1", "qty": 1.0, "rate": 200.0}])").arg(itemName(i + 1))});
        }
    }
    tx.commit();
    return *companies.emplace(size, std::move(c)).first->second.books;
}

// Steps a statement to its end, reading every column as the report would.
long readAll(Statement& st) {
    long n = 0;
    while (st.step()) {
        for (int c = 0; c < st.columnCount(); ++c) n += st.text(c).size();
    }
    return n;
}

long rawRead(Books& b, const std::vector<std::pair<QString, QStringList>>& queries) {
    long n = 0;
    for (const auto& [sql, values] : queries) {
        Statement st = b.conn().prepare(sql);
        for (int i = 0; i < values.size(); ++i) st.bindText(i + 1, values[i]);
        n += readAll(st);
    }
    return n;
}

// The reads of a Ledger Report: the three two-ledger tables, then the group's four.
std::vector<std::pair<QString, QStringList>> ledgerQueries(const QString& ledger, bool cash) {
    std::vector<std::pair<QString, QStringList>> q;
    const QStringList pair{kFrom, kTo, ledger, ledger};
    q.push_back({QStringLiteral("SELECT id, date, voucher_no, deposit_to, received_from, narration, amount FROM "
                                "receipts WHERE date BETWEEN ? AND ? AND (received_from = ? OR deposit_to = ?)"), pair});
    q.push_back({QStringLiteral("SELECT id, date, voucher_no, pay_to, payment_from, narration, amount FROM "
                                "payments WHERE date BETWEEN ? AND ? AND (pay_to = ? OR payment_from = ?)"), pair});
    q.push_back({QStringLiteral("SELECT id, date, voucher_no, debit_ledger, credit_ledger, narration, amount FROM "
                                "journal_entries WHERE date BETWEEN ? AND ? AND (debit_ledger = ? OR credit_ledger = ?)"),
                 pair});
    const struct {
        const char* table;
        const char* number;
        const char* party;
        const char* amount;
        const char* mode;
    } sources[] = {{"sales", "invoice_no", "customer", "total_amount", "payment_mode"},
                   {"credit_notes", "note_no", "customer", "net_amount", "mode"},
                   {"purchases", "invoice_no", "supplier", "net_amount", "payment_mode"},
                   {"debit_notes", "note_no", "supplier", "net_amount", "mode"}};
    for (const auto& s : sources) {
        QString sql = QStringLiteral("SELECT id, date, %1, %2, %3 FROM %4 WHERE date BETWEEN ? AND ? AND %5 = ?")
                          .arg(QLatin1String(s.number), QLatin1String(s.party), QLatin1String(s.amount),
                               QLatin1String(s.table), QLatin1String(s.mode));
        QStringList values{kFrom, kTo, cash ? QStringLiteral("Cash") : QStringLiteral("Credit")};
        if (!cash) {
            sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(s.party));
            values << ledger;
        }
        q.push_back({sql, values});
    }
    return q;
}

void BM_LedgerReportCash(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        R::ReportTable t = R::build_report(b, {QStringLiteral("Ledger Report"), kYear, std::nullopt,
                                               QStringLiteral("CASH"), {}});
        rows = t.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(std::to_string(rows) + " rows");
}

void BM_RawLedgerCash(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    const auto queries = ledgerQueries(QStringLiteral("CASH"), true);
    for (auto _ : state) benchmark::DoNotOptimize(rawRead(b, queries));
}

void BM_LedgerReportParty(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        R::ReportTable t = R::build_report(b, {QStringLiteral("Ledger Report"), kYear, std::nullopt, kParty, {}});
        rows = t.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(std::to_string(rows) + " rows");
}

void BM_RawLedgerParty(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    const auto queries = ledgerQueries(kParty, false);
    for (auto _ : state) benchmark::DoNotOptimize(rawRead(b, queries));
}

void BM_ItemLedger(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        R::ReportTable t = R::build_report(b, {QStringLiteral("Item Ledger"), kYear, std::nullopt, {}, kItem});
        rows = t.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(std::to_string(rows) + " rows");
}

void BM_RawItemLedger(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    std::vector<std::pair<QString, QStringList>> q;
    for (const char* sql : {"SELECT id, date, invoice_no, supplier, items FROM purchases",
                            "SELECT id, date, note_no, supplier, items FROM debit_notes",
                            "SELECT id, date, invoice_no, customer, items FROM sales",
                            "SELECT id, date, note_no, customer, items FROM credit_notes"})
        q.push_back({QLatin1String(sql) + QStringLiteral(" WHERE date BETWEEN ? AND ? AND instr(items, ?) > 0"),
                     {kFrom, kTo, kItem}});
    q.push_back({QStringLiteral("SELECT id, date, voucher_no, narration, consumption_items, production_items "
                                "FROM stock_journals WHERE date BETWEEN ? AND ?"),
                 {kFrom, kTo}});
    for (auto _ : state) benchmark::DoNotOptimize(rawRead(b, q));
}

void BM_StockSummary(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        R::ReportTable t = R::build_report(b, {QStringLiteral("Stock Summary"), kYear, std::nullopt, {}, {}});
        rows = t.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(std::to_string(rows) + " rows");
}

void BM_RawStockSummary(benchmark::State& state) {
    Books& b = company(static_cast<int>(state.range(0)));
    std::vector<std::pair<QString, QStringList>> q;
    for (const char* table : {"purchases", "sales", "debit_notes", "credit_notes"})
        q.push_back({QStringLiteral("SELECT date, items FROM ") + QLatin1String(table) +
                         QStringLiteral(" WHERE date >= ?"),
                     {kFrom}});
    for (auto _ : state) benchmark::DoNotOptimize(rawRead(b, q));
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : kSizes) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LedgerReportCash)->Apply(sizes);
BENCHMARK(BM_RawLedgerCash)->Apply(sizes);
BENCHMARK(BM_LedgerReportParty)->Apply(sizes);
BENCHMARK(BM_RawLedgerParty)->Apply(sizes);
BENCHMARK(BM_ItemLedger)->Apply(sizes);
BENCHMARK(BM_RawItemLedger)->Apply(sizes);
BENCHMARK(BM_StockSummary)->Apply(sizes);
BENCHMARK(BM_RawStockSummary)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
