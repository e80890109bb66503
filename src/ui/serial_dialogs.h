// The two serial-number dialogs of tracked stock: entering the serials of units coming in
// (opening stock, a purchase bill) and choosing the serials of units going out on a sale. Their
// rules live in store/serials.h; every warning goes through ui::Prompts.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

#include "store/serials.h"

class QLabel;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace zubo {
class Books;
}

namespace ui {

// Entering exactly q serials, one a line (commas also separate). OK runs the check and either
// closes with the serials or shows its warning and stays open with the text as typed. The text
// field keeps Enter for new lines; Tab leaves it for OK, and Enter on OK accepts.
class SerialEntryDialog : public QDialog {
    Q_OBJECT
public:
    // The check reads the entry; it may throw when the registry cannot be read.
    using Check = std::function<zubo::SerialEntryCheck(const QString& text)>;

    SerialEntryDialog(const QString& item_name, double qty, const QString& title, Check check,
                      QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    QTextEdit* textEdit() const { return text_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The accepted serials, in entry order.
    const QStringList& serials() const { return serials_; }

    // What OK does.
    void tryAccept();

private:
    Check check_;
    QLabel* label_ = nullptr;
    QTextEdit* text_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QStringList serials_;
};

// Ticking exactly q of the candidates; the count label follows every tick.
class SerialSelectionDialog : public QDialog {
    Q_OBJECT
public:
    SerialSelectionDialog(const QString& item_name, double qty, const QStringList& candidates,
                          QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    QLabel* countLabel() const { return count_; }
    QTreeWidget* list() const { return list_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The ticked serials in list order.
    QStringList ticked() const;
    const QStringList& serials() const { return serials_; }

    void tryAccept();

private:
    void updateCount();

    double qty_;
    QLabel* label_ = nullptr;
    QLabel* count_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QStringList serials_;
};

// The entry dialog for q serials of the item, refusing a serial that the registry holds under
// another purchase invoice than the allowed one. None when cancelled.
std::optional<QStringList> prompt_serial_numbers(
    QWidget* parent, zubo::Books& books, const QString& item_name, double qty,
    const QString& title = QStringLiteral("Serial Numbers"),
    const std::optional<QString>& allowed_purchase_invoice = std::nullopt);

// The selection among the item's available serials and those already sold on invoice_no. With
// fewer candidates than q it warns "Serial Stock" over the parent and opens nothing. None when
// refused or cancelled.
std::optional<QStringList> prompt_sale_serial_selection(
    QWidget* parent, zubo::Books& books, const QString& item_name, double qty,
    const std::optional<QString>& invoice_no = std::nullopt);

}  // namespace ui
