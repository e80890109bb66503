/*
 * Serves a ReportTable to Qt views and maps model rows to report rows so that hidden rows cost
 * nothing. setTable replaces the table with every row shown. setVisible builds shown_ (model row
 * to report row) and modelRowOf_ (report row to model row, -1 when hidden), leaving both empty
 * when nothing is hidden so that lookups fall back to identity. data and payload resolve every
 * index through reportRow, and each setter wraps its change in a model reset so that views refetch
 * everything.
 */
#include "reports/report_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "ui/page_helpers.h"

namespace reports {

namespace R = zubo::reports;

ReportModel::ReportModel(QObject* parent) : QAbstractTableModel(parent) {}

// Alignment is computed once per header here, because data and headerData look it up by column on
// every call.
void ReportModel::setTable(R::ReportTable table) {
    beginResetModel();
    table_ = std::move(table);
    filtered_ = false;
    shown_.clear();
    modelRowOf_.clear();
    // Columns whose header names a number are right-aligned, header and cells alike.
    alignment_.clear();
    for (const QString& header : table_.headers)
        alignment_.push_back(static_cast<int>(
            (ui::is_numeric_header(header) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    endResetModel();
}

void ReportModel::setVisible(const std::vector<bool>& visible) {
    beginResetModel();
    filtered_ = false;
    shown_.clear();
    modelRowOf_.clear();
    // Report rows past the end of visible count as shown. Flags {true,false,true} give shown_
    // {0,2} and modelRowOf_ {0,-1,1}.
    if (!visible.empty()) {
        const int n = static_cast<int>(table_.rows.size());
        modelRowOf_.assign(static_cast<std::size_t>(n), -1);
        for (int i = 0; i < n; ++i) {
            if (i < static_cast<int>(visible.size()) && !visible[static_cast<std::size_t>(i)])
                continue;
            modelRowOf_[static_cast<std::size_t>(i)] = static_cast<int>(shown_.size());
            shown_.push_back(i);
        }
        filtered_ = static_cast<int>(shown_.size()) != n;
        // When every row is shown, the maps are dropped so that the identity path is used.
        if (!filtered_) {
            shown_.clear();
            modelRowOf_.clear();
        }
    }
    endResetModel();
}

int ReportModel::reportRow(int row) const {
    // rowCount already reflects the filter, so this one bound check covers both modes.
    if (row < 0 || row >= rowCount()) return -1;
    return filtered_ ? shown_[static_cast<std::size_t>(row)] : row;
}

int ReportModel::modelRow(int report_row) const {
    if (report_row < 0 || report_row >= static_cast<int>(table_.rows.size())) return -1;
    return filtered_ ? modelRowOf_[static_cast<std::size_t>(report_row)] : report_row;
}

QVariantMap ReportModel::payload(const QModelIndex& index) const {
    // An index belonging to another model, such as a proxy's, is refused rather than misread.
    if (!index.isValid() || index.model() != this) return {};
    const int row = reportRow(index.row());
    if (row < 0) return {};
    return R::normalized_payload(table_.rows[static_cast<std::size_t>(row)].payload);
}

int ReportModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return filtered_ ? static_cast<int>(shown_.size()) : static_cast<int>(table_.rows.size());
}

int ReportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.headers.size();
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this) return {};
    const int row = reportRow(index.row());
    if (row < 0) return {};
    const R::ReportRow& r = table_.rows[static_cast<std::size_t>(row)];
    const int column = index.column();
    // This role returns the raw payload, only on column 0; payload() gives the normalised form.
    if (role == kPayloadRole)
        return column == 0 && !r.payload.isEmpty() ? QVariant(r.payload) : QVariant();
    // Alignment is answered before the cell-range check, so short rows still align their blank
    // columns.
    if (role == Qt::TextAlignmentRole) return alignment_[static_cast<std::size_t>(column)];
    // A row with fewer cells than headers shows blanks in the missing columns.
    if (column >= static_cast<int>(r.cells.size())) return {};
    const R::ReportCell& cell = r.cells[static_cast<std::size_t>(column)];
    switch (role) {
        case Qt::DisplayRole:
            return cell.text;
        case Qt::BackgroundRole:
            // Colours are texts such as "#e6f4ea", which QColor parses.
            if (!cell.background.isEmpty()) return QBrush(QColor(cell.background));
            return {};
        case Qt::ForegroundRole:
            if (!cell.foreground.isEmpty()) return QBrush(QColor(cell.foreground));
            return {};
        case Qt::FontRole:
            if (cell.bold) {
                QFont font;
                font.setBold(true);
                return font;
            }
            return {};
        default:
            return {};
    }
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= table_.headers.size()) return {};
    if (role == Qt::DisplayRole) return table_.headers.at(section);
    if (role == Qt::TextAlignmentRole) return alignment_[static_cast<std::size_t>(section)];
    return {};
}

Qt::ItemFlags ReportModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace reports
