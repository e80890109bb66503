/*
 * Splits a pick-list row's text into a name and a trailing figure, then paints the row. The name
 * goes on the left and the figure in bold on the right. The figure's width is taken from the
 * name's space, so the name is cut short rather than drawn under it. Rows are also made taller
 * than the default.
 */
#include "ui/dropdown_delegate.h"

#include <QPainter>
#include <algorithm>

namespace ui {

namespace {
// Insets and the added row height are plain pixels; the row font already follows the screen.
constexpr int kInset = 12;
}  // namespace

BalanceTextParts split_balance_text(const QString& text) {
    static const QString balance = QStringLiteral(" (Bal: ");
    const int bal = text.indexOf(balance);
    if (bal >= 0) {
        QString figure = text.mid(bal + balance.size());
        while (figure.endsWith(QLatin1Char(')'))) figure.chop(1);
        return {text.left(bal), figure};
    }
    // The marker with a trailing blank is tried first, then the one without. So "Pen | Stock:5"
    // matches at " | Stock:" and gives "Pen" and "Stock: 5".
    static const QString stockBlank = QStringLiteral(" | Stock: ");
    static const QString stock = QStringLiteral(" | Stock:");
    int at = text.indexOf(stockBlank);
    int len = stockBlank.size();
    if (at < 0) {
        at = text.indexOf(stock);
        len = stock.size();
    }
    if (at >= 0) {
        return {text.left(at).trimmed(), QStringLiteral("Stock: ") + text.mid(at + len).trimmed()};
    }
    return {text, QString()};
}

void BalanceItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const BalanceTextParts parts = split_balance_text(opt.text);

    // Unselected rows are white with a red figure. Selected rows are yellow with a darker red.
    // Hovered rows are light grey.
    QColor background(QStringLiteral("#FFFFFF"));
    QColor figureColor(QStringLiteral("#DC2626"));
    if (opt.state & QStyle::State_Selected) {
        background = QColor(QStringLiteral("#FACC15"));
        figureColor = QColor(QStringLiteral("#991B1B"));
    } else if (opt.state & QStyle::State_MouseOver) {
        background = QColor(QStringLiteral("#F1F5F9"));
    }

    painter->save();
    painter->fillRect(opt.rect, background);
    const QRect area = opt.rect.adjusted(kInset, 0, -kInset, 0);

    QFont bold = opt.font;
    bold.setBold(true);
    // Without a figure this stays zero and the name keeps the whole area.
    int figureWidth = 0;
    if (!parts.figure.isEmpty()) {
        painter->setFont(bold);
        painter->setPen(figureColor);
        painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, parts.figure);
        // The figure's width plus one inset, leaving a gap between name and figure.
        figureWidth = QFontMetrics(bold).horizontalAdvance(parts.figure) + kInset;
    }
    painter->setFont(opt.font);
    painter->setPen(QColor(QStringLiteral("#000000")));
    // A long name gives way to the figure instead of running under it.
    const QRect nameArea = area.adjusted(0, 0, -figureWidth, 0);
    const QString name = QFontMetrics(opt.font).elidedText(parts.name, Qt::ElideRight,
                                                           std::max(0, nameArea.width()));
    painter->drawText(nameArea, Qt::AlignLeft | Qt::AlignVCenter, name);
    painter->restore();
}

QSize BalanceItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Each row is kInset pixels taller than the default hint.
    size.setHeight(size.height() + kInset);
    return size;
}

}  // namespace ui
