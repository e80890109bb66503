// Changes to the ledger list that are written at once: a new ledger appended, a ledger altered
// in place, a ledger removed, each followed by the whole-table rewrite. When the write fails the
// list and its indexes are put back as they were before the change, so what the operator was
// told had failed is neither refused later as a duplicate nor stored by the next ledger write.
// Also the test whether any voucher still names a ledger.
#pragma once

#include <QString>

#include "common/records.h"

namespace zubo {
class Books;
class Database;
}  // namespace zubo

namespace masters {

// Each writes the ledger table and commits; on failure the list is restored and the error passes
// on. The index must name a position of the list.
void append_ledger(zubo::Books& books, zubo::LedgerPtr ledger);
void replace_ledger(zubo::Books& books, int index, zubo::LedgerPtr ledger);
void remove_ledger(zubo::Books& books, int index);

// True when a stored voucher names the ledger: a receipt (received from, deposited to), payment
// (paid to, paid from), sale, purchase or note (party, settlement ledger), journal row (either
// ledger), or a sales or purchase ledger line. Names compare trimmed and in any case, as the
// posting finds ledgers. Database errors pass on.
bool ledger_has_vouchers(zubo::Database& db, const QString& name);

}  // namespace masters
