// Where entry continues after a drop-down's choice is committed: nothing, an action, or a widget
// (a drop-down is entered for a fresh search, a push button is pressed, any other widget gets
// focus with its text selected).
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace ui {

class EntryTarget {
public:
    EntryTarget() = default;
    EntryTarget(std::nullptr_t) {}
    EntryTarget(QWidget* widget) : widget_(widget) {}
    template <typename F, typename = std::enable_if_t<std::is_invocable_r_v<void, F&> &&
                                                      !std::is_convertible_v<F, QWidget*>>>
    EntryTarget(F action) : action_(std::move(action)) {}

    bool isEmpty() const { return !action_ && !widget(); }
    bool isAction() const { return static_cast<bool>(action_); }
    // The widget, or nullptr when there is none or it has been destroyed.
    QWidget* widget() const { return widget_.data(); }
    const std::function<void()>& action() const { return action_; }

private:
    std::function<void()> action_;
    QPointer<QWidget> widget_;
};

// Chooses the target at the moment of the commit.
using EntryTargetGetter = std::function<EntryTarget()>;

}  // namespace ui
