// Where the company books live: the installation fingerprint (computer and user), the data
// folder named after it, the database passphrase derived from it, and instance.json.
#pragma once

#include <QByteArray>
#include <QString>

namespace zubo {

// "computer|user", each part trimmed and lower-cased after its fallback was chosen.
QString installationFingerprint();

// The data-folder name: the computer name made safe for a path, "_", and the first ten hex
// digits of the fingerprint's SHA-256.
QString buildDeviceStorageSlug();
// The first part alone, for a given computer name (tests and the name above).
QString sanitizeComputerName(const QString& computerName);

// LOCALAPPDATA, else APPDATA, else the home folder, joined with "ZUBOAccounting".
QString dataRootPath();

struct DataPaths {
    QString data_root;
    QString data_dir;
    QString db_path;
    QString instance_meta_path;
};

// The four paths for the current environment; nothing is created.
DataPaths resolveDataPaths();

// The database passphrase: lower-case hex SHA-256 of fingerprint + the build's salt. Never log
// it or keep it longer than a connection needs it.
QByteArray databasePassphrase(const QString& fingerprint);

// The exact bytes of instance.json: two members in order, two-space indent, non-ASCII and
// control characters as \u escapes, no trailing line break.
QByteArray instanceMetaJson(const QString& fingerprint, const QString& dbPath);
// Writes them; false when the file could not be written (callers ignore that).
bool writeInstanceMeta(const QString& path, const QString& fingerprint, const QString& dbPath);

// A JSON string literal with every character outside printable ASCII escaped.
QByteArray jsonAsciiString(const QString& text);

}  // namespace zubo
