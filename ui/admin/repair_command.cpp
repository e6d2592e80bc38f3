#include "ui/admin/repair_command.h"

#include "engine/admin/admin_prompt.h"
#include "engine/admin/db_compact.h"
#include "engine/admin/db_file_names.h"
#include "engine/queries/query_support.h"
#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"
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

bool DiagnoseAndRepairDatabase(const EngineContext& context, const QString& weightDateSetting, AdminPrompt& prompt) {
    try {
        const EnginePart<RepairStore> engine(context);
        int fixed = 0;
        if (engine.RepairMissingPrices(weightDateFromSetting(weightDateSetting), fixed) !=
            RepairStore::RepairOutcome::Completed)
            return false;
        prompt.tell(fixed == 0 ? QStringLiteral("No error has been found.")
                               : QStringLiteral("Total %1 error has been fixed").arg(fixed));
        return true;
    } catch (const AppError&) {
        return false;
    }
}

void DiagnoseRepairAndCompact(const EngineContext& context, const QString& weightDateSetting, AdminPrompt& prompt) {
    EngineHost& host = context.hostOrSilent();
    try {
        if (!DiagnoseAndRepairDatabase(context, weightDateSetting, prompt)) {
            if (host.cancelRequested()) {
                prompt.tell(QStringLiteral("Operation was terminated by the user. "));
                host.setCancel(false);
            } else {
                prompt.tell(QStringLiteral("Error: database is empty or can't be repaired. "));
            }
            return;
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
