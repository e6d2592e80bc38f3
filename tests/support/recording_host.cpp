/*
 * Keeps what the engine shows and counts its yields, so that a test can read both afterwards.
 * Progress displays append to the host's one progressLog in the order of the calls, and the two
 * filters return reduced copies of it, leaving the log itself whole. Each yield is counted first,
 * which may set the cancel flag, and then runs the test's own function.
 */
#include "tests/support/recording_host.h"

#include "engine/store/stepped_work.h"
#include "platform/core/app_error.h"
#include "platform/core/transaction_gate.h"

#include <QDir>
#include <QUuid>

namespace {

// Writes into the host's log by reference, so the host must outlive each display it opened.
class RecordingProgress : public ProgressSink {
public:
    explicit RecordingProgress(QStringList& log) : log_(log) {}
    ~RecordingProgress() override { log_ << QStringLiteral("close"); }
    void setText(const QString& text) override { log_ << QStringLiteral("text ") + text; }
    void setRange(int a, int b) override { log_ << QStringLiteral("range %1..%2").arg(a).arg(b); }
    void setValue(int v) override { log_ << QStringLiteral("value %1").arg(v); }

private:
    QStringList& log_;
};

}  // namespace

std::unique_ptr<ProgressSink> RecordingHost::openProgress(const QString& caption, const QString& text) {
    progressLog << QStringLiteral("open ") + caption;
    if (!text.isEmpty())
        progressLog << QStringLiteral("text ") + text;
    return std::make_unique<RecordingProgress>(progressLog);
}

// Drops a wait from its opening to the next close, both included: open Import, open Waiting for
// the database, text x, close, value 1, close leaves open Import, value 1, close.
QStringList RecordingHost::progressLessWaits() const {
    QStringList log;
    bool inWait = false;
    for (const QString& line : progressLog) {
        if (line == QLatin1String("open Waiting for the database"))
            inWait = true;
        else if (!inWait)
            log << line;
        else if (line == QLatin1String("close"))
            inWait = false;
    }
    return log;
}

// Empties the log only when one idle display is all of it: open, text, close gives nothing, while
// open, value 1, close stays whole.
QStringList RecordingHost::progressOfWork() const {
    const QStringList log = progressLessWaits();
    const bool lateOpening = log.size() >= 2 && log.size() <= 3 && log.first().startsWith(QStringLiteral("open ")) &&
                             log.last() == QStringLiteral("close") &&
                             (log.size() == 2 || log[1].startsWith(QStringLiteral("text ")));
    return lateOpening ? QStringList() : log;
}

void RecordingHost::yield() {
    countYield();
    if (duringYield) {
        // What runs here is the user's next command, as in the program's event loop.
        const TransactionGate::EventLoopTurn turn;
        duringYield(yields);
    }
}

// Counts come before the comparisons, so cancelAtYield = 3 cancels within the third yield, and a
// negative bound never does. Since a reached bound stays reached, a flag cleared in between is set
// again at the next yield.
void RecordingHost::countYield() {
    ++yields;
    if (turnForTheTime())
        ++waitTurns;
    if (!inAStatementWait())
        ++workYields;
    if ((cancelAtYield >= 0 && yields >= cancelAtYield) ||
        (cancelAtWorkYield >= 0 && workYields >= cancelAtWorkYield) || (cancelOnceAWaitShows && !waits.isEmpty()) ||
        (!cancelOnceShowing.isEmpty() && progressLog.contains(QStringLiteral("open ") + cancelOnceShowing)))
        setCancel(true);
}

void RecordingHost::reportError(const AppError& error) { messages << error.description(); }

// Only makes up a name and creates no file; the extension must bring its own dot.
QString RecordingHost::temporaryFileName(const QString& extension) {
    const QString folder = temporaryFolder.isEmpty() ? QDir::tempPath() : temporaryFolder;
    return folder + QStringLiteral("/vad-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + extension;
}
