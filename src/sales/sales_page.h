// Page 6 of the work area, "Sales Voucher": a GST sales invoice written from the keyboard. The
// header (date, number with its "Auto" box, customer, payment mode, entry type), the ledger row
// of "Without Item" lines, the line grid with its End-of-List entry row, the totals and the
// narration; the save posts through the core rules of sales_saving.h. The page owns no stored
// data: its pick lists are refilled from the work area's lists.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "common/records.h"
#include "common/sale_line.h"

namespace ui {
class WorkArea;
}  // namespace ui
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {
class InlineBackspaceFocusFilter;
}

namespace sales {

// The quick-create dialogs that Alt+C opens (the work area's openers). Each runs its dialog and
// returns the name of the record it created, empty when it was cancelled.
struct QuickCreateHooks {
    std::function<QString()> new_customer;
    std::function<QString()> new_sales_ledger;
    std::function<QString()> new_stock_item;
};

class SalesVoucherWidget : public QWidget {
    Q_OBJECT
public:
    explicit SalesVoucherWidget(ui::WorkArea* parent_dashboard, QWidget* parent = nullptr);
    ~SalesVoucherWidget() override;

    ui::WorkArea* dashboard;
    // The lines of the invoice being entered, in entry order.
    std::vector<zubo::SaleLineRecord> sales_items;
    // The names the pick lists were last filled with; none forces the next refill.
    std::optional<QStringList> _dropdown_signature;
    QList<QPointer<ui::InlineBackspaceFocusFilter>> _inline_backspace_filters;

    // --- widgets other parts of the program reach ---
    QPointer<QDateEdit> sales_date;
    QPointer<QLineEdit> invoice_no;

    // --- the page ---
    void refresh_dropdowns();
    void clear_sales_form();
    void _handle_alt_c_shortcut();
    void update_sales_entry_mode();
    QWidget* _sales_entry_start_widget() const;
    QString get_field_style() const;
    static bool _combo_has_focus(QComboBox* combo);
    void _select_inventory_item_in_combo(QComboBox* combo, const zubo::InventoryItemPtr& item);
    void _select_ledger_in_combo(QComboBox* combo, const zubo::LedgerPtr& ledger);
    void _refresh_inventory_combo_items(QComboBox* combo,
                                        const std::optional<QString>& current_text = std::nullopt,
                                        bool include_end_of_list = false);
    void open_new_customer();
    int _find_combo_index_by_inventory_name(QComboBox* combo, const QString& item_name) const;
    static QString _purchase_price_text_for_sale_item(const zubo::InventoryItemPtr& item);
    void _fill_sale_rate_from_combo(QComboBox* combo, QLineEdit* rate_editor);
    void _sync_customer_combo_presentation();

    // --- the lines ---
    void update_table();
    void add_sale_inline_entry_row();
    QComboBox* _make_inline_sale_item_combo(const QString& current_name = QString(),
                                            bool include_end_of_list = false);
    void _style_inline_sale_item_combo(QComboBox* combo);
    void _style_inline_sale_number_editor(QLineEdit* editor, bool editing_row = false);
    bool _append_sale_item(const QString& item_text, const QVariant& item_data,
                           const QString& qty_txt, const QString& rate_txt, bool warn = false);
    // Adds the ledger row as a line; false (with the warning shown) when it is refused.
    bool add_sale_ledger_entry();
    static double _parse_gst_rate_text(const QString& text);
    static bool _is_end_of_list_entry(const QVariant& data);
    static bool _is_end_of_list_combo(const QComboBox* combo, bool is_edit = false);
    void edit_sale_item(QTreeWidgetItem* item, int column);
    void edit_sale_item(int row, int column);
    void delete_sale_item(int index);
    bool handle_backspace_on_item_combo(int row_idx);
    zubo::InventoryItemPtr _find_inventory_item_by_name(const QString& item_name) const;
    void _focus_sales_save_button();
    void _focus_next_sale_inline_item();
    void _install_inline_backspace_navigation(const QList<QWidget*>& widgets);

    // --- saving and reopening ---
    QString generate_invoice_no();
    void update_invoice_mode(bool checked);
    // With Auto on, proposes the next number again: a deletion or an import elsewhere may have
    // changed the stored numbers since the form was last reset.
    void refresh_proposed_number();
    static QString format_sale_item_summary(const zubo::SaleLineRecord& line);
    void save_sales(bool print_pdf = false, bool confirm = true);
    void load_for_edit(const QString& invoice_no);
    // Writes the tax invoice of the page's lines and date into Documents and opens it. A test may
    // replace it with generate_pdf_hook. Every failure passes to the caller, which says what was
    // saved first: zubo::DocumentNotWritten and zubo::DocumentNotOpened name the file.
    // The figures, split and party details are the stored sale's (see tax_invoice_from_books).
    void generate_pdf(const QString& invoice_no, const zubo::LedgerPtr& customer,
                      const zubo::SaleRecord& sale, bool open_file = true);
    std::function<void(SalesVoucherWidget&, const QString& invoice_no,
                       const zubo::LedgerPtr& customer, double taxable, double gst, double net,
                       bool open_file)>
        generate_pdf_hook;

    // Alt+C's dialogs, wired by the work area.
    QuickCreateHooks quick_create;
    // Chooses the serials sold on a tracked line; none when refused or cancelled. The work
    // area's selection dialog unless a test sets its own.
    std::function<std::optional<QStringList>(const QString& item_name, double qty,
                                             const QString& invoice_no)>
        serial_selector;

private:
    // The page's own widgets; tests find them by their object names.
    QPointer<QCheckBox> invoice_auto_checkbox;
    QPointer<QLabel> customer_label;
    QPointer<QComboBox> customer_combo;
    QPointer<QButtonGroup> mode_group;
    QPointer<QRadioButton> radio_credit;
    QPointer<QRadioButton> radio_cash;
    QPointer<QRadioButton> radio_bank;
    QPointer<QButtonGroup> sales_entry_mode_group;
    QPointer<QRadioButton> sales_item_wise_radio;
    QPointer<QRadioButton> sales_without_item_radio;
    QPointer<QLabel> ledger_label;
    QPointer<QComboBox> ledger_combo;
    QPointer<QLineEdit> ledger_amount;
    QPointer<QComboBox> ledger_gst;
    QPointer<QPushButton> add_ledger_btn;
    QPointer<QTreeWidget> items_table;
    QPointer<QLabel> taxable_label;
    QPointer<QLabel> gst_total_label;
    QPointer<QCheckBox> round_off_checkbox;
    QPointer<QLabel> round_off_label;
    QPointer<QLabel> net_total_label;
    QPointer<QLineEdit> sales_narration;
    QPointer<QPushButton> save_btn;
    QPointer<QPushButton> save_print_btn;
    QList<QWidget*> sales_page_widgets;
    QList<QWidget*> sales_item_entry_widgets;
    QList<QWidget*> sales_ledger_entry_widgets;
    // The editors of the grid's entry row; kept from one redraw to the next.
    QPointer<QComboBox> sale_inline_item_combo;
    QPointer<QLineEdit> sale_inline_quantity;
    QPointer<QLineEdit> sale_inline_rate;
    // The number of the stored invoice the form was reopened from (load_for_edit); empty for a
    // new invoice and once the form is reset or the number mode changes.
    QString reopened_no_;

    QWidget* build_header_row();
    QWidget* build_mode_frames();
    QWidget* build_ledger_row();
    QWidget* build_items_table();
    QWidget* build_totals_row();
    QWidget* build_narration_and_buttons();
    void setup_navigation();
    // Customer and ledger captions with the balance of the ledger the text names.
    void update_customer_caption(const QString& text);
    void update_ledger_caption(const QString& text);
    void empty_ledger_row();
    // The kept entry row as a new one starts: "End of List", no quantity, no rate.
    void reset_sale_inline_entry_row();
    void commit_inline_edit(int index, QPointer<QComboBox> combo, QPointer<QLineEdit> qty,
                            QPointer<QLineEdit> rate);
    void deferred(std::function<void()> fn, int ms = 0);
    bool pageShown() const;
};

}  // namespace sales
