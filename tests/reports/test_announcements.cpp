// The announcements without a window: how a reply is read, the table's replacement in one
// transaction, the list's order, limit and styles, and whole syncs against the stand-in service
// over real HTTPS on 127.0.0.1.
#include <gtest/gtest.h>

#include <QMutex>

#include "common/logging.h"
#include "reports/announcements.h"
#include "store/books_fixture.h"
#include "support/standin_fixture.h"

using namespace reports;
using testing_support::StandinService;
using Kind = AnnouncementsReply::Kind;

namespace {

// Turns a QString into std::string so EXPECT_EQ can compare it and print both sides readably on
// failure.
std::string str(const QString& s) { return s.toStdString(); }

// Builds a response as if a server answered, with transportOk set, so read_announcements_reply
// judges it by status and body alone.
zubo::HttpResponse reply(long status, const QByteArray& body) {
    zubo::HttpResponse r;
    r.transportOk = true;
    r.status = status;
    r.body = body;
    return r;
}

// Sets only an error text and leaves transportOk as constructed, as for a request that got no
// answer; the reply table expects Kind::Failure for it.
zubo::HttpResponse noReply() {
    zubo::HttpResponse r;
    r.error = QStringLiteral("Could not connect to server");
    return r;
}

// While alive, routes log output into a list that keeps only lines at Error or above; the mutex is
// taken in both the sink and the reader, so a line logged from another thread cannot race a read.
class LogCapture {
public:
    LogCapture() {
        zubo::setLogSink([this](zubo::LogLevel level, const QString& line) {
            QMutexLocker lock(&mutex);
            if (level >= zubo::LogLevel::Error) errors << line;
        });
    }
    // Clears the sink so later logging does not reach this object's list after it is destroyed.
    ~LogCapture() { zubo::setLogSink({}); }
    // Returns a copy taken under the lock.
    QStringList errorLines() {
        QMutexLocker lock(&mutex);
        return errors;
    }

private:
    QMutex mutex;
    QStringList errors;
};

// Each row pairs a response with the kind the reader must give and the titles it keeps. A status
// 500 with a good list and a JSON object are ignored, while broken JSON or a non-object element is
// a failure; an entry with an empty or missing title or message is dropped on its own and does not
// fail the reply.
TEST(AnnouncementsReplyTest, WhatAReplyMeansForTheTable) {
    struct Row {
        const char* what;
        zubo::HttpResponse response;
        Kind kind;
        QStringList titles;  // of the rows kept
    };
    const Row rows[] = {
        {"status 500 with a list",
         reply(500, R"([{"title":"a","message":"b"}])"),
         Kind::Ignore,
         {}},
        {"an object", reply(200, "{}"), Kind::Ignore, {}},
        {"no reply", noReply(), Kind::Failure, {}},
        {"not JSON", reply(200, "<html>"), Kind::Failure, {}},
        {"an element that is not an object", reply(200, "[1]"), Kind::Failure, {}},
        {"an empty list", reply(200, "[]"), Kind::Rows, {}},
        {"empty title or message dropped",
         reply(200, R"([{"title":"","message":"m"},{"title":"t"},
                                        {"title":"kept","message":"m","date":"2026-01-01"}])"),
         Kind::Rows,
         {"kept"}},
    };
    // A failure must also carry error text.
    for (const Row& row : rows) {
        const AnnouncementsReply got = read_announcements_reply(row.response);
        EXPECT_EQ(got.kind, row.kind) << row.what;
        QStringList titles;
        for (const Announcement& a : got.rows) titles << a.title;
        EXPECT_EQ(titles, row.titles) << row.what;
        if (row.kind == Kind::Failure) {
            EXPECT_FALSE(got.error.isEmpty()) << row.what;
        }
    }

    // Checks the defaults of a kept row: no type becomes "info", no date stays empty, and a date
    // is kept as sent, not reformatted.
    const AnnouncementsReply typed = read_announcements_reply(
        reply(200, R"([{"title":"t","message":"m"},{"title":"u","message":"n","type":"update",
                 "date":"14-06-2026"}])"));
    ASSERT_EQ(typed.rows.size(), 2u);
    EXPECT_EQ(str(typed.rows[0].type), "info") << "no type counts as info";
    EXPECT_EQ(str(typed.rows[0].date), "");
    EXPECT_EQ(str(typed.rows[1].type), "update");
    EXPECT_EQ(str(typed.rows[1].date), "14-06-2026") << "stored as the service sent it";
}

// "Info" with a capital gets the same icon as "update", so type matching is case-sensitive;
// "update" also gets the neutral border, background and title colour.
TEST(AnnouncementsStyleTest, TypesAndTheNeutralStyle) {
    const std::pair<const char*, const char*> rows[] = {
        {"info", "ℹ️"}, {"warning", "⚠️"}, {"success", "✅"},
        {"error", "❌"},     {"update", "📢"},       {"Info", "📢"},
    };
    for (const auto& [type, icon] : rows)
        EXPECT_EQ(str(announcement_style(QString::fromLatin1(type)).icon), icon) << type;
    EXPECT_EQ(str(announcement_style(QStringLiteral("warning")).title_colour), "#92400E");
    const AnnouncementStyle neutral = announcement_style(QStringLiteral("update"));
    EXPECT_EQ(str(neutral.border), "#E2E8F0");
    EXPECT_EQ(str(neutral.background), "#FFFFFF");
    EXPECT_EQ(str(neutral.title_colour), "#334155");
}

// Reads the table two ways: listedTitles goes through read_announcement_list, with the order and
// limit it applies, and storedTitles takes every row in id order, which is insertion order.
class AnnouncementsTableTest : public zubo::testing::BooksTest {
protected:
    QStringList listedTitles() {
        QStringList titles;
        for (const StoredAnnouncement& a : read_announcement_list(books_->conn()))
            titles << a.title;
        return titles;
    }
    QStringList storedTitles() {
        QStringList titles;
        zubo::Statement s =
            books_->conn().prepare(QStringLiteral("SELECT title FROM announcements ORDER BY id"));
        while (s.step()) titles << s.text(0);
        return titles;
    }
    // Hands the sync the file path and passphrase rather than the fixture's connection;
    // busySeconds lets a test shorten how long a write waits on a lock.
    SyncRequest request(const StandinService& svc, double busySeconds = kWorkerBusyTimeoutSeconds) {
        SyncRequest r;
        r.base_url = svc.url();
        r.db_path = dbPath();
        r.passphrase = zubo::databasePassphrase(zubo::installationFingerprint());
        r.busy_timeout_seconds = busySeconds;
        return r;
    }
    // The titles the books hold after openBooks; the first table test expects them listed in
    // reverse.
    const QStringList seeds = {"System Update - v1.0", "Automatic Backups", "New Feature Alert"};
};

// Right after openBooks the three rows share one date, so the later insertion lists first.
TEST_F(AnnouncementsTableTest, ListOrderLimitAndEmptyTable) {
    openBooks();
    EXPECT_EQ(listedTitles(),
              QStringList({"New Feature Alert", "Automatic Backups", "System Update - v1.0"}))
        << "one date: the later insertion first";

    std::vector<Announcement> rows;
    // Pads the day to two digits: i = 1 gives "2026-06-01", so text order matches date order,
    // whereas "2026-06-10" would otherwise sort before "2026-06-2".
    for (int i = 1; i <= 10; ++i)
        rows.push_back({QStringLiteral("n%1").arg(i), QStringLiteral("m"),
                        QStringLiteral("2026-06-%1").arg(i, 2, 10, QLatin1Char('0')),
                        QStringLiteral("info")});
    rows.push_back({QStringLiteral("text date"), QStringLiteral("m"), QStringLiteral("31-12-2025"),
                    QStringLiteral("info")});
    // Eleven rows go in and eight come out: "text date" first, then n10 down to n4; n3, n2 and n1
    // fall past the limit.
    replace_announcements(books_->conn(), rows);
    // Dates order as text: "31-12-2025" sorts after every "2026-..." text.
    EXPECT_EQ(listedTitles(),
              QStringList({"text date", "n10", "n9", "n8", "n7", "n6", "n5", "n4"}));

    // An empty replacement leaves the table empty; dropping the table then checks that a query
    // error gives an empty list.
    replace_announcements(books_->conn(), {});
    EXPECT_TRUE(listedTitles().isEmpty());
    books_->conn().execute(QStringLiteral("DROP TABLE announcements"));
    EXPECT_TRUE(listedTitles().isEmpty()) << "a database error lists nothing";
}

// One service runs for the whole suite. Each SetUp checks that it is running, clears the override
// reply for the path and clears the recorded calls, so recorded() counts only that test's
// requests.
class StandinSyncTest : public AnnouncementsTableTest {
protected:
    static void SetUpTestSuite() {
        service_ = new StandinService;
        service_->start();
    }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }
    void SetUp() override {
        AnnouncementsTableTest::SetUp();
        ASSERT_TRUE(service_->isRunning()) << str(service_->errorText());
        service_->exportEnvironment();
        service_->clearReply(QStringLiteral("get_announcements.php"));
        service_->clearRecorded();
    }
    StandinService& svc() { return *service_; }
    static StandinService* service_;
};

StandinService* StandinSyncTest::service_ = nullptr;

// status 0 leaves the service's own two-row reply in place. seedsStay means the table must still
// equal the seeds, and logged means an error line is expected. Ignored outcomes keep the seeds
// silently, while Failed outcomes keep them and log.
TEST_F(StandinSyncTest, RepliesLeaveTheTableAsTheyShould) {
    struct Row {
        const char* what;
        int status;  // 0: the service's own reply
        const char* body;
        double delay;
        SyncOutcome outcome;
        QStringList stored;  // empty entry list: the seeds stay
        bool seedsStay;
        bool logged;
    };
    const Row rows[] = {
        {"status 200 with the list",
         0,
         "",
         0,
         SyncOutcome::Replaced,
         {"Welcome to ZUBO", "GST rate update"},
         false,
         false},
        {"an empty list", 200, "[]", 0, SyncOutcome::Replaced, {}, false, false},
        {"status 500",
         500,
         R"([{"title":"x","message":"y"}])",
         0,
         SyncOutcome::Ignored,
         {},
         true,
         false},
        {"JSON that is no list", 200, "{}", 0, SyncOutcome::Ignored, {}, true, false},
        {"not JSON", 200, "Service Unavailable", 0, SyncOutcome::Failed, {}, true, true},
        {"an element that is not an object", 200, "[1]", 0, SyncOutcome::Failed, {}, true, true},
        {"no reply within 8 s", 200, "[]", 10, SyncOutcome::Failed, {}, true, true},
    };
    // Each row starts from the same three seeds with one date, so storedTitles lists them in seeds
    // order.
    for (const Row& row : rows) {
        openBooks();
        books_->conn().execute(QStringLiteral("DELETE FROM announcements"));
        books_->conn().commit();
        replace_announcements(books_->conn(), {{seeds[0], "m", "2026-06-13", "info"},
                                               {seeds[1], "m", "2026-06-13", "warning"},
                                               {seeds[2], "m", "2026-06-13", "success"}});
        if (row.status) {
            svc().setReply(QStringLiteral("get_announcements.php"), row.status, row.body,
                           row.delay);
        } else {
            svc().clearReply(QStringLiteral("get_announcements.php"));
        }
        // A fresh capture per row, so one row's errors are not counted for the next.
        LogCapture log;
        zubo::HttpClient& client = zubo::HttpClient::instance();
        EXPECT_EQ(sync_announcements(client, request(svc())), row.outcome) << row.what;
        EXPECT_EQ(storedTitles(), row.seedsStay ? seeds : row.stored) << row.what;
        const QStringList errors = log.errorLines();
        EXPECT_EQ(!errors.isEmpty(), row.logged) << row.what;
        if (row.logged) {
            EXPECT_TRUE(errors.first().contains(
                QStringLiteral("Failed to sync announcements from online database")))
                << row.what;
        }
    }

    // Every call was a GET of the path, with the short browser User-Agent.
    const QList<testing_support::RecordedCall> calls = svc().recorded();
    // Seven rows and seven calls: each sync sent exactly one request, the timed-out one included,
    // with no retry.
    ASSERT_EQ(calls.size(), 7);
    for (const auto& call : calls) {
        EXPECT_EQ(str(call.method), "GET");
        EXPECT_EQ(str(call.path), "/get_announcements.php");
        EXPECT_EQ(str(call.userAgent), kAnnouncementsUserAgent);
    }
}

// With no override, the service's own reply is stored. The row with the later date lists first,
// and its type is kept as "update".
TEST_F(StandinSyncTest, TheStandInsTypesAreStoredAsSent) {
    openBooks();
    ASSERT_EQ(sync_announcements(zubo::HttpClient::instance(), request(svc())),
              SyncOutcome::Replaced);
    const std::vector<StoredAnnouncement> listed = read_announcement_list(books_->conn());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(str(listed[0].title), "GST rate update");  // the later date first
    EXPECT_EQ(str(listed[0].type), "update");
    EXPECT_EQ(str(listed[0].date), "2026-06-14");
    EXPECT_EQ(str(listed[1].title), "Welcome to ZUBO");
}

// The trigger aborts inserting any row typed 'update', and the service's reply has one. Because
// the delete and the inserts share one transaction, the failed insert must leave the seeds as they
// were.
TEST_F(StandinSyncTest, OneTransactionAndALockedDatabase) {
    openBooks();
    // An insert that fails half-way: the delete before it must not stay.
    books_->conn().execute(QStringLiteral(
        "CREATE TRIGGER refuse_update BEFORE INSERT ON announcements WHEN NEW.type = 'update' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    {
        LogCapture log;
        EXPECT_EQ(sync_announcements(zubo::HttpClient::instance(), request(svc())),
                  SyncOutcome::Failed);
        EXPECT_EQ(log.errorLines().size(), 1);
    }
    EXPECT_EQ(storedTitles(), seeds);
    books_->conn().execute(QStringLiteral("DROP TRIGGER refuse_update"));

    // Another connection holds the write lock: the worker waits out its busy time-out and gives
    // up; the table stays.
    std::unique_ptr<zubo::Database> other = rawKeyed();
    other->begin();
    other->execute(QStringLiteral("UPDATE ledgers SET state = state"));
    {
        LogCapture log;
        EXPECT_EQ(sync_announcements(zubo::HttpClient::instance(), request(svc(), 0.3)),
                  SyncOutcome::Failed);
        ASSERT_EQ(log.errorLines().size(), 1);
        EXPECT_TRUE(log.errorLines().first().contains(QStringLiteral("locked")))
            << str(log.errorLines().first());
    }
    // Once the lock is released, the same sync replaces the table, showing that the failure came
    // only from the lock.
    other->rollback();
    EXPECT_EQ(storedTitles(), seeds);
    EXPECT_EQ(sync_announcements(zubo::HttpClient::instance(), request(svc())),
              SyncOutcome::Replaced);
    EXPECT_EQ(storedTitles(), QStringList({"Welcome to ZUBO", "GST rate update"}));
}

}  // namespace
