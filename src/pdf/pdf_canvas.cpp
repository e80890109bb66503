/*
 * Parses hex colours and measures text with the base-14 metrics shared by every canvas.
 */
#include "pdf/pdf_canvas.h"

#include "pdf/base14_metrics.h"

namespace zubo::pdf {

PdfColor PdfColor::fromHex(const QString& hex) {
    QString digits = hex.trimmed();
    if (digits.startsWith(QLatin1Char('#'))) digits.remove(0, 1);
    // Exactly six hex digits: "#fff" gives black, "#f8fafc" gives 248/255, 250/255, 252/255.
    bool ok = digits.size() == 6;
    const uint value = ok ? digits.toUInt(&ok, 16) : 0;
    if (!ok) return {};
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

double PdfCanvas::stringWidth(const QString& text, const QString& font, double size) const {
    return base14StringWidth(text, font, size);
}

}  // namespace zubo::pdf
