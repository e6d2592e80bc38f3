/*
 * Checks the path, file, folder and drive helpers of clsDFInfo against real temporary folders.
 * Several of its methods take their arguments by reference and change them, so the tests pass
 * named variables and check these afterwards as well as the answer. Searches leave their results
 * in the object, to be read through foundFiles.
 */
#include "app/cls_df_info.h"
#include "tests/app/app_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Writes one byte, so the file exists and is not empty; it is closed when f goes out of scope.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}
}  // namespace

TEST(ClsDFInfo, SlashesAndNulls) {
    clsDFInfo df;
    EXPECT_EQ(df.Add_Trailing_Slash(" /data "), "/data/");
    EXPECT_EQ(df.Add_Trailing_Slash("/data/ "), "/data/");
    // Spaces are trimmed first, so a blank path ends as the slash alone.
    EXPECT_EQ(df.Add_Trailing_Slash(""), "/");
    EXPECT_EQ(df.Add_Trailing_Slash("   "), "/");
    EXPECT_EQ(df.Remove_Trailing_Slash(" /data/ "), "/data");
    EXPECT_EQ(df.Remove_Trailing_Slash("/data"), "/data");
    // The text is cut at the first null character; the "c" after it is lost, not joined on.
    EXPECT_EQ(df.Remove_Nulls(QString("ab") + QChar(0) + "c"), "ab");
}

TEST(ClsDFInfo, AttributeStrings) {
    clsDFInfo df;
    // The letters stand in the order D, R, H, S, A: 23 is 16+4+2+1 and gives DRHS, 55 adds 32 and
    // gives DRHSA. Not every sum has a text: 21 is 16+4+1 and gives an empty one.
    const std::pair<int, const char*> cases[] = {{1, "R"},     {3, "RH"}, {7, "RHS"},   {16, "D"},
                                                 {23, "DRHS"}, {32, "A"}, {39, "RHSA"}, {55, "DRHSA"},
                                                 {21, ""},     {0, ""},   {8, ""},      {64, ""}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(df.Attribute_String(value), text) << value;
}

TEST(ClsDFInfo, TempNames) {
    clsDFInfo df;
    int one = 1, twenty = 20, zero = 0;
    EXPECT_EQ(df.Create_Temp_Name(one), "_");
    EXPECT_EQ(df.Create_Temp_Name(zero), "");
    // The length asked for is lowered in the caller's variable: 20 comes back as 7, the number of
    // letters before the underscore.
    const QString name = df.Create_Temp_Name(twenty);
    EXPECT_TRUE(QRegularExpression("^[A-Z]{7}_$").match(name).hasMatch()) << name.toStdString();
    EXPECT_EQ(twenty, 7);

    QTemporaryDir dir;
    QString folder = dir.path(), file, prefix = "abcd";
    const QString made = df.Create_A_Temp_File(folder, file, prefix);
    EXPECT_EQ(made, file);
    EXPECT_TRUE(QFile::exists(made));
    // Of the four-letter prefix only the first three letters are expected.
    EXPECT_TRUE(QFileInfo(made).fileName().startsWith("abc"));
    EXPECT_TRUE(made.endsWith(".tmp"));
}

TEST(ClsDFInfo, FilesFoldersAndDrives) {
    clsDFInfo df;
    QTemporaryDir dir;
    touch(dir.filePath("one.txt"));
    EXPECT_TRUE(df.File_Exist(dir.filePath("one.txt")));
    EXPECT_TRUE(df.File_Exist(dir.path()));
    EXPECT_TRUE(df.File_Exist(dir.filePath("*.txt")));
    EXPECT_FALSE(df.File_Exist(dir.filePath("*.doc")));
    EXPECT_FALSE(df.File_Exist(dir.filePath("two.txt")));
    // A network path and a relative path both count as not existing.
    EXPECT_FALSE(df.File_Exist("//server/share/one.txt"));
    EXPECT_FALSE(df.File_Exist("relative/one.txt"));
    EXPECT_FALSE(df.File_Exist("   "));
    QString folder = dir.path() + "/ ";
    EXPECT_TRUE(df.Folder_Exist(folder));
    // The caller's text is tidied too: the space and the final slash are gone.
    EXPECT_EQ(folder, dir.path());
    EXPECT_TRUE(df.Drive_Exist("/"));
    EXPECT_FALSE(df.Drive_Exist("C:"));
    // Each drive in the list ends with a null character, so the root is looked for together with
    // its null.
    EXPECT_TRUE(df.Available_Drives().contains(QString("/") + QChar(0)));
    QString drive = dir.path();
    const int type = df.Type_Of_Drive(drive);
    EXPECT_GE(type, 2);
    EXPECT_LE(type, 6);
    QString blank;
    EXPECT_EQ(df.Type_Of_Drive(blank), 0);

    double total = 0, freeSpace = 0, used = 0;
    EXPECT_TRUE(df.Get_Disk_Space(dir.path(), total, freeSpace, used));
    EXPECT_GT(total, 0);
    EXPECT_DOUBLE_EQ(used, total - freeSpace);
    EXPECT_FALSE(df.Get_Disk_Space(" ", total, freeSpace, used));

    // The serial starts with a text that cannot match the pattern below, so a match shows it was
    // filled in.
    QString root = dir.path(), volume, fs, serial = "unchanged";
    df.Get_Volume_Info(root, volume, fs, serial);
    EXPECT_FALSE(volume.isEmpty());
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{4}-[0-9A-F]{4}$").match(serial).hasMatch()) << serial.toStdString();

    EXPECT_FALSE(df.IsThisRestricted(dir.path()));
    // The check leaves no file of this name in the folder.
    EXPECT_FALSE(QFile::exists(dir.filePath("_Test.$$$")));
    // A folder that is blank or missing counts as restricted.
    EXPECT_TRUE(df.IsThisRestricted(""));
    EXPECT_TRUE(df.IsThisRestricted(dir.filePath("no/such/folder")));
}

TEST(ClsDFInfo, PatternSearchAndDelTree) {
    clsDFInfo df;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("a/b"));
    touch(dir.filePath("report.xlsx"));
    touch(dir.filePath("a/old report.xlsx"));
    touch(dir.filePath("a/b/notes.txt"));
    touch(dir.filePath("a/b/report.txt"));
    QString path = dir.path();
    // A word without wildcards matches anywhere in a name, in subfolders too, so "old report.xlsx"
    // is found.
    df.Do_Pattern_Search(path, "report");
    QStringList names;
    for (const auto& f : df.foundFiles())
        names << f.name;
    // Sorted because the order of the finds is not part of the check.
    names.sort();
    EXPECT_EQ(names, (QStringList{"old report.xlsx", "report.txt", "report.xlsx"}));
    df.Do_Pattern_Search(path, "*.txt");
    // A new search replaces the old finds; added to the first three they would make five.
    EXPECT_EQ(df.foundFiles().size(), 2);

    // Read-only files go too; the caller's path loses its final slash.
    QFile::setPermissions(dir.filePath("a/b/notes.txt"), QFileDevice::ReadOwner);
    QString target = dir.filePath("a") + "/";
    EXPECT_TRUE(df.DelTree32(target));
    EXPECT_EQ(target, dir.filePath("a"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a")));
    EXPECT_TRUE(QFile::exists(dir.filePath("report.xlsx")));
    QString root = "/";
    EXPECT_FALSE(df.DelTree32(root));
}

TEST(ClsDFInfo, BlankSearchPathAsksFirst) {
    PromptRecorder prompts;
    // With No as the answer, the blank path leaves the list of finds empty.
    prompts.answer = QMessageBox::No;
    clsDFInfo df;
    QString blank;
    df.Do_Pattern_Search(blank, "*.none");
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].title, "Path Missing");
    EXPECT_EQ(prompts.boxes[0].defaultButton, QMessageBox::No);
    EXPECT_TRUE(df.foundFiles().isEmpty());
}

TEST(ClsDFInfo, ShrinkToFit) {
    clsDFInfo df;
    EXPECT_EQ(df.Shrink_2_Fit(" /home/a.txt ", 20), "/home/a.txt");
    // The full path has 37 characters. Keeping "data" gives 23, within 25; keeping "vad" as well
    // would give 27.
    EXPECT_EQ(df.Shrink_2_Fit("/home/user/projects/vad/data/file.db3", 25), "/home/.../data/file.db3");
    // The first folder and the file name stay even when they don't fit: the result has 18
    // characters against a limit of 10.
    EXPECT_EQ(df.Shrink_2_Fit("/home/user/projects/vad/data/file.db3", 10), "/home/.../file.db3");
}
