// Stock-item changes as one transaction: a new tracked item with its opening serials, a rename
// carried into exactly the stored voucher rows that name the item (written by id) and into the
// registry, a failure at any step leaving database and memory as they were, and the usage test.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "masters/stock_item_saving.h"
#include "store/books.h"
#include "store/books_fixture.h"
#include "store/database.h"
#include "support/qstring_printing.h"

namespace {

using zubo::InventoryItemPtr;

// Opening date passed to every append and replace; it reappears as the purchase_date of each
// opening serial row.
const QString kDate = QStringLiteral("2026-04-01");

// Helpers that build item records, store one fixed set of vouchers and read tables back as string
// lists, so each expectation compares a whole column at once.
class StockItemSavingTest : public zubo::testing::BooksTest {
protected:
    // Builds an unsaved record with a fixed unit, GST and purchase price; only the name, the
    // opening quantity and serial tracking vary. Tracking is stored as the text "1" or "0". The
    // record has no id until a save assigns one, which the failure test checks on the renamed
    // copy.
    static InventoryItemPtr item(const QString& name, bool tracked = false,
                                 const QString& qty = QStringLiteral("0")) {
        auto rec = std::make_shared<zubo::InventoryItemRecord>();
        rec->name = name;
        rec->unit = QStringLiteral("Pcs");
        rec->gst = QStringLiteral("18%");
        rec->purchase_price = QStringLiteral("10");
        rec->opening_qty = qty;
        rec->track_serials = tracked ? QStringLiteral("1") : QStringLiteral("0");
        return rec;
    }

    // Three sales, a purchase, a note of each kind and two stock journals, stored, for the rename
    // to work through.
    void storeVouchers(zubo::Books& books) {
        // Only the invoice number and item text are set; every other field of the sale keeps its
        // default.
        auto sale = [&](const char* no, const char* items) {
            auto s = std::make_shared<zubo::SaleRecord>();
            s->invoice_no = QString::fromLatin1(no);
            s->items = QString::fromUtf8(items);
            books.sales.push_back(s);
        };
        // INV-001 names Pen on a line followed by a serial line. INV-002 names Blue Pen and
        // mentions Pen only after "Ledger:", so a rename of Pen must leave it alone. INV-003 names
        // Pen on its second line.
        sale("INV-001", "Pen x2.00 @₹10.00 (GST 18.0%)\n  Serial No: S1, S2");
        sale("INV-002", "Blue Pen x1.00 @₹15.00 (GST 18.0%)\nLedger: Pen @₹5.00 (GST 0.0%)");
        sale("INV-003", "Ink x1.00 @₹3.00 (GST 5.0%)\nPen x1.00 @₹10.00 (GST 18.0%)");
        auto p = std::make_shared<zubo::PurchaseRecord>();
        p->invoice_no = QStringLiteral("B-7");
        // The only purchase; the usage test reads Pen from it.
        p->items = QStringLiteral("Pen x5.00 @₹8.00 = ₹40.00 (GST 18.0%)");
        books.purchases.push_back(p);
        auto d = std::make_shared<zubo::DebitNoteRecord>();
        d->note_no = QStringLiteral("DN-001");
        d->items = QStringLiteral("Pen x1.00 @₹8.00 (GST 18.0%)");
        books.debit_notes.push_back(d);
        auto c = std::make_shared<zubo::CreditNoteRecord>();
        c->note_no = QStringLiteral("CN-001");
        // The credit note names only Blue Pen. A rename of Pen leaves it alone, and the
        // letter-case rename of Blue Pen rewrites it.
        c->items = QStringLiteral("Blue Pen x1.00 @₹15.00 (GST 18.0%)");
        books.credit_notes.push_back(c);
        // The closing commit makes every stored row visible to the separate connection that
        // column() opens by default.
        books.save_sales_to_file();
        books.save_purchases_to_file();
        books.save_debit_notes_to_file();
        books.save_credit_notes_to_file();
        // Journal lines are {name, qty, rate}, matching the objects in the stored JSON lists.
        auto journal = [&](const char* no, std::vector<zubo::StockJournalLine> consumption,
                           std::vector<zubo::StockJournalLine> production) {
            auto sj = std::make_shared<zubo::StockJournalRecord>();
            sj->voucher_no = QString::fromLatin1(no);
            sj->consumption_items = std::move(consumption);
            sj->production_items = std::move(production);
            books.stock_journals.push_back(sj);
        };
        // SJ-001 names Pen once in each list and Blue Pen in consumption. A Pen rename therefore
        // writes its row once per list, and the write log expects that row twice.
        journal("SJ-001",
                {{QStringLiteral("Pen"), 1.0, 10.0}, {QStringLiteral("Blue Pen"), 2.0, 15.0}},
                {{QStringLiteral("Ink"), 1.0, 3.0}, {QStringLiteral("Pen"), 1.5, 10.0}});
        // SJ-002 names only Blue Pen and has an empty production list, which is stored as [].
        journal("SJ-002", {{QStringLiteral("Blue Pen"), 1.0, 15.0}}, {});
        books.insert_new_voucher_rows(zubo::VoucherKind::StockJournal);
        books.conn().commit();
    }

    // Read through a connection of its own, so only what was committed shows; with `own`, the
    // books' connection (its temporary tables).
    QStringList column(const QString& sql, zubo::Database* own = nullptr) {
        QStringList out;
        std::unique_ptr<zubo::Database> db;
        // With no connection given, a fresh one from rawKeyed is owned by the unique_ptr and
        // closed on return. Passing books.conn() lets the query see TEMP objects such as the write
        // log.
        if (!own) {
            db = rawKeyed();
            own = db.get();
        }
        // A NULL becomes the text "<null>" so that it is not confused with an empty string.
        zubo::Statement st = own->prepare(sql);
        while (st.step()) out << (st.isNull(0) ? QStringLiteral("<null>") : st.text(0));
        return out;
    }
    // The table name is spliced straight into the SQL text; callers pass only fixed table names.
    QStringList storedItems(const char* table) {
        return column(QStringLiteral("SELECT items FROM %1 ORDER BY id").arg(QLatin1String(table)));
    }
    // Both JSON lists of each journal row, joined by " | ", in row order.
    QStringList storedJournalLines() {
        return column(
            QStringLiteral("SELECT consumption_items || ' | ' || production_items "
                           "FROM stock_journals ORDER BY id"));
    }
    // One pipe-joined string per serial row, in insertion order, so a status, invoice or date
    // change shows up as well as a name change.
    QStringList serialRows() {
        return column(QStringLiteral(
            "SELECT item_name || '|' || serial_no || '|' || status || '|' || purchase_invoice || "
            "'|' || purchase_date FROM inventory_serials ORDER BY id"));
    }
    // Names in registry order, to compare with the stored inventory order.
    QStringList itemNames(const zubo::Books& books) {
        QStringList out;
        for (const InventoryItemPtr& i : books.inventory_items) out << zubo::textOf(i->name);
        return out;
    }
    // Commits the trigger DDL on its own, so the trigger is in force for the change under test and
    // is not undone when that change rolls back.
    void refuse(zubo::Books& books, const QString& trigger) {
        books.conn().execute(trigger);
        books.conn().commit();
    }
};

TEST_F(StockItemSavingTest, ATrackedItemIsStoredWithItsOpeningSerialsInOneCommit) {
    zubo::Books& books = openBooks();
    masters::append_stock_item(books, item(QStringLiteral("Phone"), true, QStringLiteral("3")),
                               QStringList{"P1", "P2", "P3"}, kDate);
    // The append commits and leaves no transaction open.
    EXPECT_FALSE(books.conn().inTransaction());
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM inventory")), QStringList{"Phone"});
    // Three serials give three rows, each available, with invoice OPENING and the given date. The
    // serial stock quantity is their count, 3.0.
    EXPECT_EQ(serialRows(), (QStringList{"Phone|P1|available|OPENING|2026-04-01",
                                         "Phone|P2|available|OPENING|2026-04-01",
                                         "Phone|P3|available|OPENING|2026-04-01"}));
    EXPECT_EQ(books.get_serial_stock_qty(QStringLiteral("Phone")), 3.0);
    // The in-memory record took the new row's id.
    EXPECT_TRUE(books.inventory_items.back()->id.isValid());
}

TEST_F(StockItemSavingTest, ARenameRewritesExactlyTheRowsThatNameTheItem) {
    zubo::Books& books = openBooks();
    // Pen is tracked with serials S1 and S2; Blue Pen is untracked and has no serials.
    masters::append_stock_item(books, item(QStringLiteral("Pen"), true, QStringLiteral("2")),
                               QStringList{"S1", "S2"}, kDate);
    masters::append_stock_item(books, item(QStringLiteral("Blue Pen")), std::nullopt, kDate);
    storeVouchers(books);
    // Which rows the rename writes: a temporary log of every updated voucher row.
    zubo::Database& db = books.conn();
    // The log table and the triggers are TEMP, so they exist only on the books' connection. That
    // is why the log is later read through &books.conn().
    db.execute(QStringLiteral("CREATE TEMP TABLE written (tbl TEXT, row_id INTEGER)"));
    for (const char* table :
         {"sales", "purchases", "debit_notes", "credit_notes", "stock_journals"}) {
        // Each trigger records the old id of every updated row, so a row updated twice is logged
        // twice.
        db.execute(QStringLiteral("CREATE TEMP TRIGGER log_%1 AFTER UPDATE ON main.%1 BEGIN "
                                  "INSERT INTO written VALUES ('%1', old.id); END")
                       .arg(QLatin1String(table)));
    }
    // Commits the log and triggers before the rename, so the rename's own transaction starts
    // clean.
    db.commit();
    // Kept to show the rename updates the row in place instead of deleting and reinserting it.
    const QVariant firstSaleId = books.sales[0]->id;

    // The name contains regex and replacement-template characters ($1, a backslash and a digit).
    // The expected texts show it copied literally into every row.
    const QString newName = QStringLiteral("A+B (1) $1 \\1");
    // No serial list is given; the existing S1 and S2 move to the new name, as the serial rows
    // below show.
    masters::replace_stock_item(books, 0, item(newName, true, QStringLiteral("2")), std::nullopt,
                                kDate);

    // Only the Pen lines change. INV-002's "Ledger: Pen" text stays, because it is not an item
    // line naming the item.
    EXPECT_EQ(
        storedItems("sales"),
        (QStringList{newName + QStringLiteral(" x2.00 @₹10.00 (GST 18.0%)\n  Serial No: S1, S2"),
                     QStringLiteral("Blue Pen x1.00 @₹15.00 (GST 18.0%)\nLedger: Pen @₹5.00 "
                                    "(GST 0.0%)"),
                     QStringLiteral("Ink x1.00 @₹3.00 (GST 5.0%)\n") + newName +
                         QStringLiteral(" x1.00 @₹10.00 (GST 18.0%)")}));
    EXPECT_EQ(storedItems("purchases"),
              QStringList{newName + QStringLiteral(" x5.00 @₹8.00 = ₹40.00 (GST 18.0%)")});
    EXPECT_EQ(storedItems("debit_notes"),
              QStringList{newName + QStringLiteral(" x1.00 @₹8.00 (GST 18.0%)")});
    EXPECT_EQ(storedItems("credit_notes"),
              QStringList{QStringLiteral("Blue Pen x1.00 @₹15.00 (GST 18.0%)")});
    // Stock-journal lines that name the item exactly take the new name, written as the row
    // writer writes them (the backslash escaped).
    const QString json = QStringLiteral(R"(A+B (1) $1 \\1)");
    // In the stored JSON the name's single backslash appears doubled, while the in-memory journal
    // line keeps the name as typed.
    EXPECT_EQ(
        storedJournalLines(),
        (QStringList{QStringLiteral(R"([{"name": "%1", "qty": 1.0, "rate": 10.0}, )"
                                    R"({"name": "Blue Pen", "qty": 2.0, "rate": 15.0}] | )"
                                    R"([{"name": "Ink", "qty": 1.0, "rate": 3.0}, )"
                                    R"({"name": "%1", "qty": 1.5, "rate": 10.0}])")
                         .arg(json),
                     QStringLiteral(R"([{"name": "Blue Pen", "qty": 1.0, "rate": 15.0}] | [])")}));
    // Memory holds the same texts.
    EXPECT_EQ(zubo::textOf(books.sales[2]->items), storedItems("sales")[2]);
    // Memory is rewritten line by line: Pen entries take the new name, and Blue Pen and Ink keep
    // theirs.
    const zubo::StockJournalRecord& sj = *books.stock_journals[0];
    EXPECT_EQ(zubo::textOf(sj.consumption_items[0].name), newName);
    EXPECT_EQ(zubo::textOf(sj.consumption_items[1].name), QStringLiteral("Blue Pen"));
    EXPECT_EQ(zubo::textOf(sj.production_items[0].name), QStringLiteral("Ink"));
    EXPECT_EQ(zubo::textOf(sj.production_items[1].name), newName);
    // Only the rows that name the item were written, each once (a stock journal once per line
    // list), and ids stay.
    EXPECT_EQ(
        column(QStringLiteral("SELECT tbl || ':' || row_id FROM written ORDER BY tbl, row_id"),
               &books.conn()),
        (QStringList{QStringLiteral("debit_notes:") + books.debit_notes[0]->id.toString(),
                     QStringLiteral("purchases:") + books.purchases[0]->id.toString(),
                     QStringLiteral("sales:") + books.sales[0]->id.toString(),
                     QStringLiteral("sales:") + books.sales[2]->id.toString(),
                     QStringLiteral("stock_journals:") + sj.id.toString(),
                     QStringLiteral("stock_journals:") + sj.id.toString()}));
    // The logged rows were updated, not replaced, so the first sale keeps the id it had before the
    // rename.
    EXPECT_EQ(books.sales[0]->id, firstSaleId);
    // Serial rows take the new name; status, invoice and date stay as they were.
    EXPECT_EQ(serialRows(),
              (QStringList{newName + QStringLiteral("|S1|available|OPENING|2026-04-01"),
                           newName + QStringLiteral("|S2|available|OPENING|2026-04-01")}));
    // The renamed item keeps index 0 in the registry, and the inventory table read by id gives the
    // same order.
    EXPECT_EQ(itemNames(books), (QStringList{newName, QStringLiteral("Blue Pen")}));
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM inventory ORDER BY id")), itemNames(books));

    // A change of letter case alone is a rename too.
    masters::replace_stock_item(books, 1, item(QStringLiteral("BLUE PEN")), std::nullopt, kDate);
    // A case-only change counts as a rename, so the credit note, SJ-002 and SJ-001's Blue Pen
    // entry are all rewritten.
    EXPECT_EQ(storedItems("credit_notes"),
              QStringList{QStringLiteral("BLUE PEN x1.00 @₹15.00 (GST 18.0%)")});
    EXPECT_EQ(storedJournalLines()[1],
              QStringLiteral(R"([{"name": "BLUE PEN", "qty": 1.0, "rate": 15.0}] | [])"));
    EXPECT_EQ(zubo::textOf(books.stock_journals[0]->consumption_items[1].name),
              QStringLiteral("BLUE PEN"));
}

TEST_F(StockItemSavingTest, AFailureAtAnyStepLeavesDatabaseAndMemoryAsTheyWere) {
    zubo::Books& books = openBooks();
    // Pen is tracked with the one serial S1.
    masters::append_stock_item(books, item(QStringLiteral("Pen"), true, QStringLiteral("1")),
                               QStringList{"S1"}, kDate);
    storeVouchers(books);
    // The registry snapshot holds shared pointers. Equality later means the same objects in the
    // same order, not merely equal contents.
    const std::vector<InventoryItemPtr> listBefore = books.inventory_items;
    const QVariant idBefore = books.inventory_items[0]->id;
    const QStringList salesBefore = storedItems("sales");
    const QString memoryBefore = zubo::textOf(books.sales[0]->items);
    const QStringList serialsBefore = serialRows();
    const QStringList journalsBefore = storedJournalLines();
    // The whole first journal as a map, so any field changed in memory would show.
    const QVariantMap journalMemoryBefore = zubo::toMap(*books.stock_journals[0]);

    // Each fault makes one table refuse one statement, so the change fails at a different step
    // each time.
    struct {
        const char* what;
        const char* table;
        const char* event;
        // Set for the two statements an append also runs (the inventory insert and the serial
        // insert), so the append is tried only under those faults.
        bool hits_new_item;
    } faults[] = {
        {"stock-item table", "inventory", "INSERT", true},
        {"a voucher row", "purchases", "UPDATE", false},
        {"a stock journal row", "stock_journals", "UPDATE", false},
        {"the serials", "inventory_serials", "INSERT", true},
    };
    for (const auto& fault : faults) {
        // A BEFORE trigger that aborts with RAISE makes that table's insert or update throw
        // partway through the change.
        refuse(books, QStringLiteral("CREATE TRIGGER f BEFORE %1 ON %2 BEGIN "
                                     "SELECT RAISE(ABORT, 'disk is full'); END")
                          .arg(QLatin1String(fault.event), QLatin1String(fault.table)));
        // A rename that also switches on tracking and registers two opening serials.
        auto renamed = item(QStringLiteral("Nib"), true, QStringLiteral("2"));
        EXPECT_ANY_THROW(
            masters::replace_stock_item(books, 0, renamed, QStringList{"N1", "N2"}, kDate))
            << fault.what;
        // A failed save leaves no id on the record that was passed in.
        EXPECT_FALSE(renamed->id.isValid()) << fault.what;
        // The failure rolls the transaction back rather than leaving it open.
        EXPECT_FALSE(books.conn().inTransaction()) << fault.what;
        // The old item's record stays in place and keeps its id, and neither stored nor in-memory
        // voucher texts change.
        EXPECT_EQ(books.inventory_items, listBefore) << fault.what;
        EXPECT_EQ(books.inventory_items[0]->id, idBefore) << fault.what;
        EXPECT_EQ(zubo::textOf(books.sales[0]->items), memoryBefore) << fault.what;
        EXPECT_EQ(storedItems("sales"), salesBefore) << fault.what;
        EXPECT_EQ(serialRows(), serialsBefore) << fault.what;
        EXPECT_EQ(storedJournalLines(), journalsBefore) << fault.what;
        EXPECT_EQ(zubo::toMap(*books.stock_journals[0]), journalMemoryBefore) << fault.what;
        // The stored name is still Pen, not the half-applied Nib.
        EXPECT_EQ(column(QStringLiteral("SELECT name FROM inventory")), QStringList{"Pen"})
            << fault.what;

        // A new item fails the same way and leaves nothing behind to be refused as a duplicate.
        if (fault.hits_new_item) {
            // The failed append leaves no registry entry, so the same item is not later refused as
            // a duplicate.
            EXPECT_ANY_THROW(masters::append_stock_item(
                books, item(QStringLiteral("Ink"), true, "1"), QStringList{"I1"}, kDate))
                << fault.what;
            EXPECT_EQ(books.inventory_items, listBefore) << fault.what;
            EXPECT_EQ(serialRows(), serialsBefore) << fault.what;
        }
        // The trigger is dropped and the drop committed before the next fault is tried.
        refuse(books, QStringLiteral("DROP TRIGGER f"));
    }
    // Mended, the same change goes through and the ids in memory match the rows.
    masters::replace_stock_item(books, 0, item(QStringLiteral("Nib"), true, "2"),
                                QStringList{"N1", "N2"}, kDate);
    // With no trigger left, the same change succeeds, and the single stored row's id equals the
    // in-memory id.
    EXPECT_EQ(column(QStringLiteral("SELECT id FROM inventory")),
              QStringList{books.inventory_items[0]->id.toString()});
    // 3.0: S1 from the first append, carried over by the rename, plus N1 and N2 added by the
    // replace.
    EXPECT_EQ(books.get_serial_stock_qty(QStringLiteral("Nib")), 3.0);
}

TEST_F(StockItemSavingTest, TheStandaloneRenameCommitsOrRollsBackWhole) {
    zubo::Books& books = openBooks();
    storeVouchers(books);
    // The old name is given with blanks around it and still matches Pen. No stock item named Pen
    // exists here, yet the voucher rows are rewritten anyway.
    masters::rename_inventory_item_references(books, QStringLiteral(" Pen "),
                                              QStringLiteral("Nib"));
    EXPECT_FALSE(books.conn().inTransaction());
    EXPECT_TRUE(storedItems("purchases")[0].startsWith(QStringLiteral("Nib x5.00")));
    // Empty or equal names change nothing.
    masters::rename_inventory_item_references(books, QStringLiteral("Nib"), QStringLiteral("  "));
    masters::rename_inventory_item_references(books, QStringLiteral("Nib"), QStringLiteral("Nib"));
    EXPECT_TRUE(storedItems("purchases")[0].startsWith(QStringLiteral("Nib x5.00")));

    // The rename of Nib back to Pen touches the purchase and then the debit note; the debit note
    // refuses.
    refuse(books, QStringLiteral("CREATE TRIGGER f BEFORE UPDATE ON debit_notes BEGIN "
                                 "SELECT RAISE(ABORT, 'disk is full'); END"));
    EXPECT_ANY_THROW(masters::rename_inventory_item_references(books, QStringLiteral("Nib"),
                                                               QStringLiteral("Pen")));
    // The purchase row in the database and the purchase in memory both stay Nib, so the failure
    // undid the whole rename.
    EXPECT_TRUE(storedItems("purchases")[0].startsWith(QStringLiteral("Nib x5.00")));
    EXPECT_TRUE(zubo::textOf(books.purchases[0]->items).startsWith(QStringLiteral("Nib x5.00")));
}

TEST_F(StockItemSavingTest, UsageIsReadFromStoredPurchasesAndSalesOnly) {
    zubo::Books& books = openBooks();
    storeVouchers(books);
    // Usage counts a name only when it is followed by " x", compared with exact letter case. So
    // Blue, which appears only before " Pen", and lowercase pen are both unused.
    struct {
        const char* name;
        bool used;
    } cases[] = {
        {"Pen", true},                        // purchases and sales
        {"Blue Pen", true},                   // a sale
        {"Ink", true},      {"Blue", false},  // followed by " Pen", not by " x"
        {"Nib", false},     {"pen", false},   // letter case counts
    };
    // The query runs on the connection only, so unstored in-memory vouchers cannot count.
    for (const auto& c : cases)
        EXPECT_EQ(
            masters::has_transactions_for_inventory(books.conn(), QString::fromLatin1(c.name)),
            c.used)
            << c.name;

    // Notes and stock journals do not hold an item; memory is not read.
    auto d = std::make_shared<zubo::DebitNoteRecord>();
    // A stored debit note naming Eraser is not read for usage.
    d->note_no = QStringLiteral("DN-002");
    d->items = QStringLiteral("Eraser x1.00 @₹1.00 (GST 0.0%)");
    books.debit_notes.push_back(d);
    books.save_debit_notes_to_file();
    // This sale naming Ruler sits in memory but is never saved, so usage does not see it.
    auto s = std::make_shared<zubo::SaleRecord>();
    s->items = QStringLiteral("Ruler x1.00 @₹1.00 (GST 0.0%)");
    books.sales.push_back(s);  // not stored
    EXPECT_FALSE(masters::has_transactions_for_inventory(books.conn(), QStringLiteral("Eraser")));
    EXPECT_FALSE(masters::has_transactions_for_inventory(books.conn(), QStringLiteral("Ruler")));
}

TEST_F(StockItemSavingTest, RemovingAnItemKeepsItsSerials) {
    zubo::Books& books = openBooks();
    masters::append_stock_item(books, item(QStringLiteral("Pen"), true, "1"), QStringList{"S1"},
                               kDate);
    masters::append_stock_item(books, item(QStringLiteral("Ink")), std::nullopt, kDate);
    // Removing Pen drops it from memory and the table, but its serial row S1 stays.
    masters::remove_stock_item(books, 0);
    EXPECT_EQ(itemNames(books), QStringList{"Ink"});
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM inventory")), QStringList{"Ink"});
    EXPECT_EQ(serialRows().size(), 1);
    // An index past the end of the registry throws.
    EXPECT_ANY_THROW(masters::remove_stock_item(books, 5));
}

}  // namespace
