// The shown report written out as a CSV file the operator names: the table's texts as displayed
// (rupee sign spelt "Rs. "), the rows the page's filters hide left out, a GSTIN column after the
// party of the voucher lists. Also the file names both exports propose, built without a window.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "common/records.h"
#include "reports/report_table.h"

namespace zubo::reports {

// Every "₹" as "Rs. ", and so the rupee sign's UTF-8 bytes read as Windows-1252 ("â‚¹"); no
// other character changes.
QString clean_rupee(const QString& text);

// What names an export: the report name, or the ledger selector's text for the Ledger Report and
// the item selector's text for the Item Ledger.
QString export_base_name(const QString& report, const QString& ledger_text,
                         const QString& item_text);
// The base name as it stands in a file name: blanks and every character a Windows file name
// cannot hold ("/", "\", ":", "*", "?", the double quote, "<", ">", "|") as "_", so that
// "M/s Traders" gives "M_s_Traders" and never names a folder.
QString export_file_stem(const QString& base_name);
// "M_s_Traders.csv", proposed by the save dialog.
QString csv_file_name(const QString& base_name);
// "M_s_Traders_Statement_200526.pdf" for a statement written on 20-05-2026.
QString statement_file_name(const QString& base_name, const QDate& today);

// The number of columns an export writes: all but the last when the last header is "Actions"
// (the row buttons' column). The CSV compares it trimmed and in any case, the statement exactly.
int csv_column_count(const QStringList& headers);
int statement_column_count(const QStringList& headers);

// The file's bytes: a UTF-8 byte-order mark, then the header line and one line per shown row,
// fields separated by commas and quoted only when they hold a comma, a quote or a line break,
// every line ended by CR LF. `visible` is the page's row visibility (empty: every row shown);
// the ledgers give the GSTIN column of the voucher lists.
QByteArray report_csv_bytes(const ReportTable& table, const std::vector<bool>& visible,
                            const std::vector<LedgerPtr>& ledgers);

// Writes the bytes to the path, replacing a file of that name; throws ZuboError with the reason
// when the file cannot be opened or written in full.
void write_export_file(const QString& path, const QByteArray& bytes);

}  // namespace zubo::reports
