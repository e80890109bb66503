// Inside the drop-down kit: the values each drop-down keeps, its helper filters, and the steps
// that the set-up, the keys and the tests share. Pages use tally_dropdown.h and dropdown_keys.h.
#pragma once

#include <QComboBox>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>

#include "common/timing.h"
#include "ui/dropdown_target.h"

class QAbstractItemView;
class QCompleter;
class QKeyEvent;
class QLineEdit;

namespace ui {

// The property on a side list that names the drop-down it belongs to: set by the set-up, read
// when keys arrive at the list.
inline constexpr char kSideListCombo[] = "_tally_combo";

class BalanceItemDelegate;
class SmoothComboSearchProxy;
class StrictComboEnterFilter;

// A drop-down held weakly by a filter or a side list. The cast asks the object itself what it
// is, so a drop-down in the middle of its destruction (its filters still see events then) is
// already no drop-down.
class ComboRef {
public:
    ComboRef() = default;
    explicit ComboRef(QComboBox* combo) : obj_(combo) {}
    QComboBox* get() const { return qobject_cast<QComboBox*>(obj_.data()); }
    operator QComboBox*() const { return get(); }
    QObject* object() const { return obj_.data(); }

private:
    QPointer<QObject> obj_;
};

// The values kept on one drop-down, a child of it (it goes with the drop-down). Times are
// milliseconds of the zubo::Timing clock.
class TallyComboState : public QObject {
    Q_OBJECT
public:
    explicit TallyComboState(QComboBox* combo);

    QPointer<QComboBox> combo;

    std::int64_t _tally_skip_popup_until = 0;  // 0: unset
    bool _tally_clear_on_next_search_key = false;
    bool _tally_suppress_search = false;
    QString _tally_pending_search_text;
    zubo::Timing::Id _tally_search_timer = 0;  // 0: none running
    bool _tally_enter_pending = false;
    // The operator moved the highlight with the keys since the list last opened or searched:
    // Enter then takes that row whatever the typed text says.
    bool highlight_moved = false;

    std::function<void()> _tally_move_next;
    EntryTarget _tally_target;
    EntryTargetGetter _tally_target_getter;

    QPointer<SmoothComboSearchProxy> _tally_filter_proxy;
    QPointer<QCompleter> completer;
    QPointer<BalanceItemDelegate> delegate;
    QPointer<StrictComboEnterFilter> _tally_strict_enter_filter;

    // Set-up marks of the drop-down itself.
    bool _tally_popup_override_installed = false;
    bool _tally_combo_activated_connected = false;
    bool _tally_edit_text_changed_connected = false;
    bool cursor_reset_connected = false;
};

// The state of a drop-down; made on first use when create is true (else nullptr without one).
TallyComboState* tally_state(QComboBox* combo, bool create = true);

// Sets _tally_suppress_search for a scope and puts the earlier value back.
class SuppressSearch {
public:
    explicit SuppressSearch(QComboBox* combo);
    ~SuppressSearch();
    SuppressSearch(const SuppressSearch&) = delete;
    SuppressSearch& operator=(const SuppressSearch&) = delete;

private:
    QPointer<TallyComboState> state_;
    bool previous_ = false;
};

// Places a drop-down's side list each time it is shown.
class TallySideListFilter : public QObject {
    Q_OBJECT
public:
    explicit TallySideListFilter(QComboBox* combo);
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    ComboRef combo_;
};

// Places a visible side list again when its window moves or changes size.
class MainWindowEventFilter : public QObject {
    Q_OBJECT
public:
    MainWindowEventFilter(QWidget* parent_window, QComboBox* combo, QAbstractItemView* popup);
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    ComboRef combo_;
    QPointer<QAbstractItemView> popup_;
};

// Resets the line editor's cursor after the drop-down loses focus and closes its side list
// when focus leaves it for another widget.
class FocusFilter : public QObject {
    Q_OBJECT
public:
    explicit FocusFilter(QComboBox* combo);
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    ComboRef combo_;
};

// Sends the drop-down's own ways of opening its list (a click on its arrow, F4, a call of
// showPopup()) to the side list instead.
class TallyPopupOverrideFilter : public QObject {
    Q_OBJECT
public:
    explicit TallyPopupOverrideFilter(QComboBox* combo);
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    void openSideListInstead();
    ComboRef combo_;
};

// Steps of the drop-down (tally_dropdown.cpp).
bool _combo_is_live_enabled(const QComboBox* combo);
QAbstractItemView* _side_list(QComboBox* combo);  // the completer's popup, nullptr without one
QAbstractItemView* _active_popup(QComboBox* combo);
bool _combo_has_focus(QComboBox* combo);
bool _combo_list_visible(QComboBox* combo);
SmoothComboSearchProxy* _ensure_combo_filter_proxy(QComboBox* combo);
void _update_combo_search(QComboBox* combo, const QString& text);
void _prime_popup_selection(QComboBox* combo);
void _position_popup(QComboBox* combo, QAbstractItemView* popup);
void _position_active_popup_now_and_later(QComboBox* combo);
void _hide_popup_search_box(QComboBox* combo);
void _call_original_hide_popup(QComboBox* combo);
QString _popup_index_text(const QModelIndex& index);
void _defer_show_tally_dropdown(QComboBox* combo, int delay = 10, bool reset_text = false);
void _collapse_combo_line_selection(QComboBox* combo);
void _defer_collapse_combo_line_selection(QComboBox* combo, int delay = 0);
void _schedule_cursor_reset(QComboBox* combo);
// Where the side list goes for a window geometry and the full geometry of its screen.
QRect side_list_geometry(const QRect& window, const QRect& screen, double scale);

// Steps of the keys (dropdown_keys.cpp).
void _arm_combo_fresh_search(QComboBox* combo);
bool _is_plain_text_key(const QKeyEvent* event);
void _prepare_combo_for_fresh_search_key(QComboBox* combo, const QKeyEvent* event);
bool _clear_combo_for_fresh_search_delete(QComboBox* combo, int key);
QString _normalize_fresh_combo_search_text(QComboBox* combo, const QString& text);
void _connect_auto_advance_handlers(QComboBox* combo);
void _queue_combo_search(QComboBox* combo, const QString& text);
void _flush_combo_search(QComboBox* combo);
bool _move_popup_selection(QComboBox* combo, int key);
QString _best_popup_text(QComboBox* combo);
// What Enter commits: the text of the entry it takes, or the typed text when it takes none.
QString _enter_choice_text(QComboBox* combo);
void _finalize_combo_and_move_next(QComboBox* combo, const QString& preferred_text);
bool _apply_combo_text(QComboBox* combo, const QString& text);
void _handle_popup_pressed(QComboBox* combo, const QModelIndex& index);
void _handle_combo_activated(QComboBox* combo);
void _move_focus_to_next_widget(QComboBox* combo);
QComboBox* _resolve_combo_from_object(QObject* obj);

}  // namespace ui
