#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// How the classification import asks which worksheet of a workbook to read: the program
// shows its chooser; tests script the answer.
class WorksheetPrompt {
public:
    virtual ~WorksheetPrompt() = default;
    // The sheet names in workbook order, the first one chosen to begin with: the name
    // picked, or none when the user cancels.
    virtual std::optional<QString> chooseWorksheet(const QStringList& sheetNames) = 0;
};
