/*
 * Grabs the window as a pixmap and paints it at the top left of one page. The output is chosen
 * before the painter begins, because beginning opens the printer or file.
 */
#include "platform/ui/window_print.h"

#include "platform/core/app_error.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <algorithm>

void UseCurrentPrinter(QPrinter& printer, const QString& pdfPath) {
    const QPrinterInfo current = QPrinterInfo::defaultPrinter();
    if (current.isNull()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
    } else {
        printer.setPrinterName(current.printerName());
    }
}

void PrintWindowImage(QWidget& window, const QString& pdfPath) {
    const QPixmap image = window.grab();
    QPrinter printer(QPrinter::HighResolution);
    UseCurrentPrinter(printer, pdfPath);
    // The PDF's folder must exist before the painter opens the file.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        QDir().mkpath(QFileInfo(pdfPath).absolutePath());
    printer.setDocName(window.windowTitle());
    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(ErrorNumber::FileAccess, QStringLiteral("The printer cannot be used."));
    // The window's size on paper as on the screen, unless the page is smaller.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double toPaper = double(printer.resolution()) / std::max(1, window.logicalDpiX());
    // The pixmap counts device pixels, so the ratio is divided out first. At 96 dpi on screen and
    // 1200 on paper the factor is 12.5, and 800 logical pixels become 10000.
    const QSizeF onPaper = QSizeF(image.size() / image.devicePixelRatio()) * toPaper;
    // The smaller of the two ratios keeps the proportions; 1.0 prevents enlarging.
    const double fit = std::min({1.0, page.width() / onPaper.width(), page.height() / onPaper.height()});
    painter.drawPixmap(QRectF(QPointF(0, 0), onPaper * fit), image, QRectF(image.rect()));
    painter.end();
}
