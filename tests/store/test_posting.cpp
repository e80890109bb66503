// Posting rules: round-off, balance moves, the cash ledger, the GST split and its posting, and
// the stock-item and ledger labels of the pick lists.
#include <gtest/gtest.h>

#include <cmath>

#include "common/numbers.h"
#include "common/state_codes.h"
#include "store/books_fixture.h"

using namespace zubo;
using zubo::testing::BooksTest;

namespace {

// Each row feeds calculate_round_off an amount as a number, as text or as no value, and checks
// both parts. Where rounding is on, the net is the whole rupee and the round-off is net less the
// total at paise. For 1234.567 the total at paise is 1234.57, the net is 1235 and the round-off is
// 0.43.
TEST(RoundOff, TotalsAndLabels) {
    struct Row {
        const char* what;
        QVariant amount;
        bool enabled;
        double roundOff;
        double net;
    };
    const Row rows[] = {
        {"half goes to the even rupee below", 100.5, true, -0.5, 100.0},
        {"half goes to the even rupee above", 101.5, true, 0.5, 102.0},
        {"ordinary amount", 1234.567, true, 0.43, 1235.0},
        {"disabled keeps the total to two decimals", 1234.567, false, 0.0, 1234.57},
        {"disabled, a tie of the double goes to even", 0.125, false, 0.0, 0.12},
        {"no value is zero", QVariant(), true, 0.0, 0.0},
        {"empty text is zero", QStringLiteral(""), true, 0.0, 0.0},
        {"a negative total", -10.4, true, 0.4, -10.0},
        {"text holding a number", QStringLiteral("99.99"), true, 0.01, 100.0},
        // The round-off is a tie to even (0.38), and total plus round-off would give 1024.01.
        {"the net is the whole rupee even when the round-off is a tie", 1023.625, true, 0.38,
         1024.0},
        {"a small negative total nets to zero, not minus zero", -0.3, true, 0.3, 0.0},
    };
    for (const Row& row : rows) {
        // The flag decides whether the total is taken to the rupee (on) or only to paise (off,
        // round-off 0).
        const RoundOff r = calculate_round_off(row.amount, row.enabled);
        EXPECT_EQ(r.round_off, row.roundOff) << row.what;
        EXPECT_EQ(r.net, row.net) << row.what;
        // Minus zero compares equal to 0.0, so the check above cannot tell them apart. This
        // sign-bit test is what holds the -0.3 row to a plain 0.
        EXPECT_FALSE(std::signbit(r.net) && r.net == 0.0) << row.what;
    }
    // Every three-decimal total up to 2000 nets to a whole rupee within half a rupee of the total
    // rounded to the paisa, and the net less the round-off is that rounded total exactly.
    for (int milli = 0; milli <= 2000000; milli += 7) {
        // 7 shares no factor with 1000, so each run of 1000 steps hits every possible last three
        // decimals once. The sweep covers every paisa-rounding case, ties included.
        const double amount = milli / 1000.0;
        const RoundOff r = calculate_round_off(amount, true);
        // The net must equal its own nearest integer, so it is a whole rupee.
        ASSERT_EQ(r.net, std::nearbyint(r.net)) << amount;
        // The net may move at most half a rupee from the total rounded to paise.
        ASSERT_EQ(std::fabs(r.net - round2(amount)) <= 0.5, true) << amount;
        // The check is made in whole paise so that floating-point error in the subtraction cannot
        // fail it. For 1234.567: 123500 − 43 = 123457 paise.
        ASSERT_EQ(to_paise(r.net) - to_paise(r.round_off), to_paise(amount)) << amount;
    }
    // Text that is not a number throws ZuboError. Empty text and no value count as zero, as the
    // rows above show.
    EXPECT_THROW(calculate_round_off(QVariant(QStringLiteral("abc"))), ZuboError);

    // Zero is printed with a plus sign, and the sign goes before the rupee symbol.
    EXPECT_EQ(format_round_off_text(0.0), QStringLiteral("Round Off: +₹0.00"));
    // Minus zero prints like zero, so a tiny negative round-off never reads as "-₹0.00".
    EXPECT_EQ(format_round_off_text(-0.0), QStringLiteral("Round Off: +₹0.00"));
    EXPECT_EQ(format_round_off_text(0.4), QStringLiteral("Round Off: +₹0.40"));
    EXPECT_EQ(format_round_off_text(-0.4), QStringLiteral("Round Off: -₹0.40"));
    EXPECT_EQ(format_round_off_text(-0.49), QStringLiteral("Round Off: -₹0.49"));
}

// adjust_ledger_balance moves a closing balance held as an amount plus a DR or CR side. A debit
// adds on DR and subtracts on CR, and a credit does the reverse. A result below zero flips the
// side and keeps the magnitude: 100 DR credited 130 gives −30, shown as 30 CR.
TEST(Balance, PostingMovesTheRunningBalanceAndFlipsItsSide) {
    struct Row {
        const char* what;
        double amount;
        QVariant side;
        double post;
        bool debit;
        double newAmount;
        const char* newSide;
        const char* opening = nullptr;  // the opening side; the balance's own when none
    };
    const Row rows[] = {
        {"debit on DR adds", 100, "DR", 50, true, 150, "DR"},
        {"credit on DR subtracts", 100, "DR", 30, false, 70, "DR"},
        {"credit down to zero keeps DR", 100, "DR", 100, false, 0, "DR"},
        {"credit past zero flips to CR", 100, "DR", 130, false, 30, "CR"},
        {"debit down to zero keeps CR", 50, "CR", 50, true, 0, "CR"},
        {"credit on CR adds", 50, "CR", 25, false, 75, "CR"},
        {"negative debit past zero flips", 100, "DR", -300, true, 200, "CR"},
        {"no side counts as DR", 100, QVariant(), 40, true, 140, "DR"},
        {"empty side counts as DR", 100, QStringLiteral(""), 130, false, 30, "CR"},
        // Zero stands on the ledger's own (opening) side, whichever side it came from, so an
        // undone voucher leaves the ledger exactly as it was.
        {"back to zero from the other side: the own side", 30, "CR", 30, true, 0, "DR", "DR"},
        {"back to zero on a CR ledger from DR", 30, "DR", 30, false, 0, "CR", "CR"},
    };
    for (const Row& row : rows) {
        LedgerRecord l;
        l.closing_amount = row.amount;
        l.closing_type = row.side;
        // With no opening side given, the row's own closing side stands in as the ledger's opening
        // side.
        l.opening_type = row.opening ? QVariant(QString::fromLatin1(row.opening)) : row.side;
        adjust_ledger_balance(&l, row.post, row.debit);
        EXPECT_EQ(l.closing_amount.toDouble(), row.newAmount) << row.what;
        EXPECT_EQ(l.closing_type.toString(), QString::fromLatin1(row.newSide)) << row.what;
    }
    // A closing amount of empty text counts as zero. With no side set it counts as DR, so a credit
    // of 10 crosses zero and ends as 10 CR.
    LedgerRecord empty;
    empty.closing_amount = QStringLiteral("");
    adjust_ledger_balance(&empty, 10, false);
    EXPECT_EQ(format_ledger_balance(&empty), QStringLiteral("10.00 CR"));
    // A null record is ignored without throwing. This call and the one below leave out the debit
    // flag.
    EXPECT_NO_THROW(adjust_ledger_balance(static_cast<LedgerRecord*>(nullptr), 5));
    LedgerRecord broken;
    broken.closing_amount = QStringLiteral("n/a");
    // Unlike empty text, a closing amount that is not a number throws.
    EXPECT_THROW(adjust_ledger_balance(&broken, 5), ZuboError);
}

// The amount is printed to two decimals, then a blank, then the side exactly as stored. No value
// prints as 0.00 and an empty side as DR. 0.125 is exact in a double, so its tie goes to even:
// 0.12.
TEST(Balance, LedgerBalanceText) {
    struct Row {
        const char* what;
        QVariant amount;
        QVariant side;
        const char* text;
    };
    const Row rows[] = {
        {"credit balance", 1500, "CR", "1500.00 CR"},
        {"no value is zero", QVariant(), "DR", "0.00 DR"},
        {"empty side is DR", 12.345, QStringLiteral(""), "12.35 DR"},
        {"tie of the double", 0.125, "DR", "0.12 DR"},
        {"side kept as stored", 3, "Cr", "3.00 Cr"},
    };
    for (const Row& row : rows) {
        LedgerRecord l;
        l.closing_amount = row.amount;
        l.closing_type = row.side;
        EXPECT_EQ(format_ledger_balance(&l), QString::fromLatin1(row.text)) << row.what;
    }
    // A null record reads as a zero debit balance, not an empty string.
    EXPECT_EQ(format_ledger_balance(static_cast<LedgerRecord*>(nullptr)),
              QStringLiteral("0.00 DR"));
}

// STATE_CODE_MAP is an ordered list of 38 code/name pairs, from "01" to ("38", "Ladakh"). The name
// look-up trims and ignores case, and gives an empty string for an unknown name.
TEST(StateCodes, TheTablesAndTheReverseLookUp) {
    EXPECT_EQ(STATE_CODE_MAP().size(), 38u);
    EXPECT_EQ(STATE_CODE_MAP().front().first, QStringLiteral("01"));
    EXPECT_EQ(STATE_CODE_MAP().back(),
              std::make_pair(QStringLiteral("38"), QStringLiteral("Ladakh")));
    EXPECT_EQ(stateCodeForName(QStringLiteral("Andhra Pradesh")), QStringLiteral("37"));
    EXPECT_EQ(stateCodeForName(QStringLiteral("  RAJASTHAN ")), QStringLiteral("08"));
    EXPECT_EQ(stateCodeForName(QStringLiteral("Atlantis")), QString());
    EXPECT_EQ(stateNameForCode(QStringLiteral("27")), QStringLiteral("Maharashtra"));
}

// ---------------------------------------------------------------------------------------------
// With books

class PostingTest : public BooksTest {
protected:
    // Builds a ledger whose closing side is always DR and appends it to the in-memory list only.
    // Every caller here follows it with save_ledgers_to_file or _rebuild_ledger_indexes before
    // looking anything up.
    LedgerPtr add(const QString& name, const QString& group, const QVariant& gstin = QString(),
                  const QVariant& state = QString(), double opening = 0, double closing = 0) {
        auto l = std::make_shared<LedgerRecord>();
        l->name = name;
        l->group = group;
        l->gst_number = gstin;
        l->state = state;
        l->opening_amount = opening;
        l->closing_amount = closing;
        l->closing_type = QStringLiteral("DR");
        books_->ledgers.push_back(l);
        return l;
    }
};

// The firm's state comes from the first two digits of its GSTIN, else from its state name, else
// "08". The party's comes from its GSTIN, else its state name. The same state, an empty party
// state or an unknown party gives CGST plus SGST. CGST takes the half rounded to paise and SGST
// the rest: 0.25 gives 0.12 and 0.13. Another state gives IGST at paise, and zero or negative GST
// gives nothing.
TEST_F(PostingTest, GstSplitsByGstinThenStateName) {
    struct Row {
        const char* what;
        QVariantMap firm;
        const char* partyGstin;
        const char* partyState;
        double gst;
        GstSplit expected;
        bool unknownParty = false;
    };
    const QVariantMap rajasthanGstin{{"gstin", "08ABCDE1234F1Z5"}};
    const std::vector<Row> rows = {
        {"intra-state odd paise", rajasthanGstin, "08XYZ", "", 0.25, {0.12, 0.13, 0.0}},
        {"one paisa", rajasthanGstin, "08XYZ", "", 0.01, {0.01, 0.0, 0.0}},
        {"even amount", rajasthanGstin, "08XYZ", "", 18.0, {9.0, 9.0, 0.0}},
        {"zero gst", rajasthanGstin, "27XYZ", "", 0.0, {0.0, 0.0, 0.0}},
        {"negative gst", rajasthanGstin, "27XYZ", "", -5.0, {0.0, 0.0, 0.0}},
        {"party GSTIN elsewhere", rajasthanGstin, "27XYZ", "", 18.0, {0.0, 0.0, 18.0}},
        {"party state elsewhere", rajasthanGstin, "", "Maharashtra", 18.0, {0.0, 0.0, 18.0}},
        {"party GSTIN wins over its state",
         rajasthanGstin,
         "08XYZ",
         "Maharashtra",
         18.0,
         {9.0, 9.0, 0.0}},
        {"party state empty", rajasthanGstin, "", "", 18.0, {9.0, 9.0, 0.0}},
        {"unknown party", rajasthanGstin, "27XYZ", "", 18.0, {9.0, 9.0, 0.0}, true},
        {"firm by state name in capitals",
         {{"state", "  RAJASTHAN "}},
         "",
         "Maharashtra",
         10.0,
         {0.0, 0.0, 10.0}},
        {"firm state matches party state",
         {{"state", "Maharashtra"}},
         "",
         "maharashtra",
         10.0,
         {5.0, 5.0, 0.0}},
        {"firm with nothing is 08", {}, "08XYZ", "", 10.0, {5.0, 5.0, 0.0}},
        {"firm GSTIN not starting with digits",
         {{"gstin", "X8ABC"}, {"state", "Goa"}},
         "30XYZ",
         "",
         10.0,
         {5.0, 5.0, 0.0}},
        {"Andhra Pradesh is 37",
         {{"gstin", "28ABC"}},
         "",
         "Andhra Pradesh",
         10.0,
         {0.0, 0.0, 10.0}},
        {"inter-state rounds to paise", rajasthanGstin, "27XYZ", "", 10.005, {0.0, 0.0, 10.01}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row opens books with its own firm details, so the firm side of the comparison
        // differs from row to row.
        openBooks(row.firm);
        add(QStringLiteral("Party"), QStringLiteral("Sundry Debtors"),
            QString::fromLatin1(row.partyGstin), QString::fromLatin1(row.partyState));
        books_->save_ledgers_to_file();
        // The look-up is asked for "party" while the ledger is stored as "Party", so the party
        // look-up must ignore letter case.
        const GstSplit split = books_->get_gst_split(
            row.unknownParty ? QStringLiteral("Stranger") : QStringLiteral("party"), row.gst);
        EXPECT_EQ(split.cgst, row.expected.cgst);
        EXPECT_EQ(split.sgst, row.expected.sgst);
        EXPECT_EQ(split.igst, row.expected.igst);
    }
}

// All six tax ledgers start at 100 CR. The party "nobody" has no ledger, so the split is
// intra-state: 9 CGST and 9 SGST out of 18. A credit takes each to 109 CR and a debit to 91 CR,
// while IGST and the other kind stay at 100.
TEST_F(PostingTest, GstPostsToTheTaxLedgersOnTheVouchersSide) {
    struct Row {
        const char* what;
        bool isSale;
        bool reverse;
        const char* ledgerPrefix;
        const char* side;
    };
    const Row rows[] = {
        {"sales invoice credits OUTPUT", true, false, "OUTPUT", "CR"},
        {"its reversal debits OUTPUT", true, true, "OUTPUT", "DR"},
        {"purchase debits INPUT", false, false, "INPUT", "DR"},
        {"its reversal credits INPUT", false, true, "INPUT", "CR"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Books& books = openBooks({{"gstin", "08ABC"}});
        for (const char* tax : {"CGST", "SGST", "IGST"}) {
            for (const char* kind : {"OUTPUT", "INPUT"}) {
                // The later checks read back the 100 set here through later look-ups, so the
                // record returned is the one the books hold.
                auto l = books.find_ledger_by_name(
                    QStringLiteral("%1 %2").arg(QLatin1String(tax), QLatin1String(kind)));
                l->closing_amount = 100.0;
                l->closing_type = QStringLiteral("CR");
            }
        }
        books.post_gst_ledgers(QStringLiteral("nobody"), 18.0, row.isSale, row.reverse);
        const QString kind = QString::fromLatin1(row.ledgerPrefix);
        const QString other =
            kind == QLatin1String("OUTPUT") ? QStringLiteral("INPUT") : QStringLiteral("OUTPUT");
        // This is 100 plus 9 on the credit side and 100 less 9 on the debit side.
        const double expected = QLatin1String(row.side) == QLatin1String("CR") ? 109.0 : 91.0;
        EXPECT_EQ(
            numberOf(books.find_ledger_by_name(QStringLiteral("CGST ") + kind)->closing_amount),
            expected);
        EXPECT_EQ(
            numberOf(books.find_ledger_by_name(QStringLiteral("SGST ") + kind)->closing_amount),
            expected);
        EXPECT_EQ(
            numberOf(books.find_ledger_by_name(QStringLiteral("IGST ") + kind)->closing_amount),
            100.0);
        EXPECT_EQ(
            numberOf(books.find_ledger_by_name(QStringLiteral("CGST ") + other)->closing_amount),
            100.0);
    }
}

// The party's GSTIN starts with 27 and the firm's with 08, so the split is all IGST. With IGST
// OUTPUT gone, posting must neither throw nor change any field of any remaining ledger.
TEST_F(PostingTest, AMissingTaxLedgerIsSkippedSilently) {
    Books& books = openBooks({{"gstin", "08ABC"}});
    add(QStringLiteral("Mumbai Party"), QStringLiteral("Sundry Debtors"), QStringLiteral("27ABC"));
    books.ledgers.erase(std::remove_if(books.ledgers.begin(), books.ledgers.end(),
                                       [](const LedgerPtr& l) {
                                           return textOf(l->name) == QLatin1String("IGST OUTPUT");
                                       }),
                        books.ledgers.end());
    // The indexes are rebuilt after the direct erase, as after every direct change to
    // books.ledgers in these tests.
    books._rebuild_ledger_indexes();
    const QList<QVariantMap> before = [&] {
        QList<QVariantMap> out;
        for (const auto& l : books.ledgers) out << toMap(*l);
        return out;
    }();
    books.post_gst_ledgers(QStringLiteral("Mumbai Party"), 18.0, true, false);
    QList<QVariantMap> after;
    for (const auto& l : books.ledgers) after << toMap(*l);
    EXPECT_EQ(after, before);
}

// The choice is made among Cash-in-Hand ledgers. One not named CASH (trimmed, any case) wins over
// CASH. Then the larger opening-plus-closing sum wins, then the larger opening, then the earlier
// in the list. With " cash " both candidates are CASH, so its 900 beats the default's 0.
TEST_F(PostingTest, TheDefaultCashLedger) {
    struct Cash {
        const char* name;
        double opening;
        double closing;
    };
    struct Row {
        const char* what;
        std::vector<Cash> extra;  // Cash-in-Hand ledgers added beside the default CASH
        bool dropDefault;
        const char* expected;  // nullptr: none
    };
    const std::vector<Row> rows = {
        {"only CASH", {}, false, "CASH"},
        {"a cash ledger of the firm's own wins over CASH",
         {{"Petty Cash", 0, 0}},
         false,
         "Petty Cash"},
        {"equal sums: the larger opening",
         {{"Counter B", 0, 200}, {"Counter A", 200, 0}},
         true,
         "Counter A"},
        {"the larger sum", {{"Small", 10, 10}, {"Big", 0, 30}}, false, "Big"},
        {"full tie: the earlier", {{"First", 5, 5}, {"Second", 5, 5}}, false, "First"},
        {"a second CASH in other case is still CASH", {{" cash ", 900, 0}}, false, " cash "},
        {"no Cash-in-Hand ledger", {}, true, nullptr},
        {"one ledger, even not named CASH", {{"Till", 0, 0}}, true, "Till"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Books& books = openBooks();
        // This erases the first ledger of fresh books, which the rows treat as the default CASH.
        // The "no Cash-in-Hand ledger" row shows that no other ledger of that group is left.
        if (row.dropDefault) books.ledgers.erase(books.ledgers.begin());
        for (const Cash& c : row.extra)
            add(QString::fromLatin1(c.name), QStringLiteral("Cash-in-Hand"), QString(), QString(),
                c.opening, c.closing);
        books._rebuild_ledger_indexes();
        const LedgerPtr cash = books.get_default_cash_ledger();
        if (row.expected) {
            ASSERT_TRUE(cash);
            EXPECT_EQ(textOf(cash->name), QString::fromLatin1(row.expected));
        } else {
            EXPECT_FALSE(cash);
        }
    }
}

// Both ledgers match the group, so only list order decides. SBI is added first, and it wins.
TEST_F(PostingTest, FirstBankLedgerInListOrder) {
    Books& books = openBooks();
    add(QStringLiteral("SBI"), QStringLiteral("Bank Accounts"));
    add(QStringLiteral("HDFC"), QStringLiteral("Bank Accounts"));
    books.save_ledgers_to_file();
    EXPECT_EQ(textOf(books.find_ledger_by_group({QStringLiteral("Bank Accounts")})->name),
              QStringLiteral("SBI"));
}

// ---------------------------------------------------------------------------------------------
// Stock-item labels

TEST_F(PostingTest, StockItemLabels) {
    // A label is the trimmed name, left-justified to a fixed width, then " | Stock: " and the
    // quantity. A name longer than the width is kept whole and followed by one blank. The quantity
    // is shown to six significant digits (12.50 as 12.5, 1000000 as 1e+06), with the unit only
    // when one is given.
    Books& books = openBooks();
    struct Row {
        const char* what;
        QVariant name;
        QVariant qty;
        QVariant unit;
        QVariant track;
        const char* label;
    };
    const QString pad32(32, QLatin1Char(' '));
    const std::vector<Row> rows = {
        {"quantity shown short", "Pen", "12.50", "PCS", "0",
         "Pen                                 | Stock: 12.5 PCS"},
        {"whole quantity", " Pen ", "10.00", "PCS", "0",
         "Pen                                 | Stock: 10 PCS"},
        {"six significant digits", "Pen", "1234.5678", "", "0",
         "Pen                                 | Stock: 1234.57"},
        {"a million", "Pen", "1000000", "KG", "0",
         "Pen                                 | Stock: 1e+06 KG"},
        {"no quantity is 0", "Pen", QVariant(), "PCS", "0",
         "Pen                                 | Stock: 0 PCS"},
        {"letters shown unchanged", "Pen", "abc", "PCS", "0",
         "Pen                                 | Stock: abc PCS"},
        {"empty name gives nothing", "  ", "5", "PCS", "0", ""},
        {"a tracked item shows its available serials", "Phone", "99", "PCS", " YES ",
         "Phone                               | Stock: 3 PCS"},
        {"a long name is not cut", "A Very Long Stock Item Name That Goes On", "1", "PCS", "0",
         "A Very Long Stock Item Name That Goes On | Stock: 1 PCS"},
    };
    Database& db = books.conn();
    // Three serials go in without a status and a fourth is marked sold. The tracked Phone
    // therefore shows 3 where its quantity field holds 99.
    for (const char* serial : {"S1", "S2", "S3"}) {
        db.execute(QStringLiteral(
                       "INSERT INTO inventory_serials (item_name, serial_no) VALUES ('Phone', ?)"),
                   {QString::fromLatin1(serial)});
    }
    db.execute(
        QStringLiteral("INSERT INTO inventory_serials (item_name, serial_no, status) VALUES "
                       "('Phone', 'S4', 'sold')"));
    for (const Row& row : rows) {
        InventoryItemRecord item;
        item.name = row.name;
        item.opening_qty = row.qty;
        item.unit = row.unit;
        item.track_serials = row.track;
        EXPECT_EQ(books.inventory_item_display_label(&item), QString::fromLatin1(row.label))
            << row.what;
    }
    // A null item gives an empty label rather than throwing.
    EXPECT_EQ(books.inventory_item_display_label(static_cast<InventoryItemRecord*>(nullptr)),
              QString());
}

// inventory_name_from_display cuts a label at its " | Stock:" marker, blanks around the bar
// optional, and trims what is left. A lower-case "stock:" is no marker, so the whole text comes
// back. inventory_display_for_name finds the item by name in any case, from a label too, and
// returns its current label. An unknown name comes back unchanged.
TEST_F(PostingTest, LabelsLeadBackToTheirItems) {
    Books& books = openBooks();
    auto item = std::make_shared<InventoryItemRecord>();
    item->name = QStringLiteral("Blue Pen");
    item->opening_qty = QStringLiteral("4");
    item->unit = QStringLiteral("PCS");
    books.inventory_items = {item};
    const QString label = books.inventory_item_display_label(item);
    struct Row {
        const char* what;
        QString text;
        QString name;
    };
    const Row rows[] = {
        {"a label", label, QStringLiteral("Blue Pen")},
        {"no marker", QStringLiteral("  Blue Pen "), QStringLiteral("Blue Pen")},
        {"marker without blanks", QStringLiteral("Blue Pen|Stock: 4"), QStringLiteral("Blue Pen")},
        {"marker case counts", QStringLiteral("Blue Pen | stock: 4"),
         QStringLiteral("Blue Pen | stock: 4")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(inventory_name_from_display(row.text), row.name) << row.what;
    EXPECT_EQ(books.inventory_display_for_name(QStringLiteral("blue pen")), label);
    EXPECT_EQ(books.inventory_display_for_name(QStringLiteral("BLUE PEN | Stock: 9 PCS")), label);
    EXPECT_EQ(books.inventory_display_for_name(QStringLiteral("Red Pen")),
              QStringLiteral("Red Pen"));
    EXPECT_EQ(books.inventory_display_for_name(QVariant()), QString());
}

// The value is trimmed and read in any case. "yes", "y", "1" and "true" track serials. Anything
// else does not, and neither does no value or a null item.
TEST(Serials, WhichValuesTrackSerials) {
    struct Row {
        QVariant value;
        bool tracks;
    };
    const Row rows[] = {{" YES ", true}, {"y", true},   {"1", true}, {"True", true},
                        {"0", false},    {"no", false}, {"", false}, {QVariant(), false}};
    for (const Row& row : rows) {
        InventoryItemRecord item;
        item.track_serials = row.value;
        EXPECT_EQ(Books::item_tracks_serials(&item), row.tracks)
            << row.value.toString().toStdString();
    }
    EXPECT_FALSE(Books::item_tracks_serials(nullptr));
}

}  // namespace
