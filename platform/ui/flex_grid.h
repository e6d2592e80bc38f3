#pragma once

#include <QColor>
#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QTableView>
#include <QTableWidgetSelectionRange>
#include <QVariant>
#include <functional>
#include <memory>

class ColumnTextWidths;
class FlexGridModel;
class FrozenRowsView;
class QHelpEvent;
class QMenu;

// The grid of the system's windows, over Qt's table view and a model that holds each
// row once. Rows and columns count from 0 and the fixed (heading) rows and columns are
// ordinary rows and columns at the top and left, as the windows address them. Each cell
// keeps its raw value; a column's number format only changes what is shown. A cell's
// colours are its own when set; an invalid colour means the cell has none and the grid's
// (or the fixed cells') colours apply.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    // Column alignment codes: 0 left top ... 8 right bottom, 9 general.
    enum Alignment {
        LeftTop = 0,
        LeftCenter = 1,
        LeftBottom = 2,
        CenterTop = 3,
        CenterCenter = 4,
        CenterBottom = 5,
        RightTop = 6,
        RightCenter = 7,
        RightBottom = 8,
        General = 9
    };
    // Column data types that change behaviour: numbers sort by value, Booleans show "Y".
    enum DataType { TypeText = 8, TypeDouble = 5, TypeDate = 7, TypeBoolean = 11 };

    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // The Qt alignment of an alignment code; General follows the value's kind.
    static Qt::Alignment qtAlignment(int code, bool numeric = false);

    // Size and fixed parts.
    void setRows(int rows) { setRowCount(rows); }
    int rows() const { return rowCount(); }
    void setCols(int cols) { setColumnCount(cols); }
    int cols() const { return columnCount(); }
    void setRowCount(int rows);
    int rowCount() const;
    void setColumnCount(int cols);
    int columnCount() const;
    void setFixedRows(int n);
    int fixedRows() const { return fixedRows_; }
    void setFixedCols(int n);
    int fixedCols() const { return fixedCols_; }
    bool isFixedCell(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
    // Empties the grid: no rows, no columns, no merged cells, no column settings.
    void clearGrid();

    // Cell values: the raw value and the text shown for it.
    void setValue(int row, int col, const QVariant& value);
    QVariant value(int row, int col) const;
    QString text(int row, int col) const;
    // Loads rows of values below the fixed rows and right of the fixed columns, making
    // the grid as long as the rows need.
    void loadRows(const QList<QVariantList>& rows);
    // Loads rows of values from row first on, right of the fixed columns, into a grid long
    // enough already: a long table in parts. A row without values takes its list as it
    // comes, shared, not copied.
    void loadRowsAt(int first, QList<QVariantList> rows);
    // A long table's rows load in parts of this many, each a short stretch.
    static constexpr int RowsPerPart = 16384;
    // Makes count rows of a table from its row first on. It runs on threads of its own,
    // for several parts at once: it reads only what nothing changes meanwhile and touches
    // no widget.
    using RowMaker = std::function<QList<QVariantList>(int first, int count)>;
    // Loads count rows from grid row first on in parts that make makes, the grid growing
    // with them to hold each part: the next parts are made beside while one loads, and the event loop
    // turns between the parts and while a part is awaited (the caller keeps its window
    // busy meanwhile). Rows that fit one part are made and loaded at once, with no thread
    // and no turn. loaded, when given, runs after each part is in with the part's grid
    // rows (first row, count): the rows' looks are set there while the next parts are made.
    using PartLoaded = std::function<void(int first, int count)>;
    void loadRowsInParts(int first, int count, const RowMaker& make, const PartLoaded& loaded = {});
    // Runs change, which sets cells of rows r1..r2 and columns c1..c2, with the cells
    // quiet, then tells the view (and the cell signals) once, as a change of that range:
    // a cell changed alone costs the view a layout walk, which a national report would
    // pay millions of times.
    void changeCells(int r1, int c1, int r2, int c2, const std::function<void()>& change);
    // changeCells over rows first..last and columns c1..c2 in parts of RowsPerPart rows,
    // change(r1, r2) setting the cells of one part's rows, the event loop turning between
    // the parts (the caller keeps its window busy meanwhile): the looks of a national
    // table are no single stretch.
    void changeRowsInParts(int first, int last, int c1, int c2, const std::function<void(int r1, int r2)>& change);

    // Columns.
    void setColAlignment(int col, int code);
    int colAlignment(int col) const;
    void setColDataType(int col, int type);
    int colDataType(int col) const;
    void setColFormat(int col, const QString& format);
    QString colFormat(int col) const;
    // Widths as shares of the grid's visible width, kept on resizing until replaced;
    // a column beyond the list keeps its width.
    void setColumnShares(const QList<double>& shares);
    // On the screen a column is never narrower than its widest text (its headings and
    // values, each in its own font, with the room a cell keeps beside its text): every
    // grid starts so. In a grid of numbers too wide for its view, the columns of texts
    // give their width to the numbers, as far as their headings let them, their cut
    // texts showing whole under the pointer. The widths of the shares (or, for a column without one, the width
    // the window set, else the default width) grow to it, an extended last column still reaches the right edge, and a horizontal
    // scroll bar takes what does not fit. Rows are measured as they come in, a part of a
    // long table at a time. A column the user has sized keeps the user's width. The
    // widths layouts count (colWidth: the print, the HTML page) stay those of the shares.
    void setColumnsFitText(bool on);
    bool columnsFitText() const { return fitText_; }
    // A column of keys (codes, IDs, months): fitting texts, its keys show whole as its
    // headings do, and only the other texts give way to the numbers: descriptions, and
    // names, which a column of keys may hold too (an outlet's number and name, words
    // apart: IsKeyText).
    void setColKey(int col, bool key = true);
    bool colKey(int col) const { return keyCols_.contains(col); }
    // A key is one word: a code, an ID or a month.
    static bool IsKeyText(const QString& text);
    // The width a column's widest text takes with the room beside it, measured now: what a
    // small grid needs of each column to show its texts whole without a scroll bar.
    int textWidth(int col);
    // Hides or shows a column; a hidden column keeps the width it had for layouts
    // that count it (colWidth), while the view shows it at none.
    void setColHidden(int col, bool hidden);
    int colWidth(int col) const;
    void setExtendLastCol(bool on);
    void setEditable(bool on);

    // Cell looks (a range form covers rows r1..r2 and columns c1..c2).
    void setCellBackColor(int row, int col, const QColor& color);
    QColor cellBackColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& color);
    QColor cellForeColor(int row, int col) const;
    void setCellBold(int row, int col, bool on);
    void setCellUnderline(int row, int col, bool on);
    void setCellFontName(int row, int col, const QString& name);
    void setCellFontSize(int row, int col, double points);
    QFont cellFont(int row, int col) const;
    // A picture drawn in a cell, placed by an alignment code; a null picture takes it
    // away.
    void setCellPicture(int row, int col, const QPixmap& picture, int alignment = RightCenter);
    QPixmap cellPicture(int row, int col) const;
    void setRangeBackColor(int r1, int c1, int r2, int c2, const QColor& color);
    void setRangeForeColor(int r1, int c1, int r2, int c2, const QColor& color);
    void setRangeBold(int r1, int c1, int r2, int c2, bool on);
    void setRangeAlignment(int r1, int c1, int r2, int c2, int code);

    // The grid's colours and font, and those of the fixed cells.
    QColor backColor() const { return backColor_; }
    QColor gridColor() const { return gridColor_; }
    QColor backColorFixed() const { return backColorFixed_; }
    QColor foreColorFixed() const { return foreColorFixed_; }
    QColor gridColorFixed() const { return gridColorFixed_; }
    void setGridColors(const QColor& back, const QColor& lines);
    QString fontName() const { return font().family(); }

    // Merged cells: the range a cell belongs to (the cell alone when in none).
    void mergeCells(int row, int col, int rowSpan, int colSpan);
    QRect mergedRange(int row, int col) const;

    // Outline: the column that carries it, the bar style (0 none) and per row the node
    // flag and level.
    void setOutline(int col, int bar) {
        outlineCol_ = col;
        outlineBar_ = bar;
    }
    int outlineCol() const { return outlineCol_; }
    int outlineBar() const { return outlineBar_; }
    void setRowOutline(int row, bool isNode, int level);
    bool isSubtotal(int row) const { return outline_.value(row).first; }
    int rowOutlineLevel(int row) const { return outline_.value(row).second; }

    // Sorting by a column's values; the fixed rows stay on top. With the explorer bar on,
    // a click on a fixed row's cell sorts by its column, the second click descending.
    void sortRows(int col, Qt::SortOrder order);
    // The same by several columns, the first deciding first.
    void sortRowsBy(const QList<int>& cols, Qt::SortOrder order);
    void setExplorerBar(bool on) { explorerBar_ = on; }
    // With the explorer bar, lets the user drag a column by its fixed-row cell to
    // another place.
    void setColumnsMovable(bool on) { columnsMovable_ = on; }
    // Moves a column with its cells, looks and settings to the place of column to; the
    // columns between shift by one. Merged cells stay where they are, so a grid that
    // has some keeps its columns.
    void moveColumn(int from, int to);

    // Reordering the shown columns: with it on, dragging a fixed row's cell onto another
    // column shows the column there (a click still sorts). Unlike setColumnsMovable, a
    // column keeps its number and cells wherever it is shown, so hosts that read cells
    // by column number need not follow the moves; its position is where it stands on
    // screen, 0 the leftmost.
    void setColumnOrderMovable(bool on) { columnOrderMovable_ = on; }
    // Resizing columns: with it on, dragging the right edge of a fixed row's cell sets
    // the column's width, which then stays when the grid is resized.
    void setUserResizing(bool on);
    int colPosition(int col) const;
    int colAtPosition(int position) const;
    void showColumnAt(int col, int position);

    // Writes every row and column, fixed and hidden ones included, as tab-separated
    // shown texts, one line per row, the columns in the order they are shown. False
    // when the file cannot be written, with the reason in error; nothing is left of a
    // file that failed.
    bool saveGrid(const QString& path, QString* error = nullptr) const;

    // A check box in a cell: 1 checked, 2 unchecked, 0 none. With checkOnClick on, a
    // click anywhere in a cell that holds one turns it over once and checkToggled
    // follows; Space on the current cell does the same in every grid. Otherwise the
    // mouse leaves the box to the host.
    void setCellChecked(int row, int col, int state);
    int cellChecked(int row, int col) const;
    void setCheckOnClick(bool on) { checkOnClick_ = on; }
    // With a row's check column set, Space anywhere in a row turns over the box of that
    // column in the row instead of acting on the current cell; -1 (the default) for none.
    void setRowCheckColumn(int col) { rowCheckCol_ = col; }
    // Data kept with a cell and not shown (a note).
    void setCellData(int row, int col, const QVariant& data);
    QVariant cellData(int row, int col) const;
    // Where a cell stands in the viewport. The fixed rows stay at its top while the other
    // rows scroll under them: there the cells, the rows and the places are theirs.
    QRect cellRect(int row, int col) const;
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& pos) const override;
    int rowAt(int y) const;
    // Scrolls so that the cell shows, below the fixed rows.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // Scrolls the grid so that the cell shows.
    void scrollToCell(int row, int col, ScrollHint hint = EnsureVisible);
    // A cell that opens no editor and whose check box the user does not turn: the host
    // turns it, if it wants, on the grid's click signals.
    void setCellReadOnly(int row, int col, bool on);

    // The menu of the right mouse button, the one way a grid pops a menu up. With one set,
    // a right press asks menuFor for the menu of the cell under the pointer (row and col
    // -1 when the press is over no cell). When it gives one, that cell's row is selected
    // first, as a left click selects it (a selection that holds the row already stays, the
    // cell becoming the current one), so that every item acts on the row under the
    // pointer; then the menu pops up there. The right button does nothing else in such a
    // grid.
    using MenuFor = std::function<QMenu*(int row, int col)>;
    void setRowMenu(MenuFor menuFor) { menuFor_ = std::move(menuFor); }

    // The current cell (-1 when none) and the selection, by rows and columns.
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int col);
    QList<QTableWidgetSelectionRange> selectedRanges() const;
    void setRangeSelected(const QTableWidgetSelectionRange& range, bool select);
    // A widget shown over a cell (a button at its edge); removing it deletes it.
    void setCellWidget(int row, int col, QWidget* widget);
    QWidget* cellWidget(int row, int col) const;
    void removeCellWidget(int row, int col);

    // A row put in or taken out among others; the outline of the rows around it moves
    // with them.
    void insertGridRow(int row);
    void removeGridRow(int row);
    // The same without the outline.
    void insertRow(int row);
    void removeRow(int row);

    // With the outline tree on, every node of the outline column shows a mark that folds
    // the rows below it (those of a deeper level) and unfolds them again.
    void setOutlineTree(bool on);
    void setRowCollapsed(int row, bool collapsed);
    bool isRowCollapsed(int row) const { return collapsed_.contains(row); }
    // Folds (or unfolds) every node of that outline level at once, as a grid filled with
    // its nodes folded shows them.
    void setNodesCollapsed(int level, bool collapsed);

    // Editing (all off by default). With editAsText on, every cell is edited in a line
    // editor and what is typed is stored as text. The filter, when set, refuses the cells
    // it answers false for: no editor opens on them. The validator, when set, is asked when
    // an editor closes with its text: false, and the editor stays open, the cell as it was,
    // with the focus, and a click elsewhere in the grid does nothing until the text is
    // changed or dropped (Esc).
    // editCell opens the editor on a cell at once (whatever the editable state) with its
    // text selected; cellEditor is the open line editor, or null. finishEdit ends an open
    // edit: the text is kept when the validator takes it, else dropped (false then).
    void setEditAsText(bool on) { editAsText_ = on; }
    bool editAsText() const { return editAsText_; }
    void setEditFilter(std::function<bool(int row, int col)> filter) { editFilter_ = std::move(filter); }
    bool mayEdit(int row, int col) const { return !editFilter_ || editFilter_(row, col); }
    void setEditValidator(std::function<bool(int row, int col, const QString& text)> validator) {
        editValidator_ = std::move(validator);
    }
    void editCell(int row, int col);
    // The cells that take what is typed, when not every cell does: Tab and Shift+Tab move
    // to the next and the previous of them along the rows (past the last, the focus leaves
    // the grid), and Enter, once the grid took the text, down to the next of them in its
    // column. Without them Tab moves to every cell and Enter stays on its cell.
    void setEntryCells(std::function<bool(int row, int col)> cells) { entryCells_ = std::move(cells); }
    QLineEdit* cellEditor() const { return qobject_cast<QLineEdit*>(editor_.data()); }
    bool finishEdit();
    // Closes an open editor and drops its text without a word to the host: for a window
    // that is being destroyed, whose handlers must not run any more.
    void dropEdit();

signals:
    // A person's clicks on a cell, and the mouse over one (with mouse tracking on).
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);
    void cellEntered(int row, int col);
    // A cell's value or look changed (a range changed at once reports its first cell).
    void cellChanged(int row, int col);
    // A mouse button went down over the grid (after the grid took the press).
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    // The user drags column col to position: a slot may change the position (the
    // column's own position leaves it where it is).
    void beforeMoveColumn(int col, int* position);
    void afterMoveColumn(int col, int position);

    // An editor has opened on the cell.
    void startEdit(int row, int col);
    // A key went down in the open editor of the cell.
    void keyDownEdit(int row, int col, int key, Qt::KeyboardModifiers modifiers);
    // A key typed into the open editor changed its text.
    void cellEdit(int row, int col);
    // The edited text stands in the cell and the editor has closed.
    void afterEdit(int row, int col);
    // The editor of the cell has closed, its text taken (after afterEdit) or dropped (Esc).
    void editClosed(int row, int col);
    // A click or Space turned a cell's check box over.
    void checkToggled(int row, int col);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    class Delegate;
    // The delegate that draws pictures and the outline tree and runs the editing hooks.
    void installDelegate();
    // The delegate opened an editor on a cell: it becomes the open editor and its keys
    // and edits are reported.
    void editorOpened(QWidget* editor, const QModelIndex& index);
    // Closes the editor without asking the validator; afterEdit follows when its text
    // went into the cell.
    void endEdit(QWidget* editor, QAbstractItemDelegate::EndEditHint hint);
    QModelIndex cellIndex(int row, int col) const;

    // The room the outline tree takes at the left of a cell, and whether a row has rows
    // of a deeper level below it.
    int outlineIndent(int row, int col) const;
    bool hasChildRows(int row) const;
    // A press on a fold mark of the outline tree folds or unfolds its rows; true when it did.
    bool foldAtMark(QMouseEvent* event);
    void applyCollapse();
    // Sets the columns' widths: the shares' and, fitting texts, the texts'.
    void layOutColumns();
    // A column's width was set from outside the grid's own lay-out.
    void widthSet(int col, int width);
    // Each column's width by the shares, the default or the user's drag, with the last
    // shown column reaching the right edge when extended; withTexts, never narrower than
    // the column's widest text.
    QList<int> fittedWidths(bool withTexts) const;
    // In a grid of numbers wider than its view, the columns of texts (descriptions) are
    // cut, the widest first, to leave the numbers their room; each keeps its headings'
    // width and a short text's. A cut text shows whole under the pointer.
    void giveNumbersRoom(QList<int>& widths) const;
    // The room a cell keeps beside its text, with a check box or without.
    double besideText(bool check) const;
    // The pointer rests over a cell whose text its column cuts: the whole text shows in a
    // tip. False when the cell's text shows whole.
    bool cutTipAt(const QHelpEvent& event);
    // Measures the texts changed since they were last measured (and the whole columns
    // waiting for it) and widens the columns they no longer fit.
    void fitText();
    // The column whose right edge lies under pos in a fixed row; -1 when none.
    int edgeColumnAt(const QPoint& pos) const;
    // Resizing and moving by the headings: true when the mouse event was theirs.
    bool headingMouse(QMouseEvent* event);
    void dropColumn(int col, const QPoint& pos);
    void onCellClicked(int row, int col);
    void toggleCheck(int row, int col);
    // A right press in a grid with a menu: true when it was the menu's.
    bool menuMouse(QMouseEvent* event);
    // Makes a cell the current one as the pointer reaches it for the menu.
    void pointAt(int row, int col);
    // Runs a press's change of the current cell without scrolling: the row the user
    // clicks stays under the pointer, also the last one, shown in part.
    void inPlace(const std::function<void()>& change);

    FlexGridModel* cells_;
    FrozenRowsView* frozen_ = nullptr;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int outlineCol_ = 0;
    int outlineBar_ = 0;
    bool explorerBar_ = false;
    bool columnOrderMovable_ = false;
    int draggedCol_ = -1;
    bool userResizing_ = false;
    int resizedCol_ = -1;
    bool columnsMovable_ = false;
    int dragFrom_ = -1;  // the column whose heading a drag holds
    QPoint dragStart_;
    bool dragging_ = false;
    bool dropping_ = false;  // the release that ends a drag is no click on a heading
    int lastSortCol_ = -1;
    Qt::SortOrder lastSortOrder_ = Qt::DescendingOrder;
    QColor backColor_;
    QColor gridColor_;
    QColor backColorFixed_;
    QColor foreColorFixed_;
    QColor gridColorFixed_;
    QList<double> shares_;
    bool extendLastCol_ = false;
    bool fitText_ = false;
    std::unique_ptr<ColumnTextWidths> textWidths_;
    QSet<int> wholeColumnsToFit_;  // columns to measure whole (shown again, new format)
    QHash<int, int> userWidths_;   // fitting texts: widths that stand since the user sized a column
    QHash<int, int> setWidths_;    // fitting texts: the widths the window set, which texts may widen
    bool layingOut_ = false;       // the grid sets the columns' widths itself
    QSet<int> userSized_;          // the columns the user sized, which keep the user's width
    QSet<int> keyCols_;            // columns whose values show whole (setColKey)
    QHash<int, int> colAlign_;
    QHash<int, int> colType_;
    QHash<int, QString> colFormat_;
    QHash<int, int> hiddenWidth_;
    QHash<int, QPair<bool, int>> outline_;
    QList<QRect> merged_;
    QSet<int> collapsed_;
    bool outlineTree_ = false;
    bool checkOnClick_ = false;
    int rowCheckCol_ = -1;
    bool editAsText_ = false;
    std::function<bool(int, int)> editFilter_;
    std::function<bool(int, int, const QString&)> editValidator_;
    std::function<bool(int, int)> entryCells_;
    MenuFor menuFor_;
    QPointer<QWidget> editor_;       // the open editor; empties itself when it goes, with the grid too
    QPersistentModelIndex editing_;  // its cell
    bool editRefused_ = false;       // the validator kept the editor open
    bool holdsRefused_ = false;      // the open editor holds a text the validator refused
    QPoint edited_{-1, -1};          // the cell whose editor wrote its text (column, row)
};
