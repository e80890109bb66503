// Seeded random vouchers of every kind for the property tests of the books, built through the
// savers' own drafts and line builders, with the names they pick kept in lists that a test can
// rename; and the comparison of what memory holds with what the file holds.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/numbers.h"
#include "purchases/notes.h"
#include "purchases/purchase_voucher.h"
#include "sales/sales_saving.h"
#include "store/books.h"
#include "store/voucher_entries.h"
#include "vouchers/journals.h"

namespace zubo::testing {

inline Paise signedPaise(const QVariant& amount, const QVariant& side) {
    const Paise p = to_paise(amount);
    return balanceSide(side) == QLatin1String("DR") ? p : -p;
}

// Every ledger's movement less its opening, in paise: zero while every voucher balances.
inline Paise trialBalance(const Books& books) {
    Paise sum = 0;
    for (const LedgerPtr& l : books.ledgers)
        sum += signedPaise(l->closing_amount, l->closing_type) -
               signedPaise(l->opening_amount, l->opening_type);
    return sum;
}

// A stock item's running quantity.
inline double qtyOf(const InventoryItemPtr& item) {
    double q = 0.0;
    if (!isBlank(item->opening_qty)) parseNumber(textOf(item->opening_qty), &q);
    return q;
}

// A quantity as the operator types it: two decimals, or as many as it has.
inline QString typedQty(double qty) {
    return std::nearbyint(qty * 100) == qty * 100 ? fixed(qty) : withFraction(qty);
}

// Awkward amounts that used to miss by a paisa or by a round-off.
struct Amount {
    double qty;
    double rate;
    double gst;
};
inline const std::vector<Amount> kAwkwardAmounts = {
    {1, 2.50, 5},   {0.5, 10.25, 0}, {1, 100.40, 0},  {3, 33.33, 18},  {2.5, 0.01, 28},
    {7, 14.29, 12}, {1, 1023.63, 0}, {0.25, 3.33, 5}, {10, 99.99, 18}, {1, 0.05, 5},
};

// Picks everything a random voucher needs. The names it picks are plain lists, so a test that
// renames a ledger or an item renames it here too.
class Generator {
public:
    explicit Generator(unsigned seed, std::vector<Amount> amounts = kAwkwardAmounts)
        : rng_(seed), amounts_(std::move(amounts)) {}
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool coin() { return pick(2) == 0; }
    const Amount& amount() { return amounts_[static_cast<std::size_t>(pick(size(amounts_)))]; }
    QString mode() {
        static const char* modes[] = {"Credit", "Cash", "Bank"};
        return QString::fromLatin1(modes[pick(3)]);
    }
    QString item() { return of(items); }
    QString customer() { return of(customers); }
    QString supplier() { return of(suppliers); }
    QString ledger() { return of(ledgers); }
    // The ledger of a sale's ledger line: the first or the second of the list.
    QString lineLedger(bool first) { return lineLedgers[first ? 0 : 1]; }
    // The cash or bank side of a receipt or payment.
    QString side(bool first) { return sides[first ? 0 : 1]; }
    QDate date() { return firstDay.addDays(pick(days)); }

    // Every list entry `from` becomes `to`.
    void rename(const QString& from, const QString& to) {
        for (std::vector<QString>* list :
             {&items, &customers, &suppliers, &ledgers, &lineLedgers, &sides})
            for (QString& name : *list)
                if (name == from) name = to;
    }

    std::vector<QString> items{"Pen", "Bars Pen", "Ink"};
    std::vector<QString> customers{"Ravi Traders", "Mumbai Stores"};
    std::vector<QString> suppliers{"Mehta Supplies", "Delhi Mills"};
    std::vector<QString> ledgers{"Ravi Traders", "Mehta Supplies", "HDFC Bank", "Shop Cash",
                                 "CASH",         "Freight",        "Commission"};
    std::vector<QString> lineLedgers{"Freight", "Commission"};
    std::vector<QString> sides{"HDFC Bank", "Shop Cash"};
    QDate firstDay{2026, 4, 1};
    int days = 200;
    // Stock journal quantities of three decimals now and then.
    bool oddStockQuantities = false;

private:
    template <class T>
    static int size(const std::vector<T>& v) {
        return static_cast<int>(v.size());
    }
    QString of(const std::vector<QString>& list) {
        return list[static_cast<std::size_t>(pick(size(list)))];
    }

    std::mt19937 rng_;
    std::vector<Amount> amounts_;
};

inline SaleDraft randomSale(Books& b, Generator& g, const QString& number) {
    SaleDraft d;
    d.invoice_no = number;
    d.payment_mode = g.mode();
    d.customer_text =
        d.payment_mode == QLatin1String("Credit") || g.coin() ? g.customer() : QString();
    d.date = g.date();
    d.auto_round_off = g.coin();
    const int lines = 1 + g.pick(3);
    for (int i = 0; i < lines; ++i) {
        const Amount& a = g.amount();
        if (g.pick(3) == 0) {
            d.lines.push_back(make_sale_ledger_line(g.lineLedger(g.coin()), a.qty * a.rate, a.gst));
        } else {
            SaleLineRecord line = make_sale_item_line(*b.inventory_items[0], a.qty, a.rate);
            line.name = g.item();
            line.gst_rate = a.gst;
            line.recompute();
            d.lines.push_back(line);
        }
    }
    return d;
}

inline PurchaseDraft randomPurchase(Books& b, Generator& g, const QString& number) {
    PurchaseDraft d;
    d.invoice_no = number;
    d.payment_mode = g.mode();
    d.supplier_text = g.supplier();
    d.date = g.date();
    d.auto_round_off = g.coin();
    const int lines = 1 + g.pick(3);
    for (int i = 0; i < lines; ++i) {
        const Amount& a = g.amount();
        std::optional<PurchaseLineRecord> line;
        if (g.pick(3) == 0) {
            line = make_purchase_ledger_line(b, g.lineLedger(true), nullptr, fixed(a.qty * a.rate),
                                             withFraction(a.gst));
        } else {
            line = make_purchase_item_line(b, g.item(), nullptr, typedQty(a.qty), fixed(a.rate));
        }
        EXPECT_TRUE(line);
        if (line) d.lines.push_back(*line);
    }
    return d;
}

inline NoteDraft randomNote(Generator& g, NoteKind kind, const QString& number) {
    NoteDraft d;
    d.note_no = number;
    d.mode = g.mode();
    d.party_text = kind == NoteKind::Debit ? g.supplier() : g.customer();
    d.date = g.date();
    d.auto_round_off = g.coin();
    const int lines = 1 + g.pick(2);
    for (int i = 0; i < lines; ++i) {
        const Amount& a = g.amount();
        d.lines.push_back(NoteLineRecord::make(g.item(), a.qty, a.rate, a.gst));
    }
    return d;
}

inline JournalDraft randomJournal(Generator& g, const QString& number) {
    JournalDraft d;
    d.number = number;
    d.auto_number = number.isEmpty();
    d.date = g.date();
    const Amount& a = g.amount();
    const double total = round2(a.qty * a.rate * 3);
    const double part = round2(total / 3);
    d.lines = {{QStringLiteral("Dr"), g.ledger(), total},
               {QStringLiteral("Cr"), g.ledger(), part},
               {QStringLiteral("Cr"), g.ledger(), round2(total - part)}};
    return d;
}

inline StockJournalDraft randomStockJournal(Generator& g, const QString& number) {
    StockJournalDraft d;
    d.number = number;
    d.auto_number = number.isEmpty();
    d.date = g.date();
    double consumed = 1.5 + g.pick(4);
    if (g.oddStockQuantities && g.coin()) {
        static const double kOdd[] = {0.333, 1.005, 2.675, 0.125};
        consumed = kOdd[g.pick(4)];
    }
    d.consumption = {{g.item(), consumed, 10.0}};
    d.production = {{g.item(), 0.25 + g.pick(3), 25.0}};
    return d;
}

// A list's records as maps, without the flag that marks a record for the next write.
template <class List>
QList<QVariantMap> recordMaps(const List& list) {
    QList<QVariantMap> out;
    for (const auto& rec : list) {
        QVariantMap m = toMap(*rec);
        m.remove(QStringLiteral("touched"));
        out << m;
    }
    return out;
}

// The file holds what memory holds: the books opened afresh read every list back the same.
inline void expectFileEqualsMemory(const Books& b, const QVariantMap& session,
                                   const std::string& step) {
    Books reopened(session);
    reopened.init_database();
    reopened.loadAll();
    EXPECT_EQ(recordMaps(reopened.ledgers), recordMaps(b.ledgers)) << step;
    EXPECT_EQ(recordMaps(reopened.inventory_items), recordMaps(b.inventory_items)) << step;
    EXPECT_EQ(recordMaps(reopened.sales), recordMaps(b.sales)) << step;
    EXPECT_EQ(recordMaps(reopened.purchases), recordMaps(b.purchases)) << step;
    EXPECT_EQ(recordMaps(reopened.debit_notes), recordMaps(b.debit_notes)) << step;
    EXPECT_EQ(recordMaps(reopened.credit_notes), recordMaps(b.credit_notes)) << step;
    EXPECT_EQ(recordMaps(reopened.receipts), recordMaps(b.receipts)) << step;
    EXPECT_EQ(recordMaps(reopened.payments), recordMaps(b.payments)) << step;
    EXPECT_EQ(recordMaps(reopened.journal_entries), recordMaps(b.journal_entries)) << step;
    EXPECT_EQ(recordMaps(reopened.stock_journals), recordMaps(b.stock_journals)) << step;
}

}  // namespace zubo::testing
