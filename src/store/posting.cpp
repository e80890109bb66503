// The posting rules every voucher shares: the round-off of a total, the move of one running
// balance, the choice of the cash, bank, sales and purchase ledgers, and the GST split with its
// posting to the tax ledgers. They change ledger records in memory only; the caller saves.
#include "store/books.h"

#include "common/numbers.h"
#include "common/state_codes.h"

#include <cmath>

namespace zubo {

// The net is the rounded rupee itself. Adding the two-decimal round-off back to the total can
// miss it by a paisa (1023.625: round-off 0.38, and 1023.625 + 0.38 is 1024.005, which rounds to
// 1024.01), and a rounded voucher must come to whole rupees.
RoundOff calculate_round_off(double amount, bool enabled) {
    if (!enabled) return {0.0, round2(amount)};
    const double rounded = roundRupee(amount);
    const double roundOff = round2(rounded - amount);
    return {roundOff, rounded + 0.0};
}

RoundOff calculate_round_off(const QVariant& amount, bool enabled) {
    return calculate_round_off(numberOf(amount), enabled);
}

QString format_round_off_text(double round_off) {
    const QString sign = round_off >= 0 ? QStringLiteral("+") : QStringLiteral("-");
    return QStringLiteral("Round Off: ") + sign + QStringLiteral("₹") + fixed(std::fabs(round_off));
}

QString balanceSide(const QVariant& closingType) {
    const QString side = textOf(closingType);
    return side.isEmpty() ? QStringLiteral("DR") : side;
}

// A balance is a magnitude and a side. Posting on the ledger's own side grows it; posting on
// the other side shrinks it, and once it would go below zero the side turns over and the
// magnitude is what is left. Exactly zero keeps the side just set.
void adjust_ledger_balance(LedgerRecord* ledger, double amount, bool is_debit) {
    if (!ledger) return;
    const double current = numberOf(ledger->closing_amount);
    const QString side = balanceSide(ledger->closing_type);
    double value = 0.0;
    QString newSide;
    if (is_debit) {
        if (side == QLatin1String("DR")) {
            value = current + amount;
            newSide = QStringLiteral("DR");
        } else {
            value = current - amount;
            newSide = QStringLiteral("CR");
        }
    } else {
        if (side == QLatin1String("CR")) {
            value = current + amount;
            newSide = QStringLiteral("CR");
        } else {
            value = current - amount;
            newSide = QStringLiteral("DR");
        }
    }
    if (value < 0) newSide = newSide == QLatin1String("DR") ? QStringLiteral("CR") : QStringLiteral("DR");
    ledger->closing_amount = std::fabs(value);
    ledger->closing_type = newSide;
    ledger->touched = true;
}

QString stateCodeOf(const QVariant& gstin, const QVariant& state) {
    const QString number = textOf(gstin).trimmed();
    if (number.size() >= 2 && number[0] >= QLatin1Char('0') && number[0] <= QLatin1Char('9') &&
        number[1] >= QLatin1Char('0') && number[1] <= QLatin1Char('9')) {
        return number.left(2);
    }
    return stateCodeForName(textOf(state));
}

QString Books::firmStateCode() const {
    const QString code =
        stateCodeOf(user.value(QStringLiteral("gstin")), user.value(QStringLiteral("state")));
    return code.isEmpty() ? QStringLiteral("08") : code;
}

LedgerPtr Books::find_ledger_by_group(const QStringList& allowed_groups) const {
    for (const QString& group : allowed_groups) {
        const auto it = _ledgers_by_group.constFind(group);
        if (it != _ledgers_by_group.constEnd() && !it->empty()) return it->front();
    }
    return nullptr;
}

// The cash ledger of Cash vouchers. A firm that keeps a cash ledger of its own beside the
// default CASH posts to its own: of several, the one not named CASH that carries the most money
// (opening plus closing, then opening, then closing; ties to the earlier).
LedgerPtr Books::get_default_cash_ledger() const {
    const auto it = _ledgers_by_group.constFind(QStringLiteral("Cash-in-Hand"));
    if (it == _ledgers_by_group.constEnd() || it->empty()) return nullptr;
    const std::vector<LedgerPtr>& cash = *it;
    if (cash.size() == 1) return cash.front();
    LedgerPtr best;
    double bestSum = 0.0;
    double bestOpening = 0.0;
    double bestClosing = 0.0;
    for (const LedgerPtr& ledger : cash) {
        if (textOf(ledger->name).trimmed().toUpper() == QLatin1String("CASH")) continue;
        const double opening = numberOf(ledger->opening_amount);
        const double closing = numberOf(ledger->closing_amount);
        const double sum = opening + closing;
        const bool better = !best || sum > bestSum || (sum == bestSum && opening > bestOpening) ||
                            (sum == bestSum && opening == bestOpening && closing > bestClosing);
        if (better) {
            best = ledger;
            bestSum = sum;
            bestOpening = opening;
            bestClosing = closing;
        }
    }
    if (best) return best;
    if (LedgerPtr named = find_ledger_by_name(QStringLiteral("CASH"))) return named;
    return cash.front();
}

// CGST and SGST when the party is in the firm's state (or its state is unknown), IGST when it
// is elsewhere. The GSTIN's first two digits win over a state name on either side. CGST is half
// the tax rounded to paise and SGST what is left, so the two always add up to the tax.
GstSplit Books::get_gst_split(const QVariant& party_name, const QVariant& gst_amount) const {
    const double gst = numberOf(gst_amount);
    if (gst <= 0) return {};
    const LedgerPtr party = find_ledger_by_name(party_name);
    const QString firmCode = firmStateCode();
    const QString partyCode = party ? stateCodeOf(party->gst_number, party->state) : QString();
    GstSplit split;
    if (partyCode.isEmpty() || partyCode == firmCode) {
        split.cgst = round2(gst / 2.0);
        split.sgst = round2(gst - split.cgst);
    } else {
        split.igst = round2(gst);
    }
    return split;
}

// Sales credit the OUTPUT ledgers and purchases debit the INPUT ones; a reversal or a return
// posts the other way. A missing tax ledger is skipped: the caller has already decided the
// voucher is valid.
void Books::post_gst_ledgers(const QVariant& party_name, const QVariant& gst_amount, bool is_sale,
                             bool reverse) {
    const GstSplit split = get_gst_split(party_name, gst_amount);
    const bool isDebit = is_sale ? reverse : !reverse;
    const struct {
        double amount;
        const char* output;
        const char* input;
    } parts[] = {{split.cgst, "CGST OUTPUT", "CGST INPUT"},
                 {split.sgst, "SGST OUTPUT", "SGST INPUT"},
                 {split.igst, "IGST OUTPUT", "IGST INPUT"}};
    for (const auto& part : parts) {
        if (part.amount <= 0) continue;
        const LedgerPtr ledger =
            find_ledger_by_name(QString::fromLatin1(is_sale ? part.output : part.input));
        if (!ledger) continue;
        adjust_ledger_balance(ledger, part.amount, isDebit);
    }
}

}  // namespace zubo
