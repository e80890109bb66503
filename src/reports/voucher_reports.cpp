/*
 * Builds the voucher-based report tables. Month lists count and sum every stored voucher per
 * calendar month, whatever the period. A drilled month lists one month's vouchers from the
 * database. The GST Report nets outward against inward tax per month. build_report sends a request
 * to one of these, or to the balance, ledger and stock builders, and then attaches column sizing.
 * Tax vouchers come through eachTaxVoucher, and one ReportContext per build caches each party's
 * state rule while GST is split. Stored "yyyy-M-d" dates are read by hand for month keys and for
 * the dd-MM-yyyy text the lists show.
 */
#include "reports/voucher_reports.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <map>

#include "common/dates.h"
#include "common/numbers.h"
#include "reports/balance_reports.h"
#include "reports/report_catalogue.h"
#include "store/books.h"
#include "store/database.h"
#include "store/voucher_entries.h"

namespace zubo::reports {

namespace {

// The two money prefixes. Month-list cells, debit and credit note rows, and every total text use
// the "Rs. " text. Sales and purchase rows, receipts, journals and GST Report cells use the rupee
// sign U+20B9.
const QString kRs = QStringLiteral("Rs. ");
const QString kRupee = QString(QChar(0x20B9));

// The prefix goes straight before the value as fixed() formats it, with no separator added here.
QString money(const QString& prefix, double value) { return prefix + fixed(value); }

// A stored date's year, month and day.
struct StoredDay {
    // These are filled only by readStoredDay, and only after the text has passed every check, so a
    // returned value always holds a real calendar date.
    int year = 0, month = 0, day = 0;
};

// Reads "yyyy-M-d" (one or two digits for month and day, as stored dates and older imports
// come) without the cost of a general date parser: a month list reads every stored voucher.
std::optional<StoredDay> readStoredDay(const QString& text) {
    // The length is checked first. "2024-1-5" is the shortest accepted form at 8 characters, and
    // "2024-01-05" is the longest at 10.
    const int n = text.size();
    if (n < 8 || n > 10) return std::nullopt;
    // Only ASCII digits count; other Unicode digits fail here.
    auto digit = [&](int i) { return text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); };
    for (int i = 0; i < 4; ++i)
        if (!digit(i)) return std::nullopt;
    if (text[4] != QLatin1Char('-')) return std::nullopt;
    // pos starts just past the year's dash, and the number lambda moves it forward as it reads.
    int pos = 5;
    // Reads one or two digits at pos and stops at the first non-digit. It returns false when no
    // digit was there. With "2024-123-1" it reads 12 and then finds '3' where the dash must be, so
    // the text is rejected.
    auto number = [&](int& out) {
        const int start = pos;
        out = 0;
        while (pos < n && pos - start < 2 && digit(pos))
            out = out * 10 + text[pos++].unicode() - '0';
        return pos > start;
    };
    StoredDay d;
    // The month must be followed by a dash, so "2024-05" is refused even though its length is in
    // range.
    if (!number(d.month) || pos >= n || text[pos] != QLatin1Char('-')) return std::nullopt;
    ++pos;
    // The day must end exactly at the end of the text. "2024-1-5 " (9 characters) reads day 5 with
    // pos at 8, not 9, and is rejected.
    if (!number(d.day) || pos != n) return std::nullopt;
    // The year is built only after the structure checks pass; the first four characters are known
    // to be digits.
    for (int i = 0; i < 4; ++i) d.year = d.year * 10 + text[i].unicode() - '0';
    // This rejects month 0, day 31 in a 30-day month and 29 February outside leap years, so
    // "2023-2-29" gives nullopt.
    if (!QDate::isValid(d.year, d.month, d.day)) return std::nullopt;
    return d;
}

// Expects a value from 0 to 9. Callers pass single decimal digits taken from a validated date.
QChar digitOf(int value) { return QLatin1Char(static_cast<char>('0' + value)); }

// A stored date as the lists show it: "dd-MM-yyyy", or the text as stored when it is no date.
QString shownDate(const QString& stored) {
    // Text that does not read as a stored day is handed to displayDateText unchanged.
    const std::optional<StoredDay> d = readStoredDay(stored);
    if (!d) return displayDateText(stored);
    // Pads day and month to two digits. For example "2024-1-5" becomes "05-01-2024". The year
    // always has four digits because it was read from exactly four.
    const QChar text[10] = {digitOf(d->day / 10),       digitOf(d->day % 10),
                            QLatin1Char('-'),           digitOf(d->month / 10),
                            digitOf(d->month % 10),     QLatin1Char('-'),
                            digitOf(d->year / 1000),    digitOf(d->year / 100 % 10),
                            digitOf(d->year / 10 % 10), digitOf(d->year % 10)};
    return QString(text, 10);
}

// JSON numbers are taken as they are, and strings go through parseNumber. Anything else, including
// a string parseNumber refuses, counts as 0.
double jsonNumber(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) {
        double out = 0.0;
        if (parseNumber(v.toString(), &out)) return out;
    }
    return 0.0;
}

// The value of a stock journal is the sum of qty × rate over its consumption lines. For example 2
// × 50 + 1 × 10 = 110, and an empty list gives 0.
double consumptionValue(const std::vector<JournalLine>& lines) {
    double sum = 0.0;
    for (const JournalLine& l : lines) sum += l.qty * l.rate;
    return sum;
}

// Each line becomes "name (xqty)", with the quantity formatted by withFraction, and lines are
// joined with ", ". An empty list gives an empty text.
QString linesText(const std::vector<JournalLine>& lines) {
    QStringList parts;
    for (const JournalLine& l : lines)
        parts << l.name + QStringLiteral(" (x") + withFraction(l.qty) + QLatin1Char(')');
    return parts.join(QStringLiteral(", "));
}

// The four tax-voucher reports differ only in these.
struct TaxVoucherKind {
    // The name taxKind matches. The table, number, party and net names that follow are spliced as
    // SQL identifiers into the drilled query, so they must name real tables and columns.
    const char* report;
    // The table also picks which books list eachTaxVoucher walks.
    const char* table;
    const char* number;
    const char* party;
    const char* net;
    const char* summary;  // "Total Sales"
    // Nine headers for the drilled rows. The last one, "Actions", gets an empty cell in every row.
    QStringList drilled_headers;
    QString money_prefix;
    // Passed to voucherRowPayload as the voucher type of each drilled row.
    const char* row_type;
};

// Built once on first use. The static storage keeps the pointers that taxKind returns valid for
// the life of the program.
const std::vector<TaxVoucherKind>& taxKinds() {
    static const std::vector<TaxVoucherKind> kKinds = {
        {"Sales Report",
         "sales",
         "invoice_no",
         "customer",
         "total_amount",
         "Total Sales",
         {"Invoice", "Customer", "Date", "Taxable", "CGST Out", "SGST Out", "IGST Out", "Net",
          "Actions"},
         kRupee,
         "Sales"},
        {"Purchase Report",
         "purchases",
         "invoice_no",
         "supplier",
         "net_amount",
         "Total Purchases",
         {"Bill No", "Supplier", "Date", "Taxable", "CGST In", "SGST In", "IGST In", "Net Total",
          "Actions"},
         kRupee,
         "Purchase"},
        {"Debit Note Report",
         "debit_notes",
         "note_no",
         "supplier",
         "net_amount",
         "Total Debit Notes",
         {"Note No", "Supplier", "Date", "Taxable", "CGST Rev", "SGST Rev", "IGST Rev", "Net Total",
          "Actions"},
         kRs,
         "Debit Note"},
        {"Credit Note Report",
         "credit_notes",
         "note_no",
         "customer",
         "net_amount",
         "Total Credit Notes",
         {"Note No", "Customer", "Date", "Taxable", "CGST Rev", "SGST Rev", "IGST Rev", "Net Total",
          "Actions"},
         kRs,
         "Credit Note"},
    };
    return kKinds;
}

// Exact-text lookup. A null result means the report is not one of the four tax-voucher reports.
const TaxVoucherKind* taxKind(const QString& report) {
    for (const TaxVoucherKind& k : taxKinds())
        if (report == QLatin1String(k.report)) return &k;
    return nullptr;
}

// Receipts, payments and journals: one amount per stored row.
struct AmountKind {
    const char* report;
    const char* table;
    // This is the same text as drilled_total except for journals, whose month list reads "Total
    // Journal Entries".
    const char* summary;        // month list: "Total Receipts"
    const char* drilled_total;  // "Total Receipts"
    const char* row_type;
};

const std::vector<AmountKind>& amountKinds() {
    static const std::vector<AmountKind> kKinds = {
        {"Receipts", "receipts", "Total Receipts", "Total Receipts", "Receipt"},
        {"Payments", "payments", "Total Payments", "Total Payments", "Payment"},
        {"Journal Report", "journal_entries", "Total Journal Entries", "Total Journal Amount",
         "Journal"},
    };
    return kKinds;
}

const AmountKind* amountKind(const QString& report) {
    for (const AmountKind& k : amountKinds())
        if (report == QLatin1String(k.report)) return &k;
    return nullptr;
}

// Joins Latin-1 literals into one query text. It is fed only identifiers from the kind tables; the
// dates go in through bound parameters.
QString sql(std::initializer_list<const char*> parts) {
    QString s;
    for (const char* p : parts) s += QLatin1String(p);
    return s;
}

// Tax reports fill every field, while amount and stock lists use only count and net.
struct MonthSums {
    int count = 0;
    double taxable = 0.0, cgst = 0.0, sgst = 0.0, igst = 0.0, net = 0.0;
};

// The number at the start of a text, as SQLite reads text in a REAL column: "12.5 kg" as 12.5,
// "abc" as 0.
double leadingNumber(const QString& text) {
    const int n = text.size();
    // Reads past the end as 0, so the scanning below never indexes outside the text.
    auto at = [&](int i) { return i < n ? text[i].unicode() : char16_t(0); };
    auto digit = [&](int i) { return at(i) >= u'0' && at(i) <= u'9'; };
    int i = 0;
    while (at(i) == u' ' || (at(i) >= u'\t' && at(i) <= u'\r')) ++i;
    const int start = i;
    if (at(i) == u'+' || at(i) == u'-') ++i;
    int digits = 0;
    // Counts the digits before and after an optional decimal point. A number needs at least one
    // digit on either side of the point.
    for (; digit(i); ++i) ++digits;
    if (at(i) == u'.')
        for (++i; digit(i); ++i) ++digits;
    // With no digits there is no number. "abc", "-" and "." all give 0.
    if (digits == 0) return 0.0;
    int end = i;
    // An exponent is taken only when digits follow it. "3e2" reads as 300, while "3e" and "3e+"
    // stop before the 'e' and read as 3.
    if (at(i) == u'e' || at(i) == u'E') {
        int j = i + 1;
        if (at(j) == u'+' || at(j) == u'-') ++j;
        if (digit(j)) {
            while (digit(j)) ++j;
            end = j;
        }
    }
    QString number = text.mid(start, end - start);
    // "5." and ".5" read as 5 and 0.5, as SQLite reads them.
    if (number.endsWith(QLatin1Char('.'))) number.chop(1);
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A number too large for a double reads as infinite, as the table reads it.
    return ok || std::isinf(value) ? value : 0.0;
}

// A stored amount of the lists as the report sums read it: the books hold each value as its
// table gave it, and the sums read it as the table would (text by its leading number, no value
// as 0).
double storedReal(const QVariant& value) {
    // The value is chosen by its stored type. Integers are widened to double, text and UTF-8 bytes
    // are read by their leading number, and a null or any other type counts as 0.
    switch (value.userType()) {
        case QMetaType::Double:
            return value.toDouble();
        case QMetaType::LongLong:
        case QMetaType::Int:
            return static_cast<double>(value.toLongLong());
        case QMetaType::QString:
            return leadingNumber(value.toString());
        case QMetaType::QByteArray:
            return leadingNumber(QString::fromUtf8(value.toByteArray()));
        default:
            return 0.0;
    }
}

// Every stored voucher of the table's kind, in storage order. The books' lists are the tables
// as last read or written (every save, deletion, import and restore keeps them so), and reading
// them spares the month lists and the GST Report a read of the whole table through the cipher.
// Credit notes are read from their table: the loader puts an older note's total into an empty
// net, while the reports sum the net as it is stored.
template <class Take>
void eachTaxVoucher(ReportContext& ctx, const char* table, Take take) {
    // Null entries in a books list are skipped, and each present record is passed to take as a
    // view.
    const auto walk = [&](const auto& list) {
        for (const auto& record : list)
            if (record) take(view_of(*record));
    };
    // Any table name outside these four calls take for nothing.
    const QLatin1String t(table);
    if (t == QLatin1String("sales")) {
        walk(ctx.books().sales);
    } else if (t == QLatin1String("purchases")) {
        walk(ctx.books().purchases);
    } else if (t == QLatin1String("debit_notes")) {
        walk(ctx.books().debit_notes);
    } else if (t == QLatin1String("credit_notes")) {
        // ORDER BY id keeps storage order. Only these six fields of the view are set, and each
        // keeps its stored value untouched as a QVariant.
        Statement st = ctx.db().prepare(
            QStringLiteral("SELECT date, customer, taxable_amount, gst_amount, net_amount, "
                           "gst_split FROM credit_notes ORDER BY id"));
        while (st.step()) {
            VoucherView v;
            v.kind = VoucherKind::CreditNote;
            v.date = st.value(0);
            v.party = st.value(1);
            v.taxable = st.value(2);
            v.gst = st.value(3);
            v.net = st.value(4);
            v.gst_split = st.value(5);
            take(v);
        }
    }
}

// A stored date inside the period as the table's "date BETWEEN from AND to" reads it: only text
// compares with the period's texts (a number or no value never falls inside).
bool storedDateWithin(const QVariant& date, const QString& from, const QString& to) {
    // Text comparison, as the SQL BETWEEN on a text column does it. "2024-03-15" lies between
    // "2024-03-01" and "2024-03-31". A non-text date is always outside.
    if (date.userType() != QMetaType::QString) return false;
    const QString text = date.toString();
    return text >= from && text <= to;
}

}  // namespace

QString reportDateText(const QString& stored) { return shownDate(stored); }

// A blank text or JSON that is not an array gives no lines. Elements that are not objects are
// skipped.
std::vector<JournalLine> readStockJournalLines(const QString& json) {
    std::vector<JournalLine> lines;
    if (json.trimmed().isEmpty()) return lines;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isArray()) return lines;
    for (const QJsonValue& v : doc.array()) {
        if (!v.isObject()) continue;
        const QJsonObject o = v.toObject();
        const QJsonValue name = o.value(QStringLiteral("name"));
        // A name that is not a string is converted through QVariant, so a missing name becomes
        // empty text. A missing or unreadable qty or rate counts as 0.
        lines.push_back({name.isString() ? name.toString() : name.toVariant().toString(),
                         jsonNumber(o.value(QStringLiteral("qty"))),
                         jsonNumber(o.value(QStringLiteral("rate")))});
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Months

QString month_key(const QString& stored_date) {
    // A date that cannot be read gives an empty key, and every caller that groups by month drops
    // such vouchers.
    const std::optional<StoredDay> d = readStoredDay(stored_date);
    if (!d) return QString();
    // Built by hand: this runs once for every stored voucher of a month list.
    const QChar key[7] = {digitOf(d->year / 1000),    digitOf(d->year / 100 % 10),
                          digitOf(d->year / 10 % 10), digitOf(d->year % 10),
                          QLatin1Char('-'),           digitOf(d->month / 10),
                          digitOf(d->month % 10)};
    return QString(key, 7);
}

std::optional<Period> month_bounds(const QString& key) {
    // For example "2024-02" becomes 2024-02-01 to 2024-02-29. The end is found by stepping a month
    // forward and a day back.
    const QDate first =
        QDate::fromString(key + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    // The length check keeps the key to the exact "yyyy-MM" form that month_key produces.
    if (key.size() != 7 || !first.isValid()) return std::nullopt;
    return Period{first, first.addMonths(1).addDays(-1)};
}

QString month_label(const QString& key) {
    const std::optional<Period> bounds = month_bounds(key);
    if (!bounds) return key;
    // A fixed English locale keeps month names the same whatever the system language: "2024-02"
    // shows as "February 2024". A key that does not read as a month is shown as it is.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(bounds->from, QStringLiteral("MMMM yyyy"));
}

// ---------------------------------------------------------------------------------------------
// The GST split of the reports

ReportContext::ReportContext(Books& books) : db_(books.conn()), books_(books) {}

// The firm-state rule of the posting (the party's ledger found as the posting finds it), cached by
// party text for the length of one report.
bool ReportContext::is_intrastate_with_party(const QString& party_name) {
    // A party is looked up in the books at most once per context. Later calls for the same text
    // read the cache.
    const auto cached = intrastate_.constFind(party_name);
    if (cached != intrastate_.constEnd()) return *cached;
    const bool intra = !is_inter_state(books_, party_name);
    intrastate_.insert(party_name, intra);
    return intra;
}

// The tax ledgers' shares as the posting gives them (split_stored_gst), so each column adds up
// to what its ledger holds, an older version's unrounded tax included.
ReportGst ReportContext::split(const QString& party_name, const QVariant& gst_split,
                               double gst_amount) {
    // A state rule stored with the voucher wins. The party's ledger is consulted only when
    // gst_split holds none.
    const std::optional<bool> stored = stored_inter_state(gst_split);
    const bool inter = stored ? *stored : !is_intrastate_with_party(party_name);
    const GstParts parts = split_stored_gst(gst_amount, inter);
    ReportGst g;
    g.cgst = rupees_of(parts.cgst);
    g.sgst = rupees_of(parts.sgst);
    g.igst = rupees_of(parts.igst);
    return g;
}

// ---------------------------------------------------------------------------------------------
// Month lists: every stored voucher, whatever the period

std::optional<ReportTable> monthly_summary(ReportContext& ctx, const QString& report) {
    ReportTable t;
    // Month lists stretch every column; build_report does not replace this sizing with
    // column_sizing.
    t.sizing.all_stretch = true;
    // An ordered map keyed by "yyyy-MM" lists the months oldest first and merges every voucher of
    // a month into one row.
    std::map<QString, MonthSums> months;
    auto monthRows = [&](bool taxColumns, const QString& summaryText) {
        double total = 0.0;
        // The footer total is the sum of each month's net, so it covers exactly the vouchers that
        // have a readable date.
        for (const auto& [key, s] : months) {
            QStringList cells{month_label(key), QString::number(s.count)};
            if (taxColumns) {
                cells << money(kRs, s.taxable) << money(kRs, s.cgst) << money(kRs, s.sgst)
                      << money(kRs, s.igst) << money(kRs, s.net);
            } else {
                // The "Open" column holds a fixed hint text in each month row.
                cells << money(kRs, s.net) << QStringLiteral("Press Enter");
            }
            total += s.net;
            t.rows.push_back(textRow(cells, monthRowPayload(report, key)));
        }
        t.total_text = summaryText + money(kRs, total);
    };

    // Tax months read the vouchers through eachTaxVoucher, not through SQL. Vouchers without a
    // readable date are left out of both the counts and the sums.
    if (const TaxVoucherKind* k = taxKind(report)) {
        t.headers = QStringList{"Month", "Transactions", "Taxable", "CGST", "SGST", "IGST", "Net"};
        eachTaxVoucher(ctx, k->table, [&](const VoucherView& v) {
            const QString key = month_key(textOf(v.date));
            if (key.isEmpty()) return;
            MonthSums& s = months[key];
            const ReportGst g = ctx.split(textOf(v.party), v.gst_split, storedReal(v.gst));
            ++s.count;
            s.taxable += storedReal(v.taxable);
            s.cgst += g.cgst;
            s.sgst += g.sgst;
            s.igst += g.igst;
            s.net += storedReal(v.net);
        });
        monthRows(true, QLatin1String(k->summary) + QStringLiteral(" by Month: "));
        return t;
    }
    if (const AmountKind* k = amountKind(report)) {
        t.headers = QStringList{"Month", "Transactions", "Amount", "Open"};
        // No ORDER BY is needed because the map groups and sorts the rows by month.
        Statement st = ctx.db().prepare(sql({"SELECT date, amount FROM ", k->table}));
        while (st.step()) {
            const QString key = month_key(st.text(0));
            if (key.isEmpty()) continue;
            MonthSums& s = months[key];
            ++s.count;
            s.net += st.real(1);
        }
        monthRows(false, QLatin1String(k->summary) + QStringLiteral(" by Month: "));
        return t;
    }
    // A stock journal's value is its consumption items only. Production items do not enter the
    // sum.
    if (report == QLatin1String("Stock Journal Report")) {
        t.headers = QStringList{"Month", "Transactions", "Total Value", "Open"};
        Statement st =
            ctx.db().prepare(QStringLiteral("SELECT date, consumption_items FROM stock_journals"));
        while (st.step()) {
            const QString key = month_key(st.text(0));
            if (key.isEmpty()) continue;
            MonthSums& s = months[key];
            ++s.count;
            s.net += consumptionValue(readStockJournalLines(st.text(1)));
        }
        monthRows(false, QStringLiteral("Total Value: "));
        return t;
    }
    // Any other report has no month list, and build_report turns this into an empty table.
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// One month's vouchers

std::optional<ReportTable> drilled_month(ReportContext& ctx, const QString& report,
                                         const QString& key, const Period& period) {
    ReportTable t;
    // The first row is always the back row, with a single cell until pad widens it.
    t.rows.push_back(textRow({QStringLiteral("Back to monthly summary - ") + month_label(key)},
                             backRowPayload()));
    // The period is bound as zero-padded text, so BETWEEN compares it as text against the stored
    // dates.
    const QString from = period.from.toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = period.to.toString(QStringLiteral("yyyy-MM-dd"));
    const char* const kWhere = " WHERE date BETWEEN ? AND ? ORDER BY date ASC, id ASC";
    // Widens a row to the header count. It is applied to the back row at the end, because the
    // headers are only set inside the branch below.
    auto pad = [&](ReportRow& row) {
        row.cells.resize(static_cast<std::size_t>(t.headers.size()));
    };

    if (const TaxVoucherKind* k = taxKind(report)) {
        t.headers = k->drilled_headers;
        // The result columns, by index, are 0 number, 1 party, 2 date, 3 taxable, 4 gst, 5 net and
        // 6 gst_split. The reads below depend on this order.
        Statement st = ctx.db().prepare(
            sql({"SELECT ", k->number, ", ", k->party, ", date, taxable_amount, gst_amount, ",
                 k->net, ", gst_split FROM ", k->table, kWhere}));
        st.bindText(1, from).bindText(2, to);
        double total = 0.0, cgst = 0.0, sgst = 0.0, igst = 0.0;
        const QString& p = k->money_prefix;
        while (st.step()) {
            const QString number = st.text(0);
            const QString party = st.text(1);
            // The gst_split column goes in as its raw value, so split can tell a stored rule from
            // an empty one.
            const ReportGst g = ctx.split(party, st.value(6), st.real(4));
            const double net = st.real(5);
            ReportRow row = textRow(
                {number, party, shownDate(st.text(2)), money(p, st.real(3)), money(p, g.cgst),
                 money(p, g.sgst), money(p, g.igst), money(p, net), QString()},
                voucherRowPayload(number, QLatin1String(k->row_type)));
            t.rows.push_back(std::move(row));
            total += net;
            cgst += g.cgst;
            sgst += g.sgst;
            igst += g.igst;
        }
        // The total text always uses "Rs. ", whatever money_prefix the rows use.
        t.total_text = QLatin1String(k->summary) + QStringLiteral(": Rs. ") + fixed(total) +
                       QStringLiteral(" | CGST: Rs. ") + fixed(cgst) +
                       QStringLiteral(" | SGST: Rs. ") + fixed(sgst) +
                       QStringLiteral(" | IGST: Rs. ") + fixed(igst);
    } else if (report == QLatin1String("Receipts") || report == QLatin1String("Payments")) {
        const bool receipts = report == QLatin1String("Receipts");
        // Payments put the payee before the source account. The SELECT below lists its columns in
        // the same order as each header list.
        t.headers = receipts ? QStringList{"Voucher No", "From",   "To",     "Date",
                                           "Narration",  "Amount", "Actions"}
                             : QStringList{"Voucher No", "Paid To", "From",   "Date",
                                           "Narration",  "Amount",  "Actions"};
        Statement st = ctx.db().prepare(
            receipts ? sql({"SELECT voucher_no, received_from, deposit_to, date, narration, amount "
                            "FROM receipts",
                            kWhere})
                     : sql({"SELECT voucher_no, pay_to, payment_from, date, narration, amount "
                            "FROM payments",
                            kWhere}));
        st.bindText(1, from).bindText(2, to);
        double total = 0.0;
        while (st.step()) {
            const double amount = st.real(5);
            t.rows.push_back(
                textRow({st.text(0), st.text(1), st.text(2), shownDate(st.text(3)), st.text(4),
                         money(kRupee, amount), QString()},
                        voucherRowPayload(st.text(0), receipts ? QStringLiteral("Receipt")
                                                               : QStringLiteral("Payment"))));
            total += amount;
        }
        t.total_text = (receipts ? QStringLiteral("Total Receipts: Rs. ")
                                 : QStringLiteral("Total Payments: Rs. ")) +
                       fixed(total);
    } else if (report == QLatin1String("Journal Report")) {
        t.headers = QStringList{"Voucher No", "Date",      "Debit Ledger", "Credit Ledger",
                                "Amount",     "Narration", "Actions"};
        Statement st =
            ctx.db().prepare(sql({"SELECT voucher_no, date, debit_ledger, "
                                  "credit_ledger, amount, narration FROM "
                                  "journal_entries",
                                  kWhere}));
        st.bindText(1, from).bindText(2, to);
        double total = 0.0;
        while (st.step()) {
            const double amount = st.real(4);
            t.rows.push_back(textRow({st.text(0), shownDate(st.text(1)), st.text(2), st.text(3),
                                      money(kRupee, amount), st.text(5), QString()},
                                     voucherRowPayload(st.text(0), QStringLiteral("Journal"))));
            total += amount;
        }
        t.total_text = QStringLiteral("Total Journal Amount: Rs. ") + fixed(total);
    } else if (report == QLatin1String("Stock Journal Report")) {
        // Value is again the consumption total, and production items are only listed.
        t.headers = QStringList{"Voucher No",       "Date",        "Consumption Items",
                                "Production Items", "Total Value", "Narration",
                                "Actions"};
        Statement st =
            ctx.db().prepare(sql({"SELECT voucher_no, date, consumption_items, "
                                  "production_items, narration FROM stock_journals",
                                  kWhere}));
        st.bindText(1, from).bindText(2, to);
        double total = 0.0;
        while (st.step()) {
            const std::vector<JournalLine> used = readStockJournalLines(st.text(2));
            const double value = consumptionValue(used);
            t.rows.push_back(
                textRow({st.text(0), shownDate(st.text(1)), linesText(used),
                         linesText(readStockJournalLines(st.text(3))), money(kRupee, value),
                         st.text(4), QString()},
                        voucherRowPayload(st.text(0), QStringLiteral("Stock Journal"))));
            total += value;
        }
        t.total_text = QStringLiteral("Total Stock Journal Value: Rs. ") + fixed(total);
    } else {
        return std::nullopt;
    }
    // The back row is padded to the final header count, so the table has as many cells in every
    // row as it has headers.
    pad(t.rows.front());
    return t;
}

// ---------------------------------------------------------------------------------------------
// GST Report

namespace {

// Each calendar month keeps its outward and inward sums apart. The GST figures are the sum of the
// three tax parts on each side.
struct GstMonth {
    double out_taxable = 0.0, out_cgst = 0.0, out_sgst = 0.0, out_igst = 0.0, out_total = 0.0;
    double in_taxable = 0.0, in_cgst = 0.0, in_sgst = 0.0, in_igst = 0.0, in_total = 0.0;
    double outGst() const { return out_cgst + out_sgst + out_igst; }
    double inGst() const { return in_cgst + in_sgst + in_igst; }
};

// shaded differs from this only in putting the colour text into the cell's second field.
ReportCell plain(const QString& text) { return ReportCell{text, {}, {}, false}; }

ReportCell shaded(const QString& text, const char* colour) {
    return ReportCell{text, QLatin1String(colour), {}, false};
}

}  // namespace

ReportTable gst_report(ReportContext& ctx, const Period& period) {
    ReportTable t;
    t.headers =
        QStringList{"Month", "Description", "Taxable", "CGST", "SGST", "IGST", "Total Amount"};
    const QString from = period.from.toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = period.to.toString(QStringLiteral("yyyy-MM-dd"));
    std::map<QString, GstMonth> months;

    // Returns carry sign −1, so a credit note lowers outward supplies and a debit note lowers
    // inward supplies.
    struct Source {
        const char* table;
        bool outward;
        int sign;           // +1 vouchers, -1 returns
        bool total_is_net;  // the total moves by net_amount (else taxable + GST)
    };
    // Sales totals are built as taxable + GST; every other source uses its stored net.
    static const Source kSources[] = {
        {"sales", true, 1, false},
        {"credit_notes", true, -1, true},
        {"purchases", false, 1, true},
        {"debit_notes", false, -1, true},
    };
    // One voucher inside the period, as the sums read it.
    struct InPeriod {
        QString date, party;
        QVariant gst_split;
        double taxable = 0.0, gst = 0.0, net = 0.0;
    };
    // Reused for each source and cleared at the start of each pass.
    std::vector<InPeriod> inPeriod;
    for (const Source& src : kSources) {
        inPeriod.clear();
        eachTaxVoucher(ctx, src.table, [&](const VoucherView& v) {
            // Only vouchers dated inside the period by text comparison are kept. Their amounts are
            // read once here with storedReal.
            if (!storedDateWithin(v.date, from, to)) return;
            inPeriod.push_back({v.date.toString(), textOf(v.party), v.gst_split,
                                storedReal(v.taxable), storedReal(v.gst), storedReal(v.net)});
        });
        // Added by date, then in storage order, as the table's date index gives a period's rows:
        // amounts with more than two decimals can round apart when added in another order.
        std::stable_sort(inPeriod.begin(), inPeriod.end(),
                         [](const InPeriod& a, const InPeriod& b) { return a.date < b.date; });
        // Month keys come from each voucher's own date, so a period spanning several months gives
        // one group per month.
        for (const InPeriod& v : inPeriod) {
            GstMonth& m = months[month_key(v.date)];
            const ReportGst g = ctx.split(v.party, v.gst_split, v.gst);
            // For example, a sale with taxable 1000 and GST 180 adds 1180 to out_total, and a
            // credit note with net 590 takes 590 off it.
            const double total = src.total_is_net ? v.net : v.taxable + v.gst;
            const double s = src.sign;
            if (src.outward) {
                m.out_taxable += s * v.taxable;
                m.out_cgst += s * g.cgst;
                m.out_sgst += s * g.sgst;
                m.out_igst += s * g.igst;
                m.out_total += s * total;
            } else {
                m.in_taxable += s * v.taxable;
                m.in_cgst += s * g.cgst;
                m.in_sgst += s * g.sgst;
                m.in_igst += s * g.igst;
                m.in_total += s * total;
            }
        }
    }

    double outward = 0.0, inward = 0.0;
    // Months come oldest first. Each month gives four rows: outward, inward, net payable and a
    // blank spacer.
    for (const auto& [key, m] : months) {
        ReportRow out;
        out.cells = {shaded(key, "#e6f4ea"),
                     shaded(QStringLiteral("Outward Supplies (Sales)"), "#e6f4ea"),
                     plain(money(kRupee, m.out_taxable)),
                     plain(money(kRupee, m.out_cgst)),
                     plain(money(kRupee, m.out_sgst)),
                     plain(money(kRupee, m.out_igst)),
                     plain(money(kRupee, m.out_total))};
        ReportRow in;
        in.cells = {shaded(QString(), "#feefee"),
                    shaded(QStringLiteral("Inward Supplies (Purchases)"), "#feefee"),
                    plain(money(kRupee, m.in_taxable)),
                    plain(money(kRupee, m.in_cgst)),
                    plain(money(kRupee, m.in_sgst)),
                    plain(money(kRupee, m.in_igst)),
                    plain(money(kRupee, m.in_total))};
        // Net payable is outward GST minus inward GST. For example 180 − 90 gives 90, and a month
        // with more input tax shows a negative figure.
        ReportRow net = textRow({QString(), QStringLiteral("Net GST Payable"), QString(), QString(),
                                 QString(), QString(), money(kRupee, m.outGst() - m.inGst())});
        net.cells[1].bold = true;
        net.cells[6].bold = true;
        t.rows.push_back(std::move(out));
        t.rows.push_back(std::move(in));
        t.rows.push_back(std::move(net));
        t.rows.push_back(
            textRow({QString(), QString(), QString(), QString(), QString(), QString(), QString()}));
        // The footer sums tax only; taxable amounts and totals are not carried into it.
        outward += m.outGst();
        inward += m.inGst();
    }
    t.total_text = QStringLiteral("Total Outward GST: Rs. ") + fixed(outward) +
                   QStringLiteral(" | Total Inward GST (ITC): Rs. ") + fixed(inward) +
                   QStringLiteral(" | Net Payable: Rs. ") + fixed(outward - inward);
    return t;
}

// ---------------------------------------------------------------------------------------------
// Column sizing and the whole rebuild

ColumnSizing column_sizing(const QString& report, int column_count) {
    // Pairs in fixed are (column index, width). Columns in stretch share the rest of the space,
    // and an index in neither list keeps the default sizing.
    ColumnSizing s;
    // Seven columns covers the GST Report, receipts and payments, and any other seven-column
    // table. The last group includes the journal and stock journal lists.
    if (column_count == 7) {
        if (report == QLatin1String("GST Report")) {
            s.fixed = {{0, 120}, {2, 120}, {3, 90}, {4, 90}, {5, 90}, {6, 130}};
            s.stretch = {1};
        } else if (report == QLatin1String("Receipts") || report == QLatin1String("Payments")) {
            s.fixed = {{2, 130}, {3, 110}, {4, 150}, {5, 110}, {6, 150}};
            s.stretch = {0, 1};
        } else {
            s.fixed = {{1, 130}, {2, 110}, {3, 150}, {4, 110}, {6, 150}};
            s.stretch = {0, 5};
        }
    } else if (column_count == 8) {
        s.fixed = {{0, 110}, {1, 90}, {4, 110}, {5, 110}, {6, 120}, {7, 150}};
        s.stretch = {2, 3};
    } else if (column_count == 9) {
        s.fixed = {{2, 110}, {3, 110}, {4, 90}, {5, 90}, {6, 90}, {7, 120}, {8, 150}};
        s.stretch = {0, 1};
    } else {
        // Any other column count only stretches the first column.
        s.stretch = {0};
    }
    return s;
}

ReportTable build_report(Books& books, const ReportRequest& request) {
    ReportContext ctx(books);
    const QString& name = request.report;
    // A month list without a chosen month keeps the all-stretch sizing set by monthly_summary. A
    // report it does not know gives an empty table.
    if (is_month_list_report(name)) {
        if (!request.drill_month) {
            std::optional<ReportTable> list = monthly_summary(ctx, name);
            return list ? std::move(*list) : ReportTable{};
        }
        // The drilled period is the chosen month's first to last day. A key that does not read as
        // a month falls back to the request's period.
        const std::optional<Period> bounds = month_bounds(*request.drill_month);
        std::optional<ReportTable> t =
            drilled_month(ctx, name, *request.drill_month, bounds ? *bounds : request.period);
        if (!t) return ReportTable{};
        t->sizing = column_sizing(name, t->headers.size());
        // Moved out: a drilled month may hold every voucher of a busy month.
        return std::move(*t);
    }
    if (name == QLatin1String("GST Report")) {
        ReportTable t = gst_report(ctx, request.period);
        t.sizing = column_sizing(name, t.headers.size());
        return t;
    }
    ReportTable t;
    // The remaining reports come from the balance, ledger and stock builders and get the same
    // column sizing. Any other name gives an empty table.
    if (name == QLatin1String("Receivables") || name == QLatin1String("Payables")) {
        t = _show_party_balance_report(books, name);
    } else if (name == QLatin1String("Ledger Report")) {
        t = ledger_report(books, request.ledger_name, request.period);
    } else if (name == QLatin1String("Item Ledger")) {
        t = item_ledger(books, request.item_name, request.period);
    } else if (name == QLatin1String("Stock Summary")) {
        t = stock_summary(books, request.period);
    } else {
        return ReportTable{};
    }
    t.sizing = column_sizing(name, t.headers.size());
    return t;
}

}  // namespace zubo::reports
