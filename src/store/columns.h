// The columns of each books table in the order the savers write them, with the record field
// each holds. Shared by the loaders, the whole-table savers and the row writers.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <cstdint>

#include "common/records.h"

namespace zubo::columns {

// One column of a table and the record field it holds.
template <class R>
struct Column {
    // Spliced as Latin-1 text into the SQL that insertSql and updateSql build, so it must be a
    // plain column name; only values go through the ? marks.
    const char* name;
    // A pointer to the record's QVariant member for this column: code given a record reads or sets
    // rec.*field, so one loop over a table's array serves every column of it.
    QVariant R::*field;
};

// The array order is the order of the columns in insertSql and updateSql and so the order in which
// values must be bound; reordering entries changes which value lands in which column unless every
// binder walks the same array. The column "group_name" holds the field named group, so column and
// field names need not match.
inline const Column<LedgerRecord> kLedgerColumns[] = {
    {"name", &LedgerRecord::name},
    {"group_name", &LedgerRecord::group},
    {"opening_type", &LedgerRecord::opening_type},
    {"opening_amount", &LedgerRecord::opening_amount},
    {"closing_type", &LedgerRecord::closing_type},
    {"closing_amount", &LedgerRecord::closing_amount},
    {"bank_account", &LedgerRecord::bank_account},
    {"bank_branch", &LedgerRecord::bank_branch},
    {"bank_ifsc", &LedgerRecord::bank_ifsc},
    {"address", &LedgerRecord::address},
    {"state", &LedgerRecord::state},
    {"gst_number", &LedgerRecord::gst_number},
    {"gst_type", &LedgerRecord::gst_type},
};

// Eight columns, so insertSql gives eight marks and updateSql nine binds with the id.
inline const Column<InventoryItemRecord> kInventoryColumns[] = {
    {"name", &InventoryItemRecord::name},
    {"hsn_code", &InventoryItemRecord::hsn_code},
    {"purchase_price", &InventoryItemRecord::purchase_price},
    {"description", &InventoryItemRecord::description},
    {"unit", &InventoryItemRecord::unit},
    {"gst", &InventoryItemRecord::gst},
    {"opening_qty", &InventoryItemRecord::opening_qty},
    {"track_serials", &InventoryItemRecord::track_serials},
};

// Sales end on "total_amount" while purchases and notes end on "net_amount": code shared across
// these tables has to go by each array's own names.
inline const Column<SaleRecord> kSaleColumns[] = {
    {"invoice_no", &SaleRecord::invoice_no},
    {"customer", &SaleRecord::customer},
    {"taxable_amount", &SaleRecord::taxable_amount},
    {"gst_amount", &SaleRecord::gst_amount},
    {"round_off", &SaleRecord::round_off},
    {"total_amount", &SaleRecord::total_amount},
    {"date", &SaleRecord::date},
    {"items", &SaleRecord::items},
    {"payment_mode", &SaleRecord::payment_mode},
    {"narration", &SaleRecord::narration},
    {"settlement_ledger", &SaleRecord::settlement_ledger},
    {"gst_split", &SaleRecord::gst_split},
    {"party_state", &SaleRecord::party_state},
    {"party_gstin", &SaleRecord::party_gstin},
};

// Fourteen columns, as for sales, but in a different order (payment_mode and date come before the
// amounts), so a position in one array says nothing of the same position in the other.
inline const Column<PurchaseRecord> kPurchaseColumns[] = {
    {"invoice_no", &PurchaseRecord::invoice_no},
    {"supplier", &PurchaseRecord::supplier},
    {"payment_mode", &PurchaseRecord::payment_mode},
    {"date", &PurchaseRecord::date},
    {"taxable_amount", &PurchaseRecord::taxable_amount},
    {"gst_amount", &PurchaseRecord::gst_amount},
    {"round_off", &PurchaseRecord::round_off},
    {"net_amount", &PurchaseRecord::net_amount},
    {"items", &PurchaseRecord::items},
    {"narration", &PurchaseRecord::narration},
    {"settlement_ledger", &PurchaseRecord::settlement_ledger},
    {"gst_split", &PurchaseRecord::gst_split},
    {"party_state", &PurchaseRecord::party_state},
    {"party_gstin", &PurchaseRecord::party_gstin},
};

// Sixteen columns: the purchase set with mode in place of payment_mode and the two
// original_invoice columns added after narration.
inline const Column<DebitNoteRecord> kDebitNoteColumns[] = {
    {"note_no", &DebitNoteRecord::note_no},
    {"supplier", &DebitNoteRecord::supplier},
    {"mode", &DebitNoteRecord::mode},
    {"date", &DebitNoteRecord::date},
    {"taxable_amount", &DebitNoteRecord::taxable_amount},
    {"gst_amount", &DebitNoteRecord::gst_amount},
    {"round_off", &DebitNoteRecord::round_off},
    {"net_amount", &DebitNoteRecord::net_amount},
    {"items", &DebitNoteRecord::items},
    {"narration", &DebitNoteRecord::narration},
    {"original_invoice_no", &DebitNoteRecord::original_invoice_no},
    {"original_invoice_date", &DebitNoteRecord::original_invoice_date},
    {"settlement_ledger", &DebitNoteRecord::settlement_ledger},
    {"gst_split", &DebitNoteRecord::gst_split},
    {"party_state", &DebitNoteRecord::party_state},
    {"party_gstin", &DebitNoteRecord::party_gstin},
};

// Laid out as the debit notes, with customer in place of supplier, so the two arrays differ only
// in that one name.
inline const Column<CreditNoteRecord> kCreditNoteColumns[] = {
    {"note_no", &CreditNoteRecord::note_no},
    {"customer", &CreditNoteRecord::customer},
    {"mode", &CreditNoteRecord::mode},
    {"date", &CreditNoteRecord::date},
    {"taxable_amount", &CreditNoteRecord::taxable_amount},
    {"gst_amount", &CreditNoteRecord::gst_amount},
    {"round_off", &CreditNoteRecord::round_off},
    {"net_amount", &CreditNoteRecord::net_amount},
    {"items", &CreditNoteRecord::items},
    {"narration", &CreditNoteRecord::narration},
    {"original_invoice_no", &CreditNoteRecord::original_invoice_no},
    {"original_invoice_date", &CreditNoteRecord::original_invoice_date},
    {"settlement_ledger", &CreditNoteRecord::settlement_ledger},
    {"gst_split", &CreditNoteRecord::gst_split},
    {"party_state", &CreditNoteRecord::party_state},
    {"party_gstin", &CreditNoteRecord::party_gstin},
};

// The three voucher arrays each have six columns, with the amount third and date fifth.
inline const Column<ReceiptRecord> kReceiptColumns[] = {
    {"voucher_no", &ReceiptRecord::voucher_no},
    {"received_from", &ReceiptRecord::received_from},
    {"amount", &ReceiptRecord::amount},
    {"deposit_to", &ReceiptRecord::deposit_to},
    {"date", &ReceiptRecord::date},
    {"narration", &ReceiptRecord::narration},
};

inline const Column<PaymentRecord> kPaymentColumns[] = {
    {"voucher_no", &PaymentRecord::voucher_no},
    {"pay_to", &PaymentRecord::pay_to},
    {"amount", &PaymentRecord::amount},
    {"payment_from", &PaymentRecord::payment_from},
    {"date", &PaymentRecord::date},
    {"narration", &PaymentRecord::narration},
};

inline const Column<JournalEntryRecord> kJournalColumns[] = {
    {"voucher_no", &JournalEntryRecord::voucher_no},
    {"debit_ledger", &JournalEntryRecord::debit_ledger},
    {"credit_ledger", &JournalEntryRecord::credit_ledger},
    {"amount", &JournalEntryRecord::amount},
    {"date", &JournalEntryRecord::date},
    {"narration", &JournalEntryRecord::narration},
};

// Columns whose texts repeat down a list (dates, parties, modes, sides, groups): the loaders read
// them through the books' text pool so equal texts share one copy. Numbers and narrations, which
// are mostly unique, are read as they are.
inline bool repeatsDownTheList(const char* column) {
    // Built once, on the first call. "items", "narration", the invoice and voucher numbers, the
    // amounts and "name" are left out, so those columns are read as they are.
    static const char* const kRepeating[] = {"date",
                                             "customer",
                                             "supplier",
                                             "payment_mode",
                                             "mode",
                                             "received_from",
                                             "deposit_to",
                                             "pay_to",
                                             "payment_from",
                                             "debit_ledger",
                                             "credit_ledger",
                                             "settlement_ledger",
                                             "group_name",
                                             "opening_type",
                                             "closing_type",
                                             "state",
                                             "gst_type",
                                             "unit",
                                             "gst",
                                             "track_serials",
                                             "hsn_code",
                                             "bank_branch",
                                             "original_invoice_date",
                                             "gst_split",
                                             "party_state",
                                             "party_gstin"};
    // A linear scan with an exact, case-sensitive match over the 26 names; a column named in no
    // array's list above, such as "narration", falls through to false.
    for (const char* name : kRepeating) {
        if (qstrcmp(name, column) == 0) return true;
    }
    return false;
}

template <class R, std::size_t N>
QString insertSql(const char* table, const Column<R> (&columns)[N]) {
    // For a table t and the receipt columns this yields "INSERT INTO t (voucher_no, received_from,
    // amount, deposit_to, date, narration) VALUES (?, ?, ?, ?, ?, ?)"; the id column is left out.
    QString sql = QStringLiteral("INSERT INTO ") + QLatin1String(table) + QStringLiteral(" (");
    QString marks;
    // Names and marks are built in the same pass, so there is always one ? per column; the
    // separator goes before every entry but the first. A C++ array cannot have zero elements, so N
    // is at least one and the parentheses are never empty.
    for (std::size_t i = 0; i < N; ++i) {
        if (i) {
            sql += QStringLiteral(", ");
            marks += QStringLiteral(", ");
        }
        sql += QLatin1String(columns[i].name);
        marks += QLatin1Char('?');
    }
    return sql + QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
}

// "UPDATE table SET a = ?, b = ?, ... WHERE id = ?": every column, the id bound last.
template <class R, std::size_t N>
QString updateSql(const char* table, const Column<R> (&columns)[N]) {
    // For the receipt columns: "UPDATE t SET voucher_no = ?, received_from = ?, amount = ?,
    // deposit_to = ?, date = ?, narration = ? WHERE id = ?", seven binds in all.
    QString sql = QStringLiteral("UPDATE ") + QLatin1String(table) + QStringLiteral(" SET ");
    for (std::size_t i = 0; i < N; ++i) {
        if (i) sql += QStringLiteral(", ");
        sql += QLatin1String(columns[i].name) + QStringLiteral(" = ?");
    }
    return sql + QStringLiteral(" WHERE id = ?");
}

// A record whose row was just written: it keeps the row's id, and nothing of it is pending.
template <class R>
void markWritten(R& rec, std::int64_t id) {
    // The general case sets only the id; records other than ledgers and inventory items have no
    // touched flag to clear.
    rec.id = static_cast<qlonglong>(id);
}
// A non-template overload is preferred over the template for an exact match, so ledgers and
// inventory items come here and also clear touched.
inline void markWritten(LedgerRecord& rec, std::int64_t id) {
    rec.id = static_cast<qlonglong>(id);
    rec.touched = false;
}
inline void markWritten(InventoryItemRecord& rec, std::int64_t id) {
    rec.id = static_cast<qlonglong>(id);
    rec.touched = false;
}

}  // namespace zubo::columns
