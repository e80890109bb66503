// The reports page's table as an item model over the rows a report body built: the view asks for
// the cells of the rows in view only, so a report of 100,000 rows costs no item per cell. The
// rows the quick search and amount bounds leave shown are the model's rows; each row knows the
// report row it shows, which the cards, the selected-rows sum and the exports read.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "reports/report_table.h"

namespace reports {

class ReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The role of a row's payload on its first column.
    static constexpr int kPayloadRole = Qt::UserRole + 1;

    explicit ReportModel(QObject* parent = nullptr);

    // A new report: every row shown.
    void setTable(zubo::reports::ReportTable table);
    const zubo::reports::ReportTable& table() const { return table_; }
    // Shows the report rows whose flag is set (all of them for an empty list).
    void setVisible(const std::vector<bool>& visible);

    // The report row a model row shows, and back (-1 when that report row is hidden).
    int reportRow(int row) const;
    int modelRow(int report_row) const;
    // The normalised payload of a model row (empty when it has none, or for an invalid index).
    QVariantMap payload(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    zubo::reports::ReportTable table_;
    bool filtered_ = false;
    std::vector<int> shown_;       // with a filter: the report rows shown, in order
    std::vector<int> modelRowOf_;  // with a filter: the model row of each report row, or -1
    std::vector<int> alignment_;   // per column
};

}  // namespace reports
