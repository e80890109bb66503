/*
 * Shared set-up helpers for the page builders. They cover date display and typed date entry, sizes
 * scaled by screen DPI for item tables, party combos and dialogs, right alignment of number
 * columns in tree widgets, and the error and print-failure boxes. Every size passes through
 * scaled_size, which reads the widget's screen, or its window handle's screen, or else assumes 96
 * DPI. Every box goes through Prompts::instance(), so an installed test prompts receives it
 * instead of a Qt dialog. The alignment helpers first fix one alignment per column from the header
 * and then apply it to the given items and all their children.
 */
#include "ui/page_helpers.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "common/dates.h"
#include "common/document_errors.h"
#include "common/errors.h"
#include "common/logging.h"
#include "ui/date_field.h"
#include "ui/file_opener.h"
#include "ui/prompts.h"

namespace ui {

namespace {
// Logger used by the show_user_error overload that takes no logger of its own.
const zubo::Logger kLog("zubo.ui.pages");
}

// The first entry is an empty string, so index 0 of a combo filled from this list names no state.
const QStringList INDIAN_STATE_OPTIONS = {QString(),
                                          QStringLiteral("Andaman & Nicobar Islands"),
                                          QStringLiteral("Andhra Pradesh"),
                                          QStringLiteral("Arunachal Pradesh"),
                                          QStringLiteral("Assam"),
                                          QStringLiteral("Bihar"),
                                          QStringLiteral("Chandigarh"),
                                          QStringLiteral("Chhattisgarh"),
                                          QStringLiteral("Dadra & Nagar Haveli and Daman & Diu"),
                                          QStringLiteral("Delhi"),
                                          QStringLiteral("Goa"),
                                          QStringLiteral("Gujarat"),
                                          QStringLiteral("Haryana"),
                                          QStringLiteral("Himachal Pradesh"),
                                          QStringLiteral("Jammu & Kashmir"),
                                          QStringLiteral("Jharkhand"),
                                          QStringLiteral("Karnataka"),
                                          QStringLiteral("Kerala"),
                                          QStringLiteral("Ladakh"),
                                          QStringLiteral("Lakshadweep"),
                                          QStringLiteral("Madhya Pradesh"),
                                          QStringLiteral("Maharashtra"),
                                          QStringLiteral("Manipur"),
                                          QStringLiteral("Meghalaya"),
                                          QStringLiteral("Mizoram"),
                                          QStringLiteral("Nagaland"),
                                          QStringLiteral("Odisha"),
                                          QStringLiteral("Puducherry"),
                                          QStringLiteral("Punjab"),
                                          QStringLiteral("Rajasthan"),
                                          QStringLiteral("Sikkim"),
                                          QStringLiteral("Tamil Nadu"),
                                          QStringLiteral("Telangana"),
                                          QStringLiteral("Tripura"),
                                          QStringLiteral("Uttarakhand"),
                                          QStringLiteral("Uttar Pradesh"),
                                          QStringLiteral("West Bengal")};

// Unlike the state list, this one has no empty entry, so index 0 is already a unit.
const QStringList INVENTORY_UNIT_OPTIONS = {
    QStringLiteral("Unit"),        QStringLiteral("Piece"),        QStringLiteral("Pcs"),
    QStringLiteral("Nos"),         QStringLiteral("Dozen"),        QStringLiteral("Pair"),
    QStringLiteral("Set"),         QStringLiteral("Box"),          QStringLiteral("Carton"),
    QStringLiteral("Packet"),      QStringLiteral("Pack"),         QStringLiteral("Bag"),
    QStringLiteral("Bottle"),      QStringLiteral("Can"),          QStringLiteral("Tin"),
    QStringLiteral("Jar"),         QStringLiteral("Tube"),         QStringLiteral("Roll"),
    QStringLiteral("Bundle"),      QStringLiteral("Lot"),          QStringLiteral("Sheet"),
    QStringLiteral("Plate"),       QStringLiteral("Strip"),        QStringLiteral("Kit"),
    QStringLiteral("Case"),        QStringLiteral("Tray"),         QStringLiteral("Drum"),
    QStringLiteral("Bucket"),      QStringLiteral("Kg"),           QStringLiteral("Gram"),
    QStringLiteral("Quintal"),     QStringLiteral("Tonne"),        QStringLiteral("Litre"),
    QStringLiteral("Millilitre"),  QStringLiteral("Meter"),        QStringLiteral("Centimeter"),
    QStringLiteral("Millimeter"),  QStringLiteral("Feet"),         QStringLiteral("Inch"),
    QStringLiteral("Square Feet"), QStringLiteral("Square Meter"), QStringLiteral("Cubic Feet"),
    QStringLiteral("Cubic Meter"), QStringLiteral("Hour"),         QStringLiteral("Day"),
    QStringLiteral("Month")};

// Date and DateTime values are formatted directly, and a DateTime loses its time.
QString format_display_date(const QVariant& value) {
    if (value.type() == QVariant::Date) return value.toDate().toString(APP_DATE_DISPLAY_FORMAT);
    if (value.type() == QVariant::DateTime) {
        return value.toDateTime().date().toString(APP_DATE_DISPLAY_FORMAT);
    }
    // Any other variant goes through its string form; an invalid variant or blank text returns an
    // empty string and never reaches the cache.
    const QString text = value.isValid() ? value.toString().trimmed() : QString();
    if (text.isEmpty()) return QString();
    // A voucher list shows a date per row and a year of books has a few hundred of them: the
    // same display text is handed out for every row of a date instead of a copy per row.
    thread_local QHash<QString, QString> shown;
    const auto known = shown.constFind(text);
    if (known != shown.constEnd()) return *known;
    // The per-thread cache is bounded by dropping it whole at 4096 entries, not one entry at a
    // time; it needs no lock because each thread has its own.
    if (shown.size() >= 4096) shown.clear();
    const QDate date = zubo::parseDate(text);
    // Text that zubo::parseDate cannot read is cached and shown as itself, trimmed, so a second
    // call returns the same text without parsing again.
    return *shown.insert(text, date.isValid() ? date.toString(APP_DATE_DISPLAY_FORMAT) : text);
}

// A null pointer passes straight through, and the same pointer comes back so the call can wrap a
// new expression.
QDateEdit* configure_date_edit(QDateEdit* date_edit) {
    if (!date_edit) return date_edit;
    date_edit->setDisplayFormat(APP_DATE_DISPLAY_FORMAT);
    install_typed_date_entry(date_edit);
    return date_edit;
}

// Uses the widget's screen, falls back to the screen of its top-level window handle, and without a
// widget or screen assumes 96 DPI. The clamp means sizes never shrink: 120 DPI gives 1.25, 144 DPI
// gives 1.5 cut to 1.35, and 72 DPI gives 0.75 raised to 1.0.
double scaled_size_factor(const QWidget* widget) {
    const QScreen* screen = nullptr;
    if (widget) {
        screen = widget->screen();
        if (!screen && widget->window() && widget->window()->windowHandle()) {
            screen = widget->window()->windowHandle()->screen();
        }
    }
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return std::clamp(dpi / 96.0, 1.0, 1.35);
}

int scaled_size(const QWidget* widget, double value) {
    // nearbyint under the default rounding mode rounds halves to even, so 2 at factor 1.25 gives
    // 2.5 and then 2, while 400 gives 500. A zero or negative value still yields 1.
    return std::max(1, static_cast<int>(std::nearbyint(value * scaled_size_factor(widget))));
}

// The rows are flat, so no root decoration is drawn. Uniform row heights let the view skip
// measuring each row. With the default 400, the minimum height ranges from 400 to 540 pixels.
QTreeWidget* configure_item_table(QTreeWidget* tree, int min_height) {
    if (!tree) return tree;
    tree->setRootIsDecorated(false);
    tree->setAlternatingRowColors(true);
    tree->setUniformRowHeights(true);
    tree->setMinimumHeight(scaled_size(tree, min_height));
    tree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return tree;
}

QComboBox* configure_party_combo(QComboBox* combo, int min_width) {
    if (!combo) return combo;
    // The scaled minimum width keeps the combo from shrinking; lifting the maximum lets the
    // Expanding policy stretch it horizontally while the height stays fixed.
    combo->setMinimumWidth(scaled_size(combo, min_width));
    combo->setMaximumWidth(QWIDGETSIZE_MAX);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Together with the next line, the size hint follows 24 characters and not the longest item,
    // so a long party name cannot widen the page.
    combo->setMinimumContentsLength(24);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

// A default width or height of zero or less falls back to the minimum. For example, min 600x400
// with no defaults at factor 1.25 gives both a minimum and an initial size of 750x500.
void configure_responsive_dialog(QDialog* dialog, int min_width, int min_height, int default_width,
                                 int default_height) {
    if (!dialog) return;
    dialog->setMinimumSize(scaled_size(dialog, min_width), scaled_size(dialog, min_height));
    dialog->resize(scaled_size(dialog, default_width > 0 ? default_width : min_width),
                   scaled_size(dialog, default_height > 0 ? default_height : min_height));
    dialog->setSizeGripEnabled(true);
}

// A non-editable combo has no line edit, so that case returns nullptr. QAbstractSpinBox keeps
// lineEdit() protected, so a spin box or date field is searched for its direct QLineEdit child
// instead.
QLineEdit* safe_line_edit(QWidget* widget) {
    if (!widget) return nullptr;
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->lineEdit();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        return spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    }
    return nullptr;
}

// When no line edit is found, a spin box still selects through its own selectAll; any other widget
// is left alone.
void safe_select_all(QWidget* widget) {
    if (auto* edit = safe_line_edit(widget)) {
        edit->selectAll();
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        spin->selectAll();
    }
}

void show_user_error(QWidget* parent, const QString& title, const QString& message,
                     const std::optional<QString>& trace) {
    show_user_error(kLog, parent, title, message, trace);
}

void show_user_error(const zubo::Logger& log, QWidget* parent, const QString& title,
                     const QString& message, const std::optional<QString>& trace) {
    // Logged first, so the trace is kept even when the box is dismissed.
    if (trace) log.error(title + QStringLiteral(": ") + message + QLatin1Char('\n') + *trace);
    // Without a trace nothing is logged; only the box is shown.
    Prompts::instance().critical(parent, title, message);
}

// The test is a substring search in the lowered header, so "Total Qty" matches and so does any
// header containing one of these words inside a longer word.
bool is_numeric_header(const QString& header) {
    static const char* const kWords[] = {
        "taxable",         "cgst",       "sgst",        "igst",     "net",
        "total",           "amount",     "debit",       "credit",   "balance",
        "price",           "qty",        "stock value", "inwards",  "outwards",
        "closing",         "opening",    "rate",        "quantity", "opening balance",
        "closing balance", "receivable", "payable"};
    const QString lower = header.toLower();
    for (const char* word : kWords) {
        if (lower.contains(QLatin1String(word))) return true;
    }
    return false;
}

namespace {

// Aligns the header and hands back the alignment of each column.
std::vector<int> align_header(QTreeWidget* tree, const std::optional<QList<int>>& cols) {
    QTreeWidgetItem* header = tree->headerItem();
    std::vector<int> alignment;
    for (int c = 0; c < tree->columnCount(); ++c) {
        // An explicit column list replaces the header test entirely, so {2,3} right-aligns only
        // columns 2 and 3 whatever their headers say, and an empty list left-aligns every column.
        // Without a header item and without a list, all columns are left-aligned.
        const bool right =
            cols ? cols->contains(c) : (header && is_numeric_header(header->text(c)));
        alignment.push_back(
            static_cast<int>((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
        if (header) header->setTextAlignment(c, alignment.back());
    }
    return alignment;
}

// Children get the same alignment at every depth; columns past the vector's end keep whatever
// alignment they had.
void align_item(QTreeWidgetItem* item, const std::vector<int>& alignment) {
    for (int c = 0; c < static_cast<int>(alignment.size()); ++c)
        item->setTextAlignment(c, alignment[c]);
    for (int i = 0; i < item->childCount(); ++i) align_item(item->child(i), alignment);
}

}  // namespace

// Realigns every item already in the tree. After large loads this costs one pass over all rows;
// the rows variant below avoids that.
void align_tree_widget_items(QTreeWidget* tree, const std::optional<QList<int>>& cols) {
    if (!tree) return;
    const std::vector<int> alignment = align_header(tree, cols);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        align_item(tree->topLevelItem(i), alignment);
}

// The rows need not belong to the tree yet. Only the header and these rows are touched, and the
// column count comes from the tree.
void align_tree_widget_rows(QTreeWidget* tree, const QList<QTreeWidgetItem*>& rows,
                            const std::optional<QList<int>>& cols) {
    if (!tree) return;
    const std::vector<int> alignment = align_header(tree, cols);
    for (QTreeWidgetItem* row : rows) align_item(row, alignment);
}

void open_generated_file(const QString& filepath) {
    // The path is made absolute first, so the URL handed to the opener and the path named in the
    // exception are both the full one.
    const QString absolute = QFileInfo(filepath).absoluteFilePath();
    // A false return from the opener becomes an exception and not a box, so the caller's
    // show_print_failure decides how to report it.
    if (!FileOpener::instance().openUrl(QUrl::fromLocalFile(absolute)))
        throw zubo::DocumentNotOpened(absolute);
}

// Document trouble is logged at warning level without a trace, and its own message is the box
// text. Every other exception is logged with describeException as its trace, and the box shows
// `otherwise`, not the exception's text.
void show_print_failure(const zubo::Logger& log, QWidget* parent, const QString& title,
                        const std::exception& e, const QString& otherwise) {
    if (zubo::isDocumentTrouble(e)) {
        // The file's own trouble (a folder, a permission, a viewer): the box names it and why.
        log.warning(title + QStringLiteral(": ") + zubo::errorMessage(e));
        Prompts::instance().warning(parent, title, zubo::errorMessage(e));
        return;
    }
    show_user_error(log, parent, title, otherwise, zubo::describeException(e));
}

}  // namespace ui
