/*
 * Checks that cell addresses convert both ways and that WorkbookReader returns the sheets, values
 * and defined names of an .xlsx file or refuses it with a message. The reader tests write
 * workbooks into a temporary folder, open them, and read a sheet by its zero-based index into a
 * SheetContent, whose valuesFromA1 gives rows of values. Refusals come at two points: open fails
 * for faults in the package, the workbook part or the shared strings, while faults inside a sheet
 * show only when readSheet reaches them. Either way errorText holds the message.
 */
#include "platform/workbook/cell_address.h"
#include "platform/workbook/workbook_reader.h"
#include "tests/support/hand_made_workbook.h"
#include "tests/support/python_runner.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CellAddress, LettersAndReferences) {
    struct Case {
        int col;
        const char* letters;
    };
    // The pairs sit where the letters grow or end: 26 is Z and 27 is AA, 26 + 26 * 26 = 702
    // columns have one or two letters, so 703 is AAA, and XFD is 24 * 676 + 6 * 26 + 4 = 16384.
    for (const Case c : {Case{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {703, "AAA"}, {16384, "XFD"}}) {
        EXPECT_EQ(CellAddress::ColumnLetters(c.col), QLatin1String(c.letters));
        EXPECT_EQ(CellAddress::ColumnNumber(QString::fromLatin1(c.letters)), c.col);
    }
    // XFE would be 16385, one past the last column. Zero means "no column" in both directions, so
    // it yields empty letters.
    EXPECT_EQ(CellAddress::ColumnNumber(u"XFE"), 0);
    EXPECT_EQ(CellAddress::ColumnLetters(0), QString());

    struct Range {
        const char* text;
        CellRange range;
        // What toString gives for the parsed range, which need not be the text that went in.
        const char* back;
    };
    // A CellRange lists first row, first column, last row, last column. Parsing drops dollar
    // signs, accepts small letters and puts the corners in order, so C3:A1 becomes 1, 1, 3, 3.
    // Whole columns run to MaxRow and whole rows to MaxCol, and both print back in their short
    // form. Text that is no reference gives a default range, which prints as nothing; row 1048577
    // is one past the last row.
    const Range ranges[] = {
        {"A1", {1, 1, 1, 1}, "A1"},
        {"$B$2:c3", {2, 2, 3, 3}, "B2:C3"},
        {"C3:A1", {1, 1, 3, 3}, "A1:C3"},
        {"B:D", {1, 2, CellAddress::MaxRow, 4}, "B:D"},
        {"$2:$4", {2, 1, 4, CellAddress::MaxCol}, "2:4"},
        {"A0", {}, ""},
        {"A1048577", {}, ""},
        {"hello", {}, ""},
        {"B", {}, ""},
        {"", {}, ""},
    };
    for (const Range& r : ranges) {
        const CellRange got = CellRange::parse(QString::fromLatin1(r.text));
        EXPECT_EQ(got, r.range) << r.text;
        EXPECT_EQ(got.toString(), QLatin1String(r.back)) << r.text;
    }
}

TEST(WorkbookReader, ReadsSheetsInOrderValuesAndNamesOfAnOpenpyxlWorkbook) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("codes.xlsx"));
    // The move puts Codes before Sheet1, so the file order differs from the order of creation.
    // localSheetId=1 counts in the final order and therefore means Sheet1. The codes 01.1 and 0110
    // are written as text and must keep their leading zeros.
    ASSERT_TRUE(WriteWorkbookWithOpenpyxl(path, QStringLiteral(R"PY(
ws.title = "Sheet1"
ws["A1"] = "Code"; ws["B1"] = "Digit"; ws["C1"] = "Description"
ws["A2"] = "01.1"; ws["B2"] = 3; ws["C2"] = "Food"
ws["A3"] = "0110"; ws["C3"] = 2.5
ws["D4"] = True
ws["E9"].font = Font(bold=True)
codes = wb.create_sheet("Codes")
codes["B7"] = "x"
wb.create_sheet("Sheet3")
wb.move_sheet("Codes", offset=-1)
wb.defined_names.append(DefinedName("Data", localSheetId=1, attr_text="'Sheet1'!$A$2:$D$4"))
wb.defined_names.append(DefinedName("Everything", attr_text="Codes!$A$1:$B$7"))
)PY")));

    WorkbookReader reader;
    ASSERT_TRUE(reader.open(path)) << reader.errorText().toStdString();
    EXPECT_EQ(reader.sheetNames(),
              (QStringList{QStringLiteral("Codes"), QStringLiteral("Sheet1"), QStringLiteral("Sheet3")}));
    // The lookup ignores case, and the index is the place in the file: Codes is 0, Sheet1 is 1.
    EXPECT_EQ(reader.sheetIndex(QStringLiteral("sheet1")), 1);

    SheetContent sheet;
    ASSERT_TRUE(reader.readSheet(1, &sheet)) << reader.errorText().toStdString();
    // A formatted empty cell (E9) does not count as used.
    EXPECT_EQ(sheet.lastRow, 4);
    // D4 sets both limits; counting E9 would have given 9 rows and 5 columns.
    EXPECT_EQ(sheet.lastCol, 4);
    // An invalid QVariant stands for a cell without a value.
    const QVariant none;
    const QList<QVariantList> expected = {
        {QStringLiteral("Code"), QStringLiteral("Digit"), QStringLiteral("Description"), none},
        {QStringLiteral("01.1"), 3.0, QStringLiteral("Food"), none},
        {QStringLiteral("0110"), none, 2.5, none},
        {none, none, none, true},
    };
    // The argument is the number of columns wanted, counted from A.
    const QList<QVariantList> values = sheet.valuesFromA1(4);
    ASSERT_EQ(values.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        for (int c = 0; c < 4; ++c) {
            // A row may hold fewer than four values. QList::value gives an invalid QVariant past
            // the end, where an index would be out of range.
            EXPECT_EQ(values[r].value(c), expected[r][c]) << r << "," << c;
            // QVariant compares an int and a double by their value, so equality alone would let an
            // int 3 pass for 3.0. The type check pins numbers to double.
            EXPECT_EQ(values[r].value(c).typeId(), expected[r][c].typeId()) << r << "," << c;
        }

    // The same SheetContent is filled again, so the limits of 4 and 4 from Sheet1 must be
    // replaced. Only B7 is set in Codes, and the limits are its own row and column, 7 and 2.
    ASSERT_TRUE(reader.readSheet(0, &sheet));
    EXPECT_EQ(sheet.lastRow, 7);
    EXPECT_EQ(sheet.lastCol, 2);
    // Sheet3 was created without cells: reading it succeeds and gives zero limits and no rows.
    ASSERT_TRUE(reader.readSheet(2, &sheet));
    EXPECT_EQ(sheet.lastRow, 0);
    EXPECT_EQ(sheet.lastCol, 0);
    EXPECT_TRUE(sheet.valuesFromA1(4).isEmpty());

    ASSERT_EQ(reader.definedNames().size(), 2);
    // The names are told apart by their text, so their order in the list does not matter.
    for (const DefinedName& n : reader.definedNames()) {
        if (n.name == QLatin1String("Data")) {
            EXPECT_EQ(n.sheet, 1);
            EXPECT_EQ(n.reference, QStringLiteral("'Sheet1'!$A$2:$D$4"));
        } else {
            EXPECT_EQ(n.name, QStringLiteral("Everything"));
            // -1 marks a name that belongs to the whole workbook rather than to one sheet.
            EXPECT_EQ(n.sheet, -1);
            EXPECT_EQ(n.reference, QStringLiteral("Codes!$A$1:$B$7"));
        }
    }
}

TEST(WorkbookReader, ReadsAHandMadeSheetWithInlineStrings) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hand.xlsx"));
    // Row 2 is left out, the second cell of row 1 has no reference, and its text is split into two
    // runs, "Fo" and "od ", whose last blank must survive.
    ASSERT_TRUE(WriteHandMadeWorkbook(
        path, QStringLiteral(
                  R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Code</t></is></c>)"
                  R"(<c t="inlineStr"><is><r><t>Fo</t></r><r><t xml:space="preserve">od </t></r></is></c></row>)"
                  R"(<row r="3"><c r="A3"><v>42</v></c><c r="B3" t="b"><v>0</v></c><c r="C3"><f>A3*2</f><v>84</v></c>)"
                  R"(<c r="D3" t="inlineStr"><is><t>tab_x0009_here</t></is></c></row>)")));
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(path)) << reader.errorText().toStdString();
    EXPECT_EQ(reader.sheetNames(), QStringList{QStringLiteral("Hand")});
    SheetContent sheet;
    ASSERT_TRUE(reader.readSheet(0, &sheet)) << reader.errorText().toStdString();
    // Row 3 counts although the file has no row 2; the width of 4 comes from D3.
    EXPECT_EQ(sheet.lastRow, 3);
    EXPECT_EQ(sheet.lastCol, 4);
    const QList<QVariantList> v = sheet.valuesFromA1(4);
    EXPECT_EQ(v[0][0], QVariant(QStringLiteral("Code")));
    EXPECT_EQ(v[0][1], QVariant(QStringLiteral("Food ")));  // a cell without "r" follows its neighbour
    EXPECT_TRUE(v[1].isEmpty());                            // a row without values holds nothing
    EXPECT_EQ(v[2][0], QVariant(42.0));
    // A stored 0 in a cell of type b is the value false, not an empty cell.
    EXPECT_EQ(v[2][1], QVariant(false));
    EXPECT_EQ(v[2][2], QVariant(84.0));  // a formula keeps the value stored with it
    // The escape _x0009_ in the stored text is read as a tab.
    EXPECT_EQ(v[2][3], QVariant(QStringLiteral("tab\there")));
}

TEST(WorkbookReader, RefusesWhatIsNoSoundWorkbookWithAClearMessage) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.xlsx"));
    // range(1, 40) writes 39 cells, well above the limit of 10 used below.
    ASSERT_TRUE(
        WriteWorkbookWithOpenpyxl(good, QStringLiteral("for r in range(1, 40):\n    ws.cell(r, 1, 'row %d' % r)\n")));
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = goodFile.readAll();

    // Returns the path so that a case can create its file inside the table. It uses EXPECT_TRUE
    // because ASSERT_TRUE works only in functions that return nothing. The file is closed when f
    // goes out of scope, before any reader opens it.
    auto write = [&](const QString& name, const QByteArray& data) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return f.fileName();
    };
    // A stored (not deflated) sheet whose bytes are changed after writing: its CRC fails.
    const QString crc = dir.filePath(QStringLiteral("crc.xlsx"));
    // Stored bytes keep the word "Unchanged" readable in the file, which the replacement below
    // depends on.
    ASSERT_TRUE(WriteHandMadeWorkbook(
        crc, QStringLiteral(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Unchanged</t></is></c></row>)"), true));
    QFile crcFile(crc);
    ASSERT_TRUE(crcFile.open(QIODevice::ReadOnly));
    QByteArray crcBytes = crcFile.readAll();
    crcFile.close();
    // Both words have nine characters, so sizes and offsets in the package still hold and only the
    // checksum disagrees.
    crcBytes.replace("Unchanged", "Tampered!");
    write(QStringLiteral("crc.xlsx"), crcBytes);
    const QString broken = dir.filePath(QStringLiteral("broken.xlsx"));
    // The row is never closed, so the sheet's XML breaks after a cell that is itself valid.
    ASSERT_TRUE(WriteHandMadeWorkbook(broken, QStringLiteral(R"(<row r="1"><c r="A1"><v>1</v></c>)")));
    const QString badString = dir.filePath(QStringLiteral("badstring.xlsx"));
    // Type s makes the value an index into the shared strings, and there is no entry 7.
    ASSERT_TRUE(WriteHandMadeWorkbook(badString, QStringLiteral(R"(<row r="1"><c r="A1" t="s"><v>7</v></c></row>)")));
    const QString badNumber = dir.filePath(QStringLiteral("badnumber.xlsx"));
    // The value begins like a number; reading it as 12 would hide the fault.
    ASSERT_TRUE(WriteHandMadeWorkbook(badNumber, QStringLiteral(R"(<row r="1"><c r="A1"><v>12abc</v></c></row>)")));

    WorkbookLimits tinyParts;
    tinyParts.maxPartBytes = 300;
    WorkbookLimits fewCells;
    fewCells.maxCells = 10;
    struct Case {
        QString path;
        WorkbookLimits limits;
        const char* message;
        // True when open itself must refuse the file, false when open succeeds and readSheet must
        // fail.
        bool failsOnOpen;
    };
    // The two shortened copies differ: half a file is not recognised as a workbook, while one
    // lacking its last 10 bytes is reported as damaged. The good file appears twice because only
    // the limits make it fail, the part size on opening and the cell count on reading.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.xlsx")), {}, "does not exist", true},
        {write(QStringLiteral("text.xlsx"), "Code\tDigit\n"), {}, "is not an .xlsx workbook", true},
        {write(QStringLiteral("old.xls"), QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(512, '\0')),
         {},
         "old Excel workbook (.xls)",
         true},
        {write(QStringLiteral("truncated.xlsx"), bytes.left(bytes.size() / 2)), {}, "is not an .xlsx workbook", true},
        {write(QStringLiteral("tail.xlsx"), bytes.left(bytes.size() - 10)), {}, "damaged", true},
        {good, tinyParts, "too large", true},
        {good, fewCells, "holds more than 10 cells", false},
        {crc, {}, "cannot be read", false},
        {broken, {}, "not well-formed", false},
        {badString, {}, "names a text the workbook lacks", false},
        {badNumber, {}, "which is no number", false},
    };
    for (const Case& c : cases) {
        // A new reader for each case, so no message from an earlier case can satisfy the check.
        WorkbookReader reader(c.limits);
        const bool opened = reader.open(c.path);
        EXPECT_EQ(opened, !c.failsOnOpen) << c.path.toStdString();
        SheetContent sheet;
        if (opened) {
            EXPECT_FALSE(reader.readSheet(0, &sheet)) << c.path.toStdString();
            // A failed read hands out no partial result, even where valid cells came before the
            // fault, as in good.xlsx under the limit of 10.
            EXPECT_TRUE(sheet.cells.isEmpty());
        }
        EXPECT_TRUE(reader.errorText().contains(QLatin1String(c.message)))
            << c.path.toStdString() << ": " << reader.errorText().toStdString();
    }
}

// Files made to exhaust or mislead an XML reader: each is refused with what is wrong,
// without being read into memory whole.
TEST(WorkbookReader, RefusesDocumentTypesEntitiesAndOversizedPieces) {
    QTemporaryDir dir;
    WorkbookLimits smallHold;
    // 1 << 20 bytes is the 1 MB named in the message. The case using it has 100000 rows with a
    // height but no cell, so row settings count towards the limit too.
    smallHold.maxHeldBytes = 1 << 20;
    struct Case {
        const char* name;
        // Python statements that change entries of parts before the package is written; sheet and
        // strings build the XML of a part from its content.
        const char* body;
        WorkbookLimits limits;
        bool failsOnOpen;
        const char* message;
    };
    // Shared strings and the workbook part fail on open, sheets on reading. Each of a1 to a9
    // repeats the one before ten times, so a9 would expand to 10^9 copies of a0. The long comment
    // is 5 characters times 1 << 20, so 5 MB, above the 4 MB bound; its row tags must not be taken
    // for rows.
    const Case cases[] = {
        {"external entity in the shared strings",
         "parts['xl/sharedStrings.xml'] = strings(['&e;'], '<!DOCTYPE sst [<!ENTITY e SYSTEM "
         "\"file:///etc/passwd\">]>')",
         {},
         true,
         "its part xl/sharedStrings.xml declares a document type"},
        {"entities that expand a billion times",
         "ents = '<!ENTITY a0 \"lol\">' + ''.join('<!ENTITY a%d \"%s\">' % (i, ('&a%d;' % (i - 1)) * 10) "
         "for i in range(1, 10))\n"
         "parts['xl/worksheets/sheet1.xml'] = sheet('<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&a9;</t></is>"
         "</c></row>', '<!DOCTYPE worksheet [' + ents + ']>')",
         {},
         false,
         "the sheet \"Sheet\" declares a document type"},
        {"a document type in the workbook part",
         "parts['xl/workbook.xml'] = parts['xl/workbook.xml'].replace('?>', '?><!DOCTYPE workbook SYSTEM "
         "\"http://example.com/x.dtd\">', 1)",
         {},
         true,
         "its part xl/workbook.xml declares a document type"},
        {"an entity nobody defined",
         "parts['xl/worksheets/sheet1.xml'] = sheet('<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&e;</t></is>"
         "</c></row>')",
         {},
         false,
         "Entity 'e' not declared"},
        {"elements nested 300 deep",
         "parts['xl/worksheets/sheet1.xml'] = sheet('<row r=\"1\">' + '<x>' * 300 + '</x>' * 300 + '</row>')",
         {},
         false,
         "nests elements deeper than 256 levels"},
        {"one text of 5 MB",
         "parts['xl/sharedStrings.xml'] = strings(['x' * (5 << 20)])",
         {},
         true,
         "holds a text or tag longer than 4 MB"},
        {"a comment of 5 MB with markup inside",
         "parts['xl/worksheets/sheet1.xml'] = sheet('<!--' + '<row>' * (1 << 20) + '-->')",
         {},
         false,
         "holds a text or tag longer than 4 MB"},
        {"UTF-16",
         "parts['xl/worksheets/sheet1.xml'] = sheet('').replace('UTF-8', 'UTF-16').encode('utf-16')",
         {},
         false,
         "is not written in UTF-8"},
        {"another encoding declared",
         "parts['xl/worksheets/sheet1.xml'] = sheet('').replace('UTF-8', 'ISO-8859-1')",
         {},
         false,
         "is not written in UTF-8"},
        {"row settings beyond what is kept",
         "parts['xl/worksheets/sheet1.xml'] = sheet(''.join('<row r=\"%d\" ht=\"20\" customHeight=\"1\"/>' % r "
         "for r in range(1, 100001)))",
         smallHold, false, "more than 1 MB of cells, texts and settings"},
    };
    for (const Case& c : cases) {
        // The case's name serves as the file name too, so it must be unique and valid in a path.
        const QString path = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".xlsx"));
        ASSERT_TRUE(WriteWorkbookPackage(path, QString::fromUtf8(c.body))) << c.name;
        WorkbookReader reader(c.limits);
        const bool opened = reader.open(path);
        EXPECT_EQ(opened, !c.failsOnOpen) << c.name << ": " << reader.errorText().toStdString();
        SheetContent sheet;
        if (opened) {
            EXPECT_FALSE(reader.readSheet(0, &sheet)) << c.name;
            EXPECT_TRUE(sheet.cells.isEmpty()) << c.name;
        }
        EXPECT_TRUE(reader.errorText().contains(QString::fromUtf8(c.message)))
            << c.name << ": " << reader.errorText().toStdString();
    }
}

// A cell in the sheet's last column on every row makes the used range as wide as a
// sheet can be; the values of the first columns still cost only the cells there are.
TEST(WorkbookReader, ValuesOfTheFirstColumnsFollowTheCellsThatExist) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.xlsx"));
    // Each of the 20000 rows holds its own number in A and a 1 in XFD. That is 40000 cells,
    // whereas a filled grid of the used range would have 20000 * 16384, about 328 million.
    ASSERT_TRUE(WriteWorkbookPackage(
        path, QStringLiteral("parts['xl/worksheets/sheet1.xml'] = sheet(''.join('<row r=\"%d\"><c r=\"A%d\"><v>%d</v>"
                             "</c><c r=\"XFD%d\"><v>1</v></c></row>' % (r, r, r, r) for r in range(1, 20001)))")));
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(path)) << reader.errorText().toStdString();
    SheetContent sheet;
    ASSERT_TRUE(reader.readSheet(0, &sheet)) << reader.errorText().toStdString();
    EXPECT_EQ(sheet.lastRow, 20000);
    EXPECT_EQ(sheet.lastCol, CellAddress::MaxCol);
    const QList<QVariantList> values = sheet.valuesFromA1(3);
    ASSERT_EQ(values.size(), 20000);
    for (int r : {0, 9999, 19999}) {
        // A row ends at its last value within the columns asked for, so it holds one entry, not
        // three; XFD lies outside them.
        ASSERT_EQ(values[r].size(), 1) << r;
        // The list counts from 0 and sheet rows from 1, so entry 9999 holds 10000.
        EXPECT_EQ(values[r][0], QVariant(double(r + 1))) << r;
    }
}
