/*
 * Builds the operator's messages for the two document failures, each naming the file with the
 * platform's separators. It also works out why a file could not be written, checking the folder
 * before the file, so the system's own words are used only when neither explains it.
 */
#include "common/document_errors.h"

#include <QDir>
#include <QFileInfo>

#include "common/text.h"

namespace zubo {

DocumentNotWritten::DocumentNotWritten(const QString& path, const QString& reason)
    : DocumentTrouble(QStringLiteral("The PDF %1 could not be written: %2.")
                          .arg(QDir::toNativeSeparators(path), reason),
                      path) {}

DocumentNotOpened::DocumentNotOpened(const QString& path)
    : DocumentTrouble(QStringLiteral("The PDF was saved at %1, but no program could open it.")
                          .arg(QDir::toNativeSeparators(path)),
                      path) {}

QString documentWriteReason(const QString& path, const QString& detail) {
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    const QString folderName = QDir::toNativeSeparators(file.absolutePath());
    if (!folder.isDir()) return QStringLiteral("the folder %1 does not exist").arg(folderName);
    if (!folder.isWritable())
        return QStringLiteral("there is no permission to write in the folder %1").arg(folderName);
    if (file.exists() && !file.isWritable())
        return QStringLiteral("the file is read-only or open in another program");
    // The detail passes through asClause; when that gives nothing, a fixed reason stands in, so
    // the reason is never blank.
    const QString words = asClause(detail);
    return words.isEmpty() ? QStringLiteral("the disk refused it") : words;
}

bool isDocumentTrouble(const std::exception& e) {
    return dynamic_cast<const DocumentTrouble*>(&e) != nullptr;
}

}  // namespace zubo
