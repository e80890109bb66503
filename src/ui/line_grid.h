// Pieces the voucher pages' line grids share: the Enter action of a grid editor, the bin button
// of a line, the item and ledger pick lists of a row's drop-down, whether a drop-down holds the
// focus, and the party drop-down's width rule.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "common/records.h"
#include "store/session.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace zubo {
class Books;
}

namespace ui {

// Enter on one of a grid's number editors runs the editor's own action, and the key goes no
// further (the grid would take it for "open the current line"). Owned by the editor.
class EnterKeyAction : public QObject {
public:
    EnterKeyAction(QWidget* editor, std::function<void()> action);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> action_;
};

// Focuses a text field with its whole text selected.
void focus_selected(QLineEdit* editor);

// The red bin button of a grid line, 28 by 28; the caller connects its click. It takes no
// keyboard focus: Tab walks past it, so no Space or Enter meant for a field deletes a line.
QPushButton* make_line_delete_button();
// A cell holder that centres a line's button. Placed in the cell directly, a fixed-size button
// caps the whole row at its own height.
QWidget* line_button_cell(QPushButton* button);

// The grid's row whose first cell holds `editor` (a kept entry row), or none.
QTreeWidgetItem* row_holding(QTreeWidget* grid, const QWidget* editor);
// Deletes every row of the grid but `kept` (every row when it is none), with their cell widgets.
void remove_rows_except(QTreeWidget* grid, const QTreeWidgetItem* kept);

// The record a pick-list entry carries, or none.
zubo::InventoryItemPtr inventory_item_of(const QVariant& data);
zubo::LedgerPtr ledger_of(const QVariant& data);

// Hands the drop-down's entries to its completer again and applies the searchable-list kit.
void reattach_combo_kit(QComboBox* combo);

// The entries of an item drop-down: "End of List" first when asked, then every named stock item
// by its label, with the record as its data.
std::vector<zubo::ComboEntry> inventory_combo_entries(zubo::Books& books, bool include_end_of_list);
// Refills an item drop-down: "End of List" first when asked, then every named stock item by its
// label. The remembered text (the current one when none is given) selects the item it names, or
// stays as typed; an empty one leaves no entry chosen when the list starts on "End of List".
void fill_inventory_combo(zubo::Books& books, QComboBox* combo,
                          const std::optional<QString>& current_text = std::nullopt,
                          bool include_end_of_list = false);
// The entry whose item (or map "name") equals the name part of item_name, ignoring case; -1.
int find_combo_index_by_inventory_name(const QComboBox* combo, const QString& item_name);
// Chooses the item (adding an entry for it when the list has none).
void select_inventory_item_in_combo(zubo::Books& books, QComboBox* combo,
                                    const zubo::InventoryItemPtr& item);
// Chooses the ledger by name, ignoring case (adding "name (group)" when the list has none).
void select_ledger_in_combo(QComboBox* combo, const zubo::LedgerPtr& ledger);

// True when the focus is on the drop-down, its text field, a child, or its open list.
bool combo_has_focus(QComboBox* combo);

// The text the width rule measures: the trimmed text, else the placeholder (when asked), else the
// first longest entry.
QString combo_width_text(const QComboBox* combo, bool use_placeholder);
// That text's measured width plus extra_padding, within min_width and max_width (unscaled).
int combo_content_width(const QComboBox* combo, const QString& text, int min_width, int max_width,
                        int extra_padding = 64);
// A party drop-down fitted to what it shows: the width above (text, placeholder, longest entry)
// becomes its fixed width and its list's least width.
void _update_combo_width_to_contents(QComboBox* combo, int min_width = 240, int max_width = 700,
                                     int extra_padding = 64);
// The text aligned left and, unless it has the focus, unselected and shown from its start, at
// once and again after 0 and 25 ms (the toolkit moves the cursor after a choice).
void show_combo_text_from_start(QComboBox* combo);

}  // namespace ui

namespace ui {

struct InlineRowHandlers;
class InlineBackspaceFocusFilter;

// The Backspace filter over one grid row's editors, living as long as the row's first editor
// (a grid redraw drops the row and with it the filter).
InlineBackspaceFocusFilter* install_row_backspace_filter(const QList<QWidget*>& widgets,
                                                         const InlineRowHandlers& handlers,
                                                         QObject* owner);

}  // namespace ui
