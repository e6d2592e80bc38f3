#pragma once

#include "engine/store/engine_context.h"
#include "platform/sheet/sheet_book.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/recording_frame.h"
#include "ui/worksheet/worksheet_window.h"

#include <QAction>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Types an entry into a cell of the window's active sheet as a person does: the cell
// chosen, the first key opens its editor, Return stores.
void TypeIntoSheet(WorksheetWindow* window, const QString& cell, const QString& entry);
// A click of the left button on a cell of the active sheet (with Shift, Ctrl when asked).
void ClickSheetCell(WorksheetWindow* window, const QString& cell, Qt::KeyboardModifiers modifiers = {});
// What the sheet shows in a cell of the active sheet.
QString ShownInSheet(WorksheetWindow* window, const QString& cell);
// A menu of the window's menu bar ("mnuEdit") opened, and one of its items clicked.
void ClickMenuItem(WorksheetWindow* window, const char* menu, const char* item);
// The pixels of a painted image of another colour than its first one.
int InkPixels(const QImage& image);

// A book such as a sheet writer finds before it: a sheet "Prices" with a heading merged
// over D1:E1 and its first row frozen, and a second sheet "Notes"; written with openpyxl.
bool WriteBookOfMergePaneAndTwoSheets(const QString& path);
// What openpyxl reads of a saved book: its sheet names, the merges and frozen pane of its
// first sheet, and the texts of that sheet's first rows from A1 (an empty cell is "").
struct SavedLayout {
    QStringList sheets;
    QStringList merges;
    QString pane;  // empty when none is frozen
    QList<QStringList> rows;
};
SavedLayout ReadSavedLayout(const QString& path, int rows, int cols);

// The worksheet window on a recording frame, the default printer answered by the test
// (there is one unless a test says otherwise), boxes and file dialogs answered.
class WorksheetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    WorksheetWindow* open() { return WorksheetWindow::open(ctx, frame); }
    SheetBook& book() { return window->book(); }
    // Chooses a menu item (also one of the right-button menu) as the user does.
    void choose(const char* control);
    // Types into the focused part of the window.
    void typeInto(QWidget* widget, const QString& text);
    // The Edit menu opened and closed again (its opening sets Paste and Delete Sheet).
    void openEditMenu();
    // A menu of the window's menu bar ("mnuEdit") opened, and one of its items clicked.
    void clickMenuItem(const char* menu, const char* item);

    ProgramStateGuard program;
    EngineContext ctx;
    RecordingFrame frame;
    QTemporaryDir dir;
    bool printer = true;
    WorksheetWindow* window = nullptr;
};
