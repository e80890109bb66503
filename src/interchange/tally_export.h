// The two Tally exports, without a window: the masters file (units, ledgers, stock items) and
// the vouchers file of all stored vouchers or of one period. Each writes its file through
// QSaveFile, message by message, so a failure part-way (a stored amount that is no number, a
// full disk) leaves the earlier file, or none, and never touches the books.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "store/long_change.h"

namespace zubo {
class Books;
}

namespace zubo::interchange {

struct ExportResult {
    enum class Outcome {
        Written,         // the file is complete
        NoTransactions,  // a period that selects no voucher: no file
        Failed,          // `error` says why; no file was written
    };
    Outcome outcome = Outcome::Failed;
    QString error;
    int messages = 0;  // masters or vouchers written
    bool ok() const { return outcome == Outcome::Written; }
};

// "All Masters": the units of the stock items, every ledger (and "Round Off" when the books
// have none), every stock item. `today` gives the mailing and registration dates and the
// financial year; `newline` the line break of the file.
ExportResult write_tally_masters(const Books& books, const QString& path, const QDate& today,
                                 const QString& newline);

// Both bounds included, compared as "yyyy-MM-dd" texts.
struct ExportPeriod {
    QDate from;
    QDate to;
};

// "Vouchers": sales, purchases, debit notes, credit notes (one paid in cash or by bank with its
// cash or bank ledger as the party ledger, as Tally enters a cash sale), receipts, payments,
// journal rows, stock journals. No period: every voucher. A period that selects none gives
// NoTransactions and writes nothing. `progress`, when given, is told how many of the chosen
// vouchers are written out of how many, every kExportProgressStep of them and once at the end,
// so the page can show it and let the window repaint. The file's last part and forcing it to the
// disk are the steps "finish" and "commit" of `runner`.
using ExportProgress = std::function<void(int done, int total)>;
constexpr int kExportProgressStep = 500;
ExportResult write_tally_transactions(const Books& books, const QString& path,
                                      const std::optional<ExportPeriod>& period,
                                      const QString& newline, const ExportProgress& progress = {},
                                      const StepRunner& runner = {});

// Whether a stored date (trimmed, not empty) lies in the period, both as text.
bool date_in_period(const QVariant& date, const ExportPeriod& period);

}  // namespace zubo::interchange
