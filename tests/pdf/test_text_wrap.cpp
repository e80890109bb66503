// Text wrapping by measured width, with the widths of the base-14 fonts the file uses.
#include <gtest/gtest.h>

#include "common/errors.h"
#include "pdf/base14_metrics.h"
#include "pdf/pdf_canvas.h"
#include "pdf/text_wrap.h"

using namespace zubo::pdf;

namespace {

double width(const QString& s, double size = 9, const QString& font = kHelvetica) {
    return base14StringWidth(s, font, size);
}

TEST(Base14Metrics, WidthsAreTheStandardFontTables) {
    // Helvetica: H 722, e 556, l 222, o 556 per 1000 em; Helvetica-Bold: H 722, e 556, l 278,
    // o 611.
    EXPECT_DOUBLE_EQ(width(QStringLiteral("Hello"), 10), 22.78);
    EXPECT_DOUBLE_EQ(width(QStringLiteral("Hello"), 10, kHelveticaBold), 24.45);
    EXPECT_DOUBLE_EQ(width(QString(), 10), 0.0);
    // A character the encoding lacks is measured as the "?" the file shows.
    EXPECT_DOUBLE_EQ(width(QStringLiteral("₹"), 10), width(QStringLiteral("?"), 10));
    EXPECT_THROW(width(QStringLiteral("x"), 10, QStringLiteral("Arial")), zubo::ZuboError);
}

TEST(Base14Metrics, WinAnsiBytes) {
    EXPECT_EQ(toWinAnsi(QStringLiteral("Abc 12")), QByteArray("Abc 12"));
    EXPECT_EQ(toWinAnsi(QStringLiteral("é€–")), QByteArray("\xE9\x80\x96"));
    EXPECT_EQ(toWinAnsi(QStringLiteral("₹5")), QByteArray("?5"));
    // One "?" for a character beyond the basic plane, a blank for a tab.
    EXPECT_EQ(toWinAnsi(QStringLiteral("a\U0001F600b\tc")), QByteArray("a?b c"));
}

TEST(WrapPdfText, ParagraphsAndEmptyText) {
    struct Row {
        const char* what;
        QString text;
        QStringList lines;
    } rows[] = {
        {"null text", QString(), {QString()}},
        {"empty text", QStringLiteral(""), {QString()}},
        {"blanks only", QStringLiteral("   "), {QString()}},
        {"one short line", QStringLiteral("Shree Traders"), {QStringLiteral("Shree Traders")}},
        {"runs of blanks become one",
         QStringLiteral("  12   Station\tRoad "),
         {QStringLiteral("12 Station Road")}},
        {"line breaks start lines, an empty paragraph an empty line",
         QStringLiteral("Shop 4\n\nJaipur\r\nRajasthan\rIndia"),
         {QStringLiteral("Shop 4"), QString(), QStringLiteral("Jaipur"),
          QStringLiteral("Rajasthan"), QStringLiteral("India")}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(wrap_pdf_text(row.text, kHelvetica, 9, mm(56)), row.lines) << row.what;
    }
}

// Every line fits, no word is lost or reordered, and each line is as full as it can be: the
// next line's first word would not have fitted after it.
TEST(WrapPdfText, GreedyLinesThatFit) {
    const QString text = QStringLiteral(
        "Plot 17, Second Floor, Near Government Hospital, Opposite Bus Stand, Mansarovar "
        "Industrial Area, Jaipur Rajasthan 302020 India");
    const QStringList words = text.split(QLatin1Char(' '));
    for (double limitMm : {20.0, 40.0, 56.0, 86.0, 88.0, 300.0}) {
        for (const QString& font : {kHelvetica, kHelveticaBold}) {
            const QStringList lines = wrap_pdf_text(text, font, 8, mm(limitMm));
            EXPECT_EQ(lines.join(QLatin1Char(' ')).split(QLatin1Char(' ')), words) << limitMm;
            for (int i = 0; i < lines.size(); ++i) {
                EXPECT_LE(width(lines[i], 8, font), mm(limitMm)) << lines[i].toStdString();
                if (i + 1 < lines.size()) {
                    const QString next = lines[i + 1].section(QLatin1Char(' '), 0, 0);
                    EXPECT_GT(width(lines[i] + QLatin1Char(' ') + next, 8, font), mm(limitMm))
                        << lines[i].toStdString();
                }
            }
        }
    }
    EXPECT_EQ(wrap_pdf_text(text, kHelvetica, 8, mm(300)).size(), 1);
}

// A 40-character serial without blanks is cut into the widest pieces that fit 56 mm at 7 pt;
// the words after it go on with the last piece.
TEST(WrapPdfText, LongWordsAreCutIntoPiecesThatFit) {
    const QString serial = QStringLiteral("WXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    ASSERT_EQ(serial.size(), 40);
    ASSERT_GT(width(serial, 7), mm(56));
    const QStringList lines = wrap_pdf_text(
        QStringLiteral("Serial No: ") + serial + QStringLiteral(", SN2"), kHelvetica, 7, mm(56));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Serial No:"));
    QString joined;
    for (int i = 1; i < lines.size(); ++i) {
        EXPECT_LE(width(lines[i], 7), mm(56)) << i;
        joined += lines[i];
    }
    EXPECT_EQ(joined, serial + QStringLiteral(", SN2"));
    // Pieces are as wide as fit: one more character would not.
    for (int i = 1; i + 1 < lines.size(); ++i) {
        EXPECT_GT(width(lines[i] + lines[i + 1].left(1), 7), mm(56)) << i;
    }
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(", SN2")));
}

TEST(WrapPdfText, ACharacterWiderThanTheLimitStandsAlone) {
    EXPECT_EQ(wrap_pdf_text(QStringLiteral("WW W"), kHelvetica, 9, 1.0),
              (QStringList{QStringLiteral("W"), QStringLiteral("W"), QStringLiteral("W")}));
    // A surrogate pair is one character and never split.
    const QString face = QStringLiteral("\U0001F600\U0001F600");
    EXPECT_EQ(wrap_pdf_text(face, kHelvetica, 9, 1.0),
              (QStringList{QStringLiteral("\U0001F600"), QStringLiteral("\U0001F600")}));
}

}  // namespace
