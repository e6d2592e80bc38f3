#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Writes a table as a new workbook in the program's temporary folder and returns its
// path. rows: the table's rows in order, each a list of field values (numbers stay
// numbers). headers: header i (from 1) heads column i and its count n (1 to 26) is the
// number of columns written; position 0 is not written. The first sheet is named
// sheetName ("VAD Data" when empty) and carries the sheet-level name "Data" over the
// written values. Throws AppError when the table cannot be written; no file is left then.
QString ExportArrayToExcel(const QList<QVariantList>& rows, const QString& sheetName, const QStringList& headers);

// The same, into a given file.
void WriteTableWorkbook(const QString& path, const QList<QVariantList>& rows, const QString& sheetName,
                        const QStringList& headers);

// The last workbook written by any window; "Open Excel" opens it.
QString& gExcelFile();
