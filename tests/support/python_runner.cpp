/*
 * Runs Python helpers in a child process and hands their printed JSON back to the tests. Both
 * workbook writers wrap the caller's body between a fixed opening and a fixed ending, pass the
 * target path as the script's one argument, and go through RunPythonJson. The ending prints its ok
 * mark after the file is saved, so true means that the whole script ran to its end.
 */
#include "tests/support/python_runner.h"

#include <QJsonObject>
#include <QProcess>

QJsonDocument RunPythonJson(const QString& script, const QStringList& args) {
    QProcess python;
    // After -c the first of args is sys.argv[1] in the script. No shell is involved, so a path
    // with spaces needs no quoting.
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    // The bound only ends a helper that hangs: a large workbook takes minutes on a busy machine.
    if (!python.waitForFinished(600000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        // Reached also when python3 cannot start or the wait runs out; a process still running is
        // then killed as the local QProcess is destroyed.
        qWarning("python failed: %s", python.readAllStandardError().constData());
        return {};
    }
    // The whole output must be one JSON document: a body that prints a line of its own makes the
    // parse fail and gives a null document.
    return QJsonDocument::fromJson(python.readAllStandardOutput());
}

bool WriteWorkbookWithOpenpyxl(const QString& path, const QString& body) {
    // The body stands at the script's top level, so its first line must not be indented.
    const QString script = QStringLiteral("import sys, json, openpyxl\n"
                                          "from openpyxl.styles import Font, PatternFill, Alignment, Protection\n"
                                          "from openpyxl.workbook.defined_name import DefinedName\n"
                                          "wb = openpyxl.Workbook()\n"
                                          "ws = wb.active\n") +
                           body + QStringLiteral("\nwb.save(sys.argv[1])\nprint(json.dumps({\"ok\": True}))\n");
    // A null document yields an empty object, whose missing ok reads as false, so each failure
    // ends here as false.
    return RunPythonJson(script, {path}).object().value(QLatin1String("ok")).toBool();
}

bool WriteWorkbookPackage(const QString& path, const QString& body) {
    // sheet and strings insert their text unescaped: a body must write &amp; itself, or may leave
    // the XML broken on purpose. A part deleted from the dictionary is not written, and bytes go
    // in unencoded.
    const QString script = QStringLiteral(R"PY(import sys, json, zipfile
NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
PKG = 'http://schemas.openxmlformats.org/package/2006/relationships'
DECL = '<?xml version="1.0" encoding="UTF-8"?>'
def sheet(data, head=''):
    return DECL + head + '<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (NS, data)
def strings(items, head=''):
    return DECL + head + '<sst xmlns="%s">%s</sst>' % (NS, ''.join('<si><t>%s</t></si>' % i for i in items))
parts = {
    '[Content_Types].xml': DECL + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="xml" ContentType="application/xml"/></Types>',
    '_rels/.rels': DECL + '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" '
        'Target="xl/workbook.xml"/></Relationships>' % (PKG, REL),
    'xl/workbook.xml': DECL + '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Sheet" sheetId="1" '
        'r:id="rId1"/></sheets></workbook>' % (NS, REL),
    'xl/_rels/workbook.xml.rels': DECL + '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/worksheet" '
        'Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="%s/sharedStrings" '
        'Target="sharedStrings.xml"/></Relationships>' % (PKG, REL, REL),
    'xl/worksheets/sheet1.xml': sheet(''),
    'xl/sharedStrings.xml': strings([]),
}
)PY") + body + QStringLiteral(R"PY(
z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)
for name, data in parts.items():
    z.writestr(name, data.encode('utf-8') if isinstance(data, str) else data)
z.close()
print(json.dumps({"ok": True}))
)PY");
    return RunPythonJson(script, {path}).object().value(QLatin1String("ok")).toBool();
}
