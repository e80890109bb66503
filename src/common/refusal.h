// A check that refused an operator's entry: the warning's title and text. Nothing has changed.
#pragma once

#include <QString>

namespace zubo {

struct Refusal {
    QString title;
    QString message;
};

}  // namespace zubo
