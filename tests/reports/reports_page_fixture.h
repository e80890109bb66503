// A live work area on the reports page for the page tests: virtual time with today 20 May 2026,
// recorded boxes, the area shown and active, Ctrl+R pressed. Each test seeds the books first.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "common/timing.h"
#include "reports/reports_widget.h"
#include "shell/dashboard_widget.h"
#include "store/books_fixture.h"
#include "support/recording_prompts.h"
#include "support/voucher_rows.h"
#include "ui/dropdown_keys.h"

namespace report_testing {

using namespace testing_support;

class ReportsPageFixture : public zubo::testing::BooksTest {
protected:
    // Makes the work area with the session record, lets `seed` fill its books, shows it and
    // opens the reports page. Call it from SetUp through ASSERT_NO_FATAL_FAILURE.
    void openReportsPage(const QVariantMap& session,
                         const std::function<void(DashboardWidget&)>& seed) {
        timing.setToday(QDate(2026, 5, 20));
        ui::install_global_tally_dropdown_behavior();
        area = std::make_unique<DashboardWidget>(session, [] {});
        if (seed) seed(*area);
        area->resize(1300, 900);
        area->show();
        QApplication::setActiveWindow(area.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
        settle(400);
        key(Qt::Key_R, Qt::ControlModifier);
        page = qobject_cast<reports::ReportsWidget*>(area->reports_page.data());
        ASSERT_TRUE(page);
        ASSERT_EQ(area->content_stack->currentIndex(), 7);
    }

    // Local Party (this state), Mehta Traders (another) and three credit sales: INV-000 to
    // CASH SALE in April 2026, INV-001 and INV-002 in May.
    static void seedThreeSales(DashboardWidget& area) {
        addParty(area.books(), QStringLiteral("Local Party"), QStringLiteral("08BBBBB1111B1Z5"));
        addParty(area.books(), QStringLiteral("Mehta Traders"), QStringLiteral("27ABCDE1234F1Z5"));
        area.books().save_ledgers_to_file();
        zubo::Database& db = area.books().conn();
        addSale(db, "INV-002", "Mehta Traders", "2026-05-10", 500, 90, 590);
        addSale(db, "INV-001", "Local Party", "2026-05-03", 1000, 180, 1180);
        addSale(db, "INV-000", "CASH SALE", "2026-04-15", 200, 36, 236);
        db.commit();
        loadVouchers(area.books());
    }

    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
        area.reset();
        BooksTest::TearDown();
    }

    // The table as shown: the model's rows are the rows the filters leave.
    int rows() const { return page->table->model()->rowCount(); }
    QModelIndex rowIndex(int row, int column = 0) const {
        return page->table->model()->index(row, column);
    }
    QString cell(int row, int column) const { return rowIndex(row, column).data().toString(); }
    QString header(int column) const {
        return page->table->model()->headerData(column, Qt::Horizontal).toString();
    }

    void settle(int ms) {
        timing.advance(ms);
        QApplication::processEvents();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(area->windowHandle(), k, mods);
        settle(400);
    }

    zubo::VirtualTiming timing;
    zubo::ScopedTiming scopedTiming{&timing};
    testing_support::RecordingPrompts prompts;
    std::unique_ptr<DashboardWidget> area;
    QPointer<reports::ReportsWidget> page;
};

}  // namespace report_testing
