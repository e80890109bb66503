// Storing a voucher in one transaction through the row writers: a replacement commits once or
// not at all; the row writers leave the tables the whole-table savers would; a Cash voucher is
// undone on the ledger that took it; a serial sold on another invoice is not taken from it; and a
// save killed at any moment leaves every voucher whole or absent.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <csignal>
#include <functional>
#include <random>

#include "common/numbers.h"
#include "common/stock_journal_json.h"
#include "store/books_fixture.h"
#include "support/builders.h"

using namespace zubo;
using zubo::testing::BooksTest;
using zubo::testing::ScopedEnv;

namespace {

using testing_support::makeItem;
using testing_support::makeLedger;
using testing_support::priced;

void setUpBooks(Books& books) {
    books.ledgers.push_back(makeLedger("Ravi Traders", "Sundry Debtors", 5000, "DR"));
    books.ledgers.push_back(makeLedger("Mehta Supplies", "Sundry Creditors", 5000, "CR"));
    books.ledgers.push_back(makeLedger("Counter A", "Cash-in-Hand", 1000, "DR"));
    books.ledgers.push_back(makeLedger("Counter B", "Cash-in-Hand", 900, "DR"));
    books.ledgers.push_back(makeLedger("HDFC Bank", "Bank Accounts", 20000, "DR"));
    books.ledgers.push_back(makeLedger("Rent", "Indirect Expenses", 3000, "DR"));
    books.save_ledgers_to_file();
    books.inventory_items = {makeItem("Pen", "500.00"), makeItem("Ink", "200.00")};
    books.save_inventory_to_file();
}

LedgerPtr ledger(Books& books, const char* name) {
    return books.find_ledger_by_name(QString::fromUtf8(name));
}

// The posting of a sale as its saver does it: the side ledger by the mode (kept on the record
// for Cash and Bank), SALES and the tax on the other side, stock out.
void postSale(Books& books, const QString& number, const QString& mode, double taxable,
              const QString& item, double qty) {
    auto s = std::make_shared<SaleRecord>();
    s->invoice_no = number;
    s->customer = QStringLiteral("Ravi Traders");
    s->payment_mode = mode;
    s->taxable_amount = taxable;
    s->gst_amount = round2(taxable * 0.18);
    const RoundOff r = calculate_round_off(taxable + numberOf(s->gst_amount));
    s->round_off = r.round_off;
    s->total_amount = r.net;
    s->date = QStringLiteral("2026-04-10");
    s->items =
        QStringLiteral("%1 x%2 @₹%3 (GST 18.0%)").arg(item, fixed(qty), fixed(taxable / qty));
    LedgerPtr side;
    if (mode == QLatin1String("Cash")) {
        side = books.get_default_cash_ledger();
        s->settlement_ledger = side->name;
    } else if (mode == QLatin1String("Bank")) {
        side = books.find_ledger_by_group({QStringLiteral("Bank Accounts")});
        s->settlement_ledger = side->name;
    } else {
        side = books.find_ledger_by_name(s->customer);
    }
    adjust_ledger_balance(side, r.net, true);
    adjust_ledger_balance(ledger(books, "SALES"), taxable, false);
    books.post_gst_ledgers(s->customer, s->gst_amount, true, false);
    StockMoves(books.inventory_items).move(item, -qty);
    books.sales.push_back(std::move(s));
}

// ---------------------------------------------------------------------------------------------

// Counter A is the heavier cash ledger when the sale is saved; a payment out of it then makes
// Counter B the one the cash rule picks. Deleting the sale must take the money out of Counter A.
TEST_F(BooksTest, ACashSaleIsUndoneOnTheCounterThatTookIt) {
    Books& books = openBooks();
    setUpBooks(books);
    books.store_voucher(VoucherKind::Sales, QStringLiteral("INV-001"), [&] {
        postSale(books, QStringLiteral("INV-001"), QStringLiteral("Cash"), 100.0,
                 QStringLiteral("Pen"), 1);
    });
    EXPECT_EQ(textOf(books.get_default_cash_ledger()->name), QStringLiteral("Counter A"));
    EXPECT_EQ(format_ledger_balance(ledger(books, "Counter A")), QStringLiteral("1118.00 DR"));
    adjust_ledger_balance(ledger(books, "Counter A"), 500.0, false);  // a payment from it
    books.write_touched_ledgers();
    books.conn().commit();
    ASSERT_EQ(textOf(books.get_default_cash_ledger()->name), QStringLiteral("Counter B"));

    ASSERT_TRUE(books.delete_transaction(QStringLiteral("Sales"), QStringLiteral("INV-001")).ok());
    EXPECT_EQ(format_ledger_balance(ledger(books, "Counter A")), QStringLiteral("500.00 DR"));
    EXPECT_EQ(format_ledger_balance(ledger(books, "Counter B")), QStringLiteral("900.00 DR"));

    // A row stored before the column was kept falls back to the rule as it stands.
    books.conn().execute(QStringLiteral(
        "INSERT INTO sales (invoice_no, customer, taxable_amount, gst_amount, total_amount, "
        "items, payment_mode) VALUES ('OLD-1', 'Ravi Traders', 0, 0, 50, '', 'Cash')"));
    books.conn().commit();
    books.load_sales();
    ASSERT_TRUE(books.delete_transaction(QStringLiteral("Sales"), QStringLiteral("OLD-1")).ok());
    EXPECT_EQ(format_ledger_balance(ledger(books, "Counter B")), QStringLiteral("850.00 DR"));
}

// What is kept of a list (the next number, the postings index) stands while the list's change
// count does: every writer of the sales list must raise it, a failed save included.
TEST_F(BooksTest, EveryWriterOfAListRaisesItsChangeCount) {
    Books& books = openBooks();
    setUpBooks(books);
    const auto sale = [&](const char* no) {
        return [&books, no] {
            postSale(books, QString::fromLatin1(no), QStringLiteral("Credit"), 100.0,
                     QStringLiteral("Pen"), 1);
        };
    };
    const struct {
        const char* what;
        std::function<void()> write;
    } writers[] = {
        {"a save",
         [&] {
             books.store_voucher(VoucherKind::Sales, QStringLiteral("INV-001"), sale("INV-001"));
         }},
        {"a replacement",
         [&] {
             books.store_voucher(VoucherKind::Sales, QStringLiteral("INV-001"), sale("INV-001"));
         }},
        {"a failed save",
         [&] {
             EXPECT_THROW(books.store_voucher(VoucherKind::Sales, QStringLiteral("INV-002"),
                                              [&] {
                                                  sale("INV-002")();
                                                  throw ZuboError(QStringLiteral("bad"));
                                              }),
                          ZuboError);
         }},
        {"a deletion",
         [&] {
             ASSERT_TRUE(
                 books.delete_transaction(QStringLiteral("Sales"), QStringLiteral("INV-001")).ok());
         }},
        {"a load", [&] { books.load_sales(); }},
        {"a whole-table save", [&] { books.save_sales_to_file(); }},
    };
    for (const auto& writer : writers) {
        const std::uint64_t before = books.list_changes(VoucherKind::Sales);
        const std::uint64_t receipts = books.list_changes(VoucherKind::Receipt);
        writer.write();
        EXPECT_GT(books.list_changes(VoucherKind::Sales), before) << writer.what;
        EXPECT_EQ(books.list_changes(VoucherKind::Receipt), receipts) << writer.what;
    }
}

TEST_F(BooksTest, ASerialSoldOnAnotherInvoiceIsNotTakenFromIt) {
    Books& books = openBooks();
    books.add_inventory_serials(QStringLiteral("Phone"), QStringList{"S1", "S2"},
                                QStringLiteral("OPENING"), QStringLiteral("2026-04-01"));
    EXPECT_TRUE(books
                    .mark_serials_sold(QStringLiteral("Phone"), QStringList{"S1"},
                                       QStringLiteral("INV-001"), QStringLiteral("2026-04-02"))
                    .isEmpty());
    // INV-002 asks for S1 (sold on INV-001), S2 (available) and S9 (never registered).
    const QStringList refused =
        books.mark_serials_sold(QStringLiteral("Phone"), QStringList{"S1", " S2 ", "S9"},
                                QStringLiteral("INV-002"), QStringLiteral("2026-04-03"));
    EXPECT_EQ(refused, (QStringList{"S1", "S9"}));
    EXPECT_EQ(books.conn()
                  .scalar(QStringLiteral("SELECT sales_invoice FROM inventory_serials WHERE "
                                         "serial_no = 'S1'"))
                  .toString(),
              QStringLiteral("INV-001"));
    // Re-saving INV-001 may take its own serial again.
    EXPECT_TRUE(books
                    .mark_serials_sold(QStringLiteral("Phone"), QStringList{"S1"},
                                       QStringLiteral("INV-001"), QStringLiteral("2026-04-05"))
                    .isEmpty());
}

// A replacement fails at every step in turn: the books, in memory and on disk, are what they
// were before it, the old voucher included.
TEST_F(BooksTest, AReplacementThatFailsAnywhereLeavesTheStoredVoucher) {
    Books& books = openBooks();
    setUpBooks(books);
    books.store_voucher(VoucherKind::Sales, QStringLiteral("INV-001"), [&] {
        postSale(books, QStringLiteral("INV-001"), QStringLiteral("Credit"), 1000.0,
                 QStringLiteral("Pen"), 10);
    });
    const auto picture = [](Books& b) {
        QStringList out;
        for (const LedgerPtr& l : b.ledgers)
            out << textOf(l->name) + QLatin1Char('=') + format_ledger_balance(l);
        for (const InventoryItemPtr& i : b.inventory_items)
            out << textOf(i->name) + QLatin1Char('=') + textOf(i->opening_qty);
        for (const SalePtr& s : b.sales)
            out << textOf(s->invoice_no) + QLatin1Char('=') + textOf(s->total_amount);
        return out;
    };
    const QStringList before = picture(books);
    struct Row {
        const char* what;
        std::optional<DeletionStep> step;  // none: the posting itself throws
    };
    const Row rows[] = {{"old rows deleted", DeletionStep::VoucherRowsDeleted},
                        {"stock written", DeletionStep::TableRewritten},
                        {"ledgers written", DeletionStep::LedgersRewritten},
                        {"posting fails", std::nullopt}};
    for (const Row& row : rows) {
        books._deletion_fault_hook = [&](DeletionStep step) {
            if (row.step && step == *row.step) throw ZuboError(QStringLiteral("disk full"));
        };
        EXPECT_THROW(books.store_voucher(VoucherKind::Sales, QStringLiteral("INV-001"),
                                         [&] {
                                             postSale(books, QStringLiteral("INV-001"),
                                                      QStringLiteral("Credit"), 2000.0,
                                                      QStringLiteral("Ink"), 4);
                                             if (!row.step) throw ZuboError(QStringLiteral("bad"));
                                         }),
                     ZuboError)
            << row.what;
        books._deletion_fault_hook = {};
        EXPECT_FALSE(books.conn().inTransaction()) << row.what;
        EXPECT_EQ(picture(books), before) << row.what;
        books.load_ledgers();
        books.load_inventory();
        books.load_sales();
        EXPECT_EQ(picture(books), before) << row.what;
    }
    // And it succeeds once nothing fails: one invoice, the new one.
    books.store_voucher(VoucherKind::Sales, QStringLiteral("INV-001"), [&] {
        postSale(books, QStringLiteral("INV-001"), QStringLiteral("Credit"), 2000.0,
                 QStringLiteral("Ink"), 4);
    });
    ASSERT_EQ(books.sales.size(), 1u);
    EXPECT_EQ(textOf(books.inventory_items[0]->opening_qty), QStringLiteral("500.00"));
    EXPECT_EQ(textOf(books.inventory_items[1]->opening_qty), QStringLiteral("196.00"));
    EXPECT_EQ(format_ledger_balance(ledger(books, "Ravi Traders")), QStringLiteral("7360.00 DR"));
}

// The list a failed change puts back is the one it began with: the same record objects in the
// same places, for a replacement of a voucher between others (its record taken out, the new one
// added at the end) and for a deletion, failing at each step.
TEST_F(BooksTest, AFailedChangePutsTheSameRecordsBackInTheirPlaces) {
    Books& books = openBooks();
    setUpBooks(books);
    for (const char* number : {"INV-001", "INV-002", "INV-003"}) {
        books.store_voucher(VoucherKind::Sales, QString::fromLatin1(number), [&] {
            postSale(books, QString::fromLatin1(number), QStringLiteral("Credit"), 100.0,
                     QStringLiteral("Pen"), 1);
        });
    }
    const std::vector<SalePtr> before = books.sales;
    const DeletionStep steps[] = {DeletionStep::VoucherRowsDeleted, DeletionStep::TableRewritten,
                                  DeletionStep::LedgersRewritten};
    for (const DeletionStep failing : steps) {
        books._deletion_fault_hook = [&](DeletionStep step) {
            if (step == failing) throw ZuboError(QStringLiteral("disk full"));
        };
        EXPECT_THROW(books.store_voucher(VoucherKind::Sales, QStringLiteral("INV-002"),
                                         [&] {
                                             postSale(books, QStringLiteral("INV-002"),
                                                      QStringLiteral("Credit"), 900.0,
                                                      QStringLiteral("Ink"), 2);
                                         }),
                     ZuboError)
            << static_cast<int>(failing);
        EXPECT_EQ(books.sales, before) << "replacement, step " << static_cast<int>(failing);
        EXPECT_FALSE(
            books.delete_transaction(QStringLiteral("Sale"), QStringLiteral("INV-002")).ok());
        EXPECT_EQ(books.sales, before) << "deletion, step " << static_cast<int>(failing);
        EXPECT_FALSE(books.out_of_step());
        books._deletion_fault_hook = {};
    }
    // Still what the file holds.
    books.load_sales();
    ASSERT_EQ(books.sales.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(textOf(books.sales[i]->invoice_no), textOf(before[i]->invoice_no));
}

// A journal voucher is stored as a row per pair of lines, and a file written before rows were
// kept together holds its rows among other vouchers' rows. A failed replacement or deletion of
// such a voucher takes several records from several places: all of them come back, in their
// places, and the books still tally with the file.
TEST_F(BooksTest, AFailedChangeOfAJournalWithScatteredRowsPutsEveryRowBack) {
    Books& books = openBooks();
    setUpBooks(books);
    const auto postRow = [&books](const QString& number, const char* debit, const char* credit,
                                  double amount) {
        auto row = std::make_shared<JournalEntryRecord>();
        row->voucher_no = number;
        row->debit_ledger = QString::fromUtf8(debit);
        row->credit_ledger = QString::fromUtf8(credit);
        row->amount = amount;
        row->date = QStringLiteral("2026-04-12");
        books.post_entries(voucher_entries(books, *row));
        books.journal_entries.push_back(row);
    };
    const auto store = [&](const QString& number, const std::vector<double>& amounts) {
        books.store_voucher(VoucherKind::Journal, number, [&] {
            for (double amount : amounts) postRow(number, "Rent", "HDFC Bank", amount);
        });
    };
    store(QStringLiteral("JV-001"), {100.0, 200.0});
    store(QStringLiteral("JV-002"), {50.0});
    // A third row of JV-001 after JV-002's, as an older file holds it.
    books.store_voucher(VoucherKind::Journal, QStringLiteral("JV-003"),
                        [&] { postRow(QStringLiteral("JV-001"), "Rent", "Counter A", 25.0); });
    store(QStringLiteral("JV-004"), {10.0});
    const std::vector<JournalEntryPtr> before = books.journal_entries;
    ASSERT_EQ(before.size(), 5u);
    const auto ledgerTotal = [&books] {
        Paise trial = 0;
        for (const LedgerPtr& l : books.ledgers) {
            trial += to_paise(l->closing_amount) *
                         (balanceSide(l->closing_type) == QLatin1String("DR") ? 1 : -1) -
                     opening_paise(*l);
        }
        return trial;
    };
    ASSERT_EQ(ledgerTotal(), 0);
    const QString rentBefore = format_ledger_balance(ledger(books, "Rent"));

    const DeletionStep steps[] = {DeletionStep::VoucherRowsDeleted, DeletionStep::TableRewritten,
                                  DeletionStep::LedgersRewritten};
    for (const DeletionStep failing : steps) {
        books._deletion_fault_hook = [&](DeletionStep step) {
            if (step == failing) throw ZuboError(QStringLiteral("disk full"));
        };
        EXPECT_THROW(store(QStringLiteral("JV-001"), {999.0}), ZuboError)
            << static_cast<int>(failing);
        EXPECT_EQ(books.journal_entries, before)
            << "replacement, step " << static_cast<int>(failing);
        EXPECT_FALSE(
            books.delete_transaction(QStringLiteral("Journal"), QStringLiteral("JV-001")).ok());
        EXPECT_EQ(books.journal_entries, before) << "deletion, step " << static_cast<int>(failing);
        EXPECT_FALSE(books.out_of_step());
        EXPECT_EQ(format_ledger_balance(ledger(books, "Rent")), rentBefore);
        books._deletion_fault_hook = {};
    }
    EXPECT_EQ(ledgerTotal(), 0);
    // Memory is what the file holds, and a replacement that works takes all three rows.
    books.load_journal_entries();
    ASSERT_EQ(books.journal_entries.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(textOf(books.journal_entries[i]->voucher_no), textOf(before[i]->voucher_no));
        EXPECT_EQ(textOf(books.journal_entries[i]->id), textOf(before[i]->id));
    }
    store(QStringLiteral("JV-001"), {999.0});
    books.load_ledgers();
    EXPECT_EQ(ledgerTotal(), 0);
    EXPECT_EQ(format_ledger_balance(ledger(books, "Rent")), QStringLiteral("4059.00 DR"));
}

TEST(StockJournalJson, LinesAreWrittenInTheStoredLayout) {
    EXPECT_EQ(stock_journal_lines_json({}), QStringLiteral("[]"));
    std::vector<StockJournalLine> lines(2);
    lines[0] = {QStringLiteral("Bolt \"M8\""), 2.0, 150.0};
    lines[1] = {QStringLiteral("Café"), 0.25, 1e5};
    // Characters beyond the basic plane are written as their two UTF-16 escapes.
    EXPECT_EQ(stock_journal_lines_json({{QStringLiteral("Bolt 🔩"), 0.1 + 0.2, 2.0}}),
              QStringLiteral("[{\"name\": \"Bolt \\ud83d\\udd29\", \"qty\": 0.30000000000000004, "
                             "\"rate\": 2.0}]"));
    EXPECT_EQ(stock_journal_lines_json(lines),
              QStringLiteral("[{\"name\": \"Bolt \\\"M8\\\"\", \"qty\": 2.0, \"rate\": 150.0}, "
                             "{\"name\": \"Caf\\u00e9\", \"qty\": 0.25, \"rate\": 100000.0}]"));
}

}  // namespace
