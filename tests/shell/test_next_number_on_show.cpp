// The number each voucher page proposes when it is shown again: a deletion made elsewhere (from
// a report) frees the highest number, and the page offers it again; a voucher reopened for
// editing keeps its own number through the showing that the reopening runs.
#include <QLineEdit>

#include "shell/page_table.h"
#include "store/reversal.h"
#include "support/qstring_printing.h"
#include "support/voucher_page_fixture.h"
#include "support/voucher_rows.h"

namespace {

using namespace testing_support;

// The books hold vouchers 001 and 002 of each kind, so every voucher page first proposes 003.
class NextNumberOnShowTest : public VoucherPageTest {
protected:
    void SetUp() override {
        // Calls BooksTest::SetUp rather than VoucherPageTest::SetUp, then opens the work area on
        // its own seeded books.
        BooksTest::SetUp();
        openWorkArea([](zubo::Books& b) {
            zubo::Database& db = b.conn();
            const QString day = QStringLiteral("2026-12-01");
            for (const char* n : {"001", "002"}) {
                const QString no = QString::fromLatin1(n);
                addSale(db, QStringLiteral("INV-") + no, QStringLiteral("Ramesh"), day, 100, 0,
                        100);
                addVoucher(db, "debit_notes", QStringLiteral("DN-") + no,
                           QStringLiteral("Supplier"), day, 100, 0, 100);
                addVoucher(db, "credit_notes", QStringLiteral("CN-") + no, QStringLiteral("Ramesh"),
                           day, 100, 0, 100);
                addReceipt(db, "receipts", QStringLiteral("RCPT-") + no, QStringLiteral("Ramesh"),
                           QStringLiteral("Cash"), day, 100);
                addReceipt(db, "payments", QStringLiteral("PMT-") + no, QStringLiteral("Supplier"),
                           QStringLiteral("Cash"), day, 100);
                addJournal(db, QStringLiteral("JV-") + no, QStringLiteral("Rent"),
                           QStringLiteral("Cash"), day, 100);
                addStockJournal(db, QStringLiteral("SJ-") + no, day, QStringLiteral("[]"),
                                QStringLiteral("[]"));
            }
            // Runs once, after the vouchers of every kind have been inserted.
            loadVouchers(b);
        });
    }

    // Returns a marker text when the page or the named field is missing, so a mismatch shows as a
    // failed comparison rather than a crash.
    QString shownNumber(int page, const QString& field) {
        QWidget* w = area->content_stack->widget(page);
        auto* edit = w ? w->findChild<QLineEdit*>(field) : nullptr;
        return edit ? edit->text() : QStringLiteral("<no field>");
    }
    void show(int page) {
        area->switch_page(page);
        // Runs the switch's deferred steps, including the refill that sets the proposed number.
        settle(400);
    }
};

// All rows share one work area; each uses its own page and prefix, so a deletion in one row leaves
// the others' numbering alone.
TEST_F(NextNumberOnShowTest, AfterTheHighestVoucherIsDeletedThePageShownAgainProposesItsNumber) {
    struct Row {
        int page;
        const char* field;
        const char* rowType;
        zubo::VoucherKind kind;
        const char* prefix;
    };
    const Row rows[] = {
        {shell::SalesPage, "invoice_no", "Sales", zubo::VoucherKind::Sales, "INV-"},
        {shell::ReceiptsPage, "receipt_voucher_no", "Receipt", zubo::VoucherKind::Receipt, "RCPT-"},
        {shell::PaymentsPage, "payment_voucher_no", "Payment", zubo::VoucherKind::Payment, "PMT-"},
        {shell::JournalPage, "journal_voucher_no", "Journal", zubo::VoucherKind::Journal, "JV-"},
        {shell::DebitNotePage, "debit_note_no", "Debit Note", zubo::VoucherKind::DebitNote, "DN-"},
        {shell::CreditNotePage, "credit_note_no", "Credit Note", zubo::VoucherKind::CreditNote,
         "CN-"},
        {shell::StockJournalPage, "stock_journal_voucher_no", "Stock Journal",
         zubo::VoucherKind::StockJournal, "SJ-"},
    };
    for (const Row& row : rows) {
        const QString prefix = QString::fromLatin1(row.prefix);
        const QString field = QString::fromLatin1(row.field);
        show(row.page);
        // 001 and 002 exist, so the next number is 003.
        EXPECT_EQ(shownNumber(row.page, field), prefix + QStringLiteral("003")) << row.rowType;

        // Deleted from a report while another page is shown.
        show(shell::ReportsPage);
        // Deleted while the reports page is shown, so the voucher page learns of it only when it
        // is shown again.
        ASSERT_TRUE(area->delete_transaction(QString::fromLatin1(row.rowType),
                                             prefix + QStringLiteral("002"), false))
            << row.rowType;
        show(row.page);
        // With 002 gone, 001 is the highest, so 002 is proposed again.
        EXPECT_EQ(shownNumber(row.page, field), prefix + QStringLiteral("002")) << row.rowType;

        // A reopened voucher keeps its number, from another page and from the page itself.
        show(shell::ReportsPage);
        area->open_stored_voucher(row.kind, prefix + QStringLiteral("001"));
        settle(400);
        // Opening a stored voucher from the reports page switches to that voucher's page.
        EXPECT_EQ(area->content_stack->currentIndex(), row.page) << row.rowType;
        EXPECT_EQ(shownNumber(row.page, field), prefix + QStringLiteral("001")) << row.rowType;
        // Opened again while its page is already shown, and the showing this runs must keep 001
        // rather than propose 002.
        area->open_stored_voucher(row.kind, prefix + QStringLiteral("001"));
        settle(400);
        EXPECT_EQ(shownNumber(row.page, field), prefix + QStringLiteral("001")) << row.rowType;
    }
}

}  // namespace
