// The voucher-page frame's pieces on live widgets: the line grid opens a line for editing on a
// double click or Enter, and the totals strip and the save row are laid out as the pages show
// them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <utility>
#include <vector>

#include "ui/voucher_page_frame.h"

namespace {

// Only the row and column of the opened cell reach the callback. The test collects them to check
// both the order of events and the coordinates.
TEST(VoucherPageFrame, TheLineGridOpensTheLineDoubleClickedOrEnteredOn) {
    QWidget page;
    auto* grid = new QTreeWidget(&page);
    ui::LineGridShape shape;
    shape.name = QStringLiteral("grid");
    shape.headers = QStringList{QStringLiteral("Item"), QStringLiteral("Qty"),
                                QStringLiteral("Rate"), QStringLiteral("Action")};
    // Three widths for four headers: column 0 stretches, and column 2 ends up fixed at 100, the
    // second entry.
    shape.widths = {90, 100, 60};
    std::vector<std::pair<int, int>> opened;
    ui::configure_line_grid(grid, shape, &page,
                            [&opened](int row, int column) { opened.emplace_back(row, column); });
    // Two top-level items become rows 0 and 1. Only their first column gets text.
    for (const char* name : {"Pen", "Notebook"}) new QTreeWidgetItem(grid, {QString(name)});
    page.resize(600, 300);
    grid->resize(600, 300);
    page.show();
    // The window must be exposed before the test reads visualRect or sends clicks, or the geometry
    // used below would not match the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    EXPECT_EQ(grid->objectName(), QStringLiteral("grid"));
    EXPECT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->header()->sectionResizeMode(0), QHeaderView::Stretch);
    EXPECT_EQ(grid->header()->sectionResizeMode(2), QHeaderView::Fixed);
    EXPECT_EQ(grid->columnWidth(2), 100);

    // This is row 1, column 2, the fixed-width cell. The first entry in opened must be this cell.
    const QRect cell = grid->visualRect(grid->model()->index(1, 2));
    // A double click follows a press on the same cell, as a real one does.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    grid->setCurrentItem(grid->topLevelItem(0));
    grid->setFocus();
    // Enter on the current item, row 0, reports column 0. The expected pair {0, 0} comes from
    // this.
    QTest::keyClick(grid, Qt::Key_Return);
    // Only the double click and Enter open a line. The single click before the double click adds
    // nothing, so there are exactly two entries, in event order.
    EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{1, 2}, {0, 0}}));
}

// Reads the strip back widget by widget to check the order the pages show, and checks which
// widgets carry names.
TEST(VoucherPageFrame, TheTotalsStripAndTheSaveRowKeepThePagesOrderAndKeys) {
    QWidget page;
    ui::TotalsStripShape totals;
    totals.taxable_text = QStringLiteral("Taxable: ₹0.00");
    totals.gst_text = QStringLiteral("GST: ₹0.00");
    totals.net_text = QStringLiteral("Net Total: ₹0.00");
    totals.net_name = QStringLiteral("net");
    const ui::TotalsStrip strip = ui::build_totals_strip(&page, totals);
    QStringList shown;
    auto* row = qobject_cast<QHBoxLayout*>(strip.row->layout());
    ASSERT_TRUE(row);
    // A layout item with no label or check box behind it is taken to be the stretch, and it is
    // written as "<stretch>".
    for (int i = 0; i < row->count(); ++i) {
        QWidget* w = row->itemAt(i)->widget();
        if (auto* label = qobject_cast<QLabel*>(w))
            shown << label->text();
        else if (auto* box = qobject_cast<QCheckBox*>(w))
            shown << box->text();
        else
            shown << QStringLiteral("<stretch>");
    }
    // Between GST and the net total, the strip adds its own round-off label and "Auto Round Off"
    // box, then a stretch that pushes the net total to the far end.
    EXPECT_EQ(shown, (QStringList{"Taxable: ₹0.00", "GST: ₹0.00", "Round Off: +₹0.00",
                                  "Auto Round Off", "<stretch>", "Net Total: ₹0.00"}));
    EXPECT_TRUE(strip.round_off_checkbox->isChecked());
    EXPECT_EQ(strip.net->objectName(), QStringLiteral("net"));
    // Only the net label takes the name from the shape. The taxable label stays unnamed.
    EXPECT_TRUE(strip.taxable->objectName().isEmpty());

    // Buttons on the keys take focus and answer Shift+S and Ctrl+P; the others neither.
    for (const bool onKeys : {true, false}) {
        ui::NarrationRowShape shape;
        shape.narration_name = QStringLiteral("narration");
        shape.save_text = QStringLiteral("SAVE");
        shape.save_print_text = QStringLiteral("SAVE && PRINT");
        shape.buttons_on_the_keys = onKeys;
        const ui::NarrationRow save = ui::build_narration_and_buttons(&page, shape);
        EXPECT_EQ(save.narration->placeholderText(), QStringLiteral("Enter Narration"));
        // Off the keys, the save buttons take no focus and have no shortcut. On the keys, SAVE
        // answers Shift+S and SAVE & PRINT answers Ctrl+P.
        EXPECT_EQ(save.save->focusPolicy(), onKeys ? Qt::StrongFocus : Qt::NoFocus);
        EXPECT_EQ(save.save->shortcut(),
                  onKeys ? QKeySequence(QStringLiteral("Shift+S")) : QKeySequence());
        EXPECT_EQ(save.save_print->shortcut(),
                  onKeys ? QKeySequence(QStringLiteral("Ctrl+P")) : QKeySequence());
    }
}

}  // namespace
