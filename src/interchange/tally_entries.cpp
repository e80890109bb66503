/*
 * Writes the entries of a Tally voucher into the element open in an XmlStream, and shares one
 * ledger's paise over several places. Each writer builds its amount text once with
 * append_signed_amount_text, where only the side sets the sign. It then writes that same text into
 * the entry and into its bill, batch or accounting allocation. GST ledgers are recognised by their
 * name, upper-cased with blanks removed, and get a duty head. share_paise multiplies in 128 bits,
 * so a total times an own amount cannot wrap.
 */
#include "interchange/tally_entries.h"

namespace zubo::interchange {

namespace {

// The sign of a stored amount is dropped here; the side passed to the writers decides the written
// sign.
std::int64_t magnitude(std::int64_t paise) { return paise < 0 ? -paise : paise; }

// Whether the text, upper-cased with its blanks removed, is `key`. Letters outside ASCII can
// upper-case into ASCII ones, so a name holding one takes the general road.
bool isKeyOf(const QString& text, std::string_view key) {
    // The index of the next key character the ASCII path must match; each non-blank character of
    // the text advances it once.
    std::size_t at = 0;
    for (const QChar c : text) {
        char16_t u = c.unicode();
        // A character outside ASCII sends the whole text through Qt's upper-casing and blank
        // removal, compared against the full key.
        if (u >= 0x80) {
            return text.toUpper().remove(QLatin1Char(' ')) ==
                   QLatin1String(key.data(), static_cast<int>(key.size()));
        }
        if (u == ' ') continue;
        if (u >= 'a' && u <= 'z') u = static_cast<char16_t>(u - 'a' + 'A');
        // Past the key's end, or a differing character, fails at once: "cgst output" matches
        // CGSTOUTPUT, while "cgst outputs" fails on its last 'S'.
        if (at == key.size() || key[at] != u) return false;
        ++at;
    }
    // The whole key must be used, so "CGST" alone is not taken for CGSTOUTPUT.
    return at == key.size();
}

// The duty head of a GST ledger (name upper-cased, blanks removed), or nullptr.
const char* gstLedgerDutyHead(const QString& ledger) {
    // Output and input ledgers of a tax share one duty head.
    if (isKeyOf(ledger, "CGSTOUTPUT") || isKeyOf(ledger, "CGSTINPUT")) return "CGST";
    if (isKeyOf(ledger, "SGSTOUTPUT") || isKeyOf(ledger, "SGSTINPUT")) return "SGST/UTGST";
    if (isKeyOf(ledger, "IGSTOUTPUT") || isKeyOf(ledger, "IGSTINPUT")) return "IGST";
    return nullptr;
}

}  // namespace

void append_signed_amount_text(NumberText& out, std::int64_t paise, bool debit) {
    // Debit writes the negative magnitude, credit the positive: 1234 or -1234 paise gives "-12.34"
    // as a debit and "12.34" as a credit.
    const std::int64_t m = magnitude(paise);
    append_money_text(out, debit ? -m : m);
}

QString signed_amount_text(std::int64_t paise, bool debit) {
    NumberText text;
    append_signed_amount_text(text, paise, debit);
    return text.toString();
}

void add_ledger_entry(XmlStream& out, const QString& ledger, std::int64_t paise, bool debit,
                      bool party, const QString& billReference, const double* lineGstRate) {
    // An amount of 0 writes no element at all, not even the ledger name.
    if (paise == 0) return;
    NumberText amount;
    append_signed_amount_text(amount, paise, debit);
    out.open("LEDGERENTRIES.LIST");
    out.leaf("LEDGERNAME", ledger);
    // Only the six GST ledger names get the taxability, supply type and duty head; any other
    // ledger goes without them.
    if (const char* head = gstLedgerDutyHead(ledger)) {
        out.leaf("GSTOVRDNTAXABILITY", "Taxable");
        out.leaf("GSTOVRDNTYPEOFSUPPLY", "Goods");
        out.leaf("GSTDUTYHEAD", std::string_view(head));
    }
    out.leaf("ISDEEMEDPOSITIVE", yesNo(debit));
    out.leaf("ISPARTYLEDGER", yesNo(party));
    out.leaf("AMOUNT", amount.view());
    // The bill allocation repeats the entry's amount text, so the bill and the entry always carry
    // the same figure.
    if (party && !billReference.isEmpty()) {
        out.open("BILLALLOCATIONS.LIST");
        out.leaf("NAME", billReference);
        out.leaf("BILLTYPE", "New Ref");
        out.leaf("AMOUNT", amount.view());
        out.close();
    }
    // The rate details come last inside the entry, after any bill allocation, and only when a rate
    // is passed.
    if (lineGstRate) add_rate_details(out, *lineGstRate);
    out.close();
}

void add_journal_ledger_entry(XmlStream& out, const QString& ledger, std::int64_t paise,
                              bool debit) {
    if (paise == 0) return;
    NumberText amount;
    append_signed_amount_text(amount, paise, debit);
    out.open("ALLLEDGERENTRIES.LIST");
    out.leaf("LEDGERNAME", ledger);
    out.leaf("ISDEEMEDPOSITIVE", yesNo(debit));
    out.leaf("AMOUNT", amount.view());
    out.close();
}

void add_inventory_entry(XmlStream& out, const QString& item, double qty, double rate,
                         std::int64_t paise, bool debit, const QString& ledger, const QString& hsn,
                         std::string_view unit, double gstRate) {
    // Unlike the ledger writers, a zero amount still writes the entry.
    NumberText amount;
    append_signed_amount_text(amount, paise, debit);
    NumberText quantity;
    append_quantity_text(quantity, qty, unit);
    NumberText rateText;
    append_rate_text(rateText, rate, unit);
    out.open("ALLINVENTORYENTRIES.LIST");
    out.leaf("STOCKITEMNAME", item);
    out.leaf("GSTOVRDNTAXABILITY", "Taxable");
    out.leaf("GSTSOURCETYPE", "Stock Item");
    out.leaf("GSTITEMSOURCE", item);
    out.leaf("HSNSOURCETYPE", "Stock Item");
    out.leaf("HSNITEMSOURCE", item);
    out.leaf("GSTOVRDNTYPEOFSUPPLY", "Goods");
    out.leaf("ISDEEMEDPOSITIVE", yesNo(debit));
    if (!hsn.isEmpty()) out.leaf("GSTHSNNAME", hsn);
    out.leaf("REPORTINGUOM", unit);
    out.leaf("REPORTINGUQCNAME", std::string_view(reportingUqcOf(unit)));
    out.leaf("RATE", rateText.view());
    out.leaf("AMOUNT", amount.view());
    out.leaf("ACTUALQTY", quantity.view());
    out.leaf("BILLEDQTY", quantity.view());
    out.open("BATCHALLOCATIONS.LIST");
    out.leaf("GODOWNNAME", "Main Location");
    out.leaf("BATCHNAME", "Primary Batch");
    out.leaf("AMOUNT", amount.view());
    out.leaf("ACTUALQTY", quantity.view());
    out.leaf("BILLEDQTY", quantity.view());
    out.close();
    out.open("ACCOUNTINGALLOCATIONS.LIST");
    out.leaf("LEDGERNAME", ledger);
    out.leaf("ISDEEMEDPOSITIVE", yesNo(debit));
    out.leaf("AMOUNT", amount.view());
    out.close();
    // Rate details are always written here, a rate of 0 included.
    add_rate_details(out, gstRate);
    out.close();
}

// Consumption goes out (debit, not destination), production comes in (credit, destination);
// the quantity carries the same sign as the amount.
void add_stock_journal_inventory_entry(XmlStream& out, const QString& item, double qty, double rate,
                                       std::int64_t paise, bool outward, std::string_view unit) {
    NumberText amount;
    append_signed_amount_text(amount, paise, outward);
    // The sign of the given quantity is ignored; the side alone sets it, so a quantity of 3 or -3
    // written outward becomes -3 with a debit amount.
    const double size = qty < 0 ? -qty : qty;
    NumberText quantity;
    append_quantity_text(quantity, outward ? -size : size, unit);
    NumberText rateText;
    append_rate_text(rateText, rate, unit);
    out.open("ALLINVENTORYENTRIES.LIST");
    out.leaf("STOCKITEMNAME", item);
    out.leaf("ISDEEMEDPOSITIVE", yesNo(outward));
    out.leaf("ISDESTINATION", yesNo(!outward));
    out.leaf("RATE", rateText.view());
    out.leaf("AMOUNT", amount.view());
    out.leaf("ACTUALQTY", quantity.view());
    out.leaf("BILLEDQTY", quantity.view());
    out.open("BATCHALLOCATIONS.LIST");
    out.leaf("GODOWNNAME", "Main Location");
    out.leaf("BATCHNAME", "Primary Batch");
    out.leaf("ISDEEMEDPOSITIVE", yesNo(outward));
    out.leaf("AMOUNT", amount.view());
    out.leaf("ACTUALQTY", quantity.view());
    out.leaf("BILLEDQTY", quantity.view());
    out.close();
    out.close();
}

std::vector<std::int64_t> share_paise(std::int64_t total, const std::vector<std::int64_t>& own) {
    // No places means no shares, whatever the total.
    if (own.empty()) return {};
    std::int64_t sum = 0;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < own.size(); ++i) {
        sum += own[i];
        // The strict comparison keeps the first of equal magnitudes as the largest.
        if (magnitude(own[i]) > magnitude(own[largest])) largest = i;
    }
    // Own amounts that already add up to the total are returned unchanged.
    if (sum == total) return own;
    std::vector<std::int64_t> shares(own.size(), 0);
    std::int64_t given = 0;
    // When the own amounts add up to 0 there is no proportion: every share stays 0, and the
    // largest place takes the whole total below.
    if (sum != 0) {
        for (std::size_t i = 0; i < own.size(); ++i) {
            // total x own / sum, half away from zero; the product can pass 64 bits.
            const __int128 product = static_cast<__int128>(total) * own[i];
            const __int128 divisor = sum;
            __int128 q = product / divisor;
            const __int128 r = product % divisor;
            const __int128 twice = r < 0 ? -2 * r : 2 * r;
            const __int128 d = divisor < 0 ? -divisor : divisor;
            // A remainder of at least half the divisor moves the quotient one step away from zero.
            // Total 100 over {1, 2}: 33 r1 stays 33, and 66 r2 becomes 67.
            if (twice >= d) q += (product < 0) == (divisor < 0) ? 1 : -1;
            shares[i] = static_cast<std::int64_t>(q);
            given += shares[i];
        }
    }
    // The place of the largest amount absorbs the rounding residue. Total 100 over {1, 1, 1} gives
    // 33 each, 99 in all, so the first place becomes 34.
    shares[largest] += total - given;
    return shares;
}

}  // namespace zubo::interchange
