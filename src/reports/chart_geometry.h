// Where the home page's charts put their parts, as plain rectangles, angles and texts, so that
// the painting code only draws what these functions worked out and the layout can be checked
// without a window. Pixel values are those of the widget's own coordinates.
#pragma once

#include <QRectF>
#include <QSize>
#include <QString>
#include <vector>

#include "reports/home_figures.h"

namespace reports {

struct ChartSegment {
    QString label;
    double value = 0.0;
    QString colour;  // "#2563eb"
};

struct DonutArc {
    int start16 = 0;  // sixteenths of a degree, counter-clockwise from three o'clock
    int span16 = 0;   // negative: clockwise
    QString colour;
};

struct DonutGeometry {
    QRectF ring;                 // the ring's square, centred in the widget
    int ring_width = 14;         // pen width of the circle and the arcs
    std::vector<DonutArc> arcs;  // none when no segment is above zero
    QRectF value_box;            // the centre value, centred in it
    QRectF title_box;            // the centre title, at its top, centred horizontally
};

// Side = the smaller dimension less 18, at least 96; ring width = max(14, whole part of 0.13 x
// side). Arcs start at twelve o'clock and run clockwise over 360 x value / total degrees each,
// rounded to whole sixteenths; values below zero count zero.
DonutGeometry donut_geometry(const QSize& widget, const std::vector<ChartSegment>& segments);

struct BarRect {
    QRectF rect;
    QString colour;
};

struct AxisLabel {
    double y = 0.0;  // the grid line
    QRectF box;      // the label's box, right-aligned text
    QString text;
};

struct BarChartGeometry {
    QRectF plot;
    double top_value = 1.0;           // the value of the plot's full height
    std::vector<AxisLabel> grid;      // bottom to top: 0, 1/4, 1/2, 3/4, full
    std::vector<BarRect> bars;        // per month: sales, purchase, expense
    std::vector<QRectF> month_boxes;  // the month labels' boxes, one per row
    std::vector<QRectF> legend_swatches;
    std::vector<QRectF> legend_boxes;  // "Sales", "Purchase", "Expense"
    double bar_width = 0.0;
};

inline constexpr const char* kSalesColour = "#2563eb";
inline constexpr const char* kPurchaseColour = "#f59e0b";
inline constexpr const char* kExpenseColour = "#ef4444";

BarChartGeometry bar_chart_geometry(const QSize& widget, const std::vector<HomeMonth>& months);

}  // namespace reports
