// The posting rules every voucher shares: the round-off of a total, the move of one running
// balance, the choice of the cash and bank ledgers, the GST split, and the posting and undoing
// of a voucher's entries. They change records in memory only; the caller saves.
#include <cmath>

#include "common/errors.h"
#include "common/logging.h"
#include "common/numbers.h"
#include "common/state_codes.h"
#include "store/books.h"
#include "store/voucher_entries.h"

namespace zubo {

// The total is first rounded to the paisa, as every voucher figure is, so the net less the
// round-off is that total exactly and a rounded voucher comes to whole rupees.
RoundOff calculate_round_off(double amount, bool enabled) {
    const VoucherFigures f = voucher_figures(amount, 0.0, enabled);
    return {rupees_of(f.round_off), rupees_of(f.net)};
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

// A balance is a magnitude and a side, kept in whole paise. Debits add and credits take away
// from the signed balance (DR positive); the side is the sign of the result. A result of exactly
// zero stands on the ledger's own side (its opening side), so a voucher that took a ledger across
// to the other side and is then undone leaves it exactly as it was, "0.00 DR" and not "0.00 CR".
//
// An older version posted unrounded figures and kept its balances unrounded (SALES at 3000.6912):
// such a balance keeps what it holds beyond whole paise, and `rest` (an older voucher's own,
// LedgerEntry::rest) moves it, so that undoing every older voucher brings the ledger back to its
// opening to the paisa, whichever vouchers of today were posted and undone in between. Every
// balance of books made now stays whole paise.
void adjust_ledger_paise(LedgerRecord* ledger, Paise amount, double rest) {
    if (!ledger) return;
    const bool wasDebit = balanceSide(ledger->closing_type) == QLatin1String("DR");
    const double stored = numberOf(ledger->closing_amount);
    const Paise current = to_paise(stored);
    const Paise next = (wasDebit ? current : -current) + amount;
    const double beyond = (wasDebit ? 1.0 : -1.0) * beyond_paise(stored) + rest;
    // Whole paise exactly, but for what an older version's balance holds beyond them.
    const double balance = rupees_of(next) + (std::fabs(beyond) < 1e-6 ? 0.0 : beyond);
    const bool ownSideDebit = balanceSide(ledger->opening_type) == QLatin1String("DR");
    const bool debit = balance > 0 || (balance == 0 && ownSideDebit);
    ledger->closing_amount = std::fabs(balance);
    ledger->closing_type = debit ? QStringLiteral("DR") : QStringLiteral("CR");
    ledger->touched = true;
}

Paise opening_paise(const LedgerRecord& ledger) {
    const Paise amount = to_paise(ledger.opening_amount);
    return balanceSide(ledger.opening_type) == QLatin1String("DR") ? amount : -amount;
}

std::optional<Paise> readable_opening_paise(const LedgerRecord& ledger) {
    try {
        return opening_paise(ledger);
    } catch (const ZuboError&) {
        return std::nullopt;
    }
}

void move_balance_to_opening(LedgerRecord* ledger, std::optional<Paise> opening_before) {
    if (!ledger) return;
    const Paise opening = opening_paise(*ledger);
    if (opening_before) adjust_ledger_paise(ledger, opening - *opening_before);
}

void adjust_ledger_balance(LedgerRecord* ledger, double amount, bool is_debit) {
    if (!ledger) return;
    const Paise paise = to_paise(amount);
    adjust_ledger_paise(ledger, is_debit ? paise : -paise);
}

QString stateCodeOf(const QVariant& gstin, const QVariant& state) {
    const QString number = textOf(gstin).trimmed();
    if (number.size() >= 2 && number[0] >= QLatin1Char('0') && number[0] <= QLatin1Char('9') &&
        number[1] >= QLatin1Char('0') && number[1] <= QLatin1Char('9')) {
        return number.left(2);
    }
    return stateCodeForName(textOf(state));
}

QString firmStateCodeOf(const QVariantMap& session) {
    const QString code =
        stateCodeOf(session.value(QStringLiteral("gstin")), session.value(QStringLiteral("state")));
    return code.isEmpty() ? QStringLiteral("08") : code;
}

QString firmStateNameOf(const QVariantMap& session) {
    QString name = stateNameForCode(firmStateCodeOf(session));
    if (name.isEmpty())
        name = stateNameForCode(stateCodeForName(textOf(session.value(QStringLiteral("state")))));
    return name.isEmpty() ? stateNameForCode(QStringLiteral("08")) : name;
}

QString Books::firmStateCode() const { return firmStateCodeOf(user); }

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

// The tax ledgers' shares of a voucher's GST, in rupees, by the one split rule; nothing for no
// tax.
GstSplit Books::get_gst_split(const QVariant& party_name, const QVariant& gst_amount) const {
    if (to_paise(gst_amount) <= 0) return {};
    return gst_split_in_rupees(gst_amount, is_inter_state(*this, party_name));
}

GstSplit gst_split_in_rupees(const QVariant& gst_amount, bool inter_state) {
    if (to_paise(gst_amount) <= 0) return {};
    const GstParts parts = split_stored_gst(gst_amount, inter_state);
    return {rupees_of(parts.cgst), rupees_of(parts.sgst), rupees_of(parts.igst)};
}

// Sales credit the OUTPUT ledgers and purchases debit the INPUT ones; a reversal or a return
// posts the other way. A missing tax ledger is skipped.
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

LedgerPtr Books::round_off_ledger() {
    if (LedgerPtr existing = find_ledger_by_name(kRoundOffLedger)) return existing;
    auto ledger = std::make_shared<LedgerRecord>();
    ledger->name = kRoundOffLedger;
    ledger->group = kRoundOffGroup;
    ledger->opening_type = QStringLiteral("DR");
    ledger->closing_type = QStringLiteral("DR");
    ledger->opening_amount = 0.0;
    ledger->closing_amount = 0.0;
    ledger->gst_type = QStringLiteral("Regular");
    // Marked touched so that the voucher's own row writes insert it, inside its transaction.
    ledger->touched = true;
    ledgers.push_back(ledger);
    _rebuild_ledger_indexes();
    return ledger;
}

// Every entry must land on a ledger: a voucher that posts one side only would unbalance the
// books. So all ledgers are checked before any balance moves.
void Books::post_entries(const VoucherEntries& entries) {
    for (const LedgerEntry& e : entries.ledgers) {
        if (e.ledger || _ledger_lookup_key(e.name) == _ledger_lookup_key(kRoundOffLedger)) continue;
        if (e.name.isEmpty())
            throw ZuboError(QStringLiteral("No ledger takes an amount of this voucher."));
        throw ZuboError(QStringLiteral("The ledger '%1' does not exist.").arg(e.name));
    }
    if (entries.balance() != 0)
        throw ZuboError(QStringLiteral("The voucher's debits and credits differ."));
    for (const LedgerEntry& e : entries.ledgers)
        adjust_ledger_paise(e.ledger ? e.ledger : round_off_ledger(), e.amount, e.rest);
    // The items by name only for a voucher that moves stock: an import posts a hundred thousand
    // vouchers that move none.
    if (entries.stock.empty()) return;
    StockMoves stock(inventory_items);
    for (const StockEntry& s : entries.stock) stock.move(s.name, s.qty);
}

// Undoing a stored voucher: the mirror of its entries. A ledger that has gone since (older builds
// let one be deleted) cannot take its share back; that is logged and the rest is undone.
void Books::reverse_entries(const VoucherEntries& entries) {
    const VoucherEntries mirror = entries.mirrored();
    for (const LedgerEntry& e : mirror.ledgers) {
        LedgerPtr target = e.ledger;
        if (!target && _ledger_lookup_key(e.name) == _ledger_lookup_key(kRoundOffLedger))
            target = round_off_ledger();
        if (!target) {
            Logger("zubo.store")
                .warning(QStringLiteral("Undoing a voucher: the ledger '%1' no longer exists")
                             .arg(e.name));
            continue;
        }
        adjust_ledger_paise(target, e.amount, e.rest);
    }
    if (mirror.stock.empty()) return;
    StockMoves stock(inventory_items);
    for (const StockEntry& s : mirror.stock) stock.move(s.name, s.qty);
}

QString Books::settlement_ledger_for(const QString& mode) const {
    if (mode != QLatin1String("Cash") && mode != QLatin1String("Bank")) return QString();
    const LedgerPtr ledger = side_ledger(*this, mode, QVariant(),
                                         replaced_mode == mode ? replaced_settlement : QVariant());
    return ledger ? textOf(ledger->name) : QString();
}

}  // namespace zubo
