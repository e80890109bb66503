// Receipts and payments. The voucher is checked, refused when its number is stored, then posted
// and written in one transaction, so its two postings and its row are stored together or not at
// all (a failure between the ledger table and the voucher table could otherwise keep a posting
// without its voucher).
#include "vouchers/cash_vouchers.h"

#include <cmath>

#include "common/numbers.h"
#include "common/voucher_numbers.h"

namespace zubo {

namespace {

const CashVoucherTraits kReceipt{"RCPT-", "Please select both Received From and Deposit To.",
                                 "Receipt voucher '%1' already exists.", "RECEIPT",
                                 VoucherKind::Receipt};
const CashVoucherTraits kPayment{"PMT-", "Please select both Pay To and Payment From.",
                                 "Payment voucher '%1' already exists.", "PAYMENT",
                                 VoucherKind::Payment};

// A side's name: the ledger the text resolves to, else the trimmed text.
QString sideName(const Books& books, const QString& text) {
    const QString trimmed = text.trimmed();
    if (const LedgerPtr ledger = books.resolve_ledger_from_combo_text(trimmed))
        return textOf(ledger->name);
    return trimmed;
}

}  // namespace

const CashVoucherTraits& traitsOf(CashVoucherKind kind) {
    return kind == CashVoucherKind::Receipt ? kReceipt : kPayment;
}

QString next_cash_voucher_no(const Books& books, CashVoucherKind kind) {
    const QString prefix = QString::fromLatin1(traitsOf(kind).prefix);
    HighestNumber& highest = books.highest_numbers[prefix];
    const unsigned long long h =
        kind == CashVoucherKind::Receipt
            ? highest.of(books.receipts, &ReceiptRecord::voucher_no, prefix, voucher_number_value,
                         books.list_changes(VoucherKind::Receipt))
            : highest.of(books.payments, &PaymentRecord::voucher_no, prefix, voucher_number_value,
                         books.list_changes(VoucherKind::Payment));
    return voucher_number_after(h, prefix);
}

std::optional<Refusal> check_cash_voucher(const Books& books, CashVoucherKind kind,
                                          const CashVoucherDraft& draft) {
    const QString error = QStringLiteral("Error");
    if (sideName(books, draft.party_text).isEmpty() || sideName(books, draft.side_text).isEmpty()) {
        return Refusal{error, QString::fromLatin1(traitsOf(kind).emptySide)};
    }
    const QString amount = draft.amount_text.trimmed();
    if (amount.isEmpty()) return Refusal{error, QStringLiteral("Please enter Amount.")};
    double value = 0.0;
    if (!parseNumber(amount, &value) || !within_amount_bound(value))
        return Refusal{error, voucher_amount_refused(amount)};
    // Both sides must be ledgers: a side that names none would leave the voucher one-sided.
    for (const QString* text : {&draft.party_text, &draft.side_text}) {
        if (!books.resolve_ledger_from_combo_text(text->trimmed())) {
            return Refusal{
                error, QStringLiteral("'%1' is not a ledger. Please select a ledger from the list.")
                           .arg(text->trimmed())};
        }
    }
    return std::nullopt;
}

CashVoucherOutcome save_cash_voucher(Books& books, CashVoucherKind kind,
                                     const CashVoucherDraft& draft) {
    const CashVoucherTraits& traits = traitsOf(kind);
    QString number = draft.number.trimmed();
    if (draft.auto_number || number.isEmpty()) number = next_cash_voucher_no(books, kind);
    // As the books compare numbers: a stored " RCPT-002 " is this voucher's number too.
    if (!books.stored_number_forms(traits.voucherKind, number).isEmpty()) {
        return Refusal{QStringLiteral("Duplicate Voucher"),
                       QString::fromLatin1(traits.duplicate).arg(number)};
    }
    double amount = 0.0;
    parseNumber(draft.amount_text.trimmed(), &amount);  // checked by check_cash_voucher
    amount = rupees_of(to_paise(amount));               // to the paisa the ledgers take; "-0" is 0
    const QString date = draft.date.toString(QStringLiteral("yyyy-MM-dd"));

    SavedCashVoucher saved;
    saved.number = number;
    books.store_voucher(traits.voucherKind, number, [&] {
        const QString party = sideName(books, draft.party_text);
        const QString side = sideName(books, draft.side_text);
        if (kind == CashVoucherKind::Receipt) {
            auto rec = std::make_shared<ReceiptRecord>();
            rec->voucher_no = number;
            rec->received_from = party;
            rec->amount = amount;
            rec->deposit_to = side;
            rec->date = date;
            rec->narration = draft.narration.trimmed();
            require_within_bounds(*rec);
            books.post_entries(voucher_entries(books, *rec));
            books.receipts.push_back(rec);
            saved.receipt = rec;
        } else {
            auto rec = std::make_shared<PaymentRecord>();
            rec->voucher_no = number;
            rec->pay_to = party;
            rec->amount = amount;
            rec->payment_from = side;
            rec->date = date;
            rec->narration = draft.narration.trimmed();
            require_within_bounds(*rec);
            books.post_entries(voucher_entries(books, *rec));
            books.payments.push_back(rec);
            saved.payment = rec;
        }
    });
    return saved;
}

}  // namespace zubo
