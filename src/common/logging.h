// Process logging: "2026-01-31 14:05:09,123 INFO zubo.store: message" lines on standard error,
// INFO and up. Each unit keeps one Logger named after itself. Secrets never go into a message.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace zubo {

enum class LogLevel { Debug = 10, Info = 20, Warning = 30, Error = 40, Critical = 50 };

const char* logLevelName(LogLevel level);

QString formatLogLine(const QDateTime& when, LogLevel level, const QString& name,
                      const QString& message);

class Logger {
public:
    explicit Logger(const char* name) : name_(QString::fromLatin1(name)) {}

    void debug(const QString& message) const { log(LogLevel::Debug, message); }
    void info(const QString& message) const { log(LogLevel::Info, message); }
    void warning(const QString& message) const { log(LogLevel::Warning, message); }
    void error(const QString& message) const { log(LogLevel::Error, message); }
    void critical(const QString& message) const { log(LogLevel::Critical, message); }
    void log(LogLevel level, const QString& message) const;

    const QString& name() const { return name_; }

private:
    QString name_;
};

// Sets the threshold to INFO and routes Qt's own messages through the logger "qt".
void configureLogging();

// Replaces where lines go (tests capture them); an empty function restores standard error.
void setLogSink(std::function<void(LogLevel, const QString& line)> sink);

}  // namespace zubo
