// The drawing surface of every printed document: an A4 portrait page measured in millimetres
// from the bottom-left corner, the standard PDF (base-14) fonts by name, text placed by its
// baseline, lines, rectangles and page breaks. Layouts draw on this interface only, so a test can
// record exactly what a document puts where (RecordingCanvas) while the program writes the file
// (HaruCanvas).
#pragma once

#include <QString>

namespace zubo::pdf {

inline constexpr double kPageWidthMm = 210.0;
inline constexpr double kPageHeightMm = 297.0;
inline constexpr double kPointsPerMm = 72.0 / 25.4;

// Millimetres to points, for widths handed to wrap_pdf_text and for the file's own units.
inline constexpr double mm(double millimetres) { return millimetres * kPointsPerMm; }

// The fonts the layouts use, all base-14: nothing is embedded in the file.
inline const QString kHelvetica = QStringLiteral("Helvetica");
inline const QString kHelveticaBold = QStringLiteral("Helvetica-Bold");
inline const QString kHelveticaOblique = QStringLiteral("Helvetica-Oblique");

// An RGB colour with channels from 0 to 1.
struct PdfColor {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    // "#f8fafc" or "f8fafc"; anything else is black.
    static PdfColor fromHex(const QString& hex);
    bool operator==(const PdfColor& o) const { return r == o.r && g == o.g && b == o.b; }
};

enum class TextAlign { Left, Right, Centre };

// Every page, the first included, starts with Helvetica 12, line width 1 pt and black stroke
// and fill; a layout sets what it needs after each page break.
class PdfCanvas {
public:
    virtual ~PdfCanvas() = default;

    // A base-14 font name (Helvetica, Helvetica-Bold, ..., Times-Roman, Courier); any other
    // name throws ZuboError. The size is in points.
    virtual void setFont(const QString& name, double size) = 0;
    virtual void setLineWidth(double points) = 0;
    virtual void setStrokeColor(const PdfColor& colour) = 0;
    // Colour of filled rectangles and of text.
    virtual void setFillColor(const PdfColor& colour) = 0;

    // Text in the current font with its baseline at y: starting at x, ending at x, or centred
    // on x.
    virtual void drawText(double x, double y, const QString& text, TextAlign align) = 0;
    void drawString(double x, double y, const QString& text) {
        drawText(x, y, text, TextAlign::Left);
    }
    void drawRightString(double x, double y, const QString& text) {
        drawText(x, y, text, TextAlign::Right);
    }
    void drawCentredString(double x, double y, const QString& text) {
        drawText(x, y, text, TextAlign::Centre);
    }

    virtual void line(double x1, double y1, double x2, double y2) = 0;
    // The rectangle with its lower-left corner at (x, y), outlined and/or filled.
    virtual void rect(double x, double y, double width, double height, bool stroke = true,
                      bool fill = false) = 0;

    // Ends the current page; what is drawn next goes on a new one.
    virtual void newPage() = 0;
    // The number of the page being drawn, from 1.
    virtual int pageNumber() const = 0;

    // The width in points of the text in a base-14 font, as the file will measure it.
    double stringWidth(const QString& text, const QString& font, double size) const;
};

}  // namespace zubo::pdf
