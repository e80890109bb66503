// The reports page's row actions: the Delete and Print buttons of voucher rows (painted by the
// Actions column's delegate), the router from a row's type to the other subsystems' delete,
// print and edit operations, the reprint of a stored sale through the sales page's invoice
// writer, the batch print of a period and the filling of the receipt and payment pages.
#include "reports/reports_widget.h"

#include "common/errors.h"
#include "common/logging.h"
#include "common/numbers.h"
#include "pdf/document_files.h"
#include "purchases/note_pdf.h"
#include "purchases/purchase_page.h"
#include "reports/row_action_delegate.h"
#include "reports/row_actions.h"
#include "sales/sales_page.h"
#include "shell/dashboard_widget.h"
#include "shell/page_table.h"
#include "ui/file_opener.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"
#include "vouchers/cash_voucher_page.h"
#include "vouchers/journal_page.h"
#include "vouchers/stock_journal_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>

namespace reports {

namespace R = zubo::reports;

namespace {

const zubo::Logger kLog("reports.row_actions");

template <typename Page>
Page* pageAt(DashboardWidget& area, int index) {
    return area.content_stack ? qobject_cast<Page*>(area.content_stack->widget(index)) : nullptr;
}

void call(const RowActionTargets::ByNumber& target, const QString& number) {
    if (target) target(number);
}

// The sales page's rows and date as they were, put back when the reprint's scope ends, also
// when the writer throws: a sale being entered there is unaffected by a reprint.
class LentSalesPage {
public:
    explicit LentSalesPage(sales::SalesVoucherWidget& page)
        : page_(&page), rows_(page.sales_items),
          date_(page.sales_date ? page.sales_date->date() : QDate()) {}
    ~LentSalesPage() {
        if (!page_) return;
        page_->sales_items = std::move(rows_);
        if (page_->sales_date && date_.isValid()) page_->sales_date->setDate(date_);
    }
    LentSalesPage(const LentSalesPage&) = delete;
    LentSalesPage& operator=(const LentSalesPage&) = delete;

private:
    QPointer<sales::SalesVoucherWidget> page_;
    std::vector<zubo::SaleLineRecord> rows_;
    QDate date_;
};

// A stored amount with the fewest digits that read back and at least one after the point.
QString amountText(const QVariant& amount) {
    try {
        return zubo::withFraction(zubo::numberOf(amount));
    } catch (const std::exception&) {
        return zubo::textOf(amount);
    }
}

template <typename List>
auto inPeriod(const List& list, const R::Period& period) {
    List chosen;
    for (const auto& record : list)
        if (record && R::dated_within(record->date, period)) chosen.push_back(record);
    return chosen;
}

}  // namespace

void ReportsWidget::setup_row_actions() {
    row_action_delegate = new RowActionDelegate(table, kPayloadRole);
    connect(row_action_delegate, &RowActionDelegate::actionRequested, this,
            [this](const QString& action, const QString& ref_no, const QString& row_type) {
                // A delete rebuilds the table, and so destroys the row under the click: run the
                // action once the click has been handled.
                zubo::Timing::instance().singleShot(0, this, [this, action, ref_no, row_type] {
                    handle_action(action, ref_no, row_type);
                });
            });

    print_all_btn->setEnabled(true);
    connect(print_all_btn, &QPushButton::clicked, this, [this] { print_all_invoices(); });

    // The pages are looked up at each call: they are built after this one.
    RowActionTargets& t = row_actions;
    t.print_sale = [this](const QString& n) { print_sales_invoice_by_no(n); };
    t.print_purchase = [this](const QString& n) { print_purchase_invoice_by_no(n); };
    t.print_debit_note = [this](const QString& n) { dashboard.print_existing_debit_note_by_no(n); };
    t.print_credit_note = [this](const QString& n) { dashboard.print_existing_credit_note_by_no(n); };
    t.print_receipt = [this](const QString& n) {
        if (auto* page = pageAt<vouchers::CashVoucherPage>(dashboard, shell::ReceiptsPage))
            page->print_existing_by_no(n);
    };
    t.print_payment = [this](const QString& n) {
        if (auto* page = pageAt<vouchers::CashVoucherPage>(dashboard, shell::PaymentsPage))
            page->print_existing_by_no(n);
    };
    t.edit_sale = [this](const QString& n) {
        dashboard.switch_page(shell::SalesPage);
        if (auto* page = pageAt<sales::SalesVoucherWidget>(dashboard, shell::SalesPage))
            page->load_for_edit(n);
    };
    t.edit_purchase = [this](const QString& n) {
        if (dashboard.purchase_page) dashboard.purchase_page->load_purchase_for_edit(n);
    };
    t.edit_debit_note = [this](const QString& n) { dashboard.load_debit_note_for_edit(n); };
    t.edit_credit_note = [this](const QString& n) { dashboard.load_credit_note_for_edit(n); };
    t.edit_receipt = [this](const QString& n) { fill_cash_voucher_for_edit(true, n); };
    t.edit_payment = [this](const QString& n) { fill_cash_voucher_for_edit(false, n); };
    t.edit_journal = [this](const QString& n) {
        if (auto* page = qobject_cast<vouchers::JournalPage*>(dashboard.journal_page.data()))
            page->load_journal_for_edit(n);
    };
    t.edit_stock_journal = [this](const QString& n) {
        if (auto* page = pageAt<vouchers::StockJournalPage>(dashboard, shell::StockJournalPage))
            page->load_stock_journal_for_edit(n);
    };
    t.delete_voucher = [this](const QString& row_type, const QString& ref_no) {
        return dashboard.delete_transaction(row_type, ref_no);
    };
}

void ReportsWidget::install_row_action_delegate() {
    if (!row_action_delegate) return;
    if (actions_column_ >= 0) table->setItemDelegateForColumn(actions_column_, nullptr);
    actions_column_ = static_cast<int>(shown_table().headers.indexOf(QStringLiteral("Actions")));
    if (actions_column_ >= 0) table->setItemDelegateForColumn(actions_column_, row_action_delegate);
}

void ReportsWidget::add_action_buttons(R::ReportRow& row, const QString& ref_no,
                                       const QString& row_type) {
    // The payload is all a row needs: the delegate paints the buttons of every row that has
    // one, so a report of 100,000 vouchers builds no widget per row.
    if (ref_no.isEmpty() || row_type == QLatin1String("Opening")) {
        row.payload.clear();
        return;
    }
    // The bodies build this very map already (the two keys alone): it is not built again for
    // every row of a long report.
    if (row.payload.size() == 2 &&
        row.payload.value(QStringLiteral("ref_no")).toString() == ref_no &&
        row.payload.value(QStringLiteral("row_type")).toString() == row_type)
        return;
    row.payload = R::voucherRowPayload(ref_no, row_type);
}

bool ReportsWidget::handle_row_action_key(const QString& action) {
    const QVariantMap payload = _report_row_payload(table->currentIndex());
    const QString ref_no = payload.value(QStringLiteral("ref_no")).toString();
    if (ref_no.isEmpty()) return false;
    handle_action(action, ref_no, payload.value(QStringLiteral("row_type")).toString());
    return true;
}

void ReportsWidget::handle_action(const QString& action, const QString& ref_no,
                                  const QString& row_type) {
    if (action == QLatin1String("delete")) {
        if (row_actions.delete_voucher && row_actions.delete_voucher(row_type, ref_no))
            refresh_report();
        return;
    }
    if (action != QLatin1String("print")) return;
    const std::optional<zubo::VoucherKind> kind = R::row_action_kind(row_type);
    if (!kind) return;
    switch (*kind) {
    case zubo::VoucherKind::Sales: call(row_actions.print_sale, ref_no); break;
    case zubo::VoucherKind::Purchase: call(row_actions.print_purchase, ref_no); break;
    case zubo::VoucherKind::DebitNote: call(row_actions.print_debit_note, ref_no); break;
    case zubo::VoucherKind::CreditNote: call(row_actions.print_credit_note, ref_no); break;
    case zubo::VoucherKind::Receipt: call(row_actions.print_receipt, ref_no); break;
    case zubo::VoucherKind::Payment: call(row_actions.print_payment, ref_no); break;
    case zubo::VoucherKind::Journal:
    case zubo::VoucherKind::StockJournal:
        ui::Prompts::instance().information(this, QStringLiteral("Row Export"),
                                            R::row_export_text(current_report()));
        break;
    }
}

void ReportsWidget::edit_transaction(const QString& row_type, const QString& ref_no) {
    const std::optional<zubo::VoucherKind> kind = R::row_action_kind(row_type);
    if (!kind) return;
    switch (*kind) {
    case zubo::VoucherKind::Sales: call(row_actions.edit_sale, ref_no); break;
    case zubo::VoucherKind::Purchase: call(row_actions.edit_purchase, ref_no); break;
    case zubo::VoucherKind::DebitNote: call(row_actions.edit_debit_note, ref_no); break;
    case zubo::VoucherKind::CreditNote: call(row_actions.edit_credit_note, ref_no); break;
    case zubo::VoucherKind::Receipt: call(row_actions.edit_receipt, ref_no); break;
    case zubo::VoucherKind::Payment: call(row_actions.edit_payment, ref_no); break;
    case zubo::VoucherKind::Journal: call(row_actions.edit_journal, ref_no); break;
    case zubo::VoucherKind::StockJournal: call(row_actions.edit_stock_journal, ref_no); break;
    }
}

void ReportsWidget::_generate_sales_invoice_pdf(const QString& invoice_no, bool open_file) {
    zubo::Books& books = dashboard.books();
    auto* page = pageAt<sales::SalesVoucherWidget>(dashboard, shell::SalesPage);
    if (!page) throw zubo::ZuboError(QStringLiteral("The sales page is not available."));
    const zubo::SalePtr sale = R::find_stored_sale(books, invoice_no);
    if (!sale)
        throw zubo::ZuboError(QStringLiteral("Sales Invoice '") + invoice_no +
                              QStringLiteral("' not found."));
    const zubo::LedgerPtr customer = R::reprint_customer(books, sale->customer);
    std::vector<zubo::SaleLineRecord> rows =
        R::reprint_rows_from_items_text(books, zubo::textOf(sale->items));
    if (rows.empty())
        throw zubo::ZuboError(QStringLiteral("No printable item rows found in invoice '") +
                              invoice_no + QStringLiteral("'."));

    const LentSalesPage lent(*page);
    page->sales_items = std::move(rows);
    const QDate date = QDate::fromString(zubo::textOf(sale->date), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid() && page->sales_date) page->sales_date->setDate(date);
    page->generate_pdf(invoice_no, customer, zubo::numberOf(sale->taxable_amount),
                       zubo::numberOf(sale->gst_amount), zubo::numberOf(sale->total_amount),
                       open_file);
}

void ReportsWidget::print_sales_invoice_by_no(const QString& invoice_no) {
    try {
        _generate_sales_invoice_pdf(invoice_no, true);
    } catch (const std::exception& e) {
        ui::show_user_error(kLog, this, QStringLiteral("Print Error"),
                            QStringLiteral("Could not generate sales PDF."),
                            zubo::describeException(e));
    }
}

void ReportsWidget::print_purchase_invoice_by_no(const QString& invoice_no) {
    zubo::PurchasePtr bill;
    for (const zubo::PurchasePtr& candidate : dashboard.purchases) {
        if (candidate && zubo::textOf(candidate->invoice_no) == invoice_no) {
            bill = candidate;
            break;
        }
    }
    if (!bill) {
        ui::Prompts::instance().warning(this, QStringLiteral("Not Found"),
                                        QStringLiteral("Purchase Invoice '") + invoice_no +
                                            QStringLiteral("' not found."));
        return;
    }
    try {
        if (!dashboard.purchase_page)
            throw zubo::ZuboError(QStringLiteral("The purchase page is not available."));
        dashboard.purchase_page->generate_purchase_pdf(*bill);
    } catch (const std::exception& e) {
        ui::show_user_error(kLog, this, QStringLiteral("Print Error"),
                            QStringLiteral("Could not generate purchase PDF."),
                            zubo::describeException(e));
    }
}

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
    QDir().mkpath(zubo::pdf::documentsFolder());
    ui::Prompts& prompts = ui::Prompts::instance();

    int exported = 0;
    bool failed = false;
    const auto attempt = [&](const QString& number, const std::function<void()>& write) {
        try {
            write();
            ++exported;
        } catch (const std::exception& e) {
            failed = true;
            kLog.error(QStringLiteral("Batch print of ") + number + QStringLiteral(" failed: ") +
                       zubo::describeException(e));
        }
    };

    switch (*kind) {
    case zubo::VoucherKind::Sales: {
        const QStringList numbers = R::sales_numbers_in_period(books, period);
        if (numbers.isEmpty()) {
            prompts.information(this, QStringLiteral("No Invoices"),
                                QStringLiteral("No sales invoices found for the selected date range."));
            return;
        }
        for (const QString& number : numbers)
            attempt(number, [&] { _generate_sales_invoice_pdf(number, false); });
        break;
    }
    case zubo::VoucherKind::Purchase: {
        const auto bills = inPeriod(dashboard.purchases, period);
        if (bills.empty()) {
            prompts.information(this, QStringLiteral("No Bills"),
                                QStringLiteral("No purchase invoices found for the selected date range."));
            return;
        }
        for (const zubo::PurchasePtr& bill : bills) {
            attempt(zubo::textOf(bill->invoice_no), [&] {
                if (!dashboard.purchase_page)
                    throw zubo::ZuboError(QStringLiteral("The purchase page is not available."));
                dashboard.purchase_page->generate_purchase_pdf(*bill);
            });
        }
        break;
    }
    case zubo::VoucherKind::DebitNote: {
        const auto notes = inPeriod(dashboard.debit_notes, period);
        if (notes.empty()) {
            prompts.information(this, QStringLiteral("No Notes"),
                                QStringLiteral("No debit notes found for the selected date range."));
            return;
        }
        for (const zubo::DebitNotePtr& note : notes)
            attempt(zubo::textOf(note->note_no), [&] { zubo::write_note_pdf(books, *note); });
        break;
    }
    case zubo::VoucherKind::CreditNote: {
        const auto notes = inPeriod(dashboard.credit_notes, period);
        if (notes.empty()) {
            prompts.information(this, QStringLiteral("No Notes"),
                                QStringLiteral("No credit notes found for the selected date range."));
            return;
        }
        for (const zubo::CreditNotePtr& note : notes)
            attempt(zubo::textOf(note->note_no), [&] { zubo::write_note_pdf(books, *note); });
        break;
    }
    default: return;
    }

    // The folder in the file browser; not opening it is no failure.
    ui::FileOpener::instance().openFile(zubo::pdf::documentsFolder());
    prompts.information(this, QStringLiteral("Export Complete"),
                        R::export_complete_text(*kind, exported, failed));
}

void ReportsWidget::fill_cash_voucher_for_edit(bool receipt, const QString& voucher_no) {
    QVariant first, second, date, amount, narration;
    bool found = false;
    if (receipt) {
        for (const zubo::ReceiptPtr& r : dashboard.receipts) {
            if (r && zubo::textOf(r->voucher_no) == voucher_no) {
                first = r->received_from, second = r->deposit_to, date = r->date;
                amount = r->amount, narration = r->narration;
                found = true;
                break;
            }
        }
    } else {
        for (const zubo::PaymentPtr& p : dashboard.payments) {
            if (p && zubo::textOf(p->voucher_no) == voucher_no) {
                first = p->pay_to, second = p->payment_from, date = p->date;
                amount = p->amount, narration = p->narration;
                found = true;
                break;
            }
        }
    }
    if (!found) return;
    const int index = receipt ? shell::ReceiptsPage : shell::PaymentsPage;
    dashboard.switch_page(index);
    auto* page = pageAt<vouchers::CashVoucherPage>(dashboard, index);
    if (!page) return;
    page->clear_form();
    // Unticking Auto empties the number and makes it editable; the stored number then keeps
    // the save from replacing the voucher ("Duplicate Voucher").
    if (page->auto_voucher) page->auto_voucher->setChecked(false);
    if (page->voucher_no) page->voucher_no->setText(voucher_no);
    const QDate day = QDate::fromString(zubo::textOf(date), QStringLiteral("yyyy-MM-dd"));
    if (day.isValid() && page->date) page->date->setDate(day);
    const auto typeInto = [](QComboBox* combo, const QVariant& name) {
        if (!combo) return;
        combo->setCurrentIndex(-1);
        combo->setEditText(zubo::textOf(name));
    };
    typeInto(page->party_combo, first);
    typeInto(page->side_combo, second);
    if (page->amount) page->amount->setText(amountText(amount));
    if (page->narration) page->narration->setText(zubo::textOf(narration));
}

}  // namespace reports
