// The grid's editing: the open editor, the validator of what is typed, and the events
// that report an edit's start, keys and end.
#include "platform/ui/flex_grid.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <utility>

namespace {

// Reports the keys that go down in an open editor.
class KeyWatcher : public QObject {
public:
    KeyWatcher(FlexGrid& grid, const QModelIndex& index, QObject* parent)
        : QObject(parent), grid_(grid), index_(index) {}

protected:
    // Reports the key and then lets it through, so the editor still handles it. An invalid index,
    // as after the cell's row was removed, stops the reports.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && index_.isValid()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            emit grid_.keyDownEdit(index_.row(), index_.column(), key->key(), key->modifiers());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    FlexGrid& grid_;
    // Persistent, so rows inserted or removed above during the edit don't make the reports name
    // the wrong cell.
    QPersistentModelIndex index_;
};

}  // namespace

void FlexGrid::editorOpened(QWidget* editor, const QModelIndex& index) {
    editor_ = editor;
    editing_ = index;
    editRefused_ = false;
    // The editor owns the watcher, so it goes away with the editor.
    editor->installEventFilter(new KeyWatcher(*this, index, editor));
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        const QPersistentModelIndex cell(index);
        // textEdited comes from the user's typing and not from setText, so filling the editor
        // doesn't emit cellEdit. Typing also ends the hold on a refused text, and clicks elsewhere
        // in the grid work again.
        connect(line, &QLineEdit::textEdited, this, [this, cell] {
            holdsRefused_ = false;
            if (cell.isValid())
                emit cellEdit(cell.row(), cell.column());
        });
    }
    emit startEdit(index.row(), index.column());
}

// Ends an open edit first, and the new cell is opened even if the validator refused the old text,
// since finishEdit closes the editor either way.
void FlexGrid::editCell(int row, int col) {
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount())
        return;
    finishEdit();
    setCurrentCell(row, col);
    edit(cellIndex(row, col));
    if (QLineEdit* line = cellEditor())
        line->selectAll();
}

// Ends the edit at once. A refused text is dropped and the result is false, whereas the commitData
// and closeEditor pair keeps the editor open with it. With no editor open the result is true, and
// editors other than line editors aren't validated.
bool FlexGrid::finishEdit() {
    QWidget* editor = editor_.data();
    if (!editor)
        return true;
    const auto* line = qobject_cast<QLineEdit*>(editor);
    const bool accepted = !editValidator_ || !line || !editing_.isValid() ||
                          editValidator_(editing_.row(), editing_.column(), line->text());
    // The base class is called directly because the override above it would run the validator a
    // second time.
    if (accepted)
        QTableView::commitData(editor);
    endEdit(editor, accepted ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache);
    return accepted;
}

// Closes the editor without storing its text. The state is cleared by hand and signals are blocked
// because this bypasses endEdit: neither afterEdit nor editClosed goes out.
void FlexGrid::dropEdit() {
    QWidget* editor = editor_.data();
    if (!editor)
        return;
    editor_ = nullptr;
    editing_ = QPersistentModelIndex();
    editRefused_ = false;
    holdsRefused_ = false;
    const QSignalBlocker quiet(this);
    QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    edited_ = QPoint(-1, -1);
}

// With entryCells_ set, Tab and Shift+Tab visit only shown cells it accepts. Cells are numbered
// row by row: with 4 columns, row 2 column 3 is 11, and the next, 12, is row 3 column 0. An
// invalid result means no such cell is left, which endEdit takes as leaving the grid.
QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (!entryCells_ || (action != MoveNext && action != MovePrevious))
        return QTableView::moveCursor(action, modifiers);
    const QModelIndex current = currentIndex();
    const int cols = columnCount();
    const int step = action == MoveNext ? 1 : -1;
    for (int at = current.isValid() ? current.row() * cols + current.column() + step : 0;
         at >= 0 && at < rowCount() * cols; at += step)
        if (!isRowHidden(at / cols) && !isColumnHidden(at % cols) && entryCells_(at / cols, at % cols))
            return cellIndex(at / cols, at % cols);
    return {};
}

// A refusal only leaves editRefused_ set; the closeEditor call that follows a commit reads it and
// keeps the editor open.
void FlexGrid::commitData(QWidget* editor) {
    const auto* line = qobject_cast<QLineEdit*>(editor);
    if (editor == editor_ && editValidator_ && line && editing_.isValid() &&
        !editValidator_(editing_.row(), editing_.column(), line->text())) {
        editRefused_ = true;
        return;
    }
    QTableView::commitData(editor);
}

void FlexGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (editor == editor_ && editRefused_ && hint != QAbstractItemDelegate::RevertModelCache) {
        // The validator refused the text: the editor stays open with it, and the focus
        // and the current cell stay on it until the text is mended or dropped (Esc).
        editRefused_ = false;
        // viewportEvent swallows mouse buttons while this is set.
        holdsRefused_ = true;
        editor->setFocus();
        return;
    }
    endEdit(editor, hint);
}

// Both finishEdit and closeEditor end here. The cell is noted first, because closing with a Tab
// hint moves the current cell, and the edit state is cleared before the base class and signal
// handlers run. afterEdit, sent only if a value was stored, comes before editClosed.
void FlexGrid::endEdit(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const QModelIndex closing = editor == editor_ && editing_.isValid() ? QModelIndex(editing_) : currentIndex();
    const int row = closing.row();
    const int col = closing.column();
    if (editor == editor_) {
        editor_ = nullptr;
        editing_ = QPersistentModelIndex();
        editRefused_ = false;
        holdsRefused_ = false;
    }
    // Tab past the last cell that takes typing leaves the grid, as Tab leaves a control.
    const bool leaving =
        entryCells_ &&
        (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) &&
        !moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, {}).isValid();
    QTableView::closeEditor(editor, hint);
    if (leaving)
        QWidget::focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
    // Cleared before the signal, so a handler that starts another edit doesn't find the old mark.
    // QPoint(2, 4) is reported as row 4, column 2.
    const QPoint edited = std::exchange(edited_, QPoint(-1, -1));
    if (edited.x() >= 0)
        emit afterEdit(edited.y(), edited.x());
    if (row >= 0)
        emit editClosed(row, col);
    // Enter (the editor's submit) goes on down the column.
    if (entryCells_ && hint == QAbstractItemDelegate::SubmitModelCache && row >= 0)
        for (int r = row + 1; r < rowCount(); ++r)
            if (!isRowHidden(r) && entryCells_(r, col)) {
                // The first shown row below that takes typing in the same column; if there is
                // none, the current cell stays.
                setCurrentCell(r, col);
                scrollToCell(r, col);
                break;
            }
}
