#include "platform/ui/flex_grid.h"
#include "tests/support/pdf_text.h"
#include "tests/support/printed_rows.h"
#include "tests/ui/compile/compile_screen_fixture.h"
#include "ui/compile/compile_report_window.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPrinterInfo>
#include <QScopeGuard>

namespace {

// The texts of a grid row as the grid shows them, in the columns that show.
QStringList ShownTexts(const FlexGrid& grid, int row) {
    QStringList texts;
    for (int c = 0; c < grid.cols(); ++c)
        if (!grid.isColumnHidden(c))
            texts << grid.text(row, c);
    return texts;
}

}  // namespace

class ReportPrint : public CompileScreen {};

// The level-8 report of the example register printed into the PDF written where no
// printer exists, read back by another program: every heading and every text of every
// row and column whole on its row (no lost leading digit, no cut code), on the paper
// inside its half-inch side margins, the long descriptions wrapped; the heading on every
// page, each row once, nothing else but the title.
TEST_P(ReportPrint, EveryTextOfTheLevelEightReportPrintsWhole) {
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull()) << "the test reaches a printer";
    struct Case {
        const char* method;
        int rows;
    };
    // The desktop's type is not the printed one: the printout measures and paints in its own.
    const QFont desktop = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 11));
    const auto restore = qScopeGuard([&desktop] { QApplication::setFont(desktop); });
    for (const Case& c : {Case{"optLoc", 817}, Case{"optOutlet", 690}, Case{"optProd", 795}}) {
        SCOPED_TRACE(c.method);
        CompileReportWindow* report = compile(c.method, "optGeo");
        ASSERT_NE(report, nullptr);
        ASSERT_EQ(child<QComboBox>(report, "cmbLevel")->currentText(), QStringLiteral("8"));
        const FlexGrid* grid = child<FlexGrid>(report, "fgR");
        ASSERT_EQ(grid->rows() - 1, c.rows);
        clickButton(report, "cmdPrint");
        ASSERT_TRUE(report->previewShowing());
        QFile::remove(CompileReportWindow::pdfFile());
        report->printDocument();
        EXPECT_TRUE(boxes.isEmpty());

        const PrintedPages pdf = ReadPrintedPages(CompileReportWindow::pdfFile(), 36, 72);
        ASSERT_TRUE(pdf.ok);
        EXPECT_GT(pdf.pageSize.width(), pdf.pageSize.height());  // the report's landscape paper
        QList<QStringList> rows;
        for (int r = 0; r < grid->rows(); ++r)
            rows << ShownTexts(*grid, r);
        EXPECT_EQ(FindMisprintedRow(pdf, rows, 1), QString());
        EXPECT_TRUE(pdf.titles.value(0).startsWith(QStringLiteral("VAD Index Compilation Report STPR Period: ")))
            << pdf.titles.value(0).toStdString();
        clickButton(report, "cmdCancel");
        report->close();
    }
}

INSTANTIATE_TEST_SUITE_P(SQLite, ReportPrint, ::testing::Values(DbKind::SQLite), dbKindName);
