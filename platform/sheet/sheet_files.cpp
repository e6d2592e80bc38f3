#include "platform/sheet/sheet_files.h"

#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_data.h"
#include "platform/sheet/sheet_native_file.h"
#include "platform/sheet/sheet_text.h"
#include "platform/sheet/sheet_xlsx_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Larger files are refused before they are read.
constexpr qint64 MaxTextBytes = qint64(64) << 20;
constexpr qint64 MaxNativeBytes = qint64(512) << 20;
constexpr qint64 MaxTextCells = 4'000'000;
const QString kWiderFormats = QStringLiteral("a workbook (.xlsx) or a worksheet file (.vws)");

bool WriteBytes(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool ReadBytes(const QString& path, qint64 max, QByteArray* bytes, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.size() > max) {
        *error = QStringLiteral("the file is larger than %1 MB").arg(max >> 20);
        return false;
    }
    *bytes = file.read(max + 1);
    if (bytes->size() > max) {
        *error = QStringLiteral("the file is larger than %1 MB").arg(max >> 20);
        return false;
    }
    return true;
}

// Why a save was refused before anything was written: the file would hold more than
// this program reads back from a file of that kind.
// Why a save was refused before anything was written: the file would hold more than
// this program reads back from a file of that kind.
QString TooLarge(const QString& file, const QString& amount, const QString& limit, const QString& instead) {
    return QStringLiteral("the sheet is too large for %1: it would hold %2, and this program reads no more than %3 "
                          "from such a file; save it as %4")
        .arg(file, amount, limit, instead);
}

QString Counted(qint64 n, const char* what) { return QStringLiteral("%L1 ").arg(n) + QLatin1String(what); }

// The active sheet row by row as its cells lie, each line up to its own last value, so
// that a ragged sheet needs no array as wide as its widest row times its length. Refused
// before anything is written when the text reader would not take the file back.
bool TextOfActiveSheet(const SheetBook& book, QByteArray* bytes, QString* error) {
    const int sheet = book.activeSheet();
    const SheetData& s = book.sheet(sheet);
    QHash<int, int> width;  // row -> its last column holding a value
    for (auto it = s.cells.cbegin(); it != s.cells.cend(); ++it)
        if (it.value().value.isValid()) {
            int& w = width[SheetData::rowOf(it.key())];
            w = std::max(w, SheetData::colOf(it.key()));
        }
    const int lastRow = book.lastRow(sheet);
    qint64 fields = 0;  // as the reader counts them: an empty line is one field
    for (int r = 1; r <= lastRow; ++r)
        fields += std::max(1, width.value(r));
    if (fields > MaxTextCells) {
        *error = TooLarge(QStringLiteral("a text file"), Counted(fields, "fields"), Counted(MaxTextCells, "fields"),
                          kWiderFormats);
        return false;
    }
    QString text;
    bool tooLong = false;
    for (int r = 1; r <= lastRow && !tooLong; ++r) {
        QVariantList row(width.value(r));
        for (int c = 1; c <= row.size(); ++c)
            row[c - 1] = s.value(r, c);
        AppendTabRow(text, row);
        tooLong = text.size() > MaxTextBytes;
    }
    if (!tooLong)
        *bytes = text.toUtf8();
    if (tooLong || bytes->size() > MaxTextBytes) {
        bytes->clear();
        const QString limit = QStringLiteral("%1 MB").arg(MaxTextBytes >> 20);
        *error = TooLarge(QStringLiteral("a text file"), QStringLiteral("more than ") + limit, limit, kWiderFormats);
        return false;
    }
    return true;
}

// Takes the bytes over and lets them go once decoded: a large file is not kept twice.
bool ReadText(QByteArray data, SheetBook* book, QString* error) {
    if (data.contains('\0')) {
        *error = QStringLiteral("the file is no text file");
        return false;
    }
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (utf8.hasError())
        text = QString::fromLatin1(data);  // older files in a single-byte code page
    data = QByteArray();
    const QList<QVariantList> rows = DecodeTabText(text);
    text = QString();
    qint64 cells = 0;
    int width = 0;
    for (const QVariantList& row : rows) {
        cells += row.size();
        width = std::max(width, int(row.size()));
    }
    if (rows.size() > CellAddress::MaxRow || width > CellAddress::MaxCol || cells > MaxTextCells) {
        *error = QStringLiteral("the file holds more cells than a sheet");
        return false;
    }
    SheetBook loaded;
    if (!rows.isEmpty())
        loaded.copyFromArray(1, 1, 1, int(rows.size()), std::max(width, 1), rows);
    book->assign(loaded);
    return true;
}

}  // namespace

QString SheetFileSuffix(int format) {
    switch (format) {
    case SheetFileFormat::Text: return QStringLiteral(".txt");
    case SheetFileFormat::Xlsx: return QStringLiteral(".xlsx");
    case SheetFileFormat::Native: return QStringLiteral(".vws");
    default: return {};
    }
}

int SheetFileFormatOfName(const QString& path) {
    const QString suffix = QStringLiteral(".") + QFileInfo(path).suffix().toLower();
    for (int f : {SheetFileFormat::Text, SheetFileFormat::Xlsx, SheetFileFormat::Native})
        if (SheetFileSuffix(f) == suffix)
            return f;
    return 0;
}

bool SaveSheetBook(const SheetBook& book, const QString& path, int format, QString* error) {
    switch (format) {
    case SheetFileFormat::Text: {
        QByteArray bytes;
        return TextOfActiveSheet(book, &bytes, error) && WriteBytes(path, bytes, error);
    }
    case SheetFileFormat::Xlsx: {
        QByteArray bytes;
        return EncodeXlsxBook(book, &bytes, error) && WriteBytes(path, bytes, error);
    }
    case SheetFileFormat::Native: {
        const qint64 cells = NativeBookCells(book);
        if (cells > MaxNativeCells) {
            *error = TooLarge(QStringLiteral("a worksheet file"), Counted(cells, "cells"),
                              Counted(MaxNativeCells, "cells"), QStringLiteral("a workbook (.xlsx)"));
            return false;
        }
        return WriteBytes(path, EncodeNativeBook(book), error);
    }
    default: *error = QStringLiteral("the file format %1 is not known").arg(format); return false;
    }
}

bool LoadSheetBook(SheetBook* book, const QString& path, int* format, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray start = file.read(8);
    file.close();
    if (start.startsWith("PK\x03\x04")) {
        SheetBook loaded;
        if (!ReadXlsxBook(path, &loaded, error))
            return false;
        book->assign(loaded);
        *format = SheetFileFormat::Xlsx;
        return true;
    }
    if (start == QByteArray::fromHex("D0CF11E0A1B11AE1")) {
        *error = QStringLiteral("the file is an old Excel workbook (.xls); save it as an .xlsx workbook first");
        return false;
    }
    QByteArray bytes;
    if (IsNativeBookHeader(start)) {
        SheetBook loaded;
        if (!ReadBytes(path, MaxNativeBytes, &bytes, error) || !DecodeNativeBook(bytes, &loaded, error))
            return false;
        book->assign(loaded);
        *format = SheetFileFormat::Native;
        return true;
    }
    if (!ReadBytes(path, MaxTextBytes, &bytes, error) || !ReadText(std::move(bytes), book, error))
        return false;
    *format = SheetFileFormat::Text;
    return true;
}
