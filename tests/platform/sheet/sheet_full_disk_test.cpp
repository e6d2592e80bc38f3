// A save onto a full disk, on a real one: a small file system of the test's own, mounted
// in a user namespace of its own (no root needed). Where the system allows no such
// namespace, the test is skipped.
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Mounts 64 KB of memory as a file system over the folder, puts the user's previous file
// there, fills the rest when asked, saves the sheet over the previous file with
// vad-sheet-child, and says what the file then holds.
const char* const kScript = R"sh(
dir=$1 child=$2 source=$3 fill=$4
mount -t tmpfs -o size=64k tmpfs "$dir" || exit 77
printf previous > "$dir/sheet.txt"
if [ "$fill" = 1 ]; then dd if=/dev/zero of="$dir/fill" bs=1k 2>/dev/null || true; fi
"$child" resave "$source" "$dir/sheet.txt" || exit 1
printf 'KEPT %s\n' "$(cat "$dir/sheet.txt")"
)sh";

TEST(SheetFullDisk, ASaveThatTheDiskCannotTakeSaysSoAndKeepsThePreviousFile) {
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        GTEST_SKIP() << "no unshare on this system";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("disk")));
    QByteArray large;
    for (int r = 1; r <= 4000; ++r)
        large += "row " + QByteArray::number(r) + "\tsome text to fill the line\r\n";
    const struct {
        const char* name;
        QByteArray sheet;
        bool fill;
    } cases[] = {
        {"a small sheet onto a full disk", "Code\tWeight\r\n01.1\t2.5\r\n", true},
        {"a sheet larger than the disk", large, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = WriteTestFile(dir.filePath(QStringLiteral("source.txt")), c.sheet);
        QProcess run;
        run.start(unshare, {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                            QString::fromLatin1(kScript), QStringLiteral("sh"), dir.filePath(QStringLiteral("disk")),
                            QCoreApplication::applicationDirPath() + QStringLiteral("/vad-sheet-child"), source,
                            c.fill ? QStringLiteral("1") : QStringLiteral("0")});
        ASSERT_TRUE(run.waitForFinished(120000));
        const QString err = QString::fromUtf8(run.readAllStandardError());
        if (run.exitCode() == 77 || err.contains(QLatin1String("unshare")))
            GTEST_SKIP() << "no file system of the test's own can be mounted here: " << err.toStdString();
        ASSERT_EQ(run.exitCode(), 0) << err.toStdString();
        const QStringList lines = QString::fromUtf8(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        const QStringList messages = lines.filter(QRegularExpression(QStringLiteral("^MESSAGE ")));
        ASSERT_EQ(messages.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(messages.first().contains(QLatin1String("No space left on device")))
            << messages.first().toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("KEPT previous"))) << lines.join('\n').toStdString();
    }
}

}  // namespace
