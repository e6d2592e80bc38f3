#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SheetWidget;
struct FindOptions;

// Edit > Find... and Replace: finds the next cell of the active sheet whose shown text
// holds (or is) the text sought and makes it the active cell; replaces in the active
// cell or in every cell of the selection (the whole sheet when one cell is selected).
class FindReplaceDialog : public QDialog {
    Q_OBJECT
public:
    FindReplaceDialog(SheetWidget& sheet, bool replace, QWidget* parent = nullptr);

    bool findNext();
    void replaceOne();
    int replaceAll();

private:
    FindOptions options() const;
    void tell(const QString& text);

    SheetWidget& sheet_;
    QLineEdit* what_;
    QLineEdit* with_;
    QCheckBox* matchCase_;
    QCheckBox* wholeCell_;
    QRadioButton* byColumns_;
    QLabel* result_;
};
