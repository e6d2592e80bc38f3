#include "tests/support/python_runner.h"

#include <QJsonObject>
#include <QProcess>

QJsonDocument RunPythonJson(const QString& script, const QStringList& args) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        qWarning("python failed: %s", python.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput());
}

bool WriteWorkbookWithOpenpyxl(const QString& path, const QString& body) {
    const QString script = QStringLiteral("import sys, json, openpyxl\n"
                                          "from openpyxl.styles import Font, PatternFill, Alignment, Protection\n"
                                          "from openpyxl.workbook.defined_name import DefinedName\n"
                                          "wb = openpyxl.Workbook()\n"
                                          "ws = wb.active\n") +
                           body + QStringLiteral("\nwb.save(sys.argv[1])\nprint(json.dumps({\"ok\": True}))\n");
    return RunPythonJson(script, {path}).object().value(QLatin1String("ok")).toBool();
}
