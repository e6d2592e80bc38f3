// The item-weight worksheet: the table form of the stored weights and the upload template.
#include "app/command_table.h"
#include "platform/sheet/sheet_book.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/ui/weights/weights_screen_fixture.h"
#include "tests/ui/worksheet/worksheet_fixture.h"
#include "ui/weights/item_weight_sheets.h"
#include "ui/weights/weight_template_window.h"
#include "ui/worksheet/worksheet_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// The tick states as cellChecked() gives them and setCellChecked() takes them. Unticked is 2 and
// not 0, so a state must be compared with these constants and not tested as true or false.
constexpr int kChecked = 1;
constexpr int kUnchecked = 2;
// The background of the even grid rows; the tests compare it with r % 2 == 0.
const QColor kShade(0xF0, 0xF0, 0xF0);

// Adds to the weights fixture the stored item weights and areas these tests start from, and reads
// the worksheet back as text rows.
class ItemWeightSheetsTest : public WeightsScreen {
protected:
    // The changed flag is cleared before the base class takes the screens down, so that an open
    // worksheet has no unsaved change to ask about. Without a worksheet there is nothing to clear.
    void TearDown() override {
        if (auto* worksheet = ChildWindow::openInstance<WorksheetWindow>())
            worksheet->book().setChanged(false);
        WeightsScreen::TearDown();
    }
    // Stored rows in the order given: code, area, weight (invalid for none).
    void store(const QList<std::tuple<const char*, const char*, QVariant>>& rows) {
        // The sequence number runs on through the whole call, from 1, across the areas. An invalid
        // weight is bound as a null of type double, so the column gets Null and not 0.
        int seq = 0;
        for (const auto& [code, area, weight] : rows)
            exec("INSERT INTO tblItemWeight (ItemCode, ItemDesc, ItemLevel, Area, Weight, ItemSeq) "
                 "VALUES (?, ?, 6, ?, ?, ?)",
                 {code, QStringLiteral("Item ") + code, area,
                  weight.isValid() ? weight : QVariant(QMetaType::fromType<double>()), ++seq});
    }
    void showTable() { ItemWeightSheets::gItemWeightTable(ctx, frame); }
    // Opens the worksheet if none is open and otherwise gives the book of the open one. A test
    // that expects no worksheet must therefore ask openInstance() before it calls this.
    SheetBook& book() { return WorksheetWindow::open(ctx, frame)->book(); }
    // The used block of the sheet as texts, row by row.
    QStringList sheetRows() {
        // An empty cell gives an empty text between the bars, so "02|6|Item 02|2|" is a row of
        // five cells whose last one is empty.
        QStringList rows;
        for (int r = 1; r <= book().lastRow(); ++r) {
            QStringList cells;
            for (int c = 1; c <= book().lastCol(); ++c)
                cells << book().text(r, c);
            rows << cells.join('|');
        }
        return rows;
    }
    // The IDs start at 1 in each call, so a second call in one test would use the same IDs again.
    // A test that needs another area later inserts it with an ID of its own.
    void addAreas(const QStringList& codes) {
        int id = 0;
        for (const QString& code : codes)
            exec("INSERT INTO tblArea (ID, AreaCode, AreaDesc) VALUES (?, ?, ?)", {++id, code, "Area " + code});
    }
    // Gives null when no area is stored; the window is then not made.
    WeightTemplateWindow* openTemplate() { return WeightTemplateWindow::ShowItemWeightTemplate(ctx, frame); }
};

TEST_P(ItemWeightSheetsTest, TableFormOfOneArea) {
    if (IsSkipped() || HasFatalFailure())
        return;
    store({{"01.1.1", "AR01", 10.0}, {"01.1.2", "AR01", 20.5}, {"01.1.3", "AR01", 30.0}});
    showTable();
    // Three fixed columns come first, then one column for each area. Whole weights show no
    // decimals: 10.0 is "10", while 20.5 stays "20.5".
    EXPECT_EQ(sheetRows(), QStringList({"COICOP-ICP|Level|Description|AR01", "01.1.1|6|Item 01.1.1|10",
                                        "01.1.2|6|Item 01.1.2|20.5", "01.1.3|6|Item 01.1.3|30"}));
    EXPECT_EQ(book().colWidth(1), 3800);
    EXPECT_EQ(book().colWidth(2), 2000);
    EXPECT_EQ(book().colWidth(3), 12000);
    EXPECT_EQ(book().format(1, 4).align, HAlign::Center);
    EXPECT_TRUE(book().format(1, 4).bold);
    // Row 3 stands for the body of the table: codes to the right, levels centred, unlike the bold
    // centred area heading in row 1.
    EXPECT_EQ(book().format(3, 1).align, HAlign::Right);
    EXPECT_EQ(book().format(3, 2).align, HAlign::Center);
    EXPECT_EQ(book().selectionText(), "A1");
    // Read back, the sheet is an item-weight sheet.
    QList<QVariantList> block = book().copyToArray(1, 1, 1, 4, 4);
    // A blank row of four cells follows the four rows of the sheet; the kind must be recognised
    // with it there.
    block << QVariantList(4);
    // Only the cells are passed in, so the kind of sheet is told from its contents and not from
    // how the window was opened.
    EXPECT_EQ(WorksheetWindow::WhatIsThisSh(block), WorksheetWindow::ItemWeights);
}

// A Null weight is an empty cell, not 0: saved back, it stays Null.
TEST_P(ItemWeightSheetsTest, AnEmptyStoredWeightShowsAnEmptyCell) {
    if (IsSkipped() || HasFatalFailure())
        return;
    store({{"01.1.1", "AR01", 1.0},
           {"01.1.2", "AR01", 2.0},
           {"01.1.3", "AR01", 3.0},
           {"01.1.1", "AR02", 4.0},
           {"01.1.2", "AR02", QVariant()},
           {"01.1.3", "AR02", 6.0}});
    showTable();
    EXPECT_EQ(sheetRows(), QStringList({"COICOP-ICP|Level|Description|AR01|AR02", "01.1.1|6|Item 01.1.1|1|4",
                                        "01.1.2|6|Item 01.1.2|2|", "01.1.3|6|Item 01.1.3|3|6"}));
    // An empty text alone would not tell Null from an empty string, so the value itself is
    // checked. Row 3 is item 01.1.2, and column 5 is AR02, the second area after the three fixed
    // columns.
    EXPECT_TRUE(book().value(3, 5).isNull());
}

TEST_P(ItemWeightSheetsTest, ThreeAreasOfTwoItems) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // The weights are stored area by area but read across: B's 3.0 for item 01 belongs in row 2,
    // column 5, between A's 1 and C's 5.
    store({{"01", "A", 1.0}, {"02", "A", 2.0}, {"01", "B", 3.0}, {"02", "B", 4.0}, {"01", "C", 5.0}, {"02", "C", 6.0}});
    showTable();
    EXPECT_EQ(sheetRows(),
              QStringList({"COICOP-ICP|Level|Description|A|B|C", "01|6|Item 01|1|3|5", "02|6|Item 02|2|4|6"}));
}

// Areas of unequal items: each weight stays under its own item; an item an area lacks
// shows an empty cell there (no weight), and an item only a later area holds gets its
// own row.
TEST_P(ItemWeightSheetsTest, AreasOfUnequalItemsArePlacedByItem) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // B lacks 02 and A lacks 04. Filling B's column by position would put its second weight, 5.0,
    // beside item 02; it belongs to item 03 in row 4.
    store({{"01", "A", 1.0}, {"02", "A", 2.0}, {"03", "A", 3.0}, {"01", "B", 4.0}, {"03", "B", 5.0}, {"04", "B", 7.0}});
    showTable();
    EXPECT_EQ(sheetRows(), QStringList({"COICOP-ICP|Level|Description|A|B", "01|6|Item 01|1|4", "02|6|Item 02|2|",
                                        "03|6|Item 03|3|5", "04|6|Item 04||7"}));
}

// The table is the book's whole: nothing of the book before stays around it.
TEST_P(ItemWeightSheetsTest, TableFormStartsFromACleanBookAndSaysWhenNothingIsStored) {
    if (IsSkipped() || HasFatalFailure())
        return;
    showTable();
    EXPECT_EQ(program.texts(), QStringList{"There is no item weight data in the database."});
    // Asked before the first book() call below, which would open a worksheet itself.
    EXPECT_EQ(ChildWindow::openInstance<WorksheetWindow>(), nullptr);
    // One cell far outside the new table, one inside it and an extra sheet: the table must clear
    // the first, overwrite the second and remove the third.
    book().setValue(9, 9, "left behind");
    book().setValue(1, 1, "replaced");
    ASSERT_TRUE(book().insertSheets(2, 1));
    // The writes above count as changes; with the flag cleared the table can replace the book
    // without a question.
    book().setChanged(false);
    store({{"01", "A", 1.0}});
    program.clear();
    showTable();
    EXPECT_TRUE(program.texts().isEmpty());  // no unsaved change to ask about
    EXPECT_EQ(book().text(1, 1), "COICOP-ICP");
    EXPECT_EQ(book().text(9, 9), "");
    EXPECT_EQ(book().sheetCount(), 1);
}

TEST_P(ItemWeightSheetsTest, NoAreaOffersTheAreaList) {
    if (IsSkipped() || HasFatalFailure())
        return;
    int areaLists = 0;
    // A counter stands in for the area list, so the test sees that the command was run without
    // opening a window.
    Commands::provide(CommandId::LoadArea, [&] { ++areaLists; });
    for (auto answer : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Yes}) {
        program.clear();
        // The answer has to be set before the window is asked for, because the question is put
        // during that call. Clearing in each round keeps the count of boxes at one.
        program.answers = {answer};
        EXPECT_EQ(openTemplate(), nullptr);
        ASSERT_EQ(program.boxes.size(), 1);
        EXPECT_EQ(program.boxes[0].text, "No area has been defined. Do you want to add an area.");
        EXPECT_EQ(program.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }
    // Three answers but one call: only Yes leads to the area list. Even then no template window is
    // returned.
    EXPECT_EQ(areaLists, 1);
    EXPECT_TRUE(frame.children.isEmpty());
}

TEST_P(ItemWeightSheetsTest, OpeningShowsTheAreasAndTheItemsOfLevelFive) {
    if (IsSkipped() || HasFatalFailure())
        return;
    addAreas({"AR01", "AR02", "AR03"});
    WeightTemplateWindow* w = openTemplate();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "frmWeightTemp");
    EXPECT_EQ(w->windowTitle(), "Generate Spreadsheet Template for Weights Uplaod");
    EXPECT_EQ(child<QComboBox>(w, "cmbDigit")->currentText(), "5");
    EXPECT_FALSE(child<QCheckBox>(w, "chkLevel")->isChecked());

    auto* areas = child<FlexGrid>(w, "VSArea");
    // The heading, the three areas and a closing "Total" row make five.
    ASSERT_EQ(areas->rows(), 5);
    QStringList codes;
    for (int r = 0; r < areas->rows(); ++r)
        codes << areas->text(r, 0);
    EXPECT_EQ(codes, QStringList({"Area Code", "AR01", "AR02", "AR03", "Total"}));
    // Row 4 is "Total", which starts ticked like the areas. Rows 2 and 4 carry the shade.
    for (int r = 1; r < 5; ++r) {
        EXPECT_EQ(areas->cellChecked(r, 0), kChecked) << r;
        EXPECT_EQ(areas->cellBackColor(r, 0) == kShade, r % 2 == 0) << r;
    }

    auto* items = child<FlexGrid>(w, "vsfg");
    // The expected number is read from the table, so the test doesn't depend on how many products
    // it holds. More than 4 are required because rows 1 to 5 are looked at below.
    const int level5 = scalar("SELECT COUNT(*) FROM tblICPSPD WHERE Digit = 5").toInt();
    ASSERT_GT(level5, 4);
    ASSERT_EQ(items->rows(), level5 + 1);
    EXPECT_EQ(child<QGroupBox>(w, "Frame3")->title(),
              QStringLiteral("ICPSPD Product Coding System - at 5 detail level. Total %1 records ").arg(level5));
    EXPECT_EQ(QStringList({items->text(0, 0), items->text(0, 1), items->text(0, 2), items->text(0, 3)}),
              QStringList({"COICOP-ICP", "COICOP", "Level", "Description"}));
    // The first two columns hold two different codes for the same product: 11.01.11 in the first,
    // 01.1.1 in the second.
    EXPECT_EQ(items->text(1, 0), "11.01.11");
    EXPECT_EQ(items->text(1, 1), "01.1.1");
    EXPECT_EQ(items->text(1, 2), "5");
    EXPECT_EQ(items->text(1, 3), "Bread and cereals");
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(items->cellChecked(r, 0), kChecked) << r;
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(items->cellBackColor(r, c) == kShade, r % 2 == 0) << r << "," << c;
    }
}

// "Add Area" opens the area list; Refresh makes the window again with the areas stored
// since.
TEST_P(ItemWeightSheetsTest, AddAreaOpensTheAreaListAndRefreshReadsTheAreasAgain) {
    if (IsSkipped() || HasFatalFailure())
        return;
    addAreas({"AR01"});
    // Refresh may delete this window. A QPointer then turns null, where a plain pointer would
    // dangle in the checks below.
    QPointer<WeightTemplateWindow> w = openTemplate();
    ASSERT_NE(w, nullptr);
    int areaLists = 0;
    Commands::provide(CommandId::LoadArea, [&areaLists] { ++areaLists; });
    clickButton(w, QStringLiteral("cmdAddArea"));
    EXPECT_EQ(areaLists, 1);

    exec("INSERT INTO tblArea (ID, AreaCode, AreaDesc) VALUES (2, 'AR02', 'Area AR02')");
    clickButton(w, QStringLiteral("cmdRefresh"));
    // Runs the waiting events, so that a close or delete put off to the event loop is done before
    // the old window is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    // QList::value() gives null when there is no second entry, so a Refresh that made no window
    // fails the check below instead of reading past the end.
    auto* again = ChildWindow::openInstances<WeightTemplateWindow>().value(1);  // the one made after it
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, w.data());
    auto* areas = child<FlexGrid>(again, "VSArea");
    QStringList codes;
    for (int r = 0; r < areas->rows(); ++r)
        codes << areas->text(r, 0);
    EXPECT_EQ(codes, QStringList({"Area Code", "AR01", "AR02", "Total"}));
}

TEST_P(ItemWeightSheetsTest, GenerateWritesTheTicksAsATemplate) {
    if (IsSkipped() || HasFatalFailure())
        return;
    addAreas({"AR01", "AR02", "AR03"});
    WeightTemplateWindow* w = openTemplate();
    ASSERT_NE(w, nullptr);
    auto* items = child<FlexGrid>(w, "vsfg");
    // Rows 1 and 2 keep their ticks, which makes a sheet of three rows with the heading.
    for (int r = 3; r < items->rows(); ++r)
        items->setCellChecked(r, 0, kUnchecked);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(program.texts().isEmpty());
    const QString first = items->text(1, 0);
    const QString second = items->text(2, 0);
    EXPECT_EQ(book().lastRow(), 3);
    // Three fixed columns, three areas and "Total" give 7.
    EXPECT_EQ(book().lastCol(), 7);
    // The four bars at the end of a row stand for four empty cells, AR01 to "Total", left for the
    // user to fill. The first heading is "COICOP Code" here, while the table form has
    // "COICOP-ICP".
    const QStringList expectedRows = {"COICOP Code|Level|Description|AR01|AR02|AR03|Total",
                                      first + "|5|" + items->text(1, 3) + "||||",
                                      second + "|5|" + items->text(2, 3) + "||||"};
    EXPECT_EQ(sheetRows(), expectedRows);
    // Codes of digits and points and the level stay texts.
    EXPECT_EQ(book().value(2, 1).typeId(), QMetaType::QString);
    EXPECT_EQ(book().value(2, 2), QVariant(QStringLiteral("5")));
    EXPECT_EQ(book().colWidth(4), 3000);
    EXPECT_EQ(book().colWidth(7), 3000);
    EXPECT_EQ(book().colWidth(3), 12000);
    EXPECT_TRUE(book().format(1, 7).bold);
    EXPECT_EQ(book().selectionText(), "A1");
    EXPECT_FALSE(book().isChanged());  // the program's template, no change of the user's

    // Unticking "Total" leaves it out; the second template replaces the first whole.
    auto* areas = child<FlexGrid>(w, "VSArea");
    // Row 4 is "Total", below the heading and three areas. With item row 2 unticked as well, the
    // new template is smaller than the old one in both directions.
    areas->setCellChecked(4, 0, kUnchecked);
    items->setCellChecked(2, 0, kUnchecked);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    EXPECT_EQ(book().text(1, 6), "AR03");
    // Column 7 held "Total" and row 3 the second item in the first template; leftovers of it would
    // show here.
    EXPECT_EQ(book().text(1, 7), "");
    EXPECT_EQ(book().text(3, 1), "");
    EXPECT_EQ(book().lastRow(), 2);
}

// The ticks turn over by a click on the box, a click beside it in its cell, and Space;
// Generate writes only the items and areas left ticked.
TEST_P(ItemWeightSheetsTest, ClicksAndSpaceUntickWhatGenerateLeavesOut) {
    if (IsSkipped() || HasFatalFailure())
        return;
    addAreas({"AR01", "AR02", "AR03"});
    WeightTemplateWindow* w = openTemplate();
    ASSERT_NE(w, nullptr);
    // The level box has the focus as the window opens; the first click takes it away.
    QApplication::setActiveWindow(w->window());
    auto* items = child<FlexGrid>(w, "vsfg");
    auto* areas = child<FlexGrid>(w, "VSArea");
    ASSERT_GT(items->rows(), 4);
    for (int r = 5; r < items->rows(); ++r)
        items->setCellChecked(r, 0, kUnchecked);  // four items to play with

    // Row 1 is clicked on the box itself, row 3 beside it; both must untick.
    ClickCheckBox(*items, 1, 0);
    EXPECT_EQ(items->cellChecked(1, 0), kUnchecked);
    ClickBesideCheckBox(*items, 3, 0);
    EXPECT_EQ(items->cellChecked(3, 0), kUnchecked);
    // Two clicks bring row 4 back to ticked and leave the focus there for the Space presses that
    // follow.
    ClickCheckBox(*items, 4, 0);
    ClickCheckBox(*items, 4, 0);
    EXPECT_EQ(items->cellChecked(4, 0), kChecked);
    // The key goes to whatever widget has the focus and not straight to the grid, so this also
    // proves that the click moved the focus from the level box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(items->cellChecked(4, 0), kUnchecked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(items->cellChecked(4, 0), kChecked);
    ClickBesideCheckBox(*areas, 2, 0);
    EXPECT_EQ(areas->cellChecked(2, 0), kUnchecked);
    // Two presses tick the area and untick it again, so AR02 ends up left out.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(areas->cellChecked(2, 0), kUnchecked);

    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(program.texts().isEmpty());
    // Items 1 and 3 and area AR02 are gone. The three bars at the end are the empty cells of AR01,
    // AR03 and "Total".
    EXPECT_EQ(sheetRows(), (QStringList{"COICOP Code|Level|Description|AR01|AR03|Total",
                                        items->text(2, 0) + "|5|" + items->text(2, 3) + "|||",
                                        items->text(4, 0) + "|5|" + items->text(4, 3) + "|||"}));
}

// Space turns the row's tick over wherever the focus stands in the row, and no key edits
// a description there: the template carries every description whole.
TEST_P(ItemWeightSheetsTest, SpaceTurnsTheRowsTickWhereverTheFocusIsInTheRow) {
    if (IsSkipped() || HasFatalFailure())
        return;
    addAreas({"AR01"});
    WeightTemplateWindow* w = openTemplate();
    ASSERT_NE(w, nullptr);
    w->resize(900, 600);
    QApplication::setActiveWindow(w->window());
    auto* items = child<FlexGrid>(w, "vsfg");
    ASSERT_GT(items->rows(), 4);
    for (int r = 5; r < items->rows(); ++r)
        items->setCellChecked(r, 0, kUnchecked);
    // The texts of the four rows are kept here and compared after all the keys, to show that only
    // ticks have changed.
    QStringList rowsBefore;
    for (int r = 1; r <= 4; ++r)
        rowsBefore << QStringList{items->text(r, 0), items->text(r, 1), items->text(r, 2), items->text(r, 3)}.join('|');

    // None of these cells lies in the Code column, where the tick is shown. Row 1 comes twice, to
    // try the way back from unticked to ticked, and row 4 is left out as the row nobody touches.
    const struct {
        int row, col;
    } cells[] = {{1, WeightTemplateItemCol::Desc},
                 {2, WeightTemplateItemCol::Level},
                 {3, WeightTemplateItemCol::Coicop},
                 {1, WeightTemplateItemCol::Desc}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(QStringLiteral("row %1, column %2").arg(cell.row).arg(cell.col).toStdString());
        ClickCell(*items, cell.row, cell.col);
        QCoreApplication::processEvents();
        // Read after the click and before the key, so that the comparison measures Space alone,
        // whatever the click did.
        const int before = items->cellChecked(cell.row, WeightTemplateItemCol::Code);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCoreApplication::processEvents();
        EXPECT_EQ(items->cellChecked(cell.row, WeightTemplateItemCol::Code),
                  before == kChecked ? kUnchecked : kChecked);
        // Space must turn the tick without opening an editor on the cell it was pressed in.
        EXPECT_EQ(items->cellEditor(), nullptr);
        // Letters find a row; they type nothing into a description.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xy"));
        EXPECT_EQ(items->cellEditor(), nullptr);
    }
    QStringList rowsAfter;
    for (int r = 1; r <= 4; ++r)
        rowsAfter << QStringList{items->text(r, 0), items->text(r, 1), items->text(r, 2), items->text(r, 3)}.join('|');
    EXPECT_EQ(rowsAfter, rowsBefore);

    // Rows 1 and 4 stay ticked (row 1 turned twice), rows 2 and 3 not.
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_EQ(sheetRows(), (QStringList{"COICOP Code|Level|Description|AR01|Total",
                                        items->text(1, 0) + "|5|" + items->text(1, 3) + "||",
                                        items->text(4, 0) + "|5|" + items->text(4, 3) + "||"}));
    // Guards the comparison above, which would also hold if the descriptions were empty on both
    // sides.
    EXPECT_FALSE(items->text(1, 3).trimmed().isEmpty());
}

TEST_P(ItemWeightSheetsTest, NothingTickedSaysWhatIsMissing) {
    if (IsSkipped() || HasFatalFailure())
        return;
    addAreas({"AR01"});
    WeightTemplateWindow* w = openTemplate();
    ASSERT_NE(w, nullptr);
    auto* areas = child<FlexGrid>(w, "VSArea");
    // Starts below the heading and takes in "Total" too: a ticked "Total" would otherwise remain.
    for (int r = 1; r < areas->rows(); ++r)
        areas->setCellChecked(r, 0, kUnchecked);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    // The items are still ticked at this point, so the areas are the only thing missing.
    EXPECT_EQ(program.texts(), QStringList{"Please select at least an area!"});
    auto* items = child<FlexGrid>(w, "vsfg");
    for (int r = 1; r < items->rows(); ++r)
        items->setCellChecked(r, 0, kUnchecked);
    program.clear();
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    // The areas are still unticked too, yet only the item message comes: the items are checked
    // first, and one message ends the attempt.
    EXPECT_EQ(program.texts(), QStringList{"Please select at lease one Item"});
    // openInstance() only looks for a worksheet; book() would make one and spoil the check.
    EXPECT_EQ(ChildWindow::openInstance<WorksheetWindow>(), nullptr);
}

TEST_P(ItemWeightSheetsTest, MixedLevelsAndALevelChangeTickEveryRowAgain) {
    if (IsSkipped() || HasFatalFailure())
        return;
    addAreas({"AR01"});
    WeightTemplateWindow* w = openTemplate();
    ASSERT_NE(w, nullptr);
    auto* items = child<FlexGrid>(w, "vsfg");
    auto* level = child<QComboBox>(w, "cmbDigit");
    // The entries count from level 1, so index 2 is level 3.
    level->setCurrentIndex(2);
    // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // test has to send it for the grid to load again.
    emit level->activated(2);
    const int level3 = scalar("SELECT COUNT(*) FROM tblICPSPD WHERE Digit = 3").toInt();
    const int upTo3 = scalar("SELECT COUNT(*) FROM tblICPSPD WHERE Digit <= 3").toInt();
    // There must be rows above level 3 in the hierarchy; without them the check box would change
    // nothing and the counts below would prove nothing.
    ASSERT_LT(level3, upTo3);
    EXPECT_EQ(items->rows(), level3 + 1);
    // One tick is taken away so that the loop below can show that loading the rows again ticks
    // them all.
    items->setCellChecked(1, 0, kUnchecked);
    // Ticked, the box brings in all levels up to the chosen one, here 1 to 3; unticked again, it
    // goes back to level 3 alone.
    QTest::mouseClick(child<QCheckBox>(w, "chkLevel"), Qt::LeftButton);
    EXPECT_EQ(items->rows(), upTo3 + 1);
    for (int r = 1; r < items->rows(); ++r)
        EXPECT_EQ(items->cellChecked(r, 0), kChecked) << r;
    QTest::mouseClick(child<QCheckBox>(w, "chkLevel"), Qt::LeftButton);
    EXPECT_EQ(items->rows(), level3 + 1);
    // A typed level that is no number reaches the error reporter; the window stays.
    level->setCurrentText("x");
    // Called directly, because setting the text from code does not send activated().
    w->cmbDigit_Click();
    EXPECT_TRUE(program.saw("cmbDigit, frmWeightTemp"));
    EXPECT_TRUE(w->isVisible());
}

TEST_P(ItemWeightSheetsTest, ALevelWithoutRowsSaysSoInTheCaption) {
    if (IsSkipped() || HasFatalFailure())
        return;
    addAreas({"AR01"});
    WeightTemplateWindow* w = openTemplate();
    ASSERT_NE(w, nullptr);
    const QString frameTitle = child<QGroupBox>(w, "Frame3")->title();
    // An empty result is handed straight to the loading step, so the test needs no level without
    // products.
    w->LoadCoicopGrid(QueryResult());
    EXPECT_EQ(w->windowTitle(), "Nothing has been found in the database");
    // Only the heading row is left.
    EXPECT_EQ(child<FlexGrid>(w, "vsfg")->rows(), 1);
    // The frame keeps its earlier title, count included; the message goes to the window caption
    // alone.
    EXPECT_EQ(child<QGroupBox>(w, "Frame3")->title(), frameTitle);
}

// Edit > Item Weights opened and closed untouched asks nothing: the table it writes is the
// program's, no change of the user's. A weight the user types is one, and closing then
// asks about it.
TEST_P(ItemWeightSheetsTest, OpenedAndClosedUntouchedAsksNothingAnEditAsks) {
    if (IsSkipped() || HasFatalFailure())
        return;
    store({{"01.1.1", "AR01", 10.0}, {"01.1.2", "AR01", 20.5}});
    // Puts the program's own window commands in place, so that the worksheet opens below as it
    // does from the menu.
    CommandTable::provideWindows(ctx, frame);
    // Closes the worksheet through its own Exit item, the path that asks about unsaved changes. It
    // uses EXPECT_NE and a null check because ASSERT_NE can't be used in a function that returns a
    // value.
    auto exitWorksheet = [] {
        WorksheetWindow* worksheet = ChildWindow::openInstance<WorksheetWindow>();
        EXPECT_NE(worksheet, nullptr);
        if (worksheet)
            worksheet->menuItem(QStringLiteral("mnuFileExit"))->trigger();
        return worksheet;
    };
    Commands::run(CommandId::ItemWeights);
    const QPointer<WorksheetWindow> untouched = exitWorksheet();
    EXPECT_TRUE(program.boxes.isEmpty()) << program.texts().join('|').toStdString();
    // Either outcome counts as closed: the window already deleted, or still there but hidden.
    ASSERT_TRUE(!untouched || !untouched->isVisible());
    delete untouched;  // as the main window's area does with a window that closed

    Commands::run(CommandId::ItemWeights);
    WorksheetWindow* edited = ChildWindow::openInstance<WorksheetWindow>();
    ASSERT_NE(edited, nullptr);
    edited->activateWindow();
    // Typed keys reach the sheet only in an active window, so the test waits for that and stops if
    // it does not come.
    ASSERT_TRUE(QTest::qWaitForWindowActive(edited));
    // D2 is row 2, column 4: the weight of item 01.1.1 in AR01, 10 until now.
    TypeIntoSheet(edited, QStringLiteral("D2"), QStringLiteral("12"));
    // Makes sure the typing arrived; otherwise a missing question below could not be told from a
    // missing edit.
    ASSERT_EQ(edited->book().text(2, 4), QStringLiteral("12"));
    // Set before the exit, since the question comes up while the menu item is still running. No
    // closes the worksheet without saving.
    program.answers = {QMessageBox::No};
    exitWorksheet();
    EXPECT_EQ(program.texts(),
              QStringList{QStringLiteral("The worksheet has changes that are not saved. Save them before closing?")});
    EXPECT_FALSE(edited->isVisible());
}

VAD_BOTH_KINDS(ItemWeightSheetsTest);

}  // namespace
