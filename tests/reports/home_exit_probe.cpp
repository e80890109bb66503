// A program that builds a work area, lets its announcements fetch start and then ends, as the
// program does when its window is closed; the home page test checks that it ends at once.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "reports/announcements.h"
#include "shell/dashboard_widget.h"
#include "ui/scaling.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::setDisplayFactorOverride(1.0);
    {
        DashboardWidget area(QVariantMap{}, [] {});
        area.show();
        // Ends as soon as the fetch runs: a fixed wait could outlast the client's own time-out
        // on a loaded machine, and the fetch would be over before the exit it is meant to race.
        // A fetch not seen within the client's time-out (8 s) ends it all the same, "idle".
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &app, [&app] {
            if (reports::running_announcement_syncs() > 0) app.quit();
        });
        poll.start(10);
        QTimer::singleShot(8000, &app, &QCoreApplication::quit);
        app.exec();
        std::printf("%s\n", reports::running_announcement_syncs() > 0 ? "fetch started" : "idle");
        std::fflush(stdout);
    }
    return 0;
}
