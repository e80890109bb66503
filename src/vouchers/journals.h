// Journal vouchers and stock journals without a window: numbering, the checks, the pairing of
// debit and credit lines into stored rows, the saves (each one transaction that replaces a stored
// voucher of the same number), the lines read back for editing, and the saved-voucher list.
#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/records.h"
#include "common/refusal.h"
#include "store/books.h"

namespace zubo {

// One working line of a journal voucher: "Dr" or "Cr", the ledger's name, an amount above zero.
struct JournalLine {
    QString type;
    QString ledger;
    double amount = 0.0;
    bool isDebit() const { return type == QLatin1String("Dr"); }
};

// "Dr" when the text is "dr" in any case (trimmed), else "Cr".
QString journal_side(const QString& text);

QString next_journal_voucher_no(const Books& books);

struct JournalTotals {
    double debit = 0.0;
    double credit = 0.0;
    double difference() const;  // |debit - credit|
};
JournalTotals journal_totals(const std::vector<JournalLine>& lines);

// The save's checks before the accept dialog: lines, balance (a difference of 0.01 or more
// refuses, as the totals row calls it unbalanced), both sides present.
std::optional<Refusal> check_journal(const std::vector<JournalLine>& lines);
// Every line must name a ledger the books have: a line without one would post one side only.
std::optional<Refusal> check_journal_ledgers(const Books& books,
                                             const std::vector<JournalLine>& lines);

// A stored row: a debit ledger, a credit ledger and the amount they share.
struct JournalPair {
    QString debit_ledger;
    QString credit_ledger;
    double amount = 0.0;
};
// Debit and credit lines matched in entry order; remainders below 0.001 are dropped, and since
// the totals may differ by up to 0.01 the larger side may keep a remainder no pair records.
std::vector<JournalPair> pair_journal_lines(const std::vector<JournalLine>& lines);

struct JournalDraft {
    QString number;
    bool auto_number = true;
    QDate date;
    QString narration;
    std::vector<JournalLine> lines;
    // The number of the stored voucher the form was reopened from (its number locked), which
    // the save replaces without asking; empty for a new voucher (replace_question).
    QString reopened_no;
};

// The number the save stores the voucher under: the typed one, trimmed, or the next one when
// Auto is on or the field is empty.
QString journal_save_number(const Books& books, const JournalDraft& draft);

// Saves after the checks and the accept dialog, in one transaction: the number (the next one when
// Auto is on or the field is empty), a stored voucher of that number reversed and removed, one
// row per pair appended, and each pair posted (its debit ledger debited, its credit ledger
// credited, a ledger that no longer exists skipped). The postings are the stored rows'
// amounts, so deleting or replacing the voucher undoes exactly what was posted. Returns the
// number. Throws after rolling back and reloading the lists when the database fails.
QString save_journal_voucher(Books& books, const JournalDraft& draft);

// The working lines of stored rows: for each row a "Dr" and then a "Cr" line.
std::vector<JournalLine> journal_lines_from_rows(const std::vector<JournalEntryPtr>& rows);
// The stored rows of a number, in table order.
std::vector<JournalEntryPtr> stored_journal_rows(Books& books, const QString& number);

// One row of the page's saved-voucher list: the rows of a number grouped in the order numbers
// first occur, the first row's date and narration, the distinct debit and credit names, the total.
struct JournalListRow {
    QString voucher_no;
    QStringList debit_ledgers;
    QStringList credit_ledgers;
    double total = 0.0;
    QString date;
    QString narration;
    // The stored rows behind the line: the first one (its identity) and how many.
    JournalEntryPtr first_row;
    int row_count = 0;
};
std::vector<JournalListRow> journal_list_rows(const std::vector<JournalEntryPtr>& entries);

// The same grouping kept between calls: when the rows seen last time are still the beginning of
// the table, only the rows after them are grouped (a save appends its voucher's rows), so a save
// costs its own rows rather than every stored row. Any other change groups the table again.
// A group keeps only where its rows are; its texts and total are read from the stored rows when
// asked for, so the list costs a few bytes a voucher rather than copies of its names.
class JournalListGroups {
public:
    // Groups the table as it is now; returns the number of groups.
    std::size_t follow(const std::vector<JournalEntryPtr>& entries);
    // The number of groups of the last follow.
    std::size_t size() const { return groups_.size(); }
    // The stored rows behind group `i`: its first row (its identity) and how many.
    const JournalEntryPtr& first_row(std::size_t i) const { return seen_[groups_[i].first]; }
    int row_count(std::size_t i) const { return groups_[i].count; }
    // The line of group `i`, read from its stored rows.
    JournalListRow row(std::size_t i) const;

private:
    void add(std::uint32_t at);

    struct Group {
        std::uint32_t first = 0;  // positions in `seen_`
        std::uint32_t last = 0;
        int count = 0;
    };
    static constexpr std::uint32_t kNoRow = 0xffffffffu;

    // Held, not just compared: a freed row's address could come back as a new row's.
    std::vector<JournalEntryPtr> seen_;
    // For each seen row, the position of the next row of its number (kNoRow after the last).
    std::vector<std::uint32_t> next_;
    std::vector<Group> groups_;
    QHash<QString, std::uint32_t> index_;
};

// --- stock journals ---

// The next "SJ-" number, read from the table.
QString next_stock_journal_no(Books& books);

struct StockJournalDraft {
    QString number;
    bool auto_number = true;
    QDate date;
    QString narration;
    std::vector<StockJournalLine> consumption;
    std::vector<StockJournalLine> production;
    // The number of the stored voucher the form was reopened from (its number locked), which
    // the save replaces without asking; empty for a new voucher (replace_question).
    QString reopened_no;
};

// The number the save stores the voucher under: the typed one, trimmed, or the next one when
// Auto is on or the field is empty.
QString stock_journal_save_number(Books& books, const StockJournalDraft& draft);

std::optional<Refusal> check_stock_journal(const StockJournalDraft& draft);
// Every line must name a stock item of exactly that name: one that names none would move nothing.
std::optional<Refusal> check_stock_journal_items(const Books& books,
                                                 const StockJournalDraft& draft);

// Saves in one transaction: a stored voucher of the number reversed and removed, consumption
// taken out of stock and production put in (the items as they are after any replacement), the
// row appended with its quantities taken to two decimals, the figures that moved the stock.
// Returns the number. Throws, storing nothing, when a line names no stock item
// (check_stock_journal_items); throws after rolling back and reloading when the database fails.
QString save_stock_journal_voucher(Books& books, const StockJournalDraft& draft);

}  // namespace zubo
