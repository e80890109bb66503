// The row writers against the whole-table savers: one random sequence of saves, replacements
// and deletions of every voucher kind, applied to two books that differ only in how they write,
// leaves the same tables (ids aside) and the same lists, also after a fresh load. And a save
// killed at a random moment leaves every voucher whole or absent.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <random>

#include "common/numbers.h"
#include "store/books_fixture.h"
#include "support/builders.h"

using namespace zubo;
using zubo::testing::ScopedEnv;

namespace {

using testing_support::makeLedger;

const char* const kParties[] = {"Ravi Traders", "Mehta Supplies", "Counter A", "HDFC Bank",
                                "Rent",         "SALES",          "PURCHASE"};
const char* const kItems[] = {"Pen", "Ink", "Phone"};
const char* const kModes[] = {"Credit", "Cash", "Bank"};

// Gives both books the same five ledgers with opening balances and three items of 100.00 each,
// saved with the whole-file savers, so every later difference comes from how vouchers are written.
// The kill test depends on item 0 (Pen) starting at 100 and Ravi Traders at 5000.
void setUpBooks(Books& books) {
    books.ledgers.push_back(makeLedger("Ravi Traders", "Sundry Debtors", 5000, "DR"));
    books.ledgers.push_back(makeLedger("Mehta Supplies", "Sundry Creditors", 5000, "CR"));
    books.ledgers.push_back(makeLedger("Counter A", "Cash-in-Hand", 1000, "DR"));
    books.ledgers.push_back(makeLedger("HDFC Bank", "Bank Accounts", 20000, "DR"));
    books.ledgers.push_back(makeLedger("Rent", "Indirect Expenses", 300, "DR"));
    books.save_ledgers_to_file();
    for (const char* name : kItems) {
        auto i = std::make_shared<InventoryItemRecord>();
        i->name = QString::fromLatin1(name);
        i->opening_qty = QStringLiteral("100.00");
        books.inventory_items.push_back(i);
    }
    books.save_inventory_to_file();
}

// One operation of the sequence, drawn once and applied to both books alike.
struct Op {
    // Indexes into the arrays above are drawn within each array's size, so post never reads past
    // an array.
    VoucherKind kind;
    bool remove;  // a deletion, else a save (a replacement when the number is stored)
    // Drawn from only six values, so most saves hit a number already stored and become
    // replacements.
    QString number;
    // Also picks the voucher's day, and for a journal the first row's debit ledger.
    int party;
    int item;
    int mode;
    // Rupees with two decimals, from 0.01 to 2000.00.
    double amount;
    // One of 1, 1.5, 2, …, 9.5, so halves reach the stock moves.
    double qty;
    int rows;  // journal rows
};

LedgerPtr sideLedger(Books& b, const QString& mode, const QString& party) {
    if (mode == QLatin1String("Cash")) return b.get_default_cash_ledger();
    if (mode == QLatin1String("Bank"))
        return b.find_ledger_by_group({QStringLiteral("Bank Accounts")});
    return b.find_ledger_by_name(party);
}

// Only a purchase's text carries the line total. With amount 10 and qty 2.5, the rate shown is the
// fixed form of 4.
QString itemsText(const Op& op, bool purchase) {
    const QString name = QString::fromLatin1(kItems[op.item]);
    return purchase ? QStringLiteral("%1 x%2 @₹%3 = ₹%4 (GST 18.0%)")
                          .arg(name, fixed(op.qty), fixed(op.amount / op.qty), fixed(op.amount))
                    : QStringLiteral("%1 x%2 @₹%3 (GST 18.0%)")
                          .arg(name, fixed(op.qty), fixed(op.amount / op.qty));
}

// The day of the month is the party index plus one, zero-padded to two digits, so party 6 gives
// day 07.
QString dateOf(const Op& op) {
    return QStringLiteral("2026-05-%1").arg(1 + op.party, 2, 10, QLatin1Char('0'));
}

// A sale, purchase or note: the record's own field names differ, and whether it stands on the
// sales or the purchase side, a return or not. A sale or a debit note sends the goods out and
// takes the net as a debit; the trade ledger (SALES or PURCHASE) takes the taxable amount across.
template <class R>
void postTrade(Books& b, const Op& op, std::vector<std::shared_ptr<R>> Books::*list,
               QVariant R::*number, QVariant R::*partyField, QVariant R::*modeField,
               QVariant R::*net, bool sales_side, bool is_return) {
    // True for a sale (sales side, not a return) and a debit note (purchase side, a return); false
    // for a purchase and a credit note.
    const bool party_debit = sales_side != is_return;
    const QString party = QString::fromLatin1(kParties[op.party]);
    const QString mode = QString::fromLatin1(kModes[op.mode]);
    // GST is 18% of the taxable amount, rounded to paise: amount 100 gives 18.00.
    const double gst = round2(op.amount * 0.18);
    // The party side takes the rounded net of amount plus GST, and the record keeps the round-off
    // beside it.
    const RoundOff r = calculate_round_off(op.amount + gst);
    auto rec = std::make_shared<R>();
    (*rec).*number = op.number;
    (*rec).*partyField = party;
    (*rec).*modeField = mode;
    rec->date = dateOf(op);
    rec->taxable_amount = op.amount;
    rec->gst_amount = gst;
    rec->round_off = r.round_off;
    (*rec).*net = r.net;
    rec->items = itemsText(op, !sales_side && !is_return);
    const LedgerPtr side = sideLedger(b, mode, party);
    // Only a Cash or Bank trade whose ledger was found names a settlement ledger. A Credit trade
    // leaves it unset.
    if (mode != QLatin1String("Credit") && side) rec->settlement_ledger = side->name;
    const QString trade = sales_side ? QStringLiteral("SALES") : QStringLiteral("PURCHASE");
    // The net lands on the party side and the taxable amount lands opposite on SALES or PURCHASE,
    // so GST and round-off are the only other postings.
    adjust_ledger_balance(side, r.net, party_debit);
    adjust_ledger_balance(b.find_ledger_by_name(trade), op.amount, !party_debit);
    b.post_gst_ledgers(party, gst, sales_side, is_return);
    StockMoves stock(b.inventory_items);
    // Goods leave stock when the party is debited: a sale of qty 2 moves −2, and a purchase of qty
    // 2 moves +2.
    stock.move(QString::fromLatin1(kItems[op.item]), party_debit ? -op.qty : op.qty);
    (b.*list).push_back(rec);
}

// A receipt or payment: the party on one side, the voucher's own cash or bank ledger on the other
// (a receipt's takes the money in).
template <class R>
void postCash(Books& b, const Op& op, std::vector<std::shared_ptr<R>> Books::*list,
              QVariant R::*partyField, QVariant R::*counterField, const char* counter_ledger,
              bool counter_debit) {
    const QString party = QString::fromLatin1(kParties[op.party]);
    auto v = std::make_shared<R>();
    v->voucher_no = op.number;
    (*v).*partyField = party;
    // The same amount goes to both sides, so a receipt or payment never changes the total of
    // balances.
    v->amount = op.amount;
    (*v).*counterField = QString::fromLatin1(counter_ledger);
    v->date = dateOf(op);
    // The debit first, as the savers post.
    const LedgerPtr counter = b.find_ledger_by_name(QLatin1String(counter_ledger));
    const LedgerPtr other = b.find_ledger_by_name(party);
    // A receipt debits Counter A and credits the party; a payment debits the party and credits
    // HDFC Bank.
    adjust_ledger_balance(counter_debit ? counter : other, op.amount, true);
    adjust_ledger_balance(counter_debit ? other : counter, op.amount, false);
    (b.*list).push_back(v);
}

// What each kind's saver posts; the reversal undoes exactly this.
void post(Books& b, const Op& op) {
    // Worked out once for the journal and stock-journal cases, which build their records inline.
    const QString date = dateOf(op);
    switch (op.kind) {
        // Each row: the list, the number, party, mode and net fields, the sales side, a return.
        case VoucherKind::Sales:
            return postTrade(b, op, &Books::sales, &SaleRecord::invoice_no, &SaleRecord::customer,
                             &SaleRecord::payment_mode, &SaleRecord::total_amount, true, false);
        case VoucherKind::Purchase:
            return postTrade(b, op, &Books::purchases, &PurchaseRecord::invoice_no,
                             &PurchaseRecord::supplier, &PurchaseRecord::payment_mode,
                             &PurchaseRecord::net_amount, false, false);
        case VoucherKind::DebitNote:
            return postTrade(b, op, &Books::debit_notes, &DebitNoteRecord::note_no,
                             &DebitNoteRecord::supplier, &DebitNoteRecord::mode,
                             &DebitNoteRecord::net_amount, false, true);
        case VoucherKind::CreditNote:
            return postTrade(b, op, &Books::credit_notes, &CreditNoteRecord::note_no,
                             &CreditNoteRecord::customer, &CreditNoteRecord::mode,
                             &CreditNoteRecord::net_amount, true, true);
        // Each row: the list, the party and ledger fields, the ledger, whether it is debited.
        case VoucherKind::Receipt:
            return postCash(b, op, &Books::receipts, &ReceiptRecord::received_from,
                            &ReceiptRecord::deposit_to, "Counter A", true);
        case VoucherKind::Payment:
            return postCash(b, op, &Books::payments, &PaymentRecord::pay_to,
                            &PaymentRecord::payment_from, "HDFC Bank", false);
        case VoucherKind::Journal:
            // All rows share one voucher number. Row i debits party (party+i) mod 7 for amount+i
            // and credits Rent. Party 5 with 3 rows gives SALES, PURCHASE and Ravi Traders for a,
            // a+1 and a+2.
            for (int i = 0; i < op.rows; ++i) {
                auto j = std::make_shared<JournalEntryRecord>();
                j->voucher_no = op.number;
                j->debit_ledger = QString::fromLatin1(kParties[(op.party + i) % 7]);
                j->credit_ledger = QStringLiteral("Rent");
                j->amount = op.amount + i;
                j->date = date;
                j->narration = QStringLiteral("row %1").arg(i);
                // The amount is read back from the record's QVariant, so the ledger gets exactly
                // what the row holds.
                adjust_ledger_balance(b.find_ledger_by_name(j->debit_ledger), numberOf(j->amount),
                                      true);
                adjust_ledger_balance(b.find_ledger_by_name(j->credit_ledger), numberOf(j->amount),
                                      false);
                b.journal_entries.push_back(j);
            }
            break;
        // Consumes qty of the item at rate 10 and produces half that qty of the next item at rate
        // 20. Item 2 (Phone) with qty 3 moves Phone by −3 and Pen by +1.5.
        case VoucherKind::StockJournal: {
            const QString item = QString::fromLatin1(kItems[op.item]);
            StockMoves stock(b.inventory_items);
            auto j = std::make_shared<StockJournalRecord>();
            j->voucher_no = op.number;
            j->date = date;
            j->consumption_items = {{item, op.qty, 10.0}};
            j->production_items = {
                {QString::fromLatin1(kItems[(op.item + 1) % 3]), op.qty / 2, 20.0}};
            stock.move(item, -op.qty);
            stock.move(textOf(j->production_items[0].name), op.qty / 2);
            b.stock_journals.push_back(j);
            break;
        }
    }
}

// Gives the type name delete_transaction takes for each kind.
const char* rowType(VoucherKind kind) {
    switch (kind) {
        case VoucherKind::Sales:
            return "Sales";
        case VoucherKind::Purchase:
            return "Purchase";
        case VoucherKind::DebitNote:
            return "Debit Note";
        case VoucherKind::CreditNote:
            return "Credit Note";
        case VoucherKind::Receipt:
            return "Receipt";
        case VoucherKind::Payment:
            return "Payment";
        case VoucherKind::Journal:
            return "Journal";
        case VoucherKind::StockJournal:
            return "Stock Journal";
    }
    // Reached only for a value outside the eight cases above.
    return "";
}

// Sends one drawn operation to one book, so calling it on both books in turn keeps them in step.
void apply(Books& b, const Op& op) {
    // Numbers are drawn at random, so a deletion often names a voucher never saved or already
    // deleted. NotFound is accepted as well as success.
    if (op.remove) {
        const DeletionResult r =
            b.delete_transaction(QString::fromLatin1(rowType(op.kind)), op.number);
        ASSERT_TRUE(r.ok() || r.outcome == DeletionResult::Outcome::NotFound)
            << r.error.toStdString();
    } else {
        // The posting runs as store_voucher's callback, so the same postings reach both books
        // whatever their write mode.
        b.store_voucher(op.kind, op.number, [&] { post(b, op); });
    }
}

// Seeded, so one seed gives the same list for both books and on every run.
std::vector<Op> randomOps(unsigned seed, int count) {
    std::mt19937 rng(seed);
    // Draws uniformly from 0 to n−1.
    const auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::vector<Op> ops;
    for (int i = 0; i < count; ++i) {
        Op op;
        // Eight values, one for each case of post.
        op.kind = static_cast<VoucherKind>(pick(8));
        // About one operation in five is a deletion.
        op.remove = pick(5) == 0;
        op.number = QStringLiteral("V-%1").arg(pick(6));  // few numbers: many replacements
        op.party = pick(7);
        op.item = pick(3);
        op.mode = pick(3);
        // 1 to 200000 paise, so 0.01 to 2000.00.
        op.amount = (1 + pick(200000)) / 100.0;
        op.qty = 1 + pick(9) + (pick(2) ? 0.5 : 0.0);
        op.rows = 1 + pick(3);
        ops.push_back(op);
    }
    return ops;
}

// Every table's rows in id order, without the id.
QStringList tableContents(Database& db) {
    QStringList out;
    for (const char* table : tables::kAll) {
        Statement st =
            db.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(table)));
        const QStringList names = st.columnNames();
        while (st.step()) {
            QStringList cells;
            for (int c = 0; c < names.size(); ++c) {
                if (names[c] == QLatin1String("id")) continue;
                const QVariant v = st.value(c);
                cells << names[c] + QLatin1Char('=') +
                             (v.isValid() ? QString::fromLatin1(v.typeName()) + QLatin1Char(':') +
                                                v.toString()
                                          : QStringLiteral("NULL"));
            }
            out << QLatin1String(table) + QLatin1Char(' ') + cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

// Writes one line per record from its field map minus the id. QVariantMap iterates in key order,
// so the same record always gives the same line.
template <class R>
void listLines(QStringList& out, const char* name, const std::vector<std::shared_ptr<R>>& list) {
    for (const auto& rec : list) {
        QVariantMap m = toMap(*rec);
        m.remove(QStringLiteral("id"));
        QStringList cells;
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            cells << it.key() + QLatin1Char('=') + it.value().toString();
        out << QLatin1String(name) + QLatin1Char(' ') + cells.join(QLatin1Char('|'));
    }
}

QStringList listContents(Books& b) {
    QStringList out;
    listLines(out, "ledgers", b.ledgers);
    listLines(out, "inventory", b.inventory_items);
    listLines(out, "sales", b.sales);
    listLines(out, "purchases", b.purchases);
    listLines(out, "debit_notes", b.debit_notes);
    listLines(out, "credit_notes", b.credit_notes);
    listLines(out, "receipts", b.receipts);
    listLines(out, "payments", b.payments);
    listLines(out, "journal_entries", b.journal_entries);
    // Stock journals are compared only by number and by the count of consumption and production
    // lines.
    for (const StockJournalPtr& j : b.stock_journals) {
        out << QStringLiteral("stock_journals ") + textOf(j->voucher_no) + QLatin1Char('|') +
                   QString::number(j->consumption_items.size()) + QLatin1Char('|') +
                   QString::number(j->production_items.size());
    }
    return out;
}

// Every record's id in memory is its row's id.
template <class R>
void expectIdsMatch(Database& db, const char* table, const std::vector<std::shared_ptr<R>>& list) {
    Statement st =
        db.prepare(QStringLiteral("SELECT id FROM %1 ORDER BY id").arg(QLatin1String(table)));
    std::size_t i = 0;
    while (st.step()) {
        // Stops before list[i] would read past the end when the table has more rows than memory.
        ASSERT_LT(i, list.size()) << table;
        EXPECT_EQ(list[i]->id.toLongLong(), st.integer(0)) << table << " row " << i;
        ++i;
    }
    // Catches records in memory that have no row.
    EXPECT_EQ(i, list.size()) << table;
}

class RowWritersTest : public ::testing::Test {
protected:
    // The environment overrides last only while the books are built and loaded, and are undone
    // when this returns. LOCALAPPDATA points at the given folder, so each call works in that
    // folder.
    std::unique_ptr<Books> openIn(const QString& folder) {
        ScopedEnv local("LOCALAPPDATA", folder.toUtf8());
        ScopedEnv appdata("APPDATA");
        ScopedEnv computer("COMPUTERNAME", QByteArray("TEST-PC"));
        ScopedEnv username("USERNAME", QByteArray("tester"));
        auto books = std::make_unique<Books>(QVariantMap{});
        books->init_database();
        books->loadAll();
        return books;
    }
    QTemporaryDir dir_;
};

TEST_F(RowWritersTest, RowWritersLeaveWhatTheWholeTableSaversLeave) {
    // Each seed gets its own pair of folders, so no state carries over between seeds.
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const QString base = dir_.filePath(QStringLiteral("seed%1").arg(seed));
        auto rows = openIn(base + QStringLiteral("/rows"));
        auto whole = openIn(base + QStringLiteral("/whole"));
        // Set before setUpBooks, so even the setup goes through the whole-table savers in this
        // book.
        whole->write_mode = Books::WriteMode::WholeTables;
        setUpBooks(*rows);
        setUpBooks(*whole);
        for (const Op& op : randomOps(seed, 150)) {
            apply(*rows, op);
            apply(*whole, op);
        }
        EXPECT_EQ(tableContents(rows->conn()), tableContents(whole->conn()));
        EXPECT_EQ(listContents(*rows), listContents(*whole));
        // Guards against a sequence that left nothing, which would make the comparisons above pass
        // trivially.
        EXPECT_FALSE(rows->sales.empty() && rows->journal_entries.empty());
        expectIdsMatch(rows->conn(), "sales", rows->sales);
        expectIdsMatch(rows->conn(), "journal_entries", rows->journal_entries);
        expectIdsMatch(rows->conn(), "ledgers", rows->ledgers);
        expectIdsMatch(rows->conn(), "inventory", rows->inventory_items);
        expectIdsMatch(whole->conn(), "sales", whole->sales);
        // What memory holds is what a fresh load reads.
        const QStringList before = listContents(*rows);
        // Both reloads are compared against the rows book's lines from before, which ties the
        // reloaded whole book to them as well.
        rows->loadAll();
        whole->loadAll();
        EXPECT_EQ(listContents(*rows), before);
        EXPECT_EQ(listContents(*whole), before);
    }
}

// ---------------------------------------------------------------------------------------------
// Killed in the middle of saving

const char kChildDir[] = "ZUBO_TEST_SAVE_LOOP_DIR";

// Not run on its own: the kill test starts this program again with only this test, in a folder
// of its own, and kills it while it saves. Journals of three rows and sales (with replacements)
// are saved without end.
TEST_F(RowWritersTest, DISABLED_SaveLoopChild) {
    // Left unset in a normal run, so running disabled tests without the parent skips instead of
    // looping forever.
    const QString folder = qEnvironmentVariable(kChildDir);
    if (folder.isEmpty()) GTEST_SKIP();
    auto books = openIn(folder);
    // Seeded by process id, so each round's child draws different numbers.
    std::mt19937 rng(static_cast<unsigned>(QCoreApplication::applicationPid()));
    // Printed only after the books are open, so the parent's random delay always falls inside the
    // save loop.
    fprintf(stdout, "ready\n");
    fflush(stdout);
    // Never ends: the parent kills it. Party 0, item 0 and mode Credit put every sale on Ravi
    // Traders' own ledger and against Pen.
    for (int i = 0;; ++i) {
        Op op;
        op.kind = (i % 2) ? VoucherKind::Journal : VoucherKind::Sales;
        op.remove = false;
        // Numbers run from N-0 to N-50, so replacements of both kinds are frequent.
        op.number = QStringLiteral("N-%1").arg(std::uniform_int_distribution<int>(0, 50)(rng));
        op.party = 0;
        op.item = 0;
        op.mode = 0;
        op.amount = 1 + std::uniform_int_distribution<int>(0, 999)(rng);
        op.qty = 1;
        // Three rows per journal, so row 0 debits Ravi Traders and the parent can count whole
        // journals.
        op.rows = 3;
        apply(*books, op);
    }
}

TEST_F(RowWritersTest, ASaveKilledAtAnyMomentLeavesEveryVoucherWholeOrAbsent) {
    const QString folder = dir_.filePath(QStringLiteral("killed"));
    {
        // Created and destroyed in this scope, so the child opens a folder already set up and
        // closed.
        auto books = openIn(folder);
        setUpBooks(*books);
    }
    std::mt19937 rng(7);
    // All six rounds share the folder, so each round's check also covers what earlier kills left.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildDir), folder);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=RowWritersTest.DISABLED_SaveLoopChild")});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        // Reads until "ready" appears, or until 10 seconds pass with no output.
        while (!out.contains("ready") && child.waitForReadyRead(10000))
            out += child.readAllStandardOutput();
        ASSERT_TRUE(out.contains("ready"));
        // Waits between 20 and 400 ms, so the kill lands at a random point in the loop.
        QThread::msleep(
            static_cast<unsigned long>(std::uniform_int_distribution<int>(20, 400)(rng)));
        child.kill();  // SIGKILL: no destructor, no rollback of its own
        child.waitForFinished(10000);

        auto books = openIn(folder);
        Database& db = books->conn();
        // Each journal has all three rows; each sale is matched by its posting.
        EXPECT_EQ(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT voucher_no FROM "
                                     "journal_entries GROUP BY voucher_no HAVING COUNT(*) != 3)"))
                .toInt(),
            0);
        // Every sale adds its net to Ravi Traders. Journal rows debiting Ravi Traders are only the
        // first rows, each adding its amount.
        const double salesTotal =
            db.scalar(QStringLiteral("SELECT COALESCE(SUM(total_amount), 0) FROM sales"))
                .toDouble();
        // Fetched as a double so that fixed can format 100 minus it for the comparison with Pen's
        // text.
        const double salesQty = db.scalar(QStringLiteral("SELECT COUNT(*) FROM sales")).toDouble();
        const double journalTotal =
            db.scalar(QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM journal_entries WHERE "
                                     "debit_ledger = 'Ravi Traders'"))
                .toDouble();
        // Ravi Traders took every sale's net and the first row of every journal; Pen lost one per
        // sale.
        const LedgerPtr ravi = books->find_ledger_by_name(QStringLiteral("Ravi Traders"));
        EXPECT_NEAR(numberOf(ravi->closing_amount), 5000.0 + salesTotal + journalTotal, 1e-6);
        // Each sale moved Pen by −1 from 100, so Pen's opening_qty should read 100 minus the
        // number of sales.
        EXPECT_EQ(textOf(books->inventory_items[0]->opening_qty), fixed(100.0 - salesQty));
    }
}

}  // namespace
