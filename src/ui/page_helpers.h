// What every page builder shares: the fixed option lists, date display, the set-up of date
// fields, line tables, party drop-downs and dialogs, numeric column alignment, the error box and
// the opening of a PDF just written.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <optional>

class QComboBox;
class QDateEdit;
class QDialog;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace zubo {
class Logger;
}

namespace ui {

inline const QString APP_DATE_DISPLAY_FORMAT = QStringLiteral("dd-MM-yyyy");
extern const QStringList INDIAN_STATE_OPTIONS;    // 37 entries, the first empty
extern const QStringList INVENTORY_UNIT_OPTIONS;  // 46 entries

// A date gives "dd-MM-yyyy"; a text in a known format likewise; other text comes back trimmed.
QString format_display_date(const QVariant& value);

QDateEdit* configure_date_edit(QDateEdit* date_edit);
QTreeWidget* configure_item_table(QTreeWidget* tree, int min_height = 400);
QComboBox* configure_party_combo(QComboBox* combo, int min_width = 360);

// value x (the widget's screen DPI / 96, clamped to 1.0..1.35), halves to even, at least 1.
int scaled_size(const QWidget* widget, double value);
double scaled_size_factor(const QWidget* widget);

void configure_responsive_dialog(QDialog* dialog, int min_width, int min_height,
                                 int default_width = -1, int default_height = -1);

// The text field of a line edit, editable combo or date field; nullptr otherwise.
QLineEdit* safe_line_edit(QWidget* widget);
void safe_select_all(QWidget* widget);

// Logs "title: message" with the trace at ERROR when one is given, then shows a critical box.
void show_user_error(QWidget* parent, const QString& title, const QString& message,
                     const std::optional<QString>& trace = std::nullopt);
// The same, logged under the calling unit's own logger.
void show_user_error(const zubo::Logger& log, QWidget* parent, const QString& title,
                     const QString& message, const std::optional<QString>& trace);

// Right-aligns the given columns, or every column whose header names a number.
void align_tree_widget_items(QTreeWidget* tree, const std::optional<QList<int>>& cols = {});
// The same for the header and the given rows only (rows about to join the list, say).
void align_tree_widget_rows(QTreeWidget* tree, const QList<QTreeWidgetItem*>& rows,
                            const std::optional<QList<int>>& cols = {});
bool is_numeric_header(const QString& header);

// Opens a PDF that was just written; throws zubo::DocumentNotOpened, which names where it was
// saved, when no application takes it.
void open_generated_file(const QString& filepath);

// A print that failed: a document that was not written or not opened is a warning naming the
// file and why (zubo::DocumentNotWritten, zubo::DocumentNotOpened); any other failure is logged
// with its trace and shown as the critical box `otherwise`.
void show_print_failure(const zubo::Logger& log, QWidget* parent, const QString& title,
                        const std::exception& e, const QString& otherwise);

}  // namespace ui
