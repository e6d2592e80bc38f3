/*
 * Checks that importing a classification workbook into tblUserDef can neither exhaust memory nor
 * leave the table half written. Workbooks are built by Python snippets and imported in a child
 * process through KillHarness, which gives back the messages and the peak memory of the run. One
 * test feeds it workbooks that have to be refused and compares the table with a reading taken
 * before; the other has the harness kill a good import and accepts only the old or the new table.
 * Both read the table through the fixture, in the order of its IDs.
 */
#include "engine/queries/classification_workbooks.h"
#include "tests/engine/queries/query_fixture.h"
#include "tests/support/kill_harness.h"
#include "tests/support/python_runner.h"

#include <QFileInfo>

namespace {

// The import run as the program runs it, in a process of its own whose largest resident
// size is measured: a hostile file must not take more than this.
constexpr qint64 kPeakBoundKb = 128 * 1024;

class ClassificationImportSafetyTest : public QueryTest {
protected:
    // All four columns are read, so a row that kept its ID but took another code or text still
    // counts as a change.
    QStringList userDef() {
        return rowTexts(QStringLiteral("SELECT ID, [Code], Digit, [Description] FROM tblUserDef ORDER BY ID"));
    }
    // Replaces whatever the table holds, so it can be called again to return to the same start.
    // The rows are K1, K2 and so on with digit 1, which no row of the imported workbook looks
    // like.
    void arrangeUserDef(int rows) {
        exec(QStringLiteral("DELETE FROM tblUserDef"));
        for (int i = 1; i <= rows; ++i)
            exec(QStringLiteral("INSERT INTO tblUserDef (ID, [Code], Digit, [Description]) VALUES (?, ?, ?, ?)"),
                 {i, QStringLiteral("K%1").arg(i), 1, QStringLiteral("kept %1").arg(i)});
    }
};

// Rows whose last cell lies in column XFD: the used range is as wide as a sheet can be.
QString WideRows(int rows) {
    // The snippet runs in Python: arg() fills in only %1, and the %d marks stay for Python's own
    // formatting. With 2100 rows the range is 2 to 2102, its end not included, so the data rows
    // are 2 to 2101 below the heading. Each has just two cells, but a reader that laid out the
    // full width of 16384 columns would need over 34 million.
    return QStringLiteral(
               "cells = ['<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Code</t></is></c><c r=\"B1\" "
               "t=\"inlineStr\"><is><t>Digit</t></is></c><c r=\"C1\" t=\"inlineStr\"><is><t>Description</t></is></c>"
               "</row>']\n"
               "for r in range(2, %1):\n"
               "    cells.append('<row r=\"%d\"><c r=\"A%d\"><v>%d</v></c><c r=\"XFD%d\"><v>1</v></c></row>' % (r, r, "
               "r, "
               "r))\n"
               "parts['xl/worksheets/sheet1.xml'] = sheet(''.join(cells))")
        .arg(rows + 2);
}

TEST_P(ClassificationImportSafetyTest, HostileWorkbooksAreRefusedInBoundedMemoryAndChangeNothing) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // Three known rows are enough to show a table that was emptied or added to before the refusal.
    arrangeUserDef(3);
    const QStringList kept = userDef();
    struct Case {
        const char* name;
        QString body;
        QString message;
        qint64 approxBytes;  // the file's size, where the case is about one
    };
    // The sizes are what make these cases hard. Entity a9 stands for ten times a8 and so on down
    // to a0, a billion copies of lol from a few hundred characters. The 200 MB of blanks are one
    // unbroken run and meet the 4 MB limit; the last case cuts its blanks into runs of 4096
    // between empty cells, about 100 MB in total, so no single piece is long and the sheet is
    // refused for holding no data.
    const Case cases[] = {
        {"column XFD on every row (23 KB)", WideRows(2100), ImportClassText::Revise, 23 << 10},
        {"column XFD on every row (208 KB)", WideRows(20000), ImportClassText::Revise, 208 << 10},
        {"external entity in the shared strings",
         QStringLiteral("parts['xl/sharedStrings.xml'] = strings(['&e;', 'Digit', 'Description'], '<!DOCTYPE sst "
                        "[<!ENTITY e SYSTEM \"file:///etc/hostname\">]>')\n"
                        "parts['xl/worksheets/sheet1.xml'] = sheet('<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c "
                        "r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c></row><row r=\"2\"><c r=\"A2\" "
                        "t=\"s\"><v>0</v></c></row>')"),
         QStringLiteral("declares a document type"), 0},
        {"entities that expand a billion times",
         QStringLiteral("ents = '<!ENTITY a0 \"lol\">' + ''.join('<!ENTITY a%d \"%s\">' % (i, ('&a%d;' % (i - 1)) * "
                        "10) for i in range(1, 10))\n"
                        "parts['xl/worksheets/sheet1.xml'] = sheet('<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>"
                        "&a9;</t></is></c></row>', '<!DOCTYPE worksheet [' + ents + ']>')"),
         QStringLiteral("declares a document type"), 0},
        {"an entity nobody defined",
         QStringLiteral("parts['xl/worksheets/sheet1.xml'] = sheet('<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>"
                        "&e;</t></is></c></row>')"),
         QStringLiteral("Entity 'e' not declared"), 0},
        {"200 MB of blanks in one piece",
         QStringLiteral("parts['xl/worksheets/sheet1.xml'] = sheet('').replace('<sheetData>', '<sheetData>' + ' ' * "
                        "(200 << 20))"),
         QStringLiteral("longer than 4 MB"), 0},
        {"100 MB of empty cells and blanks",
         QStringLiteral("parts['xl/worksheets/sheet1.xml'] = sheet(('<row>' + ('<c/>' + ' ' * 4096) * 100 + "
                        "'</row>') * 250)"),
         QStringLiteral("holds no data"), 0},
    };
    KillHarness child(ctx);
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".xlsx"));
        ASSERT_TRUE(WriteWorkbookPackage(path, c.body)) << c.name;
        // The file may be a quarter larger or smaller than named: 23 KB is 23552 bytes, so 17664
        // to 29440 pass. This keeps the case about a small file that describes a huge sheet.
        if (c.approxBytes > 0) {
            EXPECT_NEAR(double(QFileInfo(path).size()), double(c.approxBytes), c.approxBytes * 0.25) << c.name;
        }
        const SaveChildRun run = child.run({QStringLiteral("import-classification"), path, QStringLiteral("Sheet")});
        // A refusal is an orderly end of the child. A crash or a run that never ended stops the
        // test here, before its output is read.
        ASSERT_TRUE(run.finished) << c.name << ": " << run.failure.toStdString();
        // Exactly one message is expected, so the user is told once and the check of its words
        // below has a first entry to read.
        ASSERT_EQ(run.messages().size(), 1) << c.name << ": " << run.lines.join('\n').toStdString();
        EXPECT_TRUE(run.messages().first().contains(c.message))
            << c.name << ": " << run.messages().first().toStdString();
        EXPECT_EQ(userDef(), kept) << c.name;
#if !defined(VAD_SANITIZED)  // the sanitizer's shadow memory counts in the resident size
        // The bound is 128 MB, less than the 200 MB run of blanks, so a reader that took that
        // piece in whole would fail here.
        EXPECT_LT(run.value(QStringLiteral("PEAK_KB")).toLongLong(), kPeakBoundKb) << c.name;
#endif
    }
}

// Killed at any moment of the import, the user-defined classification is the old one or
// the new one, never a part of either.
TEST_P(ClassificationImportSafetyTest, KilledAnywhereTheImportLeavesTheOldTableOrTheNew) {
    if (IsSkipped() || HasFatalFailure())
        return;
    const QString path = dir.filePath(QStringLiteral("codes.xlsx"));
    // The new table is to have 1500 rows, codes 0001 to 1500 with digit 2, enough for the import
    // to be cut off partway.
    ASSERT_TRUE(WriteWorkbookWithOpenpyxl(
        path, QStringLiteral("ws.append(['Code', 'Digit', 'Description'])\n"
                             "for i in range(1, 1501):\n    ws.append(['%04d' % i, 2, 'Item %d' % i])")));
    KillHarness harness(ctx);
    // The harness gets the command to run, the table it touches, a way to restore the start and a
    // way to read the result. The 40 old rows have codes with a K and the new ones have digits
    // only, so a mixture can be taken for neither table.
    harness.expectAllOrNothing({{QStringLiteral("import-classification"), path, QStringLiteral("Sheet")},
                                {QStringLiteral("tblUserDef")},
                                [&] { arrangeUserDef(40); },
                                [&] { return userDef(); }});
}

VAD_BOTH_KINDS(ClassificationImportSafetyTest);

}  // namespace
