#pragma once

#include <QDialog>

class MainFrame;
class QRadioButton;
struct EngineContext;

// "Review Classification Coding System" ("frmCodeSystem"): chooses the code system whose
// entries the product classification picker then lists for a variety's parent code.
class CodeSystemDialog : public QDialog {
    Q_OBJECT
public:
    CodeSystemDialog(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);

    void cmdReview_Click();  // OK
    void cmdCancel_Click();

private:
    EngineContext& context_;
    MainFrame& frame_;
    QRadioButton* coicop_;
    QRadioButton* userDefined_;
};
