// Cash and Bank sales, purchases and notes of an older version kept no settlement ledger and
// posted to the cash or bank ledger the rule picked. Opened now, each names the ledger it posted
// to: the cash ledger and the bank ledger are held against deletion while those vouchers stand,
// the balances do not move, and deleting the vouchers undoes those very ledgers.
#include <gtest/gtest.h>

#include <map>

#include "masters/ledger_saving.h"
#include "purchases/notes.h"
#include "purchases/purchase_voucher.h"
#include "sales/sales_saving.h"
#include "store/books_fixture.h"
#include "store/database.h"
#include "store/random_vouchers.h"
#include "support/builders.h"

namespace zubo {
namespace {

using testing_support::makeItem;
using testing_support::makeLedger;

const QVariantMap kFirm{{QStringLiteral("gstin"), QStringLiteral("08ABCDE1234F1Z5")},
                        {QStringLiteral("state"), QStringLiteral("Rajasthan")}};
const QString kBank = QStringLiteral("STATE BANK CURRENT A/C");

// What an older file holds in the settlement column: nothing (the upgrade adds the column
// empty), an empty text, or a name that finds no ledger (a hand-mended file).
struct OlderSettlement {
    const char* what;
    const char* sql;  // the value written into the column
};
const OlderSettlement kOlder[] = {
    {"no value", "NULL"}, {"empty text", "''"}, {"a name of no ledger", "'OLD CASH BOX'"}};

// Each stored voucher, and the ledger its Cash or Bank side posts to.
struct Stored {
    const char* row_type;
    const char* number;
    const char* table;
    const char* number_column;
    bool cash;
};
const Stored kStored[] = {
    {"Sales", "INV-1", "sales", "invoice_no", true},
    {"Sales", "INV-2", "sales", "invoice_no", false},
    {"Purchase", "PB-1", "purchases", "invoice_no", true},
    {"Purchase", "PB-2", "purchases", "invoice_no", false},
    {"Credit Note", "CN-1", "credit_notes", "note_no", true},
    {"Debit Note", "DN-1", "debit_notes", "note_no", false},
};

class OlderSettlementsTest : public testing::BooksTest,
                             public ::testing::WithParamInterface<OlderSettlement> {
protected:
    // Today's books, then their settlement column as an older version left it.
    void writeOlderBooks() {
        Books& b = openBooks(kFirm);
        b.ledgers.push_back(makeLedger(kBank, QStringLiteral("Bank Accounts"), 5000.0));
        b.ledgers.push_back(makeLedger(QStringLiteral("Patil Stores"),
                                       QStringLiteral("Sundry Debtors"), 0.0, QStringLiteral("DR"),
                                       QString(), QStringLiteral("Rajasthan")));
        b.ledgers.push_back(
            makeLedger(QStringLiteral("Jaipur Mills"), QStringLiteral("Sundry Creditors"), 0.0,
                       QStringLiteral("CR"), QString(), QStringLiteral("Rajasthan")));
        b.save_ledgers_to_file();
        b.inventory_items.push_back(makeItem(QStringLiteral("Pen"), QStringLiteral("100")));
        b.save_inventory_to_file();
        const auto mode = [](bool cash) {
            return cash ? QStringLiteral("Cash") : QStringLiteral("Bank");
        };
        for (const Stored& s : kStored) {
            const QString number = QString::fromLatin1(s.number);
            const QString kind = QString::fromLatin1(s.row_type);
            if (kind == QLatin1String("Sales")) {
                SaleDraft d;
                d.invoice_no = number;
                d.customer_text = QStringLiteral("Patil Stores");
                d.payment_mode = mode(s.cash);
                d.date = QDate(2025, 5, 10);
                d.lines.push_back(make_sale_item_line(*b.inventory_items[0], 2, 100.0));
                store_sale(b, d);
            } else if (kind == QLatin1String("Purchase")) {
                PurchaseDraft d;
                d.invoice_no = number;
                d.supplier_text = QStringLiteral("Jaipur Mills");
                d.payment_mode = mode(s.cash);
                d.date = QDate(2025, 5, 11);
                d.lines = {*make_purchase_item_line(b, QStringLiteral("Pen"), nullptr,
                                                    QStringLiteral("5"), QStringLiteral("20.15"))};
                save_purchase_voucher(b, d);
            } else {
                NoteDraft d;
                d.note_no = number;
                d.mode = mode(s.cash);
                d.party_text = kind == QLatin1String("Credit Note")
                                   ? QStringLiteral("Patil Stores")
                                   : QStringLiteral("Jaipur Mills");
                d.date = QDate(2025, 5, 12);
                d.lines = {NoteLineRecord::make(QStringLiteral("Pen"), 1, 33.45, 18)};
                save_note(b,
                          kind == QLatin1String("Credit Note") ? NoteKind::Credit : NoteKind::Debit,
                          d);
            }
        }
        for (const LedgerPtr& l : b.ledgers)
            balances_[textOf(l->name)] = testing::signedPaise(l->closing_amount, l->closing_type);
        closeBooks();
        auto db = rawKeyed();
        for (const char* table : {"sales", "purchases", "debit_notes", "credit_notes"}) {
            db->execute(QStringLiteral("UPDATE %1 SET settlement_ledger = %2")
                            .arg(QLatin1String(table), QLatin1String(GetParam().sql)));
        }
        db->commit();
    }

    QString storedSettlement(const Stored& s) {
        auto db = rawKeyed();
        return db
            ->scalar(QStringLiteral("SELECT settlement_ledger FROM %1 WHERE %2 = ?")
                         .arg(QLatin1String(s.table), QLatin1String(s.number_column)),
                     {QString::fromLatin1(s.number)})
            .toString();
    }

    std::map<QString, Paise> balances_;
};

TEST_P(OlderSettlementsTest, CashAndBankLedgersKeepTheVouchersThatPostedToThem) {
    writeOlderBooks();
    Books& b = openBooks(kFirm);
    const std::string what = GetParam().what;

    // Each voucher names the ledger it posted to, in memory and in its row.
    const auto ledgerOf = [](const Stored& s) { return s.cash ? QStringLiteral("CASH") : kBank; };
    for (const Stored& s : kStored)
        EXPECT_EQ(storedSettlement(s), ledgerOf(s)) << what << ", " << s.number;
    EXPECT_EQ(textOf(b.sales[0]->settlement_ledger), QStringLiteral("CASH")) << what;
    EXPECT_EQ(textOf(b.credit_notes[0]->settlement_ledger), QStringLiteral("CASH")) << what;
    EXPECT_EQ(textOf(b.debit_notes[0]->settlement_ledger), kBank) << what;

    // Nothing moved: every balance is what the older books held.
    for (const LedgerPtr& l : b.ledgers) {
        EXPECT_EQ(testing::signedPaise(l->closing_amount, l->closing_type),
                  balances_[textOf(l->name)])
            << what << ", " << textOf(l->name).toStdString();
    }
    EXPECT_EQ(testing::trialBalance(b), 0) << what;

    // Held against deletion while the vouchers stand.
    EXPECT_TRUE(masters::ledger_has_vouchers(b.conn(), QStringLiteral("CASH"))) << what;
    EXPECT_TRUE(masters::ledger_has_vouchers(b.conn(), kBank)) << what;

    // Deleting them undoes the ledgers they posted to: both back at their openings.
    for (const Stored& s : kStored) {
        const DeletionResult r =
            b.delete_transaction(QString::fromLatin1(s.row_type), QString::fromLatin1(s.number));
        EXPECT_EQ(r.outcome, DeletionResult::Outcome::Deleted) << what << ", " << s.number;
        EXPECT_EQ(testing::trialBalance(b), 0) << what << ", " << s.number;
    }
    for (const QString& name : {QStringLiteral("CASH"), kBank}) {
        const LedgerPtr l = b.find_ledger_by_name(name);
        ASSERT_TRUE(l) << what;
        EXPECT_EQ(testing::signedPaise(l->closing_amount, l->closing_type), opening_paise(*l))
            << what << ", " << name.toStdString();
        EXPECT_FALSE(masters::ledger_has_vouchers(b.conn(), name)) << what;
    }
    testing::expectFileEqualsMemory(b, kFirm, what);
}

INSTANTIATE_TEST_SUITE_P(Older, OlderSettlementsTest, ::testing::ValuesIn(kOlder));

}  // namespace
}  // namespace zubo
