// Debit and credit notes. A note undoes, in whole or in part, a purchase or a sale: every posting
// goes the other way from that voucher's, and the reversal of a stored note (delete_transaction)
// is the exact mirror of the save below, which is what lets a reopened note be saved again
// under its number.
#include "purchases/notes.h"

#include <QRegularExpression>

#include "common/errors.h"
#include "common/numbers.h"
#include "common/voucher_numbers.h"
#include "purchases/purchase_voucher.h"
#include "store/reversal.h"

namespace zubo {

namespace {

// The fields follow NoteTraits in order, so the second string, "Debit Note", is the rowType that
// delete_transaction knows this kind by.
const NoteTraits kDebit{"DN-",
                        "Debit Note",
                        "Please enter Debit Note Number.",
                        "Please select a Supplier.",
                        "Please select a valid supplier.",
                        "Debit Note saved successfully!",
                        "Debit Note %1 not found.",
                        "DEBIT NOTE",
                        "supplier",
                        "Could not generate debit note PDF: ",
                        VoucherKind::DebitNote};
const NoteTraits kCredit{"CN-",
                         "Credit Note",
                         "Please enter Credit Note Number.",
                         "Please select a Customer.",
                         "Please select a valid customer.",
                         "Credit Note saved successfully!",
                         "Credit Note %1 not found.",
                         "CREDIT NOTE",
                         "customer",
                         "Could not generate credit note PDF: ",
                         VoucherKind::CreditNote};

// A combo text that resolves to a ledger is replaced by that ledger's own name, so the record
// holds the master's spelling. Text that resolves to nothing is kept as typed, trimmed.
QString partyName(const Books& books, const QString& text) {
    if (const LedgerPtr l = books.resolve_ledger_from_combo_text(text.trimmed()))
        return textOf(l->name);
    return text.trimmed();
}

// Fills the fields the two record types share. The other fields are left to save_note: the party,
// settlement ledger, split and kept party details.
template <class Note>
std::shared_ptr<Note> buildRecord(const NoteDraft& draft, const QString& number,
                                  const QString& mode, const NoteTotals& totals) {
    auto rec = std::make_shared<Note>();
    rec->note_no = number;
    rec->mode = mode;
    // Dates are stored as ISO text. An invalid QDate, such as an unset original invoice date,
    // turns into an empty string.
    rec->date = draft.date.toString(QStringLiteral("yyyy-MM-dd"));
    rec->taxable_amount = totals.taxable;
    rec->gst_amount = totals.gst;
    rec->round_off = totals.round.round_off;
    rec->net_amount = totals.round.net;
    rec->items = _save_note_items_text(draft.lines);
    rec->narration = draft.narration.trimmed();
    rec->original_invoice_no = draft.original_invoice_no.trimmed();
    rec->original_invoice_date = draft.original_invoice_date.toString(QStringLiteral("yyyy-MM-dd"));
    return rec;
}

}  // namespace

// Any kind other than Debit gets the credit table.
const NoteTraits& traitsOf(NoteKind kind) { return kind == NoteKind::Debit ? kDebit : kCredit; }

// The amounts are derived and not rounded. For example, qty 3 at 12.5 with 18% GST gives a total
// of 37.5 and GST of 6.75. _parse_saved_note_items builds through this too, so a reopened line's
// amounts come from its stored qty and rate.
NoteLineRecord NoteLineRecord::make(const QString& name, double qty, double rate, double gst_rate) {
    NoteLineRecord line;
    line.name = name;
    line.qty = qty;
    line.rate = rate;
    line.gst_rate = gst_rate;
    line.total = qty * rate;
    line.gst_amount = line.total * gst_rate / 100.0;
    return line;
}

// The line gets no value when either number does not read or when qty times rate falls outside the
// amount bound. It also gets none when item_gst_rate reports a negative rate for the item. The
// line's name is the item's stored name, not the typed text.
std::optional<NoteLineRecord> make_note_line(const InventoryItemRecord& item,
                                             const QString& qty_text, const QString& rate_text) {
    const std::optional<double> qty = parse_line_number(qty_text);
    const std::optional<double> rate = parse_line_number(rate_text);
    if (!qty || !rate || !within_amount_bound(*qty * *rate)) return std::nullopt;
    const double gstRate = item_gst_rate(item);
    if (gstRate < 0) return std::nullopt;
    return NoteLineRecord::make(textOf(item.name), *qty, *rate, gstRate);
}

// Finds the highest number among the stored notes of this kind whose note_no carries the prefix,
// reading each one with voucher_number_value. It passes in the list's changes for the books, and
// the value after that highest is the next number.
QString next_note_no(const Books& books, NoteKind kind) {
    const QString prefix = QString::fromLatin1(traitsOf(kind).prefix);
    HighestNumber& highest = books.highest_numbers[prefix];
    const unsigned long long h =
        kind == NoteKind::Debit
            ? highest.of(books.debit_notes, &DebitNoteRecord::note_no, prefix, voucher_number_value,
                         books.list_changes(VoucherKind::DebitNote))
            : highest.of(books.credit_notes, &CreditNoteRecord::note_no, prefix,
                         voucher_number_value, books.list_changes(VoucherKind::CreditNote));
    return voucher_number_after(h, prefix);
}

// The unrounded line amounts are summed first, and voucher_figures then applies the one rounding
// and round-off rule to the sums. Rounding the sums rather than each line keeps fractions such as
// 6.75 + 2.525 from being rounded twice.
NoteTotals note_totals(const std::vector<NoteLineRecord>& lines, bool auto_round_off) {
    double taxable = 0.0;
    double gst = 0.0;
    for (const NoteLineRecord& line : lines) {
        taxable += line.total;
        gst += line.gst_amount;
    }
    const VoucherFigures f = voucher_figures(taxable, gst, auto_round_off);
    NoteTotals totals;
    totals.taxable = rupees_of(f.taxable);
    totals.gst = rupees_of(f.gst);
    totals.round = {rupees_of(f.round_off), rupees_of(f.net)};
    return totals;
}

// Each line is written as name, "x" and qty, "@₹" and rate, then "(GST rate%)". The numbers go
// through fixed and withFraction, and the lines are joined by newlines. The posting, the stock
// check and _parse_saved_note_items all read this one text.
QString _save_note_items_text(const std::vector<NoteLineRecord>& lines) {
    QStringList entries;
    for (const NoteLineRecord& line : lines) {
        entries << QStringLiteral("%1 x%2 @₹%3 (GST %4%)")
                       .arg(line.name, fixed(line.qty), fixed(line.rate),
                            withFraction(line.gst_rate));
    }
    return entries.join(QLatin1Char('\n'));
}

std::vector<NoteLineRecord> _parse_saved_note_items(const QVariant& text) {
    // The name is captured lazily, up to the first " x" that the rest of the pattern can follow.
    // The numbers take only digits and dots, so a line whose number has a minus sign does not
    // match and is dropped.
    static const QRegularExpression entry(
        QStringLiteral("^(.*?) x([0-9.]+) @₹?([0-9.]+) \\(GST ([0-9.]+)%?\\)$"),
        QRegularExpression::UseUnicodePropertiesOption);
    std::vector<NoteLineRecord> lines;
    // A capture such as "1.2.3" fits the pattern but does not parse, so it reads as 0 instead of
    // dropping the line.
    const auto number = [](const QString& t) {
        double v = 0.0;
        return parseNumber(t, &v) ? v : 0.0;
    };
    for (const QString& raw : textOf(text).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = entry.match(raw.trimmed());
        // Blank lines and lines that do not match are skipped silently.
        if (!m.hasMatch()) continue;
        lines.push_back(NoteLineRecord::make(m.captured(1).trimmed(), number(m.captured(2)),
                                             number(m.captured(3)), number(m.captured(4))));
    }
    return lines;
}

// Refusals come one at a time in this order: number, lines, party, then stock items. Only the
// first one found is reported.
std::optional<Refusal> check_note(const Books& books, NoteKind kind, const NoteDraft& draft) {
    const QString error = QStringLiteral("Error");
    if (draft.note_no.trimmed().isEmpty())
        return Refusal{error, QString::fromLatin1(traitsOf(kind).noNumber)};
    if (draft.lines.empty()) return Refusal{error, no_lines_refused()};
    // This is refused only when the trimmed party text resolves to no ledger and is itself blank.
    // Free text still passes here, and check_note_settlement catches it for Credit notes.
    if (partyName(books, draft.party_text).isEmpty())
        return Refusal{error, QString::fromLatin1(traitsOf(kind).noParty)};
    return check_note_items(books, kind, draft.lines);
}

std::optional<Refusal> check_note_items(const Books& books, NoteKind kind,
                                        const std::vector<NoteLineRecord>& lines) {
    VoucherView view;
    view.kind = traitsOf(kind).voucherKind;
    // The check reads the same items text that the posting will read, so a name that survives
    // _save_note_items_text here is the one that gets posted.
    view.items = _save_note_items_text(lines);
    return check_stock_items(books, view);
}

std::optional<Refusal> check_note_settlement(const Books& books, NoteKind kind,
                                             const NoteDraft& draft) {
    // Only the ledger the mode needs is checked. A Cash note needs the default cash ledger and a
    // Bank note needs any "Bank Accounts" ledger. These two modes do not require the party text to
    // resolve.
    if (draft.mode == QLatin1String("Cash")) {
        if (!books.get_default_cash_ledger()) {
            return Refusal{QStringLiteral("Missing Ledger"),
                           QStringLiteral("Predefined 'CASH' ledger was not found.")};
        }
    } else if (draft.mode == QLatin1String("Bank")) {
        if (!books.find_ledger_by_group({QStringLiteral("Bank Accounts")})) {
            return Refusal{QStringLiteral("Missing Ledger"),
                           QStringLiteral("Please create a 'Bank Accounts' ledger first.")};
        }
    } else if (!books.resolve_ledger_from_combo_text(draft.party_text.trimmed())) {
        return Refusal{QStringLiteral("Error"), QString::fromLatin1(traitsOf(kind).invalidParty)};
    }
    return std::nullopt;
}

SavedNote save_note(Books& books, NoteKind kind, const NoteDraft& draft) {
    // The item check runs again before store_voucher, so a line naming no stock item throws before
    // anything in the books changes.
    if (const std::optional<Refusal> refusal = check_note_items(books, kind, draft.lines))
        throw ZuboError(refusal->message);
    const QString number = draft.note_no.trimmed();
    require_lines_within_bounds(traitsOf(kind).voucherKind, number,
                                _save_note_items_text(draft.lines));
    // Any mode other than exactly "Cash" or "Bank", including an empty or lower-case one, is saved
    // as "Credit".
    const QString mode = draft.mode == QLatin1String("Cash") || draft.mode == QLatin1String("Bank")
                             ? draft.mode
                             : QStringLiteral("Credit");
    const NoteTotals totals = note_totals(draft.lines, draft.auto_round_off);
    const bool debit = kind == NoteKind::Debit;
    SavedNote saved;

    // store_voucher runs this callback under the number. A throw from inside it, such as the
    // missing settlement ledger below, ends the save with that message.
    books.store_voucher(traitsOf(kind).voucherKind, number, [&] {
        // Looked up after the reversal of a replaced note.
        const QString party = partyName(books, draft.party_text);
        // The split the party's master gives now is the one the note keeps.
        const QString split = gst_split_for_party(books, party);
        // A Cash or Bank note names the ledger that settled it, so that undoing or replacing it
        // finds that ledger again.
        QString settlement;
        // Only Cash and Bank notes record a settlement ledger, and when settlement_ledger_for
        // finds none for the mode, the save fails.
        if (mode != QLatin1String("Credit")) {
            settlement = books.settlement_ledger_for(mode);
            if (settlement.isEmpty())
                throw ZuboError(
                    QStringLiteral("The ledger for the %1 side of the note is missing").arg(mode));
        }
        if (debit) {
            auto rec = buildRecord<DebitNoteRecord>(draft, number, mode, totals);
            rec->supplier = party;
            if (!settlement.isEmpty()) rec->settlement_ledger = settlement;
            rec->gst_split = split;
            keep_party_details(books, *rec, party);
            // The bounds check comes before post_entries, so a record that is out of bounds posts
            // nothing.
            require_within_bounds(*rec);
            books.post_entries(voucher_entries(books, *rec));
            // The record is appended only after its entries are posted. SavedNote carries only
            // this kind's pointer and leaves the other one null.
            books.debit_notes.push_back(rec);
            saved.debit = rec;
        } else {
            auto rec = buildRecord<CreditNoteRecord>(draft, number, mode, totals);
            rec->customer = party;
            if (!settlement.isEmpty()) rec->settlement_ledger = settlement;
            rec->gst_split = split;
            keep_party_details(books, *rec, party);
            require_within_bounds(*rec);
            books.post_entries(voucher_entries(books, *rec));
            books.credit_notes.push_back(rec);
            saved.credit = rec;
        }
    });
    return saved;
}

}  // namespace zubo
