#pragma once

#include <QByteArray>
#include <QString>

class SheetBook;

// The most cells a native file may hold, over all its sheets: more would take more memory
// than a worksheet is allowed. Files that declare more are refused before any is read.
constexpr qint64 MaxNativeCells = 4'000'000;
// The cells a native file of the book would hold.
qint64 NativeBookCells(const SheetBook& book);

// The native worksheet file (".vws"): a header with a magic text, the format version, the
// body's length and its CRC-32, then the body: formats, sheets, cells and settings.
QByteArray EncodeNativeBook(const SheetBook& book);
// Reads a whole file's bytes into a new book; false with *error when the bytes are not a
// sound native file of a version this program knows.
bool DecodeNativeBook(const QByteArray& bytes, SheetBook* book, QString* error);
bool IsNativeBookHeader(const QByteArray& start);
