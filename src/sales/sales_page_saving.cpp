// The sales page's numbering, save and reopening: the checks and dialogs run here, the postings
// and the store in the core rules (sales_saving.h).
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>

#include "sales/sales_page.h"
#include "sales/sales_saving.h"
#include "sales/tax_invoice_pdf.h"
#include "store/books.h"
#include "store/replacement.h"
#include "ui/date_field.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"
#include "ui/scaling.h"
#include "ui/voucher_save.h"
#include "ui/work_area.h"

namespace sales {

// The sales page's side of an invoice: it proposes the number, gathers the widgets into a
// SaleDraft, and drives the save through ui::save_voucher with one callback per step (check,
// replace question, serial choice and settlement check, store, refresh, print). It also reopens a
// stored invoice into the form. reopened_no_ is the state these methods share: load_for_edit sets
// it, while update_invoice_mode and every successful save clear it, and save_sales hands it to the
// draft so the save can replace the invoice the form came from. The stored SalePtr passes from the
// write step to the print step.
QString SalesVoucherWidget::generate_invoice_no() {
    return zubo::generate_invoice_no(dashboard->books());
}

// A number the operator typed is left alone; only the automatic mode gets a fresh proposal, for
// instance after the sales list changed.
void SalesVoucherWidget::refresh_proposed_number() {
    if (invoice_auto_checkbox && invoice_auto_checkbox->isChecked() && invoice_no)
        invoice_no->setText(generate_invoice_no());
}

// Checked, the field shows a generated number and cannot be edited; unchecked, it is emptied and
// left for the operator to type.
void SalesVoucherWidget::update_invoice_mode(bool checked) {
    // Another number takes the field: the form no longer holds a reopened invoice.
    reopened_no_.clear();
    if (!invoice_no) return;
    if (checked) {
        invoice_no->setText(generate_invoice_no());
        invoice_no->setReadOnly(true);
    } else {
        invoice_no->clear();
        invoice_no->setReadOnly(false);
    }
    ui::custom_setStyleSheet(invoice_no, get_field_style());
}

QString SalesVoucherWidget::format_sale_item_summary(const zubo::SaleLineRecord& line) {
    return zubo::format_sale_item_summary(line);
}

void SalesVoucherWidget::generate_pdf(const QString& invoice_no_text,
                                      const zubo::LedgerPtr& customer, const zubo::SaleRecord& sale,
                                      bool open_file) {
    // A set hook replaces the whole PDF step and gets only the sale's three stored sums; the tax
    // invoice below is then never written.
    if (generate_pdf_hook) {
        generate_pdf_hook(*this, invoice_no_text, customer, zubo::numberOf(sale.taxable_amount),
                          zubo::numberOf(sale.gst_amount), zubo::numberOf(sale.total_amount),
                          open_file);
        return;
    }
    // The invoice of the page's lines and date with the stored figures: what was posted is what
    // is printed.
    const QDate date = sales_date ? sales_date->date() : QDate::currentDate();
    const QString path = zubo::write_tax_invoice(zubo::tax_invoice_from_books(
        dashboard->books(), invoice_no_text, customer, sale, sales_items, date));
    if (open_file) ui::open_generated_file(path);
}

void SalesVoucherWidget::save_sales(bool print_pdf, bool confirm) {
    // A date still being typed is ended before the form is read.
    if (!ui::end_date_entries(this)) return;
    zubo::Books& books = dashboard->books();

    zubo::SaleDraft draft;
    draft.invoice_no = invoice_no ? invoice_no->text().trimmed() : QString();
    draft.customer_text = customer_combo ? customer_combo->currentText().trimmed() : QString();
    // Cash wins over Bank, and anything else, including missing radio buttons, counts as Credit.
    draft.payment_mode = radio_cash && radio_cash->isChecked()   ? QStringLiteral("Cash")
                         : radio_bank && radio_bank->isChecked() ? QStringLiteral("Bank")
                                                                 : QStringLiteral("Credit");
    draft.date = sales_date ? sales_date->date() : QDate::currentDate();
    draft.narration = sales_narration ? sales_narration->text().trimmed() : QString();
    draft.auto_round_off = round_off_checkbox && round_off_checkbox->isChecked();
    draft.reopened_no = reopened_no_;
    draft.lines = sales_items;  // taken again after the serials are chosen

    // Only the write step fills this and the print step dereferences it, so printing relies on the
    // write having run first.
    zubo::SalePtr stored;
    ui::VoucherSaveSteps steps;
    steps.number = draft.invoice_no;
    steps.check = [&] {
        // The header refusal comes first, so an empty number is reported before an unknown item;
        // items are checked here on the page's lines, before any serials are chosen.
        if (auto refusal = zubo::check_sale_header(books, draft)) return refusal;
        return zubo::check_sale_items(books, sales_items);
    };
    steps.date = draft.date;
    // Passing reopened_no lets the question pass over the invoice this form was reopened from and
    // ask only when another stored invoice has the number.
    steps.replacing = [&] {
        return zubo::replace_question(books, zubo::VoucherKind::Sales, draft.invoice_no,
                                      draft.reopened_no);
    };
    // The QPointer turns the callback into a no-op if the page was destroyed before the operator
    // declined.
    steps.replace_declined = [self = QPointer<SalesVoucherWidget>(this)] {
        if (self) ui::focus_number_again(self->invoice_no);
    };
    steps.prepare = [&] {
        // Serials of tracked items, one dialog a line; a refusal or cancel stops the save with
        // nothing changed.
        for (zubo::SaleLineRecord& line : sales_items) {
            if (line.isLedger()) continue;
            const zubo::InventoryItemPtr item = _find_inventory_item_by_name(line.name);
            // A line whose item no longer tracks serials loses any serials it carried, so none are
            // stored or marked sold for it.
            if (!zubo::Books::item_tracks_serials(item)) {
                line.serials.reset();
                continue;
            }
            // A fractional quantity is refused before the selector opens, since serials are
            // counted one per unit.
            if (auto refusal = zubo::check_tracked_quantity(line))
                return ui::SaveStep::refused(*refusal);
            // With no selector installed the result is nullopt, which cancels the save like a
            // dialog closed by the operator.
            const std::optional<QStringList> chosen =
                serial_selector ? serial_selector(line.name, line.qty, draft.invoice_no)
                                : std::nullopt;
            if (!chosen) return ui::SaveStep::cancelled();
            line.serials = *chosen;
        }
        // The cash or bank ledger is checked only after the serials, so a missing ledger still
        // stops the save before anything is stored.
        if (auto refusal = zubo::check_sale_settlement(books, draft.payment_mode))
            return ui::SaveStep::refused(*refusal);
        // The draft is taken again so the chosen serials reach store_sale and get marked sold.
        draft.lines = sales_items;
        return ui::SaveStep::proceed();
    };
    steps.write = [&]() -> ui::WriteOutcome {
        stored = zubo::store_sale(books, draft);
        return draft.invoice_no;
    };
    steps.refresh = [this] { dashboard->refresh_after_voucher_save(); };
    steps.print = [&] {
        generate_pdf(draft.invoice_no,
                     dashboard->books().resolve_ledger_from_combo_text(draft.customer_text),
                     *stored);
    };
    // A refused, cancelled or failed save returns here with the form untouched, so the operator
    // can correct it and try again.
    if (!ui::save_voucher(this, ui::SaveKind::Sales, steps, print_pdf, confirm)) return;

    // Ready for the next invoice; customer, mode, date and rounding stay until the page is left.
    reopened_no_.clear();
    sales_items.clear();
    update_table();
    refresh_dropdowns();
    empty_ledger_row();
    if (sales_narration) sales_narration->clear();
    if (invoice_no) {
        // The next number is generated from the list that now holds the saved invoice, so it
        // follows it.
        if (invoice_auto_checkbox && invoice_auto_checkbox->isChecked())
            invoice_no->setText(generate_invoice_no());
        else
            invoice_no->clear();
    }
}

void SalesVoucherWidget::load_for_edit(const QString& number) {
    zubo::SalePtr sale;
    // The first stored sale whose number text equals `number` exactly is reopened; case and spaces
    // are not folded.
    for (const zubo::SalePtr& candidate : dashboard->books().sales) {
        if (candidate && zubo::textOf(candidate->invoice_no) == number) {
            sale = candidate;
            break;
        }
    }
    if (!sale) {
        ui::Prompts::instance().warning(
            this, QStringLiteral("Not Found"),
            QStringLiteral("Sales voucher ") + number + QStringLiteral(" not found."));
        return;
    }
    // Reopened without a line it cannot read, the invoice would be saved again without it.
    const zubo::VoucherView view = zubo::view_of(*sale);
    if (const std::optional<QString> line = zubo::unreadable_items_line(view)) {
        ui::Prompts::instance().warning(this, QStringLiteral("Cannot Edit"),
                                        zubo::unreadable_voucher_message(view, *line));
        return;
    }
    // The page is shown before it is filled.
    dashboard->switch_page(ui::SalesPage);

    if (invoice_auto_checkbox) invoice_auto_checkbox->setChecked(false);
    // This clears reopened_no_, so the reopened number must be set after this call, not before it.
    update_invoice_mode(false);
    if (invoice_no) invoice_no->setText(zubo::textOf(sale->invoice_no));
    // Saved under this number, the form replaces its stored self without a question.
    reopened_no_ = zubo::textOf(sale->invoice_no);
    if (sales_date) {
        // Dates are stored as "yyyy-MM-dd"; one that does not parse leaves the field's current
        // date in place.
        const QDate date =
            QDate::fromString(zubo::textOf(sale->date), QStringLiteral("yyyy-MM-dd"));
        if (date.isValid()) sales_date->setDate(date);
    }
    if (sales_narration) sales_narration->setText(zubo::textOf(sale->narration));

    if (customer_combo) {
        // Parallel lists per combo entry: the ledger's name (empty when the entry carries no
        // ledger) and the entry's caption, for choose_customer_entry to match the stored customer
        // against either.
        QStringList names;
        QStringList texts;
        for (int i = 0; i < customer_combo->count(); ++i) {
            const QVariant data = customer_combo->itemData(i);
            const zubo::LedgerPtr ledger =
                data.canConvert<zubo::LedgerPtr>() ? data.value<zubo::LedgerPtr>() : nullptr;
            names << (ledger ? zubo::textOf(ledger->name) : QString());
            texts << customer_combo->itemText(i);
        }
        const QString stored = zubo::textOf(sale->customer);
        const int index = zubo::choose_customer_entry(names, texts, stored);
        if (index >= 0) {
            customer_combo->setCurrentIndex(index);
            // The entry's text may equal the shown one already; the caption follows the choice.
            customer_combo->setEditText(customer_combo->itemText(index));
        } else {
            // No entry matches, for example "CASH SALE", so nothing is selected and the stored
            // name is shown as typed text.
            customer_combo->setCurrentIndex(-1);
            customer_combo->setEditText(stored);
        }
    }

    const QString mode = zubo::textOf(sale->payment_mode);
    // An unknown mode, or a missing Cash or Bank radio, falls back to Credit; with no Credit radio
    // the previous choice stays.
    if (mode == QLatin1String("Cash") && radio_cash)
        radio_cash->setChecked(true);
    else if (mode == QLatin1String("Bank") && radio_bank)
        radio_bank->setChecked(true);
    else if (radio_credit)
        radio_credit->setChecked(true);

    // Serials are not read back, so a tracked line's serials are chosen again when the invoice is
    // saved.
    sales_items = zubo::sale_lines_from_items_text(dashboard->books(), sale->items);
    update_table();
}

}  // namespace sales
