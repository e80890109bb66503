// The entries inside a Tally voucher: ledger, journal, invoice-inventory and stock-journal
// entries, the GST entries split by state, and the "Round Off" entry that balances each sale,
// purchase and note to the paisa.
//
// Tally's sign rule: a debit is the negative magnitude with ISDEEMEDPOSITIVE "Yes", a credit the
// positive magnitude with "No". The magnitude is that of the amount rounded to paise, so only the
// side decides the sign. Amounts come in as whole paise (see money()).
#pragma once

#include "interchange/tally_items.h"
#include "interchange/xml_writer.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace zubo {
class Books;
}

namespace zubo::interchange {

// The signed amount text of a side.
QString signed_amount_text(std::int64_t paise, bool debit);

// Nothing for an amount of 0.00; a party mark and a bill reference add the bill allocation.
void add_ledger_entry(XmlElement& voucher, const QString& ledger, std::int64_t paise, bool debit,
                      bool party = false, const QString& billReference = QString());
void add_journal_ledger_entry(XmlElement& voucher, const QString& ledger, std::int64_t paise,
                              bool debit);
// Written whatever the amount.
void add_inventory_entry(XmlElement& voucher, const QString& item, double qty, double rate,
                         std::int64_t paise, bool debit, const QString& ledger, const QString& hsn,
                         const QString& unit, double gstRate);
void add_stock_journal_inventory_entry(XmlElement& voucher, const QString& item, double qty,
                                       double rate, std::int64_t paise, bool outward,
                                       const QString& unit);

// GST of sales (OUTPUT credited) and purchases (INPUT debited), split by the party's state;
// returns the sum of the amounts written, in paise.
std::int64_t add_gst_ledger_entries(XmlElement& voucher, const Books& books, const QString& party,
                                    const QVariant& gstAmount, bool saleSide);
// GST of notes: a debit note credits INPUT, a credit note debits OUTPUT.
std::int64_t add_gst_return_entries(XmlElement& voucher, const Books& books, const QString& party,
                                    const QVariant& gstAmount, bool debitNote);

// Round-off = the party total less every line's taxable value and the GST written, each
// rounded to paise. On the sale side (sales, debit notes) a positive round-off is a credit; on
// the purchase side (purchases, credit notes) a debit. Nothing at 0.00. Returns the round-off.
std::int64_t round_off_of(std::int64_t partyTotal, const std::vector<ParsedLine>& lines,
                          std::int64_t gstWritten);
void add_round_off_entry(XmlElement& voucher, std::int64_t roundOff, bool saleSide);

}  // namespace zubo::interchange
