// Page 12 of the work area: the stock journal. Items taken out of stock (consumption) and put
// into stock (production) are entered in two grids, each ending at "End of List"; the save goes
// through save_stock_journal_entry and moves quantities only. Leaving the page keeps the form.
#pragma once

#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <QWidget>
#include <vector>

#include "vouchers/journals.h"

namespace ui {
class WorkArea;
}  // namespace ui
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;

namespace vouchers {

class StockJournalPage : public QWidget {
    Q_OBJECT
public:
    explicit StockJournalPage(ui::WorkArea& area, QWidget* parent = nullptr);

    QString generate_stock_journal_voucher_no() const;
    // With Auto on, proposes the next number again: the form is kept while the page is left,
    // and a deletion elsewhere may have freed a number since.
    void refresh_proposed_number();
    void update_stock_journal_voucher_mode(bool checked);
    // Redraws both grids, their totals and their entry rows.
    void update_stock_journal_tables();
    void add_stock_journal_inline_consumption_row(double total_cons);
    void add_stock_journal_inline_production_row(double total_prod);
    void focus_stock_journal_inline_consumption();
    void focus_stock_journal_inline_production();
    void delete_consumption_item(int idx);
    void delete_production_item(int idx);
    void save_stock_journal(bool confirm = true);
    void clear_stock_journal_form();
    void load_stock_journal_for_edit(const QString& voucher_no);
    // A stock item was renamed: the kept lines that name it (exactly) take the new name, so a
    // later save moves the renamed item. Lines name items by text, and the global refresh gives
    // every item a new record, so the name is all a line can follow.
    void follow_item_rename(const QString& old_name, const QString& new_name);
    // Alt+C in a line's item drop-down of either grid: creates the stock item, refills that
    // drop-down and makes the new item current in it.
    void handle_alt_c();

    std::vector<zubo::StockJournalLine> consumption_items;
    std::vector<zubo::StockJournalLine> production_items;

private:
    // The number of the stored voucher the form was reopened from, its number locked
    // (load_stock_journal_for_edit); empty for a new voucher and once the form or the Auto box
    // changes.
    QString reopened_no_;
    QPointer<QLineEdit> stock_journal_voucher_no;
    QPointer<QCheckBox> stock_journal_auto_voucher;
    QPointer<QDateEdit> stock_journal_date;
    QPointer<QTreeWidget> stock_journal_consumption_table;
    QPointer<QTreeWidget> stock_journal_production_table;
    QPointer<QLabel> stock_journal_total_cons_label;
    QPointer<QLabel> stock_journal_total_prod_label;
    QPointer<QLineEdit> stock_journal_narration;
    QPointer<QPushButton> save_stock_journal_button;
    QPointer<QShortcut> save_stock_journal_shortcut;
    QList<QWidget*> stock_journal_page_widgets;
    // The entry rows' editors: [0] consumption, [1] production.
    QPointer<QComboBox> inline_item_combo[2];
    QPointer<QLineEdit> inline_qty[2];
    QPointer<QLineEdit> inline_rate[2];

    QWidget* build_panel(int side, const QString& title, const QString& tint);
    void add_inline_row(int side, double total);
    // Empties a kept entry row for the next line, with the stock items' labels as they stand.
    void reset_inline_row(int side);
    void add_line(int side);
    void focus_inline(int side);
    std::vector<zubo::StockJournalLine>& lines(int side) {
        return side == 0 ? consumption_items : production_items;
    }
    QTreeWidget* table(int side) const {
        return side == 0 ? stock_journal_consumption_table.data()
                         : stock_journal_production_table.data();
    }

    ui::WorkArea& area_;
};

// create_stock_journal_page
StockJournalPage* create_stock_journal_page(ui::WorkArea& area, QWidget* parent = nullptr);

}  // namespace vouchers
