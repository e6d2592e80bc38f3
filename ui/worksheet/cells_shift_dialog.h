#pragma once

#include <QDialog>

class QRadioButton;

// The choices of Edit > Delete... and Insert > Cells...: how the cells around the
// selection move, or whole rows or columns.
class CellsShiftDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Delete, Insert };

    CellsShiftDialog(Mode mode, QWidget* parent = nullptr);

    // The shift kind chosen (ShiftKind), or 0 when the dialog was cancelled.
    static int ask(Mode mode, QWidget* parent);
    int kind() const;

private:
    QRadioButton* horizontal_;
    QRadioButton* vertical_;
    QRadioButton* rows_;
    QRadioButton* columns_;
};
