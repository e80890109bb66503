// The one top-level window: a stack holding the sign-in screen and, after sign-in, the work
// area. Its size is worked out from the screen at every start; nothing is stored.
#pragma once

#include <QMainWindow>
#include <QSize>
#include <QVariantMap>
#include <optional>

#include "ui/scaling.h"

class QStackedWidget;
class LoginRegisterWidget;
class DashboardWidget;

namespace zubo {

struct MainWindowGeometry {
    QSize minimum;
    QSize target;
    bool maximized = false;
};

// The sizing rule: factor f and the primary screen's available area (none without a screen).
MainWindowGeometry plan_main_window_geometry(double f, std::optional<QSize> available);

// The start-up unit's scaling with the factor it was set up with: the display rule with an
// explicit factor.
inline int scaled(double value, double scale) { return ui::scaled(value, scale); }

}  // namespace zubo

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    double ui_scale = 1.0;
    bool _start_maximized = false;
    QStackedWidget* stack = nullptr;
    LoginRegisterWidget* login_page = nullptr;
    DashboardWidget* dashboard_page = nullptr;

    void open_dashboard(const QVariantMap& user_data);
    void show_login();

private:
    // What the books read ahead need for this session, done while the window repaints.
    void prepare_books_beside_window(const QVariantMap& user);
};
