// The drop-down's search filter, row painting and side-list placement, checked without a window.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <ostream>

#include "support/qstring_printing.h"
#include "ui/dropdown_delegate.h"
#include "ui/dropdown_search_proxy.h"
#include "ui/dropdown_state.h"

// Readable failure messages for Qt texts.
namespace {

using ui::SmoothComboSearchProxy;

// Reads the column-0 display text of every row, top to bottom, so a test can compare what a proxy
// currently lists against an expected QStringList in one check.
QStringList listed(const QAbstractItemModel& model) {
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) out << model.index(r, 0).data().toString();
    return out;
}

// --- scores -------------------------------------------------------------------------------------

struct ScoreRow {
    // Description of the case; PrintTo shows only this in failure output, so a failing case is
    // named by its rule rather than by a raw byte dump of the struct.
    const char* what;
    // Already lower-cased, as the proxy would pass it, so these cases test scoring alone and not
    // normalisation.
    const char* row;     // normalised row text
    const char* search;  // normalised search
    // Expected rank: 0 to 6 for the rule that applies, with lower meaning a plainer match, and 99
    // for no match.
    int score;
};
void PrintTo(const ScoreRow& row, std::ostream* os) { *os << row.what; }

class SearchScore : public ::testing::TestWithParam<ScoreRow> {};

TEST_P(SearchScore, FollowsTheLadder) {
    const ScoreRow& c = GetParam();
    const QString search = QString::fromUtf8(c.search);
    // Builds the same word list the score function expects alongside the whole search; empty parts
    // are skipped so doubled blanks yield no empty token.
    const QStringList tokens = search.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT_EQ(SmoothComboSearchProxy::score(QString::fromUtf8(c.row), search, tokens), c.score)
        << c.what;
}

// Each case pins one rung of the ladder. For example "cih" against "cash in hand" scores 5 by
// initials, while "ch" against "xcxh" stays 99 because the in-order rule needs at least three
// characters.
INSTANTIATE_TEST_SUITE_P(
    Rules, SearchScore,
    ::testing::Values(
        ScoreRow{"no search lists even an empty row", "", "", 0},
        ScoreRow{"an empty row never matches a search", "", "a", 99},
        ScoreRow{"equal text", "cash", "cash", 0},
        ScoreRow{"row starts with the search", "cash sales", "cash", 1},
        ScoreRow{"a later word starts with the search", "petty cash", "cash", 2},
        ScoreRow{"every search word starts a word", "abc sundry debtors", "sun deb", 3},
        ScoreRow{"a bracket before the word: the words only occur",
                 "abc (sundry debtors) (bal: 0.00 dr)", "sun deb", 4},
        ScoreRow{"initials", "cash in hand", "cih", 5},
        ScoreRow{"three characters in order", "cash", "csh", 6},
        ScoreRow{"two characters are too few for the in-order rule", "xcxh", "ch", 99},
        ScoreRow{"a two-word search never matches by initials", "xa ya zb", "x yz", 6},
        ScoreRow{"a blank in the search needs a blank in the row", "abxd", "a xz", 99},
        ScoreRow{"nothing in common", "bank", "cash", 99}));

// --- what the filter lists, in which order ------------------------------------------------------

struct ListRow {
    // Description of the case; PrintTo shows only this in failure output.
    const char* what;
    // Source rows in model order; QString() makes an empty row.
    QStringList entries;
    const char* search;
    // Rows the proxy must list, in the order it must list them.
    QStringList expected;
};
void PrintTo(const ListRow& row, std::ostream* os) { *os << row.what; }

class SearchListing : public ::testing::TestWithParam<ListRow> {};

TEST_P(SearchListing, KeepsTheEntriesOwnOrder) {
    const ListRow& c = GetParam();
    QStandardItemModel model;
    for (const QString& e : c.entries) model.appendRow(new QStandardItem(e));
    SmoothComboSearchProxy proxy;
    proxy.setSourceModel(&model);
    // The tester watches the proxy's signals and structure while the search changes, and Fatal
    // mode aborts on the first model-contract breach instead of only logging it.
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    proxy.set_search_text(QString::fromUtf8(c.search));
    EXPECT_EQ(listed(proxy), c.expected) << c.what;
}

// Row texts in the ledger form of name, group in brackets, then balance, matching what the
// drop-down shows.
const QString kCash = QStringLiteral("CASH (Cash-in-Hand) (Bal: 0.00 DR)");
const QString kPetty = QStringLiteral("Petty Cash (Cash-in-Hand) (Bal: 0.00 DR)");
const QString kBank = QStringLiteral("HDFC Bank (Bank Accounts) (Bal: 10.00 DR)");
const QString kAbc = QStringLiteral("ABC (Sundry Debtors) (Bal: 0.00 DR)");

// The "first match stays first" case shows that "CASH SALES" (score 1) stays ahead of the exact
// "CASH" (score 0). The "gupta" case shows that the in-order match "CGST OUTPUT…" moves behind the
// two word-start matches. So ranking does not simply sort by score.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchListing,
    ::testing::Values(
        ListRow{"no search lists every entry, empty ones too",
                {kCash, QString(), kBank},
                "",
                {kCash, QString(), kBank}},
        ListRow{"a search never lists an empty entry", {QString(), kCash}, "c", {kCash}},
        ListRow{"prefix and word-start matches in the drop-down's order",
                {kPetty, kBank, kCash},
                "cash",
                {kPetty, kCash}},
        ListRow{"both words occur behind a bracket", {kCash, kAbc}, "sun deb", {kAbc}},
        ListRow{"the first match stays first even when a later one is exact",
                {QStringLiteral("CASH SALES"), QStringLiteral("CASH")},
                "cash",
                {QStringLiteral("CASH SALES"), QStringLiteral("CASH")}},
        ListRow{"the search is trimmed, lower-cased and its blanks collapsed",
                {kBank, kPetty},
                "  PETTY \t  cash ",
                {kPetty}},
        ListRow{"initials and characters in order",
                {QStringLiteral("Cash In Hand"), QStringLiteral("cash"), QStringLiteral("xcxh")},
                "cih",
                {QStringLiteral("Cash In Hand")}},
        ListRow{"letters-in-order matches follow the plainer ones, each in list order",
                {QStringLiteral("CGST OUTPUT (Duties & Taxes) (Bal: 0.00 CR)"),
                 QStringLiteral("Purchase Account (Purchase Accounts) (Bal: 0.00 DR)"),
                 QStringLiteral("Gupta Stores (Sundry Debtors) (Bal: 0.00 DR)"),
                 QStringLiteral("Gupta Traders (Sundry Debtors) (Bal: 0.00 DR)")},
                "gupta",
                {QStringLiteral("Gupta Stores (Sundry Debtors) (Bal: 0.00 DR)"),
                 QStringLiteral("Gupta Traders (Sundry Debtors) (Bal: 0.00 DR)"),
                 QStringLiteral("CGST OUTPUT (Duties & Taxes) (Bal: 0.00 CR)")}},
        ListRow{"letters in order alone keep list order",
                {kCash, QStringLiteral("cash")},
                "csh",
                {kCash, QStringLiteral("cash")}}));

// A refill changes rows under a search in force: the next search must see the new texts.
TEST(SearchFilter, ChangedAndAddedRowsAreScoredAfresh) {
    // The order matters: change a row while "cas" is active, then search again; insert under the
    // active search; then remove rows and search again.
    QStandardItemModel model;
    for (const char* e : {"Bank", "Cash", "Sales"}) model.appendRow(new QStandardItem(e));
    SmoothComboSearchProxy proxy;
    proxy.setSourceModel(&model);
    proxy.set_search_text(QStringLiteral("cas"));
    ASSERT_EQ(listed(proxy), QStringList({QStringLiteral("Cash")}));

    // Edits row 0 while the "cas" filter is in force; the next search must pick up the new text
    // "Cash Bank".
    model.item(0)->setText(QStringLiteral("Cash Bank"));
    proxy.set_search_text(QStringLiteral("cash"));
    EXPECT_EQ(listed(proxy), QStringList({QStringLiteral("Cash Bank"), QStringLiteral("Cash")}));

    // No new search is set here, so "Cashier" must be scored against the "cash" search already in
    // force as soon as it is inserted.
    model.insertRow(0, new QStandardItem(QStringLiteral("Cashier")));
    EXPECT_EQ(listed(proxy).value(0), QStringLiteral("Cashier"));
    // After the insert the rows are Cashier, Cash Bank, Cash, Sales; removing two rows from row 1
    // leaves Cashier and Sales, so "sal" must list only Sales.
    model.removeRows(1, 2);
    proxy.set_search_text(QStringLiteral("sal"));
    EXPECT_EQ(listed(proxy), QStringList({QStringLiteral("Sales")}));
}

// --- row painting
// ---------------------------------------------------------------------------------

struct SplitRow {
    // Description of the case; PrintTo shows only this in failure output.
    const char* what;
    QString text;
    QString name;
    // Right-hand part of the row; empty when the text has neither a balance nor a stock part.
    QString figure;
};
void PrintTo(const SplitRow& row, std::ostream* os) { *os << row.what; }

class RowSplit : public ::testing::TestWithParam<SplitRow> {};

TEST_P(RowSplit, NameLeftFigureRight) {
    const SplitRow& c = GetParam();
    const ui::BalanceTextParts parts = ui::split_balance_text(c.text);
    EXPECT_EQ(parts.name, c.name) << c.what;
    EXPECT_EQ(parts.figure, c.figure) << c.what;
}

// The name loses the padding before " | ", the figure gains a blank after "Stock:", and a "(Bal:
// …)" suffix is split off ahead of any stock part, which then stays in the name.
INSTANTIATE_TEST_SUITE_P(
    Texts, RowSplit,
    ::testing::Values(
        SplitRow{"ledger with group and balance",
                 QStringLiteral("CASH (Cash-in-Hand) (Bal: 1500.00 DR)"),
                 QStringLiteral("CASH (Cash-in-Hand)"), QStringLiteral("1500.00 DR")},
        SplitRow{"stock item padded to 35",
                 QStringLiteral("Pen").leftJustified(35) + QStringLiteral(" | Stock: 5 Pcs"),
                 QStringLiteral("Pen"), QStringLiteral("Stock: 5 Pcs")},
        SplitRow{"stock without the blank after the colon", QStringLiteral("Ink | Stock:2 Box"),
                 QStringLiteral("Ink"), QStringLiteral("Stock: 2 Box")},
        SplitRow{"balance wins over stock", QStringLiteral("X | Stock: 1 (Bal: 2.00 CR)"),
                 QStringLiteral("X | Stock: 1"), QStringLiteral("2.00 CR")},
        SplitRow{"plain name", QStringLiteral("End of List"), QStringLiteral("End of List"),
                 QString()}));

struct PaintRow {
    const char* what;
    // Combined with State_Enabled before painting.
    QStyle::State state;
    // Expected opaque ARGB colour of the row background.
    QRgb background;
};
void PrintTo(const PaintRow& row, std::ostream* os) { *os << row.what; }

class RowPaint : public ::testing::TestWithParam<PaintRow> {};

TEST_P(RowPaint, BackgroundFollowsTheRowState) {
    const PaintRow& c = GetParam();
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("CASH (Cash-in-Hand) (Bal: 0.00 DR)")));
    ui::BalanceItemDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 300, 30);
    // Adds State_Enabled to every case so that only the case's own state bit differs between runs.
    option.state = c.state | QStyle::State_Enabled;
    // Starts transparent so any pixel the delegate leaves unpainted would differ from every
    // expected opaque colour.
    QImage image(300, 30, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The painter is scoped so it ends before the pixels are read back.
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
    }
    // Opposite corners (1,1) and (299,29) are both checked, so the background must cover the whole
    // 300 by 30 rect and not just part of it.
    EXPECT_EQ(image.pixel(1, 1), c.background) << c.what;
    EXPECT_EQ(image.pixel(299, 29), c.background) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    States, RowPaint,
    ::testing::Values(PaintRow{"highlighted", QStyle::State_Selected, 0xFFFACC15},
                      PaintRow{"under the mouse", QStyle::State_MouseOver, 0xFFF1F5F9},
                      PaintRow{"other", QStyle::State_None, 0xFFFFFFFF}));

// Compares against a plain QStyledItemDelegate on the same option and index, so the check is
// independent of font and style metrics.
TEST(RowPaint, RowsAreTwelvePixelsTaller) {
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Pen")));
    ui::BalanceItemDelegate delegate;
    QStyledItemDelegate plain;
    QStyleOptionViewItem option;
    EXPECT_EQ(delegate.sizeHint(option, model.index(0, 0)).height(),
              plain.sizeHint(option, model.index(0, 0)).height() + 12);
}

// --- placement
// ------------------------------------------------------------------------------------

struct PlaceRow {
    const char* what;
    QRect window;
    QRect screen;
    // Device scale factor; sizes and offsets in the expected rects grow with it.
    double scale;
    QRect expected;
};
void PrintTo(const PlaceRow& row, std::ostream* os) { *os << row.what; }

class SideListPlacement : public ::testing::TestWithParam<PlaceRow> {};

// The expected rects fit x = window.right() − 12 − width, clamped to the screen's right and left
// margins, y = window top + 65, height = window height − 100 with a 200 floor, and width 350.
TEST_P(SideListPlacement, AtTheWindowsRightEdge) {
    const PlaceRow& c = GetParam();
    EXPECT_EQ(ui::side_list_geometry(c.window, c.screen, c.scale), c.expected) << c.what;
}

// Screen rect reused by most placement cases.
const QRect kFullHd(0, 0, 1920, 1080);

// Worked numbers: the maximised window has right() 1919, so x = 1919 − 12 − 350 = 1557; y = 23 +
// 65 = 88; height = 1017 − 100 = 917. At factor 1.5 the width is 525, x = 999 − 18 − 525 = 456,
// the offset 65 × 1.5 = 97.5 gives 98, and the height is 800 − 150 = 650. Near the bottom the
// height is cut, but never below 150.
INSTANTIATE_TEST_SUITE_P(
    Windows, SideListPlacement,
    ::testing::Values(PlaceRow{"maximised window on a 1920x1080 screen",
                               QRect(QPoint(0, 23), QPoint(1919, 1039)), kFullHd, 1.0,
                               QRect(1557, 88, 350, 917)},
                      PlaceRow{"a dialog 300 high gets the 200 floor", QRect(100, 100, 500, 300),
                               kFullHd, 1.0, QRect(237, 165, 350, 200)},
                      PlaceRow{"a window past the screen's right edge", QRect(1700, 100, 600, 600),
                               kFullHd, 1.0, QRect(1557, 165, 350, 500)},
                      PlaceRow{"a list wider than the window starts at the screen's left margin",
                               QRect(0, 0, 300, 400), QRect(0, 0, 300, 400), 1.0,
                               QRect(12, 65, 350, 300)},
                      PlaceRow{"below the screen: cut, with the 150 floor", QRect(0, 900, 800, 600),
                               kFullHd, 1.0, QRect(437, 965, 350, 150)},
                      PlaceRow{"below the screen: cut to what is left", QRect(0, 300, 800, 900),
                               kFullHd, 1.0, QRect(437, 365, 350, 679)},
                      PlaceRow{"factor 1.5, halves to even", QRect(0, 0, 1000, 800), kFullHd, 1.5,
                               QRect(456, 98, 525, 650)}));

}  // namespace
