// The Utilities page on a real work area: its cards and buttons, the keyboard road to the two
// exports, their dialogs and messages, and the period dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "build_settings.h"
#include "common/timing.h"
#include "interchange/backup_restore.h"
#include "interchange/export_range_dialog.h"
#include "interchange/utilities_page.h"
#include "shell/dashboard_widget.h"
#include "shell/main_shell.h"
#include "shell/page_table.h"
#include "store/books_fixture.h"
#include "store/books_restore.h"
#include "store/ledger_postings.h"
#include "support/recording_prompts.h"
#include "ui/busy_dialog.h"

namespace {

using interchange::ExportRangeChoice;

// The BooksTest base supplies books on disk. Virtual timing makes timers fire only when a test
// calls advance(). RecordingPrompts logs every dialog and message box and replays queued answers,
// so with no answer queued, a dialog comes back cancelled.
class UtilitiesPageTest : public zubo::testing::BooksTest {
protected:
    // Replaces any earlier area. The map gives the signed-in user and firm, and the callback does
    // nothing.
    DashboardWidget& makeArea() {
        area = std::make_unique<DashboardWidget>(
            QVariantMap{{"email", "op@firm.in"}, {"firm_name", "Shree Traders"}}, [] {});
        return *area;
    }

    // The Utilities page is the widget at the UtilitiesPage index of the area's content stack.
    QWidget* utilities() { return area->content_stack->widget(shell::UtilitiesPage); }

    // The texts come in the order findChildren returns them, and the card-order test compares that
    // order.
    QStringList buttonTexts() {
        QStringList texts;
        for (QPushButton* b : utilities()->findChildren<QPushButton*>()) texts << b->text();
        return texts;
    }

    // Returns the first button whose text matches exactly, or nullptr when none does.
    QPushButton* button(const QString& text) {
        for (QPushButton* b : utilities()->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }

    // A path inside the fixture's root_ folder.
    QString path(const char* name) { return QDir(root_).filePath(QString::fromLatin1(name)); }

    // timing is declared before scopedTiming, so it is built first and destroyed last. The area,
    // declared last, is destroyed before the prompts and timing it uses.
    zubo::VirtualTiming timing;
    zubo::ScopedTiming scopedTiming{&timing};
    testing_support::RecordingPrompts prompts;
    std::unique_ptr<DashboardWidget> area;
};

// Save dialogs are recorded as "title|suggested name|filter", and the suggested backup name
// carries today's date as ddMMyy. No answer is queued, so the dialog is cancelled and no box
// follows.
TEST_F(UtilitiesPageTest, ThreeCardsWithTwoButtonsEachInCardOrder) {
    makeArea();
    QWidget* page = utilities();
    ASSERT_NE(page, nullptr);
    auto* title = page->findChild<QLabel*>(QStringLiteral("sectionTitleLabel"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Utilities & Integrations"));
    EXPECT_EQ(
        buttonTexts(),
        (QStringList{QStringLiteral("📦 Backup Database"), QStringLiteral("🔄 Restore Database"),
                     QStringLiteral("📥 Import Masters"), QStringLiteral("📤 Export Masters"),
                     QStringLiteral("📊 Import Transactions"),
                     QStringLiteral("📤 Export Transactions")}));
    QStringList labels;
    for (QLabel* l : page->findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Tally Masters")));
    EXPECT_TRUE(
        labels.contains(QStringLiteral("Sync daily vouchers (Sales, Purchases, Receipts, Payments) "
                                       "with Tally ERP.\n\nSupports XML format.")));
    // The backup button asks for its file; cancelled, nothing is shown.
    button(QStringLiteral("📦 Backup Database"))->click();
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_EQ(prompts.saveDialogs,
              QStringList{QStringLiteral("Save Backup|zubo_backup_") +
                          QDate::currentDate().toString(QStringLiteral("ddMMyy")) +
                          QStringLiteral(".db|Database Files (*.db)")});
    // No open answers are queued, so both import dialogs are cancelled and nothing is shown.
    button(QStringLiteral("📥 Import Masters"))->click();
    button(QStringLiteral("📊 Import Transactions"))->click();
    EXPECT_EQ(prompts.openDialogs,
              (QStringList{QStringLiteral("Select Tally Masters XML|XML Files (*.xml)"),
                           QStringLiteral("Select Tally Transactions XML|XML Files (*.xml)")}));
    EXPECT_TRUE(prompts.boxes.empty());
}

// Each import reads a fixture file under ZUBO_SOURCE_DIR, reports in one box and leaves the books
// changed.
TEST_F(UtilitiesPageTest, ImportsReportAndRefresh) {
    makeArea();
    const QString source =
        qEnvironmentVariable("ZUBO_SOURCE_DIR") + QStringLiteral("/tests/data/tally/");
    prompts.openAnswers.push_back(source + QStringLiteral("masters_small_books.xml"));
    button(QStringLiteral("📥 Import Masters"))->click();
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Tally Import Complete"));
    EXPECT_TRUE(prompts.boxes[0].text.startsWith(
        QStringLiteral("Successfully imported data from Tally!\n\nNew Ledgers Added: ")));
    EXPECT_TRUE(
        prompts.boxes[0].text.endsWith(QStringLiteral("New Stock Items Added: 3\n"
                                                      "Existing Stock Items Updated: 0")));
    // The import has reached the books, not only the message.
    EXPECT_TRUE(area->books().find_ledger_by_name(QStringLiteral("Ravi Stores")));

    // The kinds the import leaves out are named in both boxes; the second time, every sale and
    // purchase is named as stored.
    const char* const expected[] = {
        "Successfully imported transactions from Tally!\n\nNew Sales Vouchers: 2\n"
        "New Purchase Vouchers: 1\n\nNot imported: 1 Receipt, 1 Payment, 2 Journals, "
        "1 Debit Note, 1 Credit Note, 1 Stock Journal (this import takes sales and purchases).",
        "No new transactions found to import.\n\nNot imported: 2 Sales, 1 Purchase, for these "
        "reasons:\nNumber already stored: 3 (Sales INV-001 of 01-05-2024, Sales T-9 of "
        "03-05-2024, Purchase B-77 of 02-05-2024).\n\nNot imported: 1 Receipt, 1 Payment, "
        "2 Journals, 1 Debit Note, 1 Credit Note, 1 Stock Journal (this import takes sales and "
        "purchases)."};
    // Their details ("Show Details...") name every voucher left out, one a line.
    const int detailLines[] = {7, 10};
    // The same vouchers file is imported twice. The first run takes 2 sales and 1 purchase. The
    // second finds all 3 numbers stored, so its details list the 7 other-kind vouchers
    // (1+1+2+1+1+1) plus those 3, giving 10.
    for (int i = 0; i < 2; ++i) {
        prompts.boxes.clear();
        prompts.openAnswers.push_back(source + QStringLiteral("vouchers_every_kind.xml"));
        button(QStringLiteral("📊 Import Transactions"))->click();
        ASSERT_EQ(prompts.boxes.size(), 1u);
        EXPECT_EQ(prompts.boxes[0].text.toStdString(), std::string(expected[i]));
        const QStringList details =
            prompts.boxes[0].details.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(details.size(), detailLines[i]);
        EXPECT_TRUE(details.contains(
            QStringLiteral("Receipt RCPT-001 of 06-05-2024, Ravi Stores: Not a sale or purchase")));
        // The duplicate line appears only on the second run.
        EXPECT_EQ(details.contains(QStringLiteral(
                      "Purchase B-77 of 02-05-2024, Mumbai Supplies: Number already stored")),
                  i == 1);
    }
    // boxes[0] now belongs to the second run. An import that finds nothing new is titled "Tally
    // Import", not "Tally Import Complete".
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Tally Import"));

    prompts.boxes.clear();
    // The record is cut off mid-document, so the parser's own error text appears in a Critical
    // box.
    const QString broken = path("broken.xml");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<ENVELOPE><LEDGER NAME=\"X\">");
    f.close();
    prompts.openAnswers.push_back(broken);
    button(QStringLiteral("📥 Import Masters"))->click();
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].kind, ui::BoxKind::Critical);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Import Error"));
    EXPECT_TRUE(prompts.boxes[0].text.startsWith(
        QStringLiteral("Failed to parse the XML file.\nError: Premature end of document.")))
        << prompts.boxes[0].text.toStdString();

    // A record nested too deep is refused through the same box, at its line.
    prompts.boxes.clear();
    const QString deep = path("deep.xml");
    QFile d(deep);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write("<ENVELOPE>\n<LEDGER NAME=\"X\">\n" + QByteArray("<D>\n").repeated(300) +
            QByteArray("</D>").repeated(300) + "</LEDGER></ENVELOPE>");
    d.close();
    prompts.openAnswers.push_back(deep);
    button(QStringLiteral("📥 Import Masters"))->click();
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Import Error"));
    EXPECT_TRUE(prompts.boxes[0].text.contains(QLatin1String("(line 259)")))
        << prompts.boxes[0].text.toStdString();
}

// A backup made by the app opens with its own passphrase, so restoring it never asks for a
// password.
TEST_F(UtilitiesPageTest, BackupThenRestoreAskingForAPasswordOnlyWhenNeeded) {
    makeArea();
    const QString backup = path("zubo_backup.db");
    prompts.saveAnswers.push_back(backup);
    button(QStringLiteral("📦 Backup Database"))->click();
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Success"));
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Backup created successfully at:\n") + backup);

    // A No to the warning ends it before any dialog.
    prompts.boxes.clear();
    // Declines the Confirm Restore question, so the restore stops before any open dialog is shown.
    prompts.questionAnswers.push_back(false);
    button(QStringLiteral("🔄 Restore Database"))->click();
    EXPECT_EQ(prompts.questions, QStringList{QStringLiteral("Confirm Restore")});
    EXPECT_TRUE(prompts.openDialogs.isEmpty());

    // The ledger is changed after the backup, so a restore that worked brings closing_amount back
    // to 0.
    area->books().ledgers.front()->closing_amount = 999.0;
    area->books().save_ledgers_to_file();
    prompts.openAnswers.push_back(backup);
    button(QStringLiteral("🔄 Restore Database"))->click();
    EXPECT_EQ(prompts.openDialogs,
              QStringList{QStringLiteral("Select Backup File|Database Files (*.db)")});
    EXPECT_TRUE(prompts.passwordPrompts.isEmpty());
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Success"));
    // The box names the copy of the books taken before the restore, a file that is there.
    const QString lead = QStringLiteral(
        "Data has been restored successfully.\n\nThe books as they were before the restore are "
        "kept in:\n");
    ASSERT_TRUE(prompts.boxes[0].text.startsWith(lead)) << prompts.boxes[0].text.toStdString();
    // The rest of the text after the lead is the path of the pre-restore copy. It must lie in the
    // books' data folder and open with the backup passphrase.
    const QString kept = QDir::fromNativeSeparators(prompts.boxes[0].text.mid(lead.size()));
    EXPECT_EQ(QFileInfo(kept).absolutePath(), QFileInfo(area->books().data_dir).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(kept).fileName().startsWith(QLatin1String("before_restore_")))
        << kept.toStdString();
    EXPECT_TRUE(zubo::interchange::probe_key(kept, QByteArray(zubo::settings::kBackupPassphrase)));
    EXPECT_EQ(zubo::numberOf(area->books().ledgers.front()->closing_amount), 0.0);

    // A file under another password: cancelled or blank does nothing, wrong is refused.
    const QString other = path("other.db");
    {
        // A database keyed with a password that contains a quote. It holds a table t but no
        // ledgers.
        zubo::Database db(other);
        db.key("x'y");
        db.execute(QStringLiteral("CREATE TABLE t (a)"));
    }
    // Row by row: cancelled, then whitespace-only, both of which do nothing; a wrong password,
    // which is refused; and the right one, which opens the file and then fails the restore. Every
    // refusal ends with "Nothing was changed.".
    const struct {
        std::optional<QString> typed;
        const char* box;
    } rows[] = {{std::nullopt, nullptr},
                {QStringLiteral("   "), nullptr},
                {QStringLiteral("wrong"),
                 "Incorrect password or corrupted backup file. Nothing was changed."},
                {QStringLiteral("x'y"), "Restore failed:\n"}};
    for (const auto& row : rows) {
        prompts.boxes.clear();
        prompts.openAnswers.push_back(other);
        prompts.passwordAnswers.push_back(row.typed);
        button(QStringLiteral("🔄 Restore Database"))->click();
        EXPECT_EQ(prompts.passwordPrompts.last(),
                  QStringLiteral("Backup Decryption|Enter backup password:"));
        if (!row.box) {
            EXPECT_TRUE(prompts.boxes.empty());
            continue;
        }
        ASSERT_EQ(prompts.boxes.size(), 1u);
        EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Restore Error"));
        EXPECT_TRUE(prompts.boxes[0].text.startsWith(QString::fromUtf8(row.box)));
        EXPECT_TRUE(prompts.boxes[0].text.endsWith(QLatin1String("Nothing was changed.")))
            << prompts.boxes[0].text.toStdString();
    }
    // Files no password can open are refused without asking for one.
    const QString text = path("notes.db");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("these are not the books\n");
    }
    const QString empty = path("empty.db");
    QFile(empty).open(QIODevice::WriteOnly);
    const QString damaged = path("damaged.db");
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first 16 bytes (the text plus its NUL) match a plain database's header, followed by
        // 4080 bytes of 0xff.
        f.write(QByteArray("SQLite format 3", 16) + QByteArray(4080, '\xff'));
    }
    const struct {
        QString file;
        QString box;
    } refused[] = {
        {text, QStringLiteral("The file %1 is no backup: it is neither a database nor an encrypted "
                              "backup file. Nothing was changed.")
                   .arg(QDir::toNativeSeparators(text))},
        {empty, QStringLiteral("The file %1 is empty: it is no backup. Nothing was changed.")
                    .arg(QDir::toNativeSeparators(empty))},
        // Its header passes for a plain database; the restore's own check then refuses it.
        {damaged, QString()},
    };
    // The prompt count before these rows; none of the three files may add a password prompt.
    const int asked = prompts.passwordPrompts.size();
    for (const auto& row : refused) {
        prompts.boxes.clear();
        prompts.openAnswers.push_back(row.file);
        button(QStringLiteral("🔄 Restore Database"))->click();
        EXPECT_EQ(prompts.passwordPrompts.size(), asked) << row.file.toStdString();
        ASSERT_EQ(prompts.boxes.size(), 1u);
        EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Restore Error"));
        EXPECT_TRUE(prompts.boxes[0].text.endsWith(QLatin1String("Nothing was changed.")))
            << prompts.boxes[0].text.toStdString();
        // The damaged file's text comes from the restore's own check, so only the shared ending is
        // checked.
        if (!row.box.isEmpty()) {
            EXPECT_EQ(prompts.boxes[0].text, row.box);
        }
    }
    // The right password opens a file without ledgers, which is refused: the books stay.
    EXPECT_TRUE(area->books().find_ledger_by_name(QStringLiteral("CASH")));
}

// A restore whose commit fails and whose old books cannot then be read back does not say that
// nothing was changed: the box says the file was left as it was and that the books must be
// opened again, and until then nothing more is saved.
TEST_F(UtilitiesPageTest, ARestoreThatCannotReadTheOldBooksBackSaysSignInAgain) {
    // The backup is valid and the ledger is changed after it. Then the hook throws at the "commit"
    // and "reread" steps, so the old books cannot be reloaded.
    makeArea();
    zubo::Books& books = area->books();
    const QString backup = path("zubo_backup.db");
    ASSERT_TRUE(zubo::interchange::write_backup(books, backup,
                                                QByteArray(zubo::settings::kBackupPassphrase))
                    .ok);
    books.ledgers.front()->closing_amount = 999.0;
    books.save_ledgers_to_file();
    zubo::setRestoreFaultHook([](const char* step) {
        const QByteArray at(step);
        if (at == "commit" || at == "reread")
            throw zubo::ZuboError(QStringLiteral("disk I/O error"));
    });
    prompts.openAnswers.push_back(backup);
    button(QStringLiteral("🔄 Restore Database"))->click();
    // The hook is cleared straight after the click, so no later restore throws.
    zubo::setRestoreFaultHook({});
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Restore Error"));
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Restore failed:\ndisk I/O error. The books file was left as it was, "
                             "but the books could not be read back from it, so nothing more is "
                             "saved until they are opened again. Please sign out and sign in "
                             "again."));
    // Memory keeps the books as they were, and no save can write anything over them.
    EXPECT_EQ(zubo::numberOf(books.ledgers.front()->closing_amount), 999.0);
    // The books mark themselves out of step, and every later save throws instead of writing.
    EXPECT_TRUE(books.out_of_step());
    EXPECT_THROW(books.save_ledgers_to_file(), zubo::ZuboError);
}

// A work area whose screens cannot be drawn again.
class RefreshFailingArea : public DashboardWidget {
public:
    using DashboardWidget::DashboardWidget;
    // Every refresh of the screens throws, which imitates a screen that cannot be drawn.
    void global_refresh() override { throw std::runtime_error("the chart would not draw"); }
};

TEST_F(UtilitiesPageTest, AChangeWhoseRefreshFailsIsSaidDoneThenTheRefreshIsNamed) {
    makeArea();
    const QString backup = path("zubo_backup.db");
    ASSERT_TRUE(zubo::interchange::write_backup(area->books(), backup,
                                                QByteArray(zubo::settings::kBackupPassphrase))
                    .ok);
    // The first area is destroyed before the failing one is built, so only one area is open on the
    // books folder.
    area.reset();
    RefreshFailingArea failing(QVariantMap{{"email", "op@firm.in"}}, [] {});
    failing.books().ledgers.front()->closing_amount = 999.0;
    failing.books().save_ledgers_to_file();

    // The Confirm Restore question is answered yes and the backup is picked. perform_restore is
    // called directly, with the area as its parent.
    prompts.questionAnswers.push_back(true);
    prompts.openAnswers.push_back(backup);
    interchange::perform_restore(failing, &failing);
    // The Success box comes first and the refresh error second, carrying the exception's what()
    // text.
    ASSERT_EQ(prompts.boxes.size(), 2u);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Success"));
    EXPECT_EQ(prompts.boxes[1].title, QStringLiteral("Refresh Error"));
    EXPECT_EQ(prompts.boxes[1].text,
              QStringLiteral("The data was restored, but the screens could not be refreshed: the "
                             "chart would not draw"));
    // The restore took effect in the books even though the refresh failed.
    EXPECT_EQ(zubo::numberOf(failing.books().ledgers.front()->closing_amount), 0.0);

    // An import that is in the books says so, whatever the screens do afterwards.
    prompts.boxes.clear();
    interchange::parse_tally_masters_xml(
        failing, &failing,
        qEnvironmentVariable("ZUBO_SOURCE_DIR") +
            QStringLiteral("/tests/data/tally/masters_small_books.xml"));
    ASSERT_EQ(prompts.boxes.size(), 2u);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Tally Import Complete"));
    EXPECT_EQ(prompts.boxes[1].text,
              QStringLiteral("The masters were imported, but the screens could not be refreshed: "
                             "the chart would not draw"));
    EXPECT_TRUE(failing.books().find_ledger_by_name(QStringLiteral("Ravi Stores")));
}

// A disk as slow as the operator's worst: each long step waits, on its own thread, until the
// window's thread has run an event posted to it after the step began. A step run on the
// window's thread, or one that held it, would find the event not run.
TEST_F(UtilitiesPageTest, TheLongStepsOfBackupRestoreExportAndImportLeaveTheWindowFree) {
    // The hook runs at every named long step and posts a queued call to the application. It then
    // polls for up to 2000 × 5 ms = 10 s for the window's thread to run it. A blocked window
    // thread would leave ran false.
    makeArea();
    struct Seen {
        std::string step;
        bool offTheWindow;
        bool windowRan;
    };
    std::mutex mutex;
    std::vector<Seen> seen;
    const std::thread::id window = std::this_thread::get_id();
    ui::setBesideWindowHook([&](const char* step) {
        auto ran = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(
            qApp, [ran] { ran->store(true); }, Qt::QueuedConnection);
        // Bounded only so that a failure ends the test instead of hanging it.
        for (int i = 0; i < 2000 && !ran->load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::lock_guard<std::mutex> lock(mutex);
        // Each step is recorded with whether it ran off the window's thread and whether the
        // window's thread ran the posted call meanwhile.
        seen.push_back({step, std::this_thread::get_id() != window, ran->load()});
    });
    // Removes the hook when the test ends, including early exits from ASSERTs, so later tests run
    // without the delay.
    struct HookOff {
        ~HookOff() { ui::setBesideWindowHook({}); }
    } hookOff;
    // Every recorded step is checked, the names are returned in order, and the record is emptied
    // for the next action.
    const auto steps = [&] {
        const std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> names;
        for (const Seen& s : seen) {
            EXPECT_TRUE(s.offTheWindow) << s.step;
            EXPECT_TRUE(s.windowRan) << s.step;
            names.push_back(s.step);
        }
        seen.clear();
        return names;
    };

    const QString backup = path("slow_backup.db");
    prompts.saveAnswers.push_back(backup);
    button(QStringLiteral("📦 Backup Database"))->click();
    EXPECT_EQ(prompts.boxes.back().title, QStringLiteral("Success"));
    EXPECT_EQ(steps(), std::vector<std::string>{"backup"});

    prompts.openAnswers.push_back(backup);
    button(QStringLiteral("🔄 Restore Database"))->click();
    EXPECT_EQ(prompts.boxes.back().title, QStringLiteral("Success"));
    // A restore passes through all six steps in this order, each off the window's thread.
    EXPECT_EQ(steps(), (std::vector<std::string>{"check", "check books", "backup", "replace",
                                                 "load", "commit"}));

    prompts.saveAnswers.push_back(path("slow_vouchers.xml"));
    // The range question is answered "All" without a dialog; the file comes from the queued save
    // answer.
    interchange::export_tally_transactions(*area, utilities(), [](QWidget*, const QDate&) {
        return ExportRangeChoice{ExportRangeChoice::Kind::All, {}};
    });
    EXPECT_EQ(prompts.boxes.back().title, QStringLiteral("Export Complete"));
    EXPECT_EQ(steps(), (std::vector<std::string>{"finish", "commit"}));

    const QString source =
        qEnvironmentVariable("ZUBO_SOURCE_DIR") + QStringLiteral("/tests/data/tally/");
    prompts.openAnswers.push_back(source + QStringLiteral("masters_small_books.xml"));
    button(QStringLiteral("📥 Import Masters"))->click();
    EXPECT_EQ(prompts.boxes.back().title, QStringLiteral("Tally Import Complete"));
    EXPECT_EQ(steps(), (std::vector<std::string>{"read", "write", "commit"}));

    prompts.openAnswers.push_back(source + QStringLiteral("vouchers_every_kind.xml"));
    button(QStringLiteral("📊 Import Transactions"))->click();
    EXPECT_EQ(prompts.boxes.back().title, QStringLiteral("Tally Import Complete"));
    // The transactions import adds a "post" and a "let go" step to the masters import's three
    // steps.
    EXPECT_EQ(steps(), (std::vector<std::string>{"read", "post", "write", "commit", "let go"}));
    EXPECT_EQ(area->books().sales.size(), 2u);
}

// While a BusyBesideWindow is held on the books, advancing time does not let the posting index
// work anything out. Once it is released, the next 500 ms does.
TEST_F(UtilitiesPageTest, ThePostingsBuiltInStepsWaitWhileARestoreReadsTheLists) {
    makeArea();
    auto sale = std::make_shared<zubo::SaleRecord>();
    sale->invoice_no = QStringLiteral("INV-001");
    sale->customer = QStringLiteral("CASH SALE");
    sale->date = QStringLiteral("2024-04-10");
    sale->items = QStringLiteral("Ledger: SALES @\u20b9100.00 (GST 0.0%)");
    sale->taxable_amount = 100.0;
    sale->total_amount = 100.0;
    area->books().sales.push_back(sale);
    area->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(area.get()));
    QApplication::processEvents();
    const zubo::LedgerPostingIndex& index = area->books().ledger_posting_index();
    {
        const zubo::Books::BusyBesideWindow busy(area->books());
        timing.advance(500);
        EXPECT_EQ(index.vouchersWorkedOut(), 0u);
    }
    timing.advance(500);
    EXPECT_GT(index.vouchersWorkedOut(), 0u);
}

TEST_F(UtilitiesPageTest, KeyboardRoadToExportMasters) {
    makeArea();
    area->resize(1100, 700);
    area->show();
    QApplication::setActiveWindow(area.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
    area->switch_page(shell::UtilitiesPage);
    // Advancing virtual time lets timers started by the page switch fire before events are
    // processed.
    timing.advance(1000);
    QApplication::processEvents();
    ASSERT_EQ(area->content_stack->currentIndex(), shell::UtilitiesPage);
    // Shown again, the page gives its first button the focus each time.
    area->switch_page(shell::HomePage);
    timing.advance(1000);
    area->switch_page(shell::UtilitiesPage);
    timing.advance(1000);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), button(QStringLiteral("📦 Backup Database")));
    // Tab goes through the buttons in the order they are laid out, each showing its focus.
    const QStringList order = {QStringLiteral("🔄 Restore Database"),
                               QStringLiteral("📥 Import Masters"),
                               QStringLiteral("📤 Export Masters")};
    for (const QString& next : order) {
        // Each Tab is sent to whichever widget holds the focus, and must land on the next button
        // in layout order.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), button(next)) << next.toStdString();
    }
    EXPECT_TRUE(button(QStringLiteral("📤 Export Masters"))
                    ->styleSheet()
                    .contains(QStringLiteral("QPushButton:focus { border: 3px solid #facc15")));

    // Enter presses the focused button.
    const QString target = path("masters.xml");
    prompts.saveAnswers.push_back(target);
    // Return on the focused Export Masters button opens its save dialog. The queued answer sends
    // the export to target.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(prompts.saveDialogs,
              QStringList{QStringLiteral(
                  "Export Tally Masters XML|ZUBO_Masters_Export.xml|XML Files (*.xml)")});
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].kind, ui::BoxKind::Information);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Export Complete"));
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Masters exported successfully to:\n") + target);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    EXPECT_TRUE(xml.contains("<SVCURRENTCOMPANY>Shree Traders</SVCURRENTCOMPANY>"));
    // The file is a Tally envelope naming the firm from makeArea, and it includes the Round Off
    // ledger.
    EXPECT_TRUE(xml.contains("<LEDGER NAME=\"Round Off\""));
}

// With no save answers queued, both dialogs are cancelled. The range chooser is never called, so
// the transactions export asks for the file before the period.
TEST_F(UtilitiesPageTest, CancellingTheSaveDialogShowsNothing) {
    makeArea();
    interchange::export_tally_masters(*area, utilities());
    int asked = 0;
    interchange::export_tally_transactions(*area, utilities(), [&asked](QWidget*, const QDate&) {
        ++asked;
        return ExportRangeChoice{};
    });
    EXPECT_EQ(prompts.saveDialogs.size(), 2);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(UtilitiesPageTest, TransactionsExportMessages) {
    makeArea();
    auto sale = std::make_shared<zubo::SaleRecord>();
    sale->invoice_no = QStringLiteral("INV-001");
    sale->date = QStringLiteral("2024-04-10");
    sale->total_amount = 100.0;
    area->books().sales.push_back(sale);

    const struct {
        const char* what;
        ExportRangeChoice choice;
        const char* title;  // nullptr: no box
        bool file;
    } cases[] = {
        {"cancelled period", {}, nullptr, false},
        {"a month without vouchers",
         {ExportRangeChoice::Kind::Period, {QDate(2024, 5, 1), QDate(2024, 5, 31)}},
         "No Transactions",
         false},
        {"the month of the sale",
         {ExportRangeChoice::Kind::Period, {QDate(2024, 4, 1), QDate(2024, 4, 30)}},
         "Export Complete",
         true},
    };
    for (const auto& c : cases) {
        prompts.boxes.clear();
        const QString target = path("vouchers.xml");
        // The file is removed before each case, so its existence shows what that case alone wrote.
        QFile::remove(target);
        prompts.saveAnswers.push_back(target);
        interchange::export_tally_transactions(*area, utilities(),
                                               [&c](QWidget*, const QDate&) { return c.choice; });
        EXPECT_EQ(QFile::exists(target), c.file) << c.what;
        if (!c.title) {
            EXPECT_TRUE(prompts.boxes.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(prompts.boxes.size(), 1u) << c.what;
        EXPECT_EQ(prompts.boxes[0].title, QString::fromLatin1(c.title)) << c.what;
    }
    EXPECT_EQ(prompts.saveDialogs.last(),
              QStringLiteral(
                  "Export Tally Transactions XML|ZUBO_Transactions_Export.xml|XML Files (*.xml)"));
    // boxes[0] is the last case's Export Complete box, which names the file and tells the reader
    // to import masters first.
    EXPECT_EQ(
        prompts.boxes[0].text,
        QStringLiteral("Transactions exported successfully.\n\nFile:\n") + path("vouchers.xml") +
            QStringLiteral("\n\nNote: Import Masters separately using the Masters Export option "
                           "before importing transactions."));

    prompts.boxes.clear();
    prompts.saveAnswers.push_back(path("vouchers.xml"));
    interchange::export_tally_transactions(*area, utilities(), [](QWidget*, const QDate&) {
        return ExportRangeChoice{ExportRangeChoice::Kind::Period,
                                 {QDate(2024, 5, 1), QDate(2024, 5, 31)}};
    });
    ASSERT_EQ(prompts.boxes.size(), 1u);
    // An empty period is named in ISO dates, not in the dialog's dd-MM-yyyy.
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("No transactions found between 2024-05-01 and 2024-05-31."));
}

// The folder does not exist, so the write fails and the error comes in a Critical box.
TEST_F(UtilitiesPageTest, AFileThatCannotBeWrittenShowsExportError) {
    makeArea();
    prompts.saveAnswers.push_back(path("no/such/folder/masters.xml"));
    interchange::export_tally_masters(*area, utilities());
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].kind, ui::BoxKind::Critical);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Export Error"));
    EXPECT_TRUE(
        prompts.boxes[0].text.startsWith(QStringLiteral("Failed to write XML file.\nError: ")));
}

// The From date defaults to a month before To. March 31 has no February counterpart in 2024, so it
// is clipped to February 29.
TEST(ExportRangeDialogTest, AllByDefaultThenAPeriodThatMustRunForward) {
    testing_support::RecordingPrompts prompts;
    interchange::ExportRangeDialog dialog(QDate(2024, 3, 31));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export Transactions"));
    EXPECT_TRUE(dialog.export_all->isChecked());
    EXPECT_FALSE(dialog.from_date->isEnabled());
    EXPECT_EQ(dialog.from_date->date(), QDate(2024, 2, 29));  // a month back, clipped to its end
    EXPECT_EQ(dialog.to_date->date(), QDate(2024, 3, 31));
    EXPECT_EQ(dialog.from_date->displayFormat(), QStringLiteral("dd-MM-yyyy"));

    dialog.export_all->setChecked(false);
    EXPECT_TRUE(dialog.from_date->isEnabled());
    EXPECT_TRUE(dialog.to_date->isEnabled());
    dialog.from_date->setDate(QDate(2024, 4, 1));
    dialog.show();
    // From 1 April against To 31 March is refused. The dialog stays open with the dates as
    // entered.
    dialog.buttons->button(QDialogButtonBox::Ok)->click();
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Invalid Date Range"));
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("From date cannot be after To date."));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.from_date->date(), QDate(2024, 4, 1));  // values kept

    // Equal dates are accepted and give a period of that single day.
    dialog.from_date->setDate(QDate(2024, 3, 31));  // equal dates: that one day
    dialog.buttons->button(QDialogButtonBox::Ok)->click();
    const ExportRangeChoice choice = dialog.choice();
    EXPECT_EQ(choice.kind, ExportRangeChoice::Kind::Period);
    EXPECT_EQ(choice.period.from, QDate(2024, 3, 31));
    EXPECT_EQ(choice.period.to, QDate(2024, 3, 31));

    interchange::ExportRangeDialog all(QDate(2024, 3, 31));
    all.show();
    all.buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(all.choice().kind, ExportRangeChoice::Kind::All);
    // Cancel gives the Cancelled kind, which the export treats as stopping with no box.
    interchange::ExportRangeDialog cancelled(QDate(2024, 3, 31));
    cancelled.show();
    cancelled.buttons->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(cancelled.choice().kind, ExportRangeChoice::Kind::Cancelled);
}

// A date still being typed when OK is pressed (by Enter, or a click) ends first: a half-typed one
// is named and the dialog stays open on the dates it had; a whole one is the period's.
TEST(ExportRangeDialogTest, ADateBeingTypedEndsBeforeOK) {
    struct Row {
        const char* keys;
        bool click;         // a click on OK; otherwise Enter in the field
        const char* named;  // the refusal's text; none: taken
    };
    // The keys are typed over the From field's current date. A refusal quotes the text as the
    // field shows it, so "1503" appears as "15-03". A complete date, with or without separators,
    // is taken as 15 March 2024.
    const Row rows[] = {{"15-1", true, "15-1"},
                        {"1503", false, "15-03"},
                        {"15032024", true, nullptr},
                        {"15-03-2024", false, nullptr}};
    for (const Row& row : rows) {
        testing_support::RecordingPrompts prompts;
        zubo::VirtualTiming timing;
        zubo::ScopedTiming scoped(&timing);
        interchange::ExportRangeDialog dialog(QDate(2024, 3, 31));
        dialog.export_all->setChecked(false);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.from_date->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(dialog.from_date, QLatin1String(row.keys));
        if (row.click) {
            QTest::mouseClick(dialog.buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        } else {
            QTest::keyClick(dialog.from_date, Qt::Key_Return);
        }
        // Advancing time and processing events lets the deferred end of editing and the OK
        // handling run.
        timing.advance(10);
        QApplication::processEvents();
        if (row.named) {
            ASSERT_EQ(prompts.boxes.size(), 1u) << row.keys;
            EXPECT_EQ(prompts.boxes[0].text,
                      QStringLiteral("\"%1\" is not a valid date. Please enter date in "
                                     "DD-MM-YYYY format.")
                          .arg(QLatin1String(row.named)));
            EXPECT_TRUE(dialog.isVisible()) << row.keys;
            // After a refusal, From stays at its default of 29 February 2024, not at a partly
            // typed date.
            EXPECT_EQ(dialog.from_date->date(), QDate(2024, 2, 29)) << row.keys;
        } else {
            EXPECT_TRUE(prompts.boxes.empty()) << row.keys;
            EXPECT_EQ(dialog.choice().kind, ExportRangeChoice::Kind::Period) << row.keys;
            EXPECT_EQ(dialog.choice().period.from, QDate(2024, 3, 15)) << row.keys;
        }
    }
}

}  // namespace
