// The row actions on a live work area: the router per alias with recording targets, the
// reprint of a stored sale lending the sales page its rows and date (and taking them back after
// a failing writer), the batch print over the page's period with one failure, a receipt
// reopened from its report and refused when saved unchanged, and a real click on a row's Delete
// button that deletes the row under it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <memory>
#include <ostream>

#include "common/document_errors.h"
#include "common/errors.h"
#include "common/logging.h"
#include "common/timing.h"
#include "reports/reports_page_fixture.h"
#include "reports/reports_widget.h"
#include "reports/row_action_delegate.h"
#include "sales/sales_page.h"
#include "shell/dashboard_widget.h"
#include "store/books_fixture.h"
#include "support/page_widgets.h"
#include "support/pdf_tools.h"
#include "support/qstring_printing.h"
#include "support/recording_prompts.h"
#include "support/test_home.h"
#include "support/voucher_rows.h"
#include "ui/dropdown_keys.h"
#include "ui/file_opener.h"
#include "vouchers/cash_voucher_page.h"

namespace {

using namespace report_testing;
using namespace testing_support;

// Registers itself as the global opener for its lifetime and clears the registration when
// destroyed. Each opened URL is recorded as a local path, and `opens` is what it reports, so false
// means no program opened the file.
struct RecordingOpener : ui::FileOpener {
    RecordingOpener() { ui::FileOpener::set(this); }
    ~RecordingOpener() override { ui::FileOpener::set(nullptr); }
    bool openUrl(const QUrl& url) override {
        opened << url.toLocalFile();
        return opens;
    }
    QStringList opened;
    bool opens = true;
};

// The sales page's date field, which a reprint lends and takes back.
QDateEdit* saleDate(const QObject* page) {
    // Looked up by object name on every call, so it depends on the page keeping the name
    // "sales_date".
    return widget<QDateEdit>(page, QStringLiteral("sales_date"));
}

// What the sales page's writer was lent, per call.
struct WriterCall {
    QStringList rows;  // "name qty rate gst hsn unit serials"
    QDate date;
    QString customer;
    double net = 0.0;
    // True for a single reprint and false in the batch print, as the tests below check.
    bool open_file = false;
};

class RowActionsTest : public ReportsPageFixture {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        // Seeds one party registered in the firm's own state, three sales and a receipt, then
        // commits and loads them so the lists match the table. INV-001 reads as 2 × 50 = 100 plus
        // a Freight line of 200: 300 of taxable value, 18 + 36 = 54 of GST, 354 in all.
        ASSERT_NO_FATAL_FAILURE(openReportsPage(
            QVariantMap{{"email", "op@firm.in"}, {"gstin", "08AAAAA0000A1Z5"}},
            [](DashboardWidget& area) {
                addParty(area.books(), QStringLiteral("Local Party"),
                         QStringLiteral("08BBBBB1111B1Z5"));
                area.books().save_ledgers_to_file();
                zubo::Database& db = area.books().conn();
                const QString pen = QString::fromUtf8("Pen x2.00 @₹50.00 (GST 18.0%)");
                addSale(db, "INV-001", "Local Party", "2026-05-03", 300, 54, 354, "Credit",
                        pen + QString::fromUtf8("\nLedger: Freight @₹200.00 (GST 18.0%)"));
                addSale(db, "INV-002", "Local Party", "2026-05-10", 100, 18, 118, "Credit",
                        QStringLiteral("Imported from Tally"));
                addSale(db, "INV-000", "Local Party", "2026-04-15", 100, 18, 118, "Credit", pen);
                addReceipt(db, "receipts", "RCPT-007", "Local Party", "CASH", "2026-05-05", 1500,
                           QStringLiteral("Advance"));
                db.commit();
                area.books().load_sales();
                area.books().load_receipts();
            }));
        sales = area->sales_page;
        ASSERT_TRUE(sales);
        // Replaces the page's PDF writer. The call is recorded before any throw, so failing calls
        // still count. It then throws a general error on every call while failWriter is set, or on
        // the one number in failOn, and a not-written error while noFolder is set.
        sales->generate_pdf_hook = [this](sales::SalesVoucherWidget& p, const QString& number,
                                          const zubo::LedgerPtr& customer, double, double,
                                          double net, bool open_file) {
            WriterCall call;
            for (const zubo::SaleLineRecord& r : p.sales_items)
                call.rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                                 .arg(r.name)
                                 .arg(r.qty)
                                 .arg(r.rate)
                                 .arg(r.gst_rate)
                                 .arg(r.hsn, r.unit, r.serials.value_or(QStringList()).join(','));
            call.date = saleDate(&p)->date();
            call.customer = customer ? zubo::textOf(customer->name) : QStringLiteral("(none)");
            call.net = net;
            call.open_file = open_file;
            calls.push_back(call);
            if (failWriter || number == failOn) throw zubo::ZuboError(QStringLiteral("disk full"));
            if (noFolder) {
                const QString path = QStringLiteral("/home/op/Documents/INV-000.pdf");
                throw zubo::DocumentNotWritten(path, zubo::documentWriteReason(path, QString()));
            }
        };
        // Captures every log line so tests can check the reason behind a generic error box.
        // TearDown removes the sink before the fixture goes, since the lambda captures this.
        zubo::setLogSink([this](zubo::LogLevel, const QString& line) { logLines << line; });
    }
    void TearDown() override {
        zubo::setLogSink({});
        ReportsPageFixture::TearDown();
    }

    // The drilled list of a month-list report: the report, then its month row.
    void drill(const QString& report, const QString& month_label) {
        page->set_report_type(report);
        for (int i = 0; i < rows(); ++i) {
            if (cell(i, 0) == month_label) {
                page->_activate_report_row(rowIndex(i));
                return;
            }
        }
        FAIL() << "no month " << month_label.toStdString();
    }
    // The table row of a voucher; -1 when none shows it.
    int row(const QString& ref_no) const {
        for (int i = 0; i < rows(); ++i)
            if (page->_report_row_payload(rowIndex(i)).value("ref_no").toString() == ref_no)
                return i;
        return -1;
    }
    QString lastBox() const {
        // Joins the title and text of the newest box, or gives an empty string when there is none,
        // so comparisons fail with a readable value.
        return prompts.boxes.empty() ? QString()
                                     : prompts.boxes.back().title + "|" + prompts.boxes.back().text;
    }
    bool logged(const QString& text) const {
        for (const QString& line : logLines)
            if (line.contains(text)) return true;
        return false;
    }

    RecordingOpener opener;
    QPointer<sales::SalesVoucherWidget> sales;
    std::vector<WriterCall> calls;
    bool failWriter = false;
    // Fails one invoice while the rest of a batch goes through.
    QString failOn;  // the one invoice the writer fails on
    bool noFolder = false;
    QStringList logLines;
};

// Every print and edit target is a recorder, so each alias must reach exactly one target with the
// number it was given. Journal and stock journal rows have no print target and get the "Row
// Export" box, which names the report set first, here "Item Ledger". An "Opening" row reaches no
// target.
TEST_F(RowActionsTest, RouterSendsEveryAliasToItsKindsPrintAndEdit) {
    QStringList record;
    reports::RowActionTargets& t = page->row_actions;
    // Each recorder keeps its name by value and the shared list by reference, and writes
    // "name:number".
    const auto recorder = [&record](const char* name) {
        return [&record, name](const QString& n) {
            record << QLatin1String(name) + QLatin1Char(':') + n;
        };
    };
    t.print_sale = recorder("print_sale");
    t.print_purchase = recorder("print_purchase");
    t.print_debit_note = recorder("print_debit_note");
    t.print_credit_note = recorder("print_credit_note");
    t.print_receipt = recorder("print_receipt");
    t.print_payment = recorder("print_payment");
    t.edit_sale = recorder("edit_sale");
    t.edit_purchase = recorder("edit_purchase");
    t.edit_debit_note = recorder("edit_debit_note");
    t.edit_credit_note = recorder("edit_credit_note");
    t.edit_receipt = recorder("edit_receipt");
    t.edit_payment = recorder("edit_payment");
    t.edit_journal = recorder("edit_journal");
    t.edit_stock_journal = recorder("edit_stock_journal");

    const struct {
        const char* row_type;
        const char* print;  // empty: the "Row Export" box
        const char* edit;
    } cases[] = {
        {"Sales", "print_sale", "edit_sale"},
        {"Sale", "print_sale", "edit_sale"},
        {"Purchase", "print_purchase", "edit_purchase"},
        {"Purchases", "print_purchase", "edit_purchase"},
        {"Debit Note", "print_debit_note", "edit_debit_note"},
        {"Debit Notes", "print_debit_note", "edit_debit_note"},
        {"Credit Note", "print_credit_note", "edit_credit_note"},
        {"Credit Notes", "print_credit_note", "edit_credit_note"},
        {"Receipt", "print_receipt", "edit_receipt"},
        {"Receipts", "print_receipt", "edit_receipt"},
        {"Payment", "print_payment", "edit_payment"},
        {"Payments", "print_payment", "edit_payment"},
        {"Journal", "", "edit_journal"},
        {"Journal Entries", "", "edit_journal"},
        {"Journal Report", "", "edit_journal"},
        {"Stock Journal", "", "edit_stock_journal"},
        {"Stock Journals", "", "edit_stock_journal"},
        {"Stock Journal Report", "", "edit_stock_journal"},
    };
    page->set_report_type(QStringLiteral("Item Ledger"));
    for (const auto& c : cases) {
        record.clear();
        prompts.boxes.clear();
        page->handle_action(QStringLiteral("print"), QStringLiteral("N-1"),
                            QLatin1String(c.row_type));
        if (*c.print) {
            EXPECT_EQ(record, QStringList{QLatin1String(c.print) + ":N-1"}) << c.row_type;
            EXPECT_TRUE(prompts.boxes.empty()) << c.row_type;
        } else {
            EXPECT_TRUE(record.isEmpty()) << c.row_type;
            EXPECT_EQ(lastBox(), QStringLiteral("Row Export|Direct row PDF export is available for "
                                                "Sales, Purchase, Debit Note, "
                                                "Credit Note, Receipts, and Payments. Use the main "
                                                "'Print PDF' button to export "
                                                "the full Item Ledger."))
                << c.row_type;
        }
        record.clear();
        page->edit_transaction(QLatin1String(c.row_type), QStringLiteral("N-2"));
        EXPECT_EQ(record, QStringList{QLatin1String(c.edit) + ":N-2"}) << c.row_type;
    }
    record.clear();
    page->handle_action(QStringLiteral("print"), QStringLiteral("N-1"), QStringLiteral("Opening"));
    page->edit_transaction(QStringLiteral("Opening"), QStringLiteral("N-1"));
    EXPECT_TRUE(record.isEmpty());

    // Delete goes to delete_transaction with the row's own values; only a delete that took
    // place rebuilds the report (a rebuild empties the quick search).
    QStringList deletes;
    bool answer = false;
    // Stands in for the delete; `answer` is returned as whether a delete took place. The row type
    // reaches it as given, alias and all.
    t.delete_voucher = [&](const QString& type, const QString& no) {
        deletes << type + ":" + no;
        return answer;
    };
    // A search text that survives shows that no rebuild took place.
    search_bar()->setText(QStringLiteral("kept"));
    page->handle_action(QStringLiteral("delete"), QStringLiteral("DN-4"),
                        QStringLiteral("Debit Notes"));
    EXPECT_EQ(search_bar()->text(), QStringLiteral("kept"));
    answer = true;
    page->handle_action(QStringLiteral("delete"), QStringLiteral("JV-1"),
                        QStringLiteral("Journal Report"));
    EXPECT_TRUE(search_bar()->text().isEmpty());
    EXPECT_EQ(deletes, (QStringList{"Debit Notes:DN-4", "Journal Report:JV-1"}));
}

TEST_F(RowActionsTest, ReprintLendsTheStoredRowsAndDateAndAlwaysTakesThePagesBack) {
    // The page holds its own line and date before the reprint, so the test can see both put back
    // afterwards.
    sales->sales_items = {zubo::SaleLineRecord::item("Ink", "3215", 1, "Btl", 40, 5)};
    saleDate(sales)->setDate(QDate(2026, 5, 19));

    page->print_sales_invoice_by_no(QStringLiteral("INV-001"));
    ASSERT_EQ(calls.size(), 1u);
    // The ledger line is reprinted with the item; the deleted (never created) item prints N/A
    // and Pcs.
    EXPECT_EQ(calls[0].rows, (QStringList{"Pen 2 50 18 N/A Pcs ", "Freight 0 200 18 N/A  "}));
    EXPECT_EQ(calls[0].date, QDate(2026, 5, 3));
    EXPECT_EQ(calls[0].customer, QStringLiteral("Local Party"));
    // The stored grand total: 300 of taxable value plus 54 of GST.
    EXPECT_EQ(calls[0].net, 354.0);
    EXPECT_TRUE(calls[0].open_file);
    EXPECT_TRUE(prompts.boxes.empty()) << lastBox().toStdString();
    ASSERT_EQ(sales->sales_items.size(), 1u);
    EXPECT_EQ(sales->sales_items[0].name, QStringLiteral("Ink"));
    EXPECT_EQ(saleDate(sales)->date(), QDate(2026, 5, 19));

    // With the writer failing, the lent rows and date are still taken back. The box stays generic,
    // and the writer's reason reaches only the log.
    failWriter = true;
    page->print_sales_invoice_by_no(QStringLiteral("INV-000"));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].date, QDate(2026, 4, 15));
    EXPECT_EQ(lastBox(), QStringLiteral("Print Error|Could not generate sales PDF."));
    EXPECT_TRUE(logged(QStringLiteral("disk full")));
    ASSERT_EQ(sales->sales_items.size(), 1u);
    EXPECT_EQ(sales->sales_items[0].name, QStringLiteral("Ink"));
    EXPECT_EQ(saleDate(sales)->date(), QDate(2026, 5, 19));

    // A file that could not be written is named, as a warning: the program did no wrong.
    failWriter = false;
    noFolder = true;
    // The hook records this call before throwing, which is why the imported sale below is the
    // fourth call.
    page->print_sales_invoice_by_no(QStringLiteral("INV-000"));
    EXPECT_EQ(lastBox(), QStringLiteral("Print Error|The PDF /home/op/Documents/INV-000.pdf could "
                                        "not be written: the folder /home/op/Documents does not "
                                        "exist."));
    EXPECT_EQ(prompts.boxes.back().kind, ui::BoxKind::Warning);
    noFolder = false;

    // A sale imported from Tally has no readable line: its stored value is one row, named by
    // its text, with no quantity or unit.
    prompts.boxes.clear();
    page->print_sales_invoice_by_no(QStringLiteral("INV-002"));
    ASSERT_EQ(calls.size(), 4u);
    // Its one row has quantity 0, the stored 100 as rate, and 18% from 18 of GST over 100, with
    // HSN "N/A" and no unit.
    EXPECT_EQ(calls[3].rows, (QStringList{"Imported from Tally 0 100 18 N/A  "}));
    EXPECT_TRUE(prompts.boxes.empty()) << lastBox().toStdString();
    // One with no stored value has nothing to print: the writer is not called.
    zubo::Database& db = area->books().conn();
    // A stored total of zero adds no extra row, and the text gives no readable row. The reprint
    // therefore stops before the writer and the call count stays at four.
    addSale(db, "INV-003", "Local Party", "2026-05-11", 0, 0, 0, "Credit",
            QStringLiteral("Imported from Tally"));
    db.commit();
    area->books().load_sales();
    page->print_sales_invoice_by_no(QStringLiteral("INV-003"));
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(lastBox(), QStringLiteral("Print Error|Could not generate sales PDF."));
    EXPECT_TRUE(logged(QStringLiteral("No printable item rows found in invoice 'INV-003'.")));
    // An unknown sale number is only logged here; an unknown purchase number, below, is shown in a
    // "Not Found" box.
    page->print_sales_invoice_by_no(QStringLiteral("INV-404"));
    EXPECT_TRUE(logged(QStringLiteral("Sales Invoice 'INV-404' not found.")));

    page->print_purchase_invoice_by_no(QStringLiteral("B-1"));
    EXPECT_EQ(lastBox(), QStringLiteral("Not Found|Purchase Invoice 'B-1' not found."));
}

// The invoice of 2 Pen at 100 and a Freight ledger line of 50 at 18%, reprinted by the real
// writer: both rows print, and the rows and the GST analysis add up to the stored taxable value
// and tax under the summary. An invoice of a ledger line only reprints too.
TEST_F(RowActionsTest, AReprintPrintsTheLedgerLinesSoItsRowsAddUpToTheStoredFigures) {
    // Runs the page's own writer and reads the PDF back as text, so pdftotext is needed. The hook
    // is cleared and the Documents folder is made before printing.
    if (!zubo::testing::havePdfTools()) GTEST_SKIP() << "pdftotext is not installed";
    sales->generate_pdf_hook = {};
    zubo::Database& db = area->books().conn();
    addSale(db, "INV-010", "Local Party", "2026-05-12", 250, 45, 295, "Credit",
            QString::fromUtf8("Pen x2.00 @₹100.00 (GST 18.0%)\nLedger: Freight @₹50.00 (GST "
                              "18.0%)"));
    addSale(db, "INV-011", "Local Party", "2026-05-12", 50, 9, 59, "Credit",
            QString::fromUtf8("Ledger: Freight @₹50.00 (GST 18.0%)"));
    // As the Tally import stores a sale: its item value is in the taxable value only.
    addSale(db, "INV-012", "Local Party", "2026-05-12", 1050, 182.5, 1232.5, "Credit",
            QString::fromUtf8("Imported from Tally\nLedger: Freight @₹50.00 (GST 5.0%)"));
    db.commit();
    area->books().load_sales();
    const QString documents = QDir::home().filePath(QStringLiteral("Documents"));
    QDir().mkpath(documents);

    page->handle_action(QStringLiteral("print"), QStringLiteral("INV-010"),
                        QStringLiteral("Sales"));
    EXPECT_TRUE(prompts.boxes.empty()) << lastBox().toStdString();
    const QString path = documents + QStringLiteral("/INV-010.pdf");
    EXPECT_EQ(opener.opened.value(0), path);
    const QString text = zubo::testing::pdfText(path).simplified();
    // The figures worked through: Pen 2 × 100 = 200 with 36 of GST, 236; Freight 50 with 9 of GST,
    // 59. Taxable value is 200 + 50 = 250 and tax 36 + 9 = 45, split into 22.50 each because the
    // party is in the firm's state. The analysis gives each group half the rate on each side: 200
    // at 9% is 18.00 twice.
    for (const char* shown :
         {"1 Pen N/A 2.0 Pcs 100.00 200.00 236.00",  // the item row
          "2 Freight SAC 50.00 50.00 59.00",         // the ledger row
          "Taxable Value: 250.00", "CGST: 22.50", "SGST: 22.50", "Total Tax: 45.00",
          "Grand Total: INR 295.00",
          "N/A 200.00 9.0%: 18.00 9.0%: 18.00 36.00",  // the analysis, by HSN and rate
          "SAC 50.00 9.0%: 4.50 9.0%: 4.50 9.00"}) {
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    }

    page->handle_action(QStringLiteral("print"), QStringLiteral("INV-011"),
                        QStringLiteral("Sales"));
    EXPECT_TRUE(prompts.boxes.empty()) << lastBox().toStdString();
    const QString ledgerOnly = zubo::testing::pdfText(documents + QStringLiteral("/INV-011.pdf"));
    EXPECT_TRUE(ledgerOnly.simplified().contains(QStringLiteral("1 Freight SAC 50.00 50.00 59.00")))
        << ledgerOnly.toStdString();

    // The value its lines do not show is one row more, and every figure adds up to the stored
    // ones: 50.00 + 1000.00 of taxable value, 2.50 + 180.00 of GST.
    page->handle_action(QStringLiteral("print"), QStringLiteral("INV-012"),
                        QStringLiteral("Sales"));
    EXPECT_TRUE(prompts.boxes.empty()) << lastBox().toStdString();
    const QString imported =
        zubo::testing::pdfText(documents + QStringLiteral("/INV-012.pdf")).simplified();
    // The imported sale's 182.50 of tax is halved into 91.25 each of CGST and SGST. The extra row
    // at 18% adds 180 to 1000, giving 1180.
    for (const char* shown :
         {"1 Freight SAC 50.00 50.00 52.50", "2 Imported from Tally N/A 1000.00 1000.00 1180.00",
          "(GST: 9.0% + 9.0%)", "Taxable Value: 1050.00", "CGST: 91.25", "SGST: 91.25",
          "Total Tax: 182.50", "Grand Total: INR 1232.50", "SAC 50.00 2.5%: 1.25 2.5%: 1.25 2.50",
          "N/A 1000.00 9.0%: 90.00 9.0%: 90.00 180.00"}) {
        EXPECT_TRUE(imported.contains(QLatin1String(shown))) << shown << "\n"
                                                             << imported.toStdString();
    }
}

// Ctrl+P on a row of every kind with the real writers: a file no program opens, or one that
// could not be written, is a warning naming it, and nothing reaches the application's last
// resort (a credit-note row of a Ledger Report once did).
TEST_F(RowActionsTest, EveryReprintNamesTheFileItWroteOrCouldNotWrite) {
    // Uses the real writers for every kind. The opener refuses every file in both passes, so each
    // print must end in exactly one warning. B-7's file name carries a "_Purchase" suffix, unlike
    // the others.
    sales->generate_pdf_hook = {};
    zubo::Database& db = area->books().conn();
    const QString pen = QString::fromUtf8("Pen x1.00 @₹100.00 (GST 18.0%)");
    addVoucher(db, "purchases", "B-7", "Local Party", "2026-05-04", 100, 18, 118, "Credit", pen);
    addVoucher(db, "debit_notes", "DN-007", "Local Party", "2026-05-04", 100, 18, 118, "Credit",
               pen);
    addVoucher(db, "credit_notes", "CN-007", "Local Party", "2026-05-04", 100, 18, 118, "Credit",
               pen);
    addReceipt(db, "payments", "PMT-007", "Local Party", "CASH", "2026-05-05", 700);
    db.commit();
    loadVouchers(area->books());
    const QString documents = QDir::home().filePath(QStringLiteral("Documents"));
    const struct {
        const char* row_type;
        const char* number;
        const char* file;
    } rows[] = {
        {"Sales", "INV-001", "INV-001.pdf"},     {"Purchase", "B-7", "B-7_Purchase.pdf"},
        {"Debit Note", "DN-007", "DN-007.pdf"},  {"Credit Note", "CN-007", "CN-007.pdf"},
        {"Receipt", "RCPT-007", "RCPT-007.pdf"}, {"Payment", "PMT-007", "PMT-007.pdf"},
    };
    // The first pass has the Documents folder: the file is written and only opening it fails. The
    // second pass has the folder removed: nothing is written, and the warning names the missing
    // folder.
    for (bool folder : {true, false}) {
        if (folder)
            QDir().mkpath(documents);
        else
            ASSERT_TRUE(testing_support::removeTestDocuments()) << "HOME must be a test home";
        opener.opens = false;
        for (const auto& r : rows) {
            prompts.boxes.clear();
            const QString path = documents + QLatin1Char('/') + QLatin1String(r.file);
            page->handle_action(QStringLiteral("print"), QLatin1String(r.number),
                                QLatin1String(r.row_type));
            const QString expected =
                folder
                    ? "Print Error|The PDF was saved at " + path + ", but no program could open it."
                    : "Print Error|The PDF " + path + " could not be written: the folder " +
                          documents + " does not exist.";
            ASSERT_EQ(prompts.boxes.size(), 1u) << r.row_type;
            EXPECT_EQ(lastBox(), expected) << r.row_type;
            EXPECT_EQ(prompts.boxes.back().kind, ui::BoxKind::Warning) << r.row_type;
            EXPECT_EQ(QFileInfo::exists(path), folder) << r.row_type;
        }
        // The batch print makes the folder and opens each bill: one written that no program
        // opened is exported all the same.
        page->set_report_type(QStringLiteral("Purchase Report"));
        prompts.boxes.clear();
        page->print_all_invoices();
        EXPECT_EQ(lastBox(),
                  QStringLiteral("Export Complete|1 purchase invoices exported to Documents."));
    }
}

TEST_F(RowActionsTest, BatchPrintCoversThePagesPeriodAndCountsAFailure) {
    drill(QStringLiteral("Sales Report"), QStringLiteral("April 2026"));
    ASSERT_TRUE(print_all_btn()->isVisible());
    ASSERT_TRUE(print_all_btn()->isEnabled());
    failOn = QStringLiteral("INV-002");
    print_all_btn()->click();
    // The period is 20-04-2026 to 20-05-2026, not the drilled April: INV-000 (15 April) is
    // left out, INV-002 fails.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].date, QDate(2026, 5, 3));
    // Batch calls pass open_file false, so no bill is opened on its own. Afterwards the opener is
    // handed the Documents folder, which the batch has made.
    EXPECT_FALSE(calls[0].open_file);
    // The box gives the count written, the failure line, a blank line, and then each failed number
    // with the writer's message.
    EXPECT_EQ(lastBox(), QStringLiteral("Export Complete|1 sales invoices exported to Documents.\n"
                                        "Some invoices could not be exported.\n\n"
                                        "INV-002: disk full"));
    EXPECT_EQ(opener.opened.value(0), QDir::homePath() + QStringLiteral("/Documents"));
    EXPECT_TRUE(QDir(QDir::homePath() + QStringLiteral("/Documents")).exists());

    // With no purchases in the period, the batch ends with a "No Bills" box.
    page->set_report_type(QStringLiteral("Purchase Report"));
    prompts.boxes.clear();
    page->print_all_invoices();
    EXPECT_EQ(lastBox(),
              QStringLiteral("No Bills|No purchase invoices found for the selected date range."));
}

// Activating the receipt row opens the cash voucher form filled from the stored receipt, with the
// amount shown as "1500.0".
TEST_F(RowActionsTest, ReceiptReopensFilledWithAutoOffAndIsRefusedWhenSavedUnchanged) {
    drill(QStringLiteral("Receipts"), QStringLiteral("May 2026"));
    const int receipt = row(QStringLiteral("RCPT-007"));
    ASSERT_GE(receipt, 0);
    page->_activate_report_row(rowIndex(receipt));
    settle(400);
    ASSERT_EQ(area->content_stack->currentIndex(), 3);
    auto* form = qobject_cast<vouchers::CashVoucherPage*>(area->content_stack->widget(3));
    ASSERT_TRUE(form);
    using testing_support::widget;
    // Automatic numbering is off, so the number field shows the stored number and can be edited.
    EXPECT_FALSE(widget<QCheckBox>(form, QStringLiteral("receipt_auto_voucher"))->isChecked());
    QLineEdit* number = widget<QLineEdit>(form, QStringLiteral("receipt_voucher_no"));
    EXPECT_EQ(number->text(), QStringLiteral("RCPT-007"));
    EXPECT_FALSE(number->isReadOnly());
    EXPECT_EQ(widget<QDateEdit>(form, QStringLiteral("receipt_date"))->date(), QDate(2026, 5, 5));
    EXPECT_EQ(widget<QComboBox>(form, QStringLiteral("receipt_from_combo"))->currentText(),
              QStringLiteral("Local Party"));
    EXPECT_EQ(widget<QComboBox>(form, QStringLiteral("receipt_to_combo"))->currentText(),
              QStringLiteral("CASH"));
    EXPECT_EQ(widget<QLineEdit>(form, QStringLiteral("receipt_amount"))->text(),
              QStringLiteral("1500.0"));
    EXPECT_EQ(widget<QLineEdit>(form, QStringLiteral("receipt_narration"))->text(),
              QStringLiteral("Advance"));

    // Saving unchanged keeps the stored receipt's number. The save is refused as a duplicate, and
    // the count of receipts stays at one.
    form->save();
    ASSERT_FALSE(prompts.boxes.empty());
    EXPECT_EQ(prompts.boxes.back().title, QStringLiteral("Duplicate Voucher"));
    EXPECT_EQ(area->books().receipts.size(), 1u);
}

TEST_F(RowActionsTest, ClickOnARowsDeleteButtonDeletesTheRowUnderIt) {
    drill(QStringLiteral("Sales Report"), QStringLiteral("May 2026"));
    const int item = row(QStringLiteral("INV-001"));
    ASSERT_GE(item, 0);
    auto* delegate = row_action_delegate();
    ASSERT_TRUE(delegate);
    // The actions column is the last one; the header check confirms this before any button is
    // located.
    const int actions = table()->model()->columnCount() - 1;
    ASSERT_EQ(header(actions), QStringLiteral("Actions"));
    const QModelIndex cell = rowIndex(item, actions);
    // Scrolled into view first so the button rectangles lie inside the viewport, which the next
    // two asserts confirm before any mouse event is sent.
    table()->scrollTo(cell);
    const QRect del = delegate->buttonRect(cell, reports::RowActionDelegate::Button::Delete);
    const QRect print = delegate->buttonRect(cell, reports::RowActionDelegate::Button::Print);
    QWidget* viewport = table()->viewport();
    ASSERT_TRUE(viewport->rect().contains(del.center()));
    ASSERT_TRUE(viewport->rect().contains(print.center()));
    // The back row has none.
    EXPECT_TRUE(delegate
                    ->buttonRect(table()->model()->index(0, actions),
                                 reports::RowActionDelegate::Button::Delete)
                    .isEmpty());

    // Hovering sets the delegate's hovered button and a pointing-hand cursor. The tooltip check
    // sends a help event over the Print button instead.
    QTest::mouseMove(viewport, del.center());
    EXPECT_EQ(delegate->hoveredButton(cell), reports::RowActionDelegate::Button::Delete);
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
    QHelpEvent tip(QEvent::ToolTip, print.center(), viewport->mapToGlobal(print.center()));
    QApplication::sendEvent(viewport, &tip);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Print PDF (Ctrl+P)"));

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, del.center());
    // Nothing happens under the click itself.
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_EQ(row(QStringLiteral("INV-001")), item);
    // Letting the event loop run carries out the queued delete. The confirm question, the
    // "Deleted" box and the rebuilt list follow, and the sales drop from three to two while
    // INV-002 stays.
    settle(0);
    EXPECT_EQ(prompts.questions, QStringList{"Confirm Delete"});
    EXPECT_EQ(lastBox(),
              QStringLiteral("Deleted|Transaction INV-001 deleted and balances updated."));
    EXPECT_EQ(row(QStringLiteral("INV-001")), -1);
    EXPECT_GE(row(QStringLiteral("INV-002")), 0);
    EXPECT_EQ(area->books().sales.size(), 2u);
    // The click neither selected the row nor opened it for editing.
    EXPECT_EQ(area->content_stack->currentIndex(), 7);
}

// Keys act on the table's current row. On the back row neither Ctrl+P nor Delete does anything,
// and Down moves to INV-001. Delete asks "Confirm Delete" each time and removes the row only when
// answered yes. The printed list accumulates, so "INV-001" stays after the print step.
TEST_F(RowActionsTest, DeleteAndCtrlPActOnTheCurrentRowAsItsButtonsDo) {
    drill(QStringLiteral("Sales Report"),
          QStringLiteral("May 2026"));  // back row, INV-001, INV-002
    QStringList printed;
    page->row_actions.print_sale = [&printed](const QString& n) { printed << n; };
    table()->setFocus();
    settle(0);
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool answer;          // to "Confirm Delete"
        const char* printed;  // empty: nothing printed
        int questions;        // asked so far
        bool kept;            // INV-001 still listed
    } steps[] = {
        {"Ctrl+P on the back row", Qt::Key_P, Qt::ControlModifier, true, "", 0, true},
        {"Delete on the back row", Qt::Key_Delete, Qt::NoModifier, true, "", 0, true},
        {"Down to INV-001", Qt::Key_Down, Qt::NoModifier, true, "", 0, true},
        {"Ctrl+P on INV-001", Qt::Key_P, Qt::ControlModifier, true, "INV-001", 0, true},
        {"Delete declined", Qt::Key_Delete, Qt::NoModifier, false, "INV-001", 1, true},
        {"Delete confirmed", Qt::Key_Delete, Qt::NoModifier, true, "INV-001", 2, false},
    };
    for (const auto& step : steps) {
        // Each step's answer is queued before its key, so a question asked by that key takes it.
        prompts.questionAnswers = {step.answer};
        key(step.key, step.mods);
        EXPECT_EQ(printed.join(','), QLatin1String(step.printed)) << step.what;
        EXPECT_EQ(prompts.questions.size(), step.questions) << step.what;
        EXPECT_EQ(row(QStringLiteral("INV-001")) >= 0, step.kept) << step.what;
    }
    EXPECT_EQ(prompts.questions.value(0), QStringLiteral("Confirm Delete"));
    EXPECT_EQ(area->books().sales.size(), 2u);
    EXPECT_GE(row(QStringLiteral("INV-002")), 0);
    EXPECT_EQ(area->content_stack->currentIndex(), 7);
}

TEST_F(RowActionsTest, TabRunsFromTheBoundsThroughTheTableToTheSummaryButtons) {
    drill(QStringLiteral("Sales Report"), QStringLiteral("May 2026"));
    ASSERT_TRUE(print_all_btn()->isVisible());
    max_amount_input()->setFocus();
    settle(0);
    // Tab from the maximum-amount bound goes to the table and then to the three summary buttons;
    // Backtab from the last button retraces the same stops back to the bound.
    const QList<QWidget*> forward = {table(), print_all_btn(), print_btn(), export_csv_btn()};
    for (QWidget* expected : forward) {
        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
    }
    const QList<QWidget*> back = {print_btn(), print_all_btn(), table(), max_amount_input()};
    for (QWidget* expected : back) {
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
    }
    // Reached by Tab, the table stands on a row whose keys work.
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), table());
    // Down from where Tab left the current row lands on INV-001, the row after the back row, so
    // Ctrl+P prints it.
    key(Qt::Key_Down);
    QStringList printed;
    page->row_actions.print_sale = [&printed](const QString& n) { printed << n; };
    key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printed, QStringList{"INV-001"});
}

}  // namespace
