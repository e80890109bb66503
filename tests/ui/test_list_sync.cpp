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

using ui::ListRowKey;
using ui::ListSync;

struct Record {
    QString text;
};
using Records = std::vector<std::shared_ptr<Record>>;

// What a page's refresh does: keys from the records, then rows for the rest.
void refresh(QTreeWidget& tree, ListSync& sync, const Records& records) {
    std::vector<ListRowKey> keys;
    for (const auto& r : records) keys.push_back({r, 1});
    const int from = sync.keep_matching_rows(&tree, keys);
    QList<QTreeWidgetItem*> rows;
    for (std::size_t i = static_cast<std::size_t>(from); i < records.size(); ++i)
        rows << new QTreeWidgetItem(QStringList{records[i]->text, QStringLiteral("1.00")});
    ListSync::append_rows(&tree, rows);
}

QStringList texts(const QTreeWidget& tree) {
    QStringList out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) out << tree.topLevelItem(i)->text(0);
    return out;
}

Records make(std::initializer_list<const char*> names) {
    Records out;
    for (const char* n : names)
        out.push_back(std::make_shared<Record>(Record{QString::fromLatin1(n)}));
    return out;
}

TEST(ListSync, KeepsTheUnchangedBeginningAndRebuildsTheRest) {
    QTreeWidget tree;
    tree.setHeaderLabels({QStringLiteral("Voucher No"), QStringLiteral("Amount")});
    ListSync sync;
    Records records = make({"A", "B", "C"});
    refresh(tree, sync, records);
    ASSERT_EQ(texts(tree), QStringList({"A", "B", "C"}));
    QTreeWidgetItem* first = tree.topLevelItem(0);
    EXPECT_EQ(first->textAlignment(1) & Qt::AlignRight, Qt::AlignRight) << "a number column";

    // A save appends; a replacement takes the old record out and appends a new one.
    records.push_back(std::make_shared<Record>(Record{QStringLiteral("D")}));
    refresh(tree, sync, records);
    EXPECT_EQ(tree.topLevelItem(0), first) << "the unchanged rows are not rebuilt";
    records.erase(records.begin() + 1);
    records.push_back(std::make_shared<Record>(Record{QStringLiteral("B2")}));
    refresh(tree, sync, records);
    EXPECT_EQ(texts(tree), QStringList({"A", "C", "D", "B2"}));
    EXPECT_EQ(tree.topLevelItem(0), first);

    // A reload makes new records with the same texts: every row is new.
    Records reloaded = make({"A", "C", "D", "B2"});
    refresh(tree, sync, reloaded);
    EXPECT_EQ(texts(tree), QStringList({"A", "C", "D", "B2"}));
    EXPECT_NE(tree.topLevelItem(0), first);

    // A list cleared elsewhere is built whole again; an empty list stays empty.
    tree.clear();
    refresh(tree, sync, reloaded);
    EXPECT_EQ(texts(tree), QStringList({"A", "C", "D", "B2"}));
    refresh(tree, sync, {});
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST(ListSync, AGroupThatGainsARowIsRebuilt) {
    QTreeWidget tree;
    tree.setHeaderLabels({QStringLiteral("Voucher No")});
    ListSync sync;
    auto a = std::make_shared<int>(0), b = std::make_shared<int>(0);
    EXPECT_EQ(sync.keep_matching_rows(&tree, {{a, 2}, {b, 1}}), 0);
    ListSync::append_rows(&tree, {new QTreeWidgetItem(QStringList{"JV-1"}),
                                  new QTreeWidgetItem(QStringList{"JV-2"})});
    EXPECT_EQ(sync.keep_matching_rows(&tree, {{a, 2}, {b, 2}}), 1);
    EXPECT_EQ(tree.topLevelItemCount(), 1);
}

// A replacement frees the old record; were it freed while its row still shows, the new record
// could be given the same address and the row would keep the old texts. The sync holds what it
// shows until the next refresh lets it go.
TEST(ListSync, AShownRecordOutlivesItsListUntilTheNextRefresh) {
    QTreeWidget tree;
    tree.setHeaderLabels({QStringLiteral("Voucher No")});
    ListSync sync;
    Records records = make({"JV-001"});
    std::weak_ptr<Record> old = records.front();
    refresh(tree, sync, records);
    records = make({"JV-001 again"});
    EXPECT_FALSE(old.expired()) << "still shown, so its address cannot be taken";
    EXPECT_NE(static_cast<const void*>(records.front().get()),
              static_cast<const void*>(old.lock().get()));
    refresh(tree, sync, records);
    EXPECT_EQ(texts(tree), QStringList({"JV-001 again"}));
    EXPECT_TRUE(old.expired());
}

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
