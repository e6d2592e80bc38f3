// Defined names move with the cells they name when rows, columns or sheets are inserted,
// deleted or renamed, as references do: a book made by openpyxl, opened, edited and saved by the
// worksheet. Each edit's names and values are worked out by hand; LibreOffice computes the
// saved book anew and shows the same values, and openpyxl reads the saved names back, with
// the lines Data prints on every page (names in a workbook too).
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"
#include "tests/support/libreoffice_runner.h"
#include "tests/support/python_runner.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using CellAddress::MaxCol;
using CellAddress::MaxRow;

// Report (the first sheet) reads Data!C2:C4 = 1, 2, 3 and Data!E2:E4 = 10, 20, 30 through
// the names W and P of the book and Top of Report alone, and once without a name.
const char* MakeBook = R"PY(import sys, openpyxl
from openpyxl.workbook.defined_name import DefinedName
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Report'
data = wb.create_sheet('Data')
for r, (c, e) in enumerate([(1, 10), (2, 20), (3, 30)], 2):
    data.cell(r, 3, c)
    data.cell(r, 5, e)
ws['A1'] = '=SUM(W)'
ws['A2'] = '=SUMPRODUCT(W,P)'
ws['A3'] = '=Top*100'
ws['A4'] = '=SUM(Data!C2:C4)'
wb.defined_names.append(DefinedName('W', attr_text='Data!$C$2:$C$4'))
wb.defined_names.append(DefinedName('P', attr_text='Data!$E$2:$E$4'))
wb.defined_names.append(DefinedName('Top', attr_text='Data!$C$2', localSheetId=0))
data.print_title_rows = '2:4'
data.print_title_cols = 'C:E'
wb.save(sys.argv[1])
print('{"ok": true}')
)PY";

// {file: [[name, reference, sheet], ...]} of each saved book.
const char* ReadNames = R"PY(import sys, os, json, openpyxl
out = {}
for path in sys.argv[1:]:
    wb = openpyxl.load_workbook(path)
    data = [ws for ws in wb.worksheets if ws.title.startswith('Data')]
    out[os.path.basename(path)] = {
        'names': sorted([n.name, n.attr_text, n.localSheetId] for n in wb.defined_names.definedName),
        'titles': '%s %s' % (data[0].print_title_rows, data[0].print_title_cols) if data else ''}
print(json.dumps(out))
)PY";

struct NameMove {
    const char* name;
    std::function<bool(SheetBook&)> edit;  // on the sheet Data, in front
    const char* w;
    const char* p;
    const char* top;
    QStringList shown;   // Report!A1:A4
    const char* titles;  // Data's rows and columns printed on every page
};

const QStringList Unmoved = {"6", "140", "100", "6"};
const QStringList Gone = {"#REF!", "#REF!", "#REF!", "#REF!"};

bool InsertRow(SheetBook& b, int row) { return b.insertRange({row, 1, row, MaxCol}, ShiftKind::Rows); }

const QList<NameMove>& Moves() {
    static const QList<NameMove> moves = {
        {"row_above", [](SheetBook& b) { return InsertRow(b, 1); }, "Data!$C$3:$C$5", "Data!$E$3:$E$5", "Data!$C$3",
         Unmoved, "$3:$5 $C:$E"},
        {"row_inside", [](SheetBook& b) { return InsertRow(b, 3); }, "Data!$C$2:$C$5", "Data!$E$2:$E$5", "Data!$C$2",
         Unmoved, "$2:$5 $C:$E"},
        {"row_below", [](SheetBook& b) { return InsertRow(b, 5); }, "Data!$C$2:$C$4", "Data!$E$2:$E$4", "Data!$C$2",
         Unmoved, "$2:$4 $C:$E"},
        {"block_deleted",
         [](SheetBook& b) {
             return b.deleteRange({2, 1, 4, MaxCol}, ShiftKind::Rows);
         },
         "#REF!", "#REF!", "#REF!", Gone, "None $C:$E"},
        {"column",
         [](SheetBook& b) {
             return b.insertRange({1, 1, MaxRow, 1}, ShiftKind::Columns);
         },
         "Data!$D$2:$D$4", "Data!$F$2:$F$4", "Data!$D$2", Unmoved, "$2:$4 $D:$F"},
        {"sheet_renamed", [](SheetBook& b) { return b.setSheetName(2, QStringLiteral("Data 2")); },
         "'Data 2'!$C$2:$C$4", "'Data 2'!$E$2:$E$4", "'Data 2'!$C$2", Unmoved, "$2:$4 $C:$E"},
        {"sheet_deleted", [](SheetBook& b) { return b.deleteSelectedSheets(); }, "#REF!", "#REF!", "#REF!", Gone, ""},
    };
    return moves;
}

// The shown values of a CSV's first column, rows 1 to 4.
QStringList ReportValuesOfCsv(const QString& csv) {
    QStringList out;
    const QStringList lines = csv.split('\n');
    for (int r = 0; r < 4; ++r)
        out << (r < lines.size() ? lines.at(r).trimmed().section(',', 0, 0) : QString());
    return out;
}

TEST(SheetNamesMoves, NamesFollowTheirCellsInTheBookAndInTheSavedFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString made = dir.filePath(QStringLiteral("made.xlsx"));
    ASSERT_TRUE(RunPythonJson(QString::fromUtf8(MakeBook), {made}).object().value("ok").toBool());
    const QString ours = dir.filePath(QStringLiteral("ours"));
    const QString shown = dir.filePath(QStringLiteral("shown"));
    ASSERT_TRUE(QDir().mkpath(ours) && QDir().mkpath(shown));

    QStringList saved;
    for (const NameMove& m : Moves()) {
        SCOPED_TRACE(m.name);
        SheetBook book;
        int format = 0;
        QString error;
        ASSERT_TRUE(LoadSheetBook(&book, made, &format, &error)) << error.toStdString();
        ASSERT_EQ(book.sheetName(2), QStringLiteral("Data"));
        ASSERT_EQ(book.sheetName(1), QStringLiteral("Report"));
        book.setActiveSheet(2);
        ASSERT_TRUE(m.edit(book));
        // In the book: what each name stands for now, and what the formulas reading them show.
        QStringList names;
        for (const DefinedBookName& n : book.fileParts().names)
            names << n.name + '=' + n.reference;
        EXPECT_EQ(names, QStringList({QStringLiteral("W=") + m.w, QStringLiteral("P=") + m.p}));
        const int report = book.sheetIndex(QStringLiteral("Report"));
        ASSERT_EQ(book.sheet(report).names.size(), 1);
        EXPECT_EQ(book.sheet(report).names.first().reference, QString::fromLatin1(m.top));
        QStringList values;
        for (int r = 1; r <= 4; ++r)
            values << book.text(report, r, 1);
        EXPECT_EQ(values, m.shown);
        const QString path = ours + '/' + QString::fromLatin1(m.name) + QStringLiteral(".xlsx");
        ASSERT_TRUE(SaveSheetBook(book, path, SheetFileFormat::Xlsx, &error)) << error.toStdString();
        saved << path;
    }

    // LibreOffice computes each saved book anew from its names as the worksheet did.
    ASSERT_TRUE(ConvertWithLibreOffice(saved, QStringLiteral("csv"), shown, OfficeFormulas::Recomputed));
    for (const NameMove& m : Moves()) {
        const QString csv = QString::fromUtf8(ReadTestFile(shown + '/' + QString::fromLatin1(m.name) + ".csv"));
        EXPECT_EQ(ReportValuesOfCsv(csv), m.shown) << m.name << ":\n" << csv.toStdString();
    }
    // The saved names, as another reader reads them: Top still Report's own (sheet 0).
    const QJsonObject read = RunPythonJson(QString::fromUtf8(ReadNames), saved).object();
    for (const NameMove& m : Moves()) {
        const QJsonArray expected = {QJsonArray{"P", m.p, QJsonValue()}, QJsonArray{"Top", m.top, 0},
                                     QJsonArray{"W", m.w, QJsonValue()}};
        const QJsonObject file = read.value(QString::fromLatin1(m.name) + ".xlsx").toObject();
        EXPECT_EQ(file.value("names").toArray(), expected) << m.name;
        EXPECT_EQ(file.value("titles").toString(), QString::fromLatin1(m.titles)) << m.name;
    }
}

}  // namespace
