#include "shell/page_table.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <memory>

#include "interchange/utilities_page.h"
#include "masters/accounting_page.h"
#include "masters/inventory_page.h"
#include "purchases/note_page.h"
#include "purchases/purchase_page.h"
#include "reports/home_page.h"
#include "reports/reports_widget.h"
#include "sales/sales_page.h"
#include "shell/dashboard_widget.h"
#include "vouchers/cash_voucher_page.h"
#include "vouchers/journal_page.h"
#include "vouchers/stock_journal_page.h"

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

    // The home page: its gateway and dashboard views. Esc on the dashboard view shows the
    // gateway view instead of going back through the history.
    PageSlot& home = table.pages[HomePage];
    home.build = [&area] { return area.create_home_page(); };
    home.handle_escape_back = [&area] {
        return area.esc_filter && area.esc_filter->handle_escape();
    };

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
        QWidget* page = interchange::create_backup_restore_page(area, {}, area.content_stack);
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
    // The proposed number is read again too: an invoice deleted from a report frees its number.
    sales.refresh_dropdowns = [&area] {
        if (!area.sales_page) return;
        area.sales_page->refresh_dropdowns();
        area.sales_page->refresh_proposed_number();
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

    // The stock-item master, the same way; on Display the table takes the focus, so the arrows
    // walk it and the tab keys still reach the page.
    PageSlot& inventory = table.pages[InventoryPage];
    inventory.build = [&area] {
        QWidget* page = area.create_inventory_page();
        area.inventory_count_label = area.inventory_page->inventory_count_label;
        return page;
    };
    inventory.refresh_lists = [&area] {
        if (!area.inventory_page) return;
        area.inventory_page->refresh_inventory_table();
        area.inventory_page->refresh_inventory_amend_list();
    };
    inventory.first_field = [&area]() -> QWidget* {
        return area.inventory_page ? area.inventory_page->first_field() : nullptr;
    };
    inventory.tabs.stack = [&area]() -> QStackedWidget* {
        return area.inventory_page ? area.inventory_page->inventory_stack.data() : nullptr;
    };
    inventory.tabs.tabs = [&area] {
        return area.inventory_page ? area.inventory_page->tab_buttons() : QList<QPushButton*>();
    };
    inventory.tabs.clear_amend_form = [&area] {
        if (area.inventory_page) area.inventory_page->clear_inventory_edit_form();
    };

    // The reports page: its refresh when shown, its Esc, and the four calls of the shell's keys.
    auto reportsPage = [&area] {
        return qobject_cast<reports::ReportsWidget*>(area.reports_page.data());
    };
    PageSlot& reportsSlot = table.pages[ReportsPage];
    reportsSlot.build = [&area] {
        auto* page = new reports::ReportsWidget(area, area.content_stack);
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
    table.reports.focus_on_entry = [reportsPage] {
        auto* page = reportsPage();
        if (page) page->focus_on_entry();
        return page != nullptr;
    };
    table.reports.show_date_menu = [reportsPage] {
        if (auto* page = reportsPage()) page->_show_date_menu();
    };
    table.reports.prompt_custom_period = [reportsPage] {
        if (auto* page = reportsPage()) page->_prompt_custom_period();
    };

    // The debit- and credit-note pages: one class, two rows. Cleared when left; the party and
    // item lists refill when shown and at every global refresh, which also redraws the list of
    // stored notes. Alt+C is the page's own (notes create nothing from inside the voucher).
    for (const PageIndex index : {DebitNotePage, CreditNotePage}) {
        const bool debit = index == DebitNotePage;
        auto page = [&area, debit]() -> purchases::NotePage* {
            return debit ? area.debit_note_page.data() : area.credit_note_page.data();
        };
        PageSlot& note = table.pages[index];
        note.build = [&area, debit] {
            return debit ? area.create_debit_note_page() : area.create_credit_note_page();
        };
        note.clear_form = [page] {
            if (purchases::NotePage* p = page()) p->clear_form();
        };
        auto refill = [page] {
            if (purchases::NotePage* p = page()) {
                p->refresh_parties();
                p->refresh_items();
            }
        };
        // Showing the page also reads the proposed number again: a note deleted from a report
        // frees its number.
        note.refill_on_show = [page, refill] {
            refill();
            if (purchases::NotePage* p = page()) p->refresh_proposed_number();
        };
        note.refresh_pick_lists = refill;
        note.refresh_lists = [page] {
            if (purchases::NotePage* p = page()) p->refresh_note_list();
        };
        note.first_field = [page]() -> QWidget* {
            purchases::NotePage* p = page();
            return p ? p->note_no.data() : nullptr;
        };
        note.date_field = [page]() -> QDateEdit* {
            purchases::NotePage* p = page();
            return p ? p->note_date.data() : nullptr;
        };
        note.handle_alt_c = [page] {
            if (purchases::NotePage* p = page()) p->handle_alt_c();
        };
    }

    // Receipts and payments: one page class for both kinds. Leaving either clears its form;
    // showing it refills its two ledger drop-downs; the global refresh rebuilds its voucher list
    // and its drop-downs.
    for (const zubo::CashVoucherKind kind :
         {zubo::CashVoucherKind::Receipt, zubo::CashVoucherKind::Payment}) {
        auto page = std::make_shared<QPointer<vouchers::CashVoucherPage>>();
        PageSlot& slot =
            table.pages[kind == zubo::CashVoucherKind::Receipt ? ReceiptsPage : PaymentsPage];
        slot.build = [&area, page, kind]() -> QWidget* {
            *page = vouchers::create_cash_voucher_page(area, kind, area.content_stack);
            return page->data();
        };
        slot.clear_form = [page] {
            if (*page) (*page)->clear_form();
        };
        slot.refresh_pick_lists = [page] {
            if (*page) (*page)->refresh_ledgers();
        };
        slot.refill_on_show = [page] {
            if (!*page) return;
            (*page)->refresh_ledgers();
            (*page)->refresh_proposed_number();
        };
        slot.refresh_lists = [page] {
            if (*page) (*page)->refresh_list();
        };
        slot.first_field = [page]() -> QWidget* {
            return *page ? (*page)->voucher_no.data() : nullptr;
        };
        slot.date_field = [page]() -> QDateEdit* { return *page ? (*page)->date.data() : nullptr; };
        slot.handle_alt_c = [page] {
            if (*page) (*page)->handle_alt_c();
        };
    }

    // The journal voucher: cleared when left; its entry row's ledgers refill when it is shown
    // and at every global refresh, which also regroups its saved list.
    auto journal = std::make_shared<QPointer<vouchers::JournalPage>>();
    PageSlot& journalSlot = table.pages[JournalPage];
    journalSlot.build = [&area, journal]() -> QWidget* {
        *journal = vouchers::create_journal_page(area, area.content_stack);
        area.journal_page = journal->data();
        return journal->data();
    };
    journalSlot.clear_form = [journal] {
        if (*journal) (*journal)->clear_journal_form();
    };
    journalSlot.refresh_pick_lists = [journal] {
        if (*journal) (*journal)->refresh_journal_ledgers();
    };
    journalSlot.refill_on_show = [journal] {
        if (!*journal) return;
        (*journal)->refresh_journal_ledgers();
        (*journal)->refresh_proposed_number();
    };
    journalSlot.refresh_lists = [journal] {
        if (*journal) (*journal)->refresh_journal_list();
    };
    journalSlot.first_field = [journal]() -> QWidget* {
        return *journal ? (*journal)->journal_voucher_no.data() : nullptr;
    };
    journalSlot.date_field = [journal]() -> QDateEdit* {
        return *journal ? (*journal)->journal_date.data() : nullptr;
    };

    // The stock journal keeps its form when left; showing it reads the stock items again and
    // redraws both grids with the kept lines. No field takes the focus and F2 has no date here.
    auto stock = std::make_shared<QPointer<vouchers::StockJournalPage>>();
    PageSlot& stockSlot = table.pages[StockJournalPage];
    stockSlot.build = [&area, stock]() -> QWidget* {
        *stock = vouchers::create_stock_journal_page(area, area.content_stack);
        return stock->data();
    };
    stockSlot.refill_on_show = [&area, stock] {
        area.books().load_inventory();
        if (!*stock) return;
        (*stock)->update_stock_journal_tables();
        (*stock)->refresh_proposed_number();
    };
    stockSlot.handle_alt_c = [stock] {
        if (*stock) (*stock)->handle_alt_c();
    };
    // The only voucher page that keeps its lines while another page alters the stock items.
    stockSlot.follow_item_rename = [stock](const QString& old_name, const QString& new_name) {
        if (*stock) (*stock)->follow_item_rename(old_name, new_name);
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
