// Pictures in cells, drawn over the cell by their alignment code.
#include "platform/ui/flex_grid.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// The setter and the painter meet only through these two roles, which have the same values as the
// roles of those names in FlexGridModel.
constexpr int PictureRole = Qt::UserRole + 3;
constexpr int PictureAlignmentRole = Qt::UserRole + 4;

// Paints a cell as Qt does, then its picture over it.
class PicturePainter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QVariant picture = index.data(PictureRole);
        if (!picture.isValid())
            return;
        const QPixmap pixmap = picture.value<QPixmap>();
        // The size in device-independent pixels keeps a high-resolution picture at its intended
        // size. It is not scaled to the cell, and a right-to-left layout mirrors left and right
        // alignment.
        const QSize size = pixmap.deviceIndependentSize().toSize();
        const Qt::Alignment alignment = FlexGrid::qtAlignment(index.data(PictureAlignmentRole).toInt());
        painter->drawPixmap(QStyle::alignedRect(option.direction, alignment, size, option.rect), pixmap);
    }
};

}  // namespace

void FlexGrid::setCellPicture(int row, int col, const QPixmap& picture, int alignment) {
    // The painter is installed with the first picture; later calls find it in place and keep it.
    if (!dynamic_cast<PicturePainter*>(itemDelegate()))
        setItemDelegate(new PicturePainter(this));
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount())
        return;
    // An empty cell may have no item to carry the roles, so one is made by setting an empty value.
    if (!item(row, col))
        setValue(row, col, QVariant());
    QTableWidgetItem* it = item(row, col);
    // A null picture clears the role, and paint then stops after the ordinary cell.
    it->setData(PictureRole, picture.isNull() ? QVariant() : QVariant(picture));
    it->setData(PictureAlignmentRole, alignment);
}

QPixmap FlexGrid::cellPicture(int row, int col) const {
    const QTableWidgetItem* it = item(row, col);
    return it ? it->data(PictureRole).value<QPixmap>() : QPixmap();
}
