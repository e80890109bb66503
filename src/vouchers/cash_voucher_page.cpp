/*
 * The receipt and payment voucher page: one widget class serves both kinds, and a traits table
 * chosen by the kind supplies its object names, texts and colours. The constructor stacks the
 * header, flow strip, form, buttons and voucher list in a card. It fills the ledger drop-downs
 * through ui::fill_when_shown and registers an Enter order that ends on the narration with the
 * accept dialog. save() reads the form into a draft and hands it to save_cash_voucher_entry, with
 * a refresh callback guarded by WorkAreaRef and a print callback guarded by a QPointer to the
 * page. Stored vouchers come back through the list's double click, print_existing_by_no and
 * load_for_edit, all of which look records up in the books' receipts or payments.
 */
#include "vouchers/cash_voucher_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/errors.h"
#include "common/logging.h"
#include "common/numbers.h"
#include "ui/accept_dialog.h"
#include "ui/date_field.h"
#include "ui/line_grid.h"
#include "ui/page_helpers.h"
#include "ui/record_list_model.h"
#include "ui/scaling.h"
#include "ui/tally_dropdown.h"
#include "ui/work_area.h"
#include "vouchers/voucher_page_kit.h"
#include "vouchers/voucher_pdf.h"
#include "vouchers/voucher_saving.h"

namespace vouchers {

namespace {

// Used by the error boxes of print_existing and handle_alt_c.
const zubo::Logger kLog("vouchers.cash_voucher_page");

// A cell of the voucher list: the number, the party, the amount with two decimals, the cash or
// bank side and the shown date.
QString cashListCell(const QVariant& no, const QVariant& party, const QVariant& amt,
                     const QVariant& side, const QVariant& when, int column) {
    // Columns follow the model's headers: 0 number, 1 party, 2 amount, 3 cash or bank side, 4
    // date. A blank amount shows as zero instead of being passed to numberOf. A column past 4
    // gives empty text.
    switch (column) {
        case 0:
            return zubo::textOf(no);
        case 1:
            return zubo::textOf(party);
        case 2:
            return zubo::fixed(zubo::isBlank(amt) ? 0.0 : zubo::numberOf(amt));
        case 3:
            return zubo::textOf(side);
        case 4:
            return ui::format_display_date(when);
        default:
            return QString();
    }
}

// A stored amount with the fewest digits that read back and at least one after the point.
QString amountText(const QVariant& amount) {
    // If the stored value cannot be read as a number, the raw text is returned, so load_for_edit
    // still fills the amount field instead of failing.
    try {
        return zubo::withFraction(zubo::numberOf(amount));
    } catch (const std::exception&) {
        return zubo::textOf(amount);
    }
}

// What the two pages differ in besides the saver's own table.
struct PageTraits {
    // Both tables below fill these fields by position, so a new field must go in the same place in
    // kReceiptPage and kPaymentPage. The prefix joins other names through name(), e.g. "receipt"
    // and "amount" give "receipt_amount".
    const char* prefix;  // of the object names: "receipt" / "payment"
    const char* party_name;
    const char* side_name;
    const char* save_name;
    const char* save_print_name;
    const char* list_name;
    const char* title;
    const char* subtitle;
    const char* strip_background;
    const char* strip_heading;
    const char* strip_heading_colour;
    const char* strip_hint;
    const char* strip_hint_colour;
    const char* party_label;
    const char* side_label;
    const char* list_heading;
    const char* party_column;
    const char* side_column;
    const char* selected_background;
    const char* selected_text;
    // The CSS font-weight of the list's selected row, put into the sheet in build_list: 600 for
    // receipts, 700 for payments.
    int selected_weight;
};

// party_name and side_name are also the cache keys under which refresh_ledgers refills the two
// drop-downs, so each page keeps its own cache.
const PageTraits kReceiptPage{
    "receipt",
    "receipt_from_combo",
    "receipt_to_combo",
    "save_receipt_button",
    "save_print_receipt_button",
    "receipt_list",
    "Receipt Voucher",
    "Record incoming cash, bank, debtor, creditor, and income receipts",
    "#ecfdf5",
    "Receipt Flow",
    "#065f46",
    "Choose source ledger, enter amount, select destination, then save or print.",
    "#047857",
    "Received From",
    "Deposit To",
    "Recent Receipts",
    "Received From",
    "Deposit To",
    "#FACC15",
    "#0F172A",
    600};

const PageTraits kPaymentPage{
    "payment",
    "payment_pay_to_combo",
    "payment_payment_from_combo",
    "save_payment_button",
    "save_print_payment_button",
    "payment_list",
    "Payment Voucher",
    "Record payments to vendors, banks, creditors, and expenses",
    "#fef2f2",
    "Payment Flow",
    "#991b1b",
    "Choose payee ledger, enter amount, select payment source, then save or print.",
    "#b91c1c",
    "Pay To",
    "Payment From",
    "Recent Payments",
    "Pay To",
    "Payment From",
    "#fee2e2",
    "#7f1d1d",
    700};

// Any kind other than Receipt gets the payment traits.
const PageTraits& pageTraits(zubo::CashVoucherKind kind) {
    return kind == zubo::CashVoucherKind::Receipt ? kReceiptPage : kPaymentPage;
}

// Joins with an underscore: ("receipt", "page") gives "receipt_page".
QString name(const char* prefix, const char* suffix) {
    return QString::fromLatin1(prefix) + QLatin1Char('_') + QString::fromLatin1(suffix);
}

QLabel* captionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    ui::custom_setStyleSheet(
        label, QStringLiteral(
                   "QLabel { background: transparent; font-family: 'Segoe UI'; font-size: 9.5pt; "
                   "font-weight: 700; color: #374151; }"));
    return label;
}

// Editable with NoInsert: the operator types to search, and the typed text never becomes a new
// entry. The save reads currentText through draft().
QComboBox* ledgerCombo(const QString& objectName, const QString& prompt, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    ui::set_combo_search_prompt(combo, prompt);
    ui::custom_setStyleSheet(combo, field_sheet());
    ui::ensure_tally_dropdown_support(combo);
    return combo;
}

}  // namespace

// The PDF callback holds a reference to area and writes whichever of the receipt or payment the
// saved record carries, then opens the file. Errors from the write pass out to the caller;
// print_existing catches them.
CashVoucherPage* create_cash_voucher_page(ui::WorkArea& area, zubo::CashVoucherKind kind,
                                          QWidget* parent) {
    auto* page = new CashVoucherPage(area, kind, parent);
    // The printed voucher, opened as soon as it is written.
    page->generate_voucher_pdf = [&area](zubo::CashVoucherKind,
                                         const zubo::SavedCashVoucher& saved) {
        const QString path = saved.receipt ? zubo::write_voucher_pdf(area.books(), *saved.receipt)
                                           : zubo::write_voucher_pdf(area.books(), *saved.payment);
        ui::open_generated_file(path);
    };
    return page;
}

CashVoucherPage::CashVoucherPage(ui::WorkArea& area, zubo::CashVoucherKind kind, QWidget* parent)
    : QWidget(parent), area_(area), kind_(kind) {
    // All names, titles and colours below come from these traits, so one constructor serves both
    // kinds.
    const PageTraits& t = pageTraits(kind_);
    setObjectName(name(t.prefix, "page"));
    auto* layout = new QVBoxLayout(this);
    ui::setContentsMargins(layout, 24, 24, 24, 24);
    layout->setSpacing(ui::scaled(20));
    layout->addWidget(
        area_.create_section_title(QString::fromUtf8(t.title), QString::fromUtf8(t.subtitle)));

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("voucherCard"));
    ui::custom_setStyleSheet(
        card, QStringLiteral(
                  "QFrame#voucherCard { background: #ffffff; border: none; border-radius: 24px; }"
                  "QFrame#voucherCard QLabel { background: transparent; }"));
    auto* column = new QVBoxLayout(card);
    ui::setContentsMargins(column, 24, 24, 24, 24);
    column->setSpacing(ui::scaled(20));
    column->addWidget(build_header());
    column->addWidget(build_flow_strip());
    column->addWidget(build_form());
    column->addWidget(build_buttons());
    // The list takes stretch factor 1, so it gets the card's spare height and the rows above keep
    // their natural size.
    column->addWidget(build_list(), 1);
    layout->addWidget(card, 1);
    layout->addStretch(0);

    // The list is asked for now, but refresh_list itself waits until the list is shown.
    ui::fill_when_shown(this, [this] { refresh_ledgers(); });
    refresh_list();

    // Enter moves through the fields in this order. The Auto box comes first, and the order ends
    // on the two save buttons.
    page_widgets = {auto_voucher, voucher_no, date,        party_combo,      amount,
                    side_combo,   narration,  save_button, save_print_button};
    // Enter on the narration opens the accept dialog instead of moving on. The save then runs with
    // confirm false, so the dialog is not asked a second time. It returns true whether or not the
    // save went through.
    QHash<QWidget*, ui::EnterAction> special;
    // Enter on the narration asks first and saves without asking again (and without the PDF).
    special.insert(narration, [this] {
        ui::show_tally_accept_dialog(this, [this] {
            save(false, false);
            return true;
        });
    });
    // Must come after the build_* calls, which create every widget listed in page_widgets.
    area_._setup_enter_key_navigation_for_page(page_widgets, special);
}

QWidget* CashVoucherPage::build_header() {
    const PageTraits& t = pageTraits(kind_);
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    ui::setContentsMargins(line, 0, 0, 0, 0);
    line->setSpacing(ui::scaled(14));

    // Auto starts on, so the field opens locked on the proposed number. Only the receipt page
    // shows a placeholder.
    voucher_no = new QLineEdit(row);
    voucher_no->setObjectName(name(t.prefix, "voucher_no"));
    if (isReceipt()) voucher_no->setPlaceholderText(QStringLiteral("Voucher No"));
    voucher_no->setText(generate_voucher_no());
    voucher_no->setReadOnly(true);
    ui::custom_setStyleSheet(voucher_no, field_sheet());

    auto_voucher = new QCheckBox(QStringLiteral("Auto"), row);
    auto_voucher->setObjectName(name(t.prefix, "auto_voucher"));
    auto_voucher->setChecked(true);
    auto_voucher->setCursor(Qt::PointingHandCursor);
    ui::custom_setStyleSheet(
        auto_voucher,
        QStringLiteral("QCheckBox { font-size: 8.5pt; color: #374151; background: transparent; }"));
    // Connected after setChecked(true), so the initial tick does not run update_voucher_mode; the
    // number was already set above.
    connect(auto_voucher, &QCheckBox::toggled, this, [this](bool on) { update_voucher_mode(on); });

    // Opens on today; clear_form sets today again for each new voucher.
    date = new QDateEdit(QDate::currentDate(), row);
    date->setObjectName(name(t.prefix, "date"));
    date->setCalendarPopup(true);
    ui::configure_date_edit(date);
    ui::custom_setStyleSheet(date, field_sheet());

    line->addWidget(voucher_no, 1);
    line->addWidget(auto_voucher);
    line->addWidget(date, 1);
    return row;
}

QWidget* CashVoucherPage::build_flow_strip() {
    const PageTraits& t = pageTraits(kind_);
    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("flowStrip"));
    ui::custom_setStyleSheet(
        strip, QStringLiteral("QFrame#flowStrip { background: %1; border-radius: 18px; }")
                   .arg(QString::fromLatin1(t.strip_background)));
    auto* line = new QHBoxLayout(strip);
    ui::setContentsMargins(line, 18, 14, 18, 14);
    // The strip's background, heading and hint colours are the kind's: green for receipts, red for
    // payments.
    line->setSpacing(ui::scaled(18));
    auto* heading = new QLabel(QString::fromUtf8(t.strip_heading), strip);
    ui::custom_setStyleSheet(
        heading, QStringLiteral("QLabel { font-size: 10pt; font-weight: 700; color: %1; }")
                     .arg(QString::fromLatin1(t.strip_heading_colour)));
    auto* hint = new QLabel(QString::fromUtf8(t.strip_hint), strip);
    hint->setWordWrap(true);
    ui::custom_setStyleSheet(hint, QStringLiteral("QLabel { font-size: 9pt; color: %1; }")
                                       .arg(QString::fromLatin1(t.strip_hint_colour)));
    line->addWidget(heading);
    line->addWidget(hint, 1);
    return strip;
}

QWidget* CashVoucherPage::build_form() {
    const PageTraits& t = pageTraits(kind_);
    auto* form = new QWidget(this);
    auto* columns = new QHBoxLayout(form);
    ui::setContentsMargins(columns, 0, 0, 0, 0);
    columns->setSpacing(ui::scaled(18));

    auto* left = new QVBoxLayout;
    left->setSpacing(ui::scaled(14));
    const QString partyLabel = QString::fromLatin1(t.party_label);
    const QString sideLabel = QString::fromLatin1(t.side_label);
    party_combo = ledgerCombo(QString::fromLatin1(t.party_name),
                              QStringLiteral("Search ledger: ") + partyLabel, form);
    side_combo = ledgerCombo(QString::fromLatin1(t.side_name),
                             QStringLiteral("Search ledger: ") + sideLabel, form);
    left->addWidget(captionLabel(partyLabel, form));
    left->addWidget(party_combo);
    left->addWidget(captionLabel(sideLabel, form));
    left->addWidget(side_combo);

    auto* right = new QVBoxLayout;
    right->setSpacing(ui::scaled(14));
    amount = new QLineEdit(form);
    amount->setObjectName(name(t.prefix, "amount"));
    amount->setPlaceholderText(QStringLiteral("Amount (Rs)"));
    ui::custom_setStyleSheet(amount, field_sheet());
    narration = new QLineEdit(form);
    narration->setObjectName(name(t.prefix, "narration"));
    narration->setPlaceholderText(QStringLiteral("Narration (Particulars)"));
    ui::custom_setStyleSheet(narration, field_sheet());
    right->addWidget(captionLabel(QStringLiteral("Amount (Rs)"), form));
    right->addWidget(amount);
    right->addWidget(captionLabel(QStringLiteral("Narration"), form));
    right->addWidget(narration);

    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    return form;
}

QWidget* CashVoucherPage::build_buttons() {
    const PageTraits& t = pageTraits(kind_);
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    ui::setContentsMargins(line, 0, 0, 0, 0);
    line->setSpacing(ui::scaled(14));
    const auto makeButton = [row](const QString& text, const char* objectName,
                                  const QString& sheet) {
        // NoFocus keeps Tab and clicks from parking focus on the buttons; the shortcuts below and
        // the mouse press them.
        auto* button = new QPushButton(text, row);
        button->setObjectName(QString::fromLatin1(objectName));
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        ui::custom_setStyleSheet(button, sheet);
        return button;
    };
    // Shift+S and Ctrl+P are the page's keys; the captions mark no mnemonic, because Alt+S and
    // Alt+P are the sidebar's on every page.
    save_button = makeButton(
        QStringLiteral("SAVE (Shift+S)"), t.save_name,
        QStringLiteral(
            "QPushButton { background: #0d3d59; color: #ffffff; border-radius: 4px; padding: 12px "
            "16px; "
            "font-size: 10.5pt; font-weight: bold; } QPushButton:hover { background: #092c42; }"));
    save_print_button = makeButton(
        QStringLiteral("SAVE && PRINT (Ctrl+P)"), t.save_print_name,
        QStringLiteral(
            "QPushButton { background: #f5a623; color: #0d324d; border-radius: 4px; padding: 12px "
            "16px; "
            "font-size: 10.5pt; font-weight: bold; } QPushButton:hover { background: #e0961b; }"));
    // Button and shortcut saves pass confirm true, so the accept dialog is asked inside the save.
    connect(save_button, &QPushButton::clicked, this, [this] { save(false, true); });
    connect(save_print_button, &QPushButton::clicked, this, [this] { save(true, true); });
    // WidgetWithChildrenShortcut fires only while focus is inside this page, so the receipt and
    // payment pages can both own Shift+S and Ctrl+P without clashing.
    save_shortcut = new QShortcut(QKeySequence(QStringLiteral("Shift+S")), this);
    save_shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save_shortcut, &QShortcut::activated, this, [this] { save(false, true); });
    save_print_shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+P")), this);
    save_print_shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save_print_shortcut, &QShortcut::activated, this, [this] { save(true, true); });
    line->addWidget(save_button);
    line->addWidget(save_print_button);
    line->addStretch(1);
    return row;
}

QWidget* CashVoucherPage::build_list() {
    const PageTraits& t = pageTraits(kind_);
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    ui::setContentsMargins(column, 0, 0, 0, 0);
    column->setSpacing(ui::scaled(10));
    auto* heading = new QLabel(QString::fromLatin1(t.list_heading), box);
    ui::custom_setStyleSheet(
        heading, QStringLiteral("QLabel { font-size: 10pt; font-weight: 700; color: #111827; }"));
    // Copied into the cell lambda, which decides per call whether a key holds a ReceiptRecord or a
    // PaymentRecord.
    const bool receipt = isReceipt();
    // The cells are read from the stored records of the rows in view when they are drawn.
    list_model_ = new ui::RecordListModel(
        {QStringLiteral("Voucher No"), QString::fromLatin1(t.party_column),
         QStringLiteral("Amount"), QString::fromLatin1(t.side_column), QStringLiteral("Date")},
        false,
        [receipt](int, const ui::ListRowKey& key, int column) {
            if (receipt) {
                const auto* r = ui::record_of<zubo::ReceiptRecord>(key);
                return cashListCell(r->voucher_no, r->received_from, r->amount, r->deposit_to,
                                    r->date, column);
            }
            const auto* p = ui::record_of<zubo::PaymentRecord>(key);
            return cashListCell(p->voucher_no, p->pay_to, p->amount, p->payment_from, p->date,
                                column);
        },
        this);
    voucher_list = new QTreeView(box);
    voucher_list->setObjectName(QString::fromLatin1(t.list_name));
    voucher_list->setRootIsDecorated(false);
    // One line a voucher: the view takes one row's height for all instead of measuring each.
    voucher_list->setUniformRowHeights(true);
    voucher_list->setModel(list_model_);
    // Only the first three columns get fixed starting widths; the side and date columns keep the
    // view's default width.
    voucher_list->setColumnWidth(0, ui::scaled(120));
    voucher_list->setColumnWidth(1, ui::scaled(150));
    voucher_list->setColumnWidth(2, ui::scaled(100));
    ui::custom_setStyleSheet(
        voucher_list,
        ui::record_list_sheet(
            QStringLiteral(
                "QTreeView { background: #fcfdff; border-radius: 18px; }"
                "QTreeView::item { padding: 12px; }"
                "QTreeView::item:selected { background: %1; color: %2; font-weight: %3; }"
                "QHeaderView::section { background: #f8fafc; color: #64748b; font-size: 9pt; "
                "font-weight: 700; border: none; padding: 8px; }")
                .arg(QString::fromLatin1(t.selected_background),
                     QString::fromLatin1(t.selected_text))
                .arg(t.selected_weight)));
    // The view's row number is used directly as an index into the books' receipts or payments in
    // print_existing.
    connect(voucher_list, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { print_existing(index.row()); });
    column->addWidget(heading);
    column->addWidget(voucher_list, 1);
    return box;
}

void CashVoucherPage::style_number_field() {
    // Reapplies the same sheet whether the field is locked or editable; called after every Auto
    // toggle.
    if (!voucher_no) return;
    ui::custom_setStyleSheet(
        voucher_no, QStringLiteral("QLineEdit { background: #f8fafc; border: none; border-radius: "
                                   "14px; padding: 12px 14px; "
                                   "font-family: 'Segoe UI'; font-size: 10.5pt; color: #111827; }"
                                   "QLineEdit:focus { border: 2px solid #2563eb; }"));
}

QString CashVoucherPage::generate_voucher_no() const {
    // Each call asks the books afresh, so after a save the next proposal follows the stored
    // vouchers.
    return zubo::next_cash_voucher_no(area_.books(), kind_);
}

void CashVoucherPage::refresh_ledgers() {
    std::vector<zubo::ComboEntry> parties;
    std::vector<zubo::ComboEntry> sides;
    // Cash-in-Hand and Bank Accounts ledgers go to the side drop-down and every other group to the
    // party one. For example, a Sundry Debtors ledger is offered only as the party. Null entries
    // are skipped, and each entry carries its ledger pointer as data.
    for (const zubo::LedgerPtr& ledger : area_.books().ledgers) {
        if (!ledger) continue;
        const QString group = zubo::textOf(ledger->group);
        const bool cashOrBank =
            group == QLatin1String("Cash-in-Hand") || group == QLatin1String("Bank Accounts");
        (cashOrBank ? sides : parties)
            .emplace_back(ledger_label_with_group(ledger), QVariant::fromValue(ledger));
    }
    const PageTraits& t = pageTraits(kind_);
    const auto refill = [this](QComboBox* combo, const std::vector<zubo::ComboEntry>& items,
                               const char* key) {
        if (!combo) return;
        // Read before the refill, since a refill into an empty combo may select its first entry.
        const bool wasEmpty = combo->currentText().isEmpty();
        area_._set_combo_items_if_changed(combo, items, QString::fromLatin1(key));
        // A drop-down filled while empty would stand on its first entry, and a save would take
        // that ledger without the operator having chosen it.
        if (wasEmpty && !combo->currentText().isEmpty()) {
            combo->setCurrentIndex(-1);
            combo->setEditText(QString());
        }
    };
    refill(party_combo, parties, t.party_name);
    refill(side_combo, sides, t.side_name);
}

void CashVoucherPage::refresh_list() {
    if (!voucher_list) return;
    // When the list is not visible, the refresh is rescheduled for when it is shown, and nothing
    // is read now.
    if (ui::defer_until_shown(voucher_list, [this] { refresh_list(); })) return;
    // A save appends a row to the list; the rows already shown stay.
    if (isReceipt())
        list_model_->sync_records(area_.books().receipts);
    else
        list_model_->sync_records(area_.books().payments);
}

void CashVoucherPage::refresh_proposed_number() {
    // Leaves a typed number alone when Auto is off.
    if (auto_voucher && auto_voucher->isChecked() && voucher_no)
        voucher_no->setText(generate_voucher_no());
}

void CashVoucherPage::update_voucher_mode(bool checked) {
    if (!voucher_no) return;
    // On: a fresh number, locked. Off: an empty field the operator types into.
    if (checked) {
        voucher_no->setText(generate_voucher_no());
        voucher_no->setReadOnly(true);
    } else {
        voucher_no->clear();
        voucher_no->setReadOnly(false);
    }
    style_number_field();
}

void CashVoucherPage::clear_form() {
    if (!voucher_no) return;
    // Turning Auto on fills the number and locks the field through its toggle.
    if (auto_voucher && !auto_voucher->isChecked()) auto_voucher->setChecked(true);
    if (date) date->setDate(QDate::currentDate());
    // Done before blanking the drop-downs, so a refill cannot leave an entry selected.
    refresh_ledgers();
    // Both fields are guarded pointers; a widget that is gone is skipped.
    for (QComboBox* combo : {party_combo.data(), side_combo.data()}) {
        if (!combo) continue;
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
    if (amount) amount->clear();
    if (narration) narration->clear();
    voucher_no->setText(generate_voucher_no());
}

zubo::CashVoucherDraft CashVoucherPage::draft() const {
    zubo::CashVoucherDraft d;
    // A missing widget gives empty text, and a missing date editor gives today, so the draft is
    // always complete for the saver to check.
    d.number = voucher_no ? voucher_no->text() : QString();
    d.auto_number = auto_voucher && auto_voucher->isChecked();
    d.party_text = party_combo ? party_combo->currentText() : QString();
    d.side_text = side_combo ? side_combo->currentText() : QString();
    d.amount_text = amount ? amount->text() : QString();
    d.date = date ? date->date() : QDate::currentDate();
    d.narration = narration ? narration->text() : QString();
    return d;
}

void CashVoucherPage::save(bool print_pdf, bool confirm) {
    // A date still being typed is ended before the form is read.
    if (!ui::end_date_entries(this)) return;
    // The save opens boxes; the page or the work area may be gone when they close. Both callbacks
    // and the code after the save test their guard first.
    QPointer<CashVoucherPage> self(this);
    ui::WorkAreaRef area(&area_);
    const std::optional<QString> number = save_cash_voucher_entry(
        this, area_.books(), kind_, draft(), print_pdf, confirm,
        [area] {
            if (area) area->refresh_after_voucher_save();
        },
        [self](zubo::CashVoucherKind, const zubo::SavedCashVoucher& saved) {
            if (self) self->print_saved(saved);
        });
    // An empty result means nothing was stored and the form stays as typed. A page that is gone is
    // not touched.
    if (!number || !self) return;
    // The party and the cash or bank side stay for the next voucher, and so does the date.
    if (amount) amount->clear();
    if (narration) narration->clear();
    if (voucher_no) {
        // With Auto on the next number is proposed; with it off the field is emptied for the
        // operator's next number.
        if (auto_voucher && auto_voucher->isChecked()) {
            voucher_no->setText(generate_voucher_no());
        } else {
            voucher_no->clear();
        }
    }
}

void CashVoucherPage::print_saved(const zubo::SavedCashVoucher& saved) {
    if (generate_voucher_pdf) generate_voucher_pdf(kind_, saved);
}

void CashVoucherPage::print_existing(int index) {
    // An out-of-range row or a null record prints nothing. Only this path catches a PDF failure
    // and shows it as a Print Error box.
    if (index < 0) return;
    zubo::SavedCashVoucher saved;
    if (isReceipt()) {
        if (index >= static_cast<int>(area_.books().receipts.size())) return;
        saved.receipt = area_.books().receipts[static_cast<std::size_t>(index)];
        if (!saved.receipt) return;
        saved.number = zubo::textOf(saved.receipt->voucher_no);
    } else {
        if (index >= static_cast<int>(area_.books().payments.size())) return;
        saved.payment = area_.books().payments[static_cast<std::size_t>(index)];
        if (!saved.payment) return;
        saved.number = zubo::textOf(saved.payment->voucher_no);
    }
    try {
        print_saved(saved);
    } catch (const std::exception& e) {
        ui::show_print_failure(kLog, this, QStringLiteral("Print Error"), e,
                               isReceipt() ? QStringLiteral("Could not generate receipt PDF.")
                                           : QStringLiteral("Could not generate payment PDF."));
    }
}

// The first voucher whose number text matches exactly is printed. No match prints nothing, and
// errors pass to the caller.
void CashVoucherPage::print_existing_by_no(const QString& number) {
    zubo::SavedCashVoucher saved;
    saved.number = number;
    if (isReceipt()) {
        for (const zubo::ReceiptPtr& r : area_.books().receipts) {
            if (r && zubo::textOf(r->voucher_no) == number) {
                saved.receipt = r;
                break;
            }
        }
        if (!saved.receipt) return;
    } else {
        for (const zubo::PaymentPtr& p : area_.books().payments) {
            if (p && zubo::textOf(p->voucher_no) == number) {
                saved.payment = p;
                break;
            }
        }
        if (!saved.payment) return;
    }
    print_saved(saved);
}

void CashVoucherPage::after_ledger_created(QComboBox* combo, const QString& ledger_name) {
    // The refill runs first; the new ledger's name is then typed in, because a refill into an
    // empty combo blanks it again.
    refresh_ledgers();
    if (combo && combo->isEditable()) combo->setEditText(ledger_name);
}

// Only the drop-down that has focus gets a dialog. With neither focused nothing opens, and a
// cancelled dialog changes nothing.
void CashVoucherPage::handle_alt_c() {
    // The party takes a debtor (receipt) or creditor (payment), the other side a bank account.
    const struct {
        QComboBox* combo;
        const char* group;
    } fields[] = {
        {party_combo, isReceipt() ? "Sundry Debtors" : "Sundry Creditors"},
        {side_combo, "Bank Accounts"},
    };
    try {
        for (const auto& field : fields) {
            if (!ui::combo_has_focus(field.combo)) continue;
            // Guarded across the dialog and the refill, which may outlive the combo.
            QPointer<QComboBox> combo(field.combo);
            const zubo::LedgerPtr made =
                area_._open_ledger_dialog(QString::fromLatin1(field.group));
            if (!made) return;
            // The name is set after the refill, since refresh_ledgers blanks a combo that was
            // empty before it.
            refresh_ledgers();
            if (!combo) return;
            const QString name = zubo::textOf(made->name);
            if (combo->isEditable()) {
                combo->setEditText(name);
            } else {
                combo->setCurrentText(name);
            }
            return;
        }
    } catch (const std::exception& e) {
        ui::show_user_error(kLog, this, QStringLiteral("Error"),
                            QStringLiteral("Failed to create ledger."), zubo::describeException(e));
    }
}

bool CashVoucherPage::has_stored_voucher(const QString& number) const {
    // An exact text match on the number among the books' vouchers of this page's kind.
    if (isReceipt()) {
        for (const zubo::ReceiptPtr& r : area_.books().receipts)
            if (r && zubo::textOf(r->voucher_no) == number) return true;
        return false;
    }
    for (const zubo::PaymentPtr& p : area_.books().payments)
        if (p && zubo::textOf(p->voucher_no) == number) return true;
    return false;
}

void CashVoucherPage::load_for_edit(const QString& voucher_no) {
    QVariant first, second, stored_date, stored_amount, stored_narration;
    bool found = false;
    // The record is read before clear_form, so a number not found leaves the form as it was.
    if (isReceipt()) {
        for (const zubo::ReceiptPtr& r : area_.books().receipts) {
            if (r && zubo::textOf(r->voucher_no) == voucher_no) {
                first = r->received_from, second = r->deposit_to, stored_date = r->date;
                stored_amount = r->amount, stored_narration = r->narration;
                found = true;
                break;
            }
        }
    } else {
        for (const zubo::PaymentPtr& p : area_.books().payments) {
            if (p && zubo::textOf(p->voucher_no) == voucher_no) {
                first = p->pay_to, second = p->payment_from, stored_date = p->date;
                stored_amount = p->amount, stored_narration = p->narration;
                found = true;
                break;
            }
        }
    }
    if (!found) return;
    // clear_form turns Auto on; the untick below then empties the number and unlocks it for the
    // stored one.
    clear_form();
    // Unticking Auto empties the number and makes it editable; the stored number then keeps
    // the save from replacing the voucher ("Duplicate Voucher").
    if (auto_voucher) auto_voucher->setChecked(false);
    if (this->voucher_no) this->voucher_no->setText(voucher_no);
    // Only a yyyy-MM-dd date is taken; anything else leaves today, which clear_form set.
    const QDate day = QDate::fromString(zubo::textOf(stored_date), QStringLiteral("yyyy-MM-dd"));
    if (day.isValid() && date) date->setDate(day);
    // Index -1 first, so the stored name is shown as typed text and is not tied to an entry's
    // position in the refreshed list.
    const auto typeInto = [](QComboBox* combo, const QVariant& name) {
        if (!combo) return;
        combo->setCurrentIndex(-1);
        combo->setEditText(zubo::textOf(name));
    };
    typeInto(party_combo, first);
    typeInto(side_combo, second);
    if (amount) amount->setText(amountText(stored_amount));
    if (narration) narration->setText(zubo::textOf(stored_narration));
}

}  // namespace vouchers
