// Reading the `items` text of sales, purchases and notes into lines for Tally, and matching a
// line's name to a stock item, so Tally receives the stock item's stored name, HSN code and unit.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "common/records.h"

namespace zubo::interchange {

struct ParsedLine {
    QString name;       // trimmed
    double qty = 0.0;   // 0 for a ledger line
    double rate = 0.0;  // a ledger line's amount
    double gst_rate = 0.0;
    double taxable = 0.0;  // sale item: qty x rate, unrounded; purchase item: the line total
    bool ledger = false;   // entry_type "ledger"
};

// Lines of a sale or note: "Ledger: name @₹amount (GST r%)" and "name xqty @₹rate (GST r%)".
std::vector<ParsedLine> parse_sales_items(const QVariant& items_text);
// Lines of a purchase: ledger lines and "name xqty @₹rate = ₹total (GST r%)".
std::vector<ParsedLine> parse_purchase_items(const QVariant& items_text);

// The Ratcliff/Obershelp similarity of two texts, compared by code point with case: twice the
// matching characters over both lengths, the matches found by taking the longest common block
// (of equal ones the first in `a`, then in `b`) and repeating left and right of it. No junk
// heuristic. Two empty texts give 1.
double similarity_ratio(const QString& a, const QString& b);

struct ResolvedItem {
    QString name;  // the stock item's stored name, or the line's own trimmed name
    QString hsn;   // empty without a stock item
    QString unit;  // Tally unit, "PCS" without a stock item
    bool found = false;
};

// Line name to stock item: exact (trimmed, any case), then by match key (letters and digits
// only), then the closest name at a ratio of at least 0.72 (equal ratios: the name that sorts
// last). Every resolution is remembered for the length of one export.
class StockItemResolver {
public:
    explicit StockItemResolver(const std::vector<InventoryItemPtr>& items);
    // None for an empty name.
    std::optional<ResolvedItem> remember_stock_item(const QString& lineName);

private:
    InventoryItemPtr resolve_inventory_item(const QString& lineName) const;

    const std::vector<InventoryItemPtr>& items_;
    QHash<QString, InventoryItemPtr> byLowerName_;  // first item of each trimmed lower name
    QHash<QString, InventoryItemPtr> byKey_;        // first item of each match key
    std::vector<QString> names_;                    // non-empty trimmed names, distinct
    QHash<QString, ResolvedItem> remembered_;
};

// The match key: trimmed, lower-cased, every character but a-z and 0-9 removed.
QString match_key(const QString& name);

}  // namespace zubo::interchange
