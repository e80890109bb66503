// The sign-in screen: signs the operator in against the account service, registers a new
// account, asks for a password-reset link. A successful sign-in hands the reply to the main
// window through login_success. The account calls block for as long as the service takes, so
// they run on a thread of their own while the form waits, disabled, under a busy cursor.
#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

#include "common/timing.h"

class QFrame;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;

namespace zubo {
struct AccountReply;
class AccountService;
}  // namespace zubo

// The look of the screen in one of its two sizes.
struct LoginMetrics {
    bool compact = false;
    double title_pt, subtitle_pt;
    int logo_px;
    int panel_min_w, panel_max_w;
    int outer_margin, outer_spacing;
    int card_side, card_top, card_bottom;
    int card_spacing;
    double tab_pt, caption_pt;
    double edit_pt;
    int edit_min_h, edit_pad;
    double forgot_pt;
    double action_pt;
    int action_pad;
    double link_pt;
    int link_pad;
    double slide_pt, dots_pt;

    static bool isCompactSize(const QSize& size);
    static LoginMetrics forSize(const QSize& size);
};

class LoginRegisterWidget : public QWidget {
    Q_OBJECT
public:
    explicit LoginRegisterWidget(QWidget* parent = nullptr);
    ~LoginRegisterWidget() override;

    QString mode = QStringLiteral("login");
    double ui_scale = 1.0;
    QLineEdit* email_field = nullptr;
    QLineEdit* password_field = nullptr;
    QList<QLineEdit*>
        register_fields;  // Firm Name, Email, Mobile, Password, GSTIN, Referral, Address
    QPushButton* login_action = nullptr;
    QPushButton* register_action = nullptr;
    QPushButton* login_btn = nullptr;
    QPushButton* register_btn = nullptr;
    QPushButton* forgot_pass_btn = nullptr;
    QStackedWidget* form_stack = nullptr;
    QStringList slides;
    int current_slide_idx = 0;
    QLabel* slide_label = nullptr;
    QLabel* dots_label = nullptr;

    void show_login();
    void show_register();
    void login();
    void register_();
    void forgot_password();
    void reset_form();
    // Puts the operator in Email with its text selected, so typing starts over there.
    void focusEmail();

    // True for a key press that would type a character while Alt or Ctrl is held: the work
    // area's keys (Alt+A, Alt+1, Ctrl+U...) pressed on this screen. Editing keys (Ctrl+A, Ctrl+V)
    // and AltGr characters that Windows reports as Ctrl+Alt are not such presses.
    static bool typesWithModifier(const QKeyEvent* event);

    // The dots line for the slide on view.
    QString dots_text() const;
    // The 3500 ms step: next text, fade out, swap, fade in.
    void next_slide();
    bool is_compact() const { return metrics_.compact; }

    // True from the moment an account call is sent until its reply (or time-out) is handled.
    bool callPending() const { return pendingCall_ != nullptr; }
    // The thread of the call in flight, for tests that wait for it to end; null when none.
    QThread* pendingCall() const { return pendingCall_; }

signals:
    void login_success(const QVariantMap& user_data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildField(const QString& caption, QLineEdit* edit);
    QPushButton* buildLinkButton(const QString& text, const QString& url);
    void apply_responsive_layout();
    void keepActionButtonsRound();
    void apply_slide_text();
    void scheduleSlide();
    QList<QWidget*> currentOrder() const;
    // Sends an account call on a thread of its own, with the form disabled and a busy cursor,
    // and runs onReply here on the UI thread once it is back. The thread is this widget's: its
    // destruction cancels the call and waits for the thread to end, so no call outlives the
    // screen (nor logs while the program's statics are destroyed at exit); the reply then
    // reaches nobody.
    void runAccountCall(std::function<zubo::AccountReply()> call,
                        std::function<void(const zubo::AccountReply&)> onReply);
    void setCallPending(bool pending);
    // The account service with this screen's cancellation.
    zubo::AccountService accountService() const;
    // What each reply shows, on the UI thread, in the order the screen has always shown it.
    void onLoginReply(const zubo::AccountReply& reply, const QString& email);
    void onRegisterReply(const zubo::AccountReply& reply);
    void onResetReply(const zubo::AccountReply& reply);

    LoginMetrics metrics_{};
    bool styled_ = false;
    QString styledMode_;
    QVBoxLayout* outer_ = nullptr;
    QVBoxLayout* cardLayout_ = nullptr;
    QVBoxLayout* loginLayout_ = nullptr;
    QVBoxLayout* registerLayout_ = nullptr;
    QGridLayout* registerGrid_ = nullptr;
    QHBoxLayout* tabLayout_ = nullptr;
    QHBoxLayout* linkLayout_ = nullptr;
    QVBoxLayout* slideLayout_ = nullptr;
    QLabel* logo_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QFrame* card_ = nullptr;
    QFrame* links_ = nullptr;
    QFrame* slidePanel_ = nullptr;
    QList<QLabel*> captions_;
    QList<QPushButton*> linkButtons_;
    QGraphicsOpacityEffect* slideOpacity_ = nullptr;
    QPropertyAnimation* slideFade_ = nullptr;
    QPixmap logoPixmap_;
    QPointer<QThread> pendingCall_;
    // Turned true when the screen goes, for the call in flight.
    std::shared_ptr<std::atomic<bool>> cancelCalls_ = std::make_shared<std::atomic<bool>>(false);
    QPointer<QWidget> focusBeforeCall_;
    bool busyCursor_ = false;
};
