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
// the status line, progress displays, yielding to the event loop, the cancel flag and
// the identity stamped into records. The program implements it with its windows,
// tests with a recording fake; the default does nothing, for headless use.
class EngineHost {
public:
    virtual ~EngineHost() = default;

    virtual void setStatus(const QString& /*text*/) {}
    virtual std::unique_ptr<ProgressSink> openProgress(const QString& caption, const QString& text);
    virtual void yield() {}
    // A message the user must read (a refused change), shown and waited on.
    virtual void showMessage(const QString& /*text*/) {}
    // The same with the critical icon. Headless: as any message.
    virtual void showCritical(const QString& text) { showMessage(text); }
    // An error that ended an operation, for the program's error reporter (logged, and
    // shown with its number, description and source). Headless: its description.
    virtual void reportError(const AppError& error);
    // Opens the default weight date window and waits: true when the user confirmed a
    // date there (stored as the setting DefaultWeightDate). Headless: nothing to confirm.
    virtual bool chooseDefaultWeightDate() { return false; }

    // The shared cancel flag: set when the user closes a progress display.
    virtual bool cancelRequested() const { return cancel_; }
    virtual void setCancel(bool value) { cancel_ = value; }

    virtual QString userName() const;
    virtual QString machineName() const;

private:
    bool cancel_ = false;
};

// A progress display that shows nothing.
class SilentProgress : public ProgressSink {
public:
    void setText(const QString&) override {}
    void setRange(int, int) override {}
    void setValue(int) override {}
};
