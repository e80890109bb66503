// The save of a voucher as the operator meets it, one shape for every kind: the checks, the
// accept dialog, the question before a stored voucher is replaced, the steps after them
// (serials, the settlement ledger), the one-transaction write
// (tried again while another program holds the books), the global refresh, the PDF and the
// closing box. Once the write has committed the voucher is saved, and the operator is told so
// first: a refresh or PDF that fails afterwards is a box of its own. What the kinds differ in is
// one row of the table in voucher_save.cpp; what they do is the steps the page passes.
#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

#include "common/refusal.h"

class QLineEdit;
class QWidget;

namespace ui {

enum class SaveKind {
    Sales,
    Purchase,
    DebitNote,
    CreditNote,
    Receipt,
    Payment,
    Journal,
    StockJournal
};

// What one kind's save differs in. Texts with %1 take the voucher's number.
struct VoucherSaveRow {
    const char* log_category;  // the logger of the kind's subsystem
    const char* noun;          // "Failed to save purchase: ..."
    const char* logged_as;     // "purchase %1": the subject of the failure's log line
    // "Purchase %1": what a box says was saved when a step after the write failed (the refresh,
    // the PDF).
    const char* saved_as;
    const char* success;  // the closing box; none for a kind that closes quietly
};
const VoucherSaveRow& save_row(SaveKind kind);

// What a step before the write decides.
struct SaveStep {
    bool go = true;
    std::optional<zubo::Refusal> refusal;  // shown as a warning before the save stops

    static SaveStep proceed() { return {}; }
    static SaveStep cancelled() { return {false, std::nullopt}; }
    static SaveStep refused(zubo::Refusal r) { return {false, std::move(r)}; }
};

// The stored voucher's number, or a refusal the write found inside its transaction (a number
// already stored), which stores nothing.
using WriteOutcome = std::variant<zubo::Refusal, QString>;

struct VoucherSaveSteps {
    QString number;  // as entered, for the log
    // The voucher's date, refused with the kind's checks when it lies more than a year after
    // today (zubo::voucher_date_refusal).
    std::optional<QDate> date;
    std::function<std::optional<zubo::Refusal>()> check;  // before the accept dialog
    // Before the save replaces a stored voucher, the question naming it ("Sales invoice INV-001
    // of Patil Stores, Rs. 2100.00, is already stored. Replace it?", zubo::replace_question);
    // none when the save replaces nothing, or only the voucher the page holds reopened. Asked
    // after the accept dialog, before `prepare`; No (the default) stops the save with nothing
    // changed. May throw (it reads the stored rows), which fails the save as the write would.
    std::function<std::optional<QString>()> replacing;
    // After a No to that question, with the form as it was: the page takes the operator back to
    // the number, the field that decides what is replaced.
    std::function<void()> replace_declined;
    std::function<SaveStep()> prepare;    // after the accept dialog and that question
    std::function<WriteOutcome()> write;  // one transaction; throws on failure
    std::function<void()> refresh;        // the global refresh
    // The PDF of what the write stored; throws on failure (zubo::DocumentNotWritten or
    // zubo::DocumentNotOpened when the file did not reach the operator).
    std::function<void()> print;
};

// Runs the save over `page` (the parent of every box; it may go away meanwhile). True when the
// voucher was stored, whatever became of its PDF, and the page may make ready for the next one.
bool save_voucher(QWidget* page, SaveKind kind, const VoucherSaveSteps& steps, bool print_pdf,
                  bool confirm);

// What a page does after a No to replacing a stored voucher: the number field takes the focus
// with its text selected, ready for another number. Nothing for a field that is gone.
void focus_number_again(QLineEdit* number_field);

}  // namespace ui
