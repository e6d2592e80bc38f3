#pragma once

#include "platform/ui/flex_grid_looks.h"

#include <QAbstractTableModel>
#include <QList>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

class FlexGrid;

// The cells of a grid, each row held once: its values side by side, the number of each
// cell's look when any cell of the row has one, and the few cells' hidden data. The
// shown text, colours and alignment follow the grid's columns and fixed cells.
class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        OwnAlignmentRole = Qt::UserRole + 1,
        DataRole,
        PictureRole,
        PictureAlignmentRole,
    };

    FlexGridModel(const FlexGrid& grid, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool insertColumns(int col, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeColumns(int col, int count, const QModelIndex& parent = QModelIndex()) override;

    void setRowCount(int rows);
    // Room for that many rows, so that a table growing part by part is not moved again
    // and again; nothing shows.
    void reserveRows(int rows) { rows_.reserve(size_t(std::max(rows, 0))); }
    void setColumnCount(int cols);
    // No rows, no columns, no looks.
    void clear();

    bool isCell(int row, int col) const { return row >= 0 && col >= 0 && row < rowCount() && col < cols_; }
    QVariant value(int row, int col) const;
    // The text a cell shows under its column's number format.
    QString shownText(int row, int col, const QString& format) const;
    // Runs f(row, value, look) for each cell of a column from row first to last that
    // holds a value, the value as it is stored.
    template <class F>
    void eachValue(int col, int first, int last, F&& f) const {
        for (int r = std::max(first, 0); r <= last && r < rowCount(); ++r) {
            const Row& row = rows_[size_t(r)];
            if (const QVariant* v = valueAt(row, col); v && v->isValid())
                f(r, *v, lookId(row, col));
        }
    }
    // The ranges of rows (first, last) whose shown texts or fonts changed since they were
    // last taken; taking them starts afresh.
    std::vector<std::pair<int, int>> takeChangedRows();
    // A changed cell tells the view; the same value again tells nothing.
    void setValue(int row, int col, const QVariant& value);
    // Puts rows of values in from a cell on, without a word to the view. The values that
    // rows alone holds move in; shared ones are copied.
    void fillValues(int firstRow, int firstCol, QList<QVariantList> rows);
    const CellLook& look(int row, int col) const;
    const CellLooks& looks() const { return looks_; }
    // The number of a cell's look: cells of one number share one look, its font too.
    CellLooks::Id lookIdAt(int row, int col) const;
    // Changes the look of every cell of a range and tells the view once when any changed.
    void changeLooks(int r1, int c1, int r2, int c2, const std::function<void(CellLook&)>& change);
    QVariant cellData(int row, int col) const;
    void setCellData(int row, int col, const QVariant& data);

    // Puts the rows from first on in a new order: order[i] is the row that comes to
    // first + i. Marks on cells (the current cell, the selection, an open editor) go
    // with their rows.
    void reorderRows(int first, const std::vector<int>& order);
    // The same for columns: order[c] is the column that comes to c.
    void reorderColumns(const std::vector<int>& order);
    // Tells the view that the cells of a range changed.
    void announce(int r1, int c1, int r2, int c2);

private:
    struct Row {
        // The values of columns from on (values[i] is column from + i); the cells outside
        // are empty. A loaded row keeps the list it came in, shared, not copied.
        QVariantList values;
        int from = 0;
        std::vector<CellLooks::Id> looks;            // empty: every cell plain
        std::vector<std::pair<int, QVariant>> data;  // by column
    };
    static CellLooks::Id lookId(const Row& row, int col);
    // A cell's value, or null when the row holds none for it.
    static const QVariant* valueAt(const Row& row, int col);
    // A cell's value to set, the row's values grown to hold it.
    static QVariant& valueToSet(Row& row, int col);
    void noteChanged(int first, int last);
    // Applies a change of columns (a column's new place, or -1 when it goes) to every row.
    void remapColumns(const std::function<int(int)>& newPlace, int newCount);

    const FlexGrid& grid_;
    std::vector<Row> rows_;
    int cols_ = 0;
    CellLooks looks_;
    std::vector<std::pair<int, int>> changed_;  // the ranges noteChanged collected
};
