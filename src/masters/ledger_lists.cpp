// The Display and Amend tabs of the Accounting page: both ledger lists with their delayed
// search, loading a ledger into the Amend form, its alteration, its deletion after the usage
// test, and clearing the form.
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/errors.h"
#include "common/logging.h"
#include "masters/accounting_page.h"
#include "masters/ledger_saving.h"
#include "store/open_failure.h"
#include "ui/flat_list.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"
#include "ui/scaling.h"
#include "ui/work_area.h"

namespace masters {

namespace {

// Failures of Update and Delete are written here before the operator is shown the prompt.
const zubo::Logger kLog("zubo.masters");

// The selected row is painted yellow with dark text. Alternate rows take the pale blue only when
// the list itself alternates row colours.
const QString kListSheet = QStringLiteral(
    "QTreeWidget { background-color: #ffffff; alternate-background-color: #f4f7fb; "
    "border: 1px solid #cbd5e1; border-radius: 4px; font-family: \"Segoe UI\"; font-size: 9pt; }"
    "QTreeWidget::item:selected { background-color: #FACC15; color: #0f172a; }");

// Makes a label under parent and styles it with one of the sheets below, so every heading, caption
// and note in both tabs takes its look from a shared rule.
QLabel* label(const QString& text, const QString& sheet, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    ui::custom_setStyleSheet(l, sheet);
    return l;
}

const QString kHeadingSheet = QStringLiteral(
    "QLabel { font-family: \"Segoe UI\"; font-size: 12pt; font-weight: bold; color: #0f172a; }");
const QString kCaptionSheet = QStringLiteral(
    "QLabel { font-family: \"Segoe UI\"; font-size: 10pt; font-weight: bold; color: #0f172a; }");

// Each card carries the object name ledgerCard together with the master's card style sheet, so the
// frames of both tabs look the same.
QFrame* card(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("ledgerCard"));
    ui::custom_setStyleSheet(frame, ledger_card_stylesheet());
    return frame;
}

// Builds the list with ui::flat_list, then lays kListSheet over it, so the Display and Amend lists
// share one look.
QTreeWidget* flatList(QWidget* parent, const QStringList& headers) {
    QTreeWidget* tree = ui::flat_list(parent, headers);
    ui::custom_setStyleSheet(tree, kListSheet);
    return tree;
}

// The Opening column fits the widest opening the books can hold, side and paise included, in
// the list's own (scaled) font, and is never narrower than its header's 80 pixels.
int opening_column_width(QTreeWidget* tree) {
    // Polishing first applies the style sheet's 9pt font. Without it, fontMetrics would measure in
    // the default font rather than the one the list draws with.
    tree->ensurePolished();
    const int text = tree->fontMetrics().horizontalAdvance(QStringLiteral("DR 1000000000000.00"));
    // The cell's margins on both sides, with room to spare for the style's focus frame.
    const int frame = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree);
    // Example: a focus margin of 2 gives 2 × (2 + 6) = 16 pixels, added to the sample's width.
    const int margins = 2 * (frame + 6);
    // With a small font where text and margins come to 70 pixels, the column still gets 80.
    return std::max(80, text + margins);
}

// Puts a combo on the entry whose text matches exactly, case included. When no entry matches, it
// sets no entry and shows the text as given. Signals are blocked throughout, so loading a value
// never runs the change handlers; callers that need a handler run it by hand.
void selectEntry(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    const QSignalBlocker blocker(combo);
    if (index >= 0) {
        combo->setCurrentIndex(index);
        combo->setEditText(combo->itemText(index));
    } else {
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Display

QWidget* AccountingPage::create_ledger_display_page() {
    // Made in the tab stack that holds it, so that adding it does not restyle it.
    auto* page = new QWidget(accounting_stack);
    page->setObjectName(QStringLiteral("ledgerDisplayPage"));
    auto* outer = new QVBoxLayout(page);
    ui::setContentsMargins(outer, 0, 0, 0, 0);
    // The whole tab is one card, which the outer layout stretches to fill the page with no
    // margins.
    QFrame* box = card(page);
    auto* column = new QVBoxLayout(box);
    ui::setContentsMargins(column, 20, 18, 20, 18);
    column->setSpacing(ui::scaled(8));
    column->addWidget(label(QStringLiteral("Existing Ledger Accounts"), kHeadingSheet, box));
    column->addWidget(label(QStringLiteral("Browse and review all ledger accounts stored locally."),
                            QStringLiteral("QLabel { font-family: \"Segoe UI\"; font-size: 10pt; "
                                           "color: #64748b; }"),
                            box));
    display_search = new QLineEdit(box);
    display_search->setObjectName(QStringLiteral("display_search"));
    display_search->setPlaceholderText(
        QStringLiteral("Search ledger, group, opening, closing, details..."));
    column->addWidget(display_search);

    // Columns 0 and 1 get fixed starting widths and Opening is measured from the list's font. The
    // two last columns are not sized here.
    ledger_table =
        flatList(box, {QStringLiteral("Ledger"), QStringLiteral("Group"), QStringLiteral("Opening"),
                       QStringLiteral("Current/Closing"), QStringLiteral("Details")});
    ledger_table->setObjectName(QStringLiteral("ledger_table"));
    ledger_table->setMinimumHeight(500);
    ledger_table->setColumnWidth(0, 220);
    ledger_table->setColumnWidth(1, 160);
    ledger_table->setColumnWidth(2, opening_column_width(ledger_table));
    // Stretch factor 1 gives the list all the card's spare height below the heading, caption and
    // search.
    column->addWidget(ledger_table, 1);
    outer->addWidget(box, 1);

    // Each keystroke only restarts the delayed filter, so rows are hidden once typing pauses, not
    // on every key.
    connect(display_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { filter_display_ledgers(text); });
    // Filled at once, so the tab shows the books' ledgers before any refresh arrives from
    // elsewhere.
    refresh_ledger_table();
    return page;
}

// Rebuilds every row from the books. Null entries are skipped, so there can be fewer rows than
// ledgers. Unlike the Amend rows, these carry no ledger index, because nothing in this tab loads a
// ledger from a row.
void AccountingPage::refresh_ledger_table() {
    // Before the tab is built there is no list, and a refresh does nothing.
    if (!ledger_table) return;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<int>(area_.books().ledgers.size()));
    for (const zubo::LedgerPtr& ledger : area_.books().ledgers) {
        if (!ledger) continue;
        rows << new QTreeWidgetItem(QStringList{
            zubo::textOf(ledger->name), zubo::textOf(ledger->group), opening_balance_text(*ledger),
            closing_balance_text(*ledger), ledger_details_text(*ledger)});
    }
    ui::refill_aligned_list(ledger_table, rows);
}

// Each list has its own timer name, so typing in one search never cancels the other's pending
// filter.
void AccountingPage::filter_display_ledgers(const QString& text) {
    _debounced_tree_filter(QStringLiteral("_display_ledger_filter_timer"), text,
                           [this](const QString& query) { apply_filter(ledger_table, query); });
}

void AccountingPage::filter_amend_ledgers(const QString& text) {
    _debounced_tree_filter(
        QStringLiteral("_amend_ledger_filter_timer"), text,
        [this](const QString& query) { apply_filter(amend_ledger_list, query); });
}

// Keeps at most one pending filter per name in filter_timers_. A new keystroke cancels the earlier
// shot and schedules its own with the latest text, so only the text present when typing pauses for
// delay milliseconds gets applied. The entry is removed before the filter runs, so the map never
// names a shot that has already fired.
void AccountingPage::_debounced_tree_filter(const QString& attr_name, const QString& text,
                                            std::function<void(const QString&)> apply_filter,
                                            int delay) {
    zubo::Timing& timing = zubo::Timing::instance();
    // A pending run is replaced, never queued twice.
    const auto pending = filter_timers_.constFind(attr_name);
    if (pending != filter_timers_.constEnd()) timing.cancel(*pending);
    // The lambda captures the name, the text and the filter by value because it runs after this
    // call has returned.
    filter_timers_.insert(attr_name,
                          timing.singleShot(delay, this, [this, attr_name, text, apply_filter] {
                              filter_timers_.remove(attr_name);
                              apply_filter(text);
                          }));
}

void AccountingPage::apply_filter(QTreeWidget* tree, const QString& text) {
    // A null list is ignored, so a delayed shot that fires with no list in place does nothing.
    if (!tree) return;
    // The search looks through the row's cells joined by single blanks.
    ui::filter_rows(tree, [&text](const QString& row) { return text_matches_search(row, text); });
}

// ---------------------------------------------------------------------------------------------
// Amend

QWidget* AccountingPage::create_amend_page() {
    // Made in the tab stack that holds it, so that adding it does not restyle it.
    auto* page = new QWidget(accounting_stack);
    page->setObjectName(QStringLiteral("ledgerAmendPage"));
    auto* panels = new QHBoxLayout(page);
    ui::setContentsMargins(panels, 0, 0, 0, 0);
    panels->setSpacing(ui::scaled(16));

    // Left: the list to pick from.
    QFrame* left = card(page);
    // At least 560 pixels wide, so the list's 500-pixel minimum fits inside the card's 16-pixel
    // margins on both sides.
    left->setMinimumWidth(560);
    auto* leftColumn = new QVBoxLayout(left);
    ui::setContentsMargins(leftColumn, 16, 16, 16, 16);
    leftColumn->setSpacing(ui::scaled(8));
    leftColumn->addWidget(label(QStringLiteral("📋 Select Ledger to Amend"), kHeadingSheet, left));
    amend_search = new QLineEdit(left);
    amend_search->setObjectName(QStringLiteral("amend_search"));
    amend_search->setPlaceholderText(QStringLiteral("🔍 Search ledgers..."));
    leftColumn->addWidget(amend_search);
    // Opening Balance, column 2, is not sized here. It is the column refresh_amend_ledger_list
    // names to refill_aligned_list.
    amend_ledger_list = flatList(left, {QStringLiteral("Ledger Name"), QStringLiteral("Group"),
                                        QStringLiteral("Opening Balance")});
    amend_ledger_list->setObjectName(QStringLiteral("amend_ledger_list"));
    amend_ledger_list->setMinimumWidth(500);
    amend_ledger_list->setColumnWidth(0, 220);
    amend_ledger_list->setColumnWidth(1, 170);
    leftColumn->addWidget(amend_ledger_list, 1);
    auto* statsBox = new QFrame(left);
    auto* statsColumn = new QVBoxLayout(statsBox);
    ui::setContentsMargins(statsColumn, 8, 8, 8, 8);
    statsColumn->addWidget(label(QStringLiteral("📊 Quick Stats"), kCaptionSheet, statsBox));
    // Starts at zero. refresh_amend_ledger_list rewrites it with the books' ledger count, which
    // includes null entries that get no row.
    stats_label = new QLabel(QStringLiteral("Total Ledgers: 0"), statsBox);
    stats_label->setObjectName(QStringLiteral("stats_label"));
    statsColumn->addWidget(stats_label);
    leftColumn->addWidget(statsBox);

    // Right: the form.
    QFrame* right = card(page);
    auto* rightColumn = new QVBoxLayout(right);
    ui::setContentsMargins(rightColumn, 16, 16, 16, 16);
    rightColumn->setSpacing(ui::scaled(8));
    rightColumn->addWidget(
        label(QStringLiteral("✏️ Edit Ledger Details"), kHeadingSheet, right));

    // edit_fields owns the form's widgets, and the edit_* members below are further pointers to
    // the same widgets, so a change made through either shows in both.
    edit_fields = make_ledger_fields(right);
    edit_ledger_name = edit_fields.name;
    edit_group_combo = edit_fields.group;
    edit_opening_balance_label = edit_fields.side;
    edit_opening_balance_amount = edit_fields.amount;
    edit_details_container = edit_fields.details_container;
    edit_ledger_name->setObjectName(QStringLiteral("edit_ledger_name"));
    edit_group_combo->setObjectName(QStringLiteral("edit_group_combo"));

    auto* form = new QFormLayout();
    form->addRow(label(QStringLiteral("Ledger Name"), kCaptionSheet, right), edit_ledger_name);
    form->addRow(label(QStringLiteral("Ledger Group"), kCaptionSheet, right), edit_group_combo);
    auto* balanceRow = new QHBoxLayout();
    balanceRow->addWidget(new QLabel(QStringLiteral("Balance Type:"), right));
    balanceRow->addWidget(edit_opening_balance_label);
    balanceRow->addSpacing(ui::scaled(20));
    balanceRow->addWidget(new QLabel(QStringLiteral("Amount:"), right));
    balanceRow->addWidget(edit_opening_balance_amount, 1);
    form->addRow(label(QStringLiteral("Opening Balance"), kCaptionSheet, right), balanceRow);
    // The caption takes one whole row and the detail area the next, so the grid rebuilt on each
    // group change gets the full width of the form.
    form->addRow(label(QStringLiteral("Additional Details"), kCaptionSheet, right));
    form->addRow(edit_details_container);
    rightColumn->addLayout(form);

    auto* buttons = new QHBoxLayout();
    // Appended after each button's own rules, so both buttons share one grey look while no ledger
    // is loaded.
    const QString disabledLook =
        QStringLiteral("QPushButton:disabled { background-color: #e5e7eb; color: #9ca3af; }");
    update_btn = new QPushButton(QStringLiteral("✅ Update &Ledger"), right);
    update_btn->setObjectName(QStringLiteral("update_btn"));
    ui::custom_setStyleSheet(
        update_btn, QStringLiteral("QPushButton { background-color: #16a34a; color: #ffffff; "
                                   "font-family: \"Segoe UI\"; font-weight: bold; border: none; "
                                   "border-radius: 4px; padding: 8px 18px; }"
                                   "QPushButton:hover { background-color: #15803d; }") +
                        disabledLook);
    delete_btn = new QPushButton(QStringLiteral("🗑️ D&elete Ledger"), right);
    delete_btn->setObjectName(QStringLiteral("delete_btn"));
    ui::custom_setStyleSheet(
        delete_btn, QStringLiteral("QPushButton { background-color: #ef4444; color: #ffffff; "
                                   "font-family: \"Segoe UI\"; font-weight: bold; border: none; "
                                   "border-radius: 4px; padding: 8px 18px; }"
                                   "QPushButton:hover { background-color: #dc2626; }") +
                        disabledLook);
    // The buttons never take keyboard focus, so clicking one leaves focus where it was. They can
    // still be pressed by their mnemonics, Alt+L and Alt+E.
    for (QPushButton* button : {update_btn.data(), delete_btn.data()}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    rightColumn->addLayout(buttons);
    rightColumn->addStretch(1);
    // Until a ledger is loaded there is nothing to update or delete.
    set_amend_buttons_enabled(false);

    panels->addWidget(left, 1);
    panels->addWidget(right, 1);

    connect(amend_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { filter_amend_ledgers(text); });
    // From the search, Enter (or Down) goes into the list; Enter on a row loads it, as a click
    // does.
    connect(amend_search, &QLineEdit::returnPressed, this,
            [this] { focus_amend_list_from_search(); });
    ui::step_into_list_on_down(amend_search, [this] { focus_amend_list_from_search(); });
    connect(
        amend_ledger_list, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem* item, int column) { on_ledger_selected_for_amend(item, column); });
    // Activation loads the row, then puts the cursor in the name with its text selected, ready to
    // be typed over. A single click loads the row without moving focus.
    connect(amend_ledger_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item, int column) {
                on_ledger_selected_for_amend(item, column);
                if (edit_ledger_name) {
                    edit_ledger_name->setFocus(Qt::OtherFocusReason);
                    edit_ledger_name->selectAll();
                }
            });
    connect(update_btn, &QPushButton::clicked, this, [this] { update_ledger(); });
    connect(delete_btn, &QPushButton::clicked, this, [this] { delete_ledger(); });
    // An index of -1, meaning no entry, never reaches the handler, so the side and detail area are
    // not rebuilt for an empty combo.
    connect(edit_group_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) {
                if (index >= 0) on_edit_group_changed(edit_group_combo->itemText(index));
            });

    // Run once by hand so that the side label, detail area and Enter order match the group the
    // combo starts on. Making the connection fires nothing.
    on_edit_group_changed(edit_group_combo->currentText());
    refresh_amend_ledger_list();
    return page;
}

void AccountingPage::focus_amend_list_from_search() {
    if (!amend_ledger_list) return;
    // A search typed just now may not be applied yet: the row stepped to must be one it keeps.
    if (amend_search) apply_filter(amend_ledger_list, amend_search->text());
    // Focuses the first row the filter still shows, rather than a row the filter has hidden.
    ui::focus_first_shown_row(amend_ledger_list);
}

void AccountingPage::refresh_amend_ledger_list() {
    if (!amend_ledger_list) return;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<int>(area_.books().ledgers.size()));
    for (std::size_t i = 0; i < area_.books().ledgers.size(); ++i) {
        const zubo::LedgerPtr& ledger = area_.books().ledgers[i];
        if (!ledger) continue;
        auto* item =
            new QTreeWidgetItem(QStringList{zubo::textOf(ledger->name), zubo::textOf(ledger->group),
                                            opening_balance_text(*ledger)});
        // The row keeps the ledger's position in the books' vector, with null entries counted.
        // Later, row_record_index can find the record whatever order or filter the list shows it
        // in.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        rows << item;
    }
    ui::refill_aligned_list(amend_ledger_list, rows, QList<int>{2});
    if (stats_label)
        stats_label->setText(QStringLiteral("Total Ledgers: %1").arg(area_.books().ledgers.size()));
    // A reload that moved another ledger into the remembered position (a restore of the company
    // database) must not let Update or Delete act on it.
    if (current_edit_index && !loaded_ledger_still_there()) {
        // The form's fields keep their texts, but with no index Update and Delete return at once.
        current_edit_index.reset();
        set_amend_buttons_enabled(false);
    }
}

// A loaded ledger counts as still there only if ui::holds_record_at accepts its index and the name
// at that index has the lookup key taken when it was loaded or last updated. Example: Cash is
// loaded at index 3, then a reload puts Bank at 3. The keys differ, so this returns false.
bool AccountingPage::loaded_ledger_still_there() const {
    if (!current_edit_index) return false;
    const int i = *current_edit_index;
    if (!ui::holds_record_at(area_.books().ledgers, i)) return false;
    return zubo::_ledger_lookup_key(area_.books().ledgers[i]->name) == loaded_key_;
}

void AccountingPage::set_amend_buttons_enabled(bool enabled) {
    if (update_btn) update_btn->setEnabled(enabled);
    if (delete_btn) delete_btn->setEnabled(enabled);
}

// Fills the Amend form from the row's record, then remembers its index and lookup key. A row whose
// index no longer resolves leaves the form untouched.
void AccountingPage::on_ledger_selected_for_amend(QTreeWidgetItem* item, int) {
    const std::optional<int> at = ui::row_record_index(item, area_.books().ledgers);
    if (!at) return;
    const int i = *at;
    const zubo::LedgerRecord& ledger = *area_.books().ledgers[i];
    using zubo::textOf;

    edit_ledger_name->setText(textOf(ledger.name));
    const QString group = textOf(ledger.group);
    const int groupIndex =
        edit_group_combo->findText(group, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (groupIndex >= 0) {
        // Setting the current index again emits no change, so the detail area is rebuilt only when
        // the group differs.
        if (groupIndex != edit_group_combo->currentIndex()) {
            edit_group_combo->setCurrentIndex(groupIndex);  // runs the Amend group change
        }
        edit_group_combo->setEditText(group);
    } else {
        // A group from outside the list (a Tally import) shows as text only.
        selectEntry(edit_group_combo, group);
        // selectEntry blocked the combo's signals, so the handler runs here by hand. By the rules,
        // an unlisted group gets DR and no detail fields.
        on_edit_group_changed(group);
    }
    // The stored side, not the group's.
    set_side_label(edit_opening_balance_label, zubo::isBlank(ledger.opening_type)
                                                   ? QStringLiteral("DR")
                                                   : textOf(ledger.opening_type));
    // A blank amount shows as zero. An amount that does not read as a number shows as its stored
    // text.
    edit_opening_balance_amount->setText(two_decimals_text(ledger.opening_amount));
    // All seven detail fields are filled whatever the group, since they survive group changes and
    // are saved with the record.
    edit_fields.bank_account->setText(textOf(ledger.bank_account));
    edit_fields.bank_branch->setText(textOf(ledger.bank_branch));
    edit_fields.bank_ifsc->setText(textOf(ledger.bank_ifsc));
    edit_fields.address->setText(textOf(ledger.address));
    edit_fields.gst->setText(textOf(ledger.gst_number));
    selectEntry(edit_fields.state, textOf(ledger.state));
    // A blank stored GST type shows as Regular, the same default the form starts with.
    selectEntry(edit_fields.gst_type, zubo::isBlank(ledger.gst_type) ? QStringLiteral("Regular")
                                                                     : textOf(ledger.gst_type));

    set_amend_buttons_enabled(true);
    // The index and key are what Update and Delete later check through loaded_ledger_still_there.
    current_edit_index = i;
    loaded_key_ = zubo::_ledger_lookup_key(ledger.name);
}

// Order matters. The side follows the group's rule, then the detail area is rebuilt, and only then
// is the Enter order taken, because it lists the detail fields the new group shows. When a ledger
// is loaded, its stored side replaces this side afterwards.
void AccountingPage::on_edit_group_changed(const QString& text) {
    set_side_label(edit_opening_balance_label, get_closing_balance(text));
    rebuild_details(edit_fields, text);
    amend_ledger_page_widgets = edit_fields.enter_order(ledger_detail_kind(text), update_btn);
    area_._setup_enter_key_navigation_for_page(amend_ledger_page_widgets);
}

void AccountingPage::update_ledger() {
    if (!current_edit_index) return;
    ui::Prompts& prompts = ui::Prompts::instance();
    try {
        if (!loaded_ledger_still_there()) {
            // The list changed under the form; act on no ledger rather than on another one.
            clear_ledger_edit_form();
            return;
        }
        const int i = *current_edit_index;
        const LedgerFormTexts form = edit_fields.texts();
        // The checks run in turn: a blank name, a name already taken, a rename the posting
        // refuses, and then an unreadable amount. The first that fails warns and leaves the form
        // as it is.
        const QString name = form.name.trimmed();
        if (name.isEmpty()) {
            const zubo::Refusal refusal = zubo::name_required();
            prompts.warning(this, refusal.title, refusal.message);
            return;
        }
        if (area_.books().ledger_name_exists(name, i)) {
            prompts.warning(this, QStringLiteral("Duplicate Ledger"),
                            QStringLiteral("Ledger '%1' already exists.").arg(name));
            return;
        }
        if (const auto refusal =
                posting_ledger_rename_refusal(area_.books(), *area_.books().ledgers[i], name)) {
            prompts.warning(this, refusal->title, refusal->message);
            return;
        }
        // build_altered_ledger repeats the empty-name test, but the name is known here to be
        // non-empty, so only the amount problem is answered.
        const LedgerFromForm built = build_altered_ledger(form, *area_.books().ledgers[i]);
        if (built.problem == LedgerFormProblem::UnreadableAmount) {
            prompts.warning(this, QStringLiteral("Invalid Input"),
                            opening_amount_refused(form.amount));
            edit_opening_balance_amount->setFocus(Qt::OtherFocusReason);
            edit_opening_balance_amount->selectAll();
            return;
        }
        // Any other outcome without a record saves nothing and shows nothing.
        if (!built.record) return;
        replace_ledger(area_.books(), i, built.record);
        // The key follows the new name, so a renamed ledger still counts as the loaded one.
        loaded_key_ = zubo::_ledger_lookup_key(name);
        prompts.information(this, QStringLiteral("Success"),
                            QStringLiteral("Ledger '%1' updated successfully!").arg(name));
        area_.global_refresh();
        // The text fields are emptied and the buttons disabled, but current_edit_index keeps its
        // value and the group and GST type stay as they were.
        empty_text_fields(edit_fields);
        set_amend_buttons_enabled(false);
    } catch (const std::exception& e) {
        kLog.error(QStringLiteral("Updating a ledger failed: ") + zubo::describeException(e));
        prompts.critical(this, QStringLiteral("Update Error"),
                         zubo::saveFailureText(QStringLiteral("Unable to update ledger."), e));
    }
}

void AccountingPage::delete_ledger() {
    if (!current_edit_index) return;
    if (!loaded_ledger_still_there()) {
        clear_ledger_edit_form();
        return;
    }
    // A failure of the usage test goes to the application's handler: an error must not be taken
    // as "unused".
    const int i = *current_edit_index;
    const QString name = zubo::textOf(area_.books().ledgers[i]->name);
    ui::Prompts& prompts = ui::Prompts::instance();
    // A ledger the posting finds by its fixed name is held by what posts to it, which no
    // voucher field names.
    if (const auto refusal =
            posting_ledger_deletion_refusal(area_.books(), *area_.books().ledgers[i])) {
        prompts.warning(this, refusal->title, refusal->message);
        return;
    }
    // Asked by the ledger's current name. An error here is not caught in this method.
    if (ledger_has_vouchers(area_.books().conn(), name)) {
        prompts.warning(this, QStringLiteral("Cannot Delete Ledger"),
                        QStringLiteral("Cannot delete ledger '%1' because it has associated "
                                       "transactions.\n\nPlease delete all transactions for this "
                                       "ledger first.")
                            .arg(name));
        return;
    }
    // The default answer is No, so pressing Enter at the prompt keeps the ledger.
    if (!prompts.questionDefaultNo(
            this, QStringLiteral("Confirm Deletion"),
            QStringLiteral("Are you sure you want to delete the ledger '%1'?\n\nThis action "
                           "cannot be undone.")
                .arg(name))) {
        return;
    }
    try {
        remove_ledger(area_.books(), i);
    } catch (const std::exception& e) {
        // The ledger is back in memory and in the file; the operator is told what to do.
        kLog.error(QStringLiteral("Deleting a ledger failed: ") + zubo::describeException(e));
        prompts.critical(this, QStringLiteral("Delete Error"),
                         zubo::saveFailureText(QStringLiteral("Unable to delete ledger."), e));
        return;
    }
    // Runs only after a successful removal; a failure has already returned above.
    area_.global_refresh();
    empty_text_fields(edit_fields);
    set_amend_buttons_enabled(false);
}

// Puts the form back to its starting state: group on the first entry, GST type Regular, no loaded
// ledger. The group is set with signals blocked and then handled once by hand, so the detail area
// is rebuilt exactly once, even when the index was already 0 and no signal would have fired.
void AccountingPage::clear_ledger_edit_form() {
    empty_text_fields(edit_fields);
    {
        const QSignalBlocker groupBlocker(edit_group_combo);
        edit_group_combo->setCurrentIndex(0);
        edit_group_combo->setEditText(edit_group_combo->itemText(0));
    }
    selectEntry(edit_fields.gst_type, QStringLiteral("Regular"));
    on_edit_group_changed(edit_group_combo->currentText());
    set_amend_buttons_enabled(false);
    if (amend_ledger_list) amend_ledger_list->clearSelection();
    current_edit_index.reset();
    loaded_key_.clear();
}

}  // namespace masters
