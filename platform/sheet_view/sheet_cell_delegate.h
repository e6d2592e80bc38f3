#pragma once

#include <QStyledItemDelegate>

class QTableView;
class SheetBook;

// Paints the cells of the sheet's table view as a spreadsheet shows them: a number in
// general form with the digits that fit its column, another number (a date among them)
// whole or as "#" across the cell, and a text aligned left running on into the empty
// cells to its right; nothing is cut with an ellipsis. A merged block shows its first
// cell's text across the block.
class SheetCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    SheetCellDelegate(SheetBook* book, QTableView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The text a cell shows at its column's (or merged block's) present width.
    QString shownText(int row, int col) const;
    // Pixels between a cell's border and its text, on either side.
    static constexpr int Pad = 2;

private:
    void paintText(QPainter* painter, const QStyleOptionViewItem& option, int row, int col, int left) const;
    int width(int row, int col) const;

    SheetBook* book_;
    QTableView* view_;
};
