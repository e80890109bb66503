/*
 * Turns a QComboBox into a searchable drop-down whose list opens as a completer popup, the side
 * list, placed along the right edge of the window instead of under the field.
 * ensure_tally_dropdown_support sets up each part once per combo, using the per-combo
 * TallyComboState and marker properties, so repeated calls only fix what drifted. Typing goes
 * through _update_combo_search into a search proxy that the completer reads from. Event filters
 * send clicks, F4 and code-opened lists to the side list, keep it placed as the window moves or
 * resizes, and close it when focus leaves. Deferred steps run through zubo::Timing, guarded by
 * QPointer, and a per-combo skip time blocks opening and searching until it passes.
 */
#include "ui/tally_dropdown.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QScreen>
#include <QSet>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "common/timing.h"
#include "ui/dropdown_delegate.h"
#include "ui/dropdown_keys.h"
#include "ui/dropdown_search_proxy.h"
#include "ui/dropdown_state.h"
#include "ui/scaling.h"

namespace ui {

namespace {

// Found in the sheet, it means the item-view rule was already appended, so ensureItemStyle adds it
// only once.
const char kItemViewRuleMarker[] = "QComboBox QAbstractItemView";
const char kItemViewRule[] =
    "QComboBox QAbstractItemView { background-color: #FFFFFF; selection-background-color: "
    "#FACC15; selection-color: #0F172A; color: #334155; font-family: 'Consolas', 'Courier New', "
    "monospace; font-size: 10pt;}";

// Style for the side list and its thin vertical scroll bar. The conversion scales its pixel values
// and compacts its 10pt font to 9pt.
const char kSideListSheet[] =
    "QListView { background-color: #FFFFFF; border: 1px solid #CBD5E1; border-radius: 8px; "
    "color: #1E293B; font: 10pt 'Segoe UI', Tahoma, sans-serif; font-weight: 500; padding: 4px; "
    "outline: none; }\n"
    "QScrollBar:vertical { background: #F8FAFC; width: 6px; margin: 0px; border-radius: 3px; }\n"
    "QScrollBar::handle:vertical { background: #CBD5E1; min-height: 20px; border-radius: 3px; }\n"
    "QScrollBar::handle:vertical:hover { background: #94A3B8; }\n"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; background: "
    "none; }\n"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";

const char kPlaceholder[] = "Search / type to filter";
const char kToolTip[] = "Type to search in the side list";

// Marker properties set on the combo, the completer or a list, so each one-time step runs once per
// object even when set-up runs again.
const char kMarkStyled[] = "_tally_styled";
const char kMarkOneLineList[] = "_tally_one_line_list";
const char kMarkPressed[] = "_tally_pressed_connected";
const char kMarkResponsive[] = "_tally_responsive_filter_installed";
const char kWindowWatched[] = "_tally_window_watched";
const char kMarkFocusWatched[] = "_tally_focus_watched";
const char kMarkOverride[] = "_tally_popup_override_installed";

zubo::Timing& timing() { return zubo::Timing::instance(); }
std::int64_t nowMs() { return timing().nowMs(); }

// True only while the clock is before the skip time; a combo with no state has no skip window.
bool inSkipWindow(QComboBox* combo) {
    TallyComboState* st = tally_state(combo, false);
    return st && nowMs() < st->_tally_skip_popup_until;
}

bool marked(QObject* obj, const char* mark) { return obj->property(mark).toBool(); }
void mark(QObject* obj, const char* name) { obj->setProperty(name, true); }

// Uniform sizes spare measuring each row. Per-pixel scrolling and mouse tracking are applied to
// both lists.
void styleItemView(QAbstractItemView* view) {
    if (auto* list = qobject_cast<QListView*>(view)) list->setUniformItemSizes(true);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setMouseTracking(true);
    custom_setStyleSheet(view, QString::fromLatin1(kSideListSheet));
}

// The widget that carries a list's geometry: the side list is a window of its own, the own list
// sits in the toolkit's container window.
QWidget* placedWidget(QAbstractItemView* popup) {
    return popup->isWindow() ? popup : popup->window();
}

void ensureItemStyle(QComboBox* combo) {
    const QString sheet = combo->styleSheet();
    if (sheet.contains(QLatin1String(kItemViewRuleMarker))) return;
    // The rule is appended to the recorded original, not to the converted current sheet, so
    // custom_setStyleSheet converts unconverted text only once. With no current sheet the result
    // is just a newline and the rule.
    QString base;
    if (!sheet.isEmpty()) {
        const QVariant recorded = combo->property("orig_stylesheet");
        base = recorded.isValid() && !recorded.toString().isEmpty() ? recorded.toString() : sheet;
    }
    custom_setStyleSheet(combo, base + QLatin1Char('\n') + QLatin1String(kItemViewRule));
}

void ensureLineEditor(QComboBox* combo, TallyComboState* st) {
    QLineEdit* le = combo->lineEdit();
    if (!le) return;
    // The placeholder and tooltip are filled in only where missing or different, so a page's own
    // placeholder survives.
    if (le->placeholderText().trimmed().isEmpty())
        le->setPlaceholderText(QString::fromLatin1(kPlaceholder));
    if (!le->isClearButtonEnabled()) le->setClearButtonEnabled(true);
    if (le->toolTip() != QLatin1String(kToolTip)) le->setToolTip(QString::fromLatin1(kToolTip));
    // Connected once per state. Using st as the context ends the connections along with it, and
    // guard lets a pending reset see that the combo is gone.
    if (!st->cursor_reset_connected) {
        st->cursor_reset_connected = true;
        QPointer<QComboBox> guard(combo);
        QObject::connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), st,
                         [guard](int) { _schedule_cursor_reset(guard); });
        QObject::connect(combo, qOverload<int>(&QComboBox::activated), st,
                         [guard](int) { _schedule_cursor_reset(guard); });
    }
}

// Focus events of an editable drop-down arrive at the drop-down, not at its line editor. Put on
// after the completer's own filter, which swallows the focus-out while its list is open.
void ensureFocusWatcher(QComboBox* combo) {
    if (marked(combo, kMarkFocusWatched)) return;
    mark(combo, kMarkFocusWatched);
    // The filter is parented to the combo, so it is deleted with it.
    combo->installEventFilter(new FocusFilter(combo));
}

// The completer lists the search filter's rows in the side list. It is kept off the line
// editor: a completer there writes the highlighted row over the typed text.
QCompleter* ensureCompleter(QComboBox* combo, TallyComboState* st, SmoothComboSearchProxy* proxy) {
    QLineEdit* le = combo->lineEdit();
    if (QPointer<QCompleter> onLine = le ? le->completer() : nullptr) {
        // The toolkit's own link from that completer to the drop-down would choose entries
        // behind the kit's back.
        QObject::disconnect(onLine, nullptr, combo, nullptr);
        // The toolkit's default completer (a child of the line editor) is deleted here; one
        // that a page set up is taken over.
        le->setCompleter(nullptr);
        // A completer taken from the line editor replaces any earlier one, whose list is hidden
        // first so it does not linger. Seeing the same completer again changes nothing.
        if (onLine && onLine != st->completer) {
            if (st->completer) {
                if (st->completer->popup()) st->completer->popup()->hide();
                st->completer->deleteLater();
            }
            st->completer = onLine;
        }
    }
    // Created once, parented to the combo.
    if (!st->completer) st->completer = new QCompleter(combo);
    QCompleter* c = st->completer;
    // The side list shows one line an entry. Given a list of its own before the toolkit makes
    // one, it takes one row's height for all instead of measuring every entry of the list each
    // time its style or font changes, which with thousands of entries was most of building a
    // voucher page.
    if (!marked(c, kMarkOneLineList)) {
        mark(c, kMarkOneLineList);
        // Set up as the toolkit sets up its own.
        auto* list = new QListView;
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setUniformItemSizes(true);
        c->setPopup(list);
    }
    // Each setting is compared before it is set, so repeated set-up does not reset the completer.
    if (c->widget() != combo) c->setWidget(combo);
    if (proxy && c->model() != proxy) c->setModel(proxy);
    // Unfiltered: the completer lists every row the proxy gives, and the search itself lives in
    // the proxy.
    if (c->completionMode() != QCompleter::UnfilteredPopupCompletion)
        c->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    if (c->caseSensitivity() != Qt::CaseInsensitive) c->setCaseSensitivity(Qt::CaseInsensitive);
    if (c->filterMode() != Qt::MatchContains) c->setFilterMode(Qt::MatchContains);
    return c;
}

void ensureSideList(QComboBox* combo, TallyComboState* st, QCompleter* completer) {
    QAbstractItemView* popup = completer->popup();
    if (!popup) return;
    if (popup->itemDelegate() != st->delegate) popup->setItemDelegate(st->delegate);
    if (!marked(popup, kMarkStyled)) {
        mark(popup, kMarkStyled);
        styleItemView(popup);
    }
    if (!marked(popup, kMarkResponsive)) {
        mark(popup, kMarkResponsive);
        popup->installEventFilter(new TallySideListFilter(combo));
        popup->setProperty(kSideListCombo, QVariant::fromValue(QPointer<QObject>(combo)));
    }
    if (!marked(popup, kMarkPressed)) {
        mark(popup, kMarkPressed);
        QPointer<QComboBox> guard(combo);
        QObject::connect(popup, &QAbstractItemView::pressed, st, [guard](const QModelIndex& index) {
            _handle_popup_pressed(guard, index);
        });
    }
}

void ensureOwnList(QComboBox* combo, TallyComboState* st) {
    QAbstractItemView* view = combo->view();
    if (!view) return;
    if (view->itemDelegate() != st->delegate) view->setItemDelegate(st->delegate);
    // The item rule of the style sheet names the same family and compacts the size, so the
    // family alone tells whether the font is still ours.
    if (view->font().family() != QLatin1String("Consolas"))
        view->setFont(QFont(QStringLiteral("Consolas"), 10));
    if (!marked(view, kMarkStyled)) {
        mark(view, kMarkStyled);
        styleItemView(view);
    }
}

void takeOverShowing(QComboBox* combo, TallyComboState* st) {
    // Done once per state; the property mark records the same fact on the combo itself.
    if (st->_tally_popup_override_installed) return;
    st->_tally_popup_override_installed = true;
    mark(combo, kMarkOverride);
    auto* filter = new TallyPopupOverrideFilter(combo);
    combo->installEventFilter(filter);
    // A call of showPopup() from code shows the toolkit's container; it is closed again and the
    // side list opened instead.
    if (QAbstractItemView* view = combo->view()) {
        // The container is the list's parent window. Its Show event is what the filter answers
        // below.
        if (QWidget* container = view->parentWidget()) container->installEventFilter(filter);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Helper filters

TallySideListFilter::TallySideListFilter(QComboBox* combo) : QObject(combo), combo_(combo) {}

bool TallySideListFilter::eventFilter(QObject* obj, QEvent* event) {
    // The list is placed on every show. Returning false lets it show normally.
    if (event->type() == QEvent::Show && combo_) {
        if (auto* popup = qobject_cast<QAbstractItemView*>(obj)) _position_popup(combo_, popup);
    }
    return false;
}

MainWindowEventFilter::MainWindowEventFilter(QWidget* parent_window, QComboBox* combo,
                                             QAbstractItemView* popup)
    : QObject(parent_window), combo_(combo), popup_(popup) {}

bool MainWindowEventFilter::eventFilter(QObject*, QEvent* event) {
    // Follows the window only while the list is open; a hidden list is placed again the next time
    // it shows.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && combo_ && popup_ &&
        popup_->isVisible()) {
        _position_popup(combo_, popup_);
    }
    return false;
}

FocusFilter::FocusFilter(QComboBox* combo) : QObject(combo), combo_(combo) {}

bool FocusFilter::eventFilter(QObject* obj, QEvent* event) {
    // Only the combo's own focus-out matters, and only while the combo still exists.
    if (event->type() != QEvent::FocusOut || obj != combo_.object() || !combo_) return false;
    // Opening the side list itself sends a focus-out with the popup reason; the drop-down keeps
    // the keyboard then.
    if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) return false;
    QComboBox* combo = combo_;
    _schedule_cursor_reset(combo);
    QWidget* now = QApplication::focusWidget();
    // When focus has gone to a widget outside the combo, or to none, the side list is closed.
    // Focus moving into its line editor keeps the list open.
    if (now != combo && !(now && combo->isAncestorOf(now))) {
        if (QAbstractItemView* side = _side_list(combo)) {
            if (side->isVisible()) side->hide();
        }
    }
    return false;
}

TallyPopupOverrideFilter::TallyPopupOverrideFilter(QComboBox* combo)
    : QObject(combo), combo_(combo) {}

void TallyPopupOverrideFilter::openSideListInstead() {
    QComboBox* combo = combo_;
    // A disabled combo opens nothing.
    if (!_combo_is_live_enabled(combo)) return;
    // Set-up runs first, because the completer and its list may not exist yet.
    ensure_tally_dropdown_support(combo);
    // Focus is given before the deferred show, because show_tally_dropdown refuses a combo without
    // focus.
    combo->setFocus(Qt::OtherFocusReason);
    if (QLineEdit* le = combo->lineEdit()) le->setFocus(Qt::OtherFocusReason);
    // Delay 0 defers to the next turn of the event loop, after the current event has finished. The
    // text is kept, not selected.
    _defer_show_tally_dropdown(combo, 0, false);
}

bool TallyPopupOverrideFilter::eventFilter(QObject* obj, QEvent* event) {
    QComboBox* combo = combo_;
    if (!combo) return false;  // also while the drop-down is being destroyed
    if (obj == combo) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                // A press on the drop-down's frame or arrow (its line editor takes the rest) would
                // open the toolkit's list.
                if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
                if (!_combo_is_live_enabled(combo)) return false;
                openSideListInstead();
                // Returning true consumes the press, so the toolkit's list never opens.
                return true;
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                // Only F4 is taken over here; other keys pass on.
                if (key->key() != Qt::Key_F4 || !_combo_is_live_enabled(combo)) return false;
                openSideListInstead();
                return true;
            }
            default:
                return false;
        }
    }
    // Reached for the container, the only other object this filter is installed on.
    if (event->type() == QEvent::Show) {
        // The container cannot be hidden while it is being shown; close it right after.
        QPointer<TallyPopupOverrideFilter> self(this);
        // self guards against the filter being destroyed before the timer fires.
        timing().singleShot(0, combo, [self]() {
            if (!self || !self->combo_) return;
            _call_original_hide_popup(self->combo_);
            self->openSideListInstead();
        });
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Small steps

bool _combo_is_live_enabled(const QComboBox* combo) { return combo && combo->isEnabled(); }

// A side list exists only once a completer is recorded in the combo's state; without state there
// is none.
QAbstractItemView* _side_list(QComboBox* combo) {
    TallyComboState* st = tally_state(combo, false);
    if (!st || !st->completer) return nullptr;
    return st->completer->popup();
}

// The side list wins when both lists are visible.
QAbstractItemView* _active_popup(QComboBox* combo) {
    if (!combo) return nullptr;
    if (QAbstractItemView* side = _side_list(combo)) {
        if (side->isVisible()) return side;
    }
    QAbstractItemView* own = combo->view();
    if (own && own->isVisible()) return own;
    return nullptr;
}

bool _combo_list_visible(QComboBox* combo) { return _active_popup(combo) != nullptr; }

bool _combo_has_focus(QComboBox* combo) {
    if (!combo) return false;
    if (combo->hasFocus()) return true;
    QLineEdit* le = combo->lineEdit();
    return le && le->hasFocus();
}

QString _popup_index_text(const QModelIndex& index) {
    if (!index.isValid()) return QString();
    return index.data(Qt::DisplayRole).toString().trimmed();
}

// Closes only the toolkit's own list.
void _call_original_hide_popup(QComboBox* combo) {
    if (combo) combo->hidePopup();
}

void _hide_popup_search_box(QComboBox* combo) {
    if (!combo) return;
    if (QAbstractItemView* side = _side_list(combo)) {
        if (side->isVisible()) side->hide();
    }
    QAbstractItemView* own = combo->view();
    if (own && own->isVisible()) _call_original_hide_popup(combo);
}

void _collapse_combo_line_selection(QComboBox* combo) {
    QLineEdit* le = combo ? combo->lineEdit() : nullptr;
    if (!le) return;
    // Clears any selection and moves the cursor to the end of the text.
    le->deselect();
    le->setCursorPosition(le->text().size());
}

void _defer_collapse_combo_line_selection(QComboBox* combo, int delay) {
    if (!combo) return;
    QPointer<QComboBox> guard(combo);
    // Checked when the timer fires, so a destroyed or disabled combo is left alone.
    timing().singleShot(delay, combo, [guard]() {
        if (_combo_is_live_enabled(guard)) _collapse_combo_line_selection(guard);
    });
}

void _schedule_cursor_reset(QComboBox* combo) {
    if (!combo) return;
    QPointer<QComboBox> guard(combo);
    // After 100 ms the cursor goes back to the start, so a long entry shows its beginning once the
    // field is left.
    timing().singleShot(100, combo, [guard]() {
        if (!guard) return;
        QLineEdit* le = guard->lineEdit();
        // Someone typing in it again keeps their cursor.
        if (le && !le->hasFocus()) le->setCursorPosition(0);
    });
}

void _defer_show_tally_dropdown(QComboBox* combo, int delay, bool reset_text) {
    if (!combo) return;
    QPointer<QComboBox> guard(combo);
    timing().singleShot(delay, combo, [guard, reset_text]() {
        // The skip window is tested when the timer fires, so a suppression that starts during the
        // delay still wins.
        if (!guard || inSkipWindow(guard)) return;
        show_tally_dropdown(guard, reset_text);
    });
}

SmoothComboSearchProxy* _ensure_combo_filter_proxy(QComboBox* combo) {
    if (!combo || !combo->model()) return nullptr;
    TallyComboState* st = tally_state(combo);
    // One proxy per combo, parented to it. It is pointed at the combo's current model whenever
    // that model has been replaced.
    if (!st->_tally_filter_proxy) st->_tally_filter_proxy = new SmoothComboSearchProxy(combo);
    if (st->_tally_filter_proxy->sourceModel() != combo->model())
        st->_tally_filter_proxy->setSourceModel(combo->model());
    return st->_tally_filter_proxy;
}

// ---------------------------------------------------------------------------------------------
// Set-up

void ensure_tally_dropdown_support(QObject* obj) {
    auto* combo = qobject_cast<QComboBox*>(obj);
    if (!combo) return;
    TallyComboState* st = tally_state(combo);

    // Each step below checks before acting, so this can run repeatedly without stacking filters or
    // connections.
    ensureItemStyle(combo);
    if (!st->delegate) st->delegate = new BalanceItemDelegate(st);
    takeOverShowing(combo, st);

    // The search needs a line editor, so the combo is made editable and kept from inserting typed
    // text as a new entry.
    if (!combo->isEditable()) combo->setEditable(true);
    if (combo->insertPolicy() != QComboBox::NoInsert) combo->setInsertPolicy(QComboBox::NoInsert);
    ensureLineEditor(combo, st);

    // The proxy comes before the completer, which takes it as its model.
    SmoothComboSearchProxy* proxy = _ensure_combo_filter_proxy(combo);
    QCompleter* completer = ensureCompleter(combo, st, proxy);
    ensureFocusWatcher(combo);

    _connect_auto_advance_handlers(combo);
    ensureSideList(combo, st, completer);
    ensureOwnList(combo, st);
    install_strict_combo_enter_behavior(combo);
}

void set_combo_search_prompt(QObject* obj, const QString& placeholder) {
    auto* combo = qobject_cast<QComboBox*>(obj);
    if (!combo) return;
    // Unlike ensureLineEditor, this overwrites the placeholder and tooltip every time.
    if (!combo->isEditable()) combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (QLineEdit* le = combo->lineEdit()) {
        le->setPlaceholderText(placeholder);
        le->setClearButtonEnabled(true);
        le->setToolTip(placeholder);
    }
}

// ---------------------------------------------------------------------------------------------
// Opening, searching, highlighting

void show_tally_dropdown(QComboBox* combo, bool reset_text) {
    // Opens only for an enabled combo that has focus, outside a skip window.
    if (!_combo_is_live_enabled(combo) || inSkipWindow(combo) || !_combo_has_focus(combo)) return;
    ensure_tally_dropdown_support(combo);
    // A list that is already open is only placed again.
    if (_combo_list_visible(combo)) {
        _position_active_popup_now_and_later(combo);
        return;
    }
    TallyComboState* st = tally_state(combo);
    QLineEdit* le = combo->lineEdit();
    QCompleter* completer = st->completer;
    if (!le || !completer) return;

    le->setFocus(Qt::OtherFocusReason);
    // The shown text is kept and written back once the list is filled, so opening never loses it.
    const QString remembered = le->text();
    if (reset_text)
        le->selectAll();
    else
        _arm_combo_fresh_search(combo);

    // Opening always starts unfiltered: both the proxy's search and the completer's prefix are
    // emptied.
    if (st->_tally_filter_proxy) st->_tally_filter_proxy->set_search_text(QString());
    completer->setCompletionPrefix(QString());
    {
        // None of this is typing: no search and no activation may follow from it.
        QSignalBlocker blockCombo(combo);
        QSignalBlocker blockLine(le);
        // The field is empty while complete() runs, so the list opens on every entry; the text
        // then goes back.
        le->clear();
        completer->complete();
        le->setText(remembered);
        // With reset_text the whole text is selected, so typing replaces it; otherwise the cursor
        // sits at its end.
        if (reset_text) {
            le->selectAll();
        } else {
            le->deselect();
            le->setCursorPosition(remembered.size());
        }
    }
    if (completer->popup()) {
        // A fresh open starts with the highlight unmoved, resting on the current entry.
        st->highlight_moved = false;
        _prime_popup_selection(combo);
        _position_active_popup_now_and_later(combo);
    }
}

bool tally_dropdown_list_open(QComboBox* combo) { return _combo_list_visible(combo); }

void _update_combo_search(QComboBox* combo, const QString& text) {
    if (!combo || inSkipWindow(combo)) return;  // dropped, not delayed
    // A text change while the combo neither has focus nor shows a list, such as a program setting
    // the text, does not search.
    if (!_combo_has_focus(combo) && !_combo_list_visible(combo)) return;
    TallyComboState* st = tally_state(combo, false);
    if (!st || !st->completer) return;
    QCompleter* completer = st->completer;
    st->highlight_moved = false;

    SmoothComboSearchProxy* proxy = _ensure_combo_filter_proxy(combo);
    // Trimmed, so "  ab " searches as "ab".
    if (proxy) proxy->set_search_text(text.trimmed());
    QAbstractItemView* own = combo->view();
    // The toolkit's list is closed, so results show only in the side list.
    if (own && own->isVisible()) _call_original_hide_popup(combo);

    // An empty prefix keeps the completer from filtering; it shows the proxy's rows as they are.
    completer->setCompletionPrefix(QString());
    completer->complete();
    QAbstractItemView* popup = completer->popup();
    if (!popup) return;
    const bool searching = proxy && !proxy->search_text().isEmpty();
    // While searching, the first match is highlighted; with no search, the current entry is looked
    // up instead.
    if (searching) {
        popup->selectionModel()->clear();
        const QModelIndex first = popup->model()->index(0, 0);
        if (first.isValid()) {
            popup->setCurrentIndex(first);
            popup->scrollTo(first);
        }
    } else {
        _prime_popup_selection(combo);
    }
    // The toolkit closes a completer's list when nothing matches; the side list stays open and
    // shows that nothing does.
    if (!popup->isVisible()) popup->show();
    // Placed when searching or focused. An unfocused combo with an empty search leaves its list
    // where it is.
    if (searching || _combo_has_focus(combo)) _position_active_popup_now_and_later(combo);
}

void _prime_popup_selection(QComboBox* combo) {
    QAbstractItemView* popup = _side_list(combo);
    if (!popup || !popup->model()) return;
    QAbstractItemModel* model = popup->model();
    TallyComboState* st = tally_state(combo, false);
    const bool searching =
        st && st->_tally_filter_proxy && !st->_tally_filter_proxy->search_text().isEmpty();
    // Compared trimmed and without regard to case against each row's trimmed display text.
    const QString current = combo->currentText().trimmed();
    QModelIndex target;
    // With text and no search, the matching row is wanted, and a text with no matching row leaves
    // nothing highlighted. While searching, or with an empty field, the first row is taken.
    if (!current.isEmpty() && !searching) {
        const int rows = model->rowCount();
        for (int r = 0; r < rows; ++r) {
            const QModelIndex index = model->index(r, 0);
            if (_popup_index_text(index).compare(current, Qt::CaseInsensitive) == 0) {
                target = index;
                break;
            }
        }
    } else {
        target = model->index(0, 0);
    }
    popup->selectionModel()->clear();
    // An empty model gives an invalid first index: the selection is cleared and nothing is made
    // current.
    if (target.isValid()) {
        popup->setCurrentIndex(target);
        popup->scrollTo(target);
    }
}

// ---------------------------------------------------------------------------------------------
// Placing

QRect side_list_geometry(const QRect& window, const QRect& screen, double scale) {
    // Worked case at scale 1 for a 1280 x 800 window at the origin: width 350, x = 1279 - 350 - 12
    // = 917, y = 65, height = 800 - 65 - 35 = 700. At 1.25 the width is 437.5, rounded to the even
    // 438.
    const int w = static_cast<int>(std::nearbyint(350 * scale));
    const int top = static_cast<int>(std::nearbyint(65 * scale));
    const int bottom = static_cast<int>(std::nearbyint(35 * scale));
    const int right = static_cast<int>(std::nearbyint(12 * scale));
    int x = window.right() - w - right;
    const int y = window.top() + top;
    // Never shorter than 200, even in a small window.
    int h = std::max(200, window.height() - top - bottom);
    if (screen.isValid()) {
        // A list that would pass the screen's right edge is moved to end 12 scaled pixels inside
        // it, and one that starts left of the screen begins 12 inside it. A list running below the
        // screen is shortened, but not below 150.
        if (x + w > screen.right()) x = screen.right() - w - right;
        if (x < screen.left()) x = screen.left() + right;
        if (y + h > screen.bottom()) h = std::max(150, screen.bottom() - y - bottom);
    }
    return QRect(x, y, w, h);
}

void _position_popup(QComboBox* combo, QAbstractItemView* popup) {
    if (!combo || !popup) return;
    QWidget* window = combo->window();
    if (!window) return;
    // One window filter per window: the property records the window last watched, so moving the
    // combo into another window adds a filter for that window.
    const QVariant watched = popup->property(kWindowWatched);
    if (watched.value<QPointer<QWidget>>() != window) {
        window->installEventFilter(new MainWindowEventFilter(window, combo, popup));
        popup->setProperty(kWindowWatched, QVariant::fromValue(QPointer<QWidget>(window)));
    }
    double scale = get_dpi_scale();
    // A non-positive or NaN factor is treated as 1.
    if (!(scale > 0)) scale = 1.0;
    QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect();
    // placedWidget makes this set the side list's own geometry, or the container's geometry for
    // the toolkit's list.
    placedWidget(popup)->setGeometry(side_list_geometry(window->geometry(), screenRect, scale));
}

void _position_active_popup_now_and_later(QComboBox* combo) {
    if (!combo) return;
    QAbstractItemView* popup = _active_popup(combo);
    // With no list open, the side list is still placed, ready for its next show.
    if (!popup) popup = _side_list(combo);
    if (!popup) return;
    _position_popup(combo, popup);
    QPointer<QComboBox> guard(combo);
    // Placed again on the next event-loop turn, so this position wins over any placement made
    // while the list is still being shown.
    timing().singleShot(0, combo, [guard]() {
        if (!guard) return;
        if (QAbstractItemView* visible = _active_popup(guard)) _position_popup(guard, visible);
    });
}

// ---------------------------------------------------------------------------------------------
// Closing every drop-down

void suppress_and_hide_tally_dropdowns(QWidget* root, int milliseconds) {
    // A negative duration counts as 0, which leaves no skip window, because the clock is never
    // before now on later checks.
    const std::int64_t until = nowMs() + std::max(0, milliseconds);
    QSet<QComboBox*> seen;
    QList<QComboBox*> combos;
    if (root) {
        if (auto* self = qobject_cast<QComboBox*>(root)) combos << self;
        // Combos under root and every combo of the application are gathered; seen keeps each one
        // from being handled twice.
        combos << root->findChildren<QComboBox*>();
    }
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* combo = qobject_cast<QComboBox*>(w)) combos << combo;
    }
    for (QComboBox* combo : combos) {
        if (seen.contains(combo)) continue;
        seen.insert(combo);
        // Every combo gets the same end time, then any open list, side or own, is closed.
        tally_state(combo)->_tally_skip_popup_until = until;
        _hide_popup_search_box(combo);
    }
}

}  // namespace ui
