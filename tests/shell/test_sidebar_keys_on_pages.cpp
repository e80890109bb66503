// The sidebar keys on the real work area: from every page and sub-page, with the focus where
// arriving there leaves it, each key opens its own page. No caption of any page may mark a
// sidebar key as its mnemonic, since Qt would cancel both keys on such a collision.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <memory>

#include "common/timing.h"
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "shell/page_table.h"
#include "store/books_fixture.h"
#include "support/recording_prompts.h"
#include "ui/dropdown_keys.h"

namespace {

struct SidebarKey {
    const char* key;
    int page;
    int homeView;  // -1: no home view to check
};

const SidebarKey kSidebarKeys[] = {
    {"Alt+G", shell::HomePage, 0},        {"Alt+D", shell::HomePage, 1},
    {"Alt+A", shell::AccountingPage, -1}, {"Alt+I", shell::InventoryPage, -1},
    {"Alt+R", shell::ReceiptsPage, -1},   {"Alt+P", shell::PaymentsPage, -1},
    {"Alt+J", shell::JournalPage, -1},    {"Ctrl+U", shell::PurchasePage, -1},
    {"Alt+S", shell::SalesPage, -1},      {"Ctrl+R", shell::ReportsPage, -1},
    {"Alt+U", shell::UtilitiesPage, -1},
};

// A place the operator can stand: a page, and for the home, Accounting and Inventory pages one
// of their views or tabs.
struct Place {
    const char* name;
    int page;
    int view;  // home view or tab; -1 none
};

const Place kPlaces[] = {
    {"home gateway", shell::HomePage, 0},
    {"home dashboard", shell::HomePage, 1},
    {"Accounting Create", shell::AccountingPage, 0},
    {"Accounting Display", shell::AccountingPage, 1},
    {"Accounting Amend", shell::AccountingPage, 2},
    {"Inventory Create", shell::InventoryPage, 0},
    {"Inventory Display", shell::InventoryPage, 1},
    {"Inventory Amend", shell::InventoryPage, 2},
    {"Receipts", shell::ReceiptsPage, -1},
    {"Payments", shell::PaymentsPage, -1},
    {"Purchase", shell::PurchasePage, -1},
    {"Sales", shell::SalesPage, -1},
    {"Reports", shell::ReportsPage, -1},
    {"Utilities", shell::UtilitiesPage, -1},
    {"Debit Note", shell::DebitNotePage, -1},
    {"Credit Note", shell::CreditNotePage, -1},
    {"Journal", shell::JournalPage, -1},
    {"Stock Journal", shell::StockJournalPage, -1},
};

class SidebarKeysOnPagesTest : public zubo::testing::BooksTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        ui::install_global_tally_dropdown_behavior();
        area = std::make_unique<DashboardWidget>(
            QVariantMap{{"email", "op@firm.in"}, {"gstin", "08AAAAA0000A1Z5"}}, [] {});
        area->resize(1400, 950);
        area->show();
        QApplication::setActiveWindow(area.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
        area.reset();
        BooksTest::TearDown();
    }

    void settle() {
        timing.advance(shell::kFadeMs + 300);
        QApplication::processEvents();
    }
    void goTo(const Place& place) {
        area->switch_page(place.page);
        settle();
        if (place.page == shell::HomePage && place.view >= 0)
            area->home_page_stack->setCurrentIndex(place.view);
        if (place.page == shell::AccountingPage || place.page == shell::InventoryPage)
            area->shell().switch_tab(place.page, place.view);
        settle();
        // Whatever list the page's first field opened is closed, as the operator's Esc would.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
        QApplication::processEvents();
    }
    // As a keyboard delivers it: to the focused widget, through the application's shortcuts.
    void press(const QKeySequence& key) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : area.get(),
                        static_cast<Qt::Key>(key[0] & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key[0] & Qt::KeyboardModifierMask));
    }

    zubo::VirtualTiming timing;
    zubo::ScopedTiming scopedTiming{&timing};
    testing_support::RecordingPrompts prompts;
    std::unique_ptr<DashboardWidget> area;
};

TEST_F(SidebarKeysOnPagesTest, NoCaptionMarksASidebarKey) {
    QList<QKeySequence> keys;
    for (const SidebarKey& k : kSidebarKeys) keys << QKeySequence(QString::fromLatin1(k.key));
    for (QAbstractButton* button : area->findChildren<QAbstractButton*>()) {
        EXPECT_FALSE(keys.contains(QKeySequence::mnemonic(button->text())))
            << button->objectName().toStdString() << " " << button->text().toStdString();
        EXPECT_FALSE(keys.contains(button->shortcut())) << button->text().toStdString();
    }
    for (QLabel* label : area->findChildren<QLabel*>()) {
        if (!label->buddy()) continue;
        EXPECT_FALSE(keys.contains(QKeySequence::mnemonic(label->text())))
            << label->text().toStdString();
    }
}

TEST_F(SidebarKeysOnPagesTest, EverySidebarKeyOpensItsPageFromEveryPage) {
    for (const Place& place : kPlaces) {
        for (const SidebarKey& k : kSidebarKeys) {
            goTo(place);
            ASSERT_EQ(area->content_stack->currentIndex(), place.page) << place.name;
            const QWidget* focus = QApplication::focusWidget();
            const std::string where = std::string(place.name) + ", " + k.key + " from " +
                                      (focus ? focus->metaObject()->className() +
                                                   (":" + focus->objectName().toStdString())
                                             : std::string("no focus"));
            press(QKeySequence(QString::fromLatin1(k.key)));
            settle();
            EXPECT_EQ(area->content_stack->currentIndex(), k.page) << where;
            if (k.homeView >= 0) {
                EXPECT_EQ(area->home_page_stack->currentIndex(), k.homeView) << where;
            }
        }
    }
    EXPECT_TRUE(prompts.boxes.empty()) << prompts.boxes.front().title.toStdString();
}

}  // namespace
