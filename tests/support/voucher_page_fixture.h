// A live work area for the sales, purchase and note page tests: a firm in Rajasthan whose books
// the test seeds, shown and active, with virtual time and recorded boxes; keys go through the
// window as a keyboard's do.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QStackedWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "common/timing.h"
#include "shell/dashboard_widget.h"
#include "store/books_fixture.h"
#include "store/database.h"
#include "support/builders.h"
#include "support/recording_prompts.h"
#include "ui/dropdown_keys.h"

namespace testing_support {

class VoucherPageTest : public zubo::testing::BooksTest {
protected:
    // Makes the work area, lets `seed` fill its books, refreshes and shows it. Called from the
    // test's SetUp.
    void openWorkArea(const std::function<void(zubo::Books&)>& seed) {
        showWorkArea(
            QVariantMap{{"email", "op@firm.in"}, {"gstin", "08AAAAA0000A1Z5"}},
            [&seed](DashboardWidget& made) {
                seed(made.books());
                made.global_refresh();
            },
            QSize(1400, 950));
    }
    // The same with a session record of the test's own and a seed that takes the whole area
    // (and refreshes it if it wants), shown at `size`.
    void showWorkArea(const QVariantMap& session, const std::function<void(DashboardWidget&)>& seed,
                      const QSize& size) {
        ui::install_global_tally_dropdown_behavior();
        area = std::make_unique<DashboardWidget>(session, [] {});
        if (seed) seed(*area);
        area->resize(size);
        area->show();
        QApplication::setActiveWindow(area.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
        area.reset();
        BooksTest::TearDown();
    }

    void settle(int ms = 100) {
        timing.advance(ms);
        QApplication::processEvents();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(area->windowHandle(), k, mods);
        settle(400);
    }
    void type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(area->windowHandle(), c.toLatin1());
        settle(100);
    }
    // The focused widget; an editable combo's line edit stands for the combo.
    QWidget* focused() const {
        QWidget* w = QApplication::focusWidget();
        if (w && qobject_cast<QComboBox*>(w->parentWidget())) return w->parentWidget();
        return w;
    }
    QStringList boxes() const {
        QStringList out;
        for (const auto& b : prompts.boxes) out << b.title + QStringLiteral(" / ") + b.text;
        return out;
    }
    // The titles of the boxes shown, in order.
    QStringList boxTitles() const {
        QStringList titles;
        for (const auto& b : prompts.boxes) titles << b.title;
        return titles;
    }

    zubo::VirtualTiming timing;
    zubo::ScopedTiming scopedTiming{&timing};
    RecordingPrompts prompts;
    std::unique_ptr<DashboardWidget> area;
};

// The receipt, payment, journal and stock-journal page tests: the work area opened on books of
// its own, to which a test adds its ledgers and stock items one at a time (each followed by the
// global refresh, as a quick-create is), pages reached by their place in the page stack, and
// what a save stored read back through a connection of its own.
class VoucherEntryPageTest : public VoucherPageTest {
protected:
    void SetUp() override {
        VoucherPageTest::SetUp();
        openWorkArea([](zubo::Books&) {});
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    }

    // The page at `index`, switched to and settled after its fade.
    template <class Page>
    Page* show(int index) {
        area->switch_page(index);
        settle(400);
        return qobject_cast<Page*>(area->content_stack->widget(index));
    }

    void addLedger(const QString& name, const QString& group) {
        area->books().ledgers.push_back(makeLedger(name, group));
        area->books().save_ledgers_to_file();
        area->global_refresh();
    }
    void addItem(const QString& name, const QString& qty, const QString& price) {
        area->books().inventory_items.push_back(priced(makeItem(name, qty), price));
        area->books().save_inventory_to_file();
        area->global_refresh();
    }
    // The stored balance of a ledger as "1500.0 CR".
    QString balance(const QString& name) {
        auto db = rawKeyed();
        zubo::Statement st = db->prepare(
            QStringLiteral("SELECT closing_amount, closing_type FROM ledgers WHERE name = ?"));
        st.bindText(1, name);
        if (!st.step()) return QStringLiteral("missing");
        return QString::number(st.real(0), 'f', 1) + QLatin1Char(' ') + st.text(1);
    }
    // Every row of a query, its columns joined by "|".
    QStringList rows(const QString& sql) {
        auto db = rawKeyed();
        zubo::Statement st = db->prepare(sql);
        QStringList out;
        while (st.step()) {
            QStringList cols;
            for (int c = 0; c < st.columnCount(); ++c) cols << st.value(c).toString();
            out << cols.join(QLatin1Char('|'));
        }
        return out;
    }

    // Today as the books store it.
    QString today;
};

}  // namespace testing_support
