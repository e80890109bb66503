// The bounds the ledger and stock-item masters keep, with what the forms say of a value past
// them: the forms, the quick-create dialogs and the Tally masters import read a master by these
// rules alone.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "common/refusal.h"

namespace zubo {

// The opening amount typed by the operator: empty (after trimming) is 0; otherwise a plain
// decimal number (sign, digits, fraction, and an exponent unless `plain` asks for a sign, digits
// and a point only; no thousands separators) of at most one lakh crore in size, kept to the
// paisa. nullopt when the text is no such number.
std::optional<double> parse_opening_amount(const QString& text, bool plain = false);
// What is said of an amount parse_opening_amount refuses: given the typed text, a number past
// the bound is named with the bound.
QString opening_amount_refused(const QString& amount = QString());

// "0%", "5%", "12%", "18%", "28%"; the first is the default.
const QStringList& gst_rate_options();
// The GST text as one of the list's entries ("18" is taken as "18%"); none for anything else.
std::optional<QString> listed_gst(const QString& text);
// What is said of a GST text listed_gst refuses, and of a stock item's price or quantity that
// is no number within the books' bound.
QString stock_item_gst_refused();
QString stock_item_numbers_refused(const QString& price = QString(),
                                   const QString& qty = QString());

// What the master forms and the quick-create dialogs say of a master with no name.
Refusal name_required();

}  // namespace zubo
