#include "platform/sheet/cell_value.h"
#include "platform/ui/number_format.h"
#include "tests/support/libreoffice_runner.h"
#include "tests/support/python_runner.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/typed_values.h"
#include "tests/ui/worksheet/worksheet_fixture.h"
#include "tests/ui/worksheet/worksheet_save_fixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// Item-weight sheets whose weights are formulas of the functions such sheets are made of
// (ROUND, SUMIF, MAX of ranges, ...): typed into the worksheet or opened from a
// colleague's workbook, recomputed when an input changes, and stored by "Save to VAD
// Database" as the values they give.

namespace {

const QString kDistribute = QStringLiteral(
    "Item Weight Data has been successfully saved to the database. \nDo you want to distribute the item weights?\n");

class WorksheetFunctionsSaveTest : public WorksheetSaveTest {
protected:
    void type(const QString& cell, const QString& entry) { TypeIntoSheet(window, cell, entry); }
    QString shown(const QString& cell) { return ShownInSheet(window, cell); }
};

// The weights are worked out by hand: D3 = ROUND(37.3 * 0.15, 1) + 1 = 5.6 + 1, D4 = the
// codes "01.1*" summed, D5 = the largest of D2:D4 over D2 to three decimals, E2:E4 a
// third of D2, a seventh of D3 rounded up, the largest of D2:D3 less the smallest of
// E2:E3, and E5 the count of D2:D4 times the count of E2:E4 above 1. Row 6 has no code:
// its totals are not stored. Then Rice's AR01 becomes 40: D3 = 6 + 1, D5 = 47 / 40.
TEST_P(WorksheetFunctionsSaveTest, TypedRoundWeightsRecomputeAndAreSavedAsTheirValues) {
    if (IsSkipped() || HasFatalFailure())
        return;
    const QList<QStringList> rows = {
        {"COICOP Code", "Level", "Description", "AR01", "AR02"},
        {"01.1.1", "6", "Rice", "37.3", "=ROUND(D2/3,2)"},
        {"01.1.2", "6", "Bread", "=ROUND(D2*0.15,1)+1", "=ROUNDUP(D3/7,2)"},
        {"01.2.1", "6", "Tea", "=SUMIF(A2:A3,\"01.1*\",D2:D3)", "=MAX(D2:D3)-MIN(E2:E3)"},
        {"02.1.1", "6", "Beer", "=ROUND(MAX(D2:D4)/D2,3)", "=COUNT(D2:D4)*COUNTIF(E2:E4,\">1\")"},
        {"", "", "Total", "=SUM(D2:D5)", "=SUM(E2:E5)"},
    };
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                type(CellAddress::CellRef(r + 1, c + 1), rows[r][c]);
    const QStringList cells = {"D3", "D4", "D5", "E2", "E3", "E4", "E5", "D6", "E6"};
    QStringList before;
    for (const QString& cell : cells)
        before << shown(cell);
    EXPECT_EQ(before, QStringList({"6.6", "43.9", "1.177", "12.43", "0.95", "36.35", "6", "88.977", "55.73"}));

    type("D2", "40");
    QStringList after;
    for (const QString& cell : cells)
        after << shown(cell);
    EXPECT_EQ(after, QStringList({"7", "47", "1.175", "13.33", "1", "39", "6", "95.175", "59.33"}));

    program.answers = {QMessageBox::No};
    save();
    EXPECT_EQ(program.texts(), QStringList{kDistribute});
    EXPECT_EQ(storedWeights(), QStringList({"01.1.1|6|Rice|AR01|40", "01.1.2|6|Bread|AR01|7", "01.2.1|6|Tea|AR01|47",
                                            "02.1.1|6|Beer|AR01|1.175", "01.1.1|6|Rice|AR02|13.33",
                                            "01.1.2|6|Bread|AR02|1", "01.2.1|6|Tea|AR02|39", "02.1.1|6|Beer|AR02|6"}));
}

// A colleague's item-weight workbook: on its first sheet weights computed with ROUND,
// SUMIF, MAX of ranges, COUNT and the like, on a second every function the worksheet
// computes, reading those weights. openpyxl writes it twice, with AR01 of Rice at 37.3
// and at 40.75; LibreOffice computes and saves both, in one start.
struct Colleague {
    QTemporaryDir dir;
    QString workbook;     // as the colleague's spreadsheet saved it, values and all
    QJsonObject changed;  // LibreOffice's values of the workbook with 40.75, by sheet and cell
    bool ready = false;
};

const char ColleagueWorkbook[] = R"PY(
import sys, json, openpyxl
for path, rice in ((sys.argv[1], 37.3), (sys.argv[2], 40.75)):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Item weights"
    for row in [
        ["COICOP Code", "Level", "Description", "AR01", "AR02"],
        ["01.1.1", 6, "Rice", rice, "=ROUND(D2/3,2)"],
        ["01.1.2", 6, "Bread", "=ROUND(D2*0.15,1)", "=ROUNDUP(D3/7,2)"],
        ["01.2.1", 6, "Tea", '=SUMIF(A2:A3,"01.1*",D2:D3)', "=MAX(D2:D3)-MIN(E2:E3)"],
        ["02.1.1", 6, "Beer", "=ROUND(MAX(D2:D4)/AVERAGE(D2:D3),3)", '=COUNT(D2:D4)*COUNTIF(E2:E4,">1")'],
        ["02.1.2", 6, "Wine", "=ROUNDDOWN(SUMPRODUCT(D2:D3,E2:E3)/100,2)", '=IFERROR(VLOOKUP("01.2.1",A2:E5,4,FALSE)/10,0)'],
        ["02.2.1", 6, "Tobacco", "=INDEX(D2:D6,MATCH(MAX(D2:D6),D2:D6,0))/4", '=ROUND(AVERAGEIF(D2:D6,">10")/3,2)'],
    ]:
        ws.append(row)
    w = wb.create_sheet("Workings")
    for i, f in enumerate(json.loads(sys.argv[3]), 1):
        w.cell(row=i, column=1, value=f)
    wb.save(path)
print(json.dumps({"ok": True}))
)PY";

// Every function of the worksheet over the weights of the first sheet.
const char* const Workings[] = {
    "=ROUND(W!D2/7,3)",
    "=ROUNDUP(W!D2/7,1)",
    "=ROUNDDOWN(W!D2/7,1)",
    "=INT(W!D2/7)",
    "=TRUNC(-W!D2/7,2)",
    "=ABS(10-W!D2)",
    "=MOD(W!D2*100,7)",
    "=POWER(W!D2,0.5)",
    "=SQRT(W!D2)",
    "=EXP(W!D2/100)",
    "=LN(W!D2)",
    "=LOG10(W!D2)",
    "=SIGN(38-W!D2)",
    "=SUM(W!D2:E7)",
    "=PRODUCT(W!D2:D3)",
    "=AVERAGE(W!D2:D7)",
    "=COUNT(W!A1:E7)",
    "=COUNTA(W!A1:E7)",
    "=COUNTBLANK(W!A1:F8)",
    "=MIN(W!D2:E7)",
    "=MAX(W!D2:E7)",
    "=MEDIAN(W!D2:D7)",
    "=STDEV(W!D2:D7)",
    "=STDEVP(W!D2:D7)",
    "=VAR(W!D2:D7)",
    "=IF(W!D2>38,\"high\",\"low\")",
    "=AND(W!D2>30,W!D3<6)",
    "=OR(W!D2>38,W!D3>10)",
    "=NOT(W!D2>38)",
    "=IFERROR(W!D2/(W!D2-40.75),\"none\")",
    "=ISBLANK(W!F2)",
    "=ISNUMBER(W!D2)",
    "=ISTEXT(W!C2)",
    "=ISERROR(1/(W!D2-40.75))",
    "=SUMIF(W!A2:A7,\"02*\",W!D2:D7)",
    "=COUNTIF(W!D2:D7,\">\"&W!D4/2)",
    "=AVERAGEIF(W!A2:A7,\"<>01.1.1\",W!E2:E7)",
    "=SUMIFS(W!E2:E7,W!A2:A7,\"0?.1*\",W!D2:D7,\">5\")",
    "=COUNTIFS(W!A2:A7,\"01*\",W!D2:D7,\">=5\")",
    "=SUMPRODUCT(W!D2:D7,W!E2:E7)",
    "=VLOOKUP(\"02.1.1\",W!A2:E7,4,FALSE)",
    "=HLOOKUP(\"AR02\",W!D1:E7,3,FALSE)",
    "=INDEX(W!A2:E7,MATCH(MAX(W!D2:D7),W!D2:D7,0),3)",
    "=MATCH(W!D4,W!D2:D7,0)",
    "=LEFT(W!D2,2)",
    "=RIGHT(W!D2*10,2)",
    "=MID(W!C2&W!D2,3,4)",
    "=LEN(W!D2&W!C2)",
    "=TRIM(\"  \"&W!C2&\"   \"&W!D2&\" \")",
    "=UPPER(W!C2&W!D2)",
    "=LOWER(W!C3&W!D3)",
    "=CONCATENATE(W!C2,\": \",W!D2)",
    "=TEXT(W!D2,\"#,##0.00\")",
    "=VALUE(W!D2&\"5\")",
    "=REPT(\"*\",INT(W!D2/10))",
    "=SUBSTITUTE(W!D2,\".\",\",\")",
    "=FIND(\".\",W!D2&\"\")",
    "=SEARCH(\"7*\",W!D2&\"\")",
    "=DATE(2024,W!D2/10,1)",
    "=YEAR(DATE(2024,W!D2/10,1))",
    "=MONTH(DATE(2024,W!D2/10,1))",
    "=DAY(DATE(2024,3,W!D2))",
    "=WEEKDAY(DATE(2024,3,W!D2))",
    "=IF(TODAY()=INT(NOW()),W!D2,0)",
    "=YEAR(TODAY())>2000",
    "=NOW()>=TODAY()",
};

// Every cell of both sheets that holds a formula, with its value by sheet and cell.
const char FormulaValues[] = R"PY(
import sys, json, openpyxl
formulas = openpyxl.load_workbook(sys.argv[1])
values = openpyxl.load_workbook(sys.argv[1], data_only=True)
out = {}
for ws in formulas.worksheets:
    for row in ws.iter_rows():
        for c in row:
            if isinstance(c.value, str) and c.value.startswith("="):
                out.setdefault(ws.title, {})[c.coordinate] = typed(values[ws.title][c.coordinate])
print(json.dumps(out))
)PY";

Colleague& ColleaguesFiles() {
    static Colleague c;
    if (c.ready || !c.dir.isValid())
        return c;
    QJsonArray workings;
    for (const char* f : Workings)
        workings.append(QString::fromLatin1(f).replace(QLatin1String("W!"), QLatin1String("'Item weights'!")));
    const QString first = c.dir.filePath(QStringLiteral("colleague.xlsx"));
    const QString second = c.dir.filePath(QStringLiteral("changed.xlsx"));
    const QString saved = c.dir.filePath(QStringLiteral("saved"));
    if (!RunPythonJson(QString::fromLatin1(ColleagueWorkbook),
                       {first, second, QString::fromUtf8(QJsonDocument(workings).toJson(QJsonDocument::Compact))})
             .object()
             .value("ok")
             .toBool() ||
        !QDir().mkpath(saved) ||
        !ConvertWithLibreOffice({first, second}, QStringLiteral("xlsx"), saved, OfficeFormulas::Recomputed))
        return c;
    c.workbook = saved + QStringLiteral("/colleague.xlsx");
    c.changed = RunPythonJson(QString::fromLatin1(TypedValueInPython) + QString::fromLatin1(FormulaValues),
                              {saved + QStringLiteral("/changed.xlsx")})
                    .object();
    c.ready = c.changed.size() == 2;
    return c;
}

// A cell's value as openpyxl reads LibreOffice's: [type, value].
QJsonArray Typed(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool)
        return {"b", v.toBool()};
    if (IsErrorValue(v))
        return {"e", v.value<CellError>().text};
    if (IsNumberValue(v))
        return {"n", v.toDouble()};
    return {"s", v.toString()};
}

TEST_P(WorksheetFunctionsSaveTest, AColleaguesWorkbookIsRecomputedAfterOneInputChangedAndSaved) {
    if (IsSkipped() || HasFatalFailure())
        return;
    const Colleague& colleague = ColleaguesFiles();
    ASSERT_TRUE(colleague.ready);
    program.fileAnswers = {FileDialogs::Choice{colleague.workbook, 1}};
    window->menuItem(QStringLiteral("mnufileopen"))->trigger();
    ASSERT_EQ(window->fileName(), colleague.workbook);
    // It opens with the values stored in it.
    EXPECT_EQ(shown("D3"), "5.6");
    EXPECT_EQ(shown("E2"), "12.43");
    EXPECT_EQ(shown("D4"), "42.9");

    type("D2", "40.75");
    int compared = 0;
    for (int sheet = 1; sheet <= book().sheetCount(); ++sheet) {
        const QJsonObject theirs = colleague.changed.value(book().sheetName(sheet)).toObject();
        for (auto it = theirs.begin(); it != theirs.end(); ++it) {
            int row = 0, col = 0;
            ASSERT_TRUE(CellAddress::ParseCellRef(it.key(), &row, &col));
            const QJsonArray mine = Typed(book().value(sheet, row, col));
            EXPECT_TRUE(SameTypedValue(mine, it.value().toArray()))
                << book().sheetName(sheet).toStdString() << "!" << it.key().toStdString() << " ="
                << book().formula(sheet, row, col).toStdString() << " gives " << TypedValueText(mine)
                << ", LibreOffice " << TypedValueText(it.value().toArray());
            ++compared;
        }
    }
    EXPECT_EQ(compared, 11 + int(std::size(Workings)));

    program.answers = {QMessageBox::No};
    save();
    EXPECT_EQ(program.texts(), QStringList{kDistribute});
    const QJsonObject weights = colleague.changed.value("Item weights").toObject();
    const QStringList codes = {"01.1.1", "01.1.2", "01.2.1", "02.1.1", "02.1.2", "02.2.1"};
    const QStringList names = {"Rice", "Bread", "Tea", "Beer", "Wine", "Tobacco"};
    QStringList expected;
    for (const QString& area : {QStringLiteral("AR01"), QStringLiteral("AR02")})
        for (int i = 0; i < codes.size(); ++i) {
            const QString cell =
                (area == QLatin1String("AR01") ? QStringLiteral("D") : QStringLiteral("E")) + QString::number(i + 2);
            const double w = cell == QLatin1String("D2") ? 40.75 : weights.value(cell).toArray().at(1).toDouble();
            expected << QStringLiteral("%1|6|%2|%3|%4").arg(codes[i], names[i], area, QString::number(w));
        }
    EXPECT_EQ(storedWeights(), expected);
}

VAD_BOTH_KINDS(WorksheetFunctionsSaveTest);

}  // namespace
