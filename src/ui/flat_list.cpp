/*
 * Builds and refills the master pages' flat record lists, hides rows by their joined cell text,
 * and moves focus from a search field into a list. Each refill runs under a PaintPause, so
 * clearing and adding rows ends in one repaint. A row's record position sits in its first cell's
 * UserRole data, and row_position reads it back.
 */
#include "ui/flat_list.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

#include "ui/page_helpers.h"

namespace ui {

PaintPause::PaintPause(QWidget* widget)
    : widget_(widget), was_(!widget->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
    widget_->setUpdatesEnabled(false);
}

PaintPause::~PaintPause() {
    // A widget that was already paused on its own stays paused, so an outer pause is not ended
    // early; a destroyed widget is skipped.
    if (!widget_ || !was_) return;
    widget_->setUpdatesEnabled(true);
    widget_->update();
}

QTreeWidget* flat_list(QWidget* parent, const QStringList& headers) {
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderLabels(headers);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setAlternatingRowColors(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    return tree;
}

void refill_list(QTreeWidget* tree, const QList<QTreeWidgetItem*>& rows) {
    PaintPause pause(tree);
    // clear() deletes the old items, so rows must be new items and not ones taken from this tree.
    tree->clear();
    tree->addTopLevelItems(rows);
}

void refill_aligned_list(QTreeWidget* tree, const QList<QTreeWidgetItem*>& rows,
                         const std::optional<QList<int>>& cols) {
    PaintPause pause(tree);
    tree->clear();
    tree->addTopLevelItems(rows);
    align_tree_widget_items(tree, cols);
}

QString row_text(const QTreeWidgetItem* item) {
    QStringList cells;
    for (int c = 0; c < item->columnCount(); ++c) cells << item->text(c);
    return cells.join(QLatin1Char(' '));
}

void filter_rows(QTreeWidget* tree, const std::function<bool(const QString&)>& keep) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        item->setHidden(!keep(row_text(item)));
    }
}

void focus_first_shown_row(QTreeWidget* tree) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->isHidden()) continue;
        tree->setCurrentItem(item);
        tree->setFocus(Qt::OtherFocusReason);
        return;
    }
}

std::optional<int> row_position(const QTreeWidgetItem* item) {
    if (!item) return std::nullopt;
    bool ok = false;
    // A row with no integer in that data gives nullopt, while a stored 0 is still a valid
    // position.
    const int i = item->data(0, Qt::UserRole).toInt(&ok);
    if (!ok) return std::nullopt;
    return i;
}

namespace {

class DownIntoList : public QObject {
public:
    DownIntoList(QLineEdit* search, std::function<void()> step)
        : QObject(search), step_(std::move(step)) {
        search->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only key presses sent to the search field count, and a missing step leaves Down to the
        // field.
        if (watched == parent() && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && step_) {
                step_();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> step_;
};

}  // namespace

void step_into_list_on_down(QLineEdit* search, std::function<void()> step) {
    if (search) new DownIntoList(search, std::move(step));
}

}  // namespace ui
