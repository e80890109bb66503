// The one XML writer of the Tally files: a small element tree, its serialisation with two-blank
// indentation, a stream that writes the same layout element by element without building a tree,
// and the envelope written message by message into a file that only appears when the whole
// document was written. Tally reads these files by their exact text, so the layout
// (attribute order, empty-element tags, the "&#4;" references) is fixed here and nowhere else.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/long_change.h"

class QIODevice;
class QSaveFile;

namespace zubo::interchange {

// One element: attributes in the order set, a text or children (never both in these files).
class XmlElement {
public:
    explicit XmlElement(QString tag, QString text = QString())
        : tag_(std::move(tag)), text_(std::move(text)) {}

    // Appends a child and returns it; the reference stays valid as more children are added.
    XmlElement& add(const QString& tag, const QString& text = QString());
    XmlElement& add(const char* tag, const QString& text = QString()) {
        return add(QString::fromLatin1(tag), text);
    }
    XmlElement& add(std::unique_ptr<XmlElement> child);
    // Sets an attribute: a new name goes last, a known one keeps its place.
    XmlElement& set(const QString& name, const QString& value);
    XmlElement& set(const char* name, const QString& value) {
        return set(QString::fromLatin1(name), value);
    }

    const QString& tag() const { return tag_; }
    const QString& text() const { return text_; }
    void setText(const QString& text) { text_ = text; }
    const std::vector<std::pair<QString, QString>>& attributes() const { return attributes_; }
    const std::vector<std::unique_ptr<XmlElement>>& children() const { return children_; }
    // The first child of the tag, or nullptr.
    const XmlElement* child(const QString& tag) const;

private:
    QString tag_;
    QString text_;
    std::vector<std::pair<QString, QString>> attributes_;
    std::vector<std::unique_ptr<XmlElement>> children_;
};

// The characters XML 1.0 allows: tab, the line breaks, U+0020 upwards but U+FFFE and U+FFFF, and
// whole surrogate pairs. Anything else is dropped, so one stray control character in a name
// cannot make the file unreadable.
QString xmlAllowedText(const QString& text);
QString escapeText(const QString& text);
QString escapeAttribute(const QString& text);

// The element at `depth` levels of two blanks: children on lines of their own, one level
// deeper, the closing tag on its own line; a leaf's text exactly as set; an element without
// text or children as "<TAG />". The first line is not indented (the caller places it), and
// Tally's "&#4;" references are restored (see fixTallyReferences).
QString serialize(const XmlElement& element, int depth, const QString& newline);

// Escaping turns the "&#4;" that starts Tally's "Applicable" / "Any" values into "&amp;#4;";
// Tally wants the reference itself. Applied over all written text.
QString fixTallyReferences(QString text);

// The platform's line break: CR LF on Windows, LF elsewhere.
QString platformNewline();

// Bytes gathered for one write to a file: written through a pointer, grown by doubling.
class ByteBuffer {
public:
    // Room for `n` more bytes at the end; advance() counts those written, or end() takes the
    // pointer one past the last of them.
    char* room(std::size_t n) {
        if (size_ + n > capacity_) grow(size_ + n);
        return data_.get() + size_;
    }
    void advance(std::size_t n) { size_ += n; }
    void end(const char* last) { size_ = static_cast<std::size_t>(last - data_.get()); }
    void append(const char* bytes, std::size_t n) {
        std::memcpy(room(n), bytes, n);
        size_ += n;
    }
    void append(const std::string& bytes) { append(bytes.data(), bytes.size()); }
    void push(char c) {
        *room(1) = c;
        ++size_;
    }
    const char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    void swap(ByteBuffer& other) {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

private:
    void grow(std::size_t need);

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Writes elements straight into UTF-8 text in the layout of serialize(), so a large file needs
// no element object per element: `open` starts an element whose attributes may follow until its
// first child or text, `leaf` writes a whole element of text, `close` ends the innermost open
// one. Texts are cleaned, escaped and encoded in one pass, with the same "&#4;" references.
// A text comes as a QString, or as UTF-8 bytes (the program's literals and the numbers it
// formats), which are escaped alike. Tags and attribute names are the program's own literals,
// written as they are.
class XmlStream {
public:
    // Elements opened with nothing open stand at `depth`; the caller places their first line.
    XmlStream(ByteBuffer& out, const QString& newline, int depth);

    template <std::size_t N>
    XmlStream& open(const char (&tag)[N]) {
        return open(tag, N - 1);
    }
    template <std::size_t N>
    XmlStream& attribute(const char (&name)[N], const QString& value) {
        return attribute(name, N - 1, value);
    }
    template <std::size_t N>
    XmlStream& attribute(const char (&name)[N], std::string_view utf8) {
        return attribute(name, N - 1, utf8);
    }
    template <std::size_t N, std::size_t M>
    XmlStream& attribute(const char (&name)[N], const char (&value)[M]) {
        return attribute(name, N - 1, std::string_view(value, M - 1));
    }
    template <std::size_t N>
    XmlStream& leaf(const char (&tag)[N], const QString& text) {
        return leaf(tag, N - 1, text);
    }
    template <std::size_t N>
    XmlStream& leaf(const char (&tag)[N], std::string_view utf8) {
        return leaf(tag, N - 1, utf8);
    }
    template <std::size_t N, std::size_t M>
    XmlStream& leaf(const char (&tag)[N], const char (&text)[M]) {
        return leaf(tag, N - 1, std::string_view(text, M - 1));
    }
    // The open element's text; an element with text takes no children.
    XmlStream& text(const QString& text);
    void close();
    // Open elements, the outermost first.
    int openCount() const { return static_cast<int>(open_.size()); }

    XmlStream& open(const char* tag, std::size_t length);
    XmlStream& attribute(const char* name, std::size_t length, const QString& value);
    XmlStream& attribute(const char* name, std::size_t length, std::string_view utf8);
    XmlStream& leaf(const char* tag, std::size_t length, const QString& text);
    XmlStream& leaf(const char* tag, std::size_t length, std::string_view utf8);

private:
    // Ends the parent's start tag when this is its first child and starts the child's line;
    // `p` has room for lineRoom() bytes. Returns the end.
    char* startChild(char* p);
    std::size_t lineRoom() const { return 1 + newline_.size() + 2 * (depth_ + open_.size()); }
    char* newLine(char* p, std::size_t depth) const;
    template <class Text>
    XmlStream& writeLeaf(const char* tag, std::size_t length, const Text& text);
    template <class Text>
    XmlStream& writeAttribute(const char* name, std::size_t length, const Text& value);

    struct Open {
        const char* tag;
        std::size_t length;
        bool content = false;  // a child or text was written, so the start tag is closed
        bool children = false;
    };
    ByteBuffer& out_;
    std::string newline_;
    std::size_t depth_;
    std::vector<Open> open_;
};

class DeviceWriter;

// An import envelope ("ENVELOPE" / "HEADER" / "BODY" / "IMPORTDATA" with its request
// description), written into `device` as the messages come, so that only one voucher or master
// is held at a time. `finish()` closes the document. Once a file grows past its first large
// part, each part goes to the device on a thread of its own while the next one is made; the
// device is not touched from anywhere else until finish() returns or the writer is destroyed.
class EnvelopeWriter {
public:
    EnvelopeWriter(QIODevice& device, const QString& newline, const QString& reportName,
                   const QString& company, const QString& importDups);
    ~EnvelopeWriter();
    // One "TALLYMESSAGE" holding the master or voucher.
    void writeMessage(std::unique_ptr<XmlElement> content);
    // One "TALLYMESSAGE" whose content the returned stream writes, ended by endMessage().
    XmlStream& beginMessage();
    void endMessage();
    void finish();
    int messageCount() const { return messages_; }

private:
    void write(const QString& text);
    // Hands the buffered text to the device once enough has gathered (or always, at the end).
    void flush(bool always);

    QIODevice& device_;
    QString newline_;
    ByteBuffer buffer_;
    XmlStream stream_;
    std::unique_ptr<DeviceWriter> writer_;  // from the first large part on
    int messages_ = 0;
    bool finished_ = false;
};

// Writes a file through QSaveFile: `body` writes into the device; only when it returns and the
// whole text reached the disk is the earlier file replaced. Any failure (an exception from
// `body`, a write or the final rename) leaves the earlier file, or none, and throws ZuboError
// with the reason. Forcing the file to the disk and moving it into place are the step "commit" of
// `runner`.
template <class Body>
void writeFileAtomically(const QString& path, Body&& body, const StepRunner& runner = {});

// Non-template part of writeFileAtomically.
class AtomicFile {
public:
    explicit AtomicFile(const QString& path);
    ~AtomicFile();
    QIODevice& device();
    void commit(const StepRunner& runner = {});

private:
    std::unique_ptr<QSaveFile> file_;
};

template <class Body>
void writeFileAtomically(const QString& path, Body&& body, const StepRunner& runner) {
    AtomicFile file(path);
    body(file.device());
    file.commit(runner);
}

}  // namespace zubo::interchange
