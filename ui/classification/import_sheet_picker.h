#pragma once

#include "engine/queries/worksheet_prompt.h"

#include <QDialog>
#include <QStringList>
#include <optional>

class QListWidget;
class QPushButton;

// "Choose the Worksheet to Import" ("frmImportClass"): the worksheets of a workbook in
// workbook order, the first chosen; "Import" hands back the chosen name, "Cancel" and the
// close box hand back none.
class ImportSheetPicker : public QDialog {
    Q_OBJECT
public:
    explicit ImportSheetPicker(const QStringList& sheetNames, QWidget* parent = nullptr);

    // Shows the picker modally and returns the worksheet chosen, or none.
    static std::optional<QString> choose(const QStringList& sheetNames, QWidget* parent);

    std::optional<QString> chosen() const { return chosen_; }

    void cmdImport_Click();
    void cmdCancel_Click();

private:
    QListWidget* list_;
    QPushButton* import_;
    QPushButton* cancel_;
    std::optional<QString> chosen_;
};

// The classification import's question for a worksheet, answered in this window.
class ImportSheetQuestion : public WorksheetPrompt {
public:
    explicit ImportSheetQuestion(QWidget* parent) : parent_(parent) {}
    std::optional<QString> chooseWorksheet(const QStringList& sheetNames) override;

private:
    QWidget* parent_;
};
