#pragma once

#include "platform/sheet/sheet_book.h"

#include <QAbstractTableModel>
#include <QPointer>

// The active sheet of a book as a table model: display text under the number format,
// the entry for editing, fonts scaled by the sheet's view scale, colours, fill and
// alignment. Rows and columns of the model count from 0 (row 0 is sheet row 1). The model
// shows the part of the sheet that holds cells and a margin, and grows as the view
// scrolls or a cell beyond it is reached, up to the sheet's end.
class SheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SheetModel(SheetBook* book, QObject* parent = nullptr);

    SheetBook* book() const { return book_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Grows the shown part so that the sheet cell (row, col) is in it.
    void ensureShown(int row, int col);
    void growColumns(int count);

    // The font of a format at a view scale in per cent.
    static QFont fontOf(const CellFormat& format, int scale = 100);
    // The alignment a cell shows: its own, or by the kind of its value.
    static Qt::Alignment alignmentOf(const CellFormat& format, const QVariant& value);
    // The colour of a value's text: the one its number format's section names, else the
    // format's own; invalid for automatic.
    static QColor colorOf(const CellFormat& format, const QVariant& value);
    // A cell's text as it is painted: a text longer than any cell can show is cut, so that
    // laying it out does not hold up the window. The cell keeps the whole text.
    static QString shownText(const QString& text);
    static constexpr qsizetype MaxShownChars = 4096;
    // The longest text a line editor holds; a longer cell is not edited in place.
    static constexpr qsizetype MaxEditorChars = 32767;

signals:
    // The shown part or the sheet's layout changed: sizes and hidden rows must be applied anew.
    void layoutReset();

private:
    void onCellsChanged(int sheet, const CellRange& range);
    void reset();
    void fitExtent();

    QPointer<SheetBook> book_;
    int rows_ = 100;
    int cols_ = 26;
};
