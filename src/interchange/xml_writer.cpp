#include "interchange/xml_writer.h"

#include <QSaveFile>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/errors.h"
#include "store/long_change.h"

namespace zubo::interchange {

namespace {
// The text gathered before it goes to the file in one write, and the room kept for it (a part
// ends with the message that passes kFlushBytes).
constexpr std::size_t kFlushBytes = 1 << 20;
constexpr std::size_t kBufferRoom = kFlushBytes + 64 * 1024;
}  // namespace

XmlElement& XmlElement::add(const QString& tag, const QString& text) {
    children_.push_back(std::make_unique<XmlElement>(tag, text));
    return *children_.back();
}

XmlElement& XmlElement::add(std::unique_ptr<XmlElement> child) {
    children_.push_back(std::move(child));
    return *children_.back();
}

XmlElement& XmlElement::set(const QString& name, const QString& value) {
    for (auto& attribute : attributes_) {
        if (attribute.first == name) {
            attribute.second = value;
            return *this;
        }
    }
    attributes_.emplace_back(name, value);
    return *this;
}

const XmlElement* XmlElement::child(const QString& tag) const {
    for (const auto& c : children_) {
        if (c->tag() == tag) return c.get();
    }
    return nullptr;
}

namespace {

// The one table of what each character below U+0080 becomes, in each of the three ways a text
// is written: only cleaned (xmlAllowedText), as element text, as an attribute value. Every
// other character is written as itself, but surrogates that are not a whole pair and U+FFFE
// and U+FFFF, which are dropped.
enum class Escape { Clean = 0, Text = 1, Attribute = 2 };

struct Piece {
    std::uint8_t size;
    char bytes[7];
};

struct EscapeTable {
    Piece piece[3][128];
    bool same[3][128];  // written as itself
};

constexpr Piece pieceOf(const char* text) {
    Piece p{0, {}};
    while (text[p.size] != 0) {
        p.bytes[p.size] = text[p.size];
        ++p.size;
    }
    return p;
}

constexpr EscapeTable makeEscapeTable() {
    EscapeTable t{};
    for (int c = 0; c < 128; ++c) {
        // Control characters but tab and the line breaks are what XML 1.0 forbids: dropped.
        Piece self{0, {}};
        if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
            self.size = 1;
            self.bytes[0] = static_cast<char>(c);
        }
        for (auto& column : t.piece) column[c] = self;
    }
    for (const Escape escape : {Escape::Text, Escape::Attribute}) {
        const int way = static_cast<int>(escape);
        t.piece[way]['&'] = pieceOf("&amp;");
        t.piece[way]['<'] = pieceOf("&lt;");
        t.piece[way]['>'] = pieceOf("&gt;");
    }
    const int attribute = static_cast<int>(Escape::Attribute);
    t.piece[attribute]['"'] = pieceOf("&quot;");
    // A parser turns raw breaks and tabs in an attribute into blanks; the references keep them.
    t.piece[attribute]['\n'] = pieceOf("&#10;");
    t.piece[attribute]['\r'] = pieceOf("&#13;");
    t.piece[attribute]['\t'] = pieceOf("&#09;");
    for (int way = 0; way < 3; ++way) {
        for (int c = 0; c < 128; ++c) {
            t.same[way][c] = t.piece[way][c].size == 1 && t.piece[way][c].bytes[0] == c;
        }
    }
    return t;
}

constexpr EscapeTable kEscapes = makeEscapeTable();

// The longest piece: "&quot;".
constexpr std::size_t kMaxPiece = 6;

bool isSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }

// True when the text holds nothing to drop or replace (the common case), checked in one pass.
bool isPlain(const QString& text, Escape way) {
    const bool* same = kEscapes.same[static_cast<int>(way)];
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 ? !same[u] : isSurrogate(u) || u >= 0xFFFE) return false;
    }
    return true;
}

QString escaped(const QString& text, Escape way) {
    if (isPlain(text, way)) return text;
    const Piece* pieces = kEscapes.piece[static_cast<int>(way)];
    QString out;
    out.reserve(text.size() + 16);
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out += QLatin1String(pieces[u].bytes, pieces[u].size);
        } else if (c.isHighSurrogate()) {
            if (i + 1 < n && text[i + 1].isLowSurrogate()) {
                out += c;
                out += text[++i];
            }  // a lone high surrogate is dropped
        } else if (!c.isLowSurrogate() && u < 0xFFFE) {
            out += c;
        }
    }
    return out;
}

}  // namespace

QString xmlAllowedText(const QString& text) { return escaped(text, Escape::Clean); }

QString escapeText(const QString& text) { return escaped(text, Escape::Text); }

QString escapeAttribute(const QString& text) { return escaped(text, Escape::Attribute); }

namespace {

void appendIndent(QString& out, int depth) {
    for (int i = 0; i < depth; ++i) out += QLatin1String("  ");
}

void serializeInto(const XmlElement& element, int depth, const QString& newline, QString& out) {
    out += QLatin1Char('<');
    out += element.tag();
    for (const auto& attribute : element.attributes()) {
        out += QLatin1Char(' ');
        out += attribute.first;
        out += QLatin1String("=\"");
        out += escapeAttribute(attribute.second);
        out += QLatin1Char('"');
    }
    if (!element.children().empty()) {
        out += QLatin1Char('>');
        for (const auto& child : element.children()) {
            out += newline;
            appendIndent(out, depth + 1);
            serializeInto(*child, depth + 1, newline, out);
        }
        out += newline;
        appendIndent(out, depth);
        out += QLatin1String("</");
        out += element.tag();
        out += QLatin1Char('>');
    } else if (!element.text().isEmpty()) {
        out += QLatin1Char('>');
        out += escapeText(element.text());
        out += QLatin1String("</");
        out += element.tag();
        out += QLatin1Char('>');
    } else {
        out += QLatin1String(" />");
    }
}

QString indent(int depth) { return QString(2 * depth, QLatin1Char(' ')); }

}  // namespace

QString fixTallyReferences(QString text) {
    return text.replace(QLatin1String("&amp;#4;"), QLatin1String("&#4;"));
}

QString serialize(const XmlElement& element, int depth, const QString& newline) {
    QString out;
    out.reserve(8192);  // a voucher's text, so it grows without copying
    serializeInto(element, depth, newline, out);
    return fixTallyReferences(std::move(out));
}

QString platformNewline() {
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

namespace {

// Writes one character's UTF-8 bytes at `p`; returns the end.
char* putUtf8(char* p, char32_t u) {
    if (u < 0x800) {
        *p++ = static_cast<char>(0xC0 | (u >> 6));
        *p++ = static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (u >> 12));
        *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (u & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (u >> 18));
        *p++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (u & 0x3F));
    }
    return p;
}

char* put(char* p, const char* bytes, std::size_t n) {
    std::memcpy(p, bytes, n);
    return p + n;
}

// One character below U+0080 as the table has it, at `p` of a text written from `start`; a ";"
// that ends an escaped "&#4;" brings Tally's reference back (fixTallyReferences).
char* putAscii(char* p, const char* start, char16_t u, const Piece* pieces) {
    if (u == ';' && p - start >= 7 && std::memcmp(p - 7, "&amp;#4", 7) == 0) {
        return put(p - 7, "&#4;", 4);
    }
    std::memcpy(p, pieces[u].bytes, sizeof pieces[u].bytes);
    return p + pieces[u].size;
}

// The room a text of `n` units can take written: a piece per unit, and the slack putAscii's
// whole-piece copy writes past the end.
std::size_t textRoom(std::size_t n) { return kMaxPiece * n + sizeof(Piece::bytes); }

// xmlAllowedText, escapeText or escapeAttribute, the "&#4;" references and the UTF-8 encoding,
// in one pass over the text; `p` has textRoom() bytes. Returns the end.
char* putEscaped(char* p, const QString& text, Escape way) {
    const Piece* pieces = kEscapes.piece[static_cast<int>(way)];
    const bool* same = kEscapes.same[static_cast<int>(way)];
    const char* const start = p;
    const QChar* in = text.constData();
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const char16_t u = in[i].unicode();
        if (u < 0x80) {
            if (same[u] && u != ';') {
                *p++ = static_cast<char>(u);
            } else {
                p = putAscii(p, start, u, pieces);
            }
        } else if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < n && in[i + 1].isLowSurrogate()) {
                p = putUtf8(p, QChar::surrogateToUcs4(in[i], in[i + 1]));
                ++i;
            }  // a lone high surrogate is dropped
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            // a lone low surrogate is dropped
        } else if (u < 0xFFFE) {
            p = putUtf8(p, u);
        }
    }
    return p;
}

// The same for UTF-8 bytes: what lies above U+007F is taken as it is.
char* putEscaped(char* p, std::string_view text, Escape way) {
    const Piece* pieces = kEscapes.piece[static_cast<int>(way)];
    const bool* same = kEscapes.same[static_cast<int>(way)];
    const char* const start = p;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || (same[u] && u != ';')) {
            *p++ = c;
        } else {
            p = putAscii(p, start, u, pieces);
        }
    }
    return p;
}

std::size_t unitsOf(const QString& text) { return static_cast<std::size_t>(text.size()); }
std::size_t unitsOf(std::string_view text) { return text.size(); }

}  // namespace

void ByteBuffer::grow(std::size_t need) {
    std::size_t capacity = capacity_ ? capacity_ : 4096;
    while (capacity < need) capacity *= 2;
    // Not value-initialised: every byte is written before it is read.
    std::unique_ptr<char[]> data(new char[capacity]);
    if (size_) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
}

XmlStream::XmlStream(ByteBuffer& out, const QString& newline, int depth)
    : out_(out), newline_(newline.toStdString()), depth_(static_cast<std::size_t>(depth)) {
    open_.reserve(16);
}

char* XmlStream::newLine(char* p, std::size_t depth) const {
    p = put(p, newline_.data(), newline_.size());
    std::memset(p, ' ', 2 * depth);
    return p + 2 * depth;
}

char* XmlStream::startChild(char* p) {
    if (open_.empty()) return p;
    Open& parent = open_.back();
    if (!parent.content) *p++ = '>';
    parent.content = true;
    parent.children = true;
    return newLine(p, depth_ + open_.size());
}

XmlStream& XmlStream::open(const char* tag, std::size_t length) {
    char* p = out_.room(lineRoom() + 1 + length);
    p = startChild(p);
    *p++ = '<';
    out_.end(put(p, tag, length));
    open_.push_back({tag, length});
    return *this;
}

template <class Text>
XmlStream& XmlStream::writeAttribute(const char* name, std::size_t length, const Text& value) {
    char* p = out_.room(length + 4 + textRoom(unitsOf(value)));
    *p++ = ' ';
    p = put(p, name, length);
    p = put(p, "=\"", 2);
    p = putEscaped(p, value, Escape::Attribute);
    *p++ = '"';
    out_.end(p);
    return *this;
}

XmlStream& XmlStream::attribute(const char* name, std::size_t length, const QString& value) {
    return writeAttribute(name, length, value);
}

XmlStream& XmlStream::attribute(const char* name, std::size_t length, std::string_view utf8) {
    return writeAttribute(name, length, utf8);
}

XmlStream& XmlStream::text(const QString& text) {
    if (text.isEmpty()) return *this;
    char* p = out_.room(1 + textRoom(unitsOf(text)));
    *p++ = '>';
    open_.back().content = true;
    out_.end(putEscaped(p, text, Escape::Text));
    return *this;
}

template <class Text>
XmlStream& XmlStream::writeLeaf(const char* tag, std::size_t length, const Text& text) {
    const std::size_t n = unitsOf(text);
    char* p = out_.room(lineRoom() + 2 * length + 5 + textRoom(n));
    p = startChild(p);
    *p++ = '<';
    p = put(p, tag, length);
    if (n == 0) {
        p = put(p, " />", 3);
    } else {
        *p++ = '>';
        p = putEscaped(p, text, Escape::Text);
        p = put(p, "</", 2);
        p = put(p, tag, length);
        *p++ = '>';
    }
    out_.end(p);
    return *this;
}

XmlStream& XmlStream::leaf(const char* tag, std::size_t length, const QString& text) {
    return writeLeaf(tag, length, text);
}

XmlStream& XmlStream::leaf(const char* tag, std::size_t length, std::string_view utf8) {
    return writeLeaf(tag, length, utf8);
}

void XmlStream::close() {
    const Open element = open_.back();
    open_.pop_back();
    char* p = out_.room(lineRoom() + element.length + 3);
    if (element.children) p = newLine(p, depth_ + open_.size());
    if (element.content) {
        p = put(p, "</", 2);
        p = put(p, element.tag, element.length);
        *p++ = '>';
    } else {
        p = put(p, " />", 3);
    }
    out_.end(p);
}

// Writes the parts of a file into the device on a thread of its own, one part at a time, so the
// next part is made while the last one goes to the disk.
class DeviceWriter {
public:
    DeviceWriter(QIODevice& device, std::size_t room) : device_(device) {
        pending_.room(room);
        thread_ = std::thread([this] { run(); });
    }
    ~DeviceWriter() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        work_.notify_one();
        thread_.join();
    }

    // Takes the bytes of `part` once the part before it is written, and gives back that part's
    // emptied buffer in its place. Throws the error of a failed earlier write.
    void hand(ByteBuffer& part) {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return pending_.empty(); });
        if (failed_) throw ZuboError(error_);
        pending_.swap(part);
        part.clear();
        work_.notify_one();
    }

    // Waits until every part handed over is written; throws the error of a failed write.
    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return pending_.empty(); });
        if (failed_) throw ZuboError(error_);
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (pending_.empty()) return;
            // Nothing after a failed write reaches the device; the file is thrown away.
            const bool skip = failed_;
            lock.unlock();
            bool failed = false;
            QString error;
            if (!skip) {
                const qint64 size = static_cast<qint64>(pending_.size());
                failed = device_.write(pending_.data(), size) != size;
                if (failed) error = device_.errorString();
            }
            lock.lock();
            if (failed) {
                failed_ = true;
                error_ = error;
            }
            pending_.clear();
            idle_.notify_all();
        }
    }

    QIODevice& device_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    ByteBuffer pending_;  // the part being written; empty when the thread is idle
    bool failed_ = false;
    QString error_;
    bool stopping_ = false;
    std::thread thread_;
};

// Depths: ENVELOPE 0, BODY 1, IMPORTDATA 2, REQUESTDESC and REQUESTDATA 3, TALLYMESSAGE 4.
EnvelopeWriter::EnvelopeWriter(QIODevice& device, const QString& newline, const QString& reportName,
                               const QString& company, const QString& importDups)
    : device_(device), newline_(newline), stream_(buffer_, newline, 4) {
    buffer_.room(kBufferRoom);
    XmlElement header(QStringLiteral("HEADER"));
    header.add("TALLYREQUEST", QStringLiteral("Import Data"));
    XmlElement desc(QStringLiteral("REQUESTDESC"));
    desc.add("REPORTNAME", reportName);
    XmlElement& statics = desc.add("STATICVARIABLES");
    statics.add("SVCURRENTCOMPANY", company);
    statics.add("IMPORTDUPS", importDups);

    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + newline_;
    text += QLatin1String("<ENVELOPE>") + newline_ + indent(1) + serialize(header, 1, newline_);
    text += newline_ + indent(1) + QLatin1String("<BODY>");
    text += newline_ + indent(2) + QLatin1String("<IMPORTDATA>");
    text += newline_ + indent(3) + serialize(desc, 3, newline_);
    write(text);
}

EnvelopeWriter::~EnvelopeWriter() = default;

void EnvelopeWriter::writeMessage(std::unique_ptr<XmlElement> content) {
    XmlElement message(QStringLiteral("TALLYMESSAGE"));
    message.set("xmlns:UDF", QStringLiteral("TallyUDF"));
    message.add(std::move(content));
    QString text;
    if (messages_ == 0) text = newline_ + indent(3) + QLatin1String("<REQUESTDATA>");
    text += newline_ + indent(4) + serialize(message, 4, newline_);
    write(text);
    ++messages_;
}

XmlStream& EnvelopeWriter::beginMessage() {
    QString text;
    if (messages_ == 0) text = newline_ + indent(3) + QLatin1String("<REQUESTDATA>");
    text += newline_ + indent(4);
    buffer_.append(text.toStdString());
    stream_.open("TALLYMESSAGE").attribute("xmlns:UDF", QStringLiteral("TallyUDF"));
    return stream_;
}

void EnvelopeWriter::endMessage() {
    while (stream_.openCount() > 0) stream_.close();
    ++messages_;
    flush(false);
}

void EnvelopeWriter::finish() {
    if (finished_) return;
    finished_ = true;
    QString text = newline_ + indent(3);
    text += messages_ == 0 ? QStringLiteral("<REQUESTDATA />") : QStringLiteral("</REQUESTDATA>");
    text += newline_ + indent(2) + QLatin1String("</IMPORTDATA>");
    text += newline_ + indent(1) + QLatin1String("</BODY>");
    text += newline_ + QLatin1String("</ENVELOPE>");
    write(text);
}

void EnvelopeWriter::write(const QString& text) {
    buffer_.append(text.toStdString());
    flush(finished_);
}

void EnvelopeWriter::flush(bool always) {
    if (!always && buffer_.size() < kFlushBytes) return;
    // A file of one part is written at once; a larger one by the writer's thread.
    if (!writer_ && !always) writer_ = std::make_unique<DeviceWriter>(device_, kBufferRoom);
    if (writer_) {
        if (!buffer_.empty()) writer_->hand(buffer_);
        if (always) writer_->wait();
        return;
    }
    if (buffer_.empty()) return;
    const qint64 size = static_cast<qint64>(buffer_.size());
    const bool written = device_.write(buffer_.data(), size) == size;
    buffer_.clear();  // keeps the reserved room
    if (!written) throw ZuboError(device_.errorString());
}

AtomicFile::AtomicFile(const QString& path) : file_(std::make_unique<QSaveFile>(path)) {
    if (!file_->open(QIODevice::WriteOnly)) {
        throw ZuboError(QStringLiteral("%1: %2").arg(path, file_->errorString()));
    }
}

// A file not committed is thrown away, so the earlier one stays.
AtomicFile::~AtomicFile() {
    if (file_->isOpen()) file_->cancelWriting();
}

QIODevice& AtomicFile::device() { return *file_; }

void AtomicFile::commit(const StepRunner& runner) {
    bool committed = false;
    run_step(runner, "commit", [this, &committed] { committed = file_->commit(); });
    if (!committed) {
        throw ZuboError(QStringLiteral("%1: %2").arg(file_->fileName(), file_->errorString()));
    }
}

}  // namespace zubo::interchange
