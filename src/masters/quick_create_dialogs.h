// The two small modal dialogs that create a missing ledger or stock item from inside a voucher
// (Alt+C): each saves at once, runs the global refresh and closes as accepted, holding the
// record it made. A failed save leaves the lists as they were and the dialog open.
#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

#include "common/records.h"

namespace ui {
class WorkArea;
}  // namespace ui
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DialogFocusFilter;
}

namespace masters {

class GenericLedgerCreationDialog : public QDialog {
    Q_OBJECT
public:
    GenericLedgerCreationDialog(ui::WorkArea* parent_dashboard,
                                const std::optional<QString>& pre_selected_group = std::nullopt);

    // Shows and enables the detail fields of the group, hides and disables the others, and
    // gives the Enter order of the group.
    void _update_group_fields(const QString& group_text);
    // "Save Ledger": checks, stores, refreshes and accepts; a refusal keeps the dialog open.
    void validate_and_accept();

    // The ledger created; null until a save succeeded.
    zubo::LedgerPtr new_ledger;

private:
    QPointer<QLineEdit> name_input;
    QPointer<QComboBox> group_combo;
    QPointer<QLineEdit> opening_balance_input;
    QPointer<QLineEdit> address_input;
    QPointer<QLineEdit> gst_number_input;
    QPointer<QComboBox> gst_type_combo;
    QPointer<QComboBox> state_combo;
    QPointer<QLineEdit> bank_account_input;
    QPointer<QLineEdit> bank_branch_input;
    QPointer<QLineEdit> bank_ifsc_input;
    QPointer<QPushButton> save_button;
    QPointer<QPushButton> cancel_button;
    // The Enter order in force.
    QList<QWidget*> focus_order;

    // Names each field after its member, for tests to find.
    void name_widgets();
    void set_row_shown(QWidget* field, bool shown);

    ui::WorkArea* dashboard_;
    ui::DialogFocusFilter* focus_filter_ = nullptr;
    QHash<QWidget*, QLabel*> labels_;
};

class GenericInventoryCreationDialog : public QDialog {
    Q_OBJECT
public:
    explicit GenericInventoryCreationDialog(ui::WorkArea* parent_dashboard);

    // "Save Item": checks, asks the opening serials of a tracked item, stores, refreshes and
    // accepts; a refusal or a cancelled serial entry keeps the dialog open.
    void validate_and_accept();

    // The stock item created; null until a save succeeded.
    zubo::InventoryItemPtr new_item;

private:
    QPointer<QLineEdit> name_input;
    QPointer<QLineEdit> hsn_input;
    QPointer<QLineEdit> price_input;
    QPointer<QLineEdit> qty_input;
    QPointer<QComboBox> unit_combo;
    QPointer<QComboBox> gst_combo;
    QPointer<QCheckBox> track_serials_checkbox;
    QPointer<QPushButton> save_button;
    QPointer<QPushButton> cancel_button;
    QList<QWidget*> focus_order;

    void name_widgets();
    ui::WorkArea* dashboard_;
};

}  // namespace masters
