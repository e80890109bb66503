// What the operator is told when a printed document did not reach them: a file that could not
// be written, or one written that no program could open. Both name the file; neither is a fault
// of the program, so the pages show them as warnings of their own, after whatever was saved.
#pragma once

#include <QString>
#include <exception>

#include "common/errors.h"

namespace zubo {

// "The PDF <path> could not be written: <reason>."
class DocumentNotWritten : public ZuboError {
public:
    DocumentNotWritten(const QString& path, const QString& reason);
    const QString& path() const { return path_; }

private:
    QString path_;
};

// "The PDF was saved at <path>, but no program could open it."
class DocumentNotOpened : public ZuboError {
public:
    explicit DocumentNotOpened(const QString& path);
    const QString& path() const { return path_; }

private:
    QString path_;
};

// Why `path` could not be written, as the folder and the file tell it: a missing folder, a
// folder without permission to write, a read-only or held file; else the system's own words
// (`detail`).
QString documentWriteReason(const QString& path, const QString& detail);

// Whether a failure is one of the two above, which the operator mends outside the program.
bool isDocumentTrouble(const std::exception& e);

}  // namespace zubo
