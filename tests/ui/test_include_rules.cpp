// Keeps the folders of src/ in their floors, read from the #include lines:
// - shell/ is included only from shell/ and startup/ (startup composes the work area);
// - startup/ is included only from startup/;
// - a page folder (masters, sales, purchases, vouchers, reports, interchange) includes nothing
//   of another page folder, neither its pages nor its core code: the page folders stand on one
//   floor, and what two subsystems share lives below them (common/, store/, pdf/, ui/), or is
//   reached through the work area (ui/work_area.h).
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

const QStringList kPageFolders = {QStringLiteral("masters"),   QStringLiteral("sales"),
                                  QStringLiteral("purchases"), QStringLiteral("vouchers"),
                                  QStringLiteral("reports"),   QStringLiteral("interchange")};

QString srcRoot() { return qEnvironmentVariable("ZUBO_SOURCE_DIR") + QStringLiteral("/src"); }

QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct Include {
    QString from;    // "reports/reports_row_actions.cpp"
    QString target;  // "sales/sales_page.h"
};

std::vector<Include> includes() {
    std::vector<Include> found;
    const QString root = srcRoot();
    const QRegularExpression line(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                  QRegularExpression::MultilineOption);
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        for (auto m = line.globalMatch(readAll(path)); m.hasNext();)
            found.push_back({rel, m.next().captured(1)});
    }
    return found;
}

QString folderOf(const QString& path) { return path.section(QLatin1Char('/'), 0, 0); }

// The includes that break the rules, each as "from -> target".
QStringList offenders(const std::vector<Include>& all) {
    QStringList out;
    for (const Include& inc : all) {
        const QString from = folderOf(inc.from);
        const QString to = inc.target.contains(QLatin1Char('/')) ? folderOf(inc.target) : from;
        if (from == to) continue;
        const bool broken = (to == QLatin1String("shell") && from != QLatin1String("startup")) ||
                            to == QLatin1String("startup") ||
                            (kPageFolders.contains(from) && kPageFolders.contains(to));
        if (broken) out << inc.from + QStringLiteral(" -> ") + inc.target;
    }
    return out;
}

TEST(IncludeRules, TheRulesCatchEachKindOfWrongArrow) {
    struct Case {
        const char* from;
        const char* target;
        bool broken;
    } cases[] = {
        {"reports/a.cpp", "shell/dashboard_widget.h", true},
        {"ui/a.cpp", "shell/page_table.h", true},
        {"startup/a.cpp", "shell/dashboard_widget.h", false},
        {"shell/a.cpp", "startup/app_setup.h", true},
        {"reports/a.cpp", "startup/account_service.h", true},
        {"purchases/a.cpp", "sales/sales_page.h", true},
        {"purchases/a.cpp", "sales/sales_saving.h", true},
        {"purchases/a.cpp", "store/session.h", false},
        {"reports/a.cpp", "ui/work_area.h", false},
        {"shell/a.cpp", "sales/sales_page.h", false},
        {"sales/a.cpp", "sales/sales_page.h", false},
        {"sales/a.cpp", "sales_page.h", false},
    };
    for (const Case& c : cases) {
        const QStringList found =
            offenders({{QString::fromLatin1(c.from), QString::fromLatin1(c.target)}});
        EXPECT_EQ(!found.isEmpty(), c.broken) << c.from << " -> " << c.target;
    }
}

TEST(IncludeRules, TheFoldersOfSrcKeepTheirFloors) {
    ASSERT_TRUE(QDir(srcRoot()).exists()) << srcRoot().toStdString();
    const std::vector<Include> all = includes();
    ASSERT_GT(all.size(), 500u);  // the scan found the sources
    const QStringList found = offenders(all);
    EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
