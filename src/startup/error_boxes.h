// The two ways start-up and the sign-in screen report trouble: a logged critical box for a known
// failure, and the last-resort handler for an exception nothing else caught.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace zubo {

// Logs "title: message" with the trace at ERROR when one is given, then shows a critical box.
void show_safe_error(QWidget* parent, const QString& title, const QString& message,
                     const std::optional<QString>& trace = std::nullopt);

// Logs "Unhandled exception:" and the trace at CRITICAL, then shows "Unexpected Error".
void handle_uncaught_exception(const QString& trace);

}  // namespace zubo
