// The vouchers import over files as Tally writes them: each entry read with its side (a discount
// or a rounding down written as a negative credit), both names of each entry list, a round-off
// ledger of any name, TallyPrime's duty-head names, and every sale and purchase of the file
// either taken or named in the summary with its reason. Trial balance 0 after every import, the
// books unchanged by a refusal.
#include <gtest/gtest.h>

#include <map>

#include "common/logging.h"
#include "common/numbers.h"
#include "interchange/import_fixture.h"
#include "interchange/tally_export.h"
#include "interchange/tally_import.h"
#include "purchases/purchase_voucher.h"
#include "sales/sales_saving.h"
#include "store/random_vouchers.h"
#include "store/voucher_entries.h"
#include "support/builders.h"

using namespace zubo;
using namespace zubo::interchange;
using testing_support::makeItem;
using testing_support::makeLedger;
using zubo::testing::goldenTallyFile;
using zubo::testing::listsText;
using zubo::testing::tablesText;
using zubo::testing::writeFile;

namespace {

// What a voucher posts, by ledger name (lower case, trimmed), in paise; debits positive; no
// zero entries.
using Posted = std::map<QString, Paise>;

// Sums what a saved sale or purchase posts, keyed by trimmed, lower-case ledger name, so that
// names the import writes in other cases compare equal. Entries on one ledger are added together.
// Sums that come to zero are then dropped, so a round-off of 0.00 or two entries that cancel do
// not appear in the expected maps.
template <class R>
Posted postedBy(const Books& b, const R& record) {
    Posted out;
    for (const LedgerEntry& e : voucher_ledger_entries(b, view_of(record)).ledgers)
        out[e.name.trimmed().toLower()] += e.amount;
    // erase returns the iterator after the removed element, which keeps the loop valid while it
    // removes zero sums.
    for (auto it = out.begin(); it != out.end();)
        it = it->second == 0 ? out.erase(it) : std::next(it);
    return out;
}

using zubo::testing::trialBalance;

// Prints a stored amount with two decimals, so that the rows can compare it with texts such as
// "708.00".
QString money(const QVariant& v) { return fixed(numberOf(v), 2); }

// Each test opens books through open(), which adds the parties every voucher below posts to; files
// are written into the test's temporary directory.
class TallyVouchersImportTest : public zubo::testing::BooksTest {
protected:
    // The firm in Rajasthan; two customers and two suppliers, one of each in another state.
    Books& open() {
        // The ledgers are pushed, then the name indexes are rebuilt so that lookups by name see
        // them, then they are saved. The table snapshots the tests take afterwards include them,
        // so the imports are compared against books that already hold them.
        Books& b = openBooks(zubo::testing::firmSession());
        for (const LedgerPtr& l :
             {makeLedger("Kaveri Foods", "Sundry Debtors", 0.0, "DR", "08AAGCK1234L1Z2"),
              makeLedger("Patil Stores", "Sundry Debtors", 0.0, "DR", "27AAFCP5678M1Z9"),
              makeLedger("Mehta Traders", "Sundry Creditors", 0.0, "CR", "08AACFM4321N1Z3"),
              makeLedger("Delhi Wholesale", "Sundry Creditors", 0.0, "CR", "07AADCD8765P1Z1"),
              makeLedger("Packing", "Indirect Incomes")})
            b.ledgers.push_back(l);
        b._rebuild_ledger_indexes();
        b.save_ledgers_to_file();
        return b;
    }
    // Writes the bytes under the given name in the temporary directory and returns the path.
    // Reusing a name overwrites the earlier file.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = tmp_.filePath(name);
        writeFile(path, bytes);
        return path;
    }
};

// A linear search on the invoice number's text; the first match wins, and nullptr means no sale
// has that number.
SalePtr saleNumbered(const Books& b, const char* number) {
    for (const SalePtr& s : b.sales) {
        if (textOf(s->invoice_no) == QLatin1String(number)) return s;
    }
    return nullptr;
}

// Same search over purchases, with nullptr when none matches.
PurchasePtr purchaseNumbered(const Books& b, const char* number) {
    for (const PurchasePtr& p : b.purchases) {
        if (textOf(p->invoice_no) == QLatin1String(number)) return p;
    }
    return nullptr;
}

}  // namespace

// A day book as TallyPrime writes one (UTF-16LE with a byte-order mark, CRLF, "&#4;" marks, items
// in INVENTORYENTRIES.LIST, ledger entries in either list, a discount, a charge below zero and
// roundings down as negative credits, "Central Tax", "State Tax" and "Integrated Tax" ledgers,
// "Rounding Off" and "Round Off A/c"): each voucher comes in with its party total, taxable value,
// GST and round-off to the paisa, the round-off on Round Off; what is not taken is named with its
// reason; imported again, every voucher is named as stored and nothing changes.
TEST_F(TallyVouchersImportTest, ATallyPrimeDayBookComesInToThePaisaAndNamesWhatItLeavesOut) {
    // The fixture's vouchers post to the four parties and the Packing ledger that open() adds.
    Books& b = open();
    const QString daybook = goldenTallyFile("daybook_tallyprime_utf16.xml");
    const ImportResult r = import_tally_vouchers_file(b, daybook);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // Five vouchers are taken: three sales and two purchases. Every other sale and purchase of the
    // file must appear in left_out.
    EXPECT_EQ(r.sales_added, 3);
    EXPECT_EQ(r.purchases_added, 2);
    // The summary starts with the count per kind. It then has one line per reason, with its count
    // and the vouchers as "Kind number of dd-mm-yyyy". A blank line separates the vouchers of
    // kinds this import does not take. The later sale numbered 1 is refused because the file's
    // earlier sale already took that number.
    EXPECT_EQ(r.left_out.toStdString(),
              "Not imported: 4 Sales, 1 Purchase, for these reasons:\n"
              "Number taken by an earlier voucher of the file: 1 (Sales 1 of 01-04-2025).\n"
              "Value 0: 1 (Sales 5 of 06-04-2024).\n"
              "No taxable value: 1 (Sales 6 of 07-04-2024).\n"
              "Party on the wrong side (credited on a sale, debited on a purchase): 2 (Sales 4 of "
              "05-04-2024, Purchase MT-9 of 10-04-2024).\n\n"
              "Not imported: 1 Receipt (this import takes sales and purchases).");

    // One expected voucher. total, taxable, gst and roundOff are compared as two-decimal texts;
    // posted is in paise, debits positive. For sale 1, the taxable 674.40 is 720.00 less 45.60.
    // The party's 70800 is 67440 + 1686 + 1686 - 12, so the rounding down of 0.12 posts as a debit
    // of 12 on round off.
    const struct {
        const char* number;
        bool sale;
        const char *total, *taxable, *gst, *roundOff;
        Posted posted;
    } rows[] = {
        // Items 720.00 less a discount of 45.60; Central and State Tax 16.86 each; rounded down
        // by 0.12 on "Rounding Off".
        {"1",
         true,
         "708.00",
         "674.40",
         "33.72",
         "-0.12",
         {{"kaveri foods", 70800},
          {"sales", -67440},
          {"cgst output", -1686},
          {"sgst output", -1686},
          {"round off", 12}}},
        // Items 1,250.00 and a charge of -0.16; IGST 149.98 on "Integrated Tax"; rounded up 0.18.
        {"2",
         true,
         "1400.00",
         "1249.84",
         "149.98",
         "0.18",
         {{"patil stores", 140000},
          {"sales", -124984},
          {"igst output", -14998},
          {"round off", -18}}},
        // A round-up on "Rounding Off" is the round-off, not a line of the taxable value.
        {"3",
         true,
         "225.00",
         "200.50",
         "24.06",
         "0.44",
         {{"kaveri foods", 22500},
          {"sales", -20050},
          {"cgst output", -1203},
          {"sgst output", -1203},
          {"round off", -44}}},
        // Items 1,000.00 less 25.00 received as a discount; rounded down 0.50 on "Round Off A/c".
        {"PB-11",
         false,
         "1150.00",
         "975.00",
         "175.50",
         "-0.50",
         {{"mehta traders", -115000},
          {"purchase", 97500},
          {"cgst input", 8775},
          {"sgst input", 8775},
          {"round off", -50}}},
        {"DW-7",
         false,
         "590.00",
         "500.00",
         "90.00",
         "0.00",
         {{"delhi wholesale", -59000}, {"purchase", 50000}, {"igst input", 9000}}},
    };
    // Sales are checked on total_amount and purchases on net_amount, the field each record keeps
    // its party total in.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.number);
        if (row.sale) {
            const SalePtr s = saleNumbered(b, row.number);
            ASSERT_TRUE(s);
            EXPECT_EQ(money(s->total_amount), row.total);
            EXPECT_EQ(money(s->taxable_amount), row.taxable);
            EXPECT_EQ(money(s->gst_amount), row.gst);
            EXPECT_EQ(money(s->round_off), row.roundOff);
            // Every imported sale carries this text in its items field.
            EXPECT_EQ(textOf(s->items), "Imported from Tally");
            EXPECT_EQ(postedBy(b, *s), row.posted);
        } else {
            const PurchasePtr p = purchaseNumbered(b, row.number);
            ASSERT_TRUE(p);
            EXPECT_EQ(money(p->net_amount), row.total);
            EXPECT_EQ(money(p->taxable_amount), row.taxable);
            EXPECT_EQ(money(p->gst_amount), row.gst);
            EXPECT_EQ(money(p->round_off), row.roundOff);
            EXPECT_EQ(postedBy(b, *p), row.posted);
        }
    }
    // The date is stored in ISO form, although the summary prints it day first.
    EXPECT_EQ(textOf(saleNumbered(b, "1")->date), "2024-04-02");
    // Debits and credits across the books must still balance after the import.
    EXPECT_EQ(trialBalance(b), 0);

    // A text snapshot of every table; the second import must leave it identical.
    const QString tables = tablesText(b.conn());
    const ImportResult again = import_tally_vouchers_file(b, daybook);
    // NothingNew: the file was read but added nothing, as opposed to Failed.
    EXPECT_EQ(again.outcome, ImportResult::Outcome::NothingNew);
    // The six vouchers stored by the first run are now refused because their numbers are already
    // stored. That includes the later sale 1, whose reason changes from a clash within the file to
    // a clash with the books. The counts grow to 7 sales and 3 purchases; the other reasons are
    // unchanged.
    EXPECT_EQ(again.left_out.toStdString(),
              "Not imported: 7 Sales, 3 Purchases, for these reasons:\n"
              "Number already stored: 6 (Sales 1 of 02-04-2024, Sales 2 of 03-04-2024, Sales 3 of "
              "04-04-2024, Sales 1 of 01-04-2025, Purchase PB-11 of 08-04-2024, Purchase DW-7 of "
              "09-04-2024).\n"
              "Value 0: 1 (Sales 5 of 06-04-2024).\n"
              "No taxable value: 1 (Sales 6 of 07-04-2024).\n"
              "Party on the wrong side (credited on a sale, debited on a purchase): 2 (Sales 4 of "
              "05-04-2024, Purchase MT-9 of 10-04-2024).\n\n"
              "Not imported: 1 Receipt (this import takes sales and purchases).");
    EXPECT_EQ(tablesText(b.conn()), tables);
    EXPECT_EQ(trialBalance(b), 0);
}

// Vouchers of one entry form each, posted as the file's signs say; a voucher that does not add up
// refuses the file, naming it and the amount that could not be read, with the books unchanged.
TEST_F(TallyVouchersImportTest, EachEntryFormPostsWithItsSide) {
    // Each row is imported into the same books in turn, so the voucher numbers A-1 to A-11 must
    // stay distinct, or later rows would be refused as already stored.
    Books& b = open();
    // `list` is the element name; `deemed` "Yes", "No" or empty (left out).
    const auto entry = [](const char* list, const char* ledger, const char* amount,
                          const char* deemed = "", bool party = false,
                          const QByteArray& inside = {}) {
        // ISDEEMEDPOSITIVE is written only when deemed is not empty, so rows can test entries that
        // leave out the side. ISPARTYLEDGER is always written.
        QByteArray e = QByteArray("<") + list + "><LEDGERNAME>" + ledger + "</LEDGERNAME>";
        if (*deemed) e += QByteArray("<ISDEEMEDPOSITIVE>") + deemed + "</ISDEEMEDPOSITIVE>";
        e += QByteArray("<ISPARTYLEDGER>") + (party ? "Yes" : "No") + "</ISPARTYLEDGER>";
        // inside goes after AMOUNT, so an entry can carry nested lists such as rate details.
        return e + "<AMOUNT>" + amount + "</AMOUNT>" + inside + "</" + list + ">";
    };
    // An entry in LEDGERENTRIES.LIST; all below writes the same entry in ALLLEDGERENTRIES.LIST,
    // since the import reads both lists.
    const auto le = [&entry](const char* ledger, const char* amount, const char* deemed = "",
                             bool party = false) {
        return entry("LEDGERENTRIES.LIST", ledger, amount, deemed, party);
    };
    const auto all = [&entry](const char* ledger, const char* amount, const char* deemed = "",
                              bool party = false) {
        return entry("ALLLEDGERENTRIES.LIST", ledger, amount, deemed, party);
    };
    // A stock item line named Rice, in whichever list is given; it carries only an amount.
    const auto items = [](const char* list, const char* amount) {
        return QByteArray("<") + list + "><STOCKITEMNAME>Rice</STOCKITEMNAME><AMOUNT>" + amount +
               "</AMOUNT></" + list + ">";
    };
    const auto rate = [](const char* head, const char* gst) {
        return QByteArray("<RATEDETAILS.LIST><GSTRATEDUTYHEAD>") + head +
               "</GSTRATEDUTYHEAD><GSTRATE>" + gst + "</GSTRATE></RATEDETAILS.LIST>";
    };
    // Every voucher here has the same date, so each row differs only in type, number, party and
    // entries.
    const auto voucher = [](const char* kind, const char* number, const char* party,
                            const QByteArray& entries) {
        return QByteArray("<ENVELOPE><VOUCHER VCHTYPE=\"") + kind +
               "\"><DATE>20240610</DATE><VOUCHERNUMBER>" + number +
               "</VOUCHERNUMBER><PARTYLEDGERNAME>" + party + "</PARTYLEDGERNAME>" + entries +
               "</VOUCHER></ENVELOPE>";
    };
    // A row with an empty posted map and an error expects the file to be refused with that exact
    // message. items is the text expected in the sale's items field, which a ledger line extends.
    const struct {
        const char* why;
        QByteArray file;
        Posted posted;              // what the imported voucher posts; empty: refused
        QString error = QString();  // the refusal
        const char* items = "Imported from Tally";
    } rows[] = {
        {"a discount as a negative credit, and a round-off of a rupee or more refuses the file",
         voucher("Sales", "A-1", "Kaveri Foods",
                 le("Kaveri Foods", "-1127.90", "Yes", true) +
                     items("ALLINVENTORYENTRIES.LIST", "1000.00") +
                     le("Discount Allowed", "-45.60", "No") + le("CGST OUTPUT", "85.84", "No") +
                     le("SGST OUTPUT", "85.84", "No") + le("Round Off", "1.82", "No")),
         {},
         "Voucher A-1: The party's ₹1127.90 differs by ₹1.82 from the voucher's other entries, "
         "more than a round-off. (line 1)"},
        {"the same discount as a negative credit reduces the taxable value",
         voucher("Sales", "A-2", "Kaveri Foods",
                 le("Kaveri Foods", "-1126.00", "Yes", true) +
                     items("ALLINVENTORYENTRIES.LIST", "1000.00") +
                     le("Discount Allowed", "-45.60", "No") + le("CGST OUTPUT", "85.84", "No") +
                     le("SGST OUTPUT", "85.84", "No") + le("Round Off", "-0.08", "No")),
         {{"kaveri foods", 112600},
          {"sales", -95440},
          {"cgst output", -8584},
          {"sgst output", -8584},
          {"round off", 8}}},
        {"entries in ALLLEDGERENTRIES.LIST, items in INVENTORYENTRIES.LIST",
         voucher("Sales", "A-3", "Kaveri Foods",
                 all("Kaveri Foods", "-105.00", "Yes", true) +
                     items("INVENTORYENTRIES.LIST", "100.00") + all("Central Tax", "2.50") +
                     all("State Tax", "2.50")),
         {{"kaveri foods", 10500},
          {"sales", -10000},
          {"cgst output", -250},
          {"sgst output", -250}}},
        {"both ledger lists and both item lists holding the same entries count once",
         voucher("Sales", "A-4", "Kaveri Foods",
                 le("Kaveri Foods", "-105.00", "Yes", true) + le("UT Tax", "2.50") +
                     le("Central Tax", "2.50") + all("Kaveri Foods", "-105.00", "Yes", true) +
                     all("UT Tax", "2.50") + all("Central Tax", "2.50") +
                     items("ALLINVENTORYENTRIES.LIST", "100.00") +
                     items("INVENTORYENTRIES.LIST", "100.00")),
         {{"kaveri foods", 10500},
          {"sales", -10000},
          {"cgst output", -250},
          {"sgst output", -250}}},
        {"a purchase's discount received as a negative debit, a rounding down on Round-off",
         voucher("Purchase", "A-5", "Mehta Traders",
                 le("Mehta Traders", "1130.00", "No", true) +
                     items("INVENTORYENTRIES.LIST", "-1000.00") +
                     le("Discount Received", "42.00", "Yes") + le("Central Tax", "-86.22", "Yes") +
                     le("State Tax", "-86.22", "Yes") + le("Round-off", "0.44", "Yes")),
         {{"mehta traders", -113000},
          {"purchase", 95800},
          {"cgst input", 8622},
          {"sgst input", 8622},
          {"round off", -44}}},
        {"ROUND OFF A/C in capitals is the round-off",
         voucher("Sales", "A-6", "Patil Stores",
                 le("Patil Stores", "-112.00", "Yes", true) + le("Sales", "100.00") +
                     le("Integrated Tax", "12.00") + le("ROUND OFF A/C", "0.00")),
         {{"patil stores", 11200}, {"sales", -10000}, {"igst output", -1200}}},
        {"rounding off upward on a sale of a ledger line: the line keeps its own amount",
         voucher("Sales", "A-7", "Patil Stores",
                 le("Patil Stores", "-106.00", "Yes", true) +
                     entry("LEDGERENTRIES.LIST", "Packing", "100.50", "No", false,
                           rate("Integrated Tax", "5")) +
                     le("Integrated Tax", "5.03") + le("Rounding Off", "0.47")),
         {{"patil stores", 10600}, {"packing", -10050}, {"igst output", -503}, {"round off", -47}},
         QString(),
         "Imported from Tally\nLedger: Packing @₹100.50 (GST 5.0%)"},
        {"an IGST duty head named Integrated Tax",
         voucher("Sales", "A-8", "Patil Stores",
                 le("Patil Stores", "-118.00", "Yes", true) + le("Sales", "100.00") +
                     "<LEDGERENTRIES.LIST><LEDGERNAME>Output 18</LEDGERNAME><GSTDUTYHEAD>"
                     "Integrated Tax</GSTDUTYHEAD><AMOUNT>18.00</AMOUNT></LEDGERENTRIES.LIST>"),
         {{"patil stores", 11800}, {"sales", -10000}, {"igst output", -1800}}},
        {"a party ledger the books lack: the masters are what is missing",
         voucher("Sales", "A-10", "Nobody Ltd",
                 le("Nobody Ltd", "-118.00", "Yes", true) + le("Sales", "100.00") +
                     le("CGST OUTPUT", "9.00") + le("SGST OUTPUT", "9.00")),
         {},
         "Voucher A-10: The ledger 'Nobody Ltd' does not exist. Import the masters first."},
        {"an entry that names no ledger: the masters are not what is missing",
         voucher("Sales", "A-11", "Kaveri Foods",
                 le("Kaveri Foods", "-118.00", "Yes", true) + le("", "100.00") +
                     le("CGST OUTPUT", "9.00") + le("SGST OUTPUT", "9.00")),
         {},
         "Voucher A-11: No ledger takes an amount of this voucher."},
    };
    // Before each import, the tables, the in-memory lists and the counts are recorded. A refusal
    // must leave all of them unchanged; a success must add exactly one sale or one purchase.
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const QString tables = tablesText(b.conn());
        const QString lists = listsText(b);
        const std::size_t sales = b.sales.size();
        const std::size_t purchases = b.purchases.size();
        // Each row gets its own file name, so no file from an earlier row is read again.
        const ImportResult r =
            import_tally_vouchers_file(b, file(QStringLiteral("forms%1.xml").arg(++n), row.file));
        // A refusal fails the whole file, unlike the left-out vouchers of the other tests, so both
        // the stored tables and the lists in memory must match their snapshots.
        if (!row.error.isEmpty()) {
            EXPECT_EQ(r.outcome, ImportResult::Outcome::Failed);
            EXPECT_EQ(r.error.toStdString(), row.error.toStdString());
            EXPECT_EQ(tablesText(b.conn()), tables);
            EXPECT_EQ(listsText(b), lists);
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.left_out, QString());
        // Whether the sales grew decides which record to check, since the rows mix sales and
        // purchases.
        if (b.sales.size() > sales) {
            ASSERT_EQ(b.sales.size(), sales + 1);
            EXPECT_EQ(postedBy(b, *b.sales.back()), row.posted);
            EXPECT_EQ(textOf(b.sales.back()->items), QString::fromUtf8(row.items));
        } else {
            ASSERT_EQ(b.purchases.size(), purchases + 1);
            EXPECT_EQ(postedBy(b, *b.purchases.back()), row.posted);
        }
        // Traced row A-2: items 1000.00 less 45.60 is 954.40; adding 85.84 twice gives 1126.08,
        // and the -0.08 round-off brings it to the party's 1126.00. In row A-1, the 1.82 is a
        // rupee or more, so it is not taken as a round-off and the party differs by 1.82. In row
        // A-5, 1000.00 less 42.00 plus 86.22 twice is 1130.44, and the round-off of 0.44 posts as
        // a credit of 44.
        EXPECT_EQ(trialBalance(b), 0);
    }
}

// A sale and a purchase of 1 Pen at 0.00, saved through the savers the pages use and exported
// with a sale of value: the import takes the sale of value and names the two of value 0.
TEST_F(TallyVouchersImportTest, OurOwnVouchersOfValueZeroAreNamed) {
    // The item Pen is saved so that the savers can build lines from it.
    Books& b = open();
    b.inventory_items.push_back(makeItem("Pen", "10"));
    b.save_inventory_to_file();
    const QDate day(2024, 5, 1);
    // INV-001 at rate 0 has value 0; INV-002 at rate 10 is the sale of value.
    for (const auto& [number, rate] : {std::pair{"INV-001", 0.0}, std::pair{"INV-002", 10.0}}) {
        SaleDraft d;
        d.invoice_no = QString::fromLatin1(number);
        d.customer_text = QStringLiteral("Kaveri Foods");
        d.payment_mode = QStringLiteral("Credit");
        d.date = day;
        d.lines = {make_sale_item_line(*b.inventory_items.back(), 1, rate)};
        store_sale(b, d);
    }
    PurchaseDraft p;
    p.invoice_no = QStringLiteral("P-1");
    p.supplier_text = QStringLiteral("Mehta Traders");
    p.payment_mode = QStringLiteral("Credit");
    p.date = day;
    // The purchase line is made from the item's name with quantity "1" and rate "0", giving a
    // purchase of value 0.
    p.lines = {*make_purchase_item_line(b, QStringLiteral("Pen"), nullptr, QStringLiteral("1"),
                                        QStringLiteral("0"))};
    save_purchase_voucher(b, p);
    ASSERT_EQ(b.sales.size(), 2u);
    ASSERT_EQ(b.purchases.size(), 1u);
    const QString vouchers = tmp_.filePath(QStringLiteral("own.xml"));
    // The export writes all three vouchers with "\n" line endings; the value-0 vouchers are not
    // held back by the export itself.
    ASSERT_TRUE(write_tally_transactions(b, vouchers, std::nullopt, QStringLiteral("\n")).ok());

    // The books are closed and opened again with COMPUTERNAME set to another value for the rest of
    // the test; the file is imported into those books.
    closeBooks();
    const zubo::testing::ScopedEnv otherComputer("COMPUTERNAME", QByteArray("OTHER-PC"));
    Books& fresh = open();
    const ImportResult r = import_tally_vouchers_file(fresh, vouchers);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.sales_added, 1);
    EXPECT_EQ(r.purchases_added, 0);
    // Only INV-002 comes in. The two vouchers of value 0 are named under one reason, a sale and a
    // purchase together.
    EXPECT_EQ(r.left_out.toStdString(),
              "Not imported: 1 Sale, 1 Purchase, for these reasons:\n"
              "Value 0: 2 (Sales INV-001 of 01-05-2024, Purchase P-1 of 01-05-2024).");
    EXPECT_EQ(trialBalance(fresh), 0);
}

// Past ten of one reason the summary counts the rest; a voucher without a number is named too.
TEST_F(TallyVouchersImportTest, TheSummaryCountsPastTheVouchersItNames) {
    Books& b = open();
    // Thirteen sales with no entries each have value 0. The purchase with neither a number nor a
    // full date is the one with no number.
    QByteArray xml = "<ENVELOPE>";
    for (int i = 1; i <= 13; ++i) {
        xml += "<VOUCHER VCHTYPE=\"Sales\"><DATE>20240610</DATE><VOUCHERNUMBER>Z-" +
               QByteArray::number(i) +
               "</VOUCHERNUMBER><PARTYLEDGERNAME>Kaveri Foods</PARTYLEDGERNAME></VOUCHER>";
    }
    xml += "<VOUCHER VCHTYPE=\"Purchase\"><DATE>2024</DATE></VOUCHER></ENVELOPE>";
    const ImportResult r = import_tally_vouchers_file(b, file(QStringLiteral("many.xml"), xml));
    EXPECT_EQ(r.outcome, ImportResult::Outcome::NothingNew);
    // The reasons appear in an order of their own, not the file's: "No number" comes first though
    // its voucher is last. A voucher with no number is named by its kind alone. Past ten names,
    // the rest are counted as "and 3 more".
    EXPECT_EQ(r.left_out.toStdString(),
              "Not imported: 13 Sales, 1 Purchase, for these reasons:\n"
              "No number: 1 (Purchase).\n"
              "Value 0: 13 (Sales Z-1 of 10-06-2024, Sales Z-2 of 10-06-2024, Sales Z-3 of "
              "10-06-2024, Sales Z-4 of 10-06-2024, Sales Z-5 of 10-06-2024, Sales Z-6 of "
              "10-06-2024, Sales Z-7 of 10-06-2024, Sales Z-8 of 10-06-2024, Sales Z-9 of "
              "10-06-2024, Sales Z-10 of 10-06-2024 and 3 more).");
}

namespace {

// The byte pair FF FE is the little-endian byte-order mark; the text's UTF-16 code units follow as
// they sit in memory, two bytes each.
QByteArray utf16WithBom(const QByteArray& utf8) {
    const QString text = QString::fromUtf8(utf8);
    QByteArray out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return out;
}

// Each form the import reads: UTF-8, and UTF-16 with a byte-order mark.
const struct Encoding {
    const char* name;
    QByteArray (*encode)(const QByteArray&);
} kEncodings[] = {
    {"UTF-8", [](const QByteArray& utf8) { return utf8; }},
    {"UTF-16", utf16WithBom},
};

}  // namespace

// A day book of the firm's own voucher types (two of them declared only after the vouchers, one
// two parents deep, one Tally's Purchase renamed), parties named only by their marked entry and a
// supplier's GSTIN and state on the voucher alone, in both of the fixture's encodings: its sales
// and purchases come in as what the file declares them; the supplier's GSTIN and state are kept
// and written back by the export, which imports into fresh books with the same entries; a bill
// with TDS, a type the file does not declare, a receipt of its own type and a sale of no party
// are each named with their reason.
TEST_F(TallyVouchersImportTest, ADayBookOfTheFilesOwnTypesAndMarkedParties) {
    // Each fixture starts from an empty database, so the vouchers stored by the first pass are not
    // refused as already stored in the second.
    for (const char* fixture : {"daybook_own_types_utf16.xml", "daybook_own_types_utf8.xml"}) {
        SCOPED_TRACE(fixture);
        closeBooks();
        QFile::remove(dbPath());
        Books& b = open();
        // The supplier ledger is made with no GSTIN and no state, so whatever the bill keeps must
        // come from the voucher.
        b.ledgers.push_back(makeLedger("Kerala Spices", "Sundry Creditors", 0.0, "CR"));
        b._rebuild_ledger_indexes();
        b.save_ledgers_to_file();

        const ImportResult r = import_tally_vouchers_file(b, goldenTallyFile(fixture));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.sales_added, 2);
        EXPECT_EQ(r.purchases_added, 1);
        // The blocks after blank lines are kept apart from the reasons: a type that is not a sale
        // or purchase, and a type the file never declares. They count vouchers by type name, not
        // by Sale or Purchase.
        EXPECT_EQ(r.left_out.toStdString(),
                  "Not imported: 1 Sale, 1 Purchase, for these reasons:\n"
                  "No party: 1 (GST Sale Invoice S-2 of 07-05-2024).\n"
                  "Tax deducted or collected at source (TDS or TCS): 1 (Supplier Bill KS/119 of "
                  "04-05-2024).\n\n"
                  "Not imported: 1 \"Cash Receipt\" voucher (this import takes sales and "
                  "purchases).\n\n"
                  "Not imported: 1 \"Counter Sale\" voucher (the file does not say what kind of "
                  "vouchers these are).");
        // The details give one line per voucher left out, in the file's order, with its type name,
        // number, date, party and reason. A voucher with no party has no party part.
        EXPECT_EQ(r.left_out_details.toStdString(),
                  "Supplier Bill KS/119 of 04-05-2024, Kerala Spices: Tax deducted or collected "
                  "at source (TDS or TCS)\n"
                  "Counter Sale CS-1 of 05-05-2024, Kaveri Foods: The file does not say what kind "
                  "of voucher this is\n"
                  "Cash Receipt CR-1 of 06-05-2024, Kaveri Foods: Not a sale or purchase\n"
                  "GST Sale Invoice S-2 of 07-05-2024: No party\n");

        const SalePtr s1 = saleNumbered(b, "S-1");
        const SalePtr r7 = saleNumbered(b, "R-7");
        const PurchasePtr bill = purchaseNumbered(b, "KS/118");
        ASSERT_TRUE(s1 && r7 && bill);
        const Posted s1Posted{{"kaveri foods", 118000},
                              {"sales", -100000},
                              {"cgst output", -9000},
                              {"sgst output", -9000}};
        const Posted r7Posted{{"patil stores", 56000}, {"sales", -50000}, {"igst output", -6000}};
        const Posted billPosted{
            {"kerala spices", -224000}, {"purchase", 200000}, {"igst input", 24000}};
        // The customer is found from the entry marked as the party.
        EXPECT_EQ(textOf(s1->customer), QStringLiteral("Kaveri Foods"));
        EXPECT_EQ(postedBy(b, *s1), s1Posted);
        EXPECT_EQ(postedBy(b, *r7), r7Posted);
        EXPECT_EQ(textOf(bill->supplier), QStringLiteral("Kerala Spices"));
        EXPECT_EQ(postedBy(b, *bill), billPosted);
        // Taxed under the voucher's own GSTIN and state; the ledger holds none.
        EXPECT_EQ(textOf(bill->party_gstin), QStringLiteral("32AABFP2450N2ZB"));
        EXPECT_EQ(textOf(bill->party_state), QStringLiteral("Kerala"));
        // With nothing on the voucher, the GSTIN is the one the other-state customer's ledger was
        // made with in open().
        EXPECT_EQ(textOf(r7->party_gstin), QStringLiteral("27AAFCP5678M1Z9"));
        EXPECT_EQ(trialBalance(b), 0);
        zubo::testing::expectFileEqualsMemory(b, zubo::testing::firmSession(), "imported");

        // The export must write back the GSTIN and state that the bill kept from its own voucher.
        const QString exported = tmp_.filePath(QStringLiteral("own_types_export.xml"));
        ASSERT_TRUE(write_tally_transactions(b, exported, std::nullopt, QStringLiteral("\n")).ok());
        const QByteArray written = zubo::testing::readFile(exported);
        EXPECT_TRUE(written.contains("<PARTYGSTIN>32AABFP2450N2ZB</PARTYGSTIN>"));
        EXPECT_TRUE(written.contains("<STATENAME>Kerala</STATENAME>"));

        // A fresh database under another COMPUTERNAME, with the same supplier ledger, takes the
        // exported file. It must leave nothing out and post the same amounts, so the kept GSTIN
        // and state survive a round trip.
        closeBooks();
        const zubo::testing::ScopedEnv otherComputer("COMPUTERNAME", QByteArray("OTHER-PC"));
        QFile::remove(dbPath());
        Books& fresh = open();
        fresh.ledgers.push_back(makeLedger("Kerala Spices", "Sundry Creditors", 0.0, "CR"));
        fresh._rebuild_ledger_indexes();
        fresh.save_ledgers_to_file();
        const ImportResult back = import_tally_vouchers_file(fresh, exported);
        ASSERT_TRUE(back.ok()) << back.error.toStdString();
        EXPECT_EQ(back.left_out, QString());
        const PurchasePtr again = purchaseNumbered(fresh, "KS/118");
        ASSERT_TRUE(saleNumbered(fresh, "S-1") && saleNumbered(fresh, "R-7") && again);
        EXPECT_EQ(postedBy(fresh, *saleNumbered(fresh, "S-1")), s1Posted);
        EXPECT_EQ(postedBy(fresh, *saleNumbered(fresh, "R-7")), r7Posted);
        EXPECT_EQ(postedBy(fresh, *again), billPosted);
        EXPECT_EQ(textOf(again->party_gstin), QStringLiteral("32AABFP2450N2ZB"));
        EXPECT_EQ(textOf(again->party_state), QStringLiteral("Kerala"));
        EXPECT_EQ(trialBalance(fresh), 0);
    }
}

// The state a voucher keeps: its STATENAME; without one its PLACEOFSUPPLY only where that agrees
// with the tax its entries post; else the ledger's. A GSTIN the voucher names wins over the
// ledger's. Each in both encodings.
TEST_F(TallyVouchersImportTest, AVoucherKeepsTheStateAndGstinItWasTaxedUnder) {
    Books& b = open();
    // details goes between the party's name and the entries, where STATENAME, PARTYGSTIN and
    // PLACEOFSUPPLY sit. The party is always the customer of the firm's state.
    const auto sale = [](const char* number, const char* details, const char* tax) {
        return QByteArray(
                   "<ENVELOPE><VOUCHER VCHTYPE=\"Sales\"><DATE>20240610</DATE>"
                   "<VOUCHERNUMBER>") +
               number + "</VOUCHERNUMBER><PARTYLEDGERNAME>Kaveri Foods</PARTYLEDGERNAME>" +
               details +
               "<LEDGERENTRIES.LIST><LEDGERNAME>Kaveri Foods</LEDGERNAME><ISPARTYLEDGER>Yes"
               "</ISPARTYLEDGER><AMOUNT>-118.00</AMOUNT></LEDGERENTRIES.LIST>"
               "<LEDGERENTRIES.LIST><LEDGERNAME>Sales</LEDGERNAME><AMOUNT>100.00</AMOUNT>"
               "</LEDGERENTRIES.LIST>" +
               tax + "</VOUCHER></ENVELOPE>";
    };
    // CGST and SGST halves of 9.00 each on a taxable 100.00; igst below is the same 18.00 as one
    // Integrated Tax entry.
    const char* halves =
        "<LEDGERENTRIES.LIST><LEDGERNAME>Central Tax</LEDGERNAME><AMOUNT>9.00</AMOUNT>"
        "</LEDGERENTRIES.LIST><LEDGERENTRIES.LIST><LEDGERNAME>State Tax</LEDGERNAME>"
        "<AMOUNT>9.00</AMOUNT></LEDGERENTRIES.LIST>";
    const char* igst =
        "<LEDGERENTRIES.LIST><LEDGERNAME>Integrated Tax</LEDGERNAME>"
        "<AMOUNT>18.00</AMOUNT></LEDGERENTRIES.LIST>";
    // An empty state means the voucher keeps none of its own. The gstin column shows the ledger's
    // GSTIN wherever the voucher names none.
    const struct {
        const char* why;
        const char* details;
        const char* tax;
        const char* state;
        const char* gstin;
    } rows[] = {
        {"nothing on the voucher: the ledger's", "", halves, "", "08AAGCK1234L1Z2"},
        {"STATENAME and PARTYGSTIN",
         "<STATENAME>gujarat</STATENAME><PARTYGSTIN>24AAGCK1234L1Z8</PARTYGSTIN>", igst, "Gujarat",
         "24AAGCK1234L1Z8"},
        {"STATENAME Not Applicable: the ledger's", "<STATENAME>&#4; Not Applicable</STATENAME>",
         halves, "", "08AAGCK1234L1Z2"},
        {"a place of supply of another state under IGST",
         "<PLACEOFSUPPLY>Maharashtra</PLACEOFSUPPLY>", igst, "Maharashtra", "08AAGCK1234L1Z2"},
        {"a place of supply of another state under CGST and SGST: not taken",
         "<PLACEOFSUPPLY>Maharashtra</PLACEOFSUPPLY>", halves, "", "08AAGCK1234L1Z2"},
        {"the firm's state as the place of supply under CGST and SGST",
         "<PLACEOFSUPPLY>Rajasthan</PLACEOFSUPPLY>", halves, "Rajasthan", "08AAGCK1234L1Z2"},
        {"the firm's state as the place of supply under IGST: not taken",
         "<PLACEOFSUPPLY>Rajasthan</PLACEOFSUPPLY>", igst, "", "08AAGCK1234L1Z2"},
    };
    // Each row runs once per encoding under its own number G-1, G-2 and so on, so no run is
    // refused as already stored.
    int n = 0;
    for (const auto& row : rows) {
        for (const Encoding& encoding : kEncodings) {
            SCOPED_TRACE(std::string(row.why) + ", " + encoding.name);
            const QByteArray number = "G-" + QByteArray::number(++n);
            const ImportResult r = import_tally_vouchers_file(
                b, file(QStringLiteral("state%1.xml").arg(n),
                        encoding.encode(sale(number.constData(), row.details, row.tax))));
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
            ASSERT_EQ(r.sales_added, 1);
            const SalePtr s = saleNumbered(b, number.constData());
            // A place of supply is kept only where it agrees with the tax. Another state goes with
            // IGST and the firm's own state with CGST and SGST; otherwise nothing is kept.
            // STATENAME is title-cased, and "Not Applicable", with its leading &#4; mark, counts
            // as no state.
            EXPECT_EQ(textOf(s->party_state), QString::fromLatin1(row.state));
            EXPECT_EQ(textOf(s->party_gstin), QString::fromLatin1(row.gstin));
        }
    }
    EXPECT_EQ(trialBalance(b), 0);
}

// An amount past the books' bound, entries whose sum passes it, and entries whose sum passes
// what 64 bits hold (184,467 items of one lakh crore and one more, which a wrapping sum would
// read as 100.00, the party's total): each voucher is left out and named, the sale of value
// beside it comes in, and nothing else is stored. Both encodings.
TEST_F(TallyVouchersImportTest, SumsPastTheBoundLeaveTheVoucherOut) {
    // Bare vouchers; the envelope is added once around all five.
    const auto sale = [](const char* number, const QByteArray& entries) {
        return QByteArray("<VOUCHER VCHTYPE=\"Sales\"><DATE>20240610</DATE><VOUCHERNUMBER>") +
               number + "</VOUCHERNUMBER><PARTYLEDGERNAME>Kaveri Foods</PARTYLEDGERNAME>" +
               entries + "</VOUCHER>";
    };
    const auto party = [](const char* amount) {
        return QByteArray(
                   "<LEDGERENTRIES.LIST><LEDGERNAME>Kaveri Foods</LEDGERNAME>"
                   "<ISPARTYLEDGER>Yes</ISPARTYLEDGER><AMOUNT>") +
               amount + "</AMOUNT></LEDGERENTRIES.LIST>";
    };
    // The item lines carry only an amount, repeated count times as plain byte copies.
    const auto items = [](int count, const char* amount) {
        const QByteArray one = QByteArray("<ALLINVENTORYENTRIES.LIST><AMOUNT>") + amount +
                               "</AMOUNT></ALLINVENTORYENTRIES.LIST>";
        return one.repeated(count);
    };
    // B-3 has two items of 600000000000.00 each: each is readable, but their sum passes the bound.
    // For B-4, 184467 items of 1000000000000.00 make 18446700000000000000 paise; adding
    // 44073709561616 paise gives 18446744073709561616, which is 2^64 plus 10000 paise. A sum that
    // wraps would read that as 100.00, the party's total.
    QByteArray xml = "<ENVELOPE>";
    xml += sale("B-1", party("-1e300") + items(1, "1e300"));
    xml += sale("B-2", party("-108.16") + items(185, "999999999999999.00"));
    xml += sale("B-3", party("-100.00") + items(2, "600000000000.00"));
    xml += sale("B-4",
                party("-100.00") + items(184467, "1000000000000.00") + items(1, "440737095616.16"));
    // B-5 adds up at 100.00 and is the only voucher the books may take.
    xml += sale("B-5", party("-100.00") + items(1, "100.00"));
    xml += "</ENVELOPE>";
    // A fresh database per encoding, so B-5 from the first run is not refused as already stored in
    // the second.
    for (const Encoding& encoding : kEncodings) {
        SCOPED_TRACE(encoding.name);
        closeBooks();
        QFile::remove(dbPath());
        Books& fresh = open();
        const ImportResult r = import_tally_vouchers_file(
            fresh, file(QStringLiteral("bound.xml"), encoding.encode(xml)));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.sales_added, 1);
        ASSERT_EQ(fresh.sales.size(), 1u);
        EXPECT_EQ(textOf(fresh.sales.front()->invoice_no), QStringLiteral("B-5"));
        EXPECT_EQ(r.left_out.toStdString(),
                  "Not imported: 4 Sales, for these reasons:\n"
                  "Amount past the bound: 4 (Sales B-1 of 10-06-2024, Sales B-2 of 10-06-2024, "
                  "Sales B-3 of 10-06-2024, Sales B-4 of 10-06-2024).");
        EXPECT_EQ(trialBalance(fresh), 0);
    }
}

// Sixty vouchers left out for several reasons: the summary names the first ten of each reason
// and counts the rest; its details name every one with its reason, number, date and party, in
// the file's order, and the log holds the same list.
TEST_F(TallyVouchersImportTest, EveryVoucherLeftOutIsNamedInTheDetails) {
    Books& b = open();
    QByteArray xml = "<ENVELOPE>";
    QStringList expected;
    // The type cycles with i % 3: 0 gives Receipt, 1 Sales and 2 a type the file never declares.
    // That makes 20 of each, and the day 10 + i % 20 runs from 10 to 29.
    for (int i = 1; i <= 60; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray day = QByteArray::number(10 + i % 20);
        const char* type = i % 3 == 0 ? "Receipt" : i % 3 == 1 ? "Sales" : "Own Type";
        xml += QByteArray("<VOUCHER VCHTYPE=\"") + type + "\"><DATE>202406" + day +
               "</DATE><VOUCHERNUMBER>V-" + n +
               "</VOUCHERNUMBER><PARTYLEDGERNAME>Kaveri Foods</PARTYLEDGERNAME></VOUCHER>";
        // One expected details line per voucher, in the file's order. The reason follows the same
        // cycle: not a sale or purchase, value 0, or a type the file does not explain.
        expected << QStringLiteral("%1 V-%2 of %3-06-2024, Kaveri Foods: %4")
                        .arg(QLatin1String(type))
                        .arg(i)
                        .arg(QString::fromLatin1(day))
                        .arg(i % 3 == 0   ? QStringLiteral("Not a sale or purchase")
                             : i % 3 == 1 ? QStringLiteral("Value 0")
                                          : QStringLiteral("The file does not say what kind of "
                                                           "voucher this is"));
    }
    xml += "</ENVELOPE>";
    // Both encodings use the same books; nothing is ever stored, so the second run meets the same
    // summary.
    for (const Encoding& encoding : kEncodings) {
        SCOPED_TRACE(encoding.name);
        QStringList logged;
        // The sink captures each log line. It is cleared right after the import because it holds a
        // reference to logged, which ends with this iteration.
        setLogSink([&logged](LogLevel, const QString& line) { logged << line; });
        const ImportResult r =
            import_tally_vouchers_file(b, file(QStringLiteral("sixty.xml"), encoding.encode(xml)));
        setLogSink({});
        EXPECT_EQ(r.outcome, ImportResult::Outcome::NothingNew);
        // Of the 20 sales, ten are named and 10 counted. The receipts and the undeclared type go
        // to the separate blocks, not the reason lines.
        EXPECT_TRUE(r.left_out.startsWith(
            QStringLiteral("Not imported: 20 Sales, for these reasons:\nValue 0: 20 (Sales V-1 of "
                           "11-06-2024, ")));
        EXPECT_TRUE(r.left_out.contains(QStringLiteral(" and 10 more).")));
        EXPECT_EQ(r.left_out_details.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
        // The log must hold the same details, in the same order, as one contiguous run of lines.
        EXPECT_TRUE(logged.join(QLatin1Char('\n')).contains(expected.join(QLatin1Char('\n'))));
    }
}

// A day book whose TDS and TCS ledgers are named as the firm liked ("Contractor Deduction 194C",
// "Income Tax 206C"): they are known by their masters' TAXTYPE (one master after the vouchers) or
// by the entries' TAXOBJECTALLOCATIONS, and each voucher withholding tax is left out and named;
// the bill and the sale without tax withheld come in, and nothing else moves. Both encodings.
TEST_F(TallyVouchersImportTest, TaxWithheldIsKnownByTheFilesMarksWhateverTheLedgerIsCalled) {
    for (const char* fixture : {"daybook_withheld_utf16.xml", "daybook_withheld_utf8.xml"}) {
        SCOPED_TRACE(fixture);
        // A fresh database per fixture, so the bill and sale taken by the first are not refused as
        // already stored in the second.
        closeBooks();
        QFile::remove(dbPath());
        Books& b = open();
        const ImportResult r = import_tally_vouchers_file(b, goldenTallyFile(fixture));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.sales_added, 1);
        EXPECT_EQ(r.purchases_added, 1);
        EXPECT_EQ(r.left_out.toStdString(),
                  "Not imported: 2 Sales, 2 Purchases, for these reasons:\n"
                  "Tax deducted or collected at source (TDS or TCS): 4 (Purchase MT-02 of "
                  "02-06-2024, Purchase DW-03 of 03-06-2024, Sales S-1 of 04-06-2024, Sales S-2 "
                  "of 05-06-2024).");
        EXPECT_EQ(r.left_out_details.toStdString(),
                  "Purchase MT-02 of 02-06-2024, Mehta Traders: Tax deducted or collected at "
                  "source (TDS or TCS)\n"
                  "Purchase DW-03 of 03-06-2024, Delhi Wholesale: Tax deducted or collected at "
                  "source (TDS or TCS)\n"
                  "Sales S-1 of 04-06-2024, Kaveri Foods: Tax deducted or collected at source "
                  "(TDS or TCS)\n"
                  "Sales S-2 of 05-06-2024, Patil Stores: Tax deducted or collected at source "
                  "(TDS or TCS)\n");
        ASSERT_EQ(b.sales.size(), 1u);
        ASSERT_EQ(b.purchases.size(), 1u);
        // MT-01 and S-3 are the two vouchers with no tax withheld.
        EXPECT_EQ(textOf(b.purchases.front()->invoice_no), QStringLiteral("MT-01"));
        EXPECT_EQ(postedBy(b, *b.purchases.front()), (Posted{{"mehta traders", -118000},
                                                             {"purchase", 100000},
                                                             {"cgst input", 9000},
                                                             {"sgst input", 9000}}));
        EXPECT_EQ(textOf(b.sales.front()->invoice_no), QStringLiteral("S-3"));
        EXPECT_EQ(postedBy(b, *b.sales.front()),
                  (Posted{{"patil stores", 59000}, {"sales", -50000}, {"igst output", -9000}}));
        EXPECT_EQ(trialBalance(b), 0);
    }
}

namespace {

// A party entry without ISDEEMEDPOSITIVE, so the amount's sign alone gives its side; inside can
// carry allocation lists.
QByteArray partyEntry(const char* ledger, const char* amount, const QByteArray& inside = {}) {
    return QByteArray("<LEDGERENTRIES.LIST><LEDGERNAME>") + ledger +
           "</LEDGERNAME><ISPARTYLEDGER>Yes</ISPARTYLEDGER><AMOUNT>" + amount + "</AMOUNT>" +
           inside + "</LEDGERENTRIES.LIST>";
}

// A line entry with neither the party mark nor a side.
QByteArray entry(const char* ledger, const char* amount, const QByteArray& inside = {}) {
    return QByteArray("<LEDGERENTRIES.LIST><LEDGERNAME>") + ledger + "</LEDGERNAME><AMOUNT>" +
           amount + "</AMOUNT>" + inside + "</LEDGERENTRIES.LIST>";
}

// An empty party leaves out PARTYLEDGERNAME, so a voucher can name its party only through the
// marked entry.
QByteArray voucherOf(const char* kind, const char* number, const char* party,
                     const QByteArray& entries) {
    QByteArray v = QByteArray("<VOUCHER VCHTYPE=\"") + kind +
                   "\"><DATE>20240610</DATE><VOUCHERNUMBER>" + number + "</VOUCHERNUMBER>";
    if (*party) v += QByteArray("<PARTYLEDGERNAME>") + party + "</PARTYLEDGERNAME>";
    return v + entries + "</VOUCHER>";
}

// A ledger master under Duties & Taxes with the given TAXTYPE. Its position in the envelope
// decides whether it comes before or after the voucher.
QByteArray taxTypeMaster(const char* ledger, const char* type) {
    return QByteArray("<LEDGER NAME=\"") + ledger +
           "\"><PARENT>Duties &amp; Taxes</PARENT><TAXTYPE>" + type + "</TAXTYPE></LEDGER>";
}

// An allocation whose TAXTYPE marks the entry that holds it, with one sub-allocation of 10.00.
QByteArray taxObject(const char* type) {
    return QByteArray("<TAXOBJECTALLOCATIONS.LIST><CATEGORY>Contract</CATEGORY><TAXTYPE>") + type +
           "</TAXTYPE><SUBCATEGORYALLOCATION.LIST><AMOUNT>10.00</AMOUNT>"
           "</SUBCATEGORYALLOCATION.LIST></TAXOBJECTALLOCATIONS.LIST>";
}

}  // namespace

// Each way a file marks tax withheld at source on a ledger whose name does not say so: the
// voucher is left out with that reason and the books stay exactly as they were. Both encodings.
TEST_F(TallyVouchersImportTest, EachMarkOfTaxWithheldLeavesTheVoucherOutAndStoresNothing) {
    Books& b = open();
    // The 10.00 on Contract Levy comes off the bill: 1000 + 90 + 90 - 10 = 1170, the party's
    // credit. The sale below adds its 10.00 instead, giving 1190.
    const QByteArray bill =
        voucherOf("Purchase", "W-1", "Mehta Traders",
                  partyEntry("Mehta Traders", "1170.00") + entry("Purchase", "-1000.00") +
                      entry("CGST INPUT", "-90.00") + entry("SGST INPUT", "-90.00") +
                      entry("Contract Levy", "10.00"));
    const QByteArray sale =
        voucherOf("Sales", "W-2", "Kaveri Foods",
                  partyEntry("Kaveri Foods", "-1190.00") + entry("Sales", "1000.00") +
                      entry("CGST OUTPUT", "90.00") + entry("SGST OUTPUT", "90.00") +
                      entry("Income Tax 206C", "10.00"));
    const QByteArray markedBill =
        voucherOf("Purchase", "W-3", "Mehta Traders",
                  partyEntry("Mehta Traders", "1170.00", taxObject("TDS")) +
                      entry("Purchase", "-1000.00") + entry("CGST INPUT", "-90.00") +
                      entry("SGST INPUT", "-90.00") + entry("Contract Levy", "10.00"));
    const QByteArray markedSale =
        voucherOf("Sales", "W-4", "Kaveri Foods",
                  partyEntry("Kaveri Foods", "-1190.00") + entry("Sales", "1000.00") +
                      entry("CGST OUTPUT", "90.00") + entry("SGST OUTPUT", "90.00") +
                      entry("Buyer Levy", "10.00", taxObject(" tcs ")));
    const struct {
        const char* why;
        QByteArray body;
        const char* named;
    } rows[] = {
        {"a TDS master before the bill", taxTypeMaster("Contract Levy", "TDS") + bill,
         "Purchase W-1 of 10-06-2024"},
        {"a TCS master after the sale", sale + taxTypeMaster("Income Tax 206C", "TCS"),
         "Sales W-2 of 10-06-2024"},
        {"a TDS allocation on the party's entry", markedBill, "Purchase W-3 of 10-06-2024"},
        {"a TCS allocation on the tax's entry", markedSale, "Sales W-4 of 10-06-2024"},
    };
    int n = 0;
    for (const auto& row : rows) {
        for (const Encoding& encoding : kEncodings) {
            SCOPED_TRACE(std::string(row.why) + ", " + encoding.name);
            // Per run, the tables and lists must stay exactly as recorded, because each voucher is
            // the only one in its file.
            const QString tables = tablesText(b.conn());
            const QString lists = listsText(b);
            const ImportResult r = import_tally_vouchers_file(
                b, file(QStringLiteral("withheld%1.xml").arg(++n),
                        encoding.encode("<ENVELOPE>" + row.body + "</ENVELOPE>")));
            EXPECT_EQ(r.outcome, ImportResult::Outcome::NothingNew) << r.error.toStdString();
            const QString named = QString::fromLatin1(row.named);
            // The summary counts in the singular, Sale or Purchase, taken from the start of the
            // voucher's name.
            EXPECT_EQ(
                r.left_out,
                QStringLiteral("Not imported: 1 %1, for these reasons:\nTax deducted or "
                               "collected at source (TDS or TCS): 1 (%2).")
                    .arg(named.startsWith(QLatin1String("Sales")) ? "Sale" : "Purchase", named));
            EXPECT_EQ(tablesText(b.conn()), tables);
            EXPECT_EQ(listsText(b), lists);
        }
    }
    // A master of another TAXTYPE marks nothing: the sale comes in, its charge a line of its own.
    const QByteArray packed =
        voucherOf("Sales", "W-5", "Kaveri Foods",
                  partyEntry("Kaveri Foods", "-1190.00") + entry("Sales", "1000.00") +
                      entry("CGST OUTPUT", "90.00") + entry("SGST OUTPUT", "90.00") +
                      entry("Packing", "10.00"));
    const ImportResult gst = import_tally_vouchers_file(
        b, file(QStringLiteral("gst_master.xml"),
                "<ENVELOPE>" + taxTypeMaster("Packing", "GST") + packed + "</ENVELOPE>"));
    ASSERT_TRUE(gst.ok()) << gst.error.toStdString();
    EXPECT_EQ(gst.sales_added, 1);
    EXPECT_EQ(trialBalance(b), 0);
}

// A sale or purchase whose GST heads the books' split would store under other heads is left
// out and named with them; heads the split gives back (CGST and SGST a paisa apart, IGST alone
// whatever the party's state) come in under the heads the file wrote. Both encodings.
TEST_F(TallyVouchersImportTest, GstHeadsTheBooksCannotHoldAreNamedNeverSplitAgain) {
    Books& b = open();
    // heads is the text the details print after the reason. Rows with nullptr expect the voucher
    // to be taken with posted as its entries.
    const struct {
        const char* why;
        const char* kind;
        const char* party;
        QByteArray entries;
        const char* heads;  // left out: the heads named; nullptr: taken
        Posted posted = {};
    } rows[] = {
        {"CGST and SGST unequal", "Sales", "Kaveri Foods",
         partyEntry("Kaveri Foods", "-118.00") + entry("Sales", "100.00") +
             entry("CGST OUTPUT", "9.50") + entry("SGST OUTPUT", "8.50"),
         "CGST 9.50, SGST 8.50"},
        {"CGST alone", "Sales", "Kaveri Foods",
         partyEntry("Kaveri Foods", "-109.00") + entry("Sales", "100.00") +
             entry("Central Tax", "9.00"),
         "CGST 9.00"},
        {"SGST alone on a purchase", "Purchase", "Mehta Traders",
         partyEntry("Mehta Traders", "109.00") + entry("Purchase", "-100.00") +
             entry("SGST INPUT", "-9.00"),
         "SGST 9.00"},
        {"IGST beside CGST and SGST", "Sales", "Patil Stores",
         partyEntry("Patil Stores", "-136.00") + entry("Sales", "100.00") +
             entry("CGST OUTPUT", "9.00") + entry("SGST OUTPUT", "9.00") +
             entry("IGST OUTPUT", "18.00"),
         "CGST 9.00, SGST 9.00, IGST 18.00"},
        {"duty heads unequal whatever the ledgers are called", "Purchase", "Mehta Traders",
         partyEntry("Mehta Traders", "118.00") + entry("Purchase", "-100.00") +
             "<LEDGERENTRIES.LIST><LEDGERNAME>Input A</LEDGERNAME><GSTDUTYHEAD>CGST"
             "</GSTDUTYHEAD><AMOUNT>-10.00</AMOUNT></LEDGERENTRIES.LIST>"
             "<LEDGERENTRIES.LIST><LEDGERNAME>Input B</LEDGERNAME><GSTDUTYHEAD>SGST/UTGST"
             "</GSTDUTYHEAD><AMOUNT>-8.00</AMOUNT></LEDGERENTRIES.LIST>",
         "CGST 10.00, SGST 8.00"},
        {"CGST 9.00 and SGST 9.01: the split's rounding",
         "Sales",
         "Kaveri Foods",
         partyEntry("Kaveri Foods", "-118.01") + entry("Sales", "100.00") +
             entry("CGST OUTPUT", "9.00") + entry("SGST OUTPUT", "9.01"),
         nullptr,
         {{"kaveri foods", 11801},
          {"sales", -10000},
          {"cgst output", -900},
          {"sgst output", -901}}},
        {"IGST alone for a party of the firm's state",
         "Sales",
         "Kaveri Foods",
         partyEntry("Kaveri Foods", "-118.00") + entry("Sales", "100.00") +
             entry("Integrated Tax", "18.00"),
         nullptr,
         {{"kaveri foods", 11800}, {"sales", -10000}, {"igst output", -1800}}},
        {"CGST and SGST for a party of another state",
         "Sales",
         "Patil Stores",
         partyEntry("Patil Stores", "-118.00") + entry("Sales", "100.00") +
             entry("Central Tax", "9.00") + entry("State Tax", "9.00"),
         nullptr,
         {{"patil stores", 11800},
          {"sales", -10000},
          {"cgst output", -900},
          {"sgst output", -900}}},
    };
    // Numbers run from H-1 per row and encoding, so no run is refused as already stored.
    int n = 0;
    for (const auto& row : rows) {
        for (const Encoding& encoding : kEncodings) {
            SCOPED_TRACE(std::string(row.why) + ", " + encoding.name);
            const QByteArray number = "H-" + QByteArray::number(++n);
            const QString tables = tablesText(b.conn());
            const ImportResult r = import_tally_vouchers_file(
                b, file(QStringLiteral("heads%1.xml").arg(n),
                        encoding.encode(
                            "<ENVELOPE>" +
                            voucherOf(row.kind, number.constData(), row.party, row.entries) +
                            "</ENVELOPE>")));
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
            const bool sale = QLatin1String(row.kind) == QLatin1String("Sales");
            // CGST and SGST that are unequal beyond a paisa, alone, or beside IGST, are named. The
            // duty heads count even on ledgers named Input A and Input B; SGST/UTGST is read as
            // SGST.
            if (row.heads) {
                EXPECT_EQ(r.outcome, ImportResult::Outcome::NothingNew);
                const QString named =
                    QStringLiteral("%1 %2 of 10-06-2024")
                        .arg(QLatin1String(row.kind), QString::fromLatin1(number));
                EXPECT_EQ(r.left_out, QStringLiteral("Not imported: 1 %1, for these reasons:\nGST "
                                                     "heads the books cannot hold: 1 (%2).")
                                          .arg(sale ? "Sale" : "Purchase", named));
                EXPECT_EQ(r.left_out_details,
                          QStringLiteral("%1, %2: GST heads the books cannot hold: %3\n")
                              .arg(named, QLatin1String(row.party), QLatin1String(row.heads)));
                // A voucher left out must store nothing, so the tables must match the snapshot.
                EXPECT_EQ(tablesText(b.conn()), tables);
                continue;
            }
            EXPECT_EQ(r.left_out, QString());
            if (sale) {
                const SalePtr s = saleNumbered(b, number.constData());
                ASSERT_TRUE(s);
                // 9.00 and 9.01 come from splitting 18.01 in halves: 9.005 gives one half 9.01 and
                // the other 9.00. The swap puts the odd paisa on SGST either way before the maps
                // are compared.
                Posted posted = postedBy(b, *s);
                // The split's rounding may give the odd paisa to either half.
                if (posted.count(QStringLiteral("cgst output")) &&
                    posted[QStringLiteral("cgst output")] == -901)
                    std::swap(posted[QStringLiteral("cgst output")],
                              posted[QStringLiteral("sgst output")]);
                EXPECT_EQ(posted, row.posted);
            }
        }
    }
    EXPECT_EQ(trialBalance(b), 0);
}

// Each reason that was once another: an amount the import cannot read is named with its text;
// two entries marked as the party, and a PARTYLEDGERNAME naming another ledger than the entry
// marked as the party, leave that voucher out and not the file; the books stay as they were.
// Both encodings.
TEST_F(TallyVouchersImportTest, EachVoucherLeftOutIsNamedWithTheReasonItIs) {
    Books& b = open();
    // CGST and SGST of 9.00 each, shared by every row and by the good sale.
    const QByteArray taxes = entry("CGST OUTPUT", "9.00") + entry("SGST OUTPUT", "9.00");
    // reason is the whole details text. Its part before the first ": " is the heading the summary
    // uses.
    const struct {
        const char* why;
        const char* party;
        QByteArray entries;
        const char* reason;
    } rows[] = {
        {"an amount with Indian thousands commas", "Kaveri Foods",
         partyEntry("Kaveri Foods", "-1,18,000.00") + entry("Sales", "1,00,000.00") +
             entry("CGST OUTPUT", "9000.00") + entry("SGST OUTPUT", "9000.00"),
         "Amount the import cannot read: the AMOUNT \"-1,18,000.00\" of the entry on 'Kaveri "
         "Foods'; the AMOUNT \"1,00,000.00\" of the entry on 'Sales'"},
        {"an item's amount with the rupee sign", "Kaveri Foods",
         partyEntry("Kaveri Foods", "-118.00") +
             "<ALLINVENTORYENTRIES.LIST><STOCKITEMNAME>Rice</STOCKITEMNAME><AMOUNT>₹100"
             "</AMOUNT></ALLINVENTORYENTRIES.LIST>" +
             taxes,
         "Amount the import cannot read: the AMOUNT \"₹100\" of the item 'Rice'"},
        {"letters O for zeros, where the voucher would not add up", "Kaveri Foods",
         partyEntry("Kaveri Foods", "-118.00") + entry("Sales", "1OO.00") + taxes,
         "Amount the import cannot read: the AMOUNT \"1OO.00\" of the entry on 'Sales'"},
        {"two entries marked as the party", "Kaveri Foods",
         partyEntry("Kaveri Foods", "-118.00") + partyEntry("Kaveri Foods", "-59.00") +
             entry("Sales", "100.00") + taxes,
         "More than one entry marked as the party (ISPARTYLEDGER)"},
        {"the party named apart from the entry marked as the party", "Patil Stores",
         partyEntry("Kaveri Foods", "-118.00") + entry("Sales", "100.00") + taxes,
         "The entry marked as the party is on another ledger than the voucher's party "
         "(PARTYLEDGERNAME)"},
    };
    int n = 0;
    for (const auto& row : rows) {
        for (const Encoding& encoding : kEncodings) {
            SCOPED_TRACE(std::string(row.why) + ", " + encoding.name);
            // Each run has a voucher T-n and a good sale G-n, both unique, so the good sale is
            // always taken.
            const QByteArray number = "T-" + QByteArray::number(++n);
            // A good sale beside it shows that the file is not refused.
            const QByteArray good =
                voucherOf("Sales", "G-" + QByteArray::number(n), "Kaveri Foods",
                          partyEntry("Kaveri Foods", "-118.00") + entry("Sales", "100.00") + taxes);
            const ImportResult r = import_tally_vouchers_file(
                b, file(QStringLiteral("reason%1.xml").arg(n),
                        encoding.encode(
                            "<ENVELOPE>" +
                            voucherOf("Sales", number.constData(), row.party, row.entries) + good +
                            "</ENVELOPE>")));
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
            EXPECT_EQ(r.sales_added, 1);
            const QString named =
                QStringLiteral("Sales %1 of 10-06-2024").arg(QLatin1String(number));
            const QString reason = QString::fromUtf8(row.reason);
            // section(": ", 0, 0) keeps the text before the first ": ". A reason without one, such
            // as the two party marks, is kept whole as the heading.
            EXPECT_EQ(r.left_out.toStdString(),
                      QStringLiteral("Not imported: 1 Sale, for these reasons:\n%1: 1 (%2).")
                          .arg(reason.section(QStringLiteral(": "), 0, 0), named)
                          .toStdString());
            EXPECT_EQ(r.left_out_details.toStdString(),
                      QStringLiteral("%1, %2: %3\n")
                          .arg(named, QLatin1String(row.party), reason)
                          .toStdString());
            // The voucher left out must not have been stored in any form.
            EXPECT_FALSE(saleNumbered(b, number.constData()));
        }
    }
    EXPECT_EQ(trialBalance(b), 0);
}

// A party and a line ledger whose names hold a tab: the masters import stores them from their
// NAME attributes, which XML reads with a blank for the tab, and the vouchers import finds them
// so where the voucher names them with the tab. Both encodings.
TEST_F(TallyVouchersImportTest, ANameWithATabIsFoundAsTheMastersImportStoredIt) {
    // A fresh database per encoding, so TAB-1 from the first run is not refused as already stored.
    for (const Encoding& encoding : kEncodings) {
        SCOPED_TRACE(encoding.name);
        closeBooks();
        QFile::remove(dbPath());
        Books& b = open();
        // The tabs sit inside NAME attribute values, which XML turns into blanks when it reads
        // them. The ledgers are therefore stored with a blank where the tab was.
        const QByteArray masters =
            "<ENVELOPE><BODY><TALLYMESSAGE><LEDGER NAME=\"Kaveri\tSpice House\"><PARENT>Sundry "
            "Debtors</PARENT></LEDGER><LEDGER NAME=\"Freight\tInward\"><PARENT>Indirect "
            "Incomes</PARENT></LEDGER></TALLYMESSAGE></BODY></ENVELOPE>";
        const ImportResult m = import_tally_masters_file(
            b, file(QStringLiteral("tab_masters.xml"), encoding.encode(masters)));
        ASSERT_TRUE(m.ok()) << m.error.toStdString();
        ASSERT_TRUE(b.find_ledger_by_name(QStringLiteral("Kaveri Spice House")));
        // Here the tabs sit in element text, which XML keeps as written; the import must still
        // find the ledgers stored with blanks.
        const QByteArray sale =
            voucherOf("Sales", "TAB-1", "Kaveri\tSpice House",
                      partyEntry("Kaveri\tSpice House", "-128.00") + entry("Sales", "100.00") +
                          entry("Freight\tInward", "10.00") + entry("CGST OUTPUT", "9.00") +
                          entry("SGST OUTPUT", "9.00"));
        const ImportResult r = import_tally_vouchers_file(
            b,
            file(QStringLiteral("tab.xml"), encoding.encode("<ENVELOPE>" + sale + "</ENVELOPE>")));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        ASSERT_EQ(r.sales_added, 1);
        const SalePtr s = saleNumbered(b, "TAB-1");
        ASSERT_TRUE(s);
        EXPECT_EQ(textOf(s->customer), QStringLiteral("Kaveri Spice House"));
        // The postings are keyed by the stored names, with blanks: the party's 128.00 is 100.00 +
        // 10.00 + 9.00 + 9.00.
        EXPECT_EQ(postedBy(b, *s), (Posted{{"kaveri spice house", 12800},
                                           {"sales", -10000},
                                           {"freight inward", -1000},
                                           {"cgst output", -900},
                                           {"sgst output", -900}}));
        EXPECT_EQ(trialBalance(b), 0);
    }
}

// A file in an encoding the imports do not read (Latin-1) says so, naming the encoding its
// declaration gives, and changes nothing; UTF-16 written big-endian without a byte-order mark
// is read.
TEST_F(TallyVouchersImportTest, AFileOfAnotherEncodingSaysSoAndBigEndianUtf16IsRead) {
    Books& b = open();
    // The narration holds é and ₹ as UTF-8 bytes, so the text is not plain ASCII in any of the
    // forms below.
    const QByteArray sale = voucherOf(
        "Sales", "E-1", "Kaveri Foods",
        "<NARRATION>Caf\xC3\xA9 \xE2\x82\xB9</NARRATION>" + partyEntry("Kaveri Foods", "-118.00") +
            entry("Sales", "100.00") + entry("CGST OUTPUT", "9.00") + entry("SGST OUTPUT", "9.00"));
    const QString text = QString::fromUtf8("<ENVELOPE>" + sale + "</ENVELOPE>");
    QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
    // ₹ has no Latin-1 form and becomes "Rs"; é becomes the single byte E9, which is not valid
    // UTF-8.
    latin1 += QString(text).replace(QStringLiteral("\u20B9"), QStringLiteral("Rs")).toLatin1();
    const QString tables = tablesText(b.conn());
    const QString lists = listsText(b);
    // The message names the encoding from the file's XML declaration. The vouchers import and the
    // masters import must give it word for word the same.
    const QString refused = QStringLiteral(
        "The file is neither UTF-8 nor UTF-16 text, the encodings this import reads (its XML "
        "declaration names ISO-8859-1). Export it from Tally again, or save it as UTF-8 or "
        "UTF-16.");
    const ImportResult vouchers =
        import_tally_vouchers_file(b, file(QStringLiteral("latin1.xml"), latin1));
    EXPECT_EQ(vouchers.outcome, ImportResult::Outcome::Failed);
    EXPECT_EQ(vouchers.error, refused);
    const ImportResult masters =
        import_tally_masters_file(b, file(QStringLiteral("latin1.xml"), latin1));
    EXPECT_EQ(masters.outcome, ImportResult::Outcome::Failed);
    EXPECT_EQ(masters.error, refused);
    EXPECT_EQ(tablesText(b.conn()), tables);
    EXPECT_EQ(listsText(b), lists);

    // Each UTF-16 code unit is written high byte first, with no byte-order mark in front; ₹ lies
    // within one code unit.
    QByteArray bigEndian;
    for (const QChar c : text) {
        bigEndian += static_cast<char>(c.unicode() >> 8);
        bigEndian += static_cast<char>(c.unicode() & 0xFF);
    }
    // E-1 was never stored by the refused runs, so here it comes in as a new sale.
    const ImportResult read =
        import_tally_vouchers_file(b, file(QStringLiteral("utf16be.xml"), bigEndian));
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.sales_added, 1);
    EXPECT_EQ(trialBalance(b), 0);
}
