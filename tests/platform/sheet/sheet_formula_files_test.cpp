/*
 * Saves and loads worksheet books with formulas and checks that the formulas, their values and
 * their errors survive in each file format tried. BuildFormulaBook fills one sample book and
 * ExpectFormulaBook checks it, so a native file, an openpyxl workbook and a LibreOffice workbook
 * are held to the same expected cells. The other tests feed in hand-built files, or have Python
 * and LibreOffice read what was saved, so that the writer is not judged by its own reader alone.
 * Each test works in its own temporary folder.
 */
#include "platform/sheet/cell_value.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"
#include "tests/support/hand_made_workbook.h"
#include "tests/support/libreoffice_runner.h"
#include "tests/support/python_runner.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/test_files.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Reports the loader's message as a test failure and also returns the result: callers wrap the
// call in ASSERT_TRUE, which stops the test before it reads a book that did not load. The format
// found is not checked.
bool Load(SheetBook* book, const QString& path) {
    int format = 0;
    QString error;
    const bool ok = LoadSheetBook(book, path, &format, &error);
    EXPECT_TRUE(ok) << error.toStdString();
    return ok;
}

bool Save(const SheetBook& book, const QString& path, int format) {
    QString error;
    const bool ok = SaveSheetBook(book, path, format, &error);
    EXPECT_TRUE(ok) << error.toStdString();
    return ok;
}

// Inputs, formulas of every kind the worksheet computes, an error and a text result, on
// two sheets.
void BuildFormulaBook(SheetBook& book) {
    // setEntry names no sheet, while ExpectFormulaBook looks for column A on sheet 1, so sheet 1
    // has to be the active one here, also after the second sheet is inserted. Only the input on
    // Data is placed by sheet number.
    book.setEntry(1, 1, QStringLiteral("2"));
    book.setEntry(2, 1, QStringLiteral("3"));
    book.setEntry(3, 1, QStringLiteral("=A1*A2"));
    book.insertSheets(2, 1);
    book.setSheetName(2, QStringLiteral("Data"));
    book.setValue(2, 2, 2, 10.0);
    // With this 10 in Data!B2, A3 is 2*3 = 6 and A4 is 2+3+6+10 = 21. A4 thus depends on another
    // formula and on another sheet at once.
    book.setEntry(4, 1, QStringLiteral("=SUM(A1:A3)+Data!B2"));
    book.setEntry(5, 1, QStringLiteral("=\"x\"&A1"));
    book.setEntry(6, 1, QStringLiteral("=1/0"));
}

void ExpectFormulaBook(const SheetBook& book, const char* what) {
    // Both lists are indexed by row minus one. Formulas are given without their leading "="; the
    // two typed numbers have none, so an empty string is expected for them.
    const QStringList formulas = {"", "", "A1*A2", "SUM(A1:A3)+Data!B2", "\"x\"&A1", "1/0"};
    const QStringList shown = {"2", "3", "6", "21", "x2", "#DIV/0!"};
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(book.formula(1, r, 1), formulas.at(r - 1)) << "A" << r << " " << what;
        EXPECT_EQ(book.text(1, r, 1), shown.at(r - 1)) << "A" << r << " " << what;
    }
    // The text comparison would also pass for a cell holding the plain text "#DIV/0!"; this tells
    // an error value from such a text.
    EXPECT_TRUE(IsErrorValue(book.value(1, 6, 1))) << what;
}

// The common reflected CRC-32, worked out bit by bit without a table: it starts from all ones and
// is inverted at the end, so empty data gives 0.
quint32 Crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        // char may be signed; without the cast a byte such as 0xFF would widen to 0xFFFFFFFF and
        // disturb the upper 24 bits.
        crc ^= quint8(byte);
        // Each round shifts out the lowest bit. 0 minus that bit is either all ones or zero, so
        // the polynomial is applied just when the bit was 1, with no branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A worksheet file of the first version, as the program wrote it before it kept formulas:
// one sheet, A1 the number 2.5 and B1 the text "=A1*2".
QByteArray FirstVersionFile() {
    // Written field by field rather than through SaveSheetBook, which would not give the old
    // layout. The stream writes each value at the width of its type, so the casts are part of the
    // layout: dropping or changing one shifts every byte after it.
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    // Pins the stream's encoding, so that the bytes stay the same whichever Qt the test is built
    // with.
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(1) << QByteArray("General") << QByteArray("Arial") << 10.0 << quint8(8) << quint32(0) << quint32(0)
        << qint32(1);
    out << qint32(1) << quint8(0) << quint32(1);
    out << QByteArray("Sheet1") << qint32(0) << qint32(2158) << qint32(255) << qint32(100) << quint8(0);
    out << qint32(0) << qint32(0) << qint32(0) << qint32(0);
    out << quint32(1) << qint32(1) << qint32(1) << qint32(1) << qint32(1) << qint32(1) << qint32(1);
    for (int i = 0; i < 6; ++i)
        out << quint32(0);
    // Two cell records follow. Each starts with row and column, and the byte before the content
    // tells its kind: 1 before the double, 2 before the text bytes. A record added here needs this
    // count raised.
    out << quint32(2);
    out << qint32(1) << qint32(1) << qint32(-1) << quint8(1) << 2.5;
    out << qint32(1) << qint32(2) << qint32(-1) << quint8(2) << QByteArray("=A1*2");
    // The length is given so that exactly these eight bytes are taken, without the terminating
    // zero.
    QByteArray file("VADWS\r\n\x1a", 8);
    // Append makes the stream write after the signature; otherwise it would start at the first
    // byte, over it.
    QDataStream header(&file, QIODevice::Append);
    // Size and checksum cover the body only, so the body must be complete by now. These fields
    // take 4+8+4 bytes, which puts the body at offset 24.
    header << quint32(1) << quint64(body.size()) << Crc32(body);
    return file + body;
}

}  // namespace

TEST(SheetFormulaFiles, NativeFilesKeepFormulasAndOldFilesStillOpen) {
    QTemporaryDir dir;
    SheetBook book;
    BuildFormulaBook(book);
    const QString path = dir.filePath(QStringLiteral("book.vws"));
    ASSERT_TRUE(Save(book, path, SheetFileFormat::Native));
    SheetBook loaded;
    ASSERT_TRUE(Load(&loaded, path));
    ExpectFormulaBook(loaded, "read back");
    // The formulas are live: they follow their inputs.
    loaded.setActiveSheet(1);
    loaded.setEntry(1, 1, QStringLiteral("4"));
    // With A1 at 4, A3 becomes 12 and A4 becomes 4+3+12+10 = 29. A book that had kept only the
    // saved values would still show 21.
    EXPECT_EQ(loaded.text(1, 4, 1), QStringLiteral("29"));

    QFile old(dir.filePath(QStringLiteral("old.vws")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(FirstVersionFile());
    // Closing flushes the buffered bytes, which the load by name below needs.
    old.close();
    SheetBook first;
    ASSERT_TRUE(Load(&first, old.fileName()));
    EXPECT_EQ(first.value(1, 1), QVariant(2.5));
    // In the old file this was text, so it must not turn into a live formula on loading, which
    // would show 5.
    EXPECT_EQ(first.value(1, 2), QVariant(QStringLiteral("=A1*2")));
    EXPECT_TRUE(first.formula(1, 1, 2).isEmpty());
}

TEST(SheetFormulaFiles, TextFilesHoldTheValuesShown) {
    QTemporaryDir dir;
    SheetBook book;
    BuildFormulaBook(book);
    book.setActiveSheet(1);
    const QString path = dir.filePath(QStringLiteral("book.txt"));
    ASSERT_TRUE(Save(book, path, SheetFileFormat::Text));
    // Column A of sheet 1 alone: formulas appear as their results, and the 10 on Data is not among
    // them.
    EXPECT_EQ(ReadTestFile(path), QByteArray("2\r\n3\r\n6\r\n21\r\nx2\r\n#DIV/0!\r\n"));
}

TEST(SheetFormulaFiles, SavedWorkbooksGetThePermissionsOfTheOtherFormats) {
    QTemporaryDir dir;
    SheetBook book;
    BuildFormulaBook(book);
    // The expected mode depends on the process's mask: 0666 without the bits of 022 is 0644.
    // Setting it here makes the result independent of the shell that runs the tests.
    const mode_t mask = umask(022);
    auto mode = [](const QString& path) {
        struct stat st {};
        // Only the permission bits are compared; -1 for a failed stat matches no mode.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    for (int format : {SheetFileFormat::Text, SheetFileFormat::Native, SheetFileFormat::Xlsx}) {
        const QString path = dir.filePath(QStringLiteral("new") + SheetFileSuffix(format));
        ASSERT_TRUE(Save(book, path, format));
        EXPECT_EQ(mode(path), 0644) << SheetFileSuffix(format).toStdString();
        // A file saved over keeps its own permissions.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        ASSERT_TRUE(Save(book, path, format));
        // 0640 differs from what a new file gets, so a save that replaced the file without
        // carrying its mode over would show 0644 here.
        EXPECT_EQ(mode(path), 0640) << SheetFileSuffix(format).toStdString();
    }
    // The mask belongs to the whole process and would otherwise carry over into later tests.
    umask(mask);
}

TEST(SheetFormulaFiles, SharedFormulasOfAWorkbookAreCopiedToEachCell) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared.xlsx"));
    // B1:B3 share B1's formula; B2 holds no stored value.
    ASSERT_TRUE(WriteHandMadeWorkbook(
        path,
        QStringLiteral(
            R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"><f t="shared" ref="B1:B3" si="0">A1*10</f><v>10</v></c></row>)"
            R"(<row r="2"><c r="A2"><v>2</v></c><c r="B2"><f t="shared" si="0"/></c></row>)"
            R"(<row r="3"><c r="A3"><v>3</v></c><c r="B3"><f t="shared" si="0"/><v>30</v></c>)"
            R"(<c r="C3" t="e"><f>1/0</f><v>#DIV/0!</v></c></row>)")));
    SheetBook book;
    ASSERT_TRUE(Load(&book, path));
    // The file gives B2 only the group number si="0". Its formula is B1's A1*10 moved down one
    // row, so the relative reference becomes A2.
    EXPECT_EQ(book.entry(2, 2), QStringLiteral("=A2*10"));
    EXPECT_EQ(book.entry(3, 2), QStringLiteral("=A3*10"));
    EXPECT_EQ(book.text(2, 2), QStringLiteral("20"));  // computed, as none was stored
    EXPECT_EQ(book.text(3, 2), QStringLiteral("30"));
    EXPECT_EQ(book.value(3, 3), ErrorValue(QStringLiteral("#DIV/0!")));
}

// A colleague's workbooks: one openpyxl writes with formulas and no values, and the same
// saved by LibreOffice with its values; then our Save As read back by openpyxl (the
// formulas) and by LibreOffice (the values it shows).
TEST(SheetFormulaFiles, WorkbooksOfOtherProgramsKeepFormulasAndValuesBothWays) {
    QTemporaryDir dir;
    const QString theirs = dir.filePath(QStringLiteral("theirs.xlsx"));
    ASSERT_TRUE(WriteWorkbookWithOpenpyxl(theirs, QStringLiteral(R"PY(
ws["A1"] = 2
ws["A2"] = 3
ws["A3"] = "=A1*A2"
data = wb.create_sheet("Data")
data["B2"] = 10
ws["A4"] = "=SUM(A1:A3)+Data!B2"
ws["A5"] = '="x"&A1'
ws["A6"] = "=1/0"
)PY")));
    SheetBook fromOpenpyxl;
    ASSERT_TRUE(Load(&fromOpenpyxl, theirs));
    ExpectFormulaBook(fromOpenpyxl, "openpyxl's workbook");

    // The converted file keeps the name theirs.xlsx, so it needs a folder of its own beside the
    // input.
    const QString saved = dir.filePath(QStringLiteral("office"));
    ASSERT_TRUE(QDir().mkpath(saved));
    ASSERT_TRUE(ConvertWithLibreOffice({theirs}, QStringLiteral("xlsx"), saved));
    SheetBook fromOffice;
    ASSERT_TRUE(Load(&fromOffice, saved + QStringLiteral("/theirs.xlsx")));
    ExpectFormulaBook(fromOffice, "LibreOffice's workbook");

    // Our Save As, with an input changed first.
    fromOffice.setActiveSheet(1);
    // Moves each dependent value away from what LibreOffice stored: A3 becomes 15, A4 5+3+15+10 =
    // 33 and A5 "x5". Stale values in the saved file would be noticed.
    fromOffice.setEntry(1, 1, QStringLiteral("5"));
    const QString ours = dir.filePath(QStringLiteral("ours.xlsx"));
    ASSERT_TRUE(Save(fromOffice, ours, SheetFileFormat::Xlsx));
    // openpyxl computes nothing: a plain load gives the formulas, and data_only gives the values
    // stored beside them, so the file is read twice.
    const QJsonObject r = RunPythonJson(QStringLiteral(R"PY(
import sys, json, openpyxl
formulas = openpyxl.load_workbook(sys.argv[1])
values = openpyxl.load_workbook(sys.argv[1], data_only=True)
col = lambda wb: [wb.worksheets[0].cell(row=r, column=1).value for r in range(1, 7)]
types = [values.worksheets[0].cell(row=r, column=1).data_type for r in range(1, 7)]
print(json.dumps({"formulas": col(formulas), "values": col(values), "types": types}))
)PY"),
                                        {ours})
                              .object();
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r["formulas"].toArray(), (QJsonArray{5, 3, "=A1*A2", "=SUM(A1:A3)+Data!B2", "=\"x\"&A1", "=1/0"}));
    // The error is stored as an error, not as a text, for readers that compute nothing.
    EXPECT_EQ(r["values"].toArray(), (QJsonArray{5, 3, 15, 33, "x5", "#DIV/0!"}))
        << QJsonDocument(r).toJson().toStdString();
    EXPECT_EQ(r["types"].toArray(), (QJsonArray{"n", "n", "n", "n", "s", "e"}))
        << QJsonDocument(r).toJson().toStdString();

    const QString shown = dir.filePath(QStringLiteral("shown"));
    ASSERT_TRUE(QDir().mkpath(shown));
    ASSERT_TRUE(ConvertWithLibreOffice({ours}, QStringLiteral("csv"), shown));
    // The CSV holds the first sheet only, one cell to a line here. Empty parts are skipped because
    // the final line break would add one.
    QStringList lines =
        QString::fromUtf8(ReadTestFile(shown + QStringLiteral("/ours.csv"))).split('\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    EXPECT_EQ(lines, (QStringList{"5", "3", "15", "33", "x5", "#DIV/0!"}));
}

// Functions newer than the ".xlsx" format (IFNA, DAYS, MINIFS, MAXIFS) are written behind
// "_xlfn.", as the format's own program writes them and LibreOffice reads them, and read
// back without it; LibreOffice computes them from our file.
TEST(SheetFormulaFiles, FunctionsNewerThanTheFormatAreWrittenAsItsFilesWriteThem) {
    SheetBook book;
    book.setEntry(1, 1, QStringLiteral("=NA()"));
    // The lower-case name must be recognised and keep its spelling, while the same letters inside
    // the quoted text must not get the prefix.
    book.setEntry(2, 1, QStringLiteral("=ifna(A1,\"none\")&\"|ifna(\""));
    // With 1, 2 and 3 in B1:B3 this is 300 days, plus 2 as the least above 1, plus 2 as the
    // greatest below 3: 304. Those inputs are set only afterwards, so the formula has to follow
    // them.
    book.setEntry(3, 1, QStringLiteral("=DAYS(45300,45000)+MINIFS(B1:B3,B1:B3,\">1\")+MAXIFS(B1:B3,B1:B3,\"<3\")"));
    for (int r = 1; r <= 3; ++r)
        book.setValue(r, 2, double(r));
    EXPECT_EQ(book.text(2, 1), QStringLiteral("none|ifna("));
    EXPECT_EQ(book.text(3, 1), QStringLiteral("304"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("newer.xlsx"));
    ASSERT_TRUE(Save(book, path, SheetFileFormat::Xlsx));

    const QJsonObject r = RunPythonJson(QStringLiteral(R"PY(
import sys, json, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps({"formulas": [ws["A2"].value, ws["A3"].value]}))
)PY"),
                                        {path})
                              .object();
    EXPECT_EQ(
        r["formulas"].toArray(),
        (QJsonArray{"=_xlfn.ifna(A1,\"none\")&\"|ifna(\"",
                    "=_xlfn.DAYS(45300,45000)+_xlfn.MINIFS(B1:B3,B1:B3,\">1\")+_xlfn.MAXIFS(B1:B3,B1:B3,\"<3\")"}));

    SheetBook read;
    ASSERT_TRUE(Load(&read, path));
    EXPECT_EQ(read.entry(2, 1), QStringLiteral("=ifna(A1,\"none\")&\"|ifna(\""));
    EXPECT_EQ(read.entry(3, 1),
              QStringLiteral("=DAYS(45300,45000)+MINIFS(B1:B3,B1:B3,\">1\")+MAXIFS(B1:B3,B1:B3,\"<3\")"));

    const QString shown = dir.filePath(QStringLiteral("shown"));
    ASSERT_TRUE(QDir().mkpath(shown));
    // Recomputed makes LibreOffice work the formulas out itself; the stored values would pass even
    // if it could not read the function names.
    ASSERT_TRUE(ConvertWithLibreOffice({path}, QStringLiteral("csv"), shown, OfficeFormulas::Recomputed));
    const QStringList lines =
        QString::fromUtf8(ReadTestFile(shown + QStringLiteral("/newer.csv"))).split('\n', Qt::SkipEmptyParts);
    // Stops the test before lines.at() is called with an index that is not there.
    ASSERT_EQ(lines.size(), 3);
    // Column B follows on the same line, so only the start, up to the comma, is compared.
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("none|ifna(,"))) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("304,"))) << lines.at(2).toStdString();
}
