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

void add_ledger_entry(XmlElement& voucher, const QString& ledger, std::int64_t paise, bool debit,
                      bool party, const QString& billReference) {
    if (paise == 0) return;
    const QString amount = signed_amount_text(paise, debit);
    XmlElement& entry = voucher.add("LEDGERENTRIES.LIST");
    entry.add("LEDGERNAME", ledger);
    const QString head = gstLedgerDutyHead(ledger);
    if (!head.isEmpty()) {
        entry.add("GSTOVRDNTAXABILITY", QStringLiteral("Taxable"));
        entry.add("GSTOVRDNTYPEOFSUPPLY", QStringLiteral("Goods"));
        entry.add("GSTDUTYHEAD", head);
    }
    entry.add("ISDEEMEDPOSITIVE", yesNo(debit));
    entry.add("ISPARTYLEDGER", yesNo(party));
    entry.add("AMOUNT", amount);
    if (party && !billReference.isEmpty()) {
        XmlElement& bill = entry.add("BILLALLOCATIONS.LIST");
        bill.add("NAME", billReference);
        bill.add("BILLTYPE", QStringLiteral("New Ref"));
        bill.add("AMOUNT", amount);
    }
}

void add_journal_ledger_entry(XmlElement& voucher, const QString& ledger, std::int64_t paise,
                              bool debit) {
    if (paise == 0) return;
    XmlElement& entry = voucher.add("ALLLEDGERENTRIES.LIST");
    entry.add("LEDGERNAME", ledger);
    entry.add("ISDEEMEDPOSITIVE", yesNo(debit));
    entry.add("AMOUNT", signed_amount_text(paise, debit));
}

void add_inventory_entry(XmlElement& voucher, const QString& item, double qty, double rate,
                         std::int64_t paise, bool debit, const QString& ledger, const QString& hsn,
                         const QString& unit, double gstRate) {
    const QString tallyUnit = normalize_unit(unit);
    const QString amount = signed_amount_text(paise, debit);
    const QString quantity = quantity_text(qty, tallyUnit);
    XmlElement& entry = voucher.add("ALLINVENTORYENTRIES.LIST");
    entry.add("STOCKITEMNAME", item);
    entry.add("GSTOVRDNTAXABILITY", QStringLiteral("Taxable"));
    entry.add("GSTSOURCETYPE", QStringLiteral("Stock Item"));
    entry.add("GSTITEMSOURCE", item);
    entry.add("HSNSOURCETYPE", QStringLiteral("Stock Item"));
    entry.add("HSNITEMSOURCE", item);
    entry.add("GSTOVRDNTYPEOFSUPPLY", QStringLiteral("Goods"));
    entry.add("ISDEEMEDPOSITIVE", yesNo(debit));
    if (!hsn.isEmpty()) entry.add("GSTHSNNAME", hsn);
    entry.add("REPORTINGUOM", tallyUnit);
    entry.add("REPORTINGUQCNAME", reporting_uqc(tallyUnit));
    entry.add("RATE", rate_text(rate, tallyUnit));
    entry.add("AMOUNT", amount);
    entry.add("ACTUALQTY", quantity);
    entry.add("BILLEDQTY", quantity);
    XmlElement& batch = entry.add("BATCHALLOCATIONS.LIST");
    batch.add("GODOWNNAME", QStringLiteral("Main Location"));
    batch.add("BATCHNAME", QStringLiteral("Primary Batch"));
    batch.add("AMOUNT", amount);
    batch.add("ACTUALQTY", quantity);
    batch.add("BILLEDQTY", quantity);
    XmlElement& accounting = entry.add("ACCOUNTINGALLOCATIONS.LIST");
    accounting.add("LEDGERNAME", ledger);
    accounting.add("ISDEEMEDPOSITIVE", yesNo(debit));
    accounting.add("AMOUNT", amount);
    add_rate_details(entry, gstRate);
}

// Consumption goes out (debit, not destination), production comes in (credit, destination);
// the quantity carries the same sign as the amount.
void add_stock_journal_inventory_entry(XmlElement& voucher, const QString& item, double qty,
                                       double rate, std::int64_t paise, bool outward,
                                       const QString& unit) {
    const QString tallyUnit = normalize_unit(unit);
    const QString amount = signed_amount_text(paise, outward);
    const double size = qty < 0 ? -qty : qty;
    const QString quantity = quantity_text(outward ? -size : size, tallyUnit);
    XmlElement& entry = voucher.add("ALLINVENTORYENTRIES.LIST");
    entry.add("STOCKITEMNAME", item);
    entry.add("ISDEEMEDPOSITIVE", yesNo(outward));
    entry.add("ISDESTINATION", yesNo(!outward));
    entry.add("RATE", rate_text(rate, tallyUnit));
    entry.add("AMOUNT", amount);
    entry.add("ACTUALQTY", quantity);
    entry.add("BILLEDQTY", quantity);
    XmlElement& batch = entry.add("BATCHALLOCATIONS.LIST");
    batch.add("GODOWNNAME", QStringLiteral("Main Location"));
    batch.add("BATCHNAME", QStringLiteral("Primary Batch"));
    batch.add("ISDEEMEDPOSITIVE", yesNo(outward));
    batch.add("AMOUNT", amount);
    batch.add("ACTUALQTY", quantity);
    batch.add("BILLEDQTY", quantity);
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
