// Who a note can be raised against: the party list of the debit- and credit-note pages.
#pragma once

#include <vector>

#include "purchases/notes.h"
#include "store/books.h"

namespace zubo {

// A debit note goes to anyone the firm buys from, which includes customers who also sell to it:
// the ledgers of "Sundry Creditors" and "Sundry Debtors", in list order. A credit note goes to a
// customer: the ledgers whose group is exactly "Sundry Debtors", in list order.
std::vector<LedgerPtr> note_party_options(const Books& books, NoteKind kind);

}  // namespace zubo
