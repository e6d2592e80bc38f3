#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/temp_files.h"
#include "tests/support/pdf_text.h"
#include "tests/support/printed_rows.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/test_files.h"
#include "ui/shared/window_printer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>

namespace {}  // namespace

// Printing on the desktop's side: into PDF files here, where no printer exists.
class WindowPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("TMPDIR", dir.path().toUtf8());
        WindowPrinter::setPrinter({});  // the desktop's printer
        grid.setCols(3);
        grid.setRows(40);
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 3; ++c)
                grid.setValue(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Outlet A-01"), &window));
        window.setWindowTitle(QStringLiteral("Outlet: A/01"));
        window.resize(300, 200);
    }
    void TearDown() override { qunsetenv("TMPDIR"); }

    ProgramStateGuard program;
    QTemporaryDir dir;
    FlexGrid grid;
    QWidget window;
};

TEST_F(WindowPrinting, PaintsAGridAndAWindowsImageIntoAPdf) {
    for (const PrintJob& job : {WindowPrinter::gridJob(grid, {QStringLiteral("Edit Outlet"), true, 740, 1440}),
                                WindowPrinter::imageJob(window)}) {
        const QString path = dir.filePath(job.layout.documentName.isEmpty() ? "x.pdf" : "printed.pdf");
        QFile::remove(path);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        WindowPrinter::paint(job, printer);
        EXPECT_TRUE(ReadTestFile(path).startsWith("%PDF"));
    }
}

TEST_F(WindowPrinting, AnImageJobIsTheWindowAsItShowsUnderItsCaption) {
    const PrintJob job = WindowPrinter::imageJob(window);
    EXPECT_EQ(job.layout.documentName, QStringLiteral("Outlet: A/01"));
    EXPECT_FALSE(job.layout.showDialog);
    EXPECT_EQ(job.grid, nullptr);
    EXPECT_EQ(job.image, window.grab().toImage());
}

TEST_F(WindowPrinting, APrinterThatCannotBePaintedOnIsAnError) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("no such folder/x.pdf")));
    printer.setDocName(QStringLiteral("VAD Index"));
    try {
        WindowPrinter::paint(WindowPrinter::gridJob(grid, {QStringLiteral("VAD Index"), true, 740, 1440}), printer);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("\"VAD Index\" could not be printed on ")))
            << e.description().toStdString();
    }
}

// Without a printer the job goes into a PDF named after it in a folder that lasts, the
// user's home (no documents folder here) and never the runtime folder emptied at logout;
// a name cannot lead out of that folder.
TEST_F(WindowPrinting, WithoutAPrinterAJobWithoutDialogBecomesAPdfInAFolderThatLasts) {
    WindowPrinter::print(WindowPrinter::imageJob(window), nullptr);
    const QString expected = QDir::homePath() + QStringLiteral("/Outlet_ A_01.pdf");
    EXPECT_TRUE(ReadTestFile(expected).startsWith("%PDF")) << expected.toStdString();
    EXPECT_FALSE(QFile::exists(TempFiles::TempFolder() + QStringLiteral("Outlet_ A_01.pdf")));

    // A documents folder, once the user has one, takes the printouts.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(documents));
    WindowPrinter::print(WindowPrinter::imageJob(window), nullptr);
    EXPECT_TRUE(ReadTestFile(documents + QStringLiteral("/Outlet_ A_01.pdf")).startsWith("%PDF"));
    QDir(documents).removeRecursively();
}

// The PDF's name is fixed: a link planted there is removed, not written through.
TEST_F(WindowPrinting, ALinkPlantedAtThePdfsNameIsNotWrittenThrough) {
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the victim's own words");
    file.close();
    const QString planted = TempFiles::PrintFolder() + QStringLiteral("Outlet_ A_01.pdf");
    QFile::remove(planted);
    ASSERT_TRUE(QFile::link(victim, planted));

    WindowPrinter::print(WindowPrinter::imageJob(window), nullptr);
    EXPECT_EQ(ReadTestFile(victim), QByteArray("the victim's own words"));
    EXPECT_FALSE(QFileInfo(planted).isSymLink());
    EXPECT_TRUE(ReadTestFile(planted).startsWith("%PDF"));
}

TEST_F(WindowPrinting, CancellingThePrintDialogPrintsNothing) {
    QFile::remove(TempFiles::PrintFolder() + QStringLiteral("Edit Outlet.pdf"));
    whenModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    WindowPrinter::print(WindowPrinter::gridJob(grid, {QStringLiteral("Edit Outlet"), true, 740, 1440}), nullptr);
    EXPECT_FALSE(QFile::exists(TempFiles::PrintFolder() + QStringLiteral("Edit Outlet.pdf")));
}

namespace {

// The grid printed by the File menu's way into the PDF written where no printer exists,
// read back by another program inside the layout's margins.
PrintedPages PrintedGrid(const FlexGrid& grid, const PrintLayout& layout, const QList<int>& labels = {}) {
    WindowPrinter::print(WindowPrinter::gridJob(grid, layout, labels), nullptr);
    return ReadPrintedPages(TempFiles::PrintFolder() + layout.documentName + QStringLiteral(".pdf"),
                            layout.sideMargin / 20.0, layout.verticalMargin / 20.0);
}

QList<QStringList> Rows(const FlexGrid& grid) {
    QList<QStringList> rows;
    for (int r = 0; r < grid.rows(); ++r) {
        QStringList texts;
        for (int c = 0; c < grid.cols(); ++c)
            texts << grid.text(r, c);
        rows << texts;
    }
    return rows;
}

}  // namespace

// One description of some sixty words among short ones: it wraps onto more lines of its
// own column, every word whole, the page stays upright and the rows go on over more
// pages; no other text is cut.
TEST_F(WindowPrinting, AVeryLongDescriptionWrapsWholeOntoMoreLines) {
    FlexGrid table;
    table.setCols(4);
    table.setFixedCols(0);
    table.setRows(1);
    const QStringList headings = {"Code", "Description", "Price", "Updated Weight"};
    for (int c = 0; c < 4; ++c)
        table.setValue(0, c, headings[c]);
    table.setColAlignment(2, FlexGrid::RightCenter);
    table.setColAlignment(3, FlexGrid::RightCenter);
    QStringList words;
    for (int w = 0; w < 60; ++w)
        words << QStringLiteral("word%1").arg(w, 2, 10, QLatin1Char('0'));
    QList<QVariantList> rows;
    for (int r = 0; r < 70; ++r)
        rows << QVariantList{QStringLiteral("11.01.11.1_%1a").arg(r, 2, 10, QLatin1Char('0')),
                             r == 30 ? words.join(QLatin1Char(' ')) : QStringLiteral("Long-grain white rice, 1 kg"),
                             QStringLiteral("%1").arg(100.56 + r), QStringLiteral("0.0%1").arg(r % 10)};
    table.loadRows(rows);
    const PrintedPages pdf = PrintedGrid(table, {QStringLiteral("Long description"), false, 1440, 1440});
    ASSERT_TRUE(pdf.ok);
    EXPECT_LT(pdf.pageSize.width(), pdf.pageSize.height());
    EXPECT_GE(pdf.pages, 2);
    EXPECT_EQ(FindMisprintedRow(pdf, Rows(table), 1), QString());
    // The long description takes more than one line.
    const auto longOne = std::find_if(pdf.rows.begin(), pdf.rows.end(), [&](const PrintedRow& row) {
        return row.cells.size() == 4 && WithoutSpaces(row.cells[1].text) == WithoutSpaces(words.join(QString()));
    });
    ASSERT_NE(longOne, pdf.rows.end());
    EXPECT_GT(longOne->cells[1].lines, 1);
}

// Thirty columns do not fit even a landscape page in the smallest type: they go on over
// further pages of columns, each headed by the column that names the rows, every heading
// and value whole on its row.
TEST_F(WindowPrinting, ThirtyColumnsGoOnOverPagesHeadedByTheRowLabels) {
    FlexGrid table;
    table.setCols(30);
    table.setFixedCols(0);
    table.setRows(1);
    table.setValue(0, 0, QStringLiteral("Outlet ID"));
    for (int c = 1; c < 30; ++c)
        table.setValue(0, c, QStringLiteral("%1/2002").arg(c % 12 + 1, 2, 10, QLatin1Char('0')));
    QList<QVariantList> rows;
    for (int r = 0; r < 25; ++r) {
        QVariantList row{QStringLiteral("O-%1").arg(r + 1, 4, 10, QLatin1Char('0'))};
        for (int c = 1; c < 30; ++c)
            row << QStringLiteral("%1.%2").arg(1000 * c + r).arg(c % 100, 2, 10, QLatin1Char('0'));
        rows << row;
    }
    table.loadRows(rows);
    const PrintedPages pdf = PrintedGrid(table, {QStringLiteral("Thirty columns"), false, 1440, 1440});
    ASSERT_TRUE(pdf.ok);
    EXPECT_GT(pdf.pageSize.width(), pdf.pageSize.height());
    EXPECT_GE(pdf.pages, 2);
    EXPECT_EQ(FindMisprintedCell(pdf, Rows(table), {0}, 1), QString());
}
