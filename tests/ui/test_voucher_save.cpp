// The one voucher save flow over each kind's row: which boxes follow a failure at each step, in
// which order, and whether the page may make ready for the next voucher.
#include <gtest/gtest.h>

#include "common/errors.h"
#include "store/database.h"
#include "support/recording_prompts.h"
#include "ui/voucher_save.h"

namespace {

using ui::SaveKind;

enum class Fault { None, Check, Cancel, Refused, Write, Refresh, Print };

struct Row {
    const char* what;
    SaveKind kind;
    Fault fault;
    bool saved;
    QStringList shown;
};

TEST(VoucherSaveFlow, EachKindReportsEachFailureInOrder) {
    const Row rows[] = {
        {"a refused check asks nothing",
         SaveKind::Purchase,
         Fault::Check,
         false,
         {"Error: incomplete"}},
        {"a cancelled serial prompt stops quietly",
         SaveKind::Sales,
         Fault::Cancel,
         false,
         {"Accept?"}},
        {"a number refused inside the write",
         SaveKind::Payment,
         Fault::Refused,
         false,
         {"Accept?", "Duplicate Voucher: stored"}},
        {"sales: the write fails",
         SaveKind::Sales,
         Fault::Write,
         false,
         {"Accept?", "Database Error: Failed to save sales: disk full"}},
        {"sales: the refresh counts as the write",
         SaveKind::Sales,
         Fault::Refresh,
         false,
         {"Accept?", "refresh", "Database Error: Failed to save sales: screens gone"}},
        {"sales: the PDF counts as the write",
         SaveKind::Sales,
         Fault::Print,
         false,
         {"Accept?", "refresh", "print", "Database Error: Failed to save sales: no viewer"}},
        {"sales: saved and printed",
         SaveKind::Sales,
         Fault::None,
         true,
         {"Accept?", "refresh", "print", "Success: Sales Invoice N-7 saved and stock updated!"}},
        {"purchase: a failed refresh is reported and the save goes on",
         SaveKind::Purchase,
         Fault::Refresh,
         true,
         {"Accept?", "refresh",
          "Refresh Error: Purchase N-7 was saved, but the screens could not be refreshed: screens "
          "gone",
          "print", "Success: Purchase Voucher saved successfully!"}},
        {"purchase: a failed PDF keeps the form",
         SaveKind::Purchase,
         Fault::Print,
         false,
         {"Accept?", "refresh", "print",
          "Print Error: Could not generate purchase PDF: no viewer"}},
        {"debit note: a failed write",
         SaveKind::DebitNote,
         Fault::Write,
         false,
         {"Accept?", "Database Error: Failed to save debit note: disk full"}},
        {"credit note: a failed refresh",
         SaveKind::CreditNote,
         Fault::Refresh,
         true,
         {"Accept?", "refresh",
          "Refresh Error: Credit Note N-7 was saved, but the screens could not be refreshed: "
          "screens gone",
          "print", "Success: Credit Note saved successfully!"}},
        {"receipt: a failed PDF still resets the form, with no closing box",
         SaveKind::Receipt,
         Fault::Print,
         true,
         {"Accept?", "refresh", "print", "Print Error: Could not generate receipt PDF: no viewer"}},
        {"payment: saved without a box",
         SaveKind::Payment,
         Fault::None,
         true,
         {"Accept?", "refresh", "print"}},
        {"journal: a failed refresh",
         SaveKind::Journal,
         Fault::Refresh,
         true,
         {"Accept?", "refresh",
          "Refresh Error: Voucher N-7 was saved, but the screens could not be refreshed: screens "
          "gone",
          "print", "Success: Journal Voucher saved successfully!"}},
        {"stock journal: a failed write",
         SaveKind::StockJournal,
         Fault::Write,
         false,
         {"Accept?", "Database Error: Failed to save stock journal: disk full"}},
    };
    for (const Row& row : rows) {
        testing_support::RecordingPrompts prompts;
        QStringList& shown = prompts.shown;
        const auto fail = [&](Fault at, const char* text) {
            if (row.fault == at) throw zubo::ZuboError(QString::fromLatin1(text));
        };
        ui::VoucherSaveSteps steps;
        steps.number = QStringLiteral("N-7");
        steps.check = [&]() -> std::optional<zubo::Refusal> {
            if (row.fault == Fault::Check) return zubo::Refusal{"Error", "incomplete"};
            return std::nullopt;
        };
        steps.prepare = [&] {
            return row.fault == Fault::Cancel ? ui::SaveStep::cancelled() : ui::SaveStep::proceed();
        };
        steps.write = [&]() -> ui::WriteOutcome {
            fail(Fault::Write, "disk full");
            if (row.fault == Fault::Refused) return zubo::Refusal{"Duplicate Voucher", "stored"};
            return QStringLiteral("N-7");
        };
        steps.refresh = [&] {
            shown << QStringLiteral("refresh");
            fail(Fault::Refresh, "screens gone");
        };
        steps.print = [&] {
            shown << QStringLiteral("print");
            fail(Fault::Print, "no viewer");
        };
        EXPECT_EQ(ui::save_voucher(nullptr, row.kind, steps, true, true), row.saved) << row.what;
        EXPECT_EQ(shown, row.shown) << row.what;
    }
}

// Saving again while another program holds the books: the operator is asked, and the write runs
// once more only on Yes.
TEST(VoucherSaveFlow, BooksInUseAsksBeforeTryingAgain) {
    testing_support::RecordingPrompts prompts;
    prompts.questionAnswers = {true, false};
    int writes = 0;
    ui::VoucherSaveSteps steps;
    steps.write = [&]() -> ui::WriteOutcome {
        ++writes;
        throw zubo::DatabaseError(QStringLiteral("database is locked"), 5);
    };
    EXPECT_FALSE(ui::save_voucher(nullptr, SaveKind::Journal, steps, false, false));
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(prompts.questions, (QStringList{"Books In Use", "Books In Use"}));
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Database Error"));
}

}  // namespace
