// Test entry for widget tests: a QApplication (offscreen under CTest) with the display factor
// pinned to 1.0, since the offscreen platform reports 100 DPI,
// and no announcements fetch in the background.
#include <gtest/gtest.h>

#include <QApplication>

#include "reports/announcements.h"
#include "ui/scaling.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::setDisplayFactorOverride(1.0);
    // Building a work area reaches no web service unless a test of the fetch asks for it.
    reports::set_background_fetch_enabled(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
