#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <array>

// One row of a classification workbook: columns A, B and C.
using ClassificationRow = std::array<QVariant, 3>;

// Writes the classification workbook: one sheet of that name; "Code", "Description" and
// "Parent" in A1 to C1 in bold Times New Roman 11, centred; the rows from row 2 on
// (column A as text, aligned right, so that codes keep their leading zeros and dots;
// numbers elsewhere stay numbers; Null and empty texts leave the cell empty); the
// sheet's name "Data" over A2 to D(n + 1); columns A to D 15, 60, 20 and 10 wide.
// Throws AppError when the workbook cannot be written, and leaves no file then.
void WriteClassificationWorkbook(const QString& path, const QString& sheetName, const QList<ClassificationRow>& rows);
