#include "ui/dropdown_keys.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>

#include "common/timing.h"
#include "ui/dropdown_delegate.h"
#include "ui/dropdown_search_proxy.h"
#include "ui/dropdown_state.h"
#include "ui/tally_dropdown.h"

namespace ui {

namespace {

constexpr int kSearchDelayMs = 35;
constexpr int kCommitSkipMs = 250;
constexpr int kEscapeSkipMs = 350;
constexpr int kFocusOpenDelayMs = 10;
constexpr int kPageRows = 10;

const char kAppFilterProperty[] = "_global_tally_dropdown_filter";
const char kMarkStrict[] = "_tally_strict_enter_installed";
const char kMarkTextEdited[] = "_tally_text_edited_connected";
const char kMarkCompleterActivated[] = "_tally_activated_connected";

zubo::Timing& timing() { return zubo::Timing::instance(); }
std::int64_t nowMs() { return timing().nowMs(); }

bool marked(QObject* obj, const char* mark) { return obj->property(mark).toBool(); }
void mark(QObject* obj, const char* name) { obj->setProperty(name, true); }

bool isMoveKey(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
           key == Qt::Key_PageDown;
}

// True when text equals some entry's text (or trimmed text), ignoring case.
bool equalsSomeEntry(QComboBox* combo, const QString& text) {
    const int n = combo->count();
    for (int i = 0; i < n; ++i) {
        const QString item = combo->itemText(i);
        if (item.compare(text, Qt::CaseInsensitive) == 0 ||
            item.trimmed().compare(text, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The commit's way of applying a text: the first entry whose text or trimmed text equals it
// becomes the current entry; otherwise the edit text is set to it when setEditText is true.
void applyCommitText(QComboBox* combo, const QString& text, bool setEditText) {
    if (text.isEmpty()) return;
    SuppressSearch suppress(combo);
    const int n = combo->count();
    for (int i = 0; i < n; ++i) {
        const QString item = combo->itemText(i);
        if (item.compare(text, Qt::CaseInsensitive) == 0 ||
            item.trimmed().compare(text, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    if (setEditText) combo->setEditText(text);
}

void selectAllWhenPossible(QWidget* widget) {
    if (auto* le = qobject_cast<QLineEdit*>(widget)) {
        le->selectAll();
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        spin->selectAll();
    } else if (auto* text = qobject_cast<QTextEdit*>(widget)) {
        text->selectAll();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        plain->selectAll();
    }
}

// The name an entry stands for: its label without the balance or stock figure and, for a
// ledger shown as "NAME (GROUP)", without the group.
QString entryName(const QString& text) {
    QString name = split_balance_text(text).name.trimmed();
    if (name.endsWith(QLatin1Char(')'))) {
        const int group = name.lastIndexOf(QStringLiteral(" ("));
        if (group > 0) return name.left(group).trimmed();
    }
    return name;
}

// The first entry whose label or name equals text (trimmed, any letter case); -1 when none.
int exactEntry(QComboBox* combo, const QString& text) {
    const int n = combo->count();
    for (int i = 0; i < n; ++i) {
        const QString item = combo->itemText(i);
        if (item.compare(text, Qt::CaseInsensitive) == 0 ||
            item.trimmed().compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    for (int i = 0; i < n; ++i) {
        if (entryName(combo->itemText(i)).compare(text, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

// The typed text matched as the side list matches it.
class TypedMatch {
public:
    explicit TypedMatch(const QString& typed)
        : query_(SmoothComboSearchProxy::normalize(typed)),
          tokens_(query_.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {}
    int score(const QString& row) const {
        return SmoothComboSearchProxy::score(SmoothComboSearchProxy::normalize(row), query_,
                                             tokens_);
    }

private:
    QString query_;
    QStringList tokens_;
};

void installStrictOn(QObject* obj, StrictComboEnterFilter* filter) {
    if (!obj || marked(obj, kMarkStrict)) return;
    mark(obj, kMarkStrict);
    obj->installEventFilter(filter);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The application filter

bool GlobalTallyDropdownFilter::eventFilter(QObject* obj, QEvent* event) {
    // Every event of the application passes here; decide on the type before any look-up.
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Polish:
        case QEvent::PolishRequest: {
            QComboBox* combo = resolve_combo_from_object(obj);
            if (_combo_is_live_enabled(combo)) ensure_tally_dropdown_support(combo);
            return false;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
            QComboBox* combo = resolve_combo_from_object(obj);
            if (!_combo_is_live_enabled(combo)) return false;
            handle_combo_enter(combo);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            QComboBox* combo = resolve_combo_from_object(obj);
            if (!_combo_is_live_enabled(combo)) return false;
            ensure_tally_dropdown_support(combo);
            _arm_combo_fresh_search(combo);
            _defer_show_tally_dropdown(combo, 0, false);
            return false;
        }
        default:
            return false;
    }
}

GlobalTallyDropdownFilter* install_global_tally_dropdown_behavior(QApplication* app) {
    if (!app) app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return nullptr;
    const QVariant held = app->property(kAppFilterProperty);
    if (auto existing = held.value<QPointer<GlobalTallyDropdownFilter>>()) return existing;
    auto* filter = new GlobalTallyDropdownFilter(app);
    app->installEventFilter(filter);
    app->setProperty(kAppFilterProperty,
                     QVariant::fromValue(QPointer<GlobalTallyDropdownFilter>(filter)));
    return filter;
}

// ---------------------------------------------------------------------------------------------
// The drop-down's key filter

StrictComboEnterFilter::StrictComboEnterFilter(QComboBox* combo) : QObject(combo), combo_(combo) {}

bool StrictComboEnterFilter::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    QComboBox* combo = qobject_cast<QComboBox*>(combo_.data());
    if (!_combo_is_live_enabled(combo)) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const int code = key->key();

    if ((code == Qt::Key_Backspace || code == Qt::Key_Delete) &&
        _clear_combo_for_fresh_search_delete(combo, code))
        return true;
    _prepare_combo_for_fresh_search_key(combo, key);
    if (isMoveKey(code)) {
        if (!_combo_list_visible(combo)) show_tally_dropdown(combo, true);
        if (_move_popup_selection(combo, code)) return true;
        return false;
    }
    if (code == Qt::Key_Escape && _combo_list_visible(combo)) {
        tally_state(combo)->_tally_skip_popup_until = nowMs() + kEscapeSkipMs;
        _hide_popup_search_box(combo);
        return true;
    }
    return false;
}

void install_strict_combo_enter_behavior(QObject* obj) {
    auto* combo = qobject_cast<QComboBox*>(obj);
    if (!combo) return;
    TallyComboState* st = tally_state(combo);
    if (!st->_tally_strict_enter_filter)
        st->_tally_strict_enter_filter = new StrictComboEnterFilter(combo);
    StrictComboEnterFilter* filter = st->_tally_strict_enter_filter;
    installStrictOn(combo, filter);
    installStrictOn(_side_list(combo), filter);
    installStrictOn(combo->lineEdit(), filter);
    installStrictOn(combo->view(), filter);
}

// ---------------------------------------------------------------------------------------------
// Fresh search

void _arm_combo_fresh_search(QComboBox* combo) {
    if (!_combo_is_live_enabled(combo)) return;
    tally_state(combo)->_tally_clear_on_next_search_key = true;
    _collapse_combo_line_selection(combo);
    _defer_collapse_combo_line_selection(combo, 0);
}

bool _is_plain_text_key(const QKeyEvent* event) {
    if (!event) return false;
    const QString text = event->text();
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
        if (c.unicode() < 32) return false;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    return !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

void _prepare_combo_for_fresh_search_key(QComboBox* combo, const QKeyEvent* event) {
    if (!_combo_is_live_enabled(combo) || !_is_plain_text_key(event)) return;
    TallyComboState* st = tally_state(combo, false);
    QLineEdit* le = combo->lineEdit();
    if (!st || !st->_tally_clear_on_next_search_key || !le) return;
    st->_tally_clear_on_next_search_key = false;
    const QString text = le->text().trimmed();
    if (text.isEmpty() || !equalsSomeEntry(combo, text)) return;
    le->clear();
}

bool _clear_combo_for_fresh_search_delete(QComboBox* combo, int key) {
    if (key != Qt::Key_Backspace && key != Qt::Key_Delete) return false;
    if (!_combo_is_live_enabled(combo)) return false;
    TallyComboState* st = tally_state(combo, false);
    QLineEdit* le = combo->lineEdit();
    if (!st || !st->_tally_clear_on_next_search_key || !le) return false;
    st->_tally_clear_on_next_search_key = false;
    const QString text = le->text().trimmed();
    if (text.isEmpty() || !equalsSomeEntry(combo, text)) return false;
    le->clear();
    _queue_combo_search(combo, QString());
    _defer_show_tally_dropdown(combo, 0, false);
    return true;
}

QString _normalize_fresh_combo_search_text(QComboBox* combo, const QString& text) {
    TallyComboState* st = tally_state(combo, false);
    if (!st || !st->_tally_clear_on_next_search_key) return text;
    const int current = combo->currentIndex();
    const QString entry = current >= 0 ? combo->itemText(current) : QString();
    const QString entryTrimmed = entry.trimmed();
    const QString textTrimmed = text.trimmed();
    if (entry.isEmpty() || entryTrimmed.isEmpty() || textTrimmed == entryTrimmed) return text;
    QString fresh;
    if (text.startsWith(entry, Qt::CaseInsensitive)) {
        fresh = text.mid(entry.size());
    } else if (textTrimmed.startsWith(entryTrimmed, Qt::CaseInsensitive)) {
        fresh = textTrimmed.mid(entryTrimmed.size());
    } else {
        return text;
    }
    st->_tally_clear_on_next_search_key = false;
    int lead = 0;
    while (lead < fresh.size() && fresh.at(lead).isSpace()) ++lead;
    fresh = fresh.mid(lead);
    if (QLineEdit* le = combo->lineEdit()) {
        SuppressSearch suppress(combo);
        le->setText(fresh);
        le->setCursorPosition(fresh.size());
    }
    return fresh;
}

// ---------------------------------------------------------------------------------------------
// Typing

void _connect_auto_advance_handlers(QComboBox* combo) {
    if (!combo) return;
    TallyComboState* st = tally_state(combo);
    QPointer<QComboBox> guard(combo);
    if (QLineEdit* le = combo->lineEdit(); le && !marked(le, kMarkTextEdited)) {
        mark(le, kMarkTextEdited);
        QObject::connect(le, &QLineEdit::textEdited, st,
                         [guard](const QString& text) { _queue_combo_search(guard, text); });
    }
    if (!st->_tally_edit_text_changed_connected) {
        st->_tally_edit_text_changed_connected = true;
        // Emptied by the clear button or by code: the whole list is shown again.
        QObject::connect(combo, &QComboBox::editTextChanged, st, [guard](const QString& text) {
            if (text.isEmpty()) _queue_combo_search(guard, QString());
        });
    }
    if (QCompleter* completer = st->completer;
        completer && !marked(completer, kMarkCompleterActivated)) {
        mark(completer, kMarkCompleterActivated);
        QObject::connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), st,
                         [guard](const QModelIndex&) { _handle_combo_activated(guard); });
    }
}

void _queue_combo_search(QComboBox* combo, const QString& text) {
    if (!_combo_is_live_enabled(combo)) return;
    if (!_combo_has_focus(combo) && !_combo_list_visible(combo)) return;
    TallyComboState* st = tally_state(combo);
    if (st->_tally_suppress_search) return;
    st->highlight_moved = false;  // the highlight belongs to the search before this change
    st->_tally_pending_search_text = _normalize_fresh_combo_search_text(combo, text);
    // Every change starts the delay again: the search runs once per pause in typing.
    if (st->_tally_search_timer) timing().cancel(st->_tally_search_timer);
    QPointer<QComboBox> guard(combo);
    st->_tally_search_timer = timing().singleShot(kSearchDelayMs, combo, [guard]() {
        if (!guard) return;
        if (TallyComboState* s = tally_state(guard, false)) s->_tally_search_timer = 0;
        _flush_combo_search(guard);
    });
}

void _flush_combo_search(QComboBox* combo) {
    if (!_combo_is_live_enabled(combo)) return;
    TallyComboState* st = tally_state(combo, false);
    if (!st) return;
    _update_combo_search(combo, st->_tally_pending_search_text);
}

// ---------------------------------------------------------------------------------------------
// Moving the highlight

bool _move_popup_selection(QComboBox* combo, int key) {
    if (!isMoveKey(key)) return false;
    QAbstractItemView* popup = _active_popup(combo);
    if (!popup || !popup->model()) return false;
    const int rows = popup->model()->rowCount();
    if (rows <= 0) return false;
    const QModelIndex current = popup->currentIndex();
    const int c = current.isValid() ? current.row() : -1;
    int row = 0;
    switch (key) {
        case Qt::Key_Up:
            row = c < 0 ? rows - 1 : std::max(0, c - 1);
            break;
        case Qt::Key_Down:
            row = c < 0 ? 0 : std::min(rows - 1, c + 1);
            break;
        case Qt::Key_PageUp:
            row = c < 0 ? 0 : std::max(0, c - kPageRows);
            break;
        case Qt::Key_PageDown:
            row = c < 0 ? 0 : std::min(rows - 1, c + kPageRows);
            break;
    }
    const QModelIndex target = popup->model()->index(row, 0);
    popup->setCurrentIndex(target);
    popup->scrollTo(target);
    tally_state(combo)->highlight_moved = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Enter and the commit

void handle_combo_enter(QComboBox* combo) {
    if (!_combo_is_live_enabled(combo)) return;
    TallyComboState* st = tally_state(combo);
    if (st->_tally_enter_pending) return;  // one commit per scheduled commit
    st->_tally_enter_pending = true;
    st->_tally_skip_popup_until = nowMs() + kCommitSkipMs;
    // Where an empty field means "no more lines" (the purchase ledger field), Enter on it takes
    // nothing from the open list and moves on with the field empty.
    if (combo->property(kEnterOnEmptyKeepsEmpty).toBool() &&
        combo->currentText().trimmed().isEmpty()) {
        if (QAbstractItemView* side = _side_list(combo)) side->hide();
        _call_original_hide_popup(combo);
        _hide_popup_search_box(combo);
    }
    // Taken now, before a pending search can change the list under the operator.
    const QString preferred = _enter_choice_text(combo);
    QPointer<QComboBox> guard(combo);
    timing().singleShot(0, combo,
                        [guard, preferred]() { _finalize_combo_and_move_next(guard, preferred); });
}

QString _best_popup_text(QComboBox* combo) {
    QAbstractItemView* popup = _active_popup(combo);
    if (!popup || !popup->model()) return QString();
    const QString highlighted = _popup_index_text(popup->currentIndex());
    if (!highlighted.isEmpty()) return highlighted;
    const QModelIndex first = popup->model()->index(0, 0);
    const QString firstText = _popup_index_text(first);
    if (!firstText.isEmpty()) {
        popup->setCurrentIndex(first);
        return firstText;
    }
    TallyComboState* st = tally_state(combo, false);
    if (st && st->completer) return st->completer->currentCompletion().trimmed();
    return QString();
}

// Enter takes an entry only for a text that names or matches one, so typed text is never
// replaced in silence by whatever row happened to be listed first:
// - a row the operator moved to with the keys;
// - with an empty field, the highlighted (else the first) listed row, as the list offers it;
// - the entry whose label or name equals the text, before any other ("Pen" over "Bars Pen");
// - with a list open, the highlighted row when it matches the text, else the first entry that
//   does (the list may still show an earlier search when Enter follows the last key closely);
// - otherwise the typed text itself, with no entry chosen: a field that takes typed text keeps
//   it, any other is left unresolved for its page's checks to refuse.
QString _enter_choice_text(QComboBox* combo) {
    QAbstractItemView* popup = _active_popup(combo);
    TallyComboState* st = tally_state(combo, false);
    const QModelIndex highlighted = popup ? popup->currentIndex() : QModelIndex();
    const QString highlightedText = _popup_index_text(highlighted);
    if (st && st->highlight_moved && !highlightedText.isEmpty()) return highlightedText;

    const QString typed =
        combo->lineEdit() ? combo->lineEdit()->text().trimmed() : combo->currentText().trimmed();
    if (typed.isEmpty()) return _best_popup_text(combo);

    const int exact = exactEntry(combo, typed);
    if (exact >= 0) return combo->itemText(exact).trimmed();
    // With no list open nothing offered a match: only an exact name is taken.
    if (!popup) return typed;

    const TypedMatch match(typed);
    if (!highlightedText.isEmpty() && match.score(highlightedText) < 99) return highlightedText;
    // The side list's order: plain matches in list order, then letters found only in order.
    int weak = -1;
    for (int i = 0; i < combo->count(); ++i) {
        const int score = match.score(combo->itemText(i));
        if (score < SmoothComboSearchProxy::kLettersInOrder) return combo->itemText(i).trimmed();
        if (score < 99 && weak < 0) weak = i;
    }
    if (weak >= 0) return combo->itemText(weak).trimmed();
    return typed;
}

void _finalize_combo_and_move_next(QComboBox* combo, const QString& preferred_text) {
    QPointer<TallyComboState> st = tally_state(combo, false);
    // Whatever happens below (the drop-down may be disabled or gone by now, the next step may
    // rebuild the page), the pending commit is over at the end.
    struct ClearPending {
        QPointer<TallyComboState>& st;
        ~ClearPending() {
            if (st) st->_tally_enter_pending = false;
        }
    } clearPending{st};
    if (!_combo_is_live_enabled(combo)) return;

    if (!preferred_text.isEmpty())
        _apply_combo_text(combo, preferred_text);
    else
        commit_combo_selection(combo);

    if (QAbstractItemView* visible = _active_popup(combo)) visible->hide();
    _call_original_hide_popup(combo);
    _hide_popup_search_box(combo);
    if (QAbstractItemView* side = _side_list(combo)) side->hide();

    std::function<void()> next = st ? st->_tally_move_next : std::function<void()>();
    if (next)
        next();
    else
        _move_focus_to_next_widget(combo);
}

bool _apply_combo_text(QComboBox* combo, const QString& text) {
    const QString wanted = text.trimmed();
    if (wanted.isEmpty() || !combo) return false;
    SuppressSearch suppress(combo);
    const int n = combo->count();
    for (int i = 0; i < n; ++i) {
        if (combo->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (combo->itemText(i).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    // A text that is no entry leaves no entry chosen behind it: the page reads what was typed.
    if (combo->currentIndex() >= 0) combo->setCurrentIndex(-1);
    combo->setEditText(wanted);
    return true;
}

void commit_combo_selection(QComboBox* combo) {
    if (!combo) return;
    const QString typed = combo->currentText().trimmed();
    QAbstractItemView* side = _side_list(combo);
    QAbstractItemView* own = combo->view();
    QAbstractItemView* visible = nullptr;
    if (side && side->isVisible())
        visible = side;
    else if (own && own->isVisible())
        visible = own;

    if (!visible) {
        applyCommitText(combo, typed, false);
        return;
    }
    QString chosen = _popup_index_text(visible->currentIndex());
    if (chosen.isEmpty() && visible == side) {
        TallyComboState* st = tally_state(combo, false);
        if (st && st->completer) chosen = st->completer->currentCompletion().trimmed();
    }
    if (!chosen.isEmpty())
        applyCommitText(combo, chosen, true);
    else
        applyCommitText(combo, typed, false);
    if (visible == side)
        side->hide();
    else
        _call_original_hide_popup(combo);
    _hide_popup_search_box(combo);
}

// ---------------------------------------------------------------------------------------------
// Row press and activation

void _handle_popup_pressed(QComboBox* combo, const QModelIndex& index) {
    if (!_combo_is_live_enabled(combo) || !index.isValid()) return;
    TallyComboState* st = tally_state(combo);
    // An Enter in the same turn of the event loop already commits; one commit, one move.
    if (st->_tally_enter_pending) return;
    st->_tally_enter_pending = true;
    st->_tally_skip_popup_until = nowMs() + kCommitSkipMs;
    const QString preferred = _popup_index_text(index);
    QPointer<QComboBox> guard(combo);
    timing().singleShot(0, combo,
                        [guard, preferred]() { _finalize_combo_and_move_next(guard, preferred); });
}

void _handle_combo_activated(QComboBox* combo) { handle_combo_enter(combo); }

void handle_combo_activated(QObject* obj) {
    if (auto* combo = qobject_cast<QComboBox*>(obj)) handle_combo_enter(combo);
}

// ---------------------------------------------------------------------------------------------
// Moving on

void bind_combo_auto_advance(QObject* obj, EntryTarget target, EntryTargetGetter target_getter) {
    auto* combo = qobject_cast<QComboBox*>(obj);
    if (!combo) return;
    TallyComboState* st = tally_state(combo);
    st->_tally_target = target;
    st->_tally_target_getter = target_getter;
    st->_tally_move_next = [target, target_getter]() {
        focus_widget_for_entry(target_getter ? target_getter() : target);
    };
    if (!st->_tally_combo_activated_connected) {
        st->_tally_combo_activated_connected = true;
        QPointer<QComboBox> guard(combo);
        QObject::connect(combo, qOverload<int>(&QComboBox::activated), st,
                         [guard](int) { handle_combo_activated(guard); });
    }
    _connect_auto_advance_handlers(combo);
    install_strict_combo_enter_behavior(combo);
}

void set_tally_move_next(QComboBox* combo, std::function<void()> action) {
    if (combo) tally_state(combo)->_tally_move_next = std::move(action);
}

void set_tally_target(QComboBox* combo, EntryTarget target) {
    if (combo) tally_state(combo)->_tally_target = std::move(target);
}

void set_tally_target_getter(QComboBox* combo, EntryTargetGetter getter) {
    if (combo) tally_state(combo)->_tally_target_getter = std::move(getter);
}

void focus_combo_for_search(QComboBox* combo) {
    if (!_combo_is_live_enabled(combo)) return;
    ensure_tally_dropdown_support(combo);
    combo->setFocus(Qt::OtherFocusReason);
    if (QLineEdit* le = combo->lineEdit()) le->setFocus(Qt::OtherFocusReason);
    _arm_combo_fresh_search(combo);
    _defer_show_tally_dropdown(combo, kFocusOpenDelayMs, false);
}

void focus_widget_for_entry(const EntryTarget& target) {
    if (target.isAction()) {
        target.action()();
        return;
    }
    QWidget* widget = target.widget();
    if (!widget) return;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        focus_combo_for_search(combo);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->click();
    } else {
        widget->setFocus(Qt::OtherFocusReason);
        selectAllWhenPossible(widget);
    }
}

void _move_focus_to_next_widget(QComboBox* combo) {
    if (!combo) return;
    if (TallyComboState* st = tally_state(combo, false)) {
        const EntryTarget explicitTarget =
            st->_tally_target_getter ? st->_tally_target_getter() : st->_tally_target;
        if (!explicitTarget.isEmpty()) {
            focus_widget_for_entry(explicitTarget);
            return;
        }
    }
    // The chain holds every widget of the window: the drop-down's own line editor, labels and
    // plain containers are no place to type, so only widgets that take Tab focus are entered.
    int guardSteps = 100000;
    for (QWidget* w = combo->nextInFocusChain(); w && w != combo && guardSteps-- > 0;
         w = w->nextInFocusChain()) {
        if (combo->isAncestorOf(w)) continue;
        if (!w->isVisible() || !w->isEnabled()) continue;
        if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
        if (auto* next = qobject_cast<QComboBox*>(w)) {
            focus_combo_for_search(next);
        } else {
            w->setFocus(Qt::TabFocusReason);
            selectAllWhenPossible(w);
        }
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// The drop-down of an object

QComboBox* _resolve_combo_from_object(QObject* obj) {
    if (!obj) return nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(obj)) return combo;
    if (qobject_cast<QLineEdit*>(obj)) {
        if (auto* combo = qobject_cast<QComboBox*>(obj->parent())) return combo;
    }
    // A side list, and everything inside it, carries a back-reference to its drop-down.
    for (QObject* o = obj; o; o = o->parent()) {
        const QVariant ref = o->property(kSideListCombo);
        if (ref.isValid()) return qobject_cast<QComboBox*>(ref.value<QPointer<QObject>>().data());
        if (o->parent() == o) break;
    }
    return nullptr;
}

QComboBox* resolve_combo_from_object(QObject* obj) { return _resolve_combo_from_object(obj); }

}  // namespace ui
