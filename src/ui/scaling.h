// Display scaling and the style-sheet pipeline. Every size, margin and widget style sheet the
// program sets is written for a 96-DPI screen and goes through these functions, which scale it
// to the primary screen and compact the larger values. Qt's own setters are not virtual, so
// program code calls these instead of the setters (a source check in the tests enforces it).
#pragma once

#include <QMargins>
#include <QSize>
#include <QString>
#include <optional>

class QLayout;
class QWidget;

namespace ui {

// Primary screen logical DPI / 96, read afresh at every call; 1.0 without a screen.
double get_dpi_scale();

// Tests pin the factor (offscreen reports 100 DPI); nullopt reads the screen again.
void setDisplayFactorOverride(std::optional<double> factor);

// value x factor, halves to the even neighbour, at least 1.
int scaled(double value);
int scaled(double value, double factor);

// Compacts paddings, margins and point fonts, then scales pixel values when the factor is not 1.
QString dpi_scaled_stylesheet(const QString& sheet);
QString dpi_scaled_stylesheet(const QString& sheet, double factor);

// The size rules. A request equal to the scaled value last given is left alone, so a width read
// back from a widget and set again is not scaled twice.
void setFixedWidth(QWidget* widget, int width);
void setFixedHeight(QWidget* widget, int height);
void setFixedSize(QWidget* widget, int width, int height);
void setFixedSize(QWidget* widget, const QSize& size);
int compactMargin(int value);
void setContentsMargins(QLayout* layout, int left, int top, int right, int bottom);
void setContentsMargins(QLayout* layout, const QMargins& margins);

// The style-sheet hook: records the sheet as given in "orig_stylesheet" and applies it
// converted; an empty sheet clears the widget and keeps the record.
void custom_setStyleSheet(QWidget* widget, const QString& sheet);
inline void applyStyleSheet(QWidget* widget, const QString& sheet) {
    custom_setStyleSheet(widget, sheet);
}

// Start-up registration of the rules. The rules are plain functions here, so these only mark
// the order in which start-up turns them on.
void install_dpi_scaling_hooks();
void install_theme_stylesheet_monkeypatch();

// The one colour scheme.
QString get_light_stylesheet();
bool load_theme_setting();

// Sets every recorded sheet once more through the hook, inside root and every other top-level
// window.
void apply_theme_recursively(QWidget* root, bool is_dark);

}  // namespace ui
