// The saves of receipts, payments, journals and stock journals as the pages run them, on the one
// voucher save flow (ui/voucher_save.h): the kind's checks and its one-transaction saver. The
// pages fill a draft and lend the refresh and the PDF.
#pragma once

#include <functional>
#include <optional>

#include "vouchers/cash_vouchers.h"
#include "vouchers/journals.h"

class QWidget;

namespace vouchers {

// The saved number when the page may reset its amount, narration and number (also after a PDF
// that failed: the voucher is stored); none otherwise. No box confirms the save.
std::optional<QString> save_cash_voucher_entry(
    QWidget* page, zubo::Books& books, zubo::CashVoucherKind kind,
    const zubo::CashVoucherDraft& draft, bool print_pdf, bool confirm,
    const std::function<void()>& refresh,
    const std::function<void(zubo::CashVoucherKind, const zubo::SavedCashVoucher&)>& print);

// The saved number when the page may clear its form; none otherwise. A new voucher typed under
// a stored number asks before replacing it (a reopened one, draft.reopened_no, does not);
// `replace_declined` runs after a No, with nothing changed.
std::optional<QString> save_journal_entry(QWidget* page, zubo::Books& books,
                                          const zubo::JournalDraft& draft, bool confirm,
                                          const std::function<void()>& refresh,
                                          const std::function<void()>& replace_declined = {});
std::optional<QString> save_stock_journal_entry(QWidget* page, zubo::Books& books,
                                                const zubo::StockJournalDraft& draft, bool confirm,
                                                const std::function<void()>& refresh,
                                                const std::function<void()>& replace_declined = {});

}  // namespace vouchers
