/*
 * Checks that an application error reaches the user as one warning box and the log as one line.
 * The fixture removes the folder of the default log before and after each test, and the program
 * state guard collects the boxes that were shown. Tests report errors, read the log back through
 * logLines and compare its lines with the pattern from lineFor or by their ends. When the log
 * cannot be written, WriteErrorLog throws to its caller, while ShowAppError still shows its box.
 */
#include "platform/core/app_error.h"
#include "shell/error_reporter.h"
#include "tests/support/file_permissions.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/screen/program_state_guard.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives an empty list, as an empty file does, so tests assert the
// count before they index.
QStringList logLines(const QString& path) {
    QFile f(path);
    // Opened without QIODevice::Text, which would turn "\r\n" into "\n" and leave the split below
    // nothing to find.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString all = QString::fromLocal8Bit(f.readAll());
    // An unfinished last line would be dropped by removeLast, so it is reported here first.
    EXPECT_TRUE(all.isEmpty() || all.endsWith("\r\n"));
    QStringList lines = all.split("\r\n");
    // Splitting "a\r\nb\r\n" gives "a", "b" and an empty piece, which goes here.
    lines.removeLast();
    return lines;
}

class ErrorReporterTest : public ::testing::Test {
protected:
    ProgramStateGuard program;
    void SetUp() override {
        log = ErrorReporter::DefaultLogFile();
        // The whole folder goes, not the file alone: one test puts a folder under the log's own
        // name.
        QDir(QFileInfo(log).path()).removeRecursively();
    }
    void TearDown() override { QDir(QFileInfo(log).path()).removeRecursively(); }
    void writeLog(const char* text) {
        // SetUp removed the folder, so it is made again. A failed ASSERT leaves only this
        // function, and the calling test goes on.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(log).path()));
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString log;
};

// date "@" time ": ZUV Avavuzuzuze, " kind ", in component: " source "; error " number
// ": " description
QRegularExpression lineFor(const QString& kind, const QString& source, int number, const QString& description) {
    // Source and description are escaped because they may hold dots and other pattern characters.
    // The kind goes in raw, so it must be plain letters.
    return QRegularExpression("^\\S.*@\\S.*: ZUV Avavuzuzuze, " + kind +
                              ", in component: " + QRegularExpression::escape(source) + "; error " +
                              QString::number(number) + ": " + QRegularExpression::escape(description) + "$");
}

}  // namespace

// Error 0 shows a general text and keeps its description for the log. Error 13 has no description:
// the box keeps the bare label and the log line ends after "error 13: ".
TEST_F(ErrorReporterTest, BoxAndLogLineForErrorZeroAndAnotherNumber) {
    struct Case {
        int number;
        QString source, description, box;
    };
    const Case cases[] = {
        {0, "cmdOK_click, frmCompile1", "anything at all",
         "General application error, try again.  If the problem persists,  please contact VAD team."},
        {3704, "mnuItemWeight, MDIppi", "Operation is not allowed when the object is closed.",
         "ZUV Avavuzuzuze Error.\nError Message: Operation is not allowed when the object is closed.\n"
         "Error Source: mnuItemWeight, MDIppi. "},
        {13, "FSCommand,frmStartMenu", "",
         "ZUV Avavuzuzuze Error.\nError Message: \nError Source: FSCommand,frmStartMenu. "},
    };
    // The log alone tells what happened: the number and the description, on one line.
    const QStringList logged = {"anything at all", "Operation is not allowed when the object is closed.", ""};
    for (const Case& c : cases)
        ErrorReporter::ShowAppError(c.number, c.source, c.description, true);

    // Asserted, since the loop below indexes the boxes by i.
    ASSERT_EQ(program.boxes.size(), 3);
    const QStringList lines = logLines(log);
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const UserPrompts::Box& box = program.boxes[i];
        EXPECT_EQ(box.text, cases[i].box);
        EXPECT_EQ(box.title, "VAV Ozavudaziro");
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_EQ(box.buttons, QMessageBox::Ok);
        EXPECT_TRUE(lineFor("Error", cases[i].source, cases[i].number, logged[i]).match(lines[i]).hasMatch())
            << lines[i].toStdString();
    }
}

TEST_F(ErrorReporterTest, ADescriptionOfSeveralLinesIsLoggedOnOne) {
    // Each break becomes one space, "\r\n" counting as one. Left alone, this text would make
    // logLines return two entries.
    ErrorReporter::ShowAppError(3021, "cmdSave_Click, frmPrice", "First line.\r\nSecond line.\nThird.");
    const QStringList lines = logLines(log);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(
        lineFor("Error", "cmdSave_Click, frmPrice", 3021, "First line. Second line. Third.").match(lines[0]).hasMatch())
        << lines[0].toStdString();
}

TEST_F(ErrorReporterTest, NoLogFlagWritesNoLine) {
    ErrorReporter::ShowAppError(5, "x, y", "d", false);
    EXPECT_EQ(program.boxes.size(), 1);
    EXPECT_FALSE(QFile::exists(log));
}

TEST_F(ErrorReporterTest, LinesAreAppendedAfterExistingOnes) {
    writeLog("earlier line\r\n");
    ErrorReporter::ShowAppError(1, "a, b", "first");
    ErrorReporter::ShowAppError(2, "c, d", "second");
    const QStringList lines = logLines(log);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "earlier line");
    // Only the ends are compared, as a line starts with its date and time.
    EXPECT_TRUE(lines[1].endsWith("in component: a, b; error 1: first"));
    EXPECT_TRUE(lines[2].endsWith("in component: c, d; error 2: second"));
}

TEST_F(ErrorReporterTest, ReadOnlyLogStillShowsTheBox) {
    // Permission bits do not stop root, for whom the log below would still open.
    if (!FilePermissionsBind())
        return;
    writeLog("kept\r\n");
    QFile::setPermissions(log, QFileDevice::ReadOwner);
    ASSERT_FALSE(QFile(log).open(QIODevice::Append)) << "the read-only log opens for writing";
    ErrorReporter::ShowAppError(7, "e, f", "g");
    EXPECT_EQ(program.boxes.size(), 1);
    EXPECT_EQ(logLines(log), QStringList{"kept"});
    QFile::setPermissions(log, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The first letter decides: "extra" is logged as Error, "x" as Warning. An empty kind counts as
// Error too.
TEST_F(ErrorReporterTest, KindIsErrorForAnEAndWarningOtherwise) {
    const QString path = QDir::tempPath() + "/vad-kind-test.log";
    // This log is not the fixture's, so the test removes it itself. Lines left by an earlier run
    // would spoil the count of seven.
    QFile::remove(path);
    for (const QString kind : {"", "e", "Error", "extra", "Warning", "w", "x"})
        ErrorReporter::WriteErrorLog(1, "d", path, "src", kind);
    const QStringList lines = logLines(path);
    const QStringList kinds = {"Error", "Error", "Error", "Error", "Warning", "Warning", "Warning"};
    ASSERT_EQ(lines.size(), kinds.size());
    for (int i = 0; i < kinds.size(); ++i)
        EXPECT_TRUE(lineFor(kinds[i], "src", 1, "d").match(lines[i]).hasMatch()) << lines[i].toStdString();
    QFile::remove(path);
}

TEST_F(ErrorReporterTest, UnwritableLogRaisesToItsCaller) {
    // No folder can be made under /proc, even by root.
    EXPECT_THROW(ErrorReporter::WriteErrorLog(1, "d", "/proc/vad-no-such/ErrorLog.txt", "s", ""), AppError);
}

TEST_F(ErrorReporterTest, LogThatCannotBeOpenedStillShowsTheBox) {
    ASSERT_TRUE(QDir().mkpath(log));  // a folder where the file should be
    ErrorReporter::ShowAppError(7, "e, f", "g");
    ASSERT_EQ(program.boxes.size(), 1);
    // The box tells of the error passed in, not of the trouble with the log.
    EXPECT_TRUE(program.boxes[0].text.contains("Error Message: g"));
    EXPECT_TRUE(QFileInfo(log).isDir());
}
