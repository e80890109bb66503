#include "ui/voucher_save.h"

#include <QPointer>
#include <QWidget>
#include <iterator>

#include "common/errors.h"
#include "common/logging.h"
#include "store/database.h"
#include "store/open_failure.h"
#include "ui/accept_dialog.h"
#include "ui/prompts.h"

namespace ui {

namespace {

// The kinds side by side. A receipt or payment closes without a box, and its form resets even
// after a failed PDF, so that saving again cannot post the same voucher twice. The sales invoice
// counts its refresh and PDF as part of the write.
const VoucherSaveRow kRows[] = {
    // log category, noun, logged as, saved as, success, print failure, print stops, in write
    {"zubo.sales", "sales", "sales invoice %1", nullptr,
     "Sales Invoice %1 saved and stock updated!", nullptr, true, true},
    {"zubo.purchases", "purchase", "purchase %1", "Purchase %1",
     "Purchase Voucher saved successfully!", "Could not generate purchase PDF: ", true, false},
    {"zubo.purchases", "debit note", "Debit Note %1", "Debit Note %1",
     "Debit Note saved successfully!", "Could not generate debit note PDF: ", true, false},
    {"zubo.purchases", "credit note", "Credit Note %1", "Credit Note %1",
     "Credit Note saved successfully!", "Could not generate credit note PDF: ", true, false},
    {"zubo.vouchers", "receipt", "a receipt", "Voucher %1", nullptr,
     "Could not generate receipt PDF: ", false, false},
    {"zubo.vouchers", "payment", "a payment", "Voucher %1", nullptr,
     "Could not generate payment PDF: ", false, false},
    {"zubo.vouchers", "journal", "a journal", "Voucher %1", "Journal Voucher saved successfully!",
     nullptr, true, false},
    {"zubo.vouchers", "stock journal", "a stock journal", "Voucher %1",
     "Stock Journal saved successfully!", nullptr, true, false},
};

static_assert(std::size(kRows) == static_cast<std::size_t>(SaveKind::StockJournal) + 1,
              "one row a kind, in the order of SaveKind");

QString withNumber(const char* text, const QString& number) {
    const QString t = QString::fromUtf8(text);
    return t.contains(QLatin1String("%1")) ? t.arg(number) : t;
}

}  // namespace

const VoucherSaveRow& save_row(SaveKind kind) { return kRows[static_cast<int>(kind)]; }

bool save_voucher(QWidget* page, SaveKind kind, const VoucherSaveSteps& steps, bool print_pdf,
                  bool confirm) {
    const VoucherSaveRow& row = save_row(kind);
    const zubo::Logger log(row.log_category);
    Prompts& prompts = Prompts::instance();
    const QPointer<QWidget> parent(page);
    const auto refuse = [&](const zubo::Refusal& r) {
        prompts.warning(parent, r.title, r.message);
    };

    // Nothing is asked or changed before the voucher is complete.
    if (steps.check) {
        if (const std::optional<zubo::Refusal> refusal = steps.check()) {
            refuse(*refusal);
            return false;
        }
    }
    if (confirm && !confirm_save_action(parent, QString::fromUtf8(row.noun), print_pdf))
        return false;
    if (steps.prepare) {
        const SaveStep step = steps.prepare();
        if (!step.go) {
            if (step.refusal) refuse(*step.refusal);
            return false;
        }
    }

    const auto failed = [&](const std::exception& e) {
        log.error(QStringLiteral("Saving %1 failed: %2")
                      .arg(withNumber(row.logged_as, steps.number), zubo::describeException(e)));
        prompts.critical(parent, QStringLiteral("Database Error"),
                         QStringLiteral("Failed to save %1: ").arg(QString::fromUtf8(row.noun)) +
                             zubo::errorMessage(e) + zubo::saveFailureHint(e));
    };
    const auto refresh = [&] {
        if (steps.refresh) steps.refresh();
    };
    const auto print = [&] {
        if (print_pdf && steps.print) steps.print();
    };
    const auto closing = [&](const QString& number) {
        if (row.success)
            prompts.information(parent, QStringLiteral("Success"), withNumber(row.success, number));
    };

    // One transaction; on failure the books are as they were and the form is kept. Another
    // program holding the books is named, and the write tried again when the operator asks.
    WriteOutcome outcome;
    try {
        outcome = zubo::retry_while_books_busy(steps.write, [&] {
            return prompts.question(parent, zubo::kBooksInUseTitle, zubo::kBooksInUseText);
        });
        if (row.follow_ups_in_write && std::holds_alternative<QString>(outcome)) {
            refresh();
            print();
            closing(std::get<QString>(outcome));
        }
    } catch (const std::exception& e) {
        failed(e);
        return false;
    }
    if (const auto* refusal = std::get_if<zubo::Refusal>(&outcome)) {
        refuse(*refusal);
        return false;
    }
    const QString number = std::get<QString>(outcome);
    if (row.follow_ups_in_write) return true;

    // The voucher is stored: a refresh that fails is reported on its own.
    try {
        refresh();
    } catch (const std::exception& e) {
        log.error(QStringLiteral("Refresh after %1 failed: %2")
                      .arg(withNumber(row.logged_as, number), zubo::describeException(e)));
        prompts.critical(parent, QStringLiteral("Refresh Error"),
                         QStringLiteral("%1 was saved, but the screens could not be refreshed: %2")
                             .arg(withNumber(row.saved_as, number), zubo::errorMessage(e)));
    }
    try {
        print();
    } catch (const std::exception& e) {
        prompts.critical(parent, QStringLiteral("Print Error"),
                         QString::fromUtf8(row.print_failure) + zubo::errorMessage(e));
        if (row.print_failure_stops) return false;
    }
    closing(number);
    return true;
}

}  // namespace ui
