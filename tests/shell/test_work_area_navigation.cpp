// The work area's field orders on a small voucher-like page: Enter from the number into an
// inline line whose item drop-down starts on "End of List", out of the grid to the narration,
// and the accept dialog there; Backspace back along the line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "common/timing.h"
#include "shell/dashboard_widget.h"
#include "store/books_fixture.h"
#include "support/recording_prompts.h"
#include "ui/accept_dialog.h"
#include "ui/dropdown_keys.h"
#include "ui/line_entry_kit.h"

namespace {

class WorkAreaNavigationTest : public zubo::testing::BooksTest {};

TEST_F(WorkAreaNavigationTest, EndOfListLeavesTheGridForTheNarration) {
    zubo::VirtualTiming timing;
    zubo::ScopedTiming scoped(&timing);
    testing_support::RecordingPrompts prompts;
    ui::install_global_tally_dropdown_behavior();
    DashboardWidget dash({{"email", "a@b.in"}}, [] {});
    auto item = std::make_shared<zubo::InventoryItemRecord>();
    item->name = QStringLiteral("Pen");
    dash.books().inventory_items.push_back(item);

    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* number = new QLineEdit(&page);
    QComboBox* line = ui::_make_inline_inventory_combo(dash.books(), QVariant(), true);
    line->setProperty("_tally_row_index", -1);
    auto* qty = new QLineEdit(&page);
    auto* narration = new QLineEdit(&page);
    auto* save = new QPushButton(QStringLiteral("SAVE"), &page);
    for (QWidget* w : QList<QWidget*>{number, line, qty, narration, save}) layout->addWidget(w);
    int saved = 0;
    dash._setup_enter_key_navigation_for_page({number, line, qty, narration, save},
                                              {{narration, [&] {
                                                    ui::show_tally_accept_dialog(&page, [&] {
                                                        ++saved;
                                                        return true;
                                                    });
                                                }}});
    // The page's own rule for its entry row: End of List goes to the narration.
    ui::bind_combo_auto_advance(line, {}, [&]() -> ui::EntryTarget {
        return ui::_is_end_of_list_combo(line) ? static_cast<QWidget*>(narration) : qty;
    });
    dash._install_inline_backspace_navigation({line, qty});
    page.show();
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    auto settle = [&] {
        timing.advance(400);
        QApplication::processEvents();
    };

    number->setFocus();
    QTest::keyClick(number, Qt::Key_Return);
    settle();
    ASSERT_TRUE(line->hasFocus());
    EXPECT_EQ(line->currentText(), QStringLiteral("End of List"));
    QTest::keyClick(line, Qt::Key_Return);
    settle();
    EXPECT_TRUE(narration->hasFocus());
    EXPECT_TRUE(ui::_is_end_of_list_combo(line));

    prompts.acceptAnswers = {false, true};
    QTest::keyClick(narration, Qt::Key_Return);
    EXPECT_EQ(saved, 0);
    QTest::keyClick(narration, Qt::Key_Return);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(prompts.acceptAsked, 2);

    // Backspace at the start of the quantity goes back to the line's drop-down.
    qty->setFocus();
    QTest::keyClick(qty, Qt::Key_Backspace);
    settle();
    EXPECT_TRUE(line->hasFocus());
}

}  // namespace
