/*
 * Picks the ledgers a debit or credit note may name as its party, going only by each ledger's
 * group.
 */
#include "purchases/note_parties.h"

namespace zubo {

std::vector<LedgerPtr> note_party_options(const Books& books, NoteKind kind) {
    std::vector<LedgerPtr> parties;
    for (const LedgerPtr& ledger : books.ledgers) {
        if (!ledger) continue;
        const QString group = textOf(ledger->group);
        const bool debtor = group == QLatin1String("Sundry Debtors");
        const bool creditor = group == QLatin1String("Sundry Creditors");
        // A debtor qualifies for either kind, a creditor only for a debit note; null ledgers were
        // skipped above.
        if (debtor || (kind == NoteKind::Debit && creditor)) parties.push_back(ledger);
    }
    return parties;
}

}  // namespace zubo
