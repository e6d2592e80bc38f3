// Workbooks of one feature each, made by openpyxl, opened by the worksheet's file layer,
// saved, and read back by openpyxl (and LibreOffice's computed values where the
// worksheet computes nothing): an open and a save keep what the book held.
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"
#include "tests/support/libreoffice_runner.h"
#include "tests/support/python_runner.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// make(wb, ws) fills a new openpyxl workbook (or returns False when it wrote the file at
// `path` itself); check(path) reads the saved book back into what expected holds (JSON).
struct RoundTrip {
    // Names the Python functions make_<name> and check_<name>, the file <name>.xlsx and the key in
    // the JSON results, so it must be usable inside a Python identifier and differ from the other
    // rows' names. Two equal names would fall into one key, and the count in SetUpTestSuite would
    // then fail.
    const char* name;
    // Body of make_<name>, one statement line per "\n" and without the function's own indentation.
    // ws is the active sheet, titled "Sheet". A body that returns nothing gives None, and the
    // script then saves the workbook for it.
    const char* make;
    // Body of check_<name>; it has only path and opens the book itself. What it returns goes
    // through json.dumps, which is why the date cells are wrapped in str().
    const char* check;
    // Any JSON value, a bare number included, since the test wraps it in an object before parsing
    // it.
    const char* expected;
};

// A new feature needs only a row here: scripts, files and comparison all follow from the table.
// Some rows also serve later tests by name, with values chosen for them. In "array", Data!C2:C21
// holds 1 to 20 and column E holds 2, so B9 comes to 2 * 210 = 420. In "name", B1 is 21, so Rate*2
// is 42, Local+1 is 22 and Quiet+2 is 2.96. The row "digits17" writes its file itself and returns
// False, because a save after exact(path) would overwrite the digits put back.
const RoundTrip RoundTrips[] = {
    {"date1904",
     "wb.epoch = CALENDAR_MAC_1904\n"
     "ws['A1'] = datetime.datetime(2024, 1, 31)\n"
     "ws['A1'].number_format = 'yyyy-mm-dd'\n"
     "ws['A2'] = datetime.datetime(2024, 1, 31, 18, 30)\n"
     "ws['A2'].number_format = 'dd/mm/yyyy hh:mm'\n"
     "ws['A3'] = 100\n"
     "ws['A4'] = 0.75\n"
     "ws['A4'].number_format = 'h:mm'\n",
     "wb = openpyxl.load_workbook(path)\n"
     "ws = wb.active\n"
     "return [wb.epoch == CALENDAR_MAC_1904, str(ws['A1'].value), str(ws['A2'].value), ws['A3'].value,\n"
     "        str(ws['A4'].value)]\n",
     R"J([true, "2024-01-31 00:00:00", "2024-01-31 18:30:00", 100, "18:00:00"])J"},
    {"array",
     "data = wb.create_sheet('Data')\n"
     "for r in range(2, 22):\n"
     "    data.cell(r, 3, r - 1)\n"
     "    data.cell(r, 5, 2)\n"
     "ws['B9'] = '=SUM(Data!C2:C21*Data!E2:E21)'\n"
     "ws.formula_attributes['B9'] = {'t': 'array', 'ref': 'B9'}\n"
     "ws['B12'] = '=Data!C2:C4*2'\n"
     "ws.formula_attributes['B12'] = {'t': 'array', 'ref': 'B12:B14'}\n",
     "ws = openpyxl.load_workbook(path).active\n"
     "return [ws['B9'].value, ws.formula_attributes.get('B9'), ws['B12'].value,\n"
     "        ws.formula_attributes.get('B12')]\n",
     R"J(["=SUM(Data!C2:C21*Data!E2:E21)", {"t": "array", "ref": "B9"}, "=Data!C2:C4*2",
         {"t": "array", "ref": "B12:B14"}])J"},
    {"digits17",
     "ws['A1'] = 0.30000000000000004\n"
     "for r, v in enumerate(seventeen(), 1):\n"
     "    ws.cell(r, 2, v)\n"
     "wb.save(path)\n"
     "exact(path)\n"
     "return False\n",
     "ws = openpyxl.load_workbook(path).active\n"
     "back = [ws.cell(r, 2).value for r in range(1, len(seventeen()) + 1)]\n"
     "return [repr(ws['A1'].value), sum(a != b for a, b in zip(back, seventeen())), len(back)]\n",
     R"J(["0.30000000000000004", 0, 1006])J"},
    {"name",
     "ws['B1'] = 21\n"
     "ws['A1'] = '=Rate*2'\n"
     "ws['A2'] = '=Local+1'\n"
     "ws['A3'] = '=Quiet+2'\n"
     "wb.defined_names.append(DefinedName('Rate', attr_text='Sheet!$B$1'))\n"
     "wb.defined_names.append(DefinedName('Local', attr_text='Sheet!$B$1', localSheetId=0))\n"
     "wb.defined_names.append(DefinedName('Quiet', attr_text='0.96', hidden=True))\n",
     "wb = openpyxl.load_workbook(path)\n"
     "ws = openpyxl.load_workbook(path, data_only=True).active\n"
     "return [sorted([n.name, n.attr_text, n.localSheetId, bool(n.hidden)] for n in wb.defined_names.definedName),\n"
     "        [ws['A1'].value, ws['A2'].value, ws['A3'].value]]\n",
     R"J([[["Local", "Sheet!$B$1", 0, false], ["Quiet", "0.96", null, true], ["Rate", "Sheet!$B$1", null, false]],
         [42, 22, 2.96]])J"},
    {"hidden",
     "wb.create_sheet('Hidden').sheet_state = 'hidden'\n"
     "wb.create_sheet('Deep').sheet_state = 'veryHidden'\n",
     "return [ws.sheet_state for ws in openpyxl.load_workbook(path).worksheets]\n",
     R"J(["visible", "hidden", "veryHidden"])J"},
    {"protected",
     "other = wb.create_sheet('Locked')\n"
     "other.protection.sheet = True\n"
     "other.protection.password = 'secret'\n"
     "other.protection.formatCells = False\n",
     "wb = openpyxl.load_workbook(path)\n"
     "return [[bool(ws.protection.sheet), ws.protection.password, bool(ws.protection.formatCells)]\n"
     "        for ws in wb.worksheets]\n",
     R"J([[false, null, true], [true, "DAA7", false]])J"},
    {"blanks",
     "ws['A1'] = '= 1+2'\n"
     "ws['A2'] = '=1+2 '\n"
     "ws['A3'] = '=1+\\t2'\n",
     "ws = openpyxl.load_workbook(path).active\n"
     "return [ws['A1'].value, ws['A2'].value, ws['A3'].value]\n",
     R"J(["= 1+2", "=1+2 ", "=1+\t2"])J"},
    {"borders",
     "ws['B2'] = 1\n"
     "ws['B2'].border = Border(left=Side('thin', color='FFFF0000'), bottom=Side('double'))\n",
     "b = openpyxl.load_workbook(path).active['B2'].border\n"
     "return [b.left.style, b.left.color.rgb, b.bottom.style, b.right.style]\n",
     R"J(["thin", "FFFF0000", "double", null])J"},
    {"theme",
     "ws['A1'] = 'head'\n"
     "ws['A1'].fill = PatternFill('solid', fgColor=Color(theme=4, tint=0.3999))\n"
     "ws['A1'].font = Font(color=Color(theme=4))\n",
     "c = openpyxl.load_workbook(path).active['A1']\n"
     "return [c.fill.fgColor.rgb, c.font.color.rgb]\n",
     R"J(["FF95B3D7", "FF4F81BD"])J"},
    {"alignment",
     "ws['A1'] = 'wrapped'\n"
     "ws['A1'].alignment = Alignment(wrap_text=True, vertical='top', text_rotation=45, indent=2)\n"
     "ws['A2'] = 'down'\n"
     "ws['A2'].alignment = Alignment(text_rotation=135)\n"
     "ws['A3'] = 'struck'\n"
     "ws['A3'].font = Font(strike=True)\n",
     "ws = openpyxl.load_workbook(path).active\n"
     "a = ws['A1'].alignment\n"
     "return [a.wrap_text, a.vertical, a.text_rotation, a.indent, ws['A2'].alignment.text_rotation,\n"
     "        ws['A3'].font.strike]\n",
     R"J([true, "top", 45, 2, 135, true])J"},
    {"font",
     "wb._fonts = IndexedList([Font(name='Arial', sz=10, family=2)])\n"
     "ws['A1'] = 'plain'\n",
     "ws = openpyxl.load_workbook(path).active\n"
     "return [ws['A1'].font.name, ws['A1'].font.sz, ws['B5'].font.name]\n",
     R"J(["Arial", 10, "Arial"])J"},
    {"layout",
     "ws['A1'] = 1\n"
     "ws.row_dimensions[2].height = 30\n"
     "ws.column_dimensions['B'].width = 20\n"
     "ws.row_dimensions[3].hidden = True\n"
     "ws.column_dimensions['C'].hidden = True\n"
     "ws.print_area = 'A1:C5'\n"
     "ws.print_title_rows = '1:2'\n"
     "ws.print_title_cols = 'A:A'\n",
     "ws = openpyxl.load_workbook(path).active\n"
     "return [ws.row_dimensions[2].height, round(ws.column_dimensions['B'].width), ws.row_dimensions[3].hidden,\n"
     "        ws.column_dimensions['C'].hidden, ws.print_area, ws.print_title_rows, ws.print_title_cols]\n",
     R"J([30, 20, true, true, ["$A$1:$C$5"], "$1:$2", "$A:$A"])J"},
    {"merge",
     "ws['A1'] = 'Title'\n"
     "ws.merge_cells('A1:C1')\n"
     "ws['A2'] = 'x'\n"
     "ws.merge_cells('A2:A4')\n",
     "ws = openpyxl.load_workbook(path).active\n"
     "return [sorted(str(r) for r in ws.merged_cells.ranges), ws['A1'].value]\n",
     R"J([["A1:C1", "A2:A4"], "Title"])J"},
    {"panes",
     "ws['A1'] = 'Head'\n"
     "ws.freeze_panes = 'B3'\n"
     "ws.auto_filter.ref = 'A2:C9'\n",
     "ws = openpyxl.load_workbook(path).active\n"
     "return [ws.freeze_panes, ws.auto_filter.ref]\n",
     R"J(["B3", "A2:C9"])J"},
    {"tab",
     "ws['A1'] = 1\n"
     "ws.sheet_properties.tabColor = 'FF00B050'\n"
     "ws.sheet_view.showGridLines = False\n",
     "ws = openpyxl.load_workbook(path).active\n"
     "return [ws.sheet_properties.tabColor.rgb, ws.sheet_view.showGridLines]\n",
     R"J(["FF00B050", false])J"},
    {"grouped",
     "ws['A1'] = 1\n"
     "ws.row_dimensions.group(2, 4)\n",
     "return openpyxl.load_workbook(path).active['A1'].value\n", "1"},
    {"pages",
     "ws['A1'] = 1\n"
     "ws.page_setup.orientation = 'landscape'\n"
     "ws.page_setup.paperSize = 9\n"
     "ws.page_setup.fitToWidth = 1\n"
     "ws.page_setup.fitToHeight = 0\n"
     "ws.sheet_properties.pageSetUpPr.fitToPage = True\n"
     "ws.page_margins.left = 1.5\n"
     "ws.print_options.gridLines = True\n",
     "ws = openpyxl.load_workbook(path).active\n"
     "p = ws.page_setup\n"
     "return [p.orientation, p.paperSize, p.fitToWidth, p.fitToHeight, ws.sheet_properties.pageSetUpPr.fitToPage,\n"
     "        ws.page_margins.left, ws.print_options.gridLines]\n",
     R"J(["landscape", 9, 1, 0, true, 1.5, true])J"},
    {"customCode",
     "ws['A1'] = 0.5\n"
     "ws['A1'].number_format = 'mm:ss.0'\n"
     "ws['A2'] = 45322\n"
     "ws['A2'].number_format = 'm/d/yyyy'\n",
     "ws = openpyxl.load_workbook(path).active\n"
     "return [[c.number_format, c._style.numFmtId >= 164] for c in (ws['A1'], ws['A2'])]\n",
     R"J([["mm:ss.0", true], ["m/d/yyyy", true]])J"},
    {"blankEnds",
     "ws['A1'] = '=A2&\"|\"&A3'\n"
     "ws['A2'] = '  x'\n"
     "ws['A3'] = 'y  '\n",
     "ws = openpyxl.load_workbook(path).active\n"
     "return [ws['A1'].value]\n",
     R"J(["=A2&\"|\"&A3"])J"},
    {"builtins",
     "for n in range(50):\n"
     "    style = StyleArray()\n"
     "    style.numFmtId = n\n"
     "    ws.cell(n + 1, 1, 1234.5)._style = style\n",
     "ws = openpyxl.load_workbook(path).active\n"
     "return [ws.cell(n + 1, 1)._style.numFmtId for n in range(50)]\n",
     "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,"
     "38,39,40,41,42,43,44,45,46,47,48,49]"},
};

// Python shared by the maker and the reader: its imports and the 17-digit values.
const char* RoundTripPython = R"PY(import sys, os, json, datetime, random, openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.styles.cell_style import StyleArray
from openpyxl.styles import Alignment, Border, Color, Font, PatternFill, Side
from openpyxl.utils.indexed_list import IndexedList
# openpyxl writes numbers with 16 digits: each number's every digit put back by hand.
def exact(path):
    import re, zipfile
    parts = {}
    with zipfile.ZipFile(path) as z:
        for n in z.namelist():
            parts[n] = z.read(n)
    values = {'A1': 0.30000000000000004}
    values.update(('B%d' % r, v) for r, v in enumerate(seventeen(), 1))
    sheet = 'xl/worksheets/sheet1.xml'
    parts[sheet] = re.sub(rb'(<c r="([A-Z]+\d+)"[^>]*><v>)[^<]*', lambda m: m.group(1) +
                          repr(values[m.group(2).decode()]).encode(), parts[sheet])
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for n, data in parts.items():
            z.writestr(n, data)
def seventeen():
    random.seed(96)
    return [float('%.16e' % (random.random() * 10 ** random.randint(-5, 12))) for _ in range(1006)]
)PY";

// Turns a table body into the body of a Python function by putting four spaces before each line. A
// line's own indentation stays behind them, so the inside of a for loop ends up at eight.
// SkipEmptyParts drops the empty piece after the last newline: "a\nb\n" gives two lines, not
// three.
QString IndentedBody(const char* body) {
    QString out;
    for (const QString& line : QString::fromUtf8(body).split('\n', Qt::SkipEmptyParts))
        out += QStringLiteral("    ") + line + '\n';
    return out;
}

// One script of every case's function of that kind, and a run of them all: the maker
// writes dir/<name>.xlsx, the reader prints {name: what check gives}.
QString RoundTripScript(bool making) {
    // The shared Python comes first because the functions below use its imports and helpers when
    // the loop at the end calls them.
    QString script = QString::fromUtf8(RoundTripPython);
    for (const RoundTrip& c : RoundTrips) {
        // The body is joined on after arg() has put in the name, so a percent sign in a body is
        // never taken for a place marker.
        if (making)
            script += QStringLiteral("def make_%1(wb, ws, path):\n").arg(c.name) + IndentedBody(c.make);
        else
            script += QStringLiteral("def check_%1(path):\n").arg(c.name) + IndentedBody(c.check);
    }
    // The script's arguments are the directory and then the case names; only the named cases run,
    // though functions for the whole table are defined.
    script += QStringLiteral("out = {}\nfor name in sys.argv[2:]:\n"
                             "    path = os.path.join(sys.argv[1], name + '.xlsx')\n");
    // The test is "is not False", not plain truth: a maker without a return gives None and must
    // still be saved. out[name] is set either way, so the caller can count the makers that ran to
    // their end. The title is set because formulas and names in the table refer to Sheet!$B$1.
    script += making ? QStringLiteral("    wb = openpyxl.Workbook()\n"
                                      "    wb.active.title = 'Sheet'\n"
                                      "    if globals()['make_' + name](wb, wb.active, path) is not False:\n"
                                      "        wb.save(path)\n"
                                      "    out[name] = True\n")
                     : QStringLiteral("    out[name] = globals()['check_' + name](path)\n");
    // The results of the whole run are printed as one JSON object, keyed by case name.
    return script + QStringLiteral("print(json.dumps(out))\n");
}

// The case names in table order, passed to both scripts after the directory and used to find the
// files between the two runs.
QStringList RoundTripNames() {
    QStringList names;
    for (const RoundTrip& c : RoundTrips)
        names << QString::fromLatin1(c.name);
    return names;
}

// The shown values of a CSV's cells by reference, for the cells asked.
QString CsvCell(const QString& csv, int row, int col) {
    // Row and column count from 1, as in the sheet. The line is split at each comma with no regard
    // to quotes, so this suits only plain values such as numbers.
    const QStringList lines = csv.split('\n');
    // A row or column past the end of the CSV gives an empty string, so the caller's comparison
    // fails with a message instead of at() stopping the run.
    if (row > lines.size())
        return {};
    // trimmed() takes off a carriage return at the line's end, but also blanks at both ends of the
    // line. A test about such blanks has to read the line itself, as ATextResultKeepsItsBlanks
    // does.
    const QStringList fields = lines.at(row - 1).trimmed().split(',');
    return col <= fields.size() ? fields.at(col - 1) : QString();
}

// Shares one pass over the whole table among the tests: Python makes the books, each is loaded and
// saved, and Python reads the saved copies. This keeps it to two Python runs however many rows
// there are. The loaded books are handed out as const, so a test that edits one first assigns it
// to a SheetBook of its own and the others still see the book as loaded.
class XlsxRoundTrip : public ::testing::Test {
protected:
    // An ASSERT here leaves the function at once, so one book that fails to load or save ends the
    // preparation for all cases, and the reader does not run.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(dir_->isValid());
        // The same file names are used in both directories: "theirs" holds what openpyxl wrote,
        // "ours" what SaveSheetBook wrote. Keeping them apart ensures that the reader sees the
        // saved copy and not the original.
        const QString theirs = dir_->filePath(QStringLiteral("theirs"));
        const QString ours = dir_->filePath(QStringLiteral("ours"));
        ASSERT_TRUE(QDir().mkpath(theirs) && QDir().mkpath(ours));
        // Each maker adds one key to the output, so the number of keys must equal the number of
        // rows. This catches a script that gave no usable output as well as a name used twice.
        ASSERT_EQ(RunPythonJson(RoundTripScript(true), QStringList{theirs} + RoundTripNames()).object().size(),
                  qsizetype(std::size(RoundTrips)));
        // The books stay in memory after the save, for the tests that look at a book as loaded and
        // not at its file.
        books_ = new std::map<QString, std::unique_ptr<SheetBook>>;
        for (const QString& name : RoundTripNames()) {
            auto book = std::make_unique<SheetBook>();
            int format = 0;
            QString error;
            // The error text goes into the message with the case name, since the loop alone would
            // not tell which book failed.
            ASSERT_TRUE(LoadSheetBook(book.get(), theirs + '/' + name + QStringLiteral(".xlsx"), &format, &error))
                << name.toStdString() << ": " << error.toStdString();
            // Saved untouched straight after loading, so a difference found by the reader comes
            // from the load or the save and not from an edit.
            ASSERT_TRUE(
                SaveSheetBook(*book, ours + '/' + name + QStringLiteral(".xlsx"), SheetFileFormat::Xlsx, &error))
                << name.toStdString() << ": " << error.toStdString();
            // Comes last in the loop, because the move leaves the local pointer empty and the save
            // above still needs the book.
            books_->emplace(name, std::move(book));
        }
        // Runs once after the loop, when the saved copy of each case is in place, and takes the
        // "ours" directory as its first argument.
        readBack_ =
            new QJsonObject(RunPythonJson(RoundTripScript(false), QStringList{ours} + RoundTripNames()).object());
    }
    static void TearDownTestSuite() {
        // Deleting is harmless for a pointer that is still null because the preparation ended
        // early. Destroying the QTemporaryDir also removes the directory with both sets of files.
        delete readBack_;
        delete books_;
        delete dir_;
    }
    // at() throws for a name that is not in the table, so a mistyped case fails its test instead
    // of giving an empty book.
    static const SheetBook& book(const char* name) { return *books_->at(QString::fromLatin1(name)); }
    // The file written by SaveSheetBook, for handing to LibreOffice; not the one openpyxl made.
    static QString saved(const char* name) {
        return dir_->filePath(QStringLiteral("ours/") + QString::fromLatin1(name) + QStringLiteral(".xlsx"));
    }

    // Static because SetUpTestSuite and TearDownTestSuite are static and run once for the suite,
    // while gtest makes a new fixture object for each test.
    static inline QTemporaryDir* dir_ = nullptr;
    static inline std::map<QString, std::unique_ptr<SheetBook>>* books_ = nullptr;
    static inline QJsonObject* readBack_ = nullptr;
};

TEST_F(XlsxRoundTrip, EachFeatureReadsBackAfterASave) {
    // Stops here if the reader gave nothing, instead of reporting the same cause once for each
    // row.
    ASSERT_FALSE(readBack_->isEmpty());
    for (const RoundTrip& c : RoundTrips) {
        // A QJsonDocument holds only an object or an array at its top, and the "grouped" row
        // expects a bare 1. Wrapped, it becomes {"v":1} and parses like the rest.
        const QJsonDocument expected = QJsonDocument::fromJson(QByteArray("{\"v\":") + c.expected + '}');
        // A null document means that the table's own JSON is malformed, which is a mistake in the
        // row and not in the worksheet.
        ASSERT_FALSE(expected.isNull()) << c.name;
        // A case missing from the output gives an undefined value, which equals no expected one.
        // EXPECT lets the remaining rows be compared after a failure. The message wraps the value
        // in an array for the same reason as the wrapping above.
        EXPECT_EQ(readBack_->value(QLatin1String(c.name)), expected.object().value(QLatin1String("v")))
            << c.name << ": "
            << QJsonDocument(QJsonArray{readBack_->value(QLatin1String(c.name))}).toJson().toStdString();
    }
}

// What a book holds that the worksheet does not keep is named, for the question before a save.
TEST_F(XlsxRoundTrip, PartsNotKeptAreNamed) {
    // Row grouping is the example of a part that is lost; merged cells and page setup are kept, so
    // their lists must be empty. A feature that becomes kept has to leave this list too, or the
    // user is asked for no reason.
    EXPECT_EQ(book("grouped").partsNotKept(), QStringList{"grouped rows or columns"});
    EXPECT_EQ(book("merge").partsNotKept(), QStringList());
    EXPECT_EQ(book("pages").partsNotKept(), QStringList());
}

// A 1904 book's dates show as its program shows them, and formulas count them as dates.
TEST_F(XlsxRoundTrip, A1904BookShowsItsDates) {
    // The arguments are sheet, row and column. The 1904 system counts 1462 days fewer than the
    // 1900 one: 31 January 2024 is 45322 there and 43860 here. Taken without the shift, the cell
    // would show 2020-01-30.
    const SheetBook& b = book("date1904");
    EXPECT_EQ(b.text(1, 1, 1), QStringLiteral("2024-01-31"));
    EXPECT_EQ(b.text(1, 2, 1), QStringLiteral("31/01/2024 18:30"));
    // A number without a date format must not be shifted with the dates, so 100 stays 100.
    EXPECT_EQ(b.text(1, 3, 1), QStringLiteral("100"));
}

// One protected sheet of two: the other takes typing, the protected one's locked cells do not.
TEST_F(XlsxRoundTrip, EachSheetKeepsItsOwnProtection) {
    // Works on a copy, because the typing below would otherwise change the book shared by the
    // suite.
    SheetBook b;
    b.assign(book("protected"));
    // Sheets count from 1: the first is the unprotected "Sheet", the second is "Locked".
    // isProtected and setEntry without a sheet number act on the active sheet, so the switch has
    // to come before them.
    b.setActiveSheet(1);
    EXPECT_FALSE(b.isProtected());
    EXPECT_TRUE(b.setEntry(1, 1, QStringLiteral("typed")));
    b.setActiveSheet(2);
    EXPECT_TRUE(b.isProtected());
    // Refused although nothing in the maker locks A1: in a workbook, cells are locked unless their
    // style says otherwise, and this takes effect once the sheet is protected.
    EXPECT_FALSE(b.setEntry(1, 1, QStringLiteral("typed")));
}

// An array formula's block moves with the lines inserted above it, and ends where its cells
// are typed over.
TEST_F(XlsxRoundTrip, AnArrayFormulaMovesWithItsCellsAndEndsWhenTypedOver) {
    SheetBook b;
    b.assign(book("array"));
    b.setActiveSheet(1);
    // Lists each block as its range and its formula, so one comparison covers number, order, place
    // and text. The formula is held without its equals sign, and a block of one cell prints as B9,
    // not B9:B9.
    auto blocks = [&] {
        QStringList out;
        for (const ArrayFormula& a : b.sheet(1).arrays)
            out << a.range.toString() + ' ' + a.formula;
        return out;
    };
    EXPECT_EQ(blocks(), QStringList({"B9 SUM(Data!C2:C21*Data!E2:E21)", "B12:B14 Data!C2:C4*2"}));
    // Row 1 across all columns is one whole line inserted above both blocks. Only the ranges move,
    // B9 to B10 and B12:B14 to B13:B15. The formulas stay as they are because they refer to the
    // Data sheet, where nothing was inserted.
    ASSERT_TRUE(b.insertRange(CellRange{1, 1, 1, CellAddress::MaxCol}, ShiftKind::Rows));
    EXPECT_EQ(blocks(), QStringList({"B10 SUM(Data!C2:C21*Data!E2:E21)", "B13:B15 Data!C2:C4*2"}));
    // B14 is now the middle cell of B13:B15. Typing there ends the block as a whole, not just its
    // one cell, and leaves the block at B10 alone.
    ASSERT_TRUE(b.setEntry(14, 2, QStringLiteral("5")));
    EXPECT_EQ(blocks(), QStringList({"B10 SUM(Data!C2:C21*Data!E2:E21)"}));
}

// Merged cells and a filter's block grow with lines inserted inside them and move with
// those inserted before.
TEST_F(XlsxRoundTrip, MergedCellsAndFiltersFollowTheirLines) {
    SheetBook b;
    b.assign(book("merge"));
    // Row 3 lies inside A2:A4, so that block grows by one to A2:A5, while A1:C1 lies above the new
    // line and stays.
    ASSERT_TRUE(b.insertRange(CellRange{3, 1, 3, CellAddress::MaxCol}, ShiftKind::Rows));
    ASSERT_EQ(b.sheet(1).merges.size(), 2);
    EXPECT_EQ(b.sheet(1).merges[0].toString(), QStringLiteral("A1:C1"));
    EXPECT_EQ(b.sheet(1).merges[1].toString(), QStringLiteral("A2:A5"));
    // Assigning again replaces the whole content, so the merges from the first half play no part
    // here. Deleting row 1, above the filter's A2:C9, moves both its ends up by one and keeps its
    // eight rows.
    b.assign(book("panes"));
    ASSERT_TRUE(b.deleteRange(CellRange{1, 1, 1, CellAddress::MaxCol}, ShiftKind::Rows));
    EXPECT_EQ(b.sheet(1).autoFilter.toString(), QStringLiteral("A1:C8"));
}

// A formula's text result keeps the blanks at its ends as saved: LibreOffice reads the stored
// value, not one of its own.
TEST_F(XlsxRoundTrip, ATextResultKeepsItsBlanks) {
    // Two blanks and x, the bar, then y and two blanks: "  x" & "|" & "y  ". This checks the
    // worksheet's own result before the saved file is looked at.
    EXPECT_EQ(book("blankEnds").text(1, 1, 1), QStringLiteral("  x|y  "));
    // Has a directory of its own, apart from the converted files of the recomputing test.
    const QString shown = dir_->filePath(QStringLiteral("stored"));
    ASSERT_TRUE(QDir().mkpath(shown));
    // AsStored is what makes this a test of the file: with a recalculation, LibreOffice would show
    // the blanks from its own result even if the saved value had lost them.
    ASSERT_TRUE(ConvertWithLibreOffice({saved("blankEnds")}, QStringLiteral("csv"), shown, OfficeFormulas::AsStored));
    const QString csv = QString::fromUtf8(ReadTestFile(shown + QStringLiteral("/blankEnds.csv")));
    // Takes the first line as it is and removes only the carriage return, because CsvCell would
    // trim away the very blanks being checked.
    EXPECT_EQ(csv.section('\n', 0, 0).remove('\r'), QStringLiteral("  x|y  ")) << csv.toStdString();
}

// LibreOffice computes the saved array formulas and names as the book's own program does.
TEST_F(XlsxRoundTrip, LibreOfficeComputesTheSavedArraysAndNames) {
    const QString shown = dir_->filePath(QStringLiteral("shown"));
    ASSERT_TRUE(QDir().mkpath(shown));
    // Recomputed makes LibreOffice work out the results from the saved formulas, so values stored
    // by the worksheet cannot hide an array or name that was written wrongly.
    ASSERT_TRUE(ConvertWithLibreOffice({saved("array"), saved("name")}, QStringLiteral("csv"), shown,
                                       OfficeFormulas::Recomputed));
    const QString array = QString::fromUtf8(ReadTestFile(shown + QStringLiteral("/array.csv")));
    // B9 is the sum of the products C * E over 20 rows: (1 + 2 + ... + 20) * 2 = 210 * 2 = 420. If
    // it were not read as an array formula, the ranges would not be multiplied row by row.
    EXPECT_EQ(CsvCell(array, 9, 2), QStringLiteral("420")) << array.toStdString();
    // The one formula Data!C2:C4*2 fills B12:B14, so each cell takes its own row of 1, 2, 3
    // doubled. This shows that the block's range was saved as well as its formula.
    EXPECT_EQ(QStringList({CsvCell(array, 12, 2), CsvCell(array, 13, 2), CsvCell(array, 14, 2)}),
              QStringList({"2", "4", "6"}));
    const QString name = QString::fromUtf8(ReadTestFile(shown + QStringLiteral("/name.csv")));
    // Rate refers to B1, which holds 21, and A1 doubles it.
    EXPECT_EQ(CsvCell(name, 1, 1), QStringLiteral("42")) << name.toStdString();
}

}  // namespace
