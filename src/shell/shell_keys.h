// Routing of the shell's keys. Three rules decide who gets a key that the shell binds:
// - The sidebar keys always reach the sidebar while the work area is shown, whatever the page.
//   Qt cancels a mnemonic and a window shortcut on the same key (neither fires), so a caption
//   or buddy label that still marks a sidebar key as its mnemonic loses that mark at the press.
// - For the shell's other keys a visible, enabled button (or a label with a buddy) on the shown
//   page whose mnemonic is the same key wins, and the shell's key stays quiet for that press.
// - Esc with a drop-down's list open belongs to the drop-down (it closes the list).
// - No widget of the work area may claim a shell key for itself. Line edits on Linux desktops
//   claim Ctrl+U (delete the line), which would keep Purchase from opening from a text field.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QShortcut;
class QWidget;

namespace shell {

class ShellKeyRouter : public QObject {
    Q_OBJECT
public:
    // area: the work area (its window is the one whose keys are routed); shown_page: the page
    // whose buttons may win a key.
    ShellKeyRouter(QWidget* area, std::function<QWidget*()> shown_page, QObject* parent = nullptr);

    void watch(QShortcut* shortcut);
    // A key of a sidebar button: never yields to a page.
    void watchSidebar(QShortcut* shortcut);
    bool eventFilter(QObject* obj, QEvent* event) override;

    // True when a visible, enabled button or buddy label of page has key as its mnemonic.
    static bool pageOwnsMnemonic(const QWidget* page, const QKeySequence& key);
    // The key sequence of a key event (key and modifiers), empty for a lone modifier.
    static QKeySequence sequenceOf(const QKeyEvent* event);
    // The text with its mnemonic mark taken out ("&&" stays, as it shows a plain "&").
    static QString withoutMnemonic(const QString& text);

private:
    bool inAreaWindow(QObject* obj) const;
    // Takes the mnemonic mark off every caption and buddy label of the work area's window that
    // holds key, so that the sidebar's shortcut is the only one left on it.
    void releaseMnemonics(const QKeySequence& key) const;

    QPointer<QWidget> area_;
    std::function<QWidget*()> shownPage_;
    QList<QPointer<QShortcut>> shortcuts_;
    QList<QPointer<QShortcut>> sidebarShortcuts_;
};

}  // namespace shell
