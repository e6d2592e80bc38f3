#pragma once

#include "ui/shared/print_layout.h"

#include <QImage>
#include <QList>
#include <functional>

class FlexGrid;
class QPrinter;
class QWidget;

// What the File menu's "Print" hands the printer: the job's name, dialog and margins,
// and either a grid or the image of a window.
struct PrintJob {
    PrintLayout layout;
    const FlexGrid* grid = nullptr;  // across the page width, its fixed rows on every page
    QList<int> rowLabels;            // the grid's columns that head every page of columns
    QImage image;                    // without a grid: the window as it shows
};

namespace WindowPrinter {

// A job for a grid with its layout (rowLabels: the columns that name a row, none for the
// grid's own), and one for the image of a window: named by its caption, without the
// dialog, at the printer's least margins.
PrintJob gridJob(const FlexGrid& grid, const PrintLayout& layout, const QList<int>& rowLabels = {});
PrintJob imageJob(QWidget& window);

// Prints the job: through the print dialog when its layout asks (cancelling prints
// nothing), on the desktop's current printer, or into a PDF file of that name in the
// program's temporary folder when there is no printer. Throws AppError when the job
// cannot be printed.
void print(const PrintJob& job, QWidget* parent);
// The same on the desktop always (never the tests' printer), the PDF written where no
// printer exists going to pdfPath when given: a window's own menu whose page has a
// fixed name.
void printOnDesktop(const PrintJob& job, QWidget* parent, const QString& pdfPath = {});

// Paints the job on a printer already set up; throws AppError when the printer cannot
// be painted on.
void paint(const PrintJob& job, QPrinter& printer);

// Tests: where jobs go instead of the desktop's printer (null restores it).
using Printer = std::function<void(const PrintJob& job, QWidget* parent)>;
void setPrinter(Printer printer);
Printer printer();

}  // namespace WindowPrinter
