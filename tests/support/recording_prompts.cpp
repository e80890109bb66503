/*
 * Carries out RecordingPrompts: every prompt appends what it was asked to its own log and, where
 * it must answer, takes the front of its scripted queue. An empty queue gives the default: Yes for
 * questions and accept dialogs, nullopt (a cancel) for text, file and password dialogs. Message
 * boxes go both to `boxes` and, as one "Title: text" line, to `shown`, which also takes each
 * accept dialog, so a test can check the order in which they appeared.
 */
#include "support/recording_prompts.h"

namespace testing_support {

void RecordingPrompts::message(QWidget*, ui::BoxKind kind, const QString& title,
                               const QString& text) {
    boxes.push_back({kind, title, text, QString()});
    shown << title + QStringLiteral(": ") + text;
}

void RecordingPrompts::messageWithDetails(QWidget* parent, ui::BoxKind kind, const QString& title,
                                          const QString& text, const QString& details) {
    // Goes through message() so the box is logged like any other, then fills in the details of the
    // entry it has just pushed.
    message(parent, kind, title, text);
    boxes.back().details = details;
}

bool RecordingPrompts::question(QWidget*, const QString& title, const QString& text) {
    questions << title;
    questionTexts << text;
    if (questionAnswers.empty()) return true;
    const bool answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

bool RecordingPrompts::questionDefaultNo(QWidget* parent, const QString& title,
                                         const QString& text) {
    defaultNoQuestions << title;
    // Also lands in questions and questionTexts and takes its answer from questionAnswers, so
    // default-No questions and plain ones share a single queue.
    return question(parent, title, text);
}

std::optional<QString> RecordingPrompts::getText(QWidget*, const QString& title,
                                                 const QString& label, const QString& initial) {
    // Logged before the answer is taken, so a cancelled prompt still shows up in textPrompts.
    textPrompts << (title + QLatin1Char('|') + label + QLatin1Char('|') + initial);
    // A queued nullopt also cancels, so a test can script a cancel followed by an answer.
    if (textAnswers.empty()) return std::nullopt;
    auto answer = textAnswers.front();
    textAnswers.pop_front();
    return answer;
}

bool RecordingPrompts::accept(QWidget*) {
    ++acceptAsked;
    // Marked in shown between the message boxes, in the order the dialogs appear.
    shown << QStringLiteral("Accept?");
    if (acceptAnswers.empty()) return true;
    const bool answer = acceptAnswers.front();
    acceptAnswers.pop_front();
    return answer;
}

std::optional<QString> RecordingPrompts::getSaveFileName(QWidget*, const QString& title,
                                                         const QString& proposed,
                                                         const QString& filter) {
    saveDialogs << (title + QLatin1Char('|') + proposed + QLatin1Char('|') + filter);
    if (saveAnswers.empty()) return std::nullopt;
    auto answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

std::optional<QString> RecordingPrompts::getOpenFileName(QWidget*, const QString& title,
                                                         const QString& filter) {
    openDialogs << (title + QLatin1Char('|') + filter);
    if (openAnswers.empty()) return std::nullopt;
    auto answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
}

std::optional<QString> RecordingPrompts::getPassword(QWidget*, const QString& title,
                                                     const QString& label) {
    passwordPrompts << (title + QLatin1Char('|') + label);
    if (passwordAnswers.empty()) return std::nullopt;
    auto answer = passwordAnswers.front();
    passwordAnswers.pop_front();
    return answer;
}

}  // namespace testing_support
