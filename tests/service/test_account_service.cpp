// The account-service client against the stand-in service over real HTTPS: what arrives, how
// replies are classified, and that transport and certificate failures come back as no reply.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "build_settings.h"
#include "common/curl_http_client.h"
#include "common/logging.h"
#include "startup/account_service.h"
#include "support/standin_fixture.h"

using testing_support::StandinService;
using zubo::AccountReply;
using zubo::AccountService;

namespace {

using Kind = AccountReply::Kind;

const char kKnownEmail[] = "known@zubo.in";
const char kKnownPassword[] = "s3cret pass";

// Converts to std::string so that gtest failure messages print readable text rather than QString
// internals.
std::string str(const QString& text) { return text.toStdString(); }

// Captures log lines while alive.
class LogCapture {
public:
    LogCapture() {
        // Every line is kept whatever its level, so a test can check both that a warning appears
        // and that a secret does not.
        zubo::setLogSink([this](zubo::LogLevel, const QString& line) { lines << line; });
    }
    // The installed lambda holds this, so the sink must be cleared before the capture is destroyed
    // or the logger would write into freed memory.
    ~LogCapture() { zubo::setLogSink({}); }
    QStringList lines;
};

class AccountServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        service_ = new StandinService;
        service_->start({QStringLiteral("%1:%2").arg(kKnownEmail, kKnownPassword)});
    }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(service_->isRunning()) << str(service_->errorText());
        service_->exportEnvironment();
        // Clearing the record makes recorded() hold only this test's calls, which the exact counts
        // and indexes below depend on.
        service_->clearRecorded();
    }
    void TearDown() override {
        // A scripted reply stays on its path until cleared, so all three account paths are reset
        // to real handling; the environment is then exported again to undo any variables the test
        // set.
        for (const char* call : {"login.php", "register.php", "forgot_password.php"})
            service_->clearReply(QString::fromLatin1(call));
        service_->exportEnvironment();
    }
    StandinService& svc() { return *service_; }

    // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite.
    static StandinService* service_;
};

StandinService* AccountServiceTest::service_ = nullptr;

TEST_F(AccountServiceTest, RegistrationThenSignInSendTrimmedValuesExactly) {
    // "+", "&", "=", "%", inner blanks and non-ASCII all have to survive form encoding.
    const QString password = QStringLiteral("p+ss w&rd=%2B ₹ é");
    // The device id is sent untrimmed and must arrive byte for byte.
    const QString deviceId = QStringLiteral("52233896345600");
    zubo::RegistrationForm form;
    form.firm_name = QStringLiteral("  Shree Ganesh Traders & Sons  ");
    form.email = QStringLiteral("\t new+firm@zubo.in ");
    form.mobile = QStringLiteral(" 98290 12345 ");
    // Leading blanks and a trailing newline must be stripped while the inner blanks stay, so the
    // expected value is the bare password.
    form.password = QStringLiteral("  ") + password + QStringLiteral("\n");
    form.gstin = QStringLiteral(" 08ABCDE1234F1Z5 ");
    // A referral code of blanks only trims to an empty string and is still sent as a field, as the
    // sent map shows.
    form.referral_code = QStringLiteral(" ");
    form.address = QStringLiteral("  12, Johari Bazar, Jaipur  ");

    // The capture spans both calls so the final loop can check every line logged while registering
    // and signing in.
    LogCapture log;
    AccountService service;
    const AccountReply registered = service.registerAccount(form, deviceId);
    // Asserting the kind first keeps the message checks from reading a reply that has no object;
    // the error text explains a failure.
    ASSERT_EQ(registered.kind, Kind::Object) << str(registered.error);
    EXPECT_TRUE(registered.isSuccess());
    EXPECT_EQ(str(registered.messageOr(QString())), "Account created");

    // Tab- and blank-padded e-mail and password must trim to the registered values for the sign-in
    // to succeed.
    const AccountReply signedIn =
        service.login(QStringLiteral("  new+firm@zubo.in\t"),
                      QStringLiteral(" ") + password + QStringLiteral("  "), deviceId);
    ASSERT_EQ(signedIn.kind, Kind::Object) << str(signedIn.error);
    EXPECT_EQ(signedIn.status, 200);
    EXPECT_TRUE(signedIn.isSuccess());
    EXPECT_EQ(str(signedIn.object.value("email").toString()), "new+firm@zubo.in");
    const QJsonObject user = signedIn.object.value("user").toObject();
    EXPECT_EQ(str(user.value("firm_name").toString()), "Shree Ganesh Traders & Sons");
    EXPECT_EQ(str(user.value("state").toString()), "Rajasthan");  // from the GSTIN's "08"

    const QList<testing_support::RecordedCall> calls = svc().recorded();
    // SetUp cleared earlier calls, so exactly the register call and then the login call are
    // recorded.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(str(calls[0].path), "/register.php");
    // The order list checks the sequence of fields in the form body, which the QMap comparison
    // below cannot see.
    EXPECT_EQ(calls[0].order, (QStringList{"firm_name", "email", "mobile", "password", "device_id",
                                           "gstin", "referral_code", "address"}));
    const QMap<QString, QString> sent{{"firm_name", "Shree Ganesh Traders & Sons"},
                                      {"email", "new+firm@zubo.in"},
                                      {"mobile", "98290 12345"},
                                      {"password", password},
                                      {"device_id", deviceId},
                                      {"gstin", "08ABCDE1234F1Z5"},
                                      {"referral_code", ""},
                                      {"address", "12, Johari Bazar, Jaipur"}};
    EXPECT_EQ(calls[0].fields, sent);
    EXPECT_EQ(str(calls[1].path), "/login.php");
    EXPECT_EQ(calls[1].order, (QStringList{"email", "password", "device_id"}));
    EXPECT_EQ(calls[1].fields,
              (QMap<QString, QString>{
                  {"email", "new+firm@zubo.in"}, {"password", password}, {"device_id", deviceId}}));
    // Each request must carry the HTTP client's own user-agent string.
    for (const auto& call : calls)
        EXPECT_EQ(str(call.userAgent), zubo::CurlHttpClient::userAgent());
    // Checks for the raw password text in any log line; an encoded form of it would not match this
    // check.
    for (const QString& line : log.lines)
        EXPECT_FALSE(line.contains(QStringLiteral("p+ss"))) << str(line);
}

TEST_F(AccountServiceTest, RefusalsArriveAsObjectsWithTheServiceMessage) {
    struct Row {
        const char* what;
        // std::function lets rows hold capturing lambdas; the duplicate-registration row captures
        // the form by reference.
        std::function<AccountReply(AccountService&)> call;
        bool success;
        const char* message;
    };
    // Uses the known account's e-mail with a different password; the other form fields stay at
    // their defaults.
    zubo::RegistrationForm duplicate;
    duplicate.email = QString::fromLatin1(kKnownEmail);
    duplicate.password = QStringLiteral("other");
    // Each row makes exactly one call, in this order, so the fifth recorded call is the reset for
    // the known e-mail.
    const Row rows[] = {
        {"wrong password", [](AccountService& s) { return s.login(kKnownEmail, "s3cret", "1"); },
         false, "Invalid email or password"},
        {"unknown e-mail",
         [](AccountService& s) { return s.login("nobody@zubo.in", kKnownPassword, "1"); }, false,
         "Invalid email or password"},
        {"pre-registered account signs in",
         [](AccountService& s) { return s.login(kKnownEmail, kKnownPassword, "1"); }, true,
         "Login successful"},
        {"e-mail registered twice",
         [&](AccountService& s) { return s.registerAccount(duplicate, "1"); }, false,
         "Email already registered"},
        {"reset for a known e-mail",
         [](AccountService& s) { return s.forgotPassword(QStringLiteral(" known@zubo.in ")); },
         true, "Password reset link sent to your email."},
        {"reset for an unknown e-mail",
         [](AccountService& s) { return s.forgotPassword("nobody@zubo.in"); }, false,
         "Email not found"},
    };
    // One client serves every row, so a reply cannot depend on per-instance state left from an
    // earlier call.
    AccountService service;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const AccountReply reply = row.call(service);
        // Every row must come back as an object with status 200; refusals differ only in the
        // success flag and the message.
        ASSERT_EQ(reply.kind, Kind::Object) << str(reply.error);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.isSuccess(), row.success);
        // The fallback would show only if the reply lacked a usable message, so each row proves
        // the service's own text is passed through.
        EXPECT_EQ(str(reply.messageOr("fallback")), row.message);
    }
    EXPECT_EQ(str(svc().recorded().at(4).fields.value("email")), "known@zubo.in");
}

TEST_F(AccountServiceTest, ScriptedRepliesAreClassifiedAndKeepTheirStatus) {
    struct Row {
        const char* what;
        int status;
        const char* body;
        Kind kind;
        bool success;
    };
    // The body alone decides the kind: exactly one JSON object, surrounding whitespace allowed, is
    // Object; other valid JSON is NotObject; empty, invalid or trailing text is NotJson. Success
    // comes from the body, as the 500 row shows.
    const Row rows[] = {
        {"500 with a success body keeps 500 and the object", 500,
         R"({"status":"success","message":"Account created"})", Kind::Object, true},
        {"blanks around an object", 200, " \r\n{\"status\":\"error\"}\n ", Kind::Object, false},
        {"an HTML error page", 502, "<html><body>Bad Gateway</body></html>", Kind::NotJson, false},
        {"an empty body", 200, "", Kind::NotJson, false},
        {"two objects", 200, "{} {}", Kind::NotJson, false},
        {"an object and a stray bracket", 200, R"({"status":"success"}])", Kind::NotJson, false},
        {"a JSON list", 200, R"([{"status":"success"}])", Kind::NotObject, false},
        {"a bare number", 200, "42", Kind::NotObject, false},
        {"a bare string", 200, "\"success\"", Kind::NotObject, false},
    };
    AccountService service;
    zubo::RegistrationForm form;
    form.email = QStringLiteral("scripted@zubo.in");
    form.password = QStringLiteral("pw");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Scripting register.php replaces the real handling with this status and body for every
        // later call until cleared.
        svc().setReply(QStringLiteral("register.php"), row.status, row.body);
        const AccountReply reply = service.registerAccount(form, QStringLiteral("1"));
        EXPECT_EQ(reply.kind, row.kind);
        // The HTTP status is kept for every kind, including replies that are not JSON.
        EXPECT_EQ(reply.status, row.status);
        EXPECT_EQ(reply.isSuccess(), row.success);
        // The body of a failed reply must not be copied into the error text.
        EXPECT_FALSE(reply.error.contains(QStringLiteral("Bad Gateway"))) << str(reply.error);
    }
    // A scripted reply replaces the call: nothing was registered.
    svc().clearReply(QStringLiteral("register.php"));
    EXPECT_TRUE(service.registerAccount(form, QStringLiteral("1")).isSuccess());
}

TEST_F(AccountServiceTest, TransportFailuresAreNoReply) {
    struct Row {
        const char* what;
        std::function<void(StandinService&)> arrange;
        QString base;  // empty: the stand-in service
        bool reachesService;
    };
    // A port taken from freePort with nothing bound to it, so connecting is refused.
    const QString closed = QStringLiteral("https://127.0.0.1:%1").arg(StandinService::freePort());
    const Row rows[] = {
        {"nothing listens on the port", [](StandinService&) {}, closed, false},
        {"the service's authority is not trusted",
         [](StandinService&) { qunsetenv("ZUBO_SERVICE_CA"); }, QString(), false},
        {"the extra authority file is missing",
         [](StandinService& s) {
             qputenv("ZUBO_SERVICE_CA", QFile::encodeName(s.stateDir() + "/missing.pem"));
         },
         QString(), false},
        {"plain HTTP is refused before connecting",
         [](StandinService& s) {
             qputenv("ZUBO_SERVICE_URL", s.url().replace("https:", "http:").toUtf8());
         },
         QString(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        svc().exportEnvironment();
        svc().clearRecorded();
        row.arrange(svc());
        // When the base is empty, baseUrl() is read after arrange has run, so a changed
        // ZUBO_SERVICE_URL takes effect; the closed-port row passes its base explicitly.
        AccountService service(row.base.isEmpty() ? AccountService::baseUrl() : row.base);
        const AccountReply reply = service.login(kKnownEmail, kKnownPassword, "1");
        EXPECT_EQ(reply.kind, Kind::NoReply);
        EXPECT_FALSE(reply.error.isEmpty());
        // With no reply there is no object, so messageOr returns the caller's fallback.
        EXPECT_EQ(str(reply.messageOr("fallback")), "fallback");
        EXPECT_EQ(svc().recorded().isEmpty(), !row.reachesService);
    }
}

TEST_F(AccountServiceTest, MissingExtraAuthorityIsLoggedAsAWarning) {
    // Set before the service is built; TearDown's export restores the environment for later tests.
    qputenv("ZUBO_SERVICE_CA", QFile::encodeName(svc().stateDir() + "/missing.pem"));
    LogCapture log;
    AccountService().forgotPassword(kKnownEmail);
    // Exactly one line is logged during the call: the warning about the missing extra authority
    // file.
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].contains("WARNING zubo.http")) << str(log.lines[0]);
    EXPECT_TRUE(log.lines[0].contains("missing.pem")) << str(log.lines[0]);
}

TEST_F(AccountServiceTest, NoByteWithinTheReadTimeOutIsNoReply) {
    // The service withholds its answer longer than the short time-out passed in the options, so
    // the client gives up even though the request arrived.
    svc().setDelay(QStringLiteral("login.php"), 4);
    zubo::CurlHttpClient client;
    const zubo::HttpResponse response =
        client.postForm(svc().url() + "/login.php", {{"email", kKnownEmail}}, {5, 1});
    EXPECT_FALSE(response.transportOk);
    EXPECT_TRUE(response.body.isEmpty());
    EXPECT_FALSE(response.error.isEmpty());
    EXPECT_EQ(svc().recorded().size(), 1);  // the request did arrive
}

// A call whose window is closing gives up while the service is still silent, before its read
// time-out (a delay past it, so only the cancellation can end the call this way), and says so;
// one cancelled before it starts gives up too.
TEST_F(AccountServiceTest, ACancelledCallGivesUpAsNoReply) {
    // Setting the flag is the only way this call can end quickly, since the delay outlasts the
    // read time-out.
    svc().setDelay(QStringLiteral("login.php"), 20);
    // The flag is shared between this thread, the closing thread and the service, which checks it
    // while the call is running.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    AccountService service(svc().url(), cancelled);
    std::thread closing([&] {
        while (svc().recorded().isEmpty())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        cancelled->store(true);
    });
    const AccountReply reply = service.login(kKnownEmail, kKnownPassword, QStringLiteral("7"));
    // Joined before checking, so the flag is set and the thread is finished.
    closing.join();
    EXPECT_EQ(reply.kind, Kind::NoReply);
    EXPECT_EQ(str(reply.error), "The call was cancelled");

    svc().clearRecorded();
    // The flag is still set, so this call ends as cancelled without waiting on the service.
    const AccountReply early = service.forgotPassword(kKnownEmail);
    EXPECT_EQ(early.kind, Kind::NoReply);
    EXPECT_EQ(str(early.error), "The call was cancelled");
}

TEST_F(AccountServiceTest, AnnouncementsComeAsAListOfTextFields) {
    zubo::CurlHttpClient client;
    const zubo::HttpResponse response =
        client.get(AccountService::baseUrl() + "/get_announcements.php", {8, 8});
    // The body is meaningful only if the transport succeeded, so this is asserted first.
    ASSERT_TRUE(response.transportOk) << str(response.error);
    EXPECT_EQ(response.status, 200);
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    ASSERT_TRUE(document.isArray());
    ASSERT_EQ(document.array().size(), 2);
    for (const QJsonValue& item : document.array()) {
        const QJsonObject announcement = item.toObject();
        for (const char* key : {"title", "message", "date", "type"}) {
            ASSERT_TRUE(announcement.value(key).isString()) << key;
            EXPECT_FALSE(announcement.value(key).toString().isEmpty()) << key;
        }
        // An unparsable date gives an invalid QDate, so each date must be exactly yyyy-MM-dd.
        EXPECT_TRUE(
            QDate::fromString(announcement.value("date").toString(), "yyyy-MM-dd").isValid());
    }
    const auto calls = svc().recorded();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(str(calls[0].method), "GET");
}

// A client that records what the account service asks of it.
class FakeClient : public zubo::HttpClient {
public:
    // Registers itself as the HTTP client through HttpClient::set so that AccountService calls
    // reach it; the destructor unregisters it, so the object must outlive the service calls.
    FakeClient() { zubo::HttpClient::set(this); }
    ~FakeClient() override { zubo::HttpClient::set(nullptr); }
    // Keeps only the latest request, overwriting the previous one, so each check must follow the
    // call it is about.
    zubo::HttpResponse postForm(const QString& url, const zubo::FormFields& fields,
                                const zubo::HttpOptions& options) override {
        this->url = url;
        this->fields = fields;
        this->options = options;
        return reply;
    }
    // GET is answered with the same reply but nothing is recorded.
    zubo::HttpResponse get(const QString&, const zubo::HttpOptions&) override { return reply; }

    QString url;
    zubo::FormFields fields;
    // Starts at zero so that reading fifteen later proves the service set both time-outs.
    zubo::HttpOptions options{0, 0};
    // Returned from every call; the test fills it in before calling.
    zubo::HttpResponse reply;
};

TEST(AccountServiceCalls, PostToTheirPathsWithFifteenSecondTimeOuts) {
    FakeClient fake;
    fake.reply.transportOk = true;
    fake.reply.status = 200;
    fake.reply.body = R"({"status":"success"})";
    // The doubled trailing slash must collapse so that each path is joined with a single slash.
    AccountService service(QStringLiteral("https://accounts.example//"));

    // The padded e-mail must be sent trimmed, and a success status in the body makes the reply a
    // success.
    EXPECT_TRUE(service.forgotPassword(QStringLiteral(" a@b.in ")).isSuccess());
    EXPECT_EQ(str(fake.url), "https://accounts.example/forgot_password.php");
    EXPECT_EQ(fake.fields, (zubo::FormFields{{"email", "a@b.in"}}));
    EXPECT_EQ(fake.options.connectTimeoutSeconds, 15);
    EXPECT_EQ(fake.options.readTimeoutSeconds, 15);

    service.login("a", "b", "7");
    EXPECT_EQ(str(fake.url), "https://accounts.example/login.php");
    // An empty form still sends all eight registration fields.
    service.registerAccount({}, "7");
    EXPECT_EQ(str(fake.url), "https://accounts.example/register.php");
    EXPECT_EQ(fake.fields.size(), 8);
}

TEST(AccountServiceBase, ComesFromTheEnvironmentElseTheBuildSetting) {
    struct Row {
        const char* what;
        const char* env;  // nullptr: unset
        QString expected;
    };
    // The expected fallback strips every trailing slash from the build setting, as baseUrl must.
    QString built = QString::fromUtf8(zubo::settings::kServiceUrl);
    while (built.endsWith('/')) built.chop(1);
    const Row rows[] = {
        {"unset", nullptr, built},
        {"empty", "", built},
        {"set", "https://127.0.0.1:9443", "https://127.0.0.1:9443"},
        {"trailing slashes removed", "https://127.0.0.1:9443//", "https://127.0.0.1:9443"},
    };
    // A plain TEST gets no fixture export, so the variable is saved here and restored after the
    // rows.
    const bool had = qEnvironmentVariableIsSet("ZUBO_SERVICE_URL");
    const QByteArray saved = qgetenv("ZUBO_SERVICE_URL");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.env)
            qputenv("ZUBO_SERVICE_URL", row.env);
        else
            qunsetenv("ZUBO_SERVICE_URL");
        EXPECT_EQ(str(AccountService::baseUrl()), str(row.expected));
    }
    if (had)
        qputenv("ZUBO_SERVICE_URL", saved);
    else
        qunsetenv("ZUBO_SERVICE_URL");
}

// messageOr reads a message only from an Object reply; a missing, empty or null message gives the
// fallback, while numbers and lists are rendered as compact JSON text.
TEST(AccountReplyMessage, IsTheReplysMessageWhenItHasOne) {
    struct Row {
        const char* what;
        Kind kind;
        const char* json;
        const char* expected;
    };
    const Row rows[] = {
        {"a text message", Kind::Object, R"({"message":"Invalid email or password"})",
         "Invalid email or password"},
        {"no message", Kind::Object, R"({"status":"error"})", "fallback"},
        {"an empty message", Kind::Object, R"({"message":""})", "fallback"},
        {"a null message", Kind::Object, R"({"message":null})", "fallback"},
        {"a number as message", Kind::Object, R"({"message":404})", "404"},
        {"a fraction as message", Kind::Object, R"({"message":1.5})", "1.5"},
        {"a list as message", Kind::Object, R"({"message":["a",1]})", R"(["a",1])"},
        {"not an object at all", Kind::NotObject, R"({"message":"ignored"})", "fallback"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AccountReply reply;
        reply.kind = row.kind;
        // The object is filled in even for the NotObject row, so the kind alone must decide that
        // the fallback is used.
        reply.object = QJsonDocument::fromJson(row.json).object();
        EXPECT_EQ(str(reply.messageOr("fallback")), row.expected);
    }
}

}  // namespace
