#include "common/dates.h"

#include <QRegularExpression>

namespace zubo {

const QStringList& knownDateFormats() {
    static const QStringList formats = {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd-MM-yyyy"),
                                        QStringLiteral("dd/MM/yyyy"), QStringLiteral("d-M-yyyy"),
                                        QStringLiteral("d/M/yyyy")};
    return formats;
}

namespace {

int digitsAt(const QString& text, int from, int count) {
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The two ten-character shapes nearly every date comes in, read without the toolkit's format
// parser: that parser builds a local date-time for each call, and the C library then looks at
// the time-zone file each time, which made every list of stored vouchers cost a system call a
// row. Any other text, or a shape that gives no calendar date, takes the general path.
QDate parseFixedShape(const QString& text, const QString& format) {
    if (text.size() != 10) return {};
    if (format == QLatin1String("yyyy-MM-dd")) {
        if (text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-')) return {};
        const int y = digitsAt(text, 0, 4), m = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
        return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
    }
    const bool dashed = format == QLatin1String("dd-MM-yyyy");
    if (dashed || format == QLatin1String("dd/MM/yyyy")) {
        const QChar sep = dashed ? QLatin1Char('-') : QLatin1Char('/');
        if (text.at(2) != sep || text.at(5) != sep) return {};
        const int d = digitsAt(text, 0, 2), m = digitsAt(text, 3, 2), y = digitsAt(text, 6, 4);
        return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
    }
    return {};
}

}  // namespace

QDate parseDate(const QString& text, const QStringList& formats) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    for (const QString& format : formats) {
        const QDate quick = parseFixedShape(trimmed, format);
        if (quick.isValid()) return quick;
    }
    for (const QString& format : formats) {
        const QDate date = QDate::fromString(trimmed, format);
        if (date.isValid()) return date;
    }
    return {};
}

QDate readTypedDate(const QString& text) {
    const QString t = text.trimmed();
    QStringList parts;
    if (t.size() == 8 && digitsAt(t, 0, 8) >= 0) {
        parts = QStringList{t.mid(0, 2), t.mid(2, 2), t.mid(4, 4)};
    } else {
        static const QRegularExpression separator(QStringLiteral("[-/.]"));
        parts = t.split(separator);
    }
    if (parts.size() != 3) return {};
    const QString& d = parts[0];
    const QString& m = parts[1];
    const QString& y = parts[2];
    if (d.isEmpty() || d.size() > 2 || m.isEmpty() || m.size() > 2 || y.size() != 4) return {};
    const int day = digitsAt(d, 0, d.size());
    const int month = digitsAt(m, 0, m.size());
    const int year = digitsAt(y, 0, 4);
    if (day < 0 || month < 0 || year < 0) return {};
    // QDate refuses a day the month does not have; nothing is carried into the next month.
    return QDate(year, month, day);
}

QString typedDateRefused(const QString& text, const QString& form) {
    return QStringLiteral("\"%1\" is not a valid date. Please enter date in %2 format.")
        .arg(text.trimmed(), form);
}

QString displayDate(const QDate& date) { return date.toString(kDisplayDateFormat); }

QString storedDate(const QDate& date) { return date.toString(kStoredDateFormat); }

QString displayDateText(const QString& text) {
    const QDate date = parseDate(text);
    return date.isValid() ? displayDate(date) : text;
}

}  // namespace zubo
