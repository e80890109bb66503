/*
 * Puts the canvas interface onto libharu: each page is A4 portrait, millimetre coordinates become
 * points through mm(), and text is turned into WinAnsi bytes and drawn in a base-14 font that is
 * fetched again only after the font, the size or the page changed. The library reports errors to a
 * callback that keeps the first one, drawing carries on regardless, and toBytes refuses the whole
 * document once an error was kept. save writes only bytes that toBytes has already produced.
 */
#include "pdf/haru_canvas.h"

#include <hpdf.h>

#include <QSaveFile>

#include "common/document_errors.h"
#include "common/errors.h"
#include "pdf/base14_metrics.h"

namespace zubo::pdf {

struct HaruCanvas::Impl {
    HPDF_Doc doc = nullptr;
    HPDF_Page page = nullptr;
    // The first error the library reported; drawing goes on and save() refuses the document.
    HPDF_STATUS error = HPDF_OK;
    // The detail code that came with that first error, printed beside it in toBytes' message.
    HPDF_STATUS detail = HPDF_OK;
};

namespace {

void HPDF_STDCALL onHaruError(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void* userData) {
    auto* d = static_cast<HaruCanvas::Impl*>(userData);
    // Later errors do not overwrite the first, so the message names the earliest failure.
    if (d->error == HPDF_OK) {
        d->error = errorNo;
        d->detail = detailNo;
    }
}

}  // namespace

HaruCanvas::HaruCanvas() : d_(std::make_unique<Impl>()) {
    // The Impl is handed over as user data so the callback can record on this canvas; it outlives
    // the document because HPDF_Free runs in the destructor body, before d_ is destroyed.
    d_->doc = HPDF_New(onHaruError, d_.get());
    if (!d_->doc) throw ZuboError(QStringLiteral("The PDF library could not start."));
    HPDF_SetCompressionMode(d_->doc, HPDF_COMP_ALL);
    // The first page exists from construction, so pageNumber() is 1 before anything is drawn.
    addPage();
}

HaruCanvas::~HaruCanvas() { HPDF_Free(d_->doc); }

void HaruCanvas::addPage() {
    d_->page = HPDF_AddPage(d_->doc);
    if (!d_->page) {
        throw ZuboError(QStringLiteral("The PDF library could not add a page (error 0x%1).")
                            .arg(d_->error, 0, 16));
    }
    // The font setting belongs to the page in libharu, so the new page starts from Helvetica 12
    // with fontApplied_ cleared and gets it set again before its first text.
    HPDF_Page_SetSize(d_->page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    ++pageNumber_;
    font_ = kHelvetica;
    size_ = 12.0;
    fontApplied_ = false;
}

void HaruCanvas::newPage() { addPage(); }

void HaruCanvas::setFont(const QString& name, double size) {
    if (!isBase14Font(name)) throw ZuboError(QStringLiteral("Unknown PDF font: %1").arg(name));
    // Only a real change clears fontApplied_, so repeated calls with the same font and size cost
    // no library call.
    if (name != font_ || size != size_) fontApplied_ = false;
    font_ = name;
    size_ = size;
}

void HaruCanvas::applyFont() {
    if (fontApplied_) return;
    // Asked for in WinAnsiEncoding to match the bytes drawText produces with toWinAnsi.
    HPDF_Font font = HPDF_GetFont(d_->doc, font_.toLatin1().constData(), "WinAnsiEncoding");
    if (!font) {
        throw ZuboError(QStringLiteral("The PDF library has no font %1 (error 0x%2).")
                            .arg(font_)
                            .arg(d_->error, 0, 16));
    }
    HPDF_Page_SetFontAndSize(d_->page, font, static_cast<HPDF_REAL>(size_));
    fontApplied_ = true;
}

void HaruCanvas::setLineWidth(double points) {
    HPDF_Page_SetLineWidth(d_->page, static_cast<HPDF_REAL>(points));
}

void HaruCanvas::setStrokeColor(const PdfColor& c) {
    HPDF_Page_SetRGBStroke(d_->page, static_cast<HPDF_REAL>(c.r), static_cast<HPDF_REAL>(c.g),
                           static_cast<HPDF_REAL>(c.b));
}

void HaruCanvas::setFillColor(const PdfColor& c) {
    HPDF_Page_SetRGBFill(d_->page, static_cast<HPDF_REAL>(c.r), static_cast<HPDF_REAL>(c.g),
                         static_cast<HPDF_REAL>(c.b));
}

void HaruCanvas::drawText(double x, double y, const QString& text, TextAlign align) {
    const QByteArray bytes = toWinAnsi(text);
    // When the conversion yields no bytes nothing is drawn and the font is not applied.
    if (bytes.isEmpty()) return;
    applyFont();
    double left = mm(x);
    // applyFont has run, so the library measures in the current font; right alignment at 100 mm
    // with a 40 pt wide text starts at mm(100) - 40 = 283.46 - 40 = 243.46 pt, centre at 263.46
    // pt.
    if (align != TextAlign::Left) {
        const double width = HPDF_Page_TextWidth(d_->page, bytes.constData());
        left -= align == TextAlign::Right ? width : width / 2.0;
    }
    HPDF_Page_BeginText(d_->page);
    HPDF_Page_TextOut(d_->page, static_cast<HPDF_REAL>(left), static_cast<HPDF_REAL>(mm(y)),
                      bytes.constData());
    HPDF_Page_EndText(d_->page);
}

void HaruCanvas::line(double x1, double y1, double x2, double y2) {
    HPDF_Page_MoveTo(d_->page, static_cast<HPDF_REAL>(mm(x1)), static_cast<HPDF_REAL>(mm(y1)));
    HPDF_Page_LineTo(d_->page, static_cast<HPDF_REAL>(mm(x2)), static_cast<HPDF_REAL>(mm(y2)));
    HPDF_Page_Stroke(d_->page);
}

void HaruCanvas::rect(double x, double y, double width, double height, bool stroke, bool fill) {
    // Neither stroke nor fill adds nothing to the page.
    if (!stroke && !fill) return;
    HPDF_Page_Rectangle(d_->page, static_cast<HPDF_REAL>(mm(x)), static_cast<HPDF_REAL>(mm(y)),
                        static_cast<HPDF_REAL>(mm(width)), static_cast<HPDF_REAL>(mm(height)));
    if (stroke && fill) {
        HPDF_Page_FillStroke(d_->page);
    } else if (fill) {
        HPDF_Page_Fill(d_->page);
    } else {
        HPDF_Page_Stroke(d_->page);
    }
}

QByteArray HaruCanvas::toBytes() {
    // Saving is skipped once an error was kept; a save that fails reports through the callback and
    // is caught by the check below.
    if (d_->error == HPDF_OK) HPDF_SaveToStream(d_->doc);
    if (d_->error != HPDF_OK) {
        throw ZuboError(QStringLiteral("The PDF could not be drawn (error 0x%1, detail %2).")
                            .arg(d_->error, 0, 16)
                            .arg(d_->detail));
    }
    QByteArray out;
    // Reserving the stream size lets the loop append without regrowing.
    out.reserve(static_cast<int>(HPDF_GetStreamSize(d_->doc)));
    HPDF_BYTE buffer[8192];
    for (;;) {
        HPDF_UINT32 size = sizeof buffer;
        const HPDF_STATUS status = HPDF_ReadFromStream(d_->doc, buffer, &size);
        // The chunk is appended before the status is checked: the read that reports
        // HPDF_STREAM_EOF can still have filled part of the buffer, and size says how much.
        out.append(reinterpret_cast<const char*>(buffer), static_cast<int>(size));
        if (status == HPDF_STREAM_EOF) break;
        if (status != HPDF_OK) {
            throw ZuboError(
                QStringLiteral("The PDF could not be read back (error 0x%1).").arg(status, 0, 16));
        }
    }
    return out;
}

void HaruCanvas::save(const QString& path) {
    // The bytes are built before the file is opened, so a drawing error never touches the file on
    // disk.
    const QByteArray bytes = toBytes();
    QSaveFile file(path);
    // A viewer may hold the old file open; writing over it in place is what fails then, and the
    // old file is left as it was.
    file.setDirectWriteFallback(false);
    // commit() replaces the target only after every byte was written; any failed step leaves it as
    // it was and throws with a reason built from the path and the file's error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw DocumentNotWritten(path, documentWriteReason(path, file.errorString()));
    }
}

}  // namespace zubo::pdf
