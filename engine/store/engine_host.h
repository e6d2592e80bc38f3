#pragma once

#include <QString>
#include <memory>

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
    // The caption of the compilation window's frame around its preview, which the
    // price-chain builders by region and by product write while they run.
    virtual void setBuildCaption(const QString& /*text*/) {}
    virtual std::unique_ptr<ProgressSink> openProgress(const QString& caption, const QString& text);
    virtual void yield() {}
    // A message the user must read (a refused change), shown and waited on.
    virtual void showMessage(const QString& /*text*/) {}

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
