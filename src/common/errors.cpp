/*
 * Records the call stack when a ZuboError is built, and turns any exception into text: its
 * demangled type, its message and, for a ZuboError only, the stored trace.
 */
#include "common/errors.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace zubo {

QString captureBacktrace(int skip) {
    void* frames[64];
    const int count = backtrace(frames, 64);
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count),
                                                         &std::free);
    QString out;
    // When backtrace_symbols returns null, the loop never runs and the trace is empty.
    for (int i = skip; i < count && symbols; ++i) {
        out += QStringLiteral("  ") + QString::fromLocal8Bit(symbols.get()[i]) + QLatin1Char('\n');
    }
    return out;
}

// Skipping two frames leaves out captureBacktrace and this constructor, where neither is inlined.
ZuboError::ZuboError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message), trace_(captureBacktrace(2)) {}

QString describeException(const std::exception& e) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), &std::free);
    // When demangling fails, the raw name from typeid is shown instead.
    const QString type = QString::fromLatin1(status == 0 && name ? name.get() : typeid(e).name());
    QString text = type + QStringLiteral(": ") + QString::fromUtf8(e.what());
    if (auto* ours = dynamic_cast<const ZuboError*>(&e)) {
        text += QStringLiteral("\nTraceback:\n") + ours->trace();
    }
    return text;
}

QString errorMessage(const std::exception& e) {
    if (const auto* ours = dynamic_cast<const ZuboError*>(&e)) return ours->message();
    return QString::fromUtf8(e.what());
}

}  // namespace zubo
