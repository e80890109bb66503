// A voucher exports as it was taxed: the party's state and GSTIN kept at its save go into the
// Tally file after the party moved, renamed or not, the place of supply always agreeing with the
// voucher's own tax entries; an imported voucher whose party has no state names no place of
// supply its tax contradicts, and the file imports back with the same split.
#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <iterator>
#include <map>

#include "interchange/import_fixture.h"
#include "interchange/tally_export.h"
#include "interchange/tally_import.h"
#include "masters/ledger_saving.h"
#include "pdf/recording_canvas.h"
#include "purchases/note_pdf.h"
#include "purchases/notes.h"
#include "purchases/purchase_invoice_pdf.h"
#include "purchases/purchase_voucher.h"
#include "sales/sales_saving.h"
#include "sales/tax_invoice_pdf.h"
#include "store/voucher_entries.h"
#include "support/builders.h"

namespace zubo {
namespace {

using interchange::import_tally_vouchers_file;
using interchange::write_tally_transactions;

// What the file says of one invoice voucher's party and tax.
struct Exported {
    QString placeOfSupply = QStringLiteral("-");  // "-" when the element is absent
    QString stateName = QStringLiteral("-");
    QString partyGstin = QStringLiteral("-");
    QString firmState;
    bool igst = false;    // an IGST ledger carries an amount
    bool halves = false;  // a CGST or SGST ledger does
};

// By voucher type and number ("Sales O-1").
std::map<QString, Exported> exportedParties(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray xml = f.readAll();
    xml.replace("&#4;", "");
    QXmlStreamReader r(xml);
    std::map<QString, Exported> out;
    QString type;
    Exported current;
    QString number;
    QString ledger;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QStringRef tag = r.name();
            if (tag == QLatin1String("VOUCHER")) {
                type = r.attributes().value(QStringLiteral("VCHTYPE")).toString();
                current = Exported();
            } else if (tag == QLatin1String("VOUCHERNUMBER")) {
                number = r.readElementText();
            } else if (tag == QLatin1String("PLACEOFSUPPLY")) {
                current.placeOfSupply = r.readElementText();
            } else if (tag == QLatin1String("STATENAME") &&
                       current.stateName == QLatin1String("-")) {
                current.stateName = r.readElementText();
            } else if (tag == QLatin1String("PARTYGSTIN")) {
                current.partyGstin = r.readElementText();
            } else if (tag == QLatin1String("CMPGSTSTATE")) {
                current.firmState = r.readElementText();
            } else if (tag == QLatin1String("STOCKITEMNAME")) {
                ledger.clear();
            } else if (tag == QLatin1String("LEDGERNAME")) {
                ledger = r.readElementText();
            } else if (tag == QLatin1String("AMOUNT") && r.readElementText().toDouble() != 0.0) {
                if (ledger.contains(QLatin1String("IGST"))) current.igst = true;
                if (ledger.contains(QLatin1String("CGST")) ||
                    ledger.contains(QLatin1String("SGST")))
                    current.halves = true;
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("VOUCHER")) {
            out[type + QLatin1Char(' ') + number] = current;
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

class PostedPartyTest : public testing::BooksTest {
protected:
    Books& open() { return openBooks(testing::firmSession()); }

    QString file(const char* name) { return QDir(root_).filePath(QLatin1String(name)); }

    std::map<QString, Exported> exportAll(const Books& b) {
        const QString path = file("vouchers.xml");
        const interchange::ExportResult r =
            write_tally_transactions(b, path, std::nullopt, QStringLiteral("\n"));
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return exportedParties(path);
    }

    // Replaces the master of that name through the ledger form's saver.
    void alterMaster(Books& b, const QString& name, const QString& newName, const QString& gstin,
                     const QString& state) {
        for (std::size_t i = 0; i < b.ledgers.size(); ++i) {
            if (textOf(b.ledgers[i]->name) != name) continue;
            auto changed = std::make_shared<LedgerRecord>(*b.ledgers[i]);
            changed->name = newName;
            changed->gst_number = gstin;
            changed->state = state;
            masters::replace_ledger(b, static_cast<int>(i), changed);
            return;
        }
        FAIL() << "no ledger " << name.toStdString();
    }
};

enum class Kind { Sale, Purchase, DebitNote, CreditNote };
const char* const kTypes[] = {"Sales", "Purchase", "Debit Note", "Credit Note"};

void saveVoucher(Books& b, Kind kind, const QString& number, const QString& party) {
    const QDate day(2026, 6, 1);
    switch (kind) {
        case Kind::Sale: {
            SaleDraft d;
            d.invoice_no = number;
            d.customer_text = party;
            d.date = day;
            d.lines = {make_sale_item_line(*b.inventory_items[0], 2, 50)};
            store_sale(b, d);
            return;
        }
        case Kind::Purchase: {
            PurchaseDraft d;
            d.invoice_no = number;
            d.supplier_text = party;
            d.date = day;
            d.lines = {*make_purchase_item_line(b, QStringLiteral("Pen"), nullptr,
                                                QStringLiteral("2"), QStringLiteral("50"))};
            save_purchase_voucher(b, d);
            return;
        }
        case Kind::DebitNote:
        case Kind::CreditNote: {
            NoteDraft d;
            d.note_no = number;
            d.mode = QStringLiteral("Credit");
            d.party_text = party;
            d.date = day;
            d.lines = {NoteLineRecord::make(QStringLiteral("Pen"), 1, 50, 18)};
            save_note(b, kind == Kind::DebitNote ? NoteKind::Debit : NoteKind::Credit, d);
            return;
        }
    }
}

// Parties that move after their vouchers (the firm is in Rajasthan, 08): every voucher stored
// before the move keeps the state it was taxed under in the file, through a rename of the party
// and a reopening of the books, and one saved after the move names the new state.
TEST_F(PostedPartyTest, AnOldVoucherExportsTheStateItWasTaxedUnderAfterItsPartyMoved) {
    Books& b = open();
    const struct Move {
        const char* what;
        const char* party;
        const char* gstin;
        const char* state;
        const char* newGstin;
        const char* newState;
        const char* placeBefore;
        const char* placeAfter;
    } moves[] = {
        {"an in-state party moves to Maharashtra", "Patil Stores", "08AAAPP1234A1Z5", "Rajasthan",
         "27AAAPP1234A1Z5", "Maharashtra", "Rajasthan", "Maharashtra"},
        {"a Karnataka party moves into the firm's state", "Kaveri Foods", "29AAAKF1234A1Z5",
         "Karnataka", "08AAAKF1234A1Z5", "Rajasthan", "Karnataka", "Rajasthan"},
        {"an unregistered party moves from one other state to another", "Deccan Traders", "",
         "Karnataka", "", "Maharashtra", "Karnataka", "Maharashtra"},
        {"a GSTIN alone, corrected to Delhi", "Mehta Supplies", "08AAACM9999A1Z5", "",
         "07AAACM9999A1Z5", "", "Rajasthan", "Delhi"},
    };
    for (const Move& m : moves) {
        b.ledgers.push_back(testing_support::makeLedger(
            QLatin1String(m.party), QStringLiteral("Sundry Debtors"), 0.0, QStringLiteral("DR"),
            QLatin1String(m.gstin), QLatin1String(m.state)));
    }
    b.inventory_items.push_back(testing_support::makeItem(QStringLiteral("Pen"), "500"));
    b._rebuild_ledger_indexes();
    b.save_ledgers_to_file();
    b.save_inventory_to_file();

    const auto number = [](const char* prefix, int kind, int move) {
        return QStringLiteral("%1-%2-%3").arg(QLatin1String(prefix)).arg(kind).arg(move);
    };
    const auto key = [&](const char* prefix, int kind, int move) {
        return QLatin1String(kTypes[kind]) + QLatin1Char(' ') + number(prefix, kind, move);
    };
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < static_cast<int>(std::size(moves)); ++i)
            saveVoucher(b, static_cast<Kind>(k), number("O", k, i), QLatin1String(moves[i].party));
    }
    // The party's state and GSTIN as saved, and once more as the export names them.
    const auto expectExported = [&](const std::map<QString, Exported>& file, const char* prefix,
                                    bool after, const char* when) {
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < static_cast<int>(std::size(moves)); ++i) {
                const Move& m = moves[i];
                SCOPED_TRACE(std::string(when) + ", " + kTypes[k] + ": " + m.what);
                const auto found = file.find(key(prefix, k, i));
                ASSERT_NE(found, file.end());
                const Exported& e = found->second;
                const QString place = QLatin1String(after ? m.placeAfter : m.placeBefore);
                const QString gstin = QLatin1String(after ? m.newGstin : m.gstin);
                EXPECT_EQ(e.placeOfSupply, place);
                EXPECT_EQ(e.stateName, place);
                EXPECT_EQ(e.partyGstin, gstin.isEmpty() ? QStringLiteral("-") : gstin);
                // The place of supply agrees with the voucher's own tax entries.
                EXPECT_EQ(e.firmState, QStringLiteral("Rajasthan"));
                EXPECT_EQ(e.igst, place != e.firmState);
                EXPECT_EQ(e.halves, place == e.firmState);
            }
        }
    };
    expectExported(exportAll(b), "O", false, "before the moves");

    for (const Move& m : moves) {
        alterMaster(b, QLatin1String(m.party), QLatin1String(m.party), QLatin1String(m.newGstin),
                    QLatin1String(m.newState));
    }
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < static_cast<int>(std::size(moves)); ++i)
            saveVoucher(b, static_cast<Kind>(k), number("N", k, i), QLatin1String(moves[i].party));
    }
    std::map<QString, Exported> file = exportAll(b);
    expectExported(file, "O", false, "after the moves");
    expectExported(file, "N", true, "saved after the moves");

    // A rename carried into the stored vouchers keeps what they were saved under.
    for (const Move& m : moves) {
        alterMaster(b, QLatin1String(m.party), QLatin1String(m.party) + QStringLiteral(" & Co"),
                    QLatin1String(m.newGstin), QLatin1String(m.newState));
    }
    ASSERT_EQ(textOf(b.sales.front()->customer), QStringLiteral("Patil Stores & Co"));
    expectExported(exportAll(b), "O", false, "after the renames");

    // The file keeps it: the books read again export the same.
    closeBooks();
    file = exportAll(open());
    expectExported(file, "O", false, "reopened");
    expectExported(file, "N", true, "reopened");
}

// What a stored voucher's print says: whether its tax went across states, and the place of supply
// in the details under the head and beside the words, "head|foot".
struct Printed {
    bool interState = false;
    QString place;
    QString stateLine;     // the firm's state line under the head, "RAJASTHAN | Mob: ..."
    QString jurisdiction;  // "2. Subject to RAJASTHAN Jurisdiction."
};

template <class R>
const R& stored(const std::vector<std::shared_ptr<R>>& list, QVariant R::*number,
                const QString& no) {
    for (const auto& r : list)
        if (textOf((*r).*number) == no) return *r;
    throw std::runtime_error("no voucher " + no.toStdString());
}

Printed printed(const Books& b, Kind kind, const QString& no) {
    pdf::RecordingCanvas c;
    Printed out;
    switch (kind) {
        case Kind::Sale: {
            const SaleRecord& sale = stored(b.sales, &SaleRecord::invoice_no, no);
            const TaxInvoice in = tax_invoice_from_books(
                b, no, b.find_ledger_by_name(sale.customer), sale,
                sale_lines_from_items_text(b, sale.items), QDate(2026, 6, 1));
            out.interState = in.inter_state;
            draw_tax_invoice(c, in);
            break;
        }
        case Kind::Purchase: {
            const PurchaseInvoice in = purchase_invoice_from_books(
                b, stored(b.purchases, &PurchaseRecord::invoice_no, no));
            out.interState = in.inter_state;
            draw_purchase_invoice(c, in);
            break;
        }
        case Kind::DebitNote:
        case Kind::CreditNote: {
            const NoteDocument in =
                kind == Kind::DebitNote
                    ? note_document_from_books(b,
                                               stored(b.debit_notes, &DebitNoteRecord::note_no, no))
                    : note_document_from_books(
                          b, stored(b.credit_notes, &CreditNoteRecord::note_no, no));
            out.interState = in.inter_state;
            draw_note(c, in);
            break;
        }
    }
    QString head = QStringLiteral("<none>");
    QString foot = QStringLiteral("<none>");
    double footY = -1;
    for (const pdf::PdfOp& op : c.texts(1)) {
        if (op.text == QLatin1String("Place of Supply:") && op.x == 12) footY = op.y;
        if (op.x == 140 && op.y == 245) head = op.text;
        if (op.text.contains(QLatin1String(" | Mob: "))) out.stateLine = op.text;
        if (op.text.startsWith(QLatin1String("2. Subject to "))) out.jurisdiction = op.text;
    }
    for (const pdf::PdfOp& op : c.texts(1))
        if (op.x == 35 && op.y == footY) foot = op.text;
    out.place = head + QLatin1Char('|') + foot;
    return out;
}

// Every print of a voucher names the place of supply its tax says, as its export does: a party
// with a GSTIN of another state and no state name is taxed across states and printed in its
// GSTIN's state, not the firm's; one taxed within the state before it moved away prints the
// firm's state after the move.
TEST_F(PostedPartyTest, EveryPrintNamesThePlaceOfSupplyItsTaxSays) {
    Books& b = open();
    b.ledgers.push_back(testing_support::makeLedger(QStringLiteral("Kaveri Traders"),
                                                    "Sundry Debtors", 0.0, QStringLiteral("DR"),
                                                    QStringLiteral("29AAACK1234A1Z5")));
    b.ledgers.push_back(testing_support::makeLedger(
        QStringLiteral("Jaipur Stores"), "Sundry Debtors", 0.0, QStringLiteral("DR"),
        QStringLiteral("08AAACJ1234A1Z5"), QStringLiteral("Rajasthan")));
    b.inventory_items.push_back(testing_support::makeItem(QStringLiteral("Pen"), "500"));
    b._rebuild_ledger_indexes();
    b.save_ledgers_to_file();
    b.save_inventory_to_file();
    for (int k = 0; k < 4; ++k) {
        saveVoucher(b, static_cast<Kind>(k), QStringLiteral("K-%1").arg(k),
                    QStringLiteral("Kaveri Traders"));
        saveVoucher(b, static_cast<Kind>(k), QStringLiteral("J-%1").arg(k),
                    QStringLiteral("Jaipur Stores"));
    }
    alterMaster(b, QStringLiteral("Jaipur Stores"), QStringLiteral("Jaipur Stores"),
                QStringLiteral("27AAACJ1234A1Z5"), QStringLiteral("Maharashtra"));
    const std::map<QString, Exported> file = exportAll(b);
    const struct {
        const char* prefix;
        bool interState;
        const char* printedPlace;
        const char* exportedPlace;
    } rows[] = {
        {"K", true, ": KARNATAKA|KARNATAKA", "Karnataka"},
        {"J", false, ": RAJASTHAN|RAJASTHAN", "Rajasthan"},
    };
    for (const auto& row : rows) {
        for (int k = 0; k < 4; ++k) {
            const QString no = QStringLiteral("%1-%2").arg(QLatin1String(row.prefix)).arg(k);
            SCOPED_TRACE(std::string(kTypes[k]) + " " + no.toStdString());
            const Printed p = printed(b, static_cast<Kind>(k), no);
            EXPECT_EQ(p.interState, row.interState);
            EXPECT_EQ(p.place.toStdString(), row.printedPlace);
            const Exported& e = file.at(QLatin1String(kTypes[k]) + QLatin1Char(' ') + no);
            EXPECT_EQ(e.igst, row.interState);
            EXPECT_EQ(e.placeOfSupply.toStdString(), row.exportedPlace);
        }
    }
}

// A firm without GSTIN names its state in the session: a sale within it (a party without state
// or GSTIN is taken as within) carries that state as its place of supply, not Rajasthan, the
// state of code 08 that stands in only when the firm names none; one to another state carries
// that state.
TEST_F(PostedPartyTest, AFirmWithoutGstinGivesItsOwnStateToASaleWithinIt) {
    Books& b = openBooks({{"firm_name", "Shree Traders"}, {"state", "Maharashtra"}});
    b.ledgers.push_back(
        testing_support::makeLedger(QStringLiteral("Counter Buyer"), "Sundry Debtors"));
    b.ledgers.push_back(testing_support::makeLedger(QStringLiteral("Jaipur Mart"), "Sundry Debtors",
                                                    0.0, QStringLiteral("DR"), QString(),
                                                    QStringLiteral("Rajasthan")));
    b.inventory_items.push_back(testing_support::makeItem(QStringLiteral("Pen"), "500"));
    b._rebuild_ledger_indexes();
    b.save_ledgers_to_file();
    b.save_inventory_to_file();
    saveVoucher(b, Kind::Sale, QStringLiteral("INV-1"), QStringLiteral("Counter Buyer"));
    saveVoucher(b, Kind::Sale, QStringLiteral("INV-2"), QStringLiteral("Jaipur Mart"));
    const std::map<QString, Exported> file = exportAll(b);
    const Exported& within = file.at(QStringLiteral("Sales INV-1"));
    EXPECT_EQ(within.firmState, QStringLiteral("Maharashtra"));
    EXPECT_EQ(within.placeOfSupply, QStringLiteral("Maharashtra"));
    EXPECT_EQ(within.stateName, QStringLiteral("Maharashtra"));
    EXPECT_TRUE(within.halves);
    const Exported& across = file.at(QStringLiteral("Sales INV-2"));
    EXPECT_EQ(across.placeOfSupply, QStringLiteral("Rajasthan"));
    EXPECT_TRUE(across.igst);
}

// The firm's state is the one its tax was split by, on every print and in the export: the state
// of the session's GSTIN, whatever its "state" says or lacks, else the state it names, else
// Rajasthan. Each print's head, footer and place of supply agree with its CGST and SGST or IGST
// and with the file, for a party in the firm's state, one in another, and one with neither.
TEST_F(PostedPartyTest, TheFirmsStateOnEveryPrintAndInTheExportIsTheOneItsTaxWasSplitBy) {
    const struct Firm {
        const char* what;
        QVariantMap session;
        const char* state;  // as the export names it; the prints in capitals
    } firms[] = {
        {"a GSTIN of 27 and no state", {{"gstin", "27AAACS1234A1Z5"}}, "Maharashtra"},
        {"a GSTIN of 27 and an empty state",
         {{"gstin", "27AAACS1234A1Z5"}, {"state", ""}},
         "Maharashtra"},
        {"a GSTIN of 27 and another state's name",
         {{"gstin", "27AAACS1234A1Z5"}, {"state", "Rajasthan"}},
         "Maharashtra"},
        {"no GSTIN and an empty state", {{"state", ""}}, "Rajasthan"},
        {"no GSTIN and a state name in lower case", {{"state", " maharashtra "}}, "Maharashtra"},
    };
    const struct Party {
        const char* name;
        const char* gstin;
        const char* state;  // the state its GSTIN gives; empty for none
    } parties[] = {
        {"Pune Traders", "27AAAPT1234A1Z5", "Maharashtra"},
        {"Jaipur Stores", "08AAACJ1234A1Z5", "Rajasthan"},
        {"Kaveri Traders", "29AAACK1234A1Z5", "Karnataka"},
        {"Counter Buyer", "", ""},
    };
    int installation = 0;
    for (const Firm& f : firms) {
        // Fresh books for each firm: another computer's data folder.
        closeBooks();
        const testing::ScopedEnv computer(
            "COMPUTERNAME", QByteArray("FIRM-PC-") + QByteArray::number(++installation));
        QVariantMap session = f.session;
        session[QStringLiteral("firm_name")] = QStringLiteral("Shree Traders");
        session[QStringLiteral("mobile")] = QStringLiteral("9800000000");
        Books& b = openBooks(session);
        for (const Party& p : parties) {
            b.ledgers.push_back(testing_support::makeLedger(QLatin1String(p.name), "Sundry Debtors",
                                                            0.0, QStringLiteral("DR"),
                                                            QLatin1String(p.gstin)));
        }
        b.inventory_items.push_back(testing_support::makeItem(QStringLiteral("Pen"), "500"));
        b._rebuild_ledger_indexes();
        b.save_ledgers_to_file();
        b.save_inventory_to_file();
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < static_cast<int>(std::size(parties)); ++i)
                saveVoucher(b, static_cast<Kind>(k), QStringLiteral("F-%1-%2").arg(k).arg(i),
                            QLatin1String(parties[i].name));
        }
        const std::map<QString, Exported> file = exportAll(b);
        const QString firm = QLatin1String(f.state);
        const QString printedFirm = firm.toUpper();
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < static_cast<int>(std::size(parties)); ++i) {
                const Party& p = parties[i];
                const QString no = QStringLiteral("F-%1-%2").arg(k).arg(i);
                SCOPED_TRACE(std::string(f.what) + ", " + kTypes[k] + " to " + p.name);
                const QString partyState = QLatin1String(p.state);
                const bool within = partyState.isEmpty() || partyState == firm;
                const QString place = within ? firm : partyState;

                const Printed print = printed(b, static_cast<Kind>(k), no);
                EXPECT_EQ(print.interState, !within);
                EXPECT_EQ(print.place, QStringLiteral(": ") + place.toUpper() + QLatin1Char('|') +
                                           place.toUpper());
                EXPECT_EQ(print.stateLine, printedFirm + QStringLiteral(" | Mob: 9800000000"));
                EXPECT_EQ(print.jurisdiction, QStringLiteral("2. Subject to ") + printedFirm +
                                                  QStringLiteral(" Jurisdiction."));

                const Exported& e = file.at(QLatin1String(kTypes[k]) + QLatin1Char(' ') + no);
                EXPECT_EQ(e.firmState, firm);
                EXPECT_EQ(e.placeOfSupply, place);
                EXPECT_EQ(e.halves, within);
                EXPECT_EQ(e.igst, !within);
            }
        }
    }
}

// Sales taken from a Tally file whose tax went across states while the party has no state or
// GSTIN (or one in the firm's own state): the file the books write names no place of supply and
// no state for them rather than the firm's, which would contradict the IGST. One whose tax was
// split within the state names the firm's state. The written file imports into fresh books with
// the same splits.
TEST_F(PostedPartyTest, AnImportedPartyWithoutStateExportsInAgreementWithItsTax) {
    Books& b = open();
    b.ledgers.push_back(
        testing_support::makeLedger(QStringLiteral("Kiran Agencies"), "Sundry Debtors"));
    b.ledgers.push_back(testing_support::makeLedger(QStringLiteral("Ravi Stores"), "Sundry Debtors",
                                                    0.0, QStringLiteral("DR"),
                                                    QStringLiteral("08ABCDE1234F1Z5")));
    b._rebuild_ledger_indexes();
    b.save_ledgers_to_file();
    const auto sale = [](const char* number, const char* party, const QByteArray& tax) {
        return QByteArray("<VOUCHER VCHTYPE=\"Sales\"><DATE>20240610</DATE><VOUCHERNUMBER>") +
               number + "</VOUCHERNUMBER><PARTYLEDGERNAME>" + party +
               "</PARTYLEDGERNAME><LEDGERENTRIES.LIST><LEDGERNAME>" + party +
               "</LEDGERNAME><ISPARTYLEDGER>Yes</ISPARTYLEDGER><AMOUNT>-118.00</AMOUNT>"
               "</LEDGERENTRIES.LIST><LEDGERENTRIES.LIST><LEDGERNAME>SALES</LEDGERNAME>"
               "<AMOUNT>100.00</AMOUNT></LEDGERENTRIES.LIST>" +
               tax + "</VOUCHER>";
    };
    const auto tax = [](const char* ledger, const char* amount) {
        return QByteArray("<LEDGERENTRIES.LIST><LEDGERNAME>") + ledger + "</LEDGERNAME><AMOUNT>" +
               amount + "</AMOUNT></LEDGERENTRIES.LIST>";
    };
    const QByteArray igst = tax("IGST OUTPUT", "18.00");
    const QByteArray halves = tax("CGST OUTPUT", "9.00") + tax("SGST OUTPUT", "9.00");
    const struct {
        const char* number;
        QByteArray voucher;
        const char* split;
        const char* place;
        const char* state;
    } rows[] = {
        {"X-1", sale("X-1", "Kiran Agencies", igst), "IGST", "-", "-"},
        {"X-2", sale("X-2", "Kiran Agencies", halves), "CGST_SGST", "Rajasthan", "Rajasthan"},
        {"X-3", sale("X-3", "Ravi Stores", igst), "IGST", "-", "-"},
        {"X-4", sale("X-4", "Ravi Stores", halves), "CGST_SGST", "Rajasthan", "Rajasthan"},
    };
    QByteArray body = "<ENVELOPE>";
    for (const auto& row : rows) body += row.voucher;
    body += "</ENVELOPE>";
    const QString in = file("in.xml");
    {
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }
    const interchange::ImportResult imported = import_tally_vouchers_file(b, in);
    ASSERT_TRUE(imported.ok()) << imported.error.toStdString();
    ASSERT_EQ(b.sales.size(), std::size(rows));
    // What the import keeps is the party's master at the import.
    EXPECT_EQ(textOf(b.sales[0]->party_state), QString());
    EXPECT_TRUE(b.sales[0]->party_state.isValid());
    EXPECT_EQ(textOf(b.sales[2]->party_gstin), QStringLiteral("08ABCDE1234F1Z5"));

    const QString out = file("out.xml");
    ASSERT_TRUE(write_tally_transactions(b, out, std::nullopt, QStringLiteral("\n")).ok());
    const std::map<QString, Exported> exported = exportedParties(out);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.number);
        const Exported& e = exported.at(QStringLiteral("Sales ") + QLatin1String(row.number));
        EXPECT_EQ(e.placeOfSupply, QLatin1String(row.place));
        EXPECT_EQ(e.stateName, QLatin1String(row.state));
        EXPECT_EQ(e.igst, QLatin1String(row.split) == QLatin1String("IGST"));
    }

    // Back into fresh books of another installation, with the same parties: the same splits.
    closeBooks();
    const testing::ScopedEnv otherComputer("COMPUTERNAME", QByteArray("OTHER-PC"));
    Books& fresh = open();
    fresh.ledgers.push_back(
        testing_support::makeLedger(QStringLiteral("Kiran Agencies"), "Sundry Debtors"));
    fresh.ledgers.push_back(testing_support::makeLedger(QStringLiteral("Ravi Stores"),
                                                        "Sundry Debtors", 0.0, QStringLiteral("DR"),
                                                        QStringLiteral("08ABCDE1234F1Z5")));
    fresh._rebuild_ledger_indexes();
    fresh.save_ledgers_to_file();
    const interchange::ImportResult back = import_tally_vouchers_file(fresh, out);
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    ASSERT_EQ(fresh.sales.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(textOf(fresh.sales[i]->gst_split), QLatin1String(rows[i].split))
            << rows[i].number;
}

}  // namespace
}  // namespace zubo
