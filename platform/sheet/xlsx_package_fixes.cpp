/*
 * Changes the XML inside an .xlsx archive already written, as PackageFixes asks, by copying it
 * part by part into a second file that then takes the first one's place. FixWrittenPackage chooses
 * a rewrite for each part: the workbook and the styles are gathered and fixed whole, a sheet's
 * rows go out as they come, and a part without fixes is copied still compressed. CopyParts drives
 * the rewrites with take() for each inflated piece and end() once after the last. The fixes
 * replace text, so they depend on the exact form in which the writer puts its elements.
 */
#include "platform/sheet/xlsx_package_fixes.h"

#include "platform/workbook/cell_address.h"

#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace {

// Quotes are escaped as well as angle brackets and ampersands, so the text can stand in an
// attribute.
QByteArray Escaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

// A block as the sheet's parts name it: its corner cells, whole rows and columns too.
QByteArray BlockRef(const CellRange& block) {
    const QString first = CellAddress::CellRef(block.row1, block.col1);
    return (block.rows() == 1 && block.cols() == 1 ? first : first + ':' + CellAddress::CellRef(block.row2, block.col2))
        .toLatin1();
}

// The element comes without its closing "</c>". Several fixes of one cell are applied in turn,
// each to what the one before it gave.
QByteArray FixedElement(QByteArray element, const CellFix& cell, const QList<CellRange>& blocks) {
    switch (cell.kind) {
    case CellFix::Kind::Error: element.replace(" t=\"str\"", " t=\"e\""); break;
    case CellFix::Kind::Boolean:
        // A cell of type "b" holds 1 or 0, so the words have to change along with the type.
        element.replace(" t=\"str\"", " t=\"b\"")
            .replace("<v>TRUE</v>", "<v>1</v>")
            .replace("<v>FALSE</v>", "<v>0</v>");
        break;
    // Without this attribute a reader may drop blanks at the ends of the text.
    case CellFix::Kind::Blanks: element.replace("<v>", "<v xml:space=\"preserve\">"); break;
    // Needs a number for which ExactNumberText gives a text; for one that the writer's form
    // already holds exactly it gives none, and the value would come out empty.
    case CellFix::Kind::Number: {
        const qsizetype from = element.indexOf("<v>");
        const qsizetype to = element.indexOf("</v>", from);
        if (from >= 0 && to > from)
            element = element.left(from + 3) + ExactNumberText(cell.number) + element.mid(to);
        break;
    }
    case CellFix::Kind::ArrayBlock:
        // The block says which cells the formula fills; cell.block is its index in the list.
        element.replace("<f>", "<f t=\"array\" ref=\"" + BlockRef(blocks.value(cell.block)) + "\">");
        break;
    }
    return element;
}

// The cells of a piece of a sheet's part with the fixes cells[from] to cells[to - 1],
// which come in the order the writer wrote the cells, that of their rows and columns.
QByteArray FixedCells(const QByteArray& xml, const QList<CellFix>& cells, qsizetype from, qsizetype to,
                      const QList<CellRange>& blocks) {
    if (from == to)
        return xml;
    QByteArray out;
    out.reserve(xml.size());
    qsizetype done = 0;
    // Each turn takes all fixes of one cell. The search for the next cell starts where the last
    // one ended, which is why the fixes must come in the order of the cells.
    for (qsizetype i = from; i < to;) {
        const CellFix& cell = cells.at(i);
        qsizetype next = i + 1;
        while (next < to && cells.at(next).row == cell.row && cells.at(next).col == cell.col)
            ++next;
        // The closing quote belongs to the text sought, else A1 would also find A10.
        const QByteArray start = "<c r=\"" + CellAddress::CellRef(cell.row, cell.col).toLatin1() + '"';
        const qsizetype at = xml.indexOf(start, done);
        const qsizetype end = at < 0 ? -1 : xml.indexOf("</c>", at);
        // The fixes of a cell that is not found are passed over, and done stays where it was for
        // the next one.
        if (end >= 0) {
            out += xml.mid(done, at - done);
            QByteArray element = xml.mid(at, end - at);
            for (; i < next; ++i)
                element = FixedElement(element, cells.at(i), blocks);
            out += element;
            // "</c>" itself goes out with the text copied next.
            done = end;
        }
        i = next;
    }
    out += xml.mid(done);
    return out;
}

// The sheet's merged blocks, in their place among the parts the writer wrote: after the
// cells, protection and filter, before the print settings.
QByteArray FixedMerges(QByteArray xml, const QList<CellRange>& merges) {
    QByteArray element = "<mergeCells count=\"" + QByteArray::number(merges.size()) + "\">";
    for (const CellRange& m : merges)
        element += "<mergeCell ref=\"" + BlockRef(m) + "\"/>";
    element += "</mergeCells>";
    // The names stand in the order the format sets for the parts after the merged cells, so the
    // first one present marks the place; the end of the worksheet is the last resort.
    for (const char* after : {"<phoneticPr", "<conditionalFormatting", "<dataValidations", "<hyperlinks",
                              "<printOptions", "<pageMargins", "</worksheet>"})
        if (const qsizetype at = xml.indexOf(after); at >= 0)
            return xml.insert(at, element);
    return xml;
}

// An empty element with its attributes.
QByteArray Element(const char* name, const QList<std::pair<QString, QString>>& attributes) {
    QByteArray element = QByteArray("<") + name;
    for (const auto& [attribute, value] : attributes)
        element += ' ' + Escaped(attribute) + "=\"" + Escaped(value) + '"';
    return element + "/>";
}

// Where an empty element of that name stands, and its length; -1 for none.
std::pair<qsizetype, qsizetype> Found(const QByteArray& xml, const QByteArray& name) {
    // The space keeps a longer name with the same start from matching. It also means that an
    // element without attributes is not found.
    const qsizetype at = xml.indexOf('<' + name + ' ');
    const qsizetype end = at < 0 ? -1 : xml.indexOf("/>", at);
    return end < 0 ? std::pair<qsizetype, qsizetype>(-1, 0) : std::pair(at, end + 2 - at);
}

QByteArray FixedProtection(QByteArray xml, const QList<std::pair<QString, QString>>& attributes) {
    // Replaces what the writer wrote and adds nothing: a sheet without the element comes back
    // unchanged.
    if (const auto [at, length] = Found(xml, "sheetProtection"); at >= 0)
        xml.replace(at, length, Element("sheetProtection", attributes));
    return xml;
}

// The sheet's print options, margins and page setup as read, in their places around the
// margins the writer always writes.
QByteArray FixedPageLayout(QByteArray xml, const PageLayout& layout) {
    for (const char* name : {"printOptions", "pageSetup"})
        if (const auto [at, length] = Found(xml, name); at >= 0)
            xml.remove(at, length);
    // Looked up only now, as the removals above can move it. The three elements then go in as one
    // text in the order the format wants: options, margins, setup.
    const auto [at, length] = Found(xml, "pageMargins");
    if (at < 0)
        return xml;
    QByteArray elements = layout.options.isEmpty() ? QByteArray() : Element("printOptions", layout.options);
    // Margins not given leave the writer's own, while options or a setup not given leave none.
    elements += layout.margins.isEmpty() ? xml.mid(at, length) : Element("pageMargins", layout.margins);
    elements += layout.setup.isEmpty() ? QByteArray() : Element("pageSetup", layout.setup);
    return xml.replace(at, length, elements);
}

QByteArray Attribute(const QByteArray& element, const char* name) {
    // The leading space keeps the name from matching the end of a longer one.
    const QByteArray start = QByteArray(" ") + name + "=\"";
    const qsizetype at = element.indexOf(start);
    if (at < 0)
        return {};
    const qsizetype from = at + start.size();
    return element.mid(from, element.indexOf('"', from) - from);
}

// Calls fix(element, index from 1) on each element of that name, in place.
void EachElement(QByteArray& xml, const QByteArray& name, const std::function<void(QByteArray&, int)>& fix) {
    const QByteArray start = '<' + name + ' ';
    int index = 0;
    for (qsizetype at = xml.indexOf(start); at >= 0; at = xml.indexOf(start, at + 1)) {
        // The element is handed over without its ">", so a fix may append an attribute. It must
        // not do so to an empty element, whose text here ends in "/".
        const qsizetype end = xml.indexOf('>', at);
        QByteArray element = xml.mid(at, end - at);
        fix(element, ++index);
        xml.replace(at, end - at, element);
    }
}

QByteArray FixedWorkbook(QByteArray xml, const PackageFixes& fixes) {
    if (fixes.date1904)
        xml.replace("<workbookPr", "<workbookPr date1904=\"1\"");
    // The index counts the sheets in the order of the workbook's part, from 1, and
    // fixes.veryHidden has to use the same numbers. The writer marked such a sheet as hidden, so
    // only the word changes.
    EachElement(xml, "sheet", [&](QByteArray& element, int sheet) {
        if (fixes.veryHidden.contains(sheet))
            element.replace("state=\"hidden\"", "state=\"veryHidden\"");
    });
    EachElement(xml, "definedName", [&](QByteArray& element, int) {
        const QByteArray local = Attribute(element, "localSheetId");
        // localSheetId counts from 0: "0" is sheet 1, and a name without the attribute gets 0, the
        // whole workbook.
        const int sheet = local.isEmpty() ? 0 : local.toInt() + 1;
        const QString name = QString::fromUtf8(Attribute(element, "name"));
        for (const auto& [hidden, of] : fixes.hiddenNames)
            if (of == sheet && hidden.compare(name, Qt::CaseInsensitive) == 0)
                element += " hidden=\"1\"";
    });
    return xml;
}

QByteArray FixedStyles(const QByteArray& xml, const QByteArray& defaultFont) {
    // The first font of the list is the workbook's default, and only that one is replaced; 7 is
    // the length of "</font>".
    const qsizetype fonts = xml.indexOf("<fonts");
    const qsizetype at = fonts < 0 ? -1 : xml.indexOf("<font>", fonts);
    const qsizetype end = at < 0 ? -1 : xml.indexOf("</font>", at);
    if (end < 0)
        return xml;
    return xml.left(at) + defaultFont + xml.mid(end + 7);
}

// The sheet number of a worksheet part ("xl/worksheets/sheet3.xml" is 3), 0 for any other part.
int SheetOfPart(const QString& name) {
    static const QRegularExpression part(QStringLiteral("^xl/worksheets/sheet(\\d+)\\.xml$"));
    const QRegularExpressionMatch m = part.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// A part rewritten as its inflated bytes come, piece by piece: take() gives what is ready
// to be written, end() the rest.
class PartRewrite {
public:
    virtual ~PartRewrite() = default;
    virtual QByteArray take(const QByteArray& piece) = 0;
    virtual QByteArray end() = 0;
};

// A small part, fixed whole.
class WholePart final : public PartRewrite {
public:
    explicit WholePart(std::function<QByteArray(const QByteArray&)> fix) : fix_(std::move(fix)) {}
    QByteArray take(const QByteArray& piece) override {
        // Held back to the end, so that text the fix looks for is never cut between two pieces.
        data_ += piece;
        return {};
    }
    QByteArray end() override { return fix_(data_); }

private:
    std::function<QByteArray(const QByteArray&)> fix_;
    QByteArray data_;
};

// A sheet's part: its rows go out a few at a time with the fixes of their cells, and what
// follows the cells (protection, filter, merged cells, print settings) is fixed whole.
class SheetPart final : public PartRewrite {
public:
    // The fixes are kept by reference and must outlive this object.
    SheetPart(int sheet, const PackageFixes& fixes) : sheet_(sheet), fixes_(fixes), cells_(fixes.cells.value(sheet)) {}

    QByteArray take(const QByteArray& piece) override {
        pending_ += piece;
        if (tail_)
            return {};
        // An end tag cut by the piece's end stays in pending_ and is found when the rest arrives.
        // A sheet without cells has the empty element instead.
        qsizetype cellsEnd = pending_.indexOf("</sheetData>");
        if (cellsEnd < 0)
            cellsEnd = pending_.indexOf("<sheetData/>");
        if (cellsEnd >= 0) {
            tail_ = true;
            return rows(cellsEnd);
        }
        // Only whole rows go out, so that a cell to be fixed is never cut; 6 is the length of
        // "</row>".
        const qsizetype lastEnd = pending_.lastIndexOf("</row>");
        return lastEnd < 0 ? QByteArray() : rows(lastEnd + 6);
    }

    QByteArray end() override {
        // If the end of the cells was never met, all that is left still goes out as rows.
        QByteArray out = tail_ ? QByteArray() : rows(pending_.size());
        QByteArray tail = std::exchange(pending_, {});
        if (fixes_.protections.contains(sheet_))
            tail = FixedProtection(tail, fixes_.protections.value(sheet_));
        if (fixes_.merges.contains(sheet_))
            tail = FixedMerges(tail, fixes_.merges.value(sheet_));
        if (fixes_.pageLayouts.contains(sheet_))
            tail = FixedPageLayout(tail, fixes_.pageLayouts.value(sheet_));
        return out + tail;
    }

private:
    // The part's next `length` bytes, which end with a whole row, and the fixes of their cells.
    QByteArray rows(qsizetype length) {
        const QByteArray piece = pending_.left(length);
        pending_.remove(0, length);
        // The number of the last row bounds the fixes: a piece that ends with row 40 takes those
        // up to row 40, and next_ moves on to the first one after it. A piece without a row takes
        // none.
        const qsizetype lastRow = piece.lastIndexOf("<row r=\"");
        const int last = lastRow < 0 ? 0 : std::atoi(piece.constData() + lastRow + 8);
        qsizetype to = next_;
        while (to < cells_.size() && cells_.at(to).row <= last)
            ++to;
        return FixedCells(piece, cells_, std::exchange(next_, to), to, fixes_.blocks);
    }

    int sheet_;
    const PackageFixes& fixes_;
    const QList<CellFix> cells_;
    qsizetype next_ = 0;  // the first fix of the rows still to come
    QByteArray pending_;
    bool tail_ = false;  // the cells have gone out
};

using PartRewrites = std::function<std::unique_ptr<PartRewrite>(const QString& name)>;

// Copies every part of one archive into another, as it is or, where rewrites gives the
// part a rewrite, inflated, rewritten and deflated again, a piece at a time.
bool CopyParts(unzFile in, zipFile out, const PartRewrites& rewrites) {
    for (int r = unzGoToFirstFile(in); r == UNZ_OK; r = unzGoToNextFile(in)) {
        unz_file_info64 info{};
        char name[512];
        if (unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        const std::unique_ptr<PartRewrite> rewrite = rewrites(QString::fromUtf8(name));
        int method = 0, level = 0;
        // The last argument asks for the raw, still compressed bytes when there is no rewrite; the
        // new entry is opened in the same way, with the method and level found here.
        if (unzOpenCurrentFile2(in, &method, &level, rewrite ? 0 : 1) != UNZ_OK)
            return false;
        zip_fileinfo zi{};
        // The earliest year a zip entry can hold, given to every part.
        zi.tmz_date.tm_year = 1980;
        if (zipOpenNewFileInZip2_64(out, name, &zi, nullptr, 0, nullptr, 0, nullptr, rewrite ? Z_DEFLATED : method,
                                    rewrite ? Z_DEFAULT_COMPRESSION : level, rewrite ? 0 : 1, 0) != ZIP_OK)
            return false;
        const auto write = [out](const QByteArray& data) {
            // Nothing to write counts as success, as take() often holds its bytes back.
            return data.isEmpty() || zipWriteInFileInZip(out, data.constData(), unsigned(data.size())) == ZIP_OK;
        };
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        for (int n; (n = unzReadCurrentFile(in, buffer.data(), unsigned(buffer.size()))) != 0;) {
            if (n < 0)
                return false;
            // Only a view of the buffer, which the next read fills again: a rewrite must copy what
            // it keeps, as appending does.
            const QByteArray piece = QByteArray::fromRawData(buffer.constData(), n);
            if (!write(rewrite ? rewrite->take(piece) : piece))
                return false;
        }
        // Closing an inflated part read to its end also checks its checksum, so end() is written
        // only after that.
        if (unzCloseCurrentFile(in) != UNZ_OK || (rewrite && !write(rewrite->end())))
            return false;
        // For raw bytes the library cannot work out the inflated size and checksum, so they are
        // passed on from the source.
        const int closed =
            rewrite ? zipCloseFileInZip(out) : zipCloseFileInZipRaw64(out, info.uncompressed_size, info.crc);
        if (closed != ZIP_OK)
            return false;
    }
    return true;
}

}  // namespace

// Gives a text only where 16 digits lose something: 0.1 comes back as itself and gives none, while
// 0.1 + 0.2 is written as 0.3, reads back as another number, and so gives 0.30000000000000004.
QByteArray ExactNumberText(double value) {
    // The writer's own form of a number.
    char written[64];
    std::snprintf(written, sizeof written, "%.16G", value);
    if (std::strtod(written, nullptr) == value)
        return {};
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

bool FixWrittenPackage(const QString& path, const PackageFixes& fixes, QString* error) {
    if (fixes.isEmpty())
        return true;
    const QString workbook = QStringLiteral("xl/workbook.xml");
    const QString styles = QStringLiteral("xl/styles.xml");
    const bool workbookFixed = fixes.date1904 || !fixes.veryHidden.isEmpty() || !fixes.hiddenNames.isEmpty();
    auto rewrites = [&](const QString& name) -> std::unique_ptr<PartRewrite> {
        if (workbookFixed && name == workbook)
            return std::make_unique<WholePart>([&](const QByteArray& xml) { return FixedWorkbook(xml, fixes); });
        if (!fixes.defaultFont.isEmpty() && name == styles)
            return std::make_unique<WholePart>(
                [&](const QByteArray& xml) { return FixedStyles(xml, fixes.defaultFont); });
        // A sheet with none of the four kinds of fix gets no rewrite and is copied as it is.
        const int sheet = SheetOfPart(name);
        if (sheet > 0 && (fixes.cells.contains(sheet) || fixes.protections.contains(sheet) ||
                          fixes.pageLayouts.contains(sheet) || fixes.merges.contains(sheet)))
            return std::make_unique<SheetPart>(sheet, fixes);
        return nullptr;
    };

    // The copy stands beside the file, which stays untouched until the copy is complete.
    const QString fixedPath = path + QStringLiteral(".fixed");
    unzFile in = unzOpen64(QFile::encodeName(path).constData());
    zipFile out = in ? zipOpen64(QFile::encodeName(fixedPath).constData(), APPEND_STATUS_CREATE) : nullptr;
    bool ok = in && out && CopyParts(in, out, rewrites);
    // Closing writes the archive's directory, so a failure here spoils the copy even when every
    // part went well.
    if (out && zipClose(out, nullptr) != ZIP_OK)
        ok = false;
    // Closed before the file is removed, as Windows may refuse to delete an open one.
    if (in)
        unzClose(in);
    if (ok) {
        // QFile::rename does not write over an existing file, so the old one has to go first.
        QFile::remove(path);
        ok = QFile::rename(fixedPath, path);
    }
    if (!ok) {
        QFile::remove(fixedPath);
        *error = QStringLiteral("the workbook's last parts cannot be written");
    }
    return ok;
}
