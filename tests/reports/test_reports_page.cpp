// The reports page on a live work area, driven by real keys with virtual time, a fixed today
// and recorded boxes: the report keys, month drill-down and the Esc chain, the selected-rows
// sum and quick search with the cards, the typed period, the F2 menu and the Ctrl+D prompt,
// Enter and the preset letters on Generate, choosing the shown report again, refills on
// changed names only, and a rebuild that waits while the page is hidden.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <memory>
#include <ostream>
#include <utility>

#include "common/timing.h"
#include "reports/reports_page_fixture.h"
#include "reports/reports_widget.h"
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "store/books_fixture.h"
#include "support/qstring_printing.h"
#include "support/recording_prompts.h"
#include "ui/dropdown_keys.h"

namespace {

using namespace report_testing;
using namespace testing_support;

class ReportsPageTest : public ReportsPageFixture {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openReportsPage(
            QVariantMap{{"email", "op@firm.in"}, {"gstin", "08AAAAA0000A1Z5"}}, seedThreeSales));
    }

    QStringList column(int c) const {
        QStringList texts;
        for (int i = 0; i < rows(); ++i) texts << cell(i, c);
        return texts;
    }
    // Runs act on the pop-up menu once it is open (the menu runs its own event loop).
    static void whenMenuShows(std::function<void(QMenu*)> act, int tries = 300) {
        QTimer::singleShot(10, [act, tries] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                act(menu);
            } else if (tries > 0) {
                whenMenuShows(act, tries - 1);
            }
        });
    }
    void leaveForHome() {
        area->switch_page(0);
        settle(400);
        ASSERT_EQ(area->content_stack->currentIndex(), 0);
    }
    QString currentText() const {
        return table()->currentIndex().siblingAtColumn(0).data().toString();
    }
    QString lastBox() const {
        return prompts.boxes.empty() ? QString()
                                     : prompts.boxes.back().title + "|" + prompts.boxes.back().text;
    }
};

TEST_F(ReportsPageTest, MonthsDrillIntoAMonthAndEscLeadsBackThenLeaves) {
    key(Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(table_title()->text(), QStringLiteral("Sales Report"));
    EXPECT_EQ(column(0), (QStringList{"April 2026", "May 2026"}));
    EXPECT_EQ(total_label()->text(), QStringLiteral("Total Sales by Month: Rs. 2006.00"));
    EXPECT_EQ(table_badge()->text(), QStringLiteral("2 rows loaded"));
    EXPECT_EQ(kpi_count_val()->text(), QStringLiteral("2"));
    EXPECT_EQ(kpi_inflow_val()->text(), QStringLiteral("Rs. 2,006.00"));
    EXPECT_EQ(QApplication::focusWidget(), table());
    EXPECT_EQ(currentText(), QStringLiteral("April 2026"));
    EXPECT_FALSE(print_all_btn()->isVisible());

    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(column(0), (QStringList{"Back to monthly summary - May 2026", "INV-001", "INV-002"}));
    EXPECT_EQ(currentText(), QStringLiteral("Back to monthly summary - May 2026"));
    EXPECT_EQ(cell(1, 4) + " " + cell(1, 5) + " " + cell(1, 6),
              QString::fromUtf8("₹90.00 ₹90.00 ₹0.00"));
    EXPECT_EQ(cell(2, 4) + " " + cell(2, 5) + " " + cell(2, 6),
              QString::fromUtf8("₹0.00 ₹0.00 ₹90.00"));
    EXPECT_EQ(header(0), QStringLiteral("Invoice"));
    EXPECT_EQ(table_badge()->text(), QStringLiteral("3 rows loaded"));
    EXPECT_TRUE(print_all_btn()->isVisible());
    EXPECT_EQ(print_all_btn()->text(), QStringLiteral("Print All Invoices"));
    EXPECT_TRUE(print_all_btn()->isEnabled());

    key(Qt::Key_Down);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(selected_sum_label()->isVisible());
    EXPECT_EQ(selected_sum_label()->text(), QStringLiteral("Selected: 2 rows | Sum: Rs. 1,770.00"));
    // Enter on a voucher row opens it for editing with its payload's values.
    EXPECT_EQ(page->_report_row_payload(rowIndex(2)).value("ref_no"), QVariant("INV-002"));
    QStringList edited;
    page->row_actions.edit_sale = [&edited](const QString& no) { edited << no; };
    key(Qt::Key_Return);
    EXPECT_EQ(edited, QStringList{"INV-002"});
    EXPECT_EQ(area->content_stack->currentIndex(), 7);

    key(Qt::Key_Escape);
    EXPECT_EQ(column(0), (QStringList{"April 2026", "May 2026"}));
    EXPECT_FALSE(print_all_btn()->isVisible());
    key(Qt::Key_Escape);
    EXPECT_EQ(area->content_stack->currentIndex(), 0);
}

TEST_F(ReportsPageTest, QuickSearchHidesTheOtherRowsAndTheCardsFollow) {
    page->_activate_report_row(rowIndex(1));  // May 2026
    ASSERT_EQ(rows(), 3);
    EXPECT_EQ(kpi_inflow_val()->text(), QStringLiteral("Rs. 1,770.00"));
    search_bar()->setFocus();
    type(QStringLiteral("INV-002"));
    EXPECT_EQ(column(0), QStringList{"INV-002"});
    EXPECT_EQ(kpi_count_val()->text(), QStringLiteral("2"));
    EXPECT_EQ(kpi_inflow_val()->text(), QStringLiteral("Rs. 590.00"));

    // Bounds: the back row has no amount and goes too.
    search_bar()->clear();
    min_amount_input()->setFocus();
    type(QStringLiteral("600"));
    EXPECT_EQ(column(0), QStringList{"INV-001"});
    // Any rebuild clears the fields and shows every row again.
    page->refresh_report();
    EXPECT_TRUE(min_amount_input()->text().isEmpty());
    EXPECT_EQ(column(0).size(), 3);
}

TEST_F(ReportsPageTest, GstReportTakesATypedPeriodAndRefusesAnotherForm) {
    // From another page the report key focuses the period field (the page's first field).
    leaveForHome();
    key(Qt::Key_0, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), period_display());
    EXPECT_EQ(period_display()->text(), QStringLiteral("20-04-2026 - 20-05-2026"));
    EXPECT_EQ(period_display()->selectedText(), period_display()->text());

    type(QStringLiteral("1-4-2026 - 31-3-2027"));
    key(Qt::Key_Return);
    EXPECT_TRUE(prompts.boxes.empty()) << lastBox().toStdString();
    EXPECT_EQ(period_display()->text(), QStringLiteral("01-04-2026 - 31-03-2027"));
    EXPECT_EQ(column(0), (QStringList{"2026-04", "", "", "", "2026-05", "", "", ""}));
    EXPECT_EQ(column(1).mid(0, 3), (QStringList{"Outward Supplies (Sales)",
                                                "Inward Supplies (Purchases)", "Net GST Payable"}));
    EXPECT_FALSE(table()->currentIndex().isValid());
    EXPECT_TRUE(total_label()->text().startsWith(QStringLiteral("Total Outward GST: Rs. 306.00")));

    period_display()->selectAll();
    type(QStringLiteral("01-04-2026 31-03-2027"));
    key(Qt::Key_Return);
    EXPECT_EQ(lastBox(), QStringLiteral("Invalid Period|Use format: dd-mm-yyyy - dd-mm-yyyy"));
    EXPECT_EQ(period_display()->text(), QStringLiteral("01-04-2026 - 31-03-2027"));
    EXPECT_EQ(period_display()->selectedText(), period_display()->text());

    // F2: the period menu; "This Month" narrows the report to May.
    whenMenuShows([](QMenu* menu) {
        QStringList texts;
        for (QAction* a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
        EXPECT_EQ(texts, (QStringList{"Today\t(T)", "Yesterday\t(Y)", "|", "This Month\t(M)",
                                      "Last Month\t(L)", "|",
                                      QString::fromUtf8("This Financial Year (Apr–Mar)\t(F)"),
                                      "Previous Financial Year\t(P)", "|",
                                      QString::fromUtf8("Custom…\t(Ctrl+D)")}));
        menu->setActiveAction(menu->actions().at(3));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    key(Qt::Key_F2);
    EXPECT_EQ(period_display()->text(), QStringLiteral("01-05-2026 - 31-05-2026"));
    EXPECT_EQ(column(0).first(), QStringLiteral("2026-05"));
    EXPECT_EQ(rows(), 4);
}

TEST_F(ReportsPageTest, CtrlDAsksForACustomPeriod) {
    key(Qt::Key_0, Qt::AltModifier);
    prompts.textAnswers.push_back(QStringLiteral("01/05/2026-31/05/2026"));
    key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(prompts.textPrompts.size(), 1);
    EXPECT_EQ(prompts.textPrompts[0],
              QStringLiteral(
                  "Custom Period|Enter period as:\n  dd/mm/yyyy - dd/mm/yyyy\n\nExamples:\n"
                  "  01/04/2026 - 30/04/2026\n  01/05/2026-31/05/2026|20/04/2026 - 20/05/2026"));
    EXPECT_EQ(period_display()->text(), QStringLiteral("01-05-2026 - 31-05-2026"));

    prompts.textAnswers.push_back(QStringLiteral("01-05-2026 - 31-05-2026"));
    key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(lastBox(),
              QStringLiteral("Invalid Period|Please enter in format: dd/mm/yyyy - dd/mm/yyyy"));
    EXPECT_EQ(period_display()->text(), QStringLiteral("01-05-2026 - 31-05-2026"));
    // Cancelled: nothing changes, nothing is said.
    const std::size_t boxes = prompts.boxes.size();
    key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(prompts.boxes.size(), boxes);
    EXPECT_EQ(period_display()->text(), QStringLiteral("01-05-2026 - 31-05-2026"));
}

TEST_F(ReportsPageTest, EnterOnGenerateMovesOnAndItsLettersApplyPresets) {
    key(Qt::Key_0, Qt::AltModifier);
    generate_btn()->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), period_display());
    EXPECT_EQ(period_display()->selectedText(), period_display()->text());
    // Backspace on the fully selected period field goes back round to Generate.
    key(Qt::Key_Backspace);
    EXPECT_EQ(QApplication::focusWidget(), generate_btn());

    key(Qt::Key_F);
    EXPECT_EQ(period_display()->text(), QStringLiteral("01-04-2026 - 31-03-2027"));
    key(Qt::Key_P);
    EXPECT_EQ(period_display()->text(), QStringLiteral("01-04-2025 - 31-03-2026"));

    // In a month list Generate stands alone: Enter does nothing, and a preset changes only the
    // (hidden) period.
    key(Qt::Key_1, Qt::AltModifier);
    EXPECT_FALSE(period_display()->isVisible());
    generate_btn()->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), generate_btn());
    key(Qt::Key_L);
    EXPECT_EQ(page->period(), (zubo::reports::Period{QDate(2026, 4, 1), QDate(2026, 4, 30)}));
    EXPECT_EQ(column(0), (QStringList{"April 2026", "May 2026"}));
    key(Qt::Key_0, Qt::AltModifier);
    EXPECT_EQ(period_display()->text(), QStringLiteral("01-04-2026 - 30-04-2026"));
}

TEST_F(ReportsPageTest, ChoosingTheShownReportAgainRebuildsNothing) {
    page->_activate_report_row(rowIndex(0));
    ASSERT_EQ(page->_drill_month, QStringLiteral("2026-04"));
    search_bar()->setText(QStringLiteral("typed"));
    page->set_report_type(QStringLiteral("sales report"));
    key(Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(page->_drill_month, QStringLiteral("2026-04"));
    EXPECT_EQ(search_bar()->text(), QStringLiteral("typed"));
    page->set_report_type(QStringLiteral("Day Book"));
    EXPECT_EQ(page->current_report(), QStringLiteral("Sales Report"));

    // Another report starts at its month list; coming back starts at the months too.
    page->set_report_type(QStringLiteral("RECEIPTS"));
    EXPECT_EQ(page->current_report(), QStringLiteral("Receipts"));
    EXPECT_FALSE(page->_drill_month);
    EXPECT_EQ(header(3), QStringLiteral("Open"));
    key(Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(column(0), (QStringList{"April 2026", "May 2026"}));
}

TEST_F(ReportsPageTest, SelectorsRefillOnlyWhenNamesChange) {
    const int ledgers = ledger_selector()->count();
    EXPECT_EQ(ledgers, static_cast<int>(area->books().ledgers.size()));
    search_bar()->setText(QStringLiteral("typed"));
    area->books().ledgers.front()->closing_amount = 999.0;  // a balance is no name
    page->refresh_dropdowns();
    EXPECT_EQ(search_bar()->text(), QStringLiteral("typed"));

    area->books().ledgers.back()->name = QStringLiteral("Mehta & Sons");
    page->refresh_dropdowns();
    EXPECT_GE(ledger_selector()->findText(QStringLiteral("Mehta & Sons")), 0);
    EXPECT_LT(ledger_selector()->findText(QStringLiteral("Mehta Traders")), 0);
    EXPECT_TRUE(search_bar()->text().isEmpty());  // rebuilt
}

// A new report clears the selection without a selection signal: the sum of the rows selected
// in the report before must not stay on show.
TEST_F(ReportsPageTest, TheSelectedSumGoesWithTheReportItWasTakenFrom) {
    key(Qt::Key_1, Qt::AltModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(selected_sum_label()->isVisible());
    EXPECT_EQ(selected_sum_label()->text().left(18), QStringLiteral("Selected: 2 rows |"));
    key(Qt::Key_0, Qt::AltModifier);
    EXPECT_EQ(table_title()->text(), QStringLiteral("GST Report"));
    EXPECT_FALSE(selected_sum_label()->isVisible());

    // A quick search that leaves none of the selected rows in view.
    key(Qt::Key_1, Qt::AltModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(selected_sum_label()->isVisible());
    search_bar()->setText(QStringLiteral("zzzz"));
    settle(400);
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(selected_sum_label()->isVisible());
}

TEST_F(ReportsPageTest, ARebuildWhileHiddenWaitsForTheNextShowing) {
    leaveForHome();
    addSale(area->books().conn(), "INV-003", "CASH SALE", "2026-06-01", 10, 0, 10);
    area->books().conn().commit();
    area->books().load_sales();  // as the save of a sale keeps its list
    area->global_refresh();
    EXPECT_TRUE(page->rebuild_pending());
    EXPECT_EQ(rows(), 2);
    key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(page->rebuild_pending());
    EXPECT_EQ(column(0), (QStringList{"April 2026", "May 2026", "June 2026"}));
}

TEST_F(ReportsPageTest, AReceivablePartyOpensItsLedgerReportAndEscReturns) {
    for (const zubo::LedgerPtr& l : area->books().ledgers) {
        if (l->name.toString() != QLatin1String("Mehta Traders")) continue;
        l->closing_type = QStringLiteral("DR");
        l->closing_amount = 590.0;
    }
    key(Qt::Key_7, Qt::AltModifier);
    EXPECT_EQ(table_title()->text(), QStringLiteral("Receivables"));
    EXPECT_EQ(column(0), (QStringList{"Mehta Traders"}));
    EXPECT_EQ(currentText(), QStringLiteral("Mehta Traders"));

    key(Qt::Key_Return);
    EXPECT_EQ(table_title()->text(), QStringLiteral("Ledger Report"));
    EXPECT_TRUE(ledger_selector()->isVisible());
    EXPECT_EQ(ledger_selector()->currentText(), QStringLiteral("Mehta Traders"));
    EXPECT_EQ(column(2), (QStringList{"", "INV-002"}));
    EXPECT_EQ(total_label()->text(), QStringLiteral("Closing Balance: DR Rs. 590.00"));

    key(Qt::Key_Escape);
    EXPECT_EQ(table_title()->text(), QStringLiteral("Receivables"));
}

TEST_F(ReportsPageTest, EveryWayInFocusesAsTheShownReportWants) {
    // Entered from the home page (Alt+G, which the page leaves to the sidebar) or from another
    // page, whatever held the focus when the page was left: the report's first field with its
    // text selected, or the table on its first actionable row.
    const struct {
        const char* way;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } ways[] = {
        {"home (Alt+G)", Qt::Key_G, Qt::AltModifier},
        {"Accounting (Alt+A)", Qt::Key_A, Qt::AltModifier},
    };
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* report;
        const char* focus;    // object name of the focused widget
        const char* current;  // first cell of the current row; empty: none
    } entries[] = {
        {Qt::Key_1, Qt::AltModifier, "Sales Report", "reports_table", "April 2026"},
        {Qt::Key_8, Qt::ControlModifier, "Ledger Report", "ledger_selector", ""},
        {Qt::Key_9, Qt::ControlModifier, "Item Ledger", "item_selector", ""},
        {Qt::Key_0, Qt::AltModifier, "GST Report", "ReportsPeriodDisplay", ""},
    };
    for (const auto& way : ways) {
        for (const auto& entry : entries) {
            const std::string label = std::string(way.way) + " then " + entry.report;
            // Left with the focus in the quick search, the field the page would give back.
            key(Qt::Key_2, Qt::AltModifier);
            search_bar()->setFocus();
            key(way.key, way.mods);
            ASSERT_NE(area->content_stack->currentIndex(), 7) << label;
            key(entry.key, entry.mods);
            ASSERT_EQ(area->content_stack->currentIndex(), 7) << label;
            EXPECT_EQ(page->current_report(), QLatin1String(entry.report)) << label;
            QWidget* focused = QApplication::focusWidget();
            ASSERT_TRUE(focused) << label;
            EXPECT_EQ(focused->objectName(), QLatin1String(entry.focus)) << label;
            if (auto* edit = qobject_cast<QLineEdit*>(focused)) {
                EXPECT_EQ(edit->selectedText(), edit->text()) << label;
            }
            if (auto* combo = qobject_cast<QComboBox*>(focused)) {
                EXPECT_EQ(combo->lineEdit()->selectedText(), combo->currentText()) << label;
            }
            EXPECT_EQ(currentText(), QLatin1String(entry.current)) << label;

            // What is typed next goes where the focus shows, not into the fields left behind.
            const QString period = period_display()->text();
            type(QStringLiteral("7"));
            EXPECT_TRUE(search_bar()->text().isEmpty()) << label;
            if (QLatin1String(entry.focus) != QLatin1String("ReportsPeriodDisplay")) {
                EXPECT_EQ(period_display()->text(), period) << label;
            }
        }
    }
}

// The window's loop as Qt runs it once a long step is over: the input that came in meanwhile is
// delivered before the deferred calls that the step started. A report built on years of books is
// such a step, and what the operator typed while it ran goes to whatever has the focus when it
// ends. Each deferred call, once run, lets the window deliver what is pending before the next.
class InputFirstTiming : public zubo::Timing {
public:
    explicit InputFirstTiming(zubo::VirtualTiming& clock) : clock_(clock) {}
    Id singleShot(int ms, const QObject* context, std::function<void()> fn) override {
        return clock_.singleShot(ms, context, [fn = std::move(fn)] {
            fn();
            QCoreApplication::processEvents();
        });
    }
    void cancel(Id id) override { clock_.cancel(id); }
    std::int64_t nowMs() const override { return clock_.nowMs(); }
    QDate today() const override { return clock_.today(); }

private:
    zubo::VirtualTiming& clock_;
};

// Keys typed while the page is being shown and its report built: the window delivers them once
// the step that shows the page is over, to the widget that has the focus then.
class TypedWhileShown : public QObject {
public:
    TypedWhileShown(QWidget* page, QWindow* window, QString text)
        : QObject(page), window_(window), text_(std::move(text)) {
        page->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !text_.isEmpty()) {
            QPointer<QWindow> window = window_;
            const QString text = std::exchange(text_, QString());
            QMetaObject::invokeMethod(
                qApp,
                [window, text] {
                    for (const QChar c : text)
                        if (window) QTest::keyClick(window.data(), c.toLatin1());
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWindow> window_;
    QString text_;
};

TEST_F(ReportsPageTest, AReportKeyEndsOnTheReportsFirstFieldWhateverWasShownBefore) {
    InputFirstTiming inputFirst(timing);
    zubo::Timing::set(&inputFirst);
    struct Back {
        zubo::VirtualTiming& timing;
        ~Back() { zubo::Timing::set(&timing); }
    } back{timing};
    for (const zubo::LedgerPtr& l : area->books().ledgers) {
        if (l->name.toString() != QLatin1String("Mehta Traders")) continue;
        l->closing_type = QStringLiteral("DR");
        l->closing_amount = 590.0;
    }
    auto focused = [] {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    };

    // After a balance report (the table had the focus), from the sales page, the operator typing
    // while the GST Report is built: the keys reach its period field.
    key(Qt::Key_7, Qt::AltModifier);
    ASSERT_EQ(focused(), QStringLiteral("reports_table"));
    key(Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(area->content_stack->currentIndex(), 6);
    new TypedWhileShown(page, area->windowHandle(), QStringLiteral("1"));
    key(Qt::Key_0, Qt::AltModifier);
    ASSERT_EQ(page->current_report(), QStringLiteral("GST Report"));
    EXPECT_EQ(focused(), QStringLiteral("ReportsPeriodDisplay"));
    EXPECT_EQ(period_display()->text(), QStringLiteral("1"));
    // Nothing deferred selects what was typed, so the next key adds to it.
    type(QStringLiteral("5"));
    EXPECT_EQ(period_display()->text(), QStringLiteral("15"));

    // On the page, from the GST Report's field to a balance report: its first row.
    key(Qt::Key_7, Qt::AltModifier);
    EXPECT_EQ(focused(), QStringLiteral("reports_table"));
    EXPECT_EQ(currentText(), QStringLiteral("Mehta Traders"));
    // And back: the period field, its text selected whole.
    key(Qt::Key_0, Qt::AltModifier);
    EXPECT_EQ(focused(), QStringLiteral("ReportsPeriodDisplay"));
    EXPECT_FALSE(period_display()->text().isEmpty());
    EXPECT_EQ(period_display()->selectedText(), period_display()->text());
}

TEST_F(ReportsPageTest, GenerateHasF5AndLeavesAltGToTheSidebar) {
    key(Qt::Key_0, Qt::AltModifier);
    EXPECT_EQ(generate_btn()->text(), QStringLiteral("Generate"));
    search_bar()->setFocus();
    type(QStringLiteral("Outward"));
    ASSERT_EQ(search_bar()->text(), QStringLiteral("Outward"));
    key(Qt::Key_F5);
    EXPECT_TRUE(search_bar()->text().isEmpty());  // rebuilt
    generate_btn()->setFocus();
    key(Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(area->content_stack->currentIndex(), 0);
}

}  // namespace
