// The work area widget: what its construction builds, closing its books, the pick-list refill
// cache, and the liveness test.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>

#include "shell/dashboard_widget.h"
#include "store/books_fixture.h"

using namespace zubo;
using zubo::testing::BooksTest;

namespace {

class WorkAreaTest : public BooksTest {};

TEST_F(WorkAreaTest, ConstructionOpensAndLoadsTheBooks) {
    int loggedOut = 0;
    DashboardWidget area({{"firm_name", ""}, {"company_name", "Ravi Traders"}, {"email", "r@x.in"}},
                         [&] { ++loggedOut; });
    EXPECT_EQ(area.books().user.value(QStringLiteral("firm_name")).toString(),
              QStringLiteral("Ravi Traders"));
    EXPECT_TRUE(QFileInfo(area.books().db_path).size() > 0);
    EXPECT_EQ(area.books().db_path, resolveDataPaths().db_path);
    EXPECT_TRUE(QFileInfo::exists(area.books().instance_meta_path));
    EXPECT_EQ(area.books().ledgers.size(), 9u);
    EXPECT_EQ(&area.books().ledgers, &area.books().ledgers);
    EXPECT_TRUE(area.books().find_ledger_by_name(QStringLiteral("cash")));
    // The voucher pages fill their pick lists at their first showing, not at sign-in, and
    // remember what they were filled with: only their own keys.
    EXPECT_TRUE(area._ui_refresh_cache.isEmpty());
    area.show();
    for (const int page : {ui::ReceiptsPage, ui::PaymentsPage})
        area.content_stack->setCurrentIndex(page);
    for (const char* key : {"receipt_from_combo", "receipt_to_combo", "payment_pay_to_combo",
                            "payment_payment_from_combo"})
        EXPECT_TRUE(area._ui_refresh_cache.contains(QString::fromLatin1(key))) << key;
    for (const QString& key : area._ui_refresh_cache.keys())
        EXPECT_TRUE(key.startsWith(QStringLiteral("purchase_")) ||
                    key.startsWith(QStringLiteral("receipt_")) ||
                    key.startsWith(QStringLiteral("payment_")))
            << key.toStdString();
    EXPECT_FALSE(area.dark_mode);
    EXPECT_TRUE(area.ico_path.endsWith(QStringLiteral("zubo_logo.ico")));

    auto* logout = area.findChild<QPushButton*>(QStringLiteral("logoutButton"));
    ASSERT_NE(logout, nullptr);
    logout->click();
    EXPECT_EQ(loggedOut, 1);
}

TEST_F(WorkAreaTest, ClosingTheBooksRollsBackAndIsIdempotent) {
    auto area = std::make_unique<DashboardWidget>(QVariantMap{}, [] {});
    area->books().conn().execute(QStringLiteral("DELETE FROM ledgers"));
    area->close_books();
    EXPECT_NO_THROW(area->close_books());
    EXPECT_THROW(area->books().conn(), ZuboError);
    // The next work area finds every ledger, and can write (no lock is left behind).
    DashboardWidget next(QVariantMap{}, [] {});
    EXPECT_EQ(next.books().conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ledgers")).toInt(),
              9);
    EXPECT_NO_THROW(next.books().save_ledgers_to_file());
    area.reset();
}

TEST_F(WorkAreaTest, AFailingDatabaseEndsTheConstruction) {
    QDir().mkpath(resolveDataPaths().data_dir);
    {
        Database foreign(dbPath());
        foreign.key("another computer's passphrase");
        foreign.execute(QStringLiteral("CREATE TABLE t (x)"));
    }
    EXPECT_THROW(DashboardWidget(QVariantMap{}, [] {}), DatabaseError);
}

TEST_F(WorkAreaTest, PickListsAreRefilledOnlyWhenTheirEntriesChange) {
    DashboardWidget area(QVariantMap{}, [] {});
    QComboBox combo;
    combo.setEditable(true);
    auto entries = [&](double balance) {
        std::vector<ComboEntry> out;
        for (const LedgerPtr& l : area.books().ledgers) {
            auto copy = std::make_shared<LedgerRecord>(*l);
            copy->closing_amount = balance;
            out.emplace_back(textOf(l->name), QVariant::fromValue(copy));
        }
        return out;
    };
    int changes = 0;
    QObject::connect(&combo, &QComboBox::currentTextChanged, [&] { ++changes; });

    EXPECT_TRUE(
        area._set_combo_items_if_changed(&combo, entries(0), QStringLiteral("receipt_to_combo")));
    EXPECT_EQ(combo.count(), 9);
    EXPECT_EQ(changes, 0) << "the refill emits no change signal";
    const LedgerPtr firstFill = combo.itemData(0).value<LedgerPtr>();

    // New records with the same names and labels: the rows stay, without a signal, and hand
    // out the new records (a later save must reach the books' records, not the replaced ones).
    QStandardItem* firstRow = qobject_cast<QStandardItemModel*>(combo.model())->item(0);
    int modelSignals = 0;
    QObject::connect(combo.model(), &QAbstractItemModel::dataChanged, [&] { ++modelSignals; });
    QObject::connect(combo.model(), &QAbstractItemModel::rowsInserted, [&] { ++modelSignals; });
    const auto same = entries(5);
    EXPECT_FALSE(
        area._set_combo_items_if_changed(&combo, same, QStringLiteral("receipt_to_combo")));
    EXPECT_EQ(qobject_cast<QStandardItemModel*>(combo.model())->item(0), firstRow);
    EXPECT_EQ(modelSignals, 0);
    EXPECT_NE(combo.itemData(0).value<LedgerPtr>(), firstFill);
    EXPECT_EQ(combo.itemData(0).value<LedgerPtr>(), same[0].second.value<LedgerPtr>());
    // Another key is filled on its own.
    QComboBox other;
    EXPECT_TRUE(
        area._set_combo_items_if_changed(&other, entries(0), QStringLiteral("receipt_from_combo")));

    // A typed text that is among the new labels selects it; one that is not stays typed.
    combo.setEditText(QStringLiteral("SALES"));
    auto changed = entries(0);
    changed.emplace_back(QStringLiteral("Extra"), QVariant());
    EXPECT_TRUE(
        area._set_combo_items_if_changed(&combo, changed, QStringLiteral("receipt_to_combo")));
    EXPECT_EQ(combo.currentIndex(), 1);
    combo.setEditText(QStringLiteral("Nobody yet"));
    changed.pop_back();
    EXPECT_TRUE(
        area._set_combo_items_if_changed(&combo, changed, QStringLiteral("receipt_to_combo")));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Nobody yet"));

    // Emptying the cache makes the same entries refill again.
    area._ui_refresh_cache.clear();
    EXPECT_TRUE(
        area._set_combo_items_if_changed(&combo, changed, QStringLiteral("receipt_to_combo")));
    EXPECT_FALSE(area._set_combo_items_if_changed(nullptr, changed, QStringLiteral("x")));
}

}  // namespace
