/*
 * Derives where the books are stored and the database passphrase from the computer and user
 * environment variables. installationFingerprint feeds both buildDeviceStorageSlug, which names
 * the data folder, and databasePassphrase, so any change to its format moves the folder and
 * changes the key. resolveDataPaths only joins the root, the slug and fixed file names.
 * instanceMetaJson builds instance.json byte for byte with its own ASCII-only JSON encoder, and
 * writeInstanceMeta writes it.
 */
#include "store/data_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "build_settings.h"

namespace zubo {

namespace {

// A variable counts only when it is set and not empty (a value of blanks counts).
QString envValue(const char* name) { return qEnvironmentVariable(name); }

QByteArray sha256Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

}  // namespace

QString installationFingerprint() {
    QString computer = envValue("COMPUTERNAME");
    if (computer.isEmpty()) computer = QStringLiteral("unknown-computer");
    QString user = envValue("USERNAME");
    if (user.isEmpty()) user = envValue("USER");
    if (user.isEmpty()) user = QStringLiteral("unknown-user");
    // Trimming comes after the fallback, so a COMPUTERNAME of only blanks is kept and yields an
    // empty part, as in "|alice".
    return computer.trimmed().toLower() + QLatin1Char('|') + user.trimmed().toLower();
}

QString sanitizeComputerName(const QString& computerName) {
    // The trailing + turns each run of unsafe characters into one "_", so "My PC!" becomes
    // "My_PC_" and then "My_PC" once the edges are stripped.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]+"));
    static const QRegularExpression edges(QStringLiteral("^[._-]+|[._-]+$"));
    QString name = computerName.isEmpty() ? QStringLiteral("device") : computerName;
    name = name.trimmed();
    name.replace(unsafe, QStringLiteral("_"));
    name.remove(edges);
    // A name made only of symbols, such as "!!!", becomes "_", which the edge pattern removes; the
    // fallback covers that case as well.
    return name.isEmpty() ? QStringLiteral("device") : name;
}

QString buildDeviceStorageSlug() {
    const QString first = sanitizeComputerName(envValue("COMPUTERNAME"));
    const QByteArray digest = sha256Hex(installationFingerprint().toUtf8());
    // toHex gives lower-case digits, and the first ten of them carry 40 bits of the digest.
    return first + QLatin1Char('_') + QString::fromLatin1(digest.left(10));
}

QString dataRootPath() {
    QString base;
    // Unlike envValue, this checks only that a variable is set, so a LOCALAPPDATA that is set but
    // empty still wins.
    if (qEnvironmentVariableIsSet("LOCALAPPDATA")) {
        base = qEnvironmentVariable("LOCALAPPDATA");
    } else if (qEnvironmentVariableIsSet("APPDATA")) {
        base = qEnvironmentVariable("APPDATA");
    } else {
        base = QDir::homePath();
    }
    return QDir(base).filePath(QStringLiteral("ZUBOAccounting"));
}

DataPaths resolveDataPaths() {
    DataPaths paths;
    paths.data_root = dataRootPath();
    paths.data_dir = QDir(paths.data_root).filePath(buildDeviceStorageSlug());
    paths.db_path = QDir(paths.data_dir).filePath(QStringLiteral("zubo_data.db"));
    paths.instance_meta_path = QDir(paths.data_dir).filePath(QStringLiteral("instance.json"));
    return paths;
}

QByteArray databasePassphrase(const QString& fingerprint) {
    // The salt goes after the fingerprint's UTF-8 bytes, and the result is the 64-character hex
    // text rather than the raw digest.
    const QByteArray material = fingerprint.toUtf8() + QByteArray(settings::kDbKeySalt);
    return sha256Hex(material);
}

QByteArray jsonAsciiString(const QString& text) {
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    // This is only a floor, since each escape adds bytes.
    out.reserve(text.size() + 2);
    out += '"';
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        switch (u) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case '\b':
                out += "\\b";
                continue;
            case '\f':
                out += "\\f";
                continue;
            default:
                break;
        }
        if (u >= 0x20 && u <= 0x7e) {
            out += static_cast<char>(u);
        } else {
            // UTF-16 units, so characters beyond the BMP come out as their surrogate pair.
            out += "\\u";
            out += hex[(u >> 12) & 0xf];
            out += hex[(u >> 8) & 0xf];
            out += hex[(u >> 4) & 0xf];
            out += hex[u & 0xf];
        }
    }
    out += '"';
    return out;
}

QByteArray instanceMetaJson(const QString& fingerprint, const QString& dbPath) {
    // The path as the system writes it (back-slashes on Windows).
    return QByteArray("{\n  \"fingerprint\": ") + jsonAsciiString(fingerprint) +
           QByteArray(",\n  \"db_path\": ") + jsonAsciiString(QDir::toNativeSeparators(dbPath)) +
           QByteArray("\n}");
}

bool writeInstanceMeta(const QString& path, const QString& fingerprint, const QString& dbPath) {
    QFile file(path);
    // Truncate stops a shorter new file from keeping the tail of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray bytes = instanceMetaJson(fingerprint, dbPath);
    // A short write returns false and can leave a partly written file.
    return file.write(bytes) == bytes.size();
}

}  // namespace zubo
