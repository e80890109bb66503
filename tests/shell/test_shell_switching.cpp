// The shell's layout, page switches (no-op, clearing, fades, refills, focus, history) and the
// global refresh.
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <stdexcept>

#include "shell/shell_widgets.h"
#include "shell_fixture.h"
#include "ui/page_helpers.h"
#include "ui/scaling.h"

namespace {

using shell_testing::ShellTest;

class ShellLayoutTest : public ShellTest {};
class ShellSwitchTest : public ShellTest {};
class GlobalRefreshTest : public ShellTest {};

TEST_F(ShellLayoutTest, SidebarOnTheRightWithKeysInTheLabelsAndLogoutAtTheFoot) {
    // The real page table: every page but home and Accounting is not built yet and says so.
    DashboardWidget dash({{"email", "op@firm.in"}}, [this] { ++logouts; });
    shell::MainShell& s = dash.shell();

    QStringList labels;
    for (QPushButton* b : dash.menu_buttons) {
        labels << b->text();
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->text().toStdString();
        EXPECT_FALSE(b->property("active").toBool()) << b->text().toStdString();
    }
    EXPECT_EQ(labels, (QStringList{"Gateway (Alt+G)", "Dashboard (Alt+D)", "Accounting (Alt+A)",
                                   "Inventory (Alt+I)", "Receipts (Alt+R)", "Payments (Alt+P)",
                                   "Journal (Alt+J)", "Purchase (Ctrl+U)", "Sales (Alt+S)",
                                   "Reports (Ctrl+R)", "Utilities (Alt+U)"}));
    EXPECT_EQ(s.sidebar->width(), 160);

    // Buttons, a stretch, then Logout, last.
    auto* column = qobject_cast<QVBoxLayout*>(s.sidebar->layout());
    ASSERT_NE(column, nullptr);
    ASSERT_EQ(column->count(), 13);
    EXPECT_NE(column->itemAt(11)->spacerItem(), nullptr);
    EXPECT_EQ(column->itemAt(12)->widget(), s.logout_button);
    EXPECT_EQ(s.logout_button->text(), QStringLiteral("Logout"));
    EXPECT_EQ(s.logout_button->focusPolicy(), Qt::NoFocus);

    ASSERT_EQ(dash.content_stack->count(), shell::kPageCount);
    EXPECT_EQ(dash.content_stack->currentIndex(), 0);
    ASSERT_TRUE(dash.home_page_stack);
    EXPECT_EQ(dash.home_page_stack->count(), 2);
    EXPECT_EQ(dash.home_page_stack->currentIndex(), 0);
    // The built pages show themselves; pages without a builder say they are not built yet.
    EXPECT_EQ(dash.content_stack->widget(shell::AccountingPage)->objectName(),
              QStringLiteral("accountingPage"));
    EXPECT_EQ(dash.content_stack->widget(shell::InventoryPage)->objectName(),
              QStringLiteral("inventoryPage"));
    EXPECT_EQ(dash.content_stack->widget(shell::SalesPage)->objectName(),
              QStringLiteral("salesVoucherPage"));
    EXPECT_EQ(dash.content_stack->widget(shell::ReportsPage)->objectName(),
              QStringLiteral("ReportsWidget"));
    for (int i = 1; i < shell::kPageCount; ++i) {
        if (dash.page_table().pages[i].build) continue;  // a page that exists shows itself
        QWidget* page = dash.content_stack->widget(i);
        EXPECT_EQ(page->objectName(), QStringLiteral("notBuiltPage")) << i;
        auto* title = page->findChild<QLabel*>(QStringLiteral("sectionSubtitleLabel"));
        ASSERT_NE(title, nullptr) << i;
        EXPECT_TRUE(title->text().contains(QStringLiteral("not built yet"))) << i;
    }
    EXPECT_EQ(dash.property("orig_stylesheet").toString(), ui::get_light_stylesheet());

    dash.resize(1200, 800);
    dash.show();
    QApplication::processEvents();
    EXPECT_GE(s.sidebar->geometry().left(), dash.content_stack->geometry().right());
    EXPECT_EQ(s.sidebar->geometry().right(), dash.width() - 1);

    s.logout_button->click();
    EXPECT_EQ(logouts, 1);
}

TEST_F(ShellLayoutTest, SidebarWidthFollowsTheDisplayFactor) {
    ui::setDisplayFactorOverride(1.25);
    DashboardWidget dash(QVariantMap{}, [] {});
    ui::setDisplayFactorOverride(1.0);
    EXPECT_EQ(dash.shell().sidebar->width(), 200);
}

TEST_F(ShellSwitchTest, SwitchingToTheShownPageDoesNothing) {
    makeArea();
    showActive();
    goTo(3);
    pages[3].date->setFocus();
    log.clear();
    const QList<int> history = area->_page_history;
    const int pending = timing.pendingCount();

    area->switch_page(3);
    settle();
    EXPECT_TRUE(log.isEmpty()) << log.join(' ').toStdString();
    EXPECT_EQ(area->_page_history, history);
    EXPECT_EQ(timing.pendingCount(), pending);
    EXPECT_TRUE(pages[3].date->hasFocus());
    EXPECT_FALSE(area->shell().switch_pending());
}

TEST_F(ShellSwitchTest, TheFormIsClearedAtTheCallAndThePageShowsAfterTheFade) {
    // The purchase page's first field here is its date, which Qt's own focus chain would not
    // pick when the page appears.
    makeArea([this](shell::PageTable& t) {
        t.pages[shell::PurchasePage].first_field = [this]() -> QWidget* { return pages[5].date; };
    });
    showActive();
    goTo(3);
    log.clear();

    area->switch_page(5);
    // Callers fill the target page right after the call: only the page left is cleared.
    EXPECT_EQ(log, QStringList{"clear:3"});
    EXPECT_EQ(activeLabels(), QStringList{"Purchase (Ctrl+U)"});
    timing.advance(shell::kFadeMs - 1);
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(log, QStringList{"clear:3"});

    timing.advance(1);
    EXPECT_EQ(shown(), 5);
    EXPECT_EQ(log, (QStringList{"clear:3", "refill:5"}));
    // The zero-delay focus step falls inside the same moment.
    EXPECT_TRUE(pages[5].date->hasFocus());
    EXPECT_EQ(ui::safe_line_edit(pages[5].date)->selectedText(), QStringLiteral("15-01-2026"));

    // The second focus step, 80 ms later, takes the focus back to the first field.
    pages[5].first->setFocus();
    timing.advance(79);
    EXPECT_TRUE(pages[5].first->hasFocus());
    timing.advance(1);
    EXPECT_TRUE(pages[5].date->hasFocus());

    // Leaving the stock journal keeps its form; the sales page is refreshed by its own refill.
    goTo(12);
    log.clear();
    area->switch_page(6);
    settle();
    EXPECT_EQ(log, QStringList{"dropdowns:6"});
    log.clear();
    area->switch_page(12);
    settle();
    EXPECT_EQ(log, (QStringList{"clear:6", "refill:12"}));
}

TEST_F(ShellSwitchTest, SidebarMarksFollowThePageShown) {
    makeArea();
    struct Row {
        const char* what;
        int page;
        QStringList active;
    };
    const Row rows[] = {
        {"receipts marks its button", 3, {"Receipts (Alt+R)"}},
        {"home marks Gateway and Dashboard", 0, {"Gateway (Alt+G)", "Dashboard (Alt+D)"}},
        {"debit note marks none", 9, {}},
        {"journal marks Journal", 11, {"Journal (Alt+J)"}},
        {"credit note marks none", 10, {}},
        {"stock journal marks none", 12, {}},
        {"reports marks Reports", 7, {"Reports (Ctrl+R)"}},
    };
    for (const Row& row : rows) {
        area->switch_page(row.page);
        EXPECT_EQ(activeLabels(), row.active) << row.what;
        settle();
    }
}

TEST_F(ShellSwitchTest, HistoryKeepsTheLastThirtyPages) {
    makeArea();
    QList<int> expected;
    for (int n = 0; n < 31; ++n) {
        const int page = 1 + n % 12;
        expected << shown();
        area->switch_page(page);
        settle();
    }
    EXPECT_EQ(area->_page_history.size(), shell::kHistoryLimit);
    EXPECT_EQ(area->_page_history, expected.mid(1));
}

TEST_F(ShellSwitchTest, ASecondSwitchDuringTheFadeReplacesTheFirst) {
    makeArea();
    showActive();
    goTo(3);
    log.clear();

    area->switch_page(5);
    area->switch_page(5);  // already on its way there
    timing.advance(70);
    area->switch_page(6);
    // The page first headed for counts as left and is never shown.
    EXPECT_EQ(log, (QStringList{"clear:3", "clear:3", "clear:5"}));
    timing.advance(70);
    EXPECT_EQ(shown(), 3);
    timing.advance(70);
    EXPECT_EQ(shown(), 6);
    settle();
    EXPECT_FALSE(log.contains(QStringLiteral("refill:5")));
    EXPECT_EQ(area->_page_history, (QList<int>{0, 3, 3}));
    // The fade-in runs on, or has ended and taken its effect away.
    EXPECT_TRUE(!area->content_stack->graphicsEffect() ||
                area->content_stack->graphicsEffect() == area->shell().opacity_effect.data());

    // Esc goes to the page left, then drops the copy equal to the page shown and goes on.
    area->_handle_escape_back();
    settle();
    EXPECT_EQ(shown(), 3);
    area->_handle_escape_back();
    settle();
    EXPECT_EQ(shown(), 0);
    EXPECT_TRUE(area->_page_history.isEmpty());
}

// The fades run on the animation clock: each switch here waits for its fade-in to end. Every
// page is reached and left by the sidebar's Alt+D, Esc back and a report key.
TEST_F(ShellSwitchTest, EverySwitchEndsWithTheWorkAreaWholeWhateverThePageBuildsWhenShown) {
    makeArea();
    showActive();
    QStackedWidget* stack = area->content_stack;
    const auto switchEnded = [&] {
        settle();
        return QTest::qWaitFor([&] { return !area->shell().fade_in_animation; }, 3000);
    };
    const auto& reportKeys = area->shell().report_shortcuts;
    ASSERT_FALSE(reportKeys.empty());
    auto reportKey = reportKeys.begin();
    for (int from = 1; from < shell::kPageCount; ++from) {
        area->switch_page(from);
        ASSERT_TRUE(switchEnded()) << from;
        EXPECT_EQ(stack->graphicsEffect(), nullptr) << from;
        // Dashboard: page 0 with the dashboard view, built the first time it shows.
        press(Qt::Key_D, Qt::AltModifier);
        ASSERT_TRUE(switchEnded()) << from;
        EXPECT_EQ(shown(), shell::HomePage) << from;
        ASSERT_TRUE(area->home_page_stack);
        EXPECT_EQ(area->home_page_stack->currentIndex(), 1) << from;
        EXPECT_EQ(stack->graphicsEffect(), nullptr) << from;
        // Esc on the dashboard view shows the gateway view; the next Esc goes back to the page
        // left.
        press(Qt::Key_Escape);
        ASSERT_TRUE(switchEnded()) << from;
        EXPECT_EQ(shown(), shell::HomePage) << from;
        EXPECT_EQ(area->home_page_stack->currentIndex(), 0) << from;
        EXPECT_EQ(stack->graphicsEffect(), nullptr) << from;
        press(Qt::Key_Escape);
        ASSERT_TRUE(switchEnded()) << from;
        EXPECT_EQ(shown(), from);
        EXPECT_EQ(stack->graphicsEffect(), nullptr) << from;
        // A report key, a different one each time round, and Esc back from the reports page.
        const auto& [name, key] = *reportKey;
        if (++reportKey == reportKeys.end()) reportKey = reportKeys.begin();
        press(key[0] & ~Qt::KeyboardModifierMask,
              Qt::KeyboardModifiers(key[0] & Qt::KeyboardModifierMask));
        ASSERT_TRUE(switchEnded()) << from;
        EXPECT_EQ(shown(), shell::ReportsPage) << from << " " << name.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("report:") + name)) << from;
        EXPECT_EQ(stack->graphicsEffect(), nullptr) << from;
        if (from != shell::ReportsPage) {
            press(Qt::Key_Escape);
            ASSERT_TRUE(switchEnded()) << from;
            EXPECT_EQ(shown(), from);
            EXPECT_EQ(stack->graphicsEffect(), nullptr) << from;
        }
        area->_page_history.clear();
        log.clear();
    }
}

TEST_F(ShellSwitchTest, AReportKeyFocusesTheReportsFirstFieldAlsoWhenTheReportsPageIsShown) {
    makeArea();
    showActive();
    goTo(shell::ReportsPage);
    pages[shell::ReportsPage].button->setFocus();
    log.clear();
    press(Qt::Key_8, Qt::AltModifier);  // Payables
    settle();
    EXPECT_EQ(log, QStringList{"report:Payables"});
    EXPECT_EQ(shown(), shell::ReportsPage);
    EXPECT_TRUE(pages[shell::ReportsPage].first->hasFocus());
}

TEST_F(ShellSwitchTest, AFailingRefillStillBringsThePageBack) {
    makeArea([](shell::PageTable& t) {
        t.pages[shell::ReceiptsPage].refill_on_show = [] { throw std::runtime_error("refill"); };
    });
    area->switch_page(3);
    EXPECT_THROW(timing.advance(shell::kFadeMs), std::runtime_error);
    EXPECT_EQ(shown(), 3);
    ASSERT_TRUE(area->shell().fade_in_animation);
    EXPECT_EQ(area->shell().fade_in_animation->endValue().toDouble(), 1.0);
}

// The same for a hidden page's lists built at its showing after a refresh; they are built
// again at the next showing.
TEST_F(ShellSwitchTest, AFailingListBuildAtTheShowingStillBringsThePageBack) {
    auto fail = std::make_shared<bool>(true);
    auto builds = std::make_shared<int>(0);
    makeArea([fail, builds](shell::PageTable& t) {
        t.pages[shell::ReceiptsPage].refresh_lists = [fail, builds] {
            ++*builds;
            if (*fail) throw std::runtime_error("list");
        };
    });
    goTo(1);
    area->global_refresh();
    area->switch_page(3);
    EXPECT_THROW(timing.advance(shell::kFadeMs), std::runtime_error);
    EXPECT_EQ(shown(), 3);
    ASSERT_TRUE(area->shell().fade_in_animation);
    EXPECT_EQ(area->shell().fade_in_animation->endValue().toDouble(), 1.0);
    *fail = false;
    goTo(1);
    goTo(3);
    EXPECT_EQ(*builds, 2);
}

TEST_F(ShellSwitchTest, GatewayAndDashboardChangeTheHomeViewAtOnce) {
    makeArea();
    shell::MainShell& s = area->shell();
    QPushButton* gateway = area->menu_buttons[0];
    QPushButton* dashboard = area->menu_buttons[1];

    dashboard->click();
    EXPECT_EQ(area->home_page_stack->currentIndex(), 1);
    EXPECT_FALSE(s.switch_pending());
    gateway->click();
    EXPECT_EQ(area->home_page_stack->currentIndex(), 0);

    goTo(8);
    dashboard->click();
    EXPECT_TRUE(s.switch_pending());
    EXPECT_EQ(area->home_page_stack->currentIndex(), 1);
    settle();
    EXPECT_EQ(shown(), 0);
}

TEST_F(ShellSwitchTest, TabsOfTheMastersSwitchClearAmendAndFocusLater) {
    QStackedWidget* subPages = nullptr;
    QList<QPushButton*> tabs;
    QList<QLineEdit*> fields;
    QLineEdit* other = nullptr;
    makeArea([&](shell::PageTable& t) {
        shell::PageSlot& accounting = t.pages[shell::AccountingPage];
        accounting.build = [&] {
            auto* page = new QWidget();
            auto* layout = new QVBoxLayout(page);
            subPages = new QStackedWidget(page);
            for (const char* name : {"Create", "Display", "Amend"}) {
                auto* tab = new QPushButton(QString::fromLatin1(name), page);
                tabs << tab;
                layout->addWidget(tab);
                auto* field = new QLineEdit(subPages);
                fields << field;
                subPages->addWidget(field);
            }
            layout->addWidget(subPages);
            other = new QLineEdit(page);
            layout->addWidget(other);
            return page;
        };
        accounting.first_field = [&]() -> QWidget* {
            return fields.value(subPages->currentIndex());
        };
        accounting.tabs.stack = [&] { return subPages; };
        accounting.tabs.tabs = [&] { return tabs; };
        accounting.tabs.clear_amend_form = [this] { log << QStringLiteral("clear-amend"); };
    });
    showActive();
    goTo(1);

    area->_switch_accounting_tab(2);
    EXPECT_EQ(subPages->currentIndex(), 2);
    EXPECT_EQ(tabs[2]->property("orig_stylesheet").toString(), shell::tab_button_stylesheet(true));
    EXPECT_EQ(tabs[0]->property("orig_stylesheet").toString(), shell::tab_button_stylesheet(false));
    EXPECT_EQ(tabs[2]->focusPolicy(), Qt::NoFocus);
    other->setFocus();
    timing.advance(49);
    EXPECT_FALSE(fields[2]->hasFocus());
    timing.advance(1);
    EXPECT_TRUE(fields[2]->hasFocus());

    area->_switch_accounting_tab(3);  // no such tab
    area->_switch_inventory_tab(1);   // the stand-in Inventory page has no tabs
    EXPECT_EQ(subPages->currentIndex(), 2);
    EXPECT_TRUE(log.isEmpty());

    // Esc on Amend clears it and shows Create; only a second Esc leaves the page.
    area->_handle_escape_back();
    EXPECT_EQ(log, QStringList{"clear-amend"});
    EXPECT_EQ(subPages->currentIndex(), 0);
    EXPECT_EQ(shown(), 1);
    settle();
    area->_handle_escape_back();
    settle();
    EXPECT_EQ(shown(), 0);
}

TEST_F(ShellSwitchTest, EscWalksBackThroughTheHistoryThenHome) {
    makeArea([this](shell::PageTable& t) {
        t.pages[shell::ReportsPage].handle_escape_back = [this] {
            log << QStringLiteral("reports-esc");
            return log.count(QStringLiteral("reports-esc")) == 1;
        };
    });
    for (int page : {3, 5, 9}) goTo(page);
    area->_handle_escape_back();
    settle();
    EXPECT_EQ(shown(), 5);
    area->_handle_escape_back();
    settle();
    EXPECT_EQ(shown(), 3);
    area->_handle_escape_back();
    settle();
    EXPECT_EQ(shown(), 0);
    const int pending = timing.pendingCount();
    area->_handle_escape_back();
    EXPECT_EQ(timing.pendingCount(), pending);
    EXPECT_EQ(shown(), 0);

    // With the history used up any other page goes home.
    goTo(8);
    area->_page_history.clear();
    area->_handle_escape_back();
    settle();
    EXPECT_EQ(shown(), 0);

    // The reports page consumes the first Esc (a drill-down), not the second.
    goTo(7);
    area->_handle_escape_back();
    settle();
    EXPECT_EQ(shown(), 7);
    area->_handle_escape_back();
    settle();
    EXPECT_EQ(shown(), 0);
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(ShellSwitchTest, AFailureOfEscShowsTheBackNavigationBox) {
    makeArea([](shell::PageTable& t) {
        t.pages[shell::ReportsPage].handle_escape_back = []() -> bool {
            throw std::runtime_error("drill-down broke");
        };
    });
    goTo(7);
    area->_handle_escape_back();
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].kind, ui::BoxKind::Critical);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Back Navigation Error"));
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Could not go back with Esc."));
    EXPECT_EQ(shown(), 7);
}

TEST_F(GlobalRefreshTest, ReReadsLedgersAndStockItemsAndRefreshesInOrder) {
    makeArea();
    auto pen = std::make_shared<zubo::InventoryItemRecord>();
    pen->name = QStringLiteral("Pen");
    pen->opening_qty = QStringLiteral("5");
    area->books().inventory_items.push_back(pen);
    area->books().save_inventory_to_file();
    const zubo::LedgerPtr cashBefore = area->books().find_ledger_by_name(QStringLiteral("CASH"));
    ASSERT_TRUE(cashBefore);
    // A default ledger deleted behind the lists' back is put back by the ledger load.
    area->books().conn().execute(QStringLiteral("DELETE FROM ledgers WHERE name = ?"),
                                 {QStringLiteral("SALES")});
    area->books().conn().commit();
    area->_ui_refresh_cache.insert(QStringLiteral("receipt_from_combo"), {QStringLiteral("x")});
    auto* count = new QLabel(area.get());
    area->inventory_count_label = count;

    goTo(3);
    area->home_page_stack->setCurrentIndex(1);
    QPointer<QWidget> oldHome = area->content_stack->widget(0);
    log.clear();

    area->global_refresh();

    // The shown page's lists are brought up to date, and of the pick lists only its own are
    // refilled; the signatures are kept, so lists whose entries did not change keep their rows.
    EXPECT_EQ(log, (QStringList{"lists:3", "picks:3", "report"}));
    EXPECT_EQ(area->_ui_refresh_cache.value(QStringLiteral("receipt_from_combo")),
              QStringList{QStringLiteral("x")});
    ASSERT_EQ(area->books().inventory_items.size(), 1u);
    EXPECT_NE(area->books().inventory_items[0], pen);
    EXPECT_EQ(area->books().inventory_items[0]->name.toString(), QStringLiteral("Pen"));
    const zubo::LedgerPtr cashAfter = area->books().find_ledger_by_name(QStringLiteral("CASH"));
    ASSERT_TRUE(cashAfter);
    EXPECT_NE(cashAfter, cashBefore);
    for (const zubo::LedgerPtr& ledger : area->books().ledgers) EXPECT_NE(ledger, cashBefore);
    EXPECT_TRUE(area->books().find_ledger_by_name(QStringLiteral("SALES")));
    EXPECT_EQ(count->text(), QStringLiteral("Total Products: 1"));

    // Page 0 out of sight keeps its widgets until it is shown, on its gateway view; the page
    // shown stays.
    EXPECT_EQ(area->content_stack->widget(0), oldHome.data());
    EXPECT_EQ(area->home_page_stack->currentIndex(), 0);
    EXPECT_EQ(shown(), 3);
    EXPECT_TRUE(area->updatesEnabled());

    // Another page shown refills its own pick lists as every switch does.
    log.clear();
    goTo(6);
    EXPECT_TRUE(log.contains(QStringLiteral("dropdowns:6")));

    // A hidden page's lists are built again when it is next shown, once.
    for (int page : {1, 2, 4, 9, 10, 11, 12}) {
        log.clear();
        goTo(page);
        EXPECT_EQ(log.count(QStringLiteral("lists:%1").arg(page)), 1) << page;
        log.clear();
        goTo(6);
        goTo(page);
        EXPECT_FALSE(log.contains(QStringLiteral("lists:%1").arg(page))) << page;
    }
    goTo(3);

    // Showing page 0 puts a new page in its place first, on the view asked for.
    goTo(0);
    EXPECT_NE(area->content_stack->widget(0), oldHome.data());
    EXPECT_EQ(area->content_stack->currentWidget(), area->content_stack->widget(0));
    EXPECT_EQ(area->home_page_stack->currentIndex(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(oldHome.isNull());
    // Once fresh it is not built again by a switch.
    QPointer<QWidget> fresh = area->content_stack->widget(0);
    goTo(3);
    goTo(0);
    EXPECT_EQ(area->content_stack->widget(0), fresh.data());
    // Dashboard (Alt+D) after a refresh elsewhere opens the new page on the dashboard view.
    goTo(3);
    area->global_refresh();
    area->menu_buttons[1]->click();
    settle();
    EXPECT_NE(area->content_stack->widget(0), fresh.data());
    EXPECT_EQ(area->home_page_stack->currentIndex(), 1);

    // On the home page itself the new home page is shown.
    goTo(0);
    area->home_page_stack->setCurrentIndex(1);
    area->global_refresh();
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(area->home_page_stack->currentIndex(), 0);
    EXPECT_EQ(area->content_stack->currentWidget()->objectName(), QStringLiteral("homePage"));
}

TEST_F(GlobalRefreshTest, AFailingStepPassesOnAndPaintingResumes) {
    makeArea([](shell::PageTable& t) {
        t.pages[shell::PaymentsPage].refresh_lists = [] { throw std::runtime_error("list"); };
    });
    goTo(shell::PaymentsPage);
    EXPECT_THROW(area->global_refresh(), std::runtime_error);
    EXPECT_TRUE(area->updatesEnabled());
}

}  // namespace
