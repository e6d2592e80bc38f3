/*
 * Reads the outlets through the search part, lays them out as a table in a clean worksheet and
 * hands the rows as read to the page for its save to check against. The two lists at the top
 * describe the same seven columns, one by the headings shown and one by the query's field names.
 * Texts and rows go in first and the formatting follows, because it asks the book for its last
 * column and row.
 */
#include "ui/outlets/outlet_upload_sheet.h"

#include "engine/store/engine_part.h"
#include "engine/store/outlet_search.h"
#include "engine/store/outlet_sheet.h"
#include "platform/sheet/sheet_book.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/worksheet_page.h"

namespace OutletUploadSheet {
namespace {

const QStringList& headings() {
    static const QStringList texts = {QStringLiteral("Outlet SN*"),   QStringLiteral("Outlet ID*"),
                                      QStringLiteral("Outlet Name*"), QStringLiteral("Area *"),
                                      QStringLiteral("Description"),  QStringLiteral("Area Compilable"),
                                      QStringLiteral("Outlet Status")};
    return texts;
}

// Entry i fills the column under heading i, so EstSICcode, the fourth, goes under "Area *". A
// column added or moved has to change in both lists and in the column numbers of WriteOutletSheet.
const QStringList& fields() {
    static const QStringList names = {QStringLiteral("EstSN"),      QStringLiteral("EstID"),
                                      QStringLiteral("EstName"),    QStringLiteral("EstSICcode"),
                                      QStringLiteral("EstSICdesc"), QStringLiteral("GeographicCode"),
                                      QStringLiteral("EstStatus")};
    return names;
}

// The centring runs down to this row, well past a short list, so rows added below the outlets are
// already formatted.
constexpr int kLastFormattedRow = 5000;

void format(SheetBook& book, const CellRange& range, const FormatChange& change) {
    book.formatRange(book.activeSheet(), range, change);
}

}  // namespace

void WriteOutletSheet(EngineContext& context, MainFrame& frame) {
    const QueryResult outlets = EnginePart<OutletSearch>(context).GetEst(OutletSearch::All, QStringLiteral("none"));
    QList<QVariantList> table;
    // The query's trailing empty row is not an outlet.
    for (int r = 0; !outlets.isEmpty() && r + 1 < outlets.rowCount(); ++r) {
        QVariantList row;
        for (const QString& field : fields())
            row << outlets.value(r, field);
        table << row;
    }

    // The outlets are the book's whole: nothing of the book before stays around them for
    // the save to read back.
    WorksheetPage* worksheet = frame.openCleanWorksheet(QStringLiteral("Outlets Batch Edit/Upload"));
    if (!worksheet)
        return;
    SheetBook& book = worksheet->book();
    const SheetBook::ProgramWriting writing(book);
    const int cols = int(headings().size());
    book.setText(1, 2,
                 QStringLiteral("***Please do not change the table format! You can add rows at the end of the "
                                "worksheet! Click 'Save to VAD Database' once you finished."));
    for (int c = 0; c < cols; ++c)
        book.setText(2, c + 1, headings().at(c));
    // Outlets start at row 3, so n of them end at row n + 2: four outlets fill rows 3 to 6.
    // Without outlets the sheet keeps just the warning and the headings.
    if (!table.isEmpty())
        book.copyFromArray(1, 3, 1, int(table.size()) + 2, cols, table);

    const int lastCol = book.lastCol();
    FormatChange warning;
    warning.align = HAlign::Left;
    warning.color = QColor(255, 0, 0);
    format(book, {1, 1, 1, lastCol}, warning);
    FormatChange header;
    header.align = HAlign::Center;
    header.bold = true;
    header.color = QColor(0, 0, 255);
    format(book, {2, 1, 2, lastCol}, header);
    FormatChange centred;
    centred.align = HAlign::Center;
    // One width for every column first; the wider name and description columns are set after the
    // loop, which would otherwise put them back to 3500.
    for (int c = 1; c <= lastCol; ++c) {
        format(book, {2, c, kLastFormattedRow, c}, centred);
        book.setColWidth(c, c, 3500);
    }
    book.setColWidth(3, 3, 8000);
    book.setColWidth(5, 5, 10000);
    FormatChange left;
    left.align = HAlign::Left;
    // Comes after the centring, which covers the same cells and would undo it. With no row below
    // the headings the range would run backwards, hence the test for 3.
    const int lastRow = book.lastRow();
    if (lastRow >= 3)
        for (int c : {3, 5, 6})
            format(book, {3, c, lastRow, c}, left);
    book.setColHidden(1, 1, true);
    book.setSelection(1, 1, 1, 1);
    worksheet->setStatusText(QStringLiteral("* indicates required fields. Do not change the table format. "
                                            "You can add records at the bottom of the worksheet."));
    // Its save writes over the outlets it names: the outlets as read are what it checks.
    worksheet->keepSheetRead(OutletSheetRead(outlets));
}

}  // namespace OutletUploadSheet
