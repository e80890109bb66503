// The save of a purchase bill as the operator meets it, without a window: the checks, the accept
// dialog, the serial prompts, the cash or bank ledger, the one-transaction save, the refresh, the
// PDF and the boxes, in that order. The purchase page fills a PurchaseDraft and the hooks.
#pragma once

#include "common/save_hooks.h"
#include "purchases/purchase_voucher.h"

#include <functional>
#include <optional>

namespace zubo {

struct PurchaseSaveHooks : SaveHooks {
    // The serial prompt for a tracked line: exactly `qty` serials, or none when cancelled.
    std::function<std::optional<QStringList>(const QString& item, double qty, const QString& title,
                                             const QString& allowed_purchase_invoice)>
        promptSerials;
    // Writes and opens the purchase PDF; throws on failure.
    std::function<void(const PurchaseRecord&)> generatePdf;
};

// True when the bill was saved and the page may be cleared. The draft's tracked lines keep the
// serials asked, also when a later step stops the save.
bool save_purchase(Books& books, PurchaseDraft& draft, bool print_pdf, bool confirm,
                   const PurchaseSaveHooks& hooks);

}  // namespace zubo
