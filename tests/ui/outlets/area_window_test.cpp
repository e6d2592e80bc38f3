/*
 * Exercises the window that edits the list of areas, comparing what the grid shows with the rows
 * stored in tblArea and the messages given. The open helper gets the window and points the shared
 * grid at its table, so it has to come before typeCell or a look at the grid. Tests of saving put
 * text straight into cells, while those of the edit mark and of the outlet window use mouse and
 * keyboard to reach the cell editor. Edits are expected in the table after a save or a confirmed
 * delete, and not before.
 */
#include "platform/ui/flex_grid.h"
#include "tests/ui/outlets/outlet_screen.h"
#include "ui/outlets/area_window.h"
#include "ui/outlets/outlet_window.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

class AreaWindowTest : public OutletScreen {
protected:
    // LoadArea may hand back the window that is already open. A refresh puts a new window in place
    // while grid still points into the old one, which is why the refresh test looks up the new
    // grid itself.
    AreaWindow* open() {
        AreaWindow* w = AreaWindow::LoadArea(ctx, *frame);
        grid = child<FlexGrid>(w, "vsfg");
        return w;
    }
    // Ordered by ID and not by code, which lets the save test check that the rows were stored in
    // the order of the grid.
    QList<std::pair<QString, QString>> storedAreas() {
        const QueryResult r = query(QStringLiteral("SELECT AreaCode, AreaDesc FROM tblArea ORDER BY ID"));
        QList<std::pair<QString, QString>> areas;
        for (int i = 0; !r.isEmpty() && i < r.rowCount(); ++i)
            areas.append({r.cell(i, 0).toString(), r.cell(i, 1).toString()});
        return areas;
    }
    // The user types into a cell of the grid.
    void typeCell(int row, int col, const QString& text) {
        grid->setCurrentCell(row, col);
        grid->setValue(row, col, text);
    }
    FlexGrid* grid = nullptr;
};

TEST_P(AreaWindowTest, OpensOnTheStoredAreasShadedEveryOddRow) {
    AreaWindow* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Add/Edit Area to the System"));
    // Row 0 holds the headings, so three stored areas make four rows and the areas are numbered
    // from 1.
    ASSERT_EQ(grid->rows(), 4);
    EXPECT_EQ(grid->text(0, AreaListCol::Name), QStringLiteral("Area Name"));
    EXPECT_EQ(grid->text(0, AreaListCol::Description), QStringLiteral("Area Description"));
    EXPECT_EQ(grid->text(1, AreaListCol::Name), QStringLiteral("AR01"));
    EXPECT_EQ(grid->text(3, AreaListCol::Description), QStringLiteral("Rural Areas"));
    for (int row : {1, 3})
        EXPECT_EQ(grid->cellBackColor(row, 1), QColor(0xF0, 0xF0, 0xF0)) << row;
    EXPECT_NE(grid->cellBackColor(2, 0), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(w->focusWidget(), child<QPushButton>(w, "cmdAdd"));

    // One window edits the list: a second call brings the open one to the front.
    frame->activated.clear();
    AreaWindow* second = open();
    EXPECT_EQ(second, w);
    EXPECT_EQ(ChildWindow::openInstances<AreaWindow>().size(), 1);
    EXPECT_EQ(frame->activated, QList<QWidget*>{w});
    EXPECT_TRUE(w->isVisible());
}

TEST_P(AreaWindowTest, SaveReplacesTheTableWithTheNamedRows) {
    // Rows 0 to 3 are there at the start. Three adds make rows 4, 5 and 6: a description without a
    // name, a name with a leading blank, and a repeated AR01.
    AreaWindow* w = open();
    typeCell(2, 1, QStringLiteral("Towns, edited"));
    clickButton(w, "cmdAdd");
    ASSERT_EQ(grid->rows(), 5);
    EXPECT_EQ(grid->cellBackColor(4, 0), QColor(Qt::white));  // row 4 is even
    typeCell(4, 1, QStringLiteral("A description without a name"));
    clickButton(w, "cmdAdd");
    EXPECT_EQ(grid->cellBackColor(5, 0), QColor(0xF0, 0xF0, 0xF0));
    typeCell(5, 0, QStringLiteral(" AR04"));
    typeCell(5, 1, QStringLiteral("Islands"));
    clickButton(w, "cmdAdd");                // an empty row
    typeCell(6, 0, QStringLiteral("AR01"));  // a second row of the same name
    clickButton(w, "cmdSave");
    // Of the six rows below the headings, row 4 is dropped for want of a name and five are stored
    // in grid order. The leading blank of AR04 is kept, and the repeated AR01 is a row of its own
    // with an empty description.
    EXPECT_EQ(storedAreas(), (QList<std::pair<QString, QString>>{{"AR01", "Capital District"},
                                                                 {"AR02", "Towns, edited"},
                                                                 {"AR03", "Rural Areas"},
                                                                 {" AR04", "Islands"},
                                                                 {"AR01", ""}}));
    EXPECT_EQ(child<QGroupBox>(w, "Frame1")->title(),
              QStringLiteral("Area Information has been saved to the database"));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(grid->rows(), 7);  // the nameless row stays in sight until a refresh

    clickButton(w, "cmdRefresh");
    // Lets the pending events run before the old window is checked and the new one looked up.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    auto* fresh = qobject_cast<AreaWindow*>(frame->activeChild());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(child<FlexGrid>(fresh, "vsfg")->rows(), 6);
}

TEST_P(AreaWindowTest, DeleteAsksAndSavesAtOnce) {
    AreaWindow* w = open();
    // The heading row counts as no selection.
    grid->setCurrentCell(0, 0);
    clickButton(w, "cmdDelete");
    EXPECT_EQ(program.texts(), QStringList{"Select a row to delete"});

    program.clear();
    // An edit in another row than the one to be deleted: answering No must leave it unsaved, and
    // answering Yes must store it along with the deletion.
    typeCell(1, 1, QStringLiteral("Capital, edited"));
    grid->setCurrentCell(2, 0);
    program.answer = QMessageBox::No;
    clickButton(w, "cmdDelete");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Are you sure that you want to delete area AR02?"));
    EXPECT_EQ(boxes[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(grid->rows(), 4);
    EXPECT_EQ(storedAreas().size(), 3);
    EXPECT_EQ(storedAreas()[0].second, QStringLiteral("Capital District"));

    program.answer = QMessageBox::Yes;
    clickButton(w, "cmdDelete");
    EXPECT_EQ(grid->rows(), 3);
    EXPECT_EQ(storedAreas(),
              (QList<std::pair<QString, QString>>{{"AR01", "Capital, edited"}, {"AR03", "Rural Areas"}}));
    // After the save the rows are shaded by their new numbers.
    EXPECT_EQ(grid->cellBackColor(2, 0), QColor(Qt::white));
}

TEST_P(AreaWindowTest, DeletingTheOnlyAreaEmptiesTheTable) {
    exec(QStringLiteral("DELETE FROM tblArea WHERE AreaCode <> 'AR02'"));
    AreaWindow* w = open();
    ASSERT_EQ(grid->rows(), 2);
    grid->setCurrentCell(1, 0);
    program.answer = QMessageBox::Yes;
    clickButton(w, "cmdDelete");
    // With no rows left, the save has nothing to insert but must still clear the table.
    EXPECT_EQ(count(QStringLiteral("tblArea")), 0);
    EXPECT_EQ(child<QGroupBox>(w, "Frame1")->title(),
              QStringLiteral("Area Information has been saved to the database"));
    AreaWindow* empty = open();
    EXPECT_EQ(child<FlexGrid>(empty, "vsfg")->rows(), 1);
}

TEST_P(AreaWindowTest, AFailingSaveLeavesTheTableAsItWas) {
    AreaWindow* w = open();
    typeCell(1, 1, QStringLiteral("Would be lost"));
    clickButton(w, "cmdAdd");
    typeCell(4, 0, QStringLiteral("BAD"));
    // The refused name stands in the last row, behind three good ones. A save that kept its work
    // up to the failure would leave the edited description or lose old rows, so finding the three
    // original rows shows that it was undone as a whole.
    rejectInserts(QStringLiteral("tblArea"), QStringLiteral("AreaCode"), QStringLiteral("BAD"));
    clickButton(w, "cmdSave");
    EXPECT_EQ(storedAreas(), (QList<std::pair<QString, QString>>{{"AR01", "Capital District"},
                                                                 {"AR02", "Other Urban Areas"},
                                                                 {"AR03", "Rural Areas"}}));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("cmdSave_Click, frmAddArea"))) << boxes[0].text.toStdString();
    EXPECT_EQ(child<QGroupBox>(w, "Frame1")->title(), QString());
    EXPECT_EQ(grid->text(1, AreaListCol::Description), QStringLiteral("Would be lost"));  // the edits stay on screen
}

TEST_P(AreaWindowTest, ClickingACellMarksItForEditing) {
    AreaWindow* w = open();
    const QRect cell = grid->cellRect(2, AreaListCol::Description);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(grid->cellBackColor(2, 1), QColor(255, 255, 0));
    EXPECT_EQ(grid->cellForeColor(2, 1), QColor(0, 0, 255));
    EXPECT_TRUE(grid->cellFont(2, 1).bold());
    clickButton(w, "cmdSave");
    EXPECT_NE(grid->cellBackColor(2, 1), QColor(255, 255, 0));
    EXPECT_TRUE(grid->cellFont(2, 1).bold());  // bold stays until a refresh
}

// A click into a cell and Esc, or Enter on the text as it was, leaves the cell as it was
// painted; a changed cell keeps its mark until the save.
TEST_P(AreaWindowTest, ACellLeftAsItWasLosesTheMarkOfItsClick) {
    AreaWindow* w = open();
    QApplication::setActiveWindow(w);
    const QColor yellow(255, 255, 0);
    const QColor before = grid->cellBackColor(2, AreaListCol::Description);
    const auto clickInto = [this](int row, int col) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(row, col).center());
        ASSERT_NE(grid->cellEditor(), nullptr);
        EXPECT_EQ(grid->cellBackColor(row, col), QColor(255, 255, 0));
    };
    // Three ways out of a cell: Esc in row 2, Enter on unchanged text in row 1, and Enter after
    // typing in row 3, which alone keeps the mark.
    clickInto(2, AreaListCol::Description);
    QTest::keyClick(grid->cellEditor(), Qt::Key_Escape);
    EXPECT_EQ(grid->cellEditor(), nullptr);
    EXPECT_EQ(grid->cellBackColor(2, AreaListCol::Description), before);
    EXPECT_FALSE(grid->cellFont(2, AreaListCol::Description).bold());
    clickInto(1, AreaListCol::Description);
    QTest::keyClick(grid->cellEditor(), Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor takes Enter before it commits
    EXPECT_NE(grid->cellBackColor(1, AreaListCol::Description), yellow);
    clickInto(3, AreaListCol::Name);
    QTest::keyClicks(grid->cellEditor(), QStringLiteral("X"));
    QTest::keyClick(grid->cellEditor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->cellBackColor(3, AreaListCol::Name), yellow);
    // As painted: no yellow left in the first two rows' descriptions.
    for (const int row : {1, 2}) {
        // Counts the yellow pixels really drawn, because a colour asked of the grid doesn't prove
        // what is on screen. Row 3 is left out, as its changed name keeps the yellow.
        const QRect cell = grid->cellRect(row, AreaListCol::Description);
        const QImage painted = grid->viewport()->grab(cell).toImage();
        int yellowPixels = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                yellowPixels += painted.pixelColor(x, y) == yellow ? 1 : 0;
        EXPECT_EQ(yellowPixels, 0) << row;
    }
}

// An outlet window opened while no area is stored offers the areas as soon as the area
// list is saved, without a Refresh.
TEST_P(AreaWindowTest, AnOutletWindowFollowsTheAreasSavedInTheAreaList) {
    // Emptied before the outlet window opens, so that its list starts with the hint instead of an
    // area.
    exec(QStringLiteral("DELETE FROM tblArea"));
    OutletWindow* outlet = openNew();
    ASSERT_NE(outlet, nullptr);
    QComboBox* areas = list(outlet, "cmbArea");
    EXPECT_EQ(areas->currentText(), QStringLiteral("Please add areas to the system"));
    AreaWindow* w = open();
    QApplication::setActiveWindow(w);
    clickButton(w, "cmdAdd");
    // The add has to leave an editor open, since the name is typed into it and not set by
    // typeCell.
    ASSERT_NE(grid->cellEditor(), nullptr);
    QTest::keyClicks(grid->cellEditor(), QStringLiteral("AR09"));
    QTest::keyClick(grid->cellEditor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    clickButton(w, "cmdSave");
    ASSERT_EQ(storedAreas().size(), 1);
    // One entry means that the new area took the place of the hint and wasn't added beside it.
    ASSERT_EQ(areas->count(), 1);
    EXPECT_EQ(areas->currentText(), QStringLiteral("AR09"));
    EXPECT_EQ(outlet->AreaName().size(), 1);
}

// A TEST_P suite needs parameter values before its tests can run; this line supplies them.
VAD_BOTH_KINDS(AreaWindowTest);
