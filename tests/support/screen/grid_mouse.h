#pragma once

class FlexGrid;
class QMenu;
class QString;

// The mouse on a grid as the user uses it: a click on a row or a heading, the right
// button on a row and the pop-up menu it brings, an item of that menu.
void ClickRow(FlexGrid& grid, int row);
void ClickHeading(FlexGrid& grid, int col);
// A click on one cell.
void ClickCell(FlexGrid& grid, int row, int col);
// Drags a heading onto another column's heading.
void DragHeading(FlexGrid& grid, int fromCol, int ontoCol);
// The menu that pops up when the right button goes down over the row; fails the test
// (throws) when none does.
QMenu* RightClickRow(FlexGrid& grid, int row);
// Chooses an item of a popped-up menu by its objectName; the menu closes first.
void ChooseMenuItem(QMenu* menu, const char* item);
// Types text into a cell's editor over what it holds and presses Enter (throws when no
// editor opens).
void TypeIntoCell(FlexGrid& grid, int row, int col, const QString& text);
