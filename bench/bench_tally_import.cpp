// The Tally vouchers import at 1,000 / 10,000 / 100,000 sales, of the file our own export writes
// from the books of years of use the window opens (bench_company: the sales, a third of them cash,
// with their purchases, receipts, payments, journal vouchers and notes; 1.2 GB at 100,000), and
// its reading part alone, beside their floor: a scan of the same file's bytes that finds every
// tag and the text between, which no XML reader can go below. Qt's tokeniser over the same file
// stands beside it, for what the reader the import reads through costs alone.
//
// The import runs into fresh books that hold the masters (the masters file of the same books,
// imported once into a database that each run starts from a copy of, untimed), so every sale and
// purchase of the file is new and taken; what it leaves out of the other kinds is the label. It
// reports `longest_hold_ms`, the longest time the calling thread (the window's) went without
// being let go, and `peak_resident_MB`, how far the process's resident memory rose above what it
// was before (the system's own peak, VmHWM, started afresh); the reading reports the same as
// `resident_growth_MB`. Times are the wall clock's, since the import works on a thread of its own.
//
// At 1,000 sales the same file with 16,000 vouchers of types of its own stands beside it: what
// the summary of the kinds left out costs.
//
// Beside them, the refusal of an element of too many attributes (10,000 / 100,000 / 1,000,000 in
// one start tag, a masters file of up to 15 MB) and its floor: one pass over the file's bytes.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "bench_company.h"
#include "interchange/tally_export.h"
#include "interchange/tally_import.h"
#include "interchange/xml_reading.h"
#include "store/books.h"

using namespace zubo;

namespace {

const QVariantMap kSession{{"firm_name", "Bench Traders"}, {"gstin", "08AAACB1234K1Z5"}};

// One size at a time: the file of 100,000 sales is 1.2 GB, so the fixture of the size before is
// removed, file and folder, before the next is made, and the file is never copied or cleaned
// into a second one.
struct Fixture {
    int size = 0;
    std::unique_ptr<QTemporaryDir> dir;
    QString file;        // the vouchers file
    QString templateDb;  // books with the masters and no vouchers
    qint64 fileSize = 0;
    int sourceVouchers = 0;  // the sales and purchases the file holds
    QString error;           // why the fixture could not be made
};

void make(Fixture& f) {
    f.dir = std::make_unique<QTemporaryDir>();
    f.file = f.dir->filePath(QStringLiteral("vouchers.xml"));
    const QString masters = f.dir->filePath(QStringLiteral("masters.xml"));
    {
        bench::use_company(f.size);
        const std::unique_ptr<Books> source = bench::open_books(kSession);
        const interchange::ExportResult vouchers = interchange::write_tally_transactions(
            *source, f.file, std::nullopt, QStringLiteral("\n"));
        const interchange::ExportResult written = interchange::write_tally_masters(
            *source, masters, QDate(2026, 3, 31), QStringLiteral("\n"));
        if (!vouchers.ok() || !written.ok()) {
            f.error = QStringLiteral("export: ") + vouchers.error + written.error;
            return;
        }
        f.sourceVouchers = static_cast<int>(source->sales.size() + source->purchases.size());
    }
    f.fileSize = QFile(f.file).size();

    bench::point_environment_at(f.dir->path());
    const std::unique_ptr<Books> target = bench::open_books(kSession);
    const interchange::ImportResult r = interchange::import_tally_masters_file(*target, masters);
    QFile::remove(masters);
    if (!r.ok()) {
        f.error = QStringLiteral("masters: ") + r.error;
        return;
    }
    target->close();
    f.templateDb = f.dir->filePath(QStringLiteral("template.db"));
    QFile::copy(target->db_path, f.templateDb);
}

Fixture& fixture(int size) {
    static std::unique_ptr<Fixture> current;
    if (!current || current->size != size) {
        current.reset();
        current = std::make_unique<Fixture>();
        current->size = size;
        make(*current);
    }
    bench::point_environment_at(current->dir->path());
    return *current;
}

std::unique_ptr<Books> freshBooks(const Fixture& f) {
    auto books = std::make_unique<Books>(kSession);
    QFile::remove(books->db_path);
    QFile::copy(f.templateDb, books->db_path);
    books->init_database();
    books->loadAll();
    return books;
}

// Whether the fixture was made; the benchmark is skipped, saying why, when it was not.
bool ready(benchmark::State& state, const Fixture& f) {
    if (f.error.isEmpty()) return true;
    state.SkipWithError(f.error.toStdString().c_str());
    return false;
}

void report(benchmark::State& state, const Fixture& f) {
    state.counters["MB"] = static_cast<double>(f.fileSize) / 1e6;
    state.SetBytesProcessed(state.iterations() * f.fileSize);
}

void BM_ImportVouchers(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    if (!ready(state, f)) return;
    int taken = 0;
    double hold = 0.0;
    double peak = 0.0;
    QString leftOut;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Books> books = freshBooks(f);
        bench::ResidentPeak resident;
        if (!resident.start()) state.SetLabel("no peak resident memory here");
        bench::HoldClock clock;
        state.ResumeTiming();
        const interchange::ImportResult r =
            interchange::import_tally_vouchers_file(*books, f.file, clock.runner(&*books));
        state.PauseTiming();
        hold = std::max(hold, clock.longestMs());
        peak = std::max(peak, resident.grownMB());
        taken = r.sales_added + r.purchases_added;
        leftOut = r.left_out;
        books.reset();
        state.ResumeTiming();
        if (!r.ok()) {
            state.SkipWithError(r.error.toStdString().c_str());
        } else if (taken != f.sourceVouchers) {
            const std::string why = QStringLiteral("%1 of the file's %2 sales and purchases taken")
                                        .arg(taken)
                                        .arg(f.sourceVouchers)
                                        .toStdString();
            state.SkipWithError(why.c_str());
        }
    }
    report(state, f);
    state.counters["vouchers"] = taken;
    state.counters["longest_hold_ms"] = hold;
    state.counters["peak_resident_MB"] = peak;
    state.SetLabel(leftOut.toStdString());
}

// The same file with 16,000 vouchers of as many types of the file's own added, which the import
// leaves out and names in its summary: beside BM_ImportVouchers of the same size, what naming
// them costs (it stays linear in the kinds).
constexpr int kOwnKinds = 16000;

const QString& manyKindsFile(Fixture& f) {
    static QString path;
    static int madeFor = 0;
    if (madeFor == f.size && QFile::exists(path)) return path;
    madeFor = f.size;
    path = f.dir->filePath(QStringLiteral("many_kinds.xml"));
    QFile in(f.file);
    in.open(QIODevice::ReadOnly);
    QByteArray xml = in.readAll();
    QByteArray kinds;
    for (int i = 1; i <= kOwnKinds; ++i) {
        const QByteArray n = QByteArray::number(i);
        kinds += "<TALLYMESSAGE><VOUCHER VCHTYPE=\"Own Kind " + n +
                 "\" ACTION=\"Create\"><DATE>20240401</DATE><VOUCHERTYPENAME>Own Kind " + n +
                 "</VOUCHERTYPENAME><VOUCHERNUMBER>" + n +
                 "</VOUCHERNUMBER></VOUCHER>"
                 "</TALLYMESSAGE>\n";
    }
    xml.insert(xml.lastIndexOf("</REQUESTDATA>"), kinds);
    QFile out(path);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(xml);
    return path;
}

void BM_ImportVouchersManyKinds(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    if (!ready(state, f)) return;
    const QString& file = manyKindsFile(f);
    int taken = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Books> books = freshBooks(f);
        state.ResumeTiming();
        const interchange::ImportResult r = interchange::import_tally_vouchers_file(*books, file);
        state.PauseTiming();
        taken = r.sales_added + r.purchases_added;
        const bool named = r.left_out.contains(QStringLiteral("\"Own Kind %1\"").arg(kOwnKinds));
        books.reset();
        state.ResumeTiming();
        if (!r.ok()) {
            state.SkipWithError(r.error.toStdString().c_str());
        } else if (taken != f.sourceVouchers || !named) {
            state.SkipWithError("the file's sales and purchases or its kinds were not all seen");
        }
    }
    state.counters["MB"] = static_cast<double>(QFile(file).size()) / 1e6;
    state.counters["vouchers"] = taken;
    state.counters["kinds"] = kOwnKinds;
}

// The reading part of the import alone: decoding, cleaning, tokenising and the voucher trees,
// nothing posted or written.
void BM_ReadVoucherTrees(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    if (!ready(state, f)) return;
    double growth = 0.0;
    for (auto _ : state) {
        qint64 vouchers = 0;
        state.PauseTiming();
        bench::ResidentPeak resident;
        resident.start();
        state.ResumeTiming();
        const auto error = interchange::readXmlFileElements(
            f.file, {QStringLiteral("VOUCHER")}, [&](const interchange::XmlNode&) { ++vouchers; });
        if (error) state.SkipWithError(error->text().toStdString().c_str());
        benchmark::DoNotOptimize(vouchers);
        growth = std::max(growth, resident.grownMB());
    }
    report(state, f);
    state.counters["resident_growth_MB"] = growth;
}

// What a scan of XML text counts: start tags (an empty element's too), end tags (an empty
// element's too) and the runs of text between tags. The scan keeps where it is between pieces,
// so a tag or a text cut by a read is counted once.
//
// A ">" ends a tag wherever it stands: our files write it as "&gt;" inside attribute values, and
// hold no comments or CDATA.
struct TagScan {
    qint64 starts = 0;
    qint64 ends = 0;
    qint64 texts = 0;

    void scan(const char* p, const char* end) {
        while (p < end) {
            if (!inTag_) {
                const auto* lt = static_cast<const char*>(std::memchr(p, '<', end - p));
                if (!lt) {
                    inText_ = true;
                    return;
                }
                if (lt > p) inText_ = true;
                if (inText_) ++texts;
                inText_ = false;
                inTag_ = true;
                tagBegun_ = false;
                p = lt + 1;
                continue;
            }
            if (!tagBegun_) {
                kind_ = *p;
                tagBegun_ = true;
            }
            const auto* gt = static_cast<const char*>(std::memchr(p, '>', end - p));
            if (!gt) {
                last_ = end[-1];
                return;
            }
            if (gt > p) last_ = gt[-1];
            if (kind_ == '/') {
                ++ends;
            } else if (kind_ != '?' && kind_ != '!') {
                ++starts;
                if (last_ == '/') ++ends;
            }
            inTag_ = false;
            p = gt + 1;
        }
    }

private:
    bool inTag_ = false;
    bool tagBegun_ = false;  // the byte after "<" seen
    bool inText_ = false;
    char kind_ = 0;  // the byte after "<"
    char last_ = 0;  // the byte before ">", as far as the tag has come
};

// Floor: the file read in pieces of a megabyte and every tag and text run found, with nothing
// decoded, checked or kept. A well-formed file ends as many elements as it starts.
void BM_FloorScanTags(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    if (!ready(state, f)) return;
    std::vector<char> buffer(1 << 20);
    TagScan counted;
    for (auto _ : state) {
        QFile file(f.file);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the file does not open");
            break;
        }
        TagScan scan;
        for (qint64 n = file.read(buffer.data(), static_cast<qint64>(buffer.size())); n > 0;
             n = file.read(buffer.data(), static_cast<qint64>(buffer.size()))) {
            scan.scan(buffer.data(), buffer.data() + n);
        }
        if (scan.starts != scan.ends || scan.starts == 0)
            state.SkipWithError("the tags found do not pair up");
        counted = scan;
    }
    report(state, f);
    state.counters["tags"] = static_cast<double>(counted.starts + counted.ends);
    state.counters["texts"] = static_cast<double>(counted.texts);
}

// "&#4;" (Tally's mark before "Applicable", which our files write) is a reference Qt's reader
// refuses: dropped from each piece before it reaches the reader, with a mark cut at the piece's
// end held back for the next. Nothing else of the text is touched.
class MarkDropper {
public:
    QByteArray feed(const QByteArray& piece, bool final) {
        QByteArray text = held_ + piece;
        held_.clear();
        char* out = text.data();
        const char* in = out;
        const char* const end = out + text.size();
        while (in < end) {
            const auto* amp = static_cast<const char*>(std::memchr(in, '&', end - in));
            const char* const stop = amp ? amp : end;
            std::memmove(out, in, static_cast<size_t>(stop - in));
            out += stop - in;
            if (!amp) break;
            const qint64 left = end - amp;
            if (left >= 4 && std::memcmp(amp, "&#4;", 4) == 0) {
                in = amp + 4;
            } else if (left < 4 && !final && std::memcmp(amp, "&#4;", left) == 0) {
                held_ = QByteArray(amp, static_cast<int>(left));
                break;
            } else {
                *out++ = '&';
                in = amp + 1;
            }
        }
        text.truncate(static_cast<int>(out - text.constData()));
        return text;
    }

private:
    QByteArray held_;
};

// Qt's tokeniser alone over the same file, fed as the import feeds it (a piece at a time), with
// nothing kept: the part of the reading that stays while the import reads through Qt.
void BM_QtTokenise(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    if (!ready(state, f)) return;
    for (auto _ : state) {
        QFile file(f.file);
        file.open(QIODevice::ReadOnly);
        QXmlStreamReader reader;
        reader.setNamespaceProcessing(false);
        MarkDropper marks;
        bool fileDone = false;
        qint64 tokens = 0;
        while (true) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::Invalid) {
                if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError || fileDone)
                    break;
                const QByteArray piece = file.read(1 << 20);
                fileDone = piece.isEmpty();
                reader.addData(marks.feed(piece, fileDone));
                continue;
            }
            ++tokens;
            if (token == QXmlStreamReader::EndDocument) break;
        }
        if (reader.hasError()) state.SkipWithError(reader.errorString().toStdString().c_str());
        benchmark::DoNotOptimize(tokens);
    }
    report(state, f);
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

// The vouchers benchmarks run size by size, so each size's file is written once.
void registerVouchers() {
    for (const int size : {1000, 10000, 100000}) {
        for (benchmark::internal::Benchmark* b :
             {benchmark::RegisterBenchmark("BM_ImportVouchers", BM_ImportVouchers),
              benchmark::RegisterBenchmark("BM_ReadVoucherTrees", BM_ReadVoucherTrees),
              benchmark::RegisterBenchmark("BM_FloorScanTags", BM_FloorScanTags),
              benchmark::RegisterBenchmark("BM_QtTokenise", BM_QtTokenise)}) {
            b->Arg(size)->Unit(benchmark::kMillisecond)->UseRealTime();
        }
        if (size == 1000) {
            benchmark::RegisterBenchmark("BM_ImportVouchersManyKinds", BM_ImportVouchersManyKinds)
                ->Arg(size)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    registerVouchers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
