// How long the reports take at 1,000 / 10,000 / 100,000 stored sales (with a purchase, receipt,
// payment and journal pair for every tenth sale, a credit and a debit note for every twentieth,
// a stock journal for every hundredth; a year from April to March; 500 customers with balances,
// half of them in another state, 100 suppliers with balances, 200 stock items the sales and
// purchases move, so that every report has rows). Each month list, one drilled month (a twelfth of
// the sales), the GST Report over the year, beside a raw read of the same rows through one prepared
// statement and a walk of the sales list in memory (the floors: the sales, purchase and note month
// lists and the GST Report read the lists, the others the tables); and on the page itself, a period
// preset on the GST Report, a drilled month's rows put into the table, and each report's key to its
// rows shown beside the same rows built in core alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <map>
#include <memory>

#include "bench_company.h"
#include "common/timing.h"
#include "reports/reports_widget.h"
#include "reports/voucher_reports.h"
#include "shell/dashboard_widget.h"
#include "store/books.h"
#include "store/database.h"
#include "store/ledger_postings.h"

using namespace zubo;
namespace R = zubo::reports;

namespace {

const int kSizes[] = {1000, 10000, 100000};

struct Company {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Books> books;
};

constexpr int kSuppliers = 100;
constexpr int kItems = 200;

QString supplierName(int i) { return QStringLiteral("Supplier %1").arg(i); }
QString itemName(int i) { return QStringLiteral("Item %1").arg(i, 4, 10, QLatin1Char('0')); }

QString dateOf(int i) {
    const QDate d = QDate(2025, 4, 1).addDays(i % 365);
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

Company& company(int size) {
    static std::map<int, Company> companies;
    auto it = companies.find(size);
    if (it != companies.end()) {
        bench::point_environment_at(it->second.dir->path());
        return it->second;
    }
    Company c;
    c.dir = std::make_unique<QTemporaryDir>();
    bench::point_environment_at(c.dir->path());
    c.books = bench::open_books(QVariantMap{{"gstin", "08AAAAA0000A1Z5"}});
    Books& b = *c.books;
    // Parties with balances and stock items with movements, so that the party balances, the
    // Stock Summary and the Item Ledger have rows to show, as they do on books of years.
    for (int i = 0; i < 500; ++i) {
        auto l = std::make_shared<LedgerRecord>();
        l->name = QStringLiteral("Customer %1").arg(i);
        l->group = QStringLiteral("Sundry Debtors");
        l->gst_number =
            i % 2 ? QStringLiteral("27ABCDE1234F1Z5") : QStringLiteral("08ABCDE1234F1Z5");
        l->opening_type = l->closing_type = QStringLiteral("DR");
        l->opening_amount = l->closing_amount = 1000.0 + i;
        b.ledgers.push_back(l);
    }
    for (int i = 0; i < kSuppliers; ++i) {
        auto l = std::make_shared<LedgerRecord>();
        l->name = supplierName(i);
        l->group = QStringLiteral("Sundry Creditors");
        l->opening_type = l->closing_type = QStringLiteral("CR");
        l->opening_amount = l->closing_amount = 500.0 + i;
        b.ledgers.push_back(l);
    }
    b.save_ledgers_to_file();
    for (int i = 0; i < kItems + 2; ++i) {
        auto item = std::make_shared<InventoryItemRecord>();
        item->name = i < kItems ? itemName(i) : QString::fromLatin1(i == kItems ? "Bolt" : "Frame");
        item->unit = QStringLiteral("Nos");
        item->gst = QStringLiteral("18");
        item->hsn_code = QStringLiteral("4820");
        item->purchase_price = QStringLiteral("300.00");
        item->opening_qty = QStringLiteral("1000.00");
        b.inventory_items.push_back(item);
    }
    b.save_inventory_to_file();
    Database& db = b.conn();
    TransactionGuard tx(db);
    Statement sale = db.prepare(QStringLiteral(
        "INSERT INTO sales (invoice_no, customer, date, taxable_amount, gst_amount, total_amount, "
        "items, payment_mode) VALUES (?, ?, ?, ?, ?, ?, ?, 'Credit')"));
    auto note = [&](const char* sql) { return db.prepare(QLatin1String(sql)); };
    Statement purchase = note(
        "INSERT INTO purchases (invoice_no, supplier, date, taxable_amount, "
        "gst_amount, net_amount, items) VALUES (?, ?, ?, ?, ?, ?, ?)");
    Statement credit = note(
        "INSERT INTO credit_notes (note_no, customer, date, taxable_amount, "
        "gst_amount, net_amount) VALUES (?, ?, ?, ?, ?, ?)");
    Statement debit = note(
        "INSERT INTO debit_notes (note_no, supplier, date, taxable_amount, "
        "gst_amount, net_amount) VALUES (?, ?, ?, ?, ?, ?)");
    Statement receipt = note(
        "INSERT INTO receipts (voucher_no, received_from, deposit_to, date, "
        "amount, narration) VALUES (?, ?, 'CASH', ?, ?, '')");
    Statement payment = note(
        "INSERT INTO payments (voucher_no, pay_to, payment_from, date, "
        "amount, narration) VALUES (?, ?, 'CASH', ?, ?, '')");
    Statement journal = note(
        "INSERT INTO journal_entries (voucher_no, debit_ledger, credit_ledger, "
        "date, amount, narration) VALUES (?, 'Rent', 'CASH', ?, ?, '')");
    Statement stock = note(
        "INSERT INTO stock_journals (voucher_no, date, narration, "
        "consumption_items, production_items) VALUES (?, ?, '', ?, ?)");
    auto taxRow = [&](Statement& st, const QString& no, int i, QVariantList more = {}) {
        const double taxable = 1000.0 + i % 977;
        st.bindAll(QVariantList{no, QStringLiteral("Customer %1").arg(i % 500), dateOf(i), taxable,
                                taxable * 0.18, taxable * 1.18} +
                   more);
        st.run();
        st.reset();
    };
    for (int i = 0; i < size; ++i) {
        taxRow(sale, QStringLiteral("INV-%1").arg(i + 1, 3, 10, QLatin1Char('0')), i,
               {itemName(i % kItems) + QStringLiteral(" x2.00 @₹500.00 (GST 18.0%)")});
        if (i % 10 == 0) {
            const double taxable = 1000.0 + i % 977;
            purchase.bindAll(
                {QStringLiteral("B-%1").arg(i), supplierName(i % kSuppliers), dateOf(i), taxable,
                 taxable * 0.18, taxable * 1.18,
                 itemName(i % kItems) + QStringLiteral(" x3.00 @₹300.00 = ₹900.00 (GST 18.0%)")});
            purchase.run();
            purchase.reset();
            for (Statement* st : {&receipt, &payment}) {
                st->bindAll({QStringLiteral("V-%1").arg(i),
                             QStringLiteral("Customer %1").arg(i % 500), dateOf(i),
                             500.0 + i % 300});
                st->run();
                st->reset();
            }
            journal.bindAll({QStringLiteral("JV-%1").arg(i), dateOf(i), 250.0});
            journal.run();
            journal.reset();
        }
        if (i % 20 == 0) {
            taxRow(credit, QStringLiteral("CN-%1").arg(i), i);
            taxRow(debit, QStringLiteral("DN-%1").arg(i), i);
        }
        if (i % 100 == 0) {
            stock.bindAll({QStringLiteral("SJ-%1").arg(i), dateOf(i),
                           QStringLiteral(R"([{"name": "Bolt", "qty": 2.0, "rate": 50.0}])"),
                           QStringLiteral(R"([{"name": "Frame", "qty": 1.0, "rate": 200.0}])")});
            stock.run();
            stock.reset();
        }
    }
    tx.commit();
    // The lists in memory, as sign-in reads them: the tax month lists and the GST Report sum them.
    b.loadAll();
    return companies.emplace(size, std::move(c)).first->second;
}

const R::Period kYear{QDate(2025, 4, 1), QDate(2026, 3, 31)};

const char* const kMonthLists[] = {
    "Sales Report", "Purchase Report", "Debit Note Report", "Credit Note Report",
    "Receipts",     "Payments",        "Journal Report",    "Stock Journal Report"};

void BM_MonthList(benchmark::State& state) {
    Books& b = *company(static_cast<int>(state.range(0))).books;
    const QString report = QLatin1String(kMonthLists[state.range(1)]);
    state.SetLabel(report.toStdString());
    for (auto _ : state) {
        R::ReportTable t = R::build_report(b, {report, kYear, std::nullopt});
        benchmark::DoNotOptimize(t.rows.size());
    }
}

// The floor of a month list: the same rows read and summed, nothing else.
void BM_RawSalesRead(benchmark::State& state) {
    Books& b = *company(static_cast<int>(state.range(0))).books;
    for (auto _ : state) {
        Statement st = b.conn().prepare(QStringLiteral(
            "SELECT date, customer, taxable_amount, gst_amount, total_amount FROM sales"));
        double sum = 0.0;
        int n = 0;
        while (st.step()) {
            sum += st.real(4);
            n += st.text(0).size() + st.text(1).size();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(n);
    }
}

// The floor of the sales month list, which reads the list in memory: the same records walked
// and their amounts summed.
void BM_SalesListWalk(benchmark::State& state) {
    Books& b = *company(static_cast<int>(state.range(0))).books;
    for (auto _ : state) {
        double sum = 0.0;
        int n = 0;
        for (const SalePtr& s : b.sales) {
            sum += s->total_amount.toDouble() + s->taxable_amount.toDouble();
            n += textOf(s->date).size() + textOf(s->customer).size();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(n);
    }
}

void BM_DrilledMonth(benchmark::State& state) {
    Books& b = *company(static_cast<int>(state.range(0))).books;
    for (auto _ : state) {
        R::ReportTable t =
            R::build_report(b, {QStringLiteral("Sales Report"), kYear, QStringLiteral("2025-05")});
        benchmark::DoNotOptimize(t.rows.size());
    }
}

void BM_RawMonthRead(benchmark::State& state) {
    Books& b = *company(static_cast<int>(state.range(0))).books;
    for (auto _ : state) {
        Statement st = b.conn().prepare(
            QStringLiteral("SELECT invoice_no, customer, date, taxable_amount, gst_amount, "
                           "total_amount FROM sales "
                           "WHERE date BETWEEN ? AND ? ORDER BY date ASC, id ASC"));
        st.bindText(1, QStringLiteral("2025-05-01")).bindText(2, QStringLiteral("2025-05-31"));
        double sum = 0.0;
        while (st.step())
            sum += st.real(5) + st.text(0).size() + st.text(1).size() + st.text(2).size();
        benchmark::DoNotOptimize(sum);
    }
}

void BM_GstReportYear(benchmark::State& state) {
    Books& b = *company(static_cast<int>(state.range(0))).books;
    for (auto _ : state) {
        R::ReportTable t = R::build_report(b, {QStringLiteral("GST Report"), kYear, std::nullopt});
        benchmark::DoNotOptimize(t.rows.size());
    }
}

// The page: the books are opened by a work area of their own (as at start), page 7 shown.
struct Page {
    std::unique_ptr<DashboardWidget> area;
    ::reports::ReportsWidget* page = nullptr;

    // The page's widgets, by the names it gives them.
    QTreeView* table() const {
        return page->findChild<QTreeView*>(QStringLiteral("reports_table"));
    }
    QComboBox* selector(const char* name) const {
        return page->findChild<QComboBox*>(QLatin1String(name));
    }
};

// Kept across runs of a size; emptied before the application goes, as widgets must be.
std::map<int, Page> shown_pages;

Page& shownPage(int size) {
    company(size);
    auto it = shown_pages.find(size);
    if (it != shown_pages.end()) return it->second;
    Page p;
    p.area = std::make_unique<DashboardWidget>(
        QVariantMap{{"email", "bench@firm.in"}, {"gstin", "08AAAAA0000A1Z5"}}, [] {});
    p.page = qobject_cast<::reports::ReportsWidget*>(p.area->reports_page.data());
    p.area->resize(1300, 900);
    p.area->show();
    p.area->content_stack->setCurrentIndex(7);
    QApplication::processEvents();
    // The window builds the ledger postings in steps after its first paint; here at once, so
    // that no report's first key pays for it.
    Books& books = p.area->books();
    while (!books.ledger_posting_index().build_step(books, 100000)) {
    }
    // The Item Ledger of an item every two hundredth sale and purchase moves.
    p.page->set_report_type(QStringLiteral("Item Ledger"));
    QApplication::processEvents();
    if (QComboBox* items = p.selector("item_selector")) {
        const int at = items->findText(itemName(0), Qt::MatchStartsWith);
        if (at >= 0) items->setCurrentIndex(at);
    }
    QApplication::processEvents();
    return shown_pages.emplace(size, std::move(p)).first->second;
}

void BM_PagePresetOnGstReport(benchmark::State& state) {
    Page& p = shownPage(static_cast<int>(state.range(0)));
    p.page->set_report_type(QStringLiteral("GST Report"));
    // Today is in January 2026, so This Financial Year is the bench year.
    for (auto _ : state) p.page->_apply_date_preset(QStringLiteral("this_fy"));
    state.SetLabel(std::to_string(p.table()->model()->rowCount()) + " rows");
}

void BM_PageDrilledMonthRows(benchmark::State& state) {
    Page& p = shownPage(static_cast<int>(state.range(0)));
    p.page->set_report_type(QStringLiteral("Sales Report"));
    p.page->_drill_report_type = QStringLiteral("Sales Report");
    p.page->_drill_month = QStringLiteral("2025-05");
    for (auto _ : state) p.page->refresh_report();
    state.SetLabel(std::to_string(p.table()->model()->rowCount()) + " rows");
    p.page->_drill_month.reset();
}

const char* const kCatalogue[] = {
    "Sales Report",  "Purchase Report", "Debit Note Report",    "Credit Note Report", "Receipts",
    "Payments",      "Journal Report",  "Stock Journal Report", "Receivables",        "Payables",
    "Stock Summary", "Ledger Report",   "Item Ledger",          "GST Report"};

// A report's key on the page: from another report to this one's rows shown (the rebuild, the
// chrome and the cards, then one turn of the event loop that paints the rows in view).
void BM_PageReportKey(benchmark::State& state) {
    Page& p = shownPage(static_cast<int>(state.range(0)));
    const QString report = QLatin1String(kCatalogue[state.range(1)]);
    const QString other = report == QLatin1String("GST Report") ? QStringLiteral("Sales Report")
                                                                : QStringLiteral("GST Report");
    for (auto _ : state) {
        state.PauseTiming();
        p.page->set_report_type(other);
        QApplication::processEvents();
        state.ResumeTiming();
        p.page->set_report_type(report);
        QApplication::processEvents();
    }
    state.SetLabel(report.toStdString() + ", " + std::to_string(p.table()->model()->rowCount()) +
                   " rows");
}

// Its floor: the same report's rows built in core over the page's period and selectors.
void BM_ReportRowsOnly(benchmark::State& state) {
    Page& p = shownPage(static_cast<int>(state.range(0)));
    const QString report = QLatin1String(kCatalogue[state.range(1)]);
    R::ReportRequest request{report, p.page->period(), std::nullopt,
                             p.selector("ledger_selector")->currentText(),
                             p.selector("item_selector")->currentText()};
    std::size_t rows = 0;
    for (auto _ : state) rows = R::build_report(p.area->books(), request).rows.size();
    state.SetLabel(report.toStdString() + ", " + std::to_string(rows) + " rows");
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : kSizes) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

void monthLists(benchmark::internal::Benchmark* b) {
    for (int n : kSizes)
        for (int r = 0; r < 8; ++r) b->Args({n, r});
    b->Unit(benchmark::kMillisecond);
}

void catalogue(benchmark::internal::Benchmark* b) {
    for (int n : kSizes)
        for (int r = 0; r < 14; ++r) b->Args({n, r});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_MonthList)->Apply(monthLists);
BENCHMARK(BM_RawSalesRead)->Apply(sizes);
BENCHMARK(BM_SalesListWalk)->Apply(sizes);
BENCHMARK(BM_DrilledMonth)->Apply(sizes);
BENCHMARK(BM_RawMonthRead)->Apply(sizes);
BENCHMARK(BM_GstReportYear)->Apply(sizes);
BENCHMARK(BM_PagePresetOnGstReport)->Apply(sizes);
BENCHMARK(BM_PageDrilledMonthRows)->Apply(sizes);
BENCHMARK(BM_PageReportKey)->Apply(catalogue);
BENCHMARK(BM_ReportRowsOnly)->Apply(catalogue);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    VirtualTiming timing;
    timing.setToday(QDate(2026, 1, 15));
    Timing::set(&timing);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    shown_pages.clear();
    return 0;
}
