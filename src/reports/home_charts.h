// The home page's two painted charts: the ring chart of the summary cards and the six-month bar
// chart. Their layout comes from chart_geometry; these only paint it.
#pragma once

#include <QWidget>
#include <vector>

#include "reports/chart_geometry.h"

class DonutChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit DonutChartWidget(std::vector<reports::ChartSegment> segments = {},
                              QString center_title = QString(), QString center_value = QString(),
                              QWidget* parent = nullptr);

    const std::vector<reports::ChartSegment>& segments() const { return segments_; }
    const QString& centerTitle() const { return center_title_; }
    const QString& centerValue() const { return center_value_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<reports::ChartSegment> segments_;
    QString center_title_;
    QString center_value_;
};

class HomeBarChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit HomeBarChartWidget(std::vector<reports::HomeMonth> month_data = {},
                                QWidget* parent = nullptr);

    const std::vector<reports::HomeMonth>& months() const { return months_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<reports::HomeMonth> months_;
};
