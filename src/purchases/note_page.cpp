// The note pages themselves: layout, pick lists, keys, the form reset, the save and reopening.
// The line grid is in note_lines.cpp; the rules of notes (numbering, totals, the save) in
// notes.cpp.
#include "purchases/note_page.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/numbers.h"
#include "common/timing.h"
#include "purchases/note_parties.h"
#include "purchases/note_pdf.h"
#include "purchases/purchase_saving.h"
#include "ui/accept_dialog.h"
#include "ui/combo_entries.h"
#include "ui/date_field.h"
#include "ui/dropdown_keys.h"
#include "ui/line_entry_kit.h"
#include "ui/line_grid.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"
#include "ui/record_list_model.h"
#include "ui/scaling.h"
#include "ui/tally_dropdown.h"
#include "ui/voucher_page_frame.h"
#include "ui/voucher_save.h"
#include "ui/work_area.h"

namespace purchases {

namespace {

// The texts in which the two pages differ.
struct PageTexts {
    // The object-name prefix of the page's widgets, from which stem() builds names such as
    // debit_note_date and debit_note_item_list.
    const char* stem;
    const char* title;
    const char* subtitle;
    const char* number_label;
    const char* party_label;
    const char* party_prompt;
    const char* party_column;
    // The dashboard page that load_for_edit switches to before filling the form with a reopened
    // note.
    int page_index;
};

// Texts for NoteKind::Debit, whose party is a supplier drawn from the creditors.
const PageTexts kDebitTexts{"debit_note",
                            "Debit Note",
                            "Record purchase returns and supplier adjustment notes",
                            "Debit Note No",
                            "Select Supplier (Sundry Creditors)",
                            "Search supplier ledger",
                            "Supplier",
                            ui::DebitNotePage};
// Texts for the credit note, whose party is a customer; textsOf returns these for any kind that is
// not Debit.
const PageTexts kCreditTexts{"credit_note",
                             "Credit Note",
                             "Record sales returns and customer adjustment notes",
                             "Credit Note No",
                             "Select Customer (Sundry Debtors)",
                             "Search customer ledger",
                             "Customer",
                             ui::CreditNotePage};

// Returns a reference to one of the two static tables, so a caller may hold it for as long as it
// likes.
const PageTexts& textsOf(zubo::NoteKind kind) {
    return kind == zubo::NoteKind::Debit ? kDebitTexts : kCreditTexts;
}

QString text(const char* latin1) { return QString::fromUtf8(latin1); }

// A cell of the note list: the number, the party, the net amount with two decimals, the mode
// and the shown date.
template <class Note>
QString noteListCell(const Note& note, const QVariant& party, int column) {
    // The columns follow the header order given to the RecordListModel in the constructor: number,
    // party, amount, mode, date. Any other column gives an empty cell.
    switch (column) {
        case 0:
            return zubo::textOf(note.note_no);
        case 1:
            return zubo::textOf(party);
        case 2:
            return zubo::fixed(zubo::numberOf(note.net_amount));
        case 3:
            return zubo::textOf(note.mode);
        case 4:
            return ui::format_display_date(note.date);
        default:
            return QString();
    }
}

// Gives null when the entry's data holds no LedgerPtr, so callers only need a null test before
// using the result.
zubo::LedgerPtr ledgerOf(const QVariant& data) {
    return data.canConvert<zubo::LedgerPtr>() ? data.value<zubo::LedgerPtr>() : nullptr;
}

}  // namespace

// The build helpers run in layout order and create the fields that name_widgets, the list model
// and the later refreshes rely on; name_widgets must come after build_totals_row, because it uses
// the labels without checking them.
NotePage::NotePage(ui::WorkArea* parent_dashboard, zubo::NoteKind kind, QWidget* parent)
    : QWidget(parent), dashboard(parent_dashboard), kind_(kind) {
    const PageTexts& t = textsOf(kind_);
    setObjectName(stem() + QStringLiteral("_page"));

    // Each section is stacked under the frame's title in reading order; only the item table gets
    // stretch factor 1, so it alone grows with the page height.
    QVBoxLayout* inner = ui::build_voucher_page_frame(
        this, dashboard, text(t.title), text(t.subtitle), stem() + QStringLiteral("_card"));
    inner->addWidget(build_header_rows());
    inner->addWidget(build_mode_panel());
    inner->addWidget(build_item_table(), 1);
    inner->addWidget(build_totals_row());
    inner->addWidget(build_narration_and_buttons());

    // Captured by value, so the cell callback needs no pointer back to the page.
    const bool debit = kind_ == zubo::NoteKind::Debit;
    // The cells are read from the stored notes of the rows in view.
    note_list_model_ = new ui::RecordListModel(
        {QStringLiteral("Note No"), text(t.party_column), QStringLiteral("Amount"),
         QStringLiteral("Mode"), QStringLiteral("Date")},
        false,
        [debit](int, const ui::ListRowKey& key, int column) {
            // The record type is chosen by the same kind that selects the list passed to
            // sync_records in refresh_note_list. The party column reads supplier on debit notes
            // and customer on credit notes.
            if (debit) {
                const auto* n = ui::record_of<zubo::DebitNoteRecord>(key);
                return noteListCell(*n, n->supplier, column);
            }
            const auto* n = ui::record_of<zubo::CreditNoteRecord>(key);
            return noteListCell(*n, n->customer, column);
        },
        this);
    note_list = new QTreeView(this);
    note_list->setObjectName(stem() + QStringLiteral("_list"));
    // One line a note: the view takes one row's height for all instead of measuring each.
    note_list->setUniformRowHeights(true);
    note_list->setModel(note_list_model_);
    ui::custom_setStyleSheet(note_list, ui::record_list_sheet());
    // Created hidden; refresh_note_list waits to build its rows until the list is shown.
    note_list->hide();

    // Needs the total labels made by build_totals_row above.
    name_widgets();
    // The refills go to fill_when_shown instead of running here. The first refresh_items_list also
    // creates the entry row and registers the Enter order, because no entry row exists yet at that
    // point.
    ui::fill_when_shown(this, [this] {
        refresh_parties();
        refresh_items_list();
    });
    refresh_note_list();
}

NotePage::~NotePage() = default;

// Every object name of the page starts with this; for example, "credit_note" followed by "_no"
// gives credit_note_no on a credit page.
QString NotePage::stem() const { return text(textsOf(kind_).stem); }

// The totals carry the kind's names too, like the fields the layout names as it builds them.
void NotePage::name_widgets() {
    taxable_label->setObjectName(stem() + QStringLiteral("_taxable_label"));
    gst_label->setObjectName(stem() + QStringLiteral("_gst_label"));
    round_off_label->setObjectName(stem() + QStringLiteral("_round_off_label"));
    net_label->setObjectName(stem() + QStringLiteral("_net_label"));
}

// One sheet shared by the date, number, party and narration fields.
QString NotePage::field_style() const { return ui::voucher_field_style(); }

QWidget* NotePage::build_header_rows() {
    const PageTexts& t = textsOf(kind_);
    const QString sheet = field_style();
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    ui::setContentsMargins(v, 0, 0, 0, 0);
    // Two rows: first the date, number and party, then the original invoice date and number next
    // to a filler.
    v->setSpacing(ui::scaled(10));

    auto* header = new QHBoxLayout;
    header->setSpacing(ui::scaled(15));
    note_date = ui::make_voucher_date_field(box, stem() + QStringLiteral("_date"), sheet, 150);
    note_no = new QLineEdit(box);
    note_no->setObjectName(stem() + QStringLiteral("_no"));
    note_no->setMinimumWidth(ui::scaled(180));
    note_no->setMaximumWidth(ui::scaled(180));
    // The number field must exist before propose_number is called, since it returns without one;
    // the proposed text is remembered for refresh_proposed_number.
    propose_number();
    ui::custom_setStyleSheet(note_no, sheet);
    party_combo = new QComboBox(box);
    // These two names do not follow the stem pattern; each kind has its own.
    party_combo->setObjectName(kind_ == zubo::NoteKind::Debit
                                   ? QStringLiteral("debit_note_supplier_combo")
                                   : QStringLiteral("credit_note_customer_combo"));
    ui::set_combo_search_prompt(party_combo, text(t.party_prompt));
    ui::configure_party_combo(party_combo);
    ui::custom_setStyleSheet(party_combo, sheet);
    header->addWidget(ui::labelled_field(QStringLiteral("Date"), note_date, box), 0);
    header->addWidget(ui::labelled_field(text(t.number_label), note_no, box), 0);
    // The party field takes stretch 6 while the date and number take 0, so only the party field
    // widens with the row.
    header->addWidget(ui::labelled_field(text(t.party_label), party_combo, box), 6);
    v->addLayout(header);

    auto* invoice = new QHBoxLayout;
    invoice->setSpacing(ui::scaled(15));
    original_invoice_date = ui::make_voucher_date_field(
        box, stem() + QStringLiteral("_original_invoice_date"), sheet, 150);
    original_invoice_no = new QLineEdit(box);
    original_invoice_no->setObjectName(stem() + QStringLiteral("_original_invoice_no"));
    original_invoice_no->setPlaceholderText(QStringLiteral("Against Invoice No"));
    original_invoice_no->setMinimumWidth(ui::scaled(180));
    original_invoice_no->setMaximumWidth(ui::scaled(180));
    ui::custom_setStyleSheet(original_invoice_no, sheet);
    auto* filler = new QWidget(box);
    filler->setMinimumHeight(ui::scaled(40));
    invoice->addWidget(
        ui::labelled_field(QStringLiteral("Original Invoice Date"), original_invoice_date, box));
    invoice->addWidget(
        ui::labelled_field(QStringLiteral("Original Invoice No"), original_invoice_no, box));
    // The filler takes the stretch on the second row, so the two invoice fields keep their fixed
    // widths.
    invoice->addWidget(filler, 6);
    v->addLayout(invoice);
    return box;
}

QWidget* NotePage::build_mode_panel() {
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    ui::setContentsMargins(v, 0, 0, 0, 0);
    const QString panelName = stem() + QStringLiteral("_mode_panel");
    QFrame* panel = nullptr;
    // The frame comes back through panel and its row layout as the return value; the mode radios
    // are placed in that row.
    QHBoxLayout* h = ui::add_option_frame(
        v, QStringLiteral("Adjustment Mode"), panelName,
        QStringLiteral("QFrame#%1 { background: #fef3c7; border-radius: 18px; }").arg(panelName),
        &panel);
    ui::setContentsMargins(h, 15, 15, 15, 15);
    h->setSpacing(ui::scaled(15));
    const ui::PaymentModeRadios modes = ui::add_payment_mode_radios(
        panel, h, this,
        {stem() + QStringLiteral("_credit_radio"), stem() + QStringLiteral("_cash_radio"),
         stem() + QStringLiteral("_bank_radio")});
    // Kept for draft, clear_form and load_for_edit, which read or set the mode only through these
    // three radios.
    mode_group = modes.group;
    credit_radio = modes.credit;
    cash_radio = modes.cash;
    bank_radio = modes.bank;
    return box;
}

QWidget* NotePage::build_totals_row() {
    ui::TotalsStripShape shape;
    shape.taxable_text = QStringLiteral("Taxable Amount: Rs. 0.00");
    shape.gst_text = QStringLiteral("GST Amount: Rs. 0.00");
    shape.net_text = QStringLiteral("Net Total: Rs. 0.00");
    shape.checkbox_name = stem() + QStringLiteral("_round_off_checkbox");
    shape.net_sheet =
        QStringLiteral("QLabel { font-size: 13.5pt; font-weight: bold; color: #16a34a; }");
    shape.spacing = 16;
    const ui::TotalsStrip strip = ui::build_totals_strip(this, shape);
    taxable_label = strip.taxable;
    gst_label = strip.gst;
    round_off_label = strip.round_off;
    round_off_checkbox = strip.round_off_checkbox;
    net_label = strip.net;
    // Any toggle recomputes the totals at once; the bool is ignored because update_totals reads
    // the checkbox itself.
    connect(round_off_checkbox, &QCheckBox::toggled, this, [this](bool) { update_totals(); });
    return strip.row;
}

QWidget* NotePage::build_narration_and_buttons() {
    ui::NarrationRowShape shape;
    shape.narration_name = stem() + QStringLiteral("_narration");
    shape.caption_sheet = QStringLiteral("QLabel { font-weight: bold; color: #374151; }");
    shape.field_sheet = field_style();
    // Qt treats the & as the mnemonic marker, so "SA&VE" gives Alt+V, and "&&" shows a literal
    // ampersand in the caption.
    shape.save_text = QStringLiteral("SA&VE");
    shape.save_print_text = QStringLiteral("SAVE && PRIN&T");
    shape.save_name = QStringLiteral("save_") + stem() + QStringLiteral("_button");
    shape.save_print_name = QStringLiteral("save_print_") + stem() + QStringLiteral("_button");
    // Pressed by the mouse or their mnemonics, Alt+V and Alt+T (Alt+S and Alt+P are the
    // sidebar's on every page); Enter never lands on them.
    shape.buttons_on_the_keys = false;
    const ui::NarrationRow row = ui::build_narration_and_buttons(this, shape);
    narration = row.narration;
    save_button = row.save;
    save_print_button = row.save_print;
    // Both buttons save with confirm set; the keyboard save registered in register_navigation
    // passes false for both printing and confirming.
    connect(save_button, &QPushButton::clicked, this, [this] { save(false, true); });
    connect(save_print_button, &QPushButton::clicked, this, [this] { save(true, true); });
    return row.box;
}

// ---------------------------------------------------------------------------------------------
// Keys

void NotePage::register_navigation() {
    // The page's Enter order from top to bottom. The entry row's item drop-down stands in for the
    // whole grid, with quantity reached from it by the binding below. It must be rebuilt whenever
    // inline_item_combo is replaced, which refresh_items_list does after adding a new entry row.
    page_widgets = {note_date,           note_no,      party_combo, original_invoice_date,
                    original_invoice_no, credit_radio, cash_radio,  bank_radio,
                    inline_item_combo,   narration,    save_button, save_print_button};
    // The save given here neither prints nor asks for confirmation.
    ui::register_voucher_navigation(dashboard, this, page_widgets, narration,
                                    [this] { save(false, false); });

    // Registering binds every drop-down to the next field; these two go elsewhere.
    QPointer<NotePage> self(this);
    ui::bind_combo_auto_advance(party_combo, original_invoice_date.data());
    QPointer<QComboBox> combo(inline_item_combo);
    QPointer<QLineEdit> qty(inline_quantity);
    // In the entry row, choosing End of List moves on to the narration and ends line entry; any
    // other choice goes to the row's quantity field. The guarded pointers turn the target empty if
    // the page or drop-down is gone before it runs.
    ui::bind_combo_auto_advance(combo, {}, [self, combo, qty]() -> ui::EntryTarget {
        if (!self || !combo) return {};
        if (ui::_is_end_of_list_combo(combo))
            return ui::EntryTarget([self] {
                if (self) self->focus_narration();
            });
        return qty.data();
    });
}

void NotePage::focus_narration() {
    if (!narration) return;
    narration->setFocus(Qt::OtherFocusReason);
    // Selected so the next keystroke replaces any narration already there.
    narration->selectAll();
}

// Every delayed focus and edit step of the page goes through this one timer, with the page as the
// context object.
void NotePage::deferred(std::function<void()> fn, int ms) {
    zubo::Timing::instance().singleShot(ms, this, std::move(fn));
}

void NotePage::handle_alt_c() {
    // Does nothing until quick_create has been set from outside the page.
    if (quick_create) quick_create();
}

// ---------------------------------------------------------------------------------------------
// Pick lists

void NotePage::refresh_parties() {
    QComboBox* combo = party_combo;
    if (!combo) return;
    // What the field shows is the operator's (or a reopened note's): a refill keeps it. Only a
    // chosen entry is followed to its ledger's new entry, whose balance may read differently.
    const QString shown = combo->currentText();
    // An entry counts as chosen only while its own label is shown, the same test item_for uses;
    // edited text leaves it unchosen.
    const int index = combo->currentIndex();
    const bool chosen = index >= 0 && combo->itemText(index) == shown;
    const zubo::LedgerPtr chosenLedger = chosen ? ledgerOf(combo->itemData(index)) : nullptr;
    {
        // Signals are blocked so that refilling and restoring the selection do not fire the
        // drop-down's change handlers partway through.
        const QSignalBlocker block(combo);
        std::vector<zubo::ComboEntry> entries;
        for (const zubo::LedgerPtr& l : zubo::note_party_options(dashboard->books(), kind_)) {
            // Each label is the ledger name followed by " (Bal: ", the formatted balance and a
            // closing bracket; the ledger itself is kept in the entry's data for ledgerOf.
            entries.emplace_back(zubo::textOf(l->name) + QStringLiteral(" (Bal: ") +
                                     zubo::format_ledger_balance(l) + QLatin1Char(')'),
                                 QVariant::fromValue(l));
        }
        ui::refill_combo_entries(combo, entries);
        int again = -1;
        // Matched by trimmed name, ignoring case, rather than by label, because the label includes
        // a balance that may now read differently. The loop stops at the first match.
        if (chosenLedger) {
            const QString name = zubo::textOf(chosenLedger->name).trimmed();
            for (int i = 0; i < combo->count() && again < 0; ++i) {
                const zubo::LedgerPtr l = ledgerOf(combo->itemData(i));
                if (l && zubo::textOf(l->name).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                    again = i;
            }
        }
        if (again >= 0) {
            combo->setCurrentIndex(again);
        } else {
            combo->setCurrentIndex(-1);
            combo->setEditText(shown);
        }
        // Points the completer at the refilled model, so its suggestions match the new entries.
        if (QCompleter* completer = combo->completer()) completer->setModel(combo->model());
    }
    ui::ensure_tally_dropdown_support(combo);
}

void NotePage::refresh_items() {
    QComboBox* combo = inline_item_combo;
    if (!combo) return;
    const QString shown = combo->currentText();
    {
        const QSignalBlocker block(combo);
        const std::vector<zubo::ComboEntry> entries =
            ui::inventory_combo_entries(dashboard->books(), true);
        // The same records keep their rows (a moved label changes in place); unchanged labels keep
        // their rows with the records read again behind them.
        ui::refill_combo_entries(combo, entries);
        // An empty field stays with nothing chosen; otherwise the exact label is selected again,
        // and text that matches no label is kept as typed.
        const int index = shown.isEmpty() ? -1 : combo->findText(shown, Qt::MatchExactly);
        combo->setCurrentIndex(index);
        if (index < 0) combo->setEditText(shown);
        if (QCompleter* completer = combo->completer()) completer->setModel(combo->model());
    }
    ui::ensure_tally_dropdown_support(combo);
}

void NotePage::refresh_note_list() {
    if (!note_list) return;
    // The list stays out of sight on the page: its rows are built when it is first shown, not
    // at every build and save.
    if (ui::defer_until_shown(note_list, [this] { refresh_note_list(); })) return;
    // A save appends a row to the list; the rows already shown stay.
    if (kind_ == zubo::NoteKind::Debit)
        note_list_model_->sync_records(dashboard->books().debit_notes);
    else
        note_list_model_->sync_records(dashboard->books().credit_notes);
}

// ---------------------------------------------------------------------------------------------
// Numbering, totals, the reset

QString NotePage::generate_note_no() const { return zubo::next_note_no(dashboard->books(), kind_); }

// Remembers the number it offered, so refresh_proposed_number can tell that offer apart from a
// number the operator typed.
void NotePage::propose_number() {
    if (!note_no) return;
    proposed_no_ = generate_note_no();
    note_no->setText(proposed_no_);
}

void NotePage::refresh_proposed_number() {
    // Proposes again only while the field still holds the untouched offer: typing sets isModified,
    // and a reopened note's number differs from its cleared proposed_no_.
    if (note_no && !note_no->isModified() && note_no->text() == proposed_no_) propose_number();
}

void NotePage::update_totals() {
    const bool rounding = round_off_checkbox && round_off_checkbox->isChecked();
    // The taxable, GST, round-off and net figures all come from one note_totals call over every
    // line, with rounding taken from the checkbox.
    const zubo::NoteTotals totals = zubo::note_totals(note_items, rounding);
    if (taxable_label)
        taxable_label->setText(QStringLiteral("Taxable Amount: Rs. ") +
                               zubo::fixed(totals.taxable));
    if (gst_label) gst_label->setText(QStringLiteral("GST Amount: Rs. ") + zubo::fixed(totals.gst));
    if (round_off_label)
        round_off_label->setText(zubo::format_round_off_text(totals.round.round_off));
    if (net_label)
        net_label->setText(QStringLiteral("Net Total: Rs. ") + zubo::fixed(totals.round.net));
}

// reopened_no_ is cleared first, so a later save is treated as a new note rather than as a
// replacement of the one reopened. The lines are emptied and redrawn before the pick lists are
// refilled.
void NotePage::clear_form() {
    reopened_no_.clear();
    note_items.clear();
    refresh_items_list();
    if (party_combo) {
        // Emptied before the refill, which would otherwise keep what it shows.
        party_combo->setCurrentIndex(-1);
        party_combo->clearEditText();
    }
    refresh_parties();
    refresh_items();
    // A fresh number is computed from the books as they now stand.
    propose_number();
    if (note_date) note_date->setDate(QDate::currentDate());
    if (original_invoice_no) original_invoice_no->clear();
    if (original_invoice_date) original_invoice_date->setDate(QDate::currentDate());
    if (narration) narration->clear();
    // Credit is the mode a blank form starts with.
    if (credit_radio) credit_radio->setChecked(true);
}

// ---------------------------------------------------------------------------------------------
// Saving and reopening

zubo::NoteDraft NotePage::draft() const {
    // No field is checked here; a missing widget gives an empty text or today's date.
    zubo::NoteDraft d;
    d.note_no = note_no ? note_no->text().trimmed() : QString();
    d.party_text = party_combo ? party_combo->currentText().trimmed() : QString();
    // Credit whenever neither cash nor bank is checked.
    d.mode = cash_radio && cash_radio->isChecked()   ? QStringLiteral("Cash")
             : bank_radio && bank_radio->isChecked() ? QStringLiteral("Bank")
                                                     : QStringLiteral("Credit");
    d.date = note_date ? note_date->date() : QDate::currentDate();
    d.narration = narration ? narration->text().trimmed() : QString();
    d.original_invoice_no = original_invoice_no ? original_invoice_no->text().trimmed() : QString();
    d.original_invoice_date =
        original_invoice_date ? original_invoice_date->date() : QDate::currentDate();
    d.auto_round_off = round_off_checkbox && round_off_checkbox->isChecked();
    d.lines = note_items;
    // Empty for a new note; when set, it marks the draft as the replacement of that stored note.
    d.reopened_no = reopened_no_;
    return d;
}

void NotePage::save(bool print_pdf, bool confirm) {
    // A date still being typed is ended before the form is read.
    if (!ui::end_date_entries(this)) return;
    // Only the replace-declined callback checks that the page still exists; the other callbacks
    // use this directly.
    QPointer<NotePage> self(this);
    NoteSaveCalls calls;
    calls.refresh = [this] { dashboard->refresh_after_voucher_save(); };
    calls.replaceDeclined = [self] {
        if (self) ui::focus_number_again(self->note_no);
    };
    // A print function set from outside takes the place of writing and opening the PDF.
    if (generate_pdf) {
        calls.print = generate_pdf;
    } else {
        // The printed note, opened as soon as it is written; a failure of either is the save's
        // "Print Error".
        calls.print = [this](zubo::NoteKind, const zubo::SavedNote& saved) {
            zubo::Books& books = dashboard->books();
            // The debit record is printed when present, otherwise the credit one.
            const QString path = saved.debit ? zubo::write_note_pdf(books, *saved.debit)
                                             : zubo::write_note_pdf(books, *saved.credit);
            ui::open_generated_file(path);
        };
    }
    // The form is cleared only when the note was stored and the page still exists after the save's
    // prompts.
    const bool saved =
        save_note_entry(this, dashboard->books(), kind_, draft(), print_pdf, confirm, calls);
    if (saved && self) clear_form();
}

// Finds the stored note of the page's kind with this exact number, refuses if there is none or if
// a saved line cannot be read, then switches to the page, clears the form and fills it from the
// record.
void NotePage::load_for_edit(const QString& number) {
    const zubo::NoteTraits& traits = zubo::traitsOf(kind_);
    QVariant party, mode, date, items, narrationText, invoiceNo, invoiceDate;
    bool found = false;
    // Keeps only the first record whose number matches exactly, copying its fields as variants;
    // any later record with the same number is ignored.
    auto take = [&](const auto& rec, const QVariant& who) {
        if (found || !rec || zubo::textOf(rec->note_no) != number) return;
        found = true;
        party = who;
        mode = rec->mode;
        date = rec->date;
        items = rec->items;
        narrationText = rec->narration;
        invoiceNo = rec->original_invoice_no;
        invoiceDate = rec->original_invoice_date;
    };
    if (kind_ == zubo::NoteKind::Debit) {
        for (const auto& rec : dashboard->books().debit_notes)
            if (rec) take(rec, rec->supplier);
    } else {
        for (const auto& rec : dashboard->books().credit_notes)
            if (rec) take(rec, rec->customer);
    }
    if (!found) {
        ui::Prompts::instance().warning(this, QStringLiteral("Not Found"),
                                        QString::fromLatin1(traits.notFound).arg(number));
        return;
    }
    // Reopened without a line it cannot read, the note would be saved again without it.
    zubo::VoucherView view;
    view.kind = kind_ == zubo::NoteKind::Debit ? zubo::VoucherKind::DebitNote
                                               : zubo::VoucherKind::CreditNote;
    view.number = number;
    view.items = items;
    if (const std::optional<QString> line = zubo::unreadable_items_line(view)) {
        ui::Prompts::instance().warning(this, QStringLiteral("Cannot Edit"),
                                        zubo::unreadable_voucher_message(view, *line));
        return;
    }
    // The switch and the clear come before the fields are set, so the reopened values are the ones
    // left on the form.
    dashboard->switch_page(textsOf(kind_).page_index);
    clear_form();

    // Cleared so refresh_proposed_number never replaces the reopened number with a fresh one.
    proposed_no_.clear();
    if (note_no) note_no->setText(number);
    // Saved under this number, the form replaces its stored self without a question.
    reopened_no_ = number;
    // Stored dates are read as yyyy-MM-dd; a date that cannot be read leaves the today's date set
    // by clear_form.
    const QDate stored = QDate::fromString(zubo::textOf(date), QStringLiteral("yyyy-MM-dd"));
    if (note_date && stored.isValid()) note_date->setDate(stored);
    if (party_combo) {
        // The stored name as text: the refill that the page switch runs keeps it.
        party_combo->setCurrentIndex(-1);
        party_combo->setEditText(zubo::textOf(party));
    }
    if (narration) narration->setText(zubo::textOf(narrationText));
    if (original_invoice_no) original_invoice_no->setText(zubo::textOf(invoiceNo));
    const QDate against =
        QDate::fromString(zubo::textOf(invoiceDate).trimmed(), QStringLiteral("yyyy-MM-dd"));
    // An empty or unreadable original invoice date falls back to today.
    if (original_invoice_date)
        original_invoice_date->setDate(against.isValid() ? against : QDate::currentDate());
    // Any mode other than exactly Cash or Bank, including an empty one, reopens as Credit.
    const QString storedMode = zubo::textOf(mode);
    if (storedMode == QLatin1String("Cash") && cash_radio)
        cash_radio->setChecked(true);
    else if (storedMode == QLatin1String("Bank") && bank_radio)
        bank_radio->setChecked(true);
    else if (credit_radio)
        credit_radio->setChecked(true);

    // Parsed only after the readability check above has passed, so no line is dropped; the redraw
    // shows the lines and updates the totals.
    note_items = zubo::_parse_saved_note_items(items);
    refresh_items_list();
}

}  // namespace purchases
