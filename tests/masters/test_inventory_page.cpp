// The Inventory page on a live work area, driven by real keys with virtual time and recorded
// boxes: a tracked item entered by keys with its opening serials, the refusals of the Create
// form, a failed write and its retry, the lists, alteration with the rename carried into the
// stored lines, tracking switched on, and deletion behind the usage test.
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
#include <memory>
#include <ostream>

#include "masters/inventory_page.h"
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "store/books_fixture.h"
#include "store/database.h"
#include "support/page_widgets.h"
#include "support/qstring_printing.h"
#include "support/voucher_page_fixture.h"
#include "ui/serial_dialogs.h"

namespace {

using testing_support::widget;

class InventoryPageTest : public testing_support::VoucherPageTest {
protected:
    // The work area opens with a seeding lambda that adds nothing, so every test starts with an
    // empty inventory, as the first test's "Total Products: 0" shows.
    void SetUp() override {
        BooksTest::SetUp();
        openWorkArea([](zubo::Books&) {});
        area->switch_page(2);
        // The settle runs after the page switch and before the page pointer is read, so the page
        // is built and shown when the tests start.
        settle(400);
        page = area->inventory_page;
        // An ASSERT in SetUp stops the test before its body runs, so no test body sees a null
        // page.
        ASSERT_TRUE(page);
    }

    // Looks up a child of the page by its object name and type.
    template <typename T>
    T* w(const char* name) const {
        return widget<T>(page, QLatin1String(name));
    }
    // The fields of a form, found by their names: the page names them by the form's prefix.
    masters::StockItemFields form(const QString& prefix, const char* nameField) const {
        // The name field takes its own object name because it does not follow the prefix pattern:
        // "inventory_product_name" on Create and "inventoryEditName" on Amend.
        masters::StockItemFields f;
        f.name = widget<QLineEdit>(page, QLatin1String(nameField));
        f.hsn = widget<QLineEdit>(page, prefix + QStringLiteral("Hsn"));
        f.price = widget<QLineEdit>(page, prefix + QStringLiteral("Price"));
        f.description = widget<QLineEdit>(page, prefix + QStringLiteral("Description"));
        f.unit = widget<QComboBox>(page, prefix + QStringLiteral("Unit"));
        f.gst = widget<QComboBox>(page, prefix + QStringLiteral("Gst"));
        f.qty = widget<QLineEdit>(page, prefix + QStringLiteral("Qty"));
        f.track = widget<QCheckBox>(page, prefix + QStringLiteral("Track"));
        return f;
    }
    // The Create form's prefix is "inventory", so its fields are inventoryHsn, inventoryPrice and
    // so on.
    masters::StockItemFields createForm() const {
        return form(QStringLiteral("inventory"), "inventory_product_name");
    }
    // The Amend form uses the prefix "inventoryEdit", so both forms can be held in the same field
    // set.
    masters::StockItemFields editForm() const {
        return form(QStringLiteral("inventoryEdit"), "inventoryEditName");
    }
    QLineEdit* productName() const { return w<QLineEdit>("inventory_product_name"); }
    QPushButton* amendTab() const { return w<QPushButton>("inv_amend_tab"); }
    QTreeWidget* table() const { return w<QTreeWidget>("inventory_table"); }
    QLineEdit* amendSearch() const { return w<QLineEdit>("inventory_amend_search"); }
    QTreeWidget* amendList() const { return w<QTreeWidget>("inventory_amend_list"); }
    QPushButton* updateButton() const { return w<QPushButton>("inventory_update_btn"); }
    QPushButton* deleteButton() const { return w<QPushButton>("inventory_delete_btn"); }

    // Answers the next serial entry dialog with the text (nullptr: cancels it) and records the
    // label it showed.
    void answerSerials(const char* text) {
        QTimer::singleShot(0, [this, text] {
            auto* d = qobject_cast<ui::SerialEntryDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            serialTitle = d->windowTitle();
            serialLabel = d->label()->text();
            if (!text) {
                d->reject();
                return;
            }
            // The text replaces the dialog's whole contents before tryAccept, so serials from an
            // earlier answer cannot mix in.
            d->textEdit()->setPlainText(QString::fromUtf8(text));
            d->tryAccept();
        });
    }
    // Runs the query on the books' own connection and returns the first column of every row, with
    // a NULL turned into an empty string. The tests join several columns with '|' in the SQL so
    // that one row compares as one string.
    QStringList stored(const QString& sql) {
        QStringList out;
        zubo::Statement st = area->books().conn().prepare(sql);
        while (st.step()) out << (st.isNull(0) ? QString() : st.text(0));
        return out;
    }
    // Returns the first item whose name text equals the given name exactly (the comparison is
    // case-sensitive), or nullptr when none does.
    zubo::InventoryItemPtr item(const QString& name) const {
        for (const auto& i : area->books().inventory_items)
            if (zubo::textOf(i->name) == name) return i;
        return nullptr;
    }
    // Fills only the name, a price of 10, the quantity and the tracking box, leaving the other
    // fields as the form has them, and saves through the page's method. The boxes are cleared
    // afterwards so the Success box of the setup never counts in a test's checks.
    void addItem(const QString& name, const QString& qty = QStringLiteral("5"),
                 bool tracked = false) {
        const masters::StockItemFields f = createForm();
        f.name->setText(name);
        f.price->setText(QStringLiteral("10"));
        f.qty->setText(qty);
        f.track->setChecked(tracked);
        page->save_inventory_item();
        // Clearing happens after the save, so a refusal during setup is lost as well; the tests
        // that follow check the stored rows they rely on.
        prompts.boxes.clear();
    }
    // Scans the top-level rows of the Amend list by their first column. Rows hidden by the search
    // filter are still found.
    QTreeWidgetItem* amendRow(const QString& name) const {
        for (int i = 0; i < amendList()->topLevelItemCount(); ++i)
            if (amendList()->topLevelItem(i)->text(0) == name) return amendList()->topLevelItem(i);
        return nullptr;
    }
    void load(const QString& name) {
        // The Amend tab is clicked first so that the list is the one on screen when the row is
        // chosen.
        amendTab()->click();
        QTreeWidgetItem* row = amendRow(name);
        // In a void helper, an ASSERT returns only from the helper, so the calling test goes on
        // with nothing loaded.
        ASSERT_NE(row, nullptr) << name.toStdString();
        // The selection slot is called directly with column 0, standing in for a click on the row.
        page->on_inventory_selected_for_amend(row, 0);
    }

    // A QPointer, so it reads as null if the page is destroyed during a test.
    QPointer<masters::InventoryPage> page;
    // The title and label are filled in only by answerSerials, from the dialog it found.
    QString serialTitle;
    QString serialLabel;
};

TEST_F(InventoryPageTest, ATrackedItemEnteredByKeysIsStoredWithThreeOpeningSerials) {
    // The starting state is checked before any key: the Create tab at stack index 0, focus on the
    // name, three tab buttons in this order, and a count of zero.
    EXPECT_EQ(page->inventory_stack->currentIndex(), 0);
    ASSERT_EQ(focused(), productName());
    QStringList tabs;
    for (QPushButton* b : page->tab_buttons()) tabs << b->text();
    EXPECT_EQ(tabs, (QStringList{"Create", "Display", "Amend"}));
    EXPECT_EQ(area->inventory_count_label->text(), QStringLiteral("Total Products: 0"));

    // Each Return moves the focus to the next field in the order name, HSN, price, description,
    // unit, GST, quantity, so the typed text lands in the matching field.
    type(QStringLiteral("Phone X"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), createForm().hsn.data());
    type(QStringLiteral("8517"));
    key(Qt::Key_Return);
    type(QStringLiteral("9500"));
    key(Qt::Key_Return);
    type(QStringLiteral("Mobiles"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), createForm().unit.data());
    // Typing the lower-case "pcs" into the unit box selects the entry "Pcs", and "18" in the GST
    // box selects "18%".
    type(QStringLiteral("pcs"));
    key(Qt::Key_Return);
    EXPECT_EQ(createForm().unit->currentText(), QStringLiteral("Pcs"));
    EXPECT_EQ(focused(), createForm().gst.data());
    type(QStringLiteral("18"));
    key(Qt::Key_Return);
    EXPECT_EQ(createForm().gst->currentText(), QStringLiteral("18%"));
    EXPECT_EQ(focused(), createForm().qty.data());
    type(QStringLiteral("3"));
    createForm().track->setChecked(true);  // not in the Enter order: a click
    // Queued before the Return because the serial dialog is modal and blocks the key call until it
    // closes. The answer mixes a comma and a line break, and the stored rows show it split into
    // three serials.
    answerSerials("SN-1, SN-2\nSN-3");
    key(Qt::Key_Return);

    EXPECT_EQ(serialTitle, QStringLiteral("Opening Serial Numbers"));
    // The label counts the quantity of 3 typed into the Qty field, so it asks for exactly three
    // serials.
    EXPECT_EQ(serialLabel, QStringLiteral("Quantity is 3. Enter exactly 3 serial number(s) for "
                                          "Phone X. One serial per line."));
    ASSERT_EQ(boxTitles(), QStringList{"Success"});
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Item 'Phone X' added to inventory!"));
    // Every stored column is checked in one row, including the text units "Pcs" and "18%" and a
    // track_serials value of 1.
    EXPECT_EQ(
        stored(QStringLiteral("SELECT name || '|' || hsn_code || '|' || purchase_price || '|' "
                              "|| description || '|' || unit || '|' || gst || '|' || "
                              "opening_qty || '|' || track_serials FROM inventory")),
        QStringList{"Phone X|8517|9500|Mobiles|Pcs|18%|3|1"});
    // Each opening serial is stored as available, with OPENING in purchase_invoice, and in the
    // order it was typed.
    EXPECT_EQ(stored(QStringLiteral("SELECT serial_no || '|' || status || '|' || purchase_invoice "
                                    "FROM inventory_serials ORDER BY id")),
              (QStringList{"SN-1|available|OPENING", "SN-2|available|OPENING",
                           "SN-3|available|OPENING"}));
    // The form is empty again with the focus on the name; the lists and the count follow.
    EXPECT_EQ(productName()->text(), QString());
    // A reset shows the placeholder "Unit" and the default "0%", not a blank selection.
    EXPECT_EQ(createForm().unit->currentText(), QStringLiteral("Unit"));
    EXPECT_EQ(createForm().gst->currentText(), QStringLiteral("0%"));
    EXPECT_FALSE(createForm().track->isChecked());
    // Offscreen, the window is not made active again when the serial dialog closes.
    EXPECT_EQ(area->focusWidget(), productName());
    EXPECT_EQ(area->inventory_count_label->text(), QStringLiteral("Total Products: 1"));
    ASSERT_EQ(table()->topLevelItemCount(), 1);
    // Column 5 of the Display table shows the quantity 3.
    EXPECT_EQ(table()->topLevelItem(0)->text(5), QStringLiteral("3"));
}

TEST_F(InventoryPageTest, TheCreateFormRefusesWithItsMessagesAndKeepsItsContents) {
    addItem(QStringLiteral("Pen"));
    const masters::StockItemFields f = createForm();
    // Each case fills the same Create fields over the stored "Pen" and expects exactly one box
    // with the given title and text.
    struct {
        const char* what;
        const char* name;
        const char* price;
        const char* qty;
        bool track;
        const char* title;  // nullptr: no box at all
        const char* text;
    } cases[] = {
        {"blank name", "   ", "5", "1", false, "Error", "Name is required"},
        {"a price past the bound", "Ink", "2e12", "1", false, "Error",
         "Purchase Price must be at most 1,000,000,000,000.00."},
        {"same name other case and blanks", "  pEN ", "5", "1", false, "Duplicate Item",
         "Item 'pEN' already exists."},
        {"fractional tracked", "Phone", "5", "1.5", true, "Serial Tracking",
         "Opening quantity must be a whole number for serial-tracked items."},
        {"non-numeric tracked", "Phone", "5", "two", true, "Serial Tracking",
         "Opening quantity must be a whole number for serial-tracked items."},
        {"unreadable price", "Ink", "ten", "1", false, "Error",
         "Purchase Price and Opening Quantity must be valid numbers."},
        {"a name its voucher lines would read as another item", "Pen x2 @ Box", "5", "1", false,
         "Invalid Item Name",
         "Item name 'Pen x2 @ Box' cannot be used: a voucher line would read it as the item "
         "'Pen' with quantity 2 (a name cannot hold a blank, \"x\" and a number followed by a "
         "blank and \"@\")."},
    };
    // The fields are not reset between cases; each case sets the name, price, quantity and
    // tracking box itself, so no case inherits a value it checks.
    for (const auto& c : cases) {
        prompts.boxes.clear();
        f.name->setText(QString::fromUtf8(c.name));
        f.price->setText(QString::fromUtf8(c.price));
        f.qty->setText(QString::fromUtf8(c.qty));
        f.track->setChecked(c.track);
        page->save_inventory_item();
        if (!c.title) {
            EXPECT_TRUE(prompts.boxes.empty()) << c.what;
        } else {
            ASSERT_EQ(boxTitles(), QStringList{QString::fromUtf8(c.title)}) << c.what;
            EXPECT_EQ(prompts.boxes[0].text, QString::fromUtf8(c.text)) << c.what;
        }
        // After each refusal only "Pen" is in the books, and the form keeps the rejected name,
        // untrimmed, so it can be corrected.
        EXPECT_EQ(area->books().inventory_items.size(), 1u) << c.what;
        EXPECT_EQ(f.name->text(), QString::fromUtf8(c.name)) << c.what;
    }

    // A tracked item with an empty quantity or zero asks nothing; cancelling the dialog of a
    // quantity of two stores nothing.
    prompts.boxes.clear();
    // The answer is queued to cancel the dialog. The label recorded shows the dialog did open, for
    // a quantity of 2: the first 14 characters are "Quantity is 2.".
    answerSerials(nullptr);
    f.name->setText(QStringLiteral("Phone"));
    f.qty->setText(QStringLiteral("2"));
    f.price->setText(QStringLiteral("5"));
    f.track->setChecked(true);
    page->save_inventory_item();
    EXPECT_EQ(serialLabel.left(14), QStringLiteral("Quantity is 2."));
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_EQ(area->books().inventory_items.size(), 1u);
    EXPECT_EQ(f.name->text(), QStringLiteral("Phone"));
    serialLabel.clear();
    // With the quantity empty, the save opens no dialog. serialLabel stays empty, and since no
    // answer is queued, a dialog would have blocked the test. The item is still stored with
    // tracking on.
    f.qty->clear();
    page->save_inventory_item();
    EXPECT_TRUE(serialLabel.isEmpty());
    EXPECT_EQ(boxTitles(), QStringList{"Success"});
    // The new item is looked up by name and its tracking flag is checked as stored text.
    EXPECT_EQ(zubo::textOf(item(QStringLiteral("Phone"))->track_serials), QStringLiteral("1"));
}

TEST_F(InventoryPageTest, AFailedWriteShowsSaveErrorAndTheRetryIsNoDuplicate) {
    // A trigger that aborts every insert into inventory with the disk-full message makes the
    // page's write fail.
    area->books().conn().execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON inventory BEGIN "
                       "SELECT RAISE(ABORT, 'database or disk is full'); END"));
    // The trigger is committed before the save so that it is in force when the page inserts.
    area->books().conn().commit();
    createForm().name->setText(QStringLiteral("Pen"));
    page->save_inventory_item();
    ASSERT_EQ(boxTitles(), QStringList{"Save Error"});
    // The box names the remedy of the full disk, as the voucher saves do.
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Unable to save inventory item.\n\nError: database or disk is "
                             "full\n\nThe disk is full: free some space, then save again."));
    // After the failure the in-memory list is still empty and the form keeps "Pen", so a second
    // save is a plain retry.
    EXPECT_TRUE(area->books().inventory_items.empty());
    EXPECT_EQ(createForm().name->text(), QStringLiteral("Pen"));

    // With the trigger dropped, the same form saves again, and the table then holds exactly one
    // "Pen" row.
    area->books().conn().execute(QStringLiteral("DROP TRIGGER refuse"));
    area->books().conn().commit();
    prompts.boxes.clear();
    page->save_inventory_item();
    EXPECT_EQ(boxTitles(), QStringList{"Success"});
    EXPECT_EQ(stored(QStringLiteral("SELECT name FROM inventory")), QStringList{"Pen"});
}

TEST_F(InventoryPageTest, AFailedDeletionNamesTheRemedyAndKeepsTheItem) {
    addItem(QStringLiteral("Pen"));
    load(QStringLiteral("Pen"));
    // The file refuses to let the row go.
    area->books().conn().execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON inventory BEGIN "
                       "SELECT RAISE(ABORT, 'database or disk is full'); END"));
    area->books().conn().commit();
    // One queued yes answers the confirmation, so the deletion gets as far as the database, where
    // the trigger aborts it.
    prompts.questionAnswers = {true};
    page->delete_inventory_item();
    ASSERT_EQ(boxTitles(), QStringList{"Delete Error"});
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Unable to delete inventory item.\n\nError: database or disk is "
                             "full\n\nThe disk is full: free some space, then save again."));
    // The item stays both in memory and in the file.
    EXPECT_EQ(area->books().inventory_items.size(), 1u);
    EXPECT_EQ(stored(QStringLiteral("SELECT name FROM inventory")), QStringList{"Pen"});
}

TEST_F(InventoryPageTest, RenamingCarriesTheNameIntoStoredLinesOfThatItemOnly) {
    addItem(QStringLiteral("Pen"));
    addItem(QStringLiteral("Blue Pen"));
    auto sale = std::make_shared<zubo::SaleRecord>();
    sale->invoice_no = QStringLiteral("INV-001");
    // Three lines: one of "Pen" with a quantity, one of "Blue Pen", whose name contains "Pen", and
    // a "Ledger:" line that names Pen with no quantity.
    sale->items = QStringLiteral(
        "Pen x2.00 @₹10.00 (GST 18.0%)\nBlue Pen x1.00 @₹15.00 (GST 18.0%)\nLedger: Pen @₹5.00 "
        "(GST 0.0%)");
    area->books().sales.push_back(sale);
    // The sale is written out so the rename can be checked in the stored sales table.
    area->books().save_sales_to_file();

    load(QStringLiteral("Pen"));
    EXPECT_TRUE(updateButton()->isEnabled());
    // The quantity loaded is the 5 that addItem gives by default.
    EXPECT_EQ(editForm().qty->text(), QStringLiteral("5"));
    // The new name holds "$1" so the check shows the name comes through as written into the stored
    // line.
    editForm().name->setText(QStringLiteral("$1 Gel Pen"));
    editForm().qty->setFocus();
    key(Qt::Key_Return);  // Enter on the quantity runs the update

    ASSERT_EQ(boxTitles(), QStringList{"Success"});
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Item '$1 Gel Pen' updated successfully!"));
    // Only the first line takes the new name; the Blue Pen line and the Ledger line are stored
    // unchanged.
    EXPECT_EQ(stored(QStringLiteral("SELECT items FROM sales")),
              QStringList{QStringLiteral("$1 Gel Pen x2.00 @₹10.00 (GST 18.0%)\nBlue Pen x1.00 "
                                         "@₹15.00 (GST 18.0%)\nLedger: Pen @₹5.00 (GST 0.0%)")});
    EXPECT_EQ(stored(QStringLiteral("SELECT name FROM inventory ORDER BY id")),
              (QStringList{"$1 Gel Pen", "Blue Pen"}));
    // The form is cleared; Enter on the quantity now acts on nothing.
    EXPECT_FALSE(page->current_edit_inventory_index);
    EXPECT_FALSE(updateButton()->isEnabled());
    prompts.boxes.clear();
    // With nothing loaded, Enter on the quantity shows no box even though the name field has text.
    editForm().name->setText(QStringLiteral("Other"));
    editForm().qty->setFocus();
    key(Qt::Key_Return);
    EXPECT_TRUE(prompts.boxes.empty());

    // The other item's name is refused, its own in another case is allowed; an emptied name is
    // refused with its message.
    load(QStringLiteral("Blue Pen"));
    editForm().name->setText(QStringLiteral("   "));
    page->update_inventory_item();
    ASSERT_EQ(boxTitles(), QStringList{"Error"});
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Name is required"));
    prompts.boxes.clear();
    // The name, with a leading blank and in upper case, still matches the other item's name, so it
    // is refused as a duplicate.
    editForm().name->setText(QStringLiteral(" $1 GEL PEN"));
    page->update_inventory_item();
    EXPECT_EQ(boxTitles(), QStringList{"Duplicate Item"});
    // So is a name its voucher lines would read as another item, with nothing changed.
    prompts.boxes.clear();
    editForm().name->setText(QStringLiteral("Box x1 @ home"));
    page->update_inventory_item();
    ASSERT_EQ(boxTitles(), QStringList{"Invalid Item Name"});
    EXPECT_TRUE(prompts.boxes[0].text.startsWith(
        QStringLiteral("Item name 'Box x1 @ home' cannot be used: a voucher line would read it "
                       "as the item 'Box' with quantity 1")));
    // After both refusals the stored names are the same as before.
    EXPECT_EQ(stored(QStringLiteral("SELECT name FROM inventory ORDER BY id")),
              (QStringList{"$1 Gel Pen", "Blue Pen"}));
    prompts.boxes.clear();
    // The item's own name in another case is accepted, and the renamed sale line follows. The
    // leading line break ties the match to the second line.
    editForm().name->setText(QStringLiteral("BLUE PEN"));
    page->update_inventory_item();
    EXPECT_EQ(boxTitles(), QStringList{"Success"});
    EXPECT_TRUE(stored(QStringLiteral("SELECT items FROM sales"))[0].contains(
        QStringLiteral("\nBLUE PEN x1.00")));
}

TEST_F(InventoryPageTest, TrackingSwitchedOnAsksOnceAndTheListsShowAvailableSerials) {
    // Stored with a quantity of 4 and no tracking, so the serial dialog opens only on the update
    // that switches tracking on.
    addItem(QStringLiteral("Router"), QStringLiteral("4"));
    load(QStringLiteral("Router"));
    editForm().track->setChecked(true);
    answerSerials("R1\nR2\nR3\nR4");
    page->update_inventory_item();
    EXPECT_EQ(serialLabel.left(14), QStringLiteral("Quantity is 4."));
    EXPECT_EQ(boxTitles(), QStringList{"Success"});
    // The four serials given are what the books count as serial stock for Router.
    EXPECT_EQ(area->books().get_serial_stock_qty(QStringLiteral("Router")), 4.0);

    // Already tracked: a new quantity asks nothing, and the lists keep showing the serials.
    serialLabel.clear();
    prompts.boxes.clear();
    load(QStringLiteral("Router"));
    EXPECT_TRUE(editForm().track->isChecked());
    // The item is already tracked, so the new opening quantity of 7 is stored without opening a
    // dialog.
    editForm().qty->setText(QStringLiteral("7"));
    page->update_inventory_item();
    EXPECT_TRUE(serialLabel.isEmpty());
    EXPECT_EQ(zubo::textOf(item(QStringLiteral("Router"))->opening_qty), QStringLiteral("7"));
    // Both lists show 4, the serials stored, not the opening quantity of 7: column 2 of the Amend
    // list and column 5 of the Display table.
    EXPECT_EQ(amendRow(QStringLiteral("Router"))->text(2), QStringLiteral("4"));
    EXPECT_EQ(table()->topLevelItem(0)->text(5), QStringLiteral("4"));
}

TEST_F(InventoryPageTest, DeletionWaitsForTheUsageTestAndTheQuestion) {
    addItem(QStringLiteral("Pen"));
    addItem(QStringLiteral("Ink"));
    auto purchase = std::make_shared<zubo::PurchaseRecord>();
    purchase->invoice_no = QStringLiteral("B-1");
    // The stored purchase has a line, and with it stored the usage test refuses to delete "Pen".
    purchase->items = QStringLiteral("Blue Pen x1.00 @₹8.00 = ₹8.00 (GST 18.0%)");
    area->books().purchases.push_back(purchase);
    area->books().save_purchases_to_file();

    load(QStringLiteral("Pen"));
    page->delete_inventory_item();
    ASSERT_EQ(boxTitles(), QStringList{"Cannot Delete Item"});
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Cannot delete 'Pen' because it has associated transactions.\n\n"
                             "Please delete all related transactions first before deleting this "
                             "inventory item."));
    // The refusal comes before the confirmation, so no question is asked.
    EXPECT_TRUE(prompts.questions.isEmpty());

    prompts.boxes.clear();
    load(QStringLiteral("Ink"));
    // The first deletion is answered no and keeps both items; the second is answered yes.
    prompts.questionAnswers = {false, true};
    page->delete_inventory_item();
    EXPECT_EQ(prompts.questions, QStringList{"Delete Item"});
    EXPECT_EQ(area->books().inventory_items.size(), 2u);
    page->delete_inventory_item();
    // A deletion that succeeds shows no box, and it rebuilds the list and disables the delete
    // button because nothing is loaded any more.
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_EQ(stored(QStringLiteral("SELECT name FROM inventory")), QStringList{"Pen"});
    EXPECT_EQ(amendList()->topLevelItemCount(), 1);
    EXPECT_FALSE(deleteButton()->isEnabled());
}

TEST_F(InventoryPageTest, ListsHoldTwoHundredRowsAndTheSearchOnlyFiltersThoseListed) {
    for (int i = 0; i < 250; ++i) {
        auto rec = std::make_shared<zubo::InventoryItemRecord>();
        // The number is zero-padded to three digits, giving "Item 000" to "Item 249"; only the
        // last item has the unit "Drum".
        rec->name = QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0'));
        rec->unit = i == 249 ? QStringLiteral("Drum") : QStringLiteral("Pcs");
        area->books().inventory_items.push_back(rec);
    }
    area->books().save_inventory_to_file();
    area->global_refresh();
    // Each list is capped at 200 rows, while the count label shows all 250.
    EXPECT_EQ(table()->topLevelItemCount(), 200);
    EXPECT_EQ(amendList()->topLevelItemCount(), 200);
    EXPECT_EQ(area->inventory_count_label->text(), QStringLiteral("Total Products: 250"));

    // Typing filters the 200 rows at once: the drum item is not among them.
    amendTab()->click();
    // The filter acts only on the 200 rows already built, and Item 249 is not among them, so no
    // row stays visible.
    amendSearch()->setText(QStringLiteral("drum"));
    int shown = 0;
    for (int i = 0; i < amendList()->topLevelItemCount(); ++i)
        shown += amendList()->topLevelItem(i)->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, 0);
    // The next rebuild takes the search text: name and unit.
    area->global_refresh();
    ASSERT_EQ(amendList()->topLevelItemCount(), 1);
    EXPECT_EQ(amendList()->topLevelItem(0)->text(0), QStringLiteral("Item 249"));
    EXPECT_EQ(amendList()->topLevelItem(0)->text(1), QStringLiteral("Drum"));
}

TEST_F(InventoryPageTest, CtrlOneToThreeShowEachTabAndFocusItsFirstField) {
    addItem(QStringLiteral("Pen"));
    productName()->setFocus();
    struct Step {
        const char* what;
        Qt::Key key;
        int tab;
        QWidget* focus;
    };
    // The steps cover each of the six moves between the three tabs, and each gives the widget that
    // must hold the focus afterwards.
    const Step steps[] = {
        {"Ctrl+2 shows Display", Qt::Key_2, 1, table()},
        {"Ctrl+3 from Display shows Amend", Qt::Key_3, 2, amendSearch()},
        {"Ctrl+1 from Amend shows Create", Qt::Key_1, 0, productName()},
        {"Ctrl+3 from Create shows Amend", Qt::Key_3, 2, amendSearch()},
        {"Ctrl+2 from Amend shows Display", Qt::Key_2, 1, table()},
        {"Ctrl+1 from Display shows Create", Qt::Key_1, 0, productName()},
    };
    for (const Step& step : steps) {
        // Ctrl with a digit switches the tab from wherever the focus is.
        key(step.key, Qt::ControlModifier);
        EXPECT_EQ(page->inventory_stack->currentIndex(), step.tab) << step.what;
        EXPECT_EQ(focused(), step.focus) << step.what;
        // The shown tab's button alone has the active look.
        const QList<QPushButton*> tabs = page->tab_buttons();
        // (tab + 1) % 3 and (tab + 2) % 3 are the two other tabs; for tab 1 these are 2 and 0.
        // Both must share one style that differs from the shown tab's.
        const QString other = tabs[(step.tab + 1) % 3]->styleSheet();
        EXPECT_NE(tabs[step.tab]->styleSheet(), other) << step.what;
        EXPECT_EQ(tabs[(step.tab + 2) % 3]->styleSheet(), other) << step.what;
    }

    // Leaving Amend by its key forgets the loaded item, as Esc does.
    key(Qt::Key_3, Qt::ControlModifier);
    load(QStringLiteral("Pen"));
    // The load is checked first, so the later false means the shortcut cleared it, not that
    // nothing was loaded.
    ASSERT_TRUE(page->current_edit_inventory_index);
    key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_FALSE(page->current_edit_inventory_index);
    EXPECT_EQ(editForm().name->text(), QString());
}

TEST_F(InventoryPageTest, AfterAnUpdateTheAmendSearchLooksThroughTheRefreshedItems) {
    // "BI14" holds a "B" but not "cable", which sets up the searches below.
    for (const char* name : {"Cable 2m", "BI14", "Cable 5m"}) addItem(QString::fromUtf8(name));
    key(Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(focused(), amendSearch());
    // The search text typed before the update stays in place after it, so the searches later run
    // on the rebuilt list.
    type(QStringLiteral("cable"));
    load(QStringLiteral("Cable 2m"));
    editForm().qty->setFocus();
    // Select-all before typing makes the quantity 7, not 57.
    editForm().qty->selectAll();
    type(QStringLiteral("7"));
    key(Qt::Key_Return);  // Enter on the quantity updates; the refresh keeps "cable"
    ASSERT_EQ(boxTitles(), QStringList{"Success"});
    ASSERT_EQ(zubo::textOf(item(QStringLiteral("Cable 2m"))->opening_qty), QStringLiteral("7"));

    amendSearch()->setFocus();
    struct Search {
        const char* typed;  // over the whole search text, selected
        QStringList shown;
    };
    // "b" matches all three, since each Cable name and BI14 contain a b in some case, and an empty
    // search hides no row.
    const Search searches[] = {
        {"bi14", {"BI14"}},
        {"cable", {"Cable 2m", "Cable 5m"}},
        {"5m", {"Cable 5m"}},
        {"", {"Cable 2m", "BI14", "Cable 5m"}},
        {"b", {"Cable 2m", "BI14", "Cable 5m"}},
    };
    for (const Search& search : searches) {
        // Ctrl+A selects the whole search text so the next text typed replaces it; the empty case
        // deletes it with Backspace instead.
        key(Qt::Key_A, Qt::ControlModifier);
        if (*search.typed)
            type(QString::fromUtf8(search.typed));
        else
            key(Qt::Key_Backspace);
        QStringList shown;
        for (int i = 0; i < amendList()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = amendList()->topLevelItem(i);
            if (!row->isHidden()) shown << row->text(0);
        }
        EXPECT_EQ(shown, search.shown) << search.typed;
    }
    // The row found loads the item it shows.
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("bi14"));
    // Two presses of Enter from the search field, with only BI14 showing, end with BI14 loaded in
    // the edit form.
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    EXPECT_EQ(editForm().name->text(), QStringLiteral("BI14"));
}

TEST_F(InventoryPageTest, EscapeFromAmendClearsTheFormAndReturnsToCreate) {
    addItem(QStringLiteral("Pen"));
    load(QStringLiteral("Pen"));
    EXPECT_EQ(page->inventory_stack->currentIndex(), 2);
    EXPECT_EQ(editForm().name->text(), QStringLiteral("Pen"));
    // Escape on Amend clears the edit form, forgets the loaded item, returns to Create and puts
    // the focus on the product name.
    key(Qt::Key_Escape);
    EXPECT_EQ(page->inventory_stack->currentIndex(), 0);
    EXPECT_EQ(editForm().name->text(), QString());
    EXPECT_FALSE(page->current_edit_inventory_index);
    EXPECT_EQ(focused(), productName());
}

}  // namespace
