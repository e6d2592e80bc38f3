/*
 * Turns the content that WorkbookReader takes from a workbook into the sheets, formats and names
 * of a SheetBook, and converts column widths between the stored measure and 1/256 of a character.
 * ReadXlsxBook gathers the distinct formats in one list, whose first entry is the workbook's
 * default, and cells, rows and columns refer to them by index. Each sheet is built in turn, and
 * the defined names are shared out once all sheets stand, as a name points to its sheet by number.
 * The book is touched only at the very end, so a refused file leaves it as it was.
 */
#include "platform/sheet/formula_refs.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_xlsx_file.h"
#include "platform/workbook/builtin_number_formats.h"
#include "platform/workbook/workbook_reader.h"
#include "platform/workbook/xlsx_styles.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Workbooks measure columns in characters of the default font's digit (7 pixels) with
// 5 pixels of padding.
constexpr double DigitPixels = 7;
constexpr double PaddingPixels = 5;

// Matches the names exactly as written; any name not in the table, the empty one too, gives
// General.
int AlignmentOf(const QString& horizontal) {
    static const QHash<QString, int> codes = {
        {QStringLiteral("left"), HAlign::Left},       {QStringLiteral("center"), HAlign::Center},
        {QStringLiteral("right"), HAlign::Right},     {QStringLiteral("fill"), HAlign::Fill},
        {QStringLiteral("justify"), HAlign::Justify}, {QStringLiteral("centerContinuous"), HAlign::CenterAcross},
    };
    return codes.value(horizontal, HAlign::General);
}

// Starts from a default CellFormat and overrides the font's name, size and colours only where the
// style gives usable ones. ReadXlsxBook looks the result up as a hash key, so styles that come out
// equal here share one format.
CellFormat FormatOf(const CellStyle& style) {
    CellFormat f;
    f.numberFormat = style.numberFormat.isEmpty() ? QStringLiteral("General") : style.numberFormat;
    if (!style.fontName.isEmpty())
        f.fontName = style.fontName;
    if (style.fontSize > 0 && style.fontSize <= 409)
        f.fontSize = style.fontSize;
    f.bold = style.bold;
    f.italic = style.italic;
    f.underline = style.underline;
    // 0 stands for no colour, so black must come with a higher bit set: 0xFF000000 passes the test
    // and the mask leaves 0x000000.
    if (style.fontColor != 0)
        f.color = QColor::fromRgb(style.fontColor & 0xFFFFFF);
    if (style.fill != 0)
        f.fill = QColor::fromRgb(style.fill & 0xFFFFFF);
    f.align = AlignmentOf(style.horizontal);
    static const QStringList vertical = {"bottom", "top", "center", "justify", "distributed"};
    // The position in the list is the value kept ("center" is 2), so the order matters. An unknown
    // or empty name gives -1, which becomes 0, the bottom.
    f.vAlign = std::max(0, int(vertical.indexOf(style.vertical)));
    f.strike = style.strike;
    f.wrap = style.wrap;
    f.rotation = style.rotation;
    f.indent = style.indent;
    // The order has to be that of style.borders: left, right, top, bottom.
    CellBorder* sides[] = {&f.left, &f.right, &f.top, &f.bottom};
    for (int i = 0; i < 4; ++i)
        *sides[i] =
            CellBorder{style.borders[i].style,
                       style.borders[i].color != 0 ? QColor::fromRgb(style.borders[i].color & 0xFFFFFF) : QColor()};
    f.locked = style.locked;
    // A built-in number a save would not write its code under (27 to 36 the short date or
    // the time, 23 to 26 General, 14 and 47 whose codes the standard's table gives
    // otherwise, one with no code here) is kept by its number. A code the file defines
    // under a low number is its own.
    const int id = style.numberFormatId;
    // An empty code counts as General, so a number with no code here is kept only for a style
    // whose format is General too.
    const QString builtIn = BuiltInFormatCode(id);
    if (id > 0 && id < 164 && f.numberFormat == (builtIn.isEmpty() ? QStringLiteral("General") : builtIn) &&
        BuiltInFormatId(f.numberFormat) != id)
        f.languageFormatId = id;
    return f;
}

// The rows or columns a print titles' reference repeats ("'Data'!$1:$2,'Data'!$A:$B").
void ReadPrintTitles(const QString& reference, SheetData* s) {
    static const QRegularExpression rows(QStringLiteral("^\\$?(\\d+):\\$?(\\d+)$"));
    static const QRegularExpression cols(QStringLiteral("^\\$?([A-Za-z]+):\\$?([A-Za-z]+)$"));
    // A comma within a quoted sheet name also splits: "'A,B'!$1:$2" gives "'A", which matches
    // neither pattern, and "B'!$1:$2", which still gives rows 1 to 2.
    for (QString part : reference.split(',')) {
        part = part.mid(part.lastIndexOf('!') + 1).trimmed();
        if (const QRegularExpressionMatch m = rows.match(part); m.hasMatch()) {
            // A number too large for an int becomes 0 and fails the checks below, which leaves the
            // titles unset.
            const int first = m.captured(1).toInt(), last = m.captured(2).toInt();
            if (first >= 1 && first <= last && last <= CellAddress::MaxRow)
                s->printTitleRows = CellRange{first, 1, last, CellAddress::MaxCol};
        } else if (const QRegularExpressionMatch k = cols.match(part); k.hasMatch()) {
            // The letters are made a cell of row 1 ("B" becomes "B1") so that the cell parser can
            // read them; the row it gives back is not used.
            int first = 0, last = 0, row = 0;
            if (CellAddress::ParseCellRef(k.captured(1) + QStringLiteral("1"), &row, &first) &&
                CellAddress::ParseCellRef(k.captured(2) + QStringLiteral("1"), &row, &last) && first <= last)
                s->printTitleCols = CellRange{1, first, CellAddress::MaxRow, last};
        }
    }
}

// The first range of a reference such as "'My sheet'!$A$1:$C$9,'My sheet'!$E$1".
CellRange FirstRangeOf(const QString& reference) {
    QString first = reference.section(',', 0, 0);
    // The last "!" ends the sheet's name, as a quoted name may hold one itself.
    const qsizetype bang = first.lastIndexOf('!');
    if (bang >= 0)
        first = first.mid(bang + 1);
    return CellRange::parse(first);
}

}  // namespace

// A stored 9.140625 is 63.98 pixels, rounded to 64; less the padding that is 59 / 7 characters, or
// 2158.
int ColumnWidthFromStored(double stored) {
    // A workbook's width is a whole number of pixels.
    return ColumnWidthFromDigits(std::round(stored * DigitPixels) / DigitPixels);
}

// From 12 pixels up, one digit with its padding, the padding is taken off; below that the width
// shrinks evenly to 0, so 6 pixels are half a character, 128. Both ways give 256 at 12 pixels,
// which leaves no jump between them.
int ColumnWidthFromDigits(double digits) {
    if (digits <= 0)
        return 0;
    const double pixels = digits * DigitPixels;
    const double chars = pixels >= DigitPixels + PaddingPixels ? (pixels - PaddingPixels) / DigitPixels
                                                               : pixels / (DigitPixels + PaddingPixels);
    return int(std::lround(chars * 256));
}

// The inverse of ColumnWidthFromDigits, with the same turning point at one character: 256 gives 12
// / 7 and 128 gives 6 / 7.
double StoredColumnWidth(int width256) {
    const double chars = width256 / 256.0;
    return chars >= 1 ? (chars * DigitPixels + PaddingPixels) / DigitPixels
                      : chars * (DigitPixels + PaddingPixels) / DigitPixels;
}

bool ReadXlsxBook(const QString& path, SheetBook* book, QString* error) {
    WorkbookReader reader;
    if (!reader.open(path)) {
        *error = reader.errorText();
        return false;
    }
    // The workbook's first style is its default: the look of the cells without one.
    QList<CellFormat> formats{FormatOf(reader.styles().first())};
    QHash<CellFormat, int> ids{{formats.first(), 0}};
    // -1 marks a style not yet converted, so each style passes through FormatOf at most once,
    // however many cells use it.
    QList<int> idOfStyle(reader.styles().size(), -1);
    // Cells with the default style follow the sheet.
    auto formatFor = [&](int style) {
        if (style <= 0)
            return NoFormat;
        if (idOfStyle[style] < 0) {
            const CellFormat f = FormatOf(reader.styles().at(style));
            auto it = ids.constFind(f);
            if (it == ids.cend()) {
                formats.append(f);
                it = ids.insert(f, int(formats.size()) - 1);
            }
            idOfStyle[style] = it.value();
        }
        return idOfStyle[style];
    };

    std::vector<std::unique_ptr<SheetData>> sheets;
    for (int i = 0; i < reader.sheetNames().size(); ++i) {
        SheetContent content;
        // One sheet that cannot be read fails the whole workbook, and the sheets built so far are
        // dropped.
        if (!reader.readSheet(i, &content)) {
            *error = reader.errorText();
            return false;
        }
        auto s = std::make_unique<SheetData>();
        s->name = reader.sheetNames().at(i);
        s->cells.reserve(content.cells.size());
        // A shared formula is written once, in the first cell of its group; the others
        // are that formula copied to them.
        QHash<int, const SheetCell*> groups;
        // This pass comes first so that every group's formula is known before the cells are built.
        // The pointers lead into content.cells, which must not change while they are in use.
        for (const SheetCell& c : content.cells)
            if (c.sharedGroup >= 0 && !c.formula.isEmpty() && !groups.contains(c.sharedGroup))
                groups.insert(c.sharedGroup, &c);
        // An array formula is kept beside its block, whose cells keep the values stored.
        for (const ArrayFormulaRef& a : content.arrays) {
            CellRange block = CellRange::parse(a.ref);
            // A reference that cannot be read, or that leaves out the formula's own cell, shrinks
            // to that cell alone.
            if (block.isEmpty() || !block.contains(a.row, a.col))
                block = CellRange{a.row, a.col, a.row, a.col};
            // The formula stays empty here and is filled in when the loop below reaches the cell.
            s->arrays.insert(SheetData::key(a.row, a.col), ArrayFormula{block, QString()});
        }
        for (const SheetCell& c : content.cells) {
            CellData cell{c.value, formatFor(c.style), c.formula};
            if (const auto array = s->arrays.find(SheetData::key(c.row, c.col)); array != s->arrays.end()) {
                // The exchange takes the formula out of the cell, so that it stands only in the
                // array's entry and the cell keeps just its value.
                array->formula = FormulaFromFile(std::exchange(cell.formula, {}));
                if (c.isError)
                    cell.value = ErrorValue(c.value.toString());
                s->cells.set(SheetData::key(c.row, c.col), cell);
                continue;
            }
            // With the group's formula in B2, a cell in B5 gets it moved by 3 rows and 0 columns.
            // It is moved in the file's form, so the conversion comes after, for both kinds of
            // formula.
            if (cell.formula.isEmpty() && c.sharedGroup >= 0)
                if (const SheetCell* first = groups.value(c.sharedGroup))
                    cell.formula = MoveFormula(first->formula, c.row - first->row, c.col - first->col);
            cell.formula = FormulaFromFile(cell.formula);
            // A formula's stored error is an error value; a plain cell keeps its text.
            if (!cell.formula.isEmpty() && c.isError)
                cell.value = ErrorValue(c.value.toString());
            s->cells.set(SheetData::key(c.row, c.col), cell);
        }
        // Heights are kept in twentieths of a point: 15 points become 300, and 409 points, or
        // 8180, are the limit.
        if (content.defaultRowHeight > 0)
            s->defaultRowHeight = std::clamp(int(std::lround(content.defaultRowHeight * 20)), 0, 409 * 20);
        if (content.defaultColWidth > 0)
            s->defaultColWidth = std::clamp(ColumnWidthFromStored(content.defaultColWidth), 0, 255 * 256);
        // A column setting that runs to the sheet's last column gives the sheet's default
        // width and format; the columns that share them need no setting of their own.
        int tailWidth = -1, tailFormat = NoFormat;
        // This pass must be done before the next one, which compares each column with the tail's
        // width and format. A hidden run to the last column gives no default; its columns are
        // entered one by one below.
        for (const ColumnInfo& col : content.columns)
            if (col.last >= CellAddress::MaxCol && !col.hidden) {
                if (col.width >= 0)
                    tailWidth = s->defaultColWidth = std::clamp(ColumnWidthFromStored(col.width), 0, 255 * 256);
                if (col.style > 0)
                    tailFormat = s->sheetFormat = formatFor(col.style);
            }
        for (const ColumnInfo& col : content.columns) {
            const int format = col.style > 0 ? formatFor(col.style) : NoFormat;
            const int width = col.width >= 0 ? std::clamp(ColumnWidthFromStored(col.width), 0, 255 * 256) : -1;
            for (int c = col.first; c <= col.last; ++c) {
                // tailWidth was clamped in the same way, so equal settings compare equal, and
                // columns that match the sheet's default are left out of the map.
                if (width >= 0 && width != tailWidth)
                    s->colWidths.insert(c, width);
                if (col.hidden)
                    s->hiddenCols.insert(c);
                if (format != NoFormat && format != tailFormat)
                    s->colFormats.insert(c, format);
            }
        }
        for (const RowInfo& row : content.rows) {
            // A height of 0 was given and is kept; only a negative one means that the row has none
            // of its own.
            if (row.height >= 0)
                s->rowHeights.insert(row.row, std::clamp(int(std::lround(row.height * 20)), 0, 409 * 20));
            if (row.hidden)
                s->hiddenRows.insert(row.row);
            if (row.style > 0)
                s->rowFormats.insert(row.row, formatFor(row.style));
        }
        s->viewScale = content.zoom >= 10 && content.zoom <= 400 ? content.zoom : 100;
        s->protection =
            SheetProtection{content.isProtected,
                            content.isProtected ? content.protection : QList<std::pair<QString, QString>>()};
        s->visibility = int(reader.sheetStates().at(i));
        s->partsNotKept = content.otherParts;
        for (const QString& merge : std::as_const(content.merges))
            if (const CellRange block = CellRange::parse(merge); !block.isEmpty())
                s->merges.append(block);
        s->autoFilter = CellRange::parse(content.autoFilter);
        // The limit leaves at least one row, and below one column, that is not frozen.
        s->frozenRows = std::clamp(content.frozenRows, 0, CellAddress::MaxRow - 1);
        s->frozenCols = std::clamp(content.frozenCols, 0, CellAddress::MaxCol - 1);
        s->pageLayout = content.pageLayout;
        if (content.tabColor != 0)
            s->tabColor = QColor::fromRgb(content.tabColor & 0xFFFFFF);
        s->gridlinesHidden = content.gridlinesHidden;
        SheetSelection sel;
        sel.ranges.clear();
        for (const QString& part : content.selection.split(' ', Qt::SkipEmptyParts)) {
            const CellRange r = CellRange::parse(part);
            if (!r.isEmpty())
                sel.ranges.append(r);
        }
        if (sel.ranges.isEmpty())
            sel.ranges = {CellRange{1, 1, 1, 1}};
        // The active cell must lie in one of the selected ranges. With the range B2:C3 and A1 as
        // the active cell, it moves to B2. There is a range to fall back on, as an empty list was
        // filled with A1 just above.
        if (!CellAddress::ParseCellRef(content.activeCell, &sel.activeRow, &sel.activeCol) ||
            std::none_of(sel.ranges.cbegin(), sel.ranges.cend(),
                         [&](const CellRange& r) { return r.contains(sel.activeRow, sel.activeCol); })) {
            sel.activeRow = sel.ranges.first().row1;
            sel.activeCol = sel.ranges.first().col1;
        }
        s->selection = sel;
        sheets.push_back(std::move(s));
    }
    BookFileParts parts;
    parts.date1904 = reader.date1904();
    for (const DefinedName& n : reader.definedNames()) {
        // Sheets were added in the reader's order, so the name's number finds its own; a negative
        // number means a name of the whole book.
        SheetData* own = n.sheet >= 0 ? sheets[n.sheet].get() : nullptr;
        if (n.name.compare(QLatin1String("_xlnm.Print_Area"), Qt::CaseInsensitive) == 0 && own)
            own->printArea = FirstRangeOf(n.reference);
        else if (n.name.compare(QLatin1String("_xlnm.Print_Titles"), Qt::CaseInsensitive) == 0 && own)
            ReadPrintTitles(n.reference, own);
        // The format's other names belong to parts the worksheet does not keep (a filter's
        // range): they go with them.
        else if (!n.name.startsWith(QLatin1String("_xlnm."), Qt::CaseInsensitive))
            (own ? own->names : parts.names).append(DefinedBookName{n.name, n.reference, n.hidden});
    }
    book->setFileParts(std::move(parts));
    // The cells, rows and columns hold indexes into formats, so the list must go over in the order
    // it was built.
    book->setSheets(std::move(sheets), formats, reader.activeSheet() + 1);
    book->setChanged(false);
    return true;
}
