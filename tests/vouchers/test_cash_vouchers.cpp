// Receipts and payments without a window: the numbering, the amount grammar and the side checks,
// the refusal of a stored number, and the postings of both kinds in one transaction.
#include <gtest/gtest.h>

#include "common/errors.h"
#include "store/books_fixture.h"
#include "support/recording_prompts.h"
#include "vouchers/cash_vouchers.h"
#include "vouchers/voucher_saving.h"

using namespace zubo;
using zubo::testing::BooksTest;

namespace {

class CashVoucherTest : public BooksTest {
protected:
    // Adds a debtor ledger with a closing balance of 1000.00 DR and stores the ledgers. The tests
    // also look up a CASH ledger they never add, so they rely on the opened books already holding
    // one.
    Books& books() {
        Books& b = openBooks();
        auto ravi = std::make_shared<LedgerRecord>();
        ravi->name = QStringLiteral("Ravi Traders");
        ravi->group = QStringLiteral("Sundry Debtors");
        ravi->closing_type = QStringLiteral("DR");
        ravi->closing_amount = 1000.0;
        b.ledgers.push_back(ravi);
        b.save_ledgers_to_file();
        return b;
    }

    // Every draft carries the same fixed date and a narration padded with spaces. The posting test
    // expects that narration to be stored trimmed.
    static CashVoucherDraft draft(const char* party, const char* side, const char* amount) {
        CashVoucherDraft d;
        d.party_text = QString::fromUtf8(party);
        d.side_text = QString::fromUtf8(side);
        d.amount_text = QString::fromUtf8(amount);
        d.date = QDate(2026, 6, 1);
        d.narration = QStringLiteral("  cash received  ");
        return d;
    }

    // Returns the named ledger's balance as text such as "400.00 DR", which is what the tests
    // compare after each posting.
    static QString balance(Books& b, const char* name) {
        return format_ledger_balance(b.find_ledger_by_name(QString::fromLatin1(name)));
    }
};

// check_cash_voucher returns nothing on acceptance or a refusal with a message. The rows show the
// order of the checks: both fields present, then the amount's grammar, then the upper bound, and
// only then whether the party is a ledger.
TEST_F(CashVoucherTest, AmountsAndSidesAreCheckedInOrder) {
    Books& b = books();
    struct Row {
        const char* what;
        const char* party;
        const char* amount;
        const char* message;  // nullptr: accepted
    };
    // Thousands separators, currency signs, nan and inf are refused, while an exponent such as 1e3
    // is accepted. Zero and negative amounts pass this check. 1000000000000.5 exceeds the stated
    // bound of 1,000,000,000,000.00.
    const Row rows[] = {
        {"no party", "", "1500", "Please select both Received From and Deposit To."},
        {"no amount", "Ravi Traders", "  ", "Please enter Amount."},
        {"thousands separator", "Ravi Traders", "1,500", "Amount must be a valid number."},
        {"currency sign", "Ravi Traders", "Rs 1500", "Amount must be a valid number."},
        {"not a number", "Ravi Traders", "nan", "Amount must be a valid number."},
        {"infinite", "Ravi Traders", "inf", "Amount must be a valid number."},
        {"past the bound, told by it", "Ravi Traders", "1000000000000.5",
         "Amount must be at most 1,000,000,000,000.00."},
        {"whole", "Ravi Traders", "1500", nullptr},
        {"fraction", "Ravi Traders", "1500.5", nullptr},
        {"exponent", "Ravi Traders", "1e3", nullptr},
        {"zero", "Ravi Traders", "0", nullptr},
        {"negative", "Ravi Traders", "-200", nullptr},
        {"a party that is no ledger would post one side only", "Walk-in", "100",
         "'Walk-in' is not a ledger. Please select a ledger from the list."},
    };
    // Every row is a Receipt with CASH as the side, so only the party and the amount vary between
    // rows.
    for (const Row& row : rows) {
        const auto refusal =
            check_cash_voucher(b, CashVoucherKind::Receipt, draft(row.party, "CASH", row.amount));
        if (row.message) {
            ASSERT_TRUE(refusal) << row.what;
            EXPECT_EQ(refusal->message, QString::fromLatin1(row.message)) << row.what;
        } else {
            EXPECT_FALSE(refusal) << row.what;
        }
    }
    // A Payment names its two fields differently in the refusal. The result is dereferenced
    // unchecked, so the expectation needs a refusal to be present.
    EXPECT_EQ(
        check_cash_voucher(b, CashVoucherKind::Payment, draft("Ravi Traders", "", "5"))->message,
        QStringLiteral("Please select both Pay To and Payment From."));
}

// The next number is the highest readable stored number plus one, padded to at least three digits.
// "rcpt-12" gives RCPT-013, RCPT-999 gives RCPT-1000, and a gap after 002 still yields 006.
// Numbers with trailing text or another prefix are ignored.
TEST_F(CashVoucherTest, NumbersFollowTheHighestStoredOne) {
    Books& b = books();
    struct Row {
        const char* what;
        QStringList stored;
        const char* next;
    };
    const Row rows[] = {
        {"none stored", {}, "RCPT-001"},
        {"a gap is not filled", {"RCPT-001", "RCPT-002", "RCPT-004", "RCPT-005"}, "RCPT-006"},
        {"past 999", {"RCPT-999"}, "RCPT-1000"},
        {"lower case counts", {"rcpt-12"}, "RCPT-013"},
        {"unreadable numbers count for nothing",
         {"RCPT-12A", "RCPT-2024-01", "PMT-050"},
         "RCPT-001"},
    };
    for (const Row& row : rows) {
        // Cleared for each row so one row's stored numbers never affect the next row's result.
        b.receipts.clear();
        for (const QString& n : row.stored) {
            auto r = std::make_shared<ReceiptRecord>();
            r->voucher_no = n;
            b.receipts.push_back(r);
        }
        EXPECT_EQ(next_cash_voucher_no(b, CashVoucherKind::Receipt), QString::fromLatin1(row.next))
            << row.what;
    }
    // With no payments stored, the Payment kind starts its own PMT- series.
    b.receipts.clear();
    EXPECT_EQ(next_cash_voucher_no(b, CashVoucherKind::Payment), QStringLiteral("PMT-001"));
}

TEST_F(CashVoucherTest, BothKindsPostDebitFirstAndRefuseAStoredNumber) {
    Books& b = books();
    // Receipt: the cash side debited, the party credited; the labels resolve to their ledgers.
    auto out = save_cash_voucher(b, CashVoucherKind::Receipt,
                                 draft("Ravi Traders (Sundry Debtors) (Bal: 1000.00 DR)",
                                       "CASH (Cash-in-Hand) (Bal: 0.00 DR)", "400"));
    // save_cash_voucher returns either a SavedCashVoucher or a Refusal. Later in this test a party
    // that is no ledger makes it throw instead.
    ASSERT_TRUE(std::holds_alternative<SavedCashVoucher>(out));
    EXPECT_EQ(std::get<SavedCashVoucher>(out).number, QStringLiteral("RCPT-001"));
    // The receipt debits cash and credits the party. Cash goes from 0 to 400 DR, and the party
    // goes from 1000 DR less 400 to 600 DR.
    EXPECT_EQ(balance(b, "CASH"), QStringLiteral("400.00 DR"));
    EXPECT_EQ(balance(b, "Ravi Traders"), QStringLiteral("600.00 DR"));
    ASSERT_EQ(b.receipts.size(), 1u);
    // Labels carrying a group and a balance resolve to the bare ledger names that get stored.
    EXPECT_EQ(textOf(b.receipts[0]->received_from), QStringLiteral("Ravi Traders"));
    EXPECT_EQ(textOf(b.receipts[0]->deposit_to), QStringLiteral("CASH"));
    EXPECT_EQ(textOf(b.receipts[0]->narration), QStringLiteral("cash received"));
    EXPECT_EQ(textOf(b.receipts[0]->date), QStringLiteral("2026-06-01"));

    // A reopened voucher saved under its own number is refused; nothing changes.
    CashVoucherDraft again = draft("Ravi Traders", "CASH", "999");
    // With auto_number off, the typed number is used as given. It is therefore checked against the
    // numbers already stored.
    again.auto_number = false;
    again.number = QStringLiteral("RCPT-001");
    out = save_cash_voucher(b, CashVoucherKind::Receipt, again);
    ASSERT_TRUE(std::holds_alternative<Refusal>(out));
    EXPECT_EQ(std::get<Refusal>(out).title, QStringLiteral("Duplicate Voucher"));
    EXPECT_EQ(std::get<Refusal>(out).message,
              QStringLiteral("Receipt voucher 'RCPT-001' already exists."));
    // Cash still reads 400.00 DR, which shows the refused save posted nothing.
    EXPECT_EQ(balance(b, "CASH"), QStringLiteral("400.00 DR"));
    // The refusal compares exact text: another case is another number.
    again.number = QStringLiteral("rcpt-001");
    EXPECT_TRUE(std::holds_alternative<SavedCashVoucher>(
        save_cash_voucher(b, CashVoucherKind::Receipt, again)));

    // A payment to a party that is no ledger is never stored with one side only: the save
    // itself refuses it too, and nothing changes.
    EXPECT_THROW(save_cash_voucher(b, CashVoucherKind::Payment, draft("Walk-in", "cash", "100")),
                 ZuboError);
    EXPECT_TRUE(b.payments.empty());
    EXPECT_EQ(balance(b, "CASH"), QStringLiteral("1399.00 DR"));

    // Payment to a party, the amount to the paisa the ledgers take.
    out = save_cash_voucher(b, CashVoucherKind::Payment, draft("Ravi Traders", "cash", "100.004"));
    ASSERT_TRUE(std::holds_alternative<SavedCashVoucher>(out));
    EXPECT_EQ(textOf(b.payments[0]->pay_to), QStringLiteral("Ravi Traders"));
    EXPECT_EQ(textOf(b.payments[0]->payment_from), QStringLiteral("CASH"));
    EXPECT_EQ(b.payments[0]->amount.toDouble(), 100.0);
    EXPECT_EQ(balance(b, "CASH"), QStringLiteral("1299.00 DR"));
    // Reloading from storage shows the postings persisted: both receipts (RCPT-001 and rcpt-001)
    // and the one payment.
    b.load_ledgers();
    b.load_receipts();
    b.load_payments();
    EXPECT_EQ(balance(b, "CASH"), QStringLiteral("1299.00 DR"));
    EXPECT_EQ(b.receipts.size(), 2u);
    EXPECT_EQ(b.payments.size(), 1u);
}

}  // namespace

namespace zubo {
namespace {

// Uses the base fixture directly, with no ledgers added beyond those the test sets up itself.
class BusyBooksTest : public testing::BooksTest {};

// Another program holding the books: the save waits the busy time-out once, names the cause,
// stores nothing, and on the operator's "try again" saves once the other program is done.
TEST_F(BusyBooksTest, ASaveUnderAHeldLockIsNamedAndTriedAgain) {
    Books& b = openBooks();
    auto ravi = std::make_shared<LedgerRecord>();
    ravi->name = QStringLiteral("Ravi Traders");
    ravi->group = QStringLiteral("Sundry Debtors");
    b.ledgers.push_back(ravi);
    b.save_ledgers_to_file();
    // A second connection to the same books holds an exclusive transaction, so the save's writes
    // meet a held lock.
    auto other = b.connect_db(0.2);
    other->execute(QStringLiteral("BEGIN EXCLUSIVE"));

    CashVoucherDraft d;
    d.party_text = QStringLiteral("Ravi Traders");
    d.side_text = QStringLiteral("CASH");
    d.amount_text = QStringLiteral("250");
    d.date = QDate(2026, 6, 1);
    // The first time the operator gives up; the second time the other program is done.
    struct BusyPrompts : testing_support::RecordingPrompts {
        std::function<void()> done;
        QStringList asked;
        bool question(QWidget*, const QString& title, const QString& text) override {
            asked << title + QStringLiteral(": ") + text;
            if (asked.size() == 1) return false;
            done();
            return true;
        }
    } prompts;
    // Rolling back the exclusive transaction is what ends the lock.
    prompts.done = [&] { other->rollback(); };
    QStringList& asked = prompts.asked;
    // Collects only the titles of Critical boxes, leaving out the questions and any other boxes.
    const auto errors = [&] {
        QStringList titles;
        for (const auto& box : prompts.boxes) {
            if (box.kind == ui::BoxKind::Critical) titles << box.title;
        }
        return titles;
    };

    // On the first call the operator declines. The call returns false after one question and one
    // Database Error box, with no receipt stored and cash still at 0.00 DR.
    EXPECT_FALSE(vouchers::save_cash_voucher_entry(nullptr, b, CashVoucherKind::Receipt, d, false,
                                                   false, {}, {}));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("Books In Use: The books are in use by another program, so "
                                       "nothing was saved. Try again?"));
    EXPECT_EQ(errors(), QStringList{QStringLiteral("Database Error")});
    EXPECT_TRUE(b.receipts.empty());
    EXPECT_EQ(format_ledger_balance(b.find_ledger_by_name(QStringLiteral("CASH"))),
              QStringLiteral("0.00 DR"));

    // The lock is still held, so this call asks once more. The yes arrives after the rollback, and
    // the retry stores the receipt, taking cash to 250.00 DR.
    EXPECT_TRUE(vouchers::save_cash_voucher_entry(nullptr, b, CashVoucherKind::Receipt, d, false,
                                                  false, {}, {}));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(b.receipts.size(), 1u);
    EXPECT_EQ(format_ledger_balance(b.find_ledger_by_name(QStringLiteral("CASH"))),
              QStringLiteral("250.00 DR"));
}

}  // namespace
}  // namespace zubo
