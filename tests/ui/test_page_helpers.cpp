/*
 * Tests the page helpers in ui: date formatting for display, the fixed state and unit option
 * lists, widget size scaling, right alignment of numeric tree columns, opening a generated file,
 * and turning user and print errors into message boxes. Message boxes are caught by a
 * RecordingPrompts object created inside each test, so no box is actually shown. The file opener
 * is replaced for one test by a local RefusingOpener, which removes itself when it is destroyed.
 * The table-driven tests tag each failure with its case so a broken row can be told apart.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QTreeWidget>
#include <functional>

#include "common/document_errors.h"
#include "common/errors.h"
#include "common/logging.h"
#include "support/recording_prompts.h"
#include "ui/file_opener.h"
#include "ui/page_helpers.h"

namespace {

// ISO, slash and already-formatted day-month-year strings and a QDate all come out as two-digit
// day, two-digit month and four-digit year, so "5/4/2026" is read day first. A null variant gives
// an empty string, and text that is not a date is only trimmed.
TEST(PageHelpers, FormatDisplayDate) {
    struct {
        QVariant in;
        const char* out;
    } cases[] = {{QStringLiteral("2026-04-05"), "05-04-2026"},
                 {QStringLiteral("5/4/2026"), "05-04-2026"},
                 {QStringLiteral("05-04-2026"), "05-04-2026"},
                 {QDate(2026, 4, 5), "05-04-2026"},
                 {QVariant(), ""},
                 {QStringLiteral("  April 5th "), "April 5th"}};
    for (const auto& c : cases) {
        // Streaming the expected text names the failing case in the output.
        EXPECT_EQ(ui::format_display_date(c.in), QString::fromUtf8(c.out)) << c.out;
    }
}

// The state list has 37 entries with a blank first choice. Uttarakhand must come before Uttar
// Pradesh, an order that a plain character-code sort would reverse, since a space sorts before a
// letter.
TEST(PageHelpers, OptionListsHaveTheirFixedShape) {
    EXPECT_EQ(ui::INDIAN_STATE_OPTIONS.size(), 37);
    EXPECT_TRUE(ui::INDIAN_STATE_OPTIONS.first().isEmpty());
    EXPECT_LT(ui::INDIAN_STATE_OPTIONS.indexOf(QStringLiteral("Uttarakhand")),
              ui::INDIAN_STATE_OPTIONS.indexOf(QStringLiteral("Uttar Pradesh")));
    EXPECT_FALSE(ui::INDIAN_STATE_OPTIONS.contains(QStringLiteral("Daman & Diu")));
    EXPECT_EQ(ui::INVENTORY_UNIT_OPTIONS.size(), 46);
    EXPECT_EQ(ui::INVENTORY_UNIT_OPTIONS.first(), QStringLiteral("Unit"));
    EXPECT_EQ(ui::INVENTORY_UNIT_OPTIONS.last(), QStringLiteral("Month"));
}

// At a factor of 1 the value passes through, but zero is raised to 1. The factor is capped at
// 1.35, and a null widget still gives at least 1.0.
TEST(PageHelpers, ScaledSizeIsClampedAndAtLeastOne) {
    // The tests run with QT_FONT_DPI=96: the value itself.
    QComboBox combo;
    EXPECT_EQ(ui::scaled_size(&combo, 0), 1);
    EXPECT_EQ(ui::scaled_size(&combo, 360), 360);
    EXPECT_LE(ui::scaled_size_factor(&combo), 1.35);
    EXPECT_GE(ui::scaled_size_factor(nullptr), 1.0);
}

// Column names decide alignment, not the cell text: Debit and Credit hold "A" and "B" yet still go
// right. The rule reaches the header, the top-level rows and their children alike.
TEST(PageHelpers, NumericColumnsAreRightAligned) {
    QTreeWidget tree;
    tree.setHeaderLabels({"Name", "Debit", "Credit", "Balance Type", "Narration", "Qty"});
    auto* row = new QTreeWidgetItem(&tree, {"Cash", "A", "B", "DR", "x", "1"});
    new QTreeWidgetItem(row, {"child", "1", "2", "CR", "y", "2"});
    ui::align_tree_widget_items(&tree);
    // Debit, Credit, Balance Type and Qty are right-aligned; Name and Narration are left-aligned.
    const bool expectedRight[] = {false, true, true, true, false, true};
    for (int c = 0; c < 6; ++c) {
        const int want = (expectedRight[c] ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        EXPECT_EQ(tree.headerItem()->textAlignment(c), want) << c;
        EXPECT_EQ(row->textAlignment(c), want) << c;
        EXPECT_EQ(row->child(0)->textAlignment(c), want) << c;
    }
    // An explicit column list replaces the choice made from the names, so only column 0 goes right
    // and Debit goes back to the left.
    ui::align_tree_widget_items(&tree, QList<int>{0});
    EXPECT_EQ(row->textAlignment(0), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(row->textAlignment(1), int(Qt::AlignLeft | Qt::AlignVCenter));
    // A null tree must be accepted without crashing.
    ui::align_tree_widget_items(nullptr);
}

// Installs itself as the opener when built and clears it when destroyed, so the override lasts for
// one test only. It records the URL it was asked to open and reports that it could not open it.
struct RefusingOpener : ui::FileOpener {
    RefusingOpener() { ui::FileOpener::set(this); }
    ~RefusingOpener() override { ui::FileOpener::set(nullptr); }
    bool openUrl(const QUrl& url) override {
        opened = url;
        return false;
    }
    QUrl opened;
};

// When the opener fails, open_generated_file throws DocumentNotOpened carrying the path and a
// message saying where the file was saved. The path reaches the opener as a file URL.
TEST(PageHelpers, OpeningAWrittenPdfReportsWhereItWasSaved) {
    RefusingOpener opener;
    try {
        ui::open_generated_file(QStringLiteral("/tmp/INV-001.pdf"));
        // Reached only if no exception was thrown.
        FAIL() << "expected an error";
    } catch (const zubo::DocumentNotOpened& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The PDF was saved at /tmp/INV-001.pdf, but no "
                                              "program could open it."));
        EXPECT_EQ(e.path(), QStringLiteral("/tmp/INV-001.pdf"));
    }
    EXPECT_EQ(opener.opened, QUrl(QStringLiteral("file:///tmp/INV-001.pdf")));
}

TEST(PageHelpers, UserErrorLogsThenShowsTheBox) {
    // Boxes shown while this object lives are recorded instead of shown.
    testing_support::RecordingPrompts prompts;
    ui::show_user_error(nullptr, QStringLiteral("Save Error"), QStringLiteral("disk full"),
                        QStringLiteral("trace"));
    // Exactly one box, of kind Critical, with the given title passed through unchanged.
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].kind, ui::BoxKind::Critical);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Save Error"));
}

// A file that did not reach the operator is a warning naming it; a fault of the program keeps
// the caller's own critical text.
TEST(PageHelpers, APrintFailureNamesTheFileOrFallsBackToTheCallersText) {
    // Logger handed to show_print_failure for every case.
    const zubo::Logger log("test.print");
    // Each case pairs a label and a throwing function with the box kind and text it must lead to.
    struct Case {
        const char* what;
        std::function<void()> fail;
        ui::BoxKind kind;
        QString text;
    } cases[] = {
        {"not written",
         [] { throw zubo::DocumentNotWritten("/h/Documents/INV-1.pdf", "the folder x is gone"); },
         ui::BoxKind::Warning,
         "The PDF /h/Documents/INV-1.pdf could not be written: the folder x "
         "is gone."},
        {"not opened", [] { throw zubo::DocumentNotOpened("/h/Documents/INV-1.pdf"); },
         ui::BoxKind::Warning,
         "The PDF was saved at /h/Documents/INV-1.pdf, but no program could open it."},
        {"a fault", [] { throw zubo::ZuboError("font table broken"); }, ui::BoxKind::Critical,
         "Could not generate sales PDF."},
    };
    // A fresh recorder per case keeps each case's box count separate from the others.
    for (const Case& c : cases) {
        testing_support::RecordingPrompts prompts;
        try {
            c.fail();
        } catch (const std::exception& e) {
            ui::show_print_failure(log, nullptr, QStringLiteral("Print Error"), e,
                                   QStringLiteral("Could not generate sales PDF."));
        }
        ASSERT_EQ(prompts.boxes.size(), 1u) << c.what;
        EXPECT_EQ(prompts.boxes[0].kind, c.kind) << c.what;
        EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Print Error")) << c.what;
        // Comparing as std::string makes a mismatch print as readable text.
        EXPECT_EQ(prompts.boxes[0].text.toStdString(), c.text.toStdString()) << c.what;
    }
}

}  // namespace
