#pragma once

#include "engine/weights/weight_date_prompt.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
struct EngineContext;

// "frmSetDefaultWeightDate": the weight date the weights runs work at, chosen from the
// dates of the outlet weights or typed, and kept as the setting DefaultWeightDate. The
// runs open it when that setting is empty; it has OK and the close box only.
class DefaultWeightDatePicker : public QDialog {
    Q_OBJECT
public:
    // Loads the weight dates of the outlet weights, the first one proposed.
    DefaultWeightDatePicker(const EngineContext& context, QWidget* parent = nullptr);

    // Shows the window modally: true when the user confirmed a date with OK.
    static bool choose(const EngineContext& context, QWidget* parent = nullptr);

    // True after OK; false while open and after the close box.
    bool confirmed() const { return confirmed_; }

    void cmdOK_Click();

private:
    void Form_Load(const EngineContext& context);

    QComboBox* weightDate_;  // "cmbWeightDate"
    QLabel* noDate_;         // "lblNoDate"
    QPushButton* ok_;        // "cmdOK"
    bool confirmed_ = false;
};

// The weights runs' question for a weight date, answered in this window.
class DefaultWeightDateQuestion : public WeightDatePrompt {
public:
    explicit DefaultWeightDateQuestion(const EngineContext& context) : context_(context) {}
    bool chooseDefaultWeightDate() override;

private:
    const EngineContext& context_;
};
