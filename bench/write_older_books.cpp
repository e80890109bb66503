// Writes the books of N sales (bench_company.h: half as many purchases, a quarter as many
// receipts, payments and journal vouchers, a note of each kind for every tenth sale) as an older
// version wrote them, before vouchers kept their GST split, into a data folder that outlives the
// program: DIR/ZUBOAccounting/<the benchmarks' machine and user>/zubo_data.db. bench/window-timings
// points LOCALAPPDATA at a copy of DIR, so that the real program meets the books' first start
// after the upgrade there. Prints DIR.
//
//   zubo_write_older_books SIZE DIR
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "bench_company.h"
#include "store/data_folder.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool ok = false;
    const int size = args.size() == 3 ? args[1].toInt(&ok) : 0;
    if (!ok || size <= 0) {
        std::fprintf(stderr, "usage: zubo_write_older_books SIZE DIR\n");
        return 2;
    }
    const QString target = QDir(args[2]).absolutePath();
    try {
        // Writes the books into a folder of its own, which goes with this program; the copy
        // below is what stays.
        bench::use_older_company(size);
        const zubo::DataPaths from = zubo::resolveDataPaths();
        bench::point_environment_at(target);
        const zubo::DataPaths to = zubo::resolveDataPaths();
        QDir().mkpath(to.data_dir);
        QFile::remove(to.db_path);
        if (!QFile::copy(from.db_path, to.db_path)) {
            std::fprintf(stderr, "could not copy the books to %s\n", qPrintable(to.db_path));
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "could not write the books: %s\n", e.what());
        return 1;
    }
    QTextStream(stdout) << target << '\n';
    return 0;
}
