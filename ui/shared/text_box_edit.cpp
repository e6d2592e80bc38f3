#include "ui/shared/text_box_edit.h"

#include "platform/core/app_error.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// What the members answer when they have no text box to act on.
AppError noObject() {
    return AppError(91, QStringLiteral("Object variable or With block variable not set"),
                    QStringLiteral("cTextBoxEdit"));
}

bool hasSelection(const QLineEdit* box) { return box->hasSelectedText(); }
template <class Box>
bool hasSelection(const Box* box) {
    return box->textCursor().hasSelection();
}

bool canUndo(const QLineEdit* box) { return box->isUndoAvailable(); }
template <class Box>
bool canUndo(const Box* box) {
    return box->document()->isUndoAvailable();
}

void replaceSelection(QLineEdit* box, const QString& text, bool allowUndo) {
    if (allowUndo)
        return box->insert(text);
    // Setting the text whole leaves nothing to undo.
    const int start = box->selectionStart();
    QString whole = box->text();
    whole.replace(start, box->selectedText().size(), text);
    box->setText(whole);
    box->setCursorPosition(start + text.size());
}
template <class Box>
void replaceSelection(Box* box, const QString& text, bool allowUndo) {
    QTextDocument* document = box->document();
    if (!allowUndo)
        document->setUndoRedoEnabled(false);
    QTextCursor cursor = box->textCursor();
    cursor.insertText(text);
    box->setTextCursor(cursor);
    if (!allowUndo)
        document->setUndoRedoEnabled(true);
}

// Runs act on the box as its own type.
template <class Act>
auto onBox(QWidget* widget, Act act) {
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return act(line);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return act(plain);
    if (auto* rich = qobject_cast<QTextEdit*>(widget))
        return act(rich);
    throw noObject();
}

}  // namespace

bool TextBoxEdit::isTextBox(const QWidget* widget) {
    if (!qobject_cast<const QLineEdit*>(widget) && !qobject_cast<const QPlainTextEdit*>(widget) &&
        !qobject_cast<const QTextEdit*>(widget))
        return false;
    // The editor of a grid cell, a drop-down or a number box belongs to that control.
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(up) || qobject_cast<const QComboBox*>(up) ||
            qobject_cast<const QAbstractSpinBox*>(up))
            return false;
        if (up->isWindow())
            break;
    }
    return true;
}

QWidget* TextBoxEdit::box() const {
    if (!box_)
        throw noObject();
    return box_;
}

void TextBoxEdit::Cut() {
    onBox(box(), [](auto* b) {
        if (b->isReadOnly())
            return b->copy();
        b->cut();
    });
}

void TextBoxEdit::Copy() {
    onBox(box(), [](auto* b) { b->copy(); });
}

void TextBoxEdit::Paste() {
    onBox(box(), [](auto* b) {
        if (!b->isReadOnly())
            b->paste();
    });
}

void TextBoxEdit::Undo() {
    onBox(box(), [](auto* b) {
        if (!b->isReadOnly() && canUndo(b))
            b->undo();
    });
}

bool TextBoxEdit::CanCut() const {
    return onBox(box(), [](auto* b) { return hasSelection(b) && !b->isReadOnly(); });
}

bool TextBoxEdit::CanCopy() const {
    return onBox(box(), [](auto* b) { return hasSelection(b); });
}

bool TextBoxEdit::CanPaste() const {
    box();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

bool TextBoxEdit::CanUndo() const {
    return onBox(box(), [](auto* b) { return canUndo(b); });
}

void TextBoxEdit::ReplaceSelection(const QString& sText, bool bAllowUndo) {
    onBox(box(), [&](auto* b) {
        if (hasSelection(b) && !b->isReadOnly())
            replaceSelection(b, sText, bAllowUndo);
    });
}

void TextBoxEdit::Delete(bool) { Cut(); }
