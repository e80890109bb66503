// A voucher's entries: which ledgers it debits and credits, by how many paise, and which stock
// items it moves, by how much. Every voucher kind has its entries worked out here and nowhere
// else; the posting applies them, the reversal applies their mirror, and the reports read them,
// so the books and what they show cannot drift apart.
//
// Money is whole paise. The figures of a voucher are rounded once (voucher_figures), the GST is
// split once (split_stored_gst), and the round-off is the entry that makes the voucher balance, so
// the entries of every voucher sum to zero, those stored by older builds included. An older
// version stored and posted its figures unrounded; its vouchers' entries carry what their figures
// held beyond whole paise beside the paise (LedgerEntry::rest), so that undoing one takes back
// from each ledger what it gave it.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/records.h"
#include "common/refusal.h"
#include "store/reversal.h"

namespace zubo {

class Books;

using Paise = std::int64_t;

// A two-decimal amount as paise: the double rounded to the nearest hundredth (exact ties to
// even), then counted. Throws ZuboError for a value too large for the books (1e15 and over).
Paise to_paise(double rupees);
// A stored amount (numberOf: no value and empty text are 0, other text throws).
Paise to_paise(const QVariant& rupees);
// The double nearest to the paise as rupees; zero has no sign.
double rupees_of(Paise paise);

// The one rounding rule of a voucher's figures. The taxable value and the GST are each rounded
// to the paisa once, from the sums of the lines; the gross is their sum; with Auto Round Off the
// net is the gross rounded to the whole rupee (an exact half goes to the even rupee) and the
// round-off is the difference, else the net is the gross and there is no round-off.
struct VoucherFigures {
    Paise taxable = 0;
    Paise gst = 0;
    Paise round_off = 0;
    Paise net = 0;
};
VoucherFigures voucher_figures(double taxable, double gst, bool auto_round_off);

// The GST of a voucher in its parts: within the firm's state CGST is half the tax rounded to the
// paisa (the exact double of the half, ties to even: 0.25 gives 0.12, while 0.01 gives 0.01 as
// the double 0.005 lies just above the tie) and SGST the rest, so the halves always add up;
// across states it is all IGST.
struct GstParts {
    Paise cgst = 0;
    Paise sgst = 0;
    Paise igst = 0;
};
GstParts split_gst(Paise gst, bool inter_state);
// The GST of a stored voucher as it was posted, from the tax as stored: within the firm's state
// CGST is half of it rounded to the paisa and SGST the tax less that half, rounded; across states
// IGST is the tax rounded. An older version stored the tax unrounded and posted it so: 841.7718
// gave CGST 420.89 and SGST 420.88, where the halves of the rounded 841.77 are 420.88 and 420.89;
// and a tax of 0 or less it did not post. For a tax in whole paise, as every save of today
// stores it, this is split_gst's split. Throws as to_paise for a value that is no amount.
GstParts split_stored_gst(const QVariant& gst, bool inter_state);

// What a stored amount holds beyond whole paise (0.0018 of 841.7718), in rupees, under half a
// paisa either way; 0 for an amount of whole paise, every amount saved today.
double beyond_paise(double rupees);
double beyond_paise(const QVariant& rupees);

// Which way a sale's, purchase's or note's GST went, as its row keeps it (`gst_split`): all to
// IGST, or halves to CGST and SGST. The save decides it from the party's master and stores it, so
// that a later change of the party's state or GSTIN re-splits only vouchers saved after it, and
// what a voucher posted is what its reversal, its reports, its reprint and the export read.
inline const QString kGstSplitIgst = QStringLiteral("IGST");
inline const QString kGstSplitCgstSgst = QStringLiteral("CGST_SGST");
// The stored text of a split.
inline QString gst_split_text(bool inter_state) {
    return inter_state ? kGstSplitIgst : kGstSplitCgstSgst;
}
// What a stored split says: IGST (true), CGST and SGST (false), or nothing it can read (no value,
// as a hand-edited file may have, or other text).
std::optional<bool> stored_inter_state(const QVariant& gst_split);

// The ledger that takes a voucher's round-off, created in the books the first time one is
// posted.
inline const QString kRoundOffLedger = QStringLiteral("Round Off");
inline const QString kRoundOffGroup = QStringLiteral("Indirect Expenses");

// The ledgers the posting finds by a fixed name rather than by a name the voucher stores: SALES
// and PURCHASE take the income and cost of sales, purchases and notes, the six GST ledgers their
// tax, "Round Off" what makes them balance. No stored voucher names them, so what keeps their
// entries is the postings they hold (Books::ledger_postings): while a stored voucher posts to one
// it keeps its name and its place in the books.
inline const QString kSalesLedger = QStringLiteral("SALES");
inline const QString kPurchaseLedger = QStringLiteral("PURCHASE");
// SALES, PURCHASE, CGST OUTPUT, CGST INPUT, SGST OUTPUT, SGST INPUT, IGST OUTPUT, IGST INPUT,
// Round Off.
const QStringList& posting_ledger_names();
// Whether the name is one of them, as the look-ups compare (trimmed, any case).
bool is_posting_ledger(const QVariant& name);

// Whether a stock-item name comes back whole from the voucher lines that would hold it: a line
// written with the name, in the sales and note form and in the purchase form, must read back
// (as the stock postings, the reversal and the reopening read item lines) as one item line of
// exactly that name and the quantity written. None when it does; else why not, as a sentence
// that can follow the name. "Kit x2 @ 5" does not: its lines read as 2 of an item "Kit". The
// name is taken trimmed, as the masters store it; an empty name is the masters' own refusal.
std::optional<QString> item_name_unreadable(const QString& name);
// "Item name 'Kit x2 @ 5' cannot be used: ..." under "Invalid Item Name"; none for a name that
// reads back.
std::optional<Refusal> item_name_refusal(const QString& name);

// One ledger's share of a voucher: debits positive, credits negative. `ledger` is the ledger
// record when the books have one by that name (a name that finds none keeps no record).
struct LedgerEntry {
    QString name;
    LedgerPtr ledger;
    Paise amount = 0;
    // What the stored figure behind the entry held beyond whole paise, in rupees, same sign
    // convention: only a voucher of an older version, which posted its taxable value unrounded
    // and whose ledgers' balances kept it, has any. Posting and undoing move the balance by it
    // with the paise; the sums of the entries and every reader of amounts leave it out.
    double rest = 0.0;
    bool debit() const { return amount > 0; }
};

// One stock item's movement: quantity in positive, out negative. `item` is the first stock item
// of exactly that name, when there is one.
struct StockEntry {
    QString name;
    InventoryItemPtr item;
    double qty = 0.0;
};

struct VoucherEntries {
    std::vector<LedgerEntry> ledgers;
    std::vector<StockEntry> stock;
    // The sum of the ledger entries: zero for every voucher.
    Paise balance() const;
    // The amount the voucher posts to the ledger (summed, signed; 0 when it posts none).
    Paise amountOf(const LedgerRecord* ledger) const;
    // Every entry on its other side: what undoing the voucher posts.
    VoucherEntries mirrored() const;
};

// What the entries are worked out from: the stored columns of any voucher kind, in one shape.
// Sales, purchases and notes use party, mode, settlement, the three amounts and the items text;
// receipts, payments and journals the two ledgers and the amount; stock journals their lines.
struct VoucherView {
    VoucherKind kind = VoucherKind::Sales;
    QVariant number;
    QVariant date;
    QVariant party;  // customer or supplier
    QVariant mode;
    QVariant settlement;
    QVariant taxable;
    QVariant gst;
    QVariant net;
    QVariant items;
    QVariant gst_split;    // as stored; see voucher_inter_state
    QVariant party_state;  // as stored; see voucher_party_details
    QVariant party_gstin;
    QVariant debit_ledger;  // receipt: deposit_to; payment: pay_to; journal: debit_ledger
    QVariant
        credit_ledger;  // receipt: received_from; payment: payment_from; journal: credit_ledger
    QVariant amount;
    std::vector<StockJournalLine> consumption;
    std::vector<StockJournalLine> production;
};

VoucherView view_of(const SaleRecord& r);
VoucherView view_of(const PurchaseRecord& r);
VoucherView view_of(const DebitNoteRecord& r);
VoucherView view_of(const CreditNoteRecord& r);
VoucherView view_of(const ReceiptRecord& r);
VoucherView view_of(const PaymentRecord& r);
VoucherView view_of(const JournalEntryRecord& r);
VoucherView view_of(const StockJournalRecord& r);
// A stored row of the kind's table, as the reversal reads it (older column names included).
VoucherView view_of(VoucherKind kind, const QVariantMap& row);

// The entries of one stored voucher row:
// - sales: the party side (the customer for Credit; the cash or bank ledger for Cash or Bank)
//   debited with the net; each ledger line's ledger credited with its amount and SALES with the
//   rest of the taxable value; the OUTPUT tax ledgers credited; items out;
// - purchases: the same on the other sides, with PURCHASE and the INPUT ledgers; items in;
// - debit notes (purchase returns): the supplier side debited, PURCHASE and INPUT credited;
//   items out; credit notes (sales returns): the customer side credited, SALES and OUTPUT
//   debited; items in;
// - receipts, payments and journals: the first ledger debited and the second credited;
// - stock journals: consumption out, production in.
// Sales, purchases and notes then take "Round Off" for whatever makes them balance.
VoucherEntries voucher_entries(const Books& books, const VoucherView& voucher);
// The ledger entries alone, for a reader that needs no stock movements (the Tally export).
VoucherEntries voucher_ledger_entries(const Books& books, const VoucherView& voucher);
template <class R>
VoucherEntries voucher_entries(const Books& books, const R& record) {
    return voucher_entries(books, view_of(record));
}

// A stock journal line's quantity: a number as stored, or text that reads as one, taken to two
// decimals, as every voucher's quantities are, so lines stored with more still move what the
// running quantity can hold; none for anything else (no value, JSON null, damaged text), which
// moves nothing.
std::optional<double> stock_journal_line_qty(const StockJournalLine& line);

// The first line of a sale's, purchase's or note's items text that no reader of this build can
// read back whole (an older build wrote "(GST 1e-05%)" or "@₹1e+16"); none when every line
// reads. Lines of free text and serial lines are not voucher lines and always read. A voucher
// with such a line is neither undone nor reopened: either would take only part of it.
std::optional<QString> unreadable_items_line(const VoucherView& voucher);
// "Sales voucher INV-010 holds a line that cannot be read: ..." for the refusal's message.
QString unreadable_voucher_message(const VoucherView& voucher, const QString& line);

// What a saver refuses before it stores anything: a quantity, rate, amount or GST rate that the
// voucher's own readers would not take back as the pages take them (parse_line_number,
// parse_gst_rate; the line's value within the books' bound), so that no caller (the pages, the
// Tally import, any other) can store a line that could then be neither reopened nor undone.
// The message names the voucher and its line and says what the page says of the same value:
// "Sales voucher INV-001, line \"Pen x1.00 @₹10.00 (GST 1e-05%)\": Please enter a valid GST
// rate." None when the voucher is within bounds.
std::optional<QString> voucher_bounds_refusal(const VoucherView& voucher);
// Throws the refusal as a ZuboError.
void require_within_bounds(const VoucherView& voucher);
template <class R>
void require_within_bounds(const R& record) {
    require_within_bounds(view_of(record));
}
// The lines alone, as a saver has them before it works out the voucher's figures from them.
void require_lines_within_bounds(VoucherKind kind, const QString& number, const QString& items);
// "Sales voucher", "Purchase voucher", "Debit Note", "Credit Note", "Receipt", "Payment",
// "Journal", "Stock Journal".
QString voucher_kind_label(VoucherKind kind);

// A line must name a stock item the books hold under exactly that name (as the posting looks
// items up), or saving it would move no stock. The refusal names the first line that does not:
// an item line of the items text, zero quantities included, or a stock journal line. "Ledger: "
// lines, serial lines and free text are not stock lines. None when every line finds its item.
std::optional<Refusal> check_stock_items(const Books& books, const VoucherView& voucher);
// "'Pen' is not a stock item. Please select a stock item from the list." under "Invalid Item".
Refusal not_a_stock_item(const QString& name);

// The ledger of a voucher's party side: the named party for Credit (and any mode that is not
// Cash or Bank); for Cash or Bank the settlement ledger it names when that still exists, else
// the default cash ledger or the first bank ledger.
LedgerPtr side_ledger(const Books& books, const QVariant& mode, const QVariant& party,
                      const QVariant& settlement);

// Whether the party stands outside the firm's state: its GSTIN's (else its state name's) code
// differs from the firm's. A party no ledger stands for, or without a code, is within it.
bool is_inter_state(const Books& books, const QVariant& party_name);
// The split a voucher of the party saved now keeps (is_inter_state), as stored text.
QString gst_split_for_party(const Books& books, const QVariant& party_name);
// Whether a stored voucher's GST goes to IGST: its stored split, or for a row that keeps none it
// can read, the party master's now (is_inter_state).
bool voucher_inter_state(const Books& books, const QVariant& gst_split, const QVariant& party_name);
inline bool voucher_inter_state(const Books& books, const VoucherView& v) {
    return voucher_inter_state(books, v.gst_split, v.party);
}

// The party's state and GSTIN as a sale, purchase or note keeps them (`party_state`,
// `party_gstin`): what its party's master held when it was saved, beside the split that decided
// (gst_split), so that a later move of the party changes neither what the voucher posted nor the
// state its export names. Texts trimmed.
struct PartyDetails {
    QString state;
    QString gstin;
};
// A party ledger's state and GSTIN, trimmed.
PartyDetails party_details_of(const LedgerRecord& party);
// The party's master now: what a voucher of the party saved now keeps; empty texts for a party
// no ledger stands for.
PartyDetails party_details_now(const Books& books, const QVariant& party_name);
// Whether a party of these details stands outside the firm's state, by is_inter_state's rule.
bool is_inter_state(const Books& books, const PartyDetails& details);
// A stored voucher's: as it keeps them, or for a row that keeps neither (no value, as a
// hand-edited file may have), its party master's now.
PartyDetails voucher_party_details(const Books& books, const VoucherView& v);
// The party's ledger as a stored voucher prints it: the master's record with the state and
// GSTIN the voucher keeps in place of the master's now, so that a reprint after the party moved
// names the state its tax lines were split by; the rest (name, address) as the master holds it.
// A row that keeps neither prints the master as it is.
LedgerRecord party_as_kept(LedgerRecord party, const VoucherView& v);
// The place of supply a sale's, purchase's or note's tax entries say, from the party's state and
// GSTIN as the voucher keeps them: for CGST and SGST the firm's own state (`firm_state`, named
// as the caller names it); for IGST the party's state other than the firm's (`firm_code`), by
// its state name, else its GSTIN's state code, named as the state-code table names it. Empty
// for an IGST voucher whose party kept no other state (imported without state or GSTIN), rather
// than a state its tax contradicts. The Tally export and every printed document take it.
QString place_of_supply(const PartyDetails& party, bool inter_state, const QString& firm_state,
                        const QString& firm_code);
// Gives a voucher saved now its party's state and GSTIN (party_details_now).
template <class R>
void keep_party_details(const Books& books, R& record, const QVariant& party_name) {
    const PartyDetails now = party_details_now(books, party_name);
    record.party_state = now.state;
    record.party_gstin = now.gstin;
}

}  // namespace zubo
