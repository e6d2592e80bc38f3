#pragma once

#include <QString>
#include <functional>

class SheetBook;

// The worksheet's file formats, by the codes the window keeps: tab-separated text of the
// active sheet, ".xlsx" workbooks, and the native versioned format that keeps everything
// the book holds (the one Save As offers first).
namespace SheetFileFormat {
constexpr int Text = 1;
constexpr int Xlsx = 2;
constexpr int Native = 3;
}  // namespace SheetFileFormat

// ".txt", ".xlsx" or ".vws"; empty for an unknown code.
QString SheetFileSuffix(int format);
// The format a file name's suffix stands for, 0 when none.
int SheetFileFormatOfName(const QString& path);

// Asked between the pieces of a file being read (a megabyte of a text file, each stage
// of the others): false stops the read.
using SheetFileGoing = std::function<bool()>;

// Writes the book; the file is replaced only once the new one is complete, so a failed
// save, or one stopped by going (asked between a megabyte written and the next), leaves
// what was there. False with *error saying why.
bool SaveSheetBook(const SheetBook& book, const QString& path, int format, QString* error,
                   const SheetFileGoing& going = {});

// Reads a file of any of the formats (known by its content) into the book, which takes
// it over only when the whole file has been read: a file that is malformed, truncated or
// too large, or a read stopped by going, leaves the book as it was. *format receives the
// file's format code.
bool LoadSheetBook(SheetBook* book, const QString& path, int* format, QString* error, const SheetFileGoing& going = {});
