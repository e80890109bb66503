// The question a save asks before it replaces a stored voucher: asked exactly when the save
// would replace one (the number as the replacement matches it, trimmed, letter case included),
// never for the voucher the form holds reopened, never for receipts and payments (they refuse a
// stored number), and naming what would go.
#include <gtest/gtest.h>

#include <map>

#include "purchases/notes.h"
#include "purchases/purchase_voucher.h"
#include "sales/sales_saving.h"
#include "store/books_fixture.h"
#include "store/random_vouchers.h"
#include "store/replacement.h"
#include "support/builders.h"
#include "support/qstring_printing.h"
#include "vouchers/cash_vouchers.h"
#include "vouchers/journals.h"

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
        // Numbers with blanks, as an older or hand-mended file holds them.
        auto padded = std::make_shared<SaleRecord>();
        padded->invoice_no = QStringLiteral(" INV-002 ");
        padded->customer = QStringLiteral("Kaveri Foods");
        padded->total_amount = 118.0;
        b.sales.push_back(padded);
        auto spaced = std::make_shared<SaleRecord>();
        spaced->invoice_no = QString::fromUtf8("\u3000INV-007");
        spaced->total_amount = 50.0;
        b.sales.push_back(spaced);
        b.save_sales_to_file();
        for (const double amount : {70.0, 30.0}) {
            auto row = std::make_shared<JournalEntryRecord>();
            row->voucher_no = QStringLiteral("JV-005\t");
            row->debit_ledger = QStringLiteral("Rent");
            row->credit_ledger = QStringLiteral("CASH");
            row->amount = amount;
            b.journal_entries.push_back(row);
        }
        b.save_journal_entries_to_file();
        // Two sales under one number exactly, as a hand-mended file may hold them.
        for (const auto& [party, amount] :
             {std::pair{"Mehta Textiles", 354.0}, std::pair{"Deshmukh", 590.0}}) {
            auto twin = std::make_shared<SaleRecord>();
            twin->invoice_no = QStringLiteral("INV-009");
            twin->customer = QString::fromLatin1(party);
            twin->total_amount = amount;
            b.sales.push_back(twin);
        }
        b.save_sales_to_file();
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
        {"a free number", VoucherKind::Sales, "INV-003", "", std::nullopt},
        {"a stored number with blanks, typed without", VoucherKind::Sales, "INV-002", "",
         QStringLiteral("Sales invoice INV-002 of Kaveri Foods, Rs. 118.00, is already stored. "
                        "Replace it?")},
        {"the invoice reopened from its padded number", VoucherKind::Sales, "INV-002", " INV-002 ",
         std::nullopt},
        {"a number behind a Unicode space", VoucherKind::Sales, "INV-007", "",
         QStringLiteral("Sales invoice INV-007, Rs. 50.00, is already stored. Replace it?")},
        {"a padded journal of two rows", VoucherKind::Journal, "JV-005", "",
         QStringLiteral("Journal voucher JV-005, Rs. 100.00, is already stored. Replace it?")},
        {"the invoice the form holds reopened", VoucherKind::Sales, "INV-001", "INV-001",
         std::nullopt},
        {"reopened from another number", VoucherKind::Sales, "INV-001", "INV-002", sale},
        {"reopened from a padded twin of a stored number", VoucherKind::Sales, "INV-001",
         " INV-001 ", sale},
        {"another kind's number", VoucherKind::CreditNote, "INV-001", "", std::nullopt},
        {"a bill of no supplier", VoucherKind::Purchase, "55", "",
         QStringLiteral("Purchase invoice 55, Rs. 118.50, is already stored. Replace it?")},
        {"a journal of two rows", VoucherKind::Journal, "JV-004", "",
         QStringLiteral("Journal voucher JV-004, Rs. 100.00, is already stored. Replace it?")},
        {"a receipt refuses instead", VoucherKind::Receipt, "RCPT-001", "", std::nullopt},
        {"two sales under one number", VoucherKind::Sales, "INV-009", "",
         QStringLiteral("Sales invoice \"INV-009\" of Mehta Textiles, Rs. 354.00, is already "
                        "stored.\nSales invoice \"INV-009\" of Deshmukh, Rs. 590.00, is already "
                        "stored.\nReplace them?")},
        // The page reopened the first of them; the save removes the other too, so it is named.
        {"the first of two reopened", VoucherKind::Sales, "INV-009", "INV-009",
         QStringLiteral("Sales invoice INV-009 of Deshmukh, Rs. 590.00, is already stored. "
                        "Replace it?")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replace_question(*books_, c.kind, QString::fromLatin1(c.number),
                                   QString::fromLatin1(c.reopened)),
                  c.question)
            << c.what;
    }
}

// Every kind that replaces a stored voucher under its number, saved once, its stored number then
// padded as an older or hand-mended file holds it: reopened from that form and saved, the voucher
// replaces its very row, and a new one typed under the number is asked about first.
struct PaddedKind {
    const char* what;
    VoucherKind kind;
    const char* table;
    const char* column;
    const char* number;
    const char* row_type;  // as the reports' Delete names the kind
    // What a new voucher under the number is asked when the books hold the kind's first voucher
    // (see save) under " number " and its second under "number".
    const char* two_forms_question;
};
const PaddedKind kPaddedKinds[] = {
    {"sale", VoucherKind::Sales, "sales", "invoice_no", "INV-002", "Sales",
     "Sales invoice \" INV-002 \" of Patil Stores, Rs. 118.00, is already stored.\n"
     "Sales invoice \"INV-002\" of Kaveri Foods, Rs. 236.00, is already stored.\n"
     "Replace them?"},
    {"purchase", VoucherKind::Purchase, "purchases", "invoice_no", "PB-002", "Purchase",
     "Purchase invoice \" PB-002 \" of Jaipur Mills, Rs. 118.00, is already stored.\n"
     "Purchase invoice \"PB-002\" of Sharma Traders, Rs. 236.00, is already stored.\n"
     "Replace them?"},
    {"debit note", VoucherKind::DebitNote, "debit_notes", "note_no", "DN-002", "Debit Note",
     "Debit note \" DN-002 \" of Jaipur Mills, Rs. 118.00, is already stored.\n"
     "Debit note \"DN-002\" of Sharma Traders, Rs. 236.00, is already stored.\n"
     "Replace them?"},
    {"credit note", VoucherKind::CreditNote, "credit_notes", "note_no", "CN-002", "Credit Note",
     "Credit note \" CN-002 \" of Patil Stores, Rs. 118.00, is already stored.\n"
     "Credit note \"CN-002\" of Kaveri Foods, Rs. 236.00, is already stored.\n"
     "Replace them?"},
    // A journal is one voucher a stored form, named with what its rows posted.
    {"journal", VoucherKind::Journal, "journal_entries", "voucher_no", "JV-002", "Journal",
     "Journal voucher \" JV-002 \", Rs. 100.00, is already stored.\n"
     "Journal voucher \"JV-002\", Rs. 200.00, is already stored.\n"
     "Replace them?"},
    {"stock journal", VoucherKind::StockJournal, "stock_journals", "voucher_no", "SJ-002",
     "Stock Journal",
     "Stock journal \" SJ-002 \", Rs. 20.00 consumed and Rs. 20.00 produced, is already "
     "stored.\n"
     "Stock journal \"SJ-002\", Rs. 30.00 consumed and Rs. 20.00 produced, is already "
     "stored.\n"
     "Replace them?"},
};

class PaddedNumberTest : public BooksTest, public ::testing::WithParamInterface<PaddedKind> {
protected:
    Books& setUpBooks() {
        Books& b = openBooks();
        using testing_support::makeItem;
        using testing_support::makeLedger;
        b.ledgers.push_back(
            makeLedger(QStringLiteral("Patil Stores"), QStringLiteral("Sundry Debtors")));
        b.ledgers.push_back(makeLedger(QStringLiteral("Jaipur Mills"),
                                       QStringLiteral("Sundry Creditors"), 0.0,
                                       QStringLiteral("CR")));
        b.ledgers.push_back(
            makeLedger(QStringLiteral("Rent"), QStringLiteral("Indirect Expenses")));
        b.ledgers.push_back(
            makeLedger(QStringLiteral("Kaveri Foods"), QStringLiteral("Sundry Debtors")));
        b.ledgers.push_back(makeLedger(QStringLiteral("Sharma Traders"),
                                       QStringLiteral("Sundry Creditors"), 0.0,
                                       QStringLiteral("CR")));
        b.save_ledgers_to_file();
        b.inventory_items.push_back(makeItem(QStringLiteral("Pen"), QStringLiteral("100")));
        b.inventory_items.push_back(makeItem(QStringLiteral("Ink"), QStringLiteral("10")));
        b.save_inventory_to_file();
        return b;
    }

    // Saves the kind's voucher through its saver under the number as the page holds it. Each
    // `variant` is another voucher: from the second on, another party and `variant` + 1 times
    // the quantity (the journal's amount, one more unit consumed on the stock journal).
    static void save(Books& b, const QString& number, const QString& reopened, int variant = 0) {
        const QDate date(2025, 6, 2);
        const int times = variant + 1;
        switch (GetParam().kind) {
            case VoucherKind::Sales: {
                SaleDraft d;
                d.invoice_no = number;
                d.customer_text =
                    variant == 0 ? QStringLiteral("Patil Stores") : QStringLiteral("Kaveri Foods");
                d.date = date;
                d.reopened_no = reopened;
                d.lines.push_back(make_sale_item_line(*b.inventory_items[0], times, 100.0));
                store_sale(b, d);
                return;
            }
            case VoucherKind::Purchase: {
                PurchaseDraft d;
                d.invoice_no = number;
                d.supplier_text = variant == 0 ? QStringLiteral("Jaipur Mills")
                                               : QStringLiteral("Sharma Traders");
                d.payment_mode = QStringLiteral("Credit");
                d.date = date;
                d.reopened_no = reopened;
                d.lines = {*make_purchase_item_line(b, QStringLiteral("Pen"), nullptr,
                                                    QString::number(2 * times),
                                                    QStringLiteral("50"))};
                save_purchase_voucher(b, d);
                return;
            }
            case VoucherKind::DebitNote:
            case VoucherKind::CreditNote: {
                const bool debit = GetParam().kind == VoucherKind::DebitNote;
                NoteDraft d;
                d.note_no = number;
                d.mode = QStringLiteral("Credit");
                d.party_text = debit ? (variant == 0 ? QStringLiteral("Jaipur Mills")
                                                     : QStringLiteral("Sharma Traders"))
                                     : (variant == 0 ? QStringLiteral("Patil Stores")
                                                     : QStringLiteral("Kaveri Foods"));
                d.date = date;
                d.reopened_no = reopened;
                d.lines = {NoteLineRecord::make(QStringLiteral("Pen"), times, 100.0, 18)};
                save_note(b, debit ? NoteKind::Debit : NoteKind::Credit, d);
                return;
            }
            case VoucherKind::Journal: {
                JournalDraft d;
                d.number = number;
                d.auto_number = false;
                d.date = date;
                d.reopened_no = reopened;
                const double amount = 100.0 * times;
                d.lines = {{QStringLiteral("Dr"),
                            variant == 0 ? QStringLiteral("Rent") : QStringLiteral("Kaveri Foods"),
                            amount},
                           {QStringLiteral("Cr"), QStringLiteral("CASH"), amount}};
                save_journal_voucher(b, d);
                return;
            }
            case VoucherKind::StockJournal: {
                StockJournalDraft d;
                d.number = number;
                d.auto_number = false;
                d.date = date;
                d.reopened_no = reopened;
                d.consumption = {{QStringLiteral("Pen"), 2.0 + variant, 10.0}};
                d.production = {{QStringLiteral("Ink"), 1.0, 20.0}};
                save_stock_journal_voucher(b, d);
                return;
            }
            case VoucherKind::Receipt:
            case VoucherKind::Payment:
                break;
        }
        FAIL() << "no saver for " << GetParam().what;
    }

    // Every ledger's balance and every item's quantity (as a number: "100" and "100.00" are one).
    static std::map<QString, QString> figures(const Books& b) {
        std::map<QString, QString> out;
        for (const LedgerPtr& l : b.ledgers)
            out[textOf(l->name)] =
                textOf(l->closing_type) + QLatin1Char(' ') + fixed(numberOf(l->closing_amount));
        for (const InventoryItemPtr& i : b.inventory_items)
            out[QStringLiteral("item ") + textOf(i->name)] = fixed(numberOf(i->opening_qty));
        return out;
    }

    // Every stored row of the kind under exactly the number, its columns joined by "|".
    QStringList storedRows(const QString& number) {
        const PaddedKind& k = GetParam();
        const auto db = rawKeyed();
        Statement st = db->prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY id")
                                       .arg(QLatin1String(k.table), QLatin1String(k.column)));
        st.bindText(1, number);
        QStringList out;
        while (st.step()) {
            QStringList cols;
            for (int c = 0; c < st.columnCount(); ++c) cols << st.value(c).toString();
            out << cols.join(QLatin1Char('|'));
        }
        return out;
    }

    // The stored rows under exactly the form, and under any form that trims to the number.
    int rows(const QString& where, const QString& value) {
        const PaddedKind& k = GetParam();
        return rawKeyed()
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                         .arg(QLatin1String(k.table), where.arg(QLatin1String(k.column))),
                     {value})
            .toInt();
    }
};

TEST_P(PaddedNumberTest, OneVoucherPerNumberWhateverBlanksItsStoredNumberHas) {
    const PaddedKind& k = GetParam();
    const QString number = QString::fromLatin1(k.number);
    const QString padded = QStringLiteral(" ") + number + QStringLiteral(" ");
    Books& b = setUpBooks();
    save(b, number, QString());
    const std::map<QString, QString> saved = figures(b);
    const int stored = rows(QStringLiteral("%1 = ?"), number);
    ASSERT_GT(stored, 0) << k.what;
    b.conn().execute(
        QStringLiteral("UPDATE %1 SET %2 = ?").arg(QLatin1String(k.table), QLatin1String(k.column)),
        {padded});
    b.conn().commit();
    b.loadAll();

    // A new voucher typed under the number is asked about first.
    const std::optional<QString> question = replace_question(b, k.kind, number, QString());
    ASSERT_TRUE(question) << k.what;
    EXPECT_TRUE(question->contains(number + QStringLiteral(", Rs.")) ||
                question->contains(number + QStringLiteral(" of ")))
        << question->toStdString();
    // Reopened from its padded number, it is its stored self: saved, it takes that row's place.
    EXPECT_EQ(replace_question(b, k.kind, padded, padded), std::nullopt) << k.what;
    save(b, padded, padded);
    EXPECT_EQ(rows(QStringLiteral("TRIM(%1) = ?"), number), stored) << k.what;
    EXPECT_EQ(rows(QStringLiteral("%1 = ?"), padded), 0) << k.what;
    EXPECT_EQ(figures(b), saved) << k.what;
    EXPECT_EQ(zubo::testing::trialBalance(b), 0) << k.what;
    zubo::testing::expectFileEqualsMemory(b, {}, k.what);
}

// Books that hold two vouchers of the kind under one number, " N " and "N" (as books saved by
// an older version can hold them), and a third under another number. A new voucher under N
// names both, each by its number as stored; reopened from either form, the other is named
// alone. Yes removes those two and no other, and takes back exactly what they posted.
TEST_P(PaddedNumberTest, EveryVoucherTheReplacementRemovesIsNamed) {
    const PaddedKind& k = GetParam();
    const QString number = QString::fromLatin1(k.number);
    const QString padded = QStringLiteral(" ") + number + QStringLiteral(" ");
    const QString other = number + QStringLiteral("-B");
    const QString older = QStringLiteral("OLD-1");
    Books& b = setUpBooks();
    const std::map<QString, QString> opening = figures(b);
    save(b, older, QString());
    save(b, number, QString(), 1);
    save(b, other, QString());
    const int oneVoucher = rows(QStringLiteral("%1 = ?"), other);
    ASSERT_GT(oneVoucher, 0) << k.what;
    b.conn().execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?")
                         .arg(QLatin1String(k.table), QLatin1String(k.column)),
                     {padded, older});
    b.conn().commit();
    b.loadAll();
    ASSERT_EQ(rows(QStringLiteral("TRIM(%1) = ?"), number), 2 * oneVoucher) << k.what;

    const QString both = QString::fromUtf8(k.two_forms_question);
    EXPECT_EQ(replace_question(b, k.kind, number, QString()), both) << k.what;
    // Reopened from one form, the save replaces that voucher unasked and names the other alone,
    // in the words of a single question.
    const QStringList lines = both.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    const auto alone = [&](QString line, const QString& form) {
        return line.replace(QLatin1Char('"') + form + QLatin1Char('"'), number) +
               QStringLiteral(" Replace it?");
    };
    EXPECT_EQ(replace_question(b, k.kind, padded, padded), alone(lines[1], number)) << k.what;
    EXPECT_EQ(replace_question(b, k.kind, number, number), alone(lines[0], padded)) << k.what;

    // Yes: the new voucher is the only one under the number, the third is untouched.
    const QStringList otherRows = storedRows(other);
    save(b, number, QString(), 2);
    EXPECT_EQ(rows(QStringLiteral("TRIM(%1) = ?"), number), oneVoucher) << k.what;
    EXPECT_EQ(rows(QStringLiteral("%1 = ?"), number), oneVoucher) << k.what;
    EXPECT_EQ(storedRows(other), otherRows) << k.what;
    EXPECT_EQ(zubo::testing::trialBalance(b), 0) << k.what;
    zubo::testing::expectFileEqualsMemory(b, {}, k.what);

    // What the two replaced vouchers posted went with them: deleting the new one and the third
    // brings every ledger and item back to where the books began.
    for (const QString& n : {number, other}) {
        EXPECT_EQ(b.delete_transaction(QString::fromLatin1(k.row_type), n).outcome,
                  DeletionResult::Outcome::Deleted)
            << k.what << ' ' << n.toStdString();
    }
    EXPECT_EQ(figures(b), opening) << k.what;
    EXPECT_EQ(zubo::testing::trialBalance(b), 0) << k.what;
}

INSTANTIATE_TEST_SUITE_P(Kinds, PaddedNumberTest, ::testing::ValuesIn(kPaddedKinds),
                         [](const ::testing::TestParamInfo<PaddedKind>& info) {
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

// Receipts and payments refuse a stored number, compared as the books compare numbers.
TEST_F(ReplaceQuestionTest, AReceiptUnderAPaddedStoredNumberIsRefused) {
    Books& b = *books_;
    b.receipts[0]->voucher_no = QStringLiteral(" RCPT-001 ");
    b.save_receipts_to_file();
    CashVoucherDraft d;
    d.number = QStringLiteral("RCPT-001");
    d.auto_number = false;
    d.party_text = QStringLiteral("SALES");
    d.side_text = QStringLiteral("CASH");
    d.amount_text = QStringLiteral("10");
    d.date = QDate(2025, 6, 2);
    const CashVoucherOutcome outcome = save_cash_voucher(b, CashVoucherKind::Receipt, d);
    const Refusal* refused = std::get_if<Refusal>(&outcome);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->title, QStringLiteral("Duplicate Voucher"));
    EXPECT_EQ(refused->message, QStringLiteral("Receipt voucher 'RCPT-001' already exists."));
    EXPECT_EQ(b.receipts.size(), 1u);
}

}  // namespace
