#include "reports/balance_reports.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/errors.h"
#include "common/numbers.h"
#include "common/records.h"
#include "reports/voucher_reports.h"
#include "store/books.h"
#include "store/ledger_postings.h"
#include "store/voucher_entries.h"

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

// A storage id as the statements sort by it (a record not stored yet has none: 0).
qint64 storageId(const QVariant& id) { return id.isValid() ? id.toLongLong() : 0; }

// By date text, then storage id; equal pairs stay in the order they were collected.
template <typename Move>
void sortMoves(std::vector<Move>& moves) {
    std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) {
        const int c = QString::compare(a.date, b.date);
        return c != 0 ? c < 0 : a.id < b.id;
    });
}

// The entries of a stored voucher. One whose stored amounts do not read as numbers has none that
// can be worked out (its save and its reversal fail on it as well): the statements leave it out
// rather than fail as a whole.
template <class R>
VoucherEntries entriesOf(const Books& books, const R& record) {
    try {
        return voucher_entries(books, record);
    } catch (const ZuboError&) {
        return {};
    }
}

// What sets the sales, purchases and notes apart in a statement: the row type, the account of
// the party side and the party of a credit voucher ("To Sales A/c (Credit Sale)"), the tax
// label, and the Item Ledger's party label.
struct InvoiceKind {
    VoucherKind kind;
    const char* type;
    const char* account;
    const char* on_credit;
    const char* tax;
    const char* party_label;
    bool sales_side;  // sales and credit notes; else purchases and debit notes
};
const InvoiceKind kSale{VoucherKind::Sales, "Sales",      "Sales A/c", "Credit Sale",
                        "Output Tax",       "Customer: ", true};
const InvoiceKind kCreditNote{VoucherKind::CreditNote,
                              "Credit Note",
                              "Sales Return A/c",
                              "Sales Return",
                              "Output Tax Reversal",
                              "Customer: ",
                              true};
const InvoiceKind kPurchase{VoucherKind::Purchase, "Purchase",   "Purchase A/c", "Credit Purchase",
                            "Input Tax",           "Supplier: ", false};
const InvoiceKind kDebitNote{VoucherKind::DebitNote,
                             "Debit Note",
                             "Purchase Return A/c",
                             "Purchase Return",
                             "Input Tax Reversal",
                             "Supplier: ",
                             false};

// The columns of a sale, purchase or note that the statements read, by one name for every kind.
struct Invoice {
    const InvoiceKind& kind;
    const QVariant& id;
    const QVariant& date;
    const QVariant& number;
    const QVariant& party;
    const QVariant& mode;
    const QVariant& settlement;
    const QVariant& items;
};
Invoice invoiceOf(const SaleRecord& r) {
    return {kSale,  r.id, r.date, r.invoice_no, r.customer, r.payment_mode, r.settlement_ledger,
            r.items};
}
Invoice invoiceOf(const PurchaseRecord& r) {
    return {kPurchase,           r.id,   r.date, r.invoice_no, r.supplier, r.payment_mode,
            r.settlement_ledger, r.items};
}
Invoice invoiceOf(const CreditNoteRecord& r) {
    return {kCreditNote, r.id, r.date, r.note_no, r.customer, r.mode, r.settlement_ledger, r.items};
}
Invoice invoiceOf(const DebitNoteRecord& r) {
    return {kDebitNote, r.id, r.date, r.note_no, r.supplier, r.mode, r.settlement_ledger, r.items};
}

// Calls `take(record, invoice)` for every stored record of the list.
template <class List, typename Take>
void forEachInvoice(const List& list, Take take) {
    for (const auto& record : list) {
        if (record) take(*record, invoiceOf(*record));
    }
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
        SidedAmount b = _normalized_ledger_balance(*l);
        // As shown, to the paisa: what an older version's balance holds beyond it neither lists
        // a party at "Rs. 0.00" nor moves the totals off the rows they add.
        b.amount = round2(b.amount);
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

const QString kCashMode = QStringLiteral("Cash");
const QString kBankMode = QStringLiteral("Bank");

// One entry of the statement.
struct LedgerMove {
    QString date;
    qint64 id = 0;
    QString type;
    QString ref;
    QString particulars;
    Paise amount = 0;  // debits positive
    bool actionable = true;
};

bool isTaxLedgerKey(const QString& key) {
    static const QSet<QString> keys = {QStringLiteral("cgst output"), QStringLiteral("sgst output"),
                                       QStringLiteral("igst output"), QStringLiteral("cgst input"),
                                       QStringLiteral("sgst input"),  QStringLiteral("igst input")};
    return keys.contains(key);
}

QString toOrBy(Paise amount) { return amount > 0 ? QStringLiteral("To ") : QStringLiteral("By "); }

// What a sale, purchase or note row says, by the part the ledger plays in it: its party side
// ("To Sales A/c (Mehta Traders)", or "(Credit Sale)" when the party itself is the side), a tax
// ledger ("By Mehta Traders (Output Tax)"), Round Off ("By Mehta Traders (Round Off)"), or the
// account or a ledger line ("By Mehta Traders").
QString invoiceParticulars(const Books& books, const LedgerRecord* ledger, const QString& key,
                           const Invoice& v, Paise amount) {
    const QString party = textOf(v.party);
    const QString mode = textOf(v.mode);
    if (side_ledger(books, v.mode, v.party, v.settlement).get() == ledger) {
        const bool settled = mode == kCashMode || mode == kBankMode;
        return toOrBy(amount) + QLatin1String(v.kind.account) + QStringLiteral(" (") +
               (settled ? party : QLatin1String(v.kind.on_credit)) + QLatin1Char(')');
    }
    if (isTaxLedgerKey(key))
        return toOrBy(amount) + party + QStringLiteral(" (") + QLatin1String(v.kind.tax) +
               QLatin1Char(')');
    if (key == _ledger_lookup_key(kRoundOffLedger))
        return toOrBy(amount) + party + QStringLiteral(" (Round Off)");
    return toOrBy(amount) + party;
}

// Receipts, payments and journals: the ledger debited, the ledger credited.
struct PairVoucher {
    const QVariant& id;
    const QVariant& date;
    const QVariant& number;
    const QVariant& debit;
    const QVariant& credit;
    const QVariant& narration;
};
PairVoucher pairOf(const ReceiptRecord& r) {
    return {r.id, r.date, r.voucher_no, r.deposit_to, r.received_from, r.narration};
}
PairVoucher pairOf(const PaymentRecord& r) {
    return {r.id, r.date, r.voucher_no, r.pay_to, r.payment_from, r.narration};
}
PairVoucher pairOf(const JournalEntryRecord& r) {
    return {r.id, r.date, r.voucher_no, r.debit_ledger, r.credit_ledger, r.narration};
}

// A receipt's, payment's or journal's row: the ledger on the other side, with the narration.
LedgerMove pairMove(const Books& books, const LedgerRecord* ledger, const PairVoucher& v,
                    const LedgerPosting& p, const QString& type, bool actionable) {
    const bool debited = books.find_ledger_by_name(v.debit).get() == ledger;
    QString particulars = textOf(debited ? v.credit : v.debit);
    const QString narration = textOf(v.narration);
    if (!narration.isEmpty()) particulars += QStringLiteral(" (") + narration + QLatin1Char(')');
    return LedgerMove{p.date, p.id, type, textOf(v.number), particulars, p.amount, actionable};
}

LedgerMove invoiceMove(const Books& books, const LedgerRecord* ledger, const QString& key,
                       const Invoice& v, const LedgerPosting& p) {
    return LedgerMove{p.date,
                      p.id,
                      QLatin1String(v.kind.type),
                      textOf(v.number),
                      invoiceParticulars(books, ledger, key, v, p.amount),
                      p.amount,
                      true};
}

// "DR 1500.00": CR while the running figure is below 0, DR above; a balance of nothing stands on
// the ledger's own side, as the posting leaves it ("CR 0.00" for SALES).
QString sidedPaise(Paise running, const QString& ownSide, const QString& between) {
    const QString side =
        running > 0 ? QStringLiteral("DR") : (running < 0 ? QStringLiteral("CR") : ownSide);
    return side + between + fixed(rupees_of(running < 0 ? -running : running));
}

QString rupeeText(Paise amount) { return kRupee + fixed(rupees_of(amount < 0 ? -amount : amount)); }

// A master's amount as paise; one too large for the books counts as 0, like unreadable text.
Paise masterPaise(const QVariant& value) {
    try {
        return to_paise(masterNumber(value));
    } catch (const ZuboError&) {
        return 0;
    }
}

}  // namespace

ReportTable ledger_report(Books& books, const QString& ledger_name, const Period& period) {
    ReportTable t;
    t.headers = QStringList{"Date",  "Type",   "Ref No",  "Particulars",
                            "Debit", "Credit", "Balance", "Actions"};
    const LedgerRecord* ledger = nullptr;
    for (const LedgerPtr& l : books.ledgers) {
        if (l && textOf(l->name) == ledger_name) {
            ledger = l.get();
            break;
        }
    }
    if (!ledger) return t;

    const QString from = storedText(period.from);
    const QString to = storedText(period.to);
    const QString key = _ledger_lookup_key(ledger->name);
    // The balance on the first day: the master's opening (a side other than "CR" reads as DR)
    // and every entry dated before.
    const QString masterSide = sideOf(ledger->opening_type);
    const Paise masterOpening = masterPaise(ledger->opening_amount);
    Paise opening = masterSide == QLatin1String("DR") ? masterOpening : -masterOpening;

    // The ledger's entries by date: those before the period go into the opening, those after it
    // change nothing here.
    const LedgerPostings& posted = books.ledger_postings(ledger);
    const std::size_t after = posted.firstAfter(to);
    const std::size_t first = std::min(posted.firstFrom(from), after);
    opening += posted.before[first];
    std::vector<LedgerMove> moves;
    moves.reserve(after - first);
    for (std::size_t i = first; i < after; ++i) {
        const LedgerPosting& p = posted.postings[i];
        switch (p.kind) {
            case VoucherKind::Receipt:
                moves.push_back(pairMove(books, ledger,
                                         pairOf(*static_cast<const ReceiptRecord*>(p.record)), p,
                                         QStringLiteral("Receipt"), true));
                break;
            case VoucherKind::Payment:
                moves.push_back(pairMove(books, ledger,
                                         pairOf(*static_cast<const PaymentRecord*>(p.record)), p,
                                         QStringLiteral("Payment"), true));
                break;
            case VoucherKind::Journal:
                moves.push_back(pairMove(books, ledger,
                                         pairOf(*static_cast<const JournalEntryRecord*>(p.record)),
                                         p, QStringLiteral("Journal"), false));
                break;
            case VoucherKind::Sales:
                moves.push_back(invoiceMove(
                    books, ledger, key, invoiceOf(*static_cast<const SaleRecord*>(p.record)), p));
                break;
            case VoucherKind::CreditNote:
                moves.push_back(
                    invoiceMove(books, ledger, key,
                                invoiceOf(*static_cast<const CreditNoteRecord*>(p.record)), p));
                break;
            case VoucherKind::Purchase:
                moves.push_back(
                    invoiceMove(books, ledger, key,
                                invoiceOf(*static_cast<const PurchaseRecord*>(p.record)), p));
                break;
            case VoucherKind::DebitNote:
                moves.push_back(
                    invoiceMove(books, ledger, key,
                                invoiceOf(*static_cast<const DebitNoteRecord*>(p.record)), p));
                break;
            case VoucherKind::StockJournal:
                break;
        }
    }

    const bool openingDebit = opening > 0 || (opening == 0 && masterSide == QLatin1String("DR"));
    const QString openingAmount = rupeeText(opening);
    t.rows.reserve(moves.size() + 1);
    t.rows.push_back(
        textRow({QString(), QStringLiteral("Opening"), QString(), QStringLiteral("Opening Balance"),
                 openingDebit ? openingAmount : QString(), openingDebit ? QString() : openingAmount,
                 sidedPaise(opening, masterSide, QStringLiteral(" ")), QString()}));
    Paise running = opening;
    for (const LedgerMove& m : moves) {
        running += m.amount;
        const QString amount = rupeeText(m.amount);
        ReportRow row =
            textRow({reportDateText(m.date), m.type, m.ref, m.particulars,
                     m.amount > 0 ? amount : QString(), m.amount > 0 ? QString() : amount,
                     sidedPaise(running, masterSide, QStringLiteral(" ")), QString()});
        if (m.actionable && !m.ref.trimmed().isEmpty())
            row.payload = voucherRowPayload(m.ref, m.type);
        t.rows.push_back(std::move(row));
    }
    t.total_text = QStringLiteral("Closing Balance: ") +
                   sidedPaise(running, masterSide, QStringLiteral(" Rs. "));
    return t;
}

// ---------------------------------------------------------------------------------------------
// Item Ledger

namespace {

// One stock movement of the statement.
struct StockMove {
    QString date;
    qint64 id = 0;
    QString type;
    QString ref;
    QString particulars;
    double qty = 0.0;  // in positive
};

QString quantityCell(double qty) { return qty == 0.0 ? QString() : fixed(qty); }

bool namesLine(const std::vector<StockJournalLine>& lines, const QString& name) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const StockJournalLine& l) { return textOf(l.name) == name; });
}

}  // namespace

ReportTable item_ledger(Books& books, const QString& item_name, const Period& period) {
    ReportTable t;
    t.headers = QStringList{"Date",    "Type",     "Ref No",  "Particulars",
                            "Inwards", "Outwards", "Closing", "Actions"};
    // The item is found by its trimmed name; its movements are the stock entries of its exact
    // name, the only ones the posting moved it by. A text that names no item still lists the
    // entries of that name.
    const QString trimmed = item_name.trimmed();
    QString name = trimmed;
    double current = 0.0;
    for (const InventoryItemPtr& item : books.inventory_items) {
        if (item && textOf(item->name).trimmed() == trimmed) {
            current = masterNumber(item->opening_qty);
            name = textOf(item->name);
            break;
        }
    }

    std::vector<StockMove> moves;
    // An empty name names no item, so nothing moves.
    if (!trimmed.isEmpty()) {
        const QString from = storedText(period.from);
        const QString to = storedText(period.to);
        const auto take = [&](const VoucherEntries& entries, const auto& describe) {
            for (const StockEntry& s : entries.stock) {
                if (s.name == name) moves.push_back(describe(s.qty));
            }
        };
        // An item line holds the item's name as it is, so a voucher whose items text lacks it
        // cannot move the item.
        const auto invoices = [&](const auto& list) {
            forEachInvoice(list, [&](const auto& record, const Invoice& v) {
                const QString date = textOf(v.date);
                if (date < from || !textOf(v.items).contains(name)) return;
                const QString particulars = QLatin1String(v.kind.party_label) + textOf(v.party);
                take(entriesOf(books, record), [&](double qty) {
                    return StockMove{date,
                                     storageId(v.id),
                                     QLatin1String(v.kind.type),
                                     textOf(v.number),
                                     particulars,
                                     qty};
                });
            });
        };
        // Collected in this order, which equal dates and ids keep.
        invoices(books.purchases);
        invoices(books.debit_notes);
        invoices(books.sales);
        invoices(books.credit_notes);
        const QString type = QStringLiteral("Stock Journal");
        for (const StockJournalPtr& sj : books.stock_journals) {
            if (!sj) continue;
            const QString date = textOf(sj->date);
            if (date < from) continue;
            if (!namesLine(sj->consumption_items, name) && !namesLine(sj->production_items, name))
                continue;
            const QString narration = textOf(sj->narration);
            take(entriesOf(books, *sj), [&](double qty) {
                QString what = qty > 0 ? QStringLiteral("Produced (Stock Journal)")
                                       : QStringLiteral("Consumed (Stock Journal)");
                if (!narration.isEmpty()) what += QStringLiteral(": ") + narration;
                return StockMove{date, storageId(sj->id), type, textOf(sj->voucher_no), what, qty};
            });
        }
    }
    sortMoves(moves);

    // The movements dated after the period are backed out of the running quantity, as the Stock
    // Summary does, so the statement closes at the stock of its last day; they show no row.
    const QString to = storedText(period.to);
    double after = 0.0;
    const auto later =
        std::find_if(moves.begin(), moves.end(), [&](const StockMove& m) { return m.date > to; });
    for (auto it = later; it != moves.end(); ++it) after += it->qty;
    moves.erase(later, moves.end());

    double inward = 0.0, outward = 0.0;
    for (const StockMove& m : moves) (m.qty > 0 ? inward : outward) += std::fabs(m.qty);
    const double closing = current - after;
    const double opening = closing - (inward - outward);
    t.rows.reserve(moves.size() + 1);
    t.rows.push_back(
        textRow({QString(), QStringLiteral("Opening"), QString(), QStringLiteral("Opening Stock"),
                 QString(), QString(), fixed(opening), QString()}));
    double running = opening;
    for (const StockMove& m : moves) {
        running += m.qty;
        ReportRow row =
            textRow({reportDateText(m.date), m.type, m.ref, m.particulars,
                     quantityCell(m.qty > 0 ? m.qty : 0.0), quantityCell(m.qty > 0 ? 0.0 : -m.qty),
                     fixed(running), QString()});
        if (!m.ref.trimmed().isEmpty()) row.payload = voucherRowPayload(m.ref, m.type);
        t.rows.push_back(std::move(row));
    }
    t.total_text = QStringLiteral("Opening: ") + fixed(opening) +
                   QStringLiteral(" | Total Inwards: ") + fixed(inward) +
                   QStringLiteral(" | Total Outwards: ") + fixed(outward) +
                   QStringLiteral(" | Closing: ") + fixed(closing);
    return t;
}

// ---------------------------------------------------------------------------------------------
// Stock Summary

namespace {

// What the vouchers moved of one exact item name: inward and outward within the period (a
// return counts against its own side: a debit note less inward, a credit note less outward),
// and the net of the vouchers dated after it.
struct ItemSums {
    double inward = 0.0;
    double outward = 0.0;
    double after = 0.0;
};

}  // namespace

ReportTable stock_summary(Books& books, const Period& period) {
    ReportTable t;
    t.headers =
        QStringList{"Item Name",   "Opening Qty",   "Opening Value", "Inward Qty",   "Inward Value",
                    "Outward Qty", "Outward Value", "Closing Qty",   "Closing Value"};
    const QString from = storedText(period.from);
    const QString to = storedText(period.to);

    // Every figure is worked back from the running quantity, so vouchers before the period are
    // not read.
    QHash<QString, ItemSums> sums;
    // The stock entries come from the books' postings, worked out once per voucher.
    LedgerPostingIndex& posted = books.ledger_posting_index();
    const auto add = [&](VoucherKind kind) {
        posted.forEachStockEntry(
            books, kind, [&](const QString& date, const QString& name, double qty) {
                if (date < from) return;
                ItemSums& sum = sums[name];
                if (date > to) {
                    sum.after += qty;
                } else if (kind == VoucherKind::Purchase || kind == VoucherKind::DebitNote ||
                           (kind == VoucherKind::StockJournal && qty > 0)) {
                    sum.inward += qty;
                } else {
                    sum.outward -= qty;
                }
            });
    };
    add(VoucherKind::Purchase);
    add(VoucherKind::Sales);
    add(VoucherKind::DebitNote);
    add(VoucherKind::CreditNote);
    add(VoucherKind::StockJournal);

    // A stock entry moves the first item of exactly its name; a later item of the same name is
    // never moved.
    QSet<QString> seen;
    double inventoryValue = 0.0;
    for (const InventoryItemPtr& item : books.inventory_items) {
        if (!item) continue;
        const QString exact = textOf(item->name);
        ItemSums sum;
        if (!seen.contains(exact)) {
            seen.insert(exact);
            sum = sums.value(exact);
        }
        const double current = masterNumber(item->opening_qty);
        const double price = masterNumber(item->purchase_price);
        const double closing = current - sum.after;
        const double opening = closing - sum.inward + sum.outward;
        const double kTiny = 0.00001;
        if (std::fabs(opening) < kTiny && std::fabs(sum.inward) < kTiny &&
            std::fabs(sum.outward) < kTiny && std::fabs(closing) < kTiny)
            continue;
        t.rows.push_back(textRow({exact.trimmed(), fixed(opening), kRupee + fixed(opening * price),
                                  fixed(sum.inward), kRupee + fixed(sum.inward * price),
                                  fixed(sum.outward), kRupee + fixed(sum.outward * price),
                                  fixed(closing), kRupee + fixed(closing * price)}));
        inventoryValue += closing * price;
    }
    t.total_text = QStringLiteral("Inventory Value: Rs. ") + fixed(inventoryValue);
    return t;
}

}  // namespace zubo::reports
