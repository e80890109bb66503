// What undoing a stored voucher needs besides the books themselves: the voucher kinds and
// their row-type texts, the readers of the "Ledger: " lines of an items text, and the result
// of a deletion. Books::delete_transaction (reversal.cpp) does the work.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace zubo {

enum class VoucherKind {
    Sales,
    Purchase,
    DebitNote,
    CreditNote,
    Receipt,
    Payment,
    Journal,
    StockJournal
};

// The kind a row-type text names, compared exactly: "Sales"/"Sale", "Purchase"/"Purchases",
// "Debit Note"/"Debit Notes", "Credit Note"/"Credit Notes", "Receipt"/"Receipts",
// "Payment"/"Payments", "Journal"/"Journal Entries"/"Journal Report",
// "Stock Journal"/"Stock Journals"; none for anything else.
std::optional<VoucherKind> voucherKindOf(const QString& row_type);

// One "Ledger: " line of an items text.
struct LedgerVoucherLine {
    QString name;
    double amount = 0.0;
    double gst_rate = 0.0;
};

// The ledger lines of an items text (no value has none), in text order. A line, trimmed, must
// wholly read "Ledger: name @₹amount (GST rate%)" (blanks optional, ₹ optional); the name is
// trimmed and an amount or rate that is no number counts as 0.
std::vector<LedgerVoucherLine> parse_ledger_voucher_lines(const QVariant& items_text);
// A ledger line as every items text writes it: "Ledger: Freight @₹50.00 (GST 18.0%)", the amount
// with two decimals and the rate with its fraction.
QString format_ledger_voucher_line(const QString& name, double amount, double gst_rate);
// The pattern a trimmed "Ledger: " line must match whole: name, amount and rate captured.
const QRegularExpression& ledger_voucher_line_pattern();

// The taxable value of a voucher's stock items: the stored taxable value (no value is 0) less
// its ledger lines, never below 0. Throws when the stored value is no number.
double item_taxable_excluding_ledger_lines(const QVariant& total_taxable,
                                           const QVariant& items_text);

// The lines of a stored text, split at any line break (\n, \r\n, \r and the other breaks a
// text editor may leave).
QStringList splitLines(const QString& text);
// The length of the line break that starts at `i` of the text (2 for "\r\n"), 0 for none.
int lineBreakLength(const QString& text, int i);
// Hands `take(from, length)` each line of the text in order, as splitLines cuts them (the last
// one too, empty or not), without making the lines.
template <class Take>
void eachLine(const QString& text, Take take) {
    const int n = text.size();
    int from = 0;
    for (int i = 0; i < n;) {
        const int length = lineBreakLength(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        take(from, i - from);
        i += length;
        from = i;
    }
    take(from, n - from);
}

// The points of a deletion after which a test may make it fail.
enum class DeletionStep {
    VoucherRowsDeleted,  // the voucher's rows are gone from its table
    SerialsChanged,      // the registry rows of a sale or purchase were changed
    TableRewritten,      // the stock-item (journals: journal) table was rewritten
    LedgersRewritten,    // the ledger table was rewritten, just before the commit
};

struct DeletionResult {
    enum class Outcome {
        Deleted,   // reversed, deleted and committed
        Refused,   // the confirmation said no; nothing changed
        NotFound,  // an unknown kind or no stored voucher of the number; nothing changed
        Failed,    // an error; everything rolled back and the lists reloaded
    };
    Outcome outcome = Outcome::Failed;
    // The error text (Failed) or "voucher not found" (NotFound).
    QString error;
    bool ok() const { return outcome == Outcome::Deleted; }
};

}  // namespace zubo
