// The purchase page's line grid: the lines of the bill, the End-of-List entry row, ledger lines
// from the "Without Item" row, editing and deleting in place, Backspace out of a row, and the
// totals after every change. The editors' pieces are the ones the sales grid uses (ui/line_grid).
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "common/numbers.h"
#include "common/timing.h"
#include "purchases/purchase_page.h"
#include "ui/dropdown_keys.h"
#include "ui/dropdown_state.h"
#include "ui/form_navigation.h"
#include "ui/line_entry_kit.h"
#include "ui/line_grid.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"
#include "ui/scaling.h"
#include "ui/tally_dropdown.h"
#include "ui/voucher_page_frame.h"
#include "ui/work_area.h"

namespace purchases {

namespace {

// The fifth column (index 4, "Action") holds each line's delete button. The redraw places the
// button there, and edit_purchase_item ignores clicks on this column, so pressing delete never
// also opens the line's editors.
constexpr int kActionColumn = 4;

// Reads one field of a line record as text by key. lineNumber below reads numeric fields such as
// qty, rate and total through zubo::numberOf instead.
QString lineText(const zubo::PurchaseLineRecord& line, const char* key) {
    return line.value(QLatin1String(key)).toString();
}

double lineNumber(const zubo::PurchaseLineRecord& line, const char* key) {
    return zubo::numberOf(line.value(QLatin1String(key)));
}

// editing_row picks between two sheets. True gives the square amber border of a saved line opened
// for editing; false gives the rounded grey border of the entry row. Both sheets share the padding
// and weight, and the minimum height is 34.
void styleNumberEditor(QLineEdit* editor, int min_width, bool editing_row) {
    editor->setMinimumSize(min_width, 34);
    ui::custom_setStyleSheet(
        editor,
        editing_row
            ? QStringLiteral("QLineEdit { background: white; border: 1px solid #f5a623; "
                             "padding: 6px 10px; font-size: 9pt; font-weight: 600; }"
                             "QLineEdit:focus { border: 1px solid #e0961b; }")
            : QStringLiteral("QLineEdit { background: white; border: 1px solid #cbd5e1; "
                             "border-radius: 4px; padding: 6px 10px; font-size: 9pt; "
                             "font-weight: 600; } QLineEdit:focus { border: 1px solid #2563eb; }"));
}

// Both the entry row (empty current_name) and a line opened for editing get their item drop-down
// here. That gives them the same list, the same placeholder and the same tally drop-down keys.
QComboBox* makeItemCombo(zubo::Books& books, const QString& current_name) {
    QComboBox* combo = ui::_make_inline_inventory_combo(books, current_name, true);
    if (QLineEdit* le = combo->lineEdit())
        le->setPlaceholderText(QStringLiteral("Search / type to filter"));
    ui::ensure_tally_dropdown_support(combo);
    return combo;
}

}  // namespace

// Builds the line grid with five columns: the Item column 520 wide, then Qty, Rate, Total and
// Action at the listed widths. Activating a cell calls the row/column overload of
// edit_purchase_item.
QWidget* PurchaseVoucherWidget::build_items_table() {
    purchase_item_list = new QTreeWidget(this);
    ui::LineGridShape shape;
    shape.name = QStringLiteral("purchase_item_list");
    shape.headers =
        QStringList{QStringLiteral("Item"), QStringLiteral("Qty"), QStringLiteral("Rate"),
                    QStringLiteral("Total"), QStringLiteral("Action")};
    shape.first_width = 520;
    shape.widths = {120, 130, 150, 80};
    shape.sheet = QStringLiteral(
        "QTreeWidget { background: #fcfdff; border: none; outline: 0; "
        "alternate-background-color: #f8fafc; }"
        "QTreeWidget::item { padding: 8px; font-weight: 600; color: #0f172a; }"
        "QTreeWidget::item:selected { background: #FACC15; color: #0F172A; }"
        "QHeaderView::section { background: #f8fafc; color: #475569; padding: 10px; "
        "font-size: 9pt; font-weight: 800; border: none; }");
    ui::configure_line_grid(purchase_item_list, shape, this,
                            [this](int row, int column) { edit_purchase_item(row, column); });
    return purchase_item_list;
}

// ---------------------------------------------------------------------------------------------
// The redraw and the entry row

void PurchaseVoucherWidget::refresh_purchase_items_list() {
    // Every change to purchase_items ends up here. The method rebuilds all line rows from the
    // vector, keeps or rebuilds the entry row, and then recomputes the totals.
    QTreeWidget* table = purchase_item_list;
    if (!table) return;
    // An open line editor belongs to the drawing it was opened in.
    ++redraws_;
    // The side lists of the rows' drop-downs are windows of their own: they close with the rows.
    for (QComboBox* combo : table->findChildren<QComboBox*>()) ui::_hide_popup_search_box(combo);
    // The entry row stays from one drawing to the next: its item drop-down holds every stock
    // label, and building it again after each line and each save was most of the wait. Only the
    // lines are drawn again; refresh_purchase_items refills the drop-down when its labels change.
    // Without Item has no entry row: it goes, and the next item-wise drawing builds one.
    const bool withoutItem =
        purchase_without_item_radio && purchase_without_item_radio->isChecked();
    // The existing entry row is kept only in item-wise mode and only while all three of its
    // editors still exist; row_holding finds the row whose widget is the combo. Otherwise entry is
    // null, the old row is removed below, and a new one may be built after the lines.
    QTreeWidgetItem* entry = !withoutItem && purchase_inline_item_combo &&
                                     purchase_inline_quantity && purchase_inline_rate
                                 ? ui::row_holding(table, purchase_inline_item_combo)
                                 : nullptr;
    if (!entry) {
        // A dropped entry row's names go now, while its editors wait to be deleted.
        for (QWidget* editor : {static_cast<QWidget*>(purchase_inline_item_combo),
                                static_cast<QWidget*>(purchase_inline_quantity),
                                static_cast<QWidget*>(purchase_inline_rate)})
            if (editor) editor->setObjectName(QString());
    }
    // Every row except the kept entry row is removed. This includes a line row whose editors are
    // open, so any editor opened before this point is gone, and its stillOpen check fails from now
    // on.
    ui::remove_rows_except(table, entry);

    // Each line is inserted at position i, ahead of the kept entry row. Grid row i therefore
    // always matches purchase_items[i], and the entry row stays last. For example, with two lines
    // the entry row sits at index 2, which is why index checks against purchase_items.size()
    // exclude it.
    for (int i = 0; i < static_cast<int>(purchase_items.size()); ++i) {
        const zubo::PurchaseLineRecord& line = purchase_items[i];
        auto* row = new QTreeWidgetItem;
        table->insertTopLevelItem(i, row);
        // A ledger line has no quantity, so the Qty cell shows "-" and the Item cell shows the
        // ledger name with a "Ledger: " prefix. An item line shows the books' display text for its
        // name.
        if (zubo::isLedgerLine(line)) {
            row->setText(0, QStringLiteral("Ledger: ") + lineText(line, "name"));
            row->setText(1, QStringLiteral("-"));
        } else {
            row->setText(0, dashboard->books().inventory_display_for_name(lineText(line, "name")));
            row->setText(1, zubo::fixed(lineNumber(line, "qty")));
        }
        row->setText(2, QStringLiteral("₹") + zubo::fixed(lineNumber(line, "rate")));
        row->setText(3, QStringLiteral("₹") + zubo::fixed(lineNumber(line, "total")));
        row->setSizeHint(0, QSize(0, 42));
        QPushButton* remove = ui::make_line_delete_button();
        connect(remove, &QPushButton::clicked, this, [this, i] { delete_purchase_item(i); });
        table->setItemWidget(row, kActionColumn, remove);
    }
    // A kept entry row is only cleared. In item-wise mode without one, a fresh row is built after
    // the lines. In Without Item mode no entry row exists at all.
    if (entry)
        reset_purchase_inline_entry_row();
    else if (!withoutItem)
        add_purchase_inline_entry_row();
    ui::align_tree_widget_items(table);
    // Running the totals from the redraw means every add, edit, delete, reset and mode switch also
    // refreshes the labels.
    update_purchase_totals();
}

void PurchaseVoucherWidget::update_purchase_totals() {
    // The round-off checkbox decides whether zubo::purchase_totals rounds the net. Its toggle in
    // build_totals_row calls this method directly, without a redraw. Each label is written only if
    // it exists.
    const bool rounding = purchase_round_off_checkbox && purchase_round_off_checkbox->isChecked();
    const zubo::PurchaseTotals totals = zubo::purchase_totals(purchase_items, rounding);
    if (purchase_taxable_label)
        purchase_taxable_label->setText(QStringLiteral("Taxable Amount: ₹") +
                                        zubo::fixed(totals.taxable));
    if (purchase_gst_label)
        purchase_gst_label->setText(QStringLiteral("GST Amount: ₹") + zubo::fixed(totals.gst));
    if (purchase_round_off_label)
        purchase_round_off_label->setText(zubo::format_round_off_text(totals.round.round_off));
    if (purchase_net_label)
        purchase_net_label->setText(QStringLiteral("Net Total: ₹") + zubo::fixed(totals.round.net));
}

// The row is created as the tree's last top-level item. Its flags are only ItemIsEnabled, so it
// cannot be selected like a line row; its cells are the three editor widgets.
void PurchaseVoucherWidget::add_purchase_inline_entry_row() {
    QTreeWidget* table = purchase_item_list;
    if (!table) return;
    auto* row = new QTreeWidgetItem(table);
    row->setFlags(Qt::ItemIsEnabled);
    row->setSizeHint(0, QSize(0, 50));

    QComboBox* combo = makeItemCombo(dashboard->books(), QString());
    combo->setObjectName(QStringLiteral("purchase_inline_item_combo"));
    // A row index of -1 marks the entry row. handle_backspace_on_purchase_item reads -1 as "after
    // the last line", so Backspace here moves to the last saved line.
    combo->setProperty("_tally_row_index", -1);
    auto* qty = new QLineEdit;
    qty->setObjectName(QStringLiteral("purchase_inline_quantity"));
    qty->setPlaceholderText(QStringLiteral("Qty"));
    auto* rate = new QLineEdit;
    rate->setObjectName(QStringLiteral("purchase_inline_rate"));
    rate->setPlaceholderText(QStringLiteral("Rate"));
    styleNumberEditor(qty, 105, false);
    styleNumberEditor(rate, 120, false);
    table->setItemWidget(row, 0, combo);
    table->setItemWidget(row, 1, qty);
    table->setItemWidget(row, 2, rate);
    // The members point at the new editors. refresh_purchase_items_list uses them to find and keep
    // this row, and reset_purchase_inline_entry_row uses them to clear it.
    purchase_inline_item_combo = combo;
    purchase_inline_quantity = qty;
    purchase_inline_rate = rate;

    // The key callbacks can outlive the page or its editors, since a redraw can delete the row.
    // Each callback therefore checks these guards before use.
    QPointer<PurchaseVoucherWidget> self(this);
    QPointer<QComboBox> comboRef(combo);
    QPointer<QLineEdit> qtyRef(qty);
    QPointer<QLineEdit> rateRef(rate);
    // After a choice in the item drop-down, "End of List" moves entry to the narration field. Any
    // other choice moves to the quantity.
    ui::bind_combo_auto_advance(combo, {}, [self, comboRef, qtyRef]() -> ui::EntryTarget {
        if (!self || !comboRef) return {};
        if (ui::_is_end_of_list_combo(comboRef))
            return ui::EntryTarget([self] {
                if (self) self->_focus_purchase_save_button();
            });
        return qtyRef.data();
    });
    new ui::EnterKeyAction(qty, [rateRef] { ui::focus_selected(rateRef); });
    // Enter in Rate is where a new item line is made. It adds the line from the drop-down's text
    // and data plus the two typed figures, or it leaves everything as typed.
    new ui::EnterKeyAction(rate, [self, comboRef, qtyRef, rateRef] {
        if (!self || !comboRef || !qtyRef || !rateRef) return;
        if (ui::_is_end_of_list_combo(comboRef)) {
            self->_focus_purchase_save_button();
            return;
        }
        // A refused line leaves the fields as typed and says nothing, but for a figure past the
        // books' bound: it reads as a number, so the operator is told the bound it passes.
        const QString qtyText = qtyRef->text().trimmed();
        const QString rateText = rateRef->text().trimmed();
        if (!self->_append_purchase_item(comboRef->currentText().trimmed(), comboRef->currentData(),
                                         qtyText, rateText)) {
            if (zubo::line_past_bound(qtyText, rateText))
                ui::Prompts::instance().warning(self, QStringLiteral("Invalid Input"),
                                                zubo::line_numbers_refused(qtyText, rateText));
            return;
        }
        // The redraw shows the new line and clears the kept entry row. Focus goes back to the item
        // drop-down only in a deferred call, after the redraw has settled.
        self->refresh_purchase_items_list();
        self->deferred([self] {
            if (self) self->_focus_next_purchase_inline_item();
        });
    });
    // Backspace on an empty editor of this row is routed to handle_backspace_on_purchase_item with
    // row index -1.
    install_row_backspace({combo, qty, rate});
}

void PurchaseVoucherWidget::reset_purchase_inline_entry_row() {
    // Only the contents are cleared; the editors and their key bindings stay. This is what makes
    // keeping the entry row across redraws cheaper than rebuilding it.
    ui::reset_inline_entry_combo(purchase_inline_item_combo);
    if (purchase_inline_quantity) purchase_inline_quantity->clear();
    if (purchase_inline_rate) purchase_inline_rate->clear();
}

void PurchaseVoucherWidget::install_row_backspace(const QList<QWidget*>& widgets) {
    // The first editor's row index goes to this page's handle_backspace_on_purchase_item.
    QPointer<PurchaseVoucherWidget> self(this);
    // The first handler receives the row index; the second is left empty. When the page is gone,
    // the handler returns false.
    ui::InlineRowHandlers handlers{
        [self](int row) { return self && self->handle_backspace_on_purchase_item(row); }, {}};
    ui::install_row_backspace_filter(widgets, handlers, this);
}

void PurchaseVoucherWidget::_focus_purchase_save_button() {
    // Focus goes to the narration field, which is the step before the two save buttons in
    // purchase_page_widgets.
    ui::focus_selected(purchase_narration);
}

void PurchaseVoucherWidget::_focus_next_purchase_inline_item() {
    QComboBox* combo = purchase_inline_item_combo;
    // The visibility and enabled check matters because the deferred call can run after a switch to
    // Without Item has disabled the grid. In that case focus stays where it is.
    if (combo && combo->isVisible() && combo->isEnabled()) ui::focus_combo_for_search(combo);
}

// ---------------------------------------------------------------------------------------------
// Adding lines

bool PurchaseVoucherWidget::_append_purchase_item(const QString& item_text, const QVariant& item,
                                                  const QString& qty_text,
                                                  const QString& rate_text) {
    // The End of List entry never becomes a line. The caller checks for it earlier and moves to
    // the narration instead.
    if (ui::_is_end_of_list_entry(item)) return false;
    // make_purchase_item_line returns no value for input it refuses. In that case purchase_items
    // is left untouched and the caller decides what to tell the operator.
    const std::optional<zubo::PurchaseLineRecord> line = zubo::make_purchase_item_line(
        dashboard->books(), item_text, ui::inventory_item_of(item), qty_text, rate_text);
    if (!line) return false;
    purchase_items.push_back(*line);
    return true;
}

bool PurchaseVoucherWidget::_append_purchase_ledger_entry(const QString& ledger_text,
                                                          const QVariant& ledger_data,
                                                          const QString& amount_text,
                                                          const QString& gst_text) {
    // Works like the item path, with the ledger taken from the drop-down's data and the amount and
    // GST rate as typed. A refused entry leaves purchase_items unchanged.
    const std::optional<zubo::PurchaseLineRecord> line = zubo::make_purchase_ledger_line(
        dashboard->books(), ledger_text, ui::ledger_of(ledger_data), amount_text, gst_text);
    if (!line) return false;
    purchase_items.push_back(*line);
    return true;
}

bool PurchaseVoucherWidget::add_purchase_ledger_entry() {
    // Returns false without a prompt when the ledger row's widgets are missing.
    if (!purchase_ledger_combo || !purchase_ledger_amount) return false;
    const QString text = purchase_ledger_combo->currentText().trimmed();
    // The chosen entry counts only while its own text is shown; typed text is found by name.
    QVariant data;
    // The item data is used only if the drop-down's current entry still shows its own text. For
    // example, if "Rent (Indirect Expenses)" was chosen and then edited to "Ren", the index still
    // points at Rent. The texts differ, so data stays empty and the ledger is looked up from
    // "Ren".
    const int index = purchase_ledger_combo->currentIndex();
    if (index >= 0 && purchase_ledger_combo->itemText(index).trimmed() == text)
        data = purchase_ledger_combo->itemData(index);
    const QString gst =
        purchase_ledger_gst ? purchase_ledger_gst->currentText().trimmed() : QString();
    const QString amount = purchase_ledger_amount->text().trimmed();
    // An amount past the books' bound gets the bound message; any other refusal, such as no ledger
    // or an unreadable amount, gets the general one. Either way the fields keep what was typed.
    if (!_append_purchase_ledger_entry(text, data, amount, gst)) {
        ui::Prompts::instance().warning(
            this, QStringLiteral("Invalid Ledger Entry"),
            zubo::past_amount_bound(amount)
                ? zubo::amount_bound_refused(QStringLiteral("Amount"))
                : QStringLiteral("Please select a ledger and enter a valid amount."));
        return false;
    }
    // The ledger and rate stay for the next line.
    purchase_ledger_amount->clear();
    // The redraw shows the ledger line and updates the totals. The true return tells the GST
    // rate's auto-advance in setup_navigation to move on past the button.
    refresh_purchase_items_list();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Editing, deleting, Backspace

void PurchaseVoucherWidget::edit_purchase_item(int row, int column) {
    // The grid reports a row number, which may be the entry row. That row passes this check but is
    // refused by the item overload, whose index must be below purchase_items.size().
    if (!purchase_item_list || row < 0 || row >= purchase_item_list->topLevelItemCount()) return;
    edit_purchase_item(purchase_item_list->topLevelItem(row), column);
}

void PurchaseVoucherWidget::edit_purchase_item(QTreeWidgetItem* item, int column) {
    if (!purchase_item_list || !item || column == kActionColumn) return;
    // A disabled grid (Without Item) keeps its lines as they are.
    if (!purchase_item_list->isEnabled()) return;
    const int index = purchase_item_list->indexOfTopLevelItem(item);
    // Rows with no matching line, the entry row among them, open no editor.
    if (index < 0 || index >= static_cast<int>(purchase_items.size())) return;
    // A side list still open over the entry row would keep the keys meant for the editors.
    for (QComboBox* open : purchase_item_list->findChildren<QComboBox*>())
        ui::_hide_popup_search_box(open);
    const zubo::PurchaseLineRecord& line = purchase_items[index];
    // Ledger lines cannot be edited in place, only deleted and added again. The grid cells stay as
    // drawn.
    if (zubo::isLedgerLine(line)) {
        ui::Prompts::instance().information(
            this, QStringLiteral("Ledger Entry"),
            QStringLiteral("Please delete and re-add ledger entries to change them."));
        return;
    }

    // The editors replace the row's drawn Item, Qty and Rate cells with widgets holding the saved
    // values. They stay until the next redraw removes the whole row.
    QComboBox* combo = makeItemCombo(dashboard->books(), lineText(line, "name"));
    combo->setProperty("_tally_row_index", index);
    auto* qty = new QLineEdit(zubo::withFraction(lineNumber(line, "qty")));
    auto* rate = new QLineEdit(zubo::withFraction(lineNumber(line, "rate")));
    styleNumberEditor(qty, 105, true);
    styleNumberEditor(rate, 120, true);
    purchase_item_list->setItemWidget(item, 0, combo);
    purchase_item_list->setItemWidget(item, 1, qty);
    purchase_item_list->setItemWidget(item, 2, rate);

    QPointer<PurchaseVoucherWidget> self(this);
    QPointer<QComboBox> comboRef(combo);
    QPointer<QLineEdit> qtyRef(qty);
    QPointer<QLineEdit> rateRef(rate);
    // The redraw count at opening time. stillOpen is true only until the next redraw, which has
    // removed this row and its editors, and may have shifted what index refers to.
    const int redraw = redraws_;
    auto stillOpen = [self, redraw] { return self && self->redraws_ == redraw; };

    ui::bind_combo_auto_advance(combo, {},
                                [self, comboRef, qtyRef, index, stillOpen]() -> ui::EntryTarget {
                                    if (!self || !comboRef) return {};
                                    // Choosing End of List in an open line deletes that line. The
                                    // delete is deferred and skipped if a redraw has already
                                    // replaced the editors.
                                    if (ui::_is_end_of_list_combo(comboRef, true)) {
                                        return ui::EntryTarget([self, index, stillOpen] {
                                            self->deferred([self, index, stillOpen] {
                                                if (stillOpen()) self->delete_purchase_item(index);
                                            });
                                        });
                                    }
                                    return qtyRef.data();
                                });
    new ui::EnterKeyAction(qty, [rateRef] { ui::focus_selected(rateRef); });
    // Enter in Rate commits the edit. It is deferred and guarded so that an Enter arriving after a
    // redraw, such as a delete, never writes over whatever line now has this index.
    new ui::EnterKeyAction(rate, [self, index, comboRef, qtyRef, rateRef, stillOpen] {
        if (!self) return;
        self->deferred([self, index, comboRef, qtyRef, rateRef, stillOpen] {
            if (stillOpen()) self->commit_inline_edit(index, comboRef, qtyRef, rateRef);
        });
    });
    install_row_backspace({combo, qty, rate});

    // Focused once the grid has placed the editors (it lays them out after the key that opened
    // them, which would drop a focus given now).
    deferred([stillOpen, comboRef, qtyRef, rateRef, column] {
        if (!stillOpen()) return;
        if (column == 1) {
            ui::focus_selected(qtyRef);
        } else if (column == 2) {
            ui::focus_selected(rateRef);
        } else if (comboRef) {
            comboRef->setFocus(Qt::OtherFocusReason);
            // Selected whole, so a further Backspace walks on to the line before.
            if (QLineEdit* le = comboRef->lineEdit()) le->selectAll();
        }
    });
}

void PurchaseVoucherWidget::commit_inline_edit(int index, QPointer<QComboBox> combo,
                                               QPointer<QLineEdit> qty, QPointer<QLineEdit> rate) {
    // Missing editors or an index past the lines' end commit nothing.
    if (!combo || !qty || !rate || index < 0 || index >= static_cast<int>(purchase_items.size()))
        return;
    if (ui::_is_end_of_list_combo(combo, true)) {
        delete_purchase_item(index);
        return;
    }
    // The item comes from the drop-down's data, or by name from its typed text. If neither finds
    // one, a warning appears and the editors stay open for correction.
    zubo::InventoryItemPtr item = ui::inventory_item_of(combo->currentData());
    if (!item) item = ui::_find_inventory_item_by_name(dashboard->books(), combo->currentText());
    if (!item) {
        ui::Prompts::instance().warning(this, QStringLiteral("Invalid Item"),
                                        QStringLiteral("Please select a valid item."));
        return;
    }
    // The same rules as a new line: readable, finite, not below zero, kept to two decimals.
    const std::optional<zubo::PurchaseLineRecord> line =
        zubo::make_purchase_item_line(dashboard->books(), zubo::textOf(item->name), item,
                                      qty->text().trimmed(), rate->text().trimmed());
    if (!line) {
        ui::Prompts::instance().warning(this, QStringLiteral("Invalid Input"),
                                        zubo::line_numbers_refused(qty->text(), rate->text()));
        return;
    }
    // The line is replaced in place, so its position in the bill is kept. The redraw removes the
    // editors. Focus goes to the grid itself, because the focused editor has just been removed.
    purchase_items[index] = *line;
    refresh_purchase_items_list();
    if (purchase_item_list) purchase_item_list->setFocus(Qt::OtherFocusReason);
}

void PurchaseVoucherWidget::delete_purchase_item(int index) {
    // Out-of-range indices, such as a stale one from a deferred call, are ignored. Erasing shifts
    // later lines down by one, and the redraw rebuilds their buttons to match.
    if (index < 0 || index >= static_cast<int>(purchase_items.size())) return;
    purchase_items.erase(purchase_items.begin() + index);
    refresh_purchase_items_list();
}

bool PurchaseVoucherWidget::handle_backspace_on_purchase_item(int row_idx) {
    // The redraw closes any open editor, and any deferred work from it lapses, before the previous
    // line is opened.
    refresh_purchase_items_list();
    const int target = row_idx == -1 ? static_cast<int>(purchase_items.size()) - 1 : row_idx - 1;
    if (target >= 0) {
        QPointer<PurchaseVoucherWidget> self(this);
        // Opening the previous line is deferred until the redraw has settled. The edit starts at
        // column 0, so the whole item name is selected.
        deferred([self, target] {
            if (self) self->edit_purchase_item(target, 0);
        });
        return true;
    }
    // When there is no earlier line, entry walks back to the supplier with its text selected. True
    // is returned in both cases.
    if (purchase_supplier_combo) {
        purchase_supplier_combo->setFocus(Qt::OtherFocusReason);
        if (QLineEdit* le = purchase_supplier_combo->lineEdit()) le->selectAll();
    }
    return true;
}

}  // namespace purchases
