// Widths of the standard PDF fonts and the single-byte text they are written in. The widths are
// libharu's own tables, so what a layout measures is what the file shows.
#pragma once

#include <QByteArray>
#include <QString>

namespace zubo::pdf {

// True for the names of the base-14 fonts that take Western text (Helvetica, Times and Courier
// with their bold and italic faces).
bool isBase14Font(const QString& name);

// The text in WinAnsi (Windows-1252) bytes, as base-14 fonts show it: a character the encoding
// lacks becomes "?" (one per character, a surrogate pair included), a control character a blank.
QByteArray toWinAnsi(const QString& text);

// Width in points of the text set in the font (isBase14Font, else ZuboError) at the size.
double base14StringWidth(const QString& text, const QString& font, double size);

}  // namespace zubo::pdf
