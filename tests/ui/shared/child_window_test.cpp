/*
 * Tests the base class of the main area's windows through a minimal subclass whose public methods
 * call the protected operations. The fixture opens that window in a recording frame, and the boxes
 * and URLs the program would show are collected in a guard object, where the tests read them.
 * Covered are the single instance, the refusal to close while busy, closing inside an MDI area,
 * error texts, the workbook link and the grid page. The last test runs a real child process, a
 * script that takes the place of the desktop's launcher.
 */
#include "engine/store/engine_context.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/error_reporter.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/recording_frame.h"
#include "ui/shared/child_window.h"
#include "ui/shared/excel_export.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The smallest window of the main area, with what its commands would do.
class SampleWindow : public ChildWindow {
    Q_OBJECT
public:
    // The second text is the procedure name that the log gives as the source when opening the
    // workbook fails.
    explicit SampleWindow(EngineContext& context) : ChildWindow(context, QStringLiteral("frmSample")) {
        link = makeOpenExcelLink(this, QStringLiteral("Open Excel"), QStringLiteral("lblOpenXLS_Click"));
    }
    // Two scopes are held while the callback runs. Both end on return, and only the outermost one
    // may reach busyChanged.
    void work(const std::function<void()>& during) {
        const BusyScope busy(*this);
        const BusyScope nested(*this);  // an operation inside another
        during();
    }
    void fail(const QString& procedure) {
        reportError(AppError(3021, QStringLiteral("No current record.")), procedure);
    }
    void cancel() { closeWindow(); }
    // The path maker is a plain function pointer, so a lambda passed here cannot capture. That is
    // why the tests keep the folder or path it uses in static variables.
    void savePage(QString (*pagePath)()) { openGridAsHtmlPage(grid, pagePath, QStringLiteral("cmdSaveHTML")); }

    // A member that also has this window as its parent: it is destroyed before the QWidget base,
    // leaves the parent's child list then, and so is not deleted twice.
    FlexGrid grid{this};

    QLabel* link;
    // Every call of busyChanged in order, so a test sees both the number and the direction of the
    // changes.
    QStringList busyChanges;

protected:
    void busyChanged(bool busy) override { busyChanges << (busy ? QStringLiteral("busy") : QStringLiteral("free")); }
};

class ChildWindowTest : public ::testing::Test {
protected:
    // The factory runs only when no sample window is open; otherwise the open one is activated and
    // returned.
    SampleWindow* openSample() {
        return ChildWindow::showSingle<SampleWindow>(frame, MainFrame::Show::Normal,
                                                     [this] { return new SampleWindow(context); });
    }
    // Declared first, so it is in place before the context and the frame exist and outlives them
    // both.
    ProgramStateGuard program;
    EngineContext context;
    RecordingFrame frame;
};

}  // namespace

TEST_F(ChildWindowTest, OneWindowOfAKindIsOpenAndComesToTheFrontAgain) {
    SampleWindow* first = openSample();
    EXPECT_EQ(first->objectName(), QStringLiteral("frmSample"));
    EXPECT_EQ(first->size(), QSize(707, 490));
    EXPECT_EQ(openSample(), first);
    EXPECT_EQ(frame.children.size(), 1);
    EXPECT_EQ(frame.activated, QList<QWidget*>{first});
    // Deleting the window must also clear the remembered instance, or the next opening would
    // return a dangling pointer.
    delete first;
    EXPECT_EQ(ChildWindow::openInstance<SampleWindow>(), nullptr);
    SampleWindow* second = openSample();
    EXPECT_NE(second, nullptr);
    // The frame counts the windows it was given, so the second one makes two although the first is
    // gone.
    EXPECT_EQ(frame.children.size(), 2);
}

TEST_F(ChildWindowTest, ABusyWindowRefusesToCloseUntilItsOperationEnds) {
    SampleWindow* window = openSample();
    // Starts as true so that the check below also fails if the callback never runs.
    bool closedWhileBusy = true;
    window->work([&] {
        EXPECT_TRUE(window->isBusy());
        closedWhileBusy = window->close();
    });
    EXPECT_FALSE(closedWhileBusy);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->busyChanges, (QStringList{"busy", "free"}));  // nested work counts once
    EXPECT_FALSE(window->isBusy());
    EXPECT_TRUE(window->close());
}

TEST_F(ChildWindowTest, ClosingGoesThroughTheSubWindowOfTheMainArea) {
    QMdiArea area;
    auto* window = new SampleWindow(context);
    QMdiSubWindow* sub = area.addSubWindow(window);
    // The window sits inside the sub window, so closing only the inner widget would leave an empty
    // frame in the area. With this attribute a closed sub window deletes itself, which the watched
    // pointer shows.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    QPointer<QMdiSubWindow> watched(sub);
    window->cancel();
    // Deletion on close is deferred, and without a running event loop it has to be carried out
    // here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

TEST_F(ChildWindowTest, ErrorsNameTheProcedureAndTheForm) {
    SampleWindow* window = openSample();
    window->fail(QStringLiteral("cmdSave_Click"));
    ASSERT_EQ(program.boxes.size(), 1);
    // The source is the procedure followed by the window's object name. The error number 3021 does
    // not appear in the box.
    EXPECT_EQ(program.boxes[0].text, QStringLiteral("ZUV Avavuzuzuze Error.\nError Message: No current record.\n"
                                                    "Error Source: cmdSave_Click, frmSample. "));
}

TEST_F(ChildWindowTest, TheOpenExcelLinkOpensTheLastWorkbookOrSaysWhyNot) {
    SampleWindow* window = openSample();
    EXPECT_EQ(child<QLabel>(window, "lblOpenXLS"), window->link);
    EXPECT_FALSE(window->link->isVisible());

    // The path is shared by the whole process, so it is emptied before the test and again at its
    // end. With an empty path the link does nothing: no URL and no box.
    gExcelFile().clear();
    // The link is hidden, so the signal is emitted directly instead of clicking the label.
    emit window->link->linkActivated(QStringLiteral("open"));
    EXPECT_TRUE(program.urls.isEmpty());
    EXPECT_TRUE(program.boxes.isEmpty());

    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("book.xlsx"));
    QFile written(book);
    // Opening for writing creates the file; empty is enough, as the workbook's content plays no
    // part here.
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.close();
    gExcelFile() = book;
    emit window->link->linkActivated(QStringLiteral("open"));
    ASSERT_EQ(program.urls.size(), 1);
    EXPECT_EQ(program.urls[0], QUrl::fromLocalFile(book));
    EXPECT_TRUE(program.boxes.isEmpty());

    // A workbook the desktop cannot open was written all the same: an information names
    // where it is, and nothing is logged as an error. One that is gone: the box names the
    // file and why, and the log names the source.
    const auto logText = [] {
        // A log that does not exist yet reads as empty, so the comparison before and after works
        // in that case too.
        QFile log(ErrorReporter::DefaultLogFile());
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    };
    const QString logged = logText();
    UserPrompts::setUrlHandler([](const QUrl&) { return false; });  // no desktop program
    emit window->link->linkActivated(QStringLiteral("open"));
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_EQ(program.boxes[0].icon, QMessageBox::Information);
    EXPECT_TRUE(
        program.boxes[0].text.contains(QStringLiteral("was written to \"%1\"").arg(QDir::toNativeSeparators(book))))
        << program.boxes[0].text.toStdString();
    EXPECT_EQ(logText(), logged);
    QFile::remove(book);
    emit window->link->linkActivated(QStringLiteral("open"));
    // The boxes add up within a test: the information is at 0, the error about the removed file at
    // 1.
    ASSERT_EQ(program.boxes.size(), 2);
    EXPECT_TRUE(program.boxes[1].text.contains(QStringLiteral("\"%1\" cannot be opened: it does not exist.").arg(book)))
        << program.boxes[1].text.toStdString();
    EXPECT_TRUE(logText().contains(QStringLiteral("in component: lblOpenXLS_Click, frmSample; error ")));
    EXPECT_EQ(program.urls.size(), 1);
    gExcelFile().clear();
}

// The page is written where the window's path maker says and handed to the desktop; a
// page that cannot be written is reported under the procedure and the form, and nothing
// is opened in its place.
TEST_F(ChildWindowTest, AGridPageIsOpenedOnlyWhenItWasWritten) {
    SampleWindow* window = openSample();
    window->grid.setRows(1);
    window->grid.setCols(1);
    window->grid.setValue(0, 0, QStringLiteral("Rice"));
    static QTemporaryDir dir;
    window->savePage([] { return dir.filePath(QStringLiteral("page.html")); });
    EXPECT_TRUE(program.boxes.isEmpty()) << program.boxes.value(0).text.toStdString();
    ASSERT_EQ(program.urls.size(), 1);
    EXPECT_EQ(program.urls[0], QUrl::fromLocalFile(dir.filePath(QStringLiteral("page.html"))));
    QFile page(dir.filePath(QStringLiteral("page.html")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(page.readAll()).contains(QStringLiteral(">Rice<")));

    // The page writer does not create folders, so a path in a missing one makes the writing fail.
    window->savePage([] { return dir.filePath(QStringLiteral("no-such-folder/page.html")); });
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_TRUE(program.boxes[0].text.endsWith(QStringLiteral("Error Source: cmdSaveHTML, frmSample. ")))
        << program.boxes[0].text.toStdString();
    EXPECT_EQ(program.urls.size(), 1);
}

// The desktop's launcher (xdg-open) may start and then find no program for the page; it
// says so only on its standard error, so the window says where the page was written, in
// a box once the launcher has ended. A launcher that opens the page leaves no box.
TEST_F(ChildWindowTest, APageThatNoProgramOpensIsReportedInABox) {
    QTemporaryDir dir;
    static QString page;
    page = dir.filePath(QStringLiteral("page.html"));
    const QString asked = dir.filePath(QStringLiteral("asked.txt"));
    const QByteArray path = qgetenv("PATH");
    // Set up before PATH changes, so the old value returns even when an ASSERT leaves the test
    // early.
    const auto restorePath = qScopeGuard([path] { qputenv("PATH", path); });
    // The temporary folder comes first in the search, so the script written below is found ahead
    // of an installed xdg-open.
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
    // With no handler set, the page goes to the launcher process instead of being collected in
    // program.urls.
    UserPrompts::setUrlHandler(nullptr);
    SampleWindow* window = openSample();
    window->grid.setRows(1);
    window->grid.setCols(1);
    struct Case {
        int exitCode;
        bool box;
    };
    for (const Case& c : {Case{3, true}, Case{0, false}}) {
        SCOPED_TRACE(c.exitCode);
        program.clear();
        // The file must be gone before each round, since its existence is the sign that this
        // round's launcher has run.
        QFile::remove(asked);
        QFile launcher(dir.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(launcher.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script stores its argument in the asked file, then ends with the given code. For 3
        // the test [ 3 = 0 ] fails, so the message goes to standard error; for 0 it holds and
        // nothing is printed. arg() replaces only % followed by a digit, so the %s of printf
        // stays.
        launcher.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n"
                                      "[ %2 = 0 ] || echo \"xdg-open: no method available for opening '$1'\" >&2\n"
                                      "exit %2\n")
                           .arg(asked)
                           .arg(c.exitCode)
                           .toLocal8Bit());
        launcher.close();
        // Without the execute permission the script could not be started.
        launcher.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        window->savePage([] { return page; });
        EXPECT_TRUE(program.boxes.isEmpty());  // the launcher has not answered yet
        // Looks for running processes among the application's children, so it relies on the
        // launcher being started with the application as its ancestor.
        const auto launching = [] {
            for (const QProcess* process : qApp->findChildren<QProcess*>())
                if (process->state() != QProcess::NotRunning)
                    return true;
            return false;
        };
        QElapsedTimer clock;
        clock.start();
        // Both conditions are needed: before the start no process is running, and the asked file
        // appears before the script ends. Events are processed so that the end of the process is
        // noticed, for ten seconds at most.
        while ((!QFile::exists(asked) || launching()) && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents leaves deferred deletions pending, so they are carried out before the next
        // round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile question(asked);
        ASSERT_TRUE(question.open(QIODevice::ReadOnly));
        // printf adds no line break, so the whole file is the URL. Comparing as QUrl keeps
        // differences in spelling, such as percent encoding, from mattering as much as they would
        // between plain strings.
        EXPECT_EQ(QUrl(QString::fromLocal8Bit(question.readAll())), QUrl::fromLocalFile(page));
        ASSERT_EQ(program.boxes.size(), c.box ? 1 : 0);
        if (c.box) {
            EXPECT_EQ(program.boxes[0].icon, QMessageBox::Information);
            EXPECT_EQ(program.boxes[0].text,
                      QStringLiteral("The file was written to \"%1\". No program of the desktop opens it: open it "
                                     "from there with a program that reads it.")
                          .arg(QDir::toNativeSeparators(page)));
        }
    }
}

#include "child_window_test.moc"
