/*
 * Turns a whole workbook into one block of bytes and back. Encoding writes the body first, since
 * the header in front of it carries the body's length and checksum. Decoding checks the header and
 * checksum, then reads the body through one reader whose failure mark stays set, so a long run of
 * reads can be judged by a single test at the end. The writer and the reader share no layout
 * table: both must name the same fields in the same order and widths, with version tests for what
 * older files lack. The target book is touched only after the whole body has passed.
 */
#include "platform/sheet/sheet_native_file.h"

#include "platform/sheet/cell_value.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/xlsx_date_system.h"

#include <QDataStream>
#include <QIODevice>
#include <zlib.h>

namespace {

// The length is given because the literal is compared as 8 raw bytes: five letters, a carriage
// return, a line feed and 0x1A. HeaderSize counts on that 8.
const QByteArray Magic("VADWS\r\n\x1a", 8);
// Version 2 keeps each cell's formula and error values, version 3 each sheet's own
// protection, visibility, print titles, array formulas and names and the book's date system
// and names, version 4 a 1904 book's numbers in its own days; older files are still read.
constexpr quint32 Version = 4;
// Magic 8, version 4, body length 8 and CRC 4 make 24 bytes; the body starts at offset 24.
constexpr int HeaderSize = 8 + 4 + 8 + 4;

// These numbers are stored in front of each cell's value, so existing ones must keep their
// meaning. A new kind needs a new number and a higher Version, because the decoder fails on a
// number it does not know.
enum ValueType : quint8 { None = 0, Number = 1, Text = 2, Boolean = 3, Error = 4 };
// Bits of one stored byte: a bold, locked cell format with a fill gives 1 + 8 + 32 = 41. HasColor
// and HasFill tell a real colour from the 0 written in the place of an invalid one.
enum FormatFlags : quint8 { Bold = 1, Italic = 2, Underline = 4, Locked = 8, HasColor = 16, HasFill = 32 };

// The inner call with a null pointer is zlib's way to get the starting value. Writer and reader
// both use this function on the body alone, so the header's own bytes are not covered.
quint32 Crc(const QByteArray& data) {
    return quint32(crc32(crc32(0L, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

// Stored as a 32-bit byte count and the UTF-8 bytes; a null byte array is stored as the count
// 0xFFFFFFFF with no bytes, which BodyReader::text() reads back as a null string.
void Put(QDataStream& out, const QString& text) { out << text.toUtf8(); }

void PutRange(QDataStream& out, const CellRange& r) {
    out << qint32(r.row1) << qint32(r.col1) << qint32(r.row2) << qint32(r.col2);
}

// A pair takes at least 8 bytes, two length fields with empty texts. BodyReader::attributes()
// bounds the count by that figure, so a change of layout here must be followed there.
void PutAttributes(QDataStream& out, const QList<std::pair<QString, QString>>& attributes) {
    out << quint32(attributes.size());
    for (const auto& [name, value] : attributes) {
        Put(out, name);
        Put(out, value);
    }
}

void PutNames(QDataStream& out, const QList<DefinedBookName>& names) {
    out << quint32(names.size());
    for (const DefinedBookName& n : names) {
        Put(out, n.name);
        Put(out, n.reference);
        out << quint8(n.hidden ? 1 : 0);
    }
}

// What version 3 adds to a sheet, after its cells.
void PutSheetParts(QDataStream& out, const SheetData& s) {
    // From here on the order mirrors BodyReader::sheetParts() field for field. Nothing in the
    // bytes names a field, so one added or moved on one side alone shifts whatever is read after
    // it.
    out << quint8(s.protection.on ? 1 : 0);
    PutAttributes(out, s.protection.attributes);
    out << quint8(s.visibility);
    PutRange(out, s.printTitleRows);
    PutRange(out, s.printTitleCols);
    out << quint32(s.arrays.size());
    for (const ArrayFormula& a : s.arrays) {
        PutRange(out, a.range);
        Put(out, a.formula);
    }
    PutNames(out, s.names);
    out << quint32(s.merges.size());
    for (const CellRange& m : s.merges)
        PutRange(out, m);
    PutRange(out, s.autoFilter);
    out << qint32(s.frozenRows) << qint32(s.frozenCols) << quint8(s.pageLayout.fitToPage ? 1 : 0);
    for (const auto* attributes : {&s.pageLayout.setup, &s.pageLayout.margins, &s.pageLayout.options})
        PutAttributes(out, *attributes);
    // A tab colour has no flag of its own: 0 means none. Opaque black is 0xFF000000 and so is
    // still told apart from it.
    out << quint32(s.tabColor.isValid() ? s.tabColor.rgba() : 0) << quint8(s.gridlinesHidden ? 1 : 0);
}

void PutMap(QDataStream& out, const QMap<int, int>& map) {
    out << quint32(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out << qint32(it.key()) << qint32(it.value());
}

// A QSet has no dependable order, so the members are sorted to keep the bytes the same for equal
// sets. PutMap needs no such step, as a QMap runs in key order.
void PutSet(QDataStream& out, const QSet<int>& set) {
    QList<int> sorted(set.cbegin(), set.cend());
    std::sort(sorted.begin(), sorted.end());
    out << quint32(sorted.size());
    for (int k : sorted)
        out << qint32(k);
}

// Reads the body with every count and index checked against what can be there.
class BodyReader {
public:
    // Only a reference to the body is kept for left(), so the array passed in must outlive the
    // reader. The stream version must equal the one EncodeNativeBook sets.
    explicit BodyReader(const QByteArray& body) : body_(body), in_(body) { in_.setVersion(QDataStream::Qt_6_0); }

    // Joins two kinds of failure: a value this class rejected, and a read past the end noted by
    // the stream. Neither is reset, so callers may read on and ask later, but loops ask at every
    // turn to stop early.
    bool ok() const { return ok_ && in_.status() == QDataStream::Ok; }
    qint64 left() const { return body_.size() - in_.device()->pos(); }

    qint32 i32() {
        qint32 v = 0;
        in_ >> v;
        return v;
    }
    // Refuses a count whose items could not fit in the bytes left, before anything is reserved or
    // looped over. With 100 bytes left and 13 for each item, 7 passes (91) and 8 fails (104). The
    // product is taken in 64 bits so that it cannot wrap. After a failure the result is 0, so
    // loops over it do not run.
    quint32 count(int minBytesEach) {
        quint32 n = 0;
        in_ >> n;
        if (qint64(n) * minBytesEach > left())
            ok_ = false;
        return ok_ ? n : 0;
    }
    quint8 u8() {
        quint8 v = 0;
        in_ >> v;
        return v;
    }
    double f64() {
        double v = 0;
        in_ >> v;
        return v;
    }
    // The length is compared with the bytes left before the buffer is made, so a wrong length
    // fails without a large allocation. The result owns its text and does not point into the body.
    QString text() {
        quint32 n = 0;
        in_ >> n;
        if (n == 0xFFFFFFFFu)
            return {};
        if (qint64(n) > left()) {
            ok_ = false;
            return {};
        }
        QByteArray bytes(qsizetype(n), Qt::Uninitialized);
        if (in_.readRawData(bytes.data(), int(n)) != int(n))
            ok_ = false;
        return QString::fromUtf8(bytes);
    }
    // Marks the failure but still returns the value as read. A result may be used as an index only
    // after ok() has been asked.
    int within(qint32 v, int low, int high) {
        if (v < low || v > high)
            ok_ = false;
        return v;
    }
    // All four numbers are read before any test, so the stream stays in step even for an empty
    // range. A first row of 0 means "no range" and is accepted only where the caller allows it;
    // otherwise the corners must be in order and inside the sheet.
    CellRange range(bool allowEmpty) {
        CellRange r;
        r.row1 = i32();
        r.col1 = i32();
        r.row2 = i32();
        r.col2 = i32();
        if (allowEmpty && r.row1 == 0)
            return CellRange();
        if (r.row1 < 1 || r.col1 < 1 || r.row2 > CellAddress::MaxRow || r.col2 > CellAddress::MaxCol ||
            r.row2 < r.row1 || r.col2 < r.col1)
            ok_ = false;
        return r;
    }
    void fail() { ok_ = false; }

    QList<std::pair<QString, QString>> attributes() {
        QList<std::pair<QString, QString>> out;
        const quint32 n = count(8);
        for (quint32 i = 0; i < n && ok(); ++i) {
            const QString name = text();
            out.append({name, text()});
        }
        return out;
    }
    QList<DefinedBookName> names() {
        QList<DefinedBookName> names;
        const quint32 n = count(9);
        for (quint32 i = 0; i < n && ok(); ++i) {
            DefinedBookName name;
            name.name = text();
            name.reference = text();
            name.hidden = u8() != 0;
            names.append(name);
        }
        return names;
    }
    // Runs only for version 3 and later, right after the sheet's cells. The sizes given to count()
    // are the smallest an item can take: 20 for an array formula is four 4-byte corners and a text
    // length, 16 for a merge is the corners alone.
    void sheetParts(SheetData& s) {
        s.protection.on = u8() != 0;
        s.protection.attributes = attributes();
        s.visibility = within(u8(), SheetVisibility::Visible, SheetVisibility::VeryHidden);
        s.printTitleRows = range(true);
        s.printTitleCols = range(true);
        const quint32 arrays = count(20);
        for (quint32 i = 0; i < arrays && ok(); ++i) {
            ArrayFormula a;
            a.range = range(false);
            a.formula = text();
            // Array formulas are found by their top left cell, so the key is rebuilt from the
            // range and is not stored by itself.
            s.arrays.insert(SheetData::key(a.range.row1, a.range.col1), a);
        }
        s.names = names();
        const quint32 merges = count(16);
        for (quint32 i = 0; i < merges && ok(); ++i)
            s.merges.append(range(false));
        s.autoFilter = range(true);
        // The limit is one less than the sheet's size, so at least one row, and below one column,
        // stays outside the frozen part.
        s.frozenRows = within(i32(), 0, CellAddress::MaxRow - 1);
        s.frozenCols = within(i32(), 0, CellAddress::MaxCol - 1);
        s.pageLayout.fitToPage = u8() != 0;
        for (auto* kept : {&s.pageLayout.setup, &s.pageLayout.margins, &s.pageLayout.options})
            *kept = attributes();
        // Colours are read as signed 32-bit numbers and cast back, which keeps the bits: opaque
        // red, 0xFFFF0000, arrives as -65536 and becomes the same colour again.
        const quint32 tab = quint32(i32());
        s.tabColor = tab != 0 ? QColor::fromRgba(tab) : QColor();
        s.gridlinesHidden = u8() != 0;
    }

private:
    const QByteArray& body_;
    QDataStream in_;
    bool ok_ = true;
};

}  // namespace

namespace NativeVersion3 {
namespace {

// A 1904 book of format 3 kept the numbers it shows as dates in the days of 1900: they go
// back to the book's own days, and its formulas, computed in the days of 1900, compute anew.
void DatesIn1904Days(SheetData* s, const QList<CellFormat>& formats) {
    // One answer for each format, asked for at its first use: -1 not yet known, 0 no date, 1 a
    // date. Many cells share few formats, so the format text is not examined for every cell.
    QList<int> showsDate(formats.size(), -1);
    for (quint64 key : s->cells.keys()) {
        if (!s->cells.formula(key).isEmpty()) {
            s->cells.replaceValue(key, QVariant());
            continue;
        }
        const QVariant v = s->cells.value(key);
        if (v.typeId() != QMetaType::Double)
            continue;
        // The format comes from the sheet and not from the cell's own field, which may be
        // NoFormat. The result indexes both lists, which is why this runs only after the body has
        // passed its checks.
        const int format = s->formatAt(SheetData::rowOf(key), SheetData::colOf(key));
        if (showsDate[format] < 0)
            showsDate[format] = ShowsDate(formats.at(format).numberFormat) ? 1 : 0;
        if (showsDate[format] == 1)
            s->cells.replaceValue(key, v.toDouble() - Days1900To1904);
    }
}

}  // namespace
}  // namespace NativeVersion3

bool IsNativeBookHeader(const QByteArray& start) { return start.startsWith(Magic); }

// Sheets are numbered from 1. The total is what DecodeNativeBook holds against MaxNativeCells, so
// a caller can learn beforehand whether a file of this book could be read back.
qint64 NativeBookCells(const SheetBook& book) {
    qint64 cells = 0;
    for (int i = 1; i <= book.sheetCount(); ++i)
        cells += book.sheet(i).cells.size();
    return cells;
}

// The formats go first because sheets and cells refer to them by their place in that list, and the
// decoder checks those places against its length. The inner block ends the stream before the body
// is measured and summed.
QByteArray EncodeNativeBook(const SheetBook& book) {
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << quint32(book.formats().size());
        for (const CellFormat& f : book.formats()) {
            Put(out, f.numberFormat);
            Put(out, f.fontName);
            out << f.fontSize;
            const quint8 flags = (f.bold ? Bold : 0) | (f.italic ? Italic : 0) | (f.underline ? Underline : 0) |
                                 (f.locked ? Locked : 0) | (f.color.isValid() ? HasColor : 0) |
                                 (f.fill.isValid() ? HasFill : 0);
            out << flags << quint32(f.color.isValid() ? f.color.rgba() : 0)
                << quint32(f.fill.isValid() ? f.fill.rgba() : 0) << qint32(f.align) << qint32(f.languageFormatId)
                << quint8(f.strike ? 1 : 0) << qint32(f.vAlign) << quint8(f.wrap ? 1 : 0) << qint32(f.rotation)
                << qint32(f.indent);
            for (const CellBorder* b : {&f.left, &f.right, &f.top, &f.bottom})
                out << qint32(b->style) << quint32(b->color.isValid() ? b->color.rgba() : 0);
        }
        // Each sheet's protection follows it; this byte was the older files' one switch.
        out << qint32(book.activeSheet()) << quint8(0) << quint32(book.sheetCount());
        for (int i = 1; i <= book.sheetCount(); ++i) {
            const SheetData& s = book.sheet(i);
            Put(out, s.name);
            out << qint32(s.sheetFormat) << qint32(s.defaultColWidth) << qint32(s.defaultRowHeight)
                << qint32(s.viewScale) << quint8(s.selected ? 1 : 0);
            PutRange(out, s.printArea);
            out << quint32(s.selection.ranges.size());
            for (const CellRange& r : s.selection.ranges)
                PutRange(out, r);
            out << qint32(s.selection.activeRow) << qint32(s.selection.activeCol);
            PutMap(out, s.colFormats);
            PutMap(out, s.rowFormats);
            PutMap(out, s.colWidths);
            PutMap(out, s.rowHeights);
            PutSet(out, s.hiddenCols);
            PutSet(out, s.hiddenRows);
            // Cells in row order, so that equal books give equal files.
            QList<quint64> keys = s.cells.keys();
            std::sort(keys.begin(), keys.end());
            out << quint32(keys.size());
            for (quint64 key : keys) {
                const CellData c = s.cells.at(key);
                out << qint32(SheetData::rowOf(key)) << qint32(SheetData::colOf(key)) << qint32(c.format);
                // The stored kind follows the variant's type. Whatever is not empty, a truth
                // value, a text or an error is written as a double, so a whole number 5 held as an
                // int comes back as 5.0.
                switch (c.value.typeId()) {
                case QMetaType::UnknownType: out << quint8(None); break;
                case QMetaType::Bool: out << quint8(Boolean) << quint8(c.value.toBool() ? 1 : 0); break;
                case QMetaType::QString:
                    out << quint8(Text);
                    Put(out, c.value.toString());
                    break;
                default:
                    if (IsErrorValue(c.value)) {
                        out << quint8(Error);
                        Put(out, c.value.toString());
                    } else {
                        out << quint8(Number) << c.value.toDouble();
                    }
                }
                Put(out, c.formula);
            }
            PutSheetParts(out, s);
        }
        // The book's own date system and names close the body, after the last sheet. The decoder
        // expects no byte beyond them.
        out << quint8(book.fileParts().date1904 ? 1 : 0);
        PutNames(out, book.fileParts().names);
    }
    // The header is appended behind the magic text, and the body behind both. It holds whole
    // numbers only, whose form does not depend on the stream version, so none is set here or where
    // it is read.
    QByteArray file = Magic;
    QDataStream header(&file, QIODevice::Append);
    header << Version << quint64(body.size()) << Crc(body);
    return file + body;
}

// The caller must pass a valid error pointer, as each refusal writes to it without a test. On
// false the book is as it was, since its setters are called only after the last check.
bool DecodeNativeBook(const QByteArray& bytes, SheetBook* book, QString* error) {
    if (!IsNativeBookHeader(bytes) || bytes.size() < HeaderSize) {
        *error = QStringLiteral("the file is not a worksheet file of this program, or it is cut short");
        return false;
    }
    QDataStream header(bytes.mid(Magic.size(), HeaderSize - Magic.size()));
    quint32 version = 0, crc = 0;
    quint64 length = 0;
    header >> version >> length >> crc;
    if (version == 0) {
        *error = QStringLiteral("the file is damaged: its format number is 0, which no version of the program writes");
        return false;
    }
    // Tested before the length and checksum, so that a file from a newer program gets this message
    // even if its header goes on differently.
    if (version > Version) {
        *error = QStringLiteral("the file was written by a newer version of the program (format %1)").arg(version);
        return false;
    }
    // The body where it lies: a copy would double what a large file takes.
    const QByteArray body = QByteArray::fromRawData(bytes.constData() + HeaderSize, bytes.size() - HeaderSize);
    // A file cut short or with bytes added fails on the length, changed bytes on the checksum. The
    // raw view above stays valid only while the caller's bytes live, which covers this whole call.
    if (quint64(body.size()) != length || Crc(body) != crc) {
        *error = QStringLiteral("the file is damaged or cut short");
        return false;
    }

    BodyReader in(body);
    QList<CellFormat> formats;
    // Twenty bytes is below what a format of version 1 takes (29), so it is a floor that holds for
    // older files too and not the exact size.
    const quint32 nFormats = in.count(4 * 5);
    for (quint32 i = 0; i < nFormats && in.ok(); ++i) {
        CellFormat f;
        f.numberFormat = in.text();
        f.fontName = in.text();
        f.fontSize = in.f64();
        const quint8 flags = in.u8();
        const quint32 color = quint32(in.i32());
        const quint32 fill = quint32(in.i32());
        f.align = in.within(in.i32(), 1, 7);
        if (version >= 3) {
            f.languageFormatId = in.within(in.i32(), -1, 163);
            f.strike = in.u8() != 0;
            f.vAlign = in.within(in.i32(), VAlign::Bottom, VAlign::Distributed);
            f.wrap = in.u8() != 0;
            f.rotation = in.within(in.i32(), 0, 255);
            f.indent = in.within(in.i32(), 0, 250);
            for (CellBorder* b : {&f.left, &f.right, &f.top, &f.bottom}) {
                b->style = in.within(in.i32(), 0, 13);
                const quint32 color = quint32(in.i32());
                b->color = color != 0 ? QColor::fromRgba(color) : QColor();
            }
        }
        f.bold = flags & Bold;
        f.italic = flags & Italic;
        f.underline = flags & Underline;
        f.locked = flags & Locked;
        f.color = flags & HasColor ? QColor::fromRgba(color) : QColor();
        f.fill = flags & HasFill ? QColor::fromRgba(fill) : QColor();
        // Written as a negated "in range" so that a NaN, for which both comparisons are false, is
        // refused as well.
        if (!(f.fontSize > 0 && f.fontSize <= 409))
            in.fail();
        formats.append(f);
    }
    if (formats.isEmpty())
        in.fail();
    // The upper bound for every format index below is nf - 1. With no formats it would be -1, and
    // the check above has already failed the reader in that case.
    const int nf = int(formats.size());
    // Can be checked only at the end, when the number of sheets is known.
    const int active = in.i32();
    const bool isProtected = in.u8() != 0;
    const quint32 nSheets = in.count(4 * 10);
    std::vector<std::unique_ptr<SheetData>> sheets;
    QSet<QString> names;
    // An entry is two 4-byte numbers, hence 8. Should a key come twice, the later entry replaces
    // the earlier one.
    auto readMap = [&](QMap<int, int>& map, int maxKey, int low, int high) {
        const quint32 n = in.count(8);
        for (quint32 i = 0; i < n && in.ok(); ++i) {
            const int k = in.within(in.i32(), 1, maxKey);
            map.insert(k, in.within(in.i32(), low, high));
        }
    };
    auto readSet = [&](QSet<int>& set, int maxKey) {
        const quint32 n = in.count(4);
        for (quint32 i = 0; i < n && in.ok(); ++i)
            set.insert(in.within(in.i32(), 1, maxKey));
    };
    qint64 cellsRead = 0;
    for (quint32 i = 0; i < nSheets && in.ok(); ++i) {
        auto s = std::make_unique<SheetData>();
        s->name = in.text();
        // Names must differ without regard to case: "Data" and "data" in one book make the file
        // damaged.
        if (s->name.isEmpty() || names.contains(s->name.toLower()))
            in.fail();
        names.insert(s->name.toLower());
        s->sheetFormat = in.within(in.i32(), 0, nf - 1);
        s->defaultColWidth = in.within(in.i32(), 0, 255 * 256);
        s->defaultRowHeight = in.within(in.i32(), 0, 409 * 20);
        s->viewScale = in.within(in.i32(), 10, 400);
        s->selected = in.u8() != 0;
        s->printArea = in.range(true);
        const quint32 nRanges = in.count(16);
        // Drops whatever selection a new sheet starts with, so that only the stored ranges remain.
        // At least one must follow.
        s->selection.ranges.clear();
        for (quint32 r = 0; r < nRanges && in.ok(); ++r)
            s->selection.ranges.append(in.range(false));
        if (s->selection.ranges.isEmpty())
            in.fail();
        s->selection.activeRow = in.within(in.i32(), 1, CellAddress::MaxRow);
        s->selection.activeCol = in.within(in.i32(), 1, CellAddress::MaxCol);
        readMap(s->colFormats, CellAddress::MaxCol, 0, nf - 1);
        readMap(s->rowFormats, CellAddress::MaxRow, 0, nf - 1);
        readMap(s->colWidths, CellAddress::MaxCol, 0, 255 * 256);
        readMap(s->rowHeights, CellAddress::MaxRow, 0, 409 * 20);
        readSet(s->hiddenCols, CellAddress::MaxCol);
        readSet(s->hiddenRows, CellAddress::MaxRow);
        const quint32 nCells = in.count(13);
        // Checked before a cell is made: a file whose cells would not fit is refused at once.
        cellsRead += nCells;
        // The sum runs over the sheets: two sheets of 2,500,000 cells each pass singly, but the
        // second brings the total to 5,000,000 and is refused before its cells are reserved.
        if (cellsRead > MaxNativeCells) {
            *error = QStringLiteral("the file holds more than %L1 cells, more than a worksheet can take")
                         .arg(MaxNativeCells);
            return false;
        }
        s->cells.reserve(nCells);
        for (quint32 c = 0; c < nCells && in.ok(); ++c) {
            const int row = in.within(in.i32(), 1, CellAddress::MaxRow);
            const int col = in.within(in.i32(), 1, CellAddress::MaxCol);
            CellData cell;
            // A cell may have no format of its own, so the lower bound is NoFormat and not 0 as
            // for the sheet, its rows and its columns.
            cell.format = in.within(in.i32(), NoFormat, nf - 1);
            switch (in.u8()) {
            case None: break;
            case Number: cell.value = in.f64(); break;
            case Text: cell.value = in.text(); break;
            case Boolean: cell.value = in.u8() != 0; break;
            case Error:
                if (version < 2)
                    in.fail();
                cell.value = ErrorValue(in.text());
                break;
            default: in.fail();
            }
            // Version 1 cells end after the value. Reading a formula there would take the next
            // cell's row number for a text length.
            if (version >= 2)
                cell.formula = in.text();
            if (IsErrorValue(cell.value) && cell.formula.isEmpty())
                in.fail();  // errors come only from formulas
            s->cells.set(SheetData::key(row, col), cell);
        }
        if (version >= 3)
            in.sheetParts(*s);
        else
            s->protection.on = isProtected;  // the older files' one switch for every sheet
        sheets.push_back(std::move(s));
    }
    BookFileParts parts;
    if (version >= 3) {
        parts.date1904 = in.u8() != 0;
        parts.names = in.names();
    }
    // The one place where the failures gathered above are reported. Bytes left over count as
    // damage too, since they mean that the layout read is not the one written.
    if (!in.ok() || sheets.empty() || active < 1 || active > int(sheets.size()) || in.left() != 0) {
        *error = QStringLiteral("the file is damaged");
        return false;
    }
    // Version 3 alone needs this: older files do not store the date system, and version 4 already
    // holds the book's own days, so that a shift there would move its dates twice.
    if (version == 3 && parts.date1904)
        for (const auto& s : sheets)
            NativeVersion3::DatesIn1904Days(s.get(), formats);
    // From here nothing can fail. The sheets and parts are moved into the book and must not be
    // used afterwards; the changed mark is cleared last, so that a book just read does not count
    // as edited.
    book->setFileParts(std::move(parts));
    book->setSheets(std::move(sheets), formats, active);
    book->setChanged(false);
    return true;
}
