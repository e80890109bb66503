// The rules of the stock-item master that need no window: the GST rates offered, reading the
// Create and Amend forms and the quick-create dialog into a record with their refusals, the
// name test, and the two readers of voucher item lines that a stock item's name meets there
// (the usage test and the rename splice).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "common/master_bounds.h"
#include "common/records.h"

namespace zubo {
class Books;
}

namespace masters {

// The GST rates offered, the rule of a listed rate and what the forms say of values they refuse
// (master_bounds).
using zubo::gst_rate_options;
using zubo::listed_gst;
using zubo::stock_item_gst_refused;
using zubo::stock_item_numbers_refused;

// True when a stock item other than the one at exclude_index has the same name, both trimmed
// and compared without regard to letter case. An empty name gives false.
bool inventory_name_exists(const std::vector<zubo::InventoryItemPtr>& items, const QVariant& name,
                           std::optional<int> exclude_index = std::nullopt);

// A refusal of a form, shown as a warning; the form keeps its contents.
struct StockItemRefusal {
    QString title;
    QString message;
};

// The texts of the Create or Amend form, as its fields hold them.
struct StockItemFormTexts {
    QString name;
    QString hsn_code;
    QString purchase_price;
    QString description;
    QString unit;
    QString gst;
    QString opening_qty;
    bool track_serials = false;
};

struct StockItemFromForm {
    std::optional<StockItemRefusal> refusal;
    zubo::InventoryItemPtr record;  // set when not refused
    // The opening serials to ask for a tracked item (0 when none: untracked, or a quantity of
    // zero or below).
    long long serials_to_ask = 0;
};

// A record from the master's form: every text trimmed, unit and GST as shown, "1"/"0" for
// tracking. Refused, in this order: a tracked item whose quantity (empty is 0) is no whole
// number ("Serial Tracking"); a price or quantity that is not empty and reads as no number
// ("Error"), since the sales page and the postings read both as numbers. The name is not
// looked at here.
StockItemFromForm build_stock_item(const StockItemFormTexts& form);

// The texts of the quick-create item dialog.
struct QuickItemTexts {
    QString name;
    QString hsn_code;
    QString purchase_price;
    QString opening_qty;
    QString unit;
    QString gst;
    bool track_serials = false;
};

// The dialog's checks in their order (required name and price, duplicate name, required
// price and quantity, numbers once commas are dropped, a whole quantity for a tracked item),
// then the record: price and quantity trimmed and without commas, no description.
StockItemFromForm build_quick_stock_item(const std::vector<zubo::InventoryItemPtr>& items,
                                         const QuickItemTexts& form);

// Whether a voucher's items text names the item: the name, literally and with letter case,
// followed by one white-space character, "x" and digits or points, anywhere in the text. So
// a line of "Blue Pen" counts for an item named "Pen".
bool items_text_names_item(const QString& items, const QString& item_name);

// The items text with every item line of old_name given new_name: old_name, literally and with
// letter case, at the start of a line and followed by one white-space character, "x", digits or
// points, one white-space character and "@". Ledger lines, serial lines and names that only
// contain old_name keep their text. new_name goes in as it is (no character of it has a meaning).
// Sets *changed when any line was renamed.
QString splice_item_name(const QString& items, const QString& old_name, const QString& new_name,
                         bool* changed = nullptr);

}  // namespace masters
