// Deleting a stored voucher: each kind saved with its effects and deleted again leaves the books
// where they were, in memory and on disk; the reversal rules of the odd cases; a deletion that
// fails part-way changes nothing; the readers of "Ledger: " lines.
#include <gtest/gtest.h>

#include <map>

#include "common/numbers.h"
#include "store/books_fixture.h"
#include "support/builders.h"

using namespace zubo;
using zubo::testing::BooksTest;

namespace {

using testing_support::makeItem;
using testing_support::makeLedger;
using testing_support::priced;

// ---------------------------------------------------------------------------------------------
// Small books and a picture of them

// The firm is in Rajasthan (08): Ravi Traders too, Mehta Supplies in Maharashtra (27). Every
// ledger carries a balance, so that no posting of the fixtures turns a side over at zero.
void setUpBooks(Books& books) {
    // Only the ledgers that the books open with are touched here. The ledgers pushed below get
    // their balances from makeLedger instead.
    for (const LedgerPtr& l : books.ledgers) {
        l->closing_amount = 10000.0;
        l->opening_amount = 10000.0;
    }
    books.ledgers.push_back(
        makeLedger("Ravi Traders", "Sundry Debtors", 5000, "DR", {}, "Rajasthan"));
    // Mehta Supplies is in another state, so the purchase and debit-note fixtures post all their
    // tax to IGST INPUT. The sale to Ravi Traders splits its 306 of tax into 153 CGST and 153
    // SGST.
    books.ledgers.push_back(
        makeLedger("Mehta Supplies", "Sundry Creditors", 5000, "CR", "27ABCDE1234F1Z5"));
    books.ledgers.push_back(makeLedger("HDFC Bank", "Bank Accounts", 20000, "DR"));
    books.ledgers.push_back(makeLedger("Freight", "Indirect Expenses", 3000, "DR"));
    books.ledgers.push_back(makeLedger("Rent", "Indirect Expenses", 3000, "DR"));
    // Ledgers and items are written before the serial registry is filled. The commit at the end
    // makes every fixture row visible to the separate connection that diskState reads through.
    books.save_ledgers_to_file();
    books.inventory_items = {makeItem("Pen", "50.00"), makeItem("Phone", "2.00", "18%", true),
                             makeItem("Ink", "20.00")};
    books.save_inventory_to_file();
    books.add_inventory_serials(QStringLiteral("Phone"), QStringList{"S1", "S2"},
                                QStringLiteral("OPENING"), QStringLiteral("2026-04-01"));
    // Without this commit, the first diskState comparison would miss the fixture rows, because
    // that connection sees only committed data.
    books.conn().commit();
}

// Each pair is a voucher table and its number column. The table names are the same keys
// memoryState uses, so the two voucher maps compare entry for entry.
const char* const kVoucherTables[][2] = {
    {"sales", "invoice_no"},           {"purchases", "invoice_no"},      {"debit_notes", "note_no"},
    {"credit_notes", "note_no"},       {"receipts", "voucher_no"},       {"payments", "voucher_no"},
    {"journal_entries", "voucher_no"}, {"stock_journals", "voucher_no"},
};

// Snapshot of the books that the tests compare before and after a deletion. Ledgers and stock are
// keyed maps, so their order does not matter. Serials and voucher numbers are lists, so their
// order does matter.
struct BooksState {
    // Memory and disk must both produce exactly this text for the same balance, or every equality
    // check fails.
    std::map<QString, QString> ledgers;       // name -> "10000.00 DR"
    std::map<QString, QString> stock;         // name -> opening_qty as text
    QStringList serials;                      // one line per registry row, ordered
    std::map<QString, QStringList> vouchers;  // table -> numbers in stored order

    // Two states are equal only if all four parts match. A change to any single ledger, item,
    // serial row or voucher number makes them differ.
    bool operator==(const BooksState& o) const {
        return ledgers == o.ledgers && stock == o.stock && serials == o.serials &&
               vouchers == o.vouchers;
    }
};

// Lets gtest print a whole state when an EXPECT_EQ on two states fails, one labelled line per
// entry.
std::ostream& operator<<(std::ostream& os, const BooksState& s) {
    for (const auto& l : s.ledgers)
        os << "\n  ledger " << l.first.toStdString() << " " << l.second.toStdString();
    for (const auto& i : s.stock)
        os << "\n  stock " << i.first.toStdString() << " " << i.second.toStdString();
    for (const QString& r : s.serials) os << "\n  serial " << r.toStdString();
    for (const auto& v : s.vouchers)
        os << "\n  " << v.first.toStdString() << " " << v.second.join(',').toStdString();
    return os;
}

// Reads all seven registry columns of each row, joined by '|'. A column with no value gives an
// empty cell between two bars. Ordering by item and serial makes the list the same whichever
// connection reads it.
QStringList serialRows(Database& db) {
    QStringList rows;
    Statement st = db.prepare(QStringLiteral(
        "SELECT item_name, serial_no, status, purchase_invoice, sales_invoice, purchase_date, "
        "sales_date FROM inventory_serials ORDER BY item_name, serial_no"));
    while (st.step()) {
        QStringList cells;
        // Seven matches the seven columns selected above.
        for (int c = 0; c < 7; ++c) cells << st.text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Collects one field from each record in list order, through a pointer to a QVariant member. This
// lets a single helper serve every voucher kind, whatever its number column is called.
template <class R>
QStringList numbers(const std::vector<std::shared_ptr<R>>& list, QVariant R::*field) {
    QStringList out;
    for (const auto& r : list) out << textOf((*r).*field);
    return out;
}

// Ledgers, stock and voucher numbers come from the in-memory lists. The serials have no list, so
// they are read from the books' own connection, which also sees uncommitted writes.
BooksState memoryState(Books& books) {
    BooksState s;
    // Keyed by name, so two ledgers with the same name would collapse into one entry.
    for (const LedgerPtr& l : books.ledgers) s.ledgers[textOf(l->name)] = format_ledger_balance(l);
    for (const InventoryItemPtr& i : books.inventory_items)
        s.stock[textOf(i->name)] = textOf(i->opening_qty);
    s.serials = serialRows(books.conn());
    s.vouchers["sales"] = numbers(books.sales, &SaleRecord::invoice_no);
    s.vouchers["purchases"] = numbers(books.purchases, &PurchaseRecord::invoice_no);
    s.vouchers["debit_notes"] = numbers(books.debit_notes, &DebitNoteRecord::note_no);
    s.vouchers["credit_notes"] = numbers(books.credit_notes, &CreditNoteRecord::note_no);
    s.vouchers["receipts"] = numbers(books.receipts, &ReceiptRecord::voucher_no);
    s.vouchers["payments"] = numbers(books.payments, &PaymentRecord::voucher_no);
    s.vouchers["journal_entries"] = numbers(books.journal_entries, &JournalEntryRecord::voucher_no);
    s.vouchers["stock_journals"] = numbers(books.stock_journals, &StockJournalRecord::voucher_no);
    return s;
}

// The same picture read through a connection of its own: only what is committed.
BooksState diskState(Database& db) {
    // Built with the same keys and text forms as memoryState, so a committed state equals the
    // memory it came from.
    BooksState s;
    Statement ledgers =
        db.prepare(QStringLiteral("SELECT name, closing_amount, closing_type FROM ledgers"));
    while (ledgers.step()) {
        // The stored REAL is formatted by fixed and the side is normalised by balanceSide. This
        // must give the same text as format_ledger_balance for the equality checks to hold.
        s.ledgers[ledgers.text(0)] =
            fixed(numberOf(ledgers.value(1))) + QLatin1Char(' ') + balanceSide(ledgers.value(2));
    }
    Statement items = db.prepare(QStringLiteral("SELECT name, opening_qty FROM inventory"));
    while (items.step()) s.stock[items.text(0)] = items.text(1);
    s.serials = serialRows(db);
    // Ordering by id gives insertion order, which is the order the in-memory lists are compared
    // in.
    for (const auto& table : kVoucherTables) {
        // %1 takes the number column and %2 the table, both from kVoucherTables.
        Statement st = db.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY id")
                                      .arg(QLatin1String(table[1]), QLatin1String(table[0])));
        QStringList list;
        while (st.step()) list << st.text(0);
        s.vouchers[QString::fromLatin1(table[0])] = list;
    }
    return s;
}

// ---------------------------------------------------------------------------------------------
// Saving a voucher's effects by hand, the way its saver does

struct Posting {
    const char* ledger;
    double amount;
    bool debit;
};

// delta is added to the item's opening_qty. It is negative for stock that goes out.
struct StockMove {
    const char* item;
    double delta;
};

// One voucher as its saver would leave it. store writes the record and any registry rows; postings
// and stock are applied on top of that by applySave. what labels failure messages, and rowType is
// the spelling handed to delete_transaction.
struct SavedVoucher {
    const char* what;
    const char* rowType;
    const char* number;
    std::function<void(Books&)> store;  // the record(s) into list and table, registry writes
    std::vector<Posting> postings;
    std::vector<StockMove> stock;
};

// The order is record first, then ledger postings, then stock moves. Both tables are written once
// at the end. The deletion under test must undo every one of these effects.
void applySave(Books& books, const SavedVoucher& v) {
    v.store(books);
    for (const Posting& p : v.postings) {
        const LedgerPtr ledger = books.find_ledger_by_name(QString::fromUtf8(p.ledger));
        // An ASSERT in a void helper returns from applySave only. The calling test carries on with
        // whatever has been applied so far.
        ASSERT_TRUE(ledger) << v.what << ": " << p.ledger;
        adjust_ledger_balance(ledger, p.amount, p.debit);
    }
    for (const StockMove& m : v.stock) {
        for (const InventoryItemPtr& item : books.inventory_items) {
            // Item names must match exactly, and only the first match is moved. A move for an item
            // that is not in the books is skipped without any error.
            if (textOf(item->name) != QString::fromUtf8(m.item)) continue;
            // fixed keeps two decimals. For example, Pen at 50.00 moved by -10 is stored as
            // "40.00", the text that stockOf and memoryState later compare.
            item->opening_qty = fixed(numberOf(item->opening_qty) + m.delta);
            break;
        }
    }
    books.save_inventory_to_file();
    books.save_ledgers_to_file();
}

// Stock journals are saved row by row. `reload` false leaves the list alone (the loader refuses
// lists that are no JSON).
void insertStockJournal(Books& books, const QString& no, const QString& consumption,
                        const QString& production, bool reload = true) {
    // A raw insert that only sets the number, the date and the two JSON texts; the narration is
    // empty.
    books.conn().execute(
        QStringLiteral("INSERT INTO stock_journals (voucher_no, date, narration, "
                       "consumption_items, production_items) VALUES (?, ?, '', ?, ?)"),
        {no, QStringLiteral("2026-04-10"), consumption, production});
    books.conn().commit();
    // When reload is false, the in-memory list lacks the row. The odd-case test still deletes such
    // a row successfully, so the deletion finds it in the table.
    if (reload) books.load_stock_journals();
}

// Eight vouchers, one per kind, each listing the postings and stock moves its saver makes. The
// rowType spellings vary ("Credit Notes", "Payment", "Journal Report") so that several names of
// each kind get exercised.
std::vector<SavedVoucher> oneOfEachKind() {
    // Sale: Pen 10 at 100 is 1000, and Phone 1 at 500 is 500. With the Freight line of 200,
    // taxable comes to 1700. Tax at 18% is 306, giving a total of 2006. SALES is credited 1700 -
    // 200 = 1500, and Freight is credited its 200.
    return {
        {"credit sale with an item, a tracked item and a ledger line",
         "Sales",
         "INV-001",
         [](Books& b) {
             auto s = std::make_shared<SaleRecord>();
             s->invoice_no = QStringLiteral("INV-001");
             s->customer = QStringLiteral("Ravi Traders");
             s->taxable_amount = 1700.0;
             s->gst_amount = 306.0;
             s->total_amount = 2006.0;
             s->payment_mode = QStringLiteral("Credit");
             s->items = QStringLiteral(
                 "Pen x10.00 @₹100.00 (GST 18.0%)\nPhone x1.00 @₹500.00 (GST 18.0%)\n"
                 "  Serial No: S1\nLedger: Freight @₹200.00 (GST 18.0%)");
             b.sales.push_back(s);
             // S1 is marked sold against INV-001, so the deletion has to make it available again.
             b.mark_serials_sold(QStringLiteral("Phone"), QStringList{"S1"},
                                 QStringLiteral("INV-001"), QStringLiteral("2026-04-10"));
             b.save_sales_to_file();
         },
         {{"Ravi Traders", 2006, true},
          {"SALES", 1500, false},
          {"Freight", 200, false},
          {"CGST OUTPUT", 153, false},
          {"SGST OUTPUT", 153, false}},
         {{"Pen", -10}, {"Phone", -1}}},
        {"credit purchase from another state with serials",
         "Purchases",
         "B-7",
         [](Books& b) {
             auto p = std::make_shared<PurchaseRecord>();
             p->invoice_no = QStringLiteral("B-7");
             p->supplier = QStringLiteral("Mehta Supplies");
             p->payment_mode = QStringLiteral("Credit");
             p->taxable_amount = 1050.0;
             p->gst_amount = 189.0;
             p->net_amount = 1239.0;
             p->items = QStringLiteral(
                 "Pen x5.00 @₹50.00 = ₹250.00 (GST 18.0%)\n"
                 "Phone x2.00 @₹400.00 = ₹800.00 (GST 18.0%)\n  Serial No: P1, P2");
             b.purchases.push_back(p);
             // P1 and P2 enter the registry under B-7. TheSerialsOfADeletedVoucher shows that
             // deleting B-7 removes the available ones.
             b.add_inventory_serials(QStringLiteral("Phone"), QStringList{"P1", "P2"},
                                     QStringLiteral("B-7"), QStringLiteral("2026-04-10"));
             b.save_purchases_to_file();
         },
         {{"Mehta Supplies", 1239, false}, {"PURCHASE", 1050, true}, {"IGST INPUT", 189, true}},
         {{"Pen", 5}, {"Phone", 2}}},
        {"cash purchase return",
         "Debit Note",
         "DN-001",
         [](Books& b) {
             auto n = std::make_shared<DebitNoteRecord>();
             n->note_no = QStringLiteral("DN-001");
             n->supplier = QStringLiteral("Mehta Supplies");
             n->mode = QStringLiteral("Cash");
             n->taxable_amount = 100.0;
             n->gst_amount = 18.0;
             n->net_amount = 118.0;
             n->items = QStringLiteral("Pen x2.00 @₹50.00 (GST 18.0%)");
             b.debit_notes.push_back(n);
             b.save_debit_notes_to_file();
         },
         {{"CASH", 118, true}, {"PURCHASE", 100, false}, {"IGST INPUT", 18, false}},
         {{"Pen", -2}}},
        {"bank sales return",
         "Credit Notes",
         "CN-001",
         [](Books& b) {
             auto n = std::make_shared<CreditNoteRecord>();
             n->note_no = QStringLiteral("CN-001");
             n->customer = QStringLiteral("Ravi Traders");
             n->mode = QStringLiteral("Bank");
             n->taxable_amount = 100.0;
             n->gst_amount = 18.0;
             n->net_amount = 118.0;
             n->items = QStringLiteral("Pen x1.00 @₹100.00 (GST 18.0%)");
             b.credit_notes.push_back(n);
             b.save_credit_notes_to_file();
         },
         {{"HDFC Bank", 118, false},
          {"SALES", 100, true},
          {"CGST OUTPUT", 9, true},
          {"SGST OUTPUT", 9, true}},
         {{"Pen", 1}}},
        {"receipt into the bank",
         "Receipts",
         "RCPT-001",
         [](Books& b) {
             auto r = std::make_shared<ReceiptRecord>();
             r->voucher_no = QStringLiteral("RCPT-001");
             r->received_from = QStringLiteral("Ravi Traders");
             r->deposit_to = QStringLiteral("HDFC Bank");
             r->amount = 500.0;
             b.receipts.push_back(r);
             b.save_receipts_to_file();
         },
         {{"HDFC Bank", 500, true}, {"Ravi Traders", 500, false}},
         {}},
        {"payment from cash",
         "Payment",
         "PMT-001",
         [](Books& b) {
             auto p = std::make_shared<PaymentRecord>();
             p->voucher_no = QStringLiteral("PMT-001");
             p->pay_to = QStringLiteral("Mehta Supplies");
             p->payment_from = QStringLiteral("CASH");
             p->amount = 300.0;
             b.payments.push_back(p);
             b.save_payments_to_file();
         },
         {{"Mehta Supplies", 300, true}, {"CASH", 300, false}},
         {}},
        {"journal of three rows",
         "Journal Report",
         "JV-001",
         [](Books& b) {
             // Three rows share the number JV-001, so a deletion must reverse all three. Rent is
             // debited 1050 in total, and HDFC Bank is credited 300.
             const char* const pairs[][2] = {
                 {"Rent", "CASH"}, {"Freight", "HDFC Bank"}, {"Rent", "HDFC Bank"}};
             const double amounts[] = {1000, 250, 50};
             for (int i = 0; i < 3; ++i) {
                 auto j = std::make_shared<JournalEntryRecord>();
                 j->voucher_no = QStringLiteral("JV-001");
                 j->debit_ledger = QString::fromLatin1(pairs[i][0]);
                 j->credit_ledger = QString::fromLatin1(pairs[i][1]);
                 j->amount = amounts[i];
                 b.journal_entries.push_back(j);
             }
             b.save_journal_entries_to_file();
         },
         {{"Rent", 1000, true},
          {"CASH", 1000, false},
          {"Freight", 250, true},
          {"HDFC Bank", 250, false},
          {"Rent", 50, true},
          {"HDFC Bank", 50, false}},
         {}},
        {"stock journal",
         "Stock Journals",
         "SJ-001",
         [](Books& b) {
             // There are no postings. Ink 20 - 3 gives 17, and Pen 50 + 6.5 gives "56.50".
             insertStockJournal(b, QStringLiteral("SJ-001"),
                                QStringLiteral(R"([{"name": "Ink", "qty": 3, "rate": 10}])"),
                                QStringLiteral(R"([{"name": "Pen", "qty": 6.5, "rate": 5}])"));
         },
         {},
         {{"Ink", -3}, {"Pen", 6.5}}},
    };
}

// Some vouchers of every kind under other numbers, which a deletion must leave alone.
void storeNeighbours(Books& books) {
    // These records carry little more than a number. They appear in every before-state, so a
    // deletion that removed or reordered them would fail the comparisons.
    auto sale = std::make_shared<SaleRecord>();
    sale->invoice_no = QStringLiteral("INV-002");
    sale->customer = QStringLiteral("Ravi Traders");
    books.sales.push_back(sale);
    books.save_sales_to_file();
    auto receipt = std::make_shared<ReceiptRecord>();
    receipt->voucher_no = QStringLiteral("RCPT-002");
    books.receipts.push_back(receipt);
    books.save_receipts_to_file();
    auto journal = std::make_shared<JournalEntryRecord>();
    journal->voucher_no = QStringLiteral("JV-002");
    books.journal_entries.push_back(journal);
    books.save_journal_entries_to_file();
    // SJ-002 has empty consumption and production arrays, so it moves no stock.
    insertStockJournal(books, QStringLiteral("SJ-002"), QStringLiteral("[]"), QStringLiteral("[]"));
}

class ReversalTest : public BooksTest {
protected:
    // Each fixture starts from a new database file.
    Books& openFixtureBooks() {
        // The old file is removed after the books are closed, so every call starts from an empty
        // database and runs the fixtures again.
        closeBooks();
        QFile::remove(dbPath());
        Books& books = openBooks();
        setUpBooks(books);
        storeNeighbours(books);
        return books;
    }
};

// ---------------------------------------------------------------------------------------------

TEST_F(ReversalTest, DeletingEachKindPutsTheBooksBackWhereTheyWere) {
    // Each kind gets fresh books, so one kind's save or deletion cannot leak into the next kind's
    // comparison.
    for (const SavedVoucher& v : oneOfEachKind()) {
        Books& books = openFixtureBooks();
        const BooksState before = memoryState(books);
        applySave(books, v);
        const BooksState saved = memoryState(books);
        // If a fixture's save changed nothing, the later equality checks would pass trivially;
        // this assertion guards against that.
        ASSERT_FALSE(saved == before) << v.what << ": the save changed nothing";
        // The save must already be committed, since the second connection sees only committed
        // rows.
        ASSERT_EQ(diskState(*rawKeyed()), saved) << v.what;

        // Counts how often the confirmation callback runs. A successful deletion asks exactly
        // once.
        int asked = 0;
        const DeletionResult result = books.delete_transaction(QString::fromLatin1(v.rowType),
                                                               QString::fromLatin1(v.number), [&] {
                                                                   ++asked;
                                                                   return true;
                                                               });
        EXPECT_TRUE(result.ok()) << v.what << ": " << result.error.toStdString();
        EXPECT_EQ(asked, 1) << v.what;
        // A successful deletion must not leave a transaction open on the books' connection.
        EXPECT_FALSE(books.conn().inTransaction()) << v.what;
        EXPECT_EQ(memoryState(books), before) << v.what;
        EXPECT_EQ(diskState(*rawKeyed()), before) << v.what;

        // Books opened afresh read the same.
        Books& reopened = openBooks();
        // Reading from a newly opened Books shows that the reversal was written to the tables, not
        // just to memory.
        EXPECT_EQ(memoryState(reopened), before) << v.what;
        closeBooks();
    }
}

TEST_F(ReversalTest, TheSerialsOfADeletedVoucher) {
    Books& books = openFixtureBooks();
    const auto kinds = oneOfEachKind();
    // kinds[1] is the bill B-7, which registers P1 and P2.
    applySave(books, kinds[1]);  // bill B-7 brings P1 and P2
    // P2 is sold under an invoice that has no sale record. Only the registry row changes.
    books.mark_serials_sold(QStringLiteral("Phone"), QStringList{"P2"}, QStringLiteral("INV-003"),
                            QStringLiteral("2026-04-11"));
    books.conn().commit();
    // "Purchase" is a different spelling from the fixture's "Purchases"; both name the same kind.
    ASSERT_TRUE(books.delete_transaction(QStringLiteral("Purchase"), QStringLiteral("B-7")).ok());
    // The available P1 is gone, so the bill can be entered again; the sold P2 stays sold.
    EXPECT_EQ(serialRows(books.conn()),
              (QStringList{"Phone|P2|sold|B-7|INV-003|2026-04-10|2026-04-11",
                           "Phone|S1|available|OPENING||2026-04-01|",
                           "Phone|S2|available|OPENING||2026-04-01|"}));

    // A sale's serials, of any item, come back for a replacing sale to choose.
    books.add_inventory_serials(QStringLiteral("Tablet"), QStringList{"T1"}, QStringLiteral("B-9"),
                                QStringLiteral("2026-04-01"));
    applySave(books, kinds[0]);  // INV-001 sells S1
    // T1 does not appear in INV-001's items text, yet it comes back below. So serials are released
    // by their sales invoice, not by what the text lists.
    books.mark_serials_sold(QStringLiteral("Tablet"), QStringList{"T1"}, QStringLiteral("INV-001"),
                            QStringLiteral("2026-04-10"));
    books.conn().commit();
    ASSERT_TRUE(books.delete_transaction(QStringLiteral("Sale"), QStringLiteral("INV-001")).ok());
    EXPECT_EQ(books.get_available_serials(QStringLiteral("Phone")), (QStringList{"S1", "S2"}));
    EXPECT_EQ(books.get_available_serials(QStringLiteral("Tablet")), (QStringList{"T1"}));
    // Two serials are available: S1 and S2. P1 was removed with B-7, and P2 is still sold.
    EXPECT_EQ(books.get_serial_stock_qty(QStringLiteral("Phone")), 2.0);
}

// Signed balance: debit positive, credit negative.
double signedBalance(const Books& books, const char* name) {
    // A missing ledger reads 0.0 instead of failing the test. A credit balance reads negative, so
    // 500 CR gives -500.
    const LedgerPtr l = books.find_ledger_by_name(QString::fromUtf8(name));
    if (!l) return 0.0;
    const double amount = numberOf(l->closing_amount);
    return balanceSide(l->closing_type) == QLatin1String("CR") ? -amount : amount;
}

// The "(none)" text makes a missing item show up in failure output instead of passing as an empty
// quantity.
QString stockOf(const Books& books, const char* name) {
    for (const InventoryItemPtr& i : books.inventory_items) {
        if (textOf(i->name) == QString::fromUtf8(name)) return textOf(i->opening_qty);
    }
    return QStringLiteral("(none)");
}

// The raw insert makes no postings. The deletion's reversal therefore shows up as pure deltas from
// the balances taken just before it. items may be a null QVariant.
void insertSale(Books& books, const QString& no, const QVariant& mode, double taxable, double gst,
                double net, const QVariant& items) {
    books.conn().execute(QStringLiteral("INSERT INTO sales (invoice_no, customer, taxable_amount, "
                                        "gst_amount, total_amount, items, payment_mode) "
                                        "VALUES (?, 'Ravi Traders', ?, ?, ?, ?, ?)"),
                         {no, taxable, gst, net, items, mode});
    books.conn().commit();
    books.load_sales();
}

// Each row deletes one stored voucher. Ledgers not named in ledgerDeltas, and items not named in
// stock, must end exactly as they were before the deletion.
TEST_F(ReversalTest, ReversalRulesOfTheOddCases) {
    struct Row {
        const char* what;
        std::function<void(Books&)> setUp;
        const char* rowType;
        const char* number;
        std::map<std::string, double> ledgerDeltas;  // signed, debit positive; others unchanged
        std::map<std::string, QString> stock;        // item -> quantity after; others unchanged
    };
    const Row rows[] = {
        {"ledger lines worth more than the taxable value: SALES gives the difference back",
         [](Books& b) {
             insertSale(b, "INV-010", "Credit", 150, 0, 150,
                        "Ledger: Freight @₹100.00 (GST 0.0%)\r\nLedger:Rent@ 80 (GST 0%)");
         },
         "Sales",
         "INV-010",
         {{"Ravi Traders", -150}, {"Freight", 100}, {"Rent", 80}, {"SALES", -30}},
         {}},
        {"a ledger line less than the taxable value: SALES takes the rest",
         [](Books& b) {
             // 1200 - 200 leaves 1000 for SALES. gst_amount is 0, so no tax ledger moves despite
             // the 18% on the line.
             insertSale(b, "INV-011", "Credit", 1200, 0, 1200,
                        "Ledger: Freight @₹200.00 (GST 18.0%)");
         },
         "Sales",
         "INV-011",
         {{"Ravi Traders", -1200}, {"Freight", 200}, {"SALES", 1000}},
         {}},
        {"imported from Tally: no stock moves, SALES takes the whole taxable value",
         [](Books& b) { insertSale(b, "INV-012", "Credit", 1000, 0, 1000, "Imported from Tally"); },
         "Sales",
         "INV-012",
         {{"Ravi Traders", -1000}, {"SALES", 1000}},
         {}},
        {"no items text at all",
         [](Books& b) { insertSale(b, "INV-013", "Credit", 500, 0, 500, QVariant()); },
         "Sales",
         "INV-013",
         {{"Ravi Traders", -500}, {"SALES", 500}},
         {}},
        {"a cash sale with two cash ledgers: the firm's own, richer one is credited",
         [](Books& b) {
             // Of these two cash ledgers, the one at 900 takes the 118 credit, not the one at 500;
             // CASH stays unchanged. Pen comes back to 50 + 2 = 52.00.
             b.ledgers.push_back(makeLedger("Shop Cash", "Cash-in-Hand", 500, "DR"));
             b.ledgers.push_back(makeLedger("Counter Cash", "Cash-in-Hand", 900, "DR"));
             b.save_ledgers_to_file();
             insertSale(b, "INV-014", "Cash", 100, 18, 118, "Pen x2.00 @₹50.00 (GST 18.0%)");
         },
         "Sales",
         "INV-014",
         {{"Counter Cash", -118}, {"SALES", 100}, {"CGST OUTPUT", 9}, {"SGST OUTPUT", 9}},
         {{"Pen", "52.00"}}},
        {"a mode other than Cash or Bank is undone on the party, as a credit sale",
         [](Books& b) { insertSale(b, "INV-015", "Cheque", 100, 0, 100, QVariant()); },
         "Sales",
         "INV-015",
         {{"Ravi Traders", -100}, {"SALES", 100}},
         {}},
        {"a line for no stock item and a name that only begins like one",
         [](Books& b) {
             // "Pens" and "Pen Refill" match no item. The indented Pen line with trailing blanks
             // does match, so Pen goes to 50 + 4 = 54.00.
             insertSale(b, "INV-016", "Credit", 100, 0, 100,
                        "Pens x2.00 @₹10.00 (GST 18.0%)\nPen Refill x3.00 @₹10.00 (GST 18.0%)\n  "
                        "Pen x4.00 @₹10.00 (GST 18.0%)  ");
         },
         "Sales",
         "INV-016",
         {{"Ravi Traders", -100}, {"SALES", 100}},
         {{"Pen", "54.00"}}},
        {"a receipt whose payer is no ledger: only the deposit side",
         [](Books& b) {
             // Walk-in is not a ledger, so only HDFC Bank is touched. Its 250 debit is taken back.
             b.conn().execute(QStringLiteral(
                 "INSERT INTO receipts (voucher_no, received_from, amount, deposit_to) "
                 "VALUES ('RCPT-009', 'Walk-in', 250, 'HDFC Bank')"));
             b.conn().commit();
             b.load_receipts();
         },
         "Receipt",
         "RCPT-009",
         {{"HDFC Bank", -250}},
         {}},
        {"a stock journal whose production is no JSON: only the consumption comes back",
         [](Books& b) {
             // In the consumption, "2.5" counts even though it is text. The bare 7 and the unknown
             // item "Nothing" are skipped, so Ink goes to 20 + 2.5 = 22.50. Production is not
             // JSON, so Pen stays put.
             insertStockJournal(
                 b, "SJ-009",
                 R"([{"name": "Ink", "qty": "2.5"}, 7, {"name": "Nothing", "qty": 1}])", "not json",
                 false);
         },
         "Stock Journal",
         "SJ-009",
         {},
         {{"Ink", "22.50"}}},
        {"a purchase with a blank before the x and a sales-style line",
         [](Books& b) {
             // A tab before the x and a line without "= ₹" are both read. Pen goes 50 - 10 = 40,
             // and Ink goes 20 - 4 = 16. The bank gets its 354 back.
             b.conn().execute(
                 QStringLiteral("INSERT INTO purchases (invoice_no, supplier, payment_mode, "
                                "taxable_amount, gst_amount, "
                                "net_amount, items) VALUES ('B-20', 'Mehta Supplies', 'Bank', 300, "
                                "54, 354, ?)"),
                 {QStringLiteral(
                     "Pen\tx10.00 @₹20.00 = ₹200.00 (GST 18.0%)\nInk x4.00 @₹25.00 (GST 18.0%)")});
             b.conn().commit();
             b.load_purchases();
         },
         "Purchase",
         "B-20",
         {{"HDFC Bank", 354}, {"PURCHASE", -300}, {"IGST INPUT", -54}},
         {{"Pen", "40.00"}, {"Ink", "16.00"}}},
        {"a legacy credit note without a net: the total is reversed",
         [](Books& b) {
             // The added column gives the note a total while net_amount stays null. Reversing it
             // debits the party with that 118.
             b.conn().execute(
                 QStringLiteral("ALTER TABLE credit_notes ADD COLUMN total_amount REAL"));
             b.conn().execute(QStringLiteral(
                 "INSERT INTO credit_notes (note_no, customer, mode, taxable_amount, gst_amount, "
                 "total_amount, items) VALUES ('CN-009', 'Ravi Traders', 'Credit', 100, 18, 118, "
                 "'')"));
             b.conn().commit();
             b.load_credit_notes();
         },
         "Credit Note",
         "CN-009",
         {{"Ravi Traders", 118}, {"SALES", -100}, {"CGST OUTPUT", -9}, {"SGST OUTPUT", -9}},
         {}},
    };
    for (const Row& row : rows) {
        Books& books = openFixtureBooks();
        row.setUp(books);
        std::map<QString, double> balances;
        for (const LedgerPtr& l : books.ledgers) {
            // Balances are captured for the ledgers present after setUp, including the cash
            // ledgers that one row adds.
            balances[textOf(l->name)] = signedBalance(books, textOf(l->name).toUtf8().constData());
        }
        std::map<QString, QString> stock;
        for (const InventoryItemPtr& i : books.inventory_items)
            stock[textOf(i->name)] = textOf(i->opening_qty);

        const DeletionResult result = books.delete_transaction(QString::fromLatin1(row.rowType),
                                                               QString::fromLatin1(row.number));
        ASSERT_TRUE(result.ok()) << row.what << ": " << result.error.toStdString();
        // Only ledgers captured before the deletion are checked, each against its captured balance
        // plus its expected delta, or 0.
        for (const auto& entry : balances) {
            const auto expected = row.ledgerDeltas.find(entry.first.toStdString());
            const double delta = expected == row.ledgerDeltas.end() ? 0.0 : expected->second;
            EXPECT_DOUBLE_EQ(signedBalance(books, entry.first.toUtf8().constData()),
                             entry.second + delta)
                << row.what << ": " << entry.first.toStdString();
        }
        for (const auto& entry : stock) {
            const auto expected = row.stock.find(entry.first.toStdString());
            EXPECT_EQ(stockOf(books, entry.first.toUtf8().constData()),
                      expected == row.stock.end() ? entry.second : expected->second)
                << row.what << ": " << entry.first.toStdString();
        }
        // After a successful deletion, memory and the committed tables must agree.
        EXPECT_EQ(diskState(*rawKeyed()), memoryState(books)) << row.what;
    }
}

TEST_F(ReversalTest, EveryStoredVoucherOfTheNumberIsReversedInStoredOrder) {
    Books& books = openFixtureBooks();
    // Two sales share the number INV-020. Both are reversed: Ravi Traders is credited 100 + 300 =
    // 400, and Pen comes back 1 + 3 to 54.00.
    insertSale(books, QStringLiteral("INV-020"), QStringLiteral("Credit"), 100, 0, 100,
               QStringLiteral("Pen x1.00 @₹100.00 (GST 18.0%)"));
    insertSale(books, QStringLiteral("INV-020"), QStringLiteral("Credit"), 300, 0, 300,
               QStringLiteral("Pen x3.00 @₹100.00 (GST 18.0%)"));
    // This lower-case number with no items must survive the deletion.
    insertSale(books, QStringLiteral("inv-020"), QStringLiteral("Credit"), 50, 0, 50, QVariant());
    const double ravi = signedBalance(books, "Ravi Traders");
    ASSERT_TRUE(books.delete_transaction(QStringLiteral("Sales"), QStringLiteral("INV-020")).ok());
    EXPECT_DOUBLE_EQ(signedBalance(books, "Ravi Traders"), ravi - 400);
    EXPECT_EQ(stockOf(books, "Pen"), QStringLiteral("54.00"));
    // The number is compared exactly: the lower-case one stays, in list and table.
    EXPECT_EQ(memoryState(books).vouchers["sales"], (QStringList{"INV-002", "inv-020"}));
    EXPECT_EQ(diskState(*rawKeyed()).vouchers["sales"], (QStringList{"INV-002", "inv-020"}));
}

TEST_F(ReversalTest, NothingChangesForAnUnknownKindAMissingNumberOrANo) {
    Books& books = openFixtureBooks();
    const auto kinds = oneOfEachKind();
    applySave(books, kinds[0]);
    const BooksState saved = memoryState(books);
    struct Row {
        const char* what;
        const char* rowType;
        const char* number;
        bool answer;
        DeletionResult::Outcome outcome;
        int asked;
    };
    // Every row fails. Only the refusal runs the callback. A lookup that finds nothing returns
    // before asking.
    const Row rows[] = {
        {"unknown kind", "Opening", "INV-001", true, DeletionResult::Outcome::NotFound, 0},
        {"kind in another case", "sales", "INV-001", true, DeletionResult::Outcome::NotFound, 0},
        {"number of another kind", "Purchase", "INV-001", true, DeletionResult::Outcome::NotFound,
         0},
        {"number in another case", "Sales", "inv-001", true, DeletionResult::Outcome::NotFound, 0},
        {"the operator says no", "Sales", "INV-001", false, DeletionResult::Outcome::Refused, 1},
    };
    // All rows run on the same books, so each row also checks that the rows before it left nothing
    // changed.
    for (const Row& row : rows) {
        int asked = 0;
        const bool answer = row.answer;
        const DeletionResult result = books.delete_transaction(
            QString::fromLatin1(row.rowType), QString::fromLatin1(row.number), [&] {
                ++asked;
                return answer;
            });
        EXPECT_EQ(result.outcome, row.outcome) << row.what;
        EXPECT_FALSE(result.ok()) << row.what;
        EXPECT_EQ(asked, row.asked) << row.what;
        if (row.outcome == DeletionResult::Outcome::NotFound) {
            EXPECT_EQ(result.error, QStringLiteral("voucher not found")) << row.what;
        }
        EXPECT_EQ(memoryState(books), saved) << row.what;
        EXPECT_EQ(diskState(*rawKeyed()), saved) << row.what;
        EXPECT_FALSE(books.conn().inTransaction()) << row.what;
    }
}

TEST_F(ReversalTest, ADeletionThatFailsPartWayLeavesMemoryAndDiskAsBefore) {
    const auto kinds = oneOfEachKind();
    struct Row {
        const char* what;
        std::size_t kind;                    // index into oneOfEachKind()
        std::optional<DeletionStep> failAt;  // none: a stored amount that is no number
    };
    // Each row makes the deletion throw after a different step. The last row instead stores a tax
    // amount that will not read as a number.
    const Row rows[] = {
        {"sale, after its rows are deleted", 0, DeletionStep::VoucherRowsDeleted},
        {"sale, after its serials are released", 0, DeletionStep::SerialsChanged},
        {"sale, after the stock table is rewritten", 0, DeletionStep::TableRewritten},
        {"sale, after the ledger table is rewritten", 0, DeletionStep::LedgersRewritten},
        {"purchase, after its serials are removed", 1, DeletionStep::SerialsChanged},
        {"purchase, after the stock table is rewritten", 1, DeletionStep::TableRewritten},
        {"receipt, after the ledger table is rewritten", 4, DeletionStep::LedgersRewritten},
        {"journal, after the journal table is rewritten", 6, DeletionStep::TableRewritten},
        {"stock journal, after the stock table is rewritten", 7, DeletionStep::TableRewritten},
        {"sale whose tax is stored as text that is no number", 0, std::nullopt},
    };
    for (const Row& row : rows) {
        Books& books = openFixtureBooks();
        const SavedVoucher& v = kinds[row.kind];
        applySave(books, v);
        // Rows without a fault step stand for the unreadable stored amount.
        if (!row.failAt) {
            // The party has been credited in memory by the time the tax fails to read.
            books.conn().execute(
                QStringLiteral("UPDATE sales SET gst_amount = 'abc' WHERE invoice_no = ?"),
                {QString::fromLatin1(v.number)});
            books.conn().commit();
        }
        const BooksState saved = memoryState(books);
        // CASH is held by pointer to check that the rollback restores the same record objects.
        const LedgerPtr heldBefore = books.find_ledger_by_name(QStringLiteral("CASH"));
        if (row.failAt) {
            const DeletionStep failAt = *row.failAt;
            // The hook throws only at the chosen step. Steps before it have already run when it
            // throws.
            books._deletion_fault_hook = [failAt](DeletionStep step) {
                if (step == failAt) throw ZuboError(QStringLiteral("disk full"));
            };
        }
        const DeletionResult result =
            books.delete_transaction(QString::fromLatin1(v.rowType), QString::fromLatin1(v.number));
        // The hook is cleared at once, so the retry below runs without a fault.
        books._deletion_fault_hook = nullptr;
        EXPECT_EQ(result.outcome, DeletionResult::Outcome::Failed) << row.what;
        // The error text is either the hook's message or the text of the failed number conversion.
        EXPECT_EQ(result.error, row.failAt
                                    ? QStringLiteral("disk full")
                                    : QStringLiteral("could not convert string to float: 'abc'"))
            << row.what;
        EXPECT_FALSE(books.conn().inTransaction()) << row.what;
        EXPECT_EQ(memoryState(books), saved) << row.what;
        EXPECT_EQ(diskState(*rawKeyed()), saved) << row.what;
        // Memory was put back without reading the file: the same records, with their values.
        EXPECT_EQ(books.find_ledger_by_name(QStringLiteral("CASH")), heldBefore) << row.what;

        // Nothing is left half done: the same deletion goes through once the fault is gone.
        if (row.failAt) {
            // Retrying succeeds, which shows the failed attempt left no rows deleted and no
            // serials changed behind it.
            EXPECT_TRUE(books
                            .delete_transaction(QString::fromLatin1(v.rowType),
                                                QString::fromLatin1(v.number))
                            .ok())
                << row.what;
        }
    }
}

TEST_F(ReversalTest, ADeletionTakesInWritesAlreadyOpenOnTheConnection) {
    Books& books = openFixtureBooks();
    // kinds[4] is the receipt RCPT-001.
    applySave(books, oneOfEachKind()[4]);
    // This serial is added without a commit. Once the deletion succeeds, the raw connection sees
    // it, so the deletion's commit also carries writes already pending on the connection.
    books.add_inventory_serials(QStringLiteral("Ink"), QStringList{"I1"}, QStringLiteral("B-1"),
                                QStringLiteral("2026-04-01"));
    ASSERT_TRUE(
        books.delete_transaction(QStringLiteral("Receipt"), QStringLiteral("RCPT-001")).ok());
    EXPECT_FALSE(books.conn().inTransaction());
    EXPECT_EQ(rawKeyed()
                  ->scalar(QStringLiteral(
                      "SELECT COUNT(*) FROM inventory_serials WHERE serial_no = 'I1'"))
                  .toInt(),
              1);
}

// Each text is read for its ledger lines, then taxable is computed from 1000. For example, 1000 -
// 1 - 2 = 997, and 1000 - 50.5 = 949.5.
TEST(LedgerLines, ReadingTheLedgerLinesOfAnItemsText) {
    struct Row {
        const char* what;
        QVariant text;
        std::vector<std::tuple<QString, double, double>> lines;
        // An unreadable amount such as 1.2.3 counts as 0, so the taxable stays 1000.
        double taxable;  // of a stored taxable value of 1000
    };
    // Ledger lines over 1000 bring this value to 0. This differs from the sale deletion above,
    // where 150 against 180 moved SALES by -30.
    const Row rows[] = {
        {"no text", QVariant(), {}, 1000},
        {"sales form",
         QStringLiteral("Ledger: Freight @₹200.00 (GST 18.0%)"),
         {{"Freight", 200, 18}},
         800},
        {"blanks and no rupee sign",
         QStringLiteral("  Ledger:Packing Charges  @ 50.5 (GST 5%)  "),
         {{"Packing Charges", 50.5, 5}},
         949.5},
        {"any line break, items and serials skipped",
         QStringLiteral("Pen x1.00 @₹10.00 (GST 18.0%)\r\nLedger: A @₹1.00 (GST 0.0%)\rLedger: B "
                        "@₹2.00 (GST 12.0%)\n"
                        "  Serial No: S1"),
         {{"A", 1, 0}, {"B", 2, 12}},
         997},
        {"a number that is no number counts as 0",
         QStringLiteral("Ledger: Odd @₹1.2.3 (GST 18..0%)"),
         {{"Odd", 0, 0}},
         1000},
        {"more than the taxable value gives 0",
         QStringLiteral("Ledger: Big @₹1500.00 (GST 0.0%)"),
         {{"Big", 1500, 0}},
         0},
        {"a line with text after it is not a ledger line",
         QStringLiteral("Ledger: X @₹10.00 (GST 18.0%) extra"),
         {},
         1000},
    };
    for (const Row& row : rows) {
        const auto lines = parse_ledger_voucher_lines(row.text);
        ASSERT_EQ(lines.size(), row.lines.size()) << row.what;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].name, std::get<0>(row.lines[i])) << row.what;
            EXPECT_EQ(lines[i].amount, std::get<1>(row.lines[i])) << row.what;
            EXPECT_EQ(lines[i].gst_rate, std::get<2>(row.lines[i])) << row.what;
        }
        EXPECT_EQ(item_taxable_excluding_ledger_lines(1000.0, row.text), row.taxable) << row.what;
    }
    // With no taxable and no text the result is 0.
    EXPECT_EQ(item_taxable_excluding_ledger_lines(QVariant(), QVariant()), 0.0);
    // A taxable value that is no number throws ZuboError.
    EXPECT_THROW(item_taxable_excluding_ledger_lines(QStringLiteral("abc"), QVariant()), ZuboError);
}

// Every break a text may hold ends a line, "\r\n" once; empty lines, a break at either end and
// no break at all keep their lines, as the readers and the Tally narration count them.
TEST(LedgerLines, SplittingAStoredTextAtEveryLineBreak) {
    // A null text gives one empty line, and a text with no break gives itself as one line.
    const struct {
        const char* what;
        QString text;
        QStringList lines;
    } rows[] = {
        {"no text", QString(), {QString()}},
        {"one line", QStringLiteral("a b"), {QStringLiteral("a b")}},
        {"LF, CR LF and CR",
         QStringLiteral("a\nb\r\nc\rd"),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
        {"LF CR is two breaks",
         QStringLiteral("a\n\rb"),
         {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"breaks at both ends",
         QStringLiteral("\na\r"),
         {QString(), QStringLiteral("a"), QString()}},
        {"the other breaks",
         QStringLiteral("1\x0b"
                        "2\x0c"
                        "3\x1c"
                        "4\x1d"
                        "5\x1e"
                        "6") +
             QChar(0x85) + QStringLiteral("7") + QChar(0x2028) + QStringLiteral("8") +
             QChar(0x2029) + QStringLiteral("9"),
         QString::fromLatin1("1 2 3 4 5 6 7 8 9").split(QLatin1Char(' '))},
        {"tab and other controls are no breaks",
         QStringLiteral("a\tb\x1f"
                        "c"),
         {QStringLiteral("a\tb\x1f"
                         "c")}},
    };
    // splitLines must return exactly the listed lines for each text, with any empty lines in
    // place.
    for (const auto& row : rows) EXPECT_EQ(splitLines(row.text), row.lines) << row.what;
}

TEST(VoucherKinds, EveryRowTypeSpelling) {
    // Each kind accepts only the spellings listed here, matched exactly.
    const std::pair<const char*, VoucherKind> known[] = {
        {"Sales", VoucherKind::Sales},
        {"Sale", VoucherKind::Sales},
        {"Purchase", VoucherKind::Purchase},
        {"Purchases", VoucherKind::Purchase},
        {"Debit Note", VoucherKind::DebitNote},
        {"Debit Notes", VoucherKind::DebitNote},
        {"Credit Note", VoucherKind::CreditNote},
        {"Credit Notes", VoucherKind::CreditNote},
        {"Receipt", VoucherKind::Receipt},
        {"Receipts", VoucherKind::Receipt},
        {"Payment", VoucherKind::Payment},
        {"Payments", VoucherKind::Payment},
        {"Journal", VoucherKind::Journal},
        {"Journal Entries", VoucherKind::Journal},
        {"Journal Report", VoucherKind::Journal},
        {"Stock Journal", VoucherKind::StockJournal},
        {"Stock Journals", VoucherKind::StockJournal},
    };
    for (const auto& k : known)
        EXPECT_EQ(voucherKindOf(QString::fromLatin1(k.first)), k.second) << k.first;
    // Case, a trailing blank, a missing space and unlisted plurals all give an empty result, as
    // does the empty string.
    for (const char* other :
         {"", "Opening", "sales", "Sales ", "Journals", "Stock journal", "DebitNote"}) {
        EXPECT_FALSE(voucherKindOf(QString::fromLatin1(other))) << other;
    }
}

}  // namespace
