// The home page on live widgets: the figures it shows for a few vouchers, the company panel, the
// charts as painted, Esc on the dashboard view, and the announcements worker against the
// stand-in service: the redraw on the UI thread, a failing refresh, a work area that goes while a
// fetch still runs, and a program that exits during one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include "reports/announcements.h"
#include "reports/home_charts.h"
#include "reports/home_page.h"
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "store/books_fixture.h"
#include "support/standin_fixture.h"

using testing_support::StandinService;

namespace {

// Converts to std::string so that gtest prints the text of a failed comparison.
std::string str(const QString& s) { return s.toStdString(); }

// Turns the background fetch on for one test (the widget tests' main turns it off).
class ScopedFetch {
public:
    ScopedFetch() { reports::set_background_fetch_enabled(true); }
    // Waits up to 30 seconds for running fetches before switching fetching off again, so that no
    // fetch from this test is still running during the next one.
    ~ScopedFetch() {
        reports::wait_for_announcement_syncs(30000);
        reports::set_background_fetch_enabled(false);
    }
};

QString labelText(QWidget* root, const char* name) {
    auto* label = root->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<none>");
}

// Collects every label with that object name, in the order findChildren returns them.
QStringList labelTexts(QWidget* root, const char* name) {
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>(QLatin1String(name))) texts << label->text();
    return texts;
}

class HomePageTest : public zubo::testing::BooksTest {
protected:
    // The work area is destroyed first and running fetches are then waited for. The base fixture's
    // cleanup therefore starts only once no fetch or redraw can still reach the books.
    void TearDown() override {
        area.reset();
        reports::wait_for_announcement_syncs(30000);
        BooksTest::TearDown();
    }

    // Stores two sales, a purchase and a few balances before the work area is built.
    void storeVouchers() {
        // The books are closed at the end, so the work area built afterwards opens them itself and
        // reads what was saved: sales of 1180 and 150000, a purchase of 200000, and the CASH
        // ledger at 2500 CR.
        zubo::Books& books = openBooks();
        auto sale = [&](const char* no, double total, const char* date) {
            auto s = std::make_shared<zubo::SaleRecord>();
            s->invoice_no = QString::fromLatin1(no);
            s->total_amount = total;
            s->date = QString::fromLatin1(date);
            books.sales.push_back(s);
        };
        sale("INV-1", 1180.0, "2026-04-05");
        sale("INV-2", 150000.0, "2026-05-20");
        books.save_sales_to_file();
        auto purchase = std::make_shared<zubo::PurchaseRecord>();
        purchase->invoice_no = QStringLiteral("P-1");
        purchase->net_amount = 200000.0;
        purchase->date = QStringLiteral("2026-05-01");
        books.purchases.push_back(purchase);
        books.save_purchases_to_file();
        books.find_ledger_by_name(QStringLiteral("CASH"))->closing_amount = 2500.0;
        books.find_ledger_by_name(QStringLiteral("CASH"))->closing_type = QStringLiteral("CR");
        books.save_ledgers_to_file();
        closeBooks();
    }

    // The logout callback only counts calls. Assigning a new area destroys the previous one.
    DashboardWidget& makeArea(const QVariantMap& user = {{"firm_name", "Shree Traders"}}) {
        area = std::make_unique<DashboardWidget>(user, [this] { ++logouts; });
        return *area;
    }

    // Index 0 is the company panel view and index 1 the dashboard.
    QWidget* view(int index) { return area->home_page_stack->widget(index); }

    QStringList listedTitles() {
        // Delivers pending deferred deletes first, so entries already scheduled for deletion are
        // gone before the layout is read. An entry is either a card with an "announcementTitle"
        // label or a bare label such as the empty-list message.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList titles;
        if (!area->announcements_list_layout) return titles;
        QLayout* list = area->announcements_list_layout;
        for (int i = 0; i < list->count(); ++i) {
            QWidget* entry = list->itemAt(i)->widget();
            if (!entry) continue;
            auto* title = entry->findChild<QLabel*>(QStringLiteral("announcementTitle"));
            titles << (title ? title->text() : qobject_cast<QLabel*>(entry)->text());
        }
        return titles;
    }

    // Lets every fetch finish and runs their queued redraws.
    static void settleFetches() {
        ASSERT_TRUE(reports::wait_for_announcement_syncs(30000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<DashboardWidget> area;
    int logouts = 0;
};

// The worked figures: sales of 1180 + 150000 = 151180 show as "Rs. 1.51 L" and the purchase as
// "Rs. 2.00 L". Net profit is 151180 - 200000 = -48820, and cash is -2500 from its CR side. The
// last entry date is the latest voucher, the sale of 20 May.
TEST_F(HomePageTest, DashboardShowsTheFiguresOfTheBooks) {
    storeVouchers();
    makeArea();
    ASSERT_EQ(area->home_page_stack->count(), 2);
    EXPECT_EQ(area->home_page_stack->currentIndex(), 0);
    // The dashboard view is drawn when it is first shown.
    area->resize(1200, 800);
    area->show();
    area->menu_buttons[1]->click();  // Dashboard
    ASSERT_EQ(area->home_page_stack->currentIndex(), 1);

    // Cards: sales, purchase, net profit (a loss), cash / bank (a CR cash balance takes away).
    EXPECT_EQ(labelTexts(view(1), "homeCardValue"),
              QStringList({"Rs. 1.51 L", "Rs. 2.00 L", "-Rs. 48,820", "-Rs. 2,500"}));
    // Legends in ring order: Income vs Outflow, Profit Health, Cash Flow, Receivable / Payable.
    EXPECT_EQ(labelTexts(view(1), "homeLegendValue"),
              QStringList({"Rs. 1.51 L", "Rs. 0", "Rs. 2.00 L", "Rs. 0", "Rs. 0", "Rs. 2.00 L",
                           "Rs. 0", "Rs. 0", "Rs. 0", "Rs. 0"}));
    // The dashboard holds four rings; the second is the net profit ring.
    const QList<DonutChartWidget*> rings = view(1)->findChildren<DonutChartWidget*>();
    ASSERT_EQ(rings.size(), 4);
    EXPECT_EQ(str(rings[1]->centerTitle()), "Net Profit");
    EXPECT_EQ(str(rings[1]->centerValue()), "-Rs. 48,820");
    EXPECT_EQ(rings[1]->segments()[0].value, 0.0) << "a loss leaves the profit segment empty";
    auto* bars = view(1)->findChild<HomeBarChartWidget*>();
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->months().size(), 6u);

    // The company panel.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(labelText(view(0), "homeFirmName"), QStringLiteral("Shree Traders"));
    EXPECT_EQ(labelText(view(0), "homeLastEntryDate"), QStringLiteral("20-May-26"));
    EXPECT_EQ(labelText(view(0), "homeCurrentDate"), reports::current_date_text(today));
    EXPECT_EQ(labelText(view(0), "homeCurrentPeriod"), reports::current_period_text(today));
    bool captionFound = false;
    for (QLabel* label : view(0)->findChildren<QLabel*>())
        captionFound |= label->text() == QStringLiteral("Date of Last Entry:");
    EXPECT_TRUE(captionFound);
    EXPECT_FALSE(area->tally_menu);
}

// The default name appears only when the record has no firm_name key. An empty name stays empty,
// and markup shows as written because the label uses plain text. With no vouchers the last entry
// date is today.
TEST_F(HomePageTest, FirmNameDefaultsOnlyWhenTheRecordHasNone) {
    const std::pair<QVariantMap, const char*> rows[] = {
        {QVariantMap{{"email", "a@b.in"}}, "ZUBO TOQ"},
        {QVariantMap{{"firm_name", ""}}, ""},
        {QVariantMap{{"firm_name", "<b>Bold & Co</b>"}}, "<b>Bold & Co</b>"},
    };
    for (const auto& [user, shown] : rows) {
        makeArea(user);
        EXPECT_EQ(str(labelText(view(0), "homeFirmName")), shown);
        EXPECT_EQ(view(0)->findChild<QLabel*>(QStringLiteral("homeFirmName"))->textFormat(),
                  Qt::PlainText);
        EXPECT_EQ(str(labelText(view(0), "homeLastEntryDate")),
                  str(reports::short_entry_date_text(QDate::currentDate())))
            << "no vouchers: today";
        area.reset();
    }
}

// The expected pixels come from the same geometry function the widget paints with, so only the
// painting itself is checked. Row 80 is the vertical centre of the 160-high widget. A point one
// ring width below the ring's top lies inside the hole, where the window colour shows.
TEST_F(HomePageTest, ChartsPaintTheirSegmentsAndBars) {
    DonutChartWidget ring({{QStringLiteral("A"), 3, QStringLiteral("#ff0000")},
                           {QStringLiteral("B"), 1, QStringLiteral("#0000ff")}},
                          QStringLiteral("Total"), QStringLiteral("Rs. 4"));
    ring.resize(160, 160);
    const QImage ringImage = ring.grab().toImage();
    const reports::DonutGeometry g = reports::donut_geometry(ring.size(), ring.segments());
    const int ringTop = static_cast<int>(g.ring.top());
    // Three o'clock lies inside the first (red) three quarters; nine o'clock in the blue one.
    EXPECT_EQ(ringImage.pixelColor(static_cast<int>(g.ring.right()), 80), QColor("#ff0000"));
    EXPECT_EQ(ringImage.pixelColor(static_cast<int>(g.ring.left()), 80), QColor("#0000ff"));
    EXPECT_EQ(ringImage.pixelColor(80, ringTop + g.ring_width), ring.palette().window().color())
        << "inside the ring nothing is drawn";

    // Only the last month has sales, so its sales bar, index 15, fills the plot height. The
    // purchase bar beside it is flat, and a point 20 above its centre must show the white
    // background.
    std::vector<reports::HomeMonth> months(6);
    months[5].sales = 100;
    HomeBarChartWidget chart(months);
    chart.resize(674, 222);
    const QImage barImage = chart.grab().toImage();
    const reports::BarChartGeometry b = reports::bar_chart_geometry(chart.size(), months);
    const QPointF inBar = b.bars[15].rect.center();
    EXPECT_EQ(barImage.pixelColor(inBar.toPoint()), QColor("#2563eb"));
    EXPECT_EQ(barImage.pixelColor(b.bars[16].rect.center().toPoint() - QPoint(0, 20)),
              QColor(Qt::white))
        << "an empty purchase bar draws nothing";
}

TEST_F(HomePageTest, EscOnTheDashboardViewShowsTheGatewayView) {
    // Timers run on virtual time that the test advances by hand, so page switches finish without
    // any real waiting.
    zubo::VirtualTiming timing;
    zubo::ScopedTiming scoped(&timing);
    makeArea();
    area->resize(790, 590);
    area->show();
    QApplication::setActiveWindow(area.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));

    area->menu_buttons[1]->click();  // Dashboard
    ASSERT_EQ(area->home_page_stack->currentIndex(), 1);
    // A non-empty history makes any walk back through it visible in switch_pending and
    // heading_page.
    area->_page_history = {3};
    QWidget* focus = QApplication::focusWidget();
    // The key goes to the focused widget when there is one, as a real key press would.
    QTest::keyClick(focus ? focus : area.get(), Qt::Key_Escape);
    EXPECT_EQ(area->home_page_stack->currentIndex(), 0);
    EXPECT_EQ(area->content_stack->currentIndex(), 0);
    EXPECT_FALSE(area->shell().switch_pending()) << "the history is not walked";
    EXPECT_EQ(area->_page_history, QList<int>({3}));

    // On the gateway view Esc is the shell's: back through the history.
    focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : area.get(), Qt::Key_Escape);
    EXPECT_TRUE(area->shell().switch_pending());
    EXPECT_EQ(area->shell().heading_page(), 3);
    // Advancing 400 lets the pending switch to page 3 finish.
    timing.advance(400);

    // "View Reports" does what the sidebar's Reports button does.
    area->menu_buttons[1]->click();
    timing.advance(400);
    ASSERT_EQ(area->content_stack->currentIndex(), 0);
    auto* viewReports = view(1)->findChild<QPushButton*>(QStringLiteral("homeViewReportsButton"));
    ASSERT_TRUE(viewReports);
    EXPECT_EQ(viewReports->focusPolicy(), Qt::NoFocus);
    viewReports->click();
    EXPECT_EQ(area->shell().heading_page(), shell::ReportsPage);
}

class HomeFetchTest : public HomePageTest {
protected:
    // One service serves the whole suite: it is started once and deleted after the last test.
    static void SetUpTestSuite() {
        service_ = new StandinService;
        service_->start();
    }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }
    // Each test checks that the service runs, exports its environment, and clears the
    // announcements reply and the recorded requests. With no reply set, the service answers with
    // its own two announcements, as the fetch tests expect.
    void SetUp() override {
        HomePageTest::SetUp();
        ASSERT_TRUE(service_->isRunning()) << str(service_->errorText());
        service_->exportEnvironment();
        service_->clearReply(QStringLiteral("get_announcements.php"));
        service_->clearRecorded();
    }
    // Reads the stored titles in id order.
    QStringList storedTitles() {
        // A plain connection: opening the books would seed an empty table again.
        std::unique_ptr<zubo::Database> db = rawKeyed();
        QStringList titles;
        zubo::Statement s =
            db->prepare(QStringLiteral("SELECT title FROM announcements ORDER BY id"));
        while (s.step()) titles << s.text(0);
        return titles;
    }
    StandinService& svc() { return *service_; }
    static StandinService* service_;
};

StandinService* HomeFetchTest::service_ = nullptr;

// The list is first drawn from the table's three seeded titles; after the fetch it shows the
// service's two in the reverse of their id order. A status of 500 changes neither the list nor the
// table. An empty list empties both and shows the placeholder. The three recorded requests are the
// build and the two refreshes.
TEST_F(HomeFetchTest, TheWorkersRedrawFillsTheListAndAFailedRefreshKeepsIt) {
    ScopedFetch fetch;
    makeArea();
    EXPECT_EQ(listedTitles(),
              QStringList({"New Feature Alert", "Automatic Backups", "System Update - v1.0"}))
        << "drawn from the table at once";
    settleFetches();
    EXPECT_EQ(listedTitles(), QStringList({"GST rate update", "Welcome to ZUBO"}));
    EXPECT_EQ(storedTitles(), QStringList({"Welcome to ZUBO", "GST rate update"}));

    QLayout* list = area->announcements_list_layout;
    QWidget* first = list->itemAt(0)->widget();
    EXPECT_EQ(str(first->property("announcementType").toString()), "update");
    EXPECT_EQ(str(first->findChild<QLabel*>(QStringLiteral("announcementIcon"))->text()), "📢");
    EXPECT_EQ(str(first->findChild<QLabel*>(QStringLiteral("announcementDate"))->text()),
              "2026-06-14");
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("announcementMessage"))->textFormat(),
              Qt::PlainText);

    // A refresh whose fetch gets status 500 leaves table and list as they were.
    svc().setReply(QStringLiteral("get_announcements.php"), 500, "[]");
    area->_refresh_home_page();
    settleFetches();
    EXPECT_EQ(listedTitles(), QStringList({"GST rate update", "Welcome to ZUBO"}));
    EXPECT_EQ(storedTitles(), QStringList({"Welcome to ZUBO", "GST rate update"}));

    // An empty list empties both.
    svc().setReply(QStringLiteral("get_announcements.php"), 200, "[]");
    area->_refresh_home_page();
    settleFetches();
    EXPECT_EQ(listedTitles(), QStringList({"No announcements or broadcasts currently."}));
    EXPECT_TRUE(storedTitles().isEmpty());
    EXPECT_EQ(svc().recorded().size(), 3) << "one fetch per build";
}

// The one-second delay keeps the fetch running past the logout and the closing of the books, so
// its redraw finds them closed and leaves the list unchanged. A second area destroyed mid-fetch
// still has the fetched titles written to the table.
TEST_F(HomeFetchTest, AFetchOutlivingItsWorkAreaChangesOnlyTheTable) {
    ScopedFetch fetch;
    svc().setDelay(QStringLiteral("get_announcements.php"), 1.0);

    // Logout, then the next sign-in closes the old books: the redraw finds them closed.
    makeArea();
    area->shell().logout_button->click();
    EXPECT_EQ(logouts, 1);
    area->close_books();
    const QStringList before = listedTitles();
    settleFetches();
    EXPECT_EQ(listedTitles(), before);

    // A work area destroyed while its fetch runs.
    makeArea();
    area.reset();
    settleFetches();
    EXPECT_EQ(storedTitles(), QStringList({"Welcome to ZUBO", "GST rate update"}));
}

// The program at ZUBO_HOME_EXIT_PROBE starts a fetch that the service delays by 60 seconds. It
// must exit normally within the 30-second wait and print "fetch started", and exactly one request
// reaches the service. The announcements reply is reset afterwards for the tests that follow.
TEST_F(HomeFetchTest, ExitDoesNotWaitForADelayedFetch) {
    svc().setDelay(QStringLiteral("get_announcements.php"), 60.0);
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(ZUBO_HOME_EXIT_PROBE), QStringList());
    ASSERT_TRUE(probe.waitForStarted(10000));
    // Well before the service answers.
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(str(QString::fromUtf8(probe.readAllStandardOutput()).trimmed()), "fetch started");
    EXPECT_EQ(svc().recorded().size(), 1);
    svc().clearReply(QStringLiteral("get_announcements.php"));
}

}  // namespace
