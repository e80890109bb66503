// What a ledger drop-down shows, kept across a refill of its entries. The entries name a
// ledger with its balance ("NAME (GROUP) (Bal: 1500.00 DR)") and a save changes that balance,
// so after the global refresh the label shown before stands in no entry: a chosen entry is
// followed to the same ledger's new entry, typed text stays as typed.
#pragma once

#include <QString>

#include "common/records.h"

class QComboBox;

namespace ui {

struct ShownChoice {
    QString text;            // what the field showed
    zubo::LedgerPtr ledger;  // the ledger of the entry it showed; none for typed text
};

// Call before the drop-down is emptied.
ShownChoice remember_shown_choice(const QComboBox* combo);

// Call, with the drop-down's signals blocked, once its entries are refilled: the entry of the
// remembered ledger (same name, ignoring case), else the entry of exactly the text shown, else
// the text alone in an editable field (over whatever entry the refill left current). An empty
// remembered text changes nothing. Returns whether an entry was chosen.
bool restore_shown_choice(QComboBox* combo, const ShownChoice& shown);

}  // namespace ui
