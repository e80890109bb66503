// The work area: the hub that owns the session record and, once the books are built, the
// company's data and pages. For now it is a plain placeholder that says so.
#pragma once

#include <QVariantMap>
#include <QWidget>

#include <functional>

class DashboardWidget : public QWidget {
    Q_OBJECT
public:
    DashboardWidget(const QVariantMap& user_data, std::function<void()> logout_callback,
                    QWidget* parent = nullptr);

    QVariantMap user;

    // Rolls back and closes the company connection; safe to call more than once.
    void close_books() {}

private:
    std::function<void()> logout_callback_;
};
