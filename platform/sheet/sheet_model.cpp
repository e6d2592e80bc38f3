/*
 * Presents the active sheet of a SheetBook to Qt's views as a table that grows on demand. Model
 * indexes count from 0 and the book's cells from 1, so positions shift by one whenever they cross
 * between the two. Contents stay in the book; the model's own state is the number of rows and
 * columns shown. An edit goes through setData into the book, and views learn of changed cells from
 * the book's signal by way of onCellsChanged. Layout and sheet changes instead rebuild the whole
 * table through reset.
 */
#include "platform/sheet/sheet_model.h"

#include "platform/sheet/cell_value.h"
#include "platform/sheet/sheet_number_format.h"
#include "platform/ui/number_format.h"

#include <QFont>
#include <algorithm>

using CellAddress::MaxCol;
using CellAddress::MaxRow;

namespace {

constexpr int MinRows = 100;
constexpr int MinCols = 26;
// Empty rows and columns kept beyond the last one in use.
constexpr int RowMargin = 50;
constexpr int ColMargin = 5;

}  // namespace

SheetModel::SheetModel(SheetBook* book, QObject* parent) : QAbstractTableModel(parent), book_(book) {
    connect(book, &SheetBook::cellsChanged, this, &SheetModel::onCellsChanged);
    connect(book, &SheetBook::layoutChanged, this, [this](int sheet) {
        if (sheet == book_->activeSheet())
            reset();
    });
    connect(book, &SheetBook::sheetsChanged, this, &SheetModel::reset);
    // No view can be attached yet, so the extent is set without the reset signals.
    fitExtent();
}

// Sets the counts without telling views, and may shrink them, so once views are attached it must
// run between beginResetModel and endResetModel, as in reset.
void SheetModel::fitExtent() {
    const SheetData& s = book_->sheet(book_->activeSheet());
    int lastRow = 0, lastCol = 0;
    s.cells.forEachKey([&](quint64 key) {
        lastRow = std::max(lastRow, SheetData::rowOf(key));
        lastCol = std::max(lastCol, SheetData::colOf(key));
    });
    for (const CellRange& r : s.selection.ranges) {
        // A selection of whole columns reaches the sheet's last row; counting it would stretch the
        // table to MaxRow.
        if (!r.wholeCols())
            lastRow = std::max(lastRow, r.row2);
        if (!r.wholeRows())
            lastCol = std::max(lastCol, r.col2);
    }
    // A last row of 80 shows 130 rows; a last row of 20 would give 70 and is raised to 100.
    rows_ = std::clamp(lastRow + RowMargin, MinRows, MaxRow);
    cols_ = std::clamp(lastCol + ColMargin, MinCols, MaxCol);
}

void SheetModel::reset() {
    beginResetModel();
    fitExtent();
    endResetModel();
    // Sent after the reset has ended, so receivers already see the new counts.
    emit layoutReset();
}

int SheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int SheetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QFont SheetModel::fontOf(const CellFormat& format, int scale) {
    QFont font(format.fontName);
    // The scale is in per cent: 11 points at 150 become 16.5. The floor of 1 keeps the size
    // positive, as Qt requires.
    font.setPointSizeF(std::max(1.0, format.fontSize * scale / 100.0));
    font.setBold(format.bold);
    font.setItalic(format.italic);
    font.setUnderline(format.underline);
    return font;
}

QColor SheetModel::colorOf(const CellFormat& format, const QVariant& value) {
    // A colour that the number format gives for this value wins over the cell's own.
    const QColor shown = DisplayColor(value, format.numberFormat);
    return shown.isValid() ? shown : format.color;
}

Qt::Alignment SheetModel::alignmentOf(const CellFormat& format, const QVariant& value) {
    Qt::Alignment h;
    switch (format.align) {
    case HAlign::Left:
    case HAlign::Fill:
    case HAlign::Justify: h = Qt::AlignLeft; break;
    case HAlign::Center:
    case HAlign::CenterAcross: h = Qt::AlignHCenter; break;
    case HAlign::Right: h = Qt::AlignRight; break;
    // With no explicit alignment the value decides: truth values and errors centred, numbers
    // right, the rest left.
    default:
        h = value.typeId() == QMetaType::Bool || IsErrorValue(value)
                ? Qt::AlignHCenter
                : (IsNumberValue(value) ? Qt::AlignRight : Qt::AlignLeft);
    }
    return h | Qt::AlignBottom;
}

// Cuts only what is displayed; EditRole still hands out the full entry.
QString SheetModel::shownText(const QString& text) {
    return text.size() > MaxShownChars ? text.left(MaxShownChars) : text;
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int row = index.row() + 1, col = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole: return shownText(book_->text(row, col));
    case Qt::EditRole: return book_->entry(row, col);
    case Qt::FontRole: return fontOf(book_->format(row, col), book_->viewScale());
    case Qt::ForegroundRole: {
        const QColor c = colorOf(book_->format(row, col), book_->value(row, col));
        // An empty variant leaves the view its default colour.
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::BackgroundRole: {
        const QColor c = book_->format(row, col).fill;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::TextAlignmentRole: return int(alignmentOf(book_->format(row, col), book_->value(row, col)));
    default: return {};
    }
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    return book_->setEntry(index.row() + 1, index.column() + 1, value.toString());
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const int row = index.row() + 1, col = index.column() + 1;
    // A text longer than an editor holds would be stored cut once edited in place.
    const QVariant value = book_->value(row, col);
    if (value.typeId() == QMetaType::QString && value.toString().size() > MaxEditorChars)
        return f;
    if (!book_->isCellProtected(row, col))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return orientation == Qt::Horizontal ? CellAddress::ColumnLetters(section + 1) : QString::number(section + 1);
}

bool SheetModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && rows_ < MaxRow; }

void SheetModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid())
        return;
    // Column 1 is always shown already, so only rows are added.
    ensureShown(std::min(rows_ + MinRows, MaxRow), 1);
}

// Only ever grows the table; a position already shown changes nothing.
void SheetModel::ensureShown(int row, int col) {
    row = std::clamp(row, 1, MaxRow);
    col = std::clamp(col, 1, MaxCol);
    if (row > rows_) {
        // Qt wants the first and last new index: growing from 100 to 130 rows announces 100 to
        // 129. The count must change between the begin and end calls.
        beginInsertRows({}, rows_, row - 1);
        rows_ = row;
        endInsertRows();
    }
    if (col > cols_) {
        beginInsertColumns({}, cols_, col - 1);
        cols_ = col;
        endInsertColumns();
    }
}

void SheetModel::growColumns(int count) { ensureShown(1, std::min(cols_ + count, MaxCol)); }

void SheetModel::onCellsChanged(int sheet, const CellRange& range) {
    if (sheet != book_->activeSheet() || range.isEmpty())
        return;
    // Changed cells beyond the shown part come into it, within reason.
    if (!range.wholeCols() && !range.wholeRows())
        ensureShown(range.row2, range.col2);
    // Whole rows or columns did not grow the table, so the range is cut to what is shown: a whole
    // column among 100 rows reports rows 0 to 99.
    const int r1 = std::min(range.row1, rows_) - 1, r2 = std::min(range.row2, rows_) - 1;
    // A text may run on into the cells to its right: they are painted anew with it.
    const int c1 = std::min(range.col1, cols_) - 1, c2 = cols_ - 1;
    emit dataChanged(index(r1, c1), index(r2, c2));
}
