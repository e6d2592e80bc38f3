#pragma once

#include <QString>
#include <functional>
#include <memory>

class AdminPrompt;
class AppError;
class EngineHost;
class ExclusiveHold;
class ProgressSink;

// Compacts a SQLite database file: takes the file for itself alone (nobody else may
// use it now), takes the "BAK" copy, writes the compacted "NEW" file with VACUUM INTO,
// checks its integrity and only then copies it over the database in one transaction, so
// that a failure at any step leaves the database as it was. One connection holds the
// file from the first step to the last, and every read and write of the file goes
// through it: another program's writer waits, or gets "locked", and once the file is
// given back writes into its compacted content, in the same file; no commit it was told
// of is lost. A failure names its cause and leaves neither work file. Every outcome is
// shown through the prompt.
class DatabaseCompactor {
public:
    enum class Step { Backup, Compact, Check, Replace, Cleanup };
    enum class Outcome {
        NotFree,        // another connection uses the file: nothing changed
        LeftoversKept,  // old work files could not be removed
        NoBackup,       // the backup copy could not be made: nothing changed
        CompactFailed,  // no sound compacted file: the database unchanged
        Failed,         // an error after that: the database as it was, or compacted when
                        // the error came after the replacement
        Compacted
    };

    // workFolder: where the work and backup files go (the data folder).
    DatabaseCompactor(QString workFolder, AdminPrompt& prompt, EngineHost& host);
    ~DatabaseCompactor();

    // Errors before the backup of the first pass (a path that names no file) are
    // raised to the caller; everything later is shown and answered by the outcome.
    Outcome CompactAndRepairDatabase(const QString& databasePath);

    qint64 sizeBefore() const { return sizeBefore_; }
    qint64 compactedSize() const { return compactedSize_; }
    QString backupPath() const;
    QString workPath() const;

    // The "Database Maintenance Info" text.
    static QString sizeReport(const QString& databasePath, qint64 before, qint64 after);

    // Seam: called before each step; what it throws fails the run at that step.
    std::function<void(Step)> beforeStep;

private:
    // Shows the error that ends the run and answers Failed.
    Outcome failed(const AppError& e);
    bool startPass();
    bool RemoveTempDatabases();
    void makeCompactedFile();
    void replaceDatabase();
    void step(Step s);

    QString workFolder_;
    AdminPrompt& prompt_;
    EngineHost& host_;
    std::unique_ptr<ProgressSink> progress_;  // from the first step to the first box

    QString databasePath_;
    QString databaseFolder_;
    QString workName_;
    QString backupName_;
    qint64 sizeBefore_ = 0;
    qint64 compactedSize_ = 0;
    std::unique_ptr<ExclusiveHold> hold_;  // the database, for this run alone
};
