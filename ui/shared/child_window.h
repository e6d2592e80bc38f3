#pragma once

#include "engine/store/changed_since_read.h"
#include "shell/user_prompts.h"
#include "ui/shared/changed_records_question.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/named_widget.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class AppError;
class DatabaseChanges;
class FrontFocus;
class FlexGrid;
class QLabel;
struct EngineContext;

// What every window of the main area has: the engine's context it was given, its
// design name (its objectName and the form part of its error sources), the standard
// size, a busy guard that refuses to close while an operation runs, closing through
// its sub-window with the question on unsaved changes, errors reported with the source "<procedure>, <form name>", the
// "Open Excel" link, a grid shown as an HTML page, and the lookup of the open window of
// a kind for windows of which one is open at a time. Controls are named with named()
// (ui/shared/named_widget.h), which windows' own helper functions use too.
//
// A window knows the database it read from: its saves check that it is still the one
// in use and that the records they write have not changed there since the window read
// them, and every window showing data closes before another database is put in use.
class ChildWindow : public QWidget {
    Q_OBJECT
public:
    ~ChildWindow() override;

    bool isBusy() const { return busy_ > 0; }
    // True once the window has agreed to close.
    bool isClosing() const { return closed_; }

    // Whether the window shows data read from the database in use: every window but the
    // configuration windows.
    virtual bool showsDatabaseData() const { return true; }
    // Closes every open window that shows data as closeTogether does; false, and every
    // window left open, when one is busy or its question was cancelled.
    static bool closeWindowsShowingData();
    // Windows that close as one (the program's close, a switch of the database): every one
    // holding unsaved changes is asked first, in order, before any window closes. A Cancel
    // at any question, or a save that stored not everything, keeps every window open as it
    // was and answers false; otherwise closeAll runs, in which each window that answered
    // closes without a second question, and its answer is the result. A busy window is
    // passed by: its operation is stopped by whoever closes it.
    static bool closeTogether(const QList<ChildWindow*>& windows, const std::function<bool()>& closeAll);

    // Brings a window of the main area to the front, from an icon too.
    static void bringToFront(QWidget& window);

    // The window came back to the front because the window over it closed: it shows
    // what is stored now. A window holding unsaved edits keeps them; its save checks
    // what changed meanwhile.
    virtual void cameBackToFront() {}

    // Whether the window holds edits of its own that closing would drop.
    virtual bool hasUnsavedChanges() const { return false; }

    // The serial number of the outlet whose records the window shows; 0 for none. Such a
    // window closes once its outlet is deleted (DatabaseChanges::outletDeleted), without
    // asking about its edits: they have no outlet left to be stored under.
    virtual int outletShown() const { return 0; }

    // The open window of type W, or null.
    template <class W>
    static W* openInstance() {
        // A window already closing (deleted later) is no longer the open one.
        for (ChildWindow* window : openWindows())
            if (auto* found = qobject_cast<W*>(window); found && !found->isClosing())
                return found;
        return nullptr;
    }

    // The open window of this form name ("frmEstEdit"), or null.
    static ChildWindow* openWindowNamed(const QString& formName);

    // Every open window of type W, in the order they were made.
    template <class W>
    static QList<W*> openInstances() {
        QList<W*> found;
        for (ChildWindow* window : openWindows())
            if (auto* w = qobject_cast<W*>(window))
                found << w;
        return found;
    }

    // Opens the one window of type W in the main area: the open one comes to the front;
    // otherwise make() builds one, the frame shows it and load() fills it.
    template <class W>
    static W* showSingle(MainFrame& frame, MainFrame::Show how, const std::function<W*()>& make,
                         const std::function<void(W&)>& load = {}) {
        if (W* open = openInstance<W>()) {
            frame.activateChild(open);
            return open;
        }
        W* window = make();
        frame.showChild(window, how);
        if (load)
            load(*window);
        return window;
    }

protected:
    ChildWindow(EngineContext& context, const QString& formName, QWidget* parent = nullptr);

    EngineContext& context() const { return context_; }

    // While one lives the window is busy: it refuses to close and busyChanged() locks
    // its commands. An operation that yields to the event loop holds one throughout.
    // Meanwhile the window itself holds the focus, and the control that had it takes it
    // back afterwards (FrontFocus).
    class BusyScope {
    public:
        explicit BusyScope(ChildWindow& window);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        ChildWindow& window_;
    };
    // Called when the window becomes busy and when it is free again.
    virtual void busyChanged(bool busy);
    // The control its user works in (its grid): it takes the focus as the window opens,
    // once it shows, and gets it back as the control the user worked in last does
    // (FrontFocus).
    void startFocusIn(QWidget& control);

    // Closes the window, through its sub-window when it is in the main area; false when
    // it stays open.
    bool closeWindow();

    // The unsaved-changes close flow. A close that the busy guard lets through tells the
    // window it begins (asking: whether the question comes); with unsaved changes the
    // window comes to the front and its question is asked with Yes, No and Cancel: No
    // closes without them, Yes closes only when the save stored everything, Cancel keeps
    // the window as it is, in front. A window that agreed hears closingAgreed() before it
    // goes.
    virtual UserPrompts::Box unsavedChangesQuestion() const { return {}; }
    // False when not everything was stored: the window stays with its edits.
    virtual bool saveBeforeClosing() { return true; }
    virtual void closingBegins(bool asking) { Q_UNUSED(asking); }
    virtual void closingAgreed() {}
    // The question part of the flow: true when the window may close.
    bool mayCloseWithUnsavedChanges();
    // Asks question (its buttons set here) and saves on Yes: true when closing may go on.
    static bool mayCloseAfterAsking(UserPrompts::Box question, const std::function<bool()>& save);

    // True while the database in use is the one the window read from; otherwise the
    // user is told that nothing is saved from this window.
    bool onDatabaseItReadFrom() const;
    bool onDatabaseReadFrom(const QString& readFrom) const;
    // Before a save writes: whether the database is still the one the window read from,
    // and which of the records it writes changed there since the window read them, asked
    // about as askAboutChangedRecords asks (ui/shared/changed_records_question.h).
    BeforeSaving checkBeforeSaving(QList<RecordWrite>& writes) const;
    // The same for records read later than the window was made, from the database of
    // readFrom (a connection string).
    BeforeSaving checkBeforeSaving(QList<RecordWrite>& writes, const QString& readFrom) const;

    // Follows a list that other windows save (DatabaseChanges::areasSaved): once it is
    // saved, refill shows it anew, unless the window is busy. What refill changes is no
    // edit of the user's: while it runs followingList() is true, and a window's change
    // mark (its hasUnsavedChanges, its Save) stays as it was.
    void followList(void (DatabaseChanges::*saved)(), std::function<void()> refill);
    bool followingList() const { return followingList_ > 0; }

    // From now on the window never lays out below the standard size, and while it is
    // neither maximised nor minimised every resize gives it the standard size again.
    void holdStandardSize();

    // The error reporter's box and log line, with the source "<procedure>, <form name>";
    // an operation the user stopped (ErrorNumber::Cancelled) is told in an information box.
    void reportError(const AppError& error, const QString& procedure) const;
    void reportError(int number, const QString& procedure, const QString& description) const;
    // The same for the window of that name, which may be gone by now (closed to be opened
    // afresh).
    static void reportErrorOf(const QString& windowName, const AppError& error, const QString& procedure);

    // The hidden "lblOpenXLS" link with its caption; a click opens the last workbook
    // written with the desktop's program, and a failure is reported under procedure.
    QLabel* makeOpenExcelLink(QWidget* parent, const QString& caption, const QString& procedure);
    void openExcelFile(const QString& procedure) const;
    // The same for a workbook of the window's own.
    void openExcelFile(const QString& procedure, const QString& workbook) const;
    // Opens a file with the desktop's program; one that cannot be opened, at once or
    // when the desktop's launcher has looked for a program, is reported under procedure
    // with its name and the reason.
    void openFileWithDesktop(const QString& path, const QString& procedure) const;
    // Writes what grid shows as the HTML page at pagePath() and opens it with the
    // desktop's program. A page that cannot be written is reported under procedure and
    // no older page is opened in its place.
    void openGridAsHtmlPage(const FlexGrid& grid, QString (*pagePath)(), const QString& procedure) const;

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static const QList<ChildWindow*>& openWindows();
    void closeWithoutAsking();

    EngineContext& context_;
    QString readFrom_;  // the connection string of the database in use when the window was made
    int busy_ = 0;
    FrontFocus* frontFocus_;
    bool holdsStandardSize_ = false;
    int followingList_ = 0;
    bool closed_ = false;
    bool agreedBeforehand_ = false;  // answered in mayCloseTogether: its close asks no more
};
