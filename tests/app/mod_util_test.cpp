/*
 * Checks the helper functions of modUtil with fixed inputs and results: paths, quotes, months,
 * system names and temporary file names. Most of them are plain calls whose cases can stand in any
 * order. The temporary names are different, because the number source and the prefix persist from
 * one call to the next; that test therefore runs as a fixed sequence and takes its number source
 * out again at the end.
 */
#include "app/mod_util.h"
#include "tests/app/app_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(ModUtil, FileExistsTakesQuotedPathsAndRefusesFolders) {
    QTemporaryDir dir;
    const QString file = dir.filePath("a file.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(modUtil::FileExists(file));
    // A leading blank and the quotes around the path are dropped before the file is looked up.
    EXPECT_TRUE(modUtil::FileExists(" \"" + file + "\""));
    EXPECT_FALSE(modUtil::FileExists(dir.path()));
    EXPECT_FALSE(modUtil::FileExists(dir.path() + "/"));
    // The pattern would match "a file.txt", which exists, but it is not expanded.
    EXPECT_FALSE(modUtil::FileExists(dir.filePath("*.txt")));
    EXPECT_FALSE(modUtil::FileExists(""));
    EXPECT_FALSE(modUtil::FileExists(dir.filePath("none.txt")));
}

TEST(ModUtil, TextFunctions) {
    EXPECT_EQ(modUtil::StripQuotes("  \"abc\" "), "abc");
    // Only the outer pair goes, so doubled quotes leave one pair. A single quote is no pair and
    // stays.
    EXPECT_EQ(modUtil::StripQuotes("\"\"x\"\""), "\"x\"");
    EXPECT_EQ(modUtil::StripQuotes("\""), "\"");
    EXPECT_EQ(modUtil::GetFolderOfPath("/data/RIV_Avuruva.db3"), "/data/");
    EXPECT_EQ(modUtil::GetFolderOfPath("RIV_Avuruva.db3"), "");
    EXPECT_EQ(modUtil::GetFolderOfPath("/data/"), "/data/");
    EXPECT_EQ(modUtil::GetFolderOfPath(""), "");
    // Counts back from the end to the first digit: the "a" gives 1. In the next case the last
    // character is a digit, so the dots and the underscore further left do not count.
    EXPECT_EQ(modUtil::CountTrailingNonDigits("1101111101_001a"), 1);
    EXPECT_EQ(modUtil::CountTrailingNonDigits("11.01.11.1_01"), 0);
    EXPECT_EQ(modUtil::CountTrailingNonDigits(""), 0);
    EXPECT_EQ(modUtil::CountTrailingNonDigits("abc"), 3);
    EXPECT_EQ(modUtil::GetMdbFileName("/data/system_cpi.db3"), "system_cpi.db3");
    EXPECT_EQ(modUtil::GetMdbFileName("system_cpi.db3"), "system_cpi.db3");
    // The extension is compared with its case, so "DB3" yields an empty name.
    EXPECT_EQ(modUtil::GetMdbFileName("/data/system_cpi.DB3"), "");
    EXPECT_EQ(modUtil::GetMdbFileName(""), "");
    EXPECT_EQ(modUtil::TrimAtNul(QString("ab") + QChar(0) + "cd"), "ab");
    EXPECT_EQ(modUtil::TrimAtNul("abc"), "abc");
}

TEST(ModUtil, MonthArithmetic) {
    const struct {
        QDate date, previous, next;
    } cases[] = {
        {QDate(2003, 1, 15), QDate(2002, 12, 1), QDate(2003, 2, 1)},
        {QDate(2003, 3, 31), QDate(2003, 2, 1), QDate(2003, 4, 1)},
        {QDate(2002, 12, 31), QDate(2002, 11, 1), QDate(2003, 1, 1)},
        {QDate(2003, 1, 31), QDate(2002, 12, 1), QDate(2003, 2, 1)},
    };
    // The day of the month plays no part: 31 January 2003 gives 1 February, although February has
    // no 31st. December and January also carry the year over.
    for (const auto& c : cases) {
        EXPECT_EQ(modUtil::FirstDayOfPreviousMonth(c.date), c.previous);
        EXPECT_EQ(modUtil::FirstDayOfNextMonth(c.date), c.next);
    }
}

TEST(ModUtil, WindowsVersionNames) {
    const struct {
        int major, minor;
        bool nt;
        const char* name;
    } cases[] = {{3, 51, true, "Windows NT 3.x"}, {3, 1, false, "Windows 3.x"},
                 {4, 0, true, "Windows NT 4.0"},  {4, 0, false, "Windows 95"},
                 {4, 10, false, "Windows 98"},    {5, 0, true, "Windows_2000"},
                 {5, 1, true, "Windows_XP"},      {5, 2, true, ""},
                 {6, 1, true, "Windows_Vista"},   {10, 0, true, "Unknown Windows Version"}};
    // The nt flag matters as well as the numbers: 4.0 is "Windows NT 4.0" with it and "Windows 95"
    // without.
    for (const auto& c : cases)
        EXPECT_EQ(modUtil::WindowsVersionName(c.major, c.minor, c.nt), c.name) << c.major << "." << c.minor;
    EXPECT_EQ(modUtil::GetWindowsVersionName(), "Unknown Windows Version");
}

TEST(ModUtil, FoldersAndNames) {
    // Here the folder comes without a closing slash, while the next function ends its result with
    // one. Code that appends a file name has to know which it holds.
    EXPECT_FALSE(modUtil::GetProgramFilesFolder().endsWith("/"));
    EXPECT_TRUE(modUtil::GetWindowsOrSystemFolder(false).endsWith("/"));
    EXPECT_TRUE(modUtil::GetWindowsOrSystemFolder(true).endsWith("/"));
    EXPECT_FALSE(modUtil::GetNetworkUserName().isEmpty());
    EXPECT_FALSE(modUtil::CurrentMachineName().isEmpty());
    EXPECT_TRUE(modUtil::TempFolder().startsWith(QDir::tempPath() + "/"));
}

TEST(ModUtil, TempFileNameWhenTheSystemChoosesAGivenNumber) {
    PromptRecorder prompts;
    const QString folder = modUtil::TempFolder();
    unsigned chosen = 0x2AB;
    // Replaces the system's choice by a known number, which makes the name predictable.
    modUtil::setTempNumberSource([&] { return chosen; });
    const QString name = modUtil::GetTempFileNameText(".xlsx");
    // The number is written as five hexadecimal digits in capitals, padded with zeros: 0x2AB
    // becomes 002AB.
    EXPECT_EQ(name, folder + modUtil::TempNamePrefix() + "002AB.xlsx");
    EXPECT_FALSE(QFile::exists(folder + modUtil::TempNamePrefix() + "2AB.tmp"));
    // Only a name is returned; creating the file is left to the caller.
    EXPECT_FALSE(QFile::exists(name));

    // A workbook already under that name: the system is asked again.
    QFile taken(name);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    int calls = 0;
    // The first answer repeats the taken number and the second gives 0x2AC, so the result shows
    // that a second number was asked for.
    modUtil::setTempNumberSource([&] { return ++calls == 1 ? 0x2ABu : 0x2ACu; });
    EXPECT_EQ(modUtil::GetTempFileNameText(".xlsx"), folder + modUtil::TempNamePrefix() + "002AC.xlsx");
    taken.remove();

    // A number ending in FFFF moves the prefix on for later calls.
    const QString before = modUtil::TempNamePrefix();
    modUtil::setTempNumberSource([] { return 0xFFFFu; });
    EXPECT_EQ(modUtil::GetTempFileNameText(".xlsx"), folder + before + "0FFFF.xlsx");
    EXPECT_NE(modUtil::TempNamePrefix(), before);
    EXPECT_TRUE(QRegularExpression("^~\\d\\d$").match(modUtil::TempNamePrefix()).hasMatch());
    // Takes out the test's own source, which would otherwise stay in use for later tests.
    modUtil::setTempNumberSource(nullptr);
    EXPECT_TRUE(prompts.boxes.isEmpty());
}
