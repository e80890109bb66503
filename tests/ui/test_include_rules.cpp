// Keeps the folders of src/ in their floors, read from the #include lines:
// - shell/ is included only from shell/ and startup/ (startup composes the work area);
// - startup/ is included only from startup/;
// - a page folder (masters, sales, purchases, vouchers, reports, interchange) includes no page
//   header of another page folder. A page header is one whose source file the folder's
//   CMakeLists.txt builds into zubo_gui; core headers of another folder (its rules, savers and
//   PDF writers in zubo_core) are fine.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

const QStringList kPageFolders = {
    QStringLiteral("masters"),  QStringLiteral("sales"),   QStringLiteral("purchases"),
    QStringLiteral("vouchers"), QStringLiteral("reports"), QStringLiteral("interchange")};

QString srcRoot() { return qEnvironmentVariable("ZUBO_SOURCE_DIR") + QStringLiteral("/src"); }

QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// "folder/name.h" for every source the folder's CMakeLists.txt lists under zubo_gui.
QSet<QString> pageHeaders() {
    QSet<QString> headers;
    const QRegularExpression gui(QStringLiteral("target_sources\\(\\s*zubo_gui\\s+PRIVATE([^)]*)\\)"));
    for (const QString& folder : kPageFolders) {
        const QString cmake = readAll(srcRoot() + QLatin1Char('/') + folder + QStringLiteral("/CMakeLists.txt"));
        for (auto it = gui.globalMatch(cmake); it.hasNext();) {
            for (const QString& source : it.next().captured(1).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                     Qt::SkipEmptyParts)) {
                QString header = source;
                header.replace(QRegularExpression(QStringLiteral("\\.cpp$")), QStringLiteral(".h"));
                headers.insert(folder + QLatin1Char('/') + header);
            }
        }
    }
    return headers;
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
QStringList offenders(const std::vector<Include>& all, const QSet<QString>& pages) {
    QStringList out;
    for (const Include& inc : all) {
        const QString from = folderOf(inc.from);
        const QString to = inc.target.contains(QLatin1Char('/')) ? folderOf(inc.target) : from;
        if (from == to) continue;
        const bool broken =
            (to == QLatin1String("shell") && from != QLatin1String("startup")) ||
            to == QLatin1String("startup") ||
            (kPageFolders.contains(from) && pages.contains(inc.target));
        if (broken) out << inc.from + QStringLiteral(" -> ") + inc.target;
    }
    return out;
}

TEST(IncludeRules, TheRulesCatchEachKindOfWrongArrow) {
    const QSet<QString> pages = {QStringLiteral("sales/sales_page.h")};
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
        {"purchases/a.cpp", "sales/sales_saving.h", false},
        {"shell/a.cpp", "sales/sales_page.h", false},
        {"sales/a.cpp", "sales/sales_page.h", false},
        {"sales/a.cpp", "sales_page.h", false},
    };
    for (const Case& c : cases) {
        const QStringList found =
            offenders({{QString::fromLatin1(c.from), QString::fromLatin1(c.target)}}, pages);
        EXPECT_EQ(!found.isEmpty(), c.broken) << c.from << " -> " << c.target;
    }
}

TEST(IncludeRules, TheFoldersOfSrcKeepTheirFloors) {
    ASSERT_TRUE(QDir(srcRoot()).exists()) << srcRoot().toStdString();
    const QSet<QString> pages = pageHeaders();
    // The pages of every page folder are known, or the third rule would check nothing.
    for (const char* page : {"masters/accounting_page.h", "sales/sales_page.h",
                             "purchases/purchase_page.h", "vouchers/journal_page.h",
                             "reports/reports_widget.h", "interchange/utilities_page.h"})
        EXPECT_TRUE(pages.contains(QString::fromLatin1(page))) << page;
    const QStringList found = offenders(includes(), pages);
    EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
