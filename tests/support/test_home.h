// The "Documents" folder of a test's own home (CTest gives every test program one under the
// build folder), for tests that take it away to see a print fail. Nothing is removed outside
// such a home: a test program started by hand, with the operator's own home, refuses instead.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace testing_support {

inline QString testDocuments() { return QDir::home().filePath(QStringLiteral("Documents")); }

// Removes the test home's "Documents"; false (and nothing removed) outside a test home.
inline bool removeTestDocuments() {
    const QString binary = qEnvironmentVariable("ZUBO_BINARY_DIR");
    const QString home = QDir::cleanPath(QDir::homePath());
    if (binary.isEmpty() ||
        !home.startsWith(QDir::cleanPath(binary) + QStringLiteral("/test-home/")))
        return false;
    // A link would have its target emptied, wherever that is.
    if (QFileInfo(testDocuments()).isSymLink()) return false;
    QDir(testDocuments()).removeRecursively();
    return !QDir(testDocuments()).exists();
}

}  // namespace testing_support
