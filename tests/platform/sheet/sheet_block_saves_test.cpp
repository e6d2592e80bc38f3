// The blocks a sheet holds beside its cells (an array formula's, merged cells, a filter's)
// saved to a workbook, and to the worksheet's own file, as the blocks they are, whatever
// their size: each file resaved in a process of its own, whose memory and processor time
// are bounded, and read back by openpyxl. Merged blocks that overlap are no blocks a
// workbook may hold: the later go, named before a save.
#include "platform/sheet/cell_value.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"
#include "tests/support/kill_harness.h"
#include "tests/support/python_runner.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// A save of a tiny book takes some 30 MB; the one that wrote a block cell by cell took
// gigabytes and ended with a crash (an array over the whole sheet), or stood a minute
// (merged cells over it).
constexpr qint64 kBlockSavePeakKb = 96 * 1024;

// vad-sheet-child resave, its address space and processor time bounded so that a save
// that grows without bound ends at once rather than taking the machine with it. The
// processor's bound only ends a save that goes cell by cell through billions of cells:
// a sound save of a small book takes a hundredth of the 10 s.
SaveChildRun ResaveBounded(const QString& from, const QString& to, rlim_t processorSeconds = 10) {
    QProcess child;
    child.setChildProcessModifier([processorSeconds] {
#if !defined(VAD_SANITIZED)  // the sanitizer reserves terabytes of address space
        const rlimit memory{rlim_t(2) << 30, rlim_t(2) << 30};
        setrlimit(RLIMIT_AS, &memory);
#endif
        const rlimit processor{processorSeconds, processorSeconds};
        setrlimit(RLIMIT_CPU, &processor);
    });
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vad-sheet-child"),
                {QStringLiteral("resave"), from, to});
    SaveChildRun run;
    run.finished = child.waitForFinished(600000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    run.lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

// A workbook of one sheet whose part is the XML given, sheetData and what follows it.
bool WriteSheetPart(const QString& path, const QString& xml) {
    return WriteWorkbookPackage(path, QStringLiteral("parts['xl/worksheets/sheet1.xml'] = DECL + "
                                                     "'<worksheet xmlns=\"%s\">' % NS + r'''") +
                                          xml + QStringLiteral("''' + '</worksheet>'\n"));
}

// What openpyxl reads of a saved sheet: the array formulas with their blocks, the values
// stored, the merged blocks and the filter's block. The sheet's part is read by openpyxl's
// parser of it, for its workbook reader would make a cell of every merged one.
QJsonObject BlocksReadBack(const QString& path) {
    return RunPythonJson(QStringLiteral(
                             "import sys, json, zipfile\n"
                             "from openpyxl.worksheet._reader import WorkSheetParser\n"
                             "z = zipfile.ZipFile(sys.argv[1])\n"
                             "p = WorkSheetParser(z.open('xl/worksheets/sheet1.xml'), [])\n"
                             "cells = {}\n"
                             "for _, row in p.parse():\n"
                             "    for c in row:\n"
                             "        cells['%d,%d' % (c['row'], c['column'])] = [c['data_type'], c['value']]\n"
                             "arrays = {k: v['ref'] for k, v in p.array_formulae.items()}\n"
                             "merges = [str(m.ref) for m in p.merged_cells.mergeCell] if p.merged_cells else []\n"
                             "print(json.dumps({'cells': cells, 'arrays': arrays, 'merges': merges,\n"
                             "                  'filter': getattr(p, 'auto_filter', None) and p.auto_filter.ref}))\n"),
                         {path})
        .object();
}

QString Compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

struct BlockSaveCase {
    const char* name;
    const char* part;      // the sheet's XML
    const char* expected;  // what openpyxl reads back of the saved book (JSON)
};

TEST(SheetBlockSaves, BlocksOverTheWholeSheetAreWrittenAsTheirBlocks) {
    const BlockSaveCase cases[] = {
        {"an array formula over the whole sheet",
         R"(<sheetData><row r="1"><c r="A1"><f t="array" ref="A1:XFD1048576">1+1</f><v>2</v></c></row></sheetData>)",
         R"J({"cells": {"1,1": ["f", "=1+1"]}, "arrays": {"A1": "A1:XFD1048576"}, "merges": [], "filter": null})J"},
        {"an array formula over A1:Z40000, two of its cells stored",
         R"(<sheetData><row r="1"><c r="A1"><f t="array" ref="A1:Z40000">ROW(A1:Z40000)</f><v>1</v></c>)"
         R"(<c r="B1"><v>1</v></c></row><row r="40000"><c r="Z40000"><v>40000</v></c></row></sheetData>)",
         R"J({"cells": {"1,1": ["f", "=ROW(A1:Z40000)"], "1,2": ["n", 1], "40000,26": ["n", 40000]},
              "arrays": {"A1": "A1:Z40000"}, "merges": [], "filter": null})J"},
        {"merged cells over the whole sheet",
         R"(<sheetData><row r="1"><c r="A1"><v>5</v></c></row></sheetData>)"
         R"(<mergeCells count="1"><mergeCell ref="A1:XFD1048576"/></mergeCells>)",
         R"J({"cells": {"1,1": ["n", 5]}, "arrays": {}, "merges": ["A1:XFD1048576"], "filter": null})J"},
        {"merged halves of the sheet and a filter over it",
         R"(<sheetData><row r="1"><c r="A1"><v>5</v></c></row></sheetData><autoFilter ref="A1:XFD1048576"/>)"
         R"(<mergeCells count="2"><mergeCell ref="A1:XFD524288"/><mergeCell ref="A524289:XFD1048576"/>)"
         R"(</mergeCells>)",
         R"J({"cells": {"1,1": ["n", 5]}, "arrays": {}, "merges": ["A1:XFD524288", "A524289:XFD1048576"],
              "filter": "A1:XFD1048576"})J"},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const BlockSaveCase& c : cases) {
        const QString from = dir.filePath(QStringLiteral("book%1.xlsx").arg(++n));
        ASSERT_TRUE(WriteSheetPart(from, QString::fromLatin1(c.part))) << c.name;
        const QJsonDocument expected = QJsonDocument::fromJson(c.expected);
        ASSERT_TRUE(expected.isObject()) << c.name;
        // Straight to a workbook, and through the worksheet's own file and back (each save
        // and the open of the worksheet's file bounded alike); a text file takes the cells.
        const QString saved = dir.filePath(QStringLiteral("saved%1.xlsx").arg(n));
        const QString own = dir.filePath(QStringLiteral("own%1.vws").arg(n));
        const QString back = dir.filePath(QStringLiteral("back%1.xlsx").arg(n));
        const QString text = dir.filePath(QStringLiteral("text%1.txt").arg(n));
        for (const auto& [source, target] : {std::pair{from, saved}, {from, own}, {own, back}, {from, text}}) {
            const std::string step = std::string(c.name) + ", " + QFileInfo(target).fileName().toStdString();
            const SaveChildRun run = ResaveBounded(source, target);
            ASSERT_TRUE(run.finished) << step << ": " << run.lines.join('\n').toStdString();
            EXPECT_TRUE(run.messages().isEmpty()) << step << ": " << run.messages().join('\n').toStdString();
#if !defined(VAD_SANITIZED)  // the sanitizer's shadow memory counts in the resident size
            EXPECT_LT(run.value(QStringLiteral("PEAK_KB")).toLongLong(), kBlockSavePeakKb) << step;
#endif
        }
        EXPECT_EQ(Compact(BlocksReadBack(saved)), Compact(expected.object())) << c.name;
        EXPECT_EQ(Compact(BlocksReadBack(back)), Compact(expected.object())) << c.name << ", through the own file";
    }
}

// An array formula's first cell keeps the kind of value the book stored: a text, a truth
// value, an error.
TEST(SheetBlockSaves, AnArrayFormulaKeepsTheKindOfItsValue) {
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("book.xlsx"));
    const QString to = dir.filePath(QStringLiteral("saved.xlsx"));
    ASSERT_TRUE(WriteSheetPart(
        from, QStringLiteral(R"(<sheetData><row r="1"><c r="A1" t="str"><f t="array" ref="A1:A2">"x"&amp;"y"</f>)"
                             R"(<v>xy</v></c><c r="B1" t="b"><f t="array" ref="B1">1&lt;2</f><v>1</v></c>)"
                             R"(<c r="C1" t="e"><f t="array" ref="C1:D1">1/0</f><v>#DIV/0!</v></c></row>)"
                             R"(</sheetData>)")));
    SheetBook book;
    int format = 0;
    QString error;
    ASSERT_TRUE(LoadSheetBook(&book, from, &format, &error)) << error.toStdString();
    ASSERT_TRUE(SaveSheetBook(book, to, SheetFileFormat::Xlsx, &error)) << error.toStdString();
    const QJsonObject back = BlocksReadBack(to);
    EXPECT_EQ(Compact(back.value(QLatin1String("arrays")).toObject()),
              QString(R"({"A1":"A1:A2","B1":"B1","C1":"C1:D1"})"));
    const QJsonDocument values = QJsonDocument::fromJson(
        RunPythonJson(QStringLiteral("import sys, json, openpyxl\n"
                                     "ws = openpyxl.load_workbook(sys.argv[1], data_only=True).active\n"
                                     "print(json.dumps([ws['A1'].value, ws['B1'].value, ws['C1'].value]))\n"),
                      {to})
            .toJson());
    EXPECT_EQ(QString::fromUtf8(values.toJson(QJsonDocument::Compact)), QString(R"(["xy",true,"#DIV/0!"])"));
}

// A save needs no more memory than the open's bounds (4 million cells, 256 MB): the writer
// keeps a row at a time, and the package is fixed a few rows at a time. Two million cells
// read from a text file, each a number whose last digit the writer would lose (so each
// needs a fix), saved as a workbook: it took four times the open's bound.
TEST(SheetBlockSaves, AsLargeABookAsTheOpenTakesSavesWithinItsBounds) {
    QTemporaryDir dir;
    QByteArray text;
    text.reserve(48'000'000);
    for (int r = 0; r < 100'000; ++r)
        for (int c = 0; c < 20; ++c)
            text += QByteArray::number(0.1 * (r * 20 + c) + 0.2, 'g', 17) + (c == 19 ? "\r\n" : "\t");
    const QString from = WriteTestFile(dir.filePath(QStringLiteral("numbers.txt")), text);
    const SaveChildRun run = ResaveBounded(from, dir.filePath(QStringLiteral("numbers.xlsx")), 600);
    ASSERT_TRUE(run.finished) << run.lines.join('\n').toStdString();
    EXPECT_TRUE(run.messages().isEmpty()) << run.messages().join('\n').toStdString();
    EXPECT_EQ(run.value(QStringLiteral("CELLS")), QStringLiteral("2000000"));
#if !defined(VAD_SANITIZED)
    EXPECT_LT(run.value(QStringLiteral("PEAK_KB")).toLongLong(), 192 * 1024);
#endif
}

// The package fixed a few rows at a time keeps every fix of every row: numbers that need
// all their digits, truth values and errors that formulas gave, array formulas, over a
// part of many pieces.
TEST(SheetBlockSaves, EveryCellOfALargeSheetIsFixed) {
    constexpr int kRows = 5000;
    auto sheet = std::make_unique<SheetData>();
    sheet->name = QStringLiteral("Sheet1");
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= 20; ++c)
            sheet->cells.setValue(SheetData::key(r, c), 0.1 * (r * 20 + c) + 0.2);
        sheet->cells.set(SheetData::key(r, 21), CellData{true, NoFormat, QStringLiteral("1=1")});
        sheet->cells.set(SheetData::key(r, 22),
                         CellData{ErrorValue(QStringLiteral("#DIV/0!")), NoFormat, QStringLiteral("1/0")});
        if (r % 7 == 0) {
            sheet->cells.setValue(SheetData::key(r, 23), 0.1 * r + 0.2);
            sheet->arrays.insert(SheetData::key(r, 23), ArrayFormula{CellRange{r, 23, r, 24}, QStringLiteral("1+1")});
        }
    }
    std::vector<std::unique_ptr<SheetData>> sheets;
    sheets.push_back(std::move(sheet));
    SheetBook book;
    book.setSheets(std::move(sheets), {}, 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fixed.xlsx"));
    QString error;
    ASSERT_TRUE(SaveSheetBook(book, path, SheetFileFormat::Xlsx, &error)) << error.toStdString();
    // openpyxl's values against the same numbers worked out in Python: the wrong ones, by row.
    const QJsonDocument wrong = QJsonDocument::fromJson(
        RunPythonJson(
            QStringLiteral(
                "import sys, json, openpyxl\n"
                "wb = openpyxl.load_workbook(sys.argv[1], data_only=True)\n"
                "formulas = openpyxl.load_workbook(sys.argv[1]).active.formula_attributes\n"
                "wrong = []\n"
                "for r, row in enumerate(wb.active.iter_rows(values_only=True), 1):\n"
                "    want = [0.1 * (r * 20 + c) + 0.2 for c in range(1, 21)] + [True, '#DIV/0!']\n"
                "    if r % 7 == 0:\n"
                "        want.append(0.1 * r + 0.2)\n"
                "    got = list(row)\n"
                "    while got and got[-1] is None:\n"
                "        got.pop()\n"
                "    array = formulas.get('W%d' % r)\n"
                "    if got != want or (r % 7 == 0) != (array == {'t': 'array', 'ref': 'W%d:X%d' % (r, r)}):\n"
                "        wrong.append(r)\n"
                "print(json.dumps({'rows': r, 'wrong': wrong[:10]}))\n"),
            {path})
            .toJson());
    EXPECT_EQ(QString::fromUtf8(wrong.toJson(QJsonDocument::Compact)),
              QStringLiteral(R"({"rows":%1,"wrong":[]})").arg(kRows));
}

// Of merged blocks that overlap, the one that starts first (top, then left) stays.
TEST(SheetBlockSaves, OverlappingMergedBlocksKeepTheFirst) {
    struct Case {
        const char* name;
        QStringList merges;
        QStringList kept;
    };
    const Case cases[] = {
        {"apart", {"A1:B2", "C1:D2", "A3:D3"}, {"A1:B2", "C1:D2", "A3:D3"}},
        {"a corner shared", {"A1:B2", "B2:C3", "E1:F1"}, {"A1:B2", "E1:F1"}},
        {"the later starting higher", {"B2:C3", "A1:B2"}, {"A1:B2"}},
        {"one inside another", {"B2:C3", "A1:D4"}, {"A1:D4"}},
        {"the same twice", {"A1:B2", "A1:B2"}, {"A1:B2"}},
        {"a chain", {"A1:B1", "B1:C1", "C1:D1"}, {"A1:B1", "C1:D1"}},
        {"a tall one beside later ones", {"A1:A9", "B2:C2", "A5:B5", "C9:D9"}, {"A1:A9", "B2:C2", "C9:D9"}},
        {"one ending above the next", {"A1:C2", "A3:C4", "B2:B3"}, {"A1:C2", "A3:C4"}},
        {"one cell", {"A1", "B1:C1"}, {"B1:C1"}},
    };
    for (const Case& c : cases) {
        SheetData s;
        for (const QString& m : c.merges)
            s.merges.append(CellRange::parse(m));
        s.keepMergesApart();
        QStringList kept;
        for (const CellRange& m : s.merges)
            kept << m.toString();
        EXPECT_EQ(kept, c.kept) << c.name;
    }
}

// A book read with overlapping merged blocks names those it dropped, for the question
// before a save, and the save writes the others.
TEST(SheetBlockSaves, OverlappingMergedBlocksAreDroppedAndNamed) {
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("book.xlsx"));
    const QString to = dir.filePath(QStringLiteral("saved.xlsx"));
    ASSERT_TRUE(WriteSheetPart(
        from,
        QStringLiteral(R"(<sheetData><row r="1"><c r="A1"><v>5</v></c></row></sheetData><mergeCells count="3">)"
                       R"(<mergeCell ref="A1:B2"/><mergeCell ref="B2:C3"/><mergeCell ref="E1:F1"/></mergeCells>)")));
    SheetBook book;
    int format = 0;
    QString error;
    ASSERT_TRUE(LoadSheetBook(&book, from, &format, &error)) << error.toStdString();
    EXPECT_EQ(book.partsNotKept(), QStringList{"merged cells over other merged cells (B2:C3)"});
    ASSERT_TRUE(SaveSheetBook(book, to, SheetFileFormat::Xlsx, &error)) << error.toStdString();
    EXPECT_EQ(
        QString::fromUtf8(
            QJsonDocument(BlocksReadBack(to).value(QLatin1String("merges")).toArray()).toJson(QJsonDocument::Compact)),
        QString(R"(["A1:B2","E1:F1"])"));
}

}  // namespace
