/*
 * Builds a frameless modal Yes/No dialog that handles its own keys. Key presses on either button
 * pass through eventFilter to handleKey with that button as the focused one. Keys that reach the
 * dialog itself go through keyPressEvent with no focused button. show_tally_accept_dialog first
 * ends any pending date entries, then asks through Prompts, then runs the save callback.
 * confirm_save_action only asks.
 */
#include "ui/accept_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/date_field.h"
#include "ui/prompts.h"
#include "ui/scaling.h"

namespace ui {

TallyAcceptDialog::TallyAcceptDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TallyAcceptDialog"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    setModal(true);
    custom_setStyleSheet(
        this,
        QStringLiteral(
            "QDialog#TallyAcceptDialog { background: #ffffff; border: 2px solid #2563eb;"
            " border-radius: 8px; }"
            "QLabel { color: #0f172a; font: bold 12pt \"Segoe UI\"; background: transparent; }"
            "QPushButton { background: #f8fafc; color: #0f172a; border: 1px solid #cbd5e1;"
            " border-radius: 4px; padding: 6px 16px; font: bold 10pt \"Segoe UI\"; min-width: "
            "70px; }"
            "QPushButton:focus { border: 2px solid #2563eb; background: #f0f4ff; }"
            "QPushButton:hover { background: #e2e8f0; }"));

    auto* column = new QVBoxLayout(this);
    ui::setContentsMargins(column, 24, 20, 24, 20);
    column->setSpacing(16);
    auto* text = new QLabel(QStringLiteral("Accept? (Yes/No)"), this);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);

    auto* row = new QHBoxLayout;
    row->setSpacing(15);
    // The ampersands make Y and N the buttons' mnemonics.
    yes_button = new QPushButton(QStringLiteral("&Yes"), this);
    no_button = new QPushButton(QStringLiteral("&No"), this);
    // Enter must press the focused button, never a default one.
    for (QPushButton* b : {yes_button, no_button}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        // This routes key presses on the buttons into handleKey before the buttons see them.
        b->installEventFilter(this);
    }
    row->addStretch(1);
    row->addWidget(yes_button);
    row->addWidget(no_button);
    row->addStretch(1);
    column->addLayout(row);

    connect(yes_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(no_button, &QPushButton::clicked, this, &QDialog::reject);
}

void TallyAcceptDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Yes takes the focus, so Enter pressed right after the dialog shows accepts it.
    yes_button->setFocus(Qt::OtherFocusReason);
}

bool TallyAcceptDialog::handleKey(QKeyEvent* event, QPushButton* focused) {
    switch (event->key()) {
        case Qt::Key_Y:
            // With Ctrl or Alt held, Y is not used here and goes on to other handling. The same
            // applies to N below.
            if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
            accept();
            return true;
        case Qt::Key_N:
            if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
            reject();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // A focused button is clicked, so Enter on No rejects. With no focused button, Enter
            // or Return accepts, and Space is used up without answering.
            if (focused) {
                focused->click();
            } else if (event->key() != Qt::Key_Space) {
                accept();
            }
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Any arrow moves focus to the other button: Left on Yes goes to No, and Down on No
            // goes to Yes.
            if (!focused) return false;
            (focused == yes_button ? no_button : yes_button)->setFocus(Qt::TabFocusReason);
            return true;
        default:
            return false;
    }
}

bool TallyAcceptDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == yes_button || watched == no_button)) {
        return handleKey(static_cast<QKeyEvent*>(event), static_cast<QPushButton*>(watched));
    }
    // Space clicks a button on release; the press already answered.
    if (event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TallyAcceptDialog::keyPressEvent(QKeyEvent* event) {
    // Keys that handleKey leaves alone get QDialog's normal handling.
    if (!handleKey(event, nullptr)) QDialog::keyPressEvent(event);
}

bool show_tally_accept_dialog(QWidget* parent, const std::function<bool()>& on_accept) {
    // What is accepted is the form as it stands: a date still being typed is ended first.
    if (!end_date_entries(parent)) return false;
    // A refusal here returns false before on_accept runs.
    if (!Prompts::instance().accept(parent)) return false;
    // An empty on_accept counts as success.
    return on_accept ? on_accept() : true;
}

bool confirm_save_action(QWidget* parent, const QString& /*entry_name*/, bool /*print_after*/) {
    // This asks the same question but does not end date entries or run any save.
    return Prompts::instance().accept(parent);
}

}  // namespace ui
