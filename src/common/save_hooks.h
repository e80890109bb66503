// What a voucher save asks of the window around it: the accept dialog, the boxes, the global
// refresh. The page passes its own; tests pass recording ones. Every hook may be left empty
// (the accept dialog then counts as Yes, the boxes show nothing).
#pragma once

#include "common/refusal.h"

#include <QString>

#include <functional>

namespace zubo {

struct SaveHooks {
    std::function<bool()> accept;                                       // "Accept? (Yes/No)"
    std::function<void(const Refusal&)> warn;                           // a warning box
    std::function<void(const QString& title, const QString& text)> critical;
    std::function<void(const QString& title, const QString& text)> information;
    std::function<void()> refresh;                                      // the global refresh
    // A Yes/No question; without one the answer is No.
    std::function<bool(const QString& title, const QString& text)> ask;

    bool accepted() const { return !accept || accept(); }
    void warning(const Refusal& r) const {
        if (warn) warn(r);
    }
    void error(const QString& title, const QString& text) const {
        if (critical) critical(title, text);
    }
    void info(const QString& title, const QString& text) const {
        if (information) information(title, text);
    }
    bool asked(const QString& title, const QString& text) const { return ask && ask(title, text); }
};

}  // namespace zubo
