// What the operator is told when a printed document did not reach them: a file that could not
// be written, or one written that no program could open. Both name the file; neither is a fault
// of the program, so the pages show them as warnings of their own, after whatever was saved.
#pragma once

#include <QString>
#include <exception>

#include "common/errors.h"

namespace zubo {

// A document that did not reach the operator, with the file it is about.
class DocumentTrouble : public ZuboError {
public:
    DocumentTrouble(const QString& message, const QString& path)
        : ZuboError(message), path_(path) {}
    const QString& path() const { return path_; }

private:
    QString path_;
};

// "The PDF <path> could not be written: <reason>."
class DocumentNotWritten : public DocumentTrouble {
public:
    DocumentNotWritten(const QString& path, const QString& reason);
};

// "The PDF was saved at <path>, but no program could open it."
class DocumentNotOpened : public DocumentTrouble {
public:
    explicit DocumentNotOpened(const QString& path);
};

// Why `path` could not be written, as the folder and the file tell it: a missing folder, a
// folder without permission to write, a read-only or held file; else the system's own words
// (`detail`).
QString documentWriteReason(const QString& path, const QString& detail);

// Whether a failure is a DocumentTrouble, which the operator mends outside the program.
bool isDocumentTrouble(const std::exception& e);

}  // namespace zubo
