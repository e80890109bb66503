// Page 0 as far as the shell needs it: a stack of the gateway view (0) and the dashboard view
// (1). Company information, announcements, summary cards and charts are not built yet; each
// view says so.
#include "shell/dashboard_widget.h"
#include "shell/shell_widgets.h"
#include "ui/scaling.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

QWidget* DashboardWidget::create_home_page() {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("homePage"));
    auto* layout = new QVBoxLayout(page);
    ui::setContentsMargins(layout, 0, 0, 0, 0);

    auto* stack = new QStackedWidget(page);
    stack->setObjectName(QStringLiteral("home_page_stack"));

    // The gateway view carries a header of its own.
    auto* gateway = new QWidget(stack);
    gateway->setObjectName(QStringLiteral("gatewayView"));
    auto* gatewayLayout = new QVBoxLayout(gateway);
    ui::setContentsMargins(gatewayLayout, 24, 24, 24, 24);
    const QString firm = user.value(QStringLiteral("firm_name")).toString().trimmed();
    auto* heading = new QLabel(firm.isEmpty() ? QStringLiteral("Gateway") : firm, gateway);
    heading->setObjectName(QStringLiteral("gatewayHeading"));
    ui::custom_setStyleSheet(heading, QStringLiteral(
                                          "QLabel { font-family: \"Segoe UI\"; font-size: 18pt; "
                                          "font-weight: 800; color: #0f172a; }"));
    auto* gatewayNote = new QLabel(
        QStringLiteral("The gateway view (company information and announcements) is not built "
                       "yet."),
        gateway);
    gatewayNote->setWordWrap(true);
    gatewayLayout->addWidget(heading);
    gatewayLayout->addWidget(gatewayNote);
    gatewayLayout->addStretch(1);

    auto* dashboard = new QWidget(stack);
    dashboard->setObjectName(QStringLiteral("dashboardView"));
    auto* dashboardLayout = new QVBoxLayout(dashboard);
    ui::setContentsMargins(dashboardLayout, 24, 24, 24, 24);
    dashboardLayout->addWidget(create_section_title(
        QStringLiteral("Dashboard"),
        QStringLiteral("The dashboard view (summary cards and charts) is not built yet.")));
    dashboardLayout->addStretch(1);

    stack->addWidget(gateway);
    stack->addWidget(dashboard);
    stack->setCurrentIndex(0);
    layout->addWidget(stack);
    home_page_stack = stack;
    return page;
}
