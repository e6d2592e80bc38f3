/*
 * Words the question that comes before an outlet is deleted, and carries the deletion out. The
 * question reads the register once, to decide how fully it must name the outlet. The deletion goes
 * through OutletStore first and is announced only after that succeeded, so a refusal or a raised
 * error leaves the other windows as they are.
 */
#include "ui/outlets/outlet_deletion.h"

#include "engine/store/cell_value.h"
#include "engine/store/engine_part.h"
#include "engine/store/outlet_search.h"
#include "engine/store/outlet_store.h"
#include "platform/core/app_error.h"
#include "shell/database_changes.h"

namespace {

// Whether another outlet than estSN carries the ID; when the register cannot be read,
// it is taken to, and the question names the outlet in full.
bool idShared(const EngineContext& context, const QString& id, const QString& estSN) {
    try {
        const QueryResult found = EnginePart<OutletSearch>(context).GetEst(OutletSearch::ByID, id.trimmed());
        // Both IDs are compared trimmed, and a row with the serial number asked about is passed
        // over, so an outlet does not count as its own double.
        for (const OutletFound& outlet : OutletFound::rowsOf(found))
            if (outlet.EstID.toString().trimmed() == id.trimmed() && outlet.EstSN.toString() != estSN.trimmed())
                return true;
        return false;
    } catch (const AppError&) {
        return true;
    }
}

}  // namespace

UserPrompts::Box DeleteOutletQuestion(const EngineContext& context, const QString& id, const QString& name,
                                      const QString& estSN) {
    QString outlet = QStringLiteral("The Outlet ID ") + id;
    if (idShared(context, id, estSN))
        outlet +=
            QStringLiteral(" (") + name + QStringLiteral(", serial number ") + estSN.trimmed() + QStringLiteral(")");
    return {QMessageBox::NoIcon,
            {},
            outlet + QStringLiteral(" will be deleted from the database! \nDo you want to continue?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
            QMessageBox::No};
}

bool DeleteOutlet(const EngineContext& context, const QString& estSN) {
    if (!EnginePart<OutletStore>(context).DelEst(estSN))
        return false;
    // A serial number that does not read as a whole number is announced as 0.
    DatabaseChanges::announceOutletDeleted(wholeNumber(estSN.trimmed()).value_or(0));
    return true;
}
