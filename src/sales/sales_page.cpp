// The sales page itself: its layout, pick lists and captions, entry type, keys, Alt+C and the
// form reset. The grid is in sales_lines.cpp, the save and reopening in sales_page_saving.cpp.
#include "sales/sales_page.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/logging.h"
#include "common/numbers.h"
#include "common/timing.h"
#include "sales/sales_saving.h"
#include "ui/accept_dialog.h"
#include "ui/combo_entries.h"
#include "ui/dropdown_keys.h"
#include "ui/form_navigation.h"
#include "ui/line_entry_kit.h"
#include "ui/line_grid.h"
#include "ui/list_sync.h"
#include "ui/page_helpers.h"
#include "ui/scaling.h"
#include "ui/serial_dialogs.h"
#include "ui/shown_choice.h"
#include "ui/tally_dropdown.h"
#include "ui/work_area.h"

namespace sales {

namespace {

const zubo::Logger kLog("zubo.sales");

const QString kCustomerCaption = QStringLiteral("Select Customer (Sundry Debtors)");
const QString kLedgerCaption = QStringLiteral("Without Item / Ledger Entry");
const QStringList kGstRates = {QStringLiteral("0%"), QStringLiteral("5%"), QStringLiteral("12%"),
                               QStringLiteral("18%"), QStringLiteral("28%")};
const QStringList kSalesSideGroups = {
    QStringLiteral("Direct Income"), QStringLiteral("Sales Accounts"),
    QStringLiteral("Indirect Income"), QStringLiteral("Service Accounts"),
    QStringLiteral("Miscellaneous Income")};
const QString kButtonSheet = QStringLiteral(
    "QPushButton { background: #0d3d59; color: white; border: none; border-radius: 4px; "
    "font: bold 10pt 'Segoe UI'; padding: %1; } QPushButton:hover { background: #092c42; }");
const QString kPrintButtonSheet = QStringLiteral(
    "QPushButton { background: #f5a623; color: #0d324d; border: none; border-radius: 4px; "
    "font: bold 10pt 'Segoe UI'; padding: 12px 16px; } QPushButton:hover { background: #e0961b; }");

QLabel* caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// A record's place in the pick-list signature: its name, or for a nameless one all its fields.
QString signatureKey(const QVariantMap& fields) {
    const QString name = fields.value(QStringLiteral("name")).toString();
    if (!name.isEmpty()) return name;
    QStringList pairs;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        pairs << it.key() + QLatin1Char('=') + it.value().toString();
    pairs.sort();
    return pairs.join(QLatin1Char('|'));
}

zubo::InventoryItemPtr itemOf(const QVariant& data) { return ui::inventory_item_of(data); }

void reattachKit(QComboBox* combo) { ui::reattach_combo_kit(combo); }

}  // namespace

SalesVoucherWidget::SalesVoucherWidget(ui::WorkArea* parent_dashboard, QWidget* parent)
    : QWidget(parent), dashboard(parent_dashboard) {
    setObjectName(QStringLiteral("salesVoucherPage"));
    serial_selector = [this](const QString& name, double qty, const QString& number) {
        return ui::prompt_sale_serial_selection(dashboard->widget(), dashboard->books(), name, qty,
                                                number);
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
        QStringLiteral("Sales Voucher"),
        QStringLiteral("Create sales invoices, select customers, and manage stock outgoing")));

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("salesCard"));
    ui::custom_setStyleSheet(
        card, QStringLiteral(
                  "QFrame#salesCard { background: white; border-radius: 22px; border: none; }"));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* inner = new QVBoxLayout(card);
    ui::setContentsMargins(inner, 18, 16, 18, 18);
    inner->setSpacing(ui::scaled(10));
    inner->addWidget(build_header_row());
    inner->addWidget(build_mode_frames());
    inner->addWidget(build_ledger_row());
    inner->addWidget(build_items_table(), 1);
    inner->addWidget(build_totals_row());
    inner->addWidget(build_narration_and_buttons());
    layout->addWidget(card, 1);

    sales_item_entry_widgets = {items_table};
    sales_ledger_entry_widgets = {ledger_combo, ledger_amount, ledger_gst, add_ledger_btn};

    // The page's own key order first, so that the drop-downs' own keys (set up by the refill
    // below) see a key before the page does.
    setup_navigation();
    ui::fill_when_shown(this, [this] {
        refresh_dropdowns();
        update_table();
        update_sales_entry_mode();
    });
}

SalesVoucherWidget::~SalesVoucherWidget() = default;

QString SalesVoucherWidget::get_field_style() const {
    return QStringLiteral(
        "QLineEdit, QComboBox, QDateEdit { background: white; border: 1px solid #7a99b8; "
        "border-radius: 4px; padding: 10px 12px; font-family: 'Segoe UI'; font-size: 10.5pt; "
        "font-weight: 600; color: #111827; }"
        "QLineEdit:focus, QComboBox:focus, QDateEdit:focus { border: 2px solid #f5a623; }"
        "QComboBox::drop-down, QDateEdit::drop-down { border: none; width: 26px; }"
        "QComboBox::down-arrow, QDateEdit::down-arrow { image: none; }");
}

QWidget* SalesVoucherWidget::build_header_row() {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    ui::setContentsMargins(h, 0, 0, 0, 0);
    h->setSpacing(ui::scaled(15));
    const QString fieldStyle = get_field_style();

    auto* dateColumn = new QVBoxLayout;
    dateColumn->addWidget(caption(QStringLiteral("Sales Date"), row));
    sales_date = new QDateEdit(QDate::currentDate(), row);
    sales_date->setObjectName(QStringLiteral("sales_date"));
    sales_date->setCalendarPopup(true);
    ui::configure_date_edit(sales_date);
    // Wide enough for the whole date inside the field's padding, within 110 to 180.
    sales_date->setMinimumWidth(ui::scaled(150));
    sales_date->setMaximumWidth(ui::scaled(180));
    ui::custom_setStyleSheet(sales_date, fieldStyle);
    dateColumn->addWidget(sales_date);
    h->addLayout(dateColumn);

    auto* numberColumn = new QVBoxLayout;
    auto* numberCaption = new QHBoxLayout;
    numberCaption->addWidget(caption(QStringLiteral("Invoice No"), row));
    numberCaption->addStretch(1);
    invoice_auto_checkbox = new QCheckBox(QStringLiteral("Auto"), row);
    invoice_auto_checkbox->setObjectName(QStringLiteral("invoice_auto_checkbox"));
    invoice_auto_checkbox->setChecked(true);
    ui::custom_setStyleSheet(invoice_auto_checkbox,
                             QStringLiteral("QCheckBox { font-size: 9pt; color: #64748b; }"));
    numberCaption->addWidget(invoice_auto_checkbox);
    numberColumn->addLayout(numberCaption);
    invoice_no = new QLineEdit(row);
    invoice_no->setObjectName(QStringLiteral("invoice_no"));
    invoice_no->setMinimumWidth(ui::scaled(130));
    invoice_no->setMaximumWidth(ui::scaled(220));
    numberColumn->addWidget(invoice_no);
    h->addLayout(numberColumn);
    connect(invoice_auto_checkbox, &QCheckBox::toggled, this,
            [this](bool checked) { update_invoice_mode(checked); });
    update_invoice_mode(true);

    auto* customerColumn = new QVBoxLayout;
    customer_label = new QLabel(kCustomerCaption, row);
    customer_label->setObjectName(QStringLiteral("customer_label"));
    customer_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    customerColumn->addWidget(customer_label);
    auto* customerRow = new QHBoxLayout;
    customerRow->setSpacing(ui::scaled(8));
    customer_combo = new QComboBox(row);
    customer_combo->setObjectName(QStringLiteral("customer_combo"));
    customer_combo->setEditable(true);
    customer_combo->setInsertPolicy(QComboBox::NoInsert);
    ui::set_combo_search_prompt(customer_combo, QStringLiteral("Search customer ledger"));
    ui::configure_party_combo(customer_combo, 360);
    // The minimum width is unscaled here; the presentation rule sets the real widths.
    customer_combo->setMinimumWidth(360);
    ui::custom_setStyleSheet(customer_combo, fieldStyle);
    customerRow->addWidget(customer_combo, 1);
    customerColumn->addLayout(customerRow);
    h->addLayout(customerColumn, 6);

    connect(customer_combo, &QComboBox::editTextChanged, this,
            [this](const QString& text) { update_customer_caption(text); });
    connect(customer_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { _sync_customer_combo_presentation(); });
    connect(customer_combo, qOverload<int>(&QComboBox::activated), this,
            [this](int) { _sync_customer_combo_presentation(); });
    return row;
}

QWidget* SalesVoucherWidget::build_mode_frames() {
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    ui::setContentsMargins(v, 0, 0, 0, 0);
    v->setSpacing(ui::scaled(6));

    v->addWidget(caption(QStringLiteral("Payment Mode"), box));
    auto* modeFrame = new QFrame(box);
    modeFrame->setObjectName(QStringLiteral("paymentModeFrame"));
    ui::custom_setStyleSheet(
        modeFrame,
        QStringLiteral(
            "QFrame#paymentModeFrame { background: #fef3c7; border-radius: 18px; padding: 12px; }"
            "QRadioButton { font-size: 10pt; }"));
    auto* modes = new QHBoxLayout(modeFrame);
    mode_group = new QButtonGroup(this);
    radio_credit = new QRadioButton(QStringLiteral("Credit"), modeFrame);
    radio_cash = new QRadioButton(QStringLiteral("Cash"), modeFrame);
    radio_bank = new QRadioButton(QStringLiteral("Bank"), modeFrame);
    radio_credit->setObjectName(QStringLiteral("radio_credit"));
    radio_cash->setObjectName(QStringLiteral("radio_cash"));
    radio_bank->setObjectName(QStringLiteral("radio_bank"));
    for (QRadioButton* b : {radio_credit.data(), radio_cash.data(), radio_bank.data()}) {
        mode_group->addButton(b);
        modes->addWidget(b);
    }
    modes->addStretch(1);
    radio_credit->setChecked(true);
    v->addWidget(modeFrame);

    v->addWidget(caption(QStringLiteral("Entry Type"), box));
    auto* typeFrame = new QFrame(box);
    typeFrame->setObjectName(QStringLiteral("entryTypeFrame"));
    ui::custom_setStyleSheet(
        typeFrame,
        QStringLiteral(
            "QFrame#entryTypeFrame { background: #eef6ff; border-radius: 14px; padding: 10px; }"
            "QRadioButton { font-size: 10pt; font-weight: 700; color: #111827; }"));
    auto* types = new QHBoxLayout(typeFrame);
    sales_entry_mode_group = new QButtonGroup(this);
    sales_item_wise_radio = new QRadioButton(QStringLiteral("Item Wise"), typeFrame);
    sales_without_item_radio = new QRadioButton(QStringLiteral("Without Item"), typeFrame);
    sales_item_wise_radio->setObjectName(QStringLiteral("sales_item_wise_radio"));
    sales_without_item_radio->setObjectName(QStringLiteral("sales_without_item_radio"));
    sales_entry_mode_group->addButton(sales_item_wise_radio);
    sales_entry_mode_group->addButton(sales_without_item_radio);
    types->addWidget(sales_item_wise_radio);
    types->addWidget(sales_without_item_radio);
    types->addStretch(1);
    sales_item_wise_radio->setChecked(true);
    v->addWidget(typeFrame);
    for (QRadioButton* b : {sales_item_wise_radio.data(), sales_without_item_radio.data()}) {
        connect(b, &QRadioButton::toggled, this, [this](bool) { update_sales_entry_mode(); });
    }
    return box;
}

QWidget* SalesVoucherWidget::build_ledger_row() {
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    ui::setContentsMargins(v, 0, 0, 0, 0);
    ledger_label = new QLabel(kLedgerCaption, box);
    ledger_label->setObjectName(QStringLiteral("ledger_label"));
    ui::custom_setStyleSheet(
        ledger_label,
        QStringLiteral("QLabel { font-size: 10pt; font-weight: 700; color: #111827; }"));
    v->addWidget(ledger_label);
    auto* row = new QHBoxLayout;
    row->setSpacing(ui::scaled(8));
    const QString fieldStyle = get_field_style();

    ledger_combo = new QComboBox(box);
    ledger_combo->setObjectName(QStringLiteral("ledger_combo"));
    ledger_combo->setEditable(true);
    ledger_combo->setInsertPolicy(QComboBox::NoInsert);
    ui::set_combo_search_prompt(ledger_combo, QStringLiteral("Sales / income ledger"));
    ledger_combo->setMinimumWidth(ui::scaled(360));
    ui::custom_setStyleSheet(ledger_combo, fieldStyle);
    row->addWidget(ledger_combo, 1);

    ledger_amount = new QLineEdit(box);
    ledger_amount->setObjectName(QStringLiteral("ledger_amount"));
    ledger_amount->setPlaceholderText(QStringLiteral("Amount"));
    ledger_amount->setMinimumWidth(ui::scaled(90));
    ledger_amount->setMaximumWidth(ui::scaled(180));
    ui::custom_setStyleSheet(ledger_amount, fieldStyle);
    row->addWidget(ledger_amount);

    ledger_gst = new QComboBox(box);
    ledger_gst->setObjectName(QStringLiteral("ledger_gst"));
    ledger_gst->setEditable(true);
    ledger_gst->setInsertPolicy(QComboBox::NoInsert);
    ledger_gst->addItems(kGstRates);
    // Room for "28%" beside the field's padding and clear button, within 70 to 130.
    ledger_gst->setMinimumWidth(ui::scaled(120));
    ledger_gst->setMaximumWidth(ui::scaled(130));
    ui::custom_setStyleSheet(ledger_gst, fieldStyle);
    row->addWidget(ledger_gst);

    add_ledger_btn = new QPushButton(QStringLiteral("ADD &LEDGER"), box);
    add_ledger_btn->setObjectName(QStringLiteral("add_ledger_btn"));
    add_ledger_btn->setCursor(Qt::PointingHandCursor);
    ui::custom_setStyleSheet(add_ledger_btn, kButtonSheet.arg(QStringLiteral("10px 16px")));
    connect(add_ledger_btn, &QPushButton::clicked, this, [this] { add_sale_ledger_entry(); });
    row->addWidget(add_ledger_btn);
    v->addLayout(row);

    connect(ledger_combo, &QComboBox::editTextChanged, this,
            [this](const QString& text) { update_ledger_caption(text); });
    return box;
}

QWidget* SalesVoucherWidget::build_totals_row() {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    ui::setContentsMargins(h, 0, 0, 0, 0);
    const QString small = QStringLiteral("QLabel { font-size: 10pt; color: #64748b; }");
    taxable_label = new QLabel(QStringLiteral("Taxable: ₹0.00"), row);
    gst_total_label = new QLabel(QStringLiteral("GST: ₹0.00"), row);
    round_off_label = new QLabel(QStringLiteral("Round Off: +₹0.00"), row);
    taxable_label->setObjectName(QStringLiteral("taxable_label"));
    gst_total_label->setObjectName(QStringLiteral("gst_total_label"));
    round_off_label->setObjectName(QStringLiteral("round_off_label"));
    for (QLabel* l : {taxable_label.data(), gst_total_label.data(), round_off_label.data()}) {
        ui::custom_setStyleSheet(l, small);
    }
    round_off_checkbox = new QCheckBox(QStringLiteral("Auto Round Off"), row);
    round_off_checkbox->setObjectName(QStringLiteral("round_off_checkbox"));
    round_off_checkbox->setChecked(true);
    ui::custom_setStyleSheet(round_off_checkbox,
                             QStringLiteral("QCheckBox { font-size: 10pt; color: #334155; }"));
    connect(round_off_checkbox, &QCheckBox::toggled, this, [this](bool) { update_table(); });
    net_total_label = new QLabel(QStringLiteral("Net Total: ₹0.00"), row);
    net_total_label->setObjectName(QStringLiteral("net_total_label"));
    ui::custom_setStyleSheet(
        net_total_label,
        QStringLiteral("QLabel { font-size: 13.5pt; font-weight: bold; color: #16a34a; }"));
    h->addWidget(taxable_label);
    h->addWidget(gst_total_label);
    h->addWidget(round_off_label);
    h->addWidget(round_off_checkbox);
    h->addStretch(1);
    h->addWidget(net_total_label);
    return row;
}

QWidget* SalesVoucherWidget::build_narration_and_buttons() {
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    ui::setContentsMargins(v, 0, 0, 0, 0);
    auto* narrationRow = new QHBoxLayout;
    auto* narrationCaption = new QLabel(QStringLiteral("Narration:"), box);
    ui::custom_setStyleSheet(
        narrationCaption,
        QStringLiteral("QLabel { font-size: 10pt; font-weight: bold; color: #334155; }"));
    narrationRow->addWidget(narrationCaption);
    sales_narration = new QLineEdit(box);
    sales_narration->setObjectName(QStringLiteral("sales_narration"));
    sales_narration->setPlaceholderText(QStringLiteral("Enter Narration"));
    ui::custom_setStyleSheet(sales_narration, get_field_style());
    narrationRow->addWidget(sales_narration, 1);
    v->addLayout(narrationRow);

    auto* buttons = new QHBoxLayout;
    save_btn = new QPushButton(QStringLiteral("SAVE (Shift+S)"), box);
    save_print_btn = new QPushButton(QStringLiteral("SAVE && PRINT (Ctrl+P)"), box);
    save_btn->setObjectName(QStringLiteral("save_btn"));
    save_print_btn->setObjectName(QStringLiteral("save_print_btn"));
    ui::custom_setStyleSheet(save_btn, kButtonSheet.arg(QStringLiteral("12px 16px")));
    ui::custom_setStyleSheet(save_print_btn, kPrintButtonSheet);
    for (QPushButton* b : {save_btn.data(), save_print_btn.data()}) {
        b->setFocusPolicy(Qt::StrongFocus);
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b);
    }
    // The captions mark no mnemonic: Alt+S and Alt+P are the sidebar's on every page.
    save_btn->setShortcut(QKeySequence(QStringLiteral("Shift+S")));
    save_print_btn->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    buttons->addStretch(1);
    v->addLayout(buttons);
    connect(save_btn, &QPushButton::clicked, this, [this] { save_sales(false); });
    connect(save_print_btn, &QPushButton::clicked, this, [this] { save_sales(true); });
    return box;
}

// ---------------------------------------------------------------------------------------------
// Keys

void SalesVoucherWidget::setup_navigation() {
    sales_page_widgets = {sales_date,
                          invoice_auto_checkbox,
                          invoice_no,
                          customer_combo,
                          sales_item_wise_radio,
                          sales_without_item_radio,
                          ledger_combo,
                          ledger_amount,
                          ledger_gst,
                          sales_narration,
                          save_btn,
                          save_print_btn};
    QHash<QWidget*, ui::EnterAction> actions;
    // The acceptance comes first here; the save's checks follow it.
    actions.insert(sales_narration, [this] {
        ui::show_tally_accept_dialog(this, [this] {
            save_sales(false, false);
            return true;
        });
    });
    dashboard->_setup_enter_key_navigation_for_page(sales_page_widgets, actions);

    QPointer<SalesVoucherWidget> self(this);
    ui::bind_combo_auto_advance(customer_combo, {}, [self]() -> ui::EntryTarget {
        if (!self) return {};
        return self->_sales_entry_start_widget();
    });
    ui::bind_combo_auto_advance(ledger_combo, {}, [self]() -> ui::EntryTarget {
        if (!self) return {};
        if (_is_end_of_list_combo(self->ledger_combo)) return self->sales_narration.data();
        ui::FieldOrder order;
        for (QWidget* w : self->sales_page_widgets) order << w;
        return ui::next_usable_field(order, order.indexOf(self->ledger_combo.data()));
    });
}

QWidget* SalesVoucherWidget::_sales_entry_start_widget() const {
    if (sales_without_item_radio && sales_without_item_radio->isChecked()) return ledger_combo;
    return sale_inline_item_combo.data();
}

bool SalesVoucherWidget::pageShown() const { return isVisible(); }

void SalesVoucherWidget::deferred(std::function<void()> fn, int ms) {
    zubo::Timing::instance().singleShot(ms, this, std::move(fn));
}

bool SalesVoucherWidget::_combo_has_focus(QComboBox* combo) { return ui::combo_has_focus(combo); }

// ---------------------------------------------------------------------------------------------
// Pick lists

void SalesVoucherWidget::refresh_dropdowns() {
    std::vector<zubo::LedgerPtr> customers;
    std::vector<zubo::LedgerPtr> salesSide;
    for (const zubo::LedgerPtr& ledger : dashboard->books().ledgers) {
        if (!ledger) continue;
        const QString group = zubo::textOf(ledger->group);
        if (group == QLatin1String("Sundry Debtors")) customers.push_back(ledger);
        if (kSalesSideGroups.contains(group)) salesSide.push_back(ledger);
    }

    QStringList signature;
    signature << QStringLiteral("#customers");
    for (const auto& l : customers) signature << signatureKey(zubo::toMap(*l));
    signature << QStringLiteral("#ledgers");
    for (const auto& l : salesSide) signature << signatureKey(zubo::toMap(*l));
    signature << QStringLiteral("#items");
    for (const auto& item : dashboard->books().inventory_items)
        if (item) signature << signatureKey(zubo::toMap(*item));
    std::vector<zubo::ComboEntry> customerEntries;
    customerEntries.reserve(customers.size());
    for (const auto& l : customers) {
        customerEntries.emplace_back(zubo::textOf(l->name) + QStringLiteral(" (Bal: ") +
                                         zubo::format_ledger_balance(l) + QLatin1Char(')'),
                                     QVariant::fromValue(l));
    }
    std::vector<zubo::ComboEntry> ledgerEntries;
    ledgerEntries.reserve(salesSide.size());
    for (const auto& l : salesSide) {
        ledgerEntries.emplace_back(zubo::textOf(l->name) + QStringLiteral(" (") +
                                       zubo::textOf(l->group) + QStringLiteral(") (Bal: ") +
                                       zubo::format_ledger_balance(l) + QLatin1Char(')'),
                                   QVariant::fromValue(l));
    }
    // With the same records after a reload, a drop-down whose labels are the same too keeps its
    // rows, which then hand out the books' new records; one whose labels moved (a balance or a
    // stock figure changed with the save) is refilled.
    const bool sameRecords = _dropdown_signature && *_dropdown_signature == signature;
    const auto kept = [sameRecords](QComboBox* combo,
                                    const std::vector<zubo::ComboEntry>& entries) {
        if (!sameRecords || !combo) return false;
        const QSignalBlocker block(combo);
        return ui::rebind_combo_entries(combo, entries);
    };

    const ui::ShownChoice customerShown = ui::remember_shown_choice(customer_combo);
    const QString ledgerText = ledger_combo ? ledger_combo->currentText() : QString();
    const QString itemText =
        sale_inline_item_combo ? sale_inline_item_combo->currentText() : QString();

    if (customer_combo && !kept(customer_combo, customerEntries)) {
        {
            const QSignalBlocker block(customer_combo);
            ui::set_combo_entries(customer_combo, customerEntries);
            if (customerShown.text.isEmpty()) {
                // Nobody is billed who was not chosen: an empty field stays empty.
                customer_combo->setCurrentIndex(-1);
                customer_combo->clearEditText();
            } else {
                // The customer's new entry carries the balance the save left.
                ui::restore_shown_choice(customer_combo, customerShown);
            }
            reattachKit(customer_combo);
        }
        _sync_customer_combo_presentation();
    }

    if (ledger_combo && !kept(ledger_combo, ledgerEntries)) {
        const QSignalBlocker block(ledger_combo);
        ui::set_combo_entries(ledger_combo, ledgerEntries);
        if (ledgerText.isEmpty()) {
            ledger_combo->setCurrentIndex(-1);
            ledger_combo->clearEditText();
        } else if (zubo::LedgerPtr found =
                       dashboard->books().resolve_ledger_from_combo_text(ledgerText)) {
            _select_ledger_in_combo(ledger_combo, found);
        } else {
            ledger_combo->setEditText(ledgerText);
        }
        reattachKit(ledger_combo);
    }
    ui::ensure_tally_dropdown_support(ledger_gst.data());

    if (sale_inline_item_combo &&
        !kept(sale_inline_item_combo, ui::inventory_combo_entries(dashboard->books(), true)))
        _refresh_inventory_combo_items(sale_inline_item_combo, itemText, true);
    _dropdown_signature = signature;
    // The captions were written from the records the refill replaced.
    if (customer_combo) update_customer_caption(customer_combo->currentText());
    if (ledger_combo) update_ledger_caption(ledger_combo->currentText());
}

void SalesVoucherWidget::_refresh_inventory_combo_items(QComboBox* combo,
                                                        const std::optional<QString>& current_text,
                                                        bool include_end_of_list) {
    ui::fill_inventory_combo(dashboard->books(), combo, current_text, include_end_of_list);
}

int SalesVoucherWidget::_find_combo_index_by_inventory_name(QComboBox* combo,
                                                            const QString& item_name) const {
    return ui::find_combo_index_by_inventory_name(combo, item_name);
}

void SalesVoucherWidget::_select_inventory_item_in_combo(QComboBox* combo,
                                                         const zubo::InventoryItemPtr& item) {
    ui::select_inventory_item_in_combo(dashboard->books(), combo, item);
}

void SalesVoucherWidget::_select_ledger_in_combo(QComboBox* combo, const zubo::LedgerPtr& ledger) {
    ui::select_ledger_in_combo(combo, ledger);
}

QString SalesVoucherWidget::_purchase_price_text_for_sale_item(const zubo::InventoryItemPtr& item) {
    if (!item) return QString();
    const QString text = zubo::textOf(item->purchase_price).trimmed();
    double value = 0.0;
    if (!text.isEmpty() && zubo::parseNumber(text, &value)) return zubo::fixed(value);
    return text;
}

void SalesVoucherWidget::_fill_sale_rate_from_combo(QComboBox* combo, QLineEdit* rate_editor) {
    if (!combo || !rate_editor) return;
    zubo::InventoryItemPtr item = itemOf(combo->currentData());
    if (!item) item = _find_inventory_item_by_name(combo->currentText());
    const QString price = _purchase_price_text_for_sale_item(item);
    if (price.isEmpty()) return;
    rate_editor->setText(price);
    rate_editor->selectAll();
}

// ---------------------------------------------------------------------------------------------
// Captions and the customer's presentation

void SalesVoucherWidget::update_customer_caption(const QString& text) {
    if (!customer_label) return;
    const zubo::LedgerPtr ledger = dashboard->books().resolve_ledger_from_combo_text(text);
    if (!ledger) {
        customer_label->setText(kCustomerCaption);
        return;
    }
    customer_label->setText(kCustomerCaption +
                            QStringLiteral("&nbsp;&nbsp;&nbsp;<span style=\"color:#ea580c; "
                                           "font-weight:700; font-size:9.5pt;\">[ Cur Bal: ") +
                            zubo::format_ledger_balance(ledger).toHtmlEscaped() +
                            QStringLiteral(" ]</span>"));
}

void SalesVoucherWidget::update_ledger_caption(const QString& text) {
    if (!ledger_label) return;
    const zubo::LedgerPtr ledger = dashboard->books().resolve_ledger_from_combo_text(text);
    if (!ledger) {
        ledger_label->setText(kLedgerCaption);
        return;
    }
    ledger_label->setText(kLedgerCaption +
                          QStringLiteral("&nbsp;&nbsp;&nbsp;<span style=\"color:#0284c7; "
                                         "font-weight:700; font-size:9pt;\">(Cur Bal: ") +
                          zubo::format_ledger_balance(ledger).toHtmlEscaped() +
                          QStringLiteral(")</span>"));
}

void SalesVoucherWidget::_sync_customer_combo_presentation() {
    QComboBox* combo = customer_combo;
    if (!combo) return;
    const int target =
        ui::combo_content_width(combo, ui::combo_width_text(combo, false), 360, 1000);
    combo->setMinimumWidth(ui::scaled(target));
    combo->setMaximumWidth(ui::scaled(target + 40));
    if (combo->view()) combo->view()->setMinimumWidth(target);
    ui::show_combo_text_from_start(combo);
}

// ---------------------------------------------------------------------------------------------
// Entry type, Alt+C and the reset

void SalesVoucherWidget::update_sales_entry_mode() {
    const bool withoutItem = sales_without_item_radio && sales_without_item_radio->isChecked();
    for (QWidget* w : sales_item_entry_widgets)
        if (w) w->setEnabled(!withoutItem);
    for (QWidget* w : sales_ledger_entry_widgets)
        if (w) w->setEnabled(withoutItem);
    if (!withoutItem) empty_ledger_row();
    if (!pageShown()) return;
    QPointer<SalesVoucherWidget> self(this);
    deferred([self, withoutItem] {
        if (!self) return;
        ui::focus_combo_for_search(withoutItem ? self->ledger_combo.data()
                                               : self->sale_inline_item_combo.data());
    });
}

void SalesVoucherWidget::empty_ledger_row() {
    if (ledger_combo) {
        ledger_combo->setCurrentIndex(-1);
        ledger_combo->clearEditText();
    }
    if (ledger_amount) ledger_amount->clear();
    if (ledger_gst) ledger_gst->setCurrentText(QStringLiteral("0%"));
}

void SalesVoucherWidget::open_new_customer() {
    const QString name = quick_create.new_customer ? quick_create.new_customer() : QString();
    if (name.isEmpty()) return;
    refresh_dropdowns();
    if (customer_combo) customer_combo->setEditText(name);
}

void SalesVoucherWidget::_handle_alt_c_shortcut() {
    if (_combo_has_focus(customer_combo)) {
        open_new_customer();
        return;
    }
    const bool withoutItem = sales_without_item_radio && sales_without_item_radio->isChecked();
    QWidget* focus = QApplication::focusWidget();
    const bool onLedgerRow = _combo_has_focus(ledger_combo) ||
                             (withoutItem && focus &&
                              (focus == ledger_amount.data() || _combo_has_focus(ledger_gst) ||
                               focus == add_ledger_btn.data()));
    if (onLedgerRow) {
        const QString name =
            quick_create.new_sales_ledger ? quick_create.new_sales_ledger() : QString();
        if (name.isEmpty()) return;
        refresh_dropdowns();
        _select_ledger_in_combo(ledger_combo, dashboard->books().find_ledger_by_name(name));
        if (ledger_combo) ledger_combo->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (_combo_has_focus(sale_inline_item_combo)) {
        const QString name =
            quick_create.new_stock_item ? quick_create.new_stock_item() : QString();
        if (name.isEmpty()) return;
        refresh_dropdowns();
        _refresh_inventory_combo_items(sale_inline_item_combo, QString(), true);
        _select_inventory_item_in_combo(sale_inline_item_combo, _find_inventory_item_by_name(name));
        if (sale_inline_item_combo) sale_inline_item_combo->setFocus(Qt::OtherFocusReason);
    }
}

void SalesVoucherWidget::clear_sales_form() {
    sales_items.clear();
    update_table();
    refresh_dropdowns();
    if (invoice_auto_checkbox) invoice_auto_checkbox->setChecked(true);
    if (sales_date) sales_date->setDate(QDate::currentDate());
    if (customer_combo) {
        customer_combo->setCurrentIndex(-1);
        customer_combo->clearEditText();
    }
    empty_ledger_row();
    if (sales_narration) sales_narration->clear();
    if (radio_credit) radio_credit->setChecked(true);
    if (invoice_no) invoice_no->setText(generate_invoice_no());
}

}  // namespace sales
