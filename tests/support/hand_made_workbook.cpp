/*
 * Builds a minimal one-sheet xlsx package from fixed XML parts and the caller's sheet data. The
 * parts go in order to a generated Python script, as pairs of name and text, and the script writes
 * them into a zip and reports back in JSON. The fixed parts form a chain that a reader follows:
 * the root relationships lead to the workbook, and its relationships to the sheet.
 */
#include "tests/support/hand_made_workbook.h"

#include "tests/support/python_runner.h"

#include <QJsonObject>
#include <QList>
#include <QPair>

namespace {

// Writes a package part by part with Python's zipfile: the "hand-made" workbooks.
bool WritePackage(const QString& path, const QList<QPair<QString, QString>>& parts, bool stored = false) {
    // Names and texts travel as arguments and never inside the script, so quotes or line breaks in
    // the XML need no escaping for Python.
    QString script = QStringLiteral("import sys, json, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.%1)\n")
                         .arg(stored ? QStringLiteral("ZIP_STORED") : QStringLiteral("ZIP_DEFLATED"));
    QStringList args{path};
    for (const auto& part : parts) {
        // The path is argument 1, so the first part takes 2 and 3, the second 4 and 5. The numbers
        // come from the size of args before the pair is appended, so this line must stay ahead of
        // the next.
        script += QStringLiteral("z.writestr(sys.argv[%1], sys.argv[%2])\n").arg(args.size() + 1).arg(args.size() + 2);
        args << part.first << part.second;
    }
    script += QStringLiteral("z.close()\nprint(json.dumps({\"ok\": True}))\n");
    return RunPythonJson(script, args).object().value(QLatin1String("ok")).toBool();
}

const char* const ContentTypes =
    R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="xml" ContentType="application/xml"/></Types>)";
const char* const RootRels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
    R"(Target="xl/workbook.xml"/></Relationships>)";
const char* const WorkbookXml =
    R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="Hand" sheetId="1" r:id="rId1"/></sheets></workbook>)";
// The Id here must match the r:id of the sheet in WorkbookXml, and the Target, relative to xl/,
// the part name given in WriteHandMadeWorkbook.
const char* const WorkbookRels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" )"
    R"(Target="worksheets/sheet1.xml"/></Relationships>)";

// The data goes in unescaped, so it must be well-formed row XML.
QString SheetXml(const QString& sheetData) {
    return QStringLiteral(
               R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
               R"(<sheetData>%1</sheetData></worksheet>)")
        .arg(sheetData);
}

}  // namespace

bool WriteHandMadeWorkbook(const QString& path, const QString& sheetData, bool stored) {
    return WritePackage(path,
                        {{QStringLiteral("[Content_Types].xml"), QString::fromLatin1(ContentTypes)},
                         {QStringLiteral("_rels/.rels"), QString::fromLatin1(RootRels)},
                         {QStringLiteral("xl/workbook.xml"), QString::fromLatin1(WorkbookXml)},
                         {QStringLiteral("xl/_rels/workbook.xml.rels"), QString::fromLatin1(WorkbookRels)},
                         {QStringLiteral("xl/worksheets/sheet1.xml"), SheetXml(sheetData)}},
                        stored);
}
