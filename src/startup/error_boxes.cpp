/*
 * Routes start-up error reporting through one logger. Known failures go to the shared user-error
 * helper. The last-resort handler logs the trace at critical level, then tries a generic box and
 * logs any failure of that box at debug level.
 */
#include "startup/error_boxes.h"

#include <exception>

#include "common/logging.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"

namespace zubo {

namespace {
const Logger kLog("zubo.startup");
}

void show_safe_error(QWidget* parent, const QString& title, const QString& message,
                     const std::optional<QString>& trace) {
    ui::show_user_error(kLog, parent, title, message, trace);
}

void handle_uncaught_exception(const QString& trace) {
    kLog.critical(QStringLiteral("Unhandled exception:\n") + trace);
    // Showing the box may throw, and the handler must not throw again.
    try {
        ui::Prompts::instance().critical(
            nullptr, QStringLiteral("Unexpected Error"),
            QStringLiteral("Something went wrong. Please restart the app and try again."));
    } catch (const std::exception& e) {
        kLog.debug(QStringLiteral("Could not show uncaught-exception message box. ") +
                   QString::fromUtf8(e.what()));
    } catch (...) {
        kLog.debug(QStringLiteral("Could not show uncaught-exception message box."));
    }
}

}  // namespace zubo
