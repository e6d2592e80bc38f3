// Pictures in cells, drawn over the cell by their alignment code.
#include "platform/ui/flex_grid.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

constexpr int PictureRole = Qt::UserRole + 3;
constexpr int PictureAlignmentRole = Qt::UserRole + 4;

}  // namespace

// The grid's delegate paints a cell as Qt does, then its picture over it.
void FlexGrid::paintCellPicture(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QVariant picture = index.data(PictureRole);
    if (!picture.isValid())
        return;
    const QPixmap pixmap = picture.value<QPixmap>();
    const QSize size = pixmap.deviceIndependentSize().toSize();
    const Qt::Alignment alignment = FlexGrid::qtAlignment(index.data(PictureAlignmentRole).toInt());
    painter->drawPixmap(QStyle::alignedRect(option.direction, alignment, size, option.rect), pixmap);
}

void FlexGrid::setCellPicture(int row, int col, const QPixmap& picture, int alignment) {
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount())
        return;
    if (!item(row, col))
        setValue(row, col, QVariant());
    QTableWidgetItem* it = item(row, col);
    it->setData(PictureRole, picture.isNull() ? QVariant() : QVariant(picture));
    it->setData(PictureAlignmentRole, alignment);
}

QPixmap FlexGrid::cellPicture(int row, int col) const {
    const QTableWidgetItem* it = item(row, col);
    return it ? it->data(PictureRole).value<QPixmap>() : QPixmap();
}
