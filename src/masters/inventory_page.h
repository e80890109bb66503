// Page 2 of the work area, "Inventory": the stock-item master with its three tabs. Create makes
// a stock item (a tracked one with its opening serials); Display lists the first 200 items;
// Amend alters one in place (a new name is carried into the stored voucher lines) or deletes one
// that no purchase or sale names. Each change is one transaction, followed by the global refresh;
// nothing asks "Accept?".
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "masters/stock_item_rules.h"

namespace ui {
class WorkArea;
}  // namespace ui
class QCheckBox;
class QFrame;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace masters {

// The look of the page's white cards, their fields and lists (before scaling), and a card.
QString inventory_card_stylesheet();
QFrame* inventory_card(QWidget* parent);

// The fields of one stock-item form (Create or Amend).
struct StockItemFields {
    QPointer<QLineEdit> name;
    QPointer<QLineEdit> hsn;
    QPointer<QLineEdit> price;
    QPointer<QLineEdit> description;
    QPointer<QComboBox> unit;
    QPointer<QComboBox> gst;
    QPointer<QLineEdit> qty;
    QPointer<QCheckBox> track;

    StockItemFormTexts texts() const;
    // Text fields emptied, unit and GST on their first entries, the box unticked.
    void reset() const;
};

class InventoryPage : public QWidget {
    Q_OBJECT
public:
    explicit InventoryPage(ui::WorkArea& area, QWidget* parent = nullptr);

    // --- the page and its tabs ---
    // The shell's page table switches the tabs through the stack and hands the count to the
    // work area.
    QPointer<QStackedWidget> inventory_stack;
    // "Total Products: N" under the Create form; the global refresh updates it.
    QPointer<QLabel> inventory_count_label;
    QList<QPushButton*> tab_buttons() const;
    // The field a switch to this page focuses: by the tab shown (the table on Display).
    QWidget* first_field() const;

    // --- Create ---
    QWidget* create_inventory_form_page();
    void save_inventory_item();
    void _trigger_save_inventory_item_and_clear_form();

    // --- Display and Amend ---
    QWidget* create_inventory_display_page();
    QWidget* create_inventory_amend_page();
    void refresh_inventory_table();
    void refresh_inventory_amend_list();
    void filter_inventory_amend_list(const QString& text);
    void on_inventory_selected_for_amend(QTreeWidgetItem* item, int column = 0);
    void update_inventory_item();
    void _trigger_update_inventory_item_and_clear_form();
    void delete_inventory_item();
    void clear_inventory_edit_form();

    // The list position of the item loaded into the Amend form; none while none is loaded.
    std::optional<int> current_edit_inventory_index;

private:
    // --- the tabs ---
    QPointer<QPushButton> inv_create_tab;
    QPointer<QPushButton> inv_display_tab;
    QPointer<QPushButton> inv_amend_tab;

    // --- Create ---
    StockItemFields create_fields;
    QPointer<QLineEdit> inventory_product_name;
    QPointer<QPushButton> inventory_save_btn;
    QList<QWidget*> inventory_page_widgets;

    // --- Display and Amend ---
    QPointer<QTreeWidget> inventory_table;
    QPointer<QLineEdit> inventory_amend_search;
    QPointer<QTreeWidget> inventory_amend_list;
    StockItemFields edit_fields;
    QPointer<QPushButton> inventory_update_btn;
    QPointer<QPushButton> inventory_delete_btn;
    QList<QWidget*> inventory_amend_widgets;

    QWidget* build_header();
    QWidget* build_tabs_row();
    StockItemFields make_fields(QWidget* parent, const QString& prefix);
    // The quantity a list shows: a tracked item's available serials, else the stored text.
    QString shown_quantity(const zubo::InventoryItemRecord& item);
    void set_amend_buttons_enabled(bool enabled);
    // The loaded item, when it still stands at its remembered position.
    bool loaded_item_still_there() const;
    // Asks the opening serials of a tracked item; none when cancelled.
    std::optional<QStringList> ask_opening_serials(const QString& name, long long count);

    ui::WorkArea& area_;
    QString loaded_name_;  // the name of the item loaded into the Amend form
    // The search text (trimmed, lower case) the Amend rows were chosen by when the list was
    // last built; empty when it holds the first items unchosen.
    QString amend_rows_query_;
};

}  // namespace masters
