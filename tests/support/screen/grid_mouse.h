#pragma once

#include <QRect>

class FlexGrid;
class QMenu;
class QString;

// The mouse on a grid as the user uses it: a click on a row or a heading, the right
// button on a row and the pop-up menu it brings, an item of that menu.
void ClickRow(FlexGrid& grid, int row);
void ClickHeading(FlexGrid& grid, int col);
void DoubleClickHeading(FlexGrid& grid, int col);
// A click on one cell.
void ClickCell(FlexGrid& grid, int row, int col);
// Drags a heading onto another column's heading.
void DragHeading(FlexGrid& grid, int fromCol, int ontoCol);
// The menu that pops up when the right button clicks the row (press and release); fails
// the test (throws) when none does.
QMenu* RightClickRow(FlexGrid& grid, int row);
// The same at a cell.
QMenu* RightClickCell(FlexGrid& grid, int row, int col);
// The menu that pops up when the right button clicks the empty space below the last row;
// null when none does. Throws when the rows leave no space below them.
QMenu* RightClickBelowRows(FlexGrid& grid);
// Chooses an item of a popped-up menu by its objectName with a click of the left
// button on it, then lets the event loop run what the item started. A menu that stays
// open (the item is disabled) is closed with Esc.
void ChooseMenuItem(QMenu* menu, const char* item);
// A click on a cell, then typing over what its editor holds and Enter, each key sent to
// the widget that has the focus (throws when the click opens no editor, or leaves the
// focus elsewhere).
void TypeIntoCell(FlexGrid& grid, int row, int col, const QString& text);
// Where the check box of a cell stands in the grid's viewport, as the style draws it.
QRect CheckBoxRect(FlexGrid& grid, int row, int col);
// A click on a cell's check box itself, and one in the same cell away from the box.
void ClickCheckBox(FlexGrid& grid, int row, int col);
void ClickBesideCheckBox(FlexGrid& grid, int row, int col);
