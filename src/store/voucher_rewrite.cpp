/*
 * Sets one field of a stored voucher both in memory and in its row, records a closure that puts
 * the old value back, and marks that voucher kind changed with the books. set() and set_lines()
 * follow the same order: record the undo, change memory, call changed(), then call write() only
 * when the record has an id. write() prepares one UPDATE per table and column, reuses it, and
 * throws unless exactly one row changed. restore() runs the undo closures newest first and tells
 * the books again for each kind whose bit is set.
 */
#include "store/voucher_rewrite.h"

#include "common/errors.h"
#include "common/stock_journal_json.h"
#include "store/books.h"

namespace zubo {

// Every set tells the books at once, so that nothing kept is asked between a change and the
// end of the master change.
void VoucherRewrite::changed(VoucherKind kind) {
    // One bit per kind lets restore() know which kinds to announce again. For example, a kind
    // whose value is 3 sets bit 0b1000.
    kinds_ |= 1u << static_cast<unsigned>(kind);
    books_.stored_vouchers_changed(kind);
}

void VoucherRewrite::write(const char* table, const char* column, const QVariant& id,
                           const QVariant& value) {
    const QString key = QLatin1String(table) + QLatin1Char('.') + QLatin1String(column);
    // The lookup creates an empty entry the first time, so each table and column pair is prepared
    // once and then reused.
    std::shared_ptr<Statement>& update = updates_[key];
    if (!update) {
        // Table and column come from the column tables, never from stored text.
        update = std::make_shared<Statement>(
            books_.conn().prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?")
                                      .arg(QLatin1String(table), QLatin1String(column))));
    }
    update->bind(1, value).bind(2, id);
    update->run();
    // Resetting clears the run so the cached statement can be bound and run again on the next
    // call.
    update->reset();
    // changes() counts the rows the last statement touched. Zero means the id no longer matches a
    // row.
    if (books_.conn().changes() != 1) {
        // Memory and file disagree; the caller rolls back and puts memory back.
        throw ZuboError(QStringLiteral("Row %1 of %2 is no longer stored")
                            .arg(textOf(id), QLatin1String(table)));
    }
}

void VoucherRewrite::set_lines(const StockJournalPtr& record,
                               std::vector<StockJournalLine> StockJournalRecord::*field,
                               std::vector<StockJournalLine> lines) {
    if (!record) return;
    const char* column = field == &StockJournalRecord::consumption_items  ? "consumption_items"
                         : field == &StockJournalRecord::production_items ? "production_items"
                                                                          : nullptr;
    // Any other member pointer throws here, before memory or the undo list is touched.
    if (!column) throw_unknown_field(tables::kStockJournals);
    // The JSON is built before `lines` is moved into the record below.
    const QString json = stock_journal_lines_json(lines);
    // The old list is moved into the closure, and restore() moves it back.
    putBack_.push_back([record, field, before = std::move((*record).*field)]() mutable {
        (*record).*field = std::move(before);
    });
    (*record).*field = std::move(lines);
    changed(VoucherKind::StockJournal);
    // A record without an id has no row, so only memory changes.
    if (record->id.isValid()) write(tables::kStockJournals, column, record->id, json);
}

void VoucherRewrite::restore() {
    // Newest first, so a field set twice ends with the value it held before the first set.
    for (auto it = putBack_.rbegin(); it != putBack_.rend(); ++it) (*it)();
    putBack_.clear();
    // Now that memory holds the old values again, each changed kind is announced to the books once
    // more.
    for (unsigned k = 0; k < 8; ++k) {
        if (kinds_ & (1u << k)) books_.stored_vouchers_changed(static_cast<VoucherKind>(k));
    }
    kinds_ = 0;
}

void VoucherRewrite::throw_unknown_field(const char* table) {
    throw ZuboError(QStringLiteral("A field of %1 that no column holds").arg(QLatin1String(table)));
}

}  // namespace zubo
