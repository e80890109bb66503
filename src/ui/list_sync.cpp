#include "ui/list_sync.h"

#include <QEvent>
#include <QTreeWidget>
#include <algorithm>

#include "ui/page_helpers.h"

namespace ui {

namespace {

// Runs a list's kept refill at its next Show event; stays on the list for the next one.
class ShowRefill : public QObject {
public:
    ShowRefill(QWidget* list, std::function<void()> refill)
        : QObject(list), refill_(std::move(refill)) {
        setObjectName(QStringLiteral("_show_refill"));
        list->installEventFilter(this);
    }
    void replace(std::function<void()> refill) { refill_ = std::move(refill); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Show && refill_) {
            std::function<void()> refill = std::move(refill_);
            refill_ = nullptr;
            refill();
        }
        return false;
    }

private:
    std::function<void()> refill_;
};

}  // namespace

bool defer_until_shown(QWidget* list, std::function<void()> refill) {
    if (!list || list->isVisible()) return false;
    for (QObject* child : list->children()) {
        auto* kept = dynamic_cast<ShowRefill*>(child);
        if (kept && kept->objectName() == QLatin1String("_show_refill")) {
            kept->replace(std::move(refill));
            return true;
        }
    }
    new ShowRefill(list, std::move(refill));
    return true;
}

void fill_when_shown(QWidget* page, std::function<void()> fill) {
    if (!page || page->isVisible()) {
        fill();
        return;
    }
    defer_until_shown(page, std::move(fill));
}

namespace {
// Past this many rows to take away, clearing and building again is cheaper than taking rows
// out one by one (each removal notifies the view).
constexpr int kMostRowsTakenSingly = 256;
}  // namespace

int ListSync::keep_matching_rows(QTreeWidget* tree, std::vector<ListRowKey> keys) {
    if (!tree) return 0;
    const int shown = tree->topLevelItemCount();
    if (shown != static_cast<int>(shown_.size())) {
        tree->clear();
        shown_.clear();
    }
    const std::size_t limit = std::min(shown_.size(), keys.size());
    std::size_t same = 0;
    while (same < limit && shown_[same] == keys[same]) ++same;
    const int taken = static_cast<int>(shown_.size() - same);
    if (taken > kMostRowsTakenSingly) {
        tree->clear();
        same = 0;
    } else {
        for (int i = static_cast<int>(shown_.size()) - 1; i >= static_cast<int>(same); --i)
            delete tree->takeTopLevelItem(i);
    }
    shown_ = std::move(keys);
    return static_cast<int>(same);
}

void ListSync::append_rows(QTreeWidget* tree, const QList<QTreeWidgetItem*>& rows) {
    if (!tree) return;
    align_tree_widget_rows(tree, rows);
    add_rows(tree, rows);
}

void ListSync::add_rows(QTreeWidget* tree, const QList<QTreeWidgetItem*>& rows) {
    if (tree && !rows.isEmpty()) tree->addTopLevelItems(rows);
}

}  // namespace ui
