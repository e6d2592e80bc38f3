/*
 * Turns rows of variants into a one-sheet xlsx file through libxlsxwriter.
 * WriteClassificationWorkbook makes the formats, writes the headings, then sends column A through
 * WriteText and columns B and C through WriteStored, which falls back on WriteText for a value
 * that is neither number nor Boolean. The library puts the file together on closing, so the close
 * has to stay last.
 */
#include "engine/queries/classification_workbook.h"

#include "engine/queries/query_support.h"
#include "platform/xlsx_writer/one_sheet_workbook.h"

#include <xlsxwriter.h>

namespace {

// A number as a code is written: whole numbers without a fraction.
QString TextOf(const QVariant& value) {
    // Fifteen significant digits hide binary rounding: 111.0 becomes "111" and 0.1 + 0.2 becomes
    // "0.3". From 1e15 on the text turns to exponent form.
    if (isNumberType(value))
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

void WriteText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QVariant& value, lxw_format* format) {
    if (value.isNull())
        return;
    const QString text = TextOf(value);
    if (!text.isEmpty())
        worksheet_write_string(sheet, row, col, text.toUtf8().constData(), format);
}

void WriteStored(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QVariant& value) {
    if (value.isNull())
        return;
    if (isNumberType(value))
        worksheet_write_number(sheet, row, col, value.toDouble(), nullptr);
    else if (value.typeId() == QMetaType::Bool)
        worksheet_write_boolean(sheet, row, col, value.toBool(), nullptr);
    else
        WriteText(sheet, row, col, value, nullptr);
}

}  // namespace

void WriteClassificationWorkbook(const QString& path, const QString& sheetName, const ClassificationHeadings& headings,
                                 const QList<ClassificationRow>& rows) {
    OneSheetWorkbook workbook(path, sheetName);
    lxw_workbook* book = workbook.book();
    lxw_worksheet* sheet = workbook.sheet();

    // Column A holds texts aligned right; the header row is bold and centred, and its
    // first cell takes column A's alignment as well.
    lxw_format* codes = workbook_add_format(book);
    // "@" is the spreadsheet's text format: without it a code such as 01 retyped in the sheet
    // would turn into the number 1.
    format_set_num_format(codes, "@");
    format_set_align(codes, LXW_ALIGN_RIGHT);
    auto heading = [&](uint8_t align) {
        lxw_format* f = workbook_add_format(book);
        format_set_font_name(f, "Times New Roman");
        format_set_font_size(f, 11);
        format_set_bold(f);
        format_set_align(f, align);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        return f;
    };
    lxw_format* header = heading(LXW_ALIGN_CENTER);
    lxw_format* firstHeader = heading(LXW_ALIGN_RIGHT);
    format_set_num_format(firstHeader, "@");

    worksheet_set_row(sheet, 0, LXW_DEF_ROW_HEIGHT, header);
    for (int c = 0; c < 3; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headings.at(size_t(c)).toUtf8().constData(),
                               c == 0 ? firstHeader : header);
    // Sheet rows count from 0 and row 0 holds the headings, so list row 0 lands in A2.
    for (int r = 0; r < rows.size(); ++r) {
        const ClassificationRow& row = rows.at(r);
        WriteText(sheet, lxw_row_t(r + 1), 0, row[0], codes);
        WriteStored(sheet, lxw_row_t(r + 1), 1, row[1]);
        WriteStored(sheet, lxw_row_t(r + 1), 2, row[2]);
    }
    // The column format also covers the cells WriteText left unwritten, so a code typed there
    // later is still text.
    worksheet_set_column(sheet, 0, 0, 15, codes);
    worksheet_set_column(sheet, 1, 1, 60, nullptr);
    worksheet_set_column(sheet, 2, 2, 20, nullptr);
    worksheet_set_column(sheet, 3, 3, 10, nullptr);

    // Row numbers in a formula count from 1: three rows give $A$2:$C$4. The sheet name before
    // "!Data" makes the name local to that sheet.
    const QString range = QStringLiteral("=%1!$A$2:$C$%2").arg(QuotedSheetName(sheetName)).arg(rows.size() + 1);
    workbook_define_name(book, (QuotedSheetName(sheetName) + QStringLiteral("!Data")).toUtf8().constData(),
                         range.toUtf8().constData());
    worksheet_activate(sheet);

    workbook.close();
}
