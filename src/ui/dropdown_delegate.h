// Paints a pick-list row in two parts: the name on the left and, for ledgers and stock items,
// the balance or stock figure in bold on the right.
#pragma once

#include <QString>
#include <QStyledItemDelegate>

namespace ui {

struct BalanceTextParts {
    QString name;
    QString figure;  // empty when the row has none
};

// "CASH (Cash-in-Hand) (Bal: 1500.00 DR)" -> "CASH (Cash-in-Hand)" and "1500.00 DR";
// "Pen<padding> | Stock: 5 Pcs" -> "Pen" and "Stock: 5 Pcs"; anything else is all name.
BalanceTextParts split_balance_text(const QString& text);

class BalanceItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace ui
