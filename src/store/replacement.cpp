#include "store/replacement.h"

#include "common/errors.h"
#include "common/numbers.h"
#include "common/voucher_numbers.h"
#include "store/books.h"
#include "store/voucher_entries.h"

namespace zubo {

namespace {

// A stored amount as the question shows it, "Rs. 2100.00"; none for one that is no number,
// which the question then leaves out rather than fail the save over.
std::optional<QString> amountText(const QVariant& stored) {
    try {
        return QStringLiteral("Rs. ") + fixed(rupees_of(to_paise(stored)));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The value of stock journal lines, quantity times rate, as the Stock Journal Report sums it.
double linesValue(const std::vector<StockJournalLine>& lines) {
    double value = 0.0;
    for (const StockJournalLine& line : lines) {
        try {
            value += stock_journal_line_qty(line).value_or(0.0) * numberOf(line.rate);
        } catch (const std::exception&) {
            // A rate that is no number moves nothing and counts for nothing here either.
        }
    }
    return value;
}

QString asked(const QString& what) {
    return what + QStringLiteral(" is already stored. Replace it?");
}

// "Sales invoice INV-001 of Patil Stores, Rs. 2100.00,": a party left empty (a Cash purchase
// may have none) is not named.
QString invoiceLike(const char* noun, const QString& number, const VoucherView& v) {
    QString what = QLatin1String(noun) + QLatin1Char(' ') + number;
    const QString party = textOf(v.party).trimmed();
    if (!party.isEmpty()) what += QStringLiteral(" of ") + party;
    if (const std::optional<QString> amount = amountText(v.net))
        what += QStringLiteral(", ") + *amount + QLatin1Char(',');
    return asked(what);
}

}  // namespace

std::optional<QString> replace_question(Books& books, VoucherKind kind, const QString& number,
                                        const QString& reopened) {
    if (kind == VoucherKind::Receipt || kind == VoucherKind::Payment) return std::nullopt;
    const QString key = voucher_number_key(number);
    // What the save would replace is every stored form of the number; the form the page was
    // reopened from, whatever blanks it has, is the voucher being edited and replaced unasked.
    std::vector<VoucherView> stored;
    for (const QString& form : books.stored_number_forms(kind, key)) {
        if (form == reopened) continue;
        for (VoucherView& view : books.stored_voucher_views(kind, form))
            stored.push_back(std::move(view));
    }
    if (stored.empty()) return std::nullopt;
    const VoucherView& first = stored.front();
    switch (kind) {
        case VoucherKind::Sales:
            return invoiceLike("Sales invoice", key, first);
        case VoucherKind::Purchase:
            return invoiceLike("Purchase invoice", key, first);
        case VoucherKind::DebitNote:
            return invoiceLike("Debit note", key, first);
        case VoucherKind::CreditNote:
            return invoiceLike("Credit note", key, first);
        case VoucherKind::Journal: {
            // One voucher is all the rows of its number; each posted its amount to the paisa.
            Paise posted = 0;
            bool readable = true;
            for (const VoucherView& row : stored) {
                try {
                    posted += to_paise(row.amount);
                } catch (const std::exception&) {
                    readable = false;
                }
            }
            QString what = QStringLiteral("Journal voucher ") + key;
            if (readable)
                what += QStringLiteral(", Rs. ") + fixed(rupees_of(posted)) + QLatin1Char(',');
            return asked(what);
        }
        case VoucherKind::StockJournal:
            return asked(QStringLiteral("Stock journal %1, Rs. %2 consumed and Rs. %3 produced,")
                             .arg(key, fixed(linesValue(first.consumption)),
                                  fixed(linesValue(first.production))));
        case VoucherKind::Receipt:
        case VoucherKind::Payment:
            break;
    }
    return std::nullopt;
}

}  // namespace zubo
