// Runs tools/standin-service for one test: a free port on 127.0.0.1, a state folder of its own,
// ZUBO_SERVICE_URL / ZUBO_SERVICE_CA pointing at it while it runs, SIGTERM at the end. Every call
// is recorded, so a test can check what arrived (fields as received, passwords included).
//
//     testing_support::StandinService svc;
//     ASSERT_TRUE(svc.start({"a@b.in:pw"})) << svc.errorText().toStdString();
//     svc.setReply("login.php", 500, R"({"status":"success"})");
//     ... sign in ...
//     EXPECT_EQ(svc.recorded().last().fields.value("password"), "pw");
//
// Link the library zubo_standin_fixture (tests/service/CMakeLists.txt) to use it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class QProcess;
class QTemporaryDir;

namespace testing_support {

struct RecordedCall {
    QString path;    // "/login.php"
    QString method;  // "POST" or "GET"
    QMap<QString, QString> fields;
    QStringList order;  // field names in the order they were sent
    QString userAgent;
};

class StandinService {
public:
    StandinService();
    ~StandinService();
    StandinService(const StandinService&) = delete;
    StandinService& operator=(const StandinService&) = delete;

    // Starts the service with pre-registered accounts ("email:password") and waits until it
    // accepts connections; then sets ZUBO_SERVICE_URL and ZUBO_SERVICE_CA. False (see
    // errorText()) when it could not start.
    bool start(const QStringList& accounts = {});
    // Stops the service and restores the two environment variables. Also run by the destructor.
    void stop();
    bool isRunning() const;

    int port() const { return port_; }
    QString url() const;       // "https://127.0.0.1:PORT"
    QString caPath() const;    // the authority that signed the service's certificate
    QString stateDir() const;  // accounts.json, replies/, calls.jsonl
    QString errorText() const { return error_; }

    // Sets ZUBO_SERVICE_URL and ZUBO_SERVICE_CA to this service again (after a test changed
    // them).
    void exportEnvironment() const;

    // Scripts the reply of a call ("login.php", "register.php", "forgot_password.php",
    // "get_announcements.php") until cleared: this status and raw body (UTF-8 text), sent after
    // delaySeconds. The call then has no effect on the accounts.
    void setReply(const QString& call, int httpStatus, const QByteArray& body,
                  double delaySeconds = 0);
    // Delays the call's normal reply.
    void setDelay(const QString& call, double delaySeconds);
    void clearReply(const QString& call);

    // Every call received since the start (or the last clearRecorded()), oldest first.
    QList<RecordedCall> recorded() const;
    void clearRecorded();

    // A port on 127.0.0.1 that nothing listens on at the moment of asking.
    static int freePort();

private:
    bool startOnce(const QStringList& accounts);
    void writeScript(const QString& call, const QByteArray& json);
    QString recordPath() const;

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    QString error_;
    bool exported_ = false;
    bool hadUrl_ = false, hadCa_ = false;
    QByteArray savedUrl_, savedCa_;
};

}  // namespace testing_support
