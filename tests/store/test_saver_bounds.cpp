// Every voucher saver keeps its own bounds, whoever calls it: a quantity, rate, amount or GST
// rate that the voucher's readers would not take back is refused with the voucher's number, and
// nothing is stored (tables and balances as they were).
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "common/errors.h"
#include "interchange/import_fixture.h"
#include "purchases/notes.h"
#include "purchases/purchase_voucher.h"
#include "sales/sales_saving.h"
#include "store/voucher_entries.h"
#include "support/builders.h"
#include "vouchers/cash_vouchers.h"
#include "vouchers/journals.h"

using namespace zubo;
using zubo::testing::tablesText;

namespace {

class SaverBoundsTest : public zubo::testing::BooksTest {
protected:
    Books& open() {
        Books& b = openBooks(zubo::testing::firmSession());
        b.ledgers.push_back(testing_support::makeLedger("Ravi Stores", "Sundry Debtors"));
        b.ledgers.push_back(testing_support::makeLedger("Freight", "Indirect Incomes"));
        b.inventory_items.push_back(testing_support::makeItem("Pen", "100"));
        b._rebuild_ledger_indexes();
        b.save_ledgers_to_file();
        b.save_inventory_to_file();
        return b;
    }
};

// Builds an item line for the stocked item Pen, with the text "N/A" and unit "PCS" passed as they
// stand; only the quantity, rate and GST rate vary between cases.
SaleLineRecord saleItem(double qty, double rate, double gst) {
    return SaleLineRecord::item(QStringLiteral("Pen"), QStringLiteral("N/A"), qty,
                                QStringLiteral("PCS"), rate, gst);
}

// Ledger lines take the rate as their whole total and ignore the quantity; item lines total qty ×
// rate. Either way the GST amount is total × gst / 100. For example, ("item", 1, 10, 1e-05) gives
// total 10 and GST amount 1e-06, and ("ledger", 0, 500, -18) gives total 500 and GST amount -90.
PurchaseLineRecord purchaseLine(const char* type, double qty, double rate, double gst) {
    // Any type text other than "ledger" is priced as an item line and named Pen.
    const bool ledger = QByteArray(type) == "ledger";
    const double total = ledger ? rate : qty * rate;
    return {{QStringLiteral("entry_type"), QString::fromLatin1(type)},
            {QStringLiteral("name"), ledger ? QStringLiteral("Freight") : QStringLiteral("Pen")},
            {QStringLiteral("qty"), qty},
            {QStringLiteral("rate"), rate},
            {QStringLiteral("gst_rate"), gst},
            {QStringLiteral("total"), total},
            {QStringLiteral("gst_amount"), total * gst / 100.0}};
}

}  // namespace

// Every case runs one saver against the same open books and compares a text dump of all tables
// before and after. A refusal must leave that dump unchanged, and a success must change it.
TEST_F(SaverBoundsTest, OutOfBoundsFiguresAreRefusedWithTheNumberAndNothingIsStored) {
    // NaN stands for a figure that is no number at all.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each builder returns a closure that holds its figures by value, so the cases table can be
    // filled before any books are open.
    const auto sale = [](std::vector<SaleLineRecord> lines) {
        return [lines](Books& b) {
            SaleDraft d;
            d.invoice_no = QStringLiteral("INV-009");
            d.customer_text = QStringLiteral("Ravi Stores");
            d.date = QDate(2024, 5, 1);
            d.lines = lines;
            store_sale(b, d);
        };
    };
    const auto purchase = [](std::vector<PurchaseLineRecord> lines) {
        return [lines](Books& b) {
            PurchaseDraft d;
            d.invoice_no = QStringLiteral("B-9");
            d.supplier_text = QStringLiteral("Ravi Stores");
            d.payment_mode = QStringLiteral("Credit");
            d.date = QDate(2024, 5, 1);
            d.lines = lines;
            save_purchase_voucher(b, d);
        };
    };
    const auto note = [](NoteKind kind, double qty, double rate, double gst) {
        return [=](Books& b) {
            NoteDraft d;
            d.note_no = QStringLiteral("N-9");
            d.party_text = QStringLiteral("Ravi Stores");
            d.mode = QStringLiteral("Credit");
            d.date = QDate(2024, 5, 1);
            d.lines = {NoteLineRecord::make(QStringLiteral("Pen"), qty, rate, gst)};
            save_note(b, kind, d);
        };
    };
    // The debit and credit lines carry the same amount, so the journal balances, and the refusal
    // expected below concerns the amount alone.
    const auto journal = [](double amount) {
        return [=](Books& b) {
            JournalDraft d;
            d.number = QStringLiteral("JV-009");
            // With auto_number off, the draft's own number JV-009 is the one the expected refusal
            // quotes.
            d.auto_number = false;
            d.date = QDate(2024, 5, 1);
            d.lines = {{QStringLiteral("Dr"), QStringLiteral("Ravi Stores"), amount},
                       {QStringLiteral("Cr"), QStringLiteral("Freight"), amount}};
            save_journal_voucher(b, d);
        };
    };
    // A receipt's amount arrives as text, so "1e13" is parsed by the saver before its bound is
    // checked.
    const auto receipt = [](const char* amount) {
        return [=](Books& b) {
            CashVoucherDraft d;
            d.number = QStringLiteral("RCPT-009");
            d.auto_number = false;
            d.party_text = QStringLiteral("Ravi Stores");
            d.side_text = QStringLiteral("CASH");
            d.amount_text = QString::fromLatin1(amount);
            d.date = QDate(2024, 5, 1);
            save_cash_voucher(b, CashVoucherKind::Receipt, d);
        };
    };
    // Quantity and rate are QVariants, so a non-numeric text such as "abc" can reach the stock
    // journal saver.
    const auto stockJournal = [](QVariant qty, QVariant rate) {
        return [=](Books& b) {
            StockJournalDraft d;
            d.number = QStringLiteral("SJ-009");
            d.auto_number = false;
            d.date = QDate(2024, 5, 1);
            d.consumption = {{QStringLiteral("Pen"), qty, rate}};
            save_stock_journal_voucher(b, d);
        };
    };
    // A non-null message only has to match the start of the refusal. A null message means the
    // voucher must be stored without error.
    const struct {
        const char* why;
        std::function<void(Books&)> save;
        const char* message;  // the start of the refusal; nullptr: stored
    } cases[] = {
        {"a sale's GST rate too small to write plainly", sale({saleItem(1, 10, 1e-05)}),
         "Sales voucher INV-009, line \"Pen x1.00 @₹10.00 (GST 1e-05%)\": Please enter a valid "
         "GST rate."},
        {"a negative GST rate", sale({saleItem(1, 10, -1)}),
         "Sales voucher INV-009, line \"Pen x1.00 @₹10.00 (GST -1.0%)\": Please enter a valid "
         "GST rate."},
        {"a GST rate over 100", sale({saleItem(1, 10, 150)}), "Sales voucher INV-009, line"},
        {"a rate of three decimals", sale({saleItem(1, 10, 0.125)}), "Sales voucher INV-009, line"},
        {"a negative quantity", sale({saleItem(-1, 10, 18)}),
         "Sales voucher INV-009, line \"Pen x-1.00 @₹10.00 (GST 18.0%)\": Quantity and Rate "
         "must be valid numbers."},
        {"a rate no number", sale({saleItem(1, nan, 18)}), "Sales voucher INV-009, line"},
        {"a line worth more than the books take", sale({saleItem(2e6, 1e7, 18)}),
         "Sales voucher INV-009, line"},
        {"a ledger line's amount",
         sale({SaleLineRecord::ledger(QStringLiteral("Freight"), 1e13, 18)}),
         "Sales voucher INV-009, line \"Ledger: Freight @₹10000000000000.00 (GST 18.0%)\": "
         "Please enter a valid amount."},
        {"a purchase's GST rate", purchase({purchaseLine("item", 1, 10, 1e-05)}),
         "Purchase voucher B-9, line"},
        {"a purchase ledger line's GST rate", purchase({purchaseLine("ledger", 0, 500, -18)}),
         "Purchase voucher B-9, line \"Ledger: Freight @₹500.00 (GST -18.0%)\": Please enter a "
         "valid GST rate."},
        {"a purchase quantity no number", purchase({purchaseLine("item", nan, 10, 18)}),
         "Purchase voucher B-9, line"},
        {"a debit note's rate", note(NoteKind::Debit, 1, -5, 18), "Debit Note N-9, line"},
        {"a credit note's GST rate", note(NoteKind::Credit, 1, 5, 1e-05), "Credit Note N-9, line"},
        {"a journal of an amount past the bound", journal(1e13),
         "Journal JV-009: Amount must be a valid number."},
        {"a receipt of an amount past the bound", receipt("1e13"),
         "Receipt RCPT-009: Amount must be a valid number."},
        {"a stock journal quantity no number", stockJournal(QStringLiteral("abc"), 5.0),
         "Stock Journal SJ-009, line \"Pen\": Quantity and Rate must be valid numbers."},
        {"a stock journal rate past the bound", stockJournal(1.0, 1e13),
         "Stock Journal SJ-009, line \"Pen\""},
        // Last, since it changes the books.
        {"an awkward but plain sale is stored", sale({saleItem(3, 33.33, 12.5)}), nullptr},
    };
    // The books are opened once and shared by every case. This works only because each refusal
    // leaves the tables as they were, and the single storing case comes last.
    Books& b = open();
    for (const auto& c : cases) {
        const QString before = tablesText(b.conn());
        QString error;
        // Only ZuboError is caught; any other exception escapes and fails the test.
        try {
            c.save(b);
        } catch (const ZuboError& e) {
            error = e.message();
        }
        // For a storing case, no error may be raised and the table dump must differ from the
        // snapshot.
        if (!c.message) {
            EXPECT_TRUE(error.isEmpty()) << c.why << ": " << error.toStdString();
            EXPECT_NE(tablesText(b.conn()), before) << c.why;
            continue;
        }
        // The comparison is on the prefix only, so a case listing just "Sales voucher INV-009,
        // line" accepts any line text and reason after it.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message)))
            << c.why << ": " << error.toStdString();
        // For a refused case, the tables must match the snapshot exactly, with no partial rows
        // left behind.
        EXPECT_EQ(tablesText(b.conn()), before) << c.why;
    }
}
