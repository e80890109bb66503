// A work area whose pages 1 to 12 are small stand-in pages: each has a first field, a date field
// and one button, and its row in the page table logs every call the shell makes on it, with the
// clearers and refills of the real page table (which pages are cleared when left, which are
// refilled when shown). Time is virtual, boxes are recorded.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <array>
#include <functional>
#include <memory>

#include "common/timing.h"
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "shell/page_table.h"
#include "store/books_fixture.h"
#include "support/recording_prompts.h"

namespace shell_testing {

struct StandInPage {
    QPointer<QWidget> page;
    QPointer<QLineEdit> first;
    QPointer<QDateEdit> date;
    QPointer<QPushButton> button;
    int clicks = 0;
};

class ShellTest : public zubo::testing::BooksTest {
protected:
    // Pages left with a cleared form, and pages refilled when shown (the real page table).
    static bool clearedWhenLeft(int page) {
        return (page >= 3 && page <= 6) || (page >= 9 && page <= 11);
    }
    static bool refilledWhenShown(int page) {
        return (page >= 3 && page <= 5) || (page >= 9 && page <= 12);
    }

    // Builds the work area; adjust may change the stand-in rows further before the shell is built.
    DashboardWidget& makeArea(std::function<void(shell::PageTable&)> adjust = {}) {
        shell::ScopedPageTableOverride scoped(
            [this, adjust](DashboardWidget&, shell::PageTable& t) {
                for (int i = 1; i < shell::kPageCount; ++i) installStandIn(t, i);
                t.reports.refresh_report = [this] { log << QStringLiteral("report"); };
                t.reports.set_report_type = [this](const QString& name) {
                    log << QStringLiteral("report:") + name;
                };
                t.reports.show_date_menu = [this] { log << QStringLiteral("datemenu"); };
                t.reports.prompt_custom_period = [this] { log << QStringLiteral("customperiod"); };
                if (adjust) adjust(t);
            });
        area = std::make_unique<DashboardWidget>(QVariantMap{{"email", "op@firm.in"}},
                                                 [this] { ++logouts; });
        return *area;
    }

    // Shows the work area as the active window, so that window and application keys act.
    void showActive() {
        // Inside the offscreen screen (800 x 600), so that menus are not pushed back onto it.
        area->resize(790, 590);
        area->show();
        QApplication::setActiveWindow(area.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
    }

    // Runs every deferred step of a switch: the fade-out, the refills and both focus steps.
    void settle() {
        timing.advance(shell::kFadeMs + 100);
        QApplication::processEvents();
    }

    void goTo(int page) {
        area->switch_page(page);
        settle();
        ASSERT_EQ(area->content_stack->currentIndex(), page);
    }

    int shown() const { return area->content_stack->currentIndex(); }

    // Presses a key on the widget that has the focus (else on the work area).
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : area.get(), static_cast<Qt::Key>(key), modifiers);
    }

    QStringList activeLabels() const {
        QStringList labels;
        for (QPushButton* b : area->menu_buttons)
            if (b->property("active").toBool()) labels << b->text();
        return labels;
    }

    zubo::VirtualTiming timing;
    zubo::ScopedTiming scopedTiming{&timing};
    testing_support::RecordingPrompts prompts;
    QStringList log;
    int logouts = 0;
    std::array<StandInPage, shell::kPageCount> pages;
    // Makes the first field of a stand-in page (a plain line edit unless a test says otherwise).
    std::function<QLineEdit*(int page, QWidget* parent)> makeFirstField;
    std::unique_ptr<DashboardWidget> area;  // last: goes first

private:
    void installStandIn(shell::PageTable& t, int i) {
        shell::PageSlot& slot = t.pages[i];
        const QString n = QString::number(i);
        slot.build = [this, i] {
            StandInPage& p = pages[i];
            p.page = new QWidget();
            p.page->setObjectName(QStringLiteral("standIn") + QString::number(i));
            auto* layout = new QVBoxLayout(p.page);
            p.first = makeFirstField ? makeFirstField(i, p.page) : new QLineEdit(p.page);
            p.first->setText(QStringLiteral("first of ") + QString::number(i));
            p.date = new QDateEdit(QDate(2026, 1, 15), p.page);
            p.date->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
            p.button = new QPushButton(p.page);
            QObject::connect(p.button, &QPushButton::clicked, [this, i] { ++pages[i].clicks; });
            layout->addWidget(p.first);
            layout->addWidget(p.date);
            layout->addWidget(p.button);
            return p.page.data();
        };
        slot.first_field = [this, i]() -> QWidget* { return pages[i].first.data(); };
        if (!slot.date_label.isEmpty())
            slot.date_field = [this, i] { return pages[i].date.data(); };
        if (clearedWhenLeft(i))
            slot.clear_form = [this, n] { log << QStringLiteral("clear:") + n; };
        if (refilledWhenShown(i))
            slot.refill_on_show = [this, n] { log << QStringLiteral("refill:") + n; };
        if (i == shell::SalesPage || i == shell::ReportsPage)
            slot.refresh_dropdowns = [this, n] { log << QStringLiteral("dropdowns:") + n; };
        if (i == shell::SalesPage)
            slot.forget_dropdown_signature = [this] { log << QStringLiteral("forget:6"); };
        slot.refresh_lists = [this, n] { log << QStringLiteral("lists:") + n; };
        slot.refresh_pick_lists = [this, n] { log << QStringLiteral("picks:") + n; };
    }
};

}  // namespace shell_testing
