// A live work area for the voucher pages, driven by real keys through its window, with virtual
// time, recorded boxes, and a few ledgers and stock items of its own.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <memory>
#include <ostream>

#include "common/timing.h"
#include "shell/dashboard_widget.h"
#include "store/books_fixture.h"
#include "store/database.h"
#include "support/recording_prompts.h"
#include "ui/dropdown_keys.h"

// Gives gtest a printer for QString so failed checks show quoted text, then builds a fixture on
// BooksTest that opens an active dashboard window and drives it with key clicks. After each key or
// typed string, settle advances the virtual clock and drains the event queue twice, so due timers
// and the work they post run before the next check. Ledgers and stock items are added through the
// dashboard's books, saved and refreshed. The balance and rows helpers read stored results back
// through a separate connection.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace zubo::testing {

class VoucherPagesTest : public BooksTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        ui::install_global_tally_dropdown_behavior();
        area = std::make_unique<DashboardWidget>(QVariantMap{{"email", "op@firm.in"}}, [] {});
        area->resize(1400, 950);
        area->show();
        QApplication::setActiveWindow(area.get());
        // Key clicks go to the window handle, so the window must be active before any test types;
        // otherwise the assertion stops SetUp.
        ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
        // Kept in yyyy-MM-dd form so tests can compare it with stored text.
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    void TearDown() override {
        // Hides any open popup before the dashboard is destroyed.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
        area.reset();
        BooksTest::TearDown();
    }

    template <class Page>
    Page* show(int index) {
        area->switch_page(index);
        settle(400);
        // Null if the widget at that index is not a Page.
        return qobject_cast<Page*>(area->content_stack->widget(index));
    }
    void settle(int ms) {
        timing.advance(ms);
        QApplication::processEvents();
        // A zero advance after the first drain lets zero-delay work posted during that pass run in
        // the second drain.
        timing.advance(0);
        QApplication::processEvents();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(area->windowHandle(), k, mods);
        settle(400);
    }
    void type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(area->windowHandle(), c.toLatin1());
        settle(150);
    }
    QWidget* focused() const {
        QWidget* w = QApplication::focusWidget();
        // A combo's inner editor holds focus, so the combo itself is reported.
        if (w && qobject_cast<QComboBox*>(w->parentWidget())) return w->parentWidget();
        // A date field's editor stands for the date field.
        if (w && w->parentWidget() && w->parentWidget()->inherits("QDateEdit"))
            return w->parentWidget();
        return w;
    }
    QStringList boxes() const {
        QStringList out;
        // Each recorded box becomes "title / text" in recording order.
        for (const auto& b : prompts.boxes) out << b.title + QStringLiteral(" / ") + b.text;
        return out;
    }

    void addLedger(const QString& name, const QString& group) {
        auto ledger = std::make_shared<LedgerRecord>();
        ledger->name = name;
        ledger->group = group;
        ledger->closing_type = QStringLiteral("DR");
        ledger->closing_amount = 0.0;
        area->books().ledgers.push_back(ledger);
        area->books().save_ledgers_to_file();
        area->global_refresh();
    }
    void addItem(const QString& name, const QString& qty, const QString& price) {
        auto item = std::make_shared<InventoryItemRecord>();
        item->name = name;
        item->opening_qty = qty;
        item->purchase_price = price;
        item->unit = QStringLiteral("PCS");
        item->gst = QStringLiteral("18%");
        area->books().inventory_items.push_back(item);
        area->books().save_inventory_to_file();
        area->global_refresh();
    }
    // The stored balance of a ledger as "1500.0 CR", read through a connection of its own.
    QString balance(const QString& name) {
        auto db = rawKeyed();
        Statement st = db->prepare(
            QStringLiteral("SELECT closing_amount, closing_type FROM ledgers WHERE name = ?"));
        st.bindText(1, name);
        // Only the first row with that name is read.
        if (!st.step()) return QStringLiteral("missing");
        // One decimal place, so 1500 with "CR" gives "1500.0 CR".
        return QString::number(st.real(0), 'f', 1) + QLatin1Char(' ') + st.text(1);
    }
    // Every row of a query, its columns joined by "|".
    QStringList rows(const QString& sql) {
        auto db = rawKeyed();
        Statement st = db->prepare(sql);
        QStringList out;
        while (st.step()) {
            QStringList cols;
            // Each column is turned into text, so NULL and numbers appear as their string forms.
            for (int c = 0; c < st.columnCount(); ++c) cols << st.value(c).toString();
            out << cols.join(QLatin1Char('|'));
        }
        return out;
    }

    VirtualTiming timing;
    // Declared after timing, so timing exists when its address is taken and outlives this scope.
    ScopedTiming scopedTiming{&timing};
    testing_support::RecordingPrompts prompts;
    std::unique_ptr<DashboardWidget> area;
    QString today;
};

}  // namespace zubo::testing
