// Journal vouchers and stock journals without a window: numbering, checks, the pairing of lines
// into rows, saves that replace a stored voucher and can be undone exactly, and the saved list.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "store/books_fixture.h"
#include "vouchers/journals.h"

using namespace zubo;
using zubo::testing::BooksTest;

namespace {

// Builds a debit line as {side, ledger, amount}. Pairing tells debits from credits by the side
// text, so this must be the exact "Dr" that journal_side returns for a debit.
JournalLine dr(const char* ledger, double amount) {
    return {QStringLiteral("Dr"), QString::fromLatin1(ledger), amount};
}
// Credit counterpart of dr. Any side text other than a debit comes out as "Cr", as the
// journal_side checks below show.
JournalLine cr(const char* ledger, double amount) {
    return {QStringLiteral("Cr"), QString::fromLatin1(ledger), amount};
}

// Renders each pair as "debit>credit:amount" so a whole pairing compares as one string list. The
// amount goes through QString::arg(double), so 60.0 prints as "60" and 0.01 prints as "0.01".
QStringList pairsText(const std::vector<JournalPair>& pairs) {
    QStringList out;
    for (const JournalPair& p : pairs)
        out << QStringLiteral("%1>%2:%3").arg(p.debit_ledger, p.credit_ledger).arg(p.amount);
    return out;
}

// Lines are matched greedily in entry order. In the crossing row, A 70 meets C 40 (A>C:40) with 30
// of A left, which meets D 60 (A>D:30). D's remaining 30 then meets B 30 (B>D:30). In the last
// row, A's leftover 0.01 has no credit left to meet, so no pair is made for it.
TEST(Journal, LinesArePairedInEntryOrder) {
    struct Row {
        const char* what;
        std::vector<JournalLine> lines;
        QStringList pairs;
    };
    const Row rows[] = {
        {"one debit, two credits", {dr("A", 100), cr("B", 60), cr("C", 40)}, {"A>B:60", "A>C:40"}},
        {"two debits, one credit", {dr("A", 50), dr("B", 50), cr("C", 100)}, {"A>C:50", "B>C:50"}},
        {"crossing",
         {dr("A", 70), dr("B", 30), cr("C", 40), cr("D", 60)},
         {"A>C:40", "A>D:30", "B>D:30"}},
        {"a remainder of 0.01 is not stored", {dr("A", 0.02), cr("B", 0.01)}, {"A>B:0.01"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(pairsText(pair_journal_lines(row.lines)), row.pairs) << row.what;
    // The side is trimmed and read without regard to case, so " dR " is a debit. Any other text,
    // even the word "debit", comes back as "Cr".
    EXPECT_EQ(journal_side(QStringLiteral(" dR ")), QStringLiteral("Dr"));
    EXPECT_EQ(journal_side(QStringLiteral("debit")), QStringLiteral("Cr"));
}

// check_journal returns an empty result when the lines pass, and otherwise an error carrying a
// message. These cases run the checks in order: no lines, then unbalanced totals, then a missing
// debit or credit side.
TEST(Journal, ChecksInOrder) {
    EXPECT_EQ(check_journal({})->message, QStringLiteral("Please add at least one journal entry."));
    EXPECT_EQ(check_journal({dr("A", 100), cr("B", 99.98)})->message,
              QStringLiteral("Total Debit and Total Credit must balance."));
    // A difference of 0.01 leaves a remainder no pair stores: refused, as the totals row calls it.
    EXPECT_EQ(check_journal({dr("A", 0.02), cr("B", 0.01)})->message,
              QStringLiteral("Total Debit and Total Credit must balance."));
    // In doubles, 0.1 + 0.2 is not exactly 0.3, yet these lines pass, so the balance check cannot
    // be a raw double comparison.
    EXPECT_FALSE(check_journal({dr("A", 0.3), cr("B", 0.1), cr("C", 0.2)}));
    // Two zero debits balance at 0, so they pass the totals check and reach the last one, which
    // wants both sides present.
    EXPECT_EQ(
        check_journal({dr("A", 0), dr("B", 0)})->message,
        QStringLiteral("Journal voucher must contain at least one Debit and one Credit entry."));
}

// books() opens the books and seeds them. Each of three ledgers gets a closing balance of 1000 DR,
// and two items are added: Steel holds 3.00 and Frame has an empty quantity. Both lists are
// written out so that the saves under test read them back.
class JournalBooksTest : public BooksTest {
protected:
    Books& books() {
        Books& b = openBooks();
        for (const char* name : {"Rent", "Salary", "Bank"}) {
            auto l = std::make_shared<LedgerRecord>();
            l->name = QString::fromLatin1(name);
            l->group = QStringLiteral("Indirect Expenses");
            l->closing_type = QStringLiteral("DR");
            l->closing_amount = 1000.0;
            b.ledgers.push_back(l);
        }
        b.save_ledgers_to_file();
        auto item = std::make_shared<InventoryItemRecord>();
        item->name = QStringLiteral("Steel");
        item->opening_qty = QStringLiteral("3.00");
        auto made = std::make_shared<InventoryItemRecord>();
        made->name = QStringLiteral("Frame");
        made->opening_qty = QStringLiteral("");
        b.inventory_items = {item, made};
        b.save_inventory_to_file();
        return b;
    }
    // Formats a ledger's balance as text, such as "1000.00 DR", so a test can compare balances as
    // plain strings.
    static QString balance(Books& b, const char* name) {
        return format_ledger_balance(b.find_ledger_by_name(QString::fromLatin1(name)));
    }
};

TEST_F(JournalBooksTest, AJournalPostsItsRowsAndIsUndoneExactly) {
    Books& b = books();
    JournalDraft d;
    d.date = QDate(2026, 8, 1);
    d.narration = QStringLiteral(" month end ");
    d.lines = {dr("Rent", 100), cr("Salary", 99.995)};
    // The first auto-numbered journal in empty books is JV-001.
    EXPECT_EQ(save_journal_voucher(b, d), QStringLiteral("JV-001"));
    ASSERT_EQ(b.journal_entries.size(), 1u);
    // Paired in whole paise: the double 99.995 lies just above the tie, so 100.00 meets 100.00.
    EXPECT_EQ(b.journal_entries[0]->amount.toDouble(), 100.0);
    // What is posted is what is stored, so nothing is left behind when it is undone.
    EXPECT_EQ(b.find_ledger_by_name(QStringLiteral("Rent"))->closing_amount.toDouble(), 1100.0);
    // Deleting the voucher reverses its postings. EXPECT_NEAR on the raw amount confirms that
    // posting and then undoing leaves no drift beyond 1e-9.
    ASSERT_TRUE(b.delete_transaction(QStringLiteral("Journal"), QStringLiteral("JV-001")).ok());
    EXPECT_EQ(balance(b, "Rent"), QStringLiteral("1000.00 DR"));
    EXPECT_NEAR(b.find_ledger_by_name(QStringLiteral("Rent"))->closing_amount.toDouble(), 1000.0,
                1e-9);

    // Reopened and saved unchanged under its number: the same rows and balances.
    d.lines = {dr("Rent", 100), cr("Salary", 60), cr("Bank", 40)};
    // JV-001 was deleted above, so this save takes the number again.
    const QString number = save_journal_voucher(b, d);
    const QString afterFirst = balance(b, "Rent") + balance(b, "Salary") + balance(b, "Bank");
    // With auto_number off and the stored number set, the save replaces that voucher instead of
    // adding one. The three lines were stored as two pairs (Rent>Salary 60 and Rent>Bank 40), and
    // each pair gives back one Dr line and one Cr line, so four lines return.
    JournalDraft again = d;
    again.auto_number = false;
    again.number = number;
    again.lines = journal_lines_from_rows(stored_journal_rows(b, number));
    ASSERT_EQ(again.lines.size(), 4u);
    save_journal_voucher(b, again);
    // Replacing undoes the old rows before posting the new ones, so every balance matches the
    // first save and the table still holds two rows.
    EXPECT_EQ(balance(b, "Rent") + balance(b, "Salary") + balance(b, "Bank"), afterFirst);
    EXPECT_EQ(b.journal_entries.size(), 2u);
    EXPECT_EQ(next_journal_voucher_no(b),
              QStringLiteral("JV-002"));  // JV-001 was deleted, then reused

    // The list groups rows by voucher number. Rent, the debit in both rows, is listed once, and
    // credits keep row order. The total is 60 + 40 = 100, and the narration is trimmed.
    const auto list = journal_list_rows(b.journal_entries);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].debit_ledgers, QStringList{"Rent"});
    EXPECT_EQ(list[0].credit_ledgers, (QStringList{"Salary", "Bank"}));
    EXPECT_EQ(list[0].total, 100.0);
    EXPECT_EQ(list[0].narration, QStringLiteral("month end"));
}

// Renders one list group with its voucher number, its ledgers, its total and its row count, so
// that a kept grouping and a fresh one compare as text.
QStringList groupsText(const std::vector<JournalListRow>& groups) {
    QStringList out;
    for (const JournalListRow& g : groups)
        out << QStringLiteral("%1 %2>%3 %4 x%5")
                   .arg(g.voucher_no, g.debit_ledgers.join(','), g.credit_ledgers.join(','))
                   .arg(g.total)
                   .arg(g.row_count);
    return out;
}

// A JournalListGroups object is kept across edits to the table. After each edit, what it reports
// must equal a grouping computed fresh from the same table.
TEST(Journal, AKeptGroupingFollowsTheTableAsAFreshOneWould) {
    const auto row = [](const char* no, const char* debit, const char* credit, double amount) {
        auto r = std::make_shared<JournalEntryRecord>();
        r->voucher_no = QString::fromLatin1(no);
        r->debit_ledger = QString::fromLatin1(debit);
        r->credit_ledger = QString::fromLatin1(credit);
        r->amount = amount;
        return r;
    };
    // Two rows of one voucher form the starting table.
    std::vector<JournalEntryPtr> table = {row("JV-001", "Rent", "Cash", 10),
                                          row("JV-001", "Rent", "Bank", 5)};
    using Change = std::function<void(std::vector<JournalEntryPtr>&)>;
    const std::pair<const char*, Change> changes[] = {
        {"nothing", [](auto&) {}},
        {"a voucher appended", [&](auto& t) { t.push_back(row("JV-002", "Salary", "Cash", 7)); }},
        {"a row of a shown number appended",
         [&](auto& t) { t.push_back(row("JV-001", "Tax", "Cash", 1)); }},
        {"a replacement: rows taken from the middle", [&](auto& t) { t.erase(t.begin()); }},
        {"the last row replaced", [&](auto& t) { t.back() = row("JV-003", "Rent", "Cash", 2); }},
        {"emptied", [](auto& t) { t.clear(); }},
        {"filled again", [&](auto& t) { t.push_back(row("JV-001", "Rent", "Cash", 4)); }},
    };
    // follow is called once before the loop, and the changes build on each other. Each step
    // therefore tests an update from the previous kept state, not a build from scratch.
    JournalListGroups kept;
    kept.follow(table);
    for (const auto& [what, change] : changes) {
        change(table);
        std::vector<JournalListRow> keptRows;
        // follow returns the group count for the table as it now stands, and the rows are read
        // only after that call.
        for (std::size_t i = 0, n = kept.follow(table); i < n; ++i) keptRows.push_back(kept.row(i));
        EXPECT_EQ(groupsText(keptRows), groupsText(journal_list_rows(table))) << what;
    }
}

TEST_F(JournalBooksTest, AStockJournalMovesStockAndItsReplacementMovesOnce) {
    Books& b = books();
    StockJournalDraft d;
    d.date = QDate(2026, 8, 2);
    // Steel starts at 3, and consuming 5 leaves -2.00. Frame starts empty, which counts as zero,
    // and producing 2.5 + 0.5 gives 3.00.
    d.consumption = {{QStringLiteral("Steel"), 5.0, 150.0}};
    d.production = {{QStringLiteral("Frame"), 2.5, 400.0}, {QStringLiteral("Frame"), 0.5, 1.0}};
    EXPECT_EQ(check_stock_journal(StockJournalDraft{})->message,
              QStringLiteral("Please add at least one consumption or production item."));
    EXPECT_EQ(save_stock_journal_voucher(b, d), QStringLiteral("SJ-001"));
    EXPECT_EQ(textOf(b.inventory_items[0]->opening_qty), QStringLiteral("-2.00"));
    EXPECT_EQ(textOf(b.inventory_items[1]->opening_qty), QStringLiteral("3.00"));
    // Saving again under SJ-001 replaces the stored voucher. The quantities do not change, so the
    // old movement is undone before the new one is applied.
    StockJournalDraft again = d;
    again.auto_number = false;
    again.number = QStringLiteral("SJ-001");
    save_stock_journal_voucher(b, again);
    EXPECT_EQ(textOf(b.inventory_items[0]->opening_qty), QStringLiteral("-2.00"));
    EXPECT_EQ(textOf(b.inventory_items[1]->opening_qty), QStringLiteral("3.00"));
    // Reloaded from storage there is one stock journal, and the two Frame lines stay two lines
    // rather than merging.
    b.load_stock_journals();
    ASSERT_EQ(b.stock_journals.size(), 1u);
    EXPECT_EQ(b.stock_journals[0]->production_items.size(), 2u);
    // The next stock journal number follows the one stored, SJ-001.
    EXPECT_EQ(next_stock_journal_no(b), QStringLiteral("SJ-002"));
}

}  // namespace
