/*
 * Turns a stored debit or credit note into a printed PDF. fromBooks gathers the record, its party
 * ledger as kept, the posted GST split, a bank ledger and matching inventory items into a
 * NoteDocument. document() maps that onto a pdf::GstDocument, filling N/A or defaults for blanks,
 * and NoteLayout draws it on a canvas through GstBlocks, tracking the vertical position in mm as
 * it goes. write_note_document saves the drawing under note_pdf_path. write_existing_note_by_no
 * finds a stored note by its number and runs the same path.
 */
#include "purchases/note_pdf.h"

#include <algorithm>

#include "common/dates.h"
#include "common/numbers.h"
#include "pdf/base14_metrics.h"
#include "pdf/document_files.h"
#include "pdf/gst_document.h"
#include "pdf/haru_canvas.h"
#include "store/voucher_entries.h"

namespace zubo {
namespace {

using pdf::GstBlocks;
using pdf::kHelvetica;
using pdf::kHelveticaBold;
using pdf::orNA;
using pdf::printedAmount;
using pdf::sessionText;

// A row whose baseline would fall below 55 mm starts a new page instead.
constexpr double kTableFloor = 55.0;
constexpr double kRowStep = 9.0;
// An analysis title below this height moves the whole analysis block to a new page.
constexpr double kAnalysisStartFloor = 45.0;
// The lowest baseline of an analysis row: clear of the footer rule at 35 mm.
constexpr double kAnalysisFloor = 41.0;
constexpr double kNameWidthMm = 56.0;
constexpr int kNameChars = 40;

// The first 40 characters of a name, and no more than fits its column (from 22 mm to the rule
// at 80 mm): a long name is never printed over the HSN.
QString cutName(const QString& name) {
    // Counts characters rather than UTF-16 units, so a surrogate pair counts once toward the 40.
    QString cut;
    int count = 0;
    for (int i = 0; i < name.size() && count < kNameChars; ++i, ++count) {
        cut += name[i];
        // The low half is taken with its high half so a pair is never split.
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            cut += name[++i];
        }
    }
    // Helvetica 9 pt width is converted to mm and trimmed from the end until it fits 56 mm.
    while (!cut.isEmpty() &&
           pdf::base14StringWidth(cut, kHelvetica, 9) / pdf::kPointsPerMm > kNameWidthMm) {
        // A trailing low surrogate is removed together with its high half.
        cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
    }
    return cut;
}

// Fills every printed field from the note, giving N/A or fixed defaults wherever the source is
// empty.
pdf::GstDocument document(const NoteDocument& in) {
    const NoteTraits& traits = traitsOf(in.kind);
    pdf::GstDocument d;
    d.title = QString::fromLatin1(traits.pdfTitle);
    // Session values missing from the firm fall back to the given defaults; name and address print
    // in capitals.
    d.firmName =
        sessionText(in.firm, "firm_name", QStringLiteral("ZUBO TOQ Powered by ZUBO HARVELO"))
            .toUpper();
    d.firmGstin = sessionText(in.firm, "gstin", QString()).trimmed();
    d.firmAddress = sessionText(in.firm, "address", QStringLiteral("Business Address")).toUpper();
    d.firmState = pdf::printedFirmState(in.firm);
    d.mobile = sessionText(in.firm, "mobile", QString());

    // With the party key "supplier" the party prints as Supplier and the firm as Buyer; any other
    // key prints Customer and Supplier.
    const bool supplierKey = QLatin1String(traits.partyKey) == QLatin1String("supplier");
    d.partyLabel = supplierKey ? QStringLiteral("Supplier:") : QStringLiteral("Customer:");
    d.ownLabel = supplierKey ? QStringLiteral("Buyer:") : QStringLiteral("Supplier:");
    const QString partyName = textOf(in.party_name).trimmed();
    d.partyName = partyName.isEmpty() ? QStringLiteral("N/A") : partyName.toUpper();
    if (in.party) {
        d.partyAddress = textOf(in.party->address).toUpper();
        d.partyGstin = textOf(in.party->gst_number).trimmed().toUpper();
    }
    // Applied after the optional party fill, so a missing party ledger prints N/A for both.
    d.partyAddress = orNA(d.partyAddress);
    d.partyGstin = orNA(d.partyGstin);
    d.placeOfSupply = pdf::printedPlaceOfSupply(in.party ? &*in.party : nullptr, in.inter_state,
                                                in.firm, d.firmState);

    d.intraState = !in.inter_state;

    const QString mode = textOf(in.mode).toUpper();
    const QString origNo = textOf(in.original_invoice_no);
    const QString origDate = textOf(in.original_invoice_date);
    // Three detail rows of two label and value pairs each; an empty mode or original invoice
    // prints N/A.
    d.details = {
        {{QStringLiteral("Note No:"), textOf(in.note_no)},
         {QStringLiteral("Place of Supply:"), d.placeOfSupply}},
        {{QStringLiteral("Dated:"), displayDateText(textOf(in.date))},
         {QStringLiteral("Mode:"), mode.isEmpty() ? QStringLiteral("N/A") : mode}},
        {{QStringLiteral("Orig Invoice No:"), origNo.isEmpty() ? QStringLiteral("N/A") : origNo},
         {QStringLiteral("Orig Invoice Date:"),
          origDate.isEmpty() ? QStringLiteral("N/A") : displayDateText(origDate)}},
    };

    std::vector<NoteDocumentLine> lines = in.lines;
    // A note with no lines still prints one zero-valued "N/A" row, so the table and analysis are
    // never empty.
    if (lines.empty()) lines.push_back({NoteLineRecord::make(QStringLiteral("N/A"), 0, 0, 0), {}});
    for (const NoteDocumentLine& source : lines) {
        pdf::GstDocumentRow row;
        row.name = source.line.name;
        // A line with no matched inventory item prints HSN "N/A" and unit "Pcs".
        row.hsn = source.item ? textOf(source.item->hsn_code) : QStringLiteral("N/A");
        row.unit = source.item ? textOf(source.item->unit) : QStringLiteral("Pcs");
        row.qty = fixed(source.line.qty, 1);
        row.rate = source.line.rate;
        row.gst_rate = source.line.gst_rate;
        row.taxable = source.line.total;
        row.gst = source.line.gst_amount;
        d.rows.push_back(row);
    }

    d.taxable = printedAmount(in.taxable_amount);
    d.totalTax = printedAmount(in.gst_amount);
    d.net = printedAmount(in.net_amount);
    d.cgst = in.split.cgst;
    d.sgst = in.split.sgst;
    d.igst = in.split.igst;
    d.summaryX = 125;
    d.wordsWidthMm = 105;
    d.noteLabel = QStringLiteral("Document Type:");
    d.noteValue = d.title;
    d.noteValueX = 40;

    d.term1 = QStringLiteral("1. This is a computer-generated adjustment note.");
    if (in.bank) {
        d.bankName = textOf(in.bank->name).trimmed();
        d.bankAccount = textOf(in.bank->bank_account).trimmed();
        d.bankBranch = textOf(in.bank->bank_branch).trimmed();
        d.bankIfsc = textOf(in.bank->bank_ifsc).trimmed();
    }
    // With no bank ledger, or a blank bank name, the firm's name is printed in its place.
    if (d.bankName.isEmpty()) d.bankName = d.firmName;
    return d;
}

// The note's own form: a fixed head on page 1 (nothing wrapped), rows 9 mm apart, further pages
// with only the border and the column heads, the words and summary under the table, then the
// analysis and the footer.
class NoteLayout {
public:
    NoteLayout(pdf::PdfCanvas& canvas, const pdf::GstDocument& doc)
        : c_(canvas), d_(doc), b_(canvas, doc) {}

    // Order matters: each block starts from where the previous one ended, with the table closed 6
    // mm under the last row.
    void draw() {
        head();
        tableHeader(192);
        rows();
        const double closing = y_ - 6;
        b_.closeTable(tableTop_, closing);
        const double w = closing - 10;
        const double leftEnd = b_.amountAndSummary(w);
        // The analysis starts at the lower of the summary's end and 6 mm under the left block;
        // e.g. 120 and 118 give 112.
        analysis(std::min(b_.summaryEnd(w), leftEnd - 6));
        b_.footer();
    }

private:
    // Fixed positions: the firm's block at x 12 mm, the party's at x 110 mm, between rules at 227
    // and 197 mm.
    void head() {
        b_.head(d_.title, 1, 9);
        b_.details(245);
        b_.rule(227);
        b_.text(kHelveticaBold, 10, 12, 221, d_.ownLabel);
        b_.text(kHelveticaBold, 9, 12, 215, d_.firmName);
        b_.text(kHelvetica, 8, 12, 210, orNA(d_.firmAddress));
        c_.drawString(12, 205, QStringLiteral("GSTIN: ") + orNA(d_.firmGstin));
        b_.text(kHelveticaBold, 10, 110, 221, d_.partyLabel);
        b_.text(kHelveticaBold, 9, 110, 215, d_.partyName);
        b_.text(kHelvetica, 8, 110, 210, d_.partyAddress);
        c_.drawString(110, 205, QStringLiteral("GSTIN/UIN: ") + d_.partyGstin);
        b_.rule(197);
    }

    // The table's top border sits 6 mm above the header line and the first row 8 mm below it; on
    // page 1 that is 198 and 184 mm.
    void tableHeader(double h) {
        c_.setLineWidth(0.2);
        b_.tableHeader(h);
        tableTop_ = h + 6;
        y_ = h - 8;
    }

    // The first row on a page uses the header's y_, and each later row is 9 mm lower. Page 1 rows
    // fall at 184, 175 … 58 mm, so 15 fit; the 16th (49 mm) opens a new page whose first row sits
    // at 269 mm.
    void rows() {
        int number = 0;
        bool first = true;
        for (const pdf::GstDocumentRow& row : d_.rows) {
            ++number;
            if (!first) y_ -= kRowStep;
            first = false;
            if (y_ < kTableFloor) {
                c_.newPage();
                b_.border();
                tableHeader(277);
            }
            b_.rowColumns(y_, number, cutName(row.name), row);
            // The rate label is printed 3.5 mm under the name, in 7 pt.
            b_.text(kHelvetica, 7, 22, y_ - 3.5,
                    QStringLiteral("(GST: ") + pdf::gstRateLabel(row.gst_rate, d_.intraState) +
                        QLatin1Char(')'));
        }
    }

    // The line width is set again after the border, for the analysis rows that follow.
    void newBorderedPage() {
        c_.newPage();
        b_.border();
        c_.setLineWidth(0.2);
    }

    // The analysis starts where the summary leaves room; when its title would fall below 45 mm,
    // or its rows would reach the footer rule, the whole block starts a bordered page of its own,
    // and a block longer than a page goes on over further ones. The footer follows its end.
    void analysis(double a) {
        const std::vector<pdf::GstAnalysisRow> groups = pdf::gstAnalysis(d_.rows);
        const auto lastRow = [&](double title) {
            // The title is 13 mm above the first row and rows are 5 mm apart; e.g. title 100 with
            // 3 groups puts the last row at 77.
            return title - 13 - 5.0 * (static_cast<double>(groups.size()) - 1);
        };
        // E.g. a = 60 with 4 groups gives a last row at 32 mm, below 41, so the block moves to 277
        // mm on a new page.
        if (a < kAnalysisStartFloor || lastRow(a) < kAnalysisFloor) {
            newBorderedPage();
            a = 277;
        }
        double g = b_.analysisHead(a);
        for (const pdf::GstAnalysisRow& group : groups) {
            // A continuation page restarts the rows at 269 mm under a "continued" title.
            if (g < kAnalysisFloor) {
                newBorderedPage();
                b_.text(kHelveticaBold, 8, 12, 277,
                        QStringLiteral("GST Tax Analysis Summary (continued):"));
                g = 269;
            }
            b_.analysisRow(g, group);
            g -= 5;
        }
    }

    pdf::PdfCanvas& c_;
    const pdf::GstDocument& d_;
    GstBlocks b_;
    double tableTop_ = 0.0;
    double y_ = 0.0;
};

// Shared by both kinds; party is the record's supplier or customer field.
template <typename Record>
NoteDocument fromBooks(const Books& books, NoteKind kind, const Record& note,
                       const QVariant& party) {
    NoteDocument in;
    in.kind = kind;
    in.firm = books.user;
    in.note_no = note.note_no;
    in.date = note.date;
    in.mode = note.mode;
    in.party_name = party;
    in.taxable_amount = note.taxable_amount;
    in.gst_amount = note.gst_amount;
    in.net_amount = note.net_amount;
    in.original_invoice_no = note.original_invoice_no;
    in.original_invoice_date = note.original_invoice_date;
    // The ledger the postings used, so the printed split and labels are the posted ones, with
    // the state and GSTIN the note was saved with.
    const QString partyName = textOf(party).trimmed();
    if (!partyName.isEmpty()) {
        // An unnamed or unknown party leaves in.party empty, so the address and GSTIN print as
        // N/A.
        if (const LedgerPtr ledger = books.find_ledger_by_name(partyName))
            in.party = party_as_kept(*ledger, view_of(note));
    }
    // The split the note posted, as it keeps it, whatever the party's master says now.
    in.inter_state = voucher_inter_state(books, note.gst_split, partyName);
    in.split = gst_split_in_rupees(printedAmount(note.gst_amount), in.inter_state);
    // The first ledger found in the "Bank Accounts" group, if any, supplies the bank details.
    if (const LedgerPtr bank = books.find_ledger_by_group({QStringLiteral("Bank Accounts")})) {
        in.bank = *bank;
    }
    // Each saved line is matched by trimmed, case-insensitive name; the first match wins.
    for (const NoteLineRecord& line : _parse_saved_note_items(note.items)) {
        NoteDocumentLine printed{line, std::nullopt};
        const QString key = line.name.trimmed().toLower();
        for (const InventoryItemPtr& item : books.inventory_items) {
            if (textOf(item->name).trimmed().toLower() == key) {
                printed.item = *item;
                break;
            }
        }
        in.lines.push_back(printed);
    }
    return in;
}

// The note with exactly this number is written; std::nullopt when no stored note has it.
template <typename List>
std::optional<QString> writeExisting(const Books& books, const List& notes,
                                     const QString& note_no) {
    for (const auto& note : notes) {
        if (textOf(note->note_no) == note_no) return write_note_pdf(books, *note);
    }
    return std::nullopt;
}

}  // namespace

void draw_note(pdf::PdfCanvas& canvas, const NoteDocument& note) {
    const pdf::GstDocument doc = document(note);
    NoteLayout(canvas, doc).draw();
}

QString note_pdf_path(const QVariant& note_no) {
    const QString number = textOf(note_no);
    // A note without a number is saved under the stem "note".
    return pdf::documentPath(number.isEmpty() ? QStringLiteral("note") : number);
}

QString write_note_document(const NoteDocument& note) {
    pdf::HaruCanvas canvas;
    draw_note(canvas, note);
    const QString path = note_pdf_path(note.note_no);
    canvas.save(path);
    return path;
}

NoteDocument note_document_from_books(const Books& books, const DebitNoteRecord& note) {
    return fromBooks(books, NoteKind::Debit, note, note.supplier);
}

NoteDocument note_document_from_books(const Books& books, const CreditNoteRecord& note) {
    return fromBooks(books, NoteKind::Credit, note, note.customer);
}

QString write_note_pdf(const Books& books, const DebitNoteRecord& note) {
    return write_note_document(note_document_from_books(books, note));
}

QString write_note_pdf(const Books& books, const CreditNoteRecord& note) {
    return write_note_document(note_document_from_books(books, note));
}

// Searches only the list of the given kind, so a number of the other kind is not found.
std::optional<QString> write_existing_note_by_no(const Books& books, NoteKind kind,
                                                 const QString& note_no) {
    return kind == NoteKind::Debit ? writeExisting(books, books.debit_notes, note_no)
                                   : writeExisting(books, books.credit_notes, note_no);
}

}  // namespace zubo
