// The serial-number registry without a window: the tracking flag, the reads, registering and
// selling (uncommitted until the caller commits), and the checks behind the entry dialog.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "store/books_fixture.h"
#include "store/serials.h"

using namespace zubo;
using zubo::testing::BooksTest;

namespace {

// item|serial|status|purchase_invoice|sales_invoice|purchase_date|sales_date, ordered by id.
QStringList registry(Database& db) {
    QStringList rows;
    Statement st = db.prepare(QStringLiteral(
        "SELECT item_name, serial_no, status, purchase_invoice, sales_invoice, purchase_date, "
        "sales_date FROM inventory_serials ORDER BY id"));
    while (st.step()) {
        QStringList cells;
        // NULL cells are written as the word NULL. Empty fields in the expected rows below
        // therefore mean stored empty text, not NULL.
        for (int c = 0; c < 7; ++c) cells << (st.isNull(c) ? QStringLiteral("NULL") : st.text(c));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The flag counts as on for "yes", "y", "1" or "true" after trimming, in any letter case. Anything
// else is off, including extra words, empty text and a null QVariant.
TEST(SerialTracking, TheFlagReadsTrimmedAndInAnyCase) {
    struct Row {
        const char* what;
        QVariant flag;
        bool tracks;
    };
    const Row rows[] = {
        {"YES with blanks", QStringLiteral("  YES "), true},
        {"y", QStringLiteral("y"), true},
        {"1", QStringLiteral("1"), true},
        {"True", QStringLiteral("True"), true},
        {"0", QStringLiteral("0"), false},
        {"no", QStringLiteral("no"), false},
        {"empty", QStringLiteral(""), false},
        {"no value", QVariant(), false},
        {"yes please", QStringLiteral("yes please"), false},
    };
    for (const Row& row : rows) {
        auto item = std::make_shared<InventoryItemRecord>();
        item->track_serials = row.flag;
        EXPECT_EQ(Books::item_tracks_serials(item), row.tracks) << row.what;
    }
    // A null item pointer reads as not tracking serials.
    EXPECT_FALSE(Books::item_tracks_serials(InventoryItemPtr()));
}

// A whole count is a finite integral value no larger than kSerialCountLimit in size, which is 2^53
// as the clamped count text below shows. Fractions are cut toward zero (2.5 gives 2). Larger
// magnitudes and infinities clamp to plus or minus the limit, and NaN clamps to plus the limit and
// is never whole.
TEST(SerialEntry, QuantitiesBeyondAnyStockAreRefusedNotConverted) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* what;
        double qty;
        bool whole;
        long long count;
    } rows[] = {
        {"three", 3.0, true, 3},
        {"zero", 0.0, true, 0},
        {"negative whole (the caller decides on the sign)", -2.0, true, -2},
        {"a fraction", 2.5, false, 2},
        {"the largest exact whole double", 9007199254740992.0, true, kSerialCountLimit},
        {"just past it", 9007199254740994.0, false, kSerialCountLimit},
        {"far beyond any stock", 1e20, false, kSerialCountLimit},
        {"far below", -1e20, false, -kSerialCountLimit},
        {"beyond long long", 1e300, false, kSerialCountLimit},
        {"infinite", inf, false, kSerialCountLimit},
        {"minus infinite", -inf, false, -kSerialCountLimit},
        {"not a number", nan, false, kSerialCountLimit},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(isWholeSerialCount(row.qty), row.whole) << row.what;
        EXPECT_EQ(serialCountFor(row.qty), row.count) << row.what;
    }
    // Whatever slips past the savers' check is refused by the dialogs, never asks for none.
    for (double qty : {1e20, inf, nan}) {
        // With the required count clamped to 2^53, no selection or stock of 1000 can meet it, so
        // both checks return a refusal.
        EXPECT_TRUE(check_serial_selection(0, qty)) << qty;
        EXPECT_TRUE(check_serial_stock(1000, qty, QStringLiteral("Phone"))) << qty;
    }
    // The count text shows the clamped requirement, not the huge quantity.
    EXPECT_EQ(serial_selection_count_text(0, 1e20),
              QStringLiteral("Selected: 0 / Required: 9007199254740992"));
}

TEST(SerialEntry, SplittingAndTexts) {
    // Entries split on commas and on both \n and \r. Each piece is trimmed and empty pieces are
    // dropped, so blanks, empty fields and blank lines yield nothing.
    EXPECT_EQ(split_serial_entry(QStringLiteral("A1, A2\nA3")), (QStringList{"A1", "A2", "A3"}));
    EXPECT_EQ(split_serial_entry(QStringLiteral(" B1 ,,\r\n\n  B2 \r")), (QStringList{"B1", "B2"}));
    EXPECT_TRUE(split_serial_entry(QStringLiteral(" \n , ")).isEmpty());

    // 2.9 is cut to 2, not rounded to 3.
    EXPECT_EQ(serialCountFor(2.9), 2);
    EXPECT_EQ(
        serial_entry_label(QStringLiteral("Phone"), 3.0),
        QStringLiteral(
            "Quantity is 3. Enter exactly 3 serial number(s) for Phone. One serial per line."));
    EXPECT_EQ(serial_selection_label(QStringLiteral("Phone"), 2.0),
              QStringLiteral("Quantity is 2. Select exactly 2 serial number(s) for Phone."));
    EXPECT_EQ(serial_selection_count_text(3, 2.0), QStringLiteral("Selected: 3 / Required: 2"));
    // A selection must match the count exactly: 3 selected for a quantity of 2 is refused, while 2
    // of 2 passes. Stock only needs to cover the count, so 1 available for 2 is refused and 2 for
    // 2 passes.
    ASSERT_TRUE(check_serial_selection(3, 2.0));
    EXPECT_EQ(check_serial_selection(3, 2.0)->message,
              QStringLiteral("Quantity is 2. Please select exactly 2 serial number(s)."));
    EXPECT_FALSE(check_serial_selection(2, 2.0));
    ASSERT_TRUE(check_serial_stock(1, 2.0, QStringLiteral("Phone")));
    EXPECT_EQ(check_serial_stock(1, 2.0, QStringLiteral("Phone"))->title,
              QStringLiteral("Serial Stock"));
    EXPECT_EQ(check_serial_stock(1, 2.0, QStringLiteral("Phone"))->message,
              QStringLiteral("Only 1 serial number(s) are available for Phone."));
    EXPECT_FALSE(check_serial_stock(2, 2.0, QStringLiteral("Phone")));
}

// The registry is set up with A1 available under bill B-7, S9 bought on B-3 and sold on INV-001,
// and O1 under OPENING. All of this is committed before the entry checks run.
TEST_F(BooksTest, EntryChecksCountRepeatsAndTheRegistry) {
    Books& books = openBooks();
    books.add_inventory_serials(QStringLiteral("Phone"), QStringList{"A1"}, QStringLiteral("B-7"),
                                QStringLiteral("2026-04-01"));
    books.add_inventory_serials(QStringLiteral("Phone"), QStringList{"S9"}, QStringLiteral("B-3"),
                                QStringLiteral("2026-04-01"));
    books.mark_serials_sold(QStringLiteral("Phone"), QStringList{"S9"}, QStringLiteral("INV-001"),
                            QStringLiteral("2026-04-02"));
    books.add_inventory_serials(QStringLiteral("Phone"), QStringList{"O1"},
                                QStringLiteral("OPENING"), QStringLiteral("2026-04-01"));
    books.conn().commit();

    struct Row {
        const char* what;
        const char* text;
        double qty;
        std::optional<QString> allowed;
        const char* title;  // nullptr: accepted
        const char* message;
        QStringList serials;  // when accepted
    };
    // The rows show the rules in order. First, the count must equal the whole part of the
    // quantity. Next, repeats within the entry are found regardless of letter case and reported
    // before any registry match. Finally, a stored serial is accepted only if it is stored under
    // the allowed bill. Registry matches are case-sensitive, so "a1" passes while A1 is stored.
    const Row rows[] = {
        {"commas and lines",
         "N1, N2\nN3",
         3,
         QStringLiteral("B-8"),
         nullptr,
         nullptr,
         {"N1", "N2", "N3"}},
        {"too few",
         "N1",
         2,
         QStringLiteral("B-8"),
         "Serial Count",
         "Quantity is 2. Please enter exactly 2 serial number(s).",
         {}},
        {"the fraction is dropped",
         "N1, N2",
         2.5,
         QStringLiteral("B-8"),
         nullptr,
         nullptr,
         {"N1", "N2"}},
        {"repeat in another case",
         "a1\nN2\nA1",
         3,
         QStringLiteral("B-8"),
         "Duplicate Serial",
         "Same serial number is repeated in this entry.",
         {}},
        {"repeat wins over the registry",
         "A1\na1",
         2,
         QStringLiteral("B-8"),
         "Duplicate Serial",
         "Same serial number is repeated in this entry.",
         {}},
        {"available under another bill",
         "N1\nA1",
         2,
         QStringLiteral("B-8"),
         "Duplicate Serial",
         "Serial 'A1' already exists for Phone.",
         {}},
        {"again under its own bill", "A1", 1, QStringLiteral("B-7"), nullptr, nullptr, {"A1"}},
        {"another case is another serial",
         "a1",
         1,
         QStringLiteral("B-8"),
         nullptr,
         nullptr,
         {"a1"}},
        {"sold under another bill",
         "S9",
         1,
         QStringLiteral("B-8"),
         "Duplicate Serial",
         "Serial 'S9' already exists for Phone.",
         {}},
        {"opening stock again", "O1", 1, QStringLiteral("OPENING"), nullptr, nullptr, {"O1"}},
        {"no allowed bill refuses any stored serial",
         "O1",
         1,
         std::nullopt,
         "Duplicate Serial",
         "Serial 'O1' already exists for Phone.",
         {}},
    };
    for (const Row& row : rows) {
        const SerialEntryCheck check = check_serial_entry(books, QStringLiteral("Phone"), row.qty,
                                                          QString::fromUtf8(row.text), row.allowed);
        // An accepted entry returns its trimmed serials in entry order.
        if (!row.title) {
            EXPECT_TRUE(check.accepted()) << row.what;
            EXPECT_EQ(check.serials, row.serials) << row.what;
        } else {
            // ASSERT stops this test before the refusal is read if a case is wrongly accepted.
            ASSERT_FALSE(check.accepted()) << row.what;
            EXPECT_EQ(check.refusal->title, QString::fromUtf8(row.title)) << row.what;
            EXPECT_EQ(check.refusal->message, QString::fromUtf8(row.message)) << row.what;
        }
    }
    // The registry test goes by the item too, trimmed.
    EXPECT_TRUE(books._serial_exists_elsewhere(QStringLiteral(" Phone "), QStringLiteral(" A1 ")));
    EXPECT_FALSE(books._serial_exists_elsewhere(QStringLiteral("Tablet"), QStringLiteral("A1")));
}

TEST_F(BooksTest, RegisteringKeepsTheSaleOfASoldSerialAndRenewsAnAvailableOne) {
    Books& books = openBooks();
    // Names and serials are trimmed and the empty serial is skipped. Marking sold passes over the
    // serial that was never registered.
    books.add_inventory_serials(QStringLiteral(" Phone "), QStringList{" P1 ", "P2", ""},
                                QStringLiteral("B-7"), QStringLiteral("2026-04-01"));
    books.mark_serials_sold(QStringLiteral("Phone"), QStringList{"P2", "never registered"},
                            QStringLiteral("INV-004"), QStringLiteral("2026-04-05"));
    books.conn().commit();
    ASSERT_EQ(registry(books.conn()),
              (QStringList{"Phone|P1|available|B-7||2026-04-01|",
                           "Phone|P2|sold|B-7|INV-004|2026-04-01|2026-04-05"}));

    // The bill saved again (its reversal kept the sold P2): P2 stays sold on INV-004.
    books.add_inventory_serials(QStringLiteral("Phone"), QStringList{"P1", "P2"},
                                QStringLiteral("B-7"), QStringLiteral("2026-04-03"));
    books.conn().commit();
    EXPECT_EQ(registry(books.conn()),
              (QStringList{"Phone|P1|available|B-7||2026-04-03|",
                           "Phone|P2|sold|B-7|INV-004|2026-04-03|2026-04-05"}));
    // Stock counts only available serials, and the item name is trimmed first.
    EXPECT_EQ(books.get_serial_stock_qty(QStringLiteral(" Phone")), 1.0);
}

TEST_F(BooksTest, RegistryWritesWaitForTheCallersCommit) {
    Books& books = openBooks();
    books.add_inventory_serials(QStringLiteral("Phone"), QStringList{"P1"}, QStringLiteral("B-7"),
                                QStringLiteral("2026-04-01"));
    // Registering leaves a transaction open. The count read through rawKeyed() stays 0 until
    // something commits.
    EXPECT_TRUE(books.conn().inTransaction());
    EXPECT_EQ(rawKeyed()->scalar(QStringLiteral("SELECT COUNT(*) FROM inventory_serials")).toInt(),
              0);
    // Rolling back discards the registration, so the books then count no stock.
    books.conn().rollback();
    EXPECT_EQ(books.get_serial_stock_qty(QStringLiteral("Phone")), 0.0);

    books.add_inventory_serials(QStringLiteral("Phone"), QStringList{"P1"}, QStringLiteral("B-7"),
                                QStringLiteral("2026-04-01"));
    books.save_inventory_to_file();  // any save commits them
    EXPECT_EQ(rawKeyed()->scalar(QStringLiteral("SELECT COUNT(*) FROM inventory_serials")).toInt(),
              1);
}

TEST_F(BooksTest, AvailableSerialsInCharacterOrderWithThoseOfTheInvoice) {
    Books& books = openBooks();
    // Available serials come back in plain character order, so capitals sort first and "B10" comes
    // before "b2". S1 to S3 are sold and Tablet's T1 belongs to another item, so none of these
    // appear.
    books.add_inventory_serials(QStringLiteral("Phone"),
                                QStringList{"b2", "B10", "A1", "S1", "S2", "S3"},
                                QStringLiteral("B-1"), QStringLiteral("2026-04-01"));
    books.add_inventory_serials(QStringLiteral("Tablet"), QStringList{"T1"}, QStringLiteral("B-1"),
                                QStringLiteral("2026-04-01"));
    books.mark_serials_sold(QStringLiteral("Phone"), QStringList{"S1", "S2"},
                            QStringLiteral("INV-005"), QStringLiteral("2026-04-02"));
    books.mark_serials_sold(QStringLiteral("Phone"), QStringList{"S3"}, QStringLiteral("INV-006"),
                            QStringLiteral("2026-04-02"));
    books.conn().commit();

    EXPECT_EQ(books.get_available_serials(QStringLiteral("Phone")),
              (QStringList{"A1", "B10", "b2"}));
    // Naming an invoice adds back the serials sold on it (S1 and S2 but not S3 of INV-006), so an
    // invoice being edited can offer its own serials. The item name is trimmed.
    EXPECT_EQ(books.get_available_serials(QStringLiteral(" Phone "), QStringLiteral("INV-005")),
              (QStringList{"A1", "B10", "S1", "S2", "b2"}));
    // An empty invoice gives the same list as none.
    EXPECT_EQ(books.get_available_serials(QStringLiteral("Phone"), QStringLiteral("")),
              (QStringList{"A1", "B10", "b2"}));
    EXPECT_EQ(books.get_serial_stock_qty(QStringLiteral("Phone")), 3.0);

    // Failing reads give nothing rather than an error.
    books.close();
    EXPECT_EQ(books.get_serial_stock_qty(QStringLiteral("Phone")), 0.0);
    EXPECT_TRUE(books.get_available_serials(QStringLiteral("Phone")).isEmpty());
    EXPECT_THROW(books._serial_exists_elsewhere(QStringLiteral("Phone"), QStringLiteral("A1")),
                 ZuboError);
}

TEST_F(BooksTest, ReversingASaleOrAPurchaseInTheRegistry) {
    Books& books = openBooks();
    books.add_inventory_serials(QStringLiteral("Phone"), QStringList{"P1", "P2", "P3"},
                                QStringLiteral("B-7"), QStringLiteral("2026-04-01"));
    books.add_inventory_serials(QStringLiteral("Tablet"), QStringList{"T1"}, QStringLiteral("B-8"),
                                QStringLiteral("2026-04-01"));
    books.mark_serials_sold(QStringLiteral("Phone"), QStringList{"P2"}, QStringLiteral("INV-1"),
                            QStringLiteral("2026-04-02"));
    books.mark_serials_sold(QStringLiteral("Tablet"), QStringList{"T1"}, QStringLiteral("INV-1"),
                            QStringLiteral("2026-04-02"));
    books.mark_serials_sold(QStringLiteral("Phone"), QStringList{"P3"}, QStringLiteral("INV-2"),
                            QStringLiteral("2026-04-02"));

    // Removing the bill's serials deletes only its available rows (P1). Sold P2 and P3 stay, as
    // does Tablet from another bill.
    books.remove_available_purchase_serials(QStringLiteral("B-7"));
    EXPECT_EQ(registry(books.conn()),
              (QStringList{"Phone|P2|sold|B-7|INV-1|2026-04-01|2026-04-02",
                           "Phone|P3|sold|B-7|INV-2|2026-04-01|2026-04-02",
                           "Tablet|T1|sold|B-8|INV-1|2026-04-01|2026-04-02"}));
    // Releasing INV-1 turns every serial it sold, across items, back to available, and empties its
    // sale invoice and date. P3, sold on INV-2, is left alone.
    books.release_sold_serials(QStringLiteral("INV-1"));
    EXPECT_EQ(registry(books.conn()), (QStringList{"Phone|P2|available|B-7||2026-04-01|",
                                                   "Phone|P3|sold|B-7|INV-2|2026-04-01|2026-04-02",
                                                   "Tablet|T1|available|B-8||2026-04-01|"}));
}

}  // namespace

namespace {

// Pick lists ask for the counts again and again; whatever changes the registry on the books'
// connection (a registry writer, a plain statement, a rollback) shows in the next answer.
TEST_F(BooksTest, SerialCountsFollowEveryChangeOfTheRegistry) {
    Books& books = openBooks();
    // Gives the Phone and Nib stock counts as "Phone/Nib", for example "2/0".
    const auto counts = [&books] {
        return QStringLiteral("%1/%2")
            .arg(books.get_serial_stock_qty(QStringLiteral("Phone")))
            .arg(books.get_serial_stock_qty(QStringLiteral("Nib")));
    };
    // The steps run in order on one books connection, and each expects the counts that follow from
    // all the steps before it.
    const struct {
        const char* what;
        std::function<void()> change;
        const char* after;
    } steps[] = {
        {"none registered", [] {}, "0/0"},
        {"a purchase registers two",
         [&] {
             books.add_inventory_serials(QStringLiteral("Phone"), QStringList{"P1", "P2"},
                                         QStringLiteral("B-1"), QStringLiteral("2026-04-01"));
             books.conn().commit();
         },
         "2/0"},
        {"registered but not committed",
         [&] {
             // The padded " Nib " is trimmed, so this uncommitted serial counts under Nib straight
             // away on the books' own connection.
             books.add_inventory_serials(QStringLiteral(" Nib "), QStringList{"N1"},
                                         QStringLiteral("B-2"), QStringLiteral("2026-04-02"));
         },
         "2/1"},
        {"rolled back", [&] { books.conn().rollback(); }, "2/0"},
        {"one sold",
         [&] {
             books.mark_serials_sold(QStringLiteral("Phone"), QStringList{"P1"},
                                     QStringLiteral("INV-001"), QStringLiteral("2026-04-03"));
         },
         "1/0"},
        {"its sale reversed", [&] { books.release_sold_serials(QStringLiteral("INV-001")); },
         "2/0"},
        {"renamed by a plain statement",
         [&] {
             // A plain UPDATE outside the registry writers moves P2 to Nib, and the next counts
             // show it.
             books.conn().execute(QStringLiteral(
                 "UPDATE inventory_serials SET item_name = 'Nib' WHERE serial_no = 'P2'"));
         },
         "1/1"},
        {"the purchase's available serials removed",
         [&] { books.remove_available_purchase_serials(QStringLiteral("B-1")); }, "0/0"},
        {"the whole change rolled back", [&] { books.conn().rollback(); }, "2/0"},
    };
    // Each answer is asked for twice, so a repeated read must give the same counts after every
    // change.
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(counts(), QString::fromLatin1(step.after)) << step.what;
        EXPECT_EQ(counts(), QString::fromLatin1(step.after)) << step.what << " (asked again)";
    }
    // After closing, the read falls back to zero rather than an error.
    books.close();
    EXPECT_EQ(books.get_serial_stock_qty(QStringLiteral("Phone")), 0.0);
}

}  // namespace
