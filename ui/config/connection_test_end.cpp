/*
 * Tells the end of a connection test that did not go through: a stop or a refusal goes to an
 * information box, a real failure to a box with the caller's icon.
 */
#include "ui/config/connection_test_end.h"

#include "engine/store/record_locks.h"
#include "platform/core/app_error.h"
#include "shell/user_prompts.h"
#include "ui/config/config_texts.h"

bool NothingTested(const AppError& cause) {
    return cause.number() == ErrorNumber::Cancelled || cause.number() == ErrorNumber::Refused;
}

void TellTestNotThrough(const QString& failedText, const AppError& cause, QMessageBox::Icon failedIcon) {
    // failedIcon plays no part in this branch, and a refusal shows its description without
    // failedText.
    if (NothingTested(cause)) {
        // The stop's words come from the one composer of a stopped command.
        UserPrompts::show({QMessageBox::Information, kConfigTitle,
                           cause.number() == ErrorNumber::Cancelled ? SaveClash::failedSaveText(failedText, cause)
                                                                    : cause.description()});
        return;
    }
    UserPrompts::show({failedIcon, kConfigTitle, SaveClash::failedSaveText(failedText, cause)});
}
