/*
 * Sets up start-up in three stages. Environment variables come before any Qt code runs, high-DPI
 * attributes before the application object exists, and font, style sheet and scale factor after it
 * exists. apply_responsive_app_settings stores the factor in the application's "ui_scale"
 * property, where app_ui_scale reads it back.
 */
#include "startup/app_setup.h"

#include <QApplication>
#include <QFont>

#include "startup/platform.h"
#include "ui/scaling.h"

namespace zubo {

void set_high_dpi_environment() {
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "1");
    // PassThrough keeps a fractional scale factor such as 1.25 instead of rounding it to a whole
    // number.
    qputenv("QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough");
}

void set_drawing_environment() {
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

void configure_high_dpi() {
    platform::request_dpi_awareness();
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

double app_ui_scale() {
    if (!QCoreApplication::instance()) return 1.0;
    const double f = QCoreApplication::instance()->property("ui_scale").toDouble();
    return f > 0 ? f : 1.0;
}

double get_ui_scale(QApplication* /*app*/) { return ui::get_dpi_scale(); }

double apply_responsive_app_settings(QApplication* app) {
    const double factor = get_ui_scale(app);
    app->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    ui::install_theme_stylesheet_monkeypatch();
    // The application's own sheet is applied as written; only widget sheets are converted.
    app->setStyleSheet(ui::get_light_stylesheet());
    app->setProperty("ui_scale", factor);
    return factor;
}

}  // namespace zubo
