// The receipt and payment pages on a live work area, worked by keys: the zigzag Enter order with
// Auto on and off, the save from the narration with Yes and the partial reset, SAVE & PRINT and a
// failing PDF, "Duplicate Voucher" keeping the form, the reset on leaving, a typed text kept
// through a refresh, the ledger split, and reprinting a list row.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "common/document_errors.h"
#include "common/errors.h"
#include "support/page_widgets.h"
#include "support/qstring_printing.h"
#include "support/voucher_page_fixture.h"
#include "vouchers/cash_voucher_page.h"

namespace {

using testing_support::cellText;
using testing_support::rowCount;
using testing_support::VoucherEntryPageTest;
using testing_support::widget;
using vouchers::CashVoucherPage;

// The form of a receipt or payment page, found by the names the page gives its widgets for its
// kind.
struct CashForm {
    QLineEdit* voucher_no;
    QCheckBox* auto_voucher;
    QDateEdit* date;
    QComboBox* party_combo;
    QComboBox* side_combo;
    QLineEdit* amount;
    QLineEdit* narration;
    QPushButton* save_button;
    QPushButton* save_print_button;
    QTreeView* voucher_list;
};

CashForm formOf(const CashVoucherPage* page) {
    const bool receipt = page->isReceipt();
    const QString kind = receipt ? QStringLiteral("receipt") : QStringLiteral("payment");
    const auto named = [&](const char* suffix) { return kind + QLatin1Char('_') + suffix; };
    return {
        widget<QLineEdit>(page, named("voucher_no")),
        widget<QCheckBox>(page, named("auto_voucher")),
        widget<QDateEdit>(page, named("date")),
        widget<QComboBox>(page, receipt ? QStringLiteral("receipt_from_combo")
                                        : QStringLiteral("payment_pay_to_combo")),
        widget<QComboBox>(page, receipt ? QStringLiteral("receipt_to_combo")
                                        : QStringLiteral("payment_payment_from_combo")),
        widget<QLineEdit>(page, named("amount")),
        widget<QLineEdit>(page, named("narration")),
        widget<QPushButton>(page, QStringLiteral("save_") + kind + QStringLiteral("_button")),
        widget<QPushButton>(page, QStringLiteral("save_print_") + kind + QStringLiteral("_button")),
        widget<QTreeView>(page, named("list"))};
}

class CashVoucherPagesTest : public VoucherEntryPageTest {
protected:
    void SetUp() override {
        VoucherEntryPageTest::SetUp();
        addLedger(QStringLiteral("Gupta Stores"), QStringLiteral("Sundry Debtors"));
        addLedger(QStringLiteral("Sharma Traders"), QStringLiteral("Sundry Creditors"));
        addLedger(QStringLiteral("HDFC Bank"), QStringLiteral("Bank Accounts"));
        addLedger(QStringLiteral("Odd Group Ledger"), QString());
    }
    QStringList entries(QComboBox* combo) const {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
        return out;
    }
};

TEST_F(CashVoucherPagesTest, ReceiptByKeysSavesFromTheNarrationAndResetsPartOfTheForm) {
    CashVoucherPage* page = show<CashVoucherPage>(3);
    ASSERT_TRUE(page);
    CashForm f = formOf(page);
    EXPECT_EQ(focused(), f.voucher_no);
    EXPECT_EQ(f.voucher_no->text(), QStringLiteral("RCPT-001"));
    EXPECT_EQ(f.voucher_no->selectedText(), QStringLiteral("RCPT-001"));
    // Nothing is chosen for the operator, also after the refreshes that filled the lists.
    EXPECT_EQ(f.party_combo->currentText(), QString());
    EXPECT_EQ(f.side_combo->currentText(), QString());

    // The zigzag: date, party, amount, cash or bank side, narration.
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), f.date);
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), f.party_combo);
    // "Gupta" alone also lets "CGST OUTPUT (Duties & Taxes)" through the side list's
    // characters-in-order rule, ahead of the debtor in list order.
    type(QStringLiteral("Gupta S"));
    key(Qt::Key_Return);
    EXPECT_EQ(f.party_combo->currentText(),
              QStringLiteral("Gupta Stores (Sundry Debtors) (Bal: 0.00 DR)"));
    EXPECT_EQ(focused(), f.amount);
    type(QStringLiteral("1500"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), f.side_combo);
    type(QStringLiteral("cash"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), f.narration);
    type(QStringLiteral("Advance"));
    key(Qt::Key_Return);

    EXPECT_EQ(prompts.acceptAsked, 1);
    EXPECT_TRUE(prompts.boxes.empty()) << boxes().join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT voucher_no, received_from, amount, deposit_to, date, narration FROM receipts")),
        QStringList{QStringLiteral("RCPT-001|Gupta Stores|1500|CASH|") + today +
                    QStringLiteral("|Advance")});
    EXPECT_EQ(balance(QStringLiteral("CASH")), QStringLiteral("1500.0 DR"));
    EXPECT_EQ(balance(QStringLiteral("Gupta Stores")), QStringLiteral("1500.0 CR"));
    // Amount and narration empty, the next number; the two sides and the date stay.
    EXPECT_EQ(f.amount->text(), QString());
    EXPECT_EQ(f.narration->text(), QString());
    EXPECT_EQ(f.voucher_no->text(), QStringLiteral("RCPT-002"));
    EXPECT_TRUE(f.party_combo->currentText().startsWith(QStringLiteral("Gupta Stores")));
    EXPECT_TRUE(f.side_combo->currentText().startsWith(QStringLiteral("CASH")));
    // The list was rebuilt by the global refresh.
    ASSERT_EQ(rowCount(f.voucher_list), 1);
    EXPECT_EQ(cellText(f.voucher_list, 0, 2), QStringLiteral("1500.00"));
    EXPECT_EQ(cellText(f.voucher_list, 0, 4),
              QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));

    // Leaving the page and coming back: an empty form with Auto on and the next number.
    area->switch_page(0);
    settle(400);
    page = show<CashVoucherPage>(3);
    f = formOf(page);
    EXPECT_EQ(f.party_combo->currentText(), QString());
    EXPECT_EQ(f.side_combo->currentText(), QString());
    EXPECT_TRUE(f.auto_voucher->isChecked());
    EXPECT_EQ(f.voucher_no->text(), QStringLiteral("RCPT-002"));
}

TEST_F(CashVoucherPagesTest, AfterASaveBothSidesShowTheBalancesTheSaveLeft) {
    struct Case {
        int page;
        const char* party;
        const char* side;
        QStringList after;  // party, side: after the first save, after the second
    };
    const Case cases[] = {
        {3,
         "Gupta S",
         "cash",
         {"Gupta Stores (Sundry Debtors) (Bal: 100.00 CR)", "CASH (Cash-in-Hand) (Bal: 100.00 DR)",
          "Gupta Stores (Sundry Debtors) (Bal: 200.00 CR)",
          "CASH (Cash-in-Hand) (Bal: 200.00 DR)"}},
        {4,
         "Sharma",
         "hdfc",
         {"Sharma Traders (Sundry Creditors) (Bal: 100.00 DR)",
          "HDFC Bank (Bank Accounts) (Bal: 100.00 CR)",
          "Sharma Traders (Sundry Creditors) (Bal: 200.00 DR)",
          "HDFC Bank (Bank Accounts) (Bal: 200.00 CR)"}},
    };
    for (const Case& c : cases) {
        CashVoucherPage* page = show<CashVoucherPage>(c.page);
        ASSERT_TRUE(page) << c.page;
        CashForm f = formOf(page);
        QStringList shown;
        for (int save = 0; save < 2; ++save) {
            // Number, date, party, amount, side, narration.
            f.voucher_no->setFocus();
            key(Qt::Key_Return);
            key(Qt::Key_Return);
            ASSERT_EQ(focused(), f.party_combo) << c.page << ", save " << save;
            type(QString::fromUtf8(c.party));
            key(Qt::Key_Return);
            type(QStringLiteral("100"));
            key(Qt::Key_Return);
            type(QString::fromUtf8(c.side));
            key(Qt::Key_Return);
            ASSERT_EQ(focused(), f.narration) << c.page << ", save " << save;
            key(Qt::Key_Return);
            shown << f.party_combo->currentText() << f.side_combo->currentText();
        }
        EXPECT_EQ(shown, c.after) << boxes().join(QStringLiteral("; ")).toStdString();
    }
}

TEST_F(CashVoucherPagesTest, EnterOrderFollowsTheAutoBoxAndAStoredNumberIsRefusedKeepingTheForm) {
    CashVoucherPage* page = show<CashVoucherPage>(4);
    ASSERT_TRUE(page);
    CashForm f = formOf(page);
    // Auto on: from the box Enter passes over the read-only number to the date.
    f.auto_voucher->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), f.date);
    // Auto off: the number is empty and editable, and Enter from the box goes to it.
    f.auto_voucher->setChecked(false);
    EXPECT_EQ(f.voucher_no->text(), QString());
    EXPECT_FALSE(f.voucher_no->isReadOnly());
    f.auto_voucher->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), f.voucher_no);
    f.auto_voucher->setChecked(true);
    EXPECT_EQ(f.voucher_no->text(), QStringLiteral("PMT-001"));

    // A first payment by the button, then the same number typed with Auto off.
    f.party_combo->setEditText(QStringLiteral("sharma traders"));
    f.side_combo->setEditText(QStringLiteral("cash"));
    f.amount->setText(QStringLiteral("700"));
    f.save_button->click();
    settle(50);
    ASSERT_EQ(area->books().payments.size(), 1u);
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT voucher_no, pay_to, amount, payment_from, narration FROM payments")),
              QStringList{QStringLiteral("PMT-001|Sharma Traders|700|CASH|")});
    EXPECT_EQ(balance(QStringLiteral("Sharma Traders")), QStringLiteral("700.0 DR"));
    EXPECT_EQ(balance(QStringLiteral("CASH")), QStringLiteral("700.0 CR"));

    f.auto_voucher->setChecked(false);
    f.voucher_no->setText(QStringLiteral("PMT-001"));
    f.amount->setText(QStringLiteral("50"));
    f.narration->setText(QStringLiteral("again"));
    f.save_button->click();
    settle(50);
    ASSERT_FALSE(prompts.boxes.empty());
    EXPECT_EQ(prompts.boxes.back().title, QStringLiteral("Duplicate Voucher"));
    EXPECT_EQ(prompts.boxes.back().text,
              QStringLiteral("Payment voucher 'PMT-001' already exists."));
    EXPECT_EQ(f.voucher_no->text(), QStringLiteral("PMT-001"));
    EXPECT_EQ(f.amount->text(), QStringLiteral("50"));
    EXPECT_EQ(f.narration->text(), QStringLiteral("again"));
    EXPECT_EQ(area->books().payments.size(), 1u);
}

TEST_F(CashVoucherPagesTest, NarrationEnterAsksBeforeAnyCheckAndNoKeepsEverything) {
    CashVoucherPage* page = show<CashVoucherPage>(3);
    CashForm f = formOf(page);
    f.party_combo->setEditText(QStringLiteral("Gupta Stores"));
    f.side_combo->setEditText(QStringLiteral("CASH"));
    f.narration->setFocus();
    key(Qt::Key_Return);
    ASSERT_EQ(prompts.acceptAsked, 1);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Error / Please enter Amount.")});

    prompts.acceptAnswers = {false};
    f.amount->setText(QStringLiteral("10"));
    f.narration->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(prompts.acceptAsked, 2);
    EXPECT_TRUE(area->books().receipts.empty());
    EXPECT_EQ(f.amount->text(), QStringLiteral("10"));
}

TEST_F(CashVoucherPagesTest, SaveAndPrintHandsTheRecordToThePdfAndAFailingPdfStillResetsTheForm) {
    CashVoucherPage* page = show<CashVoucherPage>(3);
    CashForm f = formOf(page);
    QStringList printed;
    bool failNext = false;
    page->generate_voucher_pdf = [&](zubo::CashVoucherKind kind,
                                     const zubo::SavedCashVoucher& saved) {
        printed << QString::fromLatin1(zubo::traitsOf(kind).pdfKind) + QLatin1Char(' ') +
                       saved.number;
        if (failNext) {
            failNext = false;
            throw zubo::DocumentNotOpened(QStringLiteral("/home/op/Documents/") + saved.number +
                                          QStringLiteral(".pdf"));
        }
    };
    f.party_combo->setEditText(QStringLiteral("Gupta Stores"));
    f.side_combo->setEditText(QStringLiteral("CASH"));
    f.amount->setText(QStringLiteral("1500"));
    f.amount->setFocus();
    key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printed, QStringList{QStringLiteral("RECEIPT RCPT-001")});
    EXPECT_TRUE(prompts.boxes.empty());

    f.amount->setText(QStringLiteral("200"));
    f.narration->setText(QStringLiteral("Second"));
    failNext = true;
    f.save_print_button->click();
    settle(50);
    EXPECT_EQ(printed.size(), 2);
    EXPECT_EQ(boxes(), (QStringList{"Success / Receipt RCPT-002 saved.",
                                    "Print Error / The PDF was saved at "
                                    "/home/op/Documents/RCPT-002.pdf, but no program could open "
                                    "it."}));
    EXPECT_EQ(area->books().receipts.size(), 2u);
    EXPECT_EQ(f.amount->text(), QString());
    EXPECT_EQ(f.narration->text(), QString());
    EXPECT_EQ(f.voucher_no->text(), QStringLiteral("RCPT-003"));

    // The list's third row reprints the third stored receipt; an unknown number prints nothing.
    f.amount->setText(QStringLiteral("3"));
    f.save_button->click();
    settle(50);
    printed.clear();
    ASSERT_EQ(rowCount(f.voucher_list), 3);
    const QModelIndex third = f.voucher_list->model()->index(2, 0);
    f.voucher_list->scrollTo(third);
    const QPoint at = f.voucher_list->visualRect(third).center();
    // A double-click is a press and a release, then the second press.
    QTest::mouseClick(f.voucher_list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(f.voucher_list->viewport(), Qt::LeftButton, {}, at);
    settle(50);
    EXPECT_EQ(printed, QStringList{QStringLiteral("RECEIPT RCPT-003")});
    // A reprint from the list whose file no program opens names it; nothing escapes the page.
    prompts.boxes.clear();
    failNext = true;
    page->print_existing(0);
    EXPECT_EQ(boxes(), QStringList{"Print Error / The PDF was saved at "
                                   "/home/op/Documents/RCPT-001.pdf, but no program could open "
                                   "it."});
    printed.clear();
    printed << QStringLiteral("RECEIPT RCPT-003");
    page->print_existing_by_no(QStringLiteral("RCPT-404"));
    page->print_existing_by_no(QStringLiteral("RCPT-001"));
    EXPECT_EQ(printed, (QStringList{QStringLiteral("RECEIPT RCPT-003"),
                                    QStringLiteral("RECEIPT RCPT-001")}));
}

TEST_F(CashVoucherPagesTest, LedgersSplitByGroupAndATypedTextSurvivesARefresh) {
    CashVoucherPage* page = show<CashVoucherPage>(3);
    CashForm f = formOf(page);
    const QStringList sides = entries(f.side_combo);
    const QStringList parties = entries(f.party_combo);
    EXPECT_EQ(sides, (QStringList{QStringLiteral("CASH (Cash-in-Hand) (Bal: 0.00 DR)"),
                                  QStringLiteral("HDFC Bank (Bank Accounts) (Bal: 0.00 DR)")}));
    EXPECT_TRUE(parties.contains(QStringLiteral("Odd Group Ledger () (Bal: 0.00 DR)")));
    EXPECT_TRUE(
        parties.contains(QStringLiteral("Sharma Traders (Sundry Creditors) (Bal: 0.00 DR)")));
    EXPECT_EQ(parties.filter(QStringLiteral("HDFC")), QStringList());

    f.party_combo->setEditText(QStringLiteral("Walk-in customer"));
    area->global_refresh();
    EXPECT_EQ(f.party_combo->currentText(), QStringLiteral("Walk-in customer"));
    EXPECT_EQ(f.side_combo->currentText(), QString());
    // A party that is no ledger would leave the receipt one-sided: refused, the form kept.
    f.side_combo->setEditText(QStringLiteral("cash"));
    f.amount->setText(QStringLiteral("-200"));
    f.save_button->click();
    settle(50);
    ASSERT_FALSE(prompts.boxes.empty());
    EXPECT_EQ(prompts.boxes.back().text,
              QStringLiteral(
                  "'Walk-in customer' is not a ledger. Please select a ledger from the list."));
    EXPECT_EQ(rows(QStringLiteral("SELECT received_from, amount, deposit_to FROM receipts")),
              QStringList());
    EXPECT_EQ(balance(QStringLiteral("CASH")), QStringLiteral("0.0 DR"));
    EXPECT_EQ(f.party_combo->currentText(), QStringLiteral("Walk-in customer"));
    EXPECT_EQ(f.amount->text(), QStringLiteral("-200"));
}

}  // namespace
