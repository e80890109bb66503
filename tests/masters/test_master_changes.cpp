// A master changed after its vouchers: a renamed ledger takes its stored vouchers with it, a
// corrected opening moves the balance, and a renamed stock item takes its stored sales and stock
// journals with it. After each change the books tally, every statement closes at its ledger's
// balance and the file holds what memory holds.
#include <gtest/gtest.h>

#include <map>

#include "common/numbers.h"
#include "masters/ledger_rules.h"
#include "masters/ledger_saving.h"
#include "masters/stock_item_saving.h"
#include "reports/balance_reports.h"
#include "sales/sales_saving.h"
#include "store/books_fixture.h"
#include "store/database.h"
#include "store/random_vouchers.h"
#include "store/voucher_entries.h"
#include "support/builders.h"
#include "vouchers/cash_vouchers.h"
#include "vouchers/journals.h"

namespace zubo {
namespace {

using testing_support::makeItem;
using testing_support::makeLedger;

const QVariantMap kFirm{{QStringLiteral("gstin"), QStringLiteral("08ABCDE1234F1Z5")},
                        {QStringLiteral("state"), QStringLiteral("Rajasthan")}};
const reports::Period kYear{QDate(2026, 4, 1), QDate(2027, 3, 31)};

Paise balanceOf(const LedgerRecord& l) {
    return testing::signedPaise(l.closing_amount, l.closing_type);
}

class MasterChangesTest : public testing::BooksTest {
protected:
    Books& setUpBooks() {
        Books& b = openBooks(kFirm);
        b.ledgers.push_back(
            makeLedger(QStringLiteral("Rana & Sons"), QStringLiteral("Sundry Debtors"), 1500.0));
        b.ledgers.push_back(
            makeLedger(QStringLiteral("Freight"), QStringLiteral("Indirect Expenses")));
        b.ledgers.push_back(
            makeLedger(QStringLiteral("HDFC Bank"), QStringLiteral("Bank Accounts"), 10000.0));
        b.save_ledgers_to_file();
        b.inventory_items.push_back(makeItem(QStringLiteral("Pen"), QStringLiteral("100")));
        b.save_inventory_to_file();
        return b;
    }

    static LedgerPtr ledgerNamed(Books& b, const char* name) {
        return b.find_ledger_by_name(QString::fromUtf8(name));
    }
    static int positionOf(Books& b, const LedgerPtr& l) {
        for (std::size_t i = 0; i < b.ledgers.size(); ++i) {
            if (b.ledgers[i] == l) return static_cast<int>(i);
        }
        return -1;
    }

    // The Amend tab's saver: the ledger's own form texts with the changes given.
    static void amend(Books& b, const LedgerPtr& l, const QString& name, const QString& side,
                      const QString& amount) {
        masters::LedgerFormTexts form;
        form.name = name;
        form.group = textOf(l->group);
        form.side = side;
        form.amount = amount;
        form.gst_type = QStringLiteral("Regular");
        const masters::LedgerFromForm built = masters::build_altered_ledger(form, *l);
        ASSERT_TRUE(built.record);
        masters::replace_ledger(b, positionOf(b, l), built.record);
    }

    // The sale: 2 Pens at 100 (GST 18%) and a Freight line of 50, on credit.
    static void sell(Books& b, const QString& number, const QString& customer) {
        SaleDraft d;
        d.invoice_no = number;
        d.customer_text = customer;
        d.date = QDate(2026, 5, 10);
        d.auto_round_off = false;
        d.lines.push_back(make_sale_item_line(*b.inventory_items[0], 2, 100));
        d.lines.push_back(make_sale_ledger_line(QStringLiteral("Freight"), 50, 0));
        store_sale(b, d);
    }

    // Every check the books pass after any change: the trial balance is zero, every ledger's
    // balance is its opening plus its entries, every statement of the year closes at its
    // ledger's balance, and the file holds what memory holds.
    void expectTrue(Books& b, const std::string& step) {
        std::map<const LedgerRecord*, Paise> moved;
        const auto add = [&](const auto& list) {
            for (const auto& rec : list) {
                for (const LedgerEntry& e : voucher_entries(b, *rec).ledgers) {
                    EXPECT_TRUE(e.ledger)
                        << step << ": an entry on no ledger, " << e.name.toStdString();
                    moved[e.ledger.get()] += e.amount;
                }
            }
        };
        add(b.sales);
        add(b.receipts);
        add(b.payments);
        add(b.journal_entries);
        Paise trial = 0;
        for (const LedgerPtr& l : b.ledgers) {
            const Paise change = balanceOf(*l) - opening_paise(*l);
            trial += change;
            EXPECT_EQ(change, moved[l.get()]) << step << ": " << textOf(l->name).toStdString();
            EXPECT_EQ(reports::ledger_report(b, textOf(l->name), kYear).total_text,
                      QStringLiteral("Closing Balance: %1 Rs. %2")
                          .arg(balanceSide(l->closing_type), fixed(numberOf(l->closing_amount))))
                << step << ": " << textOf(l->name).toStdString();
        }
        EXPECT_EQ(trial, 0) << step;

        testing::expectFileEqualsMemory(b, kFirm, step);
    }
};

TEST_F(MasterChangesTest, ARenamedLedgerTakesItsVouchersWithIt) {
    Books& b = setUpBooks();
    sell(b, QStringLiteral("INV-1"), QStringLiteral("Rana & Sons"));
    CashVoucherDraft receipt;
    receipt.party_text = QStringLiteral("Rana & Sons");
    receipt.side_text = QStringLiteral("HDFC Bank");
    receipt.amount_text = QStringLiteral("100");
    receipt.date = QDate(2026, 5, 12);
    ASSERT_TRUE(std::holds_alternative<SavedCashVoucher>(
        save_cash_voucher(b, CashVoucherKind::Receipt, receipt)));
    JournalDraft journal;
    journal.date = QDate(2026, 5, 14);
    journal.lines = {{QStringLiteral("Dr"), QStringLiteral("Freight"), 20},
                     {QStringLiteral("Cr"), QStringLiteral("Rana & Sons"), 20}};
    save_journal_voucher(b, journal);
    // A voucher that names the party as typed long ago: other case, blanks around.
    b.conn().execute(QStringLiteral("UPDATE receipts SET received_from = ' rana & sons '"));
    b.conn().commit();
    b.load_receipts();
    expectTrue(b, "before");

    const LedgerPtr rana = ledgerNamed(b, "Rana & Sons");
    const Paise standing = balanceOf(*rana);
    const std::size_t rows =
        reports::ledger_report(b, QStringLiteral("Rana & Sons"), kYear).rows.size();
    ASSERT_EQ(rows, 4u);  // the opening, the sale, the receipt, the journal

    amend(b, rana, QStringLiteral("Rana and Sons"), QStringLiteral("DR"), QStringLiteral("1500"));
    amend(b, ledgerNamed(b, "Freight"), QStringLiteral("Freight Inward"), QStringLiteral("DR"),
          QString());
    expectTrue(b, "renamed");
    const LedgerPtr renamed = ledgerNamed(b, "Rana and Sons");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(balanceOf(*renamed), standing);
    EXPECT_EQ(reports::ledger_report(b, QStringLiteral("Rana and Sons"), kYear).rows.size(), rows);
    EXPECT_EQ(textOf(b.sales[0]->customer), QStringLiteral("Rana and Sons"));
    EXPECT_EQ(textOf(b.receipts[0]->received_from), QStringLiteral("Rana and Sons"));
    EXPECT_EQ(textOf(b.journal_entries[0]->credit_ledger), QStringLiteral("Rana and Sons"));
    EXPECT_EQ(textOf(b.journal_entries[0]->debit_ledger), QStringLiteral("Freight Inward"));
    EXPECT_TRUE(textOf(b.sales[0]->items).contains(QStringLiteral("Ledger: Freight Inward @")));

    // The ledger is held by its vouchers under the new name only.
    EXPECT_TRUE(masters::ledger_has_vouchers(b.conn(), QStringLiteral("Rana and Sons")));
    EXPECT_FALSE(masters::ledger_has_vouchers(b.conn(), QStringLiteral("Rana & Sons")));
    EXPECT_TRUE(masters::ledger_has_vouchers(b.conn(), QStringLiteral("Freight Inward")));

    // Deleting the sale undoes it on the renamed party and on the renamed ledger line.
    const Paise saleTotal = to_paise(b.sales[0]->total_amount);
    ASSERT_TRUE(b.delete_transaction(QStringLiteral("Sales"), QStringLiteral("INV-1")).ok());
    EXPECT_EQ(balanceOf(*ledgerNamed(b, "Rana and Sons")), standing - saleTotal);
    expectTrue(b, "sale deleted");
}

TEST_F(MasterChangesTest, ARenameThatFailsLeavesLedgerAndVouchersAsTheyWere) {
    Books& b = setUpBooks();
    sell(b, QStringLiteral("INV-1"), QStringLiteral("Rana & Sons"));
    b.conn().execute(
        QStringLiteral("CREATE TRIGGER refuse_ledgers BEFORE INSERT ON ledgers "
                       "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    b.conn().commit();
    const LedgerPtr rana = ledgerNamed(b, "Rana & Sons");
    EXPECT_ANY_THROW(amend(b, rana, QStringLiteral("Rana and Sons"), QStringLiteral("DR"),
                           QStringLiteral("900")));
    EXPECT_EQ(textOf(b.sales[0]->customer), QStringLiteral("Rana & Sons"));
    EXPECT_EQ(ledgerNamed(b, "Rana & Sons"), rana);
    b.conn().execute(QStringLiteral("DROP TRIGGER refuse_ledgers"));
    b.conn().commit();
    expectTrue(b, "after the failed rename");
    // A name another ledger has is refused by the saver too.
    EXPECT_ANY_THROW(
        amend(b, rana, QStringLiteral(" freight "), QStringLiteral("DR"), QStringLiteral("1500")));
}

TEST_F(MasterChangesTest, ACorrectedOpeningMovesTheBalanceByTheDifference) {
    struct Case {
        const char* what;
        const char* fromSide;
        double from;
        double entries;  // what the vouchers posted, debits positive
        const char* toSide;
        const char* to;
        const char* expected;  // "DR 450.00"
    } cases[] = {
        {"amount up", "DR", 100, 250, "DR", "200", "DR 450.00"},
        {"amount down", "DR", 1500, -400, "DR", "1000", "DR 600.00"},
        {"side flipped", "DR", 500, 300, "CR", "500", "CR 200.00"},
        {"credit opening cut to nothing", "CR", 1000, 1500, "CR", "", "DR 1500.00"},
        {"side flipped back to the debit", "CR", 200, -100, "DR", "200", "DR 100.00"},
    };
    Books& b = setUpBooks();
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("Party %1").arg(++n);
        b.ledgers.push_back(makeLedger(name, QStringLiteral("Sundry Debtors"), c.from,
                                       QString::fromLatin1(c.fromSide)));
        b.save_ledgers_to_file();
        JournalDraft journal;
        journal.date = QDate(2026, 6, 1);
        const double amount = c.entries > 0 ? c.entries : -c.entries;
        journal.lines = {
            {QStringLiteral("Dr"), c.entries > 0 ? name : QStringLiteral("Freight"), amount},
            {QStringLiteral("Cr"), c.entries > 0 ? QStringLiteral("Freight") : name, amount}};
        save_journal_voucher(b, journal);
        amend(b, b.find_ledger_by_name(name), name, QString::fromLatin1(c.toSide),
              QString::fromLatin1(c.to));
        const LedgerPtr l = b.find_ledger_by_name(name);
        EXPECT_EQ(masters::closing_balance_text(*l), QString::fromLatin1(c.expected)) << c.what;
        expectTrue(b, c.what);
    }
}

// An opening stored by an older build as text that reads as no number can still be corrected:
// there is no difference to move the balance by, so the balance stands as it was.
TEST_F(MasterChangesTest, AnUnreadableOpeningCanBeCorrected) {
    Books& b = setUpBooks();
    b.ledgers.push_back(
        makeLedger(QStringLiteral("Old Party"), QStringLiteral("Sundry Debtors"), 300));
    b.ledgers.back()->opening_amount = QStringLiteral("abc");
    b.save_ledgers_to_file();
    amend(b, b.find_ledger_by_name(QStringLiteral("Old Party")), QStringLiteral("Old Party"),
          QStringLiteral("DR"), QStringLiteral("200"));
    const LedgerPtr l = b.find_ledger_by_name(QStringLiteral("Old Party"));
    EXPECT_EQ(opening_paise(*l), 20000);
    EXPECT_EQ(masters::closing_balance_text(*l), QStringLiteral("DR 300.00"));
}

// The rename reaches the stored sale and stored stock journals, so the item's reports count
// their movements under the new name at once, and deleting a stock journal afterwards puts the
// renamed item's stock back. An item whose name merely contains the old one is untouched.
TEST_F(MasterChangesTest, ARenamedStockItemShowsAtOnceInTheReports) {
    Books& b = setUpBooks();
    b.inventory_items.push_back(makeItem(QStringLiteral("Blue Pen"), QStringLiteral("10")));
    b.save_inventory_to_file();
    sell(b, QStringLiteral("INV-1"), QStringLiteral("Rana & Sons"));
    StockJournalDraft journal;
    journal.date = QDate(2026, 5, 11);
    journal.consumption = {{QStringLiteral("Pen"), 3.0, 10.0},
                           {QStringLiteral("Blue Pen"), 1.0, 15.0}};
    journal.production = {{QStringLiteral("Blue Pen"), 4.0, 15.0}};
    const QString journalNo = save_stock_journal_voucher(b, journal);
    // The reports have been read, so the kept postings hold the old name.
    const reports::ReportTable before = reports::stock_summary(b, kYear);
    ASSERT_EQ(before.rows.size(), 2u);
    EXPECT_EQ(before.text(0, 5), QStringLiteral("5.00"));
    const QString blueLedger =
        reports::item_ledger(b, QStringLiteral("Blue Pen"), kYear).total_text;

    auto pencil = std::make_shared<InventoryItemRecord>(*b.inventory_items[0]);
    pencil->name = QStringLiteral("Pencil");
    masters::replace_stock_item(b, 0, pencil, std::nullopt, QString());
    expectTrue(b, "item renamed");

    const reports::ReportTable after = reports::stock_summary(b, kYear);
    ASSERT_EQ(after.rows.size(), 2u);
    EXPECT_EQ(after.text(0, 0), QStringLiteral("Pencil"));
    EXPECT_EQ(after.text(0, 1), QStringLiteral("100.00"));  // opening
    EXPECT_EQ(after.text(0, 5), QStringLiteral("5.00"));    // outward: the sale and the journal
    EXPECT_EQ(after.text(0, 7), QStringLiteral("95.00"));   // closing
    EXPECT_EQ(after.text(1, 7), QStringLiteral("13.00"));   // Blue Pen: 10 - 1 + 4
    const VoucherEntries entries = voucher_entries(b, *b.sales[0]);
    ASSERT_EQ(entries.stock.size(), 1u);
    EXPECT_EQ(entries.stock[0].name, QStringLiteral("Pencil"));
    const reports::ReportTable moves = reports::item_ledger(b, QStringLiteral("Pencil"), kYear);
    EXPECT_EQ(moves.total_text, QStringLiteral("Opening: 100.00 | Total Inwards: 0.00 | Total "
                                               "Outwards: 5.00 | Closing: 95.00"));
    EXPECT_EQ(moves.rows.size(), 3u);  // the opening, the sale, the journal
    EXPECT_TRUE(reports::item_ledger(b, QStringLiteral("Pen"), kYear)
                    .total_text.contains(QStringLiteral("Total Outwards: 0.00")));
    EXPECT_EQ(reports::item_ledger(b, QStringLiteral("Blue Pen"), kYear).total_text, blueLedger);

    // The stored journal names the new item, in memory and in the file, as the row writer
    // writes it; the Blue Pen lines stay.
    const StockJournalRecord& stored = *b.stock_journals[0];
    ASSERT_EQ(stored.consumption_items.size(), 2u);
    EXPECT_EQ(textOf(stored.consumption_items[0].name), QStringLiteral("Pencil"));
    EXPECT_EQ(textOf(stored.consumption_items[1].name), QStringLiteral("Blue Pen"));
    EXPECT_EQ(textOf(stored.production_items[0].name), QStringLiteral("Blue Pen"));
    {
        Statement row = b.conn().prepare(
            QStringLiteral("SELECT consumption_items, production_items FROM stock_journals"));
        ASSERT_TRUE(row.step());
        EXPECT_EQ(row.text(0),
                  QStringLiteral(R"([{"name": "Pencil", "qty": 3.0, "rate": 10.0}, )"
                                 R"({"name": "Blue Pen", "qty": 1.0, "rate": 15.0}])"));
        EXPECT_EQ(row.text(1),
                  QStringLiteral(R"([{"name": "Blue Pen", "qty": 4.0, "rate": 15.0}])"));
    }

    // Deleting the journal now gives the renamed item its stock back exactly.
    ASSERT_TRUE(b.delete_transaction(QStringLiteral("Stock Journal"), journalNo).ok());
    EXPECT_EQ(textOf(b.inventory_items[0]->opening_qty), QStringLiteral("98.00"));
    EXPECT_EQ(numberOf(b.inventory_items[1]->opening_qty), 10.0);
    const reports::ReportTable deleted = reports::stock_summary(b, kYear);
    EXPECT_EQ(deleted.text(0, 5), QStringLiteral("2.00"));
    EXPECT_EQ(deleted.text(0, 7), QStringLiteral("98.00"));
    EXPECT_EQ(deleted.text(1, 7), QStringLiteral("10.00"));
    expectTrue(b, "journal deleted");
}

}  // namespace
}  // namespace zubo
