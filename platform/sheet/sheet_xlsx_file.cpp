#include "platform/sheet/sheet_xlsx_file.h"

#include "platform/sheet/cell_value.h"
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_refs.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_number_format.h"
#include "platform/sheet/xlsx_result_types.h"
#include "platform/ui/number_format.h"
#include "platform/workbook/workbook_reader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cmath>
#include <xlsxwriter.h>

namespace {

// Workbooks measure columns in characters of the default font's digit (7 pixels) with
// 5 pixels of padding.
constexpr double DigitPixels = 7;
constexpr double PaddingPixels = 5;

lxw_color_t Colour(const QColor& c) {
    const lxw_color_t rgb = lxw_color_t(c.rgb() & 0xFFFFFF);
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb;  // 0 means "no colour" to the writer
}

uint8_t Alignment(int align) {
    switch (align) {
    case HAlign::Left: return LXW_ALIGN_LEFT;
    case HAlign::Center: return LXW_ALIGN_CENTER;
    case HAlign::Right: return LXW_ALIGN_RIGHT;
    case HAlign::Fill: return LXW_ALIGN_FILL;
    case HAlign::Justify: return LXW_ALIGN_JUSTIFY;
    case HAlign::CenterAcross: return LXW_ALIGN_CENTER_ACROSS;
    default: return LXW_ALIGN_NONE;
    }
}

int AlignmentOf(const QString& horizontal) {
    static const QHash<QString, int> codes = {
        {QStringLiteral("left"), HAlign::Left},       {QStringLiteral("center"), HAlign::Center},
        {QStringLiteral("right"), HAlign::Right},     {QStringLiteral("fill"), HAlign::Fill},
        {QStringLiteral("justify"), HAlign::Justify}, {QStringLiteral("centerContinuous"), HAlign::CenterAcross},
    };
    return codes.value(horizontal, HAlign::General);
}

// The writer's formats, made once per format of the book.
class Formats {
public:
    Formats(lxw_workbook* workbook, const QList<CellFormat>& formats) : workbook_(workbook), formats_(formats) {}

    lxw_format* get(int id) {
        if (id < 0)
            return nullptr;
        auto it = made_.constFind(id);
        if (it != made_.cend())
            return it.value();
        const CellFormat& f = formats_.at(id);
        lxw_format* x = workbook_add_format(workbook_);
        format_set_font_name(x, f.fontName.toUtf8().constData());
        format_set_font_size(x, f.fontSize);
        if (f.bold)
            format_set_bold(x);
        if (f.italic)
            format_set_italic(x);
        if (f.underline)
            format_set_underline(x, LXW_UNDERLINE_SINGLE);
        if (f.color.isValid())
            format_set_font_color(x, Colour(f.color));
        if (f.fill.isValid()) {
            format_set_pattern(x, LXW_PATTERN_SOLID);
            format_set_bg_color(x, Colour(f.fill));
        }
        if (f.align != HAlign::General)
            format_set_align(x, Alignment(f.align));
        if (f.numberFormat != QLatin1String("General"))
            format_set_num_format(x, f.numberFormat.toUtf8().constData());
        if (!f.locked)
            format_set_unlocked(x);
        made_.insert(id, x);
        return x;
    }

private:
    lxw_workbook* workbook_;
    const QList<CellFormat>& formats_;
    QHash<int, lxw_format*> made_;
};

bool Failed(lxw_error e, QString* error, const QString& what) {
    if (e == LXW_NO_ERROR)
        return false;
    *error = what + QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(e));
    return true;
}

// Column settings in runs of equal columns; columns with no setting of their own take the
// sheet's default width and format, so a default that differs from the workbook's is kept.
bool WriteColumns(lxw_worksheet* ws, const SheetData& s, Formats& formats, QString* error) {
    QList<int> own;
    for (int c : s.colWidths.keys() + s.colFormats.keys() + QList<int>(s.hiddenCols.cbegin(), s.hiddenCols.cend()))
        own.append(c);
    std::sort(own.begin(), own.end());
    own.erase(std::unique(own.begin(), own.end()), own.end());
    const bool defaultsDiffer = s.defaultColWidth != StandardColWidth || s.sheetFormat != 0;
    struct Run {
        int first, last, width, format;
        bool hidden;
    };
    QList<Run> runs;
    auto add = [&](int first, int last, int width, int format, bool hidden) {
        if (!runs.isEmpty() && runs.last().last == first - 1 && runs.last().width == width &&
            runs.last().format == format && runs.last().hidden == hidden)
            runs.last().last = last;
        else
            runs.append({first, last, width, format, hidden});
    };
    int next = 1;
    for (int c : own) {
        if (defaultsDiffer && c > next)
            add(next, c - 1, s.defaultColWidth, s.sheetFormat, false);
        add(c, c, s.colWidth(c), s.colFormats.value(c, s.sheetFormat), s.hiddenCols.contains(c));
        next = c + 1;
    }
    if (defaultsDiffer && next <= CellAddress::MaxCol)
        add(next, CellAddress::MaxCol, s.defaultColWidth, s.sheetFormat, false);
    for (const Run& r : runs) {
        lxw_row_col_options options{};
        options.hidden = r.hidden ? 1 : 0;
        if (Failed(worksheet_set_column_opt(ws, lxw_col_t(r.first - 1), lxw_col_t(r.last - 1), r.width / 256.0,
                                            r.format == 0 ? nullptr : formats.get(r.format), &options),
                   error, QStringLiteral("a column setting cannot be written")))
            return false;
    }
    return true;
}

bool WriteRows(lxw_worksheet* ws, const SheetData& s, Formats& formats, QString* error) {
    QList<int> rows =
        s.rowHeights.keys() + s.rowFormats.keys() + QList<int>(s.hiddenRows.cbegin(), s.hiddenRows.cend());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows) {
        lxw_row_col_options options{};
        options.hidden = s.hiddenRows.contains(r) ? 1 : 0;
        const auto f = s.rowFormats.constFind(r);
        if (Failed(worksheet_set_row_opt(ws, lxw_row_t(r - 1), s.rowHeight(r) / 20.0,
                                         f == s.rowFormats.cend() ? nullptr : formats.get(f.value()), &options),
                   error, QStringLiteral("a row setting cannot be written")))
            return false;
    }
    return true;
}

bool WriteCells(lxw_worksheet* ws, int sheet, const SheetData& s, Formats& formats, QList<TypedResult>* typed,
                QString* error) {
    for (quint64 key : s.cells.keys()) {
        const int r = SheetData::rowOf(key), c = SheetData::colOf(key);
        const lxw_row_t row = lxw_row_t(r - 1);
        const lxw_col_t col = lxw_col_t(c - 1);
        lxw_format* format = formats.get(s.formatAt(r, c));
        const CellData cell = s.cells.at(key);
        const QVariant& v = cell.value;
        lxw_error e = LXW_NO_ERROR;
        if (!cell.formula.isEmpty()) {
            // The formula with its value; a Boolean or an error is written as its text and
            // typed once the package is written.
            const QByteArray formula = FormulaForFile(cell.formula).toUtf8();
            if (v.typeId() == QMetaType::Bool || IsErrorValue(v))
                typed->append({sheet, r, c, IsErrorValue(v)});
            // A circular reference's "Err:522" is no error a workbook knows: it is stored as
            // #VALUE!, as other spreadsheets store it.
            const QString result = IsErrorValue(v) && !DisplayText(v, QString()).startsWith('#')
                                       ? QStringLiteral("#VALUE!")
                                       : DisplayText(v, QString());
            if (IsNumberValue(v))
                e = worksheet_write_formula_num(ws, row, col, formula.constData(), format, v.toDouble());
            else
                e = worksheet_write_formula_str(ws, row, col, formula.constData(), format, result.toUtf8().constData());
            if (Failed(e, error, QStringLiteral("the cell %1 cannot be written").arg(CellAddress::CellRef(r, c))))
                return false;
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::UnknownType: e = worksheet_write_blank(ws, row, col, format); break;
        case QMetaType::Bool: e = worksheet_write_boolean(ws, row, col, v.toBool(), format); break;
        case QMetaType::QString:
            e = worksheet_write_string(ws, row, col, v.toString().toUtf8().constData(), format);
            break;
        default: e = worksheet_write_number(ws, row, col, v.toDouble(), format);
        }
        if (Failed(e, error, QStringLiteral("the cell %1 cannot be written").arg(CellAddress::CellRef(r, c))))
            return false;
    }
    return true;
}

}  // namespace

int ColumnWidthFromStored(double stored) {
    if (stored <= 0)
        return 0;
    const double pixels = std::round(stored * DigitPixels);
    const double chars = pixels >= DigitPixels + PaddingPixels ? (pixels - PaddingPixels) / DigitPixels
                                                               : pixels / (DigitPixels + PaddingPixels);
    return int(std::lround(chars * 256));
}

bool EncodeXlsxBook(const SheetBook& book, QByteArray* bytes, QString* error) {
    // The writer writes a file: a private scratch file, read back whole.
    QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/vadsheet-XXXXXX.xlsx"));
    if (!temp.open()) {
        *error = QStringLiteral("no scratch file can be created in ") + QDir::tempPath();
        return false;
    }
    const QString tempPath = temp.fileName();
    temp.close();

    lxw_workbook* wb = workbook_new(QFile::encodeName(tempPath).constData());
    if (!wb) {
        *error = QStringLiteral("the workbook cannot be created");
        return false;
    }
    Formats formats(wb, book.formats());
    QList<TypedResult> typed;
    bool ok = true;
    for (int i = 1; i <= book.sheetCount() && ok; ++i) {
        const SheetData& s = book.sheet(i);
        lxw_worksheet* ws = workbook_add_worksheet(wb, s.name.toUtf8().constData());
        if (!ws) {
            *error = QStringLiteral("the sheet name \"%1\" cannot be used in a workbook").arg(s.name);
            ok = false;
            break;
        }
        worksheet_set_default_row(ws, s.defaultRowHeight / 20.0, LXW_FALSE);
        ok = WriteColumns(ws, s, formats, error) && WriteRows(ws, s, formats, error) &&
             WriteCells(ws, i, s, formats, &typed, error);
        if (!s.printArea.isEmpty())
            worksheet_print_area(ws, lxw_row_t(s.printArea.row1 - 1), lxw_col_t(s.printArea.col1 - 1),
                                 lxw_row_t(s.printArea.row2 - 1), lxw_col_t(s.printArea.col2 - 1));
        if (book.isProtected())
            worksheet_protect(ws, nullptr, nullptr);
        worksheet_set_zoom(ws, uint16_t(s.viewScale));
        const CellRange first = s.selection.ranges.first();
        if (i == book.activeSheet()) {
            worksheet_activate(ws);
            worksheet_set_selection(ws, lxw_row_t(first.row1 - 1), lxw_col_t(first.col1 - 1), lxw_row_t(first.row2 - 1),
                                    lxw_col_t(first.col2 - 1));
        } else if (s.selected) {
            worksheet_select(ws);
        }
    }
    const lxw_error closed = workbook_close(wb);
    if (ok && Failed(closed, error, QStringLiteral("the workbook cannot be written")))
        ok = false;
    if (ok)
        ok = TypeFormulaResults(tempPath, typed, error);
    if (ok) {
        QFile written(tempPath);
        if (!written.open(QIODevice::ReadOnly)) {
            *error = written.errorString();
            ok = false;
        } else {
            *bytes = written.readAll();
        }
    }
    return ok;
}

namespace {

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
    if (style.fontColor != 0)
        f.color = QColor::fromRgb(style.fontColor & 0xFFFFFF);
    if (style.fill != 0)
        f.fill = QColor::fromRgb(style.fill & 0xFFFFFF);
    f.align = AlignmentOf(style.horizontal);
    f.locked = style.locked;
    return f;
}

// The first range of a reference such as "'My sheet'!$A$1:$C$9,'My sheet'!$E$1".
CellRange FirstRangeOf(const QString& reference) {
    QString first = reference.section(',', 0, 0);
    const qsizetype bang = first.lastIndexOf('!');
    if (bang >= 0)
        first = first.mid(bang + 1);
    return CellRange::parse(first);
}

}  // namespace

bool ReadXlsxBook(const QString& path, SheetBook* book, QString* error) {
    WorkbookReader reader;
    if (!reader.open(path)) {
        *error = reader.errorText();
        return false;
    }
    QList<CellFormat> formats{CellFormat()};
    QHash<CellFormat, int> ids{{CellFormat(), 0}};
    QList<int> idOfStyle(reader.styles().size(), -1);
    // A workbook's first style is its default: cells with it follow the sheet.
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
    bool isProtected = false;
    for (int i = 0; i < reader.sheetNames().size(); ++i) {
        SheetContent content;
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
        for (const SheetCell& c : content.cells)
            if (c.sharedGroup >= 0 && !c.formula.isEmpty() && !groups.contains(c.sharedGroup))
                groups.insert(c.sharedGroup, &c);
        for (const SheetCell& c : content.cells) {
            CellData cell{c.value, formatFor(c.style), c.formula};
            if (cell.formula.isEmpty() && c.sharedGroup >= 0)
                if (const SheetCell* first = groups.value(c.sharedGroup))
                    cell.formula = MoveFormula(first->formula, c.row - first->row, c.col - first->col);
            cell.formula = FormulaFromFile(cell.formula);
            // A formula's stored error is an error value; a plain cell keeps its text.
            if (!cell.formula.isEmpty() && c.isError)
                cell.value = ErrorValue(c.value.toString());
            s->cells.set(SheetData::key(c.row, c.col), cell);
        }
        if (content.defaultRowHeight > 0)
            s->defaultRowHeight = std::clamp(int(std::lround(content.defaultRowHeight * 20)), 0, 409 * 20);
        if (content.defaultColWidth > 0)
            s->defaultColWidth = std::clamp(ColumnWidthFromStored(content.defaultColWidth), 0, 255 * 256);
        // A column setting that runs to the sheet's last column gives the sheet's default
        // width and format; the columns that share them need no setting of their own.
        int tailWidth = -1, tailFormat = NoFormat;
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
                if (width >= 0 && width != tailWidth)
                    s->colWidths.insert(c, width);
                if (col.hidden)
                    s->hiddenCols.insert(c);
                if (format != NoFormat && format != tailFormat)
                    s->colFormats.insert(c, format);
            }
        }
        for (const RowInfo& row : content.rows) {
            if (row.height >= 0)
                s->rowHeights.insert(row.row, std::clamp(int(std::lround(row.height * 20)), 0, 409 * 20));
            if (row.hidden)
                s->hiddenRows.insert(row.row);
            if (row.style > 0)
                s->rowFormats.insert(row.row, formatFor(row.style));
        }
        s->viewScale = content.zoom >= 10 && content.zoom <= 400 ? content.zoom : 100;
        isProtected |= content.isProtected;
        SheetSelection sel;
        sel.ranges.clear();
        for (const QString& part : content.selection.split(' ', Qt::SkipEmptyParts)) {
            const CellRange r = CellRange::parse(part);
            if (!r.isEmpty())
                sel.ranges.append(r);
        }
        if (sel.ranges.isEmpty())
            sel.ranges = {CellRange{1, 1, 1, 1}};
        if (!CellAddress::ParseCellRef(content.activeCell, &sel.activeRow, &sel.activeCol) ||
            std::none_of(sel.ranges.cbegin(), sel.ranges.cend(),
                         [&](const CellRange& r) { return r.contains(sel.activeRow, sel.activeCol); })) {
            sel.activeRow = sel.ranges.first().row1;
            sel.activeCol = sel.ranges.first().col1;
        }
        s->selection = sel;
        sheets.push_back(std::move(s));
    }
    for (const DefinedName& n : reader.definedNames())
        if (n.name.compare(QLatin1String("_xlnm.Print_Area"), Qt::CaseInsensitive) == 0 && n.sheet >= 0)
            sheets[n.sheet]->printArea = FirstRangeOf(n.reference);
    book->setSheets(std::move(sheets), formats, reader.activeSheet() + 1);
    book->setProtected(isProtected);
    book->setChanged(false);
    return true;
}
