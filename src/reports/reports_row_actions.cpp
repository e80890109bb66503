// The reports page's row actions: the Delete and Print buttons of voucher rows (painted by the
// Actions column's delegate), the router from a row's type to the work area's delete, print and
// edit of a stored voucher, and the batch print of a period.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>

#include "common/document_errors.h"
#include "common/errors.h"
#include "common/logging.h"
#include "pdf/document_files.h"
#include "reports/reports_widget.h"
#include "reports/row_action_delegate.h"
#include "reports/row_actions.h"
#include "ui/file_opener.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"
#include "ui/work_area.h"

namespace reports {

namespace R = zubo::reports;

namespace {

const zubo::Logger kLog("reports.row_actions");

// Runs a row-action target only when one has been assigned. A target left unset makes the action
// do nothing instead of calling an empty callable.
void call(const RowActionTargets::ByNumber& target, const QString& number) {
    if (target) target(number);
}

// Collects the records of the list whose date lies within the period, keeping list order and
// skipping null entries. The result has the list's own type, so the batch print can dereference
// each record it loops over without a null check. An empty result is what makes each batch case
// show its "none found" box.
template <typename List>
auto inPeriod(const List& list, const R::Period& period) {
    List chosen;
    for (const auto& record : list)
        if (record && R::dated_within(record->date, period)) chosen.push_back(record);
    return chosen;
}

}  // namespace

// Connects the Actions delegate's clicks, enables the batch print button and fills row_actions
// with one target per voucher kind and action. It reads table and print_all_btn, so the
// constructor calls it only after build_table_card and build_summary_bar have created them.
void ReportsWidget::setup_row_actions() {
    // The delegate is parented to the table and reads each row's payload through kPayloadRole, the
    // same map that add_action_buttons fills.
    row_action_delegate = new RowActionDelegate(table, kPayloadRole);
    connect(row_action_delegate, &RowActionDelegate::actionRequested, this,
            [this](const QString& action, const QString& ref_no, const QString& row_type) {
                // A delete rebuilds the table, and so destroys the row under the click: run the
                // action once the click has been handled.
                zubo::Timing::instance().singleShot(0, this, [this, action, ref_no, row_type] {
                    // The three strings are captured by copy, because the row whose payload they
                    // came from may already be gone when this runs.
                    handle_action(action, ref_no, row_type);
                });
            });

    // Only enabled here; refresh_report decides when the button is shown and what it reads.
    print_all_btn->setEnabled(true);
    connect(print_all_btn, &QPushButton::clicked, this, [this] { print_all_invoices(); });

    // The vouchers open and print on their own pages, reached through the work area at each
    // call: the pages are built after this one.
    RowActionTargets& t = row_actions;
    using Kind = zubo::VoucherKind;
    // Builds a print target for one fixed voucher kind; each returned callable keeps its own kind
    // and prints the stored voucher through the work area.
    const auto printer = [this](Kind kind) {
        return [this, kind](const QString& n) { dashboard.print_stored_voucher(kind, n); };
    };
    // Same pattern as printer, opening the stored voucher of that kind for editing instead.
    const auto editor = [this](Kind kind) {
        return [this, kind](const QString& n) { dashboard.open_stored_voucher(kind, n); };
    };
    // Sales and purchase reprints go through this page's own methods. The purchase one first finds
    // the bill by number and warns when none matches, rather than passing the number straight to
    // the work area.
    t.print_sale = [this](const QString& n) { print_sales_invoice_by_no(n); };
    t.print_purchase = [this](const QString& n) { print_purchase_invoice_by_no(n); };
    t.print_debit_note = printer(Kind::DebitNote);
    t.print_credit_note = printer(Kind::CreditNote);
    t.print_receipt = printer(Kind::Receipt);
    t.print_payment = printer(Kind::Payment);
    t.edit_sale = editor(Kind::Sales);
    t.edit_purchase = editor(Kind::Purchase);
    t.edit_debit_note = editor(Kind::DebitNote);
    t.edit_credit_note = editor(Kind::CreditNote);
    t.edit_receipt = editor(Kind::Receipt);
    t.edit_payment = editor(Kind::Payment);
    t.edit_journal = editor(Kind::Journal);
    t.edit_stock_journal = editor(Kind::StockJournal);
    // The work area's result is passed back unchanged: handle_action rebuilds the report only when
    // it returns true, so a refused or cancelled delete leaves the table as it was.
    t.delete_voucher = [this](const QString& row_type, const QString& ref_no) {
        return dashboard.delete_transaction(row_type, ref_no);
    };
}

// Moves the delegate onto the Actions column of the table now shown. The old column is cleared
// first because a new report may put Actions at another index or have none: indexOf then gives -1
// and no column gets the delegate. Before setup_row_actions has run there is no delegate and
// nothing changes.
void ReportsWidget::install_row_action_delegate() {
    if (!row_action_delegate) return;
    if (actions_column_ >= 0) table->setItemDelegateForColumn(actions_column_, nullptr);
    actions_column_ = static_cast<int>(shown_table().headers.indexOf(QStringLiteral("Actions")));
    if (actions_column_ >= 0) table->setItemDelegateForColumn(actions_column_, row_action_delegate);
}

// Gives a voucher row the payload that the delegate, the keys and activation all read.
// render_table calls it only for rows whose payload already holds a ref_no.
void ReportsWidget::add_action_buttons(R::ReportRow& row, const QString& ref_no,
                                       const QString& row_type) {
    // The payload is all a row needs: the delegate paints the buttons of every row that has
    // one, so a report of 100,000 vouchers builds no widget per row.
    if (ref_no.isEmpty() || row_type == QLatin1String("Opening")) {
        // An empty payload makes the row inert. _activate_report_row returns at once,
        // handle_row_action_key finds no ref_no, and _select_first_actionable_row passes over it.
        row.payload.clear();
        return;
    }
    // The bodies build this very map already (the two keys alone): it is not built again for
    // every row of a long report.
    if (row.payload.size() == 2 &&
        row.payload.value(QStringLiteral("ref_no")).toString() == ref_no &&
        row.payload.value(QStringLiteral("row_type")).toString() == row_type)
        return;
    // Replaces whatever the row held with the two-key voucher map, dropping any other keys the
    // report body had set.
    row.payload = R::voucherRowPayload(ref_no, row_type);
}

// Applies Delete or Ctrl+P to the table's current row. It returns false when that row has no
// ref_no, and eventFilter passes that on, so the key then reaches the table as usual instead of
// being swallowed.
bool ReportsWidget::handle_row_action_key(const QString& action) {
    const QVariantMap payload = _report_row_payload(table->currentIndex());
    const QString ref_no = payload.value(QStringLiteral("ref_no")).toString();
    if (ref_no.isEmpty()) return false;
    handle_action(action, ref_no, payload.value(QStringLiteral("row_type")).toString());
    return true;
}

// Only "delete" and "print" do anything; any other action string, and any row type row_action_kind
// does not know, is ignored.
void ReportsWidget::handle_action(const QString& action, const QString& ref_no,
                                  const QString& row_type) {
    if (action == QLatin1String("delete")) {
        // An unset delete target counts as a refusal, so no rebuild happens.
        if (row_actions.delete_voucher && row_actions.delete_voucher(row_type, ref_no))
            refresh_report();
        return;
    }
    if (action != QLatin1String("print")) return;
    const std::optional<zubo::VoucherKind> kind = R::row_action_kind(row_type);
    if (!kind) return;
    // Every reprint ends in a box of this page: a file that was written is named as written,
    // and no failure reaches the application's last resort.
    const auto print = [&](const RowActionTargets::ByNumber& target, const char* what) {
        try {
            call(target, ref_no);
        } catch (const std::exception& e) {
            ui::show_print_failure(
                kLog, this, QStringLiteral("Print Error"), e,
                QStringLiteral("Could not generate %1 PDF.").arg(QLatin1String(what)));
        }
    };
    // Every VoucherKind is handled. Journals and stock journals have no voucher print here, so
    // they get an information box whose text depends on the report shown.
    switch (*kind) {
        case zubo::VoucherKind::Sales:
            print(row_actions.print_sale, "sales");
            break;
        case zubo::VoucherKind::Purchase:
            print(row_actions.print_purchase, "purchase");
            break;
        case zubo::VoucherKind::DebitNote:
            print(row_actions.print_debit_note, "debit note");
            break;
        case zubo::VoucherKind::CreditNote:
            print(row_actions.print_credit_note, "credit note");
            break;
        case zubo::VoucherKind::Receipt:
            print(row_actions.print_receipt, "receipt");
            break;
        case zubo::VoucherKind::Payment:
            print(row_actions.print_payment, "payment");
            break;
        case zubo::VoucherKind::Journal:
        case zubo::VoucherKind::StockJournal:
            ui::Prompts::instance().information(this, QStringLiteral("Row Export"),
                                                R::row_export_text(current_report()));
            break;
    }
}

// The edit path of _activate_report_row for rows that are neither a month, the back row nor a
// ledger link. It picks the edit target by the row's kind; unknown row types do nothing.
void ReportsWidget::edit_transaction(const QString& row_type, const QString& ref_no) {
    const std::optional<zubo::VoucherKind> kind = R::row_action_kind(row_type);
    if (!kind) return;
    switch (*kind) {
        case zubo::VoucherKind::Sales:
            call(row_actions.edit_sale, ref_no);
            break;
        case zubo::VoucherKind::Purchase:
            call(row_actions.edit_purchase, ref_no);
            break;
        case zubo::VoucherKind::DebitNote:
            call(row_actions.edit_debit_note, ref_no);
            break;
        case zubo::VoucherKind::CreditNote:
            call(row_actions.edit_credit_note, ref_no);
            break;
        case zubo::VoucherKind::Receipt:
            call(row_actions.edit_receipt, ref_no);
            break;
        case zubo::VoucherKind::Payment:
            call(row_actions.edit_payment, ref_no);
            break;
        case zubo::VoucherKind::Journal:
            call(row_actions.edit_journal, ref_no);
            break;
        case zubo::VoucherKind::StockJournal:
            call(row_actions.edit_stock_journal, ref_no);
            break;
    }
}

// The open_file flag lets the batch print write many invoices without opening each one; the folder
// is opened once at the end instead.
void ReportsWidget::_generate_sales_invoice_pdf(const QString& invoice_no, bool open_file) {
    dashboard.print_stored_voucher(zubo::VoucherKind::Sales, invoice_no, open_file);
}

// The single reprint opens the file it writes; a failure ends in this page's box, not an uncaught
// exception.
void ReportsWidget::print_sales_invoice_by_no(const QString& invoice_no) {
    try {
        _generate_sales_invoice_pdf(invoice_no, true);
    } catch (const std::exception& e) {
        ui::show_print_failure(kLog, this, QStringLiteral("Print Error"), e,
                               QStringLiteral("Could not generate sales PDF."));
    }
}

// Finds the bill by a linear scan comparing invoice_no text exactly. With duplicate numbers the
// first bill in the list wins, and null entries are skipped.
void ReportsWidget::print_purchase_invoice_by_no(const QString& invoice_no) {
    zubo::PurchasePtr bill;
    for (const zubo::PurchasePtr& candidate : dashboard.books().purchases) {
        if (candidate && zubo::textOf(candidate->invoice_no) == invoice_no) {
            bill = candidate;
            break;
        }
    }
    if (!bill) {
        ui::Prompts::instance().warning(
            this, QStringLiteral("Not Found"),
            QStringLiteral("Purchase Invoice '") + invoice_no + QStringLiteral("' not found."));
        return;
    }
    try {
        dashboard.print_stored_purchase(*bill);
    } catch (const std::exception& e) {
        ui::show_print_failure(kLog, this, QStringLiteral("Print Error"), e,
                               QStringLiteral("Could not generate purchase PDF."));
    }
}

// Prints every voucher in the page's period for the four report types listed below; for any other
// report it returns without a word. refresh_report shows the button only while a month of a report
// with a batch label is drilled into.
void ReportsWidget::print_all_invoices() {
    const QString report = current_report();
    std::optional<zubo::VoucherKind> kind;
    if (report == QLatin1String("Sales Report")) kind = zubo::VoucherKind::Sales;
    if (report == QLatin1String("Purchase Report")) kind = zubo::VoucherKind::Purchase;
    if (report == QLatin1String("Debit Note Report")) kind = zubo::VoucherKind::DebitNote;
    if (report == QLatin1String("Credit Note Report")) kind = zubo::VoucherKind::CreditNote;
    if (!kind) return;

    zubo::Books& books = dashboard.books();
    // The page's period, whatever month the list is drilled into.
    const R::Period period{from_date->date(), to_date->date()};
    // The folder is made before any write. Its result is not checked: a folder that cannot be made
    // shows up as per-file failures, and the first of them is named in the closing box.
    QDir().mkpath(zubo::pdf::documentsFolder());
    ui::Prompts& prompts = ui::Prompts::instance();

    int exported = 0;
    bool failed = false;
    // The first failure is named under the count, so that the operator learns why (a folder
    // that could not be made, a file open in another program).
    QString firstFailure;
    // Wraps one voucher's write and counts it. DocumentNotOpened is caught before the general
    // handler, so a file that was written but not opened still counts as exported and only logs a
    // warning. Every other exception marks the batch as failed and keeps the first message for the
    // closing box.
    const auto attempt = [&](const QString& number, const std::function<void()>& write) {
        try {
            write();
            ++exported;
        } catch (const zubo::DocumentNotOpened& e) {
            // Written into Documents, which opens at the end: exported all the same.
            ++exported;
            kLog.warning(QStringLiteral("Batch print of ") + number + QStringLiteral(": ") +
                         e.message());
        } catch (const std::exception& e) {
            failed = true;
            if (firstFailure.isEmpty())
                firstFailure = number + QStringLiteral(": ") + zubo::errorMessage(e);
            kLog.error(QStringLiteral("Batch print of ") + number + QStringLiteral(" failed: ") +
                       zubo::describeException(e));
        }
    };

    switch (*kind) {
        case zubo::VoucherKind::Sales: {
            // Sales numbers come from a reports helper over the books rather than inPeriod, and
            // each is printed by number without opening the file.
            const QStringList numbers = R::sales_numbers_in_period(books, period);
            if (numbers.isEmpty()) {
                prompts.information(
                    this, QStringLiteral("No Invoices"),
                    QStringLiteral("No sales invoices found for the selected date range."));
                return;
            }
            for (const QString& number : numbers)
                attempt(number, [&] { _generate_sales_invoice_pdf(number, false); });
            break;
        }
        case zubo::VoucherKind::Purchase: {
            const auto bills = inPeriod(dashboard.books().purchases, period);
            if (bills.empty()) {
                prompts.information(
                    this, QStringLiteral("No Bills"),
                    QStringLiteral("No purchase invoices found for the selected date range."));
                return;
            }
            for (const zubo::PurchasePtr& bill : bills) {
                // The lambda captures bill by reference; attempt calls it at once, while the loop
                // variable is still alive.
                attempt(zubo::textOf(bill->invoice_no),
                        [&] { dashboard.print_stored_purchase(*bill); });
            }
            break;
        }
        case zubo::VoucherKind::DebitNote: {
            const auto notes = inPeriod(dashboard.books().debit_notes, period);
            if (notes.empty()) {
                prompts.information(
                    this, QStringLiteral("No Notes"),
                    QStringLiteral("No debit notes found for the selected date range."));
                return;
            }
            for (const zubo::DebitNotePtr& note : notes)
                attempt(zubo::textOf(note->note_no), [&] {
                    dashboard.print_stored_voucher(zubo::VoucherKind::DebitNote,
                                                   zubo::textOf(note->note_no), false);
                });
            break;
        }
        case zubo::VoucherKind::CreditNote: {
            const auto notes = inPeriod(dashboard.books().credit_notes, period);
            if (notes.empty()) {
                prompts.information(
                    this, QStringLiteral("No Notes"),
                    QStringLiteral("No credit notes found for the selected date range."));
                return;
            }
            for (const zubo::CreditNotePtr& note : notes)
                attempt(zubo::textOf(note->note_no), [&] {
                    dashboard.print_stored_voucher(zubo::VoucherKind::CreditNote,
                                                   zubo::textOf(note->note_no), false);
                });
            break;
        }
        // kind is only ever one of the four cases above, so this is reached by no report that got
        // past the check at the top.
        default:
            return;
    }

    // The folder in the file browser; not opening it is no failure.
    ui::FileOpener::instance().openFile(zubo::pdf::documentsFolder());
    // The counts go into the closing text, then the first failure follows after a blank line.
    // Example: five invoices with one failing gives exported 4 and failed true, followed by
    // "number: message" for the failed one.
    QString text = R::export_complete_text(*kind, exported, failed);
    if (!firstFailure.isEmpty()) text += QStringLiteral("\n\n") + firstFailure;
    prompts.information(this, QStringLiteral("Export Complete"), text);
}

// true opens the receipt with that number and false the payment, both through the work area's
// stored-voucher editor.
void ReportsWidget::fill_cash_voucher_for_edit(bool receipt, const QString& voucher_no) {
    dashboard.open_stored_voucher(receipt ? zubo::VoucherKind::Receipt : zubo::VoucherKind::Payment,
                                  voucher_no);
}

}  // namespace reports
