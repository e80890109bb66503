#include "ui/list_sync.h"

#include <QEvent>
#include <QWidget>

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

void drop_fills_kept_for_showing(QWidget* root) {
    if (!root) return;
    // ShowRefill has no meta-object of its own: found by its name, told apart by its type.
    for (QObject* child : root->findChildren<QObject*>(QStringLiteral("_show_refill")))
        if (auto* kept = dynamic_cast<ShowRefill*>(child)) kept->replace(nullptr);
}

}  // namespace ui
