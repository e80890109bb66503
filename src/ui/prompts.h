// Everything modal that asks or tells the operator goes through this seam, so that tests can
// answer it. The production version shows Qt's standard boxes.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace ui {

enum class BoxKind { Information, Warning, Critical };

class Prompts {
public:
    virtual ~Prompts() = default;

    virtual void message(QWidget* parent, BoxKind kind, const QString& title,
                         const QString& text) = 0;
    // The same box with `details` behind its "Show Details..." button, whole (the text is
    // fitted to the screen, the details scroll); an empty `details` gives the plain box.
    virtual void messageWithDetails(QWidget* parent, BoxKind kind, const QString& title,
                                    const QString& text, const QString& details) {
        (void)details;
        message(parent, kind, title, text);
    }
    // A Yes/No question; true for Yes.
    virtual bool question(QWidget* parent, const QString& title, const QString& text) = 0;
    // The same with No as the default button, for changes that cannot be taken back (a
    // deletion); a recording version sees it as a question.
    virtual bool questionDefaultNo(QWidget* parent, const QString& title, const QString& text) {
        return question(parent, title, text);
    }
    // The same under a warning icon, for a change that overwrites data (a restore).
    virtual bool warningQuestionDefaultNo(QWidget* parent, const QString& title,
                                          const QString& text) {
        return questionDefaultNo(parent, title, text);
    }
    // A one-line text input; nullopt when cancelled.
    virtual std::optional<QString> getText(QWidget* parent, const QString& title,
                                           const QString& label, const QString& initial) = 0;
    // The frameless "Accept? (Yes/No)" dialog; true for Yes.
    virtual bool accept(QWidget* parent) = 0;
    // A save-file dialog proposing `proposed` under a name filter ("XML Files (*.xml)"); the
    // chosen path, nullopt when cancelled. A prompts without dialogs cancels.
    virtual std::optional<QString> getSaveFileName(QWidget* parent, const QString& title,
                                                   const QString& proposed, const QString& filter) {
        (void)parent, (void)title, (void)proposed, (void)filter;
        return std::nullopt;
    }
    // An open-file dialog under a name filter ("Database Files (*.db)"); the chosen path,
    // nullopt when cancelled. A prompts without dialogs cancels.
    virtual std::optional<QString> getOpenFileName(QWidget* parent, const QString& title,
                                                   const QString& filter) {
        (void)parent, (void)title, (void)filter;
        return std::nullopt;
    }
    // A one-line input whose text is not shown (a password); the text as typed, nullopt when
    // cancelled. A prompts without dialogs cancels.
    virtual std::optional<QString> getPassword(QWidget* parent, const QString& title,
                                               const QString& label) {
        (void)parent, (void)title, (void)label;
        return std::nullopt;
    }

    void information(QWidget* parent, const QString& title, const QString& text) {
        message(parent, BoxKind::Information, title, text);
    }
    void warning(QWidget* parent, const QString& title, const QString& text) {
        message(parent, BoxKind::Warning, title, text);
    }
    void critical(QWidget* parent, const QString& title, const QString& text) {
        message(parent, BoxKind::Critical, title, text);
    }

    static Prompts& instance();
    // Installs an instance; nullptr restores the real boxes. The caller keeps ownership.
    static void set(Prompts* prompts);
};

// The text a box shows, made to fit the screen: a run of more than 57 characters without a
// blank or a path separator (a long name) is shortened to its first 57 and "...", and the whole
// to 25 lines and 1,200 characters, the cut marked "...". A path is kept whole and may break at
// its separators. What was stored stays whole; only the box is shorter.
QString fit_box_text(const QString& text);

// Qt's message boxes and input dialog.
class QtPrompts : public Prompts {
public:
    void message(QWidget* parent, BoxKind kind, const QString& title, const QString& text) override;
    void messageWithDetails(QWidget* parent, BoxKind kind, const QString& title,
                            const QString& text, const QString& details) override;
    bool question(QWidget* parent, const QString& title, const QString& text) override;
    bool questionDefaultNo(QWidget* parent, const QString& title, const QString& text) override;
    bool warningQuestionDefaultNo(QWidget* parent, const QString& title,
                                  const QString& text) override;
    std::optional<QString> getText(QWidget* parent, const QString& title, const QString& label,
                                   const QString& initial) override;
    bool accept(QWidget* parent) override;
    std::optional<QString> getSaveFileName(QWidget* parent, const QString& title,
                                           const QString& proposed, const QString& filter) override;
    std::optional<QString> getOpenFileName(QWidget* parent, const QString& title,
                                           const QString& filter) override;
    std::optional<QString> getPassword(QWidget* parent, const QString& title,
                                       const QString& label) override;
};

}  // namespace ui
