// The home page's own objects: its Esc handler and the anchor of the announcements redraw.
#include "reports/home_page.h"

#include <QEvent>
#include <QKeyEvent>
#include <QStackedWidget>

#include "reports/announcements.h"

namespace reports {

HomeEscFilter::HomeEscFilter(QStackedWidget* views, QObject* parent)
    : QObject(parent), views_(views) {}

bool HomeEscFilter::handle_escape() {
    // Index 1 is taken as the dashboard and 0 as the gateway; a destroyed stack clears the
    // QPointer, so Esc then passes on.
    if (!views_ || views_->currentIndex() != 1) return false;
    views_->setCurrentIndex(0);
    return true;
}

bool HomeEscFilter::eventFilter(QObject* watched, QEvent* event) {
    // The key is consumed only when a switch happened; any other event, or an Esc on the gateway,
    // goes to the base filter.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && handle_escape())
        return true;
    return QObject::eventFilter(watched, event);
}

AnnouncementsAnchor::AnnouncementsAnchor(QObject* work_area, std::function<void()> redraw)
    : QObject(work_area), relay_(std::make_shared<UiRelay>(this)), redraw_(std::move(redraw)) {
    setObjectName(QStringLiteral("announcementsAnchor"));
}

// The relay is shared and can outlive the anchor, so it is detached here, while the anchor still
// exists.
AnnouncementsAnchor::~AnnouncementsAnchor() { relay_->detach(); }

void AnnouncementsAnchor::redraw(QObject* anchor) {
    auto* self = qobject_cast<AnnouncementsAnchor*>(anchor);
    if (self && self->redraw_) self->redraw_();
}

}  // namespace reports
