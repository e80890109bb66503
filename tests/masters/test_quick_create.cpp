// The quick-create dialogs and Alt+C on a live work area: each dialog's messages, the fields a
// group shows, a save that fails leaving the list as it was, the sales page's openers, and Alt+C
// in the fields of the receipt, payment and stock-journal pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <ostream>

#include "common/errors.h"
#include "common/timing.h"
#include "masters/quick_create_dialogs.h"
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "shell/page_table.h"
#include "store/books_fixture.h"
#include "store/database.h"
#include "support/page_widgets.h"
#include "support/recording_prompts.h"
#include "ui/dropdown_keys.h"
#include "ui/line_entry_kit.h"
#include "ui/serial_dialogs.h"
#include "vouchers/cash_voucher_page.h"
#include "vouchers/stock_journal_page.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using masters::GenericInventoryCreationDialog;
using masters::GenericLedgerCreationDialog;

class QuickCreateTest : public zubo::testing::BooksTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        ui::install_global_tally_dropdown_behavior();
        area = std::make_unique<DashboardWidget>(QVariantMap{{"email", "op@firm.in"}}, [] {});
        area->resize(1300, 900);
        area->show();
        QApplication::setActiveWindow(area.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
        settle(400);
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
        area.reset();
        BooksTest::TearDown();
    }
    void settle(int ms) {
        timing.advance(ms);
        QApplication::processEvents();
    }
    QStringList boxTitles() const {
        QStringList titles;
        for (const auto& b : prompts.boxes) titles << b.title;
        return titles;
    }
    // Runs `act` on the next modal dialog of type D once its event loop runs.
    template <class D>
    void whenShown(std::function<void(D*)> act) {
        QTimer::singleShot(0, [this, act] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no dialog of the expected kind";
                if (QWidget* w = QApplication::activeModalWidget()) w->close();
                return;
            }
            shownTitle = d->windowTitle();
            act(d);
        });
    }
    // Shows the page and returns it once its fade is over.
    template <class P>
    P* showPage(int index) {
        area->switch_page(index);
        settle(400);
        return qobject_cast<P*>(area->content_stack->widget(index));
    }
    // Whether the drop-down offers the ledger (its entries carry the records).
    static bool offersLedger(const QComboBox* combo, const QString& name) {
        for (int i = 0; i < combo->count(); ++i) {
            const auto rec = combo->itemData(i).value<zubo::LedgerPtr>();
            if (rec && zubo::textOf(rec->name) == name) return true;
        }
        return false;
    }
    zubo::LedgerPtr ledger(const QString& name) const {
        for (const auto& l : area->books().ledgers)
            if (zubo::textOf(l->name) == name) return l;
        return nullptr;
    }
    // Focuses the field and presses Alt+C; no events run in between, so a dialog answer armed
    // before waits for the dialog.
    void pressAltC(QWidget* field) {
        // Offscreen, a closed dialog does not hand the activation back to the work area.
        QApplication::setActiveWindow(area.get());
        field->setFocus(Qt::OtherFocusReason);
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : field, Qt::Key_C, Qt::AltModifier);
        settle(50);
    }

    zubo::VirtualTiming timing;
    zubo::ScopedTiming scopedTiming{&timing};
    testing_support::RecordingPrompts prompts;
    std::unique_ptr<DashboardWidget> area;
    QString shownTitle;
};

TEST_F(QuickCreateTest, TheLedgerDialogRefusesWithItsMessagesAndShowsTheFieldsOfItsGroup) {
    GenericLedgerCreationDialog dialog(area.get(), QStringLiteral("Bank Accounts"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create New Ledger"));
    EXPECT_EQ(dialog.group_combo->currentText(), QStringLiteral("Bank Accounts"));
    EXPECT_EQ(dialog.opening_balance_input->text(), QStringLiteral("0.00"));
    EXPECT_EQ(dialog.focus_order,
              (QList<QWidget*>{dialog.name_input, dialog.group_combo, dialog.opening_balance_input,
                               dialog.bank_account_input, dialog.bank_branch_input,
                               dialog.bank_ifsc_input, dialog.save_button}));
    EXPECT_FALSE(dialog.address_input->isEnabled());
    dialog.bank_account_input->setText(QStringLiteral("5010001"));
    dialog.group_combo->setCurrentIndex(
        dialog.group_combo->findText(QStringLiteral("Sundry Debtors")));
    EXPECT_FALSE(dialog.bank_account_input->isEnabled());
    EXPECT_TRUE(dialog.gst_number_input->isEnabled());
    EXPECT_EQ(dialog.focus_order,
              (QList<QWidget*>{dialog.name_input, dialog.group_combo, dialog.opening_balance_input,
                               dialog.address_input, dialog.state_combo, dialog.gst_number_input,
                               dialog.gst_type_combo, dialog.save_button}));

    struct {
        const char* name;
        const char* amount;
        const char* title;
        const char* text;
    } cases[] = {
        {"  ", "0", "Error", "Name is required"},
        {" cash ", "0", "Duplicate Ledger", "Ledger 'cash' already exists."},
        {"Mehta", "12a", "Error", "Opening Balance must be a valid number."},
    };
    for (const auto& c : cases) {
        prompts.boxes.clear();
        dialog.name_input->setText(QString::fromUtf8(c.name));
        dialog.opening_balance_input->setText(QString::fromUtf8(c.amount));
        dialog.validate_and_accept();
        ASSERT_EQ(boxTitles(), QStringList{QString::fromUtf8(c.title)}) << c.name;
        EXPECT_EQ(prompts.boxes[0].text, QString::fromUtf8(c.text)) << c.name;
        EXPECT_FALSE(dialog.new_ledger);
        EXPECT_EQ(dialog.result(), 0);
    }
    // A negative opening is kept on the group's side; details typed under another group stay.
    prompts.boxes.clear();
    dialog.opening_balance_input->setText(QStringLiteral("-250"));
    dialog.validate_and_accept();
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    zubo::LedgerPtr made = ledger(QStringLiteral("Mehta"));
    ASSERT_TRUE(made);  // read back by the refresh
    EXPECT_NE(made, dialog.new_ledger);
    EXPECT_EQ(zubo::textOf(made->group), QStringLiteral("Sundry Debtors"));
    EXPECT_EQ(zubo::textOf(made->closing_type), QStringLiteral("DR"));
    EXPECT_DOUBLE_EQ(made->closing_amount.toDouble(), -250.0);
    EXPECT_EQ(zubo::textOf(made->bank_account), QStringLiteral("5010001"));
}

TEST_F(QuickCreateTest, TheItemDialogRefusesWithItsMessagesAndAsksExactlyTheSerials) {
    GenericInventoryCreationDialog dialog(area.get());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create New Item"));
    EXPECT_EQ(dialog.qty_input->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.unit_combo->currentText(), QStringLiteral("Unit"));
    EXPECT_EQ(dialog.gst_combo->currentText(), QStringLiteral("0%"));
    dialog.name_input->setText(QStringLiteral("Phone"));
    dialog.price_input->setText(QStringLiteral("   "));
    dialog.validate_and_accept();
    ASSERT_EQ(boxTitles(), QStringList{"Error"});
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Purchase Price is required"));

    // Two serials asked for a quantity of two; cancelling keeps the dialog open, storing nothing.
    prompts.boxes.clear();
    dialog.price_input->setText(QStringLiteral("1,500"));
    dialog.qty_input->setText(QStringLiteral("2"));
    dialog.track_serials_checkbox->setChecked(true);
    QString label;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<ui::SerialEntryDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        label = d->label()->text();
        d->reject();
    });
    dialog.validate_and_accept();
    EXPECT_EQ(label.left(14), QStringLiteral("Quantity is 2."));
    EXPECT_TRUE(area->books().inventory_items.empty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<ui::SerialEntryDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->textEdit()->setPlainText(QStringLiteral("P1\nP2"));
        d->tryAccept();
    });
    dialog.validate_and_accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(area->books().inventory_items.size(), 1u);
    EXPECT_EQ(zubo::textOf(area->books().inventory_items[0]->purchase_price),
              QStringLiteral("1500"));
    EXPECT_EQ(area->books().get_serial_stock_qty(QStringLiteral("Phone")), 2.0);
}

TEST_F(QuickCreateTest, CommittingTheGstRateSavesTheItemAtOnce) {
    GenericInventoryCreationDialog dialog(area.get());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.name_input->setText(QStringLiteral("Ink"));
    dialog.price_input->setText(QStringLiteral("12"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ui::focus_combo_for_search(dialog.gst_combo);  // as Enter from the unit enters it
    settle(50);
    for (const QChar c : QStringLiteral("12")) QTest::keyClick(dialog.windowHandle(), c.toLatin1());
    settle(100);
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
    settle(400);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.new_item);
    EXPECT_EQ(zubo::textOf(area->books().inventory_items.at(0)->gst), QStringLiteral("12%"));
}

TEST_F(QuickCreateTest, AFailedSaveLeavesTheListsAsTheyWereSoTheRetryIsNoDuplicate) {
    for (const char* table : {"ledgers", "inventory"}) {
        area->books().conn().execute(
            QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 BEGIN "
                           "SELECT RAISE(ABORT, 'disk is full'); END")
                .arg(QLatin1String(table)));
    }
    area->books().conn().commit();
    const std::size_t ledgersBefore = area->books().ledgers.size();
    GenericLedgerCreationDialog ledgerDialog(area.get());
    ledgerDialog.name_input->setText(QStringLiteral("Freight"));
    ledgerDialog.validate_and_accept();
    GenericInventoryCreationDialog itemDialog(area.get());
    itemDialog.name_input->setText(QStringLiteral("Ink"));
    itemDialog.price_input->setText(QStringLiteral("5"));
    itemDialog.validate_and_accept();
    EXPECT_EQ(boxTitles(), (QStringList{"Unexpected Error", "Unexpected Error"}));
    EXPECT_EQ(area->books().ledgers.size(), ledgersBefore);
    EXPECT_TRUE(area->books().inventory_items.empty());
    EXPECT_NE(ledgerDialog.result(), QDialog::Accepted);

    for (const char* table : {"ledgers", "inventory"})
        area->books().conn().execute(
            QStringLiteral("DROP TRIGGER refuse_%1").arg(QLatin1String(table)));
    area->books().conn().commit();
    prompts.boxes.clear();
    ledgerDialog.validate_and_accept();
    itemDialog.validate_and_accept();
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_TRUE(ledger(QStringLiteral("Freight")));
    EXPECT_EQ(area->books().inventory_items.size(), 1u);
}

TEST_F(QuickCreateTest, TheSalesPagesOpenersPresetTheirGroupAndTitle) {
    whenShown<GenericLedgerCreationDialog>([](GenericLedgerCreationDialog* d) {
        EXPECT_EQ(d->group_combo->currentText(), QStringLiteral("Sundry Debtors"));
        EXPECT_TRUE(d->address_input->isVisible());
        d->name_input->setText(QStringLiteral("Arora Traders"));
        d->save_button->click();
    });
    zubo::LedgerPtr customer = area->open_new_customer_dialog();
    EXPECT_EQ(shownTitle, QStringLiteral("Add New Customer"));
    ASSERT_TRUE(customer);
    EXPECT_EQ(zubo::textOf(customer->name), QStringLiteral("Arora Traders"));
    EXPECT_TRUE(ledger(QStringLiteral("Arora Traders")));

    whenShown<GenericLedgerCreationDialog>([](GenericLedgerCreationDialog* d) {
        EXPECT_EQ(d->group_combo->currentText(), QStringLiteral("Sales Accounts"));
        d->cancel_button->click();
    });
    EXPECT_FALSE(area->open_new_sales_ledger_dialog());
    EXPECT_EQ(shownTitle, QStringLiteral("Create Sales Ledger"));

    whenShown<GenericInventoryCreationDialog>(
        [](GenericInventoryCreationDialog* d) { d->reject(); });
    EXPECT_FALSE(area->open_new_inventory_item_dialog());
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(QuickCreateTest, AltCInAnEmptyPartyFieldCreatesThePartyAndPutsItIntoTheField) {
    auto* receipts = showPage<vouchers::CashVoucherPage>(shell::ReceiptsPage);
    ASSERT_TRUE(receipts);
    QComboBox* receiptFrom =
        testing_support::widget<QComboBox>(receipts, QStringLiteral("receipt_from_combo"));
    ASSERT_EQ(receiptFrom->currentText(), QString());
    whenShown<GenericLedgerCreationDialog>([](GenericLedgerCreationDialog* d) {
        EXPECT_EQ(d->group_combo->currentText(), QStringLiteral("Sundry Debtors"));
        d->name_input->setText(QStringLiteral("Kapoor & Sons"));
        d->save_button->click();
    });
    pressAltC(receiptFrom);
    EXPECT_EQ(shownTitle, QStringLiteral("Create New Ledger"));
    EXPECT_EQ(receiptFrom->currentText(), QStringLiteral("Kapoor & Sons"));
    EXPECT_TRUE(offersLedger(receiptFrom, QStringLiteral("Kapoor & Sons")));
    EXPECT_TRUE(ledger(QStringLiteral("Kapoor & Sons")));

    // Each field presets its own group; a cancelled dialog changes nothing.
    auto* payments =
        qobject_cast<vouchers::CashVoucherPage*>(area->content_stack->widget(shell::PaymentsPage));
    ASSERT_TRUE(payments);
    struct {
        int page;
        QComboBox* field;
        const char* group;
    } cases[] = {
        {shell::ReceiptsPage,
         testing_support::widget<QComboBox>(receipts, QStringLiteral("receipt_to_combo")),
         "Bank Accounts"},
        {shell::PaymentsPage,
         testing_support::widget<QComboBox>(payments, QStringLiteral("payment_pay_to_combo")),
         "Sundry Creditors"},
        {shell::PaymentsPage,
         testing_support::widget<QComboBox>(payments, QStringLiteral("payment_payment_from_combo")),
         "Bank Accounts"}};
    for (const auto& c : cases) {
        showPage<QWidget>(c.page);
        QString group;
        whenShown<GenericLedgerCreationDialog>([&group](GenericLedgerCreationDialog* d) {
            group = d->group_combo->currentText();
            d->reject();
        });
        pressAltC(c.field);
        EXPECT_EQ(group, QString::fromLatin1(c.group));
        EXPECT_EQ(c.field->currentText(), QString());
    }
}

TEST_F(QuickCreateTest, AltCInAStockJournalLineRefillsItsDropDown) {
    auto old = std::make_shared<zubo::InventoryItemRecord>();
    old->name = QStringLiteral("Copper Wire");
    area->books().inventory_items.push_back(old);
    area->books().save_inventory_to_file();
    auto* page = showPage<vouchers::StockJournalPage>(shell::StockJournalPage);
    ASSERT_TRUE(page);
    QPointer<QComboBox> lineCombo;
    for (QComboBox* combo :
         testing_support::widget<QTreeWidget>(page,
                                              QStringLiteral("stock_journal_production_table"))
             ->findChildren<QComboBox*>(QStringLiteral("stock_journal_inline_production_item")))
        if (combo->isVisible()) lineCombo = combo;
    ASSERT_TRUE(lineCombo);
    whenShown<GenericInventoryCreationDialog>([](GenericInventoryCreationDialog* d) {
        d->name_input->setText(QStringLiteral("Cable"));
        d->price_input->setText(QStringLiteral("20"));
        d->save_button->click();
    });
    pressAltC(lineCombo);
    ASSERT_TRUE(lineCombo);
    ASSERT_EQ(lineCombo->count(), 3);
    EXPECT_EQ(lineCombo->itemText(0), ui::kEndOfListText);
    EXPECT_TRUE(ui::_is_end_of_list_entry(lineCombo->itemData(0)));
    EXPECT_EQ(lineCombo->currentIndex(), 2);
    EXPECT_TRUE(lineCombo->currentText().startsWith(QStringLiteral("Cable")));
}

TEST_F(QuickCreateTest, AltCInAFieldWithNothingToCreateDoesNothing) {
    auto* receipts = showPage<vouchers::CashVoucherPage>(shell::ReceiptsPage);
    ASSERT_TRUE(receipts);
    const std::size_t ledgersBefore = area->books().ledgers.size();
    pressAltC(testing_support::widget<QLineEdit>(receipts, QStringLiteral("receipt_amount")));
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_FALSE(QApplication::activeModalWidget());
    EXPECT_EQ(area->books().ledgers.size(), ledgersBefore);
}

}  // namespace
