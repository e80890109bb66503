/*
 * Drives the sign-in and registration screen through key events, window grabs and a faked account
 * service. Screen builds a shown, active widget with virtual timing, recorded prompts and
 * FakeHttpClient; its destructor waits for any pending call. Reply tests queue one canned reply
 * before clicking, then wait for callPending to clear before they read boxes, signals and mode.
 * HangingHttpClient takes the service's place to hold a call open until the test releases it or
 * the call is cancelled, so tests can inspect the busy state and what closing the screen does to a
 * call in flight.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "common/logging.h"
#include "common/timing.h"
#include "startup/login_register_widget.h"
#include "support/fake_http_client.h"
#include "support/recording_prompts.h"

namespace {

using testing_support::FakeHttpClient;
using testing_support::RecordingPrompts;
using Kind = ui::BoxKind;

// A shown, active sign-in screen with faked network and boxes.
struct Screen {
    // The fakes come before the widget, so the widget is built after them and destroyed before
    // them.
    zubo::VirtualTiming timing;
    zubo::ScopedTiming scopedTiming{&timing};
    RecordingPrompts prompts;
    FakeHttpClient http;
    LoginRegisterWidget widget;

    Screen() {
        // 1000 x 760 is under the 1200 x 850 threshold, so each Screen starts compact until a test
        // resizes it.
        widget.resize(1000, 760);
        widget.show();
        QApplication::setActiveWindow(&widget);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&widget));
    }
    void press(QWidget* w, Qt::Key key) {
        // Focusing first sends the key where a keyboard would, through the widget's focus
        // handling.
        w->setFocus();
        QTest::keyClick(w, key);
    }
    // A call still in flight would otherwise land in the next test's fake service.
    ~Screen() { waitForReply(); }
    // The account calls run off the UI thread: their boxes come once the reply is back.
    void waitForReply() {
        // qWaitFor keeps processing events while it polls, so the reply posted back from the
        // worker is delivered during the wait; the limit is 30 s.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !widget.callPending(); }, 30000));
    }
};

TEST(LoginScreenLayout, CompactBelow1200By850) {
    // Compact when either side is under its limit: 1199 x 900 by width, 1300 x 849 by height,
    // while exactly 1200 x 850 is not compact.
    struct {
        QSize size;
        bool compact;
    } cases[] = {
        {{1199, 900}, true}, {{1300, 849}, true}, {{1200, 850}, false}, {{1600, 1000}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(LoginMetrics::isCompactSize(c.size), c.compact)
            << c.size.width() << "x" << c.size.height();
    }
    Screen s;
    s.widget.resize(1200, 850);
    QApplication::processEvents();
    EXPECT_FALSE(s.widget.is_compact());
    // The large title of 21 pt shows compacted to 18 pt; the panels take the large widths.
    EXPECT_TRUE(s.widget.styleSheet().contains(QStringLiteral("QLabel#title { font: 18.0pt")));
    EXPECT_EQ(s.widget.form_stack->parentWidget()->maximumWidth(), 560);
    // One pixel narrower flips to compact; the title size and the panel width follow after the
    // next event pass.
    s.widget.resize(1199, 850);
    QApplication::processEvents();
    EXPECT_TRUE(s.widget.is_compact());
    EXPECT_TRUE(s.widget.styleSheet().contains(QStringLiteral("QLabel#title { font: 13.5pt")));
    EXPECT_EQ(s.widget.form_stack->parentWidget()->maximumWidth(), 520);
}

// What the window shows where the widget is.
QImage shownAt(QWidget* w) {
    QWidget* window = w->window();
    // Grabbing the window region under w, not w itself, includes what the parents paint behind it,
    // such as the card showing through rounded corners.
    return window->grab(QRect(w->mapTo(window, QPoint(0, 0)), w->size())).toImage();
}

// Qt draws a style-sheet button square when its corners do not fit its height. A rounded
// button leaves its top-left corner to the card, where the left edge further down has the
// button's colour.
bool looksRounded(QPushButton* button, int marginTop) {
    const QImage image = shownAt(button);
    // The corner is sampled just below the margin, the edge halfway down the rest: with a height
    // of 50 and a margin of 8, the edge is read at y = 8 + 21 = 29.
    const QColor corner = image.pixelColor(0, marginTop);
    const QColor edge = image.pixelColor(0, marginTop + (image.height() - marginTop) / 2);
    return corner.rgba() != edge.rgba();
}

// The 2 px focus border of the sign-in fields, #38bdf8, on the left edge of a field.
bool showsFocusMark(QLineEdit* edit) {
    const QImage image = shownAt(edit);
    const QColor mark(0x38, 0xbd, 0xf8);
    // Only the first three columns at mid height are scanned, and each channel may be off by under
    // 40, so a blended or antialiased border still counts.
    for (int x = 0; x < 3; ++x) {
        const QColor c = image.pixelColor(x, image.height() / 2);
        if (std::abs(c.red() - mark.red()) < 40 && std::abs(c.green() - mark.green()) < 40 &&
            std::abs(c.blue() - mark.blue()) < 40)
            return true;
    }
    return false;
}

TEST(LoginScreenLayout, LoginAndRegisterStayRoundedButtonsInBothSizes) {
    Screen s;
    auto& w = s.widget;
    // 1366 x 768 is compact by its height and 1920 x 1080 is not, so both paddings are checked.
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        w.resize(size);
        for (bool registerShown : {false, true}) {
            registerShown ? w.show_register() : w.show_login();
            QApplication::processEvents();
            QPushButton* action = registerShown ? w.register_action : w.login_action;
            // The padding expected in each size: 12 px compact, 14 px large.
            const int pad = w.is_compact() ? 12 : 14;
            const std::string what =
                std::to_string(size.width()) + (registerShown ? " REGISTER" : " LOGIN");
            // The 8 px margin, the text line and the padding as designed, whatever the shown
            // sheet made of the padding.
            EXPECT_GE(action->height(), 8 + action->fontMetrics().height() + 2 * pad) << what;
            // The 8 passed here is the same top margin that the height check above counts.
            EXPECT_TRUE(looksRounded(action, 8)) << what;
        }
    }
}

TEST(LoginScreenFocus, AfterAccountCreatedEmailHasTheFocusWithItsTextSelected) {
    Screen s;
    auto& w = s.widget;
    // The e-mail is set before switching to the register form, so the test can see it is still
    // there, selected, when the login form comes back.
    w.email_field->setText(QStringLiteral("old@firm.in"));
    w.show_register();
    w.register_fields[3]->setFocus();  // Password of the register form
    QTest::keyClicks(w.register_fields[3], QStringLiteral("pw"));
    // The fake serves queued replies to calls in order; this one answers the registration.
    s.http.replies.push_back(FakeHttpClient::reply(200, R"({"status":"success"})"));
    w.register_action->click();
    s.waitForReply();
    ASSERT_EQ(s.prompts.boxes.size(), 1u);
    // A successful registration shows one box and puts the screen back in login mode.
    ASSERT_EQ(w.mode, QStringLiteral("login"));
    // Lets any queued focus and repaint events run before the focus and pixel checks.
    QApplication::processEvents();
    EXPECT_TRUE(w.email_field->hasFocus());
    EXPECT_EQ(w.email_field->selectedText(), QStringLiteral("old@firm.in"));
    // The pixel checks confirm that the focus is also drawn: the mark is on the e-mail field and
    // not on the password field.
    EXPECT_TRUE(showsFocusMark(w.email_field));
    EXPECT_FALSE(showsFocusMark(w.password_field));
    // What the operator types next replaces the e-mail, and the password stays empty.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("me@firm.in"));
    EXPECT_EQ(w.email_field->text(), QStringLiteral("me@firm.in"));
    EXPECT_TRUE(w.password_field->text().isEmpty());
}

struct ModifierKeyCase {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Sent as given, so a case can pair modifiers with any text, as a keyboard layout might.
    const char* text;   // the text the key event carries
    const char* after;  // the field's text after the key, starting from "ab"
};

TEST(LoginScreenKeys, KeysWithAltOrCtrlTypeNothingIntoTheFields) {
    const ModifierKeyCase cases[] = {
        {"Alt+A, the Accounting key", Qt::Key_A, Qt::AltModifier, "a", "ab"},
        {"Alt+1, a report key", Qt::Key_1, Qt::AltModifier, "1", "ab"},
        {"Ctrl+U, the Purchase key", Qt::Key_U, Qt::ControlModifier, "u", "ab"},
        {"Ctrl+8, a report key", Qt::Key_8, Qt::ControlModifier, "8", "ab"},
        {"Ctrl+Alt+J, a report key", Qt::Key_J, Qt::ControlModifier | Qt::AltModifier, "j", "ab"},
        {"AltGr on Windows still types its character", Qt::Key_Q,
         Qt::ControlModifier | Qt::AltModifier, "@", "ab@"},
        {"a plain key types", Qt::Key_C, Qt::NoModifier, "c", "abc"},
        {"Shift types capitals", Qt::Key_C, Qt::ShiftModifier, "C", "abC"},
        {"Ctrl+A still selects all, so the next key replaces", Qt::Key_A, Qt::ControlModifier, "a",
         "ab"},
    };
    Screen s;
    auto& w = s.widget;
    for (const auto& c : cases) {
        // Each case runs on the login e-mail, the login password and the first register field,
        // switching to that field's form first.
        for (QLineEdit* field : {w.email_field, w.password_field, w.register_fields[0]}) {
            if (field == w.register_fields[0]) {
                w.show_register();
            } else {
                w.show_login();
            }
            field->setText(QStringLiteral("ab"));
            field->setFocus();
            // sendKeyEvent carries the case's text explicitly, where keyClick would derive it from
            // the key.
            QTest::sendKeyEvent(QTest::Click, field, c.key, QString::fromUtf8(c.text), c.modifiers);
            EXPECT_EQ(field->text(), QString::fromUtf8(c.after)) << c.what;
        }
    }
    // Ctrl+A leaves the text as it was, so this check shows it still selects all.
    w.show_login();
    w.email_field->setText(QStringLiteral("ab"));
    w.email_field->setFocus();
    QTest::keyClick(w.email_field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.email_field->selectedText(), QStringLiteral("ab"));
}

TEST(LoginScreenKeys, EnterAndBackspaceWalkTheLoginOrder) {
    Screen s;
    auto& w = s.widget;
    // Enter in e-mail moves to the password.
    s.press(w.email_field, Qt::Key_Return);
    EXPECT_TRUE(w.password_field->hasFocus());
    // Enter on the focused LOGIN button cycles to Email without signing in.
    s.press(w.login_action, Qt::Key_Enter);
    EXPECT_TRUE(w.email_field->hasFocus());
    EXPECT_TRUE(s.http.calls.empty());
    // Backspace at the start of Email goes round to LOGIN.
    s.press(w.email_field, Qt::Key_Backspace);
    EXPECT_TRUE(w.login_action->hasFocus());
    // With text before the cursor it edits.
    w.email_field->setText(QStringLiteral("ab"));
    // setText leaves the cursor at the end, so Backspace deletes the "b" and the focus stays put.
    s.press(w.email_field, Qt::Key_Backspace);
    EXPECT_EQ(w.email_field->text(), QStringLiteral("a"));
    EXPECT_TRUE(w.email_field->hasFocus());
    // Enter in Password presses LOGIN, which signs in.
    s.press(w.password_field, Qt::Key_Return);
    s.waitForReply();
    EXPECT_EQ(s.http.calls.size(), 1u);
}

TEST(LoginScreenKeys, RegisterOrderCyclesWithoutSending) {
    Screen s;
    auto& w = s.widget;
    // The register button switches the mode and shows the second page of the form stack.
    w.register_btn->click();
    ASSERT_EQ(w.mode, QStringLiteral("register"));
    EXPECT_EQ(w.form_stack->currentIndex(), 1);
    const auto& f = w.register_fields;  // Firm, Email, Mobile, Password, GSTIN, Referral, Address
    s.press(f[0], Qt::Key_Return);
    // Enter from Firm Name skips Email, Mobile and Password to reach GSTIN.
    EXPECT_TRUE(f[4]->hasFocus());  // Firm Name -> GSTIN
    // Enter from the last field, Address, wraps to the first.
    s.press(f[6], Qt::Key_Return);
    EXPECT_TRUE(f[0]->hasFocus());  // Address -> Firm Name
    // Firm Name is empty, so Backspace at its start wraps back to Address.
    s.press(f[0], Qt::Key_Backspace);
    EXPECT_TRUE(f[6]->hasFocus());
    EXPECT_TRUE(s.http.calls.empty());
}

struct ReplyCase {
    const char* what;
    const char* call;  // "login", "register", "forgot"
    // false: the fake gives no HTTP reply at all; status and body are then unused.
    bool transport;
    long status;
    const char* body;
    Kind kind;
    const char* title;  // "" = no box
    const char* text;
};

class LoginScreenReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(LoginScreenReplyTest, ShowsTheBoxOfEachReply) {
    const ReplyCase& c = GetParam();
    Screen s;
    // Every case fills the login fields; the register and reset paths do not change them.
    auto& w = s.widget;
    QSignalSpy signedIn(&w, &LoginRegisterWidget::login_success);
    s.http.replies.push_back(c.transport ? FakeHttpClient::reply(c.status, c.body)
                                         : FakeHttpClient::noReply());
    w.email_field->setText(QStringLiteral("me@firm.in"));
    w.password_field->setText(QStringLiteral("pw"));
    const QString call = QString::fromLatin1(c.call);
    if (call == QStringLiteral("login")) {
        w.login_action->click();
    } else if (call == QStringLiteral("register")) {
        w.show_register();
        w.register_action->click();
    } else {
        // The address answered in the reset prompt has spaces round it.
        s.prompts.textAnswers.push_back(QStringLiteral(" me@firm.in "));
        w.forgot_pass_btn->click();
    }
    s.waitForReply();
    if (QString::fromLatin1(c.title).isEmpty()) {
        EXPECT_TRUE(s.prompts.boxes.empty()) << c.what;
    } else {
        ASSERT_EQ(s.prompts.boxes.size(), 1u) << c.what;
        EXPECT_EQ(s.prompts.boxes[0].kind, c.kind) << c.what;
        EXPECT_EQ(s.prompts.boxes[0].title, QString::fromUtf8(c.title)) << c.what;
        EXPECT_EQ(s.prompts.boxes[0].text, QString::fromUtf8(c.text)) << c.what;
    }
    // A sign-in is expected only for a login case that shows no box.
    const bool success = call == QStringLiteral("login") && QString::fromLatin1(c.title).isEmpty();
    EXPECT_EQ(signedIn.count(), success ? 1 : 0) << c.what;
    // A registration that shows Success also returns the screen to login mode.
    if (call == QStringLiteral("register") &&
        QString::fromUtf8(c.title) == QStringLiteral("Success")) {
        EXPECT_EQ(w.mode, QStringLiteral("login")) << c.what;
    }
}

// Also served with error statuses, to show whether the status or the body decides the box.
const char kOk[] = R"({"status":"success","message":"Welcome"})";

// Login and reset go by the status first: 500 and 503 give Server Error even with kOk.
// Registration goes by the body, so a 500 carrying success still shows Success. The kind given for
// the login success case goes unchecked, since no box is expected.
INSTANTIATE_TEST_SUITE_P(
    Replies, LoginScreenReplyTest,
    ::testing::Values(
        ReplyCase{"login no connection", "login", false, 0, "", Kind::Critical, "Connection Error",
                  "Connection failed or offline."},
        ReplyCase{"login 500 whatever the body", "login", true, 500, kOk, Kind::Critical,
                  "Server Error", "Server is offline."},
        ReplyCase{"login not JSON", "login", true, 200, "<html>", Kind::Critical,
                  "Connection Error", "Connection failed or offline."},
        ReplyCase{"login JSON list", "login", true, 200, "[1,2]", Kind::Critical,
                  "Connection Error", "Connection failed or offline."},
        ReplyCase{"login refused with message", "login", true, 200,
                  R"({"status":"error","message":"Wrong password"})", Kind::Critical,
                  "Login Failed", "Wrong password"},
        ReplyCase{"login refused without message", "login", true, 200, R"({"status":"error"})",
                  Kind::Critical, "Login Failed", "Login failed."},
        ReplyCase{"login success", "login", true, 200, kOk, Kind::Critical, "", ""},
        ReplyCase{"register no connection", "register", false, 0, "", Kind::Critical,
                  "Connection Error", "Registration failed. Please try again."},
        ReplyCase{"register 500 with success", "register", true, 500, kOk, Kind::Information,
                  "Success", "Account Created ✅"},
        ReplyCase{"register JSON number", "register", true, 200, "42", Kind::Critical,
                  "Connection Error", "Registration failed. Please try again."},
        ReplyCase{"register refused", "register", true, 200,
                  R"({"status":"error","message":"Email already registered"})", Kind::Critical,
                  "Error", "Email already registered"},
        ReplyCase{"register refused without message", "register", true, 200, R"({"status":"fail"})",
                  Kind::Critical, "Error", "Registration failed."},
        ReplyCase{"reset no connection", "forgot", false, 0, "", Kind::Critical, "Connection Error",
                  "Could not connect to password reset service. Please try again."},
        ReplyCase{"reset 503", "forgot", true, 503, kOk, Kind::Critical, "Server Error",
                  "Password reset service is temporarily unavailable."},
        ReplyCase{"reset not JSON", "forgot", true, 200, "oops", Kind::Critical, "API Error",
                  "Password reset service returned an unexpected response."},
        ReplyCase{"reset JSON list", "forgot", true, 200, "[]", Kind::Critical, "API Error",
                  "Password reset service returned an unexpected response."},
        ReplyCase{"reset sent without message", "forgot", true, 200, R"({"status":"success"})",
                  Kind::Information, "Success", "Password reset link sent successfully!"},
        ReplyCase{"reset refused", "forgot", true, 200, R"({"status":"error"})", Kind::Critical,
                  "Error", "Failed to send reset link."}));

TEST(LoginScreenCalls, SendsTrimmedFieldsAndFillsTheMissingEmail) {
    Screen s;
    auto& w = s.widget;
    QSignalSpy signedIn(&w, &LoginRegisterWidget::login_success);
    QStringList logLines;
    zubo::setLogSink([&](zubo::LogLevel, const QString& line) { logLines << line; });
    s.http.replies.push_back(FakeHttpClient::reply(200, R"({"status":"success","firm_name":"A"})"));
    // Spaces and a tab round the e-mail, and spaces round the password with one inside it and a
    // plus sign.
    w.email_field->setText(QStringLiteral("  me@firm.in\t"));
    w.password_field->setText(QStringLiteral("  p+ss word  "));
    w.login_action->click();
    s.waitForReply();
    ASSERT_EQ(s.http.calls.size(), 1u);
    EXPECT_TRUE(s.http.calls[0].url.endsWith(QStringLiteral("/login.php")));
    EXPECT_EQ(s.http.calls[0].field(QStringLiteral("email")), QStringLiteral("me@firm.in"));
    // Only the ends are trimmed: the inner space and the plus sign reach the form field as typed.
    EXPECT_EQ(s.http.calls[0].field(QStringLiteral("password")), QStringLiteral("p+ss word"));
    EXPECT_FALSE(s.http.calls[0].field(QStringLiteral("device_id")).isEmpty());
    ASSERT_EQ(signedIn.count(), 1);
    // The signal's first argument is the user map: firm_name comes from the reply and email from
    // the trimmed field.
    const QVariantMap user = signedIn[0][0].toMap();
    EXPECT_EQ(user.value(QStringLiteral("email")).toString(), QStringLiteral("me@firm.in"));
    EXPECT_EQ(user.value(QStringLiteral("firm_name")).toString(), QStringLiteral("A"));

    // A failed registration is logged, but never with the password.
    w.show_register();
    // No reply is queued for this second call, so the registration fails, and that failure is what
    // gets logged.
    for (QLineEdit* f : w.register_fields) f->setText(QStringLiteral(" x "));
    w.register_fields[3]->setText(QStringLiteral(" Secret+1 "));
    w.register_action->click();
    s.waitForReply();
    zubo::setLogSink({});
    ASSERT_EQ(s.http.calls.size(), 2u);
    QStringList keys;
    // The field names in the order they were sent: device_id comes after password, ahead of gstin.
    for (const auto& f : s.http.calls[1].fields) keys << f.first;
    EXPECT_EQ(keys, QStringList({"firm_name", "email", "mobile", "password", "device_id", "gstin",
                                 "referral_code", "address"}));
    EXPECT_EQ(s.http.calls[1].field(QStringLiteral("password")), QStringLiteral("Secret+1"));
    EXPECT_EQ(s.http.calls[1].field(QStringLiteral("gstin")), QStringLiteral("x"));
    EXPECT_FALSE(logLines.isEmpty());
    // The sink saw every log line of both calls, so no line may contain the password.
    for (const QString& line : logLines)
        EXPECT_FALSE(line.contains(QStringLiteral("Secret"))) << line.toStdString();
}

// An account service that does not answer until the test lets its calls go (a stopped service,
// a black hole, plain HTTP behind an https address), or until the call is cancelled.
class HangingHttpClient : public zubo::HttpClient {
public:
    // Installs itself as the HttpClient for its lifetime.
    HangingHttpClient() { zubo::HttpClient::set(this); }
    // Uninstalls itself, lets any waiting call go, then blocks until every call has left postForm,
    // so no worker thread is still inside when the mutex and condition variable are destroyed.
    ~HangingHttpClient() override {
        zubo::HttpClient::set(nullptr);
        std::unique_lock<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return inside_ == 0; });
    }
    zubo::HttpResponse postForm(const QString& url, const zubo::FormFields&,
                                const zubo::HttpOptions& options) override {
        std::unique_lock<std::mutex> lock(mutex_);
        urls_ << url;
        ++inside_;
        // The cancel flag belongs to the caller and is never signalled on changed_, so the loop
        // rechecks it every 10 ms.
        const auto cancelled = [&options] { return options.cancelled && *options.cancelled; };
        while (!released_ && !cancelled()) changed_.wait_for(lock, std::chrono::milliseconds(10));
        // A released call gets the given reply; a cancelled one gets a default HttpResponse.
        zubo::HttpResponse reply = released_ ? reply_ : zubo::HttpResponse{};
        // Calls let go by release or by the destructor do not count as cancelled.
        if (!released_) ++cancelledCalls_;
        --inside_;
        changed_.notify_all();
        return reply;
    }
    zubo::HttpResponse get(const QString& url, const zubo::HttpOptions& options) override {
        // GET calls hang in the same way as form posts.
        return postForm(url, {}, options);
    }
    void release(const zubo::HttpResponse& reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        // The reply is stored under the lock before the flag is set, so a woken call never reads a
        // stale reply.
        reply_ = reply;
        released_ = true;
        changed_.notify_all();
    }
    QStringList urls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return urls_;
    }
    int cancelledCalls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return cancelledCalls_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    QStringList urls_;
    // The number of calls now waiting inside postForm, which the destructor waits to reach zero.
    int inside_ = 0;
    int cancelledCalls_ = 0;
    bool released_ = false;
    zubo::HttpResponse reply_;
};

TEST(LoginScreenCalls, WhileTheServiceIsSilentTheWindowLivesAndTheFormWaits) {
    struct {
        const char* call;
        const char* path;
        const char* body;
        const char* title;
        const char* text;
    } cases[] = {
        {"login", "/login.php", R"({"status":"error","message":"Wrong password"})", "Login Failed",
         "Wrong password"},
        {"register", "/register.php", R"({"status":"error"})", "Error", "Registration failed."},
        {"forgot", "/forgot_password.php", R"({"status":"success"})", "Success",
         "Password reset link sent successfully!"},
    };
    for (const auto& c : cases) {
        const QString call = QString::fromLatin1(c.call);
        Screen s;
        // Built after the Screen, so it is destroyed first, and a call still waiting is let go
        // before the Screen's destructor waits on it.
        HangingHttpClient service;
        auto& w = s.widget;
        w.email_field->setText(QStringLiteral("me@firm.in"));
        w.password_field->setText(QStringLiteral("pw"));
        // The field whose focus must come back; for registration it becomes the register form's
        // password.
        QLineEdit* typedIn = w.password_field;
        if (call == QStringLiteral("login")) {
            typedIn->setFocus();
            w.login_action->click();
        } else if (call == QStringLiteral("register")) {
            w.show_register();
            typedIn = w.register_fields[3];
            typedIn->setFocus();
            w.register_action->click();
        } else {
            typedIn->setFocus();
            s.prompts.textAnswers.push_back(QStringLiteral("me@firm.in"));
            w.forgot_pass_btn->click();
        }
        // One URL seen means the call is now blocked inside the service.
        ASSERT_TRUE(QTest::qWaitFor([&] { return service.urls().size() == 1; }, 10000)) << c.call;
        EXPECT_TRUE(service.urls()[0].endsWith(QString::fromLatin1(c.path))) << c.call;

        // The event loop goes on: a zero-delay timer fires, the window can repaint.
        bool fired = false;
        // The widget is the timer's context, so the timer fires only through the widget's own
        // event loop.
        QTimer::singleShot(0, &w, [&fired] { fired = true; });
        EXPECT_TRUE(QTest::qWaitFor([&fired] { return fired; }, 5000)) << c.call;
        EXPECT_TRUE(w.callPending()) << c.call;
        const std::vector<QWidget*> form = {w.email_field,     typedIn,           w.login_action,
                                            w.register_action, w.forgot_pass_btn, w.login_btn,
                                            w.register_btn};
        for (QWidget* part : form) {
            EXPECT_FALSE(part->isEnabled()) << c.call;
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr) << c.call;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor) << c.call;
        // Pressing again while waiting sends nothing more.
        w.login();
        w.register_();
        w.forgot_password();
        QApplication::processEvents();
        EXPECT_TRUE(s.prompts.boxes.empty()) << c.call;

        // Once released, the single reply gives one box, the form is enabled again, the busy
        // cursor is gone and the focus is restored.
        service.release(FakeHttpClient::reply(200, c.body));
        s.waitForReply();
        ASSERT_EQ(s.prompts.boxes.size(), 1u) << c.call;
        EXPECT_EQ(s.prompts.boxes[0].title, QString::fromUtf8(c.title)) << c.call;
        EXPECT_EQ(s.prompts.boxes[0].text, QString::fromUtf8(c.text)) << c.call;
        EXPECT_EQ(service.urls().size(), 1) << c.call;
        EXPECT_TRUE(w.email_field->isEnabled()) << c.call;
        EXPECT_TRUE(w.login_action->isEnabled()) << c.call;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.call;
        // The operator is back in the field they were in.
        EXPECT_TRUE(typedIn->hasFocus()) << c.call;
    }
}

// Closing the screen while the service is silent ends the call and its thread with the screen:
// nothing of the call is left running to report (or log) after the window is gone.
TEST(LoginScreenCalls, AScreenClosedWhileTheCallWaitsEndsTheCallWithIt) {
    RecordingPrompts prompts;
    HangingHttpClient service;
    // Built on the heap so the test can delete it while the call still waits.
    auto* w = new LoginRegisterWidget;
    QSignalSpy signedIn(w, &LoginRegisterWidget::login_success);
    w->show();
    w->email_field->setText(QStringLiteral("me@firm.in"));
    w->login_action->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.urls().size() == 1; }, 10000));
    // QPointer turns null once the QThread object is destroyed, which is what is checked after the
    // delete.
    QPointer<QThread> call = w->pendingCall();
    ASSERT_FALSE(call.isNull());
    delete w;
    // Null already here means the thread object was gone before delete returned.
    EXPECT_TRUE(call.isNull());
    // The call left through its cancel flag, not through release.
    EXPECT_EQ(service.cancelledCalls(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Any result still queued would arrive now; none shows a box or signals a sign-in.
    QApplication::processEvents();
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_EQ(signedIn.count(), 0);
}

TEST(LoginScreenCalls, CancelledOrEmptyResetSendsNothing) {
    Screen s;
    s.widget.email_field->setText(QStringLiteral(" me@firm.in "));
    // The first click's prompt is cancelled and the second is answered with blanks; neither sends
    // a call.
    s.prompts.textAnswers.push_back(std::nullopt);
    s.prompts.textAnswers.push_back(QStringLiteral("   "));
    s.widget.forgot_pass_btn->click();
    s.widget.forgot_pass_btn->click();
    EXPECT_TRUE(s.http.calls.empty());
    ASSERT_EQ(s.prompts.textPrompts.size(), 2);
    // The recorder joins title, label and default with "|"; the default is the e-mail field,
    // trimmed.
    EXPECT_EQ(s.prompts.textPrompts[0],
              QStringLiteral("Forgot Password|Enter your registered email address:|me@firm.in"));
}

TEST(LoginScreenSlides, RotateEvery3500MsAndWrapAfterTheFifth) {
    Screen s;
    auto& w = s.widget;
    ASSERT_EQ(w.slides.size(), 5);
    // The filled dot marks the current slide.
    EXPECT_EQ(w.dots_label->text(), QStringLiteral("●  ○  ○  ○  ○"));
    EXPECT_EQ(w.slide_label->text(), w.slides[0]);
    s.timing.advance(3499);
    EXPECT_EQ(w.current_slide_idx, 0);
    s.timing.advance(1);
    // The index moves at exactly 3500 ms, but the label keeps the old text while it fades out.
    EXPECT_EQ(w.current_slide_idx, 1);
    EXPECT_EQ(w.slide_label->text(), w.slides[0]);  // still fading out
    // 250 ms later the fade ends, and the new text and dots appear.
    s.timing.advance(250);
    EXPECT_EQ(w.slide_label->text(), w.slides[1]);
    EXPECT_EQ(w.dots_label->text(), QStringLiteral("○  ●  ○  ○  ○"));
    // From 3750 ms this runs to 14250 ms, passing ticks at 7000, 10500 and 14000 ms, so the index
    // reaches 4.
    s.timing.advance(3 * 3500);
    EXPECT_EQ(w.current_slide_idx, 4);
    EXPECT_EQ(w.dots_label->text(), QStringLiteral("○  ○  ○  ○  ●"));
    // The next tick at 17500 ms wraps the index to 0, and by 18000 ms the 250 ms fade has shown
    // the first slide again.
    s.timing.advance(3500 + 250);
    EXPECT_EQ(w.slide_label->text(), w.slides[0]);
}

}  // namespace
