// The sales rules without a window: the next invoice number, the items text, the totals and
// round-off, the checks, the postings of Credit, Cash, Bank and ledger-only invoices, a
// replacement that posts once, failed saves that leave the books as they were, and the lines of
// a stored invoice read back for editing.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "common/numbers.h"
#include "sales/sales_saving.h"
#include "store/books_fixture.h"
#include "support/builders.h"
#include "support/qstring_printing.h"

using namespace zubo;
using zubo::testing::BooksTest;

namespace {

using testing_support::makeItem;
using testing_support::makeLedger;
using testing_support::priced;

// Each test starts from books opened with a firm GSTIN and state, two Sundry Debtors ledgers, an
// income ledger, a bank ledger and two stock items. All of them are written to the store before
// the test runs, so the in-memory postings and storedState() start from the same rows.
class SalesSavingTest : public BooksTest {
protected:
    // Dereferences the base fixture's books_, which openBooks in SetUp fills; before SetUp there
    // are no books to return.
    Books& books() { return *books_; }

    void SetUp() override {
        BooksTest::SetUp();
        // The sales below compare each party against this GSTIN and state to choose between CGST
        // with SGST and IGST.
        Books& b = openBooks({{"gstin", "08ABCDE1234F1Z5"}, {"state", "Rajasthan"}});
        // A debtor with no GSTIN: its sales split into CGST and SGST. The Credit checks find it by
        // its bare name or by its name followed by a balance suffix.
        b.ledgers.push_back(makeLedger("Ramesh", "Sundry Debtors", 0, "DR"));
        // This debtor's GSTIN begins with a different two-digit code from the firm's, so a sale to
        // it posts IGST; the IGST test expects 18.00 of IGST on a sale of 100.
        b.ledgers.push_back(
            makeLedger("Mumbai Mart", "Sundry Debtors", 0, "DR", "27AAACM1234A1Z1"));
        // The Direct Income ledger that a ledger-only line credits in place of SALES.
        b.ledgers.push_back(makeLedger("Freight", "Direct Income", 0, "CR"));
        // The only Bank Accounts ledger, opening at 10000 DR. A Bank sale of 118 debits it to
        // 10118.00 DR, and removing it makes the Bank settlement check refuse.
        b.ledgers.push_back(makeLedger("HDFC Bank", "Bank Accounts", 10000, "DR"));
        b.save_ledgers_to_file();
        // Item 0 is the Pen the tests sell. It has 50.00 in stock (twelve sold leave 38.00) and a
        // rate of 100 at 18% GST in every expected figure. Item 1 is the Phone, which
        // check_tracked_quantity treats as serial tracked; selling two of it takes its stock from
        // 2.00 to 0.00.
        b.inventory_items = {priced(makeItem("Pen", "50.00"), "100", "9608"),
                             priced(makeItem("Phone", "2.00", "12%", true), "9000", "9608")};
        b.save_inventory_to_file();
    }

    // A sale line for item 0, built the way a typed line is built: pen(10) is 1000 taxable and 180
    // GST, and pen(2, 50) is 100 taxable and 18 GST.
    SaleLineRecord pen(double qty, double rate = 100.0) {
        return make_sale_item_line(*books().inventory_items[0], qty, rate);
    }

    // Every draft carries the same fixed date and a narration with blanks at both ends; the Credit
    // test expects the narration stored trimmed.
    SaleDraft draft(const QString& number, const QString& customer, const QString& mode,
                    std::vector<SaleLineRecord> lines) {
        SaleDraft d;
        d.invoice_no = number;
        d.customer_text = customer;
        d.payment_mode = mode;
        d.date = QDate(2026, 4, 10);
        d.narration = QStringLiteral("  counter sale ");
        d.lines = std::move(lines);
        return d;
    }

    // Looks the ledger up by its exact stored name and formats its current in-memory balance as
    // amount and side, such as "1298.00 DR".
    QString balance(const char* name) {
        return format_ledger_balance(books().find_ledger_by_name(QString::fromUtf8(name)));
    }
    // Sales lower opening_qty on the item record itself, so this reads the current stock of the
    // item at that index.
    QString stock(int index) { return textOf(books().inventory_items[index]->opening_qty); }

    // What the database holds, read by a fresh load.
    QStringList storedState() {
        Books& b = books();
        // Reloading replaces the in-memory ledgers, items and sales with the stored rows, so two
        // snapshots taken around a failed save differ only if the store changed.
        b.load_ledgers();
        b.load_inventory();
        b.load_sales();
        QStringList state;
        for (const auto& l : b.ledgers)
            state << textOf(l->name) + QLatin1Char('=') + format_ledger_balance(l);
        for (const auto& i : b.inventory_items)
            state << textOf(i->name) + QLatin1Char('=') + textOf(i->opening_qty);
        // One entry per sale: number, customer, total to two places and items text, joined by '|'.
        for (const auto& s : b.sales)
            state << textOf(s->invoice_no) + QLatin1Char('|') + textOf(s->customer) +
                         QLatin1Char('|') + fixed(numberOf(s->total_amount)) + QLatin1Char('|') +
                         textOf(s->items);
        return state;
    }
};

// ---------------------------------------------------------------------------------------------

TEST(SalesNumbering, NextNumberFollowsTheHighestStoredInvNumber) {
    // INV-001 up to INV-999, zero-padded to three digits, then INV-1000, to check that a
    // four-digit number follows three-digit ones.
    QStringList upTo1000;
    for (int i = 1; i <= 999; ++i)
        upTo1000 << QStringLiteral("INV-%1").arg(i, 3, 10, QLatin1Char('0'));
    upTo1000 << QStringLiteral("INV-1000");
    // Each row gives the stored numbers and the expected next one. The numbers compare as whole
    // numbers, so INV-12 beats INV-7 and INV-013 follows, padded to three digits. Text is trimmed
    // and the prefix matched in any case, and only the INV- prefix counts (INV-0099 reads as 99).
    // Unreadable or overlong numbers are skipped, falling back to INV-001 when none is left.
    const struct {
        const char* what;
        QStringList stored;
        const char* next;
    } rows[] = {
        {"after INV-999 and INV-1000", upTo1000, "INV-1001"},
        {"whole numbers, not text order", {"INV-7", "INV-12"}, "INV-013"},
        {"unreadable numbers are skipped", {"INV-ABC"}, "INV-001"},
        {"an empty table", {}, "INV-001"},
        {"trimmed, any case", {"  inv-009 "}, "INV-010"},
        {"other prefixes do not count", {"CN-050", "INV-0099", "INVOICE-7"}, "INV-100"},
        {"a number too large to follow", {"INV-99999999999999999999999", "INV-4"}, "INV-005"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(next_invoice_number(row.stored), QString::fromLatin1(row.next)) << row.what;
}

// With a store and no sales it starts at INV-001, and after a stored INV-041 it returns INV-042.
// Once the books are closed it still returns INV-001 instead of throwing.
TEST_F(SalesSavingTest, GenerateInvoiceNoReadsTheSalesTableAndNeverFails) {
    EXPECT_EQ(generate_invoice_no(books()), QStringLiteral("INV-001"));
    store_sale(books(), draft("INV-041", "Ramesh", "Credit", {pen(1)}));
    EXPECT_EQ(generate_invoice_no(books()), QStringLiteral("INV-042"));
    books().close();
    EXPECT_EQ(generate_invoice_no(books()), QStringLiteral("INV-001"));
}

// The number is read from the sales table on each call and nothing is reserved. Deleting the
// newest invoice hands its number out again, and asking twice without saving gives the same
// number.
TEST_F(SalesSavingTest, TheNextNumberFollowsDeletionsOfTheNewestInvoices) {
    store_sale(books(), draft("INV-001", "Ramesh", "Credit", {pen(1)}));
    store_sale(books(), draft("INV-002", "Ramesh", "Credit", {pen(1)}));
    EXPECT_EQ(generate_invoice_no(books()), QStringLiteral("INV-003"));
    ASSERT_EQ(
        books().delete_transaction(QStringLiteral("Sales"), QStringLiteral("INV-002")).outcome,
        DeletionResult::Outcome::Deleted);
    EXPECT_EQ(generate_invoice_no(books()), QStringLiteral("INV-002"));
    ASSERT_EQ(
        books().delete_transaction(QStringLiteral("Sales"), QStringLiteral("INV-001")).outcome,
        DeletionResult::Outcome::Deleted);
    EXPECT_EQ(generate_invoice_no(books()), QStringLiteral("INV-001"));
    EXPECT_EQ(generate_invoice_no(books()), QStringLiteral("INV-001"));  // asked again
}

// The items text is "name xQTY @₹RATE (GST R%)", with quantity and rate to two places and the GST
// rate to one; a rate of 49.999 shows as 50.00. Serials, trimmed and with blanks dropped, go on a
// second line indented by two spaces. Ledger lines start with "Ledger:".
TEST(SalesItemsText, EveryFormOfLine) {
    InventoryItemRecord item;
    item.name = QStringLiteral("Pen");
    item.gst = QStringLiteral("18%");
    SaleLineRecord plain = make_sale_item_line(item, 10, 100);
    SaleLineRecord serial = make_sale_item_line(item, 2, 49.999);
    serial.serials = QStringList{QStringLiteral(" A1 "), QString(), QStringLiteral("A2")};
    SaleLineRecord noSerials = plain;
    noSerials.serials = QStringList{QStringLiteral("  ")};
    const struct {
        const char* what;
        SaleLineRecord line;
        const char* text;
    } rows[] = {
        {"item", plain, "Pen x10.00 @₹100.00 (GST 18.0%)"},
        {"item with serials, trimmed, empty ones dropped", serial,
         "Pen x2.00 @₹50.00 (GST 18.0%)\n  Serial No: A1, A2"},
        {"serials that are all blank add nothing", noSerials, "Pen x10.00 @₹100.00 (GST 18.0%)"},
        {"ledger", make_sale_ledger_line(QStringLiteral("Freight"), 200, 18),
         "Ledger: Freight @₹200.00 (GST 18.0%)"},
        {"rate with a fraction", make_sale_ledger_line(QStringLiteral("Fees"), 1234567.5, 12.5),
         "Ledger: Fees @₹1234567.50 (GST 12.5%)"},
        {"zero rate", make_sale_ledger_line(QStringLiteral("Fees"), 0.125, 0),
         "Ledger: Fees @₹0.12 (GST 0.0%)"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(format_sale_item_summary(row.line), QString::fromUtf8(row.text)) << row.what;
    // Lines are joined with a newline, with nothing after the last one.
    EXPECT_EQ(
        sale_items_text({plain, rows[3].line}),
        QStringLiteral("Pen x10.00 @₹100.00 (GST 18.0%)\nLedger: Freight @₹200.00 (GST 18.0%)"));
}

// parse_line_number trims and accepts plain or exponent notation. It refuses negatives, NaN,
// infinity, empty text, thousands commas, words and values too large for a double. " 2.675 " comes
// back as 2.67, not 2.68.
TEST(SalesLines, TypedNumbersAreRefusedUnlessPlainFiniteAndNotBelowZero) {
    const struct {
        const char* text;
        std::optional<double> value;
    } rows[] = {{"3", 3.0},
                {" 2.675 ", 2.67},
                {"0", 0.0},
                {"1e3", 1000.0},
                {"-1", std::nullopt},
                {"-0.001", std::nullopt},
                {"nan", std::nullopt},
                {"inf", std::nullopt},
                {"", std::nullopt},
                {"1,000", std::nullopt},
                {"abc", std::nullopt},
                {"1e400", std::nullopt}};
    for (const auto& row : rows)
        EXPECT_EQ(parse_line_number(QString::fromLatin1(row.text)), row.value) << row.text;
    // The GST text is trimmed and its percent sign dropped; empty text is a rate of 0.
    EXPECT_EQ(parse_gst_rate_text(QStringLiteral(" 18% ")), 18.0);
    EXPECT_EQ(parse_gst_rate_text(QStringLiteral("")), 0.0);
    // What no line text could hold reads as -1, which every caller refuses.
    EXPECT_EQ(parse_gst_rate_text(QStringLiteral("abc")), -1.0);
    // A negative rate is refused in the same way as text that is not a number.
    EXPECT_EQ(parse_gst_rate_text(QStringLiteral("-5%")), -1.0);
}

TEST(SalesTotals, SumsUnroundedAndRoundsTheTotalToTheRupee) {
    InventoryItemRecord item;
    item.name = QStringLiteral("Pen");
    item.gst = QStringLiteral("18%");
    const SaleLineRecord line = make_sale_item_line(item, 3, 10);
    // gst_amt is kept unrounded: 3 at 10 is 30 taxable, and 30 × 18 / 100 is compared exactly.
    EXPECT_EQ(line.gst_amt, 30 * 18.0 / 100.0);
    // With rounding on, 30.00 + 5.40 = 35.40 becomes a net of 35 and a round-off of -0.40.
    SaleTotals on = sale_totals({line}, true);
    EXPECT_EQ(fixed(on.taxable), QStringLiteral("30.00"));
    EXPECT_EQ(fixed(on.gst), QStringLiteral("5.40"));
    EXPECT_EQ(format_round_off_text(on.round.round_off), QStringLiteral("Round Off: -₹0.40"));
    EXPECT_EQ(on.round.net, 35.0);
    // With rounding off the net stays 35.4, and the round-off text still shows a plus sign before
    // 0.00.
    SaleTotals off = sale_totals({line}, false);
    EXPECT_EQ(format_round_off_text(off.round.round_off), QStringLiteral("Round Off: +₹0.00"));
    EXPECT_EQ(off.round.net, 35.4);
    // A draft with no lines totals to a net of 0.
    EXPECT_EQ(sale_totals({}, true).round.net, 0.0);

    // 1180.50 rounds to the even rupee: the party takes 1180.00.
    SaleDraft d;
    d.invoice_no = QStringLiteral("INV-001");
    SaleLineRecord odd = make_sale_ledger_line(QStringLiteral("Fees"), 1000, 18);
    // Overriding the tax makes the total 1000 + 180.5 = 1180.5, halfway between two rupees.
    // build_sale_record stores a round_off of -0.5 and a total of 1180.
    odd.gst_amt = 180.5;
    d.lines = {odd};
    const SaleRecord record = build_sale_record(d);
    EXPECT_EQ(numberOf(record.round_off), -0.5);
    EXPECT_EQ(numberOf(record.total_amount), 1180.0);
}

// The checks read the draft and the books and post nothing.
TEST_F(SalesSavingTest, ChecksBeforeAnyChange) {
    // Joins title and message so that one string comparison checks both; an empty string means the
    // draft passed.
    auto refusal = [&](const SaleDraft& d) {
        auto r = check_sale_header(books(), d);
        return r ? r->title + QStringLiteral(" / ") + r->message : QString();
    };
    // A number made only of blanks counts as missing.
    EXPECT_EQ(refusal(draft("  ", "Ramesh", "Credit", {pen(1)})),
              QStringLiteral("Input Error / Please enter Invoice Number."));
    // For Credit, empty text and an unknown name get the same refusal, while a known name with its
    // balance suffix passes. Cash accepts any name, even one with no ledger.
    EXPECT_EQ(refusal(draft("INV-1", "", "Credit", {pen(1)})),
              QStringLiteral("Selection Error / Please select a Customer for Credit sale."));
    EXPECT_EQ(refusal(draft("INV-1", "Nobody", "Credit", {pen(1)})),
              QStringLiteral("Selection Error / Please select a Customer for Credit sale."));
    EXPECT_EQ(refusal(draft("INV-1", "Ramesh (Bal: 0.00 DR)", "Credit", {pen(1)})), QString());
    EXPECT_EQ(refusal(draft("INV-1", "Nobody", "Cash", {pen(1)})), QString());

    // 1.5 units of the serial-tracked item are refused and 2 pass.
    SaleLineRecord phone = make_sale_item_line(*books().inventory_items[1], 1.5, 9000);
    ASSERT_TRUE(check_tracked_quantity(phone));
    EXPECT_EQ(check_tracked_quantity(phone)->message,
              QStringLiteral("Quantity for Phone must be a whole number."));
    EXPECT_EQ(check_tracked_quantity(phone)->title, QStringLiteral("Serial Tracking"));
    phone.qty = 2;
    EXPECT_FALSE(check_tracked_quantity(phone));

    // Both settlement modes pass while a Bank Accounts ledger and the CASH ledger exist.
    EXPECT_FALSE(check_sale_settlement(books(), QStringLiteral("Bank")));
    EXPECT_FALSE(check_sale_settlement(books(), QStringLiteral("Cash")));
    // Removes the named ledger from the in-memory list only and rebuilds the ledger indexes, so
    // lookups stop finding it; nothing is written to the store.
    auto drop = [&](const char* name) {
        auto& list = books().ledgers;
        list.erase(std::remove_if(
                       list.begin(), list.end(),
                       [&](const LedgerPtr& l) { return textOf(l->name) == QLatin1String(name); }),
                   list.end());
        books()._rebuild_ledger_indexes();
    };
    drop("HDFC Bank");
    ASSERT_TRUE(check_sale_settlement(books(), QStringLiteral("Bank")));
    EXPECT_EQ(check_sale_settlement(books(), QStringLiteral("Bank"))->message,
              QStringLiteral("Please create a 'Bank Accounts' group ledger first."));
    // SetUp never adds CASH; the opened books already hold it, and once it is removed the Cash
    // check refuses.
    drop("CASH");
    ASSERT_TRUE(check_sale_settlement(books(), QStringLiteral("Cash")));
    EXPECT_EQ(check_sale_settlement(books(), QStringLiteral("Cash"))->message,
              QStringLiteral("Predefined 'CASH' ledger was not found."));
    EXPECT_EQ(check_sale_settlement(books(), QStringLiteral("Cash"))->title,
              QStringLiteral("Missing Ledger"));
}

// ---------------------------------------------------------------------------------------------
// Postings

TEST_F(SalesSavingTest, CreditSaleToAnIntraStateCustomer) {
    // Taxable 1000 + 100 = 1100 is credited to SALES, and GST of 198 splits into 99 CGST and 99
    // SGST. The debtor takes 1298 DR and stock falls by 12, from 50 to 38. The customer text with
    // its balance suffix is stored as the ledger's bare name.
    store_sale(books(), draft("INV-001", "Ramesh (Bal: 0.00 DR)", "Credit", {pen(10), pen(2, 50)}));
    EXPECT_EQ(balance("Ramesh"), QStringLiteral("1298.00 DR"));
    EXPECT_EQ(balance("SALES"), QStringLiteral("1100.00 CR"));
    EXPECT_EQ(balance("CGST OUTPUT"), QStringLiteral("99.00 CR"));
    EXPECT_EQ(balance("SGST OUTPUT"), QStringLiteral("99.00 CR"));
    EXPECT_EQ(balance("IGST OUTPUT"), QStringLiteral("0.00 CR"));
    EXPECT_EQ(stock(0), QStringLiteral("38.00"));

    const QStringList state = storedState();
    EXPECT_TRUE(state.contains(QStringLiteral("Ramesh=1298.00 DR")));
    EXPECT_TRUE(state.contains(QStringLiteral("Pen=38.00")));
    EXPECT_TRUE(state.contains(QStringLiteral(
        "INV-001|Ramesh|1298.00|Pen x10.00 @₹100.00 (GST 18.0%)\nPen x2.00 @₹50.00 (GST 18.0%)")));
    const SalePtr sale = books().sales.back();
    EXPECT_EQ(textOf(sale->date), QStringLiteral("2026-04-10"));
    EXPECT_EQ(textOf(sale->narration), QStringLiteral("counter sale"));
    EXPECT_EQ(textOf(sale->payment_mode), QStringLiteral("Credit"));
    EXPECT_EQ(numberOf(sale->taxable_amount), 1100.0);
    EXPECT_EQ(numberOf(sale->gst_amount), 198.0);
    // A Credit sale leaves settlement_ledger null or empty.
    EXPECT_FALSE(sale->settlement_ledger.isValid() && !textOf(sale->settlement_ledger).isEmpty());
}

TEST_F(SalesSavingTest, InterStateCustomerTakesIgst) {
    // One pen sold to the other-state debtor: all 18 of GST goes to IGST OUTPUT and none to CGST.
    store_sale(books(), draft("INV-002", "Mumbai Mart (Bal: 0.00 DR)", "Credit", {pen(1)}));
    EXPECT_EQ(balance("IGST OUTPUT"), QStringLiteral("18.00 CR"));
    EXPECT_EQ(balance("CGST OUTPUT"), QStringLiteral("0.00 CR"));
    EXPECT_EQ(balance("Mumbai Mart"), QStringLiteral("118.00 DR"));
}

TEST_F(SalesSavingTest, CashAndBankSalesDebitTheirLedgerAndKeepItsName) {
    // An empty customer on a Cash sale is stored as CASH SALE, with CASH as the settlement ledger
    // that takes the 118.
    store_sale(books(), draft("INV-003", "", "Cash", {pen(1)}));
    EXPECT_EQ(balance("CASH"), QStringLiteral("118.00 DR"));
    EXPECT_EQ(textOf(books().sales.back()->customer), QStringLiteral("CASH SALE"));
    EXPECT_EQ(textOf(books().sales.back()->settlement_ledger), QStringLiteral("CASH"));
    // No party state: CGST and SGST.
    EXPECT_EQ(balance("CGST OUTPUT"), QStringLiteral("9.00 CR"));

    // A Bank sale debits the one Bank Accounts ledger (10000 + 118). It keeps the typed customer
    // name even though no ledger has it, and it leaves the debtors untouched.
    store_sale(books(), draft("INV-004", "Walk-in Buyer", "Bank", {pen(1)}));
    EXPECT_EQ(balance("HDFC Bank"), QStringLiteral("10118.00 DR"));
    EXPECT_EQ(textOf(books().sales.back()->customer), QStringLiteral("Walk-in Buyer"));
    EXPECT_EQ(textOf(books().sales.back()->settlement_ledger), QStringLiteral("HDFC Bank"));
    EXPECT_EQ(balance("Ramesh"), QStringLiteral("0.00 DR"));
    EXPECT_TRUE(storedState().contains(QStringLiteral("HDFC Bank=10118.00 DR")));
}

TEST_F(SalesSavingTest, LedgerOnlyInvoicePostsNoSalesAndMovesNoStock) {
    // A ledger line credits its own ledger with the 200 and the GST ledgers with 36, so SALES
    // stays at 0 and no stock moves.
    store_sale(books(), draft("INV-005", "Ramesh", "Credit",
                              {make_sale_ledger_line(QStringLiteral("Freight"), 200, 18)}));
    EXPECT_EQ(balance("SALES"), QStringLiteral("0.00 CR"));
    EXPECT_EQ(balance("Freight"), QStringLiteral("200.00 CR"));
    EXPECT_EQ(balance("CGST OUTPUT"), QStringLiteral("18.00 CR"));
    EXPECT_EQ(balance("SGST OUTPUT"), QStringLiteral("18.00 CR"));
    EXPECT_EQ(balance("Ramesh"), QStringLiteral("236.00 DR"));
    EXPECT_EQ(stock(0), QStringLiteral("50.00"));
}

TEST_F(SalesSavingTest, SavingAgainUnderTheSameNumberReplacesWithoutASecondPosting) {
    // The second save first undoes the first. The figures are those of 4 pens alone: 400 + 72 =
    // 472 DR, CGST 36, stock 50 - 4 = 46, and one stored row.
    store_sale(books(), draft("INV-006", "Ramesh", "Credit", {pen(10)}));
    store_sale(books(), draft("INV-006", "Ramesh", "Credit", {pen(4)}));
    EXPECT_EQ(balance("Ramesh"), QStringLiteral("472.00 DR"));
    EXPECT_EQ(balance("SALES"), QStringLiteral("400.00 CR"));
    EXPECT_EQ(balance("CGST OUTPUT"), QStringLiteral("36.00 CR"));
    EXPECT_EQ(stock(0), QStringLiteral("46.00"));
    ASSERT_EQ(books().sales.size(), 1u);
    const QStringList state = storedState();
    EXPECT_EQ(state.filter(QStringLiteral("INV-006|")).size(), 1);
    EXPECT_TRUE(state.contains(QStringLiteral("Ramesh=472.00 DR")));

    // A different letter case is another invoice.
    store_sale(books(), draft("inv-006", "Ramesh", "Credit", {pen(1)}));
    EXPECT_EQ(books().sales.size(), 2u);
}

TEST_F(SalesSavingTest, SerialsAreSoldWithTheInvoiceAndOfferedAgainWhenItIsReplaced) {
    // Three serials enter stock as opening serials and are committed before the sale.
    books().add_inventory_serials(QStringLiteral("Phone"), QStringList{"S1", "S2", "S3"}, "OPENING",
                                  "2026-04-01");
    books().conn().commit();
    SaleLineRecord phone = make_sale_item_line(*books().inventory_items[1], 2, 9000);
    phone.serials = QStringList{"S1", "S2"};
    store_sale(books(), draft("INV-007", "Ramesh", "Credit", {phone}));
    // Without an invoice number only unsold serials are offered. With INV-007, that invoice's own
    // sold serials are offered too, which is what an edit of it needs.
    EXPECT_EQ(books().get_available_serials(QStringLiteral("Phone")), QStringList{"S3"});
    EXPECT_EQ(books().get_available_serials(QStringLiteral("Phone"), QStringLiteral("INV-007")),
              (QStringList{"S1", "S2", "S3"}));
    EXPECT_TRUE(
        textOf(books().sales.back()->items).endsWith(QStringLiteral("\n  Serial No: S1, S2")));

    phone.serials = QStringList{"S2", "S3"};
    // The replacement releases S1 and sells S2 and S3. The stock counts the line of 2 only once,
    // so it ends at 2.00 - 2 = 0.00.
    store_sale(books(), draft("INV-007", "Ramesh", "Credit", {phone}));
    EXPECT_EQ(books().get_available_serials(QStringLiteral("Phone")), QStringList{"S1"});
    EXPECT_EQ(stock(1), QStringLiteral("0.00"));
}

// ---------------------------------------------------------------------------------------------
// Failures leave the books as they were

TEST_F(SalesSavingTest, AFailedSaveOrReplacementLeavesEverythingUnchanged) {
    // Ten pens give 1180.00 DR and stock of 40.00, the state every failure below must leave.
    store_sale(books(), draft("INV-008", "Ramesh", "Credit", {pen(10)}));
    const QStringList before = storedState();

    // The sales table refuses the new row: the replacement's reversal is undone with it.
    books().conn().execute(
        QStringLiteral("CREATE TRIGGER refuse_sales BEFORE INSERT ON sales BEGIN SELECT "
                       "RAISE(ABORT, 'disk is full'); END"));
    books().conn().commit();
    // The trigger aborts any insert into sales. Both the in-memory books and a fresh load must
    // still show the old sale: 1180.00 DR, stock 40.00 and one row.
    EXPECT_THROW(store_sale(books(), draft("INV-008", "Ramesh", "Credit", {pen(3)})),
                 std::exception);
    EXPECT_EQ(balance("Ramesh"), QStringLiteral("1180.00 DR"));
    EXPECT_EQ(stock(0), QStringLiteral("40.00"));
    EXPECT_EQ(books().sales.size(), 1u);
    EXPECT_EQ(storedState(), before);
    // Dropping and committing the trigger lets later saves insert again.
    books().conn().execute(QStringLiteral("DROP TRIGGER refuse_sales"));
    books().conn().commit();

    // A serial sold on another invoice meanwhile stops the save.
    books().add_inventory_serials(QStringLiteral("Phone"), QStringList{"S1"}, "OPENING",
                                  "2026-04-01");
    // A direct update marks S1 as sold on another invoice. store_sale then throws, and a fresh
    // load must match the snapshot taken before either failure.
    books().conn().execute(
        QStringLiteral("UPDATE inventory_serials SET status = 'sold', sales_invoice = 'INV-900' "
                       "WHERE serial_no = 'S1'"));
    books().conn().commit();
    SaleLineRecord phone = make_sale_item_line(*books().inventory_items[1], 1, 9000);
    phone.serials = QStringList{"S1"};
    EXPECT_THROW(store_sale(books(), draft("INV-009", "Ramesh", "Credit", {phone})),
                 std::exception);
    EXPECT_EQ(storedState(), before);
}

// ---------------------------------------------------------------------------------------------
// Reopening

TEST_F(SalesSavingTest, StoredLinesReadBackAsTheyWereEntered) {
    SaleLineRecord phone = make_sale_item_line(*books().inventory_items[1], 1, 9000);
    phone.serials = QStringList{"S9"};
    const std::vector<SaleLineRecord> lines{
        pen(2.5, 99.99), phone, make_sale_ledger_line(QStringLiteral("Freight"), 200, 12.5)};
    // After the three real lines come an item that is no longer in stock and a line in no known
    // form; both are dropped on reading.
    const QString text = sale_items_text(lines) +
                         QStringLiteral("\nGone Item x1.00 @₹5.00 (GST 5.0%)\nImported from Tally");
    const std::vector<SaleLineRecord> back = sale_lines_from_items_text(books(), text);
    ASSERT_EQ(back.size(), 3u);
    // Name, quantity, rate and GST come back from the text, while HSN and unit come from the stock
    // item of that name (9608 and PCS). The total matches the original line.
    EXPECT_EQ(back[0].name, QStringLiteral("Pen"));
    EXPECT_EQ(back[0].qty, 2.5);
    EXPECT_EQ(back[0].rate, 99.99);
    EXPECT_EQ(back[0].gst_rate, 18.0);
    EXPECT_EQ(back[0].hsn, QStringLiteral("9608"));
    EXPECT_EQ(back[0].unit, QStringLiteral("PCS"));
    EXPECT_EQ(back[0].total, lines[0].total);
    EXPECT_FALSE(back[1].serials);  // chosen again at the next save
    // The ledger line's taxable value is its rate, and its GST is 200 × 12.5% = 25.
    EXPECT_TRUE(back[2].isLedger());
    EXPECT_EQ(back[2].taxable, 200.0);
    EXPECT_EQ(back[2].gst_amt, 25.0);
    // Saved unchanged, the text is the same again (serials aside).
    EXPECT_EQ(sale_items_text(back),
              sale_items_text(
                  {lines[0], make_sale_item_line(*books().inventory_items[1], 1, 9000), lines[2]}));
}

// choose_customer_entry trims and ignores case. An exact name match wins over an earlier entry
// that only starts with the text, a prefix alone picks the entry that begins with it, and no match
// returns -1.
TEST(SalesReopen, TheCustomerWhoseNameEqualsTheStoredOneWinsOverAPrefix) {
    const QStringList names{"Ram & Co", "Ram", "Ramesh"};
    const QStringList texts{"Ram & Co (Bal: 0.00 DR)", "Ram (Bal: 0.00 DR)",
                            "Ramesh (Bal: 0.00 DR)"};
    EXPECT_EQ(choose_customer_entry(names, texts, QStringLiteral(" ram ")), 1);
    EXPECT_EQ(choose_customer_entry(names, texts, QStringLiteral("RAMES")), 2);
    EXPECT_EQ(choose_customer_entry(names, texts, QStringLiteral("CASH SALE")), -1);
}

}  // namespace
