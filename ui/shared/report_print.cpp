#include "ui/shared/report_print.h"

#include "engine/store/engine_host.h"
#include "platform/ui/grid_print_document.h"
#include "platform/ui/grid_print_preview.h"
#include "ui/shared/operation_progress.h"

#include <QPrinter>

std::optional<QString> PrintReportPages(EngineHost& host, GridPrintDocument& document, QPrinter& printer,
                                        GridPrintPreview& preview) {
    if (!document.pageLayout().isEquivalentTo(printer.pageLayout())) {
        // Paper or orientation chosen in the printer's dialog: the pages again, on it.
        OperationProgress layingOut(host, QStringLiteral("Print"),
                                    QStringLiteral("Laying out the report on pages, please wait..."));
        const bool laidOut = document.layOut(printer.pageLayout(), std::ref(layingOut));
        preview.setDocument(&document);
        if (!laidOut)
            return std::nullopt;
    }
    OperationProgress progress(host, QStringLiteral("Print"), QStringLiteral("Printing the report, please wait..."));
    if (document.print(printer, std::ref(progress)) || host.cancelRequested())
        return std::nullopt;
    return QStringLiteral("The report could not be printed on %1.")
        .arg(printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName());
}
