// Debit and credit notes without a window: numbering, totals, the items text and its reader, the
// checks, and the save whose postings mirror the reversal, so a reopened note saved again leaves
// exactly its own effect.
#include <gtest/gtest.h>

#include "common/numbers.h"
#include "purchases/notes.h"
#include "store/books_fixture.h"

using namespace zubo;
using zubo::testing::BooksTest;

namespace {

// Books with a creditor and a debtor, each holding a 5000 closing balance, and two stock items at
// 18%, all saved to file.
class NoteTest : public BooksTest {
protected:
    Books& books() {
        Books& b = openBooks();
        for (const auto& [name, group, side] :
             {std::tuple{"Mehta Supplies", "Sundry Creditors", "CR"},
              std::tuple{"Ravi Traders", "Sundry Debtors", "DR"}}) {
            auto l = std::make_shared<LedgerRecord>();
            l->name = QString::fromLatin1(name);
            l->group = QString::fromLatin1(group);
            l->closing_type = QString::fromLatin1(side);
            l->closing_amount = 5000.0;
            b.ledgers.push_back(l);
        }
        b.save_ledgers_to_file();
        for (const auto& [name, qty] :
             {std::pair{"Blue Pen", "50.00"}, std::pair{"Odd Item", "1,000"}}) {
            auto i = std::make_shared<InventoryItemRecord>();
            i->name = QString::fromLatin1(name);
            i->gst = QStringLiteral("18%");
            i->opening_qty = QString::fromLatin1(qty);
            b.inventory_items.push_back(i);
        }
        b.save_inventory_to_file();
        return b;
    }

    // Every draft has the same dates, and its original invoice number is padded with spaces that
    // the save trims.
    static NoteDraft draft(const char* number, const char* party, const char* mode,
                           std::vector<NoteLineRecord> lines) {
        NoteDraft d;
        d.note_no = QString::fromLatin1(number);
        d.party_text = QString::fromLatin1(party);
        d.mode = QString::fromLatin1(mode);
        d.date = QDate(2026, 7, 1);
        d.original_invoice_no = QStringLiteral(" B-7 ");
        d.original_invoice_date = QDate(2026, 6, 20);
        d.lines = std::move(lines);
        return d;
    }

    // A ledger's balance as the amount with two decimals and its side.
    static QString balance(Books& b, const char* name) {
        return format_ledger_balance(b.find_ledger_by_name(QString::fromLatin1(name)));
    }
};

TEST_F(NoteTest, NumbersTotalsAndTheItemsText) {
    Books& b = books();
    // The next number is one past the highest DN-ddd number, padded to three digits: 004 + 1 gives
    // DN-005. The count of five notes would have given DN-006, and "DN-7A" and "X-5" are ignored.
    for (const char* n : {"DN-001", "DN-002", "DN-004", "DN-7A", "X-5"}) {
        auto d = std::make_shared<DebitNoteRecord>();
        d->note_no = QString::fromLatin1(n);
        b.debit_notes.push_back(d);
    }
    EXPECT_EQ(next_note_no(b, NoteKind::Debit), QStringLiteral("DN-005"));
    // With no credit notes the numbering starts at CN-001.
    EXPECT_EQ(next_note_no(b, NoteKind::Credit), QStringLiteral("CN-001"));
    b.debit_notes.clear();

    const std::vector<NoteLineRecord> lines = {NoteLineRecord::make("Blue Pen", 2, 100, 18),
                                               NoteLineRecord::make("Ink", 1, 50, 5)};
    // Taxable 200 + 50 = 250 and GST 36 + 2.5 = 38.5, so the exact net is 288.5. With rounding on
    // it becomes 288 and round_off is -0.5, while with rounding off it stays 288.5.
    const NoteTotals on = note_totals(lines, true);
    EXPECT_EQ(on.taxable, 250.0);
    EXPECT_EQ(on.gst, 38.5);
    EXPECT_EQ(on.round.round_off, -0.5);
    EXPECT_EQ(on.round.net, 288.0);
    EXPECT_EQ(note_totals(lines, false).round.net, 288.5);

    const QString text = _save_note_items_text({NoteLineRecord::make("Blue Pen", 3, 12.5, 18)});
    // The stored form has the quantity to two decimals, a rupee sign before a two-decimal rate,
    // and the rate to one decimal with a percent sign.
    EXPECT_EQ(text, QStringLiteral("Blue Pen x3.00 @₹12.50 (GST 18.0%)"));
    // The second added line has no rupee sign and no percent sign, and it is still read, giving a
    // rate of 5.
    const auto back =
        _parse_saved_note_items(text + QStringLiteral("\nBlue Pen x1.00 @4.00 (GST 5)\n"
                                                      "Blue Pen x-1.00 @₹4.00 (GST 5%)"));
    ASSERT_EQ(back.size(), 2u);  // the signed line is not the stored form
    // The total is worked from the text: 3 x 12.5 = 37.5.
    EXPECT_EQ(back[0].total, 37.5);
    EXPECT_EQ(back[1].gst_rate, 5.0);

    InventoryItemRecord pen;
    pen.name = QStringLiteral("Blue Pen");
    pen.gst = QStringLiteral("12%");
    // The rate comes from the item's "12%": 2 x 10 = 20 taxable, and 12% of that is 2.4.
    EXPECT_EQ(make_note_line(pen, QStringLiteral("2"), QStringLiteral("10"))->gst_amount, 2.4);
    // A negative quantity or a rate that is not a number gives no line at all.
    EXPECT_FALSE(make_note_line(pen, QStringLiteral("-2"), QStringLiteral("10")));
    EXPECT_FALSE(make_note_line(pen, QStringLiteral("2"), QStringLiteral("ten")));
}

TEST_F(NoteTest, ChecksBeforeAndAfterTheAcceptDialog) {
    Books& b = books();
    const std::vector<NoteLineRecord> line = {NoteLineRecord::make("Blue Pen", 1, 1, 0)};
    // Each refusal before the dialog names the one thing missing, the first of number, lines and
    // party; the empty note is refused as the empty sale and purchase are.
    const struct {
        NoteKind kind;
        NoteDraft draft;
        const char* said;
    } refused[] = {
        {NoteKind::Debit, draft("", "Mehta Supplies", "Credit", line),
         "Please enter Debit Note Number."},
        {NoteKind::Credit, draft(" ", "Ravi Traders", "Credit", line),
         "Please enter Credit Note Number."},
        {NoteKind::Debit, draft("DN-1", "Mehta Supplies", "Credit", {}),
         "Please add at least one item."},
        {NoteKind::Credit, draft("CN-1", "", "Cash", {}), "Please add at least one item."},
        {NoteKind::Debit, draft("DN-1", " ", "Cash", line), "Please select a Supplier."},
        {NoteKind::Credit, draft("CN-1", "", "Cash", line), "Please select a Customer."},
    };
    // Every refusal before the dialog has the title "Error" and one of the exact messages listed.
    for (const auto& r : refused) {
        const std::optional<Refusal> said = check_note(b, r.kind, r.draft);
        ASSERT_TRUE(said) << r.said;
        EXPECT_EQ(said->title, QStringLiteral("Error"));
        EXPECT_EQ(said->message, QString::fromUtf8(r.said));
    }
    // A complete draft passes the first check.
    EXPECT_FALSE(check_note(b, NoteKind::Debit, draft("DN-1", "Mehta Supplies", "Credit", line)));
    // On credit the party must be a known ledger, and the message names the side: supplier for a
    // debit note, customer for a credit note.
    EXPECT_EQ(
        check_note_settlement(b, NoteKind::Debit, draft("DN-1", "Nobody", "Credit", line))->message,
        QStringLiteral("Please select a valid supplier."));
    EXPECT_EQ(check_note_settlement(b, NoteKind::Credit, draft("CN-1", "Nobody", "Credit", line))
                  ->message,
              QStringLiteral("Please select a valid customer."));
    // A cash note accepts a party that is not in the books.
    EXPECT_FALSE(check_note_settlement(b, NoteKind::Debit, draft("DN-1", "Nobody", "Cash", line)));
    // A bank note is refused with the title "Missing Ledger". This fixture adds no bank ledger.
    EXPECT_EQ(
        check_note_settlement(b, NoteKind::Debit, draft("DN-1", "Nobody", "Bank", line))->title,
        QStringLiteral("Missing Ledger"));
}

TEST_F(NoteTest, NotesPostTheOtherWayAndAReplacementLeavesOnlyTheNewEffect) {
    Books& b = books();
    // A purchase return of 2 pens at 100 + 18%: the supplier owes 236 back.
    save_note(b, NoteKind::Debit,
              draft("DN-001", "Mehta Supplies", "Credit",
                    {NoteLineRecord::make("Blue Pen", 2, 100, 18)}));
    // The creditor's 5000 CR falls by 236, the whole note.
    EXPECT_EQ(balance(b, "Mehta Supplies"), QStringLiteral("4764.00 CR"));
    // The goods' 200 is credited back to PURCHASE, and half of the 36 tax is credited to CGST
    // INPUT.
    EXPECT_EQ(balance(b, "PURCHASE"), QStringLiteral("200.00 CR"));
    EXPECT_EQ(balance(b, "CGST INPUT"), QStringLiteral("18.00 CR"));
    // Stock goes down by the 2 pens returned: 50 to 48.
    EXPECT_EQ(textOf(b.inventory_items[0]->opening_qty), QStringLiteral("48.00"));
    ASSERT_EQ(b.debit_notes.size(), 1u);
    // The original number is stored trimmed and the date in ISO form.
    EXPECT_EQ(textOf(b.debit_notes[0]->original_invoice_no), QStringLiteral("B-7"));
    EXPECT_EQ(textOf(b.debit_notes[0]->original_invoice_date), QStringLiteral("2026-06-20"));

    // Reopened and saved with one pen: only the new note's effect remains.
    NoteDraft again = draft("DN-001", "Mehta Supplies", "Credit",
                            _parse_saved_note_items(b.debit_notes[0]->items));
    again.lines[0] = NoteLineRecord::make("Blue Pen", 1, 100, 18);
    save_note(b, NoteKind::Debit, again);
    // 5000 - 118 = 4882. The first note's 236 is fully undone, and only the new 100 + 18 applies.
    EXPECT_EQ(balance(b, "Mehta Supplies"), QStringLiteral("4882.00 CR"));
    EXPECT_EQ(balance(b, "PURCHASE"), QStringLiteral("100.00 CR"));
    // Stock reflects only the new return, 50 - 1 = 49, and the note count stays at one because the
    // number is the same.
    EXPECT_EQ(textOf(b.inventory_items[0]->opening_qty), QStringLiteral("49.00"));
    EXPECT_EQ(b.debit_notes.size(), 1u);

    // A sales return in cash of a walk-in customer: cash pays out, sales and output tax shrink,
    // stock comes back by the quantity the text holds; an unreadable stock figure is left alone.
    save_note(b, NoteKind::Credit,
              draft("CN-001", "Walk-in", "Cash",
                    {NoteLineRecord::make("Blue Pen", 1.005, 100, 0),
                     NoteLineRecord::make("Odd Item", 1, 10, 0)}));
    // 100.5 for the pen plus 10 for the other item is 110.5, which SALES is debited. CASH pays out
    // the rounded 110.
    EXPECT_EQ(balance(b, "CASH"), QStringLiteral("110.00 CR"));
    EXPECT_EQ(balance(b, "SALES"), QStringLiteral("110.50 DR"));
    // The pen's stock rises by 1, not 1.005, because the saved text holds the quantity to two
    // decimals.
    EXPECT_EQ(textOf(b.inventory_items[0]->opening_qty), QStringLiteral("50.00"));
    // The comma figure stays as it was stored.
    EXPECT_EQ(textOf(b.inventory_items[1]->opening_qty), QStringLiteral("1,000"));
    // A cash party that is not in the books is kept as typed, with CASH as the settlement ledger.
    EXPECT_EQ(textOf(b.credit_notes[0]->customer), QStringLiteral("Walk-in"));
    EXPECT_EQ(textOf(b.credit_notes[0]->settlement_ledger), QStringLiteral("CASH"));

    // Deleting it gives everything back exactly, the side of the empty cash ledger included.
    ASSERT_TRUE(b.delete_transaction(QStringLiteral("Credit Note"), QStringLiteral("CN-001")).ok());
    // After the delete CASH shows 0.00 DR, and the pen stock returns to the 49 it had before the
    // credit note.
    EXPECT_EQ(balance(b, "CASH"), QStringLiteral("0.00 DR"));
    EXPECT_EQ(textOf(b.inventory_items[0]->opening_qty), QStringLiteral("49.00"));
}

}  // namespace
