// The reports page's two export buttons on a live work area, pressed by their mnemonics: Alt+E
// writes the shown rows of a drilled Sales list to the file chosen in the (recorded) save dialog,
// Alt+F writes the statement into Documents and hands it to the viewer, and stays on the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <memory>
#include <ostream>

#include "common/timing.h"
#include "reports/reports_page_fixture.h"
#include "reports/reports_widget.h"
#include "shell/dashboard_widget.h"
#include "store/books_fixture.h"
#include "support/pdf_tools.h"
#include "support/qstring_printing.h"
#include "support/recording_prompts.h"
#include "ui/dropdown_keys.h"
#include "ui/file_opener.h"

namespace {

using namespace report_testing;
using namespace testing_support;

class RecordingViewer : public ui::FileOpener {
public:
    RecordingViewer() { ui::FileOpener::set(this); }
    ~RecordingViewer() override { ui::FileOpener::set(nullptr); }
    bool openUrl(const QUrl& url) override {
        opened << url.toLocalFile();
        return opens;
    }
    QStringList opened;
    bool opens = true;
};

class ReportsExportTest : public ReportsPageFixture {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openReportsPage(QVariantMap{{"email", "op@firm.in"},
                                                            {"firm_name", "Shree Traders"},
                                                            {"gstin", "08AAAAA0000A1Z5"}},
                                                seedThreeSales));
        // The Sales Report's May 2026: the back row, INV-001, INV-002.
        key(Qt::Key_1, Qt::AltModifier);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        ASSERT_EQ(rows(), 3);
    }

    // A button's mnemonic clicks it after a short real-time press animation.
    void mnemonic(Qt::Key k) {
        key(k, Qt::AltModifier);
        QTest::qWait(250);
        settle(0);
    }
    QStringList boxes() const {
        QStringList out;
        for (const auto& b : prompts.boxes) out << b.title + "|" + b.text;
        return out;
    }

    RecordingViewer viewer;
};

TEST_F(ReportsExportTest, AltEWritesTheShownRowsToTheChosenFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("may.csv");
    search_bar()->setFocus();
    for (const QChar c : QStringLiteral("INV-002"))
        QTest::keyClick(area->windowHandle(), c.toLatin1());
    settle(200);
    prompts.saveAnswers = {path};
    mnemonic(Qt::Key_E);

    EXPECT_EQ(prompts.saveDialogs, QStringList{"Export to CSV|Sales_Report.csv|CSV Files (*.csv)"});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              QByteArray("\xEF\xBB\xBF"
                         "Invoice,Customer,GSTIN,Date,Taxable,CGST Out,SGST Out,IGST Out,Net\r\n"
                         "INV-002,Mehta Traders,27ABCDE1234F1Z5,10-05-2026,Rs. 500.00,Rs. 0.00,"
                         "Rs. 0.00,Rs. 90.00,Rs. 590.00\r\n"));
    EXPECT_EQ(boxes(), QStringList{"Export Successful|Report successfully exported to:\n" + path});

    // Cancelling the dialog writes nothing; an empty report asks for a report first.
    prompts.boxes.clear();
    mnemonic(Qt::Key_E);
    EXPECT_TRUE(boxes().isEmpty());
    key(Qt::Key_5, Qt::AltModifier);  // Receipts: no receipts, no months
    ASSERT_EQ(rows(), 0);
    mnemonic(Qt::Key_E);
    EXPECT_EQ(boxes(), QStringList{"No Data|Please generate a report first."});
    EXPECT_EQ(prompts.saveDialogs.size(), 2);
}

TEST_F(ReportsExportTest, AltFWritesTheStatementIntoDocumentsAndOpensIt) {
    const QString expected = QDir::home().filePath("Documents/Sales_Report_Statement_200526.pdf");
    QFile::remove(expected);
    mnemonic(Qt::Key_F);  // Print PDF's; Alt+P is the sidebar's Payments
    EXPECT_EQ(area->content_stack->currentIndex(), 7);
    EXPECT_EQ(viewer.opened, QStringList{expected});
    EXPECT_TRUE(boxes().isEmpty());
    ASSERT_TRUE(QFile::exists(expected));
    if (zubo::testing::havePdfTools()) {
        const QString text = zubo::testing::pdfText(expected);
        EXPECT_TRUE(text.contains("SHREE TRADERS"));
        // The back row prints too, wrapped into its narrow first column.
        EXPECT_TRUE(text.contains("Back to"));
        EXPECT_TRUE(text.contains("INV-002"));
        EXPECT_TRUE(text.contains("Period: 20-04-2026 to 20-05-2026"));
        EXPECT_TRUE(text.contains("Rs. 590.00"));
        for (const auto& f : zubo::testing::pdfFonts(expected))
            EXPECT_TRUE(f.name.startsWith("Helvetica")) << f.name.toStdString();
    }

    // A viewer that does not open it: the file stays, and the warning names it as written.
    viewer.opens = false;
    print_btn()->click();
    EXPECT_EQ(boxes(), QStringList{"Export Error|The PDF was saved at " + expected +
                                   ", but no program could open it."});
    EXPECT_EQ(prompts.boxes.back().kind, ui::BoxKind::Warning);
    EXPECT_TRUE(QFile::exists(expected));
}

}  // namespace
