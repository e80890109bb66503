#include "shell/dashboard_widget.h"

#include "shell/main_shell.h"

#include "startup/app_setup.h"
#include "ui/combo_entries.h"
#include "ui/scaling.h"
#include "ui/dropdown_keys.h"
#include "ui/shown_choice.h"
#include "ui/tally_dropdown.h"

#include <QComboBox>
#include <QCompleter>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

DashboardWidget::DashboardWidget(const QVariantMap& user_data,
                                 std::function<void()> logout_callback_in, QWidget* parent)
    // The session record is normalised first; the books then fix the data-folder paths and
    // create the folder.
    : QWidget(parent),
      books_(std::make_unique<zubo::Books>(zubo::_normalize_user_session(user_data))),
      user(books_->user),
      logout_callback(std::move(logout_callback_in)),
      data_root(books_->data_root),
      data_dir(books_->data_dir),
      db_path(books_->db_path),
      instance_meta_path(books_->instance_meta_path),
      ledgers(books_->ledgers),
      inventory_items(books_->inventory_items),
      receipts(books_->receipts),
      payments(books_->payments),
      journal_entries(books_->journal_entries),
      stock_journals(books_->stock_journals),
      purchases(books_->purchases),
      sales(books_->sales),
      debit_notes(books_->debit_notes),
      credit_notes(books_->credit_notes),
      _widget_to_focus_order_map(navigator_->_widget_to_focus_order_map),
      _special_enter_actions(navigator_->_special_enter_actions) {
    setObjectName(QStringLiteral("DashboardWidget"));
    ico_path = zubo::ico_path();
    setWindowIcon(QIcon(ico_path));

    books_->init_database();
    // Ledgers first (with their indexes and the default ledgers), stock items last.
    books_->loadAll();

    dark_mode = ui::load_theme_setting();
    init_ui();
    apply_theme(dark_mode);
}

DashboardWidget::~DashboardWidget() { close_books(); }

void DashboardWidget::close_books() {
    if (books_) books_->close();
}

bool DashboardWidget::_set_combo_items_if_changed(QComboBox* combo,
                                                  const std::vector<zubo::ComboEntry>& items,
                                                  const QString& cache_key) {
    if (!combo) return false;
    const QStringList signature = zubo::entriesSignature(items);
    const auto cached = _ui_refresh_cache.constFind(cache_key);
    // The same entries: the rows stay, with the records the books now hold behind them.
    if (cached != _ui_refresh_cache.constEnd() && *cached == signature &&
        ui::rebind_combo_entries(combo, items))
        return false;

    const ui::ShownChoice previous = ui::remember_shown_choice(combo);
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
    const QList<QWidget*>& widgets_in_order, const QHash<QWidget*, ui::EnterAction>& special_actions) {
    navigator_->setup_enter_key_navigation_for_page(widgets_in_order, special_actions);
    // On "End of List" the purchase page's line drop-downs go to the narration instead of on.
    auto order = navigator_->_widget_to_focus_order_map.value(purchase_ledger_combo.data());
    if (purchase_ledger_combo && widgets_in_order.contains(purchase_ledger_combo.data()) && order) {
        QPointer<DashboardWidget> self(this);
        std::weak_ptr<ui::FieldOrder> weak = order;
        ui::bind_combo_auto_advance(purchase_ledger_combo, {}, [self, weak]() -> ui::EntryTarget {
            auto locked = weak.lock();
            if (!self || !locked) return {};
            if (_is_end_of_list_combo(self->purchase_ledger_combo)) return self->purchase_narration.data();
            return ui::next_usable_field(*locked, locked->indexOf(self->purchase_ledger_combo.data()));
        });
    }
    if (purchase_item_combo && widgets_in_order.contains(purchase_item_combo.data())) {
        QPointer<DashboardWidget> self(this);
        ui::bind_combo_auto_advance(purchase_item_combo, {}, [self]() -> ui::EntryTarget {
            if (!self) return {};
            if (_is_end_of_list_combo(self->purchase_item_combo)) return self->purchase_narration.data();
            return self->purchase_quantity.data();
        });
    }
}

void DashboardWidget::_install_inline_backspace_navigation(const QList<QWidget*>& widgets) {
    QPointer<DashboardWidget> self(this);
    ui::InlineRowHandlers handlers{
        [self](int row) { return self && self->handle_backspace_on_purchase_item(row); },
        [self](int row) { return self && self->handle_backspace_on_journal_item(row); }};
    _inline_backspace_filters << new ui::InlineBackspaceFocusFilter(widgets, handlers, this);
}
