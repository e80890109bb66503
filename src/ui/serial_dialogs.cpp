/*
 * Builds and runs two modal dialogs for the serial numbers of tracked stock. SerialEntryDialog
 * takes typed serials and hands the text to a check function supplied by its caller.
 * SerialSelectionDialog lists candidate serials with check boxes and keeps a count label current.
 * Each dialog stores serials_ only after its check passes and then closes with accept(); the two
 * prompt functions run the dialogs with exec() and read serials() afterwards. Refusals arrive as
 * title and message pairs shown through Prompts, and the dialog stays open with the operator's
 * input.
 */
#include "ui/serial_dialogs.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/errors.h"
#include "store/books.h"
#include "ui/page_helpers.h"
#include "ui/prompts.h"
#include "ui/scaling.h"

namespace ui {

namespace {

// Returns the OK and Cancel buttons through the two out-parameters. OK is made the default button,
// so Enter on it accepts.
QDialogButtonBox* okCancel(QDialog* dialog, QPushButton** ok, QPushButton** cancel) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    *ok = buttons->button(QDialogButtonBox::Ok);
    *cancel = buttons->button(QDialogButtonBox::Cancel);
    (*ok)->setText(QStringLiteral("OK"));
    (*cancel)->setText(QStringLiteral("Cancel"));
    (*ok)->setDefault(true);
    return buttons;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Entering serials

SerialEntryDialog::SerialEntryDialog(const QString& item_name, double qty, const QString& title,
                                     Check check, QWidget* parent)
    : QDialog(parent), check_(std::move(check)) {
    setObjectName(QStringLiteral("SerialEntryDialog"));
    setWindowTitle(title);
    setModal(true);
    configure_responsive_dialog(this, 440, 360, 520, 430);

    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(zubo::serial_entry_label(item_name, qty), this);
    label_->setWordWrap(true);
    layout->addWidget(label_);

    text_ = new QTextEdit(this);
    text_->setObjectName(QStringLiteral("serialEntryText"));
    // Plain text only, so pasted formatting never reaches the check.
    text_->setAcceptRichText(false);
    // Tab moves focus out instead of inserting a tab character, which is how the keyboard reaches
    // OK.
    text_->setTabChangesFocus(true);
    text_->setPlaceholderText(QStringLiteral("BAT001\nBAT002\nBAT003"));
    // Goes through the conversion: padding 10px becomes 4px and font 10pt becomes 9pt before pixel
    // scaling.
    custom_setStyleSheet(text_, QStringLiteral("QTextEdit { background: white; border: 1px solid "
                                               "#cbd5e1; padding: 10px; font: 10pt 'Segoe UI'; }"));
    // Stretch factor 1 gives the text field the dialog's spare height.
    layout->addWidget(text_, 1);

    QDialogButtonBox* buttons = okCancel(this, &ok_, &cancel_);
    layout->addWidget(buttons);
    // OK does not close the dialog by itself: accepted runs tryAccept, which decides.
    connect(buttons, &QDialogButtonBox::accepted, this, &SerialEntryDialog::tryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    text_->setFocus();
}

void SerialEntryDialog::tryAccept() {
    zubo::SerialEntryCheck result;
    try {
        // The whole text goes to the caller's check, which returns the parsed serials or a
        // refusal.
        result = check_(text_->toPlainText());
    } catch (const std::exception& e) {
        // The registry could not be read: say so and keep the entry for another try.
        show_user_error(this, QStringLiteral("Database Error"), QString::fromUtf8(e.what()),
                        zubo::describeException(e));
        return;
    }
    // A result that is not accepted carries the refusal shown here; the text stays as typed for
    // correction.
    if (!result.accepted()) {
        Prompts::instance().warning(this, result.refusal->title, result.refusal->message);
        return;
    }
    // Stored before accept(), so callers of exec() find the serials through serials().
    serials_ = result.serials;
    accept();
}

// ---------------------------------------------------------------------------------------------
// Choosing serials for a sale

SerialSelectionDialog::SerialSelectionDialog(const QString& item_name, double qty,
                                             const QStringList& candidates, QWidget* parent)
    : QDialog(parent), qty_(qty) {
    setObjectName(QStringLiteral("SerialSelectionDialog"));
    setWindowTitle(QStringLiteral("Select Serial Numbers"));
    setModal(true);
    configure_responsive_dialog(this, 420, 420, 520, 520);

    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(zubo::serial_selection_label(item_name, qty), this);
    label_->setWordWrap(true);
    layout->addWidget(label_);

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("serialCountLabel"));
    custom_setStyleSheet(count_,
                         QStringLiteral("font: 9pt 'Segoe UI'; font-weight: 700; color: #334155;"));
    layout->addWidget(count_);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("serialList"));
    list_->setColumnCount(1);
    list_->setHeaderLabels({QStringLiteral("Serial No")});
    list_->setRootIsDecorated(false);
    // Each candidate becomes a checkable row, unticked to start.
    for (const QString& serial : candidates) {
        auto* item = new QTreeWidgetItem(list_, {serial});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    // The first row is made current so the keyboard can start ticking at once.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    layout->addWidget(list_, 1);
    // Ticking a row changes its check state and emits itemChanged, which refreshes the count.
    connect(list_, &QTreeWidget::itemChanged, this, [this] { updateCount(); });

    QDialogButtonBox* buttons = okCancel(this, &ok_, &cancel_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &SerialSelectionDialog::tryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Shows the starting count, with nothing ticked yet.
    updateCount();
    list_->setFocus();
}

QStringList SerialSelectionDialog::ticked() const {
    QStringList out;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list_->topLevelItem(i);
        // Only fully checked rows count, in list order.
        if (item->checkState(0) == Qt::Checked) out << item->text(0);
    }
    return out;
}

void SerialSelectionDialog::updateCount() {
    count_->setText(zubo::serial_selection_count_text(ticked().size(), qty_));
}

void SerialSelectionDialog::tryAccept() {
    const QStringList chosen = ticked();
    // The refusal is decided from the ticked count and the required quantity. When none comes
    // back, the ticked serials are kept.
    if (const auto refusal = zubo::check_serial_selection(chosen.size(), qty_)) {
        Prompts::instance().warning(this, refusal->title, refusal->message);
        return;
    }
    serials_ = chosen;
    accept();
}

// ---------------------------------------------------------------------------------------------

std::optional<QStringList> prompt_serial_numbers(
    QWidget* parent, zubo::Books& books, const QString& item_name, double qty, const QString& title,
    const std::optional<QString>& allowed_purchase_invoice) {
    // books is captured by reference: the dialog and its check live only until this function
    // returns, so the reference outlives every call of the check.
    SerialEntryDialog dialog(
        item_name, qty, title,
        [&books, item_name, qty, allowed_purchase_invoice](const QString& text) {
            return zubo::check_serial_entry(books, item_name, qty, text, allowed_purchase_invoice);
        },
        parent);
    // Anything but acceptance, including closing the window, counts as cancelled.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.serials();
}

std::optional<QStringList> prompt_sale_serial_selection(QWidget* parent, zubo::Books& books,
                                                        const QString& item_name, double qty,
                                                        const std::optional<QString>& invoice_no) {
    // Candidates are fetched before any dialog is built, so the stock check can refuse without
    // opening one.
    const QStringList candidates = books.get_available_serials(item_name, invoice_no);
    if (const auto refusal = zubo::check_serial_stock(candidates.size(), qty, item_name)) {
        Prompts::instance().warning(parent, refusal->title, refusal->message);
        return std::nullopt;
    }
    SerialSelectionDialog dialog(item_name, qty, candidates, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.serials();
}

}  // namespace ui
