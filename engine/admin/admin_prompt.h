#pragma once

#include <QString>

// The message boxes and questions of the administration commands. The windows answer
// with real boxes; tests script the answers, so every operation runs headless.
class AdminPrompt {
public:
    enum class Icon { None, Information, Question, Warning, Critical };
    enum class Answer { Ok, Yes, No, Cancel };
    enum class Buttons { YesNo, YesNoCancel };

    virtual ~AdminPrompt() = default;

    virtual void tell(const QString& text, const QString& title = {}, Icon icon = Icon::None) = 0;
    virtual Answer ask(const QString& text, const QString& title, Buttons buttons, Answer defaultAnswer,
                       Icon icon = Icon::None) = 0;
    // The busy pointer around long file work.
    virtual void setBusy(bool /*busy*/) {}
};
