// Reading a written PDF back with the poppler tools, as a person's viewer would see it.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <vector>

namespace zubo::testing {

// findExecutable searches PATH; a test that reads PDFs back can skip itself when either tool is
// missing.
inline bool havePdfTools() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty();
}

// The program's standard output; empty text when it fails.
inline QString runTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    // A tool that fails to start, runs past 30 seconds or exits non-zero yields empty text, the
    // same as a PDF with no text in it.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString pdfText(const QString& path) {
    // "-layout" keeps the words' spacing on the page; "-" sends the text to standard output, not
    // to a file.
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// One row of `pdffonts`: name, type, encoding, embedded.
struct PdfFontRow {
    QString name;
    QString type;
    QString encoding;
    QString embedded;
};

inline std::vector<PdfFontRow> pdfFonts(const QString& path) {
    std::vector<PdfFontRow> rows;
    const QStringList lines = runTool(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'));
    // Only rows that begin with a font name followed by one of the listed types match, so the
    // header and the dashed rule under it are dropped; the encoding is taken as one token.
    static const QRegularExpression row(QStringLiteral(
        "^(\\S+)\\s+(Type 1|Type 1C|TrueType|CID \\S+|Type 3)\\s+(\\S+)\\s+(yes|no)"));
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch())
            rows.push_back({m.captured(1), m.captured(2), m.captured(3), m.captured(4)});
    }
    return rows;
}

// A word's box as `pdftotext -bbox` reports it, in points from the top-left corner.
struct PdfWordBox {
    QString word;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int page = 0;
};

inline std::vector<PdfWordBox> pdfWordBoxes(const QString& path) {
    std::vector<PdfWordBox> words;
    const QString html =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // One pattern matches both page openings and word elements, so a single scan in document order
    // can number the pages; a word's text is kept as it appears in the HTML, entities included.
    static const QRegularExpression word(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    // The first "<page" raises this to 1 before any word is read, so pages count from 1.
    int page = 0;
    auto it = word.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble(), page});
    }
    return words;
}

}  // namespace zubo::testing
