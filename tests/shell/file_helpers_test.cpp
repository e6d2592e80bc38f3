/*
 * Checks the shell's small helpers: functions on paths and names, month arithmetic, the user's
 * account name and the naming of temporary files. Many checks compare a function's result with a
 * fixed value, often from a table of cases. Others touch state of the whole process: the locks it
 * holds on a database file, the USER and LOGNAME variables, and the number source of TempFiles.
 * Such state outlives a test, so the tests that change the variables or the source put them back
 * at their end.
 */
#include "engine/admin/sqlite_file.h"
#include "platform/core/identity.h"
#include "shell/file_paths.h"
#include "shell/months.h"
#include "shell/temp_files.h"
#include "tests/support/db_fixture.h"
#include "tests/support/file_locks.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/screen/program_state_guard.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FileHelpers, FileExistsTakesQuotedPathsAndRefusesFolders) {
    QTemporaryDir dir;
    const QString file = dir.filePath("a file.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(FilePaths::FileExists(file));
    EXPECT_TRUE(FilePaths::FileExists(" \"" + file + "\""));
    EXPECT_FALSE(FilePaths::FileExists(dir.path()));
    EXPECT_FALSE(FilePaths::FileExists(dir.path() + "/"));
    // The pattern is taken as a plain name and not expanded, though "a file.txt" would match it.
    EXPECT_FALSE(FilePaths::FileExists(dir.filePath("*.txt")));
    EXPECT_FALSE(FilePaths::FileExists(""));
    EXPECT_FALSE(FilePaths::FileExists(dir.filePath("none.txt")));
}

// Whether the database file is there is asked without a descriptor of it: closing one
// would end the locks the program's connections hold on the file.
TEST(FileHelpers, FileExistsLeavesTheProgramsLocksOnTheFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("held.db3"));
    ASSERT_TRUE(QFile::copy(dataDir() + QStringLiteral("system_cpi.db3"), file));
    // QFile::copy carries the permissions over, so the copy is made writable whatever the original
    // allows.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const ExclusiveHold hold(file);
    const QStringList locks = LocksOfThisProcessOn(file);
    // Without a lock to start with, the last comparison would prove nothing: two empty lists are
    // equal.
    ASSERT_FALSE(locks.isEmpty());
    EXPECT_TRUE(FilePaths::FileExists(file));
    EXPECT_TRUE(FilePaths::WhyUnreadable(file).isEmpty());
    EXPECT_EQ(LocksOfThisProcessOn(file), locks);
}

TEST(FileHelpers, TextFunctions) {
    EXPECT_EQ(FilePaths::StripQuotes("  \"abc\" "), "abc");
    // One pair of quotes comes off, not every pair. A lone quote, as in the next case, is no pair
    // and stays.
    EXPECT_EQ(FilePaths::StripQuotes("\"\"x\"\""), "\"x\"");
    EXPECT_EQ(FilePaths::StripQuotes("\""), "\"");
    // The folder keeps its final slash, so a file name can be added directly. A bare name has an
    // empty folder.
    EXPECT_EQ(FilePaths::GetFolderOfPath("/data/RIV_Avuruva.db3"), "/data/");
    EXPECT_EQ(FilePaths::GetFolderOfPath("RIV_Avuruva.db3"), "");
    EXPECT_EQ(FilePaths::GetFolderOfPath("/data/"), "/data/");
    EXPECT_EQ(FilePaths::GetFolderOfPath(""), "");
    // Counts what follows the last digit: one character here, and all three of "abc", which has no
    // digit.
    EXPECT_EQ(FilePaths::CountTrailingNonDigits("1101111101_001a"), 1);
    EXPECT_EQ(FilePaths::CountTrailingNonDigits("11.01.11.1_01"), 0);
    EXPECT_EQ(FilePaths::CountTrailingNonDigits(""), 0);
    EXPECT_EQ(FilePaths::CountTrailingNonDigits("abc"), 3);
    EXPECT_EQ(FilePaths::GetMdbFileName("/data/system_cpi.db3"), "system_cpi.db3");
    EXPECT_EQ(FilePaths::GetMdbFileName("system_cpi.db3"), "system_cpi.db3");
    // The ending is compared with its case, so ".DB3" gives an empty name.
    EXPECT_EQ(FilePaths::GetMdbFileName("/data/system_cpi.DB3"), "");
    EXPECT_EQ(FilePaths::GetMdbFileName(""), "");
    // The zero is added as a QChar because a zero inside a literal would end the text on its way
    // into QString.
    EXPECT_EQ(FilePaths::TrimAtNul(QString("ab") + QChar(0) + "cd"), "ab");
    EXPECT_EQ(FilePaths::TrimAtNul("abc"), "abc");
}

// The result is the first of the month, not the same day a month away. So 31 January gives 1
// February, though February has no 31st, and 15 January 2003 goes back over the year's end to 1
// December 2002.
TEST(FileHelpers, MonthArithmetic) {
    const struct {
        QDate date, previous, next;
    } cases[] = {
        {QDate(2003, 1, 15), QDate(2002, 12, 1), QDate(2003, 2, 1)},
        {QDate(2003, 3, 31), QDate(2003, 2, 1), QDate(2003, 4, 1)},
        {QDate(2002, 12, 31), QDate(2002, 11, 1), QDate(2003, 1, 1)},
        {QDate(2003, 1, 31), QDate(2002, 12, 1), QDate(2003, 2, 1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Months::FirstDayOfPreviousMonth(c.date), c.previous);
        EXPECT_EQ(Months::FirstDayOfNextMonth(c.date), c.next);
    }
}

TEST(FileHelpers, WindowsVersionNames) {
    // Version 4.0 stands for two systems, which only the nt flag tells apart. An unnamed version
    // can give an empty text, as 5.2 does, or the "Unknown" one, as 10.0 does.
    const struct {
        int major, minor;
        bool nt;
        const char* name;
    } cases[] = {{3, 51, true, "Windows NT 3.x"}, {3, 1, false, "Windows 3.x"},
                 {4, 0, true, "Windows NT 4.0"},  {4, 0, false, "Windows 95"},
                 {4, 10, false, "Windows 98"},    {5, 0, true, "Windows_2000"},
                 {5, 1, true, "Windows_XP"},      {5, 2, true, ""},
                 {6, 1, true, "Windows_Vista"},   {10, 0, true, "Unknown Windows Version"}};
    for (const auto& c : cases)
        EXPECT_EQ(FilePaths::WindowsVersionName(c.major, c.minor, c.nt), c.name) << c.major << "." << c.minor;
    EXPECT_EQ(FilePaths::GetWindowsVersionName(), "Unknown Windows Version");
}

TEST(FileHelpers, FoldersAndNames) {
    // This folder comes without a final slash and the two below with one, so a caller who adds a
    // name must treat them differently.
    EXPECT_FALSE(FilePaths::GetProgramFilesFolder().endsWith("/"));
    EXPECT_TRUE(FilePaths::GetWindowsOrSystemFolder(false).endsWith("/"));
    EXPECT_TRUE(FilePaths::GetWindowsOrSystemFolder(true).endsWith("/"));
    EXPECT_FALSE(GetNetworkUserName().isEmpty());
    EXPECT_FALSE(CurrentMachineName().isEmpty());
    // XDG_RUNTIME_DIR must be set for this run, or the expected path shrinks to "/VAD/".
    EXPECT_EQ(TempFiles::TempFolder(), qEnvironmentVariable("XDG_RUNTIME_DIR") + "/VAD/");
}

// The name stamped into stored reports is the account the program runs as, whatever
// the environment says.
TEST(FileHelpers, TheUserNameIsTheAccountOfTheProcessNotTheEnvironment) {
    const QString account = GetNetworkUserName();
    EXPECT_NE(account, "Not Known");
    const QByteArray user = qgetenv("USER"), logname = qgetenv("LOGNAME");
    // First a false name, then none at all: a lookup that trusted the variables would fail the
    // first check, one that needed them the second.
    qputenv("USER", "somebody-else");
    qputenv("LOGNAME", "somebody-else");
    EXPECT_EQ(GetNetworkUserName(), account);
    qunsetenv("USER");
    qunsetenv("LOGNAME");
    EXPECT_EQ(GetNetworkUserName(), account);
    // The checks above do not leave the test when they fail, so the variables are put back in any
    // case.
    qputenv("USER", user);
    qputenv("LOGNAME", logname);
}

TEST(FileHelpers, TempFileNameWhenTheSystemChoosesAGivenNumber) {
    ProgramStateGuard prompts;
    const QString folder = TempFiles::TempFolder();
    // The number appears in the name as five upper-case hexadecimal digits: 0x2AB becomes 002AB.
    unsigned chosen = 0x2AB;
    TempFiles::setTempNumberSource([&] { return chosen; });
    const QString name = TempFiles::GetTempFileNameText(".xlsx");
    EXPECT_EQ(name, folder + TempFiles::TempNamePrefix() + "002AB.xlsx");
    EXPECT_FALSE(QFile::exists(folder + TempFiles::TempNamePrefix() + "2AB.tmp"));
    // The name is taken at once: an empty file of the user's alone.
    EXPECT_EQ(QFileInfo(name).size(), 0);
    // Qt keeps the group's and the others' permissions in the last two hexadecimal digits, which
    // this mask picks out.
    EXPECT_EQ(QFileInfo(name).permissions() & 0x0077, 0);

    // A workbook already under that name: the system is asked again.
    QFile taken(name);
    int calls = 0;
    // The first answer repeats 0x2AB, whose file was made above, so only the second, 0x2AC, can be
    // used.
    TempFiles::setTempNumberSource([&] { return ++calls == 1 ? 0x2ABu : 0x2ACu; });
    EXPECT_EQ(TempFiles::GetTempFileNameText(".xlsx"), folder + TempFiles::TempNamePrefix() + "002AC.xlsx");
    taken.remove();

    // A number ending in FFFF moves the prefix on for later calls.
    const QString before = TempFiles::TempNamePrefix();
    TempFiles::setTempNumberSource([] { return 0xFFFFu; });
    // This file still bears the old prefix; the change shows from the next name on.
    EXPECT_EQ(TempFiles::GetTempFileNameText(".xlsx"), folder + before + "0FFFF.xlsx");
    EXPECT_NE(TempFiles::TempNamePrefix(), before);
    EXPECT_TRUE(QRegularExpression("^~\\d\\d$").match(TempFiles::TempNamePrefix()).hasMatch());
    // Left in place, the last source would give 0xFFFF to later tests as well.
    TempFiles::setTempNumberSource(nullptr);
    EXPECT_TRUE(prompts.boxes.isEmpty());
}
