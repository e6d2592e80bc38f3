#pragma once

#include "platform/sheet/cell_format.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;

// Format > Cells...: number format, alignment, font (name, size, bold, italic,
// underline, colour), fill and the locked switch of the selection, shown as the active
// cell has them. Only what the user changes is applied, so that the other parts of
// differently formatted cells stay theirs.
class CellFormatDialog : public QDialog {
    Q_OBJECT
public:
    CellFormatDialog(const CellFormat& current, QWidget* parent = nullptr);

    // The parts changed; empty when nothing was.
    FormatChange change() const;

private:
    void pickColor(QPushButton* button, QColor* color);
    static void showColor(QPushButton* button, const QColor& color, const QString& none);

    CellFormat start_;
    QComboBox* numberFormat_;
    QComboBox* align_;
    QComboBox* fontName_;
    QDoubleSpinBox* fontSize_;
    QCheckBox* bold_;
    QCheckBox* italic_;
    QCheckBox* underline_;
    QPushButton* colorButton_;
    QPushButton* fillButton_;
    QCheckBox* locked_;
    QColor color_;
    QColor fill_;
};
