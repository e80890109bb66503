// The serial dialogs on live widgets offscreen: typing an entry with real keys and pressing OK
// against a small registry (counts, repeats, serials stored under another bill, sold ones), and
// ticking serials for a sale; every warning is answered through the recording Prompts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include "store/books_fixture.h"
#include "support/recording_prompts.h"
#include "ui/serial_dialogs.h"

using namespace zubo;
using testing_support::RecordingPrompts;

namespace {

// The fixture adds a prompt recorder to BooksTest, whose openBooks gives each test its books.
class SerialDialogTest : public zubo::testing::BooksTest {
protected:
    // Phone: A1 available from bill B-7, S9 sold on INV-001 from bill B-3, O1 opening stock;
    // S1 and S2 sold on INV-005, T1 available.
    Books& registryBooks() {
        Books& books = openBooks();
        books.add_inventory_serials(QStringLiteral("Phone"), QStringList{"A1"},
                                    QStringLiteral("B-7"), QStringLiteral("2026-04-01"));
        books.add_inventory_serials(QStringLiteral("Phone"), QStringList{"S9", "S1", "S2", "T1"},
                                    QStringLiteral("B-3"), QStringLiteral("2026-04-01"));
        books.add_inventory_serials(QStringLiteral("Phone"), QStringList{"O1"},
                                    QStringLiteral("OPENING"), QStringLiteral("2026-04-01"));
        books.mark_serials_sold(QStringLiteral("Phone"), QStringList{"S9"},
                                QStringLiteral("INV-001"), QStringLiteral("2026-04-02"));
        books.mark_serials_sold(QStringLiteral("Phone"), QStringList{"S1", "S2"},
                                QStringLiteral("INV-005"), QStringLiteral("2026-04-02"));
        // The setup is committed before returning so its rows are in place for every check that
        // follows.
        books.conn().commit();
        return books;
    }

    // A fixture member, so every box from any dialog during a test is recorded and none waits for
    // a click.
    RecordingPrompts prompts_;
};

// Types the lines into the field, each followed by Enter except the last.
void typeLines(QTextEdit* edit, const QStringList& lines) {
    // Return goes only between lines, so the field's text equals the lines joined by newlines.
    for (int i = 0; i < lines.size(); ++i) {
        QTest::keyClicks(edit, lines[i]);
        if (i + 1 < lines.size()) QTest::keyClick(edit, Qt::Key_Return);
    }
}

// Each row drives one dialog: the lines typed, the required quantity, the bill whose own serials
// may be entered again, and either acceptance with the parsed serials or one warning with its
// title and text.
TEST_F(SerialDialogTest, EnteringSerialsRefusesWhatTheRegistryOrTheEntryForbids) {
    Books& books = registryBooks();
    struct Row {
        const char* what;
        QStringList lines;
        double qty;
        std::optional<QString> allowed;
        const char* title;  // nullptr: accepted
        const char* message;
        QStringList serials;
    };
    // "N1, N2" on one line splits at the comma. a7 and A7 clash, so repeats are found regardless
    // of case. A1 is refused under B-8 but accepted under its own bill B-7. S9 is refused although
    // it is sold, and O1 passes under OPENING.
    const Row rows[] = {
        {"three on two lines",
         {"N1, N2", "N3"},
         3,
         QStringLiteral("B-8"),
         nullptr,
         nullptr,
         {"N1", "N2", "N3"}},
        {"one short",
         {"N1"},
         2,
         QStringLiteral("B-8"),
         "Serial Count",
         "Quantity is 2. Please enter exactly 2 serial number(s).",
         {}},
        {"repeated in another case",
         {"a7", "A7"},
         2,
         QStringLiteral("B-8"),
         "Duplicate Serial",
         "Same serial number is repeated in this entry.",
         {}},
        {"stored and available under another bill",
         {"N1", "A1"},
         2,
         QStringLiteral("B-8"),
         "Duplicate Serial",
         "Serial 'A1' already exists for Phone.",
         {}},
        {"already sold, from another bill",
         {"S9"},
         1,
         QStringLiteral("B-8"),
         "Duplicate Serial",
         "Serial 'S9' already exists for Phone.",
         {}},
        {"again on its own bill", {"A1"}, 1, QStringLiteral("B-7"), nullptr, nullptr, {"A1"}},
        {"opening stock entered again",
         {"O1"},
         1,
         QStringLiteral("OPENING"),
         nullptr,
         nullptr,
         {"O1"}},
    };
    for (const Row& row : rows) {
        prompts_.boxes.clear();
        // The dialog hands its typed text to this callback, which runs check_serial_entry with the
        // row's quantity and allowed bill.
        ui::SerialEntryDialog dialog(QStringLiteral("Phone"), row.qty,
                                     QStringLiteral("Purchase Serials - Phone"),
                                     [&](const QString& text) {
                                         return check_serial_entry(books, QStringLiteral("Phone"),
                                                                   row.qty, text, row.allowed);
                                     });
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Purchase Serials - Phone")) << row.what;
        // Real key events mean the field's own handling of Return is what gets tested.
        typeLines(dialog.textEdit(), row.lines);
        const QString typed = dialog.textEdit()->toPlainText();
        EXPECT_EQ(typed, row.lines.join(QLatin1Char('\n')))
            << row.what << ": Enter makes a new line";
        // OK runs the check: on success the dialog accepts and hides; on failure one warning is
        // shown and the dialog keeps both its window and its text.
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        if (!row.title) {
            EXPECT_TRUE(prompts_.boxes.empty()) << row.what;
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << row.what;
            EXPECT_FALSE(dialog.isVisible()) << row.what;
            EXPECT_EQ(dialog.serials(), row.serials) << row.what;
        } else {
            ASSERT_EQ(prompts_.boxes.size(), 1u) << row.what;
            EXPECT_EQ(prompts_.boxes[0].kind, ui::BoxKind::Warning) << row.what;
            EXPECT_EQ(prompts_.boxes[0].title, QString::fromUtf8(row.title)) << row.what;
            EXPECT_EQ(prompts_.boxes[0].text, QString::fromUtf8(row.message)) << row.what;
            EXPECT_TRUE(dialog.isVisible()) << row.what << ": the dialog stays open";
            EXPECT_EQ(dialog.textEdit()->toPlainText(), typed) << row.what << ": the text is kept";
        }
    }
}

// prompt_serial_numbers runs a modal loop, so the checks run from a timer inside it. A wrong count
// is refused first, and replacing the text then lets OK accept.
TEST_F(SerialDialogTest, TheEntryDialogAsOpened) {
    Books& books = registryBooks();
    // The dialog runs its own loop; the timer drives it from inside.
    QTimer::singleShot(0, [&] {
        // The dialog is reached only as the active modal widget.
        auto* d = qobject_cast<ui::SerialEntryDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // Activating the window offscreen lets key focus and key events reach it.
        QApplication::setActiveWindow(d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Opening Serial Numbers"));
        EXPECT_EQ(
            d->label()->text(),
            QStringLiteral(
                "Quantity is 2. Enter exactly 2 serial number(s) for Phone. One serial per line."));
        EXPECT_EQ(d->textEdit()->placeholderText(), QStringLiteral("BAT001\nBAT002\nBAT003"));
        EXPECT_EQ(d->width(), 520);
        EXPECT_EQ(d->minimumWidth(), 440);
        EXPECT_EQ(d->minimumHeight(), 360);
        EXPECT_TRUE(d->textEdit()->hasFocus());
        typeLines(d->textEdit(), {"O1"});
        // Tab leaves the text for OK; Enter on OK runs the checks.
        QTest::keyClick(d->textEdit(), Qt::Key_Tab);
        EXPECT_TRUE(d->okButton()->hasFocus());
        // One serial for a quantity of two gives the Serial Count warning, and the dialog stays
        // open.
        QTest::keyClick(d->okButton(), Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        // Selecting all first makes the typed text replace "O1", and the comma with no space still
        // splits.
        d->textEdit()->selectAll();
        QTest::keyClicks(d->textEdit(), QStringLiteral("O1,O2"));
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
        // Rejecting a dialog that is still open ends the loop, so a failure cannot hang the test.
        if (d->isVisible()) d->reject();
    });
    // The OPENING bill lets O1 pass as its own serial. The result is an optional list, empty when
    // the dialog is cancelled.
    const auto serials = ui::prompt_serial_numbers(nullptr, books, QStringLiteral("Phone"), 2.0,
                                                   QStringLiteral("Opening Serial Numbers"),
                                                   QStringLiteral("OPENING"));
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Serial Count"));
    ASSERT_TRUE(serials);
    EXPECT_EQ(*serials, (QStringList{"O1", "O2"}));

    // Escape cancels.
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // The call with default title and bill must return no value after Escape.
    EXPECT_FALSE(ui::prompt_serial_numbers(nullptr, books, QStringLiteral("Phone"), 1.0));
}

TEST_F(SerialDialogTest, ChoosingSerialsForASale) {
    Books& books = registryBooks();
    bool ran = false;
    // The flag proves the timer really ran inside the dialog's loop.
    QTimer::singleShot(0, [&] {
        ran = true;
        auto* d = qobject_cast<ui::SerialSelectionDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Select Serial Numbers"));
        EXPECT_EQ(d->label()->text(),
                  QStringLiteral("Quantity is 2. Select exactly 2 serial number(s) for Phone."));
        EXPECT_EQ(d->countLabel()->text(), QStringLiteral("Selected: 0 / Required: 2"));
        EXPECT_GE(d->width(), 520);
        EXPECT_GE(d->minimumHeight(), 420);
        QTreeWidget* list = d->list();
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Serial No"));
        EXPECT_FALSE(list->rootIsDecorated());
        // Re-saving INV-005: its own S1 and S2 are offered beside the available ones.
        QStringList offered;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            offered << list->topLevelItem(i)->text(0);
        // The available A1, O1 and T1 are offered with INV-005's own S1 and S2, while S9, sold on
        // another invoice, is left out.
        EXPECT_EQ(offered, (QStringList{"A1", "O1", "S1", "S2", "T1"}));

        // Space ticks the current row; three ticked of two is refused and the dialog stays.
        list->setFocus();
        // Rows 3, 0 and 2 are S2, A1 and S1, ticked in that order.
        for (int row : {3, 0, 2}) {
            list->setCurrentItem(list->topLevelItem(row));
            QTest::keyClick(list, Qt::Key_Space);
        }
        EXPECT_EQ(d->countLabel()->text(), QStringLiteral("Selected: 3 / Required: 2"));
        // Return in the list acts as OK; three ticked for two is refused and the counter is
        // unchanged.
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Serial Count"));
        EXPECT_EQ(prompts_.boxes[0].text,
                  QStringLiteral("Quantity is 2. Please select exactly 2 serial number(s)."));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->countLabel()->text(), QStringLiteral("Selected: 3 / Required: 2"));

        // Unticking A1 directly updates the counter, so the label follows the items' check state,
        // not only key presses.
        list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(d->countLabel()->text(), QStringLiteral("Selected: 2 / Required: 2"));
        QTest::keyClick(list, Qt::Key_Return);  // Enter in the list is OK
        if (d->isVisible()) d->reject();
    });
    const auto chosen = ui::prompt_sale_serial_selection(nullptr, books, QStringLiteral("Phone"),
                                                         2.0, QStringLiteral("INV-005"));
    EXPECT_TRUE(ran);
    ASSERT_TRUE(chosen);
    // S2 was ticked first, yet the result follows list order.
    EXPECT_EQ(*chosen, (QStringList{"S1", "S2"})) << "ticked serials in list order";

    // Cancel gives none.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<ui::SerialSelectionDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    });
    // Cancel returns no value.
    EXPECT_FALSE(ui::prompt_sale_serial_selection(nullptr, books, QStringLiteral("Phone"), 1.0));
}

// The stock count is checked before any dialog: Phone has three available for five asked, and
// Tablet has none.
TEST_F(SerialDialogTest, TooFewSerialsInStockWarnsWithoutADialog) {
    Books& books = registryBooks();
    QWidget workArea;
    int dialogsOpened = 0;
    // Should a dialog open after all, close it rather than hang.
    QTimer guard;
    // Any modal widget that shows up is counted and closed, so a wrong dialog fails the test
    // rather than blocking it.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            ++dialogsOpened;
            d->close();
        }
    });
    guard.start(50);
    // Three are available (A1, O1, T1; the sold ones are not offered); ask for five.
    EXPECT_FALSE(ui::prompt_sale_serial_selection(&workArea, books, QStringLiteral("Phone"), 5.0));
    EXPECT_FALSE(ui::prompt_sale_serial_selection(&workArea, books, QStringLiteral("Tablet"), 1.0));
    guard.stop();
    EXPECT_EQ(dialogsOpened, 0);
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(prompts_.boxes[0].kind, ui::BoxKind::Warning);
    EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Serial Stock"));
    EXPECT_EQ(prompts_.boxes[0].text,
              QStringLiteral("Only 3 serial number(s) are available for Phone."));
    EXPECT_EQ(prompts_.boxes[1].text,
              QStringLiteral("Only 0 serial number(s) are available for Tablet."));
}

// Closing the books after typing makes the check fail when OK is pressed. The result is a Critical
// "Database Error" box, and the dialog stays open.
TEST_F(SerialDialogTest, ARegistryThatCannotBeReadKeepsTheEntryOpen) {
    Books& books = registryBooks();
    ui::SerialEntryDialog dialog(
        QStringLiteral("Phone"), 1, QStringLiteral("Serial Numbers"), [&](const QString& text) {
            return check_serial_entry(books, QStringLiteral("Phone"), 1, text, std::nullopt);
        });
    dialog.show();
    QTest::keyClicks(dialog.textEdit(), QStringLiteral("Z1"));
    books.close();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].kind, ui::BoxKind::Critical);
    EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Database Error"));
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
