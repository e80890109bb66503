// What the reports page's row actions decide without a window: which voucher kind a row type
// names, the item rows a stored sale is reprinted with, the vouchers of a period that the batch
// print writes, and the texts of the boxes that follow.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "common/records.h"
#include "common/sale_line.h"
#include "reports/report_period.h"
#include "store/books.h"
#include "store/reversal.h"

namespace zubo::reports {

// The kind a row's type names: every name delete_transaction knows, and "Stock Journal
// Report" too; none for anything else ("Opening" included).
std::optional<VoucherKind> row_action_kind(const QString& row_type);

// The "Row Export" text of a print asked on a journal or stock-journal row, ending with the
// shown report's name and a full stop.
QString row_export_text(const QString& report_name);

// The first stored sale whose invoice number, as text, equals the number; null when none.
SalePtr find_stored_sale(const Books& books, const QString& invoice_no);
// The first ledger whose trimmed name equals the trimmed customer exactly (letter case counts);
// null when none, and for an empty customer.
LedgerPtr reprint_customer(const Books& books, const QVariant& customer);

// The rows a stored sale is reprinted with, read from its items text line by line (each
// trimmed): "name xQTY @₹RATE (GST G%)" (the "%" optional) gives an item row with the HSN and
// unit of the first stock item of exactly that trimmed name ("N/A" and "Pcs" when none), no
// entry type and an empty serial list; "Serial No: A1, A2" (any case) under an item row gives
// it those serials; "Ledger: NAME @₹AMOUNT (GST G%)" gives a ledger row of that amount and
// rate, so that the rows add up to the stored taxable value and tax; every other line is
// skipped, as is a line whose numbers do not read.
std::vector<SaleLineRecord> reprint_rows_from_items_text(const Books& books, const QString& items);
// The rows a stored sale is reprinted with: reprint_rows_from_items_text of its items text, and
// when those fall short of its stored taxable value (a sale taken from Tally), one unitemised
// row more for the rest of its taxable value and GST (pdf::unitemised_rest), so that the rows,
// the GST analysis and the summary all show the stored figures.
std::vector<SaleLineRecord> reprint_rows(const Books& books, const SaleRecord& sale);

// Whether a stored date, as "yyyy-MM-dd" text, lies within the period, both ends included.
bool dated_within(const QVariant& date, const Period& period);

// The invoice numbers of the sales dated within the period: read from the `sales` table in
// date order; when that read fails or finds none, from the in-memory list in list order.
QStringList sales_numbers_in_period(Books& books, const Period& period);

// "Export Complete": "{count} sales invoices exported to Documents." and so on; with a line
// "Some invoices could not be exported." (notes: "Some notes ...") when any failed.
QString export_complete_text(VoucherKind kind, int exported, bool any_failed);

}  // namespace zubo::reports
