#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class EngineHost;

// A table handed to the writer a row at a time: row(i), for i from 0 to count - 1, gives
// row i's field values (numbers stay numbers). The writer asks for each row once, in
// order, on a thread of its own, so a long table is never held whole a second time;
// what row reads must stay unchanged until the export returns.
struct TableRows {
    int count = 0;
    std::function<QVariantList(int)> row;
};

// Writes a table as a new workbook in the program's temporary folder and returns its
// path. headers: header i (from 1) heads column i and its count n (1 to the 16,384
// columns of a sheet) is the number of columns written; position 0 is not written. The first sheet is named
// sheetName ("VAD Data" when empty) and carries the sheet-level name "Data" over the
// written values. Throws AppError when the table cannot be written; no file is left then.
// A long write shows its progress through host, and closing that window stops it: the
// path is then empty and no file is left either.
QString ExportArrayToExcel(EngineHost& host, const TableRows& rows, const QString& sheetName,
                           const QStringList& headers);
// The same for rows held in a list.
QString ExportArrayToExcel(EngineHost& host, const QList<QVariantList>& rows, const QString& sheetName,
                           const QStringList& headers);

// The same, into a given file.
void WriteTableWorkbook(const QString& path, const TableRows& rows, const QString& sheetName,
                        const QStringList& headers);
void WriteTableWorkbook(const QString& path, const QList<QVariantList>& rows, const QString& sheetName,
                        const QStringList& headers);

// The last workbook written by any window; "Open Excel" opens it.
QString& gExcelFile();
