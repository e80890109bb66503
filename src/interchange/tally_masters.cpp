// The masters file: units, then ledgers, then stock items, each an "Alter" master.
#include <QSet>
#include <algorithm>
#include <exception>

#include "common/errors.h"
#include "common/numbers.h"
#include "common/records.h"
#include "interchange/tally_common.h"
#include "interchange/tally_export.h"
#include "store/books.h"
#include "store/voucher_entries.h"

namespace zubo::interchange {

namespace {

// NAME, an empty RESERVEDNAME and ACTION "Alter" go through `set`, the same call that gives
// NAME.LIST its TYPE. The master's fields go through `add`.
std::unique_ptr<XmlElement> master(const char* tag, const QString& name) {
    auto element = std::make_unique<XmlElement>(QString::fromLatin1(tag));
    element->set("NAME", name)
        .set("RESERVEDNAME", QString())
        .set("ACTION", QStringLiteral("Alter"));
    return element;
}

// The duty head of a tax ledger (name upper-cased, blanks removed), or empty text.
QString dutyHeadOf(const QString& name) {
    // Only spaces are removed, so "cgst output" and "CGST Input" both give "CGST". Output and
    // input ledgers share one head.
    const QString key = name.toUpper().remove(QLatin1Char(' '));
    if (key == QLatin1String("CGSTOUTPUT") || key == QLatin1String("CGSTINPUT"))
        return QStringLiteral("CGST");
    if (key == QLatin1String("SGSTOUTPUT") || key == QLatin1String("SGSTINPUT"))
        return QStringLiteral("SGST/UTGST");
    if (key == QLatin1String("IGSTOUTPUT") || key == QLatin1String("IGSTINPUT"))
        return QStringLiteral("IGST");
    if (key == QLatin1String("CESS")) return QStringLiteral("Cess");
    if (key == QLatin1String("STATECESS")) return QStringLiteral("State Cess");
    return QString();
}

// The unit's reporting UQC comes from reporting_uqc and applies from the firm's fyTag.
std::unique_ptr<XmlElement> unitMaster(const QString& unit, const TallyFirm& firm) {
    auto element = master("UNIT", unit);
    element->add("NAME", unit);
    element->add("ASORIGINAL", QStringLiteral("Yes"));
    element->add("ISGSTEXCLUDED", QStringLiteral("No"));
    element->add("ISSIMPLEUNIT", QStringLiteral("Yes"));
    XmlElement& uqc = element->add("REPORTINGUQCDETAILS.LIST");
    uqc.add("APPLICABLEFROM", firm.fyTag);
    uqc.add("REPORTINGUQCNAME", reporting_uqc(unit));
    return element;
}

std::unique_ptr<XmlElement> ledgerMaster(const LedgerRecord& ledger, const QString& name,
                                         const TallyFirm& firm) {
    auto element = master("LEDGER", name);
    XmlElement& names = element->add("NAME.LIST");
    names.set("TYPE", QStringLiteral("String"));
    names.add("NAME", name);
    element->add("PARENT", textOf(ledger.group));

    const QString head = dutyHeadOf(name);
    // The GST fields are added only when the group is "Duties & Taxes" (trimmed, any case) and the
    // name yields a duty head. A "CGST Output" ledger under another group gets none.
    if (textOf(ledger.group)
                .trimmed()
                .compare(QLatin1String("Duties & Taxes"), Qt::CaseInsensitive) == 0 &&
        !head.isEmpty()) {
        element->add("TAXTYPE", QStringLiteral("GST"));
        element->add("GSTDUTYHEAD", head);
        element->add("GSTAPPLICABLE", QStringLiteral("&#4; Applicable"));
        element->add("GSTTYPEOFSUPPLY", QStringLiteral("Goods"));
        XmlElement& gst = element->add("GSTDETAILS.LIST");
        gst.add("APPLICABLEFROM", firm.fyTag);
        gst.add("SRCOFGSTDETAILS", QStringLiteral("Specify in Voucher"));
        XmlElement& hsn = element->add("HSNDETAILS.LIST");
        hsn.add("APPLICABLEFROM", firm.fyTag);
        hsn.add("SRCOFHSNDETAILS", QStringLiteral("Specify in Voucher"));
    }

    // Tally's sign: a debit opening balance is negative. numberOf refuses text that is no
    // number and non-finite values, which end the export.
    const double opening = numberOf(ledger.opening_amount);
    // A zero or negative opening amount writes no OPENINGBALANCE. An amount of 500 with type "DR",
    // or with no type at all, is written as -500; with "CR" it is written as 500.
    if (opening > 0) {
        const bool debit =
            !ledger.opening_type.isValid() || textOf(ledger.opening_type) == QLatin1String("DR");
        element->add("OPENINGBALANCE", withFraction(debit ? -opening : opening));
    }

    const QString gstin = textOf(ledger.gst_number).trimmed();
    QString state = textOf(ledger.state).trimmed();
    // The state falls back in order: the ledger's own state, then the state for the GSTIN's first
    // two characters, then the firm's state. With no GSTIN the code looked up is empty text.
    if (state.isEmpty()) state = state_for_code(gstin.left(2));
    if (state.isEmpty()) state = firm.state;

    XmlElement& mailing = element->add("LEDMAILINGDETAILS.LIST");
    mailing.add("APPLICABLEFROM", firm.todayTag);
    mailing.add("MAILINGNAME", name);
    const QString address = textOf(ledger.address);
    if (!address.isEmpty()) {
        XmlElement& addresses = mailing.add("ADDRESS.LIST");
        addresses.set("TYPE", QStringLiteral("String"));
        addresses.add("ADDRESS", address);
    }
    mailing.add("STATE", state);
    mailing.add("COUNTRY", QStringLiteral("India"));

    if (!gstin.isEmpty()) {
        XmlElement& reg = element->add("LEDGSTREGDETAILS.LIST");
        reg.add("APPLICABLEFROM", firm.todayTag);
        // "Regular" is used only when gst_type holds no value; a stored value is written as it
        // stands.
        reg.add("GSTREGISTRATIONTYPE",
                ledger.gst_type.isValid() ? textOf(ledger.gst_type) : QStringLiteral("Regular"));
        reg.add("PLACEOFSUPPLY", state);
        reg.add("GSTIN", gstin);
    }
    return element;
}

std::unique_ptr<XmlElement> stockItemMaster(const InventoryItemRecord& item, const QString& name,
                                            const TallyFirm& firm) {
    auto element = master("STOCKITEM", name);
    element->add("NAME", name);
    element->add("BASEUNITS", normalize_unit(item.unit));
    XmlElement& names = element->add("NAME.LIST");
    names.set("TYPE", QStringLiteral("String"));
    names.add("NAME", name);
    element->add("GSTAPPLICABLE", QStringLiteral("&#4; Applicable"));
    element->add("GSTTYPEOFSUPPLY", QStringLiteral("Goods"));
    element->add("GSTOVRDNTAXABILITY", QStringLiteral("Taxable"));
    element->add("GSTOVRDNTYPEOFSUPPLY", QStringLiteral("Goods"));

    XmlElement& gst = element->add("GSTDETAILS.LIST");
    gst.add("APPLICABLEFROM", firm.fyTag);
    gst.add("TAXABILITY", QStringLiteral("Taxable"));
    gst.add("SRCOFGSTDETAILS", QStringLiteral("Specify Details Here"));
    gst.add("GSTCALCSLABONMRP", QStringLiteral("No"));
    gst.add("ISREVERSECHARGEAPPLICABLE", QStringLiteral("No"));
    gst.add("ISNONGSTGOODS", QStringLiteral("No"));
    gst.add("GSTINELIGIBLEITC", QStringLiteral("No"));
    gst.add("INCLUDEEXPFORSLABCALC", QStringLiteral("No"));
    XmlElement& statewise = gst.add("STATEWISEDETAILS.LIST");
    statewise.add("STATENAME", QStringLiteral("&#4; Any"));
    // The item's rate comes from its `gst` field through extract_gst_rate.
    add_rate_details(statewise, extract_gst_rate(item.gst));
    statewise.add("GSTSLABRATES.LIST", QString(8, QLatin1Char(' ')));
    gst.add("TEMPGSTITEMSLABRATES.LIST", QString(7, QLatin1Char(' ')));
    gst.add("TEMPGSTDETAILSLABRATES.LIST", QString(7, QLatin1Char(' ')));

    const QString hsnCode = textOf(item.hsn_code).trimmed();
    // The HSN block is written only for a non-empty trimmed code.
    if (!hsnCode.isEmpty()) {
        XmlElement& hsn = element->add("HSNDETAILS.LIST");
        hsn.add("APPLICABLEFROM", firm.fyTag);
        hsn.add("HSNCODE", hsnCode);
        hsn.add("HSN", QStringLiteral("Goods"));
        hsn.add("SRCOFHSNDETAILS", QStringLiteral("Specify Details Here"));
    }
    return element;
}

void writeMasters(const Books& books, QIODevice& device, const TallyFirm& firm,
                  const QString& newline, int* count) {
    // The masters are written in a fixed order: units, then ledgers, then stock items. Each master
    // is one message, and their count is returned through `count`.
    EnvelopeWriter out(device, newline, QStringLiteral("All Masters"), firm.name,
                       QStringLiteral("Modify with new data"));

    // Units: the first stock item of each Tally unit, items without a name included.
    QSet<QString> units;
    for (const InventoryItemPtr& item : books.inventory_items) {
        // Each distinct normalized unit is written once, in the order the items first use it.
        const QString unit = normalize_unit(item->unit);
        if (units.contains(unit)) continue;
        units.insert(unit);
        out.writeMessage(unitMaster(unit, firm));
    }

    // Ledgers: the first of each name as the books look names up (trimmed, any case), then the
    // ledger that takes the round-off when the books do not hold it yet: they create it at the
    // first round-off they post, and once they have, theirs is the one written.
    std::vector<LedgerPtr> source = books.ledgers;
    // The round-off check uses the same lookup key as the name deduplication below. A ledger
    // already in the books that matches it therefore both suppresses the added one and is written
    // in its place.
    const QString roundOffKey = _ledger_lookup_key(kRoundOffLedger);
    const bool hasRoundOff = std::any_of(source.begin(), source.end(), [&](const LedgerPtr& l) {
        return _ledger_lookup_key(l->name) == roundOffKey;
    });
    if (!hasRoundOff) {
        auto roundOff = std::make_shared<LedgerRecord>();
        roundOff->name = kRoundOffLedger;
        roundOff->group = kRoundOffGroup;
        roundOff->opening_amount = 0.0;
        roundOff->opening_type = QStringLiteral("DR");
        // The added ledger goes last, so it never displaces a book ledger of the same key. Its
        // opening of 0 writes no balance.
        source.push_back(roundOff);
    }
    QSet<QString> written;
    for (const LedgerPtr& ledger : source) {
        const QString name = textOf(ledger->name).trimmed();
        const QString key = _ledger_lookup_key(name);
        // A ledger whose key is empty is not written. Of several ledgers with the same key, only
        // the first is written.
        if (key.isEmpty() || written.contains(key)) continue;
        written.insert(key);
        out.writeMessage(ledgerMaster(*ledger, name, firm));
    }

    // The set is reused for stock items, now keyed by the stock item lookup key.
    written.clear();
    for (const InventoryItemPtr& item : books.inventory_items) {
        const QString name = textOf(item->name).trimmed();
        const QString key = _stock_item_lookup_key(name);
        if (key.isEmpty() || written.contains(key)) continue;
        written.insert(key);
        out.writeMessage(stockItemMaster(*item, name, firm));
    }
    out.finish();
    *count = out.messageCount();
}

}  // namespace

ExportResult write_tally_masters(const Books& books, const QString& path, const QDate& today,
                                 const QString& newline) {
    ExportResult result;
    // `outcome` is set only after writeFileAtomically returns. ZuboError and std::exception are
    // turned into `error` text; any other exception leaves this function.
    try {
        const TallyFirm firm = tally_firm(books.user, today);
        writeFileAtomically(path, [&](QIODevice& device) {
            writeMasters(books, device, firm, newline, &result.messages);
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
