// The refusal of an element of too many attributes (10,000 / 100,000 / 1,000,000 in one start
// tag, a masters file of up to 15 MB), beside its floor: one pass over the file's bytes.
//
// The Tally vouchers import at 1,000 / 10,000 / 100,000 vouchers (three sales to one purchase
// over 500 parties, a file written by our own export) and its reading part alone, beside their
// floor: tokenising the same file with QXmlStreamReader and nothing else. The reading also
// reports how much resident memory it grew by, which stays a few megabytes at every size. Each
// import runs into the same fresh books (a copy of one prepared database file), so every voucher is
// new; the copy is not timed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>
#include <memory>

#include "bench_company.h"
#include "interchange/tally_export.h"
#include "interchange/tally_import.h"
#include "interchange/xml_reading.h"
#include "store/books.h"

using namespace zubo;

namespace {

const QVariantMap kSession{{"firm_name", "Bench Traders"}, {"gstin", "08AAACB1234K1Z5"}};

// The process's resident memory now, in megabytes (0 where /proc is not there).
double residentNowMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0.0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0.0;
}

struct Fixture {
    std::unique_ptr<QTemporaryDir> dir;
    QString file;        // the vouchers file
    QString templateDb;  // books with the parties and no vouchers
    QString cleaned;     // the file as the parser receives it (Qt refuses Tally's "&#4;")
    qint64 fileSize = 0;
};

std::vector<LedgerPtr> parties() {
    std::vector<LedgerPtr> list;
    for (int i = 0; i < 500; ++i) {
        auto l = std::make_shared<LedgerRecord>();
        l->name = QStringLiteral("Party %1").arg(i);
        l->group = i % 2 ? QStringLiteral("Sundry Creditors") : QStringLiteral("Sundry Debtors");
        l->gst_number = i % 3 ? QStringLiteral("08ABCDE%1F1Z5").arg(i, 4, 10, QLatin1Char('0'))
                              : QStringLiteral("27ABCDE%1F1Z5").arg(i, 4, 10, QLatin1Char('0'));
        l->closing_type = QStringLiteral("DR");
        list.push_back(l);
    }
    return list;
}

Fixture& fixture(int count) {
    static std::map<int, Fixture> fixtures;
    auto it = fixtures.find(count);
    if (it != fixtures.end()) return it->second;
    Fixture f;
    f.dir = std::make_unique<QTemporaryDir>();
    bench::point_environment_at(f.dir->path());

    // The file, from books in memory.
    Books source(kSession);
    source.ledgers = parties();
    for (const DefaultLedger& d : kDefaultLedgers) {
        auto l = std::make_shared<LedgerRecord>();
        l->name = QString::fromLatin1(d.name);
        l->group = QString::fromLatin1(d.group);
        source.ledgers.push_back(l);
    }
    source._rebuild_ledger_indexes();
    for (int i = 0; i < count; ++i) {
        const QString date = QStringLiteral("2025-%1-%2")
                                 .arg(4 + i % 9, 2, 10, QLatin1Char('0'))
                                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        const QString party = QStringLiteral("Party %1").arg(i % 500);
        if (i % 4 != 3) {
            auto s = std::make_shared<SaleRecord>();
            s->invoice_no = QStringLiteral("INV-%1").arg(i);
            s->customer = party;
            s->date = date;
            s->items = QStringLiteral("Item %1 x2.00 @₹50.00 (GST 18.0%)").arg(i % 200);
            s->taxable_amount = 100.0;
            s->gst_amount = 18.0;
            s->total_amount = 118.0;
            source.sales.push_back(s);
        } else {
            auto p = std::make_shared<PurchaseRecord>();
            p->invoice_no = QStringLiteral("B-%1").arg(i);
            p->supplier = party;
            p->payment_mode = QStringLiteral("Credit");
            p->date = date;
            p->items = QStringLiteral("Item %1 x2.00 @₹50.00 = ₹100.00 (GST 18.0%)").arg(i % 200);
            p->taxable_amount = 100.0;
            p->gst_amount = 18.0;
            p->net_amount = 118.0;
            source.purchases.push_back(p);
        }
    }
    f.file = f.dir->filePath(QStringLiteral("vouchers.xml"));
    interchange::write_tally_transactions(source, f.file, std::nullopt, QStringLiteral("\n"));
    f.fileSize = QFile(f.file).size();
    {
        f.cleaned = f.dir->filePath(QStringLiteral("cleaned.xml"));
        QFile out(f.cleaned);
        out.open(QIODevice::WriteOnly);
        interchange::DecodedFile in(f.file);
        interchange::CleanXMLStream stream([&in](int n) { return in.read(n); });
        for (QString piece = stream.read(1 << 16); !piece.isEmpty(); piece = stream.read(1 << 16)) {
            out.write(piece.toUtf8());
        }
    }

    // The books the import goes into.
    {
        const std::unique_ptr<Books> target = bench::open_books(kSession);
        for (const LedgerPtr& l : parties()) target->ledgers.push_back(l);
        target->save_ledgers_to_file();
        f.templateDb = f.dir->filePath(QStringLiteral("template.db"));
        target->close();
        QFile::copy(target->db_path, f.templateDb);
    }
    return fixtures.emplace(count, std::move(f)).first->second;
}

void BM_ImportVouchers(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    int taken = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto books = std::make_unique<Books>(kSession);
        QFile::remove(books->db_path);
        QFile::copy(f.templateDb, books->db_path);
        books->init_database();
        books->loadAll();
        state.ResumeTiming();
        const interchange::ImportResult r = interchange::import_tally_vouchers_file(*books, f.file);
        if (!r.ok()) state.SkipWithError(r.error.toStdString().c_str());
        taken = r.sales_added + r.purchases_added;
        state.PauseTiming();
        books.reset();
        state.ResumeTiming();
    }
    state.counters["vouchers"] = taken;
    state.counters["MB"] = static_cast<double>(f.fileSize) / 1e6;
}

// The reading part of the import alone: decoding, cleaning, tokenising and the voucher trees,
// nothing posted or written.
void BM_ReadVoucherTrees(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    double growth = 0.0;
    for (auto _ : state) {
        qint64 vouchers = 0;
        // What the reading holds resident beyond what was there before it, sampled as it goes:
        // a few megabytes of the file whatever its size, not the file.
        const double before = residentNowMB();
        double peak = before;
        const auto error = interchange::readXmlFileElements(
            f.file, {QStringLiteral("VOUCHER")}, [&](const interchange::XmlNode&) {
                if (++vouchers % 1000 == 0) peak = std::max(peak, residentNowMB());
            });
        if (error) state.SkipWithError(error->text().toStdString().c_str());
        benchmark::DoNotOptimize(vouchers);
        growth = std::max(growth, std::max(peak, residentNowMB()) - before);
    }
    state.counters["resident_growth_MB"] = growth;
    state.counters["MB"] = static_cast<double>(f.fileSize) / 1e6;
}

// Floor: the same file, cleaned beforehand, tokenised by QXmlStreamReader; nothing kept.
void BM_FloorTokenise(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QFile file(f.cleaned);
        file.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(&file);
        reader.setNamespaceProcessing(false);
        qint64 tokens = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        if (reader.hasError()) state.SkipWithError(reader.errorString().toStdString().c_str());
        benchmark::DoNotOptimize(tokens);
    }
}

// A masters file whose one stock item carries `count` attributes.
const QString& attributesFile(int count) {
    static std::map<int, QString> files;
    static QTemporaryDir dir;
    auto it = files.find(count);
    if (it != files.end()) return it->second;
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ENVELOPE><STOCKITEM NAME=\"X\"";
    for (int i = 0; i < count; ++i) xml += " A" + QByteArray::number(i) + "=\"1\"";
    xml += "/></ENVELOPE>\n";
    const QString path = dir.filePath(QStringLiteral("attributes%1.xml").arg(count));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(xml);
    return files.emplace(count, path).first->second;
}

void BM_RefuseManyAttributes(benchmark::State& state) {
    const QString& path = attributesFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto error = interchange::readXmlFileElements(path, {QStringLiteral("STOCKITEM")},
                                                            [](const interchange::XmlNode&) {});
        if (!error) state.SkipWithError("the file was taken");
    }
    state.counters["MB"] = static_cast<double>(QFile(path).size()) / 1e6;
}

// Floor: the file read and each of its bytes looked at once.
void BM_FloorReadBytes(benchmark::State& state) {
    const QString& path = attributesFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(std::count(bytes.begin(), bytes.end(), '='));
    }
}

BENCHMARK(BM_RefuseManyAttributes)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorReadBytes)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportVouchers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadVoucherTrees)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorTokenise)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
