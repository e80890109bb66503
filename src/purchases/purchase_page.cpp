// The purchase page itself: its layout, pick lists, supplier presentation, keys, entry modes,
// Alt+C and the reset. The grid is in purchase_lines.cpp, the save and reopening in
// purchase_page_saving.cpp.
#include "purchases/purchase_page.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/numbers.h"
#include "common/timing.h"
#include "purchases/purchase_invoice_pdf.h"
#include "ui/accept_dialog.h"
#include "ui/dropdown_keys.h"
#include "ui/form_navigation.h"
#include "ui/line_entry_kit.h"
#include "ui/line_grid.h"
#include "ui/list_sync.h"
#include "ui/page_helpers.h"
#include "ui/scaling.h"
#include "ui/serial_dialogs.h"
#include "ui/tally_dropdown.h"
#include "ui/work_area.h"

namespace purchases {

namespace {

const QStringList kGstRates = {QStringLiteral("0%"), QStringLiteral("5%"), QStringLiteral("12%"),
                               QStringLiteral("18%"), QStringLiteral("28%")};
const QStringList kLedgerLineGroups = {
    QStringLiteral("Fixed Assets"),          QStringLiteral("Stock-in-Hand"),
    QStringLiteral("Direct Expenses"),       QStringLiteral("Service Accounts"),
    QStringLiteral("Indirect Expenses"),     QStringLiteral("Purchase Accounts"),
    QStringLiteral("Miscellaneous Expenses")};
const QString kSupplierCacheKey = QStringLiteral("purchase_supplier_combo");
const QString kLedgerCacheKey = QStringLiteral("purchase_ledger_combo");
const QString kItemCacheKey = QStringLiteral("purchase_inline_item_combo");

const QString kFieldStyle = QStringLiteral(
    "QLineEdit, QComboBox, QDateEdit { background: white; border: 1px solid #7a99b8; "
    "border-radius: 4px; padding: 8px 10px; font-family: 'Segoe UI'; font-size: 9pt; "
    "font-weight: 600; color: #111827; }"
    "QLineEdit:focus, QComboBox:focus, QDateEdit:focus { border: 1px solid #f5a623; }"
    "QComboBox::drop-down, QDateEdit::drop-down { border: none; width: 26px; }"
    "QComboBox::down-arrow, QDateEdit::down-arrow { image: none; }");
const QString kButtonSheet = QStringLiteral(
    "QPushButton { background: #0d3d59; color: white; border: none; border-radius: 4px; "
    "font: bold 10pt 'Segoe UI'; padding: %1; } QPushButton:hover { background: #092c42; }");
const QString kPrintButtonSheet = QStringLiteral(
    "QPushButton { background: #f5a623; color: #0d324d; border: none; border-radius: 4px; "
    "font: bold 10pt 'Segoe UI'; padding: 12px 16px; } QPushButton:hover { background: #e0961b; }");

QLabel* caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QComboBox* searchCombo(const QString& name, const QString& prompt, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    ui::set_combo_search_prompt(combo, prompt);
    ui::custom_setStyleSheet(combo, kFieldStyle);
    return combo;
}

void emptyCombo(QComboBox* combo) {
    if (!combo) return;
    combo->setCurrentIndex(-1);
    combo->clearEditText();
}

// The ledgers of "Sundry Creditors" and "Sundry Debtors" in list order: the suppliers.
std::vector<zubo::LedgerPtr> purchaseSupplierOptions(const zubo::Books& books) {
    static const QStringList groups = {QStringLiteral("Sundry Creditors"),
                                       QStringLiteral("Sundry Debtors")};
    std::vector<zubo::LedgerPtr> out;
    for (const zubo::LedgerPtr& ledger : books.ledgers)
        if (ledger && groups.contains(zubo::textOf(ledger->group))) out.push_back(ledger);
    return out;
}

}  // namespace

PurchaseVoucherWidget::PurchaseVoucherWidget(ui::WorkArea* parent_dashboard, QWidget* parent)
    : QWidget(parent), dashboard(parent_dashboard) {
    setObjectName(QStringLiteral("purchaseVoucherPage"));
    serial_prompt = [this](const QString& item, double qty, const QString& title,
                           const QString& allowed) {
        return ui::prompt_serial_numbers(dashboard->widget(), dashboard->books(), item, qty, title,
                                         allowed);
    };

    auto* layout = new QVBoxLayout(this);
    ui::setContentsMargins(layout, 24, 24, 24, 24);
    layout->setSpacing(ui::scaled(20));
    ui::custom_setStyleSheet(
        this,
        QStringLiteral(
            "QLabel { font-family: 'Segoe UI'; font-size: 10pt; font-weight: 600; color: #334155; "
            "background: transparent; border: none; }"));
    layout->addWidget(dashboard->create_section_title(
        QStringLiteral("Purchase Voucher"),
        QStringLiteral(
            "Create purchase bills, select supplier, payment mode, and track item totals")));

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("purchaseCard"));
    ui::custom_setStyleSheet(
        card, QStringLiteral(
                  "QFrame#purchaseCard { background: white; border-radius: 22px; border: none; }"));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* inner = new QVBoxLayout(card);
    ui::setContentsMargins(inner, 18, 16, 18, 18);
    inner->setSpacing(ui::scaled(10));
    inner->addWidget(build_header_row());
    inner->addWidget(build_mode_frames());
    auto* heading = new QLabel(QStringLiteral("Purchased Items"), card);
    ui::custom_setStyleSheet(
        heading, QStringLiteral("QLabel { font-size: 11pt; font-weight: 800; color: #0f172a; }"));
    inner->addWidget(heading);
    inner->addWidget(build_ledger_row());
    inner->addWidget(build_items_table(), 1);
    inner->addWidget(build_totals_row());
    inner->addWidget(build_narration_and_buttons());
    layout->addWidget(card, 1);

    setup_navigation();
    ui::fill_when_shown(this, [this] {
        refresh_purchase_suppliers();
        refresh_purchase_ledger_entries();
        refresh_purchase_items_list();
        update_purchase_entry_mode();
    });
}

PurchaseVoucherWidget::~PurchaseVoucherWidget() = default;

QWidget* PurchaseVoucherWidget::build_header_row() {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    ui::setContentsMargins(h, 0, 0, 0, 0);
    h->setSpacing(ui::scaled(15));

    auto* dateColumn = new QVBoxLayout;
    dateColumn->addWidget(caption(QStringLiteral("Purchase Date"), row));
    purchase_date = new QDateEdit(QDate::currentDate(), row);
    purchase_date->setObjectName(QStringLiteral("purchase_date"));
    purchase_date->setCalendarPopup(true);
    ui::configure_date_edit(purchase_date);
    // 150 pixels, allowed to 180 so the whole date shows inside the field's padding and button.
    purchase_date->setMinimumWidth(ui::scaled(150));
    purchase_date->setMaximumWidth(ui::scaled(180));
    ui::custom_setStyleSheet(purchase_date, kFieldStyle);
    dateColumn->addWidget(purchase_date);
    h->addLayout(dateColumn);

    auto* numberColumn = new QVBoxLayout;
    numberColumn->addWidget(caption(QStringLiteral("Bill / Invoice No"), row));
    purchase_invoice_number = new QLineEdit(row);
    purchase_invoice_number->setObjectName(QStringLiteral("purchase_invoice_number"));
    purchase_invoice_number->setPlaceholderText(QStringLiteral("Invoice No"));
    ui::setFixedWidth(purchase_invoice_number, 180);
    ui::custom_setStyleSheet(purchase_invoice_number, kFieldStyle);
    numberColumn->addWidget(purchase_invoice_number);
    h->addLayout(numberColumn);

    auto* supplierColumn = new QVBoxLayout;
    supplierColumn->addWidget(caption(QStringLiteral("Select Supplier (Sundry Creditors)"), row));
    purchase_supplier_combo = searchCombo(QStringLiteral("purchase_supplier_combo"),
                                          QStringLiteral("Search supplier ledger"), row);
    ui::configure_party_combo(purchase_supplier_combo, 360);
    supplierColumn->addWidget(purchase_supplier_combo);
    h->addLayout(supplierColumn, 1);
    h->addStretch(0);

    connect(purchase_supplier_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { _sync_supplier_combo_presentation(); });
    connect(purchase_supplier_combo, qOverload<int>(&QComboBox::activated), this,
            [this](int) { _sync_supplier_combo_presentation(); });
    return row;
}

QWidget* PurchaseVoucherWidget::build_mode_frames() {
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    ui::setContentsMargins(v, 0, 0, 0, 0);
    v->setSpacing(ui::scaled(6));

    v->addWidget(caption(QStringLiteral("Payment Mode"), box));
    auto* modeFrame = new QFrame(box);
    modeFrame->setObjectName(QStringLiteral("purchaseModeFrame"));
    ui::custom_setStyleSheet(modeFrame,
                             QStringLiteral("QFrame#purchaseModeFrame { background: #fef3c7; "
                                            "border-radius: 14px; padding: 8px; }"
                                            "QRadioButton { font-size: 10pt; }"));
    auto* modes = new QHBoxLayout(modeFrame);
    purchase_mode_group = new QButtonGroup(this);
    purchase_credit_radio = new QRadioButton(QStringLiteral("Credit"), modeFrame);
    purchase_cash_radio = new QRadioButton(QStringLiteral("Cash"), modeFrame);
    purchase_bank_radio = new QRadioButton(QStringLiteral("Bank"), modeFrame);
    purchase_credit_radio->setObjectName(QStringLiteral("purchase_credit_radio"));
    purchase_cash_radio->setObjectName(QStringLiteral("purchase_cash_radio"));
    purchase_bank_radio->setObjectName(QStringLiteral("purchase_bank_radio"));
    for (QRadioButton* b :
         {purchase_credit_radio.data(), purchase_cash_radio.data(), purchase_bank_radio.data()}) {
        purchase_mode_group->addButton(b);
        modes->addWidget(b);
    }
    modes->addStretch(1);
    purchase_credit_radio->setChecked(true);
    v->addWidget(modeFrame);

    v->addWidget(caption(QStringLiteral("Entry Type"), box));
    auto* typeFrame = new QFrame(box);
    typeFrame->setObjectName(QStringLiteral("purchaseEntryTypeFrame"));
    ui::custom_setStyleSheet(typeFrame,
                             QStringLiteral("QFrame#purchaseEntryTypeFrame { background: #eef6ff; "
                                            "border-radius: 14px; padding: 8px; }"
                                            "QRadioButton { font-size: 10pt; font-weight: 700; }"));
    auto* types = new QHBoxLayout(typeFrame);
    purchase_entry_mode_group = new QButtonGroup(this);
    purchase_item_wise_radio = new QRadioButton(QStringLiteral("Item Wise"), typeFrame);
    purchase_without_item_radio = new QRadioButton(QStringLiteral("Without Item"), typeFrame);
    purchase_item_wise_radio->setObjectName(QStringLiteral("purchase_item_wise_radio"));
    purchase_without_item_radio->setObjectName(QStringLiteral("purchase_without_item_radio"));
    purchase_entry_mode_group->addButton(purchase_item_wise_radio);
    purchase_entry_mode_group->addButton(purchase_without_item_radio);
    types->addWidget(purchase_item_wise_radio);
    types->addWidget(purchase_without_item_radio);
    types->addStretch(1);
    purchase_item_wise_radio->setChecked(true);
    v->addWidget(typeFrame);
    // One run per switch: the button turned on reports it.
    for (QRadioButton* b : {purchase_item_wise_radio.data(), purchase_without_item_radio.data()}) {
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on) update_purchase_entry_mode();
        });
    }
    return box;
}

QWidget* PurchaseVoucherWidget::build_ledger_row() {
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    ui::setContentsMargins(v, 0, 0, 0, 0);
    v->addWidget(caption(QStringLiteral("Without Item / Ledger Entry"), box));
    auto* row = new QHBoxLayout;
    row->setSpacing(ui::scaled(8));

    purchase_ledger_combo =
        searchCombo(QStringLiteral("purchase_ledger_combo"),
                    QStringLiteral("Purchase / Expense / Fixed Asset ledger"), box);
    purchase_ledger_combo->setMinimumWidth(ui::scaled(560));
    // Enter on the empty field ends the ledger lines (to the narration).
    purchase_ledger_combo->setProperty(ui::kEnterOnEmptyKeepsEmpty, true);
    row->addWidget(purchase_ledger_combo, 1);

    purchase_ledger_amount = new QLineEdit(box);
    purchase_ledger_amount->setObjectName(QStringLiteral("purchase_ledger_amount"));
    purchase_ledger_amount->setPlaceholderText(QStringLiteral("Amount"));
    ui::setFixedWidth(purchase_ledger_amount, 130);
    ui::custom_setStyleSheet(purchase_ledger_amount, kFieldStyle);
    row->addWidget(purchase_ledger_amount);

    purchase_ledger_gst = new QComboBox(box);
    purchase_ledger_gst->setObjectName(QStringLiteral("purchase_ledger_gst"));
    purchase_ledger_gst->setEditable(true);
    purchase_ledger_gst->setInsertPolicy(QComboBox::NoInsert);
    purchase_ledger_gst->addItems(kGstRates);
    // 110 pixels, allowed to 130 so "28%" shows beside the clear button.
    purchase_ledger_gst->setMinimumWidth(ui::scaled(120));
    purchase_ledger_gst->setMaximumWidth(ui::scaled(130));
    ui::custom_setStyleSheet(purchase_ledger_gst, kFieldStyle);
    row->addWidget(purchase_ledger_gst);

    add_purchase_ledger_button = new QPushButton(QStringLiteral("ADD &LEDGER"), box);
    add_purchase_ledger_button->setObjectName(QStringLiteral("add_purchase_ledger_button"));
    add_purchase_ledger_button->setCursor(Qt::PointingHandCursor);
    ui::custom_setStyleSheet(add_purchase_ledger_button,
                             kButtonSheet.arg(QStringLiteral("10px 16px")));
    connect(add_purchase_ledger_button, &QPushButton::clicked, this,
            [this] { add_purchase_ledger_entry(); });
    row->addWidget(add_purchase_ledger_button);
    row->addStretch(0);
    v->addLayout(row);
    return box;
}

QWidget* PurchaseVoucherWidget::build_totals_row() {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    ui::setContentsMargins(h, 0, 0, 0, 0);
    const QString small = QStringLiteral("QLabel { font-size: 10pt; color: #64748b; }");
    purchase_taxable_label = new QLabel(QStringLiteral("Taxable Amount: ₹0.00"), row);
    purchase_gst_label = new QLabel(QStringLiteral("GST Amount: ₹0.00"), row);
    purchase_round_off_label = new QLabel(QStringLiteral("Round Off: +₹0.00"), row);
    purchase_taxable_label->setObjectName(QStringLiteral("purchase_taxable_label"));
    purchase_gst_label->setObjectName(QStringLiteral("purchase_gst_label"));
    purchase_round_off_label->setObjectName(QStringLiteral("purchase_round_off_label"));
    for (QLabel* l : {purchase_taxable_label.data(), purchase_gst_label.data(),
                      purchase_round_off_label.data()})
        ui::custom_setStyleSheet(l, small);
    purchase_round_off_checkbox = new QCheckBox(QStringLiteral("Auto Round Off"), row);
    purchase_round_off_checkbox->setObjectName(QStringLiteral("purchase_round_off_checkbox"));
    purchase_round_off_checkbox->setChecked(true);
    connect(purchase_round_off_checkbox, &QCheckBox::toggled, this,
            [this](bool) { update_purchase_totals(); });
    purchase_net_label = new QLabel(QStringLiteral("Net Total: ₹0.00"), row);
    purchase_net_label->setObjectName(QStringLiteral("purchase_net_label"));
    ui::custom_setStyleSheet(
        purchase_net_label,
        QStringLiteral("QLabel { font-size: 10.5pt; font-weight: bold; color: #dc2626; }"));
    h->addWidget(purchase_taxable_label);
    h->addWidget(purchase_gst_label);
    h->addWidget(purchase_round_off_label);
    h->addWidget(purchase_round_off_checkbox);
    h->addStretch(1);
    h->addWidget(purchase_net_label);
    return row;
}

QWidget* PurchaseVoucherWidget::build_narration_and_buttons() {
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    ui::setContentsMargins(v, 0, 0, 0, 0);
    auto* narrationRow = new QHBoxLayout;
    narrationRow->addWidget(caption(QStringLiteral("Narration:"), box));
    purchase_narration = new QLineEdit(box);
    purchase_narration->setObjectName(QStringLiteral("purchase_narration"));
    purchase_narration->setPlaceholderText(QStringLiteral("Enter Narration"));
    ui::custom_setStyleSheet(purchase_narration, kFieldStyle);
    narrationRow->addWidget(purchase_narration, 1);
    v->addLayout(narrationRow);

    auto* buttons = new QHBoxLayout;
    save_purchase_button = new QPushButton(QStringLiteral("SAVE (Shift+S)"), box);
    save_print_purchase_button = new QPushButton(QStringLiteral("SAVE && PRINT (Ctrl+P)"), box);
    save_purchase_button->setObjectName(QStringLiteral("save_purchase_button"));
    save_print_purchase_button->setObjectName(QStringLiteral("save_print_purchase_button"));
    ui::custom_setStyleSheet(save_purchase_button, kButtonSheet.arg(QStringLiteral("12px 16px")));
    ui::custom_setStyleSheet(save_print_purchase_button, kPrintButtonSheet);
    for (QPushButton* b : {save_purchase_button.data(), save_print_purchase_button.data()}) {
        b->setFocusPolicy(Qt::StrongFocus);
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b);
    }
    // The captions mark no mnemonic: Alt+S and Alt+P are the sidebar's on every page.
    save_purchase_button->setShortcut(QKeySequence(QStringLiteral("Shift+S")));
    save_print_purchase_button->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    buttons->addStretch(1);
    v->addLayout(buttons);
    connect(save_purchase_button, &QPushButton::clicked, this, [this] { save_purchase(false); });
    connect(save_print_purchase_button, &QPushButton::clicked, this,
            [this] { save_purchase(true); });
    return box;
}

// ---------------------------------------------------------------------------------------------
// Keys

void PurchaseVoucherWidget::setup_navigation() {
    purchase_page_widgets = {purchase_date,
                             purchase_invoice_number,
                             purchase_supplier_combo,
                             purchase_credit_radio,
                             purchase_cash_radio,
                             purchase_bank_radio,
                             purchase_item_wise_radio,
                             purchase_without_item_radio,
                             purchase_ledger_combo,
                             purchase_ledger_amount,
                             purchase_ledger_gst,
                             add_purchase_ledger_button,
                             purchase_narration,
                             save_purchase_button,
                             save_print_purchase_button};
    QHash<QWidget*, ui::EnterAction> actions;
    // The acceptance comes first here; the save's checks follow it.
    actions.insert(purchase_narration, [this] {
        ui::show_tally_accept_dialog(this, [this] {
            save_purchase(false, false);
            return true;
        });
    });
    dashboard->_setup_enter_key_navigation_for_page(purchase_page_widgets, actions);

    QPointer<PurchaseVoucherWidget> self(this);
    // The ledger field goes on to the amount, or to the narration on "End of List".
    auto order = std::make_shared<ui::FieldOrder>();
    for (QWidget* w : purchase_page_widgets)
        if (w) *order << w;
    ui::bind_combo_auto_advance(purchase_ledger_combo, {}, [self, order]() -> ui::EntryTarget {
        if (!self) return {};
        if (ui::_is_end_of_list_combo(self->purchase_ledger_combo))
            return self->purchase_narration.data();
        return ui::next_usable_field(*order, order->indexOf(self->purchase_ledger_combo.data()));
    });
    ui::bind_combo_auto_advance(purchase_supplier_combo, {}, [self]() -> ui::EntryTarget {
        if (!self) return {};
        return self->_purchase_entry_start_widget();
    });
    // Choosing a rate presses ADD LEDGER; once the line is in, entry goes on past the button as
    // Enter on it would, so the next Enter does not add the same ledger again on an empty amount.
    ui::bind_combo_auto_advance(
        purchase_ledger_gst, ui::EntryTarget([self] {
            if (!self || !self->add_purchase_ledger_entry()) return;
            self->_focus_field_after(self->add_purchase_ledger_button.data());
        }));
}

void PurchaseVoucherWidget::_focus_field_after(QWidget* field) {
    const int at = purchase_page_widgets.indexOf(field);
    if (at < 0) return;
    for (int i = at + 1; i < purchase_page_widgets.size(); ++i) {
        QWidget* next = purchase_page_widgets.at(i);
        if (next && next->isVisible() && next->isEnabled()) {
            ui::focus_widget_for_entry(next);
            return;
        }
    }
}

QWidget* PurchaseVoucherWidget::_purchase_entry_start_widget() const {
    if (purchase_without_item_radio && purchase_without_item_radio->isChecked())
        return purchase_ledger_combo;
    return purchase_inline_item_combo.data();
}

bool PurchaseVoucherWidget::pageShown() const {
    // Shown means the current page of the work area's page stack.
    const auto* stack = qobject_cast<const QStackedWidget*>(parentWidget());
    return isVisible() && stack && stack->currentWidget() == this;
}

void PurchaseVoucherWidget::deferred(std::function<void()> fn, int ms) {
    zubo::Timing::instance().singleShot(ms, this, std::move(fn));
}

// ---------------------------------------------------------------------------------------------
// Pick lists

std::vector<zubo::LedgerPtr> PurchaseVoucherWidget::get_purchase_ledger_entry_options() const {
    std::vector<zubo::LedgerPtr> out;
    for (const zubo::LedgerPtr& ledger : dashboard->books().ledgers)
        if (ledger && kLedgerLineGroups.contains(zubo::textOf(ledger->group)))
            out.push_back(ledger);
    return out;
}

void PurchaseVoucherWidget::refresh_purchase_suppliers() {
    QComboBox* combo = purchase_supplier_combo;
    if (!combo) return;
    std::vector<zubo::ComboEntry> entries;
    for (const zubo::LedgerPtr& l : purchaseSupplierOptions(dashboard->books())) {
        entries.emplace_back(zubo::textOf(l->name) + QStringLiteral(" (") + zubo::textOf(l->group) +
                                 QStringLiteral(") (Bal: ") + zubo::format_ledger_balance(l) +
                                 QLatin1Char(')'),
                             QVariant::fromValue(l));
    }
    const bool wasEmpty = combo->currentText().isEmpty();
    if (!dashboard->_set_combo_items_if_changed(combo, entries, kSupplierCacheKey)) return;
    // Nobody is credited who was not chosen: an empty field stays empty.
    if (wasEmpty) {
        const QSignalBlocker block(combo);
        emptyCombo(combo);
    }
    _sync_supplier_combo_presentation();
}

void PurchaseVoucherWidget::refresh_purchase_ledger_entries() {
    QComboBox* combo = purchase_ledger_combo;
    if (!combo) return;
    std::vector<zubo::ComboEntry> entries;
    for (const zubo::LedgerPtr& l : get_purchase_ledger_entry_options()) {
        entries.emplace_back(zubo::textOf(l->name) + QStringLiteral(" (") + zubo::textOf(l->group) +
                                 QLatin1Char(')'),
                             QVariant::fromValue(l));
    }
    const bool wasEmpty = combo->currentText().isEmpty();
    if (!dashboard->_set_combo_items_if_changed(combo, entries, kLedgerCacheKey)) return;
    if (wasEmpty) {
        const QSignalBlocker block(combo);
        emptyCombo(combo);
    }
    ui::ensure_tally_dropdown_support(purchase_ledger_gst.data());
}

void PurchaseVoucherWidget::refresh_purchase_items() {
    QComboBox* combo = purchase_inline_item_combo;
    if (!combo) return;
    std::vector<zubo::ComboEntry> entries;
    entries.emplace_back(ui::kEndOfListText, ui::end_of_list_entry_data());
    for (const zubo::InventoryItemPtr& item : dashboard->books().inventory_items) {
        if (!item || zubo::textOf(item->name).isEmpty()) continue;
        entries.emplace_back(dashboard->books().inventory_item_display_label(item),
                             QVariant::fromValue(item));
    }
    dashboard->_set_combo_items_if_changed(combo, entries, kItemCacheKey);
}

void PurchaseVoucherWidget::_sync_supplier_combo_presentation() {
    ui::_update_combo_width_to_contents(purchase_supplier_combo, 360, 1000);
    ui::show_combo_text_from_start(purchase_supplier_combo);
}

// ---------------------------------------------------------------------------------------------
// Entry modes, Alt+C and the reset

void PurchaseVoucherWidget::update_purchase_entry_mode() { apply_entry_mode(true); }

void PurchaseVoucherWidget::apply_entry_mode(bool focus_entry) {
    const bool withoutItem =
        purchase_without_item_radio && purchase_without_item_radio->isChecked();
    if (purchase_item_list) purchase_item_list->setEnabled(!withoutItem);
    for (QWidget* w : {static_cast<QWidget*>(purchase_ledger_combo.data()),
                       static_cast<QWidget*>(purchase_ledger_amount.data()),
                       static_cast<QWidget*>(purchase_ledger_gst.data()),
                       static_cast<QWidget*>(add_purchase_ledger_button.data())})
        if (w) w->setEnabled(withoutItem);
    if (!withoutItem) empty_ledger_row();
    refresh_purchase_items_list();
    if (!focus_entry || !pageShown()) return;
    QPointer<PurchaseVoucherWidget> self(this);
    deferred([self, withoutItem] {
        if (!self || !self->pageShown()) return;
        QComboBox* target = withoutItem ? self->purchase_ledger_combo.data()
                                        : self->purchase_inline_item_combo.data();
        if (target && target->isVisible() && target->isEnabled())
            ui::focus_combo_for_search(target);
    });
}

void PurchaseVoucherWidget::empty_ledger_row() {
    emptyCombo(purchase_ledger_combo);
    if (purchase_ledger_amount) purchase_ledger_amount->clear();
    if (purchase_ledger_gst) purchase_ledger_gst->setCurrentText(QStringLiteral("0%"));
}

void PurchaseVoucherWidget::_handle_alt_c_shortcut() {
    if (ui::combo_has_focus(purchase_inline_item_combo)) {
        const QString name =
            quick_create.new_stock_item ? quick_create.new_stock_item() : QString();
        if (name.isEmpty()) return;
        refresh_purchase_items();
        QComboBox* combo = purchase_inline_item_combo;
        if (!combo) return;
        ui::select_inventory_item_in_combo(
            dashboard->books(), combo, ui::_find_inventory_item_by_name(dashboard->books(), name));
        combo->setFocus(Qt::OtherFocusReason);
        return;
    }
    const bool withoutItem =
        purchase_without_item_radio && purchase_without_item_radio->isChecked();
    QWidget* focus = QApplication::focusWidget();
    const bool onLedgerRow =
        ui::combo_has_focus(purchase_ledger_combo) ||
        (withoutItem && focus &&
         (focus == purchase_ledger_amount.data() || ui::combo_has_focus(purchase_ledger_gst) ||
          focus == add_purchase_ledger_button.data()));
    if (onLedgerRow) {
        const QString name =
            quick_create.new_purchase_ledger ? quick_create.new_purchase_ledger() : QString();
        if (name.isEmpty()) return;
        refresh_purchase_ledger_entries();
        ui::select_ledger_in_combo(purchase_ledger_combo,
                                   dashboard->books().find_ledger_by_name(name));
        if (purchase_ledger_combo) purchase_ledger_combo->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (ui::combo_has_focus(purchase_supplier_combo)) {
        const QString name = quick_create.new_supplier ? quick_create.new_supplier() : QString();
        if (name.isEmpty()) return;
        refresh_purchase_suppliers();
        if (purchase_supplier_combo) purchase_supplier_combo->setEditText(name);
    }
}

void PurchaseVoucherWidget::clear_purchase_form() {
    purchase_items.clear();
    refresh_purchase_items_list();
    refresh_purchase_suppliers();
    refresh_purchase_ledger_entries();
    refresh_purchase_items();
    if (purchase_invoice_number) purchase_invoice_number->clear();
    if (purchase_date) purchase_date->setDate(QDate::currentDate());
    emptyCombo(purchase_supplier_combo);
    _sync_supplier_combo_presentation();
    empty_ledger_row();
    if (purchase_narration) purchase_narration->clear();
    if (purchase_credit_radio) purchase_credit_radio->setChecked(true);
    // The reset moves no focus: the page may be on its way out.
    if (purchase_item_wise_radio) {
        const QSignalBlocker block(purchase_item_wise_radio);
        const QSignalBlocker blockOther(purchase_without_item_radio);
        purchase_item_wise_radio->setChecked(true);
    }
    apply_entry_mode(false);
}

}  // namespace purchases
