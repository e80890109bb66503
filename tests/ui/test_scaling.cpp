/*
 * Tests the ui scaling helpers: rounding of scaled values, width and size rules for widgets,
 * compacting of layout margins, rewriting of stylesheet lengths and point sizes, and the hook that
 * remembers the sheet it was given. The Factor guard pins the display factor for one test and puts
 * back 1.0 when it is destroyed, so later tests see the default. The stylesheet cases show
 * paddings, margins and point sizes being compacted, and pixel lengths multiplied by the factor.
 */
#include <gtest/gtest.h>

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/scaling.h"

namespace {

// Pins the display factor for one test and restores 1.0 after it.
struct Factor {
    // Setting the override is process-wide, so the destructor must restore it.
    explicit Factor(double f) { ui::setDisplayFactorOverride(f); }
    ~Factor() { ui::setDisplayFactorOverride(1.0); }
};

TEST(Scaled, HalvesGoToEvenAndNeverBelowOne) {
    struct {
        double factor, value;
        int expected;
    } cases[] = {{1.0, 0, 1},  {1.0, 2.5, 2},  {1.0, 3.5, 4}, {1.25, 2, 2},
                 {1.25, 6, 8}, {1.25, 10, 12}, {1.5, 4, 6},   {1.5, 6, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(ui::scaled(c.value, c.factor), c.expected) << c.value << " at " << c.factor;
    }
}

// A line edit asked for 200 gets a minimum of 0.7 x 200 = 140, a maximum of 2 x 200 = 400 and an
// Expanding policy. A button gets exactly 200.
TEST(SizeRules, TextFieldsGetAnElasticWidthOthersAFixedOne) {
    QLineEdit edit;
    ui::setFixedWidth(&edit, 200);
    EXPECT_EQ(edit.minimumWidth(), 140);
    EXPECT_EQ(edit.maximumWidth(), 400);
    EXPECT_EQ(edit.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QLineEdit edit180;
    ui::setFixedWidth(&edit180, 180);
    EXPECT_EQ(edit180.minimumWidth(), 125);  // 0.7 x 180 is 125.99..., cut, not rounded
    EXPECT_EQ(edit180.maximumWidth(), 360);
    QPushButton button;
    ui::setFixedWidth(&button, 200);
    EXPECT_EQ(button.minimumWidth(), 200);
    EXPECT_EQ(button.maximumWidth(), 200);
}

// At 1.25, 100 becomes 125. Passing 125 back, as if read from width(), stays 125 instead of
// becoming 156. Passing 100 again still gives 125, and a fixed size of 100 x 40 gives 125 x 50.
TEST(SizeRules, AWidthReadBackIsNotScaledTwice) {
    Factor f(1.25);
    QFrame frame;
    ui::setFixedWidth(&frame, 100);
    EXPECT_EQ(frame.width(), 125);
    ui::setFixedWidth(&frame, 125);
    EXPECT_EQ(frame.maximumWidth(), 125);
    ui::setFixedWidth(&frame, 100);
    EXPECT_EQ(frame.maximumWidth(), 125);
    ui::setFixedSize(&frame, 100, 40);
    EXPECT_EQ(frame.maximumSize(), QSize(125, 50));
}

// Margins of 0 and 5 are kept, 10 becomes 4, 18 becomes 8, and 24 or more becomes 10.
TEST(SizeRules, MarginsAreCompactedByBand) {
    QVBoxLayout layout;
    const int given[] = {0, 5, 10, 18, 24, 30};
    const int expected[] = {0, 5, 4, 8, 10, 10};
    for (int i = 0; i < 6; ++i) {
        ui::setContentsMargins(&layout, given[i], given[i], given[i], given[i]);
        EXPECT_EQ(layout.contentsMargins().left(), expected[i]) << given[i];
    }
}

// At 1.0, a 10px padding shrinks to 4px, while a 14px padding beside a padding-top is left
// untouched. Point fonts are compacted, so 14pt becomes 10.5pt and 11pt becomes 9pt, and pixel
// fonts and weights stay as they are. At 1.25 pixel lengths grow, so 12px becomes 15px. At 1.5 the
// 1px border stays, while the padding becomes 6px 9px. An empty sheet stays empty.
TEST(StyleSheetConverter, CompactsAndScales) {
    struct {
        double factor;
        const char* in;
        const char* out;
    } cases[] = {
        {1.0, "padding: 2px 4px 2px 4px;", "padding: 4px 6px 2px 4px;"},
        {1.0, "padding: 10px;", "padding: 4px;"},
        {1.0, "padding: 14px; padding-top: 10px;", "padding: 14px; padding-top: 10px;"},
        {1.0, "margin: 8px 12px;", "margin: 2px 4px;"},
        {1.0, "font: 14pt;", "font: 10.5pt;"},
        {1.0, "font-size: 11pt;", "font-size: 9pt;"},
        {1.0, "font: 21.0pt \"Segoe UI\";", "font: 18.0pt \"Segoe UI\";"},
        {1.0, "font: 10.9pt;", "font: 9pt;"},
        {1.0, "font: 15pt;", "font: 12.0pt;"},
        {1.0, "font: 9.8pt; font: 8pt;", "font: 9.8pt; font: 8.0pt;"},
        {1.0, "font: 12px; font-weight: 700;", "font: 12px; font-weight: 700;"},
        {1.25, "font: 12px;", "font: 15px;"},
        {1.25, "width: 10px; min-height: 20px;", "width: 12px; min-height: 25px;"},
        {1.5, "border: 1px solid red; padding: 0px 14px;",
         "border: 1px solid red; padding: 6px 9px;"},
        {1.0, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::dpi_scaled_stylesheet(QString::fromUtf8(c.in), c.factor),
                  QString::fromUtf8(c.out))
            << c.in << " at " << c.factor;
    }
}

TEST(StyleSheetHook, RecordsTheGivenSheetAndKeepsItWhenCleared) {
    QFrame frame;
    // The widget gets the converted sheet, while the orig_stylesheet property keeps the text
    // exactly as given.
    ui::custom_setStyleSheet(&frame, QStringLiteral("QFrame { font: 14pt; }"));
    EXPECT_EQ(frame.styleSheet(), QStringLiteral("QFrame { font: 10.5pt; }"));
    EXPECT_EQ(frame.property("orig_stylesheet").toString(),
              QStringLiteral("QFrame { font: 14pt; }"));
    // Clearing empties the widget's sheet but keeps the recorded original.
    ui::custom_setStyleSheet(&frame, QString());
    EXPECT_TRUE(frame.styleSheet().isEmpty());
    EXPECT_EQ(frame.property("orig_stylesheet").toString(),
              QStringLiteral("QFrame { font: 14pt; }"));
}

// Reapplying converts again from the recorded originals, so nothing compacts twice: root's 10px
// gives 4px, the same as one conversion, and the child's 16pt gives 13.0pt. A frame with no
// recorded sheet stays empty.
TEST(StyleSheetHook, ReapplyingTheThemeLeavesRecordedSheetsAsTheyWere) {
    QFrame root;
    auto* child = new QFrame(&root);
    auto* bare = new QFrame(&root);
    ui::custom_setStyleSheet(&root, QStringLiteral("QFrame { padding: 10px; }"));
    ui::custom_setStyleSheet(child, QStringLiteral("QFrame { font: 16pt; }"));
    ui::apply_theme_recursively(&root, false);
    EXPECT_EQ(root.styleSheet(), QStringLiteral("QFrame { padding: 4px; }"));
    EXPECT_EQ(child->styleSheet(), QStringLiteral("QFrame { font: 13.0pt; }"));
    EXPECT_TRUE(bare->styleSheet().isEmpty());
}

}  // namespace
