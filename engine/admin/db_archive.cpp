/*
 * Makes a reduced copy of a database file: the whole file is copied, then the copy loses the price
 * and index rows outside the months asked for. archiveDatabase refuses unusable paths and asks
 * about an overwrite before anything is changed, then runs copyDatabaseFile and thinCopy in that
 * order. An AppError from either step ends in one place, which deletes the destination and
 * reports. On success the user may have the new file handed on as the default database.
 */
#include "engine/admin/db_archive.h"

#include "engine/admin/admin_prompt.h"
#include "engine/admin/db_file_names.h"
#include "engine/admin/sqlite_file.h"
#include "engine/store/engine_context.h"
#include "engine/store/engine_host.h"
#include "engine/store/stepped_work.h"
#include "engine/zor_engine.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"

#include <QFile>
#include <QFileInfo>

namespace {

QDate firstOfMonth(const QDate& date) { return QDate(date.year(), date.month(), 1); }

bool isDatabaseName(const QString& path) {
    return path.contains(QLatin1Char('.')) && path.contains(DbFileNames::Extension);
}

// A consistent copy: a shared lock keeps writers from committing while the bytes move.
void copyDatabaseFile(const QString& source, const QString& destination) {
    // A journal left by an earlier file of that name would be rolled into the copy.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(destination + QLatin1String(suffix));
    SqliteFile reader(source);
    reader.exec("BEGIN");
    // A plain BEGIN takes no lock in SQLite; the first read does, so this query is what brings the
    // shared lock.
    reader.exec("SELECT count(*) FROM sqlite_master");
    QFile file(source);
    // QFile::copy does not overwrite and returns false when the destination exists, so the caller
    // deletes an old file first. The result is kept until the read transaction has ended and only
    // then turned into an error.
    const bool copied = file.copy(destination);
    reader.exec("ROLLBACK");
    if (!copied)
        throw AppError(ErrorNumber::General, file.errorString());
}

// Each of the two tables is either emptied or cut to its list of months. A throw here leaves the
// copy half thinned; archiveDatabase then deletes it.
void thinCopy(const ArchiveRequest& request) {
    // The engine works on the copy alone, which it is given by its path.
    EngineContext none;
    const ZOREngine engine(none);
    if (!request.keepPrices)
        engine.DelTableData(QStringLiteral("tblPrice"), request.destination);
    if (!request.keepIndex)
        engine.DelTableData(QStringLiteral("tblReport"), request.destination);
    if (request.keepPrices) {
        // The dates matter only when the prices are kept, so a request that drops them may leave
        // both null.
        if (!request.base.isValid() || !request.current.isValid())
            throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Type mismatch: a price month is no date."));
        engine.KeepPriceDates(request.destination, keptPriceMonths(request.base, request.current));
    }
    if (request.keepIndex) {
        if (!request.indexStart.isValid())
            throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Type mismatch: the index month is no date."));
        engine.KeepIndexMonths(request.destination, keptIndexMonths(request.indexStart, request.indexCount));
    }
}

}  // namespace

// The path is made absolute first, so the folder and connection string do not depend on the
// current directory.
DefaultDatabase defaultDatabaseFor(const QString& path) {
    const QFileInfo info(path);
    return {info.absolutePath() + QLatin1Char('/'), info.fileName(), FileConnectionString(info.absoluteFilePath())};
}

// Base and current go in as given; only the month before is moved to a first day. Base 01/01/2002
// and current 15/07/2002 give 01/01/2002, 15/07/2002 and 01/06/2002.
QList<QDate> keptPriceMonths(const QDate& base, const QDate& current) {
    return {base, current, firstOfMonth(current).addMonths(-1)};
}

// The start goes in as given, even for a count of 0 or less; the later entries are first days.
// Start 15/11/2002 with count 3 gives 15/11/2002, 01/12/2002 and 01/01/2003.
QList<QDate> keptIndexMonths(const QDate& start, int count) {
    QList<QDate> months{start};
    for (int i = 1; i < count; ++i)
        months << firstOfMonth(months.last()).addMonths(1);
    return months;
}

ArchiveOutcome archiveDatabase(const ArchiveRequest& given, AdminPrompt& prompt, const EngineContext& context,
                               const std::function<void(const DefaultDatabase&)>& storeDefault) {
    // The checks, the file work and the closing question all use this trimmed copy, so they agree
    // on the paths.
    ArchiveRequest request = given;
    request.source = request.source.trimmed();
    request.destination = request.destination.trimmed();
    if (request.source.isEmpty()) {
        prompt.tell(QStringLiteral("Please input source database name"));
        return ArchiveOutcome::EmptySource;
    }
    if (request.destination.isEmpty()) {
        prompt.tell(QStringLiteral("Please input destination database name"));
        return ArchiveOutcome::EmptyDestination;
    }
    if (!isDatabaseName(request.source)) {
        prompt.tell(QStringLiteral("Invalid source database name."));
        return ArchiveOutcome::BadSource;
    }
    if (!isDatabaseName(request.destination)) {
        prompt.tell(QStringLiteral("Invalid destination database name."));
        return ArchiveOutcome::BadDestination;
    }
    if (DbFileNames::samePath(request.source, request.destination)) {
        prompt.tell(QStringLiteral("Source DB name and Destination DB name can't be the same!"));
        return ArchiveOutcome::SameFile;
    }
    // An existing destination is deleted further down, so the file in use has to be ruled out
    // before that.
    if (DbFileNames::samePath(context.workingFile(), request.destination)) {
        prompt.tell(QStringLiteral("Destination DB name can't be the working database in use!"));
        return ArchiveOutcome::WorkingFile;
    }
    if (QFileInfo::exists(request.destination)) {
        const auto answer =
            prompt.ask(QStringLiteral("Destination database already exists, do you want to overwrite it? "), {},
                       AdminPrompt::Buttons::YesNoCancel, AdminPrompt::Answer::No);
        // Cancel counts as No; nothing has been changed up to here.
        if (answer != AdminPrompt::Answer::Yes)
            return ArchiveOutcome::Declined;
    }

    EngineHost& host = context.hostOrSilent();
    try {
        // The program's own connection must not stay on a file that is replaced.
        Connections::release();
        if (QFileInfo::exists(request.destination) && !QFile::remove(request.destination))
            throw AppError(ErrorNumber::General,
                           QStringLiteral("The file \"%1\" cannot be deleted.").arg(request.destination));
        // Seconds on a large file: a window with a busy bar says which step runs.
        std::unique_ptr<ProgressSink> progress =
            host.openProgress(QStringLiteral("Archive VAD Database"),
                              QStringLiteral("Copying the database, please wait..."));
        whileStepping(host, [&] { copyDatabaseFile(request.source, request.destination); });
        progress->setText(QStringLiteral("Removing what the archive does not keep, please wait..."));
        whileStepping(host, [&] { thinCopy(request); });
    } catch (const AppError& e) {
        // The progress window was local to the try block, so it is already closed when the message
        // appears.
        QFile::remove(request.destination);
        prompt.tell(QStringLiteral("There is an error in this operation. ") + e.description());
        return ArchiveOutcome::Failed;
    }

    const auto answer = prompt.ask(QStringLiteral("VAD Database is archived successfully. \n") + request.destination +
                                       QStringLiteral(" is created and ready for use.\n"
                                                      "Do you want to set it as default working database?"),
                                   {}, AdminPrompt::Buttons::YesNo, AdminPrompt::Answer::Yes);
    // storeDefault may be empty; a Yes then changes nothing and the outcome is still Archived.
    if (answer == AdminPrompt::Answer::Yes && storeDefault)
        storeDefault(defaultDatabaseFor(request.destination));
    return ArchiveOutcome::Archived;
}
