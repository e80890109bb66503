// The Utilities page (page 8): the database and Tally cards, and the two Tally exports it
// starts. The exports ask for the file (and the period) here and leave the writing to the core.
#pragma once

#include <QDate>
#include <QString>
#include <functional>

#include "interchange/export_range_dialog.h"

namespace ui {
class WorkArea;
}  // namespace ui
class QFrame;
class QWidget;

namespace interchange {

// What the page's other four buttons do. Empty: the page's own operation below (tests put
// their own in).
struct UtilitiesActions {
    std::function<void()> perform_backup;
    std::function<void()> perform_restore;
    std::function<void()> import_tally_masters;
    std::function<void()> import_tally_transactions;
};

struct UtilityButton {
    QString text;
    std::function<void()> action;
    QString color;
    QString hover_color;
};

QWidget* create_backup_restore_page(ui::WorkArea& area, const UtilitiesActions& actions = {},
                                    QWidget* parent = nullptr);

// One card: icon and title, the description, then the two buttons, each on its own row.
QFrame* create_utility_card(const QString& title, const QString& description, const QString& icon,
                            const UtilityButton& first, const UtilityButton& second,
                            QWidget* parent = nullptr);

// "📤 Export Masters": the save dialog, the file, "Export Complete" or "Export Error".
void export_tally_masters(ui::WorkArea& area, QWidget* parent);

// "📥 Import Masters" and "📊 Import Transactions": the open dialog, then the file.
void import_tally_masters(ui::WorkArea& area, QWidget* parent);
void import_tally_transactions(ui::WorkArea& area, QWidget* parent);
// The imports of a chosen file, each ending in "Tally Import Complete", "Tally Import" or
// "Import Error"; after a written import the work area is refreshed.
void parse_tally_masters_xml(ui::WorkArea& area, QWidget* parent, const QString& file_path);
void parse_tally_transactions_xml(ui::WorkArea& area, QWidget* parent, const QString& file_path);

// "📦 Backup Database": the save dialog, the encrypted copy, "Success" or "Backup Error".
void perform_backup(ui::WorkArea& area, QWidget* parent);
// "🔄 Restore Database": the warning, the file, its key (plain, the backup passphrase, or a
// typed password), the replacement, the reload of every list and the refresh.
void perform_restore(ui::WorkArea& area, QWidget* parent);

using RangeAsker = std::function<ExportRangeChoice(QWidget* parent, const QDate& today)>;
// "📤 Export Transactions": the save dialog, the period, the file and its message.
void export_tally_transactions(ui::WorkArea& area, QWidget* parent,
                               const RangeAsker& ask_range = ask_export_date_range);

}  // namespace interchange
