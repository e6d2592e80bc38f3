#include "platform/sheet_view/sheet_cell_delegate.h"

#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_model.h"
#include "platform/sheet/sheet_render.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTableView>

SheetCellDelegate::SheetCellDelegate(SheetBook* book, QTableView* view)
    : QStyledItemDelegate(view), book_(book), view_(view) {}

// The width a cell's text has: its column's, or its merged block's.
int SheetCellDelegate::width(int row, int col) const {
    if (view_->columnSpan(row - 1, col - 1) > 1 || view_->rowSpan(row - 1, col - 1) > 1)
        return view_->visualRect(view_->model()->index(row - 1, col - 1)).width();
    return view_->columnWidth(col - 1);
}

QString SheetCellDelegate::shownText(int row, int col) const {
    const QFont font = SheetModel::fontOf(book_->format(row, col), book_->viewScale());
    const double room = width(row, col) - 2 * Pad;
    return TextInRoom(*book_, book_->activeSheet(), row, col, room, QFontMetricsF(font, view_->viewport()));
}

void SheetCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // The cell's background and selection, then its text painted here.
    opt.text.clear();
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const int row = index.row() + 1, col = index.column() + 1;
    if (book_->value(row, col).isValid()) {
        paintText(painter, opt, row, col, opt.rect.left());
        return;
    }
    // The part of a text from the left that crosses this empty cell.
    if (const int source = RunOnSource(*book_, book_->activeSheet(), row, col))
        paintText(painter, opt, row, source,
                  opt.rect.left() -
                      (view_->columnViewportPosition(col - 1) - view_->columnViewportPosition(source - 1)));
}

// Paints the text of the cell (row, col) whose left border is at left, within the cell
// being painted.
void SheetCellDelegate::paintText(QPainter* painter, const QStyleOptionViewItem& option, int row, int col,
                                  int left) const {
    const CellFormat format = book_->format(row, col);
    const QFont font = SheetModel::fontOf(format, book_->viewScale());
    const int width = this->width(row, col);
    const QString text =
        TextInRoom(*book_, book_->activeSheet(), row, col, width - 2 * Pad, QFontMetricsF(font, view_->viewport()));
    const Qt::Alignment align = SheetModel::alignmentOf(format, book_->value(row, col));
    QRect box(left + Pad, option.rect.top(), width - 2 * Pad, option.rect.height());
    // A text running on is laid out from its cell's left border, as wide as it is.
    if (RunsOn(*book_, book_->activeSheet(), row, col))
        box.setWidth(std::max(box.width(), int(QFontMetricsF(font, view_->viewport()).horizontalAdvance(text)) + 1));
    const bool selected = option.state & QStyle::State_Selected;
    const QColor own = SheetModel::colorOf(format, book_->value(row, col));
    QColor colour = own.isValid() ? own : option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(font);
    painter->setPen(colour);
    painter->drawText(box, int(align) | Qt::TextSingleLine, text);
    painter->restore();
}
