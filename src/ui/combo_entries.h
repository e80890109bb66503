// Filling a drop-down's entries in one go. Entry by entry, every added row is announced to the
// list, the completer and the search proxy on its own, and the list measures each row's text;
// with a few thousand stock items and ledgers that was most of every save's wait. Here the rows
// go into the combo's item model as one insertion and the list takes one height for all rows
// (every entry is one line).
#pragma once

#include <vector>

#include "store/session.h"

class QComboBox;

namespace ui {

// Replaces the combo's entries by `entries` (text, data), as clear() and addItem() would leave
// them, the first entry current when the combo had none. Signals as those calls send them.
void set_combo_entries(QComboBox* combo, const std::vector<zubo::ComboEntry>& entries);

// When the combo shows exactly these texts in this order, puts the entries' data behind its
// rows without a signal and returns true: after a reload the records are new objects with the
// same values, and the rows must hand out the records the books now hold. False (and nothing
// changed) when the texts differ.
bool rebind_combo_entries(QComboBox* combo, const std::vector<zubo::ComboEntry>& entries);

// When every row already stands for the entry at its place (as many rows, and behind each the
// entry's own data: the same record object, the same marker), gives only the rows whose text
// moved their new text, one change each, and returns how many; the current row, the edit text
// and every other row stay. After a save moved two balances in a list of thousands of ledgers,
// that is two rows instead of all of them. -1 (and nothing changed) when a row stands for
// another entry.
int update_combo_entries(QComboBox* combo, const std::vector<zubo::ComboEntry>& entries);

// Brings the combo to `entries` the cheapest way that leaves the same rows: in place (above),
// by rebinding the same texts to new records, or by filling it again (set_combo_entries).
// Callers set the current row and edit text afterwards, as each way leaves them differently.
void refill_combo_entries(QComboBox* combo, const std::vector<zubo::ComboEntry>& entries);

}  // namespace ui
