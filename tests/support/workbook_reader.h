#pragma once

#include <QJsonObject>
#include <QString>

// Reads a workbook back with an independent reader (Debian's python3-openpyxl):
// {"sheets": [names], "rows": [[values of the first sheet, row by row]],
//  "names": {name: reference}, "a1bold": bool, "a1font": text, "a1size": number,
//  "dwidth": number, "c2align": text}. Empty object when the reader fails.
QJsonObject ReadWorkbook(const QString& path);
