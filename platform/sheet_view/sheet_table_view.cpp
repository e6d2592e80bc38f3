/*
 * Shows the book's active sheet as a table and carries layout and selection between the two.
 * applyLayout brings sizes, hidden lines and merged blocks to the table, and sizes dragged in the
 * headers go back in the workbook's units. pullSelection takes the selection from the book and
 * pushSelection gives it back; syncing_ marks a transfer under way, so that handlers do not return
 * it to where it came from. The model holds only a part of the sheet, so ensureShown comes before
 * an index that may lie outside it. The table counts rows and columns from 0, the book from 1.
 */
#include "platform/sheet_view/sheet_table_view.h"

#include "platform/sheet/sheet_xlsx_file.h"
#include "platform/sheet_view/sheet_cell_delegate.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

using CellAddress::MaxCol;
using CellAddress::MaxRow;

SheetTableView::SheetTableView(SheetBook* book, QWidget* parent)
    : QTableView(parent), book_(book), model_(new SheetModel(book, this)), cells_(new SheetCellDelegate(book, this)) {
    setModel(model_);
    setItemDelegate(cells_);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setWordWrap(false);
    // A header's own minimum would otherwise widen narrow columns and low rows, above all at a
    // small view scale.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    // The table selects the header's line before these run: tell the book again, whole.
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this] {
        // With 100 rows in the model, a pressed column may have reached the book as rows 1 to 100;
        // with the flag set, the second push extends it to MaxRow.
        wholeColumns_ = true;
        pushSelection();
    });
    connect(verticalHeader(), &QHeaderView::sectionPressed, this, [this] {
        wholeRows_ = true;
        pushSelection();
    });
    connect(model_, &SheetModel::layoutReset, this, [this] {
        applyLayout();
        pullSelection();
    });
    // New lines need their sizes and hidden state, and a merged block cut off at the former edge
    // can now span more of them.
    connect(model_, &QAbstractItemModel::rowsInserted, this, &SheetTableView::applyLayout);
    connect(model_, &QAbstractItemModel::columnsInserted, this, &SheetTableView::applyLayout);
    connect(book_, &SheetBook::sizesChanged, this, [this](int sheet) {
        if (sheet == book_->activeSheet()) {
            applyLayout();
            viewport()->update();  // fonts follow the view scale
        }
    });
    connect(book_, &SheetBook::cutMarkChanged, viewport(), qOverload<>(&QWidget::update));
    connect(book_, &SheetBook::selectionChanged, this, [this](int sheet) {
        if (sheet == book_->activeSheet())
            pullSelection();
    });
    // Sizes the user drags become the sheet's own.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // A section being hidden is reported with size 0, which must not be stored as a width.
        // Other sizes are brought back to a scale of 100 first: 150 pixels at 150 count as 100.
        if (!syncing_ && size > 0)
            book_->setColWidth(section + 1, section + 1,
                               widthForPixels(int(std::lround(size * 100.0 / book_->viewScale()))));
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Pixels become points and then twentieths of a point: 40 pixels at scale 200 and 96 dpi
        // are 20 unscaled pixels, 15 points, and are stored as 300.
        if (!syncing_ && size > 0)
            book_->setRowHeight(section + 1, section + 1,
                                int(std::lround(size * 100.0 / book_->viewScale() * 72.0 / logicalDpiY() * 20)));
    });
    applyLayout();
    pullSelection();
}

// Workbooks measure columns in digits of the book's default font (that of the cells with
// no format of their own), as LibreOffice lays them out.
double SheetTableView::digitPixels() const {
    const double d =
        QFontMetricsF(SheetModel::fontOf(book_->formats().first()), this).horizontalAdvance(QLatin1Char('0'));
    // The fallback also keeps widthForPixels from dividing by zero.
    return d > 0 ? d : 7;
}

// A column is as wide as a workbook stores it (its characters with their padding) in
// digits of the book's default font.
int SheetTableView::columnPixels(int width256) const {
    if (width256 <= 0)
        return 0;
    return int(std::lround(StoredColumnWidth(width256) * digitPixels() * book_->viewScale() / 100.0));
}

int SheetTableView::rowPixels(int twips) const {
    // The reverse of the conversion for a dragged row: 300 twips are 15 points, 20 pixels at 96
    // dpi, and 30 at a view scale of 150.
    return int(std::lround(twips / 20.0 * logicalDpiY() / 72.0 * book_->viewScale() / 100.0));
}

// Expects pixels at a scale of 100; the caller has already divided the view scale out.
int SheetTableView::widthForPixels(int pixels) const { return ColumnWidthFromDigits(pixels / digitPixels()); }

void SheetTableView::applyLayout() {
    syncing_ = true;
    const SheetData& s = book_->sheet(book_->activeSheet());
    const int rows = model_->rowCount(), cols = model_->columnCount();
    QFont headerFont = SheetModel::fontOf(CellFormat(), book_->viewScale());
    horizontalHeader()->setFont(headerFont);
    verticalHeader()->setFont(headerFont);
    // A new default size also resizes the visible sections already there, so the sheet's own sizes
    // must be set after it.
    horizontalHeader()->setDefaultSectionSize(columnPixels(s.defaultColWidth));
    verticalHeader()->setDefaultSectionSize(rowPixels(s.defaultRowHeight));
    for (int c = 0; c < cols; ++c) {
        setColumnWidth(c, columnPixels(s.colWidth(c + 1)));
        setColumnHidden(c, s.hiddenCols.contains(c + 1));
    }
    // Stopping at the first row past the model relies on the keys coming in ascending order.
    for (auto it = s.rowHeights.cbegin(); it != s.rowHeights.cend() && it.key() <= rows; ++it)
        setRowHeight(it.key() - 1, rowPixels(it.value()));
    // Rows left hidden by another sheet are shown again here; a row already in the right state is
    // not touched, which spares the header needless work.
    for (int r = 0; r < rows; ++r)
        if (isRowHidden(r) != s.hiddenRows.contains(r + 1))
            setRowHidden(r, s.hiddenRows.contains(r + 1));
    // Merged blocks as one cell, as far as the shown part reaches.
    clearSpans();
    for (const CellRange& m : s.merges) {
        const int lastRow = std::min(m.row2, rows), lastCol = std::min(m.col2, cols);
        // With 100 rows in the model, a block over rows 99 to 120 gets a span of 2 rows. One that
        // is cut down to a single cell needs no span.
        if (m.row1 <= rows && m.col1 <= cols && (lastRow > m.row1 || lastCol > m.col1))
            setSpan(m.row1 - 1, m.col1 - 1, lastRow - m.row1 + 1, lastCol - m.col1 + 1);
    }
    syncing_ = false;
}

void SheetTableView::pullSelection() {
    if (syncing_)
        return;
    syncing_ = true;
    const SheetSelection& sel = book_->selection();
    // This may add rows and columns, so the counts are read only afterwards.
    model_->ensureShown(sel.activeRow, sel.activeCol);
    const int rows = model_->rowCount(), cols = model_->columnCount();
    QItemSelection items;
    for (const CellRange& r : sel.ranges) {
        // Ends beyond the model are drawn in to its last line: with 100 rows, a whole column ends
        // at index 99.
        const int r1 = std::min(r.row1, rows) - 1, r2 = std::min(r.row2, rows) - 1;
        const int c1 = std::min(r.col1, cols) - 1, c2 = std::min(r.col2, cols) - 1;
        items.select(model_->index(r1, c1), model_->index(r2, c2));
    }
    // NoUpdate moves the current cell without changing the selection, which the next call then
    // replaces in one step.
    selectionModel()->setCurrentIndex(model_->index(sel.activeRow - 1, sel.activeCol - 1),
                                      QItemSelectionModel::NoUpdate);
    selectionModel()->select(items, QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
}

void SheetTableView::pushSelection() {
    if (syncing_ || !selectionModel())
        return;
    const int rows = model_->rowCount(), cols = model_->columnCount();
    SheetSelection sel;
    sel.ranges.clear();
    for (const QItemSelectionRange& r : selectionModel()->selection()) {
        CellRange range{r.top() + 1, r.left() + 1, r.bottom() + 1, r.right() + 1};
        // Both conditions are needed: a block dragged over all the rows in the model without the
        // flag keeps its real last row.
        if (wholeColumns_ && r.top() == 0 && r.bottom() == rows - 1)
            range.row2 = MaxRow;
        if (wholeRows_ && r.left() == 0 && r.right() == cols - 1)
            range.col2 = MaxCol;
        sel.ranges.append(range);
    }
    const QModelIndex current = currentIndex();
    sel.activeRow = current.isValid() ? current.row() + 1 : 1;
    sel.activeCol = current.isValid() ? current.column() + 1 : 1;
    // The book is given at least one range, if need be the active cell alone.
    if (sel.ranges.isEmpty())
        sel.ranges = {CellRange{sel.activeRow, sel.activeCol, sel.activeRow, sel.activeCol}};
    // The book's selectionChanged signal leads back to pullSelection, which returns at once while
    // this is set.
    syncing_ = true;
    book_->setSelection(sel);
    syncing_ = false;
}

void SheetTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    pushSelection();
}

void SheetTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Reaching the edge of the shown part shows more of the sheet.
    if (current.isValid() && !syncing_) {
        // With 100 rows, reaching index 98 asks for row 149, which is 50 beyond the current one.
        // Moves made under syncing_ do not extend the model.
        if (current.row() >= model_->rowCount() - 2)
            model_->ensureShown(current.row() + 1 + 50, 1);
        if (current.column() >= model_->columnCount() - 2)
            model_->growColumns(10);
    }
    pushSelection();
}

void SheetTableView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // The test of dx keeps a purely vertical scroll from adding columns when the horizontal bar
    // happens to stand at its end.
    if (dx != 0 && horizontalScrollBar()->value() == horizontalScrollBar()->maximum())
        model_->growColumns(10);
}

void SheetTableView::mousePressEvent(QMouseEvent* event) {
    // A press among the cells starts an ordinary selection. The flags must be cleared before the
    // base class changes the selection, as that change is pushed at once.
    wholeColumns_ = wholeRows_ = false;
    QTableView::mousePressEvent(event);
}

void SheetTableView::selectAll() {
    // Set before the base call, whose change of selection is pushed while it runs and should reach
    // MaxRow and MaxCol.
    wholeColumns_ = wholeRows_ = true;
    QTableView::selectAll();
}

void SheetTableView::moveActive(int rows) {
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // The limit is the sheet's, not the model's, so a move can go past the last row in the model;
    // Shift+Enter in the first row stays there.
    const int row = std::clamp(current.row() + rows, 0, MaxRow - 1);
    model_->ensureShown(row + 1, current.column() + 1);
    setCurrentIndex(model_->index(row, current.column()));
}

bool SheetTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (QTableView::edit(index, trigger, event))
        return true;
    // The table passes a refused edit over in silence.
    if (index.isValid() && (trigger & editTriggers()) && book_->isCellProtected(index.row() + 1, index.column() + 1))
        emit typingRefused(index.row() + 1, index.column() + 1);
    return false;
}

void SheetTableView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Undo) && state() != EditingState) {
        book_->undo();
        return;
    }
    // Escape is taken only while a cut mark exists; otherwise it goes on to the table like other
    // keys.
    if (event->key() == Qt::Key_Escape && state() != EditingState && book_->hasCut()) {
        book_->endCut();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        moveActive(event->modifiers() & Qt::ShiftModifier ? -1 : 1);
        return;
    }
    QTableView::keyPressEvent(event);
}

// Cells marked as cut show a dashed frame until the mark ends.
void SheetTableView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    const auto [sheet, range] = book_->cutMark();
    if (sheet != book_->activeSheet() || range.isEmpty())
        return;
    // A frame reaching past the model is closed at its last row or column, and one starting beyond
    // it is not drawn.
    const int lastRow = model_->rowCount(), lastCol = model_->columnCount();
    if (range.row1 > lastRow || range.col1 > lastCol)
        return;
    const QRect first = visualRect(model_->index(range.row1 - 1, range.col1 - 1));
    const QRect last = visualRect(model_->index(std::min(range.row2, lastRow) - 1, std::min(range.col2, lastCol) - 1));
    QPainter painter(viewport());
    QPen pen(palette().color(QPalette::Highlight), 2, Qt::DashLine);
    painter.setPen(pen);
    // Drawn in by one pixel, as half of the pen's width of 2 falls outside the rectangle.
    painter.drawRect(first.united(last).adjusted(1, 1, -1, -1));
}

// Ctrl+Home goes to A1, Ctrl+End to the last row and column the sheet uses.
QModelIndex SheetTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if ((modifiers & Qt::ControlModifier) && (action == MoveHome || action == MoveEnd)) {
        const int row = action == MoveHome ? 1 : book_->lastRow();
        const int col = action == MoveHome ? 1 : book_->lastCol();
        // The last used cell may lie outside the model, where index would give an invalid result
        // and the cursor would not move.
        model_->ensureShown(row, col);
        return model_->index(row - 1, col - 1);
    }
    return QTableView::moveCursor(action, modifiers);
}

// A move by the keys with Ctrl selects as the same move without Ctrl does: the cell it
// reaches, or with Shift the block from where the selection began; the table alone would
// move the active cell and leave the selection behind.
QItemSelectionModel::SelectionFlags SheetTableView::selectionCommand(const QModelIndex& index,
                                                                     const QEvent* event) const {
    if (event && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        static const QList<int> moves = {Qt::Key_Up,   Qt::Key_Down, Qt::Key_Left,   Qt::Key_Right,
                                         Qt::Key_Home, Qt::Key_End,  Qt::Key_PageUp, Qt::Key_PageDown};
        if ((key->modifiers() & Qt::ControlModifier) && moves.contains(key->key()))
            return key->modifiers() & Qt::ShiftModifier ? QItemSelectionModel::SelectCurrent
                                                        : QItemSelectionModel::ClearAndSelect;
    }
    return QTableView::selectionCommand(index, event);
}

void SheetTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Taken before moveActive changes the current cell, so that entryStored names the edited cell
    // and not the one below.
    const QModelIndex edited = currentIndex();
    QTableView::closeEditor(editor, hint);
    // The delegate gives this hint for Enter. Tab and a loss of focus come with others, which do
    // not move down but still count as stored; only the hint for reverting, given on Escape, does
    // not.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        moveActive(1);
    if (hint != QAbstractItemDelegate::RevertModelCache && edited.isValid())
        emit entryStored(edited.row() + 1, edited.column() + 1);
}

void SheetTableView::scrollToCell(int row, int col) {
    model_->ensureShown(row, col);
    scrollTo(model_->index(row - 1, col - 1));
}
