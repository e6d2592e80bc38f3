#include "platform/sheet/sheet_files.h"

#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_data.h"
#include "platform/sheet/sheet_native_file.h"
#include "platform/sheet/sheet_text.h"
#include "platform/sheet/sheet_xlsx_file.h"
#include "platform/sheet/text_file_pieces.h"
#include "platform/workbook/workbook_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Larger files are refused before they are read.
constexpr qint64 MaxTextBytes = qint64(64) << 20;
constexpr qint64 MaxNativeBytes = qint64(512) << 20;
constexpr qint64 MaxTextCells = 4'000'000;
// One text of a text file is bound as one of a workbook is.
constexpr qint64 MaxTextField = WorkbookLimits().maxPieceBytes;
const QString kWiderFormats = QStringLiteral("a workbook (.xlsx) or a worksheet file (.vws)");

QString Stopped() { return QStringLiteral("the work was stopped"); }

// Whether a read or a write may go on to its next piece; *error says why not.
bool GoesOn(const SheetFileGoing& going, QString* error) {
    if (!going || going())
        return true;
    *error = Stopped();
    return false;
}

// Bytes written at once, and rows of a sheet turned into text, between two questions
// whether to go on.
constexpr qint64 WritePiece = qint64(1) << 20;
constexpr int TextRowsPiece = 16'384;

// Every byte, a short write continued, a piece at a time; the first failure with its
// reason.
bool WriteAll(QIODevice& device, const QByteArray& bytes, QString* error, const SheetFileGoing& going) {
    qint64 done = 0;
    while (done < bytes.size()) {
        if (!GoesOn(going, error))
            return false;
        const qint64 written = device.write(bytes.constData() + done, std::min(WritePiece, bytes.size() - done));
        if (written <= 0) {
            *error = device.errorString();
            return false;
        }
        done += written;
    }
    return true;
}

bool WriteBytes(const QString& path, const QByteArray& bytes, QString* error, const SheetFileGoing& going) {
    QSaveFile file(path);
    // Unbuffered: a write the disk cannot take (a full disk) fails here with its reason.
    // A buffered one fails only as the file is committed, which then loses the reason and
    // may even replace the old file with an empty one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    if (!WriteAll(file, bytes, error, going)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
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
bool TextOfActiveSheet(const SheetBook& book, QByteArray* bytes, QString* error, const SheetFileGoing& going) {
    const int sheet = book.activeSheet();
    const SheetData& s = book.sheet(sheet);
    QHash<int, int> width;  // row -> its last column holding a value
    s.cells.forEachKey([&](quint64 key) {
        if (s.cells.value(key).isValid()) {
            int& w = width[SheetData::rowOf(key)];
            w = std::max(w, SheetData::colOf(key));
        }
    });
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
        if (r % TextRowsPiece == 0 && !GoesOn(going, error))
            return false;
        QVariantList row(width.value(r));
        for (int c = 1; c <= row.size(); ++c) {
            row[c - 1] = s.value(r, c);
            if (row[c - 1].typeId() == QMetaType::QString && row[c - 1].toString().size() > MaxTextField) {
                const QString limit = QStringLiteral("%1 MB").arg(MaxTextField >> 20);
                *error = TooLarge(QStringLiteral("a text file"),
                                  QStringLiteral("a text of more than %1 in %2").arg(limit, CellAddress::CellRef(r, c)),
                                  limit + QStringLiteral(" in one text"), QStringLiteral("a worksheet file (.vws)"));
                return false;
            }
        }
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

// The file is read in pieces, twice (to count, then to read), and its cells go straight
// into the sheet the book then takes over: no more than a piece of its text is in memory.
bool ReadText(const QString& path, SheetBook* book, QString* error, const SheetFileGoing& going) {
    TextFilePieces file(going);
    if (!file.open(path, MaxTextBytes, error))
        return false;
    auto sheet = std::make_unique<SheetData>();
    sheet->name = QStringLiteral("Sheet1");
    const TabTextRead read = DecodeTabText(
        [&] {
            file.rewind();
            return TabTextPieces([&](QString* piece) { return file.next(piece); });
        },
        {MaxTextField, CellAddress::MaxRow, CellAddress::MaxCol, MaxTextCells},
        [&](qint64 values) { sheet->cells.reserve(values); },
        [&](int row, int col, const QVariant& value) { sheet->cells.setValue(SheetData::key(row, col), value); });
    if (file.stopped()) {
        *error = Stopped();
        return false;
    }
    if (!file.failed().isEmpty()) {
        *error = file.failed();
        return false;
    }
    switch (read) {
    case TabTextRead::Whole: break;
    case TabTextRead::FieldTooLong:
        *error = QStringLiteral("the file holds a text longer than %1 MB").arg(MaxTextField >> 20);
        return false;
    case TabTextRead::TooManyRows:
        *error = QStringLiteral("the file holds more rows than a sheet (%L1)").arg(CellAddress::MaxRow);
        return false;
    case TabTextRead::TooManyColumns:
        *error = QStringLiteral("the file holds more columns than a sheet (%L1)").arg(CellAddress::MaxCol);
        return false;
    case TabTextRead::TooManyCells: *error = QStringLiteral("the file holds more cells than a sheet"); return false;
    }
    book->setProtected(false);
    std::vector<std::unique_ptr<SheetData>> sheets;
    sheets.push_back(std::move(sheet));
    book->setSheets(std::move(sheets), {}, 1);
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

bool SaveSheetBook(const SheetBook& book, const QString& path, int format, QString* error,
                   const SheetFileGoing& going) {
    switch (format) {
    case SheetFileFormat::Text: {
        QByteArray bytes;
        return TextOfActiveSheet(book, &bytes, error, going) && WriteBytes(path, bytes, error, going);
    }
    case SheetFileFormat::Xlsx: {
        QByteArray bytes;
        return EncodeXlsxBook(book, &bytes, error) && WriteBytes(path, bytes, error, going);
    }
    case SheetFileFormat::Native: {
        const qint64 cells = NativeBookCells(book);
        if (cells > MaxNativeCells) {
            *error = TooLarge(QStringLiteral("a worksheet file"), Counted(cells, "cells"),
                              Counted(MaxNativeCells, "cells"), QStringLiteral("a workbook (.xlsx)"));
            return false;
        }
        return WriteBytes(path, EncodeNativeBook(book), error, going);
    }
    default: *error = QStringLiteral("the file format %1 is not known").arg(format); return false;
    }
}

bool LoadSheetBook(SheetBook* book, const QString& path, int* format, QString* error, const SheetFileGoing& going) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray start = file.read(8);
    file.close();
    if (start.startsWith("PK\x03\x04")) {
        SheetBook loaded;
        if (!GoesOn(going, error) || !ReadXlsxBook(path, &loaded, error) || !GoesOn(going, error))
            return false;
        book->takeOver(loaded);
        *format = SheetFileFormat::Xlsx;
        return true;
    }
    if (start == QByteArray::fromHex("D0CF11E0A1B11AE1")) {
        *error = QStringLiteral("the file is an old Excel workbook (.xls); save it as an .xlsx workbook first");
        return false;
    }
    // A name that promises a workbook or a worksheet file is not read as text.
    const int named = SheetFileFormatOfName(path);
    if (named == SheetFileFormat::Xlsx) {
        *error = QStringLiteral("the file is no workbook: its name ends in .xlsx, but it holds no .xlsx workbook");
        return false;
    }
    if (named == SheetFileFormat::Native && !IsNativeBookHeader(start)) {
        *error = QStringLiteral("the file is no worksheet file: its name ends in .vws, but it holds none");
        return false;
    }
    QByteArray bytes;
    if (IsNativeBookHeader(start)) {
        SheetBook loaded;
        if (!GoesOn(going, error) || !ReadBytes(path, MaxNativeBytes, &bytes, error) || !GoesOn(going, error) ||
            !DecodeNativeBook(bytes, &loaded, error) || !GoesOn(going, error))
            return false;
        book->takeOver(loaded);
        *format = SheetFileFormat::Native;
        return true;
    }
    if (!ReadText(path, book, error, going))
        return false;
    *format = SheetFileFormat::Text;
    return true;
}
