// The shell's keys driven by real key presses on a shown work area: every sidebar and report
// key, the rules for keys that collide with a page button's mnemonic, Ctrl+U from a text field
// that claims it, F2's date prompt, Ctrl+D, Esc, and the hover menus.
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <optional>

#include "shell/hover_menus.h"
#include "shell/shell_keys.h"
#include "shell_fixture.h"

namespace {

using shell_testing::ShellTest;

class ShellKeysTest : public ShellTest {};

// A text field that claims Ctrl+U before any shortcut, as Qt's line edits do on Linux desktops
// (the X11 key scheme deletes the line with it). The offscreen platform uses another scheme, so
// the claim is made here explicitly.
class LinuxLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (key->key() == Qt::Key_U && key->modifiers() == Qt::ControlModifier) {
                key->accept();
                return true;
            }
        }
        return QLineEdit::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_U && e->modifiers() == Qt::ControlModifier) {
            clear();
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
};

TEST_F(ShellKeysTest, EverySidebarKeySwitchesToItsPage) {
    makeArea();
    showActive();
    struct Row {
        const char* key;
        int page;
        int homeView;  // -1: no matter
    };
    const Row rows[] = {
        {"Alt+A", 1, -1},  {"Alt+I", 2, -1},  {"Alt+R", 3, -1}, {"Alt+P", 4, -1},
        {"Alt+J", 11, -1}, {"Ctrl+U", 5, -1}, {"Alt+S", 6, -1}, {"Ctrl+R", 7, -1},
        {"Alt+U", 8, -1},  {"Alt+D", 0, 1},   {"Alt+G", 0, 0},
    };
    for (const Row& row : rows) {
        goTo(row.page == 8 ? 3 : 8);
        ASSERT_TRUE(pages[shown()].first->hasFocus()) << row.key;
        const QKeySequence key(QString::fromLatin1(row.key));
        press(key[0] & ~Qt::KeyboardModifierMask,
              Qt::KeyboardModifiers(key[0] & Qt::KeyboardModifierMask));
        settle();
        EXPECT_EQ(shown(), row.page) << row.key;
        if (row.homeView >= 0) {
            EXPECT_EQ(area->home_page_stack->currentIndex(), row.homeView) << row.key;
        }
    }
}

TEST_F(ShellKeysTest, EachReportKeyOpensItsReport) {
    makeArea();
    showActive();
    ASSERT_EQ(area->shell().report_shortcuts.size(), 14);
    for (const auto& [name, key] : area->shell().report_shortcuts) {
        goTo(3);
        log.clear();
        press(key[0] & ~Qt::KeyboardModifierMask,
              Qt::KeyboardModifiers(key[0] & Qt::KeyboardModifierMask));
        // The report is chosen on the next turn of the loop, before the fade has ended.
        EXPECT_EQ(log, QStringList{"clear:3"}) << name.toStdString();
        timing.runDue();
        EXPECT_EQ(log, (QStringList{"clear:3", QStringLiteral("report:") + name}));
        EXPECT_EQ(shown(), 3);
        settle();
        EXPECT_EQ(shown(), 7) << name.toStdString();
    }
    // On the reports page a report key selects without a switch.
    log.clear();
    press(Qt::Key_2, Qt::AltModifier);
    EXPECT_FALSE(area->shell().switch_pending());
    timing.runDue();
    EXPECT_EQ(log, QStringList{"report:Purchase Report"});
}

TEST_F(ShellKeysTest, ASidebarKeyReachesTheSidebarOverAPageMnemonicOnTheSameKey) {
    makeArea([](shell::PageTable& t) {
        // Page 3 also gets a label with a buddy, whose mnemonic is a shortcut as well.
        auto build = t.pages[shell::ReceiptsPage].build;
        t.pages[shell::ReceiptsPage].build = [build] {
            QWidget* page = build();
            auto* label = new QLabel(QStringLiteral("&Deposit To"), page);
            label->setObjectName(QStringLiteral("buddyLabel"));
            label->setBuddy(page->findChild<QDateEdit*>());
            page->layout()->addWidget(label);
            return page;
        };
    });
    showActive();
    goTo(3);
    auto* label = pages[3].page->findChild<QLabel*>(QStringLiteral("buddyLabel"));
    ASSERT_NE(label, nullptr);

    struct Row {
        const char* what;
        QString caption;  // the button on the page shown (page 3)
        int key;          // pressed with Alt
        int page;         // the page shown after the key; 3: the page's button took it
        QString captionAfter;
    };
    const Row rows[] = {
        {"&SAVE gives Alt+S to Sales and loses its mark", "&SAVE", Qt::Key_S, 6, "SAVE"},
        {"&Print PDF gives Alt+P to Payments", "&Print PDF", Qt::Key_P, 4, "Print PDF"},
        {"a caption with && keeps its plain ampersand", "SAVE && &PRINT", Qt::Key_P, 4,
         "SAVE && PRINT"},
        {"a label with a buddy gives Alt+D to the Dashboard", "", Qt::Key_D, 0, ""},
        {"another shell key (a report key) still yields to the page's mnemonic", "&1 Day",
         Qt::Key_1, 3, "&1 Day"},
    };
    for (const Row& row : rows) {
        if (shown() != 3) goTo(3);
        pages[3].button->setText(row.caption);
        pages[3].clicks = 0;
        pages[3].first->setFocus();
        QApplication::processEvents();

        press(row.key, Qt::AltModifier);
        if (row.page == 3) {
            // Qt presses a button reached by its mnemonic with a short animated click.
            EXPECT_TRUE(QTest::qWaitFor([&] { return pages[3].clicks == 1; }, 2000)) << row.what;
            EXPECT_FALSE(area->shell().switch_pending()) << row.what;
        } else {
            EXPECT_TRUE(area->shell().switch_pending()) << row.what;
        }
        settle();
        EXPECT_EQ(shown(), row.page) << row.what;
        if (row.page != 3) {
            EXPECT_EQ(pages[3].clicks, 0) << row.what;
        }
        EXPECT_EQ(pages[3].button->text(), row.caption.isEmpty() ? QString() : row.captionAfter)
            << row.what;
    }
    EXPECT_EQ(label->text(), QStringLiteral("Deposit To"));
    EXPECT_FALSE(pages[3].date->hasFocus());
}

TEST_F(ShellKeysTest, CtrlUReachesTheShellFromATextFieldThatClaimsIt) {
    makeFirstField = [](int page, QWidget* parent) -> QLineEdit* {
        return page == shell::ReceiptsPage ? new LinuxLineEdit(parent) : new QLineEdit(parent);
    };
    makeArea();
    showActive();
    goTo(3);
    QLineEdit* field = pages[3].first;
    ASSERT_TRUE(field->hasFocus());

    // Outside the work area's window such a field claims the key, as it would on Linux.
    {
        LinuxLineEdit outside;
        QKeyEvent probe(QEvent::ShortcutOverride, Qt::Key_U, Qt::ControlModifier);
        probe.ignore();
        QCoreApplication::sendEvent(&outside, &probe);
        EXPECT_TRUE(probe.isAccepted());
    }
    press(Qt::Key_U, Qt::ControlModifier);
    settle();
    EXPECT_EQ(shown(), 5);
    EXPECT_EQ(field->text(), QStringLiteral("first of 3"));
}

TEST_F(ShellKeysTest, F2AsksForTheVoucherDateOnVoucherPagesOnly) {
    makeArea();
    showActive();
    struct Row {
        const char* what;
        std::optional<QString> answer;
        QDate expected;
        const char* warning;  // the box's text; none when no box is shown
    };
    const QDate start(2026, 1, 15);
    const Row rows[] = {
        {"d-M-yyyy is read", QStringLiteral("5-4-2026"), QDate(2026, 4, 5), nullptr},
        {"dd-MM-yyyy is read, trimmed", QStringLiteral(" 05-04-2026 "), QDate(2026, 4, 5), nullptr},
        {"the eight digits are read", QStringLiteral("31032026"), QDate(2026, 3, 31), nullptr},
        {"yyyy-MM-dd is refused", QStringLiteral("2026-04-05"), start,
         "\"2026-04-05\" is not a valid date. Please enter date in DD-MM-YYYY format."},
        {"an impossible date is refused, never another", QStringLiteral("31-02-2026"), start,
         "\"31-02-2026\" is not a valid date. Please enter date in DD-MM-YYYY format."},
        {"a year after today is taken", QStringLiteral("15-01-2027"), QDate(2027, 1, 15), nullptr},
        {"a date past a year after today is refused", QStringLiteral("05-01-3102"), start,
         "The date 05-01-3102 is more than a year after today (15-01-2026). Please check the "
         "date."},
        {"an empty answer changes nothing", QStringLiteral("   "), start, nullptr},
        {"cancel changes nothing", std::nullopt, start, nullptr},
    };
    timing.setToday(start);
    goTo(3);
    for (const Row& row : rows) {
        pages[3].date->setDate(start);
        pages[3].first->setFocus();
        prompts.textPrompts.clear();
        prompts.boxes.clear();
        prompts.textAnswers = {row.answer};
        press(Qt::Key_F2);
        ASSERT_EQ(prompts.textPrompts.size(), 1) << row.what;
        EXPECT_EQ(
            prompts.textPrompts[0],
            QStringLiteral("Change Date|Enter Receipt Date in format:\nDD-MM-YYYY|15-01-2026"))
            << row.what;
        EXPECT_EQ(pages[3].date->date(), row.expected) << row.what;
        if (row.warning) {
            ASSERT_EQ(prompts.boxes.size(), 1u) << row.what;
            EXPECT_EQ(prompts.boxes[0].kind, ui::BoxKind::Warning);
            EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Invalid Date"));
            EXPECT_EQ(prompts.boxes[0].text, QString::fromUtf8(row.warning)) << row.what;
        } else {
            EXPECT_TRUE(prompts.boxes.empty()) << row.what;
        }
        if (row.expected != start) {
            EXPECT_TRUE(pages[3].date->hasFocus()) << row.what;
        }
    }

    // The label follows the page; pages without a voucher date get no prompt.
    struct PageRow {
        int page;
        QString label;
    };
    const PageRow pageRows[] = {
        {4, "Payment Date"},
        {5, "Purchase Date"},
        {6, "Sales Date"},
        {9, "Debit Note Date"},
        {10, "Credit Note Date"},
        {11, "Journal Date"},
        {1, ""},
        {2, ""},
        {8, ""},
        {12, ""},
        {0, ""},
    };
    for (const PageRow& row : pageRows) {
        goTo(row.page);
        prompts.textPrompts.clear();
        press(Qt::Key_F2);
        if (row.label.isEmpty()) {
            EXPECT_TRUE(prompts.textPrompts.isEmpty()) << row.page;
        } else {
            ASSERT_EQ(prompts.textPrompts.size(), 1) << row.page;
            EXPECT_TRUE(prompts.textPrompts[0].startsWith(
                QStringLiteral("Change Date|Enter ") + row.label + QStringLiteral(" in format:")))
                << row.page;
        }
    }

    // On the reports page F2 opens the period menu and Ctrl+D the custom period; Ctrl+D does
    // nothing elsewhere.
    goTo(3);
    log.clear();
    press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(log.isEmpty());
    goTo(7);
    log.clear();
    prompts.textPrompts.clear();
    press(Qt::Key_F2);
    press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(log, (QStringList{"datemenu", "customperiod"}));
    EXPECT_TRUE(prompts.textPrompts.isEmpty());
}

TEST_F(ShellKeysTest, EscapeKeyGoesBackAndAltCGoesToTheShownPage) {
    makeArea([this](shell::PageTable& t) {
        t.pages[shell::SalesPage].handle_alt_c = [this] { log << QStringLiteral("sales-alt-c"); };
        t.pages[shell::ReceiptsPage].handle_alt_c = [this] {
            log << QStringLiteral("receipts-alt-c");
        };
    });
    showActive();
    goTo(3);
    goTo(5);
    press(Qt::Key_Escape);
    settle();
    EXPECT_EQ(shown(), 3);

    log.clear();
    pages[3].first->setFocus();
    press(Qt::Key_C, Qt::AltModifier);
    goTo(6);
    press(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(log, (QStringList{"receipts-alt-c", "clear:3", "dropdowns:6", "sales-alt-c"}));
}

TEST_F(ShellKeysTest, HoverMenusPopUpLeftOfTheirButtonsAndLeadToTheirPages) {
    makeArea();
    showActive();
    shell::MainShell& s = area->shell();

    QStringList entries;
    for (QAction* action : s.reports_hover_menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries,
              (QStringList{"Sales Report\tAlt+1", "Purchase Report\tAlt+2", "-",
                           "Debit Note Report\tAlt+3", "Credit Note Report\tAlt+4", "-",
                           "Receipts\tAlt+5", "Payments\tAlt+6", "-", "Journal Report\tCtrl+Alt+J",
                           "Stock Journal Report\tCtrl+Alt+S", "-", "Receivables\tAlt+7",
                           "Payables\tAlt+8", "Stock Summary\tAlt+9", "-", "Ledger Report\tCtrl+8",
                           "Item Ledger\tCtrl+9", "GST Report\tAlt+0"}));

    struct Row {
        QPushButton* button;
        QMenu* menu;
        QStringList entries;
    };
    const Row rows[] = {
        {s.reports_button, s.reports_hover_menu, {}},
        {s.purchase_button, s.purchase_hover_menu, {"Purchase Voucher", "Debit Note"}},
        {s.sales_button, s.sales_hover_menu, {"Sales Voucher", "Credit Note"}},
        {s.journal_button, s.journal_hover_menu, {"Journal Voucher", "Stock Journal"}},
    };
    for (const Row& row : rows) {
        if (!row.entries.isEmpty()) {
            QStringList texts;
            for (QAction* action : row.menu->actions()) texts << action->text();
            EXPECT_EQ(texts, row.entries);
        }
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(row.button, &enter);
        ASSERT_TRUE(row.menu->isVisible()) << row.button->text().toStdString();
        const QRect button(row.button->mapToGlobal(QPoint(0, 0)), row.button->size());
        EXPECT_EQ(row.menu->geometry().right() + 1, button.left() - 4);
        // The long reports menu is moved up by Qt where it would leave the screen.
        if (row.menu->geometry().bottom() < 590) {
            EXPECT_EQ(row.menu->geometry().top(), button.top());
        }
        row.menu->close();
        QApplication::processEvents();
    }

    s.purchase_hover_menu->actions()[1]->trigger();
    settle();
    EXPECT_EQ(shown(), 9);
    s.journal_hover_menu->actions()[1]->trigger();
    settle();
    EXPECT_EQ(shown(), 12);
    s.reports_hover_menu->actions()[0]->trigger();
    settle();
    EXPECT_EQ(shown(), 7);
    EXPECT_TRUE(log.contains(QStringLiteral("report:Sales Report")));
}

}  // namespace

namespace {

TEST_F(ShellKeysTest, AMenuClosedUnderThePointerWaitsUntilThePointerLeaves) {
    makeArea();
    showActive();
    shell::MainShell& s = area->shell();
    QPushButton* button = s.journal_button;
    QMenu* menu = s.journal_hover_menu;
    QCursor::setPos(button->mapToGlobal(button->rect().center()));
    auto send = [&](QEvent::Type type) {
        QEvent event(type);
        QCoreApplication::sendEvent(button, &event);
    };
    send(QEvent::Enter);
    ASSERT_TRUE(menu->isVisible());
    // Esc closes the menu; Qt then tells the button the pointer is on it again.
    menu->close();
    send(QEvent::Enter);
    EXPECT_FALSE(menu->isVisible());
    // Qt also sends a Leave and an Enter when what lies under a resting pointer changes (a
    // page switch): the menu stays closed, so it takes none of the keys meant for the page.
    send(QEvent::Leave);
    send(QEvent::Enter);
    EXPECT_FALSE(menu->isVisible());
    // Once the pointer has moved, coming onto the button opens the menu.
    send(QEvent::Leave);
    QCursor::setPos(button->mapToGlobal(button->rect().center() + QPoint(3, 1)));
    send(QEvent::Enter);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

// The pointer moved by the window system, as a mouse does: Qt sends the widgets under it their
// Enter and Leave.
void pointerTo(QWidget* window, const QPoint& global) {
    QCursor::setPos(global);
    QTest::mouseMove(window->windowHandle(), window->mapFromGlobal(global));
    QApplication::processEvents();
}

TEST_F(ShellKeysTest, NoHoverMenuOpensWhileTheOperatorIsTypingOnAPage) {
    makeArea();
    showActive();
    shell::MainShell& s = area->shell();
    goTo(shell::DebitNotePage);
    QLineEdit* field = pages[shell::DebitNotePage].first;
    ASSERT_TRUE(field->hasFocus());
    QPushButton* button = s.purchase_button;
    QMenu* menu = s.purchase_hover_menu;
    const QPoint onPage = area->content_stack->mapToGlobal(QPoint(20, 20));
    const QPoint onButton = button->mapToGlobal(button->rect().center());

    // Typing, and the pointer nudged onto the button between two keys: no menu, and the keys
    // still reach the field.
    pointerTo(area.get(), onPage);
    field->clear();
    QTest::keyClick(area->windowHandle(), Qt::Key_D);
    timing.advance(200);
    pointerTo(area.get(), onButton);
    EXPECT_FALSE(menu->isVisible());
    QTest::keyClick(area->windowHandle(), Qt::Key_N);
    EXPECT_EQ(field->text(), QStringLiteral("dn"));
    EXPECT_TRUE(field->hasFocus());
    // Still inside the quiet time after the last key.
    pointerTo(area.get(), onPage);
    timing.advance(shell::kHoverMenuTypingQuietMs - 1);
    pointerTo(area.get(), onButton + QPoint(2, 1));
    EXPECT_FALSE(menu->isVisible());

    // Once the typing has paused, the pointer coming onto the button opens the menu.
    pointerTo(area.get(), onPage);
    timing.advance(1);
    pointerTo(area.get(), onButton);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
    QApplication::processEvents();
}

TEST_F(ShellKeysTest, TheMenuOpensWhenThePointerComesBackOntoTheButtonEvenAtThePixelItClosedAt) {
    makeArea();
    showActive();
    shell::MainShell& s = area->shell();
    QPushButton* button = s.journal_button;
    QMenu* menu = s.journal_hover_menu;
    goTo(shell::DebitNotePage);  // a field to type into
    const QPoint onPage = area->content_stack->mapToGlobal(QPoint(20, 20));
    const QPoint at = button->mapToGlobal(button->rect().center());
    auto send = [&](QEvent::Type type) {
        QEvent event(type);
        QCoreApplication::sendEvent(button, &event);
    };
    // Opened by the pointer, closed by Esc with the pointer still on the button at `at`.
    auto openThenEscape = [&] {
        pointerTo(area.get(), onPage);
        pointerTo(area.get(), at);
        ASSERT_TRUE(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_FALSE(menu->isVisible());
    };
    ASSERT_NO_FATAL_FAILURE(openThenEscape());

    // Resting where it closed, with Qt's own Leave and Enter as what lies under the pointer
    // changes: it stays shut.
    pointerTo(area.get(), at);
    send(QEvent::Enter);
    send(QEvent::Leave);
    send(QEvent::Enter);
    EXPECT_FALSE(menu->isVisible());

    // Off the button and back onto that very pixel: the pointer came onto the button.
    pointerTo(area.get(), onPage);
    pointerTo(area.get(), at);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
    QApplication::processEvents();

    // Typing on the page still keeps it shut, at that pixel too, until the typing pauses.
    ASSERT_NO_FATAL_FAILURE(openThenEscape());
    pointerTo(area.get(), onPage);
    QTest::keyClick(area->windowHandle(), Qt::Key_D);
    pointerTo(area.get(), at);
    EXPECT_FALSE(menu->isVisible());
    pointerTo(area.get(), onPage);
    timing.advance(shell::kHoverMenuTypingQuietMs);
    pointerTo(area.get(), at);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
    QApplication::processEvents();
}

// The pointer's moves while a hover menu is open: the open menu holds the pointer, so Qt sends
// every move to it, wherever the pointer is.
void movePointer(QMenu* menu, const QPoint& global) {
    QMouseEvent move(QEvent::MouseMove, QPointF(menu->mapFromGlobal(global)), QPointF(global),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &move);
}

QPoint centreOf(const QWidget* w) { return w->mapToGlobal(w->rect().center()); }

TEST_F(ShellKeysTest, AHoverMenuClosesWhenThePointerLeavesAndGivesWayToAnotherButtonsMenu) {
    makeArea();
    showActive();
    shell::MainShell& s = area->shell();
    QMenu* sales = s.sales_hover_menu;
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(s.sales_button, &enter);
    ASSERT_TRUE(sales->isVisible());

    // On its button and on the menu it stays, however long.
    movePointer(sales, centreOf(s.sales_button));
    movePointer(sales, sales->geometry().center());
    timing.advance(5000);
    EXPECT_TRUE(sales->isVisible());

    // Off both (onto the page) it closes after the delay, unless the pointer comes back.
    const QPoint onPage = area->content_stack->mapToGlobal(QPoint(10, 10));
    movePointer(sales, onPage);
    timing.advance(shell::kHoverMenuCloseMs - 100);
    movePointer(sales, sales->geometry().center());
    timing.advance(1000);
    EXPECT_TRUE(sales->isVisible());
    // Onto a sidebar button without a menu: the same.
    movePointer(sales, centreOf(area->menu_buttons[10]));  // Utilities
    timing.advance(shell::kHoverMenuCloseMs - 1);
    EXPECT_TRUE(sales->isVisible());
    timing.advance(1);
    EXPECT_FALSE(sales->isVisible());
    // The pointer entering the button again opens it again.
    QCoreApplication::sendEvent(s.sales_button, &enter);
    EXPECT_TRUE(sales->isVisible());

    // On another button with a menu, that menu opens at once in place of the first.
    struct Step {
        QPushButton* to;
        QMenu* opens;
    };
    QMenu* open = sales;
    for (const Step& step : {Step{s.reports_button, s.reports_hover_menu},
                             Step{s.purchase_button, s.purchase_hover_menu},
                             Step{s.journal_button, s.journal_hover_menu}}) {
        movePointer(open, centreOf(step.to));
        EXPECT_FALSE(open->isVisible()) << step.to->text().toStdString();
        ASSERT_TRUE(step.opens->isVisible()) << step.to->text().toStdString();
        const QRect button(step.to->mapToGlobal(QPoint(0, 0)), step.to->size());
        EXPECT_EQ(step.opens->geometry().right() + 1, button.left() - 4);
        open = step.opens;
    }
    // Nothing left over from the first menu's wait closes the new one.
    timing.advance(5000);
    EXPECT_TRUE(open->isVisible());
    // Esc still closes the menu, and the page is unchanged.
    QTest::keyClick(open, Qt::Key_Escape);
    EXPECT_FALSE(open->isVisible());
    EXPECT_EQ(log, QStringList());
}

}  // namespace

namespace {

// Claims Esc the way a table cell's editor does.
class EscapeClaimingEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    int escapes = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            e->accept();
            return true;
        }
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            ++escapes;
            return true;
        }
        return QLineEdit::event(e);
    }
};

TEST_F(ShellKeysTest, EscInAWidgetThatClaimsItStaysThere) {
    EscapeClaimingEdit* editor = nullptr;
    makeFirstField = [&](int page, QWidget* parent) -> QLineEdit* {
        if (page != 4) return new QLineEdit(parent);
        editor = new EscapeClaimingEdit(parent);
        return editor;
    };
    makeArea();
    showActive();
    goTo(3);
    goTo(4);
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    log.clear();
    press(Qt::Key_Escape);
    settle();
    EXPECT_EQ(shown(), 4);
    EXPECT_EQ(editor->escapes, 1);
    EXPECT_FALSE(log.contains(QStringLiteral("clear:4")));
    // From a plain field Esc goes back as before.
    pages[4].date->setFocus();
    press(Qt::Key_Escape);
    settle();
    EXPECT_EQ(shown(), 3);
}

}  // namespace

namespace {

TEST_F(ShellKeysTest, CtrlOneToThreeSwitchTheAccountingTabsOnlyThere) {
    QStackedWidget subPages;
    for (int i = 0; i < 3; ++i) subPages.addWidget(new QWidget);
    makeArea([&](shell::PageTable& t) {
        t.pages[shell::AccountingPage].tabs.stack = [&] { return &subPages; };
    });
    showActive();
    goTo(1);
    pages[1].first->setFocus();
    press(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(subPages.currentIndex(), 1);
    press(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(subPages.currentIndex(), 2);
    goTo(3);
    pages[3].first->setFocus();
    press(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(subPages.currentIndex(), 2);
}

}  // namespace
