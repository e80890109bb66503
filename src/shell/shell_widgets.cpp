/*
 * Builds the shell's small widgets and returns the style sheets they use. Each stylesheet function
 * returns a fixed Qt style-sheet string, and each builder creates a widget under the given parent,
 * passes its sheet to ui::custom_setStyleSheet and sets its size, cursor and focus. Sidebar
 * buttons change look through an "active" dynamic property, which set_button_active sets and then
 * re-polishes. Tab buttons change look by swapping between the two sheets of
 * tab_button_stylesheet. create_section_title supplies the header for pages and for
 * not_built_page, and every returned widget is owned by its parent, or by the caller when the
 * parent is null.
 */
#include "shell/shell_widgets.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariant>

#include "ui/scaling.h"

namespace shell {

// Colours with opacity are written as rgba with an alpha of 0 to 255 (8 % = 20, 15 % = 38,
// 30 % = 77), the form every Qt 5 style-sheet parser reads.

QString sidebar_frame_stylesheet() {
    // The rule matches only a QFrame whose object name is sidebarFrame, so the frame using this
    // sheet must carry that name; the left border is its one visible edge.
    return QStringLiteral(
        "QFrame#sidebarFrame { background-color: #0b1a26; border: none; "
        "border-left: 1px solid #1c2e3d; }");
}

QString sidebar_button_stylesheet() {
    // QPushButton:hover and QPushButton[active="true"] have equal specificity, so the active rule,
    // written last, wins while an active button is hovered.
    return QStringLiteral(
        "QPushButton { text-align: left; padding: 10px 14px; background-color: transparent; "
        "border: none; border-radius: 4px; font-family: \"Segoe UI\"; font-size: 9pt; "
        "font-weight: 700; color: #94a3b8; }"
        "QPushButton:hover { color: #ffffff; background-color: rgba(255, 255, 255, 20); }"
        "QPushButton[active=\"true\"] { color: #0b1a26; background-color: #f5a623; "
        "font-weight: 800; }");
}

QString logout_button_stylesheet() {
    // Idle, the button shows red only as a tinted fill and border; hover turns it solid red with
    // white text.
    return QStringLiteral(
        "QPushButton { background-color: rgba(239, 68, 68, 38); color: #fca5a5; "
        "border: 1px solid rgba(239, 68, 68, 77); border-radius: 4px; font-family: \"Segoe UI\"; "
        "font-size: 9pt; font-weight: bold; padding: 6px; }"
        "QPushButton:hover { background-color: #ef4444; color: #ffffff; }");
}

// The selected item takes the colours of an active sidebar button, and the right-arrow rule, with
// no image and zero width, hides submenu arrows.
QString _header_hover_menu_stylesheet() {
    return QStringLiteral(
        "QMenu { background-color: #0b1a26; border: 1px solid #1c2e3d; border-radius: 4px; "
        "padding: 6px; }"
        "QMenu::item { padding: 8px 24px 8px 12px; border-radius: 4px; color: #94a3b8; "
        "background-color: transparent; font-family: \"Segoe UI\"; font-size: 9pt; "
        "font-weight: bold; }"
        "QMenu::item:selected { background-color: #f5a623; color: #0b1a26; }"
        "QMenu::separator { height: 1px; background-color: #1c2e3d; margin: 6px 4px; }"
        "QMenu::right-arrow { image: none; width: 0px; }");
}

// The two states are separate whole sheets rather than a property selector, so changing state
// means replacing the sheet, which style_tab_button does.
QString tab_button_stylesheet(bool active) {
    if (active) {
        return QStringLiteral(
            "QPushButton { background-color: #f5a623; color: #0d324d; border: 1px solid #d48e1a; "
            "border-radius: 4px; padding: 6px 12px; font-family: \"Segoe UI\"; font-size: 9pt; "
            "font-weight: bold; }"
            "QPushButton:hover { background-color: #e0961b; }");
    }
    return QStringLiteral(
        "QPushButton { background-color: #d9eaf7; border: 1px solid #7a99b8; border-radius: 4px; "
        "padding: 6px 12px; font-family: \"Segoe UI\"; font-size: 9pt; font-weight: 600; "
        "color: #0d3d59; }"
        "QPushButton:hover { background-color: #edf5fc; color: #0b3047; }");
}

// The "active" property is set to false before the sheet is applied, so the [active="true"] rule
// starts unmatched.
QPushButton* menu_button(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setProperty("active", false);
    ui::custom_setStyleSheet(button, sidebar_button_stylesheet());
    // Minimum heights are set as written; only fixed sizes are scaled.
    button->setMinimumHeight(38);
    // Expanding width lets the button fill the sidebar, and Fixed height keeps it from growing
    // vertically.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    // NoFocus keeps keyboard focus, and any focus frame, off the button after a click.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPushButton* logout_button(QWidget* parent) {
    auto* button = new QPushButton(QStringLiteral("Logout"), parent);
    // The object name lets a sheet select this button as QPushButton#logoutButton; its own sheet
    // uses only the type selector.
    button->setObjectName(QStringLiteral("logoutButton"));
    ui::custom_setStyleSheet(button, logout_button_stylesheet());
    button->setMinimumHeight(34);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void set_button_active(QPushButton* button, bool active) {
    // A null button is ignored.
    if (!button) return;
    button->setProperty("active", active);
    // A property selector is read when the widget is polished, so polish it again.
    button->style()->unpolish(button);
    button->style()->polish(button);
    // update schedules a repaint so the new colours show at once.
    button->update();
}

// The layout and labels are children of the frame, so whoever owns the returned frame owns them
// all.
QFrame* create_section_title(const QString& title, const QString& subtitle, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("sectionTitle"));
    ui::custom_setStyleSheet(frame,
                             QStringLiteral("QFrame#sectionTitle { background-color: transparent; "
                                            "border: none; }"));
    auto* layout = new QVBoxLayout(frame);
    // Zero margins let the title line up with the margins of the page that holds it.
    ui::setContentsMargins(layout, 0, 0, 0, 0);

    auto* titleLabel = new QLabel(title, frame);
    titleLabel->setObjectName(QStringLiteral("sectionTitleLabel"));
    ui::custom_setStyleSheet(titleLabel,
                             QStringLiteral("QLabel { font-family: \"Segoe UI\"; font-size: 18pt; "
                                            "font-weight: 800; color: #0f172a; }"));
    layout->addWidget(titleLabel);
    // An empty subtitle, the default, adds no second label.
    if (!subtitle.isEmpty()) {
        auto* subtitleLabel = new QLabel(subtitle, frame);
        subtitleLabel->setObjectName(QStringLiteral("sectionSubtitleLabel"));
        // Word wrap lets a long subtitle run over several lines.
        subtitleLabel->setWordWrap(true);
        ui::custom_setStyleSheet(subtitleLabel,
                                 QStringLiteral("QLabel { font-family: \"Segoe UI\"; "
                                                "font-size: 10.5pt; color: #64748b; }"));
        layout->addWidget(subtitleLabel);
    }
    return frame;
}

void style_tab_button(QPushButton* button, bool active) {
    // A null button is ignored.
    if (!button) return;
    button->setFocusPolicy(Qt::NoFocus);
    // The button's whole sheet is replaced, so any sheet set on it before is lost.
    ui::custom_setStyleSheet(button, tab_button_stylesheet(active));
}

void activate_tab_group(QPushButton* active_button, const QList<QPushButton*>& buttons) {
    // Only the button equal to active_button is styled active; a null active_button, or one not in
    // the list, leaves every button inactive.
    for (QPushButton* button : buttons) style_tab_button(button, button == active_button);
}

QWidget* not_built_page(const QString& name, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("notBuiltPage"));
    // The page keeps its name in the "pageName" dynamic property.
    page->setProperty("pageName", name);
    auto* layout = new QVBoxLayout(page);
    ui::setContentsMargins(layout, 24, 24, 24, 24);
    // The title is the page name, and the subtitle appends the not-built notice to it.
    layout->addWidget(create_section_title(
        name, name + QStringLiteral(" is not built yet. This page comes in a later version."),
        page));
    // The stretch keeps the title at the top of the page.
    layout->addStretch(1);
    return page;
}

}  // namespace shell
