/*
 * Operates a worksheet window for the tests as a user would, with key and mouse events sent to the
 * sheet's view, and reads back what the sheet shows. WorksheetTest opens the window in SetUp, and
 * its other methods act on that window, so a derived fixture has to run this SetUp first.
 * Workbooks are written and read through openpyxl, which checks saved files independently of the
 * program's own reader. The printer source and the clipboard outlive a single test, so they are
 * reset around each one.
 */
#include "tests/ui/worksheet/worksheet_fixture.h"

#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "tests/support/python_runner.h"
#include "tests/support/screen/grid_mouse.h"
#include "ui/worksheet/default_printer.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

// The first character goes to the view, which opens the editor, and the rest go to the editor: for
// "=149/12", "=" and then "149/12". The entry must not be empty and must begin with a Latin-1
// character. A failed ASSERT leaves only this function, and the calling test runs on.
void TypeIntoSheet(WorksheetWindow* window, const QString& cell, const QString& entry) {
    ASSERT_TRUE(window->book().setSelection(cell));
    SheetTableView* view = window->ss()->view();
    view->setFocus();
    QTest::keyClick(view, entry.at(0).toLatin1());
    QLineEdit* editor = nullptr;
    // Hidden line edits are passed over, so the keys reach the editor on show.
    for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr) << cell.toStdString();
    QTest::keyClicks(editor, entry.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the editor commits on a queued call
}

void ClickSheetCell(WorksheetWindow* window, const QString& cell, Qt::KeyboardModifiers modifiers) {
    int row = 0, col = 0;
    ASSERT_TRUE(CellAddress::ParseCellRef(cell, &row, &col));
    SheetTableView* view = window->ss()->view();
    const QModelIndex index = view->model()->index(row - 1, col - 1);
    // Scrolling comes first because visualRect is relative to the viewport; the centre of a cell
    // out of view would lie outside it. Cell references count from 1 and the model from 0, so C1
    // is index (0, 2).
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
}

// Reads the model's display text, so the cell need not be in view and the selection stays as it
// is.
QString ShownInSheet(WorksheetWindow* window, const QString& cell) {
    int row = 0, col = 0;
    CellAddress::ParseCellRef(cell, &row, &col);
    return window->ss()->view()->model()->index(row - 1, col - 1).data().toString();
}

// The top left pixel stands for the background, so an evenly filled image counts 0. Callers must
// leave cell borders out, or a border in that corner would make the whole inside count as ink.
int InkPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != image.pixel(0, 0) ? 1 : 0;
    return count;
}

bool WriteBookOfMergePaneAndTwoSheets(const QString& path) {
    return WriteWorkbookWithOpenpyxl(path, QStringLiteral("ws.title = 'Prices'\n"
                                                          "ws['D1'] = 'Heading'\n"
                                                          "ws.merge_cells('D1:E1')\n"
                                                          "ws.freeze_panes = 'A2'\n"
                                                          "wb.create_sheet('Notes')['A1'] = 'note'\n"));
}

// Reads the first sheet, whichever is active. Values become strings, an empty cell an empty
// string, and a formula comes back as its text, since openpyxl isn't asked for cached results.
// Cells holding dates can't be read this way, because json.dumps rejects them.
SavedLayout ReadSavedLayout(const QString& path, int rows, int cols) {
    const QJsonObject read =
        RunPythonJson(QStringLiteral("import sys, json, openpyxl\n"
                                     "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                     "ws = wb.worksheets[0]\n"
                                     "rows, cols = int(sys.argv[2]), int(sys.argv[3])\n"
                                     "print(json.dumps({'sheets': wb.sheetnames,\n"
                                     "    'merges': [str(m) for m in ws.merged_cells.ranges],\n"
                                     "    'pane': ws.freeze_panes or '',\n"
                                     "    'rows': [[ws.cell(r, c).value for c in range(1, cols + 1)]\n"
                                     "             for r in range(1, rows + 1)]}))\n"),
                      {path, QString::number(rows), QString::number(cols)})
            .object();
    SavedLayout layout{read.value("sheets").toVariant().toStringList(),
                       read.value("merges").toVariant().toStringList(),
                       read.value("pane").toString(),
                       {}};
    for (const QJsonValue& row : read.value("rows").toArray())
        layout.rows << row.toVariant().toStringList();
    return layout;
}

void WorksheetTest::SetUp() {
    // The printer is looked up at each call, so a test can change the member after SetUp.
    DefaultPrinter::setSource([this] { return printer; });
    // Text left by an earlier test would enable Paste.
    QApplication::clipboard()->clear();
    window = open();
    // Shortcuts reach the window while the focus is in it.
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    window->ss()->view()->setFocus();
}

void WorksheetTest::TearDown() {
    // Nothing is asked while the frame closes the window at the end.
    if (window)
        window->book().setChanged(false);
    // The source captured this fixture, so it must be dropped before the fixture is destroyed.
    DefaultPrinter::setSource({});
}

// Triggers the action without opening its menu, so the enabled state is the one last set, not a
// fresh one.
void WorksheetTest::choose(const char* control) {
    QAction* item = window->menuItem(QString::fromLatin1(control));
    ASSERT_NE(item, nullptr) << control;
    ASSERT_TRUE(item->isEnabled()) << control;
    item->trigger();
}

void WorksheetTest::typeInto(QWidget* widget, const QString& text) { QTest::keyClicks(widget, text); }

// Sends only the signal that refreshes the items; no menu appears on screen.
void WorksheetTest::openEditMenu() {
    for (QMenu* menu : window->menus())
        if (menu->objectName() == QLatin1String("mnuEdit"))
            emit menu->aboutToShow();
}

void WorksheetTest::clickMenuItem(const char* menu, const char* item) { ClickMenuItem(window, menu, item); }

void ClickMenuItem(WorksheetWindow* window, const char* menu, const char* item) {
    for (QMenu* m : window->menus())
        if (m->objectName() == QLatin1String(menu)) {
            // popup returns at once, unlike exec, so the menu has to be waited for before an item
            // is chosen in it.
            m->popup(window->mapToGlobal(QPoint(20, 20)));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(m)) << menu;
            ChooseMenuItem(m, item);
            return;
        }
    // Reached only when no menu has the name, as a match returns above.
    FAIL() << "no menu " << menu;
}
