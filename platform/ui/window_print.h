#pragma once

#include <QString>

class QPrinter;
class QWidget;

// The system's current printer, or a PDF file at pdfPath when no printer exists.
void UseCurrentPrinter(QPrinter& printer, const QString& pdfPath);

// Prints a window's image as it now shows, on one page of the current printer (or into
// the PDF file at pdfPath), without a dialog; shrunk to fit the page, never enlarged.
// Raises an AppError when the printer cannot be used.
void PrintWindowImage(QWidget& window, const QString& pdfPath);
