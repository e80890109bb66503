/*
 * Checks the texts of a stock item form and builds a new record from them, either for the full
 * item form (build_stock_item) or for the quick dialog (build_quick_stock_item). Each returns
 * either a refusal with a title and message or a record together with the number of opening
 * serials to ask for. The quick path is stricter: it requires name, price and quantity, refuses
 * duplicate names, and strips commas before parsing. The last two functions find and rename an
 * item's name inside an item text, where a use reads as the name, whitespace, x and a quantity.
 */
#include "masters/stock_item_rules.h"

#include <QRegularExpression>
#include <memory>

#include "common/numbers.h"
#include "store/serials.h"
#include "store/voucher_entries.h"

namespace masters {

namespace {

// Empty text passes; anything else must be a plain number within the books' bound.
bool emptyOrNumber(const QString& text) {
    double value = 0.0;
    return text.isEmpty() || (zubo::parseNumber(text, &value) && zubo::within_amount_bound(value));
}

// A price is a number and never below zero: a negative rate could not be written into a line.
bool emptyOrPrice(const QString& text) {
    double value = 0.0;
    // For example, "-5" parses and is within the bound but fails value >= 0; "0" passes.
    return text.isEmpty() ||
           (zubo::parseNumber(text, &value) && zubo::within_amount_bound(value) && value >= 0.0);
}

// Built once during static initialisation and shared by both builders.
const QString kGstRefused = zubo::stock_item_gst_refused();

// A result carrying only a refusal; its record stays empty.
StockItemFromForm refused(const QString& title, const QString& message) {
    StockItemFromForm out;
    out.refusal = StockItemRefusal{title, message};
    return out;
}

// The serials a tracked quantity asks for, or a refusal when it is no whole number. Empty
// counts as 0.
std::optional<long long> trackedCount(const QString& qty) {
    double value = 0.0;
    // Empty text skips parsing and leaves value at 0, which is whole and gives 0 serials.
    if (!qty.isEmpty() && !zubo::parseNumber(qty, &value)) return std::nullopt;
    if (!zubo::isWholeSerialCount(value)) return std::nullopt;
    const long long count = zubo::serialCountFor(value);
    // Any negative count from serialCountFor becomes 0, so it asks for no serials.
    return count > 0 ? count : 0;
}

}  // namespace

bool inventory_name_exists(const std::vector<zubo::InventoryItemPtr>& items, const QVariant& name,
                           std::optional<int> exclude_index) {
    // Names are compared after trimming and lower-casing, so " Bolt " matches "bolt"; an empty key
    // matches nothing.
    const QString key = zubo::textOf(name).trimmed().toLower();
    if (key.isEmpty()) return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // exclude_index skips the item being edited so it does not clash with its own name; null
        // entries are passed over.
        if (exclude_index && static_cast<int>(i) == *exclude_index) continue;
        if (items[i] && zubo::textOf(items[i]->name).trimmed().toLower() == key) return true;
    }
    return false;
}

StockItemFromForm build_stock_item(const StockItemFormTexts& form) {
    const QString price = form.purchase_price.trimmed();
    const QString qty = form.opening_qty.trimmed();
    long long serials = 0;
    if (form.track_serials) {
        // The serial check runs before the number checks, so a ticked box with quantity "abc" gets
        // the serial message rather than the numbers one.
        const std::optional<long long> count = trackedCount(qty);
        if (!count) {
            return refused(
                QStringLiteral("Serial Tracking"),
                QStringLiteral(
                    "Opening quantity must be a whole number for serial-tracked items."));
        }
        serials = *count;
    }
    // Unlike the quick path, an empty price and an empty quantity both pass here, and commas are
    // not removed.
    if (!emptyOrPrice(price) || !emptyOrNumber(qty))
        return refused(QStringLiteral("Error"), zubo::stock_item_numbers_refused(price, qty));
    const std::optional<QString> gst = listed_gst(form.gst);
    if (!gst) return refused(QStringLiteral("Error"), kGstRefused);

    auto rec = std::make_shared<zubo::InventoryItemRecord>();
    rec->name = form.name.trimmed();
    rec->hsn_code = form.hsn_code.trimmed();
    // Price and quantity are stored as trimmed text, not as the parsed numbers.
    rec->purchase_price = price;
    rec->description = form.description.trimmed();
    rec->unit = form.unit;
    rec->gst = *gst;
    rec->opening_qty = qty;
    rec->track_serials = form.track_serials ? QStringLiteral("1") : QStringLiteral("0");
    StockItemFromForm out;
    out.record = std::move(rec);
    out.serials_to_ask = serials;
    return out;
}

StockItemFromForm build_quick_stock_item(const std::vector<zubo::InventoryItemPtr>& items,
                                         const QuickItemTexts& form) {
    const QString name = form.name.trimmed();
    // The price is tested untrimmed here, so spaces alone get past this test and are refused at
    // the trimmed test below.
    if (name.isEmpty() || form.purchase_price.isEmpty())
        return refused(QStringLiteral("Error"),
                       QStringLiteral("Name and Purchase Price are required"));
    if (inventory_name_exists(items, name))
        return refused(QStringLiteral("Duplicate Item"),
                       QStringLiteral("Item '%1' already exists.").arg(name));
    // This runs after the duplicate test, so a name that is both duplicate and refused is reported
    // as a duplicate.
    if (const auto refusal = zubo::item_name_refusal(name))
        return refused(refusal->title, refusal->message);
    QString price = form.purchase_price.trimmed();
    if (price.isEmpty())
        return refused(QStringLiteral("Error"), QStringLiteral("Purchase Price is required"));
    QString qty = form.opening_qty.trimmed();
    if (qty.isEmpty())
        return refused(QStringLiteral("Error"), QStringLiteral("Opening Quantity is required"));
    // Commas are removed before parsing, and the stored text keeps them removed, so "1,250.50" is
    // stored as "1250.50".
    price.remove(QLatin1Char(','));
    qty.remove(QLatin1Char(','));
    double priceValue = 0.0;
    double qtyValue = 0.0;
    if (!zubo::parseNumber(price, &priceValue) || !zubo::parseNumber(qty, &qtyValue) ||
        !zubo::within_amount_bound(priceValue) || !zubo::within_amount_bound(qtyValue) ||
        priceValue < 0.0)
        return refused(QStringLiteral("Error"), zubo::stock_item_numbers_refused(price, qty));

    long long serials = 0;
    if (form.track_serials) {
        if (!zubo::isWholeSerialCount(qtyValue)) {
            return refused(
                QStringLiteral("Error"),
                QStringLiteral(
                    "Opening Quantity must be a whole number for serial-tracked items."));
        }
        // Clamped at zero as in trackedCount; here the quantity is never empty because it was
        // required above.
        serials = std::max(0LL, zubo::serialCountFor(qtyValue));
    }
    const std::optional<QString> gst = listed_gst(form.gst);
    if (!gst) return refused(QStringLiteral("Error"), kGstRefused);
    auto rec = std::make_shared<zubo::InventoryItemRecord>();
    rec->name = name;
    rec->hsn_code = form.hsn_code.trimmed();
    rec->purchase_price = price;
    // Quick items always get an empty description, since this dialog has no description field.
    rec->description = QStringLiteral("");
    rec->unit = form.unit;
    rec->gst = *gst;
    rec->opening_qty = qty;
    rec->track_serials = form.track_serials ? QStringLiteral("1") : QStringLiteral("0");
    StockItemFromForm out;
    out.record = std::move(rec);
    out.serials_to_ask = serials;
    return out;
}

bool items_text_names_item(const QString& items, const QString& item_name) {
    // A cheap literal test first: most texts of a large company do not hold the name at all.
    if (!items.contains(item_name)) return false;
    // A use is the name followed by whitespace, x and digits or dots, as in "Bolt x3"; escape
    // makes any pattern characters in the name literal.
    const QRegularExpression use(QRegularExpression::escape(item_name) +
                                 QStringLiteral("\\sx[\\d.]+"));
    return use.match(items).hasMatch();
}

QString splice_item_name(const QString& items, const QString& old_name, const QString& new_name,
                         bool* changed) {
    if (changed) *changed = false;
    // An empty old name, or one that does not occur literally, returns the text as it was with
    // changed left false.
    if (old_name.isEmpty() || !items.contains(old_name)) return items;
    // Matches only at the start of a line (MultilineOption) and only where the name is followed by
    // whitespace, x, a quantity, whitespace and @. The lookahead keeps that tail out of the match,
    // so it is copied unchanged.
    const QRegularExpression line(QStringLiteral("^") + QRegularExpression::escape(old_name) +
                                      QStringLiteral("(?=\\sx[\\d.]+\\s@)"),
                                  QRegularExpression::MultilineOption);
    // Built piece by piece, so the new name is never read as a replacement pattern.
    QString out;
    int copied = 0;
    bool any = false;
    QRegularExpressionMatchIterator it = line.globalMatch(items);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += items.midRef(copied, m.capturedStart() - copied);
        out += new_name;
        // copied marks the end of the last match, so the text between matches is copied exactly as
        // it was.
        copied = m.capturedEnd();
        any = true;
    }
    // When no line starts with the name in that shape, for example when it appears only mid-line,
    // the original text is returned and changed stays false.
    if (!any) return items;
    if (changed) *changed = true;
    out += items.midRef(copied);
    return out;
}

}  // namespace masters
