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
        QTimer::singleShot(300, &app, &QCoreApplication::quit);
        app.exec();
        std::printf("%s\n", reports::running_announcement_syncs() > 0 ? "fetch started" : "idle");
        std::fflush(stdout);
    }
    return 0;
}
