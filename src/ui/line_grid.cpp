/*
 * Helpers shared by the voucher line grids: an Enter filter owned by a grid editor, a line's
 * delete button and its centring cell, and lookup of a row by the editor in its first cell. It
 * also fills and chooses entries in item and ledger drop-downs, checks a drop-down's focus and
 * width, and installs the Backspace filter of a row. Item drop-downs take their entries from
 * inventory_combo_entries. Each path here that fills a drop-down or chooses an entry in it ends in
 * reattach_combo_kit, so the completer is pointed at the drop-down's model again. Width is found
 * in two steps: combo_width_text picks what to measure, and combo_content_width measures it and
 * clamps the result.
 */
#include "ui/line_grid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>

#include "common/timing.h"
#include "store/books.h"
#include "ui/combo_entries.h"
#include "ui/line_entry_kit.h"
#include "ui/scaling.h"
#include "ui/tally_dropdown.h"

namespace ui {

// Parented to the editor, so the filter is deleted with it.
EnterKeyAction::EnterKeyAction(QWidget* editor, std::function<void()> action)
    : QObject(editor), action_(std::move(action)) {
    editor->installEventFilter(this);
}

bool EnterKeyAction::eventFilter(QObject*, QEvent* event) {
    // Every Return or Enter press is swallowed, even when no action was given; all other events
    // pass on.
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (action_) action_();
    return true;
}

void focus_selected(QLineEdit* editor) {
    if (!editor) return;
    editor->setFocus(Qt::OtherFocusReason);
    editor->selectAll();
}

QPushButton* make_line_delete_button() {
    auto* remove = new QPushButton(QStringLiteral("🗑"));
    remove->setObjectName(QStringLiteral("deleteLineButton"));
    ui::setFixedSize(remove, 28, 28);
    remove->setCursor(Qt::PointingHandCursor);
    // NoFocus leaves the button out of the Tab chain.
    remove->setFocusPolicy(Qt::NoFocus);
    custom_setStyleSheet(
        remove, QStringLiteral("QPushButton { border: none; background: #fee2e2; color: #ef4444; "
                               "border-radius: 6px; font-size: 10.5pt; } "
                               "QPushButton:hover { background: #fca5a5; }"));
    return remove;
}

QWidget* line_button_cell(QPushButton* button) {
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    ui::setContentsMargins(layout, 0, 0, 0, 0);
    layout->addWidget(button, 0, Qt::AlignCenter);
    return cell;
}

QTreeWidgetItem* row_holding(QTreeWidget* grid, const QWidget* editor) {
    if (!grid || !editor) return nullptr;
    // Only column 0 is checked, and rows are walked from the top; the first row holding the editor
    // is returned.
    for (int i = 0; i < grid->topLevelItemCount(); ++i)
        if (grid->itemWidget(grid->topLevelItem(i), 0) == editor) return grid->topLevelItem(i);
    return nullptr;
}

void remove_rows_except(QTreeWidget* grid, const QTreeWidgetItem* kept) {
    if (!grid) return;
    // The walk runs backwards so that taking a row out does not shift the rows still to be
    // visited. When kept is null, no row equals it, so every row goes.
    for (int i = grid->topLevelItemCount() - 1; i >= 0; --i)
        if (grid->topLevelItem(i) != kept) delete grid->takeTopLevelItem(i);
}

zubo::InventoryItemPtr inventory_item_of(const QVariant& data) {
    return data.canConvert<zubo::InventoryItemPtr>() ? data.value<zubo::InventoryItemPtr>()
                                                     : nullptr;
}

zubo::LedgerPtr ledger_of(const QVariant& data) {
    return data.canConvert<zubo::LedgerPtr>() ? data.value<zubo::LedgerPtr>() : nullptr;
}

void reattach_combo_kit(QComboBox* combo) {
    if (!combo) return;
    // The completer is pointed at the model again, so it searches the entries as they now stand.
    if (QCompleter* completer = combo->completer()) completer->setModel(combo->model());
    ensure_tally_dropdown_support(combo);
}

std::vector<zubo::ComboEntry> inventory_combo_entries(zubo::Books& books,
                                                      bool include_end_of_list) {
    std::vector<zubo::ComboEntry> entries;
    // One extra slot is reserved for the sentinel.
    entries.reserve(books.inventory_items.size() + 1);
    if (include_end_of_list) entries.emplace_back(kEndOfListText, end_of_list_entry_data());
    for (const auto& item : books.inventory_items) {
        // Records that are null or have an empty name are skipped, so no item entry has an empty
        // name. Only the sentinel then matches an empty name in _make_inline_inventory_combo.
        if (!item || zubo::textOf(item->name).isEmpty()) continue;
        entries.emplace_back(books.inventory_item_display_label(item), QVariant::fromValue(item));
    }
    return entries;
}

void fill_inventory_combo(zubo::Books& books, QComboBox* combo,
                          const std::optional<QString>& current_text, bool include_end_of_list) {
    if (!combo) return;
    // The text is taken before the refill, which may change the current text. Signals stay blocked
    // until the function returns, reattach included, so listeners see neither the refill nor the
    // new choice.
    const QString remembered = current_text ? *current_text : combo->currentText();
    const QSignalBlocker block(combo);
    const std::vector<zubo::ComboEntry> entries =
        inventory_combo_entries(books, include_end_of_list);
    // The same records keep their rows (a moved label changes in place); unchanged labels keep
    // their rows with the records read again behind them.
    refill_combo_entries(combo, entries);
    if (!remembered.isEmpty()) {
        // A remembered "Nut" chooses the entry whose record is named "nut". An unmatched text
        // stays as typed over whatever entry the refill left current.
        const int index = find_combo_index_by_inventory_name(combo, remembered);
        if (index >= 0)
            combo->setCurrentIndex(index);
        else
            combo->setEditText(remembered);
    } else {
        // As a fresh fill leaves it: nothing chosen under "End of List", else the first entry.
        combo->setCurrentIndex(include_end_of_list || combo->count() == 0 ? -1 : 0);
    }
    reattach_combo_kit(combo);
}

int find_combo_index_by_inventory_name(const QComboBox* combo, const QString& item_name) {
    if (!combo) return -1;
    // The name part of a label is lower-cased; entries are compared trimmed and lower-cased.
    // Entries with neither item nor map data, such as plain text entries, are skipped.
    const QString wanted = zubo::inventory_name_from_display(item_name).toLower();
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        QString name;
        if (const zubo::InventoryItemPtr item = inventory_item_of(data)) {
            name = zubo::textOf(item->name);
        } else if (data.type() == QVariant::Map) {
            name = data.toMap().value(QStringLiteral("name")).toString();
        } else {
            continue;
        }
        if (name.trimmed().toLower() == wanted) return i;
    }
    return -1;
}

void select_inventory_item_in_combo(zubo::Books& books, QComboBox* combo,
                                    const zubo::InventoryItemPtr& item) {
    // Items without a name are ignored. A missing item is appended with its label as the last
    // entry and then chosen.
    if (!combo || !item || zubo::textOf(item->name).trimmed().isEmpty()) return;
    int index = find_combo_index_by_inventory_name(combo, zubo::textOf(item->name));
    if (index < 0) {
        combo->addItem(books.inventory_item_display_label(item), QVariant::fromValue(item));
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
    reattach_combo_kit(combo);
}

void select_ledger_in_combo(QComboBox* combo, const zubo::LedgerPtr& ledger) {
    if (!combo || !ledger) return;
    const QString name = zubo::textOf(ledger->name).trimmed();
    if (name.isEmpty()) return;
    int index = -1;
    // Only entries carrying ledger data are compared; the first whose trimmed name equals the
    // ledger's, ignoring case, is chosen.
    for (int i = 0; i < combo->count(); ++i) {
        const zubo::LedgerPtr entry = ledger_of(combo->itemData(i));
        if (entry && zubo::textOf(entry->name).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        // The label uses the untrimmed name, for example "Cash (Cash-in-Hand)".
        combo->addItem(zubo::textOf(ledger->name) + QStringLiteral(" (") +
                           zubo::textOf(ledger->group) + QLatin1Char(')'),
                       QVariant::fromValue(ledger));
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
    reattach_combo_kit(combo);
}

bool combo_has_focus(QComboBox* combo) {
    if (!combo) return false;
    // The checks run from the cheapest to the widest: the drop-down, its text field, the
    // application's focus widget through its parents, the drop-down's list and viewport, then the
    // completer's popup and its viewport.
    if (combo->hasFocus()) return true;
    QLineEdit* le = combo->lineEdit();
    if (le && le->hasFocus()) return true;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (w == combo) return true;
    }
    if (QAbstractItemView* view = combo->view()) {
        if (view->hasFocus() || (view->viewport() && view->viewport()->hasFocus())) return true;
    }
    if (QCompleter* completer = combo->completer()) {
        QAbstractItemView* popup = completer->popup();
        if (popup && (popup->hasFocus() || popup->viewport()->hasFocus())) return true;
    }
    return false;
}

QString combo_width_text(const QComboBox* combo, bool use_placeholder) {
    if (!combo) return QString();
    QString text = combo->currentText().trimmed();
    if (text.isEmpty() && use_placeholder && combo->lineEdit())
        text = combo->lineEdit()->placeholderText();
    // The strict ">" keeps the first of several equally long entries.
    if (text.isEmpty()) {
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).size() > text.size()) text = combo->itemText(i);
    }
    return text;
}

int combo_content_width(const QComboBox* combo, const QString& text, int min_width, int max_width,
                        int extra_padding) {
    if (!combo) return min_width;
    const int content = combo->fontMetrics().horizontalAdvance(text) + extra_padding;
    // std::clamp needs its upper bound to be no less than its lower one, so max_width is raised to
    // min_width when smaller. With min 240 and max 700, a text 150 wide plus 64 gives 240, and 800
    // plus 64 gives 700.
    return std::clamp(content, min_width, std::max(min_width, max_width));
}

void _update_combo_width_to_contents(QComboBox* combo, int min_width, int max_width,
                                     int extra_padding) {
    if (!combo) return;
    const int target = combo_content_width(combo, combo_width_text(combo, true), min_width,
                                           max_width, extra_padding);
    ui::setFixedWidth(combo, target);
    if (combo->view()) combo->view()->setMinimumWidth(target);
}

void show_combo_text_from_start(QComboBox* combo) {
    QLineEdit* le = combo ? combo->lineEdit() : nullptr;
    if (!le) return;
    le->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A focused field keeps the user's cursor and selection; the later runs check the focus again.
    if (le->hasFocus()) return;
    le->deselect();
    le->setCursorPosition(0);
    // The guard lets a delayed run skip a text field that is already gone.
    QPointer<QLineEdit> guard(le);
    auto toStart = [guard] {
        if (!guard || guard->hasFocus()) return;
        guard->deselect();
        guard->setCursorPosition(0);
    };
    zubo::Timing::instance().singleShot(0, le, toStart);
    zubo::Timing::instance().singleShot(25, le, toStart);
}

}  // namespace ui

#include "ui/form_navigation.h"

namespace ui {

InlineBackspaceFocusFilter* install_row_backspace_filter(const QList<QWidget*>& widgets,
                                                         const InlineRowHandlers& handlers,
                                                         QObject* owner) {
    // The filter is parented to owner, but is deleted later, through deleteLater, when the row's
    // first editor is destroyed. If that editor is null, the filter lives as long as owner.
    auto* filter = new InlineBackspaceFocusFilter(widgets, handlers, owner);
    if (!widgets.isEmpty() && widgets.first())
        QObject::connect(widgets.first(), &QObject::destroyed, filter, &QObject::deleteLater);
    for (QWidget* w : widgets)
        if (w) w->setProperty("_inline_backspace_filter", QVariant::fromValue<QObject*>(filter));
    return filter;
}

}  // namespace ui
