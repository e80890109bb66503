#include "shell/dashboard_widget.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DashboardWidget::DashboardWidget(const QVariantMap& user_data,
                                 std::function<void()> logout_callback, QWidget* parent)
    : QWidget(parent), user(user_data), logout_callback_(std::move(logout_callback)) {
    setObjectName(QStringLiteral("DashboardWidget"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Work area placeholder"), this);
    title->setObjectName(QStringLiteral("placeholderTitle"));
    auto* note = new QLabel(
        QStringLiteral("Signed in as %1. The books, the sidebar and the pages are not built yet.")
            .arg(user.value(QStringLiteral("email")).toString().toHtmlEscaped()),
        this);
    note->setWordWrap(true);
    auto* logout = new QPushButton(QStringLiteral("Logout"), this);
    logout->setObjectName(QStringLiteral("logoutButton"));
    connect(logout, &QPushButton::clicked, this, [this] {
        if (logout_callback_) logout_callback_();
    });
    layout->addStretch(1);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(note, 0, Qt::AlignHCenter);
    layout->addWidget(logout, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}
