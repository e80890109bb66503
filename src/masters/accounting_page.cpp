/*
 * Builds the Accounting page: a title, a row of three tab buttons and a stack that holds the
 * Create, Display and Amend pages in that order, and runs the Create form's save and reset. The
 * Create form's widgets come from make_ledger_fields and are also kept in member pointers that the
 * handlers use. A group change re-labels the balance side, rebuilds the detail area and registers
 * a new Enter order. A save reads the form, refuses an empty or duplicate name or an unreadable
 * amount, then appends the ledger, refreshes the whole work area and resets the form.
 */
#include "masters/accounting_page.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "common/errors.h"
#include "common/logging.h"
#include "masters/ledger_saving.h"
#include "store/open_failure.h"
#include "ui/prompts.h"
#include "ui/scaling.h"
#include "ui/work_area.h"

namespace masters {

namespace {

const zubo::Logger kLog("zubo.masters");

// The label is parented to the given widget, so Qt deletes it with that widget; the sheet goes
// through ui::custom_setStyleSheet rather than setStyleSheet directly.
QLabel* styledLabel(const QString& text, const QString& sheet, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    ui::custom_setStyleSheet(label, sheet);
    return label;
}

// Sheet for the bold field captions; the smaller grey one below is used only for the captions
// inside the balance row.
const QString kCaptionSheet = QStringLiteral(
    "QLabel { font-family: \"Segoe UI\"; font-size: 10pt; font-weight: bold; color: #0f172a; }");
const QString kSmallCaptionSheet = QStringLiteral(
    "QLabel { font-family: \"Segoe UI\"; font-size: 9pt; font-weight: 600; color: #475569; }");

}  // namespace

AccountingPage::AccountingPage(ui::WorkArea& area, QWidget* parent) : QWidget(parent), area_(area) {
    setObjectName(QStringLiteral("accountingPage"));
    auto* layout = new QVBoxLayout(this);
    ui::setContentsMargins(layout, 24, 24, 24, 24);
    layout->setSpacing(ui::scaled(20));
    layout->addWidget(area_.create_section_title(
        QStringLiteral("Accounting"),
        QStringLiteral("Create, view, and manage your ledgers and journal entries")));
    layout->addWidget(build_tabs_row());

    // The stack must exist before the pages are made, since each page is created with the stack as
    // its parent.
    accounting_stack = new QStackedWidget(this);
    accounting_stack->setObjectName(QStringLiteral("accounting_stack"));
    // The order of these three calls fixes the stack indices 0, 1 and 2 that first_field and each
    // tab button's switch_tab index rely on.
    accounting_stack->addWidget(create_ledger_page());
    accounting_stack->addWidget(create_ledger_display_page());
    accounting_stack->addWidget(create_amend_page());
    accounting_stack->setCurrentIndex(0);
    // Stretch 1 gives the stack all the height left under the title and tab row.
    layout->addWidget(accounting_stack, 1);
    // Runs only after every page is built, because name_widgets dereferences each pointer in its
    // list.
    name_widgets();
}

void AccountingPage::name_widgets() {
    // The Create form keeps the maker's names; the Amend form's name and group are named where
    // they are laid out.
    const QList<QPair<QWidget*, const char*>> names = {
        {edit_opening_balance_label, "edit_opening_balance_label"},
        {edit_opening_balance_amount, "edit_opening_balance_amount"},
        {edit_details_container, "edit_details_container"},
        {edit_fields.bank_account, "edit_bank_account"},
        {edit_fields.bank_branch, "edit_bank_branch"},
        {edit_fields.bank_ifsc, "edit_bank_ifsc"},
        {edit_fields.address, "edit_address"},
        {edit_fields.state, "edit_state"},
        {edit_fields.gst, "edit_gst"},
        {edit_fields.gst_type, "edit_gst_type"},
    };
    // Each pointer is dereferenced with no null check, so every entry must already point at a live
    // widget.
    for (const auto& named : names) named.first->setObjectName(QLatin1String(named.second));
}

AccountingPage::~AccountingPage() {
    // Every pending filter timer is cancelled so that none can fire into this page once it is
    // gone.
    for (zubo::Timing::Id id : filter_timers_) zubo::Timing::instance().cancel(id);
}

QWidget* AccountingPage::build_tabs_row() {
    auto* row = new QWidget(this);
    auto* tabs = new QHBoxLayout(row);
    ui::setContentsMargins(tabs, 0, 0, 0, 0);
    const QString labels[] = {QStringLiteral("Create (Ctrl+1)"), QStringLiteral("Display (Ctrl+2)"),
                              QStringLiteral("Amend (Ctrl+3)")};
    // Each button captures its own index i by value, so button 0 asks the work area for stack page
    // 0 (Create), button 1 for Display and button 2 for Amend.
    QPushButton* made[3];
    for (int i = 0; i < 3; ++i) {
        made[i] = new QPushButton(labels[i], row);
        made[i]->setCursor(Qt::PointingHandCursor);
        // NoFocus keeps a click on a tab from taking keyboard focus away from the form fields.
        made[i]->setFocusPolicy(Qt::NoFocus);
        connect(made[i], &QPushButton::clicked, this,
                [this, i] { area_.switch_tab(ui::AccountingPage, i); });
        tabs->addWidget(made[i]);
    }
    // The stretch after the buttons keeps them packed to the left.
    tabs->addStretch(1);
    create_tab = made[0];
    display_tab = made[1];
    amend_tab = made[2];
    create_tab->setObjectName(QStringLiteral("create_tab"));
    display_tab->setObjectName(QStringLiteral("display_tab"));
    amend_tab->setObjectName(QStringLiteral("amend_tab"));
    // Create is marked active at start to match the stack, which opens on index 0.
    area_.activate_tab_group(create_tab, tab_buttons());
    return row;
}

QList<QPushButton*> AccountingPage::tab_buttons() const {
    return {create_tab, display_tab, amend_tab};
}

// Returns null before the stack exists and for any index outside 0 to 2; for example, with Display
// showing (index 1) it returns display_search.
QWidget* AccountingPage::first_field() const {
    if (!accounting_stack) return nullptr;
    switch (accounting_stack->currentIndex()) {
        case 0:
            return ledger_name;
        case 1:
            return display_search;
        case 2:
            return amend_search;
        default:
            return nullptr;
    }
}

QList<QWidget*> AccountingPage::all_detail_fields() const {
    return create_fields.detail_fields() + edit_fields.detail_fields();
}

void AccountingPage::rebuild_details(LedgerFields& fields, const QString& group) {
    QWidget* container = fields.details_container;
    // The field list always spans both forms, whichever form's detail area is being cleared.
    clear_layout(container, all_detail_fields(), this);
    const LedgerDetailKind kind = ledger_detail_kind(group);
    // A group with no detail kind gets a wrapped note instead of a grid; the early return skips
    // the column count entirely.
    if (kind == LedgerDetailKind::None) {
        auto* note = styledLabel(kNoDetailsNote,
                                 QStringLiteral("QLabel { font-family: \"Segoe UI\"; "
                                                "font-size: 7.5pt; color: #64748b; }"),
                                 container);
        note->setObjectName(QStringLiteral("detailsNote"));
        note->setWordWrap(true);
        container->layout()->addWidget(note);
        return;
    }
    // The column count is worked out again at every rebuild from the current widths, so a group
    // change after a resize lays out for the new size.
    const int columns =
        details_column_count(details_area_width(container), area_.widget()->width());
    // group_cells picks the fields that belong to this kind of group.
    add_details_grid(container, fields.group_cells(kind), columns);
}

// ---------------------------------------------------------------------------------------------
// Create

QWidget* AccountingPage::create_ledger_page() {
    // Made in the tab stack that holds it, so that adding it does not restyle it.
    auto* page = new QWidget(accounting_stack);
    page->setObjectName(QStringLiteral("createLedgerPage"));
    auto* outer = new QVBoxLayout(page);
    ui::setContentsMargins(outer, 0, 0, 0, 0);

    auto* card = new QFrame(page);
    card->setObjectName(QStringLiteral("ledgerCard"));
    ui::custom_setStyleSheet(card, ledger_card_stylesheet());
    auto* column = new QVBoxLayout(card);
    ui::setContentsMargins(column, 20, 18, 20, 18);
    column->setSpacing(ui::scaled(8));

    // The maker builds every field inside the card; the member pointers below are aliases of the
    // same widgets, not copies.
    create_fields = make_ledger_fields(card);
    ledger_name = create_fields.name;
    group_combo = create_fields.group;
    opening_balance_label = create_fields.side;
    opening_balance_amount = create_fields.amount;
    details_container = create_fields.details_container;

    column->addWidget(
        styledLabel(QStringLiteral("Create Ledger"),
                    QStringLiteral("QLabel { font-family: \"Segoe UI\"; "
                                   "font-size: 12pt; font-weight: bold; color: #0f172a; }"),
                    card));
    column->addWidget(styledLabel(
        QStringLiteral(
            "Quickly add a ledger with balance type, banking details, and tax settings."),
        QStringLiteral("QLabel { font-family: \"Segoe UI\"; font-size: 10pt; color: #64748b; }"),
        card));
    column->addWidget(styledLabel(QStringLiteral("Ledger Name"), kCaptionSheet, card));
    column->addWidget(ledger_name);
    column->addWidget(styledLabel(QStringLiteral("Ledger Group"), kCaptionSheet, card));
    column->addWidget(group_combo);
    column->addWidget(styledLabel(QStringLiteral("Opening Balance"), kCaptionSheet, card));

    // The side is shown in a label, not an editable field: it is set from the group by
    // on_group_changed; the amount takes the spare width.
    auto* balanceRow = new QHBoxLayout();
    balanceRow->addWidget(styledLabel(QStringLiteral("Balance Type"), kSmallCaptionSheet, card));
    balanceRow->addWidget(opening_balance_label);
    balanceRow->addSpacing(ui::scaled(10));
    balanceRow->addWidget(styledLabel(QStringLiteral("Amount"), kSmallCaptionSheet, card));
    balanceRow->addWidget(opening_balance_amount, 1);
    column->addLayout(balanceRow);

    column->addWidget(styledLabel(
        QStringLiteral("Use DR for assets and expenses, CR for liabilities and income."),
        QStringLiteral("QLabel { font-family: \"Segoe UI\"; font-size: 9pt; color: #64748b; }"),
        card));
    column->addWidget(styledLabel(QStringLiteral("Additional Details"), kCaptionSheet, card));
    column->addWidget(details_container);

    auto* buttons = new QHBoxLayout();
    // The ampersand makes Alt+V press the button, which matters because NoFocus keeps it out of
    // the Tab order.
    save_btn = new QPushButton(QStringLiteral("Sa&ve Ledger"), card);
    save_btn->setObjectName(QStringLiteral("save_btn"));
    save_btn->setFocusPolicy(Qt::NoFocus);
    save_btn->setCursor(Qt::PointingHandCursor);
    ui::custom_setStyleSheet(
        save_btn, QStringLiteral("QPushButton { background-color: #0d3d59; color: #ffffff; "
                                 "font-family: \"Segoe UI\"; font-weight: bold; "
                                 "border: none; border-radius: 4px; padding: 8px 18px; }"
                                 "QPushButton:hover { background-color: #092c42; }"));
    reset_btn = new QPushButton(QStringLiteral("Reset"), card);
    reset_btn->setObjectName(QStringLiteral("reset_btn"));
    reset_btn->setFocusPolicy(Qt::NoFocus);
    reset_btn->setCursor(Qt::PointingHandCursor);
    ui::custom_setStyleSheet(
        reset_btn, QStringLiteral("QPushButton { background-color: #eef2f7; color: #0f172a; "
                                  "font-family: \"Segoe UI\"; border: 1px solid #cbd5e1; "
                                  "border-radius: 8px; padding: 8px 18px; }"));
    buttons->addWidget(save_btn);
    buttons->addWidget(reset_btn);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    outer->addWidget(card, 1);

    connect(save_btn, &QPushButton::clicked, this, [this] { save_ledger(); });
    connect(reset_btn, &QPushButton::clicked, this, [this] { reset_ledger_form(); });
    // The signal gives an index, which is turned back into that entry's text before the group
    // handler runs.
    connect(group_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { on_group_changed(group_combo->itemText(index)); });

    // Called once by hand so that the side label, detail area and Enter order match the starting
    // group; without it the details stay empty until the user picks a group.
    on_group_changed(group_combo->currentText());
    return page;
}

void AccountingPage::on_group_changed(const QString& text) {
    // The side shown comes from the group alone; any earlier side is overwritten.
    set_side_label(opening_balance_label, get_closing_balance(text));
    update_group_fields(text);
}

void AccountingPage::update_group_fields(const QString& text) {
    rebuild_details(create_fields, text);
    // The Enter order depends on the detail kind, so it is rebuilt and registered again after
    // every group change.
    ledger_page_widgets = create_fields.enter_order(ledger_detail_kind(text), save_btn);
    area_._setup_enter_key_navigation_for_page(ledger_page_widgets);
}

void AccountingPage::save_ledger() {
    ui::Prompts& prompts = ui::Prompts::instance();
    try {
        const LedgerFormTexts form = create_fields.texts();
        const QString name = form.name.trimmed();
        // The name is trimmed first, so a name of blanks only, such as "   ", is refused like an
        // empty one.
        if (name.isEmpty()) {
            const zubo::Refusal refusal = zubo::name_required();
            prompts.warning(this, refusal.title, refusal.message);
            return;
        }
        // A duplicate is refused before the amount is looked at.
        if (area_.books().ledger_name_exists(name)) {
            prompts.warning(this, QStringLiteral("Duplicate Ledger"),
                            QStringLiteral("Ledger '%1' already exists.").arg(name));
            return;
        }
        // build_new_ledger reports an unreadable amount as a problem rather than by throwing.
        const LedgerFromForm built = build_new_ledger(form);
        if (built.problem == LedgerFormProblem::UnreadableAmount) {
            // Nothing is saved; the amount is offered for correction.
            prompts.warning(this, QStringLiteral("Invalid Input"),
                            opening_amount_refused(form.amount));
            opening_balance_amount->setFocus(Qt::OtherFocusReason);
            opening_balance_amount->selectAll();
            return;
        }
        // A missing record with no amount problem ends the save silently: nothing is appended and
        // no message is shown.
        if (!built.record) return;
        append_ledger(area_.books(), built.record);
        prompts.information(this, QStringLiteral("Success"),
                            QStringLiteral("Ledger '%1' created successfully!").arg(name));
        // The whole work area is refreshed before the reset so other pages list the new ledger.
        area_.global_refresh();
        reset_ledger_form();
    } catch (const std::exception& e) {
        kLog.error(QStringLiteral("Saving a ledger failed: ") + zubo::describeException(e));
        prompts.critical(this, QStringLiteral("Save Error"),
                         zubo::saveFailureText(QStringLiteral("Unable to save ledger."), e));
    }
}

void AccountingPage::reset_ledger_form() {
    // Text fields are emptied first; the two drop-downs are handled separately below.
    empty_text_fields(create_fields);
    {
        // Both blockers keep currentIndexChanged from rebuilding the details in the middle of the
        // reset; they lift at the closing brace, so the single explicit call after it does the
        // rebuild.
        const QSignalBlocker groupBlocker(group_combo);
        group_combo->setCurrentIndex(0);
        // setEditText puts the first entry's text into the editable field as well, so no typed
        // text is left behind.
        group_combo->setEditText(group_combo->itemText(0));
        const QSignalBlocker typeBlocker(create_fields.gst_type);
        create_fields.gst_type->setCurrentIndex(0);
        create_fields.gst_type->setEditText(create_fields.gst_type->itemText(0));
    }
    on_group_changed(group_combo->currentText());
    // Focus returns to the name so the next ledger can be typed at once.
    ledger_name->setFocus(Qt::OtherFocusReason);
}

}  // namespace masters
