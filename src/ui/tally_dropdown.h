// The searchable drop-down of every pick list: an editable QComboBox whose entries are searched
// in a tall side list at the right edge of its window. The keys that work it are in
// dropdown_keys.h; start-up installs the application filter that sets up every QComboBox.
#pragma once

#include <QString>

class QComboBox;
class QObject;
class QWidget;

namespace ui {

// Turns a QComboBox into a side-list drop-down; anything else is ignored. Safe and cheap to call
// again (after a refill, on every show).
void ensure_tally_dropdown_support(QObject* combo);

// Editable, no insertion, and a placeholder with a clear button on its line editor.
void set_combo_search_prompt(QObject* combo,
                             const QString& placeholder = QStringLiteral("Type to search..."));

// Opens the whole side list of a focused drop-down; with reset_text its text is selected whole,
// else the drop-down is armed for a fresh search.
void show_tally_dropdown(QComboBox* combo, bool reset_text = true);

// True while the drop-down's side list (or its own list) is open.
bool tally_dropdown_list_open(QComboBox* combo);

// Closes the lists of every drop-down (under root and in the whole application) and keeps them
// closed for the given time.
void suppress_and_hide_tally_dropdowns(QWidget* root = nullptr, int milliseconds = 350);

}  // namespace ui
