// Typing a date into a voucher page's date field, on a live work area with real keys: however
// the field is reached, the digits typed in the order the date is shown fill it from the day on;
// a text that is no date is refused with a box naming it and the field keeps its date; a date
// left half typed ends before any save, F2 or the calendar pop-up, never leaving the old date to
// be saved; a voucher dated more than a year after today is refused at the save with nothing
// stored.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "purchases/purchase_page.h"
#include "purchases/purchase_voucher.h"
#include "sales/sales_page.h"
#include "shell/page_table.h"
#include "support/page_widgets.h"
#include "support/qstring_printing.h"
#include "support/voucher_page_fixture.h"
#include "vouchers/cash_voucher_page.h"
#include "vouchers/journal_page.h"

namespace {

using testing_support::widget;

// The ways into a date field an operator takes.
enum class Way { EnterFromBefore, BackspaceFromAfter, Tab, ShiftTab, Click, ClickAndCtrlA };

// Names each way for failure messages, so a failing case says how the field was reached.
const char* wayName(Way way) {
    switch (way) {
        case Way::EnterFromBefore:
            return "Enter from the field before";
        case Way::BackspaceFromAfter:
            return "Backspace from the field after";
        case Way::Tab:
            return "Tab";
        case Way::ShiftTab:
            return "Shift+Tab";
        case Way::Click:
            return "a click on the year";
        case Way::ClickAndCtrlA:
            return "a click and Ctrl+A";
    }
    // Reached only for a value outside the enum.
    return "";
}

// Drives real voucher pages on a live work area. The prompts fixture records boxes and text
// prompts instead of showing them.
class TypedDateTest : public testing_support::VoucherEntryPageTest {
protected:
    void SetUp() override {
        VoucherEntryPageTest::SetUp();
        // If the base setup failed fatally, the seeding below is skipped.
        if (HasFatalFailure()) return;
        // Fixing today at kToday puts the one-year limit at 18-12-2027.
        timing.setToday(kToday);
        // Ramesh, Rent and Pen are the customer, ledger and item that the sales and journal
        // vouchers below fill in.
        addLedger(QStringLiteral("Ramesh"), QStringLiteral("Sundry Debtors"));
        addLedger(QStringLiteral("Rent"), QStringLiteral("Indirect Expenses"));
        addItem(QStringLiteral("Pen"), QStringLiteral("50"), QStringLiteral("10"));
    }

    // A page with its date field and the fields Enter and Backspace come to it from.
    struct Page {
        QWidget* page = nullptr;
        QDateEdit* date = nullptr;
        std::function<void()> focusBefore;  // Enter from there reaches the date
        std::function<void()> focusAfter;   // Backspace from there reaches the date
    };
    // The save-and-print button is found by its text containing "PRINT", and the last such button
    // wins. Enter from that button reaches the date, and Backspace from the auto-number box
    // reaches it too.
    Page salesPage() {
        auto* sales = show<sales::SalesVoucherWidget>(shell::SalesPage);
        Page p;
        p.page = sales;
        p.date = widget<QDateEdit>(sales, QStringLiteral("sales_date"));
        QPushButton* savePrint = nullptr;
        for (QPushButton* b : sales->findChildren<QPushButton*>())
            if (b->text().contains(QStringLiteral("PRINT"))) savePrint = b;
        p.focusBefore = [savePrint] { savePrint->setFocus(Qt::OtherFocusReason); };
        QWidget* autoBox = widget<QWidget>(sales, QStringLiteral("invoice_auto_checkbox"));
        p.focusAfter = [autoBox] { autoBox->setFocus(Qt::OtherFocusReason); };
        return p;
    }
    // On the journal, Enter from the voucher number reaches the date, and Backspace from the entry
    // row's Dr/Cr combo goes back to it.
    Page journalPage() {
        auto* journal = show<vouchers::JournalPage>(shell::JournalPage);
        Page p;
        p.page = journal;
        p.date = widget<QDateEdit>(journal, QStringLiteral("journal_date"));
        QWidget* number = widget<QWidget>(journal, QStringLiteral("journal_voucher_no"));
        p.focusBefore = [number] { number->setFocus(Qt::OtherFocusReason); };
        // Backspace at the start of the entry row's Dr/Cr field, with no line above it.
        auto* side = widget<QComboBox>(journal, QStringLiteral("journal_inline_side_combo"));
        p.focusAfter = [side] {
            side->setFocus(Qt::OtherFocusReason);
            side->lineEdit()->selectAll();
        };
        return p;
    }

    // Puts focus in the date field the way an operator would, and ends by asserting that focus is
    // there. ASSERT in this void helper only leaves the helper, so callers must check
    // HasFatalFailure afterwards.
    void reach(const Page& p, Way way) {
        QDateEdit* date = p.date;
        switch (way) {
            case Way::EnterFromBefore:
                p.focusBefore();
                settle(10);
                key(Qt::Key_Return);
                break;
            case Way::BackspaceFromAfter:
                p.focusAfter();
                settle(10);
                key(Qt::Key_Backspace);
                break;
            case Way::Tab:
                // Starting in the field, Shift+Tab leaves it and Tab comes back, so focus arrives
                // through a real Tab key rather than setFocus.
                date->setFocus(Qt::OtherFocusReason);
                key(Qt::Key_Backtab, Qt::ShiftModifier);
                ASSERT_NE(focused(), date);
                key(Qt::Key_Tab);
                break;
            case Way::ShiftTab:
                // This mirrors the Tab case: Tab leaves the field, and Shift+Tab brings focus
                // back.
                date->setFocus(Qt::OtherFocusReason);
                key(Qt::Key_Tab);
                ASSERT_NE(focused(), date);
                key(Qt::Key_Backtab, Qt::ShiftModifier);
                break;
            case Way::Click:
            case Way::ClickAndCtrlA: {
                p.focusBefore();
                settle(10);
                // The line edit inside the date edit. Eight pixels from its right edge lands on
                // the year.
                QLineEdit* edit = date->findChild<QLineEdit*>();
                // On the year, where the toolkit's own field would type into the year.
                QTest::mouseClick(edit, Qt::LeftButton, {},
                                  QPoint(edit->width() - 8, edit->height() / 2));
                settle(10);
                // Ctrl+A after the click selects the whole text, so the typed keys must replace
                // all of it.
                if (way == Way::ClickAndCtrlA) key(Qt::Key_A, Qt::ControlModifier);
                break;
            }
        }
        ASSERT_EQ(focused(), date) << wayName(way);
    }
    // Keys go to the window handle, so they reach whichever widget holds focus, as from a real
    // keyboard. A '<' in the text sends Backspace. A settle follows so that any reaction to the
    // last key has finished before the caller checks.
    void typeKeys(const QString& keys) {
        for (const QChar c : keys) {
            if (c == QLatin1Char('<')) {
                QTest::keyClick(area->windowHandle(), Qt::Key_Backspace);
            } else {
                QTest::keyClick(area->windowHandle(), c.toLatin1());
            }
        }
        settle(100);
    }

    // What the typed keys make of a field that held kStart, for every way in.
    void checkTypedDates(const Page& p) {
        struct Row {
            const char* keys;   // "<" is Backspace
            QDate expected;     // kStart: refused
            const char* named;  // what the refusal names
        };
        // "15-12<<11-2026" types 15-12, removes "12" with two Backspaces, then types 11, giving
        // 15-11-2026. Digits typed without separators are named in dashed form, so "31022026"
        // becomes "31-02-2026". 29-02-2026 is refused because 2026 is not a leap year, and
        // 00-05-2026 is refused for day zero.
        const Row rows[] = {
            {"15-11-2026", QDate(2026, 11, 15), nullptr},
            {"15112026", QDate(2026, 11, 15), nullptr},
            {"31-03-2026", QDate(2026, 3, 31), nullptr},
            {"5-4-2026", QDate(2026, 4, 5), nullptr},
            {"05/04/2026", QDate(2026, 4, 5), nullptr},
            {"15-12<<11-2026", QDate(2026, 11, 15), nullptr},
            {"31-02-2026", kStart, "31-02-2026"},
            {"31022026", kStart, "31-02-2026"},
            {"29-02-2026", kStart, "29-02-2026"},
            {"00-05-2026", kStart, "00-05-2026"},
        };
        // Six ways times ten rows makes sixty cases on each page.
        for (const Way way : {Way::EnterFromBefore, Way::BackspaceFromAfter, Way::Tab,
                              Way::ShiftTab, Way::Click, Way::ClickAndCtrlA}) {
            for (const Row& row : rows) {
                const std::string what = std::string(wayName(way)) + ", typed " + row.keys;
                p.date->setDate(kStart);
                prompts.boxes.clear();
                reach(p, way);
                // Stops the whole check if reach failed an assertion, rather than typing into a
                // field that does not have focus.
                if (HasFatalFailure()) return;
                typeKeys(QLatin1String(row.keys));
                EXPECT_EQ(p.date->date(), row.expected) << what;
                // The shown text always uses the dd-MM-yyyy form. After a refusal it shows kStart,
                // "17-12-2026".
                EXPECT_EQ(p.date->findChild<QLineEdit*>()->text(),
                          row.expected.toString(QStringLiteral("dd-MM-yyyy")))
                    << what;
                if (row.named) {
                    ASSERT_EQ(prompts.boxes.size(), 1u) << what;
                    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Invalid Date"));
                    EXPECT_EQ(prompts.boxes[0].text,
                              QStringLiteral("\"%1\" is not a valid date. Please enter date in "
                                             "DD-MM-YYYY format.")
                                  .arg(QLatin1String(row.named)))
                        << what;
                } else {
                    EXPECT_TRUE(prompts.boxes.empty()) << what;
                }
                // Focus stays in the date field after an accepted date and after a refused one.
                EXPECT_EQ(focused(), p.date) << what;
            }
        }
    }

    // A fixed today. kStart, the day before, is the date each field holds before typing, so a
    // refused entry leaves that date visible.
    static inline const QDate kToday{2026, 12, 18};
    static inline const QDate kStart{2026, 12, 17};
};

TEST_F(TypedDateTest, OnTheSalesPageTheDateTypedIsTheDateHoweverTheFieldIsReached) {
    checkTypedDates(salesPage());
}

TEST_F(TypedDateTest, OnTheJournalTheDateTypedIsTheDateHoweverTheFieldIsReached) {
    checkTypedDates(journalPage());
}

TEST_F(TypedDateTest, ADateLeftHalfTypedIsRefusedAndTheFieldTakesTheFocusBack) {
    const Page p = salesPage();
    struct Row {
        const char* keys;
        const char* named;
    };
    // Each half-typed date is ended by Tab. "15-11-26", with a two-digit year, is refused too.
    // "5-" is named as "5", without the trailing separator.
    for (const Row& row : {Row{"15-11", "15-11"}, Row{"15-11-26", "15-11-26"}, Row{"5-", "5"}}) {
        const char* keys = row.keys;
        p.date->setDate(kStart);
        prompts.boxes.clear();
        reach(p, Way::Tab);
        typeKeys(QLatin1String(keys));
        key(Qt::Key_Tab);
        // After a refusal the field keeps kStart, shows exactly one box and takes focus back.
        EXPECT_EQ(p.date->date(), kStart) << keys;
        ASSERT_EQ(prompts.boxes.size(), 1u) << keys;
        EXPECT_TRUE(prompts.boxes[0].text.startsWith(
            QStringLiteral("\"%1\" is not a valid date").arg(QLatin1String(row.named))))
            << prompts.boxes[0].text.toStdString();
        EXPECT_EQ(focused(), p.date) << keys;
    }
}

TEST_F(TypedDateTest, AVoucherDatedMoreThanAYearAfterTodayIsRefusedAndNothingIsStored) {
    struct Row {
        const char* date;
        bool stored;
    };
    // Exactly one year ahead, 18-12-2027, is stored. A day later is refused, and so is a far-off
    // year.
    const Row cases[] = {{"18-12-2027", true}, {"19-12-2027", false}, {"05-01-3102", false}};

    // A sale of one Pen on the date typed after Shift+Tab.
    Page sales = salesPage();
    auto* page = qobject_cast<sales::SalesVoucherWidget*>(sales.page);
    for (const Row& row : cases) {
        prompts.boxes.clear();
        // Each case types its date after reaching the field by Shift+Tab.
        reach(sales, Way::ShiftTab);
        typeKeys(QLatin1String(row.date));
        widget<QComboBox>(page, QStringLiteral("customer_combo"))
            ->setEditText(QStringLiteral("Ramesh"));
        // One Pen is added on each pass, and the lines are cleared only after a refused save.
        page->sales_items.push_back(zubo::SaleLineRecord::item(
            QStringLiteral("Pen"), QStringLiteral("N/A"), 1, QStringLiteral("Pcs"), 10, 0));
        page->save_sales(false, false);
        // The typed dd-MM-yyyy date is turned into the yyyy-MM-dd form that is queried in the
        // sales table.
        const QStringList stored =
            rows(QStringLiteral("SELECT date FROM sales WHERE date = '%1'")
                     .arg(QDate::fromString(QLatin1String(row.date), QStringLiteral("dd-MM-yyyy"))
                              .toString(QStringLiteral("yyyy-MM-dd"))));
        EXPECT_EQ(stored.size(), row.stored ? 1 : 0) << row.date;
        if (row.stored) continue;
        ASSERT_EQ(prompts.boxes.size(), 1u) << row.date;
        EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Invalid Date"));
        EXPECT_EQ(prompts.boxes[0].text,
                  QStringLiteral("The date %1 is more than a year after today (18-12-2026). "
                                 "Please check the date.")
                      .arg(QLatin1String(row.date)));
        page->sales_items.clear();
    }
}

}  // namespace

namespace {

// The same one-year limit applies on the journal. The refusals run first here, then the date that
// is stored.
TEST_F(TypedDateTest, AJournalDatedMoreThanAYearAfterTodayIsRefusedAndNothingIsStored) {
    struct Row {
        const char* date;
        bool stored;
    };
    const Row cases[] = {{"05-01-3102", false}, {"19-12-2027", false}, {"18-12-2027", true}};
    Page journal = journalPage();
    auto* page = qobject_cast<vouchers::JournalPage*>(journal.page);
    for (const Row& row : cases) {
        prompts.boxes.clear();
        reach(journal, Way::EnterFromBefore);
        typeKeys(QLatin1String(row.date));
        // A balanced two-line voucher, so that only the date can cause a refusal.
        page->journal_items = {{QStringLiteral("Dr"), QStringLiteral("Rent"), 100.0},
                               {QStringLiteral("Cr"), QStringLiteral("Cash"), 100.0}};
        page->save_journal(false);
        const QString stored =
            QDate::fromString(QLatin1String(row.date), QStringLiteral("dd-MM-yyyy"))
                .toString(QStringLiteral("yyyy-MM-dd"));
        EXPECT_EQ(
            rows(QStringLiteral("SELECT date FROM journal_entries WHERE date = '%1'").arg(stored))
                .size(),
            row.stored ? 1 : 0)
            << row.date;
        if (row.stored) continue;
        ASSERT_EQ(prompts.boxes.size(), 1u) << row.date;
        EXPECT_EQ(prompts.boxes[0].text,
                  QStringLiteral("The date %1 is more than a year after today (18-12-2026). "
                                 "Please check the date.")
                      .arg(QLatin1String(row.date)));
    }
}

}  // namespace

namespace {

// The ways a save is asked for while a date is still being typed.
enum class Route { CtrlP, ShiftS, ClickSave, ClickSavePrint, EnterOnNarration, PageSave };

// Names each save route for failure messages.
const char* routeName(Route route) {
    switch (route) {
        case Route::CtrlP:
            return "Ctrl+P";
        case Route::ShiftS:
            return "Shift+S";
        case Route::ClickSave:
            return "a click on the save button";
        case Route::ClickSavePrint:
            return "a click on save and print";
        case Route::EnterOnNarration:
            return "Enter on the narration";
        case Route::PageSave:
            return "the page's own save";
    }
    return "";
}

// For each page and each way of saving, a date left part typed must be refused before anything is
// stored. A whole date typed must be the one saved.
TEST_F(TypedDateTest, ADateTypedInPartEndsBeforeEverySaveAndTheOldDateIsNeverSaved) {
    // The supplier used by the purchase vouchers.
    addLedger(QStringLiteral("Sharma Traders"), QStringLiteral("Sundry Creditors"));
    struct PageRow {
        const char* name;
        int index;
        const char* date;
        const char* table;
        const char* save;       // the save button
        const char* savePrint;  // none on the journal
        const char* narration;
        std::vector<Route> routes;
        // fill gets a running count, which gives each purchase its own bill number, B-n.
        std::function<void(QWidget*, int)> fill;  // a complete voucher, the n-th of the test
        std::function<void(QWidget*)> pageSave;
    };
    // All six routes apply to sales, purchases and receipts. The journal has no Ctrl+P route and
    // no save-and-print button.
    const std::vector<Route> all = {
        Route::CtrlP,          Route::ShiftS,           Route::ClickSave,
        Route::ClickSavePrint, Route::EnterOnNarration, Route::PageSave};
    const PageRow pages[] = {
        {"sales", shell::SalesPage, "sales_date", "sales", "save_btn", "save_print_btn",
         "sales_narration", all,
         [](QWidget* w, int) {
             auto* page = qobject_cast<sales::SalesVoucherWidget*>(w);
             // The PDF hook is replaced with a no-op, so saving writes no file.
             page->generate_pdf_hook = [](auto&&...) {};
             widget<QComboBox>(page, QStringLiteral("customer_combo"))
                 ->setEditText(QStringLiteral("Ramesh"));
             page->sales_items = {zubo::SaleLineRecord::item(
                 QStringLiteral("Pen"), QStringLiteral("N/A"), 1, QStringLiteral("Pcs"), 10, 0)};
             page->update_table();
         },
         [](QWidget* w) { qobject_cast<sales::SalesVoucherWidget*>(w)->save_sales(false, true); }},
        {"purchase", shell::PurchasePage, "purchase_date", "purchases", "save_purchase_button",
         "save_print_purchase_button", "purchase_narration", all,
         [this](QWidget* w, int n) {
             auto* page = qobject_cast<purchases::PurchaseVoucherWidget*>(w);
             page->generate_purchase_pdf_hook = [](const zubo::PurchaseRecord&) {};
             page->purchase_invoice_number->setText(QStringLiteral("B-%1").arg(n));
             auto* supplier = widget<QComboBox>(page, QStringLiteral("purchase_supplier_combo"));
             // Clearing the selection first makes the supplier come only from the typed text.
             supplier->setCurrentIndex(-1);
             supplier->setEditText(QStringLiteral("Sharma Traders"));
             page->purchase_items = {*zubo::make_purchase_item_line(
                 area->books(), QStringLiteral("Pen"), nullptr, "2", "5")};
             page->refresh_purchase_items_list();
         },
         [](QWidget* w) {
             qobject_cast<purchases::PurchaseVoucherWidget*>(w)->save_purchase(false, true);
         }},
        {"receipt", shell::ReceiptsPage, "receipt_date", "receipts", "save_receipt_button",
         "save_print_receipt_button", "receipt_narration", all,
         [](QWidget* w, int) {
             auto* page = qobject_cast<vouchers::CashVoucherPage*>(w);
             page->generate_voucher_pdf = [](zubo::CashVoucherKind, const zubo::SavedCashVoucher&) {
             };
             widget<QComboBox>(page, QStringLiteral("receipt_from_combo"))
                 ->setEditText(QStringLiteral("Ramesh"));
             widget<QComboBox>(page, QStringLiteral("receipt_to_combo"))
                 ->setEditText(QStringLiteral("CASH"));
             widget<QLineEdit>(page, QStringLiteral("receipt_amount"))
                 ->setText(QStringLiteral("150"));
         },
         [](QWidget* w) { qobject_cast<vouchers::CashVoucherPage*>(w)->save(false, true); }},
        // The journal's one button takes no focus, and saves by Shift+S as well.
        {"journal",
         shell::JournalPage,
         "journal_date",
         "journal_entries",
         "save_journal_button",
         nullptr,
         "journal_narration",
         {Route::ShiftS, Route::ClickSave, Route::EnterOnNarration, Route::PageSave},
         [](QWidget* w, int) {
             auto* page = qobject_cast<vouchers::JournalPage*>(w);
             page->journal_items = {{QStringLiteral("Dr"), QStringLiteral("Rent"), 100.0},
                                    {QStringLiteral("Cr"), QStringLiteral("Cash"), 100.0}};
             page->update_journal_items_table();
         },
         [](QWidget* w) { qobject_cast<vouchers::JournalPage*>(w)->save_journal(true); }},
    };
    struct Typed {
        const char* keys;
        const char* named;  // what the box names; none: a whole date, taken
    };
    // The first three entries are refused and named in dashed form, so "1511" becomes "15-11". The
    // last one is a whole date and is saved.
    const Typed typed[] = {
        {"1511", "15-11"}, {"15-11", "15-11"}, {"15-11-202", "15-11-202"}, {"15-11-2026", nullptr}};
    const QDate whole(2026, 11, 15);

    // Runs across all pages, so each fill gets a new number.
    int n = 0;
    for (const PageRow& row : pages) {
        QWidget* page = show<QWidget>(row.index);
        ASSERT_TRUE(page) << row.name;
        auto* date = widget<QDateEdit>(page, QLatin1String(row.date));
        // Counts the page's stored vouchers on a day, matching the ISO date text in its table.
        const auto count = [&](const QDate& on) {
            return rows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE date = '%2'")
                            .arg(QLatin1String(row.table), on.toString(Qt::ISODate)))
                .value(0)
                .toInt();
        };
        // Sales, purchases and receipts take six routes and the journal four, each with four typed
        // entries: 88 cases in all.
        for (const Route route : row.routes) {
            for (const Typed& t : typed) {
                const std::string what =
                    std::string(row.name) + ", " + t.keys + ", then " + routeName(route);
                row.fill(page, ++n);
                date->setDate(kStart);
                // Counts before typing, so each case checks only what its own save adds.
                const int before = count(kStart);
                const int wholeBefore = count(whole);
                prompts.boxes.clear();
                // A refused date must end before the save asks for acceptance, so the count of
                // accept prompts must stay at zero.
                prompts.acceptAsked = 0;
                date->setFocus(Qt::OtherFocusReason);
                settle(10);
                typeKeys(QLatin1String(t.keys));
                switch (route) {
                    case Route::CtrlP:
                        key(Qt::Key_P, Qt::ControlModifier);
                        break;
                    case Route::ShiftS:
                        key(Qt::Key_S, Qt::ShiftModifier);
                        break;
                    case Route::ClickSave:
                    case Route::ClickSavePrint: {
                        auto* button = widget<QPushButton>(
                            page,
                            QLatin1String(route == Route::ClickSave ? row.save : row.savePrint));
                        QTest::mouseClick(button, Qt::LeftButton);
                        settle(10);
                        break;
                    }
                    case Route::EnterOnNarration:
                        // The narration's Enter, which asks the accept dialog and saves.
                        QTest::keyClick(widget<QWidget>(page, QLatin1String(row.narration)),
                                        Qt::Key_Return);
                        settle(10);
                        break;
                    case Route::PageSave:
                        row.pageSave(page);
                        break;
                }
                // A button's shortcut clicks it after its click animation.
                if (route == Route::CtrlP || route == Route::ShiftS) QTest::qWait(200);
                settle();
                // A refusal stores nothing on kStart, asks no accept, shows exactly one Invalid
                // Date box, restores "17-12-2026" and keeps focus in the field.
                if (t.named) {
                    EXPECT_EQ(count(kStart), before) << what;
                    EXPECT_EQ(prompts.acceptAsked, 0) << what;
                    EXPECT_EQ(boxes(),
                              QStringList{QStringLiteral("Invalid Date / \"%1\" is not a valid "
                                                         "date. Please enter date in DD-MM-YYYY "
                                                         "format.")
                                              .arg(QLatin1String(t.named))})
                        << what;
                    EXPECT_EQ(date->date(), kStart) << what;
                    EXPECT_EQ(date->findChild<QLineEdit*>()->text(), QStringLiteral("17-12-2026"))
                        << what;
                    EXPECT_EQ(focused(), date) << what;
                } else {
                    // Shift+S in the date field is a capital S there, as in every text field,
                    // and saves nothing; every other way saves on the date typed.
                    EXPECT_EQ(count(kStart), before) << what;
                    // Except with Shift+S, exactly one voucher is added on the typed date, and
                    // none on kStart.
                    EXPECT_EQ(count(whole), wholeBefore + (route == Route::ShiftS ? 0 : 1)) << what;
                    if (route == Route::ShiftS) {
                        EXPECT_EQ(date->date(), whole) << what;
                    }
                    EXPECT_FALSE(boxTitles().contains(QStringLiteral("Invalid Date"))) << what;
                }
            }
        }
    }
}

// F2 and Esc end a date being typed before they act: F2's box offers a whole date typed, and a
// half-typed one is named instead of the box; Esc names it and the page stays.
TEST_F(TypedDateTest, F2AndEscEndADateBeingTypedFirst) {
    // F2 with a part date is refused with a box. F2 with a whole date brings up a text prompt
    // whose text ends with that date. Esc with a part date is refused, and the page stays as the
    // current widget.
    const Page p = salesPage();
    struct Row {
        Qt::Key key;
        const char* keys;
        const char* offered;  // the date F2's box offers; none: refused
    };
    const Row rows[] = {{Qt::Key_F2, "15-1", nullptr},
                        {Qt::Key_F2, "15-11-2026", "15-11-2026"},
                        {Qt::Key_Escape, "1511", nullptr}};
    for (const Row& row : rows) {
        p.date->setDate(kStart);
        prompts.boxes.clear();
        prompts.textPrompts.clear();
        p.date->setFocus(Qt::OtherFocusReason);
        settle(10);
        typeKeys(QLatin1String(row.keys));
        key(row.key);
        if (row.offered) {
            // Exactly one text prompt, F2's, and no box.
            ASSERT_EQ(prompts.textPrompts.size(), 1) << row.keys;
            EXPECT_TRUE(prompts.textPrompts[0].endsWith(QLatin1String(row.offered)))
                << prompts.textPrompts[0].toStdString();
            EXPECT_TRUE(prompts.boxes.empty()) << row.keys;
        } else {
            EXPECT_TRUE(prompts.textPrompts.empty()) << row.keys;
            EXPECT_EQ(boxTitles(), QStringList{QStringLiteral("Invalid Date")}) << row.keys;
            EXPECT_EQ(p.date->date(), kStart) << row.keys;
            // Esc did not leave the page: the work area still shows the same widget.
            EXPECT_EQ(area->content_stack->currentWidget(), p.page) << row.keys;
            EXPECT_EQ(focused(), p.date) << row.keys;
        }
    }
}

// The calendar pop-up opened by a click at the field's right end, then used by keyboard: the day
// chosen by the arrows goes into the field by Enter or Tab, and digits typed in it type into the
// field.
TEST_F(TypedDateTest, TheCalendarPopUpPutsItsDateIntoTheField) {
    // Each row opens the calendar, presses its keys and checks the date, the field text and where
    // focus ends up.
    const Page p = salesPage();
    struct Row {
        std::vector<std::pair<Qt::Key, const char*>> keys;  // a key, or text to type
        QDate expected;
        bool leaves;  // the focus has moved on from the field
    };
    // From kStart, 17-12-2026: Right and Enter give 18-12 with focus kept. Right twice and Tab
    // give 19-12 with focus moved on. Up is a week back, 10-12, and Shift+Tab leaves the field.
    // Digits typed in the calendar go into the field.
    const Row rows[] = {
        {{{Qt::Key_Right, nullptr}, {Qt::Key_Return, nullptr}}, kStart.addDays(1), false},
        {{{Qt::Key_Right, nullptr}, {Qt::Key_Right, nullptr}, {Qt::Key_Tab, nullptr}},
         kStart.addDays(2),
         true},
        {{{Qt::Key_Up, nullptr}, {Qt::Key_Backtab, nullptr}}, kStart.addDays(-7), true},
        {{{Qt::Key_unknown, "15112026"}}, QDate(2026, 11, 15), false},
        {{{Qt::Key_unknown, "5-4-2026"}}, QDate(2026, 4, 5), false},
    };
    for (const Row& row : rows) {
        p.date->setDate(kStart);
        prompts.boxes.clear();
        p.focusBefore();
        settle(10);
        // Clicking six pixels from the right edge opens the pop-up.
        QTest::mouseClick(p.date, Qt::LeftButton, {},
                          QPoint(p.date->width() - 6, p.date->height() / 2));
        settle(10);
        QCalendarWidget* calendar = p.date->calendarWidget();
        ASSERT_TRUE(calendar);
        // The pop-up is the calendar's own window. It must be visible before keys are sent.
        QWidget* popup = calendar->window();
        ASSERT_TRUE(popup->isVisible());
        for (const auto& [k, text] : row.keys) {
            // Each key goes to whichever widget holds focus at that moment, because focus may move
            // between the pop-up and the field as keys are pressed.
            QWidget* target = QApplication::focusWidget();
            ASSERT_TRUE(target);
            if (text) {
                QTest::keyClicks(target, QLatin1String(text));
            } else {
                QTest::keyClick(target, k,
                                k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            }
            settle(10);
        }
        // After every row the pop-up is closed and no box was shown.
        EXPECT_FALSE(popup->isVisible());
        EXPECT_EQ(p.date->date(), row.expected) << row.expected.toString().toStdString();
        EXPECT_EQ(p.date->findChild<QLineEdit*>()->text(),
                  row.expected.toString(QStringLiteral("dd-MM-yyyy")));
        EXPECT_EQ(focused() != p.date, row.leaves) << row.expected.toString().toStdString();
        EXPECT_TRUE(prompts.boxes.empty());
    }
}

}  // namespace
