/*
 * Tests ui::RecordListModel, a Qt model filled by sync_records from a vector of shared record
 * pointers. Its cells come from a callback given the row, a key holding the record and the column.
 * The first test runs QAbstractItemModelTester in fatal mode and spies on the insert, remove and
 * reset signals. It shows that an append inserts one row, a removal from the middle removes from
 * that point on, and a list of new pointers resets the model. The second test checks cell text,
 * keys, and right alignment of the number column when it is enabled.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <memory>
#include <vector>

#include "ui/record_list_model.h"

namespace {

// A record is known by its shared pointer, not by its text.
struct Record {
    QString text;
};
using Records = std::vector<std::shared_ptr<Record>>;

// Each call makes new pointers, so two calls with the same names give records that are not
// identical.
Records make(std::initializer_list<const char*> names) {
    Records out;
    for (const char* n : names)
        out.push_back(std::make_shared<Record>(Record{QString::fromLatin1(n)}));
    return out;
}

// Column 0 shows the record's text through record_of and column 1 the row number. The true flag
// enables right alignment, which the second test shows for the Amount column.
ui::RecordListModel* newModel(QObject* parent) {
    return new ui::RecordListModel(
        {QStringLiteral("Voucher No"), QStringLiteral("Amount")}, true,
        [](int row, const ui::ListRowKey& key, int column) {
            return column == 0 ? ui::record_of<Record>(key)->text : QString::number(row);
        },
        parent);
}

// Collects the column-0 display text of every row.
QStringList texts(const ui::RecordListModel& model) {
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) out << model.index(r, 0).data().toString();
    return out;
}

TEST(RecordListModel, PassesTheModelChecksAndTellsTheViewsOnlyWhatChanged) {
    QObject owner;
    ui::RecordListModel& model = *newModel(&owner);
    // Fatal mode aborts the test on any breach of the model contract at any point.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    Records records = make({"A", "B", "C"});
    model.sync_records(records);
    ASSERT_EQ(texts(model), QStringList({"A", "B", "C"}));

    // A save appends one record: one row is inserted, nothing else.
    records.push_back(std::make_shared<Record>(Record{QStringLiteral("D")}));
    inserted.clear();
    model.sync_records(records);
    ASSERT_EQ(inserted.size(), 1);
    // rowsInserted carries parent, first and last; first and last both 3 means one row added at
    // the end.
    EXPECT_EQ(inserted[0][1].toInt(), 3);
    EXPECT_EQ(inserted[0][2].toInt(), 3);
    EXPECT_EQ(removed.size(), 0);
    EXPECT_EQ(reset.size(), 0);

    // A replacement takes a record out of the middle and appends the new one: the rows from
    // there go and come again, the beginning stays.
    records.erase(records.begin() + 1);
    records.push_back(std::make_shared<Record>(Record{QStringLiteral("B2")}));
    inserted.clear();
    model.sync_records(records);
    EXPECT_EQ(texts(model), QStringList({"A", "C", "D", "B2"}));
    ASSERT_EQ(removed.size(), 1);
    // The removal starts at row 1, where B was, so A keeps its row and its view state.
    EXPECT_EQ(removed[0][1].toInt(), 1);
    EXPECT_EQ(reset.size(), 0);

    // A reload makes new records with the same texts: the list is reset. Unchanged records
    // tell the views nothing; empty pointers are no rows.
    Records reloaded = make({"A", "C", "D", "B2"});
    // The null pointer at index 2 gives no row, so the rows still read four texts.
    reloaded.insert(reloaded.begin() + 2, nullptr);
    model.sync_records(reloaded);
    // The texts are the same but the pointers are new, so the model resets rather than matching
    // rows by text.
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(texts(model), QStringList({"A", "C", "D", "B2"}));
    inserted.clear();
    removed.clear();
    model.sync_records(reloaded);
    // Syncing the same vector again sends no row signals and no further reset.
    EXPECT_EQ(inserted.size() + removed.size(), 0);
    EXPECT_EQ(reset.size(), 1);
    // An empty vector clears every row, and the earlier vector then restores all four.
    model.sync_records(Records{});
    EXPECT_EQ(model.rowCount(), 0);
    model.sync_records(records);
    EXPECT_EQ(model.rowCount(), 4);
}

TEST(RecordListModel, CellsComeFromTheRecordsAndNumberColumnsAlignRight) {
    QObject owner;
    ui::RecordListModel& model = *newModel(&owner);
    const Records records = make({"RCPT-001", "RCPT-002"});
    model.sync_records(records);
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("RCPT-002"));
    EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("1"));
    // key(row).first is the record pointer; a row past the end gives a null pointer.
    EXPECT_EQ(model.key(1).first, records[1]);
    EXPECT_EQ(model.key(2).first, nullptr);
    const int right = static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(model.index(0, 1).data(Qt::TextAlignmentRole).toInt(), right);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), right);
    // A column that is not numeric returns an invalid variant, leaving the view's default
    // alignment.
    EXPECT_FALSE(model.index(0, 0).data(Qt::TextAlignmentRole).isValid());
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Voucher No"));

    // With the flag false there is no right alignment even on Amount. No callback is given, and
    // only the alignment role is read.
    ui::RecordListModel plain({QStringLiteral("Amount")}, false, nullptr);
    plain.sync_records(records);
    EXPECT_FALSE(plain.index(0, 0).data(Qt::TextAlignmentRole).isValid());
}

}  // namespace
