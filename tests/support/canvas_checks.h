// Checks of a document drawn on the recording canvas: the text at a place, a table of expected
// texts with their fonts, nothing outside the border, the column rules of a page.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

#include "pdf/base14_metrics.h"
#include "pdf/recording_canvas.h"

// Texts in failure messages as text, not as bytes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace zubo::testing {

inline bool near(double a, double b) { return std::fabs(a - b) < 1e-9; }

// The first non-empty text drawn at exactly this place on the page, or null.
inline const pdf::PdfOp* textAt(const pdf::RecordingCanvas& c, int page, double x, double y) {
    for (const pdf::PdfOp& op : c.ops()) {
        if (op.kind == pdf::PdfOp::Kind::Text && op.page == page && near(op.x, x) &&
            near(op.y, y) && !op.text.isEmpty()) {
            return &op;
        }
    }
    return nullptr;
}

// The text at the place, or "<nothing>".
inline QString textAtOrNothing(const pdf::RecordingCanvas& c, int page, double x, double y) {
    const pdf::PdfOp* op = textAt(c, page, x, y);
    return op ? op->text : QStringLiteral("<nothing>");
}

struct ExpectedText {
    const char* text;
    double x;
    double y;
    const QString& font;
    double size;
    pdf::TextAlign align = pdf::TextAlign::Left;
    int page = 1;
};

inline void expectTexts(const pdf::RecordingCanvas& c, const std::vector<ExpectedText>& rows) {
    for (const ExpectedText& e : rows) {
        const pdf::PdfOp* op = textAt(c, e.page, e.x, e.y);
        ASSERT_NE(op, nullptr) << "nothing at " << e.x << "," << e.y << " for " << e.text;
        EXPECT_EQ(op->text, QString::fromUtf8(e.text)) << e.x << "," << e.y;
        EXPECT_EQ(op->font, e.font) << e.text;
        EXPECT_EQ(op->size, e.size) << e.text;
        EXPECT_EQ(op->align, e.align) << e.text;
    }
}

// The horizontal extent of a drawn text in millimetres.
inline std::pair<double, double> extent(const pdf::PdfOp& op) {
    const double w = pdf::base14StringWidth(op.text, op.font, op.size) / pdf::kPointsPerMm;
    const double left = op.align == pdf::TextAlign::Left    ? op.x
                        : op.align == pdf::TextAlign::Right ? op.x - w
                                                            : op.x - w / 2;
    return {left, left + w};
}

// Helvetica's descenders reach 0.207 of the font size below the baseline.
inline double descentMm(const pdf::PdfOp& op) { return 0.207 * op.size / pdf::kPointsPerMm; }

// Nothing is drawn outside the border, 10 mm inside every edge, descenders included.
inline void expectInsideBorder(const pdf::RecordingCanvas& c) {
    for (const pdf::PdfOp& op : c.texts()) {
        const auto [left, right] = extent(op);
        EXPECT_GE(left, 10.0) << op.text.toStdString();
        EXPECT_LE(right, 200.0) << op.text.toStdString();
        EXPECT_GE(op.y - descentMm(op), 10.0) << op.text.toStdString();
        EXPECT_LE(op.y, 287.0) << op.text.toStdString();
    }
}

// No two texts on one baseline of a page run into each other.
inline void expectNoOverprint(const pdf::RecordingCanvas& c) {
    const std::vector<pdf::PdfOp> texts = c.texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const pdf::PdfOp& a = texts[i];
            const pdf::PdfOp& b = texts[j];
            if (a.page != b.page || a.text.isEmpty() || b.text.isEmpty()) continue;
            // Lines closer than the smaller font's height share a band.
            const double band = std::min(a.size, b.size) / pdf::kPointsPerMm * 0.7;
            if (std::fabs(a.y - b.y) >= band) continue;
            const auto ea = extent(a);
            const auto eb = extent(b);
            EXPECT_TRUE(ea.second <= eb.first || eb.second <= ea.first)
                << a.text.toStdString() << " | " << b.text.toStdString() << " on page " << a.page
                << " at " << a.y << "/" << b.y;
        }
    }
}

// The vertical column rules drawn on the page.
inline int columnRules(const pdf::RecordingCanvas& c, int page) {
    int n = 0;
    for (const pdf::PdfOp& l : c.lines(page)) {
        if (near(l.x, l.x2) && !near(l.y, l.y2)) ++n;
    }
    return n;
}

// The texts of each baseline of the page, top down, each line's texts left to right (by the
// x they are drawn at) joined with a blank: "1 Pen N/A 2.0 Pcs 100.00 200.00 236.00".
inline QStringList textLines(const pdf::RecordingCanvas& c, int page) {
    std::vector<pdf::PdfOp> ops = c.texts(page);
    std::stable_sort(ops.begin(), ops.end(), [](const pdf::PdfOp& a, const pdf::PdfOp& b) {
        return near(a.y, b.y) ? a.x < b.x : a.y > b.y;
    });
    QStringList lines;
    double lastY = 0.0;
    for (const pdf::PdfOp& op : ops) {
        if (op.text.isEmpty()) continue;
        if (!lines.isEmpty() && near(op.y, lastY))
            lines.back() += QLatin1Char(' ') + op.text;
        else
            lines << op.text;
        lastY = op.y;
    }
    return lines;
}

}  // namespace zubo::testing
