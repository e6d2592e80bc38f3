#pragma once

#include <QString>
#include <memory>

class AppError;

// A progress display of one long operation; closed when the object is destroyed.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void setText(const QString& text) = 0;
    // An empty range (max below min) must be accepted: an operation may have fewer
    // than two items.
    virtual void setRange(int minimum, int maximum) = 0;
    virtual void setValue(int value) = 0;
};

// Everything the engine asks of the screens goes through this one narrow interface:
// the status line, progress displays, yielding to the event loop, messages and errors
// the user must read, the cancel flag and the identity stamped into records. It opens
// no window: an operation hands its caller an outcome to show, and one that asks
// between its steps takes a prompt interface of its own. Every host answers every
// call: the program with its windows, tests with a recording fake, headless programs
// with SilentHost. Nothing has a default, so a host cannot drop a call unseen.
class EngineHost {
public:
    virtual ~EngineHost() = default;

    virtual void setStatus(const QString& text) = 0;
    // A statement waits beside the windows (a lock another user holds, a connect): the
    // status line names the wait while it lasts and reads as before once an empty text
    // ends it.
    virtual void setWaiting(const QString& wait) = 0;
    virtual std::unique_ptr<ProgressSink> openProgress(const QString& caption, const QString& text) = 0;
    // One turn of the event loop. The engine turns it through whileStepping
    // (engine/store/stepped_work.h), never from a loop of its own.
    virtual void yield() = 0;
    // A message the user must read (a refused change), shown and waited on.
    virtual void showMessage(const QString& text) = 0;
    // The same with the critical icon.
    virtual void showCritical(const QString& text) = 0;
    // An error that ended an operation, for the program's error reporter (logged, and
    // shown with its number, description and source).
    virtual void reportError(const AppError& error) = 0;
    // A new name in the program's temporary folder for a file with that extension (the
    // program's host makes the file empty, so no one else takes the name); empty when
    // none can be given.
    virtual QString temporaryFileName(const QString& extension) = 0;

    // The shared cancel flag: set when the user closes a progress display.
    virtual bool cancelRequested() const = 0;
    virtual void setCancel(bool value) = 0;

    virtual QString userName() const = 0;
    virtual QString machineName() const = 0;
};

// A progress display that shows nothing.
class SilentProgress : public ProgressSink {
public:
    void setText(const QString&) override {}
    void setRange(int, int) override {}
    void setValue(int) override {}
};

// The host of headless use (the benchmarks, the database builder, work on a file copy):
// it shows nothing and nobody cancels; records are stamped with
// the process's own login and machine names. A headless program that keeps what would
// be shown overrides showMessage: criticals and errors come to it as messages.
class SilentHost : public EngineHost {
public:
    void setStatus(const QString&) override {}
    void setWaiting(const QString&) override {}
    std::unique_ptr<ProgressSink> openProgress(const QString&, const QString&) override;
    void yield() override {}
    void showMessage(const QString&) override {}
    void showCritical(const QString& text) override { showMessage(text); }
    void reportError(const AppError& error) override;
    QString temporaryFileName(const QString& extension) override;
    bool cancelRequested() const override { return cancel_; }
    void setCancel(bool value) override { cancel_ = value; }
    QString userName() const override;
    QString machineName() const override;

private:
    bool cancel_ = false;
};
