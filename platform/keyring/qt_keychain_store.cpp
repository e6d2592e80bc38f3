#include "platform/keyring/qt_keychain_store.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("ZEREduvo");

// Runs a job to its end, or gives up after the wait; the job's error, OtherError when it
// did not finish.
// The keyring answers through the event loop, so the wait turns it: one of the house's
// declared turns. The program reads the keyring while a connection opens (for a
// server login's password), and Connections refuses every other connection of the
// thread meanwhile, so a command the user starts in this wait does nothing
// (platform/db/connections.h); and from the connection dialog's OK, which reads and
// writes it while that modal dialog keeps every other window from starting a command.
QKeychain::Error jobError(QKeychain::Job& job, int waitMs) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    return finished ? job.error() : QKeychain::OtherError;
}

bool runJob(QKeychain::Job& job, int waitMs) { return jobError(job, waitMs) == QKeychain::NoError; }

}  // namespace

std::optional<QString> QtKeychainStore::read(const QString& key) {
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    if (!runJob(job, waitMs_))
        return std::nullopt;
    return job.textData();
}

bool QtKeychainStore::write(const QString& key, const QString& secret) {
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(secret);
    return runJob(job, waitMs_);
}

bool QtKeychainStore::reachable() {
    if (!reachable_) {
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(QStringLiteral("reachable"));
        const QKeychain::Error error = jobError(job, waitMs_);
        reachable_ = error == QKeychain::NoError || error == QKeychain::EntryNotFound;
    }
    return *reachable_;
}
