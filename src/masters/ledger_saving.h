// Changes to the ledger list that are written at once: a new ledger appended, a ledger altered
// in place, a ledger removed, each followed by the whole-table rewrite. An altered ledger takes
// its stored vouchers with it: a new name is written into every voucher that names the old one,
// in the same transaction, and a corrected opening moves the running balance by the difference.
// When a write fails the list, its indexes and the vouchers are put back as they were before
// the change, so what the operator was told had failed is neither refused later as a duplicate
// nor stored by the next ledger write. Also the test whether any voucher still names a ledger.
#pragma once

#include <QString>
#include <optional>

#include "common/records.h"
#include "common/refusal.h"

namespace zubo {
class Books;
class Database;
class VoucherRewrite;
}  // namespace zubo

namespace masters {

// What holds a ledger the posting finds by its fixed name (zubo::is_posting_ledger: SALES,
// PURCHASE, the six GST ledgers, Round Off). No stored voucher names it, so the usage test and the
// rename of named fields cannot see what posts to it; the postings the books keep of it can.
// Deleting it is refused while a stored voucher posts to it or its balance stands apart from its
// opening (a balance that would leave the books with it); renaming it is refused while a stored
// voucher posts to it, since the posting, every reversal, the statements and the export would go
// on finding the name and not the ledger. A new name that the look-ups read as the old one (a
// change of letter case or blanks) still finds it and is no rename here. None for every other
// ledger and change: "Cannot Delete Ledger" / "Cannot Rename Ledger" with why, else.
std::optional<zubo::Refusal> posting_ledger_deletion_refusal(const zubo::Books& books,
                                                             const zubo::LedgerRecord& ledger);
std::optional<zubo::Refusal> posting_ledger_rename_refusal(const zubo::Books& books,
                                                           const zubo::LedgerRecord& ledger,
                                                           const QString& new_name);

// Each writes the ledger table and commits; on failure the list is restored and the error passes
// on. The index must name a position of the list.
void append_ledger(zubo::Books& books, zubo::LedgerPtr ledger);
// Puts a new record in place of the ledger at index. The record's running balance is the old
// ledger's, moved by the change of the opening (side and amount, in paise); a name another
// ledger has (trimmed, any case) is refused. When the name changed and the old name finds this
// ledger, every stored voucher naming the old name (trimmed, any case) is given the new one
// (rename_ledger_in_vouchers), in the transaction of the ledger table. A rename of a posting
// ledger that posting_ledger_rename_refusal refuses throws its message, changing nothing.
void replace_ledger(zubo::Books& books, int index, zubo::LedgerPtr ledger);
// Refuses (throws, changing nothing) what posting_ledger_deletion_refusal refuses.
void remove_ledger(zubo::Books& books, int index);

// Writes the new name (trimmed) into every field of a stored voucher that names the old one as
// the look-ups do (trimmed, any case): receipts, payments and journal rows on both sides, the
// parties and settlement ledgers of sales, purchases and notes, and the "Ledger: " lines of
// their items texts; memory and rows alike, through `rewrite`, joining the open transaction.
void rename_ledger_in_vouchers(zubo::Books& books, const QString& old_name, const QString& new_name,
                               zubo::VoucherRewrite& rewrite);
// The items text with the name of every "Ledger: " line that names old_name (as the look-ups
// compare) replaced by new_name, everything else as it was; `changed` says whether any was.
QString splice_ledger_line_names(const QString& items, const QString& old_name,
                                 const QString& new_name, bool* changed = nullptr);

// True when a stored voucher names the ledger: a receipt (received from, deposited to), payment
// (paid to, paid from), sale, purchase or note (party, settlement ledger, ledger lines), or a
// journal row (either ledger): the fields the rename carries. Names compare trimmed and in any
// case, as the posting finds ledgers. Database errors pass on.
bool ledger_has_vouchers(zubo::Database& db, const QString& name);

}  // namespace masters
