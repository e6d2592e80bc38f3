#include "platform/ui/flex_grid.h"
#include "platform/ui/grid_print_document.h"
#include "platform/ui/grid_print_preview.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QPageLayout landscapeA4() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(36, 72, 36, 72), QPageLayout::Point);
}

// A report of rows like the compilation's: narrow columns in the grid whose headings
// and values are longer than the grid shows them.
void fillReport(FlexGrid& grid, int rows, int extraColumns = 0) {
    const QStringList headings = {"Level", "Code", "Description", "Outlet ID", "Updated Weight", "STPR", "LTPR"};
    grid.setCols(int(headings.size()) + extraColumns);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    grid.setRows(1);
    for (int c = 0; c < grid.cols(); ++c) {
        grid.setValue(0, c, c < headings.size() ? headings[c] : QStringLiteral("Extra column %1").arg(c));
        grid.setColumnWidth(c, 20);
    }
    QList<QVariantList> data;
    for (int r = 0; r < rows; ++r) {
        QVariantList row = {r % 5 + 1,
                            QStringLiteral("01.1.1.%1").arg(r),
                            QStringLiteral("Rice, long grain, imported, %1 kg bag").arg(r % 9 + 1),
                            QStringLiteral("B-%1").arg(r, 10, 10, QLatin1Char('0')),
                            1234.5678 + r,
                            101.25,
                            98.765432};
        for (int c = 0; c < extraColumns; ++c)
            row << QStringLiteral("a long value of its own %1").arg(r);
        data << row;
    }
    grid.loadRows(data);
}

}  // namespace

// Cut columns and texts ("eve" for "Level", outlet IDs as "B-00000") are the fault:
// every heading and value of every printed column fits its width at the printed type
// (a text of words may wrap, each word whole), every column prints, and the columns of
// each page fit the page.
TEST(GridPrintDocument, EveryHeadingAndValueFitsItsColumnAndTheColumnsFitThePage) {
    for (int extra : {0, 8, 20}) {
        FlexGrid grid;
        fillReport(grid, 50, extra);
        GridPrintDocument document(grid, QStringLiteral("VAD Index Compilation Report"));
        ASSERT_TRUE(document.layOut(landscapeA4()));
        const QFontMetricsF measure(document.font());
        QList<int> printed;
        for (int page = 0; page < document.columnBands(); ++page) {
            const QList<int> columns = document.columnsOfPage(page);
            const QList<double> widths = document.columnWidthsOfPage(page);
            ASSERT_EQ(widths.size(), columns.size());
            double total = 0;
            for (double w : widths)
                total += w;
            EXPECT_LE(total, document.paintRect().width() + 0.5) << extra;
            for (int i = 0; i < columns.size(); ++i) {
                const int c = columns[i];
                if (!printed.contains(c))
                    printed << c;
                for (int r = 0; r < grid.rows(); ++r) {
                    const QString text = grid.text(r, c);
                    const double room = widths[i] - 2 * document.padding();
                    if (measure.horizontalAdvance(text) <= room)
                        continue;
                    for (const QString& word : text.split(QLatin1Char(' ')))
                        EXPECT_LE(measure.horizontalAdvance(word), room)
                            << "extra " << extra << " row " << r << " column " << c << " " << text.toStdString();
                }
            }
        }
        std::sort(printed.begin(), printed.end());
        EXPECT_EQ(printed.size(), grid.cols()) << extra;
        EXPECT_GE(document.fontPoints(), GridPrintDocument::kSmallestPoints);
        if (extra == 0) {
            EXPECT_DOUBLE_EQ(document.fontPoints(), 10.0);  // the report fits at its own size
            EXPECT_EQ(document.columnBands(), 1);
        }
    }
}

// Every shown body row prints once, in order, hidden rows not at all; the fixed rows
// head every page.
TEST(GridPrintDocument, PagesHoldEveryShownRowOnceInOrder) {
    FlexGrid grid;
    fillReport(grid, 1000);
    grid.setRowHidden(10, true);
    grid.setRowHidden(500, true);
    GridPrintDocument document(grid, QStringLiteral("Heading\r\nSecond line"));
    ASSERT_TRUE(document.layOut(landscapeA4()));
    ASSERT_GT(document.pageCount(), 10);
    QList<int> printed;
    for (int page = 0; page < document.pageCount(); ++page) {
        const QList<int> rows = document.bodyRowsOfPage(page);
        EXPECT_FALSE(rows.isEmpty()) << page;
        printed << rows;
    }
    QList<int> expected;
    for (int r = 1; r < grid.rows(); ++r)
        if (r != 10 && r != 500)
            expected << r;
    EXPECT_EQ(printed, expected);
    EXPECT_TRUE(document.bodyRowsOfPage(document.pageCount()).isEmpty());
}

// The progress is told of the layout as it goes; answering false cancels it and leaves
// a document without pages.
TEST(GridPrintDocument, ProgressSeesTheLayOutAndMayCancelIt) {
    FlexGrid grid;
    fillReport(grid, 10000);
    GridPrintDocument document(grid, {});
    int calls = 0;
    int lastDone = 0;
    ASSERT_TRUE(document.layOut(landscapeA4(), [&](int done, int total) {
        ++calls;
        EXPECT_EQ(total, grid.rows());
        EXPECT_GE(done, lastDone);
        lastDone = done;
        return true;
    }));
    EXPECT_GT(calls, 1);
    EXPECT_EQ(lastDone, grid.rows());
    EXPECT_GT(document.pageCount(), 0);

    EXPECT_FALSE(document.layOut(landscapeA4(), [](int, int) { return false; }));
    EXPECT_EQ(document.pageCount(), 0);
}

// The preview paints only the pages that come into view, however many the document has.
TEST(GridPrintPreview, PaintsOnlyThePagesInView) {
    FlexGrid grid;
    fillReport(grid, 5000);
    GridPrintDocument document(grid, QStringLiteral("Report"));
    ASSERT_TRUE(document.layOut(landscapeA4()));
    ASSERT_GT(document.pageCount(), 50);
    GridPrintPreview preview;
    preview.resize(800, 600);
    preview.setDocument(&document);
    preview.setZoomFactor(0.5);
    EXPECT_EQ(preview.pageCount(), document.pageCount());
    preview.viewport()->grab();
    EXPECT_GT(preview.pagesPainted(), 0);
    EXPECT_LE(preview.pagesPainted(), 3);
    preview.showPage(40);
    EXPECT_EQ(preview.currentPage(), 40);
    const int before = preview.pagesPainted();
    preview.viewport()->grab();
    EXPECT_LE(preview.pagesPainted() - before, 3);
}
