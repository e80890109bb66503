// What a page sees of the work area that holds it: the books, page switching and the global
// refresh, the form navigation, the quick-create dialogs, and the stored vouchers that other
// pages own (open for editing, print, delete). The shell's work area implements it, so pages
// never include the shell and reach another subsystem's page only through these calls.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

#include "store/books.h"
#include "store/reversal.h"
#include "store/session.h"
#include "ui/form_navigation.h"

class QComboBox;
class QFrame;
class QPushButton;

namespace ui {

// Positions of the pages in the work area's page stack; other parts of the program switch to
// these numbers.
inline namespace pages {
enum PageIndex : int {
    HomePage = 0,
    AccountingPage = 1,
    InventoryPage = 2,
    ReceiptsPage = 3,
    PaymentsPage = 4,
    PurchasePage = 5,
    SalesPage = 6,
    ReportsPage = 7,
    UtilitiesPage = 8,
    DebitNotePage = 9,
    CreditNotePage = 10,
    JournalPage = 11,
    StockJournalPage = 12,
};
inline constexpr int kPageCount = 13;
}  // namespace pages

class WorkArea {
public:
    virtual ~WorkArea() = default;

    // The company books: connection, lists, look-ups, posting, serials.
    virtual zubo::Books& books() = 0;
    // The work area as a widget: the parent of the dialogs and boxes a page opens.
    virtual QWidget* widget() = 0;

    // Shows another page (a PageIndex); nothing when it is the page shown.
    virtual void switch_page(int index, bool record_history = true) = 0;
    // Shows a tab (0 Create, 1 Display, 2 Amend) of the Accounting or Inventory page.
    virtual void switch_tab(int page_index, int tab_index) = 0;
    // Re-reads stock items and ledgers and brings every page up to date; errors pass on.
    virtual void global_refresh() = 0;
    // The same after a voucher save: the save's postings have moved the very ledger and
    // stock-item records the books hold (and the transaction stored those values), so they are
    // not read again; every page is brought up to date as by global_refresh. Errors pass on.
    virtual void refresh_after_voucher_save() = 0;
    // A stock item's new name is stored: the pages that keep lines naming the old one (exactly)
    // give them the new one. The master's alteration calls it before its global refresh.
    virtual void stock_item_renamed(const QString& old_name, const QString& new_name) = 0;

    // Registers one page's field order for Enter and Backspace; special actions replace Enter on
    // their field.
    virtual void _setup_enter_key_navigation_for_page(
        const QList<QWidget*>& widgets_in_order,
        const QHash<QWidget*, EnterAction>& special_actions = {}) = 0;
    // Refills the combo only when the labels or records differ from its last fill under
    // cache_key, keeping its text; true when it refilled.
    virtual bool _set_combo_items_if_changed(QComboBox* combo,
                                             const std::vector<zubo::ComboEntry>& items,
                                             const QString& cache_key) = 0;

    // The quick-create dialogs. Each saves and runs the global refresh, and returns the record
    // made (or null when cancelled); the record was made before the refresh, so use it for its
    // name and look the list's record up again.
    virtual zubo::InventoryItemPtr open_new_inventory_item_dialog() = 0;
    virtual zubo::LedgerPtr open_new_sales_ledger_dialog() = 0;  // preset "Sales Accounts"
    virtual zubo::LedgerPtr open_new_customer_dialog() = 0;      // preset "Sundry Debtors"
    virtual zubo::LedgerPtr _open_ledger_dialog(const QString& group) = 0;

    // Opens a stored voucher on its own page for editing.
    virtual void open_stored_voucher(zubo::VoucherKind kind, const QString& number) = 0;
    // Writes (and, with open_file, opens) the PDF of a stored voucher as its own page prints it.
    // Failures pass on, a sale or bill not found among them; a note, receipt or payment that no
    // voucher has the number of prints nothing.
    virtual void print_stored_voucher(zubo::VoucherKind kind, const QString& number,
                                      bool open_file = true) = 0;
    // The same for one stored purchase bill (bill numbers are the suppliers' and may repeat).
    virtual void print_stored_purchase(const zubo::PurchaseRecord& bill) = 0;
    // Reverses and deletes every stored voucher of the kind with the number in one transaction,
    // asking "Confirm Delete" first when confirm is true, then runs the global refresh; shows
    // the failure box on any error. True when deleted.
    virtual bool delete_transaction(const QString& row_type, const QString& ref_no,
                                    bool confirm = true) = 0;

    // The shared look of page titles and tab buttons.
    virtual QFrame* create_section_title(const QString& title,
                                         const QString& subtitle = QString()) = 0;
    virtual void style_tab_button(QPushButton* btn, bool active = false) = 0;
    virtual void activate_tab_group(QPushButton* active_btn,
                                    const QList<QPushButton*>& buttons) = 0;
};

// A guarded handle on a work area for deferred calls: null once the work area's widget is gone.
class WorkAreaRef {
public:
    WorkAreaRef(WorkArea* area = nullptr) : area_(area), alive_(area ? area->widget() : nullptr) {}
    WorkArea* get() const { return alive_ ? area_ : nullptr; }
    WorkArea* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    WorkArea* area_;
    QPointer<QWidget> alive_;
};

}  // namespace ui
