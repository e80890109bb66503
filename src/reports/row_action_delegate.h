// The "🗑 Delete" and "↓ Print" buttons of a report's voucher rows, painted by the delegate of
// the Actions column instead of two real buttons per row: a Ledger Report of a cash ledger can
// hold tens of thousands of rows, and a widget per row costs seconds to build, while painting
// costs only the rows in view. The delegate draws both flat buttons (hover colours, the pointing
// hand over them, their tooltips) and turns a click on one into actionRequested with the ref_no
// and row_type of the row's payload, as stored when the row was built.
#pragma once

#include <QFont>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace reports {

class RowActionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Button { None, Delete, Print };

    // Reads the payload of a row on its first column under payload_role; a row whose payload
    // has a ref_no gets the buttons. Watches the view's viewport for hover.
    RowActionDelegate(QAbstractItemView* view, int payload_role);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where a button of the cell is drawn, in viewport coordinates; empty when the cell's row
    // has no buttons.
    QRect buttonRect(const QModelIndex& index, Button which) const;
    // The button under the cursor (for the look and the cursor); None when none is.
    Button hoveredButton(const QModelIndex& index) const;

    static QString label(Button which);
    static QString toolTip(Button which);
    // "delete" or "print".
    static QString action(Button which);

signals:
    void actionRequested(const QString& action, const QString& ref_no, const QString& row_type);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool hasButtons(const QModelIndex& index) const;
    // The two button rectangles inside a cell rectangle.
    std::pair<QRect, QRect> buttonRects(const QRect& cell) const;
    Button buttonAt(const QRect& cell, const QPoint& pos) const;
    void setHover(const QModelIndex& index, Button which);

    // The view while it is whole: once its own destructor has run (its viewport still sends a
    // Leave as it goes) the cast finds no view, and nothing touches it.
    QAbstractItemView* view() const;

    QPointer<QWidget> viewWidget_;
    QPointer<QWidget> viewport_;
    int role_;
    QFont font_;
    QPersistentModelIndex hoverIndex_;
    Button hover_ = Button::None;
    QPersistentModelIndex pressIndex_;
    Button pressed_ = Button::None;
};

}  // namespace reports
