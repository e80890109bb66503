#include "interchange/tally_import.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <iterator>
#include <optional>
#include <vector>

#include "common/errors.h"
#include "common/logging.h"
#include "common/master_bounds.h"
#include "common/numbers.h"
#include "common/state_codes.h"
#include "common/voucher_numbers.h"
#include "interchange/xml_reading.h"
#include "store/books.h"
#include "store/long_change.h"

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
    QString state;            // named by the file, else its GSTIN's; may be empty
    bool stateNamed = false;  // the file named it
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

// Tally's "no value" ("&#4; Not Applicable", the reference removed by the cleaning).
bool isNotApplicable(const QString& text) {
    return text.trimmed().compare(QLatin1String("Not Applicable"), Qt::CaseInsensitive) == 0;
}

// A quantity as Tally writes one: a number, its thousands grouped by commas or not ("1,000",
// "1,00,000.5"), then its unit ("1,000 Nos" is 1000); nullopt for any other text ("abc Nos", a
// decimal comma "1,5", a unit holding a number "2 Box 3 Nos"), so no part of it is ever taken
// for the whole. Tally's "Not Applicable" is no quantity: 0.
std::optional<double> wholeQuantity(const QString& text) {
    static const QRegularExpression form(QStringLiteral(
        "^\\s*(-?(?:[0-9]{1,3}(?:,[0-9]{3})+|[0-9]{1,2}(?:,[0-9]{2})+,[0-9]{3}|[0-9]+)"
        "(?:\\.[0-9]+)?|-?\\.[0-9]+)(?:\\s+[^0-9\\s][^0-9]*)?\\s*$"));
    if (isNotApplicable(text)) return 0.0;
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    double value = 0.0;
    if (!parseNumber(m.captured(1).remove(QLatin1Char(',')), &value)) return std::nullopt;
    return value;
}

// A state as a file names it: a state of the table as the table spells it, so the GST split
// reads it; empty for none ("Not Applicable", blank).
QString listedState(const QString& written) {
    const QString text = written.trimmed();
    if (text.isEmpty() || isNotApplicable(text)) return QString();
    const QString listed = stateNameForCode(stateCodeForName(text));
    return listed.isEmpty() ? text : listed;
}

// The state a ledger master names: TallyPrime's LEDSTATENAME, else STATENAME, on the ledger or
// in its mailing block, where the books' own export writes STATE; empty when the file names none.
QString namedState(const XmlNode& node) {
    const XmlNode* mailing = node.child(QStringLiteral("LEDMAILINGDETAILS.LIST"));
    const std::pair<const XmlNode*, const char*> sources[] = {
        {&node, "LEDSTATENAME"}, {&node, "STATENAME"}, {mailing, "STATENAME"}, {mailing, "STATE"}};
    for (const auto& [parent, tag] : sources) {
        if (!parent) continue;
        const QString state =
            listedState(parent->childText(QString::fromLatin1(tag)).value_or(QString()));
        if (!state.isEmpty()) return state;
    }
    return QString();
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
    // The address of the mailing block; older releases wrote ADDRESS.LIST on the ledger itself.
    QStringList address;
    const XmlNode* mailing = node.child(QStringLiteral("LEDMAILINGDETAILS.LIST"));
    const XmlNode* list = mailing ? mailing->child(QStringLiteral("ADDRESS.LIST")) : nullptr;
    if (!list) list = node.child(QStringLiteral("ADDRESS.LIST"));
    if (list) {
        for (const auto& line : list->children) {
            if (line->name == QLatin1String("ADDRESS") && !line->text.isEmpty()) {
                address << line->text;
            }
        }
    }
    ledger.address = address.join(QStringLiteral(", "));
    // Tally writes the registration in LEDGSTREGDETAILS.LIST; older releases wrote it on the
    // ledger itself, as PARTYGSTIN and GSTREGISTRATIONTYPE.
    if (const XmlNode* gst = node.child(QStringLiteral("LEDGSTREGDETAILS.LIST"))) {
        ledger.gstNumber = gst->childText(QStringLiteral("GSTIN")).value_or(QString()).trimmed();
        ledger.gstType =
            gst->childText(QStringLiteral("GSTREGISTRATIONTYPE")).value_or(QString()).trimmed();
    }
    if (ledger.gstNumber.isEmpty())
        ledger.gstNumber =
            node.childText(QStringLiteral("PARTYGSTIN")).value_or(QString()).trimmed();
    if (ledger.gstType.isEmpty()) {
        ledger.gstType =
            node.childText(QStringLiteral("GSTREGISTRATIONTYPE")).value_or(QString()).trimmed();
    }
    if (ledger.gstType.isEmpty()) ledger.gstType = QStringLiteral("Regular");
    ledger.state = namedState(node);
    ledger.stateNamed = !ledger.state.isEmpty();
    if (!ledger.stateNamed) ledger.state = stateNameForCode(ledger.gstNumber.left(2));
    return ledger;
}

// The head of the rate an item carries across states: "IGST", or TallyPrime's
// "Integrated Tax".
bool isIntegratedTaxHead(const QString& head) {
    return head.contains(QLatin1String("IGST"), Qt::CaseInsensitive) ||
           head.contains(QLatin1String("Integrated Tax"), Qt::CaseInsensitive);
}

// Whether the item is charged no GST: marked ISNONGSTGOODS Yes (on the item or in its GST
// details, the last mark written), or its taxability, the last one its GST details give, is
// "Exempt", "Nil Rated" or "Non-GST" (in any case, with or without the blank and hyphen).
bool isUntaxed(const XmlNode& node) {
    std::vector<const XmlNode*> marks;
    node.descendants(QStringLiteral("ISNONGSTGOODS"), &marks);
    for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
        const QString mark = (*it)->text.trimmed();
        if (mark.isEmpty()) continue;
        if (mark.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0) return true;
        break;
    }
    std::vector<const XmlNode*> found;
    node.descendants(QStringLiteral("TAXABILITY"), &found);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        QString key;
        for (const QChar c : (*it)->text) {
            if (c.isLetter()) key += c.toLower();
        }
        if (key.isEmpty()) continue;
        return key == QLatin1String("exempt") || key == QLatin1String("nilrated") ||
               key == QLatin1String("nongst");
    }
    return false;
}

std::optional<ParsedItem> readItem(const XmlNode& node) {
    ParsedItem item;
    item.name = node.attribute(QStringLiteral("NAME"));
    if (item.name.isEmpty()) item.name = node.childText(QStringLiteral("NAME")).value_or(QString());
    if (item.name.isEmpty()) return std::nullopt;
    // A name the voucher lines could not hold whole would move another item's stock.
    if (const std::optional<QString> why = item_name_unreadable(item.name))
        refuseMaster("Stock item", item.name.trimmed(), *why);

    item.unit = node.childText(QStringLiteral("BASEUNITS")).value_or(QString()).trimmed();
    if (item.unit.isEmpty() || isNotApplicable(item.unit)) item.unit = QStringLiteral("PCS");

    if (const XmlNode* hsn = node.firstDescendant(QStringLiteral("HSNCODE")))
        item.hsnCode = hsn->text;
    if (item.hsnCode.isEmpty()) {
        if (const XmlNode* details = node.firstDescendant(QStringLiteral("HSNDETAILS.LIST"))) {
            item.hsnCode = details->childText(QStringLiteral("HSNCODE")).value_or(QString());
        }
    }

    // The IGST rate is the item's rate; the export leaves GSTRATE out for 0%. The rate must be
    // one of the list's as written ("18.00" is 18%): cutting 12.5 to 12% would tax every line of
    // the item at a rate the file never gave it. An item Tally holds exempt, nil rated or outside
    // GST is charged nothing, whatever rates its details still carry.
    std::optional<double> rate;
    if (isUntaxed(node)) rate = 0.0;
    std::vector<const XmlNode*> rates;
    if (!rate) node.descendants(QStringLiteral("RATEDETAILS.LIST"), &rates);
    for (const XmlNode* detail : rates) {
        const QString head =
            detail->childText(QStringLiteral("GSTRATEDUTYHEAD")).value_or(QString());
        if (!isIntegratedTaxHead(head)) continue;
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
    // A quantity that cannot be read whole refuses the file, naming the item and the text.
    const auto quantity = [&item](const QString& text) {
        const std::optional<double> value = wholeQuantity(text);
        if (!value) {
            refuseMaster("Stock item", item.name,
                         QStringLiteral("the opening quantity \"%1\" is no quantity the import "
                                        "can read.")
                             .arg(text.trimmed()));
        }
        return *value;
    };
    const std::optional<QString> opening = node.childText(QStringLiteral("OPENINGBALANCE"));
    if (!isBlankText(opening)) {
        item.openingQty = fixed(bounded(quantity(*opening)), 2);
    } else {
        std::vector<const XmlNode*> batches;
        node.descendants(QStringLiteral("OPENINGBATCHALLOCATIONS.LIST"), &batches);
        if (!batches.empty()) {
            double sum = 0.0;
            for (const XmlNode* batch : batches) {
                const std::optional<QString> qty = batch->childText(QStringLiteral("OPENINGQTY"));
                if (!isBlankText(qty)) sum += quantity(*qty);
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

ImportResult failed(const QString& error) {
    ImportResult result;
    result.outcome = ImportResult::Outcome::Failed;
    result.error = error;
    kLog.error(QStringLiteral("Tally import failed: %1").arg(error));
    return result;
}

// What an import that reached its commit tells: failed, or imported, with what failed after the
// commit told apart (the import stands then, and memory was read from the file). The imports
// give run_long_change no `landed`: a failed commit is taken as rolled back, never as unknown.
ImportResult settled(ImportResult done, const ChangeResult& change) {
    if (!change.committed) return failed(change.error);
    if (change.out_of_step) {
        done.warning = QStringLiteral(
            "The import is in the books file, but the books could not be read again from it, so "
            "nothing more is saved until they are opened again. Please sign out and sign in "
            "again.");
    }
    return done;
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

// The figures in paise, each on the voucher's own side: the party's total on the party's side
// (a sale's debit, a purchase's credit), the rest on the side of its lines.
struct ParsedVoucher {
    bool sale = true;
    QString type;  // "Sales", "Purchase", or a type of the file's own as written
    QString number;
    QString party;        // PARTYLEDGERNAME as written, else the marked party entry's ledger
    QString buyer;        // the party's own name when the party ledger is cash or bank
    QString partyLedger;  // the ledger of the party entry
    QString date;         // yyyy-MM-dd
    // The party's registration as the voucher names it (PARTYGSTIN, STATENAME, PLACEOFSUPPLY);
    // empty where it names none.
    QString gstin;
    QString state;
    QString placeOfSupply;
    Paise partyTotal = 0;
    // The sales or purchase ledger's entries, the items' value, the lines and what reduces them
    // (see the reader).
    Paise taxable = 0;
    Paise gst = 0;
    // The tax as the file's own ledger entries split it: to CGST or SGST, to IGST.
    Paise halves = 0;
    Paise igst = 0;
    Paise cgst = 0;  // of `halves`, CGST
    Paise sgst = 0;  // of `halves`, SGST or UTGST
    std::vector<ParsedLedgerLine> lines;
};

// The normalized name of a duty head says IGST ("IGST", TallyPrime's "Integrated Tax").
bool isIgstHead(const QString& key) {
    return key.contains(QLatin1String("igst")) || key.contains(QLatin1String("integratedtax"));
}

// The GST rate an entry carries in its rate details (the IGST head's rate), 0 without one.
double entryGstRate(const XmlNode& entry) {
    double rate = 0.0;
    for (const auto& detail : entry.children) {
        if (detail->name != QLatin1String("RATEDETAILS.LIST")) continue;
        if (!isIgstHead(normalize_name(
                detail->childText(QStringLiteral("GSTRATEDUTYHEAD")).value_or(QString()))))
            continue;
        rate = numberIn(detail->childText(QStringLiteral("GSTRATE"))).value_or(0.0);
    }
    return rate;
}

// A ledger name (normalized) that says CGST, SGST or UTGST, or TallyPrime's "Central Tax",
// "State Tax" and "UT Tax"; an "Interstate Tax ..." says none of them.
bool isHalvesName(const QString& key) {
    for (const char* head : {"cgst", "sgst", "utgst", "centraltax", "uttax"}) {
        if (key.contains(QLatin1String(head))) return true;
    }
    return key.contains(QLatin1String("statetax")) &&
           QString(key).remove(QLatin1String("interstate")).contains(QLatin1String("statetax"));
}

// Of the names isHalvesName takes, one that says CGST ("CGST", "Central Tax"); the others say
// SGST or UTGST.
bool isCentralName(const QString& key) {
    return key.contains(QLatin1String("cgst")) || key.contains(QLatin1String("centraltax"));
}

// A ledger whose name reads as a round-off ("Round Off", "Rounding Off", "Round Off A/c",
// "Round-off", "Rounded Off"): what it takes is the voucher's round-off, whatever its name.
bool isRoundOffKey(const QString& key) {
    return key.contains(QLatin1String("roundoff")) || key.contains(QLatin1String("roundingoff")) ||
           key.contains(QLatin1String("roundedoff"));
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

// What a voucher's type is to the import: a sale, a purchase, another of Tally's own kinds (a
// Receipt, a Contra), or a type whose kind the file does not say.
enum class TypeKind { Sales, Purchase, Other, Undeclared };

// Tally's own voucher types, which every company has under these names and which a file never
// needs to declare; a type of the firm's own is a kind of one of them.
std::optional<TypeKind> tallyOwnType(const QString& key) {
    static const QHash<QString, TypeKind> own = [] {
        QHash<QString, TypeKind> kinds;
        for (const char* name :
             {"receipt",        "payment",        "journal",           "contra",
              "debit note",     "credit note",    "stock journal",     "delivery note",
              "receipt note",   "sales order",    "purchase order",    "rejections in",
              "rejections out", "physical stock", "memorandum",        "reversing journal",
              "material in",    "material out",   "job work in order", "job work out order",
              "attendance",     "payroll"})
            kinds.insert(QString::fromLatin1(name), TypeKind::Other);
        kinds.insert(QStringLiteral("sales"), TypeKind::Sales);
        kinds.insert(QStringLiteral("purchase"), TypeKind::Purchase);
        return kinds;
    }();
    const auto it = own.constFind(key);
    if (it == own.constEnd()) return std::nullopt;
    return *it;
}

QString typeKey(const QString& name) { return name.trimmed().toLower(); }

// The voucher types a file declares in its VOUCHERTYPE masters. A type of the firm's own
// ("GST Sale Invoice") says its kind by its PARENT, or by its RESERVEDNAME (the name of Tally's
// own type it stands for), and a parent may be a type of the firm's own in turn.
class VoucherTypes {
public:
    // The first master of a name counts.
    void declare(const XmlNode& master) {
        QString name = master.attribute(QStringLiteral("NAME"));
        if (name.trimmed().isEmpty())
            name = master.childText(QStringLiteral("NAME")).value_or(QString());
        const QString key = typeKey(name);
        if (key.isEmpty() || declared_.contains(key)) return;
        QString reserved = master.attribute(QStringLiteral("RESERVEDNAME"));
        if (reserved.trimmed().isEmpty())
            reserved = master.childText(QStringLiteral("RESERVEDNAME")).value_or(QString());
        declared_.insert(key,
                         {typeKey(master.childText(QStringLiteral("PARENT")).value_or(QString())),
                          typeKey(reserved)});
    }

    // The chain of parents ends at one of Tally's own types; a type no master declares, a
    // master without a parent, or a loop of parents says no kind.
    TypeKind kindOf(const QString& written) const {
        QString key = typeKey(written);
        for (int step = 0; step <= declared_.size(); ++step) {
            if (const std::optional<TypeKind> own = tallyOwnType(key)) return *own;
            const auto it = declared_.constFind(key);
            if (it == declared_.constEnd()) return TypeKind::Undeclared;
            if (const std::optional<TypeKind> own = tallyOwnType(it->reserved)) return *own;
            key = it->parent;
        }
        return TypeKind::Undeclared;
    }

private:
    struct Declared {
        QString parent;
        QString reserved;
    };
    QHash<QString, Declared> declared_;
};

// Why a sale or purchase of the file is not taken, in the order the summary names them.
enum class NotTaken {
    NoNumber,
    NumberStored,
    NumberInFile,
    NoParty,
    PartyMarkedTwice,
    PartyDisagrees,
    TaxAtSource,
    PastBound,
    UnreadableAmount,
    ValueZero,
    NoPartyTotal,
    NoTaxableValue,
    PartyWrongSide,
    TaxableBelowZero,
    GstBelowZero,
    GstHeads,
    Count
};
const char* const kNotTakenReasons[] = {
    "No number",
    "Number already stored",
    "Number taken by an earlier voucher of the file",
    "No party",
    "More than one entry marked as the party (ISPARTYLEDGER)",
    "The entry marked as the party is on another ledger than the voucher's party "
    "(PARTYLEDGERNAME)",
    "Tax deducted or collected at source (TDS or TCS)",
    "Amount past the bound",
    "Amount the import cannot read",
    "Value 0",
    "No party total",
    "No taxable value",
    "Party on the wrong side (credited on a sale, debited on a purchase)",
    "Taxable value below zero",
    "GST below zero",
    "GST heads the books cannot hold",
};
static_assert(std::size(kNotTakenReasons) == static_cast<std::size_t>(NotTaken::Count));
// How many vouchers of one reason the summary names; the rest it counts (its details name
// every one).
constexpr int kNamedPerReason = 10;
// Why a voucher of another kind, or of a type the file does not declare, is left out, as the
// details say it beside the voucher.
const char kNotASaleOrPurchase[] = "Not a sale or purchase";
const char kKindNotSaid[] = "The file does not say what kind of voucher this is";

// A ledger entry of tax deducted or collected at source ("TDS Payable", "TCS on Sale of Goods",
// "Tax Deducted at Source"). A sale or purchase of the books has no place for it: the tax would
// be read as a discount or a line of the invoice, and the party's total as the invoice's.
bool isTaxAtSource(const QString& name) {
    static const QRegularExpression word(QStringLiteral("[^A-Za-z0-9]+"));
    for (const QString& part : name.split(word, Qt::SkipEmptyParts)) {
        if (part.compare(QLatin1String("tds"), Qt::CaseInsensitive) == 0 ||
            part.compare(QLatin1String("tcs"), Qt::CaseInsensitive) == 0)
            return true;
    }
    const QString key = normalize_name(name);
    return key.contains(QLatin1String("taxdeductedatsource")) ||
           key.contains(QLatin1String("taxcollectedatsource"));
}

// A TAXTYPE of tax deducted or collected at source: "TDS", "TCS", or the words for them.
bool isWithheldTaxType(const QString& text) {
    const QString key = normalize_name(text);
    return key == QLatin1String("tds") || key == QLatin1String("tcs") ||
           key == QLatin1String("taxdeductedatsource") ||
           key == QLatin1String("taxcollectedatsource");
}

// Whether an entry carries tax withheld at source as Tally marks it, whatever its ledger is
// called: a TAXTYPE TDS or TCS in its TAXOBJECTALLOCATIONS.LIST, or in any other list inside it.
bool entryMarksTaxAtSource(const XmlNode& entry) {
    std::vector<const XmlNode*> types;
    entry.descendants(QStringLiteral("TAXTYPE"), &types);
    return std::any_of(types.begin(), types.end(),
                       [](const XmlNode* type) { return isWithheldTaxType(type->text); });
}

// A name as a NAME attribute gives it: XML reads a tab or a line break in an attribute as a
// blank, and the masters import stores a ledger's name from its attribute, while a voucher names
// the ledger in the text of an element, where they stay.
QString asInANameAttribute(const QString& name) {
    QString out = name;
    for (QChar& c : out) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return out;
}

// The key a ledger master of the file is known by, as the masters import would store its name.
QString masterKey(const QString& name) { return _ledger_lookup_key(asInANameAttribute(name)); }

// The heads of a voucher's GST as the file wrote them ("CGST 9.50, SGST 8.50"), when the books,
// which keep one GST amount and split it by the states, would store them under other heads: CGST
// and SGST apart by more than the split's rounding of a paisa, one of them alone, or IGST beside
// them. Empty when the books hold them as written.
QString unheldGstHeads(Paise central, Paise state, Paise igst) {
    const bool halves = central != 0 || state != 0;
    const Paise apart = central > state ? central - state : state - central;
    if (!(halves && igst != 0) && apart <= 1) return QString();
    QStringList heads;
    const std::pair<const char*, Paise> written[] = {
        {"CGST", central}, {"SGST", state}, {"IGST", igst}};
    for (const auto& [head, amount] : written) {
        if (amount != 0)
            heads << QStringLiteral("%1 %2").arg(QLatin1String(head), fixed(rupees_of(amount), 2));
    }
    return heads.join(QStringLiteral(", "));
}

// A sum of a voucher's paise whose additions never wrap: a sum past what 64 bits hold, or past
// the books' bound for an amount, is past the bound, whatever is added after.
class BoundedPaise {
public:
    static constexpr Paise kBound = static_cast<Paise>(kMaxAmount * 100.0);
    static bool within(Paise p) { return p >= -kBound && p <= kBound; }
    void add(Paise p) {
        if (__builtin_add_overflow(value_, p, &value_)) past_ = true;
    }
    Paise value() const { return value_; }
    bool past() const { return past_ || !within(value_); }

private:
    Paise value_ = 0;
    bool past_ = false;
};

// The party's state and GSTIN a sale or purchase was taxed under: the voucher's own PARTYGSTIN
// and STATENAME where the file gives them, the state else its PLACEOFSUPPLY where that agrees
// with the tax its entries post (a state other than the firm's for IGST, the firm's for CGST and
// SGST); what the voucher does not give, the party master's, as a saved voucher keeps it.
PartyDetails importedPartyDetails(const Books& books, const ParsedVoucher& v,
                                  const QString& party) {
    PartyDetails details = party_details_now(books, party);
    if (!v.gstin.isEmpty()) details.gstin = v.gstin;
    QString state = v.state;
    if (state.isEmpty() && !v.placeOfSupply.isEmpty() && (v.igst > 0) != (v.halves > 0)) {
        const QString code = stateCodeForName(v.placeOfSupply);
        if (!code.isEmpty() && (code != books.firmStateCode()) == (v.igst > 0))
            state = v.placeOfSupply;
    }
    if (!state.isEmpty()) details.state = state;
    return details;
}

// The split an imported voucher keeps: the file's when its tax went all one way, else (no tax
// entries, or both kinds) that of the party details it keeps, as a saved voucher takes it.
QString importedGstSplit(const Books& books, const ParsedVoucher& v, const PartyDetails& details) {
    if (v.igst > 0 && v.halves == 0) return kGstSplitIgst;
    if (v.halves > 0 && v.igst == 0) return kGstSplitCgstSgst;
    return gst_split_text(is_inter_state(books, details));
}

// "01-04-2024" of a DATE written yyyyMMdd, empty for anything else: the summary's date of a
// voucher it names, which is not taken and so never checked.
QString shownDate(const XmlNode& voucher) {
    const QString text = voucher.childText(QStringLiteral("DATE")).value_or(QString()).trimmed();
    if (text.size() != 8) return QString();
    for (const QChar c : text) {
        if (!c.isDigit()) return QString();
    }
    return text.mid(6, 2) + QLatin1Char('-') + text.mid(4, 2) + QLatin1Char('-') + text.left(4);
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
Paise leftForRoundOff(const ParsedVoucher& v) { return v.partyTotal - v.taxable - v.gst; }

// A round-off brings a total to the whole rupee, so it is always less than one: the books' own
// rounding gives at most 50 paise, Tally's upward or downward rounding at most 99.
constexpr Paise kRoundOffBelow = 100;

// "Round Off" takes only a round-off. Every entry of a voucher is read with its side, so one
// that would leave it more does not add up as the file has it: the file is refused, naming the
// voucher, before anything changes.
bool isARoundOff(Paise left) { return left > -kRoundOffBelow && left < kRoundOffBelow; }

bool leavesOnlyARoundOff(const ParsedVoucher& v) { return isARoundOff(leftForRoundOff(v)); }

void requireRoundOff(const ParsedVoucher& v) {
    const Paise left = leftForRoundOff(v);
    if (isARoundOff(left)) return;
    const QString amount = QStringLiteral("₹") + fixed(rupees_of(left < 0 ? -left : left), 2);
    throw ZuboError(QStringLiteral("Voucher %1: The party's ₹%2 differs by %3 from the "
                                   "voucher's other entries, more than a round-off.")
                        .arg(v.number, fixed(rupees_of(v.partyTotal), 2), amount));
}

// Tally writes a voucher's ledger entries as LEDGERENTRIES.LIST or ALLLEDGERENTRIES.LIST and its
// items as ALLINVENTORYENTRIES.LIST or INVENTORYENTRIES.LIST, by release and by voucher view:
// one list of each holds the voucher's entries, so one name of each is read, never both.
struct EntryLists {
    QLatin1String ledgers{"LEDGERENTRIES.LIST"};
    QLatin1String items{"ALLINVENTORYENTRIES.LIST"};
};

EntryLists entryListsOf(const XmlNode& voucher) {
    bool ledgers = false;
    bool allLedgers = false;
    bool allItems = false;
    bool items = false;
    for (const auto& child : voucher.children) {
        const QString& name = child->name;
        if (!name.endsWith(QLatin1String("ENTRIES.LIST"))) continue;
        ledgers = ledgers || name == QLatin1String("LEDGERENTRIES.LIST");
        allLedgers = allLedgers || name == QLatin1String("ALLLEDGERENTRIES.LIST");
        allItems = allItems || name == QLatin1String("ALLINVENTORYENTRIES.LIST");
        items = items || name == QLatin1String("INVENTORYENTRIES.LIST");
    }
    EntryLists lists;
    if (!ledgers && allLedgers) lists.ledgers = QLatin1String("ALLLEDGERENTRIES.LIST");
    if (!allItems && items) lists.items = QLatin1String("INVENTORYENTRIES.LIST");
    return lists;
}

// The voucher's party ledger: its PARTYLEDGERNAME, else the ledger of its entry marked
// ISPARTYLEDGER Yes (of two, the later, as the party total is); empty when it names neither.
QString partyOf(const XmlNode& voucher, const EntryLists& lists) {
    const QString named = voucher.childText(QStringLiteral("PARTYLEDGERNAME")).value_or(QString());
    if (!named.trimmed().isEmpty()) return named;
    QString marked;
    for (const auto& entry : voucher.children) {
        if (entry->name != lists.ledgers) continue;
        if (entry->childText(QStringLiteral("ISPARTYLEDGER")).value_or(QString()) !=
            QLatin1String("Yes"))
            continue;
        const QString name = entry->childText(QStringLiteral("LEDGERNAME")).value_or(QString());
        if (!name.trimmed().isEmpty()) marked = name;
    }
    return marked;
}

// A text of the voucher that names a registration, trimmed; empty for Tally's "Not Applicable".
QString registrationText(const XmlNode& voucher, const char* tag) {
    const QString text = voucher.childText(QString::fromLatin1(tag)).value_or(QString()).trimmed();
    return isNotApplicable(text) ? QString() : text;
}

// What a file's masters say that a reading of its vouchers needs from the start: the voucher
// types it declares, and the ledgers it marks as holding tax withheld at source (by the lookup
// key of their names).
struct FileMasters {
    VoucherTypes types;
    QSet<QString> withheld;
};

class VoucherReader {
public:
    VoucherReader(const Books& books, FileMasters masters)
        : books_(books), types_(std::move(masters.types)), withheld_(std::move(masters.withheld)) {
        // As the books compare numbers: a stored " INV-002 " holds the file's "INV-002".
        for (const SalePtr& sale : books.sales) {
            if (sale) salesNumbers_.insert(voucher_number_key(textOf(sale->invoice_no)));
        }
        for (const PurchasePtr& purchase : books.purchases) {
            if (purchase) purchaseNumbers_.insert(voucher_number_key(textOf(purchase->invoice_no)));
        }
    }

    // A VOUCHERTYPE or LEDGER master or a VOUCHER, as the file holds them.
    void read(const XmlNode& node) {
        if (node.name == QLatin1String("VOUCHERTYPE")) {
            types_.declare(node);
            return;
        }
        if (node.name == QLatin1String("LEDGER")) {
            noteLedger(node);
            return;
        }
        QString written =
            node.childText(QStringLiteral("VOUCHERTYPENAME")).value_or(QString()).trimmed();
        if (written.isEmpty()) written = node.attribute(QStringLiteral("VCHTYPE")).trimmed();
        const TypeKind kind = types_.kindOf(written);
        if (kind == TypeKind::Other || kind == TypeKind::Undeclared) {
            if (kind == TypeKind::Undeclared) metUndeclared_.insert(typeKey(written));
            leaveOut(written, kind, node);
            return;
        }
        readVoucher(node, kind == TypeKind::Sales, written);
    }

    // Whether a type the reading met before the file declared it turned out a kind after all, or
    // a ledger a voucher posted to was marked as withholding tax only after it: the file is then
    // read again with every type and mark known from its start, so that each voucher is read in
    // the file's order as what it is.
    bool declaredLate() const {
        if (markedLate_) return true;
        for (const QString& key : metUndeclared_) {
            if (types_.kindOf(key) != TypeKind::Undeclared) return true;
        }
        return false;
    }
    FileMasters takeMasters() { return {std::move(types_), std::move(withheld_)}; }

    void readVoucher(const XmlNode& voucher, bool sale, const QString& written) {
        ParsedVoucher parsed;
        parsed.sale = sale;
        parsed.type = ownTypeName(written, sale);
        const EntryLists lists = entryListsOf(voucher);
        parsed.party = partyOf(voucher, lists);
        const QString number =
            voucher.childText(QStringLiteral("VOUCHERNUMBER")).value_or(QString()).trimmed();
        const QString reference =
            voucher.childText(QStringLiteral("REFERENCE")).value_or(QString()).trimmed();
        parsed.number = (!sale && !reference.isEmpty()) ? reference : number;
        // The books keep no sale or purchase without a number: none could be found again.
        if (parsed.number.isEmpty()) return notTaken(NotTaken::NoNumber, parsed, voucher);
        QSet<QString>& stored = sale ? salesNumbers_ : purchaseNumbers_;
        if (stored.contains(parsed.number)) {
            const QSet<QString>& taken = sale ? salesTaken_ : purchasesTaken_;
            return notTaken(
                taken.contains(parsed.number) ? NotTaken::NumberInFile : NotTaken::NumberStored,
                parsed, voucher);
        }
        parsed.date = voucherDate(voucher, parsed.number);
        parsed.partyLedger = parsed.party;
        parsed.gstin = registrationText(voucher, "PARTYGSTIN");
        parsed.state =
            listedState(voucher.childText(QStringLiteral("STATENAME")).value_or(QString()));
        parsed.placeOfSupply =
            listedState(voucher.childText(QStringLiteral("PLACEOFSUPPLY")).value_or(QString()));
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

        // Every amount is read with its side. Tally writes a debit below zero and a credit above
        // it; ISDEEMEDPOSITIVE says only in which column Tally shows the entry, so a discount
        // written as a negative credit (ISDEEMEDPOSITIVE No, AMOUNT -45.60) is a debit. `value`
        // is the amount on the side of the voucher's lines: a credit of a sale, a debit of a
        // purchase.
        // An amount past the books' bound is not read (it leaves the voucher out), and every sum
        // of the entries is checked against the same bound as it grows.
        bool pastBound = false;
        const auto valueOf = [&parsed, &pastBound](const std::optional<QString>& text,
                                                   bool* readable) {
            double amount = 0.0;
            *readable = !text || text->trimmed().isEmpty() || parseNumber(*text, &amount);
            if (!within_amount_bound(amount)) {
                pastBound = true;
                return Paise(0);
            }
            const Paise paise = to_paise(amount);
            return parsed.sale ? paise : -paise;
        };
        BoundedPaise items;
        BoundedPaise income;
        BoundedPaise ledgerLines;
        // Debits of a sale's other ledgers (a discount, a charge below zero), credits of a
        // purchase's: they reduce the taxable value.
        BoundedPaise reductions;
        BoundedPaise gst;
        BoundedPaise igst;
        BoundedPaise halves;
        BoundedPaise central;
        BoundedPaise state;
        bool taxAtSource = false;
        int partyMarks = 0;
        // Entries of a sales or purchase ledger the books hold beside their own (a "Sales
        // Account 18%"): lines of their own when they add to the items, the items' value again
        // when they repeat it. One the books do not hold stands for their own ledger.
        std::vector<ParsedLedgerLine> namedIncome;
        QStringList unreadable;
        // "the AMOUNT "1,00,000.00" of the entry on 'Sales'"
        const auto cannotRead = [&unreadable](const XmlNode& entry, const QString& what) {
            unreadable << QStringLiteral("the AMOUNT \"%1\" of %2")
                              .arg(entry.childText(QStringLiteral("AMOUNT")).value_or(QString()),
                                   what);
        };
        for (const auto& entry : voucher.children) {
            bool readable = true;
            if (entry->name == lists.items) {
                items.add(valueOf(entry->childText(QStringLiteral("AMOUNT")), &readable));
                if (!readable) {
                    cannotRead(*entry, QStringLiteral("the item '%1'")
                                           .arg(entry->childText(QStringLiteral("STOCKITEMNAME"))
                                                    .value_or(QString())));
                }
                taxAtSource = taxAtSource || entryMarksTaxAtSource(*entry);
                continue;
            }
            if (entry->name != lists.ledgers) continue;
            const Paise value = valueOf(entry->childText(QStringLiteral("AMOUNT")), &readable);
            const QString written =
                entry->childText(QStringLiteral("LEDGERNAME")).value_or(QString());
            if (!readable)
                cannotRead(*entry, QStringLiteral("the entry on '%1'").arg(written.trimmed()));
            taxAtSource = taxAtSource || entryMarksTaxAtSource(*entry);
            if (entry->childText(QStringLiteral("ISPARTYLEDGER")).value_or(QString()) ==
                QLatin1String("Yes")) {
                ++partyMarks;
                parsed.partyTotal = -value;
                if (!written.trimmed().isEmpty()) parsed.partyLedger = written;
                continue;
            }
            // Known by its name, or by its master in this file marking it TDS or TCS.
            const QString mark = masterKey(written);
            metLedgers_.insert(mark);
            if (isTaxAtSource(written) || withheld_.contains(mark)) {
                taxAtSource = true;
                continue;
            }
            // The ledger as the books hold it: a name of the file with a tab in it is found as
            // the masters import stored it.
            const QString name = asStored(written);
            const QString key = normalize_name(name);
            // What a round-off ledger takes is worked out below as what the rest leaves.
            if (isRoundOffKey(key)) continue;
            const bool ownLedger = key == QLatin1String(sale ? "sales" : "purchase");
            const bool namedLedger =
                key.contains(QLatin1String(sale ? "salesaccount" : "purchaseaccount"));
            const TaxHead head = taxHeadOf(*entry, name, key);
            if (head == TaxHead::Igst) {
                gst.add(value);
                igst.add(value);
            } else if (head == TaxHead::Central || head == TaxHead::State) {
                gst.add(value);
                halves.add(value);
                (head == TaxHead::Central ? central : state).add(value);
            } else if (ownLedger) {
                income.add(value);
            } else if (namedLedger) {
                income.add(value);
                if (value > 0 && books_.find_ledger_by_name(name))
                    namedIncome.push_back({name.trimmed(), rupees_of(value), entryGstRate(*entry)});
            } else if (value > 0) {
                // Any other ledger on the lines' side is a line of the voucher, posted to its
                // own ledger; what is left over is the round-off, which the books work out.
                parsed.lines.push_back({name.trimmed(), rupees_of(value), entryGstRate(*entry)});
                ledgerLines.add(value);
            } else {
                reductions.add(value);
            }
        }
        // Each sum within the bound, and so what they add up to below never wraps either.
        BoundedPaise besides;
        besides.add(ledgerLines.value());
        besides.add(reductions.value());
        BoundedPaise taxable;
        taxable.add(besides.value());
        taxable.add(income.value());
        taxable.add(items.value());
        for (const BoundedPaise* sum : {&items, &income, &ledgerLines, &reductions, &gst, &igst,
                                        &halves, &central, &state, &besides, &taxable})
            pastBound = pastBound || sum->past();
        if (pastBound) return notTaken(NotTaken::PastBound, parsed, voucher);
        // A figure left out of the sums would make every reason after this one untrue.
        if (!unreadable.isEmpty()) {
            return notTaken(NotTaken::UnreadableAmount, parsed, voucher,
                            unreadable.join(QStringLiteral("; ")));
        }
        if (taxAtSource) return notTaken(NotTaken::TaxAtSource, parsed, voucher);
        if (parsed.party.trimmed().isEmpty()) return notTaken(NotTaken::NoParty, parsed, voucher);
        // One party total, on the ledger the voucher names as its party: of two marked entries
        // either could be the party's, and a PARTYLEDGERNAME that is not the marked entry's
        // ledger would have the party's total posted to a ledger the file never posts it to.
        if (partyMarks > 1) return notTaken(NotTaken::PartyMarkedTwice, parsed, voucher);
        parsed.party = asStored(parsed.party);
        parsed.partyLedger = asStored(parsed.partyLedger);
        if (_ledger_lookup_key(parsed.party) != _ledger_lookup_key(parsed.partyLedger) &&
            partyMarks == 1)
            return notTaken(NotTaken::PartyDisagrees, parsed, voucher);
        parsed.gst = gst.value();
        parsed.igst = igst.value();
        parsed.halves = halves.value();
        parsed.cgst = central.value();
        parsed.sgst = state.value();
        // Items and a sales or purchase ledger entry are two amounts where our own files write
        // them (a ledger line naming the sales ledger beside item lines), but one where a file
        // repeats the items' value on the ledger. Both count, unless both leave more than a
        // round-off and one of them alone does not.
        parsed.taxable = taxable.value();
        bool bothCount = true;
        if (income.value() != 0 && items.value() != 0 && !leavesOnlyARoundOff(parsed)) {
            for (const Paise alone : {income.value(), items.value()}) {
                ParsedVoucher trial = parsed;
                trial.taxable = besides.value() + alone;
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
        // A sale whose party is credited (a purchase's debited) is no sale the books can keep as
        // one: it is named, not turned round.
        if (parsed.partyTotal < 0) return notTaken(NotTaken::PartyWrongSide, parsed, voucher);
        if (parsed.partyTotal == 0 && parsed.taxable == 0 && parsed.gst == 0)
            return notTaken(NotTaken::ValueZero, parsed, voucher);
        if (parsed.partyTotal == 0) return notTaken(NotTaken::NoPartyTotal, parsed, voucher);
        if (parsed.taxable == 0) return notTaken(NotTaken::NoTaxableValue, parsed, voucher);
        if (parsed.taxable < 0) return notTaken(NotTaken::TaxableBelowZero, parsed, voucher);
        if (parsed.gst < 0) return notTaken(NotTaken::GstBelowZero, parsed, voucher);
        // Stored, the voucher's GST would be split again by the states: heads the split cannot
        // give back are not stored under others.
        const QString heads = unheldGstHeads(parsed.cgst, parsed.sgst, parsed.igst);
        if (!heads.isEmpty()) return notTaken(NotTaken::GstHeads, parsed, voucher, heads);
        requireRoundOff(parsed);
        stored.insert(parsed.number);
        (sale ? salesTaken_ : purchasesTaken_).insert(parsed.number);
        vouchers.push_back(std::move(parsed));
    }

    std::vector<ParsedVoucher> vouchers;

    // What the file held that the import does not take: its sales and purchases left out, by
    // reason, then the other kinds ("Not imported: 1 Receipt, 2 Payments (this import takes
    // sales and purchases)."), then the types the file does not say the kind of; empty when it
    // took everything.
    QString leftOutSummary() const {
        QStringList blocks;
        if (salesLeftOut_ + purchasesLeftOut_ > 0) {
            QStringList counts;
            if (salesLeftOut_ > 0)
                counts << QStringLiteral("%1 %2")
                              .arg(salesLeftOut_)
                              .arg(salesLeftOut_ == 1 ? QStringLiteral("Sale")
                                                      : QStringLiteral("Sales"));
            if (purchasesLeftOut_ > 0)
                counts << QStringLiteral("%1 %2")
                              .arg(purchasesLeftOut_)
                              .arg(purchasesLeftOut_ == 1 ? QStringLiteral("Purchase")
                                                          : QStringLiteral("Purchases"));
            QStringList lines{QStringLiteral("Not imported: %1, for these reasons:")
                                  .arg(counts.join(QStringLiteral(", ")))};
            for (std::size_t i = 0; i < reasons_.size(); ++i) {
                const ReasonTally& reason = reasons_[i];
                if (reason.count == 0) continue;
                QString named = reason.named.join(QStringLiteral(", "));
                if (reason.count > reason.named.size())
                    named += QStringLiteral(" and %1 more").arg(reason.count - reason.named.size());
                lines << QStringLiteral("%1: %2 (%3).")
                             .arg(QLatin1String(kNotTakenReasons[i]))
                             .arg(reason.count)
                             .arg(named);
            }
            blocks << lines.join(QLatin1Char('\n'));
        }
        const auto kinds = [this](QStringList order, const char* why) {
            // The known kinds keep their own order, whatever order the file holds them in; the
            // file's own types follow in the order met. Sorted once here: a file may hold
            // thousands.
            std::stable_sort(order.begin(), order.end(),
                             [](const QString& a, const QString& b) { return rank(a) < rank(b); });
            QStringList parts;
            for (const QString& kind : order) parts << countOfKind(kind, leftOut_.value(kind));
            return QStringLiteral("Not imported: %1 (%2).")
                .arg(parts.join(QStringLiteral(", ")), QLatin1String(why));
        };
        if (!otherOrder_.isEmpty())
            blocks << kinds(otherOrder_, "this import takes sales and purchases");
        if (!undeclaredOrder_.isEmpty())
            blocks << kinds(undeclaredOrder_,
                            "the file does not say what kind of vouchers these are");
        return blocks.join(QStringLiteral("\n\n"));
    }

    // Every voucher the summary counts, one a line, in the file's order.
    QString leftOutDetails() const { return QString::fromUtf8(details_); }

private:
    struct ReasonTally {
        int count = 0;
        QStringList named;
    };

    // "Sales INV-001 of 01-04-2024": a voucher by its type, number and date, as far as the
    // file gives them.
    static QString named(const QString& type, const QString& number, const XmlNode& voucher) {
        QString named = type;
        if (!number.isEmpty()) named += QLatin1Char(' ') + number;
        const QString date = shownDate(voucher);
        if (!date.isEmpty()) named += QStringLiteral(" of ") + date;
        return named;
    }

    // The line of the details: "Sales 5 of 06-04-2024, Kaveri Foods: Value 0". Kept as UTF-8,
    // a few dozen bytes a voucher, since a day book of years may leave out hundreds of
    // thousands of receipts and payments.
    // A reason of one voucher alone ("CGST 9.50, SGST 8.50") follows its reason.
    void detail(const QString& name, const QString& party, const char* why,
                const QString& specific = QString()) {
        details_ += name.toUtf8();
        if (!party.trimmed().isEmpty()) details_ += ", " + party.trimmed().toUtf8();
        details_ += ": ";
        details_ += why;
        if (!specific.isEmpty()) details_ += ": " + specific.toUtf8();
        details_ += '\n';
    }

    // A sale or purchase not taken: counted under its reason, named in the details and, among
    // the first of it, in the summary.
    void notTaken(NotTaken why, const ParsedVoucher& v, const XmlNode& voucher,
                  const QString& specific = QString()) {
        ReasonTally& reason = reasons_[static_cast<std::size_t>(why)];
        ++reason.count;
        ++(v.sale ? salesLeftOut_ : purchasesLeftOut_);
        const QString name = named(v.type, v.number, voucher);
        detail(name, v.party, kNotTakenReasons[static_cast<std::size_t>(why)], specific);
        if (reason.named.size() < kNamedPerReason) reason.named << name;
    }

    // A voucher of another kind, or of a type the file does not say the kind of.
    void leaveOut(const QString& written, TypeKind kind, const XmlNode& voucher) {
        QString label = written.isEmpty() ? QStringLiteral("Voucher") : written;
        for (const LeftOutKind& known : kLeftOutKinds) {
            if (label.compare(QLatin1String(known.one), Qt::CaseInsensitive) == 0)
                label = QLatin1String(known.one);
        }
        int& count = leftOut_[label];
        if (count == 0) (kind == TypeKind::Other ? otherOrder_ : undeclaredOrder_) << label;
        ++count;
        const QString number =
            voucher.childText(QStringLiteral("VOUCHERNUMBER")).value_or(QString()).trimmed();
        detail(named(label, number, voucher), partyOf(voucher, entryListsOf(voucher)),
               kind == TypeKind::Other ? kNotASaleOrPurchase : kKindNotSaid);
    }
    static int rank(const QString& kind) {
        int i = 0;
        for (const LeftOutKind& known : kLeftOutKinds) {
            if (kind == QLatin1String(known.one)) return i;
            ++i;
        }
        return i;
    }

    // "Sales" and "Purchase" for Tally's own types however the file writes them; a type of the
    // firm's own by its name.
    static QString ownTypeName(const QString& written, bool sale) {
        if (tallyOwnType(typeKey(written)))
            return sale ? QStringLiteral("Sales") : QStringLiteral("Purchase");
        return written;
    }

    enum class TaxHead { None, Igst, Central, State };

    // The tax an entry posts. Our own files name the duty head on every tax entry; without one,
    // a name that says its tax ("Output CGST", TallyPrime's "Central Tax", "State Tax", "UT Tax"
    // and "Integrated Tax") decides, unless the books hold that ledger in a group of income,
    // expenses, sales, purchases or assets: a "Freight CGST" of the expenses or an "Interstate
    // Sales IGST" stays a line of its own.
    TaxHead taxHeadOf(const XmlNode& entry, const QString& name, const QString& key) const {
        const QString head =
            normalize_name(entry.childText(QStringLiteral("GSTDUTYHEAD")).value_or(QString()));
        if (isIgstHead(head)) return TaxHead::Igst;
        if (!head.contains(QLatin1String("cess"))) {
            for (const char* central : {"cgst", "central"}) {
                if (head.startsWith(QLatin1String(central))) return TaxHead::Central;
            }
            for (const char* state : {"sgst", "utgst", "state", "ut"}) {
                if (head.startsWith(QLatin1String(state))) return TaxHead::State;
            }
        }
        const bool igst = isIgstHead(key);
        if (!igst && !isHalvesName(key)) return TaxHead::None;
        if (const LedgerPtr ledger = books_.find_ledger_by_name(name)) {
            // A ledger of income, expenses, sales, purchases or assets is a line; tax ledgers
            // stand in "Duties & Taxes" or a group of the file's own under it ("GST Payable").
            const QString group = textOf(ledger->group).toLower();
            for (const char* lineGroup : {"income", "expense", "sales", "purchase", "asset"}) {
                if (group.contains(QLatin1String(lineGroup))) return TaxHead::None;
            }
        }
        if (igst) return TaxHead::Igst;
        return isCentralName(key) ? TaxHead::Central : TaxHead::State;
    }

    // A ledger name of the file as the books hold it: as written, else (a name holding a tab or
    // a line break) as the masters import stored it from its NAME attribute; as written when the
    // books hold neither.
    QString asStored(const QString& written) const {
        if (written.trimmed().isEmpty() || books_.find_ledger_by_name(written)) return written;
        const QString blanked = asInANameAttribute(written);
        if (blanked != written) {
            if (const LedgerPtr ledger = books_.find_ledger_by_name(blanked))
                return textOf(ledger->name);
        }
        return written;
    }

    // A LEDGER master of the file: one whose TAXTYPE is TDS or TCS holds tax withheld at source,
    // whatever it is called, so a voucher posting to it is no sale or purchase the books can keep.
    void noteLedger(const XmlNode& node) {
        if (!isWithheldTaxType(node.childText(QStringLiteral("TAXTYPE")).value_or(QString())))
            return;
        const QString key = masterKey(node.attribute(QStringLiteral("NAME")));
        if (key.isEmpty() || withheld_.contains(key)) return;
        withheld_.insert(key);
        if (metLedgers_.contains(key)) markedLate_ = true;
    }

    const Books& books_;
    VoucherTypes types_;
    // The ledgers the file's masters mark TDS or TCS, and those its sales and purchases posted
    // to, by masterKey; whether a mark came after a voucher that posted to its ledger.
    QSet<QString> withheld_;
    QSet<QString> metLedgers_;
    bool markedLate_ = false;
    // The types met before the file declared them (trimmed, lower-cased).
    QSet<QString> metUndeclared_;
    QHash<QString, int> leftOut_;
    QStringList otherOrder_;
    QStringList undeclaredOrder_;
    QByteArray details_;
    std::array<ReasonTally, static_cast<std::size_t>(NotTaken::Count)> reasons_{};
    int salesLeftOut_ = 0;
    int purchasesLeftOut_ = 0;

    QSet<QString> salesNumbers_;
    QSet<QString> purchaseNumbers_;
    // The numbers taken from this file, to tell a number met twice in it from a stored one.
    QSet<QString> salesTaken_;
    QSet<QString> purchasesTaken_;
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
                                       const StepRunner& runner) {
    if (books.out_of_step()) return failed(Books::out_of_step_message());
    std::vector<ParsedLedger> ledgers;
    std::vector<ParsedItem> items;
    std::optional<XmlReadError> error;
    try {
        run_step(runner, "read", [&] {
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
        });
    } catch (const std::exception& e) {
        return failed(errorMessage(e));
    }
    if (error) return failed(error->text());

    ImportResult result;
    result.outcome = ImportResult::Outcome::Imported;
    Books::MemorySnapshot before(books, std::nullopt);
    std::optional<TransactionGuard> guard;
    const ChangeResult change = run_long_change(
        books, before, runner,
        [&] {
            // Names are matched as the look-ups match them (trimmed, any case), so a master the
            // books hold is updated, never given a twin that would take over its look-ups; a new
            // master is named as the forms name one, trimmed. Of two stored ledgers of one key the
            // look-up finds the later, and so does the import.
            QHash<QString, LedgerPtr> ledgerByName;
            for (const LedgerPtr& ledger : books.ledgers) {
                const QString key = ledger ? _ledger_lookup_key(ledger->name) : QString();
                if (!key.isEmpty()) ledgerByName.insert(key, ledger);
            }
            for (const ParsedLedger& parsed : ledgers) {
                const QString key = _ledger_lookup_key(parsed.name);
                if (key.isEmpty()) continue;
                LedgerPtr ledger = ledgerByName.value(key);
                const bool existing = ledger != nullptr;
                if (!existing) {
                    ledger = std::make_shared<LedgerRecord>();
                    ledger->name = parsed.name.trimmed();
                    ledger->closing_type = parsed.openingType;
                    ledger->closing_amount = parsed.openingAmount;
                    books.ledgers.push_back(ledger);
                    ledgerByName.insert(key, ledger);
                }
                // A state the file names replaces the stored one; without one a ledger keeps its
                // own, and a new ledger takes its GSTIN's.
                if (parsed.stateNamed || (!existing && !parsed.state.isEmpty()))
                    ledger->state = parsed.state;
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

            // The item look-ups find the first item of a key.
            QHash<QString, InventoryItemPtr> itemByName;
            for (const InventoryItemPtr& item : books.inventory_items) {
                const QString key = item ? _stock_item_lookup_key(item->name) : QString();
                if (!key.isEmpty() && !itemByName.contains(key)) itemByName.insert(key, item);
            }
            for (const ParsedItem& parsed : items) {
                const QString key = _stock_item_lookup_key(parsed.name);
                if (key.isEmpty()) continue;
                InventoryItemPtr item = itemByName.value(key);
                const bool existing = item != nullptr;
                if (!existing) {
                    item = std::make_shared<InventoryItemRecord>();
                    item->name = parsed.name.trimmed();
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

            guard.emplace(books.conn());
            run_step(runner, "write", [&] {
                const Books::DeferredCommits deferred(books);
                books.save_ledgers_to_file();
                books.save_inventory_to_file();
            });
        },
        [&] { guard->commit(); });
    guard.reset();
    if (change.committed) {
        kLog.info(QStringLiteral("Tally masters imported: %1 ledgers added, %2 updated, %3 stock "
                                 "items added, %4 updated")
                      .arg(result.ledgers_added)
                      .arg(result.ledgers_updated)
                      .arg(result.items_added)
                      .arg(result.items_updated));
    }
    return settled(result, change);
}

namespace {

// The party's state and GSTIN an imported sale or purchase keeps, and the split taken with them.
template <class R>
void keepImportedParty(const Books& books, const ParsedVoucher& v, const QString& party,
                       R& record) {
    const PartyDetails details = importedPartyDetails(books, v, party);
    record.gst_split = importedGstSplit(books, v, details);
    record.party_state = details.state;
    record.party_gstin = details.gstin;
}

// An imported voucher posts the entries its deletion undoes: the party on its side, the taxable
// value on SALES or PURCHASE, the GST by the split it keeps, and "Round Off" for what Tally's
// own rounding left. A party the books have no ledger for would leave it one-sided, so the import
// stops there, changing nothing.
template <class R>
void postImported(Books& books, const R& record, const QString& number) {
    // Refused as any saver refuses it, before a ledger is looked for.
    require_within_bounds(record);
    const VoucherEntries entries = voucher_entries(books, record);
    try {
        books.post_entries(entries);
    } catch (const ZuboError& e) {
        // The masters are what is missing only where the file names a ledger the books lack.
        const bool ledgerMissing =
            std::any_of(entries.ledgers.begin(), entries.ledgers.end(), [](const LedgerEntry& l) {
                return !l.ledger && !l.name.trimmed().isEmpty() &&
                       _ledger_lookup_key(l.name) != _ledger_lookup_key(kRoundOffLedger);
            });
        throw ZuboError(QStringLiteral("Voucher %1: %2").arg(number, e.message()) +
                        (ledgerMissing ? QStringLiteral(" Import the masters first.") : QString()));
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
                                        const StepRunner& runner) {
    if (books.out_of_step()) return failed(Books::out_of_step_message());
    // At years of vouchers what the reader keeps is a few hundred thousand vouchers: it is let
    // go beside the window once they are posted.
    std::optional<VoucherReader> kept(std::in_place, books, FileMasters());
    std::optional<XmlReadError> error;
    try {
        run_step(runner, "read", [&] {
            const auto readFile = [&] {
                error =
                    readXmlFileElements(path,
                                        {QStringLiteral("VOUCHER"), QStringLiteral("VOUCHERTYPE"),
                                         QStringLiteral("LEDGER")},
                                        [&](const XmlNode& node) { kept->read(node); });
            };
            readFile();
            // Tally writes the masters before the vouchers; a file put together otherwise
            // is read a second time, a part at a time as the first, rather than kept.
            if (!error && kept->declaredLate()) {
                FileMasters masters = kept->takeMasters();
                kept.reset();
                kept.emplace(books, std::move(masters));
                readFile();
            }
        });
    } catch (const std::exception& e) {
        return failed(errorMessage(e));
    }
    if (error) return failed(error->text());
    const VoucherReader& reader = *kept;

    ImportResult result;
    result.left_out = reader.leftOutSummary();
    result.left_out_details = reader.leftOutDetails();
    if (!result.left_out_details.isEmpty()) {
        kLog.info(QStringLiteral("Tally vouchers not imported:\n") +
                  result.left_out_details.chopped(1));
    }
    if (reader.vouchers.empty()) {
        result.outcome = ImportResult::Outcome::NothingNew;
        return result;
    }
    // The new records are appended to the lists and written as a save writes its own: the
    // stored vouchers stay as they are.
    Books::MemorySnapshot before(books, {VoucherKind::Sales, VoucherKind::Purchase});
    std::optional<TransactionGuard> guard;
    const ChangeResult change = run_long_change(
        books, before, runner,
        [&] {
            run_step(runner, "post", [&] {
                for (const ParsedVoucher& v : reader.vouchers) {
                    const ImportedColumns columns = importedColumns(books, v);
                    if (v.sale) {
                        auto sale = std::make_shared<SaleRecord>();
                        sale->invoice_no = v.number;
                        sale->customer = columns.party;
                        sale->taxable_amount = rupees_of(v.taxable);
                        sale->gst_amount = rupees_of(v.gst);
                        sale->total_amount = rupees_of(v.partyTotal);
                        sale->date = v.date;
                        sale->items = columns.items;
                        sale->payment_mode = columns.mode;
                        sale->settlement_ledger = columns.settlement;
                        sale->round_off = columns.roundOff;
                        sale->narration = QStringLiteral("");
                        keepImportedParty(books, v, columns.party, *sale);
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
                        purchase->taxable_amount = rupees_of(v.taxable);
                        purchase->gst_amount = rupees_of(v.gst);
                        purchase->net_amount = rupees_of(v.partyTotal);
                        purchase->items = columns.items;
                        purchase->round_off = columns.roundOff;
                        purchase->narration = QStringLiteral("");
                        keepImportedParty(books, v, columns.party, *purchase);
                        postImported(books, *purchase, v.number);
                        books.purchases.push_back(std::move(purchase));
                        ++result.purchases_added;
                    }
                }
            });
            guard.emplace(books.conn());
            run_step(runner, "write", [&] {
                const Books::DeferredCommits deferred(books);
                books.insert_new_voucher_rows(VoucherKind::Sales);
                books.insert_new_voucher_rows(VoucherKind::Purchase);
                books.write_touched_ledgers();
            });
        },
        [&] { guard->commit(); });
    guard.reset();
    // At years of vouchers what the reader kept is a few hundred thousand vouchers: it is let go
    // beside the window.
    try {
        run_step(runner, "let go", [&] { kept.reset(); });
    } catch (const std::exception& e) {
        kLog.error(QStringLiteral("The file's vouchers were not let go: ") + errorMessage(e));
    }
    if (change.committed) {
        result.outcome = ImportResult::Outcome::Imported;
        kLog.info(QStringLiteral("Tally vouchers imported: %1 sales, %2 purchases")
                      .arg(result.sales_added)
                      .arg(result.purchases_added));
    }
    return settled(result, change);
}

}  // namespace zubo::interchange
