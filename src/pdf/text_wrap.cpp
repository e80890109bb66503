/*
 * Breaks text into lines that fit a point width in a base-14 font. The text is split into
 * paragraphs at each line break, and each paragraph into words at runs of whitespace. Words are
 * then added greedily to the current line while the joined width from base14StringWidth stays
 * within the limit. A word that overflows on its own goes to cutLongWord, which appends its full
 * pieces straight to the result and returns the remainder as the current line, so the next word
 * may still join that remainder.
 */
#include "pdf/text_wrap.h"

#include <QRegularExpression>
#include <QVector>

#include "pdf/base14_metrics.h"

namespace zubo::pdf {
namespace {

// Cuts a word too wide for a line into pieces, character by character (a surrogate pair stays
// whole); every piece but the last is a line of its own.
QString cutLongWord(const QString& word, const QString& font, double size, double maxWidth,
                    QStringList* lines) {
    QString piece;
    for (int i = 0; i < word.size(); ++i) {
        QString ch(word[i]);
        // The two halves of a surrogate pair are measured and kept as one character, so a cut
        // never lands between them.
        if (word[i].isHighSurrogate() && i + 1 < word.size() && word[i + 1].isLowSurrogate()) {
            ch += word[++i];
        }
        // The isEmpty test lets a lone character wider than the limit become a piece by itself
        // instead of producing an empty line.
        if (!piece.isEmpty() && base14StringWidth(piece + ch, font, size) > maxWidth) {
            lines->append(piece);
            piece = ch;
        } else {
            piece += ch;
        }
    }
    return piece;
}

}  // namespace

QStringList wrap_pdf_text(const QString& text, const QString& font_name, double font_size,
                          double max_width) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList lines;
    const QStringList paragraphs = text.split(lineBreak);
    for (const QString& paragraph : paragraphs) {
        const QStringList words = paragraph.split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            // A blank or whitespace-only paragraph still yields a line, so "a\n\nb" gives three
            // lines with an empty one in the middle.
            lines.append(QString());
            continue;
        }
        QString current;
        for (const QString& word : words) {
            const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            if (base14StringWidth(candidate, font_name, font_size) <= max_width) {
                current = candidate;
                continue;
            }
            if (!current.isEmpty()) lines.append(current);
            if (base14StringWidth(word, font_name, font_size) <= max_width) {
                current = word;
            } else {
                current = cutLongWord(word, font_name, font_size, max_width, &lines);
            }
        }
        lines.append(current);
    }
    if (lines.isEmpty()) lines.append(QString());
    return lines;
}

}  // namespace zubo::pdf
