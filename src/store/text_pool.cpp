#include "store/text_pool.h"

namespace zubo {

QString TextPool::text(const char* utf8, int bytes) {
    // The look-up key borrows the caller's bytes; only a text not seen before is copied.
    const auto found = byBytes_.constFind(QByteArray::fromRawData(utf8, bytes));
    if (found != byBytes_.constEnd()) return *found;
    const QByteArray key(utf8, bytes);
    return *byBytes_.insert(key, QString::fromUtf8(key));
}

}  // namespace zubo
