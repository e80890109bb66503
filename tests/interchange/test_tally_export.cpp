// The two Tally exports over small books: golden files compared byte for byte, the balance of
// every voucher, every ledger's amount against the books' own entries, the round-off cases,
// period selection and the failures that must leave no file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>
#include <map>

#include "interchange/tally_export.h"
#include "interchange/xml_reading.h"
#include "store/books_fixture.h"
#include "store/voucher_entries.h"

using namespace zubo;
using namespace zubo::interchange;

namespace {

// Every export in this file is asked for LF breaks, so the stored golden files hold LF only; the
// line-break test passes CR LF instead and turns it back to LF before comparing.
const QString kLf = QStringLiteral("\n");

// A file that can't be opened reads as an empty array rather than failing here, so a missing
// output or golden file shows up as an empty or unequal comparison in the test that reads it.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// qEnvironmentVariable gives an empty string when ZUBO_SOURCE_DIR is unset, so the path then
// starts at "/tests/data/tally/". Nothing is found there, and expectGolden fails on the empty
// read.
QString goldenPath(const char* name) {
    return qEnvironmentVariable("ZUBO_SOURCE_DIR") + QStringLiteral("/tests/data/tally/") +
           QString::fromLatin1(name);
}

// Compares with the stored file; ZUBO_UPDATE_GOLDEN=1 writes it instead (then read it through).
void expectGolden(const QByteArray& actual, const char* name) {
    const QString path = goldenPath(name);
    // In update mode the new bytes are written and then still read back and compared. The test
    // passes trivially, but this confirms the file really landed at the golden path.
    if (qEnvironmentVariableIsSet("ZUBO_UPDATE_GOLDEN")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual);
    }
    const QByteArray expected = readFile(path);
    // A missing or empty golden stops the test here and prints its path, before any comparison.
    // The ASSERT only returns from this helper, not from the calling test.
    ASSERT_FALSE(expected.isEmpty()) << path.toStdString();
    // Both sides are compared as std::string, so a mismatch prints as readable text; the golden
    // name is added to the message.
    EXPECT_EQ(actual.toStdString(), expected.toStdString()) << name;
}

// The closing amount and side are copied from the opening ones, since no voucher has moved the
// ledger yet. Omitted arguments give a zero opening on the debit side, no GSTIN, state or address,
// and the "Regular" GST type.
LedgerPtr ledger(const char* name, const char* group, double opening = 0, const char* side = "DR",
                 const char* gstin = "", const char* state = "", const char* address = "",
                 const char* type = "Regular") {
    auto l = std::make_shared<LedgerRecord>();
    l->name = QString::fromUtf8(name);
    l->group = QString::fromUtf8(group);
    l->opening_amount = opening;
    l->opening_type = QString::fromLatin1(side);
    l->closing_amount = opening;
    l->closing_type = QString::fromLatin1(side);
    l->gst_number = QString::fromLatin1(gstin);
    l->state = QString::fromUtf8(state);
    l->address = QString::fromUtf8(address);
    l->gst_type = QString::fromLatin1(type);
    return l;
}

// Every field is passed through untouched, blanks and empty strings included, so tests can see how
// the export treats values like " 9608 " or a Notebook without a unit.
InventoryItemPtr stockItem(const char* name, const char* unit, const char* gst, const char* hsn) {
    auto it = std::make_shared<InventoryItemRecord>();
    it->name = QString::fromUtf8(name);
    it->unit = QString::fromLatin1(unit);
    it->gst = QString::fromLatin1(gst);
    it->hsn_code = QString::fromLatin1(hsn);
    return it;
}

// The tests in loops call books() once per case and then expect exactly the vouchers they added,
// so each call has to hand back books holding none of the earlier cases' vouchers.
class TallyExportTest : public zubo::testing::BooksTest {
protected:
    // Ravi Stores' GSTIN begins with the firm's 08 and Mumbai Supplies' with 27. The round-off and
    // note cases expect CGST and SGST for the first and one IGST entry for the second.
    Books& books(const QVariantMap& session = {{"firm_name", " Shree Traders "},
                                               {"gstin", "08AAACS1234K1Z5"},
                                               {"state", "Rajasthan"}}) {
        Books& b = newBooks(session);
        // The default ledgers go in first, each with a zero opening on the side its table gives.
        for (const DefaultLedger& d : kDefaultLedgers) {
            b.ledgers.push_back(ledger(d.name, d.group, 0, d.side));
        }
        // Ravi Stores' address holds a line break, so the masters golden covers a multi-line
        // address as well as a non-zero debit opening.
        b.ledgers.push_back(ledger("Ravi Stores", "Sundry Debtors", 1500, "DR", "08ABCDE1234F1Z5",
                                   "", "12 Station Road\nJaipur"));
        // A credit opening with paise, 2500.75, so the masters golden fixes how a fractional
        // credit balance is written.
        b.ledgers.push_back(
            ledger("Mumbai Supplies", "Sundry Creditors", 2500.75, "CR", "27PQRSX6789L1Z2"));
        // The unregistered party has no GSTIN or state; the credit note of addEveryKind and sale
        // S-2 of sampleBooks post to it.
        b.ledgers.push_back(
            ledger("Walk-in Buyer", "Sundry Debtors", 0, "DR", "", "", "", "Unregistered"));
        // The ledger line of the sale below, so that the vouchers file imports after this file.
        b.ledgers.push_back(ledger("Packing", "Indirect Incomes", 0, "CR"));
        b.inventory_items.push_back(stockItem("Rice", "Kg", "5%", "1006"));
        b.inventory_items.push_back(stockItem("Blue Pen", "Dozen", "18%", " 9608 "));
        // Notebook has no unit, GST text "0%" and no HSN. QuantitiesAndRatesOfAnInvoiceLine
        // expects its lines in PCS, while Rice's "Kg" becomes KGS.
        b.inventory_items.push_back(stockItem("Notebook", "", "0%", ""));
        // The indexes are rebuilt after every push, so lookups by name see the new ledgers. The
        // helpers that add ledgers later call it again for the same reason.
        b._rebuild_ledger_indexes();
        return b;
    }

    // Every export of one test writes the same file under root_ unless a name is given, so a later
    // export overwrites an earlier one.
    QString path(const char* name = "out.xml") {
        return QDir(root_).filePath(QString::fromLatin1(name));
    }

    // A failed export is recorded with EXPECT, not ASSERT, so the caller still gets whatever the
    // file holds. That may be empty, and vouchersOf then finds no vouchers.
    QByteArray exportVouchers(const Books& b,
                              const std::optional<ExportPeriod>& period = std::nullopt) {
        const ExportResult r = write_tally_transactions(b, path(), period, kLf);
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return readFile(path());
    }
};

// The vouchers are spread over 2024-05-01 to 2024-05-09, one kind after another. The file order
// follows the kind, not the date: purchase B-77, dated 05-02, comes after sale T-9, dated 05-03.
void addEveryKind(Books& b) {
    // A bank ledger is added, followed by an index rebuild so that it can be found by name like
    // the others.
    b.ledgers.push_back(ledger("HDFC Bank", "Bank Accounts"));
    b._rebuild_ledger_indexes();

    auto sale = std::make_shared<SaleRecord>();
    sale->invoice_no = QStringLiteral("INV-001");
    sale->customer = QStringLiteral("Ravi Stores");
    sale->date = QStringLiteral("2024-05-01");
    // One item line and one "Ledger:" line: 2 × 10 + 5 = 25 taxable, 18% of 25 = 4.5 GST, and 29.5
    // is stored as 30 with 0.5 round-off.
    sale->items =
        QStringLiteral("Blue Pen x2.00 @₹10.00 (GST 18.0%)\nLedger: Packing @₹5.00 (GST 18.0%)");
    sale->taxable_amount = 25.0;
    sale->gst_amount = 4.5;
    sale->total_amount = 30.0;
    sale->round_off = 0.5;
    sale->payment_mode = QStringLiteral("Cash");
    b.sales.push_back(sale);

    // Its item text names no line. ImportedSalePostsItsTaxableValueToSalesNotRoundOff expects 1000
    // on SALES, 90 (half of 180) on CGST OUTPUT and -1180 on the customer.
    auto imported = std::make_shared<SaleRecord>();
    imported->invoice_no = QStringLiteral("T-9");
    imported->customer = QStringLiteral("Ravi Stores");
    imported->date = QStringLiteral("2024-05-03");
    imported->items = QStringLiteral("Imported from Tally");
    imported->taxable_amount = 1000.0;
    imported->gst_amount = 180.0;
    imported->total_amount = 1180.0;
    b.sales.push_back(imported);

    auto purchase = std::make_shared<PurchaseRecord>();
    // The blanks around the bill number are kept, and the expected order "Purchase  B-77 " shows
    // the number is written into the file as stored.
    purchase->invoice_no = QStringLiteral(" B-77 ");
    purchase->supplier = QStringLiteral("Mumbai Supplies");
    purchase->date = QStringLiteral("2024-05-02");
    // 1.5 × 100 = 150 taxable plus 7.5 GST makes 157.5, stored as a net of 158.
    purchase->items = QStringLiteral("Rice x1.50 @₹100.00 = ₹150.00 (GST 5.0%)");
    purchase->taxable_amount = 150.0;
    purchase->gst_amount = 7.5;
    purchase->net_amount = 158.0;
    purchase->payment_mode = QStringLiteral("Credit");
    b.purchases.push_back(purchase);

    auto debit = std::make_shared<DebitNoteRecord>();
    debit->note_no = QStringLiteral("DN-001");
    debit->supplier = QStringLiteral("Mumbai Supplies");
    debit->date = QStringLiteral("2024-05-04");
    // Half a kilogram of Rice at 100 gives 50 taxable, 2.5 GST and a net of 52.5, settled in Bank
    // mode.
    debit->items = QStringLiteral("Rice x0.50 @₹100.00 (GST 5.0%)");
    debit->taxable_amount = 50.0;
    debit->gst_amount = 2.5;
    debit->net_amount = 52.5;
    debit->mode = QStringLiteral("Bank");
    b.debit_notes.push_back(debit);

    auto credit = std::make_shared<CreditNoteRecord>();
    credit->note_no = QStringLiteral("CN-001");
    credit->customer = QStringLiteral("Walk-in Buyer");
    credit->date = QStringLiteral("2024-05-05");
    // 10 taxable plus 1.8 GST makes 11.8, stored as a net of 12, to the unregistered party on
    // credit.
    credit->items = QStringLiteral("Blue Pen x1.00 @₹10.00 (GST 18.0%)");
    credit->taxable_amount = 10.0;
    credit->gst_amount = 1.8;
    credit->net_amount = 12.0;
    credit->mode = QStringLiteral("Credit");
    b.credit_notes.push_back(credit);

    auto receipt = std::make_shared<ReceiptRecord>();
    receipt->voucher_no = QStringLiteral("RCPT-001");
    receipt->received_from = QStringLiteral("Ravi Stores");
    receipt->deposit_to = QStringLiteral("CASH");
    receipt->amount = 500.0;
    receipt->date = QStringLiteral("2024-05-06");
    receipt->narration = QStringLiteral("Part payment");
    b.receipts.push_back(receipt);

    auto payment = std::make_shared<PaymentRecord>();
    payment->voucher_no = QStringLiteral("PMT-001");
    payment->pay_to = QStringLiteral("Mumbai Supplies");
    payment->payment_from = QStringLiteral("CASH");
    payment->amount = 100.0;
    payment->date = QStringLiteral("2024-05-07");
    b.payments.push_back(payment);

    // Both rows share the number JV-001, and the file shows two Journal JV-001 vouchers, one per
    // row.
    for (const auto& pair :
         {std::make_pair("Ravi Stores", "SALES"), std::make_pair("CASH", "Ravi Stores")}) {
        auto row = std::make_shared<JournalEntryRecord>();
        row->voucher_no = QStringLiteral("JV-001");
        row->debit_ledger = QString::fromLatin1(pair.first);
        row->credit_ledger = QString::fromLatin1(pair.second);
        // The CASH row carries 25 and the Ravi Stores row 50, so the two vouchers differ in amount
        // as well as ledgers.
        row->amount = pair.first == std::string("CASH") ? 25.0 : 50.0;
        row->date = QStringLiteral("2024-05-08");
        row->narration = QStringLiteral("Adjustment");
        b.journal_entries.push_back(row);
    }

    // The consumed name "rice" differs from the stock item Rice only in case, and the produced
    // "Rice Bag" matches no stock item. Stock journals are left out of the balance check below.
    auto sj = std::make_shared<StockJournalRecord>();
    sj->voucher_no = QStringLiteral("SJ-001");
    sj->date = QStringLiteral("2024-05-09");
    sj->consumption_items.push_back({QStringLiteral("rice"), 2.0, 50.0});
    sj->production_items.push_back({QStringLiteral("Rice Bag"), 1.0, 100.0});
    b.stock_journals.push_back(sj);
}

// The entries of each voucher: (voucher type, entry list of ledger-or-item name and amount).
struct Entry {
    // The name is the LEDGERNAME or STOCKITEMNAME seen last inside the same entry; it is empty
    // when the AMOUNT comes first.
    QString name;
    // The amount is kept as the exact text of the file, so tests compare the figures as written,
    // e.g. "-23.60".
    QString amount;
};
struct Voucher {
    QString type;
    QString number;
    std::vector<Entry> entries;
};

// Walks the XML with a depth counter. Children of a VOUCHER, at its depth + 1, start a new entry.
// Grandchildren, at depth + 2, give the name or the amount. Deeper AMOUNTs, such as those inside
// an inventory line's allocations, are never read, so each line counts once.
std::vector<Voucher> vouchersOf(QByteArray xml) {
    // Dropping the reference lets the reader reach the end without error, which the check after
    // the loop requires.
    xml.replace("&#4;", "");  // the one reference XML 1.0 forbids
    QXmlStreamReader reader(xml);
    std::vector<Voucher> out;
    // -1 marks "outside any voucher"; otherwise it holds the depth at which the current VOUCHER
    // element started.
    int depthInVoucher = -1;
    int depth = 0;
    QString entryName;
    QString entryTag;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            const QString tag = reader.name().toString();
            if (tag == QLatin1String("VOUCHER")) {
                out.push_back(
                    {reader.attributes().value(QStringLiteral("VCHTYPE")).toString(), {}, {}});
                depthInVoucher = depth;
            } else if (depthInVoucher > 0 && depth == depthInVoucher + 1) {
                entryTag = tag;
                // The name is cleared for each new entry, so an AMOUNT never borrows the name of
                // the entry before it.
                entryName.clear();
                if (tag == QLatin1String("VOUCHERNUMBER"))
                    out.back().number = reader.readElementText(), --depth;
            } else if (depthInVoucher > 0 && depth == depthInVoucher + 2 &&
                       (tag == QLatin1String("LEDGERNAME") ||
                        tag == QLatin1String("STOCKITEMNAME"))) {
                entryName = reader.readElementText();
                --depth;
            } else if (depthInVoucher > 0 && depth == depthInVoucher + 2 &&
                       tag == QLatin1String("AMOUNT")) {
                // Each AMOUNT adds one entry in file order, so the tests compare entries in the
                // order the writer emitted them.
                out.back().entries.push_back({entryName, reader.readElementText()});
                --depth;
            }
        } else if (reader.isEndElement()) {
            // The end of the voucher element itself resets the marker before the depth drops, so
            // elements after it are not read as entries.
            if (depth == depthInVoucher) depthInVoucher = -1;
            --depth;
        }
    }
    // hasError also covers a file that ends early, so a truncated export fails here as well as one
    // with bad markup.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return out;
}

// Goes through double and rounds to the nearest paisa: "-23.60" gives -2360. The two-decimal texts
// of the file stay within rounding distance of whole paise.
long long paiseOf(const QString& text) { return std::llround(text.toDouble() * 100); }

TEST_F(TallyExportTest, MastersOfSmallBooksMatchTheGoldenFile) {
    Books& b = books();
    const ExportResult r = write_tally_masters(b, path(), QDate(2025, 1, 15), kLf);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const QByteArray xml = readFile(path());
    // The file must not start with a UTF-8 byte order mark.
    EXPECT_FALSE(xml.startsWith("\xEF\xBB\xBF"));
    // The reference must appear as written, "&#4;" followed by the text. If its ampersand were
    // escaped, it would read "&amp;#4;", which the next line rules out.
    EXPECT_TRUE(xml.contains("&#4; Applicable"));
    EXPECT_FALSE(xml.contains("&amp;#4;"));
    expectGolden(xml, "masters_small_books.xml");
}

// Written by hand: books without a ledger or stock item still give Tally its "Round Off" ledger,
// under the firm state of a session that names none.
TEST_F(TallyExportTest, BooksWithoutLedgersStillExportRoundOff) {
    // This golden is read directly, not through expectGolden, so ZUBO_UPDATE_GOLDEN never rewrites
    // it; it can only change by hand.
    Books& b = newBooks({});
    const ExportResult r = write_tally_masters(b, path(), QDate(2025, 1, 15), kLf);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(readFile(path()).toStdString(),
              readFile(goldenPath("masters_no_ledgers_still_round_off.xml")).toStdString());
}

// On Windows every line ends in CR LF, the declaration's included, and nothing follows the end.
TEST_F(TallyExportTest, LineBreaksAreTheCallers) {
    Books& b = newBooks({});
    ASSERT_TRUE(write_tally_masters(b, path(), QDate(2025, 1, 15), QStringLiteral("\r\n")).ok());
    QByteArray crlf = readFile(path());
    // The break after the XML declaration is the caller's too, not a fixed LF.
    EXPECT_TRUE(crlf.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ENVELOPE>\r\n"));
    // The file ends right after the closing envelope tag, with no final break.
    EXPECT_TRUE(crlf.endsWith("</BODY>\r\n</ENVELOPE>"));
    // replace changes crlf in place; once CR LF is turned back to LF, the bytes must equal the LF
    // golden, so the break is the only difference.
    EXPECT_EQ(crlf.replace("\r\n", "\n"),
              readFile(goldenPath("masters_no_ledgers_still_round_off.xml")));
}

TEST_F(TallyExportTest, VouchersOfEveryKindMatchTheGoldenFileAndBalance) {
    Books& b = books();
    addEveryKind(b);
    const QByteArray xml = exportVouchers(b);
    expectGolden(xml, "vouchers_every_kind.xml");

    const std::vector<Voucher> vouchers = vouchersOf(xml);
    QStringList order;
    for (const Voucher& v : vouchers) {
        order << v.type + QLatin1Char(' ') + v.number;
        // Only stock journals are skipped; every other voucher's entry amounts must add up to zero
        // paise.
        if (v.type == QLatin1String("Stock Journal")) continue;
        long long sum = 0;
        // For example, an exact sale sums 20.00 + 1.80 + 1.80 - 23.60, which is 2000 + 180 + 180 -
        // 2360 = 0 paise.
        for (const Entry& e : v.entries) sum += paiseOf(e.amount);
        EXPECT_EQ(sum, 0) << v.type.toStdString() << " " << v.number.toStdString();
    }
    // The vouchers come grouped by kind, in the order the books hold them, with each number as
    // stored.
    EXPECT_EQ(order.join(QStringLiteral(", ")),
              QStringLiteral("Sales INV-001, Sales T-9, Purchase  B-77 , Debit Note DN-001, "
                             "Credit Note CN-001, Receipt RCPT-001, Payment PMT-001, "
                             "Journal JV-001, Journal JV-001, Stock Journal SJ-001"));
}

// A voucher taken from Tally has no lines: its revenue must reach the sales ledger, not "Round
// Off".
TEST_F(TallyExportTest, ImportedSalePostsItsTaxableValueToSalesNotRoundOff) {
    Books& b = books();
    addEveryKind(b);
    const std::vector<Voucher> vouchers = vouchersOf(exportVouchers(b));
    // Index 1 depends on the file order checked in the previous test, sale INV-001 first and T-9
    // second; the ASSERT stops the test if that order changes.
    const Voucher& imported = vouchers[1];
    ASSERT_EQ(imported.number, QStringLiteral("T-9"));
    std::map<QString, QString> amounts;
    for (const Entry& e : imported.entries) amounts[e.name] = e.amount;
    EXPECT_EQ(amounts[QStringLiteral("SALES")], QStringLiteral("1000.00"));
    EXPECT_EQ(amounts[QStringLiteral("Ravi Stores")], QStringLiteral("-1180.00"));
    EXPECT_EQ(amounts[QStringLiteral("CGST OUTPUT")], QStringLiteral("90.00"));
    // count is used rather than operator[], so no empty "Round Off" key is made, and the entry
    // must be absent, not merely zero.
    EXPECT_EQ(amounts.count(QStringLiteral("Round Off")), 0u);
}

// One sale case: its party, item text and stored figures, and the entries expected in file order
// as ledger or item name with amount text.
struct RoundOffCase {
    const char* what;
    const char* party;
    const char* items;
    double taxable;
    double gst;
    double total;
    std::vector<std::pair<const char*, const char*>> entries;
};

TEST_F(TallyExportTest, SaleEntriesAndRoundOff) {
    // Each with its stored taxable value, GST and total, as the sales save stores them.
    const RoundOffCase cases[] = {
        {"exact sale",
         "Ravi Stores",
         "Blue Pen x2.00 @₹10.00 (GST 18.0%)",
         20,
         3.6,
         23.6,
         {{"Blue Pen", "20.00"},
          {"Ravi Stores", "-23.60"},
          {"CGST OUTPUT", "1.80"},
          {"SGST OUTPUT", "1.80"}}},
        {"rounded to the rupee",
         "Ravi Stores",
         "Blue Pen x1.00 @₹21.10 (GST 18.0%)",
         21.1,
         3.798,
         25.0,
         {{"Blue Pen", "21.10"},
          {"Ravi Stores", "-25.00"},
          {"CGST OUTPUT", "1.90"},
          {"SGST OUTPUT", "1.90"},
          {"Round Off", "0.10"}}},
        {"rounded down: round-off on the debit side",
         "Ravi Stores",
         "Blue Pen x1.00 @₹21.60 (GST 0.0%)",
         21.6,
         0,
         21.0,
         {{"Blue Pen", "21.60"}, {"Ravi Stores", "-21.00"}, {"Round Off", "-0.60"}}},
        {"inter-state: one IGST entry",
         "Mumbai Supplies",
         "Rice x1.00 @₹100.00 (GST 5.0%)",
         100,
         5,
         105,
         {{"Rice", "100.00"}, {"Mumbai Supplies", "-105.00"}, {"IGST OUTPUT", "5.00"}}},
        {"line that no form reads lands on Round Off",
         "Ravi Stores",
         "Pen x-1 @₹5.00 (GST 0%)",
         0,
         0,
         5,
         {{"Ravi Stores", "-5.00"}, {"Round Off", "5.00"}}},
        {"no customer is Cash",
         "",
         "Notebook x1.00 @₹5.00 (GST 0.0%)",
         5,
         0,
         5,
         {{"Notebook", "5.00"}, {"Cash", "-5.00"}}},
    };
    // Each case gets new books and one sale, INV-1. Entries are joined as "name=amount", so both
    // the order and the exact text are checked.
    for (const RoundOffCase& c : cases) {
        Books& b = books();
        auto sale = std::make_shared<SaleRecord>();
        sale->invoice_no = QStringLiteral("INV-1");
        sale->customer = QString::fromLatin1(c.party);
        sale->date = QStringLiteral("2024-05-01");
        sale->items = QString::fromUtf8(c.items);
        sale->taxable_amount = c.taxable;
        sale->gst_amount = c.gst;
        sale->total_amount = c.total;
        b.sales.push_back(sale);
        const std::vector<Voucher> vouchers = vouchersOf(exportVouchers(b));
        // books() starts without vouchers, so exactly one voucher means the sale alone was
        // exported.
        ASSERT_EQ(vouchers.size(), 1u) << c.what;
        QStringList got, want;
        for (const Entry& e : vouchers[0].entries) got << e.name + QLatin1Char('=') + e.amount;
        for (const auto& e : c.entries)
            want << QString::fromLatin1(e.first) + QLatin1Char('=') + QLatin1String(e.second);
        EXPECT_EQ(got.join(QStringLiteral(", ")).toStdString(),
                  want.join(QStringLiteral(", ")).toStdString())
            << c.what;
    }
}

// A note's GST goes where the note posted it (its stored split); one stored without a split
// goes by its party's master.
TEST_F(TallyExportTest, NotesSplitTheirGstAsTheyKeptItElseByTheParty) {
    // split defaults to null; without one, a note's GST goes by its party, as in the first three
    // cases.
    const struct {
        const char* what;
        bool debitNote;
        const char* party;
        std::vector<std::pair<const char*, const char*>> entries;
        const char* split = nullptr;
    } cases[] = {
        {"debit note, other state",
         true,
         "Mumbai Supplies",
         {{"Rice", "100.00"}, {"Mumbai Supplies", "-105.00"}, {"IGST INPUT", "5.00"}}},
        {"debit note, same state",
         true,
         "Ravi Stores",
         {{"Rice", "100.00"},
          {"Ravi Stores", "-105.00"},
          {"CGST INPUT", "2.50"},
          {"SGST INPUT", "2.50"}}},
        {"credit note, same state",
         false,
         "Ravi Stores",
         {{"Rice", "-100.00"},
          {"Ravi Stores", "105.00"},
          {"CGST OUTPUT", "-2.50"},
          {"SGST OUTPUT", "-2.50"}}},
        {"debit note kept within the state, its supplier since in another",
         true,
         "Mumbai Supplies",
         {{"Rice", "100.00"},
          {"Mumbai Supplies", "-105.00"},
          {"CGST INPUT", "2.50"},
          {"SGST INPUT", "2.50"}},
         "CGST_SGST"},
        {"credit note kept across states, its customer since within",
         false,
         "Ravi Stores",
         {{"Rice", "-100.00"}, {"Ravi Stores", "105.00"}, {"IGST OUTPUT", "-5.00"}},
         "IGST"},
    };
    // In every case a debit note posts the item positive, the party negative and INPUT ledgers,
    // while a credit note reverses each sign and uses OUTPUT ledgers.
    for (const auto& c : cases) {
        Books& b = books();
        // The notes are given no date and still appear, since an export without a period includes
        // undated vouchers.
        if (c.debitNote) {
            auto n = std::make_shared<DebitNoteRecord>();
            n->note_no = QStringLiteral("DN-1");
            n->supplier = QString::fromLatin1(c.party);
            n->items = QStringLiteral("Rice x1.00 @₹100.00 (GST 5.0%)");
            n->taxable_amount = 100.0;
            n->gst_amount = 5.0;
            n->net_amount = 105.0;
            // A stored split overrides the party: "CGST_SGST" gives Mumbai Supplies two INPUT
            // halves of 2.50, and "IGST" gives Ravi Stores one -5.00.
            if (c.split) n->gst_split = QLatin1String(c.split);
            b.debit_notes.push_back(n);
        } else {
            auto n = std::make_shared<CreditNoteRecord>();
            n->note_no = QStringLiteral("CN-1");
            n->customer = QString::fromLatin1(c.party);
            n->items = QStringLiteral("Rice x1.00 @₹100.00 (GST 5.0%)");
            n->taxable_amount = 100.0;
            n->gst_amount = 5.0;
            n->net_amount = 105.0;
            if (c.split) n->gst_split = QLatin1String(c.split);
            b.credit_notes.push_back(n);
        }
        const std::vector<Voucher> vouchers = vouchersOf(exportVouchers(b));
        ASSERT_EQ(vouchers.size(), 1u) << c.what;
        QStringList got, want;
        for (const Entry& e : vouchers[0].entries) got << e.name + QLatin1Char('=') + e.amount;
        for (const auto& e : c.entries)
            want << QString::fromLatin1(e.first) + QLatin1Char('=') + QLatin1String(e.second);
        EXPECT_EQ(got.join(QStringLiteral(", ")).toStdString(),
                  want.join(QStringLiteral(", ")).toStdString())
            << c.what;
    }
}

TEST_F(TallyExportTest, PeriodSelectsByStoredDateText) {
    Books& b = books();
    addEveryKind(b);
    // This receipt has no date, so only the export without a period may include it.
    auto undated = std::make_shared<ReceiptRecord>();
    undated->voucher_no = QStringLiteral("RCPT-X");
    undated->received_from = QStringLiteral("Ravi Stores");
    undated->deposit_to = QStringLiteral("CASH");
    undated->amount = 1.0;
    b.receipts.push_back(undated);

    const struct {
        const char* what;
        std::optional<ExportPeriod> period;
        const char* numbers;
    } cases[] = {
        {"one day", ExportPeriod{QDate(2024, 5, 6), QDate(2024, 5, 6)}, "RCPT-001"},
        {"bounds included", ExportPeriod{QDate(2024, 5, 8), QDate(2024, 5, 9)},
         "JV-001 JV-001 SJ-001"},
        {"all: the undated voucher too", std::nullopt,
         "INV-001 T-9  B-77  DN-001 CN-001 RCPT-001 RCPT-X PMT-001 JV-001 JV-001 SJ-001"},
    };
    for (const auto& c : cases) {
        QStringList numbers;
        for (const Voucher& v : vouchersOf(exportVouchers(b, c.period))) numbers << v.number;
        EXPECT_EQ(numbers.join(QLatin1Char(' ')).toStdString(), c.numbers) << c.what;
    }
}

// June holds no voucher, so the outcome is NoTransactions and no file may appear at the path.
TEST_F(TallyExportTest, APeriodWithoutVouchersWritesNoFile) {
    Books& b = books();
    addEveryKind(b);
    const ExportResult r = write_tally_transactions(
        b, path(), ExportPeriod{QDate(2024, 6, 1), QDate(2024, 6, 30)}, kLf);
    EXPECT_EQ(r.outcome, ExportResult::Outcome::NoTransactions);
    EXPECT_FALSE(QFile::exists(path()));
    // All vouchers of empty books still write a file, with an empty request.
    Books& empty = books();
    const ExportResult all = write_tally_transactions(empty, path(), std::nullopt, kLf);
    ASSERT_TRUE(all.ok());
    EXPECT_TRUE(readFile(path()).contains("<REQUESTDATA />"));
}

TEST_F(TallyExportTest, AFailedExportKeepsTheEarlierFile) {
    Books& b = books();
    addEveryKind(b);
    // The first export succeeds and leaves a file whose bytes the failed export must not touch.
    ASSERT_TRUE(write_tally_transactions(b, path(), std::nullopt, kLf).ok());
    const QByteArray earlier = readFile(path());
    // A null QVariant as the rate makes the next export fail on that stock journal line.
    b.stock_journals.front()->production_items.front().rate = QVariant();  // a line without rate
    const ExportResult failed = write_tally_transactions(b, path(), std::nullopt, kLf);
    EXPECT_EQ(failed.outcome, ExportResult::Outcome::Failed);
    EXPECT_TRUE(failed.error.contains(QStringLiteral("rate"))) << failed.error.toStdString();
    // The earlier file must survive byte for byte.
    EXPECT_EQ(readFile(path()), earlier);
    // The pattern also catches names that merely continue past ".xml", so any file written beside
    // out.xml during the failed export fails this check.
    EXPECT_EQ(QDir(root_).entryList({QStringLiteral("*.xml*")}, QDir::Files),
              QStringList{QStringLiteral("out.xml")});
}

TEST_F(TallyExportTest, AnOpeningBalanceThatIsNoNumberWritesNoMastersFile) {
    // Two values that are no finite number: text that doesn't parse, and infinity.
    for (const QVariant& bad :
         {QVariant(QStringLiteral("abc")), QVariant(std::numeric_limits<double>::infinity())}) {
        Books& b = books();
        // back() is Packing, the ledger pushed last by books(), so a ledger late in the list is
        // enough to stop the whole masters file.
        b.ledgers.back()->opening_amount = bad;
        const ExportResult r = write_tally_masters(b, path(), QDate(2025, 1, 15), kLf);
        EXPECT_EQ(r.outcome, ExportResult::Outcome::Failed);
        EXPECT_FALSE(r.error.isEmpty());
        // Each case fails before anything is written, so the path stays absent throughout the
        // loop.
        EXPECT_FALSE(QFile::exists(path()));
    }
}

TEST_F(TallyExportTest, MastersWriteEachNameOnceAndOneRoundOff) {
    Books& b = books();
    // These padded or re-cased names repeat ledgers and a stock item already present, and the
    // export must keep only one of each.
    b.ledgers.push_back(ledger("  round OFF ", "Indirect Expenses"));
    b.ledgers.push_back(ledger(" ravi stores ", "Sundry Debtors"));
    b.ledgers.push_back(ledger("CGST OUTPUT ", "Current Liabilities"));
    b.inventory_items.push_back(stockItem(" rice ", "Box", "5%", ""));
    ASSERT_TRUE(write_tally_masters(b, path(), QDate(2025, 1, 15), kLf).ok());
    const QString xml = QString::fromUtf8(readFile(path()));
    // 9 defaults, 3 parties, "Packing", "round OFF"
    EXPECT_EQ(xml.count(QStringLiteral("<LEDGER ")), 14);
    // The books' own round-off ledger is written with its blanks trimmed but its case kept, and it
    // stands in for the added "Round Off".
    EXPECT_TRUE(xml.contains(QStringLiteral("<LEDGER NAME=\"round OFF\"")));
    EXPECT_FALSE(xml.contains(QStringLiteral("NAME=\"Round Off\"")));
    // " rice " duplicates Rice, so three stock items remain.
    EXPECT_EQ(xml.count(QStringLiteral("<STOCKITEM ")), 3);
    EXPECT_EQ(xml.count(QStringLiteral("<UNIT ")),
              3);  // KGS, PCS, BOX: the duplicate item still names a unit
}

TEST_F(TallyExportTest, QuantitiesAndRatesOfAnInvoiceLine) {
    Books& b = books();
    auto sale = std::make_shared<SaleRecord>();
    sale->invoice_no = QStringLiteral("INV-2");
    sale->customer = QStringLiteral("Ravi Stores");
    // The sale has no date; it is still exported because no period is given.
    sale->items = QStringLiteral(
        "Rice x1.50 @₹2.675 (GST 5.0%)\nNotebook x12345.67 @₹1.00 (GST 0.0%)\n"
        "Blue Pen x1234567 @₹0.01 (GST 18.0%)\nNotebook x0 @₹1.00 (GST 0.0%)");
    b.sales.push_back(sale);
    const QString xml = QString::fromUtf8(exportVouchers(b));
    EXPECT_TRUE(xml.contains(QStringLiteral("<BILLEDQTY>1.5 KGS</BILLEDQTY>")));
    // 2.675 has no exact double, and the nearest one lies just below it, yet the expected rate
    // text rounds it up to 2.68.
    EXPECT_TRUE(xml.contains(QStringLiteral("<RATE>2.68/KGS</RATE>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<REPORTINGUQCNAME>KGS-KILOGRAMS</REPORTINGUQCNAME>")));
    // 12345.67 is expected as "12345.7", and Notebook, which has no unit, is expected in PCS.
    EXPECT_TRUE(xml.contains(QStringLiteral("<ACTUALQTY>12345.7 PCS</ACTUALQTY>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ACTUALQTY>1234567 PCS</ACTUALQTY>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ACTUALQTY>0 PCS</ACTUALQTY>")));
    // No quantity may be written with an exponent; 1234567 is expected in full.
    EXPECT_FALSE(xml.contains(QStringLiteral("e+")));
}

TEST_F(TallyExportTest, ZeroAmountsGiveVouchersWithoutEntries) {
    Books& b = books();
    auto row = std::make_shared<JournalEntryRecord>();
    row->voucher_no = QStringLiteral("JV-9");
    row->debit_ledger = QStringLiteral("CASH");
    row->credit_ledger = QStringLiteral("SALES");
    // 0.004 is below half a paisa, and the test expects this journal voucher to have no entries.
    row->amount = 0.004;
    b.journal_entries.push_back(row);
    auto receipt = std::make_shared<ReceiptRecord>();
    // The receipt has only a number: no parties, date or amount.
    receipt->voucher_no = QStringLiteral("R-9");
    b.receipts.push_back(receipt);
    const std::vector<Voucher> vouchers = vouchersOf(exportVouchers(b));
    // Both records still give a voucher each, only without entries.
    ASSERT_EQ(vouchers.size(), 2u);
    EXPECT_TRUE(vouchers[0].entries.empty());
    EXPECT_TRUE(vouchers[1].entries.empty());
}

}  // namespace

namespace {

// What a Tally voucher posts, read back from the file: per ledger (in the books' lookup form of
// its name) the amount with Tally's sign turned back (debit positive), from its ledger entries
// and from its inventory lines' accounting allocations.
struct PostedVoucher {
    // VCHTYPE of the voucher element.
    QString type;
    QString number;
    // Keyed by the books' lookup form of each name; several entries to one ledger add up under one
    // key.
    std::map<QString, long long> ledgers;
    // The sum of the file's own signed amounts, which must be zero for a balanced voucher.
    long long sum = 0;
};

// "-12.34" as paise, exactly.
long long paiseOfText(const QString& text) {
    QString digits = text;
    // The text must have exactly two decimals: "5" has no point, so indexOf gives -1 against the
    // expected -2 and the check fails.
    EXPECT_EQ(digits.indexOf(QLatin1Char('.')), digits.size() - 3) << text.toStdString();
    digits.remove(QLatin1Char('.'));
    bool ok = false;
    // Parsing the digits as an integer avoids double rounding: "-12.34" becomes "-1234", which is
    // -1234 paise.
    const long long paise = digits.toLongLong(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return paise;
}

// One entry's ledger, amount and side; the side must agree with the sign (a debit is negative
// with "Yes").
void post(PostedVoucher& v, const XmlNode& entry) {
    const QString name = entry.childText(QStringLiteral("LEDGERNAME")).value_or(QString());
    const long long tally =
        paiseOfText(entry.childText(QStringLiteral("AMOUNT")).value_or(QString()));
    const QString side = entry.childText(QStringLiteral("ISDEEMEDPOSITIVE")).value_or(QString());
    // A zero amount has no side to check.
    if (tally != 0) {
        EXPECT_EQ(side, tally < 0 ? QStringLiteral("Yes") : QStringLiteral("No"))
            << v.number.toStdString() << " " << name.toStdString();
    }
    // The Tally sign is turned back, so a debit of 2.50, written as -2.50 with "Yes", is stored as
    // +250, the books' sign.
    v.ledgers[_ledger_lookup_key(name)] -= tally;
    v.sum += tally;
}

// Calls the callback once per VOUCHER element. Ledger entries under either list tag are posted.
// Each inventory line outside a stock journal must carry an accounting allocation and a batch
// allocation with its amount, and only the allocation is posted, so the line counts once.
std::vector<PostedVoucher> postedVouchers(const QString& path) {
    std::vector<PostedVoucher> out;
    const auto error =
        readXmlFileElements(path, {QStringLiteral("VOUCHER")}, [&](const XmlNode& node) {
            PostedVoucher v;
            v.type = node.attribute(QStringLiteral("VCHTYPE"));
            v.number = node.childText(QStringLiteral("VOUCHERNUMBER")).value_or(QString());
            for (const auto& child : node.children) {
                if (child->name == QLatin1String("LEDGERENTRIES.LIST") ||
                    child->name == QLatin1String("ALLLEDGERENTRIES.LIST")) {
                    post(v, *child);
                } else if (child->name == QLatin1String("ALLINVENTORYENTRIES.LIST") &&
                           v.type != QLatin1String("Stock Journal")) {
                    // The line, its batch and its allocation carry one amount.
                    const XmlNode* allocation =
                        child->child(QStringLiteral("ACCOUNTINGALLOCATIONS.LIST"));
                    const XmlNode* batch = child->child(QStringLiteral("BATCHALLOCATIONS.LIST"));
                    EXPECT_TRUE(allocation && batch) << v.number.toStdString();
                    // After the failed expectation, the line is skipped so that a missing
                    // allocation is not dereferenced.
                    if (!allocation || !batch) continue;
                    EXPECT_EQ(child->childText(QStringLiteral("AMOUNT")),
                              allocation->childText(QStringLiteral("AMOUNT")));
                    EXPECT_EQ(child->childText(QStringLiteral("AMOUNT")),
                              batch->childText(QStringLiteral("AMOUNT")));
                    EXPECT_EQ(child->childText(QStringLiteral("ISDEEMEDPOSITIVE")),
                              allocation->childText(QStringLiteral("ISDEEMEDPOSITIVE")));
                    post(v, *allocation);
                }
            }
            out.push_back(v);
        });
    // A read error is reported, but the vouchers read so far are still returned.
    EXPECT_FALSE(error.has_value()) << (error ? error->text().toStdString() : std::string());
    return out;
}

// The figures a saver stores: taxable and GST rounded once, the net rounded with Auto Round Off.
VoucherFigures stored(double taxable, double gst, bool autoRoundOff) {
    return voucher_figures(taxable, gst, autoRoundOff);
}

class TallyEntriesTest : public TallyExportTest {
protected:
    // Awkward vouchers of every kind, stored as the savers store them: a half-paisa of GST
    // within the state, half-paisa lines, Auto Round Off up and down, inter-state parties, Cash
    // and Bank settlement (a second bank named by the voucher), a Tally import, a receipt of
    // 2.675 and one of -5.00, and the books' own "Round Off" ledger under a name of other case.
    Books& sampleBooks() {
        // The ledgers the sample vouchers name are added on top of the small books, including the
        // padded " round OFF " that must take the round-off.
        Books& b = books();
        for (const auto& [name, group] :
             {std::make_pair("HDFC Bank", "Bank Accounts"), std::make_pair("SBI", "Bank Accounts"),
              std::make_pair("Packing", "Indirect Incomes"),
              std::make_pair("Freight", "Direct Expenses"),
              std::make_pair(" round OFF ", "Indirect Expenses")}) {
            b.ledgers.push_back(ledger(name, group));
        }
        b._rebuild_ledger_indexes();

        // A settlement ledger is set only when the text isn't empty. The stored fields take
        // rupees_of each figure of voucher_figures, as a saver would store them.
        const auto sale = [&](const char* no, const char* customer, const char* mode,
                              const char* settlement, const char* items, double taxable, double gst,
                              bool autoRound) {
            auto s = std::make_shared<SaleRecord>();
            s->invoice_no = QString::fromLatin1(no);
            s->customer = QString::fromLatin1(customer);
            s->payment_mode = QString::fromLatin1(mode);
            if (*settlement) s->settlement_ledger = QString::fromLatin1(settlement);
            s->date = QStringLiteral("2024-06-01");
            s->items = QString::fromUtf8(items);
            const VoucherFigures f = stored(taxable, gst, autoRound);
            s->taxable_amount = rupees_of(f.taxable);
            s->gst_amount = rupees_of(f.gst);
            s->round_off = rupees_of(f.round_off);
            s->total_amount = rupees_of(f.net);
            b.sales.push_back(s);
        };
        // 2.50 taxable plus 0.125 GST: the split expected later is 0.06 and 0.06, so the customer
        // owes 2.50 + 0.12 = 2.62.
        sale("S-1", "Ravi Stores", "Credit", "", "Ledger: Packing @₹2.50 (GST 5.0%)", 2.5, 0.125,
             false);
        // Two lines of 0.5 × 10.25 = 5.125 each, plus 0.99, make 11.24. GST 0.1782 becomes 0.09 +
        // 0.09, and 11.42 rounds down to 11.00, so "round OFF" carries -0.42.
        sale("S-2", "Walk-in Buyer", "Cash", "",
             "Notebook x0.50 @₹10.25 (GST 0.0%)\nNotebook x0.50 @₹10.25 (GST 0.0%)\n"
             "Blue Pen x1.00 @₹0.99 (GST 18.0%)",
             11.24, 0.1782, true);
        // 5.125 + 100.40 is stored as 105.53. IGST 0.26 makes 105.79, rounded to 106.00 with 0.21,
        // and SBI settles it.
        sale("S-3", "Mumbai Supplies", "Bank", "SBI",
             "Rice x0.50 @₹10.25 (GST 5.0%)\nLedger: Packing @₹100.40 (GST 0.0%)", 105.525, 0.25625,
             true);
        // A Tally import with no lines, as in addEveryKind's T-9, but without Auto Round Off.
        sale("S-4", "Ravi Stores", "Credit", "", "Imported from Tally", 1000, 180, false);

        const auto purchase = [&](const char* no, const char* supplier, const char* mode,
                                  const char* settlement, const char* items, double taxable,
                                  double gst, bool autoRound) {
            auto p = std::make_shared<PurchaseRecord>();
            p->invoice_no = QString::fromLatin1(no);
            p->supplier = QString::fromLatin1(supplier);
            p->payment_mode = QString::fromLatin1(mode);
            if (*settlement) p->settlement_ledger = QString::fromLatin1(settlement);
            p->date = QStringLiteral("2024-06-02");
            p->items = QString::fromUtf8(items);
            const VoucherFigures f = stored(taxable, gst, autoRound);
            p->taxable_amount = rupees_of(f.taxable);
            p->gst_amount = rupees_of(f.gst);
            p->round_off = rupees_of(f.round_off);
            p->net_amount = rupees_of(f.net);
            b.purchases.push_back(p);
        };
        // Freight of 100.40 with no GST rounds down to 100.00 paid from SBI. In the file, Freight
        // is -100.40, SBI 100.00 and "round OFF" 0.40.
        purchase("P-1", "Ravi Stores", "Bank", "SBI", "Ledger: Freight @₹100.40 (GST 0.0%)", 100.4,
                 0, true);
        // 3 × 33.33 = 99.99 with 4.9995 GST: a half-paisa of GST, kept without Auto Round Off.
        purchase("P-2", "Mumbai Supplies", "Credit", "", "Rice x3.00 @₹33.33 = ₹99.99 (GST 5.0%)",
                 99.99, 4.9995, false);
        purchase("P-3", "Ravi Stores", "Cash", "", "Ledger: Freight @₹2.50 (GST 5.0%)", 2.5, 0.125,
                 true);

        auto debit = std::make_shared<DebitNoteRecord>();
        debit->note_no = QStringLiteral("DN-1");
        debit->supplier = QStringLiteral("Mumbai Supplies");
        debit->mode = QStringLiteral("Cash");
        debit->date = QStringLiteral("2024-06-03");
        debit->items = QStringLiteral("Rice x0.50 @₹10.25 (GST 5.0%)");
        // The same half-paisa figures as S-3's Rice line, 5.125 and 0.25625, here on a Cash debit
        // note with Auto Round Off.
        VoucherFigures f = stored(5.125, 0.25625, true);
        debit->taxable_amount = rupees_of(f.taxable);
        debit->gst_amount = rupees_of(f.gst);
        debit->round_off = rupees_of(f.round_off);
        debit->net_amount = rupees_of(f.net);
        b.debit_notes.push_back(debit);

        auto credit = std::make_shared<CreditNoteRecord>();
        credit->note_no = QStringLiteral("CN-1");
        credit->customer = QStringLiteral("Ravi Stores");
        credit->mode = QStringLiteral("Bank");
        credit->date = QStringLiteral("2024-06-04");
        credit->items = QStringLiteral("Blue Pen x1.00 @₹2.50 (GST 5.0%)");
        // The figures are reused for the credit note, the same 2.50 and 0.125 as S-1, without
        // rounding.
        f = stored(2.5, 0.125, false);
        credit->taxable_amount = rupees_of(f.taxable);
        credit->gst_amount = rupees_of(f.gst);
        credit->round_off = rupees_of(f.round_off);
        credit->net_amount = rupees_of(f.net);
        b.credit_notes.push_back(credit);

        auto receipt = std::make_shared<ReceiptRecord>();
        receipt->voucher_no = QStringLiteral("RC-1");
        receipt->received_from = QStringLiteral("Ravi Stores");
        receipt->deposit_to = QStringLiteral("HDFC Bank");
        // The file is expected to show this receipt as 2.67, the books' own amount for it.
        receipt->amount = 2.675;
        receipt->date = QStringLiteral("2024-06-05");
        b.receipts.push_back(receipt);
        // Copy-constructed, so the refund keeps the party and date and changes only the number,
        // deposit ledger and sign.
        auto refund = std::make_shared<ReceiptRecord>(*receipt);
        refund->voucher_no = QStringLiteral("RC-2");
        refund->deposit_to = QStringLiteral("CASH");
        refund->amount = -5.0;
        b.receipts.push_back(refund);

        auto payment = std::make_shared<PaymentRecord>();
        payment->voucher_no = QStringLiteral("PM-1");
        payment->pay_to = QStringLiteral("Mumbai Supplies");
        payment->payment_from = QStringLiteral("CASH");
        payment->amount = 100.0;
        payment->date = QStringLiteral("2024-06-06");
        b.payments.push_back(payment);

        auto journal = std::make_shared<JournalEntryRecord>();
        journal->voucher_no = QStringLiteral("JV-1");
        journal->debit_ledger = QStringLiteral("Freight");
        journal->credit_ledger = QStringLiteral("CASH");
        // The file is expected to show this journal as 0.12 on each side.
        journal->amount = 0.125;
        journal->date = QStringLiteral("2024-06-07");
        b.journal_entries.push_back(journal);
        return b;
    }
};

// Tally's ledgers must end where the books' do: every ledger of every voucher (a Cash or Bank
// invoice on its cash or bank ledger, with no voucher of its own beside it) carries in the file
// exactly the books' entry for it, and every voucher in the file balances.
TEST_F(TallyEntriesTest, EveryLedgerCarriesTheBooksAmount) {
    Books& b = sampleBooks();
    // No period is given, so every sample voucher is exported.
    ASSERT_TRUE(write_tally_transactions(b, path(), std::nullopt, kLf).ok());
    const std::vector<PostedVoucher> file = postedVouchers(path());

    // The books' entries, in the order of the file.
    std::vector<std::pair<QString, VoucherEntries>> books;
    // The books' entries are built kind by kind in the file's order. The sample books hold no
    // stock journal, so every file voucher has a counterpart.
    for (const auto& r : b.sales) books.emplace_back(textOf(r->invoice_no), voucher_entries(b, *r));
    for (const auto& r : b.purchases)
        books.emplace_back(textOf(r->invoice_no), voucher_entries(b, *r));
    for (const auto& r : b.debit_notes)
        books.emplace_back(textOf(r->note_no), voucher_entries(b, *r));
    for (const auto& r : b.credit_notes)
        books.emplace_back(textOf(r->note_no), voucher_entries(b, *r));
    for (const auto& r : b.receipts)
        books.emplace_back(textOf(r->voucher_no), voucher_entries(b, *r));
    for (const auto& r : b.payments)
        books.emplace_back(textOf(r->voucher_no), voucher_entries(b, *r));
    for (const auto& r : b.journal_entries)
        books.emplace_back(textOf(r->voucher_no), voucher_entries(b, *r));

    std::vector<std::map<QString, long long>> posted;
    std::vector<QString> numbers;
    for (const PostedVoucher& v : file) {
        // Each voucher of the file must sum to zero in Tally's own signs.
        EXPECT_EQ(v.sum, 0) << v.type.toStdString() << " " << v.number.toStdString();
        posted.push_back(v.ledgers);
        numbers.push_back(v.number);
    }
    // Equal counts also mean the file adds no voucher of its own, such as a receipt for a Cash or
    // Bank invoice.
    ASSERT_EQ(posted.size(), books.size());
    for (std::size_t i = 0; i < books.size(); ++i) {
        SCOPED_TRACE(books[i].first.toStdString());
        EXPECT_EQ(numbers[i], books[i].first);
        // The books' own posting must balance first, or the comparison below would mean nothing.
        ASSERT_EQ(books[i].second.balance(), 0);
        std::map<std::string, long long> expected;
        for (const LedgerEntry& e : books[i].second.ledgers) {
            // Amounts are summed by lookup key, since one ledger can appear in several entries of
            // a voucher.
            expected[_ledger_lookup_key(e.name).toStdString()] += e.amount;
        }
        std::map<std::string, long long> got;
        for (const auto& [ledger, amount] : posted[i]) {
            // Ledgers whose amounts cancel to zero in the file are dropped before the whole maps
            // are compared.
            if (amount != 0) got[ledger.toStdString()] = amount;
        }
        EXPECT_EQ(got, expected);
    }
}

// The figures themselves, where the old export rounded each line on its own: the lines of one
// voucher share the books' sales amount (the paisa left over goes to the largest line), the
// receipt of 2.675 is the books' 2.67, the GST of 0.125 splits 0.06 and 0.06, Auto Round Off
// goes to the books' own "Round Off" ledger by its stored name, and a Cash or Bank invoice is
// the party entry of the cash or bank ledger it settled in (the bank the voucher names), with no
// receipt or payment of its own.
TEST_F(TallyEntriesTest, SharesAndNamesOfTheAwkwardVouchers) {
    Books& b = sampleBooks();
    const std::vector<Voucher> vouchers = vouchersOf(exportVouchers(b));
    std::map<QString, QStringList> entries;
    for (const Voucher& v : vouchers) {
        // operator[] groups vouchers by number; two vouchers with the same number would merge into
        // one list.
        QStringList& list = entries[v.number];
        for (const Entry& e : v.entries) list << e.name + QLatin1Char('=') + e.amount;
    }
    const struct {
        const char* number;
        const char* entries;
    } cases[] = {
        {"S-1", "Packing=2.50, Ravi Stores=-2.62, CGST OUTPUT=0.06, SGST OUTPUT=0.06"},
        {"S-2",
         "Notebook=5.13, Notebook=5.12, Blue Pen=0.99, CASH=-11.00, "
         "CGST OUTPUT=0.09, SGST OUTPUT=0.09, round OFF=-0.42"},
        {"R-S-2", ""},
        // 5.125 + 100.40 is stored as 105.53: the one item line carries the books' sales share,
        // 5.13, though alone it would round to 5.12.
        {"S-3", "Rice=5.13, Packing=100.40, SBI=-106.00, IGST OUTPUT=0.26, round OFF=0.21"},
        {"R-S-3", ""},
        {"P-1", "Freight=-100.40, SBI=100.00, round OFF=0.40"},
        {"RC-1", "HDFC Bank=-2.67, Ravi Stores=2.67"},
        // A stored negative receipt credits the cash as the books post it.
        {"RC-2", "CASH=5.00, Ravi Stores=-5.00"},
        {"JV-1", "Freight=-0.12, CASH=0.12"},
    };
    // A number absent from the file reads as an empty list here, so "R-S-2" and "R-S-3" expect no
    // voucher with entries under those numbers.
    for (const auto& c : cases) {
        EXPECT_EQ(entries[QString::fromUtf8(c.number)].join(QStringLiteral(", ")).toStdString(),
                  c.entries)
            << c.number;
    }
}

// The awkward vouchers byte for byte, with markup and other scripts in the names and texts, line
// names matched to stock items by key and by closeness or not at all, a stock journal out of
// stock items the books lack, and the Windows line break: the streaming writer must keep every
// one of these paths exactly as it is.
TEST_F(TallyEntriesTest, AwkwardVouchersWithMarkupInNamesMatchTheGoldenFile) {
    Books& b = sampleBooks();
    // A party whose name holds an ampersand, angle brackets and quotes, placed in Goa, another
    // state than the firm's.
    b.ledgers.push_back(ledger("A & B <\"Q\"> Traders", "Sundry Debtors", 0, "DR", "", "Goa"));
    // A stock item whose name holds a dash, accented letters and an emoji, with the unit "Ltr".
    b.inventory_items.push_back(stockItem("Chai – ünïcode 🍵", "Ltr", "12%", "0902"));
    b._rebuild_ledger_indexes();
    auto sale = std::make_shared<SaleRecord>();
    sale->invoice_no = QStringLiteral("S&9");
    sale->customer = QStringLiteral(" A & B <\"Q\"> Traders ");
    sale->payment_mode = QStringLiteral("Credit");
    sale->date = QStringLiteral("2024-06-08");
    // The line names cover "blue-pen" and "Blu Pens" for Blue Pen, the new Chai item, and "No Such
    // Thing" matching nothing. One line ends in CR LF inside the stored text.
    sale->items = QStringLiteral(
        "blue-pen x3.00 @₹1.10 (GST 18.0%)\nBlu Pens x1.00 @₹2.00 (GST 18.0%)\r\n"
        "Chai – ünïcode 🍵 x0.25 @₹400.00 (GST 12.0%)\nNo Such Thing x1.00 @₹1.00 (GST 0.0%)");
    // 3.30 + 2.00 + 100.00 + 1.00 = 106.30 taxable and 0.594 + 0.36 + 12.00 = 12.954 GST, stored
    // with Auto Round Off.
    const VoucherFigures f = stored(3.3 + 2.0 + 100.0 + 1.0, 0.594 + 0.36 + 12.0, true);
    sale->taxable_amount = rupees_of(f.taxable);
    sale->gst_amount = rupees_of(f.gst);
    sale->round_off = rupees_of(f.round_off);
    sale->total_amount = rupees_of(f.net);
    b.sales.push_back(sale);
    auto receipt = std::make_shared<ReceiptRecord>();
    receipt->voucher_no = QStringLiteral("RC<3>");
    receipt->received_from = QStringLiteral("A & B <\"Q\"> Traders");
    receipt->deposit_to = QStringLiteral("SBI");
    receipt->amount = 12.5;
    receipt->date = QStringLiteral("2024-06-09");
    // The narration holds a tab, quotes, an ampersand and the characters of "&#4;"; the golden
    // fixes how each of them is written.
    receipt->narration = QStringLiteral("Tab\there & \"quoted\" &#4; kept");
    b.receipts.push_back(receipt);
    auto sj = std::make_shared<StockJournalRecord>();
    sj->voucher_no = QStringLiteral("SJ-2");
    sj->date = QStringLiteral("2024-06-10");
    // The consumed name is close to, but not equal to, the new Chai item and has a negative
    // quantity. The produced "Mystery Box" matches no stock item.
    sj->consumption_items.push_back({QStringLiteral("chai ünïcode"), -1.5, 2.675});
    sj->production_items.push_back({QStringLiteral("Mystery Box"), 3.0, 0.125});
    b.stock_journals.push_back(sj);

    const QString crlf = QStringLiteral("\r\n");
    // The whole file uses CR LF, so the golden holds CR LF as well.
    ASSERT_TRUE(write_tally_transactions(b, path(), std::nullopt, crlf).ok());
    expectGolden(readFile(path()), "vouchers_awkward_crlf.xml");
}

// Books without a bank ledger keep a Bank sale on the customer, as the posting does; the file
// then makes up no receipt to a bank ledger that neither the books nor Tally hold.
TEST_F(TallyExportTest, ABankSaleWithoutABankLedgerStaysOnTheCustomer) {
    // The small books from books() hold no bank ledger.
    Books& b = books();
    auto sale = std::make_shared<SaleRecord>();
    sale->invoice_no = QStringLiteral("INV-5");
    sale->customer = QStringLiteral("Ravi Stores");
    sale->payment_mode = QStringLiteral("Bank");
    sale->date = QStringLiteral("2024-05-01");
    sale->items = QStringLiteral("Notebook x1.00 @₹5.00 (GST 0.0%)");
    sale->taxable_amount = 5.0;
    sale->gst_amount = 0.0;
    sale->total_amount = 5.0;
    b.sales.push_back(sale);
    const std::vector<Voucher> vouchers = vouchersOf(exportVouchers(b));
    ASSERT_EQ(vouchers.size(), 1u);
    QStringList got;
    for (const Entry& e : vouchers[0].entries) got << e.name + QLatin1Char('=') + e.amount;
    // The file keeps both entries on the item and the customer.
    EXPECT_EQ(got.join(QStringLiteral(", ")), QStringLiteral("Notebook=5.00, Ravi Stores=-5.00"));
    const VoucherEntries posted = voucher_entries(b, *sale);
    ASSERT_EQ(posted.ledgers.size(), 2u);
    EXPECT_EQ(posted.ledgers[0].name, QStringLiteral("Ravi Stores"));
    // The books' posting agrees: the customer first, debited 500 paise, which is 5.00 in the file.
    EXPECT_EQ(posted.ledgers[0].amount, 500);
}

// Masters: the ledger that takes the round-off is written once, the books' own when they hold
// one (by any case and blanks), else the one the export adds.
TEST_F(TallyExportTest, MastersWriteTheRoundOffLedgerOnce) {
    const struct {
        const char* what;
        const char* booksName;  // null: the books hold none
        const char* written;
        const char* group;
    } cases[] = {
        {"none in the books: the export adds it", nullptr, "Round Off", "Indirect Expenses"},
        {"as the books create it", "Round Off", "Round Off", "Indirect Expenses"},
        {"other case and blanks, other group", " round OFF ", "round OFF", "Indirect Incomes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Books& b = books();
        // Only the cases that name a books' ledger add one.
        if (c.booksName) b.ledgers.push_back(ledger(c.booksName, c.group));
        b._rebuild_ledger_indexes();
        ASSERT_TRUE(write_tally_masters(b, path(), QDate(2025, 1, 15), kLf).ok());
        std::vector<std::pair<QString, QString>> roundOff;  // name, parent
        // Every LEDGER element is visited, and those whose lookup key is "round off" are collected
        // with their parent group.
        readXmlFileElements(path(), {QStringLiteral("LEDGER")}, [&](const XmlNode& node) {
            const QString name = node.attribute(QStringLiteral("NAME"));
            if (_ledger_lookup_key(name) == QLatin1String("round off")) {
                roundOff.emplace_back(name,
                                      node.childText(QStringLiteral("PARENT")).value_or(QString()));
            }
        });
        // Exactly one round-off ledger, whatever the books hold.
        ASSERT_EQ(roundOff.size(), 1u);
        EXPECT_EQ(roundOff[0].first, QString::fromLatin1(c.written));
        // The group is the books' own when they hold the ledger, and Indirect Expenses when the
        // export adds it.
        EXPECT_EQ(roundOff[0].second, QString::fromLatin1(c.group));
    }
}

}  // namespace
