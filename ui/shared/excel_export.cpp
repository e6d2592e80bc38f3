#include "ui/shared/excel_export.h"

#include "engine/store/engine_host.h"
#include "engine/store/late_progress.h"
#include "engine/store/stepped_work.h"
#include "platform/core/app_error.h"
#include "platform/ui/number_format.h"
#include "platform/xlsx_writer/one_sheet_workbook.h"
#include "shell/temp_files.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <xlsxwriter.h>

namespace {

const QString Source = QStringLiteral("ExportArrayToExcel");

[[noreturn]] void Fail(const QString& what, int number = ErrorNumber::FileAccess) {
    throw AppError(number, what, Source);
}

void WriteValue(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QVariant& value, lxw_format* format) {
    if (value.isNull())
        return;
    if (IsNumberValue(value)) {
        worksheet_write_number(sheet, row, col, value.toDouble(), format);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool: worksheet_write_boolean(sheet, row, col, value.toBool(), format); return;
    case QMetaType::QDate:
        worksheet_write_string(sheet, row, col, value.toDate().toString(QStringLiteral("MM/yyyy")).toUtf8().constData(),
                               format);
        return;
    default: {
        const QString text = value.toString();
        if (!text.isEmpty())
            worksheet_write_string(sheet, row, col, text.toUtf8().constData(), format);
    }
    }
}

// The writer's way out when the user has closed the progress window.
struct WriteStopped {};

// A national table takes seconds to write and pack: it is written on a thread of its
// own while the event loop turns, with a progress window whose closing stops the write.
// The caller's window stays busy meanwhile, so nothing the table comes from changes or
// closes under the writer. False when the user stopped it.
bool WriteBesideTheEventLoop(EngineHost& host, const std::function<void()>& write, const std::atomic<int>& written,
                             int count, std::atomic<bool>& stop) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        write();
        return true;
    }
    host.setCancel(false);  // a new command: a stop left from an earlier one is not this one's
    LateProgress progress(host, QStringLiteral("Export to Excel"),
                          QStringLiteral("Writing the workbook, please wait..."));
    bool ranged = false;
    const bool whole = whileStepping(
        host, 0, [&](WorkSteps&) { write(); },
        [&] {
            // Asked before the display is touched again: touching a closed one clears it.
            if (host.cancelRequested()) {
                stop = true;
                progress.close();
                return true;
            }
            progress.poke();
            if (ProgressSink* shown = progress.shown()) {
                if (!ranged)
                    shown->setRange(0, count);
                ranged = true;
                shown->setValue(written);
            }
            return false;
        });
    progress.close();
    host.setCancel(false);  // the stop was this export's alone
    return whole && !stop;
}

TableRows HeldRows(const QList<QVariantList>& rows) {
    return {int(rows.size()), [&rows](int r) { return rows.at(r); }};
}

}  // namespace

void WriteTableWorkbook(const QString& path, const TableRows& rows, const QString& sheetName,
                        const QStringList& headers) {
    const int n = int(headers.size()) - 1;
    if (n < 1 || n > LXW_COL_MAX)
        Fail(QStringLiteral("The header list must hold 1 to %1 headers, one for each column of a workbook's sheet.")
                 .arg(LXW_COL_MAX),
             ErrorNumber::InvalidArgument);
    const QString name = sheetName.isEmpty() ? QStringLiteral("VAD Data") : sheetName;

    // Row by row: a national table's cells never gather in memory.
    OneSheetWorkbook workbook(path, name, Source, OneSheetWorkbook::Rows::InOrder);
    lxw_workbook* book = workbook.book();
    lxw_worksheet* sheet = workbook.sheet();

    lxw_format* heading = workbook_add_format(book);
    format_set_font_name(heading, "Arial");
    format_set_font_size(heading, 8);
    format_set_bold(heading);
    format_set_align(heading, LXW_ALIGN_CENTER);
    format_set_align(heading, LXW_ALIGN_VERTICAL_CENTER);
    lxw_format* right = workbook_add_format(book);
    format_set_align(right, LXW_ALIGN_RIGHT);

    worksheet_set_column(sheet, 2, 2, LXW_DEF_COL_WIDTH, right);
    worksheet_set_column(sheet, 3, 3, 70, nullptr);
    // Rows go to disk as they are written, numbering their formats as they go; the column
    // format is numbered first, as a sheet written at once numbers them, so the file's
    // styles stay as they were.
    lxw_format_get_xf_index(right);
    worksheet_set_row(sheet, 0, LXW_DEF_ROW_HEIGHT, heading);  // a row's format goes before its cells
    for (int i = 1; i <= n; ++i)
        worksheet_write_string(sheet, 0, lxw_col_t(i - 1), headers.at(i).toUtf8().constData(), heading);
    for (int r = 0; r < rows.count; ++r) {
        const QVariantList fields = rows.row(r);
        for (int j = 0; j < n && j < fields.size(); ++j)
            WriteValue(sheet, lxw_row_t(r + 1), lxw_col_t(j), fields.at(j), j == 2 ? right : nullptr);
    }

    // The name covers row 2 to the last table row, over the written columns.
    char lastColName[LXW_MAX_COL_NAME_LENGTH];
    lxw_col_to_name(lastColName, lxw_col_t(n - 1), 0);
    const QString lastCol = QString::fromLatin1(lastColName);
    const QString range = QStringLiteral("=%1!$A$2:$%2$%3").arg(QuotedSheetName(name), lastCol).arg(rows.count + 1);
    workbook_define_name(book, (QuotedSheetName(name) + QStringLiteral("!Data")).toUtf8().constData(),
                         range.toUtf8().constData());
    worksheet_activate(sheet);

    workbook.close();
}

void WriteTableWorkbook(const QString& path, const QList<QVariantList>& rows, const QString& sheetName,
                        const QStringList& headers) {
    WriteTableWorkbook(path, HeldRows(rows), sheetName, headers);
}

QString ExportArrayToExcel(EngineHost& host, const TableRows& rows, const QString& sheetName,
                           const QStringList& headers) {
    const QString path = TempFiles::GetTempFileNameText(QStringLiteral(".xlsx"));
    if (path.isEmpty())
        Fail(QStringLiteral("No temporary file name is left for the workbook."));
    std::atomic<int> written{0};
    std::atomic<bool> stop{false};
    // The writer counts the rows it has taken and stops between two of them.
    const TableRows counted{rows.count, [&](int r) {
                                if (stop)
                                    throw WriteStopped{};
                                written = r + 1;
                                return rows.row(r);
                            }};
    bool whole = false;
    try {
        whole = WriteBesideTheEventLoop(
            host, [&] { WriteTableWorkbook(path, counted, sheetName, headers); }, written, rows.count, stop);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    if (whole)
        return path;
    QFile::remove(path);
    return {};
}

QString ExportArrayToExcel(EngineHost& host, const QList<QVariantList>& rows, const QString& sheetName,
                           const QStringList& headers) {
    // A copy of the list's handle: a window that drops its rows while the event loop
    // turns does not take them from the writer.
    const QList<QVariantList> held = rows;
    return ExportArrayToExcel(host, HeldRows(held), sheetName, headers);
}

QString& gExcelFile() {
    static QString path;
    return path;
}
