#include "platform/sheet/sheet_files.h"
#include "platform/sheet/sheet_model.h"
#include "platform/sheet_view/formula_bar.h"
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/file_dialogs.h"
#include "tests/support/test_files.h"
#include "tests/ui/worksheet/worksheet_fixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

namespace {

// Caption, then the items with their shortcuts; "-" a separator, "(hidden)" after an item
// that is never shown.
QStringList itemsOf(const QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) {
        QString item = a->isSeparator() ? QStringLiteral("-") : a->text() + "|" + a->shortcut().toString();
        if (!a->isVisible())
            item += " (hidden)";
        out << item;
    }
    return out;
}

// A book read back from a file: its format and the text of one cell.
struct ReadBack {
    bool ok;
    int format;
    QString a1;
};

ReadBack readBack(const QString& path) {
    SheetBook book;
    int format = 0;
    QString error;
    const bool ok = LoadSheetBook(&book, path, &format, &error);
    return {ok, format, book.text(1, 1)};
}

class WorksheetWindowTest : public WorksheetTest {};

TEST_F(WorksheetWindowTest, OpensOnceWithItsMenusInTheMainMenuBar) {
    EXPECT_EQ(window->objectName(), "frmMain");
    EXPECT_EQ(window->windowTitle(), "Edit Reveiw Item Weights");
    QStringList captions;
    for (QMenu* m : window->menus())
        captions << m->title() + (m->menuAction()->isVisible() ? "" : " (hidden)");
    EXPECT_EQ(captions, QStringList({"&File", "&Edit", "&Insert", "F&ormat", "&View (hidden)", "&Tools",
                                     "&Window (hidden)", "&Help"}));
    EXPECT_EQ(frame.childMenus.value(window), window->menus());
    EXPECT_EQ(itemsOf(window->menus().first()),
              QStringList({"&New|Ctrl+N", "&Open...|Ctrl+O", "Open test| (hidden)", "&Close| (hidden)", "&Save|Ctrl+S",
                           "Save &As...|", "-", "Save to VAD Database|", "-", "Pa&ge Setup...|", "Print Pre&view|",
                           "Set Print Area| (hidden)", "&Print...|Ctrl+P", "-", "E&xit|"}));
    EXPECT_EQ(itemsOf(window->menus().last()), QStringList({"&Help Topics|", "-", "&About VAD|"}));
    // The standard toolbar's seventeen places, "Print" fifth and "Preview" sixth.
    const QList<QAction*> standard = child<QToolBar>(window, "tlbStandard")->actions();
    ASSERT_EQ(standard.size(), 17);
    EXPECT_EQ(standard[4]->objectName(), "Print");
    EXPECT_EQ(standard[5]->toolTip(), "Print Preview");
    EXPECT_EQ(standard[16]->toolTip(), "Return to Browser");
}

TEST_F(WorksheetWindowTest, OpeningAgainShowsTheSameBookUnchanged) {
    book().setEntry(1, 1, "COICOP-ICP");
    book().setEntry(30, 5, "42");
    EXPECT_EQ(open(), window);
    EXPECT_EQ(frame.children.size(), 1);
    EXPECT_FALSE(frame.activated.isEmpty());
    EXPECT_EQ(book().text(1, 1), "COICOP-ICP");
    EXPECT_EQ(book().value(30, 5), QVariant(42.0));
}

TEST_F(WorksheetWindowTest, StatusBarHasItsSevenPanels) {
    EXPECT_EQ(window->barStatus()->objectName(), "barStatus");
    EXPECT_EQ(window->statusPanel(1)->text(), "Status");
    EXPECT_FALSE(window->statusPanel(2)->text().isEmpty());  // the date
    EXPECT_FALSE(window->statusPanel(3)->text().isEmpty());  // the time
    EXPECT_EQ(window->statusPanel(4)->text(), "");
    EXPECT_EQ(window->statusPanel(5)->text(), "CAPS");
    EXPECT_EQ(window->statusPanel(6)->text(), "NUM");
    EXPECT_EQ(window->statusPanel(7)->text(), "SCRL");
    EXPECT_EQ(window->statusPanel(8), nullptr);
    window->setStatusText("* indicates required fields.");
    EXPECT_EQ(window->statusPanel(1)->text(), "* indicates required fields.");
}

TEST_F(WorksheetWindowTest, SaveOfANamelessBookIsSaveAsAndThenSavesWithoutADialog) {
    book().setEntry(1, 1, "first");
    const QString path = dir.filePath("weights");
    // Save As offers the three types with ours first chosen; the user picks the workbook.
    program.fileAnswers = {FileDialogs::Choice{path, 1}};
    choose("mnuFileSave");
    ASSERT_EQ(program.fileDialogs.size(), 1);
    EXPECT_EQ(program.fileDialogs[0].title, "Save As");
    EXPECT_EQ(program.fileDialogs[0].kind, FileDialogs::Request::Kind::Save);
    EXPECT_EQ(program.fileDialogs[0].filter, 2);
    EXPECT_EQ(program.fileDialogs[0].filters.size(), 3);
    EXPECT_EQ(window->fileName(), path + ".xlsx");
    EXPECT_EQ(window->fileFormat(), SheetFileFormat::Xlsx);
    EXPECT_FALSE(book().isChanged());
    // The caption names the file saved.
    EXPECT_EQ(window->windowTitle(), path + ".xlsx");

    book().setEntry(1, 1, "second");
    EXPECT_TRUE(book().isChanged());
    choose("mnuFileSave");
    EXPECT_EQ(program.fileDialogs.size(), 1);
    const ReadBack back = readBack(path + ".xlsx");
    EXPECT_TRUE(back.ok);
    EXPECT_EQ(back.format, SheetFileFormat::Xlsx);
    EXPECT_EQ(back.a1, "second");
    EXPECT_TRUE(program.boxes.isEmpty());
}

TEST_F(WorksheetWindowTest, SaveAsTakesTheTypeOfANameThatHasOne) {
    book().setEntry(2, 2, "x");
    program.fileAnswers = {FileDialogs::Choice{dir.filePath("kept.txt"), 2}};
    choose("mnuFileSaveas");
    EXPECT_EQ(window->windowTitle(), dir.filePath("kept.txt"));
    EXPECT_EQ(window->fileFormat(), SheetFileFormat::Text);
    EXPECT_EQ(readBack(dir.filePath("kept.txt")).format, SheetFileFormat::Text);
}

// Save As of a book that has a file already, through the clicked menu: the caption names
// the new file, and Ctrl+S afterwards writes the new one and leaves the old.
TEST_F(WorksheetWindowTest, SaveAsOfANamedBookRenamesTheCaption) {
    const QString first = dir.filePath("first.xlsx"), second = dir.filePath("second.xlsx");
    TypeIntoSheet(window, "A1", "one");
    program.fileAnswers = {FileDialogs::Choice{first, 1}};
    clickMenuItem("mnuFile", "mnuFileSaveas");
    EXPECT_EQ(window->windowTitle(), first);
    TypeIntoSheet(window, "A1", "two");
    program.fileAnswers = {FileDialogs::Choice{second, 1}};
    clickMenuItem("mnuFile", "mnuFileSaveas");
    EXPECT_EQ(window->windowTitle(), second);
    TypeIntoSheet(window, "A1", "three");
    QTest::keyClick(window->ss()->view(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(program.fileDialogs.size(), 2);
    EXPECT_EQ(readBack(first).a1, "one");
    EXPECT_EQ(readBack(second).a1, "three");
    EXPECT_EQ(window->windowTitle(), second);
    EXPECT_TRUE(program.boxes.isEmpty());
}

TEST_F(WorksheetWindowTest, CancelledDialogsEndSilentlyAndChangeNothing) {
    book().setEntry(1, 1, "kept");
    choose("mnuFileSaveas");
    choose("mnuFileSave");
    book().setChanged(false);
    choose("mnufileopen");
    EXPECT_EQ(program.fileDialogs.size(), 3);
    EXPECT_TRUE(program.boxes.isEmpty());
    EXPECT_TRUE(window->fileName().isEmpty());
    EXPECT_EQ(book().text(1, 1), "kept");
    EXPECT_EQ(window->windowTitle(), "Edit Reveiw Item Weights");
}

TEST_F(WorksheetWindowTest, OpenShowsTheFileAndItsPathAndABadFileIsRefused) {
    SheetBook stored;
    stored.setEntry(1, 1, "from file");
    QString error;
    const QString good = dir.filePath("good.vws");
    ASSERT_TRUE(SaveSheetBook(stored, good, SheetFileFormat::Native, &error)) << error.toStdString();
    program.fileAnswers = {FileDialogs::Choice{good, 0}};
    window->ss()->setFormulaBarShown(false);
    choose("mnufileopen");
    EXPECT_EQ(window->windowTitle(), good);
    EXPECT_EQ(window->fileName(), good);
    EXPECT_EQ(window->fileFormat(), SheetFileFormat::Native);
    EXPECT_TRUE(window->ss()->isFormulaBarShown());
    EXPECT_EQ(book().text(1, 1), "from file");

    // A truncated file: the box, and the book, its name and the caption as they were.
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const QString bad = dir.filePath("bad.vws");
    QFile cut(bad);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    // And a text file named as a workbook: refused as no workbook, with the reason.
    const QString text = WriteTestFile(dir.filePath("text.xlsx"), "Code\tWeight\r\n");
    for (const QString& path : {bad, text}) {
        SCOPED_TRACE(path.toStdString());
        program.clear();
        program.fileAnswers = {FileDialogs::Choice{path, 0}};
        choose("mnufileopen");
        ASSERT_EQ(program.texts().size(), 1);
        EXPECT_TRUE(program.texts()[0].startsWith("Error Loading file!\n" + path + ": "))
            << program.texts()[0].toStdString();
        EXPECT_EQ(book().text(1, 1), "from file");
        EXPECT_EQ(window->fileName(), good);
        EXPECT_EQ(window->windowTitle(), good);
    }
    EXPECT_TRUE(program.texts()[0].contains("no workbook")) << program.texts()[0].toStdString();
}

TEST_F(WorksheetWindowTest, ATypedTableComesBackFromBothFileTypes) {
    const char* cells[][3] = {{"Code", "Area A", "Area B"}, {"'0110", "1.5", "2"}, {"0111", "3", ""}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            book().setEntry(r + 1, c + 1, QString::fromLatin1(cells[r][c]));
    const QString workbook = dir.filePath("table.xlsx");
    const QString ours = dir.filePath("table.vws");
    program.fileAnswers = {FileDialogs::Choice{workbook, 1}};
    choose("mnuFileSaveas");
    program.fileAnswers = {FileDialogs::Choice{ours, 2}};
    choose("mnuFileSaveas");
    for (const QString& path : {workbook, ours}) {
        choose("mnufilenew");
        program.fileAnswers = {FileDialogs::Choice{path, 0}};
        choose("mnufileopen");
        EXPECT_EQ(book().text(2, 1), "0110") << path.toStdString();
        EXPECT_EQ(book().value(2, 1).typeId(), QMetaType::QString);
        EXPECT_EQ(book().value(2, 2), QVariant(1.5));
        EXPECT_EQ(book().value(3, 1), QVariant(111.0));
        EXPECT_EQ(book().lastRow(), 3);
        EXPECT_EQ(book().lastCol(), 3);
        EXPECT_FALSE(book().isChanged());
    }
    EXPECT_TRUE(program.boxes.isEmpty());
}

TEST_F(WorksheetWindowTest, TheWindowKeepsItsSmallestSize) {
    window->resize(333, 200);
    EXPECT_GE(window->width(), 507);
    EXPECT_GE(window->height(), 300);
    window->resize(600, 400);
    EXPECT_EQ(window->size(), QSize(600, 400));
    book().setEntry(1, 1, "x");
    window->resize(650, 420);
    EXPECT_TRUE(book().isChanged());  // a resize keeps the changed flag
}

TEST_F(WorksheetWindowTest, AFailedSaveNamesTheFileAndKeepsTheName) {
    book().setEntry(1, 1, "x");
    const QString nowhere = dir.filePath("missing/folder/sheet.vws");
    program.fileAnswers = {FileDialogs::Choice{nowhere, 2}};
    choose("mnuFileSaveas");
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_FALSE(program.boxes[0].title.isEmpty());
    EXPECT_TRUE(window->fileName().isEmpty());
    EXPECT_TRUE(book().isChanged());

    const QString path = dir.filePath("sheet.vws");
    program.fileAnswers = {FileDialogs::Choice{path, 2}};
    choose("mnuFileSaveas");
    // A folder now stands where the file was: no one can write the file there.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sheet.vws"));
    program.clear();
    book().setEntry(1, 1, "y");
    choose("mnuFileSave");
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_TRUE(program.boxes[0].text.endsWith(path)) << program.boxes[0].text.toStdString();
    EXPECT_EQ(window->fileName(), path);
    EXPECT_TRUE(book().isChanged());
}

TEST_F(WorksheetWindowTest, NewEmptiesTheBookAndDropsItsNameAfterAskingAboutChanges) {
    const QString path = dir.filePath("a.vws");
    program.fileAnswers = {FileDialogs::Choice{path, 2}};
    book().setEntry(1, 1, "x");
    choose("mnuFileSaveas");
    window->setWindowTitle(path);
    book().setEntry(1, 1, "changed");
    // Cancel: nothing happens; No: cleared without saving.
    program.answers = {QMessageBox::Cancel, QMessageBox::No};
    choose("mnufilenew");
    EXPECT_EQ(book().text(1, 1), "changed");
    choose("mnufilenew");
    ASSERT_EQ(program.boxes.size(), 2);
    EXPECT_EQ(program.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_TRUE(book().value(1, 1).isNull());
    EXPECT_TRUE(window->fileName().isEmpty());
    EXPECT_FALSE(book().isChanged());
    EXPECT_EQ(window->windowTitle(), "Edit Reveiw Item Weights");
    EXPECT_EQ(readBack(path).a1, "x");
    // An unchanged book is cleared without a question.
    program.clear();
    choose("mnufilenew");
    EXPECT_TRUE(program.boxes.isEmpty());
}

TEST_F(WorksheetWindowTest, ClosingAsksAboutUnsavedChanges) {
    book().setEntry(1, 1, "x");
    program.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(window->close());
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_EQ(program.boxes[0].icon, QMessageBox::Question);
    // Yes on a nameless book asks for a name; a cancelled dialog keeps the window.
    program.answers = {QMessageBox::Yes};
    EXPECT_FALSE(window->close());
    EXPECT_EQ(program.fileDialogs.size(), 1);
    // Yes and a name: saved, then closed.
    const QString path = dir.filePath("closing.vws");
    program.answers = {QMessageBox::Yes};
    program.fileAnswers = {FileDialogs::Choice{path, 2}};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(readBack(path).a1, "x");
}

TEST_F(WorksheetWindowTest, ClosingWithoutChangesOrAnsweringNoAsksNoMore) {
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(program.boxes.isEmpty());
    delete window;  // as the main area does with a closed window
    window = open();
    // Closing and showing again gives an empty book.
    EXPECT_TRUE(book().value(1, 1).isNull());
    book().setEntry(1, 1, "x");
    program.answers = {QMessageBox::No};
    EXPECT_TRUE(window->close());
}

// The standard toolbar's buttons run the commands of the menu items of their names, the
// clipboard's without a pass; "Format Painter" and "Sum" change nothing.
TEST_F(WorksheetWindowTest, TheStandardToolbarRunsItsCommands) {
    const auto press = [this](const char* key) { clickToolButton(window->standardButton(QString::fromLatin1(key))); };
    // Open and Save ask for a file; cancelled, nothing changes.
    press("Open");
    press("Save");
    ASSERT_EQ(program.fileDialogs.size(), 2);
    EXPECT_EQ(program.fileDialogs[0].kind, FileDialogs::Request::Kind::Open);
    EXPECT_EQ(program.fileDialogs[1].kind, FileDialogs::Request::Kind::Save);

    // Copy and Paste: A1's entry into C3.
    TypeIntoSheet(window, "A1", "pear");
    ASSERT_TRUE(book().setSelection("A1"));
    press("Copy");
    ASSERT_TRUE(book().setSelection("C3"));
    press("Paste");
    EXPECT_EQ(book().text(3, 3), "pear");

    book().setChanged(false);
    press("Painter");
    press("Sum");
    EXPECT_FALSE(book().isChanged());
    EXPECT_TRUE(program.boxes.isEmpty());

    // Print prints the sheet at once, read back from the file the printer writes; Preview
    // shows the same page.
    const QString pdf = dir.filePath("sheet.pdf");
    QPrinter* printer = window->ss()->printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    press("Print");
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(text.readAllStandardOutput()).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts),
              (QStringList{"pear", "pear"}));
    int pages = -1;
    whenModal<QPrintPreviewDialog>([&pages](QPrintPreviewDialog* preview) {
        pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
        preview->reject();
    });
    press("Preview");
    EXPECT_EQ(pages, 1);

    // New empties the changed book after the question (No: not saved); the last button
    // closes the window.
    book().setEntry(2, 1, "changed");
    program.answers = {QMessageBox::No};
    press("New");
    EXPECT_TRUE(book().value(3, 3).isNull());
    EXPECT_EQ(program.boxes.size(), 1);
    press("exitbutton");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WorksheetWindowTest, ExitClosesTheWorksheetWindowOnly) {
    choose("mnuFileExit");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WorksheetWindowTest, SavingABlankSheetToTheDatabaseSaysSo) {
    choose("mnuFileSaveDB");
    EXPECT_EQ(program.texts(), QStringList{"Blank worksheet, nothing need to be saved!"});
}

TEST_F(WorksheetWindowTest, HelpItemsRunTheGuideAndTheAboutWindow) {
    QStringList ran;
    Commands::provide(CommandId::HelpGuide, [&] { ran << "guide"; });
    Commands::provide(CommandId::About, [&] { ran << "about"; });
    choose("mnuHelpAbout");
    choose("mnuAbout");
    EXPECT_EQ(ran, QStringList({"guide", "about"}));
}

class WithoutPrinter : public WorksheetTest {
protected:
    void SetUp() override {
        printer = false;
        WorksheetTest::SetUp();
    }
};

TEST_F(WithoutPrinter, PrintCommandsAreDisabledAndCtrlPDoesNothing) {
    for (const char* item : {"mnuFilePageSetup", "mnuFilePrint", "mnuFilePrintPreview"})
        EXPECT_FALSE(window->menuItem(item)->isEnabled()) << item;
    EXPECT_FALSE(window->standardButton("Print")->isEnabled());
    EXPECT_FALSE(window->standardButton("Preview")->isEnabled());
    QTest::keyClick(window->ss()->view(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(program.boxes.isEmpty());
}

TEST_F(WorksheetWindowTest, PrintCommandsAreEnabledWithADefaultPrinter) {
    for (const char* item : {"mnuFilePageSetup", "mnuFilePrint", "mnuFilePrintPreview"})
        EXPECT_TRUE(window->menuItem(item)->isEnabled()) << item;
    EXPECT_TRUE(window->standardButton("Print")->isEnabled());
    EXPECT_TRUE(window->standardButton("Preview")->isEnabled());
}

// Ctrl+S on a text file whose sheet has grown wider than a text file is read with: the
// box says why, before anything is written; the user's file stays as it was.
TEST_F(WorksheetWindowTest, ASheetTooLargeForItsTextFileIsRefusedAndTheFileKept) {
    const QString path = dir.filePath("table.txt");
    const QByteArray before("Code\tWeight\r\n0110\t2\r\n");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    program.fileAnswers = {FileDialogs::Choice{path, 0}};
    choose("mnufileopen");
    ASSERT_EQ(window->fileFormat(), SheetFileFormat::Text);
    for (int r = 3; r <= 300; ++r)
        book().setValue(r, CellAddress::MaxCol, double(r));
    program.clear();
    QTest::keyClick(window->ss()->view(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_TRUE(program.boxes[0].text.contains("the sheet is too large for a text file"))
        << program.boxes[0].text.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_TRUE(book().isChanged());
}

// A text file with a line of 8 MB: the cell shows the beginning of its text, the entry
// box too, read-only, and the whole text stays in the cell and goes back to the file.
TEST_F(WorksheetWindowTest, AVeryLongLineIsShownCutAndKeptWhole) {
    const QString path = dir.filePath("long.txt");
    // The longest text a text file may hold in one cell, as a workbook may.
    const QByteArray line = QByteArray(4 << 20, 'x') + "\tend\r\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(line);
    }
    program.fileAnswers = {FileDialogs::Choice{path, 0}};
    choose("mnufileopen");
    ASSERT_EQ(book().value(1, 1).toString().size(), 4 << 20);
    SheetTableView* view = window->ss()->view();
    const QString shown = view->model()->index(0, 0).data().toString();
    EXPECT_EQ(shown, QString(SheetModel::MaxShownChars, 'x'));
    EXPECT_EQ(view->model()->index(0, 1).data().toString(), "end");
    QLineEdit* entry = window->ss()->formulaBar()->entryBox();
    EXPECT_TRUE(entry->isReadOnly());
    EXPECT_EQ(entry->text().size(), SheetModel::MaxShownChars);
    // Enter in the entry box and a double click on the cell leave the text whole.
    entry->setFocus();
    QTest::keyClick(entry, Qt::Key_Return);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(book().value(1, 1).toString().size(), 4 << 20);
    choose("mnuFileSave");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), line);
}

}  // namespace
