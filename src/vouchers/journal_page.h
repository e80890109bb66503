// Page 11 of the work area: the journal voucher. Debit and credit lines are entered in the grid's
// entry row (the side proposed, the difference prefilled) until "End of List" closes a balanced
// voucher; lines are opened again by double-click, Enter on the grid or Backspace from the row
// below. The save goes through save_journal_entry; the saved vouchers are listed below, one row
// per number.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

#include "store/session.h"
#include "vouchers/journals.h"

namespace ui {
class RecordListModel;
class WorkArea;
}  // namespace ui
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace vouchers {

class JournalPage : public QWidget {
    Q_OBJECT
public:
    explicit JournalPage(ui::WorkArea& area, QWidget* parent = nullptr);

    QString generate_journal_voucher_no() const;
    void update_journal_voucher_mode(bool checked);
    // With Auto on, proposes the next number again: a deletion or an import elsewhere may have
    // changed the stored numbers since the form was last reset.
    void refresh_proposed_number();
    // Refills the entry row's ledger field, keeping its text; nothing while no grid is drawn.
    void refresh_journal_ledgers();
    // Redraws the grid, the totals and the entry row; closes an open edit row.
    void update_journal_items_table();
    void add_journal_inline_entry_row(double total_debit, double total_credit);
    // The kept entry row as add_journal_inline_entry_row leaves a new one.
    void reset_journal_inline_entry_row(double total_debit, double total_credit);
    void _focus_next_journal_inline_item();
    void delete_journal_item(int index);
    void edit_journal_item(QTreeWidgetItem* item, int column);
    void edit_journal_item(int row, int column);
    // Backspace at the start of a line's Dr/Cr field (-1: the entry row): opens the line before
    // for editing, or goes to the date from the first line. True when it took the key.
    bool handle_backspace_on_journal_item(int row_idx);
    void refresh_journal_list();
    void save_journal(bool confirm = true);
    void clear_journal_form();
    void load_journal_for_edit(const QString& voucher_no);

    // The lines of the voucher being entered, in entry order.
    std::vector<zubo::JournalLine> journal_items;

    // The line open for editing, -1 when none.
    int editing_index = -1;
    // The totals the entry row was last drawn with (debit, credit).
    std::pair<double, double> entry_totals_{0.0, 0.0};

    // The number and the date: the shell's first field and F2's date field.
    QPointer<QLineEdit> journal_voucher_no;
    QPointer<QDateEdit> journal_date;

private:
    // The number of the stored voucher the form was reopened from, its number locked
    // (load_journal_for_edit); empty for a new voucher and once the form or the Auto box changes.
    QString reopened_no_;
    QPointer<QCheckBox> journal_auto_voucher;
    QPointer<QTreeWidget> journal_items_table;
    QPointer<QComboBox> journal_inline_side_combo;  // the entry row's Dr/Cr field
    QPointer<QComboBox> journal_inline_ledger_combo;
    QPointer<QLineEdit> journal_inline_debit;
    QPointer<QLineEdit> journal_inline_credit;
    QPointer<QLabel> journal_total_debit_label;
    QPointer<QLabel> journal_total_credit_label;
    QPointer<QLabel> journal_difference_label;
    QPointer<QLineEdit> journal_narration;
    QPointer<QPushButton> save_journal_button;
    QPointer<QShortcut> save_journal_shortcut;
    QPointer<QTreeView> journal_list;
    QList<QWidget*> journal_page_widgets;

    // The editors of one grid row: the entry row (index -1) or an edit row.
    struct RowEditors {
        QPointer<QComboBox> side;
        QPointer<QComboBox> ledger;
        QPointer<QLineEdit> debit;
        QPointer<QLineEdit> credit;
    };
    RowEditors make_row_editors(QTreeWidgetItem* row, int line_index, bool editing);
    QComboBox* make_ledger_combo(const QString& current_name, bool editing);
    // "End of List", then every ledger by its label: the entries of a line's ledger drop-down.
    std::vector<zubo::ComboEntry> ledger_entries() const;
    void apply_side(const RowEditors& editors, bool propose, double total_debit,
                    double total_credit);
    void close_voucher_from_ledger_field(QComboBox* ledger);
    void add_line_from_entry_row();
    void commit_edit_row(int index, QPointer<QComboBox> side, QPointer<QComboBox> ledger,
                         QPointer<QLineEdit> debit, QPointer<QLineEdit> credit);
    void remove_line_later(int index);
    void install_row_backspace(const QList<QWidget*>& editors);

    ui::WorkArea& area_;
    ui::RecordListModel* journal_list_model_ = nullptr;  // journal_list's rows
    zubo::JournalListGroups journal_groups_;
};

// create_journal_page
JournalPage* create_journal_page(ui::WorkArea& area, QWidget* parent = nullptr);

}  // namespace vouchers
