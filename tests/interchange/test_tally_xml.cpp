// The XML writer of the Tally files: layout, escaping, Tally's references, and a file that
// appears whole or not at all.
#include "common/errors.h"
#include "interchange/xml_writer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zubo::interchange;

namespace {

TEST(TallyXml, IndentsChildrenAndKeepsLeafTextExactly) {
    XmlElement root(QStringLiteral("A"));
    root.set("NAME", QStringLiteral("x")).set("RESERVEDNAME", QString()).set("ACTION", QStringLiteral("Alter"));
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

TEST(TallyXml, EscapesAndRestoresTallysCharacterReference) {
    XmlElement e(QStringLiteral("X"), QStringLiteral("&#4; Applicable & <b> \"q\""));
    e.set("N", QStringLiteral("a\"b&#4;<\n"));
    EXPECT_EQ(serialize(e, 0, QStringLiteral("\n")),
              QStringLiteral("<X N=\"a&quot;b&#4;&lt;&#10;\">&#4; Applicable &amp; &lt;b&gt; \"q\"</X>"));
}

TEST(TallyXml, DropsCharactersXmlForbids) {
    QString text = QStringLiteral("a");
    text += QChar(0x04);
    text += QChar(0x1F);
    text += QLatin1Char('\t');
    text += QChar(0xFFFE);
    text += QChar(0xFFFF);
    text += QChar(0xD800);  // lone high surrogate
    text += QLatin1Char('b');
    text += QChar(0xDC00);  // lone low surrogate
    text += QString::fromUcs4(U"\U0001F600", 1);  // a whole pair stays
    text += QLatin1Char('\n');
    EXPECT_EQ(xmlAllowedText(text), QStringLiteral("a\tb") + QString::fromUcs4(U"\U0001F600", 1) +
                                        QLatin1Char('\n'));
    EXPECT_EQ(escapeAttribute(QString(QChar(0x01))), QString());
}

TEST(TallyXml, EmptyEnvelopeHasAnEmptyRequestData) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EnvelopeWriter out(buffer, QStringLiteral("\n"), QStringLiteral("Vouchers"), QStringLiteral("A & B"),
                       QStringLiteral("Ignore Duplicates"));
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

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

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

TEST(TallyXmlFile, AFailureBeforeAnyFileLeavesNone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.xml"));
    EXPECT_THROW(writeFileAtomically(path, [](QIODevice&) { throw zubo::ZuboError(QStringLiteral("x")); }),
                 zubo::ZuboError);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    // A folder that does not exist cannot take the file.
    EXPECT_THROW(writeFileAtomically(dir.filePath(QStringLiteral("no/such/dir/x.xml")),
                                     [](QIODevice& d) { d.write("x"); }),
                 zubo::ZuboError);
}

}  // namespace
