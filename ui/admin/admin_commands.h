#pragma once

struct EngineContext;

// The administration commands, as the command table runs them.
namespace AdminCommands {

// "frmDBTransition": the archive window on the working database's months; the load
// error box when they cannot be read.
void openDatabaseArchive(const EngineContext& context);
// "frmUpdate": the table update window on the working database.
void openTableUpdate(const EngineContext& context);
// "modUtil.DiagnoseRepairAndCompact": the repair, then the offer to compact.
void repairAndCompact(const EngineContext& context);

}  // namespace AdminCommands
