/*
 * Builds the Inventory page: a dark header, a row of three tab buttons, and a stacked widget. The
 * stack's pages come from create_inventory_form_page, create_inventory_display_page and
 * create_inventory_amend_page, in that order, so tab index i and stack index i name the same page;
 * the tab clicks, first_field and the constructor's start on index 0 all rely on this. The Create
 * form's widgets are made by make_fields and held in create_fields. Their texts() feed
 * save_inventory_item, which checks the name, builds a record through build_stock_item, asks
 * opening serials when the record needs them and appends it to the books. It then refreshes the
 * work area and resets the form.
 */
#include "masters/inventory_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/errors.h"
#include "common/logging.h"
#include "masters/stock_item_saving.h"
#include "store/open_failure.h"
#include "store/voucher_entries.h"
#include "ui/dropdown_keys.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"
#include "ui/scaling.h"
#include "ui/serial_dialogs.h"
#include "ui/tally_dropdown.h"
#include "ui/work_area.h"

namespace masters {

namespace {

// Only the save failure path in this file writes to this logger.
const zubo::Logger kLog("zubo.masters");

// Makes a label owned by parent and styled through ui::custom_setStyleSheet; callers pass whole
// QLabel rules, not bare properties.
QLabel* styledLabel(const QString& text, const QString& sheet, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    ui::custom_setStyleSheet(label, sheet);
    return label;
}

// The object name lets style sheets and lookups find the field; the placeholder serves as its
// caption, since the Create form puts no labels beside its fields.
QLineEdit* textField(QWidget* parent, const QString& name, const QString& placeholder) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    return edit;
}

QComboBox* choiceList(QWidget* parent, const QString& name, const QStringList& entries) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(entries);
    // Searchable; a stored text outside the choices (a unit read from a Tally file) is shown as
    // it is.
    ui::set_combo_search_prompt(combo);
    // Selects the first entry after the search prompt is set up, so the form opens on a real
    // choice rather than an empty list.
    combo->setCurrentIndex(0);
    return combo;
}

// Returns a list to its first entry with its signals blocked, so resetting a form triggers none of
// the list's connected slots. The edit text is set too, because an editable list may still show
// typed search text. A list already destroyed leaves the QPointer null and is skipped.
void selectFirst(QComboBox* combo) {
    if (!combo) return;
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(0);
    combo->setEditText(combo->itemText(0));
}

}  // namespace

// The card rule is keyed on the inventoryCard object name, so it styles only that frame and not
// child frames. The drop-down rules shrink the arrow to nothing, so lists look like plain text
// fields.
QString inventory_card_stylesheet() {
    return QStringLiteral(
        "QFrame#inventoryCard { background-color: #ffffff; border: 1px solid #dbe3ec; "
        "border-radius: 10px; }"
        "QLabel { background: transparent; }"
        "QLineEdit, QComboBox { background-color: #ffffff; border: 1px solid #cbd5e1; "
        "border-radius: 4px; padding: 8px 10px; font-family: \"Segoe UI\"; font-size: 10pt; "
        "color: #0f172a; }"
        "QLineEdit:focus, QComboBox:focus { border: 2px solid #f5a623; }"
        "QComboBox::drop-down { width: 0px; border: none; }"
        "QComboBox::down-arrow { image: none; width: 0px; height: 0px; }"
        "QCheckBox { font-family: \"Segoe UI\"; font-size: 10pt; color: #0f172a; }"
        "QTreeWidget { background-color: #ffffff; alternate-background-color: #f4f7fb; "
        "border: 1px solid #cbd5e1; border-radius: 4px; font-family: \"Segoe UI\"; "
        "font-size: 9pt; }"
        "QTreeWidget::item:selected { background-color: #FACC15; color: #0f172a; }");
}

QFrame* inventory_card(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("inventoryCard"));
    ui::custom_setStyleSheet(frame, inventory_card_stylesheet());
    return frame;
}

// Copies raw, untrimmed texts; trimming and checking are left to save_inventory_item and
// build_stock_item. Every pointer is dereferenced, so this may only run while all eight widgets
// exist.
StockItemFormTexts StockItemFields::texts() const {
    StockItemFormTexts t;
    t.name = name->text();
    t.hsn_code = hsn->text();
    t.purchase_price = price->text();
    t.description = description->text();
    t.unit = unit->currentText();
    t.gst = gst->currentText();
    t.opening_qty = qty->text();
    t.track_serials = track->isChecked();
    return t;
}

// Works through the raw pointers of the QPointers, skipping any that are null. It is const because
// only the widgets change, never the pointers held.
void StockItemFields::reset() const {
    for (QLineEdit* edit : {name.data(), hsn.data(), price.data(), description.data(), qty.data()})
        if (edit) edit->clear();
    selectFirst(unit);
    selectFirst(gst);
    if (track) track->setChecked(false);
}

// The header and tab row are built before the stack exists. This is safe because the tab lambdas
// reach inventory_stack only when clicked, and by then it has been set below.
InventoryPage::InventoryPage(ui::WorkArea& area, QWidget* parent) : QWidget(parent), area_(area) {
    setObjectName(QStringLiteral("inventoryPage"));
    auto* layout = new QVBoxLayout(this);
    ui::setContentsMargins(layout, 24, 24, 24, 24);
    layout->setSpacing(ui::scaled(16));
    layout->addWidget(build_header());
    layout->addWidget(build_tabs_row());

    inventory_stack = new QStackedWidget(this);
    inventory_stack->setObjectName(QStringLiteral("inventory_stack"));
    inventory_stack->addWidget(create_inventory_form_page());
    inventory_stack->addWidget(create_inventory_display_page());
    inventory_stack->addWidget(create_inventory_amend_page());
    // Opens on Create, in step with the Create tab that build_tabs_row marks active.
    inventory_stack->setCurrentIndex(0);
    // A stretch factor of 1 gives the stack all leftover height below the header and tabs.
    layout->addWidget(inventory_stack, 1);
}

QWidget* InventoryPage::build_header() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("inventoryHeader"));
    ui::custom_setStyleSheet(bar,
                             QStringLiteral("QFrame#inventoryHeader { background-color: #0d3d59; "
                                            "border-radius: 8px; }"));
    auto* row = new QHBoxLayout(bar);
    ui::setContentsMargins(row, 18, 12, 18, 12);
    row->addWidget(styledLabel(QStringLiteral("Inventory Management"),
                               QStringLiteral("QLabel { color: #ffffff; font-family: \"Segoe UI\"; "
                                              "font-size: 16pt; font-weight: bold; }"),
                               bar));
    row->addStretch(1);
    return bar;
}

QWidget* InventoryPage::build_tabs_row() {
    auto* row = new QWidget(this);
    auto* tabs = new QHBoxLayout(row);
    ui::setContentsMargins(tabs, 0, 0, 0, 0);
    // labels and names are parallel arrays, and each index is also the stack index that button
    // shows.
    const QString labels[] = {QStringLiteral("Create"), QStringLiteral("Display"),
                              QStringLiteral("Amend")};
    const QString names[] = {QStringLiteral("inv_create_tab"), QStringLiteral("inv_display_tab"),
                             QStringLiteral("inv_amend_tab")};
    QPushButton* made[3];
    for (int i = 0; i < 3; ++i) {
        made[i] = new QPushButton(labels[i], row);
        made[i]->setObjectName(names[i]);
        made[i]->setCursor(Qt::PointingHandCursor);
        made[i]->setFocusPolicy(Qt::NoFocus);
        // A click shows its tab and marks it; it clears nothing and moves no focus.
        connect(made[i], &QPushButton::clicked, this, [this, i] {
            // tab_buttons() is read at click time, after the three pointers below have been
            // stored. value(i) yields null rather than failing for an index outside the list.
            area_.activate_tab_group(tab_buttons().value(i), tab_buttons());
            inventory_stack->setCurrentIndex(i);
        });
        tabs->addWidget(made[i]);
    }
    tabs->addStretch(1);
    inv_create_tab = made[0];
    inv_display_tab = made[1];
    inv_amend_tab = made[2];
    // Marks Create as the active tab at start, matching the stack's initial index 0.
    area_.activate_tab_group(inv_create_tab, tab_buttons());
    return row;
}

// The order is the stack order. An entry is null if its button has been destroyed, because the
// QPointer converts to null.
QList<QPushButton*> InventoryPage::tab_buttons() const {
    return {inv_create_tab, inv_display_tab, inv_amend_tab};
}

// Maps the shown stack index to the widget to focus. It returns null before the stack exists and
// for any index past the three pages.
QWidget* InventoryPage::first_field() const {
    if (!inventory_stack) return nullptr;
    switch (inventory_stack->currentIndex()) {
        case 0:
            return inventory_product_name;
        case 1:
            return inventory_table;
        case 2:
            return inventory_amend_search;
        default:
            return nullptr;
    }
}

// Object names are prefix plus field. For example, prefix "inventory" gives "inventoryName",
// "inventoryHsn", "inventoryPrice" and so on up to "inventoryTrack". The Create page renames its
// name field afterwards.
StockItemFields InventoryPage::make_fields(QWidget* parent, const QString& prefix) {
    StockItemFields f;
    f.name =
        textField(parent, prefix + QStringLiteral("Name"), QStringLiteral("Product / Item Name"));
    f.hsn = textField(parent, prefix + QStringLiteral("Hsn"), QStringLiteral("HSN Code"));
    f.price =
        textField(parent, prefix + QStringLiteral("Price"), QStringLiteral("Purchase Price (₹)"));
    f.description = textField(parent, prefix + QStringLiteral("Description"),
                              QStringLiteral("Description / Category"));
    f.unit = choiceList(parent, prefix + QStringLiteral("Unit"), ui::INVENTORY_UNIT_OPTIONS);
    f.gst = choiceList(parent, prefix + QStringLiteral("Gst"), gst_rate_options());
    f.qty =
        textField(parent, prefix + QStringLiteral("Qty"), QStringLiteral("Opening Stock Quantity"));
    f.track = new QCheckBox(QStringLiteral("Track Serial Numbers"), parent);
    f.track->setObjectName(prefix + QStringLiteral("Track"));
    // Committing a unit moves to the GST list, committing a rate to the quantity.
    ui::bind_combo_auto_advance(f.unit, f.gst.data());
    ui::bind_combo_auto_advance(f.gst, f.qty.data());
    return f;
}

// ---------------------------------------------------------------------------------------------
// Create

QWidget* InventoryPage::create_inventory_form_page() {
    // Made in the tab stack that holds it, so that adding it does not restyle it.
    auto* page = new QWidget(inventory_stack);
    page->setObjectName(QStringLiteral("inventoryCreatePage"));
    auto* outer = new QVBoxLayout(page);
    ui::setContentsMargins(outer, 0, 0, 0, 0);

    QFrame* card = inventory_card(page);
    auto* column = new QVBoxLayout(card);
    ui::setContentsMargins(column, 20, 18, 20, 18);
    column->setSpacing(ui::scaled(10));
    column->addWidget(
        styledLabel(QStringLiteral("Product Information"),
                    QStringLiteral("QLabel { font-family: \"Segoe UI\"; font-size: 12pt; "
                                   "font-weight: bold; color: #0f172a; }"),
                    card));
    column->addWidget(styledLabel(
        QStringLiteral("Add items to your inventory with pricing, HSN, and stock quantity."),
        QStringLiteral("QLabel { font-family: \"Segoe UI\"; font-size: 10pt; color: #64748b; }"),
        card));

    // The name field is renamed from inventoryName to inventory_product_name. first_field and the
    // refocus after saving both reach it through inventory_product_name.
    create_fields = make_fields(card, QStringLiteral("inventory"));
    inventory_product_name = create_fields.name;
    inventory_product_name->setObjectName(QStringLiteral("inventory_product_name"));

    // Fields go in as name, HSN beside price, description, unit beside GST, quantity, then the
    // serial box. Each pair shares its row equally through stretch 1.
    column->addWidget(create_fields.name);
    auto* pair = new QHBoxLayout();
    pair->addWidget(create_fields.hsn, 1);
    pair->addWidget(create_fields.price, 1);
    column->addLayout(pair);
    column->addWidget(create_fields.description);
    auto* lists = new QHBoxLayout();
    lists->addWidget(create_fields.unit, 1);
    lists->addWidget(create_fields.gst, 1);
    column->addLayout(lists);
    column->addWidget(create_fields.qty);
    column->addWidget(create_fields.track);

    // The & makes Alt+V a shortcut; NoFocus keeps a click from pulling focus off the fields.
    inventory_save_btn = new QPushButton(QStringLiteral("SA&VE TO INVENTORY"), card);
    inventory_save_btn->setObjectName(QStringLiteral("inventory_save_btn"));
    inventory_save_btn->setFocusPolicy(Qt::NoFocus);
    inventory_save_btn->setCursor(Qt::PointingHandCursor);
    ui::custom_setStyleSheet(
        inventory_save_btn,
        QStringLiteral("QPushButton { background-color: #0d3d59; color: #ffffff; "
                       "font-family: \"Segoe UI\"; font-weight: bold; border: none; "
                       "border-radius: 4px; padding: 10px 18px; }"
                       "QPushButton:hover { background-color: #092c42; }"));
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(inventory_save_btn);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    outer->addWidget(card, 1);

    // The count reflects the books as they stand when the page is built. Later counts appear only
    // when this label is rewritten, which is why it is kept in inventory_count_label.
    auto* count = new QLabel(
        QStringLiteral("Total Products: ") + QString::number(area_.books().inventory_items.size()),
        page);
    count->setObjectName(QStringLiteral("inventory_count_label"));
    ui::custom_setStyleSheet(count, QStringLiteral("QLabel { font-family: \"Segoe UI\"; "
                                                   "font-size: 10pt; font-weight: 600; "
                                                   "color: #334155; }"));
    outer->addWidget(count);
    inventory_count_label = count;

    connect(inventory_save_btn, &QPushButton::clicked, this,
            [this] { _trigger_save_inventory_item_and_clear_form(); });

    // The box is not in the Enter order; Enter on the quantity saves.
    inventory_page_widgets = {create_fields.name,        create_fields.hsn,  create_fields.price,
                              create_fields.description, create_fields.unit, create_fields.gst,
                              create_fields.qty,         inventory_save_btn};
    // Enter on the quantity field takes the same save-and-refocus path as the button.
    area_._setup_enter_key_navigation_for_page(
        inventory_page_widgets,
        {{create_fields.qty.data(), [this] { _trigger_save_inventory_item_and_clear_form(); }}});
    return page;
}

// The count is passed as a double (3 becomes 3.0), together with the dialog title and the OPENING
// tag.
std::optional<QStringList> InventoryPage::ask_opening_serials(const QString& name,
                                                              long long count) {
    return ui::prompt_serial_numbers(
        area_.widget(), area_.books(), name, static_cast<double>(count),
        QStringLiteral("Opening Serial Numbers"), QStringLiteral("OPENING"));
}

// Focus returns to the name field whether the save succeeded or was refused, ready for the next
// item or a correction.
void InventoryPage::_trigger_save_inventory_item_and_clear_form() {
    save_inventory_item();
    if (inventory_product_name) inventory_product_name->setFocus(Qt::OtherFocusReason);
}

// Each check stops at its first refusal and shows it as a warning, with nothing saved. The order
// is: an empty name, a name already in the books, a name item_name_refusal rejects, then anything
// build_stock_item refuses.
void InventoryPage::save_inventory_item() {
    ui::Prompts& prompts = ui::Prompts::instance();
    const StockItemFormTexts form = create_fields.texts();
    // A name typed as "  Bolt " is checked and reported as "Bolt", while build_stock_item still
    // receives the untrimmed form texts.
    const QString name = form.name.trimmed();
    if (name.isEmpty()) {
        const zubo::Refusal refusal = zubo::name_required();
        prompts.warning(this, refusal.title, refusal.message);
        return;
    }
    // The duplicate check uses the trimmed name against the items already in the books.
    if (inventory_name_exists(area_.books().inventory_items, name)) {
        prompts.warning(this, QStringLiteral("Duplicate Item"),
                        QStringLiteral("Item '%1' already exists.").arg(name));
        return;
    }
    if (const auto refusal = zubo::item_name_refusal(name)) {
        prompts.warning(this, refusal->title, refusal->message);
        return;
    }
    const StockItemFromForm built = build_stock_item(form);
    if (built.refusal) {
        prompts.warning(this, built.refusal->title, built.refusal->message);
        return;
    }
    std::optional<QStringList> serials;
    // Serials are asked only when build_stock_item wants some. Cancelling the prompt drops the
    // whole save without a message and keeps the form as typed.
    if (built.serials_to_ask > 0) {
        serials = ask_opening_serials(name, built.serials_to_ask);
        if (!serials) return;
    }
    try {
        // The item is stamped with today's date in yyyy-MM-dd form.
        append_stock_item(area_.books(), built.record, serials,
                          QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    } catch (const std::exception& e) {
        kLog.error(QStringLiteral("Saving a stock item failed: ") + zubo::describeException(e));
        prompts.critical(
            this, QStringLiteral("Save Error"),
            zubo::saveFailureText(QStringLiteral("Unable to save inventory item."), e));
        return;
    }
    prompts.information(this, QStringLiteral("Success"),
                        QStringLiteral("Item '%1' added to inventory!").arg(name));
    // The form is cleared only after a successful save, and only after the work area refresh.
    area_.global_refresh();
    create_fields.reset();
}

}  // namespace masters
