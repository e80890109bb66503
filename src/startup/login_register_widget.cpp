/*
 * Sign-in and registration screen. The constructor builds the logo, a card with login and register
 * forms in a stack, link buttons and a rotating slide panel. apply_responsive_layout restyles
 * everything from LoginMetrics whenever the size band or the shown form (mode) changes. An event
 * filter drives Enter and Backspace navigation through the fields of the current form. login,
 * forgot_password and register_ run the account call on a worker thread through runAccountCall,
 * which shares pendingCall_, cancelCalls_ and busyCursor_ with setCallPending and the destructor.
 * The reply handlers show prompts, and a successful login emits login_success.
 */
#include "startup/login_register_widget.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOption>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "build_settings.h"
#include "common/numbers.h"
#include "startup/account_service.h"
#include "startup/app_setup.h"
#include "startup/device_id.h"
#include "startup/error_boxes.h"
#include "startup/main_window.h"
#include "ui/file_opener.h"
#include "ui/prompts.h"
#include "ui/scaling.h"

namespace {

// A slide stays up this long before the next fade starts.
const int kSlideIntervalMs = 3500;
// The fade-out and the fade-in each take this long, so a swap spends twice this with reduced
// opacity.
const int kSlideFadeMs = 250;

// Formats a point size as a style-sheet length with a "pt" unit.
QString pt(double value) { return zubo::withFraction(value) + QStringLiteral("pt"); }

QString px(int value) { return QString::number(value) + QStringLiteral("px"); }

// Builds a style-sheet font shorthand, size then family, for the "font:" properties below.
QString face(double points) { return pt(points) + QStringLiteral(" \"Segoe UI\""); }

}  // namespace

// Either dimension below its threshold makes the size compact. For example, 1366x768 is compact
// because 768 < 850, although 1366 >= 1200.
bool LoginMetrics::isCompactSize(const QSize& size) {
    return size.width() < 1200 || size.height() < 850;
}

// The values are positional aggregate initialisers, so each list must keep the declaration order
// of LoginMetrics' members; the first value is the compact flag.
LoginMetrics LoginMetrics::forSize(const QSize& size) {
    if (isCompactSize(size)) {
        return LoginMetrics{true, 16.5, 8.2, 80, 360, 520, 18,   10, 24,  18, 22,  12,
                            9.0,  8.6,  9.8, 32, 12,  8.2, 10.1, 12, 7.5, 8,  7.5, 6.0};
    }
    return LoginMetrics{false, 21.0, 9.8,  120, 420, 560, 30,   14, 34,  26, 32,  18,
                        10.5,  9.4,  11.2, 36,  14,  9.0, 10.9, 14, 8.2, 10, 8.2, 6.8};
}

LoginRegisterWidget::LoginRegisterWidget(QWidget* parent) : QWidget(parent) {
    // The scale is read once, so the sizes scaled in this constructor do not follow later changes
    // of it.
    ui_scale = zubo::app_ui_scale();
    for (const char* slide : zubo::settings::kSlides) slides << QString::fromUtf8(slide);

    outer_ = new QVBoxLayout(this);
    // This stretch and the one added at the end centre all content vertically.
    outer_->addStretch(1);

    logo_ = new QLabel(this);
    logo_->setAlignment(Qt::AlignCenter);
    logoPixmap_.load(zubo::logo_path());
    // A pixmap that failed to load gets a text label under another object name, so the style
    // sheet's logoText rule applies to it and the pixmap scaling in apply_responsive_layout is
    // skipped.
    if (logoPixmap_.isNull()) {
        logo_->setObjectName(QStringLiteral("logoText"));
        logo_->setText(QStringLiteral("ZUBO Logo"));
    } else {
        logo_->setObjectName(QStringLiteral("logo"));
    }
    outer_->addWidget(logo_, 0, Qt::AlignHCenter);

    title_ = new QLabel(QStringLiteral("ZUBO TOQ"), this);
    title_->setObjectName(QStringLiteral("title"));
    title_->setAlignment(Qt::AlignCenter);
    subtitle_ = new QLabel(QStringLiteral("POWERED BY ZUBO HARVELO"), this);
    subtitle_->setObjectName(QStringLiteral("subtitle"));
    subtitle_->setAlignment(Qt::AlignCenter);
    outer_->addWidget(title_);
    outer_->addWidget(subtitle_);

    // The card: tab strip and the two forms.
    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("card"));
    // The shadow is parented to the card and installed as its effect, so it lives as long as the
    // card.
    auto* shadow = new QGraphicsDropShadowEffect(card_);
    shadow->setBlurRadius(30);
    shadow->setColor(QColor(15, 23, 42, 35));
    shadow->setOffset(0, 6);
    card_->setGraphicsEffect(shadow);
    cardLayout_ = new QVBoxLayout(card_);

    auto* tabStrip = new QFrame(card_);
    tabStrip->setObjectName(QStringLiteral("tabStrip"));
    tabLayout_ = new QHBoxLayout(tabStrip);
    ui::setContentsMargins(tabLayout_, 4, 4, 4, 4);
    tabLayout_->setSpacing(4);
    login_btn = new QPushButton(QStringLiteral("Login"), tabStrip);
    login_btn->setObjectName(QStringLiteral("loginTab"));
    register_btn = new QPushButton(QStringLiteral("Register"), tabStrip);
    register_btn->setObjectName(QStringLiteral("registerTab"));
    // Both tabs expand equally and share the strip's width; their height is fixed.
    for (QPushButton* tab : {login_btn, register_btn}) {
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tab->setMinimumHeight(zubo::scaled(36, ui_scale));
        tabLayout_->addWidget(tab);
    }
    connect(login_btn, &QPushButton::clicked, this, &LoginRegisterWidget::show_login);
    connect(register_btn, &QPushButton::clicked, this, &LoginRegisterWidget::show_register);
    cardLayout_->addWidget(tabStrip);

    form_stack = new QStackedWidget(card_);
    form_stack->setObjectName(QStringLiteral("formStack"));

    // The login form is added first and the register form second; show_login and show_register
    // rely on these being indexes 0 and 1.
    auto* loginForm = new QWidget(form_stack);
    loginForm->setObjectName(QStringLiteral("loginForm"));
    loginLayout_ = new QVBoxLayout(loginForm);
    ui::setContentsMargins(loginLayout_, 0, 10, 0, 0);
    // The edits start on the form, and buildField then moves each into its captioned box.
    email_field = new QLineEdit(loginForm);
    password_field = new QLineEdit(loginForm);
    password_field->setEchoMode(QLineEdit::Password);
    loginLayout_->addWidget(buildField(QStringLiteral("Email"), email_field));
    loginLayout_->addWidget(buildField(QStringLiteral("Password"), password_field));
    forgot_pass_btn = new QPushButton(QStringLiteral("Forgot Password?"), loginForm);
    forgot_pass_btn->setObjectName(QStringLiteral("forgot"));
    loginLayout_->addWidget(forgot_pass_btn, 0, Qt::AlignRight);
    login_action = new QPushButton(QStringLiteral("LOGIN"), loginForm);
    login_action->setObjectName(QStringLiteral("loginAction"));
    loginLayout_->addWidget(login_action);
    loginLayout_->addStretch(1);
    connect(forgot_pass_btn, &QPushButton::clicked, this, &LoginRegisterWidget::forgot_password);
    connect(login_action, &QPushButton::clicked, this, &LoginRegisterWidget::login);

    auto* registerForm = new QWidget(form_stack);
    registerForm->setObjectName(QStringLiteral("registerForm"));
    registerLayout_ = new QVBoxLayout(registerForm);
    ui::setContentsMargins(registerLayout_, 0, 10, 0, 0);
    registerGrid_ = new QGridLayout;
    registerGrid_->setSpacing(zubo::scaled(10, ui_scale));
    // The caption order fixes the meaning of register_fields' indexes: 0 Firm Name, 1 Email, 2
    // Mobile, 3 Password, 4 GSTIN, 5 Referral Code, 6 Address. register_, currentOrder and the
    // line below depend on it.
    const QStringList captions = {QStringLiteral("Firm Name"), QStringLiteral("Email"),
                                  QStringLiteral("Mobile"),    QStringLiteral("Password"),
                                  QStringLiteral("GSTIN"),     QStringLiteral("Referral Code"),
                                  QStringLiteral("Address")};
    QList<QWidget*> fieldBoxes;
    for (const QString& caption : captions) {
        auto* edit = new QLineEdit(registerForm);
        register_fields << edit;
        fieldBoxes << buildField(caption, edit);
    }
    register_fields[3]->setEchoMode(QLineEdit::Password);
    // The grid places fields in a different order from their creation, so the indexes here follow
    // the caption list, not the grid position.
    registerGrid_->addWidget(fieldBoxes[0], 0, 0);        // Firm Name
    registerGrid_->addWidget(fieldBoxes[4], 0, 1);        // GSTIN
    registerGrid_->addWidget(fieldBoxes[1], 1, 0);        // Email
    registerGrid_->addWidget(fieldBoxes[2], 1, 1);        // Mobile
    registerGrid_->addWidget(fieldBoxes[3], 2, 0);        // Password
    registerGrid_->addWidget(fieldBoxes[5], 2, 1);        // Referral Code
    registerGrid_->addWidget(fieldBoxes[6], 3, 0, 1, 2);  // Address
    registerLayout_->addLayout(registerGrid_);
    register_action = new QPushButton(QStringLiteral("REGISTER"), registerForm);
    register_action->setObjectName(QStringLiteral("registerAction"));
    registerLayout_->addWidget(register_action);
    registerLayout_->addStretch(1);
    connect(register_action, &QPushButton::clicked, this, &LoginRegisterWidget::register_);

    form_stack->addWidget(loginForm);
    form_stack->addWidget(registerForm);
    cardLayout_->addWidget(form_stack);

    // Puts a widget between two stretches of weight 1 with its own weight 10, so the panel takes
    // most of the row's width up to the maximum width set in apply_responsive_layout.
    auto centred = [this](QWidget* w) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(w, 10);
        row->addStretch(1);
        outer_->addLayout(row);
    };
    centred(card_);
    outer_->addSpacing(zubo::scaled(12, ui_scale));

    links_ = new QFrame(this);
    links_->setObjectName(QStringLiteral("links"));
    linkLayout_ = new QHBoxLayout(links_);
    ui::setContentsMargins(linkLayout_, 15, 10, 15, 10);
    linkLayout_->setSpacing(10);
    linkLayout_->addWidget(buildLinkButton(QStringLiteral("🌐 Website"),
                                           QString::fromUtf8(zubo::settings::kLinkWebsite)));
    linkLayout_->addWidget(buildLinkButton(QStringLiteral("📄 Tally XML Help"),
                                           QString::fromUtf8(zubo::settings::kLinkTallyHelp)));
    linkLayout_->addWidget(buildLinkButton(QStringLiteral("💬 Support Chat"),
                                           QString::fromUtf8(zubo::settings::kLinkSupport)));
    centred(links_);
    outer_->addSpacing(zubo::scaled(12, ui_scale));

    slidePanel_ = new QFrame(this);
    slidePanel_->setObjectName(QStringLiteral("slides"));
    slideLayout_ = new QVBoxLayout(slidePanel_);
    ui::setContentsMargins(slideLayout_, 15, 12, 15, 12);
    slideLayout_->setSpacing(6);
    slide_label = new QLabel(slidePanel_);
    slide_label->setObjectName(QStringLiteral("slideText"));
    slide_label->setAlignment(Qt::AlignCenter);
    slide_label->setWordWrap(true);
    // The label fades through an opacity effect; the animation drives that effect's "opacity"
    // property and is owned by the widget.
    slideOpacity_ = new QGraphicsOpacityEffect(slide_label);
    slideOpacity_->setOpacity(1.0);
    slide_label->setGraphicsEffect(slideOpacity_);
    slideFade_ = new QPropertyAnimation(slideOpacity_, "opacity", this);
    dots_label = new QLabel(slidePanel_);
    dots_label->setObjectName(QStringLiteral("dots"));
    dots_label->setAlignment(Qt::AlignCenter);
    slideLayout_->addWidget(slide_label);
    slideLayout_->addWidget(dots_label);
    centred(slidePanel_);
    outer_->addStretch(1);

    // These buttons never take focus, so keyboard navigation stays on the fields and on
    // login_action.
    for (QPushButton* b : {login_btn, register_btn, forgot_pass_btn, register_action}) {
        b->setFocusPolicy(Qt::NoFocus);
    }
    // This runs after every button, link buttons included, has been created, so all of them get
    // the hand cursor.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setCursor(Qt::PointingHandCursor);
    // The filter goes on every widget that currentOrder can return, so Enter and Backspace
    // navigation reaches each of them.
    for (QWidget* w : QList<QWidget*>{email_field, password_field, login_action}) {
        w->installEventFilter(this);
    }
    for (QLineEdit* e : register_fields) e->installEventFilter(this);

    // Shows the first slide, starts the rotation, and styles the screen for the first time through
    // show_login, because styled_ is still unset.
    apply_slide_text();
    scheduleSlide();
    show_login();
}

QWidget* LoginRegisterWidget::buildField(const QString& caption, QLineEdit* edit) {
    // The box is created under the edit's current parent, and the edit is then reparented into it.
    // The edit must therefore already have a parent, namely its form.
    auto* box = new QWidget(edit->parentWidget());
    box->setObjectName(QStringLiteral("field"));
    auto* column = new QVBoxLayout(box);
    ui::setContentsMargins(column, 0, 0, 0, 0);
    column->setSpacing(6);
    auto* label = new QLabel(caption.toUpper(), box);
    label->setObjectName(QStringLiteral("caption"));
    // Every caption label is kept in captions_.
    captions_ << label;
    edit->setParent(box);
    column->addWidget(label);
    column->addWidget(edit);
    return box;
}

// The URL is captured by value, so each button opens its own address through FileOpener when
// clicked.
QPushButton* LoginRegisterWidget::buildLinkButton(const QString& text, const QString& url) {
    auto* button = new QPushButton(text, links_);
    button->setObjectName(QStringLiteral("link"));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this,
            [url] { ui::FileOpener::instance().openUrl(QUrl(url)); });
    linkButtons_ << button;
    return button;
}

void LoginRegisterWidget::show_login() {
    // The mode is set before restyling because the tab highlight and the restyle guard both read
    // it.
    mode = QStringLiteral("login");
    apply_responsive_layout();
    form_stack->setCurrentIndex(0);
}

void LoginRegisterWidget::show_register() {
    mode = QStringLiteral("register");
    apply_responsive_layout();
    form_stack->setCurrentIndex(1);
}

void LoginRegisterWidget::reset_form() {
    // Only the login fields are cleared; the register fields keep their text.
    email_field->clear();
    password_field->clear();
}

void LoginRegisterWidget::focusEmail() {
    email_field->setFocus(Qt::OtherFocusReason);
    email_field->selectAll();
}

// Tells whether a Ctrl or Alt key press would type a printable character. The filter swallows such
// presses in line edits. Editing shortcuts and AltGr characters pass through.
bool LoginRegisterWidget::typesWithModifier(const QKeyEvent* event) {
    const Qt::KeyboardModifiers held = event->modifiers();
    // Without Ctrl or Alt, the press is ordinary typing and is left to the field.
    if (!(held & (Qt::AltModifier | Qt::ControlModifier))) return false;
    const QString text = event->text();
    // Keys that yield no text or a non-printable first character have nothing to insert.
    if (text.isEmpty() || !text.at(0).isPrint()) return false;
    // Copy, paste, select all and the like stay with the field: they edit, they do not type.
    static const QKeySequence::StandardKey kEditing[] = {QKeySequence::Copy,
                                                         QKeySequence::Paste,
                                                         QKeySequence::Cut,
                                                         QKeySequence::Undo,
                                                         QKeySequence::Redo,
                                                         QKeySequence::SelectAll,
                                                         QKeySequence::Deselect,
                                                         QKeySequence::DeleteStartOfWord,
                                                         QKeySequence::DeleteEndOfWord,
                                                         QKeySequence::DeleteEndOfLine,
                                                         QKeySequence::DeleteCompleteLine};
    for (QKeySequence::StandardKey editing : kEditing) {
        if (event->matches(editing)) return false;
    }
    // Windows reports AltGr as Ctrl+Alt; the character it makes (the "@" of many layouts, the
    // rupee sign) is not the key's own letter or digit and is typed as usual.
    const bool altGrLike = (held & Qt::AltModifier) && (held & Qt::ControlModifier);
    if (altGrLike) {
        // For example, Ctrl+Alt+2 yielding "@" has key Key_2 but text "@", so it is not the key's
        // own character and is typed. Ctrl+Alt+A yielding "a" upper-cases to 'A', which equals
        // Key_A, so it returns true and is swallowed.
        const int key = event->key();
        const bool ownCharacter =
            ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) &&
            text.size() == 1 && text.at(0).toUpper().unicode() == key;
        if (!ownCharacter) return false;
    }
    return true;
}

void LoginRegisterWidget::resizeEvent(QResizeEvent* event) {
    // Every resize calls apply_responsive_layout, whose guard keeps the restyle to changes of size
    // band.
    QWidget::resizeEvent(event);
    apply_responsive_layout();
}

void LoginRegisterWidget::paintEvent(QPaintEvent*) {
    // A plain QWidget subclass draws its style-sheet background only when asked to.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void LoginRegisterWidget::apply_responsive_layout() {
    // The guard below compares only the compact flag and the mode, so a resize within one band
    // changes nothing here.
    const LoginMetrics m = LoginMetrics::forSize(size());
    // Restyling is costly and resizes are many: only a change of size band or of form restyles.
    if (styled_ && m.compact == metrics_.compact && styledMode_ == mode) return;
    metrics_ = m;
    styled_ = true;
    styledMode_ = mode;

    ui::setContentsMargins(outer_, m.outer_margin, m.outer_margin, m.outer_margin, m.outer_margin);
    outer_->setSpacing(m.outer_spacing);
    ui::setContentsMargins(cardLayout_, m.card_side, m.card_top, m.card_side, m.card_bottom);
    cardLayout_->setSpacing(m.card_spacing);
    loginLayout_->setSpacing(m.card_spacing);
    registerLayout_->setSpacing(m.card_spacing);
    // The card, links and slide panels share one width range, so they line up in the column.
    for (QFrame* panel : {card_, links_, slidePanel_}) {
        panel->setMinimumWidth(m.panel_min_w);
        panel->setMaximumWidth(m.panel_max_w);
    }
    // The logo is always scaled from the unscaled original in logoPixmap_, so repeated restyles do
    // not degrade it.
    if (!logoPixmap_.isNull()) {
        logo_->setPixmap(logoPixmap_.scaled(m.logo_px, m.logo_px, Qt::KeepAspectRatio,
                                            Qt::SmoothTransformation));
    }

    const QString active = QStringLiteral(
        "background: rgba(255, 255, 255, 0.6); color: #1d4ed8; font-weight: 700;"
        " border: 1px solid rgba(255, 255, 255, 0.5);");
    const QString idle =
        QStringLiteral("background: transparent; color: #475569; font-weight: 500; border: none;");
    // The mode decides which tab gets the active style. When login is shown, login gets active and
    // register gets idle; otherwise the reverse.
    const bool loginShown = mode == QStringLiteral("login");

    QString sheet;
    sheet += QStringLiteral(
        "LoginRegisterWidget { background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
        " stop:0 #f1f6f9, stop:0.5 #e2ecf2, stop:1 #cbdee9); }\n"
        "QWidget#loginForm, QWidget#registerForm, QStackedWidget#formStack, QWidget#field"
        " { background: transparent; }\n");
    sheet += QStringLiteral(
                 "QLabel#title { font: %1; font-weight: 800; color: #1d4ed8;"
                 " background: transparent; }\n")
                 .arg(face(m.title_pt));
    sheet += QStringLiteral(
                 "QLabel#subtitle { font: %1; font-weight: 700; color: #38bdf8;"
                 " background: transparent; }\n")
                 .arg(face(m.subtitle_pt));
    sheet += QStringLiteral(
        "QLabel#logoText { font: 15pt \"Segoe UI\"; font-weight: bold;"
        " color: #111827; }\n");
    sheet += QStringLiteral(
        "QFrame#card { background: rgba(255, 255, 255, 0.45); border: 1px solid"
        " rgba(255, 255, 255, 0.6); border-radius: 24px; }\n"
        "QFrame#tabStrip { background: rgba(255, 255, 255, 0.25); border: 1px solid"
        " rgba(255, 255, 255, 0.4); border-radius: 16px; padding: 2px; }\n");
    sheet += QStringLiteral(
                 "QPushButton#loginTab, QPushButton#registerTab { font: %1;"
                 " border-radius: 12px; }\n")
                 .arg(face(m.tab_pt));
    sheet += QStringLiteral("QPushButton#loginTab { %1 }\nQPushButton#registerTab { %2 }\n")
                 .arg(loginShown ? active : idle, loginShown ? idle : active);
    sheet += QStringLiteral(
        "QPushButton#loginTab:hover, QPushButton#registerTab:hover { color: #1d4ed8;"
        " background: rgba(255, 255, 255, 0.4); }\n");
    sheet += QStringLiteral("QLabel#caption { font: %1; font-weight: 700; color: #475569; }\n")
                 .arg(face(m.caption_pt));
    sheet += QStringLiteral(
                 "QLineEdit { font: %1; min-height: %2; padding: 0px %3;"
                 " background: rgba(255, 255, 255, 0.35); border: 1px solid"
                 " rgba(255, 255, 255, 0.5); border-radius: 12px; color: #0f172a; }\n"
                 "QLineEdit:focus { border: 2px solid #38bdf8;"
                 " background: rgba(255, 255, 255, 0.65); }\n")
                 .arg(face(m.edit_pt), px(m.edit_min_h), px(m.edit_pad));
    sheet += QStringLiteral(
                 "QPushButton#forgot { font: %1; font-weight: 600; color: #0ea5e9;"
                 " background: transparent; border: none; padding-top: 2px;"
                 " padding-bottom: 5px; text-align: right; }\n"
                 "QPushButton#forgot:hover { color: #0284c7; text-decoration: underline; }\n")
                 .arg(face(m.forgot_pt));
    sheet += QStringLiteral(
                 "QPushButton#loginAction, QPushButton#registerAction { font: %1;"
                 " font-weight: bold; padding: %2; color: white; border: none;"
                 " border-radius: 12px; margin-top: 8px; }\n")
                 .arg(face(m.action_pt), px(m.action_pad));
    sheet += QStringLiteral(
        "QPushButton#loginAction { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
        " stop:0 #38bdf8, stop:1 #3b82f6); }\n"
        "QPushButton#loginAction:hover { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
        " stop:0 #0ea5e9, stop:1 #2563eb); }\n"
        "QPushButton#registerAction { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
        " stop:0 #0d9488, stop:1 #059669); }\n"
        "QPushButton#registerAction:hover { background: qlineargradient(x1:0, y1:0, x2:1,"
        " y2:0, stop:0 #0f766e, stop:1 #047857); }\n"
        "QFrame#links, QFrame#slides { background: rgba(255, 255, 255, 0.4); border: 1px"
        " solid rgba(255, 255, 255, 0.55); border-radius: 16px; }\n");
    sheet += QStringLiteral(
                 "QPushButton#link { font: %1; font-weight: bold; padding: %2;"
                 " background: rgba(255, 255, 255, 0.75); color: #1d4ed8; border: 1px solid"
                 " rgba(29, 78, 216, 0.2); border-radius: 10px; }\n"
                 "QPushButton#link:hover { background: rgba(29, 78, 216, 0.08); color: #1e40af;"
                 " border: 1px solid #1d4ed8; }\n")
                 .arg(face(m.link_pt), px(m.link_pad));
    sheet += QStringLiteral("QLabel#slideText { font: %1; font-weight: 600; color: #334155; }\n")
                 .arg(face(m.slide_pt));
    sheet += QStringLiteral("QLabel#dots { font: %1; font-weight: bold; color: #1d4ed8; }\n")
                 .arg(face(m.dots_pt));
    // The whole sheet is rebuilt and applied in one call. The action buttons are resized
    // afterwards so their height follows the new fonts and padding.
    ui::custom_setStyleSheet(this, sheet);
    keepActionButtonsRound();
}

void LoginRegisterWidget::keepActionButtonsRound() {
    // The shown sheet compacts the compact padding of 12 px to 4 px; the bar left is then lower
    // than its two 12 px corners, and Qt draws it square. The buttons keep the height of their
    // text line and the padding as designed (below the 8 px margin), so they still read as
    // buttons.
    const double factor = ui::get_dpi_scale();
    for (QPushButton* button : {login_action, register_action}) {
        // Polishing first makes fontMetrics reflect the font that the style sheet just set.
        button->ensurePolished();
        const int height = ui::scaled(8, factor) + button->fontMetrics().height() +
                           2 * ui::scaled(metrics_.action_pad, factor);
        button->setMinimumHeight(height);
    }
}

QString LoginRegisterWidget::dots_text() const {
    // Builds one marker per slide, filled for the current one and hollow for the rest, joined by
    // two spaces. For example, three slides at index 1 give "○  ●  ○".
    QStringList dots;
    for (int i = 0; i < slides.size(); ++i) {
        dots << (i == current_slide_idx ? QStringLiteral("●") : QStringLiteral("○"));
    }
    return dots.join(QStringLiteral("  "));
}

void LoginRegisterWidget::apply_slide_text() {
    // value() yields an empty string for an index outside the list, so an empty slide list shows
    // no text instead of failing.
    slide_label->setText(slides.value(current_slide_idx));
    dots_label->setText(dots_text());
}

// Each firing advances the slide and schedules the next one, so the rotation continues as a chain
// of single shots with this widget as context.
void LoginRegisterWidget::scheduleSlide() {
    zubo::Timing::instance().singleShot(kSlideIntervalMs, this, [this] {
        next_slide();
        scheduleSlide();
    });
}

void LoginRegisterWidget::next_slide() {
    // With no slides, nothing rotates and the dots stay empty.
    if (slides.isEmpty()) return;
    // Wraps around at the end. For example, with four slides, index 3 becomes 0.
    current_slide_idx = (current_slide_idx + 1) % slides.size();
    // Stopping first replaces any fade still running, so the new fade-out always starts from full
    // opacity.
    slideFade_->stop();
    slideFade_->setDuration(kSlideFadeMs);
    slideFade_->setStartValue(1.0);
    slideFade_->setEndValue(0.0);
    slideFade_->start();
    // The swap is driven by the timing seam, not by the animation, so it happens exactly once a
    // fade-out has had its time, whatever the animation clock does.
    zubo::Timing::instance().singleShot(kSlideFadeMs, this, [this] {
        apply_slide_text();
        slideFade_->stop();
        slideFade_->setStartValue(0.0);
        slideFade_->setEndValue(1.0);
        slideFade_->start();
    });
}

// Lists the widgets that Enter and Backspace step through for the shown form. Widgets of the
// hidden form are absent, so the filter ignores them.
QList<QWidget*> LoginRegisterWidget::currentOrder() const {
    if (mode == QStringLiteral("login")) return {email_field, password_field, login_action};
    // Firm Name, GSTIN, Email, Mobile, Password, Referral Code, Address: the grid read row by row.
    return {register_fields[0], register_fields[4], register_fields[1], register_fields[2],
            register_fields[3], register_fields[5], register_fields[6]};
}

// Handles only key presses on the watched widgets: it swallows modifier typing in line edits,
// moves forward on Enter and back on Backspace, and wraps at both ends.
bool LoginRegisterWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The work area's keys mean nothing here; they must not leave an "a" or a "1" in a field.
    if (qobject_cast<QLineEdit*>(watched) && typesWithModifier(key)) return true;
    const QList<QWidget*> order = currentOrder();
    const int index = order.indexOf(qobject_cast<QWidget*>(watched));
    // A widget not in the current order, such as a field of the hidden form, gets default
    // handling.
    if (index < 0) return QWidget::eventFilter(watched, event);

    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter on Password (index 1) reaches login_action and clicks it. On login_action itself,
        // Enter wraps to the email field. On Address, the last register field, Enter wraps to Firm
        // Name because register_action is not in the order.
        QWidget* next = order[(index + 1) % order.size()];
        if (auto* button = qobject_cast<QPushButton*>(next)) {
            button->click();
        } else {
            next->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }
    if (key->key() == Qt::Key_Backspace) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // Inside text, Backspace deletes as usual. Only at position 0, or on a button, does it
        // move back, for example from email (index 0) to (0 - 1 + 3) % 3 = 2, login_action.
        if (edit && edit->cursorPosition() > 0) return false;
        order[(index - 1 + order.size()) % order.size()]->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

LoginRegisterWidget::~LoginRegisterWidget() {
    // A call still in flight gives up and its thread ends here, before the screen goes; the
    // finished thread is then deleted with the other children.
    if (pendingCall_) {
        // Setting the shared flag asks the running call to give up, and the wait keeps the worker
        // from outliving the widget whose thread object it is.
        cancelCalls_->store(true);
        pendingCall_->wait();
    }
    // The override cursor pushed by setCallPending is popped here if a call was still pending.
    if (busyCursor_) QApplication::restoreOverrideCursor();
}

zubo::AccountService LoginRegisterWidget::accountService() const {
    // Each call gets a fresh service sharing cancelCalls_, so the destructor's flag reaches
    // whichever call is running.
    return zubo::AccountService(zubo::AccountService::baseUrl(), cancelCalls_);
}

void LoginRegisterWidget::setCallPending(bool pending) {
    // busyCursor_ makes the override cursor pushed once and restored once, however often this is
    // called.
    if (pending) {
        // Disabling the card takes the focus away; it goes back where it was afterwards, so a
        // refused sign-in leaves the operator in the field they pressed Enter in.
        focusBeforeCall_ = QApplication::focusWidget();
        card_->setEnabled(false);
        if (!busyCursor_) QApplication::setOverrideCursor(Qt::BusyCursor);
        busyCursor_ = true;
        return;
    }
    card_->setEnabled(true);
    if (busyCursor_) QApplication::restoreOverrideCursor();
    busyCursor_ = false;
    // Focus goes back only to a widget still visible and still inside this screen; otherwise it
    // stays where Qt put it.
    if (focusBeforeCall_ && focusBeforeCall_->isVisible() && isAncestorOf(focusBeforeCall_)) {
        focusBeforeCall_->setFocus(Qt::OtherFocusReason);
    }
    focusBeforeCall_ = nullptr;
}

void LoginRegisterWidget::runAccountCall(std::function<zubo::AccountReply()> call,
                                         std::function<void(const zubo::AccountReply&)> onReply) {
    // The service may take its full time-outs to answer (or not answer at all); the window must
    // keep painting meanwhile, so the blocking call runs elsewhere. Nothing of this widget is
    // touched on that thread: the call gets copies of the fields it sends.
    auto reply = std::make_shared<zubo::AccountReply>();
    QThread* thread = QThread::create([reply, call = std::move(call)] {
        try {
            *reply = call();
        } catch (const std::exception& e) {
            *reply = zubo::AccountReply{};
            reply->error = QString::fromUtf8(e.what());
        } catch (...) {
            *reply = zubo::AccountReply{};
            reply->error = QStringLiteral("The account call failed");
        }
    });
    // Parenting the thread to the widget ties its lifetime to the screen until deleteLater frees
    // it after it finishes.
    thread->setParent(this);
    pendingCall_ = thread;
    setCallPending(true);
    // finished is emitted on the worker thread; with this widget as the context the slot runs
    // queued on the UI thread, and not at all once the widget is gone.
    connect(thread, &QThread::finished, this, [this, reply, onReply = std::move(onReply)] {
        // The pending pointer is cleared and the card re-enabled before the handler runs, so the
        // handler sees the screen in its idle state.
        pendingCall_ = nullptr;
        setCallPending(false);
        onReply(*reply);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void LoginRegisterWidget::login() {
    if (callPending()) return;
    // Both values are trimmed, so spaces at the ends of the password are dropped as well.
    // Everything the worker needs is captured by value here on the UI thread.
    const QString email = email_field->text().trimmed();
    const QString password = password_field->text().trimmed();
    const QString deviceId = zubo::device_id();
    runAccountCall([service = accountService(), email, password,
                    deviceId]() mutable { return service.login(email, password, deviceId); },
                   [this, email](const zubo::AccountReply& reply) { onLoginReply(reply, email); });
}

void LoginRegisterWidget::onLoginReply(const zubo::AccountReply& reply, const QString& email) {
    // Checks run in this order: no reply, non-200 status, a reply that is not an object, then the
    // reply's own success. Only a reply passing all four signs in.
    auto& prompts = ui::Prompts::instance();
    if (reply.kind == zubo::AccountReply::Kind::NoReply) {
        prompts.critical(this, QStringLiteral("Connection Error"),
                         QStringLiteral("Connection failed or offline."));
        return;
    }
    if (reply.status != 200) {
        prompts.critical(this, QStringLiteral("Server Error"),
                         QStringLiteral("Server is offline."));
        return;
    }
    if (reply.kind != zubo::AccountReply::Kind::Object) {
        prompts.critical(this, QStringLiteral("Connection Error"),
                         QStringLiteral("Connection failed or offline."));
        return;
    }
    if (!reply.isSuccess()) {
        prompts.critical(this, QStringLiteral("Login Failed"),
                         reply.messageOr(QStringLiteral("Login failed.")));
        return;
    }
    QVariantMap user = reply.object.toVariantMap();
    // A user object without an email gets the one typed in, so receivers of login_success always
    // find one.
    if (user.value(QStringLiteral("email")).toString().isEmpty()) {
        user.insert(QStringLiteral("email"), email);
    }
    emit login_success(user);
}

void LoginRegisterWidget::forgot_password() {
    if (callPending()) return;
    auto& prompts = ui::Prompts::instance();
    // The dialog is prefilled with the login email. A cancelled dialog, or an entry that is blank
    // after trimming, starts no call.
    const auto entry = prompts.getText(this, QStringLiteral("Forgot Password"),
                                       QStringLiteral("Enter your registered email address:"),
                                       email_field->text().trimmed());
    if (!entry || entry->trimmed().isEmpty()) return;
    runAccountCall([service = accountService(),
                    email = entry->trimmed()]() mutable { return service.forgotPassword(email); },
                   [this](const zubo::AccountReply& reply) { onResetReply(reply); });
}

void LoginRegisterWidget::onResetReply(const zubo::AccountReply& reply) {
    // No reply and a non-object reply go through show_safe_error, which also logs reply.error. A
    // bad HTTP status gets a plain box.
    auto& prompts = ui::Prompts::instance();
    if (reply.kind == zubo::AccountReply::Kind::NoReply) {
        zubo::show_safe_error(
            this, QStringLiteral("Connection Error"),
            QStringLiteral("Could not connect to password reset service. Please try again."),
            reply.error);
        return;
    }
    if (reply.status != 200) {
        prompts.critical(this, QStringLiteral("Server Error"),
                         QStringLiteral("Password reset service is temporarily unavailable."));
        return;
    }
    if (reply.kind != zubo::AccountReply::Kind::Object) {
        zubo::show_safe_error(
            this, QStringLiteral("API Error"),
            QStringLiteral("Password reset service returned an unexpected response."), reply.error);
        return;
    }
    if (reply.isSuccess()) {
        prompts.information(
            this, QStringLiteral("Success"),
            reply.messageOr(QStringLiteral("Password reset link sent successfully!")));
        return;
    }
    prompts.critical(this, QStringLiteral("Error"),
                     reply.messageOr(QStringLiteral("Failed to send reset link.")));
}

void LoginRegisterWidget::register_() {
    if (callPending()) return;
    // The indexes follow the caption order set in the constructor, not the grid layout.
    zubo::RegistrationForm form;
    form.firm_name = register_fields[0]->text().trimmed();
    form.email = register_fields[1]->text().trimmed();
    form.mobile = register_fields[2]->text().trimmed();
    form.password = register_fields[3]->text().trimmed();
    form.gstin = register_fields[4]->text().trimmed();
    form.referral_code = register_fields[5]->text().trimmed();
    form.address = register_fields[6]->text().trimmed();
    const QString deviceId = zubo::device_id();
    runAccountCall([service = accountService(), form,
                    deviceId]() mutable { return service.registerAccount(form, deviceId); },
                   [this](const zubo::AccountReply& reply) { onRegisterReply(reply); });
}

void LoginRegisterWidget::onRegisterReply(const zubo::AccountReply& reply) {
    auto& prompts = ui::Prompts::instance();
    // The registration's HTTP status is not looked at: only the reply's own "status" counts.
    if (reply.kind != zubo::AccountReply::Kind::Object) {
        zubo::show_safe_error(this, QStringLiteral("Connection Error"),
                              QStringLiteral("Registration failed. Please try again."),
                              reply.error);
        return;
    }
    if (reply.isSuccess()) {
        prompts.information(this, QStringLiteral("Success"), QStringLiteral("Account Created ✅"));
        // On success the screen returns to the login form, and its fields keep whatever they held.
        show_login();
        // The field that had the focus is on the hidden register form; Qt would pass the focus
        // on to Password, and the e-mail typed next would go there.
        focusEmail();
        return;
    }
    prompts.critical(this, QStringLiteral("Error"),
                     reply.messageOr(QStringLiteral("Registration failed.")));
}
