// What a save under a stored number would replace, said before it does. A sale, purchase, note,
// journal or stock journal saved under the number of one already stored takes its place; a
// voucher reopened for editing does so as a matter of course, while a new one typed under a
// stored number asks first, naming every voucher it would replace.
#pragma once

#include <QString>
#include <optional>

#include "store/reversal.h"

namespace zubo {

class Books;

// The question the save of a new voucher of the kind asks before it replaces the stored one
// under `number` (trimmed, as the saver stores it):
//   "Sales invoice INV-001 of Patil Stores, Rs. 2100.00, is already stored. Replace it?"
//   "Purchase invoice 7781 of Kaveri Foods, Rs. 1705.00, ..." (a bill is one per number,
//   whatever its supplier, so the stored bill's supplier is named),
//   "Debit note DN-001 of ...", "Credit note CN-001 of ...",
//   "Journal voucher JV-001, Rs. 500.00, ..." (the amounts its rows posted),
//   "Stock journal SJ-001, Rs. 399.50 consumed and Rs. 400.00 produced, ...".
// The number is matched as the books compare numbers (voucher_number_key, the match the
// replacement makes), so a stored " INV-002 " is asked about before a new "INV-002" replaces it.
// The save removes every stored voucher of the number, and the question names every one of them
// but the voucher the page holds reopened (`reopened`, the stored form the page was reopened
// from: its first stored row, or for a journal all the rows of that form, which the save replaces
// unasked, whatever blanks the form has). Where that leaves several (older books may hold
// " INV-7 " and "INV-7" as two sales), each is named on a line of its own in the same words,
// its number as stored in quotes, and the question ends "Replace them?":
//   Sales invoice " INV-7 " of Mehta Textiles, Rs. 354.00, is already stored.
//   Sales invoice "INV-7" of Kaveri Foods, Rs. 1180.00, is already stored.
//   Replace them?
// A journal is one voucher a stored form, named with the amount its rows posted. None when the
// save removes no voucher but the reopened one, and for receipts and payments, which refuse a
// stored number instead. Reads the stored rows through the number's index; errors pass on.
std::optional<QString> replace_question(Books& books, VoucherKind kind, const QString& number,
                                        const QString& reopened);

// The title of that question.
inline const QString kReplaceVoucherTitle = QStringLiteral("Replace Voucher");

}  // namespace zubo
