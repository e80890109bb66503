// Typing into a date field. The digits of a date in the order it is shown (dd-MM-yyyy) fill the
// field from the day on, however the field was reached (Enter, Backspace, Tab, Shift+Tab, a
// click), with separators or without: "31-03-2026" and "31032026" both give 31-03-2026. The
// toolkit's own date field types into whichever section the caret was last in, and turns a day
// the month lacks into another date; here a typed text that is no date is refused with a box
// naming it, and the field keeps the date it had.
//
// An entry under way is never dropped without a word. Whatever the operator does next that is no
// part of it (a save key or any other shortcut, a click anywhere else, a key that leaves the
// field) ends it first: a complete date goes into the field and the key or click goes on; any
// other text is refused with the box, and the key or click does nothing. A save started from the
// program's own code ends the entries of its page the same way (end_date_entries), so no save
// reads the date the field held before. The calendar pop-up takes no typing of its own: what is
// typed there goes to the field's entry; a date chosen in it goes into the field by Enter, a
// click, or Tab, which leaves the field as Tab does.
#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>

class QCalendarWidget;
class QDateEdit;
class QEvent;
class QKeyEvent;
class QWidget;

namespace ui {

class TypedDateEntry : public QObject {
    Q_OBJECT
public:
    explicit TypedDateEntry(QDateEdit* field);

    // Whether an entry is under way, and its text as shown ("15-1").
    bool typing() const { return typing_; }
    QString typedText() const;

    // Ends an entry under way, and shows a refusal still waiting to be shown. False when the
    // field holds no date it was given: its box has been shown.
    bool end();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Outside;

    bool keyEvent(QKeyEvent* key);
    bool calendarEvent(QObject* watched, QEvent* event);
    // Events anywhere else in the program while an entry is under way or a refusal waits.
    bool outsideEvent(QObject* watched, QEvent* event);
    bool ownWidget(QWidget* widget) const;
    void watchCalendar();

    // The entry as typed, without the dash it added itself after a full day or month.
    QString enteredText() const;
    // The date the entry gives the field: none when it is no date, or one the field refuses.
    std::optional<QDate> typedDate() const;
    void addDigit(QChar digit);
    void addSeparator();
    void removeLast();
    void showTyped();
    // Ends the entry: a complete date goes into the field; any other text is refused and the
    // field shows its date again. A refusal found while the focus moves away waits for the next
    // turn of the event loop, or for the key or click that moved it, whichever comes first; the
    // field then takes the focus back. False when refused.
    bool finish(bool focus_leaving);
    void refuseNow(const QString& message);
    void showWaitingRefusal();
    // Drops the entry, the field showing its date again: only when nothing typed is left.
    void abandon();
    void setTyping(bool typing);
    void watchOutside();
    void showDate();
    void setShownText(const QString& text);

    QPointer<QDateEdit> field_;
    // The same field seen as an object alone: while it is being destroyed its line edit still
    // sends events here, and the field is then no longer a date edit to be cast to.
    QPointer<QObject> fieldObject_;
    QPointer<QCalendarWidget> calendar_;  // the calendar pop-up's calendar, once watched
    QObject* outside_ = nullptr;          // the program-wide watch
    QStringList parts_;                   // day, month, year, as far as typed
    std::optional<QString> waiting_;      // a refusal not shown yet
    bool typing_ = false;
    bool setting_ = false;          // the entry itself is setting the date
    bool watchingOutside_ = false;  // outside_ is the program's event filter
};

// Gives a date field the typed entry (configure_date_edit does so for every date field).
void install_typed_date_entry(QDateEdit* field);

// Ends the entry under way in every date field inside `scope` (the field itself, a page, a
// dialog) before what it holds is read: a complete date goes in; any other text is refused with
// the box naming it. Every save of a voucher and every dialog that reads its dates asks this
// first, and stops when it answers false.
bool end_date_entries(QWidget* scope);

}  // namespace ui
