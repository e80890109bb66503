#include "ui/voucher_save.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <iterator>

#include "common/document_errors.h"
#include "common/errors.h"
#include "common/logging.h"
#include "common/voucher_date.h"
#include "store/database.h"
#include "store/open_failure.h"
#include "store/replacement.h"
#include "ui/accept_dialog.h"
#include "ui/prompts.h"

namespace ui {

namespace {

// The kinds side by side. A receipt or payment closes without a box: the only box that says it
// was saved is the one that comes before a failed PDF's warning.
const VoucherSaveRow kRows[] = {
    // log category, noun, logged as, saved as, success
    {"zubo.sales", "sales", "sales invoice %1", "Sales Invoice %1",
     "Sales Invoice %1 saved and stock updated!"},
    {"zubo.purchases", "purchase", "purchase %1", "Purchase %1",
     "Purchase Voucher saved successfully!"},
    {"zubo.purchases", "debit note", "Debit Note %1", "Debit Note %1",
     "Debit Note saved successfully!"},
    {"zubo.purchases", "credit note", "Credit Note %1", "Credit Note %1",
     "Credit Note saved successfully!"},
    {"zubo.vouchers", "receipt", "a receipt", "Receipt %1", nullptr},
    {"zubo.vouchers", "payment", "a payment", "Payment %1", nullptr},
    {"zubo.vouchers", "journal", "a journal", "Voucher %1", "Journal Voucher saved successfully!"},
    {"zubo.vouchers", "stock journal", "a stock journal", "Voucher %1",
     "Stock Journal saved successfully!"},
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

    // A failed read or write is logged, then shown with the books file's advice where it has any.
    const auto failed = [&](const QString& logged, const std::exception& e) {
        log.error(logged.arg(withNumber(row.logged_as, steps.number), zubo::describeException(e)));
        prompts.critical(parent, QStringLiteral("Database Error"),
                         QStringLiteral("Failed to save %1: ").arg(QString::fromUtf8(row.noun)) +
                             zubo::errorMessage(e) + zubo::saveFailureHint(e));
    };

    // Nothing is asked or changed before the voucher is complete.
    if (steps.check) {
        if (const std::optional<zubo::Refusal> refusal = steps.check()) {
            refuse(*refusal);
            return false;
        }
    }
    if (steps.date) {
        if (const std::optional<zubo::Refusal> refusal = zubo::voucher_date_refusal(*steps.date)) {
            refuse(*refusal);
            return false;
        }
    }
    if (confirm && !confirm_save_action(parent, QString::fromUtf8(row.noun), print_pdf))
        return false;
    // A new voucher typed under a stored number would take that voucher's place: asked before
    // anything else happens (before the serial dialogs, which offer what the stored voucher
    // holds as if it were already gone), and No leaves the books and the form as they were.
    if (steps.replacing) {
        std::optional<QString> question;
        try {
            question = zubo::retry_while_books_busy(steps.replacing, [&] {
                return prompts.question(parent, zubo::kBooksInUseTitle, zubo::kBooksInUseText);
            });
        } catch (const std::exception& e) {
            // Nothing was changed; said as a failed write is.
            failed(QStringLiteral("Reading what saving %1 would replace failed: %2"), e);
            return false;
        }
        if (question && !prompts.questionDefaultNo(parent, zubo::kReplaceVoucherTitle, *question)) {
            if (steps.replace_declined) steps.replace_declined();
            return false;
        }
    }
    if (steps.prepare) {
        const SaveStep step = steps.prepare();
        if (!step.go) {
            if (step.refusal) refuse(*step.refusal);
            return false;
        }
    }

    // One transaction; on failure the books are as they were and the form is kept. Another
    // program holding the books is named, and the write tried again when the operator asks.
    WriteOutcome outcome;
    try {
        outcome = zubo::retry_while_books_busy(steps.write, [&] {
            return prompts.question(parent, zubo::kBooksInUseTitle, zubo::kBooksInUseText);
        });
    } catch (const std::exception& e) {
        failed(QStringLiteral("Saving %1 failed: %2"), e);
        return false;
    }
    if (const auto* refusal = std::get_if<zubo::Refusal>(&outcome)) {
        refuse(*refusal);
        return false;
    }

    // The voucher is stored and posted from here on: whatever fails now is told after that.
    const QString number = std::get<QString>(outcome);
    const QString saved = withNumber(row.saved_as, number);
    // Both later problems are held back until the operator has been told the voucher is saved.
    std::optional<QString> refreshProblem;
    try {
        if (steps.refresh) steps.refresh();
    } catch (const std::exception& e) {
        log.error(QStringLiteral("Refresh after %1 failed: %2")
                      .arg(withNumber(row.logged_as, number), zubo::describeException(e)));
        refreshProblem = QStringLiteral("%1 was saved, but the screens could not be refreshed: %2")
                             .arg(saved, zubo::errorMessage(e));
    }
    std::optional<QString> printProblem;
    try {
        if (print_pdf && steps.print) steps.print();
    } catch (const std::exception& e) {
        if (zubo::isDocumentTrouble(e)) {
            log.warning(QStringLiteral("The PDF of %1: %2")
                            .arg(withNumber(row.logged_as, number), zubo::errorMessage(e)));
            printProblem = zubo::errorMessage(e);
        } else {
            log.error(QStringLiteral("The PDF of %1 failed: %2")
                          .arg(withNumber(row.logged_as, number), zubo::describeException(e)));
            printProblem = QStringLiteral("The PDF could not be made: ") + zubo::errorMessage(e);
        }
    }
    if (row.success) {
        prompts.information(parent, QStringLiteral("Success"), withNumber(row.success, number));
    } else if (printProblem && !refreshProblem) {
        // Kinds that close quietly say so only when a warning follows; a refresh problem's box
        // already says the voucher was saved.
        prompts.information(parent, QStringLiteral("Success"), saved + QStringLiteral(" saved."));
    }
    if (refreshProblem) prompts.critical(parent, QStringLiteral("Refresh Error"), *refreshProblem);
    if (printProblem) prompts.warning(parent, QStringLiteral("Print Error"), *printProblem);
    return true;
}

void focus_number_again(QLineEdit* number_field) {
    if (!number_field) return;
    number_field->setFocus(Qt::OtherFocusReason);
    number_field->selectAll();
}

}  // namespace ui
