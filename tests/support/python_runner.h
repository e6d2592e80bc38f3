#pragma once

#include <QJsonDocument>
#include <QString>
#include <QStringList>

// Runs a Python script with the system's interpreter (where Debian's python3-openpyxl
// lives) and returns what it prints as JSON; a null document when it fails.
QJsonDocument RunPythonJson(const QString& script, const QStringList& args);

// Writes a workbook with openpyxl: body is Python code that fills the workbook `wb`
// (openpyxl.Workbook(), its first sheet `ws`); the workbook is then saved to path.
bool WriteWorkbookWithOpenpyxl(const QString& path, const QString& body);
