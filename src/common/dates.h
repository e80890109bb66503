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

// A date as the operator types it, day first: "31-03-2026", "31/03/2026", "31.03.2026",
// "5-4-2026" (day and month of one or two digits between separators) or "31032026" (the eight
// digits without separators), trimmed. Only a four-digit year is taken, and only a date of the
// calendar: "31-02-2026" gives an invalid QDate, never the nearest date that exists.
QDate readTypedDate(const QString& text);
// What is said of a typed date that gives no date: it names the text as typed, and the form
// asked for ("DD-MM-YYYY", or "DD/MM/YYYY" where the field asks for slashes).
QString typedDateRefused(const QString& text, const QString& form = QStringLiteral("DD-MM-YYYY"));

// A stored or typed date shown as "dd-MM-yyyy"; text that is no known date comes back as it was.
QString displayDateText(const QString& text);

}  // namespace zubo
