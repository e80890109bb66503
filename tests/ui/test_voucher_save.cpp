// The one voucher save flow over each kind's row: which boxes follow a failure at each step, in
// which order, and whether the page may make ready for the next voucher.
#include <gtest/gtest.h>

#include "common/document_errors.h"
#include "common/errors.h"
#include "store/database.h"
#include "support/qstring_printing.h"
#include "support/recording_prompts.h"
#include "ui/voucher_save.h"

namespace {

using ui::SaveKind;

// Names the step where each row injects its failure. RefreshAndNoViewer makes both refresh and
// print fail in one save.
enum class Fault {
    None,
    Check,
    Cancel,
    Refused,
    Write,
    Refresh,
    NoViewer,
    NoFolder,
    PrintFault,
    RefreshAndNoViewer
};

// saved is save_voucher's expected return. shown is the expected record of dialogs, boxes and step
// markers, in order.
struct Row {
    const char* what;
    SaveKind kind;
    Fault fault;
    bool saved;
    QStringList shown;
};

// Every row runs the same save_voucher call. Only the kind and the fault change, so any difference
// in shown comes from those two.
TEST(VoucherSaveFlow, EachKindReportsEachFailureInOrder) {
    // The check runs before the accept dialog, so a refusal there is the only row without
    // "Accept?". After a successful write, boxes wait until refresh and print have run. That is
    // why "Success" follows "print" and the failure boxes come last. A payment with no fault ends
    // with no box.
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
        {"sales: saved is said first, then the failed refresh",
         SaveKind::Sales,
         Fault::Refresh,
         true,
         {"Accept?", "refresh", "print", "Success: Sales Invoice N-7 saved and stock updated!",
          "Refresh Error: Sales Invoice N-7 was saved, but the screens could not be refreshed: "
          "screens gone"}},
        {"sales: saved is said first, then the file that could not be written",
         SaveKind::Sales,
         Fault::NoFolder,
         true,
         {"Accept?", "refresh", "print", "Success: Sales Invoice N-7 saved and stock updated!",
          "Print Error: The PDF /h/Documents/N-7.pdf could not be written: the folder "
          "/h/Documents does not exist."}},
        {"sales: a fault of the writer is told after the success too",
         SaveKind::Sales,
         Fault::PrintFault,
         true,
         {"Accept?", "refresh", "print", "Success: Sales Invoice N-7 saved and stock updated!",
          "Print Error: The PDF could not be made: font table broken"}},
        {"sales: saved and printed",
         SaveKind::Sales,
         Fault::None,
         true,
         {"Accept?", "refresh", "print", "Success: Sales Invoice N-7 saved and stock updated!"}},
        {"purchase: a failed refresh is reported and the save goes on",
         SaveKind::Purchase,
         Fault::Refresh,
         true,
         {"Accept?", "refresh", "print", "Success: Purchase Voucher saved successfully!",
          "Refresh Error: Purchase N-7 was saved, but the screens could not be refreshed: screens "
          "gone"}},
        {"purchase: saved, then the PDF no program opened",
         SaveKind::Purchase,
         Fault::NoViewer,
         true,
         {"Accept?", "refresh", "print", "Success: Purchase Voucher saved successfully!",
          "Print Error: The PDF was saved at /h/Documents/N-7.pdf, but no program could open "
          "it."}},
        {"debit note: saved, then the file that could not be written",
         SaveKind::DebitNote,
         Fault::NoFolder,
         true,
         {"Accept?", "refresh", "print", "Success: Debit Note saved successfully!",
          "Print Error: The PDF /h/Documents/N-7.pdf could not be written: the folder "
          "/h/Documents does not exist."}},
        {"debit note: a failed write",
         SaveKind::DebitNote,
         Fault::Write,
         false,
         {"Accept?", "Database Error: Failed to save debit note: disk full"}},
        {"credit note: a failed refresh",
         SaveKind::CreditNote,
         Fault::Refresh,
         true,
         {"Accept?", "refresh", "print", "Success: Credit Note saved successfully!",
          "Refresh Error: Credit Note N-7 was saved, but the screens could not be refreshed: "
          "screens gone"}},
        {"receipt: a failed PDF says the receipt was saved before the file's warning",
         SaveKind::Receipt,
         Fault::NoViewer,
         true,
         {"Accept?", "refresh", "print", "Success: Receipt N-7 saved.",
          "Print Error: The PDF was saved at /h/Documents/N-7.pdf, but no program could open "
          "it."}},
        {"payment: the same for a file not written",
         SaveKind::Payment,
         Fault::NoFolder,
         true,
         {"Accept?", "refresh", "print", "Success: Payment N-7 saved.",
          "Print Error: The PDF /h/Documents/N-7.pdf could not be written: the folder "
          "/h/Documents does not exist."}},
        {"receipt: a failed refresh already says saved; the file's warning follows",
         SaveKind::Receipt,
         Fault::RefreshAndNoViewer,
         true,
         {"Accept?", "refresh", "print",
          "Refresh Error: Receipt N-7 was saved, but the screens could not be refreshed: screens "
          "gone",
          "Print Error: The PDF was saved at /h/Documents/N-7.pdf, but no program could open "
          "it."}},
        {"payment: saved without a box",
         SaveKind::Payment,
         Fault::None,
         true,
         {"Accept?", "refresh", "print"}},
        {"journal: a failed refresh",
         SaveKind::Journal,
         Fault::Refresh,
         true,
         {"Accept?", "refresh", "print", "Success: Journal Voucher saved successfully!",
          "Refresh Error: Voucher N-7 was saved, but the screens could not be refreshed: screens "
          "gone"}},
        {"stock journal: a failed write",
         SaveKind::StockJournal,
         Fault::Write,
         false,
         {"Accept?", "Database Error: Failed to save stock journal: disk full"}},
    };
    // A fresh RecordingPrompts for each row keeps the recorded lists from carrying over between
    // rows.
    for (const Row& row : rows) {
        testing_support::RecordingPrompts prompts;
        // The steps write "refresh" and "print" into the same list the prompts fill. That way the
        // test sees where boxes fall relative to the steps.
        QStringList& shown = prompts.shown;
        // Throws only when the row's fault names this step, so each row fails at most at the
        // places its fault lists.
        const auto fail = [&](Fault at, const char* text) {
            if (row.fault == at) throw zubo::ZuboError(QString::fromLatin1(text));
        };
        ui::VoucherSaveSteps steps;
        steps.number = QStringLiteral("N-7");
        // A refusal here becomes the "Error: incomplete" box, and nothing after the check runs.
        steps.check = [&]() -> std::optional<zubo::Refusal> {
            if (row.fault == Fault::Check) return zubo::Refusal{"Error", "incomplete"};
            return std::nullopt;
        };
        // Cancelling stops the save with no box, leaving only "Accept?" in shown.
        steps.prepare = [&] {
            return row.fault == Fault::Cancel ? ui::SaveStep::cancelled() : ui::SaveStep::proceed();
        };
        // The write either returns a Refusal, shown as its own titled box, or the stored number. A
        // throw instead is wrapped as "Database Error: Failed to save <kind>: <message>".
        steps.write = [&]() -> ui::WriteOutcome {
            fail(Fault::Write, "disk full");
            if (row.fault == Fault::Refused) return zubo::Refusal{"Duplicate Voucher", "stored"};
            return QStringLiteral("N-7");
        };
        // The marker comes before the fault, so a failing refresh still shows "refresh". Print
        // still runs after it in the expected lists.
        steps.refresh = [&] {
            shown << QStringLiteral("refresh");
            fail(Fault::Refresh, "screens gone");
            fail(Fault::RefreshAndNoViewer, "screens gone");
        };
        // The two document errors give their own Print Error texts. One names the saved path that
        // no program opened; the other names the file and the reason it could not be written.
        steps.print = [&] {
            shown << QStringLiteral("print");
            const QString pdf = QStringLiteral("/h/Documents/N-7.pdf");
            if (row.fault == Fault::NoViewer || row.fault == Fault::RefreshAndNoViewer)
                throw zubo::DocumentNotOpened(pdf);
            if (row.fault == Fault::NoFolder)
                throw zubo::DocumentNotWritten(pdf, zubo::documentWriteReason(pdf, QString()));
            fail(Fault::PrintFault, "font table broken");
        };
        // The return says whether the page may move on to the next voucher. It is true whenever
        // the write stored the voucher, even when refresh or print failed afterwards.
        EXPECT_EQ(ui::save_voucher(nullptr, row.kind, steps, true, true), row.saved) << row.what;
        EXPECT_EQ(shown, row.shown) << row.what;
    }
}

// Saving again while another program holds the books: the operator is asked, and the write runs
// once more only on Yes.
TEST(VoucherSaveFlow, BooksInUseAsksBeforeTryingAgain) {
    // First reply Yes, so the write runs again. Second reply No, so the save stops.
    testing_support::RecordingPrompts prompts;
    prompts.questionAnswers = {true, false};
    int writes = 0;
    ui::VoucherSaveSteps steps;
    steps.write = [&]() -> ui::WriteOutcome {
        ++writes;
        // Every write fails with the same database error. Each failure of this kind is met by a
        // "Books In Use" question instead of an immediate box.
        throw zubo::DatabaseError(QStringLiteral("database is locked"), 5);
    };
    EXPECT_FALSE(ui::save_voucher(nullptr, SaveKind::Journal, steps, false, false));
    // Two writes: the first, and one retry after Yes. The No ends the save with no third attempt.
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(prompts.questions, (QStringList{"Books In Use", "Books In Use"}));
    // After the No, the failure is reported once, as a Database Error box.
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Database Error"));
}

// The question before a stored voucher is replaced: after the accept dialog and before the steps
// that follow it (the serial dialogs offer the stored voucher's serials); No stops there and
// hands the operator back to the page; a look-up that fails is a failed save, nothing changed.
TEST(VoucherSaveFlow, TheReplaceQuestionComesAfterTheAcceptDialogAndNoStopsThere) {
    struct Case {
        const char* what;
        std::optional<bool> answer;  // none: no stored voucher, nothing asked
        bool lookupFails;
        bool saved;
        QStringList shown;
    };
    // The replace question falls between "Accept?" and "prepare". No calls replace_declined and
    // runs neither prepare nor write. A look-up that throws becomes a Database Error box naming
    // the payment kind.
    const Case cases[] = {
        {"a free number asks nothing", std::nullopt, false, true, {"Accept?", "prepare", "write"}},
        {"Yes replaces", true, false, true, {"Accept?", "asked", "prepare", "write"}},
        {"No stops before anything else", false, false, false, {"Accept?", "asked", "declined"}},
        {"a failed look-up is a failed save",
         std::nullopt,
         true,
         false,
         {"Accept?", "Database Error: Failed to save payment: table gone"}},
    };
    for (const Case& c : cases) {
        testing_support::RecordingPrompts prompts;
        QStringList& shown = prompts.shown;
        if (c.answer) prompts.questionAnswers = {*c.answer};
        ui::VoucherSaveSteps steps;
        // Returns the question text when a stored voucher would be replaced, or nullopt when the
        // number is free. A throw stands for a failed look-up.
        steps.replacing = [&]() -> std::optional<QString> {
            if (c.lookupFails) throw zubo::ZuboError(QStringLiteral("table gone"));
            if (!c.answer) return std::nullopt;
            shown << QStringLiteral("asked");
            return QStringLiteral(
                "Sales invoice N-7 of Patil Stores, Rs. 10.00, is already "
                "stored. Replace it?");
        };
        steps.replace_declined = [&] { shown << QStringLiteral("declined"); };
        steps.prepare = [&] {
            shown << QStringLiteral("prepare");
            return ui::SaveStep::proceed();
        };
        steps.write = [&]() -> ui::WriteOutcome {
            shown << QStringLiteral("write");
            return QStringLiteral("N-7");
        };
        // Closing quietly keeps the order readable: the success box is not what is checked.
        shown.clear();
        EXPECT_EQ(ui::save_voucher(nullptr, SaveKind::Payment, steps, false, true), c.saved)
            << c.what;
        // The expected order puts "asked" after "Accept?" and before "prepare", so the serial
        // steps see the stored voucher's answer.
        EXPECT_EQ(shown, c.shown) << c.what;
        // "Replace Voucher" is asked as a default-No question, and only in the cases that have a
        // stored voucher.
        EXPECT_EQ(prompts.defaultNoQuestions,
                  c.answer ? QStringList{"Replace Voucher"} : QStringList{})
            << c.what;
    }
}

}  // namespace
