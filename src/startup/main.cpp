// The program's entry: prepares the process, sets up the application and opens the main window.
#include <QIcon>
#include <exception>

#include "common/errors.h"
#include "common/logging.h"
#include "startup/app_setup.h"
#include "startup/device_id.h"
#include "startup/error_boxes.h"
#include "startup/main_window.h"
#include "startup/one_program.h"
#include "startup/platform.h"
#include "startup/zubo_application.h"
#include "store/books_read_ahead.h"
#include "store/data_folder.h"
#include "ui/dropdown_keys.h"
#include "ui/scaling.h"

namespace {

const zubo::Logger kLog("zubo.main");

// Exceptions that escape even notify() (outside the event loop) end here before the abort.
void onTerminate() {
    QString trace = QStringLiteral("unknown exception");
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            trace = zubo::describeException(e);
        } catch (...) {
        }
    }
    kLog.critical(QStringLiteral("Unhandled exception:\n") + trace + QLatin1Char('\n') +
                  zubo::captureBacktrace());
    std::abort();
}

}  // namespace

int main(int argc, char** argv) {
    zubo::set_high_dpi_environment();
    zubo::set_drawing_environment();
    ui::install_dpi_scaling_hooks();
    QString why;
    if (!platform::set_taskbar_app_id(QString::fromLatin1(zubo::kTaskbarAppId), &why)) {
        kLog.debug(QStringLiteral("Could not set Windows taskbar app id. ") + why);
    }
    zubo::device_id();
    const QString icoPath = zubo::ico_path();

    zubo::configureLogging();
    std::set_terminate(onTerminate);
    zubo::configure_high_dpi();

    ZuboApplication app(argc, argv);
    try {
        zubo::apply_responsive_app_settings(&app);
        ui::install_global_tally_dropdown_behavior(&app);
        app.setWindowIcon(QIcon(icoPath));
        // Without the books' lock (another program has them, the lock names another computer,
        // the data folder cannot be written) the program ends here, before it reads any of
        // them. The lock is held until the books are closed at the end.
        const std::optional<zubo::ProgramLock> onTheBooks =
            zubo::open_as_the_only_program(zubo::resolveDataPaths().data_dir);
        if (!onTheBooks) return 0;
        // Whatever was read ahead and never taken goes before the application does.
        struct ReadAheadDropped {
            ~ReadAheadDropped() { zubo::drop_books_read_ahead(); }
        } readAheadDropped;
        MainWindow window;
        if (window._start_maximized) {
            window.showMaximized();
        } else {
            window.show();
        }
        // The books are read while the operator signs in.
        zubo::start_reading_books_ahead();
        return app.exec();
    } catch (const std::exception& e) {
        // A failure before the loop runs: tell the operator, then end.
        zubo::handle_uncaught_exception(zubo::describeException(e));
        return 1;
    }
}
