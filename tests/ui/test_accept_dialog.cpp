/*
 * Checks the yes/no accept dialog from the keyboard, the accept helper built on it, and how
 * message box texts are shortened. A parameterised case opens the dialog window-modal, sends one
 * key to Yes (or to No after Tab) and compares the closing result with the expected answer. The
 * helper test queues answers on recorded prompts and counts how often the save callback runs. The
 * box-text cases compare fit_box_text output with exact strings, and a last test shows a real
 * message box to measure its frame against the screen.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "support/recording_prompts.h"
#include "ui/accept_dialog.h"
#include "ui/prompts.h"

namespace {

// One keyboard case: `what` labels a failure, `moveToNo` tabs from Yes to No before the key, and
// `accepted` is the result expected once the key has closed the dialog.
struct AnswerCase {
    const char* what;
    bool moveToNo;  // Tab to No first
    Qt::Key key;
    bool accepted;
};

class AcceptDialogTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AcceptDialogTest, AnswersByKey) {
    const AnswerCase& c = GetParam();
    ui::TallyAcceptDialog dialog;
    dialog.open();  // window-modal and non-blocking, so keys can be sent
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_TRUE(dialog.yes_button->hasFocus()) << "Yes has the focus when the dialog opens";
    // The key is sent to the button that holds the focus, as a keyboard's would be; the Tab must
    // land on No or the "on No" cases would test Yes again.
    QWidget* target = dialog.yes_button;
    if (c.moveToNo) {
        QTest::keyClick(dialog.yes_button, Qt::Key_Tab);
        ASSERT_TRUE(dialog.no_button->hasFocus());
        target = dialog.no_button;
    }
    QTest::keyClick(target, c.key);
    // Every case must close the dialog; only the accepted flag tells the answers apart.
    EXPECT_FALSE(dialog.isVisible()) << c.what;
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.what;
}

// Y and N answer from either button, while Return, keypad Enter and Space answer for whichever
// button has the focus.
INSTANTIATE_TEST_SUITE_P(
    Keys, AcceptDialogTest,
    ::testing::Values(AnswerCase{"Y answers yes", false, Qt::Key_Y, true},
                      AnswerCase{"Y answers yes even on No", true, Qt::Key_Y, true},
                      AnswerCase{"N answers no", false, Qt::Key_N, false},
                      AnswerCase{"Escape answers no", false, Qt::Key_Escape, false},
                      AnswerCase{"Enter on Yes", false, Qt::Key_Return, true},
                      AnswerCase{"Enter on No", true, Qt::Key_Enter, false},
                      AnswerCase{"Space on Yes", false, Qt::Key_Space, true},
                      AnswerCase{"Space on No", true, Qt::Key_Space, false}));

// The & in each label makes Y and N the buttons' mnemonic letters.
TEST(AcceptDialog, IsFramelessAndNamed) {
    ui::TallyAcceptDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TallyAcceptDialog"));
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.yes_button->text(), QStringLiteral("&Yes"));
    EXPECT_EQ(dialog.no_button->text(), QStringLiteral("&No"));
}

// Answers are queued yes, yes, no: the first save succeeds, so true; the second answer is yes but
// the save returns false, so false; the third is no, so the callback never runs and the result is
// false.
TEST(AcceptDialog, AFailedSaveAfterYesIsNotReportedAsAccepted) {
    testing_support::RecordingPrompts prompts;
    int saves = 0;
    prompts.acceptAnswers = {true, true, false};
    EXPECT_TRUE(ui::show_tally_accept_dialog(nullptr, [&] {
        ++saves;
        return true;
    }));
    EXPECT_FALSE(ui::show_tally_accept_dialog(nullptr, [&] {
        ++saves;
        return false;
    }));
    EXPECT_FALSE(ui::show_tally_accept_dialog(nullptr, [&] {
        ++saves;
        return true;
    }));
    EXPECT_EQ(saves, 2);  // No runs nothing
    // Each of the three calls asks once, including the one whose save failed.
    EXPECT_EQ(prompts.acceptAsked, 3);
}

}  // namespace

namespace {

// The expected texts are exact, so they pin the numbers: a long name keeps 56 characters before
// "..." with its closing quote gone, a path's folder keeps 57 and then the file after it, prose
// stops at 1,200 characters, and text stops at 25 lines, the last newline dropped. A Unix path is
// left whole, while a Windows path gets a zero-width space (U+200B) after each backslash.
TEST(BoxText, LongNamesAndLongTextsAreShortenedToFitTheScreen) {
    const QString longName(5000, QLatin1Char('A'));
    const QString manyWords = QStringLiteral("word ").repeated(600);
    const QString manyLines = QStringLiteral("line\n").repeated(40);
    const struct {
        const char* what;
        QString text;
        QString fitted;
    } cases[] = {
        {"a short text stays", QStringLiteral("Ledger 'Cash' created successfully!"),
         QStringLiteral("Ledger 'Cash' created successfully!")},
        {"a long name is cut with ...",
         QStringLiteral("Ledger '") + longName + QStringLiteral("' created successfully!"),
         QStringLiteral("Ledger '") + QString(56, QLatin1Char('A')) +
             QStringLiteral("... created successfully!")},
        {"a long path stays whole",
         QStringLiteral("Kept in:\n/tmp/walk2/appdata/ZUBOAccounting/walkpc2_a9321256a8/"
                        "before_restore_20261217_055012.db"),
         QStringLiteral("Kept in:\n/tmp/walk2/appdata/ZUBOAccounting/walkpc2_a9321256a8/"
                        "before_restore_20261217_055012.db")},
        {"a Windows path may break after each separator",
         QStringLiteral("C:\\Users\\Operator\\AppData\\Local\\ZUBOAccounting\\PC_a9321256a8\\"
                        "INV-001.pdf"),
         QStringLiteral("C:\\\u200bUsers\\\u200bOperator\\\u200bAppData\\\u200bLocal\\\u200b"
                        "ZUBOAccounting\\\u200bPC_a9321256a8\\\u200bINV-001.pdf")},
        {"a folder name past the run keeps the file after it",
         QStringLiteral("/data/") + QString(70, QLatin1Char('F')) + QStringLiteral("/INV-001.pdf"),
         QStringLiteral("/data/") + QString(57, QLatin1Char('F')) +
             QStringLiteral(".../INV-001.pdf")},
        {"many words: 1,200 characters", manyWords, manyWords.left(1200) + QStringLiteral("...")},
        {"many lines: 25", manyLines,
         QStringLiteral("line\n").repeated(25).chopped(1) + QStringLiteral("...")},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::fit_box_text(c.text), c.fitted) << c.what;
}

// A 5,000-character run followed by 200 repeated phrases brings in both the run cut and the length
// limit; events are processed after show() so that the frame geometry reflects the laid-out text.
TEST(BoxText, TheSuccessBoxOfAVeryLongLedgerNameFitsTheScreen) {
    const QString text = QStringLiteral("Ledger '") + QString(5000, QLatin1Char('Z')) +
                         QStringLiteral(" and more words ").repeated(200) +
                         QStringLiteral("' created successfully!");
    QMessageBox box(QMessageBox::Information, QStringLiteral("Success"), ui::fit_box_text(text));
    box.show();
    QApplication::processEvents();
    const QRect screen = box.screen()->availableGeometry();
    EXPECT_LE(box.frameGeometry().width(), screen.width());
    EXPECT_LE(box.frameGeometry().height(), screen.height());
    box.close();
}

}  // namespace
