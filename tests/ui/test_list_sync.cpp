#include "ui/list_sync.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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
    for (const char* n : names) out.push_back(std::make_shared<Record>(Record{QString::fromLatin1(n)}));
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
    ListSync::append_rows(&tree, {new QTreeWidgetItem(QStringList{"JV-1"}), new QTreeWidgetItem(QStringList{"JV-2"})});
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
    EXPECT_NE(static_cast<const void*>(records.front().get()), static_cast<const void*>(old.lock().get()));
    refresh(tree, sync, records);
    EXPECT_EQ(texts(tree), QStringList({"JV-001 again"}));
    EXPECT_TRUE(old.expired());
}

}  // namespace
