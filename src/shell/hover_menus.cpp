#include "shell/hover_menus.h"

#include "shell/shell_widgets.h"
#include "ui/scaling.h"

#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace shell {

QMenu* make_hover_menu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    ui::custom_setStyleSheet(menu, _header_hover_menu_stylesheet());
    return menu;
}

QPoint hover_menu_position(const QRect& button_global, int menu_width) {
    return {button_global.left() - menu_width - 4, button_global.top()};
}

void HoverMenuWatcher::watch(QWidget* button, QMenu* menu) {
    if (!button || !menu) return;
    menus_.insert(button, menu);
    button->installEventFilter(this);
    connect(button, &QObject::destroyed, this, [this](QObject* gone) {
        menus_.remove(gone);
        waitingForLeave_.remove(gone);
    });
    QPointer<QWidget> guard(button);
    connect(menu, &QMenu::aboutToHide, this, [this, guard] {
        if (guard && guard->rect().contains(guard->mapFromGlobal(QCursor::pos()))) {
            waitingForLeave_.insert(guard.data());
        }
    });
}

bool HoverMenuWatcher::eventFilter(QObject* obj, QEvent* event) {
    if (event->type() == QEvent::Leave) waitingForLeave_.remove(obj);
    if (event->type() != QEvent::Enter) return false;
    if (waitingForLeave_.contains(obj)) return false;
    QMenu* menu = menus_.value(obj).data();
    auto* button = qobject_cast<QWidget*>(obj);
    if (!menu || !button || menu->isVisible()) return false;
    const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
    menu->popup(hover_menu_position(global, menu->sizeHint().width()));
    return false;
}

}  // namespace shell
