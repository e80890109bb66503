/*
 * Implements the key-backed list model. sync() compares the new key list with the shown one and
 * tells the views the smallest change it handles, and data() asks the CellText callback for each
 * visible cell. Column alignment is decided once in the constructor from the headers.
 */
#include "ui/record_list_model.h"

#include <algorithm>

#include "ui/page_helpers.h"

namespace ui {

// The page's own rules come after the shared ones, so on equal specificity they win.
QString record_list_sheet(const QString& own) {
    return QStringLiteral(
               "QTreeView { background-color: #FFFFFF; border: 1px solid #7A99B8; "
               "border-radius: 0px; }"
               "QTreeView::item { font-weight: 600; color: #0F172A; }"
               "QTreeView::item:selected { background-color: #F5A623; color: #111827; "
               "font-weight: bold; }") +
           own;
}

RecordListModel::RecordListModel(QStringList headers, bool align_numbers, CellText cell,
                                 QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), cell_(std::move(cell)) {
    // One flag per header, so data and headerData can index right_ by any column this model
    // reports.
    for (const QString& header : headers_)
        right_.push_back(align_numbers && is_numeric_header(header));
}

// For example, shown A,B,C and new A,B,D,E give same=2, so row 2 is removed and rows 2 to 3 are
// inserted; new X alone gives a reset; an empty list shown means every new row is inserted. Equal
// lists swap storage without any signal.
void RecordListModel::sync(std::vector<ListRowKey> keys) {
    const std::size_t limit = std::min(keys_.size(), keys.size());
    std::size_t same = 0;
    while (same < limit && keys_[same] == keys[same]) ++same;
    if (same == 0 && !keys_.empty()) {
        beginResetModel();
        keys_ = std::move(keys);
        endResetModel();
        return;
    }
    if (same < keys_.size()) {
        beginRemoveRows({}, static_cast<int>(same), static_cast<int>(keys_.size()) - 1);
        // The shrink happens between begin and end, so views see the shorter list once the removal
        // is reported.
        keys_.resize(same);
        endRemoveRows();
    }
    if (same < keys.size()) {
        beginInsertRows({}, static_cast<int>(same), static_cast<int>(keys.size()) - 1);
        // The full new list is moved in only after the insert begins, so the row count grows
        // inside the announced insertion.
        keys_ = std::move(keys);
        endInsertRows();
    } else {
        keys_ = std::move(keys);
    }
}

ListRowKey RecordListModel::key(int row) const {
    // Any row outside the list gives an empty key and not an error.
    if (row < 0 || row >= static_cast<int>(keys_.size())) return {};
    return keys_[static_cast<std::size_t>(row)];
}

int RecordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(keys_.size());
}

int RecordListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : headers_.size();
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    // Rejects indexes from other models or stale rows beyond the current list.
    if (!index.isValid() || index.model() != this || index.row() >= rowCount()) return {};
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        const std::size_t row = static_cast<std::size_t>(index.row());
        // Without a callback every cell is empty text.
        return cell_ ? cell_(index.row(), keys_[row], column) : QString();
    }
    if (role == Qt::TextAlignmentRole && right_[static_cast<std::size_t>(column)])
        return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and out-of-range sections give nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size()) return {};
    if (role == Qt::DisplayRole) return headers_[section];
    if (role == Qt::TextAlignmentRole && right_[static_cast<std::size_t>(section)])
        return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags RecordListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Rows can be selected but not edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace ui
