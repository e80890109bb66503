// Changing stored vouchers in place: one field of a voucher record set in memory and in its row,
// for a master change that the stored vouchers name (a ledger renamed, a stock item renamed) or
// an upgrade that fills in a stored field. It is the way to change a stored voucher field: it
// tells the books of every change it makes (Books::stored_vouchers_changed), so the kept
// postings and numbers never hold what a voucher no longer says.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "common/records.h"
#include "store/columns.h"
#include "store/company_db.h"
#include "store/database.h"
#include "store/reversal.h"

namespace zubo {

class Books;

// Where each voucher record type is stored. Stock journals, whose lines are JSON lists, are
// changed a whole line list at a time (VoucherRewrite::set_lines).
template <class R>
struct StoredVoucher;

#define ZUBO_STORED_VOUCHER(Record, Kind, Table, Columns)         \
    template <>                                                   \
    struct StoredVoucher<Record> {                                \
        static constexpr VoucherKind kind = VoucherKind::Kind;    \
        static const char* table() { return tables::Table; }      \
        static const auto& columns() { return columns::Columns; } \
    }
ZUBO_STORED_VOUCHER(SaleRecord, Sales, kSales, kSaleColumns);
ZUBO_STORED_VOUCHER(PurchaseRecord, Purchase, kPurchases, kPurchaseColumns);
ZUBO_STORED_VOUCHER(DebitNoteRecord, DebitNote, kDebitNotes, kDebitNoteColumns);
ZUBO_STORED_VOUCHER(CreditNoteRecord, CreditNote, kCreditNotes, kCreditNoteColumns);
ZUBO_STORED_VOUCHER(ReceiptRecord, Receipt, kReceipts, kReceiptColumns);
ZUBO_STORED_VOUCHER(PaymentRecord, Payment, kPayments, kPaymentColumns);
ZUBO_STORED_VOUCHER(JournalEntryRecord, Journal, kJournalEntries, kJournalColumns);
#undef ZUBO_STORED_VOUCHER

// The column that holds the field of a voucher record.
template <class R>
const char* stored_column_of(QVariant R::*field) {
    for (const auto& column : StoredVoucher<R>::columns()) {
        if (column.field == field) return column.name;
    }
    return nullptr;
}

// The changes of one master change, with what each field held before. The writes join the
// connection's open transaction (the first one opens it) and never commit: the caller owns the
// transaction and, should it fail, rolls it back and calls restore().
class VoucherRewrite {
public:
    explicit VoucherRewrite(Books& books) : books_(books) {}
    VoucherRewrite(const VoucherRewrite&) = delete;
    VoucherRewrite& operator=(const VoucherRewrite&) = delete;

    // Sets the field of a record of its kind's list to the value, and the column of its row
    // (by id; a record never stored has no row, and the next write of its kind stores it).
    // Throws when the row is no longer stored.
    template <class R>
    void set(const std::shared_ptr<R>& record, QVariant R::*field, const QVariant& value) {
        if (!record) return;
        const char* column = stored_column_of(field);
        if (!column) throw_unknown_field(StoredVoucher<R>::table());
        putBack_.push_back(
            [record, field, before = (*record).*field] { (*record).*field = before; });
        (*record).*field = value;
        changed(StoredVoucher<R>::kind);
        if (record->id.isValid()) write(StoredVoucher<R>::table(), column, record->id, value);
    }

    // Sets one line list of a stock journal (its consumption or its production) in memory and
    // its column, written as the row writers write it (stock_journal_lines_json), by id as set()
    // does.
    void set_lines(const StockJournalPtr& record,
                   std::vector<StockJournalLine> StockJournalRecord::*field,
                   std::vector<StockJournalLine> lines);

    // Puts every field back in memory, the latest change first (after the transaction was
    // rolled back), and tells the books again.
    void restore();
    // How many fields were set.
    std::size_t size() const { return putBack_.size(); }
    bool empty() const { return putBack_.empty(); }

private:
    void changed(VoucherKind kind);
    void write(const char* table, const char* column, const QVariant& id, const QVariant& value);
    [[noreturn]] static void throw_unknown_field(const char* table);

    Books& books_;
    std::vector<std::function<void()>> putBack_;
    // The kinds changed, one bit each.
    unsigned kinds_ = 0;
    // One prepared update per table and column.
    QHash<QString, std::shared_ptr<Statement>> updates_;
};

}  // namespace zubo
