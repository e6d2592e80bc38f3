/*
 * Runs a Python script over a workbook file and hands its printed JSON back as an object.
 */
#include "tests/support/workbook_reader.h"

#include "tests/support/python_runner.h"

namespace {

// Where definedName is missing, the AttributeError is passed over and the names come from the
// sheets. A sheet's name replaces an earlier one of the same key. default=str writes values that
// JSON has no form for, such as dates, as text.
const char* const Script = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
names = {}
try:
    for dn in wb.defined_names.definedName:
        names[dn.name] = dn.attr_text
except AttributeError:
    pass
for sheet in wb.worksheets:
    for key, dn in getattr(sheet, "defined_names", {}).items():
        names[key] = dn.attr_text
rows = [[c for c in row] for row in ws.iter_rows(values_only=True)]
a1 = ws["A1"]
print(json.dumps({"sheets": wb.sheetnames, "rows": rows, "names": names,
                  "a1bold": bool(a1.font.b), "a1font": a1.font.name, "a1size": float(a1.font.sz or 0),
                  "dwidth": float(ws.column_dimensions["D"].width or 0),
                  "c2align": ws["C2"].alignment.horizontal or ""}, default=str))
)PY";

}  // namespace

QJsonObject ReadWorkbook(const QString& path) { return RunPythonJson(QString::fromUtf8(Script), {path}).object(); }
