/*
 * Maps the purchase and note saves onto ui::save_voucher by filling a VoucherSaveSteps with
 * closures for the check, the replace question, the preparation, the write, the refresh and the
 * print. The closures capture locals by reference, including the draft and the saved record, so
 * they are only valid while save_voucher runs; write stores the record that print then reads.
 */
#include "purchases/purchase_saving.h"

#include "store/replacement.h"
#include "ui/voucher_save.h"

namespace purchases {

bool save_purchase_entry(QWidget* page, zubo::Books& books, zubo::PurchaseDraft& draft,
                         bool print_pdf, bool confirm, const PurchaseSaveCalls& calls) {
    // Trimmed once, so the check, the replace question, the serial prompt and the write's returned
    // number all see the same number.
    const QString number = draft.invoice_no.trimmed();
    zubo::PurchasePtr record;
    ui::VoucherSaveSteps steps;
    steps.number = number;
    steps.check = [&] { return zubo::check_purchase(books, draft); };
    steps.date = draft.date;
    // A bill is one per number, whatever its supplier: the stored bill of another supplier is
    // named, and replaced only when the operator says so.
    steps.replacing = [&] {
        // Passing reopened_no lets a bill reopened under this number replace itself without the
        // question the header describes.
        return zubo::replace_question(books, zubo::VoucherKind::Purchase, number,
                                      draft.reopened_no);
    };
    steps.replace_declined = calls.replaceDeclined;
    steps.prepare = [&] {
        // Serials, line by line, after the accept dialog.
        for (const std::size_t index : zubo::tracked_purchase_lines(books, draft.lines)) {
            zubo::PurchaseLineRecord& line = draft.lines[index];
            // A fractional quantity is refused before any prompt is shown, since the prompt must
            // ask a whole count of serials.
            if (auto refusal = zubo::check_purchase_serial_quantity(line))
                return ui::SaveStep::refused(*refusal);
            const QString name = line.value(QStringLiteral("name")).toString();
            const double qty = line.value(QStringLiteral("qty")).toDouble();
            const std::optional<QStringList> serials =
                calls.promptSerials
                    ? calls.promptSerials(name, qty, QStringLiteral("Purchase Serials - ") + name,
                                          number)
                    : std::nullopt;
            // A cancel on any line, or no prompt at all, cancels the whole save.
            if (!serials) return ui::SaveStep::cancelled();
            line.insert(QStringLiteral("serials"), *serials);
        }
        // Settlement is checked only after every serial is asked, so a missing Cash or Bank ledger
        // refuses the save with the serials already kept.
        if (auto refusal = zubo::check_purchase_settlement(books, draft.payment_mode))
            return ui::SaveStep::refused(*refusal);
        return ui::SaveStep::proceed();
    };
    steps.write = [&]() -> ui::WriteOutcome {
        record = zubo::save_purchase_voucher(books, draft);
        return number;
    };
    steps.refresh = calls.refresh;
    steps.print = [&] {
        // Dereferences the record that write set, so this step is valid only after a successful
        // write.
        if (calls.print) calls.print(*record);
    };
    return ui::save_voucher(page, ui::SaveKind::Purchase, steps, print_pdf, confirm);
}

bool save_note_entry(QWidget* page, zubo::Books& books, zubo::NoteKind kind,
                     const zubo::NoteDraft& draft, bool print_pdf, bool confirm,
                     const NoteSaveCalls& calls) {
    // Filled by write and read by print, the same hand-over as record in the purchase save.
    zubo::SavedNote saved;
    ui::VoucherSaveSteps steps;
    steps.number = draft.note_no.trimmed();
    steps.check = [&] { return zubo::check_note(books, kind, draft); };
    steps.date = draft.date;
    steps.replacing = [&] {
        return zubo::replace_question(books,
                                      kind == zubo::NoteKind::Debit ? zubo::VoucherKind::DebitNote
                                                                    : zubo::VoucherKind::CreditNote,
                                      draft.note_no, draft.reopened_no);
    };
    steps.replace_declined = calls.replaceDeclined;
    steps.prepare = [&] {
        if (auto refusal = zubo::check_note_settlement(books, kind, draft))
            return ui::SaveStep::refused(*refusal);
        return ui::SaveStep::proceed();
    };
    steps.write = [&]() -> ui::WriteOutcome {
        saved = zubo::save_note(books, kind, draft);
        return draft.note_no.trimmed();
    };
    steps.refresh = calls.refresh;
    steps.print = [&] {
        if (calls.print) calls.print(kind, saved);
    };
    return ui::save_voucher(
        page, kind == zubo::NoteKind::Debit ? ui::SaveKind::DebitNote : ui::SaveKind::CreditNote,
        steps, print_pdf, confirm);
}

}  // namespace purchases
