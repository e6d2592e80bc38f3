/*
 * Keeps a list of the main-area windows and takes each one from its making to its close. A close
 * passes through closeEvent, which refuses while an operation runs, asks about unsaved changes and
 * only then lets the window go; event() then marks it closed. Closing several windows puts the
 * questions first and closes afterwards, with agreedBeforehand_ carrying each answer to that later
 * close. Saves are checked against the connection string kept at construction, and failures go to
 * the error reporter under the window's object name.
 */
#include "ui/shared/child_window.h"

#include "engine/store/engine_context.h"
#include "platform/core/app_error.h"
#include "platform/db/database_target.h"
#include "platform/ui/flex_grid.h"
#include "shell/database_changes.h"
#include "shell/error_reporter.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "shell/window_sizes.h"
#include "ui/shared/changed_records_question.h"
#include "ui/shared/excel_export.h"
#include "ui/shared/front_focus.h"
#include "ui/shared/html_export.h"
#include "ui/shared/whole_text_box.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QUrl>

namespace {
// In the order the windows were made. A window enters in its constructor and leaves in its
// destructor, so one that has closed but is not yet deleted is still listed; loops that want open
// windows test closed_ as well.
QList<ChildWindow*>& registry() {
    static QList<ChildWindow*> windows;
    return windows;
}

// A database as the user knows it: its file, or user@server:port/database.
QString described(const QString& connection) {
    // The result only fills a message, so a connection string that cannot be read gives a phrase
    // instead of an error.
    try {
        return DatabaseTarget::fromConnectionString(connection).describe();
    } catch (const AppError&) {
        return QStringLiteral("no database");
    }
}

}  // namespace

ChildWindow::ChildWindow(EngineContext& context, const QString& formName, QWidget* parent)
    : QWidget(parent), context_(context), readFrom_(context.connString), frontFocus_(new FrontFocus(*this)) {
    setObjectName(formName);
    resize(kStandardWidth, kStandardHeight);
    registry().append(this);
    showLineBoxesFromTheirStart();
    // The test against 0 is needed because outletShown() answers 0 for a window without an outlet:
    // a signal carrying 0 would otherwise close all of those.
    connect(&DatabaseChanges::instance(), &DatabaseChanges::outletDeleted, this, [this](int estSN) {
        if (estSN != 0 && !closed_ && !isBusy() && outletShown() == estSN)
            closeWithoutAsking();
    });
}

// The flag makes closeEvent skip closingBegins() and the question. If the window stays open the
// flag is taken back, so that the user's next close asks again.
void ChildWindow::closeWithoutAsking() {
    agreedBeforehand_ = true;
    if (!closeWindow())
        agreedBeforehand_ = false;
}

ChildWindow::~ChildWindow() {
    registry().removeAll(this);
    // The window's own part is gone already: an editor still open in one of its grids
    // must not hand its text to the window's handlers as the window's widgets go.
    for (FlexGrid* grid : findChildren<FlexGrid*>())
        grid->dropEdit();
}

const QList<ChildWindow*>& ChildWindow::openWindows() { return registry(); }

ChildWindow* ChildWindow::openWindowNamed(const QString& formName) {
    for (ChildWindow* window : registry())
        if (window->objectName() == formName)
            return window;
    return nullptr;
}

void ChildWindow::startFocusIn(QWidget& control) { frontFocus_->startIn(control); }

// Scopes nest by counting: with two, busy_ goes 1, 2, 1, 0, and only the first and last steps
// reach busyChanged(). The focus is moved before busyChanged() can disable the control holding it,
// since Qt would then hand the focus to some other control.
ChildWindow::BusyScope::BusyScope(ChildWindow& window) : window_(window) {
    if (window_.busy_++ != 0)
        return;
    window_.frontFocus_->busyBegins();
    window_.busyChanged(true);
}

ChildWindow::BusyScope::~BusyScope() {
    if (--window_.busy_ != 0)
        return;
    // Unlocked first, because a disabled control cannot take the focus back. A window that has
    // closed meanwhile gets no focus.
    window_.busyChanged(false);
    if (!window_.isClosing())
        window_.frontFocus_->busyEnds();
}

void ChildWindow::busyChanged(bool) {}

// Closing the sub-window closes this widget in turn, so closeEvent decides in both cases.
bool ChildWindow::closeWindow() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub->close();
    return close();
}

bool ChildWindow::closeWindowsShowingData() {
    QList<ChildWindow*> showing;
    for (ChildWindow* window : registry())
        if (!window->closed_ && window->showsDatabaseData()) {
            // Found before any question is put, so the user is not asked about edits when the
            // closing cannot go ahead.
            if (window->isBusy())
                return false;
            showing << window;
        }
    return closeTogether(showing, [] {
        // Closing a window may close or open others: each open one is closed once.
        QSet<ChildWindow*> closing;
        // The registry is searched from its start after each close, because a close can add or
        // remove entries and would upset a loop running over it. Windows opened meanwhile are
        // found too.
        for (;;) {
            QPointer<ChildWindow> next;
            for (ChildWindow* window : registry())
                if (!window->closed_ && window->showsDatabaseData() && !closing.contains(window)) {
                    next = window;
                    break;
                }
            if (!next)
                return true;
            // Noted before the close, since next may be null after it.
            closing.insert(next);
            if (!next->closeWindow())
                return false;
        }
    });
}

bool ChildWindow::closeTogether(const QList<ChildWindow*>& windows, const std::function<bool()>& closeAll) {
    // Declared before the guard below, which uses it and so must be destroyed first. The pointers
    // are guarded because closeAll may delete the windows.
    QList<QPointer<ChildWindow>> agreed;
    // A window still open afterwards asks again at its next close.
    const auto forget = qScopeGuard([&agreed] {
        // Runs on every way out. If the first window answers No and the second Cancel, the first
        // loses its agreement here and keeps its edits.
        for (const QPointer<ChildWindow>& window : agreed)
            if (window)
                window->agreedBeforehand_ = false;
    });
    for (ChildWindow* window : windows) {
        if (window->closed_ || window->isBusy() || !window->hasUnsavedChanges())
            continue;
        // Told here because closeEvent leaves this call out for a window that agreed beforehand.
        // Windows passed over above get it from closeEvent as usual.
        window->closingBegins(true);
        if (!window->mayCloseWithUnsavedChanges())
            return false;
        window->agreedBeforehand_ = true;
        agreed << window;
    }
    return closeAll();
}

bool ChildWindow::onDatabaseItReadFrom() const { return onDatabaseReadFrom(readFrom_); }

bool ChildWindow::onDatabaseReadFrom(const QString& readFrom) const {
    // The strings are compared as text: two spellings of the same database count as different
    // ones.
    if (context_.connString == readFrom)
        return true;
    UserPrompts::inform(QStringLiteral("This window shows data of %1, but the program now works on %2. Nothing was "
                                       "saved from it; please close it and open it again.")
                            .arg(described(readFrom), described(context_.connString)));
    return false;
}

BeforeSaving ChildWindow::checkBeforeSaving(QList<RecordWrite>& writes) const {
    return checkBeforeSaving(writes, readFrom_);
}

BeforeSaving ChildWindow::checkBeforeSaving(QList<RecordWrite>& writes, const QString& readFrom) const {
    // Must come before the record check, which works on the database now in use and would
    // otherwise compare this window's records with those of another database.
    if (!onDatabaseReadFrom(readFrom))
        return BeforeSaving::KeepEditing;
    return askAboutChangedRecords(context_, writes);
}

bool ChildWindow::event(QEvent* event) {
    // The base class comes first: it calls closeEvent, which accepts or ignores the event. Until
    // that is settled isClosing() stays false.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Close && event->isAccepted())
        closed_ = true;
    return handled;
}

void ChildWindow::followList(void (DatabaseChanges::*saved)(), std::function<void()> refill) {
    connect(&DatabaseChanges::instance(), saved, this, [this, refill = std::move(refill)] {
        // A save announced while the window is busy is passed by, not kept for later.
        if (isBusy())
            return;
        // A count rather than a flag, so that a refill started within another leaves
        // followingList() true until the outer one ends. The guard lowers it even when refill
        // throws.
        ++followingList_;
        const auto done = qScopeGuard([this] { --followingList_; });
        refill();
    });
}

void ChildWindow::holdStandardSize() {
    holdsStandardSize_ = true;
    setMinimumSize(kStandardWidth, kStandardHeight);
}

void ChildWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!holdsStandardSize_)
        return;
    QWidget* outer = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    if (!outer->isWindow() && outer == this)
        return;  // a part of another window
    if (outer->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    const QSize standard(kStandardWidth, kStandardHeight);
    // The difference between the outer and inner sizes is the frame: an outer 510 by 330 around an
    // inner 500 by 300 adds 10 by 30 to the standard size. This resize leads back here, and the
    // size test ends the round.
    if (size() != standard)
        outer->resize(outer->size() - size() + standard);
}

void ChildWindow::reportError(const AppError& error, const QString& procedure) const {
    reportErrorOf(objectName(), error, procedure);
}

void ChildWindow::reportErrorOf(const QString& windowName, const AppError& error, const QString& procedure) {
    ErrorReporter::ShowAppError(error.number(), procedure + QStringLiteral(", ") + windowName, error.description());
}

void ChildWindow::reportError(int number, const QString& procedure, const QString& description) const {
    ErrorReporter::ShowAppError(number, procedure + QStringLiteral(", ") + objectName(), description);
}

QLabel* ChildWindow::makeOpenExcelLink(QWidget* parent, const QString& caption, const QString& procedure) {
    // The address "open" is only a mark: QLabel does not open links itself by default but emits
    // linkActivated. The caption becomes part of the rich text, so it is read as markup.
    auto* link = new QLabel(QStringLiteral("<a href=\"open\">%1</a>").arg(caption), parent);
    link->setObjectName(QStringLiteral("lblOpenXLS"));
    link->setCursor(Qt::PointingHandCursor);
    link->hide();
    connect(link, &QLabel::linkActivated, this, [this, procedure] { openExcelFile(procedure); });
    return link;
}

void ChildWindow::openExcelFile(const QString& procedure) const { openExcelFile(procedure, gExcelFile()); }

void ChildWindow::openExcelFile(const QString& procedure, const QString& workbook) const {
    if (!workbook.isEmpty())
        openFileWithDesktop(workbook, procedure);
}

void ChildWindow::openFileWithDesktop(const QString& path, const QString& procedure) const {
    // The launcher may fail after this window has gone: the report keeps its own texts.
    const QString source = procedure + QStringLiteral(", ") + objectName();
    const auto report = [path, source](const QString& why) {
        // With no program for the file, the user is told about the written file instead of getting
        // an error.
        if (why == UserPrompts::kNoDesktopProgram) {
            UserPrompts::tellWrittenFile(path);
            return;
        }
        ErrorReporter::ShowAppError(ErrorNumber::FileAccess, source,
                                    QStringLiteral("The file \"%1\" cannot be opened: %2.").arg(path, why));
    };
    // A reason returned here is a failure known at once; a later one arrives through report.
    const QString why = UserPrompts::openFileWithDesktop(path, {}, report);
    if (!why.isEmpty())
        report(why);
}

void ChildWindow::openGridAsHtmlPage(const FlexGrid& grid, QString (*pagePath)(), const QString& procedure) const {
    QString page;
    try {
        // Lives only inside the try block, so it has ended before an error box shows or the page
        // is opened.
        WaitCursor wait;
        page = pagePath();
        ExportGridToHtml(grid, page);
    } catch (const AppError& e) {
        // The page was not written: no older page is opened in its place.
        reportError(e, procedure);
        return;
    }
    openFileWithDesktop(page, procedure);
}

bool ChildWindow::mayCloseAfterAsking(UserPrompts::Box question, const std::function<bool()>& save) {
    question.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    const QMessageBox::StandardButton answer = UserPrompts::show(question);
    // Any answer but No or Yes (the box closed) keeps the window.
    if (answer == QMessageBox::No)
        return true;
    // save() runs only after Yes, and its false keeps the window open.
    return answer == QMessageBox::Yes && save();
}

bool ChildWindow::mayCloseWithUnsavedChanges() {
    if (!hasUnsavedChanges())
        return true;
    // The window asks in front, its edits in view; kept, it stays there.
    bringToFront(*this);
    return mayCloseAfterAsking(unsavedChangesQuestion(), [this] { return saveBeforeClosing(); });
}

void ChildWindow::bringToFront(QWidget& window) {
    auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget());
    if (!sub || !sub->mdiArea())
        return;
    // Restored before it is activated, so that its edits can be seen and not just its title.
    if (sub->isMinimized())
        sub->showNormal();
    sub->mdiArea()->setActiveSubWindow(sub);
}

void ChildWindow::closeEvent(QCloseEvent* event) {
    // An operation that yields to the event loop must end before its window goes.
    if (isBusy()) {
        event->ignore();
        return;
    }
    // Set by closeTogether, which has asked already, or by closeWithoutAsking, which means to skip
    // the question. The busy test above holds for both.
    if (!agreedBeforehand_) {
        closingBegins(hasUnsavedChanges());
        if (!mayCloseWithUnsavedChanges()) {
            event->ignore();
            return;
        }
    }
    closingAgreed();
    QWidget::closeEvent(event);
}
