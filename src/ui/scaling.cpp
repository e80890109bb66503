/*
 * Converts sizes, margins and style sheets written for a 96-DPI screen into values for the current
 * display factor, and compacts the larger paddings, margins and point sizes along the way. The
 * factor comes from get_dpi_scale, which an override can pin, and sizes are scaled by scaled(),
 * which rounds and keeps a floor of 1. The size setters record the scaled value they applied in a
 * widget property, so a repeat of that value is not scaled again. custom_setStyleSheet records the
 * sheet as given, so reapply can later convert it afresh from that record across whole widget
 * trees.
 */
#include "ui/scaling.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "common/numbers.h"

namespace ui {

namespace {

// When set, get_dpi_scale returns it instead of the screen's factor.
std::optional<double> g_factorOverride;

// Dynamic property names on the widget: the last scaled width and height applied, and the style
// sheet as given before conversion.
const char kScaledW[] = "_dpi_scaled_w";
const char kScaledH[] = "_dpi_scaled_h";
const char kOrigSheet[] = "orig_stylesheet";

// These editors get a stretchable width range instead of a fixed width.
bool takesElasticWidth(QWidget* widget) {
    return qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
           qobject_cast<QDateEdit*>(widget);
}

// False when the property was never set, so a first call always scales.
bool recordedEquals(QWidget* widget, const char* name, int value) {
    const QVariant v = widget->property(name);
    return v.isValid() && v.toInt() == value;
}

// Truncates toward zero, then raises to 1: 87.5 gives 87, and 0.4 gives 1.
int floorAtLeastOne(double value) { return std::max(1, static_cast<int>(value)); }

// Replaces every match of pattern with what make() returns for it.
QString replaceAll(const QString& text, const QRegularExpression& pattern,
                   const std::function<QString(const QRegularExpressionMatch&)>& make) {
    // Text between matches is copied unchanged: for "a 10px b" with the pixel pattern, out gets "a
    // ", then the replacement, then " b".
    QString out;
    int last = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        out += text.midRef(last, match.capturedStart() - last);
        out += make(match);
        last = match.capturedEnd();
    }
    out += text.midRef(last);
    return out;
}

// Steps point sizes down: 16 becomes 13, anything from 12 up to under 15 becomes 10.5, anything
// from 10 up to under 12 becomes 9, and smaller sizes keep their value. The prefix carries the
// property name and colon.
QString compactFont(const QString& prefix, double size) {
    if (size >= 15.0) return prefix + zubo::withFraction(size - 3.0) + QStringLiteral("pt");
    if (size >= 12.0) return prefix + QStringLiteral("10.5pt");
    if (size >= 10.0) return prefix + QStringLiteral("9pt");
    return prefix + zubo::withFraction(size) + QStringLiteral("pt");
}

}  // namespace

double get_dpi_scale() {
    // The override wins even before an application exists.
    if (g_factorOverride) return *g_factorOverride;
    // Without an application or a primary screen there is nothing to measure, so the factor is 1.
    if (!QGuiApplication::instance()) return 1.0;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 1.0;
    const double dpi = screen->logicalDotsPerInch();
    // 120 logical DPI gives 1.25; a non-positive reading falls back to 1.
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

void setDisplayFactorOverride(std::optional<double> factor) { g_factorOverride = factor; }

int scaled(double value, double factor) {
    // Rounds in the current rounding mode, which by default sends halves to the even neighbour: 10
    // x 1.25 = 12.5 gives 12, and 11 x 1.5 = 16.5 gives 16. A result below 1, including from 0 or
    // negative input, comes out as 1.
    return std::max(1, static_cast<int>(std::nearbyint(value * factor)));
}

int scaled(double value) { return scaled(value, get_dpi_scale()); }

QString dpi_scaled_stylesheet(const QString& sheet) {
    return dpi_scaled_stylesheet(sheet, get_dpi_scale());
}

QString dpi_scaled_stylesheet(const QString& sheet, double factor) {
    if (sheet.isEmpty()) return sheet;
    static const QRegularExpression padPair(QStringLiteral("padding\\s*:\\s*\\d+px\\s+\\d+px"));
    static const QRegularExpression padTen(QStringLiteral("padding\\s*:\\s*1[0-2]px"));
    static const QRegularExpression marginPair(QStringLiteral("margin\\s*:\\s*\\d+px\\s+\\d+px"));
    static const QRegularExpression font(
        QStringLiteral("(font|font-size)\\s*:\\s*(\\d+(?:\\.\\d+)?)pt"));
    static const QRegularExpression pixels(QStringLiteral("\\b(\\d+)px\\b"));

    QString out = sheet;
    // Order matters: the two-value padding is rewritten first, so "padding: 10px 12px" becomes
    // "padding: 4px 6px" rather than padTen turning its first half into "padding: 4px 12px".
    // padTen matches only 10, 11 or 12 directly followed by px.
    out.replace(padPair, QStringLiteral("padding: 4px 6px"));
    out.replace(padTen, QStringLiteral("padding: 4px"));
    out.replace(marginPair, QStringLiteral("margin: 2px 4px"));
    // "font" must not match inside "font-weight" or "font-family": the pattern needs digits and
    // "pt" right after the colon, which those never have.
    out = replaceAll(out, font, [](const QRegularExpressionMatch& m) {
        // The pattern guarantees a number here; "font: 10pt 'Segoe UI'" comes out as "font: 9pt
        // 'Segoe UI'", with the text after pt untouched.
        double size = 0.0;
        zubo::parseNumber(m.captured(2), &size);
        return compactFont(m.captured(1) + QStringLiteral(": "), size);
    });
    // At factor 1 pixel values stay as written, compacted ones included.
    if (factor == 1.0) return out;
    return replaceAll(out, pixels, [factor](const QRegularExpressionMatch& m) {
        const int value = m.captured(1).toInt();
        // Values of 0px and 1px, such as hairline borders, stay as written. At 1.5 the compacted
        // "padding: 4px 6px" becomes "padding: 6px 9px".
        if (value < 2) return m.captured(0);
        return QString::number(scaled(value, factor)) + QStringLiteral("px");
    });
}

void setFixedWidth(QWidget* widget, int width) {
    // Compared with the scaled output recorded below: at 1.25 a request of 100 records 125, and a
    // later request of 125 is then left alone.
    if (recordedEquals(widget, kScaledW, width)) return;
    const int s = scaled(width);
    widget->setProperty(kScaledW, s);
    // Editors get a range instead: at 1.25 a width of 100 records 125 and allows 87 to 250 pixels,
    // stretching with the layout.
    if (takesElasticWidth(widget)) {
        widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        widget->setMinimumWidth(floorAtLeastOne(0.7 * s));
        widget->setMaximumWidth(floorAtLeastOne(2.0 * s));
        return;
    }
    widget->QWidget::setFixedWidth(s);
}

void setFixedHeight(QWidget* widget, int height) {
    if (recordedEquals(widget, kScaledH, height)) return;
    const int s = scaled(height);
    widget->setProperty(kScaledH, s);
    widget->QWidget::setFixedHeight(s);
}

void setFixedSize(QWidget* widget, int width, int height) {
    // Skipped only when both recorded values match the request.
    if (recordedEquals(widget, kScaledW, width) && recordedEquals(widget, kScaledH, height)) return;
    const int w = scaled(width);
    const int h = scaled(height);
    widget->setProperty(kScaledW, w);
    widget->setProperty(kScaledH, h);
    widget->QWidget::setFixedSize(w, h);
}

void setFixedSize(QWidget* widget, const QSize& size) {
    setFixedSize(widget, size.width(), size.height());
}

// Large margins shrink to fixed steps before scaling: 20 becomes scaled(8), 12 becomes scaled(4),
// and values under 10 scale as given.
int compactMargin(int value) {
    if (value >= 24) return scaled(10);
    if (value >= 18) return scaled(8);
    if (value >= 15) return scaled(6);
    if (value >= 10) return scaled(4);
    // Zero is kept exact, because scaled() would raise it to 1; a negative value reaches scaled()
    // and comes out as 1.
    if (value == 0) return 0;
    return scaled(value);
}

void setContentsMargins(QLayout* layout, int left, int top, int right, int bottom) {
    layout->QLayout::setContentsMargins(compactMargin(left), compactMargin(top),
                                        compactMargin(right), compactMargin(bottom));
}

void setContentsMargins(QLayout* layout, const QMargins& m) {
    setContentsMargins(layout, m.left(), m.top(), m.right(), m.bottom());
}

void custom_setStyleSheet(QWidget* widget, const QString& sheet) {
    if (sheet.isEmpty()) {
        widget->QWidget::setStyleSheet(sheet);
        return;
    }
    // The original is recorded before conversion, so later passes convert from it and not from an
    // already scaled sheet.
    widget->setProperty(kOrigSheet, sheet);
    widget->QWidget::setStyleSheet(dpi_scaled_stylesheet(sheet));
}

void install_dpi_scaling_hooks() {}

void install_theme_stylesheet_monkeypatch() {}

// Returns false unconditionally.
bool load_theme_setting() { return false; }

QString get_light_stylesheet() {
    // When set through custom_setStyleSheet, its 9pt fonts and 4px paddings stay as written and
    // its other pixel sizes, such as widths and radii, are scaled.
    return QStringLiteral(R"css(
QWidget { background-color: #F3F7FA; font-family: "Tahoma", "Arial"; font-size: 9pt; font-weight: 600; }
QLabel { background: transparent; border: none; padding: 0px; margin: 0px; font-weight: 600; }
QLineEdit, QComboBox, QDateEdit { border: 1px solid #7A99B8; padding: 4px; background-color: #FFFFFF; border-radius: 0px; font-weight: 600; color: #0F172A; }
QLineEdit:focus, QComboBox:focus, QDateEdit:focus { border: 0px solid #1E3A8A; background-color: #FEF9E7; }
QComboBox::drop-down { border: none; width: 0px; }
QComboBox::down-arrow { image: none; }
QTreeWidget { background-color: #FFFFFF; border: 1px solid #7A99B8; border-radius: 0px; }
QTreeWidget::item { font-weight: 600; color: #0F172A; }
QTreeWidget::item:selected { background-color: #F5A623; color: #111827; font-weight: bold; }
QHeaderView::section { background-color: #D1E1F0; border: 1px solid #7A99B8; padding: 4px; font-weight: bold; color: #1E3A8A; }
QTableWidget { background-color: #FFFFFF; gridline-color: #D1E1F0; border: 1px solid #7A99B8; }
QTableWidget::item { font-weight: 600; color: #0F172A; }
QTableWidget::item:selected { background-color: #F5A623; color: #111827; font-weight: bold; }
QTableCornerButton::section { background-color: #D1E1F0; border: 1px solid #7A99B8; }
QScrollBar:vertical { background: #F3F7FA; width: 10px; margin: 0px; }
QScrollBar:horizontal { background: #F3F7FA; height: 10px; margin: 0px; }
QScrollBar::handle:vertical { background: #D1E1F0; min-height: 20px; border-radius: 5px; }
QScrollBar::handle:horizontal { background: #D1E1F0; min-width: 20px; border-radius: 5px; }
QScrollBar::handle:vertical:hover, QScrollBar::handle:horizontal:hover { background: #cbd5e1; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { background: none; height: 0px; }
QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { background: none; width: 0px; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical,
QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }
)css");
}

namespace {

void reapply(QWidget* widget) {
    // A widget without a sheet has nothing to rescale.
    const QString current = widget->styleSheet();
    if (current.isEmpty()) return;
    QVariant recorded = widget->property(kOrigSheet);
    // A sheet set without the hook has no record; the current sheet is taken as the original from
    // here on.
    if (!recorded.isValid() || recorded.toString().isEmpty()) {
        widget->setProperty(kOrigSheet, current);
        recorded = current;
    }
    // A sheet that would come out the same is left alone: setting it again repolishes the
    // widget and everything under it for nothing.
    if (dpi_scaled_stylesheet(recorded.toString()) == current) return;
    // Output that differs, for example after the screen factor changed, is reconverted from the
    // record.
    custom_setStyleSheet(widget, recorded.toString());
}

void reapplyTree(QWidget* root) {
    reapply(root);
    // findChildren searches recursively, so every descendant is visited.
    for (QWidget* child : root->findChildren<QWidget*>()) reapply(child);
}

}  // namespace

void apply_theme_recursively(QWidget* root, bool /*is_dark*/) {
    // The is_dark flag is unused.
    if (root) reapplyTree(root);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // A window that contains root is walked again, but its widgets already match their
        // conversion and are skipped by reapply.
        if (top != root) reapplyTree(top);
    }
}

}  // namespace ui
