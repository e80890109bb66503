#include "masters/ledger_saving.h"

#include <QRegularExpression>
#include <QStringList>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "common/numbers.h"
#include "store/books.h"
#include "store/company_db.h"
#include "store/database.h"
#include "store/ledger_postings.h"
#include "store/voucher_rewrite.h"

namespace masters {

namespace {

// Runs the whole-table write; on failure puts memory back as the snapshot taken before the
// change kept it (the same record objects with their earlier values: the ids a failed rewrite
// gave them included, so the next save still finds every row) and passes the error on.
void writeOrRestore(zubo::Books& books, zubo::Books::MemorySnapshot& before) {
    try {
        books.require_in_step();
        books.save_ledgers_to_file();
    } catch (...) {
        books.recover_after_failure(before);
        throw;
    }
}

// The record type of a field of a record.
template <class Field>
struct RecordOfField;
template <class R>
struct RecordOfField<QVariant R::*> {
    using type = R;
};
template <class Field>
using RecordOf = typename RecordOfField<Field>::type;

template <class R>
using Fields = std::vector<QVariant R::*>;
template <class R>
constexpr QVariant R::*kNoItems = nullptr;

// The fields of each voucher kind that name a ledger, and its items text, whose "Ledger: " lines
// name ledgers too (none for the kinds without one): the usage test and the rename read the same
// table, so a ledger cannot be deleted by a name the rename would not carry. Stock journals name no
// ledger.
template <class Visit>
void eachLedgerNamingKind(Visit&& visit) {
    using namespace zubo;
    visit(Fields<ReceiptRecord>{&ReceiptRecord::received_from, &ReceiptRecord::deposit_to},
          kNoItems<ReceiptRecord>);
    visit(Fields<PaymentRecord>{&PaymentRecord::pay_to, &PaymentRecord::payment_from},
          kNoItems<PaymentRecord>);
    visit(Fields<SaleRecord>{&SaleRecord::customer, &SaleRecord::settlement_ledger},
          &SaleRecord::items);
    visit(Fields<PurchaseRecord>{&PurchaseRecord::supplier, &PurchaseRecord::settlement_ledger},
          &PurchaseRecord::items);
    visit(Fields<JournalEntryRecord>{&JournalEntryRecord::debit_ledger,
                                     &JournalEntryRecord::credit_ledger},
          kNoItems<JournalEntryRecord>);
    visit(Fields<DebitNoteRecord>{&DebitNoteRecord::supplier, &DebitNoteRecord::settlement_ledger},
          &DebitNoteRecord::items);
    visit(
        Fields<CreditNoteRecord>{&CreditNoteRecord::customer, &CreditNoteRecord::settlement_ledger},
        &CreditNoteRecord::items);
}

std::vector<zubo::ReceiptPtr>& listOf(zubo::Books& b, zubo::ReceiptRecord*) { return b.receipts; }
std::vector<zubo::PaymentPtr>& listOf(zubo::Books& b, zubo::PaymentRecord*) { return b.payments; }
std::vector<zubo::SalePtr>& listOf(zubo::Books& b, zubo::SaleRecord*) { return b.sales; }
std::vector<zubo::PurchasePtr>& listOf(zubo::Books& b, zubo::PurchaseRecord*) {
    return b.purchases;
}
std::vector<zubo::JournalEntryPtr>& listOf(zubo::Books& b, zubo::JournalEntryRecord*) {
    return b.journal_entries;
}
std::vector<zubo::DebitNotePtr>& listOf(zubo::Books& b, zubo::DebitNoteRecord*) {
    return b.debit_notes;
}
std::vector<zubo::CreditNotePtr>& listOf(zubo::Books& b, zubo::CreditNoteRecord*) {
    return b.credit_notes;
}

void requirePosition(const zubo::Books& books, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= books.ledgers.size())
        throw zubo::ZuboError(QStringLiteral("No ledger at position %1").arg(index));
}

// Whether stored vouchers post to the ledger, as the entries the posting applies say: the
// postings index answers, from its kept entries or, right after a master change, voucher by
// voucher until the first that posts to it.
bool vouchersPostTo(const zubo::Books& books, const zubo::LedgerRecord& ledger) {
    return books.ledger_posting_index().posts_to(books, &ledger);
}

// The running balance apart from the opening; a figure that reads as no number counts as apart,
// so that nothing unknown leaves the books.
bool balanceApartFromOpening(const zubo::LedgerRecord& ledger) {
    try {
        const zubo::Paise amount = zubo::to_paise(ledger.closing_amount);
        const zubo::Paise balance =
            zubo::balanceSide(ledger.closing_type) == QLatin1String("DR") ? amount : -amount;
        return balance != zubo::opening_paise(ledger);
    } catch (const zubo::ZuboError&) {
        return true;
    }
}

}  // namespace

std::optional<zubo::Refusal> posting_ledger_deletion_refusal(const zubo::Books& books,
                                                             const zubo::LedgerRecord& ledger) {
    if (!zubo::is_posting_ledger(ledger.name)) return std::nullopt;
    const QString name = zubo::textOf(ledger.name);
    QString why;
    if (vouchersPostTo(books, ledger)) {
        why = QStringLiteral(
                  "Cannot delete ledger '%1': stored vouchers post to it. The posting "
                  "finds it by this name, so it keeps their entries.\n\nPlease delete "
                  "those vouchers first.")
                  .arg(name);
    } else if (balanceApartFromOpening(ledger)) {
        why = QStringLiteral(
                  "Cannot delete ledger '%1': stored vouchers posted to it, and its "
                  "balance (%2) differs from its opening (%3). Deleting it would take "
                  "that balance out of the books.")
                  .arg(name, zubo::format_ledger_balance(&ledger),
                       zubo::fixed(zubo::numberOf(ledger.opening_amount)) + QLatin1Char(' ') +
                           zubo::balanceSide(ledger.opening_type));
    } else {
        return std::nullopt;
    }
    return zubo::Refusal{QStringLiteral("Cannot Delete Ledger"), why};
}

std::optional<zubo::Refusal> posting_ledger_rename_refusal(const zubo::Books& books,
                                                           const zubo::LedgerRecord& ledger,
                                                           const QString& new_name) {
    if (!zubo::is_posting_ledger(ledger.name)) return std::nullopt;
    if (zubo::_ledger_lookup_key(new_name) == zubo::_ledger_lookup_key(ledger.name))
        return std::nullopt;
    if (!vouchersPostTo(books, ledger)) return std::nullopt;
    return zubo::Refusal{
        QStringLiteral("Cannot Rename Ledger"),
        QStringLiteral("Cannot rename ledger '%1': stored vouchers post to it. The posting, "
                       "their reversal, the statements and the export find it by this name, so "
                       "it keeps the name while any stored voucher posts to it.")
            .arg(zubo::textOf(ledger.name))};
}

void append_ledger(zubo::Books& books, zubo::LedgerPtr ledger) {
    zubo::Books::MemorySnapshot before(books, std::nullopt);
    books.ledgers.push_back(std::move(ledger));
    writeOrRestore(books, before);
}

void replace_ledger(zubo::Books& books, int index, zubo::LedgerPtr ledger) {
    requirePosition(books, index);
    if (!ledger) throw zubo::ZuboError(QStringLiteral("No ledger to store at %1").arg(index));
    const zubo::LedgerPtr old = books.ledgers[static_cast<std::size_t>(index)];
    const QString newName = zubo::textOf(ledger->name).trimmed();
    if (books.ledger_name_exists(newName, index))
        throw zubo::ZuboError(QStringLiteral("Ledger '%1' already exists.").arg(newName));
    QString oldName;
    bool carryName = false;
    if (old) {
        if (const auto refusal = posting_ledger_rename_refusal(books, *old, newName))
            throw zubo::ZuboError(refusal->message);
        oldName = zubo::textOf(old->name).trimmed();
        // The vouchers that name the old name posted to the ledger the look-up finds for it; only
        // when that is this one do they follow it. Exact comparison: a change of letter case is
        // carried too, so the vouchers read as the ledger does.
        carryName = oldName != newName && books.find_ledger_by_name(oldName) == old;
        // The running balance is the ledger's own, moved by a corrected opening.
        ledger->closing_type = old->closing_type;
        ledger->closing_amount = old->closing_amount;
        zubo::move_balance_to_opening(ledger.get(), zubo::readable_opening_paise(*old));
    }
    zubo::Books::MemorySnapshot before(books, std::nullopt);
    zubo::VoucherRewrite& rewrite = before.rewrite();
    try {
        books.require_in_step();
        const zubo::Books::DeferredCommits hold(books);
        zubo::TransactionGuard guard(books.conn());
        books.ledgers[static_cast<std::size_t>(index)] = ledger;
        if (carryName) rename_ledger_in_vouchers(books, oldName, newName, rewrite);
        books.save_ledgers_to_file();
        guard.commit();
    } catch (...) {
        books.recover_after_failure(before);
        throw;
    }
}

void remove_ledger(zubo::Books& books, int index) {
    requirePosition(books, index);
    if (const zubo::LedgerPtr& ledger = books.ledgers[static_cast<std::size_t>(index)]) {
        if (const auto refusal = posting_ledger_deletion_refusal(books, *ledger))
            throw zubo::ZuboError(refusal->message);
    }
    zubo::Books::MemorySnapshot before(books, std::nullopt);
    books.ledgers.erase(books.ledgers.begin() + index);
    writeOrRestore(books, before);
}

bool ledger_has_vouchers(zubo::Database& db, const QString& name) {
    const QString key = zubo::_ledger_lookup_key(name);
    if (key.isEmpty()) return false;
    bool used = false;
    // Names compare as the posting finds ledgers (trimmed, any case), so no spelling of a
    // voucher's ledger lets the ledger go with its balance.
    eachLedgerNamingKind([&](const auto& fields, auto itemsField) {
        if (used) return;
        using R = RecordOf<typename std::decay_t<decltype(fields)>::value_type>;
        QStringList columns;
        for (const auto field : fields) columns << QLatin1String(zubo::stored_column_of(field));
        const QString table = QLatin1String(zubo::StoredVoucher<R>::table());
        zubo::Statement st = db.prepare(
            QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table));
        while (!used && st.step()) {
            for (int c = 0; c < st.columnCount(); ++c) {
                if (!st.isNull(c) && zubo::_ledger_lookup_key(st.text(c)) == key) used = true;
            }
        }
        if (used || !itemsField) return;
        zubo::Statement items =
            db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %1 LIKE '%Ledger:%'")
                           .arg(QLatin1String(zubo::stored_column_of(itemsField)), table));
        while (!used && items.step()) {
            for (const zubo::LedgerVoucherLine& line :
                 zubo::parse_ledger_voucher_lines(items.text(0))) {
                if (zubo::_ledger_lookup_key(line.name) == key) used = true;
            }
        }
    });
    return used;
}

QString splice_ledger_line_names(const QString& items, const QString& old_name,
                                 const QString& new_name, bool* changed) {
    if (changed) *changed = false;
    const QString oldKey = zubo::_ledger_lookup_key(old_name);
    if (oldKey.isEmpty() || !items.contains(QLatin1String("Ledger:"))) return items;
    const QRegularExpression& pattern = zubo::ledger_voucher_line_pattern();
    QString out;
    int copied = 0;
    zubo::eachLine(items, [&](int from, int length) {
        // The line as the reader trims it, and where that stands in the text.
        int begin = from;
        int end = from + length;
        while (begin < end && items.at(begin).isSpace()) ++begin;
        while (end > begin && items.at(end - 1).isSpace()) --end;
        if (!items.midRef(begin, end - begin).startsWith(QLatin1String("Ledger:"))) return;
        const QRegularExpressionMatch m = pattern.match(items.mid(begin, end - begin));
        if (!m.hasMatch()) return;
        // The name as the reader takes it: the capture, trimmed.
        int nameBegin = begin + m.capturedStart(1);
        int nameEnd = begin + m.capturedEnd(1);
        while (nameBegin < nameEnd && items.at(nameBegin).isSpace()) ++nameBegin;
        while (nameEnd > nameBegin && items.at(nameEnd - 1).isSpace()) --nameEnd;
        const QString name = items.mid(nameBegin, nameEnd - nameBegin);
        if (name == new_name || zubo::_ledger_lookup_key(name) != oldKey) return;
        // Built piece by piece, so nothing in the new name is read as a pattern.
        out += items.midRef(copied, nameBegin - copied);
        out += new_name;
        copied = nameEnd;
    });
    if (copied == 0) return items;
    if (changed) *changed = true;
    out += items.midRef(copied);
    return out;
}

void rename_ledger_in_vouchers(zubo::Books& books, const QString& old_name,
                               const QString& new_name_in, zubo::VoucherRewrite& rewrite) {
    const QString oldKey = zubo::_ledger_lookup_key(old_name);
    const QString newName = new_name_in.trimmed();
    if (oldKey.isEmpty() || newName.isEmpty()) return;
    const QVariant value(newName);
    eachLedgerNamingKind([&](const auto& fields, auto itemsField) {
        using R = RecordOf<typename std::decay_t<decltype(fields)>::value_type>;
        for (const std::shared_ptr<R>& rec : listOf(books, static_cast<R*>(nullptr))) {
            if (!rec) continue;
            for (const auto field : fields) {
                const QVariant& named = (*rec).*field;
                if (zubo::textOf(named) != newName && zubo::_ledger_lookup_key(named) == oldKey)
                    rewrite.set(rec, field, value);
            }
            if (!itemsField) continue;
            bool changed = false;
            const QString spliced = splice_ledger_line_names(zubo::textOf((*rec).*itemsField),
                                                             oldKey, newName, &changed);
            if (changed) rewrite.set(rec, itemsField, spliced);
        }
    });
}

}  // namespace masters
