/*
 * Builds the Journal Voucher page: a header with the number, Auto box and date, a grid of Dr/Cr
 * lines ending in an entry row, running totals, narration, a save button and a list of stored
 * journal vouchers. The lines live in journal_items, and every change to them (adding from the
 * entry row, committing an edited row, deleting, loading a stored voucher) ends in
 * update_journal_items_table. That method redraws the line rows, recomputes the totals, and then
 * either resets the kept entry row or builds a new one. Editor callbacks hold QPointer copies and
 * often defer their work to next_turn, because a redraw can take away the editor whose key press
 * is still running. Saving reads the form into a JournalDraft for save_journal_entry, and a
 * returned number clears the form.
 */
#include "vouchers/journal_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "common/numbers.h"
#include "ui/accept_dialog.h"
#include "ui/combo_entries.h"
#include "ui/date_field.h"
#include "ui/dropdown_keys.h"
#include "ui/dropdown_state.h"
#include "ui/form_navigation.h"
#include "ui/line_entry_kit.h"
#include "ui/line_grid.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"
#include "ui/record_list_model.h"
#include "ui/scaling.h"
#include "ui/shown_choice.h"
#include "ui/tally_dropdown.h"
#include "ui/voucher_save.h"
#include "ui/work_area.h"
#include "vouchers/voucher_page_kit.h"
#include "vouchers/voucher_saving.h"

namespace vouchers {

namespace {

// The fifth grid column holds each line's delete button. Double-clicks and Enter on it never open
// the line, and opening a line removes its button while the row is edited.
constexpr int kActionColumn = 4;

// Yields the ledger only when the item's data holds a ledger pointer. Entries such as "End of
// List", whose data is something else, give nullptr.
zubo::LedgerPtr ledgerOf(const QVariant& data) {
    return data.canConvert<zubo::LedgerPtr>() ? data.value<zubo::LedgerPtr>() : nullptr;
}

// The ledger a row's field names: the chosen entry's record while the text is still that
// entry's, else the ledger the text resolves to. "End of List" is no ledger.
zubo::LedgerPtr chosenLedger(ui::WorkArea& area, const QComboBox* combo) {
    if (!combo) return nullptr;
    const QString text = combo->currentText().trimmed();
    // Blank text or a typed "End of List" (any case) names no ledger, before any lookup by text is
    // tried.
    if (text.isEmpty() || text.compare(ui::kEndOfListText, Qt::CaseInsensitive) == 0)
        return nullptr;
    const int index = combo->currentIndex();
    // The current index counts only while its item text still equals the typed text. With "Cash"
    // chosen and the text edited to "Cas", the stale index is skipped and the text is resolved
    // below.
    if (index >= 0 && combo->itemText(index).trimmed() == text) {
        if (zubo::LedgerPtr ledger = ledgerOf(combo->itemData(index))) return ledger;
        if (ui::_is_end_of_list_entry(combo->itemData(index))) return nullptr;
    }
    // Resolution by text may find nothing, and each caller refuses a null result with a warning.
    return area.books().resolve_ledger_from_combo_text(text);
}

// A finite number typed into an amount field.
bool readAmount(const QLineEdit* field, double* value) {
    // A figure past the books' bound is refused here, with the bound, not at the save.
    return field && zubo::parseNumber(field->text().trimmed(), value) &&
           zubo::within_amount_bound(*value);
}

// Dr sits at index 0 and Cr at 1. The match on type is exact, so only "Cr" selects index 1 and any
// other text starts on Dr. NoInsert keeps typed text from adding items.
QComboBox* sideCombo(const QString& type, bool editing) {
    auto* combo = new QComboBox;
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItem(QStringLiteral("Dr"));
    combo->addItem(QStringLiteral("Cr"));
    combo->setCurrentIndex(type == QLatin1String("Cr") ? 1 : 0);
    combo->setMinimumHeight(34);
    ui::custom_setStyleSheet(combo, grid_editor_sheet(editing));
    ui::ensure_tally_dropdown_support(combo);
    return combo;
}

// A plain field with no validator: the text is checked only when a line is added or committed,
// through readAmount.
QLineEdit* amountEditor(const QString& placeholder, bool editing) {
    auto* edit = new QLineEdit;
    edit->setPlaceholderText(placeholder);
    edit->setMinimumHeight(34);
    ui::custom_setStyleSheet(edit, grid_editor_sheet(editing));
    return edit;
}

}  // namespace

JournalPage* create_journal_page(ui::WorkArea& area, QWidget* parent) {
    return new JournalPage(area, parent);
}

JournalPage::JournalPage(ui::WorkArea& area, QWidget* parent) : QWidget(parent), area_(area) {
    setObjectName(QStringLiteral("journal_page"));
    auto* layout = new QVBoxLayout(this);
    ui::setContentsMargins(layout, 24, 24, 24, 24);
    layout->setSpacing(ui::scaled(18));
    layout->addWidget(area_.create_section_title(
        QStringLiteral("Journal Voucher"),
        QStringLiteral("Adjust ledger balances with debit and credit entries")));

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("journalCard"));
    ui::custom_setStyleSheet(
        card, QStringLiteral(
                  "QFrame#journalCard { background: #ffffff; border: none; border-radius: 18px; }"
                  "QFrame#journalCard QLabel { background: transparent; }"));
    auto* column = new QVBoxLayout(card);
    ui::setContentsMargins(column, 20, 20, 20, 20);
    column->setSpacing(ui::scaled(14));

    // Number, Auto, date.
    auto* header = new QHBoxLayout;
    header->setSpacing(ui::scaled(12));
    // The field opens with the proposed next number and read-only, matching the Auto box that
    // starts checked below.
    journal_voucher_no = new QLineEdit(card);
    journal_voucher_no->setObjectName(QStringLiteral("journal_voucher_no"));
    journal_voucher_no->setPlaceholderText(QStringLiteral("Voucher No"));
    journal_voucher_no->setText(generate_journal_voucher_no());
    journal_voucher_no->setReadOnly(true);
    ui::custom_setStyleSheet(journal_voucher_no, field_sheet());
    journal_auto_voucher = new QCheckBox(QStringLiteral("Auto"), card);
    journal_auto_voucher->setObjectName(QStringLiteral("journal_auto_voucher"));
    journal_auto_voucher->setChecked(true);
    // Toggling Auto swaps between a generated read-only number and an empty field the user types
    // into.
    connect(journal_auto_voucher, &QCheckBox::toggled, this,
            [this](bool on) { update_journal_voucher_mode(on); });
    journal_date = new QDateEdit(QDate::currentDate(), card);
    journal_date->setObjectName(QStringLiteral("journal_date"));
    journal_date->setCalendarPopup(true);
    ui::configure_date_edit(journal_date);
    ui::custom_setStyleSheet(journal_date, field_sheet());
    header->addWidget(journal_voucher_no, 1);
    header->addWidget(journal_auto_voucher);
    header->addWidget(journal_date, 1);
    column->addLayout(header);

    // The line grid.
    journal_items_table = new QTreeWidget(card);
    journal_items_table->setObjectName(QStringLiteral("journal_items_table"));
    journal_items_table->setRootIsDecorated(false);
    journal_items_table->setColumnCount(5);
    journal_items_table->setHeaderLabels(
        {QStringLiteral("Dr/Cr"), QStringLiteral("Particulars (Ledger)"),
         QStringLiteral("Debit (₹)"), QStringLiteral("Credit (₹)"), QStringLiteral("Action")});
    // Widths are in unscaled pixels and go through ui::scaled, so they follow the display's
    // scaling.
    const int widths[] = {100, 480, 140, 140, 80};
    for (int c = 0; c < 5; ++c) journal_items_table->setColumnWidth(c, ui::scaled(widths[c]));
    journal_items_table->setMinimumHeight(ui::scaled(220));
    ui::custom_setStyleSheet(
        journal_items_table,
        QStringLiteral(
            "QTreeWidget { background: #fcfdff; border: 1px solid #e2e8f0; border-radius: 12px; }"
            "QTreeWidget::item { padding: 6px; color: #0f172a; }"
            "QTreeWidget::item:selected { background: #FACC15; color: #0F172A; }"
            "QHeaderView::section { background: #f8fafc; color: #475569; padding: 8px; "
            "font-size: 9pt; font-weight: 800; border: none; }"));
    // Double-clicks and Enter both open a line for editing. edit_journal_item turns away the entry
    // row and the action column itself.
    connect(journal_items_table, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int c) { edit_journal_item(item, c); });
    new ui::TallyTableEnterFilter(
        journal_items_table, [this](int row, int c) { edit_journal_item(row, c); }, this);
    column->addWidget(journal_items_table, 1);

    // Totals.
    auto* totals = new QHBoxLayout;
    totals->setSpacing(ui::scaled(20));
    const QString bold =
        QStringLiteral("QLabel { font-weight: bold; font-size: 10pt; color: #0f172a; }");
    journal_total_debit_label = new QLabel(card);
    journal_total_credit_label = new QLabel(card);
    journal_difference_label = new QLabel(card);
    journal_total_debit_label->setObjectName(QStringLiteral("journal_total_debit_label"));
    journal_total_credit_label->setObjectName(QStringLiteral("journal_total_credit_label"));
    journal_difference_label->setObjectName(QStringLiteral("journal_difference_label"));
    ui::custom_setStyleSheet(journal_total_debit_label, bold);
    ui::custom_setStyleSheet(journal_total_credit_label, bold);
    totals->addWidget(journal_total_debit_label);
    totals->addWidget(journal_total_credit_label);
    totals->addWidget(journal_difference_label);
    totals->addStretch(1);
    column->addLayout(totals);

    journal_narration = new QLineEdit(card);
    journal_narration->setObjectName(QStringLiteral("journal_narration"));
    journal_narration->setPlaceholderText(QStringLiteral("Narration"));
    ui::custom_setStyleSheet(journal_narration, field_sheet());
    column->addWidget(journal_narration);

    save_journal_button = new QPushButton(QStringLiteral("SAVE JOURNAL (Shift+S)"), card);
    save_journal_button->setObjectName(QStringLiteral("save_journal_button"));
    // The button never takes keyboard focus, so a click leaves focus in the field where it was.
    save_journal_button->setFocusPolicy(Qt::NoFocus);
    save_journal_button->setCursor(Qt::PointingHandCursor);
    ui::custom_setStyleSheet(
        save_journal_button,
        QStringLiteral(
            "QPushButton { background: #0d3d59; color: #ffffff; border-radius: 4px; padding: 10px "
            "16px; "
            "font-size: 10.5pt; font-weight: bold; } QPushButton:hover { background: #092c42; }"));
    // The button and Shift+S save with confirm set. The Narration Enter path shows the accept
    // dialog itself and then saves with confirm cleared.
    connect(save_journal_button, &QPushButton::clicked, this, [this] { save_journal(true); });
    save_journal_shortcut = new QShortcut(QKeySequence(QStringLiteral("Shift+S")), this);
    // The shortcut fires only while focus is inside this page, so Shift+S typed on other pages
    // does nothing here.
    save_journal_shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save_journal_shortcut, &QShortcut::activated, this, [this] { save_journal(true); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save_journal_button);
    buttons->addStretch(1);
    column->addLayout(buttons);

    // One row per voucher number; the cells are read from the grouped rows in view.
    journal_list_model_ = new ui::RecordListModel(
        {QStringLiteral("Voucher No"), QStringLiteral("Debit"), QStringLiteral("Credit"),
         QStringLiteral("Amount"), QStringLiteral("Date"), QStringLiteral("Narration")},
        true,
        [this](int row, const ui::ListRowKey&, int column) {
            // A row past the current groups yields empty text rather than reading out of range.
            if (row < 0 || row >= static_cast<int>(journal_groups_.size())) return QString();
            const zubo::JournalListRow group = journal_groups_.row(static_cast<std::size_t>(row));
            switch (column) {
                case 0:
                    return group.voucher_no;
                case 1:
                    return group.debit_ledgers.join(QStringLiteral(", "));
                case 2:
                    return group.credit_ledgers.join(QStringLiteral(", "));
                case 3:
                    // The list shows the group total only, so a voucher's separate debit and
                    // credit totals are not visible here.
                    return zubo::fixed(group.total);
                case 4:
                    return ui::format_display_date(group.date);
                case 5:
                    return group.narration;
                default:
                    return QString();
            }
        },
        this);
    journal_list = new QTreeView(card);
    journal_list->setObjectName(QStringLiteral("journal_list"));
    journal_list->setRootIsDecorated(false);
    // One line a voucher: the view takes one row's height for all instead of measuring each.
    journal_list->setUniformRowHeights(true);
    journal_list->setModel(journal_list_model_);
    ui::custom_setStyleSheet(journal_list, ui::record_list_sheet());
    journal_list->setMinimumHeight(ui::scaled(140));
    column->addWidget(journal_list, 1);
    layout->addWidget(card, 1);

    // The grid is drawn through fill_when_shown rather than here. The list refresh below defers
    // itself while the list is hidden.
    ui::fill_when_shown(this, [this] { update_journal_items_table(); });
    refresh_journal_list();

    // Enter walks these widgets in this order. The special actions replace the step for two of
    // them: Enter on the date jumps into the entry row, and Enter on narration opens the accept
    // dialog and then saves.
    journal_page_widgets = {journal_auto_voucher, journal_voucher_no, journal_date,
                            journal_narration, save_journal_button};
    QHash<QWidget*, ui::EnterAction> special;
    special.insert(journal_date, [this] { _focus_next_journal_inline_item(); });
    special.insert(journal_narration, [this] {
        ui::show_tally_accept_dialog(this, [this] {
            save_journal(false);
            return true;
        });
    });
    area_._setup_enter_key_navigation_for_page(journal_page_widgets, special);
}

// The number is worked out from the stored books on each call, so showing it reserves nothing, and
// a save in between changes the next proposal.
QString JournalPage::generate_journal_voucher_no() const {
    return zubo::next_journal_voucher_no(area_.books());
}

// Only while Auto is checked: a number typed with Auto off is left alone.
void JournalPage::refresh_proposed_number() {
    if (journal_auto_voucher && journal_auto_voucher->isChecked() && journal_voucher_no)
        journal_voucher_no->setText(generate_journal_voucher_no());
}

// Checked gives a fresh generated number, locked. Unchecked gives an empty, editable field.
void JournalPage::update_journal_voucher_mode(bool checked) {
    // Another number takes the field: the form no longer holds a reopened voucher.
    reopened_no_.clear();
    if (!journal_voucher_no) return;
    if (checked) {
        journal_voucher_no->setText(generate_journal_voucher_no());
        journal_voucher_no->setReadOnly(true);
    } else {
        journal_voucher_no->clear();
        journal_voucher_no->setReadOnly(false);
    }
}

// Entry 0 is always "End of List", followed by one entry per non-null ledger in the books' order.
// make_ledger_combo's name search starts at index 1 and relies on this.
std::vector<zubo::ComboEntry> JournalPage::ledger_entries() const {
    std::vector<zubo::ComboEntry> entries;
    entries.reserve(area_.books().ledgers.size() + 1);
    entries.emplace_back(ui::kEndOfListText, ui::end_of_list_entry_data());
    for (const zubo::LedgerPtr& ledger : area_.books().ledgers)
        if (ledger) entries.emplace_back(ledger_label(ledger), QVariant::fromValue(ledger));
    return entries;
}

// Builds a ledger drop-down for one grid row and selects the entry whose ledger name equals
// current_name. The completer matches anywhere in the label, ignoring case.
QComboBox* JournalPage::make_ledger_combo(const QString& current_name, bool editing) {
    auto* combo = new QComboBox;
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    ui::keep_cell_combo_size_hint_cheap(combo);
    combo->setMinimumHeight(34);
    ui::custom_setStyleSheet(combo, grid_editor_sheet(editing));
    auto* completer = new QCompleter(combo->model(), combo);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    combo->setCompleter(completer);
    std::vector<zubo::ComboEntry> entries = ledger_entries();
    int chosen = -1;
    const QString wanted = current_name.trimmed();
    // The comparison is on the ledger's name, trimmed and ignoring case, not on the shown label;
    // the first match wins. " cash " finds a ledger named "Cash".
    for (std::size_t i = 1; chosen < 0 && !wanted.isEmpty() && i < entries.size(); ++i) {
        const zubo::LedgerPtr ledger = entries[i].second.value<zubo::LedgerPtr>();
        // The pointer is non-null because ledger_entries skips null ledgers.
        if (zubo::textOf(ledger->name).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            chosen = static_cast<int>(i);
    }
    ui::set_combo_entries(combo, entries);
    combo->setCurrentIndex(chosen);
    // With no match the index stays -1 and the given text is shown as typed. A line whose ledger
    // name is no longer found still shows its stored name.
    if (chosen < 0) combo->setEditText(current_name);
    if (QLineEdit* le = combo->lineEdit())
        le->setPlaceholderText(QStringLiteral("Search / type to filter"));
    ui::ensure_tally_dropdown_support(combo);
    return combo;
}

// Only the entry row's drop-down is refilled. Line rows get fresh drop-downs on their next redraw.
void JournalPage::refresh_journal_ledgers() {
    QComboBox* combo = journal_inline_ledger_combo;
    if (!combo) return;
    const ui::ShownChoice shown = ui::remember_shown_choice(combo);
    {
        // Blocking signals keeps the refill and the index reset from firing the handlers bound to
        // the combo's changes.
        const QSignalBlocker blocker(combo);
        const std::vector<zubo::ComboEntry> entries = ledger_entries();
        // The same records keep their rows (a moved label changes in place); unchanged labels keep
        // their rows with the records read again behind them.
        ui::refill_combo_entries(combo, entries);
        // The index is cleared before restoring. When nothing was chosen, or the choice cannot be
        // restored, the trimmed typed text is put back instead.
        combo->setCurrentIndex(-1);
        // A chosen ledger is shown by its new entry, with the balance the save left.
        if (!shown.ledger || !ui::restore_shown_choice(combo, shown))
            combo->setEditText(shown.text.trimmed());
    }
    // Support is applied again after the refill, on the same combo.
    ui::ensure_tally_dropdown_support(combo);
}

// Enables the amount field for the row's side, and clears and disables the other. With propose
// set, the enabled field is filled with the difference when that side is the short one. With
// totals Dr 500 and Cr 300, a Cr row gets "200.00" and a Dr row gets nothing.
void JournalPage::apply_side(const RowEditors& editors, bool propose, double total_debit,
                             double total_credit) {
    // All three editors are needed, so a partly built row is left untouched.
    if (!editors.side || !editors.debit || !editors.credit) return;
    const bool debit = zubo::journal_side(editors.side->currentText()) == QLatin1String("Dr");
    QLineEdit* on = debit ? editors.debit : editors.credit;
    QLineEdit* off = debit ? editors.credit : editors.debit;
    on->setEnabled(true);
    off->clear();
    off->setEnabled(false);
    if (!propose) return;
    // The entry row offers what would balance the voucher, on the side that is short.
    const double d = std::fabs(total_debit - total_credit);
    const bool short_side = debit ? total_credit > total_debit : total_debit > total_credit;
    // A difference of 0.01 or less counts as balanced and proposes nothing, the same bound the
    // totals label uses.
    on->setText(d > 0.01 && short_side ? zubo::fixed(d) : QString());
}

// A line_index of -1 builds the entry row: Dr, no ledger, empty amounts. Any other index prefills
// the editors from that stored line.
JournalPage::RowEditors JournalPage::make_row_editors(QTreeWidgetItem* row, int line_index,
                                                      bool editing) {
    RowEditors e;
    const zubo::JournalLine* line =
        line_index >= 0 ? &journal_items[static_cast<std::size_t>(line_index)] : nullptr;
    e.side = sideCombo(line ? line->type : QStringLiteral("Dr"), editing);
    e.ledger = make_ledger_combo(line ? line->ledger : QString(), editing);
    e.debit = amountEditor(QStringLiteral("Debit"), editing);
    e.credit = amountEditor(QStringLiteral("Credit"), editing);
    if (line) (line->isDebit() ? e.debit : e.credit)->setText(zubo::fixed(line->amount));
    // The first editor of a journal row tells the Backspace filter which line it stands on.
    e.side->setProperty("_tally_row_index", line_index);
    e.side->setProperty("_tally_journal_row", true);
    // Columns 0 to 3 lose their drawn text so it does not show behind the editors. Column 4 keeps
    // its content.
    for (int c = 0; c < 4; ++c) row->setText(c, QString());
    journal_items_table->setItemWidget(row, 0, e.side);
    journal_items_table->setItemWidget(row, 1, e.ledger);
    journal_items_table->setItemWidget(row, 2, e.debit);
    journal_items_table->setItemWidget(row, 3, e.credit);
    // Once a side is picked, focus moves on to this row's ledger drop-down.
    ui::bind_combo_auto_advance(e.side, e.ledger.data());
    install_row_backspace({e.side, e.ledger, e.debit, e.credit});
    return e;
}

// The Backspace handler reaches the page through a QPointer, so a key press after the page is gone
// returns false.
void JournalPage::install_row_backspace(const QList<QWidget*>& editors) {
    QPointer<JournalPage> self(this);
    ui::InlineRowHandlers handlers{
        {}, [self](int row) { return self && self->handle_backspace_on_journal_item(row); }};
    // The filter's parent is the page. The link below deletes it with its row, so repeated redraws
    // do not pile up filters.
    auto* filter = new ui::InlineBackspaceFocusFilter(editors, handlers, this);
    // The filter goes with its row's editors.
    if (!editors.isEmpty() && editors.first())
        connect(editors.first(), &QObject::destroyed, filter, &QObject::deleteLater);
}

void JournalPage::update_journal_items_table() {
    QTreeWidget* table = journal_items_table;
    if (!table) return;
    // Every line row is rebuilt below, so an open edit is dropped and no row counts as open any
    // more.
    editing_index = -1;
    // The rows' editors go with them on a later turn of the event loop (this may run inside one
    // of their own key presses); their side lists are windows of their own and close now.
    for (QComboBox* combo : table->findChildren<QComboBox*>()) ui::_hide_popup_search_box(combo);
    // The entry row stays from one drawing to the next: its ledger drop-down holds every ledger
    // with its style sheet and kit, and building it again after each line and each save was
    // most of the wait. Only the lines are drawn again; refresh_journal_ledgers refills the
    // drop-down when the ledgers change.
    QTreeWidgetItem* entry = journal_inline_side_combo && journal_inline_ledger_combo &&
                                     journal_inline_debit && journal_inline_credit
                                 ? ui::row_holding(table, journal_inline_side_combo)
                                 : nullptr;
    if (!entry) {
        // Until they go, the old entry row's editors give up their names to the new row's.
        for (QWidget* editor :
             QList<QWidget*>{journal_inline_side_combo, journal_inline_ledger_combo,
                             journal_inline_debit, journal_inline_credit})
            if (editor) editor->setObjectName(QString());
        // Cleared here and set again by add_journal_inline_entry_row below, so no code keeps a
        // handle to the old editors.
        journal_inline_side_combo = nullptr;
        journal_inline_ledger_combo = nullptr;
        journal_inline_debit = nullptr;
        journal_inline_credit = nullptr;
    }
    // With no kept entry row, every row goes.
    ui::remove_rows_except(table, entry);

    for (int i = 0; i < static_cast<int>(journal_items.size()); ++i) {
        const zubo::JournalLine& line = journal_items[static_cast<std::size_t>(i)];
        auto* row = new QTreeWidgetItem;
        // After the removal only the entry row remains, at index 0, so inserting at i places each
        // line above it and it stays last.
        table->insertTopLevelItem(i, row);
        row->setText(0, line.type);
        row->setText(1, line.ledger);
        // The amount goes in column 2 for a debit line and column 3 for a credit line, leaving the
        // other cell blank.
        row->setText(line.isDebit() ? 2 : 3, zubo::fixed(line.amount));
        row->setSizeHint(0, QSize(0, ui::scaled(42)));
        QPushButton* remove = make_delete_button(28);
        // The button captures its line's index. That index holds until the next redraw, which
        // builds every button again.
        connect(remove, &QPushButton::clicked, this, [this, i] { delete_journal_item(i); });
        table->setItemWidget(row, kActionColumn, remove);
    }
    const zubo::JournalTotals totals = zubo::journal_totals(journal_items);
    if (journal_total_debit_label)
        journal_total_debit_label->setText(QStringLiteral("Total Debit: ₹") +
                                           zubo::fixed(totals.debit));
    if (journal_total_credit_label)
        journal_total_credit_label->setText(QStringLiteral("Total Credit: ₹") +
                                            zubo::fixed(totals.credit));
    if (journal_difference_label) {
        const double d = totals.difference();
        // A difference under 0.01 counts as balanced, the same bound as apply_side's proposal and
        // close_voucher_from_ledger_field.
        const bool balanced = d < 0.01;
        journal_difference_label->setText(balanced
                                              ? QStringLiteral("Difference: ₹0.00 (Balanced)")
                                              : QStringLiteral("Difference: ₹") + zubo::fixed(d));
        ui::custom_setStyleSheet(
            journal_difference_label,
            QStringLiteral("QLabel { font-weight: bold; font-size: 10pt; color: %1; }")
                .arg(balanced ? QStringLiteral("#10b981") : QStringLiteral("#ef4444")));
    }
    if (entry)
        reset_journal_inline_entry_row(totals.debit, totals.credit);
    else
        add_journal_inline_entry_row(totals.debit, totals.credit);
    ui::align_tree_widget_items(table);
}

// Puts the kept entry row back to a new row's state without rebuilding its editors.
void JournalPage::reset_journal_inline_entry_row(double total_debit, double total_credit) {
    // Stored first so the side-change handler set up in add_journal_inline_entry_row proposes from
    // these totals.
    entry_totals_ = {total_debit, total_credit};
    const RowEditors e{journal_inline_side_combo, journal_inline_ledger_combo, journal_inline_debit,
                       journal_inline_credit};
    // As a new entry row stands: on the side that is short, no ledger chosen, the amount that
    // would balance the voucher proposed.
    const bool anyDebit = std::any_of(journal_items.begin(), journal_items.end(),
                                      [](const zubo::JournalLine& l) { return l.isDebit(); });
    // Cr (1) only when a debit line exists and debits exceed credits; otherwise Dr. Lines Dr 500
    // and Cr 300 give Cr; no lines give Dr.
    const int side = anyDebit && total_debit > total_credit ? 1 : 0;
    {
        // Signals are blocked while resetting, and apply_side runs once, explicitly, at the end.
        const QSignalBlocker blocker(e.side);
        ui::reset_inline_entry_combo(e.side);
        e.side->setCurrentIndex(side);
        e.side->setEditText(e.side->itemText(side));
    }
    {
        const QSignalBlocker blocker(e.ledger);
        ui::reset_inline_entry_combo(e.ledger);
        e.ledger->setCurrentIndex(-1);
        e.ledger->setEditText(QString());
    }
    // Both amounts are emptied so apply_side starts from blank fields before it writes any
    // proposal.
    e.debit->clear();
    e.credit->clear();
    apply_side(e, true, total_debit, total_credit);
}

// Builds the entry row from scratch, following the same side rule as
// reset_journal_inline_entry_row. The row is enabled but not selectable.
void JournalPage::add_journal_inline_entry_row(double total_debit, double total_credit) {
    QTreeWidget* table = journal_items_table;
    if (!table) return;
    auto* row = new QTreeWidgetItem(table);
    row->setFlags(Qt::ItemIsEnabled);
    row->setSizeHint(0, QSize(0, ui::scaled(48)));
    const RowEditors e = make_row_editors(row, -1, false);
    entry_totals_ = {total_debit, total_credit};
    const bool anyDebit = std::any_of(journal_items.begin(), journal_items.end(),
                                      [](const zubo::JournalLine& l) { return l.isDebit(); });
    if (anyDebit && total_debit > total_credit) {
        const QSignalBlocker blocker(e.side);
        e.side->setCurrentIndex(1);
    }
    apply_side(e, true, total_debit, total_credit);
    // The row outlives the totals it was drawn with: the proposal reads the latest ones.
    connect(e.side, &QComboBox::editTextChanged, this, [this, e](const QString&) {
        apply_side(e, true, entry_totals_.first, entry_totals_.second);
    });
    // These members are how redraws find the entry row again and keep it instead of rebuilding.
    journal_inline_side_combo = e.side;
    journal_inline_ledger_combo = e.ledger;
    journal_inline_debit = e.debit;
    journal_inline_credit = e.credit;
    e.side->setObjectName(QStringLiteral("journal_inline_side_combo"));
    e.ledger->setObjectName(QStringLiteral("journal_inline_ledger_combo"));
    e.debit->setObjectName(QStringLiteral("journal_inline_debit"));
    e.credit->setObjectName(QStringLiteral("journal_inline_credit"));

    // The callbacks outlive any single redraw, so each one checks these pointers before touching
    // the page or an editor.
    QPointer<JournalPage> self(this);
    QPointer<QComboBox> ledger(e.ledger);
    QPointer<QComboBox> side(e.side);
    QPointer<QLineEdit> debit(e.debit);
    QPointer<QLineEdit> credit(e.credit);
    ui::bind_combo_auto_advance(e.ledger);
    ui::set_tally_move_next(e.ledger, [self, ledger, side, debit, credit] {
        if (!self || !ledger || !side) return;
        // Choosing "End of List" in the entry row ends the voucher rather than adding a line.
        if (ui::_is_end_of_list_combo(ledger)) {
            self->close_voucher_from_ledger_field(ledger);
            return;
        }
        const bool isDebit = zubo::journal_side(side->currentText()) == QLatin1String("Dr");
        // Otherwise focus moves to the amount field for the chosen side.
        focus_selected(isDebit ? debit.data() : credit.data());
    });
    // Enter in either amount field tries to add the row as a line.
    new EnterKeyAction(e.debit, [self] {
        if (self) self->add_line_from_entry_row();
    });
    new EnterKeyAction(e.credit, [self] {
        if (self) self->add_line_from_entry_row();
    });
}

// A balanced voucher goes to the accept dialog and is saved with confirm cleared. An unbalanced
// one is refused, and focus goes back to the ledger field with its text selected.
void JournalPage::close_voucher_from_ledger_field(QComboBox* ledger) {
    if (zubo::journal_totals(journal_items).difference() < 0.01) {
        ui::show_tally_accept_dialog(this, [this] {
            save_journal(false);
            return true;
        });
        return;
    }
    ui::Prompts::instance().warning(
        this, QStringLiteral("Unbalanced Voucher"),
        QStringLiteral("Total Debit and Total Credit must be equal before saving."));
    if (ledger) {
        ledger->setFocus(Qt::OtherFocusReason);
        if (QLineEdit* le = ledger->lineEdit()) le->selectAll();
    }
}

// Checks the entry row, in order: a ledger, then a readable amount within the bound, then an
// amount above zero. On success it appends the line and redraws.
void JournalPage::add_line_from_entry_row() {
    QComboBox* ledgerField = journal_inline_ledger_combo;
    QComboBox* sideField = journal_inline_side_combo;
    if (!ledgerField || !sideField) return;
    ui::Prompts& prompts = ui::Prompts::instance();
    const zubo::LedgerPtr ledger = chosenLedger(area_, ledgerField);
    if (!ledger) {
        prompts.warning(this, QStringLiteral("Error"),
                        QStringLiteral("Please select a valid ledger."));
        // Checks the member again instead of reusing ledgerField, since the warning's dialog runs
        // before this line.
        if (journal_inline_ledger_combo) ui::focus_combo_for_search(journal_inline_ledger_combo);
        return;
    }
    const QString type = zubo::journal_side(sideField->currentText());
    QLineEdit* field =
        type == QLatin1String("Dr") ? journal_inline_debit.data() : journal_inline_credit.data();
    double amount = 0.0;
    if (!readAmount(field, &amount)) {
        // The refusal text is built from the raw typed text, and focus returns to the field.
        prompts.warning(this, QStringLiteral("Error"), zubo::line_amount_refused(field->text()));
        focus_selected(field);
        return;
    }
    // "0" reads as a number but is refused here, and focus stays where it was.
    if (amount <= 0.0) {
        prompts.warning(this, QStringLiteral("Error"),
                        QStringLiteral("Amount must be greater than zero."));
        return;
    }
    // The ledger record's own name is stored, not the typed text, so "cash" chosen through a
    // lookup is saved as the record spells it.
    journal_items.push_back({type, zubo::textOf(ledger->name), amount});
    update_journal_items_table();
    QPointer<JournalPage> self(this);
    // Focus moves on the next turn of the event loop, after the redraw and the key press that led
    // here have finished.
    next_turn(this, [self] {
        if (self) self->_focus_next_journal_inline_item();
    });
}

void JournalPage::_focus_next_journal_inline_item() {
    QComboBox* side = journal_inline_side_combo;
    // A disabled side combo is never focused.
    if (!side || !side->isEnabled()) return;
    side->setFocus(Qt::OtherFocusReason);
    if (QLineEdit* le = side->lineEdit()) {
        le->setFocus(Qt::OtherFocusReason);
        // Selected so the next key typed replaces Dr/Cr.
        le->selectAll();
    }
}

// Out-of-range indexes, such as those from a button drawn before an earlier delete, are ignored.
void JournalPage::delete_journal_item(int index) {
    if (index < 0 || index >= static_cast<int>(journal_items.size())) return;
    journal_items.erase(journal_items.begin() + index);
    update_journal_items_table();
    QPointer<JournalPage> self(this);
    next_turn(this, [self] {
        if (self) self->_focus_next_journal_inline_item();
    });
}

// Deferred because the caller is the edited row's own ledger callback, and the redraw that
// delete_journal_item runs takes that row away.
void JournalPage::remove_line_later(int index) {
    QPointer<JournalPage> self(this);
    next_turn(this, [self, index] {
        if (self) self->delete_journal_item(index);
    });
}

void JournalPage::edit_journal_item(QTreeWidgetItem* item, int column) {
    if (!item || !journal_items_table) return;
    // The entry row sits after the last line, so its index equals the line count and the other
    // overload turns it away.
    edit_journal_item(journal_items_table->indexOfTopLevelItem(item), column);
}

void JournalPage::edit_journal_item(int index, int column) {
    if (column == kActionColumn || !journal_items_table) return;
    if (index < 0 || index >= static_cast<int>(journal_items.size())) return;  // the entry row
    // One row open at a time: another open row closes without its changes.
    if (editing_index >= 0) update_journal_items_table();
    QTreeWidgetItem* row = journal_items_table->topLevelItem(index);
    if (!row) return;
    // The delete button is taken off while the row is open, so the action column is empty until
    // the next redraw.
    journal_items_table->removeItemWidget(row, kActionColumn);
    editing_index = index;
    const RowEditors e = make_row_editors(row, index, true);
    // No proposal while editing: only the fields are enabled or disabled to match the side.
    apply_side(e, false, 0.0, 0.0);
    // The amount of the side the line is on is kept; switching sides starts the other empty.
    const QString amountText = zubo::fixed(journal_items[static_cast<std::size_t>(index)].amount);
    (journal_items[static_cast<std::size_t>(index)].isDebit() ? e.debit : e.credit)
        ->setText(amountText);
    connect(e.side, &QComboBox::editTextChanged, this,
            [this, e](const QString&) { apply_side(e, false, 0.0, 0.0); });

    QPointer<JournalPage> self(this);
    QPointer<QComboBox> side(e.side);
    QPointer<QComboBox> ledger(e.ledger);
    QPointer<QLineEdit> debit(e.debit);
    QPointer<QLineEdit> credit(e.credit);
    ui::bind_combo_auto_advance(e.ledger);
    // "End of List" in an open row deletes that line, on the next turn.
    ui::set_tally_move_next(e.ledger, [self, index, side, ledger, debit, credit] {
        if (!self || !ledger || !side) return;
        if (ui::_is_end_of_list_combo(ledger)) {
            self->remove_line_later(index);
            return;
        }
        const bool isDebit = zubo::journal_side(side->currentText()) == QLatin1String("Dr");
        focus_selected(isDebit ? debit.data() : credit.data());
    });
    // Enter in an amount field commits on the next turn. commit_edit_row checks that this row is
    // still the open one.
    const auto commit = [self, index, side, ledger, debit, credit] {
        if (!self) return;
        next_turn(self, [self, index, side, ledger, debit, credit] {
            if (self) self->commit_edit_row(index, side, ledger, debit, credit);
        });
    };
    new EnterKeyAction(e.debit, commit);
    new EnterKeyAction(e.credit, commit);
    // Editing starts on the side field with its text selected.
    e.side->setFocus(Qt::OtherFocusReason);
    if (QLineEdit* le = e.side->lineEdit()) le->selectAll();
}

// Writes an open row's editors back into its line. It checks "End of List" first (which deletes
// the line), then a ledger, then an amount that reads, is within the bound and is above zero. A
// refusal leaves the row open.
void JournalPage::commit_edit_row(int index, QPointer<QComboBox> side, QPointer<QComboBox> ledger,
                                  QPointer<QLineEdit> debit, QPointer<QLineEdit> credit) {
    // A redraw since closed the row.
    if (!side || !ledger || !debit || !credit || editing_index != index) return;
    if (index < 0 || index >= static_cast<int>(journal_items.size())) return;
    if (ui::_is_end_of_list_combo(ledger)) {
        delete_journal_item(index);
        return;
    }
    ui::Prompts& prompts = ui::Prompts::instance();
    const zubo::LedgerPtr found = chosenLedger(area_, ledger);
    if (!found) {
        prompts.warning(this, QStringLiteral("Invalid Ledger"),
                        QStringLiteral("Please select a valid ledger."));
        return;
    }
    const QString type = zubo::journal_side(side->currentText());
    double amount = 0.0;
    QLineEdit* amountField = type == QLatin1String("Dr") ? debit.data() : credit.data();
    if (!readAmount(amountField, &amount)) {
        const QString typed = amountField ? amountField->text() : QString();
        // Text past the books' bound gets the bound message. Anything else unreadable gets the
        // generic one.
        prompts.warning(this, QStringLiteral("Invalid Amount"),
                        zubo::past_amount_bound(typed)
                            ? zubo::amount_bound_refused(QStringLiteral("Amount"))
                            : QStringLiteral("Please enter a valid number."));
        return;
    }
    if (amount <= 0.0) {
        prompts.warning(this, QStringLiteral("Invalid Amount"),
                        QStringLiteral("Amount must be greater than zero."));
        return;
    }
    // The line is replaced in place, keeping its position, with the record's own ledger name.
    journal_items[static_cast<std::size_t>(index)] = {type, zubo::textOf(found->name), amount};
    update_journal_items_table();
    // The table takes focus on the committed row, so Enter or a double-click can reopen it.
    if (journal_items_table) {
        journal_items_table->setFocus(Qt::OtherFocusReason);
        journal_items_table->setCurrentItem(journal_items_table->topLevelItem(index));
    }
}

bool JournalPage::handle_backspace_on_journal_item(int row_idx) {
    const int count = static_cast<int>(journal_items.size());
    // Negative indexes other than -1, and indexes past the end, are not handled and return false.
    if (row_idx != -1 && (row_idx < 0 || row_idx >= count)) return false;
    const int target = row_idx == -1 ? count - 1 : row_idx - 1;
    // The redraw closes any open row before another one is opened.
    update_journal_items_table();
    if (target >= 0) {
        QPointer<JournalPage> self(this);
        next_turn(this, [self, target] {
            if (self) self->edit_journal_item(target, 0);
        });
    } else if (journal_date) {
        journal_date->setFocus(Qt::BacktabFocusReason);
        ui::safe_select_all(journal_date);
    }
    return true;
}

void JournalPage::refresh_journal_list() {
    if (!journal_list) return;
    // While the list is hidden, the refresh is handed to defer_until_shown, which calls this again
    // later.
    if (ui::defer_until_shown(journal_list, [this] { refresh_journal_list(); })) return;
    // follow brings the grouping up to the current stored journal rows and returns the number of
    // vouchers.
    const std::size_t groups = journal_groups_.follow(area_.books().journal_entries);
    std::vector<ui::ListRowKey> keys;
    keys.reserve(groups);
    // Each key is a voucher's first stored row and its row count, in group order.
    for (std::size_t i = 0; i < groups; ++i)
        keys.push_back({journal_groups_.first_row(i), journal_groups_.row_count(i)});
    // A save appends its voucher's row; the rows already shown stay.
    journal_list_model_->sync(std::move(keys));
}

// Reads the form into a draft. A missing widget falls back to empty text, today or Auto off.
void JournalPage::save_journal(bool confirm) {
    // A date still being typed is ended before the form is read.
    if (!ui::end_date_entries(this)) return;
    zubo::JournalDraft draft;
    draft.number = journal_voucher_no ? journal_voucher_no->text() : QString();
    draft.auto_number = journal_auto_voucher && journal_auto_voucher->isChecked();
    draft.date = journal_date ? journal_date->date() : QDate::currentDate();
    draft.narration = journal_narration ? journal_narration->text() : QString();
    draft.lines = journal_items;
    // A non-empty reopened number tells the save that this voucher was loaded from the books.
    draft.reopened_no = reopened_no_;
    QPointer<JournalPage> self(this);
    // The refresh callback reaches the work area through this reference and checks it before use.
    ui::WorkAreaRef area(&area_);
    const std::optional<QString> number = save_journal_entry(
        this, area_.books(), draft, confirm,
        [area] {
            if (area) area->refresh_after_voucher_save();
        },
        [self] {
            // The second callback puts focus back on the number field, only if the page still
            // exists.
            if (self) ui::focus_number_again(self->journal_voucher_no);
        });
    // Cleared only when a number came back and the page still exists.
    if (number && self) clear_journal_form();
}

void JournalPage::clear_journal_form() {
    // The reopened number is dropped first, even when the number field is missing and the rest is
    // skipped.
    reopened_no_.clear();
    if (!journal_voucher_no) return;
    journal_items.clear();
    if (journal_narration) journal_narration->clear();
    if (journal_date) journal_date->setDate(QDate::currentDate());
    // Turning Auto back on fires update_journal_voucher_mode. The number is then set again below
    // whether or not the box changed.
    if (journal_auto_voucher && !journal_auto_voucher->isChecked())
        journal_auto_voucher->setChecked(true);
    journal_voucher_no->setReadOnly(true);
    journal_voucher_no->setText(generate_journal_voucher_no());
    // The redraw runs after the lines are cleared, so the totals and the entry row's proposal read
    // zero.
    update_journal_items_table();
}

void JournalPage::load_journal_for_edit(const QString& voucher_no) {
    const std::vector<zubo::JournalEntryPtr> rows =
        zubo::stored_journal_rows(area_.books(), voucher_no);
    // An unknown number only warns, and the form and page stay as they are.
    if (rows.empty()) {
        ui::Prompts::instance().warning(
            this, QStringLiteral("Not Found"),
            QStringLiteral("Journal Voucher %1 not found.").arg(voucher_no));
        return;
    }
    area_.switch_page(11);
    clear_journal_form();
    // clear_journal_form has just checked Auto, so this always toggles it. That runs
    // update_journal_voucher_mode, which clears reopened_no_ and empties the field, and this is
    // why both are set after it.
    if (journal_auto_voucher) journal_auto_voucher->setChecked(false);
    if (journal_voucher_no) {
        journal_voucher_no->setText(voucher_no);
        journal_voucher_no->setReadOnly(true);
    }
    // The number is locked: saved, the form replaces its stored self without a question.
    reopened_no_ = voucher_no;
    // Stored dates are read as yyyy-MM-dd from the first row. A date that fails to parse leaves
    // today's date from the clear.
    const QDate stored =
        QDate::fromString(zubo::textOf(rows.front()->date), QStringLiteral("yyyy-MM-dd"));
    if (stored.isValid() && journal_date) journal_date->setDate(stored);
    if (journal_narration) journal_narration->setText(zubo::textOf(rows.front()->narration));
    // The lines are rebuilt from every stored row of the voucher, and the redraw shows them with
    // fresh totals.
    journal_items = zubo::journal_lines_from_rows(rows);
    update_journal_items_table();
}

}  // namespace vouchers
