/*
 * Tests the flat-list helpers. PaintPause is a scope guard that turns off a widget's updates; when
 * it ends, the widget gets back the setting it had before the pause. row_record_index maps a tree
 * row's column-0 UserRole position to an index in a record vector, but only where a non-null
 * record stands. filter_rows, focus_first_shown_row and refill_list work on a tree made by
 * flat_list. Table cases run in a loop under SCOPED_TRACE, so a failure names its case.
 */
#include <gtest/gtest.h>

#include <QTreeWidget>
#include <QWidget>
#include <memory>
#include <stdexcept>
#include <vector>

#include "ui/flat_list.h"

namespace {

TEST(PaintPause, PutsBackTheWidgetsOwnSetting) {
    struct Case {
        const char* what;
        bool parent_paused;  // the page around the list is paused for the whole scope
        bool list_paused;    // the list itself was paused before the scope
        bool throws;
        bool list_paints_at_end;  // once the page paints again
    };
    const Case cases[] = {
        {"a list alone paints again", false, false, false, true},
        {"a list refilled inside a paused page paints with the page", true, false, false, true},
        {"a list paused by its owner stays paused", false, true, false, false},
        {"leaving by an exception still resumes", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget page;
        auto* list = new QWidget(&page);
        // A list paused before the scope must still be paused afterwards, so the guard has to
        // restore the earlier setting, not always turn updates back on.
        if (c.list_paused) list->setUpdatesEnabled(false);
        {
            // outer is declared outside the try, so it ends last, at the closing brace. The checks
            // below therefore see the page and the list after both pauses have ended.
            std::unique_ptr<ui::PaintPause> outer;
            if (c.parent_paused) outer = std::make_unique<ui::PaintPause>(&page);
            try {
                ui::PaintPause pause(list);
                EXPECT_FALSE(list->updatesEnabled());
                // The throw unwinds pause's destructor before the catch, so the list resumes even
                // on this path.
                if (c.throws) throw std::runtime_error("refill failed");
            } catch (const std::runtime_error&) {
            }
        }
        EXPECT_TRUE(page.updatesEnabled());
        EXPECT_EQ(list->updatesEnabled(), c.list_paints_at_end);
    }
}

// The widget has no parent, so delete frees it at once, and pause ends after it at the end of the
// test. The test passes if that ending does not touch the freed widget.
TEST(PaintPause, OutlivedWidgetIsLeftAlone) {
    auto* widget = new QWidget;
    ui::PaintPause pause(widget);
    delete widget;  // the pause's end must not touch it
}

struct Record {};

TEST(FlatList, RowRecordIndexNeedsARecordAtTheRowsPosition) {
    // Index 1 holds a null pointer, so position 1 is in range but has no record. The cases at -1
    // and 3 fall outside the vector's three places.
    const std::vector<std::shared_ptr<Record>> records{std::make_shared<Record>(), nullptr,
                                                       std::make_shared<Record>()};
    struct Case {
        const char* what;
        QVariant data;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"first record", 0, 0},
        {"last record", 2, 2},
        {"an empty place", 1, std::nullopt},
        {"before the first", -1, std::nullopt},
        {"past the last", 3, std::nullopt},
        {"no position kept", QVariant(), std::nullopt},
        {"not a number", QStringLiteral("x"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTreeWidgetItem item(QStringList{QStringLiteral("row")});
        // An invalid QVariant is not stored, so that item keeps no UserRole data at all.
        if (c.data.isValid()) item.setData(0, Qt::UserRole, c.data);
        EXPECT_EQ(ui::row_record_index(&item, records), c.expected);
    }
    EXPECT_EQ(ui::row_record_index(nullptr, records), std::nullopt);
}

TEST(FlatList, FilterByJoinedTextThenStepToTheFirstShownRow) {
    QTreeWidget* tree = ui::flat_list(nullptr, {QStringLiteral("Name"), QStringLiteral("Unit")});
    // flat_list is given no parent here, so the unique_ptr frees the tree at the end of the test.
    std::unique_ptr<QTreeWidget> owner(tree);
    const auto row = [](const char* name, const char* unit) {
        return new QTreeWidgetItem(
            QStringList{QString::fromLatin1(name), QString::fromLatin1(unit)});
    };
    ui::refill_list(tree, {row("Pen", "Box"), row("Ink", "Pcs"), row("Nib", "Box")});
    QStringList seen;
    // The predicate sees each row's columns joined by one space. "Pen Box" matches neither test
    // and is hidden. "Ink Pcs" ends with Pcs and "Nib Box" starts with Nib, so both stay shown.
    ui::filter_rows(tree, [&seen](const QString& row) {
        seen << row;
        return row.endsWith(QStringLiteral("Pcs")) || row.startsWith(QStringLiteral("Nib"));
    });
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Pen Box"), QStringLiteral("Ink Pcs"),
                                 QStringLiteral("Nib Box")}));
    EXPECT_TRUE(tree->topLevelItem(0)->isHidden());
    EXPECT_FALSE(tree->topLevelItem(1)->isHidden());

    // Row 0 is hidden, so the first shown row is row 1.
    ui::focus_first_shown_row(tree);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1));

    // Every row is now hidden. The current item set just below is expected to stay current, since
    // there is no shown row to step to.
    ui::filter_rows(tree, [](const QString&) { return false; });
    tree->setCurrentItem(tree->topLevelItem(2));
    ui::focus_first_shown_row(tree);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(2));

    // A refill replaces every row.
    ui::refill_list(tree, {new QTreeWidgetItem(QStringList{QStringLiteral("Cap")})});
    // ASSERT stops the test before topLevelItem(0) is read if the refill left no row.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Cap"));
}

}  // namespace
