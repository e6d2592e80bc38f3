/*
 * Sends a printer's output to the system's default printer by name, or to a PDF file when there is
 * none.
 */
#include "platform/ui/current_printer.h"

#include <QPrinter>
#include <QPrinterInfo>

void UseCurrentPrinter(QPrinter& printer, const QString& pdfPath) {
    const QPrinterInfo current = QPrinterInfo::defaultPrinter();
    if (current.isNull()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
    } else {
        printer.setPrinterName(current.printerName());
    }
}
