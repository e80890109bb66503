// A supplier's bill without a window: its lines, totals and items text, the checks before any
// change, the save (replacing a stored bill of the same number in the same transaction) and the
// lines read back from a stored bill for editing. The purchase page reads its fields into a
// PurchaseDraft, asks its dialogs, and calls these.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "common/records.h"
#include "common/refusal.h"
#include "store/books.h"

namespace zubo {

// A line of the bill being entered, as the line-entry kit holds it: "entry_type" ("item" or
// "ledger"), "name", "qty" (0 for a ledger line), "rate" (a ledger line's amount), "gst_rate"
// (percent), "total" (qty x rate, or the amount), "gst_amount" (total x gst_rate / 100), and
// "serials" (a QStringList, set by the save for serial-tracked items). Nothing is rounded.
using PurchaseLineRecord = QVariantMap;

// A GST rate as typed on a ledger line (parse_gst_rate_text): "%" removed, blanks trimmed; empty
// is 0; a rate no line could hold (unreadable, over 100, more than two decimals) is -1.
double _parse_gst_rate_text(const QString& text);
// An item's GST rate from its `gst` text ("18%" gives 18, "" gives 0, an unreadable one -1).
double item_gst_rate(const InventoryItemRecord& item);

// The stock item a line or a pick-list label names: the text before " | Stock:", compared
// trimmed and ignoring case.
InventoryItemPtr find_inventory_item_by_label(const Books& books, const QString& text);

// New lines, or none when refused: an empty text, a quantity, rate, amount or GST rate that does
// not read as a finite number, or a negative one (the items text carries no sign, so nothing could
// read it back). Quantities, rates and amounts are rounded to two decimals, as the items text
// holds them. An item line names the stock item `item`, or the one its label
// names; a ledger line the ledger `ledger`, or the one named by the text before " (".
std::optional<PurchaseLineRecord> make_purchase_item_line(const Books& books,
                                                          const QString& item_text,
                                                          const InventoryItemPtr& item,
                                                          const QString& qty_text,
                                                          const QString& rate_text);
std::optional<PurchaseLineRecord> make_purchase_ledger_line(const Books& books,
                                                            const QString& ledger_text,
                                                            const LedgerPtr& ledger,
                                                            const QString& amount_text,
                                                            const QString& gst_text);

bool isLedgerLine(const PurchaseLineRecord& line);

struct PurchaseTotals {
    double taxable = 0.0;  // every line's total, summed and rounded to the paisa
    double gst = 0.0;      // every line's GST, summed and rounded to the paisa
    RoundOff round;        // of taxable + GST
};
PurchaseTotals purchase_totals(const std::vector<PurchaseLineRecord>& lines, bool auto_round_off);

// One entry of the items text: "Steel Rod x2.00 @₹150.00 = ₹300.00 (GST 18.0%)", then
// "\n  Serial No: SN1, SN2" when the line has serials; "Ledger: Freight @₹500.00 (GST 5.0%)".
QString format_purchase_item_summary(const PurchaseLineRecord& line);
QString purchase_items_text(const std::vector<PurchaseLineRecord>& lines);

// What the page holds when the operator saves.
struct PurchaseDraft {
    QString invoice_no;     // as typed
    QString supplier_text;  // the supplier field's text
    QString payment_mode;   // "Credit", "Cash" or "Bank"
    QDate date;
    QString narration;
    bool auto_round_off = true;
    std::vector<PurchaseLineRecord> lines;
    // The number of the stored bill the form was reopened from, which the save replaces without
    // asking; empty for a new bill (replace_question).
    QString reopened_no;
};

using PurchaseRefusal = Refusal;

// The checks before the accept dialog, in order: the bill number, the lines, the supplier of a
// Credit bill, and every item line naming a stock item (check_purchase_items).
std::optional<PurchaseRefusal> check_purchase(const Books& books, const PurchaseDraft& draft);
// Every item line must name a stock item of exactly that name (check_stock_items), read from the
// items text the lines make, as the posting reads it.
std::optional<PurchaseRefusal> check_purchase_items(const Books& books,
                                                    const std::vector<PurchaseLineRecord>& lines);
// The checks after the serial prompts: a tracked item's quantity must be a whole number (asked
// line by line before its prompt), and the cash or bank ledger the mode needs must exist.
std::optional<PurchaseRefusal> check_purchase_serial_quantity(const PurchaseLineRecord& line);
std::optional<PurchaseRefusal> check_purchase_settlement(const Books& books, const QString& mode);

// The lines of tracked items that need serials, in order (with their stock items).
std::vector<std::size_t> tracked_purchase_lines(const Books& books,
                                                const std::vector<PurchaseLineRecord>& lines);

// Saves the bill: one transaction that reverses and removes a stored bill of the same number,
// posts the new one (the supplier or the cash or bank ledger credited with the net, PURCHASE with
// the item lines, each ledger line's ledger, the INPUT GST), moves stock in, registers the lines'
// serials under the bill, appends the record and commits. Throws after rolling back and
// reloading the lists on any failure; a line naming no stock item throws before anything
// changes. The caller runs the global refresh.
PurchasePtr save_purchase_voucher(Books& books, const PurchaseDraft& draft);

// The lines of a stored items text, for editing: ledger entries and item entries, their totals
// computed anew; serial lines and anything else are dropped.
std::vector<PurchaseLineRecord> parse_purchase_items_text(const Books& books,
                                                          const QVariant& items);

}  // namespace zubo
