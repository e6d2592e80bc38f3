// A save onto a full disk, on a real one: a small file system of the test's own. It is
// mounted in a user namespace of its own where the system allows one (no root needed);
// else, for root, in a mount namespace of its own, or straight over the test's folder and
// taken off again. Where none of these can mount, the test is skipped and names what each
// way answered.
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Mounts 64 KB of memory as a file system over the folder (and says so), puts the user's
// previous file there, fills the rest when asked, saves the sheet over the previous file with
// vad-sheet-child, says what the file then holds, and takes the file system off again.
const char* const kScript = R"sh(
dir=$1 child=$2 source=$3 fill=$4
mount -t tmpfs -o size=64k tmpfs "$dir" || exit 1
trap 'umount "$dir"' EXIT
echo MOUNTED
printf previous > "$dir/sheet.txt"
if [ "$fill" = 1 ]; then dd if=/dev/zero of="$dir/fill" bs=1k 2>/dev/null || true; fi
"$child" resave "$source" "$dir/sheet.txt" || exit 1
printf 'KEPT %s\n' "$(cat "$dir/sheet.txt")"
)sh";

// The ways this process may mount a file system of its own, each the command that runs
// the script, best first.
QList<QStringList> MountingWays() {
    QList<QStringList> ways;
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    const bool root = ::geteuid() == 0;
    if (!unshare.isEmpty())
        ways << QStringList{unshare, QStringLiteral("-rm"), QStringLiteral("sh")};
    if (!unshare.isEmpty() && root)
        ways << QStringList{unshare, QStringLiteral("-m"), QStringLiteral("sh")};
    if (root)
        ways << QStringList{QStringLiteral("sh")};
    return ways;
}

struct Saved {
    int code = -1;
    QString out, err;
    bool mounted() const { return out.startsWith(QLatin1String("MOUNTED\n")); }
};

Saved SaveOnto(const QStringList& way, const QString& disk, const QString& source, bool fill) {
    QProcess run;
    run.start(way.first(),
              way.mid(1) + QStringList{QStringLiteral("-c"), QString::fromLatin1(kScript), QStringLiteral("sh"), disk,
                                       QCoreApplication::applicationDirPath() + "/vad-sheet-child", source,
                                       fill ? QStringLiteral("1") : QStringLiteral("0")});
    if (!run.waitForFinished(120000))
        return {-1, {}, QStringLiteral("did not end within two minutes")};
    return {run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1,
            QString::fromUtf8(run.readAllStandardOutput()), QString::fromUtf8(run.readAllStandardError())};
}

TEST(SheetFullDisk, ASaveThatTheDiskCannotTakeSaysSoAndKeepsThePreviousFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("disk")));
    const QString disk = dir.filePath(QStringLiteral("disk"));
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
    QList<QStringList> ways = MountingWays();
    QStringList refusals;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = WriteTestFile(dir.filePath(QStringLiteral("source.txt")), c.sheet);
        Saved saved;
        // A way that cannot mount here is dropped for the next case too.
        while (!ways.isEmpty()) {
            saved = SaveOnto(ways.first(), disk, source, c.fill);
            if (saved.mounted())
                break;
            refusals << ways.takeFirst().join(QLatin1Char(' ')) + QStringLiteral(": ") + saved.err.trimmed();
        }
        if (ways.isEmpty())
            GTEST_SKIP() << "no file system of the test's own can be mounted here"
                         << (refusals.isEmpty() ? std::string(" (no unshare, and not root)")
                                                : ": " + refusals.join(QStringLiteral("; ")).toStdString());
        ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
        const QStringList lines = saved.out.split('\n', Qt::SkipEmptyParts);
        const QStringList messages = lines.filter(QRegularExpression(QStringLiteral("^MESSAGE ")));
        ASSERT_EQ(messages.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(messages.first().contains(QLatin1String("No space left on device")))
            << messages.first().toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("KEPT previous"))) << lines.join('\n').toStdString();
    }
}

}  // namespace
