// A page's list of stored vouchers as an item model over the records themselves: a row is the
// key of the records behind it, and the view asks for the texts of the rows in view only, so a
// list of 25,000 vouchers costs no item or text per row. A save appends records and a reload
// replaces them; a refresh compares the keys with the shown ones and tells the views what
// changed (rows appended, the rows after the unchanged beginning replaced, or a reset), so a
// save does not rebuild the rows. The model holds the records it shows: a replaced record
// freed while still shown could hand its address to its replacement.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <vector>

#include "ui/list_sync.h"

namespace ui {

class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The text of a cell: the row's position, the records behind it and the column.
    using CellText = std::function<QString(int row, const ListRowKey& key, int column)>;

    // `align_numbers` right-aligns the columns whose header names a number, as the aligned
    // item lists do; otherwise every column keeps the view's default alignment.
    RecordListModel(QStringList headers, bool align_numbers, CellText cell,
                    QObject* parent = nullptr);

    // The list now shows rows with these keys, in order.
    void sync(std::vector<ListRowKey> keys);
    // One row per record (shared pointers, empty ones skipped).
    template <class Records>
    void sync_records(const Records& records) {
        std::vector<ListRowKey> keys;
        keys.reserve(records.size());
        for (const auto& r : records)
            if (r) keys.push_back({r, 1});
        sync(std::move(keys));
    }

    // The records behind a row (an empty key out of range).
    ListRowKey key(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList headers_;
    std::vector<bool> right_;  // per column
    CellText cell_;
    std::vector<ListRowKey> keys_;
};

// The theme's look of the item lists, for a list view over a model (the theme names the item
// lists' class, which a plain view is not), followed by the page's own rules.
QString record_list_sheet(const QString& own = QString());

// The record a one-record key points at (the key was made from a pointer to `Record`).
template <class Record>
const Record* record_of(const ListRowKey& key) {
    return static_cast<const Record*>(key.first.get());
}

}  // namespace ui
