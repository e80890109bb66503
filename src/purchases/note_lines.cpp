// The note pages' line grid: the lines, the End-of-List entry row, editing and deleting a line
// in place, and the totals after every change. Every line is a stock item; quantities and rates
// are kept to two decimals when a line is made (make_note_line), as the stored text holds them.
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/numbers.h"
#include "purchases/note_page.h"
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

constexpr int kActionColumn = 4;

using ui::EnterKeyAction;

zubo::InventoryItemPtr itemOf(const QVariant& data) { return ui::inventory_item_of(data); }
void focusSelected(QLineEdit* editor) { ui::focus_selected(editor); }

QLineEdit* numberEditor(const QString& placeholder, int min_width) {
    auto* editor = new QLineEdit;
    editor->setPlaceholderText(placeholder);
    editor->setMinimumWidth(min_width);
    editor->setMinimumHeight(34);
    ui::custom_setStyleSheet(
        editor, QStringLiteral("QLineEdit { background: white; border: 1px solid #dbe3ee; "
                               "border-radius: 8px; padding: 7px 10px; font-family: 'Segoe UI'; "
                               "font-size: 10pt; color: #111827; }"
                               "QLineEdit:focus { border: 1px solid #2563eb; }"));
    return editor;
}

}  // namespace

QWidget* NotePage::build_item_table() {
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    ui::setContentsMargins(v, 0, 0, 0, 0);
    v->addWidget(new QLabel(QStringLiteral("Items"), box));

    item_list = new QTreeWidget(box);
    ui::LineGridShape shape;
    shape.name = stem() + QStringLiteral("_item_list");
    shape.headers =
        QStringList{QStringLiteral("Item"), QStringLiteral("Qty"), QStringLiteral("Rate"),
                    QStringLiteral("Total"), QStringLiteral("Action")};
    shape.first_width = 520;
    shape.widths = {120, 130, 150, 80};
    shape.min_section = 60;
    shape.tooltip = QStringLiteral("Double-click a line to edit it");
    ui::configure_line_grid(item_list, shape, this,
                            [this](int row, int column) { edit_item(row, column); });
    v->addWidget(item_list, 1);
    return box;
}

zubo::InventoryItemPtr NotePage::item_for(const QComboBox* combo) const {
    if (!combo) return nullptr;
    // The chosen entry counts while its own text is shown; typed text is looked up by name.
    const int index = combo->currentIndex();
    if (index >= 0 && combo->itemText(index) == combo->currentText()) {
        if (zubo::InventoryItemPtr item = itemOf(combo->itemData(index))) return item;
    }
    return ui::_find_inventory_item_by_name(dashboard->books(), combo->currentText().trimmed());
}

// ---------------------------------------------------------------------------------------------
// The redraw and the entry row

void NotePage::refresh_items_list() {
    QTreeWidget* table = item_list;
    if (!table) return;
    // An edit opened before this redraw belongs to rows that are gone.
    ++redraw_;
    // The side lists of the rows' drop-downs are windows of their own: they close with the rows.
    for (QComboBox* combo : table->findChildren<QComboBox*>()) ui::_hide_popup_search_box(combo);
    // The entry row stays from one drawing to the next: its item drop-down holds every stock
    // label, and building it again after each line and each save was most of the wait. Only the
    // lines are drawn again; refresh_items refills the drop-down when its labels change.
    QTreeWidgetItem* entry = inline_item_combo && inline_quantity && inline_rate
                                 ? ui::row_holding(table, inline_item_combo)
                                 : nullptr;
    ui::remove_rows_except(table, entry);

    for (int i = 0; i < static_cast<int>(note_items.size()); ++i) {
        const zubo::NoteLineRecord& line = note_items[i];
        auto* row = new QTreeWidgetItem;
        table->insertTopLevelItem(i, row);
        row->setText(0, dashboard->books().inventory_display_for_name(line.name));
        row->setText(1, zubo::fixed(line.qty));
        row->setText(2, QStringLiteral("Rs. ") + zubo::fixed(line.rate));
        row->setText(3, QStringLiteral("Rs. ") + zubo::fixed(line.total));
        row->setSizeHint(0, QSize(0, 44));
        auto* remove = new QPushButton(QStringLiteral("Del"));
        remove->setObjectName(QStringLiteral("deleteLineButton"));
        ui::setFixedSize(remove, 36, 24);
        remove->setFocusPolicy(Qt::NoFocus);
        remove->setCursor(Qt::PointingHandCursor);
        ui::custom_setStyleSheet(
            remove, QStringLiteral("QPushButton { border: none; background: #fee2e2; color: "
                                   "#b91c1c; border-radius: 6px; font-size: 9pt; font-weight: "
                                   "bold; } QPushButton:hover { background: #fca5a5; }"));
        connect(remove, &QPushButton::clicked, this, [this, i] { delete_item(i); });
        table->setItemWidget(row, kActionColumn, remove);
    }
    if (entry)
        reset_inline_entry_row();
    else
        add_inline_entry_row();
    ui::align_tree_widget_items(table);
    update_totals();
    // A new entry row's drop-down takes its place in the Enter order.
    if (!entry) register_navigation();
}

void NotePage::reset_inline_entry_row() {
    ui::reset_inline_entry_combo(inline_item_combo);
    // Empty, with no entry chosen, as a new row starts.
    if (inline_item_combo) {
        inline_item_combo->setCurrentIndex(-1);
        inline_item_combo->clearEditText();
    }
    if (inline_quantity) inline_quantity->clear();
    if (inline_rate) inline_rate->clear();
}

void NotePage::add_inline_entry_row() {
    QTreeWidget* table = item_list;
    auto* row = new QTreeWidgetItem(table);
    row->setFlags(Qt::ItemIsEnabled);
    row->setSizeHint(0, QSize(0, 52));

    QComboBox* combo = ui::_make_inline_inventory_combo(dashboard->books(), QString(), true);
    combo->setObjectName(stem() + QStringLiteral("_inline_item_combo"));
    if (QLineEdit* le = combo->lineEdit())
        le->setPlaceholderText(QStringLiteral("Search / type to filter"));
    // Empty, with no entry chosen, until the operator searches.
    combo->setCurrentIndex(-1);
    combo->clearEditText();
    ui::ensure_tally_dropdown_support(combo);
    QLineEdit* qty = numberEditor(QStringLiteral("Qty"), 105);
    QLineEdit* rate = numberEditor(QStringLiteral("Rate"), 120);
    qty->setObjectName(stem() + QStringLiteral("_inline_quantity"));
    rate->setObjectName(stem() + QStringLiteral("_inline_rate"));
    table->setItemWidget(row, 0, combo);
    table->setItemWidget(row, 1, qty);
    table->setItemWidget(row, 2, rate);
    inline_item_combo = combo;
    inline_quantity = qty;
    inline_rate = rate;

    QPointer<NotePage> self(this);
    QPointer<QComboBox> comboRef(combo);
    QPointer<QLineEdit> qtyRef(qty);
    QPointer<QLineEdit> rateRef(rate);
    new EnterKeyAction(qty, [rateRef] { focusSelected(rateRef); });
    new EnterKeyAction(rate, [self, comboRef, qtyRef, rateRef] {
        if (!self || !comboRef || !qtyRef || !rateRef) return;
        if (ui::_is_end_of_list_combo(comboRef)) {
            self->focus_narration();
            return;
        }
        // A refusal here is silent, the typed texts staying for the operator to mend, but for a
        // figure past the books' bound: it reads as a number, so the bound is told.
        if (!self->append_line(comboRef, qtyRef, rateRef)) {
            if (zubo::line_past_bound(qtyRef->text(), rateRef->text()))
                ui::Prompts::instance().warning(
                    self, QStringLiteral("Invalid Input"),
                    zubo::line_numbers_refused(qtyRef->text(), rateRef->text()));
            return;
        }
        self->refresh_items_list();
        self->deferred(
            [self] {
                if (!self) return;
                QComboBox* next = self->inline_item_combo;
                if (next && next->isVisible() && next->isEnabled())
                    ui::focus_combo_for_search(next);
            },
            10);
    });
    // Backspace walks back inside the row; out of its first editor it is the page order's.
    new ui::InlineBackspaceFocusFilter({combo, qty, rate}, ui::InlineRowHandlers{}, combo);
}

bool NotePage::append_line(QComboBox* combo, QLineEdit* qty, QLineEdit* rate) {
    if (combo->currentText().trimmed().isEmpty()) return false;
    const zubo::InventoryItemPtr item = item_for(combo);
    if (!item) return false;
    const std::optional<zubo::NoteLineRecord> line =
        zubo::make_note_line(*item, qty->text(), rate->text());
    if (!line) return false;
    note_items.push_back(*line);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Editing and deleting

void NotePage::edit_item(int row, int column) {
    QTreeWidget* table = item_list;
    if (!table || column == kActionColumn) return;
    if (row < 0 || row >= static_cast<int>(note_items.size())) return;  // the entry row too
    QTreeWidgetItem* item = table->topLevelItem(row);
    if (!item) return;
    const zubo::NoteLineRecord& line = note_items[row];

    QComboBox* combo = ui::_make_inline_inventory_combo(dashboard->books(), line.name, true);
    combo->setObjectName(stem() + QStringLiteral("_edit_item_combo"));
    ui::ensure_tally_dropdown_support(combo);
    QLineEdit* qty = numberEditor(QStringLiteral("Qty"), 105);
    QLineEdit* rate = numberEditor(QStringLiteral("Rate"), 120);
    qty->setText(zubo::withFraction(line.qty));
    rate->setText(zubo::withFraction(line.rate));
    table->setItemWidget(item, 0, combo);
    table->setItemWidget(item, 1, qty);
    table->setItemWidget(item, 2, rate);

    QPointer<NotePage> self(this);
    QPointer<QComboBox> comboRef(combo);
    QPointer<QLineEdit> qtyRef(qty);
    QPointer<QLineEdit> rateRef(rate);
    const int drawing = redraw_;
    auto stillOpen = [self, drawing] { return self && self->redraw_ == drawing; };
    auto removeLine = [self, row, stillOpen] {
        self->deferred([self, row, stillOpen] {
            if (!stillOpen()) return;
            self->delete_item(row);
            self->focus_item_list();
        });
    };

    ui::bind_combo_auto_advance(combo, {}, [comboRef, qtyRef, removeLine]() -> ui::EntryTarget {
        if (!comboRef) return {};
        // Only End of List itself removes the line; an emptied item text does not.
        if (ui::_is_end_of_list_combo(comboRef, true)) return ui::EntryTarget(removeLine);
        return ui::EntryTarget([qtyRef] { focusSelected(qtyRef); });
    });
    new EnterKeyAction(qty, [rateRef] { focusSelected(rateRef); });
    new EnterKeyAction(rate, [self, row, comboRef, qtyRef, rateRef, stillOpen] {
        if (!self) return;
        self->deferred([self, row, comboRef, qtyRef, rateRef, stillOpen] {
            if (stillOpen()) self->commit_edit(row, comboRef, qtyRef, rateRef);
        });
    });
    new ui::InlineBackspaceFocusFilter({combo, qty, rate}, ui::InlineRowHandlers{}, combo);

    // Focused once the grid has placed the editors: an editor placed while the grid handles a
    // key is laid out after that key, which would drop its focus.
    deferred([stillOpen, comboRef, qtyRef, rateRef, column] {
        if (!stillOpen()) return;
        if (column == 1) {
            focusSelected(qtyRef);
        } else if (column == 2) {
            focusSelected(rateRef);
        } else if (comboRef) {
            comboRef->setFocus(Qt::OtherFocusReason);
            if (QLineEdit* le = comboRef->lineEdit()) le->selectAll();
        }
    });
}

void NotePage::commit_edit(int index, QPointer<QComboBox> combo, QPointer<QLineEdit> qty,
                           QPointer<QLineEdit> rate) {
    if (!combo || !qty || !rate || index < 0 || index >= static_cast<int>(note_items.size()))
        return;
    ui::Prompts& prompts = ui::Prompts::instance();
    if (ui::_is_end_of_list_combo(combo, true)) {
        delete_item(index);
        focus_item_list();
        return;
    }
    const zubo::InventoryItemPtr item = item_for(combo);
    if (!item) {
        prompts.warning(this, QStringLiteral("Invalid Item"),
                        QStringLiteral("Please select a valid item."));
        return;
    }
    // Below zero or not finite counts as no number: the stored text could not carry it.
    const std::optional<zubo::NoteLineRecord> line =
        zubo::make_note_line(*item, qty->text(), rate->text());
    if (!line) {
        prompts.warning(this, QStringLiteral("Invalid Input"),
                        zubo::line_numbers_refused(qty->text(), rate->text()));
        return;
    }
    note_items[index] = *line;
    refresh_items_list();
    focus_item_list();
}

void NotePage::focus_item_list() {
    if (!item_list) return;
    item_list->setFocus(Qt::OtherFocusReason);
    // The editors of the line just drawn away close on a later turn, and a drop-down among them
    // that had the focus would hand it on to the next field in the chain: the table keeps it.
    QPointer<QTreeWidget> table(item_list);
    deferred([table] {
        if (table && table->isVisible()) table->setFocus(Qt::OtherFocusReason);
    });
}

void NotePage::delete_item(int index) {
    if (index < 0 || index >= static_cast<int>(note_items.size())) return;
    note_items.erase(note_items.begin() + index);
    refresh_items_list();
}

}  // namespace purchases
