// The saves of a purchase bill and of a debit or credit note as the pages run them, on the one
// voucher save flow (ui/voucher_save.h): the kind's checks, its serial prompts and settlement
// ledger, and its one-transaction saver. The pages fill a draft and lend the refresh and the PDF.
#pragma once

#include <functional>
#include <optional>

#include "purchases/notes.h"
#include "purchases/purchase_voucher.h"

class QWidget;

namespace purchases {

// What the purchase page lends its save.
struct PurchaseSaveCalls {
    std::function<void()> refresh;  // the global refresh
    // The serial prompt for a tracked line: exactly `qty` serials, or none when cancelled.
    std::function<std::optional<QStringList>(const QString& item, double qty, const QString& title,
                                             const QString& allowed_purchase_invoice)>
        promptSerials;
    // Writes and opens the purchase PDF; throws on failure.
    std::function<void(const zubo::PurchaseRecord&)> print;
    // After a No to replacing the stored bill of the number: back to the number field.
    std::function<void()> replaceDeclined;
};

// True when the bill was saved and the page may be cleared. The draft's tracked lines keep the
// serials asked, also when a later step stops the save. A new bill typed under a stored number
// asks before replacing that bill (a reopened one, draft.reopened_no, does not).
bool save_purchase_entry(QWidget* page, zubo::Books& books, zubo::PurchaseDraft& draft,
                         bool print_pdf, bool confirm, const PurchaseSaveCalls& calls);

// What a note page lends its save; the PDF is titled "DEBIT NOTE" / "CREDIT NOTE".
struct NoteSaveCalls {
    std::function<void()> refresh;
    std::function<void(zubo::NoteKind, const zubo::SavedNote&)> print;
    // After a No to replacing the stored note of the number: back to the number field.
    std::function<void()> replaceDeclined;
};

// True when the note was saved and the page may be cleared; a failed PDF keeps the form, though
// the note stays saved. A new note typed under a stored number asks before replacing it.
bool save_note_entry(QWidget* page, zubo::Books& books, zubo::NoteKind kind,
                     const zubo::NoteDraft& draft, bool print_pdf, bool confirm,
                     const NoteSaveCalls& calls);

}  // namespace purchases
