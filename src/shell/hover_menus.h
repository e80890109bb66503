// The hover menus beside four sidebar buttons (Reports, Purchase, Sales, Journal): a menu pops
// up to the left of its button when the mouse pointer enters the button.
#pragma once

#include <QHash>
#include <QSet>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QMenu;
class QWidget;

namespace shell {

// A dark menu in the hover-menu look, owned by parent.
QMenu* make_hover_menu(QWidget* parent);

// Where a menu of the given width pops up for a button at button_global: top edges level, the
// menu's right edge 4 px to the left of the button's left edge.
QPoint hover_menu_position(const QRect& button_global, int menu_width);

class HoverMenuWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void watch(QWidget* button, QMenu* menu);
    // Entering passes on to the button as usual.
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    QHash<QObject*, QPointer<QMenu>> menus_;
    // Buttons whose menu closed (Esc, a click) while the pointer was still on them. Qt then
    // sends the button a fresh Enter, which is not the pointer entering: the menu waits until
    // the pointer has left the button once, or Esc could never get past it.
    QSet<QObject*> waitingForLeave_;
};

}  // namespace shell
