// The side-list drop-down on live widgets: real keys through the window, virtual time for every
// delay, so each window (35 ms search, 0.25 s after Enter, 0.35 s after Escape, 300 ms after a
// page change) is checked just before and just after it closes.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <ostream>

#include "common/timing.h"
#include "support/qstring_printing.h"
#include "ui/dropdown_keys.h"
#include "ui/dropdown_search_proxy.h"
#include "ui/dropdown_state.h"
#include "ui/scaling.h"
#include "ui/tally_dropdown.h"

// Readable failure messages for Qt texts.
namespace {

// Each entry holds name, group and balance in one string, and the search reads all of it: "sal"
// finds its last letter in each entry's "Bal".
const QString kCash = QStringLiteral("CASH (Cash-in-Hand) (Bal: 0.00 DR)");
const QString kPetty = QStringLiteral("Petty Cash (Cash-in-Hand) (Bal: 0.00 DR)");
const QString kBank = QStringLiteral("HDFC Bank (Bank Accounts) (Bal: 10.00 DR)");
const QString kSales = QStringLiteral("SALES (Sales Accounts) (Bal: 0.00 CR)");
const QString kAbc = QStringLiteral("ABC (Sundry Debtors) (Bal: 0.00 DR)");

// The list is not in alphabetical order: HDFC Bank is row 0, CASH 1, SALES 2, Petty Cash 3 and ABC
// 4. The rows the tests expect follow this order.
const QStringList kLedgers = {kBank, kCash, kSales, kPetty, kAbc};

// A window with a line edit, the drop-down under test, a label, a second line edit, a second
// drop-down and a button, in that focus order.
class Dropdown : public ::testing::Test {
public:
    // Installed before any combo is shown, since a combo becomes a side-list drop-down when it is
    // shown.
    void SetUp() override {
        ui::install_global_tally_dropdown_behavior();
        window = std::make_unique<QDialog>();
        auto* layout = new QVBoxLayout(window.get());
        before = new QLineEdit(window.get());
        combo = new QComboBox(window.get());
        combo->addItems(kLedgers);
        label = new QLabel(QStringLiteral("Amount"), window.get());
        after = new QLineEdit(QStringLiteral("12.50"), window.get());
        second = new QComboBox(window.get());
        second->addItems(
            {QStringLiteral("Credit"), QStringLiteral("Cash"), QStringLiteral("Bank")});
        button = new QPushButton(QStringLiteral("Save"), window.get());
        QObject::connect(button, &QPushButton::clicked, [this]() { ++clicks; });
        for (QWidget* w :
             std::initializer_list<QWidget*>{before, combo, label, after, second, button})
            layout->addWidget(w);
        // A fixed geometry gives the side list a known window edge to stand against.
        window->setGeometry(40, 30, 700, 500);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        combo->setCurrentIndex(-1);  // an empty field, as a cleared form leaves it
        // Runs whatever show and activation scheduled, so each test starts with nothing pending.
        vt.runDue();
    }

    // Hides any popup still open before the window is destroyed, so no active popup is left for
    // the next test.
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
        window.reset();
    }

    // Keys go in through the window, so they reach whatever Qt routes them to: the focused
    // drop-down, or the side list while it is open.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(window->windowHandle(), k, mods);
    }
    // One key click per character through toLatin1, so only Latin-1 text can be typed. No virtual
    // time passes between characters, so a whole word falls inside one search pause.
    void type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(window->windowHandle(), c.toLatin1());
    }

    // Each helper works on the main drop-down when given none.
    QAbstractItemView* sideList(QComboBox* c = nullptr) { return ui::_side_list(c ? c : combo); }
    bool listOpen(QComboBox* c = nullptr) {
        QAbstractItemView* list = sideList(c);
        return list && list->isVisible();
    }
    QStringList listed(QComboBox* c = nullptr) {
        QStringList out;
        QAbstractItemView* list = sideList(c);
        if (!list) return out;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            out << list->model()->index(r, 0).data().toString();
        return out;
    }
    int highlighted(QComboBox* c = nullptr) {
        QAbstractItemView* list = sideList(c);
        // Gives -1 both when there is no list and when no row is current, the same -1 the movement
        // table uses for "nothing highlighted".
        return list && list->currentIndex().isValid() ? list->currentIndex().row() : -1;
    }
    QString searchText() {
        ui::TallyComboState* st = ui::tally_state(combo, false);
        // The search text is kept on the state's filter proxy; without a state or a proxy the
        // result is empty.
        return st && st->_tally_filter_proxy ? st->_tally_filter_proxy->search_text() : QString();
    }
    // Focus by code: the drop-down is entered without being armed and with its list closed.
    void focusPlain(QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        vt.runDue();
    }
    // Enters the drop-down the way page navigation does and lets the whole list open.
    void enterForSearch(QComboBox* c) {
        ui::focus_combo_for_search(c);
        // Ten virtual milliseconds, the delay after which an entered drop-down opens its whole
        // list (see the bound drop-down case).
        vt.advance(10);
    }

    zubo::VirtualTiming vt;
    // ScopedTiming installs vt for the fixture's life. Both are declared before the window, so
    // both are destroyed after it.
    zubo::ScopedTiming scoped{&vt};
    std::unique_ptr<QDialog> window;
    QLineEdit* before = nullptr;
    QComboBox* combo = nullptr;
    QLabel* label = nullptr;
    QLineEdit* after = nullptr;
    QComboBox* second = nullptr;
    QPushButton* button = nullptr;
    // Counts Save presses, for the targets that press the button.
    int clicks = 0;
};

TEST_F(Dropdown, EveryComboShownBecomesASideListDropDown) {
    // Two calls that return the same result are taken as the behaviour having been installed only
    // once.
    EXPECT_EQ(ui::install_global_tally_dropdown_behavior(),
              ui::install_global_tally_dropdown_behavior())
        << "installed once";
    // Built as a plain fixed list; the application filter sets it up when it is shown.
    EXPECT_TRUE(second->isEditable());
    EXPECT_EQ(second->insertPolicy(), QComboBox::NoInsert);
    ASSERT_NE(second->lineEdit(), nullptr);
    EXPECT_EQ(second->lineEdit()->completer(), nullptr) << "a completer on the line editor "
                                                           "writes rows over the typed text";
    EXPECT_EQ(second->lineEdit()->placeholderText(), QStringLiteral("Search / type to filter"));
    EXPECT_EQ(second->lineEdit()->toolTip(), QStringLiteral("Type to search in the side list"));
    EXPECT_TRUE(second->styleSheet().contains(QStringLiteral("QComboBox QAbstractItemView")));
    ASSERT_NE(sideList(second), nullptr);
    // The drop-down can be resolved from its side list's viewport and from its own line edit; a
    // widget that belongs to no drop-down resolves to null.
    EXPECT_EQ(ui::resolve_combo_from_object(sideList(second)->viewport()), second);
    EXPECT_EQ(ui::resolve_combo_from_object(second->lineEdit()), second);
    EXPECT_EQ(ui::resolve_combo_from_object(label), nullptr);

    // A page's own placeholder stays; a replaced style sheet gets the item rule back.
    ui::set_combo_search_prompt(combo, QStringLiteral("Select ledger"));
    // Replacing the sheet and running the setup again, as a refresh does, must keep both the
    // page's colour and the item-view rule.
    ui::custom_setStyleSheet(combo, QStringLiteral("QComboBox { color: #111111; }"));
    ui::ensure_tally_dropdown_support(combo);
    EXPECT_EQ(combo->lineEdit()->placeholderText(), QStringLiteral("Select ledger"));
    EXPECT_TRUE(combo->styleSheet().contains(QStringLiteral("color: #111111")));
    EXPECT_TRUE(combo->styleSheet().contains(QStringLiteral("QComboBox QAbstractItemView")));
}

// Timeline: "s" at 0 and "a" at 20. At 54 there is still no list; at 55, 35 ms after the last
// change, the search for "sa" runs. Each change restarts the delay instead of counting from the
// first key.
TEST_F(Dropdown, TypingSearchesOncePerPauseOf35Milliseconds) {
    focusPlain(combo);
    type(QStringLiteral("s"));
    vt.advance(20);
    type(QStringLiteral("a"));
    vt.advance(34);
    EXPECT_FALSE(listOpen()) << "each change starts the delay again";
    vt.advance(1);
    ASSERT_TRUE(listOpen());
    EXPECT_EQ(searchText(), QStringLiteral("sa"));
    EXPECT_EQ(listed(), QStringList({kSales}));
    // "l" restarts the delay, so the list keeps the "sa" result until 35 ms after it.
    type(QStringLiteral("l"));
    vt.advance(34);
    EXPECT_EQ(listed(), QStringList({kSales})) << "still the search for 'sa'";
    vt.advance(1);
    // SALES leads because it starts with "sal"; the others follow in their original order: HDFC
    // Bank, CASH, Petty Cash, ABC.
    QStringList salesFirst = kLedgers;
    salesFirst.removeAll(kSales);
    salesFirst.prepend(kSales);
    EXPECT_EQ(listed(), salesFirst)
        << "'sal' starts SALES and is found in order in every other entry, listed after it";
    EXPECT_EQ(highlighted(), 0);
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("sal")) << "typed text kept";
}

// "cash" lists only CASH and Petty Cash with row 0 highlighted, so Down lands on row 1 while the
// line edit keeps the typed word.
TEST_F(Dropdown, MovingTheHighlightNeverOverwritesTheTypedText) {
    focusPlain(combo);
    type(QStringLiteral("cash"));
    vt.advance(35);
    key(Qt::Key_Down);
    EXPECT_EQ(highlighted(), 1);
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("cash"));
}

// With no match the list stays visible but has no rows and no current row.
TEST_F(Dropdown, SearchThatMatchesNothingLeavesTheListOpenAndEmpty) {
    focusPlain(combo);
    type(QStringLiteral("zzzz"));
    vt.advance(35);
    EXPECT_TRUE(listOpen());
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(highlighted(), -1);
}

// The list has 25 rows (0 to 24); `key` is pressed once with row `from` current, and `to` is the
// row expected afterwards.
struct MoveRow {
    const char* what;
    int from;  // -1: nothing highlighted
    Qt::Key key;
    int to;
};
// Lets gtest print a case's description when it reports a parameter.
void PrintTo(const MoveRow& row, std::ostream* os) { *os << row.what; }

class DropdownMove : public Dropdown, public ::testing::WithParamInterface<MoveRow> {};

TEST_P(DropdownMove, MovesTheHighlightWithoutWrapping) {
    const MoveRow& c = GetParam();
    QStringList many;
    for (int i = 0; i < 25; ++i)
        many << QStringLiteral("Ledger %1").arg(i, 2, 10, QLatin1Char('0'));
    combo->clear();
    combo->addItems(many);
    // An empty edit text leaves nothing to filter, so all 25 rows are listed.
    combo->setEditText(QString());
    focusPlain(combo);
    ui::show_tally_dropdown(combo, true);
    ASSERT_TRUE(listOpen());
    QAbstractItemView* list = sideList();
    // clear() also drops the current index, which the -1 cases need as their starting point.
    list->selectionModel()->clear();
    if (c.from >= 0) list->setCurrentIndex(list->model()->index(c.from, 0));
    key(c.key);
    EXPECT_EQ(highlighted(), c.to) << c.what;
    EXPECT_TRUE(listOpen());
}

// A page is ten rows: PageDown takes 3 to 13 and PageUp takes 15 to 5. From 20, PageDown would
// reach 30 and stops at 24; from 5, PageUp would reach -5 and stops at 0. With nothing
// highlighted, Up starts from the bottom, but both page keys go to row 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, DropdownMove,
    ::testing::Values(
        MoveRow{"Down one row", 3, Qt::Key_Down, 4}, MoveRow{"Up one row", 3, Qt::Key_Up, 2},
        MoveRow{"Down on the last row stays", 24, Qt::Key_Down, 24},
        MoveRow{"Up on the first row stays", 0, Qt::Key_Up, 0},
        MoveRow{"Up with nothing highlighted goes to the last row", -1, Qt::Key_Up, 24},
        MoveRow{"Down with nothing highlighted goes to the first row", -1, Qt::Key_Down, 0},
        MoveRow{"PageDown ten rows", 3, Qt::Key_PageDown, 13},
        MoveRow{"PageDown from row 20 stops at the last", 20, Qt::Key_PageDown, 24},
        MoveRow{"PageUp ten rows", 15, Qt::Key_PageUp, 5},
        MoveRow{"PageUp from row 5 stops at the first", 5, Qt::Key_PageUp, 0},
        MoveRow{"PageUp with nothing highlighted", -1, Qt::Key_PageUp, 0},
        MoveRow{"PageDown with nothing highlighted", -1, Qt::Key_PageDown, 0}));

// Down on a closed list opens it, first highlights the shown entry CASH (row 1), then applies the
// Down, so row 2 ends highlighted. The entry stays at index 1, since only a commit changes it.
TEST_F(Dropdown, DownOnAClosedListOpensItAtTheCurrentEntryThenMoves) {
    combo->setCurrentIndex(1);  // CASH
    focusPlain(combo);
    ASSERT_FALSE(listOpen());
    key(Qt::Key_Down);
    ASSERT_TRUE(listOpen());
    EXPECT_EQ(listed(), kLedgers) << "the whole list";
    EXPECT_EQ(highlighted(), 2) << "primed on CASH, then one down";
    EXPECT_EQ(combo->lineEdit()->selectedText(), kCash) << "text selected whole";
    EXPECT_EQ(combo->currentIndex(), 1) << "the toolkit did not step the entry itself";
}

struct PrimeRow {
    const char* what;
    QString text;
    int highlighted;
};
void PrintTo(const PrimeRow& row, std::ostream* os) { *os << row.what; }

class DropdownPrime : public Dropdown, public ::testing::WithParamInterface<PrimeRow> {};

// Priming compares the trimmed text with whole entries, ignoring case.
TEST_P(DropdownPrime, ReopeningTheWholeListHighlightsTheShownEntry) {
    const PrimeRow& c = GetParam();
    focusPlain(combo);
    combo->setEditText(c.text);
    ui::show_tally_dropdown(combo, false);
    ASSERT_TRUE(listOpen());
    EXPECT_EQ(highlighted(), c.highlighted) << c.what;
    EXPECT_EQ(combo->lineEdit()->text(), c.text) << "text put back";
}

// SALES text in any case gives row 2; a prefix such as "SAL" is no entry and highlights nothing;
// an empty text highlights row 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, DropdownPrime,
    ::testing::Values(PrimeRow{"an entry", kSales, 2},
                      PrimeRow{"an entry in other case and blanks",
                               QStringLiteral("  sales (sales accounts) (bal: 0.00 cr) "), 2},
                      PrimeRow{"a text that is no entry", QStringLiteral("SAL"), -1},
                      PrimeRow{"an empty text", QString(), 0}));

// On an empty model the list is not opened at all, unlike a search that matches nothing, which
// opens it empty.
TEST_F(Dropdown, ADropDownWithoutEntriesOpensNoList) {
    combo->clear();
    focusPlain(combo);
    ui::show_tally_dropdown(combo, true);
    EXPECT_FALSE(listOpen());
}

// --- Enter, commit, moving on ----------------------------------------------------------------

struct BindRow {
    // `bind` sets where entry goes before the keys are pressed; `check` asserts where it went
    // after the commit.
    const char* what;
    std::function<void(Dropdown&)> bind;
    std::function<void(Dropdown&)> check;
};
void PrintTo(const BindRow& row, std::ostream* os) { *os << row.what; }

class DropdownBind : public Dropdown, public ::testing::WithParamInterface<BindRow> {
public:
    // Counts calls of the page action in the last case. The lambdas receive a Dropdown&, so they
    // reach it by a cast to this class.
    int actions = 0;
};

// "cash" lists CASH then Petty Cash, and Down moves to Petty Cash, which is entry 3 in kLedgers.
TEST_P(DropdownBind, EnterCommitsTheHighlightedRowAndEntryMovesOn) {
    const BindRow& c = GetParam();
    c.bind(*this);
    focusPlain(combo);
    type(QStringLiteral("cash"));
    vt.advance(35);
    key(Qt::Key_Down);  // Petty Cash
    key(Qt::Key_Return);
    // Return only schedules the commit; runDue runs it, and only then do the text, index and
    // closed list hold.
    EXPECT_EQ(combo->currentIndex(), -1) << "nothing is committed before the event is done";
    vt.runDue();
    EXPECT_EQ(combo->currentText(), kPetty) << c.what;
    EXPECT_EQ(combo->currentIndex(), 3) << c.what;
    EXPECT_FALSE(listOpen()) << c.what;
    c.check(*this);
}

// Entry moves on through an action set by a page, then a getter, then a bound target, and
// otherwise to the next widget that takes focus. A push button target is pressed and a drop-down
// target is entered for search.
INSTANTIATE_TEST_SUITE_P(
    Targets, DropdownBind,
    ::testing::Values(BindRow{"never bound: the next widget that takes focus (the label is passed)",
                              [](Dropdown&) {},
                              [](Dropdown& t) {
                                  // The label takes no focus and is passed over; the line edit
                                  // after it gets the focus with its text selected whole.
                                  EXPECT_TRUE(t.after->hasFocus());
                                  EXPECT_EQ(t.after->selectedText(), QStringLiteral("12.50"));
                              }},
                      BindRow{"bound to a field",
                              [](Dropdown& t) { ui::bind_combo_auto_advance(t.combo, t.before); },
                              [](Dropdown& t) { EXPECT_TRUE(t.before->hasFocus()); }},
                      BindRow{"bound to a push button: it is pressed",
                              [](Dropdown& t) { ui::bind_combo_auto_advance(t.combo, t.button); },
                              [](Dropdown& t) { EXPECT_EQ(t.clicks, 1); }},
                      BindRow{"bound to a getter that returns nothing: focus stays",
                              [](Dropdown& t) {
                                  // A getter that returns an empty EntryTarget gives no target, so
                                  // entry stays in the drop-down.
                                  ui::bind_combo_auto_advance(t.combo, t.after,
                                                              []() { return ui::EntryTarget(); });
                              },
                              [](Dropdown& t) { EXPECT_TRUE(t.combo->hasFocus()); }},
                      BindRow{"bound to another drop-down: entered for a fresh search",
                              [](Dropdown& t) { ui::bind_combo_auto_advance(t.combo, t.second); },
                              [](Dropdown& t) {
                                  EXPECT_TRUE(t.second->hasFocus());
                                  EXPECT_TRUE(
                                      ui::tally_state(t.second)->_tally_clear_on_next_search_key);
                                  // Nine ms after the commit the list is still closed; at 10 ms it
                                  // opens, the same delay that enterForSearch waits.
                                  t.vt.advance(9);
                                  EXPECT_FALSE(t.listOpen(t.second));
                                  t.vt.advance(1);
                                  EXPECT_TRUE(t.listOpen(t.second)) << "its whole list 10 ms later";
                              }},
                      BindRow{
                          "a page's own action set after binding runs instead of the bound target",
                          [](Dropdown& t) {
                              ui::bind_combo_auto_advance(t.combo, t.after);
                              // The parameter fixture is a DropdownBind, so the cast reaches its
                              // action counter.
                              auto& self = static_cast<DropdownBind&>(t);
                              ui::set_tally_move_next(t.combo, [&self]() { ++self.actions; });
                          },
                          [](Dropdown& t) {
                              EXPECT_EQ(static_cast<DropdownBind&>(t).actions, 1);
                              EXPECT_FALSE(t.after->hasFocus());
                          }},
                      BindRow{"a target set by a page without binding",
                              [](Dropdown& t) { ui::set_tally_target(t.combo, t.button); },
                              [](Dropdown& t) { EXPECT_EQ(t.clicks, 1); }}));

// Return and keypad Enter both arrive before the commit runs; the second is absorbed while the
// first is pending, so the move runs once. After the commit, a fresh Return commits again.
TEST_F(Dropdown, TwoQuickEntersCommitOnceAndMoveOnOnce) {
    int moves = 0;
    ui::set_tally_move_next(combo, [&moves]() { ++moves; });
    enterForSearch(combo);
    ASSERT_TRUE(listOpen());
    key(Qt::Key_Return);
    key(Qt::Key_Enter);  // the keypad's
    vt.runDue();
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(combo->currentText(), kBank) << "the first row, highlighted for an empty field";
    key(Qt::Key_Return);
    vt.runDue();
    EXPECT_EQ(moves, 2) << "the next Enter commits again";
}

// CASH is current and highlighted (row 1). "s" is typed, and Return 20 ms later takes row 1, the
// row highlighted then. The "s" search would fall due 15 ms later, inside the 250 ms window after
// Enter, so it is dropped. The list can open again only from Enter plus 250 ms.
TEST_F(Dropdown, EnterRightAfterTypingTakesTheRowHighlightedThenAndDropsTheSearch) {
    ui::set_tally_move_next(combo, []() {});  // entry stays here, so only the window decides
    combo->setCurrentIndex(1);
    enterForSearch(combo);
    ASSERT_EQ(highlighted(), 1);
    type(QStringLiteral("s"));
    vt.advance(20);
    key(Qt::Key_Return);
    const std::int64_t enterAt = vt.nowMs();
    vt.runDue();
    EXPECT_EQ(combo->currentText(), kCash);
    vt.advance(15);  // the search for "s" falls due inside the window
    EXPECT_FALSE(listOpen());
    EXPECT_EQ(searchText(), QString()) << "dropped, not delayed";
    // Advances to exactly 249 ms after Enter, whatever runDue and the earlier 15 ms used up.
    vt.advance(static_cast<int>(enterAt + 249 - vt.nowMs()));
    ui::show_tally_dropdown(combo);
    EXPECT_FALSE(listOpen()) << "249 ms after Enter";
    vt.advance(1);
    ui::show_tally_dropdown(combo);
    EXPECT_TRUE(listOpen()) << "250 ms after Enter";
}

// An index of -1 paired with a text means the field keeps that text without choosing any entry.
struct ChoiceRow {
    const char* what;
    QString initial;  // the field's text before it is entered
    QString typed;
    bool searched;  // the 35 ms search ran before Enter
    QList<Qt::Key> moves;
    int index;
    QString text;  // expected field text; empty: the chosen entry's
};
void PrintTo(const ChoiceRow& row, std::ostream* os) { *os << row.what; }

// Names sit inside other entries: CASH inside CASH SALES, Pen inside Bars Pen. The item rows carry
// padding and a stock column after "|". The exact-name cases show that the text before the padding
// counts as the item's name.
const QStringList kChoiceEntries = {
    QStringLiteral("CASH SALES (Sales Accounts) (Bal: 0.00 CR)"),
    QStringLiteral("CASH (Cash-in-Hand) (Bal: 0.00 DR)"),
    QStringLiteral("Bars Pen                            | Stock: 5 PCS"),
    QStringLiteral("Pen                                 | Stock: 50 PCS"),
    QStringLiteral("BANK"),
};

class DropdownChoice : public Dropdown, public ::testing::WithParamInterface<ChoiceRow> {};

TEST_P(DropdownChoice, EnterTakesAnEntryOnlyForATextThatNamesOrMatchesOne) {
    const ChoiceRow& c = GetParam();
    combo->clear();
    combo->addItems(kChoiceEntries);
    combo->setCurrentIndex(-1);
    combo->setEditText(c.initial);
    enterForSearch(combo);
    ASSERT_TRUE(listOpen());
    type(c.typed);
    // With `searched` false, Enter comes inside the 35 ms pause while the list still shows its
    // unsearched rows; a match of the typed text is taken all the same.
    if (c.searched) vt.advance(35);
    for (Qt::Key k : c.moves) key(k);
    key(Qt::Key_Return);
    vt.runDue();
    EXPECT_EQ(combo->currentIndex(), c.index) << c.what;
    EXPECT_EQ(combo->currentText(), c.text.isEmpty() ? kChoiceEntries.value(c.index) : c.text)
        << c.what;
    EXPECT_FALSE(listOpen()) << c.what;
    EXPECT_TRUE(after->hasFocus()) << "entry moves on in every case";
}

// Order of choice: a row moved to with the keys, then an exact name in any case, then the first
// entry the text matches; otherwise the text stays as typed. An empty field takes the first listed
// row. In the last-but-one case "cash" lists CASH SALES then CASH, and Down then Up returns to row
// 0, so CASH SALES wins over the exact name CASH.
INSTANTIATE_TEST_SUITE_P(
    Texts, DropdownChoice,
    ::testing::Values(
        ChoiceRow{"a ledger's exact name comes before the first listed row",
                  {},
                  QStringLiteral("cash"),
                  true,
                  {},
                  1,
                  {}},
        ChoiceRow{"an item's exact name before an item that merely contains it",
                  {},
                  QStringLiteral("Pen"),
                  true,
                  {},
                  3,
                  {}},
        ChoiceRow{"the name in any letter case", {}, QStringLiteral("PEN"), true, {}, 3, {}},
        ChoiceRow{"a partial text takes the first entry it matches",
                  {},
                  QStringLiteral("cash s"),
                  true,
                  {},
                  0,
                  {}},
        ChoiceRow{"right after typing, the list still unsearched, a match of the text",
                  {},
                  QStringLiteral("bars"),
                  false,
                  {},
                  2,
                  {}},
        ChoiceRow{"an exact name right after typing", {}, QStringLiteral("pen"), false, {}, 3, {}},
        ChoiceRow{"a text that matches nothing stays as typed",
                  {},
                  QStringLiteral("Nobody Here"),
                  true,
                  {},
                  -1,
                  QStringLiteral("Nobody Here")},
        ChoiceRow{"so it does right after typing, never the first listed row",
                  {},
                  QStringLiteral("Nobody Here"),
                  false,
                  {},
                  -1,
                  QStringLiteral("Nobody Here")},
        ChoiceRow{"a typed party that is no entry is kept when entered again",
                  QStringLiteral("Walk-in Supplier"),
                  {},
                  false,
                  {},
                  -1,
                  QStringLiteral("Walk-in Supplier")},
        ChoiceRow{"a row moved to with the keys wins over the exact name",
                  {},
                  QStringLiteral("cash"),
                  true,
                  {Qt::Key_Down, Qt::Key_Up},
                  0,
                  {}},
        ChoiceRow{"an empty field takes the first listed row", {}, {}, true, {}, 0, {}}));

struct ClosedEnterRow {
    const char* what;
    QString typed;
    int index;
    QString text;
};

void PrintTo(const ClosedEnterRow& row, std::ostream* os) { *os << row.what; }

class DropdownClosedEnter : public Dropdown,
                            public ::testing::WithParamInterface<ClosedEnterRow> {};

// Without a list there is no search result to choose from, so only an entry equal to the trimmed
// text, ignoring case, is taken.
TEST_P(DropdownClosedEnter, TheTypedTextChoosesTheEntryItEquals) {
    const ClosedEnterRow& c = GetParam();
    combo->clear();
    combo->addItems({QStringLiteral("CASH SALES"), QStringLiteral("CASH"), QStringLiteral("BANK")});
    combo->setCurrentIndex(-1);
    focusPlain(combo);
    // setEditText puts the text in without any key, so no search runs and no list opens.
    combo->setEditText(c.typed);
    ASSERT_FALSE(listOpen());
    key(Qt::Key_Return);
    vt.runDue();
    EXPECT_EQ(combo->currentIndex(), c.index) << c.what;
    EXPECT_EQ(combo->currentText(), c.text) << c.what;
    EXPECT_TRUE(after->hasFocus()) << "entry moves on in every case";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DropdownClosedEnter,
    ::testing::Values(
        ClosedEnterRow{"equal ignoring case", QStringLiteral("cash"), 1, QStringLiteral("CASH")},
        ClosedEnterRow{"equal after trimming", QStringLiteral(" Cash Sales "), 0,
                       QStringLiteral("CASH SALES")},
        ClosedEnterRow{"no entry: stays as typed", QStringLiteral("petty"), -1,
                       QStringLiteral("petty")},
        ClosedEnterRow{"a partial text: no list offered a match, so it stays as typed",
                       QStringLiteral("cash s"), -1, QStringLiteral("cash s")}));

// Row 2 is SALES; a click on it commits it just as Enter would.
TEST_F(Dropdown, ClickingARowCommitsItClosesTheListAndMovesOn) {
    enterForSearch(combo);
    ASSERT_TRUE(listOpen());
    QAbstractItemView* list = sideList();
    const QRect row = list->visualRect(list->model()->index(2, 0));
    ASSERT_TRUE(row.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    vt.runDue();
    EXPECT_EQ(combo->currentText(), kSales);
    EXPECT_FALSE(listOpen());
    EXPECT_TRUE(after->hasFocus());
    // Checked 300 ms on, past the 250 ms window after the commit, to be sure no opening was left
    // waiting.
    vt.advance(300);
    EXPECT_FALSE(listOpen()) << "the opening scheduled by the same press found the window";
}

// A wheel delta of -120 is one notch towards the user; it steps the entry from CASH to SALES, and
// the activation that follows commits it and moves to the bound field.
TEST_F(Dropdown, WheelStepsTheEntryAndTheActivationCommitsAndMovesOn) {
    ui::bind_combo_auto_advance(combo, after);
    combo->setCurrentIndex(1);
    focusPlain(combo);
    QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    vt.runDue();
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(combo->currentText(), kSales);
    EXPECT_TRUE(after->hasFocus());
}

// The commit is checked in three phases. A commit still pending when the combo is disabled runs
// nothing and clears the pending flag; a disabled combo is neither focused nor opened. Once
// re-enabled, Enter commits as usual. Deleting the combo with a commit pending runs nothing, and
// its side list is destroyed with it.
TEST_F(Dropdown, ACommitOverTakenByADisabledOrDestroyedDropDownLeavesNothingPending) {
    int moves = 0;
    ui::set_tally_move_next(combo, [&moves]() { ++moves; });
    enterForSearch(combo);
    key(Qt::Key_Return);
    combo->setEnabled(false);
    vt.runDue();
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(combo->currentIndex(), -1) << "nothing committed";
    EXPECT_FALSE(ui::tally_state(combo)->_tally_enter_pending) << "a later Enter must work";

    ui::focus_combo_for_search(combo);
    vt.advance(10);
    EXPECT_FALSE(combo->hasFocus());
    EXPECT_FALSE(listOpen()) << "a disabled drop-down is never entered or opened";

    combo->setEnabled(true);
    enterForSearch(combo);
    key(Qt::Key_Return);
    vt.runDue();
    EXPECT_EQ(moves, 1);

    enterForSearch(combo);
    key(Qt::Key_Return);
    // QPointer becomes null when the list is deleted, which is how its destruction is observed.
    QPointer<QAbstractItemView> side = sideList();
    delete combo;
    // Cleared so that nothing later in the test reaches the deleted widget.
    combo = nullptr;
    vt.advance(500);  // the scheduled commit and every other delay of the gone drop-down
    EXPECT_EQ(moves, 1);
    EXPECT_TRUE(side.isNull()) << "the side list goes with its drop-down";
}

// --- fresh search ------------------------------------------------------------------------------

struct FreshRow {
    const char* what;
    int current;   // entry shown when the drop-down is entered (-1: the text below)
    QString text;  // used when current is -1
    Qt::Key key;   // a key, or 0 for the character below
    char character;
    Qt::KeyboardModifiers mods;
    QString expected;
    QStringList listedAfter;  // checked when not empty
};

void PrintTo(const FreshRow& row, std::ostream* os) { *os << row.what; }

class DropdownFresh : public Dropdown, public ::testing::WithParamInterface<FreshRow> {};

// A mouse press arms the drop-down, and the first key then decides: on a committed entry a
// character or Backspace/Delete replaces the whole text, while on text that is no entry it edits
// as usual.
TEST_P(DropdownFresh, TheFirstKeyOnAnArmedDropDown) {
    const FreshRow& c = GetParam();
    if (c.current >= 0)
        combo->setCurrentIndex(c.current);
    else
        combo->setEditText(c.text);
    // Arriving by a mouse press arms the drop-down and opens the whole list.
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
    vt.runDue();
    ASSERT_TRUE(combo->hasFocus());
    ASSERT_TRUE(listOpen());
    // Named keys go through key(); characters are sent by their char, so Shift with "P" still
    // reaches the drop-down as a character.
    if (c.key)
        key(c.key, c.mods);
    else
        QTest::keyClick(window->windowHandle(), c.character, c.mods);
    EXPECT_EQ(combo->lineEdit()->text(), c.expected) << c.what;
    // After the 35 ms pause the list must still be open, now showing the new search.
    vt.advance(35);
    EXPECT_TRUE(listOpen()) << c.what;
    if (!c.listedAfter.isEmpty()) {
        EXPECT_EQ(listed(), c.listedAfter) << c.what;
    }
}

// "e" on an empty field lists SALES, Petty Cash and ABC, the entries that hold an "e" (SALES,
// Petty, Debtors), in their original order. HDFC Bank and CASH have none.
INSTANTIATE_TEST_SUITE_P(
    Keys, DropdownFresh,
    ::testing::Values(
        FreshRow{"a character replaces the committed entry and is searched",
                 1,
                 {},
                 Qt::Key(0),
                 'p',
                 Qt::NoModifier,
                 QStringLiteral("p"),
                 {kPetty}},
        FreshRow{"with Shift it is still a character",
                 1,
                 {},
                 Qt::Key(0),
                 'P',
                 Qt::ShiftModifier,
                 QStringLiteral("P"),
                 {kPetty}},
        FreshRow{"a text that is no entry is edited",
                 -1,
                 QStringLiteral("Petty C"),
                 Qt::Key(0),
                 'a',
                 Qt::NoModifier,
                 QStringLiteral("Petty Ca"),
                 {kPetty}},
        FreshRow{"an empty field takes the character",
                 -1,
                 QString(),
                 Qt::Key(0),
                 'e',
                 Qt::NoModifier,
                 QStringLiteral("e"),
                 {kSales, kPetty, kAbc}},
        FreshRow{"Backspace on the committed entry empties it and lists everything",
                 1,
                 {},
                 Qt::Key_Backspace,
                 0,
                 Qt::NoModifier,
                 QString(),
                 kLedgers},
        FreshRow{
            "Delete does the same", 2, {}, Qt::Key_Delete, 0, Qt::NoModifier, QString(), kLedgers},
        FreshRow{"Backspace on a text that is no entry deletes one character",
                 -1,
                 QStringLiteral("Petty Ca"),
                 Qt::Key_Backspace,
                 0,
                 Qt::NoModifier,
                 QStringLiteral("Petty C"),
                 {kPetty}}));

// `armed` is the flag before the call and `armedAfter` the flag after it; `current` picks CASH (0)
// or BANK (1), and `result` is both the returned text and the line edit's text.
struct NormalizeRow {
    const char* what;
    bool armed;
    int current;  // index into CASH, BANK; -1 none
    QString typed;
    QString result;
    bool armedAfter;
};

void PrintTo(const NormalizeRow& row, std::ostream* os) { *os << row.what; }

class DropdownNormalize : public Dropdown, public ::testing::WithParamInterface<NormalizeRow> {};

// A change typed past the key filter (an input method, a paste) still starts the fresh search.
TEST_P(DropdownNormalize, ATypedChangeAfterTheEntryKeepsOnlyWhatFollowsIt) {
    const NormalizeRow& c = GetParam();
    combo->clear();
    combo->addItems({QStringLiteral("CASH"), QStringLiteral("BANK")});
    combo->setCurrentIndex(c.current);
    combo->lineEdit()->setText(c.typed);
    // The flag is set by hand and the line edit already holds the changed text, as after a change
    // the key filter never saw.
    ui::tally_state(combo)->_tally_clear_on_next_search_key = c.armed;
    EXPECT_EQ(ui::_normalize_fresh_combo_search_text(combo, c.typed), c.result) << c.what;
    EXPECT_EQ(ui::tally_state(combo)->_tally_clear_on_next_search_key, c.armedAfter) << c.what;
    EXPECT_EQ(combo->lineEdit()->text(), c.result) << c.what;
}

// When armed and the text starts with the current entry (trimmed, case ignored), only what follows
// is kept, with its leading blanks removed, and the arming ends: "cash  pe" with CASH gives "pe".
// Text equal to the entry, unrelated text, or no current entry leave the text unchanged and the
// flag set.
INSTANTIATE_TEST_SUITE_P(
    Texts, DropdownNormalize,
    ::testing::Values(NormalizeRow{"not armed: unchanged", false, 0, QStringLiteral("CASHp"),
                                   QStringLiteral("CASHp"), false},
                      NormalizeRow{"after the entry", true, 0, QStringLiteral("CASHp"),
                                   QStringLiteral("p"), false},
                      NormalizeRow{"case ignored, leading blanks dropped", true, 0,
                                   QStringLiteral("cash  pe"), QStringLiteral("pe"), false},
                      NormalizeRow{"after the trimmed entry", true, 0, QStringLiteral("  CASHq"),
                                   QStringLiteral("q"), false},
                      NormalizeRow{"equal to the entry: stays armed", true, 0,
                                   QStringLiteral("CASH "), QStringLiteral("CASH "), true},
                      NormalizeRow{"unrelated text: stays armed", true, 0, QStringLiteral("BANKx"),
                                   QStringLiteral("BANKx"), true},
                      NormalizeRow{"no current entry", true, -1, QStringLiteral("CASHp"),
                                   QStringLiteral("CASHp"), true}));

// --- closing and keeping closed ------------------------------------------------------------------

TEST_F(Dropdown, EscapeClosesAnOpenListAndKeepsItClosedFor350Milliseconds) {
    // Escape closes the list and is consumed there; any opening is refused until 350 ms later.
    enterForSearch(combo);
    ASSERT_TRUE(listOpen());
    key(Qt::Key_Escape);
    EXPECT_FALSE(listOpen());
    EXPECT_TRUE(window->isVisible()) << "the key went no further than the drop-down";
    vt.advance(349);
    ui::show_tally_dropdown(combo);
    EXPECT_FALSE(listOpen());
    vt.advance(1);
    ui::show_tally_dropdown(combo);
    EXPECT_TRUE(listOpen());
    // The first Escape closes the reopened list. The second, with no list open, reaches the
    // dialog, which rejects and hides.
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible()) << "with no list open Escape reaches the dialog";
}

// Entering selects CASH whole with the cursor at its end. When the focus leaves, the list closes
// at once, but the cursor moves to 0 only 100 ms later.
TEST_F(Dropdown, FocusLeavingClosesTheListAndResetsTheCursor) {
    combo->setCurrentIndex(1);
    enterForSearch(combo);
    vt.advance(200);  // earlier cursor resets are done
    ASSERT_TRUE(listOpen());
    ASSERT_EQ(combo->lineEdit()->cursorPosition(), kCash.size());
    after->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(listOpen());
    EXPECT_TRUE(after->hasFocus());
    vt.advance(99);
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), kCash.size());
    vt.advance(1);
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0) << "the text shows from its start";
}

TEST_F(Dropdown, APageChangeKeepsEveryListClosedFor300Milliseconds) {
    enterForSearch(combo);
    ASSERT_TRUE(listOpen());
    const std::int64_t changedAt = vt.nowMs();
    // Closes every list in the window and refuses openings for 300 ms from this call.
    ui::suppress_and_hide_tally_dropdowns(window.get(), 300);
    EXPECT_FALSE(listOpen());
    enterForSearch(second);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_FALSE(listOpen(second)) << "entered, but no list";
    type(QStringLiteral("c"));
    vt.advance(35);
    EXPECT_FALSE(listOpen(second)) << "a typed change shows no search";
    // Lands at exactly 299 ms after the page change.
    vt.advance(static_cast<int>(changedAt + 299 - vt.nowMs()));
    ui::show_tally_dropdown(second);
    EXPECT_FALSE(listOpen(second));
    vt.advance(1);
    enterForSearch(second);
    EXPECT_TRUE(listOpen(second));
}

// --- refills, the toolkit's own list, placement --------------------------------------------------

TEST_F(Dropdown, ARefilledDropDownKeepsTheTypedTextAndSearchesTheNewEntries) {
    // This entry also holds "HDFC" and "Bank", so once the drop-down is refilled "hdfc b" lists
    // both HDFC entries.
    const QString od = QStringLiteral("HDFC Bank OD (Bank OD A/c) (Bal: 5.00 CR)");
    focusPlain(combo);
    type(QStringLiteral("hdfc"));
    vt.advance(35);
    ASSERT_EQ(listed(), QStringList({kBank}));
    {
        // As a page's refresher refills it: signals blocked, entries replaced, text put back.
        const QString typed = combo->currentText();
        // With signals blocked, the refill passes the drop-down's own handlers by, so the setup is
        // run again afterwards, as a page's refresher does.
        QSignalBlocker block(combo);
        combo->clear();
        combo->addItems({kCash, od, kBank});
        combo->setEditText(typed);
    }
    ui::ensure_tally_dropdown_support(combo);
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("hdfc"));
    type(QStringLiteral(" b"));
    vt.advance(35);
    EXPECT_EQ(listed(), QStringList({od, kBank}));

    // A page that gives the drop-down a model of its own.
    auto* model = new QStandardItemModel(combo);
    for (const char* name : {"HDFC Card", "ICICI Bank"}) model->appendRow(new QStandardItem(name));
    // setModel replaces the model, and the setup is run again so that the search covers the new
    // model's rows.
    combo->setModel(model);
    combo->setEditText(QString());
    ui::ensure_tally_dropdown_support(combo);
    type(QStringLiteral("icici"));
    vt.advance(35);
    EXPECT_EQ(listed(), QStringList({QStringLiteral("ICICI Bank")}));
}

// The toolkit's own popup, opened by showPopup or by F4, is hidden after the deferred step and the
// side list is shown instead. The F4 press waits out the 350 ms after Escape.
TEST_F(Dropdown, TheToolkitsOwnListIsReplacedByTheSideList) {
    focusPlain(combo);
    combo->showPopup();
    QApplication::processEvents();  // what the event loop does before the deferred step runs
    vt.runDue();
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_TRUE(listOpen());
    key(Qt::Key_Escape);
    vt.advance(350);
    key(Qt::Key_F4);
    vt.runDue();
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_TRUE(listOpen());
}

TEST_F(Dropdown, TheSideListStandsAtTheRightEdgeOfItsWindow) {
    enterForSearch(combo);
    ASSERT_TRUE(listOpen());
    const QRect screen = window->screen()->geometry();
    // The expected place is what side_list_geometry computes from the window frame, the screen and
    // a scale of 1.0.
    EXPECT_EQ(sideList()->geometry(), ui::side_list_geometry(window->geometry(), screen, 1.0));
    const QRect moved(80, 50, 600, 420);
    window->setGeometry(moved);
    // The move may take several event rounds to apply, so up to 20 passes run before the geometry
    // is asserted.
    for (int i = 0; i < 20 && window->geometry() != moved; ++i) QApplication::processEvents();
    ASSERT_EQ(window->geometry(), moved);
    EXPECT_EQ(sideList()->geometry(), ui::side_list_geometry(moved, screen, 1.0))
        << "placed again when its window moved";
}

}  // namespace
