// Page 1 of the work area, "Accounting": the ledger master with its three tabs. Create makes a
// ledger (its side follows its group); Display lists every ledger with its opening and running
// balance; Amend alters a ledger in place or deletes one that no voucher names. Each save
// rewrites the ledger table and refreshes the whole work area; nothing asks "Accept?".
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "common/timing.h"
#include "masters/ledger_form.h"

namespace ui {
class WorkArea;
}  // namespace ui
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace masters {

class AccountingPage : public QWidget {
    Q_OBJECT
public:
    explicit AccountingPage(ui::WorkArea& area, QWidget* parent = nullptr);
    ~AccountingPage() override;

    // --- the page and its tabs ---
    // The shell's page table switches and marks the tabs through the stack.
    QPointer<QStackedWidget> accounting_stack;
    QList<QPushButton*> tab_buttons() const;
    // The field a switch to this page focuses: by the tab shown.
    QWidget* first_field() const;
    // The Enter order of the Create form in force (it follows the group), for tests.
    const QList<QWidget*>& create_enter_order() const { return ledger_page_widgets; }

    // --- Create ---
    QWidget* create_ledger_page();
    void on_group_changed(const QString& text);
    void update_group_fields(const QString& text);
    void save_ledger();
    void reset_ledger_form();

    // --- Display and Amend ---
    QWidget* create_ledger_display_page();
    QWidget* create_amend_page();
    void refresh_ledger_table();
    void refresh_amend_ledger_list();
    void filter_display_ledgers(const QString& text);
    void filter_amend_ledgers(const QString& text);
    // Restarts the named list's timer with the latest action; only the text that stands when it
    // runs out is applied.
    void _debounced_tree_filter(const QString& attr_name, const QString& text,
                                std::function<void(const QString&)> apply_filter, int delay = 80);
    void on_ledger_selected_for_amend(QTreeWidgetItem* item, int column = 0);
    void on_edit_group_changed(const QString& text);
    void update_ledger();
    void delete_ledger();
    void clear_ledger_edit_form();

    // The list position of the ledger loaded into the Amend form; none while none is loaded.
    std::optional<int> current_edit_index;

private:
    // --- the tabs ---
    QPointer<QPushButton> create_tab;
    QPointer<QPushButton> display_tab;
    QPointer<QPushButton> amend_tab;

    // --- Create ---
    LedgerFields create_fields;
    QPointer<QLineEdit> ledger_name;
    QPointer<QComboBox> group_combo;
    QPointer<QLabel> opening_balance_label;
    QPointer<QLineEdit> opening_balance_amount;
    QPointer<QWidget> details_container;
    QPointer<QPushButton> save_btn;
    QPointer<QPushButton> reset_btn;
    QList<QWidget*> ledger_page_widgets;

    // --- Display and Amend ---
    QPointer<QLineEdit> display_search;
    QPointer<QTreeWidget> ledger_table;
    QPointer<QLineEdit> amend_search;
    QPointer<QTreeWidget> amend_ledger_list;
    QPointer<QLabel> stats_label;
    LedgerFields edit_fields;
    QPointer<QLineEdit> edit_ledger_name;
    QPointer<QComboBox> edit_group_combo;
    QPointer<QLabel> edit_opening_balance_label;
    QPointer<QLineEdit> edit_opening_balance_amount;
    QPointer<QWidget> edit_details_container;
    QPointer<QPushButton> update_btn;
    QPointer<QPushButton> delete_btn;
    QList<QWidget*> amend_ledger_page_widgets;

    // Gives the Amend form's fields names of their own: both forms are made by one maker, which
    // names them alike.
    void name_widgets();
    QWidget* build_tabs_row();
    // Empties a detail area and lays out the group's fields (or the note) again.
    void rebuild_details(LedgerFields& fields, const QString& group);
    // Every detail field of both forms: none of them is destroyed with a detail area.
    QList<QWidget*> all_detail_fields() const;
    void set_amend_buttons_enabled(bool enabled);
    void apply_filter(QTreeWidget* tree, const QString& text);
    void focus_amend_list_from_search();
    // The loaded ledger, when it still stands at its remembered position.
    bool loaded_ledger_still_there() const;

    ui::WorkArea& area_;
    QHash<QString, zubo::Timing::Id> filter_timers_;
    QString loaded_key_;  // lookup key of the ledger loaded into the Amend form
};

}  // namespace masters
