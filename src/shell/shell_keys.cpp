#include "shell/shell_keys.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QWidget>
#include <QWindow>

#include "ui/dropdown_keys.h"
#include "ui/tally_dropdown.h"

namespace shell {

ShellKeyRouter::ShellKeyRouter(QWidget* area, std::function<QWidget*()> shown_page, QObject* parent)
    : QObject(parent), area_(area), shownPage_(std::move(shown_page)) {}

void ShellKeyRouter::watch(QShortcut* shortcut) {
    if (shortcut) shortcuts_ << shortcut;
}

void ShellKeyRouter::watchSidebar(QShortcut* shortcut) {
    if (shortcut) sidebarShortcuts_ << shortcut;
}

QString ShellKeyRouter::withoutMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                out += QStringLiteral("&&");
                ++i;
            }
            continue;
        }
        out += text.at(i);
    }
    return out;
}

void ShellKeyRouter::releaseMnemonics(const QKeySequence& key) const {
    QWidget* window = area_->window();
    // Dialogs are children of the window too, but windows of their own with keys of their own.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // Setting the caption sets the button's shortcut to the caption's mnemonic: none now. A
        // button given another key (SAVE with Shift+S) holds no mnemonic and is left alone.
        if (button->window() == window && button->shortcut() == key)
            button->setText(withoutMnemonic(button->text()));
    }
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->window() == window && label->buddy() &&
            QKeySequence::mnemonic(label->text()) == key)
            label->setText(withoutMnemonic(label->text()));
    }
}

QKeySequence ShellKeyRouter::sequenceOf(const QKeyEvent* event) {
    const int key = event->key();
    switch (key) {
        case Qt::Key_unknown:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
            return {};
        default:
            break;
    }
    const int modifiers =
        static_cast<int>(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                               Qt::AltModifier | Qt::MetaModifier));
    return QKeySequence(key | modifiers);
}

bool ShellKeyRouter::pageOwnsMnemonic(const QWidget* page, const QKeySequence& key) {
    if (!page || key.isEmpty()) return false;
    const QWidget* window = page->window();
    auto live = [window](const QWidget* w) {
        return w->isVisible() && w->isEnabled() && w->window() == window;
    };
    // A button whose caption marks a mnemonic but that was given another shortcut (SAVE with
    // Shift+S) no longer answers to the mnemonic.
    for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (live(button) && QKeySequence::mnemonic(button->text()) == key &&
            button->shortcut() == key)
            return true;
    }
    // A label's mnemonic is a shortcut too once it has a buddy to focus.
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (label->buddy() && live(label) && QKeySequence::mnemonic(label->text()) == key)
            return true;
    }
    return false;
}

bool ShellKeyRouter::inAreaWindow(QObject* obj) const {
    QWidget* top = area_->window();
    if (auto* widget = qobject_cast<QWidget*>(obj)) return widget->window() == top;
    if (auto* window = qobject_cast<QWindow*>(obj)) return top->windowHandle() == window;
    return false;
}

bool ShellKeyRouter::eventFilter(QObject* obj, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    if (!area_ || !area_->isVisible() || !inAreaWindow(obj)) return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const QKeySequence key = sequenceOf(keyEvent);
    if (key.isEmpty()) return false;

    // Esc with a drop-down's list open closes that list and nothing else: claimed here, the key
    // goes to the drop-down instead of the shell's Esc, which would leave the page.
    if (key == QKeySequence(Qt::Key_Escape)) {
        QComboBox* combo = ui::resolve_combo_from_object(obj);
        if (combo && ui::tally_dropdown_list_open(combo)) {
            keyEvent->accept();
            return true;
        }
    }

    for (const QPointer<QShortcut>& shortcut : sidebarShortcuts_) {
        if (!shortcut || shortcut->key() != key) continue;
        releaseMnemonics(key);
        keyEvent->ignore();
        return true;
    }

    bool shellKey = false;
    for (const QPointer<QShortcut>& shortcut : shortcuts_) {
        if (shortcut && shortcut->key() == key) shellKey = true;
    }
    if (!shellKey) return false;

    const bool pageWins = pageOwnsMnemonic(shownPage_ ? shownPage_() : nullptr, key);
    for (const QPointer<QShortcut>& shortcut : shortcuts_) {
        if (shortcut && shortcut->key() == key) shortcut->setEnabled(!pageWins);
    }
    // The page's mnemonic now stands alone and Qt fires it as usual.
    if (pageWins) return false;
    // A widget that claims Esc (a table cell being edited) cancels its edit with it; taking Esc
    // from it would leave the page and clear its form instead.
    if (key == QKeySequence(Qt::Key_Escape)) return false;
    // Keep the key from the focused widget so that the shortcut map gets to try it.
    keyEvent->ignore();
    return true;
}

}  // namespace shell
