// The home page's figures without a window: amounts and dates as the books hold them, the
// summary over small books, the two short money forms, the company panel's texts and the date
// of the last entry.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <limits>

#include "reports/home_figures.h"
#include "store/books_fixture.h"

using namespace reports;
using zubo::testing::BooksTest;

namespace {

// Converts to std::string so that a failed comparison prints the text.
std::string str(const QString& s) { return s.toStdString(); }

// Only values that read as a finite double count, and text is trimmed first. Grouped digits,
// letters, "nan", "inf", NaN, infinity and a null variant all give 0.
TEST(HomeFigures, SafeAmountCountsOnlyFiniteNumbers) {
    struct Row {
        const char* what;
        QVariant value;
        double expected;
    };
    const Row rows[] = {
        {"a stored REAL", QVariant(1180.5), 1180.5},
        {"an integer", QVariant(qlonglong(42)), 42},
        {"numeric text with blanks", QVariant(QStringLiteral(" 12.50 ")), 12.5},
        {"negative text", QVariant(QStringLiteral("-3")), -3},
        {"exponent text", QVariant(QStringLiteral("1e3")), 1000},
        {"no value", QVariant(), 0},
        {"empty text", QVariant(QStringLiteral("")), 0},
        {"letters", QVariant(QStringLiteral("abc")), 0},
        {"grouped digits", QVariant(QStringLiteral("1,000")), 0},
        {"nan text", QVariant(QStringLiteral("nan")), 0},
        {"inf text", QVariant(QStringLiteral("inf")), 0},
        {"a NaN double", QVariant(std::numeric_limits<double>::quiet_NaN()), 0},
        {"an infinite double", QVariant(std::numeric_limits<double>::infinity()), 0},
    };
    // Exact comparison holds here because every expected value is exactly representable as a
    // double.
    for (const Row& row : rows) EXPECT_EQ(safe_amount(row.value), row.expected) << row.what;
}

// ISO dates and day-first dates with dashes or slashes are read, with one- or two-digit day and
// month and the surrounding blanks dropped. Anything else gives an invalid QDate.
TEST(HomeFigures, EntryDatesReadInEveryStoredForm) {
    EXPECT_EQ(parse_entry_date(QStringLiteral("2026-04-05")), QDate(2026, 4, 5));
    EXPECT_EQ(parse_entry_date(QStringLiteral(" 05-04-2026 ")), QDate(2026, 4, 5));
    EXPECT_EQ(parse_entry_date(QStringLiteral("05/04/2026")), QDate(2026, 4, 5));
    EXPECT_EQ(parse_entry_date(QStringLiteral("5-4-2026")), QDate(2026, 4, 5));
    EXPECT_EQ(parse_entry_date(QStringLiteral("5/4/2026")), QDate(2026, 4, 5));
    EXPECT_FALSE(parse_entry_date(QStringLiteral("April 5")).isValid());
    EXPECT_FALSE(parse_entry_date(QVariant()).isValid());
}

// money_short groups whole rupees below 100,000, then uses lakhs, and crores from 10,000,000, with
// two decimals. short_money uses K with no decimals and L or Cr with one. Halves round to even:
// 1500 and 2500 both give "2K", and 998.5 gives 998. 999.5 gives 1000 but keeps the plain form,
// since the unit is chosen before rounding. A minus sign goes in front of "Rs.".
TEST(HomeFigures, MoneyShortForms) {
    struct Row {
        double value;
        const char* card;  // money_short
        const char* axis;  // short_money
    };
    const Row rows[] = {
        {0, "Rs. 0", "0"},
        {12345, "Rs. 12,345", "12K"},
        {125000, "Rs. 1.25 L", "1.2L"},  // 1.25 is a true tie: to even
        {150000, "Rs. 1.50 L", "1.5L"},
        {21000000, "Rs. 2.10 Cr", "2.1Cr"},
        {10000000, "Rs. 1.00 Cr", "1.0Cr"},
        {99999.6, "Rs. 100,000", "100K"},  // the lakh form starts at 100,000 before rounding
        {1500, "Rs. 1,500", "2K"},
        {2500, "Rs. 2,500", "2K"},
        {999.5, "Rs. 1,000", "1000"},
        {998.5, "Rs. 998", "998"},
        {0.25, "Rs. 0", "0"},
        {0.75, "Rs. 1", "1"},
        {1234567, "Rs. 12.35 L", "12.3L"},
        {-500, "-Rs. 500", "-500"},
        {-3000, "-Rs. 3,000", "-3K"},
        {-250000, "-Rs. 2.50 L", "-2.5L"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(str(money_short(row.value)), row.card) << row.value;
        EXPECT_EQ(str(short_money(row.value)), row.axis) << row.value;
    }
}

// A comma goes every three digits from the right, and a leading minus stays in front of the
// digits.
TEST(HomeFigures, ThousandsGrouping) {
    const std::pair<const char*, const char*> rows[] = {
        {"0", "0"},
        {"999", "999"},
        {"1000", "1,000"},
        {"123456", "123,456"},
        {"1234567", "1,234,567"},
        {"-12345", "-12,345"},
    };
    for (const auto& [in, out] : rows)
        EXPECT_EQ(str(group_digits_by_thousands(QString::fromLatin1(in))), out) << in;
}

// The default locale is switched to German to show that these texts do not follow it. It is
// restored afterwards, and since a failed EXPECT does not return, the restore always runs.
TEST(HomeFigures, CompanyPanelTextsAreEnglishWhateverTheLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(str(current_date_text(QDate(2026, 6, 13))), "Saturday, 13 Jun 2026");
    EXPECT_EQ(str(short_entry_date_text(QDate(2026, 4, 5))), "05-Apr-26");
    QLocale::setDefault(before);

    // The period runs from 1 April to 31 March. So 31 March 2027 still belongs to the year from
    // April 2026, and 10 January 2026 to the year from April 2025.
    const std::pair<QDate, const char*> periods[] = {
        {QDate(2026, 6, 13), "1 Apr 2026 to 31 Mar 2027"},
        {QDate(2027, 3, 31), "1 Apr 2026 to 31 Mar 2027"},
        {QDate(2027, 4, 1), "1 Apr 2027 to 31 Mar 2028"},
        {QDate(2026, 1, 10), "1 Apr 2025 to 31 Mar 2026"},
    };
    for (const auto& [day, text] : periods)
        EXPECT_EQ(str(current_period_text(day)), text) << str(day.toString());
}

// Small books built in memory: the lists the summary reads.
struct SmallBooks {
    std::vector<zubo::SalePtr> sales;
    std::vector<zubo::PurchasePtr> purchases;
    std::vector<zubo::ReceiptPtr> receipts;
    std::vector<zubo::PaymentPtr> payments;
    std::vector<zubo::LedgerPtr> ledgers;

    // The name is stored exactly as given, blanks and case included, so that the summary's name
    // matching is exercised. The side defaults to DR.
    void ledger(const char* name, const char* group, double balance, const char* side = "DR") {
        auto l = std::make_shared<zubo::LedgerRecord>();
        l->name = QString::fromUtf8(name);
        l->group = QString::fromUtf8(group);
        l->closing_amount = balance;
        l->closing_type = QString::fromLatin1(side);
        ledgers.push_back(l);
    }
    // The total is a QVariant so that numeric text and unreadable text can both be stored.
    void sale(const QVariant& total, const char* date) {
        auto s = std::make_shared<zubo::SaleRecord>();
        s->total_amount = total;
        s->date = QString::fromLatin1(date);
        sales.push_back(s);
    }
    void purchase(double net, const char* date) {
        auto p = std::make_shared<zubo::PurchaseRecord>();
        p->net_amount = net;
        p->date = QString::fromLatin1(date);
        purchases.push_back(p);
    }
    // Every receipt is dated 2026-06-01, inside the last of the six months for the days these
    // tests use.
    void receipt(const char* from, double amount) {
        auto r = std::make_shared<zubo::ReceiptRecord>();
        r->received_from = QString::fromUtf8(from);
        r->amount = amount;
        r->date = QStringLiteral("2026-06-01");
        receipts.push_back(r);
    }
    void payment(const char* to, double amount, const char* date) {
        auto p = std::make_shared<zubo::PaymentRecord>();
        p->pay_to = QString::fromUtf8(to);
        p->amount = amount;
        p->date = QString::fromLatin1(date);
        payments.push_back(p);
    }
    // The lists are passed in the order sales, purchases, receipts, payments, ledgers, and braced
    // initialisation fills the argument's members in their declared order.
    HomeSummary summary(const QDate& today) const {
        return home_financial_summary({sales, purchases, receipts, payments, ledgers}, today);
    }
};

// Sales total 1180 + 150000 + 700 + 100 = 151980; the "nan" total adds 0. Receipts are 1000 + 200
// and payments 300 + 50 + 25. Expense counts only payments that name an expense ledger: 300 to the
// payroll ledger and 50 rent, making 350. The receipt matched to the service ledger gives 1000 of
// extra income. Cash and bank come to -500 + 1000.
TEST(HomeSummaryTest, FiguresOfSmallBooks) {
    SmallBooks b;
    b.ledger("CASH", "Cash-in-Hand", 500, "CR");  // a CR balance takes away
    b.ledger("HDFC", "Bank Accounts", 1000);
    b.ledger("  Ravi Traders ", "Sundry Debtors", 300);
    b.ledger("Mehta Supplies", "Sundry Creditors", 200, "CR");
    b.ledger("Staff Salary", "Sundry Creditors", 0);
    b.ledger("staff salary", "Payroll Expenses", 0);  // the later of two equal names counts
    b.ledger("Consulting", "Service Accounts", 0);
    b.ledger("Office Rent", "Indirect Expenses", 0);

    b.sale(1180.0, "2026-06-10");
    b.sale(QStringLiteral("150000"), "03/06/2026");  // dd/MM/yyyy falls into its month
    b.sale(700.0, "2025-12-31");                     // older than five months back: no bar
    b.sale(QStringLiteral("nan"), "2026-06-11");     // unreadable: counts nothing
    b.sale(100.0, "someday");                        // no month, still in the total
    b.purchase(500, "2026-05-20");
    b.receipt(" consulting ", 1000);  // other income, matched ignoring case and blanks
    b.receipt("Ravi Traders", 200);   // a debtor: receipts only
    b.payment("STAFF SALARY", 300, "2026-01-05");
    b.payment("Office Rent", 50, "2026-06-02");
    b.payment("Nobody", 25, "2026-06-02");  // names no ledger: payments only

    // With today set to 15 June 2026 the months run from January to June 2026. June's sales are
    // 1180 + 150000, its expense is only the 50 of rent, and January's expense is the 300 paid on
    // the 5th.
    const HomeSummary s = b.summary(QDate(2026, 6, 15));
    EXPECT_EQ(s.sales, 1180.0 + 150000 + 700 + 100);
    EXPECT_EQ(s.purchase, 500);
    EXPECT_EQ(s.receipts, 1200);
    EXPECT_EQ(s.payments, 375);
    EXPECT_EQ(s.expense, 350);
    EXPECT_EQ(s.extra_income, 1000);
    EXPECT_EQ(s.income, s.sales + 1000);
    EXPECT_EQ(s.net_profit, s.income - 500 - 350);
    EXPECT_EQ(s.cash_bank, 500);
    EXPECT_EQ(s.receivables, 300);
    EXPECT_EQ(s.payables, 200);

    ASSERT_EQ(s.months.size(), 6u);
    const char* keys[6] = {"2026-01", "2026-02", "2026-03", "2026-04", "2026-05", "2026-06"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(str(s.months[i].key), keys[i]);
    // The month label is the system locale's short month name, so the expected text is built the
    // same way instead of being fixed.
    EXPECT_EQ(s.months[5].label,
              QLocale::system().toString(QDate(2026, 6, 1), QStringLiteral("MMM")));
    EXPECT_EQ(s.months[5].sales, 151180.0);
    EXPECT_EQ(s.months[5].expense, 50);
    EXPECT_EQ(s.months[4].purchase, 500);
    EXPECT_EQ(s.months[0].expense, 300);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.months[i].sales, 0) << i;
}

// Each case stores one ledger plus a 1000 DR bank balance, so a wrong sign shows as a sum other
// than 1000 plus the case's figure. The side is read trimmed and in any case, and an empty side
// reads as DR. A negative DR amount counts as a credit. Debtors add a DR balance and subtract a CR
// one, creditors do the reverse, and other groups add to none of the three.
TEST(HomeSummaryTest, BalancesCountOnTheirOwnSide) {
    const struct {
        const char* what;
        const char* group;
        const char* side;
        double amount;
        double cash_bank, receivables, payables;
    } cases[] = {
        {"cash in hand", "Cash-in-Hand", "DR", 650, 650, 0, 0},
        {"an overdrawn bank", "Bank Accounts", "CR", 650, -650, 0, 0},
        {"a side in other letters and blanks", "Cash-in-Hand", " cr ", 100, -100, 0, 0},
        {"a negative DR amount is a credit", "Bank Accounts", "DR", -200, -200, 0, 0},
        {"no side reads DR", "Bank Accounts", "", 200, 200, 0, 0},
        {"a debtor's due", "Sundry Debtors", "DR", 300, 0, 300, 0},
        {"a debtor's advance", "Sundry Debtors", "CR", 300, 0, -300, 0},
        {"a supplier's due", "Sundry Creditors", "CR", 200, 0, 0, 200},
        {"a supplier's advance", "Sundry Creditors", "DR", 200, 0, 0, -200},
        {"another group", "Indirect Expenses", "DR", 900, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SmallBooks b;
        b.ledger("Ledger", c.group, c.amount, c.side);
        b.ledger("HDFC", "Bank Accounts", 1000);  // and one more, so the sums add
        const HomeSummary s = b.summary(QDate(2026, 6, 15));
        EXPECT_EQ(s.cash_bank, 1000 + c.cash_bank) << c.what;
        EXPECT_EQ(s.receivables, c.receivables) << c.what;
        EXPECT_EQ(s.payables, c.payables) << c.what;
    }
    SmallBooks overdrawn;
    overdrawn.ledger("HDFC", "Bank Accounts", 650, "CR");
    // An overdrawn bank on its own gives -650, shown with the sign before "Rs.".
    EXPECT_EQ(str(money_short(overdrawn.summary(QDate(2026, 6, 15)).cash_bank)), "-Rs. 650");
}

// Empty books still give six months; on 31 March 2026 they reach back to October 2025, across the
// year's end. The loss case gives 1000 - 1500 = -500.
TEST(HomeSummaryTest, EmptyBooksAndANetLoss) {
    SmallBooks empty;
    const HomeSummary none = empty.summary(QDate(2026, 3, 31));
    EXPECT_EQ(none.net_profit, 0);
    EXPECT_EQ(str(money_short(none.net_profit)), "Rs. 0");
    ASSERT_EQ(none.months.size(), 6u);
    EXPECT_EQ(str(none.months.front().key), "2025-10");  // across the year's end
    EXPECT_EQ(str(none.months.back().key), "2026-03");

    SmallBooks loss;
    loss.sale(1000.0, "2026-06-01");
    loss.purchase(1500, "2026-06-01");
    const HomeSummary s = loss.summary(QDate(2026, 6, 15));
    EXPECT_EQ(s.net_profit, -500);
    EXPECT_EQ(str(money_short(s.net_profit)), "-Rs. 500");
}

// Uses the books fixture, so the queries run against a real database.
class LastEntryTest : public BooksTest {};

// With no vouchers the answer is today in the dd-MMM-yy form. The later of a sale on 5 April and a
// receipt on 1 March is 5 April; a journal on 1 May then wins over both.
TEST_F(LastEntryTest, LatestDateAcrossTheVoucherTablesElseToday) {
    zubo::Books& books = openBooks();
    zubo::Database& db = books.conn();
    const QDate today(2026, 6, 13);
    EXPECT_EQ(str(get_date_of_last_entry(db, today)), "13-Jun-26") << "no vouchers";

    db.execute(QStringLiteral("INSERT INTO sales (invoice_no, date) VALUES ('A', '2026-04-05')"));
    db.execute(
        QStringLiteral("INSERT INTO receipts (voucher_no, date) VALUES ('R', '2026-03-01')"));
    db.commit();
    EXPECT_EQ(str(get_date_of_last_entry(db, today)), "05-Apr-26");

    db.execute(QStringLiteral(
        "INSERT INTO journal_entries (voucher_no, date) VALUES ('J', '2026-05-01')"));
    db.commit();
    EXPECT_EQ(str(get_date_of_last_entry(db, today)), "01-May-26") << "journals count";

    struct Fault {
        const char* what;
        const char* sql;
    };
    // The faults run one after another on the same books, so each adds to the ones before. The
    // slashed date is still stored when every payment date is emptied, and the drop removes that
    // table last. After each of them the answer is today, not any stored date.
    const Fault faults[] = {
        {"a greatest date in another form",
         "INSERT INTO payments (voucher_no, date) VALUES ('P', '31/12/2026')"},
        {"an empty date among the kept", "UPDATE payments SET date = ''"},
        {"a table that cannot be read", "DROP TABLE payments"},
    };
    for (const Fault& fault : faults) {
        db.execute(QString::fromLatin1(fault.sql));
        db.commit();
        EXPECT_EQ(str(get_date_of_last_entry(db, today)), "13-Jun-26") << fault.what;
    }
}

}  // namespace
