// Pages 3 and 4 of the work area: the receipt voucher and the payment voucher, one class built for
// either kind. The form (number with its Auto box, date, party, amount, cash or bank side,
// narration) is entered from the keyboard in a zigzag over its two columns and saved through
// save_cash_voucher_entry; below it the stored vouchers of the kind, reprinted by double-click.
// Every widget carries the kind's own name (receipt_from_combo, payment_pay_to_combo, ...) as
// its object name, for the shell and the tests.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "vouchers/cash_vouchers.h"

namespace ui {
class RecordListModel;
class WorkArea;
}  // namespace ui
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QShortcut;
class QTreeView;

namespace vouchers {

class CashVoucherPage : public QWidget {
    Q_OBJECT
public:
    CashVoucherPage(ui::WorkArea& area, zubo::CashVoucherKind kind, QWidget* parent = nullptr);

    zubo::CashVoucherKind kind() const { return kind_; }
    bool isReceipt() const { return kind_ == zubo::CashVoucherKind::Receipt; }

    // generate_receipt_voucher_no / generate_payment_voucher_no
    QString generate_voucher_no() const;
    // refresh_receipt_ledgers / refresh_payment_ledgers: refills the two drop-downs only when
    // their entries changed, keeping what is typed.
    void refresh_ledgers();
    // refresh_receipt_list / refresh_payment_list
    void refresh_list();
    // update_receipt_voucher_mode / update_payment_voucher_mode
    void update_voucher_mode(bool checked);
    // With Auto on, proposes the next number again: a deletion or an import elsewhere may have
    // changed the stored numbers since the form was last reset.
    void refresh_proposed_number();
    // clear_receipt_form / clear_payment_form
    void clear_form();
    // save_receipt / save_payment
    void save(bool print_pdf = false, bool confirm = true);
    // print_existing_receipt(item) / print_existing_payment(item): the voucher of a list row
    // (its position in the list is the voucher's position in the stored list).
    void print_existing(int row);
    // print_existing_receipt_by_no / print_existing_payment_by_no: nothing when none has it.
    void print_existing_by_no(const QString& voucher_no);
    // After the quick-create dialog made a ledger for one of the drop-downs.
    void after_ledger_created(QComboBox* combo, const QString& name);
    // Alt+C in the party or cash-or-bank drop-down: creates the ledger (a preset group) and puts
    // it into the field.
    void handle_alt_c();
    // Whether a stored voucher of the kind has the number.
    bool has_stored_voucher(const QString& number) const;
    // Fills the form with a stored voucher, its number typed in with Auto off; nothing when none
    // has the number.
    void load_for_edit(const QString& voucher_no);

    // Writes and opens the voucher PDF of a record ("RECEIPT" / "PAYMENT"); its failures pass
    // on. Empty until the PDF writer is wired in: saving with printing then prints nothing.
    std::function<void(zubo::CashVoucherKind, const zubo::SavedCashVoucher&)> generate_voucher_pdf;

    // The number and the date: the shell's first field and F2's date field.
    QPointer<QLineEdit> voucher_no;  // receipt_voucher_no / payment_voucher_no
    QPointer<QDateEdit> date;        // receipt_date / payment_date

private:
    QPointer<QCheckBox> auto_voucher;   // receipt_auto_voucher / payment_auto_voucher
    QPointer<QComboBox> party_combo;    // receipt_from_combo / payment_pay_to_combo
    QPointer<QComboBox> side_combo;     // receipt_to_combo / payment_payment_from_combo
    QPointer<QLineEdit> amount;         // receipt_amount / payment_amount
    QPointer<QLineEdit> narration;      // receipt_narration / payment_narration
    QPointer<QPushButton> save_button;  // save_receipt_button / save_payment_button
    QPointer<QPushButton>
        save_print_button;              // save_print_receipt_button / save_print_payment_button
    QPointer<QTreeView> voucher_list;   // receipt_list / payment_list
    QList<QWidget*> page_widgets;       // receipts_page_widgets / payments_page_widgets
    QPointer<QShortcut> save_shortcut;  // Shift+S
    QPointer<QShortcut> save_print_shortcut;  // Ctrl+P

    QWidget* build_header();
    QWidget* build_flow_strip();
    QWidget* build_form();
    QWidget* build_buttons();
    QWidget* build_list();
    void style_number_field();
    zubo::CashVoucherDraft draft() const;
    // The voucher PDF of a saved or stored voucher; throws on failure.
    void print_saved(const zubo::SavedCashVoucher& saved);

    ui::WorkArea& area_;
    zubo::CashVoucherKind kind_;
    ui::RecordListModel* list_model_ = nullptr;  // voucher_list's rows
};

// create_receipts_page / create_payments_page
// `parent`: the page stack that will hold it, so that the page is not restyled when added.
CashVoucherPage* create_cash_voucher_page(ui::WorkArea& area, zubo::CashVoucherKind kind,
                                          QWidget* parent = nullptr);

}  // namespace vouchers
