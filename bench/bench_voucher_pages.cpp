// What the operator waits for between Y in "Accept? (Yes/No)" and the form ready for the next
// voucher, for every kind entered on its page (sale, purchase, debit and credit note, receipt,
// payment, journal, stock journal): the save flow, the global
// refresh that follows it and the next number, on books of 1,000 / 10,000 / 100,000 sales with
// the other kinds beside them. Beside them, a plain read of the same tables through the
// SQLCipher C API: what any list over them cannot go below.
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_company.h"
#include "purchases/note_page.h"
#include "purchases/notes.h"
#include "purchases/purchase_page.h"
#include "purchases/purchase_voucher.h"
#include "reports/announcements.h"
#include "sales/sales_page.h"
#include "sales/sales_saving.h"
#include "shell/dashboard_widget.h"
#include "shell/page_table.h"
#include "startup/app_setup.h"
#include "store/books.h"
#include "ui/prompts.h"
#include "ui/scaling.h"
#include "vouchers/cash_voucher_page.h"
#include "vouchers/journal_page.h"
#include "vouchers/stock_journal_page.h"

using namespace zubo;

namespace {

const int kSizes[] = {1000, 10000, 100000};

// Answers Yes to every question and the accept dialog; boxes close at once.
class YesPrompts : public ui::Prompts {
public:
    void message(QWidget*, ui::BoxKind, const QString&, const QString&) override {}
    bool question(QWidget*, const QString&, const QString&) override { return true; }
    std::optional<QString> getText(QWidget*, const QString&, const QString&,
                                   const QString& initial) override {
        return initial;
    }
    bool accept(QWidget*) override { return true; }
};

YesPrompts& prompts() {
    static YesPrompts p;
    return p;
}

DashboardWidget& area(int size) {
    // Never destroyed: the areas would otherwise go at exit, after the application object, and
    // a widget destroyed without it crashes the run once its figures are printed.
    static auto& areas = *new std::map<int, std::unique_ptr<DashboardWidget>>;
    auto it = areas.find(size);
    if (it != areas.end()) return *it->second;
    bench::use_company(size);
    auto a = std::make_unique<DashboardWidget>(QVariantMap{}, [] {});
    a->show();
    QApplication::processEvents();
    return *areas.emplace(size, std::move(a)).first->second;
}

// Shows the page as the operator would reach it: after the switch and its fade.
template <class Page>
Page* shown(DashboardWidget& a, int index, const QString& name = QString()) {
    a.switch_page(index);
    QTest::qWait(250);
    return a.findChild<Page*>(name);
}

void BM_SaveSaleThroughPage(benchmark::State& state) {
    DashboardWidget& a = area(static_cast<int>(state.range(0)));
    auto* page = shown<sales::SalesVoucherWidget>(a, shell::SalesPage);
    const InventoryItemPtr item = a.books().inventory_items.at(3);
    auto* customer = page->findChild<QComboBox*>(QStringLiteral("customer_combo"));
    if (!customer) {
        state.SkipWithError("no customer field on the sales page");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        page->sales_items = {make_sale_item_line(*item, 1.0, 120.0)};
        customer->setEditText(bench::party_name(5));
        const std::size_t before = a.books().sales.size();
        state.ResumeTiming();
        page->save_sales(false, true);
        if (a.books().sales.size() <= before) state.SkipWithError("not saved");
    }
}

void BM_SavePurchaseThroughPage(benchmark::State& state) {
    DashboardWidget& a = area(static_cast<int>(state.range(0)));
    auto* page = shown<purchases::PurchaseVoucherWidget>(a, shell::PurchasePage);
    const InventoryItemPtr item = a.books().inventory_items.at(3);
    auto* supplier = page->findChild<QComboBox*>(QStringLiteral("purchase_supplier_combo"));
    if (!supplier) {
        state.SkipWithError("no supplier field on the purchase page");
        return;
    }
    const auto line = make_purchase_item_line(a.books(), textOf(item->name), item,
                                              QStringLiteral("1"), QStringLiteral("80"));
    if (!line) {
        state.SkipWithError("no purchase line for the item");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        page->purchase_items = {*line};
        // A bill number no stored bill has, or the save would replace that bill.
        const std::size_t before = a.books().purchases.size();
        page->purchase_invoice_number->setText(QStringLiteral("BENCH/%1").arg(before));
        supplier->setEditText(QStringLiteral("Supplier 1"));
        state.ResumeTiming();
        page->save_purchase(false, true);
        if (a.books().purchases.size() <= before) state.SkipWithError("not saved");
    }
}

// A debit note to a supplier or a credit note to a customer, on credit against the party.
void saveNoteThroughPage(benchmark::State& state, NoteKind kind) {
    DashboardWidget& a = area(static_cast<int>(state.range(0)));
    const bool debit = kind == NoteKind::Debit;
    auto* page = shown<purchases::NotePage>(
        a, debit ? shell::DebitNotePage : shell::CreditNotePage,
        debit ? QStringLiteral("debit_note_page") : QStringLiteral("credit_note_page"));
    const InventoryItemPtr item = a.books().inventory_items.at(3);
    auto* party = page->findChild<QComboBox*>(debit ? QStringLiteral("debit_note_supplier_combo")
                                                    : QStringLiteral("credit_note_customer_combo"));
    if (!page || !party) {
        state.SkipWithError("no party field on the note page");
        return;
    }
    const auto line = make_note_line(*item, QStringLiteral("1"), QStringLiteral("60"));
    if (!line) {
        state.SkipWithError("no note line for the item");
        return;
    }
    const auto stored = [&a, debit] {
        return debit ? a.books().debit_notes.size() : a.books().credit_notes.size();
    };
    for (auto _ : state) {
        state.PauseTiming();
        page->note_items = {*line};
        party->setEditText(debit ? QStringLiteral("Supplier 1") : bench::party_name(5));
        const std::size_t before = stored();
        state.ResumeTiming();
        page->save(false, true);
        if (stored() <= before) state.SkipWithError("not saved");
    }
}

void BM_SaveDebitNoteThroughPage(benchmark::State& state) {
    saveNoteThroughPage(state, NoteKind::Debit);
}
void BM_SaveCreditNoteThroughPage(benchmark::State& state) {
    saveNoteThroughPage(state, NoteKind::Credit);
}

void BM_SaveReceiptThroughPage(benchmark::State& state) {
    DashboardWidget& a = area(static_cast<int>(state.range(0)));
    auto* page =
        shown<vouchers::CashVoucherPage>(a, shell::ReceiptsPage, QStringLiteral("receipt_page"));
    auto* party = page->findChild<QComboBox*>(QStringLiteral("receipt_from_combo"));
    auto* side = page->findChild<QComboBox*>(QStringLiteral("receipt_to_combo"));
    auto* amount = page->findChild<QLineEdit*>(QStringLiteral("receipt_amount"));
    for (auto _ : state) {
        state.PauseTiming();
        party->setEditText(bench::party_name(2));
        side->setEditText(QStringLiteral("CASH"));
        amount->setText(QStringLiteral("1500"));
        const std::size_t before = a.books().receipts.size();
        state.ResumeTiming();
        page->save(false, true);
        if (a.books().receipts.size() <= before) state.SkipWithError("not saved");
    }
}

void BM_SavePaymentThroughPage(benchmark::State& state) {
    DashboardWidget& a = area(static_cast<int>(state.range(0)));
    auto* page =
        shown<vouchers::CashVoucherPage>(a, shell::PaymentsPage, QStringLiteral("payment_page"));
    auto* party = page->findChild<QComboBox*>(QStringLiteral("payment_pay_to_combo"));
    auto* side = page->findChild<QComboBox*>(QStringLiteral("payment_payment_from_combo"));
    auto* amount = page->findChild<QLineEdit*>(QStringLiteral("payment_amount"));
    for (auto _ : state) {
        state.PauseTiming();
        party->setEditText(QStringLiteral("Supplier 2"));
        side->setEditText(QStringLiteral("CASH"));
        amount->setText(QStringLiteral("900"));
        const std::size_t before = a.books().payments.size();
        state.ResumeTiming();
        page->save(false, true);
        if (a.books().payments.size() <= before) state.SkipWithError("not saved");
    }
}

void BM_SaveJournalThroughPage(benchmark::State& state) {
    DashboardWidget& a = area(static_cast<int>(state.range(0)));
    auto* page = shown<vouchers::JournalPage>(a, shell::JournalPage);
    for (auto _ : state) {
        state.PauseTiming();
        page->journal_items = {{QStringLiteral("Dr"), bench::party_name(1), 250.0},
                               {QStringLiteral("Cr"), QStringLiteral("CASH"), 250.0}};
        page->update_journal_items_table();
        const std::size_t before = a.books().journal_entries.size();
        state.ResumeTiming();
        page->save_journal(true);
        if (a.books().journal_entries.size() <= before) state.SkipWithError("not saved");
    }
}

void BM_SaveStockJournalThroughPage(benchmark::State& state) {
    DashboardWidget& a = area(static_cast<int>(state.range(0)));
    auto* page = shown<vouchers::StockJournalPage>(a, shell::StockJournalPage);
    for (auto _ : state) {
        state.PauseTiming();
        page->consumption_items = {{bench::item_name(3), 2.0, 40.0}};
        page->production_items = {{bench::item_name(4), 1.0, 80.0}};
        page->update_stock_journal_tables();
        const std::size_t before = a.books().stock_journals.size();
        state.ResumeTiming();
        page->save_stock_journal(true);
        if (a.books().stock_journals.size() <= before) state.SkipWithError("not saved");
    }
}

// Every stored row of the table read into plain strings.
void rawRead(benchmark::State& state, const char* sql) {
    sqlite3* db = area(static_cast<int>(state.range(0))).books().conn().handle();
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

void BM_ReadSales_Floor(benchmark::State& state) {
    rawRead(state, "SELECT * FROM sales ORDER BY id");
}
void BM_ReadReceipts_Floor(benchmark::State& state) {
    rawRead(state, "SELECT * FROM receipts ORDER BY id");
}
void BM_ReadJournalRows_Floor(benchmark::State& state) {
    rawRead(state, "SELECT * FROM journal_entries ORDER BY id");
}
void BM_ReadPurchases_Floor(benchmark::State& state) {
    rawRead(state, "SELECT * FROM purchases ORDER BY id");
}
void BM_ReadDebitNotes_Floor(benchmark::State& state) {
    rawRead(state, "SELECT * FROM debit_notes ORDER BY id");
}
void BM_ReadCreditNotes_Floor(benchmark::State& state) {
    rawRead(state, "SELECT * FROM credit_notes ORDER BY id");
}
void BM_ReadPayments_Floor(benchmark::State& state) {
    rawRead(state, "SELECT * FROM payments ORDER BY id");
}
void BM_ReadStockJournals_Floor(benchmark::State& state) {
    rawRead(state, "SELECT * FROM stock_journals ORDER BY id");
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int size : kSizes) b->Arg(size);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_SaveSaleThroughPage)->Apply(sizes);
BENCHMARK(BM_ReadSales_Floor)->Apply(sizes);
BENCHMARK(BM_SaveReceiptThroughPage)->Apply(sizes);
BENCHMARK(BM_ReadReceipts_Floor)->Apply(sizes);
BENCHMARK(BM_SaveJournalThroughPage)->Apply(sizes);
BENCHMARK(BM_ReadJournalRows_Floor)->Apply(sizes);
BENCHMARK(BM_SavePurchaseThroughPage)->Apply(sizes);
BENCHMARK(BM_ReadPurchases_Floor)->Apply(sizes);
BENCHMARK(BM_SaveDebitNoteThroughPage)->Apply(sizes);
BENCHMARK(BM_ReadDebitNotes_Floor)->Apply(sizes);
BENCHMARK(BM_SaveCreditNoteThroughPage)->Apply(sizes);
BENCHMARK(BM_ReadCreditNotes_Floor)->Apply(sizes);
BENCHMARK(BM_SavePaymentThroughPage)->Apply(sizes);
BENCHMARK(BM_ReadPayments_Floor)->Apply(sizes);
BENCHMARK(BM_SaveStockJournalThroughPage)->Apply(sizes);
BENCHMARK(BM_ReadStockJournals_Floor)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setDisplayFactorOverride(1.0);
    // The application's font and style sheet, as the program sets them before the sign-in screen.
    zubo::apply_responsive_app_settings(&app);
    // The books are local; no announcements fetch reaches for a service.
    reports::set_background_fetch_enabled(false);
    ui::Prompts::set(&prompts());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ui::Prompts::set(nullptr);
    return 0;
}
