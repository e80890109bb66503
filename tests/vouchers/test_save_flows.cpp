// The save flows of receipts, payments, journals, stock journals and notes as the operator meets
// them: what each shows in which order, and that a failed write stores nothing.
#include <gtest/gtest.h>

#include <QDir>

#include "common/document_errors.h"
#include "purchases/purchase_saving.h"
#include "store/books_fixture.h"
#include "support/qstring_printing.h"
#include "support/recording_prompts.h"
#include "support/test_home.h"
#include "vouchers/voucher_pdf.h"
#include "vouchers/voucher_saving.h"

using namespace zubo;
using purchases::save_note_entry;
using vouchers::save_cash_voucher_entry;
using vouchers::save_journal_entry;
using vouchers::save_stock_journal_entry;
using zubo::testing::BooksTest;

namespace {

// The fixture seeds one debtor ledger and one item holding 10.00. refresh_ writes "refresh" into
// the same list the prompts fill, so each test can check where the refresh falls among the boxes.
class SaveFlowTest : public BooksTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        Books& b = openBooks();
        auto party = std::make_shared<LedgerRecord>();
        party->name = QStringLiteral("Gupta Stores");
        party->group = QStringLiteral("Sundry Debtors");
        b.ledgers.push_back(party);
        b.save_ledgers_to_file();
        auto item = std::make_shared<InventoryItemRecord>();
        item->name = QStringLiteral("Steel Rod");
        item->gst = QStringLiteral("18%");
        item->opening_qty = QStringLiteral("10.00");
        b.inventory_items.push_back(item);
        b.save_inventory_to_file();
        refresh_ = [this] { shown_ << QStringLiteral("refresh"); };
    }

    // Arms a hook that throws ZuboError("disk full") at the chosen step of a save. The expected
    // error boxes end in "disk full", which shows the message is passed through to the box.
    void failAt(DeletionStep step) {
        books_->_deletion_fault_hook = [step](DeletionStep s) {
            if (s == step) throw ZuboError(QStringLiteral("disk full"));
        };
    }
    // Removes the hook so that later saves run normally.
    void noFault() { books_->_deletion_fault_hook = {}; }
    // Counts rows straight from the database, so a test sees what was really stored rather than
    // what the in-memory lists hold.
    int rows(const char* table) {
        return books_->conn()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
            .toInt();
    }

    testing_support::RecordingPrompts prompts_;
    // shown_ binds to prompts_.shown. It is declared after prompts_, so it refers to a member that
    // has already been built.
    QStringList& shown_ = prompts_.shown;
    std::function<void()> refresh_;
};

TEST_F(SaveFlowTest, ReceiptsAndPaymentsReportInOrderAndAFailedPdfStillResetsTheForm) {
    Books& b = *books_;
    // The real writer, into a home without "Documents".
    const QString documents = QDir::home().filePath(QStringLiteral("Documents"));
    // Deletes "Documents" from the home folder. The assertion stops the test if HOME is not a test
    // home.
    ASSERT_TRUE(testing_support::removeTestDocuments()) << "HOME must be a test home";
    // Uses the real PDF writer. With no Documents folder the write fails, which the second save
    // reports.
    const auto print = [&b](CashVoucherKind, const SavedCashVoucher& saved) {
        write_voucher_pdf(b, *saved.receipt);
    };
    CashVoucherDraft d;
    d.party_text = QStringLiteral("Gupta");
    d.side_text = QStringLiteral("cash");
    d.amount_text = QStringLiteral("1500");
    d.date = QDate(2026, 9, 1);
    d.party_text = QStringLiteral("Gupta Stores");

    // The first save fails while the ledgers are rewritten. The receipts table stays empty and
    // CASH stays at 0.00 DR, so nothing partly written remains.
    failAt(DeletionStep::LedgersRewritten);
    EXPECT_FALSE(save_cash_voucher_entry(nullptr, b, CashVoucherKind::Receipt, d, false, true,
                                         refresh_, print));
    noFault();
    EXPECT_EQ(shown_,
              (QStringList{"Accept?", "Database Error: Failed to save receipt: disk full"}));
    EXPECT_EQ(rows("receipts"), 0);
    EXPECT_EQ(format_ledger_balance(b.find_ledger_by_name(QStringLiteral("CASH"))),
              QStringLiteral("0.00 DR"));

    // The save succeeds as RCPT-001, and the boxes come in order: accept, refresh, success, and
    // then the print error. The failed PDF does not undo the save, since one receipt row remains.
    shown_.clear();
    EXPECT_EQ(save_cash_voucher_entry(nullptr, b, CashVoucherKind::Receipt, d, true, true, refresh_,
                                      print),
              QStringLiteral("RCPT-001"));
    // No closing box for a receipt, but one that says it was saved before the file's warning.
    EXPECT_EQ(shown_, (QStringList{"Accept?", "refresh", "Success: Receipt RCPT-001 saved.",
                                   "Print Error: The PDF " + documents +
                                       "/RCPT-001.pdf could not be written: the folder " +
                                       documents + " does not exist."}));
    EXPECT_EQ(rows("receipts"), 1);

    shown_.clear();
    // With numbering off and the stored number typed in, the save is refused as a duplicate. Only
    // that box is shown, with no accept prompt.
    d.auto_number = false;
    d.number = QStringLiteral("RCPT-001");
    EXPECT_FALSE(save_cash_voucher_entry(nullptr, b, CashVoucherKind::Receipt, d, false, false,
                                         refresh_, print));
    EXPECT_EQ(shown_,
              (QStringList{"Duplicate Voucher: Receipt voucher 'RCPT-001' already exists."}));
}

TEST_F(SaveFlowTest, JournalsAndStockJournalsReportInOrder) {
    Books& b = *books_;
    JournalDraft j;
    j.date = QDate(2026, 9, 2);
    j.lines = {{QStringLiteral("Dr"), QStringLiteral("Gupta Stores"), 250},
               {QStringLiteral("Cr"), QStringLiteral("CASH"), 250}};
    // The first accept is answered no, so nothing is stored and no error is shown.
    prompts_.acceptAnswers = {false};
    EXPECT_FALSE(save_journal_entry(nullptr, b, j, true, refresh_));
    // The second attempt fails at the table rewrite and shows the database error. The table still
    // has no rows.
    failAt(DeletionStep::TableRewritten);
    EXPECT_FALSE(save_journal_entry(nullptr, b, j, true, refresh_));
    noFault();
    EXPECT_EQ(rows("journal_entries"), 0);
    // With the fourth argument false, the accept prompt is not shown. Nothing was stored earlier,
    // so the journal takes JV-001.
    EXPECT_EQ(save_journal_entry(nullptr, b, j, false, refresh_), QStringLiteral("JV-001"));
    EXPECT_EQ(shown_, (QStringList{"Accept?", "Accept?",
                                   "Database Error: Failed to save journal: disk full", "refresh",
                                   "Success: Journal Voucher saved successfully!"}));

    shown_.clear();
    StockJournalDraft s;
    s.date = QDate(2026, 9, 2);
    // Consuming 2 Steel Rods from 10 leaves 8.00.
    s.consumption = {{QStringLiteral("Steel Rod"), 2.0, 450.0}};
    EXPECT_EQ(save_stock_journal_entry(nullptr, b, s, true, refresh_), QStringLiteral("SJ-001"));
    EXPECT_EQ(shown_,
              (QStringList{"Accept?", "refresh", "Success: Stock Journal saved successfully!"}));
    EXPECT_EQ(textOf(b.inventory_items[0]->opening_qty), QStringLiteral("8.00"));
    // Both item lists are stored as JSON text, and a side with no lines is stored as "[]".
    Statement st = b.conn().prepare(
        QStringLiteral("SELECT consumption_items, production_items FROM stock_journals"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0),
              QStringLiteral("[{\"name\": \"Steel Rod\", \"qty\": 2.0, \"rate\": 450.0}]"));
    EXPECT_EQ(st.text(1), QStringLiteral("[]"));
}

TEST_F(SaveFlowTest, NotesReportInOrderAndAFailedPdfFollowsTheSuccess) {
    Books& b = *books_;
    // Carries the refresh and print hooks that the note save calls after storing.
    purchases::NoteSaveCalls calls;
    calls.refresh = refresh_;
    // The print hook throws DocumentNotOpened with a path, and the expected print error names that
    // path.
    calls.print = [](NoteKind, const SavedNote&) {
        throw DocumentNotOpened(QStringLiteral("/home/op/Documents/CN-001.pdf"));
    };
    NoteDraft d;
    d.note_no = QStringLiteral("CN-001");
    d.party_text = QStringLiteral("Gupta Stores");
    d.mode = QStringLiteral("Credit");
    d.date = QDate(2026, 9, 3);
    d.original_invoice_date = d.date;
    d.lines = {NoteLineRecord::make(QStringLiteral("Steel Rod"), 1, 500, 18)};
    // The fault is armed before the first save, yet that save stores the note, as the count of 1
    // shows. A first save does not reach the step where old voucher rows are deleted.
    failAt(DeletionStep::VoucherRowsDeleted);
    save_note(b, NoteKind::Credit, d);  // stored once, so the next save replaces it
    EXPECT_EQ(rows("credit_notes"), 1);
    // The replacing save fails at deleting the old rows. One row remains and the balance stays at
    // 590.00 CR (500 plus 18% tax), so the old posting is neither lost nor doubled.
    EXPECT_FALSE(save_note_entry(nullptr, b, NoteKind::Credit, d, false, true, calls));
    noFault();
    EXPECT_EQ(rows("credit_notes"), 1);
    EXPECT_EQ(format_ledger_balance(b.find_ledger_by_name(QStringLiteral("Gupta Stores"))),
              QStringLiteral("590.00 CR"));
    // Once the fault is cleared, the replacement succeeds. The balance is still 590.00 CR, since
    // the old posting is undone before the new one is made.
    EXPECT_TRUE(save_note_entry(nullptr, b, NoteKind::Credit, d, true, true, calls));
    EXPECT_EQ(shown_,
              (QStringList{"Accept?", "Database Error: Failed to save credit note: disk full",
                           "Accept?", "refresh", "Success: Credit Note saved successfully!",
                           "Print Error: The PDF was saved at /home/op/Documents/CN-001.pdf, but "
                           "no program could open it."}));
    EXPECT_EQ(rows("credit_notes"), 1);
    EXPECT_EQ(format_ledger_balance(b.find_ledger_by_name(QStringLiteral("Gupta Stores"))),
              QStringLiteral("590.00 CR"));
}

}  // namespace
