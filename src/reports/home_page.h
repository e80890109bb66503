// The widgets of the home page that other code and tests reach: a legend row of a chart card,
// the page's Esc handler and the object that takes the announcements redraw on the UI thread.
// The page itself is built by the work area (shell/home_view.cpp).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QStackedWidget;

namespace reports {

class UiRelay;

struct LegendRow {
    QString label;
    QString value;
    QString colour;
};

// Esc on the dashboard view goes back to the gateway view; on the gateway view it passes on.
// The shell asks handle_escape() through the home row; as an event filter on the page it does
// the same for an Esc that reaches the page itself.
class HomeEscFilter : public QObject {
    Q_OBJECT
public:
    HomeEscFilter(QStackedWidget* views, QObject* parent);
    // True when it switched to the gateway view.
    bool handle_escape();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QStackedWidget> views_;
};

// A child of the work area: fetch workers post their redraw to it, and once it is destroyed
// with the work area their posts do nothing.
class AnnouncementsAnchor : public QObject {
    Q_OBJECT
public:
    // redraw refills the list of the work area's current home page.
    AnnouncementsAnchor(QObject* work_area, std::function<void()> redraw);
    ~AnnouncementsAnchor() override;
    const std::shared_ptr<UiRelay>& relay() const { return relay_; }
    // What a worker posts: refill the list of the work area's current home page.
    static void redraw(QObject* anchor);

private:
    std::shared_ptr<UiRelay> relay_;
    std::function<void()> redraw_;
};

}  // namespace reports
