// The question a save asks before it replaces a stored voucher: asked exactly when the save
// would replace one (the number as the replacement matches it, trimmed, letter case included),
// never for the voucher the form holds reopened, never for receipts and payments (they refuse a
// stored number), and naming what would go.
#include <gtest/gtest.h>

#include "store/books_fixture.h"
#include "store/replacement.h"
#include "support/qstring_printing.h"

using namespace zubo;
using zubo::testing::BooksTest;

namespace {

class ReplaceQuestionTest : public BooksTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        Books& b = openBooks();
        auto sale = std::make_shared<SaleRecord>();
        sale->invoice_no = QStringLiteral("INV-001");
        sale->customer = QStringLiteral("Patil Stores");
        sale->total_amount = 2100.0;
        b.sales.push_back(sale);
        b.save_sales_to_file();
        // A Cash bill may name no supplier.
        auto bill = std::make_shared<PurchaseRecord>();
        bill->invoice_no = QStringLiteral("55");
        bill->supplier = QStringLiteral("");
        bill->payment_mode = QStringLiteral("Cash");
        bill->net_amount = 118.5;
        b.purchases.push_back(bill);
        b.save_purchases_to_file();
        // One journal voucher is all the rows of its number.
        for (const double amount : {60.0, 40.0}) {
            auto row = std::make_shared<JournalEntryRecord>();
            row->voucher_no = QStringLiteral("JV-004");
            row->debit_ledger = QStringLiteral("Rent");
            row->credit_ledger = QStringLiteral("CASH");
            row->amount = amount;
            b.journal_entries.push_back(row);
        }
        b.save_journal_entries_to_file();
        auto receipt = std::make_shared<ReceiptRecord>();
        receipt->voucher_no = QStringLiteral("RCPT-001");
        receipt->amount = 10.0;
        b.receipts.push_back(receipt);
        b.save_receipts_to_file();
    }
};

TEST_F(ReplaceQuestionTest, AskedExactlyWhenTheSaveWouldReplaceAVoucherItDoesNotHoldReopened) {
    struct Case {
        const char* what;
        VoucherKind kind;
        const char* number;
        const char* reopened;
        std::optional<QString> question;
    };
    const QString sale = QStringLiteral(
        "Sales invoice INV-001 of Patil Stores, Rs. 2100.00, is already stored. "
        "Replace it?");
    const Case cases[] = {
        {"a new invoice under a stored number", VoucherKind::Sales, "INV-001", "", sale},
        {"the number trimmed, as the save stores it", VoucherKind::Sales, " INV-001 ", "", sale},
        {"another letter case is another number", VoucherKind::Sales, "inv-001", "", std::nullopt},
        {"a free number", VoucherKind::Sales, "INV-002", "", std::nullopt},
        {"the invoice the form holds reopened", VoucherKind::Sales, "INV-001", "INV-001",
         std::nullopt},
        {"reopened from another number", VoucherKind::Sales, "INV-001", "INV-002", sale},
        {"another kind's number", VoucherKind::CreditNote, "INV-001", "", std::nullopt},
        {"a bill of no supplier", VoucherKind::Purchase, "55", "",
         QStringLiteral("Purchase invoice 55, Rs. 118.50, is already stored. Replace it?")},
        {"a journal of two rows", VoucherKind::Journal, "JV-004", "",
         QStringLiteral("Journal voucher JV-004, Rs. 100.00, is already stored. Replace it?")},
        {"a receipt refuses instead", VoucherKind::Receipt, "RCPT-001", "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replace_question(*books_, c.kind, QString::fromLatin1(c.number),
                                   QString::fromLatin1(c.reopened)),
                  c.question)
            << c.what;
    }
}

}  // namespace
