#include "ui/compile/compilation_guard.h"

#include "platform/core/app_error.h"
#include "shell/data_guards.h"
#include "shell/error_reporter.h"
#include "shell/user_prompts.h"

namespace CompilationGuard {

bool IsDataAvailable(const EngineContext& context) {
    try {
        if (DataGuards::hasWeightDate(context))
            return true;
    } catch (const AppError& e) {
        // A failed read is not an empty table: say what failed.
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("IsDataAvailable, modZORVMain"), e.description());
        return false;
    }
    UserPrompts::inform(QStringLiteral("No data is available for compilation!"));
    return false;
}

}  // namespace CompilationGuard
