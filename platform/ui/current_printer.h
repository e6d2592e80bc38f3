#pragma once

#include <QString>

class QPrinter;

// The system's current printer, or a PDF file at pdfPath when no printer exists.
void UseCurrentPrinter(QPrinter& printer, const QString& pdfPath);
