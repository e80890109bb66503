/*
 * Builds the two modal quick-create dialogs, one for a ledger and one for a stock item, each laid
 * out as a form of fields above a Save/Cancel row. A click on Save runs validate_and_accept. It
 * reads every field into a plain text form and hands that form to the masters rules, which check
 * it and build a record. It then appends the record to the books held by the work area, runs the
 * global refresh and accepts. A refusal or a failed save shows a box and returns with the dialog
 * still open. In the ledger dialog the chosen group decides, through _update_group_fields, which
 * detail rows are shown and the Enter order the focus filter follows.
 */
#include "masters/quick_create_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/errors.h"
#include "common/logging.h"
#include "masters/ledger_rules.h"
#include "masters/ledger_saving.h"
#include "masters/stock_item_rules.h"
#include "masters/stock_item_saving.h"
#include "store/open_failure.h"
#include "ui/dropdown_keys.h"
#include "ui/form_navigation.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"
#include "ui/scaling.h"
#include "ui/serial_dialogs.h"
#include "ui/tally_dropdown.h"
#include "ui/work_area.h"

namespace masters {

namespace {

// One logger shared by both dialogs for failed saves and failed refreshes.
const zubo::Logger kLog("zubo.masters");

// One sheet for the whole dialog; fields get a thicker coloured border while they hold focus.
const QString kDialogSheet = QStringLiteral(
    "QDialog { background-color: #f8fafc; }"
    "QLabel { font-family: \"Segoe UI\"; font-size: 9.5pt; font-weight: 600; color: #334155; }"
    "QLineEdit, QComboBox { background-color: #ffffff; border: 1px solid #cbd5e1; "
    "border-radius: 6px; padding: 6px 8px; font-family: \"Segoe UI\"; font-size: 10pt; "
    "color: #0f172a; }"
    "QLineEdit:focus, QComboBox:focus { border: 2px solid #f5a623; }"
    "QCheckBox { font-family: \"Segoe UI\"; font-size: 10pt; color: #0f172a; }");

// Fills the colour into %1 of a filled-button sheet; the two save buttons differ only in the
// colour passed here.
QString buttonSheet(const QString& colour) {
    return QStringLiteral(
               "QPushButton { background-color: %1; color: #ffffff; "
               "font-family: \"Segoe UI\"; font-weight: bold; border: none; "
               "border-radius: 6px; padding: 8px 16px; }")
        .arg(colour);
}

const QString kCancelSheet = QStringLiteral(
    "QPushButton { background-color: #e2e8f0; color: #0f172a; font-family: \"Segoe UI\"; "
    "border: none; border-radius: 6px; padding: 8px 16px; }");

// Creates a line edit owned by parent and prefilled with text; an empty placeholder is left unset.
QLineEdit* lineField(QWidget* parent, const QString& placeholder = QString(),
                     const QString& text = QString()) {
    auto* edit = new QLineEdit(text, parent);
    if (!placeholder.isEmpty()) edit->setPlaceholderText(placeholder);
    return edit;
}

// The combo is editable but never inserts typed text as an entry, so currentText can be text that
// is not in the list; the stock item rules check the rate again through listed_gst for this
// reason. Index 0 makes the first entry the default.
QComboBox* listField(QWidget* parent, const QStringList& entries) {
    auto* combo = new QComboBox(parent);
    combo->addItems(entries);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCurrentIndex(0);
    return combo;
}

QPushButton* dialogButton(const QString& text, const QString& sheet, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // Enter in a field must not press a default button: the Enter order decides.
    button->setAutoDefault(false);
    // Both flags are cleared because QDialog otherwise treats an auto-default push button as its
    // default one.
    button->setDefault(false);
    ui::custom_setStyleSheet(button, sheet);
    return button;
}

// What an unexpected failure of a save shows: the same as the application's last-resort
// handler, but the dialog stays open and the event loop never sees the exception.
void reportUnexpected(const char* what, const std::exception& e) {
    // The exception text goes only to the log at critical level; the box itself is unparented and
    // shows a generic message.
    kLog.critical(QStringLiteral("%1 failed: ").arg(QLatin1String(what)) +
                  zubo::describeException(e));
    ui::Prompts::instance().critical(
        nullptr, QStringLiteral("Unexpected Error"),
        QStringLiteral("Something went wrong. Please restart the app and try again."));
}

// A save the books refused: the master pages' own box, which names the remedy when the disk or
// the folder refused the write. The dialog stays open for another try.
void reportSaveFailure(const char* what, const QString& text, const std::exception& e) {
    // Logged as an error rather than as critical, since the books refused the write;
    // saveFailureText builds the box text from the given text and the exception.
    kLog.error(QStringLiteral("%1 failed: ").arg(QLatin1String(what)) + zubo::describeException(e));
    ui::Prompts::instance().critical(nullptr, QStringLiteral("Save Error"),
                                     zubo::saveFailureText(text, e));
}

// The current local date as zero-padded year-month-day text, passed as the date when a new stock
// item is appended.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Ledger

GenericLedgerCreationDialog::GenericLedgerCreationDialog(
    ui::WorkArea* parent_dashboard, const std::optional<QString>& pre_selected_group)
    : QDialog(parent_dashboard->widget()), dashboard_(parent_dashboard) {
    setObjectName(QStringLiteral("GenericLedgerCreationDialog"));
    setWindowTitle(QStringLiteral("Create New Ledger"));
    // Modal, so the parent window gets no input until this dialog is accepted or rejected.
    setModal(true);
    ui::custom_setStyleSheet(this, kDialogSheet);
    ui::configure_responsive_dialog(this, 450, 600, 500, 660);

    name_input = lineField(this);
    group_combo = listField(this, group_options());
    // A preselected group is used only when it matches an entry exactly; any other text leaves
    // index 0, which listField set.
    if (pre_selected_group) {
        const int index = group_combo->findText(*pre_selected_group, Qt::MatchExactly);
        if (index >= 0) group_combo->setCurrentIndex(index);
    }
    // Prefilled with 0.00, so an untouched balance reaches build_new_ledger as zero rather than as
    // empty text.
    opening_balance_input = lineField(this, QString(), QStringLiteral("0.00"));
    address_input = lineField(this);
    gst_number_input = lineField(this);
    gst_type_combo = listField(this, gst_type_options());
    state_combo = listField(this, ui::INDIAN_STATE_OPTIONS);
    ui::set_combo_search_prompt(state_combo, QStringLiteral("State / place of supply"));
    // Index 0 is set again after the search prompt is attached, so the first state stays selected.
    state_combo->setCurrentIndex(0);
    bank_account_input = lineField(this, QStringLiteral("Bank account number"));
    bank_branch_input = lineField(this, QStringLiteral("Bank branch"));
    bank_ifsc_input = lineField(this, QStringLiteral("IFSC / Bank code"));

    auto* column = new QVBoxLayout(this);
    ui::setContentsMargins(column, 18, 18, 18, 18);
    auto* form = new QFormLayout();
    // Rows in display order. The Enter order is set separately in _update_group_fields and differs
    // from it: state comes before GST number there.
    const QList<QPair<QString, QWidget*>> rows = {
        {QStringLiteral("Ledger Name*"), name_input},
        {QStringLiteral("Group*"), group_combo},
        {QStringLiteral("Opening Balance"), opening_balance_input},
        {QStringLiteral("Address"), address_input},
        {QStringLiteral("GST Number"), gst_number_input},
        {QStringLiteral("GST Type"), gst_type_combo},
        {QStringLiteral("State / Place of Supply"), state_combo},
        {QStringLiteral("Bank Account"), bank_account_input},
        {QStringLiteral("Bank Branch"), bank_branch_input},
        {QStringLiteral("IFSC / Bank Code"), bank_ifsc_input},
    };
    for (const auto& row : rows) {
        auto* caption = new QLabel(row.first, this);
        // Each caption is stored against its field, so set_row_shown can hide a row's label
        // together with its field.
        labels_.insert(row.second, caption);
        form->addRow(caption, row.second);
    }
    column->addLayout(form);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout();
    save_button =
        dialogButton(QStringLiteral("Save Ledger"), buttonSheet(QStringLiteral("#2563eb")), this);
    cancel_button = dialogButton(QStringLiteral("Cancel"), kCancelSheet, this);
    buttons->addStretch(1);
    buttons->addWidget(save_button);
    buttons->addWidget(cancel_button);
    column->addLayout(buttons);

    // Save goes through validate_and_accept, which itself decides whether the dialog closes.
    connect(save_button, &QPushButton::clicked, this, [this] { validate_and_accept(); });
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    // A chosen group, not the text being typed into the search, decides the fields.
    connect(group_combo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        // Index -1, meaning no selection, is skipped, so the rows of the last chosen group stay as
        // they were.
        if (index >= 0) _update_group_fields(group_combo->itemText(index));
    });

    // A committed choice moves focus to the given widget: group to opening balance, state to GST
    // number, GST type to Save. This follows the party Enter order built in _update_group_fields;
    // data() takes the raw pointer out of the QPointer.
    ui::bind_combo_auto_advance(group_combo, opening_balance_input.data());
    ui::bind_combo_auto_advance(state_combo, gst_number_input.data());
    ui::bind_combo_auto_advance(gst_type_combo, save_button.data());

    // Every field is watched once; each group then narrows the order.
    focus_filter_ = new ui::DialogFocusFilter(
        {name_input, group_combo, opening_balance_input, address_input, state_combo,
         gst_number_input, gst_type_combo, bank_account_input, bank_branch_input, bank_ifsc_input,
         save_button},
        this);
    // Called by hand because the preselection above ran before the signal was connected; without
    // this call every detail row would stay shown and the filter would get no group order.
    _update_group_fields(group_combo->currentText());
    name_widgets();
    // Focus starts on the name, which is first in every Enter order.
    name_input->setFocus(Qt::OtherFocusReason);
}

void GenericLedgerCreationDialog::name_widgets() {
    const QList<QPair<QWidget*, const char*>> names = {
        {name_input, "name_input"},
        {group_combo, "group_combo"},
        {opening_balance_input, "opening_balance_input"},
        {address_input, "address_input"},
        {gst_number_input, "gst_number_input"},
        {gst_type_combo, "gst_type_combo"},
        {state_combo, "state_combo"},
        {bank_account_input, "bank_account_input"},
        {bank_branch_input, "bank_branch_input"},
        {bank_ifsc_input, "bank_ifsc_input"},
        {save_button, "save_button"},
        {cancel_button, "cancel_button"},
    };
    // Object names copy the member names exactly, so a renamed member needs its string changed
    // too, or lookups by the old name fail.
    for (const auto& named : names) named.first->setObjectName(QLatin1String(named.second));
}

// Hides and disables the field together with its caption. A field with no caption in labels_ gets
// a null label from value(), so only the field itself changes.
void GenericLedgerCreationDialog::set_row_shown(QWidget* field, bool shown) {
    field->setVisible(shown);
    field->setEnabled(shown);
    if (QLabel* caption = labels_.value(field)) caption->setVisible(shown);
}

// ledger_detail_kind sorts the group text into a kind. Only Bank and Party open extra rows; any
// other kind hides both sets.
void GenericLedgerCreationDialog::_update_group_fields(const QString& group_text) {
    const LedgerDetailKind kind = ledger_detail_kind(group_text);
    const bool bank = kind == LedgerDetailKind::Bank;
    const bool party = kind == LedgerDetailKind::Party;
    const QList<QWidget*> bankFields{bank_account_input, bank_branch_input, bank_ifsc_input};
    const QList<QWidget*> partyFields{address_input, gst_number_input, gst_type_combo, state_combo};
    for (QWidget* field : bankFields) set_row_shown(field, bank);
    for (QWidget* field : partyFields) set_row_shown(field, party);

    // Rebuilt from scratch on each call: the three common fields, then the group's rows, then
    // Save. A Bank group gives name, group, balance, account, branch, IFSC and Save, which is
    // seven widgets.
    focus_order = {name_input, group_combo, opening_balance_input};
    if (bank) focus_order << bank_account_input << bank_branch_input << bank_ifsc_input;
    if (party) focus_order << address_input << state_combo << gst_number_input << gst_type_combo;
    focus_order << save_button;
    // The null check covers any call made before the constructor has built the filter.
    if (focus_filter_) focus_filter_->set_focus_order(focus_order);
}

void GenericLedgerCreationDialog::validate_and_accept() {
    ui::Prompts& prompts = ui::Prompts::instance();
    const QString name = name_input->text().trimmed();
    // The name is trimmed before both checks, so a name made only of spaces is refused and
    // surrounding spaces are not stored.
    if (name.isEmpty()) {
        const zubo::Refusal refusal = zubo::name_required();
        prompts.warning(this, refusal.title, refusal.message);
        return;
    }
    // The duplicate test reads the books held by the work area; how names are compared is left to
    // ledger_name_exists.
    if (dashboard_->books().ledger_name_exists(name)) {
        prompts.warning(this, QStringLiteral("Duplicate Ledger"),
                        QStringLiteral("Ledger '%1' already exists.").arg(name));
        return;
    }
    LedgerFormTexts form;
    form.name = name;
    form.group = group_combo->currentText();
    // The balance side is derived from the group through get_closing_balance; the form has no
    // field for it.
    form.side = get_closing_balance(form.group);
    // Passed untrimmed; build_new_ledger parses it and reports UnreadableAmount when it cannot.
    form.amount = opening_balance_input->text();
    form.plain_amount = true;
    // Every field is taken, shown or not: what was typed before a group change stays.
    form.bank_account = bank_account_input->text();
    form.bank_branch = bank_branch_input->text();
    form.bank_ifsc = bank_ifsc_input->text();
    form.address = address_input->text();
    form.state = state_combo->currentText();
    form.gst_number = gst_number_input->text();
    form.gst_type = gst_type_combo->currentText();
    const LedgerFromForm built = build_new_ledger(form);
    if (built.problem == LedgerFormProblem::UnreadableAmount) {
        prompts.warning(this, QStringLiteral("Error"), opening_amount_refused(form.amount));
        return;
    }
    // Any other outcome without a record returns with no box shown, and the dialog stays open.
    if (!built.record) return;
    try {
        // If this throws, new_ledger is still unset, so a caller never sees a record that was not
        // stored.
        append_ledger(dashboard_->books(), built.record);
    } catch (const std::exception& e) {
        reportSaveFailure("Saving a quick ledger", QStringLiteral("Unable to save ledger."), e);
        return;
    }
    // Set after the append succeeded and before the refresh, so a failed refresh still leaves the
    // stored record to the caller.
    new_ledger = built.record;
    try {
        dashboard_->global_refresh();
    } catch (const std::exception& e) {
        // The ledger is stored; the dialog closes and the failure of the refresh is shown.
        reportUnexpected("The refresh after a quick ledger", e);
    }
    // Closes with QDialog::Accepted; the caller reads new_ledger once exec returns.
    accept();
}

// ---------------------------------------------------------------------------------------------
// Stock item

GenericInventoryCreationDialog::GenericInventoryCreationDialog(ui::WorkArea* parent_dashboard)
    : QDialog(parent_dashboard->widget()), dashboard_(parent_dashboard) {
    setObjectName(QStringLiteral("GenericInventoryCreationDialog"));
    setWindowTitle(QStringLiteral("Create New Item"));
    setModal(true);
    ui::custom_setStyleSheet(this, kDialogSheet);
    ui::configure_responsive_dialog(this, 400, 500, 460, 560);

    name_input = lineField(this);
    hsn_input = lineField(this);
    price_input = lineField(this);
    // Starts at 0, a non-empty number that the quick rules accept; if the box is ticked it asks
    // for no serials.
    qty_input = lineField(this, QString(), QStringLiteral("0"));
    unit_combo = listField(this, ui::INVENTORY_UNIT_OPTIONS);
    gst_combo = listField(this, gst_rate_options());
    // Unchecked by default. When it is ticked, a positive whole opening quantity makes Save ask
    // for that many serials.
    track_serials_checkbox = new QCheckBox(QStringLiteral("Track Serial Numbers"), this);

    auto* column = new QVBoxLayout(this);
    ui::setContentsMargins(column, 18, 18, 18, 18);
    auto* form = new QFormLayout();
    form->addRow(new QLabel(QStringLiteral("Item Name*"), this), name_input);
    form->addRow(new QLabel(QStringLiteral("HSN Code"), this), hsn_input);
    form->addRow(new QLabel(QStringLiteral("Purchase Price*"), this), price_input);
    form->addRow(new QLabel(QStringLiteral("Opening Qty*"), this), qty_input);
    form->addRow(new QLabel(QStringLiteral("Unit"), this), unit_combo);
    form->addRow(new QLabel(QStringLiteral("GST %"), this), gst_combo);
    // The checkbox takes a whole row with no caption, since its own text labels it.
    form->addRow(track_serials_checkbox);
    column->addLayout(form);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout();
    save_button =
        dialogButton(QStringLiteral("Save Item"), buttonSheet(QStringLiteral("#10b981")), this);
    cancel_button = dialogButton(QStringLiteral("Cancel"), kCancelSheet, this);
    buttons->addStretch(1);
    buttons->addWidget(save_button);
    buttons->addWidget(cancel_button);
    column->addLayout(buttons);

    connect(save_button, &QPushButton::clicked, this, [this] { validate_and_accept(); });
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    // Committing a rate saves at once, so the box is ticked before the rate is chosen.
    ui::bind_combo_auto_advance(unit_combo, gst_combo.data());
    // The rate combo advances straight to Save and passes over the checkbox, which the Enter order
    // puts after it.
    ui::bind_combo_auto_advance(gst_combo, save_button.data());

    focus_order = {name_input,
                   hsn_input,
                   price_input,
                   qty_input,
                   unit_combo,
                   gst_combo,
                   track_serials_checkbox,
                   save_button};
    // Not kept in a member, because this dialog's Enter order never changes after construction.
    new ui::DialogFocusFilter(focus_order, this);
    name_widgets();
    name_input->setFocus(Qt::OtherFocusReason);
}

void GenericInventoryCreationDialog::name_widgets() {
    const QList<QPair<QWidget*, const char*>> names = {
        {name_input, "name_input"},
        {hsn_input, "hsn_input"},
        {price_input, "price_input"},
        {qty_input, "qty_input"},
        {unit_combo, "unit_combo"},
        {gst_combo, "gst_combo"},
        {track_serials_checkbox, "track_serials_checkbox"},
        {save_button, "save_button"},
        {cancel_button, "cancel_button"},
    };
    for (const auto& named : names) named.first->setObjectName(QLatin1String(named.second));
}

void GenericInventoryCreationDialog::validate_and_accept() {
    ui::Prompts& prompts = ui::Prompts::instance();
    QuickItemTexts form;
    // The texts go to the rules untrimmed; build_quick_stock_item trims them and tests the name
    // against the existing items.
    form.name = name_input->text();
    form.hsn_code = hsn_input->text();
    form.purchase_price = price_input->text();
    form.opening_qty = qty_input->text();
    form.unit = unit_combo->currentText();
    form.gst = gst_combo->currentText();
    form.track_serials = track_serials_checkbox->isChecked();
    // Every check, the duplicate name included, is made in the rules; this method only shows the
    // refusal it gets back.
    const StockItemFromForm built =
        build_quick_stock_item(dashboard_->books().inventory_items, form);
    if (built.refusal) {
        prompts.warning(this, built.refusal->title, built.refusal->message);
        return;
    }
    // The record's name is the trimmed name, which the serial prompt is given.
    const QString name = zubo::textOf(built.record->name);
    std::optional<QStringList> serials;
    // serials_to_ask stays zero unless tracking is on with a positive whole quantity. For example,
    // a ticked box with quantity 3 asks for three serials, with the text OPENING passed to the
    // prompt.
    if (built.serials_to_ask > 0) {
        serials = ui::prompt_serial_numbers(dashboard_->widget(), dashboard_->books(), name,
                                            static_cast<double>(built.serials_to_ask),
                                            QStringLiteral("Opening Serial Numbers"),
                                            QStringLiteral("OPENING"));
        // A cancelled serial entry returns with nothing saved and the dialog still open.
        if (!serials) return;
    }
    try {
        // An untracked item passes an empty optional for serials, along with today's date.
        append_stock_item(dashboard_->books(), built.record, serials, today());
    } catch (const std::exception& e) {
        reportSaveFailure("Saving a quick stock item",
                          QStringLiteral("Unable to save inventory item."), e);
        return;
    }
    // Set only once the append has succeeded; as in the ledger dialog, a failed refresh still
    // closes the dialog as accepted.
    new_item = built.record;
    try {
        dashboard_->global_refresh();
    } catch (const std::exception& e) {
        reportUnexpected("The refresh after a quick stock item", e);
    }
    accept();
}

}  // namespace masters
