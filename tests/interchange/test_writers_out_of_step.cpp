// A failed change whose rollback fails too leaves its rows pending on the connection, and the
// next commit of any writer would store them. Then every writer refuses with the same text and
// nothing reaches the file, until the books are opened again. A backup or restore that finds a
// transaction nobody ended rolls it back rather than commit it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <functional>

#include "build_settings.h"
#include "interchange/backup_restore.h"
#include "interchange/import_fixture.h"
#include "interchange/tally_import.h"
#include "masters/ledger_saving.h"
#include "masters/stock_item_saving.h"
#include "sales/sales_saving.h"
#include "store/books_restore.h"
#include "store/database.h"
#include "store/reversal.h"
#include "support/builders.h"
#include "vouchers/cash_vouchers.h"

using namespace zubo;
using namespace zubo::interchange;
using zubo::testing::goldenTallyFile;
using zubo::testing::listsText;
using zubo::testing::tablesText;

namespace {

const QByteArray kPassphrase(zubo::settings::kBackupPassphrase);

SaleDraft sale(const char* number) {
    SaleDraft d;
    d.invoice_no = QString::fromLatin1(number);
    d.customer_text = QStringLiteral("Ravi Stores");
    d.date = QDate(2026, 6, 1);
    d.lines = {make_sale_ledger_line(QStringLiteral("SALES"), 100, 0)};
    return d;
}

// The message a writer refused with, or what it did instead.
QString refusalOf(const std::function<void()>& write) {
    try {
        write();
    } catch (const ZuboError& e) {
        return e.message();
    }
    return QStringLiteral("(written)");
}

class WritersOutOfStepTest : public zubo::testing::BooksTest {
public:
    Books& openFilled() {
        Books& b = openBooks(zubo::testing::firmSession());
        EXPECT_TRUE(import_tally_masters_file(b, goldenTallyFile("masters_small_books.xml")).ok());
        store_sale(b, sale("S-1"));
        return b;
    }
    QString path(const char* name) const { return QDir(root_).filePath(QString::fromLatin1(name)); }

    // What another program reading the file sees: only what was committed.
    static QString committed(Books& b) { return tablesText(*b.connect_db()); }

    static void failRollbacks(Books& b) {
        b.conn()._rollback_fault_hook = [] { throw ZuboError(QStringLiteral("disk I/O error")); };
    }
};

TEST_F(WritersOutOfStepTest, EveryWriterRefusesAndNothingPendingReachesTheFile) {
    struct Cause {
        const char* name;
        bool pending;  // the failed change's rows stay pending on the connection
        std::function<void(WritersOutOfStepTest&, Books&)> fail;
    } causes[] = {
        {"a sale save", true,
         [](WritersOutOfStepTest&, Books& b) {
             failRollbacks(b);
             b._deletion_fault_hook = [](DeletionStep step) {
                 if (step == DeletionStep::LedgersRewritten)
                     throw ZuboError(QStringLiteral("disk I/O error"));
             };
             EXPECT_THROW(store_sale(b, sale("S-2")), ZuboError);
             b._deletion_fault_hook = {};
             // The failed save's row is there, pending: a commit would store it.
             EXPECT_EQ(b.conn()
                           .scalar(QStringLiteral("SELECT COUNT(*) FROM sales WHERE invoice_no = "
                                                  "'S-2'"))
                           .toInt(),
                       1);
         }},
        {"a restore", true,
         [](WritersOutOfStepTest& t, Books& b) {
             const QString backup = t.path("before.db");
             ASSERT_TRUE(write_backup(b, backup, kPassphrase).ok);
             masters::append_ledger(b,
                                    testing_support::makeLedger(QStringLiteral("Later Party"),
                                                                QStringLiteral("Sundry Debtors")));
             failRollbacks(b);
             setRestoreFaultHook([](const char* step) {
                 if (QByteArray(step) == "load") throw ZuboError(QStringLiteral("disk I/O error"));
             });
             EXPECT_FALSE(restore_from_file(b, backup, kPassphrase, kPassphrase).ok);
             setRestoreFaultHook({});
         }},
        // The commit fails and is rolled back, but the old books cannot be read back (a disk
        // that keeps failing, another program's lock): the file holds them, memory keeps the
        // lists it had, and nothing more is saved, so that no save writes the backup's lists.
        {"a restore whose commit and the reread of the old books fail", false,
         [](WritersOutOfStepTest& t, Books& b) {
             const QString backup = t.path("before.db");
             ASSERT_TRUE(write_backup(b, backup, kPassphrase).ok);
             masters::append_ledger(b,
                                    testing_support::makeLedger(QStringLiteral("Party After"),
                                                                QStringLiteral("Sundry Debtors")));
             const QString file = committed(b);
             const QString memory = listsText(b);
             setRestoreFaultHook([](const char* step) {
                 const QByteArray at(step);
                 if (at == "commit" || at == "reread")
                     throw ZuboError(QStringLiteral("disk I/O error"));
             });
             const RestoreOutcome r = restore_from_file(b, backup, kPassphrase, kPassphrase);
             setRestoreFaultHook({});
             EXPECT_FALSE(r.ok);
             EXPECT_EQ(r.error,
                       QStringLiteral("disk I/O error. The books file was left as it was, but the "
                                      "books could not be read back from it, so nothing more is "
                                      "saved until they are opened again. Please sign out and "
                                      "sign in again."));
             EXPECT_EQ(committed(b), file);
             EXPECT_EQ(listsText(b), memory);
             EXPECT_TRUE(b.find_ledger_by_name(QStringLiteral("Party After")));
         }},
    };
    for (const Cause& cause : causes) {
        SCOPED_TRACE(cause.name);
        Books& b = openFilled();
        const QString backup = path("good.db");
        QFile::remove(backup);
        ASSERT_TRUE(write_backup(b, backup, kPassphrase).ok);
        cause.fail(*this, b);
        ASSERT_TRUE(b.out_of_step());
        ASSERT_EQ(b.conn().inTransaction(), cause.pending);
        const QString file = committed(b);
        const QString memory = listsText(b);

        CashVoucherDraft receipt;
        receipt.party_text = QStringLiteral("Ravi Stores");
        receipt.side_text = QStringLiteral("CASH");
        receipt.amount_text = QStringLiteral("50");
        receipt.date = QDate(2026, 6, 2);
        const QString target = path("refused.db");
        const struct {
            const char* name;
            std::function<QString()> attempt;
        } writers[] = {
            {"a sale save", [&] { return refusalOf([&] { store_sale(b, sale("S-3")); }); }},
            {"a receipt save",
             [&] {
                 return refusalOf([&] { save_cash_voucher(b, CashVoucherKind::Receipt, receipt); });
             }},
            {"a voucher deletion",
             [&] {
                 return b.delete_transaction(QStringLiteral("Sales"), QStringLiteral("S-1")).error;
             }},
            {"a ledger save",
             [&] {
                 return refusalOf([&] {
                     masters::append_ledger(
                         b, testing_support::makeLedger(QStringLiteral("New Party"),
                                                        QStringLiteral("Sundry Debtors")));
                 });
             }},
            {"a stock-item save",
             [&] {
                 return refusalOf([&] {
                     masters::append_stock_item(
                         b,
                         testing_support::makeItem(QStringLiteral("Stapler"), QStringLiteral("5")),
                         std::nullopt, QStringLiteral("2026-04-01"));
                 });
             }},
            {"a whole-table save", [&] { return refusalOf([&] { b.save_ledgers_to_file(); }); }},
            {"the Tally masters import",
             [&] {
                 return import_tally_masters_file(b, goldenTallyFile("masters_small_books.xml"))
                     .error;
             }},
            {"the Tally vouchers import",
             [&] {
                 return import_tally_vouchers_file(b, goldenTallyFile("vouchers_every_kind.xml"))
                     .error;
             }},
            {"a backup", [&] { return write_backup(b, target, kPassphrase).error; }},
            // A restore's every refusal says that nothing was changed.
            {"a restore",
             [&] {
                 const QString error = restore_from_file(b, backup, kPassphrase, kPassphrase).error;
                 const QString nothing = QStringLiteral(" Nothing was changed.");
                 return error.endsWith(nothing) ? error.chopped(nothing.size())
                                                : QStringLiteral("not said unchanged: ") + error;
             }},
        };
        for (const auto& writer : writers) {
            EXPECT_EQ(writer.attempt(), Books::out_of_step_message()) << writer.name;
            EXPECT_EQ(committed(b), file) << writer.name;
            EXPECT_EQ(listsText(b), memory) << writer.name;
        }
        EXPECT_FALSE(QFileInfo::exists(target));

        // Opening the books again ends the pending transaction; the upgrades run on a clean
        // connection and the next save stores only its own voucher.
        b.init_database();
        b.loadAll();
        EXPECT_FALSE(b.out_of_step());
        EXPECT_EQ(committed(b), file);
        store_sale(b, sale("S-4"));
        EXPECT_NE(committed(b), file);
    }
}

// A transaction nobody ended (rows written, never committed) is no part of the books: a backup
// or restore rolls it back instead of committing it, into the books or into the backup.
TEST_F(WritersOutOfStepTest, ABackupOrRestoreRollsBackATransactionNobodyEnded) {
    const auto leftover = [](Books& b) {
        b.conn().execute(QStringLiteral("INSERT INTO sales (invoice_no) VALUES ('LEFT-1')"));
        ASSERT_TRUE(b.conn().inTransaction());
    };
    const auto leftoverCount = [](Database& db) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sales WHERE invoice_no = 'LEFT-1'"))
            .toInt();
    };
    Books& b = openFilled();
    leftover(b);
    const QString backup = path("backup.db");
    ASSERT_TRUE(write_backup(b, backup, kPassphrase).ok);
    EXPECT_EQ(leftoverCount(*b.connect_db()), 0);
    {
        Database copy(backup);
        copy.key(kPassphrase);
        EXPECT_EQ(leftoverCount(copy), 0);
    }
    EXPECT_FALSE(b.out_of_step());

    leftover(b);
    ASSERT_TRUE(restore_from_file(b, backup, kPassphrase, kPassphrase).ok);
    EXPECT_EQ(leftoverCount(*b.connect_db()), 0);
    EXPECT_FALSE(b.out_of_step());
}

}  // namespace
