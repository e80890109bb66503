// Pages 9 and 10 of the work area, "Debit Note" and "Credit Note": one note at a time from the
// keyboard (date, number, party, the invoice it answers, the adjustment mode, the lines in a grid
// with an End-of-List entry row, the narration), running totals, and the save of notes.h. One
// class serves both kinds; the widgets carry the kind's own object names ("debit_note_no",
// "credit_note_no", ...). The page owns no stored data: its pick lists are refilled from the
// work area's lists.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "purchases/notes.h"

namespace ui {
class RecordListModel;
class WorkArea;
}  // namespace ui
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace purchases {

class NotePage : public QWidget {
    Q_OBJECT
public:
    NotePage(ui::WorkArea* parent_dashboard, zubo::NoteKind kind, QWidget* parent = nullptr);
    ~NotePage() override;

    ui::WorkArea* dashboard;
    zubo::NoteKind kind() const { return kind_; }
    // "debit_note" or "credit_note": the stem of the widgets' object names.
    QString stem() const;

    // The lines of the note being entered, in entry order (debit_note_items / credit_note_items).
    std::vector<zubo::NoteLineRecord> note_items;

    // --- widgets other parts of the program reach ---
    QPointer<QDateEdit> note_date;
    QPointer<QLineEdit> note_no;

    // --- the page ---
    QString generate_note_no() const;
    // Proposes the next number again when the field still shows the page's own last proposal,
    // untouched: a deletion elsewhere may have freed a number since the form was cleared. A
    // number the operator typed or a reopened note's stays.
    void refresh_proposed_number();
    void refresh_parties();
    void refresh_items();
    void refresh_note_list();
    void clear_form();
    void update_totals();
    void refresh_items_list();
    void edit_item(int row, int column);
    void delete_item(int index);
    void handle_alt_c();

    // --- saving and reopening ---
    zubo::NoteDraft draft() const;
    void save(bool print_pdf = false, bool confirm = true);
    void load_for_edit(const QString& number);

    // Writes and opens the note PDF after a save with printing; throws on failure ("Print
    // Error"). Empty: nothing is printed.
    std::function<void(zubo::NoteKind, const zubo::SavedNote&)> generate_pdf;
    // Alt+C on this page. Notes create no ledgers or items from inside the voucher, so it stays
    // empty unless the work area wires a dialog.
    std::function<void()> quick_create;

private:
    // The page's own widgets; tests find them by their object names.
    QPointer<QComboBox> party_combo;
    QPointer<QDateEdit> original_invoice_date;
    QPointer<QLineEdit> original_invoice_no;
    QPointer<QButtonGroup> mode_group;
    QPointer<QRadioButton> credit_radio;
    QPointer<QRadioButton> cash_radio;
    QPointer<QRadioButton> bank_radio;
    QPointer<QTreeWidget> item_list;
    // The editors of the grid's entry row; kept across redraws.
    QPointer<QComboBox> inline_item_combo;
    QPointer<QLineEdit> inline_quantity;
    QPointer<QLineEdit> inline_rate;
    QPointer<QCheckBox> round_off_checkbox;
    QPointer<QLabel> taxable_label;
    QPointer<QLabel> gst_label;
    QPointer<QLabel> round_off_label;
    QPointer<QLabel> net_label;
    QPointer<QLineEdit> narration;
    QPointer<QPushButton> save_button;
    QPointer<QPushButton> save_print_button;
    // The number the page last put into the number field itself; empty once a reopened note's
    // number stands there.
    QString proposed_no_;
    // The number of the stored note the form was reopened from (load_for_edit); empty for a new
    // note and once the form is cleared.
    QString reopened_no_;
    void propose_number();
    // The stored notes of the kind; kept up to date, never placed on screen (the reports show
    // them).
    QPointer<QTreeView> note_list;
    // The Enter order (debit_note_page_widgets / credit_note_page_widgets).
    QList<QWidget*> page_widgets;

    QWidget* build_header_rows();
    QWidget* build_mode_panel();
    QWidget* build_item_table();
    QWidget* build_totals_row();
    QWidget* build_narration_and_buttons();
    // Names the widgets the layout leaves unnamed, for the tests that find them.
    void name_widgets();
    QString field_style() const;
    void register_navigation();
    void add_inline_entry_row();
    // The kept entry row started again as a new one would: empty, no quantity or rate.
    void reset_inline_entry_row();
    bool append_line(QComboBox* combo, QLineEdit* qty, QLineEdit* rate);
    void commit_edit(int index, QPointer<QComboBox> combo, QPointer<QLineEdit> qty,
                     QPointer<QLineEdit> rate);
    zubo::InventoryItemPtr item_for(const QComboBox* combo) const;
    void focus_narration();
    void focus_item_list();
    void deferred(std::function<void()> fn, int ms = 0);

    zubo::NoteKind kind_;
    int redraw_ = 0;
    ui::RecordListModel* note_list_model_ = nullptr;  // note_list's rows
};

}  // namespace purchases
