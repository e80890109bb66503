// The work area's pages: the builders the shell's page table calls, the quick-create openers the
// pages' Alt+C handlers use, and the routing of a stored voucher (open for editing, print) to
// the page of its kind.
#include <QDateEdit>
#include <QStackedWidget>

#include "common/errors.h"
#include "masters/accounting_page.h"
#include "masters/inventory_page.h"
#include "masters/quick_create_dialogs.h"
#include "purchases/note_page.h"
#include "purchases/note_pdf.h"
#include "purchases/purchase_invoice_pdf.h"
#include "purchases/purchase_page.h"
#include "reports/row_actions.h"
#include "sales/sales_page.h"
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "shell/page_table.h"
#include "ui/page_helpers.h"
#include "vouchers/cash_voucher_page.h"
#include "vouchers/journal_page.h"
#include "vouchers/stock_journal_page.h"

namespace {

namespace R = zubo::reports;

// Returns the stack's page at index as a Page. Null comes back when there is no stack, or when the
// widget there is not a Page.
template <typename Page>
Page* pageAt(DashboardWidget& area, int index) {
    if (!area.content_stack) return nullptr;
    area.shell().ensure_page(index);  // a page left for later is made when it is first needed
    // qobject_cast yields null for a missing widget or one of another type, so callers only need a
    // null check.
    return qobject_cast<Page*>(area.content_stack->widget(index));
}

// The sales page's rows and date as they were, put back when the reprint's scope ends, also
// when the writer throws: a sale being entered there is unaffected by a reprint.
class LentSalesPage {
public:
    // Copies the page's rows and date when it is made. A page with no date edit leaves an invalid
    // date, which the destructor then does not write back.
    explicit LentSalesPage(sales::SalesVoucherWidget& page)
        : page_(&page),
          rows_(page.sales_items),
          date_(page.sales_date ? page.sales_date->date() : QDate()) {}
    // The QPointer turns null if the page was destroyed in the meantime, so nothing is written to
    // a deleted widget.
    ~LentSalesPage() {
        if (!page_) return;
        // The saved rows are moved rather than copied, since the lender is finished with them.
        page_->sales_items = std::move(rows_);
        if (page_->sales_date && date_.isValid()) page_->sales_date->setDate(date_);
    }
    // Copying is deleted so the saved state can be put back only once.
    LentSalesPage(const LentSalesPage&) = delete;
    LentSalesPage& operator=(const LentSalesPage&) = delete;

private:
    QPointer<sales::SalesVoucherWidget> page_;
    std::vector<zubo::SaleLineRecord> rows_;
    QDate date_;
};

// A stored sale through the sales page's invoice writer; failures pass on.
void reprintSale(DashboardWidget& area, const QString& invoice_no, bool open_file) {
    zubo::Books& books = area.books();
    // pageAt may build the sales page at this point if it was still deferred.
    auto* page = pageAt<sales::SalesVoucherWidget>(area, shell::SalesPage);
    // Each failure below throws before the page is touched, so an invoice that cannot be printed
    // leaves the page as it was.
    if (!page) throw zubo::ZuboError(QStringLiteral("The sales page is not available."));
    const zubo::SalePtr sale = R::find_stored_sale(books, invoice_no);
    if (!sale)
        throw zubo::ZuboError(QStringLiteral("Sales Invoice '") + invoice_no +
                              QStringLiteral("' not found."));
    const zubo::LedgerPtr customer = R::reprint_customer(books, sale->customer);
    std::vector<zubo::SaleLineRecord> rows = R::reprint_rows(books, *sale);
    // An invoice whose rows yield nothing printable is refused rather than printed empty.
    if (rows.empty())
        throw zubo::ZuboError(QStringLiteral("No printable item rows found in invoice '") +
                              invoice_no + QStringLiteral("'."));

    // The page's rows and date are saved before they are overwritten, and `lent` puts them back
    // when it leaves scope, after generate_pdf returns or throws.
    const LentSalesPage lent(*page);
    page->sales_items = std::move(rows);
    // The stored date is parsed as yyyy-MM-dd; text in any other form gives an invalid date, and
    // the page then keeps its current date.
    const QDate date = QDate::fromString(zubo::textOf(sale->date), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid() && page->sales_date) page->sales_date->setDate(date);
    // The writer runs while the page holds the stored invoice's rows and date.
    page->generate_pdf(invoice_no, customer, *sale, open_file);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The pages

QWidget* DashboardWidget::create_sales_page() {
    // The page is parented to content_stack and also kept in sales_page, which the edit-routing
    // code below reads.
    sales_page = new sales::SalesVoucherWidget(this, content_stack);
    // Alt+C's dialogs are the masters' quick-create openers; each answers with the name of what
    // it made (the record itself is replaced by the refresh the dialog runs).
    const auto nameOf = [](const auto& record) {
        // A cancelled dialog returns null, which becomes an empty name.
        return record ? zubo::textOf(record->name) : QString();
    };
    // The handlers capture this, so they depend on the DashboardWidget outliving the page that
    // calls them.
    sales_page->quick_create.new_customer = [this, nameOf] {
        return nameOf(open_new_customer_dialog());
    };
    sales_page->quick_create.new_sales_ledger = [this, nameOf] {
        return nameOf(open_new_sales_ledger_dialog());
    };
    sales_page->quick_create.new_stock_item = [this, nameOf] {
        return nameOf(open_new_inventory_item_dialog());
    };
    return sales_page;
}

QWidget* DashboardWidget::create_purchase_page() {
    purchase_page = new purchases::PurchaseVoucherWidget(this, content_stack);
    // The printed bill, opened as soon as it is written; a failure of either is the save's
    // "Print Error".
    purchase_page->generate_purchase_pdf_hook = [this](const zubo::PurchaseRecord& record) {
        // The written file's path goes straight to the opener.
        ui::open_generated_file(zubo::write_purchase_pdf(books(), record));
    };
    // Alt+C's dialogs: the masters' quick-create openers, answering with the name made.
    const auto nameOf = [](const auto& record) {
        return record ? zubo::textOf(record->name) : QString();
    };
    purchase_page->quick_create.new_supplier = [this, nameOf] {
        // Suppliers are made in Sundry Creditors and purchase ledgers in Purchase Accounts,
        // through the generic opener that sets no window title.
        return nameOf(_open_ledger_dialog(QStringLiteral("Sundry Creditors")));
    };
    purchase_page->quick_create.new_purchase_ledger = [this, nameOf] {
        return nameOf(_open_ledger_dialog(QStringLiteral("Purchase Accounts")));
    };
    purchase_page->quick_create.new_stock_item = [this, nameOf] {
        return nameOf(open_new_inventory_item_dialog());
    };
    return purchase_page;
}

QWidget* DashboardWidget::create_debit_note_page() {
    // Debit and credit notes share NotePage and differ only by the NoteKind passed in.
    debit_note_page = new purchases::NotePage(this, zubo::NoteKind::Debit, content_stack);
    return debit_note_page;
}

QWidget* DashboardWidget::create_credit_note_page() {
    credit_note_page = new purchases::NotePage(this, zubo::NoteKind::Credit, content_stack);
    return credit_note_page;
}

void DashboardWidget::load_debit_note_for_edit(const QString& note_no) {
    // ensure_page runs before the pointer is read, so a deferred page can be built first; if the
    // pointer is still null, nothing is loaded.
    shell().ensure_page(shell::DebitNotePage);
    if (debit_note_page) debit_note_page->load_for_edit(note_no);
}

void DashboardWidget::load_credit_note_for_edit(const QString& note_no) {
    shell().ensure_page(shell::CreditNotePage);
    if (credit_note_page) credit_note_page->load_for_edit(note_no);
}

void DashboardWidget::print_existing_debit_note_by_no(const QString& note_no) {
    // The note is written straight from the books without the note page. The file is opened only
    // when a path comes back.
    if (const auto path = zubo::write_existing_note_by_no(books(), zubo::NoteKind::Debit, note_no))
        ui::open_generated_file(*path);
}

void DashboardWidget::print_existing_credit_note_by_no(const QString& note_no) {
    if (const auto path = zubo::write_existing_note_by_no(books(), zubo::NoteKind::Credit, note_no))
        ui::open_generated_file(*path);
}

QWidget* DashboardWidget::create_inventory_page() {
    inventory_page = new masters::InventoryPage(*this, content_stack);
    return inventory_page;
}

QWidget* DashboardWidget::create_accounting_page() {
    accounting_page = new masters::AccountingPage(*this, content_stack);
    return accounting_page;
}

// ---------------------------------------------------------------------------------------------
// Quick-create openers

zubo::InventoryItemPtr DashboardWidget::open_new_inventory_item_dialog() {
    masters::GenericInventoryCreationDialog dialog(this);
    // The dialog runs modally. Cancelling returns null, and accepting returns whatever new_item
    // the dialog set.
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return dialog.new_item;
}

zubo::LedgerPtr DashboardWidget::open_new_sales_ledger_dialog() {
    // Sales ledgers and customers use the same dialog and differ only by group and window title.
    masters::GenericLedgerCreationDialog dialog(this, QStringLiteral("Sales Accounts"));
    dialog.setWindowTitle(QStringLiteral("Create Sales Ledger"));
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return dialog.new_ledger;
}

zubo::LedgerPtr DashboardWidget::open_new_customer_dialog() {
    masters::GenericLedgerCreationDialog dialog(this, QStringLiteral("Sundry Debtors"));
    dialog.setWindowTitle(QStringLiteral("Add New Customer"));
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return dialog.new_ledger;
}

// Like the two openers above, for any group, but without setting a window title.
zubo::LedgerPtr DashboardWidget::_open_ledger_dialog(const QString& group) {
    masters::GenericLedgerCreationDialog dialog(this, group);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return dialog.new_ledger;
}

// ---------------------------------------------------------------------------------------------
// Stored vouchers on their own pages

void DashboardWidget::open_stored_voucher(zubo::VoucherKind kind, const QString& number) {
    switch (kind) {
        case zubo::VoucherKind::Sales:
            // The page switches itself once it has taken the invoice: one it refuses to open
            // leaves the operator where they were.
            if (auto* page = pageAt<sales::SalesVoucherWidget>(*this, shell::SalesPage))
                page->load_for_edit(number);
            break;
        case zubo::VoucherKind::Purchase:
            // The purchase page is reached through its member pointer after ensuring it, and a
            // null pointer loads nothing.
            shell().ensure_page(shell::PurchasePage);
            if (purchase_page) purchase_page->load_purchase_for_edit(number);
            break;
        case zubo::VoucherKind::DebitNote:
            load_debit_note_for_edit(number);
            break;
        case zubo::VoucherKind::CreditNote:
            load_credit_note_for_edit(number);
            break;
        case zubo::VoucherKind::Receipt:
        case zubo::VoucherKind::Payment: {
            // Receipts and payments share CashVoucherPage, and only the page index differs.
            const int index =
                kind == zubo::VoucherKind::Receipt ? shell::ReceiptsPage : shell::PaymentsPage;
            auto* page = pageAt<vouchers::CashVoucherPage>(*this, index);
            // The number is checked before switching, so an unknown voucher leaves the current
            // page shown.
            if (!page || !page->has_stored_voucher(number)) return;
            // The switch comes before the load here, while the sales page switches itself.
            switch_page(index);
            page->load_for_edit(number);
            break;
        }
        case zubo::VoucherKind::Journal:
            shell().ensure_page(shell::JournalPage);
            // qobject_cast yields null when journal_page is empty or holds a widget of another
            // type.
            if (auto* page = qobject_cast<vouchers::JournalPage*>(journal_page.data()))
                page->load_journal_for_edit(number);
            break;
        case zubo::VoucherKind::StockJournal:
            if (auto* page = pageAt<vouchers::StockJournalPage>(*this, shell::StockJournalPage))
                page->load_stock_journal_for_edit(number);
            break;
    }
}

void DashboardWidget::print_stored_voucher(zubo::VoucherKind kind, const QString& number,
                                           bool open_file) {
    switch (kind) {
        case zubo::VoucherKind::Sales:
            // Sales and purchase lookups throw ZuboError when they fail. The other kinds do
            // nothing when the page is missing, and notes do nothing when no path is returned.
            reprintSale(*this, number, open_file);
            break;
        case zubo::VoucherKind::Purchase: {
            zubo::PurchasePtr bill;
            // A linear search returns the first bill whose invoice number matches exactly; null
            // entries are skipped.
            for (const zubo::PurchasePtr& candidate : books_->purchases) {
                if (candidate && zubo::textOf(candidate->invoice_no) == number) {
                    bill = candidate;
                    break;
                }
            }
            if (!bill)
                throw zubo::ZuboError(QStringLiteral("Purchase Invoice '") + number +
                                      QStringLiteral("' not found."));
            print_stored_purchase(*bill);
            break;
        }
        case zubo::VoucherKind::DebitNote:
        case zubo::VoucherKind::CreditNote: {
            const zubo::NoteKind note = kind == zubo::VoucherKind::DebitNote
                                            ? zubo::NoteKind::Debit
                                            : zubo::NoteKind::Credit;
            const auto path = zubo::write_existing_note_by_no(books(), note, number);
            // open_file is used only here and for sales; it is not passed to the purchase, receipt
            // or payment printers.
            if (path && open_file) ui::open_generated_file(*path);
            break;
        }
        case zubo::VoucherKind::Receipt:
            if (auto* page = pageAt<vouchers::CashVoucherPage>(*this, shell::ReceiptsPage))
                page->print_existing_by_no(number);
            break;
        case zubo::VoucherKind::Payment:
            if (auto* page = pageAt<vouchers::CashVoucherPage>(*this, shell::PaymentsPage))
                page->print_existing_by_no(number);
            break;
        case zubo::VoucherKind::Journal:
        case zubo::VoucherKind::StockJournal:
            // Journals and stock journals have no printed form here, so the call does nothing.
            break;
    }
}

void DashboardWidget::print_stored_purchase(const zubo::PurchaseRecord& bill) {
    // Unlike notes, a purchase is printed through its page, so the page must exist, and a missing
    // one throws.
    shell().ensure_page(shell::PurchasePage);
    if (!purchase_page)
        throw zubo::ZuboError(QStringLiteral("The purchase page is not available."));
    purchase_page->generate_purchase_pdf(bill);
}
