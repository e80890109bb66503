// A Prompts that records every box and answers from scripted queues, for widget tests.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "ui/prompts.h"

namespace testing_support {

struct RecordedBox {
    ui::BoxKind kind;
    QString title;
    QString text;
    QString details;  // behind "Show Details...", for a box that has them
};

class RecordingPrompts : public ui::Prompts {
public:
    RecordingPrompts() { ui::Prompts::set(this); }
    ~RecordingPrompts() override { ui::Prompts::set(nullptr); }

    void message(QWidget* parent, ui::BoxKind kind, const QString& title,
                 const QString& text) override;
    void messageWithDetails(QWidget* parent, ui::BoxKind kind, const QString& title,
                            const QString& text, const QString& details) override;
    bool question(QWidget* parent, const QString& title, const QString& text) override;
    bool questionDefaultNo(QWidget* parent, const QString& title, const QString& text) override;
    std::optional<QString> getText(QWidget* parent, const QString& title, const QString& label,
                                   const QString& initial) override;
    bool accept(QWidget* parent) override;
    std::optional<QString> getSaveFileName(QWidget* parent, const QString& title,
                                           const QString& proposed, const QString& filter) override;
    std::optional<QString> getOpenFileName(QWidget* parent, const QString& title,
                                           const QString& filter) override;
    std::optional<QString> getPassword(QWidget* parent, const QString& title,
                                       const QString& label) override;

    std::vector<RecordedBox> boxes;
    // Every box as "Title: text" and every accept dialog as "Accept?", in the order shown; a
    // test may add marks of its own between them.
    QStringList shown;
    QStringList questions;             // titles of the questions asked
    QStringList questionTexts;         // their texts, in the same order
    QStringList defaultNoQuestions;    // titles of those asked with No as the default button
    QStringList textPrompts;           // "title|label|initial" of each text input
    std::deque<bool> questionAnswers;  // empty: answer Yes
    std::deque<std::optional<QString>> textAnswers;  // empty: cancel
    int acceptAsked = 0;
    std::deque<bool> acceptAnswers;  // empty: Yes
    QStringList saveDialogs;         // "title|proposed|filter" of each save-file dialog
    std::deque<std::optional<QString>> saveAnswers;      // empty: cancel
    QStringList openDialogs;                             // "title|filter" of each open-file dialog
    std::deque<std::optional<QString>> openAnswers;      // empty: cancel
    QStringList passwordPrompts;                         // "title|label" of each hidden-echo input
    std::deque<std::optional<QString>> passwordAnswers;  // empty: cancel
};

}  // namespace testing_support
