/*
 * Builds a modal dialog with an "all transactions" check box and two calendar date fields, and
 * turns the way it closed into an ExportRangeChoice. The check box starts checked, and its toggled
 * signal disables both date fields while it is on. accept checks the input before closing, and
 * choice reads the widgets only when the dialog ended accepted. ask_export_date_range runs the
 * whole sequence: build, exec, read.
 */
#include "interchange/export_range_dialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "ui/date_field.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"

namespace interchange {

ExportRangeDialog::ExportRangeDialog(const QDate& today, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Export Transactions"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    export_all = new QCheckBox(QStringLiteral("Export All Transactions"), this);
    export_all->setChecked(true);
    form->addRow(export_all);
    // A month back: the same day of the previous month, or its last day when that is shorter.
    from_date = ui::configure_date_edit(new QDateEdit(today.addMonths(-1), this));
    from_date->setCalendarPopup(true);
    to_date = ui::configure_date_edit(new QDateEdit(today, this));
    to_date->setCalendarPopup(true);
    form->addRow(QStringLiteral("From date:"), from_date);
    form->addRow(QStringLiteral("To date:"), to_date);
    layout->addLayout(form);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);

    auto follow = [this](bool all) {
        from_date->setEnabled(!all);
        to_date->setEnabled(!all);
    };
    // Called once by hand because setChecked(true) ran before the connection was made, so no
    // toggled signal ever reached follow for the starting state.
    follow(true);
    connect(export_all, &QCheckBox::toggled, this, follow);
    connect(buttons, &QDialogButtonBox::accepted, this, &ExportRangeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ExportRangeDialog::reject);
}

void ExportRangeDialog::accept() {
    // A date still being typed is ended before the range is read.
    if (!ui::end_date_entries(this)) return;
    // The order check is skipped while "all" is ticked, because the disabled fields still hold
    // dates; from the tenth of a month to the first of it is refused only when the box is cleared.
    if (!export_all->isChecked() && from_date->date() > to_date->date()) {
        ui::Prompts::instance().warning(this, QStringLiteral("Invalid Date Range"),
                                        QStringLiteral("From date cannot be after To date."));
        return;
    }
    QDialog::accept();
}

ExportRangeChoice ExportRangeDialog::choice() const {
    ExportRangeChoice choice;
    // A dialog closed any way other than OK returns the default choice, Kind::Cancelled with an
    // empty period.
    if (result() != QDialog::Accepted) return choice;
    if (export_all->isChecked()) {
        choice.kind = ExportRangeChoice::Kind::All;
    } else {
        choice.kind = ExportRangeChoice::Kind::Period;
        choice.period = {from_date->date(), to_date->date()};
    }
    return choice;
}

ExportRangeChoice ask_export_date_range(QWidget* parent, const QDate& today) {
    ExportRangeDialog dialog(today, parent);
    dialog.exec();
    return dialog.choice();
}

}  // namespace interchange
