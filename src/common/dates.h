// Date parsing and display. Stored dates read "yyyy-MM-dd", shown ones "dd-MM-yyyy".
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace zubo {

inline const QString kStoredDateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString kDisplayDateFormat = QStringLiteral("dd-MM-yyyy");

// The formats a typed or stored date may come in, tried in this order.
const QStringList& knownDateFormats();

// Trims the text and tries each format in turn; an invalid QDate when none fits.
QDate parseDate(const QString& text, const QStringList& formats = knownDateFormats());

QString displayDate(const QDate& date);
QString storedDate(const QDate& date);

// A stored or typed date shown as "dd-MM-yyyy"; text that is no known date comes back as it was.
QString displayDateText(const QString& text);

}  // namespace zubo
