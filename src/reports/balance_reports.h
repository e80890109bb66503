// The bodies of the reports page that read balances and stock: the party balances (Receivables,
// Payables), the account statement (Ledger Report), the item statement (Item Ledger) and the
// valued stock list (Stock Summary). Ledgers and stock items come from the in-memory lists,
// vouchers from their tables through the books' connection with values bound; nothing is written.
#pragma once

#include "reports/report_period.h"
#include "reports/report_table.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

namespace zubo {
class Books;
struct LedgerRecord;
}  // namespace zubo

namespace zubo::reports {

// A ledger's closing balance as the party lists read it: the side "DR" unless the trimmed,
// upper-cased `closing_type` is "CR"; a negative amount shows as its magnitude on the other side.
struct SidedAmount {
    QString side;
    double amount = 0.0;
};
SidedAmount _normalized_ledger_balance(const LedgerRecord& ledger);

// "Receivables" (Sundry Debtors, due on DR) or "Payables" (Sundry Creditors, due on CR): one row
// per party with a balance, due parties first, with the total line.
ReportTable _show_party_balance_report(Books& books, const QString& report_type);

// The statement of the ledger whose name equals `ledger_name` exactly, over the period; the
// headers alone when no ledger has that name.
ReportTable ledger_report(Books& books, const QString& ledger_name, const Period& period);

// The movements of a stock item over the period, found by its name literally in the items
// texts and by its trimmed name in the stock journals; closes at the item's current quantity.
ReportTable item_ledger(Books& books, const QString& item_name, const Period& period);

// The item lines of a voucher's items text as the Stock Summary counts them: (trimmed name,
// quantity) for each line that begins with a name, " x", a quantity and a rate.
std::vector<std::pair<QString, double>> parse_items(QStringView items_text);

// Quantities by lower-cased trimmed item name.
using ItemQuantities = QHash<QString, double>;
// Adds the item lines of one voucher: to `in_range` when its date lies in [from, to], to `after`
// when it lies after `to`; an earlier voucher adds nothing. Dates compare as stored text.
void accumulate_items(const QString& date, QStringView items_text, const QString& from,
                      const QString& to, ItemQuantities& in_range, ItemQuantities& after);

// Every stock item with its opening, inward, outward and closing quantity and value over the
// period, valued at its purchase price.
ReportTable stock_summary(Books& books, const Period& period);

}  // namespace zubo::reports
