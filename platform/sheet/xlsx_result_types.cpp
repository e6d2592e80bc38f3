/*
 * Changes the type of listed formula cells in a finished xlsx archive by copying it, part by part,
 * into a second archive that then takes the first one's name. The cells are sorted and grouped by
 * sheet beforehand, because the edit of a sheet's XML only moves forward through the text. A part
 * without listed cells travels as its raw compressed bytes, while a sheet with some is held in
 * memory whole for the edit. The file at the given path is not touched until the copy is complete
 * and closed.
 */
#include "platform/sheet/xlsx_result_types.h"

#include "platform/workbook/cell_address.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace {

// The sheet part's cells of the list, typed: in each, t="str" becomes t="e" or t="b"
// and a Boolean's TRUE or FALSE becomes 1 or 0. The writer writes cells in the order of
// their rows and columns, and the list comes in that order.
QByteArray Typed(const QByteArray& xml, const QList<TypedResult>& cells) {
    QByteArray out;
    out.reserve(xml.size());
    qsizetype done = 0;
    for (const TypedResult& cell : cells) {
        // The closing quote belongs to the search: without it, A1 would also match the start of
        // A10.
        const QByteArray start = "<c r=\"" + CellAddress::CellRef(cell.row, cell.col).toLatin1() + '"';
        const qsizetype at = xml.indexOf(start, done);
        // A cell that is not found leaves done where it was, so the cells after it can still be
        // found.
        if (at < 0)
            continue;
        const qsizetype end = xml.indexOf("</c>", at);
        if (end < 0)
            continue;
        // Only this one cell's text is edited, up to but without its closing tag, which goes out
        // with the next stretch.
        QByteArray element = xml.mid(at, end - at);
        element.replace(" t=\"str\"", cell.isError ? " t=\"e\"" : " t=\"b\"");
        if (!cell.isError)
            element.replace("<v>TRUE</v>", "<v>1</v>").replace("<v>FALSE</v>", "<v>0</v>");
        out += xml.mid(done, at - done);
        out += element;
        done = end;
    }
    out += xml.mid(done);
    return out;
}

// The sheet number of a worksheet part ("xl/worksheets/sheet3.xml" is 3), 0 for any other part.
int SheetOfPart(const QString& name) {
    static const QRegularExpression part(QStringLiteral("^xl/worksheets/sheet(\\d+)\\.xml$"));
    const QRegularExpressionMatch m = part.match(name);
    // Sheets count from 1, so 0 stands for no sheet in the list.
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Copies every part of one archive into another, as it is or (sheets with cells listed)
// inflated, typed and deflated again.
bool CopyParts(unzFile in, zipFile out, const QHash<int, QList<TypedResult>>& bySheet) {
    for (int r = unzGoToFirstFile(in); r == UNZ_OK; r = unzGoToNextFile(in)) {
        unz_file_info64 info{};
        char name[512];
        if (unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        const int sheet = SheetOfPart(QString::fromUtf8(name));
        const bool retyped = bySheet.contains(sheet);
        int method = 0, level = 0;
        // The last argument asks for raw bytes (1) or inflated ones (0); method and level are kept
        // to describe the raw bytes again in the copy.
        if (unzOpenCurrentFile2(in, &method, &level, retyped ? 0 : 1) != UNZ_OK)
            return false;
        QByteArray data;
        char buffer[65536];
        for (int n; (n = unzReadCurrentFile(in, buffer, sizeof buffer)) != 0;) {
            if (n < 0)
                return false;
            data.append(buffer, n);
        }
        if (unzCloseCurrentFile(in) != UNZ_OK)
            return false;
        zip_fileinfo zi{};
        zi.tmz_date.tm_year = 1980;
        if (retyped)
            data = Typed(data, bySheet.value(sheet));
        if (zipOpenNewFileInZip2_64(out, name, &zi, nullptr, 0, nullptr, 0, nullptr, retyped ? Z_DEFLATED : method,
                                    retyped ? Z_DEFAULT_COMPRESSION : level, retyped ? 0 : 1, 0) != ZIP_OK ||
            zipWriteInFileInZip(out, data.constData(), unsigned(data.size())) != ZIP_OK)
            return false;
        // For raw bytes minizip cannot work out the inflated size and checksum itself, so they
        // come from the source's entry.
        const int closed =
            retyped ? zipCloseFileInZip(out) : zipCloseFileInZipRaw64(out, info.uncompressed_size, info.crc);
        if (closed != ZIP_OK)
            return false;
    }
    return true;
}

}  // namespace

bool TypeFormulaResults(const QString& path, QList<TypedResult> cells, QString* error) {
    if (cells.isEmpty())
        return true;
    std::sort(cells.begin(), cells.end(), [](const TypedResult& a, const TypedResult& b) {
        return std::tie(a.sheet, a.row, a.col) < std::tie(b.sheet, b.row, b.col);
    });
    QHash<int, QList<TypedResult>> bySheet;
    for (const TypedResult& c : std::as_const(cells))
        bySheet[c.sheet].append(c);

    const QString typedPath = path + QStringLiteral(".typed");
    unzFile in = unzOpen64(QFile::encodeName(path).constData());
    zipFile out = in ? zipOpen64(QFile::encodeName(typedPath).constData(), APPEND_STATUS_CREATE) : nullptr;
    bool ok = in && out && CopyParts(in, out, bySheet);
    // Closing writes the archive's central directory, so a failure here spoils the copy even if
    // all parts went in.
    if (out && zipClose(out, nullptr) != ZIP_OK)
        ok = false;
    if (in)
        unzClose(in);
    if (ok) {
        // QFile::rename does not overwrite an existing file, so the old one has to go first.
        QFile::remove(path);
        ok = QFile::rename(typedPath, path);
    }
    if (!ok) {
        QFile::remove(typedPath);
        *error = QStringLiteral("the formulas' results cannot be written into the workbook");
    }
    return ok;
}
