/*
 * Works out where the home page's donut and bar charts put their parts, as rectangles, angles and
 * texts, from the widget size and the figures. It draws nothing itself. donut_geometry centres a
 * square ring and shares its circle among the segments above zero. bar_chart_geometry fits a plot
 * inside fixed margins, scales three bars per month against the largest value, and places the grid
 * labels, month labels and legend.
 */
#include "reports/chart_geometry.h"

#include <algorithm>
#include <cmath>

namespace reports {

DonutGeometry donut_geometry(const QSize& widget, const std::vector<ChartSegment>& segments) {
    DonutGeometry g;
    // A 300 x 200 widget gives side = 200 - 18 = 182, the ring at (59, 9), and ring width
    // floor(23.66) = 23.
    const double side = std::max(96, std::min(widget.width(), widget.height()) - 18);
    g.ring = QRectF((widget.width() - side) / 2.0, (widget.height() - side) / 2.0, side, side);
    g.ring_width = std::max(14, static_cast<int>(std::floor(0.13 * side)));

    double total = 0.0;
    for (const ChartSegment& segment : segments) total += std::max(0.0, segment.value);
    // When no segment is above zero, the total is zero, so no division happens and arcs stays
    // empty.
    if (total > 0.0) {
        int start = 90 * 16;  // twelve o'clock
        for (const ChartSegment& segment : segments) {
            if (segment.value <= 0.0) continue;
            // Values 3 and 1 give spans of 4320 and 1440 sixteenths. Each span is stored negative,
            // so it runs clockwise, and start moves on by it.
            const int span = static_cast<int>(std::nearbyint(360.0 * segment.value / total * 16.0));
            g.arcs.push_back({start, -span, segment.colour});
            start -= span;
        }
    }
    g.value_box = g.ring;
    const QPointF centre = g.ring.center();
    g.title_box = QRectF(g.ring.left() + 12, centre.y() + 14, side - 24, 28);
    return g;
}

BarChartGeometry bar_chart_geometry(const QSize& widget, const std::vector<HomeMonth>& months) {
    BarChartGeometry g;
    const double left = 54, top = 20, right = 20, bottom = 42;
    g.plot = QRectF(left, top, std::max(10.0, widget.width() - left - right),
                    std::max(10.0, widget.height() - top - bottom));

    // Starting at 1.0 keeps the divisor used for bar heights above zero. Empty or all-zero months
    // get a scale of 1.
    double top_value = 1.0;
    for (const HomeMonth& m : months)
        top_value = std::max({top_value, m.sales, m.purchase, m.expense});
    g.top_value = top_value;

    for (int i = 0; i <= 4; ++i) {
        const double y = g.plot.bottom() - g.plot.height() * i / 4.0;
        g.grid.push_back({y, QRectF(4, y - 7, 46, 16), short_money(top_value * i / 4.0)});
    }
    if (months.empty()) return g;

    const double group = g.plot.width() / static_cast<double>(months.size());
    // A 120-pixel group gives 20, which is clamped to 18. Purchase sits at the centre, with sales
    // and expense bar + 4 to either side.
    const double bar = std::max(8.0, std::min(18.0, group / 6.0));
    g.bar_width = bar;
    for (size_t i = 0; i < months.size(); ++i) {
        const HomeMonth& m = months[i];
        const double centre = g.plot.left() + group * static_cast<double>(i) + group / 2.0;
        const double values[3] = {m.sales, m.purchase, m.expense};
        const char* colours[3] = {kSalesColour, kPurchaseColour, kExpenseColour};
        const double shifts[3] = {-(bar + 4), 0.0, bar + 4};
        for (int k = 0; k < 3; ++k) {
            // A negative month total has no bar of its own to show.
            const double height = g.plot.height() * std::max(0.0, values[k]) / top_value;
            g.bars.push_back(
                {QRectF(centre + shifts[k] - bar / 2.0, g.plot.bottom() - height, bar, height),
                 QString::fromLatin1(colours[k])});
        }
        g.month_boxes.push_back(QRectF(g.plot.left() + group * static_cast<double>(i),
                                       g.plot.bottom() + 10, group, 20));
    }
    for (int k = 0; k < 3; ++k) {
        const double x = g.plot.left() + 86.0 * k;
        g.legend_swatches.push_back(QRectF(x, 4, 10, 10));
        g.legend_boxes.push_back(QRectF(x + 14, 0, 70, 18));
    }
    return g;
}

}  // namespace reports
