// The work area's quick-create operations: the three openers the sales page calls, the Alt+C
// dispatcher for the fields of the purchase, receipt, payment and stock-journal pages, and the
// two helpers that make a new record current in a drop-down. The dialogs refresh the whole work
// area before they close, so every record held before is stale: the new record is found again
// by name.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>

#include "common/errors.h"
#include "common/logging.h"
#include "masters/quick_create_dialogs.h"
#include "shell/dashboard_widget.h"
#include "ui/line_entry_kit.h"
#include "ui/page_helpers.h"
#include "ui/tally_dropdown.h"

namespace {

// Logger for the errors _dispatch_alt_c reports to the operator.
const zubo::Logger kLog("zubo.masters");

// True when the focus widget is w or lies inside it.
bool focusInside(const QWidget* w) {
    if (!w) return false;
    // Walks up the parent chain from the focus widget, so a focused child, such as an editable
    // drop-down's line edit, counts as inside w. A null w or no focus gives false.
    for (QWidget* f = QApplication::focusWidget(); f; f = f->parentWidget()) {
        if (f == w) return true;
    }
    return false;
}

// The drop-down that holds the focus inside one of the grids, if any.
QComboBox* focusedComboInside(const QWidget* grid) {
    if (!grid) return nullptr;
    // The walk stops at the grid. The nearest drop-down on the way up counts only if the grid
    // contains it, so focus in a drop-down outside the grid gives null, not an outer match.
    for (QWidget* f = QApplication::focusWidget(); f && f != grid; f = f->parentWidget()) {
        if (auto* combo = qobject_cast<QComboBox*>(f))
            return grid->isAncestorOf(combo) ? combo : nullptr;
    }
    return nullptr;
}

// The record a drop-down row carries, as a stock item or a ledger.
zubo::InventoryItemPtr itemOf(const QVariant& data) {
    // Null when the row's data is not that type, so the name searches skip rows that carry no
    // record of the kind.
    return data.canConvert<zubo::InventoryItemPtr>() ? data.value<zubo::InventoryItemPtr>()
                                                     : nullptr;
}
zubo::LedgerPtr ledgerOf(const QVariant& data) {
    return data.canConvert<zubo::LedgerPtr>() ? data.value<zubo::LedgerPtr>() : nullptr;
}

void afterSelection(QComboBox* combo, int row) {
    // The completer is given the drop-down's model again, so a row the selectors just appended is
    // offered when typing. The Tally drop-down support is then applied.
    combo->setCurrentIndex(row);
    if (QCompleter* completer = combo->completer()) completer->setModel(combo->model());
    ui::ensure_tally_dropdown_support(combo);
}

void setComboText(QComboBox* combo, const QString& text) {
    if (!combo) return;
    // An editable drop-down shows the text in its line edit. A non-editable one moves only to a
    // row whose text equals it.
    if (combo->isEditable()) {
        combo->setEditText(text);
    } else {
        combo->setCurrentText(text);
    }
}

}  // namespace

zubo::InventoryItemPtr DashboardWidget::open_new_inventory_item_dialog() {
    masters::GenericInventoryCreationDialog dialog(this);
    // Null on cancel. The dialog's record predates its refresh, so callers find the record again
    // by name.
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return dialog.new_item;
}

zubo::LedgerPtr DashboardWidget::open_new_sales_ledger_dialog() {
    masters::GenericLedgerCreationDialog dialog(this, QStringLiteral("Sales Accounts"));
    dialog.setWindowTitle(QStringLiteral("Create Sales Ledger"));
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return dialog.new_ledger;
}

zubo::LedgerPtr DashboardWidget::open_new_customer_dialog() {
    masters::GenericLedgerCreationDialog dialog(this, QStringLiteral("Sundry Debtors"));
    dialog.setWindowTitle(QStringLiteral("Add New Customer"));
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return dialog.new_ledger;
}

// The generic opener the Alt+C dispatcher uses, with the group given by the focused field and the
// dialog's own title.
zubo::LedgerPtr DashboardWidget::_open_ledger_dialog(const QString& group) {
    masters::GenericLedgerCreationDialog dialog(this, group);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return dialog.new_ledger;
}

bool DashboardWidget::_combo_has_focus(QComboBox* combo) {
    // The focus belongs to the drop-down when it is on the combo, its line edit, anything inside
    // it, its list view or the completer's popup (or their viewports). A choice being made in an
    // open list therefore still counts.
    if (!combo) return false;
    try {
        QLineEdit* edit = combo->lineEdit();
        if (combo->hasFocus() || (edit && edit->hasFocus())) return true;
        if (focusInside(combo)) return true;
        if (QAbstractItemView* view = combo->view()) {
            if (view->hasFocus() || (view->viewport() && view->viewport()->hasFocus())) return true;
        }
        if (QCompleter* completer = combo->completer()) {
            if (QAbstractItemView* popup = completer->popup()) {
                if (popup->hasFocus() || (popup->viewport() && popup->viewport()->hasFocus()))
                    return true;
            }
        }
    } catch (const std::exception&) {
        // Any standard exception thrown while checking reads as no focus.
        return false;
    }
    return false;
}

void DashboardWidget::_select_inventory_item_in_combo(QComboBox* combo,
                                                      const zubo::InventoryItemPtr& item) {
    if (!combo || !item) return;
    // A blank name selects nothing. The key is the name passed through
    // inventory_name_from_display, then lower-cased. Rows compare their trimmed, lower-cased names
    // with it, so "Bolt" finds a row named "bolt ".
    if (zubo::textOf(item->name).trimmed().isEmpty()) return;
    const QString key = zubo::inventory_name_from_display(zubo::textOf(item->name)).toLower();
    int row = -1;
    for (int i = 0; i < combo->count(); ++i) {
        const zubo::InventoryItemPtr rec = itemOf(combo->itemData(i));
        if (rec && zubo::textOf(rec->name).trimmed().toLower() == key) {
            row = i;
            break;
        }
    }
    // No row has that name, so the item is appended under its display label and the selection
    // still lands on it.
    if (row < 0) {
        combo->addItem(inventory_item_display_label(item), QVariant::fromValue(item));
        row = combo->count() - 1;
    }
    afterSelection(combo, row);
}

void DashboardWidget::_select_ledger_in_combo(QComboBox* combo, const zubo::LedgerPtr& ledger) {
    if (!combo || !ledger) return;
    // Trimmed and lower-cased, so "Cash " finds a row whose ledger is "cash". A blank name selects
    // nothing.
    const QString key = zubo::textOf(ledger->name).trimmed().toLower();
    if (key.isEmpty()) return;
    int row = -1;
    for (int i = 0; i < combo->count(); ++i) {
        const zubo::LedgerPtr rec = ledgerOf(combo->itemData(i));
        if (rec && zubo::textOf(rec->name).trimmed().toLower() == key) {
            row = i;
            break;
        }
    }
    if (row < 0) {
        // An appended row for ledger Cash in group Cash-in-Hand reads "Cash (Cash-in-Hand) (Bal:
        // …)", with the balance as format_ledger_balance writes it.
        combo->addItem(QStringLiteral("%1 (%2) (Bal: %3)")
                           .arg(zubo::textOf(ledger->name), zubo::textOf(ledger->group),
                                format_ledger_balance(ledger)),
                       QVariant::fromValue(ledger));
        row = combo->count() - 1;
    }
    afterSelection(combo, row);
}

namespace {

// The list's own record of a name (the one a dialog returned was made before the refresh).
zubo::InventoryItemPtr freshItem(const DashboardWidget& area, const zubo::InventoryItemPtr& made) {
    // Exact name comparison, unlike the selectors. With no match, the dialog's record is returned.
    const QString name = zubo::textOf(made->name);
    for (const zubo::InventoryItemPtr& item : area.inventory_items)
        if (item && zubo::textOf(item->name) == name) return item;
    return made;
}

}  // namespace

bool DashboardWidget::_alt_c_in_stock_journal() {
    // The consumption grid is tried first, then production. Focus in neither leaves Alt+C to the
    // other pages.
    QComboBox* combo = focusedComboInside(stock_journal_consumption_table);
    if (!combo) combo = focusedComboInside(stock_journal_production_table);
    if (!combo) return false;
    const zubo::InventoryItemPtr made = open_new_inventory_item_dialog();
    // True even on cancel, because the keystroke belonged to this grid and no other branch may
    // take it.
    if (!made || !combo) return true;
    // The list is reloaded and the drop-down rebuilt from it: the end-of-list row first, then
    // every non-null item. Its rows therefore carry the fresh records.
    load_inventory();
    combo->clear();
    combo->addItem(ui::kEndOfListText, ui::end_of_list_entry_data());
    for (const zubo::InventoryItemPtr& item : inventory_items) {
        if (!item) continue;
        combo->addItem(inventory_item_display_label(item), QVariant::fromValue(item));
    }
    const QString name = zubo::textOf(made->name);
    // The new item is selected by exact name. Without a match the drop-down stays on the first
    // row, where filling an empty combo left it.
    for (int i = 0; i < combo->count(); ++i) {
        const zubo::InventoryItemPtr rec = itemOf(combo->itemData(i));
        if (rec && zubo::textOf(rec->name) == name) {
            combo->setCurrentIndex(i);
            break;
        }
    }
    combo->setFocus(Qt::OtherFocusReason);
    // The whole area is refreshed only after the focus is back in the grid.
    global_refresh();
    return true;
}

void DashboardWidget::_dispatch_alt_c() {
    // A failure in the stock-journal branch belongs to the application's handler.
    if (_alt_c_in_stock_journal()) return;
    try {
        // Purchase item fields: the inline line's drop-down, else the standalone one.
        QComboBox* itemCombo = nullptr;
        if (is_widget_alive(purchase_inline_item_combo) &&
            _combo_has_focus(purchase_inline_item_combo)) {
            itemCombo = purchase_inline_item_combo;
        } else if (is_widget_alive(purchase_item_combo) && _combo_has_focus(purchase_item_combo)) {
            itemCombo = purchase_item_combo;
        }
        if (itemCombo) {
            // Noted before the dialog: the refresh may destroy the inline drop-down, and the
            // QPointer then reads as null.
            const bool inlineRow = itemCombo == purchase_inline_item_combo.data();
            QPointer<QComboBox> focused(itemCombo);
            const zubo::InventoryItemPtr made = open_new_inventory_item_dialog();
            if (!made) return;
            refresh_purchase_items();
            const zubo::InventoryItemPtr item = freshItem(*this, made);
            // The standalone drop-down always gets the item. The focused one gets it too, which is
            // the same drop-down when it was the standalone.
            _select_inventory_item_in_combo(purchase_item_combo, item);
            // A redraw of the lines replaces the inline drop-down; then the newest one counts.
            if (!focused && inlineRow) focused = purchase_inline_item_combo;
            _select_inventory_item_in_combo(focused, item);
            if (focused) focused->setFocus(Qt::OtherFocusReason);
            return;
        }

        // With the without-item radio checked, the amount, the GST drop-down and the add button of
        // the ledger line also open a new purchase ledger. Otherwise only the ledger drop-down
        // does.
        const bool withoutItem =
            purchase_without_item_radio && purchase_without_item_radio->isChecked();
        if (_combo_has_focus(purchase_ledger_combo) ||
            (withoutItem &&
             (focusInside(purchase_ledger_amount) || _combo_has_focus(purchase_ledger_gst) ||
              focusInside(add_purchase_ledger_button)))) {
            const zubo::LedgerPtr made = _open_ledger_dialog(QStringLiteral("Purchase Accounts"));
            if (!made) return;
            refresh_purchase_ledger_entries();
            // The refreshed list's record is preferred. The dialog's record is the fallback when
            // the name is not found.
            zubo::LedgerPtr fresh = find_ledger_by_name(made->name);
            _select_ledger_in_combo(purchase_ledger_combo, fresh ? fresh : made);
            if (purchase_ledger_combo) purchase_ledger_combo->setFocus(Qt::OtherFocusReason);
            return;
        }

        // Party and cash or bank fields: a preset group, their page's refill, then the name.
        struct PartyField {
            QPointer<QComboBox>* combo;
            const char* group;
            void (DashboardWidget::*refresh)();
        };
        // Checked in order, and the first focused field wins. For example, Alt+C in the receipt's
        // to field creates a Bank Accounts ledger, refills the receipt ledgers and puts the name
        // in that field.
        const PartyField fields[] = {
            {&purchase_supplier_combo, "Sundry Creditors",
             &DashboardWidget::refresh_purchase_suppliers},
            {&receipt_from_combo, "Sundry Debtors", &DashboardWidget::refresh_receipt_ledgers},
            {&receipt_to_combo, "Bank Accounts", &DashboardWidget::refresh_receipt_ledgers},
            {&payment_pay_to_combo, "Sundry Creditors", &DashboardWidget::refresh_payment_ledgers},
            {&payment_payment_from_combo, "Bank Accounts",
             &DashboardWidget::refresh_payment_ledgers},
        };
        for (const PartyField& field : fields) {
            if (!_combo_has_focus(*field.combo)) continue;
            const zubo::LedgerPtr made = _open_ledger_dialog(QString::fromLatin1(field.group));
            if (!made) return;
            (this->*field.refresh)();
            // Only the text is set, so a non-editable drop-down finds the row by its text, not by
            // the record.
            setComboText(*field.combo, zubo::textOf(made->name));
            return;
        }
        // Any other field: nothing to create.
    } catch (const std::exception& e) {
        // Failures of every branch but the stock journal, the purchase item branch included, are
        // reported as a failed ledger creation.
        ui::show_user_error(kLog, this, QStringLiteral("Error"),
                            QStringLiteral("Failed to create ledger."), zubo::describeException(e));
    }
}
