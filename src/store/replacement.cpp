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

// One stored voucher the save would remove: the rows that make it (one, but a journal's), all
// under one stored form of the number.
struct Replaced {
    QString form;
    std::vector<VoucherView> rows;
};

// Every voucher the save of `key` removes but the one the page holds reopened. The replacement
// removes every row of every stored form of the number (Books::remove_voucher), read here the
// same way. The page reopened the first stored row of its form (the lists stand in stored
// order), so only that row is the voucher being edited; a journal is all the rows of its form.
std::vector<Replaced> replacedVouchers(Books& books, VoucherKind kind, const QString& key,
                                       const QString& reopened) {
    std::vector<Replaced> replaced;
    for (const QString& form : books.stored_number_forms(kind, key)) {
        std::vector<VoucherView> rows = books.stored_voucher_views(kind, form);
        if (rows.empty()) continue;
        if (kind == VoucherKind::Journal) {
            if (form != reopened) replaced.push_back({form, std::move(rows)});
            continue;
        }
        for (std::size_t i = form == reopened ? 1 : 0; i < rows.size(); ++i)
            replaced.push_back({form, {std::move(rows[i])}});
    }
    return replaced;
}

// "Sales invoice INV-001 of Patil Stores, Rs. 2100.00,": a party left empty (a Cash purchase
// may have none) is not named.
QString invoiceLike(const char* noun, const QString& number, const VoucherView& v) {
    QString what = QLatin1String(noun) + QLatin1Char(' ') + number;
    const QString party = textOf(v.party).trimmed();
    if (!party.isEmpty()) what += QStringLiteral(" of ") + party;
    if (const std::optional<QString> amount = amountText(v.net))
        what += QStringLiteral(", ") + *amount + QLatin1Char(',');
    return what;
}

// One voucher as the question names it, under the number as shown.
QString named(VoucherKind kind, const QString& number, const Replaced& voucher) {
    const VoucherView& first = voucher.rows.front();
    switch (kind) {
        case VoucherKind::Sales:
            return invoiceLike("Sales invoice", number, first);
        case VoucherKind::Purchase:
            return invoiceLike("Purchase invoice", number, first);
        case VoucherKind::DebitNote:
            return invoiceLike("Debit note", number, first);
        case VoucherKind::CreditNote:
            return invoiceLike("Credit note", number, first);
        case VoucherKind::Journal: {
            // One voucher is all the rows of its number; each posted its amount to the paisa.
            Paise posted = 0;
            bool readable = true;
            for (const VoucherView& row : voucher.rows) {
                try {
                    posted += to_paise(row.amount);
                } catch (const std::exception&) {
                    readable = false;
                }
            }
            QString what = QStringLiteral("Journal voucher ") + number;
            if (readable)
                what += QStringLiteral(", Rs. ") + fixed(rupees_of(posted)) + QLatin1Char(',');
            return what;
        }
        case VoucherKind::StockJournal:
            return QStringLiteral("Stock journal %1, Rs. %2 consumed and Rs. %3 produced,")
                .arg(number, fixed(linesValue(first.consumption)),
                     fixed(linesValue(first.production)));
        case VoucherKind::Receipt:
        case VoucherKind::Payment:
            break;
    }
    return number;
}

const QString kStored = QStringLiteral(" is already stored.");

}  // namespace

std::optional<QString> replace_question(Books& books, VoucherKind kind, const QString& number,
                                        const QString& reopened) {
    if (kind == VoucherKind::Receipt || kind == VoucherKind::Payment) return std::nullopt;
    const QString key = voucher_number_key(number);
    const std::vector<Replaced> replaced = replacedVouchers(books, kind, key, reopened);
    if (replaced.empty()) return std::nullopt;
    if (replaced.size() == 1)
        return named(kind, key, replaced.front()) + kStored + QStringLiteral(" Replace it?");
    // Several vouchers under one number (stored forms that differ in blanks, as older books hold
    // them): each is named on a line of its own, its number as stored in quotes so that the
    // forms can be told apart, and Yes replaces every one of them.
    QStringList lines;
    for (const Replaced& voucher : replaced) {
        const QString shown = QLatin1Char('"') + voucher.form + QLatin1Char('"');
        lines << named(kind, shown, voucher) + kStored;
    }
    lines << QStringLiteral("Replace them?");
    return lines.join(QLatin1Char('\n'));
}

}  // namespace zubo
