// The project's exception type: what went wrong plus the stack at the point it was raised, so
// that the last-resort handler and the error logs can show where it came from.
#pragma once

#include <QString>
#include <stdexcept>
#include <string>

namespace zubo {

// The current call stack, one frame a line (symbol names where the binary has them).
QString captureBacktrace(int skip = 1);

class ZuboError : public std::runtime_error {
public:
    explicit ZuboError(const QString& message);
    const QString& message() const { return message_; }
    const QString& trace() const { return trace_; }

private:
    QString message_;
    QString trace_;
};

// What an exception says, with its trace when it is one of ours.
QString describeException(const std::exception& e);
// What an exception says for a message box: our own message, else the library's text.
QString errorMessage(const std::exception& e);

}  // namespace zubo
