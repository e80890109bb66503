/*
 * Formats timestamped lines and sends each one to a replaceable sink or to standard error. Every
 * Logger call ends in Logger::log, which drops anything below INFO, formats the line outside the
 * lock, then writes it under one process-wide mutex. configureLogging routes Qt's own messages
 * through a Logger named "qt".
 */
#include "common/logging.h"

#include <QMutex>
#include <QMutexLocker>
#include <cstdio>

namespace zubo {

namespace {

// Built on first use, so loggers used while other statics are still being initialised still find
// the mutex and the sink.
QMutex& sinkMutex() {
    static QMutex mutex;
    return mutex;
}

std::function<void(LogLevel, const QString&)>& sink() {
    static std::function<void(LogLevel, const QString&)> s;
    return s;
}

const LogLevel kThreshold = LogLevel::Info;

void qtMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    static const Logger logger("qt");
    switch (type) {
        case QtDebugMsg:
            logger.debug(message);
            break;
        case QtInfoMsg:
            logger.info(message);
            break;
        case QtWarningMsg:
            logger.warning(message);
            break;
        case QtCriticalMsg:
            logger.error(message);
            break;
        case QtFatalMsg:
            logger.critical(message);
            break;
    }
}

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "DEBUG";
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARNING";
        case LogLevel::Error:
            return "ERROR";
        case LogLevel::Critical:
            return "CRITICAL";
    }
    // Reached only for a value outside the enumerators, such as static_cast<LogLevel>(25).
    return "INFO";
}

QString formatLogLine(const QDateTime& when, LogLevel level, const QString& name,
                      const QString& message) {
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss,zzz")) + QLatin1Char(' ') +
           QLatin1String(logLevelName(level)) + QLatin1Char(' ') + name + QStringLiteral(": ") +
           message;
}

void Logger::log(LogLevel level, const QString& message) const {
    // Compares the enum's numbers: Debug (10) is below Info (20) and is dropped, while Warning
    // (30) passes.
    if (static_cast<int>(level) < static_cast<int>(kThreshold)) return;
    const QString line = formatLogLine(QDateTime::currentDateTime(), level, name_, message);
    // The sink runs with this mutex held, so whole lines never interleave across threads, and the
    // sink must not log through a Logger itself.
    QMutexLocker lock(&sinkMutex());
    if (sink()) {
        sink()(level, line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}

void configureLogging() { qInstallMessageHandler(qtMessageHandler); }

void setLogSink(std::function<void(LogLevel, const QString& line)> s) {
    QMutexLocker lock(&sinkMutex());
    sink() = std::move(s);
}

}  // namespace zubo
