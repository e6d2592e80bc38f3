/*
 * Compacts a SQLite database by way of a second file: back up, write a compacted copy, check it,
 * put its content into the database, remove the work files. CompactAndRepairDatabase drives these
 * steps in passes, and a pass is repeated only when making or checking the copy failed and the
 * user wants another try. The exclusive hold on the database is shared by the steps and is dropped
 * before the boxes that report a failed step. The progress window is shared too: step opens it on
 * demand, and it is closed before a message is shown.
 */
#include "engine/admin/db_compact.h"

#include "engine/admin/admin_prompt.h"
#include "engine/admin/db_file_names.h"
#include "engine/admin/sqlite_file.h"
#include "engine/store/engine_host.h"
#include "engine/store/stepped_work.h"
#include "platform/core/app_error.h"
#include "platform/db/connections.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <QStringList>
#include <optional>

namespace {

// The busy pointer for the length of one step, also when the step throws.
class BusyPointer {
public:
    explicit BusyPointer(AdminPrompt& prompt) : prompt_(prompt) { prompt_.setBusy(true); }
    ~BusyPointer() { prompt_.setBusy(false); }

private:
    AdminPrompt& prompt_;
};

QString errorLines(const AppError& e) { return QStringLiteral("ERR: %1\n%2").arg(e.number()).arg(e.description()); }

// Groups digits the US way and pads to 11 characters, enough for 999,999,999; longer numbers are
// not cut. 1234567 becomes "1,234,567" and two blanks.
QString bytes(qint64 n) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n).leftJustified(11, QLatin1Char(' '));
}

}  // namespace

DatabaseCompactor::DatabaseCompactor(QString workFolder, AdminPrompt& prompt, EngineHost& host)
    : workFolder_(DbFileNames::withTrailingSlash(workFolder)), prompt_(prompt), host_(host) {}

DatabaseCompactor::~DatabaseCompactor() = default;

// Both paths are plain joins that rely on the slash added by the constructor. The names come from
// startPass, so the paths are usable only after it has succeeded.
QString DatabaseCompactor::backupPath() const { return workFolder_ + backupName_; }
QString DatabaseCompactor::workPath() const { return workFolder_ + workName_; }

// Announces a step before its work begins. The texts are picked by the number of the Step value,
// so their order must match the enum and a new step needs a text here.
void DatabaseCompactor::step(Step s) {
    // A step of seconds on a large file: a window with a busy bar says which.
    static const char* const texts[] = {
        "Making a backup copy of the database, please wait...",
        "Compacting the database, please wait...",
        "Checking the compacted copy, please wait...",
        "Putting the compacted copy in place of the database, please wait...",
        "Removing the work files, please wait...",
    };
    const QString text = QString::fromUtf8(texts[int(s)]);
    if (!progress_)
        progress_ = host_.openProgress(QStringLiteral("Repair and Compact VAD Database"), text);
    else
        progress_->setText(text);
    host_.setStatus(text);
    // Each call of step lies inside a try block of the run, so an AppError thrown by this hook is
    // handled as a failure of that step.
    if (beforeStep)
        beforeStep(s);
}

DatabaseCompactor::Outcome DatabaseCompactor::CompactAndRepairDatabase(const QString& databasePath) {
    databasePath_ = databasePath;
    // However the run ends, the file is given back.
    struct Release {
        std::unique_ptr<ExclusiveHold>& hold;
        ~Release() { hold.reset(); }
    } release{hold_};
    // There is no limit on passes; each further one needs a Yes from the user.
    for (int pass = 0;; ++pass) {
        hold_.reset();  // each pass takes the file anew
        std::optional<Outcome> early;
        try {
            if (!startPass())
                early = Outcome::NotFree;
        } catch (const AppError& e) {
            // On the first pass the caller gets the error, for instance for a missing file. On a
            // retry the user is already in a dialogue with this run, so it is reported here.
            if (pass == 0)
                throw;
            return failed(e);
        }
        if (early)
            return *early;
        // Files left under these names by an earlier run go first; otherwise an old one could
        // satisfy the existence checks made later on the backup and the compacted copy.
        if (!RemoveTempDatabases())
            return Outcome::LeftoversKept;
        std::optional<AppError> noBackup;
        {
            // The error is only noted inside this scope, so that the busy pointer is gone before
            // the box is shown.
            BusyPointer busy(prompt_);
            try {
                step(Step::Backup);
                whileStepping(host_, [this] { hold_->copyTo(backupPath()); });
            } catch (const AppError& e) {
                noBackup = e;
            }
        }
        // A copy that raised no error but left no file counts as a failure as well.
        if (noBackup || !QFile::exists(backupPath())) {
            // Released before the box, so other programs are not kept waiting until the user
            // answers.
            hold_.reset();
            progress_.reset();
            prompt_.tell(QStringLiteral("Failed to make a backup copy of the database.\nTry again.") +
                             (noBackup ? QStringLiteral("\n\n") + errorLines(*noBackup) : QString()),
                         QStringLiteral("Bad Database Backup"));
            return Outcome::NoBackup;
        }

        try {
            makeCompactedFile();
        } catch (const AppError& e) {
            // The database itself was not touched: the work files go.
            hold_.reset();
            progress_.reset();
            const auto answer = prompt_.ask(errorLines(e) + QStringLiteral("\n\n==> ") + databasePath_ +
                                                QStringLiteral("\n\nDo you want to try this process again?  "),
                                            QStringLiteral("Error Compacting Database"), AdminPrompt::Buttons::YesNo,
                                            AdminPrompt::Answer::Yes, AdminPrompt::Icon::Question);
            // The removal stands on the left so that it runs whatever the answer was. A Yes leads
            // to a new pass only if the work files are really gone.
            if (RemoveTempDatabases() && answer == AdminPrompt::Answer::Yes)
                continue;
            return Outcome::CompactFailed;
        }

        try {
            // From here on the database itself is written, so an error ends the run through failed
            // and offers no retry.
            replaceDatabase();
            // Writers that waited go on, on the compacted content.
            hold_.reset();
            step(Step::Cleanup);
            // The database is already compacted at this point; LeftoversKept here only means that
            // work files remain, and the size report is not shown.
            if (!RemoveTempDatabases())
                return Outcome::LeftoversKept;
            compactedSize_ = QFileInfo(databasePath_).size();
            progress_.reset();
            prompt_.tell(sizeReport(databasePath_, sizeBefore_, compactedSize_),
                         QStringLiteral("Database Maintenance Info"), AdminPrompt::Icon::Information);
            return Outcome::Compacted;
        } catch (const AppError& e) {
            hold_.reset();
            const Outcome outcome = failed(e);
            RemoveTempDatabases();
            return outcome;
        }
    }
}

DatabaseCompactor::Outcome DatabaseCompactor::failed(const AppError& e) {
    progress_.reset();
    prompt_.tell(errorLines(e) + QStringLiteral("\n\nDB:  ") + databasePath_ +
                     QStringLiteral("\n\nContact support personnel."),
                 QStringLiteral("Error Compacting Database"), AdminPrompt::Icon::Critical);
    return Outcome::Failed;
}

// Takes the file and sets the sizes, folders and names the rest of the pass uses. A missing file
// throws, while a file that cannot be held is told to the user and gives false.
bool DatabaseCompactor::startPass() {
    const QFileInfo info(databasePath_);
    // isFile also turns away a folder of that name.
    if (!info.isFile())
        throw AppError(ErrorNumber::General,
                       QStringLiteral("The database file \"%1\" does not exist.").arg(databasePath_));
    databaseFolder_ = info.absolutePath() + QLatin1Char('/');
    sizeBefore_ = info.size();
    // The program's own kept connections let the file go: whoever still uses it is
    // another program.
    Connections::release();
    try {
        hold_ = std::make_unique<ExclusiveHold>(databasePath_, &host_);
    } catch (const AppError&) {
        progress_.reset();
        prompt_.tell(QStringLiteral("Database is currently being accessed by another application."),
                     QStringLiteral("Cannot continue"));
        return false;
    }
    // Set only once the hold is taken, so RemoveTempDatabases must not be called before startPass
    // has returned true.
    workName_ = DbFileNames::workFileName(info.fileName(), QStringLiteral("NEW"));
    backupName_ = DbFileNames::workFileName(info.fileName(), QStringLiteral("BAK"));
    return true;
}

bool DatabaseCompactor::RemoveTempDatabases() {
    // Both folders are searched. When they are the same, each name is listed twice and the second
    // look finds the file already gone.
    const QStringList files{databaseFolder_ + workName_, databaseFolder_ + backupName_, workFolder_ + workName_,
                            workFolder_ + backupName_};
    bool removed = true;
    // QFile::remove returns false for a missing file, so existence is asked first. A failure does
    // not stop the loop, and the message below names all four paths, not just the stuck ones.
    for (const QString& file : files)
        if (QFile::exists(file) && !QFile::remove(file))
            removed = false;
    if (!removed) {
        QStringList lines;
        for (const QString& file : files)
            lines << QLatin1Char('\t') + file;
        progress_.reset();
        prompt_.tell(QStringLiteral("An error occurred while attempting to remove some temporary databases.  "
                                    "These are their names:\r\n\r\n") +
                         lines.join(QStringLiteral("\r\n")),
                     QStringLiteral("I/O Error"));
    }
    return removed;
}

// Leaves a checked copy at workPath or throws; the database content is not replaced here. The
// caller reports the error and offers the retry.
void DatabaseCompactor::makeCompactedFile() {
    {
        BusyPointer busy(prompt_);
        step(Step::Compact);
        whileStepping(host_, [this, work = workPath()] { hold_->compactInto(work); });
    }
    if (!QFile::exists(workPath()))
        throw AppError(ErrorNumber::General,
                       QStringLiteral("The compacted copy \"%1\" was not written.").arg(workPath()));
    step(Step::Check);
    // A connection of the work's own to the compacted copy, made and closed on its thread.
    const QStringList answers = whileStepping(host_, [path = workPath()] {
        try {
            SqliteFile work(path);
            // SQLite answers with the single row "ok" for a sound file and otherwise with rows
            // describing the problems.
            QSqlQuery check = work.exec("PRAGMA integrity_check");
            QStringList lines;
            while (check.next())
                lines << check.value(0).toString();
            return lines;
        } catch (const AppError& e) {
            // Rethrown with the same number, adding which file could not be checked.
            throw AppError(
                e.number(),
                QStringLiteral("The compacted copy \"%1\" cannot be checked: %2").arg(path, e.description()));
        }
    });
    // The whole list is compared, so an empty answer fails too. This is the last test before
    // replaceDatabase writes over the original content.
    if (answers != QStringList{QStringLiteral("ok")})
        throw AppError(ErrorNumber::General,
                       QStringLiteral("The compacted copy \"%1\" failed its integrity check: ").arg(workPath()) +
                           answers.join(QStringLiteral("; ")));
}

// Needs the hold from startPass and the copy that makeCompactedFile has checked.
void DatabaseCompactor::replaceDatabase() {
    BusyPointer busy(prompt_);
    step(Step::Replace);
    whileStepping(host_, [this, work = workPath()] { hold_->takeContentOf(work); });
}

QString DatabaseCompactor::sizeReport(const QString& databasePath, qint64 before, qint64 after) {
    // A size of 0 would divide by zero and is shown as 0.00%. From 1000000 to 750000 bytes the
    // ratio is 0.25, shown as 25.00% with 250,000 bytes freed; a file that grew gives negative
    // figures.
    const float ratio = before == after || before == 0 ? 0.0f : float(before - after) / float(before);
    const QString percent = QString::number(double(ratio) * 100.0, 'f', 2) + QLatin1Char('%');
    const QString blanks(5, QLatin1Char(' '));
    return QStringList{QString(),
                       databasePath + QStringLiteral("\t\t"),
                       QString(),
                       QStringLiteral("Original File Size\t\t") + bytes(before) + QStringLiteral(" Bytes") + blanks,
                       QStringLiteral("Compressed File Size\t") + bytes(after) + QStringLiteral(" Bytes") + blanks,
                       QStringLiteral("File Space Freed Up\t") + bytes(before - after) + QStringLiteral(" Bytes") +
                           blanks,
                       QStringLiteral("Compression Percentage\t") + percent.leftJustified(12, QLatin1Char(' '))}
        .join(QLatin1Char('\n'));
}
