// The bodies of the reports page that read balances and stock: the party balances (Receivables,
// Payables), the account statement (Ledger Report), the item statement (Item Ledger) and the
// valued stock list (Stock Summary). Ledgers, stock items and vouchers come from the in-memory
// lists; the statements read each voucher through its entries (voucher_entries), the same
// entries the posting applied, so what they show adds up to the balances and quantities the
// books hold. Nothing is written.
#pragma once

#include <QString>

#include "reports/report_period.h"
#include "reports/report_table.h"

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

// The statement of the ledger whose name equals `ledger_name` exactly, over the period: it opens
// at the ledger's balance on the first day (the master's opening and every entry dated before),
// lists the ledger's own entries of the period in date and storage order, and closes at the
// running balance, which is the ledger's closing balance when the period runs to today. The
// headers alone when no ledger has that name.
ReportTable ledger_report(Books& books, const QString& ledger_name, const Period& period);

// The movements of a stock item over the period: the stock entries of every voucher kind that
// name it exactly, stock journals included. It opens at the item's stock on the period's first
// day and closes at its stock on the last: the current quantity less what vouchers dated after
// the period moved, as the Stock Summary works it out.
ReportTable item_ledger(Books& books, const QString& item_name, const Period& period);

// Every stock item with its opening, inward, outward and closing quantity and value over the
// period, valued at its purchase price. The closing is the item's running quantity less what
// vouchers dated after the period moved.
ReportTable stock_summary(Books& books, const Period& period);

}  // namespace zubo::reports
