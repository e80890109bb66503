/*
 * Reads and checks master-form values: opening balances, and GST rates picked from a fixed list.
 * It also builds the refusal texts, which name the field and, for a parsed number past kMaxAmount,
 * the bound.
 */
#include "common/master_bounds.h"

#include <QRegularExpression>

#include "common/numbers.h"

namespace zubo {

std::optional<double> parse_opening_amount(const QString& text, bool plain) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0.0;
    // With plain set, an exponent is refused before parsing: "1e3" passes otherwise but not here.
    if (plain && t.contains(QRegularExpression(QStringLiteral("[eE]")))) return std::nullopt;
    double value = 0.0;
    if (!parseNumber(t, &value)) return std::nullopt;
    // A balance the books keep in paise and show in plain digits.
    if (!within_amount_bound(value)) return std::nullopt;
    const double paise = round2(value);
    // -0.0 compares equal to 0.0, so any zero comes back as plain 0.
    return paise == 0.0 ? 0.0 : paise;
}

QString opening_amount_refused(const QString& amount) {
    if (past_amount_bound(amount)) return amount_bound_refused(QStringLiteral("Opening Balance"));
    return QStringLiteral("Opening Balance must be a valid number.");
}

const QStringList& gst_rate_options() {
    static const QStringList rates = {QStringLiteral("0%"), QStringLiteral("5%"),
                                      QStringLiteral("12%"), QStringLiteral("18%"),
                                      QStringLiteral("28%")};
    return rates;
}

std::optional<QString> listed_gst(const QString& text) {
    const QString t = text.trimmed();
    for (const QString& entry : gst_rate_options()) {
        // The second test lets a bare figure match: "18" plus "%" equals "18%", while "18.0"
        // matches nothing.
        if (t == entry || t + QLatin1Char('%') == entry) return entry;
    }
    return std::nullopt;
}

QString stock_item_gst_refused() {
    return QStringLiteral("GST Rate must be one of 0%, 5%, 12%, 18% and 28%.");
}

QString stock_item_numbers_refused(const QString& price, const QString& qty) {
    // Price is checked first, so when both pass the bound only Purchase Price is named.
    if (past_amount_bound(price)) return amount_bound_refused(QStringLiteral("Purchase Price"));
    if (past_amount_bound(qty)) return amount_bound_refused(QStringLiteral("Opening Quantity"));
    return QStringLiteral("Purchase Price and Opening Quantity must be valid numbers.");
}

Refusal name_required() {
    return Refusal{QStringLiteral("Error"), QStringLiteral("Name is required")};
}

}  // namespace zubo
