/*
 * Stores a grid's cells sparsely and serves them to Qt's views: a row has one run of values,
 * perhaps a list of look numbers, and a short list of hidden data. Where a row holds nothing,
 * reads give an empty value or the plain look. Writes grow the row as needed, and changes of
 * values or fonts are also collected as row ranges until takeChangedRows hands them over. Changes
 * of structure are wrapped in Qt's begin/end or layout signals, and those that move columns
 * rewrite the rows through remapColumns. Column formats, alignments and the colours of fixed cells
 * are asked of the grid at each read, not stored.
 */
#include "platform/ui/flex_grid_model.h"

#include "platform/ui/flex_grid.h"
#include "platform/ui/number_format.h"

#include <QBrush>
#include <algorithm>

FlexGridModel::FlexGridModel(const FlexGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

int FlexGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int FlexGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

// The list of looks may be missing or shorter than the column count, because columns appended at
// the end leave the rows untouched. A column past the list is plain.
CellLooks::Id FlexGridModel::lookId(const Row& row, int col) {
    return size_t(col) < row.looks.size() ? row.looks[size_t(col)] : CellLooks::kPlain;
}

const QVariant* FlexGridModel::valueAt(const Row& row, int col) {
    const qsizetype i = qsizetype(col) - row.from;
    return i >= 0 && i < row.values.size() ? &row.values.at(i) : nullptr;
}

// Keeps the values one unbroken run by filling gaps with empty ones. With from = 3 and two values
// (columns 3 and 4), setting column 1 puts two empty values in front and from becomes 1; setting
// column 6 instead gives i = 3 and grows the run to four. The reference holds only until the list
// is next changed.
QVariant& FlexGridModel::valueToSet(Row& row, int col) {
    if (row.values.isEmpty())
        row.from = col;
    if (col < row.from) {
        row.values.insert(0, row.from - col, QVariant());
        row.from = col;
    }
    const qsizetype i = qsizetype(col) - row.from;
    if (i >= row.values.size())
        row.values.resize(i + 1);
    return row.values[i];
}

QVariant FlexGridModel::value(int row, int col) const {
    if (!isCell(row, col))
        return {};
    const QVariant* value = valueAt(rows_[size_t(row)], col);
    return value ? *value : QVariant();
}

const CellLook& FlexGridModel::look(int row, int col) const { return looks_.at(lookIdAt(row, col)); }

CellLooks::Id FlexGridModel::lookIdAt(int row, int col) const {
    return isCell(row, col) ? lookId(rows_[size_t(row)], col) : CellLooks::kPlain;
}

// A cell without a value gives a null string, which data() passes on as no text at all. The format
// applies only when the value reads as a number; other values show as they are.
QString FlexGridModel::shownText(int row, int col, const QString& format) const {
    const QVariant raw = value(row, col);
    if (!raw.isValid())
        return {};
    double number = 0;
    if (!format.isEmpty() && ReadNumber(raw, &number))
        return FormatNumber(number, format);
    return raw.toString();
}

void FlexGridModel::noteChanged(int first, int last) {
    // Rows change in runs (a load, a level's rows): a run that meets the last one joins
    // it, and past a few hundred runs they become one.
    if (!changed_.empty() && first <= changed_.back().second + 1 && last >= changed_.back().first - 1) {
        // With (4, 9) as the last run, (10, 12) touches it and gives (4, 12), while (11, 12)
        // leaves row 10 out and starts a run of its own. Only the last run is compared, so the
        // ranges can overlap or be out of order.
        changed_.back() = {std::min(first, changed_.back().first), std::max(last, changed_.back().second)};
        return;
    }
    changed_.emplace_back(first, last);
    constexpr size_t kMostRuns = 256;
    if (changed_.size() > kMostRuns) {
        // The single range may take in rows that did not change, but it loses none that did.
        std::pair<int, int> all = changed_.front();
        for (const auto& [from, to] : changed_)
            all = {std::min(all.first, from), std::max(all.second, to)};
        changed_ = {all};
    }
}

std::vector<std::pair<int, int>> FlexGridModel::takeChangedRows() {
    std::vector<std::pair<int, int>> changed = std::exchange(changed_, {});
    // Rows may have gone since a range was noted, and fillValues notes rows before it drops those
    // past the end. A range wholly past the end comes back with its first above its last and must
    // be read as empty.
    for (auto& range : changed)
        range.second = std::min(range.second, rowCount() - 1);
    return changed;
}

QVariant FlexGridModel::cellData(int row, int col) const {
    if (!isCell(row, col))
        return {};
    for (const auto& [c, data] : rows_[size_t(row)].data)
        if (c == col)
            return data;
    return {};
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const {
    const int r = index.row();
    const int c = index.column();
    if (!index.isValid() || !isCell(r, c))
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const QString text = shownText(r, c, grid_.colFormat(c));
        return text.isNull() ? QVariant() : QVariant(text);
    }
    case Qt::EditRole: return value(r, c);
    case Qt::BackgroundRole: {
        // The cell's own colour comes first, then the grid's colour for fixed cells. With neither,
        // the view gets no brush and paints by its own style.
        const QColor own = look(r, c).back;
        if (own.isValid())
            return QBrush(own);
        return grid_.isFixedCell(r, c) ? QVariant(QBrush(grid_.backColorFixed())) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor own = look(r, c).fore;
        if (own.isValid())
            return QBrush(own);
        return grid_.isFixedCell(r, c) ? QVariant(QBrush(grid_.foreColorFixed())) : QVariant();
    }
    case Qt::FontRole: {
        const std::optional<QFont>& font = look(r, c).font;
        return font ? QVariant(*font) : QVariant();
    }
    case Qt::TextAlignmentRole: {
        const int own = look(r, c).alignment;
        double number = 0;
        // The stored value is tested, not the formatted text, so a column's format cannot change
        // how its numbers are aligned.
        const bool numeric = ReadNumber(value(r, c), &number);
        return QVariant::fromValue(FlexGrid::qtAlignment(own >= 0 ? own : grid_.colAlignment(c), numeric));
    }
    case Qt::CheckStateRole: {
        const int check = look(r, c).check;
        return check == 0 ? QVariant() : QVariant::fromValue(check == 1 ? Qt::Checked : Qt::Unchecked);
    }
    case OwnAlignmentRole: {
        const int own = look(r, c).alignment;
        return own >= 0 ? QVariant(own) : QVariant();
    }
    case DataRole: return cellData(r, c);
    case PictureRole: {
        const QPixmap& picture = look(r, c).picture;
        return picture.isNull() ? QVariant() : QVariant(picture);
    }
    case PictureAlignmentRole: return look(r, c).pictureAlignment;
    default: return {};
    }
}

bool FlexGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int r = index.row();
    const int c = index.column();
    if (!index.isValid() || !isCell(r, c))
        return false;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: setValue(r, c, value); return true;
    case Qt::CheckStateRole: {
        // An invalid value takes the check box away (0), Qt::Checked gives 1, and anything else, a
        // partial check too, gives 2.
        const int check = !value.isValid() ? 0 : value.toInt() == Qt::Checked ? 1 : 2;
        changeLooks(r, c, r, c, [check](CellLook& look) { look.check = check; });
        return true;
    }
    default: return false;
    }
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags all = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsUserCheckable |
                              Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    // The flags bind only what a view offers the user: setValue and setData still write to a
    // read-only cell.
    if (look(index.row(), index.column()).readOnly)
        return all & ~Qt::ItemIsEditable & ~Qt::ItemIsUserCheckable;
    return all;
}

void FlexGridModel::setValue(int row, int col, const QVariant& value) {
    if (!isCell(row, col))
        return;
    Row& r = rows_[size_t(row)];
    if (const QVariant* now = valueAt(r, col)) {
        // Validity is compared as well, so that going between no value and an empty one counts as
        // a change.
        if (*now == value && now->isValid() == value.isValid())
            return;
    } else if (!value.isValid()) {
        // Clearing a cell the row holds nothing for must not grow the row.
        return;
    }
    valueToSet(r, col) = value;
    noteChanged(row, row);
    const QModelIndex at = index(row, col);
    emit dataChanged(at, at);
}

// firstRow and firstCol must be 0 or more. Rows and fields past the grid's edges are dropped: with
// 5 columns and firstCol 3, a list of four fields gives end = 5 and keeps two. The changed rows
// are noted here, but the view learns of them only if told afterwards, as announce does.
void FlexGridModel::fillValues(int firstRow, int firstCol, QList<QVariantList> rows) {
    if (!rows.isEmpty())
        noteChanged(firstRow, firstRow + int(rows.size()) - 1);
    for (int r = 0; r < rows.size() && firstRow + r < rowCount(); ++r) {
        QVariantList& fields = rows[r];
        const int end = std::min(cols_, firstCol + int(fields.size()));
        if (end <= firstCol)
            continue;
        Row& row = rows_[size_t(firstRow + r)];
        if (row.values.isEmpty()) {
            // A row without values takes the list as it came: a national table's rows
            // are made beside and cost this thread no copy.
            if (fields.size() > end - firstCol)
                fields.resize(end - firstCol);
            row.values = std::move(fields);
            row.from = firstCol;
            continue;
        }
        // The row has values already, so the fields are put in one by one. An empty field
        // overwrites too, while columns outside the list keep what they had.
        for (int c = firstCol; c < end; ++c)
            valueToSet(row, c) = std::move(fields[c - firstCol]);
    }
}

// The range is clipped to the grid first, so an upper bound past the end is allowed. The change
// runs once for each different look found, not once per cell, so its result must depend on the
// look alone and not on a count of calls or a position.
void FlexGridModel::changeLooks(int r1, int c1, int r2, int c2, const std::function<void(CellLook&)>& change) {
    r1 = std::max(r1, 0);
    c1 = std::max(c1, 0);
    r2 = std::min(r2, rowCount() - 1);
    c2 = std::min(c2, cols_ - 1);
    if (r1 > r2 || c1 > c2)
        return;
    // The cells of a range have few looks: each is changed once.
    std::vector<std::pair<CellLooks::Id, CellLooks::Id>> changed;
    bool fontChanged = false;  // a text's width may change with its font
    auto changedLook = [&](CellLooks::Id old) {
        for (const auto& [from, to] : changed)
            if (from == old)
                return to;
        // Changes a copy, because cells outside the range may share the entry in the table.
        CellLook look = looks_.at(old);
        change(look);
        const QFont& plain = grid_.font();
        const CellLook& before = looks_.at(old);
        // No font of its own means the grid's font, so giving a cell that same font explicitly is
        // no font change. The comparison must come before intern, which may grow the table and
        // leave the reference to the old look dangling.
        fontChanged = fontChanged || (look.font ? *look.font : plain) != (before.font ? *before.font : plain);
        const CellLooks::Id id = looks_.intern(look);
        changed.emplace_back(old, id);
        return id;
    };
    bool any = false;
    for (int r = r1; r <= r2; ++r) {
        Row& row = rows_[size_t(r)];
        for (int c = c1; c <= c2; ++c) {
            const CellLooks::Id old = lookId(row, c);
            const CellLooks::Id id = changedLook(old);
            if (id == old)
                continue;
            // The list is made, or widened to all columns, only when a cell's look really changes,
            // so plain rows go on holding none.
            if (row.looks.size() < size_t(cols_))
                row.looks.resize(size_t(cols_), CellLooks::kPlain);
            row.looks[size_t(c)] = id;
            any = true;
        }
    }
    // The whole range is noted, though perhaps only some of its cells changed font: their texts
    // need measuring again even though their values are the same.
    if (fontChanged)
        noteChanged(r1, r2);
    if (any)
        emit dataChanged(index(r1, c1), index(r2, c2));
}

// A row's data list has at most one entry for a column. An invalid value removes the entry, so
// cellData finds none afterwards; setting what is already there tells the view nothing.
void FlexGridModel::setCellData(int row, int col, const QVariant& data) {
    if (!isCell(row, col))
        return;
    auto& cells = rows_[size_t(row)].data;
    const auto found = std::find_if(cells.begin(), cells.end(), [col](const auto& cell) { return cell.first == col; });
    if (found == cells.end()) {
        if (!data.isValid())
            return;
        cells.emplace_back(col, data);
    } else if (found->second == data && found->second.isValid() == data.isValid()) {
        return;
    } else if (data.isValid()) {
        found->second = data;
    } else {
        cells.erase(found);
    }
    const QModelIndex at = index(row, col);
    emit dataChanged(at, at);
}

// A row equal to rowCount() appends. The new rows hold no values, looks or data, and the ranges
// for takeChangedRows are not touched.
bool FlexGridModel::insertRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || row > rowCount() || count <= 0)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    rows_.insert(rows_.begin() + row, size_t(count), Row());
    endInsertRows();
    return true;
}

bool FlexGridModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    rows_.erase(rows_.begin() + row, rows_.begin() + row + count);
    endRemoveRows();
    return true;
}

bool FlexGridModel::insertColumns(int col, int count, const QModelIndex& parent) {
    if (parent.isValid() || col < 0 || col > cols_ || count <= 0)
        return false;
    beginInsertColumns(parent, col, col + count - 1);
    // Columns added at the end move nothing, and rows read as empty and plain past what they hold,
    // so no row is visited. Otherwise, two columns inserted at 1 leave column 0 in place and send
    // column 1 to 3.
    if (col < cols_)
        remapColumns([col, count](int c) { return c < col ? c : c + count; }, cols_ + count);
    cols_ += count;
    endInsertColumns();
    return true;
}

bool FlexGridModel::removeColumns(int col, int count, const QModelIndex& parent) {
    if (parent.isValid() || col < 0 || count <= 0 || col + count > cols_)
        return false;
    beginRemoveColumns(parent, col, col + count - 1);
    // Taking out columns 1 and 2 of five keeps 0, gives -1 for 1 and 2, and sends 3 to 1 and 4 to
    // 2. The new count is passed because cols_ still has the old one here.
    remapColumns([col, count](int c) { return c < col ? c : c < col + count ? -1 : c - count; }, cols_ - count);
    cols_ -= count;
    endRemoveColumns();
    return true;
}

void FlexGridModel::setRowCount(int rows) {
    rows = std::max(rows, 0);
    if (rows > rowCount())
        insertRows(rowCount(), rows - rowCount());
    else if (rows < rowCount())
        removeRows(rows, rowCount() - rows);
}

void FlexGridModel::setColumnCount(int cols) {
    cols = std::max(cols, 0);
    if (cols > cols_)
        insertColumns(cols_, cols - cols_);
    else if (cols < cols_)
        removeColumns(cols, cols_ - cols);
}

void FlexGridModel::clear() {
    beginResetModel();
    rows_.clear();
    cols_ = 0;
    // The rows had to go as well, since the look numbers they held mean nothing once the table is
    // emptied.
    looks_.clear();
    changed_.clear();
    endResetModel();
}

// Each row is built afresh and then swapped in, so columns that trade places cannot overwrite one
// another. newPlace must not send two kept columns to the same place. Empty values are not carried
// over, which lets a row's run shrink to the columns between its first and last real value.
void FlexGridModel::remapColumns(const std::function<int(int)>& newPlace, int newCount) {
    auto place = [&](int c) {
        const int to = newPlace(c);
        return to < newCount ? to : -1;
    };
    for (Row& row : rows_) {
        if (!row.values.isEmpty()) {
            Row moved;
            for (qsizetype i = 0; i < row.values.size(); ++i) {
                const int to = place(row.from + int(i));
                if (to >= 0 && row.values.at(i).isValid())
                    valueToSet(moved, to) = row.values.at(i);
            }
            row.values = std::move(moved.values);
            row.from = moved.from;
        }
        if (!row.looks.empty()) {
            std::vector<CellLooks::Id> looks(size_t(newCount), CellLooks::kPlain);
            for (size_t c = 0; c < row.looks.size(); ++c)
                if (const int to = place(int(c)); to >= 0)
                    looks[size_t(to)] = row.looks[c];
            row.looks = std::move(looks);
        }
        std::vector<std::pair<int, QVariant>> data;
        for (auto& [c, value] : row.data)
            if (const int to = place(c); to >= 0)
                data.emplace_back(to, std::move(value));
        row.data = std::move(data);
    }
}

// The entries of order are offsets from first and must name each of 0 to count - 1 once, since the
// rows are moved out and a repeated one would arrive empty. With first = 2 and order {2, 0, 1},
// row 4 comes to 2, row 2 to 3 and row 3 to 4.
void FlexGridModel::reorderRows(int first, const std::vector<int>& order) {
    const int count = int(order.size());
    if (first < 0 || first + count > rowCount())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Row> moved;
    moved.reserve(order.size());
    std::vector<int> newRow(order.size());
    for (int i = 0; i < count; ++i) {
        moved.push_back(std::move(rows_[size_t(first + order[size_t(i)])]));
        newRow[size_t(order[size_t(i)])] = first + i;
    }
    std::move(moved.begin(), moved.end(), rows_.begin() + first);
    // Read only after layoutAboutToBeChanged, in which views may make persistent indexes of what
    // they want kept. Indexes outside the moved rows are mapped to themselves.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& at : from) {
        const int r = at.row();
        to << index(r >= first && r < first + count ? newRow[size_t(r - first)] : r, at.column());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FlexGridModel::reorderColumns(const std::vector<int>& order) {
    if (int(order.size()) != cols_)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::HorizontalSortHint);
    // order tells which column comes to a place, but remapColumns asks where a column goes, so it
    // is turned round: {2, 0, 1} gives newCol {1, 2, 0}.
    std::vector<int> newCol(order.size());
    for (size_t c = 0; c < order.size(); ++c)
        newCol[size_t(order[c])] = int(c);
    remapColumns([&newCol](int c) { return newCol[size_t(c)]; }, cols_);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& at : from)
        to << index(at.row(), newCol[size_t(at.column())]);
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::HorizontalSortHint);
}

// Clips the range to the grid and stays silent when nothing is left. Only the view is told; no
// rows are noted for takeChangedRows.
void FlexGridModel::announce(int r1, int c1, int r2, int c2) {
    r1 = std::max(r1, 0);
    c1 = std::max(c1, 0);
    r2 = std::min(r2, rowCount() - 1);
    c2 = std::min(c2, cols_ - 1);
    if (r1 <= r2 && c1 <= c2)
        emit dataChanged(index(r1, c1), index(r2, c2));
}
