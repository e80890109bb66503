// The ledger master's rules without a window: the groups and their sides, detail fields by
// group, the detail grid's columns, reading the opening amount, building records from the form,
// the list texts and the search rule.
#include <gtest/gtest.h>

#include <ostream>

#include "masters/ledger_rules.h"
#include "support/qstring_printing.h"

namespace {

using masters::LedgerDetailKind;

struct GroupCase {
    const char* group;
    const char* side;
    LedgerDetailKind details;
};

// Every group in its order with the side it implies and the detail fields it shows.
const GroupCase kGroupTable[] = {
    {"Capital Account", "CR", LedgerDetailKind::None},
    {"Reserves & Surplus", "CR", LedgerDetailKind::None},
    {"Secured Loans", "CR", LedgerDetailKind::None},
    {"Unsecured Loans", "CR", LedgerDetailKind::None},
    {"Current Liabilities", "CR", LedgerDetailKind::None},
    {"Provisions", "CR", LedgerDetailKind::None},
    {"Duties & Taxes", "CR", LedgerDetailKind::None},
    {"Bank Accounts", "DR", LedgerDetailKind::Bank},
    {"Cash-in-Hand", "DR", LedgerDetailKind::None},
    {"Sundry Debtors", "DR", LedgerDetailKind::Party},
    {"Sundry Creditors", "CR", LedgerDetailKind::Party},
    {"Fixed Assets", "DR", LedgerDetailKind::None},
    {"Investments", "DR", LedgerDetailKind::None},
    {"Loans & Advances", "DR", LedgerDetailKind::None},
    {"Branch/Divisions", "DR", LedgerDetailKind::None},
    {"Suspense Account", "DR", LedgerDetailKind::None},
    {"Miscellaneous Expenses", "DR", LedgerDetailKind::None},
    {"Direct Expenses", "DR", LedgerDetailKind::None},
    {"Indirect Expenses", "DR", LedgerDetailKind::None},
    {"Direct Income", "CR", LedgerDetailKind::None},
    {"Indirect Income", "CR", LedgerDetailKind::None},
    {"Sales Accounts", "CR", LedgerDetailKind::None},
    {"Purchase Accounts", "DR", LedgerDetailKind::None},
    {"Stock-in-Hand", "DR", LedgerDetailKind::None},
    {"Service Accounts", "DR", LedgerDetailKind::None},
    {"Payroll Expenses", "DR", LedgerDetailKind::None},
    {"Miscellaneous Income", "CR", LedgerDetailKind::None},
    {"Purchase Returns", "CR", LedgerDetailKind::None},
};

// Checks all 28 groups position by position, so kGroupTable must list exactly as many rows as
// group_options() returns, in the same order.
TEST(LedgerGroups, TwentyEightGroupsInOrderEachWithItsSideAndDetails) {
    const QStringList& groups = masters::group_options();
    // ASSERT ends the test on a wrong count, so the loop never reads past either the returned list
    // or the 28-row table.
    ASSERT_EQ(groups.size(), 28);
    for (int i = 0; i < 28; ++i) {
        const GroupCase& c = kGroupTable[i];
        EXPECT_EQ(groups[i], QString::fromUtf8(c.group)) << "position " << i;
        // get_closing_balance maps a group name to the side its balance sits on: "CR" or "DR", as
        // listed in the table.
        EXPECT_EQ(masters::get_closing_balance(QString::fromUtf8(c.group)),
                  QString::fromUtf8(c.side))
            << c.group;
        // Only Bank Accounts (Bank) and the two Sundry groups (Party) expect detail fields; each
        // other row expects None.
        EXPECT_EQ(masters::ledger_detail_kind(QString::fromUtf8(c.group)), c.details) << c.group;
    }
}

TEST(LedgerGroups, NamesOutsideTheListAreDebitWithoutDetails) {
    // Exact texts only: case and blanks count, and a Tally group of its own is none of ours.
    for (const char* other : {"", "sundry creditors", " Sundry Creditors", "Sundry Creditors ",
                              "Bank OCC A/c", "Capital account", "CR"}) {
        // Every name outside the list, including the empty text and the side text "CR" itself,
        // falls back to "DR" rather than to any group's side.
        EXPECT_EQ(masters::get_closing_balance(QString::fromUtf8(other)), QStringLiteral("DR"))
            << '"' << other << '"';
        EXPECT_EQ(masters::ledger_detail_kind(QString::fromUtf8(other)), LedgerDetailKind::None)
            << '"' << other << '"';
    }
}

// Pairs of work area and fallback width: a positive area decides alone (759 with a fallback of
// 2000 still gives 1 column), while an area of zero or below hands the same 760-pixel threshold to
// the fallback.
TEST(LedgerGroups, DetailGridHasTwoColumnsFrom760PixelsAndFallsBackToTheWorkArea) {
    struct {
        int area;
        int fallback;
        int columns;
    } cases[] = {{760, 100, 2}, {759, 2000, 1}, {1200, 0, 2},
                 {0, 760, 2},   {0, 759, 1},    {-1, 900, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(masters::details_column_count(c.area, c.fallback), c.columns)
            << c.area << " / " << c.fallback;
    }
}

// parse_opening_amount trims the text and reads blank text as 0. A sign, an exponent or a leading
// point is accepted. A thousands comma, trailing letters, an inner blank or a currency sign gives
// no value.
TEST(LedgerAmount, ReadsPlainDecimalNumbersOnly) {
    struct {
        const char* text;
        bool readable;
        double value;
    } cases[] = {
        {"", true, 0.0},      {"   ", true, 0.0},  {"150", true, 150.0},  {" 150.50 ", true, 150.5},
        {"-50", true, -50.0}, {"+7", true, 7.0},   {"1e3", true, 1000.0}, {".5", true, 0.5},
        {"1,000", false, 0},  {"12abc", false, 0}, {"abc", false, 0},     {"1 000", false, 0},
        {"₹100", false, 0},
    };
    for (const auto& c : cases) {
        const std::optional<double> got = masters::parse_opening_amount(QString::fromUtf8(c.text));
        EXPECT_EQ(got.has_value(), c.readable) << '"' << c.text << '"';
        // The value is compared only when both the parse and the case say readable, so an empty
        // optional is never dereferenced and a readability mismatch is reported once.
        if (got && c.readable) {
            EXPECT_DOUBLE_EQ(*got, c.value) << '"' << c.text << '"';
        }
    }
}

// A form with a fault for every rule: padded texts, a signed amount, lower-case codes, an
// all-blank address and bank fields under a non-bank group.
masters::LedgerFormTexts bankForm() {
    masters::LedgerFormTexts f;
    f.name = QStringLiteral("  State Bank  ");
    f.group = QStringLiteral("Capital Account");  // switched away from Bank Accounts after typing
    f.side = QStringLiteral("CR");
    f.amount = QStringLiteral(" -50 ");
    f.bank_account = QStringLiteral(" 00112233 ");
    f.bank_branch = QStringLiteral(" MG Road ");
    f.bank_ifsc = QStringLiteral(" sbin0000123 ");
    f.address = QStringLiteral("  ");
    f.state = QStringLiteral(" Rajasthan ");
    f.gst_number = QStringLiteral(" 08abcde1234f1z5 ");
    f.gst_type = QStringLiteral("Composition");
    return f;
}

// build_new_ledger trims every text, keeps the opening side and amount as given, and copies both
// into the closing side and amount.
TEST(LedgerRecordFromForm, NewLedgerKeepsEveryDetailTrimmedAndStartsItsBalanceAtTheOpening) {
    const masters::LedgerFromForm built = masters::build_new_ledger(bankForm());
    ASSERT_EQ(built.problem, masters::LedgerFormProblem::None);
    const zubo::LedgerRecord& r = *built.record;
    EXPECT_EQ(r.name.toString(), QStringLiteral("State Bank"));
    EXPECT_EQ(r.group.toString(), QStringLiteral("Capital Account"));
    EXPECT_EQ(r.opening_type.toString(), QStringLiteral("CR"));
    EXPECT_EQ(r.closing_type.toString(), QStringLiteral("CR"));
    // A negative opening is stored as typed, also as the running balance.
    EXPECT_DOUBLE_EQ(r.opening_amount.toDouble(), -50.0);
    EXPECT_DOUBLE_EQ(r.closing_amount.toDouble(), -50.0);
    // Kept although the group shown has no bank fields; no letter case changed.
    EXPECT_EQ(r.bank_account.toString(), QStringLiteral("00112233"));
    EXPECT_EQ(r.bank_branch.toString(), QStringLiteral("MG Road"));
    EXPECT_EQ(r.bank_ifsc.toString(), QStringLiteral("sbin0000123"));
    // The all-blank address trims to an empty text, which compares equal to a null QString.
    EXPECT_EQ(r.address.toString(), QString());
    EXPECT_EQ(r.state.toString(), QStringLiteral("Rajasthan"));
    EXPECT_EQ(r.gst_number.toString(), QStringLiteral("08abcde1234f1z5"));
    EXPECT_EQ(r.gst_type.toString(), QStringLiteral("Composition"));
}

// Each form carries exactly one fault: blankName still has the readable " -50 ", and comma still
// has a real name.
TEST(LedgerRecordFromForm, EmptyNameAndUnreadableAmountGiveNoRecord) {
    masters::LedgerFormTexts blankName = bankForm();
    blankName.name = QStringLiteral("   ");
    masters::LedgerFormTexts comma = bankForm();
    comma.amount = QStringLiteral("1,500");
    zubo::LedgerRecord current;
    for (const auto& f : {blankName, comma}) {
        // The expected problem comes from the form itself: the blank-name form expects EmptyName
        // and the comma form expects UnreadableAmount.
        const auto expected = f.name.trimmed().isEmpty()
                                  ? masters::LedgerFormProblem::EmptyName
                                  : masters::LedgerFormProblem::UnreadableAmount;
        EXPECT_EQ(masters::build_new_ledger(f).problem, expected);
        // Whenever a problem is reported, the result carries no record.
        EXPECT_FALSE(masters::build_new_ledger(f).record);
        // The alteration path reports the same problem, even against a default-constructed current
        // record.
        EXPECT_EQ(masters::build_altered_ledger(f, current).problem, expected);
    }
}

// The current ledger opened at DR 100 and runs at DR 350. The form moves the opening to DR 200.
TEST(LedgerRecordFromForm, AlterationTakesTheNewOpeningButLeavesTheRunningBalance) {
    zubo::LedgerRecord current;
    current.name = QStringLiteral("State Bank");
    current.opening_type = QStringLiteral("DR");
    current.opening_amount = 100.0;
    current.closing_type = QStringLiteral("DR");
    current.closing_amount = 350.0;
    masters::LedgerFormTexts f = bankForm();
    f.side = QStringLiteral("DR");
    f.amount = QStringLiteral("200");
    const masters::LedgerFromForm built = masters::build_altered_ledger(f, current);
    ASSERT_TRUE(built.record);
    // The list text puts the side first, then the amount with two decimals.
    EXPECT_EQ(masters::opening_balance_text(*built.record), QStringLiteral("DR 200.00"));
    // build_altered_ledger alone keeps the closing from the current record, DR 350, rather than
    // shifting it by the 100 difference.
    EXPECT_EQ(masters::closing_balance_text(*built.record), QStringLiteral("DR 350.00"));
}

TEST(LedgerListTexts, BalancesSideFirstAndDetailsByGroup) {
    zubo::LedgerRecord bank;
    bank.group = QStringLiteral("Bank Accounts");
    bank.opening_type = QVariant();  // absent: DR
    bank.opening_amount = QVariant();
    bank.closing_type = QStringLiteral("DR");
    bank.closing_amount = 150.0;
    bank.bank_account = QStringLiteral("0011");
    bank.bank_branch = QVariant();
    bank.bank_ifsc = QStringLiteral("HDFC0001");
    // A null opening amount formats as 0.00, and the null side reads as DR.
    EXPECT_EQ(masters::opening_balance_text(bank), QStringLiteral("DR 0.00"));
    EXPECT_EQ(masters::closing_balance_text(bank), QStringLiteral("DR 150.00"));
    // Bank details always show all three labels joined by " | ", and a null branch leaves an empty
    // value after its label.
    EXPECT_EQ(masters::ledger_details_text(bank),
              QStringLiteral("Account: 0011 | Branch:  | IFSC: HDFC0001"));

    zubo::LedgerRecord party;
    party.group = QStringLiteral("Sundry Creditors");
    party.closing_type = QStringLiteral("CR");
    party.closing_amount = 0.125;  // ties go to the even hundredth
    party.address = QStringLiteral("Jaipur");
    party.state = QStringLiteral("Rajasthan");
    party.gst_type = QStringLiteral("Regular");
    // 0.125 is exact in binary, so it is a true tie, and the rounding picks 0.12 rather than 0.13.
    EXPECT_EQ(masters::closing_balance_text(party), QStringLiteral("CR 0.12"));
    // Party details show address, state, GST number and GST type; the unset GST number still keeps
    // its label.
    EXPECT_EQ(masters::ledger_details_text(party),
              QStringLiteral("Address: Jaipur | State: Rajasthan | GST:  | Type: Regular"));

    zubo::LedgerRecord capital;
    capital.group = QStringLiteral("Capital Account");
    capital.bank_account = QStringLiteral("kept but not shown");
    // A group with no detail kind gives an empty text, whatever detail fields the record holds.
    EXPECT_EQ(masters::ledger_details_text(capital), QString());
}

// A row matches when every blank-separated query word occurs somewhere in its text, ignoring case,
// or when the query spells the initials of the row's words. A blank query matches every row.
TEST(LedgerSearch, EveryWordSomewhereOrTheInitials) {
    // Each row text joins the visible columns (name, group, balances, details) with blanks, so
    // words from every column can match.
    const QString bank = QStringLiteral("State Bank Bank Accounts DR 0.00 DR 0.00 Account: 1");
    const QString sbi = QStringLiteral("State Bank India Bank Accounts DR 0.00");
    const QString cash = QStringLiteral("CASH Cash-in-Hand DR 0.00 DR 0.00");
    struct {
        const char* what;
        QString text;
        const char* query;
        bool matches;
    } cases[] = {
        {"empty query shows every row", cash, "", true},
        {"blank query shows every row", cash, "   ", true},
        {"case and extra blanks are ignored", bank, "  BANK    acc ", true},
        {"initials of the words", bank, "sb", true},
        {"initials across the columns", sbi, "sbi", true},
        {"words in any order", bank, "accounts state", true},
        {"a word inside another", cash, "in-hand", true},
        {"a missing word", bank, "bank zzz", false},
        {"nothing like it", cash, "zzz", false},
        {"amounts are text too", cash, "0.00", true},
    };
    for (const auto& c : cases) {
        // The case description is printed on failure, so the failing search rule can be told
        // apart.
        EXPECT_EQ(masters::text_matches_search(c.text, QString::fromUtf8(c.query)), c.matches)
            << c.what;
    }
}

}  // namespace
