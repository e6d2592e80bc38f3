/*
 * Builds a grid on QTableView whose cells' values and looks live in the model cells_, while the
 * column settings, merged ranges, fixed rows and widths are kept here. Cell changes go through the
 * model and come back as cellChanged. The mouse handlers tell a click on a fixed row, which sorts,
 * from a drag along it, which moves a column. Many settings are keyed by column number, so
 * moveColumn must renumber them and clearGrid must empty them. With fitText_ on, hiding, showing
 * or moving a column ends in a new layout of the widths.
 */
#include "platform/ui/flex_grid.h"

#include "platform/ui/column_text_widths.h"
#include "platform/ui/flex_grid_frozen_rows.h"
#include "platform/ui/flex_grid_model.h"
#include "platform/ui/number_format.h"
#include "platform/ui/updates_paused.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPalette>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTextStream>
#include <algorithm>
#include <numeric>

Qt::Alignment FlexGrid::qtAlignment(int code, bool numeric) {
    switch (code) {
    case FlexGrid::LeftTop: return Qt::AlignLeft | Qt::AlignTop;
    case FlexGrid::LeftCenter: return Qt::AlignLeft | Qt::AlignVCenter;
    case FlexGrid::LeftBottom: return Qt::AlignLeft | Qt::AlignBottom;
    case FlexGrid::CenterTop: return Qt::AlignHCenter | Qt::AlignTop;
    case FlexGrid::CenterCenter: return Qt::AlignCenter;
    case FlexGrid::CenterBottom: return Qt::AlignHCenter | Qt::AlignBottom;
    case FlexGrid::RightTop: return Qt::AlignRight | Qt::AlignTop;
    case FlexGrid::RightCenter: return Qt::AlignRight | Qt::AlignVCenter;
    case FlexGrid::RightBottom: return Qt::AlignRight | Qt::AlignBottom;
    // A code outside the nine aligns by content, numbers to the right and the rest to the left.
    default: return (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}

FlexGrid::FlexGrid(QWidget* parent)
    : QTableView(parent), cells_(new FlexGridModel(*this, this)),
      textWidths_(std::make_unique<ColumnTextWidths>(this)) {
    setModel(cells_);
    // The headers are only hidden: they still hold the column widths, row heights and hidden
    // states, and their resize signal still comes.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The font's height plus 6 pixels, so a font 16 high gives rows of 22.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setEditable(false);
    const QPalette pal = palette();
    backColor_ = pal.color(QPalette::Base);
    gridColor_ = QColor(0xC0, 0xC0, 0xC0);
    backColorFixed_ = pal.color(QPalette::Button);
    foreColorFixed_ = pal.color(QPalette::ButtonText);
    gridColorFixed_ = QColor(0x80, 0x80, 0x80);
    // The cell signals of a person's mouse, as the view reports it.
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit cellClicked(index.row(), index.column()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit cellDoubleClicked(index.row(), index.column()); });
    connect(this, &QAbstractItemView::entered, this,
            [this](const QModelIndex& index) { emit cellEntered(index.row(), index.column()); });
    // Only the top left cell of a changed block is reported, so a block filled at once gives one
    // signal.
    connect(cells_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft) { emit cellChanged(topLeft.row(), topLeft.column()); });
    // Connected first, so the rows are already sorted when other receivers of cellClicked run.
    connect(this, &FlexGrid::cellClicked, this, &FlexGrid::onCellClicked);
    // The header reports widths set by code as well as those a person drags.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int col, int, int width) { widthSet(col, width); });
    installDelegate();
    frozen_ = new FrozenRowsView(*this);
    setColumnsFitText(true);
}

FlexGrid::~FlexGrid() = default;

void FlexGrid::setRowCount(int rows) { cells_->setRowCount(rows); }

int FlexGrid::rowCount() const { return cells_->rowCount(); }

void FlexGrid::setColumnCount(int cols) { cells_->setColumnCount(cols); }

int FlexGrid::columnCount() const { return cells_->columnCount(); }

QModelIndex FlexGrid::cellIndex(int row, int col) const { return cells_->index(row, col); }

void FlexGrid::setFixedRows(int n) {
    fixedRows_ = n;
    // The frozen view gets the ranges that begin in a fixed row, at their full height. With n = 2,
    // a range of three rows from row 1 is among them and one from row 2 is not.
    frozen_->clearSpans();
    for (const QRect& range : std::as_const(merged_))
        if (range.top() < n)
            frozen_->setSpan(range.top(), range.left(), range.height(), range.width());
    frozen_->follow();
    viewport()->update();
}

void FlexGrid::setFixedCols(int n) {
    fixedCols_ = n;
    viewport()->update();
}

void FlexGrid::clearGrid() {
    // Hidden states belong to the headers and not to the model, so they are undone here while the
    // old rows and columns are still counted.
    for (int c = 0; c < columnCount(); ++c)
        setColumnHidden(c, false);
    for (int r = 0; r < rowCount(); ++r)
        setRowHidden(r, false);
    clearSpans();
    frozen_->clearSpans();
    cells_->clear();
    colAlign_.clear();
    colType_.clear();
    colFormat_.clear();
    hiddenWidth_.clear();
    outline_.clear();
    merged_.clear();
    collapsed_.clear();
    shares_.clear();
    // Measured widths are kept by look number and would be wrong for the looks that come after the
    // clearing.
    textWidths_->clear();
    wholeColumnsToFit_.clear();
    userWidths_.clear();
    userSized_.clear();
    keyCols_.clear();
    setWidths_.clear();
    // With no column remembered, the next click on a heading sorts upwards.
    lastSortCol_ = -1;
}

void FlexGrid::setValue(int row, int col, const QVariant& value) { cells_->setValue(row, col, value); }

QVariant FlexGrid::value(int row, int col) const { return cells_->value(row, col); }

// Gives the text as the model displays it, where value gives the cell's raw value.
QString FlexGrid::text(int row, int col) const { return cells_->index(row, col).data(Qt::DisplayRole).toString(); }

void FlexGrid::loadRows(const QList<QVariantList>& rows) {
    const UpdatesPaused paused(*this);
    // Fixed rows are kept and counted on top: one fixed row and 200 loaded rows make 201, filled
    // from row 1.
    setRowCount(fixedRows_ + int(rows.size()));
    loadRowsAt(fixedRows_, rows);
}

void FlexGrid::loadRowsAt(int first, QList<QVariantList> rows) {
    // The last row is worked out from the list's size before changeCells runs the function that
    // moves the list away.
    changeCells(first, fixedCols_, first + int(rows.size()) - 1, columnCount() - 1,
                [&] { cells_->fillValues(first, fixedCols_, std::move(rows)); });
}

void FlexGrid::changeCells(int r1, int c1, int r2, int c2, const std::function<void()>& change) {
    {
        // The blocker silences every signal of the model, so the change may only alter cells: the
        // view would not learn of rows or columns added or removed here.
        const QSignalBlocker quiet(cells_);
        change();
    }
    // Runs after the blocker's scope has ended, or this signal for the whole block would be lost
    // as well.
    cells_->announce(r1, c1, r2, c2);
}

void FlexGrid::setColAlignment(int col, int code) {
    colAlign_[col] = code;
    viewport()->update();
}

// A column that was never given a code answers General.
int FlexGrid::colAlignment(int col) const { return colAlign_.value(col, General); }

void FlexGrid::setColDataType(int col, int type) { colType_[col] = type; }

int FlexGrid::colDataType(int col) const { return colType_.value(col, TypeText); }

void FlexGrid::setColFormat(int col, const QString& format) {
    // A new format can change the width of every text in the column, so the column is noted for
    // measuring whole. The comparison must come before the new format is stored.
    if (fitText_ && colFormat_.value(col) != format)
        wholeColumnsToFit_ << col;
    colFormat_[col] = format;
    viewport()->update();
}

QString FlexGrid::colFormat(int col) const { return colFormat_.value(col); }

void FlexGrid::setColumnShares(const QList<double>& shares) {
    shares_ = shares;
    // Widths kept from earlier sizing are dropped, so that the new shares are laid out without
    // them.
    userWidths_.clear();
    userSized_.clear();
    layOutColumns();
}

void FlexGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    layOutColumns();
}

void FlexGrid::setColHidden(int col, bool hidden) {
    const bool wasHidden = isColumnHidden(col);
    // A hidden column's width reads as 0, so the width is saved before hiding and only when the
    // state changes. A column of 80 hidden twice still answers 80 in colWidth.
    if (hidden && !wasHidden)
        hiddenWidth_[col] = columnWidth(col);
    setColumnHidden(col, hidden);
    if (fitText_ && wasHidden != hidden) {
        // A hidden column is not measured: shown again, it is measured whole.
        if (!hidden)
            wholeColumnsToFit_ << col;
        layOutColumns();
    }
}

int FlexGrid::colWidth(int col) const {
    if (isColumnHidden(col))
        return hiddenWidth_.value(col, 0);
    // When the grid fits texts, the answer comes from fittedWidths and not from the header's
    // present width.
    return fitText_ ? int(fittedWidths(false).value(col)) : columnWidth(col);
}

void FlexGrid::setExtendLastCol(bool on) {
    extendLastCol_ = on;
    // Fitting texts, the grid extends the last column itself: the header's stretch would
    // make it narrower than its text once the columns pass the right edge.
    horizontalHeader()->setStretchLastSection(on && !fitText_);
    if (fitText_)
        layOutColumns();
}

void FlexGrid::setEditable(bool on) {
    // This governs only how a person opens an editor; setValue writes to the cell either way.
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

void FlexGrid::setCellBackColor(int row, int col, const QColor& color) { setRangeBackColor(row, col, row, col, color); }

QColor FlexGrid::cellBackColor(int row, int col) const { return cells_->look(row, col).back; }

void FlexGrid::setCellForeColor(int row, int col, const QColor& color) { setRangeForeColor(row, col, row, col, color); }

QColor FlexGrid::cellForeColor(int row, int col) const { return cells_->look(row, col).fore; }

QFont FlexGrid::cellFont(int row, int col) const {
    const std::optional<QFont>& own = cells_->look(row, col).font;
    // A cell without a font of its own follows the grid's, so a later change of the grid's font
    // reaches it.
    return own ? *own : font();
}

namespace {

// Changes a cell's own font, the grid's when it has none.
std::function<void(CellLook&)> ChangeFont(const QFont& base, const std::function<void(QFont&)>& change) {
    return [base, change](CellLook& look) {
        // The cell gets a full font of its own, copied from the grid's as it was at the call.
        // Changes add up, bold and then underline giving both, but later changes of the grid's
        // font pass the cell by.
        QFont font = look.font ? *look.font : base;
        change(font);
        look.font = font;
    };
}

}  // namespace

void FlexGrid::setCellBold(int row, int col, bool on) { setRangeBold(row, col, row, col, on); }

void FlexGrid::setCellUnderline(int row, int col, bool on) {
    cells_->changeLooks(row, col, row, col, ChangeFont(font(), [on](QFont& f) { f.setUnderline(on); }));
}

void FlexGrid::setCellFontName(int row, int col, const QString& name) {
    cells_->changeLooks(row, col, row, col, ChangeFont(font(), [name](QFont& f) { f.setFamily(name); }));
}

void FlexGrid::setCellFontSize(int row, int col, double points) {
    cells_->changeLooks(row, col, row, col, ChangeFont(font(), [points](QFont& f) { f.setPointSizeF(points); }));
}

void FlexGrid::setRangeBackColor(int r1, int c1, int r2, int c2, const QColor& color) {
    cells_->changeLooks(r1, c1, r2, c2, [&color](CellLook& look) { look.back = color; });
}

void FlexGrid::setRangeForeColor(int r1, int c1, int r2, int c2, const QColor& color) {
    cells_->changeLooks(r1, c1, r2, c2, [&color](CellLook& look) { look.fore = color; });
}

void FlexGrid::setRangeBold(int r1, int c1, int r2, int c2, bool on) {
    cells_->changeLooks(r1, c1, r2, c2, ChangeFont(font(), [on](QFont& f) { f.setBold(on); }));
}

void FlexGrid::setRangeAlignment(int r1, int c1, int r2, int c2, int code) {
    cells_->changeLooks(r1, c1, r2, c2, [code](CellLook& look) { look.alignment = code; });
}

void FlexGrid::setGridColors(const QColor& back, const QColor& lines) {
    backColor_ = back;
    gridColor_ = lines;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, back);
    setPalette(pal);
    // QTableView has no setter for the colour of its lines, so a style sheet gives it; this
    // replaces a style sheet set on the grid before.
    setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(lines.name()));
}

void FlexGrid::mergeCells(int row, int col, int rowSpan, int colSpan) {
    // A QRect holds x before y, so the column comes first here and the row second, as in each use
    // of merged_.
    const QRect range(col, row, colSpan, rowSpan);
    // Older ranges that touch the new one leave the list, so a cell lies in one range at most and
    // mergedRange may return the first it finds.
    merged_.erase(std::remove_if(merged_.begin(), merged_.end(),
                                 [&range](const QRect& r) { return r.intersects(range); }),
                  merged_.end());
    merged_.append(range);
    setSpan(row, col, rowSpan, colSpan);
    if (row < fixedRows_)
        frozen_->setSpan(row, col, rowSpan, colSpan);
}

QRect FlexGrid::mergedRange(int row, int col) const {
    for (const QRect& r : merged_)
        if (r.contains(col, row))
            return r;
    // An unmerged cell answers as a range of one row and one column, which spares callers a
    // special case.
    return QRect(col, row, 1, 1);
}

void FlexGrid::setRowOutline(int row, bool isNode, int level) { outline_[row] = {isNode, level}; }

namespace {

// A cell's value as rows order by it: numbers by value before texts and blanks, either
// way.
struct SortKey {
    bool numeric = false;
    double number = 0;
    QString text;
};

SortKey KeyOf(const QVariant& value) {
    SortKey key;
    key.numeric = ReadNumber(value, &key.number);
    if (!key.numeric)
        key.text = value.toString();
    return key;
}

// Below 0 a first, above 0 b first, 0 alike.
int CompareKeys(const SortKey& a, const SortKey& b, Qt::SortOrder order) {
    // Decided before the order is applied, so numbers lead both ways: 2, 10 and b sort upwards as
    // 2, 10, b and downwards as 10, 2, b.
    if (a.numeric != b.numeric)
        return a.numeric ? -1 : 1;
    const int cmp = a.numeric ? (a.number < b.number   ? -1
                                 : a.number > b.number ? 1
                                                       : 0)
                              : QString::localeAwareCompare(a.text, b.text);
    return order == Qt::AscendingOrder ? cmp : -cmp;
}

}  // namespace

void FlexGrid::sortRows(int col, Qt::SortOrder order) { sortRowsBy({col}, order); }

void FlexGrid::sortRowsBy(const QList<int>& cols, Qt::SortOrder order) {
    const int first = fixedRows_;
    const int count = rowCount() - first;
    if (count < 2 || cols.isEmpty())
        return;
    // One column out of range refuses the whole sort and leaves the rows as they are.
    for (const int col : cols)
        if (col < 0 || col >= columnCount())
            return;
    // Order the rows by the columns' raw values; the cells go with their rows, while the
    // hidden rows stay where they are, as the outline has them.
    const auto n = static_cast<size_t>(count);
    // The keys are read once per row up front, as the sort compares each row many times.
    std::vector<std::vector<SortKey>> keys(n);
    std::vector<bool> hidden(n);
    for (int r = 0; r < count; ++r) {
        for (const int col : cols)
            keys[size_t(r)].push_back(KeyOf(value(first + r, col)));
        hidden[size_t(r)] = isRowHidden(first + r);
    }
    std::vector<int> sorted(n);
    // Holds row offsets from the first unfixed row: values 30, 10, 20 sorted upwards give 1, 2, 0.
    std::iota(sorted.begin(), sorted.end(), 0);
    // Later columns count only where the earlier ones are alike. Rows alike in all of them keep
    // their order, so sorting by one column and then another leaves the first order within the
    // second.
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        for (size_t k = 0; k < size_t(cols.size()); ++k)
            if (const int cmp = CompareKeys(keys[size_t(a)][k], keys[size_t(b)][k], order); cmp != 0)
                return cmp < 0;
        return false;
    });
    cells_->reorderRows(first, sorted);
    // The hidden state is put back by place: if the third place was hidden, whichever row lands
    // there is hidden now.
    for (int r = 0; r < count; ++r)
        if (isRowHidden(first + r) != hidden[size_t(r)])
            setRowHidden(first + r, hidden[size_t(r)]);
}

void FlexGrid::onCellClicked(int row, int col) {
    // dropping_ is set while the release that ends a drag is handled, since that release can count
    // as a click and would sort the column just moved.
    if (!explorerBar_ || dropping_ || row >= fixedRows_)
        return;
    // A second click on the same heading turns the order round and a third turns it back; another
    // heading starts upwards.
    const Qt::SortOrder order =
        (col == lastSortCol_ && lastSortOrder_ == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
    lastSortCol_ = col;
    lastSortOrder_ = order;
    sortRows(col, order);
}

void FlexGrid::moveColumn(int from, int to) {
    const int cols = columnCount();
    // Merged ranges are not renumbered below, so a grid that has one keeps its columns where they
    // are.
    if (from == to || from < 0 || to < 0 || from >= cols || to >= cols || !merged_.isEmpty())
        return;
    // Place c of the new order holds the old column order[c].
    QList<int> order(cols);
    std::iota(order.begin(), order.end(), 0);
    // Moving column 0 to 2 among four gives the order 1, 2, 0, 3; newPlace then answers 2 for old
    // column 0 and 0 for old column 1.
    order.move(from, to);
    // Negative numbers stand for no column and pass through unchanged.
    auto newPlace = [&order](int old) { return old < 0 ? old : int(order.indexOf(old)); };

    // The renumbered settings go into a new container, because a new number may still be the key
    // of a column not yet moved.
    auto remap = [&newPlace](auto& settings) {
        std::remove_reference_t<decltype(settings)> moved;
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            moved.insert(newPlace(it.key()), it.value());
        settings = moved;
    };
    remap(colAlign_);
    remap(colType_);
    remap(colFormat_);
    remap(hiddenWidth_);
    remap(userWidths_);
    remap(setWidths_);
    const auto remapSet = [&newPlace](QSet<int>& columns) {
        QSet<int> moved;
        for (const int c : std::as_const(columns))
            moved.insert(newPlace(c));
        columns = moved;
    };
    remapSet(userSized_);
    remapSet(wholeColumnsToFit_);
    remapSet(keyCols_);
    textWidths_->reorder(std::vector<int>(order.begin(), order.end()));

    const int width = viewport()->width();
    QList<int> widths;
    QList<bool> hidden;
    QList<double> shares;
    // Widths and hidden states belong to the header's places and would not follow the cells, so
    // they are read before the model is reordered and set again afterwards.
    for (int c = 0; c < cols; ++c) {
        widths << columnWidth(c);
        hidden << isColumnHidden(c);
        // A column without a share counts with its present part of the view: 120 pixels of 600
        // make 0.2.
        shares << (c < shares_.size() ? shares_.at(c) : width > 0 ? double(columnWidth(c)) / width : 0.0);
    }
    cells_->reorderColumns(std::vector<int>(order.begin(), order.end()));
    // A grid without shares stays without them.
    if (!shares_.isEmpty()) {
        shares_.clear();
        for (int c = 0; c < cols; ++c)
            shares_ << shares.at(order.at(c));
    }
    for (int c = 0; c < cols; ++c) {
        setColumnHidden(c, hidden.at(order.at(c)));
        setColumnWidth(c, widths.at(order.at(c)));
    }
    // The remembered sort column moves along, so the next click on that heading still turns its
    // order round.
    lastSortCol_ = newPlace(lastSortCol_);
    outlineCol_ = newPlace(outlineCol_);
    if (fitText_)
        layOutColumns();
    viewport()->update();
}

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    dragFrom_ = -1;
    dragging_ = false;
    // A press that foldAtMark takes starts neither a drag nor a selection.
    if (foldAtMark(event))
        return;
    if (explorerBar_ && columnsMovable_ && event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        const int row = rowAt(at.y());
        if (row >= 0 && row < fixedRows_) {
            // This only notes a possible drag; the press still goes on to the view, so that a
            // plain click on the heading can sort. Beside the columns columnAt gives -1, and no
            // drag can start.
            dragFrom_ = columnAt(at.x());
            dragStart_ = at;
        }
    }
    inPlace([&] { QTableView::mousePressEvent(event); });
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event) {
    // The heading must travel the system's drag distance first, so a slight move during a click
    // still sorts. At a distance of 10, a move of 6 across and 4 down is enough.
    if (dragFrom_ >= 0 && !dragging_ &&
        (event->position().toPoint() - dragStart_).manhattanLength() >= QApplication::startDragDistance()) {
        dragging_ = true;
        viewport()->setCursor(Qt::SizeHorCursor);
    }
    if (dragging_)
        return;  // a dragged heading selects nothing on its way
    QTableView::mouseMoveEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) {
        dragFrom_ = -1;
        QTableView::mouseReleaseEvent(event);
        return;
    }
    const int from = dragFrom_;
    const int x = event->position().toPoint().x();
    int to = columnAt(x);
    // A drop left of the view goes to the first column and one past the last column to the last.
    if (to < 0)
        to = x < 0 ? 0 : columnCount() - 1;
    dragFrom_ = -1;
    dragging_ = false;
    viewport()->unsetCursor();
    // Set only around the base handler, which may emit clicked.
    dropping_ = true;
    QTableView::mouseReleaseEvent(event);
    dropping_ = false;
    // The columns move once the view has finished with the release, so that it still sees the old
    // order while handling it.
    moveColumn(from, to);
}

bool FlexGrid::saveGrid(const QString& path, QString* error) const {
    // The text goes to a temporary file that replaces the target only on commit, so a failed save
    // leaves an earlier file as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream out(&file);
        for (int r = 0; r < rowCount(); ++r) {
            QStringList fields;
            // Fields follow the columns' positions as colAtPosition gives them, and hidden rows
            // and columns are written too.
            for (int p = 0; p < columnCount(); ++p)
                fields << text(r, colAtPosition(p));
            out << fields.join('\t') << '\n';
        }
        // The stream holds text back in its own buffer, which must reach the file before the
        // commit.
        out.flush();
        if (file.commit())
            return true;
    }
    // Reached when either the opening or the commit failed; error may be null.
    if (error)
        *error = file.errorString();
    return false;
}
