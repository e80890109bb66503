// The home page's figures without a window: the summary of the books over every stored voucher,
// the short money texts of the cards and the bar chart's axis, the company panel's texts and
// the date of the last entry. All of it is computed once per build of the home page.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

#include "common/records.h"

namespace zubo {
class Database;
}

namespace reports {

// A stored amount for the home figures: a number or a plain numeric text; no value, empty or
// unreadable text and any non-finite value ("nan", "inf") count 0, so one bad row cannot turn
// every card into nonsense.
double safe_amount(const QVariant& value);

// A ledger's closing balance with its side as a sign: DR positive, CR negative. A side other
// than "CR" (trimmed, any case) reads as DR, as the party lists read it; the amount is read as
// safe_amount reads it, so a negative DR amount is a credit.
double debit_balance(const zubo::LedgerRecord& ledger);

// A voucher date in any of the forms the books have held ("yyyy-MM-dd", "dd-MM-yyyy",
// "dd/MM/yyyy", "d-M-yyyy", "d/M/yyyy", tried in this order); an invalid date when none reads.
QDate parse_entry_date(const QVariant& value);

struct HomeMonth {
    QString key;    // "yyyy-MM"
    QString label;  // the system locale's short month name
    double sales = 0.0;
    double purchase = 0.0;
    double expense = 0.0;
};

struct HomeSummary {
    double sales = 0.0;
    double purchase = 0.0;
    double receipts = 0.0;
    double payments = 0.0;
    double expense = 0.0;
    double extra_income = 0.0;
    double income = 0.0;
    double net_profit = 0.0;
    double cash_bank = 0.0;         // the cash and bank balances, DR positive
    double receivables = 0.0;       // the debtors' balances, DR positive
    double payables = 0.0;          // the creditors' balances, CR positive
    std::vector<HomeMonth> months;  // six rows, oldest first, ending with today's month
};

struct HomeLists {
    const std::vector<zubo::SalePtr>& sales;
    const std::vector<zubo::PurchasePtr>& purchases;
    const std::vector<zubo::ReceiptPtr>& receipts;
    const std::vector<zubo::PaymentPtr>& payments;
    const std::vector<zubo::LedgerPtr>& ledgers;
};

// The figures of the cards, rings and bars. Balances add on their own side: cash and bank and
// the debtors as debits (a CR balance takes away), the creditors as credits (a DR balance takes
// away). Parties are matched to ledgers by trimmed lower-case name (the later of two equal names
// wins).
HomeSummary home_financial_summary(const HomeLists& lists, const QDate& today);

// Card, ring and legend money: "Rs. 1.25 L", "Rs. 2.10 Cr", "Rs. 12,345", "-Rs. 500".
QString money_short(double value);
// Axis labels of the bar chart: "1.5Cr", "2.5L", "2K", "950", "-3K".
QString short_money(double value);
// Whole-number digits with a comma between each group of three from the right ("1234567" gives
// "1,234,567"); a leading sign is kept in front.
QString group_digits_by_thousands(const QString& digits);

// "1 Apr 2026 to 31 Mar 2027": the financial year that holds the day (it starts on 1 April).
QString current_period_text(const QDate& today);
// "Saturday, 13 Jun 2026": English names whatever the locale.
QString current_date_text(const QDate& today);
// "05-Apr-26": English month whatever the locale.
QString short_entry_date_text(const QDate& date);

// The latest date among the sales, purchases, receipts, payments and journal entries tables,
// as short_entry_date_text; today's date when there is none or anything fails.
QString get_date_of_last_entry(zubo::Database& conn, const QDate& today);

}  // namespace reports
