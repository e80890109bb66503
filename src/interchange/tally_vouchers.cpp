// The vouchers file: every voucher with its header and entries, written one at a time. Every
// ledger amount in it is the books' own (voucher_entries), shared out over the places Tally
// wants it in, so Tally's ledgers end where the books' ledgers end.
#include <QCryptographicHash>
#include <exception>

#include "common/errors.h"
#include "common/records.h"
#include "common/state_codes.h"
#include "interchange/tally_common.h"
#include "interchange/tally_entries.h"
#include "interchange/tally_export.h"
#include "interchange/tally_items.h"
#include "store/books.h"
#include "store/reversal.h"
#include "store/voucher_entries.h"

namespace zubo::interchange {

bool date_in_period(const QVariant& date, const ExportPeriod& period) {
    const QString text = textOf(date).trimmed();
    if (text.isEmpty()) return false;
    const QString from = period.from.toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = period.to.toString(QStringLiteral("yyyy-MM-dd"));
    return from <= text && text <= to;
}

namespace {

const char* const kInvoiceView = "Invoice Voucher View";
const char* const kAccountingView = "Accounting Voucher View";
const char* const kInventoryView = "Inventory Voucher View";

// A voucher type and its upper-case form, which the remote id carries.
struct VoucherType {
    QString name;
    QString upper;
};
const VoucherType kSalesType{QStringLiteral("Sales"), QStringLiteral("SALES")};
const VoucherType kPurchaseType{QStringLiteral("Purchase"), QStringLiteral("PURCHASE")};
const VoucherType kDebitNoteType{QStringLiteral("Debit Note"), QStringLiteral("DEBIT NOTE")};
const VoucherType kCreditNoteType{QStringLiteral("Credit Note"), QStringLiteral("CREDIT NOTE")};
const VoucherType kReceiptType{QStringLiteral("Receipt"), QStringLiteral("RECEIPT")};
const VoucherType kPaymentType{QStringLiteral("Payment"), QStringLiteral("PAYMENT")};
const VoucherType kJournalType{QStringLiteral("Journal"), QStringLiteral("JOURNAL")};
const VoucherType kStockJournalType{QStringLiteral("Stock Journal"),
                                    QStringLiteral("STOCK JOURNAL")};

QString orCash(const QVariant& party) {
    const QString name = textOf(party).trimmed();
    return name.isEmpty() ? QStringLiteral("Cash") : name;
}

QString noHyphens(const QVariant& date) { return textOf(date).remove(QLatin1Char('-')); }

// The items text with each line break (as splitLines finds them) replaced by " | ".
QString joinedLines(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    bool first = true;
    eachLine(text, [&](int from, int length) {
        if (!first) out += QLatin1String(" | ");
        first = false;
        out.append(text.constData() + from, length);
    });
    return out;
}

// Upper-case hexadecimal digits of the bytes, as many as `out` holds twice over.
void putHex(char* out, const QByteArray& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[2 * i] = kDigits[b >> 4];
        out[2 * i + 1] = kDigits[b & 0x0F];
    }
}

// The party of an invoice as the voucher was taxed: its GSTIN and state as the voucher keeps
// them, and the place of supply its tax entries say (empty: none is written).
struct PartyContext {
    QString gstin;
    QString registrationType;
    QString state;
    QString placeOfSupply;
};

// A ledger as the books' entries name it: the record when the books have one by that name,
// else the name in its lookup form (trimmed, lower case).
struct LedgerKey {
    LedgerPtr ledger;
    QString name;
    bool matches(const LedgerEntry& e) const {
        if (ledger || e.ledger) return ledger == e.ledger;
        return name == _ledger_lookup_key(e.name);
    }
    bool operator==(const LedgerKey& other) const {
        if (ledger || other.ledger) return ledger == other.ledger;
        return name == other.name;
    }
};

// One place of a Tally voucher that carries a ledger's amount: a ledger entry, or an invoice
// line, whose accounting allocation names the sales or purchase ledger.
struct Place {
    QString name;  // the ledger name written
    LedgerKey key;
    Paise own = 0;                     // what the place would carry alone, signed as the books
    const ParsedLine* line = nullptr;  // an inventory entry of this line
    const ParsedLine* ledgerLine = nullptr;  // the ledger entry of this "Ledger: " line
    bool party = false;                      // the party's entry, with its bill reference
    Paise amount = 0;                        // its share of the books' entry: debit positive
};

// Each entry of the books goes to the places that stand for its ledger, shared by their own
// amounts; an entry that no place stands for becomes a ledger entry of its own. So each ledger
// adds up in the Tally voucher to exactly what the books post to it. Returns those extra
// places, in the order of the entries.
std::vector<Place> shareOut(const VoucherEntries& entries, std::vector<Place>& places) {
    std::vector<Place> extra;
    for (const LedgerEntry& entry : entries.ledgers) {
        std::vector<std::size_t> at;
        std::vector<Paise> own;
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (!places[i].key.matches(entry)) continue;
            at.push_back(i);
            own.push_back(places[i].own);
        }
        if (at.empty()) {
            Place p;
            p.name = entry.ledger ? textOf(entry.ledger->name).trimmed() : entry.name;
            p.key = {entry.ledger, _ledger_lookup_key(entry.name)};
            p.amount = entry.amount;
            extra.push_back(p);
            continue;
        }
        const std::vector<Paise> shares = share_paise(entry.amount, own);
        for (std::size_t k = 0; k < at.size(); ++k) places[at[k]].amount = shares[k];
    }
    return extra;
}

// The ledger that takes an invoice's taxable value, and the name Tally is given for it.
struct PostingAccount {
    QString name;
    LedgerKey key;
};

class VoucherExport {
public:
    VoucherExport(const Books& books, EnvelopeWriter& out, const TallyFirm& firm)
        : books_(books),
          out_(out),
          items_(books.inventory_items),
          firm_(firm),
          md5_(QCryptographicHash::Md5) {
        taxUnit_ = firm_.state + QStringLiteral(" Registration");
        firmCode_ = books.firmStateCode();
        sales_ = postingAccount(VoucherKind::Sales, QStringLiteral("SALES"));
        purchase_ = postingAccount(VoucherKind::Purchase, QStringLiteral("PURCHASE"));
    }

    void sale(const SaleRecord& s);
    void purchase(const PurchaseRecord& p);
    void debitNote(const DebitNoteRecord& n);
    void creditNote(const CreditNoteRecord& n);
    void receipt(const ReceiptRecord& r);
    void payment(const PaymentRecord& p);
    void journal(const JournalEntryRecord& j);
    void stockJournal(const StockJournalRecord& s);

private:
    PostingAccount postingAccount(VoucherKind kind, const QString& fallback);
    // Remembered by the name as written, since a few names come back in every voucher.
    const LedgerKey& keyOf(const QString& name) {
        auto it = ledgerKeys_.find(name);
        if (it == ledgerKeys_.end()) {
            it = ledgerKeys_.insert(
                name, LedgerKey{books_.find_ledger_by_name(name), _ledger_lookup_key(name)});
        }
        return *it;
    }

    // Starts the message of one voucher: its type, view, date, number and identity. The date
    // as written ("-" removed) is kept in date_ for the elements that repeat it.
    XmlStream& voucher(const VoucherType& type, const QVariant& number, const QVariant& date,
                       const char* view);
    void set_remote_id(XmlStream& voucher, const VoucherType& type, const QVariant& number);
    PartyContext get_party_context(const QString& party, const PartyDetails& posted,
                                   bool interState);
    // The context of a voucher, worked out once per export for each party, kept state and
    // GSTIN, and split.
    const PartyContext& partyContext(const QString& party, const VoucherView& view);
    // The registration type of a party name (its master's, now), worked out once per export.
    const QString& gstTypeOf(const QString& party);
    void add_voucher_party_details(XmlStream& voucher, const QString& party,
                                   const VoucherView& view, bool saleSide);
    void add_accounting_voucher_header(XmlStream& voucher, const QString& party) const;
    void add_journal_voucher_header(XmlStream& voucher) const;
    static void addNarrationFromItems(XmlStream& voucher, const QVariant& items);
    void addInventoryLine(XmlStream& voucher, const ParsedLine& line, Paise paise, bool debit,
                          const QString& ledger);
    // The stock item a line name resolves to, with its Tally unit, remembered by the name.
    struct LineItem {
        QString name;
        QString hsn;
        const char* unit;
    };
    const LineItem& lineItem(const QString& lineName);
    // The lines, the party and the rest of an invoice's entries; the party's amount.
    Paise invoiceEntries(XmlStream& voucher, const VoucherView& view,
                         const std::vector<ParsedLine>& lines, const PostingAccount& account,
                         bool linesDebit, const QString& party, const QString& bill);
    // A receipt's, payment's or journal row's two ledgers.
    void pairEntries(XmlStream& voucher, const VoucherView& view, const QString& debitLedger,
                     const QString& creditLedger, bool journal);
    // The cash or bank ledger a Cash or Bank invoice was settled on; empty for any other.
    QString settledOn(const VoucherView& view) const;
    // The invoice's party ledger: its settlement ledger, else the party.
    QString partyLedgerOf(const VoucherView& view, const QString& party) const {
        const QString settlement = settledOn(view);
        return settlement.isEmpty() ? party : settlement;
    }

    const Books& books_;
    EnvelopeWriter& out_;
    StockItemResolver items_;
    TallyFirm firm_;
    QString taxUnit_;
    PostingAccount sales_;
    PostingAccount purchase_;
    QString date_;
    QCryptographicHash md5_;
    QString firmCode_;
    QHash<QString, QString> gstTypes_;
    QHash<QString, PartyContext> contexts_;
    QHash<QString, LineItem> lineItems_;
    QHash<QString, LedgerKey> ledgerKeys_;
};

// Which ledger the books give an invoice's taxable value is the posting's own rule; it is asked
// of voucher_entries with a voucher of one paisa and nothing else (its entries are that ledger
// and "Round Off"), so the export can never name another ledger than the books post to.
PostingAccount VoucherExport::postingAccount(VoucherKind kind, const QString& fallback) {
    VoucherView probe;
    probe.kind = kind;
    probe.taxable = 0.01;
    const LedgerKey roundOff = keyOf(kRoundOffLedger);
    for (const LedgerEntry& e : voucher_ledger_entries(books_, probe).ledgers) {
        if (roundOff.matches(e)) continue;
        return {e.ledger ? textOf(e.ledger->name).trimmed() : fallback,
                {e.ledger, _ledger_lookup_key(e.name)}};
    }
    return {fallback, keyOf(fallback)};
}

XmlStream& VoucherExport::voucher(const VoucherType& type, const QVariant& number,
                                  const QVariant& date, const char* view) {
    date_ = noHyphens(date);
    XmlStream& v = out_.beginMessage();
    v.open("VOUCHER")
        .attribute("VCHTYPE", type.name)
        .attribute("ACTION", "Create")
        .attribute("OBJVIEW", std::string_view(view));
    v.leaf("DATE", date_);
    v.leaf("VOUCHERTYPENAME", type.name);
    v.leaf("VOUCHERNUMBER", textOf(number));
    set_remote_id(v, type, number);
    return v;
}

// Identity follows type, date and number alone, so Tally drops a voucher it already holds.
void VoucherExport::set_remote_id(XmlStream& voucher, const VoucherType& type,
                                  const QVariant& number) {
    const QString trimmedNumber = textOf(number).trimmed();
    QString remoteId;
    remoteId.reserve(7 + type.upper.size() + date_.size() + trimmedNumber.size());
    remoteId += QLatin1String("ZUBO:");
    remoteId += type.upper;
    remoteId += QLatin1Char(':');
    remoteId += date_;
    remoteId += QLatin1Char(':');
    remoteId += trimmedNumber;
    md5_.reset();
    md5_.addData(remoteId.toUtf8());
    char digest[32];
    putHex(digest, md5_.result());
    voucher.leaf("GUID", std::string_view(digest, sizeof digest));
    voucher.leaf("REMOTEID", remoteId);
    voucher.leaf("REMOTEALTKEY", remoteId);
}

const QString& VoucherExport::gstTypeOf(const QString& party) {
    auto it = gstTypes_.find(party);
    if (it == gstTypes_.end()) {
        const LedgerPtr ledger = books_.find_ledger_by_name(party);
        it = gstTypes_.insert(party, ledger ? textOf(ledger->gst_type).trimmed() : QString());
    }
    return *it;
}

// The party as the voucher was taxed: the GSTIN and state it was saved with (a party that has
// moved since keeps, on its old vouchers, the state they were taxed under), and the place of
// supply that its tax entries say (place_of_supply). An IGST voucher whose party kept no other
// state (a party imported without state or GSTIN, whose tax the file sent across states) names
// no place of supply and no state rather than one that contradicts its tax.
PartyContext VoucherExport::get_party_context(const QString& party, const PartyDetails& posted,
                                              bool interState) {
    PartyContext context;
    context.gstin = posted.gstin;
    QString type = gstTypeOf(party);
    if (type.isEmpty()) {
        type = context.gstin.isEmpty() ? QStringLiteral("Unregistered/Consumer")
                                       : QStringLiteral("Regular");
    }
    if (context.gstin.isEmpty() &&
        (type == QLatin1String("Regular") || type == QLatin1String("Unregistered"))) {
        type = QStringLiteral("Unregistered/Consumer");
    }
    context.registrationType = type;

    context.state = posted.state;
    if (context.state.isEmpty() && context.gstin.size() >= 2)
        context.state = state_for_code(context.gstin.left(2));
    context.placeOfSupply = place_of_supply(posted, interState, firm_.state, firmCode_);
    if (!interState) {
        if (context.state.isEmpty()) context.state = firm_.state;
    } else if (context.placeOfSupply.isEmpty() && stateCodeForName(context.state) == firmCode_) {
        context.state.clear();
    }
    return context;
}

const PartyContext& VoucherExport::partyContext(const QString& party, const VoucherView& view) {
    const PartyDetails posted = voucher_party_details(books_, view);
    const bool interState = voucher_inter_state(books_, view);
    QString key;
    key.reserve(party.size() + posted.state.size() + posted.gstin.size() + 3);
    key += party;
    key += QLatin1Char('\n');
    key += posted.state;
    key += QLatin1Char('\n');
    key += posted.gstin;
    key += interState ? QLatin1Char('I') : QLatin1Char('C');
    auto it = contexts_.find(key);
    if (it == contexts_.end())
        it = contexts_.insert(key, get_party_context(party, posted, interState));
    return *it;
}

void VoucherExport::add_voucher_party_details(XmlStream& voucher, const QString& party,
                                              const VoucherView& view, bool saleSide) {
    const PartyContext& context = partyContext(party, view);
    voucher.leaf("PARTYNAME", party);
    voucher.leaf("GSTREGISTRATIONTYPE", context.registrationType);
    if (!context.state.isEmpty()) voucher.leaf("STATENAME", context.state);
    voucher.leaf("COUNTRYOFRESIDENCE", "India");
    if (!context.placeOfSupply.isEmpty()) voucher.leaf("PLACEOFSUPPLY", context.placeOfSupply);
    voucher.leaf("GSTOVRDNTAXABILITY", "Taxable");
    voucher.leaf("GSTOVRDNTYPEOFSUPPLY", "Goods");
    if (!context.gstin.isEmpty()) voucher.leaf("PARTYGSTIN", context.gstin);
    if (!firm_.gstin.isEmpty()) {
        voucher.open("GSTREGISTRATION")
            .attribute("TAXTYPE", "GST")
            .attribute("TAXREGISTRATION", firm_.gstin)
            .text(taxUnit_)
            .close();
        voucher.leaf("CMPGSTIN", firm_.gstin);
    }
    voucher.leaf("CMPGSTREGISTRATIONTYPE",
                 std::string_view(firm_.gstin.isEmpty() ? "Unregistered" : "Regular"));
    voucher.leaf("CMPGSTSTATE", firm_.state);
    voucher.leaf("BASICBUYERNAME", saleSide ? party : firm_.name);
    voucher.leaf("PARTYMAILINGNAME", party);
    voucher.leaf("PERSISTEDVIEW", "Invoice Voucher View");
    voucher.leaf("VCHENTRYMODE", "Item Invoice");
    voucher.leaf("ISINVOICE", "Yes");
    voucher.leaf("EFFECTIVEDATE", date_);
}

void VoucherExport::add_accounting_voucher_header(XmlStream& voucher, const QString& party) const {
    voucher.leaf("PARTYNAME", party);
    voucher.leaf("PARTYLEDGERNAME", party);
    voucher.leaf("PERSISTEDVIEW", "Accounting Voucher View");
    voucher.leaf("VCHENTRYMODE", "Accounting Voucher");
    voucher.leaf("ISINVOICE", "No");
    voucher.leaf("EFFECTIVEDATE", date_);
}

void VoucherExport::add_journal_voucher_header(XmlStream& voucher) const {
    voucher.leaf("PERSISTEDVIEW", "Accounting Voucher View");
    voucher.leaf("VCHENTRYMODE", "Accounting Voucher");
    voucher.leaf("ISINVOICE", "No");
    voucher.leaf("EFFECTIVEDATE", date_);
}

void VoucherExport::addNarrationFromItems(XmlStream& voucher, const QVariant& items) {
    const QString text = textOf(items);
    if (text.isEmpty()) return;
    voucher.leaf("NARRATION", QStringLiteral("Items: ") + joinedLines(text));
}

const VoucherExport::LineItem& VoucherExport::lineItem(const QString& lineName) {
    auto it = lineItems_.find(lineName);
    if (it != lineItems_.end()) return *it;
    LineItem item{lineName, QString(), "PCS"};
    if (const auto found = items_.remember_stock_item(lineName)) {
        item.name = found->name;
        item.hsn = found->hsn;
        item.unit = tallyUnitOf(found->unit);
    }
    return *lineItems_.insert(lineName, item);
}

void VoucherExport::addInventoryLine(XmlStream& voucher, const ParsedLine& line, Paise paise,
                                     bool debit, const QString& ledger) {
    const LineItem& item = lineItem(line.name);
    add_inventory_entry(voucher, item.name, line.qty, line.rate, paise, debit, ledger, item.hsn,
                        item.unit, line.gst_rate);
}

// In text order the lines (a ledger line its ledger entry, an item line its inventory entry
// allocated to the posting account), the party, then whatever else the books post: GST, "Round
// Off", and anything the lines do not stand for. A voucher without lines ("Imported from Tally")
// carries its taxable value on the posting account in the lines' place, so revenue or cost does
// not land on "Round Off". `linesDebit`: the lines are debits (purchases, credit notes).
Paise VoucherExport::invoiceEntries(XmlStream& v, const VoucherView& view,
                                    const std::vector<ParsedLine>& lines,
                                    const PostingAccount& account, bool linesDebit,
                                    const QString& party, const QString& bill) {
    const VoucherEntries entries = voucher_ledger_entries(books_, view);
    const Paise lineSign = linesDebit ? 1 : -1;
    std::vector<Place> places;
    places.reserve(lines.size() + 1);
    for (const ParsedLine& line : lines) {
        Place p;
        p.own = lineSign * to_paise(line.taxable);
        if (line.ledger) {
            p.name = line.name;
            p.key = keyOf(line.name);
            p.ledgerLine = &line;
        } else {
            p.name = account.name;
            p.key = account.key;
            p.line = &line;
        }
        places.push_back(p);
    }
    // The party side as the books have it: the party, or for Cash and Bank the settlement
    // ledger, which then stands in the party's place (settledOn).
    Place partyPlace;
    const LedgerPtr side = side_ledger(books_, view.mode, view.party, view.settlement);
    const QString settlement = settledOn(view);
    partyPlace.name = settlement.isEmpty() ? party : settlement;
    partyPlace.key = side ? LedgerKey{side, QString()}
                          : LedgerKey{nullptr, _ledger_lookup_key(textOf(view.party).trimmed())};
    partyPlace.own = -lineSign * to_paise(view.net);
    partyPlace.party = true;
    places.push_back(partyPlace);

    const std::vector<Place> extra = shareOut(entries, places);
    const auto write = [&](const Place& p, bool naturalDebit) {
        const bool debit = p.amount != 0 ? p.amount > 0 : naturalDebit;
        if (p.line) {
            addInventoryLine(v, *p.line, p.amount, debit, p.name);
        } else {
            // A cash or bank ledger keeps no bills.
            const QString reference = p.party && settlement.isEmpty() ? bill : QString();
            add_ledger_entry(v, p.name, p.amount, debit, p.party, reference,
                             p.ledgerLine ? &p.ledgerLine->gst_rate : nullptr);
        }
    };
    for (std::size_t i = 0; i < lines.size(); ++i) write(places[i], linesDebit);
    for (const Place& p : extra) {
        if (p.key == account.key) write(p, false);
    }
    write(places.back(), !linesDebit);
    for (const Place& p : extra) {
        if (!(p.key == account.key)) write(p, false);
    }
    return places.back().amount;
}

void VoucherExport::sale(const SaleRecord& s) {
    const QString party = orCash(s.customer);
    const VoucherView view = view_of(s);
    XmlStream& v = voucher(kSalesType, s.invoice_no, s.date, kInvoiceView);
    v.leaf("PARTYLEDGERNAME", partyLedgerOf(view, party));
    add_voucher_party_details(v, party, view, true);
    addNarrationFromItems(v, s.items);
    invoiceEntries(v, view, parse_sales_items(s.items), sales_, false, party, textOf(s.invoice_no));
    out_.endMessage();
}

void VoucherExport::purchase(const PurchaseRecord& p) {
    const QString party = orCash(p.supplier);
    const VoucherView view = view_of(p);
    XmlStream& v = voucher(kPurchaseType, p.invoice_no, p.date, kInvoiceView);
    v.leaf("PARTYLEDGERNAME", partyLedgerOf(view, party));
    add_voucher_party_details(v, party, view, false);
    addNarrationFromItems(v, p.items);
    const QString bill = textOf(p.invoice_no).trimmed();
    if (!bill.isEmpty()) {
        v.leaf("REFERENCE", bill);
        v.leaf("REFERENCEDATE", date_);
        v.leaf("BASICBUYERSSALESTAXNO", bill);
    }
    invoiceEntries(v, view, parse_purchase_items(p.items), purchase_, true, party, bill);
    out_.endMessage();
}

void VoucherExport::debitNote(const DebitNoteRecord& n) {
    if (textOf(n.note_no).trimmed().isEmpty()) return;
    const QString party = orCash(n.supplier);
    const VoucherView view = view_of(n);
    XmlStream& v = voucher(kDebitNoteType, n.note_no, n.date, kInvoiceView);
    addNarrationFromItems(v, n.items);
    v.leaf("PARTYLEDGERNAME", partyLedgerOf(view, party));
    add_voucher_party_details(v, party, view, false);
    invoiceEntries(v, view, parse_sales_items(n.items), purchase_, false, party, textOf(n.note_no));
    out_.endMessage();
}

void VoucherExport::creditNote(const CreditNoteRecord& n) {
    if (textOf(n.note_no).trimmed().isEmpty()) return;
    const QString party = orCash(n.customer);
    const VoucherView view = view_of(n);
    XmlStream& v = voucher(kCreditNoteType, n.note_no, n.date, kInvoiceView);
    addNarrationFromItems(v, n.items);
    v.leaf("PARTYLEDGERNAME", partyLedgerOf(view, party));
    add_voucher_party_details(v, party, view, true);
    invoiceEntries(v, view, parse_sales_items(n.items), sales_, true, party, textOf(n.note_no));
    out_.endMessage();
}

// The books post a Cash or Bank invoice's party side straight to the cash or bank ledger (the
// one the voucher names, else the default), and Tally is given the invoice the same way, as a
// cash sale is entered there: that ledger is the party ledger, and the party's own name stays in
// the buyer's details. So the file needs no ledger for a walk-in party (the default "CASH SALE"
// included), and Tally's cash and party ledgers end where the books' do. Books without such a
// ledger keep the amount on the party, and so does the file.
QString VoucherExport::settledOn(const VoucherView& view) const {
    const QString how = textOf(view.mode);
    if (how != QLatin1String("Cash") && how != QLatin1String("Bank")) return QString();
    const LedgerPtr ledger = side_ledger(books_, view.mode, view.party, view.settlement);
    return ledger ? textOf(ledger->name).trimmed() : QString();
}

// The first ledger debited and the second credited, each with the books' amount: a stored
// negative amount is posted the other way round, and written so.
void VoucherExport::pairEntries(XmlStream& v, const VoucherView& view, const QString& debitLedger,
                                const QString& creditLedger, bool journal) {
    const Paise amount = to_paise(view.amount);
    std::vector<Place> places(2);
    places[0].name = debitLedger;
    places[0].key = keyOf(debitLedger);
    places[0].own = amount;
    places[1].name = creditLedger;
    places[1].key = keyOf(creditLedger);
    places[1].own = -amount;
    const std::vector<Place> extra = shareOut(voucher_ledger_entries(books_, view), places);
    places.insert(places.end(), extra.begin(), extra.end());
    for (const Place& p : places) {
        if (journal) {
            add_journal_ledger_entry(v, p.name, p.amount, p.amount > 0);
        } else {
            add_ledger_entry(v, p.name, p.amount, p.amount > 0);
        }
    }
}

void VoucherExport::receipt(const ReceiptRecord& r) {
    XmlStream& v = voucher(kReceiptType, r.voucher_no, r.date, kAccountingView);
    if (!textOf(r.narration).isEmpty()) v.leaf("NARRATION", textOf(r.narration));
    QString party = textOf(r.received_from);
    if (party.isEmpty()) party = textOf(r.deposit_to);
    if (party.isEmpty()) party = QStringLiteral("Cash");
    add_accounting_voucher_header(v, party);
    pairEntries(v, view_of(r), textOf(r.deposit_to), textOf(r.received_from), false);
    out_.endMessage();
}

void VoucherExport::payment(const PaymentRecord& p) {
    XmlStream& v = voucher(kPaymentType, p.voucher_no, p.date, kAccountingView);
    if (!textOf(p.narration).isEmpty()) v.leaf("NARRATION", textOf(p.narration));
    QString party = textOf(p.pay_to);
    if (party.isEmpty()) party = textOf(p.payment_from);
    if (party.isEmpty()) party = QStringLiteral("Cash");
    add_accounting_voucher_header(v, party);
    pairEntries(v, view_of(p), textOf(p.pay_to), textOf(p.payment_from), false);
    out_.endMessage();
}

void VoucherExport::journal(const JournalEntryRecord& j) {
    XmlStream& v = voucher(kJournalType, j.voucher_no, j.date, kAccountingView);
    if (!textOf(j.narration).isEmpty()) v.leaf("NARRATION", textOf(j.narration));
    add_journal_voucher_header(v);
    pairEntries(v, view_of(j), textOf(j.debit_ledger), textOf(j.credit_ledger), true);
    out_.endMessage();
}

void VoucherExport::stockJournal(const StockJournalRecord& s) {
    XmlStream& v = voucher(kStockJournalType, s.voucher_no, s.date, kInventoryView);
    if (!textOf(s.narration).isEmpty()) v.leaf("NARRATION", textOf(s.narration));
    v.leaf("PERSISTEDVIEW", "Inventory Voucher View");
    v.leaf("ISINVOICE", "No");
    v.leaf("EFFECTIVEDATE", date_);
    auto addLines = [&](const std::vector<StockJournalLine>& lines, bool outward) {
        for (const StockJournalLine& line : lines) {
            for (const auto& field :
                 {std::make_pair(&line.name, "name"), std::make_pair(&line.qty, "qty"),
                  std::make_pair(&line.rate, "rate")}) {
                if (!field.first->isValid()) {
                    throw ZuboError(QStringLiteral("Stock journal %1: a line without %2")
                                        .arg(textOf(s.voucher_no), QLatin1String(field.second)));
                }
            }
            const double qty = safe_float(line.qty);
            const double rate = safe_float(line.rate);
            const LineItem& item = lineItem(textOf(line.name).trimmed());
            add_stock_journal_inventory_entry(v, item.name, qty, rate, money(qty * rate), outward,
                                              item.unit);
        }
    };
    addLines(s.consumption_items, true);
    addLines(s.production_items, false);
    out_.endMessage();
}

template <class List, class Keep>
std::vector<typename List::value_type> selected(const List& list, Keep keep) {
    std::vector<typename List::value_type> out;
    for (const auto& record : list) {
        if (keep(record->date)) out.push_back(record);
    }
    return out;
}

}  // namespace

ExportResult write_tally_transactions(const Books& books, const QString& path,
                                      const std::optional<ExportPeriod>& period,
                                      const QString& newline, const ExportProgress& progress,
                                      const StepRunner& runner) {
    ExportResult result;
    const auto keep = [&period](const QVariant& date) {
        return !period || date_in_period(date, *period);
    };
    const auto sales = selected(books.sales, keep);
    const auto purchases = selected(books.purchases, keep);
    const auto debitNotes = selected(books.debit_notes, keep);
    const auto creditNotes = selected(books.credit_notes, keep);
    const auto receipts = selected(books.receipts, keep);
    const auto payments = selected(books.payments, keep);
    const auto journals = selected(books.journal_entries, keep);
    const auto stockJournals = selected(books.stock_journals, keep);
    if (period && sales.empty() && purchases.empty() && debitNotes.empty() && creditNotes.empty() &&
        receipts.empty() && payments.empty() && journals.empty() && stockJournals.empty()) {
        result.outcome = ExportResult::Outcome::NoTransactions;
        return result;
    }
    try {
        // The vouchers file carries no dates of the day; the company is named as in the masters
        // file (trimmed, "ZUBO" when nothing is left).
        const TallyFirm firm = tally_firm(books.user, QDate());
        writeFileAtomically(
            path,
            [&](QIODevice& device) {
                EnvelopeWriter out(device, newline, QStringLiteral("Vouchers"), firm.name,
                                   QStringLiteral("Ignore Duplicates"));
                VoucherExport vouchers(books, out, firm);
                const int total = static_cast<int>(
                    sales.size() + purchases.size() + debitNotes.size() + creditNotes.size() +
                    receipts.size() + payments.size() + journals.size() + stockJournals.size());
                int done = 0;
                const auto each = [&](const auto& list, auto write) {
                    for (const auto& r : list) {
                        (vouchers.*write)(*r);
                        if (++done % kExportProgressStep == 0 && progress) progress(done, total);
                    }
                };
                each(sales, &VoucherExport::sale);
                each(purchases, &VoucherExport::purchase);
                each(debitNotes, &VoucherExport::debitNote);
                each(creditNotes, &VoucherExport::creditNote);
                each(receipts, &VoucherExport::receipt);
                each(payments, &VoucherExport::payment);
                each(journals, &VoucherExport::journal);
                each(stockJournals, &VoucherExport::stockJournal);
                // The last part waits for the ones before it to reach the device.
                run_step(runner, "finish", [&out] { out.finish(); });
                if (progress) progress(total, total);
                result.messages = out.messageCount();
            },
            runner);
        result.outcome = ExportResult::Outcome::Written;
    } catch (const ZuboError& e) {
        result.error = e.message();
    } catch (const std::exception& e) {
        result.error = QString::fromLocal8Bit(e.what());
    }
    return result;
}

}  // namespace zubo::interchange
