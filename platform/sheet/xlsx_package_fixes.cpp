#include "platform/sheet/xlsx_package_fixes.h"

#include "platform/workbook/cell_address.h"

#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace {

QByteArray Escaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

// A block as the sheet's parts name it: its corner cells, whole rows and columns too.
QByteArray BlockRef(const CellRange& block) {
    const QString first = CellAddress::CellRef(block.row1, block.col1);
    return (block.rows() == 1 && block.cols() == 1 ? first : first + ':' + CellAddress::CellRef(block.row2, block.col2))
        .toLatin1();
}

QByteArray FixedElement(QByteArray element, const CellFix& cell) {
    switch (cell.kind) {
    case CellFix::Kind::Error: element.replace(" t=\"str\"", " t=\"e\""); break;
    case CellFix::Kind::Boolean:
        element.replace(" t=\"str\"", " t=\"b\"")
            .replace("<v>TRUE</v>", "<v>1</v>")
            .replace("<v>FALSE</v>", "<v>0</v>");
        break;
    case CellFix::Kind::Number: {
        const qsizetype from = element.indexOf("<v>");
        const qsizetype to = element.indexOf("</v>", from);
        if (from >= 0 && to > from)
            element = element.left(from + 3) + cell.number + element.mid(to);
        break;
    }
    case CellFix::Kind::ArrayBlock:
        element.replace("<f>", "<f t=\"array\" ref=\"" + BlockRef(cell.block) + "\">");
        break;
    }
    return element;
}

// The sheet part's cells of the list, fixed (a cell may have more than one fix). The
// writer writes cells in the order of their rows and columns, and the list comes in that
// order.
QByteArray FixedCells(const QByteArray& xml, const QList<CellFix>& cells) {
    QByteArray out;
    out.reserve(xml.size());
    qsizetype done = 0;
    for (qsizetype i = 0; i < cells.size();) {
        const CellFix& cell = cells.at(i);
        qsizetype next = i + 1;
        while (next < cells.size() && cells.at(next).row == cell.row && cells.at(next).col == cell.col)
            ++next;
        const QByteArray start = "<c r=\"" + CellAddress::CellRef(cell.row, cell.col).toLatin1() + '"';
        const qsizetype at = xml.indexOf(start, done);
        const qsizetype end = at < 0 ? -1 : xml.indexOf("</c>", at);
        if (end >= 0) {
            out += xml.mid(done, at - done);
            QByteArray element = xml.mid(at, end - at);
            for (; i < next; ++i)
                element = FixedElement(element, cells.at(i));
            out += element;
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
    const qsizetype at = xml.indexOf('<' + name + ' ');
    const qsizetype end = at < 0 ? -1 : xml.indexOf("/>", at);
    return end < 0 ? std::pair<qsizetype, qsizetype>(-1, 0) : std::pair(at, end + 2 - at);
}

QByteArray FixedProtection(QByteArray xml, const QList<std::pair<QString, QString>>& attributes) {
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
    const auto [at, length] = Found(xml, "pageMargins");
    if (at < 0)
        return xml;
    QByteArray elements = layout.options.isEmpty() ? QByteArray() : Element("printOptions", layout.options);
    elements += layout.margins.isEmpty() ? xml.mid(at, length) : Element("pageMargins", layout.margins);
    elements += layout.setup.isEmpty() ? QByteArray() : Element("pageSetup", layout.setup);
    return xml.replace(at, length, elements);
}

QByteArray Attribute(const QByteArray& element, const char* name) {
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
        const qsizetype end = xml.indexOf('>', at);
        QByteArray element = xml.mid(at, end - at);
        fix(element, ++index);
        xml.replace(at, end - at, element);
    }
}

QByteArray FixedWorkbook(QByteArray xml, const PackageFixes& fixes) {
    if (fixes.date1904)
        xml.replace("<workbookPr", "<workbookPr date1904=\"1\"");
    EachElement(xml, "sheet", [&](QByteArray& element, int sheet) {
        if (fixes.veryHidden.contains(sheet))
            element.replace("state=\"hidden\"", "state=\"veryHidden\"");
    });
    EachElement(xml, "definedName", [&](QByteArray& element, int) {
        const QByteArray local = Attribute(element, "localSheetId");
        const int sheet = local.isEmpty() ? 0 : local.toInt() + 1;
        const QString name = QString::fromUtf8(Attribute(element, "name"));
        for (const auto& [hidden, of] : fixes.hiddenNames)
            if (of == sheet && hidden.compare(name, Qt::CaseInsensitive) == 0)
                element += " hidden=\"1\"";
    });
    return xml;
}

QByteArray FixedStyles(const QByteArray& xml, const QByteArray& defaultFont) {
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

using PartFix = std::function<bool(const QString& name, QByteArray* data)>;

// Copies every part of one archive into another, as it is or, where fix takes it,
// inflated, fixed and deflated again.
bool CopyParts(unzFile in, zipFile out, const std::function<bool(const QString&)>& fixes, const PartFix& fix) {
    for (int r = unzGoToFirstFile(in); r == UNZ_OK; r = unzGoToNextFile(in)) {
        unz_file_info64 info{};
        char name[512];
        if (unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        const bool fixed = fixes(QString::fromUtf8(name));
        int method = 0, level = 0;
        if (unzOpenCurrentFile2(in, &method, &level, fixed ? 0 : 1) != UNZ_OK)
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
        if (fixed && !fix(QString::fromUtf8(name), &data))
            return false;
        if (zipOpenNewFileInZip2_64(out, name, &zi, nullptr, 0, nullptr, 0, nullptr, fixed ? Z_DEFLATED : method,
                                    fixed ? Z_DEFAULT_COMPRESSION : level, fixed ? 0 : 1, 0) != ZIP_OK ||
            zipWriteInFileInZip(out, data.constData(), unsigned(data.size())) != ZIP_OK)
            return false;
        const int closed =
            fixed ? zipCloseFileInZip(out) : zipCloseFileInZipRaw64(out, info.uncompressed_size, info.crc);
        if (closed != ZIP_OK)
            return false;
    }
    return true;
}

}  // namespace

QByteArray ExactNumberText(double value) {
    // The writer's own form of a number.
    char written[64];
    std::snprintf(written, sizeof written, "%.16G", value);
    if (std::strtod(written, nullptr) == value)
        return {};
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

bool FixWrittenPackage(const QString& path, PackageFixes fixes, QString* error) {
    if (fixes.isEmpty())
        return true;
    std::sort(fixes.cells.begin(), fixes.cells.end(), [](const CellFix& a, const CellFix& b) {
        return std::tie(a.sheet, a.row, a.col) < std::tie(b.sheet, b.row, b.col);
    });
    QHash<int, QList<CellFix>> bySheet;
    for (const CellFix& c : std::as_const(fixes.cells))
        bySheet[c.sheet].append(c);
    const QString workbook = QStringLiteral("xl/workbook.xml");
    const QString styles = QStringLiteral("xl/styles.xml");
    const bool workbookFixed = fixes.date1904 || !fixes.veryHidden.isEmpty() || !fixes.hiddenNames.isEmpty();
    auto fixed = [&](const QString& name) {
        const int sheet = SheetOfPart(name);
        return sheet > 0 ? bySheet.contains(sheet) || fixes.protections.contains(sheet) ||
                               fixes.pageLayouts.contains(sheet) || fixes.merges.contains(sheet)
                         : (workbookFixed && name == workbook) || (!fixes.defaultFont.isEmpty() && name == styles);
    };
    auto fix = [&](const QString& name, QByteArray* data) {
        if (name == workbook) {
            *data = FixedWorkbook(*data, fixes);
            return true;
        }
        if (name == styles) {
            *data = FixedStyles(*data, fixes.defaultFont);
            return true;
        }
        const int sheet = SheetOfPart(name);
        *data = FixedCells(*data, bySheet.value(sheet));
        if (fixes.protections.contains(sheet))
            *data = FixedProtection(*data, fixes.protections.value(sheet));
        if (fixes.merges.contains(sheet))
            *data = FixedMerges(*data, fixes.merges.value(sheet));
        if (fixes.pageLayouts.contains(sheet))
            *data = FixedPageLayout(*data, fixes.pageLayouts.value(sheet));
        return true;
    };

    const QString fixedPath = path + QStringLiteral(".fixed");
    unzFile in = unzOpen64(QFile::encodeName(path).constData());
    zipFile out = in ? zipOpen64(QFile::encodeName(fixedPath).constData(), APPEND_STATUS_CREATE) : nullptr;
    bool ok = in && out && CopyParts(in, out, fixed, fix);
    if (out && zipClose(out, nullptr) != ZIP_OK)
        ok = false;
    if (in)
        unzClose(in);
    if (ok) {
        QFile::remove(path);
        ok = QFile::rename(fixedPath, path);
    }
    if (!ok) {
        QFile::remove(fixedPath);
        *error = QStringLiteral("the workbook's last parts cannot be written");
    }
    return ok;
}
