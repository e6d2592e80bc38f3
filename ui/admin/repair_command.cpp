#include "ui/admin/repair_command.h"

#include "engine/admin/admin_prompt.h"
#include "engine/admin/db_compact.h"
#include "engine/admin/db_file_names.h"
#include "engine/queries/query_support.h"
#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"
#include "engine/store/record_locks.h"
#include "engine/store/repair_store.h"

namespace RepairCommand {

QDate weightDateFromSetting(const QString& text) {
    if (text.trimmed().isEmpty())
        return QDate(1990, 1, 1);
    try {
        return readDateText(text);  // every form the program stores: Apply keeps a month
    } catch (const AppError&) {
        return {};
    }
}

namespace {

enum class RunEnd { Complete, Empty, Cancelled, Failed };

// One text, the cause and what was kept. The program's plain words for a hold or a lost
// server say that nothing was saved, which is not so once parts were committed: then
// the cause is named alone and the kept records beside it.
QString repairStoppedText(const AppError& cause, int fixed) {
    if (fixed == 0)
        return QStringLiteral("Error: the repair has stopped: %1 No record has been fixed.")
            .arg(cause.description().trimmed());
    QString why = cause.description().trimmed();
    if (cause.number() == ErrorNumber::ServerGone)
        why = QStringLiteral("The database server closed the connection.");
    else if (SaveClash::anotherUsersSave(cause))
        why = QStringLiteral("Another program or user held the database past the repair's wait.");
    return QStringLiteral("Error: the repair has stopped: %1 The %2 records fixed before are kept; the part under "
                          "way was not stored.")
        .arg(why)
        .arg(fixed);
}

// The repair with its outcome told: the fixed count when complete, the cause when it
// failed (and how many rows it kept); the caller tells an empty table and a stop.
RunEnd runRepair(const EngineContext& context, const QString& weightDateSetting, AdminPrompt& prompt) {
    const EnginePart<RepairStore> engine(context);
    int fixed = 0;
    try {
        switch (engine.RepairMissingPrices(weightDateFromSetting(weightDateSetting), fixed)) {
        case RepairStore::RepairOutcome::Empty: return RunEnd::Empty;
        case RepairStore::RepairOutcome::Cancelled: return RunEnd::Cancelled;
        case RepairStore::RepairOutcome::Completed: break;
        }
    } catch (const AppError& e) {
        prompt.tell(repairStoppedText(e, fixed));
        return RunEnd::Failed;
    }
    prompt.tell(fixed == 0 ? QStringLiteral("No error has been found.")
                           : QStringLiteral("Total %1 error has been fixed").arg(fixed));
    return RunEnd::Complete;
}

}  // namespace

bool DiagnoseAndRepairDatabase(const EngineContext& context, const QString& weightDateSetting, AdminPrompt& prompt) {
    return runRepair(context, weightDateSetting, prompt) == RunEnd::Complete;
}

void DiagnoseRepairAndCompact(const EngineContext& context, const QString& weightDateSetting, AdminPrompt& prompt) {
    EngineHost& host = context.hostOrSilent();
    try {
        switch (runRepair(context, weightDateSetting, prompt)) {
        case RunEnd::Complete: break;
        case RunEnd::Empty: prompt.tell(QStringLiteral("Error: database is empty or can't be repaired. ")); return;
        case RunEnd::Cancelled:
            prompt.tell(QStringLiteral("Operation was terminated by the user. "));
            host.setCancel(false);
            return;
        case RunEnd::Failed: return;
        }
        if (context.dataSource == 2)
            return;
        const auto answer = prompt.ask(QStringLiteral("Do you want to continue to compact your database? \n"), {},
                                       AdminPrompt::Buttons::YesNoCancel, AdminPrompt::Answer::No);
        if (answer != AdminPrompt::Answer::Yes)
            return;
        const QString folder = DbFileNames::withTrailingSlash(context.accessLoc);
        DatabaseCompactor compactor(folder, prompt, host);
        compactor.CompactAndRepairDatabase(folder + context.dbName);
    } catch (const AppError&) {
        // the command ends without a message of its own
    }
}

}  // namespace RepairCommand
