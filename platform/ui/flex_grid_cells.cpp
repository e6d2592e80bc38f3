// The grid's one delegate (it draws the pictures and the outline tree and opens the
// editors), its pictures, check boxes and cell data and the folding outline tree.
#include "platform/ui/flex_grid.h"
#include "platform/ui/flex_grid_model.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>

namespace {

constexpr int PictureRole = FlexGridModel::PictureRole;
constexpr int PictureAlignmentRole = FlexGridModel::PictureAlignmentRole;

// The outline tree: each level steps in this far, and the fold mark takes this room.
constexpr int kLevelStep = 12;
constexpr int kMarkRoom = 14;
constexpr int kMarkSize = 9;

// Set on a line editor once it holds its cell's text.
constexpr const char* kFilledProperty = "vadFilled";

// Places the mark in the last kMarkRoom pixels of the indent, centred there and in the cell's
// height. With indent 38 in a cell starting at x = 0, that is 38 - 14 + (14 - 9) / 2 = 26. Both
// paint and foldAtMark take the mark from here, so a click is tested against the place that was
// drawn.
QRect markRect(const QRect& cell, int indent) {
    return QRect(cell.left() + indent - kMarkRoom + (kMarkRoom - kMarkSize) / 2,
                 cell.top() + (cell.height() - kMarkSize) / 2, kMarkSize, kMarkSize);
}

}  // namespace

class FlexGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(FlexGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // Draws in layers: for an outline cell first the background and the fold mark, then the
    // standard cell in a rectangle narrowed by the indent, and last the picture. The picture is
    // aligned in the full cell, so the indent doesn't move it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        const int indent = grid_->outlineIndent(index.row(), index.column());
        if (indent > 0) {
            const QVariant back = index.data(Qt::BackgroundRole);
            // The standard paint below fills only the narrowed rectangle, so the strip under the
            // indent must get the cell's colour here, before the mark is drawn on it.
            if (back.canConvert<QBrush>())
                painter->fillRect(option.rect, back.value<QBrush>());
            if (grid_->isSubtotal(index.row()) && grid_->hasChildRows(index.row())) {
                const QRect mark = markRect(option.rect, indent);
                painter->save();
                painter->setPen(option.palette.color(QPalette::Text));
                // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's
                // width and height; the adjustment keeps it within the 9 by 9 mark.
                painter->drawRect(mark.adjusted(0, 0, -1, -1));
                const QPoint c = mark.center();
                painter->drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
                // The second stroke turns the minus of an open node into the plus of a folded one.
                if (grid_->isRowCollapsed(index.row()))
                    painter->drawLine(c.x(), c.y() - 2, c.x(), c.y() + 2);
                painter->restore();
            }
            opt.rect.setLeft(opt.rect.left() + indent);
        }
        QStyledItemDelegate::paint(painter, opt, index);
        const QPixmap picture = index.data(PictureRole).value<QPixmap>();
        if (!picture.isNull()) {
            // The size in device-independent pixels keeps a high-resolution picture at its
            // intended size: 32 pixels at a ratio of 2 take up 16 here.
            const QRect place =
                QStyle::alignedRect(option.direction, FlexGrid::qtAlignment(index.data(PictureAlignmentRole).toInt()),
                                    picture.deviceIndependentSize().toSize(), option.rect);
            painter->drawPixmap(place, picture);
        }
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // Returning null keeps the view from opening an editor, whichever trigger asked for one.
        if (!grid_->mayEdit(index.row(), index.column()))
            return nullptr;
        QWidget* editor = nullptr;
        if (grid_->editAsText()) {
            auto* line = new QLineEdit(parent);
            line->setFrame(false);
            editor = line;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        }
        // The grid learns of the editor before the view fills it through setEditorData, so
        // startEdit goes out while a text editor is still empty.
        if (editor)
            grid_->editorOpened(editor, index);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!grid_->editAsText() || !line) {
            QStyledItemDelegate::setEditorData(editor, index);
            return;
        }
        // The view refreshes an open editor whenever its cell changes, its colours too;
        // what the user has typed stays.
        if (line->property(kFilledProperty).toBool())
            return;
        line->setProperty(kFilledProperty, true);
        line->setText(index.data(Qt::EditRole).toString());
    }

    // A check box is the grid's to turn over (checkOnClick, or the host's own handler),
    // so that one click or one Space turns it over once: the style's own toggle on a
    // release over the box is never made, and a double-click on the box opens no editor.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // Only a cell that has a check state and may be checked by the user gets the handling
        // below; the rest keep the standard behaviour.
        if (!index.data(Qt::CheckStateRole).isValid() || !(index.flags() & Qt::ItemIsUserCheckable))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        switch (event->type()) {
        // False leaves the event unconsumed, so the view still does its selecting and reports the
        // click, from which installDelegate's connection turns the box over.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: return false;
        case QEvent::MouseButtonDblClick: {
            QStyleOptionViewItem box(option);
            // The style can only work out where the box lies once the option carries the cell's
            // own contents, such as its check state and text.
            initStyleOption(&box, index);
            const QWidget* view = box.widget;
            const QRect check = (view ? view->style() : QApplication::style())
                                    ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, view);
            // True uses up a double-click on the box; beside the box the result is false and the
            // double-click may still open an editor.
            return check.contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Space && key != Qt::Key_Select)
                return false;
            grid_->toggleCheck(index.row(), index.column());
            return true;
        }
        default: return false;
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (grid_->editAsText() && line)
            model->setData(index, line->text(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
        // Stored as x = column and y = row. endEdit takes this mark to decide whether to emit
        // afterEdit, so an edit closed without storing anything leaves no such report.
        grid_->edited_ = QPoint(index.column(), index.row());
    }

private:
    FlexGrid* grid_;
};

// The grid is the delegate's parent and so deletes it. checkOnClick_ is read at each click, so
// changing it later needs no new connection.
void FlexGrid::installDelegate() {
    setItemDelegate(new Delegate(this));
    connect(this, &FlexGrid::cellClicked, this, [this](int row, int col) {
        if (checkOnClick_)
            toggleCheck(row, col);
    });
}

// Space without modifiers turns over the check box in column rowCheckCol_ of the current row,
// whichever column is current. Returning before the base class keeps the key from also reaching
// the delegate's editorEvent, which would turn a current check cell over a second time. With an
// editor open or a modifier held, the key takes the usual path.
void FlexGrid::keyPressEvent(QKeyEvent* event) {
    const bool space = event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
    if (rowCheckCol_ >= 0 && space && event->modifiers() == Qt::NoModifier && !editor_ && currentRow() >= 0) {
        toggleCheck(currentRow(), rowCheckCol_);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// State 0 is left alone and sends no signal; 1 becomes 2 and 2 becomes 1. checkToggled goes out
// after the new state is stored, so a handler reads the new one. Setting a state through
// setCellChecked doesn't emit it.
void FlexGrid::toggleCheck(int row, int col) {
    const int state = cellChecked(row, col);
    if (state == 0)
        return;
    setCellChecked(row, col, state == 1 ? 2 : 1);
    emit checkToggled(row, col);
}

void FlexGrid::setCellPicture(int row, int col, const QPixmap& picture, int alignment) {
    cells_->changeLooks(row, col, row, col, [&picture, alignment](CellLook& look) {
        look.picture = picture;
        look.pictureAlignment = alignment;
    });
}

QPixmap FlexGrid::cellPicture(int row, int col) const { return cells_->look(row, col).picture; }

void FlexGrid::setCellChecked(int row, int col, int state) {
    // Values other than 1 and 2 are stored as 0, so 3 or -1 gives a cell that toggleCheck passes
    // over.
    const int check = state == 1 || state == 2 ? state : 0;
    cells_->changeLooks(row, col, row, col, [check](CellLook& look) { look.check = check; });
}

int FlexGrid::cellChecked(int row, int col) const { return cells_->look(row, col).check; }

void FlexGrid::setCellReadOnly(int row, int col, bool on) {
    cells_->changeLooks(row, col, row, col, [on](CellLook& look) { look.readOnly = on; });
}

void FlexGrid::setCellData(int row, int col, const QVariant& data) { cells_->setCellData(row, col, data); }

QVariant FlexGrid::cellData(int row, int col) const { return cells_->cellData(row, col); }

void FlexGrid::insertRow(int row) { cells_->insertRows(row, 1); }

void FlexGrid::removeRow(int row) { cells_->removeRows(row, 1); }

// Unlike insertRow alone, this also moves the outline entries and folded marks, which are kept by
// row number. Inserting at 3 turns entries for rows 2, 3 and 5 into 2, 4 and 6; the new row 3 has
// none. Fresh containers are filled because shifting keys in place could overwrite an entry not
// yet moved.
void FlexGrid::insertGridRow(int row) {
    insertRow(row);
    QHash<int, QPair<bool, int>> outline;
    for (auto it = outline_.cbegin(); it != outline_.cend(); ++it)
        outline.insert(it.key() >= row ? it.key() + 1 : it.key(), it.value());
    outline_ = outline;
    QSet<int> collapsed;
    for (int r : std::as_const(collapsed_))
        collapsed.insert(r >= row ? r + 1 : r);
    collapsed_ = collapsed;
    if (outlineTree_)
        applyCollapse();
}

// The counterpart of insertGridRow: removing row 3 drops its own entry and turns those for rows 2,
// 3 and 5 into 2 and 4. Without the shift, levels and folds would stick to the wrong rows.
void FlexGrid::removeGridRow(int row) {
    removeRow(row);
    QHash<int, QPair<bool, int>> outline;
    for (auto it = outline_.cbegin(); it != outline_.cend(); ++it)
        if (it.key() != row)
            outline.insert(it.key() > row ? it.key() - 1 : it.key(), it.value());
    outline_ = outline;
    QSet<int> collapsed;
    for (int r : std::as_const(collapsed_))
        if (r != row)
            collapsed.insert(r > row ? r - 1 : r);
    collapsed_ = collapsed;
    if (outlineTree_)
        applyCollapse();
}

void FlexGrid::setOutlineTree(bool on) {
    outlineTree_ = on;
    viewport()->update();
}

void FlexGrid::setRowCollapsed(int row, bool collapsed) {
    if (collapsed)
        collapsed_.insert(row);
    else
        collapsed_.remove(row);
    applyCollapse();
    viewport()->update();
}

// Changes the marks of all matching entries first and then hides or shows rows in a single pass.
// The loop walks outline_ while changing only collapsed_, so its iterator stays valid.
void FlexGrid::setNodesCollapsed(int level, bool collapsed) {
    for (auto it = outline_.cbegin(); it != outline_.cend(); ++it) {
        if (!it.value().first || it.value().second != level)
            continue;
        if (collapsed)
            collapsed_.insert(it.key());
        else
            collapsed_.remove(it.key());
    }
    applyCollapse();
    viewport()->update();
}

// Zero means the cell isn't drawn as part of the tree, which paint relies on. Otherwise level 1
// gives 14, level 2 gives 26 and level 3 gives 38; levels below 1 count as 1, so there is room for
// the mark.
int FlexGrid::outlineIndent(int row, int col) const {
    if (!outlineTree_ || col != outlineCol_ || !outline_.contains(row))
        return 0;
    return kLevelStep * std::max(rowOutlineLevel(row) - 1, 0) + kMarkRoom;
}

// Looking at the next row is enough because a node's children follow it directly. A child hidden
// by folding still counts, so a folded node keeps its mark.
bool FlexGrid::hasChildRows(int row) const {
    return outline_.contains(row + 1) && rowOutlineLevel(row + 1) > rowOutlineLevel(row);
}

// Walks the rows once with a stack of folded levels. With levels 1, 2, 2, 1 and the first row a
// folded subtotal, the first is shown and pushes 1, the next two are hidden, and the last pops 1
// and is shown. Each row from fixedRows_ on has its hidden state set here, so a row hidden by
// other means reappears unless a folded node covers it.
void FlexGrid::applyCollapse() {
    // The levels of the folded nodes above the row being looked at.
    QList<int> folded;
    for (int r = fixedRows_; r < rowCount(); ++r) {
        const bool inOutline = outline_.contains(r);
        // Level 0 for a row outside the outline ends the folds of levels 0 and up, so such a row
        // is shown.
        const int level = inOutline ? rowOutlineLevel(r) : 0;
        while (!folded.isEmpty() && folded.last() >= level)
            folded.removeLast();
        setRowHidden(r, !folded.isEmpty());
        // A folded node inside another is pushed too, even while hidden; its mark stays in
        // collapsed_, so opening the outer node leaves the inner one folded.
        if (inOutline && isSubtotal(r) && collapsed_.contains(r))
            folded.append(level);
    }
}

// True means the press was used to fold or open a node. False means the caller should go on with
// its usual handling of the event.
bool FlexGrid::foldAtMark(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!outlineTree_ || event->button() != Qt::LeftButton || !index.isValid() || index.column() != outlineCol_ ||
        !isSubtotal(index.row()) || !hasChildRows(index.row()))
        return false;
    const QRect mark = markRect(visualRect(index), outlineIndent(index.row(), index.column()));
    // Two extra pixels on each side make the 9-pixel mark a 13-pixel target.
    if (!mark.adjusted(-2, -2, 2, 2).contains(event->position().toPoint()))
        return false;
    setRowCollapsed(index.row(), !isRowCollapsed(index.row()));
    event->accept();
    return true;
}
