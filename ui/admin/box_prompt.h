#pragma once

#include "engine/admin/admin_prompt.h"

// The administration's boxes as the program's message boxes (UserPrompts), with the
// wait cursor while files are copied.
class BoxPrompt : public AdminPrompt {
public:
    void tell(const QString& text, const QString& title, Icon icon) override;
    Answer ask(const QString& text, const QString& title, Buttons buttons, Answer defaultAnswer, Icon icon) override;
    void setBusy(bool busy) override;
};
