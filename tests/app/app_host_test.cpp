#include "app/app_host.h"
#include "platform/core/app_error.h"
#include "shell/temp_files.h"
#include "tests/app/app_fixture.h"
#include "ui/shared/progress_window.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

TEST_F(AppTest, HostWritesStatusAndItsProgressWindowCancels) {
    MainWindow& main = shell.start();
    AppHost host(main);
    host.setStatus("Building price chains...");
    EXPECT_EQ(main.panel(1)->text(), "Building price chains...");
    {
        auto progress = host.openProgress("Compile", "Outlet 1");
        auto* window = main.findChild<ProgressWindow*>("frmProgbar");
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), "Compile");
        progress->setRange(0, 0 - 1);  // fewer than two items
        progress->setRange(1, 10);
        progress->setValue(4);
        progress->setText("Outlet 4");
        EXPECT_EQ(child<QProgressBar>(window, "PBar1")->value(), 4);
        EXPECT_EQ(window->text(), "Outlet 4");
        EXPECT_FALSE(host.cancelRequested());
        window->close();  // the user closes it
        EXPECT_TRUE(host.cancelRequested());
        progress->setValue(5);  // the operation may still report until it sees the flag
    }
    host.setCancel(false);
    { auto progress = host.openProgress("Save", ""); }
    QCoreApplication::processEvents();
    EXPECT_FALSE(host.cancelRequested());  // closed by the operation, not by the user
}

// The engine's criticals and errors reach the user as the program shows them.
TEST_F(AppTest, HostShowsCriticalsAndReportsErrors) {
    MainWindow& main = shell.start();
    AppHost host(main);
    shell.program.clear();
    host.showCritical("Database is being used, operation can't continue!");
    host.reportError(AppError(3021, "No current record.", "ImputeAllEstWeights, modZORVMain"));
    ASSERT_EQ(shell.program.boxes.size(), 2);
    EXPECT_EQ(shell.program.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(shell.program.boxes[0].text, "Database is being used, operation can't continue!");
    EXPECT_EQ(shell.program.boxes[1].text, "ZUV Avavuzuzuze Error.\nError Message: No current record.\n"
                                           "Error Source: ImputeAllEstWeights, modZORVMain. ");
}

namespace {
class HostMessageTest : public AppDbTest {};
}  // namespace

// A refused change reaches the user: the engine answers False and leaves the message to
// its host, which the program shows in a box.
TEST_P(HostMessageTest, ARefusalRaisedByTheEngineReachesTheUsersMessageBox) {
    loadExample();
    MainWindow& main = shell->start();
    AppHost host(main);
    EngineContext& live = EngineContext::global();
    live.host = &host;
    const QDate jan(2002, 1, 1), feb(2002, 2, 1);
    const QueryResult both = query(QStringLiteral("SELECT p.EstSN, p.[Code] FROM tblPrice p JOIN tblPrice q "
                                                  "ON q.EstSN = p.EstSN AND q.[Code] = p.[Code] "
                                                  "WHERE p.[Date] = ? AND q.[Date] = ? ORDER BY p.EstSN, p.[Code]"),
                                   {jan, feb});
    ASSERT_GT(both.rowCount(), 0);
    const int outlet = both.cell(0, 0).toInt();
    const QString code = both.cell(0, 1).toString();
    shell->program.clear();

    EXPECT_FALSE(ZOREngine(live).UpdateObsDate(outlet, code, jan, feb));
    ASSERT_EQ(shell->program.boxes.size(), 1);
    const UserPrompts::Box& box = shell->program.boxes[0];
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Cannot move the price of ") + code)) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("02/2002"))) << box.text.toStdString();
    EXPECT_EQ(box.buttons, QMessageBox::Ok);
    EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("EstSN = ? AND [Code] = ? AND [Date] = ?"),
                    {outlet, code, jan}),
              1);  // nothing moved
    live.host = nullptr;
}

VAD_BOTH_KINDS(HostMessageTest);

// Names for the engine's files in the program's temporary folder.
TEST_F(AppTest, HostNamesFilesInTheTemporaryFolder) {
    MainWindow& main = shell.start();
    AppHost host(main);
    const QString name = host.temporaryFileName(".xlsx");
    EXPECT_TRUE(name.startsWith(TempFiles::TempFolder())) << name.toStdString();
    EXPECT_TRUE(name.endsWith(".xlsx"));
    // Made empty for the user alone, so no other program can take the name first.
    EXPECT_TRUE(QFileInfo(name).isFile());
    EXPECT_EQ(QFileInfo(name).size(), 0);
}

// A statement's wait names itself in the status line while it lasts; the line then reads
// what it read before.
TEST_F(AppTest, HostNamesAWaitInTheStatusLineWhileItLasts) {
    MainWindow& main = shell.start();
    AppHost host(main);
    host.setStatus("Saving price data, please wait...");
    host.setWaiting("Waiting for the database server db:5432 (reading tblPrice), please wait...");
    EXPECT_EQ(main.panel(1)->text(), "Waiting for the database server db:5432 (reading tblPrice), please wait...");
    host.setWaiting({});
    EXPECT_EQ(main.panel(1)->text(), "Saving price data, please wait...");
}
