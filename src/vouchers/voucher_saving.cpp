/*
 * Adapts each voucher kind to ui::save_voucher by filling a VoucherSaveSteps with lambdas for the
 * check, the replace question, the write, the refresh and, for cash vouchers, the print. The
 * lambdas capture locals and arguments by reference, so they must not be kept past the
 * save_voucher call. Each write stores its voucher number in a local, and savedNumber hands that
 * number back only when save_voucher reports the flow done.
 */
#include "vouchers/voucher_saving.h"

#include "store/replacement.h"
#include "ui/voucher_save.h"

namespace vouchers {

namespace {

// With saved true the number comes back as a value even if it is empty.
std::optional<QString> savedNumber(bool saved, const QString& number) {
    if (!saved) return std::nullopt;
    return number;
}

}  // namespace

std::optional<QString> save_cash_voucher_entry(
    QWidget* page, zubo::Books& books, zubo::CashVoucherKind kind,
    const zubo::CashVoucherDraft& draft, bool print_pdf, bool confirm,
    const std::function<void()>& refresh,
    const std::function<void(zubo::CashVoucherKind, const zubo::SavedCashVoucher&)>& print) {
    // saved stays default-constructed until a write succeeds; the print step and the returned
    // number read whatever the write filled in.
    zubo::SavedCashVoucher saved;
    ui::VoucherSaveSteps steps;
    steps.check = [&] { return zubo::check_cash_voucher(books, kind, draft); };
    steps.date = draft.date;
    // The number is worked out inside the write, and a stored one is refused there.
    steps.write = [&]() -> ui::WriteOutcome {
        zubo::CashVoucherOutcome outcome = zubo::save_cash_voucher(books, kind, draft);
        // A refusal is passed up as the outcome and leaves saved untouched, so no number comes
        // from a refused write.
        if (const auto* refusal = std::get_if<zubo::Refusal>(&outcome)) return *refusal;
        saved = std::get<zubo::SavedCashVoucher>(outcome);
        return saved.number;
    };
    steps.refresh = refresh;
    // An empty print callback turns this step into a no-op, so the flow can always call it.
    steps.print = [&] {
        if (print) print(kind, saved);
    };
    const bool done = ui::save_voucher(
        page,
        kind == zubo::CashVoucherKind::Receipt ? ui::SaveKind::Receipt : ui::SaveKind::Payment,
        steps, print_pdf, confirm);
    return savedNumber(done, saved.number);
}

std::optional<QString> save_journal_entry(QWidget* page, zubo::Books& books,
                                          const zubo::JournalDraft& draft, bool confirm,
                                          const std::function<void()>& refresh,
                                          const std::function<void()>& replace_declined) {
    QString number;
    ui::VoucherSaveSteps steps;
    steps.check = [&] {
        // The line checks run first, and the ledger lookup runs only when they pass, so the first
        // refusal found is the one reported.
        if (auto refusal = zubo::check_journal(draft.lines)) return refusal;
        return zubo::check_journal_ledgers(books, draft.lines);
    };
    steps.date = draft.date;
    // With Auto on the next number is free by its making; a typed one may be stored.
    steps.replacing = [&] {
        return zubo::replace_question(books, zubo::VoucherKind::Journal,
                                      zubo::journal_save_number(books, draft), draft.reopened_no);
    };
    steps.replace_declined = replace_declined;
    steps.write = [&]() -> ui::WriteOutcome {
        // The assignment keeps the number for savedNumber and also serves as the outcome handed to
        // the flow.
        return number = zubo::save_journal_voucher(books, draft);
    };
    steps.refresh = refresh;
    // Journals pass false for the PDF flag and set no print step.
    return savedNumber(ui::save_voucher(page, ui::SaveKind::Journal, steps, false, confirm),
                       number);
}

std::optional<QString> save_stock_journal_entry(QWidget* page, zubo::Books& books,
                                                const zubo::StockJournalDraft& draft, bool confirm,
                                                const std::function<void()>& refresh,
                                                const std::function<void()>& replace_declined) {
    QString number;
    ui::VoucherSaveSteps steps;
    steps.check = [&] {
        // As with journals, the draft's own checks come first and the lookup of its items in the
        // books only after they pass.
        if (auto refusal = zubo::check_stock_journal(draft)) return refusal;
        return zubo::check_stock_journal_items(books, draft);
    };
    steps.date = draft.date;
    // The same replace question as the journal save, asked with the StockJournal kind and the
    // number the stock-journal save would use.
    steps.replacing = [&] {
        return zubo::replace_question(books, zubo::VoucherKind::StockJournal,
                                      zubo::stock_journal_save_number(books, draft),
                                      draft.reopened_no);
    };
    steps.replace_declined = replace_declined;
    steps.write = [&]() -> ui::WriteOutcome {
        return number = zubo::save_stock_journal_voucher(books, draft);
    };
    steps.refresh = refresh;
    return savedNumber(ui::save_voucher(page, ui::SaveKind::StockJournal, steps, false, confirm),
                       number);
}

}  // namespace vouchers
