// Moving and resizing columns by their headings, the menu of the right button, and the
// mouse buttons going down.
#include "platform/ui/flex_grid.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>

int FlexGrid::colPosition(int col) const { return horizontalHeader()->visualIndex(col); }

int FlexGrid::colAtPosition(int position) const { return horizontalHeader()->logicalIndex(position); }

void FlexGrid::showColumnAt(int col, int position) {
    const int from = colPosition(col);
    if (from < 0 || position < 0 || position >= columnCount() || from == position)
        return;
    horizontalHeader()->moveSection(from, position);
}

void FlexGrid::setUserResizing(bool on) {
    userResizing_ = on;
    setMouseTracking(on || hasMouseTracking());
}

int FlexGrid::edgeColumnAt(const QPoint& pos) const {
    constexpr int kGrip = 4;
    const int row = rowAt(pos.y());
    if (row < 0 || row >= fixedRows_)
        return -1;
    for (int p = 0; p < columnCount(); ++p) {
        const int col = colAtPosition(p);
        if (isColumnHidden(col))
            continue;
        const int right = columnViewportPosition(col) + columnWidth(col);
        if (std::abs(pos.x() - right) <= kGrip)
            return col;
    }
    return -1;
}

// The grid's own mouse handling (selection, editing) runs between the heading's and
// mouseDown, so that a host reading the selected row after mouseDown sees the new one.
bool FlexGrid::viewportEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    // While an editor holds a text the validator refused, a click elsewhere in the grid
    // neither moves the current cell nor counts as a click: the editor keeps the focus.
    if (holdsRefused_ && editor_ &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
         type == QEvent::MouseButtonRelease)) {
        editor_->setFocus();
        return true;
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (menuMouse(mouse) || (type != QEvent::MouseButtonDblClick && headingMouse(mouse))) {
            if (type == QEvent::MouseButtonPress)
                emit mouseDown(mouse->button(), mouse->modifiers(), mouse->position().toPoint());
            return true;
        }
    }
    if (type == QEvent::ToolTip && cutTipAt(*static_cast<QHelpEvent*>(event)))
        return true;
    const bool handled = QTableView::viewportEvent(event);
    if (type == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        emit mouseDown(mouse->button(), mouse->modifiers(), mouse->position().toPoint());
    }
    return handled;
}

bool FlexGrid::menuMouse(QMouseEvent* event) {
    if (!menuFor_ || event->button() != Qt::RightButton)
        return false;
    if (event->type() != QEvent::MouseButtonPress)
        return true;  // the release and a double-click are the menu's too
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    QMenu* menu = menuFor_(index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1);
    if (!menu)
        return true;
    if (index.isValid()) {
        finishEdit();
        pointAt(index.row(), index.column());
    }
    menu->popup(viewport()->mapToGlobal(pos));
    return true;
}

void FlexGrid::pointAt(int row, int col) {
    for (const QTableWidgetSelectionRange& range : selectedRanges())
        if (row >= range.topRow() && row <= range.bottomRow()) {
            inPlace([&] { selectionModel()->setCurrentIndex(cellIndex(row, col), QItemSelectionModel::NoUpdate); });
            return;
        }
    inPlace([&] { setCurrentCell(row, col); });
}

bool FlexGrid::headingMouse(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (event->button() != Qt::LeftButton)
            return false;
        // A press on a column's edge in a heading starts a resize, elsewhere on a heading
        // a column move; neither changes the selection.
        if (userResizing_ && edgeColumnAt(pos) >= 0) {
            resizedCol_ = edgeColumnAt(pos);
            return true;
        }
        const int row = rowAt(pos.y());
        if (columnOrderMovable_ && row >= 0 && row < fixedRows_ && columnAt(pos.x()) >= 0) {
            draggedCol_ = columnAt(pos.x());
            return true;
        }
        return false;
    }
    case QEvent::MouseMove:
        if (resizedCol_ >= 0) {
            // The user's width replaces the shares; fitting texts, the other columns keep
            // the widths they show and the sized one no longer follows its texts.
            const int width = std::max(8, pos.x() - columnViewportPosition(resizedCol_));
            if (fitText_) {
                if (userWidths_.isEmpty())
                    for (int c = 0; c < columnCount(); ++c)
                        userWidths_.insert(c, columnWidth(c));
                userWidths_.insert(resizedCol_, width);
                userSized_.insert(resizedCol_);
            }
            shares_.clear();
            setColumnWidth(resizedCol_, width);
            return true;
        }
        if (draggedCol_ >= 0)
            return true;
        if (userResizing_) {
            if (edgeColumnAt(pos) >= 0)
                viewport()->setCursor(Qt::SplitHCursor);
            else
                viewport()->unsetCursor();
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (event->button() != Qt::LeftButton)
            return false;
        if (resizedCol_ >= 0) {
            resizedCol_ = -1;
            return true;
        }
        if (draggedCol_ >= 0) {
            const int col = draggedCol_;
            draggedCol_ = -1;
            dropColumn(col, pos);
            return true;
        }
        return false;
    default: return false;
    }
}

void FlexGrid::dropColumn(int col, const QPoint& pos) {
    int target = columnAt(pos.x());
    if (target < 0) {
        // Beyond the ends: the first or the last column shown.
        QList<int> shown;
        for (int p = 0; p < columnCount(); ++p)
            if (!isColumnHidden(colAtPosition(p)))
                shown << colAtPosition(p);
        if (shown.isEmpty())
            return;
        target = pos.x() < 0 ? shown.first() : shown.last();
    }
    if (target == col) {
        // Pressed and released on one heading: a click.
        const int row = rowAt(pos.y());
        if (row >= 0 && row < fixedRows_)
            onCellClicked(row, col);
        return;
    }
    int position = colPosition(target);
    emit beforeMoveColumn(col, &position);
    if (position == colPosition(col))
        return;
    showColumnAt(col, position);
    emit afterMoveColumn(col, colPosition(col));
}
