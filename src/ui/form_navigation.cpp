/*
 * Moves focus through a page's or dialog's fields on Enter and Backspace by following an ordered
 * list of fields. FormNavigator maps each field, and the line editor inside it, to a shared order
 * and an optional Enter action, then filters their key presses. DialogFocusFilter and
 * InlineBackspaceFocusFilter do the same for one fixed order, and TallyTableEnterFilter turns
 * Enter on a table row into an edit call. Forward and backward steps wrap round the order and pass
 * over fields that cannot be used, and a drop-down whose side list is open mostly keeps its keys.
 */
#include "ui/form_navigation.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "ui/dropdown_keys.h"
#include "ui/dropdown_state.h"
#include "ui/page_helpers.h"
#include "ui/tally_dropdown.h"

namespace ui {

namespace {

bool isEnterKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// A drop-down whose side list is open owns its keys.
bool comboListOpen(QWidget* field) {
    auto* combo = qobject_cast<QComboBox*>(field);
    return combo && _combo_list_visible(combo);
}

// Null entries are dropped, so indices count only real widgets.
FieldOrder toOrder(const QList<QWidget*>& widgets) {
    FieldOrder order;
    for (QWidget* w : widgets)
        if (w) order << w;
    return order;
}

// The filter also goes on the field's line editor, which receives the key presses first; a field
// that is itself that editor is watched only once.
void watch(QWidget* field, QObject* filter) {
    field->installEventFilter(filter);
    if (QLineEdit* edit = safe_line_edit(field); edit && edit != field) {
        edit->installEventFilter(filter);
    }
}

// Matches the field or its line editor, so a press arriving at either finds the same slot; the
// result is -1 when neither is in the order.
int indexIn(const FieldOrder& order, QObject* watched) {
    for (int i = 0; i < order.size(); ++i) {
        QWidget* field = order[i];
        if (!field) continue;
        if (field == watched) return i;
        QLineEdit* edit = safe_line_edit(field);
        if (edit && edit == watched) return i;
    }
    return -1;
}

}  // namespace

bool is_usable_field(QWidget* widget) {
    if (!widget || !widget->isVisible() || !widget->isEnabled()) return false;
    // A field that takes no focus is never where Enter should land; a push button is the
    // exception, since Enter presses it rather than focusing it (the pages' save buttons take
    // no keyboard focus, yet Enter on the last field must reach them).
    if (widget->focusPolicy() == Qt::NoFocus && !qobject_cast<QPushButton*>(widget)) return false;
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        if (edit->isReadOnly()) return false;
        // A drop-down's own editor is reached through the drop-down, never by itself.
        if (qobject_cast<QComboBox*>(edit->parentWidget())) return false;
    }
    return true;
}

// Tries the n-1 fields after from and wraps round, so it never returns from itself. For example,
// n=4 and from=3 try 0, 1, 2, and from=-1 tries 0 to n-2. An order of zero or one field gives
// nullptr.
QWidget* next_usable_field(const FieldOrder& order, int from) {
    const int n = order.size();
    for (int step = 1; step < n; ++step) {
        QWidget* candidate = order[(from + step) % n];
        if (is_usable_field(candidate)) return candidate;
    }
    return nullptr;
}

QWidget* previous_usable_field(const FieldOrder& order, int from) {
    const int n = order.size();
    for (int step = 1; step < n; ++step) {
        // The double modulo keeps the index non-negative: n=4, from=0, step=1 gives ((-1)%4+4)%4 =
        // 3.
        QWidget* candidate = order[((from - step) % n + n) % n];
        if (is_usable_field(candidate)) return candidate;
    }
    return nullptr;
}

// Backspace leaves a field only when it would delete nothing wanted: the field has no line editor,
// the cursor is at 0, or the selection covers the whole text. A partial selection keeps Backspace
// in the field.
bool backspace_moves_back(QWidget* field) {
    QLineEdit* edit = safe_line_edit(field);
    if (!edit) return true;
    const QString text = edit->text();
    if (edit->hasSelectedText()) return edit->selectedText() == text;
    return edit->cursorPosition() == 0;
}

// Buttons are clicked rather than focused, because is_usable_field admits buttons that take no
// focus; other fields get focus with their text selected, so typing replaces it.
void enter_field(QWidget* field) {
    if (auto* button = qobject_cast<QPushButton*>(field)) {
        button->click();
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(field)) {
        focus_combo_for_search(combo);
        return;
    }
    field->setFocus(Qt::TabFocusReason);
    safe_select_all(field);
}

void focus_field_back(QWidget* field) {
    field->setFocus(Qt::BacktabFocusReason);
    safe_select_all(field);
}

// ---- page orders -------------------------------------------------------------------------

void FormNavigator::setup_enter_key_navigation_for_page(
    const QList<QWidget*>& widgets_in_order, const QHash<QWidget*, EnterAction>& special_actions) {
    // One order is shared by all fields of the page. Each field's map entry keeps it alive, and a
    // later call replaces a field's entry with the new order.
    auto order = std::make_shared<FieldOrder>(toOrder(widgets_in_order));
    for (int i = 0; i < order->size(); ++i) {
        QWidget* field = (*order)[i];
        watch(field, this);
        // The maps are keyed by address: a field destroyed with its row must take its order and
        // its Enter action along, or a new widget at the same address would inherit them.
        if (!_widget_to_focus_order_map.contains(field)) {
            connect(field, &QObject::destroyed, this, [this](QObject* gone) {
                auto* widget = static_cast<QWidget*>(gone);
                _widget_to_focus_order_map.remove(widget);
                _special_enter_actions.remove(widget);
                for (auto it = textFieldOwner_.begin(); it != textFieldOwner_.end();) {
                    // Drops entries owned by the dead field or keyed by its line editor.
                    if (it.value() == widget || it.key() == gone) {
                        it = textFieldOwner_.erase(it);
                    } else {
                        ++it;
                    }
                }
            });
        }
        _widget_to_focus_order_map.insert(field, order);
        if (QLineEdit* edit = safe_line_edit(field); edit && edit != field) {
            textFieldOwner_.insert(edit, field);
        }
        if (auto* combo = qobject_cast<QComboBox*>(field)) {
            // Entry after a commit goes to the next usable field; a page may bind its own
            // target after registering, and that later binding counts.
            std::weak_ptr<FieldOrder> weak = order;
            QPointer<QComboBox> guard(combo);
            // The getter holds the order weakly and the drop-down by QPointer, so a commit after
            // either is gone gets an empty target. indexOf finds the drop-down's position at the
            // moment of the commit.
            bind_combo_auto_advance(combo, {}, [weak, guard]() -> EntryTarget {
                auto locked = weak.lock();
                if (!locked || !guard) return {};
                return next_usable_field(*locked, locked->indexOf(guard.data()));
            });
        }
    }
    // Null keys are skipped, and an action already set for a field is replaced.
    for (auto it = special_actions.begin(); it != special_actions.end(); ++it) {
        if (it.key()) _special_enter_actions.insert(it.key(), it.value());
    }
}

QWidget* FormNavigator::fieldFor(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && _widget_to_focus_order_map.contains(widget)) return widget;
    // A press on a field's line editor maps back to the field; anything unknown gives nullptr.
    return textFieldOwner_.value(watched, nullptr);
}

bool FormNavigator::eventFilter(QObject* watched, QEvent* event) {
    // Only Enter or Backspace are handled; with Ctrl or Alt held they pass through, but Shift does
    // not stop them.
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = isEnterKey(key);
    if (!enter && key->key() != Qt::Key_Backspace) return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    QWidget* field = fieldFor(watched);
    if (!field) return false;
    const auto order = _widget_to_focus_order_map.value(field);
    if (!order) return false;
    // An open side list handles its own Enter and Backspace.
    if (comboListOpen(field)) return false;
    const int index = order->indexOf(field);

    if (enter) {
        // A page's own Enter action wins over both the drop-down commit and the step forward.
        if (auto action = _special_enter_actions.value(field)) {
            action();
            return true;
        }
        if (auto* combo = qobject_cast<QComboBox*>(field)) {
            handle_combo_enter(combo);
            return true;
        }
        // Enter is consumed even when no other field is usable, so it never reaches the field.
        if (QWidget* next = next_usable_field(*order, index)) enter_field(next);
        return true;
    }
    // A Backspace that would edit text stays with the field; one that moves is consumed even when
    // no earlier field is usable.
    if (!backspace_moves_back(field)) return false;
    if (QWidget* previous = previous_usable_field(*order, index)) focus_field_back(previous);
    return true;
}

// ---- dialogs -----------------------------------------------------------------------------

DialogFocusFilter::DialogFocusFilter(const QList<QWidget*>& focus_order, QObject* parent)
    : QObject(parent), order_(toOrder(focus_order)) {
    for (QWidget* field : order_) watch(field, this);
}

void DialogFocusFilter::set_focus_order(const QList<QWidget*>& focus_order) {
    order_ = toOrder(focus_order);
}

int DialogFocusFilter::indexFor(QObject* watched) const { return indexIn(order_, watched); }

bool DialogFocusFilter::eventFilter(QObject* watched, QEvent* event) {
    // Focus entering an enabled drop-down of the order sets up its drop-down support then, and the
    // focus event passes on.
    if (event->type() == QEvent::FocusIn) {
        const int index = indexFor(watched);
        if (index >= 0) {
            auto* combo = qobject_cast<QComboBox*>(order_[index].data());
            if (combo && combo->isEnabled()) ensure_tally_dropdown_support(combo);
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = isEnterKey(key);
    if (!enter && key->key() != Qt::Key_Backspace) return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const int index = indexFor(watched);
    if (index < 0) return false;
    QWidget* field = order_[index];
    if (enter) {
        if (auto* combo = qobject_cast<QComboBox*>(field)) {
            // Unlike FormNavigator, an open side list does not keep Enter here: the list is hidden
            // and the choice committed.
            if (QAbstractItemView* list = _side_list(combo); list && list->isVisible()) {
                list->hide();
            }
            handle_combo_enter(combo);
            return true;
        }
        if (QWidget* next = next_usable_field(order_, index)) enter_field(next);
        return true;
    }
    if (comboListOpen(field) || !backspace_moves_back(field)) return false;
    if (QWidget* previous = previous_usable_field(order_, index)) focus_field_back(previous);
    return true;
}

// ---- inline line editors -----------------------------------------------------------------

InlineBackspaceFocusFilter::InlineBackspaceFocusFilter(const QList<QWidget*>& focus_order,
                                                       InlineRowHandlers handlers, QObject* parent)
    : QObject(parent), order_(toOrder(focus_order)), handlers_(std::move(handlers)) {
    for (QWidget* field : order_) watch(field, this);
}

int InlineBackspaceFocusFilter::indexFor(QObject* watched) const {
    return indexIn(order_, watched);
}

bool InlineBackspaceFocusFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Backspace || key->modifiers() != Qt::NoModifier) return false;
    const int index = indexFor(watched);
    if (index < 0) return false;
    QWidget* field = order_[index];
    if (comboListOpen(field) || !backspace_moves_back(field)) return false;

    // At the first editor, a row handler picked by the _tally_journal_row property may take
    // Backspace. When it returns false or is missing, the search below finds nothing before index
    // 0, so false is returned and the field gets the key.
    if (index == 0) {
        const QVariant row = field->property("_tally_row_index");
        if (row.isValid()) {
            const bool journal = field->property("_tally_journal_row").toBool();
            const auto& handler = journal ? handlers_.handle_backspace_on_journal_item
                                          : handlers_.handle_backspace_on_purchase_item;
            if (handler && handler(row.toInt())) return true;
        }
    }
    // The editors before this one, nearest first; a line does not wrap round.
    for (int i = index - 1; i >= 0; --i) {
        QWidget* candidate = order_[i];
        // Only visibility and enablement are checked, not is_usable_field, so a read-only editor
        // can take the focus here.
        if (!candidate || !candidate->isVisible() || !candidate->isEnabled()) continue;
        if (auto* combo = qobject_cast<QComboBox*>(candidate)) {
            focus_combo_for_search(combo);
        } else {
            focus_field_back(candidate);
        }
        return true;
    }
    return false;
}

// ---- line tables -------------------------------------------------------------------------

TallyTableEnterFilter::TallyTableEnterFilter(QTreeWidget* tree_widget,
                                             std::function<void(int, int)> edit_handler,
                                             QObject* parent)
    : QObject(parent ? parent : tree_widget),
      tree_(tree_widget),
      edit_handler_(std::move(edit_handler)) {
    if (tree_widget) tree_widget->installEventFilter(this);
}

bool TallyTableEnterFilter::eventFilter(QObject* watched, QEvent* event) {
    if (!tree_ || watched != tree_.data() || event->type() != QEvent::KeyPress) return false;
    if (!isEnterKey(static_cast<QKeyEvent*>(event))) return false;
    auto* tree = static_cast<QTreeWidget*>(watched);  // key presses reach only a live table
    // An editor placed inside the table handles its own Enter.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != tree && tree->isAncestorOf(focus)) return false;
    QTreeWidgetItem* current = tree->currentItem();
    if (!current) return false;
    // Child items give -1 here and are left alone; edit_handler_ gets the top-level row and column
    // 0.
    const int row = tree->indexOfTopLevelItem(current);
    if (row < 0 || !edit_handler_) return false;
    edit_handler_(row, 0);
    return true;
}

}  // namespace ui
