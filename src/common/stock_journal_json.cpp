#include "common/stock_journal_json.h"

#include "common/numbers.h"

#include <cmath>

namespace zubo {

namespace {

void appendString(QString& out, const QString& text) {
    out += QLatin1Char('"');
    for (const QChar c : text) {
        const ushort u = c.unicode();
        switch (u) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\b': out += QStringLiteral("\\b"); break;
        case '\f': out += QStringLiteral("\\f"); break;
        default:
            if (u < 0x20 || u > 0x7e) {
                out += QStringLiteral("\\u") + QString::number(u, 16).rightJustified(4, QLatin1Char('0'));
            } else {
                out += c;
            }
        }
    }
    out += QLatin1Char('"');
}

// Numbers as numbers, texts as texts, no value as null: a line keeps what it was given.
void appendValue(QString& out, const QVariant& value) {
    if (!value.isValid()) {
        out += QStringLiteral("null");
        return;
    }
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
    default:
        appendString(out, value.toString());
    }
}

}  // namespace

QString stock_journal_lines_json(const std::vector<StockJournalLine>& lines) {
    QString out = QStringLiteral("[");
    bool first = true;
    for (const StockJournalLine& line : lines) {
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

}  // namespace zubo
