/*
 * Produces the average price worksheet, from the dialog for its options to the formatted page.
 * LoadAvgPrice feeds the price rows one at a time into an AveragePriceAccumulator and opens a
 * worksheet once the reading has ended with data and without a stop. writeSheet then lays out
 * title, headings and block. The host's status text is set when the work begins and put back to
 * kReady on the ways out that follow.
 */
#include "ui/weights/average_price_sheet.h"

#include "engine/queries/data_status.h"
#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"
#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"
#include "platform/sheet/sheet_book.h"
#include "shell/date_texts.h"
#include "shell/error_reporter.h"
#include "shell/months.h"
#include "shell/setting_keys.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/stopped_report.h"
#include "ui/shared/worksheet_page.h"
#include "ui/weights/average_price_dialog.h"
#include "ui/weights/average_price_rows.h"

namespace AveragePriceSheet {
namespace {

const QString kReady = QStringLiteral("Ready...");
const QString kWhat = QStringLiteral("The average price sheet");

void writeSheet(SheetBook& book, const QList<QDate>& months, const QList<QVariantList>& block) {
    const SheetBook::ProgramWriting writing(book);
    // The title names the arithmetic average whichever mean was chosen.
    book.setText(1, 1, QStringLiteral("Arithmatic Average of Price"));
    // Month m goes to column 6 + m, behind the five descriptive columns, in the same order as the
    // block's price columns.
    for (int m = 0; m < months.size(); ++m)
        book.setText(2, 6 + m, months.at(m).toString(QStringLiteral("MM/yyyy")));
    const QStringList headers = {QStringLiteral("Outlet SN"), QStringLiteral("Area Name"), QStringLiteral("Region"),
                                 QStringLiteral("Product Code"), QStringLiteral("Description")};
    for (int c = 0; c < headers.size(); ++c)
        book.setText(2, c + 1, headers.at(c));
    // The block starts at row 3 with its empty row, so the first code stands in row 4. For 10
    // codes it has 11 rows and ends at row 13, which is 11 + 2. Its width is read from that first
    // row.
    book.copyFromArray(book.activeSheet(), 3, 1, int(block.size()) + 2, int(block.first().size()), block);

    const int sheet = book.activeSheet();
    FormatChange title;
    title.align = HAlign::Left;
    title.bold = true;
    book.formatRange(sheet, {1, 1, 1, book.lastCol()}, title);
    FormatChange prices;
    prices.align = HAlign::Right;
    prices.bold = false;
    // The lower bounds keep the range from turning around when the sheet ends before row 2 or
    // column 6.
    book.formatRange(sheet, {2, 6, std::max(2, book.lastRow()), std::max(6, book.lastCol())}, prices);
    book.setColWidth(1, 1, 3000);
    book.setColWidth(2, 4, 4000);
    book.setColWidth(5, 5, 12000);
    book.setSelection(1, 1, 1, 1);
}

}  // namespace

bool LoadAvgPrice(EngineContext& context, MainFrame& frame) {
    EngineHost& host = context.hostOrSilent();
    try {
        // The stored current date is what the dialog proposes; today takes its place when the
        // setting holds no valid date.
        QDate start = DateTexts::fromText(SettingsStore::current().read(SettingKey::DefaultCurrDate));
        if (!start.isValid())
            start = QDate::currentDate();
        AveragePriceOptions options;
        if (!AveragePriceDialog::choose(start, options, frame.frameWidget()))
            return false;
        // The work begins once its options are chosen.
        host.setStatus(QStringLiteral("Calculate average price, please wait..."));
        const QList<QDate> months = Months::MonthsFrom(options.startPeriod, options.periodCount);
        AveragePriceAccumulator sheet(months, options.geometric, options.decimals);
        bool any = false;
        bool cancelled = false;
        {
            const WaitCursor wait;
            // The prices are summed as they are read, beside the event loop; closing the
            // progress window stops.
            auto progress = host.openProgress(QStringLiteral("Generate Average Price"),
                                              QStringLiteral("Calculate average price, please wait..."));
            QVariant fields[AveragePriceAccumulator::kFields];
            any = EnginePart<DataStatusQueries>(context).eachAvgPrice(months, [&](const QVariantList& row) {
                // value(f) gives an empty QVariant where a row has fewer fields, so no value of
                // the previous row is left in the reused array.
                for (int f = 0; f < AveragePriceAccumulator::kFields; ++f)
                    fields[f] = row.value(f);
                sheet.add(fields);
                return true;
            });
            cancelled = host.cancelRequested();
        }
        // Tested before any, because a read stopped at its start may have delivered no row and
        // would otherwise be told as missing data.
        if (cancelled) {
            ShowReportStopped(host, kWhat, {});
            host.setStatus(kReady);
            return false;
        }
        if (!any) {
            UserPrompts::inform(QStringLiteral("Data is not available!"));
            host.setStatus(kReady);
            return false;
        }
        // Opened this late so that a stopped or empty run leaves no blank worksheet behind.
        // Without a worksheet nothing is written and the result is false.
        WorksheetPage* worksheet = frame.openCleanWorksheet(QStringLiteral("Average Prices"));
        if (worksheet)
            writeSheet(worksheet->book(), months, sheet.block());
        host.setStatus(kReady);
        return worksheet != nullptr;
    } catch (const AppError& e) {
        // A stop can also arrive as an error; it gets the same message as the one found through
        // cancelRequested().
        if (e.number() == ErrorNumber::Cancelled)
            ShowReportStopped(host, kWhat, {});
        else
            ErrorReporter::ShowAppError(e.number(), QStringLiteral("LoadAvgPrice, modItemWeight"), e.description());
        host.setStatus(kReady);
        return false;
    }
}

}  // namespace AveragePriceSheet
