/*
 * Builds the Utilities page: three cards of two buttons each, wired to the backup, restore and
 * Tally import and export operations below, or to replacement actions the caller passes in. Each
 * operation follows the same path. It asks for a file through the Prompts singleton, runs the core
 * call under a BusyDialog whose runner is given the work area's books, closes that dialog, then
 * shows either an error box or a success box. The imports and the restore change the books, so
 * they refresh the work area before their success box. Any stored warning and any refresh failure
 * are told after that box, in that order.
 */
#include "interchange/utilities_page.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "build_settings.h"
#include "common/errors.h"
#include "common/logging.h"
#include "common/timing.h"
#include "interchange/backup_restore.h"
#include "interchange/tally_export.h"
#include "interchange/tally_import.h"
#include "interchange/xml_writer.h"
#include "ui/busy_dialog.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"
#include "ui/scaling.h"
#include "ui/work_area.h"

namespace interchange {

namespace {

// The one logger for this page: user errors go through it via show_user_error, and the exports log
// their counts to it.
const zubo::Logger kLog("zubo.interchange");

const QString kXmlFilter = QStringLiteral("XML Files (*.xml)");
const QString kDbFilter = QStringLiteral("Database Files (*.db)");

// The build-time passphrase used in three places: it encrypts new backups, it is the first key
// tried on a backup being restored, and it is passed to restore_from_file with whatever key was
// chosen.
QByteArray backupPassphrase() { return QByteArray(zubo::settings::kBackupPassphrase); }

// Every import failure shows this one box, with the core's error text appended.
void showImportError(QWidget* parent, const QString& error) {
    ui::show_user_error(kLog, parent, QStringLiteral("Import Error"),
                        QStringLiteral("Failed to parse the XML file.\nError: ") + error,
                        QString());
}

// Returns the caller's action when one is set, otherwise this page's own operation, so that tests
// can replace a button's work without clicking through dialogs.
std::function<void()> orOwn(const std::function<void()>& given, std::function<void()> own) {
    return given ? given : std::move(own);
}

// Enter and Return press the focused button, as Space does: the page is worked by keyboard.
class PressOnEnter : public QObject {
public:
    using QObject::QObject;
    // Acts only on a key press with no modifiers that is not an auto-repeat. A held Enter
    // therefore clicks once, and Ctrl+Enter or Shift+Enter pass on untouched. Returning true
    // consumes the press so the button does not also handle it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            auto* button = qobject_cast<QPushButton*>(watched);
            if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                key->modifiers() == Qt::NoModifier && !key->isAutoRepeat()) {
                button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

QPushButton* utilityButton(const UtilityButton& wanted, QWidget* parent) {
    auto* button = new QPushButton(wanted.text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    // The filter is parented to the button, so it is deleted together with the button.
    button->installEventFilter(new PressOnEnter(button));
    // The focused button wears a yellow ring; the padding gives way to it so that the button
    // keeps its size.
    ui::applyStyleSheet(button,
                        QStringLiteral("QPushButton { background-color: %1; color: white; "
                                       "font-family: \"Segoe UI\"; font-size: 10pt; "
                                       "font-weight: bold; border: none; border-radius: 10px; "
                                       "padding: 12px 24px; } "
                                       "QPushButton:hover { background-color: %2; } "
                                       "QPushButton:focus { border: 3px solid #facc15; "
                                       "padding: 9px 21px; }")
                            .arg(wanted.color, wanted.hover_color));
    // The action is copied into the lambda because the UtilityButton arrives by reference and is a
    // temporary at each call site. An empty action makes the click do nothing.
    const std::function<void()> action = wanted.action;
    QObject::connect(button, &QPushButton::clicked, button, [action] {
        if (action) action();
    });
    return button;
}

// Every export failure shows this one box, with the core's error text appended.
void showExportError(QWidget* parent, const QString& error) {
    ui::show_user_error(kLog, parent, QStringLiteral("Export Error"),
                        QStringLiteral("Failed to write XML file.\nError: ") + error, QString());
}

// The screens drawn again after a change that is already in the books. A failure is kept to be
// told after the change's own success box, never in place of it.
QString refreshAfterChange(ui::WorkArea& area) {
    // Returns an empty string when the refresh succeeds and the error text when it throws a
    // std::exception. Anything else thrown is not caught here and propagates to the caller.
    try {
        area.global_refresh();
    } catch (const std::exception& e) {
        kLog.error(
            QStringLiteral("Refresh after a change failed: %1").arg(zubo::describeException(e)));
        return zubo::errorMessage(e);
    }
    return QString();
}

// An empty problem means the refresh worked, so nothing is shown.
void tellRefreshProblem(QWidget* parent, const QString& done, const QString& problem) {
    if (problem.isEmpty()) return;
    ui::Prompts::instance().critical(
        parent, QStringLiteral("Refresh Error"),
        QStringLiteral("%1, but the screens could not be refreshed: %2").arg(done, problem));
}

// What failed after a change stood (memory could not be read from the file), told after its
// success box.
void tellProblemAfterChange(QWidget* parent, const QString& done, const QString& problem) {
    // An empty warning means nothing went wrong after the change, so no box appears.
    if (problem.isEmpty()) return;
    ui::Prompts::instance().critical(parent, QStringLiteral("Books Not Read"),
                                     QStringLiteral("%1. %2").arg(done, problem));
}

}  // namespace

// The card owns all of its labels and both buttons. The stretch placed before the button column
// pushes the buttons to the bottom, so buttons on cards of unequal text height sit at the same
// place.
QFrame* create_utility_card(const QString& title, const QString& description, const QString& icon,
                            const UtilityButton& first, const UtilityButton& second,
                            QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("utilityCard"));
    ui::applyStyleSheet(card, QStringLiteral("QFrame#utilityCard { background-color: white; "
                                             "border: none; border-radius: 16px; }"));
    auto* layout = new QVBoxLayout(card);
    ui::setContentsMargins(layout, 24, 24, 24, 24);
    layout->setSpacing(ui::scaled(16));

    auto* header = new QHBoxLayout();
    auto* iconLabel = new QLabel(icon, card);
    ui::applyStyleSheet(iconLabel, QStringLiteral("QLabel { font-size: 18pt; }"));
    auto* titleLabel = new QLabel(title, card);
    ui::applyStyleSheet(titleLabel, QStringLiteral("QLabel { font-family: \"Segoe UI\"; "
                                                   "font-size: 12pt; font-weight: 700; "
                                                   "color: #0f172a; }"));
    header->addWidget(iconLabel);
    header->addWidget(titleLabel);
    header->addStretch(1);
    layout->addLayout(header);

    auto* descriptionLabel = new QLabel(description, card);
    descriptionLabel->setWordWrap(true);
    ui::applyStyleSheet(descriptionLabel, QStringLiteral("QLabel { font-family: \"Segoe UI\"; "
                                                         "font-size: 10pt; color: #64748b; }"));
    layout->addWidget(descriptionLabel);
    layout->addStretch(1);

    auto* buttons = new QVBoxLayout();
    buttons->setSpacing(ui::scaled(12));
    // Both buttons are left-aligned at their natural width rather than stretched to the card's
    // width.
    buttons->addWidget(utilityButton(first, card), 0, Qt::AlignLeft);
    buttons->addWidget(utilityButton(second, card), 0, Qt::AlignLeft);
    layout->addLayout(buttons);
    return card;
}

QWidget* create_backup_restore_page(ui::WorkArea& area, const UtilitiesActions& actions,
                                    QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    ui::setContentsMargins(layout, 24, 24, 24, 24);
    layout->setSpacing(ui::scaled(24));
    layout->addWidget(area.create_section_title(
        QStringLiteral("Utilities & Integrations"),
        QStringLiteral("Manage database backups and Tally ERP synchronization.")));

    auto* cards = new QHBoxLayout();
    cards->setSpacing(ui::scaled(20));
    // Every button lambda keeps this pointer, so the WorkArea must outlive the page and its
    // buttons.
    ui::WorkArea* hub = &area;
    // Backup, restore and the two imports can each be replaced through UtilitiesActions. The two
    // exports always run this file's own functions, because UtilitiesActions has no field for
    // them.
    cards->addWidget(create_utility_card(
        QStringLiteral("Local Database"),
        QStringLiteral("Securely backup your financial data or restore it from a previous file. "
                       "\n\n⚠️ Restoring will overwrite current data."),
        QStringLiteral("💾"),
        {QStringLiteral("📦 Backup Database"),
         orOwn(actions.perform_backup, [hub, page] { perform_backup(*hub, page); }),
         QStringLiteral("#0f172a"), QStringLiteral("#334155")},
        {QStringLiteral("🔄 Restore Database"),
         orOwn(actions.perform_restore, [hub, page] { perform_restore(*hub, page); }),
         QStringLiteral("#ef4444"), QStringLiteral("#dc2626")},
        page));
    cards->addWidget(create_utility_card(
        QStringLiteral("Tally Masters"),
        QStringLiteral("Sync your ledgers, customers, and suppliers directly to/from Tally ERP."
                       "\n\nSupports XML format."),
        QStringLiteral("👥"),
        {QStringLiteral("📥 Import Masters"),
         orOwn(actions.import_tally_masters, [hub, page] { import_tally_masters(*hub, page); }),
         QStringLiteral("#16a34a"), QStringLiteral("#15803d")},
        {QStringLiteral("📤 Export Masters"), [hub, page] { export_tally_masters(*hub, page); },
         QStringLiteral("#f59e0b"), QStringLiteral("#d97706")},
        page));
    cards->addWidget(create_utility_card(
        QStringLiteral("Tally Transactions"),
        QStringLiteral("Sync daily vouchers (Sales, Purchases, Receipts, Payments) with Tally ERP."
                       "\n\nSupports XML format."),
        QStringLiteral("💸"),
        {QStringLiteral("📊 Import Transactions"),
         orOwn(actions.import_tally_transactions,
               [hub, page] { import_tally_transactions(*hub, page); }),
         QStringLiteral("#6366f1"), QStringLiteral("#4f46e5")},
        {QStringLiteral("📤 Export Transactions"),
         [hub, page] { export_tally_transactions(*hub, page); }, QStringLiteral("#8b5cf6"),
         QStringLiteral("#7c3aed")},
        page));
    layout->addLayout(cards);
    layout->addStretch(1);
    return page;
}

// The export runs entirely on the calling thread without a busy dialog: first the save dialog,
// then one write call, then a message box.
void export_tally_masters(ui::WorkArea& area, QWidget* parent) {
    ui::Prompts& prompts = ui::Prompts::instance();
    const auto path =
        prompts.getSaveFileName(parent, QStringLiteral("Export Tally Masters XML"),
                                QStringLiteral("ZUBO_Masters_Export.xml"), kXmlFilter);
    // A cancelled dialog and an empty path both end the export silently, with nothing written.
    if (!path || path->isEmpty()) return;
    const zubo::interchange::ExportResult result = zubo::interchange::write_tally_masters(
        area.books(), *path, QDate::currentDate(), zubo::interchange::platformNewline());
    if (!result.ok()) {
        showExportError(parent, result.error);
        return;
    }
    // The result's messages field carries the count of masters written, and it is logged here.
    kLog.info(QStringLiteral("Tally masters exported: %1 masters").arg(result.messages));
    prompts.information(parent, QStringLiteral("Export Complete"),
                        QStringLiteral("Masters exported successfully to:\n") + *path);
}

void export_tally_transactions(ui::WorkArea& area, QWidget* parent, const RangeAsker& ask_range) {
    ui::Prompts& prompts = ui::Prompts::instance();
    const auto path =
        prompts.getSaveFileName(parent, QStringLiteral("Export Tally Transactions XML"),
                                QStringLiteral("ZUBO_Transactions_Export.xml"), kXmlFilter);
    if (!path || path->isEmpty()) return;
    // The period is asked for only after a path is chosen. Cancelling at either step writes
    // nothing.
    const ExportRangeChoice range = ask_range(parent, QDate::currentDate());
    if (range.kind == ExportRangeChoice::Kind::Cancelled) return;
    std::optional<zubo::interchange::ExportPeriod> period;
    // Only a Period choice sets a period. Any other kind that is not Cancelled leaves the period
    // empty for the core.
    if (range.kind == ExportRangeChoice::Kind::Period) period = range.period;

    // Years of vouchers take seconds to write: the dialog shows how far the export is and the
    // window repaints between chunks, while what the operator types waits, as in the imports.
    ui::BusyDialog progress(parent, QStringLiteral("Export Tally Transactions"),
                            QStringLiteral("Exporting transactions..."));
    // The progress callback moves the dialog's bar as chunks finish. The runner is handed the
    // books as well, so the core's work runs through the dialog.
    const zubo::interchange::ExportResult result = zubo::interchange::write_tally_transactions(
        area.books(), *path, period, zubo::interchange::platformNewline(),
        [&progress](int done, int total) { progress.setProgress(done, total); },
        progress.runner(&area.books()));
    // The busy dialog is closed before any message box, so no result box appears while it is still
    // showing.
    progress.close();
    using Outcome = zubo::interchange::ExportResult::Outcome;
    if (result.outcome == Outcome::NoTransactions) {
        prompts.information(parent, QStringLiteral("No Transactions"),
                            QStringLiteral("No transactions found between %1 and %2.")
                                .arg(period->from.toString(QStringLiteral("yyyy-MM-dd")),
                                     period->to.toString(QStringLiteral("yyyy-MM-dd"))));
        return;
    }
    // Any outcome other than NoTransactions and Failed counts as a successful write.
    if (result.outcome == Outcome::Failed) {
        showExportError(parent, result.error);
        return;
    }
    // As with masters, the messages field holds the number of vouchers written.
    kLog.info(QStringLiteral("Tally vouchers exported: %1 vouchers").arg(result.messages));
    prompts.information(parent, QStringLiteral("Export Complete"),
                        QStringLiteral("Transactions exported successfully.\n\nFile:\n") + *path +
                            QStringLiteral("\n\nNote: Import Masters separately using the Masters "
                                           "Export option before importing transactions."));
}

// The file choice is kept apart from the import itself, so parse_tally_masters_xml can be called
// with a path directly.
void import_tally_masters(ui::WorkArea& area, QWidget* parent) {
    const auto path = ui::Prompts::instance().getOpenFileName(
        parent, QStringLiteral("Select Tally Masters XML"), kXmlFilter);
    // A cancelled or empty choice returns before any busy dialog is created.
    if (!path || path->isEmpty()) return;
    parse_tally_masters_xml(area, parent, *path);
}

void import_tally_transactions(ui::WorkArea& area, QWidget* parent) {
    const auto path = ui::Prompts::instance().getOpenFileName(
        parent, QStringLiteral("Select Tally Transactions XML"), kXmlFilter);
    // Same rule as the masters import: no path, no import.
    if (!path || path->isEmpty()) return;
    parse_tally_transactions_xml(area, parent, *path);
}

void parse_tally_masters_xml(ui::WorkArea& area, QWidget* parent, const QString& file_path) {
    ui::BusyDialog progress(parent, QStringLiteral("Import Tally Masters"),
                            QStringLiteral("Importing masters..."));
    // The masters import reports only success or failure. It has no "nothing new" outcome, so
    // every successful import reaches the refresh.
    const zubo::interchange::ImportResult result = zubo::interchange::import_tally_masters_file(
        area.books(), file_path, progress.runner(&area.books()));
    progress.close();
    if (!result.ok()) {
        showImportError(parent, result.error);
        return;
    }
    // The refresh runs before the success box so the screens already show the imported ledgers
    // when the box appears. A refresh failure is held and told last.
    const QString refreshProblem = refreshAfterChange(area);
    ui::Prompts::instance().information(
        parent, QStringLiteral("Tally Import Complete"),
        QStringLiteral("Successfully imported data from Tally!\n\n"
                       "New Ledgers Added: %1\nExisting Ledgers Updated: %2\n"
                       "New Stock Items Added: %3\nExisting Stock Items Updated: %4")
            .arg(result.ledgers_added)
            .arg(result.ledgers_updated)
            .arg(result.items_added)
            .arg(result.items_updated));
    // The counts box comes first. The stored warning and then the refresh problem follow in
    // separate boxes, each shown only when its text is non-empty.
    tellProblemAfterChange(parent, QStringLiteral("The masters were imported"), result.warning);
    tellRefreshProblem(parent, QStringLiteral("The masters were imported"), refreshProblem);
}

void parse_tally_transactions_xml(ui::WorkArea& area, QWidget* parent, const QString& file_path) {
    ui::BusyDialog progress(parent, QStringLiteral("Import Tally Transactions"),
                            QStringLiteral("Importing transactions..."));
    const zubo::interchange::ImportResult result = zubo::interchange::import_tally_vouchers_file(
        area.books(), file_path, progress.runner(&area.books()));
    progress.close();
    using Outcome = zubo::interchange::ImportResult::Outcome;
    // The transactions import has three outcomes: Failed, NothingNew and anything else, which
    // counts as a successful write.
    if (result.outcome == Outcome::Failed) {
        showImportError(parent, result.error);
        return;
    }
    // The box counts what was left out and names the first of each reason; its details name
    // every voucher left out.
    if (result.outcome == Outcome::NothingNew) {
        ui::Prompts::instance().messageWithDetails(
            parent, ui::BoxKind::Information, QStringLiteral("Tally Import"),
            QStringLiteral("No new transactions found to import.") +
                (result.left_out.isEmpty() ? QString() : QStringLiteral("\n\n") + result.left_out),
            result.left_out_details);
        return;
    }
    // Reached only when vouchers were written. From here the order matches the masters import:
    // refresh, counts box, warning, refresh problem.
    const QString refreshProblem = refreshAfterChange(area);
    ui::Prompts::instance().messageWithDetails(
        parent, ui::BoxKind::Information, QStringLiteral("Tally Import Complete"),
        QStringLiteral("Successfully imported transactions from Tally!\n\n"
                       "New Sales Vouchers: %1\nNew Purchase Vouchers: %2")
                .arg(result.sales_added)
                .arg(result.purchases_added) +
            (result.left_out.isEmpty() ? QString() : QStringLiteral("\n\n") + result.left_out),
        result.left_out_details);
    tellProblemAfterChange(parent, QStringLiteral("The transactions were imported"),
                           result.warning);
    tellRefreshProblem(parent, QStringLiteral("The transactions were imported"), refreshProblem);
}

// The backup leaves the books unchanged, so unlike the imports and the restore it neither
// refreshes nor has anything to tell after its success box.
void perform_backup(ui::WorkArea& area, QWidget* parent) {
    ui::Prompts& prompts = ui::Prompts::instance();
    const auto path = prompts.getSaveFileName(parent, QStringLiteral("Save Backup"),
                                              zubo::interchange::proposed_backup_name(), kDbFilter);
    // Nothing is written until a non-empty path is chosen.
    if (!path || path->isEmpty()) return;
    ui::BusyDialog progress(parent, QStringLiteral("Backup Database"),
                            QStringLiteral("Backing up the books..."));
    // The backup is always written with the build passphrase as its key.
    const zubo::interchange::BackupOutcome outcome = zubo::interchange::write_backup(
        area.books(), *path, backupPassphrase(), progress.runner(&area.books()));
    progress.close();
    if (!outcome.ok) {
        ui::show_user_error(kLog, parent, QStringLiteral("Backup Error"),
                            QStringLiteral("Failed to create backup:\n") + outcome.error,
                            QString());
        return;
    }
    prompts.information(parent, QStringLiteral("Success"),
                        QStringLiteral("Backup created successfully at:\n") + *path);
}

// The confirmation comes before the file dialog and defaults to No, so pressing Enter on it
// cancels the restore.
void perform_restore(ui::WorkArea& area, QWidget* parent) {
    ui::Prompts& prompts = ui::Prompts::instance();
    if (!prompts.warningQuestionDefaultNo(parent, QStringLiteral("Confirm Restore"),
                                          QStringLiteral("Restoring data will PERMANENTLY "
                                                         "overwrite your current records.\n"
                                                         "Are you absolutely sure?"))) {
        return;
    }
    const auto path =
        prompts.getOpenFileName(parent, QStringLiteral("Select Backup File"), kDbFilter);
    if (!path || path->isEmpty()) return;

    // The key is chosen in a fixed order. A file that opens as plain gets an empty key. One that
    // opens with the build passphrase gets that passphrase. One that is no database at all gets an
    // error and no prompt. Only then is the operator asked for a password.
    QByteArray key;
    if (zubo::interchange::probe_plain_file(*path)) {
        // The key is already empty here. Clearing it states that a plain file is opened with no
        // key.
        key.clear();
    } else if (zubo::interchange::probe_key(*path, backupPassphrase())) {
        key = backupPassphrase();
    } else if (const QString why = zubo::interchange::why_no_password_opens(*path);
               !why.isEmpty()) {
        // No password opens what is no database: asking for one would only end in "Incorrect
        // password" about a file that never had one.
        prompts.critical(parent, QStringLiteral("Restore Error"), why);
        return;
    } else {
        const auto typed = prompts.getPassword(parent, QStringLiteral("Backup Decryption"),
                                               QStringLiteral("Enter backup password:"));
        // A cancelled or blank entry ends the restore silently. Only the blank check trims, so the
        // key is the typed text as UTF-8 with any surrounding spaces kept.
        if (!typed || typed->trimmed().isEmpty()) return;
        key = typed->toUtf8();
        // The typed key is tried before the busy dialog and the replacement, so a wrong password
        // stops the restore with the books untouched.
        if (!zubo::interchange::probe_key(*path, key, false)) {
            prompts.critical(parent, QStringLiteral("Restore Error"),
                             zubo::interchange::wrong_password_message());
            return;
        }
    }

    ui::BusyDialog progress(parent, QStringLiteral("Restore Database"),
                            QStringLiteral("Restoring the books..."));
    // The chosen key opens the file being restored, and the build passphrase travels with it to
    // the core.
    const zubo::interchange::RestoreOutcome outcome = zubo::interchange::restore_from_file(
        area.books(), *path, key, backupPassphrase(), progress.runner(&area.books()));
    progress.close();
    // On failure the restore stops here. No refresh runs and no kept copy is named.
    if (!outcome.ok) {
        ui::show_user_error(kLog, parent, QStringLiteral("Restore Error"),
                            QStringLiteral("Restore failed:\n") + outcome.error, QString());
        return;
    }
    // Reached only after the books were replaced, so every screen must be redrawn from the
    // restored data.
    const QString refreshProblem = refreshAfterChange(area);
    // The operator should know the way back exists and where: the copy restores like any backup.
    // Damaged books were kept as they were, byte for byte, for whoever may recover them.
    const QString kept =
        outcome.damaged_copy.isEmpty()
            ? QStringLiteral("The books as they were before the restore are kept in:\n") +
                  QDir::toNativeSeparators(outcome.safety_copy)
            : QStringLiteral("The books file was damaged. It is kept as it was in:\n") +
                  QDir::toNativeSeparators(outcome.damaged_copy);
    prompts.information(parent, QStringLiteral("Success"),
                        QStringLiteral("Data has been restored successfully.\n\n") + kept);
    // The warning comes after the success box because the restore itself already stands. The
    // refresh problem follows last.
    tellProblemAfterChange(parent, QStringLiteral("The data was restored"), outcome.warning);
    tellRefreshProblem(parent, QStringLiteral("The data was restored"), refreshProblem);
}

}  // namespace interchange
