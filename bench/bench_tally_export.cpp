// The Tally vouchers export at 1,000 / 10,000 / 100,000 vouchers on two sets of books, each
// beside its floor: reading every field the export reads from the same records, and one write of
// a file of the export's size.
// - A mix of sales, purchases, receipts, payments, journal rows and stock journals over 500
//   parties and 200 stock items, whose line names differ in case and punctuation from the items.
// - The books of years of use the window opens (bench_company) at 1,000 / 10,000 / 100,000 sales
//   (a third of them cash) with their purchases, receipts, payments, journal vouchers and notes:
//   the file the operator's books give.
// `MB` is the size of the file.
// The export streams each voucher into the file as it is written, so no element objects are built
// and memory stays flat whatever the number of vouchers.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <memory>

#include "bench_company.h"
#include "interchange/tally_export.h"
#include "store/books.h"

using namespace zubo;

namespace {

const QVariantMap kSession{{"firm_name", "Bench Traders"}, {"gstin", "08AAACB1234K1Z5"}};

// Books and where their file goes: one file per set of books, which each export and each floor
// write writes again, so a size's file is on the disk once.
struct Fixture {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Books> books;
    QString file;
    qint64 fileSize = 0;
};

// The file written once, for its size.
void writeOnce(Fixture& f) {
    f.file = f.dir->filePath(QStringLiteral("out.xml"));
    interchange::write_tally_transactions(*f.books, f.file, std::nullopt, QStringLiteral("\n"));
    f.fileSize = QFile(f.file).size();
}

void fill(Books& b, int count) {
    for (int i = 0; i < 500; ++i) {
        auto l = std::make_shared<LedgerRecord>();
        l->name = QStringLiteral("Party %1").arg(i);
        l->group = i % 2 ? QStringLiteral("Sundry Creditors") : QStringLiteral("Sundry Debtors");
        l->gst_number = i % 3 ? QStringLiteral("08ABCDE%1F1Z5").arg(i, 4, 10, QLatin1Char('0'))
                              : QStringLiteral("27ABCDE%1F1Z5").arg(i, 4, 10, QLatin1Char('0'));
        b.ledgers.push_back(l);
    }
    for (const DefaultLedger& d : kDefaultLedgers) {
        auto l = std::make_shared<LedgerRecord>();
        l->name = QString::fromLatin1(d.name);
        l->group = QString::fromLatin1(d.group);
        b.ledgers.push_back(l);
    }
    for (int i = 0; i < 200; ++i) {
        auto it = std::make_shared<InventoryItemRecord>();
        it->name = QStringLiteral("Item %1").arg(i);
        it->unit = i % 2 ? QStringLiteral("Kg") : QStringLiteral("Pcs");
        it->hsn_code = QStringLiteral("9608");
        b.inventory_items.push_back(it);
    }
    b._rebuild_ledger_indexes();
    for (int i = 0; i < count; ++i) {
        const QString date = QStringLiteral("2025-%1-%2")
                                 .arg(4 + i % 9, 2, 10, QLatin1Char('0'))
                                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        const QString party = QStringLiteral("Party %1").arg(i % 500);
        // Line names in other case and punctuation, so the stock-item matching does its work.
        const QString items =
            QStringLiteral("item-%1 x2.00 @₹50.00 (GST 18.0%)\nItem %2 x1.50 @₹10.00 (GST 5.0%)")
                .arg(i % 200)
                .arg((i * 7) % 200);
        switch (i % 20) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
            case 6:
            case 7: {
                auto s = std::make_shared<SaleRecord>();
                s->invoice_no = QStringLiteral("INV-%1").arg(i);
                s->customer = party;
                s->date = date;
                s->items = items;
                s->taxable_amount = 115.0;
                s->gst_amount = 18.75;
                s->total_amount = 134.0;
                s->payment_mode = i % 3 ? QStringLiteral("Credit") : QStringLiteral("Cash");
                b.sales.push_back(s);
                break;
            }
            case 8:
            case 9:
            case 10:
            case 11: {
                auto p = std::make_shared<PurchaseRecord>();
                p->invoice_no = QStringLiteral("B-%1").arg(i);
                p->supplier = party;
                p->date = date;
                p->items =
                    QStringLiteral("Item %1 x2.00 @₹50.00 = ₹100.00 (GST 18.0%)").arg(i % 200);
                p->taxable_amount = 100.0;
                p->gst_amount = 18.0;
                p->net_amount = 118.0;
                b.purchases.push_back(p);
                break;
            }
            case 12:
            case 13:
            case 14: {
                auto r = std::make_shared<ReceiptRecord>();
                r->voucher_no = QStringLiteral("RCPT-%1").arg(i);
                r->received_from = party;
                r->deposit_to = QStringLiteral("CASH");
                r->amount = 500.0;
                r->date = date;
                b.receipts.push_back(r);
                break;
            }
            case 15:
            case 16: {
                auto p = std::make_shared<PaymentRecord>();
                p->voucher_no = QStringLiteral("PMT-%1").arg(i);
                p->pay_to = party;
                p->payment_from = QStringLiteral("CASH");
                p->amount = 250.0;
                p->date = date;
                b.payments.push_back(p);
                break;
            }
            case 17:
            case 18: {
                auto j = std::make_shared<JournalEntryRecord>();
                j->voucher_no = QStringLiteral("JV-%1").arg(i);
                j->debit_ledger = party;
                j->credit_ledger = QStringLiteral("SALES");
                j->amount = 75.0;
                j->date = date;
                b.journal_entries.push_back(j);
                break;
            }
            default: {
                auto s = std::make_shared<StockJournalRecord>();
                s->voucher_no = QStringLiteral("SJ-%1").arg(i);
                s->date = date;
                s->consumption_items.push_back({QStringLiteral("Item %1").arg(i % 200), 2.0, 50.0});
                s->production_items.push_back(
                    {QStringLiteral("Item %1").arg((i + 1) % 200), 1.0, 100.0});
                b.stock_journals.push_back(s);
            }
        }
    }
}

Fixture& mixedBooks(int count) {
    static std::map<int, Fixture> fixtures;
    auto it = fixtures.find(count);
    if (it != fixtures.end()) return it->second;
    Fixture f;
    f.dir = std::make_unique<QTemporaryDir>();
    bench::point_environment_at(f.dir->path());
    f.books = std::make_unique<Books>(kSession);
    fill(*f.books, count);
    writeOnce(f);
    return fixtures.emplace(count, std::move(f)).first->second;
}

// The books of `size` as the window opens them, from their database.
Fixture& companyBooks(int size) {
    static std::map<int, Fixture> fixtures;
    auto it = fixtures.find(size);
    if (it != fixtures.end()) return it->second;
    Fixture f;
    bench::use_company(size);
    f.books = bench::open_books(kSession);
    f.dir = std::make_unique<QTemporaryDir>();
    writeOnce(f);
    return fixtures.emplace(size, std::move(f)).first->second;
}

void exportVouchers(benchmark::State& state, Fixture& f) {
    for (auto _ : state) {
        const auto result = interchange::write_tally_transactions(*f.books, f.file, std::nullopt,
                                                                  QStringLiteral("\n"));
        if (!result.ok()) state.SkipWithError(result.error.toStdString().c_str());
    }
    state.counters["MB"] = static_cast<double>(f.fileSize) / 1e6;
}

void BM_ExportVouchers(benchmark::State& state) {
    exportVouchers(state, mixedBooks(static_cast<int>(state.range(0))));
}

void BM_ExportCompanyVouchers(benchmark::State& state) {
    exportVouchers(state, companyBooks(static_cast<int>(state.range(0))));
}

// The same with the progress and the pause the Utilities page gives: told every few hundred
// vouchers, and let go every few milliseconds while the file's end goes to the disk.
// `longest_hold_ms` is the longest time the calling thread (the window's) went between them.
void exportWithProgress(benchmark::State& state, Fixture& f) {
    int calls = 0;
    double hold = 0.0;
    for (auto _ : state) {
        bench::HoldClock clock;
        const auto result = interchange::write_tally_transactions(
            *f.books, f.file, std::nullopt, QStringLiteral("\n"),
            [&](int, int) {
                ++calls;
                clock.lap();
            },
            clock.runner(&*f.books));
        if (!result.ok()) state.SkipWithError(result.error.toStdString().c_str());
        hold = std::max(hold, clock.longestMs());
    }
    state.counters["progress"] = calls / static_cast<double>(state.iterations());
    state.counters["longest_hold_ms"] = hold;
    state.counters["MB"] = static_cast<double>(f.fileSize) / 1e6;
}

void BM_ExportVouchersWithProgress(benchmark::State& state) {
    exportWithProgress(state, mixedBooks(static_cast<int>(state.range(0))));
}

void BM_ExportCompanyVouchersWithProgress(benchmark::State& state) {
    exportWithProgress(state, companyBooks(static_cast<int>(state.range(0))));
}

// Floor: every field the export reads, read from the same records.
void readRecords(benchmark::State& state, const Books& b) {
    for (auto _ : state) {
        qint64 chars = 0;
        for (const auto& s : b.sales)
            chars += textOf(s->invoice_no).size() + textOf(s->customer).size() +
                     textOf(s->items).size() + textOf(s->date).size() +
                     textOf(s->payment_mode).size() +
                     static_cast<qint64>(numberOf(s->total_amount) + numberOf(s->gst_amount));
        for (const auto& p : b.purchases)
            chars += textOf(p->invoice_no).size() + textOf(p->supplier).size() +
                     textOf(p->items).size() + textOf(p->date).size() +
                     textOf(p->payment_mode).size() + static_cast<qint64>(numberOf(p->net_amount));
        for (const auto& n : b.debit_notes)
            chars += textOf(n->note_no).size() + textOf(n->supplier).size() +
                     textOf(n->items).size() + textOf(n->date).size() + textOf(n->mode).size() +
                     static_cast<qint64>(numberOf(n->net_amount));
        for (const auto& n : b.credit_notes)
            chars += textOf(n->note_no).size() + textOf(n->customer).size() +
                     textOf(n->items).size() + textOf(n->date).size() + textOf(n->mode).size() +
                     static_cast<qint64>(numberOf(n->net_amount));
        for (const auto& r : b.receipts)
            chars += textOf(r->voucher_no).size() + textOf(r->received_from).size() +
                     textOf(r->date).size();
        for (const auto& p : b.payments)
            chars +=
                textOf(p->voucher_no).size() + textOf(p->pay_to).size() + textOf(p->date).size();
        for (const auto& j : b.journal_entries)
            chars += textOf(j->voucher_no).size() + textOf(j->debit_ledger).size() +
                     textOf(j->date).size();
        for (const auto& s : b.stock_journals)
            chars +=
                textOf(s->voucher_no).size() + static_cast<qint64>(s->consumption_items.size());
        benchmark::DoNotOptimize(chars);
    }
}

void BM_FloorReadRecords(benchmark::State& state) {
    readRecords(state, *mixedBooks(static_cast<int>(state.range(0))).books);
}

void BM_FloorReadCompanyRecords(benchmark::State& state) {
    readRecords(state, *companyBooks(static_cast<int>(state.range(0))).books);
}

// Floor: one write of a file of the export's size through the same kind of file, in its place.
void writeFile(benchmark::State& state, const Fixture& f) {
    const QByteArray chunk(64 * 1024, 'x');
    for (auto _ : state) {
        QSaveFile file(f.file);
        file.open(QIODevice::WriteOnly);
        for (qint64 left = f.fileSize; left > 0; left -= chunk.size())
            file.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
        file.commit();
    }
}

void BM_FloorWriteFile(benchmark::State& state) {
    writeFile(state, mixedBooks(static_cast<int>(state.range(0))));
}

void BM_FloorWriteCompanyFile(benchmark::State& state) {
    writeFile(state, companyBooks(static_cast<int>(state.range(0))));
}

BENCHMARK(BM_ExportVouchers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportVouchersWithProgress)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorReadRecords)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorWriteFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCompanyVouchers)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCompanyVouchersWithProgress)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorReadCompanyRecords)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorWriteCompanyFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
