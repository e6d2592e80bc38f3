#pragma once

#include "platform/sheet/sheet_model.h"

#include <QTableView>

class SheetCellDelegate;

// The table view of the active sheet: lettered columns, numbered rows, the sheet's widths,
// heights, hidden rows and columns at its view scale, its merged blocks each shown as
// one cell, editing in the cell, and a
// selection of one or more rectangles with an active cell that it keeps in step with the
// book's. A selection made from the column (row) headers or by selecting all stands for
// whole columns (rows), down (across) to the sheet's end. Ctrl+Home goes to A1, Ctrl+End
// to the last row and column in use, Ctrl+Z takes back the book's last edit, and Escape
// ends the mark of cut cells, which show a dashed frame.
class SheetTableView : public QTableView {
    Q_OBJECT
public:
    explicit SheetTableView(SheetBook* book, QWidget* parent = nullptr);

    SheetBook* book() const { return book_; }
    // The painter of the cells, which knows the text each shows at its column's width.
    SheetCellDelegate* cells() const { return cells_; }

    // Screen sizes at the sheet's view scale, and back.
    int columnPixels(int width256) const;
    int rowPixels(int twips) const;
    int widthForPixels(int pixels) const;  // unscaled pixels to 1/256 of a character

    // Brings a sheet cell into the view.
    void scrollToCell(int row, int col);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;

signals:
    // An entry typed into a cell has been stored (the active cell may have moved on since).
    void entryStored(int row, int col);
    // A person began to type into, or double-clicked, a cell the sheet's protection keeps.
    void typingRefused(int row, int col);

public slots:
    void selectAll() override;

private:
    void applyLayout();
    void pullSelection();
    void pushSelection();
    void moveActive(int rows);
    double digitPixels() const;

    SheetBook* book_;
    SheetModel* model_;
    SheetCellDelegate* cells_;
    bool syncing_ = false;
    bool wholeColumns_ = false;  // the selection came from the headers or select-all
    bool wholeRows_ = false;
};
