#include "shell/page_table.h"

#include "interchange/utilities_page.h"
#include "masters/accounting_page.h"
#include "purchases/purchase_page.h"
#include "sales/sales_page.h"
#include "shell/dashboard_widget.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

#include <memory>

namespace shell {

namespace {

PageTableOverride& overrideSlot() {
    static PageTableOverride hook;
    return hook;
}

}  // namespace

void set_page_table_override(PageTableOverride override) { overrideSlot() = std::move(override); }

const PageTableOverride& page_table_override() { return overrideSlot(); }

void fill_page_table(DashboardWidget& area, PageTable& table) {
    struct Row {
        PageIndex index;
        const char* name;
        const char* date_label;  // F2's label for the voucher pages
    };
    static const Row kRows[] = {
        {HomePage, "Home", ""},
        {AccountingPage, "Accounting", ""},
        {InventoryPage, "Inventory", ""},
        {ReceiptsPage, "Receipts", "Receipt Date"},
        {PaymentsPage, "Payments", "Payment Date"},
        {PurchasePage, "Purchase", "Purchase Date"},
        {SalesPage, "Sales", "Sales Date"},
        {ReportsPage, "Reports", ""},
        {UtilitiesPage, "Utilities", ""},
        {DebitNotePage, "Debit Note", "Debit Note Date"},
        {CreditNotePage, "Credit Note", "Credit Note Date"},
        {JournalPage, "Journal", "Journal Date"},
        {StockJournalPage, "Stock Journal", ""},
    };
    for (const Row& row : kRows) {
        PageSlot& slot = table.pages[row.index];
        slot.name = QString::fromLatin1(row.name);
        slot.date_label = QString::fromLatin1(row.date_label);
    }

    // The home page: its gateway and dashboard views.
    table.pages[HomePage].build = [&area] { return area.create_home_page(); };

    // The ledger master: its lists are rebuilt at every global refresh, and leaving its Amend
    // tab for another tab clears the Amend form. Leaving the page clears nothing.
    PageSlot& accounting = table.pages[AccountingPage];
    accounting.build = [&area] { return area.create_accounting_page(); };
    accounting.refresh_lists = [&area] {
        if (!area.accounting_page) return;
        area.accounting_page->refresh_ledger_table();
        area.accounting_page->refresh_amend_ledger_list();
    };
    accounting.first_field = [&area]() -> QWidget* {
        return area.accounting_page ? area.accounting_page->first_field() : nullptr;
    };
    accounting.tabs.stack = [&area]() -> QStackedWidget* {
        return area.accounting_page ? area.accounting_page->accounting_stack.data() : nullptr;
    };
    accounting.tabs.tabs = [&area] {
        return area.accounting_page ? area.accounting_page->tab_buttons() : QList<QPushButton*>();
    };
    accounting.tabs.clear_amend_form = [&area] {
        if (area.accounting_page) area.accounting_page->clear_ledger_edit_form();
    };

    // The Utilities page: backup, restore and the Tally exchange. Focus starts on its first
    // button, so Tab walks the six buttons in card order.
    auto utilities = std::make_shared<QPointer<QWidget>>();
    table.pages[UtilitiesPage].build = [&area, utilities] {
        QWidget* page = interchange::create_backup_restore_page(area);
        *utilities = page;
        return page;
    };
    table.pages[UtilitiesPage].first_field = [utilities]() -> QWidget* {
        if (utilities->isNull()) return nullptr;
        return (*utilities)->findChild<QPushButton*>();
    };

    // The sales voucher: cleared whenever it is left; its pick lists refill when it is shown
    // and at every global refresh (which first forgets their signature, so they always refill).
    PageSlot& sales = table.pages[SalesPage];
    sales.build = [&area] { return area.create_sales_page(); };
    sales.clear_form = [&area] {
        if (area.sales_page) area.sales_page->clear_sales_form();
    };
    sales.refresh_dropdowns = [&area] {
        if (area.sales_page) area.sales_page->refresh_dropdowns();
    };
    sales.forget_dropdown_signature = [&area] {
        if (area.sales_page) area.sales_page->_dropdown_signature.reset();
    };
    sales.first_field = [&area]() -> QWidget* {
        return area.sales_page ? area.sales_page->invoice_no.data() : nullptr;
    };
    sales.date_field = [&area]() -> QDateEdit* {
        return area.sales_page ? area.sales_page->sales_date.data() : nullptr;
    };
    sales.handle_alt_c = [&area] {
        if (area.sales_page) area.sales_page->_handle_alt_c_shortcut();
    };

    // The purchase voucher: cleared whenever it is left; its three pick lists refill when it is
    // shown and at every global refresh (each only when its entries changed since its last fill).
    PageSlot& purchase = table.pages[PurchasePage];
    purchase.build = [&area] { return area.create_purchase_page(); };
    purchase.clear_form = [&area] {
        if (area.purchase_page) area.purchase_page->clear_purchase_form();
    };
    auto refillPurchaseLists = [&area] {
        if (!area.purchase_page) return;
        area.purchase_page->refresh_purchase_items();
        area.purchase_page->refresh_purchase_suppliers();
        area.purchase_page->refresh_purchase_ledger_entries();
    };
    purchase.refill_on_show = refillPurchaseLists;
    purchase.refresh_pick_lists = refillPurchaseLists;
    purchase.first_field = [&area]() -> QWidget* {
        return area.purchase_page ? area.purchase_page->purchase_invoice_number.data() : nullptr;
    };
    purchase.date_field = [&area]() -> QDateEdit* {
        return area.purchase_page ? area.purchase_page->purchase_date.data() : nullptr;
    };
    purchase.handle_alt_c = [&area] {
        if (area.purchase_page) area.purchase_page->_handle_alt_c_shortcut();
    };

    // The other pages are not built yet. Each fills its row here when it is: the builder, the
    // clearer run when the page is left, the refills run when it is shown and at every global
    // refresh, its first field and its voucher-date field.
}

}  // namespace shell
