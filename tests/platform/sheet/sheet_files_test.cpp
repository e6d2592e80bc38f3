/*
 * Saves sheet books in the native, xlsx and text formats with SaveSheetBook, loads them again with
 * LoadSheetBook and compares what comes back. BuildRichBook fills the book that the native, xlsx
 * and damaged-file tests start from, so a setting added there is covered by the native byte
 * comparison. For xlsx, openpyxl stands on the other side in both directions, so that an error
 * made alike by our writer and our reader still shows. The remaining tests cover refusals: a
 * failed load must leave the book, the format variable and the error text in a defined state, and
 * a failed save must leave the old file on disk.
 */
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"
#include "platform/sheet/sheet_native_file.h"
#include "platform/sheet/sheet_xlsx_file.h"
#include "tests/support/python_runner.h"
#include "tests/support/test_files.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Hands a fresh FormatChange to the lambda and returns it, so a format can be written inside the
// formatRange call, and whatever the lambda does not set stays as a new FormatChange has it.
FormatChange Change(std::function<void(FormatChange&)> set) {
    FormatChange c;
    set(c);
    return c;
}

// Two sheets holding every kind of value, format and setting the book keeps.
void BuildRichBook(SheetBook& book) {
    book.setSheetName(1, QStringLiteral("Weights"));
    book.setEntry(1, 1, QStringLiteral("COICOP Code"));
    book.setEntry(1, 2, QStringLiteral("Level"));
    // The leading apostrophe marks the entry as text and is not part of the value: the tests
    // expect the string 0110, its leading zero kept.
    book.setEntry(2, 1, QStringLiteral("'0110"));
    book.setEntry(2, 2, QStringLiteral("3"));
    book.setEntry(2, 3, QStringLiteral("1234.5"));
    book.setEntry(2, 4, QStringLiteral("TRUE"));
    book.setEntry(2, 5, QStringLiteral("0.25"));
    // The markup characters and the letters outside ASCII are here because xlsx is XML inside: an
    // unescaped & or < would make the sheet unreadable.
    book.setText(3, 1, QStringLiteral("Food & drink <x>"));
    book.setText(4, 1, QStringLiteral("Ävuruva ✓"));
    book.setEntry(3, 2, QStringLiteral("x"));
    // The braces hold row, column, row, column, so {2, 3, 2, 3} below is cell C2 alone.
    book.formatRange(1, {1, 1, 1, 1}, Change([](FormatChange& c) {
                         c.bold = true;
                         c.color = QColor(255, 0, 0);
                         c.fill = QColor(255, 255, 0);
                         c.align = HAlign::Center;
                     }));
    book.formatRange(1, {2, 3, 2, 3}, Change([](FormatChange& c) { c.numberFormat = QStringLiteral("#,##0.00"); }));
    book.formatRange(1, {2, 5, 2, 5}, Change([](FormatChange& c) { c.numberFormat = QStringLiteral("0%"); }));
    book.formatRange(1, {3, 2, 3, 2}, Change([](FormatChange& c) {
                         c.italic = true;
                         c.underline = true;
                         c.fontName = QStringLiteral("Times New Roman");
                         c.fontSize = 12;
                         c.align = HAlign::CenterAcross;
                     }));
    book.formatRange(1, {3, 3, 3, 3}, Change([](FormatChange& c) { c.locked = false; }));
    // A whole column and a whole row carry formats of their own here. They cross at F7, where bold
    // and italic must both survive a round trip.
    book.formatRange(1, CellRange::parse(u"F:F"), Change([](FormatChange& c) { c.bold = true; }));
    book.formatRange(1, CellRange::parse(u"7:7"), Change([](FormatChange& c) { c.italic = true; }));
    // Column widths count in 1/256 of a character, so this is 15 characters. Row heights count in
    // twentieths of a point: the 600 below is 30 points, the figure openpyxl reports.
    book.setColWidth(2, 2, 15 * 256);
    book.setColHidden(4, 4, true);
    book.setRowHeight(3, 3, 600);
    book.setRowHidden(5, 5, true);
    book.setDefaultColWidth(3000);
    book.setDefaultRowHeight(300);
    // This selection only serves the next line, which takes the print area from firstRange().
    // Moving it after setPrintArea would change the area the tests expect, A1:E4.
    book.setSelection(QStringLiteral("A1:E4"));
    book.setPrintArea(book.firstRange());
    book.setViewScale(150);
    // Replaces the selection made above with one of two separate ranges, whose active cell, C3, is
    // not the first cell of its range.
    SheetSelection sel;
    sel.ranges = {CellRange::parse(u"B2:C3"), CellRange::parse(u"E5")};
    sel.activeRow = 3;
    sel.activeCol = 3;
    book.setSelection(sel);

    book.insertSheets(2, 1);
    book.setSheetName(2, QStringLiteral("Outlets"));
    // The calls below name no sheet and act on the active one, so this must come first; otherwise
    // they would overwrite the entries, scale and print area of sheet 1.
    book.setActiveSheet(2);
    book.setEntry(1, 1, QStringLiteral("Outlet SN*"));
    book.setEntry(2, 1, QStringLiteral("1"));
    book.setEntry(2, 2, QStringLiteral("FALSE"));
    book.setViewScale(75);
    book.setPrintArea(CellRange::parse(u"B:C"));
    // Selects sheet 1 beside the active sheet 2, so the file must keep the set of selected sheets
    // apart from the active one.
    book.setSheetSelected(1, true);
    book.setProtected(true);
}

}  // namespace

TEST(SheetFiles, NativeFormatKeepsEveryPropertyOfTwoSheets) {
    QTemporaryDir dir;
    SheetBook book;
    BuildRichBook(book);
    const QString path = dir.filePath(QStringLiteral("book.vws"));
    QString error;
    ASSERT_TRUE(SaveSheetBook(book, path, SheetFileFormat::Native, &error)) << error.toStdString();

    SheetBook loaded;
    // Gives the target book content of its own, since a load has to replace and not merge. A cell
    // left over would make the byte comparison below fail.
    loaded.setEntry(9, 9, QStringLiteral("before"));
    int format = 0;
    ASSERT_TRUE(LoadSheetBook(&loaded, path, &format, &error)) << error.toStdString();
    EXPECT_EQ(format, SheetFileFormat::Native);
    EXPECT_FALSE(loaded.isChanged());
    // Everything the book holds is written, so equal books write equal bytes.
    EXPECT_EQ(EncodeNativeBook(loaded), EncodeNativeBook(book));
    EXPECT_EQ(loaded.sheetCount(), 2);
    EXPECT_EQ(loaded.activeSheet(), 2);
    EXPECT_TRUE(loaded.isProtected());
    EXPECT_TRUE(loaded.isSheetSelected(1));
    EXPECT_EQ(loaded.value(1, 2, 1), QVariant(QStringLiteral("0110")));
    // text() applies the number format to the stored value: 1234.5 under #,##0.00 reads 1,234.50.
    EXPECT_EQ(loaded.text(1, 2, 3), QStringLiteral("1,234.50"));
    EXPECT_EQ(loaded.format(1, 3, 2).fontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(loaded.sheet(1).selection.ranges.size(), 2);
    EXPECT_EQ(loaded.sheet(1).printArea, CellRange::parse(u"A1:E4"));
    EXPECT_EQ(loaded.sheet(2).printArea, CellRange::parse(u"B:C"));
    EXPECT_EQ(loaded.sheet(1).viewScale, 150);
    EXPECT_FALSE(loaded.value(9, 9).isValid());
}

TEST(SheetFiles, WorkbooksWeWriteAreReadByOpenpyxl) {
    QTemporaryDir dir;
    SheetBook book;
    BuildRichBook(book);
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    QString error;
    ASSERT_TRUE(SaveSheetBook(book, path, SheetFileFormat::Xlsx, &error)) << error.toStdString();

    // The script gets the path as sys.argv[1] and prints a single JSON object. It sends the Python
    // type name beside each value, because a JSON number does not tell whether openpyxl found an
    // int or a float. The color helper gives None for a colour not stored as RGB, which arrives
    // here as null.
    const QJsonObject r = RunPythonJson(QStringLiteral(R"PY(
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
def color(c):
    return c.rgb if c is not None and c.type == "rgb" else None
def cell(ref):
    c = ws[ref]
    return {"v": c.value, "t": type(c.value).__name__, "fmt": c.number_format, "bold": bool(c.font.b),
            "italic": bool(c.font.i), "underline": c.font.u, "color": color(c.font.color),
            "fill": color(c.fill.fgColor) if c.fill.fill_type == "solid" else None,
            "align": c.alignment.horizontal, "font": c.font.name, "size": c.font.sz, "locked": c.protection.locked}
print(json.dumps({"sheets": wb.sheetnames, "active": wb.active.title,
                  "cells": {ref: cell(ref) for ref in ["A1", "B1", "A2", "B2", "C2", "D2", "E2", "A3", "A4", "B3", "C3"]},
                  "widthB": ws.column_dimensions["B"].width, "hiddenD": bool(ws.column_dimensions["D"].hidden),
                  "hiddenB": bool(ws.column_dimensions["B"].hidden),
                  "height3": ws.row_dimensions[3].height, "hidden5": bool(ws.row_dimensions[5].hidden),
                  "printArea": ws.print_area, "zoom": ws.sheet_view.zoomScale,
                  "protected": bool(wb.worksheets[1].protection.sheet)}, default=str))
)PY"),
                                        {path})
                              .object();
    // Stops here if the script gave nothing: lookups in an empty object yield false and empty
    // strings, so the EXPECT_FALSE checks below would pass without testing anything.
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r["sheets"].toArray(), (QJsonArray{"Weights", "Outlets"}));
    EXPECT_EQ(r["active"].toString(), QStringLiteral("Outlets"));
    const QJsonObject cells = r["cells"].toObject();
    struct Case {
        const char* ref;
        QJsonValue value;
        const char* type;
        const char* format;
    };
    // Each row gives the raw value openpyxl must find, not the displayed text: E2 is 0.25 although
    // the sheet shows a percentage, D2 is a real boolean, and A2 is still a string with its zero
    // in front.
    const Case cases[] = {
        {"A1", "COICOP Code", "str", "General"},
        {"A2", "0110", "str", "General"},
        {"B2", 3, "int", "General"},
        {"C2", 1234.5, "float", "#,##0.00"},
        {"D2", true, "bool", "General"},
        {"E2", 0.25, "float", "0%"},
        {"A3", "Food & drink <x>", "str", "General"},
        {"A4", QStringLiteral("Ävuruva ✓"), "str", "General"},
    };
    for (const Case& c : cases) {
        const QJsonObject cell = cells[QLatin1String(c.ref)].toObject();
        EXPECT_EQ(cell["v"], c.value) << c.ref;
        EXPECT_EQ(cell["t"].toString(), QLatin1String(c.type)) << c.ref;
        EXPECT_EQ(cell["fmt"].toString(), QLatin1String(c.format)) << c.ref;
    }
    const QJsonObject a1 = cells["A1"].toObject();
    EXPECT_TRUE(a1["bold"].toBool());
    // openpyxl reports colours as alpha, red, green, blue, so pure red is FF followed by FF0000.
    EXPECT_EQ(a1["color"].toString(), QStringLiteral("FFFF0000"));
    EXPECT_EQ(a1["fill"].toString(), QStringLiteral("FFFFFF00"));
    EXPECT_EQ(a1["align"].toString(), QStringLiteral("center"));
    // BuildRichBook sets neither a font name nor a size on A1, so Arial 10 is what the book uses
    // by default and the writer has to state it.
    EXPECT_EQ(a1["font"].toString(), QStringLiteral("Arial"));
    EXPECT_EQ(a1["size"].toDouble(), 10);
    EXPECT_FALSE(cells["B1"].toObject()["bold"].toBool());
    const QJsonObject b3 = cells["B3"].toObject();
    EXPECT_TRUE(b3["italic"].toBool());
    EXPECT_EQ(b3["underline"].toString(), QStringLiteral("single"));
    EXPECT_EQ(b3["font"].toString(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(b3["size"].toDouble(), 12);
    // The xlsx name for HAlign::CenterAcross.
    EXPECT_EQ(b3["align"].toString(), QStringLiteral("centerContinuous"));
    // Cells are locked unless told otherwise: C3 was unlocked on purpose, while B2, which had no
    // format set, must still say locked.
    EXPECT_FALSE(cells["C3"].toObject()["locked"].toBool());
    EXPECT_TRUE(cells["B2"].toObject()["locked"].toBool());
    // A width of w characters is stored with the cell padding: 7 pixels a digit, 5 of padding.
    const double w = 15;
    // With w = 15: 105 pixels of digits plus 5 make 110, and 110 / 7 * 256 is 4022.86, cut to
    // 4022. Divided by 256 that gives 15.7109375, the width openpyxl must see.
    const double stored = std::floor((std::floor(w * 7 + 0.5) + 5) / 7 * 256) / 256;
    EXPECT_DOUBLE_EQ(r["widthB"].toDouble(), stored);
    EXPECT_TRUE(r["hiddenD"].toBool());
    EXPECT_FALSE(r["hiddenB"].toBool());
    EXPECT_DOUBLE_EQ(r["height3"].toDouble(), 30);
    EXPECT_TRUE(r["hidden5"].toBool());
    EXPECT_EQ(r["printArea"].toArray(), QJsonArray{"$A$1:$E$4"});
    EXPECT_EQ(r["zoom"].toInt(), 150);
    EXPECT_TRUE(r["protected"].toBool());

    // And read back by our own reader, the same values, formats and settings.
    SheetBook loaded;
    int format = 0;
    ASSERT_TRUE(LoadSheetBook(&loaded, path, &format, &error)) << error.toStdString();
    EXPECT_EQ(format, SheetFileFormat::Xlsx);
    // Seven rows by six columns take in the filled cells, the formatted row 7 and column F, and
    // empty cells between them, whose missing value and default format must match too.
    for (int row = 1; row <= 7; ++row)
        for (int col = 1; col <= 6; ++col) {
            EXPECT_EQ(loaded.value(1, row, col), book.value(1, row, col)) << row << "," << col;
            EXPECT_EQ(loaded.format(1, row, col), book.format(1, row, col)) << row << "," << col;
        }
    // Exact, because 15 characters are a whole 105 pixels. Column A has the default of 3000, which
    // is 82.03 pixels and can only be kept as 82, about 2999. Hence the tolerance below of half a
    // pixel, 256 / 14, which integer division makes 18.
    EXPECT_EQ(loaded.sheet(1).colWidth(2), 15 * 256);
    // Workbooks keep widths to a seventh of a character.
    EXPECT_NEAR(loaded.sheet(1).colWidth(1), book.sheet(1).colWidth(1), 256 / 14);
    EXPECT_TRUE(loaded.sheet(1).hiddenCols.contains(4));
    EXPECT_TRUE(loaded.sheet(1).hiddenRows.contains(5));
    EXPECT_EQ(loaded.sheet(1).rowHeight(3), 600);
    EXPECT_EQ(loaded.sheet(1).defaultRowHeight, 300);
    EXPECT_EQ(loaded.sheet(1).printArea, CellRange::parse(u"A1:E4"));
    // Sheet 1 was saved at 150, so this also shows that each sheet keeps its own scale.
    EXPECT_EQ(loaded.sheet(2).viewScale, 75);
    EXPECT_TRUE(loaded.isProtected());
    EXPECT_EQ(loaded.activeSheet(), 2);
}

TEST(SheetFiles, AWholeSheetFormatAndDefaultWidthComeBackAsTheSheetsOwn) {
    QTemporaryDir dir;
    SheetBook book;
    // A start of -1, -1 selects the whole sheet; the bold found at row 5000, column 200 after
    // loading depends on it.
    book.setSelection(-1, -1, 0, 0);
    FormatChange bold;
    bold.bold = true;
    book.formatSelection(bold);
    book.setDefaultColWidth(12 * 256);
    book.setColWidth(3, 3, 30 * 256);
    book.setEntry(2, 2, QStringLiteral("x"));
    const QString path = dir.filePath(QStringLiteral("all.xlsx"));
    QString error;
    ASSERT_TRUE(SaveSheetBook(book, path, SheetFileFormat::Xlsx, &error)) << error.toStdString();
    SheetBook loaded;
    int format = 0;
    ASSERT_TRUE(LoadSheetBook(&loaded, path, &format, &error)) << error.toStdString();
    const SheetData& s = loaded.sheet(1);
    // An xlsx file ties formats to cells, rows and columns and has none for a sheet. The reader
    // must therefore turn a format covering all columns back into the sheet's own, and not leave
    // one entry for each column.
    EXPECT_TRUE(s.colFormats.isEmpty());
    // Only column C differs from the default width, so the others must not come back as columns
    // with widths of their own.
    EXPECT_EQ(s.colWidths.keys(), QList<int>{3});
    EXPECT_EQ(s.defaultColWidth, 12 * 256);
    EXPECT_EQ(s.colWidth(3), 30 * 256);
    // Three places where bold could get lost: an empty cell far out, a column with its own width,
    // and a cell with content.
    EXPECT_TRUE(loaded.format(5000, 200).bold);
    EXPECT_TRUE(loaded.format(1, 3).bold);
    EXPECT_TRUE(loaded.format(2, 2).bold);
}

TEST(SheetFiles, ReadsAWorkbookThatOpenpyxlWrites) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("theirs.xlsx"));
    // The snippet uses wb, ws, Font, Alignment and PatternFill without defining them, so the
    // helper has to supply them. Its last line, wb.active = 1, counts from zero and means the
    // second sheet, which the book numbers 2.
    ASSERT_TRUE(WriteWorkbookWithOpenpyxl(path, QStringLiteral(R"PY(
ws.title = "Data"
ws["A1"] = "Code"; ws["A1"].font = Font(bold=True, color="FF0000")
ws["B2"] = 2.5; ws["B2"].number_format = "0.00"; ws["B2"].alignment = Alignment(horizontal="center")
ws["C3"] = True
ws["D4"] = "0110"; ws["D4"].font = Font(italic=True, name="Times New Roman", size=12)
ws["A5"].fill = PatternFill(fill_type="solid", fgColor="FFFF00")
ws.column_dimensions["B"].width = 20
ws.column_dimensions["C"].hidden = True
ws.row_dimensions[4].height = 30
ws.sheet_view.zoomScale = 80
ws.print_area = "A1:D5"
other = wb.create_sheet("Other")
other["A1"] = 1
other.protection.sheet = True
wb.active = 1
)PY")));
    SheetBook book;
    int format = 0;
    QString error;
    ASSERT_TRUE(LoadSheetBook(&book, path, &format, &error)) << error.toStdString();
    EXPECT_EQ(book.sheetName(1), QStringLiteral("Data"));
    EXPECT_EQ(book.sheetName(2), QStringLiteral("Other"));
    EXPECT_EQ(book.activeSheet(), 2);
    EXPECT_EQ(book.value(1, 1, 1), QVariant(QStringLiteral("Code")));
    EXPECT_TRUE(book.format(1, 1, 1).bold);
    EXPECT_EQ(book.format(1, 1, 1).color, QColor(255, 0, 0));
    EXPECT_EQ(book.value(1, 2, 2), QVariant(2.5));
    EXPECT_EQ(book.text(1, 2, 2), QStringLiteral("2.50"));
    EXPECT_EQ(book.format(1, 2, 2).align, HAlign::Center);
    EXPECT_EQ(book.value(1, 3, 3), QVariant(true));
    EXPECT_EQ(book.value(1, 4, 4), QVariant(QStringLiteral("0110")));
    EXPECT_TRUE(book.format(1, 4, 4).italic);
    EXPECT_EQ(book.format(1, 4, 4).fontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(book.format(1, 4, 4).fontSize, 12);
    EXPECT_EQ(book.format(1, 5, 1).fill, QColor(255, 255, 0));
    // A5 has a fill but no value, so the last row is 4: lastRow counts content, not formats.
    EXPECT_EQ(book.lastRow(1), 4);
    EXPECT_EQ(book.lastCol(1), 4);
    // openpyxl stores 20 as given: 140 pixels, of which 5 are padding.
    EXPECT_EQ(book.sheet(1).colWidth(2), std::lround((140 - 5) / 7.0 * 256));
    EXPECT_TRUE(book.sheet(1).hiddenCols.contains(3));
    EXPECT_EQ(book.sheet(1).rowHeight(4), 600);
    EXPECT_EQ(book.sheet(1).viewScale, 80);
    EXPECT_EQ(book.sheet(1).printArea, CellRange::parse(u"A1:D5"));
    EXPECT_TRUE(book.isProtected());
}

TEST(SheetFiles, TextFilesRoundTripTabsQuotesAndLineBreaks) {
    QTemporaryDir dir;
    SheetBook book;
    // The cells hold what a tab-separated file could confuse: a tab, quotes and both kinds of line
    // break inside a text, a text that looks like a number, a real number, a boolean and an empty
    // cell.
    const QList<QVariantList> rows = {
        {QStringLiteral("Code"), QStringLiteral("Name\twith tab"), QStringLiteral("He said \"yes\"")},
        {QStringLiteral("0110"), QStringLiteral("two\nlines"), 12.5},
        {QVariant(), true, QStringLiteral("line\r\nbreak")},
    };
    book.copyFromArray(1, 1, 1, 3, 3, rows);
    book.insertSheets(2, 1);
    // This text must not reach the file: sheet 1 is still the active sheet after the insertion,
    // and the save takes that one.
    book.setValue(2, 1, 1, QStringLiteral("other sheet"));
    const QString path = dir.filePath(QStringLiteral("sheet.txt"));
    QString error;
    ASSERT_TRUE(SaveSheetBook(book, path, SheetFileFormat::Text, &error)) << error.toStdString();
    SheetBook loaded;
    int format = 0;
    ASSERT_TRUE(LoadSheetBook(&loaded, path, &format, &error)) << error.toStdString();
    EXPECT_EQ(format, SheetFileFormat::Text);
    EXPECT_EQ(loaded.sheetCount(), 1);  // text holds the active sheet only
    const QList<QVariantList> back = loaded.copyToArray(1, 1, 1, 3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(back[r][c], rows[r][c]) << r << "," << c;
            // Compares the types as well, since QVariant equality holds across numeric types: true
            // equals 1, and a boolean read back as a number would pass the line above.
            EXPECT_EQ(back[r][c].typeId(), rows[r][c].typeId()) << r << "," << c;
        }
}

TEST(SheetFiles, AFileThatCannotBeReadLeavesTheBookAsItWas) {
    QTemporaryDir dir;
    SheetBook source;
    BuildRichBook(source);
    QString error;
    const QString xlsx = dir.filePath(QStringLiteral("good.xlsx"));
    const QString vws = dir.filePath(QStringLiteral("good.vws"));
    ASSERT_TRUE(SaveSheetBook(source, xlsx, SheetFileFormat::Xlsx, &error));
    ASSERT_TRUE(SaveSheetBook(source, vws, SheetFileFormat::Native, &error));
    const QByteArray x = ReadTestFile(xlsx), v = ReadTestFile(vws);
    QByteArray flipped = v;
    // Changes one byte in the middle and leaves the length alone, so the file is wrong in its
    // content only.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    QByteArray newer = v;
    newer[11] = 99;  // the version's low byte
    const QString big = dir.filePath(QStringLiteral("big.txt"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Sets the length to 65 MB, 68,157,440 bytes, without writing any data. The enclosing
        // block closes the file before the loads below open it.
        ASSERT_TRUE(f.resize(qint64(65) << 20));
    }
    // WriteTestFile hands back the path it wrote, while missing.vws is only named and never
    // created. The binary text is given its length of 5 because a QByteArray made from the literal
    // alone would end at the zero byte.
    const QString paths[] = {
        WriteTestFile(dir.filePath(QStringLiteral("half.xlsx")), x.left(x.size() / 2)),
        WriteTestFile(dir.filePath(QStringLiteral("cut.vws")), v.left(v.size() - 10)),
        WriteTestFile(dir.filePath(QStringLiteral("header.vws")), v.left(12)),
        WriteTestFile(dir.filePath(QStringLiteral("flipped.vws")), flipped),
        WriteTestFile(dir.filePath(QStringLiteral("newer.vws")), newer),
        WriteTestFile(dir.filePath(QStringLiteral("binary.txt")), QByteArray("a\tb\0c", 5)),
        WriteTestFile(dir.filePath(QStringLiteral("old.xls")),
                      QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(100, 'x')),
        dir.filePath(QStringLiteral("missing.vws")),
        big,
    };
    for (const QString& path : paths) {
        SheetBook book;
        book.setEntry(1, 1, QStringLiteral("keep"));
        book.setEntry(2, 2, QStringLiteral("'0110"));
        const QByteArray before = EncodeNativeBook(book);
        // 77 is only a marker: a failed load must not touch the caller's format variable.
        int format = 77;
        // The error string is shared by all passes, so without clearing it a message from the
        // previous file would satisfy the check for a non-empty one.
        error.clear();
        EXPECT_FALSE(LoadSheetBook(&book, path, &format, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
        EXPECT_EQ(format, 77) << path.toStdString();
        EXPECT_EQ(EncodeNativeBook(book), before) << path.toStdString();
    }
}

// A text file in UTF-16 with its byte-order mark reads as one in UTF-8 does; a file is
// read as what its name promises or refused; one text of a text file is bound as one of
// a workbook is (4 MB), the bound itself read whole.
TEST(SheetFiles, TextFilesByTheirMarkAndFilesByTheirNames) {
    QTemporaryDir dir;
    const QString text = QStringLiteral("Code\tCaf\u00e9 cr\u00e8me\r\n'0110\t\u20ac 12\r\n");
    // Writes the byte-order mark and then each UTF-16 unit in the chosen order: é, U+00E9, becomes
    // E9 00 in little endian and 00 E9 in big endian. A character beyond U+FFFF is two units in a
    // QString and so takes four bytes.
    auto utf16Of = [](const QString& text, bool little = true) {
        QByteArray bytes = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (const QChar ch : text) {
            const char hi = char(ch.unicode() >> 8), lo = char(ch.unicode() & 0xFF);
            bytes.append(little ? lo : hi).append(little ? hi : lo);
        }
        return bytes;
    };
    auto utf16 = [&](bool little) { return utf16Of(text, little); };
    const QString mb4(qsizetype(4) << 20, QLatin1Char('x'));
    // The file is read in pieces of a megabyte: characters, line ends and doubled quotes
    // cut by the first piece's end, and a byte that is no UTF-8 only after it.
    constexpr qsizetype piece = qsizetype(1) << 20;
    // One byte short of a piece, so what follows straddles the boundary: the two bytes of é, or
    // the \r and \n of a line end. With one more x the piece is full and valid UTF-8, and the lone
    // E9 byte opens the next one.
    const QString xs(piece - 1, QLatin1Char('x'));
    // Two short, because an opening quote comes first: the first of the doubled quotes is then the
    // last byte of the piece and its partner starts the next.
    const QString ys(piece - 2, QLatin1Char('y'));
    // That is 524,286 units or 1,048,572 bytes, and 1,048,574 with the mark. The first half of the
    // surrogate pair fills the piece and the second half begins the next.
    const QString halfXs(piece / 2 - 2, QLatin1Char('x'));  // after the mark, in two bytes each
    const QString face = QString::fromUcs4(U"\U0001F600");
    // The cells are listed row by row in one flat list. Cases that leave them out get the four of
    // the shared text, where the apostrophe before 0110 is gone.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString refusal;  // empty: read as text
        QStringList cells = {QStringLiteral("Code"), QStringLiteral("Caf\u00e9 cr\u00e8me"), QStringLiteral("0110"),
                             QStringLiteral("\u20ac 12")};
    };
    // In the last case the tab stands inside quotes and belongs to the text, so that cell counts 4
    // MB plus the tab and the y, and is refused.
    const Case cases[] = {
        {"little.txt", utf16(true), {}},
        {"big.txt", utf16(false), {}},
        {"marked.txt", "\xEF\xBB\xBF" + text.toUtf8(), {}},
        {"text.xlsx", text.toUtf8(), QStringLiteral("the file is no workbook")},
        {"text.vws", text.toUtf8(), QStringLiteral("the file is no worksheet file")},
        {"4 MB.txt", (mb4 + QStringLiteral("\tb\r\n")).toUtf8(), {}, {mb4, QStringLiteral("b")}},
        {"4 MB and one.txt", (mb4 + QStringLiteral("y\tb\r\n")).toUtf8(),
         QStringLiteral("the file holds a text longer than 4 MB")},
        {"\u00e9 cut.txt",
         (xs + QStringLiteral("\u00e9\tb\r\n")).toUtf8(),
         {},
         {xs + QStringLiteral("\u00e9"), QStringLiteral("b")}},
        {"line end cut.txt", (xs + QStringLiteral("\r\nb\r\n")).toUtf8(), {}, {xs, QStringLiteral("b")}},
        {"quote cut.txt",
         ("\"" + ys + QStringLiteral("\"\"z\"\tb\r\n")).toUtf8(),
         {},
         {ys + QStringLiteral("\"z"), QStringLiteral("b")}},
        {"pair cut.txt", utf16Of(halfXs + face + QStringLiteral("\tb\r\n")), {}, {halfXs + face, QStringLiteral("b")}},
        {"code page late.txt",
         xs.toLatin1() + "x\xE9\tb\r\n",
         {},
         {xs + QStringLiteral("x\u00e9"), QStringLiteral("b")}},
        {"4 MB and one quoted.txt", (QStringLiteral("a\t\"") + mb4 + QStringLiteral("\ty\"\r\n")).toUtf8(),
         QStringLiteral("the file holds a text longer than 4 MB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteTestFile(dir.filePath(QString::fromUtf8(c.name)), c.bytes);
        SheetBook book;
        book.setEntry(1, 1, QStringLiteral("keep"));
        int format = 0;
        QString error;
        const bool read = LoadSheetBook(&book, path, &format, &error);
        if (!c.refusal.isEmpty()) {
            EXPECT_FALSE(read);
            // Compares only the beginning, as a message may go on after the refusal.
            EXPECT_TRUE(error.startsWith(c.refusal)) << error.toStdString();
            EXPECT_EQ(book.text(1, 1), QStringLiteral("keep"));
            continue;
        }
        ASSERT_TRUE(read) << error.toStdString();
        EXPECT_EQ(format, SheetFileFormat::Text);
        QStringList cells;
        for (int r = 1; r <= book.lastRow(); ++r)
            for (int col = 1; col <= book.lastCol(); ++col)
                cells << book.text(r, col);
        EXPECT_EQ(cells, c.cells);
    }

    // Nor is a text file written that the reader would refuse: the old file stays.
    SheetBook book;
    // A short valid cell comes before the oversized one in C2, so the refusal must name the cell
    // at fault, and nothing of the sheet may reach the file.
    book.setValue(1, 1, QStringLiteral("ok"));
    book.setValue(2, 3, mb4 + QStringLiteral("y"));
    const QString previous = WriteTestFile(dir.filePath(QStringLiteral("previous.txt")), "previous");
    QString error;
    EXPECT_FALSE(SaveSheetBook(book, previous, SheetFileFormat::Text, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("the sheet is too large for a text file: it would hold a text of more "
                                                "than 4 MB in C2")))
        << error.toStdString();
    EXPECT_EQ(ReadTestFile(previous), QByteArray("previous"));
    // Cut to exactly 4 MB, the same book now saves over the same path and reads back whole: writer
    // and reader agree on the bound.
    book.setValue(2, 3, mb4);
    ASSERT_TRUE(SaveSheetBook(book, previous, SheetFileFormat::Text, &error)) << error.toStdString();
    SheetBook back;
    int format = 0;
    ASSERT_TRUE(LoadSheetBook(&back, previous, &format, &error)) << error.toStdString();
    EXPECT_EQ(back.text(2, 3), mb4);
}

TEST(SheetFiles, AFailedSaveKeepsTheOldFile) {
    QTemporaryDir dir;
    SheetBook book;
    book.setSheetName(1, QStringLiteral("Sheet1"));
    book.setValue(1, 1, QString(40000, 'x'));  // longer than a workbook cell may hold
    const QString path = WriteTestFile(dir.filePath(QStringLiteral("old.xlsx")), "previous");
    QString error;
    EXPECT_FALSE(SaveSheetBook(book, path, SheetFileFormat::Xlsx, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadTestFile(path), QByteArray("previous"));
    // The folder may hold only the old file. Hidden files are listed too, so a temporary file left
    // behind by the failed save would be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // A save into a folder that does not exist has to report failure.
    EXPECT_FALSE(
        SaveSheetBook(book, dir.filePath(QStringLiteral("no/such/folder.vws")), SheetFileFormat::Native, &error));
}
