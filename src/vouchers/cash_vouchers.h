// Receipts and payments without a window: the numbering, the checks, the refusal of a stored
// number and the save. The two kinds are twins that differ only in the table of CashVoucherKind
// below; the pages read their fields into a CashVoucherDraft and call these.
#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <variant>

#include "common/records.h"
#include "common/refusal.h"
#include "store/books.h"

namespace zubo {

enum class CashVoucherKind { Receipt, Payment };

// What the two kinds differ in.
struct CashVoucherTraits {
    const char* prefix;     // "RCPT-" / "PMT-"
    const char* emptySide;  // the message when a side is empty
    const char* duplicate;  // the message for a stored number, with %1 for the number
    const char* pdfKind;    // "RECEIPT" / "PAYMENT"
    VoucherKind voucherKind;
};
const CashVoucherTraits& traitsOf(CashVoucherKind kind);

// The next number of the kind: one above the highest number read after the first "-" of the
// stored numbers that start with the prefix (trimmed, any case); at least three digits.
QString next_cash_voucher_no(const Books& books, CashVoucherKind kind);

// What the page holds at the save.
struct CashVoucherDraft {
    QString number;  // the number field's text
    bool auto_number = true;
    QString party_text;  // Received From / Pay To
    QString side_text;   // Deposit To / Payment From: the cash or bank ledger
    QString amount_text;
    QDate date;
    QString narration;
};

// The checks before the accept dialog: both sides named, an amount, a finite number.
std::optional<Refusal> check_cash_voucher(const Books& books, CashVoucherKind kind,
                                          const CashVoucherDraft& draft);

// The stored record, or the "Duplicate Voucher" refusal.
struct SavedCashVoucher {
    QString number;
    ReceiptPtr receipt;  // set for a receipt
    PaymentPtr payment;  // set for a payment
};
using CashVoucherOutcome = std::variant<Refusal, SavedCashVoucher>;

// Saves after the checks and the accept dialog: the number (the next one when Auto is on or the
// field is empty, worked out now), the refusal of a stored number (exact text), the posting
// (receipt: the cash or bank side debited, the party credited; payment: the party debited, the
// cash or bank side credited; a side naming no ledger posts nothing), the record appended, one
// transaction. Throws after rolling back and reloading the lists when the database fails. The
// caller runs the global refresh.
CashVoucherOutcome save_cash_voucher(Books& books, CashVoucherKind kind,
                                     const CashVoucherDraft& draft);

}  // namespace zubo
