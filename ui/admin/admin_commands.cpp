/*
 * Starts the archive, table update and repair tools on the working database. Each command reads
 * its settings at the moment it runs, so a changed default takes effect the next time. The archive
 * command first asks the engine for its month lists, and it turns an AppError into a message box
 * instead of passing it to the caller.
 */
#include "ui/admin/admin_commands.h"

#include "engine/queries/time_series.h"
#include "engine/store/engine_part.h"
#include "engine/store/price_store.h"
#include "engine/store/record_locks.h"
#include "platform/core/settings_store.h"
#include "shell/error_reporter.h"
#include "shell/setting_keys.h"
#include "ui/admin/box_prompt.h"
#include "ui/admin/database_archive_dialog.h"
#include "ui/admin/repair_command.h"
#include "ui/admin/table_update_dialog.h"

namespace AdminCommands {
namespace {

ArchiveSetup archiveSetup(const EngineContext& context) {
    const SettingsStore& settings = SettingsStore::current();
    ArchiveSetup setup;
    setup.accessLoc = settings.read(SettingKey::DefaultAccessLoc);
    setup.cpiDb = settings.read(SettingKey::DefaultCPIDB);
    setup.baseDate = settings.read(SettingKey::DefaultBaseDate);
    setup.currDate = settings.read(SettingKey::DefaultCurrDate);
    const EnginePart<TimeSeriesQueries, PriceStore> engine(context);
    setup.compiledMonths = engine.getTSRDates();
    // Price months are read only when there are compiled months, since showArchive opens nothing
    // without them. A missing result becomes an empty list, which showArchive answers with the
    // load error box.
    if (!setup.compiledMonths.isEmpty())
        setup.priceMonths = engine.getPriceDates().value_or(QList<QDate>{});
    return setup;
}

}  // namespace

void openDatabaseArchive(const EngineContext& context) {
    try {
        // The setup is built inside the try, so an AppError from reading the months reaches the
        // handler below too.
        DatabaseArchiveDialog::showArchive(context, archiveSetup(context));
    } catch (const AppError& e) {
        // A held file, a stop or a server out of reach is told as what it is: the
        // database is neither empty nor broken.
        if (SaveClash::toldPlainly(e) || e.number() == ErrorNumber::Cancelled || e.number() == ErrorNumber::Connection)
            ErrorReporter::ShowAppError(e.number(), QStringLiteral("mnuDBTransition_Click, MDIppi"), e.description());
        else
            DatabaseArchiveDialog::showLoadError();
    }
}

void openTableUpdate(const EngineContext& context) {
    TableUpdateDialog::showUpdate(SettingsStore::current().read(SettingKey::DefaultAccessLoc), context.dbName,
                                  context.hostOrSilent());
}

void repairAndCompact(const EngineContext& context) {
    BoxPrompt prompt;
    RepairCommand::DiagnoseRepairAndCompact(context, SettingsStore::current().read(SettingKey::DefaultWeightDate),
                                            prompt);
}

}  // namespace AdminCommands
