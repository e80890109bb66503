// The rules of a sales invoice that need no window: the next invoice number, the items text of
// the lines, the totals with their round-off, the checks a save makes before it changes
// anything, the postings, the stored record, and the lines of a stored invoice read back for
// editing. The sales page gathers what the operator entered into a SaleDraft and calls these.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "common/numbers.h"
#include "common/records.h"
#include "common/refusal.h"
#include "common/sale_line.h"
#include "store/books.h"
#include "store/session.h"

namespace zubo {

inline const QString kCashSaleCustomer = QStringLiteral("CASH SALE");

// --- numbering ---

// "INV-" and one more than the highest whole number after the first "-" of the numbers that,
// trimmed and upper-cased, begin with "INV-" (others and unreadable ones are skipped); at least
// three digits, zero-padded: "INV-001" when there is none, "INV-1000" after "INV-999".
QString next_invoice_number(const QStringList& stored_numbers);
// The same over the numbers of the `sales` table; "INV-001" when the table cannot be read.
QString generate_invoice_no(Books& books);

// --- the lines ---

// "Pen x10.00 @₹100.00 (GST 18.0%)", with "\n  Serial No: A1, A2" under a line with serials
// (trimmed, empty ones dropped); a ledger line "Ledger: Freight @₹200.00 (GST 18.0%)".
QString format_sale_item_summary(const SaleLineRecord& line);
// The entries of all lines joined by single line feeds, in line order.
QString sale_items_text(const std::vector<SaleLineRecord>& lines);

// An item line for a stock item: its name, HSN ("N/A" when it has none), unit ("Pcs" when it
// has none) and GST rate (its `gst` without "%", empty as 0). The quantity and rate are rounded
// to two decimals, so the posting moves exactly what the stored text holds.
SaleLineRecord make_sale_item_line(const InventoryItemRecord& item, double qty, double rate);
SaleLineRecord make_sale_ledger_line(const QString& ledger_name, double amount, double gst_rate);

// The invoice's figures by the one rounding rule (voucher_figures): what the page shows, the
// record stores, the tax invoice prints and the ledgers receive.
struct SaleTotals {
    double taxable = 0.0;  // the lines' taxable values summed, rounded to the paisa
    double gst = 0.0;      // their GST summed, rounded to the paisa
    double total = 0.0;    // taxable + gst
    RoundOff round;        // of `total`, as the totals row shows it
};
SaleTotals sale_totals(const std::vector<SaleLineRecord>& lines, bool auto_round_off);

// --- the invoice and its save ---

struct SaleDraft {
    QString invoice_no;                               // as typed; trimmed by the save
    QString customer_text;                            // the customer field's text
    QString payment_mode = QStringLiteral("Credit");  // "Credit", "Cash" or "Bank"
    QDate date;
    QString narration;
    bool auto_round_off = true;
    // In entry order; tracked item lines carry their chosen serials.
    std::vector<SaleLineRecord> lines;
    // The number of the stored invoice the form was reopened from, which the save replaces
    // without asking; empty for a new invoice (replace_question).
    QString reopened_no;
};

// A check that stops the save: a warning with its title and text.
using SaleRefusal = Refusal;

// The customer text up to " (Bal:", trimmed.
QString sale_customer_name(const QString& customer_text);

// The number, at least one line and, for a credit sale, a customer that resolves to a ledger.
std::optional<SaleRefusal> check_sale_header(const Books& books, const SaleDraft& draft);
// A tracked item's line must have a whole quantity ("Serial Tracking").
std::optional<SaleRefusal> check_tracked_quantity(const SaleLineRecord& line);
// Every item line must name a stock item of exactly that name (check_stock_items), read from the
// items text the lines make, as the posting reads it.
std::optional<SaleRefusal> check_sale_items(const Books& books,
                                            const std::vector<SaleLineRecord>& lines);
// The cash ledger of a Cash sale or the bank ledger of a Bank sale must exist.
std::optional<SaleRefusal> check_sale_settlement(const Books& books, const QString& payment_mode);

// The record of the draft: number and narration trimmed, the customer text before its balance
// ("CASH SALE" when empty), the sums, the round-off and net of taxable + GST, the date as
// "yyyy-MM-dd", the items text and the mode. The settlement ledger is filled by the posting.
SaleRecord build_sale_record(const SaleDraft& draft);

// Posts the sale's entries (voucher_entries) in memory and appends its record to `books.sales`;
// meant to run inside Books::store_voucher. A Cash or Bank sale first names its settlement
// ledger (that of the invoice it replaces, when it had the same mode); the chosen serials are
// marked sold. Throws (so the store rolls back) when an entry has no ledger or a serial was sold
// on another invoice meanwhile.
void post_sale(Books& books, const SaleDraft& draft, SaleRecord record);

// Validates nothing but the items: a line naming no stock item throws before anything changes
// (check_sale_items). Stores the draft as one voucher, replacing a stored invoice of the same
// number (reversed first) in the same transaction. On failure everything is rolled back, the
// lists are read again and the error passes on. Returns the stored record.
SalePtr store_sale(Books& books, const SaleDraft& draft);

// --- reopening ---

// The lines of a stored items text: "Ledger: " lines, and item lines whose stock item still
// exists under exactly that name (HSN and unit from it); serial lines and anything else are
// dropped.
std::vector<SaleLineRecord> sale_lines_from_items_text(const Books& books, const QVariant& items);

}  // namespace zubo
