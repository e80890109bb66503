// The two Tally imports over real books: the export's own files read back, a second import
// adding nothing, fields an existing stock item keeps, a table of hostile files that must each
// fail with nothing changed, UTF-16, and an imported sale undone exactly by its deletion.
#include <gtest/gtest.h>

#include <QTextCodec>
#include <map>

#include "common/numbers.h"
#include "interchange/import_fixture.h"
#include "interchange/tally_export.h"
#include "interchange/tally_import.h"
#include "purchases/notes.h"
#include "purchases/purchase_voucher.h"
#include "sales/sales_saving.h"
#include "store/random_vouchers.h"
#include "store/voucher_entries.h"
#include "support/builders.h"
#include "vouchers/cash_vouchers.h"
#include "vouchers/journals.h"

using namespace zubo;
using namespace zubo::interchange;
using zubo::testing::goldenTallyFile;
using zubo::testing::listsText;
using zubo::testing::readFile;
using zubo::testing::tablesText;
using zubo::testing::writeFile;

namespace {

// Returns the first ledger whose stored name equals the given one exactly, case and spaces
// included, or nullptr when none does. It is a plain scan of the list, so a test can look a ledger
// up without going through the books' indexes.
LedgerPtr ledgerNamed(const Books& b, const char* name) {
    for (const LedgerPtr& l : b.ledgers) {
        if (textOf(l->name) == QLatin1String(name)) return l;
    }
    return nullptr;
}

// This is the same exact-match scan over the stock items, reading the wanted name as UTF-8.
// Because it is case-sensitive, it finds "Blue Pen" only if the import kept the existing item's
// spelling rather than the file's "blue pen".
InventoryItemPtr itemNamed(const Books& b, const char* name) {
    for (const InventoryItemPtr& i : b.inventory_items) {
        if (textOf(i->name) == QString::fromUtf8(name)) return i;
    }
    return nullptr;
}

// Signed balances (debit positive) to the paisa, by ledger name: a balance that went through
// zero may come back on the other side with the same value.
std::map<QString, QString> signedBalances(const Books& b) {
    // The map is keyed by name, so when two ledgers share a name, only the later one's balance is
    // left in the map.
    std::map<QString, QString> out;
    for (const LedgerPtr& l : b.ledgers) {
        const double amount = numberOf(l->closing_amount);
        // Only a "CR" from balanceSide flips the sign; any other result counts as debit. For
        // example, CR 50 gives "-50.00" and DR 75.5 gives "75.50".
        const double sign = balanceSide(l->closing_type) == QLatin1String("CR") ? -1.0 : 1.0;
        // Rounding to two places before formatting makes balances that differ below a paisa
        // compare equal as text.
        out[textOf(l->name)] = fixed(round2(sign * amount), 2);
    }
    return out;
}

// Each UTF-16 unit goes out low byte first after the FF FE mark, so 'A' (0x0041) is written as 41
// 00. A character outside the basic plane is written as its two surrogate units, because QString
// already holds it that way.
QByteArray utf16WithBom(const QByteArray& utf8) {
    const QString text = QString::fromUtf8(utf8);
    // The explicit length of 2 keeps the two mark bytes from being measured as a C string.
    QByteArray out("\xFF\xFE", 2);
    for (const QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

const char kMastersHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ENVELOPE><BODY>";
const char kMastersTail[] = "</BODY></ENVELOPE>\n";

// The fixture sits over the shared books test base. open() opens books for a firm session, and
// file() writes the given bytes under the fixture's temporary directory and returns the path that
// the import functions take.
class TallyImportTest : public zubo::testing::BooksTest {
protected:
    Books& open() { return openBooks(zubo::testing::firmSession()); }
    QString file(const char* name, const QByteArray& bytes) {
        const QString path = tmp_.filePath(QString::fromLatin1(name));
        writeFile(path, bytes);
        return path;
    }
};

}  // namespace

// The ledger count is taken before the first import of the golden masters file, so that
// ledgers_added can be checked against how much the list actually grew.
TEST_F(TallyImportTest, ExportedMastersImportBackAndASecondImportAddsNothing) {
    Books& b = open();
    const int before = static_cast<int>(b.ledgers.size());
    const ImportResult first =
        import_tally_masters_file(b, goldenTallyFile("masters_small_books.xml"));
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    // The golden file carries three stock items, all of them new to these books, so none counts as
    // updated.
    EXPECT_EQ(first.items_added, 3);
    EXPECT_EQ(first.items_updated, 0);
    EXPECT_EQ(before + first.ledgers_added, static_cast<int>(b.ledgers.size()));

    // Ravi Stores covers the fields a party ledger carries: group, opening side and amount,
    // closing side, a two-line address with its line break kept, and the GSTIN.
    const LedgerPtr ravi = ledgerNamed(b, "Ravi Stores");
    ASSERT_TRUE(ravi);
    EXPECT_EQ(textOf(ravi->group), "Sundry Debtors");
    EXPECT_EQ(textOf(ravi->opening_type), "DR");
    EXPECT_EQ(numberOf(ravi->opening_amount), 1500.0);
    EXPECT_EQ(textOf(ravi->closing_type), "DR");
    EXPECT_EQ(textOf(ravi->address), "12 Station Road\nJaipur");
    EXPECT_EQ(textOf(ravi->gst_number), "08ABCDE1234F1Z5");
    const LedgerPtr mumbai = ledgerNamed(b, "Mumbai Supplies");
    ASSERT_TRUE(mumbai);
    EXPECT_EQ(textOf(mumbai->opening_type), "CR");
    // An amount of 2500.75 on the credit side checks that paise survive the trip.
    EXPECT_EQ(numberOf(mumbai->opening_amount), 2500.75);
    const LedgerPtr cgst = ledgerNamed(b, "CGST OUTPUT");
    ASSERT_TRUE(cgst);
    EXPECT_EQ(textOf(cgst->group), "Duties & Taxes");
    const LedgerPtr roundOff = ledgerNamed(b, "Round Off");
    ASSERT_TRUE(roundOff);
    EXPECT_EQ(textOf(roundOff->group), "Indirect Expenses");

    // Fields the masters file does not carry come back at their zero values: opening quantity and
    // purchase price of "0.00", and serial tracking of "0".
    const InventoryItemPtr rice = itemNamed(b, "Rice");
    ASSERT_TRUE(rice);
    EXPECT_EQ(textOf(rice->unit), "KGS");
    EXPECT_EQ(textOf(rice->hsn_code), "1006");
    EXPECT_EQ(textOf(rice->gst), "5%");
    EXPECT_EQ(textOf(rice->opening_qty), "0.00");
    EXPECT_EQ(textOf(rice->purchase_price), "0.00");
    EXPECT_EQ(textOf(rice->track_serials), "0");

    // The tables hold what the lists hold.
    const QString lists = listsText(b);
    // Reloading ledgers and inventory from the database replaces the in-memory lists. Identical
    // list text then shows the import wrote to the tables exactly what it put in the lists.
    b.load_ledgers();
    b.load_inventory();
    EXPECT_EQ(listsText(b), lists);

    const QString tables = tablesText(b.conn());
    // This is a second import of the same file. Every master is already present, so each one must
    // be matched by name and updated rather than added.
    const ImportResult second =
        import_tally_masters_file(b, goldenTallyFile("masters_small_books.xml"));
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.ledgers_added, 0);
    EXPECT_EQ(second.items_added, 0);
    // Each ledger the first run added or updated counts as updated now, and the list length stays
    // where the first run left it.
    EXPECT_EQ(second.ledgers_updated, first.ledgers_added + first.ledgers_updated);
    EXPECT_EQ(second.items_updated, 3);
    EXPECT_EQ(static_cast<int>(b.ledgers.size()), before + first.ledgers_added);
}

TEST_F(TallyImportTest, FieldsReadAsTheFileCarriesThem) {
    Books& b = open();
    // This item is saved with every field set. The file below names it "blue pen" in lower case,
    // so the import has to match it regardless of case, which the items_updated count of 1
    // confirms.
    auto pen = std::make_shared<InventoryItemRecord>();
    pen->name = QStringLiteral("Blue Pen");
    pen->unit = QStringLiteral("PCS");
    pen->gst = QStringLiteral("12%");
    pen->opening_qty = QStringLiteral("7.00");
    pen->purchase_price = QStringLiteral("12.00");
    pen->description = QStringLiteral("ink");
    pen->track_serials = QStringLiteral("1");
    b.inventory_items.push_back(pen);
    // Saving first puts the pen in the tables as well as the list, so the import meets it in both
    // places.
    b.save_inventory_to_file();

    // The cases, in order: an &amp; entity in a name; a bare ampersand plus a character reference
    // to a control character; a GSTIN inside a registration list; an opening of "nan"; a ledger
    // with no name; the lower-case item; an item named by a NAME element, with a quantity carrying
    // a comma and a unit, a cost that is no number, two HSN codes and two rate lists; and an item
    // whose batch allocations include one nested inside an unknown element.
    const QByteArray body =
        "<LEDGER NAME=\"Rama &amp; Sons\"><PARENT>Sundry Debtors</PARENT>"
        "<OPENINGBALANCE>-2500</OPENINGBALANCE></LEDGER>"
        "<LEDGER NAME=\"Bare & Co&#4;\"><PARENT>Sundry Creditors</PARENT>"
        "<OPENINGBALANCE>2500</OPENINGBALANCE>"
        "<LEDGSTREGDETAILS.LIST><GSTIN>27AAAAA0000A1Z5</GSTIN></LEDGSTREGDETAILS.LIST></LEDGER>"
        "<LEDGER NAME=\"No Opening\"><OPENINGBALANCE>nan</OPENINGBALANCE></LEDGER>"
        "<LEDGER><PARENT>nameless</PARENT></LEDGER>"
        "<STOCKITEM NAME=\"blue pen\"><BASEUNITS>PCS</BASEUNITS>"
        "<RATEDETAILS.LIST><GSTRATEDUTYHEAD>IGST</GSTRATEDUTYHEAD></RATEDETAILS.LIST>"
        "</STOCKITEM>"
        "<STOCKITEM><NAME>Widget</NAME><OPENINGBALANCE> 1,200 PCS</OPENINGBALANCE>"
        "<STANDARDCOST>abc</STANDARDCOST><UDF:HSNCODE xmlns:UDF=\"u\">99</UDF:HSNCODE>"
        "<HSNDETAILS.LIST><HSNCODE>8471</HSNCODE></HSNDETAILS.LIST>"
        "<RATEDETAILS.LIST><GSTRATEDUTYHEAD>IGST</GSTRATEDUTYHEAD><GSTRATE>12.00</GSTRATE>"
        "</RATEDETAILS.LIST><RATEDETAILS.LIST><GSTRATEDUTYHEAD>Cess</GSTRATEDUTYHEAD>"
        "<GSTRATE>1</GSTRATE></RATEDETAILS.LIST></STOCKITEM>"
        "<STOCKITEM NAME=\"Batches\"><OPENINGBATCHALLOCATIONS.LIST><OPENINGQTY>2 KGS</OPENINGQTY>"
        "</OPENINGBATCHALLOCATIONS.LIST><X><OPENINGBATCHALLOCATIONS.LIST><OPENINGQTY>3.5</"
        "OPENINGQTY>"
        "</OPENINGBATCHALLOCATIONS.LIST></X><STANDARDCOST>12.345</STANDARDCOST>"
        "<DESCRIPTION>Loose</DESCRIPTION></STOCKITEM>";
    const ImportResult r =
        import_tally_masters_file(b, file("m.xml", QByteArray(kMastersHead) + body + kMastersTail));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // Only three ledgers are added out of the four written: the nameless one is skipped rather
    // than failing the file. Widget and Batches are added, and Blue Pen is updated.
    EXPECT_EQ(r.ledgers_added, 3);
    EXPECT_EQ(r.items_added, 2);
    EXPECT_EQ(r.items_updated, 1);

    const LedgerPtr rama = ledgerNamed(b, "Rama & Sons");
    ASSERT_TRUE(rama);
    // A negative opening in the file is a debit, so -2500 comes in as DR 2500. A positive one, as
    // for Bare & Co, comes in as CR.
    EXPECT_EQ(textOf(rama->opening_type), "DR");
    EXPECT_EQ(numberOf(rama->opening_amount), 2500.0);
    // Rama's entry carries no GSTIN, yet its GST type is expected to be Regular.
    EXPECT_EQ(textOf(rama->gst_type), "Regular");
    // The name is expected as "Bare & Co": the bare ampersand is kept and the control character is
    // gone.
    const LedgerPtr bare = ledgerNamed(b, "Bare & Co");
    ASSERT_TRUE(bare);
    EXPECT_EQ(textOf(bare->opening_type), "CR");
    EXPECT_EQ(textOf(bare->gst_number), "27AAAAA0000A1Z5");
    const LedgerPtr none = ledgerNamed(b, "No Opening");
    ASSERT_TRUE(none);
    // "nan" is not a usable amount, so the opening is 0, and a zero opening is expected on the CR
    // side.
    EXPECT_EQ(textOf(none->opening_type), "CR");
    EXPECT_EQ(numberOf(none->opening_amount), 0.0);

    // Over the existing item only what the file carries changes; IGST without a rate is 0%.
    EXPECT_EQ(textOf(pen->name), "Blue Pen");
    const InventoryItemPtr stored = itemNamed(b, "Blue Pen");
    ASSERT_TRUE(stored);
    EXPECT_EQ(textOf(stored->gst), "0%");
    // The file's entry for the pen carries none of these four fields, so each one keeps the value
    // saved above.
    EXPECT_EQ(textOf(stored->opening_qty), "7.00");
    EXPECT_EQ(textOf(stored->purchase_price), "12.00");
    EXPECT_EQ(textOf(stored->description), "ink");
    EXPECT_EQ(textOf(stored->track_serials), "1");

    const InventoryItemPtr widget = itemNamed(b, "Widget");
    ASSERT_TRUE(widget);
    EXPECT_EQ(textOf(widget->unit), "PCS");
    EXPECT_EQ(textOf(widget->hsn_code), "8471");  // UDF:HSNCODE is another element
    // Of the two rate lists, only the IGST one sets the rate, giving 12%; the Cess rate of 1 does
    // not count.
    EXPECT_EQ(textOf(widget->gst), "12%");
    EXPECT_EQ(textOf(widget->opening_qty), "1200.00");  // its thousands comma read whole
    // A standard cost of "abc" reads as 0.00 instead of refusing the file.
    EXPECT_EQ(textOf(widget->purchase_price), "0.00");
    const InventoryItemPtr batches = itemNamed(b, "Batches");
    ASSERT_TRUE(batches);
    // Opening quantities of all batch allocations are added together wherever they sit, with the
    // unit text dropped: 2 KGS plus the 3.5 inside X gives 5.50.
    EXPECT_EQ(textOf(batches->opening_qty), "5.50");
    // A cost of 12.345 is rounded to two places, giving 12.35.
    EXPECT_EQ(textOf(batches->purchase_price), "12.35");
    // This new item has no rate list at all and is expected at 18%. The existing pen, whose IGST
    // head had no rate, got 0% instead.
    EXPECT_EQ(textOf(batches->gst), "18%");
    EXPECT_EQ(textOf(batches->description), "Loose");
}

// An existing ledger's opening corrected by the file moves its running balance by the difference
// (debits positive), so the balance stays the opening plus its entries; a new ledger starts at its
// opening.
TEST_F(TallyImportTest, ACorrectedOpeningMovesTheRunningBalance) {
    Books& b = open();
    // add builds a Sundry Debtors ledger with a given opening and closing, so each ledger's
    // entries are implied by the difference. It pushes the ledger to the list without saving it.
    const auto add = [&](const char* name, const char* side, double opening,
                         const char* closingSide, double closing) {
        auto l = std::make_shared<LedgerRecord>();
        l->name = QString::fromUtf8(name);
        l->group = QStringLiteral("Sundry Debtors");
        l->opening_type = QString::fromLatin1(side);
        l->opening_amount = opening;
        l->closing_type = QString::fromLatin1(closingSide);
        l->closing_amount = closing;
        b.ledgers.push_back(l);
    };
    add("Rana & Sons", "DR", 1500.0, "DR", 1100.0);  // entries of CR 400
    add("Shah Traders", "DR", 0.0, "DR", 250.0);     // entries of DR 250
    // An opening of CR 300 and a closing of DR 700 imply entries of DR 1000.
    add("Same Opening", "CR", 300.0, "DR", 700.0);
    // The ledgers are saved before the import so that they are in the tables the import works
    // against.
    b.save_ledgers_to_file();
    const QByteArray body =
        "<LEDGER NAME=\"Rana &amp; Sons\"><OPENINGBALANCE>-1000</OPENINGBALANCE></LEDGER>"
        "<LEDGER NAME=\"Shah Traders\"><OPENINGBALANCE>300</OPENINGBALANCE></LEDGER>"
        "<LEDGER NAME=\"Same Opening\"><OPENINGBALANCE>300</OPENINGBALANCE></LEDGER>"
        "<LEDGER NAME=\"New Party\"><OPENINGBALANCE>-75.5</OPENINGBALANCE></LEDGER>";
    const ImportResult r =
        import_tally_masters_file(b, file("m.xml", QByteArray(kMastersHead) + body + kMastersTail));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // Each balance moves by the new signed opening less the old one. Rana: DR 1000 less DR 1500 is
    // -500, so 1100 becomes 600. Shah: CR 300 less DR 0 is -300, so 250 becomes -50. New Party has
    // no entries, so its balance of DR 75.50 is just its opening.
    const struct {
        const char* name;
        const char* balance;
    } expected[] = {
        {"Rana & Sons", "600.00"},   // DR 1,500 -> DR 1,000 with DR 1,100 standing
        {"Shah Traders", "-50.00"},  // DR 0 -> CR 300 with DR 250 standing
        {"Same Opening", "700.00"},  // unchanged opening, unchanged balance
        {"New Party", "75.50"},
    };
    const std::map<QString, QString> balances = signedBalances(b);
    // at() throws if the import dropped or renamed one of these ledgers, which fails the test
    // instead of comparing against an empty value.
    for (const auto& e : expected)
        EXPECT_EQ(balances.at(QString::fromUtf8(e.name)), QLatin1String(e.balance)) << e.name;
    // The tables hold what the lists hold.
    const QString lists = listsText(b);
    // Reloading the ledgers from the tables must give the same list text, which shows the
    // corrected balances were written to storage and not only held in memory.
    b.load_ledgers();
    EXPECT_EQ(listsText(b), lists);
}

TEST_F(TallyImportTest, Utf16FileWithBomImportsAsItsUtf8Original) {
    Books& b = open();
    const QByteArray utf8 = readFile(goldenTallyFile("masters_small_books.xml"));
    // The UTF-16 copy of the golden file is imported first, and the resulting tables are recorded
    // as text.
    const ImportResult r = import_tally_masters_file(b, file("m16.xml", utf16WithBom(utf8)));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const QString viaUtf16 = tablesText(b.conn());
    // Closing the books and deleting the database file makes the next open() start from empty
    // books. The UTF-8 import then adds rather than updates, so the two table texts can be
    // compared.
    closeBooks();
    ASSERT_TRUE(QFile::remove(dbPath()));
    Books& again = open();
    ASSERT_TRUE(import_tally_masters_file(again, goldenTallyFile("masters_small_books.xml")).ok());
    // Equal table text shows the UTF-16 file was read to the very same masters as its UTF-8
    // source.
    EXPECT_EQ(tablesText(again.conn()), viaUtf16);
}

TEST_F(TallyImportTest, ExportedVouchersImportOnceAndPostToTheirLedgers) {
    Books& b = open();
    // The masters are imported first so the vouchers' parties and ledgers exist. The balances
    // taken before the vouchers are the baseline their postings are measured from.
    ASSERT_TRUE(import_tally_masters_file(b, goldenTallyFile("masters_small_books.xml")).ok());
    const std::map<QString, QString> before = signedBalances(b);
    const ImportResult r =
        import_tally_vouchers_file(b, goldenTallyFile("vouchers_every_kind.xml"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // The golden vouchers file holds vouchers of every kind. Only its two sales and one purchase
    // are imported, and the rest are counted in left_out.
    EXPECT_EQ(r.sales_added, 2);
    EXPECT_EQ(r.purchases_added, 1);
    ASSERT_EQ(b.sales.size(), 2u);
    // The front sale is the file's first voucher, INV-001.
    const SaleRecord& sale = *b.sales.front();
    EXPECT_EQ(textOf(sale.invoice_no), "INV-001");
    EXPECT_EQ(textOf(sale.customer), "Ravi Stores");
    EXPECT_EQ(textOf(sale.date), "2024-05-01");
    // A cash sale, its ledger line kept as a line of its own with the rate it carried.
    EXPECT_EQ(textOf(sale.items), "Imported from Tally\nLedger: Packing @₹5.00 (GST 18.0%)");
    EXPECT_EQ(textOf(sale.payment_mode), "Cash");
    // A cash sale posts to the CASH ledger, which is recorded as the sale's settlement ledger.
    EXPECT_EQ(textOf(sale.settlement_ledger), "CASH");
    EXPECT_EQ(fixed(numberOf(sale.taxable_amount), 2), "25.00");
    EXPECT_EQ(r.left_out,
              "Not imported: 1 Receipt, 1 Payment, 2 Journals, 1 Debit Note, 1 Credit Note, "
              "1 Stock Journal (this import takes sales and purchases).");
    ASSERT_EQ(b.purchases.size(), 1u);
    EXPECT_EQ(textOf(b.purchases.front()->invoice_no), "B-77");
    EXPECT_EQ(textOf(b.purchases.front()->supplier), "Mumbai Supplies");
    // A valid id shows the sale was stored and given its key, rather than only appended to the
    // list.
    EXPECT_TRUE(b.sales.front()->id.isValid());

    const std::map<QString, QString> after = signedBalances(b);
    // The cash, Packing and sales ledgers must each have moved, which shows the vouchers were
    // posted and not merely recorded.
    EXPECT_NE(after.at(QStringLiteral("CASH")), before.at(QStringLiteral("CASH")));
    EXPECT_NE(after.at(QStringLiteral("Packing")), before.at(QStringLiteral("Packing")));
    EXPECT_NE(after.at(QStringLiteral("SALES")), before.at(QStringLiteral("SALES")));

    const QString tables = tablesText(b.conn());
    // Importing the same file again finds every voucher already in the books. The outcome is
    // NothingNew, and the tables stay exactly as they were, text for text.
    const ImportResult again =
        import_tally_vouchers_file(b, goldenTallyFile("vouchers_every_kind.xml"));
    EXPECT_EQ(again.outcome, ImportResult::Outcome::NothingNew);
    EXPECT_EQ(tablesText(b.conn()), tables);
}

TEST_F(TallyImportTest, DeletingImportedVouchersRestoresEveryBalance) {
    Books& b = open();
    ASSERT_TRUE(import_tally_masters_file(b, goldenTallyFile("masters_small_books.xml")).ok());
    // An inter-state customer too, so that one sale goes through IGST.
    const QByteArray vouchers =
        "<ENVELOPE><VOUCHER VCHTYPE=\"Sales\"><DATE>20240610</DATE><VOUCHERNUMBER>X-1"
        "</VOUCHERNUMBER><PARTYLEDGERNAME>mumbai supplies </PARTYLEDGERNAME>"
        "<LEDGERENTRIES.LIST><LEDGERNAME>Mumbai Supplies</LEDGERNAME><ISPARTYLEDGER>Yes"
        "</ISPARTYLEDGER><AMOUNT>-118.00</AMOUNT></LEDGERENTRIES.LIST>"
        "<LEDGERENTRIES.LIST><LEDGERNAME>Sales Account</LEDGERNAME><AMOUNT>100.00</AMOUNT>"
        "</LEDGERENTRIES.LIST><LEDGERENTRIES.LIST><LEDGERNAME>IGST OUTPUT</LEDGERNAME>"
        "<AMOUNT>18.00</AMOUNT></LEDGERENTRIES.LIST></VOUCHER></ENVELOPE>";
    // X-1 names its party as "mumbai supplies " in lower case with a trailing space, while its
    // party entry spells Mumbai Supplies. The baseline is taken before either vouchers file is
    // imported.
    const std::map<QString, QString> before = signedBalances(b);
    ASSERT_TRUE(import_tally_vouchers_file(b, goldenTallyFile("vouchers_every_kind.xml")).ok());
    ASSERT_TRUE(import_tally_vouchers_file(b, file("x.xml", vouchers)).ok());
    EXPECT_NE(signedBalances(b), before);
    // INV-001, T-9 and B-77 are the golden file's two sales and its purchase, and X-1 is the
    // voucher above. Deleting each one by kind and number must take back exactly what its import
    // posted.
    for (const auto& [kind, number] : {std::pair{"Sales", "INV-001"}, std::pair{"Sales", "T-9"},
                                       std::pair{"Purchase", "B-77"}, std::pair{"Sales", "X-1"}}) {
        const DeletionResult d =
            b.delete_transaction(QString::fromLatin1(kind), QString::fromLatin1(number));
        ASSERT_TRUE(d.ok()) << number << ": " << d.error.toStdString();
    }
    // The balances must equal the baseline both in memory and again after reloading the ledgers
    // from the tables, so the reversal reached storage too.
    EXPECT_EQ(signedBalances(b), before);
    b.load_ledgers();
    EXPECT_EQ(signedBalances(b), before);
}

// An imported voucher keeps the split its file's tax ledger entries give, whatever the party's
// master says; one without tax entries takes the master's. Its entries and its deletion follow
// the kept split.
TEST_F(TallyImportTest, AnImportedVoucherKeepsTheSplitOfItsFilesTaxEntries) {
    Books& b = open();
    ASSERT_TRUE(import_tally_masters_file(b, goldenTallyFile("masters_small_books.xml")).ok());
    // sale builds one sales voucher: the party's total on the debit side, Sales Account at 100.00,
    // and whatever tax entries are passed in.
    const auto sale = [](const char* number, const char* party, const char* total,
                         const QByteArray& tax) {
        return QByteArray("<VOUCHER VCHTYPE=\"Sales\"><DATE>20240610</DATE><VOUCHERNUMBER>") +
               number + "</VOUCHERNUMBER><PARTYLEDGERNAME>" + party +
               "</PARTYLEDGERNAME><LEDGERENTRIES.LIST><LEDGERNAME>" + party +
               "</LEDGERNAME><ISPARTYLEDGER>Yes</ISPARTYLEDGER><AMOUNT>-" + total +
               "</AMOUNT></LEDGERENTRIES.LIST><LEDGERENTRIES.LIST><LEDGERNAME>Sales Account"
               "</LEDGERNAME><AMOUNT>100.00</AMOUNT></LEDGERENTRIES.LIST>" +
               tax + "</VOUCHER>";
    };
    const auto tax = [](const char* ledger, const char* amount) {
        return QByteArray("<LEDGERENTRIES.LIST><LEDGERNAME>") + ledger + "</LEDGERNAME><AMOUNT>" +
               amount + "</AMOUNT></LEDGERENTRIES.LIST>";
    };
    // Each row gives the split the stored sale must carry and the GST entries it must post, in
    // paise with credits negative, so 18.00 of IGST is -1800. X-3 and X-4 show the split from the
    // masters (Mumbai Supplies IGST, Ravi Stores CGST_SGST), which X-1 and X-2 reverse through
    // their tax entries.
    const struct {
        const char* number;
        QByteArray voucher;
        const char* split;
        std::map<QString, Paise> gstEntries;
    } rows[] = {
        {"X-1",
         sale("X-1", "Ravi Stores", "118.00", tax("IGST OUTPUT", "18.00")),
         "IGST",
         {{"IGST OUTPUT", -1800}}},
        {"X-2",
         sale("X-2", "Mumbai Supplies", "118.00",
              tax("CGST OUTPUT", "9.00") + tax("SGST OUTPUT", "9.00")),
         "CGST_SGST",
         {{"CGST OUTPUT", -900}, {"SGST OUTPUT", -900}}},
        {"X-3", sale("X-3", "Mumbai Supplies", "100.00", {}), "IGST", {}},
        {"X-4", sale("X-4", "Ravi Stores", "100.00", {}), "CGST_SGST", {}},
        // Tax ledgers of the file's own, in a group under Duties & Taxes.
        {"X-5",
         sale("X-5", "Mumbai Supplies", "118.00",
              tax("Output CGST 9%", "9.00") + tax("Output SGST 9%", "9.00")),
         "CGST_SGST",
         {{"CGST OUTPUT", -900}, {"SGST OUTPUT", -900}}},
    };
    // X-5 posts to these two ledgers of the file's own. Its row expects CGST OUTPUT and SGST
    // OUTPUT entries of -900 each and nothing on these two, whose names also contain GST and would
    // therefore show up in the filter below.
    for (const char* name : {"Output CGST 9%", "Output SGST 9%"})
        b.ledgers.push_back(testing_support::makeLedger(name, "GST Payable"));
    // Rebuilding the indexes lets lookups by name see the two ledgers pushed straight into the
    // list.
    b._rebuild_ledger_indexes();
    b.save_ledgers_to_file();
    QByteArray file = "<ENVELOPE>";
    for (const auto& row : rows) file += row.voucher;
    file += "</ENVELOPE>";
    const std::map<QString, QString> before = signedBalances(b);
    ASSERT_TRUE(import_tally_vouchers_file(b, this->file("split.xml", file)).ok());
    // There is one sale per row, imported in file order, so b.sales[i] matches rows[i].
    ASSERT_EQ(b.sales.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].number);
        EXPECT_EQ(textOf(b.sales[i]->gst_split), QLatin1String(rows[i].split));
        std::map<QString, Paise> gst;
        // Every entry whose name contains GST is collected, including the file's own "Output ...
        // 9%" ledgers, so any entry left on those would break the equality.
        for (const LedgerEntry& e : voucher_entries(b, *b.sales[i]).ledgers)
            if (e.name.contains(QLatin1String("GST"))) gst[e.name] = e.amount;
        EXPECT_EQ(gst, rows[i].gstEntries);
    }
    // Of the five sales, only X-1 carries an IGST entry, 18.00 on the credit side, and that is
    // what the ledger is expected to show.
    EXPECT_EQ(signedBalances(b).at(QStringLiteral("IGST OUTPUT")), QStringLiteral("-18.00"));
    for (const auto& row : rows)
        ASSERT_TRUE(b.delete_transaction(QStringLiteral("Sales"), QLatin1String(row.number)).ok());
    EXPECT_EQ(signedBalances(b), before);
}

namespace {

// Each row is one file the import must refuse while changing nothing.
struct HostileRow {
    const char* why;
    bool vouchers;  // the vouchers import, else the masters import
    QByteArray bytes;
    // This SQL runs before the import and is dropped after it. It makes one insert fail partway
    // through an otherwise valid file, so any earlier writes of the same run must be undone.
    const char* trigger = nullptr;  // a write that fails
};

QByteArray mastersWith(const QByteArray& body) {
    return QByteArray(kMastersHead) + body + kMastersTail;
}

// The voucher balances: the party's 59.00 against SALES 50.00 and 4.50 each of CGST and SGST. In
// the date rows, only the date can therefore make it fail.
QByteArray saleVoucher(const char* number, const char* date) {
    return QByteArray("<VOUCHER VCHTYPE=\"Sales\"><DATE>") + date + "</DATE><VOUCHERNUMBER>" +
           number +
           "</VOUCHERNUMBER><PARTYLEDGERNAME>Ravi Stores</PARTYLEDGERNAME>"
           "<LEDGERENTRIES.LIST><LEDGERNAME>Ravi Stores</LEDGERNAME><ISPARTYLEDGER>Yes"
           "</ISPARTYLEDGER><AMOUNT>-59.00</AMOUNT></LEDGERENTRIES.LIST>"
           "<LEDGERENTRIES.LIST><LEDGERNAME>SALES</LEDGERNAME><AMOUNT>50.00</AMOUNT>"
           "</LEDGERENTRIES.LIST><LEDGERENTRIES.LIST><LEDGERNAME>CGST OUTPUT</LEDGERNAME>"
           "<AMOUNT>4.50</AMOUNT></LEDGERENTRIES.LIST><LEDGERENTRIES.LIST><LEDGERNAME>SGST OUTPUT"
           "</LEDGERNAME><AMOUNT>4.50</AMOUNT></LEDGERENTRIES.LIST></VOUCHER>";
}

// This ledger is new to the books and stands before the fault in several rows, so any write left
// behind by a failing file would show in the tables.
const QByteArray kNewLedger =
    "<LEDGER NAME=\"Fresh Party\"><PARENT>Sundry Debtors</PARENT></LEDGER>";

// The rows are built on each call. The golden masters file is read for the cut-off row, and one
// byte is appended after a valid UTF-16 masters file to give it an odd length.
std::vector<HostileRow> hostileRows() {
    const QByteArray golden = readFile(goldenTallyFile("masters_small_books.xml"));
    QByteArray oddUtf16 = utf16WithBom(mastersWith(kNewLedger));
    oddUtf16.append('\x20');
    // The rows, in order: a name whose entity expands 10 characters through ten and then eight
    // references, to 800; an external entity; a tag closed as LEDGR after a good ledger; the
    // golden file cut to its first two thirds; the odd-length UTF-16; an impossible or missing
    // date in a second voucher after a good first one; and inserts refused by a trigger after an
    // earlier master or sale went in.
    return {
        {"nested entities", false,
         "<?xml version=\"1.0\"?><!DOCTYPE ENVELOPE [<!ENTITY a \"aaaaaaaaaa\">"
         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
         "<ENVELOPE><LEDGER NAME=\"&c;\"><PARENT>Sundry Debtors</PARENT></LEDGER></ENVELOPE>"},
        {"external entity", false,
         "<!DOCTYPE ENVELOPE [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><ENVELOPE>" + kNewLedger +
             "<LEDGER NAME=\"&x;\"/></ENVELOPE>"},
        {"mismatched tags after a good ledger", false,
         mastersWith(kNewLedger + "<LEDGER NAME=\"Y\"><PARENT>x</PARENT></LEDGR>")},
        {"cut-off masters file", false, golden.left(golden.size() * 2 / 3)},
        {"odd-length UTF-16", false, oddUtf16},
        {"a bad DATE in the second voucher", true,
         "<ENVELOPE>" + saleVoucher("NEW-1", "20240601") + saleVoucher("NEW-2", "20240231") +
             "</ENVELOPE>"},
        {"no DATE in the second voucher", true,
         "<ENVELOPE>" + saleVoucher("NEW-1", "20240601") +
             saleVoucher("NEW-2", "x").replace("<DATE>x</DATE>", "") + "</ENVELOPE>"},
        {"a failing write of the stock items", false,
         mastersWith(kNewLedger + "<STOCKITEM NAME=\"Zed\"/>"),
         "CREATE TRIGGER refuse BEFORE INSERT ON inventory WHEN NEW.name = 'Zed' "
         "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"},
        {"a failing write of the sales", true,
         "<ENVELOPE>" + saleVoucher("NEW-1", "20240601") + saleVoucher("FAIL-1", "20240602") +
             "</ENVELOPE>",
         "CREATE TRIGGER refuse BEFORE INSERT ON sales WHEN NEW.invoice_no = 'FAIL-1' "
         "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"},
    };
}

}  // namespace

TEST_F(TallyImportTest, HostileFilesFailAndChangeNothing) {
    // The books start with the golden masters and vouchers in them, so each failure must leave a
    // populated state untouched rather than an empty one.
    Books& b = open();
    ASSERT_TRUE(import_tally_masters_file(b, goldenTallyFile("masters_small_books.xml")).ok());
    ASSERT_TRUE(import_tally_vouchers_file(b, goldenTallyFile("vouchers_every_kind.xml")).ok());
    int n = 0;
    for (const HostileRow& row : hostileRows()) {
        // The trigger is created before the snapshot is taken, so the comparison covers only what
        // the import itself does.
        if (row.trigger) b.conn().execute(QString::fromLatin1(row.trigger));
        const QString tables = tablesText(b.conn());
        const QString lists = listsText(b);
        // Each row gets its own numbered file.
        const QString path = file(qPrintable(QStringLiteral("hostile%1.xml").arg(++n)), row.bytes);
        const ImportResult r =
            row.vouchers ? import_tally_vouchers_file(b, path) : import_tally_masters_file(b, path);
        // Each file must fail with a message, leave the tables and lists as they were, and leave
        // no transaction open on the connection.
        EXPECT_EQ(r.outcome, ImportResult::Outcome::Failed) << row.why;
        EXPECT_FALSE(r.error.isEmpty()) << row.why;
        EXPECT_EQ(tablesText(b.conn()), tables) << row.why;
        EXPECT_EQ(listsText(b), lists) << row.why;
        EXPECT_FALSE(b.conn().inTransaction()) << row.why;
        // Dropping the trigger before the next row keeps one row's trigger from failing another
        // row's writes, and lets the good file at the end go through.
        if (row.trigger) b.conn().execute(QStringLiteral("DROP TRIGGER refuse"));
    }
    // The books still take a good file afterwards.
    EXPECT_TRUE(import_tally_masters_file(b, file("good.xml", mastersWith(kNewLedger))).ok());
    EXPECT_TRUE(ledgerNamed(b, "Fresh Party"));
}

TEST_F(TallyImportTest, ErrorsNameTheLineAndTheVoucher) {
    Books& b = open();
    const ImportResult bad = import_tally_masters_file(
        b, file("bad.xml", "<ENVELOPE>\n<LEDGER NAME=\"A\">\n</LEDGR>\n</ENVELOPE>"));
    EXPECT_TRUE(bad.error.contains(QLatin1String("line 3"))) << bad.error.toStdString();
    // A date written with dashes is refused, and the error names the voucher S-9 by its number.
    const ImportResult date = import_tally_vouchers_file(
        b, file("date.xml", "<ENVELOPE>" + saleVoucher("S-9", "2024-06-01") + "</ENVELOPE>"));
    EXPECT_TRUE(date.error.contains(QLatin1String("S-9"))) << date.error.toStdString();
}

TEST_F(TallyImportTest, AVoucherDateIsEightDigitsOfARealDay) {
    Books& b = open();
    ASSERT_TRUE(import_tally_masters_file(b, goldenTallyFile("masters_small_books.xml")).ok());
    struct Row {
        const char* date;
        const char* stored;  // nullptr: refused
    } rows[] = {
        {"20240610", "2024-06-10"},
        {" 20240229\n", "2024-02-29"},
        {"00010101", "0001-01-01"},
        {"20230229", nullptr},
        {"20241301", nullptr},
        {"20240600", nullptr},
        {"2024061", nullptr},
        {"202406101", nullptr},
        {"2024O610", nullptr},
        {"+2024061", nullptr},
        {"\xd9\xa2\xd9\xa0\xd9\xa2\xd9\xa4\xd9\xa0\xd9\xa6\xd9\xa1\xd9\xa0", nullptr},
    };
    // Accepted rows: a plain date, a leap day with whitespace around it, and year 0001. Refused
    // rows: 29 February of a year that is not a leap year, month 13, day 00, seven and nine
    // digits, a letter O among the digits, a plus sign, and a last row of non-ASCII bytes.
    int n = 0;
    for (const Row& row : rows) {
        // Each voucher gets its own number, D-n, so an accepted voucher is never taken for a
        // duplicate of an earlier row.
        const QByteArray number = "D-" + QByteArray::number(++n);
        const ImportResult r = import_tally_vouchers_file(
            b, file(qPrintable(QStringLiteral("date%1.xml").arg(n)),
                    "<ENVELOPE>" + saleVoucher(number.constData(), row.date) + "</ENVELOPE>"));
        if (!row.stored) {
            EXPECT_EQ(r.error.toStdString(),
                      QStringLiteral("Voucher %1 has the DATE '%2', which is no date written "
                                     "yyyyMMdd. (line 1)")
                          .arg(QString::fromLatin1(number), QString::fromUtf8(row.date).trimmed())
                          .toStdString());
            continue;
        }
        ASSERT_TRUE(r.ok()) << row.date << " " << r.error.toStdString();
        // The sale just imported is last in the list, with its date stored as yyyy-MM-dd.
        EXPECT_EQ(textOf(b.sales.back()->date), QString::fromLatin1(row.stored)) << row.date;
    }
}

TEST_F(TallyImportTest, AMillionLevelsDeepInARecordFailsAtItsLineAndChangesNothing) {
    Books& b = open();
    ASSERT_TRUE(import_tally_masters_file(b, goldenTallyFile("masters_small_books.xml")).ok());
    ASSERT_TRUE(import_tally_vouchers_file(b, goldenTallyFile("vouchers_every_kind.xml")).ok());
    struct Row {
        const char* why;
        bool vouchers;
        QByteArray open;  // ends on line 3
        QByteArray close;
        int line;  // where the first level too many stands: the Nth D is on line N + 3
    } rows[] = {
        {"in a ledger", false, "<LEDGER NAME=\"Deep\">", "</LEDGER>", 260},
        {"in a stock item", false, "<STOCKITEM NAME=\"Deep\">", "</STOCKITEM>", 260},
        // The entry list is the first level below the voucher, so one D fewer fits.
        {"in a voucher's entry", true,
         "<VOUCHER VCHTYPE=\"Sales\"><VOUCHERNUMBER>DEEP-1</VOUCHERNUMBER><LEDGERENTRIES.LIST>",
         "</LEDGERENTRIES.LIST></VOUCHER>", 259},
    };
    // A million nested D elements come to about eight megabytes. The import must stop at its depth
    // limit and fail, naming the line of the first level past it.
    constexpr int kDepth = 1000000;
    for (const Row& row : rows) {
        QByteArray bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ENVELOPE><BODY>\n";
        bytes += row.open + "\n";
        // Each level adds four bytes opening and four closing, eight in all. Reserving the space
        // once avoids growing the buffer a million times.
        bytes.reserve(bytes.size() + kDepth * 8 + 64);
        for (int i = 0; i < kDepth; ++i) bytes += "<D>\n";
        for (int i = 0; i < kDepth; ++i) bytes += "</D>";
        bytes += row.close + "</BODY></ENVELOPE>\n";
        const QString path = file("deep.xml", bytes);
        const QString tables = tablesText(b.conn());
        const QString lists = listsText(b);
        const ImportResult r =
            row.vouchers ? import_tally_vouchers_file(b, path) : import_tally_masters_file(b, path);
        EXPECT_EQ(r.outcome, ImportResult::Outcome::Failed) << row.why;
        EXPECT_TRUE(r.error.contains(QStringLiteral("line %1").arg(row.line)))
            << row.why << ": " << r.error.toStdString();
        // After each deep file, the tables and lists must be unchanged and no transaction may be
        // left open.
        EXPECT_EQ(tablesText(b.conn()), tables) << row.why;
        EXPECT_EQ(listsText(b), lists) << row.why;
        EXPECT_FALSE(b.conn().inTransaction()) << row.why;
    }
}

TEST(TallyImportRules, AmountsAndKeys) {
    // safe_amount drops the sign, so -1180.50 reads as 1180.5. Text that is not a finite number,
    // including the empty string, reads as 0.
    EXPECT_EQ(safe_amount(QStringLiteral("-1180.50")), 1180.5);
    EXPECT_EQ(safe_amount(QStringLiteral("abc")), 0.0);
    EXPECT_EQ(safe_amount(QStringLiteral("nan")), 0.0);
    EXPECT_EQ(safe_amount(QStringLiteral("inf")), 0.0);
    EXPECT_EQ(safe_amount(QString()), 0.0);
    // normalize_name lowers case and keeps letters and digits only: spaces, the slash, the @ and
    // the % all go, while the 9 stays.
    EXPECT_EQ(normalize_name(QStringLiteral(" Sales A/c ")), "salesac");
    EXPECT_EQ(normalize_name(QStringLiteral("CGST @9% Output")), "cgst9output");
}

namespace {

// What a voucher posts, by ledger name (lower case, trimmed), in paise; debits positive.
using Posted = std::map<QString, Paise>;

// This works on sales and purchases alike through view_of. Amounts on entries whose trimmed,
// lower-cased names match are added together, so one ledger named twice or in a different case
// gives a single total.
template <class R>
void addPosted(const Books& b, const R& record, Posted* out) {
    for (const LedgerEntry& e : voucher_ledger_entries(b, view_of(record)).ledgers)
        (*out)[e.name.trimmed().toLower()] += e.amount;
}

// Every sale and purchase of the books by kind and number, with what each posts.
std::map<QString, Posted> invoicePostings(const Books& b) {
    std::map<QString, Posted> out;
    for (const SalePtr& s : b.sales)
        addPosted(b, *s, &out[QStringLiteral("Sales ") + textOf(s->invoice_no)]);
    for (const PurchasePtr& p : b.purchases)
        addPosted(b, *p, &out[QStringLiteral("Purchase ") + textOf(p->invoice_no)]);
    return out;
}

// This gives the total per ledger over all vouchers: what each ledger should move by once all of
// them are posted.
Posted sumOf(const std::map<QString, Posted>& vouchers) {
    Posted sum;
    for (const auto& [number, posted] : vouchers) {
        for (const auto& [ledger, paise] : posted) sum[ledger] += paise;
    }
    return sum;
}

// The signed running balances, in paise, by lower-case name; and the trial balance: every
// balance less its opening, which is zero in books whose every voucher balances.
Posted balancesOf(const Books& b) {
    // Names are trimmed and lower-cased the same way as in Posted, so balances line up with posted
    // entries.
    Posted out;
    for (const LedgerPtr& l : b.ledgers)
        out[textOf(l->name).trimmed().toLower()] =
            zubo::testing::signedPaise(l->closing_amount, l->closing_type);
    return out;
}
using zubo::testing::trialBalance;

// A kind of "item" makes an item line, and anything else makes a ledger line; a and c go through
// as text. A line that cannot be made fails the test but returns an empty line, so the rest of the
// setup still runs.
PurchaseLineRecord purchaseLine(const Books& b, const char* kind, const char* name, const char* a,
                                const char* c) {
    const std::optional<PurchaseLineRecord> line =
        QByteArray(kind) == "item"
            ? make_purchase_item_line(b, QString::fromLatin1(name), nullptr, QString::fromLatin1(a),
                                      QString::fromLatin1(c))
            : make_purchase_ledger_line(b, QString::fromLatin1(name), nullptr,
                                        QString::fromLatin1(a), QString::fromLatin1(c));
    EXPECT_TRUE(line) << name;
    return line.value_or(PurchaseLineRecord{});
}

}  // namespace

// The books' own masters and vouchers files, imported into fresh books, give every sale and
// purchase the entries it has in the books that wrote them, ledger by ledger: ledger lines on
// their own ledgers, "Round Off" nothing but the round-off, Cash and Bank vouchers of walk-in
// parties (the default "CASH SALE" too) on the cash or bank ledger that took their money. The
// other kinds are named as left out. What the files do not carry stays behind: the item lines
// (a voucher comes back as "Imported from Tally" with its ledger lines), and the items' stock and
// price, which the masters file does not write.
TEST_F(TallyImportTest, AnExportImportedIntoFreshBooksGivesEverySaleAndPurchaseItsEntries) {
    using testing_support::makeItem;
    using testing_support::makeLedger;
    Books& b = open();
    // These ledgers are added on top of the defaults. Several carry the words of a sales, purchase
    // or tax ledger, and after the round trip each must still receive its own postings.
    for (const LedgerPtr& l :
         {makeLedger("Ravi Stores", "Sundry Debtors"),
          makeLedger("Mumbai Supplies", "Sundry Creditors", 0.0, "CR", "27AAACM1234K1Z5"),
          makeLedger("Office Rent", "Indirect Expenses"),
          makeLedger("Freight Charges", "Indirect Incomes"),
          makeLedger("HDFC Bank", "Bank Accounts", 5000.0),
          // Names that carry the words of a sales, purchase or tax ledger: each stays itself.
          makeLedger("Sales Account 18%", "Sales Accounts"),
          makeLedger("Interstate Sales IGST", "Sales Accounts"),
          makeLedger("Purchase Account 12%", "Purchase Accounts"),
          makeLedger("Freight CGST", "Indirect Expenses")})
        b.ledgers.push_back(l);
    // Pen is pushed first, so inventory_items[0] below is Pen.
    b.inventory_items.push_back(testing_support::priced(makeItem("Pen", "100"), "12.50"));
    b.inventory_items.push_back(makeItem("Rice", "100", "5%"));
    // The indexes are rebuilt after pushing straight into the lists, and both lists are saved,
    // before any voucher looks them up.
    b._rebuild_ledger_indexes();
    b.save_ledgers_to_file();
    b.save_inventory_to_file();
    const QDate day(2024, 5, 1);
    // pen makes a sale line of Pen at the given quantity and rate.
    const auto pen = [&b](double qty, double rate) {
        return make_sale_item_line(*b.inventory_items[0], qty, rate);
    };
    // sale stores a sale drafted from a number, customer, mode and lines, all dated the same day.
    const auto sale = [&](const char* number, const char* customer, const char* mode,
                          std::vector<SaleLineRecord> lines) {
        SaleDraft d;
        d.invoice_no = QString::fromLatin1(number);
        d.customer_text = QString::fromLatin1(customer);
        d.payment_mode = QString::fromLatin1(mode);
        d.date = day;
        d.lines = std::move(lines);
        store_sale(b, d);
    };
    // A credit sale with a ledger line and a round-off; a cash sale to the default party and
    // one to a typed walk-in buyer; a bank sale of a ledger line alone.
    sale("INV-001", "Ravi Stores", "Credit",
         {pen(3, 33.33), make_sale_ledger_line(QStringLiteral("Freight Charges"), 50.0, 18.0)});
    // A cash sale with an empty customer takes the default cash party. The imported copy must keep
    // that party, which is checked later against kCashSaleCustomer.
    sale("INV-002", "", "Cash", {pen(2, 100.0)});
    sale("INV-003", "Walk-in Buyer", "Cash", {pen(1, 10.25)});
    // This bank sale has no item line at all, only a ledger line.
    sale("INV-004", "Walk-in Buyer", "Bank",
         {make_sale_ledger_line(QStringLiteral("Freight Charges"), 120.5, 12.0)});
    sale("INV-005", "Ravi Stores", "Credit",
         {pen(2, 10.0), make_sale_ledger_line(QStringLiteral("Sales Account 18%"), 100.0, 18.0)});
    sale("INV-006", "Ravi Stores", "Credit",
         {make_sale_ledger_line(QStringLiteral("Interstate Sales IGST"), 100.0, 12.0)});
    // purchase does the same through save_purchase_voucher, with a supplier in place of the
    // customer.
    const auto purchase = [&](const char* number, const char* supplier, const char* mode,
                              std::vector<PurchaseLineRecord> lines) {
        PurchaseDraft d;
        d.invoice_no = QString::fromLatin1(number);
        d.supplier_text = QString::fromLatin1(supplier);
        d.payment_mode = QString::fromLatin1(mode);
        d.date = day;
        d.lines = std::move(lines);
        save_purchase_voucher(b, d);
    };
    // Office Rent at 500 on this purchase is checked below as 50000 paise posted to office rent.
    purchase("WS-101", "Walk-in Supplier", "Cash",
             {purchaseLine(b, "item", "Rice", "2", "45.50"),
              purchaseLine(b, "ledger", "Office Rent", "500", "18")});
    purchase("B-77", "Mumbai Supplies", "Credit",
             {purchaseLine(b, "item", "Pen", "7", "14.29"),
              purchaseLine(b, "ledger", "Office Rent", "250.75", "5")});
    purchase("B-78", "Mumbai Supplies", "Bank", {purchaseLine(b, "item", "Rice", "1", "99.99")});
    purchase("B-79", "Mumbai Supplies", "Credit",
             {purchaseLine(b, "ledger", "Freight CGST", "80", "18")});
    purchase("B-80", "Mumbai Supplies", "Credit",
             {purchaseLine(b, "item", "Pen", "1", "20"),
              purchaseLine(b, "ledger", "Purchase Account 12%", "60", "12")});
    // One of every other kind, which the import leaves out.
    NoteDraft note;
    note.note_no = QStringLiteral("DN-001");
    note.party_text = QStringLiteral("Mumbai Supplies");
    note.mode = QStringLiteral("Credit");
    note.date = day;
    note.lines = {NoteLineRecord::make(QStringLiteral("Rice"), 1, 45.5, 5)};
    save_note(b, NoteKind::Debit, note);
    note.note_no = QStringLiteral("CN-001");
    note.party_text = QStringLiteral("Ravi Stores");
    note.lines = {NoteLineRecord::make(QStringLiteral("Pen"), 1, 33.33, 18)};
    save_note(b, NoteKind::Credit, note);
    // A receipt and a payment of 40 each against CASH. The assertion makes sure each was saved, so
    // the left-out count below is exact.
    for (const CashVoucherKind kind : {CashVoucherKind::Receipt, CashVoucherKind::Payment}) {
        CashVoucherDraft d;
        d.party_text = QStringLiteral("Ravi Stores");
        d.side_text = QStringLiteral("CASH");
        d.amount_text = QStringLiteral("40");
        d.date = day;
        ASSERT_TRUE(std::holds_alternative<SavedCashVoucher>(save_cash_voucher(b, kind, d)));
    }
    JournalDraft journal;
    journal.date = day;
    journal.lines = {{QStringLiteral("Dr"), QStringLiteral("Office Rent"), 10.0},
                     {QStringLiteral("Cr"), QStringLiteral("CASH"), 10.0}};
    // The single journal here moves 10.00 from CASH to Office Rent, and the stock journal below
    // turns Rice into Pen; neither is a sale or a purchase.
    save_journal_voucher(b, journal);
    StockJournalDraft stock;
    stock.date = day;
    stock.consumption = {{QStringLiteral("Rice"), 1.0, 45.5}};
    stock.production = {{QStringLiteral("Pen"), 1.0, 45.5}};
    save_stock_journal_voucher(b, stock);

    const std::map<QString, Posted> source = invoicePostings(b);
    // The lists hold six sales and five purchases; the notes, cash vouchers and journals are not
    // among them.
    ASSERT_EQ(source.size(), 11u);
    EXPECT_EQ(source.at(QStringLiteral("Purchase WS-101")).at(QStringLiteral("office rent")),
              50000);
    const QString masters = tmp_.filePath(QStringLiteral("masters.xml"));
    const QString vouchers = tmp_.filePath(QStringLiteral("vouchers.xml"));
    // Both files are written by the books' own export, with "\n" line ends.
    ASSERT_TRUE(write_tally_masters(b, masters, QDate(2025, 1, 15), QStringLiteral("\n")).ok());
    ASSERT_TRUE(write_tally_transactions(b, vouchers, std::nullopt, QStringLiteral("\n")).ok());

    // Pen's stock is read before the books close, showing that the source holds stock the import
    // will not bring across.
    const double penStock = textOf(b.inventory_items[0]->opening_qty).toDouble();
    ASSERT_NE(penStock, 0.0);

    // Fresh books of another installation.
    closeBooks();
    // With COMPUTERNAME given another value through otherComputer, the books opened next must hold
    // no sales, as the assertion checks.
    const zubo::testing::ScopedEnv otherComputer("COMPUTERNAME", QByteArray("OTHER-PC"));
    Books& fresh = open();
    ASSERT_TRUE(fresh.sales.empty());
    const ImportResult m = import_tally_masters_file(fresh, masters);
    ASSERT_TRUE(m.ok()) << m.error.toStdString();
    // The balances after the masters import, before any voucher, are the baseline for what the
    // vouchers move.
    const Posted before = balancesOf(fresh);
    const ImportResult r = import_tally_vouchers_file(fresh, vouchers);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.sales_added, 6);
    EXPECT_EQ(r.purchases_added, 5);
    // This file has one journal, where the golden vouchers file had two.
    EXPECT_EQ(r.left_out,
              QStringLiteral("Not imported: 1 Receipt, 1 Payment, 1 Journal, 1 Debit Note, "
                             "1 Credit Note, 1 Stock Journal (this import takes sales and "
                             "purchases)."));

    const std::map<QString, Posted> imported = invoicePostings(fresh);
    // Every source voucher must be imported and must post, ledger by ledger, exactly what it
    // posted in the source books.
    for (const auto& [number, posted] : source) {
        ASSERT_TRUE(imported.count(number)) << number.toStdString();
        EXPECT_EQ(imported.at(number), posted) << number.toStdString();
    }
    // Each ledger moved by exactly what the sales and purchases post in the source books.
    Posted moved;
    // A ledger missing from the baseline counts from zero. Ledgers that did not move are left out
    // here, just as zero totals are left out of the expected map, so the two maps compare only
    // real movements.
    for (const auto& [ledger, paise] : balancesOf(fresh)) {
        const Paise change = paise - (before.count(ledger) ? before.at(ledger) : 0);
        if (change != 0) moved[ledger] = change;
    }
    Posted expected;
    for (const auto& [ledger, paise] : sumOf(source)) {
        if (paise != 0) expected[ledger] = paise;
    }
    EXPECT_EQ(moved, expected);
    EXPECT_EQ(trialBalance(fresh), 0);
    // Since vouchers are imported in file order, the second sale is INV-002, whose empty customer
    // became the default cash party.
    const SalePtr cashSale = fresh.sales[1];
    EXPECT_EQ(textOf(cashSale->customer), kCashSaleCustomer);
    EXPECT_EQ(textOf(cashSale->payment_mode), QStringLiteral("Cash"));
    // The first purchase, WS-101, keeps its typed walk-in supplier.
    EXPECT_EQ(textOf(fresh.purchases.front()->supplier), QStringLiteral("Walk-in Supplier"));

    // No item line comes back; the ledger lines do.
    const auto linesOf = [](const QVariant& items) {
        return textOf(items).split(QLatin1Char('\n'));
    };
    // Item lines do not come back: each voucher begins with the "Imported from Tally" line and
    // names none of the items.
    for (const SalePtr& s : fresh.sales) {
        const QStringList lines = linesOf(s->items);
        EXPECT_EQ(lines.front(), QStringLiteral("Imported from Tally"))
            << textOf(s->invoice_no).toStdString();
        EXPECT_FALSE(textOf(s->items).contains(QStringLiteral("Pen")))
            << textOf(s->items).toStdString();
    }
    // INV-001 gives that line plus its Freight Charges ledger line, two in all.
    EXPECT_EQ(linesOf(fresh.sales.front()->items).size(), 2);
    for (const PurchasePtr& p : fresh.purchases) {
        EXPECT_EQ(linesOf(p->items).front(), QStringLiteral("Imported from Tally"));
        EXPECT_FALSE(textOf(p->items).contains(QStringLiteral("Rice")))
            << textOf(p->items).toStdString();
    }
    // The items are there, at stock 0 and price 0, though the source books hold both.
    ASSERT_EQ(fresh.inventory_items.size(), 2u);
    for (const InventoryItemPtr& item : fresh.inventory_items) {
        EXPECT_EQ(textOf(item->opening_qty).toDouble(), 0.0) << textOf(item->name).toStdString();
        EXPECT_EQ(textOf(item->purchase_price).toDouble(), 0.0) << textOf(item->name).toStdString();
    }
}

// A masters file is held to the bounds the masters' own forms keep: the first master past them
// refuses the whole file, named, and the books stay as they were; a master at the bound imports.
TEST_F(TallyImportTest, AMasterPastTheFormsBoundsRefusesTheWholeFile) {
    Books& b = open();
    // A ledger and an item within the bounds. Some rows put them before a faulty master, which
    // shows that the refusal takes back the whole file.
    const QByteArray good =
        "<LEDGER NAME=\"Good Party\"><OPENINGBALANCE>-500</OPENINGBALANCE>"
        "</LEDGER><STOCKITEM NAME=\"Good Item\"><RATEDETAILS.LIST>"
        "<GSTRATEDUTYHEAD>IGST</GSTRATEDUTYHEAD><GSTRATE>28</GSTRATE>"
        "</RATEDETAILS.LIST></STOCKITEM>";
    const auto ledger = [](const char* opening) {
        return QByteArray("<LEDGER NAME=\"Big\"><OPENINGBALANCE>") + opening +
               "</OPENINGBALANCE></LEDGER>";
    };
    const auto item = [](const char* inside) {
        return QByteArray("<STOCKITEM NAME=\"Odd\">") + inside + "</STOCKITEM>";
    };
    const auto rate = [](const char* gst) {
        return QByteArray("<RATEDETAILS.LIST><GSTRATEDUTYHEAD>IGST</GSTRATEDUTYHEAD><GSTRATE>") +
               gst + "</GSTRATE></RATEDETAILS.LIST>";
    };
    const QString opening = QStringLiteral("Ledger 'Big': Opening Balance must be a valid number.");
    const QString gst =
        QStringLiteral("Stock item 'Odd': GST Rate must be one of 0%, 5%, 12%, 18% and 28%.");
    const QString numbers = QStringLiteral(
        "Stock item 'Odd': Purchase Price and Opening Quantity must be valid numbers.");
    // The opening bound is one lakh crore, 1e12: 1000000000000.01 is refused, while exactly
    // 1000000000000 imports. A rate must be one of the five listed, whether written 5, 18, 18.0 or
    // 18.00; rates of 3, 12.5, 28.7, 5.5 and 0.25 are all refused.
    const struct {
        const char* why;
        QByteArray body;
        QString error;              // empty: imported
        const char* gst = nullptr;  // imported: the rate item "Odd" then has
    } rows[] = {
        {"an opening of 1e308", ledger("-1e308"), opening},
        {"an opening of 1e15", ledger("1e15"), opening},
        {"an opening of 1e14", ledger("-1e14"), opening},
        {"an opening just past one lakh crore", ledger("1000000000000.01"), opening},
        {"a GST rate of 1.79e308", item(rate("1.79e308")), gst},
        {"a GST rate off the list", item(rate("3")), gst},
        {"a rate above a listed one", item(rate("12.5")), gst},
        {"a rate below a listed one", item(rate("28.7")), gst},
        {"a fraction of a rate", item(rate("5.5")), gst},
        {"a rate under one", item(rate("0.25")), gst},
        {"a listed rate with a decimal", item(rate("18.0")), QString(), "18%"},
        {"another listed rate", item(rate("5")), QString(), "5%"},
        {"a listed rate to the paisa", item(rate("18.00")), QString(), "18%"},
        {"no rate written with decimals", item(rate("0.00")), QString(), "0%"},
        {"a listed rate written whole", item(rate("18")), QString(), "18%"},
        {"a price past the bound", item("<STANDARDCOST>1e13</STANDARDCOST>"), numbers},
        {"a negative price", item("<STANDARDCOST>-5</STANDARDCOST>"), numbers},
        {"an opening quantity past the bound",
         item("<OPENINGBALANCE>10000000000000 PCS</OPENINGBALANCE>"), numbers},
        {"an item name its voucher lines would read as another item",
         good + "<STOCKITEM NAME=\"Kit x2 @ 5\"></STOCKITEM>",
         QStringLiteral("Stock item 'Kit x2 @ 5': a voucher line would read it as the item "
                        "'Kit' with quantity 2")},
        {"the first master past the bounds is the one named",
         good + ledger("1e14") + item(rate("3")), opening},
        {"an opening of exactly one lakh crore and a listed rate",
         good + ledger("-1000000000000") + item(rate("0")), QString()},
    };
    // The rows are imported one after another into the same books, so accepted rows leave their
    // masters in place for later ones. The tables and lists are recorded before each row.
    for (const auto& row : rows) {
        const QString tables = tablesText(b.conn());
        const QString lists = listsText(b);
        const ImportResult r = import_tally_masters_file(
            b, file("bounds.xml", kMastersHead + row.body + kMastersTail));
        if (row.error.isEmpty()) {
            EXPECT_TRUE(r.ok()) << row.why << ": " << r.error.toStdString();
            if (row.gst) {
                ASSERT_TRUE(itemNamed(b, "Odd")) << row.why;
                EXPECT_EQ(textOf(itemNamed(b, "Odd")->gst), QLatin1String(row.gst)) << row.why;
            } else {
                // This is the last row: the file's -1000000000000 must be stored as an opening
                // amount of 1e12.
                EXPECT_EQ(numberOf(ledgerNamed(b, "Big")->opening_amount), 1e12);
            }
            continue;
        }
        EXPECT_EQ(r.outcome, ImportResult::Outcome::Failed) << row.why;
        // The message starts with the expected text and carries a line reference after it.
        EXPECT_TRUE(r.error.startsWith(row.error)) << row.why << ": " << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QLatin1String("(line "))) << row.why;
        EXPECT_EQ(tablesText(b.conn()), tables) << row.why;
        EXPECT_EQ(listsText(b), lists) << row.why;
    }
}

// A voucher as Tally writes one: the items' value stands for the sales ledger only when the file
// names no sales ledger, an entry on the party's side (a discount) reduces the taxable value, and
// "Round Off" takes nothing but a round-off: a voucher that would leave it a rupee or more
// refuses the file, naming the voucher, with the books as they were.
TEST_F(TallyImportTest, ATallyVoucherPostsItsEntriesAndRoundOffTakesOnlyARoundOff) {
    Books& b = open();
    ASSERT_TRUE(import_tally_masters_file(b, goldenTallyFile("masters_small_books.xml")).ok());
    // `deemed`: "Yes" for a debit, "No" for a credit, empty to leave it to the sign.
    const auto entry = [](const char* ledger, const char* amount, const char* deemed = "",
                          bool party = false) {
        // An entry holds a ledger name, then an optional deemed-positive flag, an optional party
        // mark and the amount, in that order.
        QByteArray e = QByteArray("<LEDGERENTRIES.LIST><LEDGERNAME>") + ledger + "</LEDGERNAME>";
        if (*deemed) e += QByteArray("<ISDEEMEDPOSITIVE>") + deemed + "</ISDEEMEDPOSITIVE>";
        if (party) e += "<ISPARTYLEDGER>Yes</ISPARTYLEDGER>";
        return e + "<AMOUNT>" + amount + "</AMOUNT></LEDGERENTRIES.LIST>";
    };
    // items writes an inventory entry for Pen at the given amount, which stands beside the
    // voucher's ledger entries.
    const auto items = [](const char* amount) {
        return QByteArray("<ALLINVENTORYENTRIES.LIST><STOCKITEMNAME>Pen</STOCKITEMNAME><AMOUNT>") +
               amount + "</AMOUNT></ALLINVENTORYENTRIES.LIST>";
    };
    const auto voucher = [](const char* kind, const char* number, const char* party,
                            const QByteArray& entries) {
        return QByteArray("<ENVELOPE><VOUCHER VCHTYPE=\"") + kind +
               "\"><DATE>20240610</DATE><VOUCHERNUMBER>" + number +
               "</VOUCHERNUMBER><PARTYLEDGERNAME>" + party + "</PARTYLEDGERNAME>" + entries +
               "</VOUCHER></ENVELOPE>";
    };
    // In T-1, the items' 100.00 and Sales Account's 100.00 are one amount, posted once. In T-8,
    // sales gets 120.00 (the items' 100.00 plus its own 20.00), and the party's 141.60 is that
    // plus 21.60 of tax. In T-2, two item entries with no sales ledger post 100.00 to sales.
    const struct {
        const char* why;
        // Amounts carry the file's signs, a sales party negative. T-3's purchase party at 118.00
        // marked No posts -11800, a credit, against purchase and IGST input debits.
        QByteArray file;
        Posted posted;  // what the imported voucher posts; empty: refused
        QString error = QString();
    } rows[] = {
        {"a sales ledger and the items it stands for",
         voucher("Sales", "T-1", "Ravi Stores",
                 entry("Ravi Stores", "-118.00", "Yes", true) + entry("Sales Account", "100.00") +
                     items("100.00") + entry("IGST OUTPUT", "18.00")),
         {{"ravi stores", 11800}, {"sales", -10000}, {"igst output", -1800}}},
        {"items beside a sales ledger entry of other money, as the export writes them",
         voucher("Sales", "T-8", "Ravi Stores",
                 entry("Ravi Stores", "-141.60", "Yes", true) + items("100.00") +
                     entry("Sales Account", "20.00") + entry("IGST OUTPUT", "21.60")),
         {{"ravi stores", 14160}, {"sales", -12000}, {"igst output", -2160}}},
        {"items alone",
         voucher("Sales", "T-2", "Ravi Stores",
                 entry("Ravi Stores", "-118.00", "Yes", true) + items("60.00") + items("40.00") +
                     entry("IGST OUTPUT", "18.00")),
         {{"ravi stores", 11800}, {"sales", -10000}, {"igst output", -1800}}},
        {"a purchase's ledger and its items",
         voucher("Purchase", "T-3", "Mumbai Supplies",
                 entry("Mumbai Supplies", "118.00", "No", true) +
                     entry("Purchase Account", "-100.00", "Yes") + items("-100.00") +
                     entry("IGST INPUT", "-18.00", "Yes")),
         {{"mumbai supplies", -11800}, {"purchase", 10000}, {"igst input", 1800}}},
        {"a few paise on the party's side reduce the taxable value",
         voucher("Sales", "T-4", "Ravi Stores",
                 entry("Ravi Stores", "-117.70", "Yes", true) + entry("Sales Account", "100.00") +
                     entry("Discount Allowed", "-0.30", "Yes") + entry("IGST OUTPUT", "18.00")),
         {{"ravi stores", 11770}, {"sales", -9970}, {"igst output", -1800}}},
        {"a discount on the party's side of a sale reduces the taxable value",
         voucher("Sales", "T-5", "Ravi Stores",
                 entry("Ravi Stores", "-108.00", "Yes", true) + entry("Sales Account", "100.00") +
                     entry("Discount Allowed", "-10.00", "Yes") + entry("IGST OUTPUT", "18.00")),
         {{"ravi stores", 10800}, {"sales", -9000}, {"igst output", -1800}}},
        {"two ledgers on the party's side of a purchase, told by their signs",
         voucher("Purchase", "T-6", "Mumbai Supplies",
                 entry("Mumbai Supplies", "113.00", "", true) +
                     entry("Purchase Account", "-100.00") + entry("IGST INPUT", "-18.00") +
                     entry("Discount Received", "4.00") + entry("Cash Discount", "1.00")),
         {{"mumbai supplies", -11300}, {"purchase", 9500}, {"igst input", 1800}}},
        {"a party total a rupee off its entries",
         voucher("Sales", "T-7", "Ravi Stores",
                 entry("Ravi Stores", "-119.00", "Yes", true) + entry("Sales Account", "100.00") +
                     entry("IGST OUTPUT", "18.00")),
         {},
         "Voucher T-7: The party's ₹119.00 differs by ₹1.00 from the voucher's other entries, "
         "more than a round-off. (line 1)"},
    };
    // T-4 and T-5 take 0.30 and 10.00 off the sales ledger, leaving 99.70 and 90.00 with the tax
    // unchanged. T-6 has two positive entries, 4.00 and 1.00, on the party's side, which bring the
    // purchase down to 95.00. T-7's party is 119.00 against 118.00 of entries, and a rupee is more
    // than a round-off.
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const QString tables = tablesText(b.conn());
        const QString lists = listsText(b);
        // Counting sales and purchases beforehand shows which list the voucher joined, and that it
        // added exactly one record.
        const std::size_t sales = b.sales.size();
        const std::size_t purchases = b.purchases.size();
        const ImportResult r = import_tally_vouchers_file(
            b, file(qPrintable(QStringLiteral("tally%1.xml").arg(++n)), row.file));
        if (!row.error.isEmpty()) {
            EXPECT_EQ(r.outcome, ImportResult::Outcome::Failed);
            // The message must match exactly, including the voucher number, both amounts and the
            // line.
            EXPECT_EQ(r.error.toStdString(), row.error.toStdString());
            EXPECT_EQ(tablesText(b.conn()), tables);
            EXPECT_EQ(listsText(b), lists);
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        Posted posted;
        if (b.sales.size() > sales) {
            ASSERT_EQ(b.sales.size(), sales + 1);
            addPosted(b, *b.sales.back(), &posted);
        } else {
            ASSERT_EQ(b.purchases.size(), purchases + 1);
            addPosted(b, *b.purchases.back(), &posted);
        }
        // Entries that net to zero are dropped, so a ledger the voucher touches without moving
        // does not count.
        for (auto it = posted.begin(); it != posted.end();)
            it = it->second == 0 ? posted.erase(it) : std::next(it);
        EXPECT_EQ(posted, row.posted);
    }
    // The golden masters plus every accepted voucher leave the trial balance at zero, since the
    // refused T-7 posted nothing.
    EXPECT_EQ(trialBalance(b), 0);
}

// The summary names each kind left out in its own plural; a type of the file's own is quoted by
// name, as no plural of it can be made; one the file does not declare is said so.
TEST_F(TallyImportTest, TheSummaryNamesEveryKindLeftOut) {
    Books& b = open();
    // vouchers writes a file of empty vouchers. An empty kind writes a VOUCHER element with no
    // VCHTYPE at all.
    const auto vouchers = [](std::initializer_list<const char*> kinds) {
        QByteArray file = "<ENVELOPE>";
        for (const char* kind : kinds) {
            file += *kind ? QByteArray("<VOUCHER VCHTYPE=\"") + kind + "\"/>"
                          : QByteArray("<VOUCHER/>");
        }
        return file + "</ENVELOPE>";
    };
    // Kinds are counted regardless of case, so "payment" joins "Payment" as 2 Payments, while
    // Contra is quoted by name. A voucher with no VCHTYPE counts as "1 Voucher" among those of no
    // declared kind, in a second paragraph after a blank line. The third row shows the kinds come
    // out in one order, whatever order the file has.
    const struct {
        QByteArray file;
        const char* summary;
    } rows[] = {
        {vouchers({"Retail Sales", "Retail Sales"}),
         "Not imported: 2 \"Retail Sales\" vouchers (the file does not say what kind of vouchers "
         "these are)."},
        {vouchers({"Retail Sales", "payment", "Payment", "", "Journal", "Contra", "Contra"}),
         "Not imported: 2 Payments, 1 Journal, 2 \"Contra\" vouchers (this import takes sales and "
         "purchases).\n\n"
         "Not imported: 1 Voucher, 1 \"Retail Sales\" voucher (the file does not say what kind of "
         "vouchers these are)."},
        {vouchers({"Stock Journal", "Credit Note", "Debit Note", "Debit Note", "Receipt"}),
         "Not imported: 1 Receipt, 2 Debit Notes, 1 Credit Note, 1 Stock Journal (this import "
         "takes sales and purchases)."},
    };
    int n = 0;
    for (const auto& row : rows) {
        const ImportResult r = import_tally_vouchers_file(
            b, file(qPrintable(QStringLiteral("kinds%1.xml").arg(++n)), row.file));
        // None of these files holds a sale or purchase, so nothing is imported and the outcome is
        // NothingNew, with the summary alone telling what was left out.
        EXPECT_EQ(r.outcome, ImportResult::Outcome::NothingNew) << row.summary;
        EXPECT_EQ(r.left_out.toStdString(), std::string(row.summary));
    }
}
