/*
 * Registers the three administration commands with AppCommands, each as a function that ignores
 * its argument. Settings, database name and months are read when a command runs, not when it is
 * registered, so a change made in between is seen the next time.
 */
#include "app/admin/admin_commands.h"

#include "app/admin/box_prompt.h"
#include "app/admin/frm_db_transition.h"
#include "app/admin/frm_update.h"
#include "app/admin/repair_command.h"
#include "app/app_commands.h"
#include "engine/zor_engine.h"
#include "platform/core/settings_store.h"

namespace {

ArchiveSetup archiveSetup() {
    const SettingsStore& settings = SettingsStore::current();
    ArchiveSetup setup;
    setup.accessLoc = settings.read(QStringLiteral("DefaultAccessLoc"));
    setup.cpiDb = settings.read(QStringLiteral("DefaultCPIDB"));
    setup.baseDate = settings.read(QStringLiteral("DefaultBaseDate"));
    setup.currDate = settings.read(QStringLiteral("DefaultCurrDate"));
    const ZOREngine engine;
    setup.compiledMonths = engine.getTSRDates();
    // Price months are asked for only when there are compiled months, as the archive does not open
    // without them. A missing answer becomes an empty list.
    if (!setup.compiledMonths.isEmpty())
        setup.priceMonths = engine.getPriceDates().value_or(QList<QDate>{});
    return setup;
}

}  // namespace

void provideAdminCommands() {
    AppCommands::provide(QStringLiteral("frmDBTransition"), [](const QString&) {
        try {
            // archiveSetup() runs inside the try, so an AppError from the settings or the engine
            // also ends in the load error box.
            frmDBTransition::showArchive(archiveSetup());
        } catch (const AppError&) {
            frmDBTransition::showLoadError();
        }
    });
    AppCommands::provide(QStringLiteral("frmUpdate"), [](const QString&) {
        frmUpdate::showUpdate(SettingsStore::current().read(QStringLiteral("DefaultAccessLoc")),
                              EngineContext::global().dbName);
    });
    AppCommands::provide(QStringLiteral("modUtil.DiagnoseRepairAndCompact"), [](const QString&) {
        BoxPrompt prompt;
        RepairCommand::DiagnoseRepairAndCompact(EngineContext::global(),
                                                SettingsStore::current().read(QStringLiteral("DefaultWeightDate")),
                                                prompt);
    });
}
