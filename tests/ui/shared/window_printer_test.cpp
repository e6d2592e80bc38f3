#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/temp_files.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"
#include "ui/shared/window_printer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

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
        EXPECT_TRUE(readAll(path).startsWith("%PDF"));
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

// Without a printer the job goes into a PDF named after it in the program's temporary
// folder; a name cannot lead out of that folder.
TEST_F(WindowPrinting, WithoutAPrinterAJobWithoutDialogBecomesAPdfInTheTemporaryFolder) {
    WindowPrinter::print(WindowPrinter::imageJob(window), nullptr);
    const QString expected = TempFiles::TempFolder() + QStringLiteral("Outlet_ A_01.pdf");
    EXPECT_TRUE(readAll(expected).startsWith("%PDF")) << expected.toStdString();
    EXPECT_EQ(QDir(TempFiles::TempFolder()).entryList(QDir::Files), QStringList{QStringLiteral("Outlet_ A_01.pdf")});
}

// The PDF's name is fixed: a link planted there is removed, not written through.
TEST_F(WindowPrinting, ALinkPlantedAtThePdfsNameIsNotWrittenThrough) {
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the victim's own words");
    file.close();
    const QString planted = TempFiles::TempFolder() + QStringLiteral("Outlet_ A_01.pdf");
    QFile::remove(planted);
    ASSERT_TRUE(QFile::link(victim, planted));

    WindowPrinter::print(WindowPrinter::imageJob(window), nullptr);
    EXPECT_EQ(readAll(victim), QByteArray("the victim's own words"));
    EXPECT_FALSE(QFileInfo(planted).isSymLink());
    EXPECT_TRUE(readAll(planted).startsWith("%PDF"));
}

TEST_F(WindowPrinting, CancellingThePrintDialogPrintsNothing) {
    whenModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    WindowPrinter::print(WindowPrinter::gridJob(grid, {QStringLiteral("Edit Outlet"), true, 740, 1440}), nullptr);
    EXPECT_FALSE(QFile::exists(TempFiles::TempFolder() + QStringLiteral("Edit Outlet.pdf")));
}
