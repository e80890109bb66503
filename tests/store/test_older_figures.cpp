// Books an older version wrote with its figures unrounded: each voucher stored its taxable value
// and its GST as the sums of its lines (841.7718), posted the taxable value so to SALES or
// PURCHASE, split the GST by halves of that unrounded tax, and its ledgers kept their balances
// unrounded. Whichever way the books reach this build (read while the sign-in screen waits, read
// by a sign-in after a logout, restored from a backup), deleting every old voucher brings every
// ledger back to its opening to the paisa, and the GST Report's columns are what the GST ledgers
// were given.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "common/numbers.h"
#include "reports/voucher_reports.h"
#include "sales/sales_saving.h"
#include "store/books_fixture.h"
#include "store/books_read_ahead.h"
#include "store/books_restore.h"
#include "store/company_db.h"
#include "store/random_vouchers.h"
#include "store/voucher_entries.h"

namespace zubo {
namespace {

using testing::signedPaise;

// Each row's wanted parts are in paise, and CGST plus SGST always add up to the tax rounded to the
// paisa: 42089 + 42088 and 42088 + 42089 both make 84177, as does the lone IGST across states.
TEST(StoredGstSplit, HalvesTheTaxAsStoredAsTheOlderVersionPostedIt) {
    // The tax is passed as a QVariant, the way it comes out of a voucher table's gst_amount
    // column, with a flag for a party across states.
    const struct {
        const char* what;
        QVariant gst;
        bool inter;
        GstParts want;
    } rows[] = {
        // CGST is half the unrounded 841.7718 rounded; the halves of 841.77 go the other way.
        {"an older voucher's unrounded tax", 841.7718, false, {42089, 42088, 0}},
        {"the same tax stored rounded", 841.77, false, {42088, 42089, 0}},
        {"a tax of today's in whole paise", 0.25, false, {12, 13, 0}},
        {"across states, the tax rounded", 841.7718, true, {0, 0, 84177}},
        {"an unrounded tax below nothing was not posted", -3.1416, false, {0, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Split as this build reads a stored voucher back; the rows hold it to the older postings
        // traced in postGst below.
        const GstParts got = split_stored_gst(row.gst, row.inter);
        EXPECT_EQ(got.cgst, row.want.cgst);
        EXPECT_EQ(got.sgst, row.want.sgst);
        EXPECT_EQ(got.igst, row.want.igst);
    }
}

// The three ways the older file reaches this build; openOlder takes each one.
enum class Path { ReadAhead, AfterLogout, RestoredBackup };
// Each kind has its own voucher table, its own number prefix and its own type name for
// delete_transaction.
enum class Kind { Sales, Purchase, DebitNote, CreditNote };

struct Case {
    const char* what;
    Path path;
    Kind kind;
};

// Gives the transaction type that delete_transaction is given to remove a voucher of the kind.
const char* rowType(Kind kind) {
    switch (kind) {
        case Kind::Sales:
            return "Sales";
        case Kind::Purchase:
            return "Purchase";
        case Kind::DebitNote:
            return "Debit Note";
        case Kind::CreditNote:
            return "Credit Note";
    }
    // Reached only for a value outside the four kinds.
    return "";
}

// One session map serves openBooks, the read-ahead take and the Books constructor, so every path
// signs in the same way.
const QVariantMap kSession{{QStringLiteral("email"), QStringLiteral("op@firm.in")},
                           {QStringLiteral("gstin"), QStringLiteral("08ABCDE1234F1Z5")}};

// The older version's rounding to two decimals and to the rupee (an exact half to the even).
double older2(double v) { return round2(v); }
// std::nearbyint follows the current floating-point rounding mode, which by default is to the
// nearest, so 841.5 gives 842 and 842.5 gives 842.
double olderRupee(double v) { return std::nearbyint(v); }

// What the older version did with a voucher's figures, in its doubles.
struct OlderVoucher {
    // taxable and gst include the freight line's 50.00 and 9.00, while itemTaxable is the item
    // lines alone; all of them keep the unrounded sums.
    QString number, party, mode, items;
    double taxable = 0.0, itemTaxable = 0.0, gst = 0.0, roundOff = 0.0, net = 0.0;
    bool freight = false;
};

// Each case writes an older file, brings it in by one path, and compares what this build keeps
// against the double balances traced here.
class OlderFiguresTest : public testing::BooksTest, public ::testing::WithParamInterface<Case> {
protected:
    // Signed balances (DR positive) as the older version's postings left them, by ledger name.
    std::map<QString, double> balances_;
    // Signed paise, DR positive, keyed by ledger name; used to choose a zero balance's side and
    // later to trace how far a ledger moved.
    std::map<QString, Paise> openings_;
    // The voucher numbers in the order they were written; the test deletes them in this order.
    QStringList numbers_;

    // std::map::at throws on a name it does not hold, so a ledger must be put into balances_ in
    // writeOlderBooks before any voucher posts to it.
    void post(const QString& ledger, double debit) { balances_.at(ledger) += debit; }

    // The older split: half the unrounded tax rounded, and the rest rounded; IGST across states;
    // nothing for no tax.
    void postGst(const QString& party, double gst, bool output, double sign) {
        // A zero or negative tax posts nothing, matching the last row of the split test.
        if (gst <= 0) return;
        // These two parties are the ones treated as across states; every other party gets CGST and
        // SGST.
        const bool inter =
            party == QLatin1String("Mumbai Stores") || party == QLatin1String("Pune Mills");
        const QString side = output ? QStringLiteral(" OUTPUT") : QStringLiteral(" INPUT");
        if (inter) {
            post(QStringLiteral("IGST") + side, sign * older2(gst));
            return;
        }
        // For 841.7718, CGST is older2(420.8859) = 420.89 and SGST is older2(841.7718 - 420.89) =
        // older2(420.8818) = 420.88.
        const double cgst = older2(gst / 2);
        post(QStringLiteral("CGST") + side, sign * cgst);
        post(QStringLiteral("SGST") + side, sign * older2(gst - cgst));
    }

    // Builds voucher i from the fixed tables alone, so each run and every path see the same 48
    // vouchers.
    OlderVoucher olderVoucher(Kind kind, int i) {
        static const double qtys[] = {1.5, 2.25, 0.75, 3.0, 1.25, 0.33};
        static const double rates[] = {10.33, 99.99, 12.45, 7.77, 250.5, 18.35};
        static const double gstRates[] = {18.0, 12.0, 5.0, 28.0};
        OlderVoucher v;
        const bool sale = kind == Kind::Sales || kind == Kind::CreditNote;
        const bool purchaseForm = kind == Kind::Purchase;
        const char* prefix = kind == Kind::Sales       ? "INV-"
                             : kind == Kind::Purchase  ? "B-"
                             : kind == Kind::DebitNote ? "DN-"
                                                       : "CN-";
        v.number = QLatin1String(prefix) + QString::number(i);
        v.party =
            sale ? (i % 3 == 0 ? QStringLiteral("Mumbai Stores") : QStringLiteral("Jaipur Stores"))
                 : (i % 3 == 0 ? QStringLiteral("Pune Mills") : QStringLiteral("Mehta Supplies"));
        static const char* const modes[] = {"Credit", "Cash", "Bank", "Credit"};
        v.mode = QLatin1String(modes[i % 4]);
        QStringList lines;
        // Voucher i has i % 3 + 1 lines. For i = 1, the first line is Pen 2.25 @ 99.99 at 12%:
        // 224.9775 taxable and 26.9973 tax. The second is Ink 0.75 @ 12.45 at 28%: 9.3375 and
        // 2.6145, which leaves four decimals in the sums.
        for (int l = 0; l <= i % 3; ++l) {
            const double qty = qtys[(i + l) % 6];
            const double rate = rates[(i * 7 + l) % 6];
            const double gstRate = gstRates[(i + 2 * l) % 4];
            const double taxable = qty * rate;
            v.itemTaxable += taxable;
            v.taxable += taxable;
            v.gst += taxable * gstRate / 100.0;
            const QString name = l % 2 ? QStringLiteral("Ink") : QStringLiteral("Pen");
            QString line =
                name + QStringLiteral(" x") + fixed(qty) + QStringLiteral(" @₹") + fixed(rate);
            // Only the purchase form writes a line's amount into the items text.
            if (purchaseForm) line += QStringLiteral(" = ₹") + fixed(taxable);
            lines << line + QStringLiteral(" (GST ") + QString::number(gstRate, 'f', 1) +
                         QStringLiteral("%)");
        }
        // Sales and purchases may carry a ledger line; notes have none.
        v.freight = (kind == Kind::Sales || kind == Kind::Purchase) && i % 3 == 1;
        // The freight line is a fixed 50.00 at 18%, which adds to taxable and gst but not to
        // itemTaxable, so SALES or PURCHASE gets only the items and Freight gets the 50.00.
        if (v.freight) {
            v.taxable += 50.0;
            v.gst += 9.0;
            lines << QStringLiteral("Ledger: Freight @₹50.00 (GST 18.0%)");
        }
        v.items = lines.join(QLatin1Char('\n'));
        // The voucher's amount before any rounding.
        const double amount = v.taxable + v.gst;
        // Odd i round to the rupee: for 841.7718, nearbyint gives 842, roundOff = older2(0.2282) =
        // 0.23, and net = older2(842.0018) = 842.00. Even i keep roundOff at 0 and only round the
        // net to the paisa.
        if (i % 2) {
            v.roundOff = older2(olderRupee(amount) - amount);
            v.net = older2(amount + v.roundOff);
        } else {
            v.net = older2(amount);
        }
        return v;
    }

    // The older postings of the voucher: party side, income or cost, ledger line, tax. The
    // round-off went to no ledger.
    void postOlder(Kind kind, const OlderVoucher& v) {
        // Cash goes to CASH, Bank to HDFC Bank, and Credit to the party's own ledger.
        const QString side = v.mode == QLatin1String("Cash")   ? QStringLiteral("CASH")
                             : v.mode == QLatin1String("Bank") ? QStringLiteral("HDFC Bank")
                                                               : v.party;
        // Debits are positive. Sales and debit notes debit the settling side by net; purchases and
        // credit notes credit it. The taxable value, and for sales and credit notes the output
        // tax, go the opposite way.
        switch (kind) {
            case Kind::Sales:
                post(side, v.net);
                post(QStringLiteral("SALES"), -v.itemTaxable);
                if (v.freight) post(QStringLiteral("Freight"), -50.0);
                postGst(v.party, v.gst, true, -1);
                break;
            case Kind::Purchase:
                post(side, -v.net);
                post(QStringLiteral("PURCHASE"), v.itemTaxable);
                if (v.freight) post(QStringLiteral("Freight"), 50.0);
                postGst(v.party, v.gst, false, +1);
                break;
            case Kind::DebitNote:
                post(side, v.net);
                // Notes carry no freight line, so their taxable is the items' taxable.
                post(QStringLiteral("PURCHASE"), -v.taxable);
                postGst(v.party, v.gst, false, -1);
                break;
            case Kind::CreditNote:
                post(side, -v.net);
                post(QStringLiteral("SALES"), v.taxable);
                postGst(v.party, v.gst, true, +1);
                break;
        }
    }

    // Writes the voucher with its doubles unrounded, into tables that lack the columns dropped in
    // writeOlderBooks.
    void insertOlder(Database& db, Kind kind, const OlderVoucher& v, int i) {
        // The month is 4 + i % 9 and the day 1 + i % 28, so i = 48 gives 2025-07-21. Every date
        // falls from April to December 2025, inside the GST Report's range in the test.
        const QString date = QStringLiteral("2025-%1-%2")
                                 .arg(4 + i % 9, 2, 10, QLatin1Char('0'))
                                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        switch (kind) {
            case Kind::Sales:
                db.execute(
                    QStringLiteral("INSERT INTO sales (invoice_no, customer, taxable_amount, "
                                   "gst_amount, total_amount, date, items, payment_mode, "
                                   "round_off, narration) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                   "?, '')"),
                    {v.number, v.party, v.taxable, v.gst, v.net, date, v.items, v.mode,
                     v.roundOff});
                break;
            case Kind::Purchase:
                db.execute(QStringLiteral("INSERT INTO purchases (invoice_no, supplier, "
                                          "payment_mode, date, taxable_amount, gst_amount, "
                                          "net_amount, items, round_off, narration) VALUES (?, ?, "
                                          "?, ?, ?, ?, ?, ?, ?, '')"),
                           {v.number, v.party, v.mode, date, v.taxable, v.gst, v.net, v.items,
                            v.roundOff});
                break;
            case Kind::DebitNote:
            case Kind::CreditNote:
                // Both note tables share one statement, and their binding order puts round_off
                // before net_amount.
                db.execute(
                    QStringLiteral("INSERT INTO %1 (note_no, %2, mode, date, "
                                   "taxable_amount, gst_amount, round_off, net_amount, "
                                   "items, narration) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '')")
                        .arg(kind == Kind::DebitNote ? "debit_notes" : "credit_notes",
                             kind == Kind::DebitNote ? "supplier" : "customer"),
                    {v.number, v.party, v.mode, date, v.taxable, v.gst, v.roundOff, v.net,
                     v.items});
                break;
        }
    }

    // The older file's bytes: ledgers with openings, 48 vouchers of the kind written as that
    // version wrote them, in tables without the columns it did not have, and the ledgers'
    // balances as its postings left them.
    QByteArray writeOlderBooks(Kind kind) {
        {
            // The ledgers and items are first written through this build; the books are then
            // closed, so the raw database can be edited below.
            Books& b = openBooks(kSession);
            const struct {
                const char* name;
                const char* group;
                const char* gstin;
                const char* side;
                double opening;
            } ledgers[] = {
                {"Jaipur Stores", "Sundry Debtors", "08AAACJ1234A1Z5", "DR", 5000.0},
                {"Mumbai Stores", "Sundry Debtors", "27AAACM1234A1Z5", "DR", 0.0},
                {"Mehta Supplies", "Sundry Creditors", "08AAACM9999A1Z5", "CR", 2500.0},
                {"Pune Mills", "Sundry Creditors", "27AAACP1234A1Z5", "CR", 120.5},
                {"HDFC Bank", "Bank Accounts", "", "DR", 10000.0},
                {"Freight", "Indirect Expenses", "", "DR", 0.0},
            };
            for (const auto& l : ledgers) {
                auto rec = std::make_shared<LedgerRecord>();
                rec->name = QString::fromLatin1(l.name);
                rec->group = QString::fromLatin1(l.group);
                rec->opening_type = rec->closing_type = QString::fromLatin1(l.side);
                rec->opening_amount = rec->closing_amount = l.opening;
                rec->gst_number = QString::fromLatin1(l.gstin);
                b.ledgers.push_back(rec);
            }
            // Every ledger the vouchers post to opens somewhere other than nothing.
            const struct {
                const char* name;
                double opening;
            } defaults[] = {{"CASH", 700.0},        {"SALES", 1000.0},      {"PURCHASE", 800.0},
                            {"CGST OUTPUT", 10.11}, {"SGST OUTPUT", 10.11}, {"IGST OUTPUT", 5.5},
                            {"CGST INPUT", 7.25},   {"SGST INPUT", 7.25},   {"IGST INPUT", 3.0}};
            for (const auto& d : defaults) {
                // These ledgers are expected to exist already in newly opened books; a missing one
                // fails the test and keeps its opening.
                const LedgerPtr l = b.find_ledger_by_name(QString::fromLatin1(d.name));
                EXPECT_TRUE(l) << d.name;
                // Closing is set equal to opening, so each ledger starts at its opening before any
                // voucher.
                if (l) l->opening_amount = l->closing_amount = d.opening;
            }
            b.save_ledgers_to_file();
            // The item master says 18%, but the older vouchers carry each line's own rate in their
            // items text.
            for (const char* name : {"Pen", "Ink"}) {
                auto item = std::make_shared<InventoryItemRecord>();
                item->name = QString::fromLatin1(name);
                item->gst = QStringLiteral("18%");
                item->opening_qty = QStringLiteral("1000.00");
                b.inventory_items.push_back(item);
            }
            b.save_inventory_to_file();
            // Every ledger enters balances_ here, at its opening, before any posting needs it in
            // post().
            for (const LedgerPtr& l : b.ledgers) {
                const Paise opening = signedPaise(l->opening_amount, l->opening_type);
                openings_[textOf(l->name)] = opening;
                balances_[textOf(l->name)] = rupees_of(opening);
            }
            closeBooks();
        }
        {
            // A raw handle on the same file, used to write what the older version left there.
            const std::unique_ptr<Database> db = rawKeyed();
            // The voucher tables as the older version had them.
            const QSet<QString> later = {QStringLiteral("settlement_ledger"),
                                         QStringLiteral("gst_split"), QStringLiteral("party_state"),
                                         QStringLiteral("party_gstin")};
            for (const char* table :
                 {tables::kSales, tables::kPurchases, tables::kDebitNotes, tables::kCreditNotes}) {
                // Each voucher table is rebuilt with this build's columns minus the four later
                // ones.
                db->execute(QStringLiteral("DROP TABLE ") + QLatin1String(table));
                createBooksTable(*db, table, currentColumns(table) - later);
            }
            // Lines depend on i % 3, mode on i % 4 and round-off on i % 2, so 48 = 4 × 12 numbers
            // give every combination of the three four times.
            for (int i = 1; i <= 48; ++i) {
                const OlderVoucher v = olderVoucher(kind, i);
                // The postings and the row come from the same OlderVoucher, so balances_ follows
                // exactly what is stored.
                postOlder(kind, v);
                insertOlder(*db, kind, v, i);
                numbers_ << v.number;
            }
            for (const auto& [name, balance] : balances_) {
                const Paise opening = openings_.at(name);
                // A balance of exactly zero keeps its opening's side. Otherwise the sign chooses
                // the side, so -3.5 is stored as 3.5 CR, unrounded.
                const bool debit = balance > 0 || (balance == 0 && opening >= 0);
                db->execute(QStringLiteral("UPDATE ledgers SET closing_amount = ?, closing_type = "
                                           "? WHERE name = ?"),
                            {std::fabs(balance), debit ? "DR" : "CR", name});
            }
            db->commit();
        }
        // The bytes are read only after the commit and after the books were closed, so they hold
        // the whole older state.
        QFile file(dbPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // The books reach this build by the case's path.
    std::unique_ptr<Books> openOlder(Path path, const QByteArray& older) {
        // Any earlier file at the path is removed before the bytes are written; a short write
        // fails the test.
        const auto put = [](const QString& at, const QByteArray& bytes) {
            QFile::remove(at);
            QFile file(at);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            EXPECT_EQ(file.write(bytes), bytes.size());
        };
        switch (path) {
            case Path::ReadAhead: {
                // The file must be in place before reading starts, since the read-ahead reads it
                // while sign-in waits.
                put(dbPath(), older);
                start_reading_books_ahead();
                wait_for_books_read_ahead();
                return take_books_read_ahead(kSession);
            }
            case Path::AfterLogout: {
                // Like a sign-in after a logout: a new Books on the older file, set up and loaded.
                put(dbPath(), older);
                auto b = std::make_unique<Books>(kSession);
                b->init_database();
                b->loadAll();
                return b;
            }
            case Path::RestoredBackup: {
                // Books of today, into which the older backup is restored.
                const QString backup = root_ + QStringLiteral("/older-backup.db");
                put(backup, older);
                // With no file at dbPath, init_database starts the books of today that the backup
                // then replaces.
                QFile::remove(dbPath());
                auto b = std::make_unique<Books>(kSession);
                b->init_database();
                b->loadAll();
                // The key given to both the check and the replace comes from this installation's
                // fingerprint.
                const QByteArray key = databasePassphrase(installationFingerprint());
                // Runs each step inline on the calling thread, ignoring its name, so the restore
                // has finished when replace_books_from returns.
                const StepRunner direct = [](const char*, const std::function<void()>& work) {
                    work();
                };
                check_backup_file(*b, backup, key, direct);
                const ChangeResult r = replace_books_from(*b, backup, key, direct);
                // An uncommitted restore reports its error but still returns the books, which the
                // later checks then run on.
                EXPECT_TRUE(r.committed) << r.error.toStdString();
                return b;
            }
        }
        // Reached only for a path outside the three; the test's ASSERT_TRUE stops there.
        return nullptr;
    }

    // "CGST OUTPUT 0.05 off its opening; ..." for every ledger not at its opening. Round Off is
    // left out: the older version posted no round-off, which the deletions take back there.
    std::string offOpening(const Books& b) const {
        QStringList off;
        for (const LedgerPtr& l : b.ledgers) {
            if (textOf(l->name) == kRoundOffLedger) continue;
            // Compared in paise, so a ledger whose double is off by less than what signedPaise
            // rounds away counts as at its opening.
            const Paise moved = signedPaise(l->closing_amount, l->closing_type) -
                                signedPaise(l->opening_amount, l->opening_type);
            if (moved != 0)
                off << QStringLiteral("%1 %2 off its opening")
                           .arg(textOf(l->name), fixed(rupees_of(moved)));
        }
        return off.join(QStringLiteral("; ")).toStdString();
    }
};

// Turns a report cell into paise: the rupee sign and commas are removed, so "₹1,234.56" gives
// 123456, and a blank cell gives 0.
Paise cellPaise(const QString& text) {
    QString t = text;
    t.remove(QChar(0x20B9));
    t.remove(QLatin1Char(','));
    double v = 0.0;
    if (t.trimmed().isEmpty()) return 0;
    // A cell that does not parse fails the test and names the text.
    EXPECT_TRUE(parseNumber(t.trimmed(), &v)) << text.toStdString();
    return to_paise(v);
}

TEST_P(OlderFiguresTest, DeletingEveryOldVoucherBringsEveryLedgerBackToItsOpening) {
    const Case c = GetParam();
    // The older file is written fresh for each case, so the paths never share state on disk.
    const QByteArray older = writeOlderBooks(c.kind);
    std::unique_ptr<Books> books = openOlder(c.path, older);
    ASSERT_TRUE(books);
    Books* b = books.get();

    // The GST Report's columns are what each GST ledger was given.
    {
        // How far each ledger has moved from its opening, in signed paise, before anything of
        // today is posted.
        std::map<QString, Paise> moved;
        for (const LedgerPtr& l : b->ledgers)
            moved[textOf(l->name)] = signedPaise(l->closing_amount, l->closing_type) -
                                     signedPaise(l->opening_amount, l->opening_type);
        reports::ReportContext ctx(*b);
        const reports::ReportTable t =
            reports::gst_report(ctx, {QDate(2025, 4, 1), QDate(2026, 3, 31)});
        std::map<QString, Paise> reported;
        // Each Outward Supplies row is read with the row after it, whose tax columns are taken as
        // the input side, so the loop stops one row short of the end. Columns 3 to 5 hold CGST,
        // SGST and IGST.
        for (std::size_t r = 0; r + 1 < t.rows.size(); ++r) {
            if (t.text(r, 1) != QLatin1String("Outward Supplies (Sales)")) continue;
            const char* const taxes[] = {"CGST", "SGST", "IGST"};
            for (int tax = 0; tax < 3; ++tax) {
                // Output ledgers are credited, so their movement is negative and the reported
                // figure is subtracted to match; input ledgers are debited and added.
                reported[QLatin1String(taxes[tax]) + QStringLiteral(" OUTPUT")] -=
                    cellPaise(t.text(r, 3 + tax));
                reported[QLatin1String(taxes[tax]) + QStringLiteral(" INPUT")] +=
                    cellPaise(t.text(r + 1, 3 + tax));
            }
        }
        // Once any Outward row is found, all six GST ledgers are compared, so a book with no sales
        // still checks that its output ledgers did not move.
        for (const auto& [ledger, paise] : reported)
            EXPECT_EQ(paise, moved.at(ledger)) << ledger.toStdString();
    }

    // A sale of today posted among them, and the books read again half-way.
    SaleDraft today;
    today.invoice_no = QStringLiteral("NEW-1");
    today.customer_text = QStringLiteral("Jaipur Stores");
    today.date = QDate(2025, 12, 1);
    // A sale posted by this build's own code, three of the first item at 10.33, so the deletions
    // must leave a current voucher's postings as they are.
    today.lines.push_back(make_sale_item_line(*b->inventory_items.front(), 3, 10.33));
    store_sale(*b, today);
    const QString type = QLatin1String(rowType(c.kind));
    for (int i = 0; i < numbers_.size(); ++i) {
        // After 24 of the 48, the books in memory are released before openBooks opens the same
        // file, so the rest are deleted from the books as saved.
        if (i == numbers_.size() / 2) {
            books.reset();
            b = &openBooks(kSession);
        }
        ASSERT_TRUE(b->delete_transaction(type, numbers_[i]).ok()) << numbers_[i].toStdString();
    }
    // Deleted last, after every older voucher, so only the openings should remain.
    ASSERT_TRUE(b->delete_transaction(QStringLiteral("Sales"), QStringLiteral("NEW-1")).ok());
    // An empty string means every ledger but Round Off is at its opening; otherwise the message
    // lists the ones that are not.
    EXPECT_EQ(offOpening(*b), "");
    // And so in the file.
    b = &openBooks(kSession);
    EXPECT_EQ(offOpening(*b), "");
}

// Three paths times four kinds, twelve cases in all.
const Case kCases[] = {
    {"ReadAheadSales", Path::ReadAhead, Kind::Sales},
    {"ReadAheadPurchases", Path::ReadAhead, Kind::Purchase},
    {"ReadAheadDebitNotes", Path::ReadAhead, Kind::DebitNote},
    {"ReadAheadCreditNotes", Path::ReadAhead, Kind::CreditNote},
    {"AfterLogoutSales", Path::AfterLogout, Kind::Sales},
    {"AfterLogoutPurchases", Path::AfterLogout, Kind::Purchase},
    {"AfterLogoutDebitNotes", Path::AfterLogout, Kind::DebitNote},
    {"AfterLogoutCreditNotes", Path::AfterLogout, Kind::CreditNote},
    {"RestoredSales", Path::RestoredBackup, Kind::Sales},
    {"RestoredPurchases", Path::RestoredBackup, Kind::Purchase},
    {"RestoredDebitNotes", Path::RestoredBackup, Kind::DebitNote},
    {"RestoredCreditNotes", Path::RestoredBackup, Kind::CreditNote},
};

INSTANTIATE_TEST_SUITE_P(PathsAndKinds, OlderFiguresTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Each case is named by its label, which is made of letters only, as
                             // test names need.
                             return std::string(info.param.what);
                         });

}  // namespace
}  // namespace zubo
