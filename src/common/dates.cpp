#include "common/dates.h"

namespace zubo {

const QStringList& knownDateFormats() {
    static const QStringList formats = {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd-MM-yyyy"),
                                        QStringLiteral("dd/MM/yyyy"), QStringLiteral("d-M-yyyy"),
                                        QStringLiteral("d/M/yyyy")};
    return formats;
}

QDate parseDate(const QString& text, const QStringList& formats) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    for (const QString& format : formats) {
        const QDate date = QDate::fromString(trimmed, format);
        if (date.isValid()) return date;
    }
    return {};
}

QString displayDate(const QDate& date) { return date.toString(kDisplayDateFormat); }

QString storedDate(const QDate& date) { return date.toString(kStoredDateFormat); }

QString displayDateText(const QString& text) {
    const QDate date = parseDate(text);
    return date.isValid() ? displayDate(date) : text;
}

}  // namespace zubo
