// The vouchers import over files as Tally writes them: each entry read with its side (a discount
// or a rounding down written as a negative credit), both names of each entry list, a round-off
// ledger of any name, TallyPrime's duty-head names, and every sale and purchase of the file
// either taken or named in the summary with its reason. Trial balance 0 after every import, the
// books unchanged by a refusal.
#include <gtest/gtest.h>

#include <map>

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

template <class R>
Posted postedBy(const Books& b, const R& record) {
    Posted out;
    for (const LedgerEntry& e : voucher_ledger_entries(b, view_of(record)).ledgers)
        out[e.name.trimmed().toLower()] += e.amount;
    for (auto it = out.begin(); it != out.end();)
        it = it->second == 0 ? out.erase(it) : std::next(it);
    return out;
}

using zubo::testing::trialBalance;

QString money(const QVariant& v) { return fixed(numberOf(v), 2); }

class TallyVouchersImportTest : public zubo::testing::BooksTest {
protected:
    // The firm in Rajasthan; two customers and two suppliers, one of each in another state.
    Books& open() {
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
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = tmp_.filePath(name);
        writeFile(path, bytes);
        return path;
    }
};

SalePtr saleNumbered(const Books& b, const char* number) {
    for (const SalePtr& s : b.sales) {
        if (textOf(s->invoice_no) == QLatin1String(number)) return s;
    }
    return nullptr;
}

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
    Books& b = open();
    const QString daybook = goldenTallyFile("daybook_tallyprime_utf16.xml");
    const ImportResult r = import_tally_vouchers_file(b, daybook);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.sales_added, 3);
    EXPECT_EQ(r.purchases_added, 2);
    EXPECT_EQ(r.left_out.toStdString(),
              "Not imported: 4 Sales, 1 Purchase, for these reasons:\n"
              "Number taken by an earlier voucher of the file: 1 (Sales 1 of 01-04-2025).\n"
              "Value 0: 1 (Sales 5 of 06-04-2024).\n"
              "No taxable value: 1 (Sales 6 of 07-04-2024).\n"
              "Party on the wrong side (credited on a sale, debited on a purchase): 2 (Sales 4 of "
              "05-04-2024, Purchase MT-9 of 10-04-2024).\n\n"
              "Not imported: 1 Receipt (this import takes sales and purchases).");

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
    for (const auto& row : rows) {
        SCOPED_TRACE(row.number);
        if (row.sale) {
            const SalePtr s = saleNumbered(b, row.number);
            ASSERT_TRUE(s);
            EXPECT_EQ(money(s->total_amount), row.total);
            EXPECT_EQ(money(s->taxable_amount), row.taxable);
            EXPECT_EQ(money(s->gst_amount), row.gst);
            EXPECT_EQ(money(s->round_off), row.roundOff);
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
    EXPECT_EQ(textOf(saleNumbered(b, "1")->date), "2024-04-02");
    EXPECT_EQ(trialBalance(b), 0);

    const QString tables = tablesText(b.conn());
    const ImportResult again = import_tally_vouchers_file(b, daybook);
    EXPECT_EQ(again.outcome, ImportResult::Outcome::NothingNew);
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
    Books& b = open();
    // `list` is the element name; `deemed` "Yes", "No" or empty (left out).
    const auto entry = [](const char* list, const char* ledger, const char* amount,
                          const char* deemed = "", bool party = false,
                          const QByteArray& inside = {}) {
        QByteArray e = QByteArray("<") + list + "><LEDGERNAME>" + ledger + "</LEDGERNAME>";
        if (*deemed) e += QByteArray("<ISDEEMEDPOSITIVE>") + deemed + "</ISDEEMEDPOSITIVE>";
        e += QByteArray("<ISPARTYLEDGER>") + (party ? "Yes" : "No") + "</ISPARTYLEDGER>";
        return e + "<AMOUNT>" + amount + "</AMOUNT>" + inside + "</" + list + ">";
    };
    const auto le = [&entry](const char* ledger, const char* amount, const char* deemed = "",
                             bool party = false) {
        return entry("LEDGERENTRIES.LIST", ledger, amount, deemed, party);
    };
    const auto all = [&entry](const char* ledger, const char* amount, const char* deemed = "",
                              bool party = false) {
        return entry("ALLLEDGERENTRIES.LIST", ledger, amount, deemed, party);
    };
    const auto items = [](const char* list, const char* amount) {
        return QByteArray("<") + list + "><STOCKITEMNAME>Rice</STOCKITEMNAME><AMOUNT>" + amount +
               "</AMOUNT></" + list + ">";
    };
    const auto rate = [](const char* head, const char* gst) {
        return QByteArray("<RATEDETAILS.LIST><GSTRATEDUTYHEAD>") + head +
               "</GSTRATEDUTYHEAD><GSTRATE>" + gst + "</GSTRATE></RATEDETAILS.LIST>";
    };
    const auto voucher = [](const char* kind, const char* number, const char* party,
                            const QByteArray& entries) {
        return QByteArray("<ENVELOPE><VOUCHER VCHTYPE=\"") + kind +
               "\"><DATE>20240610</DATE><VOUCHERNUMBER>" + number +
               "</VOUCHERNUMBER><PARTYLEDGERNAME>" + party + "</PARTYLEDGERNAME>" + entries +
               "</VOUCHER></ENVELOPE>";
    };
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
        {"an amount that is no number, and the voucher does not add up without it",
         voucher("Sales", "A-9", "Kaveri Foods",
                 le("Kaveri Foods", "-118.00", "Yes", true) + le("Sales", "1OO.00") +
                     le("CGST OUTPUT", "9.00") + le("SGST OUTPUT", "9.00")),
         {},
         "Voucher A-9: The AMOUNT of the entry on 'Sales' is no number. (line 1)"},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const QString tables = tablesText(b.conn());
        const QString lists = listsText(b);
        const std::size_t sales = b.sales.size();
        const std::size_t purchases = b.purchases.size();
        const ImportResult r =
            import_tally_vouchers_file(b, file(QStringLiteral("forms%1.xml").arg(++n), row.file));
        if (!row.error.isEmpty()) {
            EXPECT_EQ(r.outcome, ImportResult::Outcome::Failed);
            EXPECT_EQ(r.error.toStdString(), row.error.toStdString());
            EXPECT_EQ(tablesText(b.conn()), tables);
            EXPECT_EQ(listsText(b), lists);
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.left_out, QString());
        if (b.sales.size() > sales) {
            ASSERT_EQ(b.sales.size(), sales + 1);
            EXPECT_EQ(postedBy(b, *b.sales.back()), row.posted);
            EXPECT_EQ(textOf(b.sales.back()->items), QString::fromUtf8(row.items));
        } else {
            ASSERT_EQ(b.purchases.size(), purchases + 1);
            EXPECT_EQ(postedBy(b, *b.purchases.back()), row.posted);
        }
        EXPECT_EQ(trialBalance(b), 0);
    }
}

// A sale and a purchase of 1 Pen at 0.00, saved through the savers the pages use and exported
// with a sale of value: the import takes the sale of value and names the two of value 0.
TEST_F(TallyVouchersImportTest, OurOwnVouchersOfValueZeroAreNamed) {
    Books& b = open();
    b.inventory_items.push_back(makeItem("Pen", "10"));
    b.save_inventory_to_file();
    const QDate day(2024, 5, 1);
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
    p.lines = {*make_purchase_item_line(b, QStringLiteral("Pen"), nullptr, QStringLiteral("1"),
                                        QStringLiteral("0"))};
    save_purchase_voucher(b, p);
    ASSERT_EQ(b.sales.size(), 2u);
    ASSERT_EQ(b.purchases.size(), 1u);
    const QString vouchers = tmp_.filePath(QStringLiteral("own.xml"));
    ASSERT_TRUE(write_tally_transactions(b, vouchers, std::nullopt, QStringLiteral("\n")).ok());

    closeBooks();
    const zubo::testing::ScopedEnv otherComputer("COMPUTERNAME", QByteArray("OTHER-PC"));
    Books& fresh = open();
    const ImportResult r = import_tally_vouchers_file(fresh, vouchers);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.sales_added, 1);
    EXPECT_EQ(r.purchases_added, 0);
    EXPECT_EQ(r.left_out.toStdString(),
              "Not imported: 1 Sale, 1 Purchase, for these reasons:\n"
              "Value 0: 2 (Sales INV-001 of 01-05-2024, Purchase P-1 of 01-05-2024).");
    EXPECT_EQ(trialBalance(fresh), 0);
}

// Past ten of one reason the summary counts the rest; a voucher without a number is named too.
TEST_F(TallyVouchersImportTest, TheSummaryCountsPastTheVouchersItNames) {
    Books& b = open();
    QByteArray xml = "<ENVELOPE>";
    for (int i = 1; i <= 13; ++i) {
        xml += "<VOUCHER VCHTYPE=\"Sales\"><DATE>20240610</DATE><VOUCHERNUMBER>Z-" +
               QByteArray::number(i) +
               "</VOUCHERNUMBER><PARTYLEDGERNAME>Kaveri Foods</PARTYLEDGERNAME></VOUCHER>";
    }
    xml += "<VOUCHER VCHTYPE=\"Purchase\"><DATE>2024</DATE></VOUCHER></ENVELOPE>";
    const ImportResult r = import_tally_vouchers_file(b, file(QStringLiteral("many.xml"), xml));
    EXPECT_EQ(r.outcome, ImportResult::Outcome::NothingNew);
    EXPECT_EQ(r.left_out.toStdString(),
              "Not imported: 13 Sales, 1 Purchase, for these reasons:\n"
              "No number: 1 (Purchase).\n"
              "Value 0: 13 (Sales Z-1 of 10-06-2024, Sales Z-2 of 10-06-2024, Sales Z-3 of "
              "10-06-2024, Sales Z-4 of 10-06-2024, Sales Z-5 of 10-06-2024, Sales Z-6 of "
              "10-06-2024, Sales Z-7 of 10-06-2024, Sales Z-8 of 10-06-2024, Sales Z-9 of "
              "10-06-2024, Sales Z-10 of 10-06-2024 and 3 more).");
}
