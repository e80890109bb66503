// The Display and Amend tabs of the Inventory page: both item lists (200 rows at most), the
// Amend search, loading an item into the Amend form, its alteration (with the rename carried
// into the stored voucher lines), its deletion after the usage test, and clearing the form.
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "common/errors.h"
#include "common/logging.h"
#include "common/numbers.h"
#include "masters/inventory_page.h"
#include "masters/stock_item_saving.h"
#include "store/open_failure.h"
#include "store/voucher_entries.h"
#include "ui/flat_list.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"
#include "ui/scaling.h"
#include "ui/work_area.h"

namespace masters {

namespace {

const zubo::Logger kLog("zubo.masters");

// Caps both lists at 200 rows. Display takes only the first 200 slots, and null slots among them
// give no row, while the Amend list keeps scanning until it has 200 matching rows.
constexpr int kListLimit = 200;

const QString kHeadingSheet = QStringLiteral(
    "QLabel { font-family: \"Segoe UI\"; font-size: 12pt; font-weight: bold; color: #0f172a; }");
const QString kLineSheet =
    QStringLiteral("QLabel { font-family: \"Segoe UI\"; font-size: 10pt; color: #64748b; }");
const QString kCaptionSheet = QStringLiteral(
    "QLabel { font-family: \"Segoe UI\"; font-size: 10pt; font-weight: bold; color: #0f172a; }");

QLabel* label(const QString& text, const QString& sheet, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    ui::custom_setStyleSheet(l, sheet);
    return l;
}

// The object name is set so the tree can be found by name, as other widgets on this page are.
QTreeWidget* flatList(QWidget* parent, const QString& name, const QStringList& headers) {
    QTreeWidget* tree = ui::flat_list(parent, headers);
    tree->setObjectName(name);
    return tree;
}

// Shows a stored text in a drop-down: its entry when it has one, else the text alone.
void showChoice(QComboBox* combo, const QString& text) {
    // Signals are blocked so that showing a stored value does not run the drop-down's change
    // handlers.
    const QSignalBlocker blocker(combo);
    // An exact, case-sensitive match is needed; a stored "Box" that is not in the list gives -1,
    // which clears the selection, and setEditText then shows "Box" anyway, as long as the combo is
    // editable.
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(index);
    combo->setEditText(text);
}

// The colour fills %1 and the hover colour fills %2; the disabled rule greys the button while no
// item is loaded.
QPushButton* actionButton(const QString& text, const QString& name, const QString& colour,
                          const QString& hover, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    ui::custom_setStyleSheet(
        button, QStringLiteral("QPushButton { background-color: %1; color: #ffffff; "
                               "font-family: \"Segoe UI\"; font-weight: bold; border: none; "
                               "border-radius: 4px; padding: 8px 18px; }"
                               "QPushButton:hover { background-color: %2; }"
                               "QPushButton:disabled { background-color: #e5e7eb; "
                               "color: #9ca3af; }")
                    .arg(colour, hover));
    return button;
}

}  // namespace

// An item that tracks serials shows its serial stock count rounded to a whole number, so 2.6 shows
// as "3". Any other item shows its stored opening_qty as it is.
QString InventoryPage::shown_quantity(const zubo::InventoryItemRecord& item) {
    if (zubo::Books::item_tracks_serials(&item)) {
        const double count = area_.books().get_serial_stock_qty(item.name);
        return QString::number(static_cast<qlonglong>(std::llround(count)));
    }
    return zubo::textOf(item.opening_qty);
}

// ---------------------------------------------------------------------------------------------
// Display

QWidget* InventoryPage::create_inventory_display_page() {
    // Made in the tab stack that holds it, so that adding it does not restyle it.
    auto* page = new QWidget(inventory_stack);
    page->setObjectName(QStringLiteral("inventoryDisplayPage"));
    auto* outer = new QVBoxLayout(page);
    ui::setContentsMargins(outer, 0, 0, 0, 0);
    QFrame* box = inventory_card(page);
    auto* column = new QVBoxLayout(box);
    ui::setContentsMargins(column, 20, 18, 20, 18);
    column->setSpacing(ui::scaled(8));
    column->addWidget(label(QStringLiteral("Inventory Items"), kHeadingSheet, box));
    column->addWidget(label(
        QStringLiteral("Review your product catalog, pricing, and stock in a clean table view."),
        kLineSheet, box));
    // The seven headers match, in order, the seven texts each row gets in refresh_inventory_table.
    inventory_table =
        flatList(box, QStringLiteral("inventory_table"),
                 {QStringLiteral("Name"), QStringLiteral("HSN"), QStringLiteral("Price"),
                  QStringLiteral("Unit"), QStringLiteral("GST"), QStringLiteral("Qty"),
                  QStringLiteral("Description")});
    // Only the first four columns get fixed widths; the rest keep the list's defaults.
    inventory_table->setColumnWidth(0, 180);
    inventory_table->setColumnWidth(1, 100);
    inventory_table->setColumnWidth(2, 100);
    inventory_table->setColumnWidth(3, 100);
    column->addWidget(inventory_table, 1);
    outer->addWidget(box, 1);
    // The table is filled once at build time; later fills come from refresh_inventory_table.
    refresh_inventory_table();
    return page;
}

void InventoryPage::refresh_inventory_table() {
    // The pointer is guarded, so a refresh before the page is built, or after the table is gone,
    // does nothing.
    if (!inventory_table) return;
    QList<QTreeWidgetItem*> rows;
    // With 250 items only slots 0 to 199 are read, and a null slot among them gives no row, so the
    // table can hold fewer than 200 rows.
    const std::size_t count =
        std::min<std::size_t>(area_.books().inventory_items.size(), kListLimit);
    for (std::size_t i = 0; i < count; ++i) {
        const zubo::InventoryItemPtr& item = area_.books().inventory_items[i];
        if (!item) continue;
        using zubo::textOf;
        auto* row = new QTreeWidgetItem(
            QStringList{textOf(item->name), textOf(item->hsn_code), textOf(item->purchase_price),
                        textOf(item->unit), textOf(item->gst), shown_quantity(*item),
                        textOf(item->description)});
        // Each row stores its position in inventory_items, so a row maps back to its record even
        // when rows are skipped or filtered.
        row->setData(0, Qt::UserRole, static_cast<int>(i));
        rows << row;
    }
    // refill_list replaces the previous rows with the new set.
    ui::refill_list(inventory_table, rows);
}

// ---------------------------------------------------------------------------------------------
// Amend

QWidget* InventoryPage::create_inventory_amend_page() {
    // Made in the tab stack that holds it, so that adding it does not restyle it.
    auto* page = new QWidget(inventory_stack);
    page->setObjectName(QStringLiteral("inventoryAmendPage"));
    auto* panels = new QHBoxLayout(page);
    ui::setContentsMargins(panels, 0, 0, 0, 0);
    panels->setSpacing(ui::scaled(16));

    QFrame* left = inventory_card(page);
    auto* leftColumn = new QVBoxLayout(left);
    ui::setContentsMargins(leftColumn, 16, 16, 16, 16);
    leftColumn->setSpacing(ui::scaled(8));
    auto* title = new QHBoxLayout();
    title->addWidget(label(QStringLiteral("📦"), kHeadingSheet, left));
    title->addWidget(label(QStringLiteral("Select Item to Amend"), kHeadingSheet, left));
    title->addStretch(1);
    leftColumn->addLayout(title);
    inventory_amend_search = new QLineEdit(left);
    inventory_amend_search->setObjectName(QStringLiteral("inventory_amend_search"));
    inventory_amend_search->setPlaceholderText(QStringLiteral("Search inventory items..."));
    leftColumn->addWidget(inventory_amend_search);
    inventory_amend_list =
        flatList(left, QStringLiteral("inventory_amend_list"),
                 {QStringLiteral("Name"), QStringLiteral("Unit"), QStringLiteral("Qty")});
    inventory_amend_list->setColumnWidth(0, 180);
    inventory_amend_list->setColumnWidth(1, 120);
    leftColumn->addWidget(inventory_amend_list, 1);

    QFrame* right = inventory_card(page);
    auto* rightColumn = new QVBoxLayout(right);
    ui::setContentsMargins(rightColumn, 16, 16, 16, 16);
    rightColumn->setSpacing(ui::scaled(8));
    rightColumn->addWidget(label(QStringLiteral("Edit Inventory Item"), kHeadingSheet, right));
    rightColumn->addWidget(label(
        QStringLiteral("Update pricing, stock, and product details quickly."), kLineSheet, right));
    // The edit fields come from the same maker as the create form's, under their own
    // "inventoryEdit" name prefix.
    edit_fields = make_fields(right, QStringLiteral("inventoryEdit"));
    auto* form = new QFormLayout();
    form->addRow(label(QStringLiteral("Name"), kCaptionSheet, right), edit_fields.name);
    form->addRow(label(QStringLiteral("HSN Code"), kCaptionSheet, right), edit_fields.hsn);
    form->addRow(label(QStringLiteral("Purchase Price"), kCaptionSheet, right), edit_fields.price);
    form->addRow(label(QStringLiteral("Description"), kCaptionSheet, right),
                 edit_fields.description);
    form->addRow(label(QStringLiteral("Unit"), kCaptionSheet, right), edit_fields.unit);
    form->addRow(label(QStringLiteral("GST %"), kCaptionSheet, right), edit_fields.gst);
    form->addRow(label(QStringLiteral("Quantity"), kCaptionSheet, right), edit_fields.qty);
    // The serial-tracking check box spans the whole form row and has no caption.
    form->addRow(edit_fields.track);
    rightColumn->addLayout(form);

    inventory_update_btn =
        actionButton(QStringLiteral("Update Ite&m"), QStringLiteral("inventory_update_btn"),
                     QStringLiteral("#16a34a"), QStringLiteral("#15803d"), right);
    inventory_delete_btn =
        actionButton(QStringLiteral("D&elete Item"), QStringLiteral("inventory_delete_btn"),
                     QStringLiteral("#ef4444"), QStringLiteral("#dc2626"), right);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(inventory_update_btn);
    buttons->addWidget(inventory_delete_btn);
    buttons->addStretch(1);
    rightColumn->addLayout(buttons);
    rightColumn->addStretch(1);
    // Update and Delete stay disabled until an item is loaded, and again after each clear.
    set_amend_buttons_enabled(false);

    panels->addWidget(left, 1);
    panels->addWidget(right, 1);

    // The search filters the rows listed at once, without a delay.
    connect(inventory_amend_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { filter_inventory_amend_list(text); });
    // From the search, Enter goes into the list; Enter on a row loads it as a click does.
    connect(inventory_amend_search, &QLineEdit::returnPressed, this,
            [this] { ui::focus_first_shown_row(inventory_amend_list); });
    // Down from the search also moves into the list, to its first shown row.
    ui::step_into_list_on_down(inventory_amend_search,
                               [this] { ui::focus_first_shown_row(inventory_amend_list); });
    connect(inventory_amend_list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int column) {
                on_inventory_selected_for_amend(item, column);
            });
    connect(inventory_amend_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item, int column) {
                on_inventory_selected_for_amend(item, column);
                // Focus moves to the name only when an item is loaded, and the name is selected so
                // typing replaces it.
                if (current_edit_inventory_index && edit_fields.name) {
                    edit_fields.name->setFocus(Qt::OtherFocusReason);
                    edit_fields.name->selectAll();
                }
            });
    connect(inventory_update_btn, &QPushButton::clicked, this,
            [this] { _trigger_update_inventory_item_and_clear_form(); });
    connect(inventory_delete_btn, &QPushButton::clicked, this, [this] { delete_inventory_item(); });

    inventory_amend_widgets = {edit_fields.name,        edit_fields.hsn,   edit_fields.price,
                               edit_fields.description, edit_fields.unit,  edit_fields.gst,
                               edit_fields.qty,         edit_fields.track, inventory_update_btn};
    // Besides the Enter order, the quantity field is paired with the update action.
    area_._setup_enter_key_navigation_for_page(
        inventory_amend_widgets,
        {{edit_fields.qty.data(), [this] { _trigger_update_inventory_item_and_clear_form(); }}});

    refresh_inventory_amend_list();
    return page;
}

// Rows are matched on name and unit joined by a blank and lowercased, so a search of "kg" lists an
// item called Rice whose unit is kg. The scan stops at 200 matching rows.
void InventoryPage::refresh_inventory_amend_list() {
    if (!inventory_amend_list) return;
    const QString query =
        inventory_amend_search ? inventory_amend_search->text().trimmed().toLower() : QString();
    QList<QTreeWidgetItem*> rows;
    for (std::size_t i = 0; i < area_.books().inventory_items.size() && rows.size() < kListLimit;
         ++i) {
        const zubo::InventoryItemPtr& item = area_.books().inventory_items[i];
        if (!item) continue;
        const QString name = zubo::textOf(item->name);
        const QString unit = zubo::textOf(item->unit);
        if (!query.isEmpty() && !(name + QLatin1Char(' ') + unit).toLower().contains(query))
            continue;
        auto* row = new QTreeWidgetItem(QStringList{name, unit, shown_quantity(*item)});
        row->setData(0, Qt::UserRole, static_cast<int>(i));
        rows << row;
    }
    ui::refill_list(inventory_amend_list, rows);
    // Records which search text built these rows, so the filter can tell whether its text lies
    // within them.
    amend_rows_query_ = query;
    // A reload that put another item at the remembered position must not let Update or Delete
    // act on it.
    if (current_edit_inventory_index && !loaded_item_still_there()) {
        current_edit_inventory_index.reset();
        set_amend_buttons_enabled(false);
    }
}

void InventoryPage::filter_inventory_amend_list(const QString& text) {
    if (!inventory_amend_list) return;
    // The query is lowercased but not trimmed for matching; only the rebuild test below trims it.
    const QString query = text.toLower();
    // A rebuild while a search text stood listed only the items that text chose. A search that
    // no longer narrows that text would hide rows among those few and miss the others, so the
    // list is first built again from the refreshed items with the new text.
    if (!amend_rows_query_.isEmpty() && !query.trimmed().contains(amend_rows_query_))
        refresh_inventory_amend_list();
    // The rows' name, unit and quantity, joined by single blanks.
    ui::filter_rows(inventory_amend_list,
                    [&query](const QString& row) { return row.toLower().contains(query); });
}

// False when nothing is loaded, when the remembered position holds no record, or when the record
// there has another name than the one loaded; for example, an item that slid into slot 3 after a
// deletion fails the name test.
bool InventoryPage::loaded_item_still_there() const {
    if (!current_edit_inventory_index) return false;
    const int i = *current_edit_inventory_index;
    if (!ui::holds_record_at(area_.books().inventory_items, i)) return false;
    return zubo::textOf(area_.books().inventory_items[i]->name) == loaded_name_;
}

void InventoryPage::set_amend_buttons_enabled(bool enabled) {
    // Each button is checked first, so this also works before the page is built.
    if (inventory_update_btn) inventory_update_btn->setEnabled(enabled);
    if (inventory_delete_btn) inventory_delete_btn->setEnabled(enabled);
}

void InventoryPage::on_inventory_selected_for_amend(QTreeWidgetItem* item, int) {
    // A row that does not map to a stored record loads nothing and leaves the form and buttons as
    // they were.
    const std::optional<int> at = ui::row_record_index(item, area_.books().inventory_items);
    if (!at) return;
    const int i = *at;
    const zubo::InventoryItemRecord& rec = *area_.books().inventory_items[i];
    using zubo::textOf;
    edit_fields.name->setText(textOf(rec.name));
    edit_fields.hsn->setText(textOf(rec.hsn_code));
    edit_fields.price->setText(textOf(rec.purchase_price));
    edit_fields.description->setText(textOf(rec.description));
    // A blank unit is shown as "Unit" and a blank GST as "0%".
    showChoice(edit_fields.unit,
               zubo::isBlank(rec.unit) ? QStringLiteral("Unit") : textOf(rec.unit));
    showChoice(edit_fields.gst, zubo::isBlank(rec.gst) ? QStringLiteral("0%") : textOf(rec.gst));
    // The running quantity, also for a tracked item.
    edit_fields.qty->setText(textOf(rec.opening_qty));
    edit_fields.track->setChecked(zubo::Books::item_tracks_serials(&rec));
    set_amend_buttons_enabled(true);
    current_edit_inventory_index = i;
    // The loaded name is kept so loaded_item_still_there can tell if the list shifts under the
    // form.
    loaded_name_ = textOf(rec.name);
}

// Forwards to update_inventory_item, which itself clears the form after a successful update or
// when the item is gone.
void InventoryPage::_trigger_update_inventory_item_and_clear_form() { update_inventory_item(); }

void InventoryPage::update_inventory_item() {
    // With no item loaded, Update does nothing.
    if (!current_edit_inventory_index) return;
    ui::Prompts& prompts = ui::Prompts::instance();
    if (!loaded_item_still_there()) {
        // The list changed under the form; act on no item rather than on another one.
        clear_inventory_edit_form();
        return;
    }
    const int i = *current_edit_inventory_index;
    // The old record is kept before the replacement so that its name can be compared and reported
    // afterwards.
    const zubo::InventoryItemPtr old = area_.books().inventory_items[static_cast<std::size_t>(i)];
    const StockItemFormTexts form = edit_fields.texts();
    const QString name = form.name.trimmed();
    if (name.isEmpty()) {
        const zubo::Refusal refusal = zubo::name_required();
        prompts.warning(this, refusal.title, refusal.message);
        return;
    }
    // The loaded item's own position is passed along with the name to this duplicate test.
    if (inventory_name_exists(area_.books().inventory_items, name, i)) {
        prompts.warning(this, QStringLiteral("Duplicate Item"),
                        QStringLiteral("Item '%1' already exists.").arg(name));
        return;
    }
    // Only a new name is looked at: a stored one keeps its form through any other change.
    if (const QString oldName = old ? zubo::textOf(old->name).trimmed() : QString();
        oldName != name) {
        if (const auto refusal = zubo::item_name_refusal(name)) {
            prompts.warning(this, refusal->title, refusal->message);
            return;
        }
    }
    // Reading and checking the numeric fields is left to build_stock_item, which reports a refusal
    // instead of throwing.
    const StockItemFromForm built = build_stock_item(form);
    if (built.refusal) {
        prompts.warning(this, built.refusal->title, built.refusal->message);
        return;
    }
    // An item that tracked serials already has them: it is never asked again.
    std::optional<QStringList> serials;
    if (built.serials_to_ask > 0 && !zubo::Books::item_tracks_serials(old)) {
        // A cancelled serial prompt gives no list, and the update stops with nothing saved.
        serials = ask_opening_serials(name, built.serials_to_ask);
        if (!serials) return;
    }
    try {
        // Today's date is passed in ISO form (yyyy-MM-dd).
        replace_stock_item(area_.books(), i, built.record, serials,
                           QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    } catch (const std::exception& e) {
        // On failure the error is logged and shown, and the form stays loaded so it can be tried
        // again.
        kLog.error(QStringLiteral("Updating a stock item failed: ") + zubo::describeException(e));
        prompts.critical(
            this, QStringLiteral("Update Error"),
            zubo::saveFailureText(QStringLiteral("Unable to update inventory item."), e));
        return;
    }
    // The new name is stored at once, so the still-there test now matches the renamed record at
    // position i.
    loaded_name_ = name;
    // Stored vouchers took the new name with the item; lines kept on a voucher page take it too.
    const QString oldName = old ? zubo::textOf(old->name) : QString();
    const QString newName = zubo::textOf(built.record->name);
    // A rename is reported only when there was a non-blank old name and the text changed; "Rice"
    // renamed to "Rice 5kg" is passed on.
    if (!oldName.trimmed().isEmpty() && oldName != newName)
        area_.stock_item_renamed(oldName, newName);
    prompts.information(this, QStringLiteral("Success"),
                        QStringLiteral("Item '%1' updated successfully!").arg(name));
    // The work area is refreshed before the form is cleared, so the lists already show the changed
    // item.
    area_.global_refresh();
    clear_inventory_edit_form();
}

void InventoryPage::delete_inventory_item() {
    if (!current_edit_inventory_index) return;
    // As with Update, a list that changed under the form makes Delete clear the form rather than
    // remove another item.
    if (!loaded_item_still_there()) {
        clear_inventory_edit_form();
        return;
    }
    const int i = *current_edit_inventory_index;
    const QString name =
        zubo::textOf(area_.books().inventory_items[static_cast<std::size_t>(i)]->name);
    ui::Prompts& prompts = ui::Prompts::instance();
    // A failure of the usage test goes to the application's handler: an error must not read as
    // "unused".
    if (has_transactions_for_inventory(area_.books().conn(), name)) {
        prompts.warning(this, QStringLiteral("Cannot Delete Item"),
                        QStringLiteral("Cannot delete '%1' because it has associated "
                                       "transactions.\n\nPlease delete all related transactions "
                                       "first before deleting this inventory item.")
                            .arg(name));
        return;
    }
    // The default button is No, so a stray Enter keeps the item; declining removes nothing.
    if (!prompts.questionDefaultNo(
            this, QStringLiteral("Delete Item"),
            QStringLiteral("Are you sure you want to delete '%1'?").arg(name)))
        return;
    try {
        // The position i was checked by loaded_item_still_there just above, so it names the loaded
        // item.
        remove_stock_item(area_.books(), i);
    } catch (const std::exception& e) {
        // The item is back in memory and in the file; the operator is told what to do.
        kLog.error(QStringLiteral("Deleting a stock item failed: ") + zubo::describeException(e));
        prompts.critical(
            this, QStringLiteral("Delete Error"),
            zubo::saveFailureText(QStringLiteral("Unable to delete inventory item."), e));
        return;
    }
    // The form is cleared only after a successful delete; on failure it stays loaded.
    area_.global_refresh();
    clear_inventory_edit_form();
}

void InventoryPage::clear_inventory_edit_form() {
    // After this nothing is loaded: both buttons are off, the list has no selection and
    // loaded_item_still_there returns false.
    edit_fields.reset();
    set_amend_buttons_enabled(false);
    if (inventory_amend_list) inventory_amend_list->clearSelection();
    current_edit_inventory_index.reset();
    loaded_name_.clear();
}

}  // namespace masters
