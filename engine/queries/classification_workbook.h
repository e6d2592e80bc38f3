#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <array>

// One row of a classification workbook: columns A, B and C; and its headings.
using ClassificationRow = std::array<QVariant, 3>;
using ClassificationHeadings = std::array<QString, 3>;

// The headings of a classification of codes, digits and descriptions: those the import
// of the user-defined classification reads.
inline const ClassificationHeadings kCodeDigitDescription{QStringLiteral("Code"), QStringLiteral("Digit"),
                                                          QStringLiteral("Description")};

// Writes the classification workbook: one sheet of that name; the headings in A1 to C1
// in bold Times New Roman 11, centred; the rows from row 2 on (column A as text, aligned
// right, so that codes keep their leading zeros and dots; numbers elsewhere stay numbers;
// Null and empty texts leave the cell empty); the sheet's name "Data" over the rows
// written, A2 to C(n + 1); columns A to D 15, 60, 20 and 10 wide. Throws AppError when
// the workbook cannot be written, and leaves no file then.
void WriteClassificationWorkbook(const QString& path, const QString& sheetName, const ClassificationHeadings& headings,
                                 const QList<ClassificationRow>& rows);
