// Record lists: loaders and whole-table savers, the ledger indexes and look-ups, the default
// ledgers, and the stock journals' item lists.
#include <gtest/gtest.h>

#include "store/books_fixture.h"
#include "store/books_read_ahead.h"

using namespace zubo;
using zubo::testing::BooksTest;

namespace {

// Builds an unsaved ledger record with only a name, a group (Sundry Debtors unless given) and a DR
// closing side; every other field keeps the record type's default. A ledger built here is not
// found by name until save_ledgers_to_file has run, as the look-up tests show.
LedgerPtr ledger(const QString& name, const QString& group = QStringLiteral("Sundry Debtors")) {
    auto l = std::make_shared<LedgerRecord>();
    l->name = name;
    l->group = group;
    l->closing_type = QStringLiteral("DR");
    return l;
}

// Names in list order, so a test can check which ledger the loader placed first.
QStringList ledgerNames(const Books& books) {
    QStringList names;
    for (const auto& l : books.ledgers) names << textOf(l->name);
    return names;
}

// Drops id so that records built in memory can be compared with the records read back, whose ids
// come from the file.
template <class R>
QList<QVariantMap> maps(const std::vector<std::shared_ptr<R>>& list) {
    QList<QVariantMap> out;
    for (const auto& r : list) {
        QVariantMap m = toMap(*r);
        m.remove(QStringLiteral("id"));
        out << m;
    }
    return out;
}

// QVariant compares 1.5 and "1.5" as equal; the books must keep the stored kinds apart.
void expectSameKinds(const QList<QVariantMap>& got, const QList<QVariantMap>& want,
                     const char* what) {
    // ASSERT returns from this void helper on a size mismatch, so the loop below never indexes
    // past the end of either list.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (int i = 0; i < got.size(); ++i) {
        // Only the keys of the wanted row are checked; extra keys in the loaded row are ignored.
        for (auto it = want[i].begin(); it != want[i].end(); ++it) {
            const QVariant g = got[i].value(it.key());
            // An invalid QVariant stands for no value (a NULL column), so a stored NULL must read
            // back invalid and a set value must read back valid.
            EXPECT_EQ(g.isValid(), it.value().isValid())
                << what << " row " << i << " " << it.key().toStdString();
            // The value comparison is skipped when either side is invalid, because the line above
            // has already reported that mismatch.
            if (!g.isValid() || !it.value().isValid()) continue;
            EXPECT_EQ(g, it.value()) << what << " row " << i << " " << it.key().toStdString();
            // EXPECT_EQ on QVariant would accept a Double and a text of the same number, so the
            // kinds are compared on their own: 500.0 must stay a Double, and the empty payment
            // amount must stay text.
            const bool gNumber = g.userType() == QMetaType::Double;
            const bool wNumber = it.value().userType() == QMetaType::Double;
            EXPECT_EQ(gNumber, wNumber) << what << " row " << i << " " << it.key().toStdString();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Saving and loading

TEST_F(BooksTest, EverySaverWritesItsListInOrderAndTheLoaderReadsItBack) {
    // Every list gets at least one record, then each saver runs and the books are reopened, so
    // each value below is read from the file and not from memory.
    Books& books = openBooks();

    auto sale = [](const char* no, double total) {
        auto s = std::make_shared<SaleRecord>();
        s->invoice_no = QString::fromLatin1(no);
        s->customer = QStringLiteral("Ravi");
        // Taxable and GST are derived by division, so they are not round figures and test that the
        // stored REAL reads back as the same number and kind.
        s->taxable_amount = total / 1.18;
        s->gst_amount = total - total / 1.18;
        s->total_amount = total;
        s->date = QStringLiteral("2025-04-01");
        s->items = QStringLiteral("Pen x1.00 @₹10.00 (GST 18.0%)");
        s->narration = QVariant();  // present without a value: stored as NULL
        return s;
    };
    // The list is deliberately not in number order; the checks at the end expect INV-002 first,
    // with the smaller id, so savers keep list order.
    books.sales = {sale("INV-002", 118.0), sale("INV-001", 59.0)};
    auto purchase = std::make_shared<PurchaseRecord>();
    purchase->invoice_no = QStringLiteral("B-7");
    purchase->net_amount = 11.8;
    books.purchases = {purchase};
    auto debit = std::make_shared<DebitNoteRecord>();
    debit->note_no = QStringLiteral("DN-001");
    debit->supplier = QStringLiteral("Acme");
    auto credit = std::make_shared<CreditNoteRecord>();
    credit->note_no = QStringLiteral("CN-001");
    credit->customer = QStringLiteral("Ravi");
    credit->net_amount = 23.6;
    books.debit_notes = {debit};
    books.credit_notes = {credit};
    auto receipt = std::make_shared<ReceiptRecord>();
    receipt->voucher_no = QStringLiteral("RCPT-001");
    receipt->amount = 500.0;
    auto payment = std::make_shared<PaymentRecord>();
    payment->voucher_no = QStringLiteral("PMT-001");
    payment->amount = QStringLiteral("");  // text that is no number stays text in a REAL column
    auto journal = std::make_shared<JournalEntryRecord>();
    journal->voucher_no = QStringLiteral("JV-001");
    journal->debit_ledger = QStringLiteral("CASH");
    journal->credit_ledger = QStringLiteral("SALES");
    books.receipts = {receipt};
    books.payments = {payment};
    // The same record appears twice: the saver writes one row for each list entry, and the reload
    // must give back two equal rows.
    books.journal_entries = {journal, journal};
    auto item = std::make_shared<InventoryItemRecord>();
    item->name = QStringLiteral("Pen");
    item->opening_qty = QStringLiteral("10.00");
    books.inventory_items = {item};
    books.ledgers.push_back(ledger(QStringLiteral("Ravi")));

    // The expected maps are taken before any saver runs, so the comparison is against what the
    // test set and not against anything saving leaves in the records.
    const auto wantSales = maps(books.sales);
    const auto wantPurchases = maps(books.purchases);
    const auto wantDebit = maps(books.debit_notes);
    const auto wantCredit = maps(books.credit_notes);
    const auto wantReceipts = maps(books.receipts);
    const auto wantPayments = maps(books.payments);
    const auto wantJournals = maps(books.journal_entries);
    const auto wantItems = maps(books.inventory_items);
    const auto wantLedgers = maps(books.ledgers);

    books.save_sales_to_file();
    books.save_purchases_to_file();
    books.save_debit_notes_to_file();
    books.save_credit_notes_to_file();
    books.save_receipts_to_file();
    books.save_payments_to_file();
    books.save_journal_entries_to_file();
    books.save_inventory_to_file();
    books.save_ledgers_to_file();
    // Each saver commits its own write, leaving no transaction open on the connection.
    EXPECT_FALSE(books.conn().inTransaction());
    // Closing and reopening forces every list to come from the file.
    closeBooks();

    Books& again = openBooks();
    expectSameKinds(maps(again.sales), wantSales, "sales");
    expectSameKinds(maps(again.purchases), wantPurchases, "purchases");
    expectSameKinds(maps(again.debit_notes), wantDebit, "debit notes");
    expectSameKinds(maps(again.credit_notes), wantCredit, "credit notes");
    expectSameKinds(maps(again.receipts), wantReceipts, "receipts");
    expectSameKinds(maps(again.payments), wantPayments, "payments");
    expectSameKinds(maps(again.journal_entries), wantJournals, "journal entries");
    expectSameKinds(maps(again.inventory_items), wantItems, "stock items");
    expectSameKinds(maps(again.ledgers), wantLedgers, "ledgers");
    EXPECT_EQ(textOf(again.sales[0]->invoice_no), QStringLiteral("INV-002"));
    // Rows get increasing ids in list order, so the first record of the list has the smaller id.
    EXPECT_LT(again.sales[0]->id.toLongLong(), again.sales[1]->id.toLongLong());
}

// Records left at their defaults are saved; each row below names the value and the kind the column
// must then hold, such as Credit for a sale's mode but empty text for a purchase's.
TEST_F(BooksTest, ValuesNeverSetAreStoredWithTheSaversDefaults) {
    Books& books = openBooks();
    auto sale = std::make_shared<SaleRecord>();  // as the Tally import builds one
    sale->invoice_no = QStringLiteral("INV-009");
    books.sales = {sale};
    books.purchases = {std::make_shared<PurchaseRecord>()};
    books.inventory_items = {std::make_shared<InventoryItemRecord>()};
    books.save_sales_to_file();
    books.save_purchases_to_file();
    books.save_inventory_to_file();
    Database& db = books.conn();
    struct Row {
        const char* what;
        const char* sql;
        QVariant expected;
    };
    const Row rows[] = {
        {"sale round-off", "SELECT round_off FROM sales", 0.0},
        {"sale narration", "SELECT narration FROM sales", QStringLiteral("")},
        {"sale mode", "SELECT payment_mode FROM sales", QStringLiteral("Credit")},
        {"sale customer", "SELECT customer FROM sales", QStringLiteral("")},
        {"purchase mode", "SELECT payment_mode FROM purchases", QStringLiteral("")},
        {"purchase net", "SELECT net_amount FROM purchases", 0.0},
        {"stock item tracking", "SELECT track_serials FROM inventory", QStringLiteral("0")},
        {"stock item quantity", "SELECT opening_qty FROM inventory", QStringLiteral("")},
    };
    for (const Row& row : rows) {
        // scalar reads the first row, and each table here holds exactly one.
        const QVariant got = db.scalar(QString::fromLatin1(row.sql));
        ASSERT_TRUE(got.isValid()) << row.what;
        // The kind is checked before the value, because a QVariant comparison alone would let 0.0
        // match the text "0".
        EXPECT_EQ(got.userType(), row.expected.userType()) << row.what;
        EXPECT_EQ(got, row.expected) << row.what;
    }
}

// The saver replaces the whole table, so an empty list deletes the earlier row instead of writing
// nothing.
TEST_F(BooksTest, SavingAnEmptyListEmptiesTheTable) {
    Books& books = openBooks();
    books.receipts = {std::make_shared<ReceiptRecord>()};
    books.save_receipts_to_file();
    books.receipts.clear();
    books.save_receipts_to_file();
    EXPECT_EQ(books.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM receipts")).toInt(), 0);
}

// Two sales are committed first; the second save then fails partway, and the table must still hold
// the two committed rows afterwards.
TEST_F(BooksTest, AFailedSaveRollsBackSoNoLaterCommitStoresAHalfEmptiedTable) {
    Books& books = openBooks();
    auto sale = [](const char* no) {
        auto s = std::make_shared<SaleRecord>();
        s->invoice_no = QString::fromLatin1(no);
        return s;
    };
    books.sales = {sale("INV-001"), sale("INV-002")};
    books.save_sales_to_file();
    Database& db = books.conn();
    // The trigger refuses only invoice number BAD, so the failure comes on the second row of the
    // new list, after the saver has already begun rewriting the table.
    db.execute(
        QStringLiteral("CREATE TRIGGER poison BEFORE INSERT ON sales WHEN NEW.invoice_no = 'BAD' "
                       "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
    // An uncommitted write made for the same voucher (as the serial registry makes them).
    db.execute(QStringLiteral(
        "INSERT INTO inventory_serials (item_name, serial_no) VALUES ('Pen', 'S1')"));

    // The middle record is the one the trigger refuses.
    books.sales = {sale("INV-001"), sale("BAD"), sale("INV-003")};
    // The trigger's abort reaches the caller as a DatabaseError.
    EXPECT_THROW(books.save_sales_to_file(), DatabaseError);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(books.sales.size(), 3u);  // the list is left as it was

    // A later save commits its own table only.
    books.receipts = {std::make_shared<ReceiptRecord>()};
    // This save commits; had the failed sales rewrite or the serial insert been left pending on
    // the connection, this commit would have stored them too.
    books.save_receipts_to_file();
    closeBooks();
    // A separate keyed connection on the closed file shows only what was really committed.
    auto raw = rawKeyed();
    EXPECT_EQ(raw->scalar(QStringLiteral("SELECT group_concat(invoice_no) FROM sales")).toString(),
              QStringLiteral("INV-001,INV-002"));
    // The uncommitted serial insert made before the failed save was rolled back with it.
    EXPECT_EQ(raw->scalar(QStringLiteral("SELECT COUNT(*) FROM inventory_serials")).toInt(), 0);
    EXPECT_EQ(raw->scalar(QStringLiteral("SELECT COUNT(*) FROM receipts")).toInt(), 1);
}

// A write made directly on the connection is stored by the next saver's commit, even though that
// saver is for another table.
TEST_F(BooksTest, ASaveCommitsWritesMadeBeforeItOnTheConnection) {
    Books& books = openBooks();
    books.conn().execute(QStringLiteral(
        "INSERT INTO inventory_serials (item_name, serial_no) VALUES ('Pen', 'S1')"));
    books.save_inventory_to_file();
    closeBooks();
    EXPECT_EQ(rawKeyed()->scalar(QStringLiteral("SELECT COUNT(*) FROM inventory_serials")).toInt(),
              1);
}

// NULL columns must load as invalid values, and credit notes must find a net amount when their own
// net is empty or NULL.
TEST_F(BooksTest, LoadersKeepNoValueAndFallBackForOlderNoteColumns) {
    Books& books = openBooks();
    Database& db = books.conn();
    db.execute(
        QStringLiteral("INSERT INTO ledgers (name, group_name, closing_type, closing_amount) "
                       "VALUES ('Nulls', NULL, NULL, NULL)"));
    // init_database leaves out total_amount, or SQLite would reject this ALTER; the column is
    // added so the loader's fallback to it can be tested.
    db.execute(QStringLiteral("ALTER TABLE credit_notes ADD COLUMN total_amount REAL"));
    db.execute(QStringLiteral(
        "INSERT INTO credit_notes (note_no, net_amount, total_amount, taxable_amount, gst_amount) "
        "VALUES ('CN-1', '', 50, 1, 1), ('CN-2', NULL, '', 10, NULL), ('CN-3', 7, 50, 1, 1)"));
    db.commit();
    books.load_ledgers();
    books.load_credit_notes();
    // The name is looked up regardless of case: 'nulls' finds the ledger stored as 'Nulls'.
    const LedgerPtr nulls = books.find_ledger_by_name(QStringLiteral("nulls"));
    ASSERT_TRUE(nulls);
    EXPECT_FALSE(nulls->group.isValid());
    EXPECT_FALSE(nulls->closing_amount.isValid());
    EXPECT_TRUE(nulls->name.isValid());
    ASSERT_EQ(books.credit_notes.size(), 3u);
    EXPECT_EQ(numberOf(books.credit_notes[0]->net_amount), 50.0) << "empty net takes the total";
    EXPECT_EQ(numberOf(books.credit_notes[1]->net_amount), 10.0) << "then taxable plus GST";
    EXPECT_EQ(numberOf(books.credit_notes[2]->net_amount), 7.0) << "a net of its own wins";
    // The column was never written for CN-1, and the loaded field reads as empty text.
    EXPECT_EQ(textOf(books.credit_notes[0]->original_invoice_no), QString());
}

// Dates, parties and modes repeat down every list; each distinct text is held once, whichever
// list or load it came from, and reads back exactly as stored.
TEST_F(BooksTest, RepeatedTextsLoadAsOneSharedCopy) {
    // Rows share customer, date and mode texts, within sales and across sales and purchases.
    Books& books = openBooks();
    Database& db = books.conn();
    db.execute(QStringLiteral(
        "INSERT INTO sales (invoice_no, customer, date, payment_mode, items) VALUES "
        "('INV-001', 'राम Traders', '2025-04-01', 'Cash', 'Pen x1.00 @₹10.00 (GST 18.0%)'), "
        "('INV-002', 'राम Traders', '2025-04-01', 'Cash', 'Pen x1.00 @₹10.00 (GST 18.0%)'), "
        "('INV-003', '', '2025-04-02', 'Credit', '')"));
    db.execute(
        QStringLiteral("INSERT INTO purchases (invoice_no, supplier, date, payment_mode) VALUES "
                       "('B-1', 'राम Traders', '2025-04-01', 'Cash')"));
    db.commit();
    books.load_sales();
    books.load_purchases();
    ASSERT_EQ(books.sales.size(), 3u);
    ASSERT_EQ(books.purchases.size(), 1u);
    // Reads the QString stored inside the QVariant in place, so isSharedWith compares the buffers
    // the records really hold; this holds only because these fields load as QString.
    const auto text = [](const QVariant& v) { return *static_cast<const QString*>(v.constData()); };
    const SaleRecord& a = *books.sales[0];
    const SaleRecord& b = *books.sales[1];
    EXPECT_EQ(text(a.customer), QStringLiteral("राम Traders"));
    EXPECT_EQ(text(a.date), QStringLiteral("2025-04-01"));
    // isSharedWith is true only when both strings point at one buffer, so equal texts from
    // separate rows must have been loaded as one copy.
    EXPECT_TRUE(text(a.customer).isSharedWith(text(b.customer)));
    EXPECT_TRUE(text(a.date).isSharedWith(text(b.date)));
    EXPECT_TRUE(text(a.payment_mode).isSharedWith(text(b.payment_mode)));
    EXPECT_TRUE(text(a.date).isSharedWith(text(books.purchases[0]->date))) << "across lists";
    EXPECT_TRUE(text(a.customer).isSharedWith(text(books.purchases[0]->supplier)));
    // A different date text gets its own copy.
    EXPECT_FALSE(text(a.date).isSharedWith(text(books.sales[2]->date)));
    EXPECT_EQ(text(books.sales[2]->date), QStringLiteral("2025-04-02"));
    EXPECT_EQ(text(books.sales[2]->payment_mode), QStringLiteral("Credit"));
    EXPECT_TRUE(books.sales[2]->customer.isValid()) << "empty text is not no value";
    EXPECT_EQ(text(books.sales[2]->customer), QString());
    EXPECT_FALSE(a.settlement_ledger.isValid()) << "NULL stays no value";

    // A reload brings new records holding the same copies.
    const QString dateBefore = text(a.date);
    // After a reload the new records must point at the same buffer as before.
    books.load_sales();
    EXPECT_TRUE(text(books.sales[0]->date).isSharedWith(dateBefore));
    // Changing one record's text leaves the others as they were.
    books.sales[0]->date = QStringLiteral("2025-05-01");
    EXPECT_EQ(text(books.sales[1]->date), QStringLiteral("2025-04-01"));
}

// The books read while the sign-in screen waits are the file's, with the session that signed in;
// each reading is taken once, and a file changed after it was read is left to the caller.
TEST_F(BooksTest, BooksReadAheadOfTheSignInAreTheFilesWithTheSessionThatSignedIn) {
    {
        // One sale is saved and the books closed, so the read-ahead below reads that sale from the
        // file.
        Books& books = openBooks();
        auto sale = std::make_shared<SaleRecord>();
        sale->invoice_no = QStringLiteral("INV-001");
        sale->customer = QStringLiteral("CASH SALE");
        sale->total_amount = 118.0;
        books.sales = {sale};
        books.save_sales_to_file();
        closeBooks();
    }
    // The expected firm state code 27 is the leading two digits of this gstin.
    const QVariantMap session{{QStringLiteral("gstin"), QStringLiteral("27AAACM1234A1Z5")}};
    start_reading_books_ahead();
    std::unique_ptr<Books> ahead = take_books_read_ahead(session);
    ASSERT_TRUE(ahead);
    EXPECT_TRUE(ahead->isOpen());
    ASSERT_EQ(ahead->sales.size(), 1u);
    EXPECT_EQ(textOf(ahead->sales[0]->invoice_no), QStringLiteral("INV-001"));
    // Finding CASH shows the read-ahead books also carry the default ledgers, as a full open does.
    EXPECT_TRUE(ahead->find_ledger_by_name(QStringLiteral("CASH")));
    EXPECT_EQ(ahead->firmStateCode(), QStringLiteral("27"));
    // A second take on the same reading finds nothing.
    EXPECT_FALSE(take_books_read_ahead(session));
    ahead.reset();

    // This reading is allowed to finish first, and only then does another Books object change the
    // file.
    start_reading_books_ahead();
    wait_for_books_read_ahead();
    {
        Books& other = openBooks();
        other.sales.clear();
        other.save_sales_to_file();
        closeBooks();
    }
    // The reading was taken before the change, so the take gives nothing and the caller must open
    // the books itself.
    EXPECT_FALSE(take_books_read_ahead(session));
}

// Each load builds new record objects, so a pointer taken earlier stays valid but no longer
// belongs to the list.
TEST_F(BooksTest, ALoadReplacesRecordsWithNewOnes) {
    Books& books = openBooks();
    const LedgerPtr before = books.find_ledger_by_name(QStringLiteral("CASH"));
    books.load_ledgers();
    const LedgerPtr after = books.find_ledger_by_name(QStringLiteral("CASH"));
    ASSERT_TRUE(before && after);
    EXPECT_NE(before.get(), after.get());
    EXPECT_EQ(textOf(before->name), QStringLiteral("CASH"));  // the old record is still valid
}

// ---------------------------------------------------------------------------------------------
// Look-ups

TEST_F(BooksTest, FindingAndCheckingLedgerNames) {
    // Two names that differ only in case and spaces are saved, then one more ledger is appended
    // without saving, so the name index does not know it.
    Books& books = openBooks();
    books.ledgers.push_back(ledger(QStringLiteral("Ravi Traders")));
    books.ledgers.push_back(ledger(QStringLiteral("  ravi traders ")));
    books.save_ledgers_to_file();
    const LedgerPtr later = books.ledgers.back();
    books.ledgers.push_back(ledger(QStringLiteral("Appended Later")));
    // The position of the unsaved ledger, used below as the index that ledger_name_exists leaves
    // out.
    const int appended = static_cast<int>(books.ledgers.size()) - 1;

    struct Row {
        const char* what;
        QVariant name;
        const char* found;  // nullptr: none
    };
    const Row rows[] = {
        {"blanks and case ignored", QStringLiteral("  cash "), "CASH"},
        {"empty text", QStringLiteral(""), nullptr},
        {"no value", QVariant(), nullptr},
        {"blanks only", QStringLiteral("   "), nullptr},
        {"unknown", QStringLiteral("Nobody"), nullptr},
        {"appended but not saved", QStringLiteral("Appended Later"), nullptr},
    };
    for (const Row& row : rows) {
        const LedgerPtr found = books.find_ledger_by_name(row.name);
        if (row.found) {
            ASSERT_TRUE(found) << row.what;
            EXPECT_EQ(textOf(found->name), QString::fromLatin1(row.found)) << row.what;
        } else {
            EXPECT_FALSE(found) << row.what;
        }
    }
    // When names repeat after trimming and case folding, the look-up returns the later ledger.
    EXPECT_EQ(books.find_ledger_by_name(QStringLiteral("RAVI TRADERS")), later)
        << "the later duplicate";
    EXPECT_TRUE(books.ledger_name_exists(QStringLiteral("ravi traders")));
    EXPECT_FALSE(books.ledger_name_exists(QStringLiteral("")));
    // Without a second argument the unsaved ledger is not found; passing a position, as the next
    // lines show, finds it and leaves out only the ledger at that position.
    EXPECT_FALSE(books.ledger_name_exists(QStringLiteral("appended later")));
    EXPECT_TRUE(books.ledger_name_exists(QStringLiteral("appended later"), 0));
    EXPECT_FALSE(books.ledger_name_exists(QStringLiteral("appended later"), appended))
        << "itself excluded";
    // Leaving out the spaced duplicate still finds Ravi Traders through the other entry.
    EXPECT_TRUE(books.ledger_name_exists(QStringLiteral("Ravi Traders"), appended - 1))
        << "the other duplicate";
}

// Pick-list texts are either a plain name or a label of the form name (group) (Bal: ...). The rows
// show the rules: plain names match ignoring spaces and case; a label needs a case-exact name
// followed by ' (', and of the names that fit, the longer wins, so ABC (Mumbai) beats ABC.
TEST_F(BooksTest, ResolvingAPickListTextToItsLedger) {
    Books& books = openBooks();
    books.ledgers.push_back(ledger(QStringLiteral("ABC")));
    books.ledgers.push_back(ledger(QStringLiteral("ABC (Mumbai)")));
    books.ledgers.push_back(ledger(QStringLiteral("XY (1)")));
    books.ledgers.push_back(ledger(QStringLiteral("XY (2)")));
    books.save_ledgers_to_file();
    struct Row {
        const char* what;
        QVariant text;
        const char* expected;  // nullptr: none
        int index = -1;        // position when names repeat
    };
    const Row rows[] = {
        {"blank", QStringLiteral("   "), nullptr},
        {"no value", QVariant(), nullptr},
        {"a name in another case", QStringLiteral(" abc (mumbai) "), "ABC (Mumbai)"},
        {"label of the longer name", QStringLiteral("ABC (Mumbai) (Sundry Debtors) (Bal: 0.00 DR)"),
         "ABC (Mumbai)"},
        {"label of the shorter name", QStringLiteral("ABC (Sundry Debtors) (Bal: 0.00 DR)"), "ABC"},
        {"label whose name differs in case", QStringLiteral("abc (Sundry Debtors) (Bal: 0.00 DR)"),
         nullptr},
        {"name without the following ' ('", QStringLiteral("ABCD (Bal: 0.00 DR)"), nullptr},
        {"equal lengths: the earlier", QStringLiteral("XY (1) (Bal: 1.00 DR)"), "XY (1)"},
        {"label of a default ledger", QStringLiteral("CASH (Cash-in-Hand) (Bal: 0.00 DR)"), "CASH"},
    };
    for (const Row& row : rows) {
        const LedgerPtr found = books.resolve_ledger_from_combo_text(row.text);
        if (row.expected) {
            ASSERT_TRUE(found) << row.what;
            EXPECT_EQ(textOf(found->name), QString::fromLatin1(row.expected)) << row.what;
        } else {
            EXPECT_FALSE(found) << row.what;
        }
    }
}

// The group index is built on save and keyed by the group text exactly as stored, so ' bank
// accounts' is a key of its own and a NULL group sits under the empty key.
TEST_F(BooksTest, GroupIndexUsesTheGroupTextAsStored) {
    Books& books = openBooks();
    books.ledgers.push_back(ledger(QStringLiteral("HDFC"), QStringLiteral("Bank Accounts")));
    books.ledgers.push_back(ledger(QStringLiteral("SBI"), QStringLiteral("Bank Accounts")));
    books.ledgers.push_back(ledger(QStringLiteral("Odd"), QStringLiteral(" bank accounts")));
    auto noGroup = ledger(QStringLiteral("No Group"));
    noGroup->group = QVariant();
    books.ledgers.push_back(noGroup);
    books.save_ledgers_to_file();
    ASSERT_EQ(books._ledgers_by_group.value(QStringLiteral("Bank Accounts")).size(), 2u);
    // Ledgers within a group keep list order, so HDFC comes before SBI.
    EXPECT_EQ(textOf(books._ledgers_by_group.value(QStringLiteral("Bank Accounts"))[0]->name),
              QStringLiteral("HDFC"));
    EXPECT_EQ(books._ledgers_by_group.value(QStringLiteral(" bank accounts")).size(), 1u);
    EXPECT_EQ(books._ledgers_by_group.value(QString()).size(), 1u);
    // The groups are tried in the order given: Nothing has no ledgers, so the first Bank Accounts
    // ledger, HDFC, is returned.
    EXPECT_EQ(textOf(books
                         .find_ledger_by_group(
                             {QStringLiteral("Nothing"), QStringLiteral("Bank Accounts")})
                         ->name),
              QStringLiteral("HDFC"));
    EXPECT_FALSE(books.find_ledger_by_group({QStringLiteral("Nothing")}));
}

// ---------------------------------------------------------------------------------------------
// Default ledgers

TEST_F(BooksTest, ALedgerNamedLikeADefaultInAnyGroupCountsAsIt) {
    // The database is opened without loading, so the row below is in the table before load_ledgers
    // adds the defaults.
    Books& books = newBooks();
    books.init_database();
    books.conn().execute(
        QStringLiteral("INSERT INTO ledgers (name, group_name, closing_type, closing_amount) "
                       "VALUES (' cash ', 'Sundry Debtors', 'CR', 5)"));
    books.conn().commit();
    books.load_ledgers();
    // The ' cash ' row counts as the CASH default, so no CASH ledger is added, its name stays as
    // stored, and the list still holds 9 ledgers, the same count as the books with every default.
    EXPECT_EQ(ledgerNames(books).first(), QStringLiteral(" cash "));
    EXPECT_EQ(ledgerNames(books).filter(QStringLiteral("CASH"), Qt::CaseSensitive).size(), 0);
    EXPECT_EQ(books.ledgers.size(), 9u);
}

// SALES sits second in the default order; it is deleted and saved, and the next load must put it
// back.
TEST_F(BooksTest, ADeletedDefaultLedgerComesBackAtTheEndWithZeroBalance) {
    Books& books = openBooks();
    books.find_ledger_by_name(QStringLiteral("CASH"))->closing_amount = 250.0;
    books.ledgers.erase(books.ledgers.begin() + 1);  // SALES
    books.save_ledgers_to_file();
    books.load_ledgers();
    ASSERT_EQ(books.ledgers.size(), 9u);
    // The restored ledger is appended last, with the default fields listed below and a zero
    // balance.
    const LedgerPtr sales = books.ledgers.back();
    EXPECT_EQ(textOf(sales->name), QStringLiteral("SALES"));
    const QVariantMap expected = {{"name", "SALES"},      {"group", "Sales Accounts"},
                                  {"opening_type", "CR"}, {"opening_amount", 0.0},
                                  {"closing_type", "CR"}, {"closing_amount", 0.0},
                                  {"bank_account", ""},   {"bank_branch", ""},
                                  {"bank_ifsc", ""},      {"address", ""},
                                  {"state", ""},          {"gst_number", ""},
                                  {"gst_type", "Regular"}};
    EXPECT_EQ(toMap(*sales), expected);
    // The other ledgers keep their values, including CASH's changed balance.
    EXPECT_EQ(numberOf(books.find_ledger_by_name(QStringLiteral("CASH"))->closing_amount), 250.0);
    closeBooks();
    // The restored SALES row has the highest id in the file, so the loader wrote it back and did
    // not only add it in memory.
    EXPECT_EQ(rawKeyed()
                  ->scalar(QStringLiteral("SELECT name FROM ledgers ORDER BY id DESC LIMIT 1"))
                  .toString(),
              QStringLiteral("SALES"));
}

// ---------------------------------------------------------------------------------------------
// Stock journals

TEST_F(BooksTest, StockJournalsDecodeTheirItemLists) {
    // Stock journals keep their consumption and production lines as JSON text, which the loader
    // decodes into item lists.
    Books& books = openBooks();
    Database& db = books.conn();
    Statement insert =
        db.prepare(QStringLiteral("INSERT INTO stock_journals (voucher_no, date, narration, "
                                  "consumption_items, production_items) "
                                  "VALUES (?, ?, ?, ?, ?)"));
    struct Row {
        const char* no;
        QVariant consumption;
        QVariant production;
    };
    // SJ-001 holds real lists, one quantity written as text; SJ-002 holds NULL and empty text;
    // SJ-003 holds an empty array and JSON null, and every one of these must read back as no
    // lines.
    const Row rows[] = {
        {"SJ-001",
         QStringLiteral(
             R"([{"name": "Steel", "qty": 2.5, "rate": 40}, {"name": "Bolt", "qty": "4", "rate": 1.5}])"),
         QStringLiteral(R"([{"name": "Frame", "qty": 1, "rate": 112}])")},
        {"SJ-002", QVariant(), QStringLiteral("")},
        {"SJ-003", QStringLiteral("[]"), QStringLiteral("null")},
    };
    for (const Row& row : rows) {
        // The prepared statement is reset before each new binding so that it can run again.
        insert.reset();
        insert.bindAll({QString::fromLatin1(row.no), QStringLiteral("2025-04-01"),
                        QStringLiteral("n"), row.consumption, row.production});
        insert.run();
    }
    db.commit();
    books.load_stock_journals();
    ASSERT_EQ(books.stock_journals.size(), 3u);
    const auto& first = *books.stock_journals[0];
    EXPECT_EQ(textOf(first.voucher_no), QStringLiteral("SJ-001"));
    ASSERT_EQ(first.consumption_items.size(), 2u);
    EXPECT_EQ(textOf(first.consumption_items[0].name), QStringLiteral("Steel"));
    EXPECT_EQ(first.consumption_items[0].qty.toDouble(), 2.5);
    // A quantity stored as text in the JSON stays text and does not become a number.
    EXPECT_EQ(first.consumption_items[1].qty.toString(), QStringLiteral("4"));
    EXPECT_EQ(first.consumption_items[1].rate.toDouble(), 1.5);
    ASSERT_EQ(first.production_items.size(), 1u);
    EXPECT_EQ(textOf(first.production_items[0].name), QStringLiteral("Frame"));
    EXPECT_TRUE(books.stock_journals[1]->consumption_items.empty());
    EXPECT_TRUE(books.stock_journals[1]->production_items.empty());
    EXPECT_TRUE(books.stock_journals[2]->consumption_items.empty());
    EXPECT_TRUE(books.stock_journals[2]->production_items.empty());

    // A cut-off JSON list, as a damaged row would hold.
    db.execute(
        QStringLiteral("INSERT INTO stock_journals (voucher_no, consumption_items) VALUES "
                       "('SJ-004', '[{\"name\": ')"));
    db.commit();
    // A damaged list reads as no lines; the rest of the books still load.
    books.load_stock_journals();
    // The damaged row still loads as a record, with its consumption list empty instead of an
    // error.
    ASSERT_EQ(books.stock_journals.size(), 4u);
    EXPECT_TRUE(books.stock_journals[3]->consumption_items.empty());
}

// A missing table is not read as an empty list; the loader passes the database error to its
// caller.
TEST_F(BooksTest, LoadingFromAMissingTablePassesTheErrorOn) {
    Books& books = openBooks();
    books.conn().execute(QStringLiteral("DROP TABLE stock_journals"));
    EXPECT_THROW(books.load_stock_journals(), DatabaseError);
}

}  // namespace
