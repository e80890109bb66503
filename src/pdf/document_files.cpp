/*
 * Builds the file names and paths of printed documents from voucher numbers, under the home
 * folder's Documents.
 */
#include "pdf/document_files.h"

#include <QDir>

namespace zubo::pdf {

QString documentFileName(const QString& number, const QString& suffix) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString name = number;
    for (QChar& c : name) {
        // Characters are replaced one for one, so "INV/12" becomes "INV_12".
        if (c.unicode() < 0x20 || forbidden.contains(c)) c = QLatin1Char('_');
    }
    return name + suffix;
}

QString documentsFolder() { return QDir(QDir::homePath()).filePath(QStringLiteral("Documents")); }

QString documentPath(const QString& number, const QString& suffix) {
    return QDir(documentsFolder()).filePath(documentFileName(number, suffix));
}

}  // namespace zubo::pdf
