/*
 * Holds the ledger master's rules that need no widgets: the groups with the side each implies,
 * which detail fields a group shows, how many columns the detail grid takes, building a ledger
 * record from the form's texts, the balance and detail texts the lists show, and the search test
 * the lists filter with. New and altered ledgers are built the same way. They differ only in where
 * their running balance comes from: a new one copies its opening, an altered one keeps the stored
 * closing.
 */
#include "masters/ledger_rules.h"

#include <QRegularExpression>
#include <memory>

#include "common/numbers.h"

namespace masters {

namespace {

// One row of kGroups: a group's name and the side, DR or CR, that it implies.
struct GroupRow {
    const char* name;
    const char* side;
};

// The groups in the order the drop-downs list them, with the side each implies. Asset and
// expense groups carry debit balances; liabilities, capital, income, taxes owed and purchase
// returns credit ones. The groups that are neither (branches, suspense, purchases, services)
// fall to the debit side with every other name.
const GroupRow kGroups[] = {
    {"Capital Account", "CR"},   {"Reserves & Surplus", "CR"},     {"Secured Loans", "CR"},
    {"Unsecured Loans", "CR"},   {"Current Liabilities", "CR"},    {"Provisions", "CR"},
    {"Duties & Taxes", "CR"},    {"Bank Accounts", "DR"},          {"Cash-in-Hand", "DR"},
    {"Sundry Debtors", "DR"},    {"Sundry Creditors", "CR"},       {"Fixed Assets", "DR"},
    {"Investments", "DR"},       {"Loans & Advances", "DR"},       {"Branch/Divisions", "DR"},
    {"Suspense Account", "DR"},  {"Miscellaneous Expenses", "DR"}, {"Direct Expenses", "DR"},
    {"Indirect Expenses", "DR"}, {"Direct Income", "CR"},          {"Indirect Income", "CR"},
    {"Sales Accounts", "CR"},    {"Purchase Accounts", "DR"},      {"Stock-in-Hand", "DR"},
    {"Service Accounts", "DR"},  {"Payroll Expenses", "DR"},       {"Miscellaneous Income", "CR"},
    {"Purchase Returns", "CR"},
};

// Trims, lowercases and folds each run of whitespace into one blank. For example, "
// Sundry\tDebtors " becomes "sundry debtors".
QString normalized(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.trimmed().toLower().replace(blanks, QStringLiteral(" "));
}

// A blank side reads as DR, so every balance text starts with a side.
QString sideText(const QVariant& side) {
    return zubo::isBlank(side) ? QStringLiteral("DR") : zubo::textOf(side);
}

QString trimmed(const QString& text) { return text.trimmed(); }

// The detail texts are trimmed, but group, side and GST type are stored exactly as the form gave
// them. The caller passes the name already trimmed.
void fillCommon(zubo::LedgerRecord& rec, const LedgerFormTexts& form, const QString& name,
                double amount) {
    rec.name = name;
    rec.group = form.group;
    rec.opening_type = form.side;
    rec.opening_amount = amount;
    rec.bank_account = trimmed(form.bank_account);
    rec.bank_branch = trimmed(form.bank_branch);
    rec.bank_ifsc = trimmed(form.bank_ifsc);
    rec.address = trimmed(form.address);
    rec.state = trimmed(form.state);
    rec.gst_number = trimmed(form.gst_number);
    rec.gst_type = form.gst_type;
}

}  // namespace

QString two_decimals_text(const QVariant& amount) {
    if (zubo::isBlank(amount)) return zubo::fixed(0.0);
    bool ok = false;
    double value = 0.0;
    if (amount.type() == QVariant::String) {
        ok = zubo::parseNumber(amount.toString(), &value);
    } else {
        value = amount.toDouble(&ok);
    }
    return ok ? zubo::fixed(value) : zubo::textOf(amount).trimmed();
}

// Built once, on first use, from kGroups, so the drop-down order is the table order.
const QStringList& group_options() {
    static const QStringList groups = [] {
        QStringList list;
        for (const GroupRow& row : kGroups) list << QString::fromLatin1(row.name);
        return list;
    }();
    return groups;
}

// Matches exactly, case included. Any other name, the empty one too, gets DR.
QString get_closing_balance(const QString& group) {
    for (const GroupRow& row : kGroups) {
        if (group == QLatin1String(row.name)) return QString::fromLatin1(row.side);
    }
    return QStringLiteral("DR");
}

const QStringList& gst_type_options() {
    static const QStringList types = {QStringLiteral("Regular"), QStringLiteral("Composition"),
                                      QStringLiteral("Unregistered")};
    return types;
}

LedgerDetailKind ledger_detail_kind(const QString& group) {
    if (group == QLatin1String("Bank Accounts")) return LedgerDetailKind::Bank;
    if (group == QLatin1String("Sundry Debtors") || group == QLatin1String("Sundry Creditors"))
        return LedgerDetailKind::Party;
    return LedgerDetailKind::None;
}

// A width of 0 or less falls back to fallback_width. The grid gets two columns only at
// kTwoColumnWidth or wider.
int details_column_count(int area_width, int fallback_width) {
    const int width = area_width > 0 ? area_width : fallback_width;
    return width >= kTwoColumnWidth ? 2 : 1;
}

LedgerFromForm build_new_ledger(const LedgerFormTexts& form) {
    LedgerFromForm out;
    const QString name = form.name.trimmed();
    if (name.isEmpty()) {
        out.problem = LedgerFormProblem::EmptyName;
        return out;
    }
    // An amount that cannot be read stops the build with no record; a record exists only when both
    // checks pass.
    const std::optional<double> amount = parse_opening_amount(form.amount, form.plain_amount);
    if (!amount) {
        out.problem = LedgerFormProblem::UnreadableAmount;
        return out;
    }
    auto rec = std::make_shared<zubo::LedgerRecord>();
    fillCommon(*rec, form, name, *amount);
    // A new ledger's running balance starts as its opening, negative amounts included.
    rec->closing_type = form.side;
    rec->closing_amount = *amount;
    out.record = std::move(rec);
    return out;
}

LedgerFromForm build_altered_ledger(const LedgerFormTexts& form,
                                    const zubo::LedgerRecord& current) {
    LedgerFromForm out;
    const QString name = form.name.trimmed();
    if (name.isEmpty()) {
        out.problem = LedgerFormProblem::EmptyName;
        return out;
    }
    const std::optional<double> amount = parse_opening_amount(form.amount, form.plain_amount);
    if (!amount) {
        out.problem = LedgerFormProblem::UnreadableAmount;
        return out;
    }
    auto rec = std::make_shared<zubo::LedgerRecord>();
    fillCommon(*rec, form, name, *amount);
    // The running balance is what postings made of it; the saver (replace_ledger) moves it by
    // the change of the opening.
    rec->closing_type = current.closing_type;
    rec->closing_amount = current.closing_amount;
    out.record = std::move(rec);
    return out;
}

QString opening_balance_text(const zubo::LedgerRecord& ledger) {
    return sideText(ledger.opening_type) + QLatin1Char(' ') +
           two_decimals_text(ledger.opening_amount);
}

QString closing_balance_text(const zubo::LedgerRecord& ledger) {
    return sideText(ledger.closing_type) + QLatin1Char(' ') +
           two_decimals_text(ledger.closing_amount);
}

// Only bank and party groups have a detail text; every other group gets an empty string.
QString ledger_details_text(const zubo::LedgerRecord& ledger) {
    using zubo::textOf;
    switch (ledger_detail_kind(textOf(ledger.group))) {
        case LedgerDetailKind::Bank:
            return QStringLiteral("Account: %1 | Branch: %2 | IFSC: %3")
                .arg(textOf(ledger.bank_account), textOf(ledger.bank_branch),
                     textOf(ledger.bank_ifsc));
        case LedgerDetailKind::Party:
            return QStringLiteral("Address: %1 | State: %2 | GST: %3 | Type: %4")
                .arg(textOf(ledger.address), textOf(ledger.state), textOf(ledger.gst_number),
                     textOf(ledger.gst_type));
        case LedgerDetailKind::None:
            break;
    }
    return QString();
}

// Tries three tests on normalized text: the whole query as a substring, the query as a prefix of
// the words' initials, and each query word either starting some word or occurring anywhere. For
// example, "sd" matches "Sundry Debtors" by its initials, and "deb sun" matches by word starts
// although the order differs.
bool text_matches_search(const QString& text, const QString& query) {
    const QString q = normalized(query);
    // A blank query matches every row.
    if (q.isEmpty()) return true;
    const QString haystack = normalized(text);
    if (haystack.contains(q)) return true;

    const QStringList words = haystack.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString initials;
    // SkipEmptyParts leaves no empty words, so front() always finds a character.
    for (const QString& word : words) initials += word.front();
    if (initials.startsWith(q)) return true;

    const QStringList tokens = q.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool everyTokenStartsAWord = true;
    bool everyTokenOccurs = true;
    for (const QString& token : tokens) {
        bool starts = false;
        for (const QString& word : words) {
            if (word.startsWith(token)) {
                starts = true;
                break;
            }
        }
        everyTokenStartsAWord = everyTokenStartsAWord && starts;
        everyTokenOccurs = everyTokenOccurs && haystack.contains(token);
    }
    return everyTokenStartsAWord || everyTokenOccurs;
}

}  // namespace masters
