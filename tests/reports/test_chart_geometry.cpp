// Where the ring and bar charts put their parts, worked out without a window.
#include <gtest/gtest.h>

#include "reports/chart_geometry.h"

using namespace reports;

namespace {

// Builds one segment per value, labelled by its index and coloured "#<index>". A braced list is
// evaluated left to right, so the label and the colour read the same index before i++ bumps it.
std::vector<ChartSegment> segments(std::initializer_list<double> values) {
    std::vector<ChartSegment> out;
    int i = 0;
    for (double v : values) out.push_back({QString::number(i), v, QStringLiteral("#%1").arg(i++)});
    return out;
}

// The rows expect the ring's side to be the smaller dimension less 18, never below 96, centred in
// the widget: 200 x 160 gives 142 at (29, 9), and 100 x 100 gives 96 at (2, 2). Spans run
// clockwise, so they are negative shares of 5760. For {1, 1, 2}, a total of 4 gives -1440, -1440
// and -2880, each arc starting where the one before ended, from 1440.
TEST(DonutGeometry, RingSquareWidthAndArcs) {
    struct Row {
        const char* what;
        QSize size;
        std::vector<ChartSegment> segs;
        QRectF ring;
        int width;
        // 1440 sixteenths is 90 degrees, twelve o'clock in Qt's angle convention; a full turn is
        // 5760.
        std::vector<std::pair<int, int>> arcs;  // start, span in sixteenths
    };
    // In the rounding row, 5760 / 7 is 822.86 and rounds to 823, while 6 x 5760 / 7 is 4937.14 and
    // rounds to 4937. The second arc then starts at 1440 - 823 = 617.
    const Row rows[] = {
        {"wide widget: the side follows the height",
         QSize(200, 160),
         segments({1, 1, 2}),
         QRectF(29, 9, 142, 142),
         18,
         {{1440, -1440}, {0, -1440}, {-1440, -2880}}},
        {"small widget: side at least 96, width at least 14",
         QSize(100, 100),
         segments({1, 2}),
         QRectF(2, 2, 96, 96),
         14,
         {{1440, -1920}, {-480, -3840}}},
        {"negative and zero segments draw nothing",
         QSize(160, 160),
         segments({-5, 0, 3}),
         QRectF(9, 9, 142, 142),
         18,
         {{1440, -5760}}},
        {"spans round to whole sixteenths",
         QSize(160, 160),
         segments({1, 6}),
         QRectF(9, 9, 142, 142),
         18,
         {{1440, -823}, {617, -4937}}},
        {"nothing above zero: the grey circle only",
         QSize(160, 160),
         segments({0, -1}),
         QRectF(9, 9, 142, 142),
         18,
         {}},
    };
    for (const Row& row : rows) {
        const DonutGeometry g = donut_geometry(row.size, row.segs);
        EXPECT_EQ(g.ring, row.ring) << row.what;
        EXPECT_EQ(g.ring_width, row.width) << row.what;
        // ASSERT ends this test before the arcs are indexed when the counts differ.
        ASSERT_EQ(g.arcs.size(), row.arcs.size()) << row.what;
        for (size_t i = 0; i < row.arcs.size(); ++i) {
            EXPECT_EQ(g.arcs[i].start16, row.arcs[i].first) << row.what << " arc " << i;
            EXPECT_EQ(g.arcs[i].span16, row.arcs[i].second) << row.what << " arc " << i;
        }
    }
    // With a single segment the value text shares the ring's box. The title box is inset 12 on
    // each side, starts 14 below the widget's centre line and is 28 high.
    const DonutGeometry g = donut_geometry(QSize(200, 160), segments({1}));
    EXPECT_EQ(g.value_box, g.ring);
    EXPECT_EQ(g.title_box, QRectF(41, 80 + 14, 142 - 24, 28));
    EXPECT_EQ(g.arcs[0].colour, QStringLiteral("#0"));
}

// Six months labelled M0 to M5, with no amounts set.
std::vector<HomeMonth> sixMonths() {
    std::vector<HomeMonth> months(6);
    for (int i = 0; i < 6; ++i) months[i].label = QStringLiteral("M%1").arg(i);
    return months;
}

// In 674 x 222 the plot leaves 54 on the left, 20 on the right and at the top, and 42 below. With
// nothing above zero the top value is 1, so the five grid lines stand at 0, 0.25, 0.5, 0.75 and 1,
// from y 180 at the bottom to y 20 at the top. Three series per month give 18 bars, all flat.
TEST(BarChartGeometry, EmptyMonthsScaleToOne) {
    const BarChartGeometry g = bar_chart_geometry(QSize(674, 222), sixMonths());
    EXPECT_EQ(g.plot, QRectF(54, 20, 600, 160));
    EXPECT_EQ(g.top_value, 1.0);
    QStringList labels;
    for (const AxisLabel& l : g.grid) labels << l.text;
    EXPECT_EQ(labels, QStringList({"0", "0", "0", "1", "1"}));  // 0.5 to even, 0.75 up
    EXPECT_EQ(g.grid[0].y, 180.0);
    EXPECT_EQ(g.grid[4].y, 20.0);
    EXPECT_EQ(g.grid[2].box, QRectF(4, 100 - 7, 46, 16));
    ASSERT_EQ(g.bars.size(), 18u);
    for (const BarRect& bar : g.bars) EXPECT_EQ(bar.rect.height(), 0.0);
    EXPECT_EQ(g.legend_boxes.size(), 3u);
}

// The largest amount, 4000, becomes the top, so the grid steps by 1000. Each group is 600 / 6 =
// 100 wide and a bar a sixth of that; the three bars stand 4 apart, the middle one centred. The
// bar index is month x 3 + series: 15 is the last month's sales at the full 160, 16 its purchase
// at 1000 / 4000 x 160 = 40, and 2 the first month's expense at 80.
TEST(BarChartGeometry, BarsStandInTheirGroups) {
    std::vector<HomeMonth> months = sixMonths();
    months[5].sales = 4000;
    months[5].purchase = 1000;
    months[5].expense = -50;  // no bar below the axis
    months[0].expense = 2000;
    const BarChartGeometry g = bar_chart_geometry(QSize(674, 222), months);
    EXPECT_EQ(g.top_value, 4000.0);
    EXPECT_EQ(g.grid[4].text, QStringLiteral("4K"));
    EXPECT_EQ(g.grid[1].text, QStringLiteral("1K"));
    const double bar = 100.0 / 6.0;  // group 100 wide
    EXPECT_DOUBLE_EQ(g.bar_width, bar);
    const double centre = 54 + 100 * 5 + 50;
    EXPECT_EQ(g.bars[15].colour, QStringLiteral("#2563eb"));
    EXPECT_DOUBLE_EQ(g.bars[15].rect.left(), centre - (bar + 4) - bar / 2);
    EXPECT_DOUBLE_EQ(g.bars[15].rect.height(), 160.0);
    EXPECT_DOUBLE_EQ(g.bars[15].rect.bottom(), 180.0);
    EXPECT_DOUBLE_EQ(g.bars[16].rect.center().x(), centre);
    EXPECT_DOUBLE_EQ(g.bars[16].rect.height(), 40.0);
    EXPECT_EQ(g.bars[17].rect.height(), 0.0);
    EXPECT_DOUBLE_EQ(g.bars[2].rect.height(), 80.0);
    EXPECT_EQ(g.month_boxes[5], QRectF(554, 190, 100, 20));
    EXPECT_EQ(g.legend_swatches[1], QRectF(54 + 86, 4, 10, 10));
    EXPECT_EQ(g.legend_boxes[2], QRectF(54 + 172 + 14, 0, 70, 18));
}

// At 254 wide the group is 180 / 6 = 30 and the bar width is held at 8. At 1274 the group is 200
// and the width is held at 18. A 40 x 40 widget still gets a 10 x 10 plot and five grid lines, but
// no months means no bars, month boxes or legend.
TEST(BarChartGeometry, BarWidthLimitsAndNoRows) {
    EXPECT_EQ(bar_chart_geometry(QSize(254, 222), sixMonths()).bar_width, 8.0);    // group 30
    EXPECT_EQ(bar_chart_geometry(QSize(1274, 222), sixMonths()).bar_width, 18.0);  // group 200
    const BarChartGeometry none = bar_chart_geometry(QSize(40, 40), {});
    EXPECT_EQ(none.plot, QRectF(54, 20, 10, 10));  // at least 10 x 10
    EXPECT_EQ(none.grid.size(), 5u);
    EXPECT_TRUE(none.bars.empty());
    EXPECT_TRUE(none.month_boxes.empty());
    EXPECT_TRUE(none.legend_boxes.empty());
}

}  // namespace
