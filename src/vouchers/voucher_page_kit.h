// What the receipt, payment, journal and stock-journal pages share: the look of their fields and
// buttons, Enter on a grid editor, and the labels of their ledger pick lists.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "common/records.h"
#include "ui/line_grid.h"

class QPushButton;
class QTreeWidget;
class QWidget;

namespace vouchers {

// Enter on a grid editor runs its action and goes no further (ui/line_grid).
using ui::EnterKeyAction;
// A text field focused with its whole text selected (ui/line_grid).
using ui::focus_selected;

// Runs fn on the next turn of the event loop (through Timing, so tests advance it), unless
// `owner` is gone by then.
void next_turn(QObject* owner, std::function<void()> fn);

// The white field with the blue-grey border that turns orange with the focus.
QString field_sheet();
// The line editors of a grid row; an edit row carries the orange border all the time.
QString grid_editor_sheet(bool editing_row);
// The small light-red delete button of a grid line.
QPushButton* make_delete_button(int size, QWidget* parent = nullptr);

// "NAME (GROUP) (Bal: 1500.00 DR)": the receipt and payment pick lists.
QString ledger_label_with_group(const zubo::LedgerPtr& ledger);
// "NAME (Bal: 1500.00 DR)": the journal entry row.
QString ledger_label(const zubo::LedgerPtr& ledger);

}  // namespace vouchers
