/*
 * Prints a grid under a heading, either straight to a paged device or through a modal preview with
 * a Print button. Both ways build a GridPrintDocument, lay it out for the device's page and only
 * then show or paint it. In the preview, the printer, the document and the dialog live on the
 * stack of one call and are shared by reference with the button's handler.
 */
#include "platform/ui/grid_document.h"

#include "platform/ui/current_printer.h"
#include "platform/ui/grid_print_preview.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPagedPaintDevice>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

void RenderGridDocument(QPagedPaintDevice& device, const QString& heading, const FlexGrid& grid,
                        const QList<int>& labelColumns) {
    GridPrintDocument document(grid, heading, labelColumns);
    document.layOut(device.pageLayout());
    document.render(device);
}

void SetUpReportPrinter(QPrinter& printer, const QString& pdfPath) {
    UseCurrentPrinter(printer, pdfPath);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(0.5, 1.0, 0.5, 1.0), QPageLayout::Inch);
}

void PreviewGrid(const FlexGrid& grid, const QString& heading, const QString& pdfPath, QWidget* parent,
                 const QList<int>& labelColumns, const GridPrintDocument::Progress& progress) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpReportPrinter(printer, pdfPath);
    GridPrintDocument document(grid, heading, labelColumns);
    // A layout cancelled through progress ends here, before any dialog appears.
    if (!document.layOut(printer.pageLayout(), progress))
        return;
    QDialog dialog(parent);
    dialog.setWindowTitle(heading.section(QLatin1Char('\n'), 0, 0).trimmed());
    auto* preview = new GridPrintPreview(&dialog);
    preview->setDocument(&document);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QPushButton* print = buttons->addButton(QStringLiteral("Print"), QDialogButtonBox::ActionRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(print, &QPushButton::clicked, &dialog, [&] {
        QPrintDialog ask(&printer, &dialog);
        // The print dialog may have changed paper or orientation, so the document is laid out
        // again for the printer's present page before it prints.
        if (ask.exec() == QDialog::Accepted && document.layOut(printer.pageLayout(), progress))
            document.print(printer, progress);
        // Runs after a refused dialog or a cancelled layout too, since the layout the preview was
        // showing may have been replaced or emptied.
        preview->setDocument(&document);
    });
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(preview);
    layout->addWidget(buttons);
    dialog.resize(1000, 700);
    dialog.exec();
}
