#include "interchange/tally_entries.h"

#include "interchange/tally_common.h"

namespace zubo::interchange {

namespace {

std::int64_t magnitude(std::int64_t paise) { return paise < 0 ? -paise : paise; }

// The duty head of a GST ledger (name upper-cased, blanks removed), or empty text.
QString gstLedgerDutyHead(const QString& ledger) {
    const QString key = ledger.toUpper().remove(QLatin1Char(' '));
    if (key == QLatin1String("CGSTOUTPUT") || key == QLatin1String("CGSTINPUT"))
        return QStringLiteral("CGST");
    if (key == QLatin1String("SGSTOUTPUT") || key == QLatin1String("SGSTINPUT"))
        return QStringLiteral("SGST/UTGST");
    if (key == QLatin1String("IGSTOUTPUT") || key == QLatin1String("IGSTINPUT"))
        return QStringLiteral("IGST");
    return QString();
}

}  // namespace

QString signed_amount_text(std::int64_t paise, bool debit) {
    const std::int64_t m = magnitude(paise);
    return money_text(debit ? -m : m);
}

void add_ledger_entry(XmlStream& out, const QString& ledger, std::int64_t paise, bool debit,
                      bool party, const QString& billReference) {
    if (paise == 0) return;
    const QString amount = signed_amount_text(paise, debit);
    out.open("LEDGERENTRIES.LIST");
    out.leaf("LEDGERNAME", ledger);
    const QString head = gstLedgerDutyHead(ledger);
    if (!head.isEmpty()) {
        out.leaf("GSTOVRDNTAXABILITY", QStringLiteral("Taxable"));
        out.leaf("GSTOVRDNTYPEOFSUPPLY", QStringLiteral("Goods"));
        out.leaf("GSTDUTYHEAD", head);
    }
    out.leaf("ISDEEMEDPOSITIVE", yesNo(debit));
    out.leaf("ISPARTYLEDGER", yesNo(party));
    out.leaf("AMOUNT", amount);
    if (party && !billReference.isEmpty()) {
        out.open("BILLALLOCATIONS.LIST");
        out.leaf("NAME", billReference);
        out.leaf("BILLTYPE", QStringLiteral("New Ref"));
        out.leaf("AMOUNT", amount);
        out.close();
    }
    out.close();
}

void add_journal_ledger_entry(XmlStream& out, const QString& ledger, std::int64_t paise,
                              bool debit) {
    if (paise == 0) return;
    out.open("ALLLEDGERENTRIES.LIST");
    out.leaf("LEDGERNAME", ledger);
    out.leaf("ISDEEMEDPOSITIVE", yesNo(debit));
    out.leaf("AMOUNT", signed_amount_text(paise, debit));
    out.close();
}

void add_inventory_entry(XmlStream& out, const QString& item, double qty, double rate,
                         std::int64_t paise, bool debit, const QString& ledger, const QString& hsn,
                         const QString& unit, double gstRate) {
    const QString tallyUnit = normalize_unit(unit);
    const QString amount = signed_amount_text(paise, debit);
    const QString quantity = quantity_text(qty, tallyUnit);
    out.open("ALLINVENTORYENTRIES.LIST");
    out.leaf("STOCKITEMNAME", item);
    out.leaf("GSTOVRDNTAXABILITY", QStringLiteral("Taxable"));
    out.leaf("GSTSOURCETYPE", QStringLiteral("Stock Item"));
    out.leaf("GSTITEMSOURCE", item);
    out.leaf("HSNSOURCETYPE", QStringLiteral("Stock Item"));
    out.leaf("HSNITEMSOURCE", item);
    out.leaf("GSTOVRDNTYPEOFSUPPLY", QStringLiteral("Goods"));
    out.leaf("ISDEEMEDPOSITIVE", yesNo(debit));
    if (!hsn.isEmpty()) out.leaf("GSTHSNNAME", hsn);
    out.leaf("REPORTINGUOM", tallyUnit);
    out.leaf("REPORTINGUQCNAME", reporting_uqc(tallyUnit));
    out.leaf("RATE", rate_text(rate, tallyUnit));
    out.leaf("AMOUNT", amount);
    out.leaf("ACTUALQTY", quantity);
    out.leaf("BILLEDQTY", quantity);
    out.open("BATCHALLOCATIONS.LIST");
    out.leaf("GODOWNNAME", QStringLiteral("Main Location"));
    out.leaf("BATCHNAME", QStringLiteral("Primary Batch"));
    out.leaf("AMOUNT", amount);
    out.leaf("ACTUALQTY", quantity);
    out.leaf("BILLEDQTY", quantity);
    out.close();
    out.open("ACCOUNTINGALLOCATIONS.LIST");
    out.leaf("LEDGERNAME", ledger);
    out.leaf("ISDEEMEDPOSITIVE", yesNo(debit));
    out.leaf("AMOUNT", amount);
    out.close();
    add_rate_details(out, gstRate);
    out.close();
}

// Consumption goes out (debit, not destination), production comes in (credit, destination);
// the quantity carries the same sign as the amount.
void add_stock_journal_inventory_entry(XmlStream& out, const QString& item, double qty, double rate,
                                       std::int64_t paise, bool outward, const QString& unit) {
    const QString tallyUnit = normalize_unit(unit);
    const QString amount = signed_amount_text(paise, outward);
    const double size = qty < 0 ? -qty : qty;
    const QString quantity = quantity_text(outward ? -size : size, tallyUnit);
    out.open("ALLINVENTORYENTRIES.LIST");
    out.leaf("STOCKITEMNAME", item);
    out.leaf("ISDEEMEDPOSITIVE", yesNo(outward));
    out.leaf("ISDESTINATION", yesNo(!outward));
    out.leaf("RATE", rate_text(rate, tallyUnit));
    out.leaf("AMOUNT", amount);
    out.leaf("ACTUALQTY", quantity);
    out.leaf("BILLEDQTY", quantity);
    out.open("BATCHALLOCATIONS.LIST");
    out.leaf("GODOWNNAME", QStringLiteral("Main Location"));
    out.leaf("BATCHNAME", QStringLiteral("Primary Batch"));
    out.leaf("ISDEEMEDPOSITIVE", yesNo(outward));
    out.leaf("AMOUNT", amount);
    out.leaf("ACTUALQTY", quantity);
    out.leaf("BILLEDQTY", quantity);
    out.close();
    out.close();
}

std::vector<std::int64_t> share_paise(std::int64_t total, const std::vector<std::int64_t>& own) {
    if (own.empty()) return {};
    std::int64_t sum = 0;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < own.size(); ++i) {
        sum += own[i];
        if (magnitude(own[i]) > magnitude(own[largest])) largest = i;
    }
    if (sum == total) return own;
    std::vector<std::int64_t> shares(own.size(), 0);
    std::int64_t given = 0;
    if (sum != 0) {
        for (std::size_t i = 0; i < own.size(); ++i) {
            // total x own / sum, half away from zero; the product can pass 64 bits.
            const __int128 product = static_cast<__int128>(total) * own[i];
            const __int128 divisor = sum;
            __int128 q = product / divisor;
            const __int128 r = product % divisor;
            const __int128 twice = r < 0 ? -2 * r : 2 * r;
            const __int128 d = divisor < 0 ? -divisor : divisor;
            if (twice >= d) q += (product < 0) == (divisor < 0) ? 1 : -1;
            shares[i] = static_cast<std::int64_t>(q);
            given += shares[i];
        }
    }
    shares[largest] += total - given;
    return shares;
}

}  // namespace zubo::interchange
