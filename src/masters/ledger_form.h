// The fields that the Create and Amend forms of the ledger master share, and their detail area.
// The seven detail fields (bank trio, party fields) are made once with their form and live as
// long as it: a group change empties the detail area but first takes them out of it, so they
// keep their contents, shown or not, and are saved whatever the group.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include "masters/ledger_rules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace masters {

struct LedgerFields {
    QPointer<QLineEdit> name;
    QPointer<QComboBox> group;
    QPointer<QLabel> side;
    QPointer<QLineEdit> amount;
    QPointer<QLineEdit> bank_account;
    QPointer<QLineEdit> bank_branch;
    QPointer<QLineEdit> bank_ifsc;
    QPointer<QLineEdit> address;
    QPointer<QComboBox> state;
    QPointer<QLineEdit> gst;
    QPointer<QComboBox> gst_type;
    QPointer<QWidget> details_container;

    // The seven detail fields, bank trio first.
    QList<QWidget*> detail_fields() const;
    // The detail fields a group shows, in their order, with their captions.
    QList<QPair<QString, QWidget*>> group_cells(LedgerDetailKind kind) const;
    // The Enter order: name, group, amount, the group's detail fields, then the button.
    QList<QWidget*> enter_order(LedgerDetailKind kind, QPushButton* button) const;
    LedgerFormTexts texts() const;
};

// Makes every field of one form under parent, with its placeholder, its choices and the look of
// the master's fields; the group stands on its first entry, the state on its empty one and the
// GST type on "Regular". The detail area is an empty widget with a vertical layout.
LedgerFields make_ledger_fields(QWidget* parent);

// The style sheet of the master's cards, fields and drop-downs (before scaling).
QString ledger_card_stylesheet();

// "DR" in blue or "CR" in green.
void set_side_label(QLabel* label, const QString& side);

// Empties a detail area: every survivor inside it is first moved under home (hidden), then
// everything else that was in the area (grid, cells, captions, note) is destroyed.
void clear_layout(QWidget* container, const QList<QWidget*>& survivors, QWidget* home);

// Lays out the cells as a grid of the given number of columns: cell n at row n div columns,
// column n mod columns, each its caption above its field.
void add_details_grid(QWidget* container, const QList<QPair<QString, QWidget*>>& cells,
                      int columns);

// The note shown in the detail area of a group without detail fields.
inline const QString kNoDetailsNote =
    QStringLiteral("Opening balance is automatically set based on the selected group.");

// The width by which the detail grid's columns are decided: the area's own, or 0 when it has
// not been given a size yet.
int details_area_width(const QWidget* container);

// Empties the name, amount, bank trio, address and GSTIN, and puts the state on its empty entry.
void empty_text_fields(const LedgerFields& fields);

}  // namespace masters
