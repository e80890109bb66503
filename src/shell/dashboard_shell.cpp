// The work area's shell operations under their own names; the shell itself is shell::MainShell.
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "shell/shell_widgets.h"

void DashboardWidget::init_ui() {
    shell_ = std::make_unique<shell::MainShell>(*this);
    shell_->build();
}

shell::PageTable& DashboardWidget::page_table() { return shell_->table; }

void DashboardWidget::switch_page(int index, bool record_history) {
    if (shell_) shell_->switch_page(index, record_history);
}

void DashboardWidget::global_refresh() { shell_->global_refresh(); }

QFrame* DashboardWidget::create_section_title(const QString& title, const QString& subtitle) {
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
    shell_->switch_tab(shell::AccountingPage, index);
}

void DashboardWidget::_switch_inventory_tab(int index) {
    shell_->switch_tab(shell::InventoryPage, index);
}

void DashboardWidget::_focus_first_voucher_field(int page_index) {
    shell_->focus_first_field(page_index);
}

QPushButton* DashboardWidget::menu_button(const QString& text) {
    return shell::menu_button(text, this);
}

void DashboardWidget::_open_report_from_nav(const QString& report_name) {
    shell_->open_report_from_nav(report_name);
}

void DashboardWidget::_handle_reports_f2_shortcut() { shell_->handle_reports_f2(); }

std::optional<std::pair<QDateEdit*, QString>> DashboardWidget::_get_active_voucher_date_context()
    const {
    return shell_->active_voucher_date_context();
}

void DashboardWidget::_prompt_voucher_date_change(QDateEdit* date_widget,
                                                  const QString& label_text) {
    shell_->prompt_voucher_date_change(date_widget, label_text);
}

void DashboardWidget::_handle_reports_ctrl_d_shortcut() { shell_->handle_reports_ctrl_d(); }

void DashboardWidget::_handle_escape_back() { shell_->handle_escape_back(); }

void DashboardWidget::_handle_alt_c_shortcut() { shell_->handle_alt_c(); }

void DashboardWidget::apply_theme(bool is_dark) { shell_->apply_theme(is_dark); }

void DashboardWidget::_refresh_home_page() { shell_->refresh_home_page(); }
