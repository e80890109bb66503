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
#include "ui/voucher_page_frame.h"
#include "ui/work_area.h"

namespace sales {

namespace {

const zubo::Logger kLog("zubo.sales");

const QString kCustomerCaption = QStringLiteral("Select Customer (Sundry Debtors)");
const QString kLedgerCaption = QStringLiteral("Without Item / Ledger Entry");
// Ledger groups whose ledgers fill the ledger pick list in refresh_dropdowns. The match is exact
// text, so a ledger whose group is spelled or cased differently is left out of that list.
const QStringList kSalesSideGroups = {
    QStringLiteral("Direct Income"), QStringLiteral("Sales Accounts"),
    QStringLiteral("Indirect Income"), QStringLiteral("Service Accounts"),
    QStringLiteral("Miscellaneous Income")};

QLabel* caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// A record's place in the pick-list signature: its name, or for a nameless one all its fields.
QString signatureKey(const QVariantMap& fields) {
    // A named record is keyed by its name alone, so a named party whose balance or other fields
    // change keeps the same key, and the pick lists are not treated as holding different records.
    const QString name = fields.value(QStringLiteral("name")).toString();
    if (!name.isEmpty()) return name;
    // A nameless record becomes one "key=value" string per field. Sorting before joining makes the
    // key independent of field order: fields rate 5 and unit kg give "rate=5|unit=kg".
    QStringList pairs;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        pairs << it.key() + QLatin1Char('=') + it.value().toString();
    pairs.sort();
    return pairs.join(QLatin1Char('|'));
}

// The same for a record, whose fields are put in a map only when it has no name: the signature
// is taken at every refresh, over every party and item of the books.
template <class Record>
QString signatureKeyOf(const Record& record) {
    // The name check comes first so that the conversion to a map runs only for nameless records.
    const QString name = record.name.toString();
    if (!name.isEmpty()) return name;
    return signatureKey(zubo::toMap(record));
}

zubo::InventoryItemPtr itemOf(const QVariant& data) { return ui::inventory_item_of(data); }

void reattachKit(QComboBox* combo) { ui::reattach_combo_kit(combo); }

}  // namespace

SalesVoucherWidget::SalesVoucherWidget(ui::WorkArea* parent_dashboard, QWidget* parent)
    : QWidget(parent), dashboard(parent_dashboard) {
    setObjectName(QStringLiteral("salesVoucherPage"));
    // The lambda reads dashboard each time it is called, so the dialog uses the work area's widget
    // and books as they are at that moment.
    serial_selector = [this](const QString& name, double qty, const QString& number) {
        return ui::prompt_sale_serial_selection(dashboard->widget(), dashboard->books(), name, qty,
                                                number);
    };

    // The frame hands back the inner layout. The page's rows are added to it top to bottom in the
    // order below.
    QVBoxLayout* inner = ui::build_voucher_page_frame(
        this, dashboard, QStringLiteral("Sales Voucher"),
        QStringLiteral("Create sales invoices, select customers, and manage stock outgoing"),
        QStringLiteral("salesCard"));
    inner->addWidget(build_header_row());
    inner->addWidget(build_mode_frames());
    inner->addWidget(build_ledger_row());
    // A stretch factor of 1 gives the line grid all spare height; every other row keeps its
    // natural height.
    inner->addWidget(build_items_table(), 1);
    inner->addWidget(build_totals_row());
    inner->addWidget(build_narration_and_buttons());

    // These two lists drive update_sales_entry_mode. They are filled only after the build_ calls
    // above, because before those calls the pointers are still null.
    sales_item_entry_widgets = {items_table};
    sales_ledger_entry_widgets = {ledger_combo, ledger_amount, ledger_gst, add_ledger_btn};

    // The page's own key order first, so that the drop-downs' own keys (set up by the refill
    // below) see a key before the page does.
    setup_navigation();
    // The order matters: the pick lists are filled first, then the table and totals are drawn, and
    // only then is the entry mode applied. The focus move it schedules can then reach the grid's
    // entry-row combo.
    ui::fill_when_shown(this, [this] {
        refresh_dropdowns();
        update_table();
        update_sales_entry_mode();
        // The next number reads every stored invoice number the first time. A stored sale
        // opened before the page first showed has put its own number in already.
        if (invoice_auto_checkbox && invoice_auto_checkbox->isChecked() && invoice_no &&
            invoice_no->text().isEmpty())
            update_invoice_mode(true);
    });
}

SalesVoucherWidget::~SalesVoucherWidget() = default;

QString SalesVoucherWidget::get_field_style() const { return ui::voucher_field_style(); }

QWidget* SalesVoucherWidget::build_header_row() {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    ui::setContentsMargins(h, 0, 0, 0, 0);
    // Spacing is scaled, like most sizes on the page, so the header keeps its proportions on
    // high-DPI screens.
    h->setSpacing(ui::scaled(15));
    const QString fieldStyle = get_field_style();

    QVBoxLayout* dateColumn = ui::caption_column(QStringLiteral("Sales Date"), row);
    // Wide enough for the whole date inside the field's padding, within 110 to 180.
    sales_date = ui::make_voucher_date_field(row, QStringLiteral("sales_date"), fieldStyle, 180);
    dateColumn->addWidget(sales_date);
    h->addLayout(dateColumn);

    // The number column puts "Invoice No" at the left and the Auto box at the right, pushed apart
    // by the stretch, above the number field.
    auto* numberColumn = new QVBoxLayout;
    auto* numberCaption = new QHBoxLayout;
    numberCaption->addWidget(caption(QStringLiteral("Invoice No"), row));
    numberCaption->addStretch(1);
    invoice_auto_checkbox = new QCheckBox(QStringLiteral("Auto"), row);
    invoice_auto_checkbox->setObjectName(QStringLiteral("invoice_auto_checkbox"));
    // Auto is checked before the toggled connection below is made. Building the page therefore
    // does not call update_invoice_mode.
    invoice_auto_checkbox->setChecked(true);
    ui::custom_setStyleSheet(invoice_auto_checkbox,
                             QStringLiteral("QCheckBox { font-size: 9pt; color: #64748b; }"));
    numberCaption->addWidget(invoice_auto_checkbox);
    numberColumn->addLayout(numberCaption);
    invoice_no = new QLineEdit(row);
    invoice_no->setObjectName(QStringLiteral("invoice_no"));
    // The field width stays between 130 and 220 scaled pixels, whatever the layout offers.
    invoice_no->setMinimumWidth(ui::scaled(130));
    invoice_no->setMaximumWidth(ui::scaled(220));
    numberColumn->addWidget(invoice_no);
    h->addLayout(numberColumn);
    // Turning Auto on or off goes through update_invoice_mode. clear_sales_form's setChecked(true)
    // fires this only when the box was off.
    connect(invoice_auto_checkbox, &QCheckBox::toggled, this,
            [this](bool checked) { update_invoice_mode(checked); });
    // The number itself comes with the page's first fill.
    invoice_no->setReadOnly(true);

    auto* customerColumn = new QVBoxLayout;
    customer_label = new QLabel(kCustomerCaption, row);
    customer_label->setObjectName(QStringLiteral("customer_label"));
    customer_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    customerColumn->addWidget(customer_label);
    auto* customerRow = new QHBoxLayout;
    customerRow->setSpacing(ui::scaled(8));
    customer_combo = ui::make_search_combo(row, QStringLiteral("customer_combo"),
                                           QStringLiteral("Search customer ledger"), fieldStyle);
    ui::configure_party_combo(customer_combo, 360);
    // The minimum width is unscaled here; the presentation rule sets the real widths.
    customer_combo->setMinimumWidth(360);
    customerRow->addWidget(customer_combo, 1);
    customerColumn->addLayout(customerRow);
    h->addLayout(customerColumn, 6);

    // The caption is recomputed on every keystroke. It shows a balance only while the typed text
    // resolves to a ledger.
    connect(customer_combo, &QComboBox::editTextChanged, this,
            [this](const QString& text) { update_customer_caption(text); });
    // currentIndexChanged covers picks made by code. activated also fires when the same entry is
    // picked again. Both lead to the same width resync.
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

    QFrame* modeFrame = nullptr;
    QHBoxLayout* modes = ui::add_option_frame(
        v, QStringLiteral("Payment Mode"), QStringLiteral("paymentModeFrame"),
        QStringLiteral(
            "QFrame#paymentModeFrame { background: #fef3c7; border-radius: 18px; padding: 12px; }"
            "QRadioButton { font-size: 10pt; }"),
        &modeFrame);
    // The three payment radios are kept for later use; clear_sales_form checks radio_credit on
    // each reset.
    const ui::PaymentModeRadios mode =
        ui::add_payment_mode_radios(modeFrame, modes, this,
                                    {QStringLiteral("radio_credit"), QStringLiteral("radio_cash"),
                                     QStringLiteral("radio_bank")});
    mode_group = mode.group;
    radio_credit = mode.credit;
    radio_cash = mode.cash;
    radio_bank = mode.bank;

    QFrame* typeFrame = nullptr;
    QHBoxLayout* types = ui::add_option_frame(
        v, QStringLiteral("Entry Type"), QStringLiteral("entryTypeFrame"),
        QStringLiteral(
            "QFrame#entryTypeFrame { background: #eef6ff; border-radius: 14px; padding: 10px; }"
            "QRadioButton { font-size: 10pt; font-weight: 700; color: #111827; }"),
        &typeFrame);
    const ui::EntryTypeRadios type =
        ui::add_entry_type_radios(typeFrame, types, this, QStringLiteral("sales_item_wise_radio"),
                                  QStringLiteral("sales_without_item_radio"));
    sales_entry_mode_group = type.group;
    sales_item_wise_radio = type.item_wise;
    sales_without_item_radio = type.without_item;
    // Each switch toggles both radios, so update_sales_entry_mode runs twice. It reads the radios'
    // current state, so both runs end in the same result.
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

    ledger_combo = ui::make_search_combo(box, QStringLiteral("ledger_combo"),
                                         QStringLiteral("Sales / income ledger"), fieldStyle);
    // Unlike the customer combo's unscaled minimum, this width is scaled when it is set.
    ledger_combo->setMinimumWidth(ui::scaled(360));
    row->addWidget(ledger_combo, 1);

    ledger_amount = new QLineEdit(box);
    ledger_amount->setObjectName(QStringLiteral("ledger_amount"));
    ledger_amount->setPlaceholderText(QStringLiteral("Amount"));
    ledger_amount->setMinimumWidth(ui::scaled(90));
    ledger_amount->setMaximumWidth(ui::scaled(180));
    ui::custom_setStyleSheet(ledger_amount, fieldStyle);
    row->addWidget(ledger_amount);

    // The GST rate combo for a ledger line; empty_ledger_row puts it back to "0%".
    ledger_gst = ui::make_gst_rate_combo(box, QStringLiteral("ledger_gst"), fieldStyle);
    row->addWidget(ledger_gst);

    add_ledger_btn = ui::make_add_ledger_button(box, QStringLiteral("add_ledger_btn"));
    // The button and Enter on the GST combo (see setup_navigation) both go through
    // add_sale_ledger_entry.
    connect(add_ledger_btn, &QPushButton::clicked, this, [this] { add_sale_ledger_entry(); });
    row->addWidget(add_ledger_btn);
    v->addLayout(row);

    // The ledger caption follows the typed text in the same way as the customer caption.
    connect(ledger_combo, &QComboBox::editTextChanged, this,
            [this](const QString& text) { update_ledger_caption(text); });
    return box;
}

QWidget* SalesVoucherWidget::build_totals_row() {
    ui::TotalsStripShape shape;
    // Zero figures are shown until the first recalculation replaces them.
    shape.taxable_text = QStringLiteral("Taxable: ₹0.00");
    shape.gst_text = QStringLiteral("GST: ₹0.00");
    shape.net_text = QStringLiteral("Net Total: ₹0.00");
    shape.taxable_name = QStringLiteral("taxable_label");
    shape.gst_name = QStringLiteral("gst_total_label");
    shape.round_off_name = QStringLiteral("round_off_label");
    shape.checkbox_name = QStringLiteral("round_off_checkbox");
    shape.net_name = QStringLiteral("net_total_label");
    shape.small_sheet = QStringLiteral("QLabel { font-size: 10pt; color: #64748b; }");
    shape.checkbox_sheet = QStringLiteral("QCheckBox { font-size: 10pt; color: #334155; }");
    shape.net_sheet =
        QStringLiteral("QLabel { font-size: 13.5pt; font-weight: bold; color: #16a34a; }");
    const ui::TotalsStrip strip = ui::build_totals_strip(this, shape);
    taxable_label = strip.taxable;
    gst_total_label = strip.gst;
    round_off_label = strip.round_off;
    round_off_checkbox = strip.round_off_checkbox;
    net_total_label = strip.net;
    // Toggling round-off redraws the table, so the totals are worked out again with or without the
    // rounding.
    connect(round_off_checkbox, &QCheckBox::toggled, this, [this](bool) { update_table(); });
    return strip.row;
}

QWidget* SalesVoucherWidget::build_narration_and_buttons() {
    ui::NarrationRowShape shape;
    shape.narration_name = QStringLiteral("sales_narration");
    shape.caption_sheet =
        QStringLiteral("QLabel { font-size: 10pt; font-weight: bold; color: #334155; }");
    shape.field_sheet = get_field_style();
    shape.save_text = QStringLiteral("SAVE (Shift+S)");
    // The doubled ampersand makes the button show a literal "&", since a single one would mark a
    // mnemonic.
    shape.save_print_text = QStringLiteral("SAVE && PRINT (Ctrl+P)");
    shape.save_name = QStringLiteral("save_btn");
    shape.save_print_name = QStringLiteral("save_print_btn");
    const ui::NarrationRow row = ui::build_narration_and_buttons(this, shape);
    sales_narration = row.narration;
    save_btn = row.save;
    save_print_btn = row.save_print;
    // The plain save passes false, so no PDF is written; Save & Print passes true.
    connect(save_btn, &QPushButton::clicked, this, [this] { save_sales(false); });
    connect(save_print_btn, &QPushButton::clicked, this, [this] { save_sales(true); });
    return row.box;
}

// ---------------------------------------------------------------------------------------------
// Keys

void SalesVoucherWidget::setup_navigation() {
    // This is the page's field order for keyboard movement. The grid and the add-ledger button are
    // not in it, so they are reached through their own handlers and not by stepping through this
    // list.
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
    // The navigation is handed a save that neither prints nor asks for confirmation:
    // save_sales(false, false).
    ui::register_voucher_navigation(dashboard, this, sales_page_widgets, sales_narration,
                                    [this] { save_sales(false, false); });

    // A guarded pointer lets these stored lambdas return an empty target, and not touch freed
    // memory, once the page is gone.
    QPointer<SalesVoucherWidget> self(this);
    // After a customer is chosen, focus goes to where entry starts in the current mode: the ledger
    // combo or the grid's item combo.
    ui::bind_combo_auto_advance(customer_combo, {}, [self]() -> ui::EntryTarget {
        if (!self) return {};
        return self->_sales_entry_start_widget();
    });
    ui::bind_combo_auto_advance(ledger_combo, {}, [self]() -> ui::EntryTarget {
        if (!self) return {};
        // Picking End of List in the ledger combo ends ledger entry and jumps straight to the
        // narration.
        if (_is_end_of_list_combo(self->ledger_combo)) return self->sales_narration.data();
        ui::FieldOrder order;
        for (QWidget* w : self->sales_page_widgets) order << w;
        // Otherwise the target is the next usable field after the ledger combo in the page order,
        // with ledger_amount first in line.
        return ui::next_usable_field(order, order.indexOf(self->ledger_combo.data()));
    });
    // Enter on the GST rate adds the ledger line, as on the purchase page, and goes on to the
    // narration; a refused line keeps the focus in the ledger row.
    ui::bind_combo_auto_advance(ledger_gst, ui::EntryTarget([self] {
                                    if (!self || !self->add_sale_ledger_entry()) return;
                                    ui::focus_widget_for_entry(self->sales_narration.data());
                                }));
}

QWidget* SalesVoucherWidget::_sales_entry_start_widget() const {
    // In item-wise mode this returns the grid's entry-row combo, which is null if the grid has not
    // yet built it.
    if (sales_without_item_radio && sales_without_item_radio->isChecked()) return ledger_combo;
    return sale_inline_item_combo.data();
}

bool SalesVoucherWidget::pageShown() const { return isVisible(); }

void SalesVoucherWidget::deferred(std::function<void()> fn, int ms) {
    // update_sales_entry_mode uses this to move focus after the toggle that triggered it has been
    // handled, not in the middle of it.
    zubo::Timing::instance().singleShot(ms, this, std::move(fn));
}

bool SalesVoucherWidget::_combo_has_focus(QComboBox* combo) { return ui::combo_has_focus(combo); }

// ---------------------------------------------------------------------------------------------
// Pick lists

void SalesVoucherWidget::refresh_dropdowns() {
    // One pass sorts the books' ledgers: Sundry Debtors ledgers become customers, and any of the
    // five income groups go to the ledger list. Null entries are skipped.
    std::vector<zubo::LedgerPtr> customers;
    std::vector<zubo::LedgerPtr> salesSide;
    for (const zubo::LedgerPtr& ledger : dashboard->books().ledgers) {
        if (!ledger) continue;
        const QString group = zubo::textOf(ledger->group);
        if (group == QLatin1String("Sundry Debtors")) customers.push_back(ledger);
        if (kSalesSideGroups.contains(group)) salesSide.push_back(ledger);
    }

    QStringList signature;
    // The section markers keep the three lists apart. A record moving from one list to another
    // changes the signature even when the flat sequence of keys would read the same.
    signature << QStringLiteral("#customers");
    for (const auto& l : customers) signature << signatureKeyOf(*l);
    signature << QStringLiteral("#ledgers");
    for (const auto& l : salesSide) signature << signatureKeyOf(*l);
    signature << QStringLiteral("#items");
    for (const auto& item : dashboard->books().inventory_items)
        if (item) signature << signatureKeyOf(*item);
    std::vector<zubo::ComboEntry> customerEntries;
    customerEntries.reserve(customers.size());
    for (const auto& l : customers) {
        // A customer row reads "name (Bal: balance)"; its data is the ledger pointer itself.
        customerEntries.emplace_back(zubo::textOf(l->name) + QStringLiteral(" (Bal: ") +
                                         zubo::format_ledger_balance(l) + QLatin1Char(')'),
                                     QVariant::fromValue(l));
    }
    std::vector<zubo::ComboEntry> ledgerEntries;
    ledgerEntries.reserve(salesSide.size());
    for (const auto& l : salesSide) {
        // A ledger row also names its group, for example "Sales (Sales Accounts) (Bal: …)".
        ledgerEntries.emplace_back(zubo::textOf(l->name) + QStringLiteral(" (") +
                                       zubo::textOf(l->group) + QStringLiteral(") (Bal: ") +
                                       zubo::format_ledger_balance(l) + QLatin1Char(')'),
                                   QVariant::fromValue(l));
    }
    // With the same records after a reload, a drop-down whose labels are the same too keeps its
    // rows, which then hand out the books' new records; one whose labels moved (a balance or a
    // stock figure changed with the save) is refilled.
    const bool sameRecords = _dropdown_signature && *_dropdown_signature == signature;
    // Rebinding is tried only when the record set is unchanged. Signals are blocked so the caption
    // and width handlers do not fire mid-rebind. A false result means the labels moved and the
    // combo must be refilled.
    const auto kept = [sameRecords](QComboBox* combo,
                                    const std::vector<zubo::ComboEntry>& entries) {
        if (!sameRecords || !combo) return false;
        const QSignalBlocker block(combo);
        return ui::rebind_combo_entries(combo, entries);
    };

    // The shown choices are captured before any refill, because a refill replaces the rows they
    // point at.
    const ui::ShownChoice customerShown = ui::remember_shown_choice(customer_combo);
    const QString ledgerText = ledger_combo ? ledger_combo->currentText() : QString();
    const QString itemText =
        sale_inline_item_combo ? sale_inline_item_combo->currentText() : QString();

    if (customer_combo && !kept(customer_combo, customerEntries)) {
        {
            const QSignalBlocker block(customer_combo);
            ui::refill_combo_entries(customer_combo, customerEntries);
            if (customerShown.text.isEmpty()) {
                // Nobody is billed who was not chosen: an empty field stays empty.
                customer_combo->setCurrentIndex(-1);
                customer_combo->clearEditText();
            } else {
                // The customer's new entry carries the balance the save left.
                ui::restore_shown_choice(customer_combo, customerShown);
            }
            // The combo kit is attached again after every refill.
            reattachKit(customer_combo);
        }
        // This runs after the blocker's scope ends. The width is resynced once the new rows are in
        // place, since the blocked signals did not do it.
        _sync_customer_combo_presentation();
    }

    if (ledger_combo && !kept(ledger_combo, ledgerEntries)) {
        const QSignalBlocker block(ledger_combo);
        ui::refill_combo_entries(ledger_combo, ledgerEntries);
        // Three cases: an empty ledger field stays empty, text that names a ledger selects that
        // ledger's new row, and unmatched typed text is kept as typed.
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
    // The GST combo is not refilled, but its drop-down key support is checked on every refresh.
    ui::ensure_tally_dropdown_support(ledger_gst.data());

    // The item entries include End of List, matching what the refill below passes with true.
    if (sale_inline_item_combo &&
        !kept(sale_inline_item_combo, ui::inventory_combo_entries(dashboard->books(), true)))
        _refresh_inventory_combo_items(sale_inline_item_combo, itemText, true);
    // The signature is stored only after the refills, so the next call compares against what the
    // combos now hold.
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
    // The purchase price becomes the proposed sale rate. Numeric text is reformatted by
    // zubo::fixed, text that does not parse is returned trimmed as it stands, and an empty price
    // gives an empty result.
    const QString text = zubo::textOf(item->purchase_price).trimmed();
    double value = 0.0;
    if (!text.isEmpty() && zubo::parseNumber(text, &value)) return zubo::fixed(value);
    return text;
}

void SalesVoucherWidget::_fill_sale_rate_from_combo(QComboBox* combo, QLineEdit* rate_editor) {
    if (!combo || !rate_editor) return;
    // The combo's item data is tried first. Text typed without picking a row falls back to a
    // lookup by name.
    zubo::InventoryItemPtr item = itemOf(combo->currentData());
    if (!item) item = _find_inventory_item_by_name(combo->currentText());
    const QString price = _purchase_price_text_for_sale_item(item);
    // With no price, the rate editor keeps whatever it held.
    if (price.isEmpty()) return;
    rate_editor->setText(price);
    // The new rate is selected so that typing replaces it outright.
    rate_editor->selectAll();
}

// ---------------------------------------------------------------------------------------------
// Captions and the customer's presentation

void SalesVoucherWidget::update_customer_caption(const QString& text) {
    if (!customer_label) return;
    // The caption is HTML: the label shows the balance in a coloured span. The balance text is
    // escaped so it cannot break that markup.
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
    // This is the same as the customer caption but in blue with round brackets. Unresolved text
    // restores the plain caption.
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
    // The width fits the combo's text, kept between 360 and 1000 before scaling.
    const int target =
        ui::combo_content_width(combo, ui::combo_width_text(combo, false), 360, 1000);
    combo->setMinimumWidth(ui::scaled(target));
    // The maximum allows 40 scaled pixels beyond the fitted width.
    combo->setMaximumWidth(ui::scaled(target + 40));
    if (combo->view()) combo->view()->setMinimumWidth(target);
    // Long party labels are shown from their first character, not scrolled to the end.
    ui::show_combo_text_from_start(combo);
}

// ---------------------------------------------------------------------------------------------
// Entry type, Alt+C and the reset

void SalesVoucherWidget::update_sales_entry_mode() {
    const bool withoutItem = sales_without_item_radio && sales_without_item_radio->isChecked();
    // The grid is enabled only in item-wise mode, and the ledger row only in without-item mode.
    for (QWidget* w : sales_item_entry_widgets)
        if (w) w->setEnabled(!withoutItem);
    for (QWidget* w : sales_ledger_entry_widgets)
        if (w) w->setEnabled(withoutItem);
    // Going back to item-wise mode empties the ledger row, so a half-typed ledger line does not
    // remain hidden behind disabled fields.
    if (!withoutItem) empty_ledger_row();
    // A hidden page only has its widgets enabled or disabled; focus is not moved.
    if (!pageShown()) return;
    QPointer<SalesVoucherWidget> self(this);
    // The deferred call rechecks the page pointer, because the page may be destroyed before the
    // timer fires.
    deferred([self, withoutItem] {
        if (!self) return;
        ui::focus_combo_for_search(withoutItem ? self->ledger_combo.data()
                                               : self->sale_inline_item_combo.data());
    });
}

void SalesVoucherWidget::empty_ledger_row() {
    // Both the selection and any typed text are cleared, so no ledger name is left in the field.
    if (ledger_combo) {
        ledger_combo->setCurrentIndex(-1);
        ledger_combo->clearEditText();
    }
    if (ledger_amount) ledger_amount->clear();
    // The GST rate returns to "0%".
    if (ledger_gst) ledger_gst->setCurrentText(QStringLiteral("0%"));
}

void SalesVoucherWidget::open_new_customer() {
    // With no hook wired, or a cancelled dialog, the name is empty and nothing changes.
    const QString name = quick_create.new_customer ? quick_create.new_customer() : QString();
    if (name.isEmpty()) return;
    // The pick lists are refilled first so the new ledger is among the rows. Setting the edit text
    // then fires editTextChanged, which updates the caption.
    refresh_dropdowns();
    if (customer_combo) customer_combo->setEditText(name);
}

void SalesVoucherWidget::_handle_alt_c_shortcut() {
    // The customer combo takes priority. After it come the ledger row and then the grid's item
    // combo. Alt+C anywhere else does nothing.
    if (_combo_has_focus(customer_combo)) {
        open_new_customer();
        return;
    }
    const bool withoutItem = sales_without_item_radio && sales_without_item_radio->isChecked();
    QWidget* focus = QApplication::focusWidget();
    // The ledger combo always counts as the ledger row. The amount, GST and add button count only
    // in without-item mode.
    const bool onLedgerRow = _combo_has_focus(ledger_combo) ||
                             (withoutItem && focus &&
                              (focus == ledger_amount.data() || _combo_has_focus(ledger_gst) ||
                               focus == add_ledger_btn.data()));
    if (onLedgerRow) {
        const QString name =
            quick_create.new_sales_ledger ? quick_create.new_sales_ledger() : QString();
        if (name.isEmpty()) return;
        refresh_dropdowns();
        // The new ledger is looked up by the name the dialog returned and selected in the refilled
        // combo.
        _select_ledger_in_combo(ledger_combo, dashboard->books().find_ledger_by_name(name));
        if (ledger_combo) ledger_combo->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (_combo_has_focus(sale_inline_item_combo)) {
        const QString name =
            quick_create.new_stock_item ? quick_create.new_stock_item() : QString();
        if (name.isEmpty()) return;
        refresh_dropdowns();
        // The item combo is refilled with no current text before the new item is selected in it.
        _refresh_inventory_combo_items(sale_inline_item_combo, QString(), true);
        _select_inventory_item_in_combo(sale_inline_item_combo, _find_inventory_item_by_name(name));
        if (sale_inline_item_combo) sale_inline_item_combo->setFocus(Qt::OtherFocusReason);
    }
}

void SalesVoucherWidget::clear_sales_form() {
    // The reopened number goes first, so a save after the reset is treated as a new invoice.
    reopened_no_.clear();
    sales_items.clear();
    // The lines are emptied and the table redrawn before the pick lists are refilled.
    update_table();
    refresh_dropdowns();
    // If Auto was off, this toggles it on and runs update_invoice_mode(true). The number is set
    // explicitly at the end either way.
    if (invoice_auto_checkbox) invoice_auto_checkbox->setChecked(true);
    if (sales_date) sales_date->setDate(QDate::currentDate());
    if (customer_combo) {
        customer_combo->setCurrentIndex(-1);
        customer_combo->clearEditText();
    }
    empty_ledger_row();
    if (sales_narration) sales_narration->clear();
    // Payment mode returns to credit on each reset.
    if (radio_credit) radio_credit->setChecked(true);
    // The number is generated last, after Auto is back on and every other field is cleared.
    if (invoice_no) invoice_no->setText(generate_invoice_no());
}

}  // namespace sales
