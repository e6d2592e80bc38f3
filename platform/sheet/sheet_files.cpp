#include "platform/sheet/sheet_files.h"

#include "platform/sheet/sheet_book.h"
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

QByteArray TextOfActiveSheet(const SheetBook& book) {
    const int sheet = book.activeSheet();
    const QList<QVariantList> rows = book.copyToArray(sheet, 1, 1, book.lastRow(sheet), book.lastCol(sheet));
    return EncodeTabText(rows).toUtf8();
}

bool ReadText(const QByteArray& bytes, SheetBook* book, QString* error) {
    if (bytes.contains('\0')) {
        *error = QStringLiteral("the file is no text file");
        return false;
    }
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (utf8.hasError())
        text = QString::fromLatin1(data);  // older files in a single-byte code page
    const QList<QVariantList> rows = DecodeTabText(text);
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
    case SheetFileFormat::Text: return WriteBytes(path, TextOfActiveSheet(book), error);
    case SheetFileFormat::Xlsx: {
        QByteArray bytes;
        return EncodeXlsxBook(book, &bytes, error) && WriteBytes(path, bytes, error);
    }
    case SheetFileFormat::Native: return WriteBytes(path, EncodeNativeBook(book), error);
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
    if (!ReadBytes(path, MaxTextBytes, &bytes, error) || !ReadText(bytes, book, error))
        return false;
    *format = SheetFileFormat::Text;
    return true;
}
