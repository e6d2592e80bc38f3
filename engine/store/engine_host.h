#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class AppError;
struct ActiveProductRow;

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
// the user must read, the windows it waits on, the cancel flag and the identity stamped
// into records. Every host answers every call: the program with its windows, tests with
// a recording fake, headless programs with SilentHost. Nothing has a default, so a host
// cannot drop a call unseen.
class EngineHost {
public:
    virtual ~EngineHost() = default;

    virtual void setStatus(const QString& text) = 0;
    // The caption of the compilation window's frame around its preview, which the
    // price-chain builders by region and by product write while they run.
    virtual void setBuildCaption(const QString& text) = 0;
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
    // Opens the default weight date window and waits: true when the user confirmed a
    // date there (stored as the setting DefaultWeightDate).
    virtual bool chooseDefaultWeightDate() = 0;
    // Opens a new list window of the priced products and varieties (the first step of
    // the cross-outlet price comparison), its search box holding the search text.
    virtual void showActiveProductList(const std::vector<ActiveProductRow>& rows, const QString& searchText) = 0;
    // Asks which worksheet of a workbook to import, offering its sheet names in workbook
    // order with the first chosen: the name picked, or none when the user cancels.
    virtual std::optional<QString> chooseWorksheet(const QStringList& sheetNames) = 0;
    // A new name in the program's temporary folder for a file with that extension (the
    // program's host makes the file empty, so no one else takes the name); empty when
    // none can be given.
    virtual QString temporaryFileName(const QString& extension) = 0;
    // A workbook the engine has written, for the user: kept as the last workbook
    // written and opened with the desktop's program.
    virtual void showWorkbook(const QString& path) = 0;
    // Opens a new, empty outlet window in the main area (it becomes the active child).
    virtual void openNewOutletWindow() = 0;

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
// it shows nothing, has no window to open and nobody cancels; records are stamped with
// the process's own login and machine names. A headless program that keeps what would
// be shown overrides showMessage: criticals and errors come to it as messages.
class SilentHost : public EngineHost {
public:
    void setStatus(const QString&) override {}
    void setBuildCaption(const QString&) override {}
    std::unique_ptr<ProgressSink> openProgress(const QString&, const QString&) override;
    void yield() override {}
    void showMessage(const QString&) override {}
    void showCritical(const QString& text) override { showMessage(text); }
    void reportError(const AppError& error) override;
    bool chooseDefaultWeightDate() override { return false; }
    void showActiveProductList(const std::vector<ActiveProductRow>&, const QString&) override {}
    std::optional<QString> chooseWorksheet(const QStringList&) override { return std::nullopt; }
    QString temporaryFileName(const QString& extension) override;
    void showWorkbook(const QString&) override {}
    void openNewOutletWindow() override {}
    bool cancelRequested() const override { return cancel_; }
    void setCancel(bool value) override { cancel_ = value; }
    QString userName() const override;
    QString machineName() const override;

private:
    bool cancel_ = false;
};
