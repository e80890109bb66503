// The vouchers file: every voucher with its header and entries, written one at a time.
#include "common/errors.h"
#include "common/records.h"
#include "interchange/tally_common.h"
#include "interchange/tally_entries.h"
#include "interchange/tally_export.h"
#include "interchange/tally_items.h"
#include "store/books.h"
#include "store/reversal.h"

#include <QCryptographicHash>

#include <exception>

namespace zubo::interchange {

bool date_in_period(const QVariant& date, const ExportPeriod& period) {
    const QString text = textOf(date).trimmed();
    if (text.isEmpty()) return false;
    const QString from = period.from.toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = period.to.toString(QStringLiteral("yyyy-MM-dd"));
    return from <= text && text <= to;
}

namespace {

QString orCash(const QVariant& party) {
    const QString name = textOf(party).trimmed();
    return name.isEmpty() ? QStringLiteral("Cash") : name;
}

QString noHyphens(const QVariant& date) { return textOf(date).remove(QLatin1Char('-')); }

struct PartyContext {
    QString gstin;
    QString registrationType;
    QString state;
};

class VoucherExport {
public:
    VoucherExport(const Books& books, EnvelopeWriter& out, const TallyFirm& firm)
        : books_(books), out_(out), items_(books.inventory_items), firm_(firm) {
        taxUnit_ = firm_.state + QStringLiteral(" Registration");
        salesLedger_ = postingLedger({QStringLiteral("SALES"), QStringLiteral("SALES ACCC")},
                                     QStringLiteral("Sales Accounts"), QStringLiteral("SALES"));
        purchaseLedger_ = postingLedger({QStringLiteral("PURCHASE")},
                                        QStringLiteral("Purchase Accounts"),
                                        QStringLiteral("PURCHASE"));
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
    QString postingLedger(const QStringList& names, const QString& group, const QString& fallback) {
        for (const QString& name : names) {
            if (const LedgerPtr ledger = books_.find_ledger_by_name(name)) return textOf(ledger->name);
        }
        if (const LedgerPtr ledger = books_.find_ledger_by_group({group})) return textOf(ledger->name);
        return fallback;
    }

    std::unique_ptr<XmlElement> voucher(const QString& type, const QVariant& number,
                                        const QVariant& date);
    void set_remote_id(XmlElement& voucher, const QString& type, const QVariant& number,
                       const QVariant& date);
    PartyContext get_party_context(const QString& party) const;
    void add_voucher_party_details(XmlElement& voucher, const QString& party, bool saleSide,
                                   const QVariant& date) const;
    static void add_accounting_voucher_header(XmlElement& voucher, const QString& party,
                                              const QVariant& date);
    static void add_journal_voucher_header(XmlElement& voucher, const QVariant& date);
    static void addNarrationFromItems(XmlElement& voucher, const QVariant& items);
    void addInventoryLine(XmlElement& voucher, const ParsedLine& line, bool debit,
                          const QString& ledger);
    // Cash or Bank settlement: the receipt or payment voucher that goes with an invoice.
    void automatic(const QVariant& mode, const QString& type, const QString& number,
                   const QString& narration, const QVariant& date, const QString& party,
                   bool partyPays, const QVariant& amount);

    const Books& books_;
    EnvelopeWriter& out_;
    StockItemResolver items_;
    TallyFirm firm_;
    QString taxUnit_;
    QString salesLedger_;
    QString purchaseLedger_;
};

std::unique_ptr<XmlElement> VoucherExport::voucher(const QString& type, const QVariant& number,
                                                   const QVariant& date) {
    auto v = std::make_unique<XmlElement>(QStringLiteral("VOUCHER"));
    // Every header sets OBJVIEW; placed now so the attribute order is fixed.
    v->set("VCHTYPE", type).set("ACTION", QStringLiteral("Create")).set("OBJVIEW", QString());
    v->add("DATE", noHyphens(date));
    v->add("VOUCHERTYPENAME", type);
    v->add("VOUCHERNUMBER", textOf(number));
    set_remote_id(*v, type, number, date);
    return v;
}

// Identity follows type, date and number alone, so Tally drops a voucher it already holds.
void VoucherExport::set_remote_id(XmlElement& voucher, const QString& type, const QVariant& number,
                                  const QVariant& date) {
    const QString remoteId = QStringLiteral("ZUBO:") + type.trimmed().toUpper() +
                             QLatin1Char(':') + noHyphens(date) + QLatin1Char(':') +
                             textOf(number).trimmed();
    const QByteArray digest =
        QCryptographicHash::hash(remoteId.toUtf8(), QCryptographicHash::Md5).toHex().toUpper();
    voucher.add("GUID", QString::fromLatin1(digest));
    voucher.add("REMOTEID", remoteId);
    voucher.add("REMOTEALTKEY", remoteId);
}

PartyContext VoucherExport::get_party_context(const QString& party) const {
    PartyContext context;
    const LedgerPtr ledger = books_.find_ledger_by_name(party);
    if (ledger) context.gstin = textOf(ledger->gst_number).trimmed();
    QString type = ledger ? textOf(ledger->gst_type).trimmed() : QString();
    if (type.isEmpty()) {
        type = context.gstin.isEmpty() ? QStringLiteral("Unregistered/Consumer")
                                       : QStringLiteral("Regular");
    }
    if (context.gstin.isEmpty() &&
        (type == QLatin1String("Regular") || type == QLatin1String("Unregistered"))) {
        type = QStringLiteral("Unregistered/Consumer");
    }
    context.registrationType = type;
    context.state = ledger ? textOf(ledger->state).trimmed() : QString();
    if (context.state.isEmpty()) {
        QString code = QStringLiteral("08");
        if (context.gstin.size() >= 2) {
            code = context.gstin.left(2);
        } else if (firm_.gstin.size() >= 2) {
            code = firm_.gstin.left(2);
        }
        context.state = state_for_code(code);
        if (context.state.isEmpty()) context.state = firm_.state;
    }
    return context;
}

void VoucherExport::add_voucher_party_details(XmlElement& voucher, const QString& party,
                                              bool saleSide, const QVariant& date) const {
    const PartyContext context = get_party_context(party);
    voucher.set("OBJVIEW", QStringLiteral("Invoice Voucher View"));
    voucher.add("PARTYNAME", party);
    voucher.add("GSTREGISTRATIONTYPE", context.registrationType);
    voucher.add("STATENAME", context.state);
    voucher.add("COUNTRYOFRESIDENCE", QStringLiteral("India"));
    voucher.add("PLACEOFSUPPLY", context.state);
    voucher.add("GSTOVRDNTAXABILITY", QStringLiteral("Taxable"));
    voucher.add("GSTOVRDNTYPEOFSUPPLY", QStringLiteral("Goods"));
    if (!context.gstin.isEmpty()) voucher.add("PARTYGSTIN", context.gstin);
    if (!firm_.gstin.isEmpty()) {
        XmlElement& registration = voucher.add("GSTREGISTRATION", taxUnit_);
        registration.set("TAXTYPE", QStringLiteral("GST")).set("TAXREGISTRATION", firm_.gstin);
        voucher.add("CMPGSTIN", firm_.gstin);
    }
    voucher.add("CMPGSTREGISTRATIONTYPE",
                firm_.gstin.isEmpty() ? QStringLiteral("Unregistered") : QStringLiteral("Regular"));
    voucher.add("CMPGSTSTATE", firm_.state);
    voucher.add("BASICBUYERNAME", saleSide ? party : firm_.name);
    voucher.add("PARTYMAILINGNAME", party);
    voucher.add("PERSISTEDVIEW", QStringLiteral("Invoice Voucher View"));
    voucher.add("VCHENTRYMODE", QStringLiteral("Item Invoice"));
    voucher.add("ISINVOICE", QStringLiteral("Yes"));
    voucher.add("EFFECTIVEDATE", noHyphens(date));
}

void VoucherExport::add_accounting_voucher_header(XmlElement& voucher, const QString& party,
                                                  const QVariant& date) {
    voucher.set("OBJVIEW", QStringLiteral("Accounting Voucher View"));
    voucher.add("PARTYNAME", party);
    voucher.add("PARTYLEDGERNAME", party);
    voucher.add("PERSISTEDVIEW", QStringLiteral("Accounting Voucher View"));
    voucher.add("VCHENTRYMODE", QStringLiteral("Accounting Voucher"));
    voucher.add("ISINVOICE", QStringLiteral("No"));
    voucher.add("EFFECTIVEDATE", noHyphens(date));
}

void VoucherExport::add_journal_voucher_header(XmlElement& voucher, const QVariant& date) {
    voucher.set("OBJVIEW", QStringLiteral("Accounting Voucher View"));
    voucher.add("PERSISTEDVIEW", QStringLiteral("Accounting Voucher View"));
    voucher.add("VCHENTRYMODE", QStringLiteral("Accounting Voucher"));
    voucher.add("ISINVOICE", QStringLiteral("No"));
    voucher.add("EFFECTIVEDATE", noHyphens(date));
}

void VoucherExport::addNarrationFromItems(XmlElement& voucher, const QVariant& items) {
    const QString text = textOf(items);
    if (text.isEmpty()) return;
    voucher.add("NARRATION", QStringLiteral("Items: ") + splitLines(text).join(QStringLiteral(" | ")));
}

void VoucherExport::addInventoryLine(XmlElement& voucher, const ParsedLine& line, bool debit,
                                     const QString& ledger) {
    ResolvedItem item;
    if (const auto found = items_.remember_stock_item(line.name)) {
        item = *found;
    } else {
        item.name = line.name;
        item.unit = QStringLiteral("PCS");
    }
    add_inventory_entry(voucher, item.name, line.qty, line.rate, money(line.taxable), debit,
                        ledger, item.hsn, item.unit, line.gst_rate);
}

// A voucher taken from Tally holds no lines ("Imported from Tally"): its taxable value goes to
// the posting ledger as one line, so revenue or cost does not land on "Round Off".
std::vector<ParsedLine> withStoredTaxable(std::vector<ParsedLine> lines, const QVariant& taxable,
                                          const QString& ledger) {
    if (!lines.empty()) return lines;
    ParsedLine line;
    line.name = ledger;
    line.ledger = true;
    line.taxable = line.rate = numberOf(taxable);
    lines.push_back(line);
    return lines;
}

void VoucherExport::sale(const SaleRecord& s) {
    const QString type = QStringLiteral("Sales");
    const QString party = orCash(s.customer);
    auto v = voucher(type, s.invoice_no, s.date);
    v->add("PARTYLEDGERNAME", party);
    add_voucher_party_details(*v, party, true, s.date);
    addNarrationFromItems(*v, s.items);
    const std::vector<ParsedLine> lines =
        withStoredTaxable(parse_sales_items(s.items), s.taxable_amount, salesLedger_);
    for (const ParsedLine& line : lines) {
        if (line.ledger) {
            add_ledger_entry(*v, line.name, money(line.taxable), false);
        } else {
            addInventoryLine(*v, line, false, salesLedger_);
        }
    }
    const std::int64_t total = money(s.total_amount);
    add_ledger_entry(*v, party, total, true, true, textOf(s.invoice_no));
    const std::int64_t gst = add_gst_ledger_entries(*v, books_, party, s.gst_amount, true);
    add_round_off_entry(*v, round_off_of(total, lines, gst), true);
    out_.writeMessage(std::move(v));
    automatic(s.payment_mode, QStringLiteral("Receipt"), QStringLiteral("R-") + textOf(s.invoice_no),
              QStringLiteral("Auto Receipt for Sales ") + textOf(s.invoice_no), s.date, party, true,
              s.total_amount);
}

void VoucherExport::purchase(const PurchaseRecord& p) {
    const QString type = QStringLiteral("Purchase");
    const QString party = orCash(p.supplier);
    auto v = voucher(type, p.invoice_no, p.date);
    v->add("PARTYLEDGERNAME", party);
    add_voucher_party_details(*v, party, false, p.date);
    addNarrationFromItems(*v, p.items);
    const QString bill = textOf(p.invoice_no).trimmed();
    if (!bill.isEmpty()) {
        v->add("REFERENCE", bill);
        v->add("REFERENCEDATE", noHyphens(p.date));
        v->add("BASICBUYERSSALESTAXNO", bill);
    }
    const std::vector<ParsedLine> lines =
        withStoredTaxable(parse_purchase_items(p.items), p.taxable_amount, purchaseLedger_);
    for (const ParsedLine& line : lines) {
        if (line.ledger) {
            add_ledger_entry(*v, line.name, money(line.taxable), true);
        } else {
            addInventoryLine(*v, line, true, purchaseLedger_);
        }
    }
    const std::int64_t net = money(p.net_amount);
    add_ledger_entry(*v, party, net, false, true, bill);
    const std::int64_t gst = add_gst_ledger_entries(*v, books_, party, p.gst_amount, false);
    add_round_off_entry(*v, round_off_of(net, lines, gst), false);
    out_.writeMessage(std::move(v));
    automatic(p.payment_mode, QStringLiteral("Payment"), QStringLiteral("P-") + textOf(p.invoice_no),
              QStringLiteral("Auto Payment for Purchase ") + textOf(p.invoice_no), p.date, party,
              false, p.net_amount);
}

void VoucherExport::debitNote(const DebitNoteRecord& n) {
    if (textOf(n.note_no).trimmed().isEmpty()) return;
    const QString type = QStringLiteral("Debit Note");
    const QString party = orCash(n.supplier);
    auto v = voucher(type, n.note_no, n.date);
    addNarrationFromItems(*v, n.items);
    v->add("PARTYLEDGERNAME", party);
    add_voucher_party_details(*v, party, false, n.date);
    const std::vector<ParsedLine> lines = parse_sales_items(n.items);
    for (const ParsedLine& line : lines) addInventoryLine(*v, line, false, purchaseLedger_);
    const std::int64_t net = money(n.net_amount);
    add_ledger_entry(*v, party, net, true, true, textOf(n.note_no));
    const std::int64_t gst = add_gst_return_entries(*v, books_, party, n.gst_amount, true);
    add_round_off_entry(*v, round_off_of(net, lines, gst), true);
    out_.writeMessage(std::move(v));
    automatic(n.mode, QStringLiteral("Receipt"), QStringLiteral("R-") + textOf(n.note_no),
              QStringLiteral("Auto Receipt for Debit Note ") + textOf(n.note_no), n.date, party,
              true, n.net_amount);
}

void VoucherExport::creditNote(const CreditNoteRecord& n) {
    if (textOf(n.note_no).trimmed().isEmpty()) return;
    const QString type = QStringLiteral("Credit Note");
    const QString party = orCash(n.customer);
    auto v = voucher(type, n.note_no, n.date);
    addNarrationFromItems(*v, n.items);
    v->add("PARTYLEDGERNAME", party);
    add_voucher_party_details(*v, party, true, n.date);
    const std::vector<ParsedLine> lines = parse_sales_items(n.items);
    for (const ParsedLine& line : lines) addInventoryLine(*v, line, true, salesLedger_);
    const std::int64_t net = money(n.net_amount);
    add_ledger_entry(*v, party, net, false, true, textOf(n.note_no));
    const std::int64_t gst = add_gst_return_entries(*v, books_, party, n.gst_amount, false);
    add_round_off_entry(*v, round_off_of(net, lines, gst), false);
    out_.writeMessage(std::move(v));
    automatic(n.mode, QStringLiteral("Payment"), QStringLiteral("P-") + textOf(n.note_no),
              QStringLiteral("Auto Payment for Credit Note ") + textOf(n.note_no), n.date, party,
              false, n.net_amount);
}

// partyPays: a receipt that debits cash or bank and credits the party; else a payment that
// debits the party and credits cash or bank.
void VoucherExport::automatic(const QVariant& mode, const QString& type, const QString& number,
                              const QString& narration, const QVariant& date, const QString& party,
                              bool partyPays, const QVariant& amount) {
    const QString how = textOf(mode).trimmed();
    QString settlement;
    if (how == QLatin1String("Cash")) {
        const LedgerPtr cash = books_.find_ledger_by_group({QStringLiteral("Cash-in-Hand")});
        settlement = cash ? textOf(cash->name) : QStringLiteral("Cash");
    } else if (how == QLatin1String("Bank")) {
        const LedgerPtr bank = books_.find_ledger_by_group({QStringLiteral("Bank Accounts")});
        settlement = bank ? textOf(bank->name) : QStringLiteral("Bank");
    } else {
        return;
    }
    auto v = voucher(type, number, date);
    v->add("NARRATION", narration);
    add_accounting_voucher_header(*v, party, date);
    const std::int64_t paise = money(amount);
    add_ledger_entry(*v, partyPays ? settlement : party, paise, true);
    add_ledger_entry(*v, partyPays ? party : settlement, paise, false);
    out_.writeMessage(std::move(v));
}

void VoucherExport::receipt(const ReceiptRecord& r) {
    auto v = voucher(QStringLiteral("Receipt"), r.voucher_no, r.date);
    if (!textOf(r.narration).isEmpty()) v->add("NARRATION", textOf(r.narration));
    QString party = textOf(r.received_from);
    if (party.isEmpty()) party = textOf(r.deposit_to);
    if (party.isEmpty()) party = QStringLiteral("Cash");
    add_accounting_voucher_header(*v, party, r.date);
    const std::int64_t paise = money(r.amount);
    add_ledger_entry(*v, textOf(r.deposit_to), paise, true);
    add_ledger_entry(*v, textOf(r.received_from), paise, false);
    out_.writeMessage(std::move(v));
}

void VoucherExport::payment(const PaymentRecord& p) {
    auto v = voucher(QStringLiteral("Payment"), p.voucher_no, p.date);
    if (!textOf(p.narration).isEmpty()) v->add("NARRATION", textOf(p.narration));
    QString party = textOf(p.pay_to);
    if (party.isEmpty()) party = textOf(p.payment_from);
    if (party.isEmpty()) party = QStringLiteral("Cash");
    add_accounting_voucher_header(*v, party, p.date);
    const std::int64_t paise = money(p.amount);
    add_ledger_entry(*v, textOf(p.pay_to), paise, true);
    add_ledger_entry(*v, textOf(p.payment_from), paise, false);
    out_.writeMessage(std::move(v));
}

void VoucherExport::journal(const JournalEntryRecord& j) {
    auto v = voucher(QStringLiteral("Journal"), j.voucher_no, j.date);
    if (!textOf(j.narration).isEmpty()) v->add("NARRATION", textOf(j.narration));
    add_journal_voucher_header(*v, j.date);
    const std::int64_t paise = money(j.amount);
    add_journal_ledger_entry(*v, textOf(j.debit_ledger), paise, true);
    add_journal_ledger_entry(*v, textOf(j.credit_ledger), paise, false);
    out_.writeMessage(std::move(v));
}

void VoucherExport::stockJournal(const StockJournalRecord& s) {
    auto v = voucher(QStringLiteral("Stock Journal"), s.voucher_no, s.date);
    if (!textOf(s.narration).isEmpty()) v->add("NARRATION", textOf(s.narration));
    v->set("OBJVIEW", QStringLiteral("Inventory Voucher View"));
    v->add("PERSISTEDVIEW", QStringLiteral("Inventory Voucher View"));
    v->add("ISINVOICE", QStringLiteral("No"));
    v->add("EFFECTIVEDATE", noHyphens(s.date));
    auto addLines = [&](const std::vector<StockJournalLine>& lines, bool outward) {
        for (const StockJournalLine& line : lines) {
            for (const auto& field : {std::make_pair(&line.name, "name"),
                                      std::make_pair(&line.qty, "qty"),
                                      std::make_pair(&line.rate, "rate")}) {
                if (!field.first->isValid()) {
                    throw ZuboError(QStringLiteral("Stock journal %1: a line without %2")
                                        .arg(textOf(s.voucher_no), QLatin1String(field.second)));
                }
            }
            const double qty = safe_float(line.qty);
            const double rate = safe_float(line.rate);
            ResolvedItem item;
            if (const auto found = items_.remember_stock_item(textOf(line.name))) {
                item = *found;
            } else {
                item.name = textOf(line.name).trimmed();
                item.unit = QStringLiteral("PCS");
            }
            add_stock_journal_inventory_entry(*v, item.name, qty, rate, money(qty * rate), outward,
                                              item.unit);
        }
    };
    addLines(s.consumption_items, true);
    addLines(s.production_items, false);
    out_.writeMessage(std::move(v));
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
                                      const QString& newline) {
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
    if (period && sales.empty() && purchases.empty() && debitNotes.empty() &&
        creditNotes.empty() && receipts.empty() && payments.empty() && journals.empty() &&
        stockJournals.empty()) {
        result.outcome = ExportResult::Outcome::NoTransactions;
        return result;
    }
    try {
        // The vouchers file carries no dates of the day; the company is named as in the masters
        // file (trimmed, "ZUBO" when nothing is left).
        const TallyFirm firm = tally_firm(books.user, QDate());
        writeFileAtomically(path, [&](QIODevice& device) {
            EnvelopeWriter out(device, newline, QStringLiteral("Vouchers"), firm.name,
                               QStringLiteral("Ignore Duplicates"));
            VoucherExport vouchers(books, out, firm);
            for (const auto& r : sales) vouchers.sale(*r);
            for (const auto& r : purchases) vouchers.purchase(*r);
            for (const auto& r : debitNotes) vouchers.debitNote(*r);
            for (const auto& r : creditNotes) vouchers.creditNote(*r);
            for (const auto& r : receipts) vouchers.receipt(*r);
            for (const auto& r : payments) vouchers.payment(*r);
            for (const auto& r : journals) vouchers.journal(*r);
            for (const auto& r : stockJournals) vouchers.stockJournal(*r);
            out.finish();
            result.messages = out.messageCount();
        });
        result.outcome = ExportResult::Outcome::Written;
    } catch (const ZuboError& e) {
        result.error = e.message();
    } catch (const std::exception& e) {
        result.error = QString::fromLocal8Bit(e.what());
    }
    return result;
}

}  // namespace zubo::interchange
