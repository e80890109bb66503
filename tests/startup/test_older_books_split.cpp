// Books an older version wrote, before vouchers kept their GST split, meet their first sign-in by
// every road the window has: read while the sign-in screen waited (the operator slow, or the
// reading still running at Enter), or read whole by a sign-in after a Logout. Whatever the road
// and whichever firm signs in, every old voucher keeps the split it posted, as the IGST ledgers'
// balances show it, so that deleting the old vouchers gives every GST ledger back its opening.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <map>

#include "purchases/notes.h"
#include "purchases/purchase_voucher.h"
#include "sales/sales_saving.h"
#include "shell/dashboard_widget.h"
#include "startup/login_register_widget.h"
#include "startup/main_window.h"
#include "store/books_fixture.h"
#include "store/books_read_ahead.h"
#include "store/company_db.h"
#include "store/random_vouchers.h"
#include "support/recording_prompts.h"
#include "vouchers/journals.h"

namespace zubo {
namespace {

using testing::Generator;
using testing::signedPaise;

// The six GST ledgers whose openings are taken before any voucher posts and whose closings are
// checked against them once every old voucher is deleted.
const QStringList kGstLedgers = {"CGST OUTPUT", "SGST OUTPUT", "IGST OUTPUT",
                                 "CGST INPUT",  "SGST INPUT",  "IGST INPUT"};

// What an older version left: the vouchers with what they posted, the GST ledgers' openings.
struct OlderBooks {
    // The whole database file after the columns were taken off; each case writes it back with
    // putInPlace, so every road starts from the same older books.
    QByteArray file;
    // A key is the kind, a space and the number, so it splits at its last space: "Debit Note
    // DN-0001" gives "Debit Note" and "DN-0001".
    std::map<QString, QString> splits;  // "Sales INV-0001" -> the split it posted
    std::map<QString, Paise> openings;  // GST ledger -> its opening
    QStringList journals;               // the journal vouchers' numbers
};

// "Sales INV-0001" -> its stored split, for each of the four tables.
std::map<QString, QString> storedSplits(Database& db) {
    std::map<QString, QString> out;
    // Each row names a table, the column holding its voucher number and the kind word that starts
    // the key; the kind words match listedSplits so the two maps compare key by key.
    const struct {
        const char* table;
        const char* number;
        const char* kind;
    } tables[] = {{"sales", "invoice_no", "Sales"},
                  {"purchases", "invoice_no", "Purchase"},
                  {"debit_notes", "note_no", "Debit Note"},
                  {"credit_notes", "note_no", "Credit Note"}};
    for (const auto& t : tables) {
        // Table and column names go into the SQL text itself; they come only from the fixed rows
        // above.
        Statement st = db.prepare(QStringLiteral("SELECT %1, gst_split FROM %2")
                                      .arg(QLatin1String(t.number), QLatin1String(t.table)));
        while (st.step()) out[QLatin1String(t.kind) + QLatin1Char(' ') + st.text(0)] = st.text(1);
    }
    return out;
}

// The number is reached through a pointer to member, so one template serves four record types
// whose number fields differ; number and split both go through textOf so keys and values match
// storedSplits.
template <class List, class Number>
void addListed(std::map<QString, QString>& out, const char* kind, const List& list, Number n) {
    for (const auto& r : list)
        out[QLatin1String(kind) + QLatin1Char(' ') + textOf((*r).*n)] = textOf(r->gst_split);
}

// The splits the loaded Books hold in memory, set beside storedSplits to check the database and
// the lists agree.
std::map<QString, QString> listedSplits(const Books& b) {
    std::map<QString, QString> out;
    addListed(out, "Sales", b.sales, &SaleRecord::invoice_no);
    addListed(out, "Purchase", b.purchases, &PurchaseRecord::invoice_no);
    addListed(out, "Debit Note", b.debit_notes, &DebitNoteRecord::note_no);
    addListed(out, "Credit Note", b.credit_notes, &CreditNoteRecord::note_no);
    return out;
}

// The vouchers whose split differs from the one they posted: "Sales INV-0004 IGST, posted
// CGST_SGST; ...".
std::string moved(const std::map<QString, QString>& posted, const std::map<QString, QString>& now) {
    // An empty result means every posted voucher was found with the split it posted.
    QStringList out;
    for (const auto& [voucher, split] : posted) {
        const auto it = now.find(voucher);
        // A voucher absent from now is reported as "missing" rather than skipped.
        const QString found = it == now.end() ? QStringLiteral("missing") : it->second;
        if (found != split)
            out << voucher + QLatin1Char(' ') + found + QStringLiteral(", posted ") + split;
    }
    // The loop walks only posted, so a voucher that appears only in now shows here as a count: 951
    // found against 950 posted gives "951 vouchers".
    if (now.size() != posted.size()) out << QStringLiteral("%1 vouchers").arg(now.size());
    return out.join(QStringLiteral("; ")).toStdString();
}

class OlderBooksSplitTest : public testing::BooksTest {
protected:
    // A thousand vouchers saved by a firm in Rajasthan with parties in its own state, in two
    // others and without one, a few journals setting off IGST; then the split and the party
    // columns taken off the voucher tables, as the version before them stored them.
    OlderBooks writeOlderBooks() {
        OlderBooks older;
        // The firm's GSTIN shares its first two digits with Jaipur Stores and Mehta Supplies; the
        // other parties carry other digits or none.
        Books& b = openBooks({{QStringLiteral("gstin"), QStringLiteral("08ABCDE1234F1Z5")}});
        // A thousand saves, each of them committed: not waited onto the disk.
        b.conn().execute(QStringLiteral("PRAGMA synchronous = OFF"));
        const struct {
            const char* name;
            const char* group;
            const char* gstin;
        } ledgers[] = {
            {"Jaipur Stores", "Sundry Debtors", "08AAACJ1234A1Z5"},
            {"Mumbai Stores", "Sundry Debtors", "27AAACM1234A1Z5"},
            {"Delhi Mart", "Sundry Debtors", "07AAACD1234A1Z5"},
            {"Walk-in Party", "Sundry Debtors", ""},
            {"Mehta Supplies", "Sundry Creditors", "08AAACM9999A1Z5"},
            {"Pune Mills", "Sundry Creditors", "27AAACP1234A1Z5"},
            {"HDFC Bank", "Bank Accounts", ""},
            {"Shop Cash", "Cash-in-Hand", ""},
            {"Freight", "Indirect Expenses", ""},
            {"Commission", "Indirect Incomes", ""},
        };
        for (const auto& l : ledgers) {
            auto rec = std::make_shared<LedgerRecord>();
            rec->name = QString::fromLatin1(l.name);
            rec->group = QString::fromLatin1(l.group);
            rec->opening_type = rec->closing_type = QStringLiteral("DR");
            rec->opening_amount = rec->closing_amount = 0.0;
            rec->gst_number = QString::fromLatin1(l.gstin);
            b.ledgers.push_back(rec);
        }
        // Saved before any voucher is generated, so the parties the vouchers name already exist.
        b.save_ledgers_to_file();
        for (const char* name : {"Pen", "Bars Pen", "Ink"}) {
            auto item = std::make_shared<InventoryItemRecord>();
            item->name = QString::fromLatin1(name);
            item->gst = QStringLiteral("18%");
            item->opening_qty = QStringLiteral("100000.00");
            b.inventory_items.push_back(item);
        }
        b.save_inventory_to_file();
        // Openings are read before any voucher posts, so the later check expects the GST ledgers
        // to return exactly to these values.
        for (const QString& name : kGstLedgers) {
            const LedgerPtr l = b.find_ledger_by_name(name);
            EXPECT_TRUE(l) << name.toStdString();
            if (l) older.openings[name] = signedPaise(l->opening_amount, l->opening_type);
        }

        // A fixed seed gives the same thousand vouchers at every run.
        Generator g(58);
        g.customers = {"Jaipur Stores", "Mumbai Stores", "Delhi Mart", "Walk-in Party"};
        g.suppliers = {"Mehta Supplies", "Pune Mills"};
        g.ledgers = {"IGST OUTPUT", "IGST INPUT", "Shop Cash", "Freight"};
        // number("INV-", 7) gives "INV-0007": the index padded with zeros to four digits.
        const auto number = [](const char* prefix, int i) {
            return QLatin1String(prefix) + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        };
        // 500 sales, 250 purchases and 100 each of debit and credit notes make the 950 splits
        // expected below; journals carry no split and are not counted.
        for (int i = 1; i <= 500; ++i) store_sale(b, testing::randomSale(b, g, number("INV-", i)));
        for (int i = 1; i <= 250; ++i)
            save_purchase_voucher(b, testing::randomPurchase(b, g, number("B-", i)));
        for (int i = 1; i <= 100; ++i) {
            save_note(b, NoteKind::Debit,
                      testing::randomNote(g, NoteKind::Debit, number("DN-", i)));
            save_note(b, NoteKind::Credit,
                      testing::randomNote(g, NoteKind::Credit, number("CN-", i)));
        }
        for (int i = 1; i <= 50; ++i)
            older.journals << save_journal_voucher(b, testing::randomJournal(g, QString()));
        // Read before the columns are taken off: these are the splits the vouchers posted.
        older.splits = storedSplits(b.conn());
        EXPECT_EQ(older.splits.size(), 950u);
        // The books are closed before the file is rewritten below.
        closeBooks();

        {
            const std::unique_ptr<Database> db = rawKeyed();
            for (const char* table :
                 {tables::kSales, tables::kPurchases, tables::kDebitNotes, tables::kCreditNotes}) {
                QSet<QString> kept;
                // Columns are kept in their current order up to and including settlement_ledger;
                // the break leaves out every column listed after it.
                for (const QString& column : booksTableColumns(table, currentColumns(table))) {
                    kept.insert(column);
                    if (column == QLatin1String("settlement_ledger")) break;
                }
                const QString columns = booksTableColumns(table, kept).join(QStringLiteral(", "));
                const QString t = QLatin1String(table);
                // Rename, create with only the kept columns, copy, drop: the rows keep their
                // values in the kept columns, and each new table has no others.
                db->execute(QStringLiteral("ALTER TABLE %1 RENAME TO newer_%1").arg(t));
                createBooksTable(*db, table, kept);
                db->execute(
                    QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM newer_%1").arg(t, columns));
                db->execute(QStringLiteral("DROP TABLE newer_%1").arg(t));
            }
            db->commit();
        }
        // The file is read after the database handle above has gone out of scope and the change is
        // committed.
        QFile file(dbPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        older.file = file.readAll();
        return older;
    }

    // An ASSERT failing here returns only from putInPlace; the test goes on from its caller.
    void putInPlace(const OlderBooks& older) {
        QFile::remove(dbPath());
        QFile file(dbPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(older.file), older.file.size());
    }
};

// The three ways the older file first meets a sign-in.
enum class Road { ReadAheadWaited, ReadAheadStillRunning, AfterLogout };

TEST_F(OlderBooksSplitTest, EveryRoadAndEveryFirmKeepTheSplitTheVouchersPosted) {
    // Written once; every case restores from the same bytes.
    const OlderBooks older = writeOlderBooks();
    const struct {
        const char* what;
        Road road;
        const char* firm_gstin;
    } cases[] = {
        {"read ahead, the operator slow; the firm in the state the books show",
         Road::ReadAheadWaited, "08ABCDE1234F1Z5"},
        {"read ahead, the operator slow; the firm elsewhere", Road::ReadAheadWaited,
         "27ABCDE1234F1Z5"},
        {"read ahead still running at Enter; the firm elsewhere", Road::ReadAheadStillRunning,
         "27ABCDE1234F1Z5"},
        {"a sign-in after a Logout; the firm in the state the books show", Road::AfterLogout,
         "08ABCDE1234F1Z5"},
        {"a sign-in after a Logout; the firm elsewhere", Road::AfterLogout, "27ABCDE1234F1Z5"},
    };
    // Each case has its own window and its own prompt recorder, so boxes from one case never count
    // in another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::RecordingPrompts prompts;
        const QVariantMap session{{QStringLiteral("email"), QStringLiteral("op@firm.in")},
                                  {QStringLiteral("gstin"), QString::fromLatin1(c.firm_gstin)}};
        MainWindow window;
        // Today's books are opened and left by Logout first; only then is the older file put where
        // the login screen will open it.
        if (c.road == Road::AfterLogout) {
            // Books of today first; the older ones are put in place while the screen waits.
            window.open_dashboard(session);
            ASSERT_NE(window.dashboard_page, nullptr);
            window.dashboard_page->findChild<QPushButton*>(QStringLiteral("logoutButton"))->click();
            ASSERT_EQ(window.stack->currentWidget(), window.login_page);
            putInPlace(older);
        } else {
            putInPlace(older);
            // Reading starts on the older file; ReadAheadWaited waits for it to finish,
            // ReadAheadStillRunning signs in at once while it may still run.
            start_reading_books_ahead();
            if (c.road == Road::ReadAheadWaited) wait_for_books_read_ahead();
        }
        window.open_dashboard(session);
        ASSERT_NE(window.dashboard_page, nullptr);
        Books& b = window.dashboard_page->books();
        // The database and the loaded lists must each still show every posted split.
        EXPECT_EQ(moved(older.splits, storedSplits(b.conn())), "");
        EXPECT_EQ(moved(older.splits, listedSplits(b)), "");
        EXPECT_EQ(b.conn().scalar(QStringLiteral("PRAGMA user_version")).toInt(), 0);

        // Deleting is done on the ReadAheadWaited cases only, once for each firm.
        if (c.road == Road::ReadAheadWaited) {
            b.conn().execute(QStringLiteral("PRAGMA synchronous = OFF"));
            for (const auto& [voucher, split] : older.splits) {
                // The key splits at its last space into the kind and the voucher number.
                const int space = voucher.lastIndexOf(QLatin1Char(' '));
                ASSERT_TRUE(b.delete_transaction(voucher.left(space), voucher.mid(space + 1)).ok())
                    << voucher.toStdString();
            }
            for (const QString& journal : older.journals)
                ASSERT_TRUE(b.delete_transaction(QStringLiteral("Journal"), journal).ok());
            // With every split voucher and every journal gone, each GST ledger's closing must
            // equal its opening taken before posting.
            for (const QString& name : kGstLedgers) {
                const LedgerPtr l = b.find_ledger_by_name(name);
                ASSERT_TRUE(l);
                EXPECT_EQ(signedPaise(l->closing_amount, l->closing_type), older.openings.at(name))
                    << name.toStdString();
            }
        }
        // No road may raise a message box.
        EXPECT_TRUE(prompts.boxes.empty());
        // Closed before the next case writes over the file.
        window.dashboard_page->close_books();
    }
}

}  // namespace
}  // namespace zubo
