/*
 * Checks where temporary files go and that nothing already lying there is written through. The
 * fixture points XDG_RUNTIME_DIR at a folder of its own, which TempFolder must follow, and keeps a
 * second folder for files that must stay unchanged. Tests first plant a link or a folder with the
 * wrong mode or owner, then ask TempFiles for a folder or a name and look at both places. Pages
 * and printouts are checked to land outside the runtime folder.
 */
#include "platform/core/app_error.h"
#include "shell/temp_files.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/screen/program_state_guard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A runtime folder of the test's own, as the user's session gives one.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        // Only named here, not made, so each test decides what stands at this path before the
        // first call.
        folder = runtime.path() + "/VAD";
    }
    // The runtime folder is deleted after this, with the fixture's members, when the variable no
    // longer points to it.
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved); }

    static QString readAll(const QString& path) {
        QFile f(path);
        // A file that cannot be opened reads as empty text, so compare only with contents that are
        // not empty.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Opening by path follows links, so a planted link still in place would show as a change in
    // the file it leads to.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
    }
    static mode_t mode(const QString& path) {
        // Zeroed first, so that a failed lstat gives mode 0 and not a chance value. lstat looks at
        // a link itself, not at its target.
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 0777;
    }

    QTemporaryDir runtime;
    QTemporaryDir elsewhere;  // the victim's files
    QByteArray saved;
    QString folder;
};

}  // namespace

TEST_F(TempFolder, IsMadeInTheRuntimeFolderForTheUserAlone) {
    EXPECT_EQ(TempFiles::TempFolder(), folder + "/");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(mode(folder), 0700u);
}

TEST_F(TempFolder, AFolderOfOursLeftOpenToOthersIsClosed) {
    // The umask cuts the mode that mkdir gives, so chmod sets 0777 outright.
    ASSERT_TRUE(QDir().mkdir(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    // The user's own folder is kept and its mode narrowed; it is not refused.
    EXPECT_EQ(TempFiles::TempFolder(), folder + "/");
    EXPECT_EQ(mode(folder), 0700u);
}

TEST_F(TempFolder, ALinkOrAFileInItsPlaceIsRefused) {
    // The link leads to a real folder of the same user, so a check that followed it would find
    // nothing to object to.
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
    try {
        TempFiles::TempFolder();
        FAIL() << "a link was taken for the folder";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::FileAccess);
        EXPECT_TRUE(e.description().contains(folder)) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains("link")) << e.description().toStdString();
    }
    EXPECT_THROW(TempFiles::TempFilePath("test.html"), AppError);
    // The refusal must come before anything is made in the folder behind the link.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST_F(TempFolder, AFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give the folder to another user";
    ASSERT_TRUE(QDir().mkdir(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // The mode is already 0700, so the owner is all that is left to object to. Root can enter the
    // folder anyway, so the refusal has to come from a look at the owner.
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    try {
        TempFiles::TempFolder();
        FAIL() << "another user's folder was taken";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains("another user")) << e.description().toStdString();
    }
}

TEST_F(TempFolder, AFixedNameNeverFollowsALinkPlantedThere) {
    const QString victim = elsewhere.filePath("thesis.txt");
    write(victim, "the victim's own words");
    // Makes the folder first, so that the link is planted inside one already accepted.
    TempFiles::TempFolder();
    ASSERT_TRUE(QFile::link(victim, folder + "/test.html"));

    // The link has to be gone when the path is handed out, because the write below opens that path
    // and would follow it.
    const QString path = TempFiles::TempFilePath("test.html");
    EXPECT_EQ(path, folder + "/test.html");
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    write(path, "<html></html>");
    EXPECT_EQ(readAll(victim), "the victim's own words");
    EXPECT_EQ(readAll(path), "<html></html>");
}

TEST_F(TempFolder, AFixedNameNeverWritesThroughAHardLinkPlantedThere) {
    const QString victim = elsewhere.filePath("thesis.txt");
    write(victim, "the victim's own words");
    TempFiles::TempFolder();
    // A hard link is the same file under a second name, and isSymLink does not show it. Only
    // taking this name away keeps the write below from reaching the first one. Both names must lie
    // on one file system.
    ASSERT_EQ(::link(QFile::encodeName(victim).constData(), QFile::encodeName(folder + "/report.pdf").constData()), 0);

    const QString path = TempFiles::TempFilePath("report.pdf");
    write(path, "%PDF-1.4");
    EXPECT_EQ(readAll(victim), "the victim's own words");
    EXPECT_EQ(readAll(path), "%PDF-1.4");
}

TEST_F(TempFolder, NewNamesAreUnpredictableAndNeverAPlantedLink) {
    ProgramStateGuard prompts;
    // No number source is set yet, so these two names come from the program's own choice.
    const QString first = TempFiles::GetTempFileNameText(".xlsx");
    const QString second = TempFiles::GetTempFileNameText(".xlsx");
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(folder + "/"));

    // A link planted under the next name is passed over, not written through.
    const QString victim = elsewhere.filePath("budget.xlsx");
    write(victim, "numbers");
    const QString planted = folder + "/" + TempFiles::TempNamePrefix() + "00123.xlsx";
    ASSERT_TRUE(QFile::link(victim, planted));
    unsigned next = 0x122;
    // Counts up before it answers: the first number is 0x123, the planted name, and the second
    // 0x124.
    TempFiles::setTempNumberSource([&] { return ++next; });
    const QString made = TempFiles::GetTempFileNameText(".xlsx");
    TempFiles::setTempNumberSource(nullptr);
    EXPECT_EQ(made, folder + "/" + TempFiles::TempNamePrefix() + "00124.xlsx");
    // The link stays where it is: a new name moves on to another number, while a fixed name has to
    // clear its place.
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
    EXPECT_EQ(readAll(victim), "numbers");
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

namespace {

// A page the user keeps goes where it outlasts the session: the program's own folder when
// it may be written there, else the folder of the printouts; never the runtime folder.
TEST_F(TempFolder, APageGoesToTheProgramsFolderElseToThePrintouts) {
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    EXPECT_EQ(TempFiles::PageFolderFor(program.path()), program.path() + "/");
    for (const char* installed : {"/usr/bin", "/opt/vad"})
        EXPECT_EQ(TempFiles::PageFolderFor(installed), TempFiles::PrintFolder()) << installed;
    // A folder that does not exist is treated like one that cannot be written.
    EXPECT_EQ(TempFiles::PageFolderFor(program.path() + "/none"), TempFiles::PrintFolder());
    EXPECT_FALSE(TempFiles::PageFolderFor(program.path()).startsWith(runtime.path()));
    EXPECT_FALSE(TempFiles::PrintFolder().startsWith(runtime.path()));
}

}  // namespace
