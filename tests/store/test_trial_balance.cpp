// The books tally after anything the savers do: random vouchers of every kind are saved,
// replaced and deleted on real encrypted books, and after every step the trial balance is zero
// to the paisa, every ledger moved by exactly the entries of the vouchers it holds, every stock
// item by theirs, and the file holds what memory holds.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>
#include <map>
#include <random>

#include "common/errors.h"
#include "common/numbers.h"
#include "common/stock_journal_json.h"
#include "interchange/tally_items.h"
#include "masters/ledger_saving.h"
#include "purchases/note_pdf.h"
#include "purchases/notes.h"
#include "purchases/purchase_invoice_pdf.h"
#include "purchases/purchase_voucher.h"
#include "reports/balance_reports.h"
#include "sales/sales_saving.h"
#include "sales/tax_invoice_pdf.h"
#include "store/books_fixture.h"
#include "store/ledger_postings.h"
#include "store/random_vouchers.h"
#include "store/voucher_entries.h"
#include "vouchers/cash_vouchers.h"
#include "vouchers/journals.h"

namespace zubo {
namespace {

using testing::Amount;
using testing::Generator;
using testing::qtyOf;
using testing::randomJournal;
using testing::randomNote;
using testing::randomPurchase;
using testing::randomSale;
using testing::randomStockJournal;
using testing::signedPaise;

// Firm details used both to open the books and to compare the file with memory, so both checks see
// the same firm.
const QVariantMap kFirm{{QStringLiteral("gstin"), QStringLiteral("08ABCDE1234F1Z5")},
                        {QStringLiteral("state"), QStringLiteral("Rajasthan")}};

// Every stored voucher's entries, summed by ledger record and by stock item name.
struct Moved {
    // Keyed by record address rather than name, so entries are matched only against the very
    // objects held in b.ledgers. An entry whose ledger pointer is null collects under nullptr,
    // which expectTally requires to be absent.
    std::map<const LedgerRecord*, Paise> ledgers;
    // Signed net quantity per item name. expectTally adds it to the opening 500, so inward and
    // outward movements must carry opposite signs.
    std::map<QString, double> stock;
    // Count of vouchers whose own entries do not net to zero. Each voucher must balance by itself,
    // which a zero grand total alone would not prove.
    int unbalanced = 0;
};

// Any list of record pointers works here, because voucher_entries is called on the dereferenced
// record; every kind's list goes through the same path.
template <class List>
void addEntries(const Books& books, const List& list, Moved& moved) {
    for (const auto& rec : list) {
        // Entries are derived from the stored record as it now stands, so a record that holds
        // figures other than those it posted shows up as a ledger mismatch.
        const VoucherEntries e = voucher_entries(books, *rec);
        // An unbalanced voucher is counted, but its entries are still added, so the per-ledger
        // checks also show which ledger took the difference.
        if (e.balance() != 0) ++moved.unbalanced;
        for (const LedgerEntry& l : e.ledgers) moved.ledgers[l.ledger.get()] += l.amount;
        for (const StockEntry& s : e.stock) moved.stock[s.name] += s.qty;
    }
}

// Sums the entries of all eight in-memory voucher lists. A kind left out here would make its
// ledgers' movements look unexplained in expectTally.
Moved everythingMoved(const Books& books) {
    Moved moved;
    addEntries(books, books.sales, moved);
    addEntries(books, books.purchases, moved);
    addEntries(books, books.debit_notes, moved);
    addEntries(books, books.credit_notes, moved);
    addEntries(books, books.receipts, moved);
    addEntries(books, books.payments, moved);
    addEntries(books, books.journal_entries, moved);
    addEntries(books, books.stock_journals, moved);
    return moved;
}

// Fixture with fixed masters: eight ledgers in debtor, creditor, bank, cash, expense and income
// groups, and three items that each open at 500, the starting stock expectTally assumes.
class TrialBalanceTest : public testing::BooksTest {
protected:
    // Opens the books and writes both masters to the file before any voucher exists, so the first
    // file-versus-memory comparison starts from equal states.
    Books& setUpBooks() {
        Books& b = openBooks(kFirm);
        const struct {
            const char* name;
            const char* group;
            const char* side;
            double opening;
            const char* gstin;
        } ledgers[] = {
            {"Ravi Traders", "Sundry Debtors", "DR", 1500.0, "08AAACR1234A1Z5"},
            {"Mumbai Stores", "Sundry Debtors", "DR", 0.0, "27AAACM1234A1Z5"},
            {"Mehta Supplies", "Sundry Creditors", "CR", 700.0, "08AAACM9999A1Z5"},
            {"Delhi Mills", "Sundry Creditors", "CR", 0.0, "07AAACD1234A1Z5"},
            {"HDFC Bank", "Bank Accounts", "DR", 10000.0, ""},
            {"Shop Cash", "Cash-in-Hand", "DR", 250.0, ""},
            {"Freight", "Indirect Expenses", "DR", 0.0, ""},
            {"Commission", "Indirect Incomes", "CR", 35.0, ""},
        };
        for (const auto& l : ledgers) {
            auto rec = std::make_shared<LedgerRecord>();
            rec->name = QString::fromLatin1(l.name);
            rec->group = QString::fromLatin1(l.group);
            // Closing starts equal to opening on the same side, so the change expectTally measures
            // is zero before any voucher.
            rec->opening_type = rec->closing_type = QString::fromLatin1(l.side);
            rec->opening_amount = rec->closing_amount = l.opening;
            rec->gst_number = QString::fromLatin1(l.gstin);
            b.ledgers.push_back(rec);
        }
        b.save_ledgers_to_file();
        for (const char* name : {"Pen", "Bars Pen", "Ink"}) {
            auto item = std::make_shared<InventoryItemRecord>();
            item->name = QString::fromLatin1(name);
            item->gst = QStringLiteral("18%");
            // Every item opens at 500.00, matching the constant 500.0 that expectTally adds each
            // item's movement to.
            item->opening_qty = QStringLiteral("500.00");
            b.inventory_items.push_back(item);
        }
        b.save_inventory_to_file();
        return b;
    }

    // Every check the books must pass after any step.
    void expectTally(const Books& b, const std::string& step) {
        // The total is summed in Paise, the unit signedPaise gives, so the zero check is exact
        // rather than subject to rounding drift.
        Paise trial = 0;
        const Moved moved = everythingMoved(b);
        EXPECT_EQ(moved.unbalanced, 0) << step;
        for (const LedgerPtr& l : b.ledgers) {
            // The change is the signed closing minus the signed opening, debits positive, as in
            // the expected entries of the awkward-sales rows. A ledger crossing sides still gives
            // its true movement: opening 700 CR is -70000, closing 200 DR is +20000, and the
            // change is +90000, i.e. 900.00 of net debits.
            const Paise change = signedPaise(l->closing_amount, l->closing_type) -
                                 signedPaise(l->opening_amount, l->opening_type);
            // Every ledger's change is added in, so a voucher posting more on one side than the
            // other leaves a nonzero trial.
            trial += change;
            const auto it = moved.ledgers.find(l.get());
            // A ledger that no entry mentions is expected to have a change of exactly zero.
            EXPECT_EQ(change, it == moved.ledgers.end() ? 0 : it->second)
                << step << ": " << textOf(l->name).toStdString();
            // Balances are whole paise.
            EXPECT_EQ(rupees_of(to_paise(l->closing_amount)), l->closing_amount.toDouble())
                << step << ": " << textOf(l->name).toStdString();
        }
        EXPECT_EQ(trial, 0) << step;
        EXPECT_EQ(moved.ledgers.count(nullptr), 0u) << step << ": an entry on no ledger";
        for (const InventoryItemPtr& item : b.inventory_items) {
            const auto it = moved.stock.find(textOf(item->name));
            // An item with no stock entries must still stand at its opening 500.
            const double expected = 500.0 + (it == moved.stock.end() ? 0.0 : it->second);
            // Quantities are doubles summed over many vouchers, so they are compared within 1e-6
            // rather than exactly.
            EXPECT_NEAR(qtyOf(item), expected, 1e-6)
                << step << ": " << textOf(item->name).toStdString();
        }
    }

    // Every ledger's statement from the start of the year to today closes at its balance, and
    // the Stock Summary closes every item at its stock.
    void expectReportsAgree(Books& b, const std::string& step) {
        // Each ledger's statement is expected to close at its current balance, which holds only
        // while every stored voucher is dated inside this period.
        const reports::Period year{QDate(2026, 4, 1), QDate::currentDate()};
        for (const LedgerPtr& l : b.ledgers) {
            const reports::ReportTable t = reports::ledger_report(b, textOf(l->name), year);
            // The footer is compared as whole text, so the report's side word and two-decimal
            // amount must match what balanceSide and fixed give for the ledger's own balance.
            EXPECT_EQ(t.total_text,
                      QStringLiteral("Closing Balance: %1 Rs. %2")
                          .arg(balanceSide(l->closing_type), fixed(numberOf(l->closing_amount))))
                << step << ": " << textOf(l->name).toStdString();
        }
        const reports::ReportTable stock = reports::stock_summary(b, year);
        for (const InventoryItemPtr& item : b.inventory_items) {
            bool found = false;
            for (std::size_t r = 0; r < stock.rows.size(); ++r) {
                // Every summary row naming the item is checked, not only the first one found.
                if (stock.text(r, 0) != textOf(item->name)) continue;
                found = true;
                EXPECT_EQ(stock.text(r, 7), fixed(qtyOf(item)))
                    << step << ": " << textOf(item->name).toStdString();
            }
            // An item at zero stock may be missing from the summary; any other item must have a
            // row.
            EXPECT_TRUE(found || qtyOf(item) == 0.0)
                << step << ": " << textOf(item->name).toStdString();
        }
    }

    void expectFileEqualsMemory(const Books& b, const std::string& step) {
        // Passes the same firm details the books were opened with, so the comparison does not
        // report a firm difference.
        testing::expectFileEqualsMemory(b, kFirm, step);
    }
};

// Over 400 random steps, each step picks a voucher kind and an action. When a voucher of that kind
// is stored, action 0 deletes one, action 1 saves over one (except receipts and payments), and
// actions 2 to 5 save a new voucher. The books are tallied after every step. Finally every voucher
// is deleted and every ledger must be back at its opening.
TEST_F(TrialBalanceTest, RandomVouchersSavedReplacedAndDeletedKeepTheBooksTallied) {
    Books& b = setUpBooks();
    expectTally(b, "opening");
    // A fixed seed makes every run take the same steps, so a failing step number always names the
    // same voucher.
    Generator g(20261216);
    // These texts are what delete_transaction takes as kinds, and their indexes are the kind codes
    // both switches use.
    const char* kKinds[] = {"Sales",   "Purchase", "Debit Note", "Credit Note",
                            "Receipt", "Payment",  "Journal",    "Stock Journal"};
    int saved = 0;
    for (int step = 0; step < 400; ++step) {
        const int kind = g.pick(8);
        // Replace or delete a stored voucher of the kind now and then; else a new one.
        const int action = g.pick(6);
        QString number;
        std::string what = "step " + std::to_string(step) + " " + kKinds[kind];
        // Picks a random stored voucher of the list and reads its number through a
        // pointer-to-member. An empty list gives an empty number, which leads to a new voucher
        // below.
        const auto storedNumber = [&](auto& list, auto field) -> QString {
            if (list.empty()) return QString();
            return textOf((*list[static_cast<std::size_t>(g.pick(static_cast<int>(list.size())))]).*
                          field);
        };
        switch (kind) {
            case 0:
                number = storedNumber(b.sales, &SaleRecord::invoice_no);
                break;
            case 1:
                number = storedNumber(b.purchases, &PurchaseRecord::invoice_no);
                break;
            case 2:
                number = storedNumber(b.debit_notes, &DebitNoteRecord::note_no);
                break;
            case 3:
                number = storedNumber(b.credit_notes, &CreditNoteRecord::note_no);
                break;
            case 4:
                number = storedNumber(b.receipts, &ReceiptRecord::voucher_no);
                break;
            case 5:
                number = storedNumber(b.payments, &PaymentRecord::voucher_no);
                break;
            case 6:
                number = storedNumber(b.journal_entries, &JournalEntryRecord::voucher_no);
                break;
            case 7:
                number = storedNumber(b.stock_journals, &StockJournalRecord::voucher_no);
                break;
        }
        // A delete is attempted only when a voucher of this kind exists, so every delete here is
        // expected to succeed.
        if (!number.isEmpty() && action == 0) {
            what += " delete " + number.toStdString();
            const DeletionResult r =
                b.delete_transaction(QString::fromLatin1(kKinds[kind]), number);
            EXPECT_TRUE(r.ok()) << what << ": " << r.error.toStdString();
        } else {
            // Receipts and payments refuse a stored number, so they are always new.
            if (action > 1 || kind == 4 || kind == 5) number.clear();
            what += number.isEmpty() ? " new" : " replace " + number.toStdString();
            // The counter grows on every save step, so a fresh number never repeats within the
            // run, whatever the kind.
            const QString fresh = QStringLiteral("V-%1").arg(++saved);
            const QString n = number.isEmpty() ? fresh : number;
            switch (kind) {
                case 0:
                    store_sale(b, randomSale(b, g, n));
                    break;
                case 1:
                    save_purchase_voucher(b, randomPurchase(b, g, n));
                    break;
                case 2:
                    save_note(b, NoteKind::Debit, randomNote(g, NoteKind::Debit, n));
                    break;
                case 3:
                    save_note(b, NoteKind::Credit, randomNote(g, NoteKind::Credit, n));
                    break;
                case 4:
                case 5: {
                    CashVoucherDraft d;
                    d.party_text = kind == 4 ? g.customer() : g.supplier();
                    d.side_text = g.side(g.coin());
                    const Amount& a = g.amount();
                    // The amount is handed over as text, as it would be typed, built from one
                    // generated quantity times rate.
                    d.amount_text = fixed(a.qty * a.rate);
                    d.date = g.date();
                    const auto out = save_cash_voucher(
                        b, kind == 4 ? CashVoucherKind::Receipt : CashVoucherKind::Payment, d);
                    // The saver returns a variant; holding SavedCashVoucher means it stored the
                    // voucher rather than returning something else.
                    EXPECT_TRUE(std::holds_alternative<SavedCashVoucher>(out)) << what;
                    break;
                }
                case 6: {
                    JournalDraft d = randomJournal(g, number);
                    // The journal is saved only when check_journal returns nothing. A refused
                    // draft stores nothing, and the tally that follows still checks that the books
                    // are unchanged.
                    if (!check_journal(d.lines)) save_journal_voucher(b, d);
                    break;
                }
                case 7:
                    save_stock_journal_voucher(b, randomStockJournal(g, number));
                    break;
            }
        }
        // The books are tallied after every step. The costlier file and report comparisons run on
        // every fortieth step (39, 79, ...) and once more at the end.
        expectTally(b, what);
        if (step % 40 == 39) {
            expectFileEqualsMemory(b, what);
            expectReportsAgree(b, what);
        }
        // Stops at the first failing step, so its message is not buried under failures from later
        // steps on books that are already off.
        if (HasFailure()) return;
    }
    expectFileEqualsMemory(b, "end");
    expectReportsAgree(b, "end");
    // Deleting everything leaves every ledger at its opening and every item where it began.
    const auto deleteAll = [&](const char* kind, auto& list, auto field) {
        while (!list.empty()) {
            const QString n = textOf((*list.back()).*field);
            ASSERT_TRUE(b.delete_transaction(QString::fromLatin1(kind), n).ok()) << kind;
        }
    };
    deleteAll("Sales", b.sales, &SaleRecord::invoice_no);
    deleteAll("Purchase", b.purchases, &PurchaseRecord::invoice_no);
    deleteAll("Debit Note", b.debit_notes, &DebitNoteRecord::note_no);
    deleteAll("Credit Note", b.credit_notes, &CreditNoteRecord::note_no);
    deleteAll("Receipt", b.receipts, &ReceiptRecord::voucher_no);
    deleteAll("Payment", b.payments, &PaymentRecord::voucher_no);
    deleteAll("Journal", b.journal_entries, &JournalEntryRecord::voucher_no);
    deleteAll("Stock Journal", b.stock_journals, &StockJournalRecord::voucher_no);
    // Once every voucher is deleted, each ledger's signed balance must equal its signed opening.
    for (const LedgerPtr& l : b.ledgers) {
        EXPECT_EQ(signedPaise(l->closing_amount, l->closing_type),
                  signedPaise(l->opening_amount, l->opening_type))
            << textOf(l->name).toStdString();
        // The closing side must also read as the opening side after balanceSide, even for ledgers
        // that end at zero or crossed sides along the way.
        EXPECT_EQ(textOf(l->closing_type), balanceSide(l->opening_type))
            << textOf(l->name).toStdString();
    }
    expectTally(b, "all deleted");
}

// The figures of the awkward vouchers, by the one rule: the page's totals, the record and the
// ledgers agree, and the round-off lands on "Round Off".
TEST_F(TrialBalanceTest, AwkwardSalesPostTheirRoundedFiguresAndTheRoundOff) {
    Books& b = setUpBooks();
    // Each row saves one sale with a single line and compares the stored totals and posted entries
    // with the page's own figures.
    struct Row {
        const char* what;
        SaleLineRecord line;
        bool autoRound;
        std::map<QString, Paise> entries;  // signed, debits positive
    };
    // Worked figures: 100.40 with Auto Round Off posts 100.00 to Ravi Traders and 0.40 DR to Round
    // Off. 2.50 at 5% gives 0.0625 per tax half, each rounded to 0.06, so the party owes 2.62. 0.5
    // x 10.25 is 5.125 and posts 5.12, the value rounded once.
    const Row rows[] = {
        {"a ledger line of 100.40 at 0% with Auto Round Off",
         make_sale_ledger_line(QStringLiteral("Commission"), 100.40, 0),
         true,
         {{"Ravi Traders", 10000}, {"Commission", -10040}, {"Round Off", 40}}},
        {"2.50 at 5% without rounding: the GST halves add up",
         make_sale_ledger_line(QStringLiteral("Commission"), 2.50, 5),
         false,
         {{"Ravi Traders", 262}, {"Commission", -250}, {"CGST OUTPUT", -6}, {"SGST OUTPUT", -6}}},
        {"0.5 x 10.25 at 0%: the taxable value rounds once",
         SaleLineRecord::item(QStringLiteral("Pen"), QStringLiteral("N/A"), 0.5,
                              QStringLiteral("Pcs"), 10.25, 0),
         false,
         {{"Ravi Traders", 512}, {"SALES", -512}}},
    };
    int n = 0;
    for (const Row& row : rows) {
        SaleDraft d;
        d.invoice_no = QStringLiteral("A-%1").arg(++n);
        d.customer_text = QStringLiteral("Ravi Traders");
        d.date = QDate(2026, 6, 1);
        d.auto_round_off = row.autoRound;
        d.lines = {row.line};
        // The page's totals are worked out from the same lines before saving, and the stored
        // record must match them exactly.
        const SaleTotals totals = sale_totals(d.lines, d.auto_round_off);
        const SalePtr sale = store_sale(b, d);
        EXPECT_EQ(sale->total_amount.toDouble(), totals.round.net) << row.what;
        EXPECT_EQ(sale->round_off.toDouble(), totals.round.round_off) << row.what;
        std::map<QString, Paise> got;
        // Entries are keyed by ledger name and compared with the whole expected map, so an extra
        // or missing ledger fails the row.
        for (const LedgerEntry& e : voucher_entries(b, *sale).ledgers) got[e.name] = e.amount;
        EXPECT_EQ(got, row.entries) << row.what;
    }
    // Setup never creates "Round Off", so it must exist after these saves. Only the first row
    // rounds, which leaves it at 0.40 DR.
    const LedgerPtr roundOff = b.find_ledger_by_name(QStringLiteral("Round Off"));
    ASSERT_TRUE(roundOff);
    EXPECT_EQ(textOf(roundOff->group), QStringLiteral("Indirect Expenses"));
    EXPECT_EQ(format_ledger_balance(roundOff), QStringLiteral("0.40 DR"));
    expectTally(b, "awkward sales");
    expectFileEqualsMemory(b, "awkward sales");
    expectReportsAgree(b, "awkward sales");
}

// Saving a stored Cash voucher again keeps the cash ledger it took, although the cash rule,
// which weighs balances, would pick another one by now.
TEST_F(TrialBalanceTest, ReplacingACashVoucherKeepsItsCashLedger) {
    Books& b = setUpBooks();
    auto big = std::make_shared<LedgerRecord>();
    big->name = QStringLiteral("Counter Two");
    big->group = QStringLiteral("Cash-in-Hand");
    big->opening_type = big->closing_type = QStringLiteral("DR");
    big->opening_amount = big->closing_amount = 100.0;
    b.ledgers.push_back(big);
    b.save_ledgers_to_file();
    SaleDraft d;
    d.invoice_no = QStringLiteral("C-1");
    d.payment_mode = QStringLiteral("Cash");
    d.date = QDate(2026, 6, 1);
    d.lines = {make_sale_ledger_line(QStringLiteral("Commission"), 50.0, 0)};
    // At first Shop Cash (250) outweighs Counter Two (100), so the cash rule picks Shop Cash for
    // the new sale.
    const QString first = textOf(store_sale(b, d)->settlement_ledger);
    EXPECT_EQ(first, QStringLiteral("Shop Cash"));
    // Counter Two now carries the most money, so the rule would choose it for a new sale.
    adjust_ledger_balance(big, 5000.0, true);
    b.write_touched_ledgers();
    b.conn().commit();
    ASSERT_EQ(textOf(b.get_default_cash_ledger()->name), QStringLiteral("Counter Two"));
    // The same invoice number replaces C-1. The settlement stays on Shop Cash, whose balance is
    // 250 + 50 = 300 after the old 50 is reversed and posted again.
    EXPECT_EQ(textOf(store_sale(b, d)->settlement_ledger), QStringLiteral("Shop Cash"));
    EXPECT_EQ(format_ledger_balance(b.find_ledger_by_name(QStringLiteral("Shop Cash"))),
              QStringLiteral("300.00 DR"));
    EXPECT_EQ(format_ledger_balance(big), QStringLiteral("5100.00 DR"));
}

// Whatever a saver writes into a line text, every reader of that text reads back the same
// values, at the bounds of the typed numbers too (no exponent form can arise).
TEST_F(TrialBalanceTest, EveryWrittenLineTextReadsBackAtTheBounds) {
    Books& b = setUpBooks();
    const struct {
        double qty;
        double rate;
        double gst;
    } values[] = {{1e12, 1.0, 100.0},
                  {0.01, 0.01, 0.01},
                  {1.0, 1e12, 0.0},
                  {2.5, 99.99, 12.5},
                  {999999.99, 0.5, 28.0}};
    // Matches an exponent form such as 1e+12 inside a line text; no written text may contain one.
    const QRegularExpression exponent(QStringLiteral("[0-9][eE][-+]?[0-9]"));
    for (const auto& v : values) {
        SCOPED_TRACE(
            (fixed(v.qty) + " x " + fixed(v.rate) + " @ " + withFraction(v.gst)).toStdString());
        // A sale: one item line and one ledger line.
        SaleLineRecord item = make_sale_item_line(*b.inventory_items[0], v.qty, v.rate);
        // The GST rate is changed after the line is made, and recompute() refreshes the line's
        // derived figures to match the new rate.
        item.gst_rate = v.gst;
        item.recompute();
        const SaleLineRecord ledger =
            make_sale_ledger_line(QStringLiteral("Freight"), v.rate, v.gst);
        const QString saleText = sale_items_text({item, ledger});
        EXPECT_FALSE(saleText.contains(exponent)) << saleText.toStdString();
        const std::vector<SaleLineRecord> back = sale_lines_from_items_text(b, saleText);
        ASSERT_EQ(back.size(), 2u);
        // Doubles are compared exactly, so the written text must carry enough digits to restore
        // the very same value.
        EXPECT_EQ(back[0].qty, v.qty);
        EXPECT_EQ(back[0].rate, v.rate);
        EXPECT_EQ(back[0].gst_rate, v.gst);
        EXPECT_EQ(back[1].rate, v.rate);
        EXPECT_EQ(back[1].gst_rate, v.gst);
        const std::vector<interchange::ParsedLine> tally = interchange::parse_sales_items(saleText);
        ASSERT_EQ(tally.size(), 2u);
        EXPECT_EQ(tally[0].qty, v.qty);
        EXPECT_EQ(tally[1].rate, v.rate);
        VoucherView view;
        view.kind = VoucherKind::Sales;
        view.items = saleText;
        // unreadable_items_line returning nothing means the stored text would be accepted for
        // posting and deletion.
        EXPECT_FALSE(unreadable_items_line(view));

        // A purchase bill of the same two lines.
        const auto pItem =
            make_purchase_item_line(b, QStringLiteral("Pen"), nullptr, fixed(v.qty), fixed(v.rate));
        const auto pLedger = make_purchase_ledger_line(b, QStringLiteral("Freight"), nullptr,
                                                       fixed(v.rate), withFraction(v.gst));
        ASSERT_TRUE(pItem && pLedger);
        const QString billText = purchase_items_text({*pItem, *pLedger});
        EXPECT_FALSE(billText.contains(exponent)) << billText.toStdString();
        const std::vector<PurchaseLineRecord> bill = parse_purchase_items_text(b, billText);
        ASSERT_EQ(bill.size(), 2u);
        EXPECT_EQ(bill[0].value(QStringLiteral("qty")).toDouble(), v.qty);
        EXPECT_EQ(bill[0].value(QStringLiteral("rate")).toDouble(), v.rate);
        EXPECT_EQ(bill[1].value(QStringLiteral("rate")).toDouble(), v.rate);
        EXPECT_EQ(bill[1].value(QStringLiteral("gst_rate")).toDouble(), v.gst);
        view.kind = VoucherKind::Purchase;
        view.items = billText;
        EXPECT_FALSE(unreadable_items_line(view));

        // A note.
        const QString noteText = _save_note_items_text(
            {NoteLineRecord::make(QStringLiteral("Pen"), v.qty, v.rate, v.gst)});
        const std::vector<NoteLineRecord> note = _parse_saved_note_items(noteText);
        ASSERT_EQ(note.size(), 1u);
        EXPECT_EQ(note[0].qty, v.qty);
        EXPECT_EQ(note[0].rate, v.rate);
        EXPECT_EQ(note[0].gst_rate, v.gst);

        // A stock journal's JSON list.
        const std::vector<StockJournalLine> lines{{QStringLiteral("Pen"), v.qty, v.rate}};
        const std::vector<StockJournalLine> json =
            stock_journal_lines_from_json(stock_journal_lines_json(lines));
        ASSERT_EQ(json.size(), 1u);
        EXPECT_EQ(json[0].qty.toDouble(), v.qty);
        EXPECT_EQ(json[0].rate.toDouble(), v.rate);
    }
}

// A voucher whose stored line an older build wrote in a form no reader takes is neither undone
// nor replaced in part: both are refused with the voucher named, and nothing changes.
TEST_F(TrialBalanceTest, AVoucherWithAnUnreadableLineIsRefusedWhole) {
    Books& b = setUpBooks();
    // The row is inserted with SQL, bypassing every saver. Its line text uses an exponent-form GST
    // rate that no reader accepts.
    b.conn().execute(
        QStringLiteral("INSERT INTO sales (invoice_no, customer, taxable_amount, gst_amount, "
                       "total_amount, items, "
                       "payment_mode) VALUES ('OLD-1', 'Ravi Traders', 100, 0, 100, ?, 'Credit')"),
        {QStringLiteral("Ledger: Freight @₹100.00 (GST 1e-05%)")});
    b.conn().commit();
    // Loads the inserted row into memory, so the deletion and the replacement below see it.
    b.load_sales();
    const QString before = format_ledger_balance(b.find_ledger_by_name(QStringLiteral("SALES")));
    const DeletionResult r = b.delete_transaction(QStringLiteral("Sales"), QStringLiteral("OLD-1"));
    // The failed deletion leaves the record in memory and SALES at the same balance; nothing is
    // reversed in part.
    EXPECT_EQ(r.outcome, DeletionResult::Outcome::Failed);
    EXPECT_EQ(r.error, QStringLiteral("Sales voucher OLD-1 holds a line this version cannot read: "
                                      "\"Ledger: Freight @₹100.00 (GST 1e-05%)\". It is left as "
                                      "it is, so that it is not undone or changed in part."));
    EXPECT_EQ(b.sales.size(), 1u);
    EXPECT_EQ(format_ledger_balance(b.find_ledger_by_name(QStringLiteral("SALES"))), before);
    SaleDraft d;
    d.invoice_no = QStringLiteral("OLD-1");
    d.customer_text = QStringLiteral("Ravi Traders");
    d.date = QDate(2026, 6, 1);
    d.lines = {make_sale_ledger_line(QStringLiteral("Freight"), 10, 0)};
    // Saving under the same number would first have to undo the old voucher, so the save is
    // refused as well and the stored line text stays as it was.
    EXPECT_THROW(store_sale(b, d), ZuboError);
    EXPECT_EQ(b.sales.size(), 1u);
    EXPECT_EQ(textOf(b.sales[0]->items), QStringLiteral("Ledger: Freight @₹100.00 (GST 1e-05%)"));
}

// A save that fails part way (its rows written, the commit not reached) leaves memory exactly
// as it was without reading the file back, so the next good save stores only its own voucher.
TEST_F(TrialBalanceTest, AFailedSaveLeavesNothingBehindForTheNextSave) {
    Books& b = setUpBooks();
    // Builds a sale with one Pen line and a Commission line at 100.40 with Auto Round Off on, so
    // each save posts a round-off too.
    const auto sale = [](const char* number, double qty) {
        SaleDraft d;
        d.invoice_no = QString::fromLatin1(number);
        d.customer_text = QStringLiteral("Ravi Traders");
        d.date = QDate(2026, 6, 1);
        d.auto_round_off = true;
        SaleLineRecord line = SaleLineRecord::item(QStringLiteral("Pen"), QStringLiteral("N/A"),
                                                   qty, QStringLiteral("Pcs"), 10.40, 5);
        d.lines = {line, make_sale_ledger_line(QStringLiteral("Commission"), 100.40, 0)};
        return d;
    };
    store_sale(b, sale("S-1", 1));
    const LedgerPtr ravi = b.find_ledger_by_name(QStringLiteral("Ravi Traders"));
    const QString raviBefore = format_ledger_balance(ravi);
    const std::size_t ledgersBefore = b.ledgers.size();
    // The failure is placed at each of two steps in turn, and the same checks follow each one.
    for (const DeletionStep failAt :
         {DeletionStep::TableRewritten, DeletionStep::LedgersRewritten}) {
        // The hook runs as the named steps are reached, and throwing at the chosen step stops the
        // operation there.
        b._deletion_fault_hook = [failAt](DeletionStep step) {
            if (step == failAt) throw ZuboError(QStringLiteral("disk I/O error"));
        };
        EXPECT_THROW(store_sale(b, sale("S-2", 3)), ZuboError);
        // The hook is still set, so deleting S-1 fails too and must leave the same state behind.
        EXPECT_FALSE(b.delete_transaction(QStringLiteral("Sales"), QStringLiteral("S-1")).ok());
        b._deletion_fault_hook = {};
        // The same ledger object, with the value it had; the Round Off ledger the failed save made
        // is gone again only if it was new.
        EXPECT_EQ(b.find_ledger_by_name(QStringLiteral("Ravi Traders")), ravi);
        EXPECT_EQ(format_ledger_balance(ravi), raviBefore);
        EXPECT_EQ(b.ledgers.size(), ledgersBefore);
        EXPECT_EQ(b.sales.size(), 1u);
        // The ledger must not stay marked as touched after the failure, or the next write could
        // rewrite it.
        EXPECT_FALSE(ravi->touched);
        expectTally(b, "after the failure");
        expectFileEqualsMemory(b, "after the failure");
    }
    // Memory and file are expected to be in step after both failures.
    EXPECT_FALSE(b.out_of_step());
    store_sale(b, sale("S-3", 2));
    expectTally(b, "the next save");
    expectFileEqualsMemory(b, "the next save");
    // Only S-1 and S-3 are stored; nothing of the failed S-2 saves is left.
    EXPECT_EQ(b.sales.size(), 2u);
}

// Every ledger's statement of the year and the stock list, as texts.
std::vector<QStringList> everyStatement(Books& b) {
    const reports::Period year{QDate(2026, 4, 1), QDate::currentDate()};
    std::vector<QStringList> out;
    for (const LedgerPtr& l : b.ledgers) {
        const reports::ReportTable t = reports::ledger_report(b, textOf(l->name), year);
        QStringList texts{t.total_text};
        for (std::size_t r = 0; r < t.rows.size(); ++r)
            for (const reports::ReportCell& c : t.rows[r].cells) texts << c.text;
        out.push_back(texts);
    }
    const reports::ReportTable stock = reports::stock_summary(b, year);
    QStringList texts{stock.total_text};
    for (const reports::ReportRow& row : stock.rows)
        for (const reports::ReportCell& c : row.cells) texts << c.text;
    out.push_back(texts);
    return out;
}

// A statement shown before a change and again after it reads the change: after each step every
// ledger's report and the stock list equal those worked out afresh, and only the vouchers the
// step stored had their entries worked out (a reload of the ledgers, as the refresh after every
// save does, none).
TEST_F(TrialBalanceTest, CachedLedgerReportsFollowASaveAReplacementAndADeletion) {
    Books& b = setUpBooks();
    // The Round Off ledger is made and written to the file before any sale.
    b.round_off_ledger();
    b.save_ledgers_to_file();
    Generator g(11);
    for (int i = 0; i < 12; ++i) store_sale(b, randomSale(b, g, QStringLiteral("S-%1").arg(i)));
    // Building every statement once fills the cache, so the counts below measure only what each
    // step adds.
    everyStatement(b);
    const struct {
        const char* what;
        std::function<void()> step;
        // The number of vouchers whose entries the index must work out after the step: one per
        // save, none for a deletion or a ledger reload.
        std::uint64_t workedOut;
    } steps[] = {
        {"a new sale", [&] { store_sale(b, randomSale(b, g, QStringLiteral("S-NEW"))); }, 1},
        {"a replaced sale", [&] { store_sale(b, randomSale(b, g, QStringLiteral("S-3"))); }, 1},
        {"a deleted sale",
         [&] {
             EXPECT_TRUE(b.delete_transaction(QStringLiteral("Sales"), QStringLiteral("S-5")).ok());
         },
         0},
        {"a new receipt",
         [&] {
             CashVoucherDraft d;
             d.party_text = QStringLiteral("Ravi Traders");
             d.side_text = QStringLiteral("Shop Cash");
             d.amount_text = QStringLiteral("125.50");
             d.date = QDate::currentDate();
             EXPECT_TRUE(std::holds_alternative<SavedCashVoucher>(
                 save_cash_voucher(b, CashVoucherKind::Receipt, d)));
         },
         1},
        {"the ledgers reloaded", [&] { b.load_ledgers(); }, 0},
        {"a new stock journal",
         [&] { save_stock_journal_voucher(b, randomStockJournal(g, QString())); }, 1},
        {"a deleted receipt",
         [&] {
             const QString n = textOf(b.receipts.back()->voucher_no);
             EXPECT_TRUE(b.delete_transaction(QStringLiteral("Receipt"), n).ok());
         },
         0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const std::uint64_t before = b.ledger_posting_index().vouchersWorkedOut();
        s.step();
        const std::vector<QStringList> cached = everyStatement(b);
        EXPECT_EQ(b.ledger_posting_index().vouchersWorkedOut() - before, s.workedOut);
        // Clears the index, so the next statements are worked out from nothing and must equal the
        // cached ones.
        b.ledger_posting_index().clear();
        EXPECT_EQ(everyStatement(b), cached);
        expectReportsAgree(b, s.what);
    }
}

// The index built a few vouchers at a time, with saves, a replacement of a voucher already
// worked out, a deletion and a reload of the ledgers between the steps: once the steps say it is
// complete, the statements work nothing more out and read what an index built afresh reads.
TEST_F(TrialBalanceTest, AnIndexBuiltInStepsAroundSavesAgreesWithOneBuiltAfresh) {
    Books& b = setUpBooks();
    b.round_off_ledger();
    b.save_ledgers_to_file();
    Generator g(23);
    for (int i = 0; i < 12; ++i) store_sale(b, randomSale(b, g, QStringLiteral("S-%1").arg(i)));
    save_stock_journal_voucher(b, randomStockJournal(g, QString()));
    LedgerPostingIndex& index = b.ledger_posting_index();
    // The index starts empty, and only build_step and the statements fill it.
    index.clear();
    const std::function<void()> between[] = {
        [&] { store_sale(b, randomSale(b, g, QStringLiteral("S-NEW"))); },
        [&] { store_sale(b, randomSale(b, g, QStringLiteral("S-1"))); },
        [&] {
            EXPECT_TRUE(b.delete_transaction(QStringLiteral("Sales"), QStringLiteral("S-9")).ok());
        },
        [&] { b.load_ledgers(); },
    };
    for (const auto& step : between) {
        // The test expects none of these four calls to complete the index, while the step after
        // each one changes the vouchers it covers.
        EXPECT_FALSE(index.build_step(b, 3));
        step();
    }
    int steps = 0;
    while (!index.build_step(b, 3)) ASSERT_LT(++steps, 100);
    const std::uint64_t before = index.vouchersWorkedOut();
    const std::vector<QStringList> stepped = everyStatement(b);
    // A complete index leaves the statements no voucher to work out.
    EXPECT_EQ(index.vouchersWorkedOut(), before) << "nothing left for the statements to work out";
    index.clear();
    EXPECT_EQ(everyStatement(b), stepped);
    expectReportsAgree(b, "built in steps");
}

// A party's state or GSTIN changed after its vouchers (a customer who moved, a GSTIN typed
// wrong): each stored voucher keeps the split it posted, in its entries, the ledger statements,
// its reprint and its reversal, while a voucher saved after the change takes the new split.
// Deleting both puts every tax ledger back exactly where it was.
TEST_F(TrialBalanceTest, AVoucherKeepsItsGstSplitWhenItsPartysStateOrGstinChanges) {
    Books& b = setUpBooks();
    // An in-state customer known by its state name alone (the firm is in Rajasthan, 08).
    auto rana = std::make_shared<LedgerRecord>();
    rana->name = QStringLiteral("Rana & Sons");
    rana->group = QStringLiteral("Sundry Debtors");
    rana->opening_type = rana->closing_type = QStringLiteral("DR");
    rana->opening_amount = rana->closing_amount = 0.0;
    // Rana & Sons has a state but no GSTIN, so the firm's state decides its split.
    rana->state = QStringLiteral("Rajasthan");
    b.ledgers.push_back(rana);
    b.round_off_ledger();
    b.save_ledgers_to_file();

    enum class Kind { Sale, Purchase, DebitNote, CreditNote };
    struct Row {
        const char* what;
        Kind kind;
        const char* party;
        const char* newGstin;
        const char* newState;
        bool interBefore;
    };
    // Each row's party starts on the split interBefore names, and its new GSTIN or state flips it.
    // Mumbai Stores with a 27 GSTIN starts inter-state, and after its GSTIN is corrected to 08 it
    // splits within the state.
    const Row rows[] = {
        {"a sale whose customer moves to Maharashtra", Kind::Sale, "Rana & Sons", "", "Maharashtra",
         false},
        {"a sale whose customer's GSTIN is corrected to the firm's state", Kind::Sale,
         "Mumbai Stores", "08AAACM1234A1Z5", "", true},
        {"a purchase whose supplier's GSTIN is corrected to Delhi", Kind::Purchase,
         "Mehta Supplies", "07AAACM9999A1Z5", "", false},
        {"a debit note whose supplier's GSTIN is corrected to Rajasthan", Kind::DebitNote,
         "Delhi Mills", "08AAACD1234A1Z5", "", true},
        {"a credit note whose customer's GSTIN is corrected to Maharashtra", Kind::CreditNote,
         "Ravi Traders", "27AAACR1234A1Z5", "", false},
    };
    // Each ledger's balance as formatted text, keyed by name, so two snapshots compare side and
    // amount together.
    const auto balances = [&b] {
        std::map<QString, QString> out;
        for (const LedgerPtr& l : b.ledgers) out[textOf(l->name)] = format_ledger_balance(l);
        return out;
    };
    const auto entriesOf = [&b](const VoucherView& v) {
        std::map<QString, Paise> out;
        for (const LedgerEntry& e : voucher_entries(b, v).ledgers) out[e.name] += e.amount;
        return out;
    };
    // Edits a copy and hands it to masters::replace_ledger at the same index, leaving the old
    // record object unchanged.
    const auto setMaster = [&b](const QString& name, const QString& gstin, const QString& state) {
        for (std::size_t i = 0; i < b.ledgers.size(); ++i) {
            if (textOf(b.ledgers[i]->name) != name) continue;
            auto changed = std::make_shared<LedgerRecord>(*b.ledgers[i]);
            changed->gst_number = gstin;
            changed->state = state;
            masters::replace_ledger(b, static_cast<int>(i), changed);
            return;
        }
        FAIL() << "no ledger " << name.toStdString();
    };
    // Ordered as the Kind enum, so the enum's value indexes the kind name delete_transaction
    // takes.
    const char* kKindNames[] = {"Sales", "Purchase", "Debit Note", "Credit Note"};

    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString party = QString::fromLatin1(row.party);
        const LedgerPtr master = b.find_ledger_by_name(party);
        ASSERT_TRUE(master);
        const QString oldGstin = textOf(master->gst_number);
        const QString oldState = textOf(master->state);
        const std::map<QString, QString> before = balances();

        // Saves a voucher of the row's kind to the party through its saver; gives its number.
        const auto save = [&]() -> QString {
            const QString number = QStringLiteral("K-%1").arg(++n);
            switch (row.kind) {
                case Kind::Sale: {
                    SaleDraft d;
                    d.invoice_no = number;
                    d.customer_text = party;
                    d.date = QDate(2026, 6, 1);
                    // 10 x 425 at 12% is 4250 taxable with 510 GST, posted whole to IGST or as 255
                    // each to CGST and SGST.
                    SaleLineRecord line = make_sale_item_line(*b.inventory_items[0], 10, 425);
                    line.gst_rate = 12;
                    line.recompute();
                    d.lines = {line};
                    store_sale(b, d);
                    break;
                }
                case Kind::Purchase: {
                    PurchaseDraft d;
                    d.invoice_no = number;
                    d.supplier_text = party;
                    d.date = QDate(2026, 6, 1);
                    d.lines = {*make_purchase_item_line(b, QStringLiteral("Pen"), nullptr,
                                                        QStringLiteral("10"),
                                                        QStringLiteral("425"))};
                    save_purchase_voucher(b, d);
                    break;
                }
                case Kind::DebitNote:
                case Kind::CreditNote: {
                    NoteDraft d;
                    d.note_no = number;
                    d.mode = QStringLiteral("Credit");
                    d.party_text = party;
                    d.date = QDate(2026, 6, 1);
                    d.lines = {NoteLineRecord::make(QStringLiteral("Pen"), 10, 425, 12)};
                    save_note(b, row.kind == Kind::DebitNote ? NoteKind::Debit : NoteKind::Credit,
                              d);
                    break;
                }
            }
            return number;
        };
        // The stored voucher of the number as its readers see it, and how its reprint splits.
        struct Stored {
            VoucherView view;
            bool printedInterState = false;
            GstSplit printedSplit;
        };
        const auto stored = [&](const QString& number) {
            Stored out;
            // Finds the record with the given number by pointer-to-member and returns an empty
            // pointer when none matches.
            const auto pick = [&](const auto& list, auto field) {
                for (const auto& r : list)
                    if (textOf((*r).*field) == number) return r;
                return std::decay_t<decltype(list.front())>();
            };
            switch (row.kind) {
                case Kind::Sale: {
                    const SalePtr s = pick(b.sales, &SaleRecord::invoice_no);
                    out.view = view_of(*s);
                    // The reprint is given the record's stored gst_split, so its printed split
                    // follows the record rather than the party master.
                    const TaxInvoice in = tax_invoice_from_books(
                        b, number, b.find_ledger_by_name(s->customer), numberOf(s->taxable_amount),
                        numberOf(s->gst_amount), numberOf(s->total_amount), s->gst_split, {},
                        QDate(2026, 6, 1));
                    out.printedInterState = in.inter_state;
                    out.printedSplit = in.split;
                    break;
                }
                case Kind::Purchase: {
                    const PurchasePtr p = pick(b.purchases, &PurchaseRecord::invoice_no);
                    out.view = view_of(*p);
                    const PurchaseInvoice in = purchase_invoice_from_books(b, *p);
                    out.printedInterState = in.inter_state;
                    out.printedSplit = in.split;
                    break;
                }
                case Kind::DebitNote: {
                    const DebitNotePtr d = pick(b.debit_notes, &DebitNoteRecord::note_no);
                    out.view = view_of(*d);
                    const NoteDocument in = note_document_from_books(b, *d);
                    out.printedInterState = in.inter_state;
                    out.printedSplit = in.split;
                    break;
                }
                case Kind::CreditNote: {
                    const CreditNotePtr c = pick(b.credit_notes, &CreditNoteRecord::note_no);
                    out.view = view_of(*c);
                    const NoteDocument in = note_document_from_books(b, *c);
                    out.printedInterState = in.inter_state;
                    out.printedSplit = in.split;
                    break;
                }
            }
            return out;
        };
        const auto expectSplit = [&](const Stored& s, bool inter, const char* when) {
            const std::map<QString, Paise> e = entriesOf(s.view);
            // Sales and credit notes post output tax; purchases and debit notes post input tax.
            const bool sales = row.kind == Kind::Sale || row.kind == Kind::CreditNote;
            const QString igst =
                sales ? QStringLiteral("IGST OUTPUT") : QStringLiteral("IGST INPUT");
            const QString cgst =
                sales ? QStringLiteral("CGST OUTPUT") : QStringLiteral("CGST INPUT");
            EXPECT_EQ(textOf(s.view.gst_split), gst_split_text(inter)) << when;
            EXPECT_EQ(e.count(igst) == 1, inter) << when;
            EXPECT_EQ(e.count(cgst) == 1, !inter) << when;
            EXPECT_EQ(s.printedInterState, inter) << when;
            EXPECT_EQ(s.printedSplit.igst > 0, inter) << when;
            EXPECT_EQ(s.printedSplit.cgst > 0, !inter) << when;
        };

        const QString first = save();
        const Stored firstSaved = stored(first);
        const std::map<QString, Paise> firstEntries = entriesOf(firstSaved.view);
        expectSplit(firstSaved, row.interBefore, "saved");
        expectReportsAgree(b, "before the change");

        setMaster(party, QString::fromLatin1(row.newGstin), QString::fromLatin1(row.newState));
        // Confirms the master now splits the other way, so the checks below really test that the
        // stored voucher is unaffected.
        ASSERT_EQ(is_inter_state(b, party), !row.interBefore)
            << "the master now splits the other way";
        const Stored kept = stored(first);
        expectSplit(kept, row.interBefore, "after the change");
        // The first voucher's entries after the change must equal those read when it was saved.
        EXPECT_EQ(entriesOf(kept.view), firstEntries);
        expectTally(b, row.what);
        expectReportsAgree(b, row.what);
        expectFileEqualsMemory(b, row.what);

        // A voucher saved now takes the master as it is.
        const QString second = save();
        expectSplit(stored(second), !row.interBefore, "saved after the change");
        expectTally(b, row.what);
        expectReportsAgree(b, row.what);

        const QString kind = QString::fromLatin1(kKindNames[static_cast<int>(row.kind)]);
        ASSERT_TRUE(b.delete_transaction(kind, first).ok());
        expectTally(b, row.what);
        expectReportsAgree(b, row.what);
        ASSERT_TRUE(b.delete_transaction(kind, second).ok());
        // Both deletions reverse what each voucher posted, so every ledger, tax ledgers included,
        // returns to the snapshot taken before this row.
        EXPECT_EQ(balances(), before) << "every ledger, the six tax ledgers included, as before";
        expectFileEqualsMemory(b, row.what);

        // The master is restored to its setup GSTIN and state before the next row.
        setMaster(party, oldGstin, oldState);
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace zubo
