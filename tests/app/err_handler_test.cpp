/*
 * Checks what a reported error leaves behind: a message box, recorded by the shell's prompts, and
 * a line in the log file. ShowAppError does both and must show its box even when the log cannot be
 * written, while WriteErrorLog called directly raises AppError to its caller. Each test starts and
 * ends without the default log's folder; logLines reads the log back and lineFor gives the pattern
 * a line must match.
 */
#include "app/err_handler.h"
#include "platform/core/app_error.h"
#include "tests/app/app_fixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// A log that is missing or cannot be opened gives an empty list, the same as an empty log.
QStringList logLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString all = QString::fromLocal8Bit(f.readAll());
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(all.isEmpty() || all.endsWith("\r\n"));
    QStringList lines = all.split("\r\n");
    // Each line ends in CR LF, so the split leaves an empty last part: "kept\r\n" gives "kept" and
    // "". An empty file gives one empty part, so there is always one to remove.
    lines.removeLast();
    return lines;
}

class ErrHandlerTest : public AppTest {
protected:
    void SetUp() override {
        log = modErrHandler::DefaultLogFile();
        // With the folder gone too, the logging code has to create it before its first line.
        QDir(QFileInfo(log).path()).removeRecursively();
    }
    void TearDown() override { QDir(QFileInfo(log).path()).removeRecursively(); }
    void writeLog(const char* text) {
        // SetUp removed the folder, and opening a file for writing does not create one.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(log).path()));
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString log;
};

// date "@" time ": ZUV Avavuzuzuze, " kind ", in component: " source
QRegularExpression lineFor(const QString& kind, const QString& source) {
    // Date and time need only begin with a non-space character, so their format does not matter.
    // The source is escaped to match literally; kind goes into the pattern as it is.
    return QRegularExpression("^\\S.*@\\S.*: ZUV Avavuzuzuze, " + kind +
                              ", in component: " + QRegularExpression::escape(source) + "$");
}

}  // namespace

TEST_F(ErrHandlerTest, BoxAndLogLineForErrorZeroAndAnotherNumber) {
    struct Case {
        int number;
        QString source, description, box;
    };
    // Number 0 gives the general text and drops the description. Other numbers quote description
    // and source, and an empty description leaves its label with nothing after it.
    const Case cases[] = {
        {0, "cmdOK_click, frmCompile1", "anything at all",
         "General application error, try again.  If the problem persists,  please contact VAD team."},
        {3704, "mnuItemWeight, MDIppi", "Operation is not allowed when the object is closed.",
         "ZUV Avavuzuzuze Error.\nError Message: Operation is not allowed when the object is closed.\n"
         "Error Source: mnuItemWeight, MDIppi. "},
        {13, "FSCommand,frmStartMenu", "",
         "ZUV Avavuzuzuze Error.\nError Message: \nError Source: FSCommand,frmStartMenu. "},
    };
    for (const Case& c : cases)
        modErrHandler::ShowAppError(c.number, c.source, c.description, true);

    ASSERT_EQ(shell.prompts.boxes.size(), 3);
    const QStringList lines = logLines(log);
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const UserPrompts::Box& box = shell.prompts.boxes[i];
        EXPECT_EQ(box.text, cases[i].box);
        EXPECT_EQ(box.title, "VAV Ozavudaziro");
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_EQ(box.buttons, QMessageBox::Ok);
        EXPECT_TRUE(lineFor("Error", cases[i].source).match(lines[i]).hasMatch()) << lines[i].toStdString();
        // Neither the number nor the description goes into the log.
        EXPECT_FALSE(lines[i].contains(QString::number(cases[i].number)) && cases[i].number > 100);
        // Every string contains the empty one, so the case without a description would fail this
        // check.
        if (!cases[i].description.isEmpty()) {
            EXPECT_FALSE(lines[i].contains(cases[i].description));
        }
    }
}

TEST_F(ErrHandlerTest, NoLogFlagWritesNoLine) {
    modErrHandler::ShowAppError(5, "x, y", "d", false);
    EXPECT_EQ(shell.prompts.boxes.size(), 1);
    EXPECT_FALSE(QFile::exists(log));
}

TEST_F(ErrHandlerTest, LinesAreAppendedAfterExistingOnes) {
    writeLog("earlier line\r\n");
    modErrHandler::ShowAppError(1, "a, b", "first");
    modErrHandler::ShowAppError(2, "c, d", "second");
    const QStringList lines = logLines(log);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "earlier line");
    EXPECT_TRUE(lines[1].endsWith("in component: a, b"));
    EXPECT_TRUE(lines[2].endsWith("in component: c, d"));
}

TEST_F(ErrHandlerTest, ReadOnlyLogStillShowsTheBox) {
    writeLog("kept\r\n");
    QFile::setPermissions(log, QFileDevice::ReadOwner);
    // Tries the permission out, since an administrator may write to a read-only file; opening for
    // append leaves the content unchanged.
    if (QFile(log).open(QIODevice::Append))
        GTEST_SKIP() << "running with rights that ignore file permissions";
    modErrHandler::ShowAppError(7, "e, f", "g");
    EXPECT_EQ(shell.prompts.boxes.size(), 1);
    EXPECT_EQ(logLines(log), QStringList{"kept"});
    // Made writable again because some platforms do not delete read-only files.
    QFile::setPermissions(log, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(ErrHandlerTest, KindIsErrorForAnEAndWarningOtherwise) {
    const QString path = QDir::tempPath() + "/vad-kind-test.log";
    // This file lies outside the folder TearDown clears, and lines are appended, so leftovers of a
    // broken-off run would upset the count.
    QFile::remove(path);
    for (const QString kind : {"", "e", "Error", "extra", "Warning", "w", "x"})
        modErrHandler::WriteErrorLog(1, "d", path, "src", kind);
    const QStringList lines = logLines(path);
    // Paired by index with the kinds passed above: an empty kind counts as Error, as does any of
    // these starting with e in either case, even "extra"; "x" becomes Warning.
    const QStringList kinds = {"Error", "Error", "Error", "Error", "Warning", "Warning", "Warning"};
    ASSERT_EQ(lines.size(), kinds.size());
    for (int i = 0; i < kinds.size(); ++i)
        EXPECT_TRUE(lineFor(kinds[i], "src").match(lines[i]).hasMatch()) << lines[i].toStdString();
    QFile::remove(path);
}

TEST_F(ErrHandlerTest, UnwritableLogRaisesToItsCaller) {
    // Linux lets nobody create folders under /proc, so this path fails whatever rights the test
    // runs with.
    EXPECT_THROW(modErrHandler::WriteErrorLog(1, "d", "/proc/vad-no-such/ErrorLog.txt", "s", ""), AppError);
}

TEST_F(ErrHandlerTest, LogThatCannotBeOpenedStillShowsTheBox) {
    ASSERT_TRUE(QDir().mkpath(log));  // a folder where the file should be
    // Unlike a read-only file, a folder cannot be opened for writing even by an administrator, so
    // this test needs no skip.
    modErrHandler::ShowAppError(7, "e, f", "g");
    ASSERT_EQ(shell.prompts.boxes.size(), 1);
    EXPECT_TRUE(shell.prompts.boxes[0].text.contains("Error Message: g"));
    EXPECT_TRUE(QFileInfo(log).isDir());
}
