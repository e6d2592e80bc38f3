#include "platform/db/connections.h"
#include "tests/support/clicks/button_record.h"
#include "tests/support/db_fixture.h"
#include "tests/support/lock_order_check.h"
#include "tests/support/pg_test_server.h"
#include "tests/support/statements_heard.h"
#include "tests/support/windows_code.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <utility>

namespace {

// How deep in the delivery of events a thread is: a click, a key, a timer. Each thread
// counts its own; only the windows' thread's count is read.
thread_local int t_delivering = 0;

// Whether a connection was being opened already when the event now delivered began: its
// login's statements are then not that event's.
thread_local bool t_openingBeforeEvent = false;

// The test the windows' thread has failed already since it last began an event: a
// statement's later waits (its result, its rows) are not told again.
thread_local const ::testing::TestInfo* t_toldIn = nullptr;

bool toldAlready() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test && std::exchange(t_toldIn, test) == test;
}

// The windows' thread runs no statement: a window's event that begins one there, on any
// connection of either kind, fails the test it happens in, and so does the windows' code
// that begins one when a test calls it directly (a slot, a loader). A connection the
// event or the call opens may run its login's statements there; the test's own
// statements, made between events from its own code or inside TestsOwnStatements, are
// its own affair.
void onStatement(const char* statement) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread() || TestsOwnStatements::now())
        return;
    if (t_delivering > 0) {
        if (!(Connections::openingNow() && !t_openingBeforeEvent) && !toldAlready())
            ADD_FAILURE() << "A statement ran on the windows' thread while it handled an event: " << statement;
    } else if (!Connections::openingNow() && windowsCodeCalls() && !toldAlready()) {
        ADD_FAILURE() << "A statement ran on the windows' thread from the windows' code outside an event: "
                      << statement;
    }
}

class CheckedApplication : public QApplication {
public:
    CheckedApplication(int& argc, char** argv) : QApplication(argc, argv) {
        // The stack's first walk loads the unwinder: here, not inside a library's call.
        windowsCodeCalls();
        StatementsHeard::listen(onStatement);
    }
    ~CheckedApplication() override { StatementsHeard::listen(nullptr); }
    bool notify(QObject* receiver, QEvent* event) override {
        struct Delivering {
            Delivering() : openingBefore(std::exchange(t_openingBeforeEvent, Connections::openingNow())) {
                if (t_delivering++ == 0)
                    t_toldIn = nullptr;
            }
            ~Delivering() {
                --t_delivering;
                t_openingBeforeEvent = openingBefore;
            }
            Delivering(const Delivering&) = delete;
            Delivering& operator=(const Delivering&) = delete;
            const bool openingBefore;
        } delivering;
        return QApplication::notify(receiver, event);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The per-user folders (error log, settings) of a test run are not the user's own,
    // and each test program has its own: programs that run side by side do not write
    // into one error log.
    QTemporaryDir home;
    if (home.isValid())
        qputenv("HOME", home.path().toUtf8());
    // The program's temporary folder lies in the runtime folder: one of the run's own.
    QTemporaryDir runtime;
    if (runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // Qt's screen without a display is 800 x 800: the screen tests take the smallest
    // screen the program is made for, 1024 x 768.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && home.isValid()) {
        QFile screen(home.filePath(QStringLiteral("screen.json")));
        if (screen.open(QIODevice::WriteOnly) &&
            screen.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1024, "height": 768,
                           "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") > 0) {
            screen.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.fileName().toUtf8());
        }
    }
    // No printer of the machine is reached: the printouts go into the files the tests read
    // back, wherever the tests run, and no page of a test goes to paper.
    qputenv("CUPS_SERVER", (runtime.path() + QStringLiteral("/no-print-server")).toUtf8());
    CheckedApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZEREduvo"));
    QApplication::setApplicationName(QStringLiteral("ZEREduvo"));
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new PgTestEnvironment);
    ::testing::AddGlobalTestEnvironment(new LockOrderCheck);
    // The buttons shown and clicked, for the check that every button is clicked in some
    // test (the file is named by the test command).
    const ButtonRecord::Recorder buttons;
    const int result = RUN_ALL_TESTS();
    if (!buttons.write(qEnvironmentVariable("VAD_BUTTON_RECORD"))) {
        std::fprintf(stderr, "The record of the buttons could not be written.\n");
        return OnceLeftAloneEnded(TestProgramStatus(1));
    }
    return OnceLeftAloneEnded(TestProgramStatus(result));
}
