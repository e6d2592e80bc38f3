// A book of the 1904 date system computes, shows and takes its dates in its own days, as
// LibreOffice does: 2024-01-31 is its serial 43860 (45322 - 1462, worked out by hand), a
// date typed into it counts so, and a format turned to General moves no stored number.
// LibreOffice reads the saved book and computes it anew; openpyxl reads what it stores.
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"
#include "platform/sheet/sheet_native_file.h"
#include "tests/support/libreoffice_runner.h"
#include "tests/support/python_runner.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/test_files.h"

#include <QDataStream>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A1 a heading, A2 the date 2024-01-31, A3:A6 formulas over it.
const char* MakeBook = R"PY(import sys, datetime, openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904
wb = openpyxl.Workbook()
wb.epoch = CALENDAR_MAC_1904
ws = wb.active
ws['A1'] = 'Date'
ws['A2'] = datetime.datetime(2024, 1, 31)
ws['A2'].number_format = 'yyyy-mm-dd'
ws['A3'] = '=A2*1'
ws['A4'] = '=DATE(2024,1,31)'
ws['A4'].number_format = '0'
ws['A5'] = '=YEAR(A2)'
ws['A6'] = '=A2+1'
ws['A6'].number_format = 'yyyy-mm-dd'
wb.save(sys.argv[1])
print('{"ok": true}')
)PY";

// What a book stores in A2:A9 (data_only), each as its type's name and its text.
const char* ReadStored = R"PY(import sys, json, openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904
wb = openpyxl.load_workbook(sys.argv[1], data_only=True)
ws = wb.active
print(json.dumps({"epoch1904": wb.epoch == CALENDAR_MAC_1904,
                  "cells": [type(ws.cell(r, 1).value).__name__ + ' ' + str(ws.cell(r, 1).value) for r in range(2, 10)]}))
)PY";

QStringList ColumnAOfCsv(const QString& csv, int rows) {
    QStringList out;
    const QStringList lines = csv.split('\n');
    for (int r = 0; r < rows; ++r)
        out << (r < lines.size() ? lines.at(r).trimmed().section(',', 0, 0) : QString());
    return out;
}

QStringList ColumnAShown(const SheetBook& book, int rows) {
    QStringList out;
    for (int r = 1; r <= rows; ++r)
        out << book.text(1, r, 1);
    return out;
}

TEST(Sheet1904Dates, ABook1904ComputesItsOwnDaysAndSavesWhatLibreOfficeWould) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString made = dir.filePath(QStringLiteral("made.xlsx"));
    ASSERT_TRUE(RunPythonJson(QString::fromUtf8(MakeBook), {made}).object().value("ok").toBool());
    SheetBook book;
    int format = 0;
    QString error;
    ASSERT_TRUE(LoadSheetBook(&book, made, &format, &error)) << error.toStdString();
    EXPECT_EQ(ColumnAShown(book, 6), QStringList({"Date", "2024-01-31", "43860", "43860", "2024", "2024-02-01"}));

    // A date typed counts in the book's days: 29 February 2024 is 43889.
    ASSERT_TRUE(book.setEntry(7, 1, QStringLiteral("2024-02-29")));
    EXPECT_EQ(book.value(7, 1), QVariant(43889.0));
    ASSERT_TRUE(book.setEntry(8, 1, QStringLiteral("=A7-A2")));
    book.formatRange(1, {8, 1, 8, 1}, FormatChange{.numberFormat = QStringLiteral("0")});
    ASSERT_TRUE(book.setEntry(9, 1, QStringLiteral("=A7*1")));
    // The date turned to General shows its own serial, and keeps it.
    book.formatRange(1, {2, 1, 2, 1}, FormatChange{.numberFormat = QStringLiteral("General")});
    const QStringList shown = {"Date", "43860", "43860", "43860", "2024", "2024-02-01", "2024-02-29", "29", "43889"};
    EXPECT_EQ(ColumnAShown(book, 9), shown);
    const QString ours = dir.filePath(QStringLiteral("ours.xlsx"));
    ASSERT_TRUE(SaveSheetBook(book, ours, SheetFileFormat::Xlsx, &error)) << error.toStdString();

    // The worksheet's own file keeps the book's days as they stand.
    const QString own = dir.filePath(QStringLiteral("ours.vws"));
    ASSERT_TRUE(SaveSheetBook(book, own, SheetFileFormat::Native, &error)) << error.toStdString();
    SheetBook reopened;
    ASSERT_TRUE(LoadSheetBook(&reopened, own, &format, &error)) << error.toStdString();
    EXPECT_EQ(reopened.value(2, 1), QVariant(43860.0));
    EXPECT_EQ(ColumnAShown(reopened, 9), shown);

    // What the save stores, as openpyxl reads it: the 1904 system, the General cell's own
    // serial, the dates as their days.
    const QJsonObject stored = RunPythonJson(QString::fromUtf8(ReadStored), {ours}).object();
    EXPECT_TRUE(stored.value("epoch1904").toBool());
    const QStringList cells = stored.value("cells").toVariant().toStringList();
    EXPECT_EQ(cells, QStringList({"int 43860", "int 43860", "int 43860", "int 2024", "datetime 2024-02-01 00:00:00",
                                  "datetime 2024-02-29 00:00:00", "int 29", "int 43889"}));

    // LibreOffice, computing the made book itself, stores the same numbers for its formulas.
    const QString theirs = dir.filePath(QStringLiteral("theirs"));
    ASSERT_TRUE(QDir().mkpath(theirs));
    ASSERT_TRUE(ConvertWithLibreOffice({made}, QStringLiteral("xlsx"), theirs, OfficeFormulas::Recomputed));
    const QStringList office = RunPythonJson(QString::fromUtf8(ReadStored), {theirs + QStringLiteral("/made.xlsx")})
                                   .object()
                                   .value("cells")
                                   .toVariant()
                                   .toStringList();
    EXPECT_EQ(cells.mid(1, 4), office.mid(1, 4));

    // And computing the saved book anew, it shows what the worksheet shows.
    const QString csv = dir.filePath(QStringLiteral("csv"));
    ASSERT_TRUE(QDir().mkpath(csv));
    ASSERT_TRUE(ConvertWithLibreOffice({ours}, QStringLiteral("csv"), csv, OfficeFormulas::Recomputed));
    const QString text = QString::fromUtf8(ReadTestFile(csv + QStringLiteral("/ours.csv")));
    EXPECT_EQ(ColumnAOfCsv(text, 9), shown) << text.toStdString();
}

// A worksheet file of format 3 kept a 1904 book's dates in the days of 1900: opened now,
// they are the book's own days again and its formulas compute anew.
TEST(Sheet1904Dates, AFileOfFormat3OpensInTheBooksOwnDays) {
    SheetBook old;
    old.setFileParts(BookFileParts{true, {}});
    ASSERT_TRUE(old.setValue(1, 1, 45322.0));  // 2024-01-31 as format 3 kept it
    old.formatRange(1, {1, 1, 1, 1}, FormatChange{.numberFormat = QStringLiteral("yyyy-mm-dd")});
    ASSERT_TRUE(old.setValue(2, 1, 100.0));
    ASSERT_TRUE(old.setEntry(3, 1, QStringLiteral("=A1*1")));
    QByteArray file = EncodeNativeBook(old);
    // The format's number stands after the magic text.
    QByteArray version;
    QDataStream(&version, QIODevice::WriteOnly) << quint32(3);
    file.replace(8, 4, version);
    SheetBook opened;
    QString error;
    ASSERT_TRUE(DecodeNativeBook(file, &opened, &error)) << error.toStdString();
    EXPECT_EQ(opened.value(1, 1), QVariant(43860.0));
    EXPECT_EQ(opened.text(1, 1), QStringLiteral("2024-01-31"));
    EXPECT_EQ(opened.value(2, 1), QVariant(100.0));
    EXPECT_EQ(opened.text(3, 1), QStringLiteral("43860"));

    // A format number no version writes is a damaged file, not a newer one.
    QDataStream(&version, QIODevice::WriteOnly) << quint32(0);
    file.replace(8, 4, version);
    EXPECT_FALSE(DecodeNativeBook(file, &opened, &error));
    EXPECT_EQ(error, QStringLiteral("the file is damaged: its format number is 0, which no version of the program "
                                    "writes"));
}

}  // namespace
