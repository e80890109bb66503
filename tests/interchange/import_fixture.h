// Shared by the import and restore tests: the books with the firm's session, the golden files,
// and a text of every table and of the lists, to tell "nothing changed" exactly.
#pragma once

#include <QFile>
#include <QStringList>

#include "store/books_fixture.h"

namespace zubo::testing {

inline QString goldenTallyFile(const char* name) {
    return qEnvironmentVariable("ZUBO_SOURCE_DIR") + QStringLiteral("/tests/data/tally/") +
           QString::fromLatin1(name);
}

inline QVariantMap firmSession() {
    return {{"firm_name", "Shree Traders"}, {"gstin", "08AAACS1234K1Z5"}, {"state", "Rajasthan"}};
}

// Every row of every table of the books, with the type of each value.
inline QString tablesText(Database& db) {
    QStringList out;
    for (const char* table : tables::kAll) {
        out << QStringLiteral("== ") + QLatin1String(table);
        Statement st = db.prepare(QStringLiteral("SELECT * FROM ") + QLatin1String(table) +
                                  QStringLiteral(" ORDER BY rowid"));
        while (st.step()) {
            QStringList row;
            for (int c = 0; c < st.columnCount(); ++c) {
                const QVariant v = st.value(c);
                row << (v.isValid()
                            ? QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString()
                            : QStringLiteral("NULL"));
            }
            out << row.join(QLatin1Char('|'));
        }
    }
    return out.join(QLatin1Char('\n'));
}

// The lists as the books hold them: every ledger and stock item, the sales and purchases.
inline QString listsText(const Books& b) {
    QStringList out;
    for (const LedgerPtr& l : b.ledgers) {
        out << QStringList{textOf(l->name),         textOf(l->group),
                           textOf(l->opening_type), l->opening_amount.toString(),
                           textOf(l->closing_type), l->closing_amount.toString(),
                           textOf(l->address),      textOf(l->gst_number),
                           textOf(l->gst_type),     l->id.toString()}
                   .join(QLatin1Char('|'));
    }
    for (const InventoryItemPtr& i : b.inventory_items) {
        out << QStringList{textOf(i->name),        textOf(i->unit),
                           textOf(i->hsn_code),    textOf(i->gst),
                           textOf(i->opening_qty), textOf(i->purchase_price),
                           textOf(i->description), i->id.toString()}
                   .join(QLatin1Char('|'));
    }
    for (const SalePtr& s : b.sales)
        out << textOf(s->invoice_no) + QLatin1Char('#') + s->id.toString();
    for (const PurchasePtr& p : b.purchases) {
        out << textOf(p->invoice_no) + QLatin1Char('#') + p->id.toString();
    }
    return out.join(QLatin1Char('\n'));
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace zubo::testing
