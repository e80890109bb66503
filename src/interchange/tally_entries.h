// The entries inside a Tally voucher: ledger, journal, invoice-inventory and stock-journal
// entries, and the sharing of one ledger's amount over the several places a voucher writes it.
// What each ledger gets is the books' own entries (voucher_entries), so nothing here splits GST
// or works out a round-off.
//
// Tally's sign rule: a debit is the negative magnitude with ISDEEMEDPOSITIVE "Yes", a credit the
// positive magnitude with "No". Amounts come in as whole paise; the magnitude is written, so only
// the side decides the sign.
#pragma once

#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

#include "interchange/tally_common.h"
#include "interchange/xml_writer.h"

namespace zubo::interchange {

// Each writes its entry into the voucher open in `out`.

// The signed amount text of a side.
QString signed_amount_text(std::int64_t paise, bool debit);
void append_signed_amount_text(NumberText& out, std::int64_t paise, bool debit);

// Nothing for an amount of 0.00; a party mark and a bill reference add the bill allocation.
// A ledger line of an invoice passes its GST rate (`lineGstRate`), written as the line's rate
// details so that the rate comes back with the line.
void add_ledger_entry(XmlStream& out, const QString& ledger, std::int64_t paise, bool debit,
                      bool party = false, const QString& billReference = QString(),
                      const double* lineGstRate = nullptr);
void add_journal_ledger_entry(XmlStream& out, const QString& ledger, std::int64_t paise,
                              bool debit);
// Written whatever the amount. `unit` is a Tally unit (normalize_unit), and so is the unit of
// the stock journal's entry.
void add_inventory_entry(XmlStream& out, const QString& item, double qty, double rate,
                         std::int64_t paise, bool debit, const QString& ledger, const QString& hsn,
                         std::string_view unit, double gstRate);
void add_stock_journal_inventory_entry(XmlStream& out, const QString& item, double qty, double rate,
                                       std::int64_t paise, bool outward, std::string_view unit);

// One ledger's amount shared out over the places a voucher writes it (the lines of an invoice
// that all go to the sales ledger): each place keeps its own amount when they add up to the
// total, as they do for every voucher the books save; otherwise each gets its proportional
// share, rounded, and the place of the largest own amount (the first of equals) takes what is
// left, so the shares always add up to the total exactly. Places whose own amounts are all 0
// leave the whole total to the first.
std::vector<std::int64_t> share_paise(std::int64_t total, const std::vector<std::int64_t>& own);

}  // namespace zubo::interchange
