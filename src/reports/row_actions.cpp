/*
 * Supports the reports page's row actions with window-free helpers: mapping a row type to a
 * voucher kind, rebuilding a stored sale's printable rows, choosing the sales of a period for
 * batch printing, and composing message texts. reprint_rows builds on
 * reprint_rows_from_items_text, then tops the rows up with one unitemised row when their sums fall
 * short of the stored figures. sales_numbers_in_period prefers a database query and falls back to
 * the in-memory Books lists, whose date test is dated_within.
 */
#include "reports/row_actions.h"

#include <QRegularExpression>

#include "common/logging.h"
#include "common/numbers.h"
#include "pdf/gst_document.h"
#include "store/database.h"
#include "store/reversal.h"

namespace zubo::reports {

namespace {

const Logger kLog("reports.row_actions");

// Stored dates are ISO text, so plain string comparison orders them as dates; both dated_within
// and the period query rely on this.
const QString kStoredDate = QStringLiteral("yyyy-MM-dd");

}  // namespace

std::optional<VoucherKind> row_action_kind(const QString& row_type) {
    // Mapped here before voucherKindOf handles every other name.
    if (row_type == QLatin1String("Stock Journal Report")) return VoucherKind::StockJournal;
    return voucherKindOf(row_type);
}

QString row_export_text(const QString& report_name) {
    return QStringLiteral(
               "Direct row PDF export is available for Sales, Purchase, Debit Note, Credit Note, "
               "Receipts, and Payments. Use the main 'Print PDF' button to export the full ") +
           report_name + QLatin1Char('.');
}

SalePtr find_stored_sale(const Books& books, const QString& invoice_no) {
    for (const SalePtr& sale : books.sales)
        if (sale && textOf(sale->invoice_no) == invoice_no) return sale;
    return nullptr;
}

LedgerPtr reprint_customer(const Books& books, const QVariant& customer) {
    const QString wanted = textOf(customer).trimmed();
    // Checked before the scan, so an empty customer never matches a ledger whose name is empty.
    if (wanted.isEmpty()) return nullptr;
    for (const LedgerPtr& ledger : books.ledgers)
        if (ledger && textOf(ledger->name).trimmed() == wanted) return ledger;
    return nullptr;
}

std::vector<SaleLineRecord> reprint_rows_from_items_text(const Books& books, const QString& items) {
    // The name is the shortest text before " x"; the numbers are digits and points only, so a
    // sign or an exponent never reads.
    static const QRegularExpression itemLine(
        QStringLiteral("^(.*?) x([0-9.]+) @₹([0-9.]+) \\(GST ([0-9.]+)%?\\)$"));
    static const QRegularExpression serialLine(QStringLiteral("^serial no:\\s*(.+)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    std::vector<SaleLineRecord> rows;
    // True only right after an item row. A serial line leaves it set, so a second serial line
    // under the same item replaces the first list; one at the start or after a ledger line is
    // dropped.
    bool lastWasItem = false;
    for (const QString& raw : splitLines(items)) {
        const QString line = raw.trimmed();
        const QRegularExpressionMatch serial = serialLine.match(line);
        if (serial.hasMatch()) {
            if (lastWasItem) {
                QStringList serials;
                for (const QString& piece : serial.captured(1).split(QLatin1Char(','))) {
                    const QString s = piece.trimmed();
                    if (!s.isEmpty()) serials << s;
                }
                rows.back().serials = serials;
            }
            continue;
        }
        // Any non-serial line, matched or not, ends the item a serial line could attach to.
        lastWasItem = false;
        // A ledger line is part of the invoice as it was posted: without it the rows and the
        // GST analysis would fall short of the stored taxable value and tax.
        if (line.startsWith(QLatin1String("Ledger:"))) {
            const QRegularExpressionMatch ledger = ledger_voucher_line_pattern().match(line);
            double amount = 0.0, gst = 0.0;
            // A ledger line that fails the pattern or whose numbers do not parse is dropped.
            if (ledger.hasMatch() && parseNumber(ledger.captured(2), &amount) &&
                parseNumber(ledger.captured(3), &gst))
                rows.push_back(SaleLineRecord::ledger(ledger.captured(1).trimmed(), amount, gst));
            continue;
        }
        const QRegularExpressionMatch item = itemLine.match(line);
        if (!item.hasMatch()) continue;
        double qty = 0.0, rate = 0.0, gst = 0.0;
        if (!parseNumber(item.captured(2), &qty) || !parseNumber(item.captured(3), &rate) ||
            !parseNumber(item.captured(4), &gst))
            continue;
        const QString name = item.captured(1).trimmed();
        InventoryItemPtr stock;
        // First stock item whose trimmed name matches exactly; letter case counts.
        for (const InventoryItemPtr& candidate : books.inventory_items) {
            if (candidate && textOf(candidate->name).trimmed() == name) {
                stock = candidate;
                break;
            }
        }
        SaleLineRecord row =
            SaleLineRecord::item(name, stock ? textOf(stock->hsn_code) : QStringLiteral("N/A"), qty,
                                 stock ? textOf(stock->unit) : QStringLiteral("Pcs"), rate, gst);
        // Whatever the factory set, an item row leaves here with no entry type and no serials
        // until a following serial line supplies them.
        row.entry_type.clear();
        row.serials = QStringList();
        rows.push_back(std::move(row));
        lastWasItem = true;
    }
    return rows;
}

std::vector<SaleLineRecord> reprint_rows(const Books& books, const SaleRecord& sale) {
    const QString items = textOf(sale.items);
    std::vector<SaleLineRecord> rows = reprint_rows_from_items_text(books, items);
    // The sums of the parsed rows are compared with the sale's stored taxable value and GST; when
    // pdf::unitemised_rest returns a remainder it becomes one extra row.
    double taxable = 0.0, gst = 0.0;
    for (const SaleLineRecord& row : rows) {
        taxable += row.taxable;
        gst += row.gst_amt;
    }
    if (const auto rest = pdf::unitemised_rest(items, taxable, gst, numberOf(sale.taxable_amount),
                                               numberOf(sale.gst_amount)))
        rows.push_back(SaleLineRecord::unitemised(rest->description, rest->taxable, rest->gst,
                                                  rest->gst_rate));
    return rows;
}

bool dated_within(const QVariant& date, const Period& period) {
    const QString text = textOf(date);
    return text >= period.from.toString(kStoredDate) && text <= period.to.toString(kStoredDate);
}

QStringList sales_numbers_in_period(Books& books, const Period& period) {
    QStringList numbers;
    try {
        Statement st =
            books.conn().prepare(QStringLiteral("SELECT invoice_no FROM sales WHERE date >= ? AND "
                                                "date <= ? ORDER BY date ASC, id ASC"));
        st.bindText(1, period.from.toString(kStoredDate))
            .bindText(2, period.to.toString(kStoredDate));
        while (st.step()) numbers << st.text(0);
    } catch (const std::exception& e) {
        kLog.warning(
            QStringLiteral("Reading the sales of the period failed; using the loaded list: ") +
            QString::fromUtf8(e.what()));
        // Anything read before the failure is discarded, so the result comes wholly from the
        // fallback.
        numbers.clear();
    }
    // A period with no sales in the table also falls back, so the in-memory list is scanned before
    // an empty result is returned.
    if (!numbers.isEmpty()) return numbers;
    for (const SalePtr& sale : books.sales)
        if (sale && dated_within(sale->date, period)) numbers << textOf(sale->invoice_no);
    return numbers;
}

QString export_complete_text(VoucherKind kind, int exported, bool any_failed) {
    QString what;
    bool notes = false;
    // Purchase, DebitNote and CreditNote have their own wording; every other kind gets the sales
    // wording.
    switch (kind) {
        case VoucherKind::Purchase:
            what = QStringLiteral(" purchase invoices exported to Documents.");
            break;
        case VoucherKind::DebitNote:
            what = QStringLiteral(" debit notes exported to Documents.");
            notes = true;
            break;
        case VoucherKind::CreditNote:
            what = QStringLiteral(" credit notes exported to Documents.");
            notes = true;
            break;
        default:
            what = QStringLiteral(" sales invoices exported to Documents.");
            break;
    }
    // Example: (CreditNote, 3, true) gives "3 credit notes exported to Documents." then "Some
    // notes could not be exported." on a second line.
    QString text = QString::number(exported) + what;
    if (any_failed)
        text += notes ? QStringLiteral("\nSome notes could not be exported.")
                      : QStringLiteral("\nSome invoices could not be exported.");
    return text;
}

}  // namespace zubo::reports
