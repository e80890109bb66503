// Pick-list texts of stock items and ledgers, and the serial count that a tracked item shows
// as its stock.
#include <QRegularExpression>
#include <array>
#include <charconv>

#include "common/numbers.h"
#include "common/text.h"
#include "store/books.h"

namespace zubo {

namespace {

// printf's %g: six significant digits, trailing zeros dropped, exponent from 1e+06 on.
QString shortNumber(double value) {
    // 64 characters are far more than six significant digits, a sign and an exponent ever need.
    std::array<char, 64> buf{};
    const auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, 6);
    // to_chars writes no terminator, so the length is taken from res.ptr. For example, 2.50 gives
    // "2.5" and 1234567.0 gives "1.23457e+06".
    return QString::fromLatin1(buf.data(), static_cast<int>(res.ptr - buf.data()));
}

}  // namespace

QString format_ledger_balance(const LedgerRecord* ledger) {
    // A null ledger reads as a zero debit balance.
    if (!ledger) return QStringLiteral("0.00 DR");
    double amount = 0.0;
    try {
        // If numberOf throws on an unreadable closing amount, the amount stays 0.
        amount = numberOf(ledger->closing_amount);
    } catch (const std::exception&) {
        // A label must not fail a whole pick list; the posting rules report such a value.
    }
    return fixed(amount) + QLatin1Char(' ') + balanceSide(ledger->closing_type);
}

QString inventory_name_from_display(const QString& text) {
    // Matches " | Stock:" with any blanks around the bar; the text before it is the item name.
    static const QRegularExpression marker(QStringLiteral("\\s*\\|\\s*Stock:"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = marker.match(text);
    // Text without the marker, such as a plain name, is returned trimmed.
    if (!match.hasMatch()) return text.trimmed();
    return text.left(match.capturedStart()).trimmed();
}

bool Books::item_tracks_serials(const InventoryItemRecord* item) {
    if (!item) return false;
    // Only "1", "true", "yes" and "y" in any case turn tracking on; empty or other text leaves it
    // off.
    const QString flag = textOf(item->track_serials).trimmed().toLower();
    return flag == QLatin1String("1") || flag == QLatin1String("true") ||
           flag == QLatin1String("yes") || flag == QLatin1String("y");
}

QString Books::inventory_item_display_label(const InventoryItemRecord* item) {
    if (!item) return QString();
    const QString name = textOf(item->name).trimmed();
    if (name.isEmpty()) return QString();
    const QString unit = textOf(item->unit).trimmed();
    QString qty = textOf(item->opening_qty).trimmed();
    // An empty opening quantity shows as 0.
    if (qty.isEmpty()) qty = QStringLiteral("0");
    // A tracked item shows its serial count in place of its opening quantity.
    if (item_tracks_serials(item)) qty = shortNumber(get_serial_stock_qty(name));
    double number = 0.0;
    // A quantity that parses is shown in %g form, so "10.00" becomes "10"; unreadable text is
    // shown as it stands.
    if (parseNumber(qty, &number)) qty = shortNumber(number);
    const QString stock = unit.isEmpty() ? qty : (qty + QLatin1Char(' ') + unit).trimmed();
    // The name is padded to 35 code points so the " | Stock:" parts line up; a longer name gets no
    // padding.
    const int pad = 35 - codePointCount(name);
    return name + QString(pad > 0 ? pad : 0, QLatin1Char(' ')) + QStringLiteral(" | Stock: ") +
           stock;
}

QString Books::inventory_display_for_name(const QVariant& item_name) {
    const QString given = textOf(item_name);
    // A full display label and a plain name both come down to the name before the lookup keys are
    // compared.
    const QString lookup = _stock_item_lookup_key(inventory_name_from_display(given));
    for (const InventoryItemPtr& item : inventory_items) {
        if (item && _stock_item_lookup_key(item->name) == lookup) {
            return inventory_item_display_label(item.get());
        }
    }
    // With no matching item, the given text comes back unchanged.
    return given;
}

}  // namespace zubo
