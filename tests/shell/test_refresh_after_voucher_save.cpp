// After a voucher save the screens are brought up to date from the ledger and stock-item records
// the save posted to, without reading those lists from the file again. For every kind saved
// through its page: the books in memory hold what the file holds (each ledger's balance, each
// item's stock), the trial balance is zero, every pick-list row of the page shows the balance or
// stock the save left, and a page with a list of its vouchers shows the new one.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <functional>

#include "purchases/note_page.h"
#include "purchases/notes.h"
#include "purchases/purchase_page.h"
#include "purchases/purchase_voucher.h"
#include "sales/sales_page.h"
#include "sales/sales_saving.h"
#include "shell/dashboard_widget.h"
#include "store/books.h"
#include "store/random_vouchers.h"
#include "support/page_widgets.h"
#include "support/qstring_printing.h"
#include "support/voucher_page_fixture.h"
#include "ui/line_grid.h"
#include "ui/work_area.h"
#include "vouchers/cash_voucher_page.h"
#include "vouchers/journal_page.h"
#include "vouchers/stock_journal_page.h"

namespace {

using testing_support::widget;
using zubo::Paise;
using zubo::textOf;

// Adds one party ledger under Sundry Debtors and one under Sundry Creditors, plus two stock items,
// so every kind below has a party and an item to post against.
class RefreshAfterVoucherSaveTest : public testing_support::VoucherEntryPageTest {
public:
    void SetUp() override {
        VoucherEntryPageTest::SetUp();
        // If the base setup failed fatally, there are no books to add masters to, so the masters
        // are skipped and that failure is what gets reported.
        if (HasFatalFailure()) return;
        addLedger(QStringLiteral("Patil Stores"), QStringLiteral("Sundry Debtors"));
        addLedger(QStringLiteral("Kaveri Foods"), QStringLiteral("Sundry Creditors"));
        addItem(QStringLiteral("Pen"), QStringLiteral("100.00"), QStringLiteral("60"));
        addItem(QStringLiteral("Box"), QStringLiteral("10.00"), QStringLiteral("150"));
    }

    DashboardWidget& work() { return *area; }
    // Looks the item up by name in the books' in-memory list, stepping over null entries, and
    // returns null when none matches. Callers dereference the result, so only names added in SetUp
    // may be passed.
    zubo::InventoryItemPtr item(const QString& name) {
        for (const zubo::InventoryItemPtr& i : area->books().inventory_items)
            if (i && textOf(i->name) == name) return i;
        return nullptr;
    }
    // Clears the current index first so no earlier row stays selected, then gives the party as
    // edit text, as if typed. A missing combo is passed over silently.
    void setParty(QWidget* page, const char* name, const QString& party) {
        if (QComboBox* c = widget<QComboBox>(page, QString::fromLatin1(name))) {
            c->setCurrentIndex(-1);
            c->setEditText(party);
        }
    }

    // Every ledger's movement less its opening, in paise: zero while every voucher balances.
    Paise trialBalance() const { return zubo::testing::trialBalance(area->books()); }
    // The ledgers and stock items as the books hold them in memory, and as the file holds them.
    QStringList mastersInMemory() {
        // Ledgers come first, then items, each as "name|value" in the books' list order. The
        // comparison with mastersStored is order-sensitive, so the in-memory lists must follow the
        // id order the queries use.
        QStringList out;
        for (const zubo::LedgerPtr& l : area->books().ledgers)
            out << textOf(l->name) + '|' + zubo::format_ledger_balance(l);
        for (const zubo::InventoryItemPtr& i : area->books().inventory_items)
            out << textOf(i->name) + '|' + zubo::fixed(zubo::numberOf(i->opening_qty));
        return out;
    }
    QStringList mastersStored() {
        QStringList out;
        for (const QString& row :
             rows(QStringLiteral("SELECT name, closing_amount, closing_type FROM ledgers "
                                 "ORDER BY id"))) {
            // rows() joins a row's columns with '|', so c[0], c[1] and c[2] are name,
            // closing_amount and closing_type.
            const QStringList c = row.split('|');
            out << c[0] + '|' + zubo::fixed(c[1].toDouble()) + ' ' + c[2];
        }
        for (const QString& row :
             rows(QStringLiteral("SELECT name, opening_qty FROM inventory ORDER BY id"))) {
            const QStringList c = row.split('|');
            out << c[0] + '|' + zubo::fixed(c[1].toDouble());
        }
        return out;
    }
    // The pick-list rows of the page that name a ledger's balance or an item's stock other than
    // the books hold now.
    QStringList staleRows(QWidget* page) {
        QStringList stale;
        zubo::Books& books = area->books();
        // Every combo on the page is scanned row by row. Each row is judged by its item data, not
        // by its position.
        for (QComboBox* combo : page->findChildren<QComboBox*>()) {
            for (int i = 0; i < combo->count(); ++i) {
                const QString text = combo->itemText(i);
                const QVariant data = combo->itemData(i);
                // A row counts as a ledger row only if its text carries a "(Bal: " tag. It is
                // stale when its pointer is null or its text does not end with the ledger's
                // current balance in parentheses: a row ending in "(Bal: X)" whose ledger now
                // formats to Y is reported.
                if (data.canConvert<zubo::LedgerPtr>() && text.contains(QLatin1String("(Bal: "))) {
                    const zubo::LedgerPtr l = data.value<zubo::LedgerPtr>();
                    if (!l || !text.endsWith(QStringLiteral("(Bal: ") +
                                             zubo::format_ledger_balance(l) + ')'))
                        stale << combo->objectName() + ": " + text;
                } else if (const zubo::InventoryItemPtr it = ui::inventory_item_of(data)) {
                    if (text.contains(QLatin1String("| Stock: ")) &&
                        text != books.inventory_item_display_label(it))
                        stale << combo->objectName() + ": " + text;
                }
            }
        }
        // Each stale row is reported as "objectName: text", so a failed assertion names both the
        // combo and the row.
        return stale;
    }
    // Whether a voucher list of the page shows the number in one of its cells.
    static bool listShows(QWidget* page, const QString& number) {
        // Every item view on the page is searched, comparing each cell's text with the voucher
        // number.
        for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>()) {
            QAbstractItemModel* m = view->model();
            // Views without a model, and views whose parent widget is a QComboBox, are passed
            // over, so only a list outside a combo can satisfy the check.
            if (!m || qobject_cast<QComboBox*>(view->parentWidget())) continue;
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    if (m->index(r, c).data().toString() == number) return true;
        }
        return false;
    }
};

// One voucher kind as the test drives it. fill types a voucher onto the page, save stores it, and
// count_sql counts the kind's stored vouchers so the test can tell that a row was added.
struct Kind {
    const char* what;
    // Index into the content stack, used both for switch_page and for fetching the page widget.
    int page;
    const char* count_sql;
    const char* number_sql;  // the number of the voucher stored last
    bool listed;             // the page lists its vouchers
    std::function<void(RefreshAfterVoucherSaveTest&, QWidget*)> fill;
    std::function<void(QWidget*)> save;
};

TEST_F(RefreshAfterVoucherSaveTest, EverySaveShowsWhatItStoredAndTheBooksTally) {
    // All kinds run in order on the same books, so each later kind starts from the balances and
    // stock the earlier saves left.
    const Kind kinds[] = {
        {"a sale", 6, "SELECT COUNT(*) FROM sales",
         "SELECT invoice_no FROM sales ORDER BY id DESC LIMIT 1", false,
         [](RefreshAfterVoucherSaveTest& t, QWidget* w) {
             // The line list is set directly and update_table is called so the page redraws from
             // it before the save reads it.
             auto* page = qobject_cast<sales::SalesVoucherWidget*>(w);
             t.setParty(page, "customer_combo", "Patil Stores");
             page->sales_items = {
                 zubo::make_sale_item_line(*t.item(QStringLiteral("Pen")), 3, 100)};
             page->update_table();
         },
         [](QWidget* w) { qobject_cast<sales::SalesVoucherWidget*>(w)->save_sales(false, true); }},
        {"a purchase", 5, "SELECT COUNT(*) FROM purchases",
         "SELECT invoice_no FROM purchases ORDER BY id DESC LIMIT 1", false,
         [](RefreshAfterVoucherSaveTest& t, QWidget* w) {
             auto* page = qobject_cast<purchases::PurchaseVoucherWidget*>(w);
             page->purchase_invoice_number->setText(QStringLiteral("B-77"));
             t.setParty(page, "purchase_supplier_combo", "Kaveri Foods");
             // The returned line is dereferenced, so make_purchase_item_line must yield a line for
             // "Box".
             page->purchase_items = {*zubo::make_purchase_item_line(
                 t.work().books(), QStringLiteral("Box"), nullptr, "4", "150")};
             page->refresh_purchase_items_list();
         },
         [](QWidget* w) {
             qobject_cast<purchases::PurchaseVoucherWidget*>(w)->save_purchase(false, true);
         }},
        {"a debit note", 9, "SELECT COUNT(*) FROM debit_notes",
         "SELECT note_no FROM debit_notes ORDER BY id DESC LIMIT 1", false,
         [](RefreshAfterVoucherSaveTest& t, QWidget* w) {
             auto* page = qobject_cast<purchases::NotePage*>(w);
             t.setParty(page, "debit_note_supplier_combo", "Kaveri Foods");
             // One Box line returned to the supplier, so the note moves both Box stock and the
             // Kaveri Foods ledger.
             page->note_items = {zubo::NoteLineRecord::make(QStringLiteral("Box"), 1, 150, 18)};
             page->refresh_items_list();
         },
         [](QWidget* w) { qobject_cast<purchases::NotePage*>(w)->save(false, true); }},
        {"a credit note", 10, "SELECT COUNT(*) FROM credit_notes",
         "SELECT note_no FROM credit_notes ORDER BY id DESC LIMIT 1", false,
         [](RefreshAfterVoucherSaveTest& t, QWidget* w) {
             auto* page = qobject_cast<purchases::NotePage*>(w);
             t.setParty(page, "credit_note_customer_combo", "Patil Stores");
             page->note_items = {zubo::NoteLineRecord::make(QStringLiteral("Pen"), 1, 100, 18)};
             page->refresh_items_list();
         },
         [](QWidget* w) { qobject_cast<purchases::NotePage*>(w)->save(false, true); }},
        {"a receipt", ui::ReceiptsPage, "SELECT COUNT(*) FROM receipts",
         "SELECT voucher_no FROM receipts ORDER BY id DESC LIMIT 1", true,
         [](RefreshAfterVoucherSaveTest& t, QWidget* w) {
             t.setParty(w, "receipt_from_combo", "Patil Stores");
             // CASH is not among the ledgers SetUp adds; the combo is given its name as typed
             // text.
             t.setParty(w, "receipt_to_combo", "CASH");
             // The widget lookup is dereferenced without a check, so the amount field must exist
             // under this name.
             widget<QLineEdit>(w, "receipt_amount")->setText("250");
         },
         [](QWidget* w) { qobject_cast<vouchers::CashVoucherPage*>(w)->save(false, true); }},
        {"a payment", ui::PaymentsPage, "SELECT COUNT(*) FROM payments",
         "SELECT voucher_no FROM payments ORDER BY id DESC LIMIT 1", true,
         [](RefreshAfterVoucherSaveTest& t, QWidget* w) {
             t.setParty(w, "payment_pay_to_combo", "Kaveri Foods");
             t.setParty(w, "payment_payment_from_combo", "CASH");
             widget<QLineEdit>(w, "payment_amount")->setText("90");
         },
         [](QWidget* w) { qobject_cast<vouchers::CashVoucherPage*>(w)->save(false, true); }},
        {"a journal", 11, "SELECT COUNT(DISTINCT voucher_no) FROM journal_entries",
         "SELECT voucher_no FROM journal_entries ORDER BY id DESC LIMIT 1", true,
         [](RefreshAfterVoucherSaveTest&, QWidget* w) {
             auto* page = qobject_cast<vouchers::JournalPage*>(w);
             // The Dr and Cr lines carry equal amounts, so the voucher balances and the trial
             // balance stays at zero.
             page->journal_items = {{"Dr", "Patil Stores", 40}, {"Cr", "CASH", 40}};
             page->update_journal_items_table();
         },
         [](QWidget* w) { qobject_cast<vouchers::JournalPage*>(w)->save_journal(true); }},
        {"a stock journal", 12, "SELECT COUNT(*) FROM stock_journals",
         "SELECT voucher_no FROM stock_journals ORDER BY id DESC LIMIT 1", false,
         [](RefreshAfterVoucherSaveTest&, QWidget* w) {
             auto* page = qobject_cast<vouchers::StockJournalPage*>(w);
             // Two Pens consumed and one Box produced, so both items' stock moves in a single
             // voucher.
             page->consumption_items = {{QStringLiteral("Pen"), 2.0, 60.0}};
             page->production_items = {{QStringLiteral("Box"), 1.0, 150.0}};
             page->update_stock_journal_tables();
         },
         [](QWidget* w) {
             qobject_cast<vouchers::StockJournalPage*>(w)->save_stock_journal(true);
         }},
    };

    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        // The page is switched to first and given time to load before it is fetched and filled.
        area->switch_page(k.page);
        settle(400);
        QWidget* page = area->content_stack->widget(k.page);
        ASSERT_TRUE(page);
        // The whole result list is kept rather than a number, so any change in the count shows
        // that the save stored a row.
        const QStringList before = rows(QString::fromLatin1(k.count_sql));
        const QStringList mastersBefore = mastersStored();
        k.fill(*this, page);
        k.save(page);
        // Lets the refresh the save queued run before anything is checked.
        settle();
        // Editors of rows drawn again go on a later turn of the loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // On failure, prints the message boxes that were shown, which tells why a save was
        // refused.
        ASSERT_NE(rows(QString::fromLatin1(k.count_sql)), before)
            << boxes().join('\n').toStdString();
        // The save moved balances or stock, and memory holds what the file holds.
        EXPECT_NE(mastersStored(), mastersBefore);
        EXPECT_EQ(mastersInMemory(), mastersStored());
        EXPECT_EQ(trialBalance(), 0);
        // An empty list means every pick-list row with a balance or stock tag shows the figure the
        // save left.
        EXPECT_EQ(staleRows(page), QStringList());
        if (k.listed) {
            const QStringList number = rows(QString::fromLatin1(k.number_sql));
            // LIMIT 1 returns one row: the number of the voucher stored last, which the page's own
            // list must now show.
            ASSERT_EQ(number.size(), 1);
            EXPECT_TRUE(listShows(page, number.front())) << number.front().toStdString();
        }
    }
}

}  // namespace
