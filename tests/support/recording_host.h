#pragma once

#include "engine/store/engine_host.h"

#include <QStringList>
#include <QVariant>
#include <functional>

// A host that records what the engine shows, and can cancel at a given yield.
class RecordingHost : public EngineHost {
public:
    void setStatus(const QString& text) override { statuses << text; }
    void setWaiting(const QString& wait) override { waits << wait; }
    std::unique_ptr<ProgressSink> openProgress(const QString& caption, const QString& text) override;
    void yield() override;
    void showMessage(const QString& text) override { messages << text; }
    // Criticals and the description of reported errors are recorded as messages.
    void showCritical(const QString& text) override { messages << text; }
    void reportError(const AppError& error) override;
    // A new name in temporaryFolder (the system's temporary folder when empty).
    QString temporaryFileName(const QString& extension) override;
    bool cancelRequested() const override { return cancel_; }
    void setCancel(bool value) override { cancel_ = value; }
    QString userName() const override { return QStringLiteral("tester"); }
    QString machineName() const override { return QStringLiteral("testbox"); }

    QStringList statuses;
    QStringList waits;        // the waits named, each ended by an empty text
    QStringList progressLog;  // "open <caption>", "text ...", "range a..b", "value n", "close"
    // The progress log less the wait displays of slow statements: whether a statement is
    // slow depends on how busy the machine is.
    QStringList progressLessWaits() const;
    // That log less also a display that only stood open during a slow read (opened and
    // closed with nothing shown in it).
    QStringList progressOfWork() const;
    QStringList messages;
    QString temporaryFolder;
    int yields = 0;
    int waitTurns = 0;  // of the yields, those that came because time passed (turnForTheTime)
    // The turns the work itself took: a wait's turns depend on how busy the machine is.
    int workTurns() const { return yields - waitTurns; }
    int cancelAtYield = -1;  // sets the cancel flag when this many yields have happened
    // Sets the cancel flag at this many yields outside a lone statement's wait: the user
    // closes the work's progress display, not the wait display of a slow statement before
    // the work (which a busy machine shows at any statement).
    int cancelAtWorkYield = -1;
    int workYields = 0;
    // Sets the cancel flag at the first yield once a progress display of this caption has
    // opened: the user closes that display, whatever waits came before it.
    QString cancelOnceShowing;
    // Sets the cancel flag once a wait is named: the user closes the progress window of a wait.
    bool cancelOnceAWaitShows = false;
    // Runs at every yield (given the count) as a command of the user would run there.
    std::function<void(int)> duringYield;

protected:
    // Counts the yield under way and sets the cancel flag where a test asked for it.
    void countYield();

private:
    bool cancel_ = false;
};
