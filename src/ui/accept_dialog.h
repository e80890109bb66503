// The frameless "Accept? (Yes/No)" dialog asked before a voucher is saved, and the two ways
// pages ask it.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QPushButton;

namespace ui {

class TallyAcceptDialog : public QDialog {
    Q_OBJECT
public:
    explicit TallyAcceptDialog(QWidget* parent = nullptr);

    QPushButton* yes_button = nullptr;
    QPushButton* no_button = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Y, N, Escape, Enter, Return, Space and the arrows; true when the key was used.
    bool handleKey(QKeyEvent* event, QPushButton* focused);
};

// Runs the dialog over parent (through Prompts, so tests can answer it), once a date still being
// typed in one of parent's date fields has been ended (a refused one is named and the dialog is
// not shown). On Yes, on_accept runs
// after the dialog has closed; the result is true only when the operator accepted and on_accept
// (when given) reported success, so a failed save is never taken for an accepted one.
bool show_tally_accept_dialog(QWidget* parent, const std::function<bool()>& on_accept = {});

// True only when the operator accepted. entry_name and print_after do not change what is shown.
bool confirm_save_action(QWidget* parent, const QString& entry_name = QStringLiteral("entry"),
                         bool print_after = false);

}  // namespace ui
