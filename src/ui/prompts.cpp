#include "ui/prompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "ui/accept_dialog.h"

namespace ui {

namespace {
Prompts* g_override = nullptr;
}

Prompts& Prompts::instance() {
    if (g_override) return *g_override;
    static QtPrompts real;
    return real;
}

void Prompts::set(Prompts* prompts) { g_override = prompts; }

void QtPrompts::message(QWidget* parent, BoxKind kind, const QString& title, const QString& text) {
    switch (kind) {
        case BoxKind::Information:
            QMessageBox::information(parent, title, text);
            break;
        case BoxKind::Warning:
            QMessageBox::warning(parent, title, text);
            break;
        case BoxKind::Critical:
            QMessageBox::critical(parent, title, text);
            break;
    }
}

bool QtPrompts::question(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool QtPrompts::questionDefaultNo(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool QtPrompts::warningQuestionDefaultNo(QWidget* parent, const QString& title,
                                         const QString& text) {
    return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtPrompts::getText(QWidget* parent, const QString& title,
                                          const QString& label, const QString& initial) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
}

bool QtPrompts::accept(QWidget* parent) {
    TallyAcceptDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QString> QtPrompts::getSaveFileName(QWidget* parent, const QString& title,
                                                  const QString& proposed, const QString& filter) {
    const QString path = QFileDialog::getSaveFileName(parent, title, proposed, filter);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtPrompts::getOpenFileName(QWidget* parent, const QString& title,
                                                  const QString& filter) {
    const QString path = QFileDialog::getOpenFileName(parent, title, QString(), filter);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtPrompts::getPassword(QWidget* parent, const QString& title,
                                              const QString& label) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, label, QLineEdit::Password, QString(), &ok);
    if (!ok) return std::nullopt;
    return text;
}

}  // namespace ui
