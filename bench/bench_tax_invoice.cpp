// What printing a tax invoice costs: drawing an invoice of 10 / 100 / 1,000 lines on the
// recording canvas (layout and wrapping alone) and through libharu to the finished bytes of the
// file (what SAVE & PRINT waits for before the viewer opens).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "pdf/haru_canvas.h"
#include "pdf/recording_canvas.h"
#include "sales/tax_invoice_pdf.h"

using namespace zubo;

namespace {

// Builds the same invoice for each run of a given size: one firm and customer, and `lines` item
// lines that share one set of figures, with `net` the sum of their totals.
TaxInvoice invoiceOf(int lines) {
    TaxInvoice in;
    in.firm = {{QStringLiteral("firm_name"), QStringLiteral("Shree Traders")},
               {QStringLiteral("gstin"), QStringLiteral("08ABCDE1234F1Z5")},
               {QStringLiteral("address"), QStringLiteral("12 Station Road, Jaipur")},
               {QStringLiteral("state"), QStringLiteral("Rajasthan")}};
    LedgerRecord customer;
    customer.name = QStringLiteral("Ram & Co");
    customer.gst_number = QStringLiteral("08AAAAA0000A1Z5");
    customer.address = QStringLiteral("5 MI Road, Near Government Hospital, Jaipur");
    in.customer = customer;
    in.invoice_no = QStringLiteral("INV-001");
    in.date = QDate(2026, 4, 5);
    for (int i = 0; i < lines; ++i) {
        SaleLineRecord line = SaleLineRecord::item(
            QStringLiteral("Samsung Galaxy A15 5G Mobile Phone 8GB RAM 128GB Storage %1").arg(i),
            QStringLiteral("85%1").arg(i % 50), 2, QStringLiteral("Pcs"), 12345.5, 18);
        if (i % 4 == 0)
            line.serials =
                QStringList{QStringLiteral("SN-%1-A").arg(i), QStringLiteral("SN-%1-B").arg(i)};
        in.net += line.total;
        in.lines.push_back(line);
    }
    return in;
}

void BM_LayoutOnRecordingCanvas(benchmark::State& state) {
    // The invoice is built once, before the timed loop, so only the drawing is timed.
    const TaxInvoice in = invoiceOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new canvas each iteration keeps recorded ops from piling up across iterations.
        pdf::RecordingCanvas canvas;
        draw_tax_invoice(canvas, in);
        // Using the op count keeps the drawing from being optimised away.
        benchmark::DoNotOptimize(canvas.ops().size());
    }
}
BENCHMARK(BM_LayoutOnRecordingCanvas)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_WholeFileThroughLibharu(benchmark::State& state) {
    const TaxInvoice in = invoiceOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pdf::HaruCanvas canvas;
        draw_tax_invoice(canvas, in);
        // The timing covers producing the file's bytes, not only drawing the pages.
        benchmark::DoNotOptimize(canvas.toBytes().size());
    }
}
BENCHMARK(BM_WholeFileThroughLibharu)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The application object exists before any benchmark runs and lives until main returns.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
