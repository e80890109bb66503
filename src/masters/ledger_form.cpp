/*
 * Creates and arranges the ledger form's widgets. make_ledger_fields makes every field once and
 * hides the bank and party detail fields, and the helpers below move those fields into and out of
 * a details container. group_cells picks the captioned fields for a detail kind, and
 * add_details_grid reparents and shows them in a grid. clear_layout first moves the surviving
 * fields out to a home widget, then destroys everything else in the container's layout, so the
 * same field widgets are reused across group changes. enter_order and texts read the same fields,
 * for Enter navigation and for saving.
 */
#include "masters/ledger_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/page_helpers.h"
#include "ui/scaling.h"
#include "ui/tally_dropdown.h"

namespace masters {

namespace {

QLineEdit* textField(QWidget* parent, const QString& name, const QString& placeholder) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    return edit;
}

// The placeholder goes to the search prompt, shown while the list is searched.
QComboBox* searchableCombo(QWidget* parent, const QString& name, const QStringList& entries,
                           const QString& placeholder) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(entries);
    // Editable for searching; typed text never becomes a new entry.
    ui::set_combo_search_prompt(combo, placeholder);
    combo->setCurrentIndex(0);
    return combo;
}

// Takes every item out of a layout, destroying what it held; nested layouts go the same way.
void emptyLayout(QLayout* layout) {
    // takeAt(0) returns null once the layout is empty, which ends the loop. Deleting a widget also
    // destroys its children, so any field that must live on has to be moved out first, as
    // clear_layout does.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) delete widget;
        if (QLayout* child = item->layout()) emptyLayout(child);
        delete item;
    }
}

}  // namespace

// Lists the seven fields shown only for some detail kinds. Name, group, side and amount are not in
// it, so make_ledger_fields leaves those visible.
QList<QWidget*> LedgerFields::detail_fields() const {
    return {bank_account, bank_branch, bank_ifsc, address, state, gst, gst_type};
}

// Bank yields three captioned cells and Party four. None yields an empty list, so no grid cells
// and no extra Enter stops.
QList<QPair<QString, QWidget*>> LedgerFields::group_cells(LedgerDetailKind kind) const {
    switch (kind) {
        case LedgerDetailKind::Bank:
            return {{QStringLiteral("Bank Account Number"), bank_account},
                    {QStringLiteral("Bank Branch"), bank_branch},
                    {QStringLiteral("IFSC / Bank Code"), bank_ifsc}};
        case LedgerDetailKind::Party:
            return {{QStringLiteral("Address"), address},
                    {QStringLiteral("State / Place of Supply"), state},
                    {QStringLiteral("GST Number"), gst},
                    {QStringLiteral("GST Type"), gst_type}};
        case LedgerDetailKind::None:
            break;
    }
    return {};
}

// For example, Party gives name, group, amount, address, state, GST number, GST type, then the
// button. The side label is left out because it takes no input.
QList<QWidget*> LedgerFields::enter_order(LedgerDetailKind kind, QPushButton* button) const {
    QList<QWidget*> order{name, group, amount};
    for (const auto& cell : group_cells(kind)) order << cell.second;
    order << button;
    return order;
}

// Hidden detail fields are read as well, so a group that shows none still passes their empty or
// first-entry values. side is the label text that set_side_label wrote. Every pointer is
// dereferenced.
LedgerFormTexts LedgerFields::texts() const {
    LedgerFormTexts t;
    t.name = name->text();
    t.group = group->currentText();
    t.side = side->text();
    t.amount = amount->text();
    t.bank_account = bank_account->text();
    t.bank_branch = bank_branch->text();
    t.bank_ifsc = bank_ifsc->text();
    t.address = address->text();
    t.state = state->currentText();
    t.gst_number = gst->text();
    t.gst_type = gst_type->currentText();
    return t;
}

LedgerFields make_ledger_fields(QWidget* parent) {
    LedgerFields f;
    f.name =
        textField(parent, QStringLiteral("ledgerNameField"), QStringLiteral("Enter ledger name"));
    f.group = searchableCombo(parent, QStringLiteral("ledgerGroupField"), group_options(),
                              QStringLiteral("Type to search ledger group"));
    f.side = new QLabel(parent);
    f.side->setObjectName(QStringLiteral("ledgerSideLabel"));
    f.amount = textField(parent, QStringLiteral("ledgerAmountField"),
                         QStringLiteral("Enter opening amount (0.00)"));
    f.bank_account = textField(parent, QStringLiteral("bankAccountField"),
                               QStringLiteral("Bank account number"));
    f.bank_branch =
        textField(parent, QStringLiteral("bankBranchField"), QStringLiteral("Bank branch"));
    f.bank_ifsc =
        textField(parent, QStringLiteral("bankIfscField"), QStringLiteral("IFSC / Bank code"));
    f.address = textField(parent, QStringLiteral("addressField"), QStringLiteral("Address"));
    f.state = searchableCombo(parent, QStringLiteral("stateField"), ui::INDIAN_STATE_OPTIONS,
                              QStringLiteral("State / place of supply"));
    f.gst = textField(parent, QStringLiteral("gstNumberField"), QStringLiteral("GST number"));
    // Unlike group and state, GST type gets no search prompt and simply opens on its first option.
    f.gst_type = new QComboBox(parent);
    f.gst_type->setObjectName(QStringLiteral("gstTypeField"));
    f.gst_type->addItems(gst_type_options());
    f.gst_type->setCurrentIndex(0);
    f.gst_type->setInsertPolicy(QComboBox::NoInsert);
    // add_details_grid calls container->layout() without a check, so this container must keep the
    // layout made here.
    f.details_container = new QWidget(parent);
    f.details_container->setObjectName(QStringLiteral("detailsContainer"));
    auto* area = new QVBoxLayout(f.details_container);
    ui::setContentsMargins(area, 0, 0, 0, 0);
    // Until a group places them, the detail fields wait hidden.
    for (QWidget* field : f.detail_fields()) field->hide();
    return f;
}

QString ledger_card_stylesheet() {
    return QStringLiteral(
        "QFrame#ledgerCard { background-color: #ffffff; border: 1px solid #dbe3ec; "
        "border-radius: 8px; }"
        "QLabel { background: transparent; }"
        "QLineEdit, QComboBox { background-color: #ffffff; border: 1px solid #7a99b8; "
        "border-radius: 4px; padding: 10px 12px; font-family: \"Segoe UI\"; font-size: 10.5pt; "
        "font-weight: 600; color: #0f172a; }"
        "QLineEdit:focus, QComboBox:focus { border: 2px solid #f5a623; }"
        "QComboBox::drop-down { width: 0px; border: none; }"
        "QComboBox::down-arrow { image: none; width: 0px; height: 0px; }");
}

// Exactly "CR" is shown in green; any other text, empty included, is shown in blue.
void set_side_label(QLabel* label, const QString& side) {
    if (!label) return;
    label->setText(side);
    const QString colour =
        side == QLatin1String("CR") ? QStringLiteral("#16a34a") : QStringLiteral("#2563eb");
    ui::custom_setStyleSheet(label, QStringLiteral("QLabel { color: %1; font-family: \"Segoe UI\"; "
                                                   "font-size: 9pt; font-weight: bold; }")
                                        .arg(colour));
}

// Fields in survivors that sit inside the container are hidden and moved to home before the layout
// is emptied. This way emptyLayout's deletes reach only grids, cells and captions. A field outside
// the container is left where it is.
void clear_layout(QWidget* container, const QList<QWidget*>& survivors, QWidget* home) {
    if (!container) return;
    for (QWidget* field : survivors) {
        if (!field || !container->isAncestorOf(field)) continue;
        field->hide();
        field->setParent(home);
    }
    if (QLayout* layout = container->layout()) emptyLayout(layout);
}

// Cells fill row by row: with two columns, cell n lands at row n/2, column n%2. Party's four cells
// therefore form a 2×2 grid, and Bank's three leave the second row half filled.
void add_details_grid(QWidget* container, const QList<QPair<QString, QWidget*>>& cells,
                      int columns) {
    auto* grid = new QWidget(container);
    grid->setObjectName(QStringLiteral("detailsGrid"));
    auto* layout = new QGridLayout(grid);
    ui::setContentsMargins(layout, 0, 0, 0, 0);
    layout->setHorizontalSpacing(ui::scaled(12));
    layout->setVerticalSpacing(ui::scaled(10));
    for (int n = 0; n < cells.size(); ++n) {
        auto* cell = new QWidget(grid);
        auto* column = new QVBoxLayout(cell);
        ui::setContentsMargins(column, 0, 0, 0, 0);
        column->setSpacing(ui::scaled(6));
        auto* caption = new QLabel(cells[n].first, cell);
        caption->setObjectName(QStringLiteral("detailCaption"));
        ui::custom_setStyleSheet(
            caption, QStringLiteral("QLabel { font-family: \"Segoe UI\"; font-size: 9pt; "
                                    "font-weight: 600; color: #475569; }"));
        QWidget* field = cells[n].second;
        // Reparenting hides a widget, so the field is shown again after it joins the cell.
        field->setParent(cell);
        column->addWidget(caption);
        column->addWidget(field);
        field->show();
        layout->addWidget(cell, n / columns, n % columns);
    }
    // Equal stretch keeps the columns the same width.
    for (int c = 0; c < columns; ++c) layout->setColumnStretch(c, 1);
    container->layout()->addWidget(grid);
}

// Returns 0 until the container has been given a size, since before that width() holds only a
// default.
int details_area_width(const QWidget* container) {
    if (!container || !container->testAttribute(Qt::WA_Resized)) return 0;
    return container->width();
}

// Clears the seven line edits and puts state back on its first entry with signals blocked. Group
// and GST type are left as they are.
void empty_text_fields(const LedgerFields& fields) {
    for (QLineEdit* edit : {fields.name.data(), fields.amount.data(), fields.bank_account.data(),
                            fields.bank_branch.data(), fields.bank_ifsc.data(),
                            fields.address.data(), fields.gst.data()}) {
        if (edit) edit->clear();
    }
    if (fields.state) {
        const QSignalBlocker blocker(fields.state);
        fields.state->setCurrentIndex(0);
        fields.state->setEditText(fields.state->itemText(0));
    }
}

}  // namespace masters
