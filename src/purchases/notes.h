// Debit notes (purchase returns) and credit notes (sales returns) without a window: the two
// kinds share one model, one save and one reader, and differ only in the table of NoteKind
// below. The note pages read their fields into a NoteDraft and call these.
#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

#include "common/records.h"
#include "common/refusal.h"
#include "store/books.h"

namespace zubo {

enum class NoteKind { Debit, Credit };

// What the two kinds differ in.
struct NoteTraits {
    const char* prefix;        // "DN-" / "CN-"
    const char* rowType;       // the kind name of delete_transaction
    const char* noNumber;      // "Please enter Debit Note Number."
    const char* noParty;       // "Please select a Supplier."
    const char* invalidParty;  // "Please select a valid supplier."
    const char* saved;         // "Debit Note saved successfully!"
    const char* notFound;      // "Debit Note %1 not found."
    const char* pdfTitle;      // "DEBIT NOTE"
    const char* partyKey;      // "supplier"
    const char* printFailure;  // "Could not generate debit note PDF: "
    VoucherKind voucherKind;
};
const NoteTraits& traitsOf(NoteKind kind);

// One line of the note being entered: always a stock item.
struct NoteLineRecord {
    QString name;
    double qty = 0.0;
    double rate = 0.0;
    double gst_rate = 0.0;
    double total = 0.0;       // qty x rate, unrounded
    double gst_amount = 0.0;  // total x gst_rate / 100, unrounded

    static NoteLineRecord make(const QString& name, double qty, double rate, double gst_rate);
};

// A new line for the stock item, or none when the quantity or rate does not read as a finite
// number, or is negative (the stored text carries no sign, so no reader could undo it). Both
// are rounded to two decimals, as the stored text holds them.
std::optional<NoteLineRecord> make_note_line(const InventoryItemRecord& item,
                                             const QString& qty_text, const QString& rate_text);

QString next_note_no(const Books& books, NoteKind kind);

// The note's figures by the one rounding rule (voucher_figures).
struct NoteTotals {
    double taxable = 0.0;
    double gst = 0.0;
    RoundOff round;
};
NoteTotals note_totals(const std::vector<NoteLineRecord>& lines, bool auto_round_off);

// "Blue Pen x3.00 @₹12.50 (GST 18.0%)" per line, joined by "\n".
QString _save_note_items_text(const std::vector<NoteLineRecord>& lines);
// The reader of that form (the rupee and percent signs optional); totals computed afresh.
std::vector<NoteLineRecord> _parse_saved_note_items(const QVariant& text);

struct NoteDraft {
    QString note_no;
    QString party_text;
    QString mode;  // "Credit", "Cash" or "Bank"
    QDate date;
    QString narration;
    QString original_invoice_no;
    QDate original_invoice_date;
    bool auto_round_off = true;
    std::vector<NoteLineRecord> lines;
    // The number of the stored note the form was reopened from, which the save replaces without
    // asking; empty for a new note (replace_question).
    QString reopened_no;
};

// The check before the accept dialog: a number, lines and a party, each refused by name as the
// sale refuses them, then every line naming a stock item (check_note_items).
std::optional<Refusal> check_note(const Books& books, NoteKind kind, const NoteDraft& draft);
// Every line must name a stock item of exactly that name (check_stock_items), read from the items
// text the lines make, as the posting reads it.
std::optional<Refusal> check_note_items(const Books& books, NoteKind kind,
                                        const std::vector<NoteLineRecord>& lines);
// The check after it: the ledger the mode needs (a valid party for Credit, a cash or bank ledger).
std::optional<Refusal> check_note_settlement(const Books& books, NoteKind kind,
                                             const NoteDraft& draft);

// Saves the note in one transaction: a stored note of the same number reversed and removed, the
// party (or cash or bank) ledger, the account and the GST posted the other way from the voucher
// the note answers, stock moved, the record appended last, committed. Throws after rolling back
// and reloading the lists when the database fails; a line naming no stock item throws before
// anything changes. The caller runs the global refresh.
struct SavedNote {
    DebitNotePtr debit;
    CreditNotePtr credit;
};
SavedNote save_note(Books& books, NoteKind kind, const NoteDraft& draft);

}  // namespace zubo
