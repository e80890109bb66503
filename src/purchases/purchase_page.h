// Page 5 of the work area, "Purchase Voucher": a supplier's bill written from the keyboard. The
// header (date, bill number, supplier), payment mode and entry type, the ledger row of "Without
// Item" lines, the line grid with its End-of-List entry row, the totals and the narration. The
// lines, totals and save are the core rules of purchase_voucher.h and purchase_saving.h; the page
// reads its fields into a draft and asks its dialogs.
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
#include "purchases/purchase_voucher.h"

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

namespace purchases {

// The quick-create dialogs behind Alt+C (the work area's openers). Each runs its dialog with the
// group preset and returns the name of the record created, empty when cancelled.
struct QuickCreateHooks {
    std::function<QString()> new_supplier;         // group "Sundry Creditors"
    std::function<QString()> new_purchase_ledger;  // group "Purchase Accounts"
    std::function<QString()> new_stock_item;
};

class PurchaseVoucherWidget : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseVoucherWidget(ui::WorkArea* parent_dashboard, QWidget* parent = nullptr);
    ~PurchaseVoucherWidget() override;

    ui::WorkArea* dashboard;
    // The lines of the bill being entered, in entry order (the grid's and the items text's).
    std::vector<zubo::PurchaseLineRecord> purchase_items;
    // The draft's serials survive a stopped save: the next attempt asks again.

    // --- widgets other parts of the program reach ---
    QPointer<QDateEdit> purchase_date;
    QPointer<QLineEdit> purchase_invoice_number;

    // --- pick lists ---
    void refresh_purchase_suppliers();
    void refresh_purchase_items();
    void refresh_purchase_ledger_entries();
    std::vector<zubo::LedgerPtr> get_purchase_ledger_entry_options() const;
    // Fits the supplier field to what it shows (360 to 1000 pixels) and shows the text's start.
    void _sync_supplier_combo_presentation();

    // --- the page ---
    // Without `refill_lists` the pick lists stay as they are: after a save the global refresh has
    // just refilled them (or they refill when the page is next shown).
    void clear_purchase_form(bool refill_lists = true);
    void update_purchase_entry_mode();
    QWidget* _purchase_entry_start_widget() const;
    // Enters the first visible, enabled field after field in the Enter order.
    void _focus_field_after(QWidget* field);
    void _handle_alt_c_shortcut();

    // --- the lines ---
    void refresh_purchase_items_list();
    void add_purchase_inline_entry_row();
    void update_purchase_totals();
    bool _append_purchase_item(const QString& item_text, const QVariant& item,
                               const QString& qty_text, const QString& rate_text);
    bool _append_purchase_ledger_entry(const QString& ledger_text, const QVariant& ledger_data,
                                       const QString& amount_text, const QString& gst_text);
    // The ADD LEDGER action; true when the line was added.
    bool add_purchase_ledger_entry();
    void edit_purchase_item(QTreeWidgetItem* item, int column);
    void edit_purchase_item(int row, int column);
    void delete_purchase_item(int index);
    bool handle_backspace_on_purchase_item(int row_idx);
    void _focus_purchase_save_button();
    void _focus_next_purchase_inline_item();

    // --- saving and reopening ---
    void save_purchase(bool print_pdf = false, bool confirm = true);
    void load_purchase_for_edit(const QString& invoice_no);
    // Writes and opens the purchase invoice of a stored bill; throws on failure. Calls
    // generate_purchase_pdf_hook, which the work area wires to the invoice writer.
    void generate_purchase_pdf(const zubo::PurchaseRecord& record);
    std::function<void(const zubo::PurchaseRecord&)> generate_purchase_pdf_hook;

    // Alt+C's dialogs, wired by the work area.
    QuickCreateHooks quick_create;
    // Asks the serials of a tracked line; none when cancelled. The work area's dialog unless a
    // test sets its own.
    std::function<std::optional<QStringList>(const QString& item, double qty, const QString& title,
                                             const QString& allowed_purchase_invoice)>
        serial_prompt;

private:
    // The page's own widgets; tests find them by their object names.
    QPointer<QComboBox> purchase_supplier_combo;
    QPointer<QButtonGroup> purchase_mode_group;
    QPointer<QRadioButton> purchase_credit_radio;
    QPointer<QRadioButton> purchase_cash_radio;
    QPointer<QRadioButton> purchase_bank_radio;
    QPointer<QButtonGroup> purchase_entry_mode_group;
    QPointer<QRadioButton> purchase_item_wise_radio;
    QPointer<QRadioButton> purchase_without_item_radio;
    QPointer<QComboBox> purchase_ledger_combo;
    QPointer<QLineEdit> purchase_ledger_amount;
    QPointer<QComboBox> purchase_ledger_gst;
    QPointer<QPushButton> add_purchase_ledger_button;
    QPointer<QTreeWidget> purchase_item_list;
    QPointer<QLabel> purchase_taxable_label;
    QPointer<QLabel> purchase_gst_label;
    QPointer<QLabel> purchase_round_off_label;
    QPointer<QLabel> purchase_net_label;
    QPointer<QCheckBox> purchase_round_off_checkbox;
    QPointer<QLineEdit> purchase_narration;
    QPointer<QPushButton> save_purchase_button;
    QPointer<QPushButton> save_print_purchase_button;
    QList<QWidget*> purchase_page_widgets;
    // The entry row's editors; kept across redraws of the grid (gone while Without Item is on).
    QPointer<QComboBox> purchase_inline_item_combo;
    QPointer<QLineEdit> purchase_inline_quantity;
    QPointer<QLineEdit> purchase_inline_rate;
    // The number of the stored bill the form was reopened from (load_purchase_for_edit); empty
    // for a new bill and once the form is cleared.
    QString reopened_no_;

    QWidget* build_header_row();
    QWidget* build_mode_frames();
    QWidget* build_ledger_row();
    QWidget* build_items_table();
    QWidget* build_totals_row();
    QWidget* build_narration_and_buttons();
    void setup_navigation();
    void empty_ledger_row();
    // The entry mode applied; with focus_entry, the mode's first field opens for search.
    void apply_entry_mode(bool focus_entry);
    zubo::PurchaseDraft read_draft() const;
    void install_row_backspace(const QList<QWidget*>& widgets);
    // The kept entry row started again as a new one would: End of List, no quantity or rate.
    void reset_purchase_inline_entry_row();
    void commit_inline_edit(int index, QPointer<QComboBox> combo, QPointer<QLineEdit> qty,
                            QPointer<QLineEdit> rate);
    void deferred(std::function<void()> fn, int ms = 0);
    bool pageShown() const;
    int redraws_ = 0;
};

}  // namespace purchases
