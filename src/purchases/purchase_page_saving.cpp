// The purchase page's save and reopening: the page fills a draft from its fields and hands the
// whole save to the purchase save (purchase_saving.h), lending it the refresh, the serial prompt
// and the PDF.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>

#include "common/errors.h"
#include "purchases/purchase_page.h"
#include "purchases/purchase_saving.h"
#include "store/session.h"
#include "ui/date_field.h"
#include "ui/line_grid.h"
#include "ui/prompts.h"
#include "ui/voucher_save.h"
#include "ui/work_area.h"

namespace purchases {

// Reads each field through its QPointer, so a widget already destroyed gives an empty text,
// today's date or Credit instead of a dereference; the lines go in as a copy, which is why
// save_purchase copies them back afterwards.
zubo::PurchaseDraft PurchaseVoucherWidget::read_draft() const {
    zubo::PurchaseDraft draft;
    draft.invoice_no =
        purchase_invoice_number ? purchase_invoice_number->text().trimmed() : QString();
    draft.supplier_text =
        purchase_supplier_combo ? purchase_supplier_combo->currentText().trimmed() : QString();
    // Credit is the fallback whenever neither Cash nor Bank is checked, including when no radio is
    // checked at all.
    draft.payment_mode =
        purchase_cash_radio && purchase_cash_radio->isChecked()   ? QStringLiteral("Cash")
        : purchase_bank_radio && purchase_bank_radio->isChecked() ? QStringLiteral("Bank")
                                                                  : QStringLiteral("Credit");
    draft.date = purchase_date ? purchase_date->date() : QDate::currentDate();
    draft.narration = purchase_narration ? purchase_narration->text().trimmed() : QString();
    draft.auto_round_off = purchase_round_off_checkbox && purchase_round_off_checkbox->isChecked();
    draft.lines = purchase_items;
    draft.reopened_no = reopened_no_;
    return draft;
}

void PurchaseVoucherWidget::generate_purchase_pdf(const zubo::PurchaseRecord& record) {
    // With no hook wired the PDF is not silently skipped: it throws, matching the header's rule
    // that this throws on failure.
    if (!generate_purchase_pdf_hook)
        throw zubo::ZuboError(QStringLiteral("the purchase invoice writer is not available."));
    generate_purchase_pdf_hook(record);
}

void PurchaseVoucherWidget::save_purchase(bool print_pdf, bool confirm) {
    // A date still being typed is ended before the form is read.
    if (!ui::end_date_entries(this)) return;
    // The lent calls capture a QPointer rather than this: the save runs dialogs, and if the page
    // is destroyed meanwhile each call does nothing (or, for serials, answers as a cancel) instead
    // of touching a dead widget.
    QPointer<PurchaseVoucherWidget> self(this);
    PurchaseSaveCalls calls;
    calls.refresh = [self] {
        if (self) self->dashboard->refresh_after_voucher_save();
    };
    calls.promptSerials = [self](const QString& item, double qty, const QString& title,
                                 const QString& allowed) -> std::optional<QStringList> {
        // A missing prompt answers as a cancel, which stops the save rather than storing a tracked
        // line without serials.
        if (!self || !self->serial_prompt) return std::nullopt;
        return self->serial_prompt(item, qty, title, allowed);
    };
    calls.print = [self](const zubo::PurchaseRecord& record) {
        if (self) self->generate_purchase_pdf(record);
    };
    calls.replaceDeclined = [self] {
        if (self) ui::focus_number_again(self->purchase_invoice_number);
    };

    // A local, non-const draft, because save_purchase_entry writes the asked serials into
    // draft.lines by reference.
    zubo::PurchaseDraft draft = read_draft();
    const bool saved =
        save_purchase_entry(this, dashboard->books(), draft, print_pdf, confirm, calls);
    // The page may have been closed during the save's dialogs; nothing below may touch members
    // then.
    if (!self) return;
    // The serials asked stay on their lines: a stopped save asks again next time.
    if (draft.lines.size() == purchase_items.size()) purchase_items = draft.lines;
    // false skips refilling the pick lists, which the refresh lent to the save has just refilled.
    if (saved) clear_purchase_form(false);
}

void PurchaseVoucherWidget::load_purchase_for_edit(const QString& invoice_no) {
    zubo::PurchasePtr bill;
    // A linear search on the exact number text; the first match wins and null entries are skipped.
    for (const zubo::PurchasePtr& candidate : dashboard->books().purchases) {
        if (candidate && zubo::textOf(candidate->invoice_no) == invoice_no) {
            bill = candidate;
            break;
        }
    }
    if (!bill) {
        ui::Prompts::instance().warning(
            this, QStringLiteral("Not Found"),
            QStringLiteral("Purchase voucher ") + invoice_no + QStringLiteral(" not found."));
        return;
    }
    // Reopened without a line it cannot read, the bill would be saved again without it.
    const zubo::VoucherView view = zubo::view_of(*bill);
    if (const std::optional<QString> line = zubo::unreadable_items_line(view)) {
        ui::Prompts::instance().warning(this, QStringLiteral("Cannot Edit"),
                                        zubo::unreadable_voucher_message(view, *line));
        return;
    }
    dashboard->switch_page(ui::PurchasePage);
    // Clearing empties reopened_no_, so it must come before reopened_no_ is set below; it also
    // removes every field of the previous bill.
    clear_purchase_form();

    if (purchase_invoice_number) purchase_invoice_number->setText(zubo::textOf(bill->invoice_no));
    // Saved under this number, the form replaces its stored self without a question.
    reopened_no_ = zubo::textOf(bill->invoice_no);
    if (purchase_date) {
        // A stored date not in yyyy-MM-dd form gives an invalid QDate, and the cleared form's date
        // stays.
        const QDate date =
            QDate::fromString(zubo::textOf(bill->date), QStringLiteral("yyyy-MM-dd"));
        if (date.isValid()) purchase_date->setDate(date);
    }
    if (purchase_narration) purchase_narration->setText(zubo::textOf(bill->narration));

    if (QComboBox* combo = purchase_supplier_combo) {
        // names holds each entry's ledger name (empty when the entry carries no ledger) in step
        // with texts, so the returned index addresses both lists and the combo alike.
        QStringList names;
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) {
            const zubo::LedgerPtr ledger = ui::ledger_of(combo->itemData(i));
            names << (ledger ? zubo::textOf(ledger->name) : QString());
            texts << combo->itemText(i);
        }
        const QString stored = zubo::textOf(bill->supplier);
        // An empty stored supplier selects no entry; a supplier no entry matches is kept as edit
        // text with index -1, so its name still shows.
        const int index = stored.isEmpty() ? -1 : zubo::choose_customer_entry(names, texts, stored);
        if (index >= 0) {
            combo->setCurrentIndex(index);
            combo->setEditText(combo->itemText(index));
        } else {
            combo->setCurrentIndex(-1);
            combo->setEditText(stored);
        }
        _sync_supplier_combo_presentation();
    }

    // Any stored mode other than Cash or Bank, an empty one included, reopens as Credit, the same
    // fallback read_draft uses.
    const QString mode = zubo::textOf(bill->payment_mode);
    if (mode == QLatin1String("Cash") && purchase_cash_radio)
        purchase_cash_radio->setChecked(true);
    else if (mode == QLatin1String("Bank") && purchase_bank_radio)
        purchase_bank_radio->setChecked(true);
    else if (purchase_credit_radio)
        purchase_credit_radio->setChecked(true);

    // The lines are rebuilt from the stored items text, the text save_purchase_voucher writes, and
    // the grid is then redrawn from them.
    purchase_items = zubo::parse_purchase_items_text(dashboard->books(), bill->items);
    refresh_purchase_items_list();
}

}  // namespace purchases
