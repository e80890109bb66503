#include "interchange/tally_import.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

#include "common/errors.h"
#include "common/logging.h"
#include "common/master_bounds.h"
#include "common/numbers.h"
#include "interchange/beside_window.h"
#include "interchange/xml_reading.h"
#include "store/books.h"

namespace zubo::interchange {

namespace {

const Logger kLog("zubo.interchange");

// A number as Tally writes one; nullopt for anything else (no value, "abc", "nan", "inf").
std::optional<double> numberIn(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    double value = 0.0;
    if (!parseNumber(*text, &value)) return std::nullopt;
    return value;
}

// The run of digits, "." and "-" a quantity text begins with ("1,200 PCS" reads 1), as a number;
// 0 without such a run or when it is no number.
double leadingQuantity(const QString& text) {
    static const QRegularExpression run(QStringLiteral("^\\s*([0-9.\\-]+)"));
    const QRegularExpressionMatch m = run.match(text);
    if (!m.hasMatch()) return 0.0;
    double value = 0.0;
    return parseNumber(m.captured(1), &value) ? value : 0.0;
}

bool isBlankText(const std::optional<QString>& text) { return !text || text->isEmpty(); }

// ---------------------------------------------------------------------------------------------
// What a masters file says, before anything is applied

struct ParsedLedger {
    QString name;
    QString group;
    QString openingType;
    double openingAmount = 0.0;
    QString address;
    QString gstNumber;
    QString gstType;
};

// Fields a file may leave out: over an existing item only those it carries change.
struct ParsedItem {
    QString name;
    QString unit;
    QString hsnCode;
    std::optional<QString> gst;
    std::optional<QString> openingQty;
    std::optional<QString> description;
    std::optional<QString> purchasePrice;
};

// A master the books could not hold as the masters' own forms would: the file is refused there,
// naming it, before anything changes.
[[noreturn]] void refuseMaster(const char* kind, const QString& name, const QString& why) {
    throw ZuboError(QStringLiteral("%1 '%2': %3").arg(QLatin1String(kind), name, why));
}

ParsedLedger readLedger(const XmlNode& node) {
    ParsedLedger ledger;
    ledger.name = node.attribute(QStringLiteral("NAME"));
    ledger.group = node.childText(QStringLiteral("PARENT")).value_or(QString());
    // Text that is no number opens at 0; a number the ledger form would refuse refuses the file.
    const std::optional<QString> openingText = node.childText(QStringLiteral("OPENINGBALANCE"));
    std::optional<double> opening = numberIn(openingText);
    if (opening) {
        opening = parse_opening_amount(*openingText);
        if (!opening) refuseMaster("Ledger", ledger.name, opening_amount_refused());
    }
    if (opening && *opening < 0) {
        ledger.openingType = QStringLiteral("DR");
        ledger.openingAmount = -*opening;
    } else {
        ledger.openingType = QStringLiteral("CR");
        ledger.openingAmount = opening ? *opening + 0.0 : 0.0;
    }
    QStringList address;
    if (const XmlNode* mailing = node.child(QStringLiteral("LEDMAILINGDETAILS.LIST"))) {
        if (const XmlNode* list = mailing->child(QStringLiteral("ADDRESS.LIST"))) {
            for (const auto& line : list->children) {
                if (line->name == QLatin1String("ADDRESS") && !line->text.isEmpty()) {
                    address << line->text;
                }
            }
        }
    }
    ledger.address = address.join(QStringLiteral(", "));
    if (const XmlNode* gst = node.child(QStringLiteral("LEDGSTREGDETAILS.LIST"))) {
        ledger.gstNumber = gst->childText(QStringLiteral("GSTIN")).value_or(QString());
        ledger.gstType = gst->childText(QStringLiteral("GSTREGISTRATIONTYPE")).value_or(QString());
    }
    if (ledger.gstType.isEmpty()) ledger.gstType = QStringLiteral("Regular");
    return ledger;
}

std::optional<ParsedItem> readItem(const XmlNode& node) {
    ParsedItem item;
    item.name = node.attribute(QStringLiteral("NAME"));
    if (item.name.isEmpty()) item.name = node.childText(QStringLiteral("NAME")).value_or(QString());
    if (item.name.isEmpty()) return std::nullopt;

    item.unit = node.childText(QStringLiteral("BASEUNITS")).value_or(QString());
    if (item.unit.isEmpty()) item.unit = QStringLiteral("PCS");

    if (const XmlNode* hsn = node.firstDescendant(QStringLiteral("HSNCODE")))
        item.hsnCode = hsn->text;
    if (item.hsnCode.isEmpty()) {
        if (const XmlNode* details = node.firstDescendant(QStringLiteral("HSNDETAILS.LIST"))) {
            item.hsnCode = details->childText(QStringLiteral("HSNCODE")).value_or(QString());
        }
    }

    // The IGST rate is the item's rate; the export leaves GSTRATE out for 0%. The rate must be
    // one of the list's as written ("18.00" is 18%): cutting 12.5 to 12% would tax every line of
    // the item at a rate the file never gave it.
    std::optional<double> rate;
    std::vector<const XmlNode*> rates;
    node.descendants(QStringLiteral("RATEDETAILS.LIST"), &rates);
    for (const XmlNode* detail : rates) {
        const QString head =
            detail->childText(QStringLiteral("GSTRATEDUTYHEAD")).value_or(QString());
        if (!head.contains(QLatin1String("IGST"))) continue;
        const std::optional<QString> rateText = detail->childText(QStringLiteral("GSTRATE"));
        if (!rateText) {
            rate = 0.0;
        } else if (const std::optional<double> parsed = numberIn(rateText)) {
            rate = *parsed;
        }
    }
    if (rate) {
        for (const QString& entry : gst_rate_options()) {
            if (*rate == entry.chopped(1).toDouble()) item.gst = entry;
        }
        if (!item.gst) refuseMaster("Stock item", item.name, stock_item_gst_refused());
    }

    const auto bounded = [&item](double value) {
        if (!within_amount_bound(value))
            refuseMaster("Stock item", item.name, stock_item_numbers_refused());
        return value;
    };
    const std::optional<QString> opening = node.childText(QStringLiteral("OPENINGBALANCE"));
    if (!isBlankText(opening)) {
        item.openingQty = fixed(bounded(leadingQuantity(*opening)), 2);
    } else {
        std::vector<const XmlNode*> batches;
        node.descendants(QStringLiteral("OPENINGBATCHALLOCATIONS.LIST"), &batches);
        if (!batches.empty()) {
            double sum = 0.0;
            for (const XmlNode* batch : batches) {
                sum += leadingQuantity(
                    batch->childText(QStringLiteral("OPENINGQTY")).value_or(QString()));
            }
            item.openingQty = fixed(bounded(sum > 0 ? sum : 0.0), 2);
        }
    }

    item.description = node.childText(QStringLiteral("DESCRIPTION"));
    if (const XmlNode* cost = node.firstDescendant(QStringLiteral("STANDARDCOST"))) {
        const double price = bounded(numberIn(cost->text).value_or(0.0));
        // A price is never below zero, as on the form: no line could be written at it.
        if (price < 0.0) refuseMaster("Stock item", item.name, stock_item_numbers_refused());
        item.purchasePrice = fixed(price, 2);
    }
    return item;
}

// ---------------------------------------------------------------------------------------------
// Working on copies

template <class R>
std::vector<std::shared_ptr<R>> deepCopy(const std::vector<std::shared_ptr<R>>& list) {
    std::vector<std::shared_ptr<R>> copy;
    copy.reserve(list.size());
    for (const auto& rec : list) copy.push_back(rec ? std::make_shared<R>(*rec) : nullptr);
    return copy;
}

// Puts copies of the lists an import changes in the books' place and puts the originals back
// unless kept: whatever the import did to the copies (postings, appended records, ids a failed
// save gave them) then goes with them.
class ListsOnTrial {
public:
    enum class Kind { Masters, Vouchers };
    ListsOnTrial(Books& books, Kind kind) : books_(books), kind_(kind) {
        ledgers_ = books.ledgers;
        books.ledgers = deepCopy(ledgers_);
        if (kind == Kind::Masters) {
            items_ = books.inventory_items;
            books.inventory_items = deepCopy(items_);
        } else {
            sales_ = books.sales;
            purchases_ = books.purchases;
            books.sales = deepCopy(sales_);
            books.purchases = deepCopy(purchases_);
        }
        books._rebuild_ledger_indexes();
    }
    ~ListsOnTrial() {
        if (kept_) return;
        books_.ledgers = std::move(ledgers_);
        if (kind_ == Kind::Masters) {
            books_.inventory_items = std::move(items_);
        } else {
            books_.sales = std::move(sales_);
            books_.purchases = std::move(purchases_);
        }
        books_._rebuild_ledger_indexes();
    }
    ListsOnTrial(const ListsOnTrial&) = delete;
    ListsOnTrial& operator=(const ListsOnTrial&) = delete;
    void keep() { kept_ = true; }

private:
    Books& books_;
    Kind kind_;
    std::vector<LedgerPtr> ledgers_;
    std::vector<InventoryItemPtr> items_;
    std::vector<SalePtr> sales_;
    std::vector<PurchasePtr> purchases_;
    bool kept_ = false;
};

// Writes the named tables from the lists in one transaction. What the stored vouchers post
// depends on the masters an import changes (groups, GSTINs) and on the voucher lists it replaces,
// so the books are told that every kind's vouchers changed.
void writeTables(Books& books, bool ledgers, bool items, bool vouchers,
                 const std::function<void()>& pause) {
    TransactionGuard guard(books.conn());
    run_beside_window(
        "write",
        [&] {
            const Books::DeferredCommits deferred(books);
            if (vouchers) {
                books.save_sales_to_file();
                books.save_purchases_to_file();
            }
            if (ledgers) books.save_ledgers_to_file();
            if (items) books.save_inventory_to_file();
        },
        pause);
    // The commit forces every page written to the disk.
    run_beside_window(
        "commit", [&guard] { guard.commit(); }, pause);
    books.stored_vouchers_changed();
}

ImportResult failed(const QString& error) {
    ImportResult result;
    result.outcome = ImportResult::Outcome::Failed;
    result.error = error;
    kLog.error(QStringLiteral("Tally import failed: %1").arg(error));
    return result;
}

// ---------------------------------------------------------------------------------------------
// What a vouchers file says

// A ledger entry of an invoice that is neither its party, its sales or purchase ledger, its tax
// nor its round-off: a line of the books' own ("Ledger: Freight @₹50.00 (GST 18.0%)").
struct ParsedLedgerLine {
    QString name;
    double amount = 0.0;
    double gstRate = 0.0;
};

struct ParsedVoucher {
    bool sale = true;
    QString number;
    QString party;        // PARTYLEDGERNAME, as written
    QString buyer;        // the party's own name when the party ledger is cash or bank
    QString partyLedger;  // the ledger of the party entry
    QString date;         // yyyy-MM-dd
    double partyTotal = 0.0;
    // The sales or purchase ledger's entries, the items' value and the lines (see the reader).
    double taxable = 0.0;
    double gst = 0.0;
    // The tax as the file's own ledger entries split it: to CGST or SGST, to IGST.
    double halves = 0.0;
    double igst = 0.0;
    std::vector<ParsedLedgerLine> lines;
};

// The GST rate an entry carries in its rate details (the IGST head's rate), 0 without one.
double entryGstRate(const XmlNode& entry) {
    double rate = 0.0;
    for (const auto& detail : entry.children) {
        if (detail->name != QLatin1String("RATEDETAILS.LIST")) continue;
        const QString head =
            detail->childText(QStringLiteral("GSTRATEDUTYHEAD")).value_or(QString());
        if (!head.contains(QLatin1String("IGST"))) continue;
        rate = numberIn(detail->childText(QStringLiteral("GSTRATE"))).value_or(0.0);
    }
    return rate;
}

// The kinds of voucher the vouchers import leaves out, as the summary names one and more of
// them; "Voucher" is a voucher without a type name.
struct LeftOutKind {
    const char* one;
    const char* more;
};
const LeftOutKind kLeftOutKinds[] = {
    {"Receipt", "Receipts"},         {"Payment", "Payments"},
    {"Journal", "Journals"},         {"Debit Note", "Debit Notes"},
    {"Credit Note", "Credit Notes"}, {"Stock Journal", "Stock Journals"},
    {"Voucher", "Vouchers"},
};

// "2 Payments", or for a type of the file's own `2 "Retail Sales" vouchers`: its name is no
// word to put in the plural.
QString countOfKind(const QString& kind, int n) {
    for (const LeftOutKind& known : kLeftOutKinds) {
        if (kind == QLatin1String(known.one))
            return QStringLiteral("%1 %2").arg(n).arg(
                QLatin1String(n == 1 ? known.one : known.more));
    }
    return QStringLiteral("%1 \"%2\" %3")
        .arg(QString::number(n), kind,
             n == 1 ? QStringLiteral("voucher") : QStringLiteral("vouchers"));
}

// The split an imported voucher keeps: the file's when its tax went all one way, else (no tax
// entries, or both kinds) the party master's, as a saved voucher takes it.
QString importedGstSplit(const Books& books, const ParsedVoucher& v, const QString& party) {
    if (v.igst > 0.0 && v.halves == 0.0) return kGstSplitIgst;
    if (v.halves > 0.0 && v.igst == 0.0) return kGstSplitCgstSgst;
    return gst_split_for_party(books, party);
}

QString voucherDate(const XmlNode& voucher, const QString& number) {
    const std::optional<QString> raw = voucher.childText(QStringLiteral("DATE"));
    const QString text = raw.value_or(QString()).trimmed();
    // Read by hand: QDate::fromString with a format costs more than the rest of a voucher.
    bool eightDigits = text.size() == 8;
    int digits[8] = {};
    for (int i = 0; eightDigits && i < 8; ++i) {
        const char16_t u = text[i].unicode();
        eightDigits = u >= '0' && u <= '9';
        digits[i] = u - '0';
    }
    const QDate date = eightDigits
                           ? QDate(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3],
                                   digits[4] * 10 + digits[5], digits[6] * 10 + digits[7])
                           : QDate();
    if (!date.isValid()) {
        throw ZuboError(raw ? QStringLiteral("Voucher %1 has the DATE '%2', which is no date "
                                             "written yyyyMMdd.")
                                  .arg(number, text)
                            : QStringLiteral("Voucher %1 has no DATE.").arg(number));
    }
    // The digits as written are the date's own, four for the year.
    QString iso(10, Qt::Uninitialized);
    QChar* out = iso.data();
    for (int i = 0, j = 0; i < 8; ++i) {
        if (i == 4 || i == 6) out[j++] = QLatin1Char('-');
        out[j++] = text[i];
    }
    return iso;
}

// What an imported voucher leaves to "Round Off": the party total less the taxable value and
// the GST.
Paise leftForRoundOff(const ParsedVoucher& v) {
    return to_paise(v.partyTotal) - to_paise(v.taxable) - to_paise(v.gst);
}

// A round-off brings a total to the whole rupee, so it is always less than one: the books' own
// rounding gives at most 50 paise, Tally's upward or downward rounding at most 99.
constexpr Paise kRoundOffBelow = 100;

// "Round Off" takes only a round-off. A voucher that would leave it more has entries the import
// cannot keep (a discount on the party's side) or does not add up; it refuses the file, naming
// what it did not take, before anything changes.
bool isARoundOff(Paise left) { return left > -kRoundOffBelow && left < kRoundOffBelow; }

bool leavesOnlyARoundOff(const ParsedVoucher& v) { return isARoundOff(leftForRoundOff(v)); }

void requireRoundOff(const ParsedVoucher& v, const QStringList& notTaken) {
    const Paise left = leftForRoundOff(v);
    if (isARoundOff(left)) return;
    const QString amount = QStringLiteral("₹") + fixed(rupees_of(left < 0 ? -left : left), 2);
    if (notTaken.isEmpty()) {
        throw ZuboError(QStringLiteral("Voucher %1: The party's ₹%2 differs by %3 from the "
                                       "voucher's other entries, more than a round-off.")
                            .arg(v.number, fixed(v.partyTotal, 2), amount));
    }
    QStringList quoted;
    for (const QString& name : notTaken) quoted << QLatin1Char('\'') + name + QLatin1Char('\'');
    const bool one = quoted.size() == 1;
    const QString names = quoted.join(QStringLiteral(", "));
    throw ZuboError(QStringLiteral("Voucher %1: %2 on the party's side, which this import does not "
                                   "take; the %3 %4 is more than a round-off.")
                        .arg(v.number,
                             one ? QStringLiteral("The ledger %1 is").arg(names)
                                 : QStringLiteral("The ledgers %1 are").arg(names),
                             amount,
                             one ? QStringLiteral("it leaves") : QStringLiteral("they leave")));
}

class VoucherReader {
public:
    explicit VoucherReader(const Books& books) : books_(books) {
        for (const SalePtr& sale : books.sales) {
            if (sale) salesNumbers_.insert(textOf(sale->invoice_no));
        }
        for (const PurchasePtr& purchase : books.purchases) {
            if (purchase) purchaseNumbers_.insert(textOf(purchase->invoice_no));
        }
    }

    void read(const XmlNode& voucher) {
        QString written =
            voucher.childText(QStringLiteral("VOUCHERTYPENAME")).value_or(QString()).trimmed();
        if (written.isEmpty()) written = voucher.attribute(QStringLiteral("VCHTYPE")).trimmed();
        const QString kind = written.toLower();
        const bool sale = kind == QLatin1String("sales");
        if (!sale && kind != QLatin1String("purchase")) {
            leaveOut(written);
            return;
        }

        ParsedVoucher parsed;
        parsed.sale = sale;
        const QString number =
            voucher.childText(QStringLiteral("VOUCHERNUMBER")).value_or(QString()).trimmed();
        const QString reference =
            voucher.childText(QStringLiteral("REFERENCE")).value_or(QString()).trimmed();
        parsed.number = (!sale && !reference.isEmpty()) ? reference : number;
        QSet<QString>& stored = sale ? salesNumbers_ : purchaseNumbers_;
        if (stored.contains(parsed.number)) return;
        parsed.date = voucherDate(voucher, parsed.number);
        parsed.party = voucher.childText(QStringLiteral("PARTYLEDGERNAME")).value_or(QString());
        parsed.partyLedger = parsed.party;
        // The party's own name, which a cash or bank party entry stands in for; a purchase's
        // buyer is the firm itself.
        static const QStringList kSaleBuyerFields{QStringLiteral("PARTYNAME"),
                                                  QStringLiteral("PARTYMAILINGNAME"),
                                                  QStringLiteral("BASICBUYERNAME")};
        static const QStringList kPurchaseBuyerFields{QStringLiteral("PARTYNAME"),
                                                      QStringLiteral("PARTYMAILINGNAME")};
        for (const QString& field : sale ? kSaleBuyerFields : kPurchaseBuyerFields) {
            if (!parsed.buyer.isEmpty()) break;
            parsed.buyer = voucher.childText(field).value_or(QString()).trimmed();
        }

        double items = 0.0;
        double income = 0.0;
        // Entries of a sales or purchase ledger the books hold beside their own (a "Sales
        // Account 18%"): lines of their own when they add to the items, the items' value again
        // when they repeat it. One the books do not hold stands for their own ledger.
        std::vector<ParsedLedgerLine> namedIncome;
        QStringList notTaken;
        for (const auto& entry : voucher.children) {
            if (entry->name == QLatin1String("ALLINVENTORYENTRIES.LIST")) {
                items +=
                    safe_amount(entry->childText(QStringLiteral("AMOUNT")).value_or(QString()));
                continue;
            }
            if (entry->name != QLatin1String("LEDGERENTRIES.LIST")) continue;
            const double amount =
                safe_amount(entry->childText(QStringLiteral("AMOUNT")).value_or(QString()));
            const QString name = entry->childText(QStringLiteral("LEDGERNAME")).value_or(QString());
            if (entry->childText(QStringLiteral("ISPARTYLEDGER")).value_or(QString()) ==
                QLatin1String("Yes")) {
                parsed.partyTotal = amount;
                if (!name.trimmed().isEmpty()) parsed.partyLedger = name;
                continue;
            }
            const QString key = normalize_name(name);
            const bool ownLedger = key == QLatin1String(sale ? "sales" : "purchase");
            const bool namedLedger =
                key.contains(QLatin1String(sale ? "salesaccount" : "purchaseaccount"));
            const TaxHead head = taxHeadOf(*entry, name, key);
            if (head == TaxHead::Igst) {
                parsed.gst += amount;
                parsed.igst += amount;
            } else if (head == TaxHead::Halves) {
                parsed.gst += amount;
                parsed.halves += amount;
            } else if (ownLedger) {
                income += amount;
            } else if (namedLedger) {
                income += amount;
                if (linesSide(*entry, sale) && books_.find_ledger_by_name(name))
                    namedIncome.push_back({name.trimmed(), amount, entryGstRate(*entry)});
            } else if (key != QLatin1String("roundoff") && amount != 0.0) {
                // Any other ledger on the lines' side is a line of the voucher, posted to its
                // own ledger; what is left over is the round-off, which the books work out. One
                // on the party's side (a discount) is no line the books can keep.
                if (linesSide(*entry, sale)) {
                    parsed.lines.push_back({name.trimmed(), amount, entryGstRate(*entry)});
                    parsed.taxable += amount;
                } else if (!notTaken.contains(name.trimmed())) {
                    notTaken << name.trimmed();
                }
            }
        }
        // Items and a sales or purchase ledger entry are two amounts where our own files write
        // them (a ledger line naming the sales ledger beside item lines), but one where a file
        // repeats the items' value on the ledger. Both count, unless both leave more than a
        // round-off and one of them alone does not.
        const double ledgerLines = parsed.taxable;
        parsed.taxable = ledgerLines + income + items;
        bool bothCount = true;
        if (income != 0.0 && items != 0.0 && !leavesOnlyARoundOff(parsed)) {
            for (const double alone : {income, items}) {
                ParsedVoucher trial = parsed;
                trial.taxable = ledgerLines + alone;
                if (leavesOnlyARoundOff(trial)) {
                    parsed.taxable = trial.taxable;
                    bothCount = false;
                    break;
                }
            }
        }
        // A named sales or purchase ledger that adds to the items posts its amount to itself,
        // not to the books' own ledger; the taxable value already holds it.
        if (bothCount) {
            for (ParsedLedgerLine& line : namedIncome) parsed.lines.push_back(std::move(line));
        }
        if (parsed.partyTotal == 0.0 || parsed.taxable == 0.0) return;
        requireRoundOff(parsed, notTaken);
        stored.insert(parsed.number);
        vouchers.push_back(std::move(parsed));
    }

    std::vector<ParsedVoucher> vouchers;

    // "Not imported: 1 Receipt, 2 Payments (this import takes sales and purchases).", or empty
    // when the file held only sales and purchases.
    QString leftOutSummary() const {
        QStringList parts;
        for (const QString& kind : leftOutOrder_) {
            parts << countOfKind(kind, leftOut_.value(kind));
        }
        if (parts.isEmpty()) return QString();
        return QStringLiteral("Not imported: %1 (this import takes sales and purchases).")
            .arg(parts.join(QStringLiteral(", ")));
    }

private:
    // A sale's lines are credits, a purchase's debits (Tally: negative with ISDEEMEDPOSITIVE
    // "Yes" for a debit).
    static bool linesSide(const XmlNode& entry, bool sale) {
        const QString deemed =
            entry.childText(QStringLiteral("ISDEEMEDPOSITIVE")).value_or(QString()).trimmed();
        bool debit = false;
        if (!deemed.isEmpty()) {
            debit = deemed.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
        } else {
            double value = 0.0;
            debit = parseNumber(entry.childText(QStringLiteral("AMOUNT")).value_or(QString()),
                                &value) &&
                    value < 0.0;
        }
        return sale ? !debit : debit;
    }

    void leaveOut(const QString& written) {
        QString kind = written.isEmpty() ? QStringLiteral("Voucher") : written;
        for (const LeftOutKind& known : kLeftOutKinds) {
            if (kind.compare(QLatin1String(known.one), Qt::CaseInsensitive) == 0)
                kind = QLatin1String(known.one);
        }
        if (!leftOut_.contains(kind)) {
            leftOutOrder_ << kind;
            // The known kinds keep their own order, whatever order the file holds them in.
            std::stable_sort(leftOutOrder_.begin(), leftOutOrder_.end(),
                             [](const QString& a, const QString& b) { return rank(a) < rank(b); });
        }
        ++leftOut_[kind];
    }
    static int rank(const QString& kind) {
        int i = 0;
        for (const LeftOutKind& known : kLeftOutKinds) {
            if (kind == QLatin1String(known.one)) return i;
            ++i;
        }
        return i;
    }

    enum class TaxHead { None, Igst, Halves };

    // The tax an entry posts. Our own files name the duty head on every tax entry; without one,
    // a name that says its tax ("Output CGST") decides, unless the books hold that ledger in a
    // group of income, expenses, sales, purchases or assets: a "Freight CGST" of the expenses or
    // an "Interstate Sales IGST" stays a line of its own.
    TaxHead taxHeadOf(const XmlNode& entry, const QString& name, const QString& key) const {
        const QString head =
            normalize_name(entry.childText(QStringLiteral("GSTDUTYHEAD")).value_or(QString()));
        if (head.contains(QLatin1String("igst")) || head.contains(QLatin1String("integrated")))
            return TaxHead::Igst;
        for (const char* halves : {"cgst", "sgst", "utgst", "central", "state", "ut"}) {
            if (head.startsWith(QLatin1String(halves)) && !head.contains(QLatin1String("cess")))
                return TaxHead::Halves;
        }
        const bool igst = key.contains(QLatin1String("igst"));
        if (!igst && !key.contains(QLatin1String("cgst")) && !key.contains(QLatin1String("sgst")))
            return TaxHead::None;
        if (const LedgerPtr ledger = books_.find_ledger_by_name(name)) {
            // A ledger of income, expenses, sales, purchases or assets is a line; tax ledgers
            // stand in "Duties & Taxes" or a group of the file's own under it ("GST Payable").
            const QString group = textOf(ledger->group).toLower();
            for (const char* lineGroup : {"income", "expense", "sales", "purchase", "asset"}) {
                if (group.contains(QLatin1String(lineGroup))) return TaxHead::None;
            }
        }
        return igst ? TaxHead::Igst : TaxHead::Halves;
    }

    const Books& books_;
    QHash<QString, int> leftOut_;
    QStringList leftOutOrder_;

    QSet<QString> salesNumbers_;
    QSet<QString> purchaseNumbers_;
};

}  // namespace

QString normalize_name(const QString& name) {
    const QString lower = name.trimmed().toLower();
    QString key;
    key.reserve(lower.size());
    for (const QChar c : lower) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) key.append(c);
    }
    return key;
}

double safe_amount(const QString& text) {
    double value = 0.0;
    if (!parseNumber(text, &value)) return 0.0;
    return std::fabs(value);
}

ImportResult import_tally_masters_file(Books& books, const QString& path,
                                       const std::function<void()>& pause) {
    if (books.out_of_step()) return failed(Books::out_of_step_message());
    std::optional<Books::BusyBesideWindow> busy;
    if (pause) busy.emplace(books);
    std::vector<ParsedLedger> ledgers;
    std::vector<ParsedItem> items;
    std::optional<XmlReadError> error;
    try {
        run_beside_window(
            "read",
            [&] {
                error = readXmlFileElements(
                    path, {QStringLiteral("LEDGER"), QStringLiteral("STOCKITEM")},
                    [&](const XmlNode& node) {
                        if (node.name == QLatin1String("LEDGER")) {
                            if (!node.attribute(QStringLiteral("NAME")).isEmpty())
                                ledgers.push_back(readLedger(node));
                        } else if (std::optional<ParsedItem> item = readItem(node)) {
                            items.push_back(std::move(*item));
                        }
                    });
            },
            pause);
    } catch (const std::exception& e) {
        return failed(errorMessage(e));
    }
    if (error) return failed(error->text());

    try {
        ListsOnTrial trial(books, ListsOnTrial::Kind::Masters);
        ImportResult result;
        result.outcome = ImportResult::Outcome::Imported;

        QHash<QString, LedgerPtr> ledgerByName;
        for (const LedgerPtr& ledger : books.ledgers) {
            if (ledger && !textOf(ledger->name).isEmpty())
                ledgerByName.insert(textOf(ledger->name).toLower(), ledger);
        }
        for (const ParsedLedger& parsed : ledgers) {
            const QString key = parsed.name.toLower();
            LedgerPtr ledger = ledgerByName.value(key);
            const bool existing = ledger != nullptr;
            if (!existing) {
                ledger = std::make_shared<LedgerRecord>();
                ledger->name = parsed.name;
                ledger->closing_type = parsed.openingType;
                ledger->closing_amount = parsed.openingAmount;
                books.ledgers.push_back(ledger);
                ledgerByName.insert(key, ledger);
            }
            // An existing ledger's running balance is moved by its corrected opening.
            const std::optional<Paise> openingBefore = readable_opening_paise(*ledger);
            ledger->group = parsed.group;
            ledger->opening_type = parsed.openingType;
            ledger->opening_amount = parsed.openingAmount;
            if (existing) move_balance_to_opening(ledger.get(), openingBefore);
            ledger->address = parsed.address;
            ledger->gst_number = parsed.gstNumber;
            ledger->gst_type = parsed.gstType;
            ++(existing ? result.ledgers_updated : result.ledgers_added);
        }

        QHash<QString, InventoryItemPtr> itemByName;
        for (const InventoryItemPtr& item : books.inventory_items) {
            if (item && !textOf(item->name).isEmpty())
                itemByName.insert(textOf(item->name).toLower(), item);
        }
        for (const ParsedItem& parsed : items) {
            const QString key = parsed.name.toLower();
            InventoryItemPtr item = itemByName.value(key);
            const bool existing = item != nullptr;
            if (!existing) {
                item = std::make_shared<InventoryItemRecord>();
                item->name = parsed.name;
                item->gst = QStringLiteral("18%");
                item->opening_qty = QStringLiteral("0.00");
                item->description = QStringLiteral("");
                item->purchase_price = QStringLiteral("0.00");
                item->track_serials = QStringLiteral("0");
                books.inventory_items.push_back(item);
                itemByName.insert(key, item);
            }
            item->unit = parsed.unit;
            item->hsn_code = parsed.hsnCode;
            if (parsed.gst) item->gst = *parsed.gst;
            if (parsed.openingQty) item->opening_qty = *parsed.openingQty;
            if (parsed.description) item->description = *parsed.description;
            if (parsed.purchasePrice) item->purchase_price = *parsed.purchasePrice;
            ++(existing ? result.items_updated : result.items_added);
        }

        writeTables(books, true, true, false, pause);
        trial.keep();
        kLog.info(QStringLiteral("Tally masters imported: %1 ledgers added, %2 updated, %3 stock "
                                 "items added, %4 updated")
                      .arg(result.ledgers_added)
                      .arg(result.ledgers_updated)
                      .arg(result.items_added)
                      .arg(result.items_updated));
        return result;
    } catch (const std::exception& e) {
        books.end_failed_change();
        return failed(errorMessage(e));
    }
}

namespace {

// An imported voucher posts the entries its deletion undoes: the party on its side, the taxable
// value on SALES or PURCHASE, the GST by the split it keeps, and "Round Off" for what Tally's
// own rounding left. A party the books have no ledger for would leave it one-sided, so the import
// stops there, changing nothing.
template <class R>
void postImported(Books& books, const R& record, const QString& number) {
    // Refused as any saver refuses it, before a ledger is looked for.
    require_within_bounds(record);
    try {
        books.post_entries(voucher_entries(books, record));
    } catch (const ZuboError& e) {
        throw ZuboError(
            QStringLiteral("Voucher %1: %2 Import the masters first.").arg(number, e.message()));
    }
}

// What an imported invoice keeps of the file, in the columns a saved one has. Its item lines
// stay out (the import moves no stock), so their value stands as the taxable value the sales or
// purchase ledger takes; each other ledger the file posts is a "Ledger: " line of its own,
// posted to that ledger. A party entry on a cash or bank ledger is a Cash or Bank voucher of the
// party named in the file, settled on that ledger, as the books keep one.
struct ImportedColumns {
    QString party;
    QString mode = QStringLiteral("Credit");
    QVariant settlement;
    QString items;
    double roundOff = 0.0;
};

ImportedColumns importedColumns(const Books& books, const ParsedVoucher& v) {
    ImportedColumns out;
    out.party = v.party;
    const LedgerPtr side = books.find_ledger_by_name(v.partyLedger);
    const QString group = side ? textOf(side->group) : QString();
    if (group == QLatin1String("Cash-in-Hand") || group == QLatin1String("Bank Accounts")) {
        out.mode = group == QLatin1String("Cash-in-Hand") ? QStringLiteral("Cash")
                                                          : QStringLiteral("Bank");
        out.settlement = textOf(side->name);
        if (!v.buyer.isEmpty()) out.party = v.buyer;
    }
    QStringList items{QStringLiteral("Imported from Tally")};
    for (const ParsedLedgerLine& line : v.lines)
        items << format_ledger_voucher_line(line.name, line.amount, line.gstRate);
    out.items = items.join(QLatin1Char('\n'));
    out.roundOff = rupees_of(leftForRoundOff(v));
    return out;
}

}  // namespace

ImportResult import_tally_vouchers_file(Books& books, const QString& path,
                                        const std::function<void()>& pause) {
    if (books.out_of_step()) return failed(Books::out_of_step_message());
    // Nothing on the window's thread reads the lists or uses the connection meanwhile.
    std::optional<Books::BusyBesideWindow> busy;
    if (pause) busy.emplace(books);
    // At years of vouchers what the reader keeps is a few hundred thousand vouchers: it is let
    // go beside the window with the lists the import replaced.
    std::optional<VoucherReader> kept(std::in_place, books);
    VoucherReader& reader = *kept;
    std::optional<XmlReadError> error;
    try {
        run_beside_window(
            "read",
            [&] {
                error = readXmlFileElements(path, {QStringLiteral("VOUCHER")},
                                            [&](const XmlNode& node) { reader.read(node); });
            },
            pause);
    } catch (const std::exception& e) {
        return failed(errorMessage(e));
    }
    if (error) return failed(error->text());

    ImportResult result;
    result.left_out = reader.leftOutSummary();
    if (reader.vouchers.empty()) {
        result.outcome = ImportResult::Outcome::NothingNew;
        return result;
    }
    // Made, and let go of, beside the window: at years of vouchers the copies and the lists they
    // replace are a few hundred thousand records.
    std::optional<ListsOnTrial> trial;
    const auto letGo = [&] {
        try {
            run_beside_window(
                "let go",
                [&] {
                    trial.reset();
                    kept.reset();
                },
                pause);
        } catch (const std::exception& e) {
            kLog.error(QStringLiteral("The lists an import replaced were not let go: ") +
                       errorMessage(e));
        }
    };
    try {
        run_beside_window(
            "post",
            [&] {
                trial.emplace(books, ListsOnTrial::Kind::Vouchers);
                for (const ParsedVoucher& v : reader.vouchers) {
                    const ImportedColumns columns = importedColumns(books, v);
                    if (v.sale) {
                        auto sale = std::make_shared<SaleRecord>();
                        sale->invoice_no = v.number;
                        sale->customer = columns.party;
                        sale->taxable_amount = v.taxable;
                        sale->gst_amount = v.gst;
                        sale->total_amount = v.partyTotal;
                        sale->date = v.date;
                        sale->items = columns.items;
                        sale->payment_mode = columns.mode;
                        sale->settlement_ledger = columns.settlement;
                        sale->round_off = columns.roundOff;
                        sale->narration = QStringLiteral("");
                        sale->gst_split = importedGstSplit(books, v, columns.party);
                        keep_party_details(books, *sale, columns.party);
                        postImported(books, *sale, v.number);
                        books.sales.push_back(std::move(sale));
                        ++result.sales_added;
                    } else {
                        auto purchase = std::make_shared<PurchaseRecord>();
                        purchase->invoice_no = v.number;
                        purchase->supplier = columns.party;
                        purchase->payment_mode = columns.mode;
                        purchase->settlement_ledger = columns.settlement;
                        purchase->date = v.date;
                        purchase->taxable_amount = v.taxable;
                        purchase->gst_amount = v.gst;
                        purchase->net_amount = v.partyTotal;
                        purchase->items = columns.items;
                        purchase->round_off = columns.roundOff;
                        purchase->narration = QStringLiteral("");
                        purchase->gst_split = importedGstSplit(books, v, columns.party);
                        keep_party_details(books, *purchase, columns.party);
                        postImported(books, *purchase, v.number);
                        books.purchases.push_back(std::move(purchase));
                        ++result.purchases_added;
                    }
                }
            },
            pause);
        writeTables(books, true, false, true, pause);
        trial->keep();
    } catch (const std::exception& e) {
        letGo();
        books.end_failed_change();
        return failed(errorMessage(e));
    }
    letGo();
    result.outcome = ImportResult::Outcome::Imported;
    kLog.info(QStringLiteral("Tally vouchers imported: %1 sales, %2 purchases")
                  .arg(result.sales_added)
                  .arg(result.purchases_added));
    return result;
}

}  // namespace zubo::interchange
