// The masters import over stored books and over files in Tally's own forms: a file's name is
// matched as the look-ups match it, so it updates the stored master and never adds a twin; the
// GSTIN, registration and state of either ledger layout, TallyPrime's "Integrated Tax" rates,
// untaxed items at 0% and Tally's "no unit" come in as the file has them.
#include <gtest/gtest.h>

#include <map>

#include "common/numbers.h"
#include "interchange/import_fixture.h"
#include "interchange/tally_export.h"
#include "interchange/tally_import.h"
#include "reports/balance_reports.h"
#include "sales/sales_saving.h"
#include "store/random_vouchers.h"
#include "store/voucher_entries.h"
#include "support/builders.h"
#include "vouchers/cash_vouchers.h"

using namespace zubo;
using namespace zubo::interchange;
using testing_support::makeItem;
using testing_support::makeLedger;
using zubo::testing::goldenTallyFile;
using zubo::testing::listsText;
using zubo::testing::readFile;
using zubo::testing::signedPaise;
using zubo::testing::tablesText;
using zubo::testing::writeFile;

namespace {

const char kHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ENVELOPE><BODY>";
const char kTail[] = "</BODY></ENVELOPE>\n";
const QDate kDay(2024, 5, 1);

LedgerPtr ledgerNamed(const Books& b, const QString& name) {
    for (const LedgerPtr& l : b.ledgers) {
        if (textOf(l->name) == name) return l;
    }
    return nullptr;
}

InventoryItemPtr itemNamed(const Books& b, const QString& name) {
    for (const InventoryItemPtr& i : b.inventory_items) {
        if (textOf(i->name) == name) return i;
    }
    return nullptr;
}

// Signed running balances in paise by stored name; and the trial balance (every balance less
// its opening), zero in books whose every voucher balances.
std::map<QString, Paise> balancesOf(const Books& b) {
    std::map<QString, Paise> out;
    for (const LedgerPtr& l : b.ledgers)
        out[textOf(l->name)] = signedPaise(l->closing_amount, l->closing_type);
    return out;
}
using zubo::testing::trialBalance;

// Whether a row of the ledger's statement names the voucher.
bool statementLists(Books& b, const QString& ledger, const QString& number) {
    const reports::ReportTable table =
        reports::ledger_report(b, ledger, {QDate(2024, 4, 1), QDate::currentDate()});
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        for (int c = 0; c < table.headers.size(); ++c) {
            if (table.text(r, c).contains(number)) return true;
        }
    }
    return false;
}

// The UTF-8 text of a UTF-16LE file with a byte-order mark.
QByteArray utf8OfUtf16(const QByteArray& bytes) {
    const QByteArray body = bytes.mid(2);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()), body.size() / 2)
        .toUtf8();
}

class TallyMastersImportTest : public zubo::testing::BooksTest {
protected:
    Books& open() { return openBooks(zubo::testing::firmSession()); }
    QString file(const char* name, const QByteArray& bytes) {
        const QString path = tmp_.filePath(QString::fromLatin1(name));
        writeFile(path, bytes);
        return path;
    }
    SalePtr sell(Books& b, const char* number, const char* customer, const char* item, double qty) {
        SaleDraft d;
        d.invoice_no = QString::fromLatin1(number);
        d.customer_text = QString::fromLatin1(customer);
        d.date = kDay;
        d.lines = {make_sale_item_line(*itemNamed(b, QString::fromLatin1(item)), qty, 100.0)};
        return store_sale(b, d);
    }
};

}  // namespace

// A file's " CASH", "cash ", " kaveri foods " and "Pen ", "PEN" over stored CASH, Kaveri Foods
// and Pen: each updates the stored master (two of one key in one file are one), nothing is
// added, the stored names stay, the balances move only by the opening the file corrects, and
// every old voucher is still found on its ledger; a later sale takes the stored party's state
// and the stored item's stock.
TEST_F(TallyMastersImportTest, ANameMatchedAsTheLookUpsMatchItUpdatesTheStoredMaster) {
    Books& b = open();
    b.ledgers.push_back(makeLedger(QStringLiteral("Kaveri Foods"), QStringLiteral("Sundry Debtors"),
                                   0.0, QStringLiteral("DR"), QString(),
                                   QStringLiteral("Karnataka")));
    b.inventory_items.push_back(makeItem(QStringLiteral("Pen"), QStringLiteral("10.00")));
    b._rebuild_ledger_indexes();
    b.save_ledgers_to_file();
    b.save_inventory_to_file();
    const SalePtr first = sell(b, "INV-001", "Kaveri Foods", "Pen", 2);
    ASSERT_TRUE(first);
    EXPECT_EQ(textOf(first->gst_split), kGstSplitIgst);
    CashVoucherDraft receipt;
    receipt.party_text = QStringLiteral("Kaveri Foods");
    receipt.side_text = QStringLiteral("CASH");
    receipt.amount_text = QStringLiteral("50");
    receipt.date = kDay;
    const auto saved = save_cash_voucher(b, CashVoucherKind::Receipt, receipt);
    ASSERT_TRUE(std::holds_alternative<SavedCashVoucher>(saved));
    const QString receiptNo = textOf(b.receipts.back()->voucher_no);

    const std::size_t ledgerCount = b.ledgers.size();
    const std::size_t itemCount = b.inventory_items.size();
    std::map<QString, Paise> expected = balancesOf(b);
    expected[QStringLiteral("Kaveri Foods")] += 100000;  // the file's opening of DR 1,000

    const QByteArray body =
        "<LEDGER NAME=\" CASH\"><PARENT>Cash-in-Hand</PARENT></LEDGER>"
        "<LEDGER NAME=\"cash \"><PARENT>Cash-in-Hand</PARENT><LEDMAILINGDETAILS.LIST>"
        "<ADDRESS.LIST><ADDRESS>Counter 1</ADDRESS></ADDRESS.LIST></LEDMAILINGDETAILS.LIST>"
        "</LEDGER>"
        "<LEDGER NAME=\" kaveri foods \"><PARENT>Sundry Debtors</PARENT>"
        "<OPENINGBALANCE>-1000</OPENINGBALANCE><LEDMAILINGDETAILS.LIST><ADDRESS.LIST>"
        "<ADDRESS>Mysuru</ADDRESS></ADDRESS.LIST></LEDMAILINGDETAILS.LIST></LEDGER>"
        "<STOCKITEM NAME=\"Pen \"><DESCRIPTION>Blue ink</DESCRIPTION></STOCKITEM>"
        "<STOCKITEM NAME=\"PEN\"><BASEUNITS>PCS</BASEUNITS><HSNDETAILS.LIST>"
        "<HSNCODE>9608</HSNCODE></HSNDETAILS.LIST></STOCKITEM>";
    const ImportResult r = import_tally_masters_file(b, file("m.xml", kHead + body + kTail));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.ledgers_added, 0);
    EXPECT_EQ(r.ledgers_updated, 3);
    EXPECT_EQ(r.items_added, 0);
    EXPECT_EQ(r.items_updated, 2);
    EXPECT_EQ(b.ledgers.size(), ledgerCount);
    EXPECT_EQ(b.inventory_items.size(), itemCount);

    // The stored records, under their stored names, carry what the file says.
    const LedgerPtr cash = b.find_ledger_by_name(QStringLiteral(" cash "));
    ASSERT_TRUE(cash);
    EXPECT_EQ(textOf(cash->name), QStringLiteral("CASH"));
    EXPECT_EQ(textOf(cash->address), QStringLiteral("Counter 1"));
    const LedgerPtr kaveri = b.find_ledger_by_name(QStringLiteral("KAVERI FOODS"));
    ASSERT_TRUE(kaveri);
    EXPECT_EQ(textOf(kaveri->name), QStringLiteral("Kaveri Foods"));
    EXPECT_EQ(textOf(kaveri->address), QStringLiteral("Mysuru"));
    EXPECT_EQ(textOf(kaveri->state), QStringLiteral("Karnataka"));  // the file names none
    const InventoryItemPtr pen = itemNamed(b, QStringLiteral("Pen"));
    ASSERT_TRUE(pen);
    EXPECT_EQ(textOf(pen->hsn_code), QStringLiteral("9608"));
    EXPECT_EQ(textOf(pen->description), QStringLiteral("Blue ink"));
    EXPECT_EQ(textOf(pen->opening_qty), QStringLiteral("8.00"));

    EXPECT_EQ(balancesOf(b), expected);
    EXPECT_EQ(trialBalance(b), 0);
    EXPECT_TRUE(statementLists(b, QStringLiteral("CASH"), receiptNo));
    EXPECT_TRUE(statementLists(b, QStringLiteral("Kaveri Foods"), QStringLiteral("INV-001")));
    EXPECT_TRUE(statementLists(b, QStringLiteral("Kaveri Foods"), receiptNo));

    // The tables hold what the lists hold.
    const QString lists = listsText(b);
    b.load_ledgers();
    b.load_inventory();
    EXPECT_EQ(listsText(b), lists);

    // A new sale to the party goes out of state, as before, and moves the stored item's stock.
    const SalePtr second = sell(b, "INV-002", "Kaveri Foods", "Pen", 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(textOf(second->gst_split), kGstSplitIgst);
    EXPECT_EQ(textOf(itemNamed(b, QStringLiteral("Pen"))->opening_qty), QStringLiteral("7.00"));
    EXPECT_EQ(trialBalance(b), 0);
}

// A new master from a name with blanks around it is named as the forms name one, trimmed; two
// of one key in one file make one master.
TEST_F(TallyMastersImportTest, NewMastersAreTrimmedAndOneFilesTwinsAreOne) {
    Books& b = open();
    const std::size_t ledgerCount = b.ledgers.size();
    const QByteArray body =
        "<LEDGER NAME=\" Nilgiri Stores \"><PARENT>Sundry Debtors</PARENT></LEDGER>"
        "<LEDGER NAME=\"NILGIRI STORES\"><PARENT>Sundry Creditors</PARENT></LEDGER>"
        "<LEDGER NAME=\"   \"><PARENT>Sundry Debtors</PARENT></LEDGER>"
        "<STOCKITEM NAME=\"Ink \"><BASEUNITS>PCS</BASEUNITS></STOCKITEM>"
        "<STOCKITEM NAME=\"ink\"><BASEUNITS>BOX</BASEUNITS></STOCKITEM>";
    const ImportResult r = import_tally_masters_file(b, file("m.xml", kHead + body + kTail));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.ledgers_added, 1);
    EXPECT_EQ(r.ledgers_updated, 1);
    EXPECT_EQ(r.items_added, 1);
    EXPECT_EQ(r.items_updated, 1);
    EXPECT_EQ(b.ledgers.size(), ledgerCount + 1);
    const LedgerPtr nilgiri = ledgerNamed(b, QStringLiteral("Nilgiri Stores"));
    ASSERT_TRUE(nilgiri);
    EXPECT_EQ(textOf(nilgiri->group), QStringLiteral("Sundry Creditors"));
    ASSERT_EQ(b.inventory_items.size(), 1u);
    EXPECT_EQ(textOf(b.inventory_items[0]->name), QStringLiteral("Ink"));
    EXPECT_EQ(textOf(b.inventory_items[0]->unit), QStringLiteral("BOX"));
}

namespace {

// What a master of a Tally-written file must come in as: a ledger's group, GSTIN, registration
// type, state and address, or a stock item's GST rate, unit and HSN code.
struct FormRow {
    const char* check;
    const char* file;
    bool item;
    const char* name;
    const char* field;
    const char* expected;
};

const FormRow kFormRows[] = {
    // TallyPrime, UTF-16LE with a byte-order mark and CRLF.
    {"state by LEDSTATENAME", "masters_tallyprime_utf16_crlf.xml", false, "Kaveri Foods", "state",
     "Karnataka"},
    {"GSTIN from LEDGSTREGDETAILS", "masters_tallyprime_utf16_crlf.xml", false, "Kaveri Foods",
     "gst_number", "29AAKFK4821M1Z7"},
    {"address of the mailing block", "masters_tallyprime_utf16_crlf.xml", false, "Kaveri Foods",
     "address", "14 Sayyaji Rao Road, Mysuru"},
    {"opening", "masters_tallyprime_utf16_crlf.xml", false, "Kaveri Foods", "opening",
     "DR 12500.00"},
    {"Unregistered stays", "masters_tallyprime_utf16_crlf.xml", false, "Ganga Traders", "gst_type",
     "Unregistered"},
    {"state in the table's spelling", "masters_tallyprime_utf16_crlf.xml", false, "Ganga Traders",
     "state", "Uttar Pradesh"},
    {"Not Applicable state: the GSTIN's", "masters_tallyprime_utf16_crlf.xml", false,
     "Deccan Packaging", "state", "Telangana"},
    {"no state and no GSTIN: none", "masters_tallyprime_utf16_crlf.xml", false, "Counter Sales",
     "state", ""},
    {"no registration: Regular", "masters_tallyprime_utf16_crlf.xml", false, "Counter Sales",
     "gst_type", "Regular"},
    {"a tax ledger's group", "masters_tallyprime_utf16_crlf.xml", false, "Output IGST", "group",
     "Duties & Taxes"},
    {"Integrated Tax 12", "masters_tallyprime_utf16_crlf.xml", true, "Steel Tumbler 300ml", "gst",
     "12%"},
    {"HSN", "masters_tallyprime_utf16_crlf.xml", true, "Steel Tumbler 300ml", "hsn_code", "7323"},
    {"opening quantity", "masters_tallyprime_utf16_crlf.xml", true, "Steel Tumbler 300ml",
     "opening_qty", "40.00"},
    {"Integrated Tax 5", "masters_tallyprime_utf16_crlf.xml", true, "Toor Dal 1kg", "gst", "5%"},
    {"Exempt", "masters_tallyprime_utf16_crlf.xml", true, "Fresh Milk 500ml", "gst", "0%"},
    {"unit Not Applicable", "masters_tallyprime_utf16_crlf.xml", true, "Fresh Milk 500ml", "unit",
     "PCS"},
    {"Nil Rated", "masters_tallyprime_utf16_crlf.xml", true, "Wheat Grain (loose)", "gst", "0%"},
    {"Non-GST over a rate of 18", "masters_tallyprime_utf16_crlf.xml", true, "Diesel 5L Can", "gst",
     "0%"},
    {"ISNONGSTGOODS alone over a rate of 18", "masters_tallyprime_utf16_crlf.xml", true,
     "Kerosene 1L", "gst", "0%"},
    // An older release: the registration on the ledger itself, UTF-8 with CRLF.
    {"PARTYGSTIN under LEDGER", "masters_older_layout_crlf.xml", false, "Sharma Hardware",
     "gst_number", "08AAPFS5521Q1Z3"},
    {"STATENAME under LEDGER", "masters_older_layout_crlf.xml", false, "Sharma Hardware", "state",
     "Rajasthan"},
    {"ADDRESS.LIST under LEDGER", "masters_older_layout_crlf.xml", false, "Sharma Hardware",
     "address", "Johari Bazar"},
    {"GSTREGISTRATIONTYPE under LEDGER", "masters_older_layout_crlf.xml", false, "Patel Agencies",
     "gst_type", "Composition"},
    {"state of the GSTIN's code", "masters_older_layout_crlf.xml", false, "Patel Agencies", "state",
     "Gujarat"},
    {"Unregistered under LEDGER", "masters_older_layout_crlf.xml", false, "Highway Dhaba",
     "gst_type", "Unregistered"},
    {"no GSTIN", "masters_older_layout_crlf.xml", false, "Highway Dhaba", "gst_number", ""},
    {"IGST head", "masters_older_layout_crlf.xml", true, "Door Hinge 4in", "gst", "18%"},
    {"ISNONGSTGOODS on the item over a rate of 18", "masters_older_layout_crlf.xml", true,
     "Kerosene 1L", "gst", "0%"},
};

QString fieldOf(const Books& b, const FormRow& row) {
    const QString name = QString::fromUtf8(row.name);
    const QByteArray field(row.field);
    if (row.item) {
        const InventoryItemPtr i = itemNamed(b, name);
        if (!i) return QStringLiteral("(no item)");
        if (field == "gst") return textOf(i->gst);
        if (field == "unit") return textOf(i->unit);
        if (field == "hsn_code") return textOf(i->hsn_code);
        return textOf(i->opening_qty);
    }
    const LedgerPtr l = ledgerNamed(b, name);
    if (!l) return QStringLiteral("(no ledger)");
    if (field == "state") return textOf(l->state);
    if (field == "gst_number") return textOf(l->gst_number);
    if (field == "gst_type") return textOf(l->gst_type);
    if (field == "address") return textOf(l->address);
    if (field == "group") return textOf(l->group);
    return textOf(l->opening_type) + QLatin1Char(' ') + fixed(numberOf(l->opening_amount), 2);
}

}  // namespace

TEST_F(TallyMastersImportTest, TallysOwnFormsComeInAsTheFileHasThem) {
    Books& b = open();
    for (const char* name :
         {"masters_tallyprime_utf16_crlf.xml", "masters_older_layout_crlf.xml"}) {
        const ImportResult r = import_tally_masters_file(b, goldenTallyFile(name));
        ASSERT_TRUE(r.ok()) << name << ": " << r.error.toStdString();
    }
    for (const FormRow& row : kFormRows)
        EXPECT_EQ(fieldOf(b, row), QString::fromUtf8(row.expected)) << row.check;
    EXPECT_EQ(trialBalance(b), 0);

    // What the books then do with them, for a firm in Rajasthan: a party of another state
    // without a GSTIN goes out of state, one with neither state nor GSTIN stays in it; an item
    // line carries the item's rate.
    b.inventory_items.push_back(makeItem(QStringLiteral("Pen"), QStringLiteral("10.00")));
    b.save_inventory_to_file();
    const struct {
        const char* number;
        const char* party;
        const QString& split;
    } sales[] = {{"INV-001", "Ganga Traders", kGstSplitIgst},
                 {"INV-002", "Highway Dhaba", kGstSplitIgst},
                 {"INV-003", "Counter Sales", kGstSplitCgstSgst},
                 {"INV-004", "Sharma Hardware", kGstSplitCgstSgst}};
    for (const auto& s : sales) {
        const SalePtr sale = sell(b, s.number, s.party, "Pen", 1);
        ASSERT_TRUE(sale) << s.number;
        EXPECT_EQ(textOf(sale->gst_split), s.split) << s.party;
    }
    EXPECT_EQ(
        make_sale_item_line(*itemNamed(b, QStringLiteral("Steel Tumbler 300ml")), 1, 100).gst_rate,
        12.0);
    EXPECT_EQ(trialBalance(b), 0);
}

// The UTF-16 file reads exactly as its UTF-8 text would.
TEST_F(TallyMastersImportTest, TheUtf16FileImportsAsItsUtf8Text) {
    Books& b = open();
    const QByteArray utf16 = readFile(goldenTallyFile("masters_tallyprime_utf16_crlf.xml"));
    ASSERT_TRUE(utf16.startsWith("\xFF\xFE"));
    ASSERT_TRUE(
        utf16.contains(QByteArray("&\0#\0"
                                  "4\0;\0",
                                  8)));
    ASSERT_TRUE(
        import_tally_masters_file(b, goldenTallyFile("masters_tallyprime_utf16_crlf.xml")).ok());
    const QString viaUtf16 = tablesText(b.conn());
    closeBooks();
    ASSERT_TRUE(QFile::remove(dbPath()));
    Books& again = open();
    ASSERT_TRUE(import_tally_masters_file(again, file("m8.xml", utf8OfUtf16(utf16))).ok());
    EXPECT_EQ(tablesText(again.conn()), viaUtf16);
}

// A rate under "Integrated Tax" is held to the list as one under "IGST" is: 12.5 refuses the
// whole file, changing nothing; an untaxed item needs no rate of the list.
TEST_F(TallyMastersImportTest, AnIntegratedTaxRateOffTheListRefusesTheFile) {
    Books& b = open();
    const QString tables = tablesText(b.conn());
    const QString lists = listsText(b);
    const QByteArray rate =
        "<RATEDETAILS.LIST><GSTRATEDUTYHEAD>Integrated Tax</GSTRATEDUTYHEAD>"
        "<GSTRATE> 12.5</GSTRATE></RATEDETAILS.LIST>";
    const QByteArray refused =
        "<LEDGER NAME=\"Kaveri Foods\"><LEDSTATENAME>Karnataka"
        "</LEDSTATENAME></LEDGER><STOCKITEM NAME=\"Odd\">" +
        rate + "</STOCKITEM>";
    const ImportResult r = import_tally_masters_file(b, file("m.xml", kHead + refused + kTail));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("Odd"))) << r.error.toStdString();
    EXPECT_EQ(tablesText(b.conn()), tables);
    EXPECT_EQ(listsText(b), lists);

    const QByteArray exempt =
        "<STOCKITEM NAME=\"Odd\"><GSTDETAILS.LIST><TAXABILITY>Exempt"
        "</TAXABILITY>" +
        rate + "</GSTDETAILS.LIST></STOCKITEM>";
    const ImportResult taken = import_tally_masters_file(b, file("e.xml", kHead + exempt + kTail));
    ASSERT_TRUE(taken.ok()) << taken.error.toStdString();
    EXPECT_EQ(textOf(itemNamed(b, QStringLiteral("Odd"))->gst), QStringLiteral("0%"));
}

// The books' own masters file brings every ledger's state back: fresh books then split a sale
// to a party of another state without a GSTIN as the books that wrote the file did.
TEST_F(TallyMastersImportTest, TheBooksOwnExportBringsTheStateIntoFreshBooks) {
    Books& b = open();
    b.ledgers.push_back(makeLedger(QStringLiteral("Kaveri Foods"), QStringLiteral("Sundry Debtors"),
                                   0.0, QStringLiteral("DR"), QString(),
                                   QStringLiteral("Karnataka")));
    b.ledgers.push_back(makeLedger(QStringLiteral("Mumbai Supplies"),
                                   QStringLiteral("Sundry Creditors"), 2500.0, QStringLiteral("CR"),
                                   QStringLiteral("27AAACM1234K1Z5")));
    b.inventory_items.push_back(makeItem(QStringLiteral("Pen"), QStringLiteral("10.00"), "12%"));
    b._rebuild_ledger_indexes();
    b.save_ledgers_to_file();
    b.save_inventory_to_file();
    const QString masters = tmp_.filePath(QStringLiteral("masters.xml"));
    ASSERT_TRUE(write_tally_masters(b, masters, QDate(2025, 1, 15), QStringLiteral("\r\n")).ok());

    closeBooks();
    const zubo::testing::ScopedEnv otherComputer("COMPUTERNAME", QByteArray("OTHER-PC"));
    Books& fresh = open();
    const ImportResult r = import_tally_masters_file(fresh, masters);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(textOf(ledgerNamed(fresh, QStringLiteral("Kaveri Foods"))->state),
              QStringLiteral("Karnataka"));
    EXPECT_EQ(textOf(ledgerNamed(fresh, QStringLiteral("Mumbai Supplies"))->state),
              QStringLiteral("Maharashtra"));
    EXPECT_EQ(textOf(itemNamed(fresh, QStringLiteral("Pen"))->gst), QStringLiteral("12%"));
    const SalePtr sale = sell(fresh, "INV-001", "Kaveri Foods", "Pen", 1);
    ASSERT_TRUE(sale);
    EXPECT_EQ(textOf(sale->gst_split), kGstSplitIgst);
    EXPECT_EQ(trialBalance(fresh), 0);
}

// An opening quantity is read whole, with its thousands grouped by commas or not and its unit,
// or the file is refused naming the item and the text, the books as they were: never a part of
// it taken for the whole. Both of an item's places, its OPENINGBALANCE and its batches.
TEST_F(TallyMastersImportTest, AnOpeningQuantityIsReadWholeOrRefusesTheFile) {
    Books& b = open();
    const auto opening = [](const char* text) {
        return QByteArray("<STOCKITEM NAME=\"Rice\"><OPENINGBALANCE>") + text +
               "</OPENINGBALANCE></STOCKITEM>";
    };
    const auto batches = [](const char* first, const char* second) {
        return QByteArray("<STOCKITEM NAME=\"Rice\"><OPENINGBATCHALLOCATIONS.LIST><OPENINGQTY>") +
               first +
               "</OPENINGQTY></OPENINGBATCHALLOCATIONS.LIST><OPENINGBATCHALLOCATIONS.LIST>"
               "<OPENINGQTY>" +
               second + "</OPENINGQTY></OPENINGBATCHALLOCATIONS.LIST></STOCKITEM>";
    };
    const struct {
        const char* why;
        QByteArray item;
        bool read;
        const char* quantity;  // read: the stored quantity; else the text refused
    } rows[] = {
        {"a thousands comma", opening(" 1,000 Nos"), true, "1000.00"},
        {"Indian grouping with a fraction", opening("1,00,000.50 Kg"), true, "100000.50"},
        {"no unit", opening("12.5"), true, "12.50"},
        {"below zero", opening(" -40 Nos"), true, "-40.00"},
        {"Tally's no value", opening("&#4; Not Applicable"), true, "0.00"},
        {"batches with commas", batches(" 1,200 Nos", "3.5 Nos"), true, "1203.50"},
        {"letters", opening(" abc Nos"), false, "abc Nos"},
        {"a decimal comma", opening("1,5 Kg"), false, "1,5 Kg"},
        {"two units", opening(" 2 Box 3 Nos"), false, "2 Box 3 Nos"},
        {"the unit against the number", opening("10Nos"), false, "10Nos"},
        {"a batch of letters", batches("2 Nos", "some Nos"), false, "some Nos"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const QString tables = tablesText(b.conn());
        const QString lists = listsText(b);
        const ImportResult r =
            import_tally_masters_file(b, file("qty.xml", kHead + row.item + kTail));
        const QString quantity = QString::fromLatin1(row.quantity);
        if (row.read) {
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
            EXPECT_EQ(textOf(itemNamed(b, QStringLiteral("Rice"))->opening_qty), quantity);
            continue;
        }
        EXPECT_EQ(r.outcome, ImportResult::Outcome::Failed);
        EXPECT_TRUE(r.error.startsWith(
            QStringLiteral("Stock item 'Rice': the opening quantity \"%1\" is no quantity the "
                           "import can read.")
                .arg(quantity)))
            << r.error.toStdString();
        EXPECT_EQ(tablesText(b.conn()), tables);
        EXPECT_EQ(listsText(b), lists);
    }
}
