// Process and application set-up of start-up: the resource folder and its files, high-DPI
// attributes, and the application's font, style sheet and display factor.
#pragma once

#include <QString>

#include "ui/app_resources.h"

class QApplication;

namespace zubo {

inline constexpr char kTaskbarAppId[] = "zubo.accounting.billing.v1";
inline constexpr char kWindowTitle[] = "ZUBO TOQ Powered by ZUBO HARVELO";

// Environment variables that must be set before any Qt code runs.
void set_high_dpi_environment();

// Every window draws with Qt's raster engine. Under X11 Qt would otherwise load the server's
// OpenGL as it starts (without a GPU a software renderer of some 50 MB resident) though nothing
// here draws with it. A value set beforehand stays. Before any Qt code runs.
void set_drawing_environment();

// DPI awareness and Qt's high-DPI attributes; must run before the application object exists.
void configure_high_dpi();

// The factor the application was set up with ("ui_scale"), 1.0 when absent or zero.
double app_ui_scale();

double get_ui_scale(QApplication* app);

// Font, style-sheet hook, light style sheet and "ui_scale"; returns the factor.
double apply_responsive_app_settings(QApplication* app);

}  // namespace zubo
