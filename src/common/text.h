// Small text helpers shared by the books and the pages.
#pragma once

#include <QString>

namespace zubo {

// The number of characters as a person counts them: a surrogate pair is one character, so names
// with characters beyond the basic plane pad and compare by length like any other.
inline int codePointCount(const QString& text) {
    int n = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        ++n;
    }
    return n;
}

// A reason told inside a sentence of ours: trimmed, without the full stops that end it alone.
inline QString asClause(const QString& text) {
    QString t = text.trimmed();
    while (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t;
}

}  // namespace zubo
