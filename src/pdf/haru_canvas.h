// The canvas that writes the PDF file, through libharu: A4 pages, base-14 fonts in WinAnsi
// encoding, nothing embedded. The whole document stays in memory until save(), which writes the
// file in one go.
#pragma once

#include <QByteArray>
#include <memory>

#include "pdf/pdf_canvas.h"

namespace zubo::pdf {

class HaruCanvas : public PdfCanvas {
public:
    HaruCanvas();
    ~HaruCanvas() override;
    HaruCanvas(const HaruCanvas&) = delete;
    HaruCanvas& operator=(const HaruCanvas&) = delete;

    void setFont(const QString& name, double size) override;
    void setLineWidth(double points) override;
    void setStrokeColor(const PdfColor& colour) override;
    void setFillColor(const PdfColor& colour) override;
    void drawText(double x, double y, const QString& text, TextAlign align) override;
    void line(double x1, double y1, double x2, double y2) override;
    void rect(double x, double y, double width, double height, bool stroke = true,
              bool fill = false) override;
    void newPage() override;
    int pageNumber() const override { return pageNumber_; }

    // The finished document. Throws ZuboError when the library reported an error while drawing.
    QByteArray toBytes();
    // Writes the document to the path, replacing a file of that name; throws DocumentNotWritten
    // when it cannot be written (no such folder, no permission, a file held by another program).
    void save(const QString& path);

    struct Impl;

private:
    void addPage();
    void applyFont();

    std::unique_ptr<Impl> d_;
    int pageNumber_ = 0;
    QString font_;
    double size_ = 12.0;
    bool fontApplied_ = false;
};

}  // namespace zubo::pdf
