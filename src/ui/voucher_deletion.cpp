/*
 * Wraps Books::delete_transaction in the boxes the user sees. It builds an optional question
 * callback, maps the returned outcome to a return value and any error box, then runs the refresh
 * and, when confirming, reports the success.
 */
#include "ui/voucher_deletion.h"

#include "common/errors.h"
#include "store/books.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"

namespace ui {

namespace {}  // namespace

bool delete_voucher(QWidget* parent, zubo::Books& books, const QString& row_type,
                    const QString& ref_no, bool confirm, const std::function<void()>& refresh) {
    Prompts& prompts = Prompts::instance();
    // Left empty without confirm. When set, it captures by reference, so it is only valid during
    // this call, which covers delete_transaction.
    std::function<bool()> ask;
    if (confirm) {
        ask = [&] {
            return prompts.questionDefaultNo(
                parent, QStringLiteral("Confirm Delete"),
                QStringLiteral("Are you sure you want to delete %1 %2?\nThis will also reverse "
                               "ledger balances.")
                    .arg(row_type, ref_no));
        };
    }
    using Outcome = zubo::DeletionResult::Outcome;
    const zubo::DeletionResult result = books.delete_transaction(row_type, ref_no, ask);
    switch (result.outcome) {
        // Refused shows no box and reports no deletion.
        case Outcome::Refused:
            return false;
        // NotFound stays silent unless confirming.
        case Outcome::NotFound:
            if (confirm) {
                prompts.critical(parent, QStringLiteral("Error"),
                                 QStringLiteral("Failed to delete: ") + result.error);
            }
            return false;
        // Failed shows its box whether or not confirm is set.
        case Outcome::Failed:
            // The books have logged the failure with its trace.
            show_user_error(parent, QStringLiteral("Error"),
                            QStringLiteral("Failed to delete: ") + result.error);
            return false;
        case Outcome::Deleted:
            break;
    }
    // Reached only after Deleted. A std::exception from the refresh is caught here, so the
    // function still returns true.
    try {
        if (refresh) refresh();
    } catch (const std::exception& e) {
        // The deletion is committed: a replacing saver must go on, so this is no failure of it.
        show_user_error(parent, QStringLiteral("Refresh Error"),
                        QStringLiteral("Transaction %1 was deleted, but the screens could not be "
                                       "refreshed: %2")
                            .arg(ref_no, zubo::errorMessage(e)),
                        zubo::describeException(e));
    }
    // Shown after the refresh attempt, even when that refresh raised an error.
    if (confirm) {
        prompts.information(
            parent, QStringLiteral("Deleted"),
            QStringLiteral("Transaction %1 deleted and balances updated.").arg(ref_no));
    }
    return true;
}

}  // namespace ui
