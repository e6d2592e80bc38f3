#pragma once

class QFontMetricsF;
class QPagedPaintDevice;
class QString;
class SheetBook;

// The text a cell shows in a room of the given width (in the units of the metrics): a
// number in general form fitted to it (rounded, scientific, or "#"), another number (a
// date among them) whole, or "#" across the room when it does not fit; a text, a Boolean
// or an error as it stands (a text may run on beyond its cell).
QString TextInRoom(const SheetBook& book, int sheet, int row, int col, double room, const QFontMetricsF& metrics);
// Whether a cell's text runs on into the empty cells to its right: a text aligned left.
bool RunsOn(const SheetBook& book, int sheet, int row, int col);
// The column of the cell whose text runs on into the empty cell (row, col), looking left
// up to the first cell that holds a value; 0 for none.
int RunOnSource(const SheetBook& book, int sheet, int row, int col);

// Lays out a sheet on pages: its print area, or the cells from A1 to the last used row
// and column, without hidden rows and columns, at the sheet's widths and heights, with
// the cells' fonts, colours, fills and alignment. Pages go down the rows first, then
// across the columns. Returns the number of pages drawn (0 when the sheet is empty).
int RenderSheet(QPagedPaintDevice& device, const SheetBook& book, int sheet);
