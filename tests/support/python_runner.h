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

// Writes a workbook package by hand with Python's zipfile, for files no writer would
// make: body is Python code that may change `parts` (part name -> text or bytes), which
// starts as a workbook of one sheet "Sheet" with a shared-strings part. Helpers:
// sheet(data, head='') is a worksheet part around the sheetData XML `data`, and
// strings(items, head='') a shared-strings part; head goes between the XML declaration
// and the root element.
bool WriteWorkbookPackage(const QString& path, const QString& body);
