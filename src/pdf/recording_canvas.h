// A canvas that keeps every drawing call with the state it was drawn in, for tests that check a
// layout's positions, fonts and texts exactly.
#pragma once

#include <QStringList>
#include <vector>

#include "pdf/pdf_canvas.h"

namespace zubo::pdf {

struct PdfOp {
    enum class Kind { Text, Line, Rect };
    Kind kind = Kind::Text;
    int page = 1;
    // Text: the anchor and alignment. Line: from (x, y) to (x2, y2). Rect: the lower-left corner
    // (x, y) and the size (x2 = width, y2 = height).
    double x = 0.0;
    double y = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    QString text;
    TextAlign align = TextAlign::Left;
    QString font;
    double size = 0.0;
    double lineWidth = 0.0;
    bool stroke = false;
    bool fill = false;
    PdfColor strokeColor;
    PdfColor fillColor;
};

class RecordingCanvas : public PdfCanvas {
public:
    RecordingCanvas();

    void setFont(const QString& name, double size) override;
    void setLineWidth(double points) override { lineWidth_ = points; }
    void setStrokeColor(const PdfColor& colour) override { stroke_ = colour; }
    void setFillColor(const PdfColor& colour) override { fill_ = colour; }
    void drawText(double x, double y, const QString& text, TextAlign align) override;
    void line(double x1, double y1, double x2, double y2) override;
    void rect(double x, double y, double width, double height, bool stroke = true,
              bool fill = false) override;
    void newPage() override;
    int pageNumber() const override { return page_; }

    const std::vector<PdfOp>& ops() const { return ops_; }
    int pageCount() const { return page_; }

    // The texts drawn, in drawing order; on one page when page > 0.
    std::vector<PdfOp> texts(int page = 0) const;
    QStringList textStrings(int page = 0) const;
    // The first text equal to / starting with the given one (on that page when page > 0), or
    // null.
    const PdfOp* findText(const QString& text, int page = 0) const;
    const PdfOp* findTextStartingWith(const QString& prefix, int page = 0) const;
    // Every text equal to the given one.
    std::vector<PdfOp> findTexts(const QString& text, int page = 0) const;
    std::vector<PdfOp> lines(int page = 0) const;
    std::vector<PdfOp> rects(int page = 0) const;

private:
    void resetState();

    std::vector<PdfOp> ops_;
    int page_ = 1;
    QString font_;
    double size_ = 0.0;
    double lineWidth_ = 0.0;
    PdfColor stroke_;
    PdfColor fill_;
};

}  // namespace zubo::pdf
