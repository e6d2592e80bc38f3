/*
 * Runs CreateExcelInput against a data folder and checks which messages it shows and which file it
 * hands over for opening. The fixture records both, so no real dialog or spreadsheet program is
 * needed. Answering No or lacking the workbook must open nothing; otherwise a fresh copy is opened
 * and the shipped file keeps its content.
 */
#include "engine/store/engine_context.h"
#include "shell/temp_files.h"
#include "tests/support/db_fixture.h"
#include "tests/support/python_runner.h"
#include "tests/support/screen/program_state_guard.h"
#include "ui/prices/excel_input.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kQuestion =
    QStringLiteral("You are about to create Excel template for data input. \nDo you want to continue?");

// A file that cannot be opened gives an empty array instead of a hash.
QByteArray digest(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

class ExcelInput : public ::testing::Test {
protected:
    // Runtime files go to a folder that is removed with the fixture; TearDown puts the old value
    // back for later tests.
    void SetUp() override {
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", tmp.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", savedRuntime); }
    ProgramStateGuard program;
    QTemporaryDir tmp;
    QByteArray savedRuntime;
    EngineContext context;
};

TEST_F(ExcelInput, NoEndsAtTheQuestion) {
    context.accessLoc = dataDir();
    program.answer = QMessageBox::No;
    CreateExcelInput(context);
    EXPECT_EQ(program.texts(), QStringList{kQuestion});
    EXPECT_TRUE(program.urls.isEmpty());
}

TEST_F(ExcelInput, AMissingWorkbookIsNamed) {
    QTemporaryDir empty;
    // The folder is given with its trailing slash, as dataDir() also has one.
    context.accessLoc = empty.path() + QLatin1Char('/');
    CreateExcelInput(context);
    EXPECT_EQ(program.texts(), (QStringList{kQuestion, "VAD Data Input Template does not exist!"}));
    EXPECT_TRUE(program.urls.isEmpty());
}

TEST_F(ExcelInput, TheShippedEmptyWorkbookIsOpenedAsANewCopy) {
    context.accessLoc = dataDir();
    const QString shipped = dataDir() + QStringLiteral("DIZ DataInput.xlsx");
    ASSERT_TRUE(QFile::exists(shipped));
    const QByteArray before = digest(shipped);
    // Two runs show that each gets its own copy: the two paths must differ.
    for (int time = 0; time < 2; ++time)
        CreateExcelInput(context);
    EXPECT_EQ(program.texts(), (QStringList{kQuestion, kQuestion}));
    ASSERT_EQ(program.urls.size(), 2);
    const QString copy = program.urls.first().toLocalFile();
    EXPECT_NE(copy, program.urls.last().toLocalFile());
    EXPECT_TRUE(copy.startsWith(TempFiles::TempFolder()));
    EXPECT_TRUE(copy.endsWith(QStringLiteral(".xlsx")));
    EXPECT_EQ(digest(copy), before);
    EXPECT_EQ(digest(shipped), before);

    // Counts the filled cells of the first sheet. The sheet count is checked too, since a missing
    // key would also read as 0.
    const QJsonObject book = RunPythonJson(QStringLiteral(R"PY(
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
print(json.dumps({"sheets": len(wb.sheetnames), "cells": sum(1 for r in ws.iter_rows(values_only=True) for v in r if v is not None)}))
)PY"),
                                           {copy})
                                 .object();
    EXPECT_EQ(book["sheets"].toInt(), 1);
    EXPECT_EQ(book["cells"].toInt(), 0);
}

}  // namespace
