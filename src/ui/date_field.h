// Typing into a date field. The digits of a date in the order it is shown (dd-MM-yyyy) fill the
// field from the day on, however the field was reached (Enter, Backspace, Tab, Shift+Tab, a
// click), with separators or without: "31-03-2026" and "31032026" both give 31-03-2026. The
// toolkit's own date field types into whichever section the caret was last in, and turns a day
// the month lacks into another date; here a typed text that is no date is refused with a box
// naming it, and the field keeps the date it had.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QDateEdit;
class QEvent;

namespace ui {

class TypedDateEntry : public QObject {
    Q_OBJECT
public:
    explicit TypedDateEntry(QDateEdit* field);

    // Whether an entry is under way, and its text as shown ("15-1").
    bool typing() const { return typing_; }
    QString typedText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addDigit(QChar digit);
    void addSeparator();
    void removeLast();
    void showTyped();
    // Ends the entry: a complete date goes into the field; any other text is refused and the
    // field shows its date again. A refusal found while the focus moves away is shown at the
    // next turn of the event loop, and the field then takes the focus back.
    void finish(bool focus_leaving);
    // Drops the entry, the field showing its date again.
    void abandon();
    void showDate();
    void setShownText(const QString& text);

    QPointer<QDateEdit> field_;
    // The same field seen as an object alone: while it is being destroyed its line edit still
    // sends events here, and the field is then no longer a date edit to be cast to.
    QPointer<QObject> fieldObject_;
    QStringList parts_;  // day, month, year, as far as typed
    bool typing_ = false;
    bool setting_ = false;  // the entry itself is setting the date
};

// Gives a date field the typed entry (configure_date_edit does so for every date field).
void install_typed_date_entry(QDateEdit* field);

}  // namespace ui
