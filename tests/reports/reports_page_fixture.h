// A live work area on the reports page for the page tests: virtual time with today 20 May 2026,
// recorded boxes, the area shown and active, Ctrl+R pressed. Each test seeds the books first.
// The page's widgets are found by their object names.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QVariantMap>
#include <functional>

#include "reports/reports_widget.h"
#include "reports/row_action_delegate.h"
#include "shell/dashboard_widget.h"
#include "store/books_fixture.h"
#include "support/page_widgets.h"
#include "support/voucher_page_fixture.h"
#include "support/voucher_rows.h"

namespace report_testing {

using namespace testing_support;

class ReportsPageFixture : public testing_support::VoucherPageTest {
protected:
    // Makes the work area with the session record, lets `seed` fill its books, shows it and
    // opens the reports page. Call it from SetUp through ASSERT_NO_FATAL_FAILURE.
    void openReportsPage(const QVariantMap& session,
                         const std::function<void(DashboardWidget&)>& seed) {
        timing.setToday(QDate(2026, 5, 20));
        ASSERT_NO_FATAL_FAILURE(showWorkArea(session, seed, QSize(1300, 900)));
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

    // The page's widgets, by the names it gives them.
    QTreeView* table() const { return widget<QTreeView>(page, "reports_table"); }
    QLineEdit* period_display() const { return widget<QLineEdit>(page, "ReportsPeriodDisplay"); }
    QComboBox* ledger_selector() const { return widget<QComboBox>(page, "ledger_selector"); }
    QPushButton* generate_btn() const { return widget<QPushButton>(page, "generate_btn"); }
    QLabel* table_title() const { return widget<QLabel>(page, "table_title"); }
    QLabel* table_badge() const { return widget<QLabel>(page, "table_badge"); }
    QLineEdit* search_bar() const { return widget<QLineEdit>(page, "search_bar"); }
    QLineEdit* min_amount_input() const { return widget<QLineEdit>(page, "min_amount_input"); }
    QLineEdit* max_amount_input() const { return widget<QLineEdit>(page, "max_amount_input"); }
    QLabel* kpi_count_val() const { return widget<QLabel>(page, "kpi_count_val"); }
    QLabel* kpi_inflow_val() const { return widget<QLabel>(page, "kpi_inflow_val"); }
    QLabel* total_label() const { return widget<QLabel>(page, "total_label"); }
    QLabel* selected_sum_label() const { return widget<QLabel>(page, "selected_sum_label"); }
    QPushButton* print_all_btn() const { return widget<QPushButton>(page, "print_all_btn"); }
    QPushButton* print_btn() const { return widget<QPushButton>(page, "print_btn"); }
    QPushButton* export_csv_btn() const { return widget<QPushButton>(page, "export_csv_btn"); }
    reports::RowActionDelegate* row_action_delegate() const {
        return widget<reports::RowActionDelegate>(page, "row_action_delegate");
    }

    // The table as shown: the model's rows are the rows the filters leave.
    int rows() const { return table()->model()->rowCount(); }
    QModelIndex rowIndex(int row, int column = 0) const {
        return table()->model()->index(row, column);
    }
    QString cell(int row, int column) const { return rowIndex(row, column).data().toString(); }
    QString header(int column) const {
        return table()->model()->headerData(column, Qt::Horizontal).toString();
    }

    QPointer<reports::ReportsWidget> page;
};

}  // namespace report_testing
