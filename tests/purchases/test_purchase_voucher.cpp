// The purchase bill without a window: lines and their refusals, the items text and its reading
// back, the checks in their order, and the save with its postings, stock, serials and the
// replacement of a stored bill.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "common/numbers.h"
#include "purchases/purchase_invoice_pdf.h"
#include "purchases/purchase_saving.h"
#include "purchases/purchase_voucher.h"
#include "store/books_fixture.h"
#include "support/builders.h"
#include "support/pdf_tools.h"
#include "support/recording_prompts.h"
#include "support/test_home.h"

using namespace zubo;
using zubo::testing::BooksTest;

namespace {

using testing_support::makeLedger;

// Fixture whose books() seeds opened books with two creditors, one expense ledger and two stock
// items, then writes ledgers and inventory out, so each test starts from the same stored state.
class PurchaseTest : public BooksTest {
protected:
    // Mehta Supplies opens at 5000 CR, so later balances show the bill added on top. Delhi Metals
    // is the only ledger given a GSTIN. Both items carry 18% GST and 10.00 in stock. Only Phone
    // has track_serials set to "1".
    Books& books() {
        Books& b = openBooks();
        b.ledgers.push_back(makeLedger("Mehta Supplies", "Sundry Creditors", 5000, "CR"));
        b.ledgers.push_back(
            makeLedger("Delhi Metals", "Sundry Creditors", 0, "CR", "07AAAAA0000A1Z5"));
        b.ledgers.push_back(makeLedger("Freight", "Indirect Expenses", 0, "DR"));
        b.save_ledgers_to_file();
        for (const char* name : {"Steel Rod", "Phone"}) {
            auto i = std::make_shared<InventoryItemRecord>();
            i->name = QString::fromLatin1(name);
            i->gst = QStringLiteral("18%");
            i->opening_qty = QStringLiteral("10.00");
            i->track_serials = QString::fromLatin1(name) == QLatin1String("Phone")
                                   ? QStringLiteral("1")
                                   : QStringLiteral("0");
            b.inventory_items.push_back(i);
        }
        b.save_inventory_to_file();
        return b;
    }

    // Builds an item line from plain text with a null parent. A refused line fails the test
    // through EXPECT but still returns an empty record, so the calling table can go on and report
    // its own checks.
    static PurchaseLineRecord item(Books& b, const char* name, const char* qty, const char* rate) {
        auto line = make_purchase_item_line(b, QString::fromLatin1(name), nullptr,
                                            QString::fromLatin1(qty), QString::fromLatin1(rate));
        EXPECT_TRUE(line.has_value()) << name;
        return line.value_or(PurchaseLineRecord{});
    }

    // Every draft gets the same fixed date, so stored dates and postings do not depend on the day
    // the test runs.
    static PurchaseDraft draft(const char* number, const char* supplier, const char* mode,
                               std::vector<PurchaseLineRecord> lines) {
        PurchaseDraft d;
        d.invoice_no = QString::fromLatin1(number);
        d.supplier_text = QString::fromLatin1(supplier);
        d.payment_mode = QString::fromLatin1(mode);
        d.date = QDate(2026, 5, 4);
        d.lines = std::move(lines);
        return d;
    }

    // Reads a balance through the same formatter the screens use, giving text such as "6705.00 CR"
    // rather than a bare number.
    static QString balance(Books& b, const char* name) {
        return format_ledger_balance(b.find_ledger_by_name(QString::fromLatin1(name)));
    }
};

// Each row feeds text as a user would type or pick it; made says whether a line comes back at all.
TEST_F(PurchaseTest, LinesAreRefusedForUnreadableOrNegativeValuesAndUnknownNames) {
    Books& b = books();
    struct Row {
        const char* what;
        const char* item;
        const char* qty;
        const char* rate;
        bool made;
    };
    // The pick-list label with its "| Stock:" tail and the lower-case name must both resolve to
    // Steel Rod. "1,50", "nan", a negative quantity, an empty quantity and an unknown item must
    // all be refused.
    const Row rows[] = {
        {"a label of the pick list", "Steel Rod                           | Stock: 10.00 PCS", "2",
         "150", true},
        {"the name in another case", "steel rod", "2", "150", true},
        {"empty quantity", "Steel Rod", "", "150", false},
        {"unreadable rate", "Steel Rod", "2", "1,50", false},
        {"not a number at all", "Steel Rod", "nan", "150", false},
        {"a negative quantity the items text could not carry", "Steel Rod", "-2", "150", false},
        {"no such item", "Copper Rod", "2", "150", false},
    };
    for (const Row& row : rows) {
        const auto line =
            make_purchase_item_line(b, QString::fromUtf8(row.item), nullptr,
                                    QString::fromLatin1(row.qty), QString::fromLatin1(row.rate));
        EXPECT_EQ(line.has_value(), row.made) << row.what;
        // Every accepted row is 2 x 150, so its total is 300 and its rate is the item's own 18%.
        if (line) {
            EXPECT_EQ(line->value("name").toString(), QStringLiteral("Steel Rod")) << row.what;
            EXPECT_EQ(line->value("gst_rate").toDouble(), 18.0) << row.what;
            EXPECT_EQ(line->value("total").toDouble(), 300.0) << row.what;
        }
    }
    // A ledger picked by its "name (group)" label resolves to Freight, and the padded " 5% " is
    // read as 5.
    const auto ledger =
        make_purchase_ledger_line(b, QStringLiteral("Freight (Indirect Expenses)"), nullptr,
                                  QStringLiteral("500"), QStringLiteral(" 5% "));
    ASSERT_TRUE(ledger);
    EXPECT_EQ(format_purchase_item_summary(*ledger),
              QStringLiteral("Ledger: Freight @₹500.00 (GST 5.0%)"));
    // An unknown ledger is refused even with an empty GST text, so the refusal comes from the name
    // alone.
    EXPECT_FALSE(
        make_purchase_ledger_line(b, QStringLiteral("Nobody"), nullptr, QStringLiteral("5"), {}));
    // An unreadable rate gives -1 rather than 0, which keeps it apart from a real zero rate.
    EXPECT_EQ(_parse_gst_rate_text(QStringLiteral("12.5%")), 12.5);
    EXPECT_EQ(_parse_gst_rate_text(QStringLiteral("abc")), -1.0);
}

// Writes three lines to the stored items text and reads them back.
TEST_F(PurchaseTest, ItemsTextIsWrittenAndReadBack) {
    Books& b = books();
    PurchaseLineRecord rod = item(b, "Steel Rod", "2", "150");
    PurchaseLineRecord phone = item(b, "Phone", "2", "400");
    // The padded and empty serials show that the text trims each serial and drops blanks: " SN1 ",
    // "", "SN2" prints as "SN1, SN2".
    phone.insert(QStringLiteral("serials"), QStringList{" SN1 ", "", "SN2"});
    const auto freight = make_purchase_ledger_line(b, QStringLiteral("Freight"), nullptr,
                                                   QStringLiteral("500"), QStringLiteral("5"));
    // Item lines print quantity, rate, total and GST. The serials sit on an indented line of their
    // own under their item. The ledger line prints only its amount and rate.
    const QString text = purchase_items_text({rod, phone, *freight});
    EXPECT_EQ(text,
              QStringLiteral("Steel Rod x2.00 @₹150.00 = ₹300.00 (GST 18.0%)\n"
                             "Phone x2.00 @₹400.00 = ₹800.00 (GST 18.0%)\n  Serial No: SN1, SN2\n"
                             "Ledger: Freight @₹500.00 (GST 5.0%)"));
    // A trailing line in no known shape is added before reading. The result still holds exactly
    // three records, so such text is skipped rather than turned into a line.
    const auto back = parse_purchase_items_text(b, text + QStringLiteral("\nImported from Tally"));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].value("name").toString(), QStringLiteral("Steel Rod"));
    EXPECT_EQ(back[1].value("total").toDouble(), 800.0);
    EXPECT_TRUE(isLedgerLine(back[2]));
    // The ledger's tax is derived again on reading: 500 at 5% gives 25.
    EXPECT_EQ(back[2].value("gst_amount").toDouble(), 25.0);
}

// Each row gives a draft and the one refusal check_purchase must report, or nullptr where it must
// accept.
TEST_F(PurchaseTest, ChecksComeInOrderBeforeAnyChange) {
    Books& b = books();
    struct Row {
        const char* what;
        PurchaseDraft draft;
        const char* message;  // nullptr: accepted
    };
    // The first row lacks number, lines and supplier at once, yet only the number message appears.
    // The checks therefore stop at the first failure, in this order: number, lines, supplier.
    const Row rows[] = {
        {"no number, no lines, no supplier: only the number", draft("", "", "Credit", {}),
         "Please enter Invoice Number."},
        {"no lines", draft("B-1", "Mehta Supplies", "Credit", {}), "Please add at least one item."},
        {"a Credit bill from an unknown supplier",
         draft("B-1", "Nobody", "Credit", {item(b, "Steel Rod", "1", "1")}),
         "Please select a valid Supplier for Credit purchase."},
        {"a Cash bill from the same text",
         draft("B-1", "Nobody", "Cash", {item(b, "Steel Rod", "1", "1")}), nullptr},
    };
    for (const Row& row : rows) {
        const auto refusal = check_purchase(b, row.draft);
        if (row.message) {
            ASSERT_TRUE(refusal) << row.what;
            EXPECT_EQ(refusal->title, QStringLiteral("Error")) << row.what;
            EXPECT_EQ(refusal->message, QString::fromLatin1(row.message)) << row.what;
        } else {
            EXPECT_FALSE(refusal) << row.what;
        }
    }
    // A serial-tracked line needs a whole quantity: 2.5 is refused and 3 passes.
    EXPECT_EQ(check_purchase_serial_quantity(item(b, "Phone", "2.5", "1"))->message,
              QStringLiteral("Quantity for Phone must be a whole number."));
    EXPECT_FALSE(check_purchase_serial_quantity(item(b, "Phone", "3", "1")));
    // Settling by Bank needs a ledger in the 'Bank Accounts' group, and these books have none.
    EXPECT_EQ(check_purchase_settlement(b, QStringLiteral("Bank"))->message,
              QStringLiteral("Please create a 'Bank Accounts' ledger first."));
    // Only the Phone line tracks serials, so the index list returned is {1}.
    EXPECT_EQ(
        tracked_purchase_lines(b, {item(b, "Steel Rod", "1", "1"), item(b, "Phone", "1", "1")}),
        std::vector<std::size_t>{1});
}

// Rod 4 x 250 = 1000 with 18% tax gives 180. Freight 500 with 5% gives 25. Taxable is 1500, tax
// 205 and net 1705. Tax is split evenly into CGST and SGST: 90 + 12.5 = 102.5 each. The supplier
// moves from 5000 to 6705 CR and stock from 10 to 14.
TEST_F(PurchaseTest, ABillPostsCostTaxAndStockAndItsReplacementPostsOnce) {
    Books& b = books();
    const auto freight = make_purchase_ledger_line(b, QStringLiteral("Freight"), nullptr,
                                                   QStringLiteral("500"), QStringLiteral("5"));
    PurchaseDraft d = draft("B-7", "Mehta Supplies (Bal: 5000.00 CR)", "Credit",
                            {item(b, "Steel Rod", "4", "250"), *freight});
    save_purchase_voucher(b, d);
    EXPECT_EQ(balance(b, "Mehta Supplies"), QStringLiteral("6705.00 CR"));
    EXPECT_EQ(balance(b, "PURCHASE"), QStringLiteral("1000.00 DR"));
    EXPECT_EQ(balance(b, "Freight"), QStringLiteral("500.00 DR"));
    EXPECT_EQ(balance(b, "CGST INPUT"), QStringLiteral("102.50 DR"));
    EXPECT_EQ(balance(b, "SGST INPUT"), QStringLiteral("102.50 DR"));
    EXPECT_EQ(textOf(b.inventory_items[0]->opening_qty), QStringLiteral("14.00"));
    ASSERT_EQ(b.purchases.size(), 1u);
    EXPECT_EQ(textOf(b.purchases[0]->supplier), QStringLiteral("Mehta Supplies"));
    EXPECT_EQ(b.purchases[0]->net_amount.toDouble(), 1705.0);

    // Reopened and saved again unchanged: the books are as after the first save.
    PurchaseDraft again = d;
    // Lines read back from the stored text replace the draft's lines. The second save under the
    // same number replaces the first bill instead of adding to it: balances and stock stay put and
    // one purchase remains.
    again.lines = parse_purchase_items_text(b, b.purchases[0]->items);
    save_purchase_voucher(b, again);
    EXPECT_EQ(balance(b, "Mehta Supplies"), QStringLiteral("6705.00 CR"));
    EXPECT_EQ(balance(b, "PURCHASE"), QStringLiteral("1000.00 DR"));
    EXPECT_EQ(textOf(b.inventory_items[0]->opening_qty), QStringLiteral("14.00"));
    EXPECT_EQ(b.purchases.size(), 1u);
    // Reloading from the database still finds one purchase, so the replacement happened in storage
    // and not only in memory.
    b.load_purchases();
    EXPECT_EQ(b.purchases.size(), 1u);

    // Another state's supplier: IGST. Cash with an unknown supplier: the cash ledger takes the net.
    save_purchase_voucher(
        b, draft("B-8", "Delhi Metals", "Credit", {item(b, "Steel Rod", "1", "100")}));
    EXPECT_EQ(balance(b, "IGST INPUT"), QStringLiteral("18.00 DR"));
    // A Cash bill from unknown text with no GST: 1234.50 is rounded to a net of 1234. That leaves
    // a round_off of -0.5, and CASH is credited with the net.
    save_purchase_voucher(
        b, draft("B-9", "Walk-in", "Cash",
                 {*make_purchase_ledger_line(b, QStringLiteral("Freight"), nullptr,
                                             QStringLiteral("1234.50"), QString())}));
    EXPECT_EQ(balance(b, "CASH"),
              QStringLiteral("1234.00 CR"));  // 1234.50 rounds to the even rupee
    // The unknown text is still stored as the supplier, while the settlement ledger records where
    // the money went.
    EXPECT_EQ(textOf(b.purchases.back()->supplier), QStringLiteral("Walk-in"));
    EXPECT_EQ(textOf(b.purchases.back()->settlement_ledger), QStringLiteral("CASH"));
    EXPECT_EQ(b.purchases.back()->round_off.toDouble(), -0.5);
}

// Buys two serialised phones, records P2 as sold on a sales invoice, then saves the same bill
// again.
TEST_F(PurchaseTest, ASerialSoldMeanwhileStaysSoldWhenTheBillIsSavedAgain) {
    Books& b = books();
    PurchaseLineRecord phone = item(b, "Phone", "2", "400");
    phone.insert(QStringLiteral("serials"), QStringList{"P1", "P2"});
    save_purchase_voucher(b, draft("B-1", "Mehta Supplies", "Credit", {phone}));
    b.mark_serials_sold(QStringLiteral("Phone"), QStringList{"P2"}, QStringLiteral("INV-1"),
                        QStringLiteral("2026-05-06"));
    // Commits the sale so the second save starts from it already stored.
    b.conn().commit();
    save_purchase_voucher(b, draft("B-1", "Mehta Supplies", "Credit", {phone}));
    Statement st = b.conn().prepare(QStringLiteral(
        "SELECT serial_no, status, sales_invoice FROM inventory_serials ORDER BY serial_no"));
    QStringList rows;
    while (st.step())
        rows << st.text(0) + QLatin1Char('|') + st.text(1) + QLatin1Char('|') + st.text(2);
    // The replacement keeps P2 sold with its sales invoice and leaves P1 available, rather than
    // resetting both to available.
    EXPECT_EQ(rows, (QStringList{"P1|available|", "P2|sold|INV-1"}));
}

// The save as the operator meets it: what each step shows and whether anything was stored.
TEST_F(PurchaseTest, TheSaveAsksAndReportsInOrder) {
    Books& b = books();
    // The recorder answers accept dialogs from acceptAnswers and logs every dialog and message
    // into shown. The serial and print calls below write into the same list, so one list gives the
    // full order of steps.
    testing_support::RecordingPrompts prompts;
    QStringList& shown = prompts.shown;
    std::vector<std::optional<QStringList>> serialAnswers;
    bool pdfFails = false;
    purchases::PurchaseSaveCalls calls;
    // Each prompt takes the next queued answer. An empty queue answers nullopt, which the rows use
    // to mean Cancel.
    calls.promptSerials = [&](const QString& item, double qty, const QString& title,
                              const QString& allowed) {
        shown << QStringLiteral("%1 x%2 under %3").arg(title).arg(qty).arg(allowed);
        Q_UNUSED(item);
        auto answer = serialAnswers.empty() ? std::nullopt : serialAnswers.front();
        if (!serialAnswers.empty()) serialAnswers.erase(serialAnswers.begin());
        return answer;
    };
    // Logs the print request and runs the real PDF writer only when the row wants it to fail.
    // Documents has been removed, so the writer cannot succeed.
    calls.print = [&](const PurchaseRecord& r) {
        shown << QStringLiteral("PDF ") + textOf(r.invoice_no);
        // The real writer, into a home without "Documents".
        if (pdfFails) write_purchase_pdf(b, r);
    };
    // Counted across all rows: only the two rows that store a bill expect a refresh, giving 2 at
    // the end.
    int refreshes = 0;
    calls.refresh = [&] { ++refreshes; };
    const QString documents = QDir::home().filePath(QStringLiteral("Documents"));
    // Removing Documents is what makes the PDF row fail. The assertion stops the test before it
    // touches a real home folder.
    ASSERT_TRUE(testing_support::removeTestDocuments()) << "HOME must be a test home";

    struct Row {
        const char* what;
        const char* qty;  // of the tracked Phone line
        bool accept;
        std::vector<std::optional<QStringList>> serials;
        std::optional<DeletionStep> fault;
        bool print;
        bool pdfFails;
        bool saved;
        QStringList shown;
    };
    // The rows walk the save's steps in order: accept, the whole-quantity check, the serial
    // prompt, the database write, print, the success message and any print error. Each row stops
    // at a different step.
    const Row rows[] = {
        {"No at the accept dialog", "2", false, {}, std::nullopt, false, false, false, {"Accept?"}},
        {"a fractional tracked quantity",
         "2.5",
         true,
         {},
         std::nullopt,
         false,
         false,
         false,
         {"Accept?", "Serial Tracking: Quantity for Phone must be a whole number."}},
        {"Cancel at the serial prompt",
         "2",
         true,
         {std::nullopt},
         std::nullopt,
         false,
         false,
         false,
         {"Accept?", "Purchase Serials - Phone x2 under B-1"}},
        {"a write fails",
         "2",
         true,
         {QStringList{"P1", "P2"}},
         DeletionStep::LedgersRewritten,
         false,
         false,
         false,
         {"Accept?", "Purchase Serials - Phone x2 under B-1",
          "Database Error: Failed to save purchase: disk full"}},
        {"the PDF fails after the save: saved is said first, then the file",
         "2",
         true,
         {QStringList{"P1", "P2"}},
         std::nullopt,
         true,
         true,
         true,
         {"Accept?", "Purchase Serials - Phone x2 under B-1", "PDF B-1",
          "Success: Purchase Voucher saved successfully!",
          "Print Error: The PDF " + documents +
              "/B-1_Purchase.pdf could not be written: the "
              "folder " +
              documents + " does not exist."}},
        {"saved and printed",
         "2",
         true,
         {QStringList{"P1", "P2"}},
         std::nullopt,
         true,
         false,
         true,
         {"Accept?", "Purchase Serials - Phone x2 under B-1", "PDF B-1",
          "Success: Purchase Voucher saved successfully!"}},
    };
    // Per row, the log is cleared and the queued answers reset, so no answer or entry carries over
    // from the row before.
    for (const Row& row : rows) {
        shown.clear();
        prompts.acceptAnswers = {row.accept};
        serialAnswers = row.serials;
        pdfFails = row.pdfFails;
        // The hook throws at the chosen step, here while ledgers are rewritten. The save reports
        // that as "Database Error: Failed to save purchase: ..." with the thrown text.
        b._deletion_fault_hook = [&](DeletionStep step) {
            if (row.fault && step == *row.fault) throw ZuboError(QStringLiteral("disk full"));
        };
        PurchaseDraft d =
            draft("B-1", "Mehta Supplies", "Credit", {item(b, "Phone", row.qty, "400")});
        // A null parent and the calls struct let the whole dialog flow run without a window.
        const bool done = purchases::save_purchase_entry(nullptr, b, d, row.print, true, calls);
        // The hook is cleared right away, so the delete_transaction clean-up below cannot hit the
        // fault.
        b._deletion_fault_hook = {};
        EXPECT_EQ(shown, row.shown) << row.what;
        // A bill is stored, and reported saved, exactly when the save got past its transaction,
        // whatever became of its PDF.
        EXPECT_EQ(done, row.saved) << row.what;
        const bool stored =
            b.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM purchases")).toInt() == 1;
        EXPECT_EQ(stored, row.saved) << row.what;
        EXPECT_EQ(b.purchases.size(), row.saved ? 1u : 0u) << row.what;
        // A refused, cancelled or failed save leaves the supplier at 5000.00 CR and Phone's stock
        // at 10.00. The failed write is therefore rolled back in full. inventory_items[1] is
        // Phone.
        if (!row.saved) {
            EXPECT_EQ(balance(b, "Mehta Supplies"), QStringLiteral("5000.00 CR")) << row.what;
            EXPECT_EQ(textOf(b.inventory_items[1]->opening_qty), QStringLiteral("10.00"))
                << row.what;
        }
        // Saved bills are deleted, so the next row starts with no B-1 stored and the opening
        // balances back.
        if (row.saved) {
            ASSERT_TRUE(
                b.delete_transaction(QStringLiteral("Purchase"), QStringLiteral("B-1")).ok());
        }
    }
    EXPECT_EQ(refreshes, 2);
}

}  // namespace

// The bill of the purchase page's keyboard road, saved and printed on encrypted books in a data
// folder and home of the test's own: the tables and the written PDF hold exactly what the road
// lists.

namespace {

// Uses the bare BooksTest fixture with two ledgers and one untracked item. It checks the stored
// rows and the PDF for a bill of 2 rods at 500 plus 500 freight at 5%.
TEST_F(BooksTest, TheRoadsBillB101IsStoredAndPrintedAsListed) {
    Books& b = openBooks();
    // Both ledgers are set to CR types with no opening amount, so each closing balance equals this
    // bill's posting alone.
    const auto ledger = [](const char* name, const char* group) {
        auto l = std::make_shared<LedgerRecord>();
        l->name = QString::fromLatin1(name);
        l->group = QString::fromLatin1(group);
        l->opening_type = l->closing_type = QStringLiteral("CR");
        return l;
    };
    b.ledgers.push_back(ledger("Sharma Traders", "Sundry Creditors"));
    b.ledgers.push_back(ledger("Freight Charges", "Indirect Expenses"));
    b.save_ledgers_to_file();
    auto rod = std::make_shared<InventoryItemRecord>();
    rod->name = QStringLiteral("Steel Rod");
    rod->gst = QStringLiteral("18%");
    rod->opening_qty = QStringLiteral("10");
    b.inventory_items.push_back(rod);
    b.save_inventory_to_file();

    const QString documents = QDir::home().filePath(QStringLiteral("Documents"));
    // Unlike the previous test, Documents is created here so the PDF writer can succeed.
    QDir().mkpath(documents);
    PurchaseDraft d;
    d.invoice_no = QStringLiteral("B/101");
    d.supplier_text = QStringLiteral("Sharma Traders");
    d.payment_mode = QStringLiteral("Credit");
    d.date = QDate::currentDate();
    d.lines = {*make_purchase_item_line(b, QStringLiteral("Steel Rod"), nullptr,
                                        QStringLiteral("2"), QStringLiteral("500")),
               *make_purchase_ledger_line(b, QStringLiteral("Freight Charges"), nullptr,
                                          QStringLiteral("500"), QStringLiteral("5%"))};
    testing_support::RecordingPrompts prompts;
    purchases::PurchaseSaveCalls calls;
    calls.print = [&](const PurchaseRecord& r) { write_purchase_pdf(b, r); };
    ASSERT_TRUE(purchases::save_purchase_entry(nullptr, b, d, true, true, calls));
    // Steel Rod does not track serials, so no serial prompt appears between the accept dialog and
    // the success message.
    EXPECT_EQ(prompts.shown,
              (QStringList{"Accept?", "Success: Purchase Voucher saved successfully!"}));

    Statement p = b.conn().prepare(QStringLiteral(
        "SELECT invoice_no, supplier, payment_mode, date, taxable_amount, gst_amount, round_off, "
        "net_amount, items FROM purchases"));
    ASSERT_TRUE(p.step());
    EXPECT_EQ(p.text(0), QStringLiteral("B/101"));
    EXPECT_EQ(p.text(1), QStringLiteral("Sharma Traders"));
    EXPECT_EQ(p.text(2), QStringLiteral("Credit"));
    EXPECT_EQ(p.text(3), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // Rods 1000 plus freight 500 give a taxable 1500. Tax is 180 + 25 = 205, giving 1705 with no
    // rounding needed.
    EXPECT_EQ(p.real(4), 1500.0);
    EXPECT_EQ(p.real(5), 205.0);
    EXPECT_EQ(p.real(6), 0.0);
    EXPECT_EQ(p.real(7), 1705.0);
    EXPECT_EQ(p.text(8), QStringLiteral("Steel Rod x2.00 @₹500.00 = ₹1000.00 (GST 18.0%)\n"
                                        "Ledger: Freight Charges @₹500.00 (GST 5.0%)"));
    // A second step must find no row, so exactly one purchase was written.
    EXPECT_FALSE(p.step());
    struct Row {
        const char* ledger;
        double amount;
        const char* side;
    };
    // Balances are read straight from the ledgers table rather than through the formatter, so the
    // stored amount and side are checked as numbers and text.
    for (const Row& row : {Row{"Sharma Traders", 1705.0, "CR"}, Row{"PURCHASE", 1000.0, "DR"},
                           Row{"Freight Charges", 500.0, "DR"}, Row{"CGST INPUT", 102.5, "DR"},
                           Row{"SGST INPUT", 102.5, "DR"}}) {
        Statement l = b.conn().prepare(
            QStringLiteral("SELECT closing_amount, closing_type FROM ledgers WHERE name = ?"));
        l.bindText(1, QString::fromLatin1(row.ledger));
        ASSERT_TRUE(l.step()) << row.ledger;
        EXPECT_EQ(l.real(0), row.amount) << row.ledger;
        EXPECT_EQ(l.text(1), QString::fromLatin1(row.side)) << row.ledger;
    }
    // Stock rises from "10" to 12 and is stored in the two-decimal form "12.00".
    EXPECT_EQ(b.conn().scalar(QStringLiteral("SELECT opening_qty FROM inventory")).toString(),
              QStringLiteral("12.00"));

    // The slash in B/101 becomes an underscore in the file name.
    const QString pdf = documents + QStringLiteral("/B_101_Purchase.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // Text and font checks run only where PDF tools are installed; the file's existence is checked
    // either way.
    if (zubo::testing::havePdfTools()) {
        const QString text = zubo::testing::pdfText(pdf).simplified();
        // The ledger line prints as a row of its own, so the rows and the analysis add up to the
        // stored taxable value and tax.
        for (const char* expected :
             {"PURCHASE INVOICE", "B/101", "2 Freight Charges SAC 500.00 500.00 525.00",
              "Taxable Value: 1500.00", "Total Tax: 205.00", "Grand Total: INR 1705.00",
              "SAC 500.00 2.5%: 12.50 2.5%: 12.50 25.00",
              "One Thousand Seven Hundred Five Rupees only"}) {
            EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                      << text.toStdString();
        }
        // Every font embedded in the PDF must have Helvetica in its name.
        for (const auto& font : zubo::testing::pdfFonts(pdf)) {
            EXPECT_TRUE(font.name.contains(QStringLiteral("Helvetica"))) << font.name.toStdString();
        }
    }
    // The written PDF is removed so it does not stay in the test home after the test.
    QFile::remove(pdf);
}

}  // namespace
