// A sheet a command writes into the worksheet window is no file's: the window takes the
// sheet's title, and Save asks for a name instead of writing over the file the book was
// opened from or saved as before.
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "shell/file_dialogs.h"
#include "tests/app/app_fixture.h"
#include "tests/support/screen/desktop_focus.h"
#include "tests/support/workbook_reader.h"
#include "tests/ui/worksheet/worksheet_fixture.h"
#include "ui/weights/average_price_dialog.h"
#include "ui/worksheet/default_printer.h"
#include "ui/worksheet/worksheet_window.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first row of a workbook's first sheet, read back by openpyxl.
QStringList firstRowOf(const QString& path) {
    const QJsonObject book = ReadWorkbook(path);
    QStringList row;
    for (const QJsonValue& cell : book.value("rows").toArray().at(0).toArray())
        row << cell.toVariant().toString();
    return row;
}

class WorksheetSheetFiles : public ExampleProgramTest {
protected:
    void SetUp() override {
        ExampleProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        DefaultPrinter::setSource([] { return false; });
        shell->settings.preset("DefaultCurrDate", "8/1/2002");
        desktop = std::make_unique<DesktopFocus>(*main);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }
    void TearDown() override {
        if (WorksheetWindow* sheet = worksheet())
            sheet->book().setChanged(false);
        DefaultPrinter::setSource({});
        desktop.reset();
        ExampleProgramTest::TearDown();
    }

    WorksheetWindow* worksheet() const { return ChildWindow::openInstance<WorksheetWindow>(); }
    QString file(const QString& name) const { return QDir(shell->programDir.path()).filePath(name); }
    std::unique_ptr<DesktopFocus> desktop;

    // A key pressed where the focus is, as the user types it.
    static void press(int key, Qt::KeyboardModifiers modifiers) {
        QCoreApplication::processEvents();  // the desktop's turn after the last command
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    // Ctrl+Tab in the main area: the window behind the worksheet (the Main Menu) comes to
    // the front, and with it the main window's menus.
    void toTheWindowBehind() {
        QCoreApplication::processEvents();  // the desktop's turn after the last command
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyPress(focus, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyRelease(focus, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control, Qt::NoModifier);
        QCoreApplication::processEvents();
        ASSERT_NE(main->activeChild(), worksheet());
    }
    // Data, Generate Average Price, the dialog's choices as they come.
    void generateAveragePrice() {
        whenModal<AveragePriceDialog>([](AveragePriceDialog* d) { clickButton(d, "cmdOK"); });
        ChooseFromMenuBar(*main, main->menuItem("mnuAvgPrice"));
    }
    // The worksheet's book saved as a file from its File menu, the dialog answered.
    void saveAs(const QString& path, int filter) {
        shell->program.fileAnswers = {FileDialogs::Choice{path, filter}};
        ChooseFromMenuBar(*main, worksheet()->menuItem("mnuFileSaveas"));
        ASSERT_EQ(worksheet()->fileName(), path);
    }
    // The Save As dialogs asked since the last look.
    int saveDialogsAsked() {
        int asked = 0;
        for (const FileDialogs::Request& r : std::exchange(shell->program.fileDialogs, {}))
            asked += r.kind == FileDialogs::Request::Kind::Save && r.title == "Save As";
        return asked;
    }
};

// The road of the report: the average prices saved as avg2.vws, then Edit, Item Weights
// writes the item weights into the same window, and Ctrl+S asks for a name; cancelled, the
// file holds the average prices as saved.
TEST_P(WorksheetSheetFiles, CtrlSAfterItemWeightsAsksForANameAndLeavesTheAveragePricesFile) {
    generateAveragePrice();
    ASSERT_NE(worksheet(), nullptr);
    EXPECT_EQ(worksheet()->windowTitle(), "Average Prices");
    const QString avg2 = file("avg2.vws");
    saveAs(avg2, SheetFileFormat::Native - 1);
    EXPECT_EQ(worksheet()->windowTitle(), avg2);
    const QByteArray saved = bytesOf(avg2);
    ASSERT_FALSE(saved.isEmpty());

    toTheWindowBehind();
    ChooseFromMenuBar(*main, main->menuItem("mnuItemWeight"));
    ASSERT_EQ(main->activeChild(), worksheet());
    EXPECT_EQ(worksheet()->windowTitle(), "Item Weights");
    EXPECT_EQ(worksheet()->fileName(), "");
    saveDialogsAsked();
    press(Qt::Key_S, Qt::ControlModifier);  // no answer: the dialog is cancelled
    EXPECT_EQ(saveDialogsAsked(), 1);
    EXPECT_TRUE(bytesOf(avg2) == saved);
    // Read back, the file holds the average prices.
    SheetBook read;
    int format = 0;
    QString error;
    ASSERT_TRUE(LoadSheetBook(&read, avg2, &format, &error)) << error.toStdString();
    EXPECT_EQ(read.text(1, 1), "Arithmatic Average of Price");
    EXPECT_EQ(read.text(2, 1), "Outlet SN");
    EXPECT_EQ(worksheet()->fileName(), "");
}

// Every command that writes a sheet into the worksheet window, each over a book the user
// saved as a workbook: the window takes the sheet's title and no file; Ctrl+S asks for a
// name, and cancelled leaves the workbook as saved (read back by another reader); the
// name given is the sheet's file from then on.
TEST_P(WorksheetSheetFiles, EverySheetACommandWritesTakesItsTitleAndSaveAsksForAName) {
    // The command, the title its sheet takes and the column of row 1 it writes a text in.
    const struct {
        const char* title;
        int col;
        std::function<void()> write;
    } commands[] = {
        {"Item Weights", 1, [this] { ChooseFromMenuBar(*main, main->menuItem("mnuItemWeight")); }},
        {"Average Prices", 1, [this] { generateAveragePrice(); }},
        {"Item Weights Upload Template", 1,
         [this] {
             ChooseFromMenuBar(*main, main->menuItem("mnuWeightUpload"));
             QWidget* templates = main->activeChild();
             ASSERT_EQ(templates->objectName(), "frmWeightTemp");
             QTest::mouseClick(child<QPushButton>(templates, "cmdOK"), Qt::LeftButton);
             templates->parentWidget()->close();
         }},
        {"Outlets Batch Edit/Upload", 2,
         [this] {
             clickToolButton(main->toolButton("New"));
             QWidget* outlet = main->activeChild();
             ASSERT_EQ(outlet->objectName(), "frmEstNew");
             QTest::mouseClick(child<QPushButton>(outlet, "cmdOutletUpload"), Qt::LeftButton);
             // The outlet window stays behind the worksheet, nothing typed into it.
         }},
    };
    int n = 0;
    for (const auto& command : commands) {
        SCOPED_TRACE(command.title);
        ++n;
        // A book of the user's, saved as a workbook: a text where the sheet writes one.
        if (!worksheet())
            ChooseFromMenuBar(*main, main->menuItem("mnuBlankWorksheet"));
        ASSERT_EQ(main->activeChild(), worksheet());
        worksheet()->ss()->view()->setFocus();
        press(Qt::Key_N, Qt::ControlModifier);
        const QString cell = CellAddress::CellRef(1, command.col);
        TypeIntoSheet(worksheet(), cell, "kept");
        const QString mine = file(QStringLiteral("mine%1.xlsx").arg(n));
        saveAs(mine, SheetFileFormat::Xlsx - 1);
        const QByteArray saved = bytesOf(mine);

        toTheWindowBehind();
        command.write();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(main->activeChild(), worksheet());
        EXPECT_EQ(worksheet()->windowTitle(), command.title);
        EXPECT_EQ(worksheet()->parentWidget()->windowTitle(), command.title);
        EXPECT_EQ(worksheet()->fileName(), "");
        const QString written = worksheet()->book().text(1, command.col);
        ASSERT_NE(written, "kept");

        saveDialogsAsked();
        worksheet()->ss()->view()->setFocus();
        press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(saveDialogsAsked(), 1);
        EXPECT_TRUE(bytesOf(mine) == saved);
        EXPECT_EQ(firstRowOf(mine).value(command.col - 1), "kept");

        // A name given: the sheet is that file's, and the next Ctrl+S writes it unasked.
        const QString sheetFile = file(QStringLiteral("sheet%1.xlsx").arg(n));
        shell->program.fileAnswers = {FileDialogs::Choice{sheetFile, SheetFileFormat::Xlsx - 1}};
        press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(saveDialogsAsked(), 1);
        EXPECT_EQ(worksheet()->fileName(), sheetFile);
        EXPECT_EQ(worksheet()->windowTitle(), sheetFile);
        EXPECT_EQ(firstRowOf(sheetFile).value(command.col - 1), written);
        TypeIntoSheet(worksheet(), cell, "typed");
        press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(saveDialogsAsked(), 0);
        EXPECT_EQ(firstRowOf(sheetFile).value(command.col - 1), "typed");
        EXPECT_TRUE(bytesOf(mine) == saved);
    }
}

VAD_BOTH_KINDS(WorksheetSheetFiles);

}  // namespace
