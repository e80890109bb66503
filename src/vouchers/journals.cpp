/*
 * Implements the windowless journal and stock journal logic: numbering after the highest stored
 * number, the checks, the pairing of lines into stored rows, the saves through store_voucher, the
 * reading of rows back into lines, and the grouped saved-voucher list. A journal save first pairs
 * its lines, then, inside the store_voucher callback, resolves each ledger again, builds one
 * record per pair, posts it and appends it. JournalListGroups keeps seen_, next_, groups_ and
 * index_ in step between calls to follow. size, first_row and row read only that state, so they
 * describe the table as of the last follow.
 */
#include "vouchers/journals.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "common/errors.h"
#include "common/numbers.h"
#include "common/voucher_numbers.h"

namespace zubo {

// Only the exact text "dr" (in any case) is taken as debit, so "Debit", "D" or an empty field all
// become "Cr".
QString journal_side(const QString& text) {
    return text.trimmed().compare(QLatin1String("dr"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("Dr")
               : QStringLiteral("Cr");
}

QString next_journal_voucher_no(const Books& books) {
    const QString prefix = QStringLiteral("JV-");
    // The highest "JV-" number among journal_entries, found through highest_numbers for that
    // prefix with the journal list's changes, is handed to voucher_number_after for the number
    // after it.
    return voucher_number_after(books.highest_numbers[prefix].of(
                                    books.journal_entries, &JournalEntryRecord::voucher_no, prefix,
                                    voucher_number_value, books.list_changes(VoucherKind::Journal)),
                                prefix);
}

// fabs makes the result the same whichever side is larger.
double JournalTotals::difference() const { return std::fabs(debit - credit); }

JournalTotals journal_totals(const std::vector<JournalLine>& lines) {
    JournalTotals totals;
    for (const JournalLine& line : lines)
        (line.isDebit() ? totals.debit : totals.credit) += line.amount;
    return totals;
}

std::optional<Refusal> check_journal(const std::vector<JournalLine>& lines) {
    const QString error = QStringLiteral("Error");
    if (lines.empty())
        return Refusal{error, QStringLiteral("Please add at least one journal entry.")};
    // Only a voucher the totals row calls balanced is taken: every stored pair is posted on both
    // sides, so an unpaired remainder could never be undone.
    if (journal_totals(lines).difference() >= 0.01) {
        return Refusal{error, QStringLiteral("Total Debit and Total Credit must balance.")};
    }
    // The balance check alone still lets a one-sided voucher through when its total is under 0.01,
    // such as a single Dr line of 0.005; these two scans refuse that.
    const bool anyDebit =
        std::any_of(lines.begin(), lines.end(), [](const JournalLine& l) { return l.isDebit(); });
    const bool anyCredit =
        std::any_of(lines.begin(), lines.end(), [](const JournalLine& l) { return !l.isDebit(); });
    if (!anyDebit || !anyCredit) {
        return Refusal{
            error, QStringLiteral(
                       "Journal voucher must contain at least one Debit and one Credit entry.")};
    }
    return std::nullopt;
}

std::optional<Refusal> check_journal_ledgers(const Books& books,
                                             const std::vector<JournalLine>& lines) {
    for (const JournalLine& line : lines) {
        // The same trimmed text is resolved again at save time, so a ledger that passes here is
        // the one the stored row will name unless it disappears in between.
        if (books.resolve_ledger_from_combo_text(line.ledger.trimmed())) continue;
        return Refusal{
            QStringLiteral("Error"),
            QStringLiteral("The ledger '%1' does not exist. Please select a ledger from the list.")
                .arg(line.ledger.trimmed())};
    }
    return std::nullopt;
}

std::vector<JournalPair> pair_journal_lines(const std::vector<JournalLine>& lines) {
    // Paired in whole paise, so every pair is exactly what both its ledgers receive.
    struct Remaining {
        QString ledger;
        Paise amount;
    };
    // Both queues keep entry order, so earlier lines on each side are matched first.
    std::deque<Remaining> debits;
    std::deque<Remaining> credits;
    for (const JournalLine& line : lines)
        (line.isDebit() ? debits : credits).push_back({line.ledger, to_paise(line.amount)});
    std::vector<JournalPair> pairs;
    while (!debits.empty() && !credits.empty()) {
        Remaining& d = debits.front();
        Remaining& c = credits.front();
        // Worked case: Dr A 100, Dr B 50, Cr C 150 becomes 10000 against 15000 (pair A–C 100, A
        // popped), then 5000 against 5000 (pair B–C 50, both popped).
        const Paise amount = std::min(d.amount, c.amount);
        // A match of zero paise, from a line that converts to zero, adds no pair, but the line is
        // still popped below because its amount is at or below zero.
        if (amount > 0) pairs.push_back({d.ledger, c.ledger, rupees_of(amount)});
        d.amount -= amount;
        c.amount -= amount;
        // Both fronts can finish together and are then both popped. The loop stops when either
        // queue empties, and whatever the other side still holds is left out of every pair.
        const bool debitDone = d.amount <= 0;
        const bool creditDone = c.amount <= 0;
        if (debitDone) debits.pop_front();
        if (creditDone) credits.pop_front();
    }
    return pairs;
}

QString journal_save_number(const Books& books, const JournalDraft& draft) {
    const QString number = draft.number.trimmed();
    // An empty or whitespace-only typed number falls back to the next number, just as Auto does.
    return draft.auto_number || number.isEmpty() ? next_journal_voucher_no(books) : number;
}

QString save_journal_voucher(Books& books, const JournalDraft& draft) {
    const QString number = journal_save_number(books, draft);
    const std::vector<JournalPair> pairs = pair_journal_lines(draft.lines);
    const QString date = draft.date.toString(QStringLiteral("yyyy-MM-dd"));
    // Everything that posts or appends runs inside the callback, so ledgerName's throw for a
    // vanished ledger ends it before that pair is posted or appended.
    books.store_voucher(VoucherKind::Journal, number, [&] {
        // Looked up now, after any replacement. A row keeps its ledgers' own names (a pick-list
        // label would not find them again), so its reversal undoes exactly what it posted.
        const auto ledgerName = [&books](const QString& text) {
            const LedgerPtr ledger = books.resolve_ledger_from_combo_text(text.trimmed());
            if (!ledger)
                throw ZuboError(
                    QStringLiteral("The ledger '%1' does not exist.").arg(text.trimmed()));
            return textOf(ledger->name);
        };
        for (const JournalPair& pair : pairs) {
            auto row = std::make_shared<JournalEntryRecord>();
            row->voucher_no = number;
            row->debit_ledger = ledgerName(pair.debit_ledger);
            row->credit_ledger = ledgerName(pair.credit_ledger);
            row->amount = pair.amount;
            row->date = date;
            row->narration = draft.narration.trimmed();
            // Checked before posting and appending: if it throws, this row is neither posted nor
            // added to journal_entries.
            require_within_bounds(*row);
            books.post_entries(voucher_entries(books, *row));
            books.journal_entries.push_back(row);
        }
    });
    return number;
}

std::vector<JournalLine> journal_lines_from_rows(const std::vector<JournalEntryPtr>& rows) {
    std::vector<JournalLine> lines;
    for (const JournalEntryPtr& row : rows) {
        if (!row) continue;
        // A blank stored amount reads back as 0 rather than failing.
        const double amount = isBlank(row->amount) ? 0.0 : numberOf(row->amount);
        // Each stored row becomes two lines, so Dr A 100, Dr B 50, Cr C 150 saved as two pairs
        // reopens as four lines: Dr A 100, Cr C 100, Dr B 50, Cr C 50.
        lines.push_back({QStringLiteral("Dr"), textOf(row->debit_ledger), amount});
        lines.push_back({QStringLiteral("Cr"), textOf(row->credit_ledger), amount});
    }
    return lines;
}

std::vector<JournalEntryPtr> stored_journal_rows(Books& books, const QString& number) {
    std::vector<JournalEntryPtr> rows;
    // Read from the table by voucher_no in id order, not from the in-memory journal_entries list,
    // and every row comes back with its id.
    Statement st = books.conn().prepare(QStringLiteral(
        "SELECT id, debit_ledger, credit_ledger, amount, date, narration FROM journal_entries "
        "WHERE voucher_no = ? ORDER BY id"));
    st.bindText(1, number);
    while (st.step()) {
        auto row = std::make_shared<JournalEntryRecord>();
        row->id = st.value(0);
        row->voucher_no = number;
        row->debit_ledger = st.value(1);
        row->credit_ledger = st.value(2);
        row->amount = st.value(3);
        row->date = st.value(4);
        row->narration = st.value(5);
        rows.push_back(row);
    }
    return rows;
}

std::vector<JournalListRow> journal_list_rows(const std::vector<JournalEntryPtr>& entries) {
    JournalListGroups groups;
    // A fresh JournalListGroups each call, so every entry is grouped from scratch.
    const std::size_t n = groups.follow(entries);
    std::vector<JournalListRow> rows;
    rows.reserve(n);
    for (std::size_t i = 0; i < n; ++i) rows.push_back(groups.row(i));
    return rows;
}

std::size_t JournalListGroups::follow(const std::vector<JournalEntryPtr>& entries) {
    std::size_t same = 0;
    const std::size_t limit = std::min(seen_.size(), entries.size());
    while (same < limit && seen_[same] == entries[same]) ++same;
    // Worked cases: with 5 rows seen and the table now those 5 plus 2 more, same is 5 and only the
    // 2 new rows are added. With the same 5 but the 4th replaced, or only the first 3 still there,
    // same is below 5 and all state is rebuilt from row 0.
    if (same < seen_.size()) {
        seen_.clear();
        next_.clear();
        groups_.clear();
        index_.clear();
        same = 0;
    }
    seen_.reserve(entries.size());
    next_.reserve(entries.size());
    for (std::size_t i = same; i < entries.size(); ++i) {
        seen_.push_back(entries[i]);
        // The link stays kNoRow until add or a later row of the same number sets it.
        next_.push_back(kNoRow);
        add(static_cast<std::uint32_t>(i));
    }
    return groups_.size();
}

void JournalListGroups::add(std::uint32_t at) {
    const JournalEntryPtr& row = seen_[at];
    // A null row still takes a slot in seen_ and next_ but joins no group, so no chain ever
    // reaches it.
    if (!row) return;
    const QString number = textOf(row->voucher_no);
    auto it = index_.constFind(number);
    if (it == index_.constEnd()) {
        // A new group's index is its position in groups_, so groups keep the order in which
        // numbers first occur.
        it = index_.insert(number, static_cast<std::uint32_t>(groups_.size()));
        groups_.push_back({at, at, 0});
    } else {
        // The previous last row of this number now points to the new row, extending the chain that
        // row walks.
        next_[groups_[*it].last] = at;
        groups_[*it].last = at;
    }
    ++groups_[*it].count;
}

JournalListRow JournalListGroups::row(std::size_t i) const {
    const Group& group = groups_[i];
    JournalListRow line;
    const JournalEntryPtr& first = seen_[group.first];
    line.voucher_no = textOf(first->voucher_no);
    line.date = textOf(first->date);
    line.narration = textOf(first->narration);
    line.first_row = first;
    line.row_count = group.count;
    // The walk follows next_ from the group's first row until kNoRow, visiting the number's rows
    // in table order.
    for (std::uint32_t at = group.first; at != kNoRow; at = next_[at]) {
        const JournalEntryRecord& r = *seen_[at];
        const QString debit = textOf(r.debit_ledger);
        const QString credit = textOf(r.credit_ledger);
        // Names are listed once each, in the order first met; empty names are skipped.
        if (!debit.isEmpty() && !line.debit_ledgers.contains(debit)) line.debit_ledgers << debit;
        if (!credit.isEmpty() && !line.credit_ledgers.contains(credit))
            line.credit_ledgers << credit;
        line.total += isBlank(r.amount) ? 0.0 : numberOf(r.amount);
    }
    return line;
}

QString next_stock_journal_no(Books& books) {
    // The list holds what the table holds (every save and deletion keeps them equal); closed
    // books still fail as a read of the table would.
    books.conn();
    const QString prefix = QStringLiteral("SJ-");
    return voucher_number_after(
        books.highest_numbers[prefix].of(books.stock_journals, &StockJournalRecord::voucher_no,
                                         prefix, voucher_number_value,
                                         books.list_changes(VoucherKind::StockJournal)),
        prefix);
}

std::optional<Refusal> check_stock_journal(const StockJournalDraft& draft) {
    if (draft.consumption.empty() && draft.production.empty()) {
        return Refusal{QStringLiteral("Error"),
                       QStringLiteral("Please add at least one consumption or production item.")};
    }
    return std::nullopt;
}

std::optional<Refusal> check_stock_journal_items(const Books& books,
                                                 const StockJournalDraft& draft) {
    // A VoucherView carrying only the kind and the two item lists lets the shared stock-item check
    // run on a draft.
    VoucherView view;
    view.kind = VoucherKind::StockJournal;
    view.consumption = draft.consumption;
    view.production = draft.production;
    return check_stock_items(books, view);
}

namespace {

// A quantity with more than two decimals is kept as the two the running quantity can hold, so
// the stored line says what it moved (three lines of 0.333 would otherwise move 0.99 and say
// 0.999).
std::vector<StockJournalLine> twoDecimalQuantities(std::vector<StockJournalLine> lines) {
    for (StockJournalLine& line : lines) {
        // A line for which stock_journal_line_qty gives no value keeps its quantity as entered.
        if (const std::optional<double> qty = stock_journal_line_qty(line)) line.qty = *qty;
    }
    return lines;
}

}  // namespace

QString stock_journal_save_number(Books& books, const StockJournalDraft& draft) {
    const QString number = draft.number.trimmed();
    return draft.auto_number || number.isEmpty() ? next_stock_journal_no(books) : number;
}

QString save_stock_journal_voucher(Books& books, const StockJournalDraft& draft) {
    // The item check runs before a number is drawn or store_voucher starts, so a refused draft
    // stores nothing.
    if (const std::optional<Refusal> refusal = check_stock_journal_items(books, draft))
        throw ZuboError(refusal->message);
    const QString number = stock_journal_save_number(books, draft);
    books.store_voucher(VoucherKind::StockJournal, number, [&] {
        auto rec = std::make_shared<StockJournalRecord>();
        rec->voucher_no = number;
        rec->date = draft.date.toString(QStringLiteral("yyyy-MM-dd"));
        rec->narration = draft.narration.trimmed();
        // The stored quantities are the two-decimal ones, the same figures that voucher_entries
        // posts for this record.
        rec->consumption_items = twoDecimalQuantities(draft.consumption);
        rec->production_items = twoDecimalQuantities(draft.production);
        require_within_bounds(*rec);
        books.post_entries(voucher_entries(books, *rec));
        books.stock_journals.push_back(rec);
    });
    return number;
}

}  // namespace zubo
