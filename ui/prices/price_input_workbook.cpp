/*
 * Builds a protected Excel sheet of a basket's products with a price column for each month, in
 * which only the month headings and the variety prices stay open to typing.
 * CreatePriceReinputWorkbook asks for the period, WorkbookMonths turns it into dates, and
 * BuildPriceReinputWorkbook chooses the target file and supplies the price lookup.
 * WritePriceInputWorkbook then checks the input before WriteSheet fills the cells. An AppError
 * raised on the way ends in BuildPriceReinputWorkbook, which removes the file and returns false;
 * on success the path is left in gExcelFile().
 */
#include "ui/prices/price_input_workbook.h"

#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"
#include "engine/store/price_store.h"
#include "engine/store/product_queries.h"
#include "engine/store/query_result.h"
#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"
#include "platform/xlsx_writer/one_sheet_workbook.h"
#include "shell/months.h"
#include "shell/setting_keys.h"
#include "shell/temp_files.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/prices/period_dialog.h"
#include "ui/shared/excel_export.h"

#include <QFile>
#include <algorithm>
#include <xlsxwriter.h>

namespace {

const QString Source = QStringLiteral("CreatePriceReinputWorkbook");
const QString SheetName = QStringLiteral("VAD Price Input");
const QString GenerationError =
    QStringLiteral("There is an error in generating the Excel sheet, data might not be complete.");
// Used until a password is configured; it is never shown.
const QString DefaultSheetPassword = QStringLiteral("739");

// Sheet columns A to I: heading, range name and the basket field written there.
struct Column {
    const char* heading;
    const char* name;
    QVariant EstProdRow::*field;
    bool text;  // held as text ("@"), so leading zeros stay
};
// An entry's position here is its sheet column, so the order matters twice more: FirstMonthColumn
// must equal the number of entries (9), and the columns fitted at the end of WriteSheet are picked
// by index.
const Column Columns[] = {
    {"Outlet SN", "EstSN", &EstProdRow::EstSN, true},
    {"Outlet ID", "EstID", &EstProdRow::EstID, true},
    {"Outlet Name", "EstName", &EstProdRow::EstName, false},
    {"IsProd", "IsProd", &EstProdRow::IsProd, false},
    {"Code", "Code", &EstProdRow::Code, true},
    {"Description", "Desc", &EstProdRow::Desc, false},
    {"Unit", "Unit", &EstProdRow::Unit, false},
    {"Share", "Share", &EstProdRow::Share, false},
    {"Weight", "Weight", &EstProdRow::Weight, false},
};
constexpr int FirstMonthColumn = 9;  // J
constexpr int FirstDataRow = 2;      // row 3, counted from 0
constexpr int HeadingRow = 1;        // row 2

// Callers that give no number report a file access error; the checks on the input pass
// InvalidArgument instead.
[[noreturn]] void Fail(const QString& what, int number = ErrorNumber::FileAccess) {
    throw AppError(number, what, Source);
}

// The library takes UTF-8 char pointers. The returned array is a temporary, so its constData() may
// be used only within the same full expression.
QByteArray utf8(const QString& text) { return text.toUtf8(); }

// Gives a single letter, so column must be 0 to 25 (A to Z). WritePriceInputWorkbook limits the
// months to keep within that.
QString ColumnLetter(int column) { return QString(QChar(u'A' + column)); }

// A null flag counts as no variety, so such a row gets locked price cells rather than open ones.
bool IsVariety(const QVariant& isProd) { return !isProd.isNull() && !isProd.toBool(); }

lxw_datetime ToDateTime(const QDate& date) { return {date.year(), date.month(), date.day(), 0, 0, 0}; }

// The formats of the sheet, made once per workbook.
struct Formats {
    // Excel treats a cell as locked unless its format says otherwise, so only the month and price
    // formats are unlocked. The workbook owns the formats: they are not freed here and must not be
    // used once it is closed.
    explicit Formats(lxw_workbook* book) {
        heading = workbook_add_format(book);
        format_set_font_name(heading, "Arial");
        format_set_font_size(heading, 10);
        format_set_bold(heading);
        format_set_align(heading, LXW_ALIGN_CENTER);
        format_set_align(heading, LXW_ALIGN_VERTICAL_CENTER);
        month = workbook_add_format(book);
        format_set_font_name(month, "Arial");
        format_set_font_size(month, 10);
        format_set_bold(month);
        format_set_align(month, LXW_ALIGN_CENTER);
        format_set_align(month, LXW_ALIGN_VERTICAL_CENTER);
        format_set_num_format(month, "mm/yyyy");
        format_set_unlocked(month);
        text = workbook_add_format(book);
        format_set_num_format(text, "@");
        price = workbook_add_format(book);
        format_set_unlocked(price);
        format_set_pattern(price, LXW_PATTERN_SOLID);
        format_set_bg_color(price, 0xFFFF00);  // yellow, palette index 6
        locked = workbook_add_format(book);
        format_set_pattern(locked, LXW_PATTERN_DARK_GRAY);
        format_set_bg_color(locked, 0xFF6600);  // orange, palette index 46
    }
    lxw_format* heading;
    lxw_format* month;
    lxw_format* text;
    lxw_format* price;
    lxw_format* locked;
};

// Turns a library result code into an AppError with the library's own wording appended, so that
// the first checked write to fail ends the sheet.
void Check(lxw_error result, const QString& what) {
    if (result != LXW_NO_ERROR)
        Fail(what + QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(result)));
}

void WriteSheet(lxw_workbook* book, lxw_worksheet* sheet, const QueryResult& basket, const QList<QDate>& months,
                const PriceLookup& price, const QString& password) {
    const Formats formats(book);
    const QList<EstProdRow> products = EstProdRow::rowsOf(basket);
    const int rows = int(products.size());
    // Counted from 0 like FirstDataRow: 3 products fill rows 2 to 4. The range names add 1 to both
    // ends, because Excel counts rows from 1.
    const int lastRow = FirstDataRow + rows - 1;
    QList<int> widths;

    for (int c = 0; c < int(std::size(Columns)); ++c) {
        const Column& column = Columns[c];
        Check(worksheet_write_string(sheet, HeadingRow, lxw_col_t(c), column.heading, formats.heading),
              QStringLiteral("The headings cannot be written"));
        // The width starts at the heading's length and grows only with text values. Flags and
        // numbers do not widen it, and their columns are not among those fitted below.
        int width = int(qstrlen(column.heading));
        for (int r = 0; r < rows; ++r) {
            const QVariant& value = products[r].*column.field;
            const lxw_row_t row = lxw_row_t(FirstDataRow + r);
            // A null field leaves its cell unwritten instead of showing 0 or FALSE.
            if (value.isNull())
                continue;
            if (column.field == &EstProdRow::IsProd) {
                worksheet_write_boolean(sheet, row, lxw_col_t(c), value.toBool(), nullptr);
            } else if (column.field == &EstProdRow::Weight || column.field == &EstProdRow::Share) {
                worksheet_write_number(sheet, row, lxw_col_t(c), value.toDouble(), nullptr);
            } else {
                const QString text = value.toString();
                width = std::max(width, int(text.size()));
                Check(worksheet_write_string(sheet, row, lxw_col_t(c), utf8(text).constData(),
                                             column.text ? formats.text : nullptr),
                      QStringLiteral("A value cannot be written"));
            }
        }
        widths << width;
        // For column A and 3 products this gives ='VAD Price Input'!$A$3:$A$5. The quotes are
        // needed because the sheet name contains spaces.
        const QString range = QStringLiteral("='%1'!$%2$%3:$%2$%4")
                                  .arg(SheetName, ColumnLetter(c))
                                  .arg(FirstDataRow + 1)
                                  .arg(lastRow + 1);
        Check(lxw_error(workbook_define_name(book, column.name, utf8(range).constData())),
              QStringLiteral("The name %1 cannot be defined").arg(QString::fromLatin1(column.name)));
    }

    for (int k = 0; k < months.size(); ++k) {
        const lxw_col_t col = lxw_col_t(FirstMonthColumn + k);
        const lxw_datetime when = ToDateTime(months.at(k));
        Check(worksheet_write_datetime(sheet, HeadingRow, col, const_cast<lxw_datetime*>(&when), formats.month),
              QStringLiteral("A month cannot be written"));
        for (int r = 0; r < rows; ++r) {
            const lxw_row_t row = lxw_row_t(FirstDataRow + r);
            const EstProdRow& product = products[r];
            if (IsVariety(product.IsProd)) {
                // The lookup runs once for each variety and month, so 200 varieties over 3 months
                // make 600 calls.
                const double value = price(product.EstSN.toInt(), product.Code.toString(), months.at(k));
                worksheet_write_number(sheet, row, col, value, formats.price);
            } else {
                worksheet_write_blank(sheet, row, col, formats.locked);
            }
        }
        // The names count from 1: the first month is Price1 in column J, the second Price2 in
        // column K. They span the locked rows too, so they line up row by row with Code and the
        // other names.
        const QString range = QStringLiteral("='%1'!$%2$%3:$%2$%4")
                                  .arg(SheetName, ColumnLetter(FirstMonthColumn + k))
                                  .arg(FirstDataRow + 1)
                                  .arg(lastRow + 1);
        Check(lxw_error(workbook_define_name(book, utf8(QStringLiteral("Price%1").arg(k + 1)).constData(),
                                             utf8(range).constData())),
              QStringLiteral("A price name cannot be defined"));
    }

    // Fit the identifying columns (A, B, C, E, F) to their contents.
    for (int c : {0, 1, 2, 4, 5})
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(widths.at(c) + 2, 80),
                             Columns[c].text ? formats.text : nullptr);
    worksheet_set_row(sheet, HeadingRow, LXW_DEF_ROW_HEIGHT, formats.heading);
    // The lock flags of the formats take effect only through this protection; the null options
    // keep the library's default permissions.
    worksheet_protect(sheet, utf8(password).constData(), nullptr);
    worksheet_activate(sheet);
}

}  // namespace

// An empty basket takes over rows whole, fields included. Otherwise fields are matched by
// position, up to the shorter of the two field counts. The two arguments must be different
// objects, since the loop reads the row count of rows while basket grows.
void AppendBasketRows(QueryResult& basket, const QueryResult& rows) {
    if (rows.isEmpty() || rows.rowCount() == 0)
        return;
    if (basket.isEmpty() || basket.rowCount() == 0) {
        basket = rows;
        return;
    }
    for (int r = 0; r < rows.rowCount(); ++r) {
        basket.appendRow();
        const int last = basket.rowCount() - 1;
        for (int f = 0; f < basket.fieldCount() && f < rows.fieldCount(); ++f)
            basket.cell(last, f) = rows.cell(r, f);
    }
}

// The first date is kept as given and each later one is derived from the one before it. A count of
// 0 gives an empty list, which WritePriceInputWorkbook refuses.
QList<QDate> WorkbookMonths(const QDate& first, int count) {
    QList<QDate> months;
    for (int k = 0; k < count; ++k)
        months << (k == 0 ? first : Months::FirstDayOfNextMonth(months.last()));
    return months;
}

QString SheetProtectionPassword() {
    // A setting of blanks only counts as not configured, because the text is trimmed before the
    // test.
    const QString stored = SettingsStore::current().read(SettingKey::SheetPassword).trimmed();
    return stored.isEmpty() ? DefaultSheetPassword : stored;
}

void WritePriceInputWorkbook(const QString& path, const QueryResult& basket, const QList<QDate>& months,
                             const PriceLookup& price, const QString& password) {
    // At least one row is needed, or the range names would end above the row they start on.
    if (basket.isEmpty() || basket.rowCount() < 1 || basket.fieldCount() < EstProdRow::kFields)
        Fail(QStringLiteral("The basket holds no products."), ErrorNumber::InvalidArgument);
    // With 9 fixed columns, 17 months reach 26 columns and end at Z, the last one ColumnLetter can
    // name; an 18th is refused.
    if (months.isEmpty() || FirstMonthColumn + months.size() > 26)
        Fail(QStringLiteral("A workbook holds 1 to %1 months.").arg(PeriodDialog::MaxPeriods),
             ErrorNumber::InvalidArgument);

    OneSheetWorkbook workbook(path, SheetName, Source);
    WriteSheet(workbook.book(), workbook.sheet(), basket, months, price, password);
    workbook.close();
}

// An empty path means a temporary file is used. On an AppError the target is removed whether it
// was named here or by the caller, and the user sees GenerationError rather than the detailed
// text. Both outcomes set the status bar back to ready.
bool BuildPriceReinputWorkbook(EngineContext& context, const QueryResult& basket, const QList<QDate>& months,
                               const QString& path) {
    EngineHost& host = context.hostOrSilent();
    const WaitCursor wait;
    const EnginePart<PriceStore> engine(context);
    QString target = path;
    try {
        if (target.isEmpty()) {
            target = TempFiles::GetTempFileNameText(QStringLiteral(".xlsx"));
            if (target.isEmpty())
                Fail(QStringLiteral("No temporary file name is left for the workbook."));
        }
        WritePriceInputWorkbook(
            target, basket, months,
            [&](int estSN, const QString& code, const QDate& month) { return engine.GetPriceObs(estSN, code, month); },
            SheetProtectionPassword());
    } catch (const AppError&) {
        // No half-made workbook is left behind, nor the empty file its name was taken with.
        if (!target.isEmpty())
            QFile::remove(target);
        UserPrompts::inform(GenerationError);
        host.setStatus(QStringLiteral("Ready..."));
        return false;
    }
    // Set only after the workbook is complete, so a failed build leaves the earlier path in place.
    gExcelFile() = target;
    host.setStatus(QStringLiteral("Ready..."));
    return true;
}

bool CreatePriceReinputWorkbook(EngineContext& context, const QueryResult& basket, QWidget* parent) {
    EngineHost& host = context.hostOrSilent();
    host.setStatus(QStringLiteral("Preparing the Excel spreadsheet, please wait..."));
    PeriodDialog period(parent);
    period.exec();
    // Passed on in both cases, so accepting the dialog also clears a cancel left from before.
    host.setCancel(period.cancelled());
    if (period.cancelled()) {
        host.setStatus(QStringLiteral("Ready..."));
        return false;
    }
    return BuildPriceReinputWorkbook(context, basket, WorkbookMonths(period.startPeriod(), period.periodCount()));
}
