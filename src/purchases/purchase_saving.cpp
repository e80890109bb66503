#include "purchases/purchase_saving.h"
#include "store/open_failure.h"

#include "common/errors.h"
#include "common/logging.h"

namespace zubo {

namespace {

const Logger& log() {
    static const Logger logger("zubo.purchases");
    return logger;
}


}  // namespace

bool save_purchase(Books& books, PurchaseDraft& draft, bool print_pdf, bool confirm,
                   const PurchaseSaveHooks& hooks) {
    // 1-2. Nothing is asked or changed before the bill is complete.
    if (const auto refusal = check_purchase(books, draft)) {
        hooks.warning(*refusal);
        return false;
    }
    // 3.
    if (confirm && !hooks.accepted()) return false;
    // 4. Serials, line by line, after the accept dialog.
    const QString number = draft.invoice_no.trimmed();
    for (const std::size_t index : tracked_purchase_lines(books, draft.lines)) {
        PurchaseLineRecord& line = draft.lines[index];
        if (const auto refusal = check_purchase_serial_quantity(line)) {
            hooks.warning(*refusal);
            return false;
        }
        const QString name = line.value(QStringLiteral("name")).toString();
        const double qty = line.value(QStringLiteral("qty")).toDouble();
        const std::optional<QStringList> serials =
            hooks.promptSerials ? hooks.promptSerials(name, qty, QStringLiteral("Purchase Serials - ") + name, number)
                                : std::nullopt;
        if (!serials) return false;
        line.insert(QStringLiteral("serials"), *serials);
    }
    // 5.
    const QString mode = draft.payment_mode;
    if (const auto refusal = check_purchase_settlement(books, mode)) {
        hooks.warning(*refusal);
        return false;
    }
    // 6-11. One transaction; on failure the books are as they were and the form is kept.
    PurchasePtr record;
    try {
        record = retry_while_books_busy([&] { return save_purchase_voucher(books, draft); },
                                        [&] { return hooks.asked(kBooksInUseTitle, kBooksInUseText); });
    } catch (const std::exception& e) {
        log().error(QStringLiteral("Saving purchase %1 failed: %2").arg(number, describeException(e)));
        hooks.error(QStringLiteral("Database Error"), QStringLiteral("Failed to save purchase: ") + errorMessage(e) + saveFailureHint(e));
        return false;
    }
    // 12. The bill is stored: a refresh that fails is reported on its own.
    try {
        if (hooks.refresh) hooks.refresh();
    } catch (const std::exception& e) {
        log().error(QStringLiteral("Refresh after purchase %1 failed: %2").arg(number, describeException(e)));
        hooks.error(QStringLiteral("Refresh Error"),
                    QStringLiteral("Purchase %1 was saved, but the screens could not be refreshed: %2")
                        .arg(number, errorMessage(e)));
    }
    // 13.
    if (print_pdf) {
        try {
            if (hooks.generatePdf) hooks.generatePdf(*record);
        } catch (const std::exception& e) {
            hooks.error(QStringLiteral("Print Error"), QStringLiteral("Could not generate purchase PDF: ") + errorMessage(e));
            return false;
        }
    }
    // 14.
    hooks.info(QStringLiteral("Success"), QStringLiteral("Purchase Voucher saved successfully!"));
    return true;
}

}  // namespace zubo
