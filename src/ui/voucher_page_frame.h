// The frame that the sales, purchase and note pages are built in: the title and the white card,
// captioned header fields, the payment-mode and entry-type radios, the line grid's set-up and
// wiring, the totals strip, the narration with the save buttons, and the Enter order that ends
// in the accept dialog. Each page passes its own texts, object names and sheets; the frame only
// builds the shape they share.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace ui {

class WorkArea;

// The field sheet of the sales and note pages, and the tighter one of the purchase page.
QString voucher_field_style();
QString compact_voucher_field_style();
// The dark save button (with its padding) and the amber save-and-print button.
QString voucher_button_sheet(const QString& padding);
QString voucher_print_button_sheet();
// The GST rates a ledger line offers, "0%" to "28%".
const QStringList& voucher_gst_rates();

// Lays the page out: its margins and label sheet, the section title, and the white card named
// card_name that fills the rest. Returns the card's layout, in which the page stacks its rows.
QVBoxLayout* build_voucher_page_frame(QWidget* page, WorkArea* dashboard, const QString& title,
                                      const QString& subtitle, const QString& card_name);

// A header column with its caption on top; the page adds the field below it.
QVBoxLayout* caption_column(const QString& caption, QWidget* parent);
// A caption over a field, in a box of their own.
QWidget* labelled_field(const QString& caption, QWidget* field, QWidget* parent);
// A date field on today with its calendar, 150 pixels wide and allowed to max_width.
QDateEdit* make_voucher_date_field(QWidget* parent, const QString& name, const QString& sheet,
                                   int max_width);
// An editable drop-down that inserts nothing, with its search prompt and sheet.
QComboBox* make_search_combo(QWidget* parent, const QString& name, const QString& prompt,
                             const QString& sheet);
// The rate drop-down of a ledger line: the rates above, editable, 120 to 130 pixels.
QComboBox* make_gst_rate_combo(QWidget* parent, const QString& name, const QString& sheet);
// The "ADD LEDGER" button of a ledger line (Alt+L); the caller connects its click.
QPushButton* make_add_ledger_button(QWidget* parent, const QString& name);

// A captioned, styled frame holding a row of options, added to column; returns the row.
QHBoxLayout* add_option_frame(QVBoxLayout* column, const QString& caption,
                              const QString& frame_name, const QString& sheet,
                              QFrame** frame = nullptr);

struct PaymentModeRadios {
    QButtonGroup* group = nullptr;
    QRadioButton* credit = nullptr;
    QRadioButton* cash = nullptr;
    QRadioButton* bank = nullptr;
};
// "Credit", "Cash" and "Bank" (object names in that order) in one group owned by owner, placed in
// row inside frame and followed by a stretch; Credit is on.
PaymentModeRadios add_payment_mode_radios(QFrame* frame, QHBoxLayout* row, QObject* owner,
                                          const QStringList& names);

struct EntryTypeRadios {
    QButtonGroup* group = nullptr;
    QRadioButton* item_wise = nullptr;
    QRadioButton* without_item = nullptr;
};
// "Item Wise" and "Without Item" in one group owned by owner, placed in row inside frame and
// followed by a stretch; Item Wise is on.
EntryTypeRadios add_entry_type_radios(QFrame* frame, QHBoxLayout* row, QObject* owner,
                                      const QString& item_wise_name,
                                      const QString& without_item_name);

// The shape of a page's line grid: the first column stretches, the others keep fixed widths.
struct LineGridShape {
    QString name;
    QStringList headers;
    // The widths of the columns after the first.
    std::vector<int> widths;
    int first_width = 0;  // the first column's starting width; 0 leaves it
    int min_section = 0;  // the header's least section size; 0 leaves it
    QString tooltip;      // empty: none
    QString sheet;        // empty: none
};
// Sets the grid up as the shape says and opens a line for editing (row, column) on a double
// click or Enter on it.
void configure_line_grid(QTreeWidget* grid, const LineGridShape& shape, QObject* context,
                         std::function<void(int row, int column)> edit);

// The totals strip: taxable, GST and round-off texts, the "Auto Round Off" box (on), a stretch,
// the net total.
struct TotalsStripShape {
    QString taxable_text;
    QString gst_text;
    QString net_text;
    // Object names; empty ones are left unset.
    QString taxable_name;
    QString gst_name;
    QString round_off_name;
    QString checkbox_name;
    QString net_name;
    // The sheet of the three small texts, of the box and of the net total; empty: none.
    QString small_sheet;
    QString checkbox_sheet;
    QString net_sheet;
    int spacing = -1;  // -1 keeps the layout's own
};
struct TotalsStrip {
    QWidget* row = nullptr;
    QLabel* taxable = nullptr;
    QLabel* gst = nullptr;
    QLabel* round_off = nullptr;
    QCheckBox* round_off_checkbox = nullptr;
    QLabel* net = nullptr;
};
TotalsStrip build_totals_strip(QWidget* parent, const TotalsStripShape& shape);

// The narration line and, under it, the save buttons.
struct NarrationRowShape {
    QString narration_name;
    QString caption_sheet;  // empty: the page's label sheet
    QString field_sheet;
    QString save_text;
    QString save_print_text;
    QString save_name;
    QString save_print_name;
    // Buttons that take focus are on the Enter order and answer Shift+S and Ctrl+P; the others
    // are pressed by the mouse or their mnemonics only.
    bool buttons_on_the_keys = true;
};
struct NarrationRow {
    QWidget* box = nullptr;
    QLineEdit* narration = nullptr;
    QPushButton* save = nullptr;
    QPushButton* save_print = nullptr;
};
NarrationRow build_narration_and_buttons(QWidget* parent, const NarrationRowShape& shape);

// Registers the page's Enter order with the work area; Enter on the narration asks the accept
// dialog first and then runs save, whose own checks follow the acceptance.
void register_voucher_navigation(WorkArea* dashboard, QWidget* page, const QList<QWidget*>& order,
                                 QWidget* narration, std::function<void()> save);

}  // namespace ui
