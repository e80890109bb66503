// Ledger changes that write the table at once: a failed write leaves the list and its indexes as
// they were; and the usage test that keeps a ledger named by vouchers from being deleted.
#include <gtest/gtest.h>

#include <memory>

#include "masters/ledger_saving.h"
#include "store/books.h"
#include "store/books_fixture.h"
#include "store/database.h"

namespace {

using zubo::LedgerPtr;

class LedgerSavingTest : public zubo::testing::BooksTest {
protected:
    static LedgerPtr ledger(const QString& name,
                            const QString& group = QStringLiteral("Sundry Debtors")) {
        auto rec = std::make_shared<zubo::LedgerRecord>();
        rec->name = name;
        rec->group = group;
        rec->opening_type = QStringLiteral("DR");
        rec->closing_type = QStringLiteral("DR");
        rec->gst_type = QStringLiteral("Regular");
        return rec;
    }

    // Every insert into the ledger table fails from now on, after the rewrite has emptied it.
    void breakLedgerWrites(zubo::Books& books) {
        books.conn().execute(
            QStringLiteral("CREATE TRIGGER refuse_ledgers BEFORE INSERT ON ledgers "
                           "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
        books.conn().commit();
    }
    void mendLedgerWrites(zubo::Books& books) {
        books.conn().execute(QStringLiteral("DROP TRIGGER refuse_ledgers"));
        books.conn().commit();
    }

    QStringList storedNames() {
        QStringList names;
        auto db = rawKeyed();
        zubo::Statement st = db->prepare(QStringLiteral("SELECT name FROM ledgers ORDER BY id"));
        while (st.step()) names << st.text(0);
        return names;
    }

    static QStringList names(const zubo::Books& books) {
        QStringList out;
        for (const LedgerPtr& l : books.ledgers) out << zubo::textOf(l->name);
        return out;
    }
};

TEST_F(LedgerSavingTest, ChangesAreStoredInListOrder) {
    zubo::Books& books = openBooks();
    masters::append_ledger(books, ledger(QStringLiteral("Arora Traders")));
    masters::append_ledger(books, ledger(QStringLiteral("Bansal Stores")));
    masters::replace_ledger(books, 9, ledger(QStringLiteral("Arora & Sons")));
    masters::remove_ledger(books, 0);  // CASH
    EXPECT_EQ(storedNames(), names(books));
    EXPECT_EQ(storedNames().last(), QStringLiteral("Bansal Stores"));
    EXPECT_TRUE(books.ledger_name_exists(QStringLiteral(" arora & SONS ")));
    EXPECT_FALSE(books.ledger_name_exists(QStringLiteral("Arora Traders")));
}

TEST_F(LedgerSavingTest, AFailedWriteLeavesTheListAndIndexesAsBefore) {
    zubo::Books& books = openBooks();
    masters::append_ledger(books, ledger(QStringLiteral("Arora Traders")));
    const std::vector<LedgerPtr> before = books.ledgers;
    const QStringList storedBefore = storedNames();
    breakLedgerWrites(books);

    struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"append", [&] { masters::append_ledger(books, ledger(QStringLiteral("Chopra Mills"))); }},
        {"replace",
         [&] { masters::replace_ledger(books, 9, ledger(QStringLiteral("Chopra Mills"))); }},
        {"remove", [&] { masters::remove_ledger(books, 9); }},
    };
    for (const auto& c : cases) {
        EXPECT_ANY_THROW(c.change()) << c.what;
        // The same records in the same order, and the look-ups answer as before.
        EXPECT_EQ(books.ledgers, before) << c.what;
        EXPECT_FALSE(books.ledger_name_exists(QStringLiteral("chopra mills"))) << c.what;
        EXPECT_EQ(books.find_ledger_by_name(QStringLiteral("arora traders")), before[9]) << c.what;
        EXPECT_EQ(books._ledgers_by_group.value(QStringLiteral("Sundry Debtors")).size(), 1u)
            << c.what;
        // The rewrite was rolled back: the table still holds what it held.
        EXPECT_EQ(storedNames(), storedBefore) << c.what;
    }

    // The retry of the failed creation is no duplicate and stores the ledger once.
    mendLedgerWrites(books);
    EXPECT_FALSE(books.ledger_name_exists(QStringLiteral("Chopra Mills")));
    masters::append_ledger(books, ledger(QStringLiteral("Chopra Mills")));
    EXPECT_EQ(storedNames().filter(QStringLiteral("Chopra Mills")).size(), 1);
    EXPECT_EQ(storedNames(), names(books));
}

TEST_F(LedgerSavingTest, UsageTestFindsEveryVoucherThatNamesTheLedger) {
    zubo::Books& books = openBooks();
    zubo::Database& db = books.conn();
    db.execute(
        QStringLiteral("INSERT INTO receipts (voucher_no, received_from, deposit_to) "
                       "VALUES ('R1', 'Receipt Party', 'Receipt Bank')"));
    db.execute(
        QStringLiteral("INSERT INTO payments (voucher_no, pay_to, payment_from) "
                       "VALUES ('P1', 'Payee', 'Paying Bank')"));
    db.execute(
        QStringLiteral("INSERT INTO sales (invoice_no, customer) VALUES ('INV-1', 'Customer')"));
    db.execute(
        QStringLiteral("INSERT INTO purchases (invoice_no, supplier) VALUES ('B1', 'Supplier')"));
    db.execute(
        QStringLiteral("INSERT INTO journal_entries (voucher_no, debit_ledger, credit_ledger) "
                       "VALUES ('J1', 'Journal Only', 'Journal Only Too')"));
    db.execute(
        QStringLiteral("INSERT INTO credit_notes (note_no, customer) VALUES ('CN1', 'Note Only')"));
    db.execute(
        QStringLiteral("INSERT INTO sales (invoice_no, customer, items) "
                       "VALUES ('INV-2', 'Customer', 'Pen x1.00 @₹5.00 (GST 0.0%)\nLedger: Freight "
                       "Out @₹100.00 (GST 0.0%)')"));
    db.commit();

    struct {
        const char* name;
        bool used;
    } cases[] = {
        {"Receipt Party", true},
        {"Receipt Bank", true},
        {"Payee", true},
        {"Paying Bank", true},
        {"Customer", true},
        {"Supplier", true},
        // Journals, notes and ledger lines hold their ledgers too.
        {"Journal Only", true},
        {"Journal Only Too", true},
        {"Note Only", true},
        {"Freight Out", true},
        // Names compare as the posting finds ledgers: trimmed, in any case.
        {"customer", true},
        {"Customer ", true},
        {"Nobody", false},
        // Text that would change the query if it were spliced in is only a name.
        {"x' OR '1'='1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(masters::ledger_has_vouchers(db, QString::fromUtf8(c.name)), c.used) << c.name;
    }
}

}  // namespace
