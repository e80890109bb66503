/*
 * Turns the stored vouchers and ledgers into the home page's totals and six monthly bar rows, plus
 * its money and date texts. home_financial_summary builds the month rows first, then walks sales,
 * purchases, receipts, payments and ledgers in turn; monthRow places dated amounts, and a
 * ledger-group map decides which receipts and payments count as income or expense. Amounts pass
 * through safe_amount and dates through parse_entry_date, whose fixed-form reader runs before the
 * general parser. get_date_of_last_entry queries the database itself.
 */
#include "reports/home_figures.h"

#include <QHash>
#include <QLocale>
#include <cmath>

#include "common/dates.h"
#include "common/numbers.h"
#include "store/company_db.h"
#include "store/database.h"

namespace reports {

namespace {

const QStringList& expenseGroups() {
    static const QStringList groups = {
        QStringLiteral("Direct Expenses"), QStringLiteral("Payroll Expenses"),
        QStringLiteral("Indirect Expenses"), QStringLiteral("Miscellaneous Expenses")};
    return groups;
}

const QStringList& incomeGroups() {
    static const QStringList groups = {
        QStringLiteral("Direct Income"), QStringLiteral("Indirect Income"),
        QStringLiteral("Service Accounts"), QStringLiteral("Miscellaneous Income")};
    return groups;
}

QString lookupKey(const QVariant& name) { return zubo::textOf(name).trimmed().toLower(); }

// Ledger key to its group; of two ledgers with one key the later in the list counts.
QHash<QString, QString> ledgerGroupByName(const std::vector<zubo::LedgerPtr>& ledgers) {
    QHash<QString, QString> groups;
    for (const zubo::LedgerPtr& ledger : ledgers) {
        if (!ledger) continue;
        groups.insert(lookupKey(ledger->name), zubo::textOf(ledger->group));
    }
    return groups;
}

// The month row a date falls in, or -1 outside the six months (which end with the last row).
int monthRow(const std::vector<HomeMonth>& months, const QDate& last, const QVariant& date) {
    const QDate parsed = parse_entry_date(date);
    if (!parsed.isValid()) return -1;
    // Counts whole months back from the last row. With the last row in June, a February date of
    // the same year gives back 4 and row 6 - 1 - 4 = 1; a later month gives a negative back, and
    // six or more months earlier runs past the rows, both returning -1.
    const int back = (last.year() - parsed.year()) * 12 + (last.month() - parsed.month());
    if (back < 0 || back >= static_cast<int>(months.size())) return -1;
    return static_cast<int>(months.size()) - 1 - back;
}

// The stored form "yyyy-MM-dd" read without a format parser: every save rebuilds the home page,
// and that reads the date of every stored voucher.
QDate isoDate(const QString& text) {
    // Only the exact ten-character shape passes; any other length or separator returns an invalid
    // date, so the caller falls back to the general parser.
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-')) return {};
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const ushort c = text[i].unicode();
            if (c < '0' || c > '9') return {};
            parts[p] = parts[p] * 10 + (c - '0');
        }
    }
    // Digits that form no real day, such as month 13, still give an invalid QDate, again sending
    // the text to the general parser.
    return QDate(parts[0], parts[1], parts[2]);
}

}  // namespace

double safe_amount(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return 0.0;
    double number = 0.0;
    // Only numeric types convert directly, and text goes through parseNumber, where a failed parse
    // counts 0; any other type, such as a bool or a date, counts 0.
    switch (static_cast<int>(value.type())) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            number = value.toDouble();
            break;
        case QMetaType::QString:
        case QMetaType::QByteArray:
            if (!zubo::parseNumber(value.toString(), &number)) return 0.0;
            break;
        default:
            return 0.0;
    }
    return std::isfinite(number) ? number : 0.0;
}

double debit_balance(const zubo::LedgerRecord& ledger) {
    const double amount = safe_amount(ledger.closing_amount);
    const bool credit =
        zubo::textOf(ledger.closing_type).trimmed().toUpper() == QLatin1String("CR");
    return credit ? -amount : amount;
}

QDate parse_entry_date(const QVariant& value) {
    if (!value.isValid()) return {};
    const QString text = zubo::textOf(value);
    // The first of the known forms; anything else takes the general parser.
    const QDate stored = isoDate(text);
    if (stored.isValid()) return stored;
    return zubo::parseDate(text, zubo::knownDateFormats());
}

HomeSummary home_financial_summary(const HomeLists& lists, const QDate& today) {
    HomeSummary s;
    const QDate first(today.year(), today.month(), 1);
    const QLocale locale = QLocale::system();
    // Each row is keyed by the first of its month; the loop counts back from 5, so the oldest
    // month is pushed first and today's month ends the list.
    for (int back = 5; back >= 0; --back) {
        const QDate month = first.addMonths(-back);
        HomeMonth row;
        row.key = month.toString(QStringLiteral("yyyy-MM"));
        row.label = locale.toString(month, QStringLiteral("MMM"));
        s.months.push_back(row);
    }
    const QDate last = first;
    const QHash<QString, QString> groupOf = ledgerGroupByName(lists.ledgers);
    // The same few parties stand on thousands of vouchers: each stored name is keyed and looked
    // up once, then its answer is reused.
    const auto inGroups = [&groupOf](QHash<QString, bool>& seen, const QStringList& groups,
                                     const QVariant& party) {
        const QString text = zubo::textOf(party);
        auto known = seen.constFind(text);
        if (known == seen.constEnd())
            known = seen.insert(text, groups.contains(groupOf.value(text.trimmed().toLower())));
        return known.value();
    };
    QHash<QString, bool> incomeParty;
    QHash<QString, bool> expenseParty;

    for (const zubo::SalePtr& sale : lists.sales) {
        if (!sale) continue;
        // Every sale adds to the overall total whatever its date; only a date inside the six rows
        // also reaches a month bar.
        const double amount = safe_amount(sale->total_amount);
        s.sales += amount;
        if (int row = monthRow(s.months, last, sale->date); row >= 0) s.months[row].sales += amount;
    }
    for (const zubo::PurchasePtr& purchase : lists.purchases) {
        if (!purchase) continue;
        const double amount = safe_amount(purchase->net_amount);
        s.purchase += amount;
        if (int row = monthRow(s.months, last, purchase->date); row >= 0)
            s.months[row].purchase += amount;
    }
    // Receipts feed no month row; a receipt's amount counts as extra income only when the sender's
    // ledger sits in an income group.
    for (const zubo::ReceiptPtr& receipt : lists.receipts) {
        if (!receipt) continue;
        const double amount = safe_amount(receipt->amount);
        s.receipts += amount;
        if (inGroups(incomeParty, incomeGroups(), receipt->received_from)) s.extra_income += amount;
    }
    for (const zubo::PaymentPtr& payment : lists.payments) {
        if (!payment) continue;
        const double amount = safe_amount(payment->amount);
        s.payments += amount;
        // A payment to a party outside the expense groups stays in the payments total but adds
        // nothing to expense or the bars.
        if (!inGroups(expenseParty, expenseGroups(), payment->pay_to)) continue;
        s.expense += amount;
        if (int row = monthRow(s.months, last, payment->date); row >= 0)
            s.months[row].expense += amount;
    }
    // A balance counts on its side: an overdrawn bank takes from the money in hand, a debtor's
    // advance from what is receivable, and a supplier owing us from what is payable.
    for (const zubo::LedgerPtr& ledger : lists.ledgers) {
        if (!ledger) continue;
        const QString group = zubo::textOf(ledger->group);
        const double debit = debit_balance(*ledger);
        // Groups match exact text; a ledger in any other group adds to none of the three balances.
        // Payables subtract the debit balance, so a CR balance of 500 (debit -500) adds 500.
        if (group == QStringLiteral("Cash-in-Hand") || group == QStringLiteral("Bank Accounts"))
            s.cash_bank += debit;
        else if (group == QStringLiteral("Sundry Debtors"))
            s.receivables += debit;
        else if (group == QStringLiteral("Sundry Creditors"))
            s.payables -= debit;
    }
    // Net profit is sales plus income-group receipts, less purchases and expense-group payments;
    // other receipts and payments leave it unchanged.
    s.income = s.sales + s.extra_income;
    s.net_profit = s.income - s.purchase - s.expense;
    return s;
}

QString group_digits_by_thousands(const QString& digits) {
    QString sign;
    QString body = digits;
    if (body.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        body.remove(0, 1);
    }
    QString out;
    const int n = body.size();
    for (int i = 0; i < n; ++i) {
        // A comma goes before a digit when the digits from there to the end number a multiple of
        // three: for 1234567, n = 7, so commas precede positions 1 and 4, giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += body[i];
    }
    return sign + out;
}

QString money_short(double value) {
    // The unit is chosen from the magnitude and the sign is added as a prefix afterwards: -1250000
    // reads 12.50 L and becomes -Rs. 12.50 L.
    const double magnitude = std::fabs(value);
    QString text;
    if (magnitude >= 10000000.0)
        text = zubo::fixed(magnitude / 10000000.0, 2) + QStringLiteral(" Cr");
    else if (magnitude >= 100000.0)
        text = zubo::fixed(magnitude / 100000.0, 2) + QStringLiteral(" L");
    else
        text = group_digits_by_thousands(zubo::fixed(magnitude, 0));
    return (value < 0 ? QStringLiteral("-Rs. ") : QStringLiteral("Rs. ")) + text;
}

QString short_money(double value) {
    const double magnitude = std::fabs(value);
    // Unlike money_short, the signed value is divided, so fixed() carries the minus: -3000 gives
    // -3K.
    if (magnitude >= 10000000.0) return zubo::fixed(value / 10000000.0, 1) + QStringLiteral("Cr");
    if (magnitude >= 100000.0) return zubo::fixed(value / 100000.0, 1) + QStringLiteral("L");
    if (magnitude >= 1000.0) return zubo::fixed(value / 1000.0, 0) + QStringLiteral("K");
    return zubo::fixed(value, 0);
}

QString current_period_text(const QDate& today) {
    // January to March belong to the year that began the April before, so February gives a start
    // one year back.
    const int start = today.month() <= 3 ? today.year() - 1 : today.year();
    return QStringLiteral("1 Apr %1 to 31 Mar %2").arg(start).arg(start + 1);
}

QString current_date_text(const QDate& today) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(today, QStringLiteral("dddd, dd MMM yyyy"));
}

QString short_entry_date_text(const QDate& date) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(date, QStringLiteral("dd-MMM-yy"));
}

QString get_date_of_last_entry(zubo::Database& conn, const QDate& today) {
    static const char* const kTables[] = {zubo::tables::kSales, zubo::tables::kPurchases,
                                          zubo::tables::kReceipts, zubo::tables::kPayments,
                                          zubo::tables::kJournalEntries};
    const QString fallback = short_entry_date_text(today);
    try {
        QStringList kept;
        for (const char* table : kTables) {
            zubo::Statement statement =
                conn.prepare(QStringLiteral("SELECT date FROM ") + QLatin1String(table) +
                             QStringLiteral(" ORDER BY date DESC LIMIT 1"));
            if (!statement.step()) continue;
            const QVariant date = statement.value(0);
            // A row without a date leaves nothing to compare with.
            if (!date.isValid() || zubo::textOf(date).isEmpty()) return fallback;
            kept << zubo::textOf(date);
        }
        if (kept.isEmpty()) return fallback;
        QString latest = kept.first();
        for (const QString& date : kept)
            if (date > latest) latest = date;
        QDate parsed = QDate::fromString(latest, QStringLiteral("yyyy-MM-dd"));
        // A date that is not zero-padded gets a second try with single-digit month and day; if
        // that fails too, today's text is returned.
        if (!parsed.isValid()) parsed = QDate::fromString(latest, QStringLiteral("yyyy-M-d"));
        return parsed.isValid() ? short_entry_date_text(parsed) : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

}  // namespace reports
