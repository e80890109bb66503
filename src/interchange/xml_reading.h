// Reading Tally XML files safely: the file's bytes decoded (strict UTF-8, else strict UTF-16),
// the four cleanings Tally files need before an XML parser accepts them, applied as the text
// streams in, and a reader that hands over one element tree of interest at a time.
//
// Nothing here expands entities: a DOCTYPE is refused outright (Tally writes none), so no
// declared entity, internal or external, can ever be referred to. Memory stays bounded by a few
// megabytes of the file's mapping (the pages read are given back), one read's worth of text and
// the one tree being built.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QString>
#include <QXmlStreamAttributes>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zubo::interchange {

// --- decoding ---

// `Unread`: neither UTF-8 nor UTF-16 (a Latin-1 file, another code page), which is refused.
enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Unread };

// Which decoding a file's bytes take: UTF-8 when they are valid UTF-8 from start to end (a
// leading byte-order mark allowed), else UTF-16: its byte-order mark gives the order; without
// one, the first character does, since an XML text begins with "<" or a blank, one byte of which
// is zero in UTF-16 (zero first: big-endian). Bytes that are neither are `Unread`. `bomBytes` is
// the length of the mark to skip.
struct DecodingChoice {
    TextEncoding encoding = TextEncoding::Utf8;
    int bomBytes = 0;
};
DecodingChoice chooseDecoding(const char* data, qint64 size);
bool isValidUtf8(const char* data, qint64 size);

// The decoded text of a file, read in pieces. UTF-16 is decoded strictly: an odd number of
// bytes or a surrogate without its partner is an error, reported by read() as a thrown
// ZuboError.
class DecodedFile {
public:
    // Throws ZuboError when the file cannot be opened, or is in an encoding it does not read
    // (naming the encoding the file's XML declaration gives, if any).
    explicit DecodedFile(const QString& path);
    ~DecodedFile();
    DecodedFile(const DecodedFile&) = delete;
    DecodedFile& operator=(const DecodedFile&) = delete;

    // About `maxChars` characters of text (a little fewer or more at a character's edge);
    // empty at the end.
    QString read(int maxChars);
    // For a UTF-8 file: the next bytes not yet read, about `maxBytes` of them and ending at a
    // character's end, checked valid already; false at the end.
    bool readUtf8(int maxBytes, const char** bytes, int* size);
    TextEncoding encoding() const { return choice_.encoding; }

private:
    void giveBackReadPages();

    QFile file_;
    QByteArray owned_;  // when the file could not be mapped
    const char* data_ = nullptr;
    qint64 size_ = 0;
    qint64 pos_ = 0;
    qint64 released_ = 0;  // the mapped pages before it are given back to the system
    DecodingChoice choice_;
};

// --- cleaning ---

// The four cleanings over a whole text, in order: control characters other than tab, line feed
// and carriage return deleted; decimal and hexadecimal references to those characters
// deleted; every "&" that begins no entity or character reference written as "&amp;".
QString cleanXmlText(const QString& text);

// The same cleanings applied to a text that arrives in pieces: the concatenation of what
// feed() returns, finished by feed(QString(), true), is exactly cleanXmlText of the
// concatenated input, wherever the pieces are cut. A reference cut in two is held back until
// the rest arrives.
//
// All four run in one pass: each later cleaning reads what the one before lets through, a
// character at a time, and only a possible reference is held; runs of text without a control
// character or an "&" are copied whole.
class XmlCleaner {
public:
    QString feed(const QString& piece, bool final = false);
    // The same over the bytes of valid UTF-8 text cut at characters' ends, cleaned as bytes:
    // the result is the cleaned text in UTF-8.
    QByteArray feedUtf8(const char* bytes, int size, bool final = false);

private:
    void finish();
    void toDecimal(QChar c);
    void toHex(QChar c);
    void toAmpersand(QChar c);
    bool idle() const { return decimalLength_ == 0 && hexLength_ == 0 && ampState_ == 0; }

    // What the two reference deletions hold: a possible reference from its "&" on (never
    // longer than the longest reference and one more character).
    QChar decimal_[8];
    int decimalLength_ = 0;
    QChar hex_[8];
    int hexLength_ = 0;
    // The "&" escaping: how far the text after an "&" has gone towards a reference (0: no "&"
    // pending), and that text.
    int ampState_ = 0;
    QString afterAmp_;
    // Where the cleaned text goes: text, or UTF-8 bytes, where kForeign stands for the one
    // character of two to four bytes being read (it can never be part of a reference).
    void put(QChar c);
    void put(QLatin1String text);
    QString* text_ = nullptr;
    QByteArray* bytes_ = nullptr;
    const char* foreign_ = nullptr;
    int foreignLength_ = 0;
};

// A read-only stream of cleaned text over a source of text pieces.
class CleanXMLStream {
public:
    using Source = std::function<QString(int maxChars)>;
    explicit CleanXMLStream(Source source) : source_(std::move(source)) {}
    // Over a file: a UTF-8 file's bytes are decoded and cleaned in the same pass.
    explicit CleanXMLStream(DecodedFile& file);
    // The next cleaned text, empty at the end.
    QString read(int size);
    // The same in UTF-8.
    QByteArray readUtf8(int size);

private:
    Source source_;
    DecodedFile* utf8File_ = nullptr;
    XmlCleaner cleaner_;
    bool done_ = false;
};

// --- element trees ---

// One element as the reader built it: its name as written (a prefix is part of the name), its
// attributes, the text before its first child (the whole text of a leaf) and its children.
//
// Nothing here recurses on the depth of the tree: the reader refuses a tree deeper than
// kMaxXmlDepth anyway, but searching and destroying walk an explicit stack, so that no file can
// run the process out of stack whatever it holds.
struct XmlNode {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    std::vector<std::unique_ptr<XmlNode>> children;

    XmlNode() = default;
    ~XmlNode();
    XmlNode(XmlNode&&) = default;
    XmlNode& operator=(XmlNode&&) = default;

    const XmlNode* child(const QString& childName) const;
    // The text of the first child of that name; nullopt without one.
    std::optional<QString> childText(const QString& childName) const;
    QString attribute(const QString& attributeName) const;
    bool hasAttribute(const QString& attributeName) const;
    // Every element of that name below this one, in document order.
    void descendants(const QString& elementName, std::vector<const XmlNode*>* out) const;
    const XmlNode* firstDescendant(const QString& elementName) const;
    void clear();
};

// How many levels of elements a tree of interest may hold below its own element. Tally's
// deepest records nest about a dozen; a file past this is refused as malformed.
inline constexpr int kMaxXmlDepth = 256;
// How many attributes one element may carry. Tally's elements carry three at most; the XML
// parser checks each new attribute against all before it, so a start tag of a hundred thousand
// would take it half a minute. The tag is refused, with its line, before the parser sees it.
inline constexpr int kMaxXmlAttributes = 1000;

// Why a file could not be read: the reader's message and where.
struct XmlReadError {
    QString message;
    qint64 line = 0;
    QString text() const;
};

// Parses the cleaned stream without namespace processing and calls `onElement` at the end of
// every element named in `targets` (wherever it stands), then empties that element. Only
// target elements and what they hold are kept; a tree nested deeper than kMaxXmlDepth below
// its target element stops the reading with an error at that line, and so does an element of
// more than kMaxXmlAttributes attributes, wherever it stands. `pause` runs after every 2000th
// element end. Returns the error that stopped it (a DOCTYPE, XML that is not well formed, a cut-off
// file, an error thrown by `onElement` or by decoding), or nullopt when the whole file was read.
std::optional<XmlReadError> readXmlElements(CleanXMLStream& stream, const QSet<QString>& targets,
                                            const std::function<void(const XmlNode&)>& onElement,
                                            const std::function<void()>& pause = {});

// The same over a file: decoding, cleaning and reading.
std::optional<XmlReadError> readXmlFileElements(
    const QString& path, const QSet<QString>& targets,
    const std::function<void(const XmlNode&)>& onElement, const std::function<void()>& pause = {});

}  // namespace zubo::interchange
