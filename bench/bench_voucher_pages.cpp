// What the operator waits for when saving a journal or a receipt in a firm with years of books:
// the save through its page's flow with the global refresh that follows it (which rebuilds the
// journal's saved list by regrouping every stored row, and the receipt list), at 1,000 / 10,000 /
// 100,000 stored rows, beside a plain read of the same rows through the SQLCipher C API.
#include "reports/announcements.h"
#include "shell/dashboard_widget.h"
#include "store/books.h"
#include "ui/prompts.h"
#include "ui/scaling.h"
#include "vouchers/cash_vouchers.h"
#include "vouchers/journals.h"
#include "vouchers/voucher_saving.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

using namespace zubo;

namespace {

const int kSizes[] = {1000, 10000, 100000};

struct Company {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DashboardWidget> area;
};

void pointEnvironmentAt(const QString& root) {
    qputenv("LOCALAPPDATA", root.toUtf8());
    qputenv("COMPUTERNAME", "BENCH-PC");
    qputenv("USERNAME", "bench");
}

// A work area over books of `size` journal rows (two per voucher) and `size` receipts.
Company& company(int size) {
    static std::map<int, Company> companies;
    auto it = companies.find(size);
    if (it != companies.end()) return it->second;
    Company c;
    c.dir = std::make_unique<QTemporaryDir>();
    pointEnvironmentAt(c.dir->path());
    {
        Books books({});
        books.init_database();
        books.loadAll();
        for (int i = 0; i < 50; ++i) {
            auto l = std::make_shared<LedgerRecord>();
            l->name = QStringLiteral("Party %1").arg(i);
            l->group = QStringLiteral("Sundry Debtors");
            l->closing_type = QStringLiteral("DR");
            l->closing_amount = 100000.0;
            books.ledgers.push_back(l);
        }
        books.save_ledgers_to_file();
        Database& db = books.conn();
        TransactionGuard guard(db);
        Statement journal = db.prepare(QStringLiteral(
            "INSERT INTO journal_entries (voucher_no, debit_ledger, credit_ledger, amount, date, narration) "
            "VALUES (?, ?, 'CASH', ?, '2025-06-01', 'month end')"));
        Statement receipt = db.prepare(QStringLiteral(
            "INSERT INTO receipts (voucher_no, received_from, amount, deposit_to, date, narration) "
            "VALUES (?, ?, ?, 'CASH', '2025-06-01', '')"));
        for (int i = 0; i < size; ++i) {
            journal.bindText(1, QStringLiteral("JV-%1").arg(i / 2 + 1, 3, 10, QLatin1Char('0')))
                .bindText(2, QStringLiteral("Party %1").arg(i % 50))
                .bindDouble(3, 100.0 + i % 97);
            journal.run();
            journal.reset();
            receipt.bindText(1, QStringLiteral("RCPT-%1").arg(i + 1, 3, 10, QLatin1Char('0')))
                .bindText(2, QStringLiteral("Party %1").arg(i % 50))
                .bindDouble(3, 500.0 + i % 89);
            receipt.run();
            receipt.reset();
        }
        guard.commit();
    }
    c.area = std::make_unique<DashboardWidget>(QVariantMap{}, [] {});
    return companies.emplace(size, std::move(c)).first->second;
}

// A save's boxes never open over a benchmark: the last one is kept for the error it reports,
// and every question is answered No.
struct QuietPrompts : ui::Prompts {
    QString last;
    void message(QWidget*, ui::BoxKind, const QString& title, const QString& text) override {
        last = title + QStringLiteral(": ") + text;
    }
    bool question(QWidget*, const QString&, const QString&) override { return false; }
    std::optional<QString> getText(QWidget*, const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    bool accept(QWidget*) override { return true; }
};
QuietPrompts quietPrompts;

void skipUnsaved(benchmark::State& state) {
    state.SkipWithError(("not saved: " + quietPrompts.last.toStdString()).c_str());
}

std::function<void()> refreshing(DashboardWidget& area) {
    return [&area] { area.global_refresh(); };
}

void BM_SaveJournalWithRefresh(benchmark::State& state) {
    DashboardWidget& area = *company(static_cast<int>(state.range(0))).area;
    JournalDraft draft;
    draft.date = QDate(2026, 12, 1);
    draft.lines = {{QStringLiteral("Dr"), QStringLiteral("Party 1"), 250.0},
                   {QStringLiteral("Cr"), QStringLiteral("CASH"), 250.0}};
    for (auto _ : state) {
        if (!vouchers::save_journal_entry(nullptr, area.books(), draft, false, refreshing(area))) {
            skipUnsaved(state);
            break;
        }
    }
}

void BM_SaveReceiptWithRefresh(benchmark::State& state) {
    DashboardWidget& area = *company(static_cast<int>(state.range(0))).area;
    CashVoucherDraft draft;
    draft.party_text = QStringLiteral("Party 2");
    draft.side_text = QStringLiteral("CASH");
    draft.amount_text = QStringLiteral("1500");
    draft.date = QDate(2026, 12, 1);
    for (auto _ : state) {
        if (!vouchers::save_cash_voucher_entry(nullptr, area.books(), CashVoucherKind::Receipt, draft, false,
                                               false, refreshing(area), {})) {
            skipUnsaved(state);
            break;
        }
    }
}

// Every stored row of the table read into plain strings: what a list of them cannot go below.
void rawRead(benchmark::State& state, const char* sql) {
    DashboardWidget& area = *company(static_cast<int>(state.range(0))).area;
    sqlite3* db = area.books().conn().handle();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        std::vector<std::string> cells;
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                cells.emplace_back(text ? text : "");
            }
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(cells.size());
    }
}

void BM_ReadJournalRows_Floor(benchmark::State& state) {
    rawRead(state, "SELECT * FROM journal_entries ORDER BY id");
}
void BM_ReadReceipts_Floor(benchmark::State& state) { rawRead(state, "SELECT * FROM receipts ORDER BY id"); }

void sizes(benchmark::internal::Benchmark* b) {
    for (int size : kSizes) b->Arg(size);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_SaveJournalWithRefresh)->Apply(sizes);
BENCHMARK(BM_ReadJournalRows_Floor)->Apply(sizes);
BENCHMARK(BM_SaveReceiptWithRefresh)->Apply(sizes);
BENCHMARK(BM_ReadReceipts_Floor)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setDisplayFactorOverride(1.0);
    ui::Prompts::set(&quietPrompts);
    // The books are local; no announcements fetch reaches for a service.
    reports::set_background_fetch_enabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
