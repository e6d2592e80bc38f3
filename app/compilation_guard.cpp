#include "app/compilation_guard.h"

#include "app/data_guards.h"
#include "app/err_handler.h"
#include "app/user_prompts.h"
#include "platform/core/app_error.h"

namespace modZORVMain {

bool IsDataAvailable() {
    try {
        if (DataGuards::hasWeightDate())
            return true;
    } catch (const AppError& e) {
        // A failed read is not an empty table: say what failed.
        modErrHandler::ShowAppError(e.number(), QStringLiteral("IsDataAvailable, modZORVMain"), e.description());
        return false;
    }
    UserPrompts::inform(QStringLiteral("No data is available for compilation!"));
    return false;
}

}  // namespace modZORVMain
