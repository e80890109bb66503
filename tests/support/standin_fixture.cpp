#include "support/standin_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

namespace testing_support {

namespace {

// Further attempts cover losing the free port to another process before the service binds it; each
// attempt gets a fresh folder and port.
const int kStartAttempts = 3;
// Polled in 20 ms steps, so at most 1500 checks before the service counts as not ready.
const int kReadyWaitMs = 30000;

QString serviceProgram() {
    // The environment variable wins; the build-time folder is used only when it is unset or empty,
    // and with neither the path is taken relative to the current directory.
    QString source = qEnvironmentVariable("ZUBO_SOURCE_DIR");
#ifdef ZUBO_STANDIN_SOURCE_DIR
    if (source.isEmpty()) source = QStringLiteral(ZUBO_STANDIN_SOURCE_DIR);
#endif
    return QDir(source).filePath(QStringLiteral("tools/standin-service"));
}

}  // namespace

StandinService::StandinService() = default;

StandinService::~StandinService() { stop(); }

// Binding port 0 on loopback lets the system choose an unused port, which getsockname reads back
// before the socket is closed; so the port is only free at the moment of asking. Any failing step
// returns 0.
int StandinService::freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool StandinService::start(const QStringList& accounts) {
    // A second start() first ends the old service and restores the environment, so the saved
    // values stay the ones from before any service.
    stop();
    // Another process may take the free port between the asking and the binding: try again.
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        // Only a successful attempt exports; after three failures error_ holds the reason of the
        // last one.
        if (startOnce(accounts)) {
            exportEnvironment();
            return true;
        }
    }
    return false;
}

bool StandinService::startOnce(const QStringList& accounts) {
    // Replacing dir_ removes the previous attempt's folder, since QTemporaryDir deletes its folder
    // when destroyed.
    dir_ = std::make_unique<QTemporaryDir>();
    if (!dir_->isValid()) {
        error_ = QStringLiteral("no temporary folder: ") + dir_->errorString();
        return false;
    }
    port_ = freePort();
    if (port_ == 0) {
        error_ = QStringLiteral("no free port on 127.0.0.1");
        return false;
    }
    QStringList arguments{QStringLiteral("--port"),   QString::number(port_),
                          QStringLiteral("--state"),  stateDir(),
                          QStringLiteral("--record"), recordPath()};
    for (const QString& account : accounts) arguments << QStringLiteral("--account") << account;

    process_ = std::make_unique<QProcess>();
    // The service's error output shows in the test's log; its standard output is thrown away, so
    // no unread pipe can fill up.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->start(serviceProgram(), arguments);
    if (!process_->waitForStarted(10000)) {
        error_ = QStringLiteral("cannot run %1: %2").arg(serviceProgram(), process_->errorString());
        process_.reset();
        return false;
    }
    // Readiness is a non-empty ca.pem; each round waits up to 20 ms for the process to end, which
    // both paces the poll and catches an early exit with its exit code.
    for (int waited = 0; waited < kReadyWaitMs; waited += 20) {
        if (QFileInfo(caPath()).size() > 0) return true;
        if (process_->waitForFinished(20)) {
            error_ = QStringLiteral("the stand-in service ended before it was ready (exit %1)")
                         .arg(process_->exitCode());
            process_.reset();
            return false;
        }
    }
    error_ = QStringLiteral("the stand-in service did not become ready");
    // Terminates the service that is still running; the folder stays until the next attempt or
    // destruction.
    stop();
    return false;
}

void StandinService::stop() {
    if (process_) {
        if (process_->state() != QProcess::NotRunning) {
            process_->terminate();  // SIGTERM: the service shuts down cleanly
            // After 10 s without an exit the process is killed, with up to 5 s more to wait for
            // it.
            if (!process_->waitForFinished(10000)) {
                process_->kill();
                process_->waitForFinished(5000);
            }
        }
        process_.reset();
    }
    // Only undoes an export that happened; a variable that was unset before is unset again rather
    // than left empty.
    if (exported_) {
        if (hadUrl_)
            qputenv("ZUBO_SERVICE_URL", savedUrl_);
        else
            qunsetenv("ZUBO_SERVICE_URL");
        if (hadCa_)
            qputenv("ZUBO_SERVICE_CA", savedCa_);
        else
            qunsetenv("ZUBO_SERVICE_CA");
        exported_ = false;
    }
}

bool StandinService::isRunning() const {
    return process_ && process_->state() == QProcess::Running;
}

QString StandinService::url() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }

QString StandinService::stateDir() const { return dir_ ? dir_->path() : QString(); }

QString StandinService::caPath() const {
    return QDir(stateDir()).filePath(QStringLiteral("ca.pem"));
}

QString StandinService::recordPath() const {
    return QDir(stateDir()).filePath(QStringLiteral("calls.jsonl"));
}

void StandinService::exportEnvironment() const {
    auto* self = const_cast<StandinService*>(this);
    // Saves the originals only on the first export since the last stop, so exporting again after a
    // test changed the variables still restores what was there before.
    if (!exported_) {
        self->hadUrl_ = qEnvironmentVariableIsSet("ZUBO_SERVICE_URL");
        self->savedUrl_ = qgetenv("ZUBO_SERVICE_URL");
        self->hadCa_ = qEnvironmentVariableIsSet("ZUBO_SERVICE_CA");
        self->savedCa_ = qgetenv("ZUBO_SERVICE_CA");
        self->exported_ = true;
    }
    qputenv("ZUBO_SERVICE_URL", url().toUtf8());
    // encodeName gives the path in the local file-name encoding.
    qputenv("ZUBO_SERVICE_CA", QFile::encodeName(caPath()));
}

void StandinService::writeScript(const QString& call, const QByteArray& json) {
    // Written aside and renamed, so the service never reads half a script.
    QSaveFile file(QDir(stateDir()).filePath(QStringLiteral("replies/") + call));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(json);
        file.commit();
    }
}

void StandinService::setReply(const QString& call, int httpStatus, const QByteArray& body,
                              double delaySeconds) {
    // The body is sent as text decoded from UTF-8, not as raw bytes.
    QJsonObject script{{QStringLiteral("http_status"), httpStatus},
                       {QStringLiteral("body"), QString::fromUtf8(body)},
                       {QStringLiteral("delay_seconds"), delaySeconds}};
    writeScript(call, QJsonDocument(script).toJson(QJsonDocument::Compact));
}

void StandinService::setDelay(const QString& call, double delaySeconds) {
    // Writes the same file as setReply, so it replaces any scripted reply for that call with a
    // delay alone.
    QJsonObject script{{QStringLiteral("delay_seconds"), delaySeconds}};
    writeScript(call, QJsonDocument(script).toJson(QJsonDocument::Compact));
}

void StandinService::clearReply(const QString& call) {
    // Removing the script returns the call to its normal reply; a call with no script is left as
    // it is.
    QFile::remove(QDir(stateDir()).filePath(QStringLiteral("replies/") + call));
}

QList<RecordedCall> StandinService::recorded() const {
    QList<RecordedCall> calls;
    QFile file(recordPath());
    // No record file yet gives an empty list.
    if (!file.open(QIODevice::ReadOnly)) return calls;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty()) continue;
        // A line that is not a JSON object still yields a call, with every field empty, rather
        // than being skipped.
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        RecordedCall call;
        call.path = entry.value(QStringLiteral("path")).toString();
        call.method = entry.value(QStringLiteral("method")).toString();
        call.userAgent = entry.value(QStringLiteral("user_agent")).toString();
        const QJsonObject fields = entry.value(QStringLiteral("fields")).toObject();
        // Values that are not strings become empty; the QMap loses the send order, which `order`
        // keeps.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            call.fields.insert(it.key(), it.value().toString());
        for (const QJsonValue& name : entry.value(QStringLiteral("order")).toArray())
            call.order << name.toString();
        calls << call;
    }
    return calls;
}

// The record file is emptied in place, not deleted.
void StandinService::clearRecorded() { QFile::resize(recordPath(), 0); }

}  // namespace testing_support
