/*
 * Shared helpers for the voucher pages: a deferred call through the Timing singleton, fixed Qt
 * style sheets for form fields and grid editors, a factory for a grid line's delete button, and
 * two ledger label formats that append the formatted balance. None of these functions keeps state
 * between calls, so they can be called in any order. Each style sheet comes back as a fresh string
 * for the caller to apply.
 */
#include "vouchers/voucher_page_kit.h"

#include <QPushButton>

#include "common/timing.h"
#include "store/books.h"
#include "ui/scaling.h"

namespace vouchers {

// A zero delay queues fn behind whatever the event loop is already handling, and passing owner
// ties the call to that object's lifetime; fn is moved into the timer call.
void next_turn(QObject* owner, std::function<void()> fn) {
    zubo::Timing::instance().singleShot(0, owner, std::move(fn));
}

QString field_sheet() {
    return QStringLiteral(
        "QLineEdit, QDateEdit, QComboBox { background: #ffffff; border: 1px solid #7a99b8; "
        "border-radius: 4px; padding: 10px 12px; font-family: 'Segoe UI'; font-size: 10.5pt; "
        "font-weight: 600; color: #111827; }"
        "QLineEdit:focus, QDateEdit:focus, QComboBox:focus { border: 2px solid #f5a623; }"
        "QComboBox::drop-down, QDateEdit::drop-down { border: none; width: 26px; }"
        "QComboBox::down-arrow { image: none; }");
}

// The two sheets differ in the border. An edit row draws the 2px orange border in every state and
// drops the bold weight, while the normal sheet shows orange only under :focus.
QString grid_editor_sheet(bool editing_row) {
    if (editing_row) {
        return QStringLiteral(
            "QLineEdit, QComboBox { background: #ffffff; border: 2px solid #f5a623; "
            "border-radius: 4px; padding: 6px 10px; font-size: 10pt; color: #111827; }"
            "QLineEdit:disabled { background: #f1f5f9; }"
            "QComboBox::drop-down { border: none; width: 20px; }"
            "QComboBox::down-arrow { image: none; }");
    }
    return QStringLiteral(
        "QLineEdit, QComboBox { background: #ffffff; border: 1px solid #7a99b8; "
        "border-radius: 4px; padding: 6px 10px; font-size: 10pt; font-weight: 600; "
        "color: #111827; }"
        "QLineEdit:focus, QComboBox:focus { border: 2px solid #f5a623; }"
        "QLineEdit:disabled { background: #f1f5f9; }"
        "QComboBox::drop-down { border: none; width: 20px; }"
        "QComboBox::down-arrow { image: none; }");
}

// With a parent, Qt owns the button; with the default nullptr, the caller must own it. NoFocus
// keeps it out of the Tab chain, so Tab moves between the line's editors without landing on it.
QPushButton* make_delete_button(int size, QWidget* parent) {
    auto* remove = new QPushButton(QStringLiteral("🗑"), parent);
    remove->setObjectName(QStringLiteral("deleteLineButton"));
    ui::setFixedSize(remove, size, size);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setFocusPolicy(Qt::NoFocus);
    ui::custom_setStyleSheet(
        remove,
        QStringLiteral(
            "QPushButton { border: none; background: #fee2e2; color: #ef4444; border-radius: 6px; "
            "font-size: 10pt; } QPushButton:hover { background: #fca5a5; }"));
    return remove;
}

// The ledger is dereferenced without a check, so it must not be null. Both labels print the stored
// name as is, followed by the text from format_ledger_balance.
QString ledger_label_with_group(const zubo::LedgerPtr& ledger) {
    return QStringLiteral("%1 (%2) (Bal: %3)")
        .arg(zubo::textOf(ledger->name), zubo::textOf(ledger->group),
             zubo::format_ledger_balance(ledger));
}

QString ledger_label(const zubo::LedgerPtr& ledger) {
    return QStringLiteral("%1 (Bal: %2)")
        .arg(zubo::textOf(ledger->name), zubo::format_ledger_balance(ledger));
}

}  // namespace vouchers
