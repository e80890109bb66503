// What the operator waits for between Y in "Accept? (Yes/No)" and the form ready for the next
// voucher, for every kind entered on its page (sale, purchase, debit and credit note, receipt,
// payment, journal, stock journal), on books of 1,000 / 10,000 / 100,000 sales with the other
// kinds beside them, in a work area opened through the main window as the program opens it.
// The save is started as its button starts it; the real accept dialog is answered Y once it is
// up and the window idle, and the clock starts at that key. It stops when the event loop next
// has nothing to do: the write, the global refresh and the next number, the closing box (shown,
// then answered with Enter as soon as it is up), the form cleared, and every repaint, deferred
// call and deletion they left behind. `box_ms` is the part up to the closing box being up.
// Beside them, a plain read of the same tables through the SQLCipher C API: what any list over
// them cannot go below. Under bench/run-with-accessibility the same runs go through Qt's
// accessibility bridge, as a window on an AT-SPI bus does; `a11y_active` says whether it was.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstring>
#include <functional>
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
#include "startup/main_window.h"
#include "startup/zubo_application.h"
#include "store/books.h"
#include "ui/accept_dialog.h"
#include "ui/dropdown_keys.h"
#include "ui/prompts.h"
#include "ui/scaling.h"
#include "vouchers/cash_voucher_page.h"
#include "vouchers/journal_page.h"
#include "vouchers/stock_journal_page.h"
#include "window_run.h"

using namespace zubo;

namespace {

const int kSizes[] = {1000, 10000, 100000};

// ---------------------------------------------------------------------------------------------
// The window's run

// The operator at the boxes of a save: the real accept dialog, answered with Y once it is up
// and the window idle (the clock starts at that key); a box answered with Enter the same way.
class OperatorPrompts : public ui::QtPrompts {
public:
    QElapsedTimer clock;
    double box_ms = 0;

    bool accept(QWidget* parent) override {
        ui::TallyAcceptDialog dialog(parent);
        bench::WhenIdle up(
            [this, &dialog] {
                QTimer::singleShot(0, &dialog, [this, &dialog] {
                    bench::profile(true);
                    clock.start();
                    pressKey(&dialog, Qt::Key_Y);
                });
            },
            [&dialog] { return shownOnScreen(&dialog); });
        return dialog.exec() == QDialog::Accepted;
    }
    void message(QWidget* parent, ui::BoxKind kind, const QString& title,
                 const QString& text) override {
        bench::WhenIdle up(
            [this] {
                if (clock.isValid()) box_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                QTimer::singleShot(0, qApp, [] {
                    if (QWidget* box = QApplication::activeModalWidget())
                        pressKey(box, Qt::Key_Return);
                });
            },
            [] { return shownOnScreen(QApplication::activeModalWidget()); });
        ui::QtPrompts::message(parent, kind, title, text);
    }
    // No question is asked on these saves; one that is gets Yes without a box.
    bool question(QWidget*, const QString&, const QString&) override { return true; }
    std::optional<QString> getText(QWidget*, const QString&, const QString&,
                                   const QString& initial) override {
        return initial;
    }

private:
    static bool shownOnScreen(QWidget* w) {
        return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
    }
    // To the focused field of the box, as a keyboard's key goes.
    static void pressKey(QWidget* box, Qt::Key key) {
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(target, key);
    }
};

OperatorPrompts& prompts() {
    static OperatorPrompts p;
    return p;
}

void showAsProgram(MainWindow& window) {
    if (window._start_maximized)
        window.showMaximized();
    else
        window.show();
}

DashboardWidget& area(int size) {
    // Never destroyed: the windows would otherwise go at exit, after the application object,
    // and a widget destroyed without it crashes the run once its figures are printed.
    static auto& windows = *new std::map<int, std::unique_ptr<MainWindow>>;
    // One window on the screen at a time, as the operator has.
    for (auto& [shownSize, window] : windows)
        if (shownSize != size) window->hide();
    auto it = windows.find(size);
    if (it == windows.end()) {
        bench::use_company(size);
        auto window = std::make_unique<MainWindow>();
        showAsProgram(*window);
        bench::run_until_idle();
        window->open_dashboard(QVariantMap{});
        it = windows.emplace(size, std::move(window)).first;
    } else if (!it->second->isVisible()) {
        showAsProgram(*it->second);
    }
    // The first voucher is entered once the work area has settled (the ledger postings are
    // built in steps after the first paint).
    bench::run_until_idle();
    return *it->second->dashboard_page;
}

// Shows the page as the operator would reach it: after the switch, its fade and whatever else
// the window had to do.
template <class Page>
Page* shown(DashboardWidget& a, int index, const QString& name = QString()) {
    a.switch_page(index);
    QTest::qWait(250);
    bench::run_until_idle();
    return a.findChild<Page*>(name);
}

// One voucher from the operator's Y to the form ready for the next, in milliseconds; the save
// is started as its button starts it. Negative when the accept dialog never got its Y.
double yToReady(const std::function<void()>& save) {
    OperatorPrompts& p = prompts();
    p.clock.invalidate();
    p.box_ms = 0;
    double ms = -1;
    QEventLoop loop;
    std::unique_ptr<bench::WhenIdle> ready;
    QTimer::singleShot(0, &loop, [&] {
        save();
        ready = std::make_unique<bench::WhenIdle>([&] {
            if (p.clock.isValid()) ms = static_cast<double>(p.clock.nsecsElapsed()) / 1e6;
            bench::profile(false);
            loop.quit();
        });
    });
    loop.exec();
    return ms;
}

// The loop of one kind: `fill` enters the voucher (untimed, and the window left to settle),
// `save` starts its save, `stored` counts the kind's vouchers.
void measureVouchers(benchmark::State& state, const std::function<void()>& fill,
                     const std::function<void()>& save,
                     const std::function<std::size_t()>& stored) {
    double boxes = 0;
    for (auto _ : state) {
        fill();
        bench::run_until_idle();
        const std::size_t before = stored();
        const double ms = yToReady(save);
        if (ms < 0 || stored() <= before) {
            state.SkipWithError("not saved");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        boxes += prompts().box_ms;
    }
    state.counters["box_ms"] = benchmark::Counter(boxes, benchmark::Counter::kAvgIterations);
    state.counters["a11y_active"] = bench::accessibility_active() ? 1 : 0;
}

void BM_SaleYToReady(benchmark::State& state) {
    DashboardWidget& a = area(static_cast<int>(state.range(0)));
    auto* page = shown<sales::SalesVoucherWidget>(a, shell::SalesPage);
    const InventoryItemPtr item = a.books().inventory_items.at(3);
    auto* customer = page->findChild<QComboBox*>(QStringLiteral("customer_combo"));
    if (!customer) {
        state.SkipWithError("no customer field on the sales page");
        return;
    }
    measureVouchers(
        state,
        [&] {
            page->sales_items = {make_sale_item_line(*item, 1.0, 120.0)};
            page->update_table();
            customer->setEditText(bench::party_name(5));
        },
        [page] { page->save_sales(false, true); }, [&a] { return a.books().sales.size(); });
}

void BM_PurchaseYToReady(benchmark::State& state) {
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
    measureVouchers(
        state,
        [&] {
            page->purchase_items = {*line};
            page->refresh_purchase_items_list();
            // A bill number no stored bill has, or the save would replace that bill.
            page->purchase_invoice_number->setText(
                QStringLiteral("BENCH/%1").arg(a.books().purchases.size()));
            supplier->setEditText(QStringLiteral("Supplier 1"));
        },
        [page] { page->save_purchase(false, true); }, [&a] { return a.books().purchases.size(); });
}

// A debit note to a supplier or a credit note to a customer, on credit against the party.
void noteYToReady(benchmark::State& state, NoteKind kind) {
    DashboardWidget& a = area(static_cast<int>(state.range(0)));
    const bool debit = kind == NoteKind::Debit;
    auto* page = shown<purchases::NotePage>(
        a, debit ? shell::DebitNotePage : shell::CreditNotePage,
        debit ? QStringLiteral("debit_note_page") : QStringLiteral("credit_note_page"));
    const InventoryItemPtr item = a.books().inventory_items.at(3);
    auto* party =
        page ? page->findChild<QComboBox*>(debit ? QStringLiteral("debit_note_supplier_combo")
                                                 : QStringLiteral("credit_note_customer_combo"))
             : nullptr;
    if (!page || !party) {
        state.SkipWithError("no party field on the note page");
        return;
    }
    const auto line = make_note_line(*item, QStringLiteral("1"), QStringLiteral("60"));
    if (!line) {
        state.SkipWithError("no note line for the item");
        return;
    }
    measureVouchers(
        state,
        [&] {
            page->note_items = {*line};
            page->refresh_items_list();
            party->setEditText(debit ? QStringLiteral("Supplier 1") : bench::party_name(5));
        },
        [page] { page->save(false, true); },
        [&a, debit] {
            return debit ? a.books().debit_notes.size() : a.books().credit_notes.size();
        });
}

void BM_DebitNoteYToReady(benchmark::State& state) { noteYToReady(state, NoteKind::Debit); }
void BM_CreditNoteYToReady(benchmark::State& state) { noteYToReady(state, NoteKind::Credit); }

// A receipt from a customer or a payment to a supplier, in cash.
void cashVoucherYToReady(benchmark::State& state, bool receipt) {
    DashboardWidget& a = area(static_cast<int>(state.range(0)));
    const QString prefix = receipt ? QStringLiteral("receipt") : QStringLiteral("payment");
    auto* page = shown<vouchers::CashVoucherPage>(
        a, receipt ? shell::ReceiptsPage : shell::PaymentsPage, prefix + QStringLiteral("_page"));
    auto* party =
        page ? page->findChild<QComboBox*>(receipt ? QStringLiteral("receipt_from_combo")
                                                   : QStringLiteral("payment_pay_to_combo"))
             : nullptr;
    auto* side =
        page ? page->findChild<QComboBox*>(receipt ? QStringLiteral("receipt_to_combo")
                                                   : QStringLiteral("payment_payment_from_combo"))
             : nullptr;
    auto* amount = page ? page->findChild<QLineEdit*>(prefix + QStringLiteral("_amount")) : nullptr;
    if (!party || !side || !amount) {
        state.SkipWithError("no party, side or amount field on the page");
        return;
    }
    measureVouchers(
        state,
        [&] {
            party->setEditText(receipt ? bench::party_name(2) : QStringLiteral("Supplier 2"));
            side->setEditText(QStringLiteral("CASH"));
            amount->setText(receipt ? QStringLiteral("1500") : QStringLiteral("900"));
        },
        [page] { page->save(false, true); },
        [&a, receipt] { return receipt ? a.books().receipts.size() : a.books().payments.size(); });
}

void BM_ReceiptYToReady(benchmark::State& state) { cashVoucherYToReady(state, true); }
void BM_PaymentYToReady(benchmark::State& state) { cashVoucherYToReady(state, false); }

void BM_JournalYToReady(benchmark::State& state) {
    DashboardWidget& a = area(static_cast<int>(state.range(0)));
    auto* page = shown<vouchers::JournalPage>(a, shell::JournalPage);
    measureVouchers(
        state,
        [page] {
            page->journal_items = {{QStringLiteral("Dr"), bench::party_name(1), 250.0},
                                   {QStringLiteral("Cr"), QStringLiteral("CASH"), 250.0}};
            page->update_journal_items_table();
        },
        [page] { page->save_journal(true); }, [&a] { return a.books().journal_entries.size(); });
}

void BM_StockJournalYToReady(benchmark::State& state) {
    DashboardWidget& a = area(static_cast<int>(state.range(0)));
    auto* page = shown<vouchers::StockJournalPage>(a, shell::StockJournalPage);
    measureVouchers(
        state,
        [page] {
            page->consumption_items = {{bench::item_name(3), 2.0, 40.0}};
            page->production_items = {{bench::item_name(4), 1.0, 80.0}};
            page->update_stock_journal_tables();
        },
        [page] { page->save_stock_journal(true); },
        [&a] { return a.books().stock_journals.size(); });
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

// The figure is the span from the Y alone; the entry of each voucher and the settling before it
// are left out.
void voucherSizes(benchmark::internal::Benchmark* b) {
    for (int size : kSizes) b->Arg(size);
    b->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(BM_SaleYToReady)->Apply(voucherSizes);
BENCHMARK(BM_ReadSales_Floor)->Apply(sizes);
BENCHMARK(BM_ReceiptYToReady)->Apply(voucherSizes);
BENCHMARK(BM_ReadReceipts_Floor)->Apply(sizes);
BENCHMARK(BM_JournalYToReady)->Apply(voucherSizes);
BENCHMARK(BM_ReadJournalRows_Floor)->Apply(sizes);
BENCHMARK(BM_PurchaseYToReady)->Apply(voucherSizes);
BENCHMARK(BM_ReadPurchases_Floor)->Apply(sizes);
BENCHMARK(BM_DebitNoteYToReady)->Apply(voucherSizes);
BENCHMARK(BM_ReadDebitNotes_Floor)->Apply(sizes);
BENCHMARK(BM_CreditNoteYToReady)->Apply(voucherSizes);
BENCHMARK(BM_ReadCreditNotes_Floor)->Apply(sizes);
BENCHMARK(BM_PaymentYToReady)->Apply(voucherSizes);
BENCHMARK(BM_ReadPayments_Floor)->Apply(sizes);
BENCHMARK(BM_StockJournalYToReady)->Apply(voucherSizes);
BENCHMARK(BM_ReadStockJournals_Floor)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's drawing set-up, application object and application-wide key behaviour, as
    // main() sets them (the display factor stays 1 so that the figures compare).
    zubo::set_drawing_environment();
    ZuboApplication app(argc, argv);
    ui::setDisplayFactorOverride(1.0);
    // The application's font and style sheet, as the program sets them before the sign-in screen.
    zubo::apply_responsive_app_settings(&app);
    ui::install_global_tally_dropdown_behavior(&app);
    // The books are local; no announcements fetch reaches for a service.
    reports::set_background_fetch_enabled(false);
    ui::Prompts::set(&prompts());
    benchmark::AddCustomContext("qt_platform", QGuiApplication::platformName().toStdString());
    benchmark::AddCustomContext("accessibility_bridge",
                                bench::accessibility_active() ? "active" : "not active");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ui::Prompts::set(nullptr);
    return 0;
}
