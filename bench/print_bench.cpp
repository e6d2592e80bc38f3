// Lays out a large report grid on pages as the report window's print preview does,
// paints the pages a preview shows first and one from the middle, and prints into a PDF
// file when asked, noting the time and the memory of each stage.
// Usage: print-bench [rows] [--pdf FILE] (default 250000 rows of the report's columns).
#include "platform/core/free_memory.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/grid_print_document.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <cstdio>
#include <sys/resource.h>

namespace {

// The second field of statm counts resident pages, taken here as 4096 bytes each: 51200 pages give
// 200 MB. An unreadable file gives 0.
double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024.0 * 1024.0) : 0;
}

// ru_maxrss is in kilobytes on Linux and never falls, so the peak printed for a stage includes
// that of the stages before it.
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Runs f once on the calling thread; the memory figures are read after it returns, so whatever f
// has freed by then shows in the peak alone.
template <typename F>
void Stage(const char* what, F f) {
    QElapsedTimer t;
    t.start();
    f();
    std::printf("%-34s %9lld ms   resident %7.1f MB   peak %7.1f MB\n", what, static_cast<long long>(t.elapsed()),
                residentMegabytes(), peakMegabytes());
}

void fillReport(FlexGrid& grid, int rows) {
    const QStringList headings = {"Level", "Code", "Description", "Outlet ID", "Base",           "Prev",
                                  "Curr",  "STPR", "LTPR",        "Weight",    "Updated Weight", "Imputed"};
    grid.setCols(int(headings.size()));
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    grid.setRows(1);
    for (int c = 0; c < grid.cols(); ++c)
        grid.setValue(0, c, headings[c]);
    QList<QVariantList> data;
    data.reserve(rows);
    for (int r = 0; r < rows; ++r)
        data << QVariantList{r % 5 + 1,
                             QStringLiteral("01.1.%1.%2").arg(r % 9 + 1).arg(r % 97),
                             QStringLiteral("Variety %1 of the register").arg(r),
                             QStringLiteral("B-%1").arg(r, 10, 10, QLatin1Char('0')),
                             10.5 + r % 13,
                             11.25 + r % 17,
                             12.0 + r % 19,
                             101.2345,
                             99.87654,
                             0.0012345,
                             0.0013579,
                             r % 3 == 0 ? QStringLiteral("Yes") : QString()};
    grid.loadRows(data);
}

}  // namespace

int main(int argc, char** argv) {
    // Has to precede QApplication, which picks its platform plugin when constructed. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    MapLargeBlocksApart();
    QApplication app(argc, argv);
    int rows = 250000;
    QString pdf;
    // Anything but a complete --pdf pair is read as the row count, and the last one wins. Text
    // that is no number, or --pdf without a file, becomes 0 and ends in the usage message.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--pdf") && i + 1 < argc)
            pdf = QString::fromLocal8Bit(argv[++i]);
        else
            rows = arg.toInt();
    }
    if (rows <= 0) {
        std::fprintf(stderr, "usage: print-bench [rows] [--pdf FILE]\n");
        return 2;
    }
    std::printf("%d rows\n", rows);
    FlexGrid grid;
    Stage("fill the grid", [&] { fillReport(grid, rows); });

    QPrinter printer(QPrinter::HighResolution);
    // Orientation and margins are set before the layout stage, which takes its page from
    // printer.pageLayout().
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(0.5, 1.0, 0.5, 1.0), QPageLayout::Inch);
    GridPrintDocument document(grid, QStringLiteral("VAD Index Compilation Report"));
    int progressCalls = 0;
    Stage("lay out", [&] {
        document.layOut(printer.pageLayout(), [&](int, int) {
            ++progressCalls;
            return true;
        });
    });
    std::printf("%d pages, type %.1f pt, %d progress calls\n", document.pageCount(), document.fontPoints(),
                progressCalls);

    // What the preview does for each page that comes into view, at its real size.
    const double scale = 96.0 / GridPrintDocument::kUnitsPerInch;
    // The scale turns the document's units into pixels at 96 to the inch, so an 11 inch side
    // becomes 1056 pixels.
    QImage sheet((document.paperSize() * scale).toSize(), QImage::Format_RGB32);
    // One image serves all the pages, hence the white fill before each.
    auto paint = [&](int page) {
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        // The offset is already in pixels, so it is applied before the scale; the other way round
        // it would be scaled twice.
        p.translate(document.paintRect().topLeft() * scale);
        p.scale(scale, scale);
        document.paintPage(p, page);
    };
    Stage("paint pages 1-3", [&] {
        // Pages count from 0, and a document shorter than three pages stops the loop early.
        for (int page = 0; page < 3 && page < document.pageCount(); ++page)
            paint(page);
    });
    Stage("paint the middle page", [&] { paint(document.pageCount() / 2); });

    if (!pdf.isEmpty()) {
        // The same printer goes on to the PDF, keeping the landscape page and margins the layout
        // was made for.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        Stage("print every page to PDF", [&] { document.print(printer); });
    }
    return 0;
}
