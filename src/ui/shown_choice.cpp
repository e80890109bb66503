/*
 * Saves what a combo box shows and, after its entries are rebuilt, selects it again: first the
 * same ledger by name, then the same text.
 */
#include "ui/shown_choice.h"

#include <QComboBox>

#include "ui/line_grid.h"

namespace ui {

ShownChoice remember_shown_choice(const QComboBox* combo) {
    ShownChoice shown;
    if (!combo) return shown;
    shown.text = combo->currentText();
    const int index = combo->currentIndex();
    // An entry counts as chosen only while the field still shows its label: text typed over it
    // is the operator's own.
    if (index >= 0 && combo->itemText(index) == shown.text)
        shown.ledger = ledger_of(combo->itemData(index));
    return shown;
}

bool restore_shown_choice(QComboBox* combo, const ShownChoice& shown) {
    if (!combo || shown.text.isEmpty()) return false;
    if (shown.ledger) {
        const QString name = zubo::textOf(shown.ledger->name).trimmed();
        // Matches by trimmed name regardless of case. An empty name skips this search and falls
        // through to the text match.
        for (int i = 0; i < combo->count() && !name.isEmpty(); ++i) {
            const zubo::LedgerPtr ledger = ledger_of(combo->itemData(i));
            if (!ledger) continue;
            if (zubo::textOf(ledger->name).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
                combo->setCurrentIndex(i);
                return true;
            }
        }
    }
    const int index = combo->findText(shown.text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        combo->setCurrentIndex(index);
        return true;
    }
    // Typed text is put back even though no entry is chosen, so a false result can still change
    // the field.
    if (combo->isEditable()) combo->setEditText(shown.text);
    return false;
}

}  // namespace ui
