// The flat lists of stored records on the master pages: building one, refilling it with painting
// paused, filtering its rows by their text, and stepping from a search into it.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <optional>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace ui {

// Suspends painting of a widget for a scope and asks for one repaint at its end, also when the
// scope is left by an exception. What is put back is the widget's own setting, not what it
// showed: a list refilled while its page is paused must paint again once the page does.
class PaintPause {
public:
    explicit PaintPause(QWidget* widget);
    ~PaintPause();
    PaintPause(const PaintPause&) = delete;
    PaintPause& operator=(const PaintPause&) = delete;

private:
    QPointer<QWidget> widget_;
    bool was_;
};

// A list of one level, single selection, no editing, rows of one height in alternating colours.
QTreeWidget* flat_list(QWidget* parent, const QStringList& headers);

// Empties `tree` and puts `rows` in it with painting paused.
void refill_list(QTreeWidget* tree, const QList<QTreeWidgetItem*>& rows);
// The same, then aligns the list's columns as align_tree_widget_items does with `cols`.
void refill_aligned_list(QTreeWidget* tree, const QList<QTreeWidgetItem*>& rows,
                         const std::optional<QList<int>>& cols = {});

// The row's cells joined by single blanks.
QString row_text(const QTreeWidgetItem* item);

// Hides every row whose joined text `keep` refuses and shows the others.
void filter_rows(QTreeWidget* tree, const std::function<bool(const QString&)>& keep);

// Makes the first row not hidden current and gives the list the focus; nothing when every row
// is hidden.
void focus_first_shown_row(QTreeWidget* tree);

// Down (without modifiers) in a list's search field runs `step`, which goes into the list, so
// that the first Enter there is on a row.
void step_into_list_on_down(QLineEdit* search, std::function<void()> step);

// The position a row stands for, kept in its first cell's user data; none for a row without.
std::optional<int> row_position(const QTreeWidgetItem* item);

// Whether `records` holds a record (not an empty pointer) at position `i`.
template <class Records>
bool holds_record_at(const Records& records, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < records.size() && records[i];
}

// The row's position, when `records` still holds a record there.
template <class Records>
std::optional<int> row_record_index(const QTreeWidgetItem* item, const Records& records) {
    const std::optional<int> i = row_position(item);
    if (!i || !holds_record_at(records, *i)) return std::nullopt;
    return i;
}

}  // namespace ui
