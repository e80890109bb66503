#include "interchange/xml_reading.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#include <exception>

#include "common/errors.h"

#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zubo::interchange {

namespace {

// How much of a mapped file may stay resident behind the reading position.
constexpr qint64 kKeptBehind = qint64(16) << 20;

// Gives the whole pages of [from, to) of a read-only file mapping back to the system: a file of
// gigabytes read from start to end would otherwise stay resident whole until it is closed. A
// page touched again is read again from the file, so only the resident memory changes. Where
// the system offers no such call the pages stay until the mapping ends.
qint64 releaseMappedPages(const char* base, qint64 from, qint64 to) {
#if defined(Q_OS_UNIX)
    static const qint64 page = std::max<qint64>(4096, sysconf(_SC_PAGESIZE));
    const qint64 start = (from + page - 1) / page * page;
    const qint64 end = to / page * page;
    if (end > start) {
        madvise(const_cast<char*>(base) + start, static_cast<size_t>(end - start), MADV_DONTNEED);
        return end;
    }
    return from;
#else
    Q_UNUSED(base);
    Q_UNUSED(from);
    return to;
#endif
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Decoding

bool isValidUtf8(const char* data, qint64 size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qint64 i = 0;
    while (i < size) {
        // Eight ASCII bytes at a time.
        while (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= size) break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        unsigned int min = 0;
        unsigned int cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= size) return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = p[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

namespace {

// Whether a file's bytes are UTF-8, checked a slice at a time; the pages of a mapped file are
// given back as each slice is done, so a file of gigabytes is not made resident whole by the
// check. A slice ends before a character's continuation bytes, so no character is cut.
bool isValidUtf8InSlices(const char* data, qint64 size, bool mapped) {
    constexpr qint64 kSlice = qint64(16) << 20;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qint64 from = 0;
    qint64 released = 0;
    while (from < size) {
        qint64 to = std::min(size, from + kSlice);
        for (int back = 0; back < 3 && to < size && to > from + 1 && (p[to] & 0xC0) == 0x80; ++back)
            --to;
        if (!isValidUtf8(data + from, to - from)) return false;
        from = to;
        if (mapped) released = releaseMappedPages(data, released, from);
    }
    return true;
}

DecodingChoice decodingOf(const char* data, qint64 size, bool utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    if (utf8) {
        const bool bom = size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
        return {TextEncoding::Utf8, bom ? 3 : 0};
    }
    if (size >= 2 && p[0] == 0xFF && p[1] == 0xFE) return {TextEncoding::Utf16LE, 2};
    if (size >= 2 && p[0] == 0xFE && p[1] == 0xFF) return {TextEncoding::Utf16BE, 2};
    // Without a mark the first character tells: "<" or a blank is one byte and a zero in
    // UTF-16. A text whose first two bytes are both zero or both not (Latin-1 "<?") is neither.
    if (size >= 2 && p[0] != 0 && p[1] == 0) return {TextEncoding::Utf16LE, 0};
    if (size >= 2 && p[0] == 0 && p[1] != 0) return {TextEncoding::Utf16BE, 0};
    return {TextEncoding::Unread, 0};
}

// The encoding a file's XML declaration names ("ISO-8859-1"), read from its first bytes as
// ASCII; empty when it names none.
QString encodingDeclared(const char* data, qint64 size) {
    const QString head = QString::fromLatin1(data, static_cast<int>(qMin<qint64>(size, 200)));
    static const QRegularExpression named(
        QStringLiteral("^<\\?xml[^>]*?\\sencoding\\s*=\\s*([\"'])([A-Za-z0-9._:-]{1,40})\\1"));
    const QRegularExpressionMatch m = named.match(head);
    return m.hasMatch() ? m.captured(2) : QString();
}

}  // namespace

DecodingChoice chooseDecoding(const char* data, qint64 size) {
    return decodingOf(data, size, isValidUtf8(data, size));
}

DecodedFile::DecodedFile(const QString& path) : file_(path) {
    if (!file_.open(QIODevice::ReadOnly)) {
        throw ZuboError(QStringLiteral("Cannot open %1: %2").arg(path, file_.errorString()));
    }
    size_ = file_.size();
    if (size_ > 0) {
        uchar* mapped = file_.map(0, size_);
        if (mapped) {
            data_ = reinterpret_cast<const char*>(mapped);
        } else {
            owned_ = file_.readAll();
            data_ = owned_.constData();
            size_ = owned_.size();
        }
    }
    const bool mapped = owned_.isEmpty() && data_;
    choice_ = decodingOf(data_, size_, isValidUtf8InSlices(data_, size_, mapped));
    // Choosing read every byte; the reading reads them again a part at a time from the start.
    if (mapped) releaseMappedPages(data_, 0, size_);
    pos_ = choice_.bomBytes;
    if (choice_.encoding == TextEncoding::Unread) {
        const QString declared = encodingDeclared(data_, size_);
        throw ZuboError(
            QStringLiteral("The file is neither UTF-8 nor UTF-16 text, the encodings this import "
                           "reads%1. Export it from Tally again, or save it as UTF-8 or UTF-16.")
                .arg(declared.isEmpty()
                         ? QString()
                         : QStringLiteral(" (its XML declaration names %1)").arg(declared)));
    }
    if (choice_.encoding != TextEncoding::Utf8 && (size_ - pos_) % 2 != 0) {
        throw ZuboError(QStringLiteral(
            "The file is neither UTF-8 nor UTF-16 text (an odd number of bytes for UTF-16)."));
    }
}

DecodedFile::~DecodedFile() = default;

void DecodedFile::giveBackReadPages() {
    // The bytes before the reading position were handed over at earlier reads and are done with.
    if (owned_.isEmpty() && data_ && pos_ - released_ >= kKeptBehind)
        released_ = releaseMappedPages(data_, released_, pos_);
}

bool DecodedFile::readUtf8(int maxBytes, const char** bytes, int* size) {
    giveBackReadPages();
    if (pos_ >= size_ || maxBytes <= 0) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(data_);
    qint64 n = qMin<qint64>(maxBytes, size_ - pos_);
    while (pos_ + n < size_ && n > 0 && (p[pos_ + n] & 0xC0) == 0x80) --n;
    if (n == 0) {
        // Fewer bytes asked for than the next character has: that character whole.
        n = 1;
        while (pos_ + n < size_ && (p[pos_ + n] & 0xC0) == 0x80) ++n;
    }
    *bytes = data_ + pos_;
    *size = static_cast<int>(n);
    pos_ += n;
    return true;
}

QString DecodedFile::read(int maxChars) {
    giveBackReadPages();
    if (pos_ >= size_ || maxChars <= 0) return QString();
    const auto* p = reinterpret_cast<const unsigned char*>(data_);
    if (choice_.encoding == TextEncoding::Utf8) {
        qint64 n = qMin<qint64>(maxChars, size_ - pos_);
        // End the piece before a continuation byte, so that no character is cut.
        while (pos_ + n < size_ && n > 0 && (p[pos_ + n] & 0xC0) == 0x80) --n;
        if (n == 0) n = qMin<qint64>(4, size_ - pos_);
        const QString text = QString::fromUtf8(data_ + pos_, static_cast<int>(n));
        pos_ += n;
        return text;
    }
    const bool little = choice_.encoding == TextEncoding::Utf16LE;
    const qint64 unitsLeft = (size_ - pos_) / 2;
    qint64 units = qMin<qint64>(maxChars, unitsLeft);
    auto unitAt = [&](qint64 index) -> char16_t {
        const qint64 at = pos_ + index * 2;
        return little ? static_cast<char16_t>(p[at] | (p[at + 1] << 8))
                      : static_cast<char16_t>((p[at] << 8) | p[at + 1]);
    };
    // Keep a high surrogate together with the low one that follows it.
    if (units < unitsLeft && units > 0 && QChar::isHighSurrogate(unitAt(units - 1))) ++units;
    QString text(static_cast<int>(units), Qt::Uninitialized);
    QChar* out = text.data();
    for (qint64 i = 0; i < units; ++i) {
        const char16_t u = unitAt(i);
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 >= units || !QChar::isLowSurrogate(unitAt(i + 1))) {
                throw ZuboError(
                    QStringLiteral("The file is neither UTF-8 nor UTF-16 text (a "
                                   "surrogate without its partner)."));
            }
        } else if (QChar::isLowSurrogate(u) && (i == 0 || !QChar::isHighSurrogate(unitAt(i - 1)))) {
            throw ZuboError(QStringLiteral(
                "The file is neither UTF-8 nor UTF-16 text (a surrogate without its partner)."));
        }
        out[i] = QChar(u);
    }
    pos_ += units * 2;
    return text;
}

// ---------------------------------------------------------------------------------------------
// Cleaning

namespace {

bool isDroppedControl(char16_t c) {
    return c <= 0x08 || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F);
}
bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}
bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
bool isHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return isAsciiDigit(c) || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}
char16_t asciiLower(char16_t u) { return (u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u; }

// The references to the deleted characters, each a fixed text. None is a prefix of another, so
// at most one can match at a position. Compared ignoring ASCII case (only x and the hex letters
// have a case).
const QStringList& decimalReferences() {
    static const QStringList refs = [] {
        QStringList list;
        for (int v = 0; v <= 31; ++v) {
            if (v == 9 || v == 10 || v == 13) continue;
            list << QStringLiteral("&#%1;").arg(v);
        }
        return list;
    }();
    return refs;
}
const QStringList& hexReferences() {
    static const QStringList refs = [] {
        QStringList list;
        for (int v = 0; v <= 31; ++v) {
            if (v == 9 || v == 10 || v == 13) continue;
            list << QStringLiteral("&#x%1;").arg(v, 0, 16);
        }
        return list;
    }();
    return refs;
}

// Whether a held text is one of the references (1), the beginning of one (-1) or neither (0).
int compareToReferences(const QChar* held, int length, const QStringList& refs) {
    bool prefixOfSome = false;
    for (const QString& ref : refs) {
        if (length > ref.size()) continue;
        int k = 0;
        while (k < length && asciiLower(held[k].unicode()) == ref[k].unicode()) ++k;
        if (k < length) continue;
        if (k == ref.size()) return 1;
        prefixOfSome = true;
    }
    return prefixOfSome ? -1 : 0;
}

// How the text after an "&" goes towards an entity or character reference: letters then ";",
// "#", digits then ";", or "#x", hex digits then ";".
enum AmpState { AmpNone = 0, AmpStart, AmpLetters, AmpHash, AmpDigits, AmpHashX, AmpHexDigits };
// What a deciding character makes of the "&": written as "&amp;", or left as it begins a reference.
constexpr int AmpBare = -1;
constexpr int AmpReference = -2;

int ampStep(int state, QChar c) {
    switch (state) {
        case AmpStart:
            if (isAsciiLetter(c)) return AmpLetters;
            return c == QLatin1Char('#') ? AmpHash : AmpBare;
        case AmpLetters:
            if (isAsciiLetter(c)) return AmpLetters;
            return c == QLatin1Char(';') ? AmpReference : AmpBare;
        case AmpHash:
            if (isAsciiDigit(c)) return AmpDigits;
            return c == QLatin1Char('x') ? AmpHashX : AmpBare;
        case AmpDigits:
            if (isAsciiDigit(c)) return AmpDigits;
            return c == QLatin1Char(';') ? AmpReference : AmpBare;
        case AmpHashX:
            return isHexDigit(c) ? AmpHexDigits : AmpBare;
        case AmpHexDigits:
            if (isHexDigit(c)) return AmpHexDigits;
            return c == QLatin1Char(';') ? AmpReference : AmpBare;
        default:
            return AmpBare;
    }
}

}  // namespace

QString cleanXmlText(const QString& text) {
    static const QRegularExpression controls(
        QStringLiteral("[\\x{0}-\\x{8}\\x{B}\\x{C}\\x{E}-\\x{1F}]"));
    static const QRegularExpression decimal(QStringLiteral("&#(?:[0-8]|1[1-24-9]|2[0-9]|3[01]);"));
    static const QRegularExpression hex(QStringLiteral("&#[xX](?:[0-8bBcCeEfF]|1[0-9a-fA-F]);"));
    static const QRegularExpression bareAmp(
        QStringLiteral("&(?!(?:[A-Za-z]+|#[0-9]+|#x[0-9A-Fa-f]+);)"));
    QString s = text;
    s.remove(controls);
    s.remove(decimal);
    s.remove(hex);
    s.replace(bareAmp, QStringLiteral("&amp;"));
    return s;
}

// A held text that turns out to be no reference lets its "&" through and is read again from
// the next character on, as a pass over the whole text would go on scanning there.
void XmlCleaner::toDecimal(QChar c) {
    if (decimalLength_ == 0 && c != QLatin1Char('&')) {
        toHex(c);
        return;
    }
    decimal_[decimalLength_++] = c;
    const int m = compareToReferences(decimal_, decimalLength_, decimalReferences());
    if (m < 0) return;
    const int length = decimalLength_;
    decimalLength_ = 0;
    if (m > 0) return;
    QChar again[8];
    std::copy(decimal_, decimal_ + length, again);
    toHex(again[0]);
    for (int k = 1; k < length; ++k) toDecimal(again[k]);
}

void XmlCleaner::toHex(QChar c) {
    if (hexLength_ == 0 && c != QLatin1Char('&')) {
        toAmpersand(c);
        return;
    }
    hex_[hexLength_++] = c;
    const int m = compareToReferences(hex_, hexLength_, hexReferences());
    if (m < 0) return;
    const int length = hexLength_;
    hexLength_ = 0;
    if (m > 0) return;
    QChar again[8];
    std::copy(hex_, hex_ + length, again);
    toAmpersand(again[0]);
    for (int k = 1; k < length; ++k) toHex(again[k]);
}

// The text after an "&" holds no "&" until the character that decides; only that one can
// begin another reference.
void XmlCleaner::toAmpersand(QChar c) {
    if (ampState_ == AmpNone) {
        if (c == QLatin1Char('&')) {
            ampState_ = AmpStart;
        } else {
            put(c);
        }
        return;
    }
    const int next = ampStep(ampState_, c);
    if (next > 0) {
        ampState_ = next;
        afterAmp_.append(c);
        return;
    }
    ampState_ = AmpNone;
    put(next == AmpReference ? QLatin1String("&") : QLatin1String("&amp;"));
    for (const QChar a : qAsConst(afterAmp_)) put(a);
    afterAmp_.truncate(0);
    if (next == AmpReference) {
        put(c);
    } else {
        toAmpersand(c);
    }
}

namespace {
constexpr char16_t kForeign = 0xFFFF;
}  // namespace

void XmlCleaner::put(QChar c) {
    if (text_) {
        text_->append(c);
    } else if (c.unicode() == kForeign) {
        bytes_->append(foreign_, foreignLength_);
    } else {
        bytes_->append(static_cast<char>(c.unicode()));
    }
}

void XmlCleaner::put(QLatin1String text) {
    if (text_) {
        text_->append(text);
    } else {
        bytes_->append(text.data(), text.size());
    }
}

QString XmlCleaner::feed(const QString& piece, bool final) {
    QString out;
    out.reserve(piece.size() + 16);
    text_ = &out;
    const QChar* data = piece.constData();
    const int n = piece.size();
    int i = 0;
    while (i < n) {
        if (idle()) {
            int j = i;
            while (j < n) {
                const char16_t u = data[j].unicode();
                if (u == '&' || (u < 0x20 && isDroppedControl(u))) break;
                ++j;
            }
            out.append(data + i, j - i);
            i = j;
            if (i == n) break;
        }
        if (!isDroppedControl(data[i].unicode())) toDecimal(data[i]);
        ++i;
    }
    if (final) finish();
    text_ = nullptr;
    return out;
}

namespace {

// Whether any of eight bytes is not plain ASCII text: a byte from 0x80 up, below 0x20 (tab and
// line breaks too, which the caller then lets through one by one) or an "&".
bool anySpecialByte(const unsigned char* p) {
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 high = 0x8080808080808080ULL;
    quint64 w;
    std::memcpy(&w, p, 8);
    const quint64 amp = w ^ (ones * '&');
    return ((w & high) | ((w - ones * 0x20) & ~w & high) | ((amp - ones) & ~amp & high)) != 0;
}

bool isPlainByte(unsigned char b) {
    return b < 0x80 && b != '&' && !(b < 0x20 && isDroppedControl(b));
}

}  // namespace

QByteArray XmlCleaner::feedUtf8(const char* bytes, int size, bool final) {
    QByteArray out;
    out.reserve(size + 16);
    bytes_ = &out;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    int i = 0;
    while (i < size) {
        if (idle()) {
            int j = i;
            while (true) {
                while (j + 8 <= size && !anySpecialByte(p + j)) j += 8;
                const int stop = qMin(size, j + 8);
                while (j < stop && (isPlainByte(p[j]) || p[j] >= 0x80)) ++j;
                if (j < stop || j == size) break;
            }
            if (j > i) out.append(bytes + i, j - i);
            i = j;
            if (i == size) break;
        }
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            if (!isDroppedControl(b)) toDecimal(QChar(b));
            continue;
        }
        // A character of several bytes (valid already) is neither a control nor part of a
        // reference: it ends whatever is held, as any such character does, and goes on as it is.
        const int length = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        foreign_ = bytes + i;
        foreignLength_ = length;
        toDecimal(QChar(kForeign));
        i += length;
    }
    if (final) finish();
    bytes_ = nullptr;
    return out;
}

// At the end nothing held can still become a reference.
void XmlCleaner::finish() {
    while (decimalLength_ > 0) {
        QChar again[8];
        const int length = decimalLength_;
        std::copy(decimal_, decimal_ + length, again);
        decimalLength_ = 0;
        toHex(again[0]);
        for (int k = 1; k < length; ++k) toDecimal(again[k]);
    }
    while (hexLength_ > 0) {
        QChar again[8];
        const int length = hexLength_;
        std::copy(hex_, hex_ + length, again);
        hexLength_ = 0;
        toAmpersand(again[0]);
        for (int k = 1; k < length; ++k) toHex(again[k]);
    }
    if (ampState_ != AmpNone) {
        ampState_ = AmpNone;
        put(QLatin1String("&amp;"));
        for (const QChar a : qAsConst(afterAmp_)) put(a);
        afterAmp_.truncate(0);
    }
}

CleanXMLStream::CleanXMLStream(DecodedFile& file) {
    if (file.encoding() == TextEncoding::Utf8) {
        utf8File_ = &file;
    } else {
        DecodedFile* source = &file;
        source_ = [source](int maxChars) { return source->read(maxChars); };
    }
}

QByteArray CleanXMLStream::readUtf8(int size) {
    if (!utf8File_) return read(size).toUtf8();
    while (!done_) {
        const char* bytes = nullptr;
        int length = 0;
        const bool final = !utf8File_->readUtf8(size, &bytes, &length);
        const QByteArray cleaned = cleaner_.feedUtf8(bytes, length, final);
        if (final) done_ = true;
        if (!cleaned.isEmpty()) return cleaned;
    }
    return QByteArray();
}

QString CleanXMLStream::read(int size) {
    if (utf8File_) return QString::fromUtf8(readUtf8(size));
    while (!done_) {
        const QString piece = source_(size);
        const bool final = piece.isEmpty();
        const QString cleaned = cleaner_.feed(piece, final);
        if (final) done_ = true;
        if (!cleaned.isEmpty()) return cleaned;
    }
    return QString();
}

// ---------------------------------------------------------------------------------------------
// Element trees

const XmlNode* XmlNode::child(const QString& childName) const {
    for (const auto& c : children) {
        if (c->name == childName) return c.get();
    }
    return nullptr;
}

std::optional<QString> XmlNode::childText(const QString& childName) const {
    const XmlNode* c = child(childName);
    if (!c) return std::nullopt;
    return c->text;
}

QString XmlNode::attribute(const QString& attributeName) const {
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.qualifiedName() == attributeName) return a.value().toString();
    }
    return QString();
}

bool XmlNode::hasAttribute(const QString& attributeName) const {
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.qualifiedName() == attributeName) return true;
    }
    return false;
}

// Both searches walk the tree in document order on a stack of their own, children pushed last
// first so that the first child comes off next.
void XmlNode::descendants(const QString& elementName, std::vector<const XmlNode*>* out) const {
    std::vector<const XmlNode*> pending;
    for (auto c = children.rbegin(); c != children.rend(); ++c) pending.push_back(c->get());
    while (!pending.empty()) {
        const XmlNode* node = pending.back();
        pending.pop_back();
        if (node->name == elementName) out->push_back(node);
        for (auto c = node->children.rbegin(); c != node->children.rend(); ++c) {
            pending.push_back(c->get());
        }
    }
}

const XmlNode* XmlNode::firstDescendant(const QString& elementName) const {
    std::vector<const XmlNode*> pending;
    for (auto c = children.rbegin(); c != children.rend(); ++c) pending.push_back(c->get());
    while (!pending.empty()) {
        const XmlNode* node = pending.back();
        pending.pop_back();
        if (node->name == elementName) return node;
        for (auto c = node->children.rbegin(); c != node->children.rend(); ++c) {
            pending.push_back(c->get());
        }
    }
    return nullptr;
}

// The children are taken over before they die, so each node dies without any below it and the
// destructor never calls itself more than one level deep.
XmlNode::~XmlNode() {
    std::vector<std::unique_ptr<XmlNode>> pending = std::move(children);
    children.clear();
    while (!pending.empty()) {
        std::unique_ptr<XmlNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& c : node->children) pending.push_back(std::move(c));
        node->children.clear();
    }
}

void XmlNode::clear() {
    attributes.clear();
    text.clear();
    children.clear();
}

QString XmlReadError::text() const {
    if (line <= 0) return message;
    return QStringLiteral("%1 (line %2)").arg(message).arg(line);
}

namespace {
constexpr int kReadChars = 64 * 1024;
constexpr int kPauseEvery = 2000;

class ElementNames {
public:
    struct Name {
        QString text;
        bool target = false;
    };
    explicit ElementNames(const QSet<QString>& targets) : targets_(targets) {}
    const Name& of(const QStringRef& qualified) {
        const QStringView key(qualified);
        auto it = byName_.constFind(key);
        if (it != byName_.constEnd()) return *it.value();
        auto name = std::make_unique<Name>();
        name->text = qualified.toString();
        name->target = targets_.contains(name->text);
        // The key looks into the kept name's own characters, which never change.
        const Name& kept = *name;
        byName_.insert(QStringView(kept.text), name.get());
        kept_.push_back(std::move(name));
        return kept;
    }

private:
    const QSet<QString>& targets_;
    QHash<QStringView, const Name*> byName_;
    std::vector<std::unique_ptr<Name>> kept_;
};
}  // namespace

namespace {
// Counts the attributes of each start tag in the text before the parser is handed it, so that a
// tag of too many is refused at the cost of one look at each character. An attribute is the "="
// that stands outside quotes inside a start tag; comments, CDATA sections, processing
// instructions and declarations are passed over whole, and the state carries over from one
// piece of text to the next.
class AttributeCount {
public:
    // Looks at the next piece of text; false once a start tag holds more than kMaxXmlAttributes.
    bool scan(const char* p, qsizetype n) {
        for (qsizetype i = 0; i < n; ++i) {
            const char c = p[i];
            if (c == '\n') ++line_;
            switch (state_) {
                case State::Text:
                    if (c == '<') state_ = State::Open;
                    break;
                case State::Open:
                    if (c == '!') {
                        state_ = State::Bang;
                        matched_ = 0;
                    } else if (c == '?') {
                        state_ = State::Pi;
                    } else if (c == '/') {
                        state_ = State::Other;
                    } else {
                        state_ = State::Tag;
                        count_ = 0;
                        tagLine_ = line_;
                    }
                    break;
                case State::Tag:
                    if (c == '"' || c == '\'') {
                        quote_ = c;
                        state_ = State::Quoted;
                    } else if (c == '>') {
                        state_ = State::Text;
                    } else if (c == '=' && ++count_ > kMaxXmlAttributes) {
                        return false;
                    }
                    break;
                case State::Quoted:
                    if (c == quote_) state_ = State::Tag;
                    break;
                case State::Bang:
                    // "<!--" opens a comment, "<![CDATA[" a section; anything else is a
                    // declaration that ends at its ">".
                    if (matched_ == 0 && (c == '-' || c == '[')) {
                        cdata_ = c == '[';
                        matched_ = 1;
                    } else if (matched_ > 0 && !cdata_ && c == '-') {
                        state_ = State::Comment;
                        run_ = 0;
                    } else if (matched_ > 0 && cdata_ && c == "[CDATA["[matched_]) {
                        if (++matched_ == 7) {
                            state_ = State::Cdata;
                            run_ = 0;
                        }
                    } else {
                        state_ = c == '>' ? State::Text : State::Other;
                    }
                    break;
                case State::Comment:
                    if (c == '>' && run_ >= 2) state_ = State::Text;
                    run_ = c == '-' ? run_ + 1 : 0;
                    break;
                case State::Cdata:
                    if (c == '>' && run_ >= 2) state_ = State::Text;
                    run_ = c == ']' ? run_ + 1 : 0;
                    break;
                case State::Pi:
                    if (c == '>' && run_ >= 1) state_ = State::Text;
                    run_ = c == '?' ? 1 : 0;
                    break;
                case State::Other:
                    if (c == '>') state_ = State::Text;
                    break;
            }
        }
        return true;
    }
    // The line on which the refused tag begins.
    qint64 tagLine() const { return tagLine_; }

private:
    enum class State { Text, Open, Tag, Quoted, Bang, Comment, Cdata, Pi, Other };
    State state_ = State::Text;
    char quote_ = '"';
    int count_ = 0;
    int matched_ = 0;
    bool cdata_ = false;
    int run_ = 0;
    qint64 line_ = 1;
    qint64 tagLine_ = 1;
};

XmlReadError tooManyAttributes(const AttributeCount& count) {
    return XmlReadError{QStringLiteral("An element carries more than %1 attributes, which no "
                                       "Tally file holds; the file is not read.")
                            .arg(kMaxXmlAttributes),
                        count.tagLine()};
}

}  // namespace

std::optional<XmlReadError> readXmlElements(CleanXMLStream& stream, const QSet<QString>& targets,
                                            const std::function<void(const XmlNode&)>& onElement,
                                            const std::function<void()>& pause) {
    QXmlStreamReader reader;
    reader.setNamespaceProcessing(false);
    // The open elements of the tree being built; the first is its root.
    std::vector<XmlNode*> open;
    std::unique_ptr<XmlNode> root;
    // Whether each open element is a target.
    std::vector<bool> openTarget;
    // A file names few kinds of element over and over: each name is made once, and whether it
    // is a target told once.
    ElementNames names(targets);
    // Nodes of trees already handed over, emptied, for the next trees.
    std::vector<std::unique_ptr<XmlNode>> spare;
    const auto takeNode = [&spare]() {
        if (spare.empty()) return std::make_unique<XmlNode>();
        std::unique_ptr<XmlNode> node = std::move(spare.back());
        spare.pop_back();
        return node;
    };
    // Empties a node as clear() does, its children kept as spare nodes.
    const auto empty = [&spare](XmlNode& node) {
        node.attributes = QXmlStreamAttributes();
        node.text = QString();
        std::size_t from = spare.size();
        for (auto& c : node.children) spare.push_back(std::move(c));
        node.children.clear();
        for (; from < spare.size(); ++from) {
            XmlNode* s = spare[from].get();
            for (auto& c : s->children) spare.push_back(std::move(c));
            s->children.clear();
            s->attributes = QXmlStreamAttributes();
            s->text = QString();
        }
    };
    // Per open element: whether a child has begun (text after it is not the element's text).
    std::vector<bool> hadChild;
    qint64 ends = 0;
    bool sourceDone = false;
    try {
        // The text is decoded already, so the declaration's encoding says nothing any more;
        // Qt would refuse a name it does not know, so the reader is told UTF-8 instead.
        QString head;
        while (!sourceDone && !head.contains(QLatin1String("?>")) &&
               (head.size() < 5 || head.startsWith(QLatin1String("<?xml")))) {
            const QString piece = stream.read(kReadChars);
            if (piece.isEmpty()) sourceDone = true;
            head += piece;
        }
        static const QRegularExpression declaredEncoding(
            QStringLiteral("^(<\\?xml[^>]*?\\sencoding\\s*=\\s*)([\"'])[^\"']*\\2"));
        head.replace(declaredEncoding, QStringLiteral("\\1\\2UTF-8\\2"));
        AttributeCount attributes;
        const QByteArray headBytes = head.toUtf8();
        if (!attributes.scan(headBytes.constData(), headBytes.size()))
            return tooManyAttributes(attributes);
        reader.addData(head);
        while (true) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::Invalid) {
                if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError &&
                    !sourceDone) {
                    // The reader takes text as UTF-8 anyway: bytes spare it the conversion.
                    const QByteArray piece = stream.readUtf8(kReadChars);
                    if (piece.isEmpty()) {
                        sourceDone = true;
                    } else {
                        if (!attributes.scan(piece.constData(), piece.size()))
                            return tooManyAttributes(attributes);
                        reader.addData(piece);
                    }
                    continue;
                }
                return XmlReadError{reader.errorString(), reader.lineNumber()};
            }
            switch (token) {
                case QXmlStreamReader::DTD:
                    return XmlReadError{QStringLiteral("The file declares a DOCTYPE, which a Tally "
                                                       "file never holds; it is not read."),
                                        reader.lineNumber()};
                case QXmlStreamReader::EntityReference:
                    return XmlReadError{
                        QStringLiteral("Entity '%1' not declared.").arg(reader.name().toString()),
                        reader.lineNumber()};
                case QXmlStreamReader::StartElement: {
                    const ElementNames::Name& name = names.of(reader.qualifiedName());
                    if (open.empty() && !name.target) break;
                    // open.front() is the target element itself, so open.size() levels lie below it
                    // once this one is added.
                    if (static_cast<int>(open.size()) >= kMaxXmlDepth + 1) {
                        return XmlReadError{
                            QStringLiteral("Elements are nested more than %1 levels "
                                           "deep inside %2.")
                                .arg(kMaxXmlDepth)
                                .arg(open.front()->name),
                            reader.lineNumber()};
                    }
                    std::unique_ptr<XmlNode> node = takeNode();
                    node->name = name.text;
                    node->attributes = reader.attributes();
                    XmlNode* raw = node.get();
                    if (open.empty()) {
                        root = std::move(node);
                    } else {
                        hadChild.back() = true;
                        open.back()->children.push_back(std::move(node));
                    }
                    open.push_back(raw);
                    openTarget.push_back(name.target);
                    hadChild.push_back(false);
                    break;
                }
                case QXmlStreamReader::Characters:
                    if (!open.empty() && !hadChild.back()) open.back()->text += reader.text();
                    break;
                case QXmlStreamReader::EndElement: {
                    ++ends;
                    if (!open.empty()) {
                        XmlNode* node = open.back();
                        const bool target = openTarget.back();
                        open.pop_back();
                        openTarget.pop_back();
                        hadChild.pop_back();
                        if (target) {
                            onElement(*node);
                            empty(*node);
                        }
                        if (open.empty()) {
                            empty(*root);
                            spare.push_back(std::move(root));
                        }
                    }
                    if (pause && ends % kPauseEvery == 0) pause();
                    break;
                }
                case QXmlStreamReader::EndDocument:
                    return std::nullopt;
                default:
                    break;
            }
        }
    } catch (const ZuboError& e) {
        return XmlReadError{e.message(), reader.lineNumber()};
    } catch (const std::exception& e) {
        return XmlReadError{QString::fromUtf8(e.what()), reader.lineNumber()};
    }
}

std::optional<XmlReadError> readXmlFileElements(
    const QString& path, const QSet<QString>& targets,
    const std::function<void(const XmlNode&)>& onElement, const std::function<void()>& pause) {
    std::unique_ptr<DecodedFile> file;
    try {
        file = std::make_unique<DecodedFile>(path);
    } catch (const ZuboError& e) {
        return XmlReadError{e.message(), 0};
    }
    CleanXMLStream stream(*file);
    return readXmlElements(stream, targets, onElement, pause);
}

}  // namespace zubo::interchange
