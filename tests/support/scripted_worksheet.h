#pragma once

#include "engine/queries/worksheet_prompt.h"

#include <QList>

// The classification import's worksheet chooser as a test answers it: the sheets each
// chooser offered, and answer for all of them (none: the user cancelled).
class ScriptedWorksheet : public WorksheetPrompt {
public:
    std::optional<QString> chooseWorksheet(const QStringList& sheetNames) override {
        offered << sheetNames;
        return answer;
    }

    QList<QStringList> offered;
    std::optional<QString> answer;
};
