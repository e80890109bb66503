/*
 * Builds the stock journal page: a header with the voucher number, Auto box and date, two grids
 * for consumption (side 0) and production (side 1), a narration field and a save button. The lines
 * live in consumption_items and production_items, and update_stock_journal_tables redraws both
 * grids from them after every add, delete, clear or load. Each grid keeps one entry row whose item
 * drop-down, Qty and Rate fields are kept in the inline_* arrays and reused between redraws. Enter
 * moves through item, Qty and Rate, and add_line checks the entry and appends a line. Saving
 * builds a draft for save_stock_journal_entry and clears the form once a number comes back, while
 * load_stock_journal_for_edit fills the form from a stored voucher and locks its number.
 */
#include "vouchers/stock_journal_page.h"

#include <QApplication>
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
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "common/numbers.h"
#include "ui/accept_dialog.h"
#include "ui/combo_entries.h"
#include "ui/date_field.h"
#include "ui/dropdown_keys.h"
#include "ui/dropdown_state.h"
#include "ui/line_entry_kit.h"
#include "ui/line_grid.h"
#include "ui/list_sync.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"
#include "ui/scaling.h"
#include "ui/tally_dropdown.h"
#include "ui/voucher_save.h"
#include "ui/work_area.h"
#include "vouchers/voucher_page_kit.h"
#include "vouchers/voucher_saving.h"

namespace vouchers {

namespace {

// The column of each line row that holds its delete button, under the "Action" header set in
// build_panel.
constexpr int kActionColumn = 4;

// Gives null for any entry data that does not hold an item record, such as the "End of List" map,
// so callers can test the result directly.
zubo::InventoryItemPtr itemOf(const QVariant& data) {
    return data.canConvert<zubo::InventoryItemPtr>() ? data.value<zubo::InventoryItemPtr>()
                                                     : nullptr;
}

// The "End of List" entry of the grids: the kit's marker, also under the key the stock journal
// has always used.
QVariantMap endOfListData() {
    QVariantMap data = ui::end_of_list_entry_data();
    data.insert(QStringLiteral("_action"), QStringLiteral("end_of_list"));
    return data;
}

// Fails on a missing field, on text that does not parse once trimmed, and on a parsed NaN or
// infinity. Callers therefore only see finite values when this returns true.
bool readNumber(const QLineEdit* field, double* value) {
    return field && zubo::parseNumber(field->text().trimmed(), value) && std::isfinite(*value);
}

// The line's amount, for example qty 2.5 at rate 40 gives 100. The Amount column and the panel
// totals both use it, so they always agree.
double lineValue(const zubo::StockJournalLine& line) {
    return zubo::numberOf(line.qty) * zubo::numberOf(line.rate);
}

}  // namespace

// The page takes parent as its Qt parent; with no parent the caller owns the page.
StockJournalPage* create_stock_journal_page(ui::WorkArea& area, QWidget* parent) {
    return new StockJournalPage(area, parent);
}

StockJournalPage::StockJournalPage(ui::WorkArea& area, QWidget* parent)
    : QWidget(parent), area_(area) {
    setObjectName(QStringLiteral("stock_journal_page"));
    // The stored stock journals are loaded before the number field is filled further down, because
    // the proposed number is computed from these books.
    area_.books().load_stock_journals();
    auto* layout = new QVBoxLayout(this);
    ui::setContentsMargins(layout, 24, 24, 24, 24);
    layout->setSpacing(ui::scaled(20));
    layout->addWidget(area_.create_section_title(
        QStringLiteral("Stock Journal"),
        QStringLiteral("Record transfer, consumption, and production of stock items")));

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("stockJournalCard"));
    ui::custom_setStyleSheet(
        card,
        QStringLiteral(
            "QFrame#stockJournalCard { background: #ffffff; border: none; border-radius: 24px; }"
            "QFrame#stockJournalCard QLabel { background: transparent; }"));
    auto* column = new QVBoxLayout(card);
    ui::setContentsMargins(column, 20, 20, 20, 20);
    column->setSpacing(ui::scaled(16));

    const QString caption =
        QStringLiteral("QLabel { font-size: 9pt; font-weight: 700; color: #374151; }");
    auto* header = new QHBoxLayout;
    header->setSpacing(ui::scaled(18));
    // Stacks a caption over a field and appends the pair to the header row. It captures locals by
    // reference, so it is only usable inside this constructor.
    const auto labelled = [&](const QString& text, QWidget* field) {
        auto* box = new QVBoxLayout;
        auto* label = new QLabel(text, card);
        ui::custom_setStyleSheet(label, caption);
        box->addWidget(label);
        box->addWidget(field);
        header->addLayout(box);
    };
    stock_journal_voucher_no = new QLineEdit(card);
    stock_journal_voucher_no->setObjectName(QStringLiteral("stock_journal_voucher_no"));
    stock_journal_voucher_no->setText(generate_stock_journal_voucher_no());
    // The number stays read-only while Auto is on; update_stock_journal_voucher_mode unlocks it
    // when Auto is turned off.
    stock_journal_voucher_no->setReadOnly(true);
    stock_journal_voucher_no->setMinimumWidth(180);
    ui::custom_setStyleSheet(stock_journal_voucher_no, field_sheet());
    stock_journal_auto_voucher = new QCheckBox(QStringLiteral("Auto"), card);
    stock_journal_auto_voucher->setObjectName(QStringLiteral("stock_journal_auto_voucher"));
    // The box is checked before the toggled connection below exists, so this first check does not
    // reset the number.
    stock_journal_auto_voucher->setChecked(true);
    // This reacts to toggled, not clicked, so the programmatic setChecked calls in
    // clear_stock_journal_form and load_stock_journal_for_edit also run the mode update.
    connect(stock_journal_auto_voucher, &QCheckBox::toggled, this,
            [this](bool on) { update_stock_journal_voucher_mode(on); });
    stock_journal_date = new QDateEdit(QDate::currentDate(), card);
    stock_journal_date->setObjectName(QStringLiteral("stock_journal_date"));
    stock_journal_date->setCalendarPopup(true);
    stock_journal_date->setMinimumWidth(180);
    ui::configure_date_edit(stock_journal_date);
    ui::custom_setStyleSheet(stock_journal_date, field_sheet());
    labelled(QStringLiteral("Voucher No"), stock_journal_voucher_no);
    labelled(QStringLiteral("Auto-Generate"), stock_journal_auto_voucher);
    labelled(QStringLiteral("Voucher Date"), stock_journal_date);
    header->addStretch(1);
    column->addLayout(header);

    auto* panels = new QHBoxLayout;
    panels->setSpacing(ui::scaled(18));
    panels->addWidget(
        build_panel(0, QStringLiteral("SOURCE (CONSUMPTION)"), QStringLiteral("#fef2f2")), 1);
    panels->addWidget(
        build_panel(1, QStringLiteral("DESTINATION (PRODUCTION)"), QStringLiteral("#ecfdf5")), 1);
    column->addLayout(panels, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(ui::scaled(18));
    auto* narrationBox = new QVBoxLayout;
    auto* narrationLabel = new QLabel(QStringLiteral("Narration"), card);
    ui::custom_setStyleSheet(narrationLabel, caption);
    stock_journal_narration = new QLineEdit(card);
    stock_journal_narration->setObjectName(QStringLiteral("stock_journal_narration"));
    stock_journal_narration->setPlaceholderText(QStringLiteral("Enter narration details..."));
    ui::custom_setStyleSheet(stock_journal_narration, field_sheet());
    narrationBox->addWidget(narrationLabel);
    narrationBox->addWidget(stock_journal_narration);
    bottom->addLayout(narrationBox, 1);
    save_stock_journal_button = new QPushButton(QStringLiteral("Save Stock Journal"), card);
    save_stock_journal_button->setObjectName(QStringLiteral("save_stock_journal_button"));
    // The button never takes keyboard focus, so clicking it leaves the focus where it was; Enter
    // navigation reaches saving through the narration instead.
    save_stock_journal_button->setFocusPolicy(Qt::NoFocus);
    save_stock_journal_button->setCursor(Qt::PointingHandCursor);
    ui::custom_setStyleSheet(
        save_stock_journal_button,
        QStringLiteral(
            "QPushButton { background: #0d3d59; color: #ffffff; border-radius: 4px; padding: 10px "
            "16px; "
            "font-size: 10.5pt; font-weight: bold; } QPushButton:hover { background: #092c42; }"));
    connect(save_stock_journal_button, &QPushButton::clicked, this,
            [this] { save_stock_journal(true); });
    // Shift+J saves, with confirmation, from anywhere inside this page and its children, just like
    // a click on the button.
    save_stock_journal_shortcut = new QShortcut(QKeySequence(QStringLiteral("Shift+J")), this);
    save_stock_journal_shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save_stock_journal_shortcut, &QShortcut::activated, this,
            [this] { save_stock_journal(true); });
    bottom->addWidget(save_stock_journal_button, 0, Qt::AlignBottom);
    column->addLayout(bottom);
    layout->addWidget(card, 1);

    // The entry rows' item lists hold every stock item: built when the page first shows (or
    // earlier, when anything redraws the tables), not at sign-in.
    if (!ui::defer_until_shown(this, [this] {
            // If something has already redrawn the tables, the consumption entry row exists and
            // the deferred build is skipped.
            if (!inline_item_combo[0]) update_stock_journal_tables();
        }))
        update_stock_journal_tables();

    // The order of this list is the order in which Enter moves through the header and bottom
    // fields.
    stock_journal_page_widgets = {stock_journal_auto_voucher, stock_journal_voucher_no,
                                  stock_journal_date, stock_journal_narration,
                                  save_stock_journal_button};
    QHash<QWidget*, ui::EnterAction> special;
    // Enter on the date goes straight into the consumption grid's entry row.
    special.insert(stock_journal_date, [this] { focus_stock_journal_inline_consumption(); });
    special.insert(stock_journal_narration, [this] {
        // Enter on the narration asks through the accept dialog, then saves with confirm false
        // because the dialog has already asked.
        ui::show_tally_accept_dialog(this, [this] {
            save_stock_journal(false);
            return true;
        });
    });
    area_._setup_enter_key_navigation_for_page(stock_journal_page_widgets, special);
}

// Builds one side's tinted panel with its heading, grid and total label, and stores the grid and
// label in the side's members. Side 0 is consumption; any other value is production.
QWidget* StockJournalPage::build_panel(int side, const QString& title, const QString& tint) {
    auto* panel = new QFrame(this);
    panel->setObjectName(side == 0 ? QStringLiteral("consumptionPanel")
                                   : QStringLiteral("productionPanel"));
    ui::custom_setStyleSheet(panel,
                             QStringLiteral("QFrame#%1 { background: %2; border-radius: 14px; }")
                                 .arg(panel->objectName(), tint));
    auto* column = new QVBoxLayout(panel);
    ui::setContentsMargins(column, 12, 12, 12, 12);
    column->setSpacing(ui::scaled(8));
    auto* heading = new QLabel(title, panel);
    ui::custom_setStyleSheet(
        heading, QStringLiteral("QLabel { font-size: 10pt; font-weight: 800; color: %1; }")
                     .arg(side == 0 ? QStringLiteral("#991b1b") : QStringLiteral("#065f46")));
    auto* grid = new QTreeWidget(panel);
    grid->setObjectName(side == 0 ? QStringLiteral("stock_journal_consumption_table")
                                  : QStringLiteral("stock_journal_production_table"));
    grid->setRootIsDecorated(false);
    grid->setColumnCount(5);
    grid->setHeaderLabels({QStringLiteral("Item Name"), QStringLiteral("Qty"),
                           QStringLiteral("Rate (₹)"), QStringLiteral("Amount (₹)"),
                           QStringLiteral("Action")});
    const int widths[] = {200, 90, 90, 100, 60};
    // Column widths are given at base scale and scaled per column, in the same order as the header
    // labels above.
    for (int c = 0; c < 5; ++c) grid->setColumnWidth(c, ui::scaled(widths[c]));
    grid->setMinimumHeight(ui::scaled(220));
    ui::custom_setStyleSheet(
        grid,
        QStringLiteral(
            "QTreeWidget { background: #ffffff; border: 1px solid #e2e8f0; border-radius: 10px; }"
            "QHeaderView::section { background: #f8fafc; color: #475569; padding: 6px; font-size: "
            "9pt; "
            "font-weight: 800; border: none; }"));
    auto* total = new QLabel(panel);
    ui::custom_setStyleSheet(
        total, QStringLiteral("QLabel { font-weight: bold; font-size: 10pt; color: #0f172a; }"));
    if (side == 0) {
        stock_journal_consumption_table = grid;
        stock_journal_total_cons_label = total;
        total->setObjectName(QStringLiteral("stock_journal_total_cons_label"));
    } else {
        stock_journal_production_table = grid;
        stock_journal_total_prod_label = total;
        total->setObjectName(QStringLiteral("stock_journal_total_prod_label"));
    }
    column->addWidget(heading);
    column->addWidget(grid, 1);
    column->addWidget(total);
    return panel;
}

QString StockJournalPage::generate_stock_journal_voucher_no() const {
    return zubo::next_stock_journal_no(area_.books());
}

void StockJournalPage::refresh_proposed_number() {
    // Only Auto mode proposes a number. A typed number, or the locked number of a reopened voucher
    // (which has Auto off), is left alone.
    if (stock_journal_auto_voucher && stock_journal_auto_voucher->isChecked() &&
        stock_journal_voucher_no)
        stock_journal_voucher_no->setText(generate_stock_journal_voucher_no());
}

void StockJournalPage::update_stock_journal_voucher_mode(bool checked) {
    // Another number takes the field: the form no longer holds a reopened voucher.
    reopened_no_.clear();
    if (!stock_journal_voucher_no) return;
    if (checked) {
        stock_journal_voucher_no->setText(generate_stock_journal_voucher_no());
        stock_journal_voucher_no->setReadOnly(true);
    } else {
        // With Auto off the field starts empty and editable, for a number typed by hand.
        stock_journal_voucher_no->clear();
        stock_journal_voucher_no->setReadOnly(false);
    }
}

void StockJournalPage::update_stock_journal_tables() {
    // The totals are indexed by side, like the grids: [0] is consumption and [1] is production.
    double totals[2] = {0.0, 0.0};
    for (int side = 0; side < 2; ++side) {
        QTreeWidget* grid = table(side);
        // A grid not yet built is skipped, and so is its total; the labels then show zero.
        if (!grid) continue;
        // The side lists of the rows' drop-downs are windows of their own: they close now.
        for (QComboBox* combo : grid->findChildren<QComboBox*>()) ui::_hide_popup_search_box(combo);
        // The entry row stays from one drawing to the next: its drop-down holds every stock
        // label, and building it again after each line and each save was most of the wait.
        // Only the lines are drawn again.
        QTreeWidgetItem* entry = inline_item_combo[side] && inline_qty[side] && inline_rate[side]
                                     ? ui::row_holding(grid, inline_item_combo[side])
                                     : nullptr;
        // Every row except the kept entry row is removed. If no entry row was found, all rows go
        // and the editor pointers are dropped, so the loop further down builds a new row.
        ui::remove_rows_except(grid, entry);
        if (!entry) {
            inline_item_combo[side] = nullptr;
            inline_qty[side] = nullptr;
            inline_rate[side] = nullptr;
        }
        const std::vector<zubo::StockJournalLine>& list = lines(side);
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            const zubo::StockJournalLine& line = list[static_cast<std::size_t>(i)];
            auto* row = new QTreeWidgetItem;
            // Inserting at index i keeps the line rows, in list order, above the entry row, which
            // stays last.
            grid->insertTopLevelItem(i, row);
            row->setText(0, zubo::textOf(line.name));
            row->setText(1, zubo::fixed(zubo::numberOf(line.qty)));
            row->setText(2, zubo::fixed(zubo::numberOf(line.rate)));
            row->setText(3, zubo::fixed(lineValue(line)));
            for (int c = 0; c < 5; ++c) row->setSizeHint(c, QSize(0, ui::scaled(42)));
            QPushButton* remove = make_delete_button(24);
            // The button captures the line's index. It stays valid because every change to the
            // lists redraws the grids, which rebuilds these buttons.
            connect(remove, &QPushButton::clicked, this, [this, side, i] {
                side == 0 ? delete_consumption_item(i) : delete_production_item(i);
            });
            grid->setItemWidget(row, kActionColumn, remove);
            totals[side] += lineValue(line);
        }
    }
    if (stock_journal_total_cons_label)
        stock_journal_total_cons_label->setText(QStringLiteral("Total Consumption: ₹") +
                                                zubo::fixed(totals[0]));
    if (stock_journal_total_prod_label)
        stock_journal_total_prod_label->setText(QStringLiteral("Total Production: ₹") +
                                                zubo::fixed(totals[1]));
    // A surviving entry row is only emptied and its item list refreshed; a missing one is built
    // anew. Each side gets exactly one entry row per redraw.
    for (int side = 0; side < 2; ++side) {
        if (inline_item_combo[side])
            reset_inline_row(side);
        else
            side == 0 ? add_stock_journal_inline_consumption_row(totals[0])
                      : add_stock_journal_inline_production_row(totals[1]);
    }
    for (int side = 0; side < 2; ++side) {
        QTreeWidget* grid = table(side);
        if (!grid) continue;
        // Alignment and resize modes are applied after the entry rows exist, so those rows are
        // included. Only the name column stretches.
        ui::align_tree_widget_items(grid, QList<int>{1, 2, 3});
        QHeaderView* header = grid->header();
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < 5; ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        for (int c = 0; c < 4; ++c)
            grid->headerItem()->setTextAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
        grid->headerItem()->setTextAlignment(kActionColumn, Qt::AlignCenter);
    }
}

// The total argument is not used; the entry row is built the same way whatever the total.
void StockJournalPage::add_stock_journal_inline_consumption_row(double) { add_inline_row(0, 0.0); }

void StockJournalPage::add_stock_journal_inline_production_row(double) { add_inline_row(1, 0.0); }

namespace {

// The entry rows' item list: "End of List", then every stock item's label.
std::vector<zubo::ComboEntry> itemEntries(zubo::Books& books) {
    std::vector<zubo::ComboEntry> entries;
    // The extra slot is for the "End of List" entry, which always comes first. Null item records
    // are skipped.
    entries.reserve(books.inventory_items.size() + 1);
    entries.emplace_back(ui::kEndOfListText, endOfListData());
    for (const zubo::InventoryItemPtr& item : books.inventory_items)
        if (item)
            entries.emplace_back(books.inventory_item_display_label(item),
                                 QVariant::fromValue(item));
    return entries;
}

}  // namespace

void StockJournalPage::reset_inline_row(int side) {
    QComboBox* combo = inline_item_combo[side];
    // The combo's signals are blocked while its list is refilled and cleared, so no selection
    // handler runs on these intermediate states.
    const QSignalBlocker block(combo);
    // After a save the same records stand behind the rows and only the moved quantities change;
    // after the stock items were read again, unchanged labels keep their rows and hand out the
    // new records, and changed ones refill the list.
    const std::vector<zubo::ComboEntry> entries = itemEntries(area_.books());
    ui::refill_combo_entries(combo, entries);
    ui::reset_inline_entry_combo(combo);
    // No index and no text, so the next line starts from an empty search. Qty and Rate are emptied
    // too.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    inline_qty[side]->clear();
    inline_rate[side]->clear();
}

// Appends the side's entry row after any line rows, with an editable item drop-down and Qty and
// Rate fields. These three widgets become the side's inline_* members. Its callers only make it
// when none is kept.
void StockJournalPage::add_inline_row(int side, double) {
    QTreeWidget* grid = table(side);
    if (!grid) return;
    auto* row = new QTreeWidgetItem(grid);
    // The entry row is enabled but neither selectable nor editable as an item; input goes through
    // its cell widgets.
    row->setFlags(Qt::ItemIsEnabled);
    for (int c = 0; c < 5; ++c) row->setSizeHint(c, QSize(0, ui::scaled(42)));

    auto* combo = new QComboBox;
    combo->setObjectName(side == 0 ? QStringLiteral("stock_journal_inline_consumption_item")
                                   : QStringLiteral("stock_journal_inline_production_item"));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    ui::keep_cell_combo_size_hint_cheap(combo);
    combo->setMinimumHeight(ui::scaled(34));
    ui::custom_setStyleSheet(combo, grid_editor_sheet(false));
    // The completer filters the combo's own entries by substring, ignoring case, so typing "bolt"
    // offers a label such as "Steel Bolt".
    auto* completer = new QCompleter(combo->model(), combo);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    combo->setCompleter(completer);
    ui::set_combo_entries(combo, itemEntries(area_.books()));
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    if (QLineEdit* le = combo->lineEdit())
        le->setPlaceholderText(QStringLiteral("Search / type to filter"));
    ui::ensure_tally_dropdown_support(combo);

    const QString grid_name =
        side == 0 ? QStringLiteral("consumption") : QStringLiteral("production");
    auto* qty = new QLineEdit;
    qty->setObjectName(QStringLiteral("stock_journal_inline_%1_qty").arg(grid_name));
    qty->setPlaceholderText(QStringLiteral("Qty"));
    qty->setMinimumWidth(80);
    qty->setMinimumHeight(ui::scaled(34));
    auto* rate = new QLineEdit;
    rate->setObjectName(QStringLiteral("stock_journal_inline_%1_rate").arg(grid_name));
    rate->setPlaceholderText(QStringLiteral("Rate"));
    rate->setMinimumWidth(90);
    rate->setMinimumHeight(ui::scaled(34));
    ui::custom_setStyleSheet(qty, grid_editor_sheet(false));
    ui::custom_setStyleSheet(rate, grid_editor_sheet(false));
    grid->setItemWidget(row, 0, combo);
    grid->setItemWidget(row, 1, qty);
    grid->setItemWidget(row, 2, rate);
    inline_item_combo[side] = combo;
    inline_qty[side] = qty;
    inline_rate[side] = rate;

    // These guarded pointers let the callbacks below do nothing once the page or an editor has
    // been destroyed.
    QPointer<StockJournalPage> self(this);
    QPointer<QComboBox> comboRef(combo);
    QPointer<QLineEdit> qtyRef(qty);
    QPointer<QLineEdit> rateRef(rate);
    ui::bind_combo_auto_advance(combo);
    // Runs when the drop-down hands on focus. "End of List" leaves the grid; a real item first
    // fills Rate from its purchase price when that parses (for example "12.5" becomes its fixed
    // form), and then focuses Qty.
    ui::set_tally_move_next(combo, [self, side, comboRef, qtyRef, rateRef] {
        if (!self || !comboRef) return;
        if (ui::_is_end_of_list_combo(comboRef)) {
            // The grid is finished: consumption leads to production, production to the narration.
            if (side == 0) {
                self->focus_stock_journal_inline_production();
            } else {
                focus_selected(self->stock_journal_narration);
            }
            return;
        }
        // A typed name with no matching entry gives no item here; Rate keeps its text and only the
        // focus moves.
        if (const zubo::InventoryItemPtr item = itemOf(comboRef->currentData())) {
            const QString price = zubo::textOf(item->purchase_price).trimmed();
            double value = 0.0;
            if (!price.isEmpty() && zubo::parseNumber(price, &value) && rateRef)
                rateRef->setText(zubo::fixed(value));
        }
        focus_selected(qtyRef);
    });
    // Enter in Qty moves to Rate; Enter in Rate tries to add the line.
    new EnterKeyAction(qty, [rateRef] { focus_selected(rateRef); });
    new EnterKeyAction(rate, [self, side] {
        if (self) self->add_line(side);
    });
}

// Resolves the item, checks the numbers and appends a line, or shows a warning and leaves the
// lists as they are.
void StockJournalPage::add_line(int side) {
    QComboBox* combo = inline_item_combo[side];
    if (!combo) return;
    ui::Prompts& prompts = ui::Prompts::instance();
    zubo::InventoryItemPtr item;
    const QString text = combo->currentText().trimmed();
    const int index = combo->currentIndex();
    // The selected entry counts only if its label still equals the typed text; otherwise the text
    // is looked up by item name.
    if (index >= 0 && combo->itemText(index).trimmed() == text)
        item = itemOf(combo->itemData(index));
    // The name lookup is skipped for "End of List" in any case, and finds an item only when its
    // name matches exactly.
    if (!item && text.compare(ui::kEndOfListText, Qt::CaseInsensitive) != 0) {
        const QString wanted = zubo::inventory_name_from_display(text);
        for (const zubo::InventoryItemPtr& candidate : area_.books().inventory_items) {
            if (candidate && zubo::textOf(candidate->name) == wanted) {
                item = candidate;
                break;
            }
        }
    }
    if (!item) {
        prompts.warning(this, QStringLiteral("Error"),
                        QStringLiteral("Please select a valid item."));
        ui::focus_combo_for_search(combo);
        return;
    }
    double qty = 0.0;
    double rate = 0.0;
    if (!readNumber(inline_qty[side], &qty) || !readNumber(inline_rate[side], &rate)) {
        prompts.warning(this, QStringLiteral("Error"),
                        QStringLiteral("Please enter valid numeric quantity and rate."));
        return;
    }
    // Quantities are kept to two decimals on every voucher: what the line says is what it moves.
    qty = zubo::round2(qty);
    if (qty <= 0.0 || rate <= 0.0) {
        prompts.warning(this, QStringLiteral("Error"),
                        QStringLiteral("Quantity and Rate must be greater than zero."));
        return;
    }
    // The line records the item's name, not its record; follow_item_rename relies on this.
    lines(side).push_back({item->name, qty, rate});
    update_stock_journal_tables();
    QPointer<StockJournalPage> self(this);
    // Focus returns to the entry row on the next turn, once the redraw above has finished.
    next_turn(this, [self, side] {
        if (self) self->focus_inline(side);
    });
}

void StockJournalPage::focus_inline(int side) {
    QComboBox* combo = inline_item_combo[side];
    // A disabled drop-down is left without focus.
    if (combo && combo->isEnabled()) ui::focus_combo_for_search(combo);
}

void StockJournalPage::focus_stock_journal_inline_consumption() { focus_inline(0); }

void StockJournalPage::focus_stock_journal_inline_production() { focus_inline(1); }

void StockJournalPage::delete_consumption_item(int idx) {
    // An index outside the list is ignored. The delete buttons pass their row index, and that
    // index matches the list because every change redraws the rows.
    if (idx < 0 || idx >= static_cast<int>(consumption_items.size())) return;
    consumption_items.erase(consumption_items.begin() + idx);
    update_stock_journal_tables();
}

void StockJournalPage::delete_production_item(int idx) {
    if (idx < 0 || idx >= static_cast<int>(production_items.size())) return;
    production_items.erase(production_items.begin() + idx);
    update_stock_journal_tables();
}

void StockJournalPage::follow_item_rename(const QString& old_name, const QString& new_name) {
    // Does nothing for an empty old name or an unchanged one.
    if (old_name.isEmpty() || old_name == new_name) return;
    bool renamed = false;
    for (std::vector<zubo::StockJournalLine>* list : {&consumption_items, &production_items}) {
        for (zubo::StockJournalLine& line : *list) {
            if (zubo::textOf(line.name) != old_name) continue;
            line.name = new_name;
            renamed = true;
        }
    }
    // Shown lines are drawn again at once; a hidden page draws its lines when it is shown.
    if (renamed && isVisible()) update_stock_journal_tables();
}

void StockJournalPage::save_stock_journal(bool confirm) {
    // A date still being typed is ended before the form is read.
    if (!ui::end_date_entries(this)) return;
    zubo::StockJournalDraft draft;
    draft.number = stock_journal_voucher_no ? stock_journal_voucher_no->text() : QString();
    draft.auto_number = stock_journal_auto_voucher && stock_journal_auto_voucher->isChecked();
    draft.date = stock_journal_date ? stock_journal_date->date() : QDate::currentDate();
    draft.narration = stock_journal_narration ? stock_journal_narration->text() : QString();
    // The draft holds copies of the lines, so the form's lists stay as they are while the save
    // runs.
    draft.consumption = consumption_items;
    draft.production = production_items;
    // A non-empty reopened number tells the save that this form stands for that stored voucher.
    draft.reopened_no = reopened_no_;
    ui::WorkAreaRef areaRef(&area_);
    QPointer<StockJournalPage> self(this);
    // The saved list is read again from the table (with its ids) before the screens refresh.
    const std::optional<QString> number = save_stock_journal_entry(
        this, area_.books(), draft, confirm,
        [areaRef] {
            if (!areaRef) return;
            areaRef->books().load_stock_journals();
            areaRef->refresh_after_voucher_save();
        },
        [self] {
            // The second callback puts the focus back on the number field, if the page still
            // exists.
            if (self) ui::focus_number_again(self->stock_journal_voucher_no);
        });
    // The form is cleared only when the save produced a number and the page still exists after the
    // save's dialogs.
    if (number && self) clear_stock_journal_form();
}

void StockJournalPage::clear_stock_journal_form() {
    // The reopened number is dropped first, even when the number field is gone and the rest is
    // skipped.
    reopened_no_.clear();
    if (!stock_journal_voucher_no) return;
    consumption_items.clear();
    production_items.clear();
    if (stock_journal_narration) stock_journal_narration->clear();
    if (stock_journal_date) stock_journal_date->setDate(QDate::currentDate());
    if (stock_journal_auto_voucher && !stock_journal_auto_voucher->isChecked())
        stock_journal_auto_voucher->setChecked(true);
    stock_journal_voucher_no->setReadOnly(true);
    stock_journal_voucher_no->setText(generate_stock_journal_voucher_no());
    update_stock_journal_tables();
}

void StockJournalPage::load_stock_journal_for_edit(const QString& voucher_no) {
    // The in-memory list is the table as last read (every save and deletion reloads or trims it).
    zubo::StockJournalPtr stored;
    // Takes the first stored voucher whose number matches exactly. When there is none, a warning
    // is shown and the form is not touched.
    for (const zubo::StockJournalPtr& rec : area_.books().stock_journals) {
        if (rec && zubo::textOf(rec->voucher_no) == voucher_no) {
            stored = rec;
            break;
        }
    }
    if (!stored) {
        ui::Prompts::instance().warning(
            this, QStringLiteral("Not Found"),
            QStringLiteral("Stock Journal %1 not found.").arg(voucher_no));
        return;
    }
    // The work area shows this page before the form is reset and filled.
    area_.switch_page(12);
    clear_stock_journal_form();
    // Turning Auto off empties the number field and clears reopened_no_ through the toggled
    // handler, so the number and reopened_no_ are set after this.
    if (stock_journal_auto_voucher) stock_journal_auto_voucher->setChecked(false);
    stock_journal_voucher_no->setText(voucher_no);
    stock_journal_voucher_no->setReadOnly(true);
    // The number is locked: saved, the form replaces its stored self without a question.
    reopened_no_ = voucher_no;
    // The stored date is read as yyyy-MM-dd; a value that does not parse leaves today's date set
    // by the clear.
    const QDate date = QDate::fromString(zubo::textOf(stored->date), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid() && stock_journal_date) stock_journal_date->setDate(date);
    if (stock_journal_narration) stock_journal_narration->setText(zubo::textOf(stored->narration));
    // The stored lines are copied into the form's lists, so editing the form does not change the
    // stored record until a save.
    consumption_items = stored->consumption_items;
    production_items = stored->production_items;
    update_stock_journal_tables();
}

namespace {

// The drop-down that holds the focus inside the grid, if any.
QComboBox* focusedComboInside(const QWidget* grid) {
    // Walks up from the focused widget until it reaches the grid. The first drop-down found counts
    // only if it lies inside the grid, so focus in an editable combo's line edit also finds the
    // combo.
    if (!grid) return nullptr;
    for (QWidget* f = QApplication::focusWidget(); f && f != grid; f = f->parentWidget()) {
        if (auto* combo = qobject_cast<QComboBox*>(f))
            return grid->isAncestorOf(combo) ? combo : nullptr;
    }
    return nullptr;
}

}  // namespace

// Does nothing unless the focus is in a drop-down inside one of the two grids.
void StockJournalPage::handle_alt_c() {
    QPointer<QComboBox> combo = focusedComboInside(stock_journal_consumption_table);
    if (!combo) combo = focusedComboInside(stock_journal_production_table);
    if (!combo) return;
    // The combo is guarded because the dialog runs in between and the drop-down may be destroyed
    // meanwhile; nothing happens if the dialog creates no item.
    const zubo::InventoryItemPtr made = area_.open_new_inventory_item_dialog();
    if (!made || !combo) return;
    zubo::Books& books = area_.books();
    // The inventory is reloaded so the new item is in the list before the combo is rebuilt.
    books.load_inventory();
    // The list is rebuilt directly, "End of List" first, then every non-null item's label.
    combo->clear();
    combo->addItem(ui::kEndOfListText, ui::end_of_list_entry_data());
    for (const zubo::InventoryItemPtr& item : books.inventory_items) {
        if (!item) continue;
        combo->addItem(books.inventory_item_display_label(item), QVariant::fromValue(item));
    }
    const QString name = zubo::textOf(made->name);
    // The new item is made current by exact name match; if no entry matches, the rebuilt list is
    // left with whatever is current after the rebuild.
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        const zubo::InventoryItemPtr rec = data.canConvert<zubo::InventoryItemPtr>()
                                               ? data.value<zubo::InventoryItemPtr>()
                                               : nullptr;
        if (rec && zubo::textOf(rec->name) == name) {
            combo->setCurrentIndex(i);
            break;
        }
    }
    combo->setFocus(Qt::OtherFocusReason);
    // The global refresh comes last, after the new item is current and focused.
    area_.global_refresh();
}

}  // namespace vouchers
