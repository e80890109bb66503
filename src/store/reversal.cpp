// Deleting a stored voucher undoes everything its save did, then removes it.
//
// Each stored row is undone by the mirror of its entries (voucher_entries): the same ledgers,
// amounts and stock moves the save posted, on the other sides. A Cash or Bank voucher is undone
// on the ledger its row names as the settlement ledger when that still exists (the rows of an
// older version, which named none, are given theirs when the books are read:
// Books::name_settlement_ledgers); a row whose ledger is gone falls back to the cash and bank
// rule as it stands today. A voucher an older version stored with unrounded figures is undone
// as that version posted it: the GST halves of the tax as stored, and the taxable value beyond
// its paise too (voucher_entries); what its round-off was, which that version posted nowhere,
// lands on "Round Off".
//
// The whole deletion is one transaction: the voucher rows, the registry changes and the stock
// items and ledgers it moved commit together. Balances move in memory
// first, so when anything fails the transaction is rolled back and the lists it touched are
// read again from the database; memory and disk never drift apart.
#include "store/reversal.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/errors.h"
#include "common/logging.h"
#include "common/numbers.h"
#include "common/voucher_numbers.h"
#include "store/books.h"
#include "store/open_failure.h"
#include "store/voucher_entries.h"

namespace zubo {

namespace {

const Logger& log() {
    static const Logger logger("zubo.store");
    return logger;
}

struct KindInfo {
    const char* table;
    const char* numberColumn;
};

KindInfo infoOf(VoucherKind kind) {
    switch (kind) {
        case VoucherKind::Sales:
            return {tables::kSales, "invoice_no"};
        case VoucherKind::Purchase:
            return {tables::kPurchases, "invoice_no"};
        case VoucherKind::DebitNote:
            return {tables::kDebitNotes, "note_no"};
        case VoucherKind::CreditNote:
            return {tables::kCreditNotes, "note_no"};
        case VoucherKind::Receipt:
            return {tables::kReceipts, "voucher_no"};
        case VoucherKind::Payment:
            return {tables::kPayments, "voucher_no"};
        case VoucherKind::Journal:
            return {tables::kJournalEntries, "voucher_no"};
        case VoucherKind::StockJournal:
            return {tables::kStockJournals, "voucher_no"};
    }
    return {tables::kSales, "invoice_no"};
}

// Every stored row of the kind with the number, in stored (id) order, with its rowid. The
// table is searched once: the rows go later by their rowid.
struct StoredRows {
    std::vector<QVariantMap> rows;
    std::vector<std::int64_t> rowids;
    std::vector<std::int64_t> ids;  // their `id` column, ascending
};

StoredRows storedRows(Database& db, const KindInfo& info, const QString& ref_no) {
    Statement st = db.prepare(QStringLiteral("SELECT rowid, * FROM ") + QLatin1String(info.table) +
                              QStringLiteral(" WHERE ") + QLatin1String(info.numberColumn) +
                              QStringLiteral(" = ? ORDER BY id"));
    st.bindText(1, ref_no);
    StoredRows stored;
    while (st.step()) {
        stored.rowids.push_back(st.integer(0));
        stored.rows.push_back(st.rowMap());
        stored.ids.push_back(stored.rows.back().value(QStringLiteral("id")).toLongLong());
    }
    return stored;
}

void deleteRows(Database& db, const KindInfo& info, const std::vector<std::int64_t>& rowids) {
    Statement del = db.prepare(QStringLiteral("DELETE FROM ") + QLatin1String(info.table) +
                               QStringLiteral(" WHERE rowid = ?"));
    for (const std::int64_t rowid : rowids) {
        del.bindInt64(1, rowid);
        del.run();
        del.reset();
    }
}

// The records of the number leave the list. The list stands in ascending id order (a load reads
// it so, and rows are only ever appended), so each stored row's record is found by its id with a
// binary search; only when one is not found (memory out of step with the file) is the whole list
// searched by number.
template <class R>
void dropNumbered(std::vector<std::shared_ptr<R>>& list, QVariant R::*field, const QString& ref_no,
                  const std::vector<std::int64_t>& ids,
                  std::vector<std::pair<std::size_t, std::shared_ptr<void>>>* taken) {
    // Each record taken is noted with its place, for a failed change to put back.
    const auto take = [&](typename std::vector<std::shared_ptr<R>>::iterator it) {
        if (taken) taken->emplace_back(static_cast<std::size_t>(it - list.begin()), *it);
        list.erase(it);
    };
    const auto idOf = [](const std::shared_ptr<R>& rec) {
        return rec && rec->id.isValid() ? rec->id.toLongLong()
                                        : std::numeric_limits<qlonglong>::max();
    };
    bool allFound = true;
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        const auto it = std::lower_bound(
            list.begin(), list.end(), *id,
            [&](const std::shared_ptr<R>& rec, std::int64_t value) { return idOf(rec) < value; });
        if (it != list.end() && idOf(*it) == *id && textOf((**it).*field) == ref_no) {
            take(it);
        } else {
            allFound = false;
        }
    }
    if (allFound) return;
    for (std::size_t i = list.size(); i-- > 0;) {
        if (list[i] && textOf((*list[i]).*field) == ref_no)
            take(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void dropFromList(Books& books, VoucherKind kind, const QString& ref_no,
                  const std::vector<std::int64_t>& ids) {
    auto* taken = books.dropped_records_
                      ? &(*books.dropped_records_)[static_cast<std::size_t>(kind)]
                      : nullptr;
    switch (kind) {
        case VoucherKind::Sales:
            return dropNumbered(books.sales, &SaleRecord::invoice_no, ref_no, ids, taken);
        case VoucherKind::Purchase:
            return dropNumbered(books.purchases, &PurchaseRecord::invoice_no, ref_no, ids, taken);
        case VoucherKind::DebitNote:
            return dropNumbered(books.debit_notes, &DebitNoteRecord::note_no, ref_no, ids, taken);
        case VoucherKind::CreditNote:
            return dropNumbered(books.credit_notes, &CreditNoteRecord::note_no, ref_no, ids, taken);
        case VoucherKind::Receipt:
            return dropNumbered(books.receipts, &ReceiptRecord::voucher_no, ref_no, ids, taken);
        case VoucherKind::Payment:
            return dropNumbered(books.payments, &PaymentRecord::voucher_no, ref_no, ids, taken);
        case VoucherKind::Journal:
            return dropNumbered(books.journal_entries, &JournalEntryRecord::voucher_no, ref_no, ids,
                                taken);
        case VoucherKind::StockJournal:
            return dropNumbered(books.stock_journals, &StockJournalRecord::voucher_no, ref_no, ids,
                                taken);
    }
}

}  // namespace

std::optional<VoucherKind> voucherKindOf(const QString& row_type) {
    static const QHash<QString, VoucherKind> kinds = {
        {QStringLiteral("Sales"), VoucherKind::Sales},
        {QStringLiteral("Sale"), VoucherKind::Sales},
        {QStringLiteral("Purchase"), VoucherKind::Purchase},
        {QStringLiteral("Purchases"), VoucherKind::Purchase},
        {QStringLiteral("Debit Note"), VoucherKind::DebitNote},
        {QStringLiteral("Debit Notes"), VoucherKind::DebitNote},
        {QStringLiteral("Credit Note"), VoucherKind::CreditNote},
        {QStringLiteral("Credit Notes"), VoucherKind::CreditNote},
        {QStringLiteral("Receipt"), VoucherKind::Receipt},
        {QStringLiteral("Receipts"), VoucherKind::Receipt},
        {QStringLiteral("Payment"), VoucherKind::Payment},
        {QStringLiteral("Payments"), VoucherKind::Payment},
        {QStringLiteral("Journal"), VoucherKind::Journal},
        {QStringLiteral("Journal Entries"), VoucherKind::Journal},
        {QStringLiteral("Journal Report"), VoucherKind::Journal},
        {QStringLiteral("Stock Journal"), VoucherKind::StockJournal},
        {QStringLiteral("Stock Journals"), VoucherKind::StockJournal},
    };
    const auto it = kinds.constFind(row_type);
    if (it == kinds.constEnd()) return std::nullopt;
    return *it;
}

int lineBreakLength(const QString& text, int i) {
    // The breaks Python's str.splitlines knows; "\r\n" counts once.
    switch (text[i].unicode()) {
        case '\r':
            return i + 1 < text.size() && text[i + 1] == QLatin1Char('\n') ? 2 : 1;
        case '\n':
        case 0x0B:
        case 0x0C:
        case 0x1C:
        case 0x1D:
        case 0x1E:
        case 0x85:
        case 0x2028:
        case 0x2029:
            return 1;
        default:
            return 0;
    }
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    eachLine(text, [&](int from, int length) { lines.append(text.mid(from, length)); });
    return lines;
}

QString format_ledger_voucher_line(const QString& name, double amount, double gst_rate) {
    return QStringLiteral("Ledger: ") + name + QStringLiteral(" @₹") + fixed(amount) +
           QStringLiteral(" (GST ") + withFraction(gst_rate) + QStringLiteral("%)");
}

const QRegularExpression& ledger_voucher_line_pattern() {
    static const QRegularExpression ledgerLine(
        QStringLiteral("^Ledger:\\s*(.*?)\\s*@₹?\\s*([0-9.]+)\\s*\\(GST\\s*([0-9.]+)%\\)$"),
        QRegularExpression::UseUnicodePropertiesOption);
    return ledgerLine;
}

std::vector<LedgerVoucherLine> parse_ledger_voucher_lines(const QVariant& items_text) {
    const QRegularExpression& ledgerLine = ledger_voucher_line_pattern();
    std::vector<LedgerVoucherLine> lines;
    if (!items_text.isValid()) return lines;
    for (const QString& raw : splitLines(textOf(items_text))) {
        const QString text = raw.trimmed();
        // Most lines are item lines: one look at the start spares them the pattern.
        if (!text.startsWith(QLatin1String("Ledger:"))) continue;
        const QRegularExpressionMatch m = ledgerLine.match(text);
        if (!m.hasMatch()) continue;
        LedgerVoucherLine line;
        line.name = m.captured(1).trimmed();
        if (!parseNumber(m.captured(2), &line.amount)) line.amount = 0.0;
        if (!parseNumber(m.captured(3), &line.gst_rate)) line.gst_rate = 0.0;
        lines.push_back(std::move(line));
    }
    return lines;
}

double item_taxable_excluding_ledger_lines(const QVariant& total_taxable,
                                           const QVariant& items_text) {
    double value = numberOf(total_taxable);
    for (const LedgerVoucherLine& line : parse_ledger_voucher_lines(items_text))
        value -= line.amount;
    return std::max(value, 0.0);
}

StockMoves::StockMoves(const std::vector<InventoryItemPtr>& items) {
    first_.reserve(static_cast<int>(items.size()));
    for (const InventoryItemPtr& item : items) {
        if (!item) continue;
        const QString name = textOf(item->name);
        if (!first_.contains(name)) first_.insert(name, item);
    }
}

void StockMoves::move(const QString& name, double delta) {
    const InventoryItemPtr item = first_.value(name);
    if (!item) return;
    // A running quantity that is no number (typed "1,000" in an older file) is left as it is, by
    // the savers and by the reversal alike, so the two stay mirrors and neither fails on it.
    double current = 0.0;
    if (!isBlank(item->opening_qty) && !parseNumber(textOf(item->opening_qty), &current)) return;
    const double qty = current + delta;
    item->opening_qty = round2(qty) == 0.0 ? QStringLiteral("0.00") : fixed(qty);
    item->touched = true;
}

namespace {

void reverseAndDrop(Books& books, VoucherKind kind, const QString& ref_no,
                    const StoredRows& stored) {
    const auto reached = [&books](DeletionStep step) {
        if (books._deletion_fault_hook) books._deletion_fault_hook(step);
    };
    // A row no reader can read whole is not undone in part: refused before anything moves.
    for (const QVariantMap& row : stored.rows) {
        const VoucherView view = view_of(kind, row);
        if (const std::optional<QString> line = unreadable_items_line(view))
            throw ZuboError(unreadable_voucher_message(view, *line));
    }
    // Every stored row of the number is reversed, in stored order, before any is removed.
    for (const QVariantMap& row : stored.rows)
        books.reverse_entries(voucher_entries(books, view_of(kind, row)));

    // Read just before, on this thread, and nothing else writes voucher tables meanwhile.
    deleteRows(books.conn(), infoOf(kind), stored.rowids);
    reached(DeletionStep::VoucherRowsDeleted);
    if (kind == VoucherKind::Sales) {
        books.release_sold_serials(ref_no);
        reached(DeletionStep::SerialsChanged);
    } else if (kind == VoucherKind::Purchase) {
        books.remove_available_purchase_serials(ref_no);
        reached(DeletionStep::SerialsChanged);
    }
    dropFromList(books, kind, ref_no, stored.ids);
}

}  // namespace

bool Books::remove_voucher(VoucherKind kind, const QString& ref_no) {
    note_list_change(kind);
    bool removed = false;
    for (const QString& form : stored_number_forms(kind, ref_no)) {
        const StoredRows stored = storedRows(conn(), infoOf(kind), form);
        if (stored.rows.empty()) continue;
        if (!removed) {
            // What the voucher that takes its place may keep of it (settlement_ledger_for).
            const VoucherView first = view_of(kind, stored.rows.front());
            replaced_mode = textOf(first.mode);
            replaced_settlement = first.settlement;
        }
        reverseAndDrop(*this, kind, form, stored);
        removed = true;
    }
    return removed;
}

QStringList Books::stored_number_forms(VoucherKind kind, const QString& number) {
    QStringList forms;
    const QString key = voucher_number_key(number);
    if (key.isEmpty()) return forms;
    // Read through the number's index, as every save asks: the number and the numbers that
    // begin with it (trailing blanks), those that begin with a blank or a control character,
    // and those that begin beyond ASCII (a leading Unicode space). A few rows at most; the
    // rule itself (is_voucher_number) then picks.
    static const QString beyondKey = QString::fromUcs4(U"\U0010FFFF");
    const KindInfo info = infoOf(kind);
    const QString column = QLatin1String(info.numberColumn);
    Statement st = conn().prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ?1 AND %1 < ?2 UNION SELECT %1 FROM %2 "
                       "WHERE %1 < '!' UNION SELECT %1 FROM %2 WHERE %1 >= ?3")
            .arg(column, QLatin1String(info.table)));
    st.bindText(1, key).bindText(2, key + beyondKey).bindText(3, QString(QChar(0xA0)));
    while (st.step()) {
        if (st.isNull(0)) continue;
        const QString stored = st.text(0);
        if (is_voucher_number(stored, key)) forms << stored;
    }
    return forms;
}

std::vector<VoucherView> Books::stored_voucher_views(VoucherKind kind, const QString& ref_no) {
    std::vector<VoucherView> views;
    for (const QVariantMap& row : storedRows(conn(), infoOf(kind), ref_no).rows)
        views.push_back(view_of(kind, row));
    return views;
}

DeletionResult Books::delete_transaction(const QString& row_type, const QString& ref_no,
                                         const std::function<bool()>& confirm) {
    DeletionResult result;
    const std::optional<VoucherKind> kind = voucherKindOf(row_type);
    if (!kind) {
        log().warning(
            QStringLiteral("Not deleting %1 %2: no such voucher kind").arg(row_type, ref_no));
        result.outcome = DeletionResult::Outcome::NotFound;
        result.error = QStringLiteral("voucher not found");
        return result;
    }
    const KindInfo info = infoOf(*kind);

    StoredRows stored;
    try {
        stored = storedRows(conn(), info, ref_no);
    } catch (const std::exception& e) {
        log().error(QStringLiteral("Reading %1 %2 for deletion failed: %3")
                        .arg(row_type, ref_no, describeException(e)));
        result.outcome = DeletionResult::Outcome::Failed;
        result.error = errorMessage(e) + damagedBooksNote(e, db_path);
        return result;
    }
    if (stored.rows.empty()) {
        log().warning(QStringLiteral("Not deleting %1 %2: no stored voucher has that number")
                          .arg(row_type, ref_no));
        result.outcome = DeletionResult::Outcome::NotFound;
        result.error = QStringLiteral("voucher not found");
        return result;
    }
    if (confirm && !confirm()) {
        result.outcome = DeletionResult::Outcome::Refused;
        return result;
    }

    if (out_of_step()) {
        result.outcome = DeletionResult::Outcome::Failed;
        try {
            require_in_step();
        } catch (const ZuboError& e) {
            result.error = e.message();
        }
        return result;
    }
    MemorySnapshot before(*this, *kind);
    try {
        TransactionGuard transaction(conn());
        const DeferredCommits deferred(*this);
        reverseAndDrop(*this, *kind, ref_no, stored);
        write_voucher_changes(*kind);
        transaction.commit();
    } catch (const std::exception& e) {
        // The transaction has been rolled back on the way out of the block above.
        log().error(QStringLiteral("Deleting %1 %2 failed: %3")
                        .arg(row_type, ref_no, describeException(e)));
        recover_after_failure(before);
        result.outcome = DeletionResult::Outcome::Failed;
        result.error = errorMessage(e) + damagedBooksNote(e, db_path);
        return result;
    } catch (...) {
        log().error(QStringLiteral("Deleting %1 %2 failed").arg(row_type, ref_no));
        recover_after_failure(before);
        result.outcome = DeletionResult::Outcome::Failed;
        result.error = QStringLiteral("unknown error");
        return result;
    }
    log().info(QStringLiteral("Deleted %1 %2 (%3 stored row(s))")
                   .arg(row_type, ref_no, QString::number(stored.rows.size())));
    result.outcome = DeletionResult::Outcome::Deleted;
    return result;
}

}  // namespace zubo
