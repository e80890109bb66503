/*
 * Turns vouchers of every kind into ledger postings in paise and stock moves, and checks voucher
 * texts and figures before they are used. Each record, or a database row, is first mapped by
 * view_of to a common VoucherView, which voucher_entries and voucher_ledger_entries read through
 * entriesOf. An EntryList gathers the amounts, summing those of the same ledger, and an invoice's
 * amounts are closed on the round-off ledger so that the ledger amounts sum to zero. Amounts are
 * rounded by to_paise, and whatever a stored figure holds beyond whole paise travels alongside as
 * a separate rest. forEachItemLine reads the item lines for stock moves, for item-name checks and
 * for stock-item checks, while unreadable_items_line and voucher_bounds_refusal test lines and
 * figures. The party side, the tax split and the place of supply follow the payment mode, the
 * stored GST split and the party's state or GSTIN.
 */
#include "store/voucher_entries.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "common/errors.h"
#include "common/numbers.h"
#include "common/state_codes.h"
#include "common/stock_journal_json.h"
#include "store/books.h"

namespace zubo {

namespace {

const QString kCredit = QStringLiteral("Credit");
// Payment modes are compared exactly against these texts in side_ledger, so any other spelling
// posts to the party itself.
const QString kCash = QStringLiteral("Cash");
const QString kBank = QStringLiteral("Bank");

}  // namespace

// ---------------------------------------------------------------------------------------------
// Paise

Paise to_paise(double rupees) {
    // NaN, infinity and amounts of 1e15 rupees or more are refused, which keeps the hundredfold
    // well within the range llround returns.
    if (!std::isfinite(rupees) || std::fabs(rupees) >= 1e15) {
        throw ZuboError(
            QStringLiteral("The amount %1 is too large for the books.").arg(generalText(rupees)));
    }
    // Most amounts are already two-decimal values: their hundredfold lies next to a whole number
    // and needs no exact rounding. Only one near a half-paisa is rounded from its exact value.
    const double hundred = rupees * 100.0;
    // Example: 12.34 gives 1233.9999…, whose fraction is far from 0.5, so llround gives 1234. By
    // contrast, 0.125 gives 12.5 and goes to the exact path.
    if (std::fabs(hundred) < 1e12) {
        const double fraction = hundred - std::floor(hundred);
        if (std::fabs(fraction - 0.5) > 1e-3) return static_cast<Paise>(std::llround(hundred));
    }
    // Amounts near a half-paisa, or of 1e12 paise and more, are rounded to two decimals by round2
    // first, which decides the direction of the half.
    return static_cast<Paise>(std::llround(round2(rupees) * 100.0));
}

// The variant is read as a number by numberOf and then rounded like any double.
Paise to_paise(const QVariant& rupees) { return to_paise(numberOf(rupees)); }

// Whole paise divided by 100: 1234 gives 12.34.
double rupees_of(Paise paise) { return paise == 0 ? 0.0 : static_cast<double>(paise) / 100.0; }

// ---------------------------------------------------------------------------------------------
// The rounding rule

VoucherFigures voucher_figures(double taxable, double gst, bool auto_round_off) {
    VoucherFigures f;
    f.taxable = to_paise(taxable);
    f.gst = to_paise(gst);
    // The gross is the sum of the two parts, each already rounded to paise.
    const Paise gross = f.taxable + f.gst;
    f.net = gross;
    if (auto_round_off) {
        // Whole rupees, an exact half to the even rupee; paise are exact, so this is too.
        const Paise rupees = gross / 100;
        const Paise rest = gross % 100;  // same sign as gross
        Paise whole = rupees;
        // Example: a gross of 12350 has rest 50 and odd rupees 123, so it rounds to 12400
        // (round-off +50); 12250 has even rupees 122 and stays at 12200 (round-off -50).
        if (rest > 50 || (rest == 50 && rupees % 2 != 0)) whole = rupees + 1;
        // The mirror rule for negative totals: -12350 goes to -12400.
        if (rest < -50 || (rest == -50 && rupees % 2 != 0)) whole = rupees - 1;
        f.net = whole * 100;
    }
    // The round-off is signed, net minus gross, and stays 0 when auto round-off is off.
    f.round_off = f.net - gross;
    return f;
}

GstParts split_gst(Paise gst, bool inter_state) {
    GstParts parts;
    if (inter_state) {
        // An inter-state tax goes whole to IGST, and CGST and SGST stay 0.
        parts.igst = gst;
        return parts;
    }
    // Half of the rounded tax, rounded from the exact double as every two-decimal figure is.
    const Paise half = to_paise(rupees_of(gst) / 2.0);
    parts.cgst = half;
    // SGST takes what remains, so CGST plus SGST always equal gst.
    parts.sgst = gst - half;
    return parts;
}

namespace {

// What `value` holds beyond the paise it rounds to.
double beyondRounded(double value, Paise rounded) {
    // The difference between the figure and the paise it was rounded to, in rupees.
    const double rest = value - rupees_of(rounded);
    // Whole paise read back as the double nearest to them, or within the noise of a sum of such
    // doubles: nothing beyond. A figure an older version worked out from two-decimal quantities
    // and rates holds at least a hundredth of a paisa.
    return std::fabs(rest) < 1e-6 ? 0.0 : rest;
}

}  // namespace

// Example: 10.0001 rounds to 1000 paise and leaves 0.0001 beyond them.
double beyond_paise(double rupees) { return beyondRounded(rupees, to_paise(rupees)); }

double beyond_paise(const QVariant& rupees) { return beyond_paise(numberOf(rupees)); }

GstParts split_stored_gst(const QVariant& gst, bool inter_state) {
    const double tax = numberOf(gst);
    const Paise rounded = to_paise(tax);
    // A tax stored in whole paise is split just like a freshly computed one.
    if (beyondRounded(tax, rounded) == 0.0) return split_gst(rounded, inter_state);
    // The rule the older version posted an unrounded tax by.
    GstParts parts;
    // An unrounded tax of zero or below posts no tax parts at all.
    if (tax <= 0) return parts;
    if (inter_state) {
        parts.igst = rounded;
        return parts;
    }
    // Example: a tax of 10.0051 gives CGST = to_paise(5.00255) = 500 paise and SGST =
    // to_paise(5.0051) = 501 paise.
    parts.cgst = to_paise(tax / 2.0);
    parts.sgst = to_paise(tax - rupees_of(parts.cgst));
    return parts;
}

std::optional<bool> stored_inter_state(const QVariant& gst_split) {
    const QString text = textOf(gst_split).trimmed();
    // The stored split text is compared ignoring case; any other text, blank included, gives no
    // answer, and the caller then decides from the party.
    if (text.compare(kGstSplitIgst, Qt::CaseInsensitive) == 0) return true;
    if (text.compare(kGstSplitCgstSgst, Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Entries

Paise VoucherEntries::balance() const {
    // The sum of every ledger amount in paise, leaving out the rests; for a balanced voucher it is
    // 0.
    Paise sum = 0;
    for (const LedgerEntry& e : ledgers) sum += e.amount;
    return sum;
}

Paise VoucherEntries::amountOf(const LedgerRecord* ledger) const {
    Paise sum = 0;
    for (const LedgerEntry& e : ledgers) {
        // Only entries whose record is this same object count; a null ledger, or an entry known
        // only by name, adds nothing.
        if (ledger && e.ledger.get() == ledger) sum += e.amount;
    }
    return sum;
}

VoucherEntries VoucherEntries::mirrored() const {
    // A copy with every amount, rest and stock quantity negated, which posts the opposite of the
    // original.
    VoucherEntries m = *this;
    for (LedgerEntry& e : m.ledgers) {
        e.amount = -e.amount;
        e.rest = -e.rest;
    }
    for (StockEntry& s : m.stock) s.qty = -s.qty;
    return m;
}

namespace {

// Builds the entries of one voucher: same-ledger amounts are summed into one entry, in the order
// each ledger first appears, and entries that come to nothing are left out.
class EntryList {
public:
    // Keeps a reference to the books, which must outlive the list.
    explicit EntryList(const Books& books) : books_(books) {}

    // `rest` is what the stored figure held beyond the paise (an older version's), if anything.
    void add(const LedgerPtr& ledger, const QString& name, Paise amount, double rest = 0.0) {
        // An entry with no paise but with a rest is still kept here; only take() removes it.
        if (amount == 0 && rest == 0.0) return;
        // Entries without a ledger record are matched by the lookup key of their name, and those
        // with a record by pointer identity.
        const QString key = ledger ? QString() : _ledger_lookup_key(name);
        for (LedgerEntry& e : out_.ledgers) {
            // An entry with a record never merges into a name-only entry, even when the names
            // match.
            if (ledger ? e.ledger == ledger : (!e.ledger && _ledger_lookup_key(e.name) == key)) {
                e.amount += amount;
                e.rest += rest;
                return;
            }
        }
        // When the record is known its own name is used, not the name as the caller typed it.
        out_.ledgers.push_back({ledger ? textOf(ledger->name) : name, ledger, amount, rest});
    }
    void add(const QVariant& name, Paise amount, double rest = 0.0) {
        // Spares the look-up of a ledger that gets nothing.
        if (amount == 0 && rest == 0.0) return;
        // find_ledger_by_name may find nothing, and the trimmed name then stands as a name-only
        // entry.
        add(books_.find_ledger_by_name(name), textOf(name).trimmed(), amount, rest);
    }
    void stock(const QString& name, double qty) {
        // Stock moves are not merged: each item line makes its own entry, and a zero quantity
        // makes none.
        if (qty != 0.0) out_.stock.push_back({name, nullptr, qty});
    }

    // The round-off is what is left when everything else has its share.
    void balanceOnRoundOff() {
        Paise sum = 0;
        for (const LedgerEntry& e : out_.ledgers) sum += e.amount;
        // The round-off ledger takes the negated sum, merging into its entry if it already has
        // one. For example, parts summing to +50 paise give Round Off -50.
        if (sum != 0) add(books_.find_ledger_by_name(kRoundOffLedger), kRoundOffLedger, -sum);
    }

    // An entry that comes to no paise goes, with whatever it held beyond them (under half a
    // paisa: an older voucher's taxable value of next to nothing).
    VoucherEntries take() {
        // Removing entries with no paise drops their rests too, and so drops a ledger whose
        // opposite amounts cancelled out.
        out_.ledgers.erase(std::remove_if(out_.ledgers.begin(), out_.ledgers.end(),
                                          [](const LedgerEntry& e) { return e.amount == 0; }),
                           out_.ledgers.end());
        // The built entries are moved out, so take() is meant to be called once per list.
        return std::move(out_);
    }

private:
    const Books& books_;
    VoucherEntries out_;
};

LedgerPtr salesLedger(const Books& books) {
    // The named sales ledger comes first; otherwise find_ledger_by_group is asked for one in
    // "Sales Accounts".
    if (LedgerPtr l = books.find_ledger_by_name(kSalesLedger)) return l;
    return books.find_ledger_by_group({QStringLiteral("Sales Accounts")});
}

LedgerPtr purchaseLedger(const Books& books) {
    if (LedgerPtr l = books.find_ledger_by_name(kPurchaseLedger)) return l;
    return books.find_ledger_by_group({QStringLiteral("Purchase Accounts")});
}

// The tax ledgers by part (CGST, SGST, IGST), output then input.
const QString kGstLedgers[3][2] = {{QStringLiteral("CGST OUTPUT"), QStringLiteral("CGST INPUT")},
                                   {QStringLiteral("SGST OUTPUT"), QStringLiteral("SGST INPUT")},
                                   {QStringLiteral("IGST OUTPUT"), QStringLiteral("IGST INPUT")}};

// Item lines of an items text: the name (shortest), " x", the quantity, a blank and "@". The
// purchase form allows any blank before the "x". "Ledger: " lines, serial lines and other text
// move no stock. Calls `line(name, quantity)` for each, the quantity taken to two decimals.
template <class Line>
void forEachItemLine(const QVariant& items, bool purchaseForm, const Line& line) {
    // The lazy name stops at the first " x" that is followed by digits or dots, one blank and "@".
    // For example, "Pen x2.00 @₹5.00" reads as the name "Pen" with quantity "2.00".
    static const QRegularExpression salesLine(QStringLiteral("^(.*?) x([0-9.]+)\\s@"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression purchaseLine(QStringLiteral("^(.*?)\\sx([0-9.]+)\\s@"),
                                                 QRegularExpression::UseUnicodePropertiesOption);
    // No value means no lines.
    if (!items.isValid()) return;
    const QRegularExpression& pattern = purchaseForm ? purchaseLine : salesLine;
    for (const QString& raw : splitLines(textOf(items))) {
        const QString text = raw.trimmed();
        // This prefix test is case-sensitive.
        if (text.startsWith(QLatin1String("Ledger:"))) continue;
        const QRegularExpressionMatch m = pattern.match(text);
        if (!m.hasMatch()) continue;
        double qty = 0.0;
        // A quantity that parseNumber rejects skips the line instead of counting as zero.
        if (!parseNumber(m.captured(2), &qty)) continue;
        line(m.captured(1).trimmed(), round2(qty));
    }
}

// The sign sets the direction: -1 moves stock out, as in sales, and +1 moves it in, as in
// purchases.
void addItemLines(EntryList& list, const QVariant& items, bool purchaseForm, double sign) {
    forEachItemLine(items, purchaseForm,
                    [&](const QString& name, double qty) { list.stock(name, sign * qty); });
}

void addGst(EntryList& list, const Books& books, const VoucherView& v, bool output, Paise sign) {
    // The stored split decides inter-state if it is readable; otherwise the party's details do.
    const GstParts parts = split_stored_gst(v.gst, voucher_inter_state(books, v));
    const Paise amounts[3] = {parts.cgst, parts.sgst, parts.igst};
    // Index 0 holds the output ledgers and index 1 the input ones; a zero part adds nothing.
    for (int i = 0; i < 3; ++i) list.add(kGstLedgers[i][output ? 0 : 1], sign * amounts[i]);
}

// An unreadable quantity counts as zero, which makes stock() add no move.
double lineQty(const StockJournalLine& line) { return stock_journal_line_qty(line).value_or(0.0); }

// A sale, purchase or note: the party side, the income or cost side with its ledger lines, the
// tax, and the round-off. `sign` is +1 where the party side is debited (sales, debit notes).
void invoiceEntries(EntryList& list, const Books& books, const VoucherView& v,
                    const LedgerPtr& account, bool output, Paise sign) {
    // If the side ledger cannot be found, the party's trimmed name stands as a name-only entry.
    const LedgerPtr side = side_ledger(books, v.mode, v.party, v.settlement);
    const QString sideName = side ? QString() : textOf(v.party).trimmed();
    list.add(side, sideName, sign * to_paise(v.net), sign * beyond_paise(v.net));
    // Ledger lines come out of the taxable value. For example, a taxable 1000.00 with a line
    // "Freight" of 200.00 leaves 800.00 for the sales or purchase ledger.
    Paise rest = to_paise(v.taxable);
    for (const LedgerVoucherLine& line : parse_ledger_voucher_lines(v.items)) {
        const Paise share = to_paise(line.amount);
        list.add(line.name, -sign * share);
        rest -= share;
    }
    const bool salesSide = v.kind == VoucherKind::Sales || v.kind == VoucherKind::CreditNote;
    // The ledger lines are whole paise as their text keeps them; what an older version's taxable
    // value held beyond the paise went with the rest to the income or cost ledger.
    list.add(account, account ? QString() : (salesSide ? kSalesLedger : kPurchaseLedger),
             -sign * rest, -sign * beyond_paise(v.taxable));
    // The tax is posted on the side opposite the party.
    addGst(list, books, v, output, -sign);
    // The round-off absorbs what is left. With net 1180.00, taxable 1000.00 and tax 179.50, the
    // amounts are +118000, -100000 and -17950 paise, and Round Off takes -50.
    list.balanceOnRoundOff();
}

}  // namespace

const QStringList& posting_ledger_names() {
    // The list is built once: the sales and purchase ledgers, the six tax ledgers, and the
    // round-off ledger.
    static const QStringList names = [] {
        QStringList out{kSalesLedger, kPurchaseLedger};
        for (const auto& part : kGstLedgers) out << part[0] << part[1];
        out << kRoundOffLedger;
        return out;
    }();
    return names;
}

bool is_posting_ledger(const QVariant& name) {
    static const QSet<QString> keys = [] {
        QSet<QString> out;
        for (const QString& n : posting_ledger_names()) out.insert(_ledger_lookup_key(n));
        return out;
    }();
    // Both sides are compared by _ledger_lookup_key, not by their raw text.
    return keys.contains(_ledger_lookup_key(name));
}

std::optional<QString> item_name_unreadable(const QString& name_in) {
    const QString name = name_in.trimmed();
    // A blank name gives no reason here.
    if (name.isEmpty()) return std::nullopt;
    for (int i = 0; i < name.size(); ++i) {
        // A line break at any position refuses the name.
        if (lineBreakLength(name, i) > 0)
            return QStringLiteral(
                "a voucher keeps each item on one line, and the name holds a "
                "line break.");
    }
    // Lines of these beginnings are read as something other than an item line.
    if (name.startsWith(QLatin1String("Ledger:")))
        return QStringLiteral(
            "a voucher line that begins with \"Ledger:\" is read as a ledger "
            "line.");
    // Letter case is ignored for this prefix.
    if (name.startsWith(QLatin1String("serial no:"), Qt::CaseInsensitive))
        return QStringLiteral(
            "a voucher line that begins with \"Serial No:\" is read as the "
            "serial numbers of the line above it.");
    // The lines as the sales and note pages and the purchase page write them; each read by both
    // forms of the reader, so the name stands whichever kind of voucher it is on.
    const QString lines[] = {name + QStringLiteral(" x1.00 @₹1.00 (GST 18.0%)"),
                             name + QStringLiteral(" x1.00 @₹1.00 = ₹1.00 (GST 18.0%)")};
    // Each of the two sample lines is read in both forms, and all four readings must give back
    // exactly this name with quantity 1.
    for (const QString& line : lines) {
        for (const bool purchaseForm : {false, true}) {
            int read = 0;
            QString readName;
            double readQty = 0.0;
            forEachItemLine(QVariant(line), purchaseForm, [&](const QString& n, double qty) {
                ++read;
                readName = n;
                readQty = qty;
            });
            if (read == 1 && readName == name && readQty == 1.0) continue;
            // Example: the name "Pen x2 @ A" makes the sample line read as the item 'Pen' with
            // quantity 2.
            if (read == 1 && !readName.isEmpty()) {
                return QStringLiteral(
                           "a voucher line would read it as the item '%1' with quantity %2 "
                           "(a name cannot hold a blank, \"x\" and a number followed by a "
                           "blank and \"@\").")
                    .arg(readName, generalText(readQty));
            }
            // The line read as no item, or as more than one, or with an empty name.
            return QStringLiteral("a voucher line would not read back as this item.");
        }
    }
    return std::nullopt;
}

std::optional<Refusal> item_name_refusal(const QString& name) {
    const std::optional<QString> why = item_name_unreadable(name);
    // A name with no reason against it gets no refusal.
    if (!why) return std::nullopt;
    return Refusal{QStringLiteral("Invalid Item Name"),
                   QStringLiteral("Item name '%1' cannot be used: %2").arg(name.trimmed(), *why)};
}

std::optional<double> stock_journal_line_qty(const StockJournalLine& line) {
    bool ok = false;
    const QVariant& q = line.qty;
    // Numbers stored as numbers are taken as they are, if finite, rounded to two decimals.
    if (q.type() == QVariant::Double || q.type() == QVariant::Int ||
        q.type() == QVariant::LongLong) {
        const double value = q.toDouble(&ok);
        if (ok && std::isfinite(value)) return round2(value);
        return std::nullopt;
    }
    double value = 0.0;
    // Text is parsed; any other kind, or text that does not parse, has no quantity.
    if (q.type() == QVariant::String && parseNumber(q.toString(), &value)) return round2(value);
    return std::nullopt;
}

namespace {

// A line that has a quantity and "@" claims to be an item line, whatever its numbers read as.
const QRegularExpression& item_line_shape() {
    // A non-blank run after "x" and then "@" is enough, which is broader than the readers'
    // digits-and-dots quantity.
    static const QRegularExpression shape(QStringLiteral("^(.*?)\\sx(\\S*)\\s*@"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return shape;
}

}  // namespace

std::optional<QString> unreadable_items_line(const VoucherView& v) {
    const bool invoice = v.kind == VoucherKind::Sales || v.kind == VoucherKind::Purchase ||
                         v.kind == VoucherKind::DebitNote || v.kind == VoucherKind::CreditNote;
    // Only invoice kinds with an items text are checked.
    if (!invoice || !v.items.isValid()) return std::nullopt;
    // What the writers write: "Ledger: name @₹amount (GST rate%)", "name xqty @₹rate (GST rate%)"
    // and, on a purchase, "name xqty @₹rate = ₹total (GST rate%)". Any line that begins like a
    // ledger line, or has a quantity and "@", must read whole with plain numbers.
    const QRegularExpression& ledgerLine = ledger_voucher_line_pattern();
    const QRegularExpression& itemShape = item_line_shape();
    static const QRegularExpression itemLine(
        QStringLiteral("^(.*?)\\sx([0-9.]+)\\s*@₹?\\s*([0-9.]+)(?:\\s*=\\s*₹?\\s*([0-9.]+))?\\s*"
                       "\\(GST\\s*([0-9.]+)%?\\)$"),
        QRegularExpression::UseUnicodePropertiesOption);
    // Every capture from `from` to `to` must parse; group 4 may be empty when a line has no "=
    // ₹total".
    const auto readable = [](const QRegularExpressionMatch& m, int from, int to) {
        for (int i = from; i <= to; ++i) {
            double value = 0.0;
            if (m.captured(i).isEmpty() && i == 4) continue;  // no "= ₹total" part
            if (!parseNumber(m.captured(i), &value)) return false;
        }
        return true;
    };
    for (const QString& raw : splitLines(textOf(v.items))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("Ledger:"))) {
            const QRegularExpressionMatch m = ledgerLine.match(line);
            // A "Ledger:" line that does not match, or whose amount or rate fails to parse, is
            // returned as the unreadable line.
            if (!m.hasMatch() || !readable(m, 2, 3)) return line;
            continue;
        }
        // "Serial No:" lines, matched with exact case, and lines without the item shape are passed
        // over.
        if (line.startsWith(QLatin1String("Serial No:")) || !itemShape.match(line).hasMatch())
            continue;
        const QRegularExpressionMatch m = itemLine.match(line);
        // The first unreadable line is returned, and the lines after it are not looked at.
        if (!m.hasMatch() || !readable(m, 2, 5)) return line;
    }
    return std::nullopt;
}

QString voucher_kind_label(VoucherKind kind) {
    switch (kind) {
        case VoucherKind::Sales:
            return QStringLiteral("Sales voucher");
        case VoucherKind::Purchase:
            return QStringLiteral("Purchase voucher");
        case VoucherKind::DebitNote:
            return QStringLiteral("Debit Note");
        case VoucherKind::CreditNote:
            return QStringLiteral("Credit Note");
        case VoucherKind::Receipt:
            return QStringLiteral("Receipt");
        case VoucherKind::Payment:
            return QStringLiteral("Payment");
        case VoucherKind::Journal:
            return QStringLiteral("Journal");
        case VoucherKind::StockJournal:
            return QStringLiteral("Stock Journal");
    }
    // Reached only by a value outside the listed kinds.
    return QStringLiteral("Voucher");
}

QString unreadable_voucher_message(const VoucherView& v, const QString& line) {
    return QStringLiteral(
               "%1 %2 holds a line this version cannot read: \"%3\". It is left as it "
               "is, so that it is not undone or changed in part.")
        .arg(voucher_kind_label(v.kind), textOf(v.number), line);
}

namespace {

// Why one line of an items text is past the bounds, or none. The numbers are taken as any run
// without blanks, so that a line an older reader would pass over as no line ("x-1.00",
// "(GST 1e-05%)") is still looked at.
std::optional<QString> lineOutOfBounds(const QString& line, bool purchase) {
    // The amount and rate may be any non-blank run, so that values an older reader passed over are
    // still tested.
    static const QRegularExpression ledgerLine(
        QStringLiteral("^Ledger:\\s*(.*?)\\s*@₹?\\s*(\\S+?)\\s*\\(GST\\s*(\\S*?)%\\)$"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpression& itemShape = item_line_shape();
    static const QRegularExpression itemLine(
        QStringLiteral("^(.*?)\\sx(\\S+)\\s*@₹?\\s*(\\S+?)(?:\\s*=\\s*₹?\\s*(\\S+?))?\\s*"
                       "\\(GST\\s*(\\S*?)%?\\)$"),
        QRegularExpression::UseUnicodePropertiesOption);
    // The rate must be present and accepted by parse_gst_rate.
    const auto rateOk = [](const QString& text) {
        return !text.isEmpty() && parse_gst_rate(text).has_value();
    };
    if (line.startsWith(QLatin1String("Ledger:"))) {
        const QRegularExpressionMatch m = ledgerLine.match(line);
        // A ledger line with an unreadable amount is refused for its amount.
        if (!m.hasMatch() || !parse_line_number(m.captured(2))) return line_amount_refused();
        if (!rateOk(m.captured(3))) return gst_rate_refused();
        return std::nullopt;
    }
    // The same lines are skipped here as in unreadable_items_line.
    if (line.startsWith(QLatin1String("Serial No:")) || !itemShape.match(line).hasMatch())
        return std::nullopt;
    const QRegularExpressionMatch m = itemLine.match(line);
    if (!m.hasMatch()) return line_numbers_refused();
    const std::optional<double> qty = parse_line_number(m.captured(2));
    const std::optional<double> rate = parse_line_number(m.captured(3));
    // Quantity times rate must also be within the bound, even when each of them is.
    if (!qty || !rate || !within_amount_bound(*qty * *rate)) return line_numbers_refused();
    const QString total = m.captured(4);
    // A purchase line must carry "= total", and any other line must not; for example, a sales line
    // with "= ₹1.00" is refused.
    if (purchase != !total.isEmpty() || (purchase && !parse_line_number(total)))
        return line_numbers_refused();
    // The GST rate is checked last, after the numbers.
    if (!rateOk(m.captured(5))) return gst_rate_refused();
    return std::nullopt;
}

// A figure the books keep: a finite number within the bound (no value counts as 0).
bool figureOk(const QVariant& value) {
    // A blank figure counts as 0, which is within the bound.
    if (isBlank(value)) return true;
    double number = 0.0;
    if (value.type() == QVariant::String) {
        if (!parseNumber(value.toString(), &number)) return false;
    } else {
        bool ok = false;
        number = value.toDouble(&ok);
        if (!ok) return false;
    }
    return within_amount_bound(number);
}

}  // namespace

std::optional<QString> voucher_bounds_refusal(const VoucherView& v) {
    // The refusals name the voucher by its kind label and its trimmed number.
    const QString who = voucher_kind_label(v.kind) + QLatin1Char(' ') + textOf(v.number).trimmed();
    switch (v.kind) {
        case VoucherKind::Sales:
        case VoucherKind::Purchase:
        case VoucherKind::DebitNote:
        case VoucherKind::CreditNote:
            // Lines are checked before the figures, and the first refusal is returned.
            for (const QString& raw : splitLines(textOf(v.items))) {
                const QString line = raw.trimmed();
                if (const auto why = lineOutOfBounds(line, v.kind == VoucherKind::Purchase))
                    return QStringLiteral("%1, line \"%2\": %3").arg(who, line, *why);
            }
            // The taxable value, the tax and the net are each checked in turn.
            for (const QVariant* figure : {&v.taxable, &v.gst, &v.net}) {
                if (!figureOk(*figure))
                    return QStringLiteral("%1: %2").arg(who, line_amount_refused());
            }
            break;
        case VoucherKind::Receipt:
        case VoucherKind::Payment:
        case VoucherKind::Journal:
            // Receipts, payments and journals carry only their amount.
            if (!figureOk(v.amount))
                return QStringLiteral("%1: %2").arg(who, voucher_amount_refused());
            break;
        case VoucherKind::StockJournal:
            for (const auto* lines : {&v.consumption, &v.production}) {
                for (const StockJournalLine& line : *lines) {
                    const std::optional<double> qty = stock_journal_line_qty(line);
                    // A stock journal line needs a readable quantity within the bound, a rate
                    // figure that passes, and a quantity times rate within the bound.
                    if (!qty || !within_amount_bound(*qty) || !figureOk(line.rate) ||
                        !within_amount_bound(*qty * numberOf(line.rate))) {
                        return QStringLiteral("%1, line \"%2\": %3")
                            .arg(who, textOf(line.name), line_numbers_refused());
                    }
                }
            }
            break;
    }
    return std::nullopt;
}

void require_lines_within_bounds(VoucherKind kind, const QString& number, const QString& items) {
    // Only the kind, number and items are set; the blank figures pass figureOk, so in effect only
    // the item lines are judged.
    VoucherView v;
    v.kind = kind;
    v.number = number;
    v.items = items;
    require_within_bounds(v);
}

void require_within_bounds(const VoucherView& v) {
    // The refusal text becomes the message of the thrown ZuboError.
    if (const std::optional<QString> refusal = voucher_bounds_refusal(v)) throw ZuboError(*refusal);
}

Refusal not_a_stock_item(const QString& name) {
    return Refusal{
        QStringLiteral("Invalid Item"),
        QStringLiteral("'%1' is not a stock item. Please select a stock item from the list.")
            .arg(name)};
}

std::optional<Refusal> check_stock_items(const Books& books, const VoucherView& v) {
    // Item names are looked up in a StockMoves built from the books' inventory items.
    const StockMoves items(books.inventory_items);
    std::optional<QString> missing;
    const auto look = [&](const QString& name, double) {
        // Only the first name that is not a stock item is kept.
        if (!missing && !items.item(name)) missing = name;
    };
    switch (v.kind) {
        case VoucherKind::Sales:
        case VoucherKind::DebitNote:
        case VoucherKind::CreditNote:
        case VoucherKind::Purchase:
            forEachItemLine(v.items, v.kind == VoucherKind::Purchase, look);
            break;
        case VoucherKind::StockJournal:
            for (const auto* lines : {&v.consumption, &v.production}) {
                // Stock journal lines are looked up by name from both their consumption and
                // production lists.
                for (const StockJournalLine& line : *lines) look(textOf(line.name), 0.0);
            }
            break;
        case VoucherKind::Receipt:
        case VoucherKind::Payment:
        case VoucherKind::Journal:
            break;
    }
    if (missing) return not_a_stock_item(*missing);
    return std::nullopt;
}

LedgerPtr side_ledger(const Books& books, const QVariant& mode, const QVariant& party,
                      const QVariant& settlement) {
    const QString m = textOf(mode);
    // Any mode other than exactly "Cash" or "Bank" posts to the party ledger itself.
    if (m != kCash && m != kBank) return books.find_ledger_by_name(party);
    if (!isBlank(settlement)) {
        // A named settlement ledger that exists wins; one that is named but missing falls back to
        // the rule below.
        if (LedgerPtr named = books.find_ledger_by_name(settlement)) return named;
    }
    // Cash goes to the default cash ledger, and Bank to a ledger of the "Bank Accounts" group.
    if (m == kCash) return books.get_default_cash_ledger();
    return books.find_ledger_by_group({QStringLiteral("Bank Accounts")});
}

bool is_inter_state(const Books& books, const QVariant& party_name) {
    const LedgerPtr party = books.find_ledger_by_name(party_name);
    // A party with no ledger is treated as within the state.
    if (!party) return false;
    return is_inter_state(books, PartyDetails{textOf(party->state), textOf(party->gst_number)});
}

bool is_inter_state(const Books& books, const PartyDetails& details) {
    const QString code = stateCodeOf(details.gstin, details.state);
    // A party with no state code, from either its GSTIN or its state, counts as within the state.
    return !code.isEmpty() && code != books.firmStateCode();
}

QString gst_split_for_party(const Books& books, const QVariant& party_name) {
    return gst_split_text(is_inter_state(books, party_name));
}

bool voucher_inter_state(const Books& books, const QVariant& gst_split,
                         const QVariant& party_name) {
    // The split stored on the voucher wins over the party's current details.
    if (const std::optional<bool> stored = stored_inter_state(gst_split)) return *stored;
    return is_inter_state(books, party_name);
}

PartyDetails party_details_of(const LedgerRecord& party) {
    return {textOf(party.state).trimmed(), textOf(party.gst_number).trimmed()};
}

PartyDetails party_details_now(const Books& books, const QVariant& party_name) {
    const LedgerPtr party = books.find_ledger_by_name(party_name);
    if (!party) return {};
    return party_details_of(*party);
}

QString place_of_supply(const PartyDetails& party, bool inter_state, const QString& firm_state,
                        const QString& firm_code) {
    // The tax says within the state: the place is the firm's own, whatever the party keeps.
    if (!inter_state) return firm_state;
    // The code from the state name is tried first, then the code from the GSTIN alone; a code
    // equal to the firm's is skipped. For example, a state equal to the firm's but a GSTIN from
    // another state gives that other state's name.
    for (const QString& code :
         {stateCodeForName(party.state), stateCodeOf(party.gstin, QVariant())}) {
        if (code.isEmpty() || code == firm_code) continue;
        const QString name = stateNameForCode(code);
        if (!name.isEmpty()) return name;
    }
    // Empty when neither code gives a state other than the firm's.
    return QString();
}

namespace {

bool keepsPartyDetails(const VoucherView& v) {
    // Holding either field as a valid value, even empty text, counts as keeping the details.
    return v.party_state.isValid() || v.party_gstin.isValid();
}

}  // namespace

PartyDetails voucher_party_details(const Books& books, const VoucherView& v) {
    // Otherwise the party ledger's current details are read.
    if (!keepsPartyDetails(v)) return party_details_now(books, v.party);
    return {textOf(v.party_state).trimmed(), textOf(v.party_gstin).trimmed()};
}

LedgerRecord party_as_kept(LedgerRecord party, const VoucherView& v) {
    if (keepsPartyDetails(v)) {
        // Both fields are replaced even when only one was kept, the other by its text form.
        party.state = textOf(v.party_state).trimmed();
        party.gst_number = textOf(v.party_gstin).trimmed();
    }
    return party;
}

namespace {

VoucherEntries entriesOf(const Books& books, const VoucherView& v, bool withStock) {
    EntryList list(books);
    switch (v.kind) {
        case VoucherKind::Sales: {
            const LedgerPtr sales = salesLedger(books);
            // Sales: the party is debited, the tax is output tax, and the items move out.
            invoiceEntries(list, books, v, sales, true, +1);
            if (withStock) addItemLines(list, v.items, false, -1.0);
            break;
        }
        case VoucherKind::Purchase: {
            const LedgerPtr purchase = purchaseLedger(books);
            // Purchase: the party is credited, the tax is input tax, and the items are read in the
            // purchase form and move in.
            invoiceEntries(list, books, v, purchase, false, -1);
            if (withStock) addItemLines(list, v.items, true, +1.0);
            break;
        }
        case VoucherKind::DebitNote: {
            const LedgerPtr purchase = purchaseLedger(books);
            // Debit note: the party is debited, input tax is reversed, and the items, in the sales
            // form, move out.
            invoiceEntries(list, books, v, purchase, false, +1);
            if (withStock) addItemLines(list, v.items, false, -1.0);
            break;
        }
        case VoucherKind::CreditNote: {
            const LedgerPtr sales = salesLedger(books);
            // Credit note: the party is credited, output tax is reversed, and the items move back
            // in.
            invoiceEntries(list, books, v, sales, true, -1);
            if (withStock) addItemLines(list, v.items, false, +1.0);
            break;
        }
        case VoucherKind::Receipt:
        case VoucherKind::Payment:
        case VoucherKind::Journal: {
            const Paise amount = to_paise(v.amount);
            const double beyond = beyond_paise(v.amount);
            // If the debit and credit ledgers are the same, the two amounts merge to zero and
            // take() drops them.
            list.add(v.debit_ledger, amount, beyond);
            list.add(v.credit_ledger, -amount, -beyond);
            break;
        }
        case VoucherKind::StockJournal:
            // A stock journal posts no ledger amounts, so without stock its entries are empty.
            if (!withStock) break;
            for (const StockJournalLine& line : v.consumption)
                list.stock(textOf(line.name), -lineQty(line));
            for (const StockJournalLine& line : v.production)
                list.stock(textOf(line.name), lineQty(line));
            break;
    }
    return list.take();
}

}  // namespace

VoucherEntries voucher_entries(const Books& books, const VoucherView& v) {
    return entriesOf(books, v, true);
}

VoucherEntries voucher_ledger_entries(const Books& books, const VoucherView& v) {
    return entriesOf(books, v, false);
}

// ---------------------------------------------------------------------------------------------
// Views

VoucherView view_of(const SaleRecord& r) {
    VoucherView v;
    v.kind = VoucherKind::Sales;
    v.number = r.invoice_no;
    v.date = r.date;
    v.party = r.customer;
    v.mode = r.payment_mode;
    v.settlement = r.settlement_ledger;
    v.taxable = r.taxable_amount;
    v.gst = r.gst_amount;
    // A sale keeps its net in total_amount.
    v.net = r.total_amount;
    v.items = r.items;
    v.gst_split = r.gst_split;
    v.party_state = r.party_state;
    v.party_gstin = r.party_gstin;
    return v;
}

VoucherView view_of(const PurchaseRecord& r) {
    VoucherView v;
    v.kind = VoucherKind::Purchase;
    v.number = r.invoice_no;
    v.date = r.date;
    v.party = r.supplier;
    v.mode = r.payment_mode;
    v.settlement = r.settlement_ledger;
    v.taxable = r.taxable_amount;
    v.gst = r.gst_amount;
    // A purchase keeps its net in net_amount.
    v.net = r.net_amount;
    v.items = r.items;
    v.gst_split = r.gst_split;
    v.party_state = r.party_state;
    v.party_gstin = r.party_gstin;
    return v;
}

namespace {

template <class Note>
VoucherView noteView(const Note& r, VoucherKind kind, const QVariant& party) {
    VoucherView v;
    v.kind = kind;
    v.number = r.note_no;
    v.date = r.date;
    v.party = party;
    v.mode = r.mode;
    v.settlement = r.settlement_ledger;
    v.taxable = r.taxable_amount;
    v.gst = r.gst_amount;
    v.net = r.net_amount;
    v.items = r.items;
    v.gst_split = r.gst_split;
    v.party_state = r.party_state;
    v.party_gstin = r.party_gstin;
    return v;
}

VoucherView pairView(VoucherKind kind, const QVariant& number, const QVariant& date,
                     const QVariant& debit, const QVariant& credit, const QVariant& amount) {
    VoucherView v;
    v.kind = kind;
    v.number = number;
    v.date = date;
    v.debit_ledger = debit;
    v.credit_ledger = credit;
    v.amount = amount;
    return v;
}

// Notes of older files may keep their mode under the sales column name.
QVariant noteMode(const QVariantMap& row) {
    const QVariant mode = row.value(QStringLiteral("mode"));
    // A blank mode is replaced by payment_mode only when that column exists.
    if (!isBlank(mode) || !row.contains(QStringLiteral("payment_mode"))) return mode;
    return row.value(QStringLiteral("payment_mode"));
}

// The net of a credit note, as the loader reads it: older files kept it as total_amount, or
// kept only the taxable value and the tax.
QVariant creditNoteNet(const QVariantMap& row) {
    const QVariant net = row.value(QStringLiteral("net_amount"));
    if (!isBlank(net)) return net;
    const QVariant total = row.value(QStringLiteral("total_amount"));
    if (!isBlank(total)) return total;
    // With both net columns blank, the net is the taxable value plus the tax, each read by
    // numberOf.
    return numberOf(row.value(QStringLiteral("taxable_amount"))) +
           numberOf(row.value(QStringLiteral("gst_amount")));
}

}  // namespace

VoucherView view_of(const DebitNoteRecord& r) {
    return noteView(r, VoucherKind::DebitNote, r.supplier);
}

VoucherView view_of(const CreditNoteRecord& r) {
    return noteView(r, VoucherKind::CreditNote, r.customer);
}

VoucherView view_of(const ReceiptRecord& r) {
    // A receipt debits deposit_to and credits received_from.
    return pairView(VoucherKind::Receipt, r.voucher_no, r.date, r.deposit_to, r.received_from,
                    r.amount);
}

VoucherView view_of(const PaymentRecord& r) {
    // A payment debits pay_to and credits payment_from.
    return pairView(VoucherKind::Payment, r.voucher_no, r.date, r.pay_to, r.payment_from, r.amount);
}

VoucherView view_of(const JournalEntryRecord& r) {
    return pairView(VoucherKind::Journal, r.voucher_no, r.date, r.debit_ledger, r.credit_ledger,
                    r.amount);
}

VoucherView view_of(const StockJournalRecord& r) {
    VoucherView v;
    v.kind = VoucherKind::StockJournal;
    v.number = r.voucher_no;
    v.date = r.date;
    v.consumption = r.consumption_items;
    v.production = r.production_items;
    return v;
}

VoucherView view_of(VoucherKind kind, const QVariantMap& row) {
    // A column that is missing from the row reads as an invalid QVariant.
    const auto col = [&row](const char* name) { return row.value(QLatin1String(name)); };
    VoucherView v;
    v.kind = kind;
    // The invoice columns are read for every kind, but pair and stock kinds return a fresh view
    // without them.
    v.date = col("date");
    v.settlement = col("settlement_ledger");
    v.gst_split = col("gst_split");
    v.party_state = col("party_state");
    v.party_gstin = col("party_gstin");
    v.taxable = col("taxable_amount");
    v.gst = col("gst_amount");
    v.items = col("items");
    switch (kind) {
        case VoucherKind::Sales:
            v.number = col("invoice_no");
            v.party = col("customer");
            v.mode = col("payment_mode");
            v.net = col("total_amount");
            break;
        case VoucherKind::Purchase:
            v.number = col("invoice_no");
            v.party = col("supplier");
            v.mode = col("payment_mode");
            v.net = col("net_amount");
            break;
        case VoucherKind::DebitNote:
            v.number = col("note_no");
            v.party = col("supplier");
            v.mode = noteMode(row);
            v.net = col("net_amount");
            break;
        case VoucherKind::CreditNote:
            v.number = col("note_no");
            v.party = col("customer");
            v.mode = noteMode(row);
            v.net = creditNoteNet(row);
            break;
        case VoucherKind::Receipt:
            return pairView(kind, col("voucher_no"), v.date, col("deposit_to"),
                            col("received_from"), col("amount"));
        case VoucherKind::Payment:
            return pairView(kind, col("voucher_no"), v.date, col("pay_to"), col("payment_from"),
                            col("amount"));
        case VoucherKind::Journal:
            return pairView(kind, col("voucher_no"), v.date, col("debit_ledger"),
                            col("credit_ledger"), col("amount"));
        case VoucherKind::StockJournal: {
            VoucherView s;
            s.kind = kind;
            s.number = col("voucher_no");
            s.date = v.date;
            // Stock journal lines are read from their JSON columns.
            s.consumption = stock_journal_lines_from_json(col("consumption_items"));
            s.production = stock_journal_lines_from_json(col("production_items"));
            return s;
        }
    }
    return v;
}

}  // namespace zubo
