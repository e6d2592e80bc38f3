#pragma once

#include "platform/ui/grid_print_document.h"

#include <QString>

class FlexGrid;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

// Lays out a heading paragraph and a grid as it now stands on the device's pages and
// paints them all (GridPrintDocument: columns fitted to the page, nothing cut, the
// fixed rows repeated on every page, labelColumns on every page of columns).
void RenderGridDocument(QPagedPaintDevice& device, const QString& heading, const FlexGrid& grid,
                        const QList<int>& labelColumns = {});

// A printer for reports: the system's current printer, or a PDF file at pdfPath when no
// printer exists. Landscape, half-inch side margins, one inch top and bottom.
void SetUpReportPrinter(QPrinter& printer, const QString& pdfPath);

// Shows the print preview of a grid under a heading, from which the user prints. The
// document is laid out first, and printed, with progress (which may cancel either).
void PreviewGrid(const FlexGrid& grid, const QString& heading, const QString& pdfPath, QWidget* parent,
                 const QList<int>& labelColumns = {}, const GridPrintDocument::Progress& progress = {});
