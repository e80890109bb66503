// One copy of each text that repeats down a voucher list: dates, parties, modes, cash and bank
// sides. A year of books holds a few hundred dates and a few thousand parties across hundreds
// of thousands of records; reading each as a text of its own kept a copy per record. The loaders
// take these columns through the pool, so equal texts share one implicitly shared QString.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace zubo {

class TextPool {
public:
    // The text of the UTF-8 bytes, shared with every earlier call for the same bytes.
    QString text(const char* utf8, int bytes);
    // How many distinct texts the pool holds.
    int size() const { return byBytes_.size(); }
    void clear() { byBytes_.clear(); }

private:
    QHash<QByteArray, QString> byBytes_;
};

}  // namespace zubo
