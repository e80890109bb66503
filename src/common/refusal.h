// A check that refused an operator's entry: the warning's title and text. Nothing has changed.
#pragma once

#include <QString>

namespace zubo {

struct Refusal {
    QString title;
    QString message;
};

// The refusal of a sale, purchase or note saved with no line.
inline QString no_lines_refused() { return QStringLiteral("Please add at least one item."); }

}  // namespace zubo
