// The grid's delegate: it paints the cell pictures and runs the editing hooks that
// windows checking typed values use.
#include "platform/ui/flex_grid.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// Set on a text editor once it holds the cell's text.
constexpr const char* kFilledProperty = "flexGridFilled";

// Reports the keys that go down in an open editor.
class KeyWatcher : public QObject {
public:
    KeyWatcher(FlexGrid& grid, const QModelIndex& index, QObject* parent)
        : QObject(parent), grid_(grid), index_(index) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && index_.isValid()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            emit grid_.keyDownEdit(index_.row(), index_.column(), key->key(), key->modifiers());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    FlexGrid& grid_;
    QPersistentModelIndex index_;
};

}  // namespace

class FlexGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(FlexGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (grid_.editFilter_ && !grid_.editFilter_(index.row(), index.column()))
            return nullptr;
        QWidget* editor = nullptr;
        if (grid_.editAsText_) {
            auto* line = new QLineEdit(parent);
            line->setFrame(false);
            editor = line;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        }
        if (!editor)
            return nullptr;
        editor->installEventFilter(new KeyWatcher(grid_, index, editor));
        grid_.editor_ = editor;
        grid_.edited_ = index;
        grid_.editRefused_ = false;
        grid_.editCommitted_ = false;
        emit grid_.startEdit(index.row(), index.column());
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && grid_.editAsText_) {
            // Only when it opens: a change of the cell's looks while the user types (the
            // view hands every change of the cell to its editor) must not reset the text.
            if (!line->property(kFilledProperty).toBool())
                line->setText(index.data(Qt::EditRole).toString());
            line->setProperty(kFilledProperty, true);
        } else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && grid_.editAsText_)
            model->setData(index, line->text(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        FlexGrid::paintCellPicture(painter, option, index);
    }

private:
    FlexGrid& grid_;
};

void FlexGrid::installEditHooks() { setItemDelegate(new Delegate(*this)); }

void FlexGrid::editCell(int row, int col) {
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount())
        return;
    finishEdit();
    if (!item(row, col))
        setValue(row, col, QVariant());
    setCurrentCell(row, col);
    QAbstractItemView::edit(model()->index(row, col), QAbstractItemView::AllEditTriggers, nullptr);
    if (QLineEdit* line = cellEditor())
        line->selectAll();
}

QLineEdit* FlexGrid::cellEditor() const { return qobject_cast<QLineEdit*>(editor_.data()); }

void FlexGrid::finishEdit() {
    QWidget* editor = editor_.data();
    if (!editor)
        return;
    const auto* line = qobject_cast<QLineEdit*>(editor);
    const bool accepted =
        !editValidator_ || !line || !edited_.isValid() || editValidator_(edited_.row(), edited_.column(), line->text());
    if (accepted)
        QTableWidget::commitData(editor);
    endEdit(editor, accepted ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache, accepted);
}

void FlexGrid::commitData(QWidget* editor) {
    const auto* line = qobject_cast<QLineEdit*>(editor);
    if (editor == editor_ && editValidator_ && line && edited_.isValid() &&
        !editValidator_(edited_.row(), edited_.column(), line->text())) {
        editRefused_ = true;
        return;
    }
    QTableWidget::commitData(editor);
    if (editor == editor_)
        editCommitted_ = true;
}

void FlexGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (editor == editor_ && editRefused_ && hint != QAbstractItemDelegate::RevertModelCache) {
        // The validator refused the text: the editor stays open with it.
        editRefused_ = false;
        editor->setFocus();
        return;
    }
    endEdit(editor, hint, editor == editor_ && editCommitted_ && hint != QAbstractItemDelegate::RevertModelCache);
}

void FlexGrid::endEdit(QWidget* editor, QAbstractItemDelegate::EndEditHint hint, bool committed) {
    const QPersistentModelIndex cell = edited_;
    if (editor == editor_) {
        editor_ = nullptr;
        edited_ = QPersistentModelIndex();
        editRefused_ = false;
        editCommitted_ = false;
    }
    QTableWidget::closeEditor(editor, hint);
    if (committed && cell.isValid())
        emit afterEdit(cell.row(), cell.column());
}
