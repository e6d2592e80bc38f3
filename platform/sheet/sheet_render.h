#pragma once

class QPagedPaintDevice;
class SheetBook;

// Lays out a sheet on pages: its print area, or the cells from A1 to the last used row
// and column, without hidden rows and columns, at the sheet's widths and heights, with
// the cells' fonts, colours, fills and alignment. Pages go down the rows first, then
// across the columns. Returns the number of pages drawn (0 when the sheet is empty).
int RenderSheet(QPagedPaintDevice& device, const SheetBook& book, int sheet);
