// Breaking text into lines that fit a width, measured as the file will draw it. Every document
// that prints party names, addresses or descriptions wraps them here.
#pragma once

#include <QString>
#include <QStringList>

namespace zubo::pdf {

// The lines of `text` in the base-14 font at the size, each no wider than `max_width` points,
// except a single character that alone is wider. Line breaks in the text start new lines (an
// empty paragraph gives an empty line); words are joined by one blank; a word wider than the
// limit is cut into the widest pieces that fit. Never empty: at least one (empty) line.
QStringList wrap_pdf_text(const QString& text, const QString& font_name, double font_size,
                          double max_width);

}  // namespace zubo::pdf
