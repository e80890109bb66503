// Keeps the folders of src/ in their floors, read from the #include lines. From the bottom:
//   common/                                   what every floor uses
//   store/                                    the books
//   ui/, pdf/                                 widgets and keys; PDF layout (side by side)
//   masters/ sales/ purchases/ vouchers/ reports/ interchange/   the page folders
//   shell/                                    the work area that composes the pages
//   startup/                                  main(), the window, the sign-in screen
// A folder includes its own files and those of the floors below it, never one beside it or
// above it: the page folders share nothing but what lives below them and reach the work area
// only through ui/work_area.h, and nothing below startup/ knows how the program starts. Every
// form counts: "shell/x.h", <shell/x.h>, "../shell/x.h" and a bare "x.h" beside the file.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

namespace {

// Each folder of src/ with its floor, lowest first.
const QMap<QString, int>& floors() {
    static const QMap<QString, int> map = {
        {QStringLiteral("common"), 0},    {QStringLiteral("store"), 1},
        {QStringLiteral("ui"), 2},        {QStringLiteral("pdf"), 2},
        {QStringLiteral("masters"), 3},   {QStringLiteral("sales"), 3},
        {QStringLiteral("purchases"), 3}, {QStringLiteral("vouchers"), 3},
        {QStringLiteral("reports"), 3},   {QStringLiteral("interchange"), 3},
        {QStringLiteral("shell"), 4},     {QStringLiteral("startup"), 5},
    };
    return map;
}

QString srcRoot() { return qEnvironmentVariable("ZUBO_SOURCE_DIR") + QStringLiteral("/src"); }

bool existsInSrc(const QString& rel) {
    return QFileInfo::exists(srcRoot() + QLatin1Char('/') + rel);
}

QString folderOf(const QString& rel) { return rel.section(QLatin1Char('/'), 0, 0); }

// The folder of src/ an include reaches from the file `from` (a path under src/), empty for a
// header from outside src/ (the library's, Qt's, the system's), or "?" with what is wrong. Found
// as the compiler finds it: a quoted name beside the including file first, then from src/ (the
// only include folder of ours), and a generated header as the folder of its template (.in).
QString reachedFolder(const QString& from, const QString& directive) {
    static const QRegularExpression form(QStringLiteral("^\\s*([\"<])([^\">]+)[\">]"));
    const QRegularExpressionMatch m = form.match(directive);
    if (!m.hasMatch()) return QStringLiteral("? an include that names no file");
    const bool quoted = m.captured(1) == QLatin1String("\"");
    const QString name = m.captured(2).trimmed();
    const QString dir = QFileInfo(from).path();
    if (quoted || name.contains(QLatin1String(".."))) {
        const QString beside = QDir::cleanPath(dir + QLatin1Char('/') + name);
        if (beside.startsWith(QLatin1String(".."))) return QStringLiteral("? a path out of src/");
        if (existsInSrc(beside)) return folderOf(beside);
    }
    const QString fromSrc = QDir::cleanPath(name);
    if (!fromSrc.startsWith(QLatin1String("..")) && fromSrc.contains(QLatin1Char('/')) &&
        floors().contains(folderOf(fromSrc))) {
        return folderOf(fromSrc);
    }
    for (auto it = floors().cbegin(); it != floors().cend(); ++it) {
        if (existsInSrc(it.key() + QLatin1Char('/') + name + QStringLiteral(".in")))
            return it.key();
    }
    if (quoted) return QStringLiteral("? a quoted name found nowhere in src/");
    return QString();
}

// Why the include breaks the floors, or empty when it keeps them.
QString offence(const QString& from, const QString& directive) {
    const QString mine = folderOf(from);
    if (!floors().contains(mine)) return QStringLiteral("a file outside the known folders");
    const QString reached = reachedFolder(from, directive);
    if (reached.isEmpty() || reached == mine) return QString();
    if (reached.startsWith(QLatin1Char('?'))) return reached.mid(2);
    const int here = floors().value(mine);
    const int there = floors().value(reached, -1);
    if (there < 0) return QStringLiteral("a folder of src/ on no floor");
    if (there == here) return QStringLiteral("a folder beside it");
    if (there > here) return QStringLiteral("a floor above it");
    return QString();
}

struct Include {
    QString from;       // "reports/reports_row_actions.cpp"
    QString directive;  // "\"sales/sales_page.h\"" as written after #include
};

std::vector<Include> includesOfSrc() {
    std::vector<Include> found;
    const QString root = srcRoot();
    const QRegularExpression line(QStringLiteral("^\\s*#\\s*include\\s*(.*)$"),
                                  QRegularExpression::MultilineOption);
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        const QString rel = QDir(root).relativeFilePath(path);
        for (auto m = line.globalMatch(text); m.hasNext();)
            found.push_back({rel, m.next().captured(1).trimmed()});
    }
    return found;
}

// Each rule, proved by an include that must break it (and a few that must not), in every form.
TEST(IncludeRules, EachRuleCatchesAPlantedInclude) {
    const struct {
        const char* from;
        const char* directive;
        bool broken;
    } cases[] = {
        // up from the lowest floors
        {"common/a.cpp", "\"store/books.h\"", true},
        {"common/a.cpp", "\"ui/work_area.h\"", true},
        {"store/a.cpp", "\"ui/work_area.h\"", true},
        {"store/a.cpp", "\"pdf/pdf_canvas.h\"", true},
        {"store/a.cpp", "<sales/sales_saving.h>", true},
        {"pdf/a.cpp", "\"sales/tax_invoice_pdf.h\"", true},
        {"ui/a.cpp", "\"sales/sales_page.h\"", true},
        {"ui/a.cpp", "\"shell/page_table.h\"", true},
        {"ui/a.cpp", "\"startup/app_setup.h\"", true},
        // ui/ and pdf/ stand side by side
        {"ui/a.cpp", "\"pdf/pdf_canvas.h\"", true},
        {"pdf/a.cpp", "\"ui/scaling.h\"", true},
        // a page folder reaches neither another page folder nor shell/ nor startup/
        {"purchases/a.cpp", "\"sales/sales_page.h\"", true},
        {"purchases/a.cpp", "\"sales/sales_saving.h\"", true},
        {"interchange/a.cpp", "\"reports/report_table.h\"", true},
        {"masters/a.cpp", "\"vouchers/journals.h\"", true},
        {"reports/a.cpp", "\"shell/dashboard_widget.h\"", true},
        {"reports/a.cpp", "<shell/dashboard_widget.h>", true},
        {"reports/a.cpp", "\"../shell/dashboard_widget.h\"", true},
        {"reports/a.cpp", "<../shell/dashboard_widget.h>", true},
        {"reports/a.cpp", "\"./../shell/./dashboard_widget.h\"", true},
        {"reports/a.cpp", "\"startup/account_service.h\"", true},
        {"vouchers/a.cpp", "\"../startup/main_window.h\"", true},
        // shell/ composes the pages but not the start
        {"shell/a.cpp", "\"startup/app_setup.h\"", true},
        {"shell/a.cpp", "<startup/main_window.h>", true},
        // what the compiler could not find beside the file or from src/, and odd forms
        {"reports/a.cpp", "\"dashboard_widget.h\"", true},
        {"reports/a.cpp", "\"../../outside.h\"", true},
        {"reports/a.cpp", "SOME_MACRO", true},
        {"tools/a.cpp", "\"common/text.h\"", true},
        // arrows that keep the floors
        {"startup/a.cpp", "\"shell/dashboard_widget.h\"", false},
        {"startup/a.cpp", "<shell/dashboard_widget.h>", false},
        {"shell/a.cpp", "\"sales/sales_page.h\"", false},
        {"shell/a.cpp", "\"../interchange/utilities_page.h\"", false},
        {"reports/a.cpp", "\"ui/work_area.h\"", false},
        {"reports/a.cpp", "\"pdf/pdf_canvas.h\"", false},
        {"purchases/a.cpp", "\"store/session.h\"", false},
        {"pdf/a.cpp", "\"store/books.h\"", false},
        {"ui/a.cpp", "\"../store/books.h\"", false},
        {"store/a.cpp", "<common/text.h>", false},
        {"sales/a.cpp", "\"sales/sales_page.h\"", false},
        {"sales/a.cpp", "\"sales_page.h\"", false},
        {"store/a.cpp", "\"build_settings.h\"", false},
        {"ui/a.cpp", "<QWidget>", false},
        {"store/a.cpp", "<sqlcipher/sqlite3.h>", false},
        {"common/a.cpp", "<vector>", false},
    };
    for (const auto& c : cases) {
        const QString why = offence(QString::fromLatin1(c.from), QString::fromLatin1(c.directive));
        EXPECT_EQ(!why.isEmpty(), c.broken)
            << c.from << " includes " << c.directive << ": " << why.toStdString();
    }
    // The generated header belongs to the folder of its template.
    EXPECT_EQ(
        reachedFolder(QStringLiteral("startup/a.cpp"), QStringLiteral("\"build_settings.h\"")),
        QStringLiteral("common"));
}

TEST(IncludeRules, EveryFolderOfSrcStandsOnAFloor) {
    const QStringList folders = QDir(srcRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_FALSE(folders.isEmpty()) << srcRoot().toStdString();
    for (const QString& folder : folders)
        EXPECT_TRUE(floors().contains(folder)) << folder.toStdString();
    EXPECT_EQ(folders.size(), floors().size());
}

TEST(IncludeRules, TheFoldersOfSrcKeepTheirFloors) {
    const std::vector<Include> all = includesOfSrc();
    ASSERT_GT(all.size(), 500u);  // the scan found the sources
    QStringList broken;
    for (const Include& inc : all) {
        const QString why = offence(inc.from, inc.directive);
        if (!why.isEmpty())
            broken << inc.from + QStringLiteral(" includes ") + inc.directive +
                          QStringLiteral(": ") + why;
    }
    EXPECT_TRUE(broken.isEmpty()) << broken.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
