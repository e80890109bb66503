// Books with vouchers for tests: vouchers written straight into their tables and party ledgers
// put into the in-memory list. The drilled months and the receipt, payment, journal and stock
// journal month lists read the tables; the sales, purchase and note month lists, the GST Report,
// the statements and the stock list read the in-memory lists, so a test that writes rows reads
// them back with loadVouchers before it builds one of those.
#pragma once

#include <QString>
#include <QVariantList>
#include <memory>

#include "store/books.h"
#include "store/database.h"

namespace testing_support {

inline void addSale(zubo::Database& db, const QString& no, const QString& customer,
                    const QString& date, double taxable, double gst, double net,
                    const QString& mode = QStringLiteral("Credit"),
                    const QString& items = QString()) {
    db.execute(QStringLiteral("INSERT INTO sales (invoice_no, customer, date, taxable_amount, "
                              "gst_amount, total_amount, items, payment_mode) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {no, customer, date, taxable, gst, net, items, mode});
}

// Purchases, debit notes and credit notes: table, number column, party column; the mode column
// is written only when a mode is given.
inline void addVoucher(zubo::Database& db, const char* table, const QString& no,
                       const QString& party, const QString& date, double taxable, double gst,
                       double net, const QString& mode = QString(),
                       const QString& items = QString()) {
    const QString t = QLatin1String(table);
    const bool purchase = t == QLatin1String("purchases");
    const QString number = purchase ? QStringLiteral("invoice_no") : QStringLiteral("note_no");
    const QString partyCol = (t == QLatin1String("credit_notes")) ? QStringLiteral("customer")
                                                                  : QStringLiteral("supplier");
    QString columns = number + QStringLiteral(", ") + partyCol +
                      QStringLiteral(", date, taxable_amount, gst_amount, net_amount, items");
    QVariantList values{no, party, date, taxable, gst, net, items};
    if (!mode.isEmpty()) {
        columns += purchase ? QStringLiteral(", payment_mode") : QStringLiteral(", mode");
        values << mode;
    }
    QStringList marks;
    for (int i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(t, columns, marks.join(QStringLiteral(", "))),
               values);
}

inline void addReceipt(zubo::Database& db, const char* table, const QString& no,
                       const QString& first, const QString& second, const QString& date,
                       double amount, const QString& narration = QString()) {
    const bool receipt = QLatin1String(table) == QLatin1String("receipts");
    db.execute(receipt
                   ? QStringLiteral("INSERT INTO receipts (voucher_no, received_from, deposit_to, "
                                    "date, amount, narration) VALUES (?, ?, ?, ?, ?, ?)")
                   : QStringLiteral("INSERT INTO payments (voucher_no, pay_to, payment_from, "
                                    "date, amount, narration) VALUES (?, ?, ?, ?, ?, ?)"),
               {no, first, second, date, amount, narration});
}

inline void addJournal(zubo::Database& db, const QString& no, const QString& debit,
                       const QString& credit, const QString& date, double amount) {
    db.execute(
        QStringLiteral("INSERT INTO journal_entries (voucher_no, debit_ledger, credit_ledger, "
                       "date, amount, narration) VALUES (?, ?, ?, ?, ?, '')"),
        {no, debit, credit, date, amount});
}

inline void addStockJournal(zubo::Database& db, const QString& no, const QString& date,
                            const QString& consumption, const QString& production,
                            const QString& narration = QString()) {
    db.execute(QStringLiteral("INSERT INTO stock_journals (voucher_no, date, narration, "
                              "consumption_items, production_items) VALUES (?, ?, ?, ?, ?)"),
               {no, date, narration, consumption, production});
}

inline zubo::LedgerPtr addParty(zubo::Books& books, const QString& name, const QString& gstin,
                                const QString& state = QString(),
                                const QString& group = QStringLiteral("Sundry Debtors")) {
    auto ledger = std::make_shared<zubo::LedgerRecord>();
    ledger->name = name;
    ledger->group = group;
    ledger->gst_number = gstin;
    ledger->state = state;
    books.ledgers.push_back(ledger);
    books._rebuild_ledger_indexes();
    return ledger;
}

// Reads every voucher list back from its table and rebuilds the ledger look-ups over the ledgers
// in memory (those added by addParty included), as a load of the books would.
inline void loadVouchers(zubo::Books& books) {
    books.load_receipts();
    books.load_payments();
    books.load_journal_entries();
    books.load_stock_journals();
    books.load_purchases();
    books.load_sales();
    books.load_debit_notes();
    books.load_credit_notes();
    books._rebuild_ledger_indexes();
}

}  // namespace testing_support
