// Enter and Backspace through the fields of a form. A page registers its field order with the
// work area's FormNavigator; dialogs get a DialogFocusFilter, the editors of an inline voucher
// line an InlineBackspaceFocusFilter, and line tables a TallyTableEnterFilter.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QTreeWidget;

namespace ui {

using FieldOrder = QList<QPointer<QWidget>>;
using EnterAction = std::function<void()>;

// Visible, enabled, taking focus, and not a read-only text field or a drop-down's own editor.
bool is_usable_field(QWidget* widget);
// The first usable field after (or before) position `from` of the order, going round and never
// taking `from` itself; nullptr when none is usable.
QWidget* next_usable_field(const FieldOrder& order, int from);
QWidget* previous_usable_field(const FieldOrder& order, int from);
// Whether Backspace on this field moves back rather than editing: at the start of its text with
// nothing selected, or with the whole text selected; fields without text always move back.
bool backspace_moves_back(QWidget* field);
// Enters a field reached by Enter: a button is pressed, a drop-down entered for a fresh search,
// anything else focused with its text selected.
void enter_field(QWidget* field);
// Focuses a field reached by Backspace with its text selected (a drop-down's list stays shut).
void focus_field_back(QWidget* field);

// The registry of page field orders, owned by the work area and the event filter of every
// registered field.
class FormNavigator : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setup_enter_key_navigation_for_page(
        const QList<QWidget*>& widgets_in_order,
        const QHash<QWidget*, EnterAction>& special_actions = {});
    bool eventFilter(QObject* watched, QEvent* event) override;

    // field -> the order it was last registered with
    QHash<QWidget*, std::shared_ptr<FieldOrder>> _widget_to_focus_order_map;
    QHash<QWidget*, EnterAction> _special_enter_actions;

private:
    // The registered field an event arrived for (the field or its text field), nullptr if none.
    QWidget* fieldFor(QObject* watched) const;
    QHash<QObject*, QWidget*> textFieldOwner_;
};

// Enter and Backspace for the fields of a dialog. The dialog may later hand it a shorter order
// of the same fields; keys on fields outside the order it holds pass on.
class DialogFocusFilter : public QObject {
    Q_OBJECT
public:
    DialogFocusFilter(const QList<QWidget*>& focus_order, QObject* parent = nullptr);
    void set_focus_order(const QList<QWidget*>& focus_order);
    const FieldOrder& focus_order() const { return order_; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int indexFor(QObject* watched) const;
    FieldOrder order_;
};

// What the owner of a line grid does when Backspace leaves the first editor of a line: true when
// it moved to the line before.
struct InlineRowHandlers {
    std::function<bool(int row_index)> handle_backspace_on_purchase_item;
    std::function<bool(int row_index)> handle_backspace_on_journal_item;
};

// Backspace only, over the editors of one inline line; the first editor may carry the marks
// "_tally_row_index" and "_tally_journal_row".
class InlineBackspaceFocusFilter : public QObject {
    Q_OBJECT
public:
    InlineBackspaceFocusFilter(const QList<QWidget*>& focus_order, InlineRowHandlers handlers,
                               QObject* parent = nullptr);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int indexFor(QObject* watched) const;
    FieldOrder order_;
    InlineRowHandlers handlers_;
};

// Enter on a line table opens its current line through edit_handler(row, 0).
class TallyTableEnterFilter : public QObject {
    Q_OBJECT
public:
    TallyTableEnterFilter(QTreeWidget* tree_widget, std::function<void(int, int)> edit_handler,
                          QObject* parent = nullptr);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Held as a plain QObject: events still arrive while the table is being destroyed, when it
    // is no longer a QTreeWidget.
    QPointer<QObject> tree_;
    std::function<void(int, int)> edit_handler_;
};

}  // namespace ui
