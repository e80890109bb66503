// The work area's shell operations under their own names; the shell itself is shell::MainShell.
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "shell/shell_widgets.h"

void DashboardWidget::init_ui() {
    // Every forwarder below except switch_page and stock_item_renamed dereferences shell_
    // unchecked, so init_ui must run before any of them.
    shell_ = std::make_unique<shell::MainShell>(*this);
    shell_->build();
}

shell::PageTable& DashboardWidget::page_table() { return shell_->table; }

void DashboardWidget::switch_page(int index, bool record_history) {
    // With no shell yet the call does nothing.
    if (shell_) shell_->switch_page(index, record_history);
}

void DashboardWidget::global_refresh() { shell_->global_refresh(); }

// The false argument selects the refresh the header describes as not re-reading ledgers and stock
// items.
void DashboardWidget::refresh_after_voucher_save() { shell_->global_refresh(false); }

void DashboardWidget::stock_item_renamed(const QString& old_name, const QString& new_name) {
    if (!shell_) return;
    // Every page slot that registered a follow_item_rename handler gets the old and new names;
    // slots without one are skipped.
    for (const shell::PageSlot& page : shell_->table.pages)
        if (page.follow_item_rename) page.follow_item_rename(old_name, new_name);
}

QFrame* DashboardWidget::create_section_title(const QString& title, const QString& subtitle) {
    // The three styling helpers go straight to shell functions and do not touch shell_, so they
    // work before init_ui.
    return shell::create_section_title(title, subtitle);
}

void DashboardWidget::style_tab_button(QPushButton* btn, bool active) {
    shell::style_tab_button(btn, active);
}

void DashboardWidget::activate_tab_group(QPushButton* active_btn,
                                         const QList<QPushButton*>& buttons) {
    shell::activate_tab_group(active_btn, buttons);
}

void DashboardWidget::switch_tab(int page_index, int tab_index) {
    shell_->switch_tab(page_index, tab_index);
}

void DashboardWidget::_switch_accounting_tab(int index) {
    // Both tab switches are switch_tab with a fixed page index.
    shell_->switch_tab(shell::AccountingPage, index);
}

void DashboardWidget::_switch_inventory_tab(int index) {
    shell_->switch_tab(shell::InventoryPage, index);
}

std::optional<std::pair<QDateEdit*, QString>> DashboardWidget::_get_active_voucher_date_context()
    const {
    return shell_->active_voucher_date_context();
}

void DashboardWidget::_prompt_voucher_date_change(QDateEdit* date_widget,
                                                  const QString& label_text) {
    shell_->prompt_voucher_date_change(date_widget, label_text);
}

void DashboardWidget::_handle_escape_back() { shell_->handle_escape_back(); }

void DashboardWidget::apply_theme(bool is_dark) { shell_->apply_theme(is_dark); }

void DashboardWidget::_refresh_home_page() { shell_->refresh_home_page(); }
