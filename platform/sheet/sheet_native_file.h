#pragma once

#include <QByteArray>
#include <QString>

class SheetBook;

// The native worksheet file (".vws"): a header with a magic text, the format version, the
// body's length and its CRC-32, then the body: formats, sheets, cells and settings.
QByteArray EncodeNativeBook(const SheetBook& book);
// Reads a whole file's bytes into a new book; false with *error when the bytes are not a
// sound native file of a version this program knows.
bool DecodeNativeBook(const QByteArray& bytes, SheetBook* book, QString* error);
bool IsNativeBookHeader(const QByteArray& start);
