#include "interchange/xml_writer.h"

#include <QSaveFile>

#include "common/errors.h"

namespace zubo::interchange {

namespace {
// The text gathered before it goes to the file in one write.
constexpr std::size_t kFlushBytes = 1 << 20;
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

// True when the text holds nothing to drop or escape (the common case), checked in one pass.
bool isPlain(const QString& text, bool attribute) {
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == '&' || u == '<' || u == '>' || (attribute && u == '"') ||
            (u >= 0xD800 && u <= 0xDFFF) || u >= 0xFFFE) {
            return false;
        }
    }
    return true;
}

}  // namespace

QString xmlAllowedText(const QString& text) {
    QString out;
    out.reserve(text.size());
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        const ushort u = c.unicode();
        if (c.isHighSurrogate()) {
            if (i + 1 < n && text[i + 1].isLowSurrogate()) {
                out += c;
                out += text[++i];
            }
            continue;  // a lone high surrogate
        }
        if (c.isLowSurrogate()) continue;  // a lone low surrogate
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) continue;
        if (u == 0xFFFE || u == 0xFFFF) continue;
        out += c;
    }
    return out;
}

QString escapeText(const QString& text) {
    if (isPlain(text, false)) return text;
    QString out;
    const QString clean = xmlAllowedText(text);
    out.reserve(clean.size() + 8);
    for (const QChar c : clean) {
        switch (c.unicode()) {
            case '&':
                out += QLatin1String("&amp;");
                break;
            case '<':
                out += QLatin1String("&lt;");
                break;
            case '>':
                out += QLatin1String("&gt;");
                break;
            default:
                out += c;
        }
    }
    return out;
}

QString escapeAttribute(const QString& text) {
    if (isPlain(text, true)) return text;
    QString out;
    const QString clean = xmlAllowedText(text);
    out.reserve(clean.size() + 8);
    for (const QChar c : clean) {
        switch (c.unicode()) {
            case '&':
                out += QLatin1String("&amp;");
                break;
            case '<':
                out += QLatin1String("&lt;");
                break;
            case '>':
                out += QLatin1String("&gt;");
                break;
            case '"':
                out += QLatin1String("&quot;");
                break;
            // A parser turns raw breaks and tabs in an attribute into blanks; the references keep
            // them.
            case '\n':
                out += QLatin1String("&#10;");
                break;
            case '\r':
                out += QLatin1String("&#13;");
                break;
            case '\t':
                out += QLatin1String("&#09;");
                break;
            default:
                out += c;
        }
    }
    return out;
}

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

char* put(char* p, const char* literal, std::size_t n) {
    std::memcpy(p, literal, n);
    return p + n;
}

// xmlAllowedText, escapeText or escapeAttribute, the "&#4;" references and the UTF-8 encoding,
// in one pass over the text.
void appendEscaped(ByteBuffer& out, const QString& text, bool attribute) {
    const QChar* in = text.constData();
    const int n = text.size();
    // At most six bytes for one UTF-16 unit ("&quot;"; a surrogate pair takes four for two).
    char* const start = out.room(6 * static_cast<std::size_t>(n));
    char* p = start;
    for (int i = 0; i < n; ++i) {
        const char16_t u = in[i].unicode();
        if (u < 0x80) {
            if (u >= 0x20 && u != '&' && u != '<' && u != '>' && u != '"' && u != ';') {
                *p++ = static_cast<char>(u);
                continue;
            }
            switch (u) {
                case '&':
                    p = put(p, "&amp;", 5);
                    break;
                case '<':
                    p = put(p, "&lt;", 4);
                    break;
                case '>':
                    p = put(p, "&gt;", 4);
                    break;
                case '"':
                    p = attribute ? put(p, "&quot;", 6) : put(p, "\"", 1);
                    break;
                case '\n':
                    p = attribute ? put(p, "&#10;", 5) : put(p, "\n", 1);
                    break;
                case '\r':
                    p = attribute ? put(p, "&#13;", 5) : put(p, "\r", 1);
                    break;
                case '\t':
                    p = attribute ? put(p, "&#09;", 5) : put(p, "\t", 1);
                    break;
                case ';':
                    // Tally wants its "&#4;" itself, not the escaped ampersand
                    // (fixTallyReferences).
                    if (p - start >= 7 && std::memcmp(p - 7, "&amp;#4", 7) == 0) {
                        p -= 7;
                        p = put(p, "&#4;", 4);
                    } else {
                        *p++ = ';';
                    }
                    break;
                default:
                    break;  // other control characters are dropped
            }
        } else if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < n && in[i + 1].isLowSurrogate()) {
                p = putUtf8(p, QChar::surrogateToUcs4(in[i], in[i + 1]));
                ++i;
            }  // a lone high surrogate is dropped
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            // a lone low surrogate is dropped
        } else if (u != 0xFFFE && u != 0xFFFF) {
            p = putUtf8(p, u);
        }
    }
    out.advance(static_cast<std::size_t>(p - start));
}

constexpr int kMaxIndentDepth = 64;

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
    : out_(out), depth_(depth) {
    lineStart_ = newline.toStdString();
    newlineSize_ = lineStart_.size();
    lineStart_.append(2 * kMaxIndentDepth, ' ');
    open_.reserve(16);
}

void XmlStream::newLine(int depth) {
    if (depth <= kMaxIndentDepth) {
        out_.append(lineStart_.data(), newlineSize_ + 2 * static_cast<std::size_t>(depth));
        return;
    }
    out_.append(lineStart_.data(), newlineSize_);
    for (int i = 0; i < depth; ++i) out_.append("  ", 2);
}

void XmlStream::startChild() {
    if (open_.empty()) return;
    Open& parent = open_.back();
    if (!parent.content) out_.push('>');
    parent.content = true;
    parent.children = true;
    newLine(depth_ + static_cast<int>(open_.size()));
}

XmlStream& XmlStream::open(const char* tag, std::size_t length) {
    startChild();
    out_.push('<');
    out_.append(tag, length);
    open_.push_back({tag, length});
    return *this;
}

XmlStream& XmlStream::attribute(const char* name, std::size_t length, const QString& value) {
    out_.push(' ');
    out_.append(name, length);
    out_.append("=\"", 2);
    appendEscaped(out_, value, true);
    out_.push('"');
    return *this;
}

XmlStream& XmlStream::text(const QString& text) {
    if (text.isEmpty()) return *this;
    out_.push('>');
    open_.back().content = true;
    appendEscaped(out_, text, false);
    return *this;
}

XmlStream& XmlStream::leaf(const char* tag, std::size_t length, const QString& value) {
    startChild();
    out_.push('<');
    out_.append(tag, length);
    if (value.isEmpty()) {
        out_.append(" />", 3);
    } else {
        out_.push('>');
        appendEscaped(out_, value, false);
        out_.append("</", 2);
        out_.append(tag, length);
        out_.push('>');
    }
    return *this;
}

void XmlStream::close() {
    const Open element = open_.back();
    open_.pop_back();
    if (element.children) newLine(depth_ + static_cast<int>(open_.size()));
    if (element.content) {
        out_.append("</", 2);
        out_.append(element.tag, element.length);
        out_.push('>');
    } else {
        out_.append(" />", 3);
    }
}

// Depths: ENVELOPE 0, BODY 1, IMPORTDATA 2, REQUESTDESC and REQUESTDATA 3, TALLYMESSAGE 4.
EnvelopeWriter::EnvelopeWriter(QIODevice& device, const QString& newline, const QString& reportName,
                               const QString& company, const QString& importDups)
    : device_(device), newline_(newline), stream_(buffer_, newline, 4) {
    buffer_.room(kFlushBytes + 64 * 1024);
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
    if (buffer_.empty() || (!always && buffer_.size() < kFlushBytes)) return;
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

void AtomicFile::commit() {
    if (!file_->commit()) {
        throw ZuboError(QStringLiteral("%1: %2").arg(file_->fileName(), file_->errorString()));
    }
}

}  // namespace zubo::interchange
