// The small widgets of the shell and the pages' shared headers: sidebar and Logout buttons, tab
// buttons, page titles, the hover-menu look and the page shown where a page is not built yet.
// Sizes are design sizes and every sheet goes through the style-sheet hook.
#pragma once

#include <QList>
#include <QString>

class QFrame;
class QPushButton;
class QWidget;

namespace shell {

QString sidebar_frame_stylesheet();
QString sidebar_button_stylesheet();
QString logout_button_stylesheet();
QString _header_hover_menu_stylesheet();
QString tab_button_stylesheet(bool active);

// A sidebar button: left-aligned text, never focused, marked by its "active" property.
QPushButton* menu_button(const QString& text, QWidget* parent = nullptr);
QPushButton* logout_button(QWidget* parent = nullptr);

// Sets the button's "active" property and lets its sheet read it again.
void set_button_active(QPushButton* button, bool active);

// A page title with an optional subtitle below it.
QFrame* create_section_title(const QString& title, const QString& subtitle = QString(),
                             QWidget* parent = nullptr);

void style_tab_button(QPushButton* button, bool active = false);
void activate_tab_group(QPushButton* active_button, const QList<QPushButton*>& buttons);

// What stands in the stack where a page of the program is not built yet.
QWidget* not_built_page(const QString& name, QWidget* parent = nullptr);

}  // namespace shell
