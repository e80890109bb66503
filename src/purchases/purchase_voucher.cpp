// The purchase side of a bill. Every check is made before anything changes; the save then runs
// as one transaction through the books' voucher store, so a bill is stored whole, with its
// postings, stock and serials, or not at all.
#include "purchases/purchase_voucher.h"

#include <QRegularExpression>
#include <cmath>

#include "common/errors.h"
#include "common/numbers.h"
#include "store/reversal.h"
#include "store/serials.h"

namespace zubo {

namespace {

// The keys of a line map; purchase_saving.cpp reads "name", "qty" and "serials" as literals, so
// renaming one here breaks it.
const QString kEntryType = QStringLiteral("entry_type");
const QString kName = QStringLiteral("name");
const QString kQty = QStringLiteral("qty");
const QString kRate = QStringLiteral("rate");
const QString kGstRate = QStringLiteral("gst_rate");
const QString kTotal = QStringLiteral("total");
const QString kGstAmount = QStringLiteral("gst_amount");
const QString kSerials = QStringLiteral("serials");

// A missing or non-numeric key reads as 0.
double num(const PurchaseLineRecord& line, const QString& key) {
    return line.value(key).toDouble();
}

// A ledger line's total is its rate, the amount, and ignores qty; an item's is qty times rate. GST
// is stored as an amount too: 3 at 100 with 18% gives total 300 and gst_amount 54.
PurchaseLineRecord makeLine(const QString& type, const QString& name, double qty, double rate,
                            double gstRate) {
    const double total = type == QLatin1String("ledger") ? rate : qty * rate;
    return {{kEntryType, type},
            {kName, name},
            {kQty, qty},
            {kRate, rate},
            {kGstRate, gstRate},
            {kTotal, total},
            {kGstAmount, total * gstRate / 100.0}};
}

// Blank serials are dropped and the rest trimmed, so a list of only spaces counts as no serials in
// both the summary and the save.
QStringList lineSerials(const PurchaseLineRecord& line) {
    QStringList out;
    for (const QString& s : line.value(kSerials).toStringList()) {
        if (!s.trimmed().isEmpty()) out << s.trimmed();
    }
    return out;
}

}  // namespace

double _parse_gst_rate_text(const QString& text) { return parse_gst_rate_text(text); }

// A negative result marks GST text that cannot be read; the line makers refuse the line on it.
double item_gst_rate(const InventoryItemRecord& item) {
    return parse_gst_rate_text(textOf(item.gst));
}

// Matches case-insensitively against trimmed stored names after inventory_name_from_display turns
// the shown label into a name; empty text never matches and the first match wins.
InventoryItemPtr find_inventory_item_by_label(const Books& books, const QString& text) {
    const QString wanted = inventory_name_from_display(text).toLower();
    if (wanted.isEmpty()) return nullptr;
    for (const InventoryItemPtr& item : books.inventory_items) {
        if (item && textOf(item->name).trimmed().toLower() == wanted) return item;
    }
    return nullptr;
}

bool isLedgerLine(const PurchaseLineRecord& line) {
    return line.value(kEntryType).toString() == QLatin1String("ledger");
}

std::optional<PurchaseLineRecord> make_purchase_item_line(const Books& books,
                                                          const QString& item_text,
                                                          const InventoryItemPtr& item,
                                                          const QString& qty_text,
                                                          const QString& rate_text) {
    // All three fields are required; any blank one gives no line rather than a zero.
    if (item_text.trimmed().isEmpty() || qty_text.trimmed().isEmpty() ||
        rate_text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    const std::optional<double> qty = parse_line_number(qty_text);
    const std::optional<double> rate = parse_line_number(rate_text);
    // The product is bounded here, so no item line's total can pass within_amount_bound's limit.
    if (!qty || !rate || !within_amount_bound(*qty * *rate)) return std::nullopt;
    // The chosen combo item wins; only without it is the typed label looked up, and a label that
    // matches no stock item gives no line.
    const InventoryItemPtr stock = item ? item : find_inventory_item_by_label(books, item_text);
    if (!stock) return std::nullopt;
    // An item whose stored rate no line could hold (an older master's "abc") is refused.
    const double gstRate = item_gst_rate(*stock);
    if (gstRate < 0) return std::nullopt;
    // The stored item name, not the typed text, goes on the line, so the summary and later lookups
    // use the master's spelling.
    return makeLine(QStringLiteral("item"), textOf(stock->name), *qty, *rate, gstRate);
}

std::optional<PurchaseLineRecord> make_purchase_ledger_line(const Books& books,
                                                            const QString& ledger_text,
                                                            const LedgerPtr& ledger,
                                                            const QString& amount_text,
                                                            const QString& gst_text) {
    LedgerPtr target = ledger;
    // Without combo data, the text before " (" is taken as the ledger name: "Freight (Purchase
    // Accounts)" looks up "Freight".
    if (!target && !ledger_text.trimmed().isEmpty()) {
        target =
            books.find_ledger_by_name(ledger_text.section(QStringLiteral(" ("), 0, 0).trimmed());
    }
    if (!target) return std::nullopt;
    const std::optional<double> amount = parse_line_number(amount_text);
    if (!amount) return std::nullopt;
    // Any GST text goes through the same parse as an item master's rate; a negative result refuses
    // the line.
    const double gstRate = _parse_gst_rate_text(gst_text);
    if (gstRate < 0) return std::nullopt;
    // qty 0 with the amount as rate, so makeLine sets the total to the amount.
    return makeLine(QStringLiteral("ledger"), textOf(target->name), 0.0, *amount, gstRate);
}

// Sums the raw line totals and GST amounts first; voucher_figures then works out the round-off
// once, on the sums, so it belongs to the whole bill and not to any line.
PurchaseTotals purchase_totals(const std::vector<PurchaseLineRecord>& lines, bool auto_round_off) {
    double taxable = 0.0;
    double gst = 0.0;
    for (const PurchaseLineRecord& line : lines) {
        taxable += num(line, kTotal);
        gst += num(line, kGstAmount);
    }
    const VoucherFigures f = voucher_figures(taxable, gst, auto_round_off);
    PurchaseTotals totals;
    totals.taxable = rupees_of(f.taxable);
    totals.gst = rupees_of(f.gst);
    totals.round = {rupees_of(f.round_off), rupees_of(f.net)};
    return totals;
}

QString format_purchase_item_summary(const PurchaseLineRecord& line) {
    const QString name = line.value(kName).toString();
    // The rate text is used only by the item form; a ledger line is formatted entirely by
    // format_ledger_voucher_line.
    const QString rate = withFraction(num(line, kGstRate));
    if (isLedgerLine(line))
        return format_ledger_voucher_line(name, num(line, kTotal), num(line, kGstRate));
    // This text is the stored form of the lines: parse_purchase_items_text reads it back with a
    // pattern on this exact shape, so a change here must change that pattern too.
    QString entry = QStringLiteral("%1 x%2 @₹%3 = ₹%4 (GST %5%)")
                        .arg(name, fixed(num(line, kQty)), fixed(num(line, kRate)),
                             fixed(num(line, kTotal)), rate);
    const QStringList serials = lineSerials(line);
    // Serials go on their own following line; the item pattern does not match it.
    if (!serials.isEmpty())
        entry += QStringLiteral("\n  Serial No: ") + serials.join(QStringLiteral(", "));
    return entry;
}

QString purchase_items_text(const std::vector<PurchaseLineRecord>& lines) {
    QStringList entries;
    for (const PurchaseLineRecord& line : lines) entries << format_purchase_item_summary(line);
    return entries.join(QLatin1Char('\n'));
}

// Checks run in a fixed order (number, lines, supplier, stock) and the first failure is returned.
std::optional<PurchaseRefusal> check_purchase(const Books& books, const PurchaseDraft& draft) {
    const QString error = QStringLiteral("Error");
    if (draft.invoice_no.trimmed().isEmpty()) {
        return PurchaseRefusal{error, QStringLiteral("Please enter Invoice Number.")};
    }
    if (draft.lines.empty()) {
        return PurchaseRefusal{error, no_lines_refused()};
    }
    // A Cash or Bank bill may name no supplier ledger; only a Credit bill needs one that resolves.
    if (draft.payment_mode != QLatin1String("Cash") &&
        draft.payment_mode != QLatin1String("Bank") &&
        !books.resolve_ledger_from_combo_text(draft.supplier_text.trimmed())) {
        return PurchaseRefusal{
            error, QStringLiteral("Please select a valid Supplier for Credit purchase.")};
    }
    return check_purchase_items(books, draft.lines);
}

std::optional<PurchaseRefusal> check_purchase_items(const Books& books,
                                                    const std::vector<PurchaseLineRecord>& lines) {
    VoucherView view;
    view.kind = VoucherKind::Purchase;
    // The stock check runs on the rendered items text, the same text the bill will store.
    view.items = purchase_items_text(lines);
    return check_stock_items(books, view);
}

std::optional<PurchaseRefusal> check_purchase_serial_quantity(const PurchaseLineRecord& line) {
    // The refusal names the item whose quantity is not a whole count.
    if (isWholeSerialCount(num(line, kQty))) return std::nullopt;
    return PurchaseRefusal{QStringLiteral("Serial Tracking"),
                           QStringLiteral("Quantity for %1 must be a whole number.")
                               .arg(line.value(kName).toString())};
}

// Credit needs no ledger here; Cash needs the default cash ledger and Bank any ledger in the group
// Bank Accounts.
std::optional<PurchaseRefusal> check_purchase_settlement(const Books& books, const QString& mode) {
    if (mode == QLatin1String("Cash") && !books.get_default_cash_ledger()) {
        return PurchaseRefusal{QStringLiteral("Missing Ledger"),
                               QStringLiteral("Predefined 'CASH' ledger was not found.")};
    }
    if (mode == QLatin1String("Bank") &&
        !books.find_ledger_by_group({QStringLiteral("Bank Accounts")})) {
        return PurchaseRefusal{QStringLiteral("Missing Ledger"),
                               QStringLiteral("Please create a 'Bank Accounts' ledger first.")};
    }
    return std::nullopt;
}

std::vector<std::size_t> tracked_purchase_lines(const Books& books,
                                                const std::vector<PurchaseLineRecord>& lines) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (isLedgerLine(lines[i])) continue;
        const InventoryItemPtr item =
            find_inventory_item_by_label(books, lines[i].value(kName).toString());
        if (Books::item_tracks_serials(item)) out.push_back(i);
    }
    return out;
}

PurchasePtr save_purchase_voucher(Books& books, const PurchaseDraft& draft) {
    // The stock checks run again here, so the saver refuses on its own, as a ZuboError, even when
    // called without check_purchase.
    if (const std::optional<PurchaseRefusal> refusal = check_purchase_items(books, draft.lines))
        throw ZuboError(refusal->message);
    const QString number = draft.invoice_no.trimmed();
    require_lines_within_bounds(VoucherKind::Purchase, number, purchase_items_text(draft.lines));
    // The same fallback as read_draft: any mode but Cash or Bank is stored as Credit.
    const QString mode =
        draft.payment_mode == QLatin1String("Cash") || draft.payment_mode == QLatin1String("Bank")
            ? draft.payment_mode
            : QStringLiteral("Credit");
    const PurchaseTotals totals = purchase_totals(draft.lines, draft.auto_round_off);
    const QString dateText = draft.date.toString(QStringLiteral("yyyy-MM-dd"));
    // Made outside the transaction so it can be returned; it is filled only inside the closure.
    auto record = std::make_shared<PurchaseRecord>();

    books.store_voucher(VoucherKind::Purchase, number, [&] {
        // Looked up only now: the reversal of a replaced bill has moved these balances.
        const LedgerPtr supplierLedger =
            books.resolve_ledger_from_combo_text(draft.supplier_text.trimmed());
        const QString supplier =
            supplierLedger ? textOf(supplierLedger->name) : draft.supplier_text.trimmed();
        // Serials are added only for item lines with non-blank serials, under the bill's number
        // and date.
        for (const PurchaseLineRecord& line : draft.lines) {
            const QStringList serials = lineSerials(line);
            if (isLedgerLine(line) || serials.isEmpty()) continue;
            books.add_inventory_serials(line.value(kName), serials, number, dateText);
        }

        record->invoice_no = number;
        record->supplier = supplier;
        record->payment_mode = mode;
        record->date = dateText;
        record->taxable_amount = totals.taxable;
        record->gst_amount = totals.gst;
        record->round_off = totals.round.round_off;
        record->net_amount = totals.round.net;
        record->items = purchase_items_text(draft.lines);
        record->narration = draft.narration.trimmed();
        // A Cash or Bank bill names the ledger that paid it, so that undoing or replacing it finds
        // that ledger again.
        if (mode != QLatin1String("Credit")) {
            const QString settlement = books.settlement_ledger_for(mode);
            // Throwing here, inside the store closure, leaves the bill unstored under the file's
            // all-or-nothing store.
            if (settlement.isEmpty())
                throw ZuboError(
                    QStringLiteral("The ledger for the %1 side of the bill is missing").arg(mode));
            record->settlement_ledger = settlement;
        }
        // The split the supplier's master gives now is the one the bill keeps, with the state
        // and GSTIN it was decided by.
        record->gst_split = gst_split_for_party(books, supplier);
        keep_party_details(books, *record, supplier);
        // Bounds are checked on the filled record before any posting is made.
        require_within_bounds(*record);
        books.post_entries(voucher_entries(books, *record));
        // The record joins books.purchases last, after its postings.
        books.purchases.push_back(record);
    });
    return record;
}

std::vector<PurchaseLineRecord> parse_purchase_items_text(const Books& books,
                                                          const QVariant& items) {
    // The lines come from the text alone; a ledger line is tried first, then the item pattern, and
    // a text line matching neither is dropped, so no rebuilt line carries serials.
    Q_UNUSED(books);
    // The total is not captured: it is recomputed from qty times rate, so "Nut x3 @₹2.50 = ₹7.50
    // (GST 5%)" gives name Nut, qty 3, rate 2.5, GST 5 and total 7.5.
    static const QRegularExpression itemLine(
        QStringLiteral("^(.*?) x([0-9.]+) @₹([0-9.]+) = ₹[0-9.]+ \\(GST ([0-9.]+)%\\)$"),
        QRegularExpression::UseUnicodePropertiesOption);
    std::vector<PurchaseLineRecord> lines;
    // An invalid QVariant gives no lines.
    if (!items.isValid()) return lines;
    // A capture that does not parse reads as 0 instead of dropping the line.
    const auto number = [](const QString& text) {
        double v = 0.0;
        return parseNumber(text, &v) ? v : 0.0;
    };
    for (const QString& raw : splitLines(textOf(items))) {
        const QString text = raw.trimmed();
        const std::vector<LedgerVoucherLine> ledger = parse_ledger_voucher_lines(text);
        if (!ledger.empty()) {
            lines.push_back(makeLine(QStringLiteral("ledger"), ledger[0].name, 0.0,
                                     ledger[0].amount, ledger[0].gst_rate));
            continue;
        }
        const QRegularExpressionMatch m = itemLine.match(text);
        if (!m.hasMatch()) continue;
        lines.push_back(makeLine(QStringLiteral("item"), m.captured(1).trimmed(),
                                 number(m.captured(2)), number(m.captured(3)),
                                 number(m.captured(4))));
    }
    return lines;
}

}  // namespace zubo
