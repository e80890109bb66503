/*
 * Pops a menu up to the left of its button when the pointer enters the button, and hides it once
 * the pointer has been off both for kHoverMenuCloseMs. HoverMenuWatcher filters Enter and Leave on
 * buttons and MouseMove on menus. An open menu holds the pointer, so the menu's moves decide
 * whether it stays open, closes on a timer, or gives way to another watched button's menu.
 * restingAt_, waitingForLeave_ and the last keypress time each stop an Enter that is not the
 * pointer arriving from opening a menu.
 */
#include "shell/hover_menus.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>
#include <functional>

#include "shell/shell_widgets.h"
#include "ui/scaling.h"

namespace shell {

QMenu* make_hover_menu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    ui::custom_setStyleSheet(menu, _header_hover_menu_stylesheet());
    return menu;
}

// Example: a button at left 900, top 200 with a menu 180 px wide gives (900-180-4, 200) = (716,
// 200).
QPoint hover_menu_position(const QRect& button_global, int menu_width) {
    return {button_global.left() - menu_width - 4, button_global.top()};
}

namespace {

// Sees every key press of the application (a filter on the pages themselves would miss those
// their fields take) and tells its receiver to the callback; it never takes an event.
class KeyPressSpy : public QObject {
public:
    KeyPressSpy(QObject* parent, std::function<void(QObject*)> pressed)
        : QObject(parent), pressed_(std::move(pressed)) {}
    bool eventFilter(QObject* obj, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) pressed_(obj);
        return false;
    }

private:
    std::function<void(QObject*)> pressed_;
};

}  // namespace

void HoverMenuWatcher::watchTyping(QWidget* pages) {
    typingArea_ = pages;
    // Later calls only change the watched area; the application-wide filter is installed once.
    if (typingFilter_) return;
    typingFilter_ = new KeyPressSpy(this, [this](QObject* receiver) {
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (!widget || !typingArea_) return;
        // Keys on any widget inside the pages count, which includes focused fields deep in a page.
        if (widget == typingArea_ || typingArea_->isAncestorOf(widget))
            lastTypedMs_ = zubo::Timing::instance().nowMs();
    });
    qApp->installEventFilter(typingFilter_);
}

bool HoverMenuWatcher::typedJustNow() const {
    // With no key pressed yet, lastTypedMs_ is empty and the result is false.
    return lastTypedMs_ &&
           zubo::Timing::instance().nowMs() - *lastTypedMs_ < kHoverMenuTypingQuietMs;
}

QRect HoverMenuWatcher::globalRect(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

void HoverMenuWatcher::watch(QWidget* button, QMenu* menu) {
    if (!button || !menu) return;
    menus_.insert(button, menu);
    buttons_.insert(menu, button);
    // order_ is what pointerMoved scans for another button under the pointer.
    order_ << button;
    button->installEventFilter(this);
    menu->installEventFilter(this);
    connect(button, &QObject::destroyed, this, [this](QObject* gone) {
        menus_.remove(gone);
        waitingForLeave_.remove(gone);
    });
    connect(menu, &QObject::destroyed, this, [this](QObject* gone) { buttons_.remove(gone); });
    QPointer<QWidget> guard(button);
    QMenu* self = menu;
    connect(menu, &QMenu::aboutToHide, this, [this, guard, self] {
        cancelClose();
        restingAt_ = QCursor::pos();
        // A menu hidden because the pointer moved elsewhere needs no wait for Leave.
        if (closingAway_ == self) return;
        // Closed by Esc or a click while the pointer is still on the button, so the next Enter
        // from Qt must be ignored.
        if (guard && guard->rect().contains(guard->mapFromGlobal(QCursor::pos()))) {
            waitingForLeave_.insert(guard.data());
        }
    });
}

void HoverMenuWatcher::open(QWidget* button) {
    QMenu* menu = menus_.value(button).data();
    // An open menu is not popped up again, so its close timer keeps running.
    if (!menu || menu->isVisible()) return;
    cancelClose();
    restingAt_ = QCursor::pos();
    menu->popup(hover_menu_position(globalRect(button), menu->sizeHint().width()));
}

void HoverMenuWatcher::cancelClose() {
    if (closeTimer_) zubo::Timing::instance().cancel(closeTimer_);
    closeTimer_ = 0;
}

bool HoverMenuWatcher::pointerMoved(QMenu* menu, const QPoint& global) {
    QWidget* button = buttons_.value(menu).data();
    // Inside the menu or its button, any pending close is called off.
    if (menu->geometry().contains(global) || (button && globalRect(button).contains(global))) {
        cancelClose();
        return false;
    }
    for (const QPointer<QWidget>& other : order_) {
        if (!other || other == button || !other->isVisible()) continue;
        if (!globalRect(other).contains(global)) continue;
        // Setting closingAway_ around hide() makes the aboutToHide handler skip waitingForLeave_.
        closingAway_ = menu;
        menu->hide();
        closingAway_ = nullptr;
        // Returning true swallows the move that handed over to the other menu.
        open(other);
        return true;
    }
    // A running timer is not restarted, so the delay counts from the first move outside, not the
    // latest one.
    if (closeTimer_) return false;
    QPointer<QMenu> guard(menu);
    closeTimer_ = zubo::Timing::instance().singleShot(kHoverMenuCloseMs, this, [this, guard] {
        closeTimer_ = 0;
        // The menu may be gone or already closed by Esc before the timer fires.
        if (!guard || !guard->isVisible()) return;
        closingAway_ = guard.data();
        guard->hide();
        closingAway_ = nullptr;
    });
    return false;
}

bool HoverMenuWatcher::eventFilter(QObject* obj, QEvent* event) {
    if (auto* menu = qobject_cast<QMenu*>(obj)) {
        // Moves over menus not registered through watch pass through untouched.
        if (event->type() != QEvent::MouseMove || !buttons_.contains(menu)) return false;
        if (!menu->isVisible()) return false;
        return pointerMoved(menu, static_cast<QMouseEvent*>(event)->globalPos());
    }
    if (event->type() == QEvent::Leave) {
        waitingForLeave_.remove(obj);
        // With the pointer off the button the pointer has moved: coming back, even onto the
        // pixel where a menu closed, is the pointer entering. Qt's own Leave while the pointer
        // rests on the button (what lies under it changed) leaves the menu waiting.
        auto* left = qobject_cast<QWidget*>(obj);
        if (left && restingAt_ && !globalRect(left).contains(QCursor::pos())) restingAt_.reset();
    }
    if (event->type() != QEvent::Enter) return false;
    if (waitingForLeave_.contains(obj)) return false;
    auto* button = qobject_cast<QWidget*>(obj);
    if (!button) return false;
    const QPoint pointer = QCursor::pos();
    // The pointer is on the same pixel where the last menu opened or closed, so this Enter is Qt's
    // and not a move.
    if (restingAt_ && *restingAt_ == pointer && globalRect(button).contains(pointer)) return false;
    // Within a second of a keypress on a page, an Enter opens nothing.
    if (typedJustNow()) return false;
    open(button);
    return false;
}

}  // namespace shell
