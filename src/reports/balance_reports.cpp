#include "reports/balance_reports.h"

#include "common/numbers.h"
#include "common/records.h"
#include "reports/voucher_reports.h"
#include "store/books.h"
#include "store/database.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zubo::reports {

namespace {

const QString kRupee = QString(QChar(0x20B9));
const QString kRs = QStringLiteral("Rs. ");

QString storedText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// A master's amount or quantity as the reports read it: no value, empty text and text that is no
// plain number all count as 0 (the masters keep what was typed; a report must still show).
double masterNumber(const QVariant& value) {
    if (!value.isValid()) return 0.0;
    if (value.userType() == QMetaType::QString) {
        double out = 0.0;
        return parseNumber(value.toString(), &out) ? out : 0.0;
    }
    bool ok = false;
    const double out = value.toDouble(&ok);
    return ok && std::isfinite(out) ? out : 0.0;
}

// "DR" unless the trimmed, upper-cased text is "CR".
QString sideOf(const QVariant& type) {
    return textOf(type).trimmed().toUpper() == QLatin1String("CR") ? QStringLiteral("CR")
                                                                   : QStringLiteral("DR");
}

bool isDigitOrPoint(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

// Whitespace inside one line of an items text.
bool isLineBlank(QChar c) {
    return c != QLatin1Char('\n') && c != QLatin1Char('\r') && c.isSpace();
}

// A run of digits and points as a number; false when it does not read as one ("1.2.3", ".").
bool readQuantity(QStringView run, double* out) {
    char buf[64];
    if (run.isEmpty() || run.size() >= static_cast<qsizetype>(sizeof buf)) return false;
    for (qsizetype i = 0; i < run.size(); ++i) buf[i] = static_cast<char>(run[i].unicode());
    const char* end = buf + run.size();
    const auto result = std::from_chars(buf, end, *out);
    return result.ec == std::errc() && result.ptr == end;
}

// Movement of a statement: where it sorts, what it shows and which side it moves.
struct Movement {
    QString date;
    qint64 id = 0;
    QString type;
    QString ref;
    QString particulars;
    double amount = 0.0;
    bool debit = true;  // Ledger Report: a debit to the ledger; Item Ledger: inward
    bool actionable = true;
};

// By date text, then storage id; equal pairs stay in the order they were collected.
void sortMovements(std::vector<Movement>& moves) {
    std::stable_sort(moves.begin(), moves.end(), [](const Movement& a, const Movement& b) {
        const int c = QString::compare(a.date, b.date);
        return c != 0 ? c < 0 : a.id < b.id;
    });
}

// "DR 1500.00"; CR while the running figure is below 0.
QString sidedText(double running, const QString& between) {
    return (running < 0 ? QStringLiteral("CR") : QStringLiteral("DR")) + between +
           fixed(std::fabs(running));
}

ReportRow statementRow(const Movement& m, const QString& debitText, const QString& creditText,
                       const QString& closingText) {
    ReportRow row = textRow({reportDateText(m.date), m.type, m.ref, m.particulars, debitText,
                             creditText, closingText, QString()});
    if (m.actionable && !m.ref.trimmed().isEmpty()) row.payload = voucherRowPayload(m.ref, m.type);
    return row;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Receivables and Payables

SidedAmount _normalized_ledger_balance(const LedgerRecord& ledger) {
    SidedAmount b{sideOf(ledger.closing_type), masterNumber(ledger.closing_amount)};
    if (b.amount < 0) {
        b.amount = -b.amount;
        b.side = b.side == QLatin1String("DR") ? QStringLiteral("CR") : QStringLiteral("DR");
    }
    return b;
}

ReportTable _show_party_balance_report(Books& books, const QString& report_type) {
    const bool receivables = report_type == QLatin1String("Receivables");
    const QString group =
        receivables ? QStringLiteral("Sundry Debtors") : QStringLiteral("Sundry Creditors");
    const QString dueSide = receivables ? QStringLiteral("DR") : QStringLiteral("CR");
    const QString dueLabel = receivables ? QStringLiteral("Receivable") : QStringLiteral("Payable");
    const QString otherLabel = QStringLiteral("Advance / Adjustment");

    ReportTable t;
    t.headers = QStringList{"Party", "GSTIN", "State", "Balance Type", "Outstanding", "Status"};
    struct Party {
        const LedgerRecord* ledger;
        SidedAmount balance;
        bool due;
        QString key;
    };
    std::vector<Party> parties;
    for (const LedgerPtr& l : books.ledgers) {
        if (textOf(l->group) != group) continue;
        const SidedAmount b = _normalized_ledger_balance(*l);
        if (b.amount == 0.0) continue;
        parties.push_back({l.get(), b, b.side == dueSide, textOf(l->name).toLower()});
    }
    std::stable_sort(parties.begin(), parties.end(), [](const Party& a, const Party& b) {
        if (a.due != b.due) return a.due;
        return a.key < b.key;
    });

    double due = 0.0, advance = 0.0;
    for (const Party& p : parties) {
        const QString name = textOf(p.ledger->name);
        ReportRow row =
            textRow({name, textOf(p.ledger->gst_number), textOf(p.ledger->state), p.balance.side,
                     kRs + fixed(p.balance.amount), p.due ? dueLabel : otherLabel},
                    {{QStringLiteral("ledger_name"), name}});
        for (ReportCell& c : row.cells) {
            c.background = p.due ? QStringLiteral("#dcfce7") : QStringLiteral("#fef3c7");
            c.foreground = p.due ? QStringLiteral("#166534") : QStringLiteral("#92400e");
        }
        (p.due ? due : advance) += p.balance.amount;
        t.rows.push_back(std::move(row));
    }
    t.total_text = QStringLiteral("Total ") + dueLabel + QStringLiteral("s: Rs. ") + fixed(due) +
                   QStringLiteral(" | Advance/Adjustment: Rs. ") + fixed(advance) +
                   QStringLiteral(" | Parties: ") + QString::number(t.rows.size());
    return t;
}

// ---------------------------------------------------------------------------------------------
// Ledger Report

namespace {

// Receipts, payments and journals: two ledger columns, the ledger is debited when it stands in
// the first.
struct PairSource {
    const char* sql;  // id, date, number, debited ledger, credited ledger, narration, amount
    const char* type;
    bool actionable;
};

const PairSource kPairSources[] = {
    {"SELECT id, date, voucher_no, deposit_to, received_from, narration, amount FROM receipts "
     "WHERE date BETWEEN ? AND ? AND (received_from = ? OR deposit_to = ?)",
     "Receipt", true},
    {"SELECT id, date, voucher_no, pay_to, payment_from, narration, amount FROM payments "
     "WHERE date BETWEEN ? AND ? AND (pay_to = ? OR payment_from = ?)",
     "Payment", true},
    {"SELECT id, date, voucher_no, debit_ledger, credit_ledger, narration, amount FROM "
     "journal_entries WHERE date BETWEEN ? AND ? AND (debit_ledger = ? OR credit_ledger = ?)",
     "Journal", false},
};

// The vouchers a ledger's group sees: which table, what each row reads and which side it moves.
enum class Take { All, GstAboveZero, Mode, PartyOnCredit };

// The four voucher tables a group reads, with their number, party and mode columns.
struct VoucherTable {
    const char* table;
    const char* type;
    const char* number;
    const char* party;
    const char* mode;
};
const VoucherTable kSales{"sales", "Sales", "invoice_no", "customer", "payment_mode"};
const VoucherTable kPurchases{"purchases", "Purchase", "invoice_no", "supplier", "payment_mode"};
const VoucherTable kCreditNotes{"credit_notes", "Credit Note", "note_no", "customer", "mode"};
const VoucherTable kDebitNotes{"debit_notes", "Debit Note", "note_no", "supplier", "mode"};

struct GroupSource {
    const VoucherTable* table;
    const char* amount;
    bool debit;
    const char* prefix;  // particulars: prefix, party (or fixed_party), suffix
    const char* suffix;
    const char* fixed_party = nullptr;  // nullptr: the row's party
};

struct GroupRule {
    const char* group;  // nullptr: every other group
    Take take;
    std::vector<GroupSource> sources;
};

const std::vector<GroupRule>& groupRules() {
    static const char* const kTaxable = "taxable_amount";
    static const char* const kGst = "gst_amount";
    static const char* const kNet = "net_amount";
    static const std::vector<GroupRule> kRules = {
        {"Sales Accounts",
         Take::All,
         {{&kSales, kTaxable, false, "By ", ""}, {&kCreditNotes, kTaxable, true, "To ", ""}}},
        {"Purchase Accounts",
         Take::All,
         {{&kPurchases, kTaxable, true, "To ", ""}, {&kDebitNotes, kTaxable, false, "By ", ""}}},
        {"Duties & Taxes",
         Take::GstAboveZero,
         {{&kSales, kGst, false, "By ", " (Output Tax)"},
          {&kPurchases, kGst, true, "To ", " (Input Tax)"},
          {&kCreditNotes, kGst, true, "To ", " (Output Tax Reversal)"},
          {&kDebitNotes, kGst, false, "By ", " (Input Tax Reversal)"}}},
        {"Cash-in-Hand",
         Take::Mode,
         {{&kSales, "total_amount", true, "To Sales A/c (", ")"},
          {&kCreditNotes, kNet, false, "By Sales Return A/c (", ")"},
          {&kPurchases, kNet, false, "By Purchase A/c (", ")"},
          {&kDebitNotes, kNet, true, "To Purchase Return A/c (", ")"}}},
        {nullptr,
         Take::PartyOnCredit,
         {{&kSales, "total_amount", true, "To Sales A/c (", ")", "Credit Sale"},
          {&kCreditNotes, kNet, false, "By Sales Return A/c (", ")", "Sales Return"},
          {&kPurchases, kNet, false, "By Purchase A/c (", ")", "Credit Purchase"},
          {&kDebitNotes, kNet, true, "To Purchase Return A/c (", ")", "Purchase Return"}}},
    };
    return kRules;
}

// The rule of a group; "Bank Accounts" reads as "Cash-in-Hand" with the mode "Bank".
const GroupRule& ruleOf(const QString& group, QString* mode) {
    const auto& rules = groupRules();
    if (group == QLatin1String("Cash-in-Hand") || group == QLatin1String("Bank Accounts")) {
        *mode = group == QLatin1String("Cash-in-Hand") ? QStringLiteral("Cash")
                                                       : QStringLiteral("Bank");
        return rules[3];
    }
    *mode = QStringLiteral("Credit");
    for (const GroupRule& r : rules)
        if (r.group && group == QLatin1String(r.group)) return r;
    return rules.back();
}

}  // namespace

ReportTable ledger_report(Books& books, const QString& ledger_name, const Period& period) {
    ReportTable t;
    t.headers = QStringList{"Date",  "Type",   "Ref No",  "Particulars",
                            "Debit", "Credit", "Balance", "Actions"};
    const LedgerRecord* ledger = nullptr;
    for (const LedgerPtr& l : books.ledgers) {
        if (textOf(l->name) == ledger_name) {
            ledger = l.get();
            break;
        }
    }
    if (!ledger) return t;

    // The opening comes from the master alone; a side that is neither "DR" nor "CR" reads as DR
    // for the cell and the running balance alike.
    const QString openingSide = sideOf(ledger->opening_type);
    const double openingAmount = masterNumber(ledger->opening_amount);
    const bool openingDebit = openingSide == QLatin1String("DR");
    t.rows.push_back(
        textRow({QString(), QStringLiteral("Opening"), QString(), QStringLiteral("Opening Balance"),
                 openingDebit ? kRupee + fixed(openingAmount) : QString(),
                 openingDebit ? QString() : kRupee + fixed(openingAmount),
                 openingSide + QLatin1Char(' ') + fixed(openingAmount), QString()}));
    double running = openingDebit ? openingAmount : -openingAmount;

    const QString from = storedText(period.from);
    const QString to = storedText(period.to);
    Database& db = books.conn();
    std::vector<Movement> moves;

    for (const PairSource& src : kPairSources) {
        Statement st = db.prepare(QLatin1String(src.sql));
        st.bindText(1, from).bindText(2, to).bindText(3, ledger_name).bindText(4, ledger_name);
        const QString type = QLatin1String(src.type);
        while (st.step()) {
            const bool debit = st.text(3) == ledger_name;
            const QString narration = st.text(5);
            QString particulars = debit ? st.text(4) : st.text(3);
            if (!narration.isEmpty())
                particulars += QStringLiteral(" (") + narration + QLatin1Char(')');
            moves.push_back({st.text(1), st.integer(0), type, st.text(2), particulars, st.real(6),
                             debit, src.actionable});
        }
    }

    QString mode;
    const GroupRule& rule = ruleOf(textOf(ledger->group), &mode);
    for (const GroupSource& src : rule.sources) {
        const VoucherTable& vt = *src.table;
        QString sql =
            QStringLiteral("SELECT id, date, %1, %2, %3 FROM %4 WHERE date BETWEEN ? AND ?")
                .arg(QLatin1String(vt.number), QLatin1String(vt.party), QLatin1String(src.amount),
                     QLatin1String(vt.table));
        if (rule.take == Take::Mode || rule.take == Take::PartyOnCredit)
            sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(vt.mode));
        if (rule.take == Take::PartyOnCredit)
            sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(vt.party));
        Statement st = db.prepare(sql);
        st.bindText(1, from).bindText(2, to);
        if (rule.take == Take::Mode || rule.take == Take::PartyOnCredit) st.bindText(3, mode);
        if (rule.take == Take::PartyOnCredit) st.bindText(4, ledger_name);
        const QString prefix = QLatin1String(src.prefix);
        const QString suffix = QLatin1String(src.suffix);
        const QString type = QLatin1String(vt.type);
        while (st.step()) {
            const double amount = st.real(4);
            if (rule.take == Take::GstAboveZero && !(amount > 0)) continue;
            const QString party = src.fixed_party ? QLatin1String(src.fixed_party) : st.text(3);
            moves.push_back({st.text(1), st.integer(0), type, st.text(2), prefix + party + suffix,
                             amount, src.debit, true});
        }
    }

    sortMovements(moves);
    t.rows.reserve(moves.size() + 1);
    for (const Movement& m : moves) {
        running += m.debit ? m.amount : -m.amount;
        const QString amount = kRupee + fixed(m.amount);
        t.rows.push_back(statementRow(m, m.debit ? amount : QString(), m.debit ? QString() : amount,
                                      sidedText(running, QStringLiteral(" "))));
    }
    t.total_text =
        QStringLiteral("Closing Balance: ") + sidedText(running, QStringLiteral(" Rs. "));
    return t;
}

// ---------------------------------------------------------------------------------------------
// Item Ledger

namespace {

// The quantity of the first line of `items` in which `name` (literally, case counting) is
// followed by one blank, "x", a run of digits and points, one blank and "@"; the name may stand
// inside a longer one. Calls `take` once per such line with the quantity read from the run; a
// run that does not read as a number drops its line.
template <typename Take>
void forEachNamedLine(const QString& items, const QString& name, Take take) {
    const int n = items.size();
    const int len = name.size();
    int from = 0;
    while (from < n) {
        const int at = items.indexOf(name, from);
        if (at < 0) return;
        int p = at + len;
        bool matched = false;
        if (p + 1 < n && isLineBlank(items[p]) && items[p + 1] == QLatin1Char('x')) {
            p += 2;
            const int run = p;
            while (p < n && isDigitOrPoint(items[p])) ++p;
            if (p > run && p + 1 < n && isLineBlank(items[p]) && items[p + 1] == QLatin1Char('@')) {
                matched = true;
                double qty = 0.0;
                if (readQuantity(QStringView(items).mid(run, p - run), &qty)) take(qty);
            }
        }
        if (!matched) {
            from = at + 1;
            continue;
        }
        // One movement per line: go on at the next line.
        const int eol = items.indexOf(QLatin1Char('\n'), p);
        if (eol < 0) return;
        from = eol + 1;
    }
}

struct ItemSource {
    const char* sql;  // id, date, number, party, items
    const char* type;
    const char* particulars;
    bool inward;
};

// Only rows whose items text holds the name can move the item, and only the period's movements
// change the statement (the opening is worked back from the current quantity), so both narrow
// the read.
const ItemSource kItemSources[] = {
    {"SELECT id, date, invoice_no, supplier, items FROM purchases", "Purchase", "Supplier: ", true},
    {"SELECT id, date, note_no, supplier, items FROM debit_notes", "Debit Note",
     "Supplier: ", false},
    {"SELECT id, date, invoice_no, customer, items FROM sales", "Sales", "Customer: ", false},
    {"SELECT id, date, note_no, customer, items FROM credit_notes", "Credit Note",
     "Customer: ", true},
};

QString quantityCell(double qty) { return qty == 0.0 ? QString() : fixed(qty); }

}  // namespace

ReportTable item_ledger(Books& books, const QString& item_name, const Period& period) {
    ReportTable t;
    t.headers = QStringList{"Date",    "Type",     "Ref No",  "Particulars",
                            "Inwards", "Outwards", "Closing", "Actions"};
    const QString trimmed = item_name.trimmed();
    double current = 0.0;
    for (const InventoryItemPtr& item : books.inventory_items) {
        if (textOf(item->name).trimmed() == trimmed) {
            current = masterNumber(item->opening_qty);
            break;
        }
    }

    std::vector<Movement> moves;
    // An empty name would stand in every line of every voucher: it names no item, so nothing
    // moves.
    if (!trimmed.isEmpty()) {
        const QString from = storedText(period.from);
        const QString to = storedText(period.to);
        Database& db = books.conn();
        for (const ItemSource& src : kItemSources) {
            Statement st =
                db.prepare(QLatin1String(src.sql) +
                           QStringLiteral(" WHERE date BETWEEN ? AND ? AND instr(items, ?) > 0"));
            st.bindText(1, from).bindText(2, to).bindText(3, item_name);
            const QString type = QLatin1String(src.type);
            const QString label = QLatin1String(src.particulars);
            while (st.step()) {
                const QString items = st.text(4);
                forEachNamedLine(items, item_name, [&](double qty) {
                    moves.push_back({st.text(1), st.integer(0), type, st.text(2),
                                     label + st.text(3), qty, src.inward, true});
                });
            }
        }
        Statement st = db.prepare(QStringLiteral(
            "SELECT id, date, voucher_no, narration, consumption_items, production_items FROM "
            "stock_journals WHERE date BETWEEN ? AND ?"));
        st.bindText(1, from).bindText(2, to);
        const QString type = QStringLiteral("Stock Journal");
        while (st.step()) {
            const QString narration = st.text(3);
            for (const bool inward : {false, true}) {
                const QString what = inward ? QStringLiteral("Produced (Stock Journal)")
                                            : QStringLiteral("Consumed (Stock Journal)");
                const QString particulars =
                    narration.isEmpty() ? what : what + QStringLiteral(": ") + narration;
                for (const JournalLine& line : readStockJournalLines(st.text(inward ? 5 : 4))) {
                    if (line.name.trimmed() != trimmed) continue;
                    moves.push_back({st.text(1), st.integer(0), type, st.text(2), particulars,
                                     line.qty, inward, true});
                }
            }
        }
    }
    sortMovements(moves);

    double inward = 0.0, outward = 0.0;
    for (const Movement& m : moves) (m.debit ? inward : outward) += m.amount;
    const double opening = current - (inward - outward);
    t.rows.reserve(moves.size() + 1);
    t.rows.push_back(
        textRow({QString(), QStringLiteral("Opening"), QString(), QStringLiteral("Opening Stock"),
                 QString(), QString(), fixed(opening), QString()}));
    double running = opening;
    for (const Movement& m : moves) {
        running += m.debit ? m.amount : -m.amount;
        t.rows.push_back(statementRow(m, quantityCell(m.debit ? m.amount : 0.0),
                                      quantityCell(m.debit ? 0.0 : m.amount), fixed(running)));
    }
    t.total_text = QStringLiteral("Opening: ") + fixed(opening) +
                   QStringLiteral(" | Total Inwards: ") + fixed(inward) +
                   QStringLiteral(" | Total Outwards: ") + fixed(outward) +
                   QStringLiteral(" | Closing: ") + fixed(current);
    return t;
}

// ---------------------------------------------------------------------------------------------
// Stock Summary

namespace {

// One trimmed line: a name (the shortest that fits), blanks, "x", a run of digits and points,
// blanks, an optional "@", an optional "₹" or "?", optional blanks and a number. False when the
// line does not fit or its quantity does not read as a number.
bool readItemLine(QStringView line, QStringView* name, double* qty) {
    const qsizetype n = line.size();
    const QChar rupee(0x20B9);
    // The shortest name ends where the earliest "x" preceded by blanks starts a fitting rest.
    for (qsizetype x = 2; x < n; ++x) {
        if (line[x] != QLatin1Char('x') || !isLineBlank(line[x - 1])) continue;
        qsizetype start = x - 1;
        while (start > 0 && isLineBlank(line[start - 1])) --start;
        if (start == 0) continue;  // no name before the blanks
        qsizetype p = x + 1;
        const qsizetype run = p;
        while (p < n && isDigitOrPoint(line[p])) ++p;
        if (p == run || p >= n || !isLineBlank(line[p])) continue;
        const qsizetype runEnd = p;
        while (p < n && isLineBlank(line[p])) ++p;
        if (p < n && line[p] == QLatin1Char('@')) ++p;
        if (p < n && (line[p] == rupee || line[p] == QLatin1Char('?'))) ++p;
        while (p < n && isLineBlank(line[p])) ++p;
        if (p >= n || !isDigitOrPoint(line[p])) continue;
        *name = line.left(start).trimmed();
        // The shortest name decides the line; its quantity reads or the line is dropped.
        return readQuantity(line.mid(run, runEnd - run), qty);
    }
    return false;
}

// Calls `take(name, qty)` for each counted line of an items text.
template <typename Take>
void forEachItemLine(QStringView text, Take take) {
    qsizetype from = 0;
    const qsizetype n = text.size();
    while (from <= n) {
        qsizetype eol = from;
        while (eol < n && text[eol] != QLatin1Char('\n')) ++eol;
        const QStringView line = text.mid(from, eol - from).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1String("Ledger:"))) {
            QStringView name;
            double qty = 0.0;
            if (readItemLine(line, &name, &qty)) take(name, qty);
        }
        from = eol + 1;
    }
}

}  // namespace

std::vector<std::pair<QString, double>> parse_items(QStringView items_text) {
    std::vector<std::pair<QString, double>> items;
    forEachItemLine(items_text, [&](QStringView name, double qty) {
        items.emplace_back(name.toString(), qty);
    });
    return items;
}

void accumulate_items(const QString& date, QStringView items_text, const QString& from,
                      const QString& to, ItemQuantities& in_range, ItemQuantities& after) {
    ItemQuantities* sums = nullptr;
    if (date > to) {
        sums = &after;
    } else if (date >= from) {
        sums = &in_range;
    } else {
        return;
    }
    forEachItemLine(items_text, [&](QStringView name, double qty) {
        (*sums)[name.toString().toLower()] += qty;
    });
}

ReportTable stock_summary(Books& books, const Period& period) {
    ReportTable t;
    t.headers =
        QStringList{"Item Name",   "Opening Qty",   "Opening Value", "Inward Qty",   "Inward Value",
                    "Outward Qty", "Outward Value", "Closing Qty",   "Closing Value"};
    const QString from = storedText(period.from);
    const QString to = storedText(period.to);

    // Purchases, sales, debit notes, credit notes. Vouchers before the period add nothing, so
    // they are not read.
    enum { Purchases, Sales, DebitNotes, CreditNotes };
    static const char* const kTables[] = {"purchases", "sales", "debit_notes", "credit_notes"};
    ItemQuantities inRange[4], after[4];
    Database& db = books.conn();
    for (int k = 0; k < 4; ++k) {
        Statement st = db.prepare(QStringLiteral("SELECT date, items FROM ") +
                                  QLatin1String(kTables[k]) + QStringLiteral(" WHERE date >= ?"));
        st.bindText(1, from);
        while (st.step()) accumulate_items(st.text(0), st.text(1), from, to, inRange[k], after[k]);
    }

    double inventoryValue = 0.0;
    for (const InventoryItemPtr& item : books.inventory_items) {
        const QString name = textOf(item->name).trimmed();
        const QString key = name.toLower();
        const double current = masterNumber(item->opening_qty);
        const double price = masterNumber(item->purchase_price);
        const double closing = current - after[Purchases].value(key) +
                               after[DebitNotes].value(key) + after[Sales].value(key) -
                               after[CreditNotes].value(key);
        const double inward = inRange[Purchases].value(key) - inRange[DebitNotes].value(key);
        const double outward = inRange[Sales].value(key) - inRange[CreditNotes].value(key);
        const double opening = closing - inward + outward;
        const double kTiny = 0.00001;
        if (std::fabs(opening) < kTiny && std::fabs(inward) < kTiny && std::fabs(outward) < kTiny &&
            std::fabs(closing) < kTiny)
            continue;
        t.rows.push_back(textRow({name, fixed(opening), kRupee + fixed(opening * price),
                                  fixed(inward), kRupee + fixed(inward * price), fixed(outward),
                                  kRupee + fixed(outward * price), fixed(closing),
                                  kRupee + fixed(closing * price)}));
        inventoryValue += closing * price;
    }
    t.total_text = QStringLiteral("Inventory Value: Rs. ") + fixed(inventoryValue);
    return t;
}

}  // namespace zubo::reports
