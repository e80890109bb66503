/*
 * Writes a stock journal's lines to the stored JSON text and reads them back. The writer builds
 * the text by hand, one object per line with keys name, qty and rate in that order, so the spacing
 * and escapes stay as stored. The reader goes through Qt's JSON parser and tolerates damage:
 * empty, "null" or unparseable text gives no lines, and list entries that are not objects are
 * dropped.
 */
#include "common/stock_journal_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>

#include "common/logging.h"
#include "common/numbers.h"

namespace zubo {

namespace {

void appendString(QString& out, const QString& text) {
    out += QLatin1Char('"');
    for (const QChar c : text) {
        const ushort u = c.unicode();
        switch (u) {
            case '"':
                out += QStringLiteral("\\\"");
                break;
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\r':
                out += QStringLiteral("\\r");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            case '\b':
                out += QStringLiteral("\\b");
                break;
            case '\f':
                out += QStringLiteral("\\f");
                break;
            default:
                if (u < 0x20 || u > 0x7e) {
                    out += QStringLiteral("\\u") +
                           QString::number(u, 16).rightJustified(4, QLatin1Char('0'));
                } else {
                    out += c;
                }
        }
    }
    out += QLatin1Char('"');
}

// Numbers as numbers, texts as texts, no value as null: a line keeps what it was given.
void appendValue(QString& out, const QVariant& value) {
    // An empty QVariant, such as a field never set, is written as null.
    if (!value.isValid()) {
        out += QStringLiteral("null");
        return;
    }
    // Only these numeric types are written as numbers; a number held as text falls to default and
    // stays quoted text.
    switch (static_cast<QMetaType::Type>(value.userType())) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: {
            const double number = value.toDouble();
            // JSON has no NaN or infinity; such a value cannot have come from a checked entry.
            out += std::isfinite(number) ? withFraction(number) : QStringLiteral("null");
            return;
        }
        case QMetaType::Bool:
            out += value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            return;
        // Any other type, dates included, is written as its toString() text in quotes.
        default:
            appendString(out, value.toString());
    }
}

}  // namespace

// Lines are joined with ", " and no trailing separator, so an empty vector gives "[]".
QString stock_journal_lines_json(const std::vector<StockJournalLine>& lines) {
    QString out = QStringLiteral("[");
    bool first = true;
    for (const StockJournalLine& line : lines) {
        // The flag puts the separator before every line but the first.
        if (!first) out += QStringLiteral(", ");
        first = false;
        out += QStringLiteral("{\"name\": ");
        appendValue(out, line.name);
        out += QStringLiteral(", \"qty\": ");
        appendValue(out, line.qty);
        out += QStringLiteral(", \"rate\": ");
        appendValue(out, line.rate);
        out += QLatin1Char('}');
    }
    out += QLatin1Char(']');
    return out;
}

// A stock journal's line list. Text that does not read as a JSON list of objects reads as no
// lines (logged), as the reversal reads it: one damaged row must not stop the books loading.
std::vector<StockJournalLine> stock_journal_lines_from_json(const QVariant& value) {
    std::vector<StockJournalLine> lines;
    const QString text = textOf(value);
    // Empty or literal "null" text is taken as no lines without a warning, unlike text that fails
    // to parse.
    if (text.trimmed().isEmpty() || text.trimmed() == QLatin1String("null")) return lines;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A valid JSON object or number at the top level is refused the same way as broken text.
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        Logger("zubo.store")
            .warning(
                QStringLiteral("A stock journal's line list is not a JSON list; read as empty"));
        return lines;
    }
    const QJsonArray array = doc.array();
    lines.reserve(static_cast<std::size_t>(array.size()));
    for (const QJsonValue& entry : array) {
        // A non-object entry is skipped without a log, so the result may hold fewer lines than the
        // array.
        if (!entry.isObject()) continue;
        const QJsonObject obj = entry.toObject();
        StockJournalLine line;
        // A missing key leaves that field as a default-built StockJournalLine has it; JSON numbers
        // come back as doubles.
        if (obj.contains(QLatin1String("name")))
            line.name = obj.value(QLatin1String("name")).toVariant();
        if (obj.contains(QLatin1String("qty")))
            line.qty = obj.value(QLatin1String("qty")).toVariant();
        if (obj.contains(QLatin1String("rate")))
            line.rate = obj.value(QLatin1String("rate")).toVariant();
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace zubo
