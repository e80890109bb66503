// Enter and Backspace walks over a small page built from the navigation kit, driven by real keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/timing.h"
#include "support/recording_prompts.h"
#include "ui/accept_dialog.h"
#include "ui/dropdown_keys.h"
#include "ui/form_navigation.h"

namespace {

// A voucher-like page: number, party drop-down, date, a read-only and a hidden field, a radio
// choice, SAVE, narration (whose Enter asks the accept dialog) and a last free field.
struct TestPage {
    zubo::VirtualTiming timing;
    zubo::ScopedTiming scoped{&timing};
    testing_support::RecordingPrompts prompts;
    QWidget window;
    QLineEdit* number = new QLineEdit(&window);
    QComboBox* party = new QComboBox(&window);
    QDateEdit* date = new QDateEdit(&window);
    QLineEdit* readOnly = new QLineEdit(QStringLiteral("fixed"), &window);
    QLineEdit* hidden = new QLineEdit(&window);
    QRadioButton* cash = new QRadioButton(QStringLiteral("Cash"), &window);
    QPushButton* save = new QPushButton(QStringLiteral("SAVE"), &window);
    QLineEdit* narration = new QLineEdit(&window);
    QLineEdit* last = new QLineEdit(&window);
    ui::FormNavigator navigator;
    int saves = 0;
    int accepted = 0;

    TestPage() {
        ui::install_global_tally_dropdown_behavior();
        auto* layout = new QVBoxLayout(&window);
        party->setEditable(true);
        party->addItems({QStringLiteral("Arora Traders"), QStringLiteral("Bansal Stores"),
                         QStringLiteral("Chopra Mills")});
        party->setCurrentIndex(-1);
        readOnly->setReadOnly(true);
        // As the pages' save buttons: never focused, yet pressed when Enter reaches it.
        save->setFocusPolicy(Qt::NoFocus);
        for (QWidget* w :
             QList<QWidget*>{number, party, date, readOnly, hidden, cash, save, narration, last}) {
            layout->addWidget(w);
        }
        QObject::connect(save, &QPushButton::clicked, [this] { ++saves; });
        navigator.setup_enter_key_navigation_for_page(
            {number, party, date, readOnly, hidden, cash, save, narration, last},
            {{narration, [this] {
                  if (ui::show_tally_accept_dialog(&window, [this] { return true; })) ++accepted;
              }}});
        window.show();
        hidden->hide();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void key(QWidget* w, Qt::Key k) {
        QTest::keyClick(w, k);
        timing.advance(400);
        QApplication::processEvents();
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
};

TEST(FormNavigation, EnterWalksEveryUsableFieldInOrderAndRoundAgain) {
    TestPage p;
    p.number->setFocus();
    p.number->setText(QStringLiteral("INV-001"));
    p.key(p.number, Qt::Key_Return);
    // The drop-down is entered for a fresh search.
    EXPECT_TRUE(p.party->hasFocus());
    QTest::keyClicks(p.party, QStringLiteral("ban"));
    p.timing.advance(100);
    p.key(p.party, Qt::Key_Return);
    EXPECT_EQ(p.party->currentText(), QStringLiteral("Bansal Stores"));
    EXPECT_TRUE(p.date->hasFocus() || p.focus() == p.date->findChild<QLineEdit*>());
    // Read-only and hidden fields are skipped; the radio choice is focused, not switched.
    p.key(p.date, Qt::Key_Return);
    EXPECT_TRUE(p.cash->hasFocus());
    EXPECT_FALSE(p.cash->isChecked());
    // A button reached by Enter is pressed.
    p.key(p.cash, Qt::Key_Return);
    EXPECT_EQ(p.saves, 1);
    // Enter on the last field wraps to the first, with its text selected.
    p.last->setFocus();
    p.key(p.last, Qt::Key_Return);
    EXPECT_TRUE(p.number->hasFocus());
    EXPECT_EQ(p.number->selectedText(), QStringLiteral("INV-001"));
}

TEST(FormNavigation, SpecialEnterActionRunsInsteadOfMoving) {
    TestPage p;
    p.prompts.acceptAnswers = {true, false};
    p.narration->setFocus();
    p.key(p.narration, Qt::Key_Return);
    p.key(p.narration, Qt::Key_Return);
    EXPECT_EQ(p.prompts.acceptAsked, 2);
    EXPECT_EQ(p.accepted, 1);
    EXPECT_TRUE(p.narration->hasFocus());
}

TEST(FormNavigation, BackspaceMovesBackOnlyFromTheStartOrAFullSelection) {
    TestPage p;
    struct {
        const char* what;
        int cursor;  // -1: select all
        bool movesBack;
    } cases[] = {{"cursor in the middle edits", 3, false},
                 {"cursor at the start moves back", 0, true},
                 {"whole text selected moves back", -1, true}};
    for (const auto& c : cases) {
        p.last->setText(QStringLiteral("hello"));
        p.last->setFocus();
        if (c.cursor < 0) {
            p.last->selectAll();
        } else {
            p.last->setCursorPosition(c.cursor);
        }
        p.key(p.last, Qt::Key_Backspace);
        if (c.movesBack) {
            EXPECT_TRUE(p.narration->hasFocus()) << c.what;
            EXPECT_EQ(p.last->text(), QStringLiteral("hello")) << c.what;
        } else {
            EXPECT_TRUE(p.last->hasFocus()) << c.what;
            EXPECT_EQ(p.last->text(), QStringLiteral("helo")) << c.what;
        }
    }
    // An empty field is at its start; going back from the first field wraps to the last.
    p.number->clear();
    p.number->setFocus();
    p.key(p.number, Qt::Key_Backspace);
    EXPECT_TRUE(p.last->hasFocus());
    EXPECT_EQ(p.last->selectedText(), QStringLiteral("hello"));
}

TEST(InlineLineEditors, BackspaceWalksBackWithinTheLineAndAsksTheOwnerAtItsStart) {
    zubo::VirtualTiming timing;
    zubo::ScopedTiming scoped(&timing);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* item = new QComboBox(&window);
    item->setEditable(true);
    item->addItems({QStringLiteral("End of List"), QStringLiteral("Pen")});
    item->setProperty("_tally_row_index", -1);
    auto* qty = new QLineEdit(QStringLiteral("2"), &window);
    auto* rate = new QLineEdit(QStringLiteral("50"), &window);
    for (QWidget* w : QList<QWidget*>{item, qty, rate}) layout->addWidget(w);
    QList<int> asked;
    bool answer = false;
    ui::InlineBackspaceFocusFilter filter({item, qty, rate},
                                          {[&](int row) {
                                               asked << row;
                                               return answer;
                                           },
                                           {}},
                                          &window);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    rate->setFocus();
    rate->setCursorPosition(0);
    QTest::keyClick(rate, Qt::Key_Backspace);
    EXPECT_TRUE(qty->hasFocus());
    EXPECT_EQ(qty->selectedText(), QStringLiteral("2"));
    QTest::keyClick(qty, Qt::Key_Backspace);
    EXPECT_TRUE(item->hasFocus());
    // At the start of the first editor the owner is asked; when it says no, nothing moves and
    // the key goes on to the editor.
    item->lineEdit()->setCursorPosition(0);
    item->lineEdit()->deselect();
    QTest::keyClick(item->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(asked, QList<int>({-1}));
    EXPECT_TRUE(item->hasFocus());
}

TEST(LineTables, EnterOpensTheCurrentLineButNotFromAnEditorInside) {
    QTreeWidget tree;
    tree.setColumnCount(2);
    for (int i = 0; i < 3; ++i)
        new QTreeWidgetItem(&tree, {QString::number(i), QStringLiteral("x")});
    auto* editor = new QLineEdit;
    tree.setItemWidget(tree.topLevelItem(2), 1, editor);
    QList<int> opened;
    new ui::TallyTableEnterFilter(&tree, [&](int row, int col) { opened << row * 10 + col; });
    tree.show();
    QApplication::setActiveWindow(&tree);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tree));
    tree.setFocus();
    tree.setCurrentItem(tree.topLevelItem(1));
    QTest::keyClick(&tree, Qt::Key_Return);
    EXPECT_EQ(opened, QList<int>({10}));
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(opened, QList<int>({10}));
}

TEST(DialogFields, FollowTheOrderTheDialogHoldsNow) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* name = new QLineEdit(&dialog);
    auto* bank = new QLineEdit(&dialog);
    auto* state = new QLineEdit(&dialog);
    for (QWidget* w : QList<QWidget*>{name, bank, state}) layout->addWidget(w);
    auto* filter = new ui::DialogFocusFilter({name, bank, state}, &dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(bank->hasFocus());
    // The bank field is dropped from the order: Enter on the name goes straight to the state,
    // and keys on the bank field pass on.
    filter->set_focus_order({name, state});
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(state->hasFocus());
    bank->setFocus();
    QTest::keyClick(bank, Qt::Key_Return);
    EXPECT_TRUE(bank->hasFocus());
}

}  // namespace

namespace {

TEST(FormNavigation, ADestroyedFieldTakesItsEnterActionAlong) {
    ui::FormNavigator navigator;
    auto* field = new QLineEdit;
    int ran = 0;
    navigator.setup_enter_key_navigation_for_page({field}, {{field, [&] { ++ran; }}});
    ASSERT_EQ(navigator._special_enter_actions.size(), 1);
    delete field;
    EXPECT_TRUE(navigator._special_enter_actions.isEmpty());
    EXPECT_TRUE(navigator._widget_to_focus_order_map.isEmpty());
    EXPECT_EQ(ran, 0);
}

}  // namespace
