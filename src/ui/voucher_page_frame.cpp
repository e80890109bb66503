/*
 * Builds the shared pieces of the voucher entry pages: style sheets, the titled page frame with
 * its white card, labelled fields, date, search and GST fields, radio groups, line grid setup, the
 * totals strip, the narration and save row, and Enter navigation. Each builder parents its widgets
 * to the widget it is given and returns the pieces the caller goes on to wire. A page starts with
 * build_voucher_page_frame, whose returned layout is the card into which later rows are added.
 */
#include "ui/voucher_page_frame.h"

#include <QButtonGroup>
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
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "store/books.h"
#include "ui/accept_dialog.h"
#include "ui/form_navigation.h"
#include "ui/page_helpers.h"
#include "ui/scaling.h"
#include "ui/tally_dropdown.h"
#include "ui/work_area.h"

namespace ui {

namespace {

// One sheet serves line edits, combos and date edits alike. The three arguments fill the padding,
// the font size and the width of the orange focus border, and the drop-down arrow image is
// removed.
QString fieldStyle(const char* padding, const char* size, const char* focus_border) {
    return QStringLiteral(
               "QLineEdit, QComboBox, QDateEdit { background: white; border: 1px solid #7a99b8; "
               "border-radius: 4px; padding: %1; font-family: 'Segoe UI'; font-size: %2; "
               "font-weight: 600; color: #111827; }"
               "QLineEdit:focus, QComboBox:focus, QDateEdit:focus { border: %3 solid #f5a623; }"
               "QComboBox::drop-down, QDateEdit::drop-down { border: none; width: 26px; }"
               "QComboBox::down-arrow, QDateEdit::down-arrow { image: none; }")
        .arg(QLatin1String(padding), QLatin1String(size), QLatin1String(focus_border));
}

}  // namespace

// Here: padding 10px 12px, 10.5pt text and a 2px focus border; the compact form below uses 8px
// 10px, 9pt and 1px.
QString voucher_field_style() { return fieldStyle("10px 12px", "10.5pt", "2px"); }

QString compact_voucher_field_style() { return fieldStyle("8px 10px", "9pt", "1px"); }

// The padding is left to callers: ADD LEDGER uses 10px 16px and Save uses 12px 16px.
QString voucher_button_sheet(const QString& padding) {
    return QStringLiteral(
               "QPushButton { background: #0d3d59; color: white; border: none; border-radius: "
               "4px; font: bold 10pt 'Segoe UI'; padding: %1; } QPushButton:hover { background: "
               "#092c42; }")
        .arg(padding);
}

QString voucher_print_button_sheet() {
    return QStringLiteral(
        "QPushButton { background: #f5a623; color: #0d324d; border: none; border-radius: 4px; "
        "font: bold 10pt 'Segoe UI'; padding: 12px 16px; } QPushButton:hover { background: "
        "#e0961b; }");
}

// Built once on the first call and returned by reference, so every GST combo shares the same five
// entries.
const QStringList& voucher_gst_rates() {
    static const QStringList rates = {QStringLiteral("0%"), QStringLiteral("5%"),
                                      QStringLiteral("12%"), QStringLiteral("18%"),
                                      QStringLiteral("28%")};
    return rates;
}

// Sets up a page in this order: the page layout with a QLabel sheet, the dashboard's section
// title, and then the card. It returns the card's inner layout, not the page layout.
QVBoxLayout* build_voucher_page_frame(QWidget* page, WorkArea* dashboard, const QString& title,
                                      const QString& subtitle, const QString& card_name) {
    auto* layout = new QVBoxLayout(page);
    ui::setContentsMargins(layout, 24, 24, 24, 24);
    layout->setSpacing(scaled(20));
    custom_setStyleSheet(
        page,
        QStringLiteral(
            "QLabel { font-family: 'Segoe UI'; font-size: 10pt; font-weight: 600; color: #334155; "
            "background: transparent; border: none; }"));
    layout->addWidget(dashboard->create_section_title(title, subtitle));

    auto* card = new QFrame(page);
    card->setObjectName(card_name);
    custom_setStyleSheet(
        card, QStringLiteral("QFrame#%1 { background: white; border-radius: 22px; border: none; }")
                  .arg(card_name));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* inner = new QVBoxLayout(card);
    ui::setContentsMargins(inner, 18, 16, 18, 18);
    inner->setSpacing(scaled(10));
    // Stretch 1 lets the card take all the height left below the title.
    layout->addWidget(card, 1);
    return inner;
}

// The returned layout has no parent: the caller must add it to another layout, which then owns it.
QVBoxLayout* caption_column(const QString& caption, QWidget* parent) {
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(caption, parent));
    return column;
}

// Adding field to v moves it into box, so the caption sits 6 scaled pixels above it with no outer
// margin.
QWidget* labelled_field(const QString& caption, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    ui::setContentsMargins(v, 0, 0, 0, 0);
    v->setSpacing(scaled(6));
    v->addWidget(new QLabel(caption, box));
    v->addWidget(field);
    return box;
}

QDateEdit* make_voucher_date_field(QWidget* parent, const QString& name, const QString& sheet,
                                   int max_width) {
    // Starts at today's date; the width is then clamped between 150 and max_width, both scaled.
    auto* edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    configure_date_edit(edit);
    edit->setMinimumWidth(scaled(150));
    edit->setMaximumWidth(scaled(max_width));
    custom_setStyleSheet(edit, sheet);
    return edit;
}

// NoInsert keeps Enter from adding the typed search text to the list as a new entry.
QComboBox* make_search_combo(QWidget* parent, const QString& name, const QString& prompt,
                             const QString& sheet) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    set_combo_search_prompt(combo, prompt);
    custom_setStyleSheet(combo, sheet);
    return combo;
}

// Editable with NoInsert, so a rate typed that is not one of the five is never added to the list.
// Unlike search combos, it gets no search prompt.
QComboBox* make_gst_rate_combo(QWidget* parent, const QString& name, const QString& sheet) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(voucher_gst_rates());
    // Room for "28%" beside the field's padding and clear button.
    combo->setMinimumWidth(scaled(120));
    combo->setMaximumWidth(scaled(130));
    custom_setStyleSheet(combo, sheet);
    return combo;
}

QPushButton* make_add_ledger_button(QWidget* parent, const QString& name) {
    // The & makes Alt+L the button's mnemonic.
    auto* button = new QPushButton(QStringLiteral("ADD &LEDGER"), parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    custom_setStyleSheet(button, voucher_button_sheet(QStringLiteral("10px 16px")));
    return button;
}

// The caption and the frame go into column, parented to the column's widget. The frame
// out-parameter is optional: passing nullptr skips it. The returned row is the frame's own layout,
// ready for radios.
QHBoxLayout* add_option_frame(QVBoxLayout* column, const QString& caption,
                              const QString& frame_name, const QString& sheet, QFrame** frame) {
    QWidget* parent = column->parentWidget();
    column->addWidget(new QLabel(caption, parent));
    auto* box = new QFrame(parent);
    box->setObjectName(frame_name);
    custom_setStyleSheet(box, sheet);
    auto* row = new QHBoxLayout(box);
    column->addWidget(box);
    if (frame) *frame = box;
    return row;
}

// The group belongs to owner, not to frame. Buttons are named from names by index, in the order
// credit, cash, bank; QStringList::value gives an empty string past the end, so a list of two
// names leaves Bank unnamed.
PaymentModeRadios add_payment_mode_radios(QFrame* frame, QHBoxLayout* row, QObject* owner,
                                          const QStringList& names) {
    PaymentModeRadios modes;
    modes.group = new QButtonGroup(owner);
    modes.credit = new QRadioButton(QStringLiteral("Credit"), frame);
    modes.cash = new QRadioButton(QStringLiteral("Cash"), frame);
    modes.bank = new QRadioButton(QStringLiteral("Bank"), frame);
    const QList<QRadioButton*> buttons = {modes.credit, modes.cash, modes.bank};
    for (int i = 0; i < buttons.size(); ++i) {
        buttons[i]->setObjectName(names.value(i));
        modes.group->addButton(buttons[i]);
        row->addWidget(buttons[i]);
    }
    row->addStretch(1);
    // A QButtonGroup is exclusive by default, so checking Credit makes it the only mode selected
    // at the start.
    modes.credit->setChecked(true);
    return modes;
}

EntryTypeRadios add_entry_type_radios(QFrame* frame, QHBoxLayout* row, QObject* owner,
                                      const QString& item_wise_name,
                                      const QString& without_item_name) {
    EntryTypeRadios types;
    types.group = new QButtonGroup(owner);
    types.item_wise = new QRadioButton(QStringLiteral("Item Wise"), frame);
    types.without_item = new QRadioButton(QStringLiteral("Without Item"), frame);
    types.item_wise->setObjectName(item_wise_name);
    types.without_item->setObjectName(without_item_name);
    types.group->addButton(types.item_wise);
    types.group->addButton(types.without_item);
    row->addWidget(types.item_wise);
    row->addWidget(types.without_item);
    row->addStretch(1);
    // Item Wise starts checked; the exclusive group keeps exactly one of the two selected.
    types.item_wise->setChecked(true);
    return types;
}

void configure_line_grid(QTreeWidget* grid, const LineGridShape& shape, QObject* context,
                         std::function<void(int row, int column)> edit) {
    grid->setObjectName(shape.name);
    configure_item_table(grid, 150);
    const int columns = shape.headers.size();
    grid->setColumnCount(columns);
    grid->setHeaderLabels(shape.headers);
    QHeaderView* header = grid->header();
    // With last-section stretch off, only column 0 absorbs the spare width.
    header->setStretchLastSection(false);
    // A value of zero or less in min_section or first_width leaves that setting at its default.
    if (shape.min_section > 0) header->setMinimumSectionSize(scaled(shape.min_section));
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    if (shape.first_width > 0) grid->setColumnWidth(0, scaled(shape.first_width));
    // Column c takes widths[c-1], and the loop stops at whichever of the two runs out first.
    // Example: four headers and widths {80, 100} fix column 1 at scaled(80) and column 2 at
    // scaled(100), while column 3 keeps its default mode.
    for (int c = 1; c < columns && c <= static_cast<int>(shape.widths.size()); ++c) {
        header->setSectionResizeMode(c, QHeaderView::Fixed);
        grid->setColumnWidth(c, scaled(shape.widths[static_cast<std::size_t>(c - 1)]));
    }
    if (!shape.tooltip.isEmpty()) grid->setToolTip(shape.tooltip);
    if (!shape.sheet.isEmpty()) custom_setStyleSheet(grid, shape.sheet);
    QObject::connect(grid, &QTreeWidget::itemDoubleClicked, context,
                     [grid, edit](QTreeWidgetItem* item, int column) {
                         // For a child item, indexOfTopLevelItem gives -1, so edit receives row
                         // -1.
                         edit(grid->indexOfTopLevelItem(item), column);
                     });
    // edit is moved only here, after the double-click lambda has taken its copy. Moving it earlier
    // would leave that handler holding an empty function.
    new TallyTableEnterFilter(grid, std::move(edit), context);
}

TotalsStrip build_totals_strip(QWidget* parent, const TotalsStripShape& shape) {
    TotalsStrip strip;
    strip.row = new QWidget(parent);
    auto* h = new QHBoxLayout(strip.row);
    ui::setContentsMargins(h, 0, 0, 0, 0);
    // A negative spacing keeps the layout's default.
    if (shape.spacing >= 0) h->setSpacing(scaled(shape.spacing));
    strip.taxable = new QLabel(shape.taxable_text, strip.row);
    strip.gst = new QLabel(shape.gst_text, strip.row);
    // Starts from the text for a round-off of 0.0.
    strip.round_off = new QLabel(zubo::format_round_off_text(0.0), strip.row);
    // An empty name in the shape leaves the object's name unset rather than clearing it.
    const auto name = [](QObject* object, const QString& objectName) {
        if (!objectName.isEmpty()) object->setObjectName(objectName);
    };
    name(strip.taxable, shape.taxable_name);
    name(strip.gst, shape.gst_name);
    name(strip.round_off, shape.round_off_name);
    if (!shape.small_sheet.isEmpty())
        for (QLabel* l : {strip.taxable, strip.gst, strip.round_off})
            custom_setStyleSheet(l, shape.small_sheet);
    strip.round_off_checkbox = new QCheckBox(QStringLiteral("Auto Round Off"), strip.row);
    name(strip.round_off_checkbox, shape.checkbox_name);
    strip.round_off_checkbox->setChecked(true);
    if (!shape.checkbox_sheet.isEmpty())
        custom_setStyleSheet(strip.round_off_checkbox, shape.checkbox_sheet);
    strip.net = new QLabel(shape.net_text, strip.row);
    name(strip.net, shape.net_name);
    if (!shape.net_sheet.isEmpty()) custom_setStyleSheet(strip.net, shape.net_sheet);
    h->addWidget(strip.taxable);
    h->addWidget(strip.gst);
    h->addWidget(strip.round_off);
    h->addWidget(strip.round_off_checkbox);
    // The stretch pushes the net label to the right edge, and the rest stays on the left.
    h->addStretch(1);
    h->addWidget(strip.net);
    return strip;
}

// Puts the narration caption and field on one row, with the Save and Save & Print buttons on a
// second row below.
NarrationRow build_narration_and_buttons(QWidget* parent, const NarrationRowShape& shape) {
    NarrationRow out;
    out.box = new QWidget(parent);
    auto* v = new QVBoxLayout(out.box);
    ui::setContentsMargins(v, 0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Narration:"), out.box);
    if (!shape.caption_sheet.isEmpty()) custom_setStyleSheet(caption, shape.caption_sheet);
    out.narration = new QLineEdit(out.box);
    out.narration->setObjectName(shape.narration_name);
    out.narration->setPlaceholderText(QStringLiteral("Enter Narration"));
    custom_setStyleSheet(out.narration, shape.field_sheet);
    row->addWidget(caption);
    row->addWidget(out.narration, 1);
    v->addLayout(row);

    auto* buttons = new QHBoxLayout;
    out.save = new QPushButton(shape.save_text, out.box);
    out.save_print = new QPushButton(shape.save_print_text, out.box);
    out.save->setObjectName(shape.save_name);
    out.save_print->setObjectName(shape.save_print_name);
    custom_setStyleSheet(out.save, voucher_button_sheet(QStringLiteral("12px 16px")));
    custom_setStyleSheet(out.save_print, voucher_print_button_sheet());
    for (QPushButton* b : {out.save, out.save_print}) {
        // Without buttons_on_the_keys the buttons take no focus, so they are reachable by mouse
        // only and keyboard navigation passes them by.
        b->setFocusPolicy(shape.buttons_on_the_keys ? Qt::StrongFocus : Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b);
    }
    if (shape.buttons_on_the_keys) {
        // The captions mark no mnemonic: Alt+S and Alt+P are the sidebar's on every page.
        out.save->setShortcut(QKeySequence(QStringLiteral("Shift+S")));
        // Ctrl+P is bound to Save & Print only when buttons_on_the_keys is set, as is Shift+S to
        // Save.
        out.save_print->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    }
    buttons->addStretch(1);
    v->addLayout(buttons);
    return out;
}

// Only the narration field gets an Enter action. It opens the accept dialog on page, whose accept
// callback runs save and then returns true, whatever save did; every other widget in order is left
// to the dashboard's navigation.
void register_voucher_navigation(WorkArea* dashboard, QWidget* page, const QList<QWidget*>& order,
                                 QWidget* narration, std::function<void()> save) {
    QHash<QWidget*, EnterAction> actions;
    actions.insert(narration, [page, save] {
        show_tally_accept_dialog(page, [save] {
            save();
            return true;
        });
    });
    dashboard->_setup_enter_key_navigation_for_page(order, actions);
}

}  // namespace ui
