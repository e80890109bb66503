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
#include "ui/voucher_page_frame.h"
#include "ui/work_area.h"

namespace purchases {

namespace {

// Only ledgers whose group text equals one of these names exactly are offered in the Without Item
// ledger drop-down.
const QStringList kLedgerLineGroups = {
    QStringLiteral("Fixed Assets"),          QStringLiteral("Stock-in-Hand"),
    QStringLiteral("Direct Expenses"),       QStringLiteral("Service Accounts"),
    QStringLiteral("Indirect Expenses"),     QStringLiteral("Purchase Accounts"),
    QStringLiteral("Miscellaneous Expenses")};
// Each drop-down has its own key for _set_combo_items_if_changed, so each list is compared only
// against its own last contents.
const QString kSupplierCacheKey = QStringLiteral("purchase_supplier_combo");
const QString kLedgerCacheKey = QStringLiteral("purchase_ledger_combo");
const QString kItemCacheKey = QStringLiteral("purchase_inline_item_combo");

// Both steps are needed on an editable combo. setCurrentIndex(-1) drops the selection, and
// clearEditText removes text typed without a selection.
void emptyCombo(QComboBox* combo) {
    if (!combo) return;
    combo->setCurrentIndex(-1);
    combo->clearEditText();
}

// The ledgers of "Sundry Creditors" and "Sundry Debtors" in list order: the suppliers.
std::vector<zubo::LedgerPtr> purchaseSupplierOptions(const zubo::Books& books) {
    // Ledgers are kept in the books' order. Null ledgers are skipped, and a group must match one
    // of the two names exactly.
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
    // The serial prompt opens over the work area's widget, with the item, quantity, title and
    // allowed text passed through unchanged.
    serial_prompt = [this](const QString& item, double qty, const QString& title,
                           const QString& allowed) {
        return ui::prompt_serial_numbers(dashboard->widget(), dashboard->books(), item, qty, title,
                                         allowed);
    };

    // Parts are added top to bottom. The items table gets stretch 1, so it takes any spare height.
    QVBoxLayout* inner = ui::build_voucher_page_frame(
        this, dashboard, QStringLiteral("Purchase Voucher"),
        QStringLiteral(
            "Create purchase bills, select supplier, payment mode, and track item totals"),
        QStringLiteral("purchaseCard"));
    inner->addWidget(build_header_row());
    inner->addWidget(build_mode_frames());
    auto* heading = new QLabel(QStringLiteral("Purchased Items"), inner->parentWidget());
    ui::custom_setStyleSheet(
        heading, QStringLiteral("QLabel { font-size: 11pt; font-weight: 800; color: #0f172a; }"));
    inner->addWidget(heading);
    inner->addWidget(build_ledger_row());
    inner->addWidget(build_items_table(), 1);
    inner->addWidget(build_totals_row());
    inner->addWidget(build_narration_and_buttons());

    // Navigation is set up only after every build_ call, because it lists the widgets those calls
    // create.
    setup_navigation();
    // The lists are filled when the page is shown, not at construction. The suppliers and ledgers
    // come first, then the line grid with its entry row. The entry mode is applied last, because
    // it enables the right parts and focuses the first entry field.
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
    const QString fieldStyle = ui::compact_voucher_field_style();

    QVBoxLayout* dateColumn = ui::caption_column(QStringLiteral("Purchase Date"), row);
    // 150 pixels, allowed to 180 so the whole date shows inside the field's padding and button.
    purchase_date =
        ui::make_voucher_date_field(row, QStringLiteral("purchase_date"), fieldStyle, 180);
    dateColumn->addWidget(purchase_date);
    h->addLayout(dateColumn);

    QVBoxLayout* numberColumn = ui::caption_column(QStringLiteral("Bill / Invoice No"), row);
    purchase_invoice_number = new QLineEdit(row);
    purchase_invoice_number->setObjectName(QStringLiteral("purchase_invoice_number"));
    purchase_invoice_number->setPlaceholderText(QStringLiteral("Invoice No"));
    ui::setFixedWidth(purchase_invoice_number, 180);
    ui::custom_setStyleSheet(purchase_invoice_number, fieldStyle);
    numberColumn->addWidget(purchase_invoice_number);
    h->addLayout(numberColumn);

    QVBoxLayout* supplierColumn =
        ui::caption_column(QStringLiteral("Select Supplier (Sundry Creditors)"), row);
    purchase_supplier_combo =
        ui::make_search_combo(row, QStringLiteral("purchase_supplier_combo"),
                              QStringLiteral("Search supplier ledger"), fieldStyle);
    // The supplier drop-down starts at 360 wide. _sync_supplier_combo_presentation later widens it
    // to fit its contents, up to 1000.
    ui::configure_party_combo(purchase_supplier_combo, 360);
    supplierColumn->addWidget(purchase_supplier_combo);
    h->addLayout(supplierColumn, 1);
    h->addStretch(0);

    // Both signals are used. currentIndexChanged also fires for changes made in code, and
    // activated also fires when the operator picks the entry already current.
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

    QFrame* modeFrame = nullptr;
    QHBoxLayout* modes =
        ui::add_option_frame(v, QStringLiteral("Payment Mode"), QStringLiteral("purchaseModeFrame"),
                             QStringLiteral("QFrame#purchaseModeFrame { background: #fef3c7; "
                                            "border-radius: 14px; padding: 8px; }"
                                            "QRadioButton { font-size: 10pt; }"),
                             &modeFrame);
    // The radio names are passed in credit, cash, bank order. The returned group and buttons are
    // kept as members, so the save and the reset can read and set the mode.
    const ui::PaymentModeRadios mode = ui::add_payment_mode_radios(
        modeFrame, modes, this,
        {QStringLiteral("purchase_credit_radio"), QStringLiteral("purchase_cash_radio"),
         QStringLiteral("purchase_bank_radio")});
    purchase_mode_group = mode.group;
    purchase_credit_radio = mode.credit;
    purchase_cash_radio = mode.cash;
    purchase_bank_radio = mode.bank;

    QFrame* typeFrame = nullptr;
    QHBoxLayout* types = ui::add_option_frame(
        v, QStringLiteral("Entry Type"), QStringLiteral("purchaseEntryTypeFrame"),
        QStringLiteral("QFrame#purchaseEntryTypeFrame { background: #eef6ff; "
                       "border-radius: 14px; padding: 8px; }"
                       "QRadioButton { font-size: 10pt; font-weight: 700; }"),
        &typeFrame);
    const ui::EntryTypeRadios type = ui::add_entry_type_radios(
        typeFrame, types, this, QStringLiteral("purchase_item_wise_radio"),
        QStringLiteral("purchase_without_item_radio"));
    purchase_entry_mode_group = type.group;
    purchase_item_wise_radio = type.item_wise;
    purchase_without_item_radio = type.without_item;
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
    v->addWidget(new QLabel(QStringLiteral("Without Item / Ledger Entry"), box));
    auto* row = new QHBoxLayout;
    row->setSpacing(ui::scaled(8));
    const QString fieldStyle = ui::compact_voucher_field_style();

    purchase_ledger_combo = ui::make_search_combo(
        box, QStringLiteral("purchase_ledger_combo"),
        QStringLiteral("Purchase / Expense / Fixed Asset ledger"), fieldStyle);
    // The minimum width of 560 pixels is scaled for the display.
    purchase_ledger_combo->setMinimumWidth(ui::scaled(560));
    // Enter on the empty field ends the ledger lines (to the narration).
    purchase_ledger_combo->setProperty(ui::kEnterOnEmptyKeepsEmpty, true);
    row->addWidget(purchase_ledger_combo, 1);

    purchase_ledger_amount = new QLineEdit(box);
    purchase_ledger_amount->setObjectName(QStringLiteral("purchase_ledger_amount"));
    purchase_ledger_amount->setPlaceholderText(QStringLiteral("Amount"));
    ui::setFixedWidth(purchase_ledger_amount, 130);
    ui::custom_setStyleSheet(purchase_ledger_amount, fieldStyle);
    row->addWidget(purchase_ledger_amount);

    // empty_ledger_row resets this rate to "0%" whenever the ledger row is emptied.
    purchase_ledger_gst =
        ui::make_gst_rate_combo(box, QStringLiteral("purchase_ledger_gst"), fieldStyle);
    row->addWidget(purchase_ledger_gst);

    add_purchase_ledger_button =
        ui::make_add_ledger_button(box, QStringLiteral("add_purchase_ledger_button"));
    connect(add_purchase_ledger_button, &QPushButton::clicked, this,
            [this] { add_purchase_ledger_entry(); });
    row->addWidget(add_purchase_ledger_button);
    row->addStretch(0);
    v->addLayout(row);
    return box;
}

QWidget* PurchaseVoucherWidget::build_totals_row() {
    ui::TotalsStripShape shape;
    shape.taxable_text = QStringLiteral("Taxable Amount: ₹0.00");
    shape.gst_text = QStringLiteral("GST Amount: ₹0.00");
    shape.net_text = QStringLiteral("Net Total: ₹0.00");
    shape.taxable_name = QStringLiteral("purchase_taxable_label");
    shape.gst_name = QStringLiteral("purchase_gst_label");
    shape.round_off_name = QStringLiteral("purchase_round_off_label");
    shape.checkbox_name = QStringLiteral("purchase_round_off_checkbox");
    shape.net_name = QStringLiteral("purchase_net_label");
    shape.small_sheet = QStringLiteral("QLabel { font-size: 10pt; color: #64748b; }");
    shape.net_sheet =
        QStringLiteral("QLabel { font-size: 10.5pt; font-weight: bold; color: #dc2626; }");
    // Toggling round-off only recomputes the totals. The lines do not change, so no redraw is
    // needed.
    const ui::TotalsStrip strip = ui::build_totals_strip(this, shape);
    purchase_taxable_label = strip.taxable;
    purchase_gst_label = strip.gst;
    purchase_round_off_label = strip.round_off;
    purchase_round_off_checkbox = strip.round_off_checkbox;
    purchase_net_label = strip.net;
    connect(purchase_round_off_checkbox, &QCheckBox::toggled, this,
            [this](bool) { update_purchase_totals(); });
    return strip.row;
}

QWidget* PurchaseVoucherWidget::build_narration_and_buttons() {
    ui::NarrationRowShape shape;
    shape.narration_name = QStringLiteral("purchase_narration");
    shape.field_sheet = ui::compact_voucher_field_style();
    shape.save_text = QStringLiteral("SAVE (Shift+S)");
    shape.save_print_text = QStringLiteral("SAVE && PRINT (Ctrl+P)");
    shape.save_name = QStringLiteral("save_purchase_button");
    shape.save_print_name = QStringLiteral("save_print_purchase_button");
    const ui::NarrationRow row = ui::build_narration_and_buttons(this, shape);
    purchase_narration = row.narration;
    save_purchase_button = row.save;
    save_print_purchase_button = row.save_print;
    // The argument selects printing: false saves only, true saves and prints.
    connect(save_purchase_button, &QPushButton::clicked, this, [this] { save_purchase(false); });
    connect(save_print_purchase_button, &QPushButton::clicked, this,
            [this] { save_purchase(true); });
    return row.box;
}

// ---------------------------------------------------------------------------------------------
// Keys

void PurchaseVoucherWidget::setup_navigation() {
    // This list is the page's keyboard order, and _focus_field_after walks it. The grid's editors
    // are not in it; they chain among themselves and into the narration.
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
    // The shared voucher navigation gets the field order, the narration field and a save callback
    // with both arguments false.
    ui::register_voucher_navigation(dashboard, this, purchase_page_widgets, purchase_narration,
                                    [this] { save_purchase(false, false); });

    QPointer<PurchaseVoucherWidget> self(this);
    // The ledger field goes on to the amount, or to the narration on "End of List".
    auto order = std::make_shared<ui::FieldOrder>();
    for (QWidget* w : purchase_page_widgets)
        if (w) *order << w;
    // After a ledger choice, End of List moves to the narration. Otherwise entry moves to the next
    // usable field after the ledger combo, normally the amount.
    ui::bind_combo_auto_advance(purchase_ledger_combo, {}, [self, order]() -> ui::EntryTarget {
        if (!self) return {};
        if (ui::_is_end_of_list_combo(self->purchase_ledger_combo))
            return self->purchase_narration.data();
        return ui::next_usable_field(*order, order->indexOf(self->purchase_ledger_combo.data()));
    });
    // After a supplier choice, entry continues in the grid's entry row or, in Without Item mode,
    // in the ledger drop-down.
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
    // A field not in the list moves nothing. Hidden or disabled fields are skipped. If none
    // follows, focus stays where it is.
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
    // In item-wise mode this returns the entry row's combo, which may be null while no entry row
    // exists.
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
    // The call runs after ms milliseconds through zubo::Timing, with this page given as its
    // context object.
    zubo::Timing::instance().singleShot(ms, this, std::move(fn));
}

// ---------------------------------------------------------------------------------------------
// Pick lists

std::vector<zubo::LedgerPtr> PurchaseVoucherWidget::get_purchase_ledger_entry_options() const {
    // Only ledgers whose group matches kLedgerLineGroups are offered, in the books' order, with
    // null ledgers skipped.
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
        // Each entry reads "Name (Group) (Bal: balance)" and carries the ledger itself as data.
        entries.emplace_back(zubo::textOf(l->name) + QStringLiteral(" (") + zubo::textOf(l->group) +
                                 QStringLiteral(") (Bal: ") + zubo::format_ledger_balance(l) +
                                 QLatin1Char(')'),
                             QVariant::fromValue(l));
    }
    // The emptiness is read before the list is replaced, because a combo refilled in Qt can select
    // its first entry.
    const bool wasEmpty = combo->currentText().isEmpty();
    // An unchanged list returns here and leaves the field and its width as they were.
    if (!dashboard->_set_combo_items_if_changed(combo, entries, kSupplierCacheKey)) return;
    // Nobody is credited who was not chosen: an empty field stays empty.
    if (wasEmpty) {
        // Signals are blocked so that emptying does not fire currentIndexChanged. The presentation
        // sync then runs once, explicitly, below.
        const QSignalBlocker block(combo);
        emptyCombo(combo);
    }
    _sync_supplier_combo_presentation();
}

void PurchaseVoucherWidget::refresh_purchase_ledger_entries() {
    QComboBox* combo = purchase_ledger_combo;
    if (!combo) return;
    std::vector<zubo::ComboEntry> entries;
    // Each entry reads "Name (Group)" and carries the ledger as data. add_purchase_ledger_entry
    // uses that data only while the shown text still matches it.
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
    // The GST rate combo gets its tally drop-down support again whenever the ledger list changes.
    ui::ensure_tally_dropdown_support(purchase_ledger_gst.data());
}

void PurchaseVoucherWidget::refresh_purchase_items() {
    QComboBox* combo = purchase_inline_item_combo;
    if (!combo) return;
    std::vector<zubo::ComboEntry> entries;
    // End of List is the first entry. The entry row's Enter and auto-advance treat it as "no more
    // lines".
    entries.emplace_back(ui::kEndOfListText, ui::end_of_list_entry_data());
    for (const zubo::InventoryItemPtr& item : dashboard->books().inventory_items) {
        // Items with empty names are skipped. Each entry uses the books' display label and carries
        // the item as data.
        if (!item || zubo::textOf(item->name).isEmpty()) continue;
        entries.emplace_back(dashboard->books().inventory_item_display_label(item),
                             QVariant::fromValue(item));
    }
    // The result is not checked. The current choice is kept as the list replacement leaves it,
    // unlike the supplier and ledger lists.
    dashboard->_set_combo_items_if_changed(combo, entries, kItemCacheKey);
}

void PurchaseVoucherWidget::_sync_supplier_combo_presentation() {
    // The width is fitted to the contents between 360 and 1000. The text is then shown from its
    // start, so a long label shows the supplier's name rather than its tail.
    ui::_update_combo_width_to_contents(purchase_supplier_combo, 360, 1000);
    ui::show_combo_text_from_start(purchase_supplier_combo);
}

// ---------------------------------------------------------------------------------------------
// Entry modes, Alt+C and the reset

void PurchaseVoucherWidget::update_purchase_entry_mode() { apply_entry_mode(true); }

// The grid is enabled only in item-wise mode, and the ledger row only in Without Item mode.
// Leaving Without Item also empties the ledger row, so a half-typed ledger line does not stay
// behind.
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
    // The redraw drops the entry row in Without Item mode and builds it back in item-wise mode.
    refresh_purchase_items_list();
    // Focus moves only when asked and only on the shown page. The deferred call checks again,
    // because the page can be switched away before it runs.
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
    // "0%" is the rate restored whenever the ledger row is emptied.
    if (purchase_ledger_gst) purchase_ledger_gst->setCurrentText(QStringLiteral("0%"));
}

void PurchaseVoucherWidget::_handle_alt_c_shortcut() {
    // Alt+C creates whatever the focused drop-down lists: a stock item in the entry row, a ledger
    // on the ledger row, or a supplier. Each quick_create callback may be unset, and an empty name
    // means nothing was made.
    if (ui::combo_has_focus(purchase_inline_item_combo)) {
        const QString name =
            quick_create.new_stock_item ? quick_create.new_stock_item() : QString();
        if (name.isEmpty()) return;
        // The list is refreshed first so the new item is in it, then selected by the item found
        // under the returned name.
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
    // The ledger drop-down counts in either mode. The amount, rate and button count only in
    // Without Item mode, the only mode in which they are enabled.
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
        // The supplier is put in as edit text under the returned name, not selected by data.
        if (purchase_supplier_combo) purchase_supplier_combo->setEditText(name);
    }
}

void PurchaseVoucherWidget::clear_purchase_form(bool refill_lists) {
    // Reopening data goes first, so the cleared form counts as a new bill.
    reopened_no_.clear();
    purchase_items.clear();
    // The lines are redrawn empty before the lists are refilled. apply_entry_mode below redraws
    // once more after the mode radios are set.
    refresh_purchase_items_list();
    if (refill_lists) {
        refresh_purchase_suppliers();
        refresh_purchase_ledger_entries();
        refresh_purchase_items();
    }
    if (purchase_invoice_number) purchase_invoice_number->clear();
    if (purchase_date) purchase_date->setDate(QDate::currentDate());
    emptyCombo(purchase_supplier_combo);
    _sync_supplier_combo_presentation();
    empty_ledger_row();
    if (purchase_narration) purchase_narration->clear();
    if (purchase_credit_radio) purchase_credit_radio->setChecked(true);
    // The reset moves no focus: the page may be on its way out.
    if (purchase_item_wise_radio) {
        // Both radios are blocked, so neither toggled signal starts update_purchase_entry_mode and
        // its focus move. The mode is applied once, without focus, by the next line.
        const QSignalBlocker block(purchase_item_wise_radio);
        const QSignalBlocker blockOther(purchase_without_item_radio);
        purchase_item_wise_radio->setChecked(true);
    }
    apply_entry_mode(false);
}

}  // namespace purchases
