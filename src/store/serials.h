// The rules behind the two serial dialogs, without a window: how many serials a quantity needs,
// how an entry is read and checked against the registry, and the texts the dialogs show. The
// registry's reads and writes themselves are Books methods (serials.cpp).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace zubo {

class Books;

// The largest count of serials a quantity may stand for: 2^53, up to which every whole number
// is exactly a double.
constexpr long long kSerialCountLimit = 1LL << 53;

// True when a tracked item's quantity is a whole number within +-kSerialCountLimit: what the
// savers check before asking serials, refusing the save otherwise ("must be a whole number").
// The sign is left to the caller (a negative opening quantity asks no serials).
bool isWholeSerialCount(double qty);

// The number of serials a quantity needs: its whole part (a fraction is dropped; the savers
// refuse quantities that fail isWholeSerialCount before asking). NaN and quantities beyond the
// limit give +-kSerialCountLimit, more than any entry holds, so the count checks refuse them.
long long serialCountFor(double qty);

// An entry as typed: commas count as line breaks, every line is trimmed, empty ones dropped.
QStringList split_serial_entry(const QString& text);

// A refusal, shown as a warning while the dialog stays open.
struct SerialRefusal {
    QString title;
    QString message;
};

struct SerialEntryCheck {
    QStringList serials;                   // in entry order, trimmed, when accepted
    std::optional<SerialRefusal> refusal;  // set when refused
    bool accepted() const { return !refusal.has_value(); }
};

// The checks of OK in the entry dialog, in order: the count must be q; no serial may repeat
// within the entry (ignoring letter case); and, in entry order, the first serial that the item
// already has under another purchase invoice than the allowed one stops the entry (exact case).
// Database errors of the registry check pass on.
SerialEntryCheck check_serial_entry(Books& books, const QString& item_name, double qty,
                                    const QString& text,
                                    const std::optional<QString>& allowed_purchase_invoice);

// The count check of the sale selection: a refusal unless exactly q are ticked.
std::optional<SerialRefusal> check_serial_selection(int ticked, double qty);

// When fewer candidates than q are available: the "Serial Stock" warning, else none.
std::optional<SerialRefusal> check_serial_stock(int available, double qty,
                                                const QString& item_name);

// The dialogs' texts.
QString serial_entry_label(const QString& item_name, double qty);
QString serial_selection_label(const QString& item_name, double qty);
QString serial_selection_count_text(int ticked, double qty);

}  // namespace zubo
