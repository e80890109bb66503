// A live work area for the sales, purchase and note page tests: a firm in Rajasthan whose books
// the test seeds, shown and active, with virtual time and recorded boxes; keys go through the
// window as a keyboard's do.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <functional>
#include <memory>

#include "common/timing.h"
#include "shell/dashboard_widget.h"
#include "store/books_fixture.h"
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

    zubo::VirtualTiming timing;
    zubo::ScopedTiming scopedTiming{&timing};
    RecordingPrompts prompts;
    std::unique_ptr<DashboardWidget> area;
};

}  // namespace testing_support
