/*
 * Runs the edit commands of TextBoxEdit on three Qt text widgets and expects the same result from
 * each. Box creates the widget for the kind under test, connects it to the edit object and hides
 * the differences between the widgets' own calls. Results are read from the widget and from the
 * application's clipboard, which the tests share and therefore clear first. The tests at the end
 * work without Box: they cover an edit object with no widget and the question of which widgets
 * count as text boxes.
 */
#include "platform/core/app_error.h"
#include "tests/support/screen/program_state_guard.h"
#include "ui/shared/text_box_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

enum class BoxKind { Line, Plain, Rich };

// One text box of each kind, driven the same way.
struct Box {
    explicit Box(BoxKind kind) : kind(kind) {
        switch (kind) {
        case BoxKind::Line: widget = std::make_unique<QLineEdit>(); break;
        case BoxKind::Plain: widget = std::make_unique<QPlainTextEdit>(); break;
        case BoxKind::Rich: widget = std::make_unique<QTextEdit>(); break;
        }
        // Passes a plain pointer; the widget stays owned by Box.
        edit.setTextBox(widget.get());
    }
    // Setting the whole text clears Qt's undo history, so a test that begins with this has nothing
    // to undo.
    void setText(const QString& text) {
        if (auto* line = qobject_cast<QLineEdit*>(widget.get()))
            return line->setText(text);
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget.get()))
            return plain->setPlainText(text);
        // The constructor makes only these three widgets, so what is neither of the first two is a
        // QTextEdit and the cast cannot give null.
        qobject_cast<QTextEdit*>(widget.get())->setPlainText(text);
    }
    QString text() const {
        if (auto* line = qobject_cast<QLineEdit*>(widget.get()))
            return line->text();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget.get()))
            return plain->toPlainText();
        return qobject_cast<QTextEdit*>(widget.get())->toPlainText();
    }
    void select(int start, int length) {
        if (auto* line = qobject_cast<QLineEdit*>(widget.get()))
            return line->setSelection(start, length);
        // QLineEdit takes a start and a length, the other two need a cursor with an anchor and an
        // end. For select(4, 3) in "one two" the anchor goes to 4 and the end to 7, which selects
        // "two". textCursor() returns a copy, so it must be set back to take effect.
        auto apply = [&](auto* box) {
            QTextCursor cursor = box->textCursor();
            cursor.setPosition(start);
            cursor.setPosition(start + length, QTextCursor::KeepAnchor);
            box->setTextCursor(cursor);
        };
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget.get()))
            return apply(plain);
        apply(qobject_cast<QTextEdit*>(widget.get()));
    }
    // QWidget has no setReadOnly, but all three widgets have a readOnly property, which can be set
    // by name.
    void lock() { widget->setProperty("readOnly", true); }
    // Typing, so that there is something to undo.
    void type(const QString& text) {
        if (auto* line = qobject_cast<QLineEdit*>(widget.get()))
            return line->insert(text);
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget.get()))
            return plain->insertPlainText(text);
        qobject_cast<QTextEdit*>(widget.get())->insertPlainText(text);
    }

    BoxKind kind;
    // Declared before edit, so it is destroyed after it and edit's pointer stays valid for as long
    // as edit lives.
    std::unique_ptr<QWidget> widget;
    TextBoxEdit edit;
};

QString clipboardText() { return QApplication::clipboard()->text(); }

}  // namespace

class TextBoxEditTest : public ::testing::TestWithParam<BoxKind> {
protected:
    void SetUp() override { QApplication::clipboard()->clear(); }
    ProgramStateGuard program;
    Box box{GetParam()};
};

TEST_P(TextBoxEditTest, ALockedBoxWithASelectionCanBeCopiedButNotCut) {
    box.setText(QStringLiteral("Market stall 12"));
    box.select(0, 6);
    // Asked with the same selection before the lock, so that the change to false can only come
    // from the lock.
    EXPECT_TRUE(box.edit.CanCut());
    box.lock();
    EXPECT_FALSE(box.edit.CanCut());
    EXPECT_TRUE(box.edit.CanCopy());
    // Cutting anyway takes nothing out of a locked box.
    box.edit.Cut();
    EXPECT_EQ(box.text(), QStringLiteral("Market stall 12"));
    box.edit.Paste();
    box.edit.Delete();
    EXPECT_EQ(box.text(), QStringLiteral("Market stall 12"));
}

TEST_P(TextBoxEditTest, NothingSelectedGivesNothingToCutOrCopy) {
    box.setText(QStringLiteral("abc"));
    EXPECT_FALSE(box.edit.CanCut());
    EXPECT_FALSE(box.edit.CanCopy());
}

TEST_P(TextBoxEditTest, PasteIsOfferedForUnicodeTextOnlyWhateverTheLock) {
    // The lock stays on throughout. CanPaste answers for the clipboard alone, so true does not
    // mean that the box can be written to.
    box.lock();
    QApplication::clipboard()->setText(QStringLiteral("Ĉiuj prezoj – 価格"));
    EXPECT_TRUE(box.edit.CanPaste());
    // The clipboard is not empty here, but what it holds is no text.
    QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_FALSE(box.edit.CanPaste());
    QApplication::clipboard()->clear();
    EXPECT_FALSE(box.edit.CanPaste());
}

TEST_P(TextBoxEditTest, ReplaceSelectionWithoutASelectionChangesNothing) {
    box.setText(QStringLiteral("Kiosk"));
    // Without a selection the text is not inserted at the caret either.
    box.edit.ReplaceSelection(QStringLiteral("Shop"), true);
    EXPECT_EQ(box.text(), QStringLiteral("Kiosk"));
    box.select(0, 5);
    box.edit.ReplaceSelection(QStringLiteral("Shop"), true);
    EXPECT_EQ(box.text(), QStringLiteral("Shop"));
    EXPECT_TRUE(box.edit.CanUndo());
}

TEST_P(TextBoxEditTest, ReplaceSelectionWithoutUndoLeavesNothingToUndo) {
    box.setText(QStringLiteral("Kiosk"));
    box.select(1, 2);
    // The selection starts at 1 and is 2 long, so "io" is replaced and "K--sk" remains.
    box.edit.ReplaceSelection(QStringLiteral("--"), false);
    EXPECT_EQ(box.text(), QStringLiteral("K--sk"));
    EXPECT_FALSE(box.edit.CanUndo());
}

TEST_P(TextBoxEditTest, DeleteRemovesTheSelectionAndLeavesItOnTheClipboard) {
    box.setText(QStringLiteral("Green grocer"));
    box.select(0, 6);
    // Works like a cut: the six characters taken include the blank, and they replace what the
    // clipboard held.
    box.edit.Delete(false);
    EXPECT_EQ(box.text(), QStringLiteral("grocer"));
    EXPECT_EQ(clipboardText(), QStringLiteral("Green "));
}

TEST_P(TextBoxEditTest, CutCopyAndPasteGoThroughTheClipboard) {
    box.setText(QStringLiteral("one two"));
    box.select(4, 3);
    box.edit.Copy();
    EXPECT_EQ(clipboardText(), QStringLiteral("two"));
    box.select(0, 3);
    box.edit.Cut();
    EXPECT_EQ(box.text(), QStringLiteral(" two"));
    EXPECT_EQ(clipboardText(), QStringLiteral("one"));
    // The cut left " two", so the word now starts at 1; pasting replaces it and keeps the blank in
    // front.
    box.select(1, 3);
    box.edit.Paste();
    EXPECT_EQ(box.text(), QStringLiteral(" one"));
}

TEST_P(TextBoxEditTest, UndoWithNothingToUndoDoesNothingAndOtherwiseUndoesTheLastChange) {
    box.setText(QStringLiteral("Price"));
    ASSERT_FALSE(box.edit.CanUndo());
    box.edit.Undo();
    EXPECT_EQ(box.text(), QStringLiteral("Price"));
    // Where the letter lands depends on the widget's caret, so the test compares the text only
    // after the undo.
    box.type(QStringLiteral("s"));
    ASSERT_TRUE(box.edit.CanUndo());
    box.edit.Undo();
    EXPECT_EQ(box.text(), QStringLiteral("Price"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, TextBoxEditTest, ::testing::Values(BoxKind::Line, BoxKind::Plain, BoxKind::Rich),
                         [](const auto& info) {
                             // The name becomes part of the test's name, where GoogleTest wants
                             // letters and digits only and no two alike.
                             return std::string(info.param == BoxKind::Line    ? "LineEdit"
                                                : info.param == BoxKind::Plain ? "PlainTextEdit"
                                                                               : "TextEdit");
                         });

TEST(TextBoxEditWithoutBox, EveryMemberFailsWithNoObject) {
    TextBoxEdit edit;
    const std::function<void()> members[] = {
        [&] { edit.Cut(); },      [&] { edit.Copy(); },    [&] { edit.Paste(); },
        [&] { edit.Undo(); },     [&] { edit.CanCut(); },  [&] { edit.CanCopy(); },
        [&] { edit.CanPaste(); }, [&] { edit.CanUndo(); }, [&] { edit.ReplaceSelection(QStringLiteral("x")); },
        [&] { edit.Delete(); },
    };
    for (const auto& member : members) {
        try {
            member();
            // Reached when a member returns without throwing. The failure is not fatal, so the
            // remaining members are still tried.
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 91);
        }
    }
}

TEST(TextBoxEditWithoutBox, TheEditorsOfGridsAndDropDownsAreNoTextBoxes) {
    QLineEdit alone;
    EXPECT_TRUE(TextBoxEdit::isTextBox(&alone));
    QComboBox combo;
    combo.setEditable(true);
    // A drop-down's editor is itself a QLineEdit, so the class of the widget is not enough to
    // decide; the widget it sits in counts too.
    EXPECT_FALSE(TextBoxEdit::isTextBox(combo.lineEdit()));
    QTableWidget grid(2, 2);
    // Placed in the viewport, where a table puts the editors of its cells.
    auto* cellEditor = new QLineEdit(grid.viewport());
    EXPECT_FALSE(TextBoxEdit::isTextBox(cellEditor));
    EXPECT_FALSE(TextBoxEdit::isTextBox(&grid));
    EXPECT_FALSE(TextBoxEdit::isTextBox(nullptr));
}
