#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTreeWidget>
#include <memory>
#include <vector>

#include "ui/combo_entries.h"
#include "ui/list_sync.h"

namespace {

// A list out of sight is refilled when it shows, once, with the latest refill kept; a list in
// view is refilled at the call.
TEST(DeferUntilShown, AHiddenListCatchesUpWhenItShowsAndOnlyThen) {
    QStackedWidget pages;
    auto* home = new QWidget;
    auto* list = new QTreeWidget;
    pages.addWidget(home);
    pages.addWidget(list);
    pages.show();
    QStringList ran;
    EXPECT_TRUE(ui::defer_until_shown(list, [&] { ran << QStringLiteral("first"); }));
    EXPECT_TRUE(ui::defer_until_shown(list, [&] { ran << QStringLiteral("second"); }));
    EXPECT_TRUE(ran.isEmpty());

    pages.setCurrentWidget(list);
    EXPECT_EQ(ran, QStringList{QStringLiteral("second")});
    EXPECT_FALSE(ui::defer_until_shown(list, [&] { ran << QStringLiteral("now"); }))
        << "in view: the caller refills at once";

    // Hidden again, then shown: only a refill asked for meanwhile runs.
    pages.setCurrentWidget(home);
    pages.setCurrentWidget(list);
    EXPECT_EQ(ran.size(), 1);
    pages.setCurrentWidget(home);
    EXPECT_TRUE(ui::defer_until_shown(list, [&] { ran << QStringLiteral("third"); }));
    pages.setCurrentWidget(list);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("second"), QStringLiteral("third")}));
}

// A page's first fill runs at once on a page in view, and on a hidden page only when it shows,
// once.
TEST(FillWhenShown, AHiddenPageIsFilledAtItsFirstShowing) {
    QStackedWidget pages;
    auto* home = new QWidget;
    auto* page = new QWidget;
    pages.addWidget(home);
    pages.addWidget(page);
    pages.show();
    int homeFills = 0, pageFills = 0;
    ui::fill_when_shown(home, [&] { ++homeFills; });
    ui::fill_when_shown(page, [&] { ++pageFills; });
    EXPECT_EQ(homeFills, 1) << "in view: filled at the call";
    EXPECT_EQ(pageFills, 0);
    pages.setCurrentWidget(page);
    EXPECT_EQ(pageFills, 1);
    pages.setCurrentWidget(home);
    pages.setCurrentWidget(page);
    EXPECT_EQ(pageFills, 1) << "filled once, not at every showing";
}

// One insertion leaves the drop-down as clear() and addItem() entry by entry would: the same
// texts and data, the first entry current, an entry without data holding none.
TEST(ComboEntries, FilledInOneGoAsEntryByEntry) {
    const std::vector<zubo::ComboEntry> entries = {
        {QStringLiteral("End of List"),
         QVariantMap{{QStringLiteral("action"), QStringLiteral("end")}}},
        {QStringLiteral("CASH (Bal: 10.00 DR)"), QVariant(7)},
        {QStringLiteral("Plain"), QVariant()}};
    QComboBox byEntry, inOneGo;
    byEntry.addItem(QStringLiteral("old"));
    inOneGo.addItem(QStringLiteral("old"));
    byEntry.clear();
    for (const auto& e : entries) byEntry.addItem(e.first, e.second);
    QSignalSpy inserted(inOneGo.model(), &QAbstractItemModel::rowsInserted);
    ui::set_combo_entries(&inOneGo, entries);
    EXPECT_EQ(inserted.count(), 1);
    ASSERT_EQ(inOneGo.count(), byEntry.count());
    EXPECT_EQ(inOneGo.currentIndex(), byEntry.currentIndex());
    for (int i = 0; i < byEntry.count(); ++i) {
        EXPECT_EQ(inOneGo.itemText(i), byEntry.itemText(i)) << i;
        EXPECT_EQ(inOneGo.itemData(i), byEntry.itemData(i)) << i;
        EXPECT_EQ(inOneGo.itemData(i).isValid(), byEntry.itemData(i).isValid()) << i;
    }

    // Rebinding takes only the same texts in the same order.
    auto moved = entries;
    moved[1].second = QVariant(8);
    EXPECT_TRUE(ui::rebind_combo_entries(&inOneGo, moved));
    EXPECT_EQ(inOneGo.itemData(1), QVariant(8));
    std::swap(moved[0], moved[1]);
    EXPECT_FALSE(ui::rebind_combo_entries(&inOneGo, moved));
    moved.pop_back();
    EXPECT_FALSE(ui::rebind_combo_entries(&inOneGo, moved));
    EXPECT_EQ(inOneGo.itemText(0), QStringLiteral("End of List"));

    ui::set_combo_entries(&inOneGo, {});
    EXPECT_EQ(inOneGo.count(), 0);
    EXPECT_EQ(inOneGo.currentIndex(), -1);
}

}  // namespace
