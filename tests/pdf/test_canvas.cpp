// The canvases: what the recording canvas keeps, and what the libharu canvas writes as read back
// by the poppler tools (texts, where they stand, fonts), and where documents are written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <set>

#include "common/document_errors.h"
#include "common/errors.h"
#include "pdf/document_files.h"
#include "pdf/haru_canvas.h"
#include "pdf/recording_canvas.h"
#include "support/pdf_tools.h"

using namespace zubo::pdf;
using zubo::testing::pdfFonts;
using zubo::testing::pdfText;
using zubo::testing::pdfWordBoxes;

namespace {

// Only drawing calls become ops: setFont, setLineWidth, setFillColor and newPage add none, so four
// draws give four ops. Each op is stamped with its page and the font, size, line width and fill in
// force at the time.
TEST(RecordingCanvas, KeepsEachCallWithItsStateAndPage) {
    RecordingCanvas c;
    c.setFont(kHelveticaBold, 12);
    c.drawCentredString(105, 277, QStringLiteral("TAX INVOICE"));
    c.setLineWidth(0.5);
    c.line(10, 252, 200, 252);
    c.newPage();
    c.drawRightString(198, 282, QStringLiteral("Original Copy | Page 2"));
    c.setFillColor(PdfColor::fromHex(QStringLiteral("#f8fafc")));
    c.rect(70, 255, 70, 10, true, true);

    ASSERT_EQ(c.ops().size(), 4u);
    EXPECT_EQ(c.pageCount(), 2);
    const PdfOp* title = c.findText(QStringLiteral("TAX INVOICE"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->page, 1);
    EXPECT_EQ(title->font, kHelveticaBold);
    EXPECT_EQ(title->size, 12);
    EXPECT_EQ(title->align, TextAlign::Centre);
    // lines(1) returns page 1's line ops, carrying the 0.5 width set before them.
    EXPECT_EQ(c.lines(1).at(0).lineWidth, 0.5);
    // A new page starts from the defaults again.
    const PdfOp* corner = c.findTextStartingWith(QStringLiteral("Original Copy"), 2);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->font, kHelvetica);
    EXPECT_EQ(corner->size, 12);
    const PdfOp box = c.rects(2).at(0);
    EXPECT_EQ(box.lineWidth, 1.0);
    EXPECT_TRUE(box.fill);
    // fromHex divides each byte by 255, so f8, fa and fc give 248/255, 250/255 and 252/255.
    EXPECT_EQ(box.fillColor, (PdfColor{248 / 255.0, 250 / 255.0, 252 / 255.0}));
    // A font outside the base-14 names is refused with ZuboError.
    EXPECT_THROW(c.setFont(QStringLiteral("Arial"), 9), zubo::ZuboError);
}

TEST(DocumentFiles, NumbersBecomeSafeFileNames) {
    struct Row {
        const char* number;
        const char* suffix;
        const char* name;
    } rows[] = {
        {"INV/24/001", ".pdf", "INV_24_001.pdf"},
        {"INV-001", ".pdf", "INV-001.pdf"},
        {"A\\B:C*D?E\"F<G>H|I", ".pdf", "A_B_C_D_E_F_G_H_I.pdf"},
        {"../../etc/x", ".pdf", ".._.._etc_x.pdf"},
        {"BILL/7", "_Purchase.pdf", "BILL_7_Purchase.pdf"},
        {"tab\there", ".pdf", "tab_here.pdf"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(documentFileName(QString::fromUtf8(row.number), QString::fromUtf8(row.suffix)),
                  QString::fromUtf8(row.name))
            << row.number;
    }
    // The path is the home Documents folder plus the cleaned number with ".pdf".
    EXPECT_EQ(documentPath(QStringLiteral("INV/1")),
              QDir::homePath() + QStringLiteral("/Documents/INV_1.pdf"));
}

// Skips every test when the poppler tools are missing; each test writes into its own temporary
// folder.
class HaruCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!zubo::testing::havePdfTools()) GTEST_SKIP() << "poppler-utils not installed";
        ASSERT_TRUE(dir_.isValid());
    }
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir_;
};

// Millimetres from the left edge to points, as pdftotext reports boxes.
double pt(double millimetres) { return millimetres * 72.0 / 25.4; }

TEST_F(HaruCanvasTest, WritesBase14TextWhereTheLayoutPutsIt) {
    HaruCanvas c;
    c.setLineWidth(0.5);
    c.rect(10, 10, 190, 277);
    c.setFont(kHelvetica, 8);
    c.drawString(12, 282, QStringLiteral("LeftWord"));
    c.drawRightString(198, 282, QStringLiteral("RightWord"));
    c.setFont(kHelveticaBold, 12);
    c.drawCentredString(105, 277, QStringLiteral("CentreWord"));
    c.setFont(kHelveticaOblique, 10);
    // é is in WinAnsi and is kept, while ₹ is not and is written as "?", as the text check shows.
    c.drawString(15, 150, QStringLiteral("Café ₹ done"));
    c.setFillColor(PdfColor::fromHex(QStringLiteral("#f8fafc")));
    c.rect(70, 100, 70, 10, true, true);
    c.newPage();
    c.setFont(kHelvetica, 9);
    c.drawString(12, 200, QStringLiteral("SecondPage"));
    EXPECT_EQ(c.pageNumber(), 2);
    const QString file = path("canvas.pdf");
    c.save(file);

    const QString text = pdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Café ? done"))) << text.toStdString();

    const auto boxes = pdfWordBoxes(file);
    auto find = [&](const char* word) {
        for (const auto& b : boxes) {
            if (b.word == QLatin1String(word)) return b;
        }
        ADD_FAILURE() << "no word " << word;
        return zubo::testing::PdfWordBox{};
    };
    // Half a point of slack for the rounding in pdftotext's word boxes.
    const double tolerance = 0.5;  // points
    EXPECT_NEAR(find("LeftWord").xMin, pt(12), tolerance);
    // A right-aligned string ends at its x; a centred one has its midpoint at its x.
    EXPECT_NEAR(find("RightWord").xMax, pt(198), tolerance);
    const auto centre = find("CentreWord");
    EXPECT_NEAR((centre.xMin + centre.xMax) / 2, pt(105), tolerance);
    EXPECT_EQ(find("LeftWord").page, 1);
    EXPECT_EQ(find("SecondPage").page, 2);
    // The baseline at 282 mm from the bottom lies inside the word's box, near its foot.
    const double baselineFromTop = pt(297 - 282);
    // PDF y is measured up from the bottom of a 297 mm page, while pdftotext measures down from
    // the top. So 282 mm up is 15 mm down, about 42.5 pt.
    EXPECT_GT(find("LeftWord").yMax, baselineFromTop - 1);
    EXPECT_LT(find("LeftWord").yMin, baselineFromTop);

    // Every font used is a non-embedded Type 1 base-14 font in WinAnsi encoding.
    const auto fonts = pdfFonts(file);
    std::set<QString> names;
    for (const auto& font : fonts) {
        names.insert(font.name);
        EXPECT_EQ(font.type, QStringLiteral("Type 1")) << font.name.toStdString();
        EXPECT_EQ(font.embedded, QStringLiteral("no")) << font.name.toStdString();
        EXPECT_EQ(font.encoding, QStringLiteral("WinAnsi")) << font.name.toStdString();
    }
    EXPECT_EQ(names, (std::set<QString>{kHelvetica, kHelveticaBold, kHelveticaOblique}));
}

TEST_F(HaruCanvasTest, SavingReplacesAnOlderFileAndFailsWithoutTheFolder) {
    const QString file = path("again.pdf");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file is longer than the new one, so a save that overwrote in place without
        // truncating would leave a tail behind.
        old.write("an older, longer file that must not survive in any part");
    }
    HaruCanvas c;
    c.drawString(20, 20, QStringLiteral("New"));
    c.save(file);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF-"));
    EXPECT_TRUE(pdfText(file).contains(QStringLiteral("New")));

    HaruCanvas other;
    // Saving into a folder that does not exist throws and creates no file.
    EXPECT_THROW(other.save(path("missing-folder/x.pdf")), zubo::ZuboError);
    EXPECT_FALSE(QFile::exists(path("missing-folder/x.pdf")));
}

// A file that cannot be written says which and why: the folder missing (or a plain file in its
// place), or a folder the program may not write in.
TEST_F(HaruCanvasTest, AFileThatCannotBeWrittenIsNamedWithItsReason) {
    {
        // A plain file named Documents stands where the folder should be; it is reported as a
        // missing folder.
        QFile plain(path("Documents"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    QDir().mkpath(path("locked"));
    // The folder keeps read and search permission but loses write permission.
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner);
    // Root ignores permission bits, so the locked case is skipped when the folder still reads as
    // writable.
    const bool lockedHolds = !QFileInfo(path("locked")).isWritable();  // not so for root
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"missing-folder/INV-1.pdf", "the folder %1 does not exist"},
        {"Documents/INV-1.pdf", "the folder %1 does not exist"},
        {"locked/INV-1.pdf", "there is no permission to write in the folder %1"},
    };
    for (const auto& c : cases) {
        const QString file = path(c.file);
        const QString folder = QFileInfo(file).absolutePath();
        if (QString::fromLatin1(c.file).startsWith(QLatin1String("locked")) && !lockedHolds)
            continue;
        HaruCanvas canvas;
        try {
            canvas.save(file);
            ADD_FAILURE() << c.file << " was written";
        } catch (const zubo::DocumentNotWritten& e) {
            // The message names the full file path and the reason with the absolute folder path.
            EXPECT_EQ(e.path(), file) << c.file;
            EXPECT_EQ(e.message().toStdString(),
                      QStringLiteral("The PDF %1 could not be written: %2.")
                          .arg(file, QString::fromLatin1(c.reason).arg(folder))
                          .toStdString())
                << c.file;
        }
    }
    // Write permission is restored so the temporary folder can be removed.
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
