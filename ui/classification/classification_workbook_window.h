#pragma once

#include "ui/shared/child_window.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Import_Export Database Table" ("frmInOut"): exports the variety list or the
// user-defined classification to a workbook, and imports the user-defined classification
// from a worksheet of a workbook the user names. One such window at a time; it stays
// open for further exports and imports.
class ClassificationWorkbookWindow : public ChildWindow {
    Q_OBJECT
public:
    ClassificationWorkbookWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);

    static ClassificationWorkbookWindow* open(EngineContext& context, MainFrame& frame);

    void Form_Load();
    void optExport_Click();
    void optImport_Click();
    void cmdBrowse_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void busyChanged(bool busy) override;

private:
    void showMode(bool importing);
    // An exported workbook, kept as the last one written and opened with the desktop's
    // program.
    void showWorkbook(const QString& path);

    QRadioButton* export_;
    QRadioButton* import_;
    QGroupBox* tables_;
    QRadioButton* isic_;
    QRadioButton* cpa_;
    QRadioButton* cpc_;
    QRadioButton* variety_;
    QRadioButton* userDef_;
    QLabel* fileLabel_;
    QLineEdit* fileName_;
    QPushButton* browse_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
