#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTreeWidget>
#include <memory>
#include <vector>

#include "common/records.h"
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

// After a save the same ledger records stand behind the rows and two balances moved: only those
// rows change, in place, and the chosen row stays chosen with its new label. A list read again
// (new records with the same values) or of another length is not taken.
TEST(ComboEntries, TheSameRecordsChangeOnlyTheirMovedLabelsInPlace) {
    std::vector<zubo::LedgerPtr> ledgers;
    for (const char* name : {"CASH", "Patil Stores", "Kaveri Foods"}) {
        ledgers.push_back(std::make_shared<zubo::LedgerRecord>());
        ledgers.back()->name = QString::fromLatin1(name);
    }
    const auto entriesWith = [](const std::vector<zubo::LedgerPtr>& list,
                                const QStringList& balances) {
        std::vector<zubo::ComboEntry> entries = {
            {QStringLiteral("End of List"),
             QVariantMap{{QStringLiteral("action"), QStringLiteral("end")}}}};
        for (std::size_t i = 0; i < list.size(); ++i)
            entries.emplace_back(
                zubo::textOf(list[i]->name) + " (Bal: " + balances[static_cast<int>(i)] + ')',
                QVariant::fromValue(list[i]));
        return entries;
    };
    QComboBox combo;
    combo.setEditable(true);
    ui::set_combo_entries(&combo, entriesWith(ledgers, {"10.00 DR", "5.00 DR", "7.00 CR"}));
    combo.setCurrentIndex(2);

    QSignalSpy inserted(combo.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(combo.model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(combo.model(), &QAbstractItemModel::dataChanged);
    EXPECT_EQ(
        ui::update_combo_entries(&combo, entriesWith(ledgers, {"9.00 DR", "6.00 DR", "7.00 CR"})),
        2);
    EXPECT_EQ(inserted.count() + removed.count(), 0);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("CASH (Bal: 9.00 DR)"));
    EXPECT_EQ(combo.itemText(3), QStringLiteral("Kaveri Foods (Bal: 7.00 CR)"));
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Patil Stores (Bal: 6.00 DR)"));
    EXPECT_EQ(
        ui::update_combo_entries(&combo, entriesWith(ledgers, {"9.00 DR", "6.00 DR", "7.00 CR"})),
        0);

    std::vector<zubo::LedgerPtr> readAgain;
    for (const zubo::LedgerPtr& l : ledgers)
        readAgain.push_back(std::make_shared<zubo::LedgerRecord>(*l));
    EXPECT_EQ(
        ui::update_combo_entries(&combo, entriesWith(readAgain, {"1.00 DR", "6.00 DR", "7.00 CR"})),
        -1);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("CASH (Bal: 9.00 DR)"));
    ledgers.pop_back();
    EXPECT_EQ(ui::update_combo_entries(&combo, entriesWith(ledgers, {"1.00 DR", "6.00 DR"})), -1);

    // The refill takes whichever way keeps the rows right: here, a fresh fill.
    ui::refill_combo_entries(&combo, entriesWith(readAgain, {"1.00 DR", "6.00 DR", "7.00 CR"}));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("CASH (Bal: 1.00 DR)"));
    EXPECT_EQ(combo.itemData(1).value<zubo::LedgerPtr>(), readAgain[0]);
}

}  // namespace
