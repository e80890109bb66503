// The row actions without a window: the kind each row-type alias names, the reprint reader of
// a stored sale's items text, the party a reprint names after the party moved, the sales of a
// batch period (table order, and the loaded list when the table yields none) and the "Export
// Complete" texts.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <tuple>

#include "masters/ledger_saving.h"
#include "pdf/recording_canvas.h"
#include "purchases/note_pdf.h"
#include "purchases/notes.h"
#include "purchases/purchase_invoice_pdf.h"
#include "purchases/purchase_voucher.h"
#include "reports/row_actions.h"
#include "sales/sales_saving.h"
#include "sales/tax_invoice_pdf.h"
#include "store/books_fixture.h"
#include "support/qstring_printing.h"
#include "support/voucher_rows.h"

namespace {

using namespace zubo;
using namespace zubo::reports;

// Each alias, whether singular, plural or report name, must map to one kind, and anything else to
// none. Matching is exact and case-sensitive, so lower-case "sales" gives no kind, and so do an
// unknown type and an empty one.
TEST(RowActionKind, EveryAliasAndNothingElse) {
    const struct {
        const char* row_type;
        std::optional<VoucherKind> kind;
    } cases[] = {
        {"Sales", VoucherKind::Sales},
        {"Sale", VoucherKind::Sales},
        {"Purchase", VoucherKind::Purchase},
        {"Purchases", VoucherKind::Purchase},
        {"Debit Note", VoucherKind::DebitNote},
        {"Debit Notes", VoucherKind::DebitNote},
        {"Credit Note", VoucherKind::CreditNote},
        {"Credit Notes", VoucherKind::CreditNote},
        {"Receipt", VoucherKind::Receipt},
        {"Receipts", VoucherKind::Receipt},
        {"Payment", VoucherKind::Payment},
        {"Payments", VoucherKind::Payment},
        {"Journal", VoucherKind::Journal},
        {"Journal Entries", VoucherKind::Journal},
        {"Journal Report", VoucherKind::Journal},
        {"Stock Journal", VoucherKind::StockJournal},
        {"Stock Journals", VoucherKind::StockJournal},
        {"Stock Journal Report", VoucherKind::StockJournal},
        {"Opening", std::nullopt},
        {"sales", std::nullopt},
        {"", std::nullopt},
    };
    // Streaming the row type into the assertion names the failing alias in the output; otherwise
    // the loop would report only its own line.
    for (const auto& c : cases)
        EXPECT_EQ(row_action_kind(QString::fromUtf8(c.row_type)), c.kind) << c.row_type;
}

// Books with two stock items for the reader to look up. A line that names one of them takes its
// HSN and unit from it, and a line that names neither falls back to defaults.
class ReprintReaderTest : public zubo::testing::BooksTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        Books& b = newBooks();
        // The items are only pushed to the in-memory list, never saved. The reader still finds
        // them, as the HSN and unit checks below show.
        auto pen = std::make_shared<InventoryItemRecord>();
        pen->name = QStringLiteral("Pen");
        pen->hsn_code = QStringLiteral("9608");
        pen->unit = QStringLiteral("Box");
        b.inventory_items.push_back(pen);
        auto phone = std::make_shared<InventoryItemRecord>();
        // Stored with spaces on both sides, while the items text below names it bare.
        phone->name = QStringLiteral(" Phone ");
        phone->hsn_code = QStringLiteral("8517");
        phone->unit = QStringLiteral("Nos");
        b.inventory_items.push_back(phone);
    }
    // Reads against this fixture's books, so lookups see exactly the two items added in SetUp.
    std::vector<SaleLineRecord> read(const QString& text) {
        return reprint_rows_from_items_text(*books_, text);
    }
};

TEST_F(ReprintReaderTest, ItemAndLedgerRowsInTheirOrderWithSerialsAndStockDetails) {
    // Five lines give four rows. The serial line adds no row of its own; it fills the serial list
    // of the item row just before it. Rows keep the order of their lines, the ledger row included.
    const auto rows =
        read(QString::fromUtf8("Pen x2.00 @₹50.00 (GST 18.0%)\n"
                               "Phone x2.00 @₹1000.00 (GST 12.0%)\n"
                               "  Serial No: A1, A2,\n"
                               "Ledger: Freight @₹200.00 (GST 18.0%)\n"
                               "Gone Item x1.50 @₹10.00 (GST 5)\n"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, QStringLiteral("Pen"));
    EXPECT_EQ(rows[0].hsn + "|" + rows[0].unit, QStringLiteral("9608|Box"));
    EXPECT_TRUE(rows[0].entry_type.isEmpty());
    // Taxable value is quantity times rate, and GST follows the rate: 2 × 50 = 100, 18% of that is
    // 18, and the total is 118.
    EXPECT_EQ(rows[0].taxable, 100.0);
    EXPECT_EQ(rows[0].gst_amt, 18.0);
    EXPECT_EQ(rows[0].total, 118.0);
    // An item with no serial line still carries an engaged, empty list, so has_value() alone does
    // not tell whether serials were written.
    ASSERT_TRUE(rows[0].serials.has_value());
    EXPECT_TRUE(rows[0].serials->isEmpty());
    // The stock item's name is compared trimmed.
    EXPECT_EQ(rows[1].hsn + "|" + rows[1].unit, QStringLiteral("8517|Nos"));
    // The trailing comma and the spaces after each comma leave no empty or padded entry: exactly
    // the two serials.
    EXPECT_EQ(rows[1].serials, (QStringList{"A1", "A2"}));
    // The ledger line, where the invoice has it, with its GST: the writer prints it as "SAC".
    EXPECT_TRUE(rows[2].isLedger());
    EXPECT_EQ(rows[2].name, QStringLiteral("Freight"));
    // A ledger line has no quantity, so its rate is its taxable value: 200 at 18% is 36 of GST and
    // 236 in all.
    EXPECT_EQ(rows[2].taxable, 200.0);
    EXPECT_EQ(rows[2].gst_amt, 36.0);
    EXPECT_EQ(rows[2].total, 236.0);
    // An item deleted since the sale; the "%" is optional.
    EXPECT_EQ(rows[3].name, QStringLiteral("Gone Item"));
    // Neither stock item matches, so the row gets the defaults "N/A" for the HSN and "Pcs" for the
    // unit.
    EXPECT_EQ(rows[3].hsn + "|" + rows[3].unit, QStringLiteral("N/A|Pcs"));
    // A fractional quantity survives as read: 1.50 comes back as 1.5. The bare rate 5, without
    // "%", reads as 5.0.
    EXPECT_EQ(rows[3].qty, 1.5);
    EXPECT_EQ(rows[3].gst_rate, 5.0);
    // A serial line under a ledger row belongs to no item.
    const auto afterLedger =
        read(QString::fromUtf8("Ledger: Freight @₹200.00 (GST 18.0%)\n"
                               "  Serial No: A1\n"));
    ASSERT_EQ(afterLedger.size(), 1u);
    // The check passes whether the ledger row has no list or an empty one. It only requires that
    // the serial line attached nothing to it.
    EXPECT_FALSE(afterLedger[0].serials && !afterLedger[0].serials->isEmpty());
}

TEST_F(ReprintReaderTest, LinesThatYieldNoRows) {
    // Each entry is read on its own as a whole items text. A line that breaks any part of the
    // grammar is dropped entirely instead of giving a partial row, and an empty text gives no
    // rows.
    const char* const texts[] = {
        "Imported from Tally",
        "Pen x1.2.3 @₹50.00 (GST 18.0%)",  // a quantity that reads as no number
        "Pen x-1.00 @₹50.00 (GST 18.0%)",  // no sign in the grammar
        "Pen x1.00 @₹50.00 (GST 18.0%) extra",
        "Ledger: Freight @₹2.0.0 (GST 18.0%)",
        "Ledger: Freight @₹-200.00 (GST 18.0%)",
        "Serial No: A1",  // serials without an item row
        "",
    };
    // The text is streamed into the message so a failure names the entry that produced rows.
    for (const char* text : texts) EXPECT_TRUE(read(QString::fromUtf8(text)).empty()) << text;
}

// A sale taken from Tally keeps "Imported from Tally" (and its ledger lines): the rows read
// from its text are followed by one for the rest of its stored taxable value and GST, so they
// add up to the stored figures to the paisa. Rows that add up, or pass either stored figure
// (a damaged row), come back as read.
TEST_F(ReprintReaderTest, TheStoredValueTheRowsDoNotShowIsOneRowMore) {
    // The extra row's rate is its GST over its taxable value, rounded to two places. So 41 / 300 ×
    // 100 = 13.666… gives 13.67, and 180.01 / 1000.01 × 100 = 18.0009… gives 18.
    const struct {
        const char* what;
        const char* items;
        double taxable, gst;
        const char* rest;  // "name|taxable|gst|rate", empty for none
    } cases[] = {
        {"imported", "Imported from Tally", 1000, 180, "Imported from Tally|1000|180|18"},
        {"imported with a ledger line", "Imported from Tally\nLedger: Freight @₹50.00 (GST 5.0%)",
         1050.01, 182.51, "Imported from Tally|1000.01|180.01|18"},
        {"lines without figures, trimmed and joined", " Imported from Tally \nPer bill\n", 300, 41,
         "Imported from Tally, Per bill|300|41|13.67"},
        {"a line with figures that does not read names nothing", "Pen x1.2.3 @₹50.00 (GST 18.0%)",
         50, 9, "N/A|50|9|18"},
        {"rows that add up", "Pen x2.00 @₹50.00 (GST 18.0%)", 100, 18, ""},
        {"taxable value below the rows'", "Pen x2.00 @₹50.00 (GST 18.0%)", 90, 18, ""},
        {"GST below the rows'", "Pen x2.00 @₹50.00 (GST 18.0%)", 150, 10, ""},
        {"no value at all", "Imported from Tally", 0, 0, ""},
    };
    // The ledger case worked through: the Freight line reads as 50 of taxable value and 2.50 of
    // GST at 5%. That leaves 1050.01 − 50 = 1000.01 and 182.51 − 2.50 = 180.01 for the extra row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SaleRecord sale;
        sale.items = QString::fromUtf8(c.items);
        sale.taxable_amount = c.taxable;
        sale.gst_amount = c.gst;
        // The plain reader's result is the baseline for the count: one row more when a rest is
        // expected, the same count otherwise. The Pen line reads as 100 of taxable value and 18 of
        // GST. A stored 100/18 matches it, while a stored 90 or 10 falls below one of those
        // figures, so no row is added; a stored 0/0 adds none either.
        const std::vector<SaleLineRecord> read =
            reprint_rows_from_items_text(*books_, sale.items.toString());
        const std::vector<SaleLineRecord> rows = reprint_rows(*books_, sale);
        ASSERT_EQ(rows.size(), read.size() + (*c.rest ? 1 : 0));
        if (!*c.rest) continue;
        // The extra row comes after every row that was read. Its name joins the trimmed lines
        // without figures with ", ", and a trailing newline adds no empty part. A line with
        // figures that fails to read is not used as a name, which leaves "N/A".
        const SaleLineRecord& rest = rows.back();
        EXPECT_TRUE(rest.isUnitemised());
        EXPECT_EQ(QStringLiteral("%1|%2|%3|%4")
                      .arg(rest.name)
                      .arg(rest.taxable)
                      .arg(rest.gst_amt)
                      .arg(rest.gst_rate),
                  QString::fromUtf8(c.rest));
        // A read item that no stock item matches gets "Pcs", as above, but the extra row's unit is
        // empty.
        EXPECT_EQ(rest.hsn + "|" + rest.unit, QStringLiteral("N/A|"));
        double taxable = 0.0, gst = 0.0;
        for (const SaleLineRecord& row : rows) {
            taxable += row.taxable;
            gst += row.gst_amt;
        }
        // Sums are compared in paise through llround of ×100, so binary rounding in a sum like 50
        // + 1000.01 cannot fail an exact comparison of doubles.
        EXPECT_EQ(std::llround(taxable * 100), std::llround(c.taxable * 100));
        EXPECT_EQ(std::llround(gst * 100), std::llround(c.gst * 100));
    }
}

// The stored name and the name asked for are both trimmed before an exact, case-sensitive
// comparison. A differently cased name or an empty one finds no ledger.
TEST_F(ReprintReaderTest, CustomerByTrimmedExactName) {
    auto ledger = std::make_shared<LedgerRecord>();
    ledger->name = QStringLiteral(" Mehta Traders ");
    books_->ledgers.push_back(ledger);
    // EXPECT_EQ on shared pointers compares identity, so the master's own record must come back,
    // not a copy of it.
    EXPECT_EQ(reprint_customer(*books_, QStringLiteral("Mehta Traders  ")), ledger);
    EXPECT_EQ(reprint_customer(*books_, QStringLiteral("mehta traders")), nullptr);
    EXPECT_EQ(reprint_customer(*books_, QString()), nullptr);
}

// A reprint names the party as the voucher was saved: after the party moved (its state and
// GSTIN changed in its master) an old voucher still prints the GSTIN and state its CGST and SGST
// or IGST were split by, in a later session too; a voucher saved after the move prints the new
// ones, and a row that keeps neither (hand-edited) prints the master as it is.
class ReprintPartyTest : public zubo::testing::BooksTest {
protected:
    // The firm's state decides the tax split on the reprints below. A party in the same state gets
    // "(GST: 9.0% + 9.0%)"; a party in another state gets "(GST: 18.0%)".
    const QVariantMap kFirm{{QStringLiteral("gstin"), QStringLiteral("08ABCDE1234F1Z5")},
                            {QStringLiteral("state"), QStringLiteral("Rajasthan")}};
    // The four voucher kinds whose reprint names the party; each is saved and drawn through its
    // own path below.
    enum class Kind { Sale, Purchase, DebitNote, CreditNote };

    // Sets up one debtor and one creditor that differ only in group and balance side, with no
    // GSTIN or state yet; setMaster gives those before each save. The Pen item gives every voucher
    // kind a stock line to save.
    Books& setUpBooks() {
        Books& b = openBooks(kFirm);
        for (const auto& [name, group, side] :
             {std::tuple{"Rana & Sons", "Sundry Debtors", "DR"},
              std::tuple{"Delhi Mills", "Sundry Creditors", "CR"}}) {
            auto rec = std::make_shared<LedgerRecord>();
            rec->name = QString::fromLatin1(name);
            rec->group = QString::fromLatin1(group);
            rec->opening_type = rec->closing_type = QString::fromLatin1(side);
            rec->opening_amount = rec->closing_amount = 0.0;
            rec->address = QStringLiteral("7 Tonk Road");
            b.ledgers.push_back(rec);
        }
        b.save_ledgers_to_file();
        auto pen = std::make_shared<InventoryItemRecord>();
        pen->name = QStringLiteral("Pen");
        pen->gst = QStringLiteral("18%");
        pen->opening_qty = QStringLiteral("500.00");
        b.inventory_items.push_back(pen);
        b.save_inventory_to_file();
        return b;
    }

    // Builds a changed copy and passes it to replace_ledger by index, instead of writing into the
    // record the list shares. FAIL() returns only from this helper, so a missing name lets the
    // caller go on; the test checks HasFailure after each row.
    static void setMaster(Books& b, const QString& name, const char* gstin, const char* state) {
        for (std::size_t i = 0; i < b.ledgers.size(); ++i) {
            if (textOf(b.ledgers[i]->name) != name) continue;
            auto changed = std::make_shared<LedgerRecord>(*b.ledgers[i]);
            changed->gst_number = QString::fromLatin1(gstin);
            changed->state = QString::fromLatin1(state);
            masters::replace_ledger(b, static_cast<int>(i), changed);
            return;
        }
        FAIL() << "no ledger " << name.toStdString();
    }

    // Every kind saves one line of 2 Pen at 100 with 18% GST, so only where the party stands can
    // change the tax label. Debit and credit notes share one draft, mode included; only the
    // NoteKind passed to save_note tells them apart.
    static void save(Books& b, Kind kind, const QString& number, const QString& party) {
        switch (kind) {
            case Kind::Sale: {
                SaleDraft d;
                d.invoice_no = number;
                d.customer_text = party;
                d.date = QDate(2026, 6, 1);
                SaleLineRecord line = make_sale_item_line(*b.inventory_items[0], 2, 100);
                line.gst_rate = 18;
                line.recompute();
                d.lines = {line};
                store_sale(b, d);
                return;
            }
            case Kind::Purchase: {
                PurchaseDraft d;
                d.invoice_no = number;
                d.supplier_text = party;
                d.date = QDate(2026, 6, 1);
                d.lines = {*make_purchase_item_line(b, QStringLiteral("Pen"), nullptr,
                                                    QStringLiteral("2"), QStringLiteral("100"))};
                save_purchase_voucher(b, d);
                return;
            }
            case Kind::DebitNote:
            case Kind::CreditNote: {
                NoteDraft d;
                d.note_no = number;
                d.mode = QStringLiteral("Credit");
                d.party_text = party;
                d.date = QDate(2026, 6, 1);
                d.lines = {NoteLineRecord::make(QStringLiteral("Pen"), 2, 100, 18)};
                save_note(b, kind == Kind::DebitNote ? NoteKind::Debit : NoteKind::Credit, d);
                return;
            }
        }
    }

    // The stored voucher drawn as the row action's reprint draws it: "<GSTIN line>|<place of
    // supply>|<tax label of the line>".
    static QString reprinted(const Books& b, Kind kind, const QString& number) {
        pdf::RecordingCanvas canvas;
        // Applies a pointer to member to each record, so one lambda serves the three lists. With
        // no match it returns a value-initialised element: decay_t drops the reference and const
        // from front()'s type.
        const auto find = [&](const auto& list, auto field) {
            for (const auto& r : list)
                if (textOf((*r).*field) == number) return r;
            return std::decay_t<decltype(list.front())>();
        };
        switch (kind) {
            case Kind::Sale: {
                // The sale is found by find_stored_sale, its party by reprint_customer on the
                // stored customer name and its rows by reprint_rows. The other kinds are drawn
                // from their stored record directly.
                const SalePtr sale = find_stored_sale(b, number);
                if (!sale) return QStringLiteral("<no sale>");
                draw_tax_invoice(canvas, tax_invoice_from_books(
                                             b, number, reprint_customer(b, sale->customer), *sale,
                                             reprint_rows(b, *sale), QDate(2026, 6, 1)));
                break;
            }
            case Kind::Purchase:
                draw_purchase_invoice(canvas,
                                      purchase_invoice_from_books(
                                          b, *find(b.purchases, &PurchaseRecord::invoice_no)));
                break;
            case Kind::DebitNote:
                draw_note(canvas, note_document_from_books(
                                      b, *find(b.debit_notes, &DebitNoteRecord::note_no)));
                break;
            case Kind::CreditNote:
                draw_note(canvas, note_document_from_books(
                                      b, *find(b.credit_notes, &CreditNoteRecord::note_no)));
                break;
        }
        QStringList out;
        // A missing text shows as a placeholder in the joined result, so a mismatch reads plainly
        // in the failure instead of dereferencing null.
        const pdf::PdfOp* gstin = canvas.findTextStartingWith(QStringLiteral("GSTIN/UIN: "), 1);
        out << (gstin ? gstin->text : QStringLiteral("<no GSTIN>"));
        QString place = QStringLiteral("<no place>");
        // The place of supply is found only by its exact drawn position, within 1e-9. If several
        // texts share that point, the last one drawn wins.
        for (const pdf::PdfOp& op : canvas.texts(1))
            if (std::fabs(op.x - 140) < 1e-9 && std::fabs(op.y - 245) < 1e-9) place = op.text;
        out << place;
        const pdf::PdfOp* label = canvas.findTextStartingWith(QStringLiteral("(GST: "), 1);
        out << (label ? label->text : QStringLiteral("<no label>"));
        return out.join(QLatin1Char('|'));
    }
};

// For each row: the master gets the old place, the first voucher is saved and printed, the master
// moves, and the second voucher is saved. After a reopen in which the second voucher's stored
// party state and GSTIN are set to NULL, the master moves back and both vouchers are printed
// again.
TEST_F(ReprintPartyTest, AnOldVoucherPrintsThePartyItWasSavedWith) {
    const struct {
        const char* what;
        Kind kind;
        const char* party;
        const char* table;
        const char* numberColumn;
        const char* oldGstin;
        const char* oldState;
        const char* newGstin;
        const char* newState;
        const char* printedBefore;
        const char* printedAfter;
        // The later voucher's place once it keeps neither and the master moved back.
        const char* placeKeptNeither;
    } rows[] = {
        {"a sale whose customer moves to Maharashtra", Kind::Sale, "Rana & Sons", "sales",
         "invoice_no", "08AAACR1234A1Z5", "Rajasthan", "27AAACR1234A1Z5", "Maharashtra",
         "GSTIN/UIN: 08AAACR1234A1Z5|: RAJASTHAN|(GST: 9.0% + 9.0%)",
         "GSTIN/UIN: 27AAACR1234A1Z5|: MAHARASHTRA|(GST: 18.0%)", ": N/A"},
        {"a purchase whose supplier moves from Delhi to Rajasthan", Kind::Purchase, "Delhi Mills",
         "purchases", "invoice_no", "07AAACD1234A1Z5", "Delhi", "08AAACD1234A1Z5", "Rajasthan",
         "GSTIN/UIN: 07AAACD1234A1Z5|: DELHI|(GST: 18.0%)",
         "GSTIN/UIN: 08AAACD1234A1Z5|: RAJASTHAN|(GST: 9.0% + 9.0%)", ": RAJASTHAN"},
        {"a debit note whose supplier moves to Rajasthan", Kind::DebitNote, "Delhi Mills",
         "debit_notes", "note_no", "07AAACD1234A1Z5", "Delhi", "08AAACD1234A1Z5", "Rajasthan",
         "GSTIN/UIN: 07AAACD1234A1Z5|: DELHI|(GST: 18.0%)",
         "GSTIN/UIN: 08AAACD1234A1Z5|: RAJASTHAN|(GST: 9.0% + 9.0%)", ": RAJASTHAN"},
        {"a credit note whose customer moves to Maharashtra without a GSTIN", Kind::CreditNote,
         "Rana & Sons", "credit_notes", "note_no", "08AAACR1234A1Z5", "Rajasthan", "",
         "Maharashtra", "GSTIN/UIN: 08AAACR1234A1Z5|: RAJASTHAN|(GST: 9.0% + 9.0%)",
         "GSTIN/UIN: N/A|: MAHARASHTRA|(GST: 18.0%)", ": N/A"},
    };
    // A pointer, because each reopen returns books that a reference could not be rebound to.
    Books* b = &setUpBooks();
    // One counter across all rows keeps every number unique, since every kind goes into the same
    // books and nothing is cleared between rows.
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString party = QString::fromLatin1(row.party);
        // Setting the old place first makes each row start from its own old GSTIN and state,
        // whatever the previous row left in the shared master.
        setMaster(*b, party, row.oldGstin, row.oldState);
        const QString before = QString::fromUtf8(row.printedBefore);
        const QString after = QString::fromUtf8(row.printedAfter);
        const QString first = QStringLiteral("K-%1").arg(++n);
        const QString second = QStringLiteral("K-%1").arg(++n);

        save(*b, row.kind, first, party);
        EXPECT_EQ(reprinted(*b, row.kind, first), before) << "printed at the save";
        setMaster(*b, party, row.newGstin, row.newState);
        EXPECT_EQ(reprinted(*b, row.kind, first), before) << "after the move";
        save(*b, row.kind, second, party);
        EXPECT_EQ(reprinted(*b, row.kind, second), after) << "saved after the move";

        // A later session reads what the file keeps; a row that keeps neither (hand-edited)
        // prints the master as it is now, its tax split unchanged and the place of supply that
        // split says: across states from a party now in the firm's own, none.
        closeBooks();
        {
            const auto db = rawKeyed();
            // Writes to the table directly, past the books, so the second voucher keeps neither
            // party field, as a hand edit would leave it. The table and the number column come
            // from the case row.
            db->execute(
                QStringLiteral("UPDATE %1 SET party_state = NULL, party_gstin = NULL "
                               "WHERE %2 = '%3'")
                    .arg(QLatin1String(row.table), QLatin1String(row.numberColumn), second));
            // Committed before the reopen so the reopened books read the changed row.
            db->commit();
        }
        b = &openBooks(kFirm);
        EXPECT_EQ(reprinted(*b, row.kind, first), before) << "reopened";
        setMaster(*b, party, row.oldGstin, row.oldState);
        EXPECT_EQ(reprinted(*b, row.kind, first), before) << "master moved back";
        // The GSTIN line comes from `before` because the master is back on the old GSTIN. The tax
        // label comes from `after` because the stored split is unchanged. In the purchase row that
        // split is within the state, so the place printed is the firm's own state, even though the
        // master is back in another one.
        const QString handEdited = before.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|') +
                                   QLatin1String(row.placeKeptNeither) + QLatin1Char('|') +
                                   after.section(QLatin1Char('|'), 2);
        EXPECT_EQ(reprinted(*b, row.kind, second), handEdited) << "kept neither";
        // Later rows share the books and the master with this one, so the loop stops at the first
        // row that failed, including a FAIL inside setMaster.
        if (HasFailure()) return;
    }
}

class BatchSalesTest : public zubo::testing::BooksTest {};

// With no stored rows, the loaded list is used as it is, in list order, unsorted. Once the table
// has sales, only the table is read. The two loaded sales then drop out although their date lies
// in the period. The first and last days count and the days just outside do not, and INV-001 comes
// before INV-002 although INV-002 was inserted first.
TEST_F(BatchSalesTest, TableInDateOrderElseTheLoadedList) {
    Books& b = openBooks();
    const Period may{QDate(2026, 5, 1), QDate(2026, 5, 31)};
    // Nothing stored: the loaded list, in list order.
    for (const char* no : {"INV-009", "INV-008"}) {
        auto sale = std::make_shared<SaleRecord>();
        sale->invoice_no = QLatin1String(no);
        sale->date = QStringLiteral("2026-05-31");
        b.sales.push_back(sale);
    }
    EXPECT_EQ(sales_numbers_in_period(b, may), (QStringList{"INV-009", "INV-008"}));

    // addSale writes to the table only; the loaded list still holds just the two sales above.
    testing_support::addSale(b.conn(), "INV-002", "A", "2026-05-31", 1, 0, 1);
    testing_support::addSale(b.conn(), "INV-001", "A", "2026-05-01", 1, 0, 1);
    testing_support::addSale(b.conn(), "INV-003", "A", "2026-06-01", 1, 0, 1);
    testing_support::addSale(b.conn(), "INV-000", "A", "2026-04-30", 1, 0, 1);
    b.conn().commit();
    EXPECT_EQ(sales_numbers_in_period(b, may), (QStringList{"INV-001", "INV-002"}));
}

// The count is printed as given, with no singular form ("1 debit notes"). The failure line says
// invoices or notes by kind.
TEST(ExportCompleteText, CountsAndTheFailureLine) {
    EXPECT_EQ(export_complete_text(VoucherKind::Sales, 3, false),
              QStringLiteral("3 sales invoices exported to Documents."));
    EXPECT_EQ(
        export_complete_text(VoucherKind::Purchase, 0, true),
        QStringLiteral(
            "0 purchase invoices exported to Documents.\nSome invoices could not be exported."));
    EXPECT_EQ(
        export_complete_text(VoucherKind::DebitNote, 1, true),
        QStringLiteral("1 debit notes exported to Documents.\nSome notes could not be exported."));
    EXPECT_EQ(export_complete_text(VoucherKind::CreditNote, 2, false),
              QStringLiteral("2 credit notes exported to Documents."));
    // row_export_text ends with the report name it is given; the router test on the live page
    // checks the whole text.
    EXPECT_TRUE(row_export_text(QStringLiteral("Item Ledger"))
                    .endsWith(QStringLiteral("the full Item Ledger.")));
}

}  // namespace
