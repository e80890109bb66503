#include "ui/date_field.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QValidator>

#include "common/dates.h"
#include "common/timing.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"

namespace ui {

namespace {

constexpr Qt::KeyboardModifiers kCommandModifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool isSeparator(const QString& text) {
    return text == QLatin1String("-") || text == QLatin1String("/") || text == QLatin1String(".");
}

bool isTypedDigit(const QString& text) {
    return text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128;
}

// A modifier pressed alone is the start of another key (Ctrl of Ctrl+P, Shift of Shift+S), not a
// key of its own.
bool isModifierAlone(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
            return true;
        default:
            return false;
    }
}

// The keys an entry under way takes itself; every other key ends it first.
bool isEntryKey(const QKeyEvent* key) {
    if (isModifierAlone(key->key())) return true;
    if (key->modifiers() & kCommandModifiers) return false;
    const QString text = key->text();
    if (isTypedDigit(text) || isSeparator(text)) return true;
    switch (key->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return true;
        default:
            return false;
    }
}

// Tab leaves a date field as it leaves every other field: the toolkit's field would walk its
// day, month and year instead, which an entry from the day on has no use for. The key goes to
// the field's parent, whose move of the focus starts from the field.
bool moveFocusOn(QWidget* field, const QKeyEvent* key) {
    QWidget* parent = field ? field->parentWidget() : nullptr;
    if (!parent) return false;
    QKeyEvent moved(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
    QCoreApplication::sendEvent(parent, &moved);
    return true;
}

}  // namespace

// The watch over the rest of the program while an entry is under way or its refusal waits: a
// click elsewhere ends the entry before it does anything.
class TypedDateEntry::Outside : public QObject {
public:
    explicit Outside(TypedDateEntry* entry) : QObject(entry), entry_(entry) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return entry_->outsideEvent(watched, event);
    }

private:
    TypedDateEntry* entry_;
};

TypedDateEntry::TypedDateEntry(QDateEdit* field)
    : QObject(field), field_(field), fieldObject_(field), outside_(new Outside(this)) {
    field->installEventFilter(this);
    if (QLineEdit* edit = safe_line_edit(field)) edit->installEventFilter(this);
    // A date set from elsewhere (the calendar, F2, a reopened voucher) ends an entry.
    connect(field, &QDateEdit::dateChanged, this, [this] {
        if (!setting_) setTyping(false);
    });
    if (field->calendarPopup()) watchCalendar();
}

QString TypedDateEntry::typedText() const { return parts_.join(QLatin1Char('-')); }

bool TypedDateEntry::end() {
    if (waiting_) {
        showWaitingRefusal();
        return false;
    }
    if (typing_) return finish(false);
    return true;
}

bool TypedDateEntry::eventFilter(QObject* watched, QEvent* event) {
    if (!qobject_cast<QDateEdit*>(fieldObject_.data())) return false;
    if (watched != field_ && watched != safe_line_edit(field_))
        return calendarEvent(watched, event);
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::MouseButtonPress:
        case QEvent::FocusIn:
            // The pop-up is made when it is first asked for, which a field may do after it was
            // given the entry; it is watched before it can open.
            if (!calendar_ && field_->calendarPopup()) watchCalendar();
            break;
        default:
            break;
    }
    switch (event->type()) {
        case QEvent::FocusIn: {
            if (watched != field_) return false;
            // However the field is reached, the next digit starts a date afresh from the day. A
            // window or pop-up coming back leaves an entry under way as it was.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (typing_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                abandon();
            return false;
        }
        case QEvent::FocusOut: {
            if (watched != field_ || !typing_) return false;
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                finish(true);
            return false;
        }
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            return keyEvent(static_cast<QKeyEvent*>(event));
        default:
            return false;
    }
}

bool TypedDateEntry::keyEvent(QKeyEvent* key) {
    if (key->type() == QEvent::ShortcutOverride) {
        // Before a shortcut acts (a save, F2, Esc, a page's own key) the entry ends. A complete
        // date goes in and the shortcut goes on; a refused entry holds the shortcut back, and
        // its key press, which comes here next, shows the box.
        if (!typing_ || isEntryKey(key)) return false;
        if (typedDate()) {
            finish(false);
            return false;
        }
        key->accept();
        return true;
    }
    if (typing_ && !isEntryKey(key)) {
        // Any other key ends the entry first; a refused one goes no further.
        if (!finish(false)) return true;
    }
    if (isModifierAlone(key->key()) || (key->modifiers() & kCommandModifiers)) return false;
    const QString text = key->text();
    if (isTypedDigit(text)) {
        addDigit(text.at(0));
        return true;
    }
    if (isSeparator(text)) {
        if (typing_) addSeparator();
        return true;
    }
    switch (key->key()) {
        case Qt::Key_Backspace:
            // Reached only when the form's navigation did not take the key: the caret is inside
            // the text. Outside an entry the whole text is selected, so that the next Backspace
            // moves back and the next digit starts a date.
            if (typing_) {
                removeLast();
            } else {
                field_->selectAll();
            }
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A refused entry keeps the key from a dialog's default button.
            if (typing_ && !finish(false)) return true;
            return false;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // A refused entry keeps the focus in the field.
            if (typing_ && !finish(false)) return true;
            return moveFocusOn(field_, key);
        default:
            break;
    }
    // Letters and other marks are no part of a date.
    return !text.isEmpty() && text.at(0).isPrint();
}

void TypedDateEntry::watchCalendar() {
    QCalendarWidget* calendar = field_ ? field_->calendarWidget() : nullptr;
    if (!calendar) return;
    calendar_ = calendar;
    // The calendar's own typing shows the date typed in a box of its own, which reaches the
    // field only on Enter and is lost on Tab; typed there, a date goes to the field's entry.
    calendar->setDateEditEnabled(false);
    calendar->installEventFilter(this);
    for (QAbstractItemView* view : calendar->findChildren<QAbstractItemView*>())
        view->installEventFilter(this);
}

bool TypedDateEntry::calendarEvent(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !calendar_ || !field_) return false;
    if (watched != calendar_ && !calendar_->isAncestorOf(qobject_cast<QWidget*>(watched)))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & kCommandModifiers) return false;
    const QString text = key->text();
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!tab && !isTypedDigit(text) && !isSeparator(text)) return false;
    // Enter and a click put the chosen date into the field themselves.
    const QDate chosen = calendar_->selectedDate();
    const QPointer<QDateEdit> field = field_;
    calendar_->window()->close();
    if (!field) return true;
    field->setFocus(Qt::PopupFocusReason);
    if (tab) {
        // Tab takes the date chosen and leaves the field.
        field->setDate(chosen);
        moveFocusOn(field, key);
    } else {
        // Typing in the pop-up is typing into the field.
        QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), text);
        QCoreApplication::sendEvent(field, &typed);
    }
    return true;
}

bool TypedDateEntry::ownWidget(QWidget* widget) const {
    // The field, its text and its pop-up (a window of its own whose parent is the field).
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (w == field_) return true;
    return false;
}

bool TypedDateEntry::outsideEvent(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || ownWidget(widget)) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A click elsewhere (a save button, the sidebar) ends the entry before it acts; a
            // refused one does nothing. A button that takes the focus has already ended it as
            // the focus left, and the refusal waiting is shown now instead of after the click.
            if (waiting_) {
                showWaitingRefusal();
                return true;
            }
            return typing_ && !finish(false);
        case QEvent::ShortcutOverride:
            if (!waiting_) return false;
            event->accept();
            return true;
        case QEvent::KeyPress:
            if (!waiting_) return false;
            showWaitingRefusal();
            return true;
        default:
            return false;
    }
}

void TypedDateEntry::setTyping(bool typing) {
    typing_ = typing;
    watchOutside();
}

void TypedDateEntry::watchOutside() {
    const bool needed = typing_ || waiting_.has_value();
    if (needed == watchingOutside_) return;
    watchingOutside_ = needed;
    if (needed) {
        qApp->installEventFilter(outside_);
    } else {
        qApp->removeEventFilter(outside_);
    }
}

void TypedDateEntry::addDigit(QChar digit) {
    if (!typing_) {
        setTyping(true);
        parts_ = QStringList{QString()};
    }
    QString& part = parts_.last();
    const int limit = parts_.size() < 3 ? 2 : 4;
    if (part.size() >= limit) return;
    part.append(digit);
    if (parts_.size() < 3 && part.size() == 2) {
        parts_.append(QString());
    }
    showTyped();
    if (parts_.size() == 3 && parts_.last().size() == 4) finish(false);
}

void TypedDateEntry::addSeparator() {
    if (parts_.size() >= 3) return;
    if (parts_.last().isEmpty()) {
        // "15-": the day filled up and the entry moved on by itself; the dash says the same.
        return;
    }
    parts_.append(QString());
    showTyped();
}

void TypedDateEntry::removeLast() {
    // The dash after a full day or month goes with the digit before it: "15-12-" gives "15-1".
    if (parts_.last().isEmpty() && parts_.size() > 1) parts_.removeLast();
    parts_.last().chop(1);
    if (parts_.size() == 1 && parts_.last().isEmpty()) {
        abandon();
        field_->selectAll();
        return;
    }
    showTyped();
}

void TypedDateEntry::showTyped() { setShownText(typedText()); }

void TypedDateEntry::showDate() { setShownText(field_->date().toString(field_->displayFormat())); }

void TypedDateEntry::setShownText(const QString& text) {
    QLineEdit* edit = safe_line_edit(field_);
    if (!edit) return;
    // Unseen by the field: its validator would read a half-typed text as its day, month and year
    // and rewrite it (and keep what it read for the next text it is shown), and its watch on the
    // caret would select a section.
    const QSignalBlocker quiet(edit);
    const QPointer<const QValidator> validator = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(validator);
    edit->deselect();
    edit->setCursorPosition(text.size());
}

void TypedDateEntry::abandon() {
    setTyping(false);
    showDate();
}

QString TypedDateEntry::enteredText() const {
    QString typed = typedText();
    if (typed.endsWith(QLatin1Char('-'))) typed.chop(1);  // the dash the entry added itself
    return typed;
}

std::optional<QDate> TypedDateEntry::typedDate() const {
    const QDate date = zubo::readTypedDate(enteredText());
    if (date.isValid() && date >= field_->minimumDate() && date <= field_->maximumDate())
        return date;
    return std::nullopt;
}

bool TypedDateEntry::finish(bool focus_leaving) {
    setTyping(false);
    if (parts_.size() == 1 && parts_.first().isEmpty()) {
        showDate();
        return true;
    }
    const QString typed = enteredText();
    if (const std::optional<QDate> date = typedDate()) {
        setting_ = true;
        field_->setDate(*date);
        setting_ = false;
        showDate();  // the same date set again leaves the typed text standing otherwise
        if (!focus_leaving) field_->selectAll();
        return true;
    }
    showDate();
    const QString message = zubo::typedDateRefused(typed);
    if (focus_leaving) {
        // Not inside the move of the focus: the box takes the focus itself. The key or click
        // that moved the focus, or a save, shows it sooner.
        waiting_ = message;
        watchOutside();
        zubo::Timing::instance().singleShot(0, this, [this] { showWaitingRefusal(); });
    } else {
        refuseNow(message);
    }
    return false;
}

void TypedDateEntry::showWaitingRefusal() {
    if (!waiting_) return;
    const QString message = *waiting_;
    waiting_.reset();
    watchOutside();
    refuseNow(message);
}

void TypedDateEntry::refuseNow(const QString& message) {
    // The entry may go with its field while the box is open; only the field is used after it.
    const QPointer<QDateEdit> field = field_;
    Prompts::instance().warning(field, QStringLiteral("Invalid Date"), message);
    if (!field || !field->isVisible()) return;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void install_typed_date_entry(QDateEdit* field) {
    if (!field || field->findChild<TypedDateEntry*>(QString(), Qt::FindDirectChildrenOnly)) return;
    new TypedDateEntry(field);
}

bool end_date_entries(QWidget* scope) {
    if (!scope) return true;
    // A box shown for one field may take another away with it.
    QList<QPointer<TypedDateEntry>> entries;
    for (TypedDateEntry* entry : scope->findChildren<TypedDateEntry*>()) entries << entry;
    for (const QPointer<TypedDateEntry>& entry : entries) {
        if (entry && !entry->end()) return false;
    }
    return true;
}

}  // namespace ui
