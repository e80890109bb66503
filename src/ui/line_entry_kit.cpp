/*
 * Builds, resets and reads the item drop-downs of inline voucher line rows, and recomputes the
 * amounts of a purchase-style line. The "End of List" sentinel is a map entry whose
 * "_entry_action" is "end_of_list". It has no "name", so itemNameOf gives it an empty name, and
 * that is how an empty current name lands on it. Item entries carry the stock record itself, and
 * lookups compare record names rather than shown labels. reset_inline_entry_combo clears a kept
 * row's search state and then finds the sentinel by its data, as _is_end_of_list_combo does.
 */
#include "ui/line_entry_kit.h"

#include <QComboBox>
#include <QCompleter>

#include "common/timing.h"
#include "store/books.h"
#include "ui/combo_entries.h"
#include "ui/dropdown_search_proxy.h"
#include "ui/dropdown_state.h"
#include "ui/line_grid.h"
#include "ui/scaling.h"

namespace ui {

namespace {

const QString kEntryAction = QStringLiteral("_entry_action");
const QString kEndOfList = QStringLiteral("end_of_list");

// Reads the name an entry carries: the record's name for item data, empty for a null record, and
// the "name" key for map data. Any other data gives an empty name.
QString itemNameOf(const QVariant& data) {
    if (data.canConvert<zubo::InventoryItemPtr>()) {
        const auto item = data.value<zubo::InventoryItemPtr>();
        return item ? zubo::textOf(item->name) : QString();
    }
    if (data.type() == QVariant::Map)
        return zubo::textOf(data.toMap().value(QStringLiteral("name")));
    return QString();
}

}  // namespace

QVariantMap end_of_list_entry_data() { return {{kEntryAction, kEndOfList}}; }

bool _is_end_of_list_entry(const QVariant& data) {
    return data.type() == QVariant::Map &&
           data.toMap().value(kEntryAction).toString() == kEndOfList;
}

// The text is checked first, so a typed "end of list" in any case counts even when the sentinel is
// not the chosen entry. For example, an empty text gives true on a new row and false on an edit
// row.
bool _is_end_of_list_combo(const QComboBox* combo, bool is_edit) {
    if (!combo) return false;
    const QString text = combo->currentText().trimmed();
    if (text.compare(kEndOfListText, Qt::CaseInsensitive) == 0) return true;
    if (_is_end_of_list_entry(combo->currentData())) return true;
    return !is_edit && text.isEmpty();
}

void keep_cell_combo_size_hint_cheap(QComboBox* combo) {
    // The height stays what the cell's rows have: every grid drop-down is at least 34 pixels
    // high, more than its text or an icon asks for.
    if (combo) combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

QComboBox* _make_inline_inventory_combo(zubo::Books& books, const QVariant& current_name,
                                        bool include_end_of_list) {
    auto* combo = new QComboBox;
    combo->setEditable(true);
    // NoInsert keeps Enter on typed text from adding that text as a new entry.
    combo->setInsertPolicy(QComboBox::NoInsert);
    keep_cell_combo_size_hint_cheap(combo);
    custom_setStyleSheet(
        combo,
        QStringLiteral(
            "QComboBox { background: #ffffff; border: 1px solid #f5a623; border-radius: 4px; "
            "padding: 7px 10px; font: 10pt 'Segoe UI'; color: #111827; }"
            "QComboBox::drop-down { border: none; width: 0px; }"
            "QComboBox::down-arrow { image: none; }"));
    // Minimum sizes are not scaled by the display factor.
    combo->setMinimumWidth(480);
    combo->setMinimumHeight(34);

    // The completer works over the drop-down's own model and matches anywhere in a label, ignoring
    // case; "bolt" would offer "Hex Bolt".
    auto* completer = new QCompleter(combo->model(), combo);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    combo->setCompleter(completer);

    set_combo_entries(combo, inventory_combo_entries(books, include_end_of_list));

    // Names are compared trimmed and lower-cased on both sides, so a current_name of " NUT " picks
    // the item named "Nut". An invalid current_name counts as empty.
    const QString raw = current_name.isValid() ? current_name.toString() : QString();
    const QString wanted = raw.trimmed().toLower();
    int chosen = -1;
    for (int i = 0; i < combo->count(); ++i) {
        // The sentinel has no name, so an empty name chooses it.
        if (itemNameOf(combo->itemData(i)).trimmed().toLower() == wanted) {
            chosen = i;
            break;
        }
    }
    if (chosen >= 0) {
        combo->setCurrentIndex(chosen);
    } else {
        // An edited line whose item is gone shows its old name with no entry chosen (without
        // the sentinel, the first entry stays current under the text).
        combo->setCurrentIndex(include_end_of_list ? -1 : (combo->count() > 0 ? 0 : -1));
        combo->setEditText(raw);
    }
    return combo;
}

void reset_inline_entry_combo(QComboBox* combo) {
    if (!combo) return;
    _hide_popup_search_box(combo);
    // Only a drop-down that already has search state has any to clear. The pending timer is
    // cancelled before its id is zeroed, so no stale search runs later. Clearing the proxy's text
    // shows the whole list again.
    if (TallyComboState* st = tally_state(combo, false)) {
        if (st->_tally_search_timer) zubo::Timing::instance().cancel(st->_tally_search_timer);
        st->_tally_search_timer = 0;
        st->_tally_skip_popup_until = 0;
        st->_tally_clear_on_next_search_key = false;
        st->_tally_suppress_search = false;
        st->_tally_pending_search_text.clear();
        st->_tally_enter_pending = false;
        st->highlight_moved = false;
        if (st->_tally_filter_proxy) st->_tally_filter_proxy->set_search_text(QString());
    }
    // Only the first sentinel is used. Without one, the drop-down ends with no entry chosen and an
    // empty text.
    int sentinel = -1;
    for (int i = 0; i < combo->count() && sentinel < 0; ++i)
        if (_is_end_of_list_entry(combo->itemData(i))) sentinel = i;
    combo->setCurrentIndex(sentinel);
    if (sentinel >= 0)
        combo->setEditText(combo->itemText(sentinel));
    else
        combo->clearEditText();
}

zubo::InventoryItemPtr _find_inventory_item_by_name(const zubo::Books& books,
                                                    const QVariant& item_name) {
    // The label is first reduced to its name part, and both sides then go through the same lookup
    // key. The first matching non-null record wins; nullptr when none matches.
    const QString wanted =
        zubo::_stock_item_lookup_key(zubo::inventory_name_from_display(zubo::textOf(item_name)));
    for (const auto& item : books.inventory_items) {
        if (item && zubo::_stock_item_lookup_key(item->name) == wanted) return item;
    }
    return nullptr;
}

void _refresh_purchase_row_amounts(QVariantMap& row,
                                   const zubo::InventoryItemRecord* selected_item) {
    // An empty row is left untouched, and gets no zero totals either.
    if (row.isEmpty()) return;
    if (selected_item) {
        QString gst =
            selected_item->gst.isValid() ? zubo::textOf(selected_item->gst) : QStringLiteral("0");
        // A rate such as "18%" becomes 18, and a missing rate becomes 0. Without selected_item,
        // the row's existing gst_rate is used.
        gst.remove(QLatin1Char('%'));
        row.insert(QStringLiteral("gst_rate"), zubo::numberOf(gst));
        const QString name = zubo::textOf(selected_item->name);
        if (!name.isEmpty()) row.insert(QStringLiteral("name"), name);
    }
    // For example, qty 2 and rate 50 at gst_rate 18 give total 100 and gst_amount 18.
    const double taxable = zubo::numberOf(row.value(QStringLiteral("qty"))) *
                           zubo::numberOf(row.value(QStringLiteral("rate")));
    row.insert(QStringLiteral("total"), taxable);
    row.insert(QStringLiteral("gst_amount"),
               taxable * zubo::numberOf(row.value(QStringLiteral("gst_rate"))) / 100.0);
}

}  // namespace ui
