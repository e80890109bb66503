// The hover menus beside four sidebar buttons (Reports, Purchase, Sales, Journal): a menu pops
// up to the left of its button when the mouse pointer enters the button, closes once the
// pointer has left both the menu and its button, and gives way to the menu of another of the
// four buttons as soon as the pointer is on that button.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <cstdint>
#include <optional>

#include "common/timing.h"

class QMenu;
class QWidget;

namespace shell {

// A dark menu in the hover-menu look, owned by parent.
QMenu* make_hover_menu(QWidget* parent);

// Where a menu of the given width pops up for a button at button_global: top edges level, the
// menu's right edge 4 px to the left of the button's left edge.
QPoint hover_menu_position(const QRect& button_global, int menu_width);

// How long an open menu waits once the pointer is off both the menu and its button: long
// enough to cross the gap between them or to slip past an edge on the way to an entry.
inline constexpr int kHoverMenuCloseMs = 300;

// How long after a key pressed on a page the pointer coming onto a button opens no menu: an
// operator typing with the pointer left near the sidebar must not have a menu take the keys.
inline constexpr int kHoverMenuTypingQuietMs = 1000;

class HoverMenuWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void watch(QWidget* button, QMenu* menu);
    // Keys pressed on widgets inside `pages` count as typing: no menu opens for a short quiet
    // time after each.
    void watchTyping(QWidget* pages);
    // Entering a button passes on to the button as usual; the pointer's moves over an open
    // menu (which holds the pointer while it is open) decide when it closes.
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    void open(QWidget* button);
    // Returns true when the move was taken: the menu gave way to another button's menu.
    bool pointerMoved(QMenu* menu, const QPoint& global);
    void cancelClose();
    static QRect globalRect(const QWidget* widget);

    QHash<QObject*, QPointer<QMenu>> menus_;
    QHash<QObject*, QPointer<QWidget>> buttons_;  // menu -> its button
    QList<QPointer<QWidget>> order_;              // the watched buttons
    // Buttons whose menu closed (Esc, a click) while the pointer was still on them. Qt then
    // sends the button a fresh Enter, which is not the pointer entering: the menu waits until
    // the pointer has left the button once, or Esc could never get past it.
    QSet<QObject*> waitingForLeave_;
    // The menu being closed because the pointer went elsewhere: it is not under the pointer.
    QObject* closingAway_ = nullptr;
    zubo::Timing::Id closeTimer_ = 0;
    // Where the pointer stood when a menu last opened or closed. Qt sends a button an Enter
    // again when a menu closes or the page under a resting pointer changes; a menu opens only
    // once the pointer has moved (off the button, or to another pixel), so that it never takes
    // the keys meant for the page.
    std::optional<QPoint> restingAt_;
    // The widget whose keys are typing, the application-wide filter that sees them, and when
    // the last one was pressed (Timing's clock).
    QPointer<QWidget> typingArea_;
    QObject* typingFilter_ = nullptr;
    std::optional<std::int64_t> lastTypedMs_;
    bool typedJustNow() const;
};

}  // namespace shell
