/*
 * Paints two flat buttons into the cells of a view's actions column and turns clicks on them into
 * actionRequested signals. Every user of geometry (paint, editorEvent, helpEvent, buttonRect and
 * the viewport hover filter) derives both rectangles from the cell rectangle through buttonRects,
 * so drawing and hit testing agree. Hover state (hoverIndex_, hover_) is written only by setHover,
 * driven by the viewport event filter, and read by paint. Press state (pressIndex_, pressed_) is
 * armed on a press and consumed on the next release, so an action fires only when press and
 * release land on the same button of the same cell.
 */
#include "reports/row_action_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "ui/scaling.h"

namespace reports {

namespace {

// The colours of one button: its text at rest, its text when hovered, and the rounded fill drawn
// behind it only while hovered.
struct Look {
    QColor text, hoverText, hoverBackground;
};

// Red for Delete, blue for Print; the hover colours stand for the pressed look too.
Look lookOf(RowActionDelegate::Button which) {
    // Any other value, None included, gets the Print colours.
    if (which == RowActionDelegate::Button::Delete)
        return {QColor(0xDC, 0x26, 0x26), QColor(0xB9, 0x1C, 0x1C), QColor(0xFE, 0xE2, 0xE2)};
    return {QColor(0x25, 0x63, 0xEB), QColor(0x1D, 0x4E, 0xD8), QColor(0xDB, 0xEA, 0xFE)};
}

}  // namespace

// Mouse tracking makes the viewport send MouseMove with no button held, which the hover filter
// needs. With a null view nothing is watched, and setHover returns early because view() finds no
// view.
RowActionDelegate::RowActionDelegate(QAbstractItemView* view, int payload_role)
    : QStyledItemDelegate(view), viewWidget_(view), role_(payload_role) {
    // The button font is fixed here rather than taken from the view, so button widths do not
    // follow the table's font.
    font_ = QFont(QStringLiteral("Segoe UI"));
    font_.setPointSizeF(9);
    font_.setBold(true);
    if (view) {
        viewport_ = view->viewport();
        viewport_->setMouseTracking(true);
        viewport_->installEventFilter(this);
    }
}

QAbstractItemView* RowActionDelegate::view() const {
    return qobject_cast<QAbstractItemView*>(viewWidget_.data());
}

QString RowActionDelegate::label(Button which) {
    return which == Button::Delete ? QStringLiteral("\U0001F5D1 Delete")
                                   : QStringLiteral("\u2193 Print");
}

QString RowActionDelegate::toolTip(Button which) {
    // The keys do the same on the table's current row.
    return which == Button::Delete ? QStringLiteral("Delete entry (Delete)")
                                   : QStringLiteral("Print PDF (Ctrl+P)");
}

// Any value but Delete yields "print"; editorEvent calls this only with an armed, non-None button.
QString RowActionDelegate::action(Button which) {
    return which == Button::Delete ? QStringLiteral("delete") : QStringLiteral("print");
}

// The payload is always read from column 0 of the index's row, whatever column this delegate
// draws; a missing role gives an empty map, hence no ref_no and no buttons.
bool RowActionDelegate::hasButtons(const QModelIndex& index) const {
    if (!index.isValid()) return false;
    const QVariantMap payload = index.sibling(index.row(), 0).data(role_).toMap();
    return !payload.value(QStringLiteral("ref_no")).toString().isEmpty();
}

std::pair<QRect, QRect> RowActionDelegate::buttonRects(const QRect& cell) const {
    // A transparent strip (margins 4, 2, 4, 2; spacing 6) holding the two buttons, each padded
    // 6 by 10 around its text.
    const QRect strip = cell.adjusted(ui::scaled(4), ui::scaled(2), -ui::scaled(4), -ui::scaled(2));
    const QFontMetrics fm(font_);
    // Text height plus vertical padding, capped at the strip so a short row never overflows; the
    // next line centres it vertically.
    const int height = std::min(strip.height(), fm.height() + 2 * ui::scaled(6));
    const int top = strip.top() + (strip.height() - height) / 2;
    int deleteWidth = fm.horizontalAdvance(label(Button::Delete)) + 2 * ui::scaled(10);
    int printWidth = fm.horizontalAdvance(label(Button::Print)) + 2 * ui::scaled(10);
    // A narrow column shares its width between the two, as a layout squeezes its buttons.
    const int room = strip.width() - ui::scaled(6);
    // Example at scale 1: a 100-wide strip leaves room 94; widths 70 and 60 (sum 130) become
    // 94*70/130 = 50 for Delete and 44 for Print, integer rounding going to Print. With room 0 or
    // less nothing is squeezed and the buttons overrun the cell.
    if (room > 0 && deleteWidth + printWidth > room) {
        deleteWidth = room * deleteWidth / (deleteWidth + printWidth);
        printWidth = room - deleteWidth;
    }
    const QRect del(strip.left(), top, deleteWidth, height);
    // QRect::right() is left + width - 1, hence the +1 before the spacing.
    const QRect print(del.right() + 1 + ui::scaled(6), top, printWidth, height);
    return {del, print};
}

RowActionDelegate::Button RowActionDelegate::buttonAt(const QRect& cell, const QPoint& pos) const {
    const auto [del, print] = buttonRects(cell);
    if (del.contains(pos)) return Button::Delete;
    if (print.contains(pos)) return Button::Print;
    return Button::None;
}

// visualRect is in viewport coordinates, the same rectangle paint receives as option.rect.
QRect RowActionDelegate::buttonRect(const QModelIndex& index, Button which) const {
    QAbstractItemView* v = view();
    if (!v || !hasButtons(index) || which == Button::None) return {};
    const auto [del, print] = buttonRects(v->visualRect(index));
    return which == Button::Delete ? del : print;
}

RowActionDelegate::Button RowActionDelegate::hoveredButton(const QModelIndex& index) const {
    // hoverIndex_ is persistent, so it keeps pointing at the same cell if rows are inserted or
    // removed above it.
    return index.isValid() && index == hoverIndex_ ? hover_ : Button::None;
}

void RowActionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // The base paint goes first so the cell's background and selection lie beneath the buttons.
    QStyledItemDelegate::paint(painter, option, index);
    if (!hasButtons(index)) return;
    const auto [del, print] = buttonRects(option.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setFont(font_);
    const Button hovered = hoveredButton(index);
    for (const auto& [which, rect] :
         {std::make_pair(Button::Delete, del), std::make_pair(Button::Print, print)}) {
        const Look look = lookOf(which);
        // Only the hovered button gets a background; the other stays transparent over the cell.
        if (which == hovered) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect), ui::scaled(6), ui::scaled(6));
            painter->fillPath(path, look.hoverBackground);
        }
        painter->setPen(which == hovered ? look.hoverText : look.text);
        // Eliding to the button width keeps a squeezed label from spilling into its neighbour.
        painter->drawText(
            rect, Qt::AlignCenter,
            painter->fontMetrics().elidedText(label(which), Qt::ElideRight, rect.width()));
    }
    painter->restore();
}

QSize RowActionDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    // Every row of a table with an Actions column is 38 pixels high: the table keeps uniform
    // row heights, and its first row may be one without buttons (a back or opening row).
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A probe cell wide enough that nothing is squeezed, and tall enough that height is not
    // capped, gives the natural widths; the hint is Print's right edge plus the strip's right
    // margin.
    const auto [del, print] = buttonRects(QRect(0, 0, 10000, 100));
    size.setWidth(std::max(size.width(), print.right() + 1 + ui::scaled(4)));
    size.setHeight(std::max(size.height(), ui::scaled(38)));
    return size;
}

bool RowActionDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // On a row without buttons every click misses, so the press returns false and the view selects
    // the row as usual.
    const Button at = hasButtons(index) ? buttonAt(option.rect, mouse->pos()) : Button::None;
    if (type == QEvent::MouseButtonPress) {
        // Only a left press arms a button; the index is recorded even on a miss so a later release
        // compares against it.
        pressed_ = mouse->button() == Qt::LeftButton ? at : Button::None;
        pressIndex_ = index;
        // A press on a button neither selects the row nor makes it current.
        return at != Button::None;
    }
    if (type == QEvent::MouseButtonDblClick) {
        // The second click of a double click is no second action, nor does it open the
        // voucher for editing.
        pressed_ = Button::None;
        return at != Button::None;
    }
    // The arm is cleared before anything else, so it can never fire on a later release. An unarmed
    // release returns false for the view to handle; an armed one is always consumed, even when
    // released off the button, matching the consumed press.
    const Button pressed = pressed_;
    pressed_ = Button::None;
    if (pressed == Button::None) return false;
    // Pressing Delete, dragging onto Print and releasing gives at = Print, which differs from
    // pressed, so nothing is emitted.
    if (at == pressed && index == pressIndex_ && mouse->button() == Qt::LeftButton) {
        const QVariantMap payload = index.sibling(index.row(), 0).data(role_).toMap();
        emit actionRequested(action(at), payload.value(QStringLiteral("ref_no")).toString(),
                             payload.value(QStringLiteral("row_type")).toString());
    }
    return true;
}

bool RowActionDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event && view && event->type() == QEvent::ToolTip && hasButtons(index)) {
        const Button at = buttonAt(option.rect, event->pos());
        if (at != Button::None) {
            const auto [del, print] = buttonRects(option.rect);
            // Giving the button's rectangle makes the tooltip close once the cursor leaves that
            // button.
            QToolTip::showText(event->globalPos(), toolTip(at), view->viewport(),
                               at == Button::Delete ? del : print);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void RowActionDelegate::setHover(const QModelIndex& index, Button which) {
    QAbstractItemView* v = view();
    if (!v) return;
    // Returning early on an unchanged target avoids repainting on every mouse move within one
    // button.
    if (index == hoverIndex_ && which == hover_) return;
    const QModelIndex old = hoverIndex_;
    // The index is kept only while a button is hovered, so an invalid hoverIndex_ means nothing is
    // hovered.
    hoverIndex_ = which == Button::None ? QModelIndex() : index;
    hover_ = which;
    // Both the cell left and the cell entered are repainted, clearing the old hover look and
    // drawing the new one.
    if (old.isValid()) v->update(old);
    if (hoverIndex_.isValid()) v->update(hoverIndex_);
    if (which == Button::None) {
        v->viewport()->unsetCursor();
    } else {
        v->viewport()->setCursor(Qt::PointingHandCursor);
    }
}

bool RowActionDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (viewport_ && watched == viewport_) {
        QAbstractItemView* v = view();
        if (v && event->type() == QEvent::MouseMove) {
            const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
            const QModelIndex index = v->indexAt(pos);
            // Other columns may have other delegates; only cells this delegate paints can show its
            // hover.
            const bool ours = index.isValid() && v->itemDelegateForColumn(index.column()) == this;
            setHover(index, ours && hasButtons(index) ? buttonAt(v->visualRect(index), pos)
                                                      : Button::None);
        } else if (event->type() == QEvent::Leave) {
            // Leaving the viewport clears the hover look and the pointing cursor.
            setHover(QModelIndex(), Button::None);
        }
        // Only watched: the viewport is no editor, so the editor filter must not see it.
        return false;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

}  // namespace reports
