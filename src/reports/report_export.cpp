/*
 * Builds the CSV export of a shown report table and the names of export files. report_csv_bytes
 * drops a trailing Actions column, swaps the rupee sign for Rs., adds a GSTIN column after the
 * party of voucher lists, skips hidden, blank and back-link rows and writes each line through
 * appendLine. write_export_file then saves the bytes, throwing ZuboError on any failure.
 */
#include "reports/report_export.h"

#include <QFile>
#include <QHash>

#include "common/errors.h"
#include "pdf/document_files.h"

namespace zubo::reports {

namespace {

const QString kRupee = QStringLiteral("\u20B9");
// The rupee sign's three UTF-8 bytes (E2 82 B9) shown as Windows-1252: "â", "‚", "¹".
const QString kMisreadRupee = QStringLiteral("\u00E2\u201A\u00B9");
const QString kRs = QStringLiteral("Rs. ");

// A field needs quotes when it holds a comma, a double quote or a line break, the characters that
// would split or end a CSV field.
bool needsQuotes(const QString& field) {
    for (const QChar c : field) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r'))
            return true;
    }
    return false;
}

void appendLine(QString& out, const QStringList& fields) {
    for (int i = 0; i < fields.size(); ++i) {
        if (i) out += QLatin1Char(',');
        const QString& f = fields[i];
        if (needsQuotes(f)) {
            QString quoted = f;
            // Inner quotes are doubled inside the wrapping quotes: He said "hi" is written as "He
            // said ""hi""".
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            out += QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            out += f;
        }
    }
    // Every line, the last one included, ends in CR LF.
    out += QStringLiteral("\r\n");
}

// The party of a voucher-list row whose GSTIN is looked up; none for summary and back rows.
bool namesAParty(const QString& trimmed) {
    return !trimmed.isEmpty() && !trimmed.startsWith(QLatin1String("Total")) &&
           !trimmed.startsWith(QLatin1String("back to"), Qt::CaseInsensitive);
}

}  // namespace

QString clean_rupee(const QString& text) {
    // Returns the input as it is when neither form of the sign appears.
    if (!text.contains(kRupee) && !text.contains(kMisreadRupee)) return text;
    QString out = text;
    out.replace(kMisreadRupee, kRs);
    out.replace(kRupee, kRs);
    return out;
}

QString export_base_name(const QString& report, const QString& ledger_text,
                         const QString& item_text) {
    // Ledger and item ledger exports are named after the chosen ledger or item text instead of the
    // report.
    if (report == QLatin1String("Ledger Report")) return ledger_text;
    if (report == QLatin1String("Item Ledger")) return item_text;
    return report;
}

QString export_file_stem(const QString& base_name) {
    QString stem = base_name;
    stem.replace(QLatin1Char(' '), QLatin1Char('_'));
    return pdf::documentFileName(stem, QString());
}

QString csv_file_name(const QString& base_name) {
    return export_file_stem(base_name) + QStringLiteral(".csv");
}

QString statement_file_name(const QString& base_name, const QDate& today) {
    return export_file_stem(base_name) + QStringLiteral("_Statement_") +
           today.toString(QStringLiteral("ddMMyy")) + QStringLiteral(".pdf");
}

int csv_column_count(const QStringList& headers) {
    const int n = headers.size();
    // The trailing Actions column is dropped whatever its spacing or case; statement_column_count
    // below needs the exact text.
    if (n && headers.last().trimmed().compare(QLatin1String("Actions"), Qt::CaseInsensitive) == 0)
        return n - 1;
    return n;
}

int statement_column_count(const QStringList& headers) {
    const int n = headers.size();
    return n && headers.last() == QLatin1String("Actions") ? n - 1 : n;
}

QByteArray report_csv_bytes(const ReportTable& table, const std::vector<bool>& visible,
                            const std::vector<LedgerPtr>& ledgers) {
    const int columns = csv_column_count(table.headers);
    QStringList header;
    for (int c = 0; c < columns; ++c) header << clean_rupee(table.headers[c]);

    // The drilled voucher lists name their party second; its GSTIN follows it.
    bool hasGstin = false;
    for (const QString& h : header)
        if (h.compare(QLatin1String("GSTIN"), Qt::CaseInsensitive) == 0) hasGstin = true;
    // header[1] is read only when there are at least two columns; a table that already has a GSTIN
    // column gets no second one.
    const bool addGstin =
        columns >= 2 &&
        (header[1] == QLatin1String("Supplier") || header[1] == QLatin1String("Customer")) &&
        !hasGstin;

    // Each party's GSTIN, found once: the first ledger of each trimmed name.
    QHash<QString, QString> gstinByName;
    if (addGstin) {
        for (const LedgerPtr& ledger : ledgers) {
            if (!ledger) continue;
            const QString name = textOf(ledger->name).trimmed();
            if (!gstinByName.contains(name))
                gstinByName.insert(name, textOf(ledger->gst_number).trimmed());
        }
        header.insert(2, QStringLiteral("GSTIN"));
    }

    QString out;
    appendLine(out, header);
    QStringList fields;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        // An empty mask shows every row, and rows past the mask's end count as shown.
        if (!visible.empty() && r < visible.size() && !visible[r]) continue;
        fields.clear();
        bool allEmpty = true;
        for (int c = 0; c < columns; ++c) {
            fields << clean_rupee(table.text(r, c));
            if (!fields.back().isEmpty()) allEmpty = false;
        }
        // Rows whose fields are all empty, and rows whose first field mentions back to, are left
        // out.
        if (allEmpty) continue;
        if (columns && fields[0].contains(QLatin1String("back to"), Qt::CaseInsensitive)) continue;
        if (addGstin) {
            const QString party = fields[1].trimmed();
            // A party with no ledger of that trimmed name gets an empty GSTIN, as do total and
            // back rows, so each row keeps the header's column count.
            fields.insert(2, namesAParty(party) ? gstinByName.value(party) : QString());
        }
        appendLine(out, fields);
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + out.toUtf8();
}

void write_export_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ZuboError(file.errorString() + QStringLiteral(": ") + path);
    // A short write or a failed flush throws with the file's error text and path, so the caller
    // never treats a partial file as saved.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw ZuboError(file.errorString() + QStringLiteral(": ") + path);
}

}  // namespace zubo::reports
