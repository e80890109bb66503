/*
 * Implements the Prompts seam. instance() hands out either an installed override or one
 * function-local QtPrompts, and QtPrompts turns each request into one of Qt's modal dialogs. Every
 * message and question text passes through fit_box_text first, so long names or long texts cannot
 * stretch a box; titles and the details text are shown as given. The input and file dialogs report
 * a cancel as nullopt.
 */
#include "ui/prompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <algorithm>

#include "ui/accept_dialog.h"

namespace ui {

namespace {
// Not owned here. While it is null, instance() returns the built-in QtPrompts.
Prompts* g_override = nullptr;
}

Prompts& Prompts::instance() {
    if (g_override) return *g_override;
    // Built on the first call made without an override, and reused after that.
    static QtPrompts real;
    return real;
}

void Prompts::set(Prompts* prompts) { g_override = prompts; }

// Works in one pass and then trims. A 70-character token keeps its first 57 characters plus "...",
// and the rest is dropped until a blank or separator starts a new run. After that, the whole text
// is cut to 1200 characters and then to 25 lines, with one "..." marking either cut.
QString fit_box_text(const QString& text) {
    constexpr int kKeptOfRun = 57, kMostLines = 25, kMostChars = 1200;
    const QString ellipsis = QStringLiteral("...");
    QString out;
    // The extra 3 leaves room for the final "...".
    out.reserve(std::min<int>(text.size(), kMostChars + 3));
    int run = 0;
    for (const QChar c : text) {
        // A path breaks into lines at its separators, so the file a box names stays whole: after
        // "/" the box wraps by itself, after "\\" only at a zero-width space put there.
        const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\');
        if (separator) {
            // Ends the run even when it was shortened, so the rest of the path still shows.
            out += c;
            if (c == QLatin1Char('\\')) out += QChar(0x200B);
            run = 0;
            // The loop stops once more than 1200 characters are built, so the rest of the text is
            // never read; the cut back to exactly 1200 happens below.
            if (out.size() > kMostChars) break;
            continue;
        }
        if (c.isSpace()) {
            run = 0;
        } else if (++run > kKeptOfRun) {
            // Only the first character past the limit adds "...", so a run is marked once however
            // long it is.
            if (run == kKeptOfRun + 1) out += ellipsis;
            continue;
        }
        out += c;
        if (out.size() > kMostChars) break;
    }
    bool cut = out.size() > kMostChars;
    if (cut) out.truncate(kMostChars);
    // Lines are counted after the character cut, so a 30-line text keeps its first 25 lines and
    // then gets "...".
    QStringList lines = out.split(QLatin1Char('\n'));
    if (lines.size() > kMostLines) {
        lines = lines.mid(0, kMostLines);
        cut = true;
    }
    out = lines.join(QLatin1Char('\n'));
    if (cut) out += ellipsis;
    return out;
}

// Each kind maps to Qt's matching static box with a single OK button.
void QtPrompts::message(QWidget* parent, BoxKind kind, const QString& title, const QString& text) {
    switch (kind) {
        case BoxKind::Information:
            QMessageBox::information(parent, title, fit_box_text(text));
            break;
        case BoxKind::Warning:
            QMessageBox::warning(parent, title, fit_box_text(text));
            break;
        case BoxKind::Critical:
            QMessageBox::critical(parent, title, fit_box_text(text));
            break;
    }
}

void QtPrompts::messageWithDetails(QWidget* parent, BoxKind kind, const QString& title,
                                   const QString& text, const QString& details) {
    // An empty details text falls back to the plain box, with no "Show Details..." button.
    if (details.isEmpty()) return message(parent, kind, title, text);
    const QMessageBox::Icon icon = kind == BoxKind::Information ? QMessageBox::Information
                                   : kind == BoxKind::Warning   ? QMessageBox::Warning
                                                                : QMessageBox::Critical;
    // The main text is fitted, but the details are set unfitted below, so the details keep the
    // whole text.
    QMessageBox box(icon, title, fit_box_text(text), QMessageBox::Ok, parent);
    box.setDetailedText(details);
    box.exec();
}

// True only for Yes; any other result, such as closing the box, reads as false.
bool QtPrompts::question(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, fit_box_text(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Same as question, except that No is the default button, so pressing Enter declines.
bool QtPrompts::questionDefaultNo(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, fit_box_text(text),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool QtPrompts::warningQuestionDefaultNo(QWidget* parent, const QString& title,
                                         const QString& text) {
    return QMessageBox::warning(parent, title, fit_box_text(text),
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

// Only a cancel gives nullopt; accepting an empty field returns an empty string.
std::optional<QString> QtPrompts::getText(QWidget* parent, const QString& title,
                                          const QString& label, const QString& initial) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
}

// True only when the dialog ends as Accepted.
bool QtPrompts::accept(QWidget* parent) {
    TallyAcceptDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QString> QtPrompts::getSaveFileName(QWidget* parent, const QString& title,
                                                  const QString& proposed, const QString& filter) {
    // Qt returns an empty path on cancel, which becomes nullopt.
    const QString path = QFileDialog::getSaveFileName(parent, title, proposed, filter);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtPrompts::getOpenFileName(QWidget* parent, const QString& title,
                                                  const QString& filter) {
    // An empty starting directory leaves the choice of folder to Qt.
    const QString path = QFileDialog::getOpenFileName(parent, title, QString(), filter);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtPrompts::getPassword(QWidget* parent, const QString& title,
                                              const QString& label) {
    bool ok = false;
    // Same as getText but with password echo and no initial text; an accepted empty entry is an
    // empty string, not nullopt.
    const QString text =
        QInputDialog::getText(parent, title, label, QLineEdit::Password, QString(), &ok);
    if (!ok) return std::nullopt;
    return text;
}

}  // namespace ui
