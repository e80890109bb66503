/*
 * Paints the home page's ring chart and six-month bar chart. Each paintEvent asks
 * reports::donut_geometry or reports::bar_chart_geometry for a layout from the widget's current
 * size and its stored data, then only draws it, so a resize needs no extra state. Both widgets
 * keep their data from construction and only read it while painting.
 */
#include "reports/home_charts.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/scaling.h"

namespace {

QFont chartFont(double points, int weight = QFont::Normal) {
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

}  // namespace

DonutChartWidget::DonutChartWidget(std::vector<reports::ChartSegment> segments,
                                   QString center_title, QString center_value, QWidget* parent)
    : QWidget(parent),
      segments_(std::move(segments)),
      center_title_(std::move(center_title)),
      center_value_(std::move(center_value)) {
    setObjectName(QStringLiteral("DonutChartWidget"));
    // The minimum matches the size hint, and the fixed vertical policy holds the height at the
    // hint, so the ring stays 130 scaled units tall while its width may grow.
    setMinimumSize(ui::scaled(130), ui::scaled(130));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize DonutChartWidget::sizeHint() const { return {ui::scaled(130), ui::scaled(130)}; }

void DonutChartWidget::paintEvent(QPaintEvent*) {
    const reports::DonutGeometry g = reports::donut_geometry(size(), segments_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);

    // One pen serves the full track ring and every arc, so they all share the geometry's ring
    // width; round caps give each arc rounded ends.
    QPen pen(QColor(QStringLiteral("#e5e7eb")), g.ring_width);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(g.ring);
    for (const reports::DonutArc& arc : g.arcs) {
        pen.setColor(QColor(arc.colour));
        painter.setPen(pen);
        // start16 and span16 go straight to QPainter::drawArc, which takes its angles in
        // sixteenths of a degree, over the same rectangle as the track.
        painter.drawArc(g.ring, arc.start16, arc.span16);
    }

    painter.setPen(QColor(QStringLiteral("#111827")));
    painter.setFont(chartFont(11, QFont::Bold));
    painter.drawText(g.value_box, Qt::AlignCenter, center_value_);
    painter.setPen(QColor(QStringLiteral("#64748b")));
    painter.setFont(chartFont(8));
    painter.drawText(g.title_box, Qt::AlignHCenter | Qt::AlignTop, center_title_);
}

HomeBarChartWidget::HomeBarChartWidget(std::vector<reports::HomeMonth> month_data, QWidget* parent)
    : QWidget(parent), months_(std::move(month_data)) {
    setObjectName(QStringLiteral("HomeBarChartWidget"));
    setMinimumHeight(ui::scaled(180));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize HomeBarChartWidget::sizeHint() const { return {ui::scaled(360), ui::scaled(180)}; }

void HomeBarChartWidget::paintEvent(QPaintEvent*) {
    const reports::BarChartGeometry g = reports::bar_chart_geometry(size(), months_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect(), Qt::white);

    const QColor label(QStringLiteral("#64748b"));
    painter.setFont(chartFont(8));
    for (const reports::AxisLabel& line : g.grid) {
        painter.setPen(QPen(QColor(QStringLiteral("#e5e7eb")), 1));
        painter.drawLine(QPointF(g.plot.left(), line.y), QPointF(g.plot.right(), line.y));
        painter.setPen(label);
        painter.drawText(line.box, Qt::AlignRight | Qt::AlignVCenter, line.text);
    }
    // The grid and its labels are painted before this check, so an empty chart still shows its
    // axis behind the message.
    if (months_.empty()) {
        painter.setPen(label);
        painter.drawText(g.plot, Qt::AlignCenter, QStringLiteral("No transactions yet"));
        return;
    }

    painter.setPen(Qt::NoPen);
    for (const reports::BarRect& bar : g.bars) {
        // A bar of zero or negative height is skipped, so a month with no amount leaves no stub.
        if (bar.rect.height() <= 0) continue;
        painter.setBrush(QColor(bar.colour));
        painter.drawRoundedRect(bar.rect, 4, 4);
    }
    painter.setPen(label);
    // Indexes months_ by each month box's position, so the geometry must never give more boxes
    // than there are months.
    for (size_t i = 0; i < g.month_boxes.size(); ++i)
        painter.drawText(g.month_boxes[i], Qt::AlignCenter, months_[i].label);

    // Parallel arrays: legend entry k pairs kWords[k] with kColours[k] and reads
    // legend_swatches[k] and legend_boxes[k], so the geometry must supply at least three of each.
    static const char* const kWords[3] = {"Sales", "Purchase", "Expense"};
    static const char* const kColours[3] = {reports::kSalesColour, reports::kPurchaseColour,
                                            reports::kExpenseColour};
    for (int k = 0; k < 3; ++k) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(QString::fromLatin1(kColours[k])));
        painter.drawRoundedRect(g.legend_swatches[k], 3, 3);
        painter.setPen(QColor(QStringLiteral("#475569")));
        painter.drawText(g.legend_boxes[k], Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromLatin1(kWords[k]));
    }
}
