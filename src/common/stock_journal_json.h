// The stored JSON form of a stock journal's line list, written by hand because the layout is
// fixed to the byte: [{"name": "Bolt", "qty": 2.0, "rate": 150.0}, ...], ", " between elements
// and members, ": " after each key, characters outside ASCII as \u escapes, numbers in the
// shortest form that reads back with ".0" on whole values, "[]" for no lines.
#pragma once

#include <QString>
#include <vector>

#include "common/records.h"

namespace zubo {

QString stock_journal_lines_json(const std::vector<StockJournalLine>& lines);

// The lines of a stored list. Text that does not read as a JSON list of objects reads as no
// lines (logged), so one damaged row stops neither the loading nor a reversal.
std::vector<StockJournalLine> stock_journal_lines_from_json(const QVariant& value);

}  // namespace zubo
