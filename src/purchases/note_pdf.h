// The A4 debit or credit note of a stored note: the firm, the note's details and the invoice it
// answers, the two parties, the lines with HSN, quantity, rate, taxable value and total (24 more
// on each further page), the amount in words beside the stored totals, the GST analysis by HSN
// and rate, the terms, bank details and signature. The file goes to the home folder's
// "Documents" as "<note number>.pdf". Also the reprint of a stored note by its number.
#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "common/records.h"
#include "pdf/pdf_canvas.h"
#include "purchases/notes.h"
#include "store/books.h"

namespace zubo {

// A printed line with the stock item of its name (trimmed, any case); no value when none.
struct NoteDocumentLine {
    NoteLineRecord line;
    std::optional<InventoryItemRecord> item;
};

struct NoteDocument {
    // The heading ("DEBIT NOTE" / "CREDIT NOTE") and the party labels.
    NoteKind kind = NoteKind::Debit;
    // The session record: "firm_name", "gstin", "address", "state", "mobile".
    QVariantMap firm;
    // The record's fields; the party is its supplier or customer.
    QVariant note_no, date, mode, party_name;
    QVariant taxable_amount, gst_amount, net_amount;
    QVariant original_invoice_no, original_invoice_date;
    // The party's ledger, with the state and GSTIN the note keeps (party_as_kept); no value
    // without one.
    std::optional<LedgerRecord> party;
    // _parse_saved_note_items of the record's items; an empty list prints one "N/A" line.
    std::vector<NoteDocumentLine> lines;
    // The stored GST as the books posted it (by the split the note keeps).
    GstSplit split;
    // Whether the note's GST went to IGST (voucher_inter_state: its stored split): "18.0%" labels
    // and an IGST analysis instead of "9.0% + 9.0%" and CGST and SGST.
    bool inter_state = false;
    // The first "Bank Accounts" ledger; no value when there is none.
    std::optional<LedgerRecord> bank;
};

// Draws the whole note on the canvas, starting on its current (empty) page.
void draw_note(pdf::PdfCanvas& canvas, const NoteDocument& note);

// "Documents/<number>.pdf" in the home folder ("note" for a note without a number), with "/" and
// the other characters a Windows file name cannot hold as "_".
QString note_pdf_path(const QVariant& note_no);

// Draws the note and writes it to note_pdf_path, replacing an older file; returns the path.
// Throws ZuboError when the file cannot be written.
QString write_note_document(const NoteDocument& note);

// The document of a stored note with the books' session record, ledgers and stock items.
NoteDocument note_document_from_books(const Books& books, const DebitNoteRecord& note);
NoteDocument note_document_from_books(const Books& books, const CreditNoteRecord& note);

// note_document_from_books then write_note_document: the file the caller opens (or, in a batch
// print, leaves closed).
QString write_note_pdf(const Books& books, const DebitNoteRecord& note);
QString write_note_pdf(const Books& books, const CreditNoteRecord& note);

// The reprint by number: the first stored note of the kind whose `note_no` equals the number
// exactly, written; its path, or no value (and no file) when no note has that number.
std::optional<QString> write_existing_note_by_no(const Books& books, NoteKind kind,
                                                 const QString& note_no);

}  // namespace zubo
