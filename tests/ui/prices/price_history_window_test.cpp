/*
 * Drives the price history editor as a user would and checks both what its grid shows and what
 * tblPrice holds. Grid rows 0 to 4 are the header, row 5 has the headings and observations start
 * at row 6. Typed prices and flags wait for Save, while the new date of a stored row, a confirmed
 * deletion and a new threshold are written at once. Answers to message boxes are queued in
 * program.answers before the action that asks. Note clicks, menu items and closing are followed by
 * processEvents before their results are checked.
 */
#include "platform/core/settings_store.h"
#include "shell/setting_keys.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/ui/prices/price_history_screen.h"
#include "ui/prices/price_history_grid.h"
#include "ui/prices/price_marks.h"
#include "ui/shared/grid_menus.h"
#include "ui/shared/note_pictures.h"
#include "ui/shared/notes_editor_dialog.h"
#include "ui/shared/notes_launcher.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

namespace {

class PriceHistoryTest : public PriceHistoryScreen {};

const QColor Black(Qt::black);

// The series has seven observations, so grid rows 6 to 12 hold January to July 2004. The fixture
// presets the threshold to 0.2, which decides the colours checked here.
TEST_P(PriceHistoryTest, LoadsTheHeaderTheRowsAndTheChangeColours) {
    PriceHistoryWindow* window = history(Changes);
    ASSERT_NE(window, nullptr);
    const FlexGrid& g = fg(window);
    EXPECT_EQ(window->objectName(), "frmEditPrice");
    EXPECT_EQ(window->windowTitle(), "Edit and Input Price Data");
    EXPECT_EQ(QStringList({g.value(0, PriceHistoryCol::Mark).toString(), g.value(0, PriceHistoryCol::Date).toString(),
                           g.value(0, PriceHistoryCol::Price).toString(),
                           g.value(0, PriceHistoryCol::Change).toString()}),
              QStringList({"Outlet ID:", "Outlet ID:", "O-0001 ", "O-0001 "}));
    // QRect takes left, top, width and height: the merged label starts at column 0 of row 1 and
    // covers three columns of that one row.
    EXPECT_EQ(g.mergedRange(1, 1), QRect(0, 1, 3, 1));
    EXPECT_EQ(g.value(1, PriceHistoryCol::Price).toString(), "Corner Shop ");
    EXPECT_EQ(g.value(2, PriceHistoryCol::Price).toString(), "1 ");
    EXPECT_EQ(g.value(3, PriceHistoryCol::Price).toString(), Changes + " ");
    EXPECT_EQ(QStringList({g.value(4, PriceHistoryCol::Mark).toString(), g.value(4, PriceHistoryCol::Price).toString(),
                           g.value(4, PriceHistoryCol::Change).toString()}),
              QStringList({"Validation: ", "Threshhold Value", "0.2"}));
    EXPECT_EQ(QStringList({g.text(5, PriceHistoryCol::Obs), g.text(5, PriceHistoryCol::Date),
                           g.text(5, PriceHistoryCol::Price), g.text(5, PriceHistoryCol::Change)}),
              QStringList({"Obs", "Date", "Price", "% Change"}));
    EXPECT_EQ(g.cellBackColor(0, PriceHistoryCol::Mark), PriceHistoryGrid::kHeaderBack);
    EXPECT_EQ(g.cellBackColor(4, PriceHistoryCol::Change), kEditedColor);
    EXPECT_EQ(g.cellBackColor(5, PriceHistoryCol::Date), PriceHistoryGrid::kHeadingBack);

    EXPECT_EQ(column(window, PriceHistoryCol::Obs), QStringList({"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(column(window, PriceHistoryCol::Date).first(), day(2004, 1, 1));
    // 12 / 10 - 1 is 0.19999999999999996: shown as 0.2, red at 0.2.
    EXPECT_EQ(column(window, PriceHistoryCol::Change),
              QStringList({"n.a.", "0.2", "n.a.", "n.a.", "0.666666666666667", "-0.25", "0.02"}));
    // Only the size of a change counts, not its sign. Row 7 (12 after 10, 0.2), row 10 (20 after
    // 12, 0.667) and row 11 (15 after 20, -0.25) reach 0.2; row 12 (15.3 after 15, 0.02) does not.
    EXPECT_EQ(g.cellForeColor(7, PriceHistoryCol::Change), kImputedColor);
    EXPECT_EQ(g.cellForeColor(10, PriceHistoryCol::Change), kImputedColor);
    EXPECT_EQ(g.cellForeColor(11, PriceHistoryCol::Change), kImputedColor);
    EXPECT_EQ(g.cellForeColor(12, PriceHistoryCol::Change), Black);
    // The imputed price red and bold, its change still computed; rows 7, 9 grey.
    EXPECT_EQ(g.cellForeColor(7, PriceHistoryCol::Price), kImputedColor);
    EXPECT_TRUE(g.cellFont(7, PriceHistoryCol::Price).bold());
    EXPECT_EQ(g.cellBackColor(7, PriceHistoryCol::Mark), PriceHistoryGrid::kOddRowBack);
    EXPECT_EQ(g.cellBackColor(9, PriceHistoryCol::Date), PriceHistoryGrid::kOddRowBack);
    EXPECT_NE(g.cellBackColor(8, PriceHistoryCol::Date), PriceHistoryGrid::kOddRowBack);
    // Filling the grid must not count as editing, or an editor just opened would ask about saving
    // when closed.
    EXPECT_FALSE(child<QPushButton>(window, "cmdSave")->isEnabled());
    EXPECT_FALSE(window->hasUnsavedChanges());
}

// The setting is read when an editor loads, so each preset is followed by a new editor. An empty
// setting shows the default 0.20. "high" is shown as it stands but compares as 0, which turns even
// row 12's change of 0.02 red.
TEST_P(PriceHistoryTest, TheThresholdComesFromTheSetting) {
    program.settings.preset(QStringLiteral("Threshold"), QString());
    EXPECT_EQ(fg(history(Changes)).value(4, PriceHistoryCol::Change).toString(), "0.20");
    // No number: every numeric change is red.
    program.settings.preset(QStringLiteral("Threshold"), QStringLiteral("high"));
    PriceHistoryWindow* window = history(Changes);
    EXPECT_EQ(fg(window).value(4, PriceHistoryCol::Change).toString(), "high");
    EXPECT_EQ(fg(window).cellForeColor(12, PriceHistoryCol::Change), kImputedColor);
}

// The code with a trailing space is a separate product in the table, yet its August price joins
// the seven of the series as the eighth and last row. The upper-case code's price of 99 stays out.
TEST_P(PriceHistoryTest, OnlyTheTrimmedCodeWithItsCaseMatches) {
    addProd(1, Changes + " ", 0, 3);
    addPrice(1, Changes + " ", QDate(2004, 8, 1), 16);
    addProd(1, Changes.toUpper(), 0, 3);
    addPrice(1, Changes.toUpper(), QDate(2004, 9, 1), 99);
    PriceHistoryWindow* window = history(Changes);
    EXPECT_EQ(column(window, PriceHistoryCol::Date).size(), 8);
    EXPECT_EQ(column(window, PriceHistoryCol::Price).last(), "16");
    // A code without observations: the header and the headings only; an outlet that is
    // not active: no editor.
    EXPECT_EQ(fg(history(QStringLiteral("99.9"))).rows(), 6);
    exec(QStringLiteral("UPDATE tblEst SET EstStatus = 2"));
    EXPECT_EQ(history(Changes), nullptr);
}

// The proposed date is the first day of the month after the last row's, whatever day that row has:
// 15 December 2003 gives 1 January 2004, across the year's end.
TEST_P(PriceHistoryTest, AddNewProposesTheNextMonth) {
    PriceHistoryWindow* window = history(Winter);
    click(window, "cmdAdd");
    EXPECT_EQ(column(window, PriceHistoryCol::Date), QStringList({day(2003, 12, 15), day(2004, 1, 1)}));
    EXPECT_EQ(column(window, PriceHistoryCol::Obs), QStringList({"1", "2"}));
    EXPECT_EQ(fg(window).cellBackColor(7, PriceHistoryCol::Price), kEditedColor);
    EXPECT_TRUE(child<QPushButton>(window, "cmdSave")->isEnabled());
    EXPECT_TRUE(window->hasUnsavedChanges());

    // With no row to count from, the new observation gets its number but an empty date.
    PriceHistoryWindow* empty = history(QStringLiteral("99.9"));
    click(empty, "cmdAdd");
    EXPECT_EQ(column(empty, PriceHistoryCol::Obs), QStringList({"1"}));
    EXPECT_EQ(column(empty, PriceHistoryCol::Date), QStringList({""}));
}

TEST_P(PriceHistoryTest, PricesAreCheckedAndNotAvailableOrEmptyIsStoredAsZero) {
    PriceHistoryWindow* window = history(Spring);
    FlexGrid& g = fg(window);
    // A refused text keeps the cell editor open. Each round therefore ends by putting an
    // acceptable price in that editor and finishing the edit, so the next text starts from a
    // closed cell.
    for (const QString& refused : {QStringLiteral("-3"), QStringLiteral("cheap")}) {
        TypeIntoCell(g, 6, PriceHistoryCol::Price, refused);
        ASSERT_NE(g.cellEditor(), nullptr) << refused.toStdString();
        g.cellEditor()->setText(QStringLiteral("7"));
        g.finishEdit();
        EXPECT_EQ(g.value(6, PriceHistoryCol::Price).toString(), "7");
    }
    // The blanks around n.a. do not matter. It closes the cell editor like any accepted price, and
    // so does the empty text typed below.
    TypeIntoCell(g, 7, PriceHistoryCol::Price, QStringLiteral(" n.a. "));
    EXPECT_EQ(g.cellEditor(), nullptr);
    TypeIntoCell(g, 8, PriceHistoryCol::Price, QString());
    EXPECT_EQ(g.cellEditor(), nullptr);
    TypeIntoCell(g, 7, PriceHistoryCol::Date, QStringLiteral("someday"));
    ASSERT_NE(g.cellEditor(), nullptr);
    // This is the date row 7 already has, so the edit ends without moving the April observation
    // that is looked up after the save.
    g.cellEditor()->setText(day(2004, 4, 1));
    g.finishEdit();
    EXPECT_TRUE(window->cmdSave_Click());
    // Rows 7 and 8 are April and May, now zero; June was not touched and keeps its 10. stored()
    // gives the price with its flag.
    EXPECT_EQ(stored(Spring, QDate(2004, 4, 1)), QVariantList({0.0, "Actual"}));
    EXPECT_EQ(stored(Spring, QDate(2004, 5, 1)), QVariantList({0.0, "Actual"}));
    EXPECT_EQ(stored(Spring, QDate(2004, 6, 1)), QVariantList({10.0, "Actual"}));
    EXPECT_EQ(child<QGroupBox>(window, "Frame2")->title(), Spring + "  price has been saved.");
    EXPECT_FALSE(window->hasUnsavedChanges());
}

// Save while the cell being edited holds a text it refuses: said, and nothing is saved,
// the rest typed included; never "saved" past it.
TEST_P(PriceHistoryTest, SaveWithARefusedTextInTheCellSavesNothingAndSaysSo) {
    PriceHistoryWindow* window = history(Spring);
    FlexGrid& g = fg(window);
    const QString prices = QStringLiteral("SELECT [Date], Value1, Value1_Flag FROM tblPrice WHERE [Code] = ? "
                                          "ORDER BY [Date]");
    // The stored series is taken before any typing and compared after the click, so a partial save
    // would show as well.
    const QStringList before = rowTexts(prices, {Spring});
    const QString frameTitle = child<QGroupBox>(window, "Frame2")->title();
    // A valid edit, finished and waiting in row 7. It must not reach the table when the text in
    // row 6 stops the save.
    TypeIntoCell(g, 7, PriceHistoryCol::Price, QStringLiteral("8.5"));
    TypeIntoCell(g, 6, PriceHistoryCol::Price, QStringLiteral("-3"));
    ASSERT_NE(g.cellEditor(), nullptr);
    // Forgets any message shown so far, so that the texts compared below are only those of the
    // Save click.
    program.clear();
    click(window, "cmdSave");
    EXPECT_EQ(program.texts(),
              QStringList{"\"-3\", typed into the cell being edited, is refused there. Nothing has been saved."});
    EXPECT_EQ(rowTexts(prices, {Spring}), before);
    EXPECT_EQ(child<QGroupBox>(window, "Frame2")->title(), frameTitle);
    EXPECT_TRUE(window->hasUnsavedChanges());
}

// Row 12's change of 0.02 would reach a threshold of 0, so its staying black shows that the
// colours were left alone. With 0.01 they are worked out again and the same change turns red. Both
// values are in the settings as soon as the cell is left, without Save; -1 is refused and keeps
// the cell editor open.
TEST_P(PriceHistoryTest, AZeroThresholdIsWrittenWithoutRecolouring) {
    PriceHistoryWindow* window = history(Changes);
    FlexGrid& g = fg(window);
    TypeIntoCell(g, 4, PriceHistoryCol::Change, QStringLiteral("0"));
    EXPECT_EQ(SettingsStore::current().read(SettingKey::Threshold), "0");
    EXPECT_EQ(g.cellForeColor(12, PriceHistoryCol::Change), Black);
    TypeIntoCell(g, 4, PriceHistoryCol::Change, QStringLiteral("0.01"));
    EXPECT_EQ(SettingsStore::current().read(SettingKey::Threshold), "0.01");
    EXPECT_EQ(g.cellForeColor(12, PriceHistoryCol::Change), kImputedColor);
    TypeIntoCell(g, 4, PriceHistoryCol::Change, QStringLiteral("-1"));
    EXPECT_NE(g.cellEditor(), nullptr);
}

// Editing the first observation recomputes the next row's change but leaves its colour, so row 7
// shows 12 / 12 - 1 = 0 still in red. Only an edit further down recolours.
TEST_P(PriceHistoryTest, APriceEditBelowTheFirstRowRecolours) {
    PriceHistoryWindow* window = history(Changes);
    FlexGrid& g = fg(window);
    TypeIntoCell(g, 6, PriceHistoryCol::Price, QStringLiteral("12"));  // row 7's change becomes 0, not recoloured
    EXPECT_EQ(g.value(7, PriceHistoryCol::Change).toString(), "0");
    EXPECT_EQ(g.cellForeColor(7, PriceHistoryCol::Change), kImputedColor);
    EXPECT_EQ(g.cellBackColor(6, PriceHistoryCol::Price), kEditedColor);
    TypeIntoCell(g, 7, PriceHistoryCol::Price, QStringLiteral("12.6"));  // 0.05: black once recoloured
    // The expected text is computed the way the grid shows it, with 15 significant digits, so the
    // rounding of 12.6 / 12 as a double does not matter.
    EXPECT_EQ(g.value(7, PriceHistoryCol::Change).toString(), QString::number(12.6 / 12 - 1, 'g', 15));
    EXPECT_EQ(g.cellForeColor(7, PriceHistoryCol::Change), Black);
    EXPECT_EQ(g.value(8, PriceHistoryCol::Change).toString(), "n.a.");
    EXPECT_EQ(SettingsStore::current().read(SettingKey::Threshold), "0.2");
}

TEST_P(PriceHistoryTest, AStoredDateMovesAtOnceAndAnAddedRowsDateMovesNothing) {
    PriceHistoryWindow* window = history(Changes);
    FlexGrid& g = fg(window);
    // Row 12 is the stored observation of 1 July. Leaving the date cell moves it in tblPrice
    // without Save, so the cell is not marked as edited and OldDate follows to the new date.
    TypeIntoCell(g, 12, PriceHistoryCol::Date, day(2004, 8, 3));
    EXPECT_EQ(stored(Changes, QDate(2004, 8, 3)), QVariantList({15.3, "Actual"}));
    EXPECT_TRUE(stored(Changes, QDate(2004, 7, 1)).isEmpty());
    EXPECT_EQ(g.cellBackColor(12, PriceHistoryCol::Date), QColor(Qt::white));
    EXPECT_EQ(window->OldDate, QDate(2004, 8, 3));

    // Counted after the move, so the number covers only what happens to the rows not yet saved.
    const int before = count(QStringLiteral("tblPrice"));
    click(window, "cmdAdd");
    TypeIntoCell(g, 13, PriceHistoryCol::Date, day(2004, 12, 1));
    window->InsertPrice();  // at row 13, undated
    // The inserted row has taken position 13 and pushed the December one down, so this dates the
    // inserted row. Neither has a stored observation to move, and the table stays as it was.
    TypeIntoCell(g, 13, PriceHistoryCol::Date, day(2004, 11, 1));
    EXPECT_EQ(count(QStringLiteral("tblPrice")), before);
    EXPECT_TRUE(stored(Changes, QDate(2004, 12, 1)).isEmpty());
}

TEST_P(PriceHistoryTest, AFlaggedPriceStaysImputedWhenRetyped) {
    PriceHistoryWindow* window = history(Changes);
    FlexGrid& g = fg(window);
    // FlagPrice acts on the selected rows, so a selection has to come before each call.
    selectRows(window, {6});
    window->FlagPrice(true);
    EXPECT_EQ(g.cellForeColor(6, PriceHistoryCol::Price), kImputedColor);
    EXPECT_EQ(g.cellBackColor(6, PriceHistoryCol::Price), kEditedColor);
    // Retyping the price must keep the flag set just before: the save below stores 11 as Imputed.
    // Row 7 goes the other way, from Imputed to Actual with its price unchanged.
    TypeIntoCell(g, 6, PriceHistoryCol::Price, QStringLiteral("11"));
    selectRows(window, {7});
    window->FlagPrice(false);
    ASSERT_TRUE(window->cmdSave_Click());
    EXPECT_EQ(stored(Changes, QDate(2004, 1, 1)), QVariantList({11.0, "Imputed"}));
    EXPECT_EQ(stored(Changes, QDate(2004, 2, 1)), QVariantList({12.0, "Actual"}));
    // Reloaded: the stored flags show.
    EXPECT_EQ(g.cellForeColor(6, PriceHistoryCol::Price), kImputedColor);
    EXPECT_NE(g.cellForeColor(7, PriceHistoryCol::Price), kImputedColor);
}

TEST_P(PriceHistoryTest, TheMenuInsertPriceActsOnTheSelectedRow) {
    PriceHistoryWindow* window = history(Spring);
    auto* menu = child<QMenu>(window, GridMenus::InsertPrice);
    EXPECT_EQ(menu->title(), "Insert Price");
    QStringList captions;
    for (QAction* action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions, QStringList({"Insert", "Delete", "-", "Flag Price", "Unflag Price", "-", "Deflate Price"}));
    selectRows(window, {8});
    GridMenus::item(menu, QStringLiteral("mnuFlagPrice"))->trigger();
    QCoreApplication::processEvents();  // the item runs once the menu is done with its click
    EXPECT_EQ(fg(window).cellForeColor(8, PriceHistoryCol::Price), kImputedColor);
    EXPECT_TRUE(child<QPushButton>(window, "cmdSave")->isEnabled());
    // Row 8 is still selected, so the new row goes in there and the flagged one moves down.
    // Between two observations no date is proposed, which leaves the third date empty.
    GridMenus::item(menu, QStringLiteral("mnuInsertPrice"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(column(window, PriceHistoryCol::Obs), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(column(window, PriceHistoryCol::Date)[2], "");
}

// Only above the first observation does an inserted row get a date, the month before it: 1 March
// gives 1 February 2004.
TEST_P(PriceHistoryTest, InsertingAboveTheFirstRowDatesTheMonthBefore) {
    PriceHistoryWindow* window = history(Spring);
    selectRows(window, {6});
    click(window, "cmdInsert");
    EXPECT_EQ(column(window, PriceHistoryCol::Date),
              QStringList({day(2004, 2, 1), day(2004, 3, 1), day(2004, 4, 1), day(2004, 5, 1), day(2004, 6, 1)}));
    EXPECT_EQ(column(window, PriceHistoryCol::Obs), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(window->hasUnsavedChanges());
    // Above row 6 nothing happens.
    selectRows(window, {4});
    window->InsertPrice();
    EXPECT_EQ(fg(window).rows(), 11);
}

TEST_P(PriceHistoryTest, DeletingAsksPerRowAndKeepsWhatWasTyped) {
    PriceHistoryWindow* window = history(Spring);
    FlexGrid& g = fg(window);
    TypeIntoCell(g, 9, PriceHistoryCol::Price, QStringLiteral("8.5"));
    selectRows(window, {6, 7, 8});
    // One answer for each selected row, in order: March goes, April stays, May goes. The table
    // shows this without a Save.
    program.answers = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Yes};
    click(window, "cmdRemove");
    EXPECT_EQ(program.texts(),
              QStringList(
                  {"The observation of " + Spring + " of 1 Mar 2004" + " will be deleted!\nDo you want to continue?",
                   "The observation of " + Spring + " of 1 Apr 2004" + " will be deleted!\nDo you want to continue?",
                   "The observation of " + Spring + " of 1 May 2004" + " will be deleted!\nDo you want to continue?"}));
    // No is the default, so confirming a deletion takes a deliberate choice.
    EXPECT_EQ(program.boxes[0].defaultButton, QMessageBox::No);
    EXPECT_TRUE(stored(Spring, QDate(2004, 3, 1)).isEmpty());
    EXPECT_FALSE(stored(Spring, QDate(2004, 4, 1)).isEmpty());
    EXPECT_TRUE(stored(Spring, QDate(2004, 5, 1)).isEmpty());
    // No reload: the typed price and its mark stay, numbers and changes follow the rows.
    EXPECT_EQ(column(window, PriceHistoryCol::Date), QStringList({day(2004, 4, 1), day(2004, 6, 1)}));
    EXPECT_EQ(column(window, PriceHistoryCol::Obs), QStringList({"1", "2"}));
    EXPECT_EQ(column(window, PriceHistoryCol::Price), QStringList({"8", "8.5"}));
    // June now follows April directly, so its change is 8.5 / 8 - 1 = 0.0625, from the typed price
    // and not the stored 10.
    EXPECT_EQ(column(window, PriceHistoryCol::Change), QStringList({"n.a.", "0.0625"}));
    EXPECT_EQ(g.cellBackColor(7, PriceHistoryCol::Price), kEditedColor);
    EXPECT_TRUE(window->hasUnsavedChanges());
}

TEST_P(PriceHistoryTest, CancelInTheDeletionGoesOnAndAnUndatedRowStops) {
    PriceHistoryWindow* window = history(Spring);
    selectRows(window, {6, 7});
    // Cancel spares its own row just as No does, and the question for the next row still comes.
    program.answers = {QMessageBox::Cancel, QMessageBox::Yes};
    window->RemovePrice();
    EXPECT_EQ(program.boxes.size(), 2);
    EXPECT_FALSE(stored(Spring, QDate(2004, 3, 1)).isEmpty());
    EXPECT_TRUE(stored(Spring, QDate(2004, 4, 1)).isEmpty());

    // An inserted row (no date) among the selected: it goes, and the command ends.
    program.clear();
    // March, May and June are left in rows 6 to 8. The row inserted at 7 pushes May to row 8, so
    // the next selection holds the undated row and May.
    selectRows(window, {7});
    window->InsertPrice();
    selectRows(window, {7, 8});
    window->RemovePrice();
    EXPECT_TRUE(program.boxes.isEmpty());
    EXPECT_EQ(column(window, PriceHistoryCol::Date), QStringList({day(2004, 3, 1), day(2004, 5, 1), day(2004, 6, 1)}));
    // May was selected too, but the command ended at the undated row before reaching it.
    EXPECT_FALSE(stored(Spring, QDate(2004, 5, 1)).isEmpty());
}

TEST_P(PriceHistoryTest, SaveRefusesTwoRowsOfOneDate) {
    PriceHistoryWindow* window = history(Spring);
    FlexGrid& g = fg(window);
    // A valid edit in another row. The refused save must leave it unstored too, so March still has
    // its 7 below.
    TypeIntoCell(g, 6, PriceHistoryCol::Price, QStringLiteral("70"));
    click(window, "cmdAdd");
    TypeIntoCell(g, 10, PriceHistoryCol::Date, day(2004, 3, 1));
    TypeIntoCell(g, 10, PriceHistoryCol::Price, QStringLiteral("3"));
    EXPECT_FALSE(window->cmdSave_Click());
    // The numbers in the message are those of the Obs column: grid rows 6 and 10 are observations
    // 1 and 5.
    EXPECT_TRUE(program.saw("Observations 1 and 5 have the same date, 1 Mar 2004"));
    EXPECT_EQ(stored(Spring, QDate(2004, 3, 1)), QVariantList({7.0, "Actual"}));
    EXPECT_TRUE(window->hasUnsavedChanges());
}

// The month decides, not the day: 15 June is free, but June already has an observation on the 1st.
// The cell goes back to the stored 1 July, so the later save does not carry the refused date into
// the table.
TEST_P(PriceHistoryTest, AMoveIntoAMonthWithAnObservationIsRefusedAndShowsTheStoredDate) {
    PriceHistoryWindow* window = history(Changes);
    FlexGrid& g = fg(window);
    TypeIntoCell(g, 12, PriceHistoryCol::Date, day(2004, 6, 15));
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.value(0).startsWith("Cannot move the price of " + Changes));
    EXPECT_EQ(g.value(12, PriceHistoryCol::Date).toString(), day(2004, 7, 1));
    ASSERT_TRUE(window->cmdSave_Click());
    EXPECT_TRUE(stored(Changes, QDate(2004, 6, 15)).isEmpty());
    EXPECT_EQ(stored(Changes, QDate(2004, 6, 1)), QVariantList({15.0, "Actual"}));
    EXPECT_EQ(stored(Changes, QDate(2004, 7, 1)), QVariantList({15.3, "Actual"}));
}

TEST_P(PriceHistoryTest, EachEditorKeepsItsOwnUnsavedStateFlagsIncluded) {
    const QString question = QStringLiteral("Price series has been changed. \nDo you want to save before exit?");
    PriceHistoryWindow* first = history(Changes);
    PriceHistoryWindow* second = history(Spring);
    // Both editors stay open because history() makes another window the active one before each
    // opening.
    ASSERT_NE(first, second);
    selectRows(first, {7});
    // Setting a flag alone, with no text typed, must be enough for the question on closing.
    first->FlagPrice(true);
    TypeIntoCell(fg(second), 6, 3, QStringLiteral("7.5"));
    // No closes the second editor and drops its 7.5, so the stored March price is still 7 at the
    // end. The first editor's change is untouched by this and is asked about separately.
    program.answers = {QMessageBox::No};
    EXPECT_TRUE(closeByUser(second));
    EXPECT_EQ(program.count(question), 1);
    program.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(closeByUser(first));
    // The count runs on from the first editor's question to the second: one for each attempt to
    // close so far.
    EXPECT_EQ(program.count(question), 2);
    program.answers = {QMessageBox::Yes};
    EXPECT_TRUE(closeByUser(first));
    EXPECT_EQ(stored(Changes, QDate(2004, 2, 1)), QVariantList({12.0, "Imputed"}));
    EXPECT_EQ(stored(Spring, QDate(2004, 3, 1)), QVariantList({7.0, "Actual"}));
}

TEST_P(PriceHistoryTest, YesWithAFailingSaveKeepsTheEditorAndItsEdits) {
    PriceHistoryWindow* window = history(Spring);
    FlexGrid& g = fg(window);
    TypeIntoCell(g, 6, PriceHistoryCol::Price, QStringLiteral("7.5"));
    // From here inserts and updates on tblPrice fail, while reading still works.
    breakWrites(QStringLiteral("tblPrice"), {QStringLiteral("INSERT"), QStringLiteral("UPDATE")});
    program.answers = {QMessageBox::Yes};
    EXPECT_FALSE(closeByUser(window));
    EXPECT_TRUE(program.saw("Saving Error: Database may be in use or is ready-only"));
    EXPECT_EQ(g.value(6, PriceHistoryCol::Price).toString(), "7.5");
    EXPECT_TRUE(window->hasUnsavedChanges());
    // The first Yes was used up by closing the window; the Cancel button asks again and needs an
    // answer of its own.
    program.answers = {QMessageBox::Yes};
    click(window, "cmdCancel");
    // Closing may be put off until events are handled, so they are run before checking that the
    // window is still there.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    // The price input window is not asked for either, since the editor has not been left.
    EXPECT_TRUE(priceWindows.isEmpty());
}

TEST_P(PriceHistoryTest, CancelReturnsToThePriceInputWindow) {
    PriceHistoryWindow* window = history(Spring);
    TypeIntoCell(fg(window), 6, 3, QStringLiteral("7.5"));
    program.answers = {QMessageBox::Cancel};
    // The Cancel button words its question differently from closing the window. Cancel as the
    // answer keeps the editor open with its edit.
    click(window, "cmdCancel");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(program.texts(), QStringList({"The price data has been changed. \nDo you want to save before exit?"}));
    // A successful save completes the closing.
    program.answers = {QMessageBox::Yes};
    // Closing may destroy the window, so it is watched through a QPointer, which becomes null
    // then. The plain pointer must not be used after this click.
    QPointer<PriceHistoryWindow> watched(window);
    click(window, "cmdCancel");
    QCoreApplication::processEvents();
    EXPECT_TRUE(!watched || !watched->isVisible());
    EXPECT_EQ(priceWindows, QStringList({"1||"}));
    // One question for each of the two clicks; the successful save adds no box of its own.
    EXPECT_EQ(program.boxes.size(), 2);
    EXPECT_EQ(stored(Spring, QDate(2004, 3, 1)), QVariantList({7.5, "Actual"}));
}

TEST_P(PriceHistoryTest, APriceNoteUpdatesItsRowInPlace) {
    PriceHistoryWindow* window = history(Spring);
    FlexGrid& g = fg(window);
    // An unsaved price in another row, which has to survive the note's update.
    TypeIntoCell(g, 6, PriceHistoryCol::Price, QStringLiteral("7.5"));
    NoteTarget asked;
    // Stands in for the notes editor: it asks the window what the note is for, stores a note
    // directly and reports the editor closed. It captures locals by reference, so it may run only
    // while this test does.
    Commands::provide(CommandId::OpenNotesEditor, [&](NoteKind kind) {
        EXPECT_EQ(kind, NoteKind::Price);
        asked = window->noteTarget(3);
        exec(QStringLiteral("UPDATE tblPrice SET Value2_Flag = 'promotion' WHERE [Code] = ? AND [Date] = ?"),
             {Spring, QDate(2004, 4, 1)});
        window->noteEditorClosed(3);
    });
    ClickCell(g, 7, PriceHistoryCol::Obs);
    QCoreApplication::processEvents();  // the editor opens once the grid has handled the click
    EXPECT_EQ(asked.outletSN, "1");
    EXPECT_EQ(asked.outletID, "O-0001");
    EXPECT_EQ(asked.code, Spring);
    EXPECT_EQ(asked.date, QDate(2004, 4, 1));
    // Row 7 now has the picture for a note and row 8 still the one for none. Only that row was
    // refreshed, as the 7.5 in row 6 shows.
    EXPECT_EQ(g.cellPicture(7, PriceHistoryCol::Obs).toImage(), NotePicture(true).toImage());
    EXPECT_EQ(g.cellPicture(8, PriceHistoryCol::Obs).toImage(), NotePicture(false).toImage());
    EXPECT_EQ(g.value(6, PriceHistoryCol::Price).toString(), "7.5");
    EXPECT_TRUE(window->hasUnsavedChanges());
}

// A note asked for on an observation added and not saved yet is refused in words that
// say so, and no editor opens; once the series is saved, the note opens as any other.
TEST_P(PriceHistoryTest, ANoteOnARowNotSavedYetIsRefusedInWordsThatSaySo) {
    PriceHistoryWindow* window = history(Winter);
    FlexGrid& g = fg(window);
    // Here the command runs the real launcher, so the refusal and the dialog are its own; the
    // watch counts the dialogs that open.
    Commands::provide(CommandId::OpenNotesEditor,
                      [&](NoteKind kind) { NotesLauncher::OpenNotesEditor(ctx, *frame, int(kind)); });
    ModalWatch<NotesEditorDialog> editors;
    click(window, "cmdAdd");
    TypeIntoCell(g, 7, PriceHistoryCol::Price, QStringLiteral("6.5"));
    // history() leaves another window active in the frame. The launcher is given the frame and not
    // the editor, so the editor is made the active one first.
    frame->active = window;
    ClickCell(g, 7, PriceHistoryCol::Obs);
    QCoreApplication::processEvents();  // the editor opens once the grid has handled the click
    EXPECT_EQ(editors.seen, 0);
    EXPECT_EQ(program.texts(), QStringList{QStringLiteral("This price is not saved yet, so it has no note. Save the "
                                                          "price series first, then add its note.")});

    // Drops the refusal's text, so the empty list at the end speaks for the save and the second
    // click.
    program.clear();
    click(window, "cmdSave");
    ASSERT_FALSE(window->hasUnsavedChanges());
    ClickCell(g, 7, PriceHistoryCol::Obs);
    QCoreApplication::processEvents();
    EXPECT_EQ(editors.seen, 1);
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join('|').toStdString();
}

TEST_P(PriceHistoryTest, RefreshDropsEditsAndTheCommandOpensAnEditor) {
    PriceHistoryWindow* window = history(Spring);
    TypeIntoCell(fg(window), 6, 3, QStringLiteral("7.5"));
    // The stored 7 replaces the typed 7.5 and the window counts as unchanged, so replacing it
    // below has nothing to ask about.
    click(window, "cmdRefresh");
    EXPECT_EQ(column(window, PriceHistoryCol::Price).first(), "7");
    EXPECT_FALSE(window->hasUnsavedChanges());
    // The command's way; opened from an editor, the new one replaces it.
    frame->active = window;
    PriceHistoryWindow::openFromCommand(ctx, *frame, {1, Winter});
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    auto* next = qobject_cast<PriceHistoryWindow*>(frame->activeChild());
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, window);
    EXPECT_EQ(column(next, PriceHistoryCol::Price), QStringList({"5"}));
}

// The tests above are parameterized, and GoogleTest runs such tests only for a suite that is
// instantiated. A new TEST_P of this fixture needs no line of its own here.
VAD_BOTH_KINDS(PriceHistoryTest);

}  // namespace
