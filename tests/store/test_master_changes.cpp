// The books stay true when a master changes after vouchers name it. Seeded random vouchers of
// every kind are saved, replaced and deleted on real encrypted books, and among them a party's
// state or GSTIN changes, ledgers are renamed, openings corrected, stock items renamed (with a
// line of the old name still kept on a page) and quantities typed with three decimals. What each
// voucher posted is recorded when it is saved, renames carried into the record; after every step
// the books, the vouchers, the reports, the file and the Tally export must agree with it.
#include <gtest/gtest.h>

#include <QDir>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "common/errors.h"
#include "common/numbers.h"
#include "interchange/tally_export.h"
#include "interchange/xml_reading.h"
#include "masters/ledger_rules.h"
#include "masters/ledger_saving.h"
#include "masters/stock_item_rules.h"
#include "masters/stock_item_saving.h"
#include "reports/balance_reports.h"
#include "reports/voucher_reports.h"
#include "store/books_fixture.h"
#include "store/random_vouchers.h"
#include "store/voucher_entries.h"
#include "vouchers/cash_vouchers.h"

namespace zubo {
namespace {

using namespace zubo::testing;

// Builds real books with eight ledgers and three stock items, then runs seeded steps that save,
// replace or delete random vouchers and, in rows that enable them, change a master in between.
// Each save records in posted_ what the voucher posts, read back from the stored records; renames
// move that record to the new name and deletions drop it. After each step check() compares the
// record with the ledger balances, the stored vouchers, the Ledger Report, the Stock Summary and
// Item Ledger, and on fuller checks the GST Report, the Tally export and the usage test. The file
// is reopened and compared every so often, and a run ends by deleting every voucher and checking
// that everything is back at its opening.
const QVariantMap kFirm{{QStringLiteral("gstin"), QStringLiteral("08ABCDE1234F1Z5")},
                        {QStringLiteral("state"), QStringLiteral("Rajasthan")}};
// Every item opens at this quantity, and stockAt in checkStock starts each item's count from it,
// so the two must stay equal.
constexpr double kItemOpening = 500.0;
// The vouchers are dated over two financial years, up to a fixed last day, so that a seed gives
// the same run on any day; the reports run up to today.
const QDate kFirstDay{2025, 4, 1};
// Also the floor of today_, so reports run up to today always reach the last voucher even when the
// clock reads an earlier day.
const QDate kLastDay{2026, 12, 16};
// The two financial years the stock reports are checked over; the Ledger and GST Reports start
// from kLastYear.from.
const reports::Period kLastYear{QDate(2025, 4, 1), QDate(2026, 3, 31)};
const reports::Period kThisYear{QDate(2026, 4, 1), QDate(2027, 3, 31)};

// Indexed by Kind, so each name must stay at its enumerator's position; the name is also the kind
// text that delete_transaction takes.
const char* const kKinds[] = {"Sales",   "Purchase", "Debit Note", "Credit Note",
                              "Receipt", "Payment",  "Journal",    "Stock Journal"};
// The order in which eachVoucherList visits the lists; checkGstReport relies on the first four
// being the invoice and note kinds.
enum Kind {
    kSale,
    kPurchase,
    kDebitNote,
    kCreditNote,
    kReceipt,
    kPayment,
    kJournal,
    kStockJournal
};

// The master changes a run interleaves.
enum Change : unsigned {
    kPartyState = 1u << 0,  // a party's state or GSTIN changed
    kLedgerRename = 1u << 1,
    kOpening = 1u << 2,     // a ledger's opening amount or side corrected
    kItemRename = 1u << 3,  // and a line of the old name still kept on a page
    // Not a master change: it only widens the generator's amounts with three-decimal quantities,
    // and the test strips it from the bits changeAMaster picks from.
    kOddQuantities = 1u << 4,
};

// Each renamable master and the name it takes in turn.
const std::map<QString, QString> kOtherName = {
    {"Rana & Sons", "Rana and Sons"},
    {"Mumbai Stores", "Mumbai Stores Pvt"},
    {"Mehta Supplies", "Mehta & Co"},
    {"Delhi Mills", "Delhi Mills Ltd"},
    {"HDFC Bank", "HDFC Bank A/c"},
    {"Shop Cash", "Counter Cash"},
    {"Freight", "Freight Inward"},
    {"Commission", "Commission Earned"},
    {"Pen", "Pencil"},
    {"Bars Pen", "Bar Pen"},
    {"Ink", "Ink Bottle"},
};
// Looks a name up in both directions, so two calls return to the start: Freight gives Freight
// Inward, and that gives Freight. A name in no pair gives an empty string, which checkUsage uses
// to pass over ledgers that cannot be renamed.
QString otherName(const QString& name) {
    for (const auto& [a, b] : kOtherName) {
        if (a == name) return b;
        if (b == name) return a;
    }
    return QString();
}

// Where a party may stand: GSTIN and state. The firm is in Rajasthan (08).
const struct {
    const char* gstin;
    const char* state;
} kAddresses[] = {
    {"08AAACR1234A1Z5", "Rajasthan"},
    {"27AAACR1234A1Z5", "Maharashtra"},
    {"", "Maharashtra"},
    {"", "Rajasthan"},
    {"08AAACR1234A1Z6", "Rajasthan"},  // a typo in the GSTIN corrected: the same state
    {"07AAACR1234A1Z5", "Delhi"},
};

// Paise as rupee text, for the failure messages.
QString rs(Paise p) { return fixed(rupees_of(p)); }

// What one stored voucher posts: its ledger entries (summed by ledger name, none of zero) and
// its stock entries (by item name), and its date.
struct Posted {
    // Compared as text with yyyy-MM-dd dates in checkStock, and cut to its first seven characters
    // for the month in checkGstReport.
    QString date;
    std::map<QString, Paise> ledgers;
    // Quantities by item name, signed as voucher_entries gives them; unlike ledgers, zero
    // quantities are kept.
    std::map<QString, double> stock;
    int records = 0;  // the stored rows behind it (a journal has one per pair)
    // Equality leaves out the date and the count of rows, so a voucher that still posts the same
    // amounts compares equal.
    bool operator==(const Posted& o) const { return ledgers == o.ledgers && stock == o.stock; }
};

// Flattens a Posted into text for the failure messages: ledgers first, then stock lines in
// brackets with three decimals.
std::string describe(const Posted& p) {
    std::ostringstream out;
    for (const auto& [name, paise] : p.ledgers)
        out << " " << name.toStdString() << " " << rs(paise).toStdString();
    for (const auto& [name, qty] : p.stock)
        out << " [" << name.toStdString() << " " << fixed(qty, 3).toStdString() << "]";
    return out.str();
}

// A name the entries hold that no ledger or item has: shown as such, never matched.
const QString kOnNothing = QStringLiteral("<none> ");

// Adds one stored record's entries to p. Each ledger entry goes under its ledger's current name,
// or under kOnNothing plus the entry's own name when it resolves to no ledger. Each stock entry
// goes under its name when some item bears that name exactly, otherwise under the marked name.
// Several records of one voucher add up, and the date ends as the last record's.
template <class Record>
void addRecord(const Books& b, const Record& rec, Posted& p) {
    ++p.records;
    p.date = textOf(rec.date);
    const VoucherEntries e = voucher_entries(b, rec);
    for (const LedgerEntry& l : e.ledgers)
        p.ledgers[l.ledger ? textOf(l.ledger->name) : kOnNothing + l.name] += l.amount;
    for (const StockEntry& s : e.stock) {
        const bool known =
            std::any_of(b.inventory_items.begin(), b.inventory_items.end(),
                        [&](const InventoryItemPtr& item) { return textOf(item->name) == s.name; });
        p.stock[known ? s.name : kOnNothing + s.name] += s.qty;
    }
}

// Drops ledgers whose entries net to zero, e.g. a ledger debited 50.00 and credited 50.00 in one
// voucher; stock quantities are left as they are. checkLedgerReports drops zeros the same way, so
// both sides compare alike.
void dropZeros(Posted& p) {
    for (auto it = p.ledgers.begin(); it != p.ledgers.end();)
        it = it->second == 0 ? p.ledgers.erase(it) : std::next(it);
}

// Calls visit(kind, list, number field) for each of the eight voucher lists.
template <class Visit>
void eachVoucherList(const Books& b, Visit&& visit) {
    // The field is a pointer to the member that holds each record's number, so callers read it as
    // (*rec).*field whatever the record type.
    visit(kSale, b.sales, &SaleRecord::invoice_no);
    visit(kPurchase, b.purchases, &PurchaseRecord::invoice_no);
    visit(kDebitNote, b.debit_notes, &DebitNoteRecord::note_no);
    visit(kCreditNote, b.credit_notes, &CreditNoteRecord::note_no);
    visit(kReceipt, b.receipts, &ReceiptRecord::voucher_no);
    visit(kPayment, b.payments, &PaymentRecord::voucher_no);
    visit(kJournal, b.journal_entries, &JournalEntryRecord::voucher_no);
    visit(kStockJournal, b.stock_journals, &StockJournalRecord::voucher_no);
}

// What the stored voucher of that kind and number posts now, worked out from its record.
Posted postedNow(const Books& b, int kind, const QString& number) {
    // Every record of the kind with a matching number is added, so a journal of several rows comes
    // back as one Posted, with records counting the rows.
    Posted p;
    eachVoucherList(b, [&](int listKind, const auto& list, auto field) {
        if (listKind != kind) return;
        for (const auto& rec : list)
            if (textOf((*rec).*field) == number) addRecord(b, *rec, p);
    });
    dropZeros(p);
    return p;
}

using Key = std::pair<int, QString>;  // kind, number

// The kind and number of every stored voucher; saveTheKeptLine compares this set before and after
// a save that should be refused.
std::set<Key> storedVouchers(const Books& b) {
    std::set<Key> out;
    eachVoucherList(b, [&](int kind, const auto& list, auto field) {
        for (const auto& rec : list) out.insert({kind, textOf((*rec).*field)});
    });
    return out;
}

// What every stored voucher posts now, in one pass over the lists.
std::map<Key, Posted> everyVoucherNow(const Books& b) {
    // out[...] creates the entry on a voucher's first record, and later records with the same
    // number add to it; zeros are dropped only once all rows are in.
    std::map<Key, Posted> out;
    eachVoucherList(b, [&](int kind, const auto& list, auto field) {
        for (const auto& rec : list) addRecord(b, *rec, out[{kind, textOf((*rec).*field)}]);
    });
    for (auto& entry : out) dropZeros(entry.second);
    return out;
}

// e.g. {kJournal, "V-7"} gives "Journal V-7".
std::string keyText(const Key& k) {
    return std::string(kKinds[k.first]) + " " + k.second.toStdString();
}

// The amount of a report cell ("₹12.34"; empty is 0) as paise.
Paise cellPaise(const QString& text) {
    // Strips the rupee sign (U+20B9) and surrounding spaces before parsing. An unparseable cell
    // gives a fixed figure instead of 0, so it is never taken for an empty cell.
    QString t = text;
    t.remove(QChar(0x20B9));
    t = t.trimmed();
    if (t.isEmpty()) return 0;
    double v = 0.0;
    if (!parseNumber(t, &v)) return -999999999;
    return to_paise(v);
}

// The Item Ledger's total line: "Opening: X | Total Inwards: I | Total Outwards: O | Closing: C".
QString totalPart(const QString& total, const QString& label) {
    // Splits on " | " and returns the text after "Label: "; e.g. "Opening: 500.00 | Closing:
    // 498.00" with Closing gives "498.00". A missing part gives "(no Closing)", which matches no
    // figure and so shows up as a mismatch.
    for (const QString& part : total.split(QStringLiteral(" | "))) {
        if (part.startsWith(label + QStringLiteral(": "))) return part.mid(label.size() + 2);
    }
    return QStringLiteral("(no %1)").arg(label);
}

// Every ledger's amount over a Tally vouchers file, debits positive, by lookup key.
std::map<QString, Paise> tallyAmounts(const QString& path, QStringList& problems) {
    // Sums, by lookup key, every ledger entry of every VOUCHER element, plus the accounting
    // allocation of each inventory line outside stock journals. Unreadable amounts and an
    // unreadable file are added to problems rather than thrown.
    std::map<QString, Paise> out;
    const auto post = [&](const interchange::XmlNode& entry) {
        const QString name = entry.childText(QStringLiteral("LEDGERNAME")).value_or(QString());
        const QString amount = entry.childText(QStringLiteral("AMOUNT")).value_or(QString());
        double v = 0.0;
        // An unreadable amount is left out of the sum and reported.
        if (!parseNumber(amount, &v)) {
            problems
                << QStringLiteral("Tally export: unreadable amount '%1' of '%2'").arg(amount, name);
            return;
        }
        out[_ledger_lookup_key(name)] -= to_paise(v);  // Tally's debits are negative
    };
    const auto error = interchange::readXmlFileElements(
        path, {QStringLiteral("VOUCHER")}, [&](const interchange::XmlNode& node) {
            // Inventory lines of a stock journal are not read; only that voucher's ledger entries
            // count.
            const bool stockJournal =
                node.attribute(QStringLiteral("VCHTYPE")) == QLatin1String("Stock Journal");
            for (const auto& child : node.children) {
                if (child->name == QLatin1String("LEDGERENTRIES.LIST") ||
                    child->name == QLatin1String("ALLLEDGERENTRIES.LIST")) {
                    post(*child);
                } else if (child->name == QLatin1String("ALLINVENTORYENTRIES.LIST") &&
                           !stockJournal) {
                    // An invoice line's amount reaches its ledger through its allocation.
                    if (const interchange::XmlNode* a =
                            child->child(QStringLiteral("ACCOUNTINGALLOCATIONS.LIST")))
                        post(*a);
                }
            }
        });
    if (error) problems << QStringLiteral("Tally export unreadable: ") + error->text();
    return out;
}

// One instantiation: its test name, the Change bits it enables and how many steps it runs.
struct Row {
    const char* name;
    unsigned changes;
    int steps;
};
// Lets gtest print a row by its name in failure output.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// Holds the record of what each saved voucher posts (posted_), and runs the random steps and the
// checks over the books that BooksTest opens.
class MasterChangesTest : public BooksTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        // Reports run up to today_, so no voucher dated up to kLastDay falls outside them.
        today_ = std::max(QDate::currentDate(), kLastDay);
    }

    // Creates the eight ledgers with closing equal to opening, so no ledger starts with any
    // movement, and the three items at kItemOpening. Both are saved to the file before any
    // voucher.
    Books& setUpBooks() {
        Books& b = openBooks(kFirm);
        const struct {
            const char* name;
            const char* group;
            const char* side;
            double opening;
            const char* gstin;
            const char* state;
        } ledgers[] = {
            {"Rana & Sons", "Sundry Debtors", "DR", 1500.0, "08AAACR1234A1Z5", "Rajasthan"},
            {"Mumbai Stores", "Sundry Debtors", "DR", 0.0, "27AAACM1234A1Z5", "Maharashtra"},
            {"Mehta Supplies", "Sundry Creditors", "CR", 700.0, "08AAACM9999A1Z5", "Rajasthan"},
            {"Delhi Mills", "Sundry Creditors", "CR", 0.0, "", "Delhi"},
            {"HDFC Bank", "Bank Accounts", "DR", 10000.0, "", ""},
            {"Shop Cash", "Cash-in-Hand", "DR", 250.0, "", ""},
            {"Freight", "Indirect Expenses", "DR", 0.0, "", ""},
            {"Commission", "Indirect Incomes", "CR", 35.0, "", ""},
        };
        for (const auto& l : ledgers) {
            auto rec = std::make_shared<LedgerRecord>();
            rec->name = QString::fromUtf8(l.name);
            rec->group = QString::fromLatin1(l.group);
            rec->opening_type = rec->closing_type = QString::fromLatin1(l.side);
            rec->opening_amount = rec->closing_amount = l.opening;
            rec->gst_number = QString::fromLatin1(l.gstin);
            rec->state = QString::fromLatin1(l.state);
            b.ledgers.push_back(rec);
        }
        b.round_off_ledger();
        b.save_ledgers_to_file();
        for (const char* name : {"Pen", "Bars Pen", "Ink"}) {
            auto item = std::make_shared<InventoryItemRecord>();
            item->name = QString::fromLatin1(name);
            item->gst = QStringLiteral("18%");
            item->purchase_price = QStringLiteral("10");
            item->opening_qty = fixed(kItemOpening);
            b.inventory_items.push_back(item);
        }
        b.save_inventory_to_file();
        return b;
    }

    // The seed is fixed, so a row replays the same steps on every run. The three-decimal amounts
    // are added only for rows with kOddQuantities, which also sets oddStockQuantities.
    Generator generator(unsigned changes) {
        std::vector<Amount> amounts = kAwkwardAmounts;
        if (changes & kOddQuantities) {
            amounts.insert(
                amounts.end(),
                {{0.333, 30.0, 18}, {1.005, 9.99, 12}, {2.675, 4.5, 5}, {0.125, 80.0, 28}});
        }
        Generator g(20261217, amounts);
        g.customers = {"Rana & Sons", "Mumbai Stores"};
        g.suppliers = {"Mehta Supplies", "Delhi Mills"};
        g.ledgers = {"Rana & Sons", "Mehta Supplies", "HDFC Bank", "Shop Cash",
                     "CASH",        "Freight",        "Commission"};
        g.firstDay = kFirstDay;
        // Counts both ends: 2025-04-01 and 2026-12-16 are 624 days apart, so dates are drawn from
        // 625 days.
        g.days = static_cast<int>(kFirstDay.daysTo(kLastDay)) + 1;
        g.oddStockQuantities = (changes & kOddQuantities) != 0;
        return g;
    }

    // --- the master changes, through the calls the Amend tabs make ---

    int ledgerIndex(const Books& b, const QString& name) const {
        // Matches the stored name exactly; returns -1 when no ledger has it, which kLedgerRename
        // uses to tell that a name was already renamed.
        for (std::size_t i = 0; i < b.ledgers.size(); ++i)
            if (textOf(b.ledgers[i]->name) == name) return static_cast<int>(i);
        return -1;
    }

    // The Amend tab's form of the ledger, changed by `edit`, saved as Update does.
    void alterLedger(Books& b, const QString& name,
                     const std::function<void(masters::LedgerFormTexts&)>& edit) {
        // An ASSERT in a void helper only returns from the helper; the test checks HasFatalFailure
        // after changeAMaster to stop the run.
        const int i = ledgerIndex(b, name);
        ASSERT_GE(i, 0) << name.toStdString();
        const LedgerRecord& l = *b.ledgers[static_cast<std::size_t>(i)];
        masters::LedgerFormTexts form;
        form.name = textOf(l.name);
        form.group = textOf(l.group);
        // The form starts from the ledger as stored, so only what edit changes differs from an
        // Update with nothing altered.
        form.side = balanceSide(l.opening_type);
        form.amount = masters::two_decimals_text(l.opening_amount);
        form.bank_account = textOf(l.bank_account);
        form.bank_branch = textOf(l.bank_branch);
        form.bank_ifsc = textOf(l.bank_ifsc);
        form.address = textOf(l.address);
        form.state = textOf(l.state);
        form.gst_number = textOf(l.gst_number);
        // A blank GST type goes into the form as Regular.
        form.gst_type = isBlank(l.gst_type) ? QStringLiteral("Regular") : textOf(l.gst_type);
        edit(form);
        // The name check leaves index i out, so a ledger that keeps its own name passes.
        ASSERT_FALSE(b.ledger_name_exists(form.name.trimmed(), i)) << form.name.toStdString();
        const masters::LedgerFromForm built = masters::build_altered_ledger(form, l);
        ASSERT_TRUE(built.record) << name.toStdString();
        masters::replace_ledger(b, i, built.record);
    }

    // The inventory Amend tab's form of the item with a new name, saved as Update does.
    void renameItem(Books& b, const QString& name, const QString& to) {
        // The loop keeps going after a match, so the last item with that name wins.
        int i = -1;
        for (std::size_t k = 0; k < b.inventory_items.size(); ++k)
            if (textOf(b.inventory_items[k]->name) == name) i = static_cast<int>(k);
        ASSERT_GE(i, 0) << name.toStdString();
        const InventoryItemRecord& item = *b.inventory_items[static_cast<std::size_t>(i)];
        ASSERT_FALSE(masters::inventory_name_exists(b.inventory_items, to, i));
        masters::StockItemFormTexts form;
        form.name = to;
        form.hsn_code = textOf(item.hsn_code);
        form.purchase_price = textOf(item.purchase_price);
        form.description = textOf(item.description);
        // A blank unit and GST go into the form as Unit and 0%; everything else is copied, so only
        // the name changes.
        form.unit = isBlank(item.unit) ? QStringLiteral("Unit") : textOf(item.unit);
        form.gst = isBlank(item.gst) ? QStringLiteral("0%") : textOf(item.gst);
        form.opening_qty = textOf(item.opening_qty);
        const masters::StockItemFromForm built = masters::build_stock_item(form);
        ASSERT_FALSE(built.refusal) << built.refusal->message.toStdString();
        masters::replace_stock_item(b, i, built.record, std::nullopt,
                                    today_.toString(QStringLiteral("yyyy-MM-dd")));
    }

    // The record renames too: what the vouchers posted stays theirs under the new name.
    void renameInRecord(const QString& from, const QString& to, bool item) {
        // Moves each voucher's amount or quantity from the old name to the new one, adding to any
        // entry already under the new name; vouchers that never named it are left alone. Without
        // this, checkVouchers and checkBalances would look for the old name.
        for (auto& [key, p] : posted_) {
            auto& names = p.ledgers;
            if (!item) {
                auto it = names.find(from);
                if (it == names.end()) continue;
                const Paise amount = it->second;
                names.erase(it);
                names[to] += amount;
            } else {
                auto it = p.stock.find(from);
                if (it == p.stock.end()) continue;
                const double qty = it->second;
                p.stock.erase(it);
                p.stock[to] += qty;
            }
        }
    }

    // Picks one enabled master change and makes it; returns what it did.
    std::string changeAMaster(Books& b, Generator& g, unsigned changes) {
        // Only the four master changes are candidates. The caller passes changes without
        // kOddQuantities, and only when some bit remains, so enabled is never empty.
        std::vector<Change> enabled;
        for (Change c : {kPartyState, kLedgerRename, kOpening, kItemRename})
            if (changes & c) enabled.push_back(c);
        const Change c =
            enabled[static_cast<std::size_t>(g.pick(static_cast<int>(enabled.size())))];
        switch (c) {
            case kPartyState: {
                const std::vector<QString> parties{g.customers[0], g.customers[1], g.suppliers[0],
                                                   g.suppliers[1]};
                const QString party = parties[static_cast<std::size_t>(g.pick(4))];
                const auto& to = kAddresses[g.pick(static_cast<int>(std::size(kAddresses)))];
                alterLedger(b, party, [&](masters::LedgerFormTexts& f) {
                    f.gst_number = QString::fromLatin1(to.gstin);
                    f.state = QString::fromLatin1(to.state);
                });
                return "party '" + party.toStdString() + "' now GSTIN '" + to.gstin + "', state " +
                       to.state;
            }
            case kLedgerRename: {
                static const char* renamable[] = {"Rana & Sons", "Mumbai Stores", "Mehta Supplies",
                                                  "Delhi Mills", "HDFC Bank",     "Shop Cash",
                                                  "Freight",     "Commission"};
                QString name = QString::fromUtf8(renamable[g.pick(8)]);
                // If the picked name was already renamed, its current name is the other one; e.g.
                // picking Freight while the ledger is Freight Inward renames Freight Inward back
                // to Freight.
                if (ledgerIndex(b, name) < 0) name = otherName(name);
                const QString to = otherName(name);
                alterLedger(b, name, [&](masters::LedgerFormTexts& f) { f.name = to; });
                // The record and the generator follow the rename, so later vouchers name the
                // ledger as it is now.
                renameInRecord(name, to, false);
                g.rename(name, to);
                return "ledger '" + name.toStdString() + "' renamed '" + to.toStdString() + "'";
            }
            case kOpening: {
                const LedgerPtr& l =
                    b.ledgers[static_cast<std::size_t>(g.pick(static_cast<int>(b.ledgers.size())))];
                const QString name = textOf(l->name);
                static const char* amounts[] = {"0.00", "100.00", "1000.00", "1500.50", "250.75"};
                const QString amount = QString::fromLatin1(amounts[g.pick(5)]);
                // One time in four the side flips as well, e.g. DR 1000.00 becoming CR 1500.50.
                const bool flip = g.pick(4) == 0;
                QString side = balanceSide(l->opening_type);
                if (flip)
                    side =
                        side == QLatin1String("DR") ? QStringLiteral("CR") : QStringLiteral("DR");
                const std::string was = (balanceSide(l->opening_type) + " " +
                                         masters::two_decimals_text(l->opening_amount))
                                            .toStdString();
                alterLedger(b, name, [&](masters::LedgerFormTexts& f) {
                    f.amount = amount;
                    f.side = side;
                });
                return "opening of '" + name.toStdString() + "' corrected from " + was + " to " +
                       (side + " " + amount).toStdString();
            }
            // kItemRename leaves the switch for the item rename below it; kOddQuantities never
            // reaches the switch, because enabled leaves it out.
            case kItemRename:
            case kOddQuantities:
                break;
        }
        // g.items follows earlier renames, so the pick finds the item under its current name.
        const QString name = g.items[static_cast<std::size_t>(g.pick(3))];
        const QString to = otherName(name);
        renameItem(b, name, to);
        renameInRecord(name, to, true);
        g.rename(name, to);
        // The next step that is not a master change saves a line under this old name.
        keptLine_ = name;
        return "item '" + name.toStdString() + "' renamed '" + to.toStdString() + "'";
    }

    // A page that still holds a line of the item's old name saves it: refused, nothing stored.
    void saveTheKeptLine(Books& b, Generator& g, QStringList& problems) {
        // The old name is cleared first, so each rename leads to exactly one such save.
        const QString old = keptLine_;
        keptLine_.clear();
        const std::set<Key> before = storedVouchers(b);
        const bool stockJournal = g.coin();
        QString saved;
        try {
            if (stockJournal) {
                StockJournalDraft d;
                d.date = kLastDay;
                d.consumption = {{old, 2.0, 10.0}};
                d.production = {{g.items[0], 1.0, 20.0}};
                // A stock journal that the check refuses is never saved, which is the outcome
                // wanted, so there is nothing left to compare.
                if (check_stock_journal(d)) return;  // refused before the save
                saved = save_stock_journal_voucher(b, d);
                problems << QStringLiteral(
                                "a stock journal consuming '%1', no stock item now, was "
                                "saved as %2 and moved no stock")
                                .arg(old, saved);
            } else {
                SaleDraft d = randomSale(b, g, QStringLiteral("KEPT-1"));
                // A line built from the first item, then given the old name and recomputed, stands
                // for a line typed before the rename.
                SaleLineRecord line = make_sale_item_line(*b.inventory_items[0], 2.0, 10.0);
                line.name = old;
                line.recompute();
                d.lines = {line};
                saved = textOf(store_sale(b, d)->invoice_no);
                problems << QStringLiteral(
                                "a sale of '%1', no stock item now, was saved as %2 "
                                "and moved no stock")
                                .arg(old, saved);
            }
        } catch (const std::exception&) {
            // Refused.
        }
        if (!saved.isEmpty()) {
            // Take it out again so that the rest of the run checks the other rules.
            b.delete_transaction(QString::fromLatin1(kKinds[stockJournal ? kStockJournal : kSale]),
                                 saved);
        }
        // Whether the save was refused by a throw or taken out again, the stored vouchers must be
        // the same as before.
        if (storedVouchers(b) != before) problems << QStringLiteral("the refused save stored");
    }

    // --- the vouchers ---

    // Saves, replaces or deletes one voucher; returns what it did.
    std::string voucherStep(Books& b, Generator& g, QStringList& problems) {
        // Each of the eight kinds is equally likely. When the kind has a stored voucher, action 0
        // deletes it and action 1 replaces it; actions 2 to 5 save a new one. So a deletion and a
        // replacement each come one time in six.
        const int kind = g.pick(8);
        const int action = g.pick(6);
        // Picks a stored voucher's number at random, or gives empty when the list is empty.
        const auto storedNumber = [&](auto& list, auto field) -> QString {
            if (list.empty()) return QString();
            return textOf((*list[static_cast<std::size_t>(g.pick(static_cast<int>(list.size())))]).*
                          field);
        };
        QString number;
        switch (kind) {
            case kSale:
                number = storedNumber(b.sales, &SaleRecord::invoice_no);
                break;
            case kPurchase:
                number = storedNumber(b.purchases, &PurchaseRecord::invoice_no);
                break;
            case kDebitNote:
                number = storedNumber(b.debit_notes, &DebitNoteRecord::note_no);
                break;
            case kCreditNote:
                number = storedNumber(b.credit_notes, &CreditNoteRecord::note_no);
                break;
            case kJournal:
                number = storedNumber(b.journal_entries, &JournalEntryRecord::voucher_no);
                break;
            case kStockJournal:
                number = storedNumber(b.stock_journals, &StockJournalRecord::voucher_no);
                break;
            default:
                // Receipts and payments refuse a stored number, so they are always new.
                break;
        }
        std::string what = kKinds[kind];
        // A deleted voucher leaves the record only when the deletion succeeds, so a failed
        // deletion is still checked as stored.
        if (!number.isEmpty() && action == 0) {
            what += " " + number.toStdString() + " deleted";
            const DeletionResult r =
                b.delete_transaction(QString::fromLatin1(kKinds[kind]), number);
            if (!r.ok()) {
                problems << QStringLiteral("the deletion failed: ") + r.error;
            } else {
                posted_.erase({kind, number});
            }
            return what;
        }
        if (action > 1) number.clear();
        const bool replacing = !number.isEmpty();
        // New sales, purchases and notes take the numbers V-1, V-2 and so on from saved_. saved_
        // grows on every new save, even for kinds whose number the save assigns.
        const QString n = replacing ? number : QStringLiteral("V-%1").arg(++saved_);
        QString stored = n;
        switch (kind) {
            case kSale:
                store_sale(b, randomSale(b, g, n));
                break;
            case kPurchase:
                save_purchase_voucher(b, randomPurchase(b, g, n));
                break;
            case kDebitNote:
                save_note(b, NoteKind::Debit, randomNote(g, NoteKind::Debit, n));
                break;
            case kCreditNote:
                save_note(b, NoteKind::Credit, randomNote(g, NoteKind::Credit, n));
                break;
            case kReceipt:
            case kPayment: {
                CashVoucherDraft d;
                // Receipts name a customer and payments a supplier; the amount is the quantity
                // times the rate of one generated amount.
                d.party_text = kind == kReceipt ? g.customer() : g.supplier();
                d.side_text = g.side(g.coin());
                const Amount& a = g.amount();
                d.amount_text = fixed(a.qty * a.rate);
                d.date = g.date();
                const auto out = save_cash_voucher(
                    b, kind == kReceipt ? CashVoucherKind::Receipt : CashVoucherKind::Payment, d);
                // A receipt or payment is stored under the number the save returns; a refusal is
                // reported as a problem and nothing enters the record.
                if (const auto* s = std::get_if<SavedCashVoucher>(&out)) {
                    stored = s->number;
                } else {
                    problems << QStringLiteral("refused: ") + std::get<Refusal>(out).message;
                    return what;
                }
                break;
            }
            case kJournal: {
                // For a new journal, number is empty and the save assigns one. An unbalanced draft
                // is refused before it reaches the books and is not recorded.
                const JournalDraft d = randomJournal(g, number);
                if (check_journal(d.lines)) return what + " refused as unbalanced";
                stored = save_journal_voucher(b, d);
                break;
            }
            case kStockJournal:
                // As with journals, stored is the number the save returns, which for a new voucher
                // is not n.
                stored = save_stock_journal_voucher(b, randomStockJournal(g, number));
                break;
        }
        what += " " + stored.toStdString() + (replacing ? " replaced" : " saved");
        // What is recorded is read back from the stored records, not taken from the draft, so the
        // record holds what the books actually did.
        const Posted p = postedNow(b, kind, stored);
        if (p.records == 0) problems << QStringLiteral("nothing was stored");
        for (const auto& [name, amount] : p.ledgers) {
            if (name.startsWith(kOnNothing))
                problems << QStringLiteral("it posts %1 to '%2', which is no ledger")
                                .arg(rs(amount), name.mid(kOnNothing.size()));
        }
        for (const auto& [name, qty] : p.stock) {
            if (name.startsWith(kOnNothing))
                problems << QStringLiteral("it moves %1 of '%2', which is no stock item")
                                .arg(fixed(qty, 3), name.mid(kOnNothing.size()));
            // A quantity typed with more decimals is taken to two.
            if (std::fabs(qty * 100 - std::nearbyint(qty * 100)) > 1e-6)
                problems << QStringLiteral("it moves %1 of '%2': more than two decimals")
                                .arg(withFraction(qty), name);
        }
        // A replaced voucher's earlier record is overwritten by what the new draft posted.
        posted_[{kind, stored}] = p;
        return what;
    }

    // --- the checks ---

    // Every check after a step; `full` adds the file, the Tally export, the GST Report and the
    // usage test. Returns what disagrees, with the figures.
    QStringList check(Books& b, bool full) {
        // The loop asks for the full set after a master change and on every tenth step.
        QStringList problems;
        checkBalances(b, problems);
        checkVouchers(b, problems);
        checkLedgerReports(b, problems);
        checkStock(b, problems);
        if (full) {
            checkGstReport(b, problems);
            checkTallyExport(b, problems);
            checkUsage(b, problems);
        }
        return problems;
    }

    // Sums the record by ledger name over every voucher.
    std::map<QString, Paise> postedByLedger() const {
        std::map<QString, Paise> out;
        for (const auto& [key, p] : posted_)
            for (const auto& [name, amount] : p.ledgers) out[name] += amount;
        return out;
    }

    // The trial balance is zero, and every ledger stands at its opening plus what was posted
    // to it.
    void checkBalances(const Books& b, QStringList& problems) {
        // Entries are taken out of the map as each ledger is met, so whatever remains was posted
        // to names that no ledger has.
        std::map<QString, Paise> posted = postedByLedger();
        Paise trial = 0;
        for (const LedgerPtr& l : b.ledgers) {
            const QString name = textOf(l->name);
            const Paise opening = signedPaise(l->opening_amount, l->opening_type);
            const Paise closing = signedPaise(l->closing_amount, l->closing_type);
            // Each ledger adds its closing less its opening; when every voucher balances, the sum
            // over all ledgers is zero.
            trial += closing - opening;
            const Paise entries = posted[name];
            posted.erase(name);
            if (closing != opening + entries)
                problems << QStringLiteral(
                                "ledger '%1': opening %2 + entries %3 = %4, but the "
                                "ledger stands at %5")
                                .arg(name, rs(opening), rs(entries), rs(opening + entries),
                                     rs(closing));
        }
        if (trial != 0) problems << QStringLiteral("trial balance: %1, not 0.00").arg(rs(trial));
        for (const auto& [name, amount] : posted) {
            if (amount != 0)
                problems << QStringLiteral("entries of %1 were posted to '%2', no ledger now")
                                .arg(rs(amount), name);
        }
    }

    // The stored vouchers are those saved, and each still posts what it posted at its save.
    void checkVouchers(const Books& b, QStringList& problems) {
        // Checks both ways: every recorded voucher is stored and posts the same as before, and
        // every stored voucher is in the record.
        const std::map<Key, Posted> stored = everyVoucherNow(b);
        for (const auto& [key, p] : posted_) {
            const auto now = stored.find(key);
            if (now == stored.end()) {
                problems << QStringLiteral("%1 is no longer stored")
                                .arg(QString::fromStdString(keyText(key)));
                continue;
            }
            if (!(now->second == p))
                problems << QString::fromStdString(keyText(key) + " posted" + describe(p) +
                                                   "; its entries now are" + describe(now->second));
        }
        for (const auto& entry : stored)
            if (!posted_.count(entry.first))
                problems << QStringLiteral("%1 is stored but was never saved")
                                .arg(QString::fromStdString(keyText(entry.first)));
    }

    // Every Ledger Report up to today closes at its ledger's balance and lists, voucher by
    // voucher, exactly what was posted to the ledger.
    void checkLedgerReports(Books& b, QStringList& problems) {
        // Runs from the first voucher year to today_. The closing text must also be the same when
        // the report starts at kThisYear.
        const reports::Period span{kLastYear.from, today_};
        // Keyed by voucher number alone, to match column 2 of the report's rows.
        std::map<QString, std::map<QString, Paise>> expected;  // ledger -> number -> amount
        for (const auto& [key, p] : posted_)
            for (const auto& [name, amount] : p.ledgers) expected[name][key.second] += amount;
        for (const LedgerPtr& l : b.ledgers) {
            const QString name = textOf(l->name);
            const QString closing =
                QStringLiteral("Closing Balance: %1 Rs. %2")
                    .arg(balanceSide(l->closing_type), fixed(numberOf(l->closing_amount)));
            for (const reports::Period& period : {span, reports::Period{kThisYear.from, today_}}) {
                const reports::ReportTable t = reports::ledger_report(b, name, period);
                if (t.total_text != closing)
                    problems << QStringLiteral(
                                    "Ledger Report of '%1' from %2: '%3', the ledger "
                                    "'%4'")
                                    .arg(name, period.from.toString(Qt::ISODate), t.total_text,
                                         closing);
            }
            const reports::ReportTable t = reports::ledger_report(b, name, span);
            std::map<QString, Paise> listed;
            // Row 0 is skipped; each later row adds column 4 less column 5 to its number, which
            // gives the same sign the record uses.
            for (std::size_t r = 1; r < t.rows.size(); ++r)
                listed[t.text(r, 2)] += cellPaise(t.text(r, 4)) - cellPaise(t.text(r, 5));
            // Zero totals are dropped on both sides, so a voucher that nets to zero on the ledger
            // counts as absent in both.
            for (auto it = listed.begin(); it != listed.end();)
                it = it->second == 0 ? listed.erase(it) : std::next(it);
            std::map<QString, Paise>& want = expected[name];
            for (auto it = want.begin(); it != want.end();)
                it = it->second == 0 ? want.erase(it) : std::next(it);
            if (listed == want) continue;
            QStringList diff;
            std::set<QString> numbers;
            for (const auto& [n, a] : listed) numbers.insert(n);
            for (const auto& [n, a] : want) numbers.insert(n);
            for (const QString& n : numbers) {
                const Paise got = listed.count(n) ? listed[n] : 0;
                const Paise was = want.count(n) ? want[n] : 0;
                if (got != was)
                    diff << QStringLiteral("%1 lists %2, posted %3").arg(n, rs(got), rs(was));
            }
            // At most four differing numbers are spelt out; the rest are only counted.
            const int shown = std::min<int>(diff.size(), 4);
            QString text = QStringList(diff.mid(0, shown)).join(QStringLiteral("; "));
            if (diff.size() > shown)
                text += QStringLiteral("; and %1 more").arg(diff.size() - shown);
            problems << QStringLiteral("Ledger Report of '%1': %2").arg(name, text);
        }
    }

    // The Stock Summary and the Item Ledger open and close every item, this year and the last,
    // at its opening stock plus what was moved before and within the period, and the item
    // stands at its opening plus every movement.
    void checkStock(Books& b, QStringList& problems) {
        const auto stockAt = [&](const QString& item, const QString& upTo, bool inclusive) {
            // Gives the item's quantity at a date: kItemOpening plus every recorded movement dated
            // up to upTo, inclusively or not. Dates compare as text; e.g. the opening of kThisYear
            // counts movements dated before 2026-04-01, and its closing those up to 2027-03-31.
            double q = kItemOpening;
            for (const auto& [key, p] : posted_) {
                if (inclusive ? p.date > upTo : p.date >= upTo) continue;
                const auto it = p.stock.find(item);
                if (it != p.stock.end()) q += it->second;
            }
            return q;
        };
        for (const InventoryItemPtr& item : b.inventory_items) {
            const QString name = textOf(item->name);
            // "9999" sorts after every dated text, so this counts every movement.
            const double moved = stockAt(name, QStringLiteral("9999"), true);
            // Compared at three decimals, so three-decimal quantities are not rounded away.
            if (fixed(qtyOf(item), 3) != fixed(moved, 3))
                problems << QStringLiteral(
                                "item '%1' stands at %2, its opening and movements "
                                "give %3")
                                .arg(name, fixed(qtyOf(item), 3), fixed(moved, 3));
        }
        for (const reports::Period& period : {kLastYear, kThisYear}) {
            const QString from = period.from.toString(QStringLiteral("yyyy-MM-dd"));
            const QString to = period.to.toString(QStringLiteral("yyyy-MM-dd"));
            const QString year = QStringLiteral("%1 to %2").arg(from, to);
            const reports::ReportTable summary = reports::stock_summary(b, period);
            for (const InventoryItemPtr& item : b.inventory_items) {
                const QString name = textOf(item->name);
                const QString opening = fixed(stockAt(name, from, false));
                const QString closing = fixed(stockAt(name, to, true));
                QString sOpening = QStringLiteral("(no row)"), sClosing = sOpening;
                // Column 1 is the opening and column 7 the closing. If no row has the name, both
                // stay "(no row)" and fail the comparison.
                for (std::size_t r = 0; r < summary.rows.size(); ++r) {
                    if (summary.text(r, 0) != name) continue;
                    sOpening = summary.text(r, 1);
                    sClosing = summary.text(r, 7);
                }
                if (sOpening != opening || sClosing != closing)
                    problems << QStringLiteral(
                                    "Stock Summary %1, '%2': opens %3 and closes %4; "
                                    "the movements give %5 and %6")
                                    .arg(year, name, sOpening, sClosing, opening, closing);
                const reports::ReportTable ledger = reports::item_ledger(b, name, period);
                const QString lOpening = totalPart(ledger.total_text, QStringLiteral("Opening"));
                const QString lClosing = totalPart(ledger.total_text, QStringLiteral("Closing"));
                if (lOpening != opening || lClosing != closing)
                    problems << QStringLiteral(
                                    "Item Ledger %1, '%2': opens %3 and closes %4; "
                                    "the movements give %5 and %6")
                                    .arg(year, name, lOpening, lClosing, opening, closing);
            }
        }
    }

    // The GST Report's tax of every month is what the vouchers posted to the tax ledgers:
    // IGST to the paisa, CGST and SGST together (the report halves the tax unrounded).
    void checkGstReport(Books& b, QStringList& problems) {
        struct Month {
            Paise outIgst = 0, outHalves = 0, inIgst = 0, inHalves = 0;
        };
        std::map<QString, Month> want;
        for (const auto& [key, p] : posted_) {
            // Only sales, purchases, debit notes and credit notes count: the kinds up to
            // kCreditNote in Kind.
            if (key.first > kCreditNote) continue;
            // The first seven characters of the date, its year and month, key the month.
            Month& m = want[p.date.left(7)];
            const auto at = [&](const char* ledger) {
                const auto it = p.ledgers.find(QString::fromLatin1(ledger));
                return it == p.ledgers.end() ? Paise(0) : it->second;
            };
            // Output taxes are credits in the record, so they are negated to be positive like the
            // input taxes; CGST and SGST are summed.
            m.outIgst -= at("IGST OUTPUT");
            m.outHalves -= at("CGST OUTPUT") + at("SGST OUTPUT");
            m.inIgst += at("IGST INPUT");
            m.inHalves += at("CGST INPUT") + at("SGST INPUT");
        }
        reports::ReportContext ctx(b);
        const reports::ReportTable t = reports::gst_report(ctx, {kLastYear.from, today_});
        std::map<QString, Month> got;
        // Each outward row is followed by the same month's inward row, and r + 1 < size keeps that
        // row in range. Columns 3 and 4 are read as CGST and SGST, and column 5 as IGST.
        for (std::size_t r = 0; r + 1 < t.rows.size(); ++r) {
            if (t.text(r, 1) != QLatin1String("Outward Supplies (Sales)")) continue;
            Month& m = got[t.text(r, 0)];
            m.outIgst = cellPaise(t.text(r, 5));
            m.outHalves = cellPaise(t.text(r, 3)) + cellPaise(t.text(r, 4));
            m.inIgst = cellPaise(t.text(r + 1, 5));
            m.inHalves = cellPaise(t.text(r + 1, 3)) + cellPaise(t.text(r + 1, 4));
        }
        for (const auto& month : got) want[month.first];  // a month of no voucher is all 0
        for (const auto& [month, w] : want) {
            const Month g = got.count(month) ? got[month] : Month{};
            // The halves may differ by one paisa, since the report halves the tax unrounded; IGST
            // must match exactly.
            const auto near = [](Paise a, Paise b) { return std::abs(a - b) <= 1; };
            if (g.outIgst != w.outIgst || !near(g.outHalves, w.outHalves) || g.inIgst != w.inIgst ||
                !near(g.inHalves, w.inHalves))
                problems << QStringLiteral(
                                "GST Report %1: outward IGST %2 and CGST+SGST %3, "
                                "inward IGST %4 and CGST+SGST %5; the tax ledgers "
                                "took %6, %7, %8 and %9")
                                .arg(month, rs(g.outIgst), rs(g.outHalves), rs(g.inIgst),
                                     rs(g.inHalves), rs(w.outIgst), rs(w.outHalves), rs(w.inIgst),
                                     rs(w.inHalves));
        }
    }

    // The Tally export carries to every ledger exactly its movement.
    void checkTallyExport(const Books& b, QStringList& problems) {
        const QString path = QDir(root_).filePath(QStringLiteral("vouchers.xml"));
        // The old export is removed first, so a failed write cannot leave an earlier file behind
        // to be read.
        QFile::remove(path);
        const interchange::ExportResult r =
            interchange::write_tally_transactions(b, path, std::nullopt, QStringLiteral("\n"));
        std::map<QString, Paise> file;
        // An outcome that is neither ok nor Failed leaves file empty, so every ledger must then
        // show no movement.
        if (r.ok()) {
            file = tallyAmounts(path, problems);
        } else if (r.outcome == interchange::ExportResult::Outcome::Failed) {
            problems << QStringLiteral("Tally export failed: ") + r.error;
            return;
        }
        for (const LedgerPtr& l : b.ledgers) {
            const QString key = _ledger_lookup_key(l->name);
            // The movement is closing less opening, the same sign tallyAmounts gives after
            // negating Tally's figures.
            const Paise movement = signedPaise(l->closing_amount, l->closing_type) -
                                   signedPaise(l->opening_amount, l->opening_type);
            const Paise exported = file.count(key) ? file[key] : 0;
            file.erase(key);
            if (exported != movement)
                problems << QStringLiteral("Tally export: '%1' takes %2, the ledger moved %3")
                                .arg(textOf(l->name), rs(exported), rs(movement));
        }
        for (const auto& [key, amount] : file)
            if (amount != 0)
                problems << QStringLiteral("Tally export: %1 to '%2', no ledger of the books")
                                .arg(rs(amount), key);
    }

    // A ledger that vouchers name and post to is held against deletion (the tax, sales,
    // purchase and round-off ledgers no voucher names: they are the books' own).
    void checkUsage(Books& b, QStringList& problems) {
        // Skips zero totals, names that no ledger has now, and names outside kOtherName, which
        // covers the books' own ledgers and CASH.
        for (const auto& [name, amount] : postedByLedger()) {
            if (amount == 0 || ledgerIndex(b, name) < 0 || otherName(name).isEmpty()) continue;
            if (!masters::ledger_has_vouchers(b.conn(), name))
                problems << QStringLiteral(
                                "ledger '%1' takes %2 from stored vouchers, yet the "
                                "usage test finds none")
                                .arg(name, rs(amount));
        }
    }

    // Reports the step's problems (at most a screenful) and tells whether there were any.
    bool report(const std::string& step, const QStringList& problems, const char* check) {
        // Returns false when there is nothing to report. Otherwise it raises one non-fatal failure
        // listing the first 20 problems, and returns true so the caller stops the run.
        if (problems.isEmpty()) return false;
        std::ostringstream out;
        out << step << ": " << check << ":";
        for (int i = 0; i < problems.size() && i < 20; ++i)
            out << "\n  " << problems[i].toStdString();
        if (problems.size() > 20) out << "\n  ... and " << problems.size() - 20 << " more";
        ADD_FAILURE() << out.str();
        return true;
    }

    // Never before kLastDay; set in SetUp.
    QDate today_;
    // The record: what each stored voucher posted at its save, by kind and number, with renames
    // applied.
    std::map<Key, Posted> posted_;
    // The counter behind the V-n numbers of new vouchers.
    int saved_ = 0;
    QString keptLine_;  // the old name of the item renamed last, still on a page
};

TEST_P(MasterChangesTest, BooksStayTrueThroughMasterChangesAmongRandomVouchers) {
    const Row& row = GetParam();
    Books& b = setUpBooks();
    Generator g = generator(row.changes);
    // Only the master bits; kOddQuantities acts through the generator alone.
    const unsigned masters = row.changes & ~static_cast<unsigned>(kOddQuantities);
    // The fresh books must pass every check before any step.
    ASSERT_FALSE(report("opening", check(b, true), "checks"));
    for (int step = 0; step < row.steps; ++step) {
        QStringList problems;
        std::string what;
        // When master changes are enabled, one step in five changes a master. The draw comes from
        // the same generator, so the whole sequence stays fixed by the seed.
        const bool master = masters != 0 && g.pick(5) == 0;
        try {
            if (master) {
                what = changeAMaster(b, g, masters);
                if (HasFatalFailure()) return;
            } else if (!keptLine_.isEmpty()) {
                what = "a line of '" + keptLine_.toStdString() + "' kept on a page saved";
                saveTheKeptLine(b, g, problems);
            } else {
                what = voucherStep(b, g, problems);
            }
        } catch (const std::exception& e) {
            // A throw becomes a problem of the step and is reported with the step's description.
            problems << QStringLiteral("threw: ") + QString::fromUtf8(e.what());
        }
        what = "step " + std::to_string(step) + " (" + what + ")";
        if (report(what, problems, "the step")) return;
        // Stops at the first failing step, so later failures do not bury the first. Full checks
        // follow master changes and every tenth step.
        if (report(what, check(b, master || step % 10 == 9), "after it")) return;
        // The file is reopened and compared after every master change and on every 25th step.
        if (master || step % 25 == 24) {
            expectFileEqualsMemory(b, kFirm, what + ": memory and the reopened file");
            if (HasFailure()) return;
        }
    }
    expectFileEqualsMemory(b, kFirm, "end: memory and the reopened file");

    // Deleting every voucher takes every ledger back to its opening and every item to its
    // opening stock.
    while (!posted_.empty()) {
        // Deletes in the record's order, and each deletion must succeed. Afterwards checkBalances
        // expects every ledger back at its opening, and checkStock every item back at
        // kItemOpening.
        const Key key = posted_.begin()->first;
        const DeletionResult r =
            b.delete_transaction(QString::fromLatin1(kKinds[key.first]), key.second);
        ASSERT_TRUE(r.ok()) << keyText(key) << ": " << r.error.toStdString();
        posted_.erase(posted_.begin());
    }
    report("every voucher deleted", check(b, true), "after it");
}

// Vouchers alone, each master change alone (so that a fault shows under its own name), then
// every change together.
const Row kRows[] = {
    {"VouchersAlone", 0, 50},
    {"PartyStateAndGstinChanges", kPartyState, 50},
    {"LedgerRenames", kLedgerRename, 50},
    {"CorrectedOpenings", kOpening, 50},
    {"StockItemRenames", kItemRename, 50},
    {"QuantitiesOfThreeDecimals", kOddQuantities, 50},
    {"EveryMasterChange", kPartyState | kLedgerRename | kOpening | kItemRename | kOddQuantities,
     150},
};
// Names each instantiation after its row, so a failing change shows by name.
INSTANTIATE_TEST_SUITE_P(Rows, MasterChangesTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zubo
