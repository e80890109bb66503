// The reports page's two exports of the shown table: "Export CSV" (the rows the filters leave
// shown, to a file the operator names) and "Print PDF" (every row, as a statement in Documents,
// opened at once). The bytes and the drawing are built without a window (reports/report_export.h,
// reports/statement_pdf.h); here are the dialogs and boxes around them.
#include <QComboBox>
#include <QDir>
#include <exception>

#include "common/errors.h"
#include "common/logging.h"
#include "common/timing.h"
#include "pdf/document_files.h"
#include "reports/report_export.h"
#include "reports/reports_widget.h"
#include "reports/statement_pdf.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"
#include "ui/work_area.h"

namespace reports {

namespace R = zubo::reports;

namespace {

const zubo::Logger kLog("reports.export");
const QString kNoDataTitle = QStringLiteral("No Data");
const QString kNoDataText = QStringLiteral("Please generate a report first.");

}  // namespace

void ReportsWidget::export_to_csv() {
    ui::Prompts& prompts = ui::Prompts::instance();
    if (shown_table().rows.empty()) {
        prompts.warning(this, kNoDataTitle, kNoDataText);
        return;
    }
    const QString base = R::export_base_name(current_report(), ledger_selector->currentText(),
                                             item_selector->currentText());
    const std::optional<QString> path =
        prompts.getSaveFileName(this, QStringLiteral("Export to CSV"), R::csv_file_name(base),
                                QStringLiteral("CSV Files (*.csv)"));
    if (!path) return;
    try {
        R::write_export_file(
            *path, R::report_csv_bytes(shown_table(), visible_, dashboard.books().ledgers));
    } catch (const std::exception& e) {
        prompts.critical(this, QStringLiteral("Export Failed"),
                         QStringLiteral("Failed to export report:\n") + zubo::errorMessage(e));
        return;
    }
    prompts.information(this, QStringLiteral("Export Successful"),
                        QStringLiteral("Report successfully exported to:\n") + *path);
}

void ReportsWidget::export_to_pdf() {
    ui::Prompts& prompts = ui::Prompts::instance();
    if (shown_table().rows.empty()) {
        prompts.warning(this, kNoDataTitle, kNoDataText);
        return;
    }
    const QString report = current_report();
    const QString ledger = ledger_selector->currentText();
    const QString item = item_selector->currentText();
    // One file per report and day: a second export that day replaces the first.
    const QString path =
        QDir(zubo::pdf::documentsFolder())
            .filePath(R::statement_file_name(R::export_base_name(report, ledger, item),
                                             zubo::Timing::instance().today()));
    try {
        R::write_statement_pdf(R::statement_from_table(shown_table(), report, ledger, item, period_,
                                                       dashboard.books().user),
                               path);
        ui::open_generated_file(path);
    } catch (const std::exception& e) {
        // A statement written but not opened is named as written.
        ui::show_print_failure(kLog, this, QStringLiteral("Export Error"), e,
                               QStringLiteral("Could not create PDF: ") + zubo::errorMessage(e));
    }
}

}  // namespace reports
