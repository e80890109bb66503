// The ledgers the posting finds by fixed name (SALES, PURCHASE, the six GST ledgers, Round Off)
// keep their entries: after sales, purchases and notes posted to them each is held against
// deletion and rename, with nothing stored and the books still tallying, while ordinary ledgers
// delete and rename as before and a posting ledger nothing posts to is let go.
#include <gtest/gtest.h>

#include <map>

#include "common/numbers.h"
#include "masters/ledger_rules.h"
#include "masters/ledger_saving.h"
#include "purchases/notes.h"
#include "purchases/purchase_voucher.h"
#include "sales/sales_saving.h"
#include "store/books_fixture.h"
#include "store/database.h"
#include "store/ledger_postings.h"
#include "store/random_vouchers.h"
#include "store/voucher_entries.h"
#include "support/builders.h"

namespace zubo {
namespace {

using testing_support::makeItem;
using testing_support::makeLedger;

const QVariantMap kFirm{{QStringLiteral("gstin"), QStringLiteral("08ABCDE1234F1Z5")},
                        {QStringLiteral("state"), QStringLiteral("Rajasthan")}};

const char* const kPostingLedgers[] = {"SALES",       "PURCHASE",    "CGST OUTPUT",
                                       "CGST INPUT",  "SGST OUTPUT", "SGST INPUT",
                                       "IGST OUTPUT", "IGST INPUT",  "Round Off"};

class PostingLedgersTest : public testing::BooksTest {
protected:
    // Parties within the firm's state and outside it, one stock item.
    Books& setUpBooks() {
        Books& b = openBooks(kFirm);
        b.ledgers.push_back(makeLedger(QStringLiteral("Rana & Sons"),
                                       QStringLiteral("Sundry Debtors"), 0.0, QStringLiteral("DR"),
                                       QString(), QStringLiteral("Rajasthan")));
        b.ledgers.push_back(makeLedger(QStringLiteral("Mumbai Stores"),
                                       QStringLiteral("Sundry Debtors"), 0.0, QStringLiteral("DR"),
                                       QString(), QStringLiteral("Maharashtra")));
        b.ledgers.push_back(
            makeLedger(QStringLiteral("Jaipur Mills"), QStringLiteral("Sundry Creditors"), 0.0,
                       QStringLiteral("CR"), QString(), QStringLiteral("Rajasthan")));
        b.ledgers.push_back(makeLedger(QStringLiteral("Delhi Mills"),
                                       QStringLiteral("Sundry Creditors"), 0.0,
                                       QStringLiteral("CR"), QString(), QStringLiteral("Delhi")));
        b.ledgers.push_back(
            makeLedger(QStringLiteral("Freight"), QStringLiteral("Indirect Expenses")));
        b.save_ledgers_to_file();
        b.inventory_items.push_back(makeItem(QStringLiteral("Pen"), QStringLiteral("100")));
        b.save_inventory_to_file();
        return b;
    }

    // A sale, a purchase and a note of each side, within the state and across it, with paise
    // that round off: every one of the nine ledgers takes entries.
    static void postVouchers(Books& b) {
        const InventoryItemRecord& pen = *b.inventory_items[0];
        const auto sell = [&](const char* number, const char* customer) {
            SaleDraft d;
            d.invoice_no = QString::fromLatin1(number);
            d.customer_text = QString::fromLatin1(customer);
            d.date = QDate(2026, 5, 10);
            d.lines.push_back(make_sale_item_line(pen, 3, 33.45));
            store_sale(b, d);
        };
        sell("INV-1", "Rana & Sons");
        sell("INV-2", "Mumbai Stores");
        const auto buy = [&](const char* number, const char* supplier) {
            PurchaseDraft d;
            d.invoice_no = QString::fromLatin1(number);
            d.supplier_text = QString::fromLatin1(supplier);
            d.payment_mode = QStringLiteral("Credit");
            d.date = QDate(2026, 5, 11);
            d.lines = {*make_purchase_item_line(b, QStringLiteral("Pen"), nullptr,
                                                QStringLiteral("5"), QStringLiteral("20.15"))};
            save_purchase_voucher(b, d);
        };
        buy("PB-1", "Jaipur Mills");
        buy("PB-2", "Delhi Mills");
        const auto note = [&](NoteKind kind, const char* number, const char* party) {
            NoteDraft d;
            d.note_no = QString::fromLatin1(number);
            d.mode = QStringLiteral("Credit");
            d.party_text = QString::fromLatin1(party);
            d.date = QDate(2026, 5, 12);
            d.lines = {NoteLineRecord::make(QStringLiteral("Pen"), 1, 33.45, 18)};
            save_note(b, kind, d);
        };
        note(NoteKind::Credit, "CN-1", "Rana & Sons");
        note(NoteKind::Debit, "DN-1", "Delhi Mills");
    }

    static int positionOf(const Books& b, const QString& name) {
        const LedgerPtr l = b.find_ledger_by_name(name);
        for (std::size_t i = 0; i < b.ledgers.size(); ++i) {
            if (l && b.ledgers[i] == l) return static_cast<int>(i);
        }
        return -1;
    }

    // The Amend tab's saver given a new name.
    static void rename(Books& b, const QString& from, const QString& to) {
        const int i = positionOf(b, from);
        ASSERT_GE(i, 0) << from.toStdString();
        masters::LedgerFormTexts form;
        const LedgerRecord& l = *b.ledgers[static_cast<std::size_t>(i)];
        form.name = to;
        form.group = textOf(l.group);
        form.side = balanceSide(l.opening_type);
        form.amount = masters::two_decimals_text(l.opening_amount);
        form.gst_type = QStringLiteral("Regular");
        const masters::LedgerFromForm built = masters::build_altered_ledger(form, l);
        ASSERT_TRUE(built.record);
        masters::replace_ledger(b, i, built.record);
    }

    // Name, side and balance of every stored ledger, in table order.
    QStringList storedLedgers() {
        QStringList out;
        auto db = rawKeyed();
        Statement st = db->prepare(
            QStringLiteral("SELECT name, closing_type, closing_amount FROM ledgers ORDER BY id"));
        while (st.step())
            out << st.text(0) + QLatin1Char('|') + st.text(1) + QLatin1Char('|') + st.text(2);
        return out;
    }

    // The trial balance is zero and every ledger's balance is its opening plus the entries the
    // stored vouchers post to it; the file holds what memory holds.
    static void expectTally(Books& b, const std::string& step) {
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
        add(b.purchases);
        add(b.debit_notes);
        add(b.credit_notes);
        Paise trial = 0;
        for (const LedgerPtr& l : b.ledgers) {
            const Paise change =
                testing::signedPaise(l->closing_amount, l->closing_type) - opening_paise(*l);
            trial += change;
            EXPECT_EQ(change, moved[l.get()]) << step << ": " << textOf(l->name).toStdString();
        }
        EXPECT_EQ(trial, 0) << step;
        testing::expectFileEqualsMemory(b, kFirm, step);
    }
};

TEST_F(PostingLedgersTest, EveryPostingLedgerIsHeldWhileVouchersPostToIt) {
    Books& b = setUpBooks();
    postVouchers(b);
    expectTally(b, "posted");
    const QStringList before = storedLedgers();

    // Both ways the postings index answers agree: from its kept entries, and voucher by voucher
    // right after a master change (here: everything forgotten).
    for (const LedgerPtr& l : b.ledgers) {
        b.ledger_postings(l.get());  // kept entries, up to date
        const bool kept = b.ledger_posting_index().posts_to(b, l.get());
        b.ledger_posting_index().clear();
        EXPECT_EQ(b.ledger_posting_index().posts_to(b, l.get()), kept)
            << textOf(l->name).toStdString();
        EXPECT_EQ(kept, !b.ledger_postings(l.get()).postings.empty())
            << textOf(l->name).toStdString();
    }

    enum class Change { Delete, Rename };
    for (const char* posting : kPostingLedgers) {
        const QString name = QString::fromLatin1(posting);
        for (const Change change : {Change::Delete, Change::Rename}) {
            const std::string step =
                name.toStdString() + (change == Change::Delete ? " deleted" : " renamed");
            const LedgerPtr ledger = b.find_ledger_by_name(name);
            ASSERT_TRUE(ledger) << step;
            ASSERT_FALSE(b.ledger_postings(ledger.get()).postings.empty()) << step;
            const std::optional<Refusal> refusal =
                change == Change::Delete ? masters::posting_ledger_deletion_refusal(b, *ledger)
                                         : masters::posting_ledger_rename_refusal(
                                               b, *ledger, name + QStringLiteral(" A/c"));
            ASSERT_TRUE(refusal) << step;
            EXPECT_EQ(refusal->title, change == Change::Delete
                                          ? QStringLiteral("Cannot Delete Ledger")
                                          : QStringLiteral("Cannot Rename Ledger"))
                << step;
            EXPECT_TRUE(refusal->message.startsWith(
                (change == Change::Delete ? QStringLiteral("Cannot delete ledger '%1': ")
                                          : QStringLiteral("Cannot rename ledger '%1': "))
                    .arg(name)))
                << step << ": " << refusal->message.toStdString();
            EXPECT_TRUE(refusal->message.contains(QStringLiteral("stored vouchers post to it")))
                << step;

            // The saver refuses it too, whoever calls it, and nothing is stored.
            if (change == Change::Delete) {
                EXPECT_ANY_THROW(masters::remove_ledger(b, positionOf(b, name))) << step;
            } else {
                EXPECT_ANY_THROW(rename(b, name, name + QStringLiteral(" A/c"))) << step;
            }
            EXPECT_EQ(b.find_ledger_by_name(name), ledger) << step;
            EXPECT_EQ(storedLedgers(), before) << step;
            expectTally(b, step);
        }
    }

    // A change of letter case is no rename: every look-up still finds it.
    rename(b, QStringLiteral("SALES"), QStringLiteral("Sales"));
    EXPECT_EQ(textOf(b.find_ledger_by_name(QStringLiteral("SALES"))->name),
              QStringLiteral("Sales"));
    b.load_ledgers();  // no second SALES is made beside it
    EXPECT_EQ(b.ledgers.size(), before.size());
    expectTally(b, "SALES in other case");

    // Ordinary ledgers change as before: a party with vouchers renames, and its vouchers follow;
    // a ledger that nothing names deletes.
    rename(b, QStringLiteral("Rana & Sons"), QStringLiteral("Rana and Sons"));
    EXPECT_EQ(textOf(b.sales[0]->customer), QStringLiteral("Rana and Sons"));
    EXPECT_FALSE(masters::posting_ledger_deletion_refusal(
        b, *b.find_ledger_by_name(QStringLiteral("Rana and Sons"))));
    masters::remove_ledger(b, positionOf(b, QStringLiteral("Freight")));
    EXPECT_FALSE(b.find_ledger_by_name(QStringLiteral("Freight")));
    expectTally(b, "ordinary ledgers changed");

    // Once their vouchers are deleted nothing holds them: each goes, or takes a new name.
    const char* const stored[][2] = {{"Sales", "INV-1"},      {"Sales", "INV-2"},
                                     {"Purchase", "PB-1"},    {"Purchase", "PB-2"},
                                     {"Credit Note", "CN-1"}, {"Debit Note", "DN-1"}};
    for (const auto& voucher : stored) {
        ASSERT_TRUE(
            b.delete_transaction(QString::fromLatin1(voucher[0]), QString::fromLatin1(voucher[1]))
                .ok())
            << voucher[1];
    }
    expectTally(b, "vouchers deleted");
    rename(b, QStringLiteral("IGST INPUT"), QStringLiteral("Input IGST"));
    EXPECT_TRUE(b.find_ledger_by_name(QStringLiteral("Input IGST")));
    masters::remove_ledger(b, positionOf(b, QStringLiteral("Round Off")));
    masters::remove_ledger(b, positionOf(b, QStringLiteral("CGST OUTPUT")));
    b.load_ledgers();  // the default ledgers missing by name come back, empty
    EXPECT_TRUE(b.find_ledger_by_name(QStringLiteral("CGST OUTPUT")));
    EXPECT_TRUE(b.find_ledger_by_name(QStringLiteral("IGST INPUT")));
    EXPECT_FALSE(b.find_ledger_by_name(QStringLiteral("Round Off")));
    expectTally(b, "posting ledgers deleted and renamed");
}

TEST_F(PostingLedgersTest, ABalanceApartFromTheOpeningHoldsAPostingLedgerAgainstDeletion) {
    Books& b = setUpBooks();
    // A balance no stored voucher accounts for (left by a build that let vouchers go without
    // it): deleting the ledger would take it out of the books; renaming it moves nothing.
    b.conn().execute(QStringLiteral(
        "UPDATE ledgers SET closing_type = 'CR', closing_amount = 236.0 WHERE name = 'SALES'"));
    b.conn().commit();
    b.load_ledgers();
    const LedgerPtr sales = b.find_ledger_by_name(QStringLiteral("SALES"));
    const std::optional<Refusal> refusal = masters::posting_ledger_deletion_refusal(b, *sales);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->title, QStringLiteral("Cannot Delete Ledger"));
    EXPECT_EQ(refusal->message.toStdString(),
              "Cannot delete ledger 'SALES': stored vouchers posted to it, and its balance "
              "(236.00 CR) differs from its opening (0.00 CR). Deleting it would take that "
              "balance out of the books.");
    EXPECT_ANY_THROW(masters::remove_ledger(b, positionOf(b, QStringLiteral("SALES"))));
    EXPECT_EQ(b.find_ledger_by_name(QStringLiteral("SALES")), sales);
    EXPECT_FALSE(masters::posting_ledger_rename_refusal(b, *sales, QStringLiteral("Sales Income")));

    // An ordinary ledger with such a balance deletes as before.
    b.conn().execute(
        QStringLiteral("UPDATE ledgers SET closing_amount = 50.0 WHERE name = 'Freight'"));
    b.conn().commit();
    b.load_ledgers();
    EXPECT_FALSE(masters::posting_ledger_deletion_refusal(
        b, *b.find_ledger_by_name(QStringLiteral("Freight"))));
}

TEST_F(PostingLedgersTest, ThePostingLedgersAreKnownByTheLookUpKey) {
    struct Row {
        const char* name;
        bool posting;
    } rows[] = {{"SALES", true},        {" sales ", true},        {"Purchase", true},
                {"cgst output", true},  {"CGST INPUT", true},     {"SGST OUTPUT", true},
                {"SGST INPUT", true},   {"IGST OUTPUT", true},    {"igst input", true},
                {"ROUND OFF", true},    {"CASH", false},          {"Sales Income", false},
                {"Output CGST", false}, {"Round Off A/c", false}, {"", false}};
    for (const Row& r : rows)
        EXPECT_EQ(is_posting_ledger(QString::fromLatin1(r.name)), r.posting) << r.name;
    EXPECT_EQ(posting_ledger_names().size(), 9);
}

}  // namespace
}  // namespace zubo
