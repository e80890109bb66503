// How a side-list drop-down is worked: the application filter that sets up every QComboBox and
// takes Enter on it, the drop-down's own key filter (Up/Down one row, PageUp/PageDown ten,
// Escape, a fresh search on the first key), the commit and where entry goes next.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "ui/dropdown_target.h"

class QApplication;
class QComboBox;

namespace ui {

// Sees every event of the application before the objects' own filters.
class GlobalTallyDropdownFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* event) override;
};

// One per drop-down, on every object through which its key presses arrive.
class StrictComboEnterFilter : public QObject {
    Q_OBJECT
public:
    explicit StrictComboEnterFilter(QComboBox* combo);
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    QPointer<QObject> combo_;  // cast on use: the filter still sees events while it is destroyed
};

// Installs the application filter once (on the given application, else the running one) and
// returns it; nullptr without an application. Start-up calls it once the application exists.
GlobalTallyDropdownFilter* install_global_tally_dropdown_behavior(QApplication* app = nullptr);

// Binds where entry continues after a commit: the getter's result when a getter is given, else
// target. Replaces any earlier binding and any action set with set_tally_move_next.
void bind_combo_auto_advance(QObject* combo, EntryTarget target = {},
                             EntryTargetGetter target_getter = {});

// A page's own action after every commit of this drop-down (replaces the bound one); an empty
// function removes it, so entry goes to the target or the next widget instead.
void set_tally_move_next(QComboBox* combo, std::function<void()> action);
// The widget (or action) entered next when no _tally_move_next action is set.
void set_tally_target(QComboBox* combo, EntryTarget target);
void set_tally_target_getter(QComboBox* combo, EntryTargetGetter getter);

// Enters a drop-down for a fresh search: focus, armed, and the whole side list 10 ms later.
void focus_combo_for_search(QComboBox* combo);
// Enter on a drop-down: the highlighted (or first listed) row is committed after the current
// event and entry moves on.
void handle_combo_enter(QComboBox* combo);
// A drop-down with this property true takes nothing from its open list on Enter while its text
// is empty; the bound target then sees the empty field.
inline constexpr char kEnterOnEmptyKeepsEmpty[] = "_tally_enter_on_empty_keeps_empty";
// Makes the highlighted row, or the typed text, the drop-down's choice and closes its list.
void commit_combo_selection(QComboBox* combo);
// The drop-down an object belongs to (itself, its line editor, its side list and what is in
// it); nullptr when none.
QComboBox* resolve_combo_from_object(QObject* obj);
// The toolkit chose an entry (mouse wheel, a click on a row): handled as Enter.
void handle_combo_activated(QObject* combo);
// Installs the drop-down's key filter.
void install_strict_combo_enter_behavior(QObject* combo);
// Enters a target: runs an action, enters a drop-down, presses a push button, or focuses a
// widget with its text selected.
void focus_widget_for_entry(const EntryTarget& target);

}  // namespace ui
