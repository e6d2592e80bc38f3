#pragma once

#include <QString>

class QWidget;

// The clipboard and undo operations on one text box of any window ("cTextBoxEdit"): a
// QLineEdit, QPlainTextEdit or QTextEdit. A read-only box counts as locked: its text is
// never changed, though its selection may be copied. Without a text box set, or with a
// widget that is no text box, every member fails with AppError 91 (no object).
class TextBoxEdit {
public:
    // The box to act on; it belongs to its window.
    void setTextBox(QWidget* txtThis) { box_ = txtThis; }
    // Whether the widget is a text box these operations act on: not the editor inside a
    // grid, a list, a drop-down or a number box.
    static bool isTextBox(const QWidget* widget);

    void Cut();    // selection to the clipboard, then removed
    void Copy();   // selection to the clipboard
    void Paste();  // the clipboard's text replaces the selection
    void Undo();   // the last change undone, when there is one

    bool CanCut() const;    // a selection, and the box not locked
    bool CanCopy() const;   // a selection
    bool CanPaste() const;  // text on the clipboard; the lock is not looked at
    bool CanUndo() const;

    // Only with a selection: replaces it with sText; bAllowUndo false leaves nothing to
    // undo (the box's earlier changes included).
    void ReplaceSelection(const QString& sText, bool bAllowUndo = true);
    // Removes the selection through the clipboard, as Cut does; the flag changes nothing.
    void Delete(bool bAllowUndo = true);

private:
    QWidget* box() const;

    QWidget* box_ = nullptr;
};
