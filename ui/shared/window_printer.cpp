#include "ui/shared/window_printer.h"

#include "platform/core/app_error.h"
#include "platform/ui/current_printer.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/grid_print_document.h"
#include "shell/temp_files.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QWidget>

namespace WindowPrinter {
namespace {

Printer& testPrinter() {
    static Printer printer;
    return printer;
}

// The PDF written when there is no printer, named after the job; characters that
// could lead out of the folder become "_".
QString pdfPath(const QString& documentName) {
    QString name = documentName.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[^\\w .-]")), QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("Print"));
    return TempFiles::PrintFilePath(name + QStringLiteral(".pdf"));
}

AppError printError(const QPrinter& printer) {
    const QString where = printer.outputFileName().isEmpty() ? QStringLiteral("the printer ") + printer.printerName()
                                                             : printer.outputFileName();
    return AppError(ErrorNumber::FileAccess, QStringLiteral("\"") + printer.docName() +
                                                 QStringLiteral("\" could not be printed on ") + where +
                                                 QStringLiteral("."));
}

}  // namespace

PrintJob gridJob(const FlexGrid& grid, const PrintLayout& layout, const QList<int>& rowLabels) {
    return {layout, &grid, rowLabels, {}};
}

PrintJob imageJob(QWidget& window) {
    return {{window.windowTitle(), false, 0, 0}, nullptr, {}, window.grab().toImage()};
}

void print(const PrintJob& job, QWidget* parent) {
    if (const Printer& printer = testPrinter())
        return printer(job, parent);
    printOnDesktop(job, parent);
}

void paint(const PrintJob& job, QPrinter& printer) {
    if (job.grid) {
        // Laid out before the printer starts: the page may turn to landscape.
        GridPrintDocument document(*job.grid, {}, job.rowLabels);
        document.layOut(printer.pageLayout());
        if (!document.print(printer))
            throw printError(printer);
        return;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw printError(printer);
    if (!job.image.isNull()) {
        // At the size it shows on the screen, made smaller only where the page is.
        const double screenDpi = job.image.dotsPerMeterX() > 0 ? job.image.dotsPerMeterX() * 0.0254 : 96.0;
        QSizeF size = QSizeF(job.image.size()) * (printer.logicalDpiX() / screenDpi);
        const QSizeF page(printer.width(), printer.height());
        if (size.width() > page.width() || size.height() > page.height())
            size.scale(page, Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(0, 0), size), job.image);
    }
    if (!painter.end())
        throw printError(printer);
}

void printOnDesktop(const PrintJob& job, QWidget* parent, const QString& pdfFile) {
    QPrinter printer(QPrinter::HighResolution);
    // The PDF's name is made (and a link there removed) only when it is written.
    const bool toPdf = QPrinterInfo::defaultPrinter().isNull();
    UseCurrentPrinter(printer, !toPdf ? QString() : pdfFile.isEmpty() ? pdfPath(job.layout.documentName) : pdfFile);
    printer.setDocName(job.layout.documentName);
    const double side = job.layout.sideMargin / 1440.0, vertical = job.layout.verticalMargin / 1440.0;
    printer.setPageMargins(QMarginsF(side, vertical, side, vertical), QPageLayout::Inch);
    if (job.layout.showDialog) {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    paint(job, printer);
}

void setPrinter(Printer printer) { testPrinter() = std::move(printer); }

Printer printer() { return testPrinter(); }

}  // namespace WindowPrinter
