/*
 * Prepares the sign-in reply as a session record, builds text signatures of pick-list entries, and
 * picks the party entry a reopened voucher shows. isGiven decides which session values count as
 * empty, so the fallback keys fill only those. isMap and asMap let a QVariantMap and a
 * QVariantHash be read alike, as a map with sorted keys. valueText and mapSignature turn values
 * and maps into comparable text, and dataSignature chooses between a ledger pointer, an item
 * pointer, a map or another value. entriesSignature pairs each label with its data signature.
 */
#include "store/session.h"

#include <QVariantHash>
#include <QVariantList>
#include <algorithm>

#include "common/numbers.h"
#include "common/records.h"

namespace zubo {

namespace {

// Whether a value counts as given: no value, empty text, zero, and empty lists and maps do not.
bool isGiven(const QVariant& value) {
    // An invalid QVariant, meaning no value at all, is never given.
    if (!value.isValid()) return false;
    switch (static_cast<QMetaType::Type>(value.userType())) {
        case QMetaType::QString:
            return !value.toString().isEmpty();
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            // Every numeric kind is compared as a double, so a "mobile" stored as the integer 0
            // counts as missing and a fallback key may fill it.
            return value.toDouble() != 0.0;
        case QMetaType::QVariantMap:
            return !value.toMap().isEmpty();
        case QMetaType::QVariantHash:
            return !value.toHash().isEmpty();
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            return !value.toList().isEmpty();
        default:
            // Any other kind is judged by its text form, so a kind with no text conversion counts
            // as not given.
            return !value.toString().isEmpty();
    }
}

bool isMap(const QVariant& v) {
    return v.userType() == QMetaType::QVariantMap || v.userType() == QMetaType::QVariantHash;
}

QVariantMap asMap(const QVariant& v) {
    // A hash has no fixed order; copying it into a QVariantMap sorts the keys, so equal contents
    // give the same signature.
    if (v.userType() == QMetaType::QVariantHash) {
        QVariantMap out;
        const QVariantHash hash = v.toHash();
        for (auto it = hash.begin(); it != hash.end(); ++it) out.insert(it.key(), it.value());
        return out;
    }
    return v.toMap();
}

QString valueText(const QVariant& v) {
    // "None" is the same text dataSignature gives for a null record pointer, so a missing value
    // and a null record sign alike.
    if (!v.isValid()) return QStringLiteral("None");
    if (v.userType() == QMetaType::Double || v.userType() == QMetaType::Float) {
        return withFraction(v.toDouble());
    }
    return v.toString();
}

QString mapSignature(const QVariantMap& map) {
    const QVariant name = map.value(QStringLiteral("name"));
    // A map with a non-empty name is signed by that name alone, so a change to its other members
    // leaves the signature, and the pick list, as they were.
    if (!textOf(name).isEmpty()) return QStringLiteral("name:") + textOf(name);
    // QVariantMap iterates its keys sorted.
    QStringList pairs;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // Key and value are joined by one control character and pairs by another, so ordinary text
        // cannot run from one pair into the next.
        pairs << it.key() + QChar(0x1f) + valueText(it.value());
    }
    return QStringLiteral("map:") + pairs.join(QChar(0x1e));
}

}  // namespace

QVariantMap _normalize_user_session(const QVariant& user) {
    // Anything that is not a map gives an empty session; the copy made here leaves the caller's
    // value untouched.
    QVariantMap session = isMap(user) ? asMap(user) : QVariantMap();
    const QVariant nested = session.value(QStringLiteral("user"));
    if (isMap(nested)) {
        const QVariantMap inner = asMap(nested);
        for (auto it = inner.begin(); it != inner.end(); ++it) {
            // Top-level keys win. With {"email": "", "user": {"email": "a"}} the empty top-level
            // email stays, and only the fallback rules below can fill it.
            if (!session.contains(it.key())) session.insert(it.key(), it.value());
        }
    }
    // Each target key with up to three fallback keys, tried in the order listed.
    const struct {
        const char* key;
        const char* fallbacks[3];
    } rules[] = {
        {"email", {"user_email", "login_email", "mail"}},
        {"mobile", {"phone", "mobile_no", "user_mobile"}},
        {"firm_name", {"company_name", "business_name", "name"}},
    };
    for (const auto& rule : rules) {
        const QString key = QString::fromLatin1(rule.key);
        // A key that already holds a given value is kept, whatever its fallbacks hold.
        if (isGiven(session.value(key))) continue;
        for (const char* fallback : rule.fallbacks) {
            const QVariant value = session.value(QString::fromLatin1(fallback));
            if (isGiven(value)) {
                session.insert(key, value);
                // The first given fallback wins: if "mobile" and "phone" are empty and "mobile_no"
                // is "12345", then "mobile" becomes "12345".
                break;
            }
        }
    }
    return session;
}

QString dataSignature(const QVariant& data) {
    // Record pointers are tested before maps, because otherwise they would fall through to the
    // type-name form; a null pointer signs as "None".
    if (data.userType() == qMetaTypeId<LedgerPtr>()) {
        const LedgerPtr ledger = data.value<LedgerPtr>();
        return ledger ? mapSignature(toMap(*ledger)) : QStringLiteral("None");
    }
    if (data.userType() == qMetaTypeId<InventoryItemPtr>()) {
        const InventoryItemPtr item = data.value<InventoryItemPtr>();
        return item ? mapSignature(toMap(*item)) : QStringLiteral("None");
    }
    if (isMap(data)) return mapSignature(asMap(data));
    if (!data.isValid()) return QStringLiteral("None");
    // The type name keeps kinds apart: the int 1 signs as "int:1" and the text "1" as "QString:1".
    return QString::fromLatin1(data.typeName()) + QLatin1Char(':') + valueText(data);
}

QStringList entriesSignature(const std::vector<ComboEntry>& entries) {
    QStringList out;
    // Each entry contributes two texts, its label and then its data signature.
    out.reserve(static_cast<int>(entries.size()) * 2);
    for (const ComboEntry& entry : entries) {
        out << entry.first << dataSignature(entry.second);
    }
    return out;
}

int choose_customer_entry(const QStringList& names, const QStringList& texts,
                          const QString& stored_customer) {
    // The stored party is trimmed only for the name pass; the prefix pass below uses it as given.
    const QString wanted = stored_customer.trimmed();
    // A blank stored party skips the exact-name pass.
    if (!wanted.isEmpty()) {
        for (int i = 0; i < names.size(); ++i) {
            if (names[i].trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return i;
        }
    }
    for (int i = 0; i < texts.size(); ++i) {
        // Every text begins with an empty string, so an empty stored party chooses entry 0
        // whenever any texts exist.
        if (texts[i].startsWith(stored_customer, Qt::CaseInsensitive)) return i;
    }
    // No match, or empty lists, gives -1.
    return -1;
}

}  // namespace zubo
