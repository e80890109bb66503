/*
 * Turns values read from the database into text and numbers, and flattens each record struct into
 * a map keyed by column name. textOf and isBlank never fail. numberOf throws ZuboError for a text
 * or value that cannot be an amount, so a posting stops instead of recording a wrong figure. The
 * toMap overloads copy fields as stored, invalid values included. Sales and both note kinds start
 * from their extra columns and add the row id; the other records carry neither.
 */
#include "common/records.h"

#include <QVariantList>
#include <cmath>

#include "common/errors.h"
#include "common/numbers.h"

namespace zubo {

QString textOf(const QVariant& value) {
    // No value gives an empty string, so callers need not test isValid first.
    if (!value.isValid()) return QString();
    return value.toString();
}

bool isBlank(const QVariant& value) {
    if (!value.isValid()) return true;
    // Only string text counts as blank, and only when empty: " " is not blank, and neither is a
    // number 0.
    if (value.userType() == QMetaType::QString) return value.toString().isEmpty();
    return false;
}

double numberOf(const QVariant& value) {
    if (!value.isValid()) return 0.0;
    double out = 0.0;
    // Numeric types and Bool convert directly (true gives 1.0); every other type, strings
    // included, falls through to the text parse below.
    switch (static_cast<QMetaType::Type>(value.userType())) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Bool:
            out = value.toDouble();
            // An infinite REAL (or a NaN held in a record) would post as no amount at all.
            if (!std::isfinite(out)) {
                // withFraction names the value, so the message reads "not a finite amount: inf" or
                // "nan".
                throw ZuboError(QStringLiteral("not a finite amount: %1").arg(withFraction(out)));
            }
            return out == 0.0 ? 0.0 : out;  // -0.0 would print as a negative nothing
        default:
            break;
    }
    const QString text = value.toString();
    // Whitespace-only text counts as 0 here, even though isBlank treats it as not blank.
    if (text.trimmed().isEmpty()) return 0.0;
    // parseNumber already turns "-0" into 0; text like "1,000" or "nan" throws with the text
    // quoted.
    if (!parseNumber(text, &out)) {
        throw ZuboError(QStringLiteral("could not convert string to float: '%1'").arg(text));
    }
    return out;
}

// Only the columns are copied: id and touched are left out.
QVariantMap toMap(const LedgerRecord& r) {
    return {{QStringLiteral("name"), r.name},
            {QStringLiteral("group"), r.group},
            {QStringLiteral("opening_type"), r.opening_type},
            {QStringLiteral("opening_amount"), r.opening_amount},
            {QStringLiteral("closing_type"), r.closing_type},
            {QStringLiteral("closing_amount"), r.closing_amount},
            {QStringLiteral("bank_account"), r.bank_account},
            {QStringLiteral("bank_branch"), r.bank_branch},
            {QStringLiteral("bank_ifsc"), r.bank_ifsc},
            {QStringLiteral("address"), r.address},
            {QStringLiteral("state"), r.state},
            {QStringLiteral("gst_number"), r.gst_number},
            {QStringLiteral("gst_type"), r.gst_type}};
}

// Fields are copied as stored, so purchase_price and opening_qty keep whatever text the row held.
QVariantMap toMap(const InventoryItemRecord& r) {
    return {{QStringLiteral("name"), r.name},
            {QStringLiteral("hsn_code"), r.hsn_code},
            {QStringLiteral("purchase_price"), r.purchase_price},
            {QStringLiteral("description"), r.description},
            {QStringLiteral("unit"), r.unit},
            {QStringLiteral("gst"), r.gst},
            {QStringLiteral("opening_qty"), r.opening_qty},
            {QStringLiteral("track_serials"), r.track_serials}};
}

QVariantMap toMap(const SaleRecord& r) {
    // Named fields are inserted after the extra columns, so an older file's payment_mode or
    // total_amount column is replaced by the record's field.
    QVariantMap m = r.extra;
    // The id key appears only for a row that has been written. An invalid field such as
    // settlement_ledger is still inserted, as an invalid QVariant.
    if (r.id.isValid()) m.insert(QStringLiteral("id"), r.id);
    m.insert(QStringLiteral("invoice_no"), r.invoice_no);
    m.insert(QStringLiteral("customer"), r.customer);
    m.insert(QStringLiteral("taxable_amount"), r.taxable_amount);
    m.insert(QStringLiteral("gst_amount"), r.gst_amount);
    m.insert(QStringLiteral("round_off"), r.round_off);
    m.insert(QStringLiteral("total_amount"), r.total_amount);
    m.insert(QStringLiteral("date"), r.date);
    m.insert(QStringLiteral("items"), r.items);
    m.insert(QStringLiteral("payment_mode"), r.payment_mode);
    m.insert(QStringLiteral("narration"), r.narration);
    m.insert(QStringLiteral("settlement_ledger"), r.settlement_ledger);
    m.insert(QStringLiteral("gst_split"), r.gst_split);
    m.insert(QStringLiteral("party_state"), r.party_state);
    m.insert(QStringLiteral("party_gstin"), r.party_gstin);
    return m;
}

// Unlike sales, there is no id and no extra columns: a purchase map holds only its named columns.
QVariantMap toMap(const PurchaseRecord& r) {
    return {{QStringLiteral("invoice_no"), r.invoice_no},
            {QStringLiteral("supplier"), r.supplier},
            {QStringLiteral("payment_mode"), r.payment_mode},
            {QStringLiteral("date"), r.date},
            {QStringLiteral("taxable_amount"), r.taxable_amount},
            {QStringLiteral("gst_amount"), r.gst_amount},
            {QStringLiteral("round_off"), r.round_off},
            {QStringLiteral("net_amount"), r.net_amount},
            {QStringLiteral("items"), r.items},
            {QStringLiteral("narration"), r.narration},
            {QStringLiteral("settlement_ledger"), r.settlement_ledger},
            {QStringLiteral("gst_split"), r.gst_split},
            {QStringLiteral("party_state"), r.party_state},
            {QStringLiteral("party_gstin"), r.party_gstin}};
}

namespace {

// Shared by both note kinds, which differ only in the party column: debit notes pass "supplier"
// and credit notes pass "customer".
template <class Note>
QVariantMap noteMap(const Note& r, const QString& partyKey, const QVariant& party) {
    QVariantMap m = r.extra;
    if (r.id.isValid()) m.insert(QStringLiteral("id"), r.id);
    m.insert(QStringLiteral("note_no"), r.note_no);
    m.insert(partyKey, party);
    m.insert(QStringLiteral("mode"), r.mode);
    m.insert(QStringLiteral("date"), r.date);
    m.insert(QStringLiteral("taxable_amount"), r.taxable_amount);
    m.insert(QStringLiteral("gst_amount"), r.gst_amount);
    m.insert(QStringLiteral("round_off"), r.round_off);
    m.insert(QStringLiteral("net_amount"), r.net_amount);
    m.insert(QStringLiteral("items"), r.items);
    m.insert(QStringLiteral("narration"), r.narration);
    m.insert(QStringLiteral("original_invoice_no"), r.original_invoice_no);
    m.insert(QStringLiteral("original_invoice_date"), r.original_invoice_date);
    m.insert(QStringLiteral("settlement_ledger"), r.settlement_ledger);
    m.insert(QStringLiteral("gst_split"), r.gst_split);
    m.insert(QStringLiteral("party_state"), r.party_state);
    m.insert(QStringLiteral("party_gstin"), r.party_gstin);
    return m;
}

QVariantList linesList(const std::vector<StockJournalLine>& lines) {
    QVariantList out;
    // An empty line list gives an empty QVariantList, so the key is still present.
    out.reserve(static_cast<int>(lines.size()));
    for (const auto& line : lines) out << toMap(line);
    return out;
}

}  // namespace

QVariantMap toMap(const DebitNoteRecord& r) {
    return noteMap(r, QStringLiteral("supplier"), r.supplier);
}

QVariantMap toMap(const CreditNoteRecord& r) {
    return noteMap(r, QStringLiteral("customer"), r.customer);
}

// Receipts, payments and journal rows map their six columns, with no id.
QVariantMap toMap(const ReceiptRecord& r) {
    return {{QStringLiteral("voucher_no"), r.voucher_no},
            {QStringLiteral("received_from"), r.received_from},
            {QStringLiteral("amount"), r.amount},
            {QStringLiteral("deposit_to"), r.deposit_to},
            {QStringLiteral("date"), r.date},
            {QStringLiteral("narration"), r.narration}};
}

QVariantMap toMap(const PaymentRecord& r) {
    return {{QStringLiteral("voucher_no"), r.voucher_no},
            {QStringLiteral("pay_to"), r.pay_to},
            {QStringLiteral("amount"), r.amount},
            {QStringLiteral("payment_from"), r.payment_from},
            {QStringLiteral("date"), r.date},
            {QStringLiteral("narration"), r.narration}};
}

QVariantMap toMap(const JournalEntryRecord& r) {
    return {{QStringLiteral("voucher_no"), r.voucher_no},
            {QStringLiteral("debit_ledger"), r.debit_ledger},
            {QStringLiteral("credit_ledger"), r.credit_ledger},
            {QStringLiteral("amount"), r.amount},
            {QStringLiteral("date"), r.date},
            {QStringLiteral("narration"), r.narration}};
}

// Values are copied as the JSON held them, so a qty or rate with no value stays invalid.
QVariantMap toMap(const StockJournalLine& r) {
    return {{QStringLiteral("name"), r.name},
            {QStringLiteral("qty"), r.qty},
            {QStringLiteral("rate"), r.rate}};
}

// No id is included; both line lists become lists of name, qty and rate maps, even when empty.
QVariantMap toMap(const StockJournalRecord& r) {
    return {{QStringLiteral("voucher_no"), r.voucher_no},
            {QStringLiteral("date"), r.date},
            {QStringLiteral("narration"), r.narration},
            {QStringLiteral("consumption_items"), linesList(r.consumption_items)},
            {QStringLiteral("production_items"), linesList(r.production_items)}};
}

}  // namespace zubo
