#pragma once

#include <QTableView>

class FlexGrid;

// The grid's fixed (heading) rows kept at the top while its other rows scroll under
// them: a second view of the grid's cells, laid over the top of the grid's viewport, that
// shows only the fixed rows, with the grid's columns, scrolled across as the grid is. It
// takes no mouse: the grid below answers for the cells it shows.
class FrozenRowsView : public QTableView {
public:
    explicit FrozenRowsView(FlexGrid& grid);

    // Follows the grid: shown while its fixed rows are scrolled above the viewport, with
    // their heights, the columns' widths, order and hiding, and the grid's place across.
    void follow();
    // The height the fixed rows take over the viewport; 0 while the grid shows its own.
    int band() const { return isVisible() ? height() : 0; }
    // The fixed row at y of the viewport while the rows are held; -1 elsewhere.
    int rowAtY(int y) const;
    // Where a fixed row stands over the viewport while the rows are held.
    int rowTop(int row) const { return rowViewportPosition(row); }

    void scrollTo(const QModelIndex&, ScrollHint = EnsureVisible) override {}

private:
    FlexGrid& grid_;
};
