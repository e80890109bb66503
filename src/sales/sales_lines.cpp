// The sales page's line grid: the lines of the invoice, the End-of-List entry row, ledger lines,
// editing and deleting in place, Backspace out of a row, and the totals after every change.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "common/numbers.h"
#include "common/timing.h"
#include "sales/sales_page.h"
#include "sales/sales_saving.h"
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

namespace sales {

namespace {

// Name of a dynamic property on the page that holds a redraw counter. update_table raises it on
// every redraw, and edit_sale_item captures its value, so a deferred callback from an inline edit
// can tell whether its row was redrawn away before it ran.
const char kRedrawMark[] = "_sales_redraw";

using ui::EnterKeyAction;

// Short local names for the shared ui helpers, so the lambdas below stay readable.
zubo::InventoryItemPtr itemOf(const QVariant& data) { return ui::inventory_item_of(data); }
zubo::LedgerPtr ledgerOf(const QVariant& data) { return ui::ledger_of(data); }
void focusSelected(QLineEdit* editor) { ui::focus_selected(editor); }

}  // namespace

// Builds the eight-column line grid. The Action column (7) holds each line's delete button, and a
// double-click on a cell goes to edit_sale_item with that row and column.
QWidget* SalesVoucherWidget::build_items_table() {
    items_table = new QTreeWidget(this);
    ui::LineGridShape shape;
    shape.name = QStringLiteral("items_table");
    shape.headers =
        QStringList{QStringLiteral("Item"),  QStringLiteral("Qty"),   QStringLiteral("Unit"),
                    QStringLiteral("Rate"),  QStringLiteral("GST %"), QStringLiteral("GST Amt"),
                    QStringLiteral("Total"), QStringLiteral("Action")};
    shape.widths = {100, 70, 110, 75, 105, 115, 70};
    shape.tooltip = QStringLiteral("Double-click an item to edit it");
    shape.sheet = QStringLiteral(
        "QTreeWidget { background: #fcfdff; border: none; border-radius: 18px; outline: 0; "
        "alternate-background-color: #f8fafc; }"
        "QTreeWidget::item { padding: 10px; font-weight: 600; color: #0f172a; }"
        "QTreeWidget::item:selected { background: #FACC15; color: #0F172A; font-weight: 700; }"
        "QHeaderView::section { background: #f8fafc; color: #475569; padding: 12px; "
        "font-size: 9pt; font-weight: 800; border: none; }");
    // The double-click handler passes a bare row number; the row overload of edit_sale_item checks
    // it against the grid before opening any editor.
    ui::configure_line_grid(items_table, shape, this,
                            [this](int row, int column) { edit_sale_item(row, column); });
    // Line rows and the taller entry row each keep their own height.
    items_table->setUniformRowHeights(false);
    items_table->setMinimumHeight(ui::scaled(150));
    return items_table;
}

// Gives an inline item drop-down a fixed height that grows only sideways in its cell; a null combo
// is ignored.
void SalesVoucherWidget::_style_inline_sale_item_combo(QComboBox* combo) {
    if (!combo) return;
    combo->setMinimumHeight(38);
    combo->setMinimumWidth(160);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ui::custom_setStyleSheet(
        combo, QStringLiteral(
                   "QComboBox { background: white; border: 1px solid #7a99b8; border-radius: 4px; "
                   "padding: 6px 28px 6px 12px; font-family: 'Segoe UI'; font-size: 10pt; "
                   "font-weight: 600; "
                   "color: #111827; }"
                   "QComboBox:focus { border: 1px solid #f5a623; }"
                   "QComboBox::drop-down { border: none; width: 24px; }"
                   "QComboBox::down-arrow { image: none; }"
                   "QComboBox QLineEdit { background: transparent; border: none; padding: 0px; "
                   "min-height: 22px; }"));
}

// editing_row picks the orange-bordered look of an editor opened over an existing line; the entry
// row's editors are styled with only the editor passed and get the white look.
void SalesVoucherWidget::_style_inline_sale_number_editor(QLineEdit* editor, bool editing_row) {
    if (!editor) return;
    editor->setMinimumHeight(34);
    if (editing_row) {
        ui::custom_setStyleSheet(
            editor,
            QStringLiteral(
                "QLineEdit { border: 1px solid #f5a623; padding: 7px 10px; font-size: 10pt; "
                "color: #111827; } QLineEdit:focus { border: 1px solid #e0961b; }"));
    } else {
        ui::custom_setStyleSheet(
            editor,
            QStringLiteral(
                "QLineEdit { background: white; border: 1px solid #7a99b8; border-radius: 4px; "
                "padding: 7px 10px; font-size: 10pt; font-weight: 600; color: #111827; }"
                "QLineEdit:focus { border: 1px solid #f5a623; }"));
    }
}

// The drop-down lists the books' stock under current_name. include_end_of_list adds the
// End-of-List entry that the entry row and edited rows both test for, and Tally-style drop-down
// keys are attached last.
QComboBox* SalesVoucherWidget::_make_inline_sale_item_combo(const QString& current_name,
                                                            bool include_end_of_list) {
    QComboBox* combo =
        ui::_make_inline_inventory_combo(dashboard->books(), current_name, include_end_of_list);
    _style_inline_sale_item_combo(combo);
    if (QLineEdit* le = combo->lineEdit())
        le->setPlaceholderText(QStringLiteral("Search / type to filter"));
    ui::ensure_tally_dropdown_support(combo);
    return combo;
}

// The next four members only forward to the shared parsing and lookup helpers.
double SalesVoucherWidget::_parse_gst_rate_text(const QString& text) {
    return zubo::parse_gst_rate_text(text);
}

bool SalesVoucherWidget::_is_end_of_list_entry(const QVariant& data) {
    return ui::_is_end_of_list_entry(data);
}

bool SalesVoucherWidget::_is_end_of_list_combo(const QComboBox* combo, bool is_edit) {
    return ui::_is_end_of_list_combo(combo, is_edit);
}

zubo::InventoryItemPtr SalesVoucherWidget::_find_inventory_item_by_name(
    const QString& item_name) const {
    return ui::_find_inventory_item_by_name(dashboard->books(), item_name);
}

// ---------------------------------------------------------------------------------------------
// The redraw and the entry row

void SalesVoucherWidget::update_table() {
    QTreeWidget* table = items_table;
    if (!table) return;
    // Editors placed in the rows go with them, on a later turn of the event loop: this may run
    // inside one of their own key presses.
    const int redraw = property(kRedrawMark).toInt() + 1;
    setProperty(kRedrawMark, redraw);
    // The side lists of the rows' drop-downs are windows of their own: they close with the rows.
    for (QComboBox* combo : table->findChildren<QComboBox*>()) ui::_hide_popup_search_box(combo);
    // The entry row stays from one drawing to the next: its item drop-down holds every stock
    // label, and building it again after each line and each save was most of the wait. Only the
    // lines are drawn again; refresh_dropdowns refills the drop-down when its labels change.
    QTreeWidgetItem* entry = sale_inline_item_combo && sale_inline_quantity && sale_inline_rate
                                 ? ui::row_holding(table, sale_inline_item_combo)
                                 : nullptr;
    ui::remove_rows_except(table, entry);

    // Each line is inserted at its own index, above the kept entry row, so grid row i is always
    // sales_items[i]. edit_sale_item depends on this when it maps a grid item back to a line with
    // indexOfTopLevelItem.
    for (int i = 0; i < static_cast<int>(sales_items.size()); ++i) {
        const zubo::SaleLineRecord& line = sales_items[i];
        auto* row = new QTreeWidgetItem;
        table->insertTopLevelItem(i, row);
        // Ledger lines carry no quantity or unit: they show "-" and an empty unit cell, but still
        // show rate, GST and total.
        if (line.isLedger()) {
            row->setText(0, QStringLiteral("Ledger: ") + line.name);
            row->setText(1, QStringLiteral("-"));
            row->setText(2, QString());
        } else {
            // Item lines show the books' display text for the stored name rather than the raw
            // name.
            row->setText(0, dashboard->books().inventory_display_for_name(line.name));
            row->setText(1, zubo::fixed(line.qty));
            row->setText(2, line.unit);
        }
        row->setText(3, zubo::fixed(line.rate));
        row->setText(4, zubo::withFraction(line.gst_rate) + QLatin1Char('%'));
        row->setText(5, zubo::fixed(line.gst_amt));
        row->setText(6, zubo::fixed(line.total));
        row->setSizeHint(0, QSize(0, ui::scaled(46)));

        QPushButton* remove = ui::make_line_delete_button();
        // The delete button captures i when the row is drawn. Every redraw rebuilds the buttons,
        // so after a delete the remaining buttons point at the shifted indices.
        connect(remove, &QPushButton::clicked, this, [this, i] { delete_sale_item(i); });
        table->setItemWidget(row, 7, ui::line_button_cell(remove));
    }
    // A kept entry row is only cleared; building a new one happens only when it was missing.
    if (entry)
        reset_sale_inline_entry_row();
    else
        add_sale_inline_entry_row();

    // Totals are worked out again from sales_items on every redraw. Rounding applies only when the
    // round-off checkbox exists and is checked, and any missing label is skipped.
    const bool rounding = round_off_checkbox && round_off_checkbox->isChecked();
    const zubo::SaleTotals totals = zubo::sale_totals(sales_items, rounding);
    if (taxable_label)
        taxable_label->setText(QStringLiteral("Taxable: ₹") + zubo::fixed(totals.taxable));
    if (gst_total_label)
        gst_total_label->setText(QStringLiteral("GST: ₹") + zubo::fixed(totals.gst));
    if (round_off_label)
        round_off_label->setText(zubo::format_round_off_text(totals.round.round_off));
    if (net_total_label)
        net_total_label->setText(QStringLiteral("Net Total: ₹") + zubo::fixed(totals.round.net));
    ui::align_tree_widget_items(table);
}

// The entry row sits last in the grid: item drop-down in column 0, quantity in 1 and rate in 3.
// Its flags leave it enabled but not selectable, and the three editors are stored in members that
// update_table checks before reusing the row.
void SalesVoucherWidget::add_sale_inline_entry_row() {
    QTreeWidget* table = items_table;
    if (!table) return;
    auto* row = new QTreeWidgetItem(table);
    row->setFlags(Qt::ItemIsEnabled);
    row->setSizeHint(0, QSize(0, ui::scaled(54)));

    QComboBox* combo = _make_inline_sale_item_combo(QString(), true);
    combo->setObjectName(QStringLiteral("sale_inline_item_combo"));
    // -1 marks this as the entry row, the same value handle_backspace_on_item_combo takes to mean
    // the row after the last line.
    combo->setProperty("_tally_row_index", -1);
    auto* qty = new QLineEdit;
    qty->setObjectName(QStringLiteral("sale_inline_quantity"));
    qty->setPlaceholderText(QStringLiteral("Qty"));
    auto* rate = new QLineEdit;
    rate->setObjectName(QStringLiteral("sale_inline_rate"));
    rate->setPlaceholderText(QStringLiteral("Rate"));
    _style_inline_sale_number_editor(qty);
    _style_inline_sale_number_editor(rate);
    table->setItemWidget(row, 0, combo);
    table->setItemWidget(row, 1, qty);
    table->setItemWidget(row, 3, rate);
    sale_inline_item_combo = combo;
    sale_inline_quantity = qty;
    sale_inline_rate = rate;

    // Guarded pointers, because a redraw or a delete can destroy these editors before a queued
    // lambda runs.
    QPointer<QComboBox> comboRef(combo);
    QPointer<QLineEdit> qtyRef(qty);
    QPointer<QLineEdit> rateRef(rate);
    // Choosing an item fills the rate editor from that item.
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this, comboRef, rateRef](int) { _fill_sale_rate_from_combo(comboRef, rateRef); });
    QPointer<SalesVoucherWidget> self(this);
    // Where focus goes after the item is chosen: End-of-List leaves the grid for the narration
    // field, and any other entry goes to quantity. An empty target is returned once the page or
    // the combo is gone.
    ui::bind_combo_auto_advance(combo, {}, [self, comboRef, qtyRef]() -> ui::EntryTarget {
        if (!self || !comboRef) return {};
        if (_is_end_of_list_combo(comboRef))
            return ui::EntryTarget([self] {
                if (self) self->_focus_sales_save_button();
            });
        return qtyRef.data();
    });
    new EnterKeyAction(qty, [rateRef] { focusSelected(rateRef); });
    // Enter in the rate editor adds the line. On success, update_table keeps this entry row and
    // clears its editors, and the item drop-down is focused again for the next line.
    new EnterKeyAction(rate, [self, comboRef, qtyRef, rateRef] {
        if (!self || !comboRef || !qtyRef || !rateRef) return;
        if (_is_end_of_list_combo(comboRef)) {
            self->_focus_sales_save_button();
            return;
        }
        // A refused row says why and keeps what was typed.
        if (!self->_append_sale_item(comboRef->currentText().trimmed(), comboRef->currentData(),
                                     qtyRef->text().trimmed(), rateRef->text().trimmed(), true))
            return;
        self->update_table();
        // Deferred so the focus change lands after this key press has been handled.
        self->deferred([self] {
            if (self) self->_focus_next_sale_inline_item();
        });
    });
    // Backspace in any of the three editors can walk back into the previous line; see
    // handle_backspace_on_item_combo.
    _install_inline_backspace_navigation({combo, qty, rate});
}

// Clears the entry row for the next line without rebuilding its stock list.
void SalesVoucherWidget::reset_sale_inline_entry_row() {
    ui::reset_inline_entry_combo(sale_inline_item_combo);
    if (sale_inline_quantity) sale_inline_quantity->clear();
    if (sale_inline_rate) sale_inline_rate->clear();
}

// Each call installs one filter over the given editors. Pruning null pointers first drops filters
// already destroyed along with their rows, so the list holds only live filters across many
// redraws.
void SalesVoucherWidget::_install_inline_backspace_navigation(const QList<QWidget*>& widgets) {
    QPointer<SalesVoucherWidget> self(this);
    // The filter's item-row handler is the grid's own Backspace out of a row.
    ui::InlineRowHandlers handlers{
        [self](int row) { return self && self->handle_backspace_on_item_combo(row); }, {}};
    auto* filter = ui::install_row_backspace_filter(widgets, handlers, this);
    _inline_backspace_filters.removeAll(QPointer<ui::InlineBackspaceFocusFilter>());
    _inline_backspace_filters << filter;
}

// Moves focus to the narration field, with its text selected.
void SalesVoucherWidget::_focus_sales_save_button() { focusSelected(sales_narration); }

// Focus returns only when the drop-down can take it.
void SalesVoucherWidget::_focus_next_sale_inline_item() {
    QComboBox* combo = sale_inline_item_combo;
    if (combo && combo->isVisible() && combo->isEnabled()) ui::focus_combo_for_search(combo);
}

// ---------------------------------------------------------------------------------------------
// Adding lines

bool SalesVoucherWidget::_append_sale_item(const QString& item_text, const QVariant& item_data,
                                           const QString& qty_txt, const QString& rate_txt,
                                           bool warn) {
    // The item comes from the chosen entry's data; if that carries none, it is looked up by the
    // typed text. With warn false, every refusal is silent.
    zubo::InventoryItemPtr item = itemOf(item_data);
    if (!item) item = _find_inventory_item_by_name(item_text);
    if (!item) {
        if (warn)
            ui::Prompts::instance().warning(this, QStringLiteral("Invalid Item"),
                                            QStringLiteral("Please select a valid item."));
        return false;
    }
    // Both numbers must parse, and so must their product: qty 2 at rate 50 checks 100 against the
    // books' amount bound.
    const std::optional<double> qty = zubo::parse_line_number(qty_txt);
    const std::optional<double> rate = zubo::parse_line_number(rate_txt);
    // A line worth more than the books take is refused like an unreadable number.
    if (!qty || !rate || !zubo::within_amount_bound(*qty * *rate)) {
        if (warn)
            ui::Prompts::instance().warning(this, QStringLiteral("Invalid Input"),
                                            zubo::line_numbers_refused(qty_txt, rate_txt));
        return false;
    }
    const zubo::SaleLineRecord line = zubo::make_sale_item_line(*item, *qty, *rate);
    // An item whose stored GST rate reads below zero would post a negative tax.
    if (line.gst_rate < 0.0) return false;
    // Only appends. The caller redraws, which refreshes the grid and totals.
    sales_items.push_back(line);
    return true;
}

bool SalesVoucherWidget::add_sale_ledger_entry() {
    if (!ledger_combo) return false;
    const QString text = ledger_combo->currentText();
    zubo::LedgerPtr ledger;
    // The chosen entry counts only while its own text is shown; typed text is resolved by name.
    const int index = ledger_combo->currentIndex();
    // Example: the selected entry is "Sales A" but the shown text is "Sales"; the texts differ, so
    // the entry's ledger is ignored and the name is resolved below.
    if (index >= 0 && ledger_combo->itemText(index) == text)
        ledger = ledgerOf(ledger_combo->itemData(index));
    // Blank text is never resolved, so it ends in the invalid-ledger prompt.
    if (!ledger && !text.trimmed().isEmpty())
        ledger = dashboard->books().resolve_ledger_from_combo_text(text);
    if (!ledger) {
        ui::Prompts::instance().warning(
            this, QStringLiteral("Invalid Ledger Entry"),
            QStringLiteral("Please select a valid sales/income ledger."));
        return false;
    }
    const std::optional<double> amount = zubo::parse_line_number(ledger_amount->text());
    if (!amount) {
        ui::Prompts::instance().warning(this, QStringLiteral("Invalid Ledger Entry"),
                                        zubo::line_amount_refused(ledger_amount->text()));
        return false;
    }
    // With no GST selector, the rate is parsed from empty text; a result below zero is refused.
    const double gst = _parse_gst_rate_text(ledger_gst ? ledger_gst->currentText() : QString());
    if (gst < 0.0) {
        ui::Prompts::instance().warning(this, QStringLiteral("Invalid Ledger Entry"),
                                        zubo::gst_rate_refused());
        return false;
    }
    // Only a successful add clears the amount field and redraws.
    sales_items.push_back(zubo::make_sale_ledger_line(zubo::textOf(ledger->name), *amount, gst));
    ledger_amount->clear();
    update_table();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Editing, deleting, Backspace

void SalesVoucherWidget::edit_sale_item(int row, int column) {
    // Row-number form used by the double-click and by Backspace; rows outside the grid are
    // ignored.
    if (!items_table || row < 0 || row >= items_table->topLevelItemCount()) return;
    edit_sale_item(items_table->topLevelItem(row), column);
}

void SalesVoucherWidget::edit_sale_item(QTreeWidgetItem* item, int column) {
    // The delete-button column opens no editor, and the entry row has no line, so the index check
    // below ignores it too.
    if (!items_table || !item || column == 7) return;
    const int index = items_table->indexOfTopLevelItem(item);
    if (index < 0 || index >= static_cast<int>(sales_items.size())) return;
    const zubo::SaleLineRecord& line = sales_items[index];
    // Ledger lines have no in-place editor; the only change is delete and re-add.
    if (line.isLedger()) {
        ui::Prompts::instance().information(
            this, QStringLiteral("Ledger Entry"),
            QStringLiteral("Please delete and re-add ledger entries to change them."));
        return;
    }

    // The line's text cells are covered by editors holding its current values, and the combo
    // records the line's index.
    QComboBox* combo = _make_inline_sale_item_combo(line.name, true);
    combo->setProperty("_tally_row_index", index);
    auto* qty = new QLineEdit(zubo::withFraction(line.qty));
    auto* rate = new QLineEdit(zubo::withFraction(line.rate));
    _style_inline_sale_number_editor(qty, true);
    _style_inline_sale_number_editor(rate, true);
    items_table->setItemWidget(item, 0, combo);
    items_table->setItemWidget(item, 1, qty);
    items_table->setItemWidget(item, 3, rate);

    QPointer<SalesVoucherWidget> self(this);
    QPointer<QComboBox> comboRef(combo);
    QPointer<QLineEdit> qtyRef(qty);
    QPointer<QLineEdit> rateRef(rate);
    // The counter as it stands for this drawing; stillOpen compares against it.
    const int redraw = property(kRedrawMark).toInt();
    // An edit belongs to the drawing it was opened in; a redraw since then dropped it.
    auto stillOpen = [self, redraw] {
        return self && self->property(kRedrawMark).toInt() == redraw;
    };

    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this, comboRef, rateRef](int) { _fill_sale_rate_from_combo(comboRef, rateRef); });
    ui::bind_combo_auto_advance(
        combo, {}, [self, comboRef, qtyRef, rateRef, index, stillOpen]() -> ui::EntryTarget {
            if (!self || !comboRef) return {};
            // Picking End-of-List in an edited row deletes that line, deferred, and only if no
            // redraw has dropped this edit meanwhile.
            if (_is_end_of_list_combo(comboRef, true)) {
                return ui::EntryTarget([self, index, stillOpen] {
                    self->deferred([self, index, stillOpen] {
                        if (stillOpen()) self->delete_sale_item(index);
                    });
                });
            }
            // Any other pick refills the rate from the new item and moves on to quantity.
            return ui::EntryTarget([self, comboRef, qtyRef, rateRef] {
                if (!self) return;
                self->_fill_sale_rate_from_combo(comboRef, rateRef);
                focusSelected(qtyRef);
            });
        });
    new EnterKeyAction(qty, [rateRef] { focusSelected(rateRef); });
    // Enter in rate commits the edit on a later turn, and only while this drawing is still shown.
    new EnterKeyAction(rate, [self, index, comboRef, qtyRef, rateRef, stillOpen] {
        if (!self) return;
        self->deferred([self, index, comboRef, qtyRef, rateRef, stillOpen] {
            if (stillOpen()) self->commit_inline_edit(index, comboRef, qtyRef, rateRef);
        });
    });
    _install_inline_backspace_navigation({combo, qty, rate});

    // Focused once the grid has placed the editors: an editor placed while the grid handles a
    // key is laid out (and briefly hidden) after that key, which would drop its focus.
    deferred([stillOpen, comboRef, qtyRef, rateRef, column] {
        if (!stillOpen()) return;
        if (column == 1) {
            focusSelected(qtyRef);
        } else if (column == 3) {
            focusSelected(rateRef);
        } else if (comboRef) {
            comboRef->setFocus(Qt::OtherFocusReason);
            // Selected whole, so a further Backspace walks on to the line before.
            if (QLineEdit* le = comboRef->lineEdit()) le->selectAll();
        }
    });
}

// Applies an inline edit to line index. End-of-List deletes the line instead. Otherwise the checks
// match _append_sale_item, but a failure always warns and leaves the editors open with what was
// typed.
void SalesVoucherWidget::commit_inline_edit(int index, QPointer<QComboBox> combo,
                                            QPointer<QLineEdit> qty, QPointer<QLineEdit> rate) {
    if (!combo || !qty || !rate || index < 0 || index >= static_cast<int>(sales_items.size()))
        return;
    if (_is_end_of_list_combo(combo, true)) {
        delete_sale_item(index);
        return;
    }
    zubo::InventoryItemPtr item = itemOf(combo->currentData());
    if (!item) item = _find_inventory_item_by_name(combo->currentText());
    if (!item) {
        ui::Prompts::instance().warning(this, QStringLiteral("Invalid Item"),
                                        QStringLiteral("Please select a valid item."));
        return;
    }
    const std::optional<double> q = zubo::parse_line_number(qty->text());
    const std::optional<double> r = zubo::parse_line_number(rate->text());
    if (!q || !r || !zubo::within_amount_bound(*q * *r)) {
        ui::Prompts::instance().warning(this, QStringLiteral("Invalid Input"),
                                        zubo::line_numbers_refused(qty->text(), rate->text()));
        return;
    }
    const zubo::SaleLineRecord line = zubo::make_sale_item_line(*item, *q, *r);
    // Refused without a prompt, as when adding.
    if (line.gst_rate < 0.0) return;
    // Replaces the line in place. The redraw then drops the editors, and focus goes back to the
    // grid.
    sales_items[index] = line;
    update_table();
    if (items_table) items_table->setFocus(Qt::OtherFocusReason);
}

// Out-of-range indices are ignored; the redraw renumbers the remaining delete buttons.
void SalesVoucherWidget::delete_sale_item(int index) {
    if (index < 0 || index >= static_cast<int>(sales_items.size())) return;
    sales_items.erase(sales_items.begin() + index);
    update_table();
}

bool SalesVoucherWidget::handle_backspace_on_item_combo(int row_idx) {
    update_table();
    const int target = row_idx == -1 ? static_cast<int>(sales_items.size()) - 1 : row_idx - 1;
    if (target >= 0) {
        QPointer<SalesVoucherWidget> self(this);
        // Opened after the redraw's own deferred work, on a row the redraw has just rebuilt.
        deferred([self, target] {
            if (self) self->edit_sale_item(target, 0);
        });
        return true;
    }
    if (customer_combo) {
        customer_combo->setFocus(Qt::OtherFocusReason);
        if (QLineEdit* le = customer_combo->lineEdit()) le->selectAll();
    }
    return true;
}

}  // namespace sales
