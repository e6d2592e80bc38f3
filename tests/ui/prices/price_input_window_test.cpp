/*
 * Exercises the price entry window through its widgets: tests open it on a small outlet or on an
 * example database, click and type in its grid, answer its message boxes, and compare the result
 * with the rows of tblPrice. A save that succeeds, a retrieve or a new compilation date puts a new
 * window in place of the old one, so the tests go on with the frame's active child or the list of
 * open windows. Settings, clock and table changes that decide the months must come before the
 * window opens, and a scripted answer before the click that asks for it. Part of the window's work
 * runs after the click has returned, hence the processEvents() calls before many checks.
 */
#include "platform/ui/flex_grid.h"
#include "shell/clock.h"
#include "shell/date_texts.h"
#include "shell/setting_keys.h"
#include "tests/support/screen/command_log.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/support/screen/month_typing.h"
#include "tests/ui/prices/price_screen.h"
#include "ui/prices/price_input_window.h"
#include "ui/prices/price_marks.h"
#include "ui/shared/compilation_date_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

// Adds nothing to PriceScreen. It gives the tests a suite name of their own, under which they are
// instantiated with the database kinds further down.
class PriceInputWindowTest : public PriceScreen {};

// Pins down the state right after loading, on which the other tests build: three month columns,
// five code rows below the heading row, and the marks that tell products from varieties and
// imputed prices from the rest.
TEST_P(PriceInputWindowTest, LoadsOneRowPerCodeWithMarksAndHeadings) {
    PriceInputWindow* window = open();
    ASSERT_NE(window, nullptr);
    FlexGrid& g = *grid(window);
    EXPECT_EQ(child<QLineEdit>(window, "txtEstSN")->text(), "1");
    EXPECT_EQ(child<QLineEdit>(window, "txtEstName")->text(), "Corner Shop");
    EXPECT_EQ(child<QGroupBox>(window, "Frame3")->title(), "Outlet ID: O-0001");
    EXPECT_EQ(child<QGroupBox>(window, "Frame1")->title(), "Products - Varieties (total: 5 records)");
    // Save starts off because nothing has been typed yet. Later tests read this button as the sign
    // of unsaved changes.
    EXPECT_FALSE(child<QPushButton>(window, "cmdSavePrice")->isEnabled());
    // Earliest price 1 June, latest 1 August (the 15 July price counts for the range).
    EXPECT_EQ(QStringList({g.text(0, PriceInputCol::FirstMonth), g.text(0, PriceInputCol::SecondMonth),
                           g.text(0, PriceInputCol::LastMonth)}),
              QStringList({"06/2002", "07/2002", "08/2002"}));

    // Rows are found by their code, not by fixed numbers. Row 0 holds the headings, so the five
    // codes fill rows 1 to 5, with a product directly above its own varieties.
    const int p1 = rowOf(g, Product1), v1 = rowOf(g, Variety1), v2 = rowOf(g, Variety2);
    ASSERT_EQ(QList<int>({p1, v1, v2, rowOf(g, Product2), rowOf(g, Variety3)}), QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(g.cellBackColor(p1, PriceInputCol::Code), kLockColor);
    EXPECT_EQ(g.cellForeColor(p1, PriceInputCol::Desc), kProductTextColor);
    // The picture in the code cell belongs to varieties. The example test at the end relies on
    // this to tell a variety row from a product row.
    EXPECT_TRUE(g.cellPicture(p1, PriceInputCol::Code).isNull());
    EXPECT_FALSE(g.cellPicture(v1, PriceInputCol::Code).isNull());
    // A product sits at outline level 1 and its varieties at level 2, which keeps the varieties
    // below their product in the tree of rows.
    EXPECT_EQ(g.rowOutlineLevel(p1), 1);
    EXPECT_EQ(g.rowOutlineLevel(v1), 2);
    EXPECT_TRUE(g.isSubtotal(v1));

    // Variety1 has a price in June, July and August, so its row shows that the three columns read
    // three different months: 10, 11 and 12.
    EXPECT_EQ(QStringList({g.text(v1, PriceInputCol::FirstMonth), g.text(v1, PriceInputCol::SecondMonth),
                           g.text(v1, PriceInputCol::LastMonth)}),
              QStringList({"10", "11", "12"}));
    // An imputed price is marked twice, by colour and by bold type. July's price of the same row
    // is not imputed and must keep another colour.
    EXPECT_EQ(g.cellForeColor(v1, PriceInputCol::LastMonth), kImputedColor);
    EXPECT_TRUE(g.cellFont(v1, PriceInputCol::LastMonth).bold());
    EXPECT_NE(g.cellForeColor(v1, PriceInputCol::SecondMonth), kImputedColor);
    // A price of 0 flagged "Imputed" shows empty and unmarked; a price of 15 July is
    // not July's.
    EXPECT_EQ(g.text(v2, PriceInputCol::LastMonth), "");
    EXPECT_NE(g.cellForeColor(v2, PriceInputCol::LastMonth), kImputedColor);
    EXPECT_EQ(g.text(v2, PriceInputCol::SecondMonth), "");
}

TEST_P(PriceInputWindowTest, SettingsDecideTheMonths) {
    // The settings are put in place before open(), as the window takes its months from them while
    // loading. They win over the range of stored prices, and a month written without its leading
    // zero is taken: "8/2002" shows as 08/2002. The base month goes to the first column, the
    // current month to the last, and the middle column is the month before the current one. Here 8
    // - 1 = 7, so July stands in two columns.
    program.settings.preset(SettingKey::DefaultCurrDate, QStringLiteral("8/2002"));
    program.settings.preset(SettingKey::DefaultBaseDate, QStringLiteral("7/2002"));
    FlexGrid& g = *grid(open());
    EXPECT_EQ(QStringList({g.text(0, PriceInputCol::FirstMonth), g.text(0, PriceInputCol::SecondMonth),
                           g.text(0, PriceInputCol::LastMonth)}),
              QStringList({"07/2002", "07/2002", "08/2002"}));
    // The first column now reads July, so Variety1 shows 11 there and not June's 10.
    EXPECT_EQ(g.text(rowOf(g, Variety1), PriceInputCol::FirstMonth), "11");
}

TEST_P(PriceInputWindowTest, AnOutletWithoutPricesShowsFullDatesFromTheClock) {
    // With no prices left there is no earliest or latest month to take, so the window falls back
    // on today's date.
    exec(QStringLiteral("DELETE FROM tblPrice"));
    // The day of the month counts, not the month alone: 15 August 2011 gives April, May and June,
    // while 31 August gives May, June and July.
    for (const auto& [today, first] :
         {std::pair{QDate(2011, 8, 15), QDate(2011, 4, 1)}, std::pair{QDate(2011, 8, 31), QDate(2011, 5, 1)}}) {
        // The clock is set before the window opens, since the months are worked out during
        // loading.
        Clock::setToday(today);
        FlexGrid& g = *grid(open());
        // In this case the headings are full short dates, not the month/year form of the other
        // tests, and the three months follow one another without a gap.
        EXPECT_EQ(QStringList({g.text(0, PriceInputCol::FirstMonth), g.text(0, PriceInputCol::SecondMonth),
                               g.text(0, PriceInputCol::LastMonth)}),
                  QStringList({DateTexts::shortDate(first), DateTexts::shortDate(first.addMonths(1)),
                               DateTexts::shortDate(first.addMonths(2))}));
        // Rows come from the codes and not from the prices: five codes and the heading row make 6
        // even with an empty price table.
        EXPECT_EQ(g.rows(), 6);
        EXPECT_EQ(g.text(rowOf(g, Variety1), PriceInputCol::FirstMonth), "");
    }
}

TEST_P(PriceInputWindowTest, AnOutletNotActiveShowsNoGrid) {
    // A status of 2 makes the outlet count as not active. The window still opens and names the
    // outlet, but hides the grid and says why.
    exec(QStringLiteral("UPDATE tblEst SET EstStatus = 2"));
    PriceInputWindow* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(program.saw("Product information is not available or outlet is not in active!"));
    EXPECT_TRUE(grid(window)->isHidden());
    EXPECT_EQ(child<QLineEdit>(window, "txtEstName")->text(), "Corner Shop");
    // Save without an outlet does nothing.
    window->cmdSavePrice_Click();
    // The click handler is called directly, so it runs whatever the state of the button. The 8
    // stored rows must still be there, with none added.
    EXPECT_EQ(count(QStringLiteral("tblPrice")), 8);
}

TEST_P(PriceInputWindowTest, CodeClicksOpenAVarietysHistoryOnly) {
    QStringList histories;
    // Records the history command as text, the outlet number and the code joined by a bar, for
    // example "1|" followed by the code. No real history window is needed for the test.
    recordCommand(CommandId::LoadEditPrice, histories);
    PriceInputWindow* window = open();
    FlexGrid& g = *grid(window);
    // The history opens once the grid has handled the click.
    ClickCell(g, rowOf(g, Product1), PriceInputCol::Code);
    // Without this the check for an empty list would prove nothing, because a history opened by
    // mistake would not have been recorded yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(histories.isEmpty());
    ClickCell(g, rowOf(g, Variety2), PriceInputCol::Code);
    QCoreApplication::processEvents();
    // The list holds one entry, which shows both that the variety's click was taken once and that
    // the product's click before it added nothing.
    EXPECT_EQ(histories, QStringList({"1|" + Variety2}));
    // A price cell of a product row opens no editor; one of a variety does.
    ClickCell(g, rowOf(g, Product1), PriceInputCol::SecondMonth);
    EXPECT_EQ(g.cellEditor(), nullptr);
    ClickCell(g, rowOf(g, Variety3), PriceInputCol::SecondMonth);
    EXPECT_NE(g.cellEditor(), nullptr);
}

TEST_P(PriceInputWindowTest, WithoutAHistoryWindowTheCodeClickSaysSo) {
    // No handler for the history command is recorded here, unlike in the test before. The window
    // must then answer the click with a message instead of doing nothing.
    FlexGrid& g = *grid(open());
    ClickCell(g, rowOf(g, Variety1), PriceInputCol::Code);
    QCoreApplication::processEvents();
    EXPECT_TRUE(program.saw("Sorry, this feature is not available."));
}

TEST_P(PriceInputWindowTest, TypedPricesAreMarked) {
    PriceInputWindow* window = open();
    FlexGrid& g = *grid(window);
    const int v3 = rowOf(g, Variety3);
    // Variety3 has no July price, so this cell starts empty. The typed price must close the
    // editor, colour the cell and turn Save on, the three signs that an edit was taken.
    TypeIntoCell(g, v3, PriceInputCol::SecondMonth, QStringLiteral("4.5"));
    EXPECT_EQ(g.cellEditor(), nullptr);
    EXPECT_DOUBLE_EQ(g.value(v3, PriceInputCol::SecondMonth).toDouble(), 4.5);
    EXPECT_EQ(g.cellBackColor(v3, PriceInputCol::SecondMonth), kEditedColor);
    EXPECT_TRUE(child<QPushButton>(window, "cmdSavePrice")->isEnabled());
    EXPECT_TRUE(window->hasUnsavedPrices());
    // An emptied cell is taken: no price in the month.
    TypeIntoCell(g, v3, PriceInputCol::SecondMonth, QString());
    EXPECT_EQ(g.cellEditor(), nullptr);
    EXPECT_EQ(g.text(v3, PriceInputCol::SecondMonth), "");
    // Emptying a cell gives no message. A typed 0 does, as the next test shows, so an empty text
    // and a 0 are treated differently.
    EXPECT_TRUE(program.texts().isEmpty());
}

// A text typed that is no price (below 0, 0, letters) is never stored in its place: Enter
// takes it, the cell goes back to what it held, and the user reads why, naming the cell.
// Save afterwards stores what else was typed, and no price of the cell.
TEST_P(PriceInputWindowTest, ARefusedPriceGoesBackToWhatTheCellHeldAndSaysWhy) {
    // The first half of the messages, which names the cell by its code and by the month in its
    // column heading. The cases below add what was wrong with the text.
    const QString cell = QStringLiteral("The price of ") + Variety1 + QStringLiteral(" in 07/2002");
    // The cases cover a whole and a fractional number below 0, the 0 itself, which has a message
    // of its own, and a text that is no number and is therefore quoted.
    const struct {
        QString typed;
        QString why;
    } cases[] = {
        {"-1", cell + " is -1, and a price is never below 0."},
        {"-0.5", cell + " is -0.5, and a price is never below 0."},
        {"0", cell + " is 0, and a price typed is above 0: a month without a price is left empty."},
        {"abc", cell + " is \"abc\", which is not a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        PriceInputWindow* window = open();
        QApplication::setActiveWindow(window);
        FlexGrid& g = *grid(window);
        const int v1 = rowOf(g, Variety1), v3 = rowOf(g, Variety3);
        // A valid price typed in another row gives Save something to store, so the test can tell a
        // refused cell from a save that did nothing.
        TypeIntoCell(g, v3, PriceInputCol::LastMonth, QStringLiteral("6.5"));
        // Drops what has been recorded so far, so that the list compared below holds the refusal
        // and nothing else.
        program.clear();
        TypeIntoCell(g, v1, PriceInputCol::SecondMonth, c.typed);
        EXPECT_EQ(g.cellEditor(), nullptr);
        // The cell is back at its stored July price of 11 and has the plain colour of a variety
        // row, so a refused text leaves no edit mark.
        EXPECT_EQ(g.text(v1, PriceInputCol::SecondMonth), "11");
        EXPECT_EQ(g.cellBackColor(v1, PriceInputCol::SecondMonth), kVarietyColor);
        EXPECT_EQ(program.texts(), QStringList{c.why + " The cell goes back to what it held."});
        program.clear();
        click(window, "cmdSavePrice");
        // stored() gives the value and its flag for a code and a date. July must still hold the
        // old 11, while the 6.5 typed in the other row has been written.
        EXPECT_EQ(stored(Variety1, Jul), (QVariantList{11.0, QStringLiteral("Actual")}));
        EXPECT_EQ(stored(Variety3, Aug), (QVariantList{6.5, QStringLiteral("Actual")}));
        EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("Value1 < 0")), 0);
        // The save has put a new window on the screen, so the list of open ones is closed here
        // rather than the pointer from the start of the round.
        for (PriceInputWindow* left : ChildWindow::openInstances<PriceInputWindow>())
            left->close();
        // Puts August back to 5. Otherwise the next round would type 6.5 over a stored 6.5, which
        // is no change and would not turn Save on.
        exec(QStringLiteral("UPDATE tblPrice SET Value1 = 5 WHERE [Code] = ? AND [Date] = ?"), {Variety3, Aug});
    }
}

// The click table holds whatever cell was clicked before: a click on a variety's price
// cell leaves its editor open with the focus, what the user types goes into the cell and
// Save stores it.
TEST_P(PriceInputWindowTest, AVarietysPriceCellTakesTypingAfterAnyClick) {
    PriceInputWindow* window = open();
    // The keys below go to whichever widget has the focus, and Qt gives the focus to widgets of
    // the active window. Without this line focusWidget() may be null.
    QApplication::setActiveWindow(window);
    FlexGrid& g = *grid(window);
    const int v1 = rowOf(g, Variety1), v3 = rowOf(g, Variety3), p1 = rowOf(g, Product1);
    // The cells clicked first differ in what a click does there: nothing to edit, a history, a
    // heading, a locked product row, another open editor. The second click must open the editor
    // after each of them.
    const struct {
        const char* what;
        int row, col;
    } before[] = {{"a description", v1, PriceInputCol::Desc},
                  {"a product's code", p1, PriceInputCol::Code},
                  {"a variety's code", v1, PriceInputCol::Code},
                  {"a month heading", 0, PriceInputCol::SecondMonth},
                  {"a product's price", p1, PriceInputCol::FirstMonth},
                  {"another variety's price", v1, PriceInputCol::FirstMonth},
                  {"the description again", v3, PriceInputCol::Desc}};
    // Grows by 1.25 a round, so a round that stores nothing cannot pass on the price of the round
    // before. The seven rounds type 2.25, 3.5 and so on up to 9.75; these steps are exact in
    // binary, so the stored value can be compared directly.
    double price = 1;
    for (const auto& first : before) {
        SCOPED_TRACE(first.what);
        ClickCell(g, first.row, first.col);
        // Lets whatever the first click put off run before the second click, so it cannot
        // interfere later with the editor being tested.
        QCoreApplication::processEvents();
        ClickCell(g, v3, PriceInputCol::LastMonth);
        QLineEdit* editor = g.cellEditor();
        ASSERT_NE(editor, nullptr);
        // The editor has the focus and its whole text is selected. The first key therefore
        // replaces the old price; without the selection the new digits would be added to it.
        EXPECT_EQ(QApplication::focusWidget(), editor);
        EXPECT_EQ(editor->selectedText(), editor->text());
        price += 1.25;
        // The keys go to the widget that has the focus, not to the editor pointer, so an editor
        // that is open but lacks the focus fails the test.
        QTest::keyClicks(QApplication::focusWidget(), QString::number(price));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(g.cellEditor(), nullptr);
        EXPECT_DOUBLE_EQ(g.value(v3, PriceInputCol::LastMonth).toDouble(), price);
    }
    click(window, "cmdSavePrice");
    // The rounds typed over the same cell without saving in between, so the price stored is the
    // last one, 9.75.
    EXPECT_EQ(stored(Variety3, Aug), (QVariantList{price, QStringLiteral("Actual")}));
}

// A code or description cell takes no typing, reached by a click or by the arrow keys:
// no editor opens, the cell keeps its text, Save stays off and closing asks nothing.
TEST_P(PriceInputWindowTest, ACodeOrDescriptionTakesNoTyping) {
    PriceInputWindow* window = open();
    QApplication::setActiveWindow(window);
    FlexGrid& g = *grid(window);
    const int v1 = rowOf(g, Variety1);
    ClickCell(g, v1, PriceInputCol::Desc);
    // Typing straight after the click would open an editor in a price cell. Here the keys must be
    // dropped.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("42"));
    EXPECT_EQ(g.cellEditor(), nullptr);
    // Reaches the code cell without clicking it, as a click there asks for the history. The click
    // opens the price editor, Esc closes it, and two steps left lead over the description to the
    // code.
    ClickCell(g, v1, PriceInputCol::FirstMonth);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    ASSERT_EQ(g.currentColumn(), PriceInputCol::Code);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("42"));
    // F2 opens the month picker on a heading, but on a code cell it must open nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(g.cellEditor(), nullptr);
    EXPECT_EQ(g.text(v1, PriceInputCol::Code), Variety1);
    EXPECT_EQ(g.text(v1, PriceInputCol::Desc), "Rice, long grain");
    EXPECT_FALSE(child<QPushButton>(window, "cmdSavePrice")->isEnabled());
    EXPECT_FALSE(window->hasUnsavedPrices());
    EXPECT_TRUE(closeByUser(window));
    EXPECT_TRUE(program.boxes.isEmpty());
}

// Marks follow real changes: a refused text, a price typed over with
// the same price, and a month picked and put back with Esc leave no yellow cell on the
// screen, Save off, and a close that asks nothing; a price changed and typed back the same.
TEST_P(PriceInputWindowTest, MarksFollowRealChangesOnly) {
    PriceInputWindow* window = open();
    QApplication::setActiveWindow(window);
    FlexGrid& g = *grid(window);
    auto* save = child<QPushButton>(window, "cmdSavePrice");
    const int v1 = rowOf(g, Variety1), v3 = rowOf(g, Variety3);
    // Replaces the content of the focused editor: select all, delete, type the text, then the
    // closing key. With an empty text this empties the cell, which is how a price is typed back to
    // none below.
    auto typeInto = [](const char* text, Qt::Key then) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        for (const char* c = text; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
        QTest::keyClick(QApplication::focusWidget(), then);
        QCoreApplication::processEvents();
    };
    // The cell's colour on the screen, the selection elsewhere.
    auto shownBack = [&g](int row, int col) {
        // Reads a pixel near the cell's corner from a grab of the viewport, so it tests what is
        // painted and not what the grid has noted as the colour. The selection must be on another
        // cell, as its highlight could hide the background.
        const QRect cell = g.visualRect(g.model()->index(row, col));
        return g.viewport()->grab(cell).toImage().pixelColor(3, 3);
    };
    // The plain background of a variety row, taken before any edit. It serves for Variety1 as
    // well, since both rows are painted alike.
    const QColor v3Back = shownBack(v3, PriceInputCol::FirstMonth);
    ASSERT_NE(v3Back, kEditedColor);

    ClickCell(g, v3, PriceInputCol::FirstMonth);
    typeInto("abc", Qt::Key_Return);
    ASSERT_EQ(g.cellEditor(), nullptr);  // refused: the cell holds what it held
    program.clear();
    ClickCell(g, v1, PriceInputCol::FirstMonth);
    typeInto("10", Qt::Key_Return);  // the price it holds
    // A month change in progress counts as a change: Up in the picker steps the heading to another
    // month and turns Save on, and Esc must undo both.
    ClickHeading(g, PriceInputCol::SecondMonth);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(save->isEnabled());  // a month changed
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Moves the selection to a heading cell, so that the colours read next are those of unselected
    // cells.
    ClickCell(g, 0, PriceInputCol::Desc);
    EXPECT_EQ(g.text(0, PriceInputCol::SecondMonth), "07/2002");
    EXPECT_EQ(shownBack(v3, PriceInputCol::FirstMonth), v3Back);
    EXPECT_EQ(shownBack(v1, PriceInputCol::FirstMonth), v3Back);
    // Three things were tried and taken back or refused, and none of them may leave the window
    // thinking it has something to save.
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(window->hasUnsavedPrices());

    // A real change is marked until it is typed back.
    ClickCell(g, v3, PriceInputCol::FirstMonth);
    typeInto("4.5", Qt::Key_Return);
    ClickCell(g, 0, PriceInputCol::Desc);
    EXPECT_EQ(shownBack(v3, PriceInputCol::FirstMonth), kEditedColor);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(window->hasUnsavedPrices());
    ClickCell(g, v3, PriceInputCol::FirstMonth);
    // June holds no price for Variety3, so emptying the cell is what brings it back to its stored
    // state. The mark must go and Save must turn off again.
    typeInto("", Qt::Key_Return);
    ClickCell(g, 0, PriceInputCol::Desc);
    EXPECT_EQ(shownBack(v3, PriceInputCol::FirstMonth), v3Back);
    EXPECT_FALSE(save->isEnabled());

    // Typing not yet ended counts: the close asks.
    ClickCell(g, v3, PriceInputCol::FirstMonth);
    // The key opens the editor and no Enter follows, so the 7 exists in the editor alone. Save
    // must be on already, or closing now would lose the price without a question.
    QTest::keyClick(QApplication::focusWidget(), '7');
    EXPECT_TRUE(save->isEnabled());
    program.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(closeByUser(window));
    // The close and the window's Cancel button ask in different words. This is the text of the
    // close, so it also shows which of the two asked.
    EXPECT_EQ(program.texts(), QStringList({"Pice data has been changed. \nDo you want to save before exit?"}));
    // Takes back the unfinished 7. The Cancel button then has nothing to ask about and closes the
    // window at once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    program.clear();
    click(window, "cmdCancelPrice");
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(program.boxes.isEmpty());
    EXPECT_EQ(count(QStringLiteral("tblPrice")), 8);
}

// However a save ends (stored, its question answered No or Cancel, a write refused), the
// status bar is at rest afterwards.
TEST_P(PriceInputWindowTest, TheStatusBarIsAtRestWhenASaveEnds) {
    // Another user changes the price the user types over.
    const QString changedMeanwhile = QStringLiteral("UPDATE tblPrice SET Value1 = ? WHERE [Code] = ? AND [Date] = ?");
    // The three answers to the question that comes when a stored price was changed by someone else
    // after the window had loaded it.
    const struct {
        const char* what;
        QMessageBox::StandardButton answer;
    } cases[] = {{"asked, No", QMessageBox::No},
                 {"asked, Cancel", QMessageBox::Cancel},
                 {"asked, Yes", QMessageBox::Yes}};
    double price = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PriceInputWindow* window = open();
        FlexGrid& g = *grid(window);
        TypeIntoCell(g, rowOf(g, Variety3), PriceInputCol::LastMonth, QStringLiteral("6"));
        // Runs after the window has loaded and the user has typed, so the stored price no longer
        // matches what the window read. The value goes up each round, 21, 22, 23; writing the same
        // number again would leave nothing changed and bring no question.
        exec(changedMeanwhile, {price += 1, Variety3, Aug});
        program.answers = {c.answer};
        // Cleared just before the save, so that the messages checked below, and above all the last
        // one, come from this save.
        host.statuses.clear();
        click(window, "cmdSavePrice");
        QCoreApplication::processEvents();
        EXPECT_TRUE(program.saw(QStringLiteral("these records were changed in the database")));
        ASSERT_FALSE(host.statuses.isEmpty());
        EXPECT_TRUE(host.statuses.contains("Saving price data for " + Variety3 + ",  please wait..."));
        EXPECT_EQ(host.statuses.last(), "Ready...");
        // Depending on the answer the window left is the old one with its typed price or a
        // reloaded one. The No is there for the question the old one asks.
        if (auto* next = qobject_cast<PriceInputWindow*>(frame->activeChild())) {
            program.answers = {QMessageBox::No};
            closeByUser(next);
        }
    }
    // The last way a save can end: the database refuses the write. The June cell of Variety3 has
    // no stored row, so the save has to insert one, and both inserts and updates are broken.
    PriceInputWindow* window = open();
    FlexGrid& g = *grid(window);
    TypeIntoCell(g, rowOf(g, Variety3), PriceInputCol::FirstMonth, QStringLiteral("7"));
    // Writes are broken after the window has opened and the price is typed, so that the save is
    // the step that fails.
    breakWrites(QStringLiteral("tblPrice"), {QStringLiteral("INSERT"), QStringLiteral("UPDATE")});
    host.statuses.clear();
    click(window, "cmdSavePrice");
    EXPECT_TRUE(program.saw("Saving Error: Database may be in use or is ready-only"));
    EXPECT_EQ(host.statuses.last(), "Ready...");
}

// Tab, Shift+Tab and Enter go from price to price: past a row's last month to the next
// variety's first, over the product rows, never into a code; Enter down the month. What
// is typed on the way is stored where it shows.
TEST_P(PriceInputWindowTest, TabAndEnterGoFromPriceToPrice) {
    PriceInputWindow* window = open();
    QApplication::setActiveWindow(window);
    FlexGrid& g = *grid(window);
    const int v1 = rowOf(g, Variety1), v2 = rowOf(g, Variety2), v3 = rowOf(g, Variety3);
    // Types without clearing first, as a user moving through the grid would: an editor opened on
    // arrival has its text replaced, and where none is open the first key opens one. Shift is sent
    // along with Backtab, as a keyboard does.
    auto typeHere = [](const char* text, Qt::Key then) {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
        QTest::keyClick(QApplication::focusWidget(), then,
                        then == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::processEvents();
    };
    auto at = [&g] { return std::pair{g.currentRow(), g.currentColumn()}; };
    ClickCell(g, v1, PriceInputCol::LastMonth);
    typeHere("21", Qt::Key_Tab);
    // From the last month of Variety1, Tab goes to the first month of Variety2 and opens the
    // editor there, so typing can go on at once. Shift+Tab goes the same way back.
    EXPECT_EQ(at(), std::pair(v2, int(PriceInputCol::FirstMonth)));
    ASSERT_NE(g.cellEditor(), nullptr);
    typeHere("22", Qt::Key_Backtab);
    EXPECT_EQ(at(), std::pair(v1, int(PriceInputCol::LastMonth)));
    // Arriving by Tab opened an editor on a price already typed. Esc closes it and leaves the
    // price as it is.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ClickCell(g, v2, PriceInputCol::LastMonth);
    typeHere("23", Qt::Key_Tab);  // over the product row of Bread
    EXPECT_EQ(at(), std::pair(v3, int(PriceInputCol::FirstMonth)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Enter: down the month, over the product row; typing goes on in the cell reached.
    ClickCell(g, v1, PriceInputCol::SecondMonth);
    // Enter moves down within the month and, unlike Tab, leaves the cell reached without an
    // editor. The first digit of the next price opens it.
    typeHere("24", Qt::Key_Return);
    EXPECT_EQ(at(), std::pair(v2, int(PriceInputCol::SecondMonth)));
    EXPECT_EQ(g.cellEditor(), nullptr);
    typeHere("25", Qt::Key_Return);
    EXPECT_EQ(at(), std::pair(v3, int(PriceInputCol::SecondMonth)));
    // Variety3 is the last row, so there is no price below it. Enter takes the 26 and stays where
    // it is.
    typeHere("26", Qt::Key_Return);
    EXPECT_EQ(at(), std::pair(v3, int(PriceInputCol::SecondMonth)));
    // Past the last price the focus leaves the grid.
    ClickCell(g, v3, PriceInputCol::LastMonth);
    typeHere("27", Qt::Key_Tab);
    // Tab from the last month of the last variety has no price to go to, so the focus moves on to
    // a widget outside the grid and no editor stays open.
    EXPECT_FALSE(g.isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(g.cellEditor(), nullptr);
    // Digits that had landed in a code cell on the way would show here. The list is indexed by
    // row, with an empty entry for the heading row.
    for (int r = 1; r < g.rows(); ++r)
        EXPECT_EQ(g.text(r, PriceInputCol::Code),
                  QStringList({"", Product1, Variety1, Variety2, Product2, Variety3})[r]);

    click(window, "cmdSavePrice");
    QCoreApplication::processEvents();
    // The seven prices typed above under the code and month where each was typed, so a price that
    // slipped one cell along fails on two entries.
    const struct {
        QString code;
        QDate month;
        double price;
    } expected[] = {{Variety1, Aug, 21}, {Variety2, Jun, 22}, {Variety2, Aug, 23}, {Variety1, Jul, 24},
                    {Variety2, Jul, 25}, {Variety3, Jul, 26}, {Variety3, Aug, 27}};
    for (const auto& e : expected)
        EXPECT_EQ(stored(e.code, e.month).value(0), e.price) << e.code.toStdString() << " " << e.month.month();
    // Tab and Enter passed over the product rows, so the product's stored price is as it was.
    EXPECT_EQ(stored(Product1, Jun), QVariantList({0.0, "Actual"}));
}

// Save stores the cells the user typed, and no other row: the rows not typed keep even
// their time stamps. The window is loaded again, showing what was stored.
TEST_P(PriceInputWindowTest, SaveStoresTheTypedCellsAloneAndReloads) {
    // Gives the rows an old time stamp before the window opens. A save that wrote an untouched row
    // again with the same price would still show up by its new stamp.
    exec(QStringLiteral("UPDATE tblPrice SET Updated = ?"), {QDateTime(QDate(2001, 1, 1), QTime(9, 0))});
    // Selects the rows other than the two typed cells, with value, flag and time stamp, in a fixed
    // order so that the lists before and after can be compared as they are.
    const QString untouched =
        QStringLiteral("SELECT [Code], [Date], Value1, Value1_Flag, Updated FROM tblPrice WHERE NOT (([Code] = ? AND "
                       "[Date] = ?) OR ([Code] = ? AND [Date] = ?)) ORDER BY [Code], [Date]");
    // The values for the four placeholders, in the order they stand in the query: code and date of
    // the first typed cell, then of the second.
    const QVariantList typedCells = {Variety1, Aug, Variety3, Jun};
    const QStringList before = rowTexts(untouched, typedCells);
    PriceInputWindow* window = open();
    FlexGrid& g = *grid(window);
    const int v3 = rowOf(g, Variety3), v1 = rowOf(g, Variety1);
    // One new price and one over a stored price, so that the save has to insert a row as well as
    // update one.
    TypeIntoCell(g, v3, PriceInputCol::FirstMonth, QStringLiteral("4.5"));
    TypeIntoCell(g, v1, PriceInputCol::LastMonth, QStringLiteral("13"));  // retyped over the red mark
    click(window, "cmdSavePrice");
    QCoreApplication::processEvents();

    // The 8 rows stored and one new: Bread, white in June.
    EXPECT_EQ(count(QStringLiteral("tblPrice")), 9);
    EXPECT_EQ(stored(Variety3, Jun), QVariantList({4.5, "Actual"}));
    // Typing over an imputed price changes the value and keeps the flag it had; the row newly made
    // above gets "Actual".
    EXPECT_EQ(stored(Variety1, Aug), QVariantList({13.0, "Imputed"}));
    EXPECT_EQ(rowTexts(untouched, typedCells), before);
    // Cells that were empty and stay empty must not turn into rows.
    EXPECT_TRUE(stored(Product1, Jul).isEmpty());
    EXPECT_TRUE(stored(Variety2, Jun).isEmpty());

    // The window that took the place of the saved one is now the frame's active child. The old
    // pointer is used from here on for comparison alone, as its window may be gone.
    auto* next = qobject_cast<PriceInputWindow*>(frame->activeChild());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, window);
    EXPECT_EQ(child<QGroupBox>(next, "Frame1")->title(), "Price data have been saved.");
    EXPECT_FALSE(child<QPushButton>(next, "cmdSavePrice")->isEnabled());
    EXPECT_EQ(grid(next)->text(rowOf(*grid(next), Variety3), PriceInputCol::FirstMonth), "4.5");
    EXPECT_EQ(grid(next)->text(rowOf(*grid(next), Variety1), PriceInputCol::LastMonth), "13");
    EXPECT_TRUE(program.boxes.isEmpty());
    // The status names the varieties being written. Variety2 had nothing typed, so its name must
    // not come up.
    EXPECT_TRUE(host.statuses.contains("Saving price data for " + Variety3 + ",  please wait..."));
    EXPECT_FALSE(host.statuses.contains("Saving price data for " + Variety2 + ",  please wait..."));
    EXPECT_EQ(host.statuses.last(), "Ready...");
}

// A write that fails in the last column: the box says so, and no price of the grid is
// stored, also none of the columns before it.
TEST_P(PriceInputWindowTest, AFailingWriteStoresNoPriceOfTheGrid) {
    PriceInputWindow* window = open();
    FlexGrid& g = *grid(window);
    // Takes the whole price table in a fixed order, so the comparison at the end finds a row
    // added, changed or lost.
    const QString prices = QStringLiteral(
        "SELECT EstSN, [Code], [Date], Value1, Value1_Flag FROM tblPrice ORDER BY EstSN, [Code], [Date]");
    const QStringList before = rowTexts(prices);
    // June is written before August, so the 4.5 goes to the database before the 13 fails. The test
    // passes if that first write is undone as well.
    TypeIntoCell(g, rowOf(g, Variety3), PriceInputCol::FirstMonth, QStringLiteral("4.5"));
    TypeIntoCell(g, rowOf(g, Variety1), PriceInputCol::LastMonth, QStringLiteral("13"));
    // Both branches make the database refuse the value 13 and nothing else, so the first write
    // gets through. PostgreSQL needs a function for the trigger to call.
    if (isPg()) {
        exec(QStringLiteral("CREATE FUNCTION vad_fail_13() RETURNS trigger AS $$ BEGIN IF NEW.Value1 = 13 THEN "
                            "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        exec(QStringLiteral("CREATE TRIGGER vad_fail_13 BEFORE INSERT OR UPDATE ON tblPrice FOR EACH ROW "
                            "EXECUTE FUNCTION vad_fail_13()"));
    } else {
        // A SQLite trigger takes a single event, so there is one for inserts and one for updates.
        // arg() replaces both places of %1, in the name and in the event.
        for (const char* event : {"INSERT", "UPDATE"})
            exec(QStringLiteral("CREATE TRIGGER vad_fail_13_%1 BEFORE %1 ON tblPrice WHEN NEW.Value1 = 13 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                     .arg(QLatin1String(event)));
    }
    click(window, "cmdSavePrice");
    QCoreApplication::processEvents();
    EXPECT_TRUE(program.saw("Saving Error: Database may be in use or is ready-only"));
    EXPECT_EQ(rowTexts(prices), before);
    // The typed prices are still in the window after the failure, so the user can try the save
    // again.
    EXPECT_TRUE(window->hasUnsavedPrices());
}

TEST_P(PriceInputWindowTest, AnEmptyHeadingIsNotStored) {
    PriceInputWindow* window = open();
    FlexGrid& g = *grid(window);
    TypeIntoCell(g, rowOf(g, Variety3), PriceInputCol::FirstMonth, QStringLiteral("4.5"));
    TypeIntoCell(g, rowOf(g, Variety3), PriceInputCol::SecondMonth, QStringLiteral("5.5"));
    // Sets the heading directly in the grid, past the month picker, to get a column without a
    // month while it holds a typed price.
    g.setValue(0, PriceInputCol::SecondMonth, QString());
    window->cmdSavePrice_Click();
    // The one row on 1 July is the price of Variety1 that was there before, so the 5.5 was not
    // stored. June goes from 3 rows to 4 by the 4.5, which shows that one column without a month
    // does not stop the others.
    EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("[Date] = ?"), {Jul}), 1);
    EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("[Date] = ?"), {Jun}), 4);
    EXPECT_EQ(stored(Variety3, Jun), QVariantList({4.5, "Actual"}));
    // Retrieve then names the column; the window stays.
    EXPECT_TRUE(program.saw("Row 0 and column 4 does not have a valid date format"));
}

TEST_P(PriceInputWindowTest, RetrieveRefusesHeadingsThatAreNoDates) {
    PriceInputWindow* window = open();
    FlexGrid& g = *grid(window);
    // Written into the grid directly, as the picker would refuse such a text. The window must
    // check its headings itself before it retrieves.
    g.setValue(0, PriceInputCol::FirstMonth, QStringLiteral("soon"));
    clickButton(window, QStringLiteral("cmdRetrieve"));
    EXPECT_EQ(program.texts(), QStringList({"Row 0 and column 2 does not have a valid date format"}));
    // Refresh retrieves the same way.
    g.setValue(0, PriceInputCol::FirstMonth, QStringLiteral("06/2002"));
    g.setValue(0, PriceInputCol::LastMonth, QString());
    clickButton(window, QStringLiteral("cmdRefresh"));
    EXPECT_EQ(program.texts().last(), "Row 0 and column 4 does not have a valid date format");
    EXPECT_TRUE(window->isVisible());
    // A refused retrieve leaves the same window open and makes no second one.
    EXPECT_EQ(ChildWindow::openInstance<PriceInputWindow>(), window);
}

// Retrieve, and Refresh alike, open the outlet's prices again for the months the headings
// name, in a new window in place of this one.
TEST_P(PriceInputWindowTest, RetrieveOpensThePricesOfTheMonthsInTheHeadings) {
    for (const char* button : {"cmdRetrieve", "cmdRefresh"}) {
        SCOPED_TRACE(button);
        // QPointer turns null when the window is deleted. The check below can therefore accept
        // both outcomes, a window already deleted and one that is merely hidden.
        const QPointer<PriceInputWindow> window = open();
        ASSERT_NE(window, nullptr);
        grid(window)->setValue(0, PriceInputCol::LastMonth, QStringLiteral("09/2002"));
        clickButton(window, QString::fromLatin1(button));
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        // The list is in order of making, so index 1 is the later window. value() gives null if
        // there is no second one, which the check on the next line reports.
        PriceInputWindow* again = ChildWindow::openInstances<PriceInputWindow>().value(1);  // the one made after it
        ASSERT_NE(again, nullptr);
        ASSERT_NE(again, window.data());
        EXPECT_EQ(grid(again)->text(0, PriceInputCol::FirstMonth), QStringLiteral("06/2002"));
        EXPECT_EQ(grid(again)->text(0, PriceInputCol::LastMonth), QStringLiteral("09/2002"));
        EXPECT_EQ(child<QLineEdit>(again, "txtEstSN")->text(), "1");
        // Both windows are removed so that the second button starts from none and index 1 means
        // the same again. Deleting a null pointer does nothing.
        delete again;
        delete window.data();
    }
}

// A day clicked in the picker's calendar gives its month: the heading shows the month,
// the column that month's stored prices (none), and a price typed there is stored on its
// first day, not on the day clicked.
TEST_P(PriceInputWindowTest, ADayPickedInTheCalendarGivesItsMonth) {
    PriceInputWindow* window = open();
    QApplication::setActiveWindow(window);
    FlexGrid& g = *grid(window);
    // A heading is edited through the date picker laid over it and not through a cell editor.
    // Opening it changes nothing, so Save stays off.
    ClickHeading(g, PriceInputCol::LastMonth);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    auto* picker = child<QDateEdit>(window, "DT1");
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(g.cellEditor(), nullptr);
    EXPECT_FALSE(child<QPushButton>(window, "cmdSavePrice")->isEnabled());
    picker->setDate(QDate(2002, 9, 20));  // as the calendar sets it
    // The heading follows the picker while it is still open: 20 September shows as 09/2002. Save
    // is on at this point because the month change is still open.
    EXPECT_EQ(g.text(0, PriceInputCol::LastMonth), "09/2002");
    EXPECT_TRUE(child<QPushButton>(window, "cmdSavePrice")->isEnabled());
    // Enter takes the month: the picker closes and the column loads September. No price is typed
    // at this point, so Save goes off again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(g.text(0, PriceInputCol::LastMonth), "09/2002");
    for (const QString& code : {Variety1, Variety3})
        EXPECT_EQ(g.text(rowOf(g, code), PriceInputCol::LastMonth), "") << code.toStdString();
    EXPECT_FALSE(child<QPushButton>(window, "cmdSavePrice")->isEnabled());
    TypeIntoCell(g, rowOf(g, Variety1), PriceInputCol::LastMonth, QStringLiteral("12.5"));
    click(window, "cmdSavePrice");
    QCoreApplication::processEvents();
    // Counts from 1 September on, so a price stored under the 20th, or a second row beside the
    // right one, would fail here.
    EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("[Date] >= ?"), {QDate(2002, 9, 1)}), 1);
    EXPECT_EQ(stored(Variety1, QDate(2002, 9, 1)), QVariantList({12.5, "Actual"}));
    auto* next = qobject_cast<PriceInputWindow*>(frame->activeChild());
    ASSERT_NE(next, nullptr);
    // The window opened after the save keeps the month picked, and does not go back to August.
    EXPECT_EQ(grid(next)->text(0, PriceInputCol::LastMonth), "09/2002");
    EXPECT_EQ(grid(next)->text(rowOf(*grid(next), Variety1), PriceInputCol::LastMonth), "12.5");
}

// Months handed to the window on another day than the first are shown and stored as their
// month.
TEST_P(PriceInputWindowTest, MonthsGivenOnAnotherDayAreTheirMonths) {
    // Opens the window by a request instead of the helper, as the helper gives no way here to hand
    // over months. The days are 5 June, 20 July and 31 August.
    PriceInputRequest request;
    request.estSN = 1;
    request.months = {QDate(2002, 6, 5), QDate(2002, 7, 20), QDate(2002, 8, 31)};
    PriceInputWindow* window = PriceInputWindow::LoadPrice(ctx, *frame, request);
    FlexGrid& g = *grid(window);
    EXPECT_EQ(QStringList({g.text(0, PriceInputCol::FirstMonth), g.text(0, PriceInputCol::SecondMonth),
                           g.text(0, PriceInputCol::LastMonth)}),
              QStringList({"06/2002", "07/2002", "08/2002"}));
    // August's price is stored under the 1st. It is found although the request names the 31st, so
    // the lookup goes by the month.
    EXPECT_EQ(g.text(rowOf(g, Variety1), PriceInputCol::LastMonth), "12");
    TypeIntoCell(g, rowOf(g, Variety3), PriceInputCol::FirstMonth, QStringLiteral("4.5"));
    window->cmdSavePrice_Click();
    EXPECT_EQ(stored(Variety3, Jun), QVariantList({4.5, "Actual"}));
    for (const QDate& day : request.months)
        EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("[Date] = ?"), {day}), 0)
            << day.toString().toStdString();
}

// A month typed over a heading the ways a person starts: typed at once after a click on
// the heading (the first key opens the month picker and goes into it), after Ctrl+A, or
// into the picker F2 opened. The heading takes it as that month, the first of it, the
// column shows that month's stored prices, and Save stores what is typed there on that
// day alone.
TEST_P(PriceInputWindowTest, AMonthTypedOverAHeadingIsTakenAsThatMonth) {
    // One way of getting a month into the heading, with a text that names it in the test output.
    // The function has to leave the month typed and the picker open, as Enter follows in the
    // common part below.
    struct Case {
        std::string what;
        std::function<void(FlexGrid&)> type;
    };
    // In these two cases no F2 is pressed. The "0" itself opens the picker and must also count as
    // its first digit, or the month would come out wrong.
    QList<Case> cases = {
        {"typed after a click on the heading",
         [](FlexGrid& g) {
             ClickHeading(g, PriceInputCol::FirstMonth);
             for (const QChar c : QStringLiteral("05/2002"))
                 QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
         }},
        {"typed after a click on the heading and Ctrl+A",
         [](FlexGrid& g) {
             ClickHeading(g, PriceInputCol::FirstMonth);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
             for (const QChar c : QStringLiteral("05/2002"))
                 QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
         }},
    };
    // Wraps a way of typing into the picker with the steps before it: click the heading, press F2,
    // and check that the widget with the focus is the picker DT1. The inner function is captured
    // by value because it is called long after this call has returned.
    const auto inPicker = [](const std::function<void(QDateEdit&)>& enter) {
        return [enter](FlexGrid& g) {
            ClickHeading(g, PriceInputCol::FirstMonth);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            auto* picker = qobject_cast<QDateEdit*>(QApplication::focusWidget());
            ASSERT_NE(picker, nullptr);
            ASSERT_EQ(picker->objectName(), "DT1");
            enter(*picker);
        };
    };
    // Crosses the ways to start typing with three ways to write the month: with its slash, with
    // Right in place of the slash, and as digits alone.
    for (const MonthStart start : kMonthStarts)
        for (const char* keys : {"05/2002", "05<Right>2002", "052002"})
            cases.append({std::string("typed ") + keys + " into the picker F2 opened, " + describe(start),
                          inPicker([start, keys](QDateEdit& p) { TypeMonth(p, start, QString::fromLatin1(keys)); })});
    cases.append({"pasted into the picker F2 opened",
                  inPicker([](QDateEdit& p) { PasteMonth(p, MonthStart::ClickOnMonth, QStringLiteral("05/2002")); })});
    // The heading stands at June, so one step down gives May, the same month the other cases type.
    cases.append({"stepped down in the picker F2 opened",
                  inPicker([](QDateEdit& p) { TypeMonth(p, MonthStart::ClickOnMonth, QStringLiteral("<Down>")); })});
    const QDate may(2002, 5, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the May price the round before has saved. With it the earliest price would be in
        // May, the window would open with 05/2002 already in the heading, and the round would
        // prove nothing.
        exec(QStringLiteral("DELETE FROM tblPrice WHERE [Date] < ?"), {Jun});
        PriceInputWindow* window = open();
        QApplication::setActiveWindow(window);
        FlexGrid& g = *grid(window);
        const int rows = g.rows() - 1;
        c.type(g);
        // A failed ASSERT inside the function leaves that function alone, so the test has to ask
        // for it here and stop by itself.
        if (HasFatalFailure())
            return;
        auto* picker = child<QDateEdit>(window, "DT1");
        // The month shows in the heading while the picker still has the focus; Enter is what
        // closes it.
        EXPECT_EQ(QApplication::focusWidget(), picker);
        EXPECT_EQ(g.text(0, PriceInputCol::FirstMonth), "05/2002");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_FALSE(picker->isVisible());
        EXPECT_EQ(g.text(0, PriceInputCol::FirstMonth), "05/2002");
        // Changing a month loads other prices into the column and must leave the number of rows
        // alone.
        EXPECT_EQ(g.rows() - 1, rows);
        EXPECT_EQ(g.text(rowOf(g, Variety1), PriceInputCol::FirstMonth), "");  // none stored in May
        TypeIntoCell(g, rowOf(g, Variety1), PriceInputCol::FirstMonth, QStringLiteral("9.5"));
        click(window, "cmdSavePrice");
        QCoreApplication::processEvents();
        // The price typed under 1 May 2002, none on another day before June or in June
        // but its first; June's prices are there, as they were.
        EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("[Date] < ?"), {Jun}), 1);
        EXPECT_EQ(stored(Variety1, may), QVariantList({9.5, "Actual"}));
        EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("[Date] > ? AND [Date] < ?"), {Jun, Jul}), 0);
        // The June price has left the screen with its month, but its stored row must be as it was.
        EXPECT_EQ(stored(Variety1, Jun), QVariantList({10.0, "Actual"}));
        auto* next = qobject_cast<PriceInputWindow*>(frame->activeChild());
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(grid(next)->text(0, PriceInputCol::FirstMonth), "05/2002");
        EXPECT_EQ(grid(next)->text(rowOf(*grid(next), Variety1), PriceInputCol::FirstMonth), "9.5");
        closeByUser(next);
    }
}

// A month typed over a heading that another column holds, or that is no month, is
// refused with a word: the heading keeps its month, and Save stores each column's typed
// price under its own month and no price under the month refused.
TEST_P(PriceInputWindowTest, AHeadingRefusesAMonthAnotherColumnHoldsOrThatIsNone) {
    // A month the middle column holds already, a month number above 12, and a year with two
    // digits. The messages quote the text as typed and name the month that stays.
    const struct {
        const char* typed;
        QString refusal;
        QDate refused;
    } cases[] = {
        {"07/2002", QStringLiteral("07/2002 is the month of another column already. The heading keeps 06/2002."), Jul},
        {"13/2002", QStringLiteral("13/2002 is not a month. The heading keeps 06/2002."), QDate(2002, 1, 1)},
        {"05/20", QStringLiteral("05/20 is not a month. The heading keeps 06/2002."), QDate(2002, 5, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        program.clear();
        PriceInputWindow* window = open();
        QApplication::setActiveWindow(window);
        FlexGrid& g = *grid(window);
        // Prices are typed into two columns before the heading is touched, so the test can see
        // that a refused month neither drops them nor moves them to another month.
        TypeIntoCell(g, rowOf(g, Variety3), PriceInputCol::FirstMonth, QStringLiteral("4.5"));
        TypeIntoCell(g, rowOf(g, Variety3), PriceInputCol::SecondMonth, QStringLiteral("5.5"));
        ClickHeading(g, PriceInputCol::FirstMonth);
        for (const QChar key : QString::fromLatin1(c.typed))
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();  // the word comes once the key is handled
        EXPECT_EQ(g.text(0, PriceInputCol::FirstMonth), "06/2002");
        // One message and no more: the refusal must not come a second time when the picker closes.
        EXPECT_EQ(program.texts(), QStringList{c.refusal});
        click(window, "cmdSavePrice");
        QCoreApplication::processEvents();
        EXPECT_EQ(stored(Variety3, Jun), QVariantList({4.5, "Actual"}));
        EXPECT_EQ(stored(Variety3, Jul), QVariantList({5.5, "Actual"}));
        EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("[Date] = ?"), {QDate(2002, 1, 1)}), 0);
        // The cast gives null when the active child is no price window, and then there is nothing
        // to close.
        if (auto* next = qobject_cast<PriceInputWindow*>(frame->activeChild()))
            closeByUser(next);
    }
}

// Months set by the settings put one month over two columns (the base month one before
// the current month, the first month after every base). Save stores the price typed into
// either of them, or into both alike; both typed with different prices are refused,
// naming the month and the code, and nothing is stored.
TEST_P(PriceInputWindowTest, OfTwoColumnsOfOneMonthSaveStoresTheOneTypedInto) {
    // The current month August makes July the middle column, and the base month puts July in the
    // first one too.
    program.settings.preset(SettingKey::DefaultBaseDate, QStringLiteral("07/2002"));
    program.settings.preset(SettingKey::DefaultCurrDate, QStringLiteral("08/2002"));
    const QString refusal = QStringLiteral("Two columns hold the month 07/2002, and different prices of ") + Variety1 +
                            QStringLiteral(" were typed into them. Nothing has been saved: type one price, or the same "
                                           "price into both.");
    // The rounds share one database and build on each other: the round with 16 and 17 is refused
    // and must find the 15 that the round before it has stored.
    const struct {
        const char* what;
        QString code;
        const char* base;      // typed into the base column; null: not typed
        const char* previous;  // typed into the previous month's column
        QVariantList july;     // stored afterwards
        bool refused;
    } cases[] = {
        {"the base column", Variety1, "13", nullptr, {13.0, "Actual"}, false},
        {"the previous month's column", Variety1, nullptr, "14", {14.0, "Actual"}, false},
        {"both, one price", Variety1, "15", "15", {15.0, "Actual"}, false},
        {"both, two prices", Variety1, "16", "17", {15.0, "Actual"}, true},
        {"a variety not priced in the month", Variety3, nullptr, "4.5", {4.5, "Actual"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        program.clear();
        PriceInputWindow* window = open();
        QApplication::setActiveWindow(window);
        FlexGrid& g = *grid(window);
        ASSERT_EQ(g.text(0, PriceInputCol::FirstMonth), "07/2002");
        ASSERT_EQ(g.text(0, PriceInputCol::SecondMonth), "07/2002");
        const int row = rowOf(g, c.code);
        // A null pointer means that this column is not typed into, which is not the same as typing
        // an empty text.
        if (c.base)
            TypeIntoCell(g, row, PriceInputCol::FirstMonth, QString::fromLatin1(c.base));
        if (c.previous)
            TypeIntoCell(g, row, PriceInputCol::SecondMonth, QString::fromLatin1(c.previous));
        // Taken after the typing and before the save, for the other codes. The same query
        // afterwards must give the same rows, also when the save is refused.
        const QStringList others = rowTexts(
            QStringLiteral("SELECT [Code], [Date], Value1 FROM tblPrice WHERE [Code] <> ? ORDER BY [Code], [Date]"),
            {c.code});
        click(window, "cmdSavePrice");
        QCoreApplication::processEvents();
        EXPECT_EQ(stored(c.code, Jul), c.july);
        // The range covers the whole of July, so a second row for the code on another day of the
        // month would be counted as well.
        EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("[Code] = ? AND [Date] >= ? AND [Date] < ?"),
                        {c.code, Jul, Aug}),
                  1);
        EXPECT_EQ(rowTexts(QStringLiteral(
                               "SELECT [Code], [Date], Value1 FROM tblPrice WHERE [Code] <> ? ORDER BY [Code], [Date]"),
                           {c.code}),
                  others);
        if (c.refused) {
            EXPECT_EQ(program.texts(), QStringList{refusal});
            // A refused save opens no new window, and both typed prices stay in their cells for
            // the user to correct.
            EXPECT_EQ(frame->activeChild(), window);
            EXPECT_EQ(g.text(row, PriceInputCol::FirstMonth), c.base);
            EXPECT_EQ(g.text(row, PriceInputCol::SecondMonth), c.previous);
            // The window still holds the two prices, so closing it asks. No drops them, and the
            // next round starts without unsaved edits.
            program.answers = {QMessageBox::No};
            EXPECT_TRUE(closeByUser(window));
            continue;
        }
        EXPECT_TRUE(program.boxes.isEmpty()) << program.texts().join('|').toStdString();
        auto* next = qobject_cast<PriceInputWindow*>(frame->activeChild());
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(child<QGroupBox>(next, "Frame1")->title(), "Price data have been saved.");
        // Writes the number as the grid shows it, so 13.0 becomes "13" and 4.5 stays "4.5". Both
        // columns read July, so both must show the one stored price.
        const QString shown = QString::number(c.july.at(0).toDouble());
        EXPECT_EQ(grid(next)->text(rowOf(*grid(next), c.code), PriceInputCol::FirstMonth), shown);
        EXPECT_EQ(grid(next)->text(rowOf(*grid(next), c.code), PriceInputCol::SecondMonth), shown);
        closeByUser(next);
    }
}

TEST_P(PriceInputWindowTest, EscapeInThePickerPutsTheHeadingBack) {
    PriceInputWindow* window = open();
    QApplication::setActiveWindow(window);
    FlexGrid& g = *grid(window);
    ClickHeading(g, PriceInputCol::FirstMonth);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    auto* picker = child<QDateEdit>(window, "DT1");
    ASSERT_TRUE(picker->isVisible());
    // Moves the heading to another month and year first, so that Esc has something to undo.
    picker->setDate(QDate(2003, 1, 9));
    QTest::keyClick(picker, Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(g.text(0, PriceInputCol::FirstMonth), "06/2002");
}

TEST_P(PriceInputWindowTest, SetCompilationDateCancelledChangesNothing) {
    PriceInputWindow* window = open();
    // Set up before the click, because the click does not return until the modal dialog has
    // closed.
    whenModal<CompilationDateDialog>([](CompilationDateDialog* d) { d->cmdCancel_Click(); });
    click(window, "cmdSetDate");
    EXPECT_EQ(frame->activeChild(), window);
    EXPECT_EQ(grid(window)->text(0, 2), "06/2002");
    // A cancelled dialog writes no setting, so the months of the next window are not changed
    // either.
    EXPECT_TRUE(program.settings.read(SettingKey::DefaultBaseDate).isEmpty());
}

TEST_P(PriceInputWindowTest, SetCompilationDateReloadsForTheChosenMonths) {
    // Opened before the settings are made, so this window still has the months taken from the
    // stored prices.
    open();
    program.settings.preset(SettingKey::DefaultBaseDate, QStringLiteral("07/2002"));
    program.settings.preset(SettingKey::DefaultCurrDate, QStringLiteral("08/2002"));
    auto* window = qobject_cast<PriceInputWindow*>(frame->activeChild());
    // The dialog is accepted as it stands. The new window must come up with the months now in the
    // settings, July in both the first and the middle column.
    whenModal<CompilationDateDialog>([](CompilationDateDialog* d) { d->cmdOK_Click(); });
    click(window, "cmdSetDate");
    auto* next = qobject_cast<PriceInputWindow*>(frame->activeChild());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, window);
    FlexGrid& g = *grid(next);
    EXPECT_EQ(QStringList({g.text(0, PriceInputCol::FirstMonth), g.text(0, PriceInputCol::SecondMonth),
                           g.text(0, PriceInputCol::LastMonth)}),
              QStringList({"07/2002", "07/2002", "08/2002"}));
}

TEST_P(PriceInputWindowTest, SaveGridProposesItsFileInTheDataFolder) {
    // The folder is given with its closing slash, and the file name is put straight behind it.
    ctx.accessLoc = dir.path() + QStringLiteral("/");
    PriceInputWindow* window = open();
    click(window, "cmdSaveGrid");
    ASSERT_EQ(program.inputs.size(), 1);
    EXPECT_EQ(program.inputs[0].title, "Saving Data Table");
    EXPECT_EQ(program.inputs[0].prompt, "Save the data table to: ");
    // The proposed path is taken as it is, so the file must be found under this name right
    // afterwards.
    EXPECT_EQ(program.inputs[0].text, dir.path() + "/Temp_frmPrice.txt");
    QFile file(dir.path() + "/Temp_frmPrice.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // The heading row and the five code rows, one line for a row, with tabs between the cells.
    EXPECT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith("Product Code\tProduct Description\t06/2002"));
}

TEST_P(PriceInputWindowTest, CancelAsksWhenSaveIsOn) {
    PriceInputWindow* window = open();
    FlexGrid& g = *grid(window);
    TypeIntoCell(g, rowOf(g, Variety3), PriceInputCol::FirstMonth, QStringLiteral("7"));
    program.answers = {QMessageBox::Cancel};
    click(window, "cmdCancelPrice");
    EXPECT_TRUE(window->isVisible());
    // The Cancel button asks in its own words, which differ from those of closing the window.
    EXPECT_EQ(program.texts(), QStringList({"The price data has been changed. \nDo you want to save before exit?"}));
    program.answers = {QMessageBox::No};
    click(window, "cmdCancelPrice");
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    // One question for each of the two clicks. After the No the window closes without the close
    // asking again.
    EXPECT_EQ(program.boxes.size(), 2);
    EXPECT_TRUE(stored(Variety3, Jun).isEmpty());
}

// The outlet's prices loaded over a window holding typed prices: its question first.
// Cancel keeps that window with its prices and opens no second one over it; No opens the
// stored prices in its place, and the typed price is stored nowhere.
TEST_P(PriceInputWindowTest, PricesLoadedOverTypedPricesAskAndOpenNoSecondWindow) {
    const QString question = QStringLiteral("Pice data has been changed. \nDo you want to save before exit?");
    PriceInputWindow* first = open();
    FlexGrid& g = *grid(first);
    TypeIntoCell(g, rowOf(g, Variety3), PriceInputCol::FirstMonth, QStringLiteral("7"));
    program.answers = {QMessageBox::Cancel};
    // open() gives back the window already there, because the Cancel stopped it from being
    // replaced.
    EXPECT_EQ(open(), first);
    EXPECT_EQ(program.count(question), 1);
    EXPECT_EQ(ChildWindow::openInstances<PriceInputWindow>(), QList<PriceInputWindow*>{first});
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->hasUnsavedPrices());
    EXPECT_EQ(g.text(rowOf(g, Variety3), PriceInputCol::FirstMonth), "7");

    program.answers = {QMessageBox::No};
    // Follows the first window through its replacement, as it may be deleted at once or later.
    // After that the plain pointer must not be used to reach it.
    const QPointer<PriceInputWindow> kept(first);
    PriceInputWindow* second = open();
    QCoreApplication::processEvents();
    EXPECT_EQ(program.count(question), 2);
    EXPECT_TRUE(!kept || !kept->isVisible());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, kept.data());
    EXPECT_FALSE(second->hasUnsavedPrices());
    EXPECT_TRUE(stored(Variety3, Jun).isEmpty());
}

TEST_P(PriceInputWindowTest, YesWithAFailingSaveKeepsTheWindowAndItsEdits) {
    PriceInputWindow* window = open();
    FlexGrid& g = *grid(window);
    const int v3 = rowOf(g, Variety3);
    TypeIntoCell(g, v3, PriceInputCol::FirstMonth, QStringLiteral("7"));
    // Broken before the Yes, so the save asked for by the close fails. The close must then be
    // given up, or the typed price would be lost.
    breakWrites(QStringLiteral("tblPrice"), {QStringLiteral("INSERT"), QStringLiteral("UPDATE")});
    program.answers = {QMessageBox::Yes};
    EXPECT_FALSE(closeByUser(window));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(program.saw("Saving Error: Database may be in use or is ready-only"));
    // The cell keeps its mark and its value, so the failed save has not been taken for a finished
    // one.
    EXPECT_EQ(g.cellBackColor(v3, PriceInputCol::FirstMonth), kEditedColor);
    EXPECT_DOUBLE_EQ(g.value(v3, PriceInputCol::FirstMonth).toDouble(), 7);
    EXPECT_TRUE(window->hasUnsavedPrices());
    // The Cancel button's Yes the same.
    program.answers = {QMessageBox::Yes};
    click(window, "cmdCancelPrice");
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
}

// Retrieve and Refresh ask about the typed prices once: a save that failed, or a Cancel,
// keeps the window with them, and no question comes back by itself.
TEST_P(PriceInputWindowTest, RetrieveAsksOnceAndAFailedSaveKeepsTheWindow) {
    const QString question = QStringLiteral("Pice data has been changed. \nDo you want to save before exit?");
    // Stays broken for the whole test. In the rounds answered Yes the save fails, and in those
    // answered Cancel no write may be tried, so no error may appear.
    breakWrites(QStringLiteral("tblPrice"), {QStringLiteral("INSERT"), QStringLiteral("UPDATE")});
    for (const char* button : {"cmdRetrieve", "cmdRefresh"}) {
        for (const QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::Cancel}) {
            SCOPED_TRACE(std::string(button) + (answer == QMessageBox::Yes ? ", Yes" : ", Cancel"));
            program.clear();
            PriceInputWindow* window = open();
            FlexGrid& g = *grid(window);
            TypeIntoCell(g, rowOf(g, Variety3), PriceInputCol::FirstMonth, QStringLiteral("7"));
            program.answers = {answer};
            click(window, button);
            QCoreApplication::processEvents();
            EXPECT_EQ(program.count(question), 1) << program.texts().join('|').toStdString();
            // Both directions in one check: the error must be seen after Yes and must be absent
            // after Cancel.
            EXPECT_EQ(program.saw("Saving Error: Database may be in use or is ready-only"), answer == QMessageBox::Yes);
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(window->hasUnsavedPrices());
            EXPECT_EQ(frame->activeChild(), window);
            // Drops the typed price so that the next round opens a fresh window without a question
            // from this one.
            program.answers = {QMessageBox::No};
            EXPECT_TRUE(closeByUser(window));
        }
    }
}

TEST_P(PriceInputWindowTest, ARequestedCodeIsSelected) {
    PriceInputRequest request;
    request.estSN = 1;
    // The code of Product2. The window opens with that row as the current one.
    request.productCode = QStringLiteral("01.1.2");
    FlexGrid& g = *grid(PriceInputWindow::LoadPrice(ctx, *frame, request));
    EXPECT_EQ(g.currentRow(), rowOf(g, Product2));
    // No row has this code. The window opens all the same, with nothing selected instead of some
    // other row.
    request.productCode = QStringLiteral("99");
    FlexGrid& other = *grid(PriceInputWindow::LoadPrice(ctx, *frame, request));
    EXPECT_EQ(other.selectedRanges().size(), 0);
}

TEST_P(PriceInputWindowTest, TheHoverNoteNamesAVarietysHistoryAtItsIcon) {
    PriceInputWindow* window = open();
    FlexGrid& g = *grid(window);
    auto* note = child<QPlainTextEdit>(window, "txtScroll");
    // Sends a mouse move to the viewport, the widget that gets mouse events in a Qt item view. The
    // icon sits at the right end of the code cell, so the point is 2 pixels from the right edge
    // for the icon and 2 from the left edge for the rest of the cell.
    auto moveTo = [&](int row, bool atIcon) {
        const QRect cell = g.visualRect(g.model()->index(row, 0));
        const QPoint at(atIcon ? cell.right() - 2 : cell.left() + 2, cell.center().y());
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(g.viewport()->mapToGlobal(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(g.viewport(), &move);
    };
    // A product row has no icon, so the same place in the cell brings no note.
    moveTo(rowOf(g, Product1), true);
    EXPECT_FALSE(note->isVisible());
    moveTo(rowOf(g, Variety1), false);
    EXPECT_FALSE(note->isVisible());
    moveTo(rowOf(g, Variety2), true);
    ASSERT_TRUE(note->isVisible());
    EXPECT_EQ(note->toPlainText(), "Edit Price in Time Series Format - " + Variety2);
    // Moving on to a row without an icon must hide the note again and not leave the last variety's
    // text standing.
    moveTo(rowOf(g, Product2), true);
    EXPECT_FALSE(note->isVisible());
}

// A TEST_P suite has to be instantiated before its tests run, so a new suite in here needs a line
// like this one.
VAD_BOTH_KINDS(PriceInputWindowTest);

// On the example database: an outlet's prices typed, saved and found again.
class PriceInputExampleTest : public PriceScreen {
protected:
    // Loads the example database in place of the small outlet the tests above use, so their codes
    // and row counts do not hold here.
    void arrange() override { loadExample(); }
};

TEST_P(PriceInputExampleTest, PricesTypedAndSavedAreThereWhenTheOutletOpensAgain) {
    // Fixes the months by settings, so the test does not depend on the range of prices in the
    // example data.
    program.settings.preset(SettingKey::DefaultBaseDate, QStringLiteral("1/2002"));
    program.settings.preset(SettingKey::DefaultCurrDate, QStringLiteral("9/2002"));
    PriceInputWindow* window = open(1);
    FlexGrid& g = *grid(window);
    ASSERT_EQ(g.text(0, PriceInputCol::LastMonth), "09/2002");
    // Looks for the first row with a picture in its code cell, the mark of a variety, because
    // product rows take no price. If there is none it stays at -1 and the check below stops the
    // test.
    int variety = -1;
    for (int r = 1; r < g.rows() && variety < 0; ++r)
        if (!g.cellPicture(r, PriceInputCol::Code).isNull())
            variety = r;
    ASSERT_GT(variety, 0);
    const QString code = g.text(variety, PriceInputCol::Code);
    TypeIntoCell(g, variety, PriceInputCol::LastMonth, QStringLiteral("123.45"));
    click(window, "cmdSavePrice");
    QCoreApplication::processEvents();
    EXPECT_EQ(stored(code, QDate(2002, 9, 1)), QVariantList({123.45, "Actual"}));

    // Opens the outlet afresh, so the price shown comes from the database and not from the window
    // it was typed into.
    FlexGrid& again = *grid(open(1));
    EXPECT_EQ(again.text(rowOf(again, code), PriceInputCol::LastMonth), "123.45");
}

VAD_BOTH_KINDS(PriceInputExampleTest);

}  // namespace
