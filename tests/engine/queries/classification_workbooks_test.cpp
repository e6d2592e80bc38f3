/*
 * These tests drive two engine calls, ExportClass and ImportClass, from both ends of an .xlsx
 * workbook. On the export side rows are put into a classification table, ExportClass writes the
 * file, and a Python script using openpyxl reads it back as JSON, so the check does not lean on
 * the engine's own reader. On the import side openpyxl writes the workbook, a scripted chooser
 * names the sheet, and the outcome is read from host.messages and from the rows of tblUserDef. One
 * test joins the two and imports what it has just exported. The fixture shares the temporary
 * folder, the chooser and the path of the last export among these steps.
 */
#include "tests/engine/queries/query_fixture.h"
#include "tests/support/python_runner.h"
#include "tests/support/scripted_worksheet.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// The classification workbook as openpyxl reads it: sheets, the first sheet's rows with
// the type of every value, its local names, and the look of the cells the layout fixes.
const char* const ReadBack = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
rows = [[[type(c.value).__name__, c.value] for c in row] for row in ws.iter_rows()]
names = {}
for dn in wb.defined_names.definedName:
    names[dn.name] = [dn.attr_text, dn.localSheetId]
def look(ref):
    c = ws[ref]
    return {"font": c.font.name, "size": float(c.font.sz or 0), "bold": bool(c.font.b),
            "align": c.alignment.horizontal or "", "format": c.number_format}
print(json.dumps({"sheets": wb.sheetnames, "rows": rows, "names": names,
                  "A1": look("A1"), "B1": look("B1"), "C1": look("C1"), "A2": look("A2"),
                  "widths": [float(ws.column_dimensions[k].width or 0) for k in "ABCD"]}, default=str))
)PY";

// The path arrives in the script as sys.argv[1]. The object returned has the keys sheets, rows,
// names and widths, and one key for each cell whose look is taken, such as "A1".
QJsonObject readBack(const QString& path) { return RunPythonJson(QString::fromUtf8(ReadBack), {path}).object(); }

// Row r (from 0) of the sheet as "type:value" texts, without trailing empty cells.
QStringList rowAt(const QJsonObject& book, int r) {
    // The type prefix is what tells a code kept as text from one turned into a number: "01" comes
    // out as "str:01", while a digit 1 comes out as "int:1".
    QStringList out;
    // A row past the end yields an empty list, because QJsonArray::at gives an undefined value
    // there and toArray turns that into an empty array.
    for (const QJsonValue& cell : book.value("rows").toArray().at(r).toArray()) {
        const QJsonArray pair = cell.toArray();
        const QString type = pair.at(0).toString();
        // An empty cell becomes an empty string and not a skipped entry, so the cells after it
        // keep their column positions.
        out << (type == "NoneType" ? QString() : type + ':' + pair.at(1).toVariant().toString());
    }
    // Empties are cut from the end alone. An empty cell between filled ones stays, which is how
    // the ISIC test can see that column B is blank.
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// The digest covers the whole content, so a single altered byte gives a different value. A file
// that cannot be opened gives an empty array.
QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class ClassificationWorkbookTest : public QueryTest {
protected:
    void SetUp() override {
        QueryTest::SetUp();
        // A skip or fatal failure in the base SetUp merely returns from that function, so it has
        // to be looked for here before the fixture's members are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Exports land in the test's own directory, which lets a test look there for files left
        // behind. This must come after the base SetUp, and a test may point it elsewhere later.
        host.temporaryFolder = dir.path();
    }

    // Exports the table, remembers the path in lastWritten for a later import, and reads the file
    // back. On failure the object is empty, so callers assert that it is not before they look into
    // it.
    QJsonObject exported(const QString& table) {
        lastWritten = engine().ExportClass(table);
        if (lastWritten.isEmpty()) {
            // ADD_FAILURE is used because the fatal ASSERT macros return without a value and do
            // not compile in a function that returns one.
            ADD_FAILURE() << "no workbook written";
            return {};
        }
        return readBack(lastWritten);
    }

    QString lastWritten;      // by exported()
    // Its answer is the name of the sheet to pick, or no value for a cancelled choice. It adds one
    // list of sheet names to offered each time it is asked.
    ScriptedWorksheet sheet;  // the import's chooser

    void addUserDef(int id, const QString& code, const QVariant& digit, const QString& description) {
        exec("INSERT INTO tblUserDef (ID, [Code], Digit, [Description]) VALUES (?, ?, ?, ?)",
             {id, code, digit, description});
    }

    // The body is Python run with wb, a new workbook, and ws, its first sheet, at hand. openpyxl
    // calls that sheet "Sheet", which is why tests that do not rename it answer the chooser with
    // that name.
    QString workbook(const QString& name, const QString& body) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteWorkbookWithOpenpyxl(path, body));
        return path;
    }

    // The user-defined classification as "ID|code|digit|description" in ID order.
    QStringList userDef() {
        QStringList out;
        const QueryResult r = query("SELECT ID, [Code], Digit, [Description] FROM tblUserDef ORDER BY ID");
        // The lambda takes field before row, the reverse of cell(). A NULL becomes an empty
        // string, so a row without a digit reads "1|011||Crops".
        auto text = [&](int field, int row) {
            return r.cell(row, field).isNull() ? QString() : r.cell(row, field).toString();
        };
        // The four-argument arg() fills the places in one pass, so text such as "%2" inside a
        // description would not be taken for a place.
        for (int i = 0; !r.isEmpty() && i < r.rowCount(); ++i)
            out << QStringLiteral("%1|%2|%3|%4").arg(text(0, i), text(1, i), text(2, i), text(3, i));
        return out;
    }

    // Gives the import tests something to lose: these two rows must be gone after a successful
    // import and unchanged after a refused one.
    void arrangeUserDef() {
        addUserDef(1, "01", 1, "Food");
        addUserDef(2, "01.1", 2, "Bread");
    }
};

TEST_P(ClassificationWorkbookTest, UserDefinedExportHasTheLayout) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // The rows go in as 3, 1, 2, so the order 1, 2, 3 in the sheet has to come from the export's
    // sorting and not from the order of insertion.
    addUserDef(3, "0110", 4, "Rice");
    addUserDef(1, "01", 1, "Food and drinks");
    addUserDef(2, "01.1", 2, "Bread");
    const QJsonObject book = exported("UserDef");
    ASSERT_FALSE(book.isEmpty());
    EXPECT_EQ(book.value("sheets").toArray().at(0).toString(), "UserDef Classification");
    EXPECT_EQ(rowAt(book, 0), QStringList({"str:Code", "str:Digit", "str:Description"}));
    // Codes stay texts with their zeros and dots; the digit stays a number; ID order.
    EXPECT_EQ(rowAt(book, 1), QStringList({"str:01", "int:1", "str:Food and drinks"}));
    EXPECT_EQ(rowAt(book, 2), QStringList({"str:01.1", "int:2", "str:Bread"}));
    EXPECT_EQ(rowAt(book, 3), QStringList({"str:0110", "int:4", "str:Rice"}));
    // One heading row and three data rows; a stray row below the data would raise the count.
    EXPECT_EQ(book.value("rows").toArray().size(), 4);
    // The script gives a name as a pair: the range it refers to and the index of the sheet it
    // belongs to. The range starts at row 2 to leave out the heading, so three rows end at row 4.
    const QJsonArray data = book.value("names").toObject().value("Data").toArray();
    EXPECT_EQ(data.at(0).toString(), "'UserDef Classification'!$A$2:$C$4");
    // The default of -1 matters: a name that belongs to the whole workbook has a null index, which
    // would otherwise read as 0 and pass for the first sheet.
    EXPECT_EQ(data.at(1).toInt(-1), 0);  // a name of the first sheet
    for (const char* cell : {"A1", "B1", "C1"}) {
        const QJsonObject look = book.value(cell).toObject();
        EXPECT_EQ(look.value("font").toString(), "Times New Roman") << cell;
        EXPECT_EQ(look.value("size").toDouble(), 11) << cell;
        EXPECT_TRUE(look.value("bold").toBool()) << cell;
    }
    EXPECT_EQ(book.value("B1").toObject().value("align").toString(), "center");
    // "@" is the spreadsheet format for text. With it a code such as "01" keeps its zero when
    // somebody edits the cell.
    EXPECT_EQ(book.value("A2").toObject().value("format").toString(), "@");
    EXPECT_EQ(book.value("A2").toObject().value("align").toString(), "right");
    const QJsonArray widths = book.value("widths").toArray();
    // Four widths for three data columns: the layout sets column D as well, although no data is
    // written there. A width of 15 is expected in the file as 15.71.
    const double want[] = {15, 60, 20, 10};
    for (int i = 0; i < 4; ++i)  // as stored: the width plus the cell padding
        EXPECT_NEAR(widths.at(i).toDouble(), want[i] + 0.71, 0.01) << i;
    // The workbook lies in the program's temporary folder.
    EXPECT_EQ(QFileInfo(lastWritten).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
}

TEST_P(ClassificationWorkbookTest, IsicLeavesColumnBEmpty) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // Clearing the table first makes the row positions and the end of the named block depend on
    // the two rows inserted here alone.
    exec("DELETE FROM tblISIC");
    exec("INSERT INTO tblISIC (code1, [Code], [Description]) VALUES ('B', '0510', 'Mining of coal'), "
         "('A', '0111', 'Growing of cereals')");
    const QJsonObject book = exported("ISIC");
    ASSERT_FALSE(book.isEmpty());
    EXPECT_EQ(book.value("sheets").toArray().at(0).toString(), "ISIC Classification");
    // The blank keeps the description in column C, where the import looks for it. The codes were
    // inserted as 0510, 0111, so this order is the export's own.
    EXPECT_EQ(rowAt(book, 1), QStringList({"str:0111", QString(), "str:Growing of cereals"}));
    EXPECT_EQ(rowAt(book, 2), QStringList({"str:0510", QString(), "str:Mining of coal"}));
    EXPECT_EQ(book.value("names").toObject().value("Data").toArray().at(0).toString(),
              "'ISIC Classification'!$A$2:$C$3");
}

TEST_P(ClassificationWorkbookTest, CpcComesInIdOrder) {
    if (IsSkipped() || HasFatalFailure())
        return;
    exec("DELETE FROM tblCPC");
    // The IDs disagree with both the codes and the order of insertion. Sorting by code would give
    // 0, 01, 9, while sorting by ID gives 9, 0, 01.
    exec("INSERT INTO tblCPC ([Code], Digit, [Description], ID) VALUES ('0', 1, 'Agriculture', 2), "
         "('9', 1, 'Services', 1), ('01', 2, 'Products of agriculture', 3)");
    const QJsonObject book = exported("CPC");
    ASSERT_FALSE(book.isEmpty());
    EXPECT_EQ(book.value("sheets").toArray().at(0).toString(), "CPC Classification");
    EXPECT_EQ(rowAt(book, 1), QStringList({"str:9", "int:1", "str:Services"}));
    EXPECT_EQ(rowAt(book, 2), QStringList({"str:0", "int:1", "str:Agriculture"}));
    EXPECT_EQ(rowAt(book, 3), QStringList({"str:01", "int:2", "str:Products of agriculture"}));
}

TEST_P(ClassificationWorkbookTest, VarietyListHasCodeDescriptionAndParent) {
    if (IsSkipped() || HasFatalFailure())
        return;
    exec("DELETE FROM tblCountryVCode");
    // The second variety is inactive and is still expected in the sheet, so IsActive does not
    // filter the export. It is also inserted last but listed first, in code order.
    exec("INSERT INTO tblCountryVCode (vCode, vParent, vDesc, IsActive) VALUES "
         "('01.1.1.1.1_02', '01.1.1.1.1', 'Long rice', TRUE), ('01.1.1.1.1_01', '01.1.1.1.1', 'Short rice', FALSE)");
    const QJsonObject book = exported("tblCountryVCode");
    ASSERT_FALSE(book.isEmpty());
    EXPECT_EQ(book.value("sheets").toArray().at(0).toString(), "Variety List");
    EXPECT_EQ(rowAt(book, 1), QStringList({"str:01.1.1.1.1_01", "str:Short rice", "str:01.1.1.1.1"}));
    EXPECT_EQ(rowAt(book, 2), QStringList({"str:01.1.1.1.1_02", "str:Long rice", "str:01.1.1.1.1"}));
    EXPECT_EQ(rowAt(book, 0), QStringList({"str:Code", "str:Description", "str:Parent"}));
    EXPECT_EQ(book.value("names").toObject().value("Data").toArray().at(0).toString(), "'Variety List'!$A$2:$C$3");
}

// Every classification of codes the program exports it imports again as the user-defined
// classification, row for row: the headings the import reads, the named block over the
// three columns written, codes as texts, digits as numbers (none for ISIC).
TEST_P(ClassificationWorkbookTest, EveryClassificationExportedImportsAgain) {
    if (IsSkipped() || HasFatalFailure())
        return;
    exec("DELETE FROM tblCPA");
    exec("DELETE FROM tblCPC");
    exec("DELETE FROM tblISIC");
    exec("INSERT INTO tblCPA ([Code], Digit, [Description]) VALUES ('01.1', 2, 'Cereals'), ('01', 1, 'Crops')");
    exec("INSERT INTO tblCPC ([Code], Digit, [Description], ID) VALUES ('0', 1, 'Agriculture', 2), "
         "('9', 1, 'Services', 1), ('01', 2, 'Products of agriculture', 3)");
    exec("INSERT INTO tblISIC (code1, [Code], [Description]) VALUES ('A', '0111', 'Growing of cereals'), "
         "('A', '011', 'Crops')");
    // The expected rows carry the IDs the import gives, counted from 1 in sheet order. CPA and
    // ISIC are inserted here without an ID, so their numbers can come from nowhere else.
    const struct {
        const char* table;
        const char* sheet;
        QStringList rows;  // ID|code|digit|description, as the import stores them
    } cases[] = {
        {"UserDef", "UserDef Classification", {"1|01|1|Food", "2|01.1|2|Bread", "3|0110|4|Rice"}},
        {"CPA", "CPA Classification", {"1|01|1|Crops", "2|01.1|2|Cereals"}},
        {"CPC", "CPC Classification", {"1|9|1|Services", "2|0|1|Agriculture", "3|01|2|Products of agriculture"}},
        {"ISIC", "ISIC Classification", {"1|011||Crops", "2|0111||Growing of cereals"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // The import of the previous round left another classification in tblUserDef, and the
        // first case exports that very table, so each round starts from the same three rows.
        exec("DELETE FROM tblUserDef");
        arrangeUserDef();
        addUserDef(3, "0110", 4, "Rice");
        const QJsonObject book = exported(QString::fromLatin1(c.table));
        ASSERT_FALSE(book.isEmpty());
        // ISIC has the Digit heading too, though its column is blank, because the import turns
        // away a sheet whose headings differ.
        EXPECT_EQ(rowAt(book, 0), QStringList({"str:Code", "str:Digit", "str:Description"}));
        // The last row is the number of data rows plus one for the heading: three CPC rows give
        // $C$4.
        EXPECT_EQ(book.value("names").toObject().value("Data").toArray().at(0).toString(),
                  QStringLiteral("'%1'!$A$2:$C$%2").arg(QString::fromLatin1(c.sheet)).arg(c.rows.size() + 1));
        // Emptied between export and import, so the rows compared below can have come from the
        // workbook alone.
        exec("DELETE FROM tblUserDef");
        host.messages.clear();
        sheet.answer = QString::fromLatin1(c.sheet);
        engine().ImportClass(lastWritten, sheet);
        EXPECT_EQ(host.messages, QStringList{ImportClassText::Created});
        EXPECT_EQ(userDef(), c.rows);
    }
}

TEST_P(ClassificationWorkbookTest, NothingToExportMakesNoWorkbook) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // Neither an empty name nor an empty table is an error: the path returned is empty, the user
    // is told nothing and no file is left in the folder.
    EXPECT_TRUE(engine().ExportClass(QString()).isEmpty());
    EXPECT_TRUE(engine().ExportClass("UserDef").isEmpty());  // the table is empty
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.xlsx"}).isEmpty());
}

TEST_P(ClassificationWorkbookTest, AWorkbookThatCannotBeWrittenIsRaisedAndNotShown) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // The rows are needed to reach the writing step, since an empty table ends the export before a
    // file is made.
    arrangeUserDef();
    // Replaces the folder set in SetUp with one that does not exist, so creating the workbook
    // fails.
    host.temporaryFolder = dir.filePath("missing/folder");
    const AppError e = raised([&] { engine().ExportClass("UserDef"); });
    EXPECT_EQ(e.source(), "ExportClass, ZOREngine");
    EXPECT_EQ(e.number(), ErrorNumber::FileAccess);
}

TEST_P(ClassificationWorkbookTest, ATableNameOutsideTheSchemaIsRefused) {
    if (IsSkipped() || HasFatalFailure())
        return;
    const AppError e = raised([&] { engine().ExportClass("UserDef; DROP TABLE tblEst"); });
    EXPECT_EQ(e.source(), "ExportClass, ZOREngine");
    EXPECT_EQ(count("tblEst"), 0);  // the table is still there to count
}

TEST_P(ClassificationWorkbookTest, ImportReplacesTheTableFromTheChosenSheet) {
    if (IsSkipped() || HasFatalFailure())
        return;
    arrangeUserDef();
    // The chosen sheet is the second of three and mixes what cells may hold: headings in other
    // letter cases, a digit stored as 2.0, a code stored as the number 21, and blanks.
    const QString path = workbook("codes.xlsx", R"PY(
ws.title = "Sheet1"
c = wb.create_sheet("Codes")
wb.create_sheet("Sheet3")
for row in [["code", "DIGIT", "Description"], ["02", 1, "Drinks"], ["02.1", 2.0, "Coffee"], [21, None, None]]:
    c.append(row)
)PY");
    const QByteArray before = fileHash(path);
    sheet.answer = QStringLiteral("Codes");
    engine().ImportClass(path, sheet);
    // Fatal, because first() on an empty list is not allowed.
    ASSERT_EQ(sheet.offered.size(), 1);
    EXPECT_EQ(sheet.offered.first(), QStringList({"Sheet1", "Codes", "Sheet3"}));
    EXPECT_EQ(host.messages, QStringList{ImportClassText::Created});
    // The two earlier rows are gone and the IDs start again at 1. The digit 2.0 is stored as 2,
    // the number 21 as the text "21", and the blanks read back as empty.
    EXPECT_EQ(userDef(), QStringList({"1|02|1|Drinks", "2|02.1|2|Coffee", "3|21||"}));
    // The import only reads the workbook.
    EXPECT_EQ(fileHash(path), before);
}

TEST_P(ClassificationWorkbookTest, ImportRefusesSheetsOfAnotherShape) {
    if (IsSkipped() || HasFatalFailure())
        return;
    struct Case {
        const char* name;
        const char* body;
    };
    // Each body breaks one thing. In the first the headings and the row are right and a lone cell
    // in D5, below the data, is enough for a refusal; the second swaps two headings; the third
    // lacks Description.
    const Case cases[] = {
        {"column D used", "ws.append(['Code', 'Digit', 'Description'])\nws.append(['03', 1, 'Clothing'])\n"
                          "ws['D5'] = 'x'"},
        {"header in another order", "ws.append(['Code', 'Description', 'Digit'])\nws.append(['03', 'Clothing', 1])"},
        {"two columns", "ws.append(['Code', 'Digit'])\nws.append(['03', 1])"},
    };
    // Filled once for the whole loop: a refused import must leave the rows alone, so the next case
    // finds them as they were.
    arrangeUserDef();
    const QStringList kept = userDef();
    for (const Case& c : cases) {
        host.messages.clear();
        const QString path = workbook(QString::fromUtf8(c.name) + ".xlsx", QString::fromUtf8(c.body));
        sheet.answer = QStringLiteral("Sheet");
        engine().ImportClass(path, sheet);
        EXPECT_EQ(host.messages, QStringList{ImportClassText::Revise}) << c.name;
        EXPECT_EQ(userDef(), kept) << c.name;
    }
}

TEST_P(ClassificationWorkbookTest, HeaderWithoutRowsEmptiesTheTable) {
    if (IsSkipped() || HasFatalFailure())
        return;
    arrangeUserDef();
    // A heading without rows is a valid, empty classification, so the import succeeds and clears
    // the table. A sheet with no cells at all is different: it is reported as holding no data and
    // the table stays.
    const QString path = workbook("header.xlsx", "ws.append(['CODE', 'digit', 'DESCRIPTION'])");
    sheet.answer = QStringLiteral("Sheet");
    engine().ImportClass(path, sheet);
    EXPECT_EQ(host.messages, QStringList{ImportClassText::Created});
    EXPECT_TRUE(userDef().isEmpty());
}

TEST_P(ClassificationWorkbookTest, AFailureWhileStoringLeavesTheTableAsItWas) {
    if (IsSkipped() || HasFatalFailure())
        return;
    arrangeUserDef();
    const QStringList kept = userDef();
    // Has to come after arrangeUserDef, which inserts into the same table and would fail too.
    failOn("tblUserDef", "INSERT");
    const QString path = workbook("codes.xlsx", "ws.append(['Code', 'Digit', 'Description'])\n"
                                                "ws.append(['04', 1, 'Housing'])\nws.append(['05', 1, 'Furnishings'])");
    sheet.answer = QStringLiteral("Sheet");
    engine().ImportClass(path, sheet);
    ASSERT_EQ(host.messages.size(), 1);
    // Compared by its beginning, since the message may go on with the cause of the failure.
    EXPECT_TRUE(host.messages.first().startsWith(ImportClassText::SaveFailed));
    EXPECT_EQ(userDef(), kept);
}

TEST_P(ClassificationWorkbookTest, ADigitThatIsNoWholeNumberIsRefusedBeforeStoring) {
    if (IsSkipped() || HasFatalFailure())
        return;
    arrangeUserDef();
    const QStringList kept = userDef();
    // The bad digit stands in the last row, after a good one, so the unchanged table shows that
    // the good row was not stored either.
    const QString path = workbook("codes.xlsx", "ws.append(['Code', 'Digit', 'Description'])\n"
                                                "ws.append(['04', 1, 'Housing'])\nws.append(['05', 'one', 'x'])");
    sheet.answer = QStringLiteral("Sheet");
    engine().ImportClass(path, sheet);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.first().startsWith(ImportClassText::SaveFailed));
    // The row is counted as the sheet shows it, heading included: the heading is row 1, '04' is
    // row 2 and 'one' is row 3.
    EXPECT_TRUE(host.messages.first().contains("Row 3")) << host.messages.first().toStdString();
    EXPECT_EQ(userDef(), kept);
}

TEST_P(ClassificationWorkbookTest, CancellingTheChooserChangesNothing) {
    if (IsSkipped() || HasFatalFailure())
        return;
    arrangeUserDef();
    const QStringList kept = userDef();
    const QString path =
        workbook("codes.xlsx", "ws.append(['Code', 'Digit', 'Description'])\nws.append(['04', 1, 'x'])");
    // No value stands for a cancelled choice. The chooser is still asked once, but the user gets
    // no message, neither of success nor of failure.
    sheet.answer.reset();
    engine().ImportClass(path, sheet);
    EXPECT_EQ(sheet.offered.size(), 1);
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(userDef(), kept);
}

TEST_P(ClassificationWorkbookTest, UnreadableWorkbooksAndEmptySheetsAreToldAndChangeNothing) {
    if (IsSkipped() || HasFatalFailure())
        return;
    arrangeUserDef();
    const QStringList kept = userDef();
    QFile old(dir.filePath("old.xls"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(512, '\0'));
    old.close();
    QFile text(dir.filePath("codes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Code\tDigit\tDescription\n");
    text.close();
    // The blank sheet is added behind the default one, so the workbook itself opens properly and
    // the import fails at the chosen sheet.
    const QString empty = workbook("empty.xlsx", "wb.create_sheet('Blank')");
    sheet.answer = QStringLiteral("Blank");

    engine().ImportClass(old.fileName(), sheet);
    engine().ImportClass(text.fileName(), sheet);
    engine().ImportClass(dir.filePath("missing.xlsx"), sheet);
    engine().ImportClass(empty, sheet);
    // One message per call, in the order of the calls, so the positions below match the four
    // files. The count is fatal because at() needs those positions to exist.
    ASSERT_EQ(host.messages.size(), 4);
    EXPECT_TRUE(host.messages.at(0).contains(".xls")) << host.messages.at(0).toStdString();
    EXPECT_TRUE(host.messages.at(1).contains("not an .xlsx workbook")) << host.messages.at(1).toStdString();
    EXPECT_TRUE(host.messages.at(2).contains("does not exist")) << host.messages.at(2).toStdString();
    EXPECT_TRUE(host.messages.at(3).contains("holds no data")) << host.messages.at(3).toStdString();
    // Only the readable workbook reached the chooser.
    EXPECT_EQ(sheet.offered.size(), 1);
    EXPECT_EQ(userDef(), kept);
}

VAD_BOTH_KINDS(ClassificationWorkbookTest);

}  // namespace
