/*
 * Decides whether a test of file permissions may go on in this process, by reading its effective
 * capabilities from /proc/self/status. When they let it past file modes, the same test is started
 * again alone through setpriv, and that run's output, exit code and skip record become the verdict
 * here. An environment variable marks the second process, so that it cannot start a third.
 */
#include "tests/support/file_permissions.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The capabilities that pass file permissions by: CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH.
constexpr quint64 kPassingPermissions = (1u << 1) | (1u << 2);

bool passesPermissionsBy() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return true;  // not known: run elsewhere, where it is
    // The value is hexadecimal after the seven characters of "CapEff:". Either capability is
    // enough: a mask ending in 2, 4 or 6 gives a non-zero result with 6, one ending in 1 gives 0.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("CapEff:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) & kPassingPermissions) != 0;
    return true;
}

// GTEST_SKIP returns from the function it stands in without a value, so it needs a void function;
// FilePermissionsBind, which returns bool, calls this and then returns by itself.
void skip(const std::string& why) { GTEST_SKIP() << why; }

// Set in the process run without the two capabilities, which must not start another.
const char* const kDropped = "VAD_PERMISSION_RIGHTS_DROPPED";

}  // namespace

bool FilePermissionsBind() {
    if (!passesPermissionsBy())
        return true;
    if (qEnvironmentVariableIsSet(kDropped)) {
        ADD_FAILURE() << "setpriv left this process the right to pass file permissions by";
        return false;
    }
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test.test_suite_name()) + "." + test.name();
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        skip("this process passes file permissions by, and there is no setpriv to run the test without that right");
        return false;
    }
    QTemporaryDir records;
    const QString record = records.filePath(QStringLiteral("skipped.txt"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The other run keeps its records apart: the skips it writes are read back here, and
    // the buttons it shows and clicks are its own.
    environment.insert(QStringLiteral("VAD_SKIP_RECORD"), record);
    environment.remove(QStringLiteral("VAD_BUTTON_RECORD"));
    environment.insert(QString::fromLatin1(kDropped), QStringLiteral("1"));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(setpriv, {QStringLiteral("--inh-caps=-dac_override,-dac_read_search"),
                        QStringLiteral("--bounding-set=-dac_override,-dac_read_search"), QStringLiteral("--"),
                        QCoreApplication::applicationFilePath(),
                        QStringLiteral("--gtest_filter=") + QString::fromStdString(name)});
    const bool ended = run.waitForFinished(600000);
    const std::string output = run.readAll().toStdString();
    const std::string started = "[ RUN      ] " + name;
    // Without gtest's start line the test never ran, so this is a skip and not a failure. It has
    // to be asked before the exit code, which would otherwise report a setpriv that was refused as
    // a failed test.
    if (ended && run.exitStatus() == QProcess::NormalExit && output.find(started) == std::string::npos) {
        skip("setpriv could not run the test without the right to pass file permissions by: " + output);
        return false;
    }
    QFile skipped(record);
    const QByteArray skips = skipped.open(QIODevice::ReadOnly) ? skipped.readAll().trimmed() : QByteArray();
    if (!ended || run.exitStatus() != QProcess::NormalExit || (run.exitCode() != 0 && skips.isEmpty())) {
        ADD_FAILURE() << "run without the right to pass file permissions by, the test failed:\n" << output;
        return false;
    }
    // The reason is what follows the first tab of the record. Without a tab indexOf gives -1, and
    // mid(0) keeps the whole text.
    if (!skips.isEmpty())
        skip("run without the right to pass file permissions by: " + skips.mid(skips.indexOf('\t') + 1).toStdString());
    return false;
}
