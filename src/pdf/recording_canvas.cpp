/*
 * Records every drawing call as a PdfOp carrying its page and the font, size, line width and
 * colours in force, so tests can ask what was drawn where without writing a file. The query
 * methods filter the recorded list by kind and by page, in drawing order, where a page of 0 or
 * less matches every page. newPage resets the drawing state as the interface promises for each
 * page.
 */
#include "pdf/recording_canvas.h"

#include "common/errors.h"
#include "pdf/base14_metrics.h"

namespace zubo::pdf {

RecordingCanvas::RecordingCanvas() { resetState(); }

void RecordingCanvas::resetState() {
    font_ = kHelvetica;
    size_ = 12.0;
    lineWidth_ = 1.0;
    stroke_ = {};
    fill_ = {};
}

void RecordingCanvas::setFont(const QString& name, double size) {
    // Rejects the same names HaruCanvas rejects, so a test fails where the file would.
    if (!isBase14Font(name)) throw ZuboError(QStringLiteral("Unknown PDF font: %1").arg(name));
    font_ = name;
    size_ = size;
}

void RecordingCanvas::drawText(double x, double y, const QString& text, TextAlign align) {
    PdfOp op;
    op.kind = PdfOp::Kind::Text;
    op.page = page_;
    op.x = x;
    op.y = y;
    op.text = text;
    op.align = align;
    op.font = font_;
    op.size = size_;
    // Text is recorded as filled in the fill colour, the colour that paints text.
    op.fill = true;
    op.fillColor = fill_;
    ops_.push_back(op);
}

void RecordingCanvas::line(double x1, double y1, double x2, double y2) {
    PdfOp op;
    op.kind = PdfOp::Kind::Line;
    op.page = page_;
    op.x = x1;
    op.y = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.lineWidth = lineWidth_;
    op.stroke = true;
    op.strokeColor = stroke_;
    ops_.push_back(op);
}

void RecordingCanvas::rect(double x, double y, double width, double height, bool stroke,
                           bool fill) {
    PdfOp op;
    op.kind = PdfOp::Kind::Rect;
    op.page = page_;
    op.x = x;
    op.y = y;
    // For a rectangle x2 and y2 hold width and height, not a second corner.
    op.x2 = width;
    op.y2 = height;
    op.lineWidth = lineWidth_;
    op.stroke = stroke;
    op.fill = fill;
    op.strokeColor = stroke_;
    op.fillColor = fill_;
    ops_.push_back(op);
}

void RecordingCanvas::newPage() {
    // Ops recorded after this carry the next page number, with font, line width and colours back
    // at their starting values.
    ++page_;
    resetState();
}

namespace {

template <typename Pred>
std::vector<PdfOp> select(const std::vector<PdfOp>& ops, PdfOp::Kind kind, int page, Pred pred) {
    std::vector<PdfOp> out;
    for (const PdfOp& op : ops) {
        // A page of 0 or less matches every page.
        if (op.kind == kind && (page <= 0 || op.page == page) && pred(op)) out.push_back(op);
    }
    return out;
}

}  // namespace

std::vector<PdfOp> RecordingCanvas::texts(int page) const {
    return select(ops_, PdfOp::Kind::Text, page, [](const PdfOp&) { return true; });
}

QStringList RecordingCanvas::textStrings(int page) const {
    QStringList out;
    for (const PdfOp& op : texts(page)) out << op.text;
    return out;
}

// The first match in drawing order; the pointer points into ops_ and stays valid only while no
// further op is recorded.
const PdfOp* RecordingCanvas::findText(const QString& text, int page) const {
    for (const PdfOp& op : ops_) {
        if (op.kind == PdfOp::Kind::Text && (page <= 0 || op.page == page) && op.text == text) {
            return &op;
        }
    }
    return nullptr;
}

const PdfOp* RecordingCanvas::findTextStartingWith(const QString& prefix, int page) const {
    for (const PdfOp& op : ops_) {
        if (op.kind == PdfOp::Kind::Text && (page <= 0 || op.page == page) &&
            op.text.startsWith(prefix)) {
            return &op;
        }
    }
    return nullptr;
}

std::vector<PdfOp> RecordingCanvas::findTexts(const QString& text, int page) const {
    return select(ops_, PdfOp::Kind::Text, page, [&](const PdfOp& op) { return op.text == text; });
}

std::vector<PdfOp> RecordingCanvas::lines(int page) const {
    return select(ops_, PdfOp::Kind::Line, page, [](const PdfOp&) { return true; });
}

std::vector<PdfOp> RecordingCanvas::rects(int page) const {
    return select(ops_, PdfOp::Kind::Rect, page, [](const PdfOp&) { return true; });
}

}  // namespace zubo::pdf
