// A workbook holding parts the worksheet does not keep: a save over it names them first,
// and Save As offers the workbook's own type; the parts it keeps (merged cells) go back.
#include "platform/sheet/sheet_files.h"
#include "platform/sheet_view/sheet_widget.h"
#include "shell/file_dialogs.h"
#include "tests/support/python_runner.h"
#include "tests/ui/worksheet/worksheet_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

class WorksheetFileParts : public WorksheetTest {};

// The merged cells openpyxl reads from a workbook.
QJsonArray MergesOf(const QString& path) {
    return RunPythonJson(QStringLiteral("import sys, json, openpyxl\n"
                                        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                        "print(json.dumps({'m': [str(r) for r in ws.merged_cells.ranges]}))\n"),
                         {path})
        .object()
        .value(QLatin1String("m"))
        .toArray();
}

TEST_F(WorksheetFileParts, ASaveOverABookWithPartsNotKeptAsksFirst) {
    const QString path = dir.filePath("merged.xlsx");
    ASSERT_TRUE(
        WriteWorkbookWithOpenpyxl(path, QStringLiteral("from openpyxl.comments import Comment\n"
                                                       "from openpyxl.worksheet.datavalidation import DataValidation\n"
                                                       "ws['A1'] = 'Title'\n"
                                                       "ws.merge_cells('A1:C1')\n"
                                                       "ws['A1'].comment = Comment('Read me', 'Office')\n"
                                                       "dv = DataValidation(type='whole')\n"
                                                       "ws.add_data_validation(dv)\n"
                                                       "dv.add('B2')\n")));
    program.fileAnswers = {FileDialogs::Choice{path, 0}};
    clickMenuItem("mnuFile", "mnufileopen");
    ASSERT_EQ(window->fileName(), path);
    TypeIntoSheet(window, "A3", "typed");

    // Ctrl+S: the question names what the save would drop; Cancel writes nothing.
    program.answers = {QMessageBox::Cancel};
    QTest::keyClick(window->ss()->view(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(program.texts().size(), 1);
    EXPECT_TRUE(program.texts()[0].contains("data validation, comments")) << program.texts()[0].toStdString();
    EXPECT_TRUE(program.texts()[0].contains(path)) << program.texts()[0].toStdString();
    EXPECT_EQ(MergesOf(path), QJsonArray{"A1:C1"});
    EXPECT_TRUE(book().isChanged());

    // Save As asks too, offering the workbook's own type.
    program.clear();
    program.answers = {QMessageBox::Cancel};
    program.fileAnswers = {FileDialogs::Choice{path, SheetFileFormat::Xlsx - 1}};
    clickMenuItem("mnuFile", "mnuFileSaveas");
    ASSERT_EQ(program.fileDialogs.size(), 2);
    EXPECT_EQ(program.fileDialogs[1].filter, SheetFileFormat::Xlsx - 1);
    EXPECT_EQ(program.texts().size(), 1);
    EXPECT_EQ(MergesOf(path), QJsonArray{"A1:C1"});

    // Yes saves; the file holds nothing more to lose, and the next save asks nothing.
    program.clear();
    program.answers = {QMessageBox::Yes};
    QTest::keyClick(window->ss()->view(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(program.texts().size(), 1);
    EXPECT_FALSE(book().isChanged());
    EXPECT_EQ(MergesOf(path), QJsonArray{"A1:C1"});
    program.clear();
    TypeIntoSheet(window, "A4", "again");
    QTest::keyClick(window->ss()->view(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_FALSE(book().isChanged());
}

}  // namespace
