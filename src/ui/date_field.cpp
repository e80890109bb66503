#include "ui/date_field.h"

#include <QCoreApplication>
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

bool isSeparator(const QString& text) {
    return text == QLatin1String("-") || text == QLatin1String("/") || text == QLatin1String(".");
}

}  // namespace

TypedDateEntry::TypedDateEntry(QDateEdit* field)
    : QObject(field), field_(field), fieldObject_(field) {
    field->installEventFilter(this);
    if (QLineEdit* edit = safe_line_edit(field)) edit->installEventFilter(this);
    // A date set from elsewhere (the calendar, F2, a reopened voucher) ends an entry.
    connect(field, &QDateEdit::dateChanged, this, [this] {
        if (!setting_) typing_ = false;
    });
}

QString TypedDateEntry::typedText() const { return parts_.join(QLatin1Char('-')); }

bool TypedDateEntry::eventFilter(QObject* watched, QEvent* event) {
    if (!qobject_cast<QDateEdit*>(fieldObject_.data())) return false;
    switch (event->type()) {
        case QEvent::FocusIn: {
            if (watched != field_) return false;
            // However the field is reached, the next digit starts a date afresh from the day. A
            // window or pop-up coming back leaves an entry under way as it was.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                typing_ = false;
            return false;
        }
        case QEvent::FocusOut: {
            if (watched != field_ || !typing_) return false;
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                finish(true);
            return false;
        }
        case QEvent::KeyPress:
            break;
        default:
            return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        if (typing_) abandon();
        return false;
    }
    const QString text = key->text();
    if (text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128) {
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
            if (typing_) finish(false);
            return false;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Tab leaves the field, as on every other field: the toolkit's field would walk its
            // day, month and year instead, which an entry from the day on has no use for. The
            // key goes to the field's parent, whose move of the focus starts from the field.
            if (QWidget* parent = field_->parentWidget()) {
                QKeyEvent moved(key->type(), key->key(), key->modifiers(), key->text());
                QCoreApplication::sendEvent(parent, &moved);
                return true;
            }
            return false;
        default:
            break;
    }
    if (typing_) abandon();
    // Letters and other marks are no part of a date.
    return !text.isEmpty() && text.at(0).isPrint();
}

void TypedDateEntry::addDigit(QChar digit) {
    if (!typing_) {
        typing_ = true;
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
    typing_ = false;
    showDate();
}

void TypedDateEntry::finish(bool focus_leaving) {
    typing_ = false;
    QString typed = typedText();
    if (typed.endsWith(QLatin1Char('-'))) typed.chop(1);  // the dash the entry added itself
    if (parts_.size() == 1 && parts_.first().isEmpty()) {
        showDate();
        return;
    }
    const QDate date = zubo::readTypedDate(typed);
    if (date.isValid() && date >= field_->minimumDate() && date <= field_->maximumDate()) {
        setting_ = true;
        field_->setDate(date);
        setting_ = false;
        showDate();  // the same date set again leaves the typed text standing otherwise
        if (!focus_leaving) field_->selectAll();
        return;
    }
    showDate();
    const QString message = zubo::typedDateRefused(typed);
    const QPointer<QDateEdit> field = field_;
    const auto refuse = [field, message] {
        if (!field) return;
        Prompts::instance().warning(field, QStringLiteral("Invalid Date"), message);
        if (!field || !field->isVisible()) return;
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    };
    if (focus_leaving) {
        // Not inside the move of the focus: the box takes the focus itself.
        zubo::Timing::instance().singleShot(0, field_, refuse);
    } else {
        refuse();
    }
}

void install_typed_date_entry(QDateEdit* field) {
    if (!field || field->findChild<TypedDateEntry*>(QString(), Qt::FindDirectChildrenOnly)) return;
    new TypedDateEntry(field);
}

}  // namespace ui
