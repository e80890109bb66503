// The boxes around a deletion: "Confirm Delete" and its answer, the failure box (also when not
// confirming), "Deleted", and the refresh that runs only after a deletion committed; and the
// work area's delete_transaction, which ends with the global refresh.
#include <gtest/gtest.h>

#include "shell/dashboard_widget.h"
#include "store/books_fixture.h"
#include "support/recording_prompts.h"
#include "ui/voucher_deletion.h"

using namespace zubo;

namespace {

// Keeps the texts of the questions too.
class QuestionTextPrompts : public testing_support::RecordingPrompts {
public:
    // Records the text, then hands the call to the recording question(), so the title still lands
    // in questions and the reply is still taken from questionAnswers. The table's checks on
    // questions depend on this.
    bool questionDefaultNo(QWidget* parent, const QString& title, const QString& text) override {
        defaultNoTexts << text;
        return question(parent, title, text);
    }
    // Holds one entry per default-No question, in the order they were asked. It is compared with
    // the confirmation text built from the row's kind and number.
    QStringList defaultNoTexts;
};

// Each table row needs the same starting books, so the fixture rebuilds the database from nothing
// for every row.
class VoucherDeletionTest : public zubo::testing::BooksTest {
protected:
    // Closing first and removing the file leaves exactly one receipt, RCPT-001 for 100.0 from CASH
    // to SALES, whatever the previous row deleted. The returned reference comes from openBooks and
    // is only good until the next closeBooks.
    Books& booksWithReceipt() {
        closeBooks();
        QFile::remove(dbPath());
        Books& books = openBooks();
        auto r = std::make_shared<ReceiptRecord>();
        r->voucher_no = QStringLiteral("RCPT-001");
        r->received_from = QStringLiteral("CASH");
        r->deposit_to = QStringLiteral("SALES");
        r->amount = 100.0;
        books.receipts.push_back(r);
        books.save_receipts_to_file();
        return books;
    }

    int storedReceipts() {
        return rawKeyed()->scalar(QStringLiteral("SELECT COUNT(*) FROM receipts")).toInt();
    }
};

// One expected box, compared in order with the boxes the prompts recorded.
struct Box {
    ui::BoxKind kind;
    const char* title;
    const char* text;
};

// Each row is one deletion with its confirm flag, its reply, the faults injected, and the result,
// refresh count, boxes and receipts left that are expected.
TEST_F(VoucherDeletionTest, QuestionsAndBoxes) {
    struct Row {
        const char* what;
        const char* rowType;
        const char* number;
        bool confirm;
        std::optional<bool> answer;  // the reply to "Confirm Delete", when it is asked
        bool fail;                   // a fault part-way through
        bool refreshThrows;
        bool result;
        int refreshes;
        std::vector<Box> boxes;
        int stored;  // receipts left in the table
    };
    // "Receipts", the plural, is found just as "Receipt" is, while "Opening" is not a kind. A
    // wrong number or kind gives the not-found box only when confirming; from a saver's call it
    // gives false with no box.
    const Row rows[] = {
        {"confirmed yes",
         "Receipt",
         "RCPT-001",
         true,
         true,
         false,
         false,
         true,
         1,
         {{ui::BoxKind::Information, "Deleted",
           "Transaction RCPT-001 deleted and balances updated."}},
         0},
        {"confirmed no", "Receipt", "RCPT-001", true, false, false, false, false, 0, {}, 1},
        {"a saver's call shows nothing",
         "Receipts",
         "RCPT-001",
         false,
         std::nullopt,
         false,
         false,
         true,
         1,
         {},
         0},
        {"not stored, confirming",
         "Receipt",
         "RCPT-404",
         true,
         std::nullopt,
         false,
         false,
         false,
         0,
         {{ui::BoxKind::Critical, "Error", "Failed to delete: voucher not found"}},
         1},
        {"unknown kind, confirming",
         "Opening",
         "RCPT-001",
         true,
         std::nullopt,
         false,
         false,
         false,
         0,
         {{ui::BoxKind::Critical, "Error", "Failed to delete: voucher not found"}},
         1},
        {"not stored, a saver's call",
         "Receipt",
         "RCPT-404",
         false,
         std::nullopt,
         false,
         false,
         false,
         0,
         {},
         1},
        {"a failure shows its box also unasked",
         "Receipt",
         "RCPT-001",
         false,
         std::nullopt,
         true,
         false,
         false,
         0,
         {{ui::BoxKind::Critical, "Error", "Failed to delete: disk full"}},
         1},
        {"a failure after yes",
         "Receipt",
         "RCPT-001",
         true,
         true,
         true,
         false,
         false,
         0,
         {{ui::BoxKind::Critical, "Error", "Failed to delete: disk full"}},
         1},
        // The deletion committed: it is reported as done, and the failed refresh on its own.
        {"the refresh fails",
         "Receipt",
         "RCPT-001",
         true,
         true,
         false,
         true,
         true,
         1,
         {{ui::BoxKind::Critical, "Refresh Error",
           "Transaction RCPT-001 was deleted, but the screens could not be refreshed: pages gone"},
          {ui::BoxKind::Information, "Deleted",
           "Transaction RCPT-001 deleted and balances updated."}},
         0},
        {"the refresh fails after a saver's call",
         "Receipt",
         "RCPT-001",
         false,
         std::nullopt,
         false,
         true,
         true,
         1,
         {{ui::BoxKind::Critical, "Refresh Error",
           "Transaction RCPT-001 was deleted, but the screens could not be refreshed: pages gone"}},
         0},
    };
    // booksWithReceipt runs again for every row, so a row that deleted RCPT-001 never leaves the
    // next row without it.
    for (const Row& row : rows) {
        Books& books = booksWithReceipt();
        QuestionTextPrompts prompts;
        if (row.answer) prompts.questionAnswers.push_back(*row.answer);
        if (row.fail) {
            // The fault strikes after LedgersRewritten. Those rows expect 1 receipt stored and in
            // memory, so a deletion that fails part-way must leave both unchanged.
            books._deletion_fault_hook = [](DeletionStep step) {
                if (step == DeletionStep::LedgersRewritten)
                    throw ZuboError(QStringLiteral("disk full"));
            };
        }
        // Counts refresh calls. It stays 0 on every failed or declined row, because the refresh
        // runs only after a committed deletion.
        int refreshes = 0;
        const bool result =
            ui::delete_voucher(nullptr, books, QString::fromLatin1(row.rowType),
                               QString::fromLatin1(row.number), row.confirm, [&] {
                                   ++refreshes;
                                   // Throwing here happens after the commit. The "refresh fails"
                                   // row expects true, 0 receipts stored, and the Refresh Error
                                   // box before the Deleted box.
                                   if (row.refreshThrows)
                                       throw ZuboError(QStringLiteral("pages gone"));
                               });
        EXPECT_EQ(result, row.result) << row.what;
        EXPECT_EQ(refreshes, row.refreshes) << row.what;
        // With a reply queued, exactly one "Confirm Delete" must have been asked. Its text is the
        // template filled in with row type and number, for example "delete Receipt RCPT-001?".
        if (row.answer) {
            ASSERT_EQ(prompts.questions, QStringList{QStringLiteral("Confirm Delete")}) << row.what;
            EXPECT_EQ(prompts.defaultNoTexts,
                      QStringList{QStringLiteral("Are you sure you want to delete %1 %2?\n"
                                                 "This will also reverse ledger balances.")
                                      .arg(QString::fromLatin1(row.rowType),
                                           QString::fromLatin1(row.number))})
                << row.what;
        } else {
            EXPECT_TRUE(prompts.questions.isEmpty()) << row.what;
        }
        // Asserting the size first keeps the indexing below within both vectors.
        ASSERT_EQ(prompts.boxes.size(), row.boxes.size()) << row.what;
        for (std::size_t i = 0; i < row.boxes.size(); ++i) {
            EXPECT_EQ(prompts.boxes[i].kind, row.boxes[i].kind) << row.what;
            EXPECT_EQ(prompts.boxes[i].title, QString::fromUtf8(row.boxes[i].title)) << row.what;
            EXPECT_EQ(prompts.boxes[i].text, QString::fromUtf8(row.boxes[i].text)) << row.what;
        }
        // Both the table and the in-memory list must agree with the row's count.
        EXPECT_EQ(storedReceipts(), row.stored) << row.what;
        EXPECT_EQ(books.receipts.size(), static_cast<std::size_t>(row.stored)) << row.what;
    }
}

// Runs the same deletion through the work area, where the refresh is the global one rather than a
// test lambda.
TEST_F(VoucherDeletionTest, TheWorkAreaDeletesThenRefreshesEverything) {
    booksWithReceipt();
    // Closing hands the database file to the DashboardWidget, which opens it itself.
    closeBooks();
    QuestionTextPrompts prompts;
    DashboardWidget area(QVariantMap{}, [] {});
    ASSERT_EQ(area.books().receipts.size(), 1u);
    // This pointer is kept to prove that the refresh replaced the ledger records instead of
    // editing them in place.
    const LedgerPtr cashBefore = area.books().find_ledger_by_name(QStringLiteral("CASH"));
    ASSERT_TRUE(cashBefore);
    EXPECT_TRUE(
        area.delete_transaction(QStringLiteral("Receipt"), QStringLiteral("RCPT-001"), false));
    EXPECT_TRUE(area.books().receipts.empty());
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_TRUE(prompts.questions.isEmpty());
    // The global refresh read the ledgers into new records, the reversal already in them.
    const LedgerPtr cashAfter = area.books().find_ledger_by_name(QStringLiteral("CASH"));
    ASSERT_TRUE(cashAfter);
    // A different pointer means the global refresh rebuilt CASH from storage.
    EXPECT_NE(cashAfter, cashBefore);
    // The deleted receipt's 100.0 shows as a debit on CASH, its received_from, and a credit on
    // SALES, its deposit_to.
    EXPECT_EQ(format_ledger_balance(cashAfter), QStringLiteral("100.00 DR"));
    EXPECT_EQ(format_ledger_balance(area.books().find_ledger_by_name(QStringLiteral("SALES"))),
              QStringLiteral("100.00 CR"));
    // Gone now: a second call finds nothing and, unconfirmed, says nothing.
    EXPECT_FALSE(
        area.delete_transaction(QStringLiteral("Receipt"), QStringLiteral("RCPT-001"), false));
    // The second call, unconfirmed and with no such receipt, returns false and shows no box, just
    // like the "not stored, a saver's call" row.
    EXPECT_TRUE(prompts.boxes.empty());
}

}  // namespace
