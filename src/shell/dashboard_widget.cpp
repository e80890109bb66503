#include "shell/dashboard_widget.h"

#include <QComboBox>
#include <QCompleter>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "shell/main_shell.h"
#include "store/books_read_ahead.h"
#include "ui/app_resources.h"
#include "ui/combo_entries.h"
#include "ui/dropdown_keys.h"
#include "ui/list_sync.h"
#include "ui/scaling.h"
#include "ui/shown_choice.h"
#include "ui/tally_dropdown.h"
#include "ui/voucher_deletion.h"

DashboardWidget::DashboardWidget(const QVariantMap& user_data,
                                 std::function<void()> logout_callback_in, QWidget* parent)
    // The session record is normalised first; the books then fix the data-folder paths and
    // create the folder.
    : QWidget(parent),
      books_(zubo::take_books_read_ahead(zubo::_normalize_user_session(user_data))),
      logout_callback(std::move(logout_callback_in)) {
    setObjectName(QStringLiteral("DashboardWidget"));
    ico_path = zubo::ico_path();
    setWindowIcon(QIcon(ico_path));

    // Books read while the sign-in screen waited are ready; else they are read now.
    if (!books_) {
        books_ = std::make_unique<zubo::Books>(zubo::_normalize_user_session(user_data));
        books_->init_database();
        // Ledgers first (with their indexes and the default ledgers), stock items last.
        books_->loadAll();
    }

    dark_mode = ui::load_theme_setting();
    init_ui();
    apply_theme(dark_mode);
}

DashboardWidget::~DashboardWidget() { close_books(); }

void DashboardWidget::close_books() {
    // Nothing kept for later may reach the books once they are closed.
    end_idle_steps();
    if (books_) books_->close();
}

void DashboardWidget::end_idle_steps() {
    if (shell_) shell_->end_idle_steps();
    ui::drop_fills_kept_for_showing(this);
}

bool DashboardWidget::_set_combo_items_if_changed(QComboBox* combo,
                                                  const std::vector<zubo::ComboEntry>& items,
                                                  const QString& cache_key) {
    if (!combo) return false;
    const ui::ShownChoice previous = ui::remember_shown_choice(combo);
    // The same records behind the rows of a combo filled under this key (a save moved balances
    // in memory): only the labels that moved change, without the signature of every record.
    if (_ui_refresh_cache.contains(cache_key)) {
        const QSignalBlocker blocker(combo);
        if (const int moved = ui::update_combo_entries(combo, items); moved >= 0) {
            if (moved == 0) return false;
            ui::restore_shown_choice(combo, previous);
            return true;
        }
    }
    const QStringList signature = zubo::entriesSignature(items);
    const auto cached = _ui_refresh_cache.constFind(cache_key);
    // The same entries: the rows stay, with the records the books now hold behind them.
    if (cached != _ui_refresh_cache.constEnd() && *cached == signature &&
        ui::rebind_combo_entries(combo, items))
        return false;

    {
        const QSignalBlocker blocker(combo);
        ui::set_combo_entries(combo, items);
        ui::restore_shown_choice(combo, previous);
        if (QCompleter* completer = combo->completer()) completer->setModel(combo->model());
        ui::ensure_tally_dropdown_support(combo);
    }
    _ui_refresh_cache.insert(cache_key, signature);
    return true;
}

void DashboardWidget::_setup_enter_key_navigation_for_page(
    const QList<QWidget*>& widgets_in_order,
    const QHash<QWidget*, ui::EnterAction>& special_actions) {
    navigator_->setup_enter_key_navigation_for_page(widgets_in_order, special_actions);
}

void DashboardWidget::_install_inline_backspace_navigation(const QList<QWidget*>& widgets,
                                                           const ui::InlineRowHandlers& handlers) {
    _inline_backspace_filters << new ui::InlineBackspaceFocusFilter(widgets, handlers, this);
}

bool DashboardWidget::delete_transaction(const QString& row_type, const QString& ref_no,
                                         bool confirm) {
    return ui::delete_voucher(this, *books_, row_type, ref_no, confirm,
                              [this] { global_refresh(); });
}
