#include "shell/page_table.h"

#include "masters/accounting_page.h"
#include "reports/reports_widget.h"
#include "shell/dashboard_widget.h"

#include <QStackedWidget>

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

    // The reports page: its refresh when shown, its Esc, and the four calls of the shell's keys.
    auto reportsPage = [&area] { return qobject_cast<reports::ReportsWidget*>(area.reports_page.data()); };
    PageSlot& reportsSlot = table.pages[ReportsPage];
    reportsSlot.build = [&area] {
        auto* page = new reports::ReportsWidget(area);
        area.reports_page = page;
        return page;
    };
    reportsSlot.refresh_dropdowns = [reportsPage] {
        if (auto* page = reportsPage()) page->refresh_dropdowns();
    };
    reportsSlot.first_field = [reportsPage]() -> QWidget* {
        auto* page = reportsPage();
        return page ? page->first_field() : nullptr;
    };
    reportsSlot.handle_escape_back = [reportsPage] {
        auto* page = reportsPage();
        return page && page->handle_escape_back();
    };
    table.reports.refresh_report = [reportsPage] {
        if (auto* page = reportsPage()) page->refresh_report();
    };
    table.reports.set_report_type = [reportsPage](const QString& name) {
        if (auto* page = reportsPage()) page->set_report_type(name);
    };
    table.reports.show_date_menu = [reportsPage] {
        if (auto* page = reportsPage()) page->_show_date_menu();
    };
    table.reports.prompt_custom_period = [reportsPage] {
        if (auto* page = reportsPage()) page->_prompt_custom_period();
    };

    // Pages 2 to 6 and 8 to 12 are not built yet. Each fills its row here when it is: the builder, the
    // clearer run when the page is left, the refills run when it is shown and at every global
    // refresh, its first field and its voucher-date field.
}

}  // namespace shell
