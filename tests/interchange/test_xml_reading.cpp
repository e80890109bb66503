// Reading Tally files: the cleaning applied as text streams in must equal the whole-text
// cleaning wherever the pieces are cut; the decoding choice; and the reader's refusals.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include "common/errors.h"
#include "interchange/xml_reading.h"

using namespace zubo;
using namespace zubo::interchange;

namespace {

// Builds a string one UTF-16 unit at a time, so a test text can carry a NUL or other control unit
// in its middle, where a C string literal would end or be awkward to write.
QString fromUnits(std::initializer_list<char16_t> units) {
    QString s;
    for (char16_t u : units) s.append(QChar(u));
    return s;
}

// Texts where every cleaning meets a piece boundary somewhere.
const QStringList& trickyTexts() {
    // A function-local static: it is built once on the first call and shared by every test.
    // Callers that take it by value, as the UTF-8 test does, get their own copy to append to.
    static const QStringList texts = {
        QStringLiteral("<A>Tom & Jerry &amp; &lt; &#38; &#x26; &#xZZ; &#; &x; &;</A>"),
        QStringLiteral(
            "&#4; Applicable &#11;&#12;&#13;&#9;&#31;&#32;&#04;&#x1f;&#X1F;&#x1F;&#x20;"),
        QStringLiteral("&#x&#4;1;&#&#4;4; &#1") + QChar(0x02) + QStringLiteral(";"),
        QStringLiteral("a") + QChar(0x01) + QStringLiteral("b\tc\nd\re") + QChar(0x1F) +
            QStringLiteral("&#xb;&#xB;&#xe;&#x10;&#x19;&#xa;&#xd;"),
        QStringLiteral("&&&amp&amp;&#&#x&#xg;&abc1;&abc;&"),
        QStringLiteral("<N>Rama & Sons</N><M>&#0;&#8;&#14;&#19;&#20;&#29;&#30;</M>&#x0;&#x8;&#xc;"),
        QStringLiteral("trailing &#"),
        QStringLiteral("trailing &#x1"),
        QStringLiteral("trailing &abc"),
        fromUnits({u'&', u'#', 0x00, u'4', u';', u'&', 0x0B, u'a', u';'}),
        QStringLiteral("&&#1;#x1;&a&#4;mp;&#&#x4;4;&#x&#x4;1;&&&#4;#4;"),
        QStringLiteral("&#10;&#1x;&#x1g;&#xa&#1;;&amp&#x1;;&abcdefghijklmnopqrstuvwxyz"),
        QStringLiteral("&#12&#x1f;;&#3&#4;1;&#x1&#4;f;&#x&#4;&#4;1f;&##4;&#x#4;") + QChar(0x1F) +
            QStringLiteral("&") + QChar(0x08) + QStringLiteral("#4;"),
    };
    return texts;
}

// Runs one XmlCleaner over the text, split at the given cut positions in order, then makes a final
// empty feed with the end flag set. Cuts must be non-decreasing and within 0..size. For example,
// "trailing &#" with cuts {9} is fed as "trailing " and "&#", and only the end feed can settle the
// unfinished reference.
QString streamClean(const QString& text, const std::vector<int>& cuts) {
    XmlCleaner cleaner;
    QString out;
    int from = 0;
    // When a cut equals the previous one, mid returns an empty piece, so feed must accept empty
    // input without changing its state.
    for (int cut : cuts) {
        out += cleaner.feed(text.mid(from, cut - from));
        from = cut;
    }
    out += cleaner.feed(text.mid(from));
    out += cleaner.feed(QString(), true);
    return out;
}

}  // namespace

TEST(XmlCleaning, WholeTextCleaningDoesWhatEachStepSays) {
    // The last two rows trace how the steps follow one another. In "&#x&#4;1;" the decimal step
    // removes "&#4;", which leaves "&#x1;", and the hex step then removes that, giving "". In
    // "&#&#4;4;" the removal leaves "&#4;", which the decimal step does not look at again, so it
    // stays.
    struct Row {
        const char* why;
        QString in;
        QString out;
    } rows[] = {
        {"controls go, tab and line breaks stay", QStringLiteral("a") + QChar(0x04) + "b\t\n\r",
         "ab\t\n\r"},
        {"decimal references to controls go", "x&#4;y&#11;&#9;&#31;&#32;&#04;", "xy&#9;&#32;&#04;"},
        {"hexadecimal references go in either case", "&#x4;&#XB;&#x1f;&#x1F;&#x20;&#xA;",
         "&#x20;&#xA;"},
        {"a bare & is escaped, references stay", "A & B &amp; &#38; &#x26; &#X26;",
         "A &amp; B &amp; &#38; &#x26; &amp;#X26;"},
        {"a deletion may leave a reference the next step removes", "&#x&#4;1;", ""},
        {"a deletion is not rescanned by its own step", "&#&#4;4;", "&#4;"},
    };
    // The rows also pin some edges: "&#04;", with a leading zero, is kept. An upper-case "&#X26;"
    // is escaped as a bare &, while "&#XB;" is removed.
    for (const Row& row : rows) EXPECT_EQ(cleanXmlText(row.in), row.out) << row.why;
}

// For every tricky text, the streamed result must equal the whole-text result at every single cut
// from 0 to size, including the empty first and last pieces. It must also match at every ordered
// pair of cuts and with one character per piece. The pair loop is quadratic in length, and
// ASSERT_EQ ends the whole test at the first mismatch.
TEST(XmlCleaning, StreamEqualsWholeTextAtEverySplit) {
    for (const QString& text : trickyTexts()) {
        const QString whole = cleanXmlText(text);
        for (int cut = 0; cut <= text.size(); ++cut) {
            ASSERT_EQ(streamClean(text, {cut}), whole) << text.toStdString() << " cut " << cut;
        }
        for (int a = 0; a <= text.size(); ++a) {
            for (int b = a; b <= text.size(); ++b) {
                ASSERT_EQ(streamClean(text, {a, b}), whole) << text.toStdString();
            }
        }
        // Positions 1 to size-1 make each piece exactly one character long.
        std::vector<int> everyChar;
        for (int i = 1; i < text.size(); ++i) everyChar.push_back(i);
        EXPECT_EQ(streamClean(text, everyChar), whole) << text.toStdString();
    }
}

// The same equality holds at the byte level through feedUtf8. The output is compared with the
// UTF-8 of the whole-text result.
TEST(XmlCleaning, Utf8BytesCleanAsTheirTextAtEveryCharacterEdge) {
    QStringList texts = trickyTexts();
    texts << QStringLiteral("₹ 50 &#4;नमस्ते & 😀&#x1f;é&#x1F;ü&") + QString(1, QChar(0x01)) +
                 QStringLiteral("😀&amp;")
          // Plain runs longer than eight bytes with the special bytes at every offset.
          << QString(17, QLatin1Char('a')) + QChar(0x01) + QString(9, QLatin1Char('b')) +
                 QStringLiteral("\n\t\r") + QString(11, QLatin1Char('c')) + QStringLiteral("&x") +
                 QString(8, QLatin1Char('d')) + QChar(0x1F) + QStringLiteral("ä") +
                 QString(7, QLatin1Char('e')) + QStringLiteral("&#4;") + QChar(0x7F);
    for (const QString& text : texts) {
        const QByteArray bytes = text.toUtf8();
        const QString whole = cleanXmlText(text);
        for (int cut = 0; cut <= bytes.size(); ++cut) {
            // A byte whose top two bits are 10 is a UTF-8 continuation byte, so skipping those
            // cuts keeps every boundary between whole characters. The cut at bytes.size() is kept
            // and leaves an empty second piece.
            if (cut < bytes.size() && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
                continue;
            XmlCleaner cleaner;
            QByteArray out = cleaner.feedUtf8(bytes.constData(), cut);
            out += cleaner.feedUtf8(bytes.constData() + cut, bytes.size() - cut);
            // A null pointer with length 0 and the end flag set is the byte-level counterpart of
            // the final empty feed.
            out += cleaner.feedUtf8(nullptr, 0, true);
            ASSERT_EQ(out, whole.toUtf8()) << text.toStdString() << " cut " << cut;
        }
    }
}

// The source ignores the asked size and always returns three characters, and returns empty once
// past the end. The loop stops at the first empty piece. If read returned an empty piece early,
// for instance because cleaning removed a whole piece, the output would come up short of the
// whole-text result.
TEST(XmlCleaning, CleanStreamReadsInPiecesOfTheAskedSize) {
    QString text;
    for (const QString& t : trickyTexts()) text += t;
    int at = 0;
    CleanXMLStream stream([&](int) {
        const QString piece = text.mid(at, 3);
        at += 3;
        return piece;
    });
    QString out;
    for (QString piece = stream.read(3); !piece.isEmpty(); piece = stream.read(3)) out += piece;
    EXPECT_EQ(out, cleanXmlText(text));
}

namespace {

// Writes the raw bytes to a named file in the temporary directory and returns its path, for the
// decoding tests to open.
QString writeBytes(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Emits each UTF-16 unit as two bytes, low byte first when little is true, with an optional
// byte-order mark in front. Surrogate pairs pass through as their two units. For example, '<'
// (0x3C) little-endian becomes 3C 00.
QByteArray utf16(const QString& text, bool little, bool bom) {
    QByteArray out;
    if (bom) out += little ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    for (const QChar c : text) {
        const char lo = static_cast<char>(c.unicode() & 0xFF);
        const char hi = static_cast<char>(c.unicode() >> 8);
        out += little ? QByteArray{} + lo + hi : QByteArray{} + hi + lo;
    }
    return out;
}

// Reads a DecodedFile five characters at a time and concatenates the pieces until one comes back
// empty. The small size puts many read boundaries inside the text.
QString readAllText(const QString& path) {
    DecodedFile file(path);
    QString out;
    for (QString piece = file.read(5); !piece.isEmpty(); piece = file.read(5)) out += piece;
    return out;
}

}  // namespace

// The same text is stored six ways: UTF-8 with and without a mark, and UTF-16 in both byte orders
// with and without a mark. Each must decode to the identical text. So unmarked UTF-16 of either
// order must be told apart from UTF-8.
TEST(XmlDecoding, Utf8ElseUtf16ByItsMark) {
    QTemporaryDir dir;
    const QString text = QStringLiteral("<A>₹ Rāma 😀 &amp;</A>");
    struct Row {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"utf8.xml", text.toUtf8()},
        {"utf8bom.xml", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"utf16le.xml", utf16(text, true, true)},
        {"utf16be.xml", utf16(text, false, true)},
        {"utf16nobom.xml", utf16(text, true, false)},
        {"utf16benobom.xml", utf16(text, false, false)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(readAllText(writeBytes(dir, row.name, row.bytes)), text) << row.name;
    }
}

// Bytes that are neither UTF-8 nor UTF-16 (Latin-1, whose first two bytes are both not zero) are
// refused as such, naming the encoding the declaration gives, never read as UTF-16.
TEST(XmlDecoding, AnotherEncodingIsRefusedAsSuch) {
    // Each row expects the exact message. The declared encoding is named only when the file has a
    // declaration. A read that returns normally is reported through ADD_FAILURE.
    QTemporaryDir dir;
    const struct {
        const char* why;
        QByteArray bytes;
        const char* message;
    } rows[] = {
        {"Latin-1 with its declaration",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A>Caf\xE9</A>",
         "The file is neither UTF-8 nor UTF-16 text, the encodings this import reads (its XML "
         "declaration names ISO-8859-1). Export it from Tally again, or save it as UTF-8 or "
         "UTF-16."},
        {"Latin-1 without one", "<A>Caf\xE9</A>",
         "The file is neither UTF-8 nor UTF-16 text, the encodings this import reads. Export it "
         "from Tally again, or save it as UTF-8 or UTF-16."},
    };
    for (const auto& row : rows) {
        try {
            readAllText(writeBytes(dir, "other.xml", row.bytes));
            ADD_FAILURE() << row.why;
        } catch (const ZuboError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(row.message)) << row.why;
        }
    }
}

// Both inputs begin with a little-endian mark. The first ends with an odd byte count after the
// appended zero; the second breaks surrogate pairing. Reading either must throw rather than return
// text.
TEST(XmlDecoding, BrokenUtf16IsAnError) {
    QTemporaryDir dir;
    QByteArray odd = utf16(QStringLiteral("<A>x</A>"), true, true);
    odd.append('\x00');
    odd[3] = '\xFF';  // not UTF-8 either
    EXPECT_THROW(readAllText(writeBytes(dir, "odd.xml", odd)), ZuboError);
    QByteArray lone = utf16(QStringLiteral("<A>"), true, true);
    lone += QByteArray("\x00\xD8", 2);  // a high surrogate followed by "<"
    lone += utf16(QStringLiteral("</A>"), true, false);
    EXPECT_THROW(readAllText(writeBytes(dir, "lone.xml", lone)), ZuboError);
}

// The rows follow the UTF-8 rules: only shortest forms, no encoded surrogates, no sequence cut
// short, nothing past U+10FFFF, and no continuation byte without a lead byte.
TEST(XmlDecoding, Utf8ValidityIsStrict) {
    struct Row {
        const char* why;
        QByteArray bytes;
        bool valid;
    } rows[] = {
        {"ascii", "abc", true},
        {"rupee sign", "\xE2\x82\xB9", true},
        {"overlong slash", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"cut off", "\xE2\x82", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lone continuation", "\x80", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(isValidUtf8(row.bytes.constData(), row.bytes.size()), row.valid) << row.why;
    }
}

// A large file is checked in slices of 16 MiB: a character across a slice's edge is still one
// character, and a bad byte past the first slice still makes the file UTF-16.
TEST(XmlDecoding, ALargeFileIsJudgedWholeAcrossItsSlices) {
    QTemporaryDir dir;
    // 16 << 20 is 16,777,216 bytes, and each file is 64 bytes longer. In the first row the three
    // bytes sit at edge-1 through edge+1, across the slice boundary. In the last row a lead byte
    // and one continuation byte are followed by a space, which makes the file invalid UTF-8 beyond
    // the first slice.
    const int edge = 16 << 20;
    const struct {
        const char* why;
        int at;  // where the three bytes go
        QByteArray bytes;
        TextEncoding expected;
    } rows[] = {
        {"rupee sign across the edge", edge - 1, "\xE2\x82\xB9", TextEncoding::Utf8},
        {"rupee sign after the edge", edge + 5, "\xE2\x82\xB9", TextEncoding::Utf8},
        {"cut sign after the edge", edge + 5, "\xE2\x82 ", TextEncoding::Utf16LE},
    };
    for (const auto& row : rows) {
        QByteArray bytes(edge + 64, 'a');
        bytes[1] = '\0';  // as UTF-16LE without its mark begins; still valid UTF-8
        // replace with equal lengths overwrites in place, so the file size stays edge + 64.
        bytes.replace(row.at, row.bytes.size(), row.bytes);
        const QString path = writeBytes(dir, "large.xml", bytes);
        // encoding() is asked right after construction, before any text is read, so constructing
        // the DecodedFile already settles the encoding.
        const DecodedFile file(path);
        EXPECT_EQ(file.encoding(), row.expected) << row.why;
    }
}

namespace {

// Feeds the text in pieces of pieceSize characters, 7 by default, so that tags, attribute values
// and references are split across pieces. Each target element is recorded as "name|NAME
// attribute|text" followed by one "child=text" part per direct child. The result is the reader's
// error, or empty when the read succeeded.
std::optional<XmlReadError> readText(const QString& text, QStringList* names,
                                     const QSet<QString>& targets = {QStringLiteral("ITEM")},
                                     int pieceSize = 7) {
    int at = 0;
    CleanXMLStream stream([&](int) {
        const QString piece = text.mid(at, pieceSize);
        at += pieceSize;
        return piece;
    });
    return readXmlElements(stream, targets, [&](const XmlNode& node) {
        QStringList parts{node.name, node.attribute(QStringLiteral("NAME")), node.text};
        for (const auto& c : node.children) parts << (c->name + QLatin1Char('=') + c->text);
        *names << parts.join(QLatin1Char('|'));
    });
}

}  // namespace

TEST(XmlReader, ReadsTargetsAsWrittenAcrossPieces) {
    QStringList seen;
    const auto error = readText(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252-unknown\"?>\n"
                       "<R xmlns:UDF=\"TallyUDF\"><X><ITEM NAME=\"Tom & Jerry\">t<UDF:HSNCODE>1"
                       "</UDF:HSNCODE><HSNCODE>2</HSNCODE>after</ITEM></X><ITEM/></R>"),
        &seen);
    // The ASSERT stops the test before the expectations below when the read failed.
    ASSERT_FALSE(error) << error->text().toStdString();
    // Several points show here. The unknown declared encoding does not stop the read. The bare &
    // in the attribute comes back as "&". The prefixed child keeps its "UDF:" name. node.text
    // holds "t" but not the "after" that follows the children. The ITEM nested under X is found,
    // and the empty ITEM yields "ITEM||".
    EXPECT_EQ(seen, QStringList({QStringLiteral("ITEM|Tom & Jerry|t|UDF:HSNCODE=1|HSNCODE=2"),
                                 QStringLiteral("ITEM||")}));
}

// Entity declarations, internal or external, an undeclared entity, a mismatched end tag, input
// that ends inside an open element, and empty input must each return an error. Only its presence
// is checked.
TEST(XmlReader, RefusesWhatIsNoPlainTallyFile) {
    struct Row {
        const char* why;
        QString text;
    } rows[] = {
        {"internal entities",
         "<?xml version=\"1.0\"?><!DOCTYPE R [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
         "<R><ITEM>&b;</ITEM></R>"},
        {"external entity",
         "<!DOCTYPE R [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><R><ITEM>&x;</ITEM></R>"},
        {"undeclared entity", "<R><ITEM>&nbsp;</ITEM></R>"},
        {"mismatched", "<R><ITEM></ITEMS></R>"},
        {"cut off", "<R><ITEM>abc</ITEM><ITEM>"},
        {"empty", ""},
    };
    for (const Row& row : rows) {
        QStringList seen;
        EXPECT_TRUE(readText(row.text, &seen).has_value()) << row.why;
    }
}

namespace {

// `depth` elements D, one per line, nested inside `open` ... `close`.
QString nested(const QString& open, int depth, const QString& close) {
    QString text = open;
    // Each "<D>\n" and each "</D>" is four characters, so depth * 8 covers both loops.
    text.reserve(open.size() + depth * 8 + close.size());
    for (int i = 0; i < depth; ++i) text += QStringLiteral("<D>\n");
    for (int i = 0; i < depth; ++i) text += QStringLiteral("</D>");
    return text + close;
}

}  // namespace

// At kMaxXmlDepth the target is delivered once. One level more refuses it, and the callback never
// runs, so the element is dropped whole rather than delivered in part. The error text names the
// target element.
TEST(XmlReader, DepthInsideATargetIsBoundedAndNamesTheLine) {
    struct Row {
        const char* why;
        int depth;
        bool refused;
    } rows[] = {
        {"the deepest tree taken", kMaxXmlDepth, false},
        {"one level more", kMaxXmlDepth + 1, true},
        {"a million levels", 1000000, true},
    };
    for (const Row& row : rows) {
        QStringList seen;
        const auto error = readText(nested(QStringLiteral("<R>\n<ITEM NAME=\"deep\">\n"), row.depth,
                                           QStringLiteral("</ITEM></R>")),
                                    &seen);
        EXPECT_EQ(error.has_value(), row.refused) << row.why;
        if (!error) {
            EXPECT_EQ(seen.size(), 1) << row.why;
            continue;
        }
        EXPECT_TRUE(seen.isEmpty()) << row.why;
        // ITEM stands on line 2 and the Nth D on line N + 2: the first D too many is on 259.
        EXPECT_EQ(error->line, kMaxXmlDepth + 3) << row.why;
        EXPECT_TRUE(error->text().contains(QLatin1String("ITEM"))) << error->text().toStdString();
    }
}

// A million D levels stand outside any target. Since nothing is being kept there, the depth is not
// refused, and the ITEM after them is still delivered. The text is over eight million characters
// long and is read in 64 * 1024-character pieces.
TEST(XmlReader, DepthOutsideAnyTargetKeepsNothingAndIsRead) {
    QStringList seen;
    const auto error = readText(
        nested(QStringLiteral("<R>"), 1000000, QStringLiteral("<ITEM NAME=\"after\"/></R>")), &seen,
        {QStringLiteral("ITEM")}, 64 * 1024);
    ASSERT_FALSE(error) << error->text().toStdString();
    EXPECT_EQ(seen, QStringList{QStringLiteral("ITEM|after|")});
}

TEST(XmlNodeTree, SearchAndDestructionWalkAMillionLevels) {
    // Built by hand, past what the reader would ever build, so that a recursive search or
    // destructor would run out of stack here.
    auto root = std::make_unique<XmlNode>();
    root->name = QStringLiteral("ROOT");
    XmlNode* at = root.get();
    // The chain always continues through children.front(). At every 250,000th level the chain node
    // is named MARK, and a MARK sibling is pushed after it into the same parent.
    for (int i = 1; i <= 1000000; ++i) {
        auto child = std::make_unique<XmlNode>();
        child->name = i % 250000 == 0 ? QStringLiteral("MARK") : QStringLiteral("D");
        child->text = QString::number(i);
        // A sibling after each chain link checks document order: it comes after the chain below.
        at->children.push_back(std::move(child));
        if (i % 250000 == 0) {
            auto sibling = std::make_unique<XmlNode>();
            sibling->name = QStringLiteral("MARK");
            sibling->text = QStringLiteral("sibling of ") + QString::number(i);
            at->children.push_back(std::move(sibling));
        }
        at = at->children.front().get();
    }
    std::vector<const XmlNode*> marks;
    root->descendants(QStringLiteral("MARK"), &marks);
    QStringList texts;
    for (const XmlNode* m : marks) texts << m->text;
    // This is document order. Each sibling comes after the whole subtree of the chain node before
    // it, and that subtree holds all deeper marks and siblings. So the chain marks come first,
    // then the siblings from the deepest up.
    EXPECT_EQ(texts, (QStringList{"250000", "500000", "750000", "1000000", "sibling of 1000000",
                                  "sibling of 750000", "sibling of 500000", "sibling of 250000"}));
    // firstDescendant gives the first match in that same order, and null when nothing matches.
    ASSERT_TRUE(root->firstDescendant(QStringLiteral("MARK")));
    EXPECT_EQ(root->firstDescendant(QStringLiteral("MARK"))->text, QStringLiteral("250000"));
    EXPECT_EQ(root->firstDescendant(QStringLiteral("NONE")), nullptr);
    root.reset();
}

namespace {

// Each attribute reads A<i>="=>". The value holds = and >, which would end or split a tag outside
// quotes.
QString attributes(int count) {
    QString text;
    text.reserve(count * 12);
    for (int i = 0; i < count; ++i) text += QStringLiteral(" A%1=\"=>\"").arg(i);
    return text;
}

}  // namespace

TEST(XmlReader, AnElementOfTooManyAttributesIsRefusedWithItsLine) {
    struct Row {
        const char* why;
        QString text;
        bool refused;
    } rows[] = {
        {"as many as an element may carry, in a target",
         QStringLiteral("<R>\n<ITEM NAME=\"a\"") + attributes(kMaxXmlAttributes - 1) +
             QStringLiteral("/>\n</R>"),
         false},
        {"one more, outside any target",
         QStringLiteral("<R>\n\n<X") + attributes(kMaxXmlAttributes + 1) +
             QStringLiteral(">\n</X><ITEM NAME=\"a\"/></R>"),
         true},
        {"a hundred thousand in a target",
         QStringLiteral("<R>\n\n<ITEM NAME=\"a\"") + attributes(100000) + QStringLiteral("/></R>"),
         true},
        {"signs of attributes in a comment, a CDATA section and an instruction count for nothing",
         QStringLiteral("<R>\n<!--") + attributes(2000) + QStringLiteral("--><?pi") +
             attributes(2000) + QStringLiteral("?><ITEM NAME=\"a\"><![CDATA[<X") +
             attributes(2000) + QStringLiteral("]]></ITEM></R>"),
         false},
    };
    for (const Row& row : rows) {
        QStringList seen;
        const auto error = readText(row.text, &seen, {QStringLiteral("ITEM")}, 64 * 1024);
        EXPECT_EQ(error.has_value(), row.refused) << row.why;
        if (!error) {
            EXPECT_EQ(seen.size(), 1) << row.why;
            continue;
        }
        EXPECT_TRUE(seen.isEmpty()) << row.why;
        // Both refused rows open the element on the third line, after "<R>" and an empty line. So
        // the reported line is where the element starts, whether it is a target or not.
        EXPECT_EQ(error->line, 3) << row.why;
        EXPECT_TRUE(error->text().contains(QLatin1String("more than 1000 attributes")))
            << error->text().toStdString();
    }
}

TEST(XmlReader, AFileOfAHundredThousandAttributesIsRefusedWithItsLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("attributes.xml"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write((QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ENVELOPE>\n<LEDGER "
                              "NAME=\"A\"") +
               attributes(100000) + QStringLiteral("/>\n</ENVELOPE>\n"))
                  .toUtf8());
    out.close();
    int seen = 0;
    const auto error =
        readXmlFileElements(path, {QStringLiteral("LEDGER")}, [&seen](const XmlNode&) { ++seen; });
    // ASSERT_TRUE ends the test before error is dereferenced when there is none.
    ASSERT_TRUE(error);
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(error->text(),
              QStringLiteral("An element carries more than 1000 attributes, which no Tally file "
                             "holds; the file is not read. (line 3)"));
}
