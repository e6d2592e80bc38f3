#include "platform/sheet/sheet_xlsx_file.h"

#include "platform/sheet/cell_value.h"
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_refs.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_number_format.h"
#include "platform/sheet/xlsx_package_fixes.h"
#include "platform/ui/number_format.h"
#include "platform/workbook/builtin_number_formats.h"
#include "platform/workbook/xlsx_styles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cmath>
#include <xlsxwriter.h>

namespace {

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

void WriteBorders(lxw_format* x, const CellFormat& f) {
    using Side = void (*)(lxw_format*, uint8_t);
    using SideColour = void (*)(lxw_format*, lxw_color_t);
    const std::tuple<const CellBorder&, Side, SideColour> sides[] = {
        {f.left, format_set_left, format_set_left_color},
        {f.right, format_set_right, format_set_right_color},
        {f.top, format_set_top, format_set_top_color},
        {f.bottom, format_set_bottom, format_set_bottom_color},
    };
    for (const auto& [border, setStyle, setColour] : sides) {
        if (border.style > 0)
            setStyle(x, uint8_t(border.style));
        if (border.style > 0 && border.color.isValid())
            setColour(x, Colour(border.color));
    }
}

// The book's default font as the styles part writes it, when it is not the writer's own
// (Calibri of 11 points, plain).
QByteArray DefaultFont(const CellFormat& f) {
    if (f.fontName == QLatin1String("Calibri") && f.fontSize == 11 && !f.bold && !f.italic && !f.underline &&
        !f.strike && !f.color.isValid())
        return {};
    QByteArray font = "<font>";
    font += f.bold ? "<b/>" : "";
    font += f.italic ? "<i/>" : "";
    font += f.strike ? "<strike/>" : "";
    font += f.underline ? "<u/>" : "";
    font += "<sz val=\"" + QByteArray::number(f.fontSize) + "\"/>";
    font += f.color.isValid() ? "<color rgb=\"FF" + f.color.name().mid(1).toUpper().toLatin1() + "\"/>"
                              : QByteArray("<color theme=\"1\"/>");
    font += "<name val=\"" + f.fontName.toHtmlEscaped().toUtf8() + "\"/><family val=\"2\"/></font>";
    return font;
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
        if (f.strike)
            format_set_font_strikeout(x);
        if (f.align != HAlign::General)
            format_set_align(x, Alignment(f.align));
        static const uint8_t vertical[] = {LXW_ALIGN_VERTICAL_BOTTOM, LXW_ALIGN_VERTICAL_TOP, LXW_ALIGN_VERTICAL_CENTER,
                                           LXW_ALIGN_VERTICAL_JUSTIFY, LXW_ALIGN_VERTICAL_DISTRIBUTED};
        if (f.vAlign != VAlign::Bottom)
            format_set_align(x, vertical[std::clamp(f.vAlign, 0, 4)]);
        if (f.wrap)
            format_set_text_wrap(x);
        // The writer takes -90 to 90 degrees, or 270 for letters stacked.
        if (f.rotation > 0)
            format_set_rotation(x, int16_t(f.rotation == 255 ? 270 : f.rotation > 90 ? 90 - f.rotation : f.rotation));
        if (f.indent > 0)
            format_set_indent(x, uint8_t(f.indent));
        WriteBorders(x, f);
        // A built-in format goes by its number, as it came: a reader knows it by that.
        if (const int builtIn = f.languageFormatId > 0 ? f.languageFormatId : BuiltInFormatId(f.numberFormat);
            builtIn > 0)
            format_set_num_format_index(x, uint8_t(builtIn));
        else if (f.numberFormat != QLatin1String("General"))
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

// One sheet's rows and cells through the writer, with what it cannot write gathered as
// fixes. The writer keeps one row at a time, so a save needs no more memory for a
// sheet of millions of cells than for one of a few: the rows go in order, each row's
// settings before its cells.
class CellWriter {
public:
    CellWriter(lxw_worksheet* ws, int sheet, const SheetData& s, Formats& formats, PackageFixes* fixes)
        : ws_(ws), sheet_(sheet), s_(s), formats_(formats), fixes_(fixes) {}

    // Each stored cell once. An array formula goes with its block's first cell, written as
    // the formula and its block's reference, whatever the block's size: the writer's own
    // array writing fills every cell of the block.
    bool write(QString* error) {
        std::vector<quint64> keys;
        keys.reserve(size_t(s_.cells.size()));
        s_.cells.forEachKey([&](quint64 key) { keys.push_back(key); });
        for (auto it = s_.arrays.cbegin(); it != s_.arrays.cend(); ++it)
            if (!s_.cells.contains(it.key()))
                keys.push_back(it.key());
        // A row's settings go under the key of its column 0, which comes before its cells.
        for (const QList<int>& rows : {s_.rowHeights.keys(), s_.rowFormats.keys()})
            for (int r : rows)
                keys.push_back(SheetData::key(r, 0));
        for (int r : s_.hiddenRows)
            keys.push_back(SheetData::key(r, 0));
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        for (quint64 key : keys) {
            const int r = SheetData::rowOf(key), c = SheetData::colOf(key);
            if (!(c == 0 ? writeRow(r, error) : write(r, c, error)))
                return false;
        }
        return true;
    }

private:
    bool writeRow(int r, QString* error) {
        lxw_row_col_options options{};
        options.hidden = s_.hiddenRows.contains(r) ? 1 : 0;
        const auto f = s_.rowFormats.constFind(r);
        return !Failed(worksheet_set_row_opt(ws_, lxw_row_t(r - 1), s_.rowHeight(r) / 20.0,
                                             f == s_.rowFormats.cend() ? nullptr : formats_.get(f.value()), &options),
                       error, QStringLiteral("a row setting cannot be written"));
    }

    // The number of a cell as the file keeps it, with its exact text where the writer's is not.
    double number(int r, int c, const QVariant& v) {
        if (!IsNumberValue(v))
            return 0;
        const double d = v.toDouble();
        if (!ExactNumberText(d).isEmpty())
            fixes_->cells[sheet_].append({r, c, CellFix::Kind::Number, -1, d});
        return d;
    }

    bool write(int r, int c, QString* error) {
        const lxw_row_t row = lxw_row_t(r - 1);
        const lxw_col_t col = lxw_col_t(c - 1);
        lxw_format* format = formats_.get(s_.formatAt(r, c));
        CellData cell = s_.cells.at(SheetData::key(r, c));
        if (const auto array = s_.arrays.constFind(SheetData::key(r, c)); array != s_.arrays.cend()) {
            cell.formula = array->formula;
            fixes_->cells[sheet_].append({r, c, CellFix::Kind::ArrayBlock, int(fixes_->blocks.size()), 0});
            fixes_->blocks.append(array->range);
        }
        const QVariant& v = cell.value;
        lxw_error e = LXW_NO_ERROR;
        if (!cell.formula.isEmpty()) {
            // The formula with its value; a Boolean or an error is written as its text and
            // typed once the package is written.
            const QByteArray formula = FormulaForFile(cell.formula).toUtf8();
            if (v.typeId() == QMetaType::Bool || IsErrorValue(v))
                fixes_->cells[sheet_].append(
                    {r, c, IsErrorValue(v) ? CellFix::Kind::Error : CellFix::Kind::Boolean, -1, 0});
            // A circular reference's "Err:522" is no error a workbook knows: it is stored as
            // #VALUE!, as other spreadsheets store it.
            const QString result = IsErrorValue(v) && !DisplayText(v, QString()).startsWith('#')
                                       ? QStringLiteral("#VALUE!")
                                       : DisplayText(v, QString());
            if (v.typeId() == QMetaType::QString && !result.isEmpty() &&
                (result.front().isSpace() || result.back().isSpace()))
                fixes_->cells[sheet_].append({r, c, CellFix::Kind::Blanks, -1, 0});
            if (IsNumberValue(v))
                e = worksheet_write_formula_num(ws_, row, col, formula.constData(), format, number(r, c, v));
            else
                e = worksheet_write_formula_str(ws_, row, col, formula.constData(), format,
                                                result.toUtf8().constData());
        } else {
            switch (v.typeId()) {
            case QMetaType::UnknownType: e = worksheet_write_blank(ws_, row, col, format); break;
            case QMetaType::Bool: e = worksheet_write_boolean(ws_, row, col, v.toBool(), format); break;
            case QMetaType::QString:
                e = worksheet_write_string(ws_, row, col, v.toString().toUtf8().constData(), format);
                break;
            default: e = worksheet_write_number(ws_, row, col, number(r, c, v), format);
            }
        }
        return !Failed(e, error, QStringLiteral("the cell %1 cannot be written").arg(CellAddress::CellRef(r, c)));
    }

    lxw_worksheet* ws_;
    int sheet_;
    const SheetData& s_;
    Formats& formats_;
    PackageFixes* fixes_;
};

// A sheet name as a reference writes it: quoted where it holds more than letters,
// digits and underscores.
QString SheetPrefix(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    if (plain.match(name).hasMatch())
        return name + '!';
    return '\'' + QString(name).replace('\'', QStringLiteral("''")) + QStringLiteral("'!");
}

bool WriteNames(lxw_workbook* wb, const QString& prefix, const QList<DefinedBookName>& names, int sheet,
                PackageFixes* fixes, QString* error) {
    for (const DefinedBookName& n : names) {
        const lxw_error e =
            workbook_define_name(wb, (prefix + n.name).toUtf8().constData(), ('=' + n.reference).toUtf8().constData());
        if (Failed(e, error, QStringLiteral("the name %1 cannot be written").arg(n.name)))
            return false;
        if (n.hidden)
            fixes->hiddenNames.append({n.name, sheet});
    }
    return true;
}

// What a sheet holds beside its cells: merged cells, print titles, filter, frozen panes,
// visibility, protection.
void WriteSheetParts(lxw_worksheet* ws, int sheet, const SheetData& s, PackageFixes* fixes) {
    if (!s.merges.isEmpty())
        fixes->merges.insert(sheet, s.merges);
    if (!s.autoFilter.isEmpty())
        worksheet_autofilter(ws, lxw_row_t(s.autoFilter.row1 - 1), lxw_col_t(s.autoFilter.col1 - 1),
                             lxw_row_t(s.autoFilter.row2 - 1), lxw_col_t(s.autoFilter.col2 - 1));
    if (s.frozenRows > 0 || s.frozenCols > 0)
        worksheet_freeze_panes(ws, lxw_row_t(s.frozenRows), lxw_col_t(s.frozenCols));
    if (s.tabColor.isValid())
        worksheet_set_tab_color(ws, Colour(s.tabColor));
    if (s.gridlinesHidden)
        worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
    if (!s.pageLayout.isEmpty()) {
        // Fitting to pages is the sheet's property; the counts are the page setup's.
        if (s.pageLayout.fitToPage)
            worksheet_fit_to_pages(ws, 1, 1);
        fixes->pageLayouts.insert(sheet, s.pageLayout);
    }
    if (!s.printTitleRows.isEmpty())
        worksheet_repeat_rows(ws, lxw_row_t(s.printTitleRows.row1 - 1), lxw_row_t(s.printTitleRows.row2 - 1));
    if (!s.printTitleCols.isEmpty())
        worksheet_repeat_columns(ws, lxw_col_t(s.printTitleCols.col1 - 1), lxw_col_t(s.printTitleCols.col2 - 1));
    if (s.visibility != SheetVisibility::Visible)
        worksheet_hide(ws);
    if (s.visibility == SheetVisibility::VeryHidden)
        fixes->veryHidden.insert(sheet);
    if (s.protection.on) {
        worksheet_protect(ws, nullptr, nullptr);
        if (!s.protection.attributes.isEmpty())
            fixes->protections.insert(sheet, s.protection.attributes);
    }
}

}  // namespace

bool EncodeXlsxBook(const SheetBook& book, QByteArray* bytes, QString* error) {
    // The writer writes a file: a private scratch file, read back whole.
    QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/vadsheet-XXXXXX.xlsx"));
    if (!temp.open()) {
        *error = QStringLiteral("no scratch file can be created in ") + QDir::tempPath();
        return false;
    }
    const QString tempPath = temp.fileName();
    temp.close();

    // Written a row at a time (CellWriter), through files of the writer's own beside ours.
    const QByteArray tempDir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tempDir.constData());
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(tempPath).constData(), &options);
    if (!wb) {
        *error = QStringLiteral("the workbook cannot be created");
        return false;
    }
    Formats formats(wb, book.formats());
    PackageFixes fixes;
    fixes.date1904 = book.fileParts().date1904;
    fixes.defaultFont = DefaultFont(book.formats().first());
    bool ok = WriteNames(wb, QString(), book.fileParts().names, 0, &fixes, error);
    for (int i = 1; i <= book.sheetCount() && ok; ++i) {
        const SheetData& s = book.sheet(i);
        lxw_worksheet* ws = workbook_add_worksheet(wb, s.name.toUtf8().constData());
        if (!ws) {
            *error = QStringLiteral("the sheet name \"%1\" cannot be used in a workbook").arg(s.name);
            ok = false;
            break;
        }
        worksheet_set_default_row(ws, s.defaultRowHeight / 20.0, LXW_FALSE);
        ok = WriteColumns(ws, s, formats, error) && CellWriter(ws, i, s, formats, &fixes).write(error) &&
             WriteNames(wb, SheetPrefix(s.name), s.names, i, &fixes, error);
        WriteSheetParts(ws, i, s, &fixes);
        if (!s.printArea.isEmpty())
            worksheet_print_area(ws, lxw_row_t(s.printArea.row1 - 1), lxw_col_t(s.printArea.col1 - 1),
                                 lxw_row_t(s.printArea.row2 - 1), lxw_col_t(s.printArea.col2 - 1));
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
        ok = FixWrittenPackage(tempPath, fixes, error);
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
