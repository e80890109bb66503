// The two Tally imports, without a window: a masters file adds or updates ledgers and stock
// items by name; a vouchers file adds the sales and purchases whose numbers are not stored yet
// and posts them.
//
// An import is all or nothing. The whole file is read first (one element tree at a time, never
// the whole text); only then are the changes applied and written in one transaction
// (run_long_change): a failure before its commit leaves the lists, the balances and the tables
// as they were; one after it leaves the import standing, with memory read from the file. Books
// out of step (Books::out_of_step()) refuse the import before the file is read.
#pragma once

#include <QString>
#include <functional>

#include "store/long_change.h"

namespace zubo::interchange {

struct ImportResult {
    enum class Outcome {
        Imported,    // written and committed
        NothingNew,  // a vouchers file without a voucher to take: nothing written
        Failed,      // `error` says why; nothing changed
    };
    Outcome outcome = Outcome::Failed;
    QString error;
    QString warning;  // imported, but what failed after the commit left memory unread
    int ledgers_added = 0;
    int ledgers_updated = 0;
    int items_added = 0;
    int items_updated = 0;
    int sales_added = 0;
    int purchases_added = 0;
    // What a vouchers file held that the import leaves out, in blocks a blank line apart: its
    // sales and purchases not taken, counted by reason and named ("Not imported: 1 Sale, for
    // these reasons:\nValue 0: 1 (Sales 5 of 06-04-2024)."), then the vouchers of other kinds
    // ("Not imported: 1 Receipt, 2 Payments (this import takes sales and purchases)."); empty
    // when it took every voucher.
    QString left_out;
    // Every voucher `left_out` counts, one a line in the file's order, with its reason, number,
    // date and party as far as the file gives them ("Sales 5 of 06-04-2024, Kaveri Foods: Value
    // 0"); empty when it took every voucher. The import writes the same list to the log.
    QString left_out_details;
    bool ok() const { return outcome != Outcome::Failed; }
};

// The long steps (reading the file, posting its vouchers, writing the tables and the commit) are
// those of `runner`, which a window gives to run them beside it. The caller runs the global
// refresh after an import that wrote something.
ImportResult import_tally_masters_file(Books& books, const QString& path,
                                       const StepRunner& runner = {});
ImportResult import_tally_vouchers_file(Books& books, const QString& path,
                                        const StepRunner& runner = {});

// The ledger-name key of the vouchers import: lower-cased, trimmed, only a-z and 0-9 kept.
QString normalize_name(const QString& name);
// The magnitude of an amount text; 0 for no number (empty, "abc", "nan", "inf").
double safe_amount(const QString& text);

}  // namespace zubo::interchange
