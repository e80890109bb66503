// Where printed documents go: the home folder's "Documents", under a name made from the
// voucher number.
#pragma once

#include <QString>

namespace zubo::pdf {

// The number with every character that cannot stand in a Windows file name ("/", "\", ":",
// "*", "?", the double quote, "<", ">", "|" and the control characters) as "_", then the suffix
// (".pdf", "_Purchase.pdf"). A number can therefore never leave the folder.
QString documentFileName(const QString& number, const QString& suffix = QStringLiteral(".pdf"));

// The home folder's "Documents" folder (not created: a missing folder makes the write fail).
QString documentsFolder();

// documentsFolder() / documentFileName(number, suffix).
QString documentPath(const QString& number, const QString& suffix = QStringLiteral(".pdf"));

}  // namespace zubo::pdf
