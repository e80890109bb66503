// The two Tally exports over small books: golden files compared byte for byte, the balance of
// every voucher, the round-off cases, period selection and the failures that must leave no file.
#include "interchange/tally_export.h"
#include "store/books_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

using namespace zubo;
using namespace zubo::interchange;

namespace {

const QString kLf = QStringLiteral("\n");

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString goldenPath(const char* name) {
    return qEnvironmentVariable("ZUBO_SOURCE_DIR") + QStringLiteral("/tests/data/tally/") +
           QString::fromLatin1(name);
}

// Compares with the stored file; ZUBO_UPDATE_GOLDEN=1 writes it instead (then read it through).
void expectGolden(const QByteArray& actual, const char* name) {
    const QString path = goldenPath(name);
    if (qEnvironmentVariableIsSet("ZUBO_UPDATE_GOLDEN")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual);
    }
    const QByteArray expected = readFile(path);
    ASSERT_FALSE(expected.isEmpty()) << path.toStdString();
    EXPECT_EQ(actual.toStdString(), expected.toStdString()) << name;
}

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

InventoryItemPtr stockItem(const char* name, const char* unit, const char* gst, const char* hsn) {
    auto it = std::make_shared<InventoryItemRecord>();
    it->name = QString::fromUtf8(name);
    it->unit = QString::fromLatin1(unit);
    it->gst = QString::fromLatin1(gst);
    it->hsn_code = QString::fromLatin1(hsn);
    return it;
}

class TallyExportTest : public zubo::testing::BooksTest {
protected:
    Books& books(const QVariantMap& session = {{"firm_name", " Shree Traders "},
                                               {"gstin", "08AAACS1234K1Z5"},
                                               {"state", "Rajasthan"}}) {
        Books& b = newBooks(session);
        for (const DefaultLedger& d : kDefaultLedgers) {
            b.ledgers.push_back(ledger(d.name, d.group, 0, d.side));
        }
        b.ledgers.push_back(ledger("Ravi Stores", "Sundry Debtors", 1500, "DR", "08ABCDE1234F1Z5", "",
                                   "12 Station Road\nJaipur"));
        b.ledgers.push_back(ledger("Mumbai Supplies", "Sundry Creditors", 2500.75, "CR",
                                   "27PQRSX6789L1Z2"));
        b.ledgers.push_back(ledger("Walk-in Buyer", "Sundry Debtors", 0, "DR", "", "", "", "Unregistered"));
        b.inventory_items.push_back(stockItem("Rice", "Kg", "5%", "1006"));
        b.inventory_items.push_back(stockItem("Blue Pen", "Dozen", "18%", " 9608 "));
        b.inventory_items.push_back(stockItem("Notebook", "", "0%", ""));
        b._rebuild_ledger_indexes();
        return b;
    }

    QString path(const char* name = "out.xml") { return QDir(root_).filePath(QString::fromLatin1(name)); }

    QByteArray exportVouchers(const Books& b, const std::optional<ExportPeriod>& period = std::nullopt) {
        const ExportResult r = write_tally_transactions(b, path(), period, kLf);
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return readFile(path());
    }
};

void addEveryKind(Books& b) {
    auto sale = std::make_shared<SaleRecord>();
    sale->invoice_no = QStringLiteral("INV-001");
    sale->customer = QStringLiteral("Ravi Stores");
    sale->date = QStringLiteral("2024-05-01");
    sale->items = QStringLiteral("Blue Pen x2.00 @₹10.00 (GST 18.0%)\nLedger: Packing @₹5.00 (GST 18.0%)");
    sale->taxable_amount = 25.0;
    sale->gst_amount = 4.5;
    sale->total_amount = 30.0;
    sale->round_off = 0.5;
    sale->payment_mode = QStringLiteral("Cash");
    b.sales.push_back(sale);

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
    purchase->invoice_no = QStringLiteral(" B-77 ");
    purchase->supplier = QStringLiteral("Mumbai Supplies");
    purchase->date = QStringLiteral("2024-05-02");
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
    debit->items = QStringLiteral("Rice x0.50 @₹100.00 (GST 5.0%)");
    debit->gst_amount = 2.5;
    debit->net_amount = 52.5;
    debit->mode = QStringLiteral("Bank");
    b.debit_notes.push_back(debit);

    auto credit = std::make_shared<CreditNoteRecord>();
    credit->note_no = QStringLiteral("CN-001");
    credit->customer = QStringLiteral("Walk-in Buyer");
    credit->date = QStringLiteral("2024-05-05");
    credit->items = QStringLiteral("Blue Pen x1.00 @₹10.00 (GST 18.0%)");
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

    for (const auto& pair : {std::make_pair("Ravi Stores", "SALES"), std::make_pair("CASH", "Ravi Stores")}) {
        auto row = std::make_shared<JournalEntryRecord>();
        row->voucher_no = QStringLiteral("JV-001");
        row->debit_ledger = QString::fromLatin1(pair.first);
        row->credit_ledger = QString::fromLatin1(pair.second);
        row->amount = pair.first == std::string("CASH") ? 25.0 : 50.0;
        row->date = QStringLiteral("2024-05-08");
        row->narration = QStringLiteral("Adjustment");
        b.journal_entries.push_back(row);
    }

    auto sj = std::make_shared<StockJournalRecord>();
    sj->voucher_no = QStringLiteral("SJ-001");
    sj->date = QStringLiteral("2024-05-09");
    sj->consumption_items.push_back({QStringLiteral("rice"), 2.0, 50.0});
    sj->production_items.push_back({QStringLiteral("Rice Bag"), 1.0, 100.0});
    b.stock_journals.push_back(sj);
}

// The entries of each voucher: (voucher type, entry list of ledger-or-item name and amount).
struct Entry {
    QString name;
    QString amount;
};
struct Voucher {
    QString type;
    QString number;
    std::vector<Entry> entries;
};

std::vector<Voucher> vouchersOf(QByteArray xml) {
    xml.replace("&#4;", "");  // the one reference XML 1.0 forbids
    QXmlStreamReader reader(xml);
    std::vector<Voucher> out;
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
                out.push_back({reader.attributes().value(QStringLiteral("VCHTYPE")).toString(), {}, {}});
                depthInVoucher = depth;
            } else if (depthInVoucher > 0 && depth == depthInVoucher + 1) {
                entryTag = tag;
                entryName.clear();
                if (tag == QLatin1String("VOUCHERNUMBER")) out.back().number = reader.readElementText(), --depth;
            } else if (depthInVoucher > 0 && depth == depthInVoucher + 2 &&
                       (tag == QLatin1String("LEDGERNAME") || tag == QLatin1String("STOCKITEMNAME"))) {
                entryName = reader.readElementText();
                --depth;
            } else if (depthInVoucher > 0 && depth == depthInVoucher + 2 && tag == QLatin1String("AMOUNT")) {
                out.back().entries.push_back({entryName, reader.readElementText()});
                --depth;
            }
        } else if (reader.isEndElement()) {
            if (depth == depthInVoucher) depthInVoucher = -1;
            --depth;
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return out;
}

long long paiseOf(const QString& text) { return std::llround(text.toDouble() * 100); }

TEST_F(TallyExportTest, MastersOfSmallBooksMatchTheGoldenFile) {
    Books& b = books();
    const ExportResult r = write_tally_masters(b, path(), QDate(2025, 1, 15), kLf);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const QByteArray xml = readFile(path());
    EXPECT_FALSE(xml.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(xml.contains("&#4; Applicable"));
    EXPECT_FALSE(xml.contains("&amp;#4;"));
    expectGolden(xml, "masters_small_books.xml");
}

// Written by hand: books without a ledger or stock item still give Tally its "Round Off" ledger,
// under the firm state of a session that names none.
TEST_F(TallyExportTest, BooksWithoutLedgersStillExportRoundOff) {
    Books& b = newBooks({});
    const ExportResult r = write_tally_masters(b, path(), QDate(2025, 1, 15), kLf);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(readFile(path()).toStdString(), readFile(goldenPath("masters_no_ledgers_still_round_off.xml")).toStdString());
}

// On Windows every line ends in CR LF, the declaration's included, and nothing follows the end.
TEST_F(TallyExportTest, LineBreaksAreTheCallers) {
    Books& b = newBooks({});
    ASSERT_TRUE(write_tally_masters(b, path(), QDate(2025, 1, 15), QStringLiteral("\r\n")).ok());
    QByteArray crlf = readFile(path());
    EXPECT_TRUE(crlf.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ENVELOPE>\r\n"));
    EXPECT_TRUE(crlf.endsWith("</BODY>\r\n</ENVELOPE>"));
    EXPECT_EQ(crlf.replace("\r\n", "\n"), readFile(goldenPath("masters_no_ledgers_still_round_off.xml")));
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
        if (v.type == QLatin1String("Stock Journal")) continue;
        long long sum = 0;
        for (const Entry& e : v.entries) sum += paiseOf(e.amount);
        EXPECT_EQ(sum, 0) << v.type.toStdString() << " " << v.number.toStdString();
    }
    EXPECT_EQ(order.join(QStringLiteral(", ")),
              QStringLiteral("Sales INV-001, Receipt R-INV-001, Sales T-9, Purchase  B-77 , "
                             "Debit Note DN-001, Receipt R-DN-001, Credit Note CN-001, "
                             "Receipt RCPT-001, Payment PMT-001, Journal JV-001, Journal JV-001, "
                             "Stock Journal SJ-001"));
}

// A voucher taken from Tally has no lines: its revenue must reach the sales ledger, not "Round Off".
TEST_F(TallyExportTest, ImportedSalePostsItsTaxableValueToSalesNotRoundOff) {
    Books& b = books();
    addEveryKind(b);
    const std::vector<Voucher> vouchers = vouchersOf(exportVouchers(b));
    const Voucher& imported = vouchers[2];
    ASSERT_EQ(imported.number, QStringLiteral("T-9"));
    std::map<QString, QString> amounts;
    for (const Entry& e : imported.entries) amounts[e.name] = e.amount;
    EXPECT_EQ(amounts[QStringLiteral("SALES")], QStringLiteral("1000.00"));
    EXPECT_EQ(amounts[QStringLiteral("Ravi Stores")], QStringLiteral("-1180.00"));
    EXPECT_EQ(amounts[QStringLiteral("CGST OUTPUT")], QStringLiteral("90.00"));
    EXPECT_EQ(amounts.count(QStringLiteral("Round Off")), 0u);
}

struct RoundOffCase {
    const char* what;
    const char* party;
    const char* items;
    double gst;
    double total;
    std::vector<std::pair<const char*, const char*>> entries;
};

TEST_F(TallyExportTest, SaleEntriesAndRoundOff) {
    const RoundOffCase cases[] = {
        {"exact sale", "Ravi Stores", "Blue Pen x2.00 @₹10.00 (GST 18.0%)", 3.6, 23.6,
         {{"Blue Pen", "20.00"}, {"Ravi Stores", "-23.60"}, {"CGST OUTPUT", "1.80"}, {"SGST OUTPUT", "1.80"}}},
        {"rounded to the rupee", "Ravi Stores", "Blue Pen x1.00 @₹21.10 (GST 18.0%)", 3.798, 25.0,
         {{"Blue Pen", "21.10"}, {"Ravi Stores", "-25.00"}, {"CGST OUTPUT", "1.90"},
          {"SGST OUTPUT", "1.90"}, {"Round Off", "0.10"}}},
        {"rounded down: round-off on the debit side", "Ravi Stores", "Blue Pen x1.00 @₹21.60 (GST 0.0%)",
         0, 21.0, {{"Blue Pen", "21.60"}, {"Ravi Stores", "-21.00"}, {"Round Off", "-0.60"}}},
        {"inter-state: one IGST entry", "Mumbai Supplies", "Rice x1.00 @₹100.00 (GST 5.0%)", 5, 105,
         {{"Rice", "100.00"}, {"Mumbai Supplies", "-105.00"}, {"IGST OUTPUT", "5.00"}}},
        {"line that no form reads lands on Round Off", "Ravi Stores", "Pen x-1 @₹5.00 (GST 0%)", 0, 5,
         {{"Ravi Stores", "-5.00"}, {"Round Off", "5.00"}}},
        {"no customer is Cash", "", "Notebook x1.00 @₹5.00 (GST 0.0%)", 0, 5,
         {{"Notebook", "5.00"}, {"Cash", "-5.00"}}},
    };
    for (const RoundOffCase& c : cases) {
        Books& b = books();
        auto sale = std::make_shared<SaleRecord>();
        sale->invoice_no = QStringLiteral("INV-1");
        sale->customer = QString::fromLatin1(c.party);
        sale->date = QStringLiteral("2024-05-01");
        sale->items = QString::fromUtf8(c.items);
        sale->gst_amount = c.gst;
        sale->total_amount = c.total;
        b.sales.push_back(sale);
        const std::vector<Voucher> vouchers = vouchersOf(exportVouchers(b));
        ASSERT_EQ(vouchers.size(), 1u) << c.what;
        QStringList got, want;
        for (const Entry& e : vouchers[0].entries) got << e.name + QLatin1Char('=') + e.amount;
        for (const auto& e : c.entries) want << QString::fromLatin1(e.first) + QLatin1Char('=') + QLatin1String(e.second);
        EXPECT_EQ(got.join(QStringLiteral(", ")).toStdString(), want.join(QStringLiteral(", ")).toStdString()) << c.what;
    }
}

TEST_F(TallyExportTest, NotesSplitTheirGstByTheParty) {
    const struct {
        const char* what;
        bool debitNote;
        const char* party;
        std::vector<std::pair<const char*, const char*>> entries;
    } cases[] = {
        {"debit note, other state", true, "Mumbai Supplies",
         {{"Rice", "100.00"}, {"Mumbai Supplies", "-105.00"}, {"IGST INPUT", "5.00"}}},
        {"debit note, same state", true, "Ravi Stores",
         {{"Rice", "100.00"}, {"Ravi Stores", "-105.00"}, {"CGST INPUT", "2.50"}, {"SGST INPUT", "2.50"}}},
        {"credit note, same state", false, "Ravi Stores",
         {{"Rice", "-100.00"}, {"Ravi Stores", "105.00"}, {"CGST OUTPUT", "-2.50"}, {"SGST OUTPUT", "-2.50"}}},
    };
    for (const auto& c : cases) {
        Books& b = books();
        if (c.debitNote) {
            auto n = std::make_shared<DebitNoteRecord>();
            n->note_no = QStringLiteral("DN-1");
            n->supplier = QString::fromLatin1(c.party);
            n->items = QStringLiteral("Rice x1.00 @₹100.00 (GST 5.0%)");
            n->gst_amount = 5.0;
            n->net_amount = 105.0;
            b.debit_notes.push_back(n);
        } else {
            auto n = std::make_shared<CreditNoteRecord>();
            n->note_no = QStringLiteral("CN-1");
            n->customer = QString::fromLatin1(c.party);
            n->items = QStringLiteral("Rice x1.00 @₹100.00 (GST 5.0%)");
            n->gst_amount = 5.0;
            n->net_amount = 105.0;
            b.credit_notes.push_back(n);
        }
        const std::vector<Voucher> vouchers = vouchersOf(exportVouchers(b));
        ASSERT_EQ(vouchers.size(), 1u) << c.what;
        QStringList got, want;
        for (const Entry& e : vouchers[0].entries) got << e.name + QLatin1Char('=') + e.amount;
        for (const auto& e : c.entries) want << QString::fromLatin1(e.first) + QLatin1Char('=') + QLatin1String(e.second);
        EXPECT_EQ(got.join(QStringLiteral(", ")).toStdString(), want.join(QStringLiteral(", ")).toStdString()) << c.what;
    }
}

TEST_F(TallyExportTest, PeriodSelectsByStoredDateText) {
    Books& b = books();
    addEveryKind(b);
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
        {"bounds included", ExportPeriod{QDate(2024, 5, 8), QDate(2024, 5, 9)}, "JV-001 JV-001 SJ-001"},
        {"all: the undated voucher too", std::nullopt,
         "INV-001 R-INV-001 T-9  B-77  DN-001 R-DN-001 CN-001 RCPT-001 RCPT-X PMT-001 JV-001 JV-001 SJ-001"},
    };
    for (const auto& c : cases) {
        QStringList numbers;
        for (const Voucher& v : vouchersOf(exportVouchers(b, c.period))) numbers << v.number;
        EXPECT_EQ(numbers.join(QLatin1Char(' ')).toStdString(), c.numbers) << c.what;
    }
}

TEST_F(TallyExportTest, APeriodWithoutVouchersWritesNoFile) {
    Books& b = books();
    addEveryKind(b);
    const ExportResult r =
        write_tally_transactions(b, path(), ExportPeriod{QDate(2024, 6, 1), QDate(2024, 6, 30)}, kLf);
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
    ASSERT_TRUE(write_tally_transactions(b, path(), std::nullopt, kLf).ok());
    const QByteArray earlier = readFile(path());
    b.stock_journals.front()->production_items.front().rate = QVariant();  // a line without rate
    const ExportResult failed = write_tally_transactions(b, path(), std::nullopt, kLf);
    EXPECT_EQ(failed.outcome, ExportResult::Outcome::Failed);
    EXPECT_TRUE(failed.error.contains(QStringLiteral("rate"))) << failed.error.toStdString();
    EXPECT_EQ(readFile(path()), earlier);
    EXPECT_EQ(QDir(root_).entryList({QStringLiteral("*.xml*")}, QDir::Files), QStringList{QStringLiteral("out.xml")});
}

TEST_F(TallyExportTest, AnOpeningBalanceThatIsNoNumberWritesNoMastersFile) {
    for (const QVariant& bad : {QVariant(QStringLiteral("abc")), QVariant(std::numeric_limits<double>::infinity())}) {
        Books& b = books();
        b.ledgers.back()->opening_amount = bad;
        const ExportResult r = write_tally_masters(b, path(), QDate(2025, 1, 15), kLf);
        EXPECT_EQ(r.outcome, ExportResult::Outcome::Failed);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_FALSE(QFile::exists(path()));
    }
}

TEST_F(TallyExportTest, MastersWriteEachNameOnceAndOneRoundOff) {
    Books& b = books();
    b.ledgers.push_back(ledger("  round OFF ", "Indirect Expenses"));
    b.ledgers.push_back(ledger(" ravi stores ", "Sundry Debtors"));
    b.ledgers.push_back(ledger("CGST OUTPUT ", "Current Liabilities"));
    b.inventory_items.push_back(stockItem(" rice ", "Box", "5%", ""));
    ASSERT_TRUE(write_tally_masters(b, path(), QDate(2025, 1, 15), kLf).ok());
    const QString xml = QString::fromUtf8(readFile(path()));
    EXPECT_EQ(xml.count(QStringLiteral("<LEDGER ")), 13);  // 9 defaults, 3 parties, "round OFF"
    EXPECT_TRUE(xml.contains(QStringLiteral("<LEDGER NAME=\"round OFF\"")));
    EXPECT_FALSE(xml.contains(QStringLiteral("NAME=\"Round Off\"")));
    EXPECT_EQ(xml.count(QStringLiteral("<STOCKITEM ")), 3);
    EXPECT_EQ(xml.count(QStringLiteral("<UNIT ")), 3);  // KGS, PCS, BOX: the duplicate item still names a unit
}

TEST_F(TallyExportTest, QuantitiesAndRatesOfAnInvoiceLine) {
    Books& b = books();
    auto sale = std::make_shared<SaleRecord>();
    sale->invoice_no = QStringLiteral("INV-2");
    sale->customer = QStringLiteral("Ravi Stores");
    sale->items = QStringLiteral("Rice x1.50 @₹2.675 (GST 5.0%)\nNotebook x12345.67 @₹1.00 (GST 0.0%)\n"
                                 "Blue Pen x1234567 @₹0.01 (GST 18.0%)\nNotebook x0 @₹1.00 (GST 0.0%)");
    b.sales.push_back(sale);
    const QString xml = QString::fromUtf8(exportVouchers(b));
    EXPECT_TRUE(xml.contains(QStringLiteral("<BILLEDQTY>1.5 KGS</BILLEDQTY>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<RATE>2.68/KGS</RATE>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<REPORTINGUQCNAME>KGS-KILOGRAMS</REPORTINGUQCNAME>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ACTUALQTY>12345.7 PCS</ACTUALQTY>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ACTUALQTY>1234567 PCS</ACTUALQTY>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ACTUALQTY>0 PCS</ACTUALQTY>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("e+")));
}

TEST_F(TallyExportTest, ZeroAmountsGiveVouchersWithoutEntries) {
    Books& b = books();
    auto row = std::make_shared<JournalEntryRecord>();
    row->voucher_no = QStringLiteral("JV-9");
    row->debit_ledger = QStringLiteral("CASH");
    row->credit_ledger = QStringLiteral("SALES");
    row->amount = 0.004;
    b.journal_entries.push_back(row);
    auto receipt = std::make_shared<ReceiptRecord>();
    receipt->voucher_no = QStringLiteral("R-9");
    b.receipts.push_back(receipt);
    const std::vector<Voucher> vouchers = vouchersOf(exportVouchers(b));
    ASSERT_EQ(vouchers.size(), 2u);
    EXPECT_TRUE(vouchers[0].entries.empty());
    EXPECT_TRUE(vouchers[1].entries.empty());
}

}  // namespace
