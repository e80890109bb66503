#include "startup/main_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <algorithm>
#include <cmath>
#include <exception>

#include "common/errors.h"
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "startup/app_setup.h"
#include "startup/error_boxes.h"
#include "startup/login_register_widget.h"
#include "store/books_read_ahead.h"
#include "store/data_folder.h"
#include "store/open_failure.h"
#include "store/session.h"
#include "ui/busy_dialog.h"

namespace zubo {

MainWindowGeometry plan_main_window_geometry(double f, std::optional<QSize> available) {
    MainWindowGeometry g;
    g.minimum = QSize(scaled(960, f), scaled(680, f));
    if (!available) {
        g.target = QSize(scaled(1180, f), scaled(840, f));
        return g;
    }
    const int W = available->width();
    const int H = available->height();
    // 820 and 640 are plain pixels: on a small screen the window may not be forced below them.
    g.minimum =
        QSize(std::min(scaled(960, f), std::max(820, static_cast<int>(std::floor(0.95 * W)))),
              std::min(scaled(680, f), std::max(640, static_cast<int>(std::floor(0.95 * H)))));
    g.target = QSize(std::min(W, std::max(scaled(1180, f), W - scaled(80, f))),
                     std::min(H, std::max(scaled(840, f), H - scaled(80, f))));
    g.maximized = W < scaled(1200, f) || H < scaled(880, f);
    return g;
}

}  // namespace zubo

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromUtf8(zubo::kWindowTitle));
    setWindowIcon(QIcon(zubo::ico_path()));
    ui_scale = zubo::app_ui_scale();

    std::optional<QSize> available;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        available = screen->availableGeometry().size();
    }
    const auto plan = zubo::plan_main_window_geometry(ui_scale, available);
    _start_maximized = plan.maximized;
    resize(plan.target);
    setMinimumSize(plan.minimum);

    stack = new QStackedWidget(this);
    login_page = new LoginRegisterWidget(stack);
    connect(login_page, &LoginRegisterWidget::login_success, this, &MainWindow::open_dashboard);
    stack->addWidget(login_page);
    setCentralWidget(stack);
}

namespace {

// A wait shorter than this shows no progress: most sign-ins find the books ready.
constexpr int kOpeningProgressAfterMs = 300;

}  // namespace

void MainWindow::prepare_books_beside_window(const QVariantMap& user) {
    // The rest of a reading still running, the first start of books an older version wrote when
    // the firm is not in the state their upgrade guessed, or the whole reading after a logout: up
    // to seconds on years of vouchers, which the window spends repainting, with a progress once
    // it lasts. What the operator types meanwhile waits, and reaches the work area once it is
    // shown.
    const QVariantMap session = zubo::_normalize_user_session(user);
    const ui::BusyDialog progress(this, QStringLiteral("Opening Books"),
                                  QStringLiteral("Opening the books..."), kOpeningProgressAfterMs);
    ui::run_beside_window(nullptr, "prepare books",
                          [&session] { zubo::prepare_books_read_ahead(session); });
}

void MainWindow::open_dashboard(const QVariantMap& user_data) {
    try {
        QVariantMap user = user_data;
        if (user.value(QStringLiteral("email")).toString().isEmpty()) {
            user.insert(QStringLiteral("email"), login_page->email_field->text().trimmed());
        }
        // An older work area, hidden since the logout, is disposed of now and never before.
        while (stack->count() > 1) {
            QWidget* old = stack->widget(1);
            stack->removeWidget(old);
            if (auto* books = qobject_cast<DashboardWidget*>(old)) books->close_books();
            old->deleteLater();
        }
        prepare_books_beside_window(user);
        QPointer<MainWindow> self(this);
        // The operator sees the home page first; the other pages are made as they are needed.
        const shell::PagesMadeWhenNeeded pagesLater;
        dashboard_page = new DashboardWidget(user, [self] {
            if (self) self->show_login();
        });
        stack->addWidget(dashboard_page);
        stack->setCurrentWidget(dashboard_page);
    } catch (const std::exception& e) {
        dashboard_page = nullptr;
        // The work area failed inside its constructor, so the path is worked out again here: the
        // box must name the file that would not open.
        zubo::show_safe_error(this, QStringLiteral("Dashboard Error"),
                              zubo::booksFailureMessage(zubo::resolveDataPaths().db_path, e),
                              zubo::describeException(e));
    }
}

void MainWindow::show_login() {
    stack->setCurrentWidget(login_page);
    login_page->reset_form();
    // The field focused in the work area is hidden now; without this Qt leaves the focus on
    // Password.
    login_page->focusEmail();
}
