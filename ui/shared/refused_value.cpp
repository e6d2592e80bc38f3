#include "ui/shared/refused_value.h"

#include "shell/user_prompts.h"

void tellRefusedValue(const QString& why) {
    UserPrompts::inform(why + QStringLiteral(" The cell goes back to what it held."));
}
