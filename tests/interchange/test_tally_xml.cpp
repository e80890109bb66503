// The XML writer of the Tally files: layout, escaping, Tally's references, and a file that
// appears whole or not at all.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/errors.h"
#include "interchange/xml_writer.h"

using namespace zubo::interchange;

namespace {

// Each depth adds two spaces: the root at depth 0, B, C and E at 2, D at 4. Attributes come out in
// the order set() was called, and an empty attribute value is written as "". B's three spaces
// survive untrimmed, and E, with neither text nor children, is written self-closing as "<E />".
TEST(TallyXml, IndentsChildrenAndKeepsLeafTextExactly) {
    XmlElement root(QStringLiteral("A"));
    root.set("NAME", QStringLiteral("x"))
        .set("RESERVEDNAME", QString())
        .set("ACTION", QStringLiteral("Alter"));
    root.add("B", QStringLiteral("   "));
    XmlElement& c = root.add("C");
    c.add("D", QStringLiteral("t"));
    root.add("E");
    EXPECT_EQ(serialize(root, 0, QStringLiteral("\n")),
              QStringLiteral("<A NAME=\"x\" RESERVEDNAME=\"\" ACTION=\"Alter\">\n"
                             "  <B>   </B>\n"
                             "  <C>\n"
                             "    <D>t</D>\n"
                             "  </C>\n"
                             "  <E />\n"
                             "</A>"));
    // The line break is the caller's; a deeper start indents relative to its depth.
    EXPECT_EQ(serialize(c, 2, QStringLiteral("\r\n")),
              QStringLiteral("<C>\r\n      <D>t</D>\r\n    </C>"));
}

// "&#4;" passes through unchanged in both text and attribute, while a lone "&" becomes "&amp;". In
// text, quotes stay as they are and "<" and ">" are escaped. In an attribute, the quote becomes
// "&quot;", "<" becomes "&lt;" and the newline becomes "&#10;".
TEST(TallyXml, EscapesAndRestoresTallysCharacterReference) {
    XmlElement e(QStringLiteral("X"), QStringLiteral("&#4; Applicable & <b> \"q\""));
    e.set("N", QStringLiteral("a\"b&#4;<\n"));
    EXPECT_EQ(
        serialize(e, 0, QStringLiteral("\n")),
        QStringLiteral("<X N=\"a&quot;b&#4;&lt;&#10;\">&#4; Applicable &amp; &lt;b&gt; \"q\"</X>"));
}

// Only characters XML allows are kept. The controls 0x04 and 0x1F, the non-characters U+FFFE and
// U+FFFF and both unpaired surrogates are removed. Tab, newline and a complete surrogate pair are
// kept.
TEST(TallyXml, DropsCharactersXmlForbids) {
    QString text = QStringLiteral("a");
    text += QChar(0x04);
    text += QChar(0x1F);
    text += QLatin1Char('\t');
    text += QChar(0xFFFE);
    text += QChar(0xFFFF);
    text += QChar(0xD800);  // lone high surrogate
    text += QLatin1Char('b');
    text += QChar(0xDC00);                        // lone low surrogate
    text += QString::fromUcs4(U"\U0001F600", 1);  // a whole pair stays
    text += QLatin1Char('\n');
    EXPECT_EQ(xmlAllowedText(text),
              QStringLiteral("a\tb") + QString::fromUcs4(U"\U0001F600", 1) + QLatin1Char('\n'));
    // escapeAttribute removes forbidden characters as well, so a value made only of one becomes
    // empty.
    EXPECT_EQ(escapeAttribute(QString(QChar(0x01))), QString());
}

// With no messages written between construction and finish(), REQUESTDATA is self-closing. The
// company name is escaped like any other text. The buffer is read only after finish().
TEST(TallyXml, EmptyEnvelopeHasAnEmptyRequestData) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EnvelopeWriter out(buffer, QStringLiteral("\n"), QStringLiteral("Vouchers"),
                       QStringLiteral("A & B"), QStringLiteral("Ignore Duplicates"));
    out.finish();
    EXPECT_EQ(QString::fromUtf8(buffer.data()),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<ENVELOPE>\n"
                             "  <HEADER>\n"
                             "    <TALLYREQUEST>Import Data</TALLYREQUEST>\n"
                             "  </HEADER>\n"
                             "  <BODY>\n"
                             "    <IMPORTDATA>\n"
                             "      <REQUESTDESC>\n"
                             "        <REPORTNAME>Vouchers</REPORTNAME>\n"
                             "        <STATICVARIABLES>\n"
                             "          <SVCURRENTCOMPANY>A &amp; B</SVCURRENTCOMPANY>\n"
                             "          <IMPORTDUPS>Ignore Duplicates</IMPORTDUPS>\n"
                             "        </STATICVARIABLES>\n"
                             "      </REQUESTDESC>\n"
                             "      <REQUESTDATA />\n"
                             "    </IMPORTDATA>\n"
                             "  </BODY>\n"
                             "</ENVELOPE>"));
}

// A file that cannot be opened reads as the marker "<missing>". A comparison with it then fails
// visibly instead of matching an empty file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The vouchers file is streamed without element objects; the masters file goes through the
// tree. Both must give the same bytes for the same elements, whatever the texts hold.
TEST(TallyXml, TheStreamWritesWhatTheTreeSerialises) {
    // The texts cover the empty string, plain text, Tally's reference, partial references without
    // their ";", an already-escaped "&amp;#4;" and a reference that only forms once \x01 is
    // dropped. They also cover whitespace controls, non-ASCII text, a surrogate pair and
    // characters that must all be dropped. Both writers must treat each one the same way.
    const QString texts[] = {
        QString(),
        QStringLiteral("Plain Traders"),
        QStringLiteral("&#4; Not Applicable"),
        QStringLiteral("A & B <c> \"q\" 'a'; x&#4 y&#4;&#4;"),
        QStringLiteral("&amp;#4; stays escaped"),
        QStringLiteral("&\x01#4; joined after a drop"),
        QStringLiteral("tab\tline\nreturn\r end"),
        QStringLiteral("₹ 1,00,000.00 – ünïcode"),
        QString::fromUcs4(U"pair \U0001F600 ok", 11),
        QString(QChar(0xD800)) + QStringLiteral("lone") + QChar(0xDC00) + QChar(0xFFFE) +
            QChar(0xFFFF) + QChar(0x1F),
    };
    // Each text is written with both line-break styles, since indentation and breaks come from the
    // writer and not from the elements.
    for (const QString& newline : {QStringLiteral("\n"), QStringLiteral("\r\n")}) {
        for (const QString& text : texts) {
            QBuffer tree;
            tree.open(QIODevice::WriteOnly);
            {
                // Here the tree path is used: each VOUCHER is built as an XmlElement and handed to
                // writeMessage, which takes ownership through the unique_ptr.
                EnvelopeWriter out(tree, newline, QStringLiteral("Vouchers"), QStringLiteral("Co"),
                                   QStringLiteral("Ignore Duplicates"));
                for (int m = 0; m < 2; ++m) {
                    auto v = std::make_unique<XmlElement>(QStringLiteral("VOUCHER"));
                    v->set("VCHTYPE", text).set("OBJVIEW", QString());
                    v->add("DATE", QStringLiteral("20250401"));
                    v->add("NARRATION", text);
                    v->add("EMPTY");
                    XmlElement& reg = v->add("GSTREGISTRATION", text);
                    reg.set("TAXTYPE", QStringLiteral("GST"));
                    XmlElement& entry = v->add("LEDGERENTRIES.LIST");
                    entry.add("LEDGERNAME", text);
                    XmlElement& bill = entry.add("BILLALLOCATIONS.LIST");
                    bill.add("NAME", text);
                    entry.add("OPENED");
                    out.writeMessage(std::move(v));
                }
                out.finish();
            }
            QBuffer stream;
            stream.open(QIODevice::WriteOnly);
            {
                EnvelopeWriter out(stream, newline, QStringLiteral("Vouchers"),
                                   QStringLiteral("Co"), QStringLiteral("Ignore Duplicates"));
                for (int m = 0; m < 2; ++m) {
                    // beginMessage returns the stream for this one message. Its elements go inside
                    // the message's wrapper up to endMessage.
                    XmlStream& v = out.beginMessage();
                    v.open("VOUCHER").attribute("VCHTYPE", text).attribute("OBJVIEW", QString());
                    v.leaf("DATE", QStringLiteral("20250401"));
                    v.leaf("NARRATION", text);
                    v.leaf("EMPTY", QString());
                    v.open("GSTREGISTRATION")
                        .attribute("TAXTYPE", QStringLiteral("GST"))
                        .text(text);
                    v.close();
                    v.open("LEDGERENTRIES.LIST");
                    v.leaf("LEDGERNAME", text);
                    // A leaf written inside an element that is closed straight after, chained on
                    // the stream's returned reference.
                    v.open("BILLALLOCATIONS.LIST").leaf("NAME", text).close();
                    // Opening and at once closing must match the tree's childless OPENED, which is
                    // written self-closing.
                    v.open("OPENED").close();
                    // LEDGERENTRIES.LIST and VOUCHER are both still open here.
                    out.endMessage();  // closes what is still open
                }
                out.finish();
            }
            EXPECT_EQ(QString::fromUtf8(stream.data()), QString::fromUtf8(tree.data()))
                << text.toStdString();
            EXPECT_EQ(stream.data(), tree.data()) << text.toStdString();
        }
    }
}

// A file of many parts goes to the device part by part while the next part is made: every
// message must arrive once, whole and in its place.
TEST(TallyXml, ALargeEnvelopeReachesTheDeviceWholeAndInOrder) {
    // With roughly 150 bytes per message, 40000 messages give the multi-megabyte file that makes
    // the writer send it in several parts.
    constexpr int kMessages = 40000;  // about 6 MB: several parts
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    {
        EnvelopeWriter out(device, QStringLiteral("\n"), QStringLiteral("Vouchers"),
                           QStringLiteral("Co"), QStringLiteral("Ignore Duplicates"));
        for (int i = 0; i < kMessages; ++i) {
            out.beginMessage().open("VOUCHER").leaf("NARRATION", QString::number(i));
            out.endMessage();
        }
        out.finish();
    }
    // REQUESTDATA stays open without a line break: each message below begins with its own "\n".
    QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ENVELOPE>\n  <HEADER>\n"
        "    <TALLYREQUEST>Import Data</TALLYREQUEST>\n  </HEADER>\n  <BODY>\n    <IMPORTDATA>\n"
        "      <REQUESTDESC>\n        <REPORTNAME>Vouchers</REPORTNAME>\n"
        "        <STATICVARIABLES>\n          <SVCURRENTCOMPANY>Co</SVCURRENTCOMPANY>\n"
        "          <IMPORTDUPS>Ignore Duplicates</IMPORTDUPS>\n        </STATICVARIABLES>\n"
        "      </REQUESTDESC>\n      <REQUESTDATA>";
    for (int i = 0; i < kMessages; ++i) {
        // Each message sits in a TALLYMESSAGE carrying xmlns:UDF="TallyUDF", two levels deeper
        // than REQUESTDATA. Its content follows two spaces per level.
        expected +=
            "\n        <TALLYMESSAGE xmlns:UDF=\"TallyUDF\">\n          <VOUCHER>\n"
            "            <NARRATION>" +
            QByteArray::number(i) + "</NARRATION>\n          </VOUCHER>\n        </TALLYMESSAGE>";
    }
    expected += "\n      </REQUESTDATA>\n    </IMPORTDATA>\n  </BODY>\n</ENVELOPE>";
    // The sizes are compared first so that a mismatch reports two numbers; EXPECT_TRUE then
    // compares the bytes without printing megabytes of output.
    ASSERT_EQ(device.data().size(), expected.size());
    EXPECT_TRUE(device.data() == expected);
}

// A device that takes `room` bytes and refuses every write after them.
class FullDevice : public QIODevice {
public:
    // The device opens itself write-only, so writers can use it as soon as it is built.
    explicit FullDevice(qint64 room) : room_(room) { open(QIODevice::WriteOnly); }
    // Counts calls that arrive once the device has already refused one, so the test can require
    // zero.
    int writesAfterTheFailure = 0;

protected:
    // The device is write-only, so reads always report an error.
    qint64 readData(char*, qint64) override { return -1; }
    // A write either fits entirely or fails entirely, with no partial write. Once a write fails,
    // every later one fails too. For example, with room 5, a write of 3 succeeds, then a write of
    // 3 fails and sets failed_.
    qint64 writeData(const char*, qint64 size) override {
        if (failed_) ++writesAfterTheFailure;
        if (failed_ || size > room_) {
            failed_ = true;
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        room_ -= size;
        return size;
    }

private:
    qint64 room_;
    bool failed_ = false;
};

// A part that cannot be written fails the envelope with the device's reason, whichever part it
// is, and nothing more is written after it.
TEST(TallyXml, AWriteThatFailsFailsTheEnvelope) {
    // With room 0 the very first part fails. With 3 << 20 = 3145728 bytes, the parts fit until
    // 60000 messages (around 9 MB) overrun it mid-file, so a late part fails as well as the first.
    for (const qint64 room : {qint64(0), qint64(3) << 20}) {
        FullDevice device(room);
        // The writer lives inside the lambda, so it is destroyed while the exception leaves.
        // Anything it writes on destruction is counted too.
        const auto write = [&device] {
            EnvelopeWriter out(device, QStringLiteral("\n"), QStringLiteral("Vouchers"),
                               QStringLiteral("Co"), QStringLiteral("Ignore Duplicates"));
            for (int i = 0; i < 60000; ++i) {
                out.beginMessage().open("VOUCHER").leaf("NARRATION", QString::number(i));
                out.endMessage();
            }
            out.finish();
        };
        try {
            write();
            // Reached only if nothing threw, so the fail-on-full path was never taken.
            ADD_FAILURE() << "no failure with room for " << room;
        } catch (const zubo::ZuboError& e) {
            // The error carries the device's errorString unchanged.
            EXPECT_EQ(e.message(), QStringLiteral("No space left on device")) << room;
        }
        EXPECT_EQ(device.writesAfterTheFailure, 0) << room;
    }
}

// Writing a file atomically must keep the earlier file whole when the callback throws midway. It
// must also leave no temporary file beside it, so out.xml is the only file in the folder.
TEST(TallyXmlFile, AFailureKeepsTheEarlierFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    writeFileAtomically(path, [](QIODevice& d) { d.write("first"); });
    EXPECT_EQ(readAll(path), QByteArray("first"));
    EXPECT_THROW(writeFileAtomically(path,
                                     [](QIODevice& d) {
                                         d.write("half of the second");
                                         throw zubo::ZuboError(QStringLiteral("no number"));
                                     }),
                 zubo::ZuboError);
    EXPECT_EQ(readAll(path), QByteArray("first"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.xml")});
}

// A callback that throws before writing anything leaves the folder empty, not even a partial or
// temporary file.
TEST(TallyXmlFile, AFailureBeforeAnyFileLeavesNone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.xml"));
    EXPECT_THROW(
        writeFileAtomically(path, [](QIODevice&) { throw zubo::ZuboError(QStringLiteral("x")); }),
        zubo::ZuboError);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    // A folder that does not exist cannot take the file.
    EXPECT_THROW(writeFileAtomically(dir.filePath(QStringLiteral("no/such/dir/x.xml")),
                                     [](QIODevice& d) { d.write("x"); }),
                 zubo::ZuboError);
}

}  // namespace
