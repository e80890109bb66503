/*
 * The sales rules without a window: invoice numbering from the stored "INV-" numbers, the items
 * text that both the record stores and reopening parses back, the totals, the checks that return
 * refusals, and the store. The items text is the hinge: format_sale_item_summary writes it,
 * check_sale_items and the bounds checks read it, and the two patterns in
 * sale_lines_from_items_text must accept exactly what it writes. store_sale checks the items and
 * bounds and builds the record; then, inside Books::store_voucher, post_sale settles the customer
 * name, the settlement ledger and the GST split, posts the entries, marks serials sold and appends
 * the record, which store_sale takes back from the end of `books.sales`.
 */
#include "sales/sales_saving.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/dates.h"
#include "common/errors.h"
#include "common/numbers.h"
#include "common/voucher_numbers.h"
#include "store/database.h"
#include "store/serials.h"

namespace zubo {

namespace {

const QString kInvoicePrefix = QStringLiteral("INV-");

// The shortest text of a GST rate in the items text, read back by the same pattern.
QString rateText(double rate) { return withFraction(rate); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Numbering

namespace {

// What one stored number counts for: the digits after the first "-" of an "INV-" number (trimmed,
// any case), or 0 when it counts for nothing.
unsigned long long invoice_number_value(const QString& raw, const QString&) {
    // Example: " inv-042 " becomes "INV-042", its digits "042" count as 42; "INV-12A" counts as 0
    // because of the letter.
    const QString number = raw.trimmed().toUpper();
    if (!number.startsWith(kInvoicePrefix)) return 0;
    // Since the prefix already ends in "-", the first "-" is the prefix's own, so everything after
    // "INV-" must be digits.
    const QString digits = number.mid(number.indexOf(QLatin1Char('-')) + 1).trimmed();
    if (digits.isEmpty()) return 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
    }
    bool ok = false;
    const unsigned long long value = digits.toULongLong(&ok);
    // A number too large to count on cannot be followed; it is skipped like an unreadable one.
    if (!ok || value >= std::numeric_limits<unsigned long long>::max()) return 0;
    return value;
}

}  // namespace

// Example: {"INV-007", "inv-12", "BILL-50"} gives highest 12, as the BILL number counts for
// nothing, and the result follows 12; an empty list starts from 0.
QString next_invoice_number(const QStringList& stored_numbers) {
    unsigned long long highest = 0;
    for (const QString& raw : stored_numbers)
        highest = std::max(highest, invoice_number_value(raw, kInvoicePrefix));
    return voucher_number_after(highest, kInvoicePrefix);
}

// The sales list holds what the table holds (loaded from it, and every save, deletion and import
// keeps them equal), so its kept highest number stands for a read of the whole table.
QString generate_invoice_no(Books& books) {
    // Closed books cannot be read, so the first number is offered.
    if (!books.isOpen()) return kInvoicePrefix + QStringLiteral("001");
    return voucher_number_after(books.highest_numbers[kInvoicePrefix].of(
                                    books.sales, &SaleRecord::invoice_no, kInvoicePrefix,
                                    invoice_number_value, books.list_changes(VoucherKind::Sales)),
                                kInvoicePrefix);
}

// ---------------------------------------------------------------------------------------------
// Lines

QString format_sale_item_summary(const SaleLineRecord& line) {
    // Only item lines use this suffix; a ledger line gets its own format from
    // format_ledger_voucher_line.
    const QString gst = QStringLiteral(" (GST ") + rateText(line.gst_rate) + QStringLiteral("%)");
    if (line.isLedger()) return format_ledger_voucher_line(line.name, line.taxable, line.gst_rate);
    // Quantity and rate are written by `fixed` and read back by the "x" and "@₹" parts of the item
    // pattern, so the two must stay in step.
    QString entry = line.name + QStringLiteral(" x") + fixed(line.qty) + QStringLiteral(" @₹") +
                    fixed(line.rate) + gst;
    // The serial line sits under the entry after a newline; reopening drops it because it matches
    // neither pattern.
    if (line.serials) {
        QStringList serials;
        for (const QString& serial : *line.serials) {
            const QString s = serial.trimmed();
            if (!s.isEmpty()) serials << s;
        }
        if (!serials.isEmpty())
            entry += QStringLiteral("\n  Serial No: ") + serials.join(QStringLiteral(", "));
    }
    return entry;
}

// An entry with serials spans two lines, so the text can have more lines than there are sale
// lines.
QString sale_items_text(const std::vector<SaleLineRecord>& lines) {
    QStringList entries;
    for (const SaleLineRecord& line : lines) entries << format_sale_item_summary(line);
    return entries.join(QLatin1Char('\n'));
}

SaleLineRecord make_sale_item_line(const InventoryItemRecord& item, double qty, double rate) {
    // HSN and unit fall back to "N/A" and "Pcs" when the item has none; reopening applies the same
    // fallbacks.
    const QString hsn = item.hsn_code.isValid() ? textOf(item.hsn_code) : QStringLiteral("N/A");
    const QString unit = item.unit.isValid() ? textOf(item.unit) : QStringLiteral("Pcs");
    return SaleLineRecord::item(textOf(item.name), hsn, round2(qty), unit, round2(rate),
                                parse_gst_rate_text(textOf(item.gst)));
}

SaleLineRecord make_sale_ledger_line(const QString& ledger_name, double amount, double gst_rate) {
    return SaleLineRecord::ledger(ledger_name, round2(amount), gst_rate);
}

SaleTotals sale_totals(const std::vector<SaleLineRecord>& lines, bool auto_round_off) {
    // The raw line values are summed first and voucher_figures rounds the sums once, so rounding
    // is not applied line by line.
    double taxable = 0.0;
    double gst = 0.0;
    for (const SaleLineRecord& line : lines) {
        taxable += line.taxable;
        gst += line.gst_amt;
    }
    const VoucherFigures f = voucher_figures(taxable, gst, auto_round_off);
    SaleTotals totals;
    totals.taxable = rupees_of(f.taxable);
    totals.gst = rupees_of(f.gst);
    // The total is the rounded taxable plus the rounded GST, and the round-off pair (round_off,
    // net) is kept beside it.
    totals.total = rupees_of(f.taxable + f.gst);
    totals.round = {rupees_of(f.round_off), rupees_of(f.net)};
    return totals;
}

// ---------------------------------------------------------------------------------------------
// Checks

QString sale_customer_name(const QString& customer_text) {
    // Example: "Acme Traders (Bal: 1200.00)" gives "Acme Traders"; text without the marker is only
    // trimmed.
    const int cut = customer_text.indexOf(QStringLiteral(" (Bal:"));
    return (cut >= 0 ? customer_text.left(cut) : customer_text).trimmed();
}

std::optional<SaleRefusal> check_sale_header(const Books& books, const SaleDraft& draft) {
    if (draft.invoice_no.trimmed().isEmpty())
        return SaleRefusal{QStringLiteral("Input Error"),
                           QStringLiteral("Please enter Invoice Number.")};
    // Y on a form with no line stores nothing, and says so.
    if (draft.lines.empty()) return SaleRefusal{QStringLiteral("Input Error"), no_lines_refused()};
    // Only Credit needs a customer ledger; a Cash or Bank sale may leave the customer empty.
    if (draft.payment_mode == QLatin1String("Credit") &&
        !books.resolve_ledger_from_combo_text(draft.customer_text.trimmed())) {
        return SaleRefusal{QStringLiteral("Selection Error"),
                           QStringLiteral("Please select a Customer for Credit sale.")};
    }
    return std::nullopt;
}

std::optional<SaleRefusal> check_tracked_quantity(const SaleLineRecord& line) {
    // The quantity test is isWholeSerialCount's; the line's name goes into the refusal text.
    if (isWholeSerialCount(line.qty)) return std::nullopt;
    return SaleRefusal{
        QStringLiteral("Serial Tracking"),
        QStringLiteral("Quantity for ") + line.name + QStringLiteral(" must be a whole number.")};
}

std::optional<SaleRefusal> check_sale_items(const Books& books,
                                            const std::vector<SaleLineRecord>& lines) {
    // A view holding only the kind and the items text, so the stock check reads the lines exactly
    // as the stored text will hold them.
    VoucherView view;
    view.kind = VoucherKind::Sales;
    view.items = sale_items_text(lines);
    return check_stock_items(books, view);
}

std::optional<SaleRefusal> check_sale_settlement(const Books& books, const QString& payment_mode) {
    // Credit needs no settlement ledger, so it always passes.
    if (payment_mode == QLatin1String("Cash") && !books.get_default_cash_ledger())
        return SaleRefusal{QStringLiteral("Missing Ledger"),
                           QStringLiteral("Predefined 'CASH' ledger was not found.")};
    if (payment_mode == QLatin1String("Bank") &&
        !books.find_ledger_by_group({QStringLiteral("Bank Accounts")}))
        return SaleRefusal{QStringLiteral("Missing Ledger"),
                           QStringLiteral("Please create a 'Bank Accounts' group ledger first.")};
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// The record and the postings

SaleRecord build_sale_record(const SaleDraft& draft) {
    SaleRecord record;
    const SaleTotals totals = sale_totals(draft.lines, draft.auto_round_off);
    const QString customer = sale_customer_name(draft.customer_text);
    record.invoice_no = draft.invoice_no.trimmed();
    // An empty customer, as on a counter sale, is stored under kCashSaleCustomer.
    record.customer = customer.isEmpty() ? kCashSaleCustomer : customer;
    record.taxable_amount = totals.taxable;
    record.gst_amount = totals.gst;
    record.round_off = totals.round.round_off;
    record.total_amount = totals.round.net;
    // storedDate gives the text form that load_for_edit parses back with "yyyy-MM-dd".
    record.date = storedDate(draft.date);
    record.items = sale_items_text(draft.lines);
    record.payment_mode = draft.payment_mode;
    record.narration = draft.narration.trimmed();
    return record;
}

// The record is taken by value so the name, settlement ledger, GST split and party details can be
// filled in before it is moved into the list.
void post_sale(Books& books, const SaleDraft& draft, SaleRecord record) {
    const QString number = textOf(record.invoice_no);
    // A pick-list label the stored name alone would not find again is stored as its ledger's
    // name, so the reversal finds the party the sale posted to.
    if (!books.find_ledger_by_name(record.customer)) {
        if (const LedgerPtr customer =
                books.resolve_ledger_from_combo_text(draft.customer_text.trimmed()))
            record.customer = customer->name;
    }

    // A Cash or Bank sale names the ledger that took its money, so that undoing or replacing it
    // finds that ledger again. Looked up here, after the replaced invoice was reversed, so the
    // postings land on the records the store writes.
    if (draft.payment_mode != QLatin1String("Credit")) {
        const QString settlement = books.settlement_ledger_for(draft.payment_mode);
        // Throwing here, inside store_voucher, rolls back the reversal of any replaced invoice
        // along with everything else.
        if (settlement.isEmpty())
            throw ZuboError(QStringLiteral("No ledger takes the ") + draft.payment_mode +
                            QStringLiteral(" side of invoice ") + number + QStringLiteral("."));
        record.settlement_ledger = settlement;
    }
    // The split the customer's master gives now is the one the sale keeps, with the state and
    // GSTIN it was decided by.
    record.gst_split = gst_split_for_party(books, record.customer);
    keep_party_details(books, record, record.customer);
    // The entries are built from the completed record, so they use the settlement ledger and GST
    // split set just above.
    books.post_entries(voucher_entries(books, record));

    const QString date = textOf(record.date);
    for (const SaleLineRecord& line : draft.lines) {
        // Ledger lines and lines without chosen serials mark nothing.
        if (line.isLedger() || !line.serials || line.serials->isEmpty()) continue;
        // The serials are marked under the invoice number and date, and any already sold are
        // returned; one such serial fails the whole store.
        const QStringList refused = books.mark_serials_sold(line.name, line.serials, number, date);
        if (!refused.isEmpty()) {
            throw ZuboError(QStringLiteral("Serial ") + refused.join(QStringLiteral(", ")) +
                            QStringLiteral(" of ") + line.name +
                            QStringLiteral(" is no longer available."));
        }
    }

    // Appended last, after every step that can throw, so a failed post never leaves a record in
    // the list; store_sale relies on this being the list's last entry.
    books.sales.push_back(std::make_shared<SaleRecord>(std::move(record)));
}

SalePtr store_sale(Books& books, const SaleDraft& draft) {
    // Only the refusal's message is thrown; its title is dropped.
    if (const std::optional<SaleRefusal> refusal = check_sale_items(books, draft.lines))
        throw ZuboError(refusal->message);
    // The lines' text is bounded under the trimmed number before the record is built, then the
    // record as a whole.
    require_lines_within_bounds(VoucherKind::Sales, draft.invoice_no.trimmed(),
                                sale_items_text(draft.lines));
    SaleRecord record = build_sale_record(draft);
    require_within_bounds(record);
    const QString number = textOf(record.invoice_no);
    SalePtr stored;
    // Reversing a replaced invoice of this number and the posting share one transaction inside
    // store_voucher.
    books.store_voucher(VoucherKind::Sales, number, [&] {
        post_sale(books, draft, record);
        stored = books.sales.back();
    });
    return stored;
}

// ---------------------------------------------------------------------------------------------
// Reopening

std::vector<SaleLineRecord> sale_lines_from_items_text(const Books& books, const QVariant& items) {
    // Example: "Ledger: Freight @₹200.00 (GST 18.0%)" gives name "Freight", amount 200 and rate
    // 18; the rupee sign is optional and the "%" is required.
    static const QRegularExpression ledgerLine(
        QStringLiteral("^Ledger:\\s*(.*?)\\s*@₹?\\s*([\\d.]+)\\s*\\(GST\\s*([\\d.]+)%\\)$"));
    // Example: "Pen x10.00 @₹100.00 (GST 18.0%)" gives "Pen", quantity 10, rate 100 and GST 18;
    // here the "%" is optional.
    static const QRegularExpression itemLine(
        QStringLiteral("^(.*?) x([\\d\\.]+) @₹([\\d\\.]+) \\(GST ([\\d\\.]+)%?\\)$"));
    std::vector<SaleLineRecord> lines;
    for (const QString& raw : splitLines(textOf(items))) {
        const QString text = raw.trimmed();
        double a = 0.0;
        double b = 0.0;
        double c = 0.0;
        const QRegularExpressionMatch ledger = ledgerLine.match(text);
        if (ledger.hasMatch()) {
            // A number that fails to parse drops the line silently rather than failing the whole
            // read.
            if (!parseNumber(ledger.captured(2), &a) || !parseNumber(ledger.captured(3), &b))
                continue;
            lines.push_back(SaleLineRecord::ledger(ledger.captured(1).trimmed(), a, b));
            continue;
        }
        const QRegularExpressionMatch item = itemLine.match(text);
        if (!item.hasMatch()) continue;
        if (!parseNumber(item.captured(2), &a) || !parseNumber(item.captured(3), &b) ||
            !parseNumber(item.captured(4), &c))
            continue;
        // The captured name is used untrimmed and must equal a stock item's name exactly, or the
        // line is dropped.
        const QString name = item.captured(1);
        InventoryItemPtr stock;
        for (const InventoryItemPtr& candidate : books.inventory_items) {
            if (candidate && textOf(candidate->name) == name) {
                stock = candidate;
                break;
            }
        }
        if (!stock) continue;
        // HSN and unit come from the stock item as it is now, not from the stored text.
        const QString hsn =
            stock->hsn_code.isValid() ? textOf(stock->hsn_code) : QStringLiteral("N/A");
        const QString unit = stock->unit.isValid() ? textOf(stock->unit) : QStringLiteral("Pcs");
        lines.push_back(SaleLineRecord::item(name, hsn, a, unit, b, c));
    }
    return lines;
}

}  // namespace zubo
