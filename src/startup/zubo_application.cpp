/*
 * Wraps event dispatch so that an exception thrown from any handler is reported, with its
 * description and a backtrace, instead of leaving the event loop.
 */
#include "startup/zubo_application.h"

#include <exception>

#include "common/errors.h"
#include "startup/error_boxes.h"

ZuboApplication::ZuboApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ZuboApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        zubo::handle_uncaught_exception(zubo::describeException(e) + QLatin1Char('\n') +
                                        QStringLiteral("Caught at:\n") + zubo::captureBacktrace());
    } catch (...) {
        zubo::handle_uncaught_exception(QStringLiteral("unknown exception\nCaught at:\n") +
                                        zubo::captureBacktrace());
    }
    // Reached only after a caught exception; false tells Qt the event was not handled, and the
    // loop goes on.
    return false;
}
